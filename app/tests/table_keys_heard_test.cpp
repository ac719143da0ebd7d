// A blind writer working a ruled table by keys, the whole program headless
// with the recording reader and the table's rules as lines of their own,
// as the settings have it by default: what is heard stepping from cell to
// rule to cell, and what a selection taken over a cell's line holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/table_create_dlg.h"
#include "engine/wp_commands.h"
#include "platform/imm.h"
#include "platform/sjis.h"
#include "program_fixture.h"

namespace apptest {
namespace {

constexpr char kSaid[] = "VXTRPRead ";
constexpr char kCharacterRead[] = "VXTRCGuide ";
// Row 1, column 1, as WPC_GET_CELL_POSITION packs them.
constexpr int32_t kFirstCell = 1 << 16 | 1;

std::string Utf8(const std::string& sjis) { return platform::SjisToUtf8(sjis).value_or("?"); }

// The bytes a reader call carries in brackets as hex; the seams the
// program marks between the parts of a text it read (byte 0xFE) as the
// blanks the reader says for them.
std::string BytesOf(const std::string& call) {
  const size_t open = call.find('[');
  const size_t close = call.find(']', open);
  std::string bytes;
  for (size_t at = open + 1; at + 1 < close; at += 2) {
    bytes += static_cast<char>(std::stoi(call.substr(at, 2), nullptr, 16));
  }
  std::replace(bytes.begin(), bytes.end(), '\xFE', ' ');
  return bytes;
}

class TableKeysHeardTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    ASSERT_TRUE(Start(""));
    // The input method is on from the start, as the settings have it; the
    // writer closes it to type letters.
    if (platform::ImmGetOpenStatus(platform::ImmGetContext(platform::GetFocus())))
      Keys({platform::VK_KANJI});
    SetReaderStatus(kReaderSpeechSwitch.category, kReaderSpeechSwitch.item, 1);
  }

  // Ctrl+K, the counts typed into the dialog, Enter.
  void MakeTable(int rows, int columns) {
    driver_.AnswerDialog(kTableCreateTemplateId, [rows, columns](platform::HWND dialog) {
      platform::SetDlgItemText(dialog, kTableRowsEditId, std::to_string(rows).c_str());
      platform::SetDlgItemText(dialog, kTableColumnsEditId, std::to_string(columns).c_str());
      platform::PostMessage(dialog, platform::WM_COMMAND, platform::IDOK, 0);
    });
    Keys({platform::VK_CONTROL, 'K'});
    ExpectAllAnswered();
  }
  // One key with the modifiers held before it, taken as the program's
  // loop takes keys.
  void Keys(const std::vector<platform::BYTE>& held) {
    for (const platform::BYTE vk : held) platform::keybd_event(vk, 0, 0, 0);
    for (auto vk = std::rbegin(held); vk != std::rend(held); ++vk) {
      platform::keybd_event(*vk, 0, platform::KEYEVENTF_KEYUP, 0);
    }
    TakeMessagesAsTheLoopDoes();
  }
  // What the reader said and the characters it read since the last step,
  // as UTF-8.
  std::vector<std::string> Heard() {
    const std::vector<std::string> calls = reader_.Calls();
    std::vector<std::string> heard;
    for (size_t at = heardUpTo_; at < calls.size(); ++at) {
      const std::string& call = calls[at];
      if (call.rfind(kSaid, 0) == 0 || call.rfind(kCharacterRead, 0) == 0) {
        heard.push_back(Utf8(BytesOf(call)));
      }
    }
    heardUpTo_ = calls.size();
    return heard;
  }
  // The text the selection holds, as the engine gives it.
  std::string Selected() {
    std::string text(256, '\0');
    Edit(WPC_GET_RANGE_TEXT, static_cast<intptr_t>(text.size()),
         reinterpret_cast<intptr_t>(text.data()));
    text.resize(text.find('\0'));
    return Utf8(text);
  }

  size_t heardUpTo_ = 0;
};

// Down from a cell's last line stands on the rule below it, heard as a
// rule and nothing more; the next Down enters the cell, which is named
// then. Up the same way back.
TEST_F(TableKeysHeardTest, ACellIsNamedWhenTheCaretEntersItNotOnTheRuleBeforeIt) {
  MakeTable(3, 2);
  Type("ab");
  Heard();
  const struct {
    platform::BYTE key;
    std::vector<std::string> heard;
  } steps[] = {
      {platform::VK_DOWN, {"─"}},
      {platform::VK_DOWN, {" ", " ブランク", "セル 2行 1列 "}},
      {platform::VK_UP, {"─"}},
      {platform::VK_UP, {" ", "セル 1行 1列 "}},
  };
  int step = 0;
  for (const auto& s : steps) {
    Keys({s.key});
    EXPECT_EQ(Heard(), s.heard) << "step " << step;
    ++step;
  }
}

// A selection brought to the start of a cell from the cell or the rule
// before it takes the cell's line in with Shift+End, and its last
// character is heard.
TEST_F(TableKeysHeardTest, ShiftEndAtACellsStartTakesTheCellsLineIntoASelectionFromBefore) {
  MakeTable(2, 2);
  Type("ab");
  Keys({platform::VK_CONTROL, platform::VK_RIGHT});
  Type("cd");
  Keys({platform::VK_CONTROL, platform::VK_LEFT});
  Keys({platform::VK_DOWN});
  Keys({platform::VK_DOWN});
  Type("ef");
  const struct {
    const char* name;
    std::vector<std::vector<platform::BYTE>> toTheCell;
    std::vector<std::string> heard;
    std::string selected;
  } cases[] = {
      {"from the cell on the left",
       {{platform::VK_SHIFT, platform::VK_CONTROL, platform::VK_RIGHT}},
       {"セル 行末 ", "d"},
       "ab\r\ncd"},
      {"from the cell above",
       {{platform::VK_SHIFT, platform::VK_DOWN}, {platform::VK_SHIFT, platform::VK_DOWN}},
       {"セル 行末 ", "f"},
       "ab\r\ncd\r\nef\r\n"},
  };
  for (const auto& c : cases) {
    // The start of the first cell.
    Keys({platform::VK_CONTROL, platform::VK_HOME});
    Keys({platform::VK_DOWN});
    Keys({platform::VK_RIGHT});
    for (const auto& keys : c.toTheCell) Keys(keys);
    Heard();
    Keys({platform::VK_SHIFT, platform::VK_END});
    EXPECT_EQ(Heard(), c.heard) << c.name;
    EXPECT_EQ(Selected(), c.selected) << c.name;
    Keys({platform::VK_ESCAPE});
  }
}

// BackSpace at the start of a cell's second line takes back the line break
// that Enter put there, as in the text outside a table, is heard taking
// it, and is undone and redone; at the cell's start there is nothing of
// the cell before it.
TEST_F(TableKeysHeardTest, BackSpaceAtALineStartInACellJoinsTheLineToTheOneAbove) {
  MakeTable(1, 2);
  Keys({platform::VK_CONTROL, platform::VK_RIGHT});
  Type("cd\ref");
  const std::string twoLines = Text();
  Keys({platform::VK_HOME});
  Heard();
  Keys({platform::VK_BACK});
  EXPECT_EQ(Heard(), (std::vector<std::string>{"バック", "\r"}));
  std::string joined = twoLines;
  joined.erase(joined.find("cd\r\nef") + 2, 2);
  EXPECT_EQ(Text(), joined);
  // Taken back and done again, the line break comes and goes.
  Keys({platform::VK_CONTROL, 'Z'});
  EXPECT_EQ(Text(), twoLines);
  Keys({platform::VK_CONTROL, 'Y'});
  EXPECT_EQ(Text(), joined);
  Keys({platform::VK_LEFT});
  Keys({platform::VK_LEFT});
  Keys({platform::VK_BACK});
  EXPECT_EQ(Text(), joined);
}

// Down from the start of a line through a table: on a rule line the rule
// is heard, on a line of the cells' text what each cell holds there; Up
// the same way back.
TEST_F(TableKeysHeardTest, DownThroughATableFromALineStartHearsEachRowsCells) {
  MakeTable(2, 2);
  for (const char* cell : {"w", "x", "y", "z"}) {
    if (*cell != 'w') Keys({platform::VK_CONTROL, platform::VK_RIGHT});
    Type(cell);
  }
  Keys({platform::VK_CONTROL, platform::VK_HOME});
  Heard();
  const std::vector<std::vector<std::string>> lines{{" │w │x"}, {"├"}, {" │y │z"}, {"└"}};
  for (const auto& line : lines) {
    Keys({platform::VK_DOWN});
    EXPECT_EQ(Heard(), line);
  }
  Keys({platform::VK_UP});
  EXPECT_EQ(Heard(), lines[2]) << "and back up";
}

// Ctrl+Left from the start of the line below a table goes back to the
// start of the table's last line, in its last row's first cell, and
// says what stands there rather than the rules' corner.
TEST_F(TableKeysHeardTest, CtrlLeftFromBelowATableGoesToTheStartOfItsLastLine) {
  MakeTable(2, 2);
  for (const char* cell : {"w", "x", "y", "z"}) {
    if (*cell != 'w') Keys({platform::VK_CONTROL, platform::VK_RIGHT});
    Type(cell);
  }
  Keys({platform::VK_CONTROL, platform::VK_END});
  Type("ab");
  Keys({platform::VK_HOME});
  Heard();
  Keys({platform::VK_CONTROL, platform::VK_LEFT});
  int32_t cell = 0;
  ASSERT_NE(
      ActiveDocument()->TableCommand(WPC_GET_CELL_POSITION, 0, reinterpret_cast<intptr_t>(&cell)),
      0);
  EXPECT_EQ(cell, 2 << 16 | 1);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"セル 2行 1列 バック セル ", "y"}));
}

// Enter right of a cell's last line breaks the line at its end inside the
// cell; Up and Down then walk the cell's two lines, and Down from its last
// line stands on the rule below.
TEST_F(TableKeysHeardTest, EnterRightOfACellsLastLineBreaksItInTheCell) {
  MakeTable(2, 2);
  Type("cd");
  Keys({platform::VK_END});
  Keys({platform::VK_RIGHT});
  Keys({platform::VK_RETURN});
  Type("ef");
  int32_t cell = 0;
  ActiveDocument()->TableCommand(WPC_GET_CELL_POSITION, 0, reinterpret_cast<intptr_t>(&cell));
  EXPECT_EQ(cell, kFirstCell);
  EXPECT_NE(Text().find("cd\r\nef"), std::string::npos) << Text();
  Keys({platform::VK_HOME});
  Keys({platform::VK_UP});
  Heard();
  Keys({platform::VK_DOWN});
  EXPECT_EQ(Heard(), std::vector<std::string>{"e"});
  Keys({platform::VK_DOWN});
  EXPECT_EQ(Heard(), std::vector<std::string>{"─"});
}

// A table made after a document's last line or inside a line, deleted,
// and both taken back and done again with Ctrl+Z and Ctrl+Y: each step
// names the table's change as the table commands do, not its first
// ruled-line character; a table that comes back is entered at its first
// cell; and the text around the table is as it was before each step.
TEST_F(TableKeysHeardTest, ATablesCreationAndDeletionTakenBackAndDoneAgainAreNamedAndKeepTheText) {
  const struct {
    const char* place;
    int stepsBack;
  } places[] = {{"after the last line", 0}, {"inside a line", 2}};
  for (const auto& place : places) {
    ActiveDocument()->GetEngine()->DocumentCommand(WPC_NEW_DOCUMENT, 0, nullptr);
    Type("ab\rcdgh");
    for (int i = 0; i < place.stepsBack; ++i) Keys({platform::VK_LEFT});
    const std::string text = Text();
    MakeTable(2, 2);
    const std::string withTable = Text();
    Keys({platform::VK_CONTROL, platform::VK_SHIFT, 'K'});
    ASSERT_EQ(Text(), text) << place.place;
    Heard();
    const struct {
      const char* name;
      platform::BYTE key;
      std::vector<std::string> heard;
      const std::string& text;
      bool inFirstCell;
    } steps[] = {
        {"the deletion undone", 'Z', {"案ズー　挿入", "作成"}, withTable, true},
        {"the deletion redone", 'Y', {"利ズー　削除", "ひょー 削除"}, text, false},
        {"the deletion undone again", 'Z', {"案ズー　挿入", "作成"}, withTable, true},
        {"the creation undone", 'Z', {"案ズー　削除", "ひょー 削除"}, text, false},
        {"the creation redone", 'Y', {"利ズー　挿入", "作成"}, withTable, true},
    };
    for (const auto& step : steps) {
      Keys({platform::VK_CONTROL, step.key});
      EXPECT_EQ(Heard(), step.heard) << place.place << ", " << step.name;
      EXPECT_EQ(Text(), step.text) << place.place << ", " << step.name;
      int32_t cell = 0;
      const bool inCell = ActiveDocument()->TableCommand(WPC_GET_CELL_POSITION, 0,
                                                         reinterpret_cast<intptr_t>(&cell)) != 0;
      EXPECT_EQ(inCell && cell == kFirstCell, step.inFirstCell) << place.place << ", " << step.name;
    }
  }
}

}  // namespace
}  // namespace apptest
