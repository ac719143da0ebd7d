// The built program on an X server of the test's own, worked from outside
// as a user works it: started on a text file, typed into with xdotool,
// saved in its own format through the file dialog by keys, typed into and
// saved again, closed as a window manager closes it; started again on the
// saved file, whose text is then written out as plain text to be read back.
// A whole working session too: Japanese typed through the program's own
// input method with a candidate chosen, a line formatted, a table made
// and filled, find and replace, every edit taken back and made again,
// the document saved, printed to the built-in PDF printer and closed with
// its question answered; the program started again opens it from its
// history, and a second start hands its file to the running program.
#include <sys/types.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "program_display_fixture.h"

namespace {

namespace fs = std::filesystem;
using apptest::kTitleSuffix;

// The titles of the program's windows, in UTF-8 as the server has them.
// 名前を付けて保存
constexpr char kSaveDialogTitle[] =
    "\xE5\x90\x8D\xE5\x89\x8D\xE3\x82\x92\xE4\xBB\x98\xE3\x81\x91\xE3\x81\xA6\xE4\xBF\x9D\xE5\xAD"
    "\x98";
// 表罫線の作成
constexpr char kTableDialogTitle[] =
    "\xE8\xA1\xA8\xE7\xBD\xAB\xE7\xB7\x9A\xE3\x81\xAE\xE4\xBD\x9C\xE6\x88\x90";
// 検索
constexpr char kFindDialogTitle[] = "\xE6\xA4\x9C\xE7\xB4\xA2";
// 置換
constexpr char kReplaceDialogTitle[] = "\xE7\xBD\xAE\xE6\x8F\x9B";
// 印刷
constexpr char kPrintDialogTitle[] = "\xE5\x8D\xB0\xE5\x88\xB7";
// 履歴から読み込み
constexpr char kHistoryDialogTitle[] =
    "\xE5\xB1\xA5\xE6\xAD\xB4\xE3\x81\x8B\xE3\x82\x89\xE8\xAA\xAD\xE3\x81\xBF\xE8\xBE\xBC\xE3\x81"
    "\xBF";
// 新規, the name of a document not yet saved.
constexpr char kUntitled[] = "\xE6\x96\xB0\xE8\xA6\x8F";
// LexoraⅢ　おたすけ起動メニュー, the rescue start-up menu.
constexpr char kRescueMenuTitle[] =
    "Lexora\xE2\x85\xA2\xE3\x80\x80\xE3\x81\x8A\xE3\x81\x9F\xE3\x81\x99\xE3\x81\x91\xE8\xB5\xB7"
    "\xE5\x8B\x95\xE3\x83\xA1\xE3\x83\x8B\xE3\x83\xA5\xE3\x83\xBC";
// The program's own message boxes carry its title.
constexpr char kMessageTitle[] = "Lexora\xE2\x85\xA2";
// The key that opens and closes the program's own input method: 半角/全角
// of a Japanese keyboard.
constexpr char kInputMethodKey[] = "Zenkaku_Hankaku";
// More undo and redo steps than the session makes: past the first or the
// last, a step does nothing.
constexpr int kHistorySteps = 40;
// Lines of a text of about 500 pages.
constexpr int kLongTextLines = 20000;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether a file in the folder holds the text.
bool AnyFileHolds(const fs::path& folder, const std::string& text) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (ReadFile(entry.path()).find(text) != std::string::npos) return true;
  }
  return false;
}

// What a tool writes to its standard output.
std::string OutputOf(const std::string& command) {
  std::string out;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> chunk;
  size_t read = 0;
  while ((read = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
    out.append(chunk.data(), read);
  pclose(pipe);
  return out;
}

// The two words of かんじ the session types, in the order of one start
// and of the other: 漢字 and 感じ in UTF-8 and in CP932.
struct TypedWords {
  const char* utf8;
  const char* cp932;
};
constexpr std::array<TypedWords, 2> kKanjiFirst{
    TypedWords{"\xE6\xBC\xA2\xE5\xAD\x97", "\x8A\xBF\x8E\x9A"},
    TypedWords{"\xE6\x84\x9F\xE3\x81\x98", "\x8A\xB4\x82\xB6"}};
constexpr std::array<TypedWords, 2> kFeelingFirst{kKanjiFirst[1], kKanjiFirst[0]};
// かんじ, the reading both were chosen for, in UTF-8.
constexpr char kKanjiReading[] = "\xE3\x81\x8B\xE3\x82\x93\xE3\x81\x98";
// The first line as typed: what the file held, then the two words.
std::string Utf8Line(const std::array<TypedWords, 2>& words) {
  return std::string("abc") + words[0].utf8 + words[1].utf8;
}
std::string Cp932Line(const std::array<TypedWords, 2>& words) {
  return std::string("abc") + words[0].cp932 + words[1].cp932;
}

// A number given as an attribute after `from` in a tool's XML output.
double AttributeAfter(const std::string& xml, size_t from, const std::string& name) {
  const std::string opening = name + "=\"";
  const size_t at = xml.find(opening, from);
  return at == std::string::npos ? 0 : std::atof(xml.c_str() + at + opening.size());
}

// Where the word that holds `text` starts across its page, from 0 at the
// left edge to 1 at the right; 0 without the word. A centred line of a
// few characters starts well past the first quarter of the page.
double WordStartAcrossPage(const std::string& boxes, const std::string& text) {
  const size_t at = boxes.find(">" + text);
  if (at == std::string::npos) return 0;
  const double pageWidth = AttributeAfter(boxes, boxes.rfind("<page", at), "width");
  const double start = AttributeAfter(boxes, boxes.rfind("<word", at), "xMin");
  return pageWidth > 0 ? start / pageWidth : 0;
}
constexpr double kCentredStart = 0.25;

std::string Repeated(const std::string& key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += " " + key;
  return keys;
}

class ProgramDisplayTest : public apptest::ProgramDisplayFixture {
 protected:
  fs::path Program() const override { return LEXORA_PROGRAM; }

  // The program started on the file of that name in the home folder; its
  // document window once it shows, nothing when it never does.
  std::optional<unsigned long> StartShowing(const std::string& name) {
    if (!StartProgram(Home() / name)) return std::nullopt;
    return WaitForWindow(name + kTitleSuffix);
  }

  // The save dialog asked for with F12, answered with the name typed over
  // the one it proposes, then Enter; true once the main window carries
  // the new name.
  bool SaveAs(const std::string& name) {
    if (!Run("xdotool key F12") || !WaitForWindow(kSaveDialogTitle)) return false;
    return Run("xdotool key End shift+Home") && Run("xdotool type --delay 10 '" + name + "'") &&
           Run("xdotool key Return") && WaitForWindow(name + kTitleSuffix).has_value();
  }

  // The file's text once the tool reads it as the expected text, or what
  // it read last.
  std::string WaitForPdfText(const fs::path& pdf, const std::string& expected) {
    std::string text;
    PumpUntil([&] {
      text = fs::exists(pdf) ? OutputOf("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null")
                             : std::string();
      return text.find(expected) != std::string::npos;
    });
    return text;
  }
};

TEST_F(ProgramDisplayTest, TextTypedAndSavedInTheOwnFormatIsThereAfterAStartAgain) {
  fs::create_directories(Home());
  std::ofstream(Home() / "memo.txt", std::ios::binary) << "abc";

  const std::optional<unsigned long> first = StartShowing("memo.txt");
  ASSERT_TRUE(first) << "the document window never showed";
  FocusOnServer(*first);
  // Japanese input is on from the start; Alt+` turns it off for Latin
  // letters.
  ASSERT_TRUE(Run("xdotool key alt+grave"));
  ASSERT_TRUE(Run("xdotool type --delay 10 hello"));
  ASSERT_TRUE(SaveAs("memo.lxc"));
  EXPECT_EQ(ReadFile(Home() / "memo.txt"), "abc") << "the text file is left as it was";
  // The keys reach the document again once the dialog is gone; saving
  // under the same name keeps the first save as the backup.
  ASSERT_TRUE(Run("xdotool type --delay 10 x") && Run("xdotool key ctrl+s"));
  EXPECT_TRUE(PumpUntil([&] { return fs::exists(Home() / "memo.bak"); }));
  SendDeleteWindow(*first);
  EXPECT_EQ(WaitForExit(), 0);

  const std::optional<unsigned long> second = StartShowing("memo.lxc");
  ASSERT_TRUE(second) << "the saved document did not open";
  FocusOnServer(*second);
  ASSERT_TRUE(SaveAs("back.txt"));
  EXPECT_EQ(ReadFile(Home() / "back.txt"), "helloxabc");
  SendDeleteWindow(*second);
  EXPECT_EQ(WaitForExit(), 0);
}

// With no print server to answer, the program shown on a document holds
// none of the print server's client library (with its TLS, Kerberos and
// D-Bus libraries) in its memory: its printer is the built-in one.
TEST_F(ProgramDisplayTest, NoPrintServerLibraryIsLoadedWhenNoPrintServerAnswers) {
  fs::create_directories(Home());
  std::ofstream(Home() / "memo.txt", std::ios::binary) << "abc";
  const std::optional<unsigned long> window = StartShowing("memo.txt");
  ASSERT_TRUE(window) << "the document window never showed";
  const std::string maps = ReadFile("/proc/" + std::to_string(program_) + "/maps");
  ASSERT_FALSE(maps.empty());
  EXPECT_EQ(maps.find("libcups"), std::string::npos);
  SendDeleteWindow(*window);
  EXPECT_EQ(WaitForExit(), 0);
}

// Shift held while the program starts opens the rescue menu before the
// main window; left with Escape, the start goes on.
TEST_F(ProgramDisplayTest, ShiftHeldAtTheStartOpensTheRescueMenuFirst) {
  ASSERT_TRUE(Run("xdotool keydown shift"));
  const std::optional<pid_t> started = Start({});
  const std::optional<unsigned long> menu =
      started ? WaitForWindow(kRescueMenuTitle) : std::nullopt;
  ASSERT_TRUE(Run("xdotool keyup shift"));
  ASSERT_TRUE(started);
  program_ = *started;
  ASSERT_TRUE(menu) << "no rescue menu";
  EXPECT_FALSE(windows_->ViewableTopLevelTitled(std::string(kUntitled) + kTitleSuffix))
      << "the main window came first";
  FocusOnServer(*menu);
  ASSERT_TRUE(Keys("Escape") && WaitUntilGone(kRescueMenuTitle));
  const std::optional<unsigned long> main = WaitForWindow(std::string(kUntitled) + kTitleSuffix);
  ASSERT_TRUE(main) << "the start did not go on";
  SendDeleteWindow(*main);
  EXPECT_EQ(WaitForExit(), 0);
}

// Two starts of one file at the same moment, as two clicks on it give,
// make one program on it: the one that finds the other starting hands its
// file over and ends, and the other, where the file is open already, says
// so. A long text, which takes its while to open, widens the moment.
TEST_F(ProgramDisplayTest, TwoStartsOfOneFileAtOnceGiveOneProgramOnIt) {
  fs::create_directories(Home());
  {
    std::ofstream text(Home() / "long.txt", std::ios::binary);
    for (int line = 0; line < kLongTextLines; ++line) text << "line of a long text\r\n";
  }
  const std::optional<pid_t> first = Start({(Home() / "long.txt").string()});
  const std::optional<pid_t> second = Start({(Home() / "long.txt").string()});
  ASSERT_TRUE(first && second);
  std::optional<pid_t> ended;
  int status = -1;
  EXPECT_TRUE(PumpUntil([&] {
    for (const pid_t program : {*first, *second}) {
      if (waitpid(program, &status, WNOHANG) == program) ended = program;
    }
    return ended.has_value();
  })) << "both went on to run";
  ASSERT_TRUE(ended);
  std::erase(programs_, *ended);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  program_ = *ended == *first ? *second : *first;
  const std::optional<unsigned long> window = WaitForWindow(std::string("long.txt") + kTitleSuffix);
  ASSERT_TRUE(window);
  ASSERT_TRUE(WaitForWindow(kMessageTitle)) << "the file open already is told";
  ASSERT_TRUE(Keys("Return") && WaitUntilGone(kMessageTitle));
  SendDeleteWindow(*window);
  EXPECT_EQ(WaitForExit(), 0);
}

// The window manager's close button does nothing while the main window
// waits for a print: the pages are printed to the end, and the program
// goes on until it is closed afterwards.
TEST_F(ProgramDisplayTest, TheCloseButtonWhilePrintingLeavesTheProgramPrinting) {
  fs::create_directories(Home());
  {
    std::ofstream text(Home() / "long.txt", std::ios::binary);
    for (int line = 0; line < kLongTextLines; ++line) text << "line of a long text\r\n";
  }
  const std::optional<unsigned long> window = StartShowing("long.txt");
  ASSERT_TRUE(window);
  FocusOnServer(*window);
  ASSERT_TRUE(Keys("ctrl+p"));
  const std::optional<unsigned long> dialog = WaitForWindow(kPrintDialogTitle);
  ASSERT_TRUE(dialog);
  // The print's progress shows under the same name: the dialog itself
  // is waited for.
  ASSERT_TRUE(Keys("Return Return Return") && WaitUntilGone(*dialog));
  SendDeleteWindow(*window);
  const std::string printed = WaitForPdfText(Home() / "long.pdf", "line of a long text");
  EXPECT_NE(printed.find("line of a long text"), std::string::npos);
  int status = 0;
  EXPECT_EQ(waitpid(program_, &status, WNOHANG), 0) << "the program went on";
  ASSERT_TRUE(windows_->ViewableTopLevelTitled(std::string("long.txt") + kTitleSuffix));
  SendDeleteWindow(*window);
  EXPECT_EQ(WaitForExit(), 0);
}

// A Japanese user's whole session with the program, every step by keys:
// nothing of it reaches the program but what a keyboard sends.
TEST_F(ProgramDisplayTest, AWholeSessionByKeysIsSavedPrintedAndOpenedAgainFromTheHistory) {
  if (!UseJapaneseKeyboard()) GTEST_SKIP() << "no Japanese keyboard layout for the server";
  fs::create_directories(Home());
  std::ofstream(Home() / "memo.txt", std::ios::binary) << "abc";
  const std::optional<unsigned long> first = StartShowing("memo.txt");
  ASSERT_TRUE(first) << "the document window never showed";
  FocusOnServer(*first);

  // かんじ converted and its first candidate committed, then converted
  // again and the next candidate chosen. Anthy orders these two tied
  // candidates differently from one start to the next, and puts the one
  // just committed first: the line ends in both, in either order.
  // Japanese input is on from the start.
  ASSERT_TRUE(Keys("End"));
  ASSERT_TRUE(Type("kanji") && Keys("space Return"));
  ASSERT_TRUE(Type("kanji") && Keys("space space Return"));
  // Closed with its other key, Alt+`.
  ASSERT_TRUE(Keys("alt+grave"));
  // The line selected, made bold and its paragraph centred.
  ASSERT_TRUE(Keys("shift+Home ctrl+b ctrl+e End Return"));
  // A table of two rows and two columns, typed into cell by cell.
  ASSERT_TRUE(Keys("ctrl+k") && WaitForWindow(kTableDialogTitle));
  ASSERT_TRUE(Keys("End BackSpace BackSpace BackSpace 2 Tab End BackSpace BackSpace BackSpace 2"));
  ASSERT_TRUE(Keys("Return") && WaitUntilGone(kTableDialogTitle));
  ASSERT_TRUE(Type("p") && Keys("ctrl+Right") && Type("q") && Keys("ctrl+Right") && Type("r") &&
              Keys("ctrl+Right") && Type("s"));
  // Find puts the caret on the match; replace asks at the match, where
  // Enter replaces it. Both dialogs turn Japanese input on for their text
  // fields, where the 半角/全角 key turns it off for Latin letters.
  ASSERT_TRUE(Keys("ctrl+Home ctrl+f") && WaitForWindow(kFindDialogTitle));
  ASSERT_TRUE(Keys(kInputMethodKey) && Type("q") && Keys("Return") &&
              WaitUntilGone(kFindDialogTitle));
  ASSERT_TRUE(Type("1"));
  ASSERT_TRUE(Keys("ctrl+Home ctrl+h") && WaitForWindow(kReplaceDialogTitle));
  ASSERT_TRUE(Keys(kInputMethodKey) && Type("s") && Keys("Tab") && Type("S") && Keys("Return") &&
              WaitUntilGone(kReplaceDialogTitle));
  ASSERT_TRUE(Keys("Return"));

  // Every edit taken back leaves the text the file had.
  ASSERT_TRUE(Keys(Repeated("ctrl+z", kHistorySteps)));
  ASSERT_TRUE(SaveAs("undone.txt"));
  EXPECT_EQ(ReadFile(Home() / "undone.txt"), "abc");
  // And made again, all of it.
  ASSERT_TRUE(Keys(Repeated("ctrl+y", kHistorySteps)));
  ASSERT_TRUE(SaveAs("memo.lxc"));
  const std::string saved = ReadFile(Home() / "memo.lxc");

  // Printed to the built-in PDF printer, which writes beside the document;
  // Enter walks the dialog's controls to its 実行 button.
  ASSERT_TRUE(Keys("ctrl+p"));
  const std::optional<unsigned long> dialog = WaitForWindow(kPrintDialogTitle);
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(Keys("Return Return Return") && WaitUntilGone(*dialog));
  const std::string printed = WaitForPdfText(Home() / "memo.pdf", "abc");
  EXPECT_TRUE(printed.find(Utf8Line(kKanjiFirst)) != std::string::npos ||
              printed.find(Utf8Line(kFeelingFirst)) != std::string::npos)
      << printed;
  const std::string boxes = OutputOf("pdftotext -bbox '" + (Home() / "memo.pdf").string() + "' -");
  EXPECT_GT(WordStartAcrossPage(boxes, "abc"), kCentredStart) << "the line is centred: " << boxes;
  for (const char* cell : {"p", "1q", "r", "S"})
    EXPECT_NE(printed.find(cell), std::string::npos) << cell << " in " << printed;

  // A change left unsaved is asked about on quitting; No leaves the file
  // as it was saved.
  ASSERT_TRUE(Type("x") && Keys("alt+F4") && WaitForWindow(kMessageTitle));
  ASSERT_TRUE(Keys("n"));
  EXPECT_EQ(WaitForExit(), 0);
  EXPECT_EQ(ReadFile(Home() / "memo.lxc"), saved);
  // What the input method learnt of the choices is kept in the home the
  // program ran in, with the rest of the user's settings.
  EXPECT_TRUE(AnyFileHolds(Home() / ".anthy", kKanjiReading))
      << "the conversions were not learnt in the program's home";

  // Started again with nothing to open, the program opens the saved
  // document from its history, where it comes first.
  const std::optional<pid_t> again = Start({});
  ASSERT_TRUE(again);
  program_ = *again;
  const std::optional<unsigned long> empty = WaitForWindow(std::string(kUntitled) + kTitleSuffix);
  ASSERT_TRUE(empty) << "the program did not start again";
  FocusOnServer(*empty);
  // The file menu opened with Alt+F, its history item chosen with H.
  ASSERT_TRUE(Keys("alt+f h") && WaitForWindow(kHistoryDialogTitle));
  ASSERT_TRUE(Keys("Return"));
  ASSERT_TRUE(WaitForWindow(std::string("memo.lxc") + kTitleSuffix))
      << "the document did not open from the history";
  ASSERT_TRUE(SaveAs("back.txt"));
  // The line, then the table's cells a line each, in the program's CP932.
  const std::string cells = "\r\np\r\n1q\r\nr\r\nS\r\n";
  const std::string back = ReadFile(Home() / "back.txt");
  EXPECT_TRUE(back == Cp932Line(kKanjiFirst) + cells || back == Cp932Line(kFeelingFirst) + cells)
      << back;

  // A second start on another file hands it to the running program and
  // ends.
  std::ofstream(Home() / "other.txt", std::ios::binary) << "other";
  const std::optional<pid_t> second = Start({(Home() / "other.txt").string()});
  ASSERT_TRUE(second);
  EXPECT_EQ(WaitForExit(*second), 0);
  const std::optional<unsigned long> handed =
      WaitForWindow(std::string("other.txt") + kTitleSuffix);
  ASSERT_TRUE(handed) << "the running program did not open the handed file";
  SendDeleteWindow(*handed);
  EXPECT_EQ(WaitForExit(), 0);
}

}  // namespace
