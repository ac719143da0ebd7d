/*
 * Draws the small bitmaps shown beside list items: a framed box whose inside is left in
 * kItemPictureFillColour for a later flood fill, and one picture for each known line type. Picture
 * makes every bitmap. It clears a bitmap to the owner-draw transparent colour in a memory DC and
 * then runs the given drawing function on it. The helpers draw only in black ink on a 40 by 16
 * line picture, with a 2-pixel margin at each end.
 */
#include "dialogs/format_pictures.h"

#include "dialogs/owner_draw.h"

namespace {

using platform::HDC;
using platform::RECT;
using platform::UniqueBitmap;

constexpr platform::SIZE kItemPictureSize{24, 16};
constexpr platform::SIZE kLinePictureSize{40, 16};
constexpr platform::COLORREF kInk = platform::RGB(0, 0, 0);
constexpr int32_t kLineMargin = 2;
// 8, the middle row of the 16-pixel-high line picture.
constexpr int32_t kMiddle = kLinePictureSize.cy / 2;
constexpr int32_t kThickLineWidth = 3;
constexpr int32_t kDoubleGap = 2;
constexpr int32_t kDotLength = 2;
constexpr int32_t kWaveHalf = 4;
constexpr int32_t kWaveHeight = 2;

void Fill(HDC dc, const RECT& rect, platform::COLORREF colour) {
  const platform::UniqueBrush brush = platform::CreateSolidBrush(colour);
  platform::FillRect(dc, rect, brush.get());
}

// A bitmap of the size cleared to the transparent colour, drawn on by `draw`.
template <class Draw>
UniqueBitmap Picture(platform::SIZE size, Draw draw) {
  const platform::UniqueDC memory = platform::CreateCompatibleDC(nullptr);
  if (memory == nullptr) return nullptr;
  UniqueBitmap bitmap = platform::CreateCompatibleBitmap(memory.get(), size.cx, size.cy);
  if (bitmap == nullptr) return nullptr;
  const platform::HBITMAP previous = platform::SelectObject(memory.get(), bitmap.get());
  // When the selection fails, the function returns null, and `bitmap` frees the new bitmap.
  if (previous == nullptr) return nullptr;
  Fill(memory.get(), RECT{0, 0, size.cx, size.cy}, owner_draw::kTransparentColour);
  draw(memory.get());
  // The bitmap is deselected before the memory DC is destroyed on return.
  platform::SelectObject(memory.get(), previous);
  return bitmap;
}

// A horizontal line `thickness` pixels thick centred on `y`.
void Line(HDC dc, int32_t y, int32_t thickness) {
  // Rows run from y - thickness/2 for `thickness` rows: thickness 3 at y 8 covers rows 7 to 9, and
  // thickness 1 covers row 8 only.
  Fill(dc,
       RECT{kLineMargin, y - thickness / 2, kLinePictureSize.cx - kLineMargin,
            y - thickness / 2 + thickness},
       kInk);
}

void DottedLine(HDC dc) {
  // Dots 2 pixels long start every 4 pixels, at x = 2, 6, ... 34, since the next start, 38, is not
  // below 38.
  for (int32_t x = kLineMargin; x < kLinePictureSize.cx - kLineMargin; x += 2 * kDotLength)
    Fill(dc, RECT{x, kMiddle, x + kDotLength, kMiddle + 1}, kInk);
}

void WavyLine(HDC dc) {
  const platform::UniquePen pen = platform::CreatePen(platform::PS_SOLID, 1, kInk);
  const platform::HPEN previous = platform::SelectObject(dc, pen.get());
  platform::MoveToEx(dc, kLineMargin, kMiddle, nullptr);
  int32_t side = -1;
  // A zigzag from (2, 8) with a vertex every 4 pixels, alternating 2 above and 2 below the middle:
  // first to (6, 6), then (10, 10), ending at x 38.
  for (int32_t x = kLineMargin + kWaveHalf; x <= kLinePictureSize.cx - kLineMargin;
       x += kWaveHalf, side = -side)
    platform::LineTo(dc, x, kMiddle + side * kWaveHeight);
  // The old pen is selected back before `pen` is destroyed.
  platform::SelectObject(dc, previous);
}

}  // namespace

UniqueBitmap MakeItemPicture() {
  return Picture(kItemPictureSize, [](HDC dc) {
    // A one-pixel black frame inset by 1. The inside, from (2, 2) to (22, 14), is left in
    // kItemPictureFillColour, so FilledPicture's flood fill stays within it.
    Fill(dc, RECT{1, 1, kItemPictureSize.cx - 1, kItemPictureSize.cy - 1}, kInk);
    Fill(dc, RECT{2, 2, kItemPictureSize.cx - 2, kItemPictureSize.cy - 2}, kItemPictureFillColour);
  });
}

UniqueBitmap MakeLineTypePicture(int type) {
  switch (type) {
    case kThinLineType:
      return Picture(kLinePictureSize, [](HDC dc) { Line(dc, kMiddle, 1); });
    case kThickLineType:
      return Picture(kLinePictureSize, [](HDC dc) { Line(dc, kMiddle, kThickLineWidth); });
    case kDoubleLineType:
      return Picture(kLinePictureSize, [](HDC dc) {
        Line(dc, kMiddle - kDoubleGap, 1);
        Line(dc, kMiddle + kDoubleGap, 1);
      });
    case kDottedLineType:
      return Picture(kLinePictureSize, DottedLine);
    case kWavyLineType:
      return Picture(kLinePictureSize, WavyLine);
    default:
      // An unknown type gives null, and the line-type dialog skips such an entry.
      return nullptr;
  }
}
