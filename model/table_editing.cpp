// The table's caret moves and hit tests. A move first goes to the cell
// under the caret; only when the cell reaches its edge (or for the moves
// that belong to the table as a whole) does the table carry it on: from
// cell to cell when the ruled lines are not lines of their own, else onto
// the ruled-line grid and along it.
#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/renderer.h"
#include "model/table_object.h"
#include "model/text_navigator.h"
#include "model/text_object.h"
#include "model/texts.h"
#include "platform/file.h"

namespace {

// Commands of the table as a whole (besides the text moves of its cells).
constexpr int kMoveLineStartAtTop = 21;  // start of the line at the caret top's height
constexpr int kMoveLineEndAtTop = 22;    // end of that line
constexpr int kMoveEnterCell = 1025;
constexpr int kMoveNextCell = 1026;
constexpr int kMovePrevCell = 1027;
// The corner moves come in pairs, one to the upper-left corner of a row, column or cell and one to
// its lower-right corner, as MoveToFixedPlace places them.
constexpr int kMoveRowStartCorner = 1281;
constexpr int kMoveRowEndCorner = 1282;
constexpr int kMoveColumnTopCorner = 1297;
constexpr int kMoveColumnBottomCorner = 1298;
constexpr int kMoveCellTopCorner = 1313;
constexpr int kMoveCellBottomCorner = 1314;

// The rectangle kind asked of a cell for its caret's line box, whose top LineTopOf adds to the
// cell's top.
constexpr int kRectLineBox = 3;

// Moves the table carries out itself even when the caret is in a cell. The
// last line's start is one of them: it is how a move back from below
// enters the table, wherever its caret was left.
bool IsTableWideMove(int command) {
  switch (command) {
    case kMoveDocumentStart:
    case kMoveDocumentEnd:
    case kMoveFirstLineAtX:
    case kMoveLastLineAtX:
    case kMoveLastLineStart:
    case kMoveNextCell:
    case kMovePrevCell:
    case kMoveRowStartCorner:
    case kMoveRowEndCorner:
    case kMoveColumnTopCorner:
    case kMoveColumnBottomCorner:
    case kMoveCellTopCorner:
    case kMoveCellBottomCorner:
      return true;
    default:
      return false;
  }
}

// Moves that start wherever they start, whatever the from-position says.
bool IgnoresFrom(int command) {
  // Besides the two document ends, every command numbered from kMoveFirstLineAtX up to
  // kMoveLastWordStart counts here, so a command given a number inside that span is treated the
  // same way.
  return command == kMoveDocumentStart || command == kMoveDocumentEnd ||
         (command >= kMoveFirstLineAtX && command <= kMoveLastWordStart);
}

// Moves after which a caret in a cell keeps its caret top, so that the
// next move up or down starts from the line it came from.
bool KeepsCaretTop(int command) {
  switch (command) {
    case kMovePrevChar:
    case kMoveNextChar:
    case kMoveLineStart:
    case kMoveLineEnd:
    case kMoveLineStartAtTop:
    case kMoveLineEndAtTop:
      return true;
    default:
      return false;
  }
}

// Any answer other than done or failed, such as before-start or after-end, reports that the cell
// reached its edge and that the table is to carry the move on.
bool IsEdge(int answer) { return answer != kMoveDone && answer != kMoveFailed; }

// A cell caret carries no grid offsets; a grid caret keeps x and y inside the grid cell at its row
// and column.
TableCaret Cell(int32_t row, int32_t column) { return {kCaretInCell, row, column, 0, 0}; }
TableCaret Grid(int32_t row, int32_t column, int32_t x, int32_t y) {
  return {kCaretOnGrid, row, column, x, y};
}

}  // namespace

// In a cell, the line top is the cell's top plus the top of the line box the cell reports. On the
// grid, y 0 is the rule at the row's top, y n of 1 or more is the n-th text line one pitch apart,
// and the last row's bottom line lies under the row's full height. With row top 100, rule height 4
// and pitch 20, y 3 gives 100 + 4 + 2 * 20 = 144.
int32_t CTableObject::LineTopOf(const TableCaret& pos) const {
  if (pos.mode == kCaretInCell) {
    CTableCellObj* cell = CellOf(pos.column, pos.row);
    if (cell == nullptr) return 0;
    platform::RECT line{};
    cell->GetPositionRect(&line, kRectLineBox, nullptr, nullptr);
    return GetCellRect(pos.column, pos.row).top + line.top;
  }
  // The row is clamped, so a caret past the last row measures from the last row, and a table
  // without rows uses row 0.
  const int32_t row = std::clamp(pos.row, 0, std::max(0, rows_ - 1));
  int32_t top = RowTop(row);
  if (pos.y <= 0 || rows_ == 0) return top;
  if (row == rows_ - 1 && pos.y >= RowSpan(row)) return top + ruleHeight_ + rowHeights_[row];
  return top + ruleHeight_ + (pos.y - 1) * LinePitch();
}

// Only the position is set; cellPath and x keep their default values.
CTableObject::CellMove CTableObject::GridMove(int32_t row, int32_t column, int32_t x,
                                              int32_t y) const {
  CellMove move;
  move.pos = TableCaret{kCaretOnGrid, row, column, x, y};
  return move;
}

// Steps through the grid index by step (1 forward, -1 back), skipping positions that hold the same
// cell object as the start and positions flagged as joined above or left, so each other cell is
// met once, at its top-left position. Example: from index 1, where positions 1 and 2 hold one
// joined cell, the walk skips 2 and answers 3. A start outside the grid, or no further cell,
// answers -1.
int32_t CTableObject::CellInReadingOrder(int32_t index, int step) const {
  const int32_t count = rows_ * columns_;
  if (index < 0 || index >= count) return -1;
  const int32_t object = records_[static_cast<size_t>(index)].objectIndex;
  for (int32_t i = index + step; i >= 0 && i < count; i += step) {
    const TableCellRecord& record = records_[static_cast<size_t>(i)];
    if (record.objectIndex == object || (record.flags & (kJoinedAbove | kJoinedLeft)) != 0) {
      continue;
    }
    return i;
  }
  return -1;
}

// Runs the cell's line start or end move from the cell's line at the caret top's height, clamped
// into the cell, with x 0 and the caller's setCursor and wrap. params.value stays as the move's x.
// A point the cell does not resolve with 0 fails the move before out is written; after that, out
// holds the cell's path whatever the cell's move answered.
int CTableObject::MoveToCellLine(int32_t column, int32_t row, bool atStart,
                                 const MoveParams& params, CellMove* out) {
  CTableCellObj* cell = CellOf(column, row);
  if (cell == nullptr) return kMoveFailed;
  CVedTextPos line;
  if (cell->PositionFromPoint(0, nullptr, 0, ClampIntoCell(column, row, 1, caretTop_), &line) !=
      0) {
    return kMoveFailed;
  }
  CellMove move;
  move.pos = TableCaret{kCaretInCell, row, column, 0, 0};
  move.x = params.value;
  const MoveParams cellParams{params.setCursor, 0, params.wrap};
  const int answer =
      cell->MoveCursor(atStart ? kMoveLineStart : kMoveLineEnd, &cellParams, &line, &move.cellPath);
  if (out != nullptr) *out = move;
  return answer;
}

// Handles the moves whose target follows from the caret's row and column alone, not from its place
// inside a cell's text. Row and column are clamped into the table first, so a grid caret in the
// right margin (column equal to columns_) counts as standing in the last column.
int CTableObject::MoveToFixedPlace(int command, const MoveParams& params, CellMove* out) {
  const int32_t row = std::clamp(caret_.row, 0, rows_ - 1);
  const int32_t column = std::clamp(caret_.column, 0, columns_ - 1);
  const int32_t lastRow = rows_ - 1;
  // The corner under a row is the next row's top rule, or, for the last row, the line beneath it
  // at y RowSpan(lastRow), as no row follows to start at.
  auto belowRow = [&](int32_t c, int32_t x) {
    return row < lastRow ? GridMove(row + 1, c, x, 0) : GridMove(lastRow, c, x, RowSpan(lastRow));
  };
  const bool grid = ruleGrid_ != 0;
  switch (command) {
    case kMoveParagraphStart:
    case kMoveParagraphEnd:
      *out = CellMove{caret_, CVedTextPos{}, params.value};
      // The table caret stays where it is; in a cell, the cell's current cursor becomes the
      // answered path.
      if (caret_.mode == kCaretInCell && CellOf(caret_.column, caret_.row) != nullptr) {
        CellOf(caret_.column, caret_.row)->GetCursor(&out->cellPath);
      }
      return kMoveDone;
    case kMoveRowStartCorner:
      *out = GridMove(row, 0, 0, 0);
      return kMoveDone;
    case kMoveCellTopCorner:
      *out = GridMove(row, column, 0, 0);
      return kMoveDone;
    case kMoveRowEndCorner:
      *out = belowRow(columns_ - 1, ColumnSpan(columns_ - 1));
      return kMoveDone;
    case kMoveCellBottomCorner:
      *out = belowRow(column, ColumnSpan(column));
      return kMoveDone;
    case kMoveColumnTopCorner:
      *out = GridMove(0, column, 0, 0);
      return kMoveDone;
    case kMoveColumnBottomCorner:
      *out = GridMove(lastRow, column, ColumnSpan(column), RowSpan(lastRow));
      return kMoveDone;
    case kMoveDocumentStart:
      // With a grid the document ends are the grid's own corners; without one they are the first
      // and last cells' text.
      if (grid) *out = GridMove(0, 0, 0, 0);
      return grid ? kMoveDone : MoveToFirstCell(params, out);
    case kMoveDocumentEnd:
      if (grid) *out = CellMove{GridEnd(), CVedTextPos{}, params.value};
      return grid ? kMoveDone : MoveToLastCell(params, out);
    case kMoveFirstLineAtX:
    case kMoveLastLineAtX: {
      const bool top = command == kMoveFirstLineAtX;
      // The column is the one under x = params.value on the grid's first line.
      const GridPoint at = PointToGrid(params.value, 0);
      if (grid) {
        *out = top ? GridMove(0, at.column, at.x, 0)
                   : GridMove(lastRow, at.column, at.x, RowSpan(lastRow));
        out->x = params.value;
        return kMoveDone;
      }
      // Without a grid the move enters the column's top or bottom cell, and a right-margin column
      // is clamped to the last one.
      const int32_t c = std::min(at.column, columns_ - 1);
      return top ? MoveToColumnTop(c, params, out) : MoveToColumnBottom(c, params, out);
    }
    case kMoveLastLineStart:
      // Back from the line below, the table's last line is its last row's
      // text, not the rule under it: the move has no grid form.
      return MoveToLastRowStart(params, out);
    case kMovePrevLineStart:
    case kMovePrevParagraph:
    case kMovePrevWord:
      return MoveBackThroughCells(command, params, out);
    case kMoveNextParagraph:
    case kMoveNextWord:
      return MoveOnThroughCells(command, params, out);
    case kMoveNextCell:
    case kMovePrevCell: {
      const bool next = command == kMoveNextCell;
      int32_t index = -1;
      if (caret_.mode == kCaretInCell) {
        // In a cell the next cell comes from the reading-order walk; on the grid, from the cell
        // position after or before the grid place.
        index = CellInReadingOrder(row * columns_ + column, next ? 1 : -1);
      } else {
        index = next ? NextCellPosition(caret_.column, caret_.row, caret_.x, caret_.y)
                     : PreviousCellPosition(caret_.column, caret_.row, caret_.x, caret_.y);
      }
      // With no cell left the move answers the table's edge instead of failing, which MoveCursor
      // passes on with the caret restored.
      if (index < 0) return next ? kMoveAfterEnd : kMoveBeforeStart;
      // The grid index splits into column index % columns_ and row index / columns_: index 7 in a
      // 3-column table is row 2, column 1, entered at its start.
      return MoveInCell(index % columns_, index / columns_, kMoveDocumentStart, params, out);
    }
    default:
      return kMoveFailed;
  }
}

// Carries a move on from the edge of the caret's cell when the rules are not positions of their
// own. Character moves enter the neighbouring cell in reading order at its far end or its start,
// line moves enter the cell above or below on its last or first line at the move's x, and the
// line-at-top moves go to the row's first or last cell. Every other command falls through to
// MoveToFixedPlace.
int CTableObject::MoveAcrossCells(int command, const MoveParams& params, CellMove* out) {
  int32_t column = caret_.column;
  int32_t row = caret_.row;
  // The caret's grid index, row-major: row 2, column 1 of a 3-column table is 7.
  const int32_t here = row * columns_ + column;
  switch (command) {
    case kMovePrevChar: {
      const int32_t index = CellInReadingOrder(here, -1);
      if (index < 0) return kMoveBeforeStart;
      return MoveInCell(index % columns_, index / columns_, kMoveDocumentEnd, params, out);
    }
    case kMoveNextChar:
    case kMoveNextLineStart: {
      const int32_t index = CellInReadingOrder(here, 1);
      if (index < 0) return kMoveAfterEnd;
      return MoveInCell(index % columns_, index / columns_, kMoveDocumentStart, params, out);
    }
    case kMoveLineUp:
      if (FindNeighbourCell(1, &column, &row) < 0) return kMoveBeforeStart;
      return MoveInCell(column, row, kMoveLastLineAtX, params, out);
    case kMoveLineDown:
      if (FindNeighbourCell(2, &column, &row) < 0) return kMoveAfterEnd;
      return MoveInCell(column, row, kMoveFirstLineAtX, params, out);
    case kMoveLineStartAtTop:
      // The line-at-top moves reach the line start of the row's first cell or the line end of its
      // last cell, at the caret top's height.
      return MoveToCellLine(0, row, true, params, out);
    case kMoveLineEndAtTop:
      return MoveToCellLine(columns_ - 1, row, false, params, out);
    default:
      return MoveToFixedPlace(command, params, out);
  }
}

// With rules as positions, a move off a cell's edge lands on the grid around the cell. first, top,
// last and bottom are the columns and rows bounding the caret's cell as FindCellEdge reports them.
int CTableObject::MoveOutOfCell(int command, const MoveParams& params, CellMove* out) {
  int32_t first = caret_.column;
  int32_t top = caret_.row;
  FindCellEdge(3, &first, &top);
  int32_t last = caret_.column;
  int32_t bottom = caret_.row;
  FindCellEdge(4, &last, &bottom);
  FindCellEdge(2, &last, &bottom);
  FindCellEdge(1, &first, &top);
  // line is the grid place on the cell's left edge at the caret top's height, so a character move
  // leaves on the same text line it was on.
  const GridPoint line = PointToGrid(ColumnLeft(first), caretTop_);
  const GridPoint at = PointToGrid(params.value, caretTop_);
  switch (command) {
    // Back out of a cell lands on the rule at its left, on the caret's line; forward out lands on
    // the rule left of the next column, or on the table's right rule at ColumnSpan(last) for the
    // last column.
    case kMovePrevChar:
      *out = GridMove(line.row, first, 0, line.y);
      return kMoveDone;
    case kMoveNextChar:
      *out = last + 1 < columns_ ? GridMove(line.row, last + 1, 0, line.y)
                                 : GridMove(line.row, last, ColumnSpan(last), line.y);
      return kMoveDone;
    // Up lands on the rule above the cell's top row at the caret's x; down on the rule under its
    // bottom row, or on the last row's bottom line.
    case kMoveLineUp:
      *out = GridMove(top, at.column, at.x, 0);
      break;
    case kMoveLineDown:
      *out = bottom + 1 < rows_ ? GridMove(bottom + 1, at.column, at.x, 0)
                                : GridMove(bottom, at.column, at.x, RowSpan(bottom));
      break;
    case kMoveNextLineStart:
    case kMoveLineStartAtTop:
    case kMoveLineEndAtTop:
      return MoveAcrossCells(command, params, out);
    default:
      return MoveToFixedPlace(command, params, out);
  }
  // Only the vertical moves reach here; they answer params.value as the move's x.
  out->x = params.value;
  return kMoveDone;
}

// Moves a caret that stands on the ruled-line grid. The flags below place it: on a horizontal
// rule, on a vertical rule at a text line, in a margin (negative x or a column past the last), or
// on the table's right rule. Character moves step one place along a grid line and wrap between
// lines at the margin ends; a character move that leaves a vertical rule at a text line enters the
// neighbouring cell's text instead.
int CTableObject::MoveOnGrid(int command, const MoveParams& params, CellMove* out) {
  const TableCaret c = caret_;
  // margin is the left offset in pitch units, the number of grid places left of column 0: with
  // pitch 10 and offset 35 it is 3, so x runs down to -3.
  const int32_t margin = Pitch() > 0 ? leftOffset_ / Pitch() : 0;
  const int32_t lastRow = rows_ - 1;
  // endColumn is the column whose span ends a grid line: columns_ itself when its span is not
  // negative, else the last column.
  const int32_t endColumn = ColumnSpan(columns_) < 0 ? columns_ - 1 : columns_;
  const bool onRule = IsOnHorizontalLine(c.row, c.y);
  const bool vertical = IsOnVerticalLine(c.column, c.x);
  const bool onVertical = !onRule && vertical;  // at a text line
  const bool inMargin = c.x < 0 || c.column >= columns_;
  const bool rightRule = c.column == columns_ - 1 && c.x == ColumnSpan(c.column);
  // One line up: y less one inside the row, or from the row's top rule the last line (y RowSpan)
  // of the row above.
  auto lineAbove = [&](int32_t column, int32_t x) {
    return c.y > 0 ? GridMove(c.row, column, x, c.y - 1)
                   : GridMove(c.row - 1, column, x, RowSpan(c.row - 1));
  };
  // One line down: y plus one inside the row, or past the row's last line the top rule of the next
  // row.
  auto lineBelow = [&](int32_t column, int32_t x) {
    return c.y < RowSpan(c.row) ? GridMove(c.row, column, x, c.y + 1)
                                : GridMove(c.row + 1, column, x, 0);
  };
  // atTop is row 0's top rule and atBottom the last row's bottom line; no grid place lies beyond
  // either.
  const bool atTop = c.row == 0 && c.y == 0;
  const bool atBottom = c.row == lastRow && c.y >= RowSpan(lastRow);
  switch (command) {
    case kMovePrevChar:
      // From the left rule at a text line, with a margin present, back steps into the margin at x
      // -1.
      if (onVertical && c.column == 0 && c.x == 0 && margin > 0) {
        *out = GridMove(c.row, 0, -1, c.y);
      } else if (onVertical && !(c.column == 0 && c.x == 0)) {
        // Back from a vertical rule at a text line enters the cell on its left at its line end; on
        // the table's right rule that cell is the rule's own column.
        return MoveToCellLine(rightRule ? c.column : c.column - 1, c.row, false, params, out);
      } else if (c.column == 0 && c.x <= -margin) {
        if (atTop) return kMoveBeforeStart;
        *out = lineAbove(endColumn, ColumnSpan(endColumn));
      } else if (c.x > 0 || c.column == 0) {
        *out = GridMove(c.row, c.column, c.x - 1, c.y);
      } else {
        *out = GridMove(c.row, c.column - 1, ColumnSpan(c.column - 1), c.y);
      }
      return kMoveDone;
    case kMoveNextChar:
      if (onVertical && !rightRule && c.column < columns_) {
        // Forward from a vertical rule at a text line enters the cell to its right at its line
        // start.
        return MoveToCellLine(c.column, c.row, true, params, out);
      }
      // At the right end of a line, forward wraps to the left margin of the line below, or reports
      // after-end at the last row's bottom line.
      if (c.column == endColumn && c.x >= ColumnSpan(endColumn)) {
        if (atBottom) return kMoveAfterEnd;
        *out = lineBelow(0, -margin);
      } else if (c.x < ColumnSpan(c.column)) {
        *out = GridMove(c.row, c.column, c.x + 1, c.y);
      } else {
        *out = GridMove(c.row, c.column + 1, 0, c.y);
      }
      return kMoveDone;
    case kMoveLineUp:
      if (atTop) return kMoveBeforeStart;
      // On a vertical rule, in a margin or at a text line, a vertical move steps one grid line and
      // keeps params.value as x; from a horizontal rule between vertical lines it enters the cell
      // above or below, where y 0 means the cell above lies in the row before.
      if (vertical || inMargin || !onRule) {
        *out = lineAbove(c.column, c.x);
        out->x = params.value;
        return kMoveDone;
      }
      return MoveInCell(c.column, c.y == 0 ? c.row - 1 : c.row, kMoveLastLineAtX, params, out);
    case kMoveLineDown:
      if (atBottom) return kMoveAfterEnd;
      if (vertical || inMargin || !onRule) {
        *out = lineBelow(c.column, c.x);
        out->x = params.value;
        return kMoveDone;
      }
      return MoveInCell(c.column, c.row, kMoveFirstLineAtX, params, out);
    case kMoveLineStart:
      *out = GridMove(c.row, 0, 0, c.y);
      return kMoveDone;
    case kMoveLineEnd:
      *out = GridMove(c.row, columns_ - 1, ColumnSpan(columns_ - 1), c.y);
      return kMoveDone;
    case kMoveNextLineStart:
      // On the grid, the next line's start is the next cell's start.
      return MoveToFixedPlace(kMoveNextCell, params, out);
    // The line-at-top moves reach the margin ends of the grid line, beyond the plain line start
    // and end at column 0 and the last column.
    case kMoveLineStartAtTop:
      *out = GridMove(c.row, 0, -margin, c.y);
      return kMoveDone;
    case kMoveLineEndAtTop:
      *out = GridMove(c.row, endColumn, ColumnSpan(endColumn), c.y);
      return kMoveDone;
    default:
      return MoveToFixedPlace(command, params, out);
  }
}

// Entry point of every caret move. The table caret, caret top and the caret cell's cursor are
// saved first, so that a failed move, an edge answer or a look-ahead move (setCursor 0) puts all
// three back. On a done move the cell's path gets the table's pairs in front, and with setCursor
// the new caret is kept and its top recomputed.
int CTableObject::MoveCursor(int command, const MoveParams* params, const CVedTextPos* from,
                             CVedTextPos* out) {
  if (IsEmpty() != 0) return kMoveFailed;
  // No params stands for setCursor 1 and value 0.
  const MoveParams given = params != nullptr ? *params : MoveParams{1, 0, 1};
  // The caller's wrap is replaced: on when there is no grid or the renderer reports both wrap
  // switches on, off otherwise.
  const bool cellsWrap =
      ruleGrid_ == 0 || (renderer_ != nullptr && renderer_->WrapSwitchesBothOn());
  const MoveParams p{given.setCursor, given.value, cellsWrap ? 1 : 0};
  const TableCaret savedCaret = caret_;
  const int32_t savedTop = caretTop_;
  CVedTextPos savedCellCursor;
  // Only a caret in a cell has a cell cursor to save and restore.
  CTableCellObj* savedCell =
      caret_.mode == kCaretInCell ? CellOf(caret_.column, caret_.row) : nullptr;
  if (savedCell != nullptr) savedCell->GetCursor(&savedCellCursor);
  auto restore = [&]() {
    caret_ = savedCaret;
    caretTop_ = savedTop;
    if (savedCell != nullptr) savedCell->SetCursor(&savedCellCursor);
  };
  if (from != nullptr && !IgnoresFrom(command)) {
    // The from-position becomes the caret for the move; caretTop_ is put back afterwards, so
    // vertical moves start from the height they had before.
    if (SetCursor(from) == 0) {
      restore();
      return kMoveFailed;
    }
    caretTop_ = savedTop;
  }
  CellMove move;
  int answer = kMoveFailed;
  // The last paragraph or word start always belongs to the bottom-right cell, wherever the caret
  // is.
  if (command == kMoveLastParagraphStart || command == kMoveLastWordStart) {
    answer = MoveInCell(columns_ - 1, rows_ - 1, command, p, &move);
  } else if (caret_.mode == kCaretOnGrid) {
    // Entering from the grid takes the cell at the caret's row and column, with a right-margin
    // column clamped to the last one.
    answer = command == kMoveEnterCell ? MoveInCell(std::min(caret_.column, columns_ - 1),
                                                    caret_.row, kMoveDocumentStart, p, &move)
                                       : MoveOnGrid(command, p, &move);
  } else if (command == kMoveEnterCell) {
    answer = MoveInCell(caret_.column, caret_.row, kMoveDocumentStart, p, &move);
  } else if (IsTableWideMove(command)) {
    answer = MoveToFixedPlace(command, p, &move);
  } else if (command == kMoveLineStartAtTop || command == kMoveLineEndAtTop) {
    answer = MoveAcrossCells(command, p, &move);
  } else {
    answer = MoveInCell(caret_.column, caret_.row, command, p, &move);
    // A line start or end that a cell cannot reach is not the table's to
    // carry on.
    if (IsEdge(answer) && command != kMoveLineStart && command != kMoveLineEnd) {
      // Once the cell reports its edge the table carries the move on: across cells without a grid,
      // onto the grid with one.
      answer =
          ruleGrid_ == 0 ? MoveAcrossCells(command, p, &move) : MoveOutOfCell(command, p, &move);
    }
  }
  // Any answer but done, the edge answers included, leaves the table exactly as it was.
  if (answer != kMoveDone) {
    restore();
    return answer;
  }
  // TablePosToPath puts the table's pairs in front of the cell's path; a grid move has no cell
  // path, so only those pairs remain.
  if (out != nullptr) {
    *out = move.cellPath;
    TablePosToPath(move.pos, out);
  }
  // A look-ahead move answers the place but puts back the caret, the caret top and the saved
  // cell's cursor.
  if (p.setCursor == 0) {
    restore();
    return kMoveDone;
  }
  caret_ = move.pos;
  if (!(move.pos.mode == kCaretInCell && KeepsCaretTop(command))) caretTop_ = LineTopOf(caret_);
  return kMoveDone;
}

// Maps a point to a table position. With a base, y is taken from the base's draw top. x is capped
// at the text width less the rule width. A point on no cell or rule answers the distance from the
// base's top to the table's bottom, a positive answer, instead of a position.
int32_t CTableObject::PositionFromPoint(int setCursor, const CVedTextPos* base, int32_t x,
                                        int32_t y, CVedTextPos* out) {
  if (IsEmpty() != 0) return -1;
  int32_t baseTop = 0;
  if (base != nullptr) {
    // A base that is no table position answers -1.
    const std::optional<TableCaret> from = PathToTablePos(base);
    if (!from.has_value()) return -1;
    baseTop = DrawTopOf(*from);
    y += baseTop;
  }
  x = std::min(x, pageFormat_.textWidth - ruleWidth_);
  TableHit hit;
  const int flags = HitTest(platform::POINT{x, y}, &hit);
  if (flags == 0) return TableHeight() - baseTop;
  CellMove place;
  if ((flags & kHitCell) != 0) {
    int32_t column = hit.column;
    int32_t row = hit.row;
    FindCellEdge(3, &column, &row);
    FindCellEdge(1, &column, &row);
    CTableCellObj* cell = CellOf(column, row);
    if (cell == nullptr) return -1;
    const int32_t answer =
        cell->PositionFromPoint(setCursor, nullptr, ClampIntoCell(column, row, 2, x),
                                ClampIntoCell(column, row, 1, y), &place.cellPath);
    // A non-zero answer from the cell is passed on unchanged, and the caret stays where it was.
    if (answer != 0) return answer;
    place.pos = TableCaret{kCaretInCell, row, column, 0, 0};
  } else if (ruleGrid_ != 0) {
    // Without a grid a point on a rule has no position of its own and answers -1.
    place.pos = TableCaret{kCaretOnGrid, hit.row, hit.column, hit.gridX, hit.gridY};
  } else {
    return -1;
  }
  // Only setCursor 1 moves the caret; any other value just reports the position.
  if (setCursor == 1) {
    caret_ = place.pos;
    caretTop_ = LineTopOf(caret_);
  }
  if (out != nullptr) {
    *out = place.cellPath;
    TablePosToPath(place.pos, out);
  }
  return 0;
}

// ---- Typing and deleting at the caret.

TableCaret CTableObject::EditedTableEnd() const {
  // The grid's bottom-right corner: the last column's right edge on the last row's bottom line.
  return {kCaretOnGrid, rows_ - 1, columns_ - 1, ColumnSpan(columns_ - 1), RowSpan(rows_ - 1)};
}

// A cell's report reaches the container with the table's pairs in front
// of every path it holds, the two extra positions included: a path
// without them would be read as a table position of nonsense.
int CTableObject::EditInCaretCell(const CellEdit& edit, EditResult* out) {
  // Runs an edit in the caret's cell and restates its result in table terms. When the edit changes
  // the cell's content height the row is re-measured; heightDelta is RecalcRowHeight's answer less
  // the row's old height, and the range widens to run from the row above the caret's to the
  // table's end, since the rows below move.
  EditResult result;
  if (IsEmpty() != 0) {
    if (out != nullptr) *out = result;
    return 0;
  }
  // A grid caret edits nothing: the result names the caret's place as an empty range, and 0 is
  // answered.
  if (caret_.mode != kCaretInCell) {
    TablePosToPath(caret_, &result.rangeStart);
    result.rangeEnd = result.rangeStart;
    result.newCursor = result.rangeStart;
    if (out != nullptr) *out = result;
    return 0;
  }
  CTableCellObj* cell = CellOf(caret_.column, caret_.row);
  // A caret whose cell is missing answers 0 and leaves out untouched.
  if (cell == nullptr) return 0;
  const int32_t before = cell->GetContentHeight();
  const int changed = edit(cell, &result);
  // Empty paths stay empty: the cell named no such place, and prefixing would turn them into table
  // positions.
  auto prefix = [this](CVedTextPos* path) {
    if (!path->IsEmpty()) TablePosToPath(caret_, path);
  };
  prefix(&result.newCursor);
  prefix(&result.startAux);
  prefix(&result.endAux);
  const int32_t after = cell->GetContentHeight();
  if (after == before) {
    prefix(&result.rangeStart);
    prefix(&result.rangeEnd);
  } else {
    const int32_t oldHeight = rowHeights_[static_cast<size_t>(caret_.row)];
    result.heightDelta = RecalcRowHeight(after - before, caret_.row) - oldHeight;
    result.rangeStart = CVedTextPos{};
    TablePosToPath(GridMove(std::max(0, caret_.row - 1), 0, 0, 0).pos, &result.rangeStart);
    result.rangeEnd = CVedTextPos{};
    TablePosToPath(EditedTableEnd(), &result.rangeEnd);
    // A cell's text names no range for the page-height check; the rows
    // whose height changed are that range, or a row grown taller than a
    // page by typing would stand.
    if (result.startAux.IsEmpty() && result.endAux.IsEmpty()) {
      result.startAux = result.rangeStart;
      result.endAux = result.rangeEnd;
    }
  }
  // The caret top is recomputed after every edit, as the caret's line may have moved within its
  // cell.
  caretTop_ = LineTopOf(caret_);
  if (out != nullptr) *out = result;
  return changed;
}

int CTableObject::InsertText(std::string_view text, EditResult* out) {
  return EditInCaretCell(
      [text](CTableCellObj* cell, EditResult* result) { return cell->InsertText(text, result); },
      out);
}

int CTableObject::DeleteChar(int kind, EditResult* out) {
  return EditInCaretCell(
      [kind](CTableCellObj* cell, EditResult* result) { return cell->DeleteChar(kind, result); },
      out);
}

// ---- Search.

// A joined cell's object index is not its grid index: the cell is found
// through the records, at the first grid position that holds it.
TableCaret CTableObject::CellOfObject(int32_t object) const {
  // The records are scanned in grid order, so the first match is the cell's top-left position; an
  // object no record holds answers the caret unchanged.
  for (size_t i = 0; i < records_.size(); ++i) {
    if (records_[i].objectIndex == object) {
      const auto index = static_cast<int32_t>(i);
      return {kCaretInCell, index / columns_, index % columns_, 0, 0};
    }
  }
  return caret_;
}

// Searches the cells one object at a time from the caret's cell, forward or back. The first cell
// searched gets the caller's direction and every later cell is searched from its start or end. A
// grid caret starts at the next or previous cell position, searched from its start or end. A hit
// moves the caret into the cell holding it and puts the table's pairs in front of both ends of the
// found range.
int CTableObject::FindText(int options, int direction, std::string_view text, CVedTextRange* out) {
  if (IsEmpty() != 0) return 0;
  // These directions run forward; every other one handled below runs back.
  const bool forward = direction == kFindNext || direction == 3 || direction == kFindFromStart;
  int32_t object = 0;
  int first = direction;
  if (direction == kFindFromStart) {
    object = 0;
  } else if (direction == kFindFromEnd) {
    object = CellCount() - 1;
  } else if (direction >= kFindNext && direction <= 4) {
    int32_t index = caret_.row * columns_ + caret_.column;
    if (caret_.mode == kCaretOnGrid) {
      index = forward ? NextCellPosition(caret_.column, caret_.row, caret_.x, caret_.y)
                      : PreviousCellPosition(caret_.column, caret_.row, caret_.x, caret_.y);
      first = forward ? kFindFromStart : kFindFromEnd;
    }
    // A start position outside the grid's records ends the search with 0.
    if (index < 0 || index >= static_cast<int32_t>(records_.size())) return 0;
    object = records_[static_cast<size_t>(index)].objectIndex;
  } else {
    return 0;
  }
  // object counts through cell objects by CellAt, and a joined cell is one object, so each cell is
  // searched once.
  for (int dir = first; object >= 0 && object < CellCount(); object += forward ? 1 : -1) {
    CVedTextRange found;
    const int answer = CellAt(object)->FindText(options, dir, text, &found);
    if (answer != 0) {
      caret_ = CellOfObject(object);
      TablePosToPath(caret_, &found.start);
      TablePosToPath(caret_, &found.end);
      caretTop_ = LineTopOf(caret_);
      if (out != nullptr) *out = found;
      return answer;
    }
    // After the first cell, each cell is searched whole from the end the search enters it by.
    dir = forward ? kFindFromStart : kFindFromEnd;
  }
  return 0;
}

// ---- Drawing.

// The top of a position for drawing and measuring: on a horizontal rule
// below the top one, the middle of the rule less the line's thickness.
int32_t CTableObject::DrawTopOf(const TableCaret& pos) const {
  // Example: with ruleHeight_ 8 and a thickness of 1, a position on a lower rule draws 8 / 2 - 1 =
  // 3 below its line top.
  int32_t top = LineTopOf(pos);
  if (pos.mode == kCaretOnGrid && IsOnHorizontalLine(pos.row, pos.y) &&
      !(pos.row == 0 && pos.y == 0)) {
    // Row 0's top rule is left out, so the table's first drawn line starts at its very top.
    top += ruleHeight_ / 2 - RuleThickness();
  }
  return top;
}

// e is the draw top of the from-position, or of the grid start without one; top and height are
// shifted by it so both count from the table's top, and the answered heights are measured back
// from it. Nothing is drawn and 0 is answered when the table has no rules, no renderer, or top
// lies past the table's end.
int CTableObject::Draw(const CVedTextPos* from, int /*flags*/, int32_t top, int /*flags2*/,
                       int32_t height, DrawResult* out) {
  DrawResult result;
  const std::optional<TableCaret> start = from != nullptr ? PathToTablePos(from) : GridStart();
  const int32_t e = start.has_value() && IsEmpty() == 0 ? DrawTopOf(*start) : 0;
  top += e;
  height += e;
  const int32_t bottom = TableHeight();
  result.height = bottom - e;
  if (horizontal_.empty() || vertical_.empty() ||
      top > bottom + ruleHeight_ / 2 - ruleHeight_ + RuleThickness() || renderer_ == nullptr) {
    if (out != nullptr) *out = result;
    return 0;
  }
  // The rules are drawn with the renderer's offset saved and put back afterwards, so the cells
  // draw from the same offset.
  const platform::POINT kept = renderer_->GetOffset();
  DrawRuledLines(top, height, -e);
  renderer_->SetOffset(kept.x, kept.y);
  const int32_t reached = DrawCells(0, top, pageFormat_.textWidth, height, kept.x, kept.y, e);
  // The answered height is the furthest the cells reached, or the table bottom capped at height if
  // that is more, measured from e.
  result = DrawResult{1, std::max(reached, std::min(bottom, height)) - e};
  if (out != nullptr) *out = result;
  return 1;
}

// ---- Transfer.

int CTableObject::SerializeRange(platform::CArchive& archive, int tag, int mode,
                                 const CVedTextPos* from, const CVedTextPos* to, EditResult* out) {
  // Loading own-block data builds the table when it has no cells and pastes rows or columns into
  // it otherwise; plain text goes into the caret's cell. Storing a range inside one cell hands it
  // to that cell without the table's pairs; a range across cells is stored as table data, as plain
  // text by rows, or as the bare boundary character.
  EditResult result;
  int answer = 0;
  if (archive.IsLoading()) {
    if (tag == kFormatOwnBlock) {
      answer = IsEmpty() != 0 ? LoadTable(archive, mode, &result)
                              : PasteTableData(archive, tag, &result);
    } else if (tag == kFormatPlainText) {
      answer = LoadTextIntoCursorCell(archive, &result);
    }
    if (out != nullptr) *out = result;
    return answer;
  }
  // A table without cells has no stream form of its own.
  if (IsEmpty() != 0) return -1;
  std::optional<TableCaret> a = from != nullptr ? PathToTablePos(from) : GridStart();
  // An open end stands for the grid's bottom-right corner.
  std::optional<TableCaret> b = to != nullptr
                                    ? PathToTablePos(to)
                                    : TableCaret{kCaretOnGrid, rows_ - 1, columns_ - 1,
                                                 ColumnSpan(columns_ - 1), RowSpan(rows_ - 1)};
  if (!a.has_value() || !b.has_value()) return -1;
  // A right-margin column counts as the last column.
  a->column = std::min(a->column, columns_ - 1);
  b->column = std::min(b->column, columns_ - 1);
  if (a->mode == kCaretInCell && b->mode == kCaretInCell && a->row == b->row &&
      a->column == b->column) {
    const CVedTextPos innerFrom = StripTablePairs(*from);
    const CVedTextPos innerTo = StripTablePairs(*to);
    answer = CellOf(a->column, a->row)
                 ->SerializeRange(archive, tag, mode, &innerFrom, &innerTo, &result);
  } else if (tag == kFormatOwnBlock) {
    answer = StoreTable(archive, *a, *b);
  } else if (tag == kFormatPlainText) {
    const bool point = *a == *b;
    const auto rowOf = [this](const TableCaret& p) {
      // A grid end on a row's top rule belongs to the row above: a range ending at row 3, y 0
      // stores rows up to 2.
      return p.mode == kCaretOnGrid && p.y == 0 && p.row > 0 ? p.row - 1 : p.row;
    };
    // An empty range stores nothing and answers 0.
    answer = point ? 0 : StorePlainText(archive, rowOf(*a), rowOf(*b));
  } else if (tag == kFormatBareText) {
    answer = ExportBoundaryChar(archive, *a, *b);
  }
  if (out != nullptr) *out = result;
  return answer;
}

// ---- Cell operations over ranges.

namespace {

// A reader of one attribute record: the first answering cell fills the
// record, every later answer clears the mask bits of differing fields.
template <typename Record, typename Read>
auto Reader(Record* out, Read read) {
  // A later cell's record takes part in NarrowCommon only when its read answered non-zero, and
  // that read is given the mask as narrowed so far.
  return [out, read](CTableCellObj* cell, const CVedTextPos* a, const CVedTextPos* b, bool first) {
    if (first) return read(cell, out, a, b);
    Record other{};
    other.mask = out->mask;
    const int answer = read(cell, &other, a, b);
    if (answer != 0) NarrowCommon(*out, other);
    return answer;
  };
}

}  // namespace

// A cell's edge with the table's pairs in front.
CVedTextPos CTableObject::CellEdgePath(const TableCaret& cell, int command) {
  // The edge move is asked with setCursor 0 and no from-position; a missing cell leaves the path
  // with the table's pairs alone.
  CVedTextPos path;
  CTableCellObj* object = CellOf(cell.column, cell.row);
  const MoveParams look{0, 0, 1};
  if (object != nullptr) object->MoveCursor(command, &look, nullptr, &path);
  TablePosToPath(cell, &path);
  return path;
}

// A range that ends on the rule closing a cell ends with the cell's last
// character, not with its end mark, which no deletion takes.
CVedTextPos CTableObject::LastCharacterOf(const TableCaret& cell) {
  // The last character's place is one character move back from the cell's end; if that move fails,
  // the end itself is answered.
  const CVedTextPos end = StripTablePairs(CellEdgePath(cell, kMoveDocumentEnd));
  CTableCellObj* object = CellOf(cell.column, cell.row);
  const MoveParams look{0, 0, 1};
  CVedTextPos last;
  if (object == nullptr || object->MoveCursor(kMovePrevChar, &look, &end, &last) != kMoveDone) {
    return end;
  }
  return last;
}

// Turns a range between two table paths into cell visits. The ends are put in order, grid ends are
// moved onto cells, and then either the one cell is visited with its inner range or each cell of
// the covered block is visited whole. A visitor's non-zero answer stops the walk and is answered;
// -1 stands for a table without cells, an unreadable end or a range that covers no cell text.
int CTableObject::VisitRangeCells(const CVedTextPos* from, const CVedTextPos* to,
                                  const CellVisitor& visit, CellRange* range) {
  if (IsEmpty() != 0) return -1;
  CVedTextPos a = from != nullptr ? *from : CellEdgePath(Cell(0, 0), kMoveDocumentStart);
  CVedTextPos b =
      to != nullptr ? *to : CellEdgePath(Cell(rows_ - 1, columns_ - 1), kMoveDocumentEnd);
  // Whether the range's start is a place the caller named, not the
  // table's own start or end standing for an open end.
  bool startNamed = from != nullptr;
  // An open start stands for the table's own start, before its top rule
  // too: a range run in from the text that ends on that rule covers the
  // cells before the place it ends at, as the stored range does.
  if (from != nullptr && ComparePositions(&a, &b) > 0) {
    std::swap(a, b);
    // After the swap the start counts as named only if the caller gave the end.
    startNamed = to != nullptr;
  }
  std::optional<TableCaret> start = PathToTablePos(&a);
  std::optional<TableCaret> end = PathToTablePos(&b);
  if (!start.has_value() || !end.has_value()) return -1;
  // Two grid ends at the same place, or on the same horizontal rule, hold no cell text between
  // them.
  if (start->mode == kCaretOnGrid && end->mode == kCaretOnGrid &&
      (*start == *end || (start->row == end->row && start->y == end->y &&
                          IsOnHorizontalLine(start->row, start->y)))) {
    return -1;
  }
  CVedTextPos inStart = StripTablePairs(a);
  CVedTextPos inEnd = StripTablePairs(b);
  auto clampColumn = [this](int32_t column) { return std::clamp(column, 0, columns_ - 1); };
  auto clampRow = [this](int32_t row) { return std::clamp(row, 0, rows_ - 1); };
  // A grid start takes the cell at its row and column, clamped into the table, from that cell's
  // beginning.
  if (start->mode == kCaretOnGrid) {
    *start = Cell(clampRow(start->row), clampColumn(start->column));
    inStart = StripTablePairs(CellEdgePath(*start, kMoveDocumentStart));
  }
  const bool endOnGrid = end->mode == kCaretOnGrid;
  if (endOnGrid) {
    // A rule leaves out the row below it and the column right of it, as
    // the stored range leaves them out.
    const int32_t row = end->y == 0 && end->row > start->row ? end->row - 1 : end->row;
    const int32_t column =
        end->x == 0 && end->column > start->column ? end->column - 1 : end->column;
    *end = Cell(clampRow(row), clampColumn(column));
    // Example: from row 1 to row 3's top rule (y 0), the last cell is in row 2, and the range ends
    // at its last character.
    inEnd = LastCharacterOf(*end);
  }
  CTableCellObj* first = CellOf(start->column, start->row);
  CTableCellObj* last = CellOf(end->column, end->row);
  if (first == nullptr || last == nullptr) return -1;
  // From the end of a cell's text onto the rule that closes it the range
  // holds no character: not the one before the end mark either.
  if (first == last && startNamed && endOnGrid &&
      first->ComparePositions(&inEnd, &inStart) == kCompareBefore) {
    inEnd = StripTablePairs(CellEdgePath(*end, kMoveDocumentEnd));
  }
  if (first == last) {
    if (range != nullptr) *range = CellRange{*start, *end, true};
    return visit(CellVisit{first, start->row, start->column, &inStart, &inEnd});
  }
  // The cells form a block, reported from its top left cell to its bottom
  // right one whichever end lay further right: a rule above a row comes
  // before the text of the row's first cell, so the ends may have crossed.
  const int32_t leftColumn = std::min(start->column, end->column);
  const int32_t rightColumn = std::max(start->column, end->column);
  if (range != nullptr) {
    *range = CellRange{Cell(start->row, leftColumn), Cell(end->row, rightColumn), false};
  }
  for (int32_t row = start->row; row <= end->row; ++row) {
    for (int32_t column = leftColumn; column <= rightColumn; ++column) {
      // Positions joined above or left are skipped, so a joined cell is visited once, from its
      // top-left position; the null inner paths mean the whole cell.
      const TableCellRecord& record = records_[static_cast<size_t>(row * columns_ + column)];
      if ((record.flags & (kJoinedAbove | kJoinedLeft)) != 0) continue;
      const int answer = visit(CellVisit{CellOf(column, row), row, column, nullptr, nullptr});
      if (answer != 0) return answer;
    }
  }
  return 0;
}

// Applies change to each visited cell and re-measures the row of any cell whose content height
// changed. A one-cell result is the cell's own with the table's pairs in front; a block's result
// runs from its first cell's start to its last cell's end, with the table's cursor as the new
// cursor. When any row's height changed, the range widens to run from the row above the first cell
// to the table's end.
int CTableObject::ChangeOverCells(const CVedTextPos* from, const CVedTextPos* to,
                                  const CellChange& change, EditResult* out, CellRange* cells) {
  EditResult result;
  CellRange range;
  const int32_t heightBefore = TableHeight();
  bool grew = false;
  const int walked = VisitRangeCells(
      from, to,
      [&](const CellVisit& v) {
        const int32_t before = v.cell->GetContentHeight();
        EditResult step;
        change(v.cell, v.from, v.to, &step);
        const int32_t after = v.cell->GetContentHeight();
        if (after != before) {
          RecalcRowHeight(after - before, v.row);
          grew = true;
        }
        // Only the one-cell visit carries inner paths, so only its step result is kept; whole-cell
        // visits report through the block's range.
        if (v.from != nullptr) result = step;
        return 0;
      },
      &range);
  // A range in one cell that held nothing to change (the end of its text
  // alone) leaves the table as it was: a change reported all the same
  // would be recorded for undo with a place that names no cell's text.
  if (walked < 0 || (range.oneCell && result.changed == 0)) {
    if (out != nullptr) *out = EditResult{};
    return 0;
  }
  const TableCaret firstCell = Cell(range.first.row, range.first.column);
  const TableCaret lastCell = Cell(range.last.row, range.last.column);
  if (range.oneCell) {
    // The caret moves into the changed cell.
    caret_ = lastCell;
    for (CVedTextPos* path : {&result.rangeStart, &result.rangeEnd, &result.newCursor,
                              &result.startAux, &result.endAux}) {
      if (!path->IsEmpty()) TablePosToPath(lastCell, path);
    }
  } else {
    result.rangeStart = CellEdgePath(firstCell, kMoveDocumentStart);
    result.rangeEnd = CellEdgePath(lastCell, kMoveDocumentEnd);
    result.newCursor = CVedTextPos{};
    GetCursor(&result.newCursor);
  }
  result.changed = 1;
  result.heightDelta = TableHeight() - heightBefore;
  if (grew) {
    // The widened start is the left margin of the row above, so it comes before every place in
    // that row.
    const int32_t margin = Pitch() > 0 ? leftOffset_ / Pitch() : 0;
    result.rangeStart = CVedTextPos{};
    TablePosToPath(Grid(std::max(0, range.first.row - 1), 0, -margin, 0), &result.rangeStart);
    result.rangeEnd = CVedTextPos{};
    TablePosToPath(EditedTableEnd(), &result.rangeEnd);
    // A cell's text names no range for the page-height check; the rows
    // whose height changed are that range, or a row grown taller than a
    // page by typing would stand.
    if (result.startAux.IsEmpty() && result.endAux.IsEmpty()) {
      result.startAux = result.rangeStart;
      result.endAux = result.rangeEnd;
    }
  }
  caretTop_ = LineTopOf(caret_);
  if (out != nullptr) *out = result;
  if (cells != nullptr) *cells = range;
  return 1;
}

// A cell is told it is first until some read has answered non-zero; the answer is 1 only when at
// least one cell answered.
int CTableObject::ReadOverCells(const CVedTextPos* from, const CVedTextPos* to,
                                const CellRead& read) {
  bool any = false;
  const int walked = VisitRangeCells(
      from, to,
      [&](const CellVisit& v) {
        if (read(v.cell, v.from, v.to, !any) != 0) any = true;
        return 0;
      },
      nullptr);
  return walked >= 0 && any ? 1 : 0;
}

int CTableObject::DeleteRange(const CVedTextPos* from, const CVedTextPos* to, EditResult* out) {
  CellRange range;
  const int answer = ChangeOverCells(
      from, to,
      [](CTableCellObj* cell, const CVedTextPos* a, const CVedTextPos* b, EditResult* r) {
        return cell->DeleteRange(a, b, r);
      },
      out, &range);
  // A one-cell deletion, or one with an open end, keeps the caret that ChangeOverCells left.
  if (answer == 0 || from == nullptr || to == nullptr || range.oneCell) return answer;
  // A deletion inside the table (both ends given: one that ran in from the
  // text leaves an end open) happened where its first emptied cell
  // starts, as a deletion in the text leaves the caret where its range
  // began: that is where an undo reads the cells back.
  PlaceCaretAtCellStart(range.first.column, range.first.row);
  caretTop_ = LineTopOf(caret_);
  if (out != nullptr) out->newCursor = CellEdgePath(range.first, kMoveDocumentStart);
  return answer;
}

int CTableObject::SetCharFont(const CharFormat* format, const CVedTextPos* from,
                              const CVedTextPos* to, EditResult* out) {
  // A null format changes nothing and answers 0; the four setters differ only in the cell method
  // they call.
  if (format == nullptr) return 0;
  return ChangeOverCells(
      from, to,
      [format](CTableCellObj* cell, const CVedTextPos* a, const CVedTextPos* b, EditResult* r) {
        return cell->SetCharFont(format, a, b, r);
      },
      out);
}

int CTableObject::SetCharDecoration(const CharDecoration* decoration, const CVedTextPos* from,
                                    const CVedTextPos* to, EditResult* out) {
  if (decoration == nullptr) return 0;
  return ChangeOverCells(
      from, to,
      [decoration](CTableCellObj* cell, const CVedTextPos* a, const CVedTextPos* b, EditResult* r) {
        return cell->SetCharDecoration(decoration, a, b, r);
      },
      out);
}

int CTableObject::SetCharDesign(const CharDesign* design, const CVedTextPos* from,
                                const CVedTextPos* to, EditResult* out) {
  if (design == nullptr) return 0;
  return ChangeOverCells(
      from, to,
      [design](CTableCellObj* cell, const CVedTextPos* a, const CVedTextPos* b, EditResult* r) {
        return cell->SetCharDesign(design, a, b, r);
      },
      out);
}

int CTableObject::SetParaFormat(const ParaFormat* format, const CVedTextPos* from,
                                const CVedTextPos* to, EditResult* out) {
  if (format == nullptr) return 0;
  return ChangeOverCells(
      from, to,
      [format](CTableCellObj* cell, const CVedTextPos* a, const CVedTextPos* b, EditResult* r) {
        return cell->SetParaFormat(format, a, b, r);
      },
      out);
}

// Answers 1 when at least one cell in the range answered, with out narrowed by every answering
// cell after the first.
int CTableObject::GetCharFont(CharFormat* out, const CVedTextPos* from, const CVedTextPos* to) {
  if (out == nullptr) return 0;
  return ReadOverCells(from, to,
                       Reader(out, [](CTableCellObj* c, CharFormat* r, const CVedTextPos* a,
                                      const CVedTextPos* b) { return c->GetCharFont(r, a, b); }));
}

int CTableObject::GetCharDecoration(CharDecoration* out, const CVedTextPos* from,
                                    const CVedTextPos* to) {
  if (out == nullptr) return 0;
  return ReadOverCells(
      from, to,
      Reader(out, [](CTableCellObj* c, CharDecoration* r, const CVedTextPos* a,
                     const CVedTextPos* b) { return c->GetCharDecoration(r, a, b); }));
}

int CTableObject::GetCharDesign(CharDesign* out, const CVedTextPos* from, const CVedTextPos* to) {
  if (out == nullptr) return 0;
  return ReadOverCells(from, to,
                       Reader(out, [](CTableCellObj* c, CharDesign* r, const CVedTextPos* a,
                                      const CVedTextPos* b) { return c->GetCharDesign(r, a, b); }));
}

int CTableObject::GetParaFormat(ParaFormat* out, const CVedTextPos* from, const CVedTextPos* to) {
  if (out == nullptr) return 0;
  return ReadOverCells(from, to,
                       Reader(out, [](CTableCellObj* c, ParaFormat* r, const CVedTextPos* a,
                                      const CVedTextPos* b) { return c->GetParaFormat(r, a, b); }));
}

int CTableObject::ApplyFontValue(int32_t value, const CVedTextPos* from, const CVedTextPos* to) {
  const int answer = VisitRangeCells(
      from, to, [value](const CellVisit& v) { return v.cell->ApplyFontValue(value, v.from, v.to); },
      nullptr);
  // The -1 of VisitRangeCells becomes 0; a visitor's non-zero answer is passed on unless negative.
  return std::max(0, answer);
}

// ---- Pasting table data into a table with cells.

namespace {

// Header fields of a stored table that a paste reads.
constexpr int kHeaderVersion = 0;
constexpr int kHeaderPart = 1;  // 1 whole rows, 2 whole columns
constexpr int kHeaderRows = 2;
constexpr int kHeaderColumns = 3;
constexpr int kHeaderFieldCount = 8;
constexpr int kPasteRows = 1;
constexpr int kPasteColumns = 2;
constexpr int kVersionWidthsInCharacters = 2;
constexpr int kCellBlockMode = 2;

struct PasteHead {
  std::array<int32_t, kHeaderFieldCount> header{};
  std::vector<int32_t> widths;  // characters
};

// Signature, header, flag bytes (not used: pasted cells are never joined)
// and widths; nothing when any part is missing or unsound.
std::optional<PasteHead> ReadPasteHead(platform::CArchive& archive, int32_t pitch) {
  // The header is read field by field, and rows × columns is checked in 64-bit arithmetic against
  // the bytes left before the flag bytes are allocated: one byte per cell, so a 3 × 4 table needs
  // at least 12 bytes left.
  platform::Signature signature{};
  std::memcpy(signature.data(), kTableSignature, sizeof(kTableSignature));
  if (!archive.CheckSignature(signature)) return std::nullopt;
  PasteHead head;
  for (int32_t& field : head.header) archive >> field;
  const int64_t rows = head.header[kHeaderRows];
  const int64_t columns = head.header[kHeaderColumns];
  if (rows <= 0 || columns <= 0 || pitch <= 0 ||
      static_cast<uint64_t>(rows * columns) > archive.RemainingBytes()) {
    return std::nullopt;
  }
  std::vector<uint8_t> flags(static_cast<size_t>(rows * columns));
  archive.ReadExact(flags.data(), flags.size());
  for (int64_t c = 0; c < columns; ++c) {
    int32_t width = 0;
    archive >> width;
    // Older streams store twips; rounded up wide, as a stored width may
    // be anything up to the int32 range.
    if (head.header[kHeaderVersion] < kVersionWidthsInCharacters) {
      // Example: a width of 250 at pitch 100 becomes (250 + 99) / 100 = 3; the 64-bit sum keeps a
      // width near the int32 limit from overflowing before the division.
      width = static_cast<int32_t>((int64_t{width} + pitch - 1) / pitch);
    }
    head.widths.push_back(width);
  }
  return head;
}

// A stored line style, read and dropped: the pasted cells keep the styles
// they were made with.
void SkipLineStyle(platform::CArchive& archive) {
  CLineStyle dropped;
  dropped.Serialize(archive, kFormatOwnBlock);
}

}  // namespace

// A stored cell is its own-block text followed by two line styles, which are read past. The row is
// re-measured if the read changed the cell's content height. The answer is the cell's read answer;
// a missing cell answers 0 and reads nothing.
int CTableObject::ReadPastedCell(platform::CArchive& archive, int32_t row, int32_t column) {
  CTableCellObj* cell = CellOf(column, row);
  if (cell == nullptr) return 0;
  const int32_t before = cell->GetContentHeight();
  EditResult read;
  const int answer =
      cell->SerializeRange(archive, kFormatOwnBlock, kCellBlockMode, nullptr, nullptr, &read);
  const int32_t after = cell->GetContentHeight();
  if (after != before) RecalcRowHeight(after - before, row);
  SkipLineStyle(archive);
  SkipLineStyle(archive);
  return answer;
}

// Pastes stored whole rows or whole columns into a table with cells: rows only with the table's
// column count, columns only with its row count. Each stored row or column is inserted at the
// caret's row or column, or after the last one when the caret stands on the bottom or right edge,
// and its cells are read into it. A stream that ends early keeps what was inserted, and the answer
// is 1 whenever at least one row or column went in.
int CTableObject::PasteTableData(platform::CArchive& archive, int tag, EditResult* out) {
  EditResult result;
  if (out != nullptr) *out = result;
  if (IsEmpty() != 0) return 0;
  if (tag == kFormatPlainText) {
    return caret_.mode == kCaretInCell ? LoadTextIntoCursorCell(archive, out) : 0;
  }
  if (tag != kFormatOwnBlock) return 0;
  const int32_t heightBefore = TableHeight();
  const TableCaret caret = caret_;
  int32_t first = 0;
  int32_t count = 0;
  bool rows = true;
  try {
    const std::optional<PasteHead> head = ReadPasteHead(archive, Pitch());
    if (!head.has_value()) return 0;
    const int32_t storedRows = head->header[kHeaderRows];
    const int32_t storedColumns = head->header[kHeaderColumns];
    rows = head->header[kHeaderPart] == kPasteRows;
    if (rows) {
      if (storedColumns != columns_) return 0;
      // A caret on the last row's bottom line appends after the last row instead of inserting at
      // the caret's row.
      const bool append =
          caret.mode == kCaretOnGrid && caret.row == rows_ - 1 && caret.y >= RowSpan(rows_ - 1);
      first = append ? rows_ : std::clamp(caret.row, 0, rows_ - 1);
      for (int32_t r = 0; r < storedRows; ++r) {
        CVedTextPos at;
        TablePosToPath(Cell(first + r, 0), &at);
        // An insertion past the last row is asked at the last row's bottom line, the place an
        // append starts from.
        if (first + r >= rows_) {
          at = CVedTextPos{};
          TablePosToPath(Grid(rows_ - 1, 0, 0, RowSpan(rows_ - 1)), &at);
        }
        EditResult inserted;
        // A refused insertion ends the paste; count holds how many went in.
        if (InsertRow(&at, &inserted) == 0) break;
        ++count;
        for (int32_t c = 0; c < storedColumns; ++c) ReadPastedCell(archive, first + r, c);
      }
    } else if (head->header[kHeaderPart] == kPasteColumns) {
      if (storedRows != rows_) return 0;
      const bool append = caret.mode == kCaretOnGrid && caret.column == columns_ - 1 &&
                          caret.x >= ColumnSpan(columns_ - 1);
      first = append ? columns_ : std::clamp(caret.column, 0, columns_ - 1);
      for (int32_t c = 0; c < storedColumns; ++c) {
        CVedTextPos at;
        if (first + c >= columns_) {
          // Past the last column the insertion is asked on the table's right rule at the first
          // text line, y 1.
          TablePosToPath(Grid(0, columns_ - 1, ColumnSpan(columns_ - 1), 1), &at);
        } else {
          TablePosToPath(Cell(0, first + c), &at);
        }
        EditResult inserted;
        if (InsertColumn(&at, &inserted) == 0) break;
        ++count;
        CVedTextPos column;
        TablePosToPath(Cell(0, first + c), &column);
        // Each new column takes its stored width, in characters.
        SetColumnWidth(&column, head->widths[static_cast<size_t>(c)], &inserted);
      }
      // Column cells are stored row by row, so they are read only once the columns are inserted.
      for (int32_t r = 0; r < storedRows; ++r) {
        for (int32_t c = 0; c < count; ++c) ReadPastedCell(archive, r, first + c);
      }
    } else {
      return 0;
    }
    // The line styles stored after the cells, one per row and column, are read past.
    for (int32_t i = 0; i < storedColumns + storedRows; ++i) SkipLineStyle(archive);
  } catch (const platform::CException&) {
    // What was pasted before the stream ran short stays, and is reported.
  } catch (const std::bad_alloc&) {
    // What was pasted before the stream ran short stays, and is reported.
  }
  if (count == 0) return 0;
  const int32_t margin = Pitch() > 0 ? leftOffset_ / Pitch() : 0;
  // startAux and endAux span the pasted block from its top-left corner to the corner below its
  // bottom-right cell; rangeStart and rangeEnd run from the row above the caret to the table's
  // end.
  const TableCaret topLeft = rows ? Grid(first, 0, 0, 0) : Grid(0, first, 0, 0);
  const int32_t lastRow = rows ? first + count - 1 : rows_ - 1;
  const int32_t lastColumn = rows ? columns_ - 1 : first + count - 1;
  const TableCaret bottomRight =
      lastRow + 1 < rows_ ? Grid(lastRow + 1, lastColumn, ColumnSpan(lastColumn), 0)
                          : Grid(lastRow, lastColumn, ColumnSpan(lastColumn), RowSpan(lastRow));
  TablePosToPath(topLeft, &result.startAux);
  TablePosToPath(bottomRight, &result.endAux);
  TablePosToPath(Grid(std::max(0, caret.row - 1), 0, -margin, 0), &result.rangeStart);
  TablePosToPath(EditedTableEnd(), &result.rangeEnd);
  // The caret lands at the start of the first cell in the caret's old row, or the top cell of its
  // old column, and that cell's own cursor is set there too.
  const TableCaret landing = rows ? Cell(std::min(caret.row, rows_ - 1), 0)
                                  : Cell(0, std::min(caret.column, columns_ - 1));
  result.newCursor = CellEdgePath(landing, kMoveDocumentStart);
  CTableCellObj* cell = CellOf(landing.column, landing.row);
  if (cell != nullptr) {
    const CVedTextPos inner = StripTablePairs(result.newCursor);
    cell->SetCursor(&inner);
  }
  caret_ = landing;
  caretTop_ = LineTopOf(caret_);
  result.changed = 1;
  result.heightDelta = TableHeight() - heightBefore;
  if (out != nullptr) *out = result;
  return 1;
}

// Refills the block at the table's top-left corner, or with atEnd the block ending at its
// bottom-right corner, sized by the stored rows and columns.
int CTableObject::RefillEdgeCells(platform::CArchive& archive, bool atEnd, EditResult* out) {
  return RefillCells(
      archive,
      [this, atEnd](int32_t rows, int32_t columns) {
        return atEnd ? Cell(rows_ - rows, columns_ - columns) : Cell(0, 0);
      },
      atEnd ? KeptPart::kHeadOfFirst : KeptPart::kTailOfLast, out);
}

// Refills the block whose top-left cell is the caret's cell; a grid caret refills nothing.
int CTableObject::RefillCaretCells(platform::CArchive& archive, EditResult* out) {
  if (out != nullptr) *out = EditResult{};
  if (caret_.mode != kCaretInCell) return 0;
  const TableCaret caret = caret_;
  return RefillCells(
      archive, [caret](int32_t, int32_t) { return Cell(caret.row, caret.column); }, KeptPart::kNone,
      out);
}

// Steps count characters from from within one cell by look-ahead moves, not counting places whose
// free-cursor pair marks them outside the text. An empty path is answered when a move fails, stops
// moving, or the step budget runs out; a count of 2 allows 2 * 2 + 2 = 6 steps.
CVedTextPos CTableObject::StepCharactersInCell(const TableCaret& cell, CVedTextPos from, int code,
                                               int32_t count) {
  CTableCellObj* object = CellOf(cell.column, cell.row);
  if (object == nullptr) return {};
  const MoveParams look{0, 0, 1};
  auto inMargin = [](const CVedTextPos& p) {
    const auto zone = std::find_if(p.pairs.begin(), p.pairs.end(),
                                   [](const PosPair& pair) { return pair.tag == kTagFreeCursor; });
    return zone != p.pairs.end() && zone->value != kZoneText;
  };
  // A step never passes more than one margin position per character.
  for (int32_t steps = 0; count > 0 && steps < 2 * count + 2; ++steps) {
    CVedTextPos next;
    // A move that answers its own start has reached the cell's edge.
    if (object->MoveCursor(code, &look, &from, &next) != kMoveDone || next == from) return {};
    from = next;
    if (!inMargin(from)) --count;
  }
  if (count > 0) return {};
  TablePosToPath(cell, &from);
  return from;
}

// Puts stored cells back over an existing block. The stored block must fit wholly inside the table
// at the corner given, or nothing past the header is read. Each cell is emptied, the drop in its
// character count is noted for the first and last cells, and the stored cell is read in from its
// start. The reported range is then stepped past those counts, and the caret goes to the block's
// last cell.
int CTableObject::RefillCells(platform::CArchive& archive, const RefillCorner& corner,
                              KeptPart kept, EditResult* out) {
  EditResult result;
  if (out != nullptr) *out = result;
  if (IsEmpty() != 0) return 0;
  const int32_t heightBefore = TableHeight();
  TableCaret first;
  TableCaret last;
  int32_t firstKept = 0;
  int32_t lastKept = 0;
  bool fitted = false;
  try {
    const std::optional<PasteHead> head = ReadPasteHead(archive, Pitch());
    if (!head.has_value()) return 0;
    const int32_t storedRows = head->header[kHeaderRows];
    const int32_t storedColumns = head->header[kHeaderColumns];
    const TableCaret topLeft = corner(storedRows, storedColumns);
    const int32_t top = topLeft.row;
    const int32_t left = topLeft.column;
    // A block that would run past the last row or column is refused before any cell is touched.
    if (top < 0 || left < 0 || top + storedRows > rows_ || left + storedColumns > columns_) {
      return 0;
    }
    first = Cell(top, left);
    last = Cell(top + storedRows - 1, left + storedColumns - 1);
    fitted = true;
    for (int32_t r = top; r <= last.row; ++r) {
      for (int32_t c = left; c <= last.column; ++c) {
        CTableCellObj* cell = CellOf(c, r);
        if (cell == nullptr) return 0;
        const int32_t filled = cell->GetContentHeight();
        const int32_t chars = cell->CountChars();
        EditResult emptied;
        if (cell->IsEmpty() == 0) cell->DeleteRange(nullptr, nullptr, &emptied);
        const int32_t keptChars = chars - cell->CountChars();
        if (r == top && c == left) firstKept = keptChars;
        lastKept = keptChars;
        // The row is re-measured for the emptying before the stored text goes in, and again by
        // ReadPastedCell afterwards.
        if (cell->GetContentHeight() != filled) {
          RecalcRowHeight(cell->GetContentHeight() - filled, r);
        }
        const CVedTextPos start = StripTablePairs(CellEdgePath(Cell(r, c), kMoveDocumentStart));
        cell->SetCursor(&start);
        ReadPastedCell(archive, r, c);
      }
    }
    for (int32_t i = 0; i < storedColumns + storedRows; ++i) SkipLineStyle(archive);
  } catch (const platform::CException&) {
    // What was read before the stream ran short stays, and is reported.
  } catch (const std::bad_alloc&) {
    // What was read before the stream ran short stays, and is reported.
  }
  // Once the block is known to fit, cells may have changed, so the refill is reported even when
  // the stream ended early.
  if (!fitted) return 0;
  result.rangeStart = CellEdgePath(first, kMoveDocumentStart);
  result.rangeEnd = CellEdgePath(last, kMoveDocumentEnd);
  result.newCursor = result.rangeEnd;
  // What the deletion left in an edge cell came back with the cell, and
  // was there before: the range names only what the refill put back.
  if (kept == KeptPart::kHeadOfFirst && firstKept > 0) {
    const CVedTextPos after =
        StepCharactersInCell(first, StripTablePairs(result.rangeStart), kMoveNextChar, firstKept);
    if (!after.IsEmpty()) result.rangeStart = after;
  } else if (kept == KeptPart::kTailOfLast && lastKept > 0) {
    const CVedTextPos before =
        StepCharactersInCell(last, StripTablePairs(result.rangeEnd), kMovePrevChar, lastKept + 1);
    if (!before.IsEmpty()) result.rangeEnd = before;
  }
  caret_ = last;
  caretTop_ = LineTopOf(caret_);
  result.changed = 1;
  result.heightDelta = TableHeight() - heightBefore;
  if (out != nullptr) *out = result;
  return 1;
}

// ---- The caret's line as text.

namespace {

// Marks a cell boundary in line text, followed by the box-drawing "│".
constexpr char kCellSeparatorMarker = '\xFE';

// Writes the marker byte and then the box-drawing string without its terminating NUL.
void WriteSeparator(platform::CArchive& archive) {
  archive.Write(&kCellSeparatorMarker, 1);
  archive.Write(kBoxVertical, sizeof(kBoxVertical) - 1);
}

}  // namespace

// A cell's line at height y (or the caret's line in the caret's cell, up
// to or from the caret) as plain text; the cell's cursor is left alone.
// The part up to the caret is the line less the part from the caret.
bool CTableObject::WriteCellLine(platform::CArchive& archive, int32_t column, int32_t row,
                                 int32_t y, LinePart part) {
  CTableCellObj* cell = CellOf(column, row);
  if (cell == nullptr) return false;
  CVedTextPos kept;
  cell->GetCursor(&kept);
  // Both moves are asked from at; the cell's cursor is put back before and after the plain-text
  // store, so neither the moves nor the store leave it moved. An empty range stores nothing and
  // gives an empty string.
  auto textBetween = [&](int fromCommand, const CVedTextPos& at, int toCommand) {
    const MoveParams look{0, 0, 1};
    CVedTextPos first = at;
    CVedTextPos last = at;
    if (fromCommand != 0) cell->MoveCursor(fromCommand, &look, &at, &first);
    if (toCommand != 0) cell->MoveCursor(toCommand, &look, &at, &last);
    cell->SetCursor(&kept);
    platform::CMemFile file;
    {
      platform::CArchive store(&file, platform::CArchive::kStore);
      if (!(first == last)) {
        cell->SerializeRange(store, kFormatPlainText, 0, &first, &last, nullptr);
      }
      store.Close();
    }
    cell->SetCursor(&kept);
    // The memory file's bytes are the stored plain text.
    return std::string(reinterpret_cast<const char*>(file.Data()), file.GetLength());
  };
  std::string text;
  if (part == LinePart::kWhole) {
    CVedTextPos at;
    if (cell->PositionFromPoint(0, nullptr, 0, ClampIntoCell(column, row, 1, y), &at) != 0) {
      return false;
    }
    text = textBetween(kMoveLineStart, at, kMoveLineEnd);
  } else {
    text = textBetween(0, kept, kMoveLineEnd);
    if (part == LinePart::kToCaret) {
      const std::string line = textBetween(kMoveLineStart, kept, kMoveLineEnd);
      // Example: with the line "abcdef" and "def" from the caret, "abc" remains; the min keeps a
      // from-caret text longer than the line from underflowing.
      text = line.substr(0, line.size() - std::min(line.size(), text.size()));
    }
  }
  archive.Write(text.data(), text.size());
  // Answers whether any text was written.
  return !text.empty();
}

// Writes the caret's line across the cells as plain text: the whole line, the part up to the
// caret, or otherwise the part from the caret on. Each cell's piece follows a separator, except
// the caret cell's from-caret piece. On a horizontal rule the part up to the caret is written as
// the rule's boundary characters, one grid place at a time.
int CTableObject::WriteCaretLineText(platform::CArchive& archive, int part) {
  if (archive.IsLoading() || IsEmpty() != 0) return 0;
  const int32_t y = LineTopOf(caret_);
  // The column is clamped to columns_, not columns_ - 1, so a caret in the right margin counts as
  // past every cell.
  const int32_t caretColumn = std::clamp(caret_.column, 0, columns_);
  bool wrote = false;
  if (part == kLineUpToCaret) {
    if (caret_.mode == kCaretOnGrid && IsOnHorizontalLine(caret_.row, caret_.y)) {
      for (int32_t column = 0; column <= std::min(caretColumn, columns_ - 1); ++column) {
        // Columns before the caret's take every place including their right rule (span + 1); the
        // caret's column stops before the caret's x.
        const int32_t end = column < caretColumn ? ColumnSpan(column) + 1 : caret_.x;
        for (int32_t x = 0; x < end; ++x) {
          const TableCaret at = Grid(caret_.row, column, x, caret_.y);
          if (ExportBoundaryChar(archive, at, at) != 0) wrote = true;
        }
      }
      return wrote ? 1 : 0;
    }
    for (int32_t column = 0; column < std::min(caretColumn, columns_); ++column) {
      WriteSeparator(archive);
      WriteCellLine(archive, column, caret_.row, y, LinePart::kWhole);
      wrote = true;
    }
    if (caret_.mode == kCaretInCell) {
      WriteSeparator(archive);
      WriteCellLine(archive, caretColumn, caret_.row, y, LinePart::kToCaret);
      wrote = true;
    } else if (caretColumn == columns_ ||
               (caretColumn == columns_ - 1 && caret_.x == ColumnSpan(columns_ - 1))) {
      WriteSeparator(archive);
      WriteCellLine(archive, columns_ - 1, caret_.row, y, LinePart::kWhole);
      wrote = true;
    }
    return wrote ? 1 : 0;
  }
  // A grid caret in the left margin stands before every cell, so it takes the whole line.
  const bool wholeLine = part == kLineWhole || (caret_.mode == kCaretOnGrid && caret_.x < 0);
  for (int32_t column = wholeLine ? 0 : caretColumn; column < columns_; ++column) {
    if (!wholeLine && column == caretColumn && caret_.mode == kCaretInCell) {
      // wrote is set for the caret's cell only when that cell wrote text.
      wrote = WriteCellLine(archive, column, caret_.row, y, LinePart::kFromCaret) || wrote;
      continue;
    }
    WriteSeparator(archive);
    WriteCellLine(archive, column, caret_.row, y, LinePart::kWhole);
    wrote = true;
  }
  return wrote ? 1 : 0;
}
