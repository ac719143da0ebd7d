// The keys of every keyboard-operated control class, with keyboard
// support on and off: where the focus goes and what the control chose.
#include "dialogs/key_controls.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "platform/button.h"
#include "platform/combo_box.h"
#include "platform/edit_control.h"
#include "platform/list_box.h"
#include "platform/list_view.h"
#include "platform/static_control.h"
#include "platform/up_down.h"

namespace {

using namespace platform;
using dialog_test::Key;
using dialog_test::SupportedDialog;

// These are the ids of the test dialog and its controls. The template below lists the controls in
// tab order, and the focus cases follow that order.
constexpr int32_t kKeyDialog = 700;
constexpr int kEdit = 101;
constexpr int kSpinEdit = 102;
constexpr int kSpin = 103;
constexpr int kRadio1 = 111;
constexpr int kRadio2 = 112;
constexpr int kRadio3 = 113;
constexpr int kCheck = 121;
constexpr int kDropList = 131;
constexpr int kSimple = 132;
constexpr int kDropDown = 133;
constexpr int kList = 141;
constexpr int kExtList = 142;
constexpr int kReport = 151;
constexpr int kIcons = 152;
constexpr int kApply = 161;

// Each control with kGroupTab starts a group. Radios 2 and 3 and the Cancel and Apply buttons lack
// WS_GROUP, so the three radios form one group and OK, Cancel and Apply form one row.
constexpr DWORD kGroupTab = WS_GROUP | WS_TABSTOP;

// The up-down uses UDS_AUTOBUDDY, so the control before it, the spin edit, becomes its buddy.
// UDS_SETBUDDYINT writes the position into that edit's text, which is where Text(d, kSpinEdit)
// reads the number from.
DialogTemplate KeyTemplate() {
  // The controls, in order: edit, spin edit with its up-down, three radios, check box, drop list,
  // simple and drop-down combos, a plain and an extended list box, a report and an icon list view,
  // then OK, Cancel and Apply. Moves past the ends follow this order: Down from Apply reaches the
  // first edit, and Up from OK reaches the icon view.
  return DialogTemplate{
      kKeyDialog,
      "キー操作",
      260,
      200,
      "",
      9,
      {
          {IDC_STATIC, kStaticClass, SS_LEFT, "名前:", 4, 4, 30, 10},
          {kEdit, kEditClass, ES_AUTOHSCROLL | WS_BORDER | kGroupTab, "12", 40, 4, 60, 12},
          {kSpinEdit, kEditClass, WS_BORDER | kGroupTab, "5", 110, 4, 30, 12},
          {kSpin, kUpDownClass, UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_SETBUDDYINT, "", 140, 4, 10,
           12},
          {kRadio1, kButtonClass, BS_AUTORADIOBUTTON | kGroupTab, "一", 4, 20, 30, 10},
          {kRadio2, kButtonClass, BS_AUTORADIOBUTTON, "二", 40, 20, 30, 10},
          {kRadio3, kButtonClass, BS_AUTORADIOBUTTON, "三", 76, 20, 30, 10},
          {kCheck, kButtonClass, BS_AUTOCHECKBOX | kGroupTab, "太字", 4, 34, 40, 10},
          {kDropList, kComboBoxClass, CBS_DROPDOWNLIST | kGroupTab, "", 4, 48, 60, 60},
          {kSimple, kComboBoxClass, CBS_SIMPLE | kGroupTab, "", 70, 48, 60, 40},
          {kDropDown, kComboBoxClass, CBS_DROPDOWN | kGroupTab, "", 136, 48, 60, 60},
          {kList, kListBoxClass, LBS_NOTIFY | WS_BORDER | kGroupTab, "", 4, 92, 60, 30},
          {kExtList, kListBoxClass, LBS_NOTIFY | LBS_EXTENDEDSEL | WS_BORDER | kGroupTab, "", 70,
           92, 60, 60},
          {kReport, kListViewClass, LVS_REPORT | kGroupTab, "", 136, 92, 60, 40},
          {kIcons, kListViewClass, LVS_ICON | kGroupTab, "", 200, 92, 50, 40},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | kGroupTab, "OK", 4, 180, 40, 14},
          {IDCANCEL, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "キャンセル", 50, 180, 40, 14},
          {kApply, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "適用", 96, 180, 40, 14},
      }};
}

void AddItems(HWND control, UINT message, std::initializer_list<const char*> items) {
  // Sends one add message per item, each converted by Sjis first. No control here is created
  // sorted, so the items keep the order given.
  for (const char* item : items) {
    const std::string text = dialog_test::Sjis(item);
    // The converted text is passed by pointer for the length of the call.
    SendMessage(control, message, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
}

void AddListViewItems(HWND control, int count) {
  // The items are named item0, item1 and so on, and each is inserted at index i in turn.
  for (int i = 0; i < count; ++i) {
    std::string text = "item" + std::to_string(i);
    LVITEMA item;
    // Only the text is set, which LVIF_TEXT marks.
    item.mask = LVIF_TEXT;
    item.iItem = i;
    item.pszText = text.data();
    SendMessage(control, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
  }
}

void FillKeyDialog(SupportedDialog& dialog) {
  // The item counts set the wrap points. The drop list and drop-down hold 3 items (last index 2),
  // the simple combo 1, the plain list 2, the extended list 5, the report view 3 and the icon view
  // 2.
  AddItems(dialog.Item(kDropList), CB_ADDSTRING, {"赤", "緑", "青"});
  AddItems(dialog.Item(kSimple), CB_ADDSTRING, {"一つ"});
  AddItems(dialog.Item(kDropDown), CB_ADDSTRING, {"上", "中", "下"});
  AddItems(dialog.Item(kList), LB_ADDSTRING, {"左", "右"});
  AddItems(dialog.Item(kExtList), LB_ADDSTRING, {"a", "b", "c", "d", "e"});
  LVCOLUMNA column;
  column.mask = LVCF_WIDTH;
  column.cx = 60;
  // The report view gets one column, 60 wide, so its items show.
  SendMessage(dialog.Item(kReport), LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
  AddListViewItems(dialog.Item(kReport), 3);
  AddListViewItems(dialog.Item(kIcons), 2);
  // UDM_SETRANGE takes the maximum in the low word and the minimum in the high word, so the range
  // is 1 to 9. The position 5 matches the spin edit's initial text.
  SendMessage(dialog.Item(kSpin), UDM_SETRANGE, 0, MakeLParam(9, 1));
  SendMessage(dialog.Item(kSpin), UDM_SETPOS, 0, 5);
  // Radio 1 starts checked, so Checked reads "111" before any key.
  CheckRadioButton(dialog.GetSafeHwnd(), kRadio1, kRadio3, kRadio1);
}

// ---- Reading what a control chose ----------------------------------------------------

std::string Number(LRESULT value) { return std::to_string(value); }

std::string ComboSelection(SupportedDialog& d, int id) {
  // CB_GETCURSEL answers -1 when nothing is selected, which ComboCtrlSpaceLeavesItAlone expects of
  // the simple combo.
  return Number(SendMessage(d.Item(id), CB_GETCURSEL, 0, 0));
}
std::string ListCaret(SupportedDialog& d, int id) {
  // Reads the caret rather than the selection, since an extended list can hold them apart.
  return Number(SendMessage(d.Item(id), LB_GETCARETINDEX, 0, 0));
}
// The caret and every selected item of an extended list.
std::string ExtendedSelection(SupportedDialog& d) {
  // Gives text such as "caret 2 selected 2": the caret index, then each selected index in
  // ascending order.
  std::string text = "caret " + ListCaret(d, kExtList) + " selected";
  const LRESULT count = SendMessage(d.Item(kExtList), LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i)
    if (SendMessage(d.Item(kExtList), LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
      text += " " + Number(i);
  return text;
}
std::string FocusedItem(SupportedDialog& d, int id) {
  // Searching from -1 with LVNI_FOCUSED finds the first focused item from the top, or -1 when
  // there is none.
  return Number(SendMessage(d.Item(id), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}
std::string Checked(SupportedDialog& d) {
  // The space-separated ids of the checked radios and check box, e.g. "111 121" when radio 1 and
  // the check box are both checked.
  std::string text;
  for (const int id : {kRadio1, kRadio2, kRadio3, kCheck})
    if (IsDlgButtonChecked(d.GetSafeHwnd(), id) == BST_CHECKED)
      text += (text.empty() ? "" : " ") + Number(id);
  return text;
}
std::string Text(SupportedDialog& d, int id) { return GetWindowText(d.Item(id)); }
std::string Notices(SupportedDialog& d, UINT code) {
  // The ids of the controls that sent `code`, in the order SupportedDialog recorded them. Run
  // clears the record after each case's setup.
  std::string text;
  for (const auto& [id, got] : d.notices)
    if (got == code) text += (text.empty() ? "" : " ") + Number(id);
  return text;
}

// ---- Cases -----------------------------------------------------------------------------

int EnterHandlerAnswer(framework::CWnd*, intptr_t value) { return static_cast<int>(value); }

// One key case: the control focused first, a setup, the keys and an optional input-method
// character, the control that must hold the focus afterwards, and a reader whose text must equal
// `expected`.
struct KeyCase {
  const char* name;
  int focus;
  // Sets the control up before the keys.
  std::function<void(SupportedDialog&)> before;
  std::vector<Key> keys;
  // The input method's character typed after the keys (0: none).
  WPARAM imeCharacter = 0;
  // Sends the input-method character with Shift; the cases use this to step backwards.
  bool imeShift = false;
  // The id ControlHoldingFocus must find once the keys and the character are done.
  int focusAfter = 0;
  std::function<std::string(SupportedDialog&)> state;
  std::string expected;
};

void SelectCombo(SupportedDialog& d, int id, int index) {
  SendMessage(d.Item(id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}
void SelectList(SupportedDialog& d, int id, int index) {
  // Sets the caret as well as the selection, since ListCaret reads the caret.
  SendMessage(d.Item(id), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessage(d.Item(id), LB_SETCARETINDEX, static_cast<WPARAM>(index), 0);
}
void SelectExtended(SupportedDialog& d, int index) {
  // With wParam 0 and index -1, LB_SETSEL clears every item. Then only `index` is selected, and
  // the caret is put on it.
  SendMessage(d.Item(kExtList), LB_SETSEL, 0, -1);
  SendMessage(d.Item(kExtList), LB_SETSEL, 1, index);
  SendMessage(d.Item(kExtList), LB_SETCARETINDEX, static_cast<WPARAM>(index), 0);
}
void FocusListView(SupportedDialog& d, int id, int index) {
  LVITEMA item;
  // Marks the item both focused and selected, so FocusedItem finds it.
  item.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
  item.state = item.stateMask;
  SendMessage(d.Item(id), LVM_SETITEMSTATE, static_cast<WPARAM>(index),
              reinterpret_cast<LPARAM>(&item));
}

// These keys are shared by the cases. A Key's later fields add modifiers, as kShiftSpace and
// kCtrlSpace show.
constexpr Key kUp{VK_UP};
constexpr Key kDown{VK_DOWN};
constexpr Key kLeft{VK_LEFT};
constexpr Key kRight{VK_RIGHT};
constexpr Key kEnter{VK_RETURN};
constexpr Key kSpace{VK_SPACE};
constexpr Key kShiftSpace{VK_SPACE, true};
constexpr Key kCtrlSpace{VK_SPACE, false, true};
constexpr Key kCtrlShiftSpace{VK_SPACE, true, true};
// TypeImeCharacter sends this as the input method's character after the keys, with or without
// Shift.
constexpr WPARAM kFullWidthSpace = 0x8140;

// Setup and reader for cases that check only the focus. NoState's empty text matches their empty
// `expected`.
auto Nothing = [](SupportedDialog&) {};
auto NoState = [](SupportedDialog&) { return std::string(); };

// With keyboard support on, Up and Down move between controls, except inside a list, where they
// move the caret. Enter moves on unless an Enter handler takes it. Space or the full-width space
// steps through a radio group, drop list, list, report view or push-button row, wrapping at the
// ends, and Shift steps back. A combo with an edit steps only on Ctrl+Space, since a plain Space
// is typed into it.
std::vector<KeyCase> SupportOnCases() {
  return {
      {"EditUpGoesToThePreviousControl",
       kSpinEdit,
       Nothing,
       {kUp},
       0,
       false,
       kEdit,
       [](SupportedDialog& d) { return Text(d, kSpinEdit); },
       "5"},
      {"EditDownGoesToTheNextControl", kEdit, Nothing, {kDown}, 0, false, kSpinEdit, NoState, ""},
      {"EditShiftDownStillGoesForward",
       kEdit,
       Nothing,
       {Key{VK_DOWN, true}},
       0,
       false,
       kSpinEdit,
       NoState,
       ""},
      {"EditShiftUpGoesBack", kSpinEdit, Nothing, {Key{VK_UP, true}}, 0, false, kEdit, NoState, ""},
      {"EditEnterMovesOn", kEdit, Nothing, {kEnter}, 0, false, kSpinEdit, NoState, ""},
      {"SpinBuddyCtrlUpStepsTheNumber",
       kSpinEdit,
       Nothing,
       {Key{VK_UP, false, true}},
       0,
       false,
       kSpinEdit,
       [](SupportedDialog& d) { return Text(d, kSpinEdit); },
       "6"},
      {"EditEnterHandlerTakesIt",
       kEdit,
       [](SupportedDialog& d) { d.support->SetEditEnterHandler(kEdit, &EnterHandlerAnswer, 1); },
       {kEnter},
       0,
       false,
       kEdit,
       NoState,
       ""},
      {"RadioSpaceGoesToTheNext", kRadio1, Nothing, {kSpace}, 0, false, kRadio2, Checked, "112"},
      {"RadioSpaceWrapsRound",
       kRadio3,
       [](SupportedDialog& d) { CheckRadioButton(d.GetSafeHwnd(), kRadio1, kRadio3, kRadio3); },
       {kSpace},
       0,
       false,
       kRadio1,
       Checked,
       "111"},
      {"RadioShiftSpaceGoesBack",
       kRadio1,
       Nothing,
       {kShiftSpace},
       0,
       false,
       kRadio3,
       Checked,
       "113"},
      {"RadioFullWidthSpaceGoesToTheNext",
       kRadio1,
       Nothing,
       {},
       kFullWidthSpace,
       false,
       kRadio2,
       Checked,
       "112"},
      {"RadioShiftFullWidthSpaceGoesBack",
       kRadio1,
       Nothing,
       {},
       kFullWidthSpace,
       true,
       kRadio3,
       Checked,
       "113"},
      {"RadioEnterMovesOn", kRadio1, Nothing, {kEnter}, 0, false, kCheck, Checked, "111"},
      {"RadioDownLeavesTheGroup", kRadio1, Nothing, {kDown}, 0, false, kCheck, Checked, "111"},
      {"CheckRightToggles", kCheck, Nothing, {kRight}, 0, false, kCheck, Checked, "111 121"},
      {"CheckLeftToggles", kCheck, Nothing, {kLeft}, 0, false, kCheck, Checked, "111 121"},
      {"CheckSpaceToggles", kCheck, Nothing, {kSpace}, 0, false, kCheck, Checked, "111 121"},
      {"CheckFullWidthSpaceToggles",
       kCheck,
       Nothing,
       {},
       kFullWidthSpace,
       false,
       kCheck,
       Checked,
       "111 121"},
      {"CheckUpGoesBack", kCheck, Nothing, {kUp}, 0, false, kRadio1, Checked, "111"},
      {"DropListSpaceStepsOn",
       kDropList,
       [](SupportedDialog& d) { SelectCombo(d, kDropList, 0); },
       {kSpace},
       0,
       false,
       kDropList,
       [](SupportedDialog& d) { return ComboSelection(d, kDropList); },
       "1"},
      {"DropListSpaceAtTheLastWrapsToTheFirst",
       kDropList,
       [](SupportedDialog& d) { SelectCombo(d, kDropList, 2); },
       {kSpace},
       0,
       false,
       kDropList,
       [](SupportedDialog& d) { return ComboSelection(d, kDropList); },
       "0"},
      {"DropListShiftSpaceAtTheFirstWrapsToTheLast",
       kDropList,
       [](SupportedDialog& d) { SelectCombo(d, kDropList, 0); },
       {kShiftSpace},
       0,
       false,
       kDropList,
       [](SupportedDialog& d) { return ComboSelection(d, kDropList); },
       "2"},
      {"DropListFullWidthSpaceStepsOn",
       kDropList,
       [](SupportedDialog& d) { SelectCombo(d, kDropList, 0); },
       {},
       kFullWidthSpace,
       false,
       kDropList,
       [](SupportedDialog& d) { return ComboSelection(d, kDropList); },
       "1"},
      {"DropListFullWidthSpaceAtTheLastWraps",
       kDropList,
       [](SupportedDialog& d) { SelectCombo(d, kDropList, 2); },
       {},
       kFullWidthSpace,
       false,
       kDropList,
       [](SupportedDialog& d) {
         // Wrapping from the last item to the first also sends CBN_SELCHANGE from the drop list
         // (131).
         return ComboSelection(d, kDropList) + " " + Notices(d, CBN_SELCHANGE);
       },
       "0 131"},
      {"DropListShiftFullWidthSpaceAtTheFirstWraps",
       kDropList,
       [](SupportedDialog& d) { SelectCombo(d, kDropList, 0); },
       {},
       kFullWidthSpace,
       true,
       kDropList,
       [](SupportedDialog& d) { return ComboSelection(d, kDropList); },
       "2"},
      {"DropListEnterMovesOn", kDropList, Nothing, {kEnter}, 0, false, kSimple, NoState, ""},
      {"DropListUpGoesBack", kDropList, Nothing, {kUp}, 0, false, kCheck, NoState, ""},
      {"DropListLeftOpensTheList",
       kDropList,
       [](SupportedDialog& d) { SelectCombo(d, kDropList, 1); },
       {kLeft},
       0,
       false,
       kDropList,
       [](SupportedDialog& d) {
         // Left on item 1 moves to item 0 and drops the list down. CB_GETDROPPEDSTATE answers 1
         // while the list is open.
         return ComboSelection(d, kDropList) + " " +
                Number(SendMessage(d.Item(kDropList), CB_GETDROPPEDSTATE, 0, 0));
       },
       "0 1"},
      {"ComboCtrlSpaceWithoutSelectionTakesTheFirst",
       kSimple,
       Nothing,
       {kCtrlSpace},
       0,
       false,
       kSimple,
       [](SupportedDialog& d) {
         // With nothing selected, Ctrl+Space takes item 0, and the simple combo sends
         // CBN_SELENDOK.
         return ComboSelection(d, kSimple) + " " + Notices(d, CBN_SELENDOK);
       },
       "0 132"},
      {"ComboCtrlSpaceWithOneItemKeepsIt",
       kSimple,
       [](SupportedDialog& d) { SelectCombo(d, kSimple, 0); },
       {kCtrlSpace},
       0,
       false,
       kSimple,
       [](SupportedDialog& d) { return ComboSelection(d, kSimple); },
       "0"},
      {"ComboSpaceAloneIsTyped",
       kDropDown,
       [](SupportedDialog& d) { SelectCombo(d, kDropDown, 0); },
       {kSpace},
       0,
       false,
       kDropDown,
       [](SupportedDialog& d) { return ComboSelection(d, kDropDown); },
       "0"},
      {"ComboCtrlSpaceAtTheLastWraps",
       kDropDown,
       [](SupportedDialog& d) { SelectCombo(d, kDropDown, 2); },
       {kCtrlSpace},
       0,
       false,
       kDropDown,
       [](SupportedDialog& d) { return ComboSelection(d, kDropDown); },
       "0"},
      {"ComboCtrlShiftSpaceAtTheFirstWraps",
       kDropDown,
       [](SupportedDialog& d) { SelectCombo(d, kDropDown, 0); },
       {kCtrlShiftSpace},
       0,
       false,
       kDropDown,
       [](SupportedDialog& d) { return ComboSelection(d, kDropDown); },
       "2"},
      {"ComboEnterHandlerTakesIt",
       kSimple,
       [](SupportedDialog& d) { d.support->SetComboEnterHandler(kSimple, &EnterHandlerAnswer, 1); },
       {kEnter},
       0,
       false,
       kSimple,
       NoState,
       ""},
      {"ComboEnterHandlerDeclinesAndEnterMovesOn",
       kSimple,
       [](SupportedDialog& d) { d.support->SetComboEnterHandler(kSimple, &EnterHandlerAnswer, 0); },
       {kEnter},
       0,
       false,
       kDropDown,
       NoState,
       ""},
      {"ComboDownGoesOn", kSimple, Nothing, {kDown}, 0, false, kDropDown, NoState, ""},
      {"ListSpaceStepsOn",
       kList,
       [](SupportedDialog& d) { SelectList(d, kList, 0); },
       {kSpace},
       0,
       false,
       kList,
       [](SupportedDialog& d) { return ListCaret(d, kList); },
       "1"},
      {"ListSpaceAtTheLastWrapsAndTells",
       kList,
       [](SupportedDialog& d) { SelectList(d, kList, 1); },
       {kSpace},
       0,
       false,
       kList,
       [](SupportedDialog& d) { return ListCaret(d, kList) + " " + Notices(d, LBN_SELCHANGE); },
       "0 141"},
      {"ListShiftSpaceAtTheFirstWrapsAndTells",
       kList,
       [](SupportedDialog& d) { SelectList(d, kList, 0); },
       {kShiftSpace},
       0,
       false,
       kList,
       [](SupportedDialog& d) { return ListCaret(d, kList) + " " + Notices(d, LBN_SELCHANGE); },
       "1 141"},
      {"ListShiftSpaceGoesBack",
       kList,
       [](SupportedDialog& d) { SelectList(d, kList, 1); },
       {kShiftSpace},
       0,
       false,
       kList,
       [](SupportedDialog& d) { return ListCaret(d, kList); },
       "0"},
      {"ListFullWidthSpaceAtTheLastWraps",
       kList,
       [](SupportedDialog& d) { SelectList(d, kList, 1); },
       {},
       kFullWidthSpace,
       false,
       kList,
       [](SupportedDialog& d) { return ListCaret(d, kList); },
       "0"},
      {"ListLeftGoesUp",
       kList,
       [](SupportedDialog& d) { SelectList(d, kList, 1); },
       {kLeft},
       0,
       false,
       kList,
       [](SupportedDialog& d) { return ListCaret(d, kList); },
       "0"},
      {"ListRightGoesDown",
       kList,
       [](SupportedDialog& d) { SelectList(d, kList, 0); },
       {kRight},
       0,
       false,
       kList,
       [](SupportedDialog& d) { return ListCaret(d, kList); },
       "1"},
      {"ListUpStaysInTheList",
       kList,
       [](SupportedDialog& d) { SelectList(d, kList, 1); },
       {kUp},
       0,
       false,
       kList,
       [](SupportedDialog& d) { return ListCaret(d, kList); },
       "0"},
      {"ListEnterMovesOn", kList, Nothing, {kEnter}, 0, false, kExtList, NoState, ""},
      {"ExtendedListShiftSpaceMovesWithoutExtending",
       kExtList,
       [](SupportedDialog& d) { SelectExtended(d, 3); },
       {kShiftSpace},
       0,
       false,
       kExtList,
       [](SupportedDialog& d) { return ExtendedSelection(d); },
       "caret 2 selected 2"},
      {"ExtendedListSpaceAtTheLastWraps",
       kExtList,
       [](SupportedDialog& d) { SelectExtended(d, 4); },
       {kSpace},
       0,
       false,
       kExtList,
       [](SupportedDialog& d) { return ExtendedSelection(d); },
       "caret 0 selected 0"},
      {"ReportLeftGoesUp",
       kReport,
       [](SupportedDialog& d) { FocusListView(d, kReport, 1); },
       {kLeft},
       0,
       false,
       kReport,
       [](SupportedDialog& d) { return FocusedItem(d, kReport); },
       "0"},
      {"ReportSpaceAtTheLastWraps",
       kReport,
       [](SupportedDialog& d) { FocusListView(d, kReport, 2); },
       {kSpace},
       0,
       false,
       kReport,
       [](SupportedDialog& d) { return FocusedItem(d, kReport); },
       "0"},
      {"ReportShiftSpaceAtTheFirstWraps",
       kReport,
       [](SupportedDialog& d) { FocusListView(d, kReport, 0); },
       {kShiftSpace},
       0,
       false,
       kReport,
       [](SupportedDialog& d) { return FocusedItem(d, kReport); },
       "2"},
      {"ReportShiftSpaceGoesBack",
       kReport,
       [](SupportedDialog& d) { FocusListView(d, kReport, 2); },
       {kShiftSpace},
       0,
       false,
       kReport,
       [](SupportedDialog& d) { return FocusedItem(d, kReport); },
       "1"},
      {"ReportFullWidthSpaceStepsOn",
       kReport,
       [](SupportedDialog& d) { FocusListView(d, kReport, 0); },
       {},
       kFullWidthSpace,
       false,
       kReport,
       [](SupportedDialog& d) { return FocusedItem(d, kReport); },
       "1"},
      {"ReportEnterMovesOn", kReport, Nothing, {kEnter}, 0, false, kIcons, NoState, ""},
      {"IconViewLeftIsLeftAlone",
       kIcons,
       [](SupportedDialog& d) { FocusListView(d, kIcons, 1); },
       {kLeft},
       0,
       false,
       kIcons,
       [](SupportedDialog& d) { return FocusedItem(d, kIcons); },
       "1"},
      {"PushSpaceGoesAlongTheRow", IDOK, Nothing, {kSpace}, 0, false, IDCANCEL, NoState, ""},
      {"PushShiftSpaceGoesBackRound", IDOK, Nothing, {kShiftSpace}, 0, false, kApply, NoState, ""},
      {"PushFullWidthSpaceGoesAlongTheRow",
       IDOK,
       Nothing,
       {},
       kFullWidthSpace,
       false,
       IDCANCEL,
       NoState,
       ""},
      {"PushDownLeavesTheRow", kApply, Nothing, {kDown}, 0, false, kEdit, NoState, ""},
      {"PushUpLeavesTheRow", IDOK, Nothing, {kUp}, 0, false, kIcons, NoState, ""},
  };
}

// With support off, each control keeps its own keys. Up steps the up-down, Space presses a radio,
// the drop list keeps its item, the list stops at its last item, Enter in a list presses the
// default OK button (BN_CLICKED from id 1), and Down goes round the push-button row. The
// full-width space still toggles the check box and presses a push button.
std::vector<KeyCase> SupportOffCases() {
  return {
      {"EditUpStepsTheUpDown",
       kSpinEdit,
       Nothing,
       {kUp},
       0,
       false,
       kSpinEdit,
       [](SupportedDialog& d) { return Text(d, kSpinEdit); },
       "6"},
      {"RadioSpacePressesIt", kRadio2, Nothing, {kSpace}, 0, false, kRadio2, Checked, "112"},
      {"RadioFullWidthSpacePressesIt",
       kRadio2,
       Nothing,
       {},
       kFullWidthSpace,
       false,
       kRadio2,
       Checked,
       "112"},
      {"CheckRightLeavesItAlone", kCheck, Nothing, {kRight}, 0, false, kCheck, Checked, "111"},
      {"CheckFullWidthSpaceToggles",
       kCheck,
       Nothing,
       {},
       kFullWidthSpace,
       false,
       kCheck,
       Checked,
       "111 121"},
      {"DropListSpaceLeavesItAlone",
       kDropList,
       [](SupportedDialog& d) { SelectCombo(d, kDropList, 2); },
       {kSpace},
       0,
       false,
       kDropList,
       [](SupportedDialog& d) { return ComboSelection(d, kDropList); },
       "2"},
      {"DropListFullWidthSpaceLeavesItAlone",
       kDropList,
       [](SupportedDialog& d) { SelectCombo(d, kDropList, 2); },
       {},
       kFullWidthSpace,
       false,
       kDropList,
       [](SupportedDialog& d) { return ComboSelection(d, kDropList); },
       "2"},
      {"ComboCtrlSpaceLeavesItAlone",
       kSimple,
       Nothing,
       {kCtrlSpace},
       0,
       false,
       kSimple,
       [](SupportedDialog& d) { return ComboSelection(d, kSimple); },
       "-1"},
      {"ListSpaceAtTheLastStays",
       kList,
       [](SupportedDialog& d) { SelectList(d, kList, 1); },
       {kSpace},
       0,
       false,
       kList,
       [](SupportedDialog& d) { return ListCaret(d, kList); },
       "1"},
      {"ListEnterPressesTheDefaultButton",
       kList,
       Nothing,
       {kEnter},
       0,
       false,
       kList,
       [](SupportedDialog& d) { return Notices(d, BN_CLICKED); },
       "1"},
      {"PushDownGoesRoundTheRow", kApply, Nothing, {kDown}, 0, false, IDOK, NoState, ""},
      {"PushFullWidthSpacePressesIt",
       kApply,
       Nothing,
       {},
       kFullWidthSpace,
       false,
       kApply,
       [](SupportedDialog& d) { return Notices(d, BN_CLICKED); },
       "161"},
  };
}

// The dialog's control that has the focus or holds the window that has
// it (a combo box's edit).
HWND ControlHoldingFocus(HWND dialog) {
  // Walks up the parents until it reaches a direct child of the dialog, so focus in a combo's edit
  // counts as the combo.
  HWND focus = GetFocus();
  while (focus != kNoWindow && GetParent(focus) != dialog) focus = GetParent(focus);
  return focus;
}

// This fixture is shared by both suites, with each case given as the test parameter.
class KeyControlsTest : public dialog_test::DialogTest,
                        public ::testing::WithParamInterface<KeyCase> {
 protected:
  void Run(bool support) {
    // Support is set before Create, so the dialog is built with or without it. attachAnswer must
    // then be 1 with support and 0 without.
    SetSupport(support);
    ASSERT_TRUE(CheckDialogTemplate(KeyTemplate()).empty());
    // The template is checked and registered again for every case, and registration must succeed
    // each time.
    ASSERT_TRUE(RegisterDialogTemplate(KeyTemplate()));
    const KeyCase& c = GetParam();
    SupportedDialog dialog(kKeyDialog);
    dialog.fill = &FillKeyDialog;
    ASSERT_TRUE(dialog.Create());
    const HWND window = dialog.GetSafeHwnd();
    ASSERT_EQ(dialog.attachAnswer, support ? 1 : 0);
    ShowWindow(window, SW_SHOW);
    SetFocus(dialog.Item(c.focus));
    // Pumps messages so the focus change has been handled before the setup and the keys.
    dialog_test::Pump(window);
    c.before(dialog);
    // Clearing here means only the notices that the keys and the character cause are counted.
    dialog.notices.clear();
    for (const Key& key : c.keys) dialog_test::TypeInto(window, key);
    // The input-method character comes after all the keys.
    if (c.imeCharacter != 0) dialog_test::TypeImeCharacter(window, c.imeCharacter, c.imeShift);
    // Compares control ids, so focus inside a combo's edit counts as the combo.
    EXPECT_EQ(GetDlgCtrlID(ControlHoldingFocus(window)), c.focusAfter);
    EXPECT_EQ(c.state(dialog), c.expected);
    // The dialog is destroyed here so the next case creates a fresh one.
    dialog.DestroyWindow();
  }
};

// Two named suites let each case list run under its own name and support setting.
class SupportOnKeys : public KeyControlsTest {};
class SupportOffKeys : public KeyControlsTest {};

TEST_P(SupportOnKeys, MoveAndStep) { Run(true); }
TEST_P(SupportOffKeys, KeepTheControlsOwnKeys) { Run(false); }

// gtest needs each name to be unique within its suite and made of letters, digits and underscores;
// the case names use letters only.
std::string CaseName(const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; }

// ValuesIn copies each case vector when the suites are set up.
INSTANTIATE_TEST_SUITE_P(Classes, SupportOnKeys, ::testing::ValuesIn(SupportOnCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Classes, SupportOffKeys, ::testing::ValuesIn(SupportOffCases()), CaseName);

}  // namespace
