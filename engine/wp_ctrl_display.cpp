// The display and printing commands of the 4000s. Painting is guarded
// against re-entry from the window's own handlers while it runs.
#include <algorithm>

#include "engine/wp_ctrl.h"

namespace {

// Sets the painting flag for one display command.
class PaintingScope {
 public:
  // The flag is set to 1 and then to 0 rather than back to its old value. DisplayCommand therefore
  // opens a scope only after finding painting_ at 0.
  explicit PaintingScope(int& flag) : flag_(flag) { flag_ = 1; }
  ~PaintingScope() { flag_ = 0; }
  PaintingScope(const PaintingScope&) = delete;
  PaintingScope& operator=(const PaintingScope&) = delete;

 private:
  int& flag_;
};

bool Meets(const platform::RECT& a, const platform::RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

// Start must have run first, since both root_ and pageNumber_ are used here.
void CVedWpCtrl::SetColours(const ColourRecord& record) {
  root_->SetColours(record.display);
  pageNumberDevice_.textColour = record.display.text;
  pageNumberDevice_.backgroundColour = record.display.background;
  pageNumberDevice_.zoom = record.display.zoom;
  pageNumberDevice_.screenSuppression = record.screenSuppression;
  // The page-number object gets the whole device, including the suppression setting.
  pageNumber_->SetDevice(pageNumberDevice_);
}

void CVedWpCtrl::PaintPage(platform::HDC dc, const CaretPoint* request, int target) {
  if (dc == nullptr || request == nullptr) return;
  const CVedTextPos* found = pageTable_->GetPageStart(request->page);
  // An unknown page draws nothing, not even its number.
  if (found == nullptr) return;
  const CVedTextPos pageStart = *found;
  const platform::RECT& area = appliedStyle_.textAreaTwips;
  const int32_t used = pageTable_->GetPageHeight(request->page);
  // The request is in page coordinates, so the text area's offset is taken off and the result
  // clamped to the page's used height. For example, with area.top 1440, used 12000 and a request
  // from 1000 to 20000, the band runs from 0 to 12000.
  const int32_t top = std::clamp(request->rect.top - area.top, 0, used);
  const int32_t bottom = std::clamp(request->rect.bottom - area.top, 0, used);
  // Left and right are only floored at 0; they decide whether anything is drawn, and DrawPage gets
  // just the vertical band.
  const int32_t left = std::max(request->rect.left - area.left, 0);
  const int32_t right = std::max(request->rect.right - area.left, 0);
  if (top < bottom && left < right) {
    root_->SetDrawOffset(area.left, area.top);
    root_->DrawPage(dc, &pageStart, top, bottom, target);
  }
  // The page number is drawn whenever the request meets its area, even when the text band is
  // empty.
  if (Meets(request->rect, appliedStyle_.pageNumbers.area)) {
    pageNumber_->Draw(dc, request->page, pageTable_->GetCount(), target);
  }
}

int CVedWpCtrl::GetCaretRects(int32_t page, const platform::RECT** out) {
  if (page < 1 || page > pageTable_->GetCount()) return 0;
  int32_t pageTop = 0;
  // pageTop is the sum of the earlier pages' heights. With pages of 10000 and 12000, page 3 starts
  // at 22000.
  for (int32_t n = 1; n < page; ++n) pageTop += pageTable_->GetPageHeight(n);
  const int32_t pageBottom = pageTop + pageTable_->GetPageHeight(page);
  std::array<platform::RECT, 3> rects{};
  const int count = root_->GetCaretRects(pageTop, pageBottom, rects);
  const platform::RECT& area = appliedStyle_.textAreaTwips;
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    platform::RECT rect = rects[i];
    // Each rect is clipped to the page and moved into page coordinates. A rect from 21500 to
    // 22300, with pageTop 22000 and area.top 1440, becomes 1440 to 1740.
    rect.top = std::max(rect.top, pageTop) - pageTop + area.top;
    rect.bottom = std::min(rect.bottom, pageBottom) - pageTop + area.top;
    rect.left += area.left;
    rect.right += area.left;
    // Rects wholly off the page end up empty and are dropped; the rest are packed at the front of
    // caretRects_.
    if (rect.top < rect.bottom) caretRects_[kept++] = rect;
  }
  // The pointer is into a member array whose contents the next call overwrites.
  if (out != nullptr) *out = caretRects_.data();
  return kept;
}

int CVedWpCtrl::DisplayCommand(int code, intptr_t value, void* record) {
  std::lock_guard lock(commandLock_);
  SettleDeferredRecords();
  FinishOpeningFor(code, 0);
  FinishLayoutFor(code, 0);
  // Painting queries need the redraw gate open and no paint already running.
  const bool mayPaint = notifier_.GetRedrawGate() != 0 && painting_ == 0;
  switch (code) {
    case WPC_SET_COLOURS:
      if (record != nullptr) SetColours(*static_cast<const ColourRecord*>(record));
      return 0;
    case WPC_GET_COLOURS:
      if (auto* colours = static_cast<ColourRecord*>(record)) {
        root_->GetColours(colours->display);
        colours->screenSuppression = pageNumberDevice_.screenSuppression;
      }
      return 0;
    case WPC_ENABLE_REDRAW: {
      const int previous = notifier_.GetRedrawGate();
      notifier_.SetRedrawGate(static_cast<int32_t>(value));
      root_->EnableRedraw(static_cast<int32_t>(value));
      pageTable_->HoldRepaintMarks(value == 0);
      // Turning redraw back on works out the caret and selection locations that were deferred
      // while it was off.
      if (value != 0) {
        EnsureCaretLocation();
        EnsureSelectionLocation();
      }
      return previous;
    }
    case WPC_PAINT_PAGE:
      if (mayPaint) {
        PaintingScope painting(painting_);
        PaintPage(reinterpret_cast<platform::HDC>(value), static_cast<const CaretPoint*>(record),
                  kPageNumberToScreen);
        PostOpeningShown();
      }
      return 0;
    case WPC_GET_REPAINT_STATE: {
      if (!mayPaint) return 0;
      PaintingScope painting(painting_);
      return pageTable_->GetRepaintState(static_cast<int32_t>(value),
                                         static_cast<const platform::RECT**>(record));
    }
    case WPC_RESET_REPAINT_STATE:
      // A reset needs no open redraw gate, only no paint in progress.
      if (painting_ == 0) {
        PaintingScope painting(painting_);
        pageTable_->ResetRepaintState();
      }
      return 0;
    case WPC_GET_CARET_RECTS: {
      if (!mayPaint) return 0;
      PaintingScope painting(painting_);
      return GetCaretRects(static_cast<int32_t>(value),
                           static_cast<const platform::RECT**>(record));
    }
    case WPC_IS_PAINTING:
      return painting_;
    case WPC_REPAINT_ALL:
      // This is sent only when a notify window is set, and it goes out synchronously.
      if (notifier_.GetWindow() != platform::kNoWindow) {
        pageTable_->MarkAllDirty();
        platform::SendMessage(notifier_.GetWindow(), WM_WPC_CONTENTCHANGED, 0,
                              reinterpret_cast<platform::LPARAM>(&caretDisplay_));
      }
      return 0;
    case WPC_BEGIN_PRINT:
      // The print commands ignore both the redraw gate and the painting flag.
      return root_->AttachPrinter(reinterpret_cast<platform::HDC>(value));
    case WPC_END_PRINT:
      root_->DetachPrinter();
      return 0;
    case WPC_PRINT_PAGE:
      PaintPage(reinterpret_cast<platform::HDC>(value), static_cast<const CaretPoint*>(record),
                kPageNumberToPrinter);
      return 0;
    default:
      return 0;
  }
}
