// After-edit processing of the document root: how the caret's box, the
// selection, the highlight and the notifications are brought up to date
// after every edit and every caret move.
#include <algorithm>

#include "engine/doc_root.h"
#include "engine/doc_root_units.h"

namespace {

// Highlight flags of ComputeHighlightRects.
constexpr int kHighlightEndAtBlockRight = 0x1;
constexpr int kHighlightStartAtBlockLeft = 0x2;
constexpr int kHighlightWideBlock = 0x4;
// The changed-marker value that forces the highlight to be recomputed.
constexpr int32_t kHighlightForced = -1;

// A walk over empty table lines gives up after this many lines.
constexpr int kEmptyLineWalkLimit = 4096;

// The caret's box is narrower than a character pitch when it stands on a
// half-width character; the goal column is the middle of the character.
int32_t ReferenceX(const platform::RECT& box, int32_t unit) {
  const int32_t width = box.right - box.left;
  const int32_t x = width < unit ? box.left + width / 2 - 1 : box.left + unit / 2 - 1;
  return std::max(x, 0);
}

platform::RECT Union(const platform::RECT& a, const platform::RECT& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

}  // namespace

// ---- The caret's box

void CDocBunsObj::RefreshCaretRect(const CVedTextPos& caret) {
  // Only the box's horizontal place matters (the goal column): measured
  // from the caret's own line, it costs that line, not every line above.
  CVedTextPos lineStart;
  const bool onLine = StepLine(&caret, kLineThis, &lineStart) != 0 && !lineStart.IsEmpty();
  GetPositionRect(&caretRect_, 0, &caret, onLine ? &lineStart : nullptr);
  caretRect_.left = ReferenceX(caretRect_, Format().charPitch);
}

// ---- Notifications and hooks

platform::LRESULT CDocBunsObj::Notify(platform::UINT message, platform::WPARAM wParam,
                                      platform::LPARAM lParam) {
  notifier_.SetRedrawGate(redrawEnabled_);
  return notifier_.Notify(message, wParam, lParam);
}

platform::HWND CDocBunsObj::SetNotifyWindow(platform::HWND window) {
  feedback_.SetHookWindow(window);
  return notifier_.SetWindow(window);
}

uint32_t CDocBunsObj::SetNotifyMask(uint32_t mask) {
  feedback_.SetHookFlags(mask);
  return notifier_.SetMask(mask);
}

SelectionMoveCallback CDocBunsObj::SetMoveCallback(SelectionMoveCallback callback, void* context) {
  const SelectionMoveCallback previous = selectionCallback_;
  selectionCallback_ = callback;
  selectionCallbackContext_ = context;
  return previous;
}

int CDocBunsObj::RunMoveCallback(CVedTextPos* earlier, CVedTextPos* later) {
  if (selectionCallback_ == nullptr) return 0;
  return selectionCallback_(selectionCallbackContext_, earlier, later);
}

// ---- After-edit processing

platform::LRESULT CDocBunsObj::UpdateAfterChange(const AfterChange& what) {
  CVedTextPos caret;
  if (what.caret != nullptr) {
    caret = *what.caret;
  } else {
    GetCursor(&caret);
  }
  // A result that says nothing changed outweighs the caller's flag: no
  // repaint, no modified document.
  const bool changed = what.edited && (what.result == nullptr || what.result->changed != 0);
  if (what.refreshCaret && (changed || !(caret == snapshot_.caret))) {
    RefreshCaretRect(caret);
  }
  const bool still = caret == snapshot_.caret && anchor_ == snapshot_.anchor;
  const bool due = !still || (what.moveCode == kMoveWholeUnit && GetSelectionUnit(1, 1) != 0);
  if (due) {
    if (what.extend) {
      UpdateSelection(caret);
    } else {
      caret_ = caret;
    }
    UpdateHighlight();
  }
  if (changed) {
    if (what.change != nullptr && what.result != nullptr) {
      FillChangeRecord(*what.result, *what.change, what.changeFlags);
    }
    modified_ = 1;
    Notify(WM_WPC_CONTENTCHANGED, 0, reinterpret_cast<platform::LPARAM>(&caret_));
  }
  if (!due) return 0;
  return Notify(WM_WPC_CARETMOVED, static_cast<platform::WPARAM>(what.moveCode),
                reinterpret_cast<platform::LPARAM>(&caret_));
}

void CDocBunsObj::FillChangeRecord(const EditResult& result, ChangeRecord& change, int flags) {
  change = ChangeRecord{};
  change.changed = result.changed;
  if (!result.rangeStart.IsEmpty()) StepPageLine(&result.rangeStart, kLineThis, &change.lineStart);
  const bool forcedHeight = (flags & kChangeHeightChanged) != 0;
  change.heightChanged = result.heightDelta != 0 || forcedHeight ? 1 : 0;
  change.pageBreakChanged = result.pageBreakChanged != 0 ? 1 : 0;
  change.changeEnd = result.rangeEnd;
  change.relaidEnd = result.relaidEnd;
  change.linesKept = result.linesKept;
  if (change.changeEnd.IsEmpty()) {
    // An edit that cannot tell where its change ends changed everything
    // after its start.
    ProbeMove(kMoveDocumentEnd, nullptr, &change.changeEnd);
  }
  // The area only says what to paint again: with redraw off the whole
  // document is painted when it comes back.
  if (!change.lineStart.IsEmpty() && redrawEnabled_ != 0) {
    const int highlight =
        kHighlightWideBlock | ((flags & kChangeEdited) != 0 ? kHighlightEndAtBlockRight : 0);
    change.area =
        ComputeHighlightRects(result.rangeStart, change.changeEnd, highlight, &change.lineStart)
            .rects;
  }
  change.oversizeStart = result.startAux;
  change.oversizeEnd = result.endAux;
}

void CDocBunsObj::UpdateSelection(const CVedTextPos& caret) {
  caret_ = caret;
  if (rangeMarking_ != 0 && replaying_ == 0) return;
  if (!HasSelection()) {
    ResetSelection(0);
    return;
  }
  selectionOrder_ = OrderOf(caret_, anchor_);
  selectionCaretEnd_ = caret_;
  selectionAnchorEnd_ = anchor_;
  if (replaying_ != 0) {
    UpdateHighlight();
    return;
  }
  if (selectionOrder_ == 0 && selectionStartCode_ != kMoveWholeUnit) {
    ResetSelection(0);
    return;
  }
  if (selectionCallback_ != nullptr && RunSelectionCallback()) {
    UpdateHighlight();
    return;
  }
  SnapSelectionEnds();
}

bool CDocBunsObj::RunSelectionCallback() {
  CVedTextPos& earlier = selectionOrder_ < 0 ? selectionCaretEnd_ : selectionAnchorEnd_;
  CVedTextPos& later = selectionOrder_ < 0 ? selectionAnchorEnd_ : selectionCaretEnd_;
  const int answer = RunMoveCallback(&earlier, &later);
  if (answer != 0 && IsAtUnitStart(&later)) {
    // A selection that ends on an empty last line ends at the end of the
    // line above instead.
    CVedTextPos up;
    CVedTextPos end;
    if (ProbeMove(kMoveLineUp, &later, &up) && ProbeMove(kMoveLineEnd, &up, &end)) later = end;
  }
  if (!(earlier == display_.shown.start) || !(later == display_.shown.end)) {
    highlightChanged_ = kHighlightForced;
  }
  return answer != 0;
}

void CDocBunsObj::SnapSelectionEnds() {
  const bool caretFirst = selectionOrder_ < 0;
  CVedTextPos& earlier = caretFirst ? selectionCaretEnd_ : selectionAnchorEnd_;
  CVedTextPos& later = caretFirst ? selectionAnchorEnd_ : selectionCaretEnd_;
  if (GetSelectionUnit(1, 0) == kWholeDocumentUnit) {
    ProbeMove(kMoveDocumentStart, nullptr, &earlier);
    ProbeMove(kMoveDocumentEnd, nullptr, &later);
  } else {
    SnapEnd(earlier, false, caretFirst ? 1 : 0);
    SnapEnd(later, true, caretFirst ? 0 : 1);
  }
  if (ComparePositions(&earlier, &later) == kCompareAfter) {
    ResetSelection(0);
    return;
  }
  UpdateHighlight();
}

void CDocBunsObj::SnapEnd(CVedTextPos& end, bool later, int caretSide) {
  const ObjectDescription kind = Describe(&end);
  if (OnEmptyTableLine(kind)) {
    // An empty table line holds nothing to select: walk off it, then take
    // the end of the line reached.
    for (int i = 0; i < kEmptyLineWalkLimit && OnEmptyTableLine(Describe(&end)); ++i) {
      CVedTextPos next;
      if (!ProbeMove(kMoveLineUp, &end, &next) || next == end) break;
      end = next;
    }
    CVedTextPos lineEnd;
    if (ProbeMove(kMoveLineEnd, &end, &lineEnd)) end = lineEnd;
    return;
  }
  const int32_t unit = GetSelectionUnit(caretSide, 0);
  int code = 0;
  if (kind[kDescType] == kObjectTable && tableSelectionUnit_ == kTableRowUnit) {
    code = later ? kMoveTableRowEnd : kMoveTableRowStart;
  } else if (kind[kDescType] == kObjectTable && tableSelectionUnit_ == kTableColumnUnit) {
    code = later ? kMoveTableCellEnd : kMoveTableCellStart;
  } else if (unit == kLineWiseUnit) {
    code = later ? kMoveLineEnd : kMoveLineStart;
  } else if (unit == kParagraphUnit) {
    code = later ? kMoveParagraphEnd : kMoveParagraphStart;
  }
  CVedTextPos snapped;
  if (code != 0 && ProbeMove(code, &end, &snapped)) end = snapped;
}

void CDocBunsObj::UpdateHighlight() {
  if (!HasSelection()) {
    ClearHighlight();
    return;
  }
  // Nothing shows the highlight while redraw is off, and measuring it
  // walks the lines above the selection: a run of edits (a replace all)
  // would walk them once for every step. It is measured when redraw
  // comes back on.
  if (redrawEnabled_ == 0) {
    highlightStale_ = true;
    return;
  }
  highlightStale_ = false;
  const CVedTextRange ends = SelectedContent();
  const bool unchanged = highlightChanged_ != kHighlightForced &&
                         ends.start == display_.shown.start && ends.end == display_.shown.end &&
                         highlightMode_ == selectionMode_ && highlightUnit_ == selectionUnit_ &&
                         highlightShown_;
  if (unchanged) return;
  const bool caretFirst = selectionOrder_ < 0;
  const bool earlierLineWise = GetSelectionUnit(caretFirst ? 1 : 0, 0) == kLineWiseUnit;
  const bool laterLineWise = GetSelectionUnit(caretFirst ? 0 : 1, 0) == kLineWiseUnit;
  const int flags = kHighlightWideBlock | (earlierLineWise ? kHighlightStartAtBlockLeft : 0) |
                    (laterLineWise ? kHighlightEndAtBlockRight : 0);
  const HighlightRects rects = ComputeHighlightRects(ends.start, ends.end, flags, nullptr);
  display_.shown = ends;
  display_.rects = rects.rects;
  display_.whole = rects.whole;
  display_.cachedHeight = -1;
  highlightMode_ = selectionMode_;
  highlightUnit_ = selectionUnit_;
  highlightShown_ = true;
  highlightChanged_ = 0;
}

void CDocBunsObj::RefreshStaleHighlight() {
  if (!highlightStale_) return;
  highlightChanged_ = kHighlightForced;
  UpdateHighlight();
}

void CDocBunsObj::ClearHighlight() {
  highlightStale_ = false;
  display_.shown = CVedTextRange{};
  display_.rects = {};
  display_.whole = platform::RECT{};
  display_.cachedHeight = -1;
  highlightShown_ = false;
}

CDocBunsObj::HighlightRects CDocBunsObj::ComputeHighlightRects(const CVedTextPos& start,
                                                               const CVedTextPos& end, int flags,
                                                               const CVedTextPos* base) {
  platform::RECT first;
  platform::RECT last;
  GetPositionRect(&first, 0, &start, base);
  GetPositionRect(&last, 0, &end, base);
  platform::RECT frame;
  GetFrameRect(&frame, &start);
  // Text has no frame of its own: its lines span the text area.
  const bool framed = frame.left >= 0 && frame.right > frame.left;
  int32_t left = framed ? frame.left : 0;
  int32_t right = framed ? frame.right : Format().textWidth;
  if ((flags & kHighlightWideBlock) != 0) {
    // Hanging punctuation and line marks stand beside the text area.
    const int32_t margin = 2 * Format().charPitch;
    left -= margin;
    right += margin;
  }
  HighlightRects out;
  const int32_t firstLeft = (flags & kHighlightStartAtBlockLeft) != 0 ? left : first.left;
  const int32_t lastRight = (flags & kHighlightEndAtBlockRight) != 0 ? right : last.left;
  if (first.top == last.top) {
    out.rects[0] = {firstLeft, first.top, lastRight, first.bottom};
  } else {
    out.rects[0] = {firstLeft, first.top, right, first.bottom};
    if (first.bottom < last.top) out.rects[1] = {left, first.bottom, right, last.top};
    out.rects[2] = {left, last.top, lastRight, last.bottom};
  }
  for (const platform::RECT& rect : out.rects) out.whole = Union(out.whole, rect);
  return out;
}
