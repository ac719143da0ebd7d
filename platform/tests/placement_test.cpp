/*
 * Checks how windows are maximised, minimised, restored and placed. Each test makes windows of one
 * recording class through the fixture and drives them with ShowWindow, SetWindowPlacement and
 * MoveWindow. It then compares their rectangles, their placements and the WM_SIZE messages their
 * procedure recorded. The recording lists are shared statics that the fixture empties before each
 * test. ScopedDisplay swaps in a recording or faked display for one test, and ScopedScreenSize
 * fixes the screen where the expected coordinates depend on it.
 */
#include "platform/placement.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "platform/caller_assert.h"
#include "platform/display_backend.h"
#include "platform/input.h"
#include "platform/mdi_client.h"
#include "platform/system_info.h"
#include "window_test_support.h"

namespace platform {
namespace {

constexpr char kClass[] = "PlacementTestWindow";

// Turns a position and size into edges: RectOf(5, 5, 50, 40) is {5, 5, 55, 45}, so the expected
// rectangles below read as origin and size.
RECT RectOf(int32_t x, int32_t y, int32_t width, int32_t height) {
  return RECT{x, y, x + width, y + height};
}

// A function-local static, so the stateless window procedure and the tests reach the same list; it
// outlives each test, which is why the fixture clears it.
std::vector<RECT>& Sizes() {
  static std::vector<RECT> sizes;
  return sizes;
}

std::vector<WPARAM>& SizeTypes() {
  static std::vector<WPARAM> types;
  return types;
}

// Records each WM_SIZE as a rectangle at the origin, with the width from the low word of lParam
// and the height from the high word, plus the kind of size from wParam, then hands every message
// to the default handling.
LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) {
    Sizes().push_back(RectOf(0, 0, LowWord(lParam), HighWord(lParam)));
    SizeTypes().push_back(wParam);
  }
  return DefWindowProc(window, message, wParam, lParam);
}

class PlacementTest : public ::testing::Test {
 protected:
  // Registers the class before any window is made and starts each test with empty records, since
  // the lists are shared by every test in the process.
  PlacementTest() {
    RegisterTestClass(kClass, RecordingProc);
    Sizes().clear();
    SizeTypes().clear();
  }

  static HWND Make(DWORD style, RECT rect, HWND parent = kNoWindow) {
    return CreateWindowEx(0, kClass, "", style, rect.left, rect.top, rect.Width(), rect.Height(),
                          parent, 0, nullptr);
  }
  static RECT RectOfWindow(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    return rect;
  }
  // Checks the call with EXPECT_TRUE, since an ASSERT cannot be used in a function that returns a
  // value.
  static WINDOWPLACEMENT PlacementOf(HWND window) {
    WINDOWPLACEMENT placement;
    EXPECT_TRUE(GetWindowPlacement(window, &placement));
    return placement;
  }

  static constexpr RECT kNormal{10, 20, 310, 220};  // 300 x 200 at (10, 20)
};

TEST_F(PlacementTest, AMaximisedWindowFillsTheScreenAndRestoresToItsRectangle) {
  const HWND window = Make(WS_VISIBLE, kNormal);
  const RECT screen = RectOf(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  Sizes().clear();
  ShowWindow(window, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(window));
  EXPECT_FALSE(IsIconic(window));
  EXPECT_EQ(RectOfWindow(window), screen);
  ASSERT_EQ(Sizes().size(), 1u) << "one WM_SIZE for the new size";
  EXPECT_EQ(Sizes().back(), RectOf(0, 0, screen.Width(), screen.Height()));
  WINDOWPLACEMENT placement = PlacementOf(window);
  EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  // While the window is maximised, its placement still keeps the rectangle from before, and the
  // restore below returns to that rectangle.
  EXPECT_EQ(placement.rcNormalPosition, kNormal);

  ShowWindow(window, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(window));
  EXPECT_EQ(RectOfWindow(window), kNormal);
  placement = PlacementOf(window);
  EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
  EXPECT_EQ(placement.rcNormalPosition, kNormal);
}

TEST_F(PlacementTest, AMaximisedChildFillsItsParentsClientArea) {
  const HWND parent = Make(WS_VISIBLE, RectOf(0, 0, 400, 300));
  const HWND child = Make(WS_CHILD | WS_VISIBLE, RectOf(5, 5, 50, 40), parent);
  ShowWindow(child, SW_SHOWMAXIMIZED);
  RECT placed;
  GetClientRect(child, &placed);
  EXPECT_EQ(placed, RectOf(0, 0, 400, 300));
  ShowWindow(child, SW_SHOWNORMAL);
  EXPECT_EQ(PlacementOf(child).rcNormalPosition, RectOf(5, 5, 50, 40));
  EXPECT_FALSE(IsZoomed(child));
}

TEST_F(PlacementTest, MinimisingKeepsTheNormalRectangleThroughAMaximise) {
  const HWND window = Make(WS_VISIBLE, kNormal);
  ShowWindow(window, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(window));
  // Minimising changes the show command but not the normal rectangle; maximising from the icon and
  // then restoring proves the rectangle survived both changes.
  EXPECT_EQ(PlacementOf(window).showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
  ShowWindow(window, SW_SHOWMAXIMIZED);
  EXPECT_FALSE(IsIconic(window));
  ShowWindow(window, SW_RESTORE);
  EXPECT_EQ(RectOfWindow(window), kNormal) << "the rectangle from before the first change";
}

// What the display is told of minimising, maximising and restoring.
class MinimizeRecorder : public HeadlessBackend {
 public:
  void MinimizeNativeWindow(HWND window, bool minimized) override {
    calls.push_back({window, minimized});
  }
  void MaximizeNativeWindow(HWND window, bool maximized) override {
    maximizeCalls.push_back({window, maximized});
  }
  std::vector<std::pair<HWND, bool>> calls;
  std::vector<std::pair<HWND, bool>> maximizeCalls;
};

TEST_F(PlacementTest, MinimisingAndRestoringSayTheKindOfSizeAndTellTheDisplay) {
  MinimizeRecorder display;
  const ScopedDisplay scoped(display);
  const HWND window = Make(WS_VISIBLE, kNormal);
  const HWND child = Make(WS_CHILD | WS_VISIBLE, RectOf(0, 0, 10, 10), window);
  SizeTypes().clear();
  Sizes().clear();
  ShowWindow(window, SW_MINIMIZE);
  EXPECT_EQ(SizeTypes(), std::vector<WPARAM>{SIZE_MINIMIZED});
  EXPECT_EQ(Sizes(), std::vector<RECT>{RECT{}});
  ShowWindow(window, SW_MINIMIZE);
  EXPECT_EQ(SizeTypes().size(), 1u) << "once, on the change";

  // Restored to the rectangle it kept: the size is its own again.
  ShowWindow(window, SW_RESTORE);
  EXPECT_EQ(SizeTypes().back(), SIZE_RESTORED);
  // Restoring reports the kept 300 x 200 of kNormal, not the empty rectangle it reported with
  // SIZE_MINIMIZED.
  EXPECT_EQ(Sizes().back(), RectOf(0, 0, kNormal.Width(), kNormal.Height()));
  ShowWindow(window, SW_SHOWMAXIMIZED);
  EXPECT_EQ(SizeTypes().back(), SIZE_MAXIMIZED);
  ShowWindow(window, SW_MINIMIZE);
  ShowWindow(window, SW_SHOWMAXIMIZED);
  EXPECT_EQ(SizeTypes().back(), SIZE_MAXIMIZED) << "restored to its maximised size";

  // A child is minimised in its parent; the display does not hear of it.
  ShowWindow(child, SW_MINIMIZE);
  // Trace: the first minimise gives {window, true}, the repeat adds nothing, the restore gives
  // {window, false}, the second minimise gives {window, true} and maximising from the icon gives
  // {window, false}, while the child adds nothing; in maximizeCalls the restore gives {window,
  // false} and each of the two maximises gives {window, true}.
  EXPECT_EQ(display.calls, (std::vector<std::pair<HWND, bool>>{
                               {window, true}, {window, false}, {window, true}, {window, false}}));
  // Maximising, and the normal state, are told; minimising leaves the
  // display's maximised state for the window to come back to.
  EXPECT_EQ(display.maximizeCalls,
            (std::vector<std::pair<HWND, bool>>{{window, false}, {window, true}, {window, true}}));
}

TEST_F(PlacementTest, SetWindowPlacementTakesTheRectangleAndTheShowCommand) {
  const HWND window = Make(0, RectOf(0, 0, 100, 100));
  WINDOWPLACEMENT placement;
  placement.showCmd = SW_SHOWNORMAL;
  placement.rcNormalPosition = kNormal;
  ASSERT_TRUE(SetWindowPlacement(window, &placement));
  EXPECT_EQ(RectOfWindow(window), kNormal);
  EXPECT_TRUE(IsWindowVisible(window));

  placement.showCmd = SW_SHOWMAXIMIZED;
  // RectOf(30, 40, 130, 140) is {30, 40, 160, 180}; the placement keeps it as the normal rectangle
  // while the window is shown maximised.
  placement.rcNormalPosition = RectOf(30, 40, 130, 140);
  ASSERT_TRUE(SetWindowPlacement(window, &placement));
  EXPECT_TRUE(IsZoomed(window));
  EXPECT_EQ(PlacementOf(window).rcNormalPosition, RectOf(30, 40, 130, 140));

  // While maximised the new rectangle waits for the restore.
  placement.rcNormalPosition = RectOf(1, 2, 3, 4);
  // A new rectangle given while maximised leaves the window maximised; RectOf(1, 2, 3, 4), that is
  // {1, 2, 4, 6}, is applied only at the restore.
  ASSERT_TRUE(SetWindowPlacement(window, &placement));
  EXPECT_TRUE(IsZoomed(window));
  ShowWindow(window, SW_RESTORE);
  EXPECT_EQ(RectOfWindow(window), RectOf(1, 2, 3, 4));
}

TEST_F(PlacementTest, ARectangleKeptOnALargerScreenComesBackOntoThisOne) {
  // With the screen at 800 x 600 a 300 x 200 rectangle at (1500, 900) is pushed back to (800 -
  // 300, 600 - 200) = (500, 400), one at (-400, -300) to (0, 0), and one of 1600 x 1200 is cut to
  // the screen.
  const ScopedScreenSize screen(800, 600);
  struct Case {
    const char* what;
    RECT saved;
    RECT expected;
  };
  const Case cases[] = {
      {"on the screen: as it was", RectOf(100, 50, 300, 200), RectOf(100, 50, 300, 200)},
      {"past the right and bottom edges", RectOf(1500, 900, 300, 200), RectOf(500, 400, 300, 200)},
      {"past the left and top edges", RectOf(-400, -300, 300, 200), RectOf(0, 0, 300, 200)},
      {"larger than the screen", RectOf(-10, 20, 1600, 1200), RectOf(0, 0, 800, 600)},
  };
  for (const Case& c : cases) {
    for (const UINT show : {SW_SHOWNORMAL, SW_SHOWMAXIMIZED}) {
      const HWND window = Make(0, RectOf(0, 0, 100, 100));
      WINDOWPLACEMENT placement;
      placement.showCmd = show;
      placement.rcNormalPosition = c.saved;
      ASSERT_TRUE(SetWindowPlacement(window, &placement));
      ShowWindow(window, SW_RESTORE);
      EXPECT_EQ(RectOfWindow(window), c.expected) << c.what << ", shown " << show;
      DestroyWindow(window);
    }
  }
  // A child's rectangle is its parent's business.
  const HWND parent = Make(WS_VISIBLE, RectOf(0, 0, 400, 300));
  const HWND child = Make(WS_CHILD, RectOf(0, 0, 10, 10), parent);
  WINDOWPLACEMENT placement;
  placement.rcNormalPosition = RectOf(900, 700, 50, 50);
  ASSERT_TRUE(SetWindowPlacement(child, &placement));
  EXPECT_EQ(PlacementOf(child).rcNormalPosition, RectOf(900, 700, 50, 50));
}

// A desktop whose panels take a strip along the top and one along the
// bottom of an 800 x 600 screen.
class PanelledDesktop : public HeadlessBackend {
 public:
  // Only the screen size and work area are replaced; RectOf(0, 24, 800, 540) is {0, 24, 800, 564},
  // leaving a strip 24 high above and 36 high below.
  SIZE ScreenSize() const override { return SIZE{800, 600}; }
  RECT WorkArea() const override { return work; }
  RECT work = RectOf(0, 24, 800, 540);
};

TEST_F(PlacementTest, TopLevelWindowsKeepClearOfTheDesktopsPanels) {
  PanelledDesktop desktop;
  const ScopedDisplay scoped(desktop);
  RECT area{};
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0));
  EXPECT_EQ(area, desktop.work);

  const HWND window = Make(WS_VISIBLE, kNormal);
  ShowWindow(window, SW_SHOWMAXIMIZED);
  EXPECT_EQ(RectOfWindow(window), desktop.work) << "maximised into the work area";
  ShowWindow(window, SW_RESTORE);
  EXPECT_EQ(RectOfWindow(window), kNormal);

  struct Case {
    const char* what;
    RECT saved;
    RECT expected;
  };
  // For the bottom case, a window 200 high at y 500 would end at 700, past the work area's bottom
  // at 564, so it moves up to 564 - 200 = 364; the whole screen is 600 high, more than the 540 of
  // the work area, so it becomes the work area itself.
  const Case cases[] = {
      {"in the work area: as it was", RectOf(100, 50, 300, 200), RectOf(100, 50, 300, 200)},
      {"under the top panel", RectOf(100, 0, 300, 200), RectOf(100, 24, 300, 200)},
      {"over the bottom panel", RectOf(100, 500, 300, 200), RectOf(100, 364, 300, 200)},
      {"the whole screen", RectOf(0, 0, 800, 600), desktop.work},
  };
  for (const Case& c : cases) {
    WINDOWPLACEMENT placement;
    placement.rcNormalPosition = c.saved;
    ASSERT_TRUE(SetWindowPlacement(window, &placement));
    EXPECT_EQ(RectOfWindow(window), c.expected) << c.what;
  }

  // A work area the display gives beyond the screen is cut to it; one
  // that leaves nothing of it is no work area.
  desktop.work = RectOf(-50, 30, 1000, 500);
  // RectOf(-50, 30, 1000, 500) is {-50, 30, 950, 530}; cut to the 800 x 600 screen it becomes {0,
  // 30, 800, 530}, which is RectOf(0, 30, 800, 500).
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0));
  EXPECT_EQ(area, RectOf(0, 30, 800, 500));
  desktop.work = RectOf(900, 0, 100, 100);
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0));
  // {900, 0, 1000, 100} lies wholly right of the screen's 800, so nothing of it is left and the
  // whole screen is reported instead.
  EXPECT_EQ(area, RectOf(0, 0, 800, 600));
  EXPECT_FALSE(SystemParametersInfo(SPI_GETWORKAREA, 0, nullptr, 0));
}

TEST_F(PlacementTest, AHandleThatNamesNoWindowIsReportedOnce) {
  const HWND window = Make(0, kNormal);
  DestroyWindow(window);
  ScopedMisuseCounter counter;
  WINDOWPLACEMENT placement;
  EXPECT_FALSE(GetWindowPlacement(window, &placement));
  EXPECT_FALSE(SetWindowPlacement(window, &placement));
  EXPECT_FALSE(ShowWindow(window, SW_SHOWMAXIMIZED));
  EXPECT_FALSE(IsZoomed(window));
  // The counter starts after DestroyWindow, so only the four calls above are counted, one report
  // each.
  EXPECT_EQ(counter.Count(Misuse::kStaleWindow), 4);
  EXPECT_FALSE(GetWindowPlacement(Make(0, kNormal), nullptr));
}

TEST_F(PlacementTest, TheMdiClientKeepsAMaximisedChildFilled) {
  const HWND frame = Make(WS_VISIBLE, RectOf(0, 0, 400, 300));
  const HWND client = CreateWindowEx(0, MdiClientClass(), "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300,
                                     frame, 0, nullptr);
  const HWND child = Make(WS_CHILD | WS_VISIBLE, RectOf(0, 0, 100, 100), client);
  // The child is maximised first and its MDI client is shrunk after, so the child must follow the
  // new 250 x 150 without being shown again.
  ShowWindow(child, SW_SHOWMAXIMIZED);
  MoveWindow(client, 0, 0, 250, 150, true);
  RECT area;
  GetClientRect(child, &area);
  EXPECT_EQ(area, RectOf(0, 0, 250, 150));
}

TEST_F(PlacementTest, ACentredWindowStandsOverItsOwnerAndStaysOnTheScreen) {
  // With the screen at 800 x 600, no owner puts 200 x 100 at ((800 - 200) / 2, (600 - 100) / 2) =
  // (300, 250); the owner {100, 50, 500, 350} centres it at (200, 150); the owner {500, 400, 1100,
  // 800} would give (700, 550), clamped to (600, 500); the owner {-300, -200, 100, 100} would give
  // (-200, -100), clamped to (0, 0).
  const ScopedScreenSize screen(800, 600);
  struct Case {
    const char* what;
    std::optional<RECT> owner;
    SIZE size;
    POINT expected;
  };
  const Case cases[] = {
      {"no owner: the screen's middle", std::nullopt, {200, 100}, {300, 250}},
      {"over the owner's middle", RectOf(100, 50, 400, 300), {200, 100}, {200, 150}},
      {"an owner reaching past the bottom right",
       RectOf(500, 400, 600, 400),
       {200, 100},
       {600, 500}},
      {"an owner reaching past the top left", RectOf(-300, -200, 400, 300), {200, 100}, {0, 0}},
      {"larger than the screen: its top left shows", std::nullopt, {1000, 700}, {0, 0}},
  };
  for (const Case& c : cases) {
    const HWND owner = c.owner ? Make(WS_VISIBLE, *c.owner) : kNoWindow;
    EXPECT_EQ(CentredPlace(c.size, owner), c.expected) << c.what;
    if (owner != kNoWindow) DestroyWindow(owner);
  }
}

}  // namespace
}  // namespace platform
