#include "dialogs/page_pictures.h"

#include <algorithm>

namespace {

using platform::HDC;
using platform::RECT;

constexpr platform::COLORREF kPaper = platform::RGB(255, 255, 255);
constexpr platform::COLORREF kEdge = platform::RGB(64, 64, 64);
constexpr platform::COLORREF kShadow = platform::RGB(160, 160, 160);
constexpr platform::COLORREF kInk = platform::RGB(32, 80, 160);
// The sheet's short side is this many tenths of its long side, about A4's.
constexpr int32_t kShortSideTenths = 7;
// Lines of text start this part of the sheet in from its edges and stand
// two pixels apart from each other at least.
constexpr int32_t kTextInsetParts = 6;
constexpr int32_t kMinimumLinePitch = 3;
// A picture this small is enough to tell whether an icon is registered.
constexpr int32_t kSmallestSide = 1;

enum class Sheet { kPortrait, kLandscape };
enum class Writing { kHorizontal, kVertical };

void Fill(HDC dc, const RECT& rect, platform::COLORREF colour) {
  const platform::UniqueBrush brush = platform::CreateSolidBrush(colour);
  platform::FillRect(dc, rect, brush.get());
}

// The sheet, centred in the square less a pixel for its shadow.
RECT SheetIn(int32_t side, Sheet sheet) {
  const int32_t longSide = side - 1;
  const int32_t shortSide = longSide * kShortSideTenths / 10;
  const int32_t width = sheet == Sheet::kPortrait ? shortSide : longSide;
  const int32_t height = sheet == Sheet::kPortrait ? longSide : shortSide;
  const int32_t left = (longSide - width) / 2;
  const int32_t top = (longSide - height) / 2;
  return RECT{left, top, left + width, top + height};
}

void DrawLines(HDC dc, const RECT& page, Writing writing) {
  const int32_t inset = std::max(2, std::min(page.Width(), page.Height()) / kTextInsetParts);
  const RECT text{page.left + inset, page.top + inset, page.right - inset, page.bottom - inset};
  const int32_t pitch = std::max(kMinimumLinePitch, std::min(text.Width(), text.Height()) / 4);
  const int32_t thickness = std::max(1, pitch / 3);
  if (writing == Writing::kHorizontal) {
    for (int32_t y = text.top; y + thickness <= text.bottom; y += pitch)
      Fill(dc, RECT{text.left, y, text.right, y + thickness}, kInk);
    return;
  }
  // Vertical writing starts at the right.
  for (int32_t x = text.right; x - thickness >= text.left; x -= pitch)
    Fill(dc, RECT{x - thickness, text.top, x, text.bottom}, kInk);
}

platform::ArgbImage PagePicture(int32_t side, Sheet sheet, Writing writing) {
  return platform::PaintIconPicture(side, [sheet, writing](HDC dc, int32_t size) {
    const RECT page = SheetIn(size, sheet);
    Fill(dc, page.Offset(1, 1), kShadow);
    Fill(dc, page, kEdge);
    const RECT inside{page.left + 1, page.top + 1, page.right - 1, page.bottom - 1};
    Fill(dc, inside, kPaper);
    DrawLines(dc, inside, writing);
  });
}

platform::IconPainter Painter(Sheet sheet, Writing writing) {
  return [sheet, writing](int32_t side) { return PagePicture(side, sheet, writing); };
}

}  // namespace

bool RegisterPagePictures() {
  struct PagePictureIcon {
    platform::HICON id;
    Sheet sheet;
    Writing writing;
  };
  constexpr PagePictureIcon kIcons[] = {
      {kPortraitHorizontalIcon, Sheet::kPortrait, Writing::kHorizontal},
      {kPortraitVerticalIcon, Sheet::kPortrait, Writing::kVertical},
      {kLandscapeHorizontalIcon, Sheet::kLandscape, Writing::kHorizontal},
      {kLandscapeVerticalIcon, Sheet::kLandscape, Writing::kVertical},
  };
  // Each desktop keeps its own icons: the first dialog on it that shows
  // the pictures registers them, a later one finds them there.
  for (const PagePictureIcon& icon : kIcons) {
    if (platform::IconPicture(icon.id, kSmallestSide) != nullptr) continue;
    if (!platform::RegisterIcon(icon.id, Painter(icon.sheet, icon.writing))) return false;
  }
  return true;
}
