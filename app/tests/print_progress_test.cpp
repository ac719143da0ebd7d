// Printing through the print progress window in the running program: the
// pages of each copy in turn into the PDF printer's file, the progress
// text, cancelling, waiting messages taken before a page prints, printers
// that cannot start or that fail a page, and printing from the command
// line.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_ids.h"
#include "app/guide_messages.h"
#include "app/lxr_app.h"
#include "app/print_progress_dlg.h"
#include "dialogs/message_box_dlg.h"
#include "dialogs/print_options_dlg.h"
#include "framework/win_app.h"
#include "platform/batch_run.h"
#include "platform/cups_printers.h"
#include "platform/kernel_objects.h"
#include "platform/module.h"
#include "platform/spooler.h"
#include "platform/tests/private_cupsd.h"
#include "platform/tests/silent_print_server.h"
#include "program_fixture.h"
#include "views/printer_info.h"

namespace apptest {
namespace {

using speech_test::Hex;

inline std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8).value(); }

std::string RunTool(const std::string& command) {
  return platform::cups_test::RunTool(command + " 2>/dev/null");
}

int PdfPages(const std::filesystem::path& pdf) {
  const std::string info = RunTool("pdfinfo '" + pdf.string() + "'");
  const size_t at = info.find("Pages:");
  return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
}

std::string PdfPageText(const std::filesystem::path& pdf, int page) {
  const std::string number = std::to_string(page);
  std::string text =
      RunTool("pdftotext -f " + number + " -l " + number + " '" + pdf.string() + "' -");
  while (!text.empty() && (text.back() == '\n' || text.back() == '\f' || text.back() == ' '))
    text.pop_back();
  return text;
}

class PrintProgressTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    UsePrinter(platform::MakePdfPrinter());
  }
  void TearDown() override {
    if (helper_ != platform::kNoWindow) platform::DestroyWindow(helper_);
    ProgramTest::TearDown();
  }

  // The printer becomes the only one, the default; the program starts
  // with it when it has not yet.
  void UsePrinter(platform::PrinterModel printer) {
    printer.attributes |= platform::PRINTER_ATTRIBUTE_DEFAULT;
    printers_.reset();
    printers_ = std::make_unique<platform::ScopedPrinters>(
        std::vector<platform::PrinterModel>{std::move(printer)});
  }
  // A document of `pages` pages, "PAGE1", "PAGE2", ..., one a page,
  // opened from C:\pages.txt; its PDF goes beside it.
  void OpenPages(int pages, const std::string& commandLine = "") {
    std::string text;
    for (int page = 1; page <= pages; ++page)
      text += (page > 1 ? "\f" : "") + std::string("PAGE") + std::to_string(page);
    WriteFile(Home() / "pages.txt", text);
    ASSERT_TRUE(Start(commandLine));
    ASSERT_NE(app_->OpenDocumentFile("C:\\pages.txt"), nullptr);
    driver_.RunUntilIdle();
    ASSERT_EQ(ActiveDocument()->EditCommand(WPC_GET_PAGE_COUNT, 0, 0), pages);
    CLxrSettings& settings = app_->GetSettings();
    ASSERT_EQ(CPrinterInfo::GetDefaultPrinter(settings.printerName, settings.printerPort), 1);
  }
  std::filesystem::path Pdf() const { return Home() / "pages.pdf"; }

  int PagesPrinted() const {
    int beeps = 0;
    for (const std::string& line : reader_.Calls())
      if (line == "VXTRBeep 2 20 0") ++beeps;
    return beeps;
  }
  // A window of the test's own that `handle` answers.
  void MakeHelper(std::function<void(platform::UINT)> handle) {
    handle_ = std::move(handle);
    helper_ = platform::CreateWindowHandle(
        [this](platform::HWND, platform::UINT message, platform::WPARAM, platform::LPARAM) {
          if (message == platform::WM_TIMER || message >= platform::WM_USER) handle_(message);
          return platform::LRESULT{0};
        });
  }
  // The progress window while it shows; none else.
  static platform::HWND ProgressWindow() {
    const platform::MessageDriver::ActiveDialog active = platform::MessageDriver::CurrentDialog();
    return active.templateId == static_cast<int32_t>(kPrintProgressTemplateId)
               ? active.window
               : platform::kNoWindow;
  }
  static std::string ProgressText() {
    char text[128] = {};
    platform::GetDlgItemText(ProgressWindow(), kPrintProgressId, text, sizeof(text));
    return text;
  }
  // The next message box is closed; its text is kept.
  void ReadMessage(std::string* text) {
    driver_.AnswerDialog(kMessageBoxTemplateId, [text](platform::HWND box) {
      *text = platform::GetWindowText(platform::GetDlgItem(box, kMessageBoxTextId));
      platform::PostMessage(box, platform::WM_COMMAND, kMessageBoxFirstButtonId, 0);
    });
  }
  // Ctrl+P, and Enter on the print dialog; `then` answers what comes
  // after it.
  void PrintByKeys(const std::function<void()>& then = {}) {
    driver_.AnswerDialog(kPrintOptionsTemplateId,
                         [](platform::HWND) { Press(platform::VK_RETURN); });
    if (then) then();
    platform::keybd_event(platform::VK_CONTROL, 0, 0, 0);
    Press('P');
    platform::keybd_event(platform::VK_CONTROL, 0, platform::KEYEVENTF_KEYUP, 0);
    TakeMessagesAsTheLoopDoes();
  }
  std::string LastSpoken() {
    const std::vector<std::string> spoken = Spoken();
    return spoken.empty() ? std::string() : spoken.back();
  }
  std::string Filled(const char* utf8) { return FillGuideTemplate(Sjis(utf8).c_str()).GetString(); }
  int Run(int copies, int first, int count) {
    CPrintProgressDlg progress;
    const int result = progress.RunPrintLoop(*ActiveDocument(), copies, first, count);
    driver_.RunUntilIdle();
    return result;
  }

  std::unique_ptr<platform::ScopedPrinters> printers_;
  platform::HWND helper_ = platform::kNoWindow;
  std::function<void(platform::UINT)> handle_;
};

TEST_F(PrintProgressTest, EachCopyPrintsItsPagesInTurnAndTheProgressSaysWhichAndHowManyLeft) {
  OpenPages(3);
  std::vector<std::string> progress;
  // A timer due at once comes after each page: the loop takes one waiting
  // message after printing.
  MakeHelper([&progress](platform::UINT) { progress.push_back(ProgressText()); });
  platform::SetTimer(helper_, 1, 1, nullptr);
  const size_t spokenBefore = Spoken().size();
  EXPECT_EQ(Run(2, 0, 0), kPrintLoopRan);
  platform::KillTimer(helper_, 1);
  const auto text = [](int page, int copies) {
    char line[64] = {};
    std::snprintf(line, sizeof(line), Sjis("%d ページを印刷中　残り %d 部  ").c_str(), page,
                  copies);
    return std::string(line);
  };
  EXPECT_EQ(progress, (std::vector<std::string>{text(1, 2), text(2, 2), text(3, 2), text(1, 1),
                                                text(2, 1), text(3, 1)}));
  EXPECT_EQ(PagesPrinted(), 6);
  ASSERT_EQ(PdfPages(Pdf()), 6);
  EXPECT_EQ(PdfPageText(Pdf(), 2), "PAGE2");
  EXPECT_EQ(PdfPageText(Pdf(), 4), "PAGE1");
  const std::vector<std::string> spoken = Spoken();
  ASSERT_GT(spoken.size(), spokenBefore);
  EXPECT_EQ(spoken[spokenBefore], Hex(Sjis("印刷 開始")));
  EXPECT_EQ(spoken.back(), Hex(Filled("印刷 終わり %dd% %cp%")));
  EXPECT_TRUE(platform::IsWindowEnabled(MainFrame()->m_hWnd));
}

// The window says what it is as it appears: its name, and the document
// it prints, before its button.
TEST_F(PrintProgressTest, TheProgressWindowIsHeardByItsNameAndTheDocumentAsItAppears) {
  OpenPages(2);
  SetReaderStatus(kReaderSpeechSwitch.category, kReaderSpeechSwitch.item, 1);
  const size_t before = reader_.Calls().size();
  PrintByKeys();
  ExpectAllAnswered();
  EXPECT_EQ(PdfPages(Pdf()), 2);
  const std::vector<std::string> calls = reader_.Calls();
  const auto read =
      std::find_if(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end(),
                   [](const std::string& call) {
                     return call.rfind("VXTRReadWindow ", 0) == 0 &&
                            call.find(Hex(Sjis("キャンセル")).substr(1, 8)) != std::string::npos;
                   });
  ASSERT_NE(read, calls.end()) << "nothing was read as the window appeared";
  const std::string said = Hex(Sjis("印刷 ダイアログ pages.txt キャンセル ボタン"));
  EXPECT_EQ(read->rfind("VXTRReadWindow " + said.substr(0, said.size() - 1), 0), 0u) << *read;
}

TEST_F(PrintProgressTest, APageRangePrintsOnlyItsPages) {
  OpenPages(4);
  EXPECT_EQ(Run(1, 2, 2), kPrintLoopRan);
  ASSERT_EQ(PdfPages(Pdf()), 2);
  EXPECT_EQ(PdfPageText(Pdf(), 1), "PAGE2");
  EXPECT_EQ(PdfPageText(Pdf(), 2), "PAGE3");
}

TEST_F(PrintProgressTest, PagesWhoseBeepNoReaderSoundedFollowWithoutThePause) {
  OpenPages(4);
  reader_.SetBeepsSounded(false);
  const uint32_t before = clock_.TickCount();
  EXPECT_EQ(Run(1, 0, 0), kPrintLoopRan);
  EXPECT_EQ(PagesPrinted(), 4);
  EXPECT_LT(clock_.TickCount() - before, 80u) << "not even one page's pause was waited";
}

TEST_F(PrintProgressTest, CancelStopsAfterThePageThatIsPrinting) {
  OpenPages(10);
  // The timer falls due while the third page waits its pause.
  MakeHelper([this](platform::UINT) {
    platform::KillTimer(helper_, 1);
    platform::SendMessage(ProgressWindow(), platform::WM_COMMAND, platform::IDCANCEL, 0);
  });
  platform::SetTimer(helper_, 1, 200, nullptr);
  EXPECT_EQ(Run(1, 0, 0), kPrintLoopRan);
  EXPECT_EQ(PagesPrinted(), 3);
  EXPECT_EQ(PdfPages(Pdf()), 3);
  EXPECT_EQ(LastSpoken(), Hex(Filled("印刷 中止 %dd% %cp%")));
  EXPECT_TRUE(platform::IsWindowEnabled(MainFrame()->m_hWnd));
}

TEST_F(PrintProgressTest, NoPagePrintsWhileMessagesWait) {
  OpenPages(2);
  std::vector<int> printedAtEach;
  MakeHelper([this, &printedAtEach](platform::UINT) {
    printedAtEach.push_back(PagesPrinted());
    if (printedAtEach.size() < 5) platform::PostMessage(helper_, platform::WM_USER, 0, 0);
  });
  platform::PostMessage(helper_, platform::WM_USER, 0, 0);
  EXPECT_EQ(Run(1, 0, 0), kPrintLoopRan);
  EXPECT_EQ(printedAtEach, (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(PagesPrinted(), 2) << "the queue drained and the pages followed";
}

TEST_F(PrintProgressTest, APageThePrinterFailsStopsTheJobAndIsExplained) {
  platform::PrinterModel failing = platform::MakePdfPrinter();
  failing.faults.failStartPage = 2;
  UsePrinter(failing);
  OpenPages(3);
  std::string message;
  ReadMessage(&message);
  EXPECT_EQ(Run(1, 0, 0), kPrintLoopRan);
  EXPECT_EQ(driver_.pendingAnswers(), 0u);
  EXPECT_EQ(PagesPrinted(), 2) << "page 3 is not tried";
  const CLxrSettings& settings = app_->GetSettings();
  EXPECT_EQ(message.rfind(Sjis("印刷エラー ( -1 ) \n"), 0), 0u) << message;
  EXPECT_NE(message.find(std::string(settings.printerName.GetString()) + " \n\n"),
            std::string::npos);
  const std::vector<std::string> spoken = Spoken();
  EXPECT_NE(std::find(spoken.begin(), spoken.end(), Hex(Filled("印刷 中止 %dd% %cp%"))),
            spoken.end());
  EXPECT_EQ(std::find(spoken.begin(), spoken.end(), Hex(Filled("印刷 終わり %dd% %cp%"))),
            spoken.end());
}

TEST_F(PrintProgressTest, APrinterThatCannotStartIsExplainedWithItsNameAndPort) {
  struct Case {
    bool noPrinter;
    const char* printerShown;
  };
  for (const Case c : {Case{false, nullptr}, Case{true, "プリンタは選択されていません。"}}) {
    platform::PrinterModel refusing = platform::MakePdfPrinter();
    refusing.faults.refuseStartDoc = true;
    refusing.port = "LPT9:";
    UsePrinter(refusing);
    if (!app_) OpenPages(1);
    CLxrSettings& settings = app_->GetSettings();
    if (c.noPrinter) settings.printerName.Empty();
    std::string message;
    ReadMessage(&message);
    EXPECT_EQ(Run(1, 0, 0), kPrintLoopNotStarted);
    EXPECT_EQ(driver_.pendingAnswers(), 0u);
    const std::string printer =
        c.printerShown != nullptr ? Sjis(c.printerShown) : settings.printerName.GetString();
    EXPECT_EQ(message.rfind(Sjis("印刷エラー ( "), 0), 0u) << message;
    EXPECT_NE(message.find(Sjis("設定されている機種 \n") + printer + " \n\n"), std::string::npos)
        << message;
    EXPECT_NE(message.find(Sjis("接続ポート \n") + settings.printerPort.GetString()),
              std::string::npos)
        << message;
    EXPECT_EQ(LastSpoken(), Hex(Filled("%dd% %cp%")));
    EXPECT_EQ(PagesPrinted(), 0);
  }
}

// Closing while printing, by any route that reaches the program (the
// main frame is disabled, but a message to it still comes): the print
// goes on to its last page, and the program stays with its document
// until it is closed afterwards.
TEST_F(PrintProgressTest, AskingToCloseWhilePrintingLeavesThePrintToEndAndTheDocumentOpen) {
  struct Route {
    const char* name;
    std::function<void(CMainFrame&)> close;
  };
  const Route routes[] = {
      {"the main window closed", [](CMainFrame& frame) { frame.SendMessage(platform::WM_CLOSE); }},
      {"the document window closed",
       [](CMainFrame& frame) { frame.MDIGetActive()->SendMessage(platform::WM_CLOSE); }},
      {"the document closed",
       [](CMainFrame& frame) {
         frame.SendMessage(platform::WM_COMMAND, app_ids::ID_FILE_CLOSE, 0);
       }},
      {"the program ended",
       [](CMainFrame& frame) { frame.SendMessage(platform::WM_COMMAND, app_ids::ID_APP_EXIT, 0); }},
  };
  OpenPages(3);
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    std::filesystem::remove(Pdf());
    // A timer due at once comes after the first page.
    MakeHelper([this, &route](platform::UINT) {
      platform::KillTimer(helper_, 1);
      route.close(*MainFrame());
    });
    platform::SetTimer(helper_, 1, 1, nullptr);
    EXPECT_EQ(Run(1, 0, 0), kPrintLoopRan);
    ASSERT_NE(MainFrame(), nullptr);
    ASSERT_TRUE(platform::IsWindow(MainFrame()->m_hWnd));
    ASSERT_NE(ActiveDocument(), nullptr);
    EXPECT_EQ(PdfPages(Pdf()), 3);
    EXPECT_EQ(LastSpoken(), Hex(Filled("印刷 終わり %dd% %cp%")));
    EXPECT_TRUE(platform::IsWindowEnabled(MainFrame()->m_hWnd));
  }
  const platform::HWND frame = MainFrame()->m_hWnd;
  MainFrame()->SendMessage(platform::WM_CLOSE);
  EXPECT_FALSE(platform::IsWindow(frame)) << "closed once the print was done";
}

TEST_F(PrintProgressTest, TheCommandLinePrintsEveryPageAndTheProgramEnds) {
  WriteFile(Home() / "pages.txt", "PAGE1\fPAGE2");
  EXPECT_FALSE(Start("/p \"C:\\pages.txt\""));
  ASSERT_EQ(PdfPages(Pdf()), 2);
  EXPECT_EQ(PdfPageText(Pdf(), 2), "PAGE2");
}

// Where pdftotext puts a word: its left and right edges in points.
struct WordBox {
  double left = 0;
  double right = 0;
};
std::optional<WordBox> WordOf(const std::string& boxes, const std::string& word) {
  const size_t at = boxes.find(">" + word + "</word>");
  if (at == std::string::npos) return std::nullopt;
  const size_t start = boxes.rfind("<word", at);
  const auto attribute = [&](const std::string& name) {
    return std::atof(boxes.c_str() + boxes.find(name + "=\"", start) + name.size() + 2);
  };
  return WordBox{attribute("xMin"), attribute("xMax")};
}

// A document whose Japanese text names a Latin face, DejaVu Sans, printed
// from the command line: the Japanese is on paper, drawn from a face that
// has it, and is there in the printed text; each of its characters takes
// the full width it is laid out in, so that the space after it is as wide
// as the one before.
TEST_F(PrintProgressTest, JapaneseInALatinFacePrintsAsTextWhereItIsLaidOut) {
  const platform::ScopedModuleFolder modules(LEXORA_SHIPPED_MODULES);
  WriteFile(Home() / "latin.rtf",
            "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset0 DejaVu Sans;}}"
            "\\f0\\fs24 Latin \\u26085?\\u26412?\\u35486? text\\par}");
  EXPECT_FALSE(Start("/p \"C:\\latin.rtf\""));
  const std::filesystem::path pdf = Home() / "latin.pdf";
  EXPECT_EQ(PdfPageText(pdf, 1), "Latin 日本語 text");
  const std::string boxes = RunTool("pdftotext -bbox '" + pdf.string() + "' -");
  const std::optional<WordBox> latin = WordOf(boxes, "Latin");
  const std::optional<WordBox> japanese = WordOf(boxes, "日本語");
  const std::optional<WordBox> text = WordOf(boxes, "text");
  ASSERT_TRUE(latin && japanese && text) << boxes;
  constexpr double kPoints = 12;
  EXPECT_NEAR(japanese->right - japanese->left, 3 * kPoints, 0.5);
  EXPECT_NEAR(text->left - japanese->right, japanese->left - latin->right, 0.5);
}

// A text long enough that the window would first show only its opening
// pages prints whole.
TEST_F(PrintProgressTest, ALongTextFromTheCommandLinePrintsEveryPage) {
  constexpr int kPages = 140;
  const std::string filler = std::string(100, 'x') + "\r\n";
  std::string text;
  for (int page = 1; page <= kPages; ++page) {
    text += "PAGE" + std::to_string(page) + "\r\n";
    for (int line = 0; line < 10; ++line) text += filler;
    if (page < kPages) text += '\f';
  }
  WriteFile(Home() / "pages.txt", text);
  EXPECT_FALSE(Start("/p \"C:\\pages.txt\""));
  ASSERT_EQ(PdfPages(Pdf()), kPages);
  EXPECT_TRUE(PdfPageText(Pdf(), kPages).starts_with("PAGE140"));
}

// Printing from the command line with no one there to answer the boxes
// (a batch run): what went wrong is written out in words on standard
// error, and the exit status tells whatever started the program that it
// did not print.
TEST_F(PrintProgressTest, ACommandLinePrintThatFailsSaysWhyAndEndsInFailure) {
  struct Case {
    const char* name;
    const char* file;
    std::string bytes;
    platform::PrinterFaults faults;
    const char* said;  // what standard error says, in UTF-8
  };
  platform::PrinterFaults refusing;
  refusing.refuseStartDoc = true;
  platform::PrinterFaults failingPage;
  failingPage.failStartPage = 2;
  const Case cases[] = {
      {"a printer that does not start", "pages.txt", "PAGE1\fPAGE2", refusing, "印刷エラー ( "},
      {"a page that fails", "pages.txt", "PAGE1\fPAGE2", failingPage, "印刷エラー ( "},
      {"a file that is no document",
       "bad.lxc",
       "not a document at all, not even close",
       {},
       "リードエラー ( 11 )"},
      {"a file that is not there", "gone.txt", "", {}, "gone.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::PrinterModel printer = platform::MakePdfPrinter();
    printer.faults = c.faults;
    UsePrinter(printer);
    if (!c.bytes.empty()) WriteFile(Home() / c.file, c.bytes);
    const platform::ScopedBatchRun batch;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Start(std::string("/p \"C:\\") + c.file + "\""));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_EQ(app_->ExitInstance(), framework::kShellPrintFailed);
    Quit();
  }
  UsePrinter(platform::MakePdfPrinter());
  WriteFile(Home() / "pages.txt", "PAGE1\fPAGE2");
  const platform::ScopedBatchRun batch;
  EXPECT_FALSE(Start("/p \"C:\\pages.txt\""));
  EXPECT_EQ(PdfPages(Pdf()), 2);
  EXPECT_EQ(app_->ExitInstance(), 0);
}

// A running program would only open the file, so a print request is
// never handed to it.
TEST_F(PrintProgressTest, ACommandLinePrintWhileAnotherInstanceRunsPrintsItself) {
  const platform::HANDLE first = platform::CreateMutex(nullptr, 0, kInstanceMutexName);
  WriteFile(Home() / "pages.txt", "PAGE1\fPAGE2");
  EXPECT_FALSE(Start("/p \"C:\\pages.txt\""));
  EXPECT_EQ(PdfPages(Pdf()), 2);
  platform::CloseHandle(first);
}

TEST_F(PrintProgressTest, AQueueOfAPrivateCupsdGetsTheDocument) {
  namespace cups = platform::cups_test;
  cups::CupsForTest server;
  if (!server.Skip().empty()) GTEST_SKIP() << server.Skip();
  printers_.reset();
  const std::string title = "lexora-print-loop-" + std::to_string(getpid());
  WriteFile(Home() / (title + ".txt"), "PAGE1\fPAGE2\fPAGE3");
  ASSERT_TRUE(Start(""));
  ASSERT_NE(app_->OpenDocumentFile(("C:\\" + title + ".txt").c_str()), nullptr);
  driver_.RunUntilIdle();
  app_->GetSettings().printerName = cups::kQueue;
  EXPECT_EQ(Run(1, 0, 0), kPrintLoopRan);
  const std::filesystem::path written = cups::WaitForOutput(title);
  ASSERT_FALSE(written.empty()) << "no PDF from cups-pdf in " << cups::CupsPdfFolder();
  EXPECT_EQ(PdfPages(written), 3);
  // cups-pdf's filters may turn the text into outlines: then its ink is
  // looked for on the page.
  const std::string page2 = PdfPageText(written, 2);
  if (page2.empty()) {
    EXPECT_GT(
        cups::DarkPixels(RunTool("pdftoppm -r 72 -gray -f 2 -l 2 '" + written.string() + "'")), 20);
  } else {
    EXPECT_EQ(page2, "PAGE2");
  }
  std::filesystem::remove(written);
}

// The server ends while the job runs, after its first page: the job is
// told as failed and aborted, never as printed.
TEST_F(PrintProgressTest, AQueueWhoseCupsdGoesAwayMidJobIsExplainedAndAborted) {
  namespace cups = platform::cups_test;
  cups::CupsForTest server;
  if (!server.Skip().empty()) GTEST_SKIP() << server.Skip();
  printers_.reset();
  const std::string title = "lexora-print-gone-" + std::to_string(getpid());
  WriteFile(Home() / (title + ".txt"), "PAGE1\fPAGE2\fPAGE3");
  ASSERT_TRUE(Start(""));
  ASSERT_NE(app_->OpenDocumentFile(("C:\\" + title + ".txt").c_str()), nullptr);
  driver_.RunUntilIdle();
  app_->GetSettings().printerName = cups::kQueue;
  // A timer due at once comes after the first page.
  MakeHelper([this, &server](platform::UINT) {
    platform::KillTimer(helper_, 1);
    server.cupsd().Kill();
  });
  platform::SetTimer(helper_, 1, 1, nullptr);
  std::string message;
  ReadMessage(&message);
  EXPECT_EQ(Run(1, 0, 0), kPrintLoopRan);
  EXPECT_EQ(driver_.pendingAnswers(), 0u) << "the failure was shown";
  EXPECT_EQ(message.rfind(Sjis("印刷エラー ( "), 0), 0u) << message;
  const std::vector<std::string> spoken = Spoken();
  EXPECT_NE(std::find(spoken.begin(), spoken.end(), Hex(Filled("印刷 中止 %dd% %cp%"))),
            spoken.end());
  EXPECT_EQ(std::find(spoken.begin(), spoken.end(), Hex(Filled("印刷 終わり %dd% %cp%"))),
            spoken.end());
  EXPECT_TRUE(platform::IsWindowEnabled(MainFrame()->m_hWnd));
}

// The server stops answering (a hung or stopped cupsd) after the first
// page went to it: the program does not wait for it without end. The job
// is told as failed and aborted, and once the server answers again the
// job it took is cancelled rather than printed.
TEST_F(PrintProgressTest, AQueueWhoseCupsdStopsAnsweringMidJobIsGivenUpAfterABoundedWait) {
  namespace cups = platform::cups_test;
  // Longer than any wait the program allows itself for the server.
  constexpr auto kLongestWait = std::chrono::seconds(30);
  // Longer than the server takes to print a small job.
  constexpr auto kAfterThaw = std::chrono::seconds(5);
  cups::CupsForTest server;
  if (!server.Skip().empty()) GTEST_SKIP() << server.Skip();
  printers_.reset();
  const std::string title = "lexora-print-stuck-" + std::to_string(getpid());
  WriteFile(Home() / (title + ".txt"), "PAGE1\fPAGE2\fPAGE3");
  ASSERT_TRUE(Start(""));
  ASSERT_NE(app_->OpenDocumentFile(("C:\\" + title + ".txt").c_str()), nullptr);
  driver_.RunUntilIdle();
  app_->GetSettings().printerName = cups::kQueue;
  MakeHelper([this, &server](platform::UINT) {
    platform::KillTimer(helper_, 1);
    server.cupsd().Freeze();
  });
  platform::SetTimer(helper_, 1, 1, nullptr);
  std::string message;
  ReadMessage(&message);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(Run(1, 0, 0), kPrintLoopRan);
  EXPECT_LT(std::chrono::steady_clock::now() - started, kLongestWait);
  EXPECT_EQ(driver_.pendingAnswers(), 0u) << "the failure was shown";
  EXPECT_EQ(message.rfind(Sjis("印刷エラー ( "), 0), 0u) << message;
  const std::vector<std::string> spoken = Spoken();
  EXPECT_NE(std::find(spoken.begin(), spoken.end(), Hex(Filled("印刷 中止 %dd% %cp%"))),
            spoken.end());
  EXPECT_EQ(std::find(spoken.begin(), spoken.end(), Hex(Filled("印刷 終わり %dd% %cp%"))),
            spoken.end());
  EXPECT_TRUE(platform::IsWindowEnabled(MainFrame()->m_hWnd));

  // Once the server runs again, the document it was left without is
  // never printed.
  server.cupsd().Thaw();
  EXPECT_TRUE(cups::WaitForOutput(title, kAfterThaw).empty()) << "the job printed";
  EXPECT_NE(cups::JobState(title), IPP_JSTATE_COMPLETED);
}

// The print server has stopped answering (a hung cupsd, a print host
// asleep): each action of the user waits for it once at most, not once a
// question, and the next one right after does not wait again. A print to
// its queue says that it cannot reach it, and no other printer prints in
// its place.
class SilentPrintServerTest : public PrintProgressTest {
 protected:
  static constexpr platform::PrintServerPatience kShortPatience{
      .connectMs = 300, .answerMs = 100, .quietMs = 30000};

  void SetUp() override {
    PrintProgressTest::SetUp();
    printers_.reset();
    WriteFile(Home() / "pages.txt", "PAGE1\fPAGE2");
  }
  // Ctrl+P, and Enter on the print dialog; the message that follows is
  // kept.
  void PrintByKeys(std::string* message) {
    PrintByKeys([this, message] { ReadMessage(message); });
  }
  using PrintProgressTest::PrintByKeys;

  platform::cups_test::SilentPrintServer server_;
  const platform::cups_test::ScopedCupsServer named_{server_.address()};
  const platform::ScopedPrintServerPatience patience_{kShortPatience};
};

TEST_F(SilentPrintServerTest, PrintingToItsQueueWaitsOnceAndSaysThePrinterCannotBeReached) {
  namespace cups = platform::cups_test;
  ASSERT_TRUE(Start(""));
  EXPECT_EQ(server_.NewConnections(), 1) << "the start waited for the server once";
  CLxrSettings& settings = app_->GetSettings();
  EXPECT_EQ(settings.printerName, "") << "the PDF printer took the server's default's place";
  ASSERT_NE(app_->OpenDocumentFile("C:\\pages.txt"), nullptr);
  driver_.RunUntilIdle();
  // The queue the user chose while the server still answered.
  settings.printerName = cups::kQueue;
  settings.printerPort = "CUPS:";

  clock_.Advance(kShortPatience.quietMs);
  const size_t spokenBefore = Spoken().size();
  std::string message;
  PrintByKeys(&message);
  ExpectAllAnswered();
  EXPECT_EQ(server_.NewConnections(), 1) << "the print waited for the server once";
  EXPECT_EQ(message.rfind(Sjis("印刷エラー ( -2 ) \n"), 0), 0u) << message;
  EXPECT_NE(message.find(Sjis("設定されている機種 \n") + cups::kQueue + " \n\n"), std::string::npos)
      << message;
  EXPECT_FALSE(std::filesystem::exists(Pdf())) << "another printer printed it";
  EXPECT_EQ(settings.printerName, cups::kQueue);
  const std::vector<std::string> spoken = Spoken();
  EXPECT_EQ(std::find(spoken.begin() + static_cast<std::ptrdiff_t>(spokenBefore), spoken.end(),
                      Hex(Sjis("印刷 開始"))),
            spoken.end());

  // Tried again at once, the print says so again without waiting.
  PrintByKeys(&message);
  ExpectAllAnswered();
  EXPECT_EQ(server_.NewConnections(), 0) << "the server that just timed out was asked again";
  EXPECT_EQ(message.rfind(Sjis("印刷エラー ( -2 ) \n"), 0), 0u) << message;
}

TEST_F(SilentPrintServerTest, ACommandLinePrintWaitsOnceSaysWhyAndEndsInFailure) {
  const platform::ScopedBatchRun batch;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Start("/p \"C:\\pages.txt\""));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("印刷エラー ( "), std::string::npos) << said;
  EXPECT_EQ(app_->ExitInstance(), framework::kShellPrintFailed);
  EXPECT_FALSE(std::filesystem::exists(Pdf())) << "another printer printed it";
  EXPECT_EQ(server_.NewConnections(), 1);
}

}  // namespace
}  // namespace apptest
