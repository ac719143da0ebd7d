// The view's file commands in the running program: inserting a file (and
// the types refused), saving to a removable disk, the print dialog's
// choices turned into the pages printed, the page jump dialog, the mail
// program's message file, and the dictionary range prompt.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app_ids.h"
#include "app/guide_messages.h"
#include "app/option_prompt_mode.h"
#include "dialogs/message_box_dlg.h"
#include "dialogs/page_jump_dlg.h"
#include "dialogs/print_options_dlg.h"
#include "platform/button.h"
#include "platform/spooler.h"
#include "platform/tests/private_cupsd.h"
#include "view_fixture.h"
#include "views/printer_info.h"

namespace apptest {
namespace {

using speech_test::Hex;

constexpr platform::UINT kEnter = 13;

// Runs pdftotext on the file with its output sent to standard output and errors discarded, and
// folds the result into one line: line breaks are dropped and each form feed, which ends a page,
// becomes a single blank. For example, "PAGE1\n\fPAGE2\n\f" gives "PAGE1 PAGE2".
std::string PdfText(const std::filesystem::path& pdf) {
  std::string text = platform::cups_test::RunTool("pdftotext '" + pdf.string() + "' - 2>/dev/null");
  std::string pages;
  // One word a page: the pages' texts joined by blanks.
  for (const char c : text) {
    if (c == '\f') {
      // A blank is added only between words, so an empty page or an empty start adds none.
      if (!pages.empty() && pages.back() != ' ') pages += ' ';
    } else if (c != '\n') {
      pages += c;
    }
  }
  while (!pages.empty() && pages.back() == ' ') pages.pop_back();
  // The last page's form feed leaves a trailing blank, which the loop above trims away.
  return pages;
}

// Adds key, message box, speech and file helpers on top of the view fixture for the file command
// tests.
class FileCommandsTest : public ViewTest {
 protected:
  // Runs the driver until idle so the view's handling, along with any dialog or speech it starts,
  // has finished before the test checks.
  void Key(platform::UINT character) {
    view_->SendMessage(platform::WM_CHAR, character, 0);
    driver_.RunUntilIdle();
  }
  // Queues an answer for the next message box, so it must be called before the command that shows
  // the box. It copies the box's text when given somewhere to put it, then presses the first
  // button.
  void ReadMessage(std::string* text) {
    driver_.AnswerDialog(kMessageBoxTemplateId, [text](platform::HWND box) {
      if (text != nullptr)
        *text = platform::GetWindowText(platform::GetDlgItem(box, kMessageBoxTextId));
      platform::PostMessage(box, platform::WM_COMMAND, kMessageBoxFirstButtonId, 0);
    });
  }
  std::vector<std::string> SpokenSince(size_t from) {
    const std::vector<std::string> all = Spoken();
    // The start is clamped to the list's size, so a count taken past the end gives an empty list.
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
  }
  std::string LastSpoken() {
    const std::vector<std::string> spoken = Spoken();
    // Gives an empty string when nothing has been spoken yet.
    return spoken.empty() ? std::string() : spoken.back();
  }
  // Turns a UTF-8 guide through Sjis and FillGuideTemplate, so it can be compared with what the
  // program speaks.
  std::string Filled(const char* utf8) { return FillGuideTemplate(Sjis(utf8).c_str()).GetString(); }
  void OpenFile(const char* name, const std::string& text) {
    // A file written under Home() is reached by the program as "C:\" plus its name.
    WriteFile(Home() / name, text);
    ASSERT_NE(app_->OpenDocumentFile((std::string("C:\\") + name).c_str()), nullptr);
    driver_.RunUntilIdle();
    // Opening a document makes a new active view, so view_ is fetched again. A failed ASSERT here
    // returns only from this helper.
    view_ = dynamic_cast<CLxrView*>(MainFrame()->GetActiveLxrView());
    ASSERT_NE(view_, nullptr);
  }
};

// ---- Insert a file

TEST_F(FileCommandsTest, AFileIsInsertedAtTheCaretsLineTitledByTheMenu) {
  WriteFile(Home() / "part.txt", "XYZ\r\n");
  // The "\r" is stored as a line break, and the caret is left on the second line. The file lands
  // at the start of that line, before "def".
  Insert("abc\rdef");
  std::string name;
  std::string title;
  // The first run only records the dialog's proposed name and title. No file name is answered, so
  // the text stays the same and the pass guide is spoken last.
  ReadFileDialog(&name, &title);
  Command(app_ids::ID_FILE_INSERT);
  ExpectAllAnswered();
  EXPECT_EQ(title, Sjis("ファイル挿入"));
  EXPECT_EQ(LastSpoken(), Hex(Filled("パス %dd% %cp%")));
  EXPECT_EQ(Text(), "abc\r\ndef");

  AnswerFileName("C:\\part.txt");
  // The count is taken before the command, so only the insert's own speech is checked.
  const size_t from = Spoken().size();
  Command(app_ids::ID_FILE_INSERT);
  ExpectAllAnswered();
  EXPECT_EQ(Text(), "abc\r\nXYZ\r\ndef");
  const std::vector<std::string> spoken = SpokenSince(from);
  EXPECT_NE(std::find(spoken.begin(), spoken.end(), Hex(Sjis("ロード 開始"))), spoken.end());
  ASSERT_FALSE(spoken.empty());
  // The start guide may come anywhere in the insert's speech, but the end guide must come last.
  EXPECT_EQ(spoken.back(), Hex(Filled("ロード 終わり %dd% %cp%")));

  // The insertion is taken back as one step, and only it.
  Command(app_ids::ID_EDIT_UNDO);
  EXPECT_EQ(Text(), "abc\r\ndef");
  Command(app_ids::ID_EDIT_REDO);
  EXPECT_EQ(Text(), "abc\r\nXYZ\r\ndef");
}

// The queued answers go in order: ".doc" is refused with a message box while the file dialog stays
// open, and the second name is then accepted.
TEST_F(FileCommandsTest, ARefusedTypeKeepsTheDialogOpenAndOnlyWholeExtensionsAreRefused) {
  WriteFile(Home() / "letter.doc", "doc");
  WriteFile(Home() / "notes.ht", "HT");
  AnswerFileName("C:\\letter.doc");
  std::string refusal;
  ReadMessage(&refusal);
  AnswerFileName("C:\\notes.ht");
  Command(app_ids::ID_FILE_INSERT);
  ExpectAllAnswered();
  EXPECT_EQ(refusal, Sjis(".doc 型式のファイルは挿入できません。"));
  // The document was empty, so its text is exactly the inserted file's content.
  EXPECT_EQ(Text(), "HT") << "\".ht\" is only a part of \".htm\"";
}

TEST_F(FileCommandsTest, AFileTheEngineCannotReadIsExplainedAndTheLoadStillEnds) {
  WriteFile(Home() / "broken.lxc", "not a document");
  Insert("abc");
  AnswerFileName("C:\\broken.lxc");
  std::string message;
  ReadMessage(&message);
  Command(app_ids::ID_FILE_INSERT);
  ExpectAllAnswered();
  // rfind with a start of 0 tests only whether the message begins with the read error prefix,
  // whatever detail follows it.
  EXPECT_EQ(message.rfind(Sjis("リードエラー ( "), 0), 0u) << message;
  EXPECT_EQ(Text(), "abc");
  EXPECT_EQ(LastSpoken(), Hex(Filled("ロード 終わり %dd% %cp%")));
}

TEST_F(FileCommandsTest, TextGoingOnPastAZeroByteIsRefusedRatherThanInsertedInPart) {
  // "ab" in UTF-16.
  WriteFile(Home() / "utf16.txt", std::string("\xFF\xFE\x61\0\x62\0", 6));
  Insert("abc");
  AnswerFileName("C:\\utf16.txt");
  std::string message;
  ReadMessage(&message);
  Command(app_ids::ID_FILE_INSERT);
  ExpectAllAnswered();
  // The zero byte after "a" stops the text, and the whole file is refused with this code.
  EXPECT_EQ(message, Sjis("リードエラー ( 9 )"));
  EXPECT_EQ(Text(), "abc");
  EXPECT_EQ(LastSpoken(), Hex(Filled("ロード 終わり %dd% %cp%")));
}

// ---- Save to a removable disk

TEST_F(FileCommandsTest, SavingToARemovableDiskWithoutOneSaysSoAndPasses) {
  Insert("abc");
  std::string message;
  ReadMessage(&message);
  // The test machine has no removable drive, so the command reports that none was found and ends
  // with the pass guide.
  Command(app_ids::ID_FILE_SAVE_FLOPPY);
  ExpectAllAnswered();
  EXPECT_EQ(message, Sjis("フロッピードライブが 見つかりません。"));
  EXPECT_EQ(LastSpoken(), Hex(Filled("パス %dd% %cp%")));
}

TEST_F(FileCommandsTest, SavingUnderAFolderAsksForTheNameThere) {
  Insert("abc");
  std::filesystem::create_directories(Home() / "disk");
  std::string proposed;
  std::string title;
  ReadFileDialog(&proposed, &title);
  // With only a folder given, the save asks for a name in the file dialog. Nothing is answered
  // there, so the save fails.
  EXPECT_FALSE(ActiveDocument()->DoSave("C:\\disk\\", true));
  ExpectAllAnswered();
  AnswerFileName("C:\\disk\\saved.txt");
  // This time the file dialog is answered with a name inside the folder, so the save succeeds.
  EXPECT_TRUE(ActiveDocument()->DoSave("C:\\disk\\", true));
  ExpectAllAnswered();
  EXPECT_EQ(ReadFile(Home() / "disk" / "saved.txt"), "abc");
}

// ---- Print

class PrintCommandTest : public FileCommandsTest {
 protected:
  void SetUp() override {
    FileCommandsTest::SetUp();
    CLxrSettings& settings = app_->GetSettings();
    // printers_ is built before SetUp runs, so the default printer found here is the PDF printer.
    ASSERT_EQ(CPrinterInfo::GetDefaultPrinter(settings.printerName, settings.printerPort), 1);
    OpenFile("pages.txt", "PAGE1\fPAGE2\fPAGE3\fPAGE4");
    // The form feeds split the document into four pages.
    ASSERT_EQ(Edit(WPC_GET_PAGE_COUNT), 4);
  }
  static platform::PrinterModel DefaultPdfPrinter() {
    platform::PrinterModel pdf = platform::MakePdfPrinter();
    // Marked as the default so that GetDefaultPrinter picks this printer.
    pdf.attributes |= platform::PRINTER_ATTRIBUTE_DEFAULT;
    return pdf;
  }
  // The print dialog answered with the radio, copies and pages; what it
  // showed is kept.
  void AnswerPrint(int radio, int copies, int from = 0, int to = 0) {
    driver_.AnswerDialog(kPrintOptionsTemplateId, [=, this](platform::HWND dialog) {
      // Whether the selection radio was checked is read before anything is changed, so it shows
      // what the dialog offered on its own.
      shownSelection_ =
          platform::IsDlgButtonChecked(dialog, kPrintSelectionRadioId) == platform::BST_CHECKED;
      platform::SetDlgItemText(dialog, kPrintCopiesEditId, std::to_string(copies).c_str());
      // A radio of 0 leaves the dialog's own choice, and a start page of 0 leaves the page fields
      // untouched.
      if (radio != 0) {
        for (const int id : {kPrintAllRadioId, kPrintCurrentPageRadioId, kPrintPagesRadioId,
                             kPrintSelectionRadioId})
          platform::CheckDlgButton(dialog, id,
                                   id == radio ? platform::BST_CHECKED : platform::BST_UNCHECKED);
      }
      if (from != 0) {
        platform::SetDlgItemText(dialog, kPrintFromEditId, std::to_string(from).c_str());
        platform::SetDlgItemText(dialog, kPrintToEditId, std::to_string(to).c_str());
      }
      platform::PostMessage(dialog, platform::WM_COMMAND, platform::IDOK, 0);
    });
  }
  // Deletes the PDF after reading it, so each loop case and each later check starts with no output
  // file.
  std::string Printed() {
    const std::string text = PdfText(Pdf());
    std::filesystem::remove(Pdf());
    return text;
  }
  std::filesystem::path Pdf() const { return Home() / "pages.pdf"; }

  platform::ScopedPrinters printers_{{DefaultPdfPrinter()}};
  bool shownSelection_ = false;
};

// Each case first puts the caret on page 3 by going to the document's start and then to the next
// page twice.
TEST_F(PrintCommandTest, EachRangeKindPrintsItsPagesAndCopies) {
  struct Case {
    int radio;
    int copies;
    int from;
    int to;
    const char* printed;
  };
  const Case cases[] = {
      {kPrintAllRadioId, 1, 0, 0, "PAGE1 PAGE2 PAGE3 PAGE4"},
      {kPrintCurrentPageRadioId, 1, 0, 0, "PAGE3"},
      {kPrintPagesRadioId, 2, 2, 3, "PAGE2 PAGE3 PAGE2 PAGE3"},
  };
  for (const Case& c : cases) {
    Command(app_ids::ID_JUMP_DOCUMENT_START);
    Command(app_ids::ID_JUMP_NEXT_PAGE);
    Command(app_ids::ID_JUMP_NEXT_PAGE);
    AnswerPrint(c.radio, c.copies, c.from, c.to);
    Command(app_ids::ID_FILE_PRINT);
    ExpectAllAnswered();
    EXPECT_FALSE(shownSelection_);
    EXPECT_EQ(view_->printCopies, c.copies);
    EXPECT_EQ(Printed(), c.printed) << c.radio;
    EXPECT_EQ(LastSpoken(), Hex(Filled("印刷 終わり %dd% %cp%")));
  }
}

TEST_F(PrintCommandTest, ASelectionIsOfferedFixedAndPrintedAlone) {
  Command(app_ids::ID_JUMP_DOCUMENT_START);
  Command(app_ids::ID_JUMP_NEXT_PAGE);
  // From the start of page 2, five extended moves select "PAGE2".
  for (int i = 0; i < 5; ++i) Edit(WPC_MOVE_EXTEND, kMoveNextChar, 1);
  // A radio of 0 keeps the dialog's own choice, which with a selection is the selection radio.
  AnswerPrint(0, 1);
  Command(app_ids::ID_FILE_PRINT);
  ExpectAllAnswered();
  EXPECT_TRUE(shownSelection_);
  EXPECT_EQ(Printed(), "PAGE2");
}

TEST_F(PrintCommandTest, ARangeToChooseIsMarkedInThePromptAndPrintedOnConfirm) {
  Command(app_ids::ID_JUMP_DOCUMENT_START);
  // Choosing the selection radio with nothing selected opens the range prompt instead of printing.
  AnswerPrint(kPrintSelectionRadioId, 2);
  Command(app_ids::ID_FILE_PRINT);
  ExpectAllAnswered();
  auto* prompt = dynamic_cast<COptionPromptMode*>(view_->OptionPrompt());
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->CommandId(), app_ids::ID_FILE_PRINT);
  EXPECT_EQ(Hex(prompt->BuildPromptText(kPromptFull).GetString()), Hex(Sjis("印刷 文字 どこから")));
  EXPECT_FALSE(std::filesystem::exists(Pdf()));
  // The first Enter fixes the start at the document's start. The page jump then moves the caret to
  // page 2's first character, where the second Enter fixes the end.
  Key(kEnter);
  Command(app_ids::ID_JUMP_NEXT_PAGE);
  Key(kEnter);
  EXPECT_EQ(Hex(prompt->BuildPromptText(kPromptStep).GetString()), Hex(Sjis("部数 2 実行 確認")));
  // The third Enter confirms, prints both copies and closes the prompt.
  Key(kEnter);
  EXPECT_EQ(view_->OptionPrompt(), nullptr);
  // The marked end is a full position: the next page's first character
  // belongs to the range.
  EXPECT_EQ(Printed(), "PAGE1 P PAGE1 P");
}

TEST_F(PrintCommandTest, ACancelledDialogPrintsNothingAndPasses) {
  driver_.AnswerDialog(kPrintOptionsTemplateId, [](platform::HWND dialog) {
    platform::PostMessage(dialog, platform::WM_COMMAND, platform::IDCANCEL, 0);
  });
  Command(app_ids::ID_FILE_PRINT);
  ExpectAllAnswered();
  EXPECT_FALSE(std::filesystem::exists(Pdf()));
  EXPECT_EQ(LastSpoken(), Hex(Filled("パス %dd% %cp%")));
}

// ---- The page jump dialog

TEST_F(PrintCommandTest, ThePageJumpDialogGoesToThePageAndLine) {
  std::string pageRange;
  // Reads the page range label before typing page 3 and pressing OK.
  driver_.AnswerDialog(kPageJumpTemplateId, [&pageRange](platform::HWND dialog) {
    char text[32] = {};
    platform::GetDlgItemText(dialog, kJumpPageRangeId, text, sizeof(text));
    pageRange = text;
    platform::SetDlgItemText(dialog, kJumpPageEditId, "3");
    platform::PostMessage(dialog, platform::WM_COMMAND, platform::IDOK, 0);
  });
  Command(app_ids::ID_JUMP_TO_PAGE);
  ExpectAllAnswered();
  // The label shows the document's four pages.
  EXPECT_EQ(pageRange, Sjis("(1～4)"));
  LocationRecord location;
  // The location record is passed to the engine as a pointer cast to intptr_t.
  Edit(WPC_GET_LOCATION, 0, reinterpret_cast<intptr_t>(&location));
  EXPECT_EQ(location.caret, (PageLineColumn{3, 1, 1}));
  // A cancelled page jump leaves the caret where it was and ends with the pass guide.
  driver_.AnswerDialog(kPageJumpTemplateId, [](platform::HWND dialog) {
    platform::PostMessage(dialog, platform::WM_COMMAND, platform::IDCANCEL, 0);
  });
  Command(app_ids::ID_JUMP_TO_PAGE);
  ExpectAllAnswered();
  EXPECT_EQ(LastSpoken(), Hex(Filled("パス %dd% %cp%")));
}

// ---- Mail

class MailCommandTest : public FileCommandsTest {
 protected:
  void SetUp() override {
    FileCommandsTest::SetUp();
    std::filesystem::create_directories(Home() / "tmp");
    // TMPDIR points the program's temporary folder at Home()/tmp, where MailFiles looks for
    // message files.
    SetVariable("TMPDIR", (Home() / "tmp").string());
  }
  // The mail program's message writer, a stand-in that takes what it is
  // given and ends.
  void InstallMailProgram() {
    // ProductDir tells the program where its mail writer lives. "C:\mail" is Home()/mail.
    Registry().WriteString(kMachine, "Software\\ZNT\\Postara\\Directories", "ProductDir",
                           "C:\\mail");
    std::filesystem::create_directories(Home() / "mail");
    WriteFile(Home() / "mail" / "znmailwt.exe", "#!/bin/sh\nexit 0\n");
    // The script must be executable for the program to be able to start it.
    std::filesystem::permissions(Home() / "mail" / "znmailwt.exe",
                                 std::filesystem::perms::owner_all);
  }
  // The message files in the temporary folder, "$@$@$@$@" and six
  // characters of their own with ".txm".
  std::vector<std::filesystem::path> MailFiles() const {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(Home() / "tmp")) {
      const std::string name = entry.path().filename().string();
      // 18 characters are the 8-character prefix, 6 more characters and the 4-character ".txm"
      // that substr(14) checks.
      if (name.size() == 18 && name.rfind("$@$@$@$@", 0) == 0 && name.substr(14) == ".txm")
        files.push_back(entry.path());
    }
    // Sorted by name, so the order does not depend on the directory listing.
    std::sort(files.begin(), files.end());
    return files;
  }
};

TEST_F(MailCommandTest, WithoutTheMailProgramNothingHappens) {
  Insert("abc");
  // With no ProductDir in the registry, the command writes no file and asks nothing.
  Command(app_ids::ID_SEND_BY_MAIL);
  ExpectAllAnswered();
  EXPECT_TRUE(MailFiles().empty());
}

TEST_F(MailCommandTest, TheTextIsWrittenSilentlyAndTheDocumentStaysAsModifiedAsItWas) {
  InstallMailProgram();
  for (const bool modified : {true, false}) {
    SCOPED_TRACE(modified);
    Insert("abc\r");
    // Both states are run in turn, and each pass removes its file so the next pass finds exactly
    // one.
    ActiveDocument()->SetModifiedFlag(modified);
    const size_t from = Spoken().size();
    Command(app_ids::ID_SEND_BY_MAIL);
    ExpectAllAnswered();
    const std::vector<std::filesystem::path> files = MailFiles();
    ASSERT_EQ(files.size(), 1u);
    // The "\r" typed is written out as "\r\n".
    EXPECT_NE(ReadFile(files[0]).find("abc\r\n"), std::string::npos);
    EXPECT_EQ(ActiveDocument()->IsModified(), modified);
    EXPECT_EQ(SpokenSince(from), std::vector<std::string>{}) << "the export says nothing";
    std::filesystem::remove(files[0]);
  }
}

// What the user wrote is handed over in a file of the user's alone, under
// a name of its own each time: what another left in the shared temporary
// folder under the old fixed name (here a link to a file of the user's)
// is neither followed nor written over, and an earlier export is not
// overwritten by the next.
TEST_F(MailCommandTest, TheTextGoesInAPrivateFileOfItsOwnEachTime) {
  InstallMailProgram();
  WriteFile(Home() / "diary.txt", "the user's diary");
  // A link under the fixed name points at the user's own file. The export must neither follow it
  // nor replace it.
  std::filesystem::create_symlink(Home() / "diary.txt", Home() / "tmp" / "$@$@$@$@.txm");
  Insert("first\r");
  Command(app_ids::ID_SEND_BY_MAIL);
  // The document still holds "first", so the second export is longer than the first, and the two
  // files differ.
  Insert("second\r");
  Command(app_ids::ID_SEND_BY_MAIL);
  ExpectAllAnswered();
  EXPECT_EQ(ReadFile(Home() / "diary.txt"), "the user's diary");
  const std::vector<std::filesystem::path> files = MailFiles();
  ASSERT_EQ(files.size(), 2u);
  const std::string one = ReadFile(files[0]);
  const std::string two = ReadFile(files[1]);
  EXPECT_NE(one, two);
  EXPECT_NE((one + two).find("first"), std::string::npos);
  for (const std::filesystem::path& file : files) {
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // Only the permission bits are compared: the files must be readable and writable by their
    // owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
  }
}

// A start of the mail program that fails says so, and leaves no copy of
// the text behind for no one.
TEST_F(MailCommandTest, AMailProgramThatDoesNotStartLeavesNoFile) {
  // ProductDir is set but no program is installed there, so the start fails.
  Registry().WriteString(kMachine, "Software\\ZNT\\Postara\\Directories", "ProductDir", "C:\\mail");
  Insert("abc\r");
  std::string message;
  ReadMessage(&message);
  Command(app_ids::ID_SEND_BY_MAIL);
  ExpectAllAnswered();
  EXPECT_EQ(message, Sjis("起動エラー"));
  // After a failed start, no message file is left behind in the temporary folder.
  EXPECT_TRUE(std::filesystem::is_empty(Home() / "tmp"));
}

// ---- The dictionary

TEST_F(FileCommandsTest, TheDictionaryRangeIsAskedForInThePrompt) {
  // With a dictionary path set, the command opens a range prompt. Nothing is run, because the
  // prompt is cancelled.
  app_->GetSettings().dictionaryPath = "C:\\dictionary.exe";
  Insert("abc");
  Command(app_ids::ID_DICTIONARY_SEARCH_RANGE);
  auto* prompt = dynamic_cast<COptionPromptMode*>(view_->OptionPrompt());
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(LastSpoken(), Hex(Sjis("国語辞典で検索 文字 どこから")));
  // Character 27, escape, cancels the prompt and closes it.
  view_->SendMessage(platform::WM_CHAR, 27, 0);
  driver_.RunUntilIdle();
  EXPECT_EQ(view_->OptionPrompt(), nullptr);
}

}  // namespace
}  // namespace apptest
