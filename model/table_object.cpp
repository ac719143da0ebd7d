/*
 * Holds a table's document-object state: its cell objects, the records that map grid positions to
 * cells, row records carrying line anchors, ruled-line styles, column widths and row heights, and
 * the page format and options. Options, reference DC and character format are stored on the table
 * and then passed to every cell, and the cell results are reported back. Clear, SetPageFormat and
 * Reset all drop content through FreeContent and then zero the caret, left offset and grid size
 * through ResetMembers. An empty table is one with no rows or no columns, whatever its containers
 * hold.
 */
#include "model/table_object.h"

namespace {

// Used by the constructor only; SetOptions later replaces these values wholesale, apart from the
// two fields it forces.
constexpr DocObjOptions kTableDefaultOptions{1, 0, 1, 0, 0};

}  // namespace

CTableObject::CTableObject() : options_(kTableDefaultOptions) {
  pageFormat_.referenceDC = nullptr;
  pageFormat_.textWidth = 0;
  // The text width stays zero until a page format is set.
  pageFormat_.textHeight = kUnboundedTextHeight;
}

CTableObject::~CTableObject() = default;

// Both pointers are stored unchecked; SpaceWidth falls back to the character pitch when the
// renderer is null.
int CTableObject::Initialize(CDocRenderer* renderer, DocFeedback* feedback) {
  renderer_ = renderer;
  feedback_ = feedback;
  return 1;
}

// Returns FreeContent's answer, 0 when any cell's Clear failed, whereas Reset always answers 1.
int CTableObject::Clear() {
  const int freed = FreeContent();
  ResetMembers();
  return freed;
}

// The table is emptied first; a null format drops the content but keeps the previous page format.
int CTableObject::SetPageFormat(const PageFormat* format) {
  const int freed = FreeContent();
  ResetMembers();
  if (format != nullptr) pageFormat_ = *format;
  return freed;
}

int CTableObject::Reset() {
  FreeContent();
  ResetMembers();
  return 1;
}

int CTableObject::GetPageFormat(PageFormat* out) {
  if (out == nullptr) return 0;
  *out = pageFormat_;
  return 1;
}

int CTableObject::SetOptions(const DocObjOptions* options) {
  if (options == nullptr) return 0;
  options_ = *options;
  // Whatever the caller passes, freeCursor is forced to 1 and formFeedAllowed to 0, and the cells
  // get this adjusted copy.
  options_.freeCursor = 1;
  options_.formFeedAllowed = 0;
  int answer = 1;
  // The answer is that of the last cell; with no cells it stays 1.
  for (auto& cell : cells_) answer = cell->SetOptions(&options_);
  return answer;
}

DocObjOptions* CTableObject::GetOptions(DocObjOptions* out) {
  if (out != nullptr) *out = options_;
  return out;
}

int CTableObject::IsEmpty() { return rows_ == 0 || columns_ == 0 ? 1 : 0; }

int CTableObject::SetReferenceDC(platform::HDC dc) {
  pageFormat_.referenceDC = dc;
  int answer = 1;
  for (auto& cell : cells_) answer = cell->SetReferenceDC(dc);
  return answer;
}

int32_t CTableObject::CountChars() {
  int32_t sum = 0;
  for (auto& cell : cells_) sum += cell->CountChars();
  return sum;
}

int32_t CTableObject::CountAux() {
  int32_t sum = 0;
  for (auto& cell : cells_) sum += cell->CountAux();
  return sum;
}

int CTableObject::SetCharFormat(const CharFormat* format) {
  if (format == nullptr) return 0;
  // Kept on the table so that GetCharFormat can answer while there are no cells.
  cellFormat_ = *format;
  int answer = 1;
  for (auto& cell : cells_) answer = cell->SetCharFormat(format);
  return answer;
}

int CTableObject::GetCharFormat(CharFormat* out) {
  if (out == nullptr) return 0;
  if (cells_.empty()) {
    *out = cellFormat_;
    return 1;
  }
  // With cells present, the first cell's format stands for the table.
  return cells_.front()->GetCharFormat(out);
}

// Low byte to ruleGrid_, high byte to secondLineSetting_: 0x0201 gives ruleGrid_ 1 and
// secondLineSetting_ 2.
void CTableObject::SetTableFlags(uint16_t flags) {
  ruleGrid_ = static_cast<uint8_t>(flags & 0xFF);
  secondLineSetting_ = static_cast<uint8_t>(flags >> 8);
}

// Containers, rule sizes and the page format are left untouched here.
void CTableObject::ResetMembers() {
  caret_ = TableCaret{};
  leftOffset_ = 0;
  rows_ = 0;
  columns_ = 0;
}

// Each anchor is told to reset before its pointer is dropped, so this must run while rowRecords_
// still holds the records.
void CTableObject::ReleaseLineAnchors() {
  for (TableRowRecord& record : rowRecords_) {
    if (record.anchor != nullptr) record.anchor->ResetValue2();
    record.anchor = nullptr;
  }
}

// Every cell is Reset and Cleared even after one Clear fails; the failure only turns the answer to
// 0.
int CTableObject::FreeContent() {
  int answer = 1;
  for (auto& cell : cells_) {
    cell->Reset();
    if (cell->Clear() == 0) answer = 0;
  }
  cells_.clear();
  records_.clear();
  ReleaseLineAnchors();
  rowRecords_.clear();
  horizontal_.clear();
  vertical_.clear();
  columnWidths_.clear();
  rowHeights_.clear();
  return answer;
}

// One rule on top plus a rule and the height per row: rule 10 and rows 20 and 30 give 10 + 30 + 40
// = 80.
int32_t CTableObject::TableHeight() const {
  if (rows_ == 0) return 0;
  int32_t height = ruleHeight_;
  for (int32_t h : rowHeights_) height += ruleHeight_ + h;
  return height;
}

CTableCellObj* CTableObject::CellAt(int32_t index) const {
  if (index < 0 || index >= CellCount()) return nullptr;
  return cells_[static_cast<size_t>(index)].get();
}

// The grid index is row-major: with 3 columns, column 1 of row 2 is record 7, whose objectIndex
// then names the cell.
CTableCellObj* CTableObject::CellOf(int32_t column, int32_t row) const {
  if (!IsInGrid(column, row)) return nullptr;
  const size_t index =
      static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column);
  // A records_ shorter than the grid answers null instead of indexing past its end.
  if (index >= records_.size()) return nullptr;
  return CellAt(records_[index].objectIndex);
}

CLineStyle* CTableObject::HorizontalRule(int32_t index) const {
  if (index < 0 || index >= HorizontalRuleCount()) return nullptr;
  return horizontal_[static_cast<size_t>(index)].get();
}

CLineStyle* CTableObject::VerticalRule(int32_t index) const {
  if (index < 0 || index >= VerticalRuleCount()) return nullptr;
  return vertical_[static_cast<size_t>(index)].get();
}

bool CTableObject::IsInGrid(int32_t column, int32_t row) const {
  return column >= 0 && column < columns_ && row >= 0 && row < rows_;
}
