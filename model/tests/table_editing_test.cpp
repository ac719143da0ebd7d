/*
 * Drives CTableObject on a 2 x 3 table loaded from a TableSpec through TableFixture. It checks
 * where caret moves land, how edits, searches, drawing and range streams behave, and what text the
 * caret's line yields. A TableCaret is either in a cell, where the cell object keeps its own
 * cursor, or on the grid of rules, given by row, column and grid x and y. TablePosToPath and
 * PathToTablePos convert a caret to and from the path the document sees. Each test loads its own
 * table, places the caret with PositionFromPoint, acts, then compares carets, paths, cell texts
 * and EditResult fields.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "model/table_object.h"
#include "model/text_navigator.h"
#include "platform/sjis.h"
#include "table_fixture.h"

namespace table_test {
namespace {

// The 2 x 3 table of the geometry tests, cells "ab", "", "xyz" / "", "cd",
// "". Columns: left rules at 1560, 2210, 2730, right border 3510-3640;
// text of column 0 1690-2210 (grid x 1-4), column 1 2340-2730 (1-3),
// column 2 2860-3510 (1-5, 6 the right rule); 11 characters fit right of
// the table (column 3), 12 lie in the left margin. Rows: top rule 0-175,
// row 0 175-525 (grid y 1), rule 525-700, row 1 700-1050 (y 1), bottom
// rule 1050-1225 (y 2 of row 1).
enum class Rules { kGrid, kCellsOnly };
// kStays expects the caret to stay unchanged. kCellStart, kCellEnd and kCellAtX name the place
// inside the landing cell whose path the cell itself is asked for. kGrid expects a grid caret
// whose path is the table's pairs alone.
enum class Lands { kStays, kCellStart, kCellEnd, kCellAtX, kGrid };

// The caret is placed at click under the given rule regime, command runs with the remembered x,
// and then the return value, the caret and the output path are checked.
struct MoveCase {
  const char* name;
  Rules rules;
  platform::POINT click;  // where the caret is put first
  int command;
  int32_t x;  // remembered x, twips from the table's left
  // In every case below, a nonzero answer goes with kStays: 1 where the move meets the table's
  // start side and 2 where it meets the end side. GridParagraphStart stays and answers 0.
  int answer;
  TableCaret caret;  // where it lands (mode 1: the cell)
  Lands lands;
  int32_t cellX = 0;  // for kCellAtX, twips inside the cell
};

// Lets gtest name a failing case by its name instead of dumping its bytes.
std::ostream& operator<<(std::ostream& os, const MoveCase& c) { return os << c.name; }

}  // namespace
}  // namespace table_test

// Defined at global scope beside TableCaret, so that gtest's failure messages print a caret's five
// fields.
void PrintTo(const TableCaret& c, std::ostream* os) {
  *os << "(mode " << c.mode << ", row " << c.row << ", column " << c.column << ", x " << c.x
      << ", y " << c.y << ")";
}

namespace table_test {
namespace {

// One-letter aliases keep the case rows short: G is the grid regime and N is cells only.
constexpr Rules G = Rules::kGrid;
constexpr Rules N = Rules::kCellsOnly;

// Row comes before column here, while CellOf and CellText take the column first, so Cell(0, 1) is
// CellOf(1, 0).
TableCaret Cell(int32_t row, int32_t column) { return {kCaretInCell, row, column, 0, 0}; }
// x counts 130-twip steps from the column's left rule, and y counts from the rule above the row,
// as the geometry comment lays out.
TableCaret Grid(int32_t row, int32_t column, int32_t x, int32_t y) {
  return {kCaretOnGrid, row, column, x, y};
}

// Points: cell starts and ends are clicked left of the text or past it.
constexpr platform::POINT kStartOf00{1690, 300};
// These points lie within 10 twips before each cell's text end: 2210 for column 0 and 3510 for
// column 2.
constexpr platform::POINT kEndOf00{2200, 300};
constexpr platform::POINT kStartOf01{2340, 300};
constexpr platform::POINT kEndOf02{3500, 300};
constexpr platform::POINT kMidOf02{3000, 300};
constexpr platform::POINT kIn10{1700, 800};
constexpr platform::POINT kIn11{2400, 800};
constexpr platform::POINT kEndOf12{3500, 800};

// Outside the cells, grid x counts whole steps down from the left rule at 1560. For
// GridDownInMargin, (500 - 1560) / 130 = -8.2, taken down to -9, and a row start at the page's
// left edge gives -12. Right of the border, which ends at 3640, 4000 gives 2 in column 3. A
// remembered x of 3120 lies 260 past column 2's text start at 2860, which is ClearUpKeepsX's
// cellX.
const MoveCase kMoves[] = {
    // With the rule-grid flag clear the caret goes from cell to cell.
    {"ClearLeftToPreviousCellEnd", N, kStartOf01, kMovePrevChar, 0, 0, Cell(0, 0), Lands::kCellEnd},
    {"ClearLeftAtFirstCell", N, kStartOf00, kMovePrevChar, 0, 1, Cell(0, 0), Lands::kStays},
    {"ClearRightToNextRow", N, kEndOf02, kMoveNextChar, 0, 0, Cell(1, 0), Lands::kCellStart},
    {"ClearRightAtLastCell", N, kEndOf12, kMoveNextChar, 0, 2, Cell(1, 2), Lands::kStays},
    {"ClearUpKeepsX", N, kEndOf12, kMoveLineUp, 3120, 0, Cell(0, 2), Lands::kCellAtX, 260},
    {"ClearUpAtTopRow", N, kStartOf01, kMoveLineUp, 2400, 1, Cell(0, 1), Lands::kStays},
    {"ClearDownKeepsX", N, kStartOf01, kMoveLineDown, 2470, 0, Cell(1, 1), Lands::kCellAtX, 130},
    {"ClearDownAtBottomRow", N, kIn10, kMoveLineDown, 1700, 2, Cell(1, 0), Lands::kStays},
    {"ClearLineStart", N, kMidOf02, kMoveLineStart, 0, 0, Cell(0, 2), Lands::kCellStart},
    {"ClearLineEnd", N, kMidOf02, kMoveLineEnd, 0, 0, Cell(0, 2), Lands::kCellEnd},
    {"ClearNextLineStart", N, kEndOf00, kMoveNextLineStart, 0, 0, Cell(0, 1), Lands::kCellStart},
    {"ClearRowStart", N, kMidOf02, 21, 0, 0, Cell(0, 0), Lands::kCellStart},
    {"ClearRowEnd", N, kIn10, 22, 0, 0, Cell(1, 2), Lands::kCellEnd},
    {"ClearParagraphStart", N, kMidOf02, kMoveParagraphStart, 0, 0, Cell(0, 2), Lands::kCellStart},
    {"ClearNextCell", N, kMidOf02, 1026, 0, 0, Cell(1, 0), Lands::kCellStart},
    {"ClearNextCellAtEnd", N, kEndOf12, 1026, 0, 2, Cell(1, 2), Lands::kStays},
    {"ClearPrevCell", N, kIn10, 1027, 0, 0, Cell(0, 2), Lands::kCellStart},
    {"ClearPrevCellAtStart", N, kEndOf00, 1027, 0, 1, Cell(0, 0), Lands::kStays},
    {"ClearTableStart", N, kIn11, kMoveDocumentStart, 0, 0, Cell(0, 0), Lands::kCellStart},
    {"ClearTableEnd", N, kIn11, kMoveDocumentEnd, 0, 0, Cell(1, 2), Lands::kCellEnd},
    {"ClearColumnTop", N, kIn10, kMoveFirstLineAtX, 2470, 0, Cell(0, 1), Lands::kCellAtX, 130},
    {"ClearColumnBottom", N, kIn10, kMoveLastLineAtX, 2470, 0, Cell(1, 1), Lands::kCellAtX, 130},
    {"ClearLastRowStart", N, kMidOf02, kMoveLastLineStart, 0, 0, Cell(1, 0), Lands::kCellStart},
    {"ClearNextParagraph", N, kIn10, kMoveNextParagraph, 0, 0, Cell(1, 1), Lands::kCellStart},
    {"ClearPrevParagraph", N, kStartOf01, kMovePrevParagraph, 0, 0, Cell(0, 0), Lands::kCellStart},
    {"ClearPrevWordAtStart", N, kStartOf00, kMovePrevWord, 0, 1, Cell(0, 0), Lands::kStays},
    {"ClearLastParagraph", N, kStartOf00, kMoveLastParagraphStart, 0, 0, Cell(1, 2),
     Lands::kCellStart},
    {"ClearEnterCell", N, kMidOf02, 1025, 0, 0, Cell(0, 2), Lands::kCellStart},
    {"RowStartCorner", N, kIn11, 1281, 0, 0, Grid(1, 0, 0, 0), Lands::kGrid},
    {"RowEndCorner", G, kStartOf01, 1282, 0, 0, Grid(1, 2, 6, 0), Lands::kGrid},
    {"LastRowEndCorner", G, kIn11, 1282, 0, 0, Grid(1, 2, 6, 2), Lands::kGrid},
    {"CellTopCorner", G, kIn11, 1313, 0, 0, Grid(1, 1, 0, 0), Lands::kGrid},
    {"CellBottomCorner", N, kIn11, 1314, 0, 0, Grid(1, 1, 3, 2), Lands::kGrid},
    {"ColumnTopCorner", G, kIn11, 1297, 0, 0, Grid(0, 1, 0, 0), Lands::kGrid},
    {"ColumnBottomCorner", G, kIn11, 1298, 0, 0, Grid(1, 1, 3, 2), Lands::kGrid},

    // Rule-grid flag set, caret in a cell that reached its edge: onto the
    // rules around the cell.
    {"EdgeLeftOntoLeftRule", G, kStartOf01, kMovePrevChar, 0, 0, Grid(0, 1, 0, 1), Lands::kGrid},
    {"EdgeRightOntoNextRule", G, kEndOf00, kMoveNextChar, 0, 0, Grid(0, 1, 0, 1), Lands::kGrid},
    {"EdgeRightOntoRightBorder", G, kEndOf12, kMoveNextChar, 0, 0, Grid(1, 2, 6, 1), Lands::kGrid},
    {"EdgeUpOntoTopRuleAtX", G, kIn11, kMoveLineUp, 2470, 0, Grid(1, 1, 2, 0), Lands::kGrid},
    {"EdgeDownOntoNextRuleAtX", G, kMidOf02, kMoveLineDown, 3120, 0, Grid(1, 2, 3, 0),
     Lands::kGrid},
    {"EdgeDownOntoBottomRule", G, kIn11, kMoveLineDown, 2470, 0, Grid(1, 1, 2, 2), Lands::kGrid},
    {"EdgeNextLineStart", G, kEndOf00, kMoveNextLineStart, 0, 0, Cell(0, 1), Lands::kCellStart},
    {"EdgeRowStart", G, kMidOf02, 21, 0, 0, Cell(0, 0), Lands::kCellStart},
    {"EdgeRowEnd", G, kIn10, 22, 0, 0, Cell(1, 2), Lands::kCellEnd},
    {"GridTableStart", G, kIn11, kMoveDocumentStart, 0, 0, Grid(0, 0, 0, 0), Lands::kGrid},
    {"GridTableEnd", G, kIn11, kMoveDocumentEnd, 0, 0, Grid(1, 3, 11, 2), Lands::kGrid},
    {"GridColumnTop", G, kIn10, kMoveFirstLineAtX, 2470, 0, Grid(0, 1, 2, 0), Lands::kGrid},
    {"GridColumnBottom", G, kIn10, kMoveLastLineAtX, 2470, 0, Grid(1, 1, 2, 2), Lands::kGrid},
    // The last row's text, not the rule under it, even with the grid.
    {"GridLastRowStart", G, kIn10, kMoveLastLineStart, 0, 0, Cell(1, 0), Lands::kCellStart},

    // Caret on the grid.
    {"GridLeftAlongRule", G, {2400, 600}, kMovePrevChar, 0, 0, Grid(1, 1, 0, 0), Lands::kGrid},
    {"GridLeftIntoColumnBefore",
     G,
     {2250, 600},
     kMovePrevChar,
     0,
     0,
     Grid(1, 0, 4, 0),
     Lands::kGrid},
    {"GridLeftIntoMargin", G, {1600, 600}, kMovePrevChar, 0, 0, Grid(1, 0, -1, 0), Lands::kGrid},
    {"GridLeftToLineAbove", G, {50, 600}, kMovePrevChar, 0, 0, Grid(0, 3, 11, 1), Lands::kGrid},
    {"GridLeftAtFirstLine", G, {50, 50}, kMovePrevChar, 0, 1, Grid(0, 0, -12, 0), Lands::kStays},
    {"GridLeftIntoCellOnLeft", G, {2250, 300}, kMovePrevChar, 0, 0, Cell(0, 0), Lands::kCellEnd},
    {"GridLeftFromRightBorder", G, {3550, 300}, kMovePrevChar, 0, 0, Cell(0, 2), Lands::kCellEnd},
    {"GridLeftFromLeftRule", G, {1600, 300}, kMovePrevChar, 0, 0, Grid(0, 0, -1, 1), Lands::kGrid},
    {"GridRightIntoCell", G, {2250, 300}, kMoveNextChar, 0, 0, Cell(0, 1), Lands::kCellStart},
    {"GridRightAlongRule", G, {2400, 600}, kMoveNextChar, 0, 0, Grid(1, 1, 2, 0), Lands::kGrid},
    {"GridRightOverRule", G, {2700, 600}, kMoveNextChar, 0, 0, Grid(1, 2, 0, 0), Lands::kGrid},
    {"GridRightPastBorder", G, {3550, 600}, kMoveNextChar, 0, 0, Grid(1, 3, 0, 0), Lands::kGrid},
    {"GridRightToNextLine", G, {5100, 300}, kMoveNextChar, 0, 0, Grid(1, 0, -12, 0), Lands::kGrid},
    {"GridRightAtLastLine", G, {5100, 1100}, kMoveNextChar, 0, 2, Grid(1, 3, 11, 2), Lands::kStays},
    {"GridUpAtTopRule", G, {2400, 50}, kMoveLineUp, 2400, 1, Grid(0, 1, 1, 0), Lands::kStays},
    {"GridUpOnVerticalRule", G, {2250, 300}, kMoveLineUp, 2250, 0, Grid(0, 1, 0, 0), Lands::kGrid},
    {"GridUpIntoCellAtX", G, {2400, 600}, kMoveLineUp, 2470, 0, Cell(0, 1), Lands::kCellAtX, 130},
    {"GridUpRightOfTable", G, {4000, 300}, kMoveLineUp, 4000, 0, Grid(0, 3, 2, 0), Lands::kGrid},
    {"GridUpFromBottomRule",
     G,
     {3200, 1100},
     kMoveLineUp,
     3120,
     0,
     Cell(1, 2),
     Lands::kCellAtX,
     260},
    {"GridDownAtBottomRule",
     G,
     {3200, 1100},
     kMoveLineDown,
     3120,
     2,
     Grid(1, 2, 3, 2),
     Lands::kStays},
    {"GridDownIntoCellAtX",
     G,
     {2400, 600},
     kMoveLineDown,
     2470,
     0,
     Cell(1, 1),
     Lands::kCellAtX,
     130},
    {"GridDownOnVerticalRule",
     G,
     {2250, 300},
     kMoveLineDown,
     2250,
     0,
     Grid(1, 1, 0, 0),
     Lands::kGrid},
    {"GridDownInMargin", G, {500, 800}, kMoveLineDown, 500, 0, Grid(1, 0, -9, 2), Lands::kGrid},
    {"GridLineStart", G, {2400, 600}, kMoveLineStart, 0, 0, Grid(1, 0, 0, 0), Lands::kGrid},
    {"GridLineEnd", G, {2400, 600}, kMoveLineEnd, 0, 0, Grid(1, 2, 6, 0), Lands::kGrid},
    {"GridNextLineStart", G, {2250, 300}, kMoveNextLineStart, 0, 0, Cell(0, 1), Lands::kCellStart},
    {"GridRowStart", G, {2400, 600}, 21, 0, 0, Grid(1, 0, -12, 0), Lands::kGrid},
    {"GridRowEnd", G, {2400, 600}, 22, 0, 0, Grid(1, 3, 11, 0), Lands::kGrid},
    {"GridParagraphStart",
     G,
     {2400, 600},
     kMoveParagraphStart,
     0,
     0,
     Grid(1, 1, 1, 0),
     Lands::kStays},
    {"GridEnterCell", G, {4000, 800}, 1025, 0, 0, Cell(1, 2), Lands::kCellStart},
    {"GridNextCell", G, {2400, 50}, 1026, 0, 0, Cell(0, 0), Lands::kCellStart},
    {"GridPrevCellAtTop", G, {2400, 50}, 1027, 0, 1, Grid(0, 1, 1, 0), Lands::kStays},
    {"GridPrevLineStart", G, {2250, 300}, kMovePrevLineStart, 0, 0, Cell(0, 0), Lands::kCellStart},
};

class TableMoves : public ::testing::TestWithParam<MoveCase> {
 protected:
  // The six texts fill the cells row by row, so "ab", "" and "xyz" form row 0. The ASSERT ends the
  // test if loading fails.
  void SetUp() override {
    TableSpec spec;
    spec.texts = {"ab", "", "xyz", "", "cd", ""};
    ASSERT_EQ(t.Load(t.Stream(spec)), 1);
  }

  // The path a cell would give for the place the case expects.
  CVedTextPos ExpectedCellPath(const MoveCase& c) {
    CTableCellObj* cell = t.table.CellOf(c.caret.column, c.caret.row);
    CVedTextPos path;
    // A first field of 0, as the look-only test shows, reports a place without moving the caret,
    // so asking the cell for its path leaves it where it is.
    const MoveParams look{0, 0, 1};
    switch (c.lands) {
      case Lands::kCellStart:
        cell->MoveCursor(kMoveDocumentStart, &look, nullptr, &path);
        break;
      case Lands::kCellEnd:
        cell->MoveCursor(kMoveDocumentEnd, &look, nullptr, &path);
        break;
      case Lands::kCellAtX:
        // The cell is given 0 as its first argument, where a click passes 1, and returns the path
        // for cellX at y 0.
        cell->PositionFromPoint(0, nullptr, c.cellX, 0, &path);
        break;
      // For kGrid and kStays the path stays empty, so only the table's pairs are compared.
      default:
        break;
    }
    return path;
  }

  TableFixture t;
};

TEST_P(TableMoves, EveryCommandInEachRegime) {
  const MoveCase& c = GetParam();
  // This mapping gives 0x0101 for the rule-grid regime and 0x0100 for cells only.
  t.table.SetTableFlags(c.rules == Rules::kGrid ? 0x0101 : 0x0100);
  ASSERT_EQ(t.table.PositionFromPoint(1, nullptr, c.click.x, c.click.y, nullptr), 0);
  const TableCaret before = t.table.Caret();
  // A first field of 1 lets the move take effect, and c.x is the remembered x that vertical and
  // column moves aim at.
  const MoveParams params{1, c.x, 1};
  CVedTextPos out;
  EXPECT_EQ(t.table.MoveCursor(c.command, &params, nullptr, &out), c.answer);
  // A move that cannot go leaves the caret alone, so the caret must equal both the one taken
  // before and the case's caret.
  if (c.lands == Lands::kStays) {
    EXPECT_EQ(t.table.Caret(), before);
    EXPECT_EQ(t.table.Caret(), c.caret);
    return;
  }
  EXPECT_EQ(t.table.Caret(), c.caret);
  CVedTextPos expected = ExpectedCellPath(c);
  // A cell caret also sets the cell's own cursor, which is compared before the table's pairs are
  // put in front of expected.
  if (c.caret.mode == kCaretInCell) {
    CVedTextPos cursor;
    t.table.CellOf(c.caret.column, c.caret.row)->GetCursor(&cursor);
    EXPECT_EQ(cursor, expected);
  }
  // TablePosToPath puts the table's pairs in front of the cell path, or alone for a grid caret,
  // giving what MoveCursor should have written to out.
  t.table.TablePosToPath(c.caret, &expected);
  EXPECT_EQ(out, expected);
}

INSTANTIATE_TEST_SUITE_P(AllCommands, TableMoves, ::testing::ValuesIn(kMoves),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace table_test

namespace table_test {
namespace {

class TableEditing : public ::testing::Test {
 protected:
  void SetUp() override {
    TableSpec spec;
    spec.texts = {"ab", "", "xyz", "", "cd", ""};
    ASSERT_EQ(t.Load(t.Stream(spec)), 1);
  }

  void Click(int32_t x, int32_t y) {
    // A click on the table answers 0; the tests rely on it to place the caret.
    ASSERT_EQ(t.table.PositionFromPoint(1, nullptr, x, y, nullptr), 0);
  }

  CVedTextPos PathOf(const TableCaret& pos) {
    CVedTextPos path;
    t.table.TablePosToPath(pos, &path);
    return path;
  }

  std::optional<TableCaret> TablePart(const CVedTextPos& path) {
    // Gives back only the table's part of a path, as an optional that the tests compare with a
    // TableCaret.
    return t.table.PathToTablePos(&path);
  }

  TableFixture t;
};

TEST_F(TableEditing, AMoveThatOnlyLooksLeavesTheCaretAndTellsWhereItWouldGo) {
  Click(2250, 300);  // the left rule of cell (0, 1)
  const MoveParams look{0, 0, 1};
  CVedTextPos out;
  EXPECT_EQ(t.table.MoveCursor(kMoveLineDown, &look, nullptr, &out), kMoveDone);
  // The left rule of cell (0, 1) is grid x 0 at y 1 of row 0. The look-only move down reports the
  // rule under row 0 but leaves the caret on this rule.
  EXPECT_EQ(t.table.Caret(), Grid(0, 1, 0, 1));
  EXPECT_EQ(out, PathOf(Grid(1, 1, 0, 0)));
}

TEST_F(TableEditing, PointsBelowTheTableOrOnRulesWithoutTheGrid) {
  // A point below the table answers 1225, the table's height, which Draw also reports.
  EXPECT_EQ(t.table.PositionFromPoint(1, nullptr, 2400, 5000, nullptr), 1225);
  t.table.SetTableFlags(0x0100);
  // Without the grid flag a click on a rule finds no place and answers -1.
  EXPECT_EQ(t.table.PositionFromPoint(1, nullptr, 2250, 300, nullptr), -1);
  // Measured from a base on the rule under row 0, the point lies in row 1.
  t.table.SetTableFlags(0x0101);
  const CVedTextPos base = PathOf(Grid(1, 1, 1, 0));
  CVedTextPos out;
  EXPECT_EQ(t.table.PositionFromPoint(1, &base, 2400, 200, &out), 0);
  EXPECT_EQ(t.table.Caret(), Cell(1, 1));
}

TEST_F(TableEditing, TypingOnTheGridChangesNothing) {
  // Point (2400, 600) is on the rule under row 0 in column 1: (2400 - 2210) / 130 rounds down to
  // grid x 1.
  Click(2400, 600);
  EditResult result;
  // On the grid nothing is typed or deleted, and rangeStart and newCursor both report the caret's
  // own path.
  EXPECT_EQ(t.table.InsertText("q", &result), 0);
  EXPECT_EQ(result.changed, 0);
  EXPECT_EQ(result.rangeStart, PathOf(Grid(1, 1, 1, 0)));
  EXPECT_EQ(result.newCursor, result.rangeStart);
  EXPECT_EQ(t.table.DeleteChar(1, &result), 0);
}

TEST_F(TableEditing, TypingInACellReportsWithTheTablesPairs) {
  Click(2340, 300);
  EditResult result;
  EXPECT_NE(t.table.InsertText("q", &result), 0);
  // CellText takes the column first, so (1, 0) is the cell clicked at column 1's text start.
  EXPECT_EQ(t.CellText(1, 0), "q");
  EXPECT_EQ(result.heightDelta, 0);
  EXPECT_EQ(TablePart(result.rangeStart), Cell(0, 1));
  EXPECT_EQ(TablePart(result.newCursor), Cell(0, 1));
  EXPECT_NE(t.table.DeleteChar(2, &result), 0);  // BackSpace
  EXPECT_EQ(t.CellText(1, 0), "");
  EXPECT_EQ(TablePart(result.newCursor), Cell(0, 1));
  // The auxiliary paths may be empty; when they are set, they must also point into the edited
  // cell.
  for (const CVedTextPos* aux : {&result.startAux, &result.endAux}) {
    if (!aux->IsEmpty()) {
      EXPECT_EQ(TablePart(*aux), Cell(0, 1));
    }
  }
}

TEST_F(TableEditing, ARowThatGrowsIsReportedFromTheRowAboveToTheTableEnd) {
  Click(2730 - 10, 800);  // the end of "cd" in cell (1, 1), three characters wide
  EditResult result;
  EXPECT_NE(t.table.InsertText("efg", &result), 0);
  // Column 1 holds three characters, so "cdefg" takes two lines. The height grows by one
  // kLinePitch, and the reported range ends at the bottom rule, now y 3 of row 1 instead of y 2.
  EXPECT_EQ(result.heightDelta, kLinePitch);
  EXPECT_EQ(t.table.TableHeight(), 1225 + kLinePitch);
  EXPECT_EQ(result.rangeStart, PathOf(Grid(0, 0, 0, 0)));
  EXPECT_EQ(result.rangeEnd, PathOf(Grid(1, 2, 6, 3)));
  EXPECT_EQ(TablePart(result.newCursor), Cell(1, 1));
}

TEST_F(TableEditing, SearchFindsJoinedCellsThroughTheirRecords) {
  TableFixture joined;
  TableSpec spec;
  spec.flags = {kJoinsRight, kJoinedLeft, 0, 0, 0, 0};
  spec.texts = {"", "", "", "", "find", ""};
  ASSERT_EQ(joined.Load(joined.Stream(spec)), 1);
  joined.table.RenumberCells();  // object 4 now sits at grid position 5
  CVedTextRange found;
  EXPECT_NE(joined.table.FindText(0, kFindFromStart, "find", &found), 0);
  // Grid position 5 is row 1, column 2 of a three-column table, which is where the text of object
  // 4 is found.
  EXPECT_EQ(joined.table.Caret(), Cell(1, 2));
  EXPECT_EQ(joined.table.PathToTablePos(&found.start), Cell(1, 2));
  EXPECT_EQ(joined.table.PathToTablePos(&found.end), Cell(1, 2));
}

TEST_F(TableEditing, SearchGoesCellByCellAndNotFromAGridPointWithNothingAfterIt) {
  CVedTextRange found;
  EXPECT_NE(t.table.FindText(0, kFindFromStart, "cd", &found), 0);
  EXPECT_EQ(t.table.Caret(), Cell(1, 1));
  // From the caret in cell (1, 1) a forward search cannot reach "xyz" in cell (0, 2), but a
  // backward search finds it.
  EXPECT_EQ(t.table.FindText(0, kFindNext, "xyz", &found), 0);
  EXPECT_NE(t.table.FindText(0, kFindPrevious, "xyz", &found), 0);
  EXPECT_EQ(t.table.Caret(), Cell(0, 2));
  Click(5100, 1100);  // the right end of the bottom rule
  // Nothing follows the bottom rule's right end, so a forward search from there fails even though
  // "ab" exists.
  EXPECT_EQ(t.table.FindText(0, kFindNext, "ab", &found), 0);
}

TEST_F(TableEditing, DrawingABandBelowTheTableDrawsNothing) {
  DrawResult drawn;
  // A band covering the table paints it and reports the height 1225. The band starting at 2000
  // lies below the table, so it paints nothing and still reports the height.
  EXPECT_EQ(t.table.Draw(nullptr, 0, 0, 0, 5000, &drawn), 1);
  EXPECT_EQ(drawn.painted, 1);
  EXPECT_EQ(drawn.height, 1225);
  EXPECT_EQ(t.table.Draw(nullptr, 0, 2000, 0, 5000, &drawn), 0);
  EXPECT_EQ(drawn.painted, 0);
  EXPECT_EQ(drawn.height, 1225);
}

TEST_F(TableEditing, TheWholeTableGoesOutAndComesBackThroughItsRangeStream) {
  platform::CMemFile file;
  {
    platform::CArchive archive(&file, platform::CArchive::kStore);
    // With null from and to the whole table is stored, and the bytes must match the fixture's
    // store from the grid start to the right end of the bottom rule.
    EXPECT_EQ(t.table.SerializeRange(archive, kFormatOwnBlock, 0, nullptr, nullptr, nullptr), 1);
    archive.Close();
  }
  const Bytes stored(file.Data(), file.Data() + file.GetLength());
  EXPECT_EQ(stored, t.StoreTable(t.table.GridStart(), Grid(1, 2, 6, 2)));
  CTableObject copy;
  // Prepare readies an empty table to load into, and loading all 2 x 3 cells reports the whole
  // 1225 as the change in height.
  t.Prepare(copy);
  Bytes bytes = stored;
  platform::CMemFile in(bytes.data(), bytes.size());
  platform::CArchive load(&in, platform::CArchive::kLoad);
  EditResult result;
  EXPECT_EQ(copy.SerializeRange(load, kFormatOwnBlock, 0, nullptr, nullptr, &result), 1);
  EXPECT_EQ(copy.Rows(), 2);
  EXPECT_EQ(copy.Columns(), 3);
  EXPECT_EQ(result.heightDelta, 1225);
  // Reset and Clear leave a table with no cells, whose store answers -1.
  copy.Reset();
  copy.Clear();
  // A table without cells has nothing to store.
  platform::CMemFile empty;
  platform::CArchive archive(&empty, platform::CArchive::kStore);
  EXPECT_EQ(copy.SerializeRange(archive, kFormatOwnBlock, 0, nullptr, nullptr, nullptr), -1);
}

TEST_F(TableEditing, PlainTextOfTheRowsBetweenTwoGridPoints) {
  platform::CMemFile file;
  {
    platform::CArchive archive(&file, platform::CArchive::kStore);
    // From the top rule to the rule under row 0: that rule counts as row 0.
    const CVedTextPos from = PathOf(Grid(0, 0, 0, 0));
    const CVedTextPos to = PathOf(Grid(1, 0, 0, 0));
    // Plain text puts each cell of the row on a line of its own, with CR LF between cells and none
    // at the end, so row 0 reads "ab", "" and "xyz".
    EXPECT_EQ(t.table.SerializeRange(archive, kFormatPlainText, 0, &from, &to, nullptr), 1);
    archive.Close();
  }
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.Data()), file.GetLength()),
            "ab\r\n\r\nxyz");
}

}  // namespace
}  // namespace table_test

namespace table_test {
namespace {

class TableRanges : public ::testing::Test {
 protected:
  void SetUp() override {
    TableSpec spec;
    spec.texts = {"ab", "", "xyz", "", "cd", ""};
    ASSERT_EQ(t.Load(t.Stream(spec)), 1);
  }

  CVedTextPos GridPath(const TableCaret& pos) {
    CVedTextPos path;
    t.table.TablePosToPath(pos, &path);
    return path;
  }

  // A place inside a cell's text, `x` twips from the cell's left.
  CVedTextPos InCell(int32_t row, int32_t column, int32_t x) {
    CVedTextPos path;
    // The cell gives the path inside its text at x and y 0, then TablePosToPath puts that cell's
    // table pairs in front of it.
    t.table.CellOf(column, row)->PositionFromPoint(0, nullptr, x, 0, &path);
    t.table.TablePosToPath(Cell(row, column), &path);
    return path;
  }

  TableFixture t;
};

TEST_F(TableRanges, ARangeOverRowsEmptiesEveryCellInIt) {
  // From the top-left corner to the right end of the rule under row 0:
  // that rule closes row 0, so row 1 keeps its text.
  const CVedTextPos from = GridPath(Grid(0, 0, 0, 0));
  // Grid(1, 2, 6, 0) is x 6 of column 2, its right rule, on the rule under row 0.
  const CVedTextPos to = GridPath(Grid(1, 2, 6, 0));
  EditResult result;
  EXPECT_EQ(t.table.DeleteRange(&from, &to, &result), 1);
  EXPECT_EQ(t.CellText(0, 0), "");
  EXPECT_EQ(t.CellText(2, 0), "");
  EXPECT_EQ(t.CellText(1, 1), "cd");
  EXPECT_EQ(result.changed, 1);
  EXPECT_EQ(result.heightDelta, 0);
  // The reported range runs from the first cell to the last cell of row 0.
  EXPECT_EQ(t.table.PathToTablePos(&result.rangeStart), Cell(0, 0));
  EXPECT_EQ(t.table.PathToTablePos(&result.rangeEnd), Cell(0, 2));
}

TEST_F(TableRanges, ARangeOnOneRuleLineOrOnePointDoesNothing) {
  // Both ends lie on the rule under row 0, at y 0 of row 1, so no cell lies between them. A
  // delete, a one-point delete and a font read all answer 0.
  const CVedTextPos from = GridPath(Grid(1, 0, 1, 0));
  const CVedTextPos to = GridPath(Grid(1, 2, 3, 0));
  EditResult result;
  EXPECT_EQ(t.table.DeleteRange(&from, &to, &result), 0);
  EXPECT_EQ(t.table.DeleteRange(&from, &from, &result), 0);
  EXPECT_EQ(result.changed, 0);
  CharFormat format;
  EXPECT_EQ(t.table.GetCharFont(&format, &from, &to), 0);
  EXPECT_EQ(t.CellText(0, 0), "ab");
  EXPECT_EQ(t.CellText(1, 1), "cd");
}

TEST_F(TableRanges, ARangeInsideOneCellStaysInsideIt) {
  // Column 2 holds five characters in 650 twips, 130 each, so 130 to 260 covers its second
  // character.
  const CVedTextPos from = InCell(0, 2, 130);
  const CVedTextPos to = InCell(0, 2, 260);
  // The cell deletes as it would on its own.
  TableFixture twin;
  TableSpec spec;
  spec.texts = {"ab", "", "xyz", "", "cd", ""};
  ASSERT_EQ(twin.Load(twin.Stream(spec)), 1);
  // StripTablePairs leaves the cell's own path, which the twin's cell deletes with directly.
  const CVedTextPos innerFrom = t.table.StripTablePairs(from);
  const CVedTextPos innerTo = t.table.StripTablePairs(to);
  EditResult result;
  twin.table.CellOf(2, 0)->DeleteRange(&innerFrom, &innerTo, &result);
  // The twin's text must have changed, so that equal texts below show the table really deleted.
  ASSERT_NE(twin.CellText(2, 0), "xyz");
  EXPECT_EQ(t.table.DeleteRange(&from, &to, &result), 1);
  EXPECT_EQ(t.CellText(2, 0), twin.CellText(2, 0));
  EXPECT_EQ(t.CellText(0, 0), "ab");
  EXPECT_EQ(t.table.Caret(), Cell(0, 2));
  EXPECT_EQ(t.table.PathToTablePos(&result.newCursor), Cell(0, 2));
}

TEST_F(TableRanges, AttributesReadOverCellsKeepOnlyWhatTheyShare) {
  CharFormat bigger;
  t.table.GetCharFont(&bigger, nullptr, nullptr);
  // Only kMaskSize is set, so only the size of "ab", from 0 to 260, grows by 20.
  bigger.size += 20;
  bigger.mask = kMaskSize;
  const CVedTextPos from = InCell(0, 0, 0);
  const CVedTextPos to = InCell(0, 0, 260);
  EditResult result;
  EXPECT_EQ(t.table.SetCharFont(&bigger, &from, &to, &result), 1);
  CharFormat read;
  read.mask = kMaskEveryField;
  const CVedTextPos rowStart = GridPath(Grid(0, 0, 0, 0));
  const CVedTextPos rowEnd = GridPath(Grid(1, 2, 6, 0));
  // Read over all of row 0, the size differs between "ab" and the other cells, so its mask bit is
  // cleared. Bold is shared by all of them and keeps its bit.
  EXPECT_EQ(t.table.GetCharFont(&read, &rowStart, &rowEnd), 1);
  EXPECT_EQ(read.mask & kMaskSize, 0);
  EXPECT_NE(read.mask & kMaskBold, 0);
  read.mask = kMaskEveryField;
  EXPECT_EQ(t.table.GetCharFont(&read, &from, &to), 1);
  EXPECT_EQ(read.size, bigger.size);
}

}  // namespace
}  // namespace table_test

namespace table_test {
namespace {

class TablePaste : public ::testing::Test {
 protected:
  void SetUp() override {
    TableSpec spec;
    spec.texts = {"ab", "", "xyz", "", "cd", ""};
    ASSERT_EQ(t.Load(t.Stream(spec)), 1);
  }

  // Bytes are taken by value, so the memory file reads its own copy. A null from and to make
  // SerializeRange insert at the caret.
  int Paste(CTableObject& table, Bytes bytes, EditResult* result) {
    platform::CMemFile file(bytes.data(), bytes.size());
    platform::CArchive archive(&file, platform::CArchive::kLoad);
    return table.SerializeRange(archive, kFormatOwnBlock, 0, nullptr, nullptr, result);
  }

  void Click(int32_t x, int32_t y) {
    ASSERT_EQ(t.table.PositionFromPoint(1, nullptr, x, y, nullptr), 0);
  }

  TableFixture t;
};

TEST_F(TablePaste, WholeRowsGoInBeforeTheCaretsRow) {
  // The range from the top-left corner to the right end of the rule under row 0 stores row 0
  // alone.
  const Bytes row0 = t.StoreTable(Grid(0, 0, 0, 0), Grid(1, 2, 6, 0));
  Click(2400, 800);  // cell (1, 1)
  EditResult result;
  EXPECT_EQ(Paste(t.table, row0, &result), 1);
  EXPECT_EQ(t.table.Rows(), 3);
  // The pasted row becomes row 1 and the old row 1 becomes row 2, so "cd" is now at column 1, row
  // 2.
  EXPECT_EQ(t.CellText(0, 1), "ab");
  EXPECT_EQ(t.CellText(2, 1), "xyz");
  EXPECT_EQ(t.CellText(1, 2), "cd");
  EXPECT_EQ(result.changed, 1);
  // The height grows by one rule of 175 twips plus one line.
  EXPECT_EQ(result.heightDelta, 175 + kLinePitch);
  EXPECT_EQ(t.table.Caret(), Cell(1, 0));
  // The auxiliary paths run from the rule above the inserted row to the right end of the rule
  // below it.
  EXPECT_EQ(t.table.PathToTablePos(&result.startAux), Grid(1, 0, 0, 0));
  EXPECT_EQ(t.table.PathToTablePos(&result.endAux), Grid(2, 2, 6, 0));
}

TEST_F(TablePaste, WholeColumnsGoInBeforeTheCaretsColumnWithTheirWidths) {
  // Ending at the bottom rule's left end of column 1 stores column 0 alone, which is four
  // characters wide.
  const Bytes column0 = t.StoreTable(Grid(0, 0, 0, 0), Grid(1, 1, 0, 2));
  Click(2400, 300);  // cell (0, 1)
  EditResult result;
  EXPECT_EQ(Paste(t.table, column0, &result), 1);
  EXPECT_EQ(t.table.Columns(), 4);
  // The inserted column keeps column 0's width of four characters.
  EXPECT_EQ(t.table.ColumnWidths()[1], 4 * kPitch);
  EXPECT_EQ(t.CellText(1, 0), "ab");
  EXPECT_EQ(t.CellText(2, 0), "");
  EXPECT_EQ(t.table.Caret(), Cell(0, 1));
}

TEST_F(TablePaste, RowsOfAnotherWidthOrADamagedStreamPasteNothing) {
  TableFixture narrow;
  TableSpec spec;
  spec.columns = 2;
  spec.widths = {4, 3};
  ASSERT_EQ(narrow.Load(narrow.Stream(spec)), 1);
  const Bytes row0 = t.StoreTable(Grid(0, 0, 0, 0), Grid(1, 2, 6, 0));
  EditResult result;
  // A two-column table takes no three-column row.
  EXPECT_EQ(Paste(narrow.table, row0, &result), 0);
  EXPECT_EQ(result.changed, 0);
  EXPECT_EQ(narrow.table.Rows(), 2);
  Bytes broken = row0;
  // A changed first byte, or a stream cut to 40 bytes, is refused, and the table keeps its two
  // rows.
  broken[0] = 'X';
  EXPECT_EQ(Paste(t.table, broken, &result), 0);
  EXPECT_EQ(Paste(t.table, Bytes(row0.begin(), row0.begin() + 40), &result), 0);
  EXPECT_EQ(t.table.Rows(), 2);
}

// An older stream gives its widths in twips; one at the top of the int32
// range is rounded to characters without overflowing and refused as a
// width, so the column keeps the width it was inserted with.
TEST_F(TablePaste, AnOldStreamsWidthAtTheTopOfTheRangeIsRefused) {
  Bytes column0 = t.StoreTable(Grid(0, 0, 0, 0), Grid(1, 1, 0, 2));
  constexpr size_t kVersionField = 16;
  // 16 + 32 + 2 = 50, so the first width begins 50 bytes in.
  constexpr size_t kFirstWidth = 16 + 8 * 4 + 2;  // after two rows' flag bytes
  column0[kVersionField] = 1;
  // The bytes FF FF FF 7F read little-endian as 0x7FFFFFFF, the largest int32.
  for (size_t i = 0; i < 4; ++i) column0[kFirstWidth + i] = i < 3 ? 0xFF : 0x7F;
  Click(2400, 300);
  EditResult result;
  EXPECT_EQ(Paste(t.table, column0, &result), 1);
  EXPECT_EQ(t.table.Columns(), 4);
  // The width stays far under 100 characters, so the huge width was not taken.
  EXPECT_LT(t.table.ColumnWidths()[1], 100 * kPitch);
  EXPECT_EQ(t.CellText(1, 0), "ab");
}

}  // namespace
}  // namespace table_test

namespace table_test {
namespace {

class CaretLineText : public ::testing::Test {
 protected:
  void SetUp() override {
    TableSpec spec;
    spec.texts = {"ab", "", "xyz", "", "cd", ""};
    ASSERT_EQ(t.Load(t.Stream(spec)), 1);
  }

  // Writes the caret's line for the given part into a store archive, returns the bytes and puts
  // the call's result in answer.
  std::string Line(int part, int* answer) {
    platform::CMemFile file;
    {
      platform::CArchive archive(&file, platform::CArchive::kStore);
      *answer = t.table.WriteCaretLineText(archive, part);
      archive.Close();
    }
    return std::string(reinterpret_cast<const char*>(file.Data()), file.GetLength());
  }

  // Readable text with "|" standing for a cell separator.
  static std::string Sjis(const std::string& readable) {
    std::string out;
    for (char c : readable) {
      if (c == '|') {
        // Each "|" becomes the byte 0xFE followed by the Shift JIS form of the box-drawing bar.
        // The optional from Utf8ToSjis is dereferenced, so that conversion must succeed.
        out += '\xFE';
        out += *platform::Utf8ToSjis("│");
      } else {
        out += c;
      }
    }
    return out;
  }

  TableFixture t;
};

TEST_F(CaretLineText, UpToTheWholeAndFromTheCaretInACell) {
  // 2860 + 260 is two characters into "xyz", so the caret sits after "xy" in cell (0, 2).
  ASSERT_EQ(t.table.PositionFromPoint(1, nullptr, 2860 + 260, 300, nullptr), 0);
  int answer = 0;
  EXPECT_EQ(Line(CTableObject::kLineUpToCaret, &answer), Sjis("|ab||xy"));
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(Line(CTableObject::kLineWhole, &answer), Sjis("|ab||xyz"));
  // Part 3 gives the text from the caret to the cell's end, here "z".
  EXPECT_EQ(Line(3, &answer), "z");
  EXPECT_EQ(answer, 1);
}

TEST_F(CaretLineText, OnARuleTheRuledLineUpToTheCaret) {
  ASSERT_EQ(t.table.PositionFromPoint(1, nullptr, 2470, 600, nullptr), 0);  // (1, 1), x 2
  int answer = 0;
  // On a rule, the line up to the caret is made of box-drawing characters, compared in Shift JIS.
  EXPECT_EQ(Line(CTableObject::kLineUpToCaret, &answer), *platform::Utf8ToSjis("├────┼─"));
  EXPECT_EQ(answer, 1);
  platform::CMemFile file;
  platform::CArchive load(&file, platform::CArchive::kLoad);
  // An archive opened for loading takes no text, so the call answers 0.
  EXPECT_EQ(t.table.WriteCaretLineText(load, CTableObject::kLineWhole), 0);
}

}  // namespace
}  // namespace table_test

namespace table_test {
namespace {

// Cells wrap a move from one of their lines to the next only when the
// renderer's two wrap switches are both on (or the rules are no lines of
// their own); otherwise the move leaves the cell onto its rules.
TEST(TableWrap, TheRenderersSwitchesDecideWhetherCellsWrap) {
  for (const bool wrap : {false, true}) {
    TableFixture t;
    TableSpec spec;
    spec.texts = {"abcdef", "", "", "", "", ""};  // two lines in cell (0, 0)
    ASSERT_EQ(t.Load(t.Stream(spec)), 1);
    t.f.renderer().SetWrapSwitches(wrap ? 1 : 0, 1);
    // Six characters in a four-character column make two lines, and the click lands at the start
    // of the second line.
    ASSERT_EQ(t.table.PositionFromPoint(1, nullptr, 1690, 175 + kLinePitch + 10, nullptr), 0);
    const MoveParams params{1, 1690, 1};
    EXPECT_EQ(t.table.MoveCursor(kMovePrevChar, &params, nullptr, nullptr), kMoveDone);
    // Moving left from that line start reaches the first line only when the first switch is on;
    // otherwise the caret leaves the cell onto the grid.
    EXPECT_EQ(t.table.Caret(), wrap ? Cell(0, 0) : Grid(0, 0, 0, 2)) << "wrap " << wrap;
    if (wrap) {
      // Left and right keep the caret top for the next move up or down;
      // a move up takes the new line's.
      EXPECT_EQ(t.table.CaretTop(), 175 + kLinePitch);
      EXPECT_EQ(t.table.MoveCursor(kMoveLineEnd, &params, nullptr, nullptr), kMoveDone);
      EXPECT_EQ(t.table.CaretTop(), 175 + kLinePitch);
      EXPECT_EQ(t.table.MoveCursor(kMoveLineDown, &params, nullptr, nullptr), kMoveDone);
      EXPECT_EQ(t.table.CaretTop(), 175 + kLinePitch);
    }
  }
}

}  // namespace
}  // namespace table_test

namespace table_test {
namespace {

TEST(TableMoveFrom, AMoveFromAGivenPositionStartsThere) {
  TableFixture t;
  TableSpec spec;
  spec.texts = {"ab", "", "xyz", "", "cd", ""};
  ASSERT_EQ(t.Load(t.Stream(spec)), 1);
  CVedTextPos from;
  t.table.TablePosToPath(Grid(0, 1, 0, 1), &from);  // the left rule of cell (0, 1)
  CVedTextPos out;
  // params is null and from gives the place to start from, so the move goes right from the rule
  // into cell (0, 1) with no click first.
  EXPECT_EQ(t.table.MoveCursor(kMoveNextChar, nullptr, &from, &out), kMoveDone);
  EXPECT_EQ(t.table.Caret(), Cell(0, 1));
  EXPECT_EQ(t.table.PathToTablePos(&out), Cell(0, 1));
  // A table start ignores it.
  EXPECT_EQ(t.table.MoveCursor(kMoveDocumentStart, nullptr, &from, &out), kMoveDone);
  EXPECT_EQ(t.table.Caret(), Grid(0, 0, 0, 0));
}

}  // namespace
}  // namespace table_test
