// A test dialog with every kind of control, the keys of a walk through it,
// what it answers after the walk and what the screen reader hears on the
// way. The headless test drives it with the test driver, the display test
// with xdotool on a real X server; both expect the same.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/button.h"
#include "platform/combo_box.h"
#include "platform/control_notify.h"
#include "platform/dialog.h"
#include "platform/dialog_template.h"
#include "platform/edit_control.h"
#include "platform/input.h"
#include "platform/list_box.h"
#include "platform/list_view.h"
#include "platform/sjis.h"
#include "platform/static_control.h"
#include "platform/status_control.h"
#include "platform/up_down.h"

namespace platform::every_control {

// Id under which the template is registered, and which DialogBox and the driver's AnswerDialog are
// given.
inline constexpr int32_t kTemplateId = 620;
// Control ids, one for each control that code fills or reads. Labels take IDC_STATIC because
// nothing addresses them.
inline constexpr int32_t kName = 101;
inline constexpr int32_t kCopies = 102;
// With UDS_AUTOBUDDY, the up-down takes the control just before it in the template, kCopies, as
// its buddy. With UDS_SETBUDDYINT, it writes its position there as text, and Read gets that text
// back with GetDlgItemInt.
inline constexpr int32_t kCopiesSpin = 103;
// Portrait and landscape must keep adjacent ids with portrait first, because CheckRadioButton in
// Fill takes the range from kPortrait to kLandscape.
inline constexpr int32_t kPortrait = 104;
inline constexpr int32_t kLandscape = 105;
inline constexpr int32_t kBold = 106;
inline constexpr int32_t kColours = 107;
inline constexpr int32_t kSizes = 108;
inline constexpr int32_t kFaces = 109;
inline constexpr int32_t kLines = 110;
inline constexpr int32_t kDocuments = 111;
inline constexpr int32_t kStatus = 112;

// Range of the up-down, set in Fill. The position starts at the low end, so the walk's two Up
// presses give 3.
inline constexpr int32_t kFewestCopies = 1;
inline constexpr int32_t kMostCopies = 99;
inline constexpr int32_t kDocumentColumnWidth = 120;
// UTF-8 text. Fill converts it to Shift JIS for the status bar, and Expected converts it the same
// way to compare it with what Read gets back.
inline constexpr char kStatusText[] = "準備完了";

// Converts UTF-8 to Shift JIS, the form the controls hold. Text that cannot be converted becomes
// an empty string instead of an error.
inline std::string Sjis(const char* utf8) { return Utf8ToSjis(utf8).value_or(std::string()); }

// Builds the dialog in dialog units, 280 by 200. The entries are listed in tab order, and each
// label names the control after it, as the readings show. Inserting a control therefore shifts
// Walk and ExpectedReadings.
inline DialogTemplate Template() {
  constexpr DWORD kTab = WS_TABSTOP;
  // WS_GROUP on a stop starts a new group, so Tab moves from group to group while arrow keys move
  // within one. Only kPortrait carries it, so both radio buttons share a group, and Cancel, with
  // plain kTab, joins OK's group.
  constexpr DWORD kGroupTab = WS_GROUP | WS_TABSTOP;
  return DialogTemplate{
      kTemplateId,
      "すべての部品",
      280,
      200,
      "",
      DialogTemplate::kDefaultDialogPoints,
      {
          {IDC_STATIC, kStaticClass, SS_LEFT, "名前(&N):", 7, 7, 40, 10},
          {kName, kEditClass, ES_AUTOHSCROLL | WS_BORDER | kGroupTab, "", 50, 5, 80, 12},
          {IDC_STATIC, kStaticClass, SS_LEFT, "部数(&C):", 140, 7, 40, 10},
          {kCopies, kEditClass, ES_NUMBER | WS_BORDER | kGroupTab, "", 182, 5, 30, 12},
          {kCopiesSpin, kUpDownClass, UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_SETBUDDYINT, "", 212, 5,
           10, 12},
          {IDC_STATIC, kButtonClass, BS_GROUPBOX | WS_GROUP, "向き", 7, 22, 90, 40},
          {kPortrait, kButtonClass, BS_AUTORADIOBUTTON | kGroupTab, "縦(&P)", 14, 34, 70, 10},
          {kLandscape, kButtonClass, BS_AUTORADIOBUTTON, "横(&L)", 14, 46, 70, 10},
          {kBold, kButtonClass, BS_AUTOCHECKBOX | kGroupTab, "太字(&B)", 105, 28, 70, 10},
          {IDC_STATIC, kStaticClass, SS_LEFT, "色(&O):", 7, 68, 60, 10},
          {kColours, kListBoxClass, LBS_NOTIFY | WS_BORDER | kGroupTab, "", 7, 80, 60, 40},
          {IDC_STATIC, kStaticClass, SS_LEFT, "大きさ:", 75, 68, 60, 10},
          {kSizes, kComboBoxClass, CBS_SIMPLE | kGroupTab, "", 75, 80, 60, 40},
          {IDC_STATIC, kStaticClass, SS_LEFT, "書体:", 143, 68, 60, 10},
          {kFaces, kComboBoxClass, CBS_DROPDOWN | kGroupTab, "", 143, 80, 60, 60},
          {IDC_STATIC, kStaticClass, SS_LEFT, "線種:", 211, 68, 60, 10},
          {kLines, kComboBoxClass, CBS_DROPDOWNLIST | kGroupTab, "", 211, 80, 60, 60},
          {IDC_STATIC, kStaticClass, SS_LEFT, "文書:", 7, 126, 60, 10},
          {kDocuments, kListViewClass, LVS_REPORT | LVS_SINGLESEL | WS_BORDER | kGroupTab, "", 7,
           138, 200, 46},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | kGroupTab, "OK", 214, 138, 52, 14},
          {IDCANCEL, kButtonClass, BS_PUSHBUTTON | kTab, "キャンセル", 214, 158, 52, 14},
          {kStatus, kStatusBarClass, 0, "", 0, 188, 280, 12},
      }};
}

// What the dialog answered with OK, read from its controls.
struct Values {
  std::string name;
  // Read fills this with GetDlgItemInt, which gives 0 when the text is not a number.
  uint32_t copies = 0;
  bool landscape = false;
  bool bold = false;
  // Selection indexes as the list, combo and list view messages report them. The default -1 is
  // their answer for no selection.
  LRESULT colour = -1;
  LRESULT size = -1;
  // Text, not an index, because a CBS_DROPDOWN combo has an edit part that can hold typed text.
  std::string face;
  LRESULT line = -1;
  LRESULT document = -1;
  std::string status;
  // The defaulted comparison lets a test check every field in one EXPECT_EQ.
  bool operator==(const Values&) const = default;
};

// The record Proc writes on OK. As a static in an inline function, it is one instance shared by
// every file that includes this header. WM_INITDIALOG resets it, so each run starts from a default
// Values.
inline Values& Answered() {
  static Values values;
  return values;
}

// Sends message, either LB_ADDSTRING or CB_ADDSTRING, once for each item, in Shift JIS. None of
// the controls is sorted, so the items take indexes 0, 1, 2 in the order given.
inline void AddStrings(HWND dialog, int32_t id, UINT message,
                       std::initializer_list<const char*> items) {
  for (const char* item : items) {
    const std::string text = Sjis(item);
    SendDlgItemMessage(dialog, id, message, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
}

// Gives the report-style list view one column and three rows, then focuses and selects the first
// row. This gives the list a current item for the reader to announce and for Read's
// LVM_GETNEXTITEM to find.
inline void FillDocuments(HWND dialog) {
  std::string title = Sjis("題名");
  LVCOLUMNA column;
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.cx = kDocumentColumnWidth;
  // pszText points into title, which lives until after the insert returns.
  column.pszText = title.data();
  SendDlgItemMessage(dialog, kDocuments, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
  int32_t index = 0;
  for (const char* name : {"議事録", "報告書", "日記"}) {
    std::string text = Sjis(name);
    LVITEMA item;
    item.mask = LVIF_TEXT;
    // index++ gives rows 0, 1 and 2, so each insert appends.
    item.iItem = index++;
    item.pszText = text.data();
    SendDlgItemMessage(dialog, kDocuments, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
  }
  LVITEMA state;
  state.state = LVIS_FOCUSED | LVIS_SELECTED;
  state.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
  // wParam 0 aims the state at row 0. The walk's one Down then moves the focus to row 1, the value
  // Expected holds for document.
  SendDlgItemMessage(dialog, kDocuments, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
}

// Fills each list and selects its index 0, so each key of the walk moves from a known start. It
// also sets the copies range and position, checks portrait and gives the status bar its text.
inline void Fill(HWND dialog) {
  AddStrings(dialog, kColours, LB_ADDSTRING, {"赤", "緑", "青"});
  SendDlgItemMessage(dialog, kColours, LB_SETCURSEL, 0, 0);
  AddStrings(dialog, kSizes, CB_ADDSTRING, {"10", "12", "14"});
  SendDlgItemMessage(dialog, kSizes, CB_SETCURSEL, 0, 0);
  AddStrings(dialog, kFaces, CB_ADDSTRING, {"明朝", "ゴシック"});
  SendDlgItemMessage(dialog, kFaces, CB_SETCURSEL, 0, 0);
  AddStrings(dialog, kLines, CB_ADDSTRING, {"実線", "点線", "破線"});
  SendDlgItemMessage(dialog, kLines, CB_SETCURSEL, 0, 0);
  FillDocuments(dialog);
  // UDM_SETRANGE takes the maximum in the low word and the minimum in the high word, so the upper
  // bound comes first here. The range is 1 to 99.
  SendDlgItemMessage(dialog, kCopiesSpin, UDM_SETRANGE, 0, MakeLParam(kMostCopies, kFewestCopies));
  // Through the buddy this writes 1 into the copies edit, which is why the reader hears 1 when the
  // focus enters it.
  SendDlgItemMessage(dialog, kCopiesSpin, UDM_SETPOS, 0, kFewestCopies);
  CheckRadioButton(dialog, kPortrait, kLandscape, kPortrait);
  // A wParam of 1 turns simple mode on. The text then goes to the SB_SIMPLEID part, the same part
  // Read asks for.
  SendDlgItemMessage(dialog, kStatus, SB_SIMPLE, 1, 0);
  const std::string status = Sjis(kStatusText);
  SendDlgItemMessage(dialog, kStatus, SB_SETTEXT, SB_SIMPLEID,
                     reinterpret_cast<LPARAM>(status.c_str()));
}

// Uses a 64-byte buffer filled with zeros. GetDlgItemText stops at 63 bytes plus the terminator.
inline std::string ItemText(HWND dialog, int32_t id) {
  char text[64] = {};
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// Takes every control into a Values. Proc calls it before EndDialog, while the controls still hold
// the choices.
inline Values Read(HWND dialog) {
  Values values;
  values.name = ItemText(dialog, kName);
  values.copies = GetDlgItemInt(dialog, kCopies, nullptr, false);
  // Only landscape is read. Portrait is its opposite within the group.
  values.landscape = IsDlgButtonChecked(dialog, kLandscape) == BST_CHECKED;
  values.bold = IsDlgButtonChecked(dialog, kBold) == BST_CHECKED;
  values.colour = SendDlgItemMessage(dialog, kColours, LB_GETCURSEL, 0, 0);
  values.size = SendDlgItemMessage(dialog, kSizes, CB_GETCURSEL, 0, 0);
  values.face = ItemText(dialog, kFaces);
  values.line = SendDlgItemMessage(dialog, kLines, CB_GETCURSEL, 0, 0);
  // A wParam of -1 starts the search before row 0, so this gives the first focused row's index, or
  // -1 when no row is focused.
  values.document = SendDlgItemMessage(dialog, kDocuments, LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                       LVNI_FOCUSED);
  char status[64] = {};
  SendDlgItemMessage(dialog, kStatus, SB_GETTEXT, SB_SIMPLEID, reinterpret_cast<LPARAM>(status));
  values.status = status;
  return values;
}

// Fills the controls; on OK keeps what they hold, then ends.
inline intptr_t Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  // Answered is reset before filling, so a cancelled run leaves a default Values, which the Alt+F4
  // cases check. Returning 1 lets the dialog put the focus on its first tab stop, the name edit.
  if (message == WM_INITDIALOG) {
    Answered() = Values{};
    Fill(dialog);
    return 1;
  }
  // Only button clicks count. Other notifications that arrive in WM_COMMAND return 0 and are left
  // to the default handling.
  if (message != WM_COMMAND || NotifyCodeOf(wParam) != BN_CLICKED) return 0;
  const auto id = static_cast<int32_t>(CommandIdOf(wParam));
  if (id == IDOK) Answered() = Read(dialog);
  // Cancel, which Escape also sends, ends the dialog with IDCANCEL and leaves Answered as reset.
  if (id == IDOK || id == IDCANCEL) EndDialog(dialog, id);
  return 1;
}

// One key of the walk: its virtual key and its name for xdotool.
struct Key {
  // Virtual key that the headless test passes to keybd_event.
  BYTE vk = 0;
  // xdotool's name for the same key, for the display test.
  const char* xdotool = "";
};

// From the name edit, where the focus starts, through every control to
// the list view; Enter then presses OK.
inline std::vector<Key> Walk() {
  // Each pair's comment gives the state it leaves. Two Ups raise copies from 1 to 3. Down in the
  // radio group checks landscape. Space checks bold. Down in the list and in both combos moves
  // index 0 to 1. End in the drop-down list jumps to its last item, index 2. Down in the list view
  // focuses row 1.
  return {
      {'A', "a"},      {'B', "b"},          {'C', "c"},     // the name
      {VK_TAB, "Tab"}, {VK_UP, "Up"},       {VK_UP, "Up"},  // three copies
      {VK_TAB, "Tab"}, {VK_DOWN, "Down"},                   // landscape
      {VK_TAB, "Tab"}, {VK_SPACE, "space"},                 // bold
      {VK_TAB, "Tab"}, {VK_DOWN, "Down"},                   // green
      {VK_TAB, "Tab"}, {VK_DOWN, "Down"},                   // size 12
      {VK_TAB, "Tab"}, {VK_DOWN, "Down"},                   // the Gothic face
      {VK_TAB, "Tab"}, {VK_END, "End"},                     // the broken line
      {VK_TAB, "Tab"}, {VK_DOWN, "Down"},                   // the report
  };
}

// Pressed from the list view after the walk. Enter goes to the default push button, OK, so
// DialogBox returns IDOK.
inline constexpr Key kEnter{VK_RETURN, "Return"};

inline Values Expected() {
  return Values{"abc", 3, true, true, 1, 1, Sjis("ゴシック"), 2, 1, Sjis(kStatusText)};
}

// What the screen reader hears, in UTF-8, from the dialog opening to the
// last key of the walk.
inline std::vector<std::string> ExpectedReadings() {
  // One entry for each reader call, in order. Entering a control says its label, role and current
  // item with its place as n/m. Each later key says only what changed, such as "緑 2/3" after the
  // first Down in the list.
  return {
      "すべての部品 ダイアログ 名前(N): エディット 空白",
      // The name typed is echoed a key at a time.
      "echo a",
      "echo b",
      "echo c",
      "部数(C): エディット 1",
      "2",
      "3",
      // The group's title as the focus comes into it.
      "向き 縦(P) ラジオボタン チェック",
      "横(L) ラジオボタン チェックなし",
      "チェック",
      "太字(B) チェックボックス チェックなし",
      "チェック",
      "色(O): リスト 赤 1/3",
      "緑 2/3",
      "大きさ: コンボボックス 10 1/3",
      "12 2/3",
      "書体: コンボボックス 明朝 1/2",
      "ゴシック 2/2",
      "線種: コンボボックス 実線 1/3",
      "破線 3/3",
      "文書: リストビュー 議事録 1/3",
      "報告書 2/3",
  };
}

}  // namespace platform::every_control
