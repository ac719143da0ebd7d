// Undo recording of the document root: what an edit saves before it runs
// and logs after it, and how a deletion of the selection is recorded and
// applied.
#include <algorithm>
#include <optional>

#include "engine/doc_root.h"
#include "model/table_object.h"

namespace {

// Undo kinds of the logged operations.
constexpr int32_t kUndoInserted = 1;
constexpr int32_t kUndoDeleted = 2;
constexpr int32_t kUndoConverted = 3;
constexpr int32_t kUndoQuietDeleted = 4;
constexpr int32_t kUndoMovedIn = 5;
constexpr int32_t kUndoMoveSource = 6;
constexpr int32_t kUndoFirstFormat = 101;
constexpr int32_t kUndoTableAttributes = 200;
constexpr int32_t kUndoColumnWidth = 201;

// The first word of saved table attributes when there were none to save.
constexpr int32_t kNoTableAttributes = -1;

}  // namespace

// ---- Recording state

void CDocBunsObj::SetUndoReplay(int32_t flag) {
  replaying_ = flag;
  renderer_.SetUndoReplay(flag);
}

void CDocBunsObj::BeginUndoRecording(int enable) {
  if (enable == 0 || recording_ != 0) return;
  editLog_.BeginGroup();
  undoData_ = nullptr;
  savedInCell_ = CVedTextPos();
  recording_ = 1;
}

int CDocBunsObj::EndUndoRecording(int enable) {
  if (enable == 0) return 0;
  const int32_t previous = recording_;
  editLog_.EndGroup();
  undoData_ = nullptr;
  recording_ = 0;
  return previous;
}

void CDocBunsObj::CancelUndoRecording(int enable) {
  if (enable == 0 || recording_ == 0) return;
  undoData_ = nullptr;
  editLog_.SetSuppressed(1);
}

void CDocBunsObj::RememberCaretState() {
  snapshot_.caret = caret_;
  snapshot_.anchor = anchor_;
  snapshot_.caretEnd = selectionCaretEnd_;
  snapshot_.anchorEnd = selectionAnchorEnd_;
  snapshot_.order = selectionOrder_;
  snapshot_.unit = selectionUnit_;
  snapshot_.tableUnit = tableSelectionUnit_;
}

// ---- Recording an edit

void CDocBunsObj::SaveBeforeEdit(int enable, int editType, int mode) {
  if (enable == 0 || recording_ == 0) return;
  switch (editType) {
    case kEditDelete:
    case kEditQuietDelete:
    case kEditMoveSource:
      SaveRangeBeforeDelete(mode);
      return;
    case kEditDeleteRow:
      StoreTableRange(kMoveTableRowStart, kMoveTableRowEnd, 0, 0);
      return;
    case kEditDeleteColumn:
      StoreTableRange(kMoveTableColumnTop, kMoveTableColumnBottom, 0, 0);
      return;
    case kEditDeleteTable:
      StoreTableRange(kMoveTableRowStart, kMoveTableRowEnd, kMoveTableColumnTop,
                      kMoveTableColumnBottom);
      return;
    case kEditTableAttributes:
      if (GetTableAttributes(&savedTableAttributes_) == 0) {
        savedTableAttributes_.layout.placement = kNoTableAttributes;
      }
      return;
    case kEditColumnWidth:
      SaveColumnWidth();
      return;
    default:
      savedEditCaret_ = caret_;
      return;
  }
}

void CDocBunsObj::SaveColumnWidth() {
  savedColumnWidth_ = GetColumnWidth();
  CVedTextPos top;
  savedColumnCaret_ = caret_;
  if (ProbeMove(kMoveTableColumnTop, &caret_, &top) &&
      ProbeMove(kMoveNextChar, &top, &savedColumnCaret_)) {
    return;
  }
  savedColumnCaret_ = caret_;
}

void CDocBunsObj::SaveRangeBeforeDelete(int mode) {
  CVedTextPos start;
  CVedTextPos end;
  if (HasSelection() || mode == kSaveRangeSelection) {
    const CVedTextRange selected = SelectedContent();
    start = selected.start;
    end = selected.end;
    // A selection drawn back from a cell's text onto the rule before the
    // cell deletes from the cell's start on. Stored from there, its undo
    // reads the characters taken back into the cell; stored from the rule,
    // the whole cell would go back as a block of the table, and the redo
    // of that refill would empty the cell of what the deletion left.
    CVedTextPos cellStart;
    if (RuleBoundsCellOf(start, end) && CellTextStart(end, &cellStart)) start = cellStart;
    // So with one drawn on from a cell's text onto a rule that closes the
    // cell: it deletes up to the cell's end, and is stored up to there.
    CVedTextPos cellEnd;
    if (RuleClosesCellOf(end, start) && MoveInCellText(kMoveDocumentEnd, start, &cellEnd)) {
      end = cellEnd;
    }
    // One that ends where the table's first cell begins takes nothing of
    // the table: stored with it, its undo would put back a table of its
    // own beside the one that is there.
    CVedTextPos textLast;
    if (TextLastBeforeFirstCell(start, end, &textLast)) end = textLast;
  } else if (mode == kSaveRangeCharBefore) {
    // Ranges name their characters with both ends included. Before a
    // cell's line start stands the line break of the line above, not the
    // rule that a step left reaches.
    if (!StepInOwnText(kMovePrevChar, caret_, &start) &&
        !StepCharacter(kMovePrevChar, caret_, &start)) {
      start = caret_;
    }
    end = start;
  } else {
    start = caret_;
    end = caret_;
  }
  savedInCell_ = InCellText(Describe(&start)) && InSameText(start, end) ? start : CVedTextPos();
  StoreRangeForUndo(&start, &end);
}

bool CDocBunsObj::RuleClosesCellOf(const CVedTextPos& onRule, const CVedTextPos& inCell) {
  if (!OnTableRules(Describe(&onRule)) || !InCellText(Describe(&inCell))) return false;
  const StrippedPath rule = PopChildIndex(&onRule, 0);
  const StrippedPath cell = PopChildIndex(&inCell, 0);
  if (rule.step.value != cell.step.value || !rule.rest || !cell.rest) return false;
  const auto* table = dynamic_cast<const CTableObject*>(Children().GetAt(rule.step.value));
  if (table == nullptr || table->Columns() == 0) return false;
  const std::optional<TableCaret> end = table->PathToTablePos(rule.RestOrNull());
  const std::optional<TableCaret> in = table->PathToTablePos(cell.RestOrNull());
  if (!end || !in || end->mode != kCaretOnGrid || in->mode != kCaretInCell) return false;
  // The table's edits take a rule above a later row, or left of a later
  // column, for the end of the row or column before it.
  const int32_t row = end->y == 0 && end->row > in->row ? end->row - 1 : end->row;
  const int32_t column = end->x == 0 && end->column > in->column ? end->column - 1 : end->column;
  return row == in->row && std::clamp(column, 0, table->Columns() - 1) == in->column;
}

bool CDocBunsObj::TextLastBeforeFirstCell(const CVedTextPos& start, const CVedTextPos& end,
                                          CVedTextPos* out) {
  if (start.pairs.empty() || end.pairs.empty() || !InCellText(Describe(&end))) return false;
  const int32_t text = start.pairs.front().value;
  const StrippedPath cell = PopChildIndex(&end, 0);
  if (cell.step.value != text + 1 || Children().GetTypeAt(text) != kObjectText) return false;
  const auto* table = dynamic_cast<const CTableObject*>(Children().GetAt(cell.step.value));
  const std::optional<TableCaret> in =
      table != nullptr ? table->PathToTablePos(cell.RestOrNull()) : std::nullopt;
  // A range names its last character itself: it holds none of the cell
  // only when the cell holds none.
  CVedTextPos cellStart;
  CVedTextPos cellEnd;
  CVedTextPos textEnd;
  if (!in || in->mode != kCaretInCell || in->row != 0 || in->column != 0 ||
      !CellTextStart(end, &cellStart) || !(cellStart == end) ||
      MoveInCellText(kMoveDocumentEnd, end, &cellEnd) ||
      !ChildEdgeOf(text, kMoveDocumentEnd, &textEnd) ||
      !StepCharacter(kMovePrevChar, textEnd, out) || !InSameText(*out, start)) {
    return false;
  }
  return ComparePositions(out, &start) != kCompareBefore;
}

bool CDocBunsObj::RuleBoundsCellOf(const CVedTextPos& onRule, const CVedTextPos& inCell) {
  if (!OnTableRules(Describe(&onRule)) || !InCellText(Describe(&inCell))) return false;
  const StrippedPath rule = PopChildIndex(&onRule, 0);
  const StrippedPath cell = PopChildIndex(&inCell, 0);
  if (rule.step.value != cell.step.value) return false;
  auto* table = dynamic_cast<CTableOperations*>(Children().GetAt(rule.step.value));
  if (table == nullptr) return false;
  const CDocObject* bounded = table->GetCellContentAt(rule.RestOrNull());
  return bounded != nullptr && bounded == table->GetCellContentAt(cell.RestOrNull());
}

void CDocBunsObj::StoreTableRange(int startCode, int endCode, int startCode2, int endCode2) {
  CVedTextPos start;
  CVedTextPos end;
  if (!ProbeMove(startCode, &caret_, &start) || !ProbeMove(endCode, &caret_, &end)) {
    undoData_ = nullptr;
    return;
  }
  CVedTextPos moved;
  if (startCode2 != 0 && ProbeMove(startCode2, &start, &moved)) start = moved;
  if (endCode2 != 0 && ProbeMove(endCode2, &end, &moved)) end = moved;
  StoreRangeForUndo(&start, &end);
}

int CDocBunsObj::StoreRangeForUndo(const CVedTextPos* start, const CVedTextPos* end) {
  undoData_ = editLog_.OpenDataArchive();
  if (undoData_ != nullptr) {
    try {
      // The bare form: what a re-insertion without the document-root
      // header reads back.
      WriteContent(*undoData_->archive(), kFormatOwnBlock, start, end, 0);
      return 1;
    } catch (const platform::CArchiveException&) {
    } catch (const platform::CFileException&) {
    }
  }
  // A fragment that could not be written whole would re-insert something
  // else on undo: the operation is logged without it.
  if (undoData_ != nullptr) undoData_->Reset();
  undoData_ = nullptr;
  feedback_.Cue(kCueWarning, 1, 2);
  return 0;
}

void CDocBunsObj::LogAfterEdit(int enable, int editType, const EditResult* result,
                               EditOpValue formatData) {
  if (enable == 0 || recording_ == 0) return;
  if (result != nullptr && result->changed == 0) return;
  const EditResult none;
  const EditResult& r = result != nullptr ? *result : none;
  // Where a deletion happened: what the undo puts back goes there, at the
  // character itself, not in the margin the free cursor may stand in.
  const CVedTextPos at = InTextZone(r.newCursor.IsEmpty() ? caret_ : r.newCursor);
  switch (editType) {
    case kEditTyped:
      editLog_.AddOperation(kUndoInserted, &r.rangeStart, &r.rangeEnd, nullptr, nullptr, {},
                            insertionKeepsText_);
      return;
    case kEditConverted:
      editLog_.AddOperation(kUndoConverted, &r.rangeStart, &r.rangeEnd, &savedEditCaret_, nullptr);
      return;
    case kEditMovedIn:
      editLog_.AddOperation(kUndoMovedIn, &r.rangeStart, &r.rangeEnd, nullptr, nullptr);
      return;
    case kEditDelete:
    case kEditDeleteRow:
    case kEditDeleteTable:
      LogDeletion(kUndoDeleted, at);
      return;
    case kEditDeleteColumn:
      // The columns go back before the column that took their place, where
      // the deletion left the caret: at the start of its top cell. Not where
      // the caret stood before: that names a place in a cell that is gone,
      // and the cell now there may hold less text. After the last column
      // none took their place: they go back where the deletion left the
      // caret, on the table's right rule, or where the table stood when it
      // went with its only column.
      LogDeletion(kUndoDeleted, at);
      return;
    case kEditQuietDelete:
      LogDeletion(kUndoQuietDeleted, at);
      return;
    case kEditMoveSource:
      LogDeletion(kUndoMoveSource, at);
      return;
    case kEditTableAttributes:
      if (savedTableAttributes_.layout.placement != kNoTableAttributes) {
        editLog_.AddOperation(kUndoTableAttributes, &caret_, nullptr, nullptr, nullptr,
                              EditOpValue::Of(savedTableAttributes_));
      }
      return;
    case kEditColumnWidth:
      if (savedColumnWidth_ > 0) {
        editLog_.AddOperation(kUndoColumnWidth, &savedColumnCaret_, nullptr, &caret_, nullptr,
                              EditOpValue::Of(savedColumnWidth_));
      }
      return;
    case kEditCreateTable:
      editLog_.AddOperation(kUndoInserted, &r.startAux, &r.endAux, nullptr, nullptr);
      return;
    case kEditInsertRow:
    case kEditInsertColumn:
      // The caret before the edit marks the lines as a table's own: their
      // undo leaves the caret in the cell that takes their place, not on
      // the rule where they began.
      editLog_.AddOperation(kUndoInserted, &r.startAux, &r.endAux, &savedEditCaret_, nullptr);
      return;
    default:
      break;
  }
  if (editType >= kEditFirstFormat && editType <= kEditLastFormat) {
    editLog_.AddOperation(kUndoFirstFormat + (editType - kEditFirstFormat), &r.rangeStart,
                          &r.rangeEnd, nullptr, nullptr, std::move(formatData));
  }
}

void CDocBunsObj::LogDeletion(int32_t kind, const CVedTextPos& at) {
  editLog_.AddOperation(kind, &at, nullptr, nullptr, undoData_);
  undoData_ = nullptr;
}

// ---- Deleting the selection

int CDocBunsObj::ApplyEditWithUndo(int enable, EditResult* out, int keepInObject, int editType) {
  if (out != nullptr) *out = EditResult{};
  if (CheckReadOnly() != 0 || !HasSelection()) return 0;
  const bool keep = keepInObject != 0 && replaying_ == 0 && KeepsCaretInObject();
  SaveBeforeEdit(enable, editType, kSaveRangeSelection);
  const CVedTextRange selected = SelectedContent();
  EditResult result;
  CDocObjContainer::DeleteRange(&selected.start, &selected.end, &result);
  ResetSelection(0);
  if (result.changed != 0) {
    caret_ = result.newCursor;
    SetCursor(&caret_);
    LogAfterEdit(enable, editType, &result);
    if (keep) KeepCaretInOwnChild(result);
  }
  if (out != nullptr) *out = result;
  return result.changed != 0 ? 1 : 0;
}

bool CDocBunsObj::KeepsCaretInObject() {
  CVedTextPos earlier;
  CVedTextPos later;
  OrderedSelection(earlier, later);
  if (earlier.pairs.empty() || later.pairs.empty() ||
      earlier.pairs.front().value != later.pairs.front().value) {
    return false;
  }
  const int32_t child = earlier.pairs.front().value;
  const int32_t type = Children().GetTypeAt(child);
  if (type == kObjectText) {
    if (caret_.pairs.empty() || Children().GetTypeAt(caret_.pairs.front().value) != kObjectText) {
      return false;
    }
    CVedTextPos childStart;
    return IsLastLine(&later) != 0 &&
           (IsAtLineMark(kSubKindEndOfText, &later) || IsLineStartKind(&later)) &&
           ChildEdgeOf(child, kMoveDocumentStart, &childStart) && !(childStart == earlier);
  }
  if (type == kObjectTable) return IsLastLine(&later) != 0 && IsFirstLine(&earlier) == 0;
  return false;
}

bool CDocBunsObj::ChildEdgeOf(int32_t child, int code, CVedTextPos* out) {
  CDocObject* object = Children().GetAt(child);
  const MoveParams still{0, 0, 1};
  if (object == nullptr || object->MoveCursor(code, &still, nullptr, out) != kMoveDone) {
    return false;
  }
  out->PrependPair(kTagChildIndex, child);
  return true;
}

void CDocBunsObj::KeepCaretInOwnChild(EditResult& result) {
  if (caret_.pairs.empty()) return;
  const int32_t child = caret_.pairs.front().value;
  CVedTextPos end;
  if (!Children().IsValid(child + 1) || !ChildEdgeOf(child, kMoveDocumentEnd, &end)) return;
  ++result.changed;
  caret_ = end;
  result.newCursor = end;
  SetCursor(&caret_);
}
