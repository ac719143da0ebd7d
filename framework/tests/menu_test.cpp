/*
 * Tests CMenu's handling of native menu handles. A menu is destroyed along with the object that
 * holds it unless it was detached. Each handle has one owning object, and FromHandle returns that
 * owner or otherwise a temporary object. The tests also cover editing and reading items, loading a
 * menu from a registered resource, attaching a bar to a window, and tracking a popup from queued
 * keys. The fixture runs input through a fake clock and a message driver.
 */
#include "framework/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/resource_menus.h"
#include "framework_test_support.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/message_driver.h"

namespace framework {
namespace {

using namespace platform;

// Registered only by AMenuLoadsFromItsResource; kMenuId + 1 is never registered, so loading it
// must fail.
constexpr UINT kMenuId = 500;
// Following enumerators count up, so kSave is 101, kFirst 102 and kSecond 103.
enum Command : UINT { kOpen = 100, kSave, kFirst, kSecond };

class MenuTest : public WindowTest {
 protected:
  // Drops the temporary objects that FromHandle and GetSubMenu handed out during the test;
  // ATemporaryObjectLeavesItsMenu shows this does not destroy their menus.
  ~MenuTest() override { CMenu::DeleteTempMap(); }

  // clock_ is declared before clockScope_ and driver_ because members are built in declaration
  // order and both take clock_.
  FakeClock clock_;
  ScopedClock clockScope_{clock_};
  MessageDriver driver_{clock_, 100};
};

// Queues a key-down and a key-up; the keys sit in the input queue until TrackPopupMenu reads them.
void Tap(BYTE vk) {
  keybd_event(vk, 0, 0, 0);
  keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
}

// The first object hands its menu out through Detach and survives its scope, while the second
// destroys its menu on destruction; a second Create on an object that already holds a menu fails.
TEST_F(MenuTest, AnObjectDestroysTheMenuItHoldsAndADetachedOneStays) {
  HMENU kept = kNoMenu;
  HMENU destroyed = kNoMenu;
  {
    CMenu first;
    CMenu second;
    ASSERT_TRUE(first.CreatePopupMenu());
    ASSERT_TRUE(second.CreateMenu());
    EXPECT_FALSE(second.CreatePopupMenu()) << "holds one already";
    kept = first.Detach();
    // Read before the scope ends, so IsMenu can check the handle after the destructor has run.
    destroyed = second.m_hMenu;
  }
  EXPECT_TRUE(IsMenu(kept));
  EXPECT_FALSE(IsMenu(destroyed));
  // The detached menu has no owning object, so the test must free it itself.
  DestroyMenu(kept);
}

// Attach refuses a handle another object already holds, and it refuses kNoMenu; FromHandle then
// returns the owner, not a new temporary.
TEST_F(MenuTest, AMenuHasOneObjectAndFromHandleAnswersIt) {
  const HMENU menu = CreatePopupMenu();
  CMenu owner;
  ASSERT_TRUE(owner.Attach(menu));
  CMenu other;
  EXPECT_FALSE(other.Attach(menu));
  EXPECT_FALSE(other.Attach(kNoMenu));
  EXPECT_EQ(CMenu::FromHandle(menu), &owner);
  EXPECT_EQ(CMenu::FromHandle(kNoMenu), nullptr);
}

// An unowned handle gets a temporary object from FromHandle, and repeated calls return the same
// pointer until DeleteTempMap; the menu itself outlives the temporary, so the test destroys it.
TEST_F(MenuTest, ATemporaryObjectLeavesItsMenu) {
  const HMENU menu = CreatePopupMenu();
  CMenu* temporary = CMenu::FromHandle(menu);
  ASSERT_NE(temporary, nullptr);
  EXPECT_EQ(CMenu::FromHandle(menu), temporary) << "the same while it lasts";
  CMenu::DeleteTempMap();
  EXPECT_TRUE(IsMenu(menu));
  DestroyMenu(menu);
}

TEST_F(MenuTest, ItemsAreChangedAndReadThroughTheObject) {
  CMenu bar;
  ASSERT_TRUE(bar.CreateMenu());
  CMenu popup;
  ASSERT_TRUE(popup.CreatePopupMenu());
  ASSERT_TRUE(popup.AppendMenu(MF_STRING, kOpen, "&Open"));
  ASSERT_TRUE(popup.AppendMenu(MF_SEPARATOR));
  ASSERT_TRUE(popup.AppendMenu(MF_STRING, kSave, "&Save"));
  // The bar owns the popup from now on.
  const HMENU popupHandle = popup.Detach();
  // With MF_POPUP the handle goes in the item-id slot; it was detached first so popup's destructor
  // leaves the bar's submenu alone.
  ASSERT_TRUE(bar.AppendMenu(MF_POPUP, popupHandle, "&File"));

  EXPECT_EQ(bar.GetMenuItemCount(), 1);
  EXPECT_EQ(bar.GetMenuString(0, MF_BYPOSITION), "&File");
  // GetSubMenu returns an object wrapping the popup's own handle, as the next check confirms.
  CMenu* file = bar.GetSubMenu(0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->m_hMenu, popupHandle);
  EXPECT_EQ(file->GetMenuItemCount(), 3);
  EXPECT_EQ(file->GetSubMenu(0), nullptr) << "a command opens nothing";
  // An MF_BYCOMMAND lookup on the bar searches inside its popups, and an unknown id yields an
  // empty string.
  EXPECT_EQ(bar.GetMenuString(kSave, MF_BYCOMMAND), "&Save") << "found in the popup";
  EXPECT_EQ(bar.GetMenuString(kFirst, MF_BYCOMMAND), "");
  // Both calls return the item's previous state, so the new GRAYED and CHECKED flags are read back
  // through the raw handle.
  EXPECT_EQ(file->EnableMenuItem(kSave, MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(file->CheckMenuItem(kOpen, MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(GetMenuState(popupHandle, kSave, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  EXPECT_EQ(GetMenuState(popupHandle, kOpen, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
}

TEST_F(MenuTest, AMenuLoadsFromItsResource) {
  ASSERT_TRUE(RegisterMenu(kMenuId, {MenuPopup("&File", {MenuCommand(kFirst, "&First"),
                                                         MenuCommand(kSecond, "&Second")})}));
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(kMenuId));
  EXPECT_EQ(menu.GetSubMenu(0)->GetMenuItemCount(), 2);
  CMenu missing;
  EXPECT_FALSE(missing.LoadMenu(kMenuId + 1));
}

// SetMenu(&bar) makes GetMenu return that same object and gives the window a bar height;
// SetMenu(nullptr) takes it away, and the menu stays valid because bar still owns it.
TEST_F(MenuTest, AWindowsMenuBarIsReachedThroughItsObject) {
  CWnd window;
  ASSERT_TRUE(window.CreateEx(0, nullptr, "", WS_VISIBLE, kRect, nullptr, 0));
  EXPECT_EQ(window.GetMenu(), nullptr);
  CMenu bar;
  ASSERT_TRUE(bar.CreateMenu());
  ASSERT_TRUE(bar.AppendMenu(MF_STRING, kOpen, "&Open"));
  ASSERT_TRUE(window.SetMenu(&bar));
  EXPECT_EQ(window.GetMenu(), &bar);
  EXPECT_GT(MenuBarHeight(window.m_hWnd), 0);
  bar.EnableMenuItem(kOpen, MF_GRAYED);
  EXPECT_TRUE(window.DrawMenuBar());
  ASSERT_TRUE(window.SetMenu(nullptr)) << "the bar goes back to its object";
  EXPECT_EQ(window.GetMenu(), nullptr);
  EXPECT_EQ(MenuBarHeight(window.m_hWnd), 0);
  EXPECT_TRUE(IsMenu(bar.m_hMenu));
}

// what names the test case, keys are tapped before tracking starts, and chosen is the command id
// the tracking is expected to return.
struct TrackCase {
  const char* what;
  std::vector<BYTE> keys;
  int chosen;
};

class MenuTrackTest : public MenuTest, public ::testing::WithParamInterface<TrackCase> {};

TEST_P(MenuTrackTest, APopupIsTrackedFromTheKeyboard) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "", WS_VISIBLE, kRect, nullptr, 0));
  SetFocus(owner.m_hWnd);
  CMenu popup;
  ASSERT_TRUE(popup.CreatePopupMenu());
  popup.AppendMenu(MF_STRING, kFirst, "&First");
  popup.AppendMenu(MF_STRING, kSecond, "&Second");
  for (const BYTE key : GetParam().keys) Tap(key);
  // TPM_RETURNCMD makes the call return the chosen command id, or 0 when nothing is chosen.
  EXPECT_EQ(popup.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), GetParam().chosen);
}

// Two downs then Enter: the first down highlights First and the second moves to Second. The
// mnemonic F of "&First" picks kFirst at once, and Escape cancels with 0.
INSTANTIATE_TEST_SUITE_P(Keys, MenuTrackTest,
                         ::testing::Values(TrackCase{"DownAndEnter",
                                                     {VK_DOWN, VK_DOWN, VK_RETURN},
                                                     static_cast<int>(kSecond)},
                                           TrackCase{"Mnemonic", {'F'}, static_cast<int>(kFirst)},
                                           TrackCase{"Escape", {VK_ESCAPE}, 0}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace framework
