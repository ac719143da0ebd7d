// The editing surface's answer to the engine's caret and content
// notifications and to the scroll bars: keep the caret in view, repaint
// only what scrolling uncovered and what the selection changed, and map
// client points to page points in twips for the mouse.
#include <algorithm>

#include "engine/doc_root.h"
#include "engine/wp_commands.h"
#include "engine/wp_ctrl.h"
#include "platform/input.h"
#include "platform/paint.h"
#include "views/ed_view.h"

namespace {

// GetCaretRect modes: the cell under a point, and the one after it.
constexpr intptr_t kCellAtPoint = 1;
constexpr intptr_t kCellAfterPoint = 0x30001;
// What the engine's hit test names: the object kind, then its part.
constexpr int32_t kObjectBlank = 17;
constexpr int32_t kUnitMargin = 0x10001;

// Page steps and jumps are reported to the line list as kCaretPageMoved; every other move code is
// reported as kCaretMoved.
bool IsPageMove(int code) {
  return code == kMoveNextPage || code == kMovePrevPage || code == kMoveJumpForward ||
         code == kMoveJumpBack;
}

// Half-open test: the left and top edges count as inside, and the right and bottom edges do not.
bool Inside(const platform::RECT& rect, int32_t x, int32_t y) {
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// Moves a nonzero offset `by` further from zero and keeps its sign, so -12 by 2 gives -14. Zero
// stays zero, so an axis that did not scroll adds nothing to the exposed strip.
int32_t Widened(int32_t offset, int32_t by) {
  if (offset > 0) return offset + by;
  if (offset < 0) return offset - by;
  return 0;
}

}  // namespace

// Returns the band of the client area that a scroll by `offset` uncovers. The client rectangle is
// shifted by the offset, and that shifted copy is subtracted from the client area. Each nonzero
// axis is first widened by the zoom. Example: client rows 0..400, dy -30, zoom 2: the shifted copy
// covers rows -32..368, so the strip is rows 368..400.
platform::Region CVedEdView::ExposedStrip(const ScrollOffset& offset) const {
  const platform::RECT client = ClientRect();
  platform::RECT moved = client;
  const int32_t dx = Widened(offset.dx, geometry_.zoom);
  const int32_t dy = Widened(offset.dy, geometry_.zoom);
  moved.left += dx;
  moved.right += dx;
  moved.top += dy;
  moved.bottom += dy;
  platform::Region strip(client);
  strip.Combine(platform::Region(moved), platform::Region::Operation::kDiff);
  return strip;
}

// Invalidates and erases the whole window, then paints it at once instead of waiting for a later
// paint message.
void CVedEdView::RedrawAll() {
  platform::RedrawWindow(m_hWnd, nullptr, nullptr,
                         platform::RDW_INVALIDATE | platform::RDW_ERASE | platform::RDW_UPDATENOW);
}

// The caret is shown only when PlaceCaret reports success and the caller asks for it. Otherwise it
// stays hidden, as the caller's HideCaret left it.
void CVedEdView::PlaceAndShowCaret(bool show) {
  if (lines_.PlaceCaret(SurfaceDC(), nullptr) != 0 && show) lines_.ShowCaret();
}

void CVedEdView::OnCaretMoved(int moveCode, const CaretPoint* record) {
  // Returns before the caret is hidden, so nothing changes when there is no engine, no record or
  // no display lines.
  if (geometry_.engine == nullptr || record == nullptr || lines_.Lines().empty()) return;
  // Hidden before any scrolling or repainting, so the caret is not moved with the scrolled pixels.
  // Every path below ends in PlaceAndShowCaret.
  lines_.HideCaret();
  const platform::HDC dc = SurfaceDC();
  ScrollOffset offset;
  const int kind = IsPageMove(moveCode) ? kCaretPageMoved : kCaretMoved;
  const int scrolled = lines_.UpdateForCaret(dc, kind, *record, &offset);
  // The previous highlight is kept so that both the old and the new selection areas can be
  // repainted. The new one is rebuilt only after the line list has moved.
  const SelectionRegionSet old = std::move(selection_);
  selection_.Clear();
  bool show = true;
  // Exactly one axis scrolled. The pixels are moved without invalidation, and only the exposed
  // strip plus the old and new selection areas inside it are repainted.
  if (scrolled != 0 && (offset.dx != 0) != (offset.dy != 0)) {
    platform::Region repaint = ExposedStrip(offset);
    platform::ScrollWindowEx(m_hWnd, offset.dx, offset.dy, nullptr, nullptr, nullptr, nullptr, 0);
    // Rebuilt after the pixels have moved, so its regions are in the new window coordinates.
    RebuildSelection();
    old.AddInWindow(repaint, lines_.Lines());
    selection_.AddInWindow(repaint, lines_.Lines());
    RepaintRegion(repaint);
  } else if (scrolled != 0 && offset.dx != 0) {
    // A diagonal scroll is left to the window system's invalidation.
    platform::Region update;
    // Reached only when both dx and dy are nonzero. `update` receives the area the system
    // invalidated, and the selection areas are added to it before it is recorded and invalidated.
    platform::ScrollWindowEx(m_hWnd, offset.dx, offset.dy, nullptr, nullptr, &update, nullptr,
                             platform::SW_INVALIDATE);
    RebuildSelection();
    old.AddInWindow(update, lines_.Lines());
    selection_.AddInWindow(update, lines_.Lines());
    AddDirtyRects(update);
    platform::InvalidateRgn(m_hWnd, &update, false);
    // On this path the caret is placed but left hidden.
    show = false;
  } else if (scrolled != 0) {
    // Scrolled with both offsets zero: the whole window is redrawn.
    RebuildSelection();
    RedrawAll();
  } else {
    // Nothing scrolled: only the old and new selection areas are repainted, and nothing at all
    // when both are empty.
    RebuildSelection();
    if (!old.IsEmpty() || !selection_.IsEmpty()) {
      platform::Region both;
      old.AddInWindow(both, lines_.Lines());
      selection_.AddInWindow(both, lines_.Lines());
      RepaintRegion(both);
    }
  }
  PlaceAndShowCaret(show);
}

// Unlike OnCaretMoved, this method never calls RebuildSelection, so selection_ is left empty on
// every path. The caret is shown only on the last branch.
void CVedEdView::OnContentChanged(const CaretPoint* record) {
  if (geometry_.engine == nullptr || record == nullptr || lines_.Lines().empty()) return;
  lines_.HideCaret();
  const platform::HDC dc = SurfaceDC();
  ScrollOffset offset;
  const int scrolled = lines_.UpdateForCaret(dc, kCaretContentChanged, *record, &offset);
  const SelectionRegionSet old = std::move(selection_);
  selection_.Clear();
  bool show = false;
  // Any vertical scroll, with or without a horizontal part, is left to the system's invalidation.
  // The old selection area is added to it.
  if (scrolled != 0 && offset.dy != 0) {
    platform::Region update;
    platform::ScrollWindowEx(m_hWnd, offset.dx, offset.dy, nullptr, nullptr, &update, nullptr,
                             platform::SW_INVALIDATE);
    old.AddInWindow(update, lines_.Lines());
    AddDirtyRects(update);
    platform::InvalidateRgn(m_hWnd, &update, false);
    // The continuous view's lines run the client's width: the rows to
    // repaint are repainted whole.
    platform::RECT rows{};
    // The bounding box of the pending update. In the continuous view (pageView 0) it is widened to
    // the full client width.
    platform::GetUpdateRect(m_hWnd, &rows, false);
    if (geometry_.pageView == 0 && !rows.IsEmpty()) {
      rows.left = 0;
      rows.right = geometry_.clientWidth;
      platform::InvalidateRect(m_hWnd, &rows, false);
    }
  } else if (scrolled != 0 && offset.dx == 0) {
    // Reached when something scrolled but both offsets are zero.
    RedrawAll();
  } else {
    // Covers no scroll at all and a scroll that is horizontal only. With no scroll, `repaint`
    // starts empty, so only the old selection area is repainted.
    platform::Region repaint;
    if (scrolled != 0) {
      repaint = ExposedStrip(offset);
      // dy is passed as 0 because this branch is reached only when offset.dy is zero.
      platform::ScrollWindowEx(m_hWnd, offset.dx, 0, nullptr, nullptr, nullptr, nullptr, 0);
    }
    old.AddInWindow(repaint, lines_.Lines());
    RepaintRegion(repaint);
    show = true;
  }
  PlaceAndShowCaret(show);
}

// Returns the line list's result. With no engine or no lines it returns 0 and leaves the caret
// alone.
int CVedEdView::ScrollVert(int code, int32_t position) {
  if (geometry_.engine == nullptr || lines_.Lines().empty()) return 0;
  lines_.HideCaret();
  ScrollOffset offset;
  const int moved = lines_.ScrollVertByCode(SurfaceDC(), code, position, &offset);
  if (moved != 0) {
    RebuildSelection();
    // A vertical move is blitted and only its exposed strip is repainted, together with the new
    // selection inside it. A move with dy zero redraws everything.
    if (offset.dy != 0) {
      platform::Region repaint = ExposedStrip(offset);
      platform::ScrollWindowEx(m_hWnd, offset.dx, offset.dy, nullptr, nullptr, nullptr, nullptr, 0);
      selection_.AddInWindow(repaint, lines_.Lines());
      RepaintRegion(repaint);
    } else {
      RedrawAll();
    }
  }
  PlaceAndShowCaret(true);
  return moved;
}

// Here the system invalidates what the scroll uncovers. The selection is rebuilt after the window
// has scrolled, and the return value is the line list's result.
int CVedEdView::ScrollHorz(int code, int32_t position) {
  if (geometry_.engine == nullptr || lines_.Lines().empty()) return 0;
  lines_.HideCaret();
  ScrollOffset offset;
  const int moved = lines_.ScrollHorzByCode(SurfaceDC(), code, position, &offset);
  if (moved != 0) {
    if (offset.dx == 0 && offset.dy == 0) {
      RedrawAll();
    } else {
      platform::ScrollWindowEx(m_hWnd, offset.dx, offset.dy, nullptr, nullptr, nullptr, nullptr,
                               platform::SW_INVALIDATE);
    }
    RebuildSelection();
  }
  PlaceAndShowCaret(true);
  return moved;
}

void CVedEdView::ShowCaretIfAttached() {
  if (lines_.Lines().empty()) return;
  PlaceAndShowCaret(true);
}

void CVedEdView::HideCaretAll() {
  if (lines_.Lines().empty()) return;
  lines_.DestroyCaret();
}

// The caret rectangle is held in line coordinates, and subtracting the caret line's origin gives
// window coordinates. Example: caret left 520 with xOrigin 100 gives 420. Returns 0 when there is
// no caret line or the caret is hidden. `rect` may be null to test only.
int CVedEdView::GetCaretWindowRect(platform::RECT* rect) const {
  DisplayLine line;
  if (lines_.GetCaretLine(&line) == 0 || lines_.GetCaretVisibility() == 0) return 0;
  if (rect != nullptr) {
    const platform::RECT& caret = lines_.CaretRect();
    *rect = {caret.left - line.xOrigin, caret.top - line.yOrigin, caret.right - line.xOrigin,
             caret.bottom - line.yOrigin};
  }
  return 1;
}

int32_t CVedEdView::GetDocumentHeight() const { return lines_.GetDocumentHeight(SurfaceDC()); }

int32_t CVedEdView::GetScrollTop() const {
  if (geometry_.engine == nullptr) return 0;
  return lines_.GetHeightAbove(SurfaceDC());
}

std::optional<VertScrollRange> CVedEdView::GetVertScrollRange() const {
  if (geometry_.engine == nullptr) return std::nullopt;
  return lines_.GetVertScrollRange(SurfaceDC());
}

// Builds the on-window region of the selection on every call and tests the point against it.
bool CVedEdView::InSelection(platform::POINT point) const {
  if (selection_.IsEmpty()) return false;
  platform::Region shown;
  selection_.AddInWindow(shown, lines_.Lines());
  return shown.Contains(point);
}

// Points outside the client area, or a call with no engine, report no selection without any hit
// test. Otherwise `out` is filled by the engine's hit test of the point converted to page twips.
int CVedEdView::GetHitInfo(int32_t x, int32_t y, ObjectDescription* out) {
  if (geometry_.engine == nullptr || x < 0 || y < 0 || x >= geometry_.clientWidth ||
      y >= geometry_.clientHeight) {
    return kHitInfoNoSelection;
  }
  CaretPoint point;
  // Passing &point makes HitTestPoint convert the point only, without moving the caret.
  HitTestPoint(x, y, &point);
  if (out != nullptr) {
    geometry_.engine->EditCommand(WPC_HIT_TEST, reinterpret_cast<intptr_t>(&point),
                                  reinterpret_cast<intptr_t>(out));
  }
  if (geometry_.engine->EditCommand(WPC_HAS_SELECTION, 0, 0) == 0) return kHitInfoNoSelection;
  return InSelection({x, y}) ? kHitInfoInSelection : kHitInfoOutsideSelection;
}

// HitTestY gives the pixel place on the page. An x below 0 is reported as left of the page, and an
// x at or past paperWidth as right of it. Each axis is converted to twips with its own DPI. With
// `out` given, the point is only stored. Otherwise, for every result but below the last page, the
// caret moves to the adjusted point.
int CVedEdView::HitTestPoint(int32_t x, int32_t y, CaretPoint* out) {
  if (geometry_.engine == nullptr || lines_.Lines().empty()) return kHitBelowLastPage;
  CaretPoint pixels;
  int result = lines_.HitTestY(x, y, &pixels) != 0 ? kHitOnPage : kHitBelowLastPage;
  const int32_t pageX = pixels.rect.left;
  if (result == kHitOnPage && pageX < 0) result = kHitLeftOfPage;
  if (result == kHitOnPage && pageX >= geometry_.page.paperWidth) result = kHitRightOfPage;
  const auto [dpiX, dpiY] = lines_.GetDpiPair(SurfaceDC());
  const int32_t twipsX = PixelsToTwips(pageX, dpiX);
  const int32_t twipsY = PixelsToTwips(pixels.rect.top, dpiY);
  const CaretPoint point{{twipsX, twipsY, twipsX, twipsY}, pixels.page};
  if (out != nullptr) {
    *out = point;
  } else if (result != kHitBelowLastPage) {
    CaretPoint adjusted = AdjustPoint(point);
    geometry_.engine->EditCommand(WPC_MOVE, kMoveToPoint, reinterpret_cast<intptr_t>(&adjusted));
  }
  return result;
}

CaretPoint CVedEdView::AdjustPoint(const CaretPoint& point) const {
  if (geometry_.engine == nullptr) return point;
  CaretPoint cell = point;
  geometry_.engine->EditCommand(WPC_GET_CARET_RECT, kCellAtPoint,
                                reinterpret_cast<intptr_t>(&cell));
  const int32_t x = point.rect.left;
  const int32_t y = point.rect.top;
  if (!Inside(cell.rect, x, y) || x <= (cell.rect.left + cell.rect.right) / 2) return point;
  CaretPoint after = point;
  geometry_.engine->EditCommand(WPC_GET_CARET_RECT, kCellAfterPoint,
                                reinterpret_cast<intptr_t>(&after));
  CaretPoint adjusted = point;
  adjusted.rect.left = adjusted.rect.right = after.rect.right + 1;
  return adjusted;
}

// The checks run in order. Blocked input gives the no-entry cursor. A point in the selection,
// below the last page or left of the page gives the arrow. Text, blank or table-cell text gives
// the I-beam. The margin kind and part give marginCursor_ when one is set. Anything else gives the
// arrow.
platform::HCURSOR CVedEdView::CursorAt(platform::POINT point) {
  const platform::HCURSOR arrow = platform::LoadCursor(nullptr, platform::IDC_ARROW);
  if (inputBlocked_ != 0) return platform::LoadCursor(nullptr, platform::IDC_NO);
  if (InSelection(point)) return arrow;
  CaretPoint page;
  const int hit = HitTestPoint(point.x, point.y, &page);
  if (hit == kHitBelowLastPage || hit == kHitLeftOfPage) return arrow;
  ObjectDescription object{};
  geometry_.engine->EditCommand(WPC_HIT_TEST, reinterpret_cast<intptr_t>(&page),
                                reinterpret_cast<intptr_t>(&object));
  const int32_t kind = object[kDescType];
  const int32_t part = object[kDescSubKind];
  if (kind == kObjectText || kind == kObjectBlank ||
      (kind == kObjectTable && part == kSubKindCellText)) {
    return platform::LoadCursor(nullptr, platform::IDC_IBEAM);
  }
  if (kind == kUnitMargin && part == kUnitMargin && marginCursor_ != 0) return marginCursor_;
  return arrow;
}

// Returns false when it sets no cursor. It reads the cursor position itself and converts it to
// client coordinates.
bool CVedEdView::OnSetCursor(int) {
  if (geometry_.engine == nullptr || lines_.Lines().empty()) return false;
  platform::POINT point;
  if (!platform::GetCursorPos(&point) || !platform::ScreenToClient(m_hWnd, &point)) return false;
  platform::SetCursor(CursorAt(point));
  return true;
}
