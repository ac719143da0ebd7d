// The editing surface's painting: the visible pages are drawn on the
// window's DC within its clip (page bitmaps or the paper, the engine's
// page paint, the inverted selection); the window's surface shows them
// once the paint is over.
#include <algorithm>

#include "engine/wp_commands.h"
#include "engine/wp_ctrl.h"
#include "model/draw_device.h"
#include "platform/muldiv.h"
#include "views/ed_view.h"

namespace {

using platform::MulDiv;

constexpr int32_t kTwipsPerInch = 1440;
// The page-boundary line of the continuous view.
constexpr int32_t kBoundaryLineKind = 48;
constexpr int32_t kBoundaryLineWidth = 1;
// Dirty rectangles are widened by this much around them.
constexpr int32_t kDirtyMargin = 2;

// Sets the painting flag for one paint.
class PaintingFlag {
 public:
  explicit PaintingFlag(int& flag) : flag_(flag) { flag_ = 1; }
  ~PaintingFlag() { flag_ = 0; }
  PaintingFlag(const PaintingFlag&) = delete;
  PaintingFlag& operator=(const PaintingFlag&) = delete;

 private:
  int& flag_;
};

void Fill(platform::HDC dc, const platform::RECT& rect, platform::COLORREF colour) {
  platform::UniqueBrush brush = platform::CreateSolidBrush(colour);
  platform::FillRect(dc, rect, brush.get());
}

}  // namespace

int32_t CVedEdView::PixelsToTwips(int32_t pixels, int32_t dpi) const {
  // The zoom first, as the page painting rounds it.
  return MulDiv(pixels / std::max<int32_t>(geometry_.zoom, 1), kTwipsPerInch, dpi);
}

void CVedEdView::OnDraw(framework::CDC* dc) {
  if (geometry_.engine == nullptr || dc == nullptr) return;
  lines_.HideCaret();
  PaintOffscreen(dc->GetSafeHdc());
  if (lines_.GetCaretVisibility() != 0) lines_.ShowCaret();
}

void CVedEdView::PaintOffscreen(platform::HDC target) {
  if (geometry_.engine == nullptr || target == nullptr) return;
  if (relayoutPending_ != 0) {
    relayoutPending_ = 0;
    RelayOut();
  }
  PaintingFlag painting(painting_);
  const platform::RECT client = ClientRect();
  if (client.IsEmpty()) return;
  // What is copied is the box of what the target's clip reaches: a
  // paint's DC reaches the whole update region, all of which the paint
  // validates, so copying less would leave part of the window stale.
  platform::RECT area = client;
  platform::RECT clipBox{};
  const int clip = platform::GetClipBox(target, &clipBox);
  if (clip != platform::ERROR && clip != platform::NULLREGION) {
    area = platform::IntersectionOf(clipBox, client);
  }
  if (area.IsEmpty()) return;
  // The window's DC draws into the window's own surface, which reaches the
  // screen only once the paint is over, so the pages are drawn on it
  // straight away: a bitmap of the client's size would only double what
  // a paint holds.
  const int saved = platform::SaveDC(target);
  const std::vector<DisplayLine>& lines = lines_.Lines();
  if (geometry_.pageView != 0 && pageBitmapDC_) {
    Fill(target, area, display_.deskColour);
    for (const DisplayLine& line : lines) {
      // Only the part that is painted is copied.
      const platform::RECT at = pageBitmapRect_.Offset(-line.xOrigin, -line.yOrigin);
      const platform::RECT part = platform::IntersectionOf(at, area);
      if (part.IsEmpty()) continue;
      platform::BitBlt(target, part.left, part.top, part.Width(), part.Height(),
                       pageBitmapDC_.get(), part.left - at.left, part.top - at.top,
                       platform::SRCCOPY);
    }
  } else {
    Fill(target, area, display_.paperColour);
  }

  const auto [dpiX, dpiY] = lines_.GetDpiPair(target);
  const bool hasSelection = !selection_.IsEmpty();
  for (const DisplayLine& line : lines) {
    // The page pixels that show and need painting.
    const platform::RECT wanted =
        platform::IntersectionOf(line.visible, area.Offset(line.xOrigin, line.yOrigin));
    platform::SetWindowOrgEx(target, line.xOrigin, line.yOrigin, nullptr);
    if (!wanted.IsEmpty()) {
      CaretPoint request{{PixelsToTwips(wanted.left, dpiX), PixelsToTwips(wanted.top, dpiY),
                          PixelsToTwips(wanted.right, dpiX), PixelsToTwips(wanted.bottom, dpiY)},
                         line.page};
      if (request.rect.right <= request.rect.left) request.rect.right = request.rect.left + 1;
      if (request.rect.bottom <= request.rect.top) request.rect.bottom = request.rect.top + 1;
      geometry_.engine->DisplayCommand(WPC_PAINT_PAGE, reinterpret_cast<intptr_t>(target),
                                       &request);
      if (hasSelection) {
        if (const platform::Region* region = selection_.Find(line.page)) {
          platform::InvertRgn(target, const_cast<platform::Region*>(region));
        }
      }
    }
    if (geometry_.pageView == 0) {
      const int32_t y = geometry_.page.textArea.top - 1;
      CDrawDevice::DrawLineSegment(target, line.xOrigin, y, line.xOrigin + geometry_.clientWidth, y,
                                   kBoundaryLineKind, kBoundaryLineWidth, display_.markColour);
    }
  }
  geometry_.engine->DisplayCommand(WPC_RESET_REPAINT_STATE, 0, nullptr);
  platform::RestoreDC(target, saved);
}

void CVedEdView::AddDirtyRects(platform::Region& into) const {
  if (geometry_.engine == nullptr) return;
  const auto [dpiX, dpiY] = lines_.GetDpiPair(SurfaceDC());
  const int32_t zoom = geometry_.zoom;
  for (const DisplayLine& line : lines_.Lines()) {
    const platform::RECT* rects = nullptr;
    const int count = geometry_.engine->DisplayCommand(WPC_GET_REPAINT_STATE, line.page, &rects);
    if (count <= 0 || rects == nullptr) continue;
    for (int i = 0; i < count; ++i) {
      const platform::RECT& twips = rects[i];
      platform::RECT pixels{MulDiv(zoom * twips.left, dpiX, kTwipsPerInch) - line.xOrigin,
                            MulDiv(zoom * twips.top, dpiY, kTwipsPerInch) - line.yOrigin,
                            MulDiv(zoom * twips.right, dpiX, kTwipsPerInch) - line.xOrigin,
                            MulDiv(zoom * twips.bottom, dpiY, kTwipsPerInch) - line.yOrigin};
      pixels.top -= kDirtyMargin;
      pixels.bottom += kDirtyMargin;
      if (geometry_.pageView != 0) {
        pixels.left -= kDirtyMargin;
        pixels.right += kDirtyMargin;
      } else {
        pixels.left = 0;
        pixels.right = geometry_.clientWidth;
      }
      into.Combine(platform::Region(pixels), platform::Region::Operation::kOr);
    }
  }
}

void CVedEdView::RepaintRegion(const platform::Region& region) {
  if (geometry_.engine == nullptr || m_hWnd == platform::kNoWindow) return;
  const platform::HDC dc = SurfaceDC();
  platform::Region clip = region;
  AddDirtyRects(clip);
  if (clip.IsEmpty()) return;
  const int saved = platform::SaveDC(dc);
  platform::SelectClipRgn(dc, &clip);
  PaintOffscreen(dc);
  platform::RestoreDC(dc, saved);
  // Painted outside a paint, it reaches the screen when the DC is
  // released; the class's own DC stays the window's.
  platform::ReleaseDC(m_hWnd, dc);
}
