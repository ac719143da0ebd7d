// The editing surface's window, its records and its painting: the page
// frame from the page bitmap, the text where the engine draws it, the
// inverted selection, in page view and continuous view at zoom 1 and 2,
// the repaint of a region that paints nothing outside it, and the paint
// after a scroll that repaints all it was asked to and no more.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "ed_view_fixture.h"
#include "engine/texts.h"
#include "platform/clipboard.h"
#include "platform/cursor.h"
#include "platform/display_backend.h"
#include "platform/input.h"

namespace views_test {
namespace {

using framework::CView;
using platform::POINT;

// Copies the object's raw bytes, padding included, so a test can compare a record's memory layout
// with an exact byte list.
std::vector<uint8_t> Bytes(const void* record, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(record);
  return std::vector<uint8_t>(bytes, bytes + size);
}

// The record is brace-initialised in declaration order, and the 28 expected bytes fix both its
// size and the order of its seven fields. A field that is added, moved or padded changes the
// vector and fails the comparison.
TEST(EditSurfaceRecords, TheDisplayRecordIsSevenIntsInOrder) {
  const EditSurfaceDisplayRecord record{0,          2,          0x00112233, 0x00445566,
                                        0x00778899, 0x00AABBCC, 0x00DDEEFF};
  EXPECT_EQ(Bytes(&record, sizeof record),
            (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x33, 0x22,
                                  0x11, 0x00, 0x66, 0x55, 0x44, 0x00, 0x99, 0x88, 0x77, 0x00,
                                  0xCC, 0xBB, 0xAA, 0x00, 0xFF, 0xEE, 0xDD, 0x00}));
}

TEST(EditSurfaceRecords, TheStyleBlockHoldsTheClauseStylesAndTheEnterOption) {
  // Default construction leaves every byte except the two set below at the block's own defaults,
  // so the test also pins those default clause styles. The 56 bytes listed are 4 + 4 × 12 + 4.
  EditSurfaceStyleBlock block;
  block.closeImeAfterComposition = 1;
  block.enterOption = 1;
  EXPECT_EQ(Bytes(&block, sizeof block),
            (std::vector<uint8_t>{
                0x01, 0x00, 0x00, 0x00,                                                  // close
                0x00, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00,  // input
                0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00,  // target
                0x00, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00,  // conv.
                0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00,  // t. not
                0x01, 0x00, 0x00, 0x00}));
}

TEST_F(EdViewTest, TheWindowClassAndTheSurfaceWindow) {
  // The class information is read back by the registered class name, not through the view, so it
  // checks what the window system holds.
  CVedEdView& view = Surface(1, 1, 300, 200);
  platform::WNDCLASS windowClass;
  ASSERT_TRUE(platform::GetClassInfo(kEditSurfaceClass, &windowClass));
  EXPECT_EQ(windowClass.style, platform::CS_VREDRAW | platform::CS_HREDRAW | platform::CS_DBLCLKS |
                                   platform::CS_OWNDC);
  // With no background brush the window system has nothing to erase with, so every pixel the
  // surface shows comes from the view's own paint.
  EXPECT_EQ(windowClass.hbrBackground, nullptr);
  EXPECT_EQ(windowClass.hCursor, platform::IDC_ARROW);
  const uint32_t style =
      static_cast<uint32_t>(platform::GetWindowLong(view.m_hWnd, platform::GWL_STYLE));
  const uint32_t wanted = platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_CLIPSIBLINGS |
                          platform::WS_CLIPCHILDREN;
  // Masking keeps only the four required bits, so any other style bits the view adds do not fail
  // the test.
  EXPECT_EQ(style & wanted, wanted);
  EXPECT_TRUE(view.IsKindOf(RUNTIME_CLASS(CVedEdView)));
  EXPECT_TRUE(view.IsKindOf(RUNTIME_CLASS(CView)));
  EXPECT_NE(view.ClipboardFormat(), 0);
  // Registering a name that is already registered returns the same format, so this shows the view
  // registered exactly this name.
  EXPECT_EQ(view.ClipboardFormat(), platform::RegisterClipboardFormatA(kClipboardFormatName));
}

TEST_F(EdViewTest, TheSurfaceIsMadeByItsRuntimeClass) {
  // Dynamic creation gives the caller a new object that it owns and must delete.
  framework::CObject* made = RUNTIME_CLASS(CVedEdView)->CreateObject();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CVedEdView)));
  delete made;
}

TEST_F(EdViewTest, TheMarginCursorIsTheArrowPointingUpRight) {
  CVedEdView& view = Surface(1, 1, 300, 200);
  const std::optional<platform::CursorShape> shape = platform::GetCursorShape(view.MarginCursor());
  ASSERT_TRUE(shape.has_value());
  EXPECT_EQ(shape->hotSpot, (POINT{31, 0}));
  EXPECT_EQ(shape->width, 32);
  EXPECT_EQ(shape->height, 32);
  // A 32 × 32 one-bit mask holds 4 bytes per row, which is why each sampled row starts at row × 4.
  ASSERT_EQ(shape->andMask.size(), kMarginCursorMaskBytes);
  ASSERT_EQ(shape->xorMask.size(), kMarginCursorMaskBytes);
  struct Row {
    int row;
    std::vector<uint8_t> andBytes, xorBytes;
  };
  for (const Row& r : {
           Row{0, {0xFF, 0xFF, 0xFF, 0xFE}, {0x00, 0x00, 0x00, 0x00}},   // the tip
           Row{2, {0xFF, 0xFF, 0xFF, 0xF8}, {0x00, 0x00, 0x00, 0x02}},   // black, white, black
           Row{10, {0xFF, 0xFF, 0xF8, 0x00}, {0x00, 0x00, 0x00, 0x3E}},  // the arrow's base
           Row{18, {0xFF, 0xFF, 0xFE, 0x7F}, {0x00, 0x00, 0x00, 0x00}},  // the tail's end
           Row{31, {0xFF, 0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0x00, 0x00}},  // transparent
       }) {
    // The offset is signed for iterator arithmetic; row 10, for example, starts at byte 40.
    const auto at = static_cast<std::ptrdiff_t>(r.row * 4);
    EXPECT_EQ(std::vector<uint8_t>(shape->andMask.begin() + at, shape->andMask.begin() + at + 4),
              r.andBytes)
        << r.row;
    EXPECT_EQ(std::vector<uint8_t>(shape->xorMask.begin() + at, shape->xorMask.begin() + at + 4),
              r.xorBytes)
        << r.row;
  }
}

TEST_F(EdViewTest, PageViewAtZoomOneShowsBothPagesFramed) {
  // 850 wide: the page is centred, 28 pixels from the left; 19 from the top.
  Surface(1, 1, 850, 1300);
  constexpr int32_t x0 = 28;
  constexpr int32_t y0 = kGap;
  // The second page starts one gap below the first page's bottom edge, so its top is gap + paper
  // height + gap.
  constexpr int32_t page2 = y0 + kPaperHeight + kGap;
  struct Sample {
    const char* what;
    POINT at;
    COLORREF colour;
  };
  // The text corner's mark sits one pixel outside the text area and runs kMarkLength pixels left
  // and up from it. The shadow starts just past the paper but does not reach the page's top row,
  // which is why the corner sample is desk.
  for (const Sample& s : {
           Sample{"desk left of the page", {10, 300}, kDesk},
           Sample{"desk above the page", {400, 5}, kDesk},
           Sample{"border", {x0, 300}, kBorder},
           Sample{"paper in the margin", {x0 + 20, y0 + 50}, kPaper},
           Sample{"shadow right of the page", {x0 + kPaperWidth, 300}, kShadow},
           Sample{"shadow's outer column", {x0 + kPaperWidth + kShadowSize - 1, 300}, kShadow},
           Sample{"desk past the shadow", {x0 + kPaperWidth + kShadowSize, 300}, kDesk},
           Sample{"desk at the shadow's top corner", {x0 + kPaperWidth, y0}, kDesk},
           Sample{"shadow below the page", {400, y0 + kPaperHeight}, kShadow},
           Sample{"desk in the gap", {400, y0 + kPaperHeight + 10}, kDesk},
           Sample{"mark left of the text's top-left corner",
                  {x0 + kTextLeft - 1 - 10, y0 + kTextTop - 1},
                  kMarks},
           Sample{"mark above the text's top-left corner",
                  {x0 + kTextLeft - 1, y0 + kTextTop - 1 - 10},
                  kMarks},
           Sample{"the mark's end",
                  {x0 + kTextLeft - 1 - (kMarkLength - 1), y0 + kTextTop - 1},
                  kMarks},
           Sample{"past the mark's end",
                  {x0 + kTextLeft - 1 - kMarkLength - 1, y0 + kTextTop - 1},
                  kPaper},
           Sample{"second page's border", {x0, page2 + 100}, kBorder},
           Sample{"second page's paper", {x0 + 20, page2 + 50}, kPaper},
           Sample{"second page's mark", {x0 + kTextLeft - 1 - 10, page2 + kTextTop - 1}, kMarks},
       }) {
    // The label names the failing sample, since the loop reports every mismatch separately.
    EXPECT_EQ(Pixel(s.at.x, s.at.y), s.colour) << s.what;
  }
}

// Where the engine paints the text of a page's first line, the surface
// shows it, moved by the page's place in the window.
void ExpectFirstLineAt(EdViewTest& test, platform::HDC reference, int32_t zoom, POINT pageAt,
                       const char* what) {
  // The count proves the compared box is not blank; without it, a surface showing only paper would
  // match an engine page that drew nothing.
  int inked = 0;
  const int32_t left = zoom == 1 ? kTextLeft : kTextLeftZoom2;
  const int32_t top = zoom == 1 ? kTextTop : kTextTopZoom2;
  // The box is 80 × 20 pixels scaled by the zoom, and only every second row is read.
  for (int32_t x = left; x < left + 80 * zoom; ++x) {
    for (int32_t y = top; y < top + 20 * zoom; y += 2) {
      const COLORREF engine = platform::GetPixel(reference, x, y);
      if (engine == kText) ++inked;
      // ASSERT returns from this helper at the first wrong pixel, so each case reports one
      // mismatch rather than one per pixel.
      ASSERT_EQ(test.PixelAt(pageAt.x + x, pageAt.y + y), engine) << what << " " << x << "," << y;
    }
  }
  EXPECT_GT(inked, 0) << what << ": the line has ink";
}

TEST_F(EdViewTest, TheTextShowsWhereTheEngineDrawsItInBothViewsAndZooms) {
  struct Case {
    const char* what;
    int32_t pageView, zoom, page;
    POINT pageAt;  // where the page's corner lies in the window
  };
  // In continuous view the window starts at the text's top, so the page corner lies above the
  // window, and the second page follows kFullPageUsed pixels further down.
  for (const Case& c : {
           Case{"page view, zoom 1, first page", 1, 1, 1, {28, kGap}},
           Case{"page view, zoom 1, second page", 1, 1, 2, {28, kGap + kPaperHeight + kGap}},
           Case{"continuous, zoom 1, first page", 0, 1, 1, {-57, -kTextTop}},
           Case{"continuous, zoom 1, second page", 0, 1, 2, {-57, kFullPageUsed - kTextTop}},
           Case{"page view, zoom 2, first page", 1, 2, 1, {0, 0}},
           Case{
               "continuous, zoom 2, first page", 0, 2, 1, {-(kTextLeftZoom2 - 19), -kTextTopZoom2}},
       }) {
    // The reference is drawn by the engine alone for the case's page and zoom, and its pixels are
    // the expected ones.
    platform::UniqueDC reference = ReferencePage(c.page, c.zoom);
    Surface(c.pageView, c.zoom, 850, 1300);
    ExpectFirstLineAt(*this, reference.get(), c.zoom, c.pageAt, c.what);
    // Each case builds a new surface, so the previous window is destroyed first.
    platform::DestroyWindow(view_->m_hWnd);
  }
}

TEST_F(EdViewTest, AtZoomTwoTheMarksAndShadowKeepTheirSizeAndTheSecondPageFollowsTheGap) {
  CVedEdView& view = Surface(1, 2, 850, 1300);
  // The bottom of the first page, its shadow, the gap and the second page.
  ASSERT_EQ(view.ScrollVert(kScrollThumbPosition, 950), 1);
  // Pump lets the resulting paint run, so the pixels below reflect the new position.
  Pump();
  const DisplayLine first = view.DisplayLines().Lines().front();
  ASSERT_EQ(first.page, 1);
  constexpr int32_t paperHeight = 2245;
  // The first displayed line is on page 1, and its yOrigin tells how far that page's top lies
  // above the window, so its negation is page 1's top in window pixels.
  const int32_t page1Top = -first.yOrigin;
  // At zoom 2 the gap between pages is doubled while the shadow inside it is not. So the shadow's
  // end and page 2's border bracket a run of desk.
  const int32_t page2Top = page1Top + paperHeight + 2 * kGap;
  EXPECT_EQ(Pixel(400, page1Top + paperHeight - 5), kPaper);
  EXPECT_EQ(Pixel(400, page1Top + paperHeight + kShadowSize - 1), kShadow);
  EXPECT_EQ(Pixel(400, page1Top + paperHeight + kShadowSize), kDesk) << "the shadow stays 2";
  EXPECT_EQ(Pixel(400, page2Top - 1), kDesk);
  EXPECT_EQ(Pixel(400, page2Top), kBorder);
  const POINT corner{kTextLeftZoom2 - 1, page2Top + kTextTopZoom2 - 1};
  EXPECT_EQ(Pixel(corner.x - (kMarkLength - 1), corner.y), kMarks);
  EXPECT_EQ(Pixel(corner.x - kMarkLength - 1, corner.y), kPaper) << "the mark stays 23";
  platform::UniqueDC reference = ReferencePage(2, 2);
  // At this zoom the page's corner lies at x 0, as in the zoom-2 case of the text test.
  ExpectFirstLineAt(*this, reference.get(), 2, {0, page2Top}, "second page at zoom 2");
}

TEST_F(EdViewTest, ContinuousViewDrawsThePageBoundaryInTheMarkColour) {
  Surface(0, 1, 850, 1300);
  int marked = 0;
  // Any mark-coloured pixel among the first 40 columns of this row is enough.
  for (int32_t x = 0; x < 40; ++x) marked += Pixel(x, kFullPageUsed - 1) == kMarks ? 1 : 0;
  EXPECT_GT(marked, 0);
  EXPECT_EQ(Pixel(5, 5), kPaper) << "no desk, no frame";
  EXPECT_EQ(Pixel(5, kFullPageUsed + 200), kPaper);
}

TEST_F(EdViewTest, TheSelectionIsInverted) {
  CVedEdView& view = Surface(1, 1, 850, 1300);
  platform::UniqueDC reference = ReferencePage(1, 1);
  // The extend selects the first line, but the view learns of it only through OnCaretMoved. Pump
  // then lets any resulting paint run.
  engine.EditCommand(WPC_MOVE_EXTEND, kMoveLineEnd, kCharacterWise);
  const CaretPoint caret = Caret();
  view.OnCaretMoved(kMoveLineEnd, &caret);
  Pump();
  ASSERT_FALSE(view.Selection().IsEmpty());
  int inverted = 0;
  for (int32_t x = kTextLeft; x < kTextLeft + 60; ++x) {
    const COLORREF engineColour = platform::GetPixel(reference.get(), x, kTextTop + 10);
    const COLORREF shown = Pixel(28 + x, kGap + kTextTop + 10);
    // XOR with 0xFFFFFF flips every colour bit, so, for example, 0x000000 must show as 0xFFFFFF.
    EXPECT_EQ(shown, engineColour ^ 0xFFFFFF) << x;
    inverted += shown == kText ? 1 : 0;
  }
  EXPECT_GT(inverted, 0);
  EXPECT_EQ(Pixel(28 + kTextLeft + 10, kGap + kTextTop + 40), kPaper) << "the second line is not";
}

TEST_F(EdViewTest, ARegionRepaintPaintsOnlyItsRegion) {
  CVedEdView& view = Surface(1, 1, 850, 1300);
  // Only the desk colour changes, so every pixel in the new colour marks a place the repaint
  // reached.
  EditSurfaceDisplayRecord changed = Display(1, 1);
  changed.deskColour = 0x123456;
  view.SetDisplayRecord(changed);
  const RECT inside{0, 0, 20, 300};
  // RECT right and bottom are exclusive, so the region covers columns 0 to 19 and rows 0 to 299,
  // and the four samples check it from both sides.
  view.RepaintRegion(platform::Region(inside));
  EXPECT_EQ(Pixel(10, 100), 0x123456u);
  EXPECT_EQ(Pixel(10, 299), 0x123456u);
  EXPECT_EQ(Pixel(10, 300), kDesk) << "below the region";
  EXPECT_EQ(Pixel(20, 100), kDesk) << "right of the region";
  RECT update;
  // GetUpdateRect returns false when nothing is left pending, showing the region was drawn
  // directly and not invalidated.
  EXPECT_FALSE(platform::GetUpdateRect(view.m_hWnd, &update, false)) << "painted directly";
}

// An edit below the view scrolls it and leaves the uncovered strip at the
// bottom to the next paint; the desk is given a new colour meanwhile, so
// what a paint reaches shows in it.
class EdViewPaintAfterScrollTest : public EdViewTest {
 protected:
  static constexpr COLORREF kNewDesk = 0x123456;
  static constexpr POINT kAboveTheStrip{5, 100};
  // Row 399 is the last row of the 400-pixel-high window, inside the strip the scroll uncovers;
  // row 100 lies in content the scroll only moved.
  static constexpr POINT kInTheStrip{5, 399};

  CVedEdView& ScrolledByAnEditBelowTheView() {
    CVedEdView& view = Surface(1, 1, 600, 400);
    constexpr int kLinesDown = 15;
    // Fifteen lines down puts the caret below the window, so the edit there must scroll the view.
    for (int i = 0; i < kLinesDown; ++i) engine.EditCommand(WPC_MOVE, kMoveLineDown, 0);
    Type("\x82\xA2");  // い
    const CaretPoint caret = Caret();
    view.OnContentChanged(&caret);
    platform::Region update;
    // Passing false leaves the region unerased; it is read before the desk changes, so the strip
    // is known to be pending.
    platform::GetUpdateRgn(view.m_hWnd, &update, false);
    EXPECT_TRUE(update.Contains(kInTheStrip));
    EXPECT_FALSE(update.Contains(kAboveTheStrip));
    // The desk changes after the scroll, so only pixels painted from now on show the new colour.
    EditSurfaceDisplayRecord changed = Display(1, 1);
    changed.deskColour = kNewDesk;
    view.SetDisplayRecord(changed);
    return view;
  }
};

TEST_F(EdViewPaintAfterScrollTest, ThePaintAfterTheScrollRepaintsOnlyTheUncoveredStrip) {
  ScrolledByAnEditBelowTheView();
  Pump();
  EXPECT_EQ(Pixel(kInTheStrip.x, kInTheStrip.y), kNewDesk);
  EXPECT_EQ(Pixel(kAboveTheStrip.x, kAboveTheStrip.y), kDesk) << "what the scroll moved stays";
}

TEST_F(EdViewPaintAfterScrollTest, TheWholeWindowInvalidatedBeforeThatPaintIsRepaintedWhole) {
  CVedEdView& view = ScrolledByAnEditBelowTheView();
  // Invalidating the whole window joins the pending strip, so the next paint must cover
  // everything.
  platform::InvalidateRect(view.m_hWnd, nullptr, false);
  Pump();
  EXPECT_EQ(Pixel(kInTheStrip.x, kInTheStrip.y), kNewDesk);
  EXPECT_EQ(Pixel(kAboveTheStrip.x, kAboveTheStrip.y), kNewDesk) << "not left stale";
  const std::vector<COLORREF> shown = Samples();
  // PaintAll repaints everything; equal samples show the earlier paint left nothing stale.
  PaintAll();
  EXPECT_EQ(shown, Samples()) << "as a full repaint shows it";
}

// Keeps what the window system asked the display to show.
class PresentingDisplay : public platform::HeadlessBackend {
 public:
  void PresentNativeWindow(platform::HWND window, const RECT& dirty) override {
    // Each present is appended in call order, so back() is the latest.
    presented.push_back({window, dirty});
  }
  std::vector<std::pair<platform::HWND, RECT>> presented;
};

TEST_F(EdViewTest, ARegionRepaintedOutsideAPaintIsShownOnTheDisplay) {
  CVedEdView& view = Surface(1, 1, 850, 1300);
  PresentingDisplay display;
  // The repaint below reaches this display only while scoped lives.
  const platform::ScopedDisplay scoped(display);
  const RECT inside{0, 0, 20, 300};
  view.RepaintRegion(platform::Region(inside));
  ASSERT_FALSE(display.presented.empty());
  const auto& [window, dirty] = display.presented.back();
  // The present names the host window, not the surface child.
  EXPECT_EQ(window, host_);
  // The dirty rectangle may be larger than the region, but its intersection with the region must
  // be the whole region.
  EXPECT_TRUE(platform::IntersectionOf(dirty, inside) == inside) << "the whole region";
}

TEST_F(EdViewTest, BeforeAnEngineIsAttachedNothingIsPaintedOrHit) {
  // The view is made and created by hand instead of through Surface, so no engine is attached.
  view_ = new CVedEdView;
  ASSERT_EQ(view_->CreateEditSurfaceWindow(framework::CWnd::FromHandle(host_)), 1);
  platform::MoveWindow(view_->m_hWnd, 0, 0, 300, 200, false);
  const COLORREF before = Pixel(100, 100);
  PaintAll();
  EXPECT_EQ(Pixel(100, 100), before);
  CaretPoint point;
  // With no engine, the hit test reports below the last page and the scroll reports no movement.
  EXPECT_EQ(view_->HitTestPoint(100, 100, &point), kHitBelowLastPage);
  EXPECT_EQ(view_->ScrollVert(kScrollLineForward, 0), 0);
  // A zoom of 0 is taken as 1: nothing divides by it.
  view_->SetDisplayRecord(Display(1, 0));
  EXPECT_EQ(view_->Geometry().zoom, 1);
}

}  // namespace
}  // namespace views_test
