/*
 * Tests the emulated keyboard and mouse input path. Events handed in through keybd_event and
 * mouse_event are queued, read with PeekMessage, turned into characters by TranslateMessage and
 * delivered by DispatchMessage to InputProc, which records what it sees in globals. The fixture
 * resets those globals, registers a double-click class and creates a visible top-level window at
 * (100, 100) with a 50 by 50 child at (10, 10) inside it, so the child's client origin lies at
 * screen (110, 110). Other tests cover keyboard hooks, the screen reader's key callback, the order
 * of focus and activation messages, mouse capture, the keyboard state and which windows the
 * display is asked to bring to the front.
 */
#include "platform/input.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/display_backend.h"
#include "platform/input_reading.h"
#include "platform/paint.h"
#include "platform/window.h"
#include "window_test_support.h"

namespace {

using namespace platform;
using ::testing::ElementsAre;

// One message as InputProc saw it; the defaulted equality lets ElementsAre compare whole records.
struct Seen {
  HWND window;
  UINT message;
  WPARAM wParam;
  bool operator==(const Seen&) const = default;
};

// Shared with InputProc, which has no per-test state of its own; the fixture's constructor clears
// them.
std::vector<Seen> seen;
std::vector<SHORT> keyStateAtKeyDown;
// InputProc's answer to WM_MOUSEACTIVATE, switched by tests that need a click that does not
// activate.
LRESULT mouseActivateAnswer = MA_ACTIVATE;

// Leaves out creation, sizing, moving, painting and cursor messages, so expectations list only
// input, focus, activation and capture messages.
bool IsInteresting(UINT message) {
  return message != WM_SETCURSOR && message != WM_NCCREATE && message != WM_CREATE &&
         message != WM_SIZE && message != WM_MOVE && message != WM_SHOWWINDOW &&
         message != WM_PAINT && message != WM_ERASEBKGND;
}

LRESULT InputProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (IsInteresting(message)) seen.push_back({window, message, wParam});
  // Samples A's state while each key-down is handled, to show that GetKeyState follows the message
  // being handled.
  if (message == WM_KEYDOWN) keyStateAtKeyDown.push_back(GetKeyState('A'));
  if (message == WM_MOUSEACTIVATE) return mouseActivateAnswer;
  return DefWindowProc(window, message, wParam, lParam);
}

int hookCalls = 0;
// Counts every key it is called for and eats only X by answering nonzero; Y and other keys go on
// to the window.
LRESULT EatingHook(int, WPARAM vk, LPARAM) {
  ++hookCalls;
  return vk == 'X' ? 1 : 0;
}

// The newer hook counts and hands each key on to the one before it.
HHOOK passingHook = 0;
int passingCalls = 0;
// Forwards with the global handle, so passingHook must hold this hook's own handle before any key
// arrives; passingCalls is reset by the test, not the fixture.
LRESULT PassingHook(int code, WPARAM vk, LPARAM lParam) {
  ++passingCalls;
  return CallNextHookEx(passingHook, code, vk, lParam);
}

constexpr char kClass[] = "InputWindow";

class InputTest : public ::testing::Test {
 protected:
  // Each test starts from reset globals and two fresh windows.
  InputTest() {
    seen.clear();
    keyStateAtKeyDown.clear();
    mouseActivateAnswer = MA_ACTIVATE;
    hookCalls = 0;
    // CS_DBLCLKS is what turns a quick second press into WM_LBUTTONDBLCLK in the mouse test.
    RegisterTestClass(kClass, InputProc, CS_DBLCLKS);
    top_ = CreateWindowEx(0, kClass, "", WS_VISIBLE, 100, 100, 200, 200, kNoWindow, 0, nullptr);
    child_ = CreateWindowEx(0, kClass, "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, top_, 1, nullptr);
    // Clearing again drops the messages sent while the windows were created.
    seen.clear();
  }

  // Removes and dispatches everything queued, translating keys first so that WM_CHAR and
  // WM_SYSCHAR reach the window in the same pump.
  static void Pump() {
    MSG msg;
    while (PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  // Hands in a key with scan code 0; Key(vk) presses and Key(vk, true) releases.
  static void Key(BYTE vk, bool up = false) { keybd_event(vk, 0, up ? KEYEVENTF_KEYUP : 0, 0); }
  static std::vector<Seen> Only(UINT message) {
    std::vector<Seen> found;
    for (const Seen& s : seen) {
      if (s.message == message) found.push_back(s);
    }
    return found;
  }

  HWND top_ = kNoWindow;
  HWND child_ = kNoWindow;
};

TEST_F(InputTest, KeyStateAnswersForTheMessageBeingHandled) {
  SetFocus(child_);
  Key('A');
  Key('A', true);
  EXPECT_EQ(GetAsyncKeyState('A'), 0) << "the up is handed in already";
  EXPECT_EQ(GetKeyState('A'), 0) << "but nothing is taken yet";
  // Pumping takes the down and then the up, so InputProc samples A while its own down is current,
  // and the state then ends released with the toggle bit set.
  Pump();
  ASSERT_EQ(keyStateAtKeyDown.size(), 1u);
  EXPECT_LT(keyStateAtKeyDown[0], 0) << "down while its own key-down is handled";
  EXPECT_EQ(GetKeyState('A') & 0x8000, 0);
  EXPECT_EQ(GetKeyState('A') & 1, 1) << "pressed once: toggled";
}

TEST_F(InputTest, KeyMessagesCarryScanCodeAndPreviousState) {
  SetFocus(child_);
  keybd_event('A', 0x80, 0, 0);
  keybd_event('A', 0x80, 0, 0);
  keybd_event('A', 0x80, KEYEVENTF_KEYUP | KEYEVENTF_EXTENDEDKEY, 0);
  std::vector<LPARAM> params;
  MSG msg;
  while (PeekMessage(&msg, kNoWindow, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE))
    params.push_back(msg.lParam);
  // Two presses without a release make the second carry the was-down bit; the release carries
  // released, was-down and the extended flag it was handed in with. Every message has a repeat
  // count of one and scan code 0x80.
  const LPARAM scan = LPARAM{0x80} << kKeyScanShift;
  EXPECT_THAT(params,
              ElementsAre(kKeyRepeatOne | scan, kKeyRepeatOne | scan | kKeyWasDown,
                          kKeyRepeatOne | scan | kKeyExtended | kKeyWasDown | kKeyReleased));
}

TEST_F(InputTest, KeysHandedInDuringAMessageComeAfterIt) {
  SetFocus(child_);
  Key('A');
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, kNoWindow, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
  seen.clear();
  Key('B');
  // B was handed in after A's key-down was taken but before WM_USER is posted, yet WM_USER is
  // dispatched first.
  PostMessage(child_, WM_USER, 0, 0);
  Pump();
  std::vector<UINT> order;
  for (const Seen& s : seen) {
    if (s.message == WM_USER || s.message == WM_KEYDOWN) {
      order.push_back(s.message == WM_KEYDOWN ? static_cast<UINT>(s.wParam) : s.message);
    }
  }
  EXPECT_THAT(order, ElementsAre(WM_USER, 'B')) << "posted messages go before input";
}

TEST_F(InputTest, AltGivesSystemKeysAndCharacters) {
  SetFocus(child_);
  Key(VK_MENU);
  Key('F');
  MSG msg;
  // Alt pressed alone is already reported as a system key.
  ASSERT_TRUE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_SYSKEYDOWN);
  EXPECT_EQ(msg.wParam, VK_MENU);
  ASSERT_TRUE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_SYSKEYDOWN);
  EXPECT_NE(msg.lParam & kKeyAltDown, 0);
  // Translating the Alt+F press queues WM_SYSCHAR with the unshifted letter, since Shift is not
  // held.
  EXPECT_TRUE(TranslateMessage(&msg));
  ASSERT_TRUE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_SYSCHAR);
  EXPECT_EQ(msg.wParam, WPARAM{'f'});
}

TEST_F(InputTest, ADoubleByteCharacterArrivesLeadByteFirst) {
  SetFocus(child_);
  TypeCharacter(0x3042);  // HIRAGANA LETTER A, 82 A0 in CP932
  TypeCharacter(0xFF5E);  // FULLWIDTH TILDE, only in CP932: 81 60
  Pump();
  // Each character is split into two WM_CHAR messages, lead byte first and then trail byte.
  EXPECT_THAT(Only(WM_CHAR), ElementsAre(Seen{child_, WM_CHAR, 0x82}, Seen{child_, WM_CHAR, 0xA0},
                                         Seen{child_, WM_CHAR, 0x81}, Seen{child_, WM_CHAR, 0x60}));
}

// One layout case: the WM_CHAR a key types with or without Shift held. The same key can type
// different characters, as Shift+2 does under the two layouts.
struct LayoutCase {
  KeyboardLayout layout;
  bool shift;
  BYTE vk;
  WPARAM character;
};

class LayoutTest : public InputTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, KeysTypeTheirLayoutsCharacters) {
  const LayoutCase& c = GetParam();
  SetKeyboardLayout(c.layout);
  SetFocus(child_);
  if (c.shift) Key(VK_SHIFT);
  Key(c.vk);
  Pump();
  EXPECT_THAT(Only(WM_CHAR), ElementsAre(Seen{child_, WM_CHAR, c.character}));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutTest,
    ::testing::Values(LayoutCase{KeyboardLayout::kJp106, false, 'A', 'a'},
                      LayoutCase{KeyboardLayout::kJp106, true, 'A', 'A'},
                      LayoutCase{KeyboardLayout::kJp106, true, '2', '"'},
                      LayoutCase{KeyboardLayout::kUs, true, '2', '@'},
                      LayoutCase{KeyboardLayout::kJp106, false, VK_OEM_3, '@'},
                      LayoutCase{KeyboardLayout::kUs, false, VK_OEM_3, '`'},
                      LayoutCase{KeyboardLayout::kJp106, true, VK_OEM_102, '_'},
                      LayoutCase{KeyboardLayout::kUs, true, VK_OEM_7, '"'},
                      LayoutCase{KeyboardLayout::kJp106, false, VK_RETURN, '\r'}));

TEST_F(InputTest, ControlLettersTypeControlCharacters) {
  SetFocus(child_);
  Key(VK_CONTROL);
  Key('C');
  Pump();
  // Control with a letter types that letter's position in the alphabet, so C gives 0x03.
  EXPECT_THAT(Only(WM_CHAR), ElementsAre(Seen{child_, WM_CHAR, 0x03}));
}

TEST_F(InputTest, CtrlAltLettersTypeNothing) {
  SetFocus(child_);
  Key(VK_CONTROL);
  Key(VK_MENU);
  Key('J');
  Pump();
  // Control with Alt still delivers J's key-down, but no character of either kind.
  EXPECT_EQ(Only(WM_KEYDOWN).back(), (Seen{child_, WM_KEYDOWN, 'J'}));
  EXPECT_TRUE(Only(WM_CHAR).empty());
  EXPECT_TRUE(Only(WM_SYSCHAR).empty());
}

TEST_F(InputTest, HooksSeeKeysBeforeTheWindowAndMayEatThem) {
  SetFocus(child_);
  const HHOOK hook = SetWindowsHookEx(WH_KEYBOARD, EatingHook, 0, GetCurrentThreadId());
  ASSERT_NE(hook, 0u);
  Key('X');
  Key('Y');
  Pump();
  // The hook ran for both keys, but only Y reached the window.
  EXPECT_EQ(hookCalls, 2);
  EXPECT_THAT(Only(WM_KEYDOWN), ElementsAre(Seen{child_, WM_KEYDOWN, 'Y'}));
  EXPECT_LT(GetKeyState('X'), 0) << "an eaten key still counts as pressed";
  EXPECT_TRUE(UnhookWindowsHookEx(hook));
  // Once unhooked, X reaches the window without the hook seeing it, so the count stays at 2 and
  // two key-downs have now arrived.
  Key('X');
  Pump();
  EXPECT_EQ(hookCalls, 2);
  EXPECT_EQ(Only(WM_KEYDOWN).size(), 2u);
}

// The screen reader's hook takes the keypad's 8 (the cursor block's Up,
// not extended) with Shift held, down and up.
struct ReaderSaw {
  int key;
  unsigned keyData;
  int modifiers;
  bool operator==(const ReaderSaw&) const = default;
};
std::vector<ReaderSaw> readerSaw;
// Records each call and takes only Up without the extended flag by answering 1; every other key
// answers 0 and goes on.
int ReaderHook(int key, unsigned keyData, int modifiers) {
  readerSaw.push_back({key, keyData, modifiers});
  return key == VK_UP && (keyData & kKeyExtended) == 0 ? 1 : 0;
}

TEST_F(InputTest, TheReadersHookSeesEachKeyFirstAndMayTakeIt) {
  SetFocus(child_);
  readerSaw.clear();
  // Installs only the key callback; SetInputReader({}) removes it again before the hook is
  // removed.
  SetInputReader({.key = ReaderHook});
  const HHOOK hook = SetWindowsHookEx(WH_KEYBOARD, EatingHook, 0, GetCurrentThreadId());
  Key(VK_SHIFT);
  Key(VK_UP);
  Key(VK_UP, true);
  keybd_event(VK_UP, 0, KEYEVENTF_EXTENDEDKEY, 0);
  Pump();
  SetInputReader({});
  UnhookWindowsHookEx(hook);
  // A release carries released and was-down together.
  const unsigned released = static_cast<unsigned>(kKeyReleased | kKeyWasDown);
  // Shift is already among the modifiers when its own press is reported.
  EXPECT_THAT(readerSaw,
              ElementsAre(ReaderSaw{VK_SHIFT, kKeyRepeatOne, reader::kModifierShift},
                          ReaderSaw{VK_UP, kKeyRepeatOne, reader::kModifierShift},
                          ReaderSaw{VK_UP, kKeyRepeatOne | released, reader::kModifierShift},
                          ReaderSaw{VK_UP, kKeyRepeatOne | kKeyExtended, reader::kModifierShift}));
  EXPECT_EQ(hookCalls, 2) << "Shift and the cursor block's Up";
  // The taken Up press and its release never reach the WH_KEYBOARD hook or the window, so no
  // key-up arrives at all.
  EXPECT_THAT(Only(WM_KEYDOWN),
              ElementsAre(Seen{child_, WM_KEYDOWN, VK_SHIFT}, Seen{child_, WM_KEYDOWN, VK_UP}));
  EXPECT_TRUE(Only(WM_KEYUP).empty());
}

TEST_F(InputTest, TheNewestHookRunsFirstAndHandsKeysOnDownTheChain) {
  SetFocus(child_);
  passingCalls = 0;
  // Installed after EatingHook, PassingHook is the newest hook and runs first.
  const HHOOK eating = SetWindowsHookEx(WH_KEYBOARD, EatingHook, 0, GetCurrentThreadId());
  passingHook = SetWindowsHookEx(WH_KEYBOARD, PassingHook, 0, GetCurrentThreadId());
  Key('X');
  Key('Y');
  Pump();
  EXPECT_EQ(passingCalls, 2);
  EXPECT_EQ(hookCalls, 2) << "reached through CallNextHookEx";
  EXPECT_THAT(Only(WM_KEYDOWN), ElementsAre(Seen{child_, WM_KEYDOWN, 'Y'}))
      << "the older hook's answer is the chain's";
  EXPECT_TRUE(UnhookWindowsHookEx(eating));
  Key('X');
  Pump();
  // Only PassingHook is left, and its CallNextHookEx reaches the end of the chain.
  EXPECT_EQ(passingCalls, 3);
  EXPECT_EQ(hookCalls, 2);
  EXPECT_EQ(Only(WM_KEYDOWN).size(), 2u) << "the end of the chain answers 0";
  EXPECT_TRUE(UnhookWindowsHookEx(passingHook));
}

TEST_F(InputTest, FocusActivatesItsTopLevelWindowFirst) {
  // top_ is not active yet, so it is activated and given focus before focus moves on to the child;
  // SetFocus answers the previous focus, which is none.
  EXPECT_EQ(SetFocus(child_), kNoWindow);
  EXPECT_THAT(seen, ElementsAre(Seen{top_, WM_ACTIVATEAPP, 1}, Seen{top_, WM_ACTIVATE, WA_ACTIVE},
                                Seen{top_, WM_SETFOCUS, kNoWindow},
                                Seen{top_, WM_KILLFOCUS, child_}, Seen{child_, WM_SETFOCUS, top_}));
  EXPECT_EQ(GetFocus(), child_);
  EXPECT_EQ(GetActiveWindow(), top_);
  seen.clear();
  // Destroying the focused child takes focus away and gives it to no other window.
  DestroyWindow(child_);
  EXPECT_EQ(seen.front(), (Seen{child_, WM_KILLFOCUS, kNoWindow}));
  EXPECT_EQ(GetFocus(), kNoWindow);
}

TEST_F(InputTest, ActivationMovesBetweenTopLevelWindows) {
  const HWND other =
      CreateWindowEx(0, kClass, "", WS_VISIBLE, 400, 100, 50, 50, kNoWindow, 0, nullptr);
  SetActiveWindow(top_);
  seen.clear();
  // The old window is deactivated before the new one is activated, and focus moves only after
  // both.
  EXPECT_EQ(SetActiveWindow(other), top_);
  EXPECT_THAT(seen,
              ElementsAre(Seen{top_, WM_ACTIVATE, WA_INACTIVE}, Seen{other, WM_ACTIVATE, WA_ACTIVE},
                          Seen{top_, WM_KILLFOCUS, other}, Seen{other, WM_SETFOCUS, top_}));
}

TEST_F(InputTest, NoActivateClicksLeaveActivationWhereItWas) {
  const HWND other =
      CreateWindowEx(0, kClass, "", WS_VISIBLE, 400, 100, 50, 50, kNoWindow, 0, nullptr);
  SetActiveWindow(top_);
  mouseActivateAnswer = MA_NOACTIVATE;
  seen.clear();
  // Screen (410, 120) lies in other, which spans 400 to 450 across and 100 to 150 down.
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN, 410, 120, 0, 0);
  Pump();
  EXPECT_EQ(GetActiveWindow(), top_);
  // The move is reported with no buttons; then other is asked whether to activate, with itself as
  // the top-level window; the press still arrives although activation stays with top_.
  EXPECT_THAT(seen, ElementsAre(Seen{other, WM_MOUSEMOVE, 0}, Seen{other, WM_MOUSEACTIVATE, other},
                                Seen{other, WM_LBUTTONDOWN, MK_LBUTTON}));
  mouseActivateAnswer = MA_ACTIVATE;
  // Without MOUSEEVENTF_ABSOLUTE, zero movement leaves the cursor over other, and this time the
  // answer activates it.
  mouse_event(MOUSEEVENTF_LEFTUP | MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  Pump();
  EXPECT_EQ(GetActiveWindow(), other);
}

TEST_F(InputTest, MouseMessagesAreInClientCoordinatesAndDoubleClicksByClassStyle) {
  SetActiveWindow(top_);
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP, 115, 125, 0, 0);
  // The second press at the same spot is close enough in time to count as a double click, because
  // the class has CS_DBLCLKS.
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  MSG msg;
  std::vector<MSG> messages;
  while (PeekMessage(&msg, kNoWindow, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE))
    messages.push_back(msg);
  // Move, down, up and double click, in that order.
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[1].hwnd, child_);
  EXPECT_EQ(messages[1].message, WM_LBUTTONDOWN);
  // Screen (115, 125) minus the child's origin (110, 110) gives client (5, 15).
  EXPECT_EQ(LowWord(messages[1].lParam), 5);
  EXPECT_EQ(HighWord(messages[1].lParam), 15);
  EXPECT_EQ(messages[3].message, WM_LBUTTONDBLCLK);
  POINT cursor;
  ASSERT_TRUE(GetCursorPos(&cursor));
  EXPECT_EQ(cursor, (POINT{115, 125}));
}

TEST_F(InputTest, TheWheelGoesToTheFocusWithItsDeltaAndTheScreenPosition) {
  SetFocus(child_);
  constexpr int32_t kNotchDown = -120;
  Key(VK_SHIFT);
  // Point (250, 260) is inside top_ but outside the child, which covers 110 to 160 on both axes.
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_WHEEL, 250, 260, kNotchDown, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, kNoWindow, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
  ASSERT_TRUE(PeekMessage(&msg, kNoWindow, WM_MOUSEWHEEL, WM_MOUSEWHEEL, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, child_) << "not the top-level window under the cursor";
  // The delta is the high word of wParam, read as signed 16 bits; the low word holds key flags
  // such as MK_SHIFT.
  EXPECT_EQ(static_cast<int16_t>(HighWord(static_cast<LPARAM>(msg.wParam))), kNotchDown);
  EXPECT_EQ(msg.wParam & MK_SHIFT, MK_SHIFT);
  EXPECT_EQ(LowWord(msg.lParam), 250) << "screen coordinates";
  EXPECT_EQ(HighWord(msg.lParam), 260);
}

TEST_F(InputTest, TheKeyboardStateSetIsTheStateAnswered) {
  KeyboardState state{};
  // Bit 0 is the toggle bit and 0x80 the down bit, so Caps Lock is toggled but not pressed, and
  // Shift is pressed.
  state[VK_CAPITAL] = 1;
  state[VK_SHIFT] = 0x80;
  ASSERT_TRUE(SetKeyboardState(state));
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 1) << "toggled, not down";
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  KeyboardState read{};
  ASSERT_TRUE(GetKeyboardState(&read));
  EXPECT_EQ(read, state);
  // A null output answers false.
  EXPECT_FALSE(GetKeyboardState(nullptr));
}

TEST_F(InputTest, SetCursorPosMovesTheMouseOverTheWindowBeneath) {
  ASSERT_TRUE(SetCursorPos(130, 140));
  POINT cursor;
  ASSERT_TRUE(GetCursorPos(&cursor));
  EXPECT_EQ(cursor, (POINT{130, 140}));
  MSG msg;
  // Moving the cursor queues a move for the child at client (20, 30), which is screen (130, 140)
  // less (110, 110).
  ASSERT_TRUE(PeekMessage(&msg, kNoWindow, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, child_);
  EXPECT_EQ(LowWord(msg.lParam), 20) << "client coordinates";
  EXPECT_EQ(HighWord(msg.lParam), 30);
}

// Which windows the display is asked to bring to the front.
class ActivationRecorder : public HeadlessBackend {
 public:
  // Records the request instead of moving any native window, so the test can count requests.
  void ActivateNativeWindow(HWND window) override { fronted.push_back(window); }
  std::vector<HWND> fronted;
};

TEST_F(InputTest, ActivatingBringsTheTopLevelWindowToTheFrontOfTheDisplay) {
  ActivationRecorder display;
  const ScopedDisplay scoped(display);
  // With nothing active, focusing the child activates top_, which asks the display to bring it
  // forward once.
  SetActiveWindow(kNoWindow);
  SetFocus(child_);
  EXPECT_EQ(display.fronted, std::vector<HWND>{top_});
  SetActiveWindow(top_);
  EXPECT_EQ(display.fronted.size(), 1u) << "active already";
  // Active already, it may still be behind another program's window.
  EXPECT_TRUE(SetForegroundWindow(child_));
  EXPECT_EQ(display.fronted, (std::vector<HWND>{top_, top_}));
}

TEST_F(InputTest, SetForegroundWindowActivatesAndRefusesAWindowThatIsGone) {
  const HWND other =
      CreateWindowEx(0, kClass, "", WS_VISIBLE, 400, 400, 50, 50, kNoWindow, 0, nullptr);
  EXPECT_TRUE(SetForegroundWindow(other));
  EXPECT_EQ(GetActiveWindow(), other);
  EXPECT_TRUE(SetForegroundWindow(top_));
  EXPECT_EQ(GetActiveWindow(), top_);
  // Once other is destroyed, SetForegroundWindow answers false and leaves top_ active.
  DestroyWindow(other);
  EXPECT_FALSE(SetForegroundWindow(other));
  EXPECT_EQ(GetActiveWindow(), top_);
}

TEST_F(InputTest, CaptureTakesTheMouseAnywhereUntilReleased) {
  SetActiveWindow(top_);
  SetCapture(child_);
  // While the child has capture, a move to screen (0, 0), outside every window, still goes to the
  // child, at client x of 0 minus 110.
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, 0, 0, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, child_);
  EXPECT_EQ(LowWord(msg.lParam), -110);
  EXPECT_EQ(GetCapture(), child_);
  seen.clear();
  // Releasing sends WM_CAPTURECHANGED to the window that loses capture.
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_THAT(seen, ElementsAre(Seen{child_, WM_CAPTURECHANGED, 0}));
  EXPECT_EQ(GetCapture(), kNoWindow);
}

}  // namespace
