// A blind writer working at the ends of lines by keys, the whole program
// headless with the recording reader and the free caret on, as the
// settings have it by default: a selection taken over a line's break
// reads that break, Escape leaves the caret on it, and the place F9 says
// is where the next key types, after an Escape or a BackSpace in the
// blank beyond a line's end as after any move. What a key typed does is
// judged by the file Ctrl+S saves.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/imm.h"
#include "platform/sjis.h"
#include "program_fixture.h"

namespace apptest {
namespace {

using speech_test::Hex;

constexpr char kFileName[] = "lines.txt";
constexpr char kTwoLines[] = "abc\r\ndef\r\n";
constexpr platform::BYTE kF9 = platform::VK_F1 + 8;

// What the reader is handed of the line break the caret reads, and of the
// blank cue played where no character stands.
const std::string kLineBreakRead = "VXTRCGuide " + Hex("\r") + " 0";
const std::string kBlankCue = "VXTRBeep 2 15 0";

// "1の1の4": page, line and column, as F9 says them.
std::string Place(int page, int line, int column) {
  const std::string of = platform::Utf8ToSjis("の").value();
  return std::to_string(page) + of + std::to_string(line) + of + std::to_string(column);
}

class CaretEndsTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteFile(Home() / kFileName, kTwoLines);
    ASSERT_TRUE(Start(std::string("\"C:\\") + kFileName + "\""));
    // The input method is on from the start, as the settings have it; the
    // writer closes it to type letters.
    if (platform::ImmGetOpenStatus(platform::ImmGetContext(platform::GetFocus())))
      Key(platform::VK_KANJI);
    SetReaderStatus(kReaderSpeechSwitch.category, kReaderSpeechSwitch.item, 1);
    Heard();
  }

  // A key, with Shift held when asked, and what it set off taken as the
  // program's loop takes it.
  void Key(platform::BYTE vk, bool shift = false) {
    Press(vk, shift);
    TakeMessagesAsTheLoopDoes();
  }
  void CtrlKey(platform::BYTE vk) {
    platform::keybd_event(platform::VK_CONTROL, 0, 0, 0);
    Press(vk);
    platform::keybd_event(platform::VK_CONTROL, 0, platform::KEYEVENTF_KEYUP, 0);
    TakeMessagesAsTheLoopDoes();
  }
  // Every reader call since the last step.
  std::vector<std::string> Heard() {
    const std::vector<std::string> calls = reader_.Calls();
    std::vector<std::string> heard(calls.begin() + static_cast<std::ptrdiff_t>(heardUpTo_),
                                   calls.end());
    heardUpTo_ = calls.size();
    return heard;
  }
  static bool Holds(const std::vector<std::string>& heard, const std::string& call) {
    return std::find(heard.begin(), heard.end(), call) != heard.end();
  }
  // The place F9 says.
  std::string PlaceHeard() {
    Heard();
    Key(kF9);
    for (const std::string& call : Heard()) {
      if (call.rfind("VXTRPRead ", 0) == 0) return call;
    }
    return {};
  }
  static std::string Said(const std::string& sjis) { return "VXTRPRead " + Hex(sjis) + " 4 1"; }
  // The document saved by Ctrl+S, as it is on disk.
  std::string Saved() {
    CtrlKey('S');
    return ReadFile(Home() / kFileName);
  }

  size_t heardUpTo_ = 0;
};

// From the start of "abc", a selection taken to the next line's start:
// its last character is the break of "abc", read as such, and Escape
// leaves the caret on it, where the next key types and F9 says it is.
TEST_F(CaretEndsTest, ASelectionOverALinesBreakReadsItAndEscapeLeavesTheCaretOnIt) {
  struct Case {
    const char* keys;
    platform::BYTE vk;
  };
  for (const Case& step :
       {Case{"Shift+End", platform::VK_END}, Case{"Shift+Down", platform::VK_DOWN}}) {
    SCOPED_TRACE(step.keys);
    CtrlKey(platform::VK_HOME);
    Heard();
    Key(step.vk, true);
    const std::vector<std::string> heard = Heard();
    EXPECT_TRUE(Holds(heard, kLineBreakRead));
    EXPECT_FALSE(Holds(heard, kBlankCue));
    Key(platform::VK_ESCAPE);
    EXPECT_EQ(PlaceHeard(), Said(Place(1, 1, 4)));
    Type("x");
    EXPECT_EQ(Saved(), "abcx\r\ndef\r\n");
    CtrlKey('Z');
    EXPECT_EQ(Saved(), kTwoLines);
  }
}

// BackSpace in the blank beyond a line's end deletes nothing and moves
// the caret back a column: F9 says the column it moved to.
TEST_F(CaretEndsTest, BackSpaceInTheBlankBeyondALinesEndIsSaidWhereItLeftTheCaret) {
  Key(platform::VK_END);
  Key(platform::VK_RIGHT);
  Key(platform::VK_RIGHT);
  EXPECT_EQ(PlaceHeard(), Said(Place(1, 1, 7)));
  Key(platform::VK_BACK);
  EXPECT_EQ(PlaceHeard(), Said(Place(1, 1, 6)));
  Type("x");
  EXPECT_EQ(Saved(), "abc  x\r\ndef\r\n");
}

}  // namespace
}  // namespace apptest
