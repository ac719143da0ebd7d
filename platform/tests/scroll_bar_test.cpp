/*
 * Tests a scroll bar control through its public calls and through synthetic mouse and keyboard
 * input, and check what it tells its parent. Each test builds a visible parent whose procedure
 * records every WM_HSCROLL and WM_VSCROLL into the shared scrolled list and may react through the
 * answer setting. The fixture constructor clears both, so no test sees another's state. Input is
 * injected with mouse_event and keybd_event in screen coordinates. A MessageDriver on a fake clock
 * then delivers the messages and fires timers, so repeat delays are counted in exact milliseconds.
 * Painting is checked by reading pixels of the parent's surface at points given relative to the
 * bar.
 */
#include "platform/scroll_bar.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/message_driver.h"
#include "platform/paint.h"
#include "platform/system_info.h"
#include "platform/window.h"
#include "window_test_support.h"

namespace {

using namespace platform;
using ::testing::ElementsAre;

// One notification as the parent saw it. position holds the high word of wParam, which the tests
// expect to be 0 for every code except the thumb ones.
struct Scrolled {
  UINT message;
  int code;
  int position;
  HWND bar;
  bool operator==(const Scrolled&) const = default;
};

// Filled by ParentProc in arrival order and compared whole with ElementsAre, so an extra or
// missing notification fails a test.
std::vector<Scrolled> scrolled;
// What the parent does when told: nothing, move a page down, or destroy the bar.
enum class Answer { kNone, kMovePageDown, kDestroy };
Answer answer = Answer::kNone;
constexpr int32_t kPage = 10;

// Runs inside the notification, so the bar must cope with its position changing, or with being
// destroyed, before the notification returns.
void AnswerScroll(HWND bar, int code) {
  if (answer == Answer::kMovePageDown && code == SB_PAGEDOWN)
    SetScrollPos(bar, SB_CTL, GetScrollPos(bar, SB_CTL) + kPage, true);
  if (answer == Answer::kDestroy) DestroyWindow(bar);
}

// wParam packs the scroll code in its low word and the thumb position in its high word; lParam
// carries the handle of the bar that sent it.
LRESULT ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HSCROLL || message == WM_VSCROLL) {
    scrolled.push_back({message, LowWord(static_cast<LPARAM>(wParam)),
                        HighWord(static_cast<LPARAM>(wParam)), static_cast<HWND>(lParam)});
    AnswerScroll(static_cast<HWND>(lParam), LowWord(static_cast<LPARAM>(wParam)));
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

constexpr char kParentClass[] = "ScrollParent";
// Where the bar's client area lies on the screen and on the parent's image.
constexpr POINT kParentOrigin{100, 100};
constexpr POINT kBarOrigin{10, 10};
constexpr int32_t kBarThickness = 16;
constexpr int32_t kBarLength = 200;

class ScrollBarTest : public ::testing::Test {
 protected:
  // Resets the globals first because they outlive each test, then registers the parent class and
  // creates the parent at kParentOrigin with no owner.
  ScrollBarTest() {
    scrolled.clear();
    answer = Answer::kNone;
    RegisterTestClass(kParentClass, ParentProc);
    parent_ = CreateWindowEx(0, kParentClass, "", WS_VISIBLE, kParentOrigin.x, kParentOrigin.y, 300,
                             300, kNoWindow, 0, nullptr);
  }

  // A vertical bar is kBarThickness wide and kBarLength tall, and a horizontal one swaps the two.
  // Every bar is a visible child of parent_ with control id 1.
  HWND MakeBar(DWORD style) {
    const bool vertical = (style & SBS_VERT) != 0;
    return CreateWindowEx(0, kScrollBarClass, "", WS_CHILD | WS_VISIBLE | style, kBarOrigin.x,
                          kBarOrigin.y, vertical ? kBarThickness : kBarLength,
                          vertical ? kBarLength : kBarThickness, parent_, 1, nullptr);
  }
  // Sets range, page and position in one call, so the clamping runs once against the final values,
  // and asks for a redraw.
  static void SetAll(HWND bar, int32_t min, int32_t max, uint32_t page, int32_t pos) {
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = min;
    info.nMax = max;
    info.nPage = page;
    info.nPos = pos;
    SetScrollInfo(bar, SB_CTL, &info, true);
  }
  // Turns a point in the bar's client area into the absolute screen point that mouse_event
  // expects: {8, 5} becomes (118, 115).
  static void MoveTo(POINT inBar) {
    mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, kParentOrigin.x + kBarOrigin.x + inBar.x,
                kParentOrigin.y + kBarOrigin.y + inBar.y, 0, 0);
  }
  static void Press(POINT inBar) {
    MoveTo(inBar);
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  }
  static void Release() { mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0); }
  // Reads the parent's surface, on which the child bar is painted with its client area at
  // kBarOrigin.
  COLORREF Pixel(POINT inBar) const {
    return GetPixel(GetWindowSurface(parent_), kBarOrigin.x + inBar.x, kBarOrigin.y + inBar.y);
  }

  // Declared before scoped_ and driver_ because both take it at construction, and members are
  // initialised in declaration order.
  FakeClock clock_;
  ScopedClock scoped_{clock_};
  MessageDriver driver_{clock_};
  HWND parent_ = kNoWindow;
};

// The control also answers to the lower-case class name. Unregistering the class fails, so it
// stays registered.
TEST_F(ScrollBarTest, TheClassIsTheSystemsAndOutlivesAReset) {
  WNDCLASS found;
  EXPECT_TRUE(GetClassInfo("scrollbar", &found));
  EXPECT_FALSE(UnregisterClass(kScrollBarClass));
  EXPECT_TRUE(GetClassInfo(kScrollBarClass, &found));
}

TEST_F(ScrollBarTest, ANewControlHasAnEmptyRange) {
  const HWND bar = MakeBar(SBS_VERT);
  SCROLLINFO info;
  info.fMask = SIF_ALL;
  // Preset to a non-zero value to show that GetScrollInfo overwrites the maximum rather than
  // leaving the field alone.
  info.nMax = 7;
  ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &info));
  EXPECT_EQ(info.nMin, 0);
  EXPECT_EQ(info.nMax, 0);
  EXPECT_EQ(info.nPage, 0u);
  EXPECT_EQ(info.nPos, 0);
  EXPECT_EQ(info.nTrackPos, 0);
}

// One SetScrollInfo call: the fields applied under mask, and the range, page and position expected
// afterwards. The expected position is also the call's expected result.
struct ClampCase {
  UINT mask;
  int32_t min, max;
  uint32_t page;
  int32_t pos;
  int32_t wantMin, wantMax;
  uint32_t wantPage;
  int32_t wantPos;
};

class ScrollClampTest : public ScrollBarTest, public ::testing::WithParamInterface<ClampCase> {};

// Each case starts from range 0..100, page 10, position 50.
TEST_P(ScrollClampTest, SetScrollInfoClampsAndAnswersThePosition) {
  const ClampCase& c = GetParam();
  const HWND bar = MakeBar(SBS_VERT);
  SetAll(bar, 0, 100, 10, 50);
  SCROLLINFO info;
  info.fMask = c.mask;
  info.nMin = c.min;
  info.nMax = c.max;
  info.nPage = c.page;
  info.nPos = c.pos;
  // SetScrollInfo answers the position after clamping, which is the same value GetScrollInfo then
  // reads back.
  EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &info, true), c.wantPos);
  SCROLLINFO got;
  got.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &got));
  EXPECT_EQ(got.nMin, c.wantMin);
  EXPECT_EQ(got.nMax, c.wantMax);
  EXPECT_EQ(got.nPage, c.wantPage);
  EXPECT_EQ(got.nPos, c.wantPos);
}

constexpr int32_t kIntMin = INT32_MIN;
constexpr int32_t kIntMax = INT32_MAX;

// With a page, the last position is max - page + 1; with no page it is max. For the starting state
// that gives 100 - 10 + 1 = 91, for a page of 60 it gives 41, and for a range of 0..30 it gives
// 21. A page is clamped to the range's unit count: 101 for 0..100, and 1 once the maximum is
// raised to the minimum. With the full 32-bit range and a page of 0x80000000, the last position is
// INT32_MAX - 0x80000000 + 1 = 0, so the position falls to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollClampTest,
    ::testing::Values(
        ClampCase{SIF_POS, 0, 0, 0, 20, 0, 100, 10, 20},       // inside
        ClampCase{SIF_POS, 0, 0, 0, -5, 0, 100, 10, 0},        // below the minimum
        ClampCase{SIF_POS, 0, 0, 0, 95, 0, 100, 10, 91},       // the page's last unit at 100
        ClampCase{SIF_POS, 0, 0, 0, 91, 0, 100, 10, 91},       // exactly the last
        ClampCase{SIF_PAGE, 0, 0, 0, 0, 0, 100, 0, 50},        // no page
        ClampCase{SIF_PAGE, 0, 0, 60, 0, 0, 100, 60, 41},      // a longer page pulls it back
        ClampCase{SIF_PAGE, 0, 0, 500, 0, 0, 100, 101, 0},     // page at most the range
        ClampCase{SIF_PAGE, 0, 0, 1, 0, 0, 100, 1, 50},        // a page of one: up to max
        ClampCase{SIF_RANGE, 0, 30, 0, 0, 0, 30, 10, 21},      // a shorter range
        ClampCase{SIF_RANGE, 60, 200, 0, 0, 60, 200, 10, 60},  // the minimum passes it
        ClampCase{SIF_RANGE, 40, 10, 0, 0, 40, 40, 1, 40},     // maximum below minimum
        ClampCase{SIF_RANGE | SIF_PAGE | SIF_POS, -50, 50, 0, -80, -50, 50, 0, -50},
        ClampCase{SIF_RANGE | SIF_PAGE | SIF_POS, kIntMin, kIntMax, 0, kIntMax, kIntMin, kIntMax, 0,
                  kIntMax},
        ClampCase{SIF_RANGE | SIF_PAGE | SIF_POS, kIntMin, kIntMax, 0x80000000u, kIntMax, kIntMin,
                  kIntMax, 0x80000000u, 0},
        ClampCase{SIF_TRACKPOS, 0, 0, 0, 0, 0, 100, 10, 50}));  // not settable

// The position starts at 0, outside 10..40, and is clamped to 10 by the range. SetScrollPos
// returns that 10 and stores 99 clamped to 40, as there is no page.
TEST_F(ScrollBarTest, PositionAndRangeCalls) {
  const HWND bar = MakeBar(SBS_HORZ);
  EXPECT_TRUE(SetScrollRange(bar, SB_CTL, 10, 40, true));
  EXPECT_EQ(SetScrollPos(bar, SB_CTL, 99, true), 10) << "answers the previous position";
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 40);
  int32_t min = 0;
  int32_t max = 0;
  EXPECT_TRUE(GetScrollRange(bar, SB_CTL, &min, &max));
  EXPECT_EQ(min, 10);
  EXPECT_EQ(max, 40);
  EXPECT_TRUE(SetScrollRange(bar, SB_CTL, 0, 20, true));
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 20) << "a new range clamps the position";
}

// Covers four failing GetScrollInfo calls: a bar asked for SB_VERT instead of SB_CTL, a window
// that is not a scroll bar, a cbSize short of the structure, and an empty mask. A failing
// GetScrollRange still writes zero to both outputs, which the preset 3s show.
TEST_F(ScrollBarTest, CallsOnWhatIsNotAControlFail) {
  const HWND bar = MakeBar(SBS_VERT);
  SCROLLINFO info;
  info.fMask = SIF_ALL;
  EXPECT_FALSE(GetScrollInfo(bar, SB_VERT, &info));
  EXPECT_FALSE(GetScrollInfo(parent_, SB_CTL, &info));
  info.cbSize = sizeof(SCROLLINFO) - 4;
  EXPECT_FALSE(GetScrollInfo(bar, SB_CTL, &info));
  info.cbSize = sizeof(SCROLLINFO);
  info.fMask = 0;
  EXPECT_FALSE(GetScrollInfo(bar, SB_CTL, &info)) << "asking for nothing";
  EXPECT_EQ(SetScrollPos(parent_, SB_CTL, 5, true), 0);
  EXPECT_FALSE(SetScrollRange(parent_, SB_CTL, 0, 5, true));
  int32_t min = 3;
  int32_t max = 3;
  EXPECT_FALSE(GetScrollRange(parent_, SB_CTL, &min, &max));
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 0);
}

struct KeyCase {
  BYTE vk;
  int code;
};

class ScrollKeyTest : public ScrollBarTest, public ::testing::WithParamInterface<KeyCase> {};

// Runs for both orientations, so vertical and horizontal bars map each key to the same code. The
// key-down gives the code and the key-up gives SB_ENDSCROLL, both with position 0.
TEST_P(ScrollKeyTest, AKeyScrollsOnDownAndEndsOnUp) {
  for (const DWORD style : {SBS_VERT, SBS_HORZ}) {
    scrolled.clear();
    const HWND bar = MakeBar(style);
    SetAll(bar, 0, 100, 10, 50);
    // Keyboard input reaches the bar only while it has the focus.
    SetFocus(bar);
    keybd_event(GetParam().vk, 0, 0, 0);
    keybd_event(GetParam().vk, 0, KEYEVENTF_KEYUP, 0);
    ASSERT_TRUE(driver_.RunUntilIdle());
    const UINT message = style == SBS_VERT ? WM_VSCROLL : WM_HSCROLL;
    EXPECT_THAT(scrolled, ElementsAre(Scrolled{message, GetParam().code, 0, bar},
                                      Scrolled{message, SB_ENDSCROLL, 0, bar}));
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50) << "the parent moves the position, not the bar";
    DestroyWindow(bar);
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, ScrollKeyTest,
                         ::testing::Values(KeyCase{VK_UP, SB_LINEUP}, KeyCase{VK_LEFT, SB_LINEUP},
                                           KeyCase{VK_DOWN, SB_LINEDOWN},
                                           KeyCase{VK_RIGHT, SB_LINEDOWN},
                                           KeyCase{VK_PRIOR, SB_PAGEUP},
                                           KeyCase{VK_NEXT, SB_PAGEDOWN}, KeyCase{VK_HOME, SB_TOP},
                                           KeyCase{VK_END, SB_BOTTOM}));

// An unhandled key sends nothing. With SIF_DISABLENOSCROLL and a range the page covers, the bar is
// disabled and ignores VK_DOWN; widening the range to 0..100 enables it again. No key-up follows
// the last VK_DOWN, so only SB_LINEDOWN arrives and no SB_ENDSCROLL.
TEST_F(ScrollBarTest, OtherKeysAndADisabledBarSayNothing) {
  const HWND bar = MakeBar(SBS_VERT);
  SetAll(bar, 0, 100, 10, 50);
  SetFocus(bar);
  keybd_event('A', 0, 0, 0);
  keybd_event('A', 0, KEYEVENTF_KEYUP, 0);
  ASSERT_TRUE(driver_.RunUntilIdle());
  SCROLLINFO info;
  info.fMask = SIF_RANGE | SIF_DISABLENOSCROLL;
  info.nMin = 0;
  info.nMax = 5;
  SetScrollInfo(bar, SB_CTL, &info, true);  // a page of 10 covers it all
  keybd_event(VK_DOWN, 0, 0, 0);
  ASSERT_TRUE(driver_.RunUntilIdle());
  EXPECT_TRUE(scrolled.empty());
  info.nMax = 100;
  SetScrollInfo(bar, SB_CTL, &info, true);
  keybd_event(VK_DOWN, 0, 0, 0);
  ASSERT_TRUE(driver_.RunUntilIdle());
  EXPECT_THAT(scrolled, ElementsAre(Scrolled{WM_VSCROLL, SB_LINEDOWN, 0, bar}));
}

struct ClickCase {
  POINT at;  // in the bar, range 0..100, page 10, position 50
  int code;
};

class ScrollClickTest : public ScrollBarTest, public ::testing::WithParamInterface<ClickCase> {};

// The track runs from 16 to 184; the thumb (17 long) starts at
// 16 + 151 * 50 / 91 = 99.
TEST_P(ScrollClickTest, AClickScrollsAndTheReleaseEnds) {
  // Capture is taken on the press and dropped on the release, which also ends the scroll with
  // SB_ENDSCROLL.
  const HWND bar = MakeBar(SBS_VERT);
  SetAll(bar, 0, 100, 10, 50);
  Press(GetParam().at);
  ASSERT_TRUE(driver_.RunUntilIdle());
  EXPECT_EQ(GetCapture(), bar);
  Release();
  ASSERT_TRUE(driver_.RunUntilIdle());
  EXPECT_EQ(GetCapture(), kNoWindow);
  EXPECT_THAT(scrolled, ElementsAre(Scrolled{WM_VSCROLL, GetParam().code, 0, bar},
                                    Scrolled{WM_VSCROLL, SB_ENDSCROLL, 0, bar}));
}

// y 5 and y 195 fall on the arrows. y 40 and y 98 lie above the thumb at 99..115 and page up. y
// 116 and y 183 lie below it and page down; 183 is the last track pixel before the lower arrow at
// 184.
INSTANTIATE_TEST_SUITE_P(
    Parts, ScrollClickTest,
    ::testing::Values(ClickCase{{8, 5}, SB_LINEUP}, ClickCase{{8, 195}, SB_LINEDOWN},
                      ClickCase{{8, 40}, SB_PAGEUP}, ClickCase{{8, 98}, SB_PAGEUP},
                      ClickCase{{8, 116}, SB_PAGEDOWN}, ClickCase{{8, 183}, SB_PAGEDOWN}));

// Repeat timing is exact on the fake clock. Nothing repeats by 249 ms, the first repeat comes at
// 250 ms, and one more follows every 50 ms. At 351 ms there are the press plus three repeats.
// Moving off the arrow stops the repeats while the button stays down, and the release still ends
// with SB_ENDSCROLL.
TEST_F(ScrollBarTest, HoldingAnArrowRepeatsWhileThePointerStaysOnIt) {
  const HWND bar = MakeBar(SBS_VERT);
  SetAll(bar, 0, 100, 10, 50);
  Press({8, 5});
  ASSERT_TRUE(driver_.RunUntilIdle());
  ASSERT_TRUE(driver_.RunFor(249));
  EXPECT_EQ(scrolled.size(), 1u) << "not before the first delay";
  ASSERT_TRUE(driver_.RunFor(1 + 50 + 50));
  EXPECT_EQ(scrolled.size(), 4u) << "then every period";
  MoveTo({8, 60});
  ASSERT_TRUE(driver_.RunFor(200));
  EXPECT_EQ(scrolled.size(), 4u) << "not off the arrow";
  Release();
  ASSERT_TRUE(driver_.RunUntilIdle());
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(scrolled[i].code, SB_LINEUP);
  EXPECT_EQ(scrolled.back().code, SB_ENDSCROLL);
}

// The parent adds kPage on each SB_PAGEDOWN. From 0 the thumb spans 16..33, and the pointer at 60
// is below it. At 10 the thumb starts near 33 and spans 33..50, still above 60. At 20 it spans
// 49..66 and covers the pointer, so the repeats stop after two pages although the button is held
// for a second.
TEST_F(ScrollBarTest, HoldingAPageAreaRepeatsUntilTheThumbReachesThePointer) {
  const HWND bar = MakeBar(SBS_VERT);
  SetAll(bar, 0, 100, kPage, 0);
  answer = Answer::kMovePageDown;
  Press({8, 60});  // the thumb (17 long) starts at 16 + 151 * pos / 91: 49 at 20
  ASSERT_TRUE(driver_.RunUntilIdle());
  ASSERT_TRUE(driver_.RunFor(1000));
  Release();
  ASSERT_TRUE(driver_.RunUntilIdle());
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 20);
  ASSERT_EQ(scrolled.size(), 3u);
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(scrolled[i].code, SB_PAGEDOWN);
  EXPECT_EQ(scrolled.back().code, SB_ENDSCROLL);
}

// The parent destroys the bar inside the first SB_LINEUP. No repeat and no SB_ENDSCROLL follow,
// and the capture goes with the window.
TEST_F(ScrollBarTest, AParentMayDestroyTheBarWhileItIsTold) {
  const HWND bar = MakeBar(SBS_VERT);
  SetAll(bar, 0, 100, kPage, 50);
  answer = Answer::kDestroy;
  Press({8, 5});
  ASSERT_TRUE(driver_.RunUntilIdle());
  ASSERT_TRUE(driver_.RunFor(500));
  Release();
  ASSERT_TRUE(driver_.RunUntilIdle());
  EXPECT_FALSE(IsWindow(bar));
  EXPECT_EQ(GetCapture(), kNoWindow);
  EXPECT_THAT(scrolled, ElementsAre(Scrolled{WM_VSCROLL, SB_LINEUP, 0, bar}));
}

// The press lands 4 pixels into the thumb, and that grab offset is kept while dragging, so the
// thumb top follows the pointer minus 4. Tracking changes only nTrackPos; nPos is left for the
// parent to set. At y 1000 the track position clamps to the last one, 91, and the release reports
// it with SB_THUMBPOSITION before SB_ENDSCROLL.
TEST_F(ScrollBarTest, DraggingTheThumbTracksWithCaptureAndEndsWithItsPosition) {
  const HWND bar = MakeBar(SBS_VERT);
  SetAll(bar, 0, 100, 10, 0);  // the thumb spans 16..33
  Press({8, 20});
  ASSERT_TRUE(driver_.RunUntilIdle());
  EXPECT_EQ(GetCapture(), bar);
  EXPECT_TRUE(scrolled.empty()) << "grabbing alone moves nothing";
  MoveTo({30, 95});  // the thumb would start at 91: 75 * 91 / 151 = 45
  ASSERT_TRUE(driver_.RunUntilIdle());
  SCROLLINFO info;
  info.fMask = SIF_POS | SIF_TRACKPOS;
  ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &info));
  EXPECT_EQ(info.nTrackPos, 45);
  EXPECT_EQ(info.nPos, 0);
  MoveTo({8, 1000});  // far past the end: the last position
  ASSERT_TRUE(driver_.RunUntilIdle());
  Release();
  ASSERT_TRUE(driver_.RunUntilIdle());
  EXPECT_EQ(GetCapture(), kNoWindow);
  EXPECT_THAT(scrolled, ElementsAre(Scrolled{WM_VSCROLL, SB_THUMBTRACK, 45, bar},
                                    Scrolled{WM_VSCROLL, SB_THUMBTRACK, 91, bar},
                                    Scrolled{WM_VSCROLL, SB_THUMBPOSITION, 91, bar},
                                    Scrolled{WM_VSCROLL, SB_ENDSCROLL, 0, bar}));
  info.fMask = SIF_TRACKPOS;
  ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &info));
  EXPECT_EQ(info.nTrackPos, 0) << "no drag: the position";
}

// Once the parent takes the capture, later moves and the release go to the parent. The bar reports
// only the one SB_THUMBTRACK it had already sent, and resets nTrackPos to the position, 0.
TEST_F(ScrollBarTest, LosingTheCaptureEndsADragWithoutAWord) {
  const HWND bar = MakeBar(SBS_VERT);
  SetAll(bar, 0, 100, kPage, 0);
  Press({8, 20});
  MoveTo({8, 95});
  ASSERT_TRUE(driver_.RunUntilIdle());
  SetCapture(parent_);
  MoveTo({8, 150});
  Release();
  ASSERT_TRUE(driver_.RunUntilIdle());
  EXPECT_THAT(scrolled, ElementsAre(Scrolled{WM_VSCROLL, SB_THUMBTRACK, 45, bar}));
  SCROLLINFO info;
  info.fMask = SIF_TRACKPOS;
  ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &info));
  EXPECT_EQ(info.nTrackPos, 0);
}

// Clicking an arrow of a bar without WS_TABSTOP leaves the focus where it was; with WS_TABSTOP,
// the bar takes the focus.
TEST_F(ScrollBarTest, AClickFocusesATabStopBarOnly) {
  const HWND plain = MakeBar(SBS_VERT);
  SetAll(plain, 0, 100, kPage, 50);
  Press({8, 5});
  Release();
  ASSERT_TRUE(driver_.RunUntilIdle());
  EXPECT_NE(GetFocus(), plain);
  DestroyWindow(plain);
  const HWND stop = MakeBar(SBS_VERT | WS_TABSTOP);
  SetAll(stop, 0, 100, kPage, 50);
  Press({8, 5});
  Release();
  ASSERT_TRUE(driver_.RunUntilIdle());
  EXPECT_EQ(GetFocus(), stop);
}

// The geometry is the same along x: grabbing at 20 and moving to 95 gives track position 45. With
// no further move, the release reports that 45.
TEST_F(ScrollBarTest, AHorizontalBarDragsAlongItsWidth) {
  const HWND bar = MakeBar(SBS_HORZ);
  SetAll(bar, 0, 100, 10, 0);
  Press({20, 8});
  MoveTo({95, 8});
  Release();
  ASSERT_TRUE(driver_.RunUntilIdle());
  EXPECT_THAT(scrolled, ElementsAre(Scrolled{WM_HSCROLL, SB_THUMBTRACK, 45, bar},
                                    Scrolled{WM_HSCROLL, SB_THUMBPOSITION, 45, bar},
                                    Scrolled{WM_HSCROLL, SB_ENDSCROLL, 0, bar}));
}

// The face and track colours must differ, or the pixel checks could not tell thumb from track. At
// position 0 the thumb covers 16..33. At position 80 it starts at 149, so 148 is still track and
// 150, one pixel in from its top, is the inner highlight.
TEST_F(ScrollBarTest, TheThumbIsPaintedWhereThePositionIs) {
  const HWND bar = MakeBar(SBS_VERT);
  SetAll(bar, 0, 100, 10, 0);
  ASSERT_TRUE(driver_.RunUntilIdle());
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const COLORREF track = GetSysColor(COLOR_SCROLLBAR);
  ASSERT_NE(face, track);
  EXPECT_EQ(Pixel({8, 24}), face) << "the thumb at the top";
  EXPECT_EQ(Pixel({8, 150}), track);
  EXPECT_EQ(Pixel({0, 16}), GetSysColor(COLOR_3DLIGHT)) << "its raised edge";
  EXPECT_EQ(Pixel({15, 24}), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(Pixel({8, 6}), GetSysColor(COLOR_BTNTEXT)) << "the up arrow's glyph";
  SetScrollPos(bar, SB_CTL, 80, true);  // starts at 16 + 151 * 80 / 91 = 149
  ASSERT_TRUE(driver_.RunUntilIdle());
  EXPECT_EQ(Pixel({8, 24}), track);
  EXPECT_EQ(Pixel({8, 155}), face);
  EXPECT_EQ(Pixel({8, 150}), GetSysColor(COLOR_BTNHIGHLIGHT)) << "the inner edge";
  EXPECT_EQ(Pixel({8, 148}), track);
}

// While the pointer stays on the held arrow, the arrow is drawn flat with its glyph moved one
// pixel right and down, from (8, 6) to (9, 7). Moving off it, or releasing, redraws it raised.
TEST_F(ScrollBarTest, AHeldArrowIsPaintedPressedWhileThePointerIsOnIt) {
  const HWND bar = MakeBar(SBS_VERT);
  SetAll(bar, 0, 100, kPage, 50);
  Press({8, 5});
  ASSERT_TRUE(driver_.RunUntilIdle());
  EXPECT_EQ(Pixel({0, 0}), GetSysColor(COLOR_BTNSHADOW)) << "a flat shadow frame";
  EXPECT_EQ(Pixel({9, 7}), GetSysColor(COLOR_BTNTEXT)) << "the glyph one pixel down and right";
  MoveTo({8, 60});
  ASSERT_TRUE(driver_.RunUntilIdle());
  EXPECT_EQ(Pixel({0, 0}), GetSysColor(COLOR_3DLIGHT)) << "raised again off the arrow";
  Release();
  ASSERT_TRUE(driver_.RunUntilIdle());
  EXPECT_EQ(Pixel({0, 0}), GetSysColor(COLOR_3DLIGHT));
}

// A new bar keeps its empty 0..0 range, so the track is drawn with no thumb and a click on it
// sends nothing.
TEST_F(ScrollBarTest, ABarWithNothingToScrollShowsNoThumb) {
  const HWND bar = MakeBar(SBS_VERT);
  ASSERT_TRUE(driver_.RunUntilIdle());
  for (const int32_t y : {17, 100, 182}) EXPECT_EQ(Pixel({8, y}), GetSysColor(COLOR_SCROLLBAR));
  Press({8, 100});
  Release();
  ASSERT_TRUE(driver_.RunUntilIdle());
  EXPECT_TRUE(scrolled.empty());
  EXPECT_TRUE(IsWindow(bar));
}

}  // namespace
