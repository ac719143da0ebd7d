/*
 * Tests painting in the headless window system: when WM_PAINT is handed out, how invalidations
 * gather into an update region, how erasing, style clipping, window regions and update locks limit
 * what a DC reaches, what is presented to the display backend, and how scrolling moves pixels and
 * leaves strips to repaint. PaintingProc logs each erase and paint into file-level state and fills
 * its client area with paintColour, while ColourProc fills with the colour carried as the window's
 * control id, which ColourChild sets. Results are read as pixels of the top-level window's
 * surface, where children draw at their offset.
 */
#include "platform/paint.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/caller_assert.h"
#include "platform/display_backend.h"
#include "platform/gdi.h"
#include "platform/region.h"
#include "platform/window.h"
#include "window_test_support.h"

namespace {

using namespace platform;
using ::testing::ElementsAre;

struct Painted {
  HWND window;
  UINT message;
  RECT rcPaint;
  bool fErase;
  bool operator==(const Painted&) const = default;
};

// Each erase and paint PaintingProc handled; file-level, so the fixture clears it.
std::vector<Painted> painted;
// Returned for WM_ERASEBKGND; with 0 the paint that follows sees fErase set.
LRESULT eraseAnswer = 1;
// The fixture does not reset this, so tests that change it set it back to red.
COLORREF paintColour = RGB(255, 0, 0);
// What GetClipBox told the last painter.
RECT paintClipBox;
int paintClipShape = ERROR;

LRESULT PaintingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) {
    painted.push_back({window, message, RECT{}, false});
    return eraseAnswer;
  }
  if (message != WM_PAINT) return DefWindowProc(window, message, wParam, lParam);
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(window, &paint);
  painted.push_back({window, message, paint.rcPaint, paint.fErase});
  paintClipShape = GetClipBox(dc, &paintClipBox);
  RECT client;
  GetClientRect(window, &client);
  UniqueBrush brush = CreateSolidBrush(paintColour);
  // The whole client area is filled; only the update region changes because BeginPaint's DC is
  // clipped to it.
  FillRect(dc, client, brush.get());
  EndPaint(window, &paint);
  return 0;
}

// Paints with the colour given by the window's id.
LRESULT ColourProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProc(window, message, wParam, lParam);
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  // The colour travels as the control id, so changing GWL_ID changes what the window paints next.
  UniqueBrush brush = CreateSolidBrush(static_cast<COLORREF>(GetDlgCtrlID(window)));
  FillRect(dc, client, brush.get());
  EndPaint(window, &paint);
  return 0;
}

constexpr char kClass[] = "PaintWindow";
constexpr char kColourClass[] = "ColourWindow";
constexpr char kOwnDcClass[] = "OwnDcWindow";
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

class PaintTest : public ::testing::Test {
 protected:
  PaintTest() {
    painted.clear();
    eraseAnswer = 1;
    RegisterTestClass(kClass, PaintingProc);
    RegisterTestClass(kColourClass, ColourProc);
    // The same painter, but each window of this class keeps one DC for its life.
    RegisterTestClass(kOwnDcClass, ColourProc, CS_OWNDC);
    // The new visible window starts with its whole client pending a paint, so most tests Pump
    // first to start from an empty update region.
    top_ = CreateWindowEx(0, kClass, "", WS_VISIBLE, 0, 0, 100, 80, kNoWindow, 0, nullptr);
  }

  // Ends only because each painter validates through BeginPaint and EndPaint; an unvalidated paint
  // would be handed out again forever.
  static void Pump() {
    MSG msg;
    while (PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }
  HWND ColourChild(HWND parent, COLORREF colour, const RECT& r, DWORD style = 0) const {
    return CreateWindowEx(0, kColourClass, "", WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                          r.Width(), r.Height(), parent, static_cast<int32_t>(colour), nullptr);
  }
  COLORREF Pixel(int32_t x, int32_t y) const { return GetPixel(GetWindowSurface(top_), x, y); }

  HWND top_ = kNoWindow;
};

TEST_F(PaintTest, PaintComesOnlyWhenNothingElseWaitsAndUntilValidated) {
  // The new window's first paint is already pending, yet the posted message comes before it, and
  // the paint is handed out on every peek until validated.
  PostMessage(top_, WM_USER, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER);
  ASSERT_TRUE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_PAINT);
  ASSERT_TRUE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE)) << "not validated yet";
  ValidateRect(top_, nullptr);
  EXPECT_FALSE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE));
}

TEST_F(PaintTest, InvalidationsCoalesceIntoOnePaintEraseFirst) {
  Pump();
  painted.clear();
  const RECT a{10, 10, 20, 20};
  const RECT b{30, 5, 40, 15};
  // The second invalidation asks for an erase: a (10,10,20,20) and b (30,5,40,15) gather into one
  // update bounded by (10,5,40,20), which is erased first and then painted once.
  InvalidateRect(top_, &a, false);
  InvalidateRect(top_, &b, true);
  RECT bounds;
  ASSERT_TRUE(GetUpdateRect(top_, &bounds, false));
  EXPECT_EQ(bounds, (RECT{10, 5, 40, 20}));
  Pump();
  EXPECT_THAT(painted, ElementsAre(Painted{top_, WM_ERASEBKGND, RECT{}, false},
                                   Painted{top_, WM_PAINT, RECT{10, 5, 40, 20}, false}));
}

TEST_F(PaintTest, AnEraseAnsweredWithZeroIsLeftToThePainter) {
  Pump();
  painted.clear();
  eraseAnswer = 0;
  InvalidateRect(top_, nullptr, true);
  Pump();
  ASSERT_EQ(painted.size(), 2u);
  // painted[0] is the erase; the paint carries fErase because the erase handler answered 0.
  EXPECT_TRUE(painted[1].fErase);
}

TEST_F(PaintTest, PaintingReachesOnlyTheUpdateRegion) {
  paintColour = kRed;
  Pump();
  EXPECT_EQ(Pixel(50, 50), kRed);
  paintColour = kBlue;
  const RECT part{0, 0, 10, 10};
  // Only the 10 by 10 corner turns blue; the brush covers the whole client but the DC stops at the
  // update region.
  InvalidateRect(top_, &part, false);
  Pump();
  EXPECT_EQ(Pixel(5, 5), kBlue);
  EXPECT_EQ(Pixel(15, 5), kRed) << "outside the update region";
  paintColour = kRed;
}

TEST_F(PaintTest, ChildrenPaintIntoTheirPartOfTheImageClippedByStyle) {
  // WS_CLIPCHILDREN keeps the red parent out of the children, and WS_CLIPSIBLINGS keeps the green
  // lower child out of 40..50, where the blue upper one, made later, covers it.
  SetWindowLongPtr(top_, GWL_STYLE, WS_VISIBLE | WS_CLIPCHILDREN);
  const HWND lower = ColourChild(top_, kGreen, {10, 10, 50, 50}, WS_CLIPSIBLINGS);
  const HWND upper = ColourChild(top_, kBlue, {40, 40, 70, 70}, WS_CLIPSIBLINGS);
  Pump();
  EXPECT_EQ(Pixel(5, 5), kRed);
  EXPECT_EQ(Pixel(20, 20), kGreen) << "the parent clips its children";
  EXPECT_EQ(Pixel(45, 45), kBlue) << "the lower sibling is clipped by the upper";
  EXPECT_EQ(Pixel(60, 60), kBlue);
  InvalidateRect(lower, nullptr, true);
  Pump();
  EXPECT_EQ(Pixel(45, 45), kBlue) << "still, when only the lower one paints";
  EXPECT_NE(upper, kNoWindow);
}

// Two document windows stacked in one place, each filled by its view: the
// view of the one behind draws nothing over the one in front, however the
// paints come.
TEST_F(PaintTest, TheChildrenOfAWindowBehindAClippingSiblingDrawNothingOverIt) {
  SetWindowLongPtr(top_, GWL_STYLE, WS_VISIBLE | WS_CLIPCHILDREN);
  const RECT place{10, 10, 70, 70};
  const RECT filled{0, 0, 60, 60};
  // front is made later, so it lies above behind; with every window here clipping siblings and
  // children, behind and its view are cut away wherever front covers them.
  const HWND behind = ColourChild(top_, kGreen, place, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  const HWND behindView = ColourChild(behind, kGreen, filled);
  const HWND front = ColourChild(top_, kBlue, place, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  ColourChild(front, kBlue, filled);
  Pump();
  EXPECT_EQ(Pixel(40, 40), kBlue);
  InvalidateRect(behindView, nullptr, true);
  Pump();
  EXPECT_EQ(Pixel(40, 40), kBlue) << "painted again, the view behind stays behind";
  const HDC dc = GetDC(behindView);
  UniqueBrush brush = CreateSolidBrush(kGreen);
  FillRect(dc, filled, brush.get());
  ReleaseDC(behindView, dc);
  EXPECT_EQ(Pixel(40, 40), kBlue) << "nor does it draw there outside a paint";
}

// The window in front hidden or closed, or the one behind it brought to
// the front (another document switched to), the one behind shows, its
// view and all.
TEST_F(PaintTest, AWindowInFrontHiddenOrClosedOrPassedShowsTheOneBehindIt) {
  SetWindowLongPtr(top_, GWL_STYLE, WS_VISIBLE | WS_CLIPCHILDREN);
  const RECT place{10, 10, 70, 70};
  const RECT filled{0, 0, 60, 60};
  enum class Way { kHide, kClose, kRaiseBehind };
  for (const Way way : {Way::kHide, Way::kClose, Way::kRaiseBehind}) {
    SCOPED_TRACE(static_cast<int>(way));
    const HWND behind = ColourChild(top_, kGreen, place, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    ColourChild(behind, kGreen, filled);
    const HWND front = ColourChild(top_, kBlue, place, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    ColourChild(front, kBlue, filled);
    Pump();
    ASSERT_EQ(Pixel(40, 40), kBlue);
    switch (way) {
      case Way::kHide:
        ShowWindow(front, SW_HIDE);
        break;
      case Way::kClose:
        DestroyWindow(front);
        break;
      case Way::kRaiseBehind:
        // Raising behind puts it above front without moving, sizing or activating it.
        SetWindowPos(behind, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        break;
    }
    // Each way exposes behind's area, so the pump repaints it and its green view.
    Pump();
    EXPECT_EQ(Pixel(40, 40), kGreen);
    DestroyWindow(behind);
    if (way != Way::kClose) DestroyWindow(front);
  }
}

TEST_F(PaintTest, WithoutClippingAParentInvalidatesItsChildrenToo) {
  // top_ does not clip its children here, so invalidating its (0,0,15,15) reaches the child at
  // (10,10) as (0,0,5,5) in the child's own coordinates.
  const HWND child = ColourChild(top_, kGreen, {10, 10, 30, 30});
  Pump();
  EXPECT_EQ(Pixel(20, 20), kGreen) << "the child paints after its parent";
  const RECT part{0, 0, 15, 15};
  InvalidateRect(top_, &part, false);
  RECT childUpdate;
  ASSERT_TRUE(GetUpdateRect(child, &childUpdate, false));
  EXPECT_EQ(childUpdate, (RECT{0, 0, 5, 5}));
}

TEST_F(PaintTest, MovingAChildExposesWhereItWas) {
  SetWindowLongPtr(top_, GWL_STYLE, WS_VISIBLE | WS_CLIPCHILDREN);
  const HWND child = ColourChild(top_, kGreen, {10, 10, 30, 30});
  Pump();
  // The child moves from (10,10) to (50,10); its old place is exposed to the red parent, and
  // repaint true makes it paint at the new one.
  MoveWindow(child, 50, 10, 20, 20, true);
  Pump();
  EXPECT_EQ(Pixel(20, 20), kRed);
  EXPECT_EQ(Pixel(60, 20), kGreen);
}

TEST_F(PaintTest, UpdateWindowPaintsAtOnceAndGetDcDrawsOutsideAPaint) {
  Pump();
  painted.clear();
  InvalidateRect(top_, nullptr, false);
  // UpdateWindow sends the paint without going through the queue; no erase was asked, so only one
  // paint is logged.
  EXPECT_TRUE(UpdateWindow(top_));
  ASSERT_EQ(painted.size(), 1u);
  const HDC dc = GetDC(top_);
  ASSERT_NE(dc, nullptr);
  UniqueBrush white = CreateSolidBrush(kWhite);
  const RECT spot{0, 0, 3, 3};
  FillRect(dc, spot, white.get());
  EXPECT_EQ(ReleaseDC(top_, dc), 1);
  EXPECT_EQ(ReleaseDC(top_, dc), 0) << "given back once";
  EXPECT_EQ(Pixel(1, 1), kWhite);
}

// Keeps what it was asked to show.
class PresentingBackend : public HeadlessBackend {
 public:
  // Records each window and rectangle it is asked to show instead of showing anything.
  void PresentNativeWindow(HWND window, const RECT& dirty) override {
    presented.push_back({window, dirty});
  }
  std::vector<std::pair<HWND, RECT>> presented;
};

TEST_F(PaintTest, EndPaintPresentsWhatThePaintReachedInTheTopLevelSurface) {
  const HWND child = ColourChild(top_, kGreen, {10, 20, 50, 60});
  Pump();
  // The backend is put in place after the first pump, so the creation paints are not recorded.
  PresentingBackend backend;
  ScopedDisplay scoped(backend);
  const RECT part{30, 30, 60, 60};
  // The child is 40 by 40 at (10,20): (30,30,60,60) is cut to (30,30,40,40) in the child and
  // shifted by its place to (40,50,50,60) in top_.
  InvalidateRect(child, &part, false);
  EXPECT_TRUE(UpdateWindow(child));
  EXPECT_THAT(backend.presented, ElementsAre(std::pair{top_, RECT{40, 50, 50, 60}}))
      << "the part of the update inside the child, offset by the child's place";
  backend.presented.clear();
  // The first call validated the update, so nothing is painted and nothing presented.
  EXPECT_TRUE(UpdateWindow(child));
  EXPECT_TRUE(backend.presented.empty()) << "nothing painted, nothing shown";
}

// Only what the DC drew reaches the screen: a typed character must not
// send the whole window to the display server.
TEST_F(PaintTest, ReleasingADCPresentsWhatItsDrawingReached) {
  const HWND child = ColourChild(top_, kGreen, {10, 20, 50, 60});
  Pump();
  PresentingBackend backend;
  ScopedDisplay scoped(backend);
  const HDC dc = GetDC(child);
  ASSERT_NE(dc, nullptr);
  // Taking and releasing a DC with no drawing presents nothing, even while another DC of the child
  // is out.
  EXPECT_EQ(ReleaseDC(child, GetDC(child)), 1);
  EXPECT_TRUE(backend.presented.empty()) << "nothing drawn, nothing shown";

  const RECT everything{-100, -100, 100, 100};
  const UniqueBrush black = CreateSolidBrush(RGB(0, 0, 0));
  const HBRUSH brush = black.get();
  // The clip (5,5,15,10) in child coordinates becomes (15,25,25,30) on the top-level surface after
  // the child's (10,20) offset; only that is presented on release, though the fill asked for far
  // more.
  Region clip(RECT{5, 5, 15, 10});
  SelectClipRgn(dc, &clip);
  FillRect(dc, everything, brush);
  EXPECT_TRUE(backend.presented.empty()) << "nothing shown while the DC is out";
  EXPECT_EQ(ReleaseDC(child, dc), 1);
  EXPECT_THAT(backend.presented, ElementsAre(std::pair{top_, RECT{15, 25, 25, 30}}))
      << "the clipped fill";

  backend.presented.clear();
  const HDC whole = GetDC(child);
  FillRect(whole, everything, brush);
  EXPECT_EQ(ReleaseDC(child, whole), 1);
  EXPECT_THAT(backend.presented, ElementsAre(std::pair{top_, RECT{10, 20, 50, 60}}))
      << "an unclipped fill: the window's visible part";
  backend.presented.clear();
  EXPECT_EQ(ReleaseDC(child, whole), 0);
  EXPECT_TRUE(backend.presented.empty()) << "a DC given back twice shows nothing";
}

TEST_F(PaintTest, ScrollingPresentsTheMovedPixels) {
  const HWND child = ColourChild(top_, kGreen, {10, 20, 50, 60});
  Pump();
  PresentingBackend backend;
  ScopedDisplay scoped(backend);
  const RECT part{0, 0, 40, 20};
  // The 40 by 20 part is scrolled down 5 within itself; the whole part, shifted by the child's
  // (10,20), is presented as (10,20,50,40).
  ScrollWindowEx(child, 0, 5, &part, nullptr, nullptr, nullptr, 0);
  EXPECT_THAT(backend.presented, ElementsAre(std::pair{top_, RECT{10, 20, 50, 40}}));
}

TEST_F(PaintTest, WindowDCStartsAtTheWindowsCornerAndIsClippedToIt) {
  Pump();
  const HWND child = ColourChild(top_, kGreen, {10, 10, 30, 30});
  Pump();
  // The window DC's origin is the child's corner, (10,10) in top_, so the fill from (0,0) to
  // (40,40) lands only on 10..30.
  const HDC dc = GetWindowDC(child);
  ASSERT_NE(dc, nullptr);
  UniqueBrush blue = CreateSolidBrush(kBlue);
  FillRect(dc, RECT{0, 0, 40, 40}, blue.get());
  EXPECT_EQ(ReleaseDC(child, dc), 1);
  EXPECT_EQ(Pixel(10, 10), kBlue);
  EXPECT_EQ(Pixel(29, 29), kBlue);
  EXPECT_EQ(Pixel(31, 31), kRed) << "nothing outside the window";
  DestroyWindow(child);
  const ScopedMisuseCounter misuses;
  EXPECT_EQ(GetWindowDC(child), nullptr) << "a window that is gone has no DC";
  EXPECT_EQ(misuses.Count(Misuse::kStaleWindow), 1);
}

TEST_F(PaintTest, AHiddenWindowAndTheChildrenOfOneDrawNothing) {
  Pump();
  const HWND hidden = ColourChild(top_, kGreen, {10, 10, 30, 30});
  const HWND underHidden = ColourChild(hidden, kGreen, {0, 0, 10, 10});
  // Hidden, the child and its own child still hand out DCs, but their drawing reaches nothing and
  // the red parent shows there.
  ShowWindow(hidden, SW_HIDE);
  Pump();
  UniqueBrush blue = CreateSolidBrush(kBlue);
  for (const HWND window : {hidden, underHidden}) {
    const HDC dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    FillRect(dc, RECT{0, 0, 20, 20}, blue.get());
    ReleaseDC(window, dc);
  }
  // underHidden at (0,0,10,10) in hidden lands at 10..20 in top_, so (15,15) is its spot.
  EXPECT_EQ(Pixel(15, 15), kRed) << "what shows there is the parent's";
  EXPECT_EQ(Pixel(25, 25), kRed);
  ShowWindow(hidden, SW_SHOW);
  Pump();
  const HDC dc = GetDC(underHidden);
  FillRect(dc, RECT{0, 0, 20, 20}, blue.get());
  ReleaseDC(underHidden, dc);
  EXPECT_EQ(Pixel(15, 15), kBlue) << "shown again, it draws";
}

TEST_F(PaintTest, ALockedWindowDrawsNothingAndPaintsWhatGatheredWhenLetGo) {
  Pump();
  const HWND child = ColourChild(top_, kGreen, {10, 10, 30, 30});
  Pump();
  ASSERT_TRUE(LockWindowUpdate(top_));
  EXPECT_FALSE(LockWindowUpdate(child)) << "one window at a time";

  const HDC dc = GetDC(child);
  UniqueBrush blue = CreateSolidBrush(kBlue);
  FillRect(dc, RECT{0, 0, 20, 20}, blue.get());
  ReleaseDC(child, dc);
  EXPECT_EQ(Pixel(15, 15), kGreen) << "a child of the locked window draws nothing";

  // The invalidation is recorded, but no WM_PAINT is offered while the lock holds; letting go
  // makes the gathered paint available.
  InvalidateRect(top_, nullptr, true);
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, top_, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  RECT update;
  EXPECT_TRUE(GetUpdateRect(top_, &update, false)) << "the invalidation gathers";

  EXPECT_TRUE(LockWindowUpdate(kNoWindow));
  EXPECT_FALSE(LockWindowUpdate(kNoWindow)) << "nothing left to let go";
  EXPECT_TRUE(PeekMessage(&msg, top_, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(PaintTest, APaintDcIsClippedToTheUpdateRegion) {
  Pump();
  const RECT a{10, 10, 20, 20};
  const RECT b{30, 5, 40, 15};
  // Two rectangles that do not touch make a complex update region whose clip box is their bounds,
  // (10,5,40,20).
  InvalidateRect(top_, &a, false);
  InvalidateRect(top_, &b, false);
  Pump();
  EXPECT_EQ(paintClipShape, COMPLEXREGION);
  EXPECT_EQ(paintClipBox, (RECT{10, 5, 40, 20}));
}

TEST_F(PaintTest, AWindowDcsClipStaysInsideTheWindowsVisiblePart) {
  const HWND child = ColourChild(top_, kGreen, {10, 10, 30, 30});
  Pump();
  const HDC dc = GetDC(child);
  RECT box;
  // A fresh DC of the 20 by 20 child is clipped to its client, (0,0,20,20).
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{0, 0, 20, 20}));
  // In client coordinates, reaching past the child's lower right edge.
  UniqueRegion clip = CreateRectRgn(5, 5, 40, 40);
  // The selected region is intersected with the window's visible part: (5,5,40,40) becomes
  // (5,5,20,20).
  EXPECT_EQ(SelectClipRgn(dc, clip.get()), SIMPLEREGION);
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{5, 5, 20, 20}));
  UniqueBrush blue = CreateSolidBrush(kBlue);
  FillRect(dc, RECT{-10, -10, 50, 50}, blue.get());
  // Child point (5,5) is top_'s (15,15), so (14,14) lies just outside the clip and (30,30) just
  // outside the child.
  EXPECT_EQ(Pixel(14, 14), kGreen) << "outside the clip";
  EXPECT_EQ(Pixel(15, 15), kBlue);
  EXPECT_EQ(Pixel(29, 29), kBlue);
  EXPECT_EQ(Pixel(30, 30), kRed) << "outside the window";
  // Selecting no region goes back to the window's visible part.
  SelectClipRgn(dc, nullptr);
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{0, 0, 20, 20}));
  EXPECT_EQ(ReleaseDC(child, dc), 1);
}

TEST_F(PaintTest, ADestroyedLockedWindowHoldsNothingBack) {
  const HWND child = ColourChild(top_, kGreen, {10, 10, 30, 30});
  ASSERT_TRUE(LockWindowUpdate(child));
  // Destroying the locked window releases the lock, so top_ can be locked and then let go.
  DestroyWindow(child);
  EXPECT_TRUE(LockWindowUpdate(top_));
  EXPECT_TRUE(LockWindowUpdate(kNoWindow));
}

TEST_F(PaintTest, ScrollingMovesThePixelsAndInvalidatesExactlyTheStripLeft) {
  Pump();
  const HDC dc = GetDC(top_);
  UniqueBrush blue = CreateSolidBrush(kBlue);
  const RECT square{0, 0, 10, 10};
  FillRect(dc, square, blue.get());
  ReleaseDC(top_, dc);
  RECT strip;
  // The client is 100 by 80; scrolling right by 20 leaves the strip x 0..20 uncovered, and
  // SW_INVALIDATE adds it to the update region.
  EXPECT_EQ(ScrollWindowEx(top_, 20, 0, nullptr, nullptr, nullptr, &strip, SW_INVALIDATE),
            SIMPLEREGION);
  EXPECT_EQ(strip, (RECT{0, 0, 20, 80}));
  EXPECT_EQ(Pixel(25, 5), kBlue) << "moved";
  EXPECT_EQ(Pixel(35, 5), kRed);
  RECT update;
  ASSERT_TRUE(GetUpdateRect(top_, &update, false));
  EXPECT_EQ(update, strip);
  painted.clear();
  Pump();
  // Only the strip is painted, with no erase because no erase flag was given; the moved square at
  // 20..30 stays blue.
  EXPECT_THAT(painted, ElementsAre(Painted{top_, WM_PAINT, strip, false})) << "no erase asked";
  EXPECT_EQ(Pixel(5, 5), kRed);
  EXPECT_EQ(Pixel(25, 5), kBlue) << "outside the strip nothing is painted again";
}

TEST_F(PaintTest, ScrollingBothWaysLeavesTwoStripsAndMovesThePendingUpdate) {
  Pump();
  const RECT pending{40, 40, 50, 50};
  InvalidateRect(top_, &pending, false);
  RECT strip;
  // Scrolling left and up by 10 leaves a strip on the right (x 90..100) and one at the bottom (y
  // 70..80); together an L, so the result is complex with bounds (0,0,100,80).
  EXPECT_EQ(ScrollWindowEx(top_, -10, -10, nullptr, nullptr, nullptr, &strip, 0), COMPLEXREGION);
  EXPECT_EQ(strip, (RECT{0, 0, 100, 80}));
  RECT update;
  ASSERT_TRUE(GetUpdateRect(top_, &update, false));
  // The pending (40,40,50,50) moves with the pixels to (30,30,40,40); with flags 0 the strips are
  // not added.
  EXPECT_EQ(update, (RECT{30, 30, 40, 40})) << "without SW_INVALIDATE only the old update moved";
}

// A sibling over the middle of the scrolled window cuts its visible part
// into bands; pixels cross from one band to another, none is drawn over
// the sibling, and what came from under the sibling is painted again.
TEST_F(PaintTest, ScrollingAcrossBandsMovesThePixelsWholeAndRepaintsWhatWasHidden) {
  SetWindowLongPtr(top_, GWL_STYLE, WS_VISIBLE | WS_CLIPCHILDREN);
  const HWND lower = ColourChild(top_, kGreen, {0, 0, 100, 80}, WS_CLIPSIBLINGS);
  // The blue sibling covers x 40..60, y 30..50 above lower, leaving lower's visible part a frame
  // around it.
  ColourChild(top_, kBlue, {40, 30, 60, 50}, WS_CLIPSIBLINGS);
  Pump();
  constexpr COLORREF kBlack = RGB(0, 0, 0);
  const HDC dc = GetDC(lower);
  UniqueBrush black = CreateSolidBrush(kBlack);
  const RECT marker{10, 10, 20, 20};
  const RECT overSibling{45, 0, 55, 10};
  FillRect(dc, marker, black.get());
  FillRect(dc, overSibling, black.get());
  ReleaseDC(lower, dc);
  UniqueRegion exposed = CreateRectRgn(0, 0, 0, 0);
  // Scrolling down 40: exposed holds the top strip minus the sibling, plus each destination whose
  // source lay under the sibling.
  EXPECT_EQ(ScrollWindowEx(lower, 0, 40, nullptr, nullptr, exposed.get(), nullptr, SW_INVALIDATE),
            COMPLEXREGION);
  struct Case {
    POINT at;
    bool exposed;
  };
  // (15,15) is in the top strip; (50,35) and (50,45) are under the sibling; (50,75) came from
  // (50,35), under the sibling; (15,55) and (50,60) came from visible (15,15) and (50,20).
  for (const Case& c : {Case{{15, 15}, true}, Case{{50, 35}, false}, Case{{50, 75}, true},
                        Case{{15, 55}, false}, Case{{50, 60}, false}, Case{{50, 45}, false}}) {
    EXPECT_EQ(PtInRegion(exposed.get(), c.at.x, c.at.y), c.exposed) << c.at.x << "," << c.at.y;
  }
  EXPECT_EQ(Pixel(15, 55), kBlack) << "moved from the top band into the bottom one";
  EXPECT_EQ(Pixel(50, 45), kBlue) << "the sibling keeps its pixels";
  // Setting the control id to red makes every repaint from here show red, so red marks what was
  // painted again.
  SetWindowLongPtr(lower, GWL_ID, static_cast<LONG_PTR>(kRed));
  Pump();
  EXPECT_EQ(Pixel(15, 15), kRed) << "the strip left is painted again";
  EXPECT_EQ(Pixel(50, 75), kRed) << "its source was under the sibling";
  EXPECT_EQ(Pixel(15, 55), kBlack) << "moved pixels are not painted again";
  EXPECT_EQ(Pixel(15, 65), kGreen);
  EXPECT_EQ(Pixel(50, 45), kBlue);
}

// A window of a CS_OWNDC class keeps one DC for its life: every GetDC
// and paint hands out the same one, with what was selected and set in
// it, placed where the window is now.
TEST_F(PaintTest, AnOwnDcIsTheSameEveryTimeKeepsItsSettingsAndFollowsTheWindow) {
  const HWND own = CreateWindowEx(0, kOwnDcClass, "", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, top_,
                                  static_cast<int32_t>(kGreen), nullptr);
  Pump();
  const HDC dc = GetDC(own);
  ASSERT_NE(dc, nullptr);
  SetTextColor(dc, kBlue);
  UniqueBrush blue = CreateSolidBrush(kBlue);
  SelectObject(dc, blue.get());
  // An own DC outlives its release, so releasing it again still returns 1.
  EXPECT_EQ(ReleaseDC(own, dc), 1);
  EXPECT_EQ(ReleaseDC(own, dc), 1) << "releasing it again is no breach either";

  MoveWindow(own, 50, 40, 20, 20, true);
  Pump();
  EXPECT_EQ(GetDC(own), dc);
  // The same DC comes back after the move, still carrying blue text colour, which SetTextColor
  // returns as the previous value.
  EXPECT_EQ(SetTextColor(dc, kRed), kBlue) << "what was set stays";
  // PatBlt at (0,0) uses the brush selected earlier and lands at the window's new corner (50,40);
  // its old place at (10,10) shows the parent's red again.
  PatBlt(dc, 0, 0, 1, 1, PATCOPY);
  EXPECT_EQ(Pixel(50, 40), kBlue) << "with the brush selected before, where the window is now";
  EXPECT_EQ(Pixel(10, 10), kRed);
  EXPECT_EQ(GetPixel(dc, 25, 5), CLR_INVALID) << "still cut to the window";

  const RECT part{0, 0, 5, 5};
  InvalidateRect(own, &part, false);
  PAINTSTRUCT paint;
  {
    ScopedMisuseCounter misuses;
    // A paint hands out the same own DC, clipped to the 5 by 5 update; releasing it inside the
    // paint counts as no misuse.
    EXPECT_EQ(BeginPaint(own, &paint), dc);
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box, part) << "a paint cuts it to the update region";
    EXPECT_EQ(ReleaseDC(own, dc), 1);
    EXPECT_TRUE(EndPaint(own, &paint));
    EXPECT_EQ(misuses.Total(), 0);
  }
  EXPECT_EQ(ReleaseDC(top_, dc), 0) << "another window's own DC is not this one's";
}

TEST_F(PaintTest, AnOwnDcDrawsOnTheNewImageOfAWindowMadeLarger) {
  const HWND own = CreateWindowEx(0, kOwnDcClass, "", WS_VISIBLE, 0, 0, 20, 20, kNoWindow,
                                  static_cast<int32_t>(kGreen), nullptr);
  const HDC dc = GetDC(own);
  UniqueBrush blue = CreateSolidBrush(kBlue);
  SelectObject(dc, blue.get());
  SaveDC(dc);
  // Growing from 20 by 20 to 60 by 40 gives the window a new image; the own DC, saved before and
  // restored after, must draw on it, so (50,30) past the old size turns blue.
  MoveWindow(own, 0, 0, 60, 40, true);
  EXPECT_EQ(GetDC(own), dc);
  RestoreDC(dc, -1);
  PatBlt(dc, 50, 30, 1, 1, PATCOPY);
  EXPECT_EQ(GetPixel(GetWindowSurface(own), 50, 30), kBlue)
      << "past the old size: on the new image, even through a saved state";
  DestroyWindow(own);
}

TEST_F(PaintTest, RedrawWindowReachesChildrenAsItsFlagsSay) {
  SetWindowLongPtr(top_, GWL_STYLE, WS_VISIBLE | WS_CLIPCHILDREN);
  const HWND child = ColourChild(top_, kGreen, {10, 10, 30, 30});
  Pump();
  RECT update;
  // RDW_INVALIDATE alone stops at a parent that clips its children; RDW_ALLCHILDREN carries it on,
  // and RDW_VALIDATE with it clears both.
  ASSERT_TRUE(RedrawWindow(top_, nullptr, nullptr, RDW_INVALIDATE));
  EXPECT_FALSE(GetUpdateRect(child, &update, false)) << "the parent clips its children";
  ASSERT_TRUE(RedrawWindow(top_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN));
  EXPECT_TRUE(GetUpdateRect(child, &update, false));
  ASSERT_TRUE(RedrawWindow(top_, nullptr, nullptr, RDW_VALIDATE | RDW_ALLCHILDREN));
  EXPECT_FALSE(GetUpdateRect(top_, &update, false));
  EXPECT_FALSE(GetUpdateRect(child, &update, false));
}

TEST_F(PaintTest, RedrawWindowTakesTheRegionBeforeTheRectangle) {
  Pump();
  const RECT ignored{0, 0, 90, 70};
  UniqueRegion area = CreateRectRgn(10, 10, 20, 20);
  UniqueRegion other = CreateRectRgn(40, 40, 50, 50);
  CombineRgn(area.get(), area.get(), other.get(), RGN_OR);
  // Given both, RedrawWindow uses the region of two separate squares and ignores the rectangle;
  // validating the first square leaves the second as a simple region.
  ASSERT_TRUE(RedrawWindow(top_, &ignored, area.get(), RDW_INVALIDATE));
  UniqueRegion update = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetUpdateRgn(top_, update.get(), false), COMPLEXREGION);
  EXPECT_TRUE(EqualRgn(update.get(), area.get()));
  UniqueRegion first = CreateRectRgn(10, 10, 20, 20);
  ASSERT_TRUE(RedrawWindow(top_, nullptr, first.get(), RDW_VALIDATE));
  EXPECT_EQ(GetUpdateRgn(top_, update.get(), false), SIMPLEREGION);
  EXPECT_TRUE(EqualRgn(update.get(), other.get()));
}

TEST_F(PaintTest, TheUpdateRegionIsAPixelSetAndPaintingKeepsToIt) {
  paintColour = kRed;
  Pump();
  // An L of two bars; the corner between them stays out of the update.
  UniqueRegion bars = CreateRectRgn(0, 0, 60, 10);
  UniqueRegion post = CreateRectRgn(0, 0, 10, 60);
  CombineRgn(bars.get(), bars.get(), post.get(), RGN_OR);
  ASSERT_TRUE(InvalidateRgn(top_, bars.get(), false));
  RECT bounds;
  ASSERT_TRUE(GetUpdateRect(top_, &bounds, false));
  EXPECT_EQ(bounds, (RECT{0, 0, 60, 60})) << "the rectangle is the region's bounds";
  UniqueRegion update = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetUpdateRgn(top_, update.get(), false), COMPLEXREGION);
  // (30,30) is inside the bounds but in neither bar; (5,55) is in the upright one.
  EXPECT_FALSE(PtInRegion(update.get(), 30, 30));
  EXPECT_TRUE(PtInRegion(update.get(), 5, 55));
  paintColour = kBlue;
  Pump();
  EXPECT_EQ(Pixel(55, 5), kBlue);
  EXPECT_EQ(Pixel(5, 55), kBlue);
  EXPECT_EQ(Pixel(30, 30), kRed) << "inside the bounds but outside the region";
  paintColour = kRed;
}

TEST_F(PaintTest, ValidatingPartOfTheUpdateLeavesTheRest) {
  Pump();
  ASSERT_TRUE(InvalidateRgn(top_, nullptr, true)) << "no region: the whole client area";
  UniqueRegion hole = CreateRectRgn(10, 10, 20, 20);
  // Validating a hole leaves a complex region around it; validating with no region clears
  // everything, and a null output region gives ERROR.
  ASSERT_TRUE(ValidateRgn(top_, hole.get()));
  UniqueRegion update = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetUpdateRgn(top_, update.get(), false), COMPLEXREGION);
  EXPECT_FALSE(PtInRegion(update.get(), 15, 15));
  EXPECT_TRUE(PtInRegion(update.get(), 25, 15));
  ASSERT_TRUE(ValidateRgn(top_, nullptr));
  EXPECT_EQ(GetUpdateRgn(top_, update.get(), false), NULLREGION);
  EXPECT_EQ(GetUpdateRgn(top_, nullptr, false), ERROR);
}

TEST_F(PaintTest, GetUpdateRgnErasesAPendingEraseWhenAsked) {
  Pump();
  painted.clear();
  InvalidateRect(top_, nullptr, true);
  UniqueRegion update = CreateRectRgn(0, 0, 0, 0);
  // With erase asked, GetUpdateRgn sends WM_ERASEBKGND at once and clears the pending erase, so
  // the later paint comes without another.
  EXPECT_EQ(GetUpdateRgn(top_, update.get(), true), SIMPLEREGION);
  EXPECT_THAT(painted, ElementsAre(Painted{top_, WM_ERASEBKGND, RECT{}, false}));
  Pump();
  ASSERT_EQ(painted.size(), 2u);
  EXPECT_EQ(painted[1].message, WM_PAINT) << "erased once only";
}

TEST_F(PaintTest, RedrawWindowPaintsAtOnceWhenAsked) {
  Pump();
  painted.clear();
  const RECT part{0, 0, 5, 5};
  // RDW_UPDATENOW paints before RedrawWindow returns, erasing first because of RDW_ERASE.
  ASSERT_TRUE(RedrawWindow(top_, &part, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW));
  EXPECT_THAT(painted, ElementsAre(Painted{top_, WM_ERASEBKGND, RECT{}, false},
                                   Painted{top_, WM_PAINT, part, false}));
}

TEST_F(PaintTest, AWindowRegionClipsItsPaintingAndItsInvalidations) {
  paintColour = kRed;
  SetWindowLongPtr(top_, GWL_STYLE, WS_VISIBLE | WS_CLIPCHILDREN);
  const HWND child = ColourChild(top_, kGreen, {10, 10, 50, 50});
  // The child keeps its top-left quarter and its bottom-right one.
  UniqueRegion quarters = CreateRectRgn(0, 0, 20, 20);
  UniqueRegion other = CreateRectRgn(20, 20, 40, 40);
  CombineRgn(quarters.get(), quarters.get(), other.get(), RGN_OR);
  // SetWindowRgn takes ownership of the region, hence the move; the child spans 10..50 in top_, so
  // its quarters land at 10..30 and 30..50.
  ASSERT_TRUE(SetWindowRgn(child, std::move(quarters), true));
  Pump();
  struct Sample {
    POINT at;
    COLORREF colour;
  };
  const Sample samples[] = {
      {{15, 15}, kGreen},  // the child's top-left quarter
      {{45, 45}, kGreen},  // its bottom-right quarter
      {{45, 15}, kRed},    // outside its region the parent paints and is not clipped away
      {{15, 45}, kRed},
  };
  for (const Sample& s : samples)
    EXPECT_EQ(Pixel(s.at.x, s.at.y), s.colour) << s.at.x << "," << s.at.y;

  const HDC dc = GetDC(child);
  UniqueBrush blue = CreateSolidBrush(kBlue);
  FillRect(dc, RECT{0, 0, 40, 40}, blue.get());
  ReleaseDC(child, dc);
  EXPECT_EQ(Pixel(15, 15), kBlue);
  EXPECT_EQ(Pixel(45, 15), kRed) << "its DC draws nothing outside its region";

  // Invalidating the whole child stays within its region: (5,5) is in the kept top-left quarter,
  // (30,5) in a cut-away one.
  ASSERT_TRUE(InvalidateRect(child, nullptr, false));
  UniqueRegion update = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetUpdateRgn(child, update.get(), false), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(update.get(), 5, 5));
  EXPECT_FALSE(PtInRegion(update.get(), 30, 5)) << "nothing is invalidated outside the region";
}

// A child leaves to be painted again only what it showed of itself: a
// hidden one nothing, one with a region the bounds of its region. The input
// method's composition window spans the text area, hidden, then shows its
// rows through a region; moving or closing it once exposed the whole text
// area, and every typed key sent the whole window to the display.
TEST_F(PaintTest, AChildMovedHiddenOrClosedExposesOnlyWhatItShowed) {
  SetWindowLongPtr(top_, GWL_STYLE, WS_VISIBLE | WS_CLIPCHILDREN);
  const RECT span{0, 0, 100, 80};
  const RECT row{10, 20, 40, 30};  // the region, in the child's coordinates
  struct Case {
    const char* name;
    bool hidden;
    bool shaped;
    void (*act)(HWND);
    RECT exposed;  // in the parent; empty: nothing
  };
  // A hidden child showed nothing, so exposes nothing; a shaped one showed only row, which with
  // the child at (0,0) is also row in top_; a plain one showed the whole span.
  const Case cases[] = {
      {"hidden, moved", true, false, [](HWND w) { MoveWindow(w, 5, 40, 100, 80, false); }, {}},
      {"hidden, closed", true, false, [](HWND w) { DestroyWindow(w); }, {}},
      {"shaped, moved", false, true,
       [](HWND w) {
         SetWindowPos(w, kNoWindow, 5, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
       },
       row},
      {"shaped, hidden", false, true, [](HWND w) { ShowWindow(w, SW_HIDE); }, row},
      {"shaped, closed", false, true, [](HWND w) { DestroyWindow(w); }, row},
      {"plain, closed", false, false, [](HWND w) { DestroyWindow(w); }, span},
  };
  for (const Case& c : cases) {
    // Hidden cases are made without WS_VISIBLE and hidden again, so the child never showed.
    const HWND child = ColourChild(top_, kGreen, span, c.hidden ? 0 : WS_VISIBLE);
    if (c.hidden) ShowWindow(child, SW_HIDE);
    if (c.shaped)
      SetWindowRgn(child, CreateRectRgn(row.left, row.top, row.right, row.bottom), false);
    // Pumping clears the creation paints, so the update afterwards holds only what the act
    // exposed.
    Pump();
    c.act(child);
    RECT update{};
    const bool any = GetUpdateRect(top_, &update, false);
    EXPECT_EQ(any, !c.exposed.IsEmpty()) << c.name;
    if (any) {
      EXPECT_EQ(update, c.exposed) << c.name;
    }
    // Moved or hidden children survive the act; the pump then clears the update before the next
    // case.
    if (IsWindow(child)) DestroyWindow(child);
    Pump();
  }
}

TEST_F(PaintTest, SettingARegionWithRedrawExposesWhatTheWindowNoLongerCovers) {
  paintColour = kRed;
  SetWindowLongPtr(top_, GWL_STYLE, WS_VISIBLE | WS_CLIPCHILDREN);
  const HWND child = ColourChild(top_, kGreen, {10, 10, 50, 50});
  Pump();
  EXPECT_EQ(Pixel(45, 45), kGreen);
  // Cutting the child to its top-left 20 by 20, 10..30 in top_, exposes the rest of its old area,
  // which the parent repaints red.
  ASSERT_TRUE(SetWindowRgn(child, CreateRectRgn(0, 0, 20, 20), true));
  Pump();
  EXPECT_EQ(Pixel(15, 15), kGreen);
  EXPECT_EQ(Pixel(45, 45), kRed) << "the parent paints where the child was cut away";
}

}  // namespace
