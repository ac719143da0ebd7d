/*
 * Exercises the up-down control through a fake clock and a message driver that runs queued input
 * until idle. A parent window records every UDN_DELTAPOS notification and WM_VSCROLL code into the
 * shared `heard` list. A text-box class stands in for the buddy and records its key-downs into
 * `buddyKeys`. The fixture resets that shared state and creates the parent and one buddy child.
 * Each test then adds an up-down just right of the buddy and drives it with messages, synthesized
 * keys or clicks. It checks range, position, buddy text, notification order and painted pixels.
 */
#include "platform/up_down.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/caller_assert.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/message_driver.h"
#include "platform/paint.h"
#include "platform/scroll_bar.h"
#include "platform/system_info.h"
#include "platform/window.h"
#include "window_test_support.h"

namespace {

using namespace platform;
using ::testing::ElementsAre;

// What the parent heard, in order: a delta offered, or a scroll code.
struct Heard {
  // Selects how the other two fields are read: WM_NOTIFY carries a position and a delta,
  // WM_VSCROLL carries a scroll code and a position.
  UINT message;
  int32_t first;   // iPos, or the scroll code
  int32_t second;  // iDelta, or the position
  // Defaulted so ElementsAre and EXPECT_EQ can compare whole records field by field.
  bool operator==(const Heard&) const = default;
};

// Lives at file scope because ParentProc is a plain function. The fixture clears it for each test,
// and AddSpinner clears it again so setup traffic is not counted.
std::vector<Heard> heard;
// When true, ParentProc answers nonzero to UDN_DELTAPOS. AParentMayRefuseAStep shows the control
// then leaves the value alone and sends only SB_ENDSCROLL.
bool refuseDeltas = false;
// Keys the buddy's own procedure saw.
std::vector<WPARAM> buddyKeys;

LRESULT ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    // WM_NOTIFY's lParam points at the up-down's NMUPDOWN record. The EXPECT makes any other
    // notification code fail the test.
    const auto* change = reinterpret_cast<const NMUPDOWN*>(lParam);
    EXPECT_EQ(change->hdr.code, UDN_DELTAPOS);
    heard.push_back({message, change->iPos, change->iDelta});
    // The answer to the notification decides the step: 0 lets it happen, nonzero refuses it.
    return refuseDeltas ? 1 : 0;
  }
  if (message == WM_VSCROLL) {
    // The scroll code is in the low word and the position in the high word. The cast suits
    // LowWord/HighWord, which take an LPARAM. The tests expect SB_THUMBPOSITION with the new
    // value, then SB_ENDSCROLL with 0.
    heard.push_back(
        {message, LowWord(static_cast<LPARAM>(wParam)), HighWord(static_cast<LPARAM>(wParam))});
    return 0;
  }
  // Creation, painting and everything else take the default path.
  return DefWindowProc(window, message, wParam, lParam);
}

// Stands in for an edit: it keeps its text through DefWindowProc.
LRESULT TextBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Only key-downs are recorded. The tests use this to tell whether an arrow key reached the buddy
  // or was taken by the up-down first.
  if (message == WM_KEYDOWN) buddyKeys.push_back(wParam);
  // Letting DefWindowProc keep the text is what makes SetWindowText/GetWindowText on the buddy
  // behave like an edit.
  return DefWindowProc(window, message, wParam, lParam);
}

constexpr char kParentClass[] = "UpDownParent";
constexpr char kTextBoxClass[] = "UpDownTextBox";
// Screen position of the parent. The pixel test subtracts it to turn the up-down's screen
// rectangle into coordinates on the parent's surface.
constexpr POINT kParentOrigin{50, 50};
// The buddy is 100 by 24 in parent coordinates, so AddUpDown places the up-down at x 110 to 126, y
// 10 to 34.
constexpr RECT kBuddyRect{10, 10, 110, 34};
constexpr int32_t kUpDownWidth = 16;
constexpr int kBuddyId = 2056;
constexpr int kUpDownId = 2057;

class UpDownTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture per test, so the globals the procedures write to are reset here
  // rather than once.
  UpDownTest() {
    heard.clear();
    buddyKeys.clear();
    refuseDeltas = false;
    RegisterTestClass(kParentClass, ParentProc);
    RegisterTestClass(kTextBoxClass, TextBoxProc);
    parent_ = CreateWindowEx(0, kParentClass, "", WS_VISIBLE, kParentOrigin.x, kParentOrigin.y, 300,
                             200, kNoWindow, 0, nullptr);
    // Made first, so each up-down added later sits directly below it in Z order, where
    // UDS_AUTOBUDDY looks.
    buddy_ = AddControl(kTextBoxClass, WS_TABSTOP, kBuddyRect, kBuddyId);
  }

  // As a dialog makes its controls: each goes below the ones before.
  HWND AddControl(const char* className, DWORD style, const RECT& rect, int id) {
    const HWND control =
        CreateWindowEx(0, className, "", WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
                       rect.Width(), rect.Height(), parent_, id, nullptr);
    // Sending each new control to the bottom keeps creation order equal to Z order: the control
    // made just before is the one right above. The flags keep position and size and avoid
    // activation.
    SetWindowPos(control, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return control;
  }
  // Touches the buddy's right edge with the same height, which AlignRightTakesTheBuddysRightEnd
  // compares against.
  HWND AddUpDown(DWORD style) {
    return AddControl(
        kUpDownClass, style,
        RECT{kBuddyRect.right, kBuddyRect.top, kBuddyRect.right + kUpDownWidth, kBuddyRect.bottom},
        kUpDownId);
  }
  HWND AddSpinner() {
    // Autobuddy plus SETBUDDYINT makes the buddy show the number; ARROWKEYS lets the up-down take
    // arrow keys typed into the buddy.
    const HWND upDown = AddUpDown(UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_SETBUDDYINT);
    // Low word upper 10, high word lower 0, so the range is 0..10 with the up arrow counting
    // toward 10.
    SendMessage(upDown, UDM_SETRANGE, 0, MakeLParam(10, 0));
    SendMessage(upDown, UDM_SETPOS, 0, MakeLParam(5, 0));
    // Drops whatever the setup messages produced, so each test's `heard` starts at its own input.
    heard.clear();
    return upDown;
  }
  static void SetRange(HWND upDown, int32_t lower, int32_t upper) {
    // UDM_SETRANGE takes upper in the low word and lower in the high word. The helper takes them
    // in natural order, so SetRange(u, 100, 1) sends MakeLParam(1, 100).
    SendMessage(upDown, UDM_SETRANGE, 0, MakeLParam(upper, lower));
  }
  // The low word is the position. The high word is nonzero when the buddy's text could not be
  // taken as a number in range.
  static LRESULT GetPos(HWND upDown) { return SendMessage(upDown, UDM_GETPOS, 0, 0); }
  void Press(BYTE vk) {
    keybd_event(vk, 0, 0, 0);
    keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
    // Runs the queued key messages to completion so checks see their effect. An ASSERT failure
    // here only returns from the helper.
    ASSERT_TRUE(driver_.RunUntilIdle());
  }
  void Click(HWND upDown, int32_t y) {
    RECT rect;
    GetWindowRect(upDown, &rect);
    // Points at the horizontal middle of the control, y pixels below its top in screen
    // coordinates. A small y hits the up arrow; a y near the height hits the down arrow.
    mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, rect.left + rect.Width() / 2, rect.top + y,
                0, 0);
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    // Running until idle between press and release lets the control handle the press before the
    // release.
    ASSERT_TRUE(driver_.RunUntilIdle());
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    ASSERT_TRUE(driver_.RunUntilIdle());
  }

  // Declared first so it exists before scoped_ installs it and driver_ uses it; members are
  // destroyed in reverse order.
  FakeClock clock_;
  ScopedClock scoped_{clock_};
  MessageDriver driver_{clock_};
  HWND parent_ = kNoWindow;
  HWND buddy_ = kNoWindow;
};

struct RangeCase {
  int32_t lower, upper;          // as sent, each cut to 16 bits
  int32_t keptLower, keptUpper;  // as answered
};

class UpDownRangeTest : public UpDownTest, public ::testing::WithParamInterface<RangeCase> {};

// The range is read back through UDM_GETRANGE, which packs the ends the same way: upper in the low
// word, lower in the high word.
TEST_P(UpDownRangeTest, TheRangeIsKeptAsGivenWithinTheLimits) {
  const HWND upDown = AddUpDown(0);
  SetRange(upDown, GetParam().lower, GetParam().upper);
  const LRESULT range = SendMessage(upDown, UDM_GETRANGE, 0, 0);
  EXPECT_EQ(LowWord(range), GetParam().keptUpper);
  EXPECT_EQ(HighWord(range), GetParam().keptLower);
}

// 0x8000 cut to 16 bits reads as -32768, and the control answers -32767 for it. The other cases,
// including reversed and negative ones, come back unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, UpDownRangeTest,
                         ::testing::Values(RangeCase{1, 999, 1, 999},
                                           RangeCase{100, 1, 100, 1},  // reversed
                                           RangeCase{1, 0x7FFF, 1, 0x7FFF},
                                           RangeCase{0x7FFF, 1, 0x7FFF, 1},
                                           RangeCase{1, 0x8000, 1, -0x7FFF},  // -32768 cut
                                           RangeCase{-5, 5, -5, 5}));

// With no range set, upper is 0 and lower is 100, so the up arrow moves toward 0.
TEST_F(UpDownTest, ANewControlCountsDownFromItsUpArrow) {
  const HWND upDown = AddUpDown(0);
  const LRESULT range = SendMessage(upDown, UDM_GETRANGE, 0, 0);
  EXPECT_EQ(LowWord(range), 0);
  EXPECT_EQ(HighWord(range), 100);
}

TEST_F(UpDownTest, SetPosKeepsThePositionInTheRangeAndWritesTheBuddysNumber) {
  const HWND upDown = AddUpDown(UDS_AUTOBUDDY | UDS_SETBUDDYINT);
  // Lower 100, upper 1. Positions are clamped between the two ends whichever is larger.
  SetRange(upDown, 100, 1);  // reversed
  // Each UDM_SETPOS answers the position held before the call. 500 is then clamped to 100, and -3
  // to 1, each written into the buddy.
  EXPECT_EQ(SendMessage(upDown, UDM_SETPOS, 0, MakeLParam(42, 0)), 1) << "the previous one";
  EXPECT_EQ(GetWindowText(buddy_), "42");
  EXPECT_EQ(SendMessage(upDown, UDM_SETPOS, 0, MakeLParam(500, 0)), 42);
  EXPECT_EQ(GetWindowText(buddy_), "100");
  SendMessage(upDown, UDM_SETPOS, 0, MakeLParam(-3, 0));
  EXPECT_EQ(GetWindowText(buddy_), "1");
  EXPECT_EQ(GetPos(upDown), 1);
}

TEST_F(UpDownTest, WithoutSetBuddyIntTheBuddysTextIsLeftAlone) {
  const HWND upDown = AddUpDown(UDS_AUTOBUDDY);
  SetWindowText(buddy_, "abc");
  SetRange(upDown, 0, 10);
  SendMessage(upDown, UDM_SETPOS, 0, MakeLParam(7, 0));
  EXPECT_EQ(GetWindowText(buddy_), "abc");
  // The whole answer is 7, so the high-word error flag is clear.
  EXPECT_EQ(GetPos(upDown), 7) << "no error: the buddy's text is not read";
}

struct TextCase {
  const char* text;
  int32_t position;
  bool error;
};

class UpDownReadTest : public UpDownTest, public ::testing::WithParamInterface<TextCase> {};

// Range 1..50 with the position at 20.
TEST_P(UpDownReadTest, GetPosReadsTheBuddyAndFlagsWhatIsNoNumberInRange) {
  const HWND upDown = AddUpDown(UDS_AUTOBUDDY | UDS_SETBUDDYINT);
  SetRange(upDown, 1, 50);
  SendMessage(upDown, UDM_SETPOS, 0, MakeLParam(20, 0));
  SetWindowText(buddy_, GetParam().text);
  const LRESULT answer = GetPos(upDown);
  EXPECT_EQ(LowWord(answer), GetParam().position);
  EXPECT_EQ(HighWord(answer) != 0, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Texts, UpDownReadTest,
                         ::testing::Values(TextCase{"33", 33, false}, TextCase{"1", 1, false},
                                           TextCase{"", 20, true}, TextCase{"abc", 20, true},
                                           TextCase{"12a", 20, true}, TextCase{"51", 20, true},
                                           TextCase{"0", 20, true},
                                           TextCase{"99999999999", 20, true}));

// The up-down is added right after buddy_, so buddy_ is the control just above it.
TEST_F(UpDownTest, TheAutoBuddyIsTheControlRightAboveInZOrder) {
  const HWND upDown = AddUpDown(UDS_AUTOBUDDY);
  EXPECT_EQ(static_cast<HWND>(SendMessage(upDown, UDM_GETBUDDY, 0, 0)), buddy_);
  const HWND second = AddControl(kTextBoxClass, 0, RECT{10, 50, 110, 74}, 3);
  const HWND plain = AddUpDown(0);
  EXPECT_EQ(static_cast<HWND>(SendMessage(plain, UDM_GETBUDDY, 0, 0)), kNoWindow)
      << "no buddy without the style";
  // UDM_SETBUDDY answers the previous buddy, none here, and installs the text box with id 3.
  EXPECT_EQ(static_cast<HWND>(SendMessage(plain, UDM_SETBUDDY, static_cast<WPARAM>(second), 0)),
            kNoWindow);
  EXPECT_EQ(static_cast<HWND>(SendMessage(plain, UDM_GETBUDDY, 0, 0)), second);
  // After this move the up-down sits above buddy_, yet it still answers buddy_: the buddy is
  // chosen once, at creation.
  SetWindowPos(upDown, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(static_cast<HWND>(SendMessage(upDown, UDM_GETBUDDY, 0, 0)), buddy_)
      << "a buddy once taken stays when the control moves";
}

TEST_F(UpDownTest, AlignRightTakesTheBuddysRightEnd) {
  const HWND upDown = AddUpDown(UDS_AUTOBUDDY | UDS_ALIGNRIGHT);
  RECT buddy;
  RECT own;
  GetWindowRect(buddy_, &buddy);
  GetWindowRect(upDown, &own);
  // UDS_ALIGNRIGHT shrinks the buddy from 100 to 84 wide and moves the 16-wide up-down into the
  // freed space, x 94 to 110, with the buddy's top and height.
  EXPECT_EQ(buddy.Width(), kBuddyRect.Width() - kUpDownWidth);
  EXPECT_EQ(own.left, buddy.right);
  EXPECT_EQ(own.Width(), kUpDownWidth);
  EXPECT_EQ(own.top, buddy.top);
  EXPECT_EQ(own.Height(), buddy.Height());
}

TEST_F(UpDownTest, UpAndDownInTheBuddyStepItWithOrWithoutCtrl) {
  const HWND upDown = AddSpinner();
  SetFocus(buddy_);
  // From 5 in range 0..10, the parent hears the offer (position 5, delta 1), then SB_THUMBPOSITION
  // with 6, then SB_ENDSCROLL.
  Press(VK_UP);
  EXPECT_EQ(GetWindowText(buddy_), "6");
  EXPECT_THAT(heard, ElementsAre(Heard{WM_NOTIFY, 5, 1}, Heard{WM_VSCROLL, SB_THUMBPOSITION, 6},
                                 Heard{WM_VSCROLL, SB_ENDSCROLL, 0}));
  // Holding Ctrl does not change the step size: two downs take 6 to 5 to 4.
  keybd_event(VK_CONTROL, 0, 0, 0);
  Press(VK_DOWN);
  Press(VK_DOWN);
  keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
  ASSERT_TRUE(driver_.RunUntilIdle());
  EXPECT_EQ(GetWindowText(buddy_), "4");
  EXPECT_EQ(LowWord(GetPos(upDown)), 4);
  // Only WM_KEYDOWN is recorded, so Ctrl's release does not appear. The arrows were taken by the
  // up-down before the buddy's procedure.
  EXPECT_THAT(buddyKeys, ElementsAre(VK_CONTROL)) << "the arrows never reached the buddy";
}

TEST_F(UpDownTest, AStepStartsFromWhatWasTypedAndStopsAtTheEnds) {
  AddSpinner();
  SetFocus(buddy_);
  // The step starts from the buddy's typed text, 9, rather than the stored 5.
  SetWindowText(buddy_, "9");
  Press(VK_UP);
  EXPECT_EQ(GetWindowText(buddy_), "10");
  heard.clear();
  // At the upper end 10 the offer and SB_THUMBPOSITION are still sent, but the value stays 10.
  Press(VK_UP);
  EXPECT_EQ(GetWindowText(buddy_), "10");
  EXPECT_THAT(heard, ElementsAre(Heard{WM_NOTIFY, 10, 1}, Heard{WM_VSCROLL, SB_THUMBPOSITION, 10},
                                 Heard{WM_VSCROLL, SB_ENDSCROLL, 0}));
}

TEST_F(UpDownTest, InAReversedRangeTheUpArrowCountsDown) {
  const HWND upDown = AddSpinner();
  SetRange(upDown, 100, 1);
  SendMessage(upDown, UDM_SETPOS, 0, MakeLParam(50, 0));
  heard.clear();
  SetFocus(buddy_);
  // Range 100..1 with position 50: the up arrow offers delta -1 and the buddy shows 49.
  Press(VK_UP);
  EXPECT_EQ(GetWindowText(buddy_), "49");
  EXPECT_EQ(heard.front(), (Heard{WM_NOTIFY, 50, -1}));
}

TEST_F(UpDownTest, AParentMayRefuseAStep) {
  AddSpinner();
  refuseDeltas = true;
  SetFocus(buddy_);
  Press(VK_UP);
  // The refused step writes nothing and sends no SB_THUMBPOSITION; only the offer and SB_ENDSCROLL
  // are heard.
  EXPECT_EQ(GetWindowText(buddy_), "5");
  EXPECT_THAT(heard, ElementsAre(Heard{WM_NOTIFY, 5, 1}, Heard{WM_VSCROLL, SB_ENDSCROLL, 0}));
}

TEST_F(UpDownTest, WithoutArrowKeysOrOnceTheControlIsGoneTheBuddyKeepsItsKeys) {
  // Without UDS_ARROWKEYS the up-down leaves VK_UP to the buddy.
  const HWND upDown = AddUpDown(UDS_AUTOBUDDY | UDS_SETBUDDYINT);
  SetFocus(buddy_);
  Press(VK_UP);
  const HWND keyed = AddUpDown(UDS_AUTOBUDDY | UDS_ARROWKEYS);
  // Autobuddy would pick the control just above, which is the first up-down, so the buddy is set
  // explicitly. Destroying the control afterwards must hand the arrow keys back to the buddy.
  SendMessage(keyed, UDM_SETBUDDY, static_cast<WPARAM>(buddy_), 0);
  DestroyWindow(keyed);
  Press(VK_DOWN);
  EXPECT_THAT(buddyKeys, ElementsAre(VK_UP, VK_DOWN));
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(IsWindow(upDown));
}

TEST_F(UpDownTest, ABuddyDestroyedFirstIsLeftAlone) {
  const HWND upDown = AddSpinner();
  DestroyWindow(buddy_);
  ScopedMisuseCounter misuse;
  // The answer is the previous position 5. GetPos answers the stored 7 with no error even though
  // SETBUDDYINT would normally read the buddy. No misuse is counted while the buddy is gone.
  EXPECT_EQ(SendMessage(upDown, UDM_SETPOS, 0, MakeLParam(7, 0)), 5);
  EXPECT_EQ(GetPos(upDown), 7);
  EXPECT_EQ(misuse.Total(), 0);
}

TEST_F(UpDownTest, TheArrowsAreClickable) {
  const HWND upDown = AddSpinner();
  // y 2 lies in the up arrow, so 5 becomes 6. y 22, which is 24 minus 2, lies in the down arrow,
  // so two clicks give 4.
  Click(upDown, 2);
  EXPECT_EQ(GetWindowText(buddy_), "6");
  Click(upDown, kBuddyRect.Height() - 2);
  Click(upDown, kBuddyRect.Height() - 2);
  EXPECT_EQ(GetWindowText(buddy_), "4");
  EXPECT_EQ(heard.back(), (Heard{WM_VSCROLL, SB_ENDSCROLL, 0}));
  // Each of the three clicks gives an offer, SB_THUMBPOSITION and SB_ENDSCROLL, so 9 records;
  // capture is released after the last one.
  EXPECT_EQ(heard.size(), 9u);
  EXPECT_EQ(GetCapture(), kNoWindow);
}

TEST_F(UpDownTest, TheArrowsAreDrawnAsButtonsWithTheirGlyphs) {
  const HWND upDown = AddUpDown(0);
  // RDW_UPDATENOW with RDW_ALLCHILDREN paints the parent and the up-down before the pixels are
  // read.
  RedrawWindow(parent_, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  RECT rect;
  GetWindowRect(upDown, &rect);
  const HDC surface = GetWindowSurface(parent_);
  const int32_t x = rect.left - kParentOrigin.x;
  const int32_t y = rect.top - kParentOrigin.y;
  // The control is 24 high, so each button is 12 high: the up button covers rows 0 to 11 and the
  // down button rows 12 to 23.
  const int32_t half = rect.Height() / 2;
  EXPECT_EQ(GetPixel(surface, x, y), GetSysColor(COLOR_BTNHIGHLIGHT)) << "the up arrow's corner";
  EXPECT_EQ(GetPixel(surface, x + rect.Width() - 1, y + half - 1), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(GetPixel(surface, x + 2, y + 2), GetSysColor(COLOR_BTNFACE));
  // The glyph's widest row lies across the middle of each button.
  const int32_t rows = std::min(rect.Width(), half) / 3;
  const int32_t top = (half - rows) / 2;
  // The up glyph is widest at its last row, y + 7. The down glyph is widest at its first row, y +
  // 12 + 4 = y + 16. Both are checked at x + 8.
  EXPECT_EQ(GetPixel(surface, x + rect.Width() / 2, y + top + rows - 1),
            GetSysColor(COLOR_BTNTEXT));
  EXPECT_EQ(GetPixel(surface, x + rect.Width() / 2, y + half + top), GetSysColor(COLOR_BTNTEXT));
}

}  // namespace
