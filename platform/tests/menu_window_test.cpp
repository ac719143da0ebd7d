/*
 * Drives popup menus and a window's menu bar with queued input, and checks what the owner window,
 * the screen reader hook and the caller see. Tests queue key and mouse events first, then call
 * TrackPopupMenu, whose own loop consumes them, or let driver_.RunUntilIdle dispatch them for the
 * bar. driver_.SetScript runs code while tracking is under way, for samples taken with menus on
 * screen. OwnerProc and Hear append to file-level vectors that the fixture constructor clears, so
 * every test sees only its own notifications. Several tests also check that driver_.starved()
 * stays false.
 */
#include "platform/menu_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/caller_assert.h"
#include "platform/clock.h"
#include "platform/control_notify.h"
#include "platform/edit_control.h"
#include "platform/fake_input_method.h"
#include "platform/gdi.h"
#include "platform/imm.h"
#include "platform/input.h"
#include "platform/message_driver.h"
#include "platform/paint.h"
#include "platform/sjis.h"
#include "platform/system_info.h"
#include "platform/window.h"
#include "platform/window_reading.h"
#include "window_test_support.h"

namespace {

using namespace platform;
using ::testing::Each;
using ::testing::ElementsAre;

constexpr UINT kOpen = 100;
constexpr UINT kSave = 101;
constexpr UINT kPrint = 102;
constexpr UINT kAmpersand = 103;
constexpr UINT kMore = 104;
// Ids of the items in recent_, the submenu at kRecentPosition.
constexpr UINT kFirst = 300;
constexpr UINT kSecond = 301;
// Ids of the items under the menu bar that MenuBarTest builds.
constexpr UINT kNew = 400;
constexpr UINT kQuit = 401;
constexpr UINT kCut = 500;

// "印刷(&P)": the mnemonic follows double-byte text.
constexpr char kPrintText[] = "\x88\xF3\x8D\xFC(&P)";
// "ファイル(&F)" and "編集(&E)"; the trail byte of 集 is 'W'.
constexpr char kFileText[] = "\x83\x74\x83\x40\x83\x43\x83\x8B(&F)";
constexpr char kEditText[] = "\x95\xD2\x8F\x57(&E)";
// The popup's position in the menu the tests track.
constexpr int kRecentPosition = 3;
// Where Track puts the popup's corner; the click tests find the first item's middle at this point
// plus the 2-pixel border plus half an item height.
constexpr POINT kPopupAt{100, 100};

// One WM_MENUSELECT; for a popup item, item holds its position rather than a command id.
struct Selected {
  UINT item;
  UINT flags;
  HMENU menu;
  bool operator==(const Selected&) const = default;
};
// One WM_INITMENUPOPUP: the menu about to show and the low word of lParam, its position in the
// menu holding it, 0 for the top popup.
struct Opened {
  HMENU menu;
  int position;
  bool operator==(const Opened&) const = default;
};

// File-level so the free function OwnerProc can reach them; the fixture constructor empties each
// one.
std::vector<Selected> selected;
std::vector<Opened> opened;
std::vector<HMENU> initMenus;
std::vector<WPARAM> commands;
std::vector<UINT> keysSeen;
// Whether Escape and Alt were down when the owner heard the menus close.
struct ClosingKeys {
  bool escape;
  bool alt;
  bool operator==(const ClosingKeys&) const = default;
};
std::vector<ClosingKeys> closingKeys;
// The context menus asked of the owner: the window asked first, the point.
struct ContextAsked {
  HWND window;
  int32_t x;
  int32_t y;
  bool operator==(const ContextAsked&) const = default;
};
std::vector<ContextAsked> contextMenus;
// What the screen reader was handed, in UTF-8.
std::vector<std::string> heard;
// A text SjisToUtf8 cannot convert is recorded as "?"; the int argument is ignored.
void Hear(const char* text, int) { heard.push_back(SjisToUtf8(text).value_or("?")); }
// Item the owner greys when a popup opens; 0 for none.
UINT greyOnInit = 0;
// Whether the owner runs its queue when a submenu opens.
bool pumpOnInit = false;

// Dispatches everything queued for the thread, translating keys to characters on the way, as an
// application's own loop would.
void RunQueue() {
  MSG msg;
  while (PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

LRESULT OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MENUSELECT:
      selected.push_back({CommandIdOf(wParam), NotifyCodeOf(wParam), static_cast<HMENU>(lParam)});
      // A negative GetKeyState means the key reads as down when the close is reported.
      if (NotifyCodeOf(wParam) == kMenuClosedFlags)
        closingKeys.push_back({GetKeyState(VK_ESCAPE) < 0, GetKeyState(VK_MENU) < 0});
      return 0;
    case WM_INITMENUPOPUP:
      opened.push_back({static_cast<HMENU>(wParam), LowWord(lParam)});
      if (greyOnInit != 0) EnableMenuItem(static_cast<HMENU>(wParam), greyOnInit, MF_GRAYED);
      // Position 0 is the top popup, so only a submenu held at another position, here recent_,
      // makes the owner pump.
      if (pumpOnInit && LowWord(lParam) != 0) RunQueue();
      return 0;
    case WM_INITMENU:
      initMenus.push_back(static_cast<HMENU>(wParam));
      return 0;
    case WM_CONTEXTMENU:
      // wParam is the window first asked; a keyboard request carries -1 for both coordinates.
      contextMenus.push_back({static_cast<HWND>(wParam), LowWord(lParam), HighWord(lParam)});
      return 0;
    case WM_COMMAND:
      commands.push_back(wParam);
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
      // Recorded so a test can tell which keys the menu took and which reached the application.
      keysSeen.push_back(message);
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

constexpr char kOwnerClass[] = "MenuOwner";

// Both events are queued and take effect once tracking or the driver reads them.
void Tap(BYTE vk) {
  keybd_event(vk, 0, 0, 0);
  keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
}

void TapAll(const std::vector<BYTE>& keys) {
  for (const BYTE vk : keys) Tap(vk);
}

// An absolute move to the point, then press and release of the left button in one event.
void Click(POINT at) {
  mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, at.x, at.y, 0, 0);
  mouse_event(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
}

// The topmost top-level window of the class; 0 for none.
HWND TopWindowOfClass(const char* name) {
  // Walks top-level windows in z-order from the top, so the first match is the topmost.
  for (HWND w = GetTopWindow(kNoWindow); w != kNoWindow; w = GetWindow(w, GW_HWNDNEXT)) {
    std::string className;
    if (GetClassName(w, &className) && className == name) return w;
  }
  return kNoWindow;
}

class MenuWindowTest : public ::testing::Test {
 protected:
  // Resetting the globals and flags here keeps one test's notifications out of the next. Positions
  // in popup_: Open 0, separator 1, greyed Save 2, Recent 3, checked Print 4, the "&&Tab" item 5,
  // greyed More 6; the key cases count on them.
  MenuWindowTest() {
    selected.clear();
    opened.clear();
    initMenus.clear();
    commands.clear();
    keysSeen.clear();
    closingKeys.clear();
    contextMenus.clear();
    heard.clear();
    greyOnInit = 0;
    pumpOnInit = false;
    SetWindowReader(&Hear);
    RegisterTestClass(kOwnerClass, OwnerProc);
    owner_ = CreateWindowEx(0, kOwnerClass, "", WS_VISIBLE, 0, 0, 400, 300, kNoWindow, 0, nullptr);
    SetFocus(owner_);
    popup_ = CreatePopupMenu();
    recent_ = CreatePopupMenu();
    AppendMenu(recent_, MF_STRING, kFirst, "&First");
    AppendMenu(recent_, MF_STRING, kSecond, "&Second");
    AppendMenu(popup_, MF_STRING, kOpen, "&Open\tCtrl+O");
    AppendMenu(popup_, MF_SEPARATOR, 0, nullptr);
    AppendMenu(popup_, MF_STRING | MF_GRAYED, kSave, "&Save");
    AppendMenu(popup_, MF_POPUP, recent_, "&Recent");
    AppendMenu(popup_, MF_STRING | MF_CHECKED, kPrint, kPrintText);
    AppendMenu(popup_, MF_STRING, kAmpersand, "&&Tab");
    // The "a greyed submenu does not open" case types 'A', Any's mnemonic, and expects nothing
    // chosen.
    const HMENU more = CreatePopupMenu();
    AppendMenu(more, MF_STRING, kMore, "&Any");
    AppendMenu(popup_, MF_POPUP | MF_GRAYED, more, "&More");
  }
  ~MenuWindowTest() override { SetWindowReader(nullptr); }

  // Keys are queued before the call so the tracking loop reads them; with TPM_RETURNCMD the answer
  // is the chosen command, 0 when tracking is cancelled.
  int Track(const std::vector<BYTE>& keys, UINT flags = TPM_RETURNCMD) {
    TapAll(keys);
    return TrackPopupMenu(popup_, flags, kPopupAt.x, kPopupAt.y, 0, owner_, nullptr);
  }

  // Members construct in declaration order, so clock_ exists before scoped_ and driver_ are built
  // on it.
  FakeClock clock_;
  ScopedClock scoped_{clock_};
  MessageDriver driver_{clock_, 100};
  HWND owner_ = kNoWindow;
  HMENU popup_ = kNoMenu;
  HMENU recent_ = kNoMenu;
};

struct KeyCase {
  const char* what;
  std::vector<BYTE> keys;
  int chosen;
};

TEST_F(MenuWindowTest, KeyboardTrackingAnswersTheChosenCommand) {
  // Traces against popup_: Up from no highlight lands on More at 6 and a second Up on the Tab
  // item; Down, Down passes the separator to Save; three Downs reach Recent, whose submenu opens
  // at First. Escape in a submenu closes only it, so Down then moves from Recent to Print.
  const KeyCase cases[] = {
      {"Down from no highlight starts at the first item", {VK_DOWN, VK_RETURN}, kOpen},
      {"Up from no highlight starts at the last item", {VK_UP, VK_UP, VK_RETURN}, kAmpersand},
      {"Down wraps from the last item", {VK_UP, VK_DOWN, VK_RETURN}, kOpen},
      {"Up skips the separator", {VK_DOWN, VK_DOWN, VK_UP, VK_RETURN}, kOpen},
      {"Esc on the popup itself", {VK_DOWN, VK_ESCAPE}, 0},
      {"a greyed item is landed on, never chosen", {VK_DOWN, VK_DOWN, VK_RETURN, VK_ESCAPE}, 0},
      {"a greyed submenu does not open", {VK_UP, VK_RIGHT, VK_RETURN, 'A', VK_ESCAPE}, 0},
      {"Right opens the submenu at its first item",
       {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN},
       kSecond},
      {"Enter opens the submenu", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, VK_RETURN}, kFirst},
      {"Left closes the submenu",
       {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_LEFT, VK_DOWN, VK_RETURN},
       kPrint},
      {"Esc closes the submenu only",
       {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_ESCAPE, VK_DOWN, VK_RETURN},
       kPrint},
      {"a mnemonic chooses", {'O'}, kOpen},
      {"a mnemonic after double-byte text chooses", {'P'}, kPrint},
      {"a greyed item's mnemonic does not choose", {'S', VK_ESCAPE}, 0},
      {"\"&&\" is a literal ampersand, no mnemonic", {'T', VK_ESCAPE}, 0},
      {"a mnemonic opens a submenu, another chooses in it", {'R', 'S'}, kSecond},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(Track(c.keys), c.chosen) << c.what;
    EXPECT_FALSE(driver_.starved()) << c.what;
    // No popup window may be left, so each case tracks afresh.
    EXPECT_EQ(TopWindowOfClass(kPopupMenuClass), kNoWindow) << c.what << ": popups stay up";
  }
}

struct HeardCase {
  const char* what;
  std::vector<BYTE> keys;
  std::vector<std::string> heard;
};

// A screen reader hears one text for each key: the menu as it opens with
// the item it opens on, the item the highlight moves to with its key and
// state, and the item a closed submenu leaves the highlight on.
TEST_F(MenuWindowTest, EachKeyIsHeardAsTheItemItLeavesTheHighlightOn) {
  // The first text is heard as the popup opens with nothing highlighted, and Escape adds none. In
  // the second case the submenu's opening is heard joined to its parent item's text, and Left
  // leaves the highlight on Recent, heard again.
  const HeardCase cases[] = {
      {"every item down the popup",
       {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_ESCAPE},
       {"コンテキストメニュー", "Open コントロール O", "Save 利用不可", "Recent サブメニュー",
        "印刷(P) チェック", "&Tab", "More サブメニュー 利用不可"}},
      {"a submenu opened and left",
       {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_LEFT, VK_ESCAPE},
       {"コンテキストメニュー", "Open コントロール O", "Save 利用不可", "Recent サブメニュー",
        "Recent サブメニュー First", "Second", "Recent サブメニュー"}},
      {"a mnemonic that opens a submenu; one that chooses closes it unheard",
       {'R', 'S'},
       {"コンテキストメニュー", "Recent サブメニュー First"}},
  };
  for (const HeardCase& c : cases) {
    heard.clear();
    Track(c.keys);
    EXPECT_EQ(heard, c.heard) << c.what;
  }
}

// Written tight or with blanks around the "+", the keys are named alike.
TEST_F(MenuWindowTest, TheKeysOfAnItemAreHeardByTheirNames) {
  // Both items land after More; Up from no highlight lands on the last, Place, and a second Up on
  // Last, so they are heard in that order.
  AppendMenu(popup_, MF_STRING, kMore, "&Last\tCtrl+Shift+Alt+PgDn");
  AppendMenu(popup_, MF_STRING, kMore, "&Place\tAlt + F1");
  Track({VK_UP, VK_UP, VK_ESCAPE});
  EXPECT_THAT(heard, ElementsAre("コンテキストメニュー", "Place オルト F1",
                                 "Last コントロール シフト オルト ページダウン"));
}

// Once the menus close, the control with the keyboard is heard again, as
// after the focus came to it.
TEST_F(MenuWindowTest, TheFocusedControlIsHeardAgainOnceTheMenusClose) {
  // The edit is a child of owner_ and holds the focus while tracking; the last text heard after
  // Escape names it with its text abc.
  const HWND edit = CreateWindowEx(0, kEditClass, "abc", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20,
                                   owner_, 0, nullptr);
  SetFocus(edit);
  heard.clear();
  Track({VK_DOWN, VK_ESCAPE});
  EXPECT_THAT(heard, ElementsAre("コンテキストメニュー", "Open コントロール O", "エディット abc"));
}

// The owner hears that the menus closed while the key that closed them
// still reads as down, as it would had it handled that key itself, though
// the key's release came right behind it.
TEST_F(MenuWindowTest, TheKeyThatClosesTheMenusIsDownWhenTheOwnerHearsOfIt) {
  // The three tracks close with Escape, Alt and Return; ClosingKeys records only Escape and Alt,
  // so the Return close reads as both up.
  Track({VK_DOWN, VK_ESCAPE});
  Track({VK_DOWN, VK_MENU});
  Track({VK_DOWN, VK_RETURN});
  EXPECT_THAT(closingKeys, ElementsAre(ClosingKeys{true, false}, ClosingKeys{false, true},
                                       ClosingKeys{false, false}));
}

// The context-menu key, Shift+F10 and the right button ask the window
// for its context menu; a child without one passes the question up.
TEST_F(MenuWindowTest, TheContextMenuKeysAndTheRightButtonAskForTheContextMenu) {
  constexpr char kPlainChild[] = "MenuOwnerChild";
  RegisterTestClass(kPlainChild, DefWindowProc);
  const HWND child = CreateWindowEx(0, kPlainChild, "", WS_CHILD | WS_VISIBLE, 10, 20, 100, 50,
                                    owner_, 0, nullptr);
  // The child's DefWindowProc passes the request on to owner_, which records the child as the
  // window asked first; the two key requests carry -1, -1 and the right click its point, 15, 25.
  SetFocus(child);
  Tap(VK_APPS);
  keybd_event(VK_SHIFT, 0, 0, 0);
  Tap(VK_F10);
  keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
  mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, 15, 25, 0, 0);
  mouse_event(MOUSEEVENTF_RIGHTDOWN | MOUSEEVENTF_RIGHTUP, 0, 0, 0, 0);
  driver_.RunUntilIdle();
  EXPECT_THAT(contextMenus, ElementsAre(ContextAsked{child, -1, -1}, ContextAsked{child, -1, -1},
                                        ContextAsked{child, 15, 25}));
  EXPECT_TRUE(initMenus.empty()) << "Shift+F10 is not the bar's key";
}

// Alpha and Apple share A with a separator between them: one A highlights Alpha, a second moves to
// Apple, a third wraps back to Alpha; after Up lands on Bravo, A wraps forward to Alpha.
TEST_F(MenuWindowTest, AMnemonicSharedBySeveralItemsMovesAmongThem) {
  constexpr UINT kAlpha = 600;
  constexpr UINT kApple = 601;
  const HMENU shared = CreatePopupMenu();
  AppendMenu(shared, MF_STRING, kAlpha, "&Alpha");
  AppendMenu(shared, MF_SEPARATOR, 0, nullptr);
  AppendMenu(shared, MF_STRING, kApple, "&Apple");
  AppendMenu(shared, MF_STRING, kOpen, "&Bravo");
  const struct {
    std::vector<BYTE> keys;
    int chosen;
  } cases[] = {
      {{'A', VK_RETURN}, kAlpha},
      {{'A', 'A', VK_RETURN}, kApple},
      {{'A', 'A', 'A', VK_RETURN}, kAlpha},
      {{VK_UP, 'A', VK_RETURN}, kAlpha},
  };
  for (const auto& c : cases) {
    TapAll(c.keys);
    EXPECT_EQ(TrackPopupMenu(shared, TPM_RETURNCMD, 0, 0, 0, owner_, nullptr), c.chosen);
  }
  EXPECT_FALSE(driver_.starved());
}

TEST_F(MenuWindowTest, KeysReachTheMenuAndNotTheApplication) {
  // 'X' is no item's mnemonic and is taken by the menu; only Return's release, queued after
  // tracking ends, reaches the owner.
  EXPECT_EQ(Track({VK_DOWN, 'X', VK_RETURN}), static_cast<int>(kOpen));
  driver_.RunUntilIdle();
  EXPECT_THAT(keysSeen, ElementsAre(WM_KEYUP)) << "only the choosing key's release";
}

TEST_F(MenuWindowTest, KeysTypedAfterTheChoiceReachTheApplicationInOrder) {
  // After Return ends tracking, its release, then A's press, character and release, then Down's
  // press and release reach the owner in queue order; Down makes no character.
  EXPECT_EQ(Track({VK_DOWN, VK_RETURN, 'A', VK_DOWN}), static_cast<int>(kOpen));
  driver_.RunUntilIdle();
  EXPECT_THAT(keysSeen, ElementsAre(WM_KEYUP, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYDOWN, WM_KEYUP));
}

TEST_F(MenuWindowTest, AKeyTakenWhileTheOwnerRunsItsQueueWaitsItsTurn) {
  pumpOnInit = true;
  // The owner pumps when recent_ opens, while Down and Return are still queued for the menu; none
  // of them may be dispatched to the owner.
  EXPECT_EQ(Track({VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}),
            static_cast<int>(kSecond));
  EXPECT_TRUE(keysSeen.empty());
}

TEST_F(MenuWindowTest, WithoutReturnCmdTheCommandIsPostedToTheOwner) {
  // Without TPM_RETURNCMD the call answers 1 for a choice and posts WM_COMMAND, seen only once the
  // driver dispatches; a cancel answers 0 and posts nothing.
  EXPECT_EQ(Track({VK_DOWN, VK_RETURN}, TPM_LEFTALIGN), 1);
  EXPECT_TRUE(commands.empty()) << "posted, not sent";
  driver_.RunUntilIdle();
  EXPECT_THAT(commands, ElementsAre(MakeWParam(kOpen, kCommandFromMenu)));
  commands.clear();
  EXPECT_EQ(Track({VK_ESCAPE}, TPM_LEFTALIGN), 0);
  driver_.RunUntilIdle();
  EXPECT_TRUE(commands.empty());
}

TEST_F(MenuWindowTest, TheOwnerPreparesEachPopupBeforeItShows) {
  EXPECT_EQ(Track({VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_ESCAPE, VK_ESCAPE}), 0);
  EXPECT_THAT(opened, ElementsAre(Opened{popup_, 0}, Opened{recent_, kRecentPosition}));
  // An item the owner greys on WM_INITMENUPOPUP is shown greyed and
  // cannot be chosen.
  greyOnInit = kOpen;
  EXPECT_EQ(Track({VK_DOWN, VK_RETURN, VK_ESCAPE}), 0);
  EXPECT_EQ(Track({'O', VK_ESCAPE}), 0);
}

TEST_F(MenuWindowTest, EachHighlightIsToldAndSoIsTheClose) {
  EXPECT_EQ(Track({VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_ESCAPE, VK_ESCAPE}), 0);
  // Escape from the submenu and then the popup reports a single close, with no menu and
  // kMenuClosedFlags; Recent is told by its position.
  EXPECT_THAT(selected, ElementsAre(Selected{kOpen, MF_HILITE, popup_},
                                    Selected{kSave, MF_GRAYED | MF_HILITE, popup_},
                                    Selected{kRecentPosition, MF_POPUP | MF_HILITE, popup_},
                                    Selected{kFirst, MF_HILITE, recent_},
                                    Selected{0, kMenuClosedFlags, kNoMenu}));
  selected.clear();
  EXPECT_EQ(Track({'P'}), static_cast<int>(kPrint));
  EXPECT_THAT(selected, ElementsAre(Selected{kPrint, MF_CHECKED | MF_HILITE, popup_},
                                    Selected{0, kMenuClosedFlags, kNoMenu}));
}

TEST_F(MenuWindowTest, AClickChoosesAnItemAndAClickOutsideCloses) {
  const int32_t itemHeight = GetSystemMetrics(SM_CYMENU);
  // The middle of the first item, then of the greyed one.
  const POINT onOpen{kPopupAt.x + 20, kPopupAt.y + 2 + itemHeight / 2};
  Click(onOpen);
  EXPECT_EQ(TrackPopupMenu(popup_, TPM_RETURNCMD, kPopupAt.x, kPopupAt.y, 0, owner_, nullptr),
            static_cast<int>(kOpen));
  // Save sits below the 8-pixel separator, one item height plus 8 below Open's middle.
  const POINT onSave{onOpen.x, onOpen.y + itemHeight + 8};
  Click(onSave);
  // The separator between them.
  Click(POINT{onOpen.x, onOpen.y + itemHeight / 2 + 4});
  Click(POINT{10, 10});
  selected.clear();
  // The clicks were queued before this call: Save is highlighted but greyed, the separator
  // highlights nothing, and the click at 10, 10 lies outside the popup and cancels.
  EXPECT_EQ(TrackPopupMenu(popup_, TPM_RETURNCMD, kPopupAt.x, kPopupAt.y, 0, owner_, nullptr), 0);
  EXPECT_THAT(selected, ElementsAre(Selected{kSave, MF_GRAYED | MF_HILITE, popup_},
                                    Selected{0, kMenuClosedFlags, kNoMenu}))
      << "the pointer over the separator highlights nothing";
  EXPECT_FALSE(driver_.starved());
}

TEST_F(MenuWindowTest, TheRightButtonChoosesOnlyWhenAskedTo) {
  const POINT onOpen{kPopupAt.x + 20, kPopupAt.y + 2 + GetSystemMetrics(SM_CYMENU) / 2};
  // One queued right click on Open's middle; it chooses only under TPM_RIGHTBUTTON, otherwise
  // Escape cancels.
  const auto rightClick = [onOpen] {
    mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, onOpen.x, onOpen.y, 0, 0);
    mouse_event(MOUSEEVENTF_RIGHTDOWN | MOUSEEVENTF_RIGHTUP, 0, 0, 0, 0);
  };
  rightClick();
  EXPECT_EQ(TrackPopupMenu(popup_, TPM_RETURNCMD | TPM_RIGHTBUTTON, kPopupAt.x, kPopupAt.y, 0,
                           owner_, nullptr),
            static_cast<int>(kOpen));
  rightClick();
  Tap(VK_ESCAPE);
  EXPECT_EQ(TrackPopupMenu(popup_, TPM_RETURNCMD, kPopupAt.x, kPopupAt.y, 0, owner_, nullptr), 0);
  EXPECT_FALSE(driver_.starved());
}

TEST_F(MenuWindowTest, APopupAtTheScreensCornerIsMovedOntoIt) {
  const int32_t screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int32_t screenHeight = GetSystemMetrics(SM_CYSCREEN);
  RECT placed;
  // Runs while the popup is up, records where it was placed and ends tracking with Escape.
  driver_.SetScript([&] {
    GetWindowRect(TopWindowOfClass(kPopupMenuClass), &placed);
    Tap(VK_ESCAPE);
    return true;
  });
  EXPECT_EQ(
      TrackPopupMenu(popup_, TPM_RETURNCMD, screenWidth - 5, screenHeight - 5, 0, owner_, nullptr),
      0);
  // Asked for a corner 5 pixels from the screen's edges, the popup is shifted so its right and
  // bottom meet them; a width above 5 shows it was moved rather than cut down.
  EXPECT_EQ(placed.right, screenWidth);
  EXPECT_EQ(placed.bottom, screenHeight);
  EXPECT_GT(placed.Width(), 5);
}

TEST_F(MenuWindowTest, AnOwnerDestroyedWhileTrackingEndsItQuietly) {
  // Counts misuse reports during the test, which must stay at zero.
  const ScopedMisuseCounter misuses;
  driver_.SetScript([this] {
    DestroyWindow(owner_);
    return true;
  });
  // The owner is destroyed during tracking with keys still queued; tracking answers 0 and leaves
  // no popup window.
  EXPECT_EQ(Track({VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT}), 0);
  EXPECT_EQ(TopWindowOfClass(kPopupMenuClass), kNoWindow);
  EXPECT_EQ(misuses.Total(), 0);
  // The thread may track again.
  owner_ = CreateWindowEx(0, kOwnerClass, "", WS_VISIBLE, 0, 0, 400, 300, kNoWindow, 0, nullptr);
  driver_.SetScript(nullptr);
  EXPECT_EQ(Track({VK_DOWN, VK_RETURN}), static_cast<int>(kOpen));
}

TEST_F(MenuWindowTest, APopupIsDrawnWithItsHighlightSeparatorCheckAndArrow) {
  const int32_t itemHeight = GetSystemMetrics(SM_CYMENU);
  constexpr int32_t kBorder = 2;
  constexpr int32_t kSeparatorHeight = 8;
  constexpr int32_t kArrowColumn = 16;
  // The arrow's point column starts four pixels into its column; the
  // tick's first column is centred in the 16-pixel check column, its
  // stroke two pixels above the tick's foot.
  constexpr int32_t kArrowInset = 4;
  constexpr int32_t kTickLeft = kBorder + 4;
  constexpr int32_t kTickFirstRow = 7;
  // Worked values: with item height h, the separator's middle is at 2 + h + 4, Recent's top at 2 +
  // 2h + 8, and Print's top one h lower.
  const int32_t separatorMiddle = kBorder + itemHeight + kSeparatorHeight / 2;
  const int32_t recentTop = kBorder + itemHeight * 2 + kSeparatorHeight;
  const int32_t printTop = recentTop + itemHeight;
  std::vector<COLORREF> samples;
  driver_.SetScript([&] {
    const HWND popup = TopWindowOfClass(kPopupMenuClass);
    // Returns false while no popup window is found, and samples only on a call that finds one.
    if (popup == kNoWindow) return false;
    RECT placed;
    GetWindowRect(popup, &placed);
    // The arrow column is the last 16 pixels inside the right border; with a width of 120 this is
    // 120 - 2 - 16 + 4 = 106.
    const int32_t arrowLeft = placed.Width() - kBorder - kArrowColumn + kArrowInset;
    const HDC image = GetWindowSurface(popup);
    // In order: Open highlighted by the Down, the separator's upper and lower lines, Recent's
    // background, Recent's arrow, Print's tick and the bottom-right border pixel.
    samples = {GetPixel(image, kBorder + 1, kBorder + 1),
               GetPixel(image, kBorder + 4, separatorMiddle - 1),
               GetPixel(image, kBorder + 4, separatorMiddle),
               GetPixel(image, kBorder + 1, recentTop + 1),
               GetPixel(image, arrowLeft, recentTop + itemHeight / 2),
               GetPixel(image, kTickLeft, printTop + kTickFirstRow),
               GetPixel(image, placed.Width() - 1, placed.Height() - 1)};
    Tap(VK_ESCAPE);
    return true;
  });
  EXPECT_EQ(Track({VK_DOWN}), 0);
  EXPECT_THAT(samples, ElementsAre(GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_BTNSHADOW),
                                   GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_MENU),
                                   GetSysColor(COLOR_MENUTEXT), GetSysColor(COLOR_MENUTEXT),
                                   GetSysColor(COLOR_3DDKSHADOW)));
}

// Adds a bar on owner_: file_ at 0 holds New and Quit, edit_ at 1 holds Cut. Bar choices are
// posted as WM_COMMAND, so tests run driver_ until idle before reading commands.
class MenuBarTest : public MenuWindowTest {
 protected:
  MenuBarTest() {
    bar_ = CreateMenu();
    file_ = CreatePopupMenu();
    edit_ = CreatePopupMenu();
    AppendMenu(file_, MF_STRING, kNew, "&New");
    AppendMenu(file_, MF_STRING, kQuit, "&Quit");
    AppendMenu(edit_, MF_STRING, kCut, "Cu&t");
    AppendMenu(bar_, MF_POPUP, file_, kFileText);
    AppendMenu(bar_, MF_POPUP, edit_, kEditText);
    SetMenu(owner_, bar_);
  }

  HMENU bar_ = kNoMenu;
  HMENU file_ = kNoMenu;
  HMENU edit_ = kNoMenu;
};

TEST_F(MenuBarTest, TheBarIsAStripAtTheTop) {
  EXPECT_EQ(GetMenu(owner_), bar_);
  EXPECT_EQ(MenuBarHeight(owner_), GetSystemMetrics(SM_CYMENU));
  EXPECT_TRUE(DrawMenuBar(owner_));
  // Removing the bar makes its height 0 and leaves nothing to draw, but bar_ stays a valid menu.
  EXPECT_TRUE(SetMenu(owner_, kNoMenu));
  EXPECT_EQ(GetMenu(owner_), kNoMenu);
  EXPECT_EQ(MenuBarHeight(owner_), 0);
  EXPECT_FALSE(DrawMenuBar(owner_));
  EXPECT_TRUE(IsMenu(bar_)) << "the menu stays the caller's";
}

struct BarCase {
  const char* what;
  std::vector<BYTE> keys;
  UINT chosen;
};

TEST_F(MenuBarTest, TheMenuGoesWithItsWindowButNotWhenTakenAway) {
  const HMENU other = CreateMenu();
  // Replacing bar_ leaves it alive; destroying the window destroys other, the menu it holds then,
  // but not bar_.
  EXPECT_TRUE(SetMenu(owner_, other));
  EXPECT_TRUE(IsMenu(bar_));
  EXPECT_TRUE(DestroyWindow(owner_));
  EXPECT_FALSE(IsMenu(other));
  EXPECT_TRUE(IsMenu(bar_));
}

TEST_F(MenuBarTest, AClickOnTheBarOpensItsItem) {
  const int32_t itemHeight = GetSystemMetrics(SM_CYMENU);
  Click(POINT{2, itemHeight / 2});
  // The popup opens under the item: its first item is New.
  Click(POINT{20, itemHeight + 2 + itemHeight / 2});
  driver_.RunUntilIdle();
  EXPECT_THAT(commands, ElementsAre(MakeWParam(kNew, kCommandFromMenu)));
  // Entering the bar sends WM_INITMENU once for the bar, then WM_INITMENUPOPUP for file_ at
  // position 0.
  EXPECT_THAT(initMenus, ElementsAre(bar_));
  EXPECT_THAT(opened, ElementsAre(Opened{file_, 0}));
  EXPECT_FALSE(driver_.starved());
}

TEST_F(MenuBarTest, F10EntersTheBar) {
  // Left from File wraps to Edit, the last bar item; Right from an open popup opens the next bar
  // item's popup at its first item.
  const BarCase cases[] = {
      {"Down opens the first item's popup", {VK_F10, VK_DOWN, VK_DOWN, VK_RETURN}, kQuit},
      {"Enter opens it too", {VK_F10, VK_RETURN, VK_RETURN}, kNew},
      {"Up opens it at its last item", {VK_F10, VK_UP, VK_RETURN}, kQuit},
      {"Up on another item opens that one", {VK_F10, VK_RIGHT, VK_UP, VK_RETURN}, kCut},
      {"Right moves along the bar", {VK_F10, VK_RIGHT, VK_DOWN, VK_RETURN}, kCut},
      {"Left wraps", {VK_F10, VK_LEFT, VK_DOWN, VK_RETURN}, kCut},
      {"Right from an open popup opens the next", {VK_F10, VK_DOWN, VK_RIGHT, VK_RETURN}, kCut},
      {"Left from an open popup opens the one before",
       {VK_F10, VK_RIGHT, VK_DOWN, VK_LEFT, VK_RETURN},
       kNew},
      {"a mnemonic in the bar opens its popup", {VK_F10, 'E', 'T'}, kCut},
      {"Esc closes the popup, a second one leaves", {VK_F10, VK_DOWN, VK_ESCAPE, VK_ESCAPE}, 0},
      {"Alt leaves the bar", {VK_F10, VK_MENU}, 0},
      {"Alt leaves an open popup", {VK_F10, VK_DOWN, VK_MENU}, 0},
  };
  for (const BarCase& c : cases) {
    commands.clear();
    initMenus.clear();
    TapAll(c.keys);
    driver_.RunUntilIdle();
    // Every case enters the bar once, whether it ends with a choice or not.
    EXPECT_THAT(initMenus, ElementsAre(bar_)) << c.what;
    if (c.chosen == 0) {
      EXPECT_TRUE(commands.empty()) << c.what;
    } else {
      EXPECT_THAT(commands, ElementsAre(MakeWParam(c.chosen, kCommandFromMenu))) << c.what;
    }
    EXPECT_FALSE(driver_.starved()) << c.what;
    // The bar takes the keys themselves, so only key releases reach the owner.
    EXPECT_THAT(keysSeen, Each(WM_KEYUP)) << c.what << ": only the last key's release";
    keysSeen.clear();
  }
}

TEST_F(MenuBarTest, AltAndAMnemonicOpenTheItemAtOnce) {
  keybd_event(VK_MENU, 0, 0, 0);
  Tap('E');
  keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
  Tap(VK_RETURN);
  driver_.RunUntilIdle();
  // Alt+E opens edit_ at once, at position 1, and Return chooses Cut; the first WM_MENUSELECT
  // names the bar item by that position.
  EXPECT_THAT(opened, ElementsAre(Opened{edit_, 1}));
  EXPECT_THAT(commands, ElementsAre(MakeWParam(kCut, kCommandFromMenu)));
  EXPECT_EQ(selected.front(), (Selected{1, MF_POPUP | MF_HILITE, bar_}));
  EXPECT_EQ(selected.back(), (Selected{0, kMenuClosedFlags, kNoMenu}));
}

// Alt with a mnemonic two bar items share highlights the first; each
// press of it moves on to the next, and Enter opens the one highlighted.
// Before, Alt opened the first at once and the second was never reached.
TEST_F(MenuBarTest, AltAndAMnemonicTwoItemsShareMovesBetweenThemAndEnterOpens) {
  constexpr UINT kFind = 600;
  // "検索(&E)"
  constexpr char kFindText[] = "\x8C\x9F\x8D\xF5(&E)";
  const HMENU find = CreatePopupMenu();
  AppendMenu(find, MF_STRING, kFind, "&Find");
  // find is bar item 2, sharing E with Edit at 1; each case starts with Alt+E, which highlights
  // Edit without opening it, and its keys then move on, open and choose.
  AppendMenu(bar_, MF_POPUP, find, kFindText);
  const struct {
    const char* what;
    std::vector<BYTE> keys;
    std::vector<std::string> heard;
    UINT chosen;
  } cases[] = {
      {"Enter opens the first",
       {VK_RETURN, VK_RETURN},
       {"メニューバー 編集(E)", "編集(E) メニュー Cut"},
       kCut},
      {"a second press moves on to the next",
       {'E', VK_RETURN, VK_RETURN},
       {"メニューバー 編集(E)", "検索(E)", "検索(E) メニュー Find"},
       kFind},
      {"a third comes back to the first",
       {'E', 'E', VK_RETURN, VK_RETURN},
       {"メニューバー 編集(E)", "検索(E)", "編集(E)", "編集(E) メニュー Cut"},
       kCut},
  };
  for (const auto& c : cases) {
    heard.clear();
    commands.clear();
    keybd_event(VK_MENU, 0, 0, 0);
    Tap('E');
    keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
    TapAll(c.keys);
    driver_.RunUntilIdle();
    EXPECT_EQ(heard, c.heard) << c.what;
    EXPECT_THAT(commands, ElementsAre(MakeWParam(c.chosen, kCommandFromMenu))) << c.what;
    EXPECT_FALSE(driver_.starved()) << c.what;
  }
}

TEST_F(MenuBarTest, AltAloneEntersTheBarAndAltWithAnotherKeyDoesNot) {
  // Alt pressed and released alone highlights File; Enter opens it and a second Enter chooses New.
  Tap(VK_MENU);
  TapAll({VK_RETURN, VK_RETURN});
  driver_.RunUntilIdle();
  EXPECT_THAT(commands, ElementsAre(MakeWParam(kNew, kCommandFromMenu)));
  commands.clear();
  initMenus.clear();
  // Alt with a key that is no item's mnemonic leaves the bar alone.
  keybd_event(VK_MENU, 0, 0, 0);
  Tap('Z');
  keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
  driver_.RunUntilIdle();
  EXPECT_TRUE(initMenus.empty());
}

TEST_F(MenuBarTest, AltWithAKeyTheInputMethodTakesDoesNotEnterTheBar) {
  FakeInputMethod ime;
  // The fake input method takes VK_OEM_3 once its context is open, so the key goes to it instead
  // of the bar.
  ime.takenKeys = {VK_OEM_3};
  const ScopedInputMethod installed(&ime);
  ImmSetOpenStatus(ImmGetContext(owner_), true);
  keybd_event(VK_MENU, 0, 0, 0);
  Tap(VK_OEM_3);
  keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
  driver_.RunUntilIdle();
  ASSERT_EQ(ime.processed.size(), 1u) << "the input method had the key";
  EXPECT_TRUE(initMenus.empty());
}

TEST_F(MenuBarTest, ShiftF10IsNotTheBarsKey) {
  keybd_event(VK_SHIFT, 0, 0, 0);
  Tap(VK_F10);
  keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
  driver_.RunUntilIdle();
  // Shift+F10 asks for a context menu instead, so the bar is never entered.
  EXPECT_TRUE(initMenus.empty());
  EXPECT_FALSE(driver_.starved());
}

TEST_F(MenuBarTest, TheBarAndItsMenusAreHeardAsTheyAreEnteredAndLeft) {
  // Escape from a popup returns to its bar item, heard again; a second Escape leaves the bar
  // unheard.
  const HeardCase cases[] = {
      {"F10 enters the bar, Right moves, Down opens, Esc closes back to the item",
       {VK_F10, VK_RIGHT, VK_DOWN, VK_ESCAPE, VK_ESCAPE},
       {"メニューバー ファイル(F)", "編集(E)", "編集(E) メニュー Cut", "編集(E)"}},
      {"Right from an open popup opens the next one",
       {VK_F10, VK_DOWN, VK_RIGHT, VK_ESCAPE, VK_ESCAPE},
       {"メニューバー ファイル(F)", "ファイル(F) メニュー New", "編集(E) メニュー Cut", "編集(E)"}},
      {"Up opens the menu at its last item",
       {VK_F10, VK_UP, VK_ESCAPE, VK_ESCAPE},
       {"メニューバー ファイル(F)", "ファイル(F) メニュー Quit", "ファイル(F)"}},
  };
  for (const HeardCase& c : cases) {
    heard.clear();
    TapAll(c.keys);
    driver_.RunUntilIdle();
    EXPECT_EQ(heard, c.heard) << c.what;
  }
  // Alt with a mnemonic names the menu it opens, not the bar.
  heard.clear();
  keybd_event(VK_MENU, 0, 0, 0);
  Tap('E');
  keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
  Tap(VK_MENU);
  driver_.RunUntilIdle();
  // Alt+E is heard only as the opened menu with its first item; the Alt tap afterwards closes it
  // unheard.
  EXPECT_THAT(heard, ElementsAre("編集(E) メニュー Cut"));
  // Each of the three cases closes with Escape and the last close here with Alt, so four closes
  // are recorded.
  EXPECT_THAT(closingKeys, ElementsAre(ClosingKeys{true, false}, ClosingKeys{true, false},
                                       ClosingKeys{true, false}, ClosingKeys{false, true}));
}

TEST_F(MenuBarTest, TheBarIsDrawnWithTheHighlightedItem) {
  std::vector<COLORREF> samples;
  driver_.SetScript([&] {
    // F10 highlights File at the bar's left edge; the pixel at 390 lies beyond both items in the
    // 400-wide window and keeps the menu colour.
    const HDC image = GetWindowSurface(owner_);
    samples = {GetPixel(image, 1, 1), GetPixel(image, 390, 1)};
    Tap(VK_ESCAPE);
    return true;
  });
  Tap(VK_F10);
  driver_.RunUntilIdle();
  EXPECT_THAT(samples, ElementsAre(GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_MENU)));
}

}  // namespace
