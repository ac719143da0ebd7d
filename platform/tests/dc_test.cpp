/*
 * Tests the drawing-context calls on in-memory images. It covers clip regions and their combine
 * modes, window and viewport origins, SaveDC and RestoreDC, memory DCs with selected bitmaps and
 * BitBlt, rectangle drawing and flood fill. Each test makes its own DCs and reads results back
 * with GetPixel, which answers CLR_INVALID outside the clip or the bitmap. An image DC starts
 * white, and a new compatible bitmap starts black. The owning handle types free their objects at
 * the end of scope, in reverse order of declaration.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/gdi.h"

namespace platform {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Makes and frees a brush on each call; FillRect goes through the DC's clip and origins, so it
// shows where a fill can reach.
void Fill(HDC dc, const RECT& rect, COLORREF colour) {
  const UniqueBrush brush = CreateSolidBrush(colour);
  FillRect(dc, rect, brush.get());
}

// shape is the region type the combine and GetClipBox must answer, and box the clip's bounds.
// painted lists points the red fill must reach, and kept lists points that must stay out of the
// clip.
struct ClipCase {
  const char* name;
  int mode;
  int shape;
  RECT box;
  std::vector<POINT> painted;
  std::vector<POINT> kept;
};

TEST(ClipTest, CombineModesDecideWhereAFillReaches) {
  // The clip starts as 0..20 x 0..20 and is combined with 10..30 x 10..30.
  const ClipCase cases[] = {
      {"and",
       RGN_AND,
       SIMPLEREGION,
       RECT{10, 10, 20, 20},
       {{10, 10}, {19, 19}},
       {{5, 5}, {25, 25}}},
      {"or", RGN_OR, COMPLEXREGION, RECT{0, 0, 30, 30}, {{5, 5}, {25, 25}}, {{25, 5}, {35, 35}}},
      {"diff",
       RGN_DIFF,
       COMPLEXREGION,
       RECT{0, 0, 20, 20},
       {{5, 5}, {15, 5}},
       {{15, 15}, {25, 25}}},
      {"copy",
       RGN_COPY,
       SIMPLEREGION,
       RECT{10, 10, 30, 30},
       {{15, 15}, {29, 29}},
       {{5, 5}, {30, 30}}},
  };
  // A fresh DC for each case, so no clip carries over from the case before.
  for (const ClipCase& c : cases) {
    const UniqueDC dc = CreateImageDC(40, 40);
    const UniqueRegion first = CreateRectRgn(0, 0, 20, 20);
    const UniqueRegion second = CreateRectRgn(10, 10, 30, 30);
    // Traced: AND leaves 10..20 squared, a single rectangle; OR joins both into an L-shaped region
    // bounded by 0..30; DIFF cuts the corner out of the first, whose bounds stay 0..20; COPY keeps
    // only the second.
    EXPECT_EQ(SelectClipRgn(dc.get(), first.get()), SIMPLEREGION) << c.name;
    EXPECT_EQ(ExtSelectClipRgn(dc.get(), second.get(), c.mode), c.shape) << c.name;
    RECT box;
    EXPECT_EQ(GetClipBox(dc.get(), &box), c.shape) << c.name;
    EXPECT_EQ(box, c.box) << c.name;
    Fill(dc.get(), RECT{0, 0, 40, 40}, kRed);
    for (const POINT& p : c.painted) EXPECT_EQ(GetPixel(dc.get(), p.x, p.y), kRed) << c.name;
    for (const POINT& p : c.kept) {
      // Outside the clip the pixel cannot be read through the DC either.
      EXPECT_EQ(GetPixel(dc.get(), p.x, p.y), CLR_INVALID) << c.name;
    }
    // The clip is removed to read the kept points; those beyond the 40 by 40 image, such as (35,
    // 35), would read CLR_INVALID anyway and are skipped.
    SelectClipRgn(dc.get(), nullptr);
    for (const POINT& p : c.kept) {
      if (p.x < 40 && p.y < 40) {
        EXPECT_EQ(GetPixel(dc.get(), p.x, p.y), kWhite) << c.name;
      }
    }
  }
}

TEST(ClipTest, RectanglesIntersectAndExcludeAndAnEmptyClipReachesNothing) {
  const UniqueDC dc = CreateImageDC(40, 40);
  RECT box;
  EXPECT_EQ(GetClipBox(dc.get(), &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{0, 0, 40, 40}));
  // Excluding without a clip takes away from the whole device.
  EXPECT_EQ(ExcludeClipRect(dc.get(), 10, 10, 20, 20), COMPLEXREGION);
  // The hole 10..20 lies wholly inside 5..25, so the clip keeps a hole and stays complex while its
  // box shrinks to 5..25. The blue fill then leaves (15, 15) in the hole white and (30, 30)
  // outside white.
  EXPECT_EQ(IntersectClipRect(dc.get(), 5, 5, 25, 25), COMPLEXREGION);
  EXPECT_EQ(GetClipBox(dc.get(), &box), COMPLEXREGION);
  EXPECT_EQ(box, (RECT{5, 5, 25, 25}));
  Fill(dc.get(), RECT{0, 0, 40, 40}, kBlue);
  SelectClipRgn(dc.get(), nullptr);
  EXPECT_EQ(GetPixel(dc.get(), 6, 6), kBlue);
  EXPECT_EQ(GetPixel(dc.get(), 15, 15), kWhite);
  EXPECT_EQ(GetPixel(dc.get(), 30, 30), kWhite);

  // With no clip, intersecting starts from the whole device, giving the simple 0..10 square.
  // 20..30 then shares nothing with it, so the clip becomes empty.
  EXPECT_EQ(IntersectClipRect(dc.get(), 0, 0, 10, 10), SIMPLEREGION);
  EXPECT_EQ(IntersectClipRect(dc.get(), 20, 20, 30, 30), NULLREGION);
  EXPECT_EQ(GetClipBox(dc.get(), &box), NULLREGION);
  EXPECT_EQ(box, RECT{});
  Fill(dc.get(), RECT{0, 0, 40, 40}, kRed);
  // A null region may only be given with RGN_COPY, which resets the clip to the whole device; with
  // RGN_AND it is an error.
  EXPECT_EQ(ExtSelectClipRgn(dc.get(), nullptr, RGN_AND), ERROR);
  EXPECT_EQ(ExtSelectClipRgn(dc.get(), nullptr, RGN_COPY), SIMPLEREGION);
  EXPECT_EQ(GetPixel(dc.get(), 6, 6), kBlue);  // the red fill reached nothing
}

TEST(ClipTest, AViewKeepsItsVisiblePartUnderTheClipInItsOwnCoordinates) {
  const UniqueDC image = CreateImageDC(60, 40);
  // The view's device origin is at (20, 10) of the image; it may reach
  // only image pixels 20..50 x 10..30.
  const UniqueDC view = CreateViewDC(image.get(), POINT{20, 10}, {RECT{20, 10, 50, 30}});
  // In the view's coordinates the visible part is image 20..50 x 10..30 less the origin (20, 10),
  // which gives 0..30 x 0..20.
  RECT box;
  EXPECT_EQ(GetClipBox(view.get(), &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{0, 0, 30, 20}));
  // A clip wider than the visible part cannot widen it.
  const UniqueRegion wide = CreateRectRgn(-20, -10, 10, 40);
  // The wide clip meets the visible part in 0..10 x 0..20, so the fill reaches image 20..30 x
  // 10..30. (30, 20) lies just right of it, (15, 20) left of the view and (25, 5) above it.
  EXPECT_EQ(SelectClipRgn(view.get(), wide.get()), SIMPLEREGION);
  EXPECT_EQ(GetClipBox(view.get(), &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{0, 0, 10, 20}));
  Fill(view.get(), RECT{-20, -10, 40, 30}, kRed);
  EXPECT_EQ(GetPixel(image.get(), 20, 10), kRed);
  EXPECT_EQ(GetPixel(image.get(), 29, 29), kRed);
  EXPECT_EQ(GetPixel(image.get(), 30, 20), kWhite);
  EXPECT_EQ(GetPixel(image.get(), 15, 20), kWhite);
  EXPECT_EQ(GetPixel(image.get(), 25, 5), kWhite);
  // Removing the clip leaves the visible part.
  SelectClipRgn(view.get(), nullptr);
  Fill(view.get(), RECT{-20, -10, 40, 30}, kBlue);
  // Without the clip the fill reaches the whole visible part, up to image column 49 and from row
  // 10.
  EXPECT_EQ(GetPixel(image.get(), 49, 29), kBlue);
  EXPECT_EQ(GetPixel(image.get(), 50, 29), kWhite);
  EXPECT_EQ(GetPixel(image.get(), 20, 9), kWhite);
  // Pixel operations are translated and clipped as well.
  ASSERT_TRUE(PatBlt(view.get(), -10, -10, 15, 15, DSTINVERT));
  EXPECT_EQ(GetPixel(image.get(), 24, 14), RGB(255, 255, 0));
  EXPECT_EQ(GetPixel(image.get(), 15, 5), kWhite);
  // Reads through the view: view (4, 4) is image (24, 14).
  EXPECT_EQ(GetPixel(view.get(), 4, 4), RGB(255, 255, 0));
}

TEST(OriginTest, WindowAndViewportOriginsMoveDrawingAndClipRectangles) {
  const UniqueDC dc = CreateImageDC(60, 60);
  POINT previous{1, 1};
  // previous starts non-zero so the call is seen to write the old origin (0, 0) into it.
  ASSERT_TRUE(SetWindowOrgEx(dc.get(), 100, 100, &previous));
  EXPECT_EQ(previous, POINT{});
  ASSERT_TRUE(SetViewportOrgEx(dc.get(), 10, 0, nullptr));
  // The offset adds to the viewport origin (10, 0), making it (10, 20), and reports the origin
  // before the move.
  ASSERT_TRUE(OffsetViewportOrgEx(dc.get(), 0, 20, &previous));
  EXPECT_EQ(previous, (POINT{10, 0}));
  POINT origin;
  ASSERT_TRUE(GetWindowOrgEx(dc.get(), &origin));
  EXPECT_EQ(origin, (POINT{100, 100}));
  // Logical (100, 100) is device (10, 20).
  Fill(dc.get(), RECT{100, 100, 105, 105}, kRed);
  // GetPixel goes through the origins too, so logical (100, 100) reads the device pixel just
  // filled.
  EXPECT_EQ(GetPixel(dc.get(), 100, 100), kRed);
  ASSERT_TRUE(SetViewportOrgEx(dc.get(), 0, 0, nullptr));
  ASSERT_TRUE(SetWindowOrgEx(dc.get(), 0, 0, nullptr));
  // With the origins reset, the fill's device square is 10..15 x 20..25: (15, 24) and (9, 20) lie
  // just outside it.
  EXPECT_EQ(GetPixel(dc.get(), 10, 20), kRed);
  EXPECT_EQ(GetPixel(dc.get(), 14, 24), kRed);
  EXPECT_EQ(GetPixel(dc.get(), 15, 24), kWhite);
  EXPECT_EQ(GetPixel(dc.get(), 9, 20), kWhite);

  // A clip rectangle is given in logical coordinates and stays where it
  // was put on the device when the origins move again.
  SetWindowOrgEx(dc.get(), 10, 10, nullptr);
  // With window origin (10, 10), logical 40..50 is device 30..40.
  EXPECT_EQ(IntersectClipRect(dc.get(), 40, 40, 50, 50), SIMPLEREGION);
  RECT box;
  GetClipBox(dc.get(), &box);
  EXPECT_EQ(box, (RECT{40, 40, 50, 50}));
  SetWindowOrgEx(dc.get(), 0, 0, nullptr);
  GetClipBox(dc.get(), &box);
  // Device 30..40 read with window origin (0, 0) is logical 30..40: the clip stayed on the device.
  EXPECT_EQ(box, (RECT{30, 30, 40, 40}));
  Fill(dc.get(), RECT{0, 0, 60, 60}, kBlue);
  SelectClipRgn(dc.get(), nullptr);
  EXPECT_EQ(GetPixel(dc.get(), 30, 30), kBlue);
  EXPECT_EQ(GetPixel(dc.get(), 39, 39), kBlue);
  // The blue fill of the whole image reached only device 30..40, so (40, 40) stays white.
  EXPECT_EQ(GetPixel(dc.get(), 40, 40), kWhite);

  // Lines follow the origins too.
  SetViewportOrgEx(dc.get(), 0, 50, nullptr);
  const UniquePen pen = CreatePen(PS_SOLID, 1, kBlack);
  SelectObject(dc.get(), pen.get());
  // With viewport origin (0, 50), logical row 0 is device row 50.
  MoveToEx(dc.get(), 0, 0, nullptr);
  LineTo(dc.get(), 10, 0);
  SetViewportOrgEx(dc.get(), 0, 0, nullptr);
  EXPECT_EQ(GetPixel(dc.get(), 5, 50), kBlack);
  EXPECT_EQ(GetPixel(dc.get(), 5, 0), kWhite);
}

TEST(SaveDcTest, RestoreBringsBackObjectsColoursOriginsAndClip) {
  const UniqueDC dc = CreateImageDC(40, 40);
  const UniqueBrush red = CreateSolidBrush(kRed);
  const UniqueBrush blue = CreateSolidBrush(kBlue);
  SelectObject(dc.get(), red.get());
  SetBkColor(dc.get(), kBlue);
  // SaveDC answers the depth after saving: 1, then 2, then 3. State 1 keeps the red brush, blue
  // background, no origin and no clip. State 2 keeps the blue brush, black background, viewport
  // (5, 5) and the clip at device 5..7.
  EXPECT_EQ(SaveDC(dc.get()), 1);
  SelectObject(dc.get(), blue.get());
  SetBkColor(dc.get(), kBlack);
  SetViewportOrgEx(dc.get(), 5, 5, nullptr);
  IntersectClipRect(dc.get(), 0, 0, 2, 2);
  EXPECT_EQ(SaveDC(dc.get()), 2);
  SetViewportOrgEx(dc.get(), 30, 30, nullptr);
  EXPECT_EQ(SaveDC(dc.get()), 3);

  // A negative level counts back from the latest: -2 is state 2, and state 3 is dropped. State 2
  // is then taken off as well, so level 2 no longer exists.
  ASSERT_TRUE(RestoreDC(dc.get(), -2));  // the second state; the third goes with it
  EXPECT_FALSE(RestoreDC(dc.get(), 2));
  PatBlt(dc.get(), 0, 0, 40, 40, PATCOPY);
  // The clip lets PATCOPY reach only device 5..7. Logical (1, 1) is device (6, 6), and logical (2,
  // 2) is device (7, 7), outside it.
  EXPECT_EQ(GetPixel(dc.get(), 1, 1), kBlue);  // logical, through the viewport origin
  EXPECT_EQ(GetPixel(dc.get(), 2, 2), CLR_INVALID);
  EXPECT_EQ(SetBkColor(dc.get(), kWhite), kBlack);

  ASSERT_TRUE(RestoreDC(dc.get(), -1));
  // Only state 1 was left; once it is restored there is nothing further back.
  EXPECT_FALSE(RestoreDC(dc.get(), -1));
  EXPECT_EQ(SetBkColor(dc.get(), kWhite), kBlue);
  POINT origin;
  SetViewportOrgEx(dc.get(), 0, 0, &origin);
  EXPECT_EQ(origin, POINT{});
  PatBlt(dc.get(), 20, 20, 5, 5, PATCOPY);
  EXPECT_EQ(GetPixel(dc.get(), 22, 22), kRed);
  // Device (5, 5) kept the blue from the clipped PATCOPY above, and (7, 7) lay just outside that
  // clip.
  EXPECT_EQ(GetPixel(dc.get(), 5, 5), kBlue);
  EXPECT_EQ(GetPixel(dc.get(), 7, 7), kWhite);
  EXPECT_FALSE(RestoreDC(dc.get(), 0));
}

TEST(MemoryDcTest, BitmapsAreDrawnIntoAndCopiedOut) {
  const UniqueDC screen = CreateImageDC(50, 30);
  const UniqueDC memory = CreateCompatibleDC(screen.get());
  ASSERT_NE(memory, nullptr);
  // A new memory DC holds a one-pixel default bitmap until one is selected.
  EXPECT_EQ(GetDeviceCaps(memory.get(), HORZRES), 1);
  const UniqueBitmap bitmap = CreateCompatibleBitmap(screen.get(), 20, 10);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(screen.get(), 0, 10), nullptr);
  // SelectObject answers the bitmap taken out, here the default one.
  const HBITMAP first = SelectObject(memory.get(), bitmap.get());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetDeviceCaps(memory.get(), HORZRES), 20);
  EXPECT_EQ(GetPixel(memory.get(), 19, 9), kBlack);
  // Column 20 is past the 20-pixel width.
  EXPECT_EQ(GetPixel(memory.get(), 20, 9), CLR_INVALID);
  Fill(memory.get(), RECT{0, 0, 10, 10}, kRed);

  // A bitmap is in one memory DC at a time, and only a memory DC takes one.
  const UniqueDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other.get(), bitmap.get()), nullptr);
  EXPECT_EQ(SelectObject(other.get(), first), nullptr);
  EXPECT_EQ(SelectObject(screen.get(), bitmap.get()), nullptr);

  // Source 0..20 x 0..10 lands at 25..45 x 10..20. Its left half is red from the fill and its
  // right half is still the bitmap's black.
  ASSERT_TRUE(BitBlt(screen.get(), 25, 10, 20, 10, memory.get(), 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(screen.get(), 25, 10), kRed);
  EXPECT_EQ(GetPixel(screen.get(), 34, 19), kRed);
  EXPECT_EQ(GetPixel(screen.get(), 35, 19), kBlack);
  EXPECT_EQ(GetPixel(screen.get(), 44, 10), kBlack);
  EXPECT_EQ(GetPixel(screen.get(), 45, 10), kWhite);
  EXPECT_EQ(GetPixel(screen.get(), 25, 9), kWhite);
  // What lies outside the source leaves the destination alone.
  ASSERT_TRUE(BitBlt(screen.get(), 0, 0, 10, 10, memory.get(), 15, 5, SRCCOPY));
  EXPECT_EQ(GetPixel(screen.get(), 0, 0), kBlack);
  EXPECT_EQ(GetPixel(screen.get(), 4, 4), kBlack);
  EXPECT_EQ(GetPixel(screen.get(), 5, 4), kWhite);
  EXPECT_EQ(GetPixel(screen.get(), 4, 5), kWhite);

  // Given back, the bitmap may go into another DC and keeps its pixels.
  EXPECT_EQ(SelectObject(memory.get(), first), bitmap.get());
  EXPECT_NE(SelectObject(other.get(), bitmap.get()), nullptr);
  EXPECT_EQ(GetPixel(other.get(), 5, 5), kRed);
}

TEST(MemoryDcTest, CopiesWithinOneImageHoweverTheBlocksOverlap) {
  struct Shift {
    int32_t dx, dy;
  };
  // Every direction is tried, since a copy within one image whose blocks overlap must read each
  // source pixel before it is written over.
  for (const Shift shift : {Shift{3, 0}, Shift{-3, 0}, Shift{0, 3}, Shift{0, -3}, Shift{2, 2}}) {
    const UniqueDC dc = CreateImageDC(30, 30);
    // Stripes of one pixel: colour by column for sideways moves, by row
    // for upward and downward ones.
    for (int32_t i = 0; i < 30; ++i) {
      // Stripe i has red i*8, at most 29*8 = 232 within a byte. The stripes run across the
      // direction of the move, so a pixel read after it was overwritten shows a wrong stripe; the
      // diagonal move uses columns.
      const COLORREF colour = RGB(static_cast<uint8_t>(i * 8), 0, 0);
      Fill(dc.get(), shift.dx != 0 ? RECT{i, 0, i + 1, 30} : RECT{0, i, 30, i + 1}, colour);
    }
    ASSERT_TRUE(BitBlt(dc.get(), 10 + shift.dx, 10 + shift.dy, 10, 10, dc.get(), 10, 10, SRCCOPY));
    for (int32_t y = 10; y < 20; ++y) {
      for (int32_t x = 10; x < 20; ++x) {
        const int32_t stripe = shift.dx != 0 ? x : y;
        EXPECT_EQ(GetPixel(dc.get(), x + shift.dx, y + shift.dy),
                  RGB(static_cast<uint8_t>(stripe * 8), 0, 0))
            << shift.dx << "," << shift.dy << " at " << x << "," << y;
      }
    }
  }
}

TEST(MemoryDcTest, SaveDcKeepsTheBitmapAndOtherRopsNeedNoSource) {
  const UniqueDC memory = CreateCompatibleDC(nullptr);
  const UniqueBitmap a = CreateCompatibleBitmap(memory.get(), 4, 4);
  const UniqueBitmap b = CreateCompatibleBitmap(memory.get(), 8, 8);
  SelectObject(memory.get(), a.get());
  SaveDC(memory.get());
  SelectObject(memory.get(), b.get());
  // DSTINVERT needs no source DC: b's black becomes white.
  ASSERT_TRUE(BitBlt(memory.get(), 0, 0, 8, 8, nullptr, 0, 0, DSTINVERT));
  EXPECT_EQ(GetPixel(memory.get(), 7, 7), kWhite);
  // SRCCOPY without a source fails.
  EXPECT_FALSE(BitBlt(memory.get(), 0, 0, 8, 8, nullptr, 0, 0, SRCCOPY));
  // Restoring level 1 brings back bitmap a, 4 pixels wide and untouched by the inversion of b.
  ASSERT_TRUE(RestoreDC(memory.get(), 1));
  EXPECT_EQ(GetDeviceCaps(memory.get(), HORZRES), 4);
  EXPECT_EQ(GetPixel(memory.get(), 3, 3), kBlack);
  const UniqueBrush red = CreateSolidBrush(kRed);
  SelectObject(memory.get(), red.get());
  // PATCOPY draws with the selected red brush and likewise needs no source; (0, 0) is outside the
  // 1..3 square.
  ASSERT_TRUE(BitBlt(memory.get(), 1, 1, 2, 2, nullptr, 0, 0, PATCOPY));
  EXPECT_EQ(GetPixel(memory.get(), 1, 1), kRed);
  EXPECT_EQ(GetPixel(memory.get(), 0, 0), kBlack);
}

TEST(MemoryDcTest, ABitmapIsCopiedOntoAPrinterPage) {
  const auto path = std::filesystem::path(::testing::TempDir()) / "dc_bitblt.pdf";
  const UniqueDC memory = CreateCompatibleDC(nullptr);
  const UniqueBitmap bitmap = CreateCompatibleBitmap(memory.get(), 8, 8);
  SelectObject(memory.get(), bitmap.get());
  {
    const UniqueDC printer =
        CreatePdfDC(path.string(), PrinterSetup{300, 300, SIZE{600, 600}, POINT{10, 10}, SIZE{}});
    ASSERT_NE(printer, nullptr);
    EXPECT_TRUE(BitBlt(printer.get(), 0, 0, 8, 8, memory.get(), 0, 0, SRCCOPY));
    // On the printer page only a copy into it works: inverting in place fails, and so does reading
    // from the page as a source.
    EXPECT_FALSE(BitBlt(printer.get(), 0, 0, 8, 8, nullptr, 0, 0, DSTINVERT));
    EXPECT_FALSE(BitBlt(memory.get(), 0, 0, 8, 8, printer.get(), 0, 0, SRCCOPY));
  }
  EXPECT_GT(std::filesystem::file_size(path), 0u);
}

TEST(MemoryDcTest, ATransparentCopyLeavesTheDestinationWhereTheSourceHasTheColour) {
  constexpr COLORREF kTeal = RGB(0, 128, 128);
  const UniqueDC screen = CreateImageDC(20, 20);
  Fill(screen.get(), RECT{0, 0, 20, 20}, kRed);
  const UniqueDC memory = CreateCompatibleDC(screen.get());
  const UniqueBitmap bitmap = CreateCompatibleBitmap(screen.get(), 10, 10);
  const HBITMAP first = SelectObject(memory.get(), bitmap.get());
  Fill(memory.get(), RECT{0, 0, 10, 10}, kTeal);
  Fill(memory.get(), RECT{2, 2, 8, 8}, kBlack);
  // Source pixels of the given colour are skipped. The teal margin leaves the red beneath it, and
  // the black 2..8 square lands on 7..13.
  ASSERT_TRUE(TransparentBlt(screen.get(), 5, 5, 10, 10, memory.get(), 0, 0, kTeal));
  EXPECT_EQ(GetPixel(screen.get(), 5, 5), kRed);
  EXPECT_EQ(GetPixel(screen.get(), 14, 14), kRed);
  EXPECT_EQ(GetPixel(screen.get(), 7, 7), kBlack);
  EXPECT_EQ(GetPixel(screen.get(), 12, 12), kBlack);
  EXPECT_EQ(GetPixel(screen.get(), 13, 13), kRed);
  // The bitmap is destroyed before memory, as it is declared after it, so it is first taken out of
  // memory.
  SelectObject(memory.get(), first);
}

TEST(RectDrawingTest, AFocusFrameInvertsEveryOtherEdgePixelAndGoesAgainWhenRedrawn) {
  const UniqueDC dc = CreateImageDC(20, 20);
  const RECT frame{2, 2, 12, 8};
  ASSERT_TRUE(DrawFocusRect(dc.get(), frame));
  int inverted = 0;
  for (int32_t x = frame.left; x < frame.right; ++x)
    if (GetPixel(dc.get(), x, frame.top) == kBlack) ++inverted;
  // The top edge is 10 pixels wide; half of them, 5, are inverted from white to black.
  EXPECT_EQ(inverted, frame.Width() / 2) << "every other pixel of the top edge";
  EXPECT_NE(GetPixel(dc.get(), 2, 2), GetPixel(dc.get(), 3, 2));
  EXPECT_NE(GetPixel(dc.get(), 2, 4), GetPixel(dc.get(), 2, 5)) << "down the left edge";
  EXPECT_EQ(GetPixel(dc.get(), 5, 5), kWhite) << "the inside is left";
  // The frame inverts, so drawing it a second time brings every edge pixel back.
  ASSERT_TRUE(DrawFocusRect(dc.get(), frame));
  for (int32_t x = frame.left; x < frame.right; ++x)
    EXPECT_EQ(GetPixel(dc.get(), x, frame.top), kWhite) << x;
  for (int32_t y = frame.top; y < frame.bottom; ++y)
    EXPECT_EQ(GetPixel(dc.get(), frame.right - 1, y), kWhite) << y;
}

TEST(RectDrawingTest, FrameRectOutlinesAndInvertRectFlipsInsideTheClip) {
  const UniqueDC dc = CreateImageDC(30, 30);
  const UniqueBrush red = CreateSolidBrush(kRed);
  ASSERT_TRUE(FrameRect(dc.get(), RECT{5, 5, 15, 12}, red.get()));
  // A one-pixel outline: right and bottom are exclusive, so the edges are column 14 and row 11,
  // and (15, 5) and (5, 12) lie outside.
  for (const POINT p : {POINT{5, 5}, POINT{14, 5}, POINT{5, 11}, POINT{14, 11}, POINT{9, 11}}) {
    EXPECT_EQ(GetPixel(dc.get(), p.x, p.y), kRed) << p.x << "," << p.y;
  }
  for (const POINT p : {POINT{6, 6}, POINT{13, 10}, POINT{15, 5}, POINT{5, 12}}) {
    EXPECT_EQ(GetPixel(dc.get(), p.x, p.y), kWhite) << p.x << "," << p.y;
  }
  IntersectClipRect(dc.get(), 0, 0, 20, 30);
  // The clip cuts the rectangle to 10..20 x 0..10. White inverts to black, and the frame's red
  // inverts to (0, 255, 255); (22, 5) is past the clip.
  ASSERT_TRUE(InvertRect(dc.get(), RECT{10, 0, 25, 10}));
  EXPECT_EQ(GetPixel(dc.get(), 12, 8), kBlack);
  EXPECT_EQ(GetPixel(dc.get(), 12, 5), RGB(0, 255, 255));
  EXPECT_EQ(GetPixel(dc.get(), 9, 8), kWhite);
  SelectClipRgn(dc.get(), nullptr);
  EXPECT_EQ(GetPixel(dc.get(), 22, 5), kWhite);
}

// A red square inside a black frame inside a red border: filling the inner
// red takes only the pixels joined to the start, not the red beyond the frame.
TEST(FloodFillTest, FillsTheJoinedSurfaceOrUpToTheBorder) {
  const UniqueDC memory = CreateCompatibleDC(nullptr);
  const UniqueBitmap bitmap = CreateCompatibleBitmap(memory.get(), 20, 12);
  ASSERT_NE(SelectObject(memory.get(), bitmap.get()), nullptr);
  Fill(memory.get(), RECT{0, 0, 20, 12}, kRed);
  Fill(memory.get(), RECT{2, 2, 18, 10}, kBlack);
  Fill(memory.get(), RECT{3, 3, 17, 9}, kRed);
  const UniqueBrush blue = CreateSolidBrush(kBlue);
  SelectObject(memory.get(), blue.get());

  // (2, 2) is on the black frame, and (25, 5) is past the 20-pixel width: neither starts a fill.
  EXPECT_FALSE(ExtFloodFill(memory.get(), 2, 2, kRed, FLOODFILLSURFACE)) << "not the colour";
  EXPECT_FALSE(ExtFloodFill(memory.get(), 25, 5, kRed, FLOODFILLSURFACE)) << "outside";
  // The surface fill spreads from (5, 5) through the joined red, 3..17 x 3..9, and is stopped by
  // the black frame.
  ASSERT_TRUE(ExtFloodFill(memory.get(), 5, 5, kRed, FLOODFILLSURFACE));
  EXPECT_EQ(GetPixel(memory.get(), 3, 3), kBlue);
  EXPECT_EQ(GetPixel(memory.get(), 16, 8), kBlue);
  EXPECT_EQ(GetPixel(memory.get(), 2, 2), kBlack);
  EXPECT_EQ(GetPixel(memory.get(), 0, 0), kRed);
  EXPECT_EQ(GetPixel(memory.get(), 19, 11), kRed);

  // Up to the black border from outside it: the outer ring only.
  const UniqueBrush white = CreateSolidBrush(kWhite);
  SelectObject(memory.get(), white.get());
  // FLOODFILLBORDER spreads from (0, 0) until it meets black, so only the ring outside the frame
  // turns white and the blue inside is left.
  ASSERT_TRUE(ExtFloodFill(memory.get(), 0, 0, kBlack, FLOODFILLBORDER));
  EXPECT_EQ(GetPixel(memory.get(), 19, 11), kWhite);
  EXPECT_EQ(GetPixel(memory.get(), 1, 6), kWhite);
  EXPECT_EQ(GetPixel(memory.get(), 2, 6), kBlack);
  EXPECT_EQ(GetPixel(memory.get(), 5, 5), kBlue);
}

}  // namespace
}  // namespace platform
