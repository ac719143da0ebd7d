/*
 * Tests for the window system: class registration, creation and destruction order, z-order, window
 * data, subclassing, show/enable/activate, movement, coordinate mapping and hit testing with
 * regions. Every window of the test class runs RecordingProc, which appends each message to the
 * shared `seen` log. Tests read message order from that log, often after clearing it so that only
 * the step under test shows. The fixture resets all the globals and registers the class before
 * each test, because the globals outlive a single test.
 */
#include "platform/window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/caller_assert.h"
#include "platform/input.h"
#include "platform/paint.h"
#include "window_test_support.h"

namespace {

using namespace platform;
using ::testing::ElementsAre;

// One delivered message. Comparing by equality lets ElementsAre match a whole sequence across
// several windows.
struct Seen {
  HWND window;
  UINT message;
  bool operator==(const Seen&) const = default;
};

// Holds messages in arrival order for every window of the test class.
std::vector<Seen> seen;
// RecordingProc's answer to WM_CREATE; -1 makes the creation fail.
LRESULT createAnswer = 0;

// Records what every window of the test class receives, then does as
// DefWindowProc does.
LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Logging before DefWindowProc runs means any message the default handling sends lands after
  // this one.
  seen.push_back({window, message});
  if (message == WM_CREATE) return createAnswer;
  return DefWindowProc(window, message, wParam, lParam);
}

// The procedure that SubclassProc replaced, taken from SetWindowLongPtr's return. It must be set
// before any message reaches SubclassProc, which forwards everything to it.
WNDPROC subclassed = nullptr;
int subclassCalls = 0;
LRESULT SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) {
    ++subclassCalls;
    // Adding 100 shows that both procedures ran: DefWindowProc answers 0 for WM_USER, so
    // SendMessage sees 100.
    return 100 + CallWindowProc(subclassed, window, message, wParam, lParam);
  }
  return CallWindowProc(subclassed, window, message, wParam, lParam);
}

constexpr char kClass[] = "TestWindow";

class WindowTest : public ::testing::Test {
 protected:
  // Registration must succeed in every test, and registering a name twice answers 0, so each test
  // has to start without this class registered.
  WindowTest() {
    seen.clear();
    createAnswer = 0;
    subclassed = nullptr;
    subclassCalls = 0;
    EXPECT_NE(RegisterTestClass(kClass, RecordingProc, CS_DBLCLKS), 0);
  }

  // Without a parent the window is top-level. Passing style 0 creates it hidden.
  static HWND Top(int32_t x, int32_t y, int32_t w, int32_t h, DWORD style = WS_VISIBLE) {
    return CreateWindowEx(0, kClass, "top", style, x, y, w, h, kNoWindow, 0, nullptr);
  }
  // Converts the RECT (left, top, right, bottom) to position and size. `id` becomes the control ID
  // that GetDlgItem and GetDlgCtrlID use.
  static HWND Child(HWND parent, int32_t id, const RECT& r, DWORD style = WS_VISIBLE) {
    return CreateWindowEx(0, kClass, "", WS_CHILD | style, r.left, r.top, r.Width(), r.Height(),
                          parent, id, nullptr);
  }
  // Keeps only the messages for `window`, in their order.
  static std::vector<UINT> MessagesTo(HWND window) {
    std::vector<UINT> messages;
    for (const Seen& s : seen) {
      if (s.window == window) messages.push_back(s.message);
    }
    return messages;
  }
};

// Class names compare without case: "testwindow" is refused, and "TESTWINDOW" finds the first
// class with its own style and spelling. An unknown class creates nothing, and unregistering ends
// lookups.
TEST_F(WindowTest, ClassesAreNamedOnceIgnoringCase) {
  WNDCLASS again;
  again.lpfnWndProc = RecordingProc;
  again.lpszClassName = "testwindow";
  EXPECT_EQ(RegisterClass(again), 0);
  WNDCLASS found;
  ASSERT_TRUE(GetClassInfo("TESTWINDOW", &found));
  EXPECT_EQ(found.style, CS_DBLCLKS);
  EXPECT_STREQ(found.lpszClassName, kClass);
  EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", 0, 0, 0, 1, 1, kNoWindow, 0, nullptr), kNoWindow);
  EXPECT_TRUE(UnregisterClass(kClass));
  EXPECT_FALSE(GetClassInfo(kClass, &found));
}

// WM_SIZE and WM_MOVE report the initial rectangle. WM_SHOWWINDOW follows because Top passes
// WS_VISIBLE.
TEST_F(WindowTest, CreationSendsItsMessagesInOrder) {
  const HWND window = Top(10, 20, 300, 200);
  ASSERT_NE(window, kNoWindow);
  EXPECT_THAT(MessagesTo(window),
              ElementsAre(WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW));
  EXPECT_EQ(GetWindowText(window), "top");
  std::string name;
  ASSERT_TRUE(GetClassName(window, &name));
  EXPECT_EQ(name, kClass);
}

// HookNextWindowCreation answers whether a hook was already waiting. The hook runs for the next
// window only, before that window gets any message.
TEST_F(WindowTest, TheCreationHookRunsOnceBeforeTheFirstMessage) {
  std::vector<HWND> hooked;
  size_t seenWhenHooked = 0;
  EXPECT_FALSE(HookNextWindowCreation([&](HWND window) {
    hooked.push_back(window);
    seenWhenHooked = seen.size();
  }));
  const HWND first = Top(0, 0, 10, 10);
  const HWND second = Top(0, 0, 10, 10);
  EXPECT_THAT(hooked, ElementsAre(first));
  EXPECT_EQ(seenWhenHooked, 0u);
  EXPECT_NE(second, kNoWindow);
  // Clearing answers false because the first window used up the hook.
  EXPECT_FALSE(HookNextWindowCreation(nullptr)) << "taken by the first window";

  // A creation that fails before there is a window leaves the hook set.
  HookNextWindowCreation([&](HWND window) { hooked.push_back(window); });
  // The class is unknown, so no window exists and the hook stays waiting. The next call answers
  // true and clears it, so nothing more is added to `hooked`.
  EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", 0, 0, 0, 1, 1, kNoWindow, 0, nullptr), kNoWindow);
  EXPECT_TRUE(HookNextWindowCreation(nullptr));
  EXPECT_EQ(hooked.size(), 1u);
}

// The window exists long enough to receive messages, so its handle comes from the log. After
// WM_CREATE it is destroyed without WM_SIZE, WM_MOVE or WM_SHOWWINDOW, and no top-level window is
// left.
TEST_F(WindowTest, CreateAnsweringMinusOneFailsTheCreation) {
  createAnswer = -1;
  EXPECT_EQ(Top(0, 0, 10, 10), kNoWindow);
  ASSERT_FALSE(seen.empty());
  const HWND failed = seen.front().window;
  EXPECT_FALSE(IsWindow(failed));
  EXPECT_THAT(MessagesTo(failed), ElementsAre(WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY));
  EXPECT_EQ(GetTopWindow(kNoWindow), kNoWindow);
}

TEST_F(WindowTest, DestroyingGoesToOwnedWindowsAndChildrenBeforeTheWindowEnds) {
  const HWND top = Top(0, 0, 100, 100);
  const HWND child = Child(top, 1, {0, 0, 10, 10});
  const HWND grandchild = Child(child, 2, {0, 0, 5, 5});
  const HWND owned = CreateWindowEx(0, kClass, "", WS_POPUP, 0, 0, 5, 5, top, 0, nullptr);
  seen.clear();
  EXPECT_TRUE(DestroyWindow(top));
  // The owned popup is destroyed completely first. Then WM_DESTROY goes down from the top through
  // its descendants, and WM_NCDESTROY comes back up, so the top window ends last.
  EXPECT_THAT(seen, ElementsAre(Seen{owned, WM_DESTROY}, Seen{owned, WM_NCDESTROY},
                                Seen{top, WM_DESTROY}, Seen{child, WM_DESTROY},
                                Seen{grandchild, WM_DESTROY}, Seen{grandchild, WM_NCDESTROY},
                                Seen{child, WM_NCDESTROY}, Seen{top, WM_NCDESTROY}));
  for (const HWND w : {top, child, grandchild, owned}) EXPECT_FALSE(IsWindow(w));
  // The second DestroyWindow on a dead handle fails and counts one stale-window misuse.
  const ScopedMisuseCounter misuses;
  EXPECT_FALSE(DestroyWindow(top));
  EXPECT_EQ(misuses.Count(Misuse::kStaleWindow), 1) << "destroyed once";
}

// Each new child goes on top, giving the order c, b, a. HWND_BOTTOM moves c last (b, a, c).
// Inserting after b then gives b, c, a.
TEST_F(WindowTest, ChildrenKeepAZOrderNewestOnTop) {
  const HWND top = Top(0, 0, 100, 100);
  const HWND a = Child(top, 1, {0, 0, 10, 10});
  const HWND b = Child(top, 2, {0, 0, 10, 10});
  const HWND c = Child(top, 3, {0, 0, 10, 10});
  EXPECT_EQ(GetWindow(top, GW_CHILD), c);
  EXPECT_EQ(GetTopWindow(top), c);
  EXPECT_EQ(GetNextWindow(c, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), kNoWindow);
  EXPECT_EQ(GetWindow(a, GW_HWNDPREV), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDFIRST), c);
  EXPECT_EQ(GetWindow(b, GW_HWNDLAST), a);
  SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetTopWindow(top), b);
  SetWindowPos(c, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), c);
  EXPECT_EQ(GetParent(a), top);
  EXPECT_TRUE(IsChild(top, a));
  EXPECT_EQ(GetDlgItem(top, 2), b);
  EXPECT_EQ(GetDlgCtrlID(b), 2);
}

// For a popup the parent argument sets the owner. GetParent answers it, but the popup is not a
// child; it is the newest top-level window.
TEST_F(WindowTest, APopupsParentIsItsOwner) {
  const HWND owner = Top(0, 0, 100, 100);
  const HWND popup = CreateWindowEx(0, kClass, "", WS_POPUP, 0, 0, 5, 5, owner, 0, nullptr);
  EXPECT_EQ(GetParent(popup), owner);
  EXPECT_EQ(GetWindow(popup, GW_OWNER), owner);
  EXPECT_FALSE(IsChild(owner, popup));
  EXPECT_EQ(GetTopWindow(kNoWindow), popup);
}

// Each Set call answers the previous value: 0 before user data and the ID, and the old style for
// GWL_STYLE.
TEST_F(WindowTest, LongsTextAndPropertiesAreKept) {
  const HWND window = Top(0, 0, 10, 10, WS_VISIBLE | WS_CLIPCHILDREN);
  EXPECT_EQ(GetWindowLongPtr(window, GWL_STYLE), LONG_PTR{WS_VISIBLE | WS_CLIPCHILDREN});
  EXPECT_EQ(SetWindowLongPtr(window, GWLP_USERDATA, 77), 0);
  EXPECT_EQ(GetWindowLongPtr(window, GWLP_USERDATA), 77);
  EXPECT_EQ(SetWindowLongPtr(window, GWL_ID, 9), 0);
  EXPECT_EQ(GetDlgCtrlID(window), 9);
  EXPECT_EQ(SetWindowLong(window, GWL_STYLE, WS_VISIBLE), int32_t{WS_VISIBLE | WS_CLIPCHILDREN});
  EXPECT_EQ(GetWindowLong(window, GWL_STYLE), int32_t{WS_VISIBLE});
  EXPECT_TRUE(SetWindowText(window, "\x95\x5c"));  // a double-byte character
  EXPECT_EQ(GetWindowText(window), "\x95\x5c");
  // The length counts bytes.
  EXPECT_EQ(GetWindowTextLength(window), 2);
  char buffer[2];
  // A two-byte buffer holds one byte plus the terminator, so one byte is copied and 1 is answered.
  EXPECT_EQ(SendMessage(window, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)), 1);
  EXPECT_STREQ(buffer, "\x95") << "cut to the buffer";
  EXPECT_TRUE(SetProp(window, "Lexora.Caret", 5));
  EXPECT_EQ(GetProp(window, "Lexora.Caret"), 5u);
  // RemoveProp answers the value it took away. After that, GetProp answers 0.
  EXPECT_EQ(RemoveProp(window, "Lexora.Caret"), 5u);
  EXPECT_EQ(GetProp(window, "Lexora.Caret"), 0u);
}

TEST_F(WindowTest, SubclassingChainsToThePreviousProcedure) {
  const HWND window = Top(0, 0, 10, 10);
  // The previous procedure is stored before any message is sent, so SubclassProc can chain to it.
  subclassed = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc)));
  EXPECT_EQ(subclassed, RecordingProc);
  seen.clear();
  EXPECT_EQ(SendMessage(window, WM_USER, 0, 0), 100);
  EXPECT_EQ(subclassCalls, 1);
  EXPECT_THAT(MessagesTo(window), ElementsAre(WM_USER)) << "the class procedure saw it too";
}

// A window that takes no input-method characters gets their bytes as a
// keyboard would type them, each a WM_CHAR in order.
TEST_F(WindowTest, TheDefaultTurnsAnInputMethodCharacterIntoItsBytes) {
  const HWND window = Top(0, 0, 10, 10);
  // The two-byte value is posted high byte first (0x81, then 0x40). A single-byte 'a' is posted as
  // it is.
  SendMessage(window, WM_IME_CHAR, 0x8140, 1);
  SendMessage(window, WM_IME_CHAR, 'a', 1);
  std::vector<WPARAM> characters;
  MSG msg;
  // Only the keyboard message range is drained, so other queued messages stay.
  while (PeekMessage(&msg, window, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    EXPECT_EQ(msg.message, WM_CHAR);
    characters.push_back(msg.wParam);
  }
  EXPECT_THAT(characters, ElementsAre(0x81u, 0x40u, WPARAM{'a'}));
}

TEST_F(WindowTest, ShowAndEnableAnswerThePreviousState) {
  // Style 0 hides the top window. The child has WS_VISIBLE but does not count as visible while its
  // parent is hidden.
  const HWND top = Top(0, 0, 100, 100, 0);
  const HWND child = Child(top, 1, {0, 0, 10, 10});
  EXPECT_FALSE(IsWindowVisible(child)) << "its parent is hidden";
  seen.clear();
  // ShowWindow answers the earlier visibility. The second call finds the window already shown and
  // sends nothing, as the log below shows.
  EXPECT_FALSE(ShowWindow(top, SW_SHOWNA));
  EXPECT_TRUE(ShowWindow(top, SW_SHOWNA));
  EXPECT_TRUE(IsWindowVisible(child));
  EXPECT_TRUE(ShowWindow(top, SW_HIDE));
  // EnableWindow answers whether the window was disabled before. WM_ENABLE is sent only on a
  // change, so two appear.
  EXPECT_FALSE(EnableWindow(child, false));
  EXPECT_TRUE(EnableWindow(child, false));
  EXPECT_FALSE(IsWindowEnabled(child));
  EXPECT_TRUE(EnableWindow(child, true));
  // Shown, the window and its child are erased before ShowWindow returns.
  EXPECT_THAT(seen, ElementsAre(Seen{top, WM_SHOWWINDOW}, Seen{top, WM_ERASEBKGND},
                                Seen{child, WM_ERASEBKGND}, Seen{top, WM_SHOWWINDOW},
                                Seen{child, WM_ENABLE}, Seen{child, WM_ENABLE}));
}

TEST_F(WindowTest, ShowingActivatesUnlessToldNotToAndHidingGivesActivationUp) {
  const HWND top = Top(0, 0, 100, 100, 0);
  // SW_SHOWNOACTIVATE leaves no window active.
  ShowWindow(top, SW_SHOWNOACTIVATE);
  EXPECT_EQ(GetActiveWindow(), kNoWindow);
  ShowWindow(top, SW_HIDE);
  seen.clear();
  ShowWindow(top, SW_SHOW);
  EXPECT_EQ(GetActiveWindow(), top);
  EXPECT_EQ(GetFocus(), top);
  // Activation follows the show and erase: app, then window, then focus.
  EXPECT_THAT(MessagesTo(top),
              ElementsAre(WM_SHOWWINDOW, WM_ERASEBKGND, WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS));
  seen.clear();
  ShowWindow(top, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), kNoWindow);
  // Hiding the active window undoes activation in reverse order and leaves no active window.
  EXPECT_THAT(MessagesTo(top),
              ElementsAre(WM_SHOWWINDOW, WM_KILLFOCUS, WM_ACTIVATE, WM_ACTIVATEAPP));
}

// A window that readies itself on its first erase is ready once ShowWindow
// returns; its hidden children stay unerased and the paint still follows.
TEST_F(WindowTest, ShowingErasesTheWindowAndItsShownChildrenAtOnce) {
  // Created hidden so that showing it later is the step being checked.
  const HWND top = Top(0, 0, 100, 100, 0);
  const HWND shown = Child(top, 1, {0, 0, 10, 10});
  // Style 0 keeps this child hidden, so the parent's show does not erase it.
  const HWND hidden = Child(top, 2, {10, 0, 20, 10}, 0);
  seen.clear();
  ShowWindow(top, SW_SHOWNA);
  EXPECT_THAT(MessagesTo(top), ElementsAre(WM_SHOWWINDOW, WM_ERASEBKGND));
  EXPECT_THAT(MessagesTo(shown), ElementsAre(WM_ERASEBKGND));
  EXPECT_THAT(MessagesTo(hidden), ElementsAre());
  seen.clear();
  MSG msg;
  while (PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  // Without a class brush the default erase erased nothing, so the paint
  // asks again.
  EXPECT_THAT(MessagesTo(top), ElementsAre(WM_PAINT, WM_ERASEBKGND));
  // The shown child also got a paint, with the erase asked for again.
  EXPECT_THAT(MessagesTo(shown), ElementsAre(WM_PAINT, WM_ERASEBKGND));
}

// A child shown under a hidden parent is not on the screen yet: it is
// erased as the parent shows, at the size the parent gave it by then.
TEST_F(WindowTest, AChildShownUnderAHiddenParentIsErasedAsTheParentShows) {
  const HWND top = Top(0, 0, 100, 100, 0);
  // Both start hidden. Showing the child alone gives only WM_SHOWWINDOW, with no erase.
  const HWND child = Child(top, 1, {0, 0, 10, 10}, 0);
  seen.clear();
  ShowWindow(child, SW_SHOW);
  EXPECT_THAT(MessagesTo(child), ElementsAre(WM_SHOWWINDOW));
  seen.clear();
  ShowWindow(top, SW_SHOWNA);
  // The erase comes when the parent shows.
  EXPECT_THAT(MessagesTo(child), ElementsAre(WM_ERASEBKGND));
}

TEST_F(WindowTest, MovingSendsPositionChangedThenMoveAndSize) {
  const HWND window = Top(0, 0, 100, 100);
  seen.clear();
  EXPECT_TRUE(MoveWindow(window, 5, 6, 100, 100, true));
  // Only the position changed, so there is no WM_SIZE.
  EXPECT_THAT(MessagesTo(window), ElementsAre(WM_WINDOWPOSCHANGED, WM_MOVE));
  seen.clear();
  EXPECT_TRUE(SetWindowPos(window, HWND_TOP, 0, 0, 50, 40, SWP_NOMOVE | SWP_NOZORDER));
  // With SWP_NOMOVE only the size changes, to 50x40, so WM_SIZE comes without WM_MOVE.
  EXPECT_THAT(MessagesTo(window), ElementsAre(WM_WINDOWPOSCHANGED, WM_SIZE));
  RECT rect;
  ASSERT_TRUE(GetWindowRect(window, &rect));
  // Position (5, 6) is kept with the new size: 5+50=55 and 6+40=46.
  EXPECT_EQ(rect, (RECT{5, 6, 55, 46}));
  ASSERT_TRUE(GetClientRect(window, &rect));
  // With no frame style, the client area is the whole window.
  EXPECT_EQ(rect, (RECT{0, 0, 50, 40}));
}

TEST_F(WindowTest, CoordinatesMapThroughTheParents) {
  const HWND top = Top(100, 50, 400, 300);
  const HWND child = Child(top, 1, {10, 20, 110, 120});
  const HWND inner = Child(child, 2, {5, 5, 25, 25});
  POINT point{1, 2};
  ASSERT_TRUE(ClientToScreen(inner, &point));
  // The point adds each origin on its way out: 1+5+10+100=116 and 2+5+20+50=77.
  EXPECT_EQ(point, (POINT{116, 77}));
  ASSERT_TRUE(ScreenToClient(child, &point));
  // The child's client origin is at screen (110, 70), so the point is 116-110=6 and 77-70=7.
  EXPECT_EQ(point, (POINT{6, 7}));
  RECT rect;
  ASSERT_TRUE(GetWindowRect(inner, &rect));
  // Inner's origin is at screen (115, 75), with size 20x20.
  EXPECT_EQ(rect, (RECT{115, 75, 135, 95}));
}

TEST_F(WindowTest, PointsFindTheDeepestReachableWindow) {
  const HWND top = Top(100, 100, 400, 300);
  const HWND lower = Child(top, 1, {0, 0, 200, 200});
  const HWND upper = Child(top, 2, {100, 0, 300, 200});
  const HWND inner = Child(lower, 3, {10, 10, 50, 50});
  // In screen terms lower spans 100..300, upper 200..400 in x, and inner 110..150, so (120, 120)
  // is in inner.
  EXPECT_EQ(WindowFromPoint({120, 120}), inner);
  EXPECT_EQ(WindowFromPoint({250, 150}), upper) << "the upper sibling wins where they overlap";
  EXPECT_EQ(WindowFromPoint({450, 350}), top);
  // The point lies outside every window.
  EXPECT_EQ(WindowFromPoint({50, 50}), kNoWindow);
  EnableWindow(upper, false);
  // WindowFromPoint passes over the disabled upper child to the one beneath.
  EXPECT_EQ(WindowFromPoint({250, 150}), lower);
  EXPECT_EQ(ChildWindowFromPoint(top, {150, 50}), upper) << "disabled ones count here";
  EXPECT_EQ(ChildWindowFromPointEx(top, {150, 50}, CWP_SKIPDISABLED), lower);
  // These points are in top's client coordinates. (350, 250) lies in no child, so top itself is
  // found; (500, 50) lies past top's width of 400.
  EXPECT_EQ(ChildWindowFromPoint(top, {350, 250}), top);
  EXPECT_EQ(ChildWindowFromPoint(top, {500, 50}), kNoWindow);
}

TEST_F(WindowTest, AWindowRegionDecidesWhichPointsFindTheWindow) {
  const HWND top = Top(100, 100, 400, 300);
  const HWND lower = Child(top, 1, {0, 0, 200, 200});
  const HWND upper = Child(top, 2, {100, 0, 300, 200});
  // The upper child keeps only its right half (its own coordinates).
  ASSERT_TRUE(SetWindowRgn(upper, CreateRectRgn(100, 0, 200, 200), false));
  struct Case {
    POINT screen;
    HWND found;
  };
  const Case cases[] = {
      {{250, 150}, lower},  // outside the upper child's region: the one beneath
      {{350, 150}, upper},  // inside it
      {{450, 150}, top},    // past the children
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowFromPoint(c.screen), c.found) << c.screen.x << "," << c.screen.y;
  }
  // Client x 150 is x 50 in upper, outside its region, so lower is found; x 250 is upper's 150,
  // inside it.
  EXPECT_EQ(ChildWindowFromPoint(top, {150, 50}), lower);
  EXPECT_EQ(ChildWindowFromPoint(top, {250, 50}), upper);
  // A round-cornered region with 100x100 corner ellipses cuts off the corners. Client (1, 1) is
  // the same point as screen (101, 101).
  ASSERT_TRUE(SetWindowRgn(top, CreateRoundRectRgn(0, 0, 400, 300, 100, 100), false));
  EXPECT_EQ(ChildWindowFromPoint(top, {1, 1}), kNoWindow) << "a cut-off corner is outside";
  EXPECT_EQ(WindowFromPoint({101, 101}), kNoWindow);
  // The middle of the top edge stays inside the region, and lower covers it.
  EXPECT_EQ(ChildWindowFromPoint(top, {150, 1}), lower);
}

TEST_F(WindowTest, TheWindowKeepsItsRegionAndHandsOutCopies) {
  const HWND top = Top(0, 0, 100, 100);
  UniqueRegion copy = CreateRectRgn(0, 0, 0, 0);
  // GetWindowRgn copies into the caller's region and answers its kind: ERROR when the window has
  // none, SIMPLEREGION for a rectangle.
  EXPECT_EQ(GetWindowRgn(top, copy.get()), ERROR) << "no region yet";
  ASSERT_TRUE(SetWindowRgn(top, CreateRectRgn(10, 10, 20, 20), true));
  EXPECT_EQ(GetWindowRgn(top, copy.get()), SIMPLEREGION);
  OffsetRgn(copy.get(), 5, 5);
  UniqueRegion again = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(top, again.get()), SIMPLEREGION);
  RECT box;
  GetRgnBox(again.get(), &box);
  EXPECT_EQ(box, (RECT{10, 10, 20, 20})) << "changing the copy leaves the window's own alone";
  // A null region removes the window's region, so (50, 50) finds the whole window again.
  ASSERT_TRUE(SetWindowRgn(top, nullptr, false));
  EXPECT_EQ(GetWindowRgn(top, again.get()), ERROR);
  EXPECT_EQ(WindowFromPoint({50, 50}), top);
  // The call fails when there is no window.
  EXPECT_FALSE(SetWindowRgn(kNoWindow, CreateRectRgn(0, 0, 1, 1), false));
}

}  // namespace
