// Undo and redo of a table's row and column commands as a listener meets
// them: what the reader says, and the cell the caret is left in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/wp_commands.h"
#include "engine/wp_ctrl.h"
#include "platform/sjis.h"
#include "speech/tests/speech_test_support.h"
#include "wp_ctrl_fixture.h"

namespace doc_root_test {
namespace {

constexpr char kReaderRead[] = "VXTRPRead ";

std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8).value_or("?"); }

// A cell as WPC_GET_CELL_POSITION packs it: 1-based row and column.
constexpr int32_t Cell(int32_t row, int32_t column) { return (row << 16) | column; }

class TableReplayHeardTest : public WpCtrlFixture {
 protected:
  TableReplayHeardTest() { LoadReaderModules(); }

  intptr_t Table(int code, int arg = 0, intptr_t value = 0) {
    return engine.TableCommand(code, arg, value);
  }

  // A 3 x 3 table between two lines, a letter in each cell and every column
  // one character wide, so that a column still fits in; the caret in the
  // middle cell.
  void PrepareTable() {
    Type("ab\r\ncd");
    engine.EditCommand(WPC_MOVE, kMoveLineStart, 1);
    ASSERT_NE(Table(WPC_CREATE_TABLE, 1, (3 << 16) | 3), 0);
    const char* const letters[] = {"e", "f", "g", "h", "i", "j", "k", "l", "m"};
    for (const char* letter : letters) {
      if (letter != letters[0]) engine.EditCommand(WPC_MOVE, kMoveNextCellOrLine, 1);
      Type(letter);
    }
    for (int i = 0; i < 8; ++i) engine.EditCommand(WPC_MOVE, kMovePrevCellOrLine, 1);
    for (int column = 0; column < 3; ++column) {
      if (column != 0) engine.EditCommand(WPC_MOVE, kMoveNextCellOrLine, 1);
      ASSERT_NE(Table(WPC_SET_COLUMN_WIDTH, 1, 1), 0);
    }
    engine.EditCommand(WPC_MOVE, kMoveNextCellOrLine, 1);
    engine.EditCommand(WPC_MOVE, kMoveNextCellOrLine, 1);
    ASSERT_EQ(CaretCell(), Cell(2, 2));
  }

  int32_t CaretCell() {
    int32_t cell = 0;
    Table(WPC_GET_CELL_POSITION, 0, Pointer(&cell));
    return cell;
  }

  bool CaretInCellText() {
    ObjectDescription description{};
    engine.EditCommand(WPC_GET_CARET_CONTEXT, 0, Pointer(&description));
    return InCellText(description);
  }

  // The texts the reader was given to read since the last call, as hex.
  std::vector<std::string> HeardSinceLast() {
    const std::vector<std::string> calls = reader.Calls();
    std::vector<std::string> texts;
    for (size_t i = heardCalls_; i < calls.size(); ++i) {
      const std::string& call = calls[i];
      if (call.rfind(kReaderRead, 0) != 0) continue;
      const size_t start = std::char_traits<char>::length(kReaderRead);
      texts.push_back(call.substr(start, call.find(' ', start) - start));
    }
    heardCalls_ = calls.size();
    return texts;
  }

  speech_test::RecordingReader reader;

 private:
  size_t heardCalls_ = 0;
};

struct TableLinesReplayCase {
  const char* name;
  int code;
  const char* undoHeard[2];
  int32_t undoCell;
  const char* redoHeard[2];
  int32_t redoCell;
};

std::vector<std::string> HexOf(const char* const (&utf8)[2]) {
  return {speech_test::Hex(Sjis(utf8[0])), speech_test::Hex(Sjis(utf8[1]))};
}

// The replay says it undoes or redoes and names the table's change as the
// command itself does, not the ruled lines that come or go; the caret is
// left in the cell where the table's own insertion or deletion puts it,
// never on a rule.
TEST_F(TableReplayHeardTest, TheChangeIsNamedAndTheCaretStaysInACell) {
  const TableLinesReplayCase cases[] = {
      {"row inserted",
       WPC_INSERT_ROW,
       {"案ズー　削除", "削除 行数 3"},
       Cell(2, 1),
       {"利ズー　挿入", "挿入 行数 4"},
       Cell(2, 1)},
      {"row deleted",
       WPC_DELETE_ROW,
       {"案ズー　挿入", "挿入 行数 3"},
       Cell(2, 1),
       {"利ズー　削除", "削除 行数 2"},
       Cell(2, 1)},
      {"column inserted",
       WPC_INSERT_COLUMN,
       {"案ズー　削除", "削除 列数 3"},
       Cell(1, 2),
       {"利ズー　挿入", "挿入 列数 4"},
       Cell(1, 2)},
      {"column deleted",
       WPC_DELETE_COLUMN,
       {"案ズー　挿入", "挿入 列数 3"},
       Cell(1, 2),
       {"利ズー　削除", "削除 列数 2"},
       Cell(1, 2)},
  };
  for (const TableLinesReplayCase& c : cases) {
    engine.DocumentCommand(WPC_NEW_DOCUMENT, 0, nullptr);
    PrepareTable();
    ASSERT_NE(Table(c.code, 1), 0) << c.name;
    HeardSinceLast();

    engine.EditCommand(WPC_UNDO, 0, 0);
    EXPECT_EQ(HeardSinceLast(), HexOf(c.undoHeard)) << c.name << ", undone";
    EXPECT_TRUE(CaretInCellText()) << c.name << ", undone";
    EXPECT_EQ(CaretCell(), c.undoCell) << c.name << ", undone";

    engine.EditCommand(WPC_REDO, 0, 0);
    EXPECT_EQ(HeardSinceLast(), HexOf(c.redoHeard)) << c.name << ", redone";
    EXPECT_TRUE(CaretInCellText()) << c.name << ", redone";
    EXPECT_EQ(CaretCell(), c.redoCell) << c.name << ", redone";
  }
}

}  // namespace
}  // namespace doc_root_test
