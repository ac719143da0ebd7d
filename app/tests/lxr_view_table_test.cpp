// The view's table commands in the running program: a table made from
// the dialog (its counts kept as the next defaults, also when the engine
// refuses), its rows, columns and widths with their guards, the cycles of
// its line thickness and placement, its cell margins, and the context
// menu whose commands go the frame's way through the enabling table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_ids.h"
#include "app/view_context_menu.h"
#include "dialogs/column_width_dlg.h"
#include "dialogs/table_create_dlg.h"
#include "engine/doc_root.h"
#include "engine/doc_style.h"
#include "framework/cmd_ui.h"
#include "model/line_style.h"
#include "model/text_navigator.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "view_fixture.h"

namespace apptest {
namespace {

using namespace app_ids;
using speech_test::Hex;

class LxrViewTableTest : public ViewTest {
 protected:
  CLxrSettings& Settings() { return app_->GetSettings(); }

  // A table of the size at the caret, typed into a document with a line.
  void MakeTable(int rows, int columns) {
    Insert("x");
    ActiveDocument()->TableCommand(WPC_CREATE_TABLE, 1, rows << 16 | columns);
    driver_.RunUntilIdle();
  }
  intptr_t Table(int code, intptr_t value = 0) {
    return ActiveDocument()->TableCommand(code, 0, value);
  }
  CDocBunsObj::TableAttributes Attributes() {
    CDocBunsObj::TableAttributes record;
    EXPECT_NE(Table(WPC_GET_TABLE_ATTRIBUTES, reinterpret_cast<intptr_t>(&record)), 0);
    return record;
  }
  int32_t Thickness() {
    const CDocBunsObj::TableAttributes record = Attributes();
    LineStyleAttributes line;
    std::memcpy(&line, record.layout.lineStyle, sizeof line);
    return line.thickness;
  }
  DocStyle Style() {
    DocStyle style;
    view_->Engine()->StyleCommand(WPC_GET_APPLIED_DOCSTYLE, nullptr, &style);
    return style;
  }
  int Check(platform::UINT id) {
    framework::CCmdUI cmdUI(id);
    EXPECT_TRUE(view_->UpdateCommand(&cmdUI)) << id;
    return cmdUI.m_nCheck;
  }
  size_t SpokenCount() { return Spoken().size(); }
  std::vector<std::string> SpokenSince(size_t from) {
    const std::vector<std::string> all = Spoken();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
  }
  // The command, and what it spoke.
  std::vector<std::string> CommandSpeaking(platform::UINT id) {
    const size_t from = SpokenCount();
    Command(id);
    return SpokenSince(from);
  }
  // The creation dialog's answer: the counts typed, then OK.
  void AnswerTable(const char* rows, const char* columns, std::string* shownRows = nullptr,
                   std::string* shownColumns = nullptr) {
    driver_.AnswerDialog(kTableCreateTemplateId, [=](platform::HWND dialog) {
      if (shownRows != nullptr)
        *shownRows = platform::GetWindowText(platform::GetDlgItem(dialog, kTableRowsEditId));
      if (shownColumns != nullptr)
        *shownColumns = platform::GetWindowText(platform::GetDlgItem(dialog, kTableColumnsEditId));
      platform::SetDlgItemText(dialog, kTableRowsEditId, rows);
      platform::SetDlgItemText(dialog, kTableColumnsEditId, columns);
      platform::PostMessage(dialog, platform::WM_COMMAND, platform::IDOK, 0);
    });
  }
  // Whether the spoken text (in hex) is the cancelled command's guide.
  static bool SaysPass(const std::string& spoken) {
    const std::string pass = Hex(Sjis("パス "));
    return spoken.rfind(pass.substr(0, pass.size() - 1), 0) == 0;
  }
  // The key with Ctrl held, taken as the program's loop takes keys.
  void PressCtrl(platform::BYTE vk) {
    platform::keybd_event(platform::VK_CONTROL, 0, 0, 0);
    Press(vk);
    platform::keybd_event(platform::VK_CONTROL, 0, platform::KEYEVENTF_KEYUP, 0);
    TakeMessagesAsTheLoopDoes();
  }
  void Key(platform::BYTE vk, bool shift = false) {
    Press(vk, shift);
    TakeMessagesAsTheLoopDoes();
  }
  // A table row's line as the engine gives it, from its cells' texts with
  // "|" between them: each cell after its mark.
  static std::string RowText(const std::string& cells) {
    static constexpr char kCellMark[] = "\xFE\x84\xA0";
    std::string text;
    for (size_t from = 0;;) {
      const size_t bar = cells.find('|', from);
      text += kCellMark + Sjis(cells.substr(from, bar - from).c_str());
      if (bar == std::string::npos) return text;
      from = bar + 1;
    }
  }
  void OpenContextMenuByKey() {
    view_->SendMessage(platform::WM_CONTEXTMENU, static_cast<platform::WPARAM>(view_->m_hWnd),
                       platform::MakeLParam(0xFFFF, 0xFFFF));
    driver_.RunUntilIdle();
  }
};

// ---- Creation

TEST_F(LxrViewTableTest, TheDialogMakesTheTableAndItsCountsBecomeTheNextDefaults) {
  Settings().values.s_DefKesenLines = 4;
  Settings().values.s_DefKesenColumn = 3;
  Insert("x");
  std::string shownRows;
  std::string shownColumns;
  AnswerTable("3", "4", &shownRows, &shownColumns);
  PressCtrl('K');
  EXPECT_TRUE(driver_.mismatch().empty()) << driver_.mismatch();
  EXPECT_EQ(driver_.pendingAnswers(), 0u) << "Ctrl+K opened the dialog";
  EXPECT_EQ(shownRows, "4");
  EXPECT_EQ(shownColumns, "3");
  EXPECT_EQ(Table(WPC_GET_TABLE_ROWS), 3);
  EXPECT_EQ(Table(WPC_GET_TABLE_COLUMNS), 4);
  EXPECT_EQ(Settings().values.s_DefKesenLines, 3);
  EXPECT_EQ(Settings().values.s_DefKesenColumn, 4);
  Type("ab");
  const std::string typed = Text();
  EXPECT_NE(typed.find("ab"), std::string::npos) << "typed into the first cell";

  // The saved document holds the table with what was typed into it.
  ASSERT_TRUE(ActiveDocument()->DoSave("C:\\table.lxc", true));
  ASSERT_TRUE(ActiveDocument()->OnOpenDocument("C:\\table.lxc"));
  driver_.RunUntilIdle();
  EXPECT_EQ(Text(), typed);
  Move(kMoveLineDown);
  EXPECT_EQ(Table(WPC_GET_TABLE_ROWS), 3);
  EXPECT_EQ(Table(WPC_GET_TABLE_COLUMNS), 4);
}

TEST_F(LxrViewTableTest, TheCountsAreKeptAlsoWhenTheEngineRefusesTheTable) {
  Insert("x");
  ActiveDocument()->SetReadOnly(true);
  AnswerTable("5", "6");
  Command(ID_TABLE_CREATE);
  EXPECT_EQ(Table(WPC_GET_TABLE_ROWS), 0) << "no table was made";
  EXPECT_EQ(Settings().values.s_DefKesenLines, 5);
  EXPECT_EQ(Settings().values.s_DefKesenColumn, 6);
}

TEST_F(LxrViewTableTest, ACancelledDialogSaysPassAndKeepsTheDefaults) {
  Settings().values.s_DefKesenLines = 4;
  Settings().values.s_DefKesenColumn = 3;
  Insert("x");
  driver_.AnswerDialog(kTableCreateTemplateId, [](platform::HWND dialog) {
    platform::PostMessage(dialog, platform::WM_COMMAND, platform::IDCANCEL, 0);
  });
  const std::vector<std::string> spoken = CommandSpeaking(ID_TABLE_CREATE);
  ASSERT_FALSE(spoken.empty());
  EXPECT_TRUE(SaysPass(spoken.back())) << spoken.back();
  EXPECT_EQ(Table(WPC_GET_TABLE_ROWS), 0);
  EXPECT_EQ(Settings().values.s_DefKesenLines, 4);
  EXPECT_EQ(Settings().values.s_DefKesenColumn, 3);
}

// ---- Rows, columns and widths

TEST_F(LxrViewTableTest, RowsAndColumnsAreInsertedAndDeletedAndTheTableGoes) {
  // A new table fills the text width: a column is deleted before one can
  // be inserted.
  MakeTable(2, 3);
  const struct {
    platform::UINT command;
    intptr_t rows;
    intptr_t columns;
  } steps[] = {
      {ID_TABLE_INSERT_ROW, 3, 3},
      {ID_TABLE_DELETE_COLUMN, 3, 2},
      {ID_TABLE_INSERT_COLUMN, 3, 3},
      {ID_TABLE_DELETE_ROW, 2, 3},
  };
  for (const auto& step : steps) {
    Command(step.command);
    EXPECT_EQ(Table(WPC_GET_TABLE_ROWS), step.rows) << step.command;
    EXPECT_EQ(Table(WPC_GET_TABLE_COLUMNS), step.columns) << step.command;
  }
  Command(ID_TABLE_DELETE);
  EXPECT_EQ(Table(WPC_GET_TABLE_ROWS), 0);
}

// Taken back and done again from the Edit menu, a row or column change is
// named as the table command names it, not read out as a ruled line, and
// the caret is left in a cell, not on the table's rules.
TEST_F(LxrViewTableTest, UndoAndRedoOfARowOrColumnNameTheChangeAndLeaveTheCaretInACell) {
  MakeTable(2, 3);
  Command(ID_TABLE_DELETE_COLUMN);
  const struct {
    platform::UINT command;
    const char* undone[2];
    const char* redone[2];
  } cases[] = {
      {ID_TABLE_INSERT_ROW, {"案ズー　削除", "削除 行数 2"}, {"利ズー　挿入", "挿入 行数 3"}},
      {ID_TABLE_DELETE_ROW, {"案ズー　挿入", "挿入 行数 2"}, {"利ズー　削除", "削除 行数 1"}},
      {ID_TABLE_INSERT_COLUMN, {"案ズー　削除", "削除 列数 2"}, {"利ズー　挿入", "挿入 列数 3"}},
      {ID_TABLE_DELETE_COLUMN, {"案ズー　挿入", "挿入 列数 2"}, {"利ズー　削除", "削除 列数 1"}},
  };
  auto caretInCellText = [this] {
    ObjectDescription description{};
    view_->Engine()->EditCommand(WPC_GET_CARET_CONTEXT, 0,
                                 reinterpret_cast<intptr_t>(&description));
    return InCellText(description);
  };
  for (const auto& c : cases) {
    Command(c.command);
    EXPECT_EQ(CommandSpeaking(ID_EDIT_UNDO),
              (std::vector<std::string>{Hex(Sjis(c.undone[0])), Hex(Sjis(c.undone[1]))}))
        << c.command;
    EXPECT_TRUE(caretInCellText()) << c.command;
    EXPECT_EQ(CommandSpeaking(ID_EDIT_REDO),
              (std::vector<std::string>{Hex(Sjis(c.redone[0])), Hex(Sjis(c.redone[1]))}))
        << c.command;
    EXPECT_TRUE(caretInCellText()) << c.command;
    // Back to the 2 x 2 table for the next change.
    Command(ID_EDIT_UNDO);
  }
}

// A column width taken back or done again is said once, with the undo or
// redo word: the width the table command would say after it would cut the
// first short and tell the width twice.
TEST_F(LxrViewTableTest, UndoAndRedoOfAColumnWidthSayTheWidthOnce) {
  MakeTable(1, 3);
  ActiveDocument()->TableCommand(WPC_SET_COLUMN_WIDTH, 1, 10);
  EXPECT_EQ(CommandSpeaking(ID_TABLE_WIDEN_COLUMN), std::vector<std::string>{Hex(Sjis("列幅 11"))});
  EXPECT_EQ(CommandSpeaking(ID_EDIT_UNDO),
            std::vector<std::string>{Hex(Sjis("案ズー　変更 列幅10"))});
  EXPECT_EQ(Table(WPC_GET_COLUMN_WIDTH), 10);
  EXPECT_EQ(CommandSpeaking(ID_EDIT_REDO),
            std::vector<std::string>{Hex(Sjis("利ズー　変更 列幅11"))});
  EXPECT_EQ(Table(WPC_GET_COLUMN_WIDTH), 11);
}

TEST_F(LxrViewTableTest, NarrowingStopsAtTwoCharactersAndWideningHasNoLimitOfItsOwn) {
  MakeTable(1, 3);
  const struct {
    int32_t width;
    platform::UINT command;
    int32_t after;
  } cases[] = {
      {3, ID_TABLE_NARROW_COLUMN, 2}, {2, ID_TABLE_NARROW_COLUMN, 2},
      {1, ID_TABLE_NARROW_COLUMN, 1}, {4, ID_TABLE_WIDEN_COLUMN, 5},
      {1, ID_TABLE_WIDEN_COLUMN, 2},
  };
  for (const auto& c : cases) {
    ActiveDocument()->TableCommand(WPC_SET_COLUMN_WIDTH, 1, c.width);
    ASSERT_EQ(Table(WPC_GET_COLUMN_WIDTH), c.width) << "the engine takes " << c.width;
    Command(c.command);
    EXPECT_EQ(Table(WPC_GET_COLUMN_WIDTH), c.after) << c.width << " " << c.command;
  }
}

TEST_F(LxrViewTableTest, TheColumnWidthDialogShowsTheWidthAndSetsTheOneTyped) {
  MakeTable(1, 3);
  ActiveDocument()->TableCommand(WPC_SET_COLUMN_WIDTH, 1, 6);
  std::string shown;
  std::string range;
  driver_.AnswerDialog(kColumnWidthTemplateId, [&](platform::HWND dialog) {
    shown = platform::GetWindowText(platform::GetDlgItem(dialog, kColumnWidthEditId));
    range = platform::GetWindowText(platform::GetDlgItem(dialog, kColumnWidthRangeId));
    platform::SetDlgItemText(dialog, kColumnWidthEditId, "4");
    platform::PostMessage(dialog, platform::WM_COMMAND, platform::IDOK, 0);
  });
  Command(ID_TABLE_COLUMN_WIDTH);
  EXPECT_EQ(shown, "6");
  EXPECT_EQ(range, Sjis("(1～999)"));
  EXPECT_EQ(Table(WPC_GET_COLUMN_WIDTH), 4);

  driver_.AnswerDialog(kColumnWidthTemplateId, [](platform::HWND dialog) {
    platform::PostMessage(dialog, platform::WM_COMMAND, platform::IDCANCEL, 0);
  });
  const std::vector<std::string> spoken = CommandSpeaking(ID_TABLE_COLUMN_WIDTH);
  ASSERT_FALSE(spoken.empty());
  EXPECT_TRUE(SaysPass(spoken.back())) << spoken.back();
  EXPECT_EQ(Table(WPC_GET_COLUMN_WIDTH), 4);
}

// ---- Cut, copy and paste by keys

TEST_F(LxrViewTableTest, TextCutOrCopiedInACellIsPastedIntoTheCellAtTheCaret) {
  ActiveDocument()->TableCommand(WPC_CREATE_TABLE, 1, 3 << 16 | 3);
  driver_.RunUntilIdle();
  Type("ab");
  PressCtrl(platform::VK_RIGHT);
  Insert("日本語");
  PressCtrl(platform::VK_RIGHT);
  Type("XYZ");
  const std::string filled = RowText("ab|日本語|XYZ");
  ASSERT_EQ(LineText(), filled);
  struct Case {
    const char* name;
    int column;      // where the selection ends, at the cell's end
    int characters;  // selected leftwards from there
    platform::BYTE transfer;
    int cellSteps;            // Ctrl+Right (Ctrl+Left when negative) to a cell's start; 0: Home
    const char* beforePaste;  // the row's cells, "|" between them
    const char* afterPaste;
  };
  const Case cases[] = {
      {"copied into the next cell", 2, 2, 'C', 1, "ab|日本語|XYZ", "ab|日本語|本語XYZ"},
      {"cut into the cell before", 3, 2, 'X', -1, "ab|日本語|X", "ab|YZ日本語|X"},
      {"copied back into its own cell", 1, 1, 'C', 0, "ab|日本語|XYZ", "bab|日本語|XYZ"},
  };
  for (const Case& c : cases) {
    PressCtrl(platform::VK_HOME);  // the table's top left corner
    Key(platform::VK_DOWN);        // its left rule
    Key(platform::VK_RIGHT);       // the first cell's start
    for (int column = 1; column < c.column; ++column) PressCtrl(platform::VK_RIGHT);
    Key(platform::VK_END);
    for (int i = 0; i < c.characters; ++i) Key(platform::VK_LEFT, true);
    PressCtrl(c.transfer);
    if (c.cellSteps == 0) Key(platform::VK_HOME);
    for (int i = 0; i < std::abs(c.cellSteps); ++i)
      PressCtrl(c.cellSteps > 0 ? platform::VK_RIGHT : platform::VK_LEFT);
    EXPECT_EQ(LineText(), RowText(c.beforePaste)) << c.name;
    const size_t from = SpokenCount();
    PressCtrl('V');
    EXPECT_EQ(LineText(), RowText(c.afterPaste)) << c.name;
    EXPECT_EQ(SpokenSince(from), std::vector<std::string>{Hex(Sjis("貼り付け"))}) << c.name;
    PressCtrl('Z');
    EXPECT_EQ(LineText(), RowText(c.beforePaste)) << c.name << ": the paste undone alone";
    if (c.transfer == 'X') PressCtrl('Z');
    EXPECT_EQ(LineText(), filled) << c.name;
  }
}

// A cut from a line into the first cell empties that cell; a second cut
// there takes nothing visible, and once the cell's column is deleted its
// paste at the start of the cell that took the column's place brings
// nothing. Ctrl+Z then takes back the column deletion, with the text of
// the cell that stayed: the paste is no step of its own.
TEST_F(LxrViewTableTest, APasteThatBringsNothingIntoACellLeavesTheCellsTextToTheUndo) {
  Insert("日本語\rあいう\rABC");
  Move(kMoveDocumentStart);
  Move(kMoveLineDown);
  ActiveDocument()->TableCommand(WPC_CREATE_TABLE, 1, 2 << 16 | 2);
  driver_.RunUntilIdle();
  for (const char* cell : {"w", "か", "y", "z"}) {
    if (std::strcmp(cell, "w") != 0) Move(kMoveNextCellOrLine);
    Insert(cell);
  }
  const std::string original = Text();
  ASSERT_EQ(original, Sjis("日本語\r\nw\r\nか\r\ny\r\nz\r\nあいう\r\nABC"));
  PressCtrl(platform::VK_HOME);
  Key(platform::VK_RIGHT);
  Key(platform::VK_RIGHT);
  Key(platform::VK_DOWN, true);
  Key(platform::VK_DOWN, true);
  PressCtrl('X');
  ASSERT_EQ(Text(), Sjis("日本\r\n\r\nか\r\ny\r\nz\r\nあいう\r\nABC"));
  Key(platform::VK_RIGHT, true);
  PressCtrl('X');
  ASSERT_EQ(Text(), Sjis("日本\r\n\r\nか\r\ny\r\nz\r\nあいう\r\nABC"));
  Command(ID_TABLE_DELETE_COLUMN);
  const std::string columnGone = Text();
  ASSERT_EQ(columnGone, Sjis("日本\r\nか\r\nz\r\nあいう\r\nABC"));
  PressCtrl('V');
  EXPECT_EQ(Text(), columnGone);
  PressCtrl('Z');
  EXPECT_EQ(Text(), Sjis("日本\r\n\r\nか\r\ny\r\nz\r\nあいう\r\nABC"));
  PressCtrl('Z');
  PressCtrl('Z');
  EXPECT_EQ(Text(), original);
}

// Ctrl+Alt with a letter the program binds to nothing (Ctrl+Alt+J reads
// the line only inside a keyboard prompt) is no typing: a cell read by
// ear keeps its text and its row.
TEST_F(LxrViewTableTest, CtrlAltWithAnUnboundLetterTypesNothingIntoTheCell) {
  ActiveDocument()->TableCommand(WPC_CREATE_TABLE, 1, 2 << 16 | 2);
  driver_.RunUntilIdle();
  Type("ab");
  const std::string row = RowText("ab|");
  ASSERT_EQ(LineText(), row);
  for (const platform::BYTE letter : {'J', 'B', 'U'}) {
    const size_t from = SpokenCount();
    platform::keybd_event(platform::VK_CONTROL, 0, 0, 0);
    platform::keybd_event(platform::VK_MENU, 0, 0, 0);
    Press(letter);
    platform::keybd_event(platform::VK_MENU, 0, platform::KEYEVENTF_KEYUP, 0);
    platform::keybd_event(platform::VK_CONTROL, 0, platform::KEYEVENTF_KEYUP, 0);
    TakeMessagesAsTheLoopDoes();
    EXPECT_EQ(LineText(), row) << letter;
    EXPECT_EQ(Table(WPC_GET_TABLE_ROWS), 2) << letter;
    EXPECT_EQ(SpokenSince(from), std::vector<std::string>{}) << letter;
  }
}

// Ctrl+Left in a table's first cell, with nothing before the table, has
// nowhere to go: the caret stays, and the user is not told of a step back.
TEST_F(LxrViewTableTest, NoStepBackIsSaidWhereTheFirstCellHasNothingBeforeIt) {
  ActiveDocument()->TableCommand(WPC_CREATE_TABLE, 1, 2 << 16 | 2);
  driver_.RunUntilIdle();
  Type("ab");
  Key(platform::VK_HOME);
  PressCtrl(platform::VK_RIGHT);
  PressCtrl(platform::VK_LEFT);
  const intptr_t firstCell = Table(WPC_GET_CELL_POSITION);
  const size_t from = SpokenCount();
  PressCtrl(platform::VK_LEFT);
  EXPECT_EQ(Table(WPC_GET_CELL_POSITION), firstCell);
  EXPECT_EQ(SpokenSince(from), std::vector<std::string>{}) << "the boundary's cue alone";
}

// ---- Lines, placement and margins

TEST_F(LxrViewTableTest, TheLineTypeCyclesThroughTheThreeThicknesses) {
  Settings().values.s_DefKsenSize1 = 5;
  Settings().values.s_DefKsenSize2 = 10;
  Settings().values.s_DefKsenSize3 = 15;
  MakeTable(2, 2);
  const struct {
    int32_t thickness;
    const char* spoken;
    platform::UINT marked;
  } cycle[] = {
      {15, "太線", ID_TABLE_LINE_THICK},  // a new table's lines are the second thickness
      {5, "極細線", ID_TABLE_LINE_FINEST},
      {10, "ほそ線", ID_TABLE_LINE_THIN},
  };
  for (const auto& step : cycle) {
    EXPECT_EQ(CommandSpeaking(ID_TABLE_LINE_TYPE),
              std::vector<std::string>{Hex(Sjis(step.spoken))});
    EXPECT_EQ(Thickness(), step.thickness);
    for (platform::UINT id = ID_TABLE_LINE_FINEST; id <= ID_TABLE_LINE_THICK; ++id)
      EXPECT_EQ(Check(id), id == step.marked ? 1 : 0) << step.spoken << " " << id;
  }
  // A thickness none of the three settings has goes back to the first.
  Settings().values.s_DefKsenSize2 = 12;
  EXPECT_EQ(CommandSpeaking(ID_TABLE_LINE_TYPE), std::vector<std::string>{Hex(Sjis("極細線"))});
  EXPECT_EQ(Thickness(), 5);
}

TEST_F(LxrViewTableTest, EachThicknessIsSetByItsOwnCommandAndOnlyTheLinesChange) {
  MakeTable(2, 2);
  Command(ID_TABLE_ALIGN_RIGHT);
  const CDocBunsObj::TableAttributes before = Attributes();
  const struct {
    platform::UINT command;
    int32_t* setting;
    const char* spoken;
  } cases[] = {
      {ID_TABLE_LINE_THICK, &Settings().values.s_DefKsenSize3, "太線"},
      {ID_TABLE_LINE_FINEST, &Settings().values.s_DefKsenSize1, "極細線"},
      {ID_TABLE_LINE_THIN, &Settings().values.s_DefKsenSize2, "ほそ線"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CommandSpeaking(c.command), std::vector<std::string>{Hex(Sjis(c.spoken))});
    EXPECT_EQ(Thickness(), *c.setting) << c.spoken;
    const CDocBunsObj::TableAttributes after = Attributes();
    EXPECT_EQ(after.layout.placement, before.layout.placement) << c.spoken;
    EXPECT_EQ(after.layout.horizontalRuleHeight, before.layout.horizontalRuleHeight) << c.spoken;
    LineStyleAttributes line;
    LineStyleAttributes first;
    std::memcpy(&line, after.layout.lineStyle, sizeof line);
    std::memcpy(&first, before.layout.lineStyle, sizeof first);
    EXPECT_EQ(line.visible, first.visible) << "the lines stay drawn";
    EXPECT_EQ(line.b, first.b) << "their kind stays";
  }
}

TEST_F(LxrViewTableTest, ThePlacementCyclesLeftCentreRightAndEachIsMarked) {
  MakeTable(2, 2);
  Command(ID_TABLE_CELL_MARGIN_NARROW);
  const int32_t margin = Attributes().layout.horizontalRuleHeight;
  const struct {
    int32_t placement;
    const char* spoken;
  } cycle[] = {{2, "センター配置"}, {3, "右配置"}, {1, "左配置"}, {2, "センター配置"}};
  for (const auto& step : cycle) {
    EXPECT_EQ(CommandSpeaking(ID_TABLE_PLACEMENT),
              std::vector<std::string>{Hex(Sjis(step.spoken))});
    EXPECT_EQ(Attributes().layout.placement, step.placement);
    EXPECT_EQ(Attributes().layout.horizontalRuleHeight, margin) << "the margins stay";
    for (int32_t place = 1; place <= 3; ++place)
      EXPECT_EQ(Check(ID_TABLE_ALIGN_LEFT + static_cast<platform::UINT>(place) - 1),
                place == step.placement ? 1 : 0)
          << step.spoken;
  }
  EXPECT_EQ(CommandSpeaking(ID_TABLE_ALIGN_LEFT), std::vector<std::string>{Hex(Sjis("左配置"))});
  EXPECT_EQ(Attributes().layout.placement, 1);
}

TEST_F(LxrViewTableTest, NarrowCellMarginsAreHalfTheStandardAndWideOnesTheWhole) {
  MakeTable(2, 2);
  const int32_t standard = CLxrView::StandardCellMargin(Style());
  ASSERT_GT(standard, 1);
  EXPECT_EQ(CommandSpeaking(ID_TABLE_CELL_MARGIN_NARROW),
            std::vector<std::string>{Hex(Sjis("変更"))});
  EXPECT_EQ(Attributes().layout.horizontalRuleHeight, standard / 2);
  EXPECT_EQ(Attributes().layout.verticalRuleWidth, Style().charPitch);
  EXPECT_EQ(Check(ID_TABLE_CELL_MARGIN_NARROW), 1);
  EXPECT_EQ(Check(ID_TABLE_CELL_MARGIN_WIDE), 0);
  EXPECT_EQ(CommandSpeaking(ID_TABLE_CELL_MARGIN_WIDE),
            std::vector<std::string>{Hex(Sjis("変更"))});
  EXPECT_EQ(Attributes().layout.horizontalRuleHeight, standard);
  EXPECT_EQ(Check(ID_TABLE_CELL_MARGIN_NARROW), 0);
  EXPECT_EQ(Check(ID_TABLE_CELL_MARGIN_WIDE), 1);
}

TEST_F(LxrViewTableTest, OutsideATableTheTableCommandsDoNothing) {
  Insert("abc");
  const std::string before = Text();
  const size_t from = SpokenCount();
  for (platform::UINT id = ID_TABLE_DELETE; id <= ID_TABLE_ALIGN_RIGHT; ++id) Command(id);
  EXPECT_EQ(Text(), before);
  EXPECT_EQ(SpokenSince(from), std::vector<std::string>{});
  EXPECT_TRUE(driver_.mismatch().empty()) << "no dialog opened";
}

// ---- The context menu

TEST_F(LxrViewTableTest, TheContextMenuBorrowsTheFormatAndTableMenusAndDestroysEachMenuOnce) {
  platform::HMENU popup = platform::kNoMenu;
  platform::HMENU loaded = platform::kNoMenu;
  platform::HMENU format = platform::kNoMenu;
  platform::HMENU table = platform::kNoMenu;
  {
    const CViewContextMenu menu;
    popup = menu.Popup();
    loaded = menu.Loaded();
    ASSERT_NE(popup, platform::kNoMenu);
    ASSERT_EQ(platform::GetMenuItemCount(popup), 6);
    const struct {
      platform::UINT id;
      const char* text;
    } commands[] = {{57635, "切り取り(&T)\tCtrl+X"},
                    {57634, "コピー(&C)\tCtrl+C"},
                    {57637, "貼り付け(&P)\tCtrl+V"}};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(platform::GetMenuItemID(popup, i), commands[i].id);
      char text[64] = {};
      platform::GetMenuString(popup, static_cast<platform::UINT>(i), text, sizeof text,
                              platform::MF_BYPOSITION);
      EXPECT_EQ(std::string(text), Sjis(commands[i].text));
    }
    EXPECT_NE(platform::GetMenuState(popup, 3, platform::MF_BYPOSITION) & platform::MF_SEPARATOR,
              0u);
    format = platform::GetSubMenu(popup, 4);
    table = platform::GetSubMenu(popup, 5);
    EXPECT_EQ(format, platform::GetSubMenu(loaded, 3));
    EXPECT_EQ(table, platform::GetSubMenu(loaded, 4));
    const struct {
      platform::HMENU menu;
      int position;
      const char* text;
    } captions[] = {{popup, 4, "書式(&F)"},
                    {popup, 5, "表罫線(&K)"},
                    {loaded, 3, "書式(&T)"},
                    {loaded, 4, "表罫線(&K)"}};
    for (const auto& caption : captions) {
      char text[64] = {};
      platform::GetMenuString(caption.menu, static_cast<platform::UINT>(caption.position), text,
                              sizeof text, platform::MF_BYPOSITION);
      EXPECT_EQ(std::string(text), Sjis(caption.text));
    }
    EXPECT_NE(platform::GetMenuState(table, ID_TABLE_CREATE, platform::MF_BYCOMMAND),
              platform::kNoMenuItem);
  }
  for (const platform::HMENU gone : {popup, loaded, format, table})
    EXPECT_FALSE(platform::IsMenu(gone)) << gone;
}

TEST_F(LxrViewTableTest, AContextMenuCommandGoesTheFramesWayAndADisabledOneDoesNothing) {
  // Outside a table the table menu's entries are disabled: choosing one
  // leaves the menu open until it is closed.
  Insert("abc");
  const std::string before = Text();
  for (const platform::BYTE key :
       {platform::BYTE{'K'}, platform::BYTE{'D'}, platform::BYTE{platform::VK_ESCAPE},
        platform::BYTE{platform::VK_ESCAPE}})
    Press(key);
  OpenContextMenuByKey();
  EXPECT_EQ(Text(), before);

  // In a table the table menu's entries run, all of them.
  MakeTable(2, 2);
  ASSERT_EQ(Table(WPC_GET_TABLE_ROWS), 2);
  Press('K');
  Press('R');
  OpenContextMenuByKey();
  EXPECT_EQ(Table(WPC_GET_TABLE_ROWS), 3) << "a row inserted";
  Press('K');
  Press('D');
  OpenContextMenuByKey();
  EXPECT_EQ(Table(WPC_GET_TABLE_ROWS), 0) << "the table deleted";
  EXPECT_TRUE(driver_.mismatch().empty()) << driver_.mismatch();
}

}  // namespace
}  // namespace apptest
