/*
 * Drives the list box control through its messages and through synthetic keyboard and mouse input,
 * then checks what it stores, selects, scrolls and paints and what it tells its parent. The
 * fixture creates a visible parent whose procedure records notifications, owner-draw measure, draw
 * and delete requests and WM_VKEYTOITEM queries in shared globals. The constructor and MakeList
 * clear those globals, so each test sees only the traffic it causes. Key and Click queue events
 * and then pump the message driver until idle, so every assertion after them sees the fully
 * handled input. Two parameterized suites run tables of key sequences and of parent answers
 * through one test body each.
 */
#include "platform/list_box.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/control_notify.h"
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
using ::testing::ElementsAreArray;

// What the parent was told or asked, in order.
struct Told {
  UINT message;
  UINT code;  // the notify code, the item id, or the key
  // The item data for measure and delete requests, the caret index for WM_VKEYTOITEM, and zero for
  // WM_COMMAND.
  uintptr_t data = 0;
  bool operator==(const Told&) const = default;
};

// Global because ParentProc is a free window procedure with no fixture to reach; the fixture
// constructor empties it before each test.
std::vector<Told> told;
// Holds copies of each DRAWITEMSTRUCT rather than pointers, because the structure only has to live
// as long as the WM_DRAWITEM call.
std::vector<DRAWITEMSTRUCT> drawn;
// The parent's answer to WM_VKEYTOITEM and the heights it measures.
LRESULT vkeyAnswer = kVKeyDefault;
// Item data n is measured as 10 + n pixels tall, so data 5 gives 15 and data 20 gives 30. An
// owner-drawn fixed list with no items is asked with data 0 and gets 10.
constexpr UINT kMeasuredBase = 10;

// Answers the list's questions and logs them. WM_COMMAND keeps only the notify code, measure and
// delete keep the item id and data, and draws are copied whole. Anything else goes to
// DefWindowProc.
LRESULT ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      told.push_back({message, NotifyCodeOf(wParam)});
      return 0;
    case WM_MEASUREITEM: {
      MEASUREITEMSTRUCT* measure = MeasureItemOf(lParam);
      told.push_back({message, measure->itemID, measure->itemData});
      // Writes the height back into the structure the list passed. The list reads its item height
      // from there after the call returns.
      measure->itemHeight = kMeasuredBase + static_cast<UINT>(measure->itemData);
      return 1;
    }
    case WM_DRAWITEM:
      drawn.push_back(*DrawItemOf(lParam));
      return 1;
    case WM_DELETEITEM:
      // Asks DeleteItemOf twice on the same lParam, so the id and the data come from one
      // structure.
      told.push_back({message, DeleteItemOf(lParam)->itemID, DeleteItemOf(lParam)->itemData});
      return 1;
    case WM_VKEYTOITEM:
      // The low word of wParam is the key and the high word is the caret, so a Down press with the
      // caret on item 1 is logged as {WM_VKEYTOITEM, VK_DOWN, 1}.
      told.push_back({message, static_cast<UINT>(wParam & 0xFFFF),
                      static_cast<uintptr_t>((wParam >> 16) & 0xFFFF)});
      // The list acts on this answer, and ListVKeyTest sets it per case: handled, default, or an
      // index to start the key from.
      return vkeyAnswer;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

constexpr char kParentClass[] = "ListParent";
constexpr POINT kParentOrigin{100, 100};
constexpr POINT kListOrigin{10, 10};
constexpr int32_t kListWidth = 120;
constexpr int32_t kListHeight = 100;
// At 20 pixels a 100-pixel list shows exactly five items. The page-down, scroll bar and pixel
// tests rely on that number.
constexpr int32_t kItemHeight = 20;
constexpr int32_t kListId = 7;

class ListBoxTest : public ::testing::Test {
 protected:
  // Resets the globals and the WM_VKEYTOITEM answer, because every test in the process shares
  // them.
  ListBoxTest() {
    told.clear();
    drawn.clear();
    vkeyAnswer = kVKeyDefault;
    RegisterTestClass(kParentClass, ParentProc);
    parent_ = CreateWindowEx(0, kParentClass, "", WS_VISIBLE, kParentOrigin.x, kParentOrigin.y, 300,
                             300, kNoWindow, 0, nullptr);
  }

  // Creates a list and fills it with "item 0", "item 1" and so on. A variable owner-drawn list
  // keeps the heights its parent measures, so LB_SETITEMHEIGHT is skipped for it. Clearing told
  // afterwards drops the traffic caused by creating and filling the list.
  HWND MakeList(DWORD style, int32_t count = 0) {
    const HWND list =
        CreateWindowEx(0, kListBoxClass, "", WS_CHILD | WS_VISIBLE | style, kListOrigin.x,
                       kListOrigin.y, kListWidth, kListHeight, parent_, kListId, nullptr);
    if ((style & LBS_OWNERDRAWVARIABLE) == 0) SendMessage(list, LB_SETITEMHEIGHT, 0, kItemHeight);
    for (int32_t i = 0; i < count; ++i) Add(list, "item " + std::to_string(i));
    told.clear();
    return list;
  }
  static LRESULT Add(HWND list, const std::string& text) {
    return SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  static std::string TextOf(HWND list, int32_t index) {
    // Sizes the string from LB_GETTEXTLEN, which counts bytes, and lets LB_GETTEXT fill it in
    // place.
    std::string text(static_cast<size_t>(SendMessage(list, LB_GETTEXTLEN, index, 0)), '\0');
    SendMessage(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    return text;
  }
  static std::vector<bool> Selection(HWND list) {
    std::vector<bool> selection;
    // Asks for the count again on each pass and treats any positive LB_GETSEL answer as selected,
    // so LB_ERR reads as unselected.
    for (int32_t i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i)
      selection.push_back(SendMessage(list, LB_GETSEL, i, 0) > 0);
    return selection;
  }
  // Presses the modifiers, taps the key, then releases the modifiers in reverse order, so the list
  // sees the key while they are held.
  void Key(BYTE vk, bool shift = false, bool ctrl = false) {
    if (shift) keybd_event(VK_SHIFT, 0, 0, 0);
    if (ctrl) keybd_event(VK_CONTROL, 0, 0, 0);
    keybd_event(vk, 0, 0, 0);
    keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
    if (ctrl) keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
    if (shift) keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
    ASSERT_TRUE(driver_.RunUntilIdle());
  }
  void Click(POINT inList, bool twice = false) {
    // Screen coordinates are the parent origin plus the list origin plus the point, so {5, 25}
    // lands at (115, 135), inside item 1.
    mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, kParentOrigin.x + kListOrigin.x + inList.x,
                kParentOrigin.y + kListOrigin.y + inList.y, 0, 0);
    // With twice set, two press-release pairs go to one spot, and the list reports them as a
    // double click (see ClicksSelectAndTellInOrder).
    for (int i = 0; i < (twice ? 2 : 1); ++i) {
      mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
      mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    }
    ASSERT_TRUE(driver_.RunUntilIdle());
  }
  COLORREF Pixel(POINT inList) const {
    // Reads from the parent's surface, offset by the list's origin, because the child list paints
    // onto the surface its parent owns.
    return GetPixel(GetWindowSurface(parent_), kListOrigin.x + inList.x, kListOrigin.y + inList.y);
  }
  static std::vector<UINT> Notified() {
    std::vector<UINT> codes;
    for (const Told& t : told)
      if (t.message == WM_COMMAND) codes.push_back(t.code);
    return codes;
  }

  // Must stay declared before scoped_ and driver_, because both take it in their initializers and
  // members are built in declaration order.
  FakeClock clock_;
  ScopedClock scoped_{clock_};
  MessageDriver driver_{clock_};
  HWND parent_ = kNoWindow;
};

TEST_F(ListBoxTest, TheClassIsTheSystems) {
  WNDCLASS found;
  // The list box class is looked up under the lower-case system name, and unregistering it fails.
  EXPECT_TRUE(GetClassInfo("listbox", &found));
  EXPECT_FALSE(UnregisterClass(kListBoxClass));
}

TEST_F(ListBoxTest, ItemsAreAddedInsertedDeletedAndReset) {
  const HWND list = MakeList(0);
  // Each add appends and answers the new index: "b" lands at 0, then "d" at 1.
  EXPECT_EQ(Add(list, "b"), 0);
  EXPECT_EQ(Add(list, "d"), 1);
  EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("a")), 0);
  // Inserting at 0 gives a, b, d, and inserting at 2 then gives a, b, c, d. An index of -1 appends
  // "e" at 4, and an index past the count fails with LB_ERR.
  EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 2, reinterpret_cast<LPARAM>("c")), 2);
  EXPECT_EQ(
      SendMessage(list, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("e")),
      4);
  EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>("x")), LB_ERR);
  ASSERT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 5);
  EXPECT_EQ(TextOf(list, 0) + TextOf(list, 1) + TextOf(list, 2) + TextOf(list, 3) + TextOf(list, 4),
            "abcde");
  EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, 5, 0), LB_ERR);
  // Deleting index 1 takes out "b" and leaves a, c, d, e, so the next call finds no index 4 and
  // "c" moves to index 1.
  EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 1, 0), 4) << "answers how many are left";
  EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 4, 0), LB_ERR);
  EXPECT_EQ(TextOf(list, 1), "c");
  EXPECT_EQ(SendMessage(list, LB_RESETCONTENT, 0, 0), LB_OKAY);
  EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 0);
  EXPECT_TRUE(told.empty()) << "a plain list tells its owner of no deletion";
}

TEST_F(ListBoxTest, ItemDataFollowsItsItem) {
  const HWND list = MakeList(0, 3);
  // Item 1 gets the data. Index 3 does not exist among three items, so that call fails.
  EXPECT_EQ(SendMessage(list, LB_SETITEMDATA, 1, 0x1234), LB_OKAY);
  EXPECT_EQ(SendMessage(list, LB_SETITEMDATA, 3, 1), LB_ERR);
  // Inserting at 0 pushes the data's item to index 2, and the new item starts with data 0.
  // Deleting index 0 brings the data back to index 1.
  SendMessage(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("new"));
  EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 2, 0), 0x1234);
  EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 0, 0), 0);
  SendMessage(list, LB_DELETESTRING, 0, 0);
  EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 1, 0), 0x1234);
  EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 9, 0), LB_ERR);
}

TEST_F(ListBoxTest, DoubleByteTextsAreKeptByteForByte) {
  const HWND list = MakeList(0);
  const std::string kanji = "\x8A\xBF\x8E\x9A\x82\xC6\xB6\xC5";  // 漢字とｶﾅ
  Add(list, kanji);
  // The length counts bytes, so eight bytes in are eight bytes out, whatever characters they form.
  EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, 0, 0), 8) << "the length counts bytes";
  EXPECT_EQ(TextOf(list, 0), kanji);
}

TEST_F(ListBoxTest, SelectionMessagesOfASingleList) {
  const HWND list = MakeList(0, 4);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 2, 0), 2);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(SendMessage(list, LB_GETCARETINDEX, 0, 0), 2);
  EXPECT_THAT(Selection(list), ElementsAre(false, false, true, false));
  EXPECT_EQ(SendMessage(list, LB_SETSEL, 1, 1), LB_ERR) << "only for lists of many";
  EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), LB_ERR);
  // Index -1 clears the selection but answers LB_ERR.
  EXPECT_EQ(SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR) << "-1 clears the selection";
  // The selection is on item 3. Deleting item 0 shifts it to 2, and deleting item 2 then removes
  // it.
  SendMessage(list, LB_SETCURSEL, 3, 0);
  SendMessage(list, LB_DELETESTRING, 0, 0);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2) << "the selection moves with its item";
  SendMessage(list, LB_DELETESTRING, 2, 0);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR) << "and goes with it";
  EXPECT_TRUE(Notified().empty()) << "messages tell nothing";
}

TEST_F(ListBoxTest, SelectionMessagesOfAMultipleList) {
  const HWND list = MakeList(LBS_MULTIPLESEL, 5);
  EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 1, 0), LB_ERR);
  // LB_SETSEL takes the select flag in wParam and the index in lParam, so this selects item 1 and
  // then item 3. Index 5 is past the five items and fails.
  EXPECT_EQ(SendMessage(list, LB_SETSEL, 1, 1), LB_OKAY);
  EXPECT_EQ(SendMessage(list, LB_SETSEL, 1, 3), LB_OKAY);
  EXPECT_EQ(SendMessage(list, LB_SETSEL, 1, 5), LB_ERR);
  EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 2);
  int32_t indexes[4] = {-1, -1, -1, -1};
  // Writes at most wParam indexes, in ascending order, and answers how many it wrote.
  EXPECT_EQ(SendMessage(list, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(indexes)), 2);
  EXPECT_EQ(indexes[0], 1);
  EXPECT_EQ(indexes[1], 3);
  EXPECT_EQ(SendMessage(list, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(indexes)), 1)
      << "never more than asked";
  EXPECT_EQ(SendMessage(list, LB_SETCARETINDEX, 4, 0), LB_OKAY);
  EXPECT_EQ(SendMessage(list, LB_GETCARETINDEX, 0, 0), 4);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 4) << "a list of many answers its caret";
  EXPECT_EQ(SendMessage(list, LB_SETCARETINDEX, 5, 0), LB_ERR);
  // Index -1 applies the flag to every item, selecting all five and then none.
  SendMessage(list, LB_SETSEL, 1, static_cast<LPARAM>(-1));
  EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 5);
  SendMessage(list, LB_SETSEL, 0, static_cast<LPARAM>(-1));
  EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 0);
}

struct KeyStep {
  BYTE vk;
  bool shift = false;
  bool ctrl = false;
};

struct KeyCase {
  const char* name;
  DWORD style;
  // The keys then run from this caret. In a single-selection list LB_SETCURSEL also selects the
  // item, while the other lists start with nothing selected.
  int32_t startCaret;  // set with LB_SETCURSEL in a single list, LB_SETCARETINDEX otherwise
  std::vector<KeyStep> keys;
  // The selection state of each of the five items after the keys, followed by the caret that
  // results and the number of LBN_SELCHANGE notices expected.
  std::vector<bool> selection;
  int32_t caret;
  size_t selChanges;
};

class ListKeyTest : public ListBoxTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ListKeyTest, KeysMoveTheCaretAndSelect) {
  const KeyCase& c = GetParam();
  // LBS_NOTIFY is always added so that each selection change reaches Notified. The list holds five
  // items, exactly one page.
  const HWND list = MakeList(LBS_NOTIFY | c.style, 5);
  if ((c.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) == 0)
    SendMessage(list, LB_SETCURSEL, c.startCaret, 0);
  else
    SendMessage(list, LB_SETCARETINDEX, c.startCaret, 0);
  SetFocus(list);
  ASSERT_TRUE(driver_.RunUntilIdle());
  // Drops the focus notice so that only the keys' notices are counted.
  told.clear();
  for (const KeyStep& step : c.keys) Key(step.vk, step.shift, step.ctrl);
  EXPECT_THAT(Selection(list), ElementsAreArray(c.selection));
  EXPECT_EQ(SendMessage(list, LB_GETCARETINDEX, 0, 0), c.caret);
  EXPECT_EQ(Notified(), std::vector<UINT>(c.selChanges, LBN_SELCHANGE));
}

// Short names for unselected and selected, so the tables read as a picture of the five items.
const bool o = false;
const bool X = true;

INSTANTIATE_TEST_SUITE_P(
    Cases, ListKeyTest,
    ::testing::Values(
        KeyCase{"SingleDown", 0, 1, {{VK_DOWN}}, {o, o, X, o, o}, 2, 1},
        KeyCase{"SingleUp", 0, 1, {{VK_UP}}, {X, o, o, o, o}, 0, 1},
        KeyCase{"SingleUpAtTop", 0, 0, {{VK_UP}}, {X, o, o, o, o}, 0, 0},
        KeyCase{"SingleRightGoesDown", 0, 1, {{VK_RIGHT}}, {o, o, X, o, o}, 2, 1},
        KeyCase{"SingleLeftGoesUp", 0, 1, {{VK_LEFT}}, {X, o, o, o, o}, 0, 1},
        KeyCase{"SingleDownAtEnd", 0, 4, {{VK_DOWN}}, {o, o, o, o, X}, 4, 0},
        KeyCase{"SingleHomeEnd", 0, 2, {{VK_END}, {VK_HOME}}, {X, o, o, o, o}, 0, 2},
        KeyCase{"SingleShiftDoesNotExtend", 0, 1, {{VK_DOWN, X}}, {o, o, X, o, o}, 2, 1},
        KeyCase{"SingleSpaceSelectsTheCaret", 0, 3, {{VK_SPACE}}, {o, o, o, X, o}, 3, 0},
        KeyCase{"SinglePageDown", 0, 0, {{VK_NEXT}}, {o, o, o, o, X}, 4, 1},
        KeyCase{"MultipleArrowsMoveOnlyTheCaret",
                LBS_MULTIPLESEL,
                0,
                {{VK_DOWN}, {VK_DOWN}},
                {o, o, o, o, o},
                2,
                0},
        KeyCase{"MultipleSpaceToggles",
                LBS_MULTIPLESEL,
                0,
                {{VK_SPACE}, {VK_DOWN}, {VK_DOWN}, {VK_SPACE}},
                {X, o, X, o, o},
                2,
                2},
        KeyCase{"MultipleSpaceTwiceUnselects",
                LBS_MULTIPLESEL,
                1,
                {{VK_SPACE}, {VK_SPACE}},
                {o, o, o, o, o},
                1,
                2},
        KeyCase{"ExtendedArrowSelectsOne", LBS_EXTENDEDSEL, 1, {{VK_DOWN}}, {o, o, X, o, o}, 2, 1},
        KeyCase{"ExtendedShiftExtends",
                LBS_EXTENDEDSEL,
                1,
                {{VK_DOWN}, {VK_DOWN, X}, {VK_DOWN, X}},
                {o, o, X, X, X},
                4,
                3},
        KeyCase{"ExtendedShiftBackPastTheAnchor",
                LBS_EXTENDEDSEL,
                2,
                {{VK_SPACE}, {VK_DOWN, X}, {VK_UP, X}, {VK_UP, X}},
                {o, X, X, o, o},
                1,
                4},
        KeyCase{"ExtendedShiftEndFromTheAnchor",
                LBS_EXTENDEDSEL,
                0,
                {{VK_DOWN}, {VK_END, X}},
                {o, X, X, X, X},
                4,
                2},
        KeyCase{"ExtendedCtrlMovesOnlyTheCaret",
                LBS_EXTENDEDSEL,
                0,
                {{VK_DOWN}, {VK_DOWN, o, X}, {VK_DOWN, o, X}, {VK_SPACE, o, X}},
                {o, X, o, X, o},
                3,
                2},
        KeyCase{"ExtendedPlainArrowDropsTheRange",
                LBS_EXTENDEDSEL,
                0,
                {{VK_DOWN, X}, {VK_DOWN, X}, {VK_UP}},
                {o, X, o, o, o},
                1,
                3}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// A subclass may clear Shift in the thread's key state while a key it
// made up passes, so that the key moves the caret without extending.
TEST_F(ListBoxTest, ShiftIsReadFromTheThreadsKeyStateWhenTheKeyArrives) {
  // Space on caret 3 selects item 3 and makes it the anchor. Shift is then held down in the real
  // input.
  const HWND list = MakeList(LBS_EXTENDEDSEL, 5);
  SendMessage(list, LB_SETCARETINDEX, 3, 0);
  SetFocus(list);
  Key(VK_SPACE);
  keybd_event(VK_SHIFT, 0, 0, 0);
  ASSERT_TRUE(driver_.RunUntilIdle());
  KeyboardState state;
  ASSERT_TRUE(GetKeyboardState(&state));
  ASSERT_NE(state[VK_SHIFT] & 0x80, 0);
  // With Shift cleared only in the key state, the sent Up moves the caret to 2 and selects it
  // alone, which also moves the anchor to 2.
  KeyboardState cleared = state;
  cleared[VK_SHIFT] = 0;
  SetKeyboardState(cleared);
  SendMessage(list, WM_KEYDOWN, VK_UP, 0);
  SetKeyboardState(state);
  EXPECT_THAT(Selection(list), ElementsAre(o, o, X, o, o));
  // Shift is restored, so this Up extends from the anchor 2 to the caret 1.
  SendMessage(list, WM_KEYDOWN, VK_UP, 0);
  keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
  ASSERT_TRUE(driver_.RunUntilIdle());
  EXPECT_THAT(Selection(list), ElementsAre(o, X, X, o, o)) << "with Shift held it extends";
}

TEST_F(ListBoxTest, WithoutNotifyKeysAndClicksTellNothingButTheFocus) {
  const HWND list = MakeList(0, 3);
  // Lands in item 1. The Down press then moves the selection to 2, and without LBS_NOTIFY only the
  // focus notice reaches the parent.
  Click(POINT{5, kItemHeight + 5});
  Key(VK_DOWN);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
  EXPECT_THAT(Notified(), ElementsAre(LBN_SETFOCUS));
}

TEST_F(ListBoxTest, ClicksSelectAndTellInOrder) {
  const HWND list = MakeList(LBS_NOTIFY, 3);
  // The first click both focuses the list and selects item 1, which gives SETFOCUS and then
  // SELCHANGE.
  Click(POINT{5, kItemHeight + 5});
  EXPECT_EQ(GetFocus(), list);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
  // The first press of the double click selects item 2. The second press does not change the
  // selection and is reported as LBN_DBLCLK.
  Click(POINT{5, 2 * kItemHeight + 5}, true);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
  // The items fill y 0 to 60, so a click at y 80 leaves the selection on 2 and sends no notice.
  Click(POINT{5, 4 * kItemHeight});  // below the last item
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
  // Taking the focus away sends the final LBN_KILLFOCUS.
  SetFocus(parent_);
  ASSERT_TRUE(driver_.RunUntilIdle());
  EXPECT_THAT(Notified(),
              ElementsAre(LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE, LBN_DBLCLK, LBN_KILLFOCUS));
}

TEST_F(ListBoxTest, ClicksInAnExtendedListWithShiftAndCtrl) {
  const HWND list = MakeList(LBS_EXTENDEDSEL, 5);
  Click(POINT{5, 1 * kItemHeight + 5});
  keybd_event(VK_SHIFT, 0, 0, 0);
  // A Shift click extends from item 1, the anchor set by the plain click, to item 3.
  Click(POINT{5, 3 * kItemHeight + 5});
  keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
  EXPECT_THAT(Selection(list), ElementsAre(o, X, X, X, o));
  keybd_event(VK_CONTROL, 0, 0, 0);
  // A Ctrl click toggles item 2 off and leaves the rest of the range selected.
  Click(POINT{5, 2 * kItemHeight + 5});
  keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
  EXPECT_THAT(Selection(list), ElementsAre(o, X, o, X, o));
  const HWND multiple = MakeList(LBS_MULTIPLESEL, 3);
  // In a multiple-selection list each click toggles its item, so item 0 goes on and back off, and
  // item 1 goes on.
  Click(POINT{5, 5});
  Click(POINT{5, 5});
  Click(POINT{5, kItemHeight + 5});
  EXPECT_THAT(Selection(multiple), ElementsAre(o, X, o)) << "a click toggles";
}

struct VKeyCase {
  const char* name;
  LRESULT answer;
  int32_t wantCurrent;
};

class ListVKeyTest : public ListBoxTest, public ::testing::WithParamInterface<VKeyCase> {};

TEST_P(ListVKeyTest, TheParentAnswersKeysFirst) {
  // LBS_WANTKEYBOARDINPUT makes the list ask the parent with WM_VKEYTOITEM before it acts on a
  // key.
  const HWND list = MakeList(LBS_NOTIFY | LBS_WANTKEYBOARDINPUT, 5);
  SendMessage(list, LB_SETCURSEL, 1, 0);
  SetFocus(list);
  ASSERT_TRUE(driver_.RunUntilIdle());
  told.clear();
  vkeyAnswer = GetParam().answer;
  Key(VK_DOWN);
  ASSERT_FALSE(told.empty());
  // The parent is asked before the caret moves, so it sees caret 1.
  EXPECT_EQ(told.front(), (Told{WM_VKEYTOITEM, VK_DOWN, 1})) << "the key and the caret";
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), GetParam().wantCurrent);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ListVKeyTest,
    ::testing::Values(VKeyCase{"Handled", kVKeyHandled, 1}, VKeyCase{"Default", kVKeyDefault, 2},
                      VKeyCase{"FromItemThree", 3, 4}, VKeyCase{"OutOfRangeIsDefault", 9, 2}),
    [](const ::testing::TestParamInfo<VKeyCase>& info) { return std::string(info.param.name); });

TEST_F(ListBoxTest, OwnerDrawnVariableItemsAreMeasuredDrawnAndDeleted) {
  const HWND list = MakeList(LBS_OWNERDRAWVARIABLE);
  // Without LBS_HASSTRINGS the added word is the item data; the parent
  // measures 10 plus the data.
  SendMessage(list, LB_ADDSTRING, 0, 5);
  SendMessage(list, LB_ADDSTRING, 0, 20);
  // Inserted at index 0, the new item is measured with that id. The items now hold data 0, 5 and
  // 20, and heights 10, 15 and 30.
  SendMessage(list, LB_INSERTSTRING, 0, 0);
  EXPECT_THAT(told, ElementsAre(Told{WM_MEASUREITEM, 0, 5}, Told{WM_MEASUREITEM, 1, 20},
                                Told{WM_MEASUREITEM, 0, 0}));
  EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, 0, 0), 10);
  EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, 2, 0), 30);
  EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 1, 0), 5);
  RECT rect;
  ASSERT_EQ(SendMessage(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&rect)), LB_OKAY);
  // Item 2 starts below items 0 and 1, at 10 + 15 = 25, and ends 30 further down, at 55.
  EXPECT_EQ(rect, (RECT{0, 25, kListWidth, 55}));

  SendMessage(list, LB_SETCURSEL, 1, 0);
  SetFocus(list);
  UpdateWindow(parent_);
  ASSERT_TRUE(driver_.RunUntilIdle());
  ASSERT_GE(drawn.size(), 3u);
  // Painting can draw an item more than once, so only the last three draws, one per item in index
  // order, are checked.
  const std::vector<DRAWITEMSTRUCT> last(drawn.end() - 3, drawn.end());
  for (size_t i = 0; i < last.size(); ++i) {
    EXPECT_EQ(last[i].CtlType, ODT_LISTBOX);
    EXPECT_EQ(last[i].CtlID, static_cast<UINT>(kListId));
    EXPECT_EQ(last[i].itemID, i);
    EXPECT_EQ(last[i].hwndItem, list);
    EXPECT_EQ(last[i].itemAction, ODA_DRAWENTIRE);
  }
  EXPECT_EQ(last[1].itemState, ODS_SELECTED | ODS_FOCUS);
  EXPECT_EQ(last[0].itemState, 0u);
  // Item 1 spans y 10 to 25, the height measured for its data 5.
  EXPECT_EQ(last[1].rcItem, (RECT{0, 10, kListWidth, 25}));
  EXPECT_EQ(last[1].itemData, 5u);

  told.clear();
  // Deleting index 1 reports data 5. The reset then reports the remaining items by their current
  // indexes, 0 (data 0) and 1 (data 20).
  SendMessage(list, LB_DELETESTRING, 1, 0);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  SendMessage(list, LB_ADDSTRING, 0, 7);
  // Destroying the focused list first sends LBN_KILLFOCUS and then deletes its last item.
  DestroyWindow(list);
  EXPECT_THAT(told, ElementsAre(Told{WM_DELETEITEM, 1, 5}, Told{WM_DELETEITEM, 0, 0},
                                Told{WM_DELETEITEM, 1, 20}, Told{WM_MEASUREITEM, 0, 7},
                                Told{WM_COMMAND, LBN_KILLFOCUS}, Told{WM_DELETEITEM, 0, 7}));
}

TEST_F(ListBoxTest, AFixedOwnerDrawnListIsMeasuredOnceAndKeepsItsStrings) {
  const HWND list = CreateWindowEx(0, kListBoxClass, "",
                                   WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 0,
                                   0, kListWidth, kListHeight, parent_, kListId, nullptr);
  // A fixed owner-drawn list is measured once, at creation, with item id 0 and data 0, which gives
  // a height of 10.
  EXPECT_THAT(told, ElementsAre(Told{WM_MEASUREITEM, 0, 0}));
  Add(list, "text");
  EXPECT_EQ(TextOf(list, 0), "text");
  EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, 0, 0), static_cast<LRESULT>(kMeasuredBase));
  // Adding an item with LBS_HASSTRINGS keeps its text and does not ask for another measure.
  EXPECT_EQ(told.size(), 1u);
}

TEST_F(ListBoxTest, AScrollBarAppearsWhenTheItemsOverflow) {
  // 100 pixels hold five items of 20.
  const HWND list = MakeList(LBS_NOTIFY, 5);
  const HWND bar = GetWindow(list, GW_CHILD);
  ASSERT_NE(bar, kNoWindow);
  EXPECT_FALSE(IsWindowVisible(bar));
  // The sixth item no longer fits in 100 pixels, so the scroll bar is shown.
  Add(list, "sixth");
  Add(list, "seventh");
  EXPECT_TRUE(IsWindowVisible(bar));
  RECT rect;
  SendMessage(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rect));
  EXPECT_EQ(rect.right, kListWidth - GetSystemMetrics(SM_CXVSCROLL)) << "items leave room for it";
  SCROLLINFO info;
  info.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &info));
  // The range is item 0 to item 6, with a page of five items.
  EXPECT_EQ(info.nMax, 6);
  EXPECT_EQ(info.nPage, 5u);

  SetFocus(list);
  // End puts the caret on item 6, and showing it needs top index 6 - 5 + 1 = 2.
  Key(VK_END);
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 2) << "the caret is scrolled into view";
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 2);
  Key(VK_HOME);
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 0);
  // Asking for top 6 is clamped to 7 - 5 = 2, the last full page.
  EXPECT_EQ(SendMessage(list, LB_SETTOPINDEX, 6, 0), LB_OKAY);
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 2) << "never past the last page";
  SendMessage(list, WM_VSCROLL, SB_LINEUP, static_cast<LPARAM>(bar));
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 1);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  EXPECT_FALSE(IsWindowVisible(bar));
}

TEST_F(ListBoxTest, ItWantsArrowsAndCharactersAndKeepsItsFont) {
  const HWND list = MakeList(0);
  // WM_GETFONT answers 0 because no font was ever set on the list.
  EXPECT_EQ(SendMessage(list, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS);
  EXPECT_EQ(SendMessage(list, WM_GETFONT, 0, 0), 0);
  // A height one over kMaxListItemHeight is refused.
  EXPECT_EQ(SendMessage(list, LB_SETITEMHEIGHT, 0, kMaxListItemHeight + 1), LB_ERR);
}

TEST_F(ListBoxTest, ItemsAreDrawnInTheSystemColours) {
  const HWND list = MakeList(0, 3);
  SendMessage(list, LB_SETCURSEL, 1, 0);
  UpdateWindow(parent_);
  ASSERT_TRUE(driver_.RunUntilIdle());
  // Near the right edge the points test that the fill spans the row and not just the text. Three
  // items fill y 0 to 60, so y 96 is empty list area.
  const POINT inSelected{kListWidth - 4, kItemHeight + kItemHeight / 2};
  const POINT inPlain{kListWidth - 4, kItemHeight / 2};
  const POINT belowItems{kListWidth / 2, kListHeight - 4};
  EXPECT_EQ(Pixel(inSelected), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(Pixel(inPlain), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(Pixel(belowItems), GetSysColor(COLOR_WINDOW));
}

}  // namespace
