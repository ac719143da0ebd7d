/*
 * Tests the combo box control by creating it as a child of a test parent window and driving it
 * with sent messages, synthetic key and mouse events, and a MessageDriver running on a FakeClock.
 * The parent's window procedure records, into file-level vectors, every WM_COMMAND notify code,
 * every measure and delete request, and every draw request. The fixture clears these vectors on
 * construction, so each test sees only its own traffic. MakeCombo creates, fills and focuses a
 * combo, then drains the queue and discards the setup notices, so expectations start from a quiet
 * state. Two parameterized suites cover keys on a closed list for all three kinds and open/close
 * key sequences on a drop-down list.
 */
#include "platform/combo_box.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/control_notify.h"
#include "platform/input.h"
#include "platform/list_box.h"
#include "platform/message_driver.h"
#include "platform/paint.h"
#include "platform/system_info.h"
#include "platform/window.h"
#include "window_test_support.h"

namespace {

using namespace platform;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// One measure or delete request seen by the parent. The defaulted equality compares every field,
// so OwnerDrawnItemsAreTheCombosOwn can match whole request sequences with ElementsAre.
struct Asked {
  UINT message;
  UINT type;
  UINT id;
  UINT item;
  uintptr_t data;
  bool operator==(const Asked&) const = default;
};

// Notify codes taken from WM_COMMAND's wParam, in arrival order. Tests compare this as an exact
// sequence, so any extra or reordered notification fails them.
std::vector<UINT> notified;
std::vector<Asked> asked;
std::vector<DRAWITEMSTRUCT> drawn;
// The height the parent writes into every measure request. The owner-drawn test reads it back
// through CB_GETITEMHEIGHT to show the combo kept the parent's answer.
constexpr UINT kMeasured = 18;

// Returning 1 marks measure, delete and draw requests as handled. Every other message falls
// through to DefWindowProc, so the parent otherwise behaves as a plain window.
LRESULT ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      notified.push_back(NotifyCodeOf(wParam));
      return 0;
    case WM_MEASUREITEM: {
      MEASUREITEMSTRUCT* measure = MeasureItemOf(lParam);
      asked.push_back(
          {message, measure->CtlType, measure->CtlID, measure->itemID, measure->itemData});
      // The answer travels back to the combo through the struct the combo passed in.
      measure->itemHeight = kMeasured;
      return 1;
    }
    case WM_DELETEITEM: {
      const DELETEITEMSTRUCT* deleted = DeleteItemOf(lParam);
      asked.push_back(
          {message, deleted->CtlType, deleted->CtlID, deleted->itemID, deleted->itemData});
      return 1;
    }
    case WM_DRAWITEM:
      // A copy is kept so its fields can still be checked after the paint pass and the message
      // have finished.
      drawn.push_back(*DrawItemOf(lParam));
      return 1;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

constexpr char kParentClass[] = "ComboParent";
// Screen coordinates are formed by adding this origin to kComboOrigin, so the combo's top-left
// corner lies at (110, 110).
constexpr POINT kParentOrigin{100, 100};
constexpr POINT kComboOrigin{10, 10};
constexpr int32_t kComboWidth = 120;
// This height includes room for a dropped list. ADropDownComboIsOnlyItsFieldWhileClosed checks
// that the closed drop-down window is shorter than this.
constexpr int32_t kComboHeight = 150;
constexpr int32_t kComboId = 9;
// F1 to F4 have consecutive virtual-key codes, so adding 3 to VK_F1 gives F4.
constexpr BYTE kF4 = VK_F1 + 3;

class ComboBoxTest : public ::testing::Test {
 protected:
  // The recording vectors are globals that outlive each test, so they are emptied here before the
  // parent, a visible 300 by 300 window at kParentOrigin, is created.
  ComboBoxTest() {
    notified.clear();
    asked.clear();
    drawn.clear();
    RegisterTestClass(kParentClass, ParentProc);
    parent_ = CreateWindowEx(0, kParentClass, "", WS_VISIBLE, kParentOrigin.x, kParentOrigin.y, 300,
                             300, kNoWindow, 0, nullptr);
  }

  // Creates the combo with id kComboId, adds count items named "item 0", "item 1" and so on, gives
  // it focus and drains the queue. Clearing notified afterwards hides the setup's focus notice,
  // which is why tests expecting CBN_SETFOCUS first move the focus to the parent.
  HWND MakeCombo(DWORD style, int32_t count = 0) {
    const HWND combo =
        CreateWindowEx(0, kComboBoxClass, "", WS_CHILD | WS_VISIBLE | style, kComboOrigin.x,
                       kComboOrigin.y, kComboWidth, kComboHeight, parent_, kComboId, nullptr);
    for (int32_t i = 0; i < count; ++i) Add(combo, "item " + std::to_string(i));
    SetFocus(combo);
    EXPECT_TRUE(driver_.RunUntilIdle());
    notified.clear();
    return combo;
  }
  static LRESULT Add(HWND combo, const std::string& text) {
    return SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  // The buffer is sized from CB_GETLBTEXTLEN, which counts bytes: the four-byte item in the items
  // test gives a string of size 4.
  static std::string TextOf(HWND combo, int32_t index) {
    std::string text(static_cast<size_t>(SendMessage(combo, CB_GETLBTEXTLEN, index, 0)), '\0');
    SendMessage(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    return text;
  }
  static bool Dropped(HWND combo) { return SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }
  // With alt set, Alt is held down around the key's press and release, so VK_DOWN becomes
  // Alt+Down. The ASSERT inside returns only from this helper, not from the calling test.
  void Key(BYTE vk, bool alt = false) {
    if (alt) keybd_event(VK_MENU, 0, 0, 0);
    keybd_event(vk, 0, 0, 0);
    keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
    if (alt) keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
    ASSERT_TRUE(driver_.RunUntilIdle());
  }
  // Moves the pointer to an absolute screen point, then presses and releases the left button
  // there, and drains the queue.
  void ClickAt(POINT onScreen) {
    mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, onScreen.x, onScreen.y, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    ASSERT_TRUE(driver_.RunUntilIdle());
  }
  // Turns a point relative to the combo into a screen point by adding both origins, treating the
  // parent's client origin as its window origin. For example, (5, 5) becomes (115, 115), inside
  // the field.
  static POINT InCombo(POINT point) {
    return POINT{kParentOrigin.x + kComboOrigin.x + point.x,
                 kParentOrigin.y + kComboOrigin.y + point.y};
  }

  // Members initialize in declaration order, so the clock must come before scoped_ and driver_,
  // which take it when they are constructed.
  FakeClock clock_;
  ScopedClock scoped_{clock_};
  MessageDriver driver_{clock_};
  HWND parent_ = kNoWindow;
};

// The class is found under its system name "combobox", and unregistering it is refused.
TEST_F(ComboBoxTest, TheClassIsTheSystems) {
  WNDCLASS found;
  EXPECT_TRUE(GetClassInfo("combobox", &found));
  EXPECT_FALSE(UnregisterClass(kComboBoxClass));
}

// Covers, without notices: inserting before an item, inserting at a bad index, item data, and the
// field following the selection and clearing when the selected item is deleted.
TEST_F(ComboBoxTest, ItemsTheirDataAndTheSelectionShownInTheField) {
  const HWND combo = MakeCombo(CBS_DROPDOWNLIST);
  // This string is four bytes long, and CB_GETLBTEXTLEN below reports 4, so list text lengths are
  // counted in bytes.
  const std::string kanji = "\x95\xB6\x8E\x9A";  // 文字
  EXPECT_EQ(Add(combo, "b"), 0);
  EXPECT_EQ(SendMessage(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(kanji.c_str())), 0);
  // With two items, an insert index of 5 lies past the end and is refused with CB_ERR instead of
  // being appended.
  EXPECT_EQ(SendMessage(combo, CB_INSERTSTRING, 5, reinterpret_cast<LPARAM>("x")), CB_ERR);
  EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessage(combo, CB_GETLBTEXTLEN, 0, 0), 4);
  EXPECT_EQ(TextOf(combo, 0), kanji);
  // Index 1 is now "b", because the insert at 0 shifted it down.
  EXPECT_EQ(SendMessage(combo, CB_SETITEMDATA, 1, 160), CB_OKAY);
  EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 1, 0), 160);
  EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 2, 0), CB_ERR);
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 0, 0), 0);
  EXPECT_EQ(GetWindowText(combo), kanji) << "the field shows the selected item";
  // The return value is the number of items left: two minus one gives 1.
  EXPECT_EQ(SendMessage(combo, CB_DELETESTRING, 0, 0), 1);
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(GetWindowText(combo), "");
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 0);
  EXPECT_TRUE(notified.empty()) << "messages tell nothing";
}

TEST_F(ComboBoxTest, ADropDownComboIsOnlyItsFieldWhileClosed) {
  const HWND combo = MakeCombo(CBS_DROPDOWNLIST, 3);
  RECT rect;
  GetWindowRect(combo, &rect);
  // Closed, a drop-down list sizes its window to the field alone, shorter than the 150 pixels it
  // was created with.
  EXPECT_LT(rect.Height(), kComboHeight);
  EXPECT_EQ(SendMessage(combo, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS);
}

// start is the selection set before the key, and want is the selection expected after it. changes
// says whether a selection notice should follow. editsText marks keys that the edit part of the
// drop-down and simple kinds handles itself.
struct ClosedKeyCase {
  const char* name;
  int32_t start;
  BYTE vk;
  int32_t want;
  bool changes;
  // The key moves the caret of an edit part instead.
  bool editsText;
};

class ComboClosedKeyTest : public ComboBoxTest,
                           public ::testing::WithParamInterface<ClosedKeyCase> {};

// Each case runs against all three kinds. Where the edit part takes the key (byEdit), the
// selection stays at start and no notice comes. For example, Home from 2 gives 0 with
// CBN_SELCHANGE on a drop-down list, but leaves 2 unchanged on a drop-down.
TEST_P(ComboClosedKeyTest, KeysOfAClosedListMoveTheSelection) {
  const ClosedKeyCase& c = GetParam();
  for (const DWORD kind : {CBS_DROPDOWNLIST, CBS_DROPDOWN, CBS_SIMPLE}) {
    const HWND combo = MakeCombo(kind, 4);
    SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(c.start), 0);
    Key(c.vk);
    const bool byEdit = c.editsText && kind != CBS_DROPDOWNLIST;
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), byEdit ? c.start : c.want) << kind;
    EXPECT_FALSE(Dropped(combo));
    std::vector<UINT> want;
    const bool changes = c.changes && !byEdit;
    // When the selection moves, a simple combo reports CBN_SELENDOK before CBN_SELCHANGE, while
    // the other kinds report CBN_SELCHANGE alone.
    if (changes && kind == CBS_SIMPLE) want.push_back(CBN_SELENDOK);
    if (changes) want.push_back(CBN_SELCHANGE);
    EXPECT_THAT(notified, ElementsAreArray(want)) << kind;
    DestroyWindow(combo);
  }
}

// With four items, PageDown from 0 lands on 3, the last item. Down from no selection (-1) picks 0.
// Moving past either end leaves the selection as it was and sends no notice.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComboClosedKeyTest,
    ::testing::Values(ClosedKeyCase{"Down", 1, VK_DOWN, 2, true, false},
                      ClosedKeyCase{"DownAtTheEnd", 3, VK_DOWN, 3, false, false},
                      ClosedKeyCase{"DownWithNone", -1, VK_DOWN, 0, true, false},
                      ClosedKeyCase{"Up", 2, VK_UP, 1, true, false},
                      ClosedKeyCase{"UpAtTheTop", 0, VK_UP, 0, false, false},
                      ClosedKeyCase{"PageDown", 0, VK_NEXT, 3, true, false},
                      ClosedKeyCase{"Home", 2, VK_HOME, 0, true, true},
                      ClosedKeyCase{"End", 0, VK_END, 3, true, true},
                      ClosedKeyCase{"OtherKey", 1, VK_RIGHT, 1, false, true}),
    [](const ::testing::TestParamInfo<ClosedKeyCase>& info) {
      // The case name becomes the test's suffix, so each name must be unique and a valid
      // identifier.
      return std::string(info.param.name);
    });

// openKey and openAlt drop the list, the whileOpen keys move through it, and closeKey and closeAlt
// close it. want is the final selection and told is the exact sequence of notices.
struct OpenCloseCase {
  const char* name;
  BYTE openKey;
  bool openAlt;
  std::vector<BYTE> whileOpen;
  BYTE closeKey;
  bool closeAlt;
  int32_t want;
  std::vector<UINT> told;
};

class ComboOpenCloseTest : public ComboBoxTest,
                           public ::testing::WithParamInterface<OpenCloseCase> {};

// Every case starts with item 1 selected in a four-item list. The focus staying on the combo shows
// that the dropped list does not take it.
TEST_P(ComboOpenCloseTest, TheListDropsDownAndClosesWithItsChoice) {
  const OpenCloseCase& c = GetParam();
  const HWND combo = MakeCombo(CBS_DROPDOWNLIST, 4);
  SendMessage(combo, CB_SETCURSEL, 1, 0);
  Key(c.openKey, c.openAlt);
  ASSERT_TRUE(Dropped(combo));
  EXPECT_EQ(GetFocus(), combo) << "the focus stays in the combo box";
  for (const BYTE vk : c.whileOpen) Key(vk);
  Key(c.closeKey, c.closeAlt);
  EXPECT_FALSE(Dropped(combo));
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), c.want);
  EXPECT_THAT(notified, ElementsAreArray(c.told));
}

// Traces: Down moves 1 to 2 and Enter keeps it. End moves to 3, and Esc cancels yet leaves 3
// selected. Pressing F4 twice accepts 1 without a change notice. Up twice goes 1 to 0, where the
// second Up does nothing, so only one CBN_SELCHANGE is expected before Alt+Up accepts.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComboOpenCloseTest,
    ::testing::Values(
        OpenCloseCase{"F4ThenEnter",
                      kF4,
                      false,
                      {VK_DOWN},
                      VK_RETURN,
                      false,
                      2,
                      {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}},
        OpenCloseCase{"AltDownThenEsc",
                      VK_DOWN,
                      true,
                      {VK_END},
                      VK_ESCAPE,
                      false,
                      3,
                      {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_CLOSEUP}},
        OpenCloseCase{
            "F4Twice", kF4, false, {}, kF4, false, 1, {CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP}},
        OpenCloseCase{"AltDownThenAltUp",
                      VK_DOWN,
                      true,
                      {VK_UP, VK_UP},
                      VK_UP,
                      true,
                      0,
                      {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}}),
    [](const ::testing::TestParamInfo<OpenCloseCase>& info) {
      return std::string(info.param.name);
    });

// CB_SHOWDROPDOWN opens and closes the list without keys. Closing it this way sends CBN_CLOSEUP
// with neither an accept nor a cancel notice.
TEST_F(ComboBoxTest, TheDroppedListIsAPopupBelowTheField) {
  const HWND combo = MakeCombo(CBS_DROPDOWNLIST, 3);
  SendMessage(combo, CB_SHOWDROPDOWN, 1, 0);
  EXPECT_THAT(notified, ElementsAre(CBN_DROPDOWN));
  RECT field;
  GetWindowRect(combo, &field);
  // The list is looked up 5 pixels below the field on screen, which shows it is a separate window
  // placed beneath the combo's rectangle.
  const HWND list = WindowFromPoint(POINT{field.left + 5, field.bottom + 5});
  ASSERT_NE(list, kNoWindow);
  std::string className;
  GetClassName(list, &className);
  EXPECT_EQ(className, "ComboLBox");
  EXPECT_EQ(GetParent(list), combo) << "owned by the combo box";
  EXPECT_EQ(GetWindowLong(list, GWL_STYLE) & static_cast<int32_t>(WS_BORDER), 0)
      << "a frameless popup is placed by us, not decorated by the window manager";
  SendMessage(combo, CB_SHOWDROPDOWN, 0, 0);
  EXPECT_THAT(notified, ElementsAre(CBN_DROPDOWN, CBN_CLOSEUP)) << "no choice is told";
  EXPECT_FALSE(IsWindowVisible(list));
}

// The focus is moved away first, so the click produces CBN_SETFOCUS as the first notice.
TEST_F(ComboBoxTest, ClicksOpenTheListAndPickAnItem) {
  const HWND combo = MakeCombo(CBS_DROPDOWNLIST, 3);
  SetFocus(parent_);
  ASSERT_TRUE(driver_.RunUntilIdle());
  notified.clear();
  ClickAt(InCombo(POINT{5, 5}));
  EXPECT_EQ(GetFocus(), combo);
  ASSERT_TRUE(Dropped(combo));
  RECT field;
  GetWindowRect(combo, &field);
  const int32_t itemHeight = static_cast<int32_t>(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
  // Aims at the middle of the second row: one pixel below the field, then one full item height,
  // then half another. With an item height of 16, that is field.bottom + 25, which picks index 1.
  ClickAt(POINT{field.left + 5, field.bottom + 1 + itemHeight + itemHeight / 2});
  EXPECT_FALSE(Dropped(combo));
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(GetFocus(), combo);
  EXPECT_THAT(notified,
              ElementsAre(CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP));
}

// The outside click lands at screen (350, 350), inside the parent but away from both the field and
// the list. It cancels the moved selection, leaves the focus on the combo and releases the mouse
// capture. A click on the field while the list is open accepts, with no change notice because
// nothing moved.
TEST_F(ComboBoxTest, APressOutsideTheOpenListCancelsItOneOnTheFieldAccepts) {
  const HWND combo = MakeCombo(CBS_DROPDOWNLIST, 3);
  SendMessage(combo, CB_SETCURSEL, 0, 0);
  Key(kF4);
  Key(VK_DOWN);
  ClickAt(POINT{kParentOrigin.x + 250, kParentOrigin.y + 250});
  EXPECT_FALSE(Dropped(combo));
  EXPECT_EQ(GetFocus(), combo);
  EXPECT_EQ(GetCapture(), kNoWindow);
  Key(kF4);
  ClickAt(InCombo(POINT{5, 5}));
  EXPECT_FALSE(Dropped(combo));
  EXPECT_THAT(notified, ElementsAre(CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_CLOSEUP,
                                    CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP));
}

// Losing the focus while open cancels and closes the list first; CBN_KILLFOCUS comes last.
TEST_F(ComboBoxTest, LosingTheFocusCancelsAnOpenList) {
  const HWND combo = MakeCombo(CBS_DROPDOWNLIST, 3);
  Key(kF4);
  SetFocus(parent_);
  ASSERT_TRUE(driver_.RunUntilIdle());
  EXPECT_FALSE(Dropped(combo));
  EXPECT_THAT(notified, ElementsAre(CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP, CBN_KILLFOCUS));
}

// In the extended interface F4 does nothing and Down opens the list. MakeCombo selects no item, so
// the selection is still CB_ERR after opening.
TEST_F(ComboBoxTest, TheExtendedInterfaceOpensOnDownAndIgnoresF4) {
  const HWND combo = MakeCombo(CBS_DROPDOWNLIST, 3);
  EXPECT_EQ(SendMessage(combo, CB_GETEXTENDEDUI, 0, 0), 0);
  SendMessage(combo, CB_SETEXTENDEDUI, 1, 0);
  EXPECT_EQ(SendMessage(combo, CB_GETEXTENDEDUI, 0, 0), 1);
  Key(kF4);
  EXPECT_FALSE(Dropped(combo));
  Key(VK_DOWN);
  EXPECT_TRUE(Dropped(combo));
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR) << "opening selects nothing";
}

// F4, Alt+Down and CB_SHOWDROPDOWN all leave a simple combo closed, and none of them sends a
// notice.
TEST_F(ComboBoxTest, ASimpleComboNeverDropsDown) {
  const HWND combo = MakeCombo(CBS_SIMPLE, 3);
  Key(kF4);
  Key(VK_DOWN, true);
  SendMessage(combo, CB_SHOWDROPDOWN, 1, 0);
  EXPECT_FALSE(Dropped(combo));
  EXPECT_TRUE(notified.empty());
}

// A simple combo's list lies inside the combo's own rectangle, so it is found 5 pixels above the
// combo's bottom edge. The click goes to the middle of the first row, and the focus goes to the
// edit part, not to the list.
TEST_F(ComboBoxTest, AClickInASimpleCombosListFocusesTheComboAndSelects) {
  const HWND combo = MakeCombo(CBS_SIMPLE, 3);
  SetFocus(parent_);
  ASSERT_TRUE(driver_.RunUntilIdle());
  notified.clear();
  RECT field;
  GetWindowRect(combo, &field);
  const HWND list = WindowFromPoint(POINT{field.left + 5, field.bottom - 5});
  RECT listRect;
  GetWindowRect(list, &listRect);
  const int32_t itemHeight = static_cast<int32_t>(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
  ClickAt(POINT{listRect.left + 5, listRect.top + 1 + itemHeight / 2});
  EXPECT_EQ(GetFocus(), GetDlgItem(combo, kComboEditId)) << "the edit part has the focus";
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0);
  EXPECT_THAT(notified, ElementsAre(CBN_SETFOCUS, CBN_SELENDOK, CBN_SELCHANGE));
}

// The style has no string storage, and the measure and draw records show that the lParam of
// CB_ADDSTRING (0x51, 0x52) is kept as each item's data.
TEST_F(ComboBoxTest, OwnerDrawnItemsAreTheCombosOwn) {
  const HWND combo = MakeCombo(CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE);
  SendMessage(combo, CB_ADDSTRING, 0, 0x51);
  SendMessage(combo, CB_ADDSTRING, 0, 0x52);
  // Item 1's height is the parent's kMeasured reply, so each item was measured through
  // WM_MEASUREITEM.
  EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, 1, 0), static_cast<LRESULT>(kMeasured));
  SendMessage(combo, CB_SETCURSEL, 1, 0);
  drawn.clear();
  UpdateWindow(parent_);
  ASSERT_TRUE(driver_.RunUntilIdle());
  ASSERT_FALSE(drawn.empty());
  // After the paint pass, the last record is taken to be the field's drawing of the selected item.
  const DRAWITEMSTRUCT& field = drawn.back();
  EXPECT_EQ(field.CtlType, ODT_COMBOBOX);
  EXPECT_EQ(field.CtlID, static_cast<UINT>(kComboId));
  EXPECT_EQ(field.hwndItem, combo);
  EXPECT_EQ(field.itemID, 1u);
  EXPECT_EQ(field.itemData, 0x52u);
  // The field is drawn as selected and focused because MakeCombo gave the combo the focus.
  EXPECT_EQ(field.itemState, ODS_COMBOBOXEDIT | ODS_SELECTED | ODS_FOCUS);

  drawn.clear();
  Key(kF4);
  std::vector<DRAWITEMSTRUCT> inList;
  // Records flagged ODS_COMBOBOXEDIT are the field's; only the others come from the dropped list.
  for (const DRAWITEMSTRUCT& draw : drawn)
    if ((draw.itemState & ODS_COMBOBOXEDIT) == 0) inList.push_back(draw);
  ASSERT_EQ(inList.size(), 2u) << "the dropped list draws its items through the parent";
  EXPECT_EQ(inList[0].CtlType, ODT_COMBOBOX);
  EXPECT_EQ(inList[0].hwndItem, combo);
  EXPECT_EQ(inList[1].itemState & ODS_SELECTED, ODS_SELECTED);
  Key(VK_ESCAPE);

  // Deleting item 0 and then destroying the combo sends one WM_DELETEITEM for each item. The
  // second reports itemID 0 because 0x52 moved to index 0 after the first deletion.
  SendMessage(combo, CB_DELETESTRING, 0, 0);
  DestroyWindow(combo);
  const UINT id = kComboId;
  EXPECT_THAT(asked, ElementsAre(Asked{WM_MEASUREITEM, ODT_COMBOBOX, id, 0, 0x51},
                                 Asked{WM_MEASUREITEM, ODT_COMBOBOX, id, 1, 0x52},
                                 Asked{WM_DELETEITEM, ODT_COMBOBOX, id, 0, 0x51},
                                 Asked{WM_DELETEITEM, ODT_COMBOBOX, id, 0, 0x52}));
}

// The pixels are read from the parent's surface, so combo coordinates are offset by kComboOrigin.
// Two pixels into the button (its width is SM_CXVSCROLL) should be button face. Two pixels left of
// the button, at mid-height, should be window colour while unfocused and highlight once focused.
// The left edge should be frame colour.
TEST_F(ComboBoxTest, TheFieldAndButtonAreDrawnInTheSystemColours) {
  const HWND combo = MakeCombo(CBS_DROPDOWNLIST, 2);
  SendMessage(combo, CB_SETCURSEL, 0, 0);
  SetFocus(parent_);
  UpdateWindow(parent_);
  ASSERT_TRUE(driver_.RunUntilIdle());
  RECT rect;
  GetClientRect(combo, &rect);
  const HDC surface = GetWindowSurface(parent_);
  const int32_t buttonWidth = GetSystemMetrics(SM_CXVSCROLL);
  EXPECT_EQ(GetPixel(surface, kComboOrigin.x + kComboWidth - buttonWidth + 2, kComboOrigin.y + 2),
            GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(GetPixel(surface, kComboOrigin.x + kComboWidth - buttonWidth - 2,
                     kComboOrigin.y + rect.bottom / 2),
            GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(GetPixel(surface, kComboOrigin.x, kComboOrigin.y + rect.bottom / 2),
            GetSysColor(COLOR_WINDOWFRAME));
  SetFocus(combo);
  UpdateWindow(parent_);
  ASSERT_TRUE(driver_.RunUntilIdle());
  EXPECT_EQ(GetPixel(surface, kComboOrigin.x + kComboWidth - buttonWidth - 2,
                     kComboOrigin.y + rect.bottom / 2),
            GetSysColor(COLOR_HIGHLIGHT))
      << "a focused drop-down list highlights its choice";
}

// ---- The edit part of the simple and drop-down kinds.

std::pair<DWORD, DWORD> EditSelection(HWND combo) {
  // CB_GETEDITSEL fills both out values and also returns them packed, start in the low word and
  // end in the high word, so a caret at 3 gives 0x00030003. The check confirms the two forms
  // agree.
  DWORD start = 0;
  DWORD end = 0;
  const LRESULT both = SendMessage(combo, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start),
                                   reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(both, static_cast<LRESULT>(start | (end << 16)));
  return {start, end};
}

// For each kind that has an edit part, typed characters go to the edit. The lead byte 0x95 alone
// produces no notice. The two-byte character and the 'a' each produce CBN_EDITUPDATE then
// CBN_EDITCHANGE, which gives two pairs. The result is 3 bytes with the caret after them.
TEST_F(ComboBoxTest, TypingIntoTheEditPartTellsTheParentAndIsTheCombosText) {
  for (const DWORD kind : {CBS_DROPDOWN, CBS_SIMPLE}) {
    const HWND combo = MakeCombo(kind, 2);
    const HWND edit = GetDlgItem(combo, kComboEditId);
    ASSERT_NE(edit, kNoWindow);
    EXPECT_EQ(GetFocus(), edit) << "the focus given to the combo box is the edit's";
    for (const BYTE byte : {BYTE{0x95}, BYTE{0xB6}, BYTE{'a'}})
      SendMessage(edit, WM_CHAR, byte, 0);  // 文a
    EXPECT_THAT(notified,
                ElementsAre(CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_EDITUPDATE, CBN_EDITCHANGE))
        << kind;
    EXPECT_EQ(GetWindowText(combo),
              "\x95\xB6"
              "a");
    char buffer[8] = {};
    EXPECT_EQ(SendMessage(combo, WM_GETTEXT, sizeof(buffer), reinterpret_cast<LPARAM>(buffer)), 3);
    EXPECT_STREQ(buffer,
                 "\x95\xB6"
                 "a");
    EXPECT_EQ(SendMessage(combo, WM_GETTEXTLENGTH, 0, 0), 3);
    EXPECT_EQ(EditSelection(combo), std::make_pair(DWORD{3}, DWORD{3}));
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR) << "typing chooses no item";
    DestroyWindow(combo);
  }
}

// A chosen item's text goes into the edit with all 6 bytes of "item 1" selected. Choices,
// SetWindowText, add, delete and reset send no edit notices. Only CB_RESETCONTENT clears the typed
// text; the other list changes keep it.
TEST_F(ComboBoxTest, TheChoiceAndWmSetTextGoIntoTheEditPartQuietly) {
  const HWND combo = MakeCombo(CBS_DROPDOWN, 3);
  const HWND edit = GetDlgItem(combo, kComboEditId);
  SendMessage(combo, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(GetWindowText(edit), "item 1");
  EXPECT_EQ(EditSelection(combo), std::make_pair(DWORD{0}, DWORD{6})) << "the choice is selected";
  Key(VK_DOWN);
  EXPECT_EQ(GetWindowText(combo), "item 2");
  EXPECT_THAT(notified, ElementsAre(CBN_SELCHANGE)) << "no edit notices for the choice";
  notified.clear();
  EXPECT_EQ(SetWindowText(combo, "name.txt"), true);
  EXPECT_EQ(GetWindowText(edit), "name.txt");
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2) << "the text leaves the list alone";
  SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("more"));
  SendMessage(combo, CB_DELETESTRING, 0, 0);
  EXPECT_EQ(GetWindowText(combo), "name.txt") << "the list's changes keep what is typed";
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(GetWindowText(combo), "");
  EXPECT_TRUE(notified.empty());
}

// The text is 6 bytes. An end of -1 stands for 6, and a start of -1 leaves an empty selection.
// With a limit of 7 and the caret at 6, the lead byte would fit but its trail byte would not, so
// both bytes are refused and the length stays 6.
TEST_F(ComboBoxTest, EditSelectionThroughTheComboBox) {
  const HWND combo = MakeCombo(CBS_DROPDOWN);
  SetWindowText(combo,
                "\x95\xB6\x8E\x9A"
                "ab");  // 文字ab
  EXPECT_EQ(SendMessage(combo, CB_SETEDITSEL, 0, MakeLParam(2, 5)), 1);
  EXPECT_EQ(EditSelection(combo), std::make_pair(DWORD{2}, DWORD{5}));
  SendMessage(combo, CB_SETEDITSEL, 0, MakeLParam(0, -1));
  EXPECT_EQ(EditSelection(combo), std::make_pair(DWORD{0}, DWORD{6})) << "-1 is the text's end";
  SendMessage(combo, CB_SETEDITSEL, 0, MakeLParam(-1, 0));
  const auto [start, end] = EditSelection(combo);
  EXPECT_EQ(start, end) << "a start of -1 drops the selection";
  EXPECT_EQ(SendMessage(combo, CB_LIMITTEXT, 7, 0), 1);
  SendMessage(combo, CB_SETEDITSEL, 0, MakeLParam(6, 6));
  // GetFocus is the edit part here, because MakeCombo focused a combo that has one.
  for (const BYTE byte : {BYTE{0x95}, BYTE{0xB6}}) SendMessage(GetFocus(), WM_CHAR, byte, 0);
  EXPECT_EQ(GetWindowText(combo).size(), 6u) << "a character the limit cuts is refused whole";

  // A drop-down list has no edit part, so each edit-selection and limit message returns CB_ERR.
  const HWND list = MakeCombo(CBS_DROPDOWNLIST, 2);
  EXPECT_EQ(GetDlgItem(list, kComboEditId), kNoWindow);
  EXPECT_EQ(SendMessage(list, CB_GETEDITSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessage(list, CB_SETEDITSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessage(list, CB_LIMITTEXT, 5, 0), CB_ERR);
}

// Coming back into focus selects the whole text (0 to 6 of "item 0"), replacing the caret placed
// at 2. F4 pressed in the edit part opens the list, and Down then Enter puts "item 1" into the
// edit.
TEST_F(ComboBoxTest, TheEditPartsFocusIsTheCombosAndSelectsItsText) {
  const HWND combo = MakeCombo(CBS_DROPDOWN, 3);
  SendMessage(combo, CB_SETCURSEL, 0, 0);
  SendMessage(combo, CB_SETEDITSEL, 0, MakeLParam(2, 2));
  SetFocus(parent_);
  ASSERT_TRUE(driver_.RunUntilIdle());
  SetFocus(combo);
  ASSERT_TRUE(driver_.RunUntilIdle());
  EXPECT_EQ(EditSelection(combo), std::make_pair(DWORD{0}, DWORD{6}));
  Key(kF4);
  ASSERT_TRUE(Dropped(combo)) << "F4 in the edit part opens the list";
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_FALSE(Dropped(combo));
  EXPECT_EQ(GetWindowText(combo), "item 1");
  EXPECT_THAT(notified, ElementsAre(CBN_KILLFOCUS, CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE,
                                    CBN_SELENDOK, CBN_CLOSEUP));
  // Whether the combo claims Enter through DLGC_WANTMESSAGE depends on the list being open. That
  // decides whether a dialog's default button or the combo gets the key.
  const MSG enter{GetFocus(), WM_KEYDOWN, VK_RETURN, 0};
  EXPECT_EQ(SendMessage(GetFocus(), WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)) &
                DLGC_WANTMESSAGE,
            0)
      << "a closed list leaves Enter to the dialog";
  Key(kF4);
  EXPECT_NE(SendMessage(GetFocus(), WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)) &
                DLGC_WANTMESSAGE,
            0)
      << "an open list keeps Enter";
}

}  // namespace
