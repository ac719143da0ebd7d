// The view's reading commands and spoken descriptions, heard through the
// recording screen reader in the running program.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/app_ids.h"
#include "app/lxr_view.h"
#include "model/text_navigator.h"
#include "platform/clock.h"
#include "platform/date_time.h"
#include "platform/sjis.h"
#include "view_fixture.h"

namespace apptest {
namespace {

using namespace app_ids;
using speech_test::Hex;

// The fixture's helpers work on the recording reader's call log, a list of text lines that each
// begin with the name of the reader entry point called; tests note the log's length before acting
// and then look only at the lines after that mark.
class LxrViewReadingTest : public ViewTest {
 protected:
  // Each description test starts from the document's first character, so what is described is
  // known.
  void ToStart() { Move(kMoveDocumentStart); }
  // The reader's calls from `from` on, without the voice polls.
  std::vector<std::string> CallsSince(size_t from) const {
    // std::min clamps the mark to the log's size, so a mark past the end yields an empty list
    // rather than an iterator beyond end().
    const std::vector<std::string> all = reader_.Calls();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
  }
  // The calls since `from` to one entry point of the reader.
  std::vector<std::string> CallsTo(const char* entry, size_t from) const {
    std::vector<std::string> calls;
    for (const std::string& line : CallsSince(from))
      if (line.rfind(entry, 0) == 0) calls.push_back(line);
    return calls;
  }
  // The last text handed to the reader's speech.
  std::string LastRead() const {
    const std::vector<std::string> all = reader_.Calls();
    // Walking from the back makes the first prefix match the newest read; when nothing was read
    // the empty string comes back, and it equals no Read() line.
    for (auto line = all.rbegin(); line != all.rend(); ++line)
      if (line->rfind("VXTRPRead", 0) == 0) return *line;
    return {};
  }
  // Builds the exact log line for speaking utf8: the text converted to Shift JIS and hex-encoded,
  // then the tail, which defaults to the " 4 1" that plain reads carry in these tests.
  static std::string Read(const char* utf8, const char* tail = " 4 1") {
    return "VXTRPRead " + Hex(Sjis(utf8)) + tail;
  }
  // Runs the window thread until the reading run has ended and told so.
  void FinishReading() {
    // The wall-clock limit keeps a run that never ends from hanging the test; the loop then gives
    // up and the EXPECT_FALSE below reports it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (view_->IsReading() && std::chrono::steady_clock::now() < deadline) {
      driver_.RunUntilIdle();
      std::this_thread::yield();
    }
    // One more pass after IsReading turns false lets the messages left by the run's end, such as
    // its end signal, be handled before the caller inspects the log.
    driver_.RunUntilIdle();
    EXPECT_FALSE(view_->IsReading());
  }
};

// Full-width characters are expected to begin with ゼンカク and half-width ones with 半角; a kanji gets
// only the width word and its space, while spaces, a line end and the empty string get nothing.
TEST(DescribeCharClassTest, WidthThenTheClassOfTheCharacter) {
  struct Case {
    const char* utf8;
    const char* expected;
  };
  for (const Case& c : std::vector<Case>{
           {"あ", "ゼンカク ひらがな"},
           {"ア", "ゼンカク かたかな"},
           {"Ａ", "ゼンカク アルファベット 大文字"},
           {"ｚ", "ゼンカク アルファベット 小文字"},
           {"１", "ゼンカク 数字"},
           {"、", "ゼンカク 記号"},
           {"漢", "ゼンカク "},
           {"a", "半角 アルファベット 小文字"},
           {"Q", "半角 アルファベット 大文字"},
           {"7", "半角 数字"},
           {"?", "半角 記号"},
           {"ｶ", "半角 かたかな"},
           {"\t", "半角 制御文字"},
           {" ", ""},
           {"　", ""},
           {"\r\n", ""},
           {"", ""},
       }) {
    EXPECT_EQ(CLxrView::DescribeCharClass(Sjis(c.utf8).c_str()), Sjis(c.expected).c_str())
        << c.expected;
  }
}

// DescribeSizeAndStyle speaks only the fields where now differs from before, in a fixed order:
// face, size, style, colour.
TEST(DescribeFormatTest, OnlyTheFieldsThatDifferAreSpoken) {
  CharFormat before;
  before.heightScale = 100;
  before.widthScale = 100;
  CharFormat now = before;
  std::strcpy(now.face, Sjis("明朝").c_str());
  // The size is held in tenths of a point: 105 is expected as 10.5ポイント, and 120 below as 12ポイント.
  now.size = 105;
  now.bold = 1;
  now.color = 0x0000FF;
  EXPECT_EQ(CLxrView::DescribeSizeAndStyle(now, before),
            Sjis("明朝 10.5ポイント 強調 文字色 赤").c_str());
  CharFormat sized = before;
  sized.heightScale = 150;
  sized.widthScale = 150;
  EXPECT_EQ(CLxrView::DescribeSizeAndStyle(sized, before), Sjis("文字サイズ ２倍角").c_str());
  sized.heightScale = 120;
  // With unequal scales each axis is said in percent, and a width scale of 0 is expected as
  // 横100パーセント.
  sized.widthScale = 0;
  sized.placement = 3;
  EXPECT_EQ(CLxrView::DescribeSizeAndStyle(sized, before),
            Sjis("縦120パーセント 横100パーセント 下付き").c_str());
  // Compared against now: bold going from 1 to 0 is said 強調解除, italic was 0 in both and is not
  // said, and the unchanged face and colour are skipped.
  CharFormat off = now;
  off.bold = 0;
  off.italic = 0;
  off.size = 120;
  EXPECT_EQ(CLxrView::DescribeSizeAndStyle(off, now), Sjis("12ポイント 強調解除").c_str());

  CharDecoration plain;
  CharDecoration decorated;
  decorated.underline = 0x40;
  decorated.shading = 2;
  decorated.enclosure = 1;
  decorated.color = 0x123456;
  // Each decoration string begins with a space, so it can follow an earlier description directly.
  EXPECT_EQ(CLxrView::DescribeUnderlineShading(decorated, plain),
            Sjis(" アンダーライン 波線 網かけ 右下がり 文字囲み 飾り文字色 色つき").c_str());
  // Swapped arguments: each field going back to its default gets its なし or 解除 word, and a colour
  // of 0 is said 黒.
  EXPECT_EQ(CLxrView::DescribeUnderlineShading(plain, decorated),
            Sjis(" アンダーライン なし 網かけ なし 文字囲み解除 飾り文字色 黒").c_str());

  CharDesign none;
  CharDesign all;
  all.hollow = all.reverse = all.shadow = 1;
  EXPECT_EQ(CLxrView::DescribeDesign(all, none), Sjis(" なかぬき 反転 影付き").c_str());
  EXPECT_EQ(CLxrView::DescribeDesign(none, all), Sjis(" なかぬき解除 反転解除 影付き解除").c_str());
}

TEST_F(LxrViewReadingTest, TheFullDescriptionSpeaksTheCharacterFirstThenWhatItIs) {
  Insert("あ");
  ToStart();
  const size_t from = reader_.Calls().size();
  // The full description first hands the character itself to VXTRCGuide, then reads what it is.
  Command(ID_READ_CHAR_ATTRIBUTES);
  const std::vector<std::string> calls = CallsSince(from);
  ASSERT_GE(calls.size(), 2u);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "VXTRCGuide " + Hex(Sjis("あ")) + " 6"),
            calls.end());
  const std::string last = LastRead();
  // ゼンカク ひらがな, then the font against the reset reference.
  EXPECT_EQ(last.rfind("VXTRPRead " + Hex(Sjis("ゼンカク ひらがな ")).substr(0, 37), 0), 0u)
      << last;
  // A slice from inside the hex of ポイント is searched for, so the match does not hang on the
  // characters at either end of Hex's output.
  EXPECT_NE(last.find(Hex(Sjis("ポイント")).substr(1, 16)), std::string::npos) << last;
}

TEST_F(LxrViewReadingTest, ALineEndIsAMarkAndNoCharacterGuide) {
  Insert("a\r\nb");
  ToStart();
  // The caret goes to the end of the line "a", where the line break itself stands.
  Edit(WPC_MOVE, kMoveLineEnd, 1);
  driver_.RunUntilIdle();
  const size_t from = reader_.Calls().size();
  Command(ID_READ_ATTRIBUTES);
  const std::vector<std::string> calls = CallsSince(from);
  for (const std::string& line : calls) EXPECT_EQ(line.rfind("VXTRCGuide", 0), std::string::npos);
  // The expected text is the Shift JIS words with one raw byte appended before hex encoding.
  EXPECT_EQ(LastRead(), "VXTRPRead " + Hex(Sjis("改行マーク ") + "\xFE") + " 4 1");
}

TEST_F(LxrViewReadingTest, AKeyWaitingDropsTheDescription) {
  Insert("abc");
  ToStart();
  // The key is queued before the description starts, so the view finds it waiting and speaks
  // nothing.
  platform::keybd_event('X', 0, 0, 0);
  const size_t from = reader_.Calls().size();
  view_->DescribeCaretFormat(1, 1);
  for (const std::string& line : CallsSince(from)) {
    EXPECT_EQ(line.rfind("VXTRPRead", 0), std::string::npos) << line;
    EXPECT_EQ(line.rfind("VXTRCGuide", 0), std::string::npos) << line;
  }
}

TEST_F(LxrViewReadingTest, AKeyPressedWhileTheReaderSpeaksTheCharacterEndsTheWait) {
  Insert("abc");
  ToStart();
  constexpr int kLongSpeech = 100000;
  reader_.SetSpeaking(0, kLongSpeech);
  // The key is pressed from inside the clock, so it arrives during the wait for the reader rather
  // than before it; acted() confirms the wait consulted the clock.
  ClockThatActs pressing(clock_, [] { platform::keybd_event('X', 0, 0, 0); });
  const platform::ScopedClock scoped(pressing);
  const size_t from = reader_.Calls().size();
  const uint32_t before = clock_.TickCount();
  view_->DescribeCaretFormat(1, 1);
  EXPECT_TRUE(pressing.acted());
  // Fewer than 9999 ticks means the wait ended on the key rather than after the long speech.
  EXPECT_LT(clock_.TickCount() - before, 9999u) << "the key ended the wait";
  bool guided = false;
  for (const std::string& line : CallsSince(from)) {
    if (line.rfind("VXTRCGuide", 0) == 0) guided = true;
    EXPECT_EQ(line.rfind("VXTRPRead", 0), std::string::npos) << "the description was dropped";
  }
  EXPECT_TRUE(guided);
  reader_.SetSpeaking(0, 0);
}

TEST_F(LxrViewReadingTest, TheDescriptionWaitsForTheReaderAfterTheCharacter) {
  Insert("abc");
  ToStart();
  reader_.SetSpeaking(0, 4);
  const uint32_t before = clock_.TickCount();
  // The reader reports speaking for four polls after the character guide; four polls 5 ms apart
  // span three gaps, hence the lower bound of 15.
  view_->DescribeCaretFormat(0, 1);
  // Four polls "speaking" after the character, 5 ms apart, then the text.
  EXPECT_GE(clock_.TickCount() - before, 15u);
  EXPECT_EQ(LastRead(), Read("半角 アルファベット 小文字"));
}

TEST_F(LxrViewReadingTest, InATableCellTheTableIsDescribed) {
  Insert("x");
  // The value packs rows into the high 16 bits and columns into the low ones: 2 << 16 | 2 is a 2
  // by 2 table.
  ActiveDocument()->TableCommand(WPC_CREATE_TABLE, 1, 2 << 16 | 2);
  driver_.RunUntilIdle();
  Insert("い");
  // Stepping back puts the caret on the い just typed, inside the cell.
  Edit(WPC_MOVE, kMovePrevChar, 1);
  driver_.RunUntilIdle();
  Command(ID_READ_ATTRIBUTES);
  const std::string last = LastRead();
  EXPECT_NE(last.find(Hex(Sjis("表の配置 左配置 セルの上下余白 広い")).substr(1, 40)),
            std::string::npos)
      << last;
}

// Reading a cell whose text runs to a second line reads that cell alone,
// a line at a time.
TEST_F(LxrViewReadingTest, ACellOfTwoLinesIsReadAloneLineByLine) {
  ActiveDocument()->TableCommand(WPC_CREATE_TABLE, 1, 2 << 16 | 3);
  driver_.RunUntilIdle();
  Insert("ab");
  Move(kMoveNextCellOrLine);
  // The carriage return inside the cell gives it a second line; the first line's read carries its
  // CR LF, as the expectation shows.
  Insert("cd\rline2");
  Move(kMoveNextCellOrLine);
  Insert("xy");
  Move(kMovePrevCellOrLine);
  const size_t from = reader_.Calls().size();
  Command(ID_READ_CELL);
  FinishReading();
  // Exactly two reads: the neighbouring cells' ab and xy in the same row must not be heard.
  EXPECT_EQ(CallsTo("VXTRPRead", from), (std::vector<std::string>{Read("cd\r\n"), Read("line2")}))
      << "the cell's lines, not its row's, and each once";
}

TEST_F(LxrViewReadingTest, DateAndTimeFileNameInputStateAndPosition) {
  // In SYSTEMTIME order: hour 14 is expected as 午後 2時 and day of week 6 as 土曜日.
  const platform::SYSTEMTIME fixed{2026, 12, 6, 12, 14, 5, 9, 0};
  platform::ScopedLocalTime time(fixed);
  size_t from = reader_.Calls().size();
  Command(ID_READ_DATE_TIME);
  // A document never saved is expected to be named 新規.
  Command(ID_READ_FILE_NAME);
  Command(ID_READ_INPUT_STATE);
  Command(ID_READ_POSITION);
  Command(ID_SET_CURSOR_GUIDE);
  Command(ID_TOGGLE_SPEECH_SPEED);
  std::vector<std::string> said;
  for (const std::string& line : CallsSince(from))
    if (line.rfind("VXTRPRead", 0) == 0 || line.rfind("VXTRCommand", 0) == 0) said.push_back(line);
  EXPECT_EQ(said, (std::vector<std::string>{
                      Read("2026年12月12日 土曜日 午後 2時5分9秒"),
                      Read("新規"),
                      "VXTRCommand " + Hex("ReadInputSts") + " 0 0",
                      Read("1の1の1"),
                      "VXTRCommand " + Hex("SetCurGuide") + " 0 0",
                      "VXTRCommand " + Hex("SetSpeedToggle") + " 0 0",
                  }));
}

TEST_F(LxrViewReadingTest, ThePageSetupIsReadFromTheDocument) {
  PageSetupBlocks setup;
  ASSERT_EQ(ActiveDocument()->GetPageSetup(setup.record), 0);
  const size_t from = Spoken().size();
  Command(ID_READ_PAGE_SETUP);
  const std::vector<std::string> spoken = Spoken();
  ASSERT_EQ(spoken.size(), from + 1);
  std::string expected = setup.record.paperName + Sjis(" タテ");
  expected += " " + std::to_string(setup.layout.Chars) + Sjis("の") +
              std::to_string(setup.layout.Lines) + Sjis(" 横書き ") + setup.font.FontName;
  // Every hex character but the last of the expected text must start the spoken line, so whatever
  // follows the font name is allowed.
  EXPECT_EQ(spoken.back().substr(0, Hex(expected).size() - 1),
            Hex(expected).substr(0, Hex(expected).size() - 1));
}

TEST_F(LxrViewReadingTest, LookAheadEchoTogglesItsBitAndSaysSo) {
  CLxrSettings& settings = app_->GetSettings();
  // Starting from 0, the first toggle must set bit 0 and the second clear it.
  settings.voice.voiceMask = 0;
  const size_t from = Spoken().size();
  Command(ID_TOGGLE_LOOK_AHEAD_ECHO);
  EXPECT_EQ(settings.voice.voiceMask & 1, 1);
  EXPECT_EQ(view_->Speech().voiceMask & 1, 1) << "the views take the new voice settings";
  Command(ID_TOGGLE_LOOK_AHEAD_ECHO);
  EXPECT_EQ(settings.voice.voiceMask & 1, 0);
  const std::vector<std::string> spoken = Spoken();
  EXPECT_EQ(
      std::vector<std::string>(spoken.begin() + static_cast<std::ptrdiff_t>(from), spoken.end()),
      (std::vector<std::string>{Hex(Sjis("先読みエコー スル")), Hex(Sjis("先読みエコー しない"))}));
}

TEST_F(LxrViewReadingTest, MovingDownIntoAnEmptyLineSaysSoThenTheParagraph) {
  CLxrSettings& settings = app_->GetSettings();
  settings.values.i_YomiDetail = 0;
  settings.values.i_YomiLinePara = 1;
  // With these settings and the reader status, a downward line move speaks the line and then the
  // paragraph's format when it changed.
  SetReaderStatus(kLineMoveStatus.category, kLineMoveStatus.item, 1);
  // The middle line is empty, so the first move lands on it.
  Insert("a\r\n\r\nb");
  ToStart();
  const size_t from = reader_.Calls().size();
  Edit(WPC_MOVE, kMoveLineDown, 1);
  driver_.RunUntilIdle();
  std::vector<std::string> said;
  for (const std::string& line : CallsSince(from))
    if (line.rfind("VXTRPRead", 0) == 0) said.push_back(line);
  // The engine's own echo of the move may come first.
  ASSERT_GE(said.size(), 2u);
  // The empty line's word comes just before the paragraph's format, which is the last read.
  EXPECT_EQ(said[said.size() - 2], Read("空行"));
  // Every field differs from the memory after its reset.
  EXPECT_EQ(said.back().rfind("VXTRPRead " + Hex(Sjis("左寄せ 行間 ")).substr(0, 25), 0), 0u)
      << said.back();

  // The same paragraph's format again: only the line.
  const size_t again = reader_.Calls().size();
  // The next move reaches b, whose paragraph format matches the remembered one, so only its text
  // is read last.
  Edit(WPC_MOVE, kMoveLineDown, 1);
  driver_.RunUntilIdle();
  said.clear();
  for (const std::string& line : CallsSince(again))
    if (line.rfind("VXTRPRead", 0) == 0) said.push_back(line);
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.back(), Read("b"));
}

TEST_F(LxrViewReadingTest, AReadingRunEndsWithItsSignal) {
  struct Case {
    int stopped;
    int mode;
    std::vector<std::string> heard;
  };
  const std::string beep = "VXTRBeep 2 30 0";
  // Mode 4 gives one beep; modes 1 and 2, not stopped, give three beeps then オワリ; a stopped run
  // says パス with no beep.
  for (const Case& c : std::vector<Case>{
           {0, 4, {beep}},
           {0, 1, {beep, beep, beep, Read("オワリ")}},
           {1, 2, {Read("パス")}},
           {0, 2, {beep, beep, beep, Read("オワリ")}},
       }) {
    const size_t from = reader_.Calls().size();
    // Called directly, so no reading run is needed to hear each ending.
    view_->OnReadingFinished(c.stopped, c.mode);
    std::vector<std::string> heard;
    for (const std::string& line : CallsSince(from))
      if (line.rfind("VXTRBeep", 0) == 0 || line.rfind("VXTRPRead", 0) == 0) heard.push_back(line);
    EXPECT_EQ(heard, c.heard) << c.mode;
  }
}

TEST_F(LxrViewReadingTest, ALineReadingRunsAndBeepsOnceAtItsEnd) {
  Insert("abc");
  const size_t from = reader_.Calls().size();
  Command(ID_READ_LINE);
  FinishReading();
  // A line run ends with exactly one beep and no オワリ among the beeps.
  EXPECT_EQ(CallsTo("VXTRBeep", from), std::vector<std::string>{"VXTRBeep 2 30 0"});
  EXPECT_TRUE(platform::IsWindowEnabled(MainFrame()->StandardBar().m_hWnd))
      << "the reading commands are back";
}

TEST_F(LxrViewReadingTest, OnARuledLineItsKindThicknessAndColourAreSpoken) {
  CLxrSettings& settings = app_->GetSettings();
  // The rule's thickness is expected to match the second setting, 10, and so is named ほそ線.
  settings.values.s_DefKsenSize1 = 5;
  settings.values.s_DefKsenSize2 = 10;
  settings.values.s_DefKsenSize3 = 20;
  Insert("x");
  ActiveDocument()->TableCommand(WPC_CREATE_TABLE, 1, 2 << 16 | 2);
  // The caret may stand on the table's rules.
  const uint8_t freeCaret[2] = {1, 0};
  ActiveDocument()->TableCommand(WPC_SET_TABLE_LINE_KIND, 1, reinterpret_cast<intptr_t>(freeCaret));
  // Moving up from the cell puts the caret on the table's rule above it, which the free-caret kind
  // allows.
  Edit(WPC_MOVE, kMoveLineUp, 1);
  driver_.RunUntilIdle();
  Command(ID_READ_ATTRIBUTES);
  EXPECT_EQ(LastRead(), Read("実線 ほそ線 線色 黒 表の配置 左配置 セルの上下余白 広い"));
  // A thickness none of the three names is said in points.
  settings.values.s_DefKsenSize2 = 15;
  Command(ID_READ_ATTRIBUTES);
  EXPECT_EQ(LastRead(), Read("実線 1ポイント 線色 黒 表の配置 左配置 セルの上下余白 広い"));
}

TEST_F(LxrViewReadingTest, TheDifferenceDescriptionSpeaksOnlyWhatChanged) {
  CLxrSettings& settings = app_->GetSettings();
  settings.values.i_YomiDetail = 1;
  settings.values.i_YomiDetailDiff = 1;
  // Difference mode on: a description speaks only what changed since the remembered format.
  settings.values.i_YomiDetailFont = 1;
  Insert("aあ");
  ToStart();
  Edit(WPC_MOVE, kMoveNextChar, 1);
  driver_.RunUntilIdle();
  // The first character after a reset: its font is new.
  EXPECT_NE(LastRead().find(Hex(Sjis("ポイント")).substr(1, 16)), std::string::npos) << LastRead();
  // After the reset the memory's font size was 0; the move onto あ stored its font.
  EXPECT_NE(view_->Memory().font.size, 0) << "the memory took the character's font";
  Edit(WPC_MOVE, kMovePrevChar, 1);
  driver_.RunUntilIdle();
  // Back on a, the font equals the remembered one, so only the class is spoken.
  EXPECT_EQ(LastRead(), Read("半角 アルファベット 小文字"));
}

// The window closed by its close button while the description of the
// character reached waits for the reader: the description is heard whole,
// then the program closes; nothing runs on the window in between.
TEST_F(LxrViewReadingTest, TheCloseButtonWhileADescriptionWaitsClosesTheProgramAfterIt) {
  CLxrSettings& settings = app_->GetSettings();
  settings.values.i_YomiDetail = 1;
  settings.values.i_YomiDetailDiff = 1;
  Insert("aあ");
  ToStart();
  // The unmodified document lets the close proceed without a save question.
  ActiveDocument()->SetModifiedFlag(false);
  const platform::HWND frame = MainFrame()->m_hWnd;
  reader_.SetSpeaking(0, 20);
  ClockThatActs closing(clock_,
                        [frame] { platform::PostMessage(frame, platform::WM_CLOSE, 0, 0); });
  const platform::ScopedClock scoped(closing);
  Press(platform::VK_RIGHT);
  TakeMessagesAsTheLoopDoes();
  EXPECT_TRUE(closing.acted());
  EXPECT_FALSE(platform::IsWindow(frame));
  const std::vector<std::string> spoken = Spoken();
  const std::string hiragana = Hex(Sjis("ゼンカク ひらがな"));
  const auto described = std::find_if(spoken.begin(), spoken.end(), [&](const std::string& text) {
    // All but the last hex character is matched, so the class words may be followed by more.
    return text.rfind(hiragana.substr(0, hiragana.size() - 1), 0) == 0;
  });
  const auto goodbye = std::find(spoken.begin(), spoken.end(), Hex(Sjis("ワープロ 終わり")));
  EXPECT_NE(described, spoken.end());
  EXPECT_NE(goodbye, spoken.end());
  // Iterator order is spoken order, so the description must come before the goodbye.
  EXPECT_LT(described, goodbye) << "the description is heard before the program closes";
  reader_.SetSpeaking(0, 0);
}

TEST_F(LxrViewReadingTest, ReadingFromTheCursorWithASelectionReadsTheSelection) {
  Insert("abc def");
  ToStart();
  // The selection runs from the start over the first word.
  Edit(WPC_MOVE_EXTEND, kMoveNextWord, 1);
  driver_.RunUntilIdle();
  const size_t from = reader_.Calls().size();
  Command(ID_READ_FROM_CURSOR);
  FinishReading();
  std::vector<std::string> heard;
  for (const std::string& line : CallsSince(from))
    if (line.rfind("VXTRBeep", 0) == 0 || line == Read("オワリ")) heard.push_back(line);
  // A selection run ends with one beep, not with the end of the text.
  EXPECT_EQ(heard, std::vector<std::string>{"VXTRBeep 2 30 0"});
}

// Alt+F10 from the middle of a line, then Esc while the reader is still on
// the first unit: the reading stops with "パス", the caret waits at the
// start of the unit after the one cut short, and the menu comes back.
TEST_F(LxrViewReadingTest, EscPressedWhileReadingFromTheCursorLeavesTheCaretOnTheNextUnit) {
  Insert("abc\r\nHello world tail.");
  ToStart();
  Move(kMoveLineDown);
  Move(kMoveLineStart);
  // Line down, line start, next word: the caret is at the start of world.
  Move(kMoveNextWord);
  // So many polls that the reader stays speaking until the test sets it silent.
  constexpr int kUntilStopped = 1 << 30;
  reader_.SetSpeaking(0, kUntilStopped);
  const size_t from = reader_.Calls().size();
  const auto heard = [&] {
    std::vector<std::string> texts;
    for (const std::string& line : CallsSince(from))
      if (line.rfind("VXTRPRead", 0) == 0) texts.push_back(line);
    return texts;
  };
  const auto pump = [&](const std::function<bool()>& until) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!until() && std::chrono::steady_clock::now() < deadline) {
      TakeMessagesAsTheLoopDoes();
      std::this_thread::yield();
    }
    ASSERT_TRUE(until());
  };
  // Alt is held around F10, so the loop sees Alt+F10 and starts reading from the cursor.
  platform::keybd_event(platform::VK_MENU, 0, 0, 0);
  Press(platform::VK_F10);
  platform::keybd_event(platform::VK_MENU, 0, platform::KEYEVENTF_KEYUP, 0);
  // Esc is only pressed once the first unit has been handed to the reader.
  pump([&] { return !heard().empty(); });
  Press(platform::VK_ESCAPE);
  TakeMessagesAsTheLoopDoes();
  // Silencing the reader lets the stopped run finish and speak パス.
  reader_.SetSpeaking(0, 0);
  pump([&] { return heard().size() == 2; });

  EXPECT_EQ(heard(), (std::vector<std::string>{Read("world "), Read("パス")}));
  EXPECT_FALSE(view_->IsReading());
  EXPECT_EQ(Edit(WPC_HAS_SELECTION), 0);
  EXPECT_STREQ(ActiveDocument()->GetPositionText(kPositionCaret).GetString(),
               Sjis("1の2の13").c_str());
  EXPECT_TRUE(platform::IsWindowEnabled(MainFrame()->StandardBar().m_hWnd));
}

}  // namespace
}  // namespace apptest
