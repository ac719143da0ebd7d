// What the user laid out is what comes out of the PDF printer: under each
// page setup chosen, the printed pages have the paper's size, each printed
// line holds the characters of the line on screen, nothing passes the
// printable border, the page numbers stand below the text, and printing
// leaves the document laid out as it was; a document printed whole on a
// printer that lays it out on more pages prints every one of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/app_ids.h"
#include "app/print_progress_dlg.h"
#include "dialogs/print_options_dlg.h"
#include "platform/sjis.h"
#include "platform/spooler.h"
#include "platform/tests/private_cupsd.h"
#include "program_fixture.h"
#include "views/printer_info.h"

namespace apptest {
namespace {

constexpr double kPointsPerTenthMm = 72.0 / 254.0;
// The PDF printer's unprintable border on every side, 4.2 mm.
constexpr double kBorderPoints = 42 * kPointsPerTenthMm;
// pdftotext's boxes round to a tenth of a point.
constexpr double kSlackPoints = 0.2;
// Words whose tops lie closer than this stand on one printed line.
constexpr double kSameLinePoints = 3.0;

struct PrintedWord {
  double xMin = 0;
  double yMin = 0;
  double xMax = 0;
  double yMax = 0;
  std::string text;
};

struct PrintedPage {
  double width = 0;
  double height = 0;
  std::vector<PrintedWord> words;
};

// The pages of a PDF as pdftotext -bbox places their words.
std::vector<PrintedPage> ReadPdf(const std::filesystem::path& pdf) {
  const std::string html =
      platform::cups_test::RunTool("pdftotext -bbox '" + pdf.string() + "' - 2>/dev/null");
  std::vector<PrintedPage> pages;
  size_t start = 0;
  while (start < html.size()) {
    const size_t end = std::min(html.find('\n', start), html.size());
    const std::string line = html.substr(start, end - start);
    start = end + 1;
    PrintedPage page;
    PrintedWord word;
    if (std::sscanf(line.c_str(), " <page width=\"%lf\" height=\"%lf\"", &page.width,
                    &page.height) == 2) {
      pages.push_back(page);
    } else if (!pages.empty() &&
               std::sscanf(line.c_str(),
                           " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &word.xMin,
                           &word.yMin, &word.xMax, &word.yMax) == 4) {
      const size_t open = line.find('>') + 1;
      word.text = line.substr(open, line.rfind("</word>") - open);
      pages.back().words.push_back(word);
    }
  }
  return pages;
}

// The printed lines of a page from the top, each its words from the left.
std::vector<std::string> PrintedLines(const PrintedPage& page) {
  std::vector<std::vector<PrintedWord>> lines;
  for (const PrintedWord& word : page.words) {
    auto line = std::find_if(lines.begin(), lines.end(), [&word](const auto& words) {
      return std::abs(words.front().yMin - word.yMin) < kSameLinePoints;
    });
    if (line == lines.end()) {
      lines.push_back({word});
    } else {
      line->push_back(word);
    }
  }
  std::sort(lines.begin(), lines.end(),
            [](const auto& a, const auto& b) { return a.front().yMin < b.front().yMin; });
  std::vector<std::string> texts;
  for (std::vector<PrintedWord>& words : lines) {
    std::sort(words.begin(), words.end(),
              [](const PrintedWord& a, const PrintedWord& b) { return a.xMin < b.xMin; });
    std::string text;
    for (const PrintedWord& word : words) text += word.text;
    texts.push_back(text);
  }
  return texts;
}

std::string WithoutBlanks(std::string text) {
  std::erase_if(text, [](char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\f'; });
  return text;
}

struct Layout {
  int chars = 0;
  int lines = 0;
  bool operator==(const Layout&) const = default;
};

struct Paper {
  uint16_t id;
  int32_t width;  // 0.1 mm, portrait
  int32_t height;
};
constexpr Paper kA4{platform::DMPAPER_A4, 2100, 2970};
constexpr Paper kB5{platform::DMPAPER_B5, 1820, 2570};

struct Case {
  const char* name;
  Paper paper;
  int16_t orientation;
  int32_t margin;  // 0.1 mm on every side
  Layout layout;
  int32_t fontSize;  // tenths of a point
  bool pageNumbers;
};

class PrintLayoutTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    platform::PrinterModel pdf = platform::MakePdfPrinter();
    pdf.attributes |= platform::PRINTER_ATTRIBUTE_DEFAULT;
    printers_.emplace(std::vector<platform::PrinterModel>{std::move(pdf)});
  }

  void Open(const std::string& text) {
    WriteFile(Home() / "laid.txt", text);
    ASSERT_TRUE(Start(""));
    CLxrSettings& settings = app_->GetSettings();
    ASSERT_EQ(CPrinterInfo::GetDefaultPrinter(settings.printerName, settings.printerPort), 1);
    ASSERT_NE(app_->OpenDocumentFile("C:\\laid.txt"), nullptr);
    driver_.RunUntilIdle();
  }

  // The page setup as the page setup dialogs hand it to the document.
  void Choose(const Case& c) {
    PageSetupBlocks setup;
    ASSERT_EQ(ActiveDocument()->GetPageSetup(setup.record), 0);
    setup.record.paperId = c.paper.id;
    setup.record.orientation = c.orientation;
    const bool turned = c.orientation == kOrientationLandscape;
    setup.paper.PaperWidth = turned ? c.paper.height : c.paper.width;
    setup.paper.PaperHeight = turned ? c.paper.width : c.paper.height;
    setup.paper.MarginLeft = setup.paper.MarginTop = setup.paper.MarginRight =
        setup.paper.MarginBottom = c.margin;
    setup.layout.Chars = static_cast<uint16_t>(c.layout.chars);
    setup.layout.Lines = static_cast<uint16_t>(c.layout.lines);
    setup.font.FontSize = c.fontSize;
    setup.pageNumber.PrintOut = c.pageNumbers ? 1 : 0;
    ActiveDocument()->PageSetup(&setup.record, 1);
    driver_.RunUntilIdle();
  }

  Layout Applied() {
    PageSetupBlocks setup;
    EXPECT_EQ(ActiveDocument()->GetPageSetup(setup.record), 0);
    return {setup.layout.Chars, setup.layout.Lines};
  }

  // The engine's lines of each page, as the screen shows them.
  std::vector<std::vector<std::string>> ScreenPages() {
    CLxrDoc& document = *ActiveDocument();
    std::vector<std::vector<std::string>> pages(
        static_cast<size_t>(document.EditCommand(WPC_GET_PAGE_COUNT, 0, 0)));
    document.EditCommand(WPC_MOVE, kMoveDocumentStart, 0);
    LocationRecord previous;
    for (bool first = true;; first = false) {
      LocationRecord here;
      document.EditCommand(WPC_GET_LOCATION, 0, reinterpret_cast<intptr_t>(&here));
      if (!first && here.caret.page == previous.caret.page &&
          here.caret.line == previous.caret.line)
        break;
      std::string text(1024, '\0');
      document.EditCommand(WPC_GET_LINE_TEXT, static_cast<intptr_t>(text.size()),
                           reinterpret_cast<intptr_t>(text.data()));
      text = WithoutBlanks(platform::SjisToUtf8(text.substr(0, text.find('\0'))).value_or("?"));
      if (!text.empty() && here.caret.page >= 1 &&
          here.caret.page <= static_cast<int>(pages.size()))
        pages[static_cast<size_t>(here.caret.page) - 1].push_back(text);
      previous = here;
      document.EditCommand(WPC_MOVE, kMoveLineDown, 0);
    }
    document.EditCommand(WPC_MOVE, kMoveDocumentStart, 0);
    return pages;
  }

  // The PDF printer, the default, and one whose unprintable border is
  // 15 mm, so that a page laid out for the first prints fewer lines a
  // page on the second.
  void UseTwoPrinters(bool wideIsDefault) {
    platform::PrinterModel pdf = platform::MakePdfPrinter();
    platform::PrinterModel wide = platform::MakePdfPrinter();
    wide.name = kWidePrinter;
    for (platform::PaperForm& paper : wide.papers) paper.margins = {150, 150, 150, 150};
    (wideIsDefault ? wide : pdf).attributes |= platform::PRINTER_ATTRIBUTE_DEFAULT;
    printers_.reset();
    printers_.emplace(std::vector<platform::PrinterModel>{std::move(pdf), std::move(wide)});
  }

  static constexpr char kWidePrinter[] = "Wide";
  std::optional<platform::ScopedPrinters> printers_;
};

// Half-width digits show a line one column longer or shorter than the
// screen's; the full-width sentence and the page break show the rest.
std::string Document() {
  std::string text;
  for (int paragraph = 0; paragraph < 12; ++paragraph) {
    for (int run = 0; run < 15; ++run) text += "0123456789";
    text += platform::Utf8ToSjis("これは試しの文です。").value() + "\r\n";
  }
  return text + "\f" + platform::Utf8ToSjis("次のページ").value();
}

TEST_F(PrintLayoutTest, EachPageSetupPrintsTheLinesOfTheScreenOnItsPaper) {
  Open(Document());
  const Case cases[] = {
      {"A4 portrait", kA4, kOrientationPortrait, 300, {80, 40}, 105, false},
      {"A4 landscape, 12 points", kA4, kOrientationLandscape, 300, {80, 17}, 120, false},
      {"A4 landscape, 100 columns", kA4, kOrientationLandscape, 300, {100, 17}, 120, true},
      {"B5 portrait, 64 columns", kB5, kOrientationPortrait, 300, {64, 30}, 105, true},
      {"B5 landscape, wide margins", kB5, kOrientationLandscape, 400, {60, 20}, 105, true},
      {"A4 portrait, narrow margins", kA4, kOrientationPortrait, 50, {90, 50}, 105, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Choose(c);
    const Layout chosen = Applied();
    const std::vector<std::vector<std::string>> screen = ScreenPages();
    CPrintProgressDlg progress;
    ASSERT_EQ(progress.RunPrintLoop(*ActiveDocument(), 1, kEveryPage, 0), kPrintLoopRan);
    driver_.RunUntilIdle();

    EXPECT_EQ(Applied(), chosen) << "printing laid the document out anew";
    const std::vector<PrintedPage> printed = ReadPdf(Home() / "laid.pdf");
    ASSERT_EQ(printed.size(), screen.size());
    const bool turned = c.orientation == kOrientationLandscape;
    const double width = (turned ? c.paper.height : c.paper.width) * kPointsPerTenthMm;
    const double height = (turned ? c.paper.width : c.paper.height) * kPointsPerTenthMm;
    for (size_t page = 0; page < printed.size(); ++page) {
      SCOPED_TRACE("page " + std::to_string(page + 1));
      EXPECT_NEAR(printed[page].width, width, 0.5);
      EXPECT_NEAR(printed[page].height, height, 0.5);
      std::vector<std::string> expected = screen[page];
      if (c.pageNumbers) expected.push_back(std::to_string(page + 1));
      EXPECT_EQ(PrintedLines(printed[page]), expected);
      for (const PrintedWord& word : printed[page].words) {
        EXPECT_GE(word.xMin, kBorderPoints - kSlackPoints) << word.text;
        EXPECT_GE(word.yMin, kBorderPoints - kSlackPoints) << word.text;
        EXPECT_LE(word.xMax, width - kBorderPoints + kSlackPoints) << word.text;
        EXPECT_LE(word.yMax, height - kBorderPoints + kSlackPoints) << word.text;
      }
    }
  }
}

// Many lines of half-width letters and no page break.
std::string LongDocument() {
  std::string text;
  for (int paragraph = 0; paragraph < 300; ++paragraph)
    text += std::to_string(paragraph) + std::string(150, 'a') + "\r\n";
  return text;
}

// A page setup made on one printer and printed whole on another is laid
// out for the second before its pages print; every one of them prints,
// the last page ending with the document's last line.
TEST_F(PrintLayoutTest, PrintingEveryPageOnAPrinterWithWiderBordersPrintsThePagesItAdds) {
  // As many characters and lines as 5 mm margins take on the PDF printer.
  const Case narrow{"narrow", kA4, kOrientationPortrait, 50, {200, 100}, 105, false};
  enum class Way { kPrintDialog, kCommandLine };
  for (const Way way : {Way::kPrintDialog, Way::kCommandLine}) {
    SCOPED_TRACE(way == Way::kPrintDialog ? "print dialog" : "command line");
    UseTwoPrinters(false);
    std::filesystem::remove(Home() / "laid.pdf");
    Open(LongDocument());
    Choose(narrow);
    const int laidOut = ActiveDocument()->EditCommand(WPC_GET_PAGE_COUNT, 0, 0);
    if (way == Way::kPrintDialog) {
      app_->GetSettings().printerName = kWidePrinter;
      driver_.AnswerDialog(kPrintOptionsTemplateId, [](platform::HWND dialog) {
        platform::PostMessage(dialog, platform::WM_COMMAND, platform::IDOK, 0);
      });
      Command(app_ids::ID_FILE_PRINT);
      ExpectAllAnswered();
    } else {
      ASSERT_TRUE(ActiveDocument()->OnSaveDocument("C:\\laid.lxc"));
      Quit();
      UseTwoPrinters(true);
      EXPECT_FALSE(Start("/p \"C:\\laid.lxc\""));
    }
    const std::vector<PrintedPage> printed = ReadPdf(Home() / "laid.pdf");
    EXPECT_GT(printed.size(), static_cast<size_t>(laidOut)) << "the wider borders add pages";
    std::string text;
    for (const PrintedPage& page : printed)
      for (const std::string& line : PrintedLines(page)) text += line;
    EXPECT_TRUE(text.ends_with("299" + std::string(150, 'a')))
        << text.substr(text.size() - std::min<size_t>(text.size(), 200));
    Quit();
  }
}

}  // namespace
}  // namespace apptest
