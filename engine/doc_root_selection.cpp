// The selection of the document root: its state and ends, and the anchors
// that carry the selection and an insertion point across an edit.
#include <optional>

#include "engine/doc_root.h"
#include "engine/doc_root_units.h"
#include "model/table_object.h"
#include "model/text_object.h"

namespace {

// A step over a line's margin gives up after this many columns.
constexpr int kMarginWalkLimit = 1024;

}  // namespace

// ---- Selection state

void CDocBunsObj::ResetSelection(int start) {
  if (start != 0) {
    anchor_ = caret_;
    selectionCaretEnd_ = caret_;
    selectionAnchorEnd_ = caret_;
    selectionOrder_ = 0;
    renderer_.SetSelectionState(1, selectionUnit_ == kLineWiseUnit ? 1 : 0,
                                selectionStartCode_ != kMoveWholeUnit ? 1 : 0);
    Notify(WM_WPC_SELSTARTED, 0, 0);
    return;
  }
  ClearSelectionState();
  renderer_.SetSelectionState(0, 0, 0);
  Notify(WM_WPC_SELCLEARED, 0, 0);
}

void CDocBunsObj::ClearSelectionState() {
  anchor_ = CVedTextPos{};
  selectionCaretEnd_ = CVedTextPos{};
  selectionAnchorEnd_ = CVedTextPos{};
  selectionOrder_ = 0;
  selectionMode_ = 0;
  selectionUnit_ = 0;
  tableSelectionUnit_ = 0;
  selectionStartCode_ = 0;
  highlightChanged_ = 0;
  ClearHighlight();
}

void CDocBunsObj::SetSelectionMode(int32_t mode) {
  selectionMode_ = mode;
  if (mode == 0) {
    ResetSelection(0);
  } else if (!HasSelection()) {
    ResetSelection(1);
  }
}

void CDocBunsObj::SetSelectionRange(int keep, const CVedTextPos* start, const CVedTextPos* end) {
  if (keep == 0) ClearSelectionState();
  if (!HasSelection()) {
    selectionStartCode_ = kMoveWholeUnit;
    selectionMode_ = 1;
  }
  anchor_ = start != nullptr ? *start : CVedTextPos{};
  selectionAnchorEnd_ = anchor_;
  selectionCaretEnd_ = end != nullptr ? *end : CVedTextPos{};
  selectionOrder_ = OrderOf(selectionCaretEnd_, selectionAnchorEnd_);
}

int32_t CDocBunsObj::OrderOf(const CVedTextPos& a, const CVedTextPos& b) {
  const int order = ComparePositions(&a, &b);
  return order == kCompareIncomparable ? 0 : order;
}

CVedTextRange CDocBunsObj::SelectedContent() {
  CVedTextRange range;
  OrderedSelection(range.start, range.end);
  // An end in a line's margin holds no blanks: it stands at the line's
  // end, which a later end there has passed and so holds.
  const CVedTextPos laterAtLineEnd = InTextZone(range.end);
  const bool laterInMargin = !(laterAtLineEnd == range.end);
  range.start = InTextZone(range.start);
  range.end = laterAtLineEnd;
  if (laterInMargin) return range;
  // Whole-unit selections (a found match, select-all, a widened range) and
  // snapped line or paragraph selections name their last character
  // themselves.
  // While range marking runs the ends are still those of the selection
  // marking began with, though the caret's moves have set selectionUnit_
  // since; their unit is the one they were made with, or a dragged
  // selection would take in the character after its end.
  const int32_t unit = rangeMarking_ != 0 ? savedSelectionUnit_ : selectionUnit_;
  const bool characterWise = unit == 1 && selectionStartCode_ != kMoveWholeUnit;
  if (!characterWise || range.start == range.end) return range;
  CVedTextPos last;
  const bool stepped = StepCharacter(kMovePrevChar, range.end, &last);
  // Back from a line's start in a cell the caret's step goes onto the rule
  // beside the line; the character before is the previous line's break,
  // in the cell's own text. Ended on the rule, the range would be rows.
  CVedTextPos inCell;
  if (stepped && !InSameText(last, range.end) && StepInOwnText(kMovePrevChar, range.end, &inCell)) {
    last = inCell;
  }
  if (stepped && ComparePositions(&last, &range.start) != kCompareBefore) {
    range.end = last;
  }
  return range;
}

void CDocBunsObj::OrderedSelection(CVedTextPos& earlier, CVedTextPos& later) {
  earlier = selectionCaretEnd_;
  later = selectionAnchorEnd_;
  OrderPositions(earlier, later);
}

bool CDocBunsObj::ProbeMove(int code, const CVedTextPos* from, CVedTextPos* out) {
  const MoveParams probe{0, caretRect_.left, 1};
  CVedTextPos moved;
  if (MoveCursor(code, &probe, from != nullptr ? from : &caret_, &moved) != kMoveDone ||
      moved.IsEmpty()) {
    return false;
  }
  *out = moved;
  return true;
}

// ---- Selection anchors

void CDocBunsObj::SaveSelectionAnchors() {
  ForgetSelectionAnchors();
  if (!HasSelection()) return;
  CVedTextPos earlier;
  CVedTextPos later;
  OrderedSelection(earlier, later);
  for (CVedAnchor& anchor : selectionAnchors_) {
    anchor = CVedAnchor{};
    anchor.SetValue(kAnchorChar);
    anchor.SetValue2(0);
  }
  anchorsSet_[0] = SetAnchor(kAnchorChar, &selectionAnchors_[0], &earlier) != 0;
  if (!(later == earlier)) {
    anchorsSet_[1] = SetAnchor(kAnchorChar, &selectionAnchors_[1], &later) != 0;
  }
}

int CDocBunsObj::RestoreSelectionAnchors(int saved, int apply) {
  if (saved == 0) {
    ForgetSelectionAnchors();
    return 0;
  }
  // The anchors now stand wherever the edit moved their characters.
  std::array<std::optional<CVedTextPos>, 2> found;
  const CVedTextPos* from = nullptr;
  int next = 0;
  for (CVedAnchor* anchor = FindAnchor(kAnchorChar, from, next); anchor != nullptr;
       anchor = FindAnchor(kAnchorChar, from, next)) {
    for (size_t i = 0; i < found.size(); ++i) {
      if (anchor == &selectionAnchors_[i]) found[i] = anchor->position;
    }
    anchorSearch_ = anchor->position;
    from = &anchorSearch_;
    next = 1;
  }
  const bool resolved =
      anchorsSet_[0] && found[0].has_value() && (!anchorsSet_[1] || found[1].has_value());
  ForgetSelectionAnchors();
  if (!resolved) return 0;
  if (apply != 0 && HasSelection()) {
    const CVedTextPos& earlier = *found[0];
    const CVedTextPos& later = found[1] ? *found[1] : *found[0];
    const bool caretFirst = selectionOrder_ < 0;
    selectionCaretEnd_ = caretFirst ? earlier : later;
    selectionAnchorEnd_ = caretFirst ? later : earlier;
  }
  return 1;
}

bool CDocBunsObj::InSameText(const CVedTextPos& a, const CVedTextPos& b) {
  // A text's positions share the steps down to it; the last three are its
  // own (paragraph, line, character), and the free-cursor place may be
  // given or not.
  constexpr size_t kTextOwnSteps = 3;
  auto steps = [](const CVedTextPos& p) {
    std::vector<PosPair> down;
    if (p.pairs.size() < kTextOwnSteps) return down;
    std::copy_if(p.pairs.begin(), p.pairs.end() - kTextOwnSteps, std::back_inserter(down),
                 [](const PosPair& pair) { return pair.tag != kTagFreeCursor; });
    return down;
  };
  return a.pairs.size() >= kTextOwnSteps && steps(a) == steps(b);
}

bool CDocBunsObj::StepCharacter(int code, const CVedTextPos& from, CVedTextPos* out) {
  // With the free cursor on, a step off a line's end walks its margin
  // first; the character beyond is what is wanted here.
  auto inMargin = [](const CVedTextPos& p) { return !(InTextZone(p) == p); };
  CVedTextPos at = from;
  for (int i = 0; i < kMarginWalkLimit; ++i) {
    if (!ProbeMove(code, &at, out) || *out == at) return false;
    if (!inMargin(*out)) return true;
    at = *out;
  }
  return false;
}

CVedTextPos CDocBunsObj::InTextZone(const CVedTextPos& pos) {
  constexpr size_t kPlaceFromEnd = 5;  // zone, offset, then the text's own three
  CVedTextPos text = pos;
  if (text.pairs.size() >= kPlaceFromEnd &&
      text.pairs[text.pairs.size() - kPlaceFromEnd].tag == kTagFreeCursor) {
    text.pairs[text.pairs.size() - kPlaceFromEnd].value = kZoneText;
    text.pairs[text.pairs.size() - kPlaceFromEnd + 1].value = 0;
  }
  return text;
}

void CDocBunsObj::MarkInsertionPoint(InsertionMark& mark, const CVedTextPos* following,
                                     const CVedTextPos* at) {
  CVedTextPos raw;
  if (at != nullptr) {
    raw = *at;
  } else {
    GetCursor(&raw);
  }
  // A cursor in a line's margin types at the line's end: what goes in
  // stands before the character there, blanks first. One below a cell's
  // text types at that text's end.
  CVedTextPos cursor = InTextZone(raw);
  CVedTextPos cellTextEnd;
  if (CellTextEndBelowCaret(raw, &cellTextEnd)) cursor = cellTextEnd;
  mark.hasBefore = StepInOwnText(kMovePrevChar, cursor, &mark.before);
  mark.beforeSet = mark.hasBefore && AttachCharAnchor(mark.beforeAnchor, mark.before);
  mark.set = AttachCharAnchor(mark.anchor, following != nullptr ? *following : cursor);
  const auto* table = Children().GetCurrentType() == kObjectTable
                          ? dynamic_cast<const CTableObject*>(Children().GetCurrent())
                          : nullptr;
  mark.table = table;
  mark.rows = table != nullptr ? table->Rows() : 0;
  mark.columns = table != nullptr ? table->Columns() : 0;
}

bool CDocBunsObj::AttachCharAnchor(CVedAnchor& anchor, const CVedTextPos& at) {
  anchor = CVedAnchor{};
  anchor.SetValue(kAnchorChar);
  anchor.SetValue2(0);
  return SetAnchor(kAnchorChar, &anchor, &at) != 0;
}

void CDocBunsObj::ForgetInsertionMark(InsertionMark& mark) {
  if (mark.beforeSet) DetachAnchor(mark.beforeAnchor, &mark.before);
  if (mark.set) DetachAnchor(mark.anchor, mark.hasBefore ? &mark.before : nullptr);
  mark.beforeSet = false;
  mark.set = false;
}

void CDocBunsObj::NarrowToInserted(InsertionMark& mark, EditResult& result) {
  // The character before the insertion point can go with it: a text split
  // at the insertion point takes the paragraph end there away. What went
  // in then begins where the insertion reports.
  bool beforeLost = false;
  if (mark.beforeSet) {
    mark.beforeSet = false;
    if (const std::optional<CVedTextPos> again = DetachAnchor(mark.beforeAnchor, &mark.before)) {
      mark.before = *again;
    } else {
      beforeLost = true;
    }
  }
  std::optional<CVedTextPos> found;
  if (mark.set) {
    mark.set = false;
    // The mark lies after the character before the insertion point; a
    // search from the document's start would cost every keystroke the
    // whole document.
    const CVedTextPos& searchFrom = mark.hasBefore ? mark.before : result.rangeStart;
    found = DetachAnchor(mark.anchor, searchFrom.IsEmpty() ? nullptr : &searchFrom);
  }
  // Rows put in from the rules (after the last row, say) have no
  // character to carry the mark and are recorded all the same.
  if (InsertedTableStructure(mark, result)) {
    // Taking them back deletes from rule to rule; a range that ended
    // anywhere else would take other rows or columns away.
    result.rangeStart = result.startAux;
    result.rangeEnd = result.endAux;
    return;
  }
  // Cells an undo filled again are named from the first one's start to
  // the last one's end; the characters around the insertion point lie in
  // the first cell alone.
  if (InCellText(Describe(&result.rangeStart)) && InCellText(Describe(&result.rangeEnd)) &&
      !InSameText(result.rangeStart, result.rangeEnd)) {
    return;
  }
  if (!found) return;
  const CVedTextPos following = *found;
  CVedTextPos first;
  CVedTextPos last;
  // What was read into the text of the insertion point alone stands
  // before the character that followed it in that text: a step out of
  // the text (from a cell's start onto the table's rules or into the cell
  // before) reaches what was there already.
  const bool intoOwnText =
      InSameText(result.rangeStart, following) && InSameText(result.rangeEnd, following);
  const bool anyBefore = StepInOwnText(kMovePrevChar, following, &last) ||
                         (!intoOwnText && StepCharacter(kMovePrevChar, following, &last));
  // The characters around the insertion point are still neighbours, or
  // nothing stands before the character that followed it: what was read
  // (a text's end mark alone) brought nothing.
  mark.broughtNothing = mark.hasBefore ? anyBefore && last == mark.before : !anyBefore;
  if (!anyBefore) return;
  EndBeforeEmptyTableStart(result, following, last);
  if (beforeLost) {
    if (result.rangeStart.IsEmpty()) return;
    first = result.rangeStart;
  } else if (mark.hasBefore) {
    if (!StepInOwnText(kMoveNextChar, mark.before, &first) &&
        !StepCharacter(kMoveNextChar, mark.before, &first)) {
      return;
    }
  } else {
    // Nothing stood before the insertion point in its text: what went in
    // starts the text. In a cell that is the start of the cell's text
    // whatever the changed range says: a table whose row grew reports it
    // from its rules, and a cell that read a stored fragment back reports
    // its cursor after it; nothing else of the table may be taken back
    // with it. Cells refilled after text that went in before their table
    // (an undo of a deletion from the text into the table) belong to the
    // range that began in that text.
    first = result.rangeStart;
    CVedTextPos cellStart;
    const bool fromChildBefore = !first.pairs.empty() && !last.pairs.empty() &&
                                 first.pairs.front().value < last.pairs.front().value;
    if (!fromChildBefore && CellTextStart(last, &cellStart)) first = cellStart;
    if (!fromChildBefore && !InSameText(first, last)) return;
  }
  if (ComparePositions(&first, &last) == kCompareAfter) return;
  // A text's end mark alone names no character: what went in there is the
  // text's end of a deletion that ran on into the cells the same load
  // refilled, and the load's own range, reaching into them, names it.
  CVedTextPos textEnd;
  if (first == last && !first.pairs.empty() && !(result.rangeEnd == last) &&
      ChildEdgeOf(first.pairs.front().value, kMoveDocumentEnd, &textEnd) &&
      InTextZone(textEnd) == InTextZone(first)) {
    return;
  }
  result.rangeStart = first;
  result.rangeEnd = last;
}

void CDocBunsObj::EndInReplacedCell(const EditResult& loaded, EditResult& logged) {
  if (!savedInCell_.IsEmpty() && InCellText(Describe(&loaded.rangeEnd)) &&
      InSameText(loaded.rangeEnd, savedInCell_) && !InSameText(logged.rangeEnd, savedInCell_)) {
    logged.rangeEnd = loaded.rangeEnd;
  }
}

void CDocBunsObj::EndBeforeEmptyTableStart(const EditResult& result, const CVedTextPos& following,
                                           CVedTextPos& last) {
  if (last.pairs.empty() || following.pairs.empty() || result.rangeStart.pairs.empty()) return;
  const int32_t table = last.pairs.front().value;
  const int32_t text = table - 1;
  if (following.pairs.front().value != table || result.rangeStart.pairs.front().value != text ||
      Children().GetTypeAt(text) != kObjectText || !InCellText(Describe(&following)) ||
      !OnTableRules(Describe(&last))) {
    return;
  }
  CVedTextPos textEnd;
  if (ChildEdgeOf(text, kMoveDocumentEnd, &textEnd)) last = textEnd;
}

bool CDocBunsObj::TakeInParagraphEndBefore(EditResult& result) {
  const CVedTextPos& start = result.rangeStart;
  const CVedTextPos& end = result.rangeEnd;
  if (result.changed == 0 || start.pairs.empty() || end.pairs.empty() ||
      start.pairs.front().value >= end.pairs.front().value ||
      Children().GetTypeAt(start.pairs.front().value) != kObjectText) {
    return false;
  }
  CVedTextPos paragraphStart;
  CVedTextPos before;
  if (!ProbeMove(kMoveParagraphStart, &start, &paragraphStart) ||
      !(InTextZone(paragraphStart) == InTextZone(start)) ||
      !StepInOwnText(kMovePrevChar, start, &before)) {
    return false;
  }
  result.rangeStart = before;
  CVedTextPos textStart;
  return ChildEdgeOf(before.pairs.front().value, kMoveDocumentStart, &textStart) &&
         InTextZone(textStart) == InTextZone(before);
}

bool CDocBunsObj::InsertedTableStructure(const InsertionMark& mark, const EditResult& result) {
  const CVedTextPos& start = result.startAux;
  const CVedTextPos& end = result.endAux;
  if (start.pairs.empty() || end.pairs.empty() || start == end ||
      !(start.pairs.front() == end.pairs.front())) {
    return false;
  }
  if (!OnTableRules(Describe(&start)) || !OnTableRules(Describe(&end))) return false;
  // A row that grew with the text typed into its cell is reported from
  // rule to rule as well.
  const auto* table =
      dynamic_cast<const CTableObject*>(Children().GetAt(start.pairs.front().value));
  return table != nullptr &&
         (table != mark.table || table->Rows() != mark.rows || table->Columns() != mark.columns);
}

bool CDocBunsObj::CellTextStart(const CVedTextPos& in, CVedTextPos* out) {
  return MoveInCellText(kMoveDocumentStart, in, out);
}

bool CDocBunsObj::MoveInCellText(int code, const CVedTextPos& in, CVedTextPos* out) {
  const StrippedPath inChild = PopChildIndex(&in, 0);
  CTableOperations* table =
      Children().GetTypeAt(inChild.step.value) == kObjectTable
          ? dynamic_cast<CTableOperations*>(Children().GetAt(inChild.step.value))
          : nullptr;
  CDocObject* cell = table != nullptr ? table->GetCellContentAt(inChild.RestOrNull()) : nullptr;
  const MoveParams still{0, 0, 1};
  CVedTextPos start;
  if (cell == nullptr ||
      cell->MoveCursor(kMoveDocumentStart, &still, nullptr, &start) != kMoveDone) {
    return false;
  }
  // The steps down to the cell's text, then the text's own steps.
  if (in.pairs.size() <= start.pairs.size()) return false;
  const size_t down = in.pairs.size() - start.pairs.size();
  CVedTextPos moved = start;
  if (code != kMoveDocumentStart) {
    CVedTextPos from;
    for (size_t i = down; i < in.pairs.size(); ++i) from.Append(in.pairs[i]);
    if (cell->MoveCursor(code, &still, &from, &moved) != kMoveDone || moved == from) return false;
  }
  CVedTextPos path;
  for (size_t i = 0; i < down; ++i) path.Append(in.pairs[i]);
  for (const PosPair& pair : moved.pairs) path.Append(pair);
  *out = path;
  return true;
}

bool CDocBunsObj::CellTextEndBelowCaret(const CVedTextPos& caret, CVedTextPos* out) {
  // The caret there names the cell's grid area, its index among the
  // cell's children and its two free-cursor steps; the text is the cell's
  // first child.
  constexpr size_t kGridSteps = 3;
  const ObjectDescription d = Describe(&caret);
  if (!InCellText(d) || d[InCellSlot(kDescType)] != kObjectGridArea ||
      caret.pairs.size() <= kGridSteps) {
    return false;
  }
  const StrippedPath inChild = PopChildIndex(&caret, 0);
  auto* table = Children().GetTypeAt(inChild.step.value) == kObjectTable
                    ? dynamic_cast<CTableOperations*>(Children().GetAt(inChild.step.value))
                    : nullptr;
  CDocObject* text = table != nullptr ? table->GetCellContentAt(inChild.RestOrNull()) : nullptr;
  const MoveParams still{0, 0, 1};
  CVedTextPos end;
  if (text == nullptr || text->MoveCursor(kMoveDocumentEnd, &still, nullptr, &end) != kMoveDone) {
    return false;
  }
  CVedTextPos path;
  for (size_t i = 0; i < caret.pairs.size() - kGridSteps; ++i) path.Append(caret.pairs[i]);
  path.Append(PosPair{kTagChildIndex, 0});
  for (const PosPair& pair : end.pairs) path.Append(pair);
  *out = path;
  return true;
}

bool CDocBunsObj::StepInOwnText(int code, const CVedTextPos& from, CVedTextPos* out) {
  if (StepCharacter(code, from, out) && InSameText(*out, from)) return true;
  // The cell's text has margin columns of its own to pass over.
  CVedTextPos at = from;
  for (int i = 0; i < kMarginWalkLimit; ++i) {
    if (!MoveInCellText(code, at, out) || !InSameText(*out, from)) return false;
    if (InTextZone(*out) == *out) return true;
    at = *out;
  }
  return false;
}

std::optional<CVedTextPos> CDocBunsObj::DetachAnchor(CVedAnchor& anchor, const CVedTextPos* from) {
  CVedAnchor* found = FindAnchor(kAnchorChar, from, 0);
  while (found != nullptr && found != &anchor) {
    anchorSearch_ = found->position;
    found = FindAnchor(kAnchorChar, &anchorSearch_, 1);
  }
  if (found == nullptr) return std::nullopt;
  const CVedTextPos at = found->position;
  anchorSearch_ = at;
  SetAnchor(kAnchorChar, nullptr, &anchorSearch_);
  return at;
}

void CDocBunsObj::ForgetSelectionAnchors() {
  for (size_t i = 0; i < selectionAnchors_.size(); ++i) {
    if (!anchorsSet_[i]) continue;
    // A character that still carries the anchor lets go of it.
    DetachAnchor(selectionAnchors_[i], nullptr);
    anchorsSet_[i] = false;
  }
}
