/*
 * Checks the text read out for controls: FocusReadingOf gives label, kind, state and value, and
 * ValueReadingOf the value alone. A label is taken from the window just before a control in Z
 * order. Child stacks each new child below the earlier ones, as a dialog's rows are, so the
 * previous sibling is the candidate label. Texts are written in UTF-8 and turned into Shift JIS
 * with Utf8ToSjis before reaching the controls, and expected readings are compared the same way.
 * Dialog tests register templates and check what is read when focus first enters a dialog and when
 * it moves within it.
 */
#include "platform/window_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/button.h"
#include "platform/combo_box.h"
#include "platform/dialog.h"
#include "platform/dialog_template.h"
#include "platform/edit_control.h"
#include "platform/input.h"
#include "platform/list_box.h"
#include "platform/list_view.h"
#include "platform/sjis.h"
#include "platform/static_control.h"
#include "platform/synthetic_fonts.h"
#include "platform/up_down.h"
#include "window_test_support.h"

namespace {

using namespace platform;

constexpr char kParentClass[] = "ReadingParent";
constexpr char kSurfaceClass[] = "ReadingSurface";

// One control and the window just before it in Z order (none when the
// class is empty), and what focusing the control reads.
struct ReadingCase {
  // An empty string means no window is made before the control.
  const char* beforeClass;
  DWORD beforeStyle;
  const char* beforeText;
  const char* className;
  DWORD style;
  const char* text;
  // When false the control is disabled, which adds 利用不可 to the reading.
  bool enabled;
  const char* expected;
};

// The expected readings show the rules. A single & before a letter is dropped, giving 開く(O), and
// && reads as one &. SS_NOPREFIX keeps A&B as written. A group box or plain static labels the
// edit, but an icon or push button does not. An empty edit reads 空白. A window of the program's own
// class reads nothing.
const std::vector<ReadingCase> kCases{
    {"", 0, "", kButtonClass, BS_PUSHBUTTON, "開く(&O)", true, "開く(O) ボタン"},
    {"", 0, "", kButtonClass, BS_DEFPUSHBUTTON, "OK", false, "OK ボタン 既定 利用不可"},
    {"", 0, "", kButtonClass, BS_AUTOCHECKBOX, "&&太字", true,
     "&太字 チェックボックス チェックなし"},
    {kStaticClass, SS_LEFT, "ページ(&P):", kEditClass, 0, "12", true, "ページ(P): エディット 12"},
    {kStaticClass, SS_LEFT | SS_NOPREFIX, "A&B", kEditClass, 0, "", true, "A&B エディット 空白"},
    {kButtonClass, BS_GROUPBOX, "余白", kEditClass, 0, "3", true, "余白 エディット 3"},
    // An icon, a push button or nothing before an edit is no label.
    {kStaticClass, SS_ICON, "", kEditClass, 0, "x", true, "エディット x"},
    {kButtonClass, BS_PUSHBUTTON, "OK", kEditClass, 0, "x", true, "エディット x"},
    {"", 0, "", kEditClass, 0, "x", true, "エディット x"},
    // The program's own windows speak for themselves.
    {kStaticClass, SS_LEFT, "ラベル", kSurfaceClass, 0, "", true, ""},
};

class WindowReadingTest : public ::testing::Test {
 protected:
  WindowReadingTest() {
    RegisterTestClass(kParentClass, DefWindowProc);
    RegisterTestClass(kSurfaceClass, DefWindowProc);
    // A plain parent with DefWindowProc, not a dialog: it has no caption reading.
    parent_ =
        CreateWindowEx(0, kParentClass, "", WS_VISIBLE, 0, 0, 400, 200, kNoWindow, 0, nullptr);
  }

  // Each child below the ones made before it, as a dialog's rows are.
  HWND Child(const char* className, DWORD style, const char* utf8) const {
    const HWND child =
        CreateWindowEx(0, className, Utf8ToSjis(utf8).value().c_str(),
                       WS_CHILD | WS_VISIBLE | style, 0, 0, 100, 20, parent_, 0, nullptr);
    // Going to the bottom keeps creation order equal to Z order, so the window made just before is
    // the one right above.
    SetWindowPos(child, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return child;
  }

  SyntheticFontService fonts_;
  // Declared after fonts_ so the service exists before it is installed and is removed before it is
  // destroyed.
  ScopedFontService scopedFonts_{fonts_};
  HWND parent_ = kNoWindow;
};

TEST_F(WindowReadingTest, AControlReadsItsLabelKindStateAndValue) {
  for (const ReadingCase& c : kCases) {
    SCOPED_TRACE(c.expected);
    const HWND before =
        *c.beforeClass != '\0' ? Child(c.beforeClass, c.beforeStyle, c.beforeText) : kNoWindow;
    const HWND control = Child(c.className, c.style, c.text);
    EnableWindow(control, c.enabled);
    // With false the reading leaves out the dialog caption and dialog texts. True adds them when
    // focus enters a dialog.
    EXPECT_EQ(FocusReadingOf(control, false), Utf8ToSjis(c.expected).value());
    // Destroying both windows keeps each case's label from being seen by the next case.
    DestroyWindow(control);
    if (before != kNoWindow) DestroyWindow(before);
  }
}

TEST_F(WindowReadingTest, ListsReadTheItemTheUserIsOnAndWhereItStands) {
  Child(kStaticClass, SS_LEFT, "色(&C):");
  const HWND list = Child(kListBoxClass, 0, "");
  Child(kStaticClass, SS_LEFT, "線種:");
  const HWND combo = Child(kComboBoxClass, CBS_DROPDOWNLIST, "");
  for (const char* item : {"赤", "緑", "青"}) {
    const std::string text = Utf8ToSjis(item).value();
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  // With nothing chosen, the combo box reads only its label and kind.
  EXPECT_EQ(FocusReadingOf(combo, false), Utf8ToSjis("線種: コンボボックス").value());
  SendMessage(list, LB_SETCURSEL, 1, 0);
  SendMessage(combo, CB_SETCURSEL, 2, 0);
  // Selections are zero-based: index 1 reads as 緑 2/3, and index 2 in the combo as 青 3/3. The & in
  // 色(&C): is dropped.
  EXPECT_EQ(FocusReadingOf(list, false), Utf8ToSjis("色(C): リスト 緑 2/3").value());
  EXPECT_EQ(FocusReadingOf(combo, false), Utf8ToSjis("線種: コンボボックス 青 3/3").value());
}

TEST_F(WindowReadingTest, AComboBoxsEditPartIsReadAsTheComboBox) {
  Child(kStaticClass, SS_LEFT, "ファイルの種類(&T):");
  const HWND combo = Child(kComboBoxClass, CBS_DROPDOWN, "");
  for (const char* item : {"テキスト", "文書"}) {
    const std::string text = Utf8ToSjis(item).value();
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  // The edit inside a CBS_DROPDOWN combo box is reached by its child id and is read as the combo
  // box itself.
  const HWND edit = GetDlgItem(combo, kComboEditId);
  SendMessage(combo, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(FocusReadingOf(edit, false),
            Utf8ToSjis("ファイルの種類(T): コンボボックス 文書 2/2").value());
  SetWindowText(combo, "a.txt");
  // Typed text that matches no item is read without a place in the list.
  EXPECT_EQ(ValueReadingOf(edit), "a.txt") << "a typed text stands nowhere in the list";
  SetWindowText(combo, "");
  EXPECT_EQ(ValueReadingOf(edit), Utf8ToSjis("空白").value());
  // With no item chosen, as a find field opens, the field reads what was
  // typed into it, or that it is empty.
  SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SetWindowText(combo, "world");
  EXPECT_EQ(FocusReadingOf(edit, false),
            Utf8ToSjis("ファイルの種類(T): コンボボックス world").value());
  SetWindowText(combo, "");
  EXPECT_EQ(ValueReadingOf(edit), Utf8ToSjis("空白").value());
}

TEST_F(WindowReadingTest, AnOwnerDrawnListWithoutTextsReadsWhereItStandsOnly) {
  const HWND list = Child(kListBoxClass, LBS_OWNERDRAWFIXED, "");
  // The list has no strings, so these values are kept as item data. The reading gives only the
  // place 2/2.
  for (const LPARAM data : {0x8182, 0x4142}) SendMessage(list, LB_ADDSTRING, 0, data);
  SendMessage(list, LB_SETCURSEL, 1, 0);
  EXPECT_EQ(ValueReadingOf(list), "2/2");
}

TEST_F(WindowReadingTest, AListViewReadsItsFocusedItem) {
  Child(kStaticClass, SS_LEFT, "文書:");
  const HWND view = Child(kListViewClass, LVS_LIST, "");
  for (const char* name : {"報告書", "手紙"}) {
    std::string text = Utf8ToSjis(name).value();
    LVITEMA item;
    item.mask = LVIF_TEXT;
    // An index past the end appends, so 手紙 lands at index 1 and reads as 2/2.
    item.iItem = 9;
    item.pszText = text.data();
    SendMessage(view, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
  }
  EXPECT_EQ(FocusReadingOf(view, false), Utf8ToSjis("文書: リストビュー").value());
  LVITEMA focus;
  focus.state = LVIS_FOCUSED | LVIS_SELECTED;
  focus.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
  // Focus and selection go to item 1. Until an item has focus, the view reads only its label and
  // kind.
  SendMessage(view, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&focus));
  EXPECT_EQ(FocusReadingOf(view, false), Utf8ToSjis("文書: リストビュー 手紙 2/2").value());
}

TEST_F(WindowReadingTest, AWindowThatIsNoDialogHasNoCaptionRead) {
  const HWND check = Child(kButtonClass, BS_AUTOCHECKBOX, "太字");
  SendMessage(check, BM_SETCHECK, BST_CHECKED, 0);
  // True does nothing here because the parent is no dialog. A checked box reads チェック, and
  // ValueReadingOf gives that state alone.
  EXPECT_EQ(FocusReadingOf(check, true), Utf8ToSjis("太字 チェックボックス チェック").value());
  EXPECT_EQ(ValueReadingOf(check), Utf8ToSjis("チェック").value());
  // The plain parent is of the test's own class and reads as empty.
  EXPECT_EQ(FocusReadingOf(parent_, true), "");
}

TEST_F(WindowReadingTest, ComingIntoADialogReadsTheStaticTextsThatLabelNoControl) {
  constexpr int32_t kNoticeDialog = 610;
  constexpr int32_t kHidden = 20;
  constexpr int32_t kName = 21;
  ASSERT_TRUE(RegisterDialogTemplate(DialogTemplate{
      kNoticeDialog,
      "確認",
      160,
      80,
      "",
      9,
      {
          {IDC_STATIC, kStaticClass, SS_ICON, "", 4, 4, 20, 20},
          {IDC_STATIC, kStaticClass, SS_LEFT, "保存しますか", 30, 4, 100, 10},
          {kHidden, kStaticClass, SS_LEFT, "隠れた注意", 30, 16, 100, 10},
          {IDC_STATIC, kStaticClass, SS_LEFT, "名前(&N):", 4, 30, 40, 10},
          {kName, kEditClass, WS_BORDER | WS_TABSTOP, "", 48, 30, 80, 12},
          {IDC_STATIC, kStaticClass, SS_LEFT | SS_NOPREFIX, "A&B は残ります", 4, 46, 100, 10},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, "OK", 4, 60, 40, 14},
      }}));
  const HWND dialog = CreateDialog(kNoticeDialog, kNoWindow, nullptr);
  ASSERT_NE(dialog, kNoWindow);
  // Hidden before the reading, so 隠れた注意 is not read.
  ShowWindow(GetDlgItem(dialog, kHidden), SW_HIDE);
  // Entering through OK reads the caption, then the statics that label no control: 保存しますか and A&B
  // は残ります. The icon is skipped, and 名前(&N): is left out because it labels the edit.
  EXPECT_EQ(FocusReadingOf(GetDlgItem(dialog, IDOK), true),
            Utf8ToSjis("確認 ダイアログ 保存しますか A&B は残ります OK ボタン 既定").value());
  // Read without entering the dialog, the edit is read with its own label.
  EXPECT_EQ(FocusReadingOf(GetDlgItem(dialog, kName), false),
            Utf8ToSjis("名前(N): エディット 空白").value());
  DestroyWindow(dialog);
}

// A field's range, right after the field and its up-down, is heard with
// the field, after its value, not as the dialog's text when it is entered
// (where "(1～999) (1～199)" came before any field they belong to).
TEST_F(WindowReadingTest, AFieldsRangeIsReadWithTheFieldNotWhenTheDialogIsEntered) {
  constexpr int32_t kRangesDialog = 611;
  constexpr int32_t kRows = 30;
  constexpr int32_t kColumns = 31;
  ASSERT_TRUE(RegisterDialogTemplate(DialogTemplate{
      kRangesDialog,
      "表",
      160,
      80,
      "",
      9,
      {
          {IDC_STATIC, kStaticClass, SS_LEFT, "保存しますか", 4, 2, 100, 8},
          {IDC_STATIC, kStaticClass, SS_LEFT, "行数", 4, 10, 30, 10},
          {kRows, kEditClass, WS_BORDER | WS_TABSTOP, "4", 40, 10, 30, 12},
          {IDC_STATIC, kUpDownClass, UDS_AUTOBUDDY | UDS_ARROWKEYS, "", 70, 10, 10, 12},
          {IDC_STATIC, kStaticClass, SS_LEFT | SS_NOPREFIX, "(1～999)", 84, 10, 40, 10},
          {IDC_STATIC, kStaticClass, SS_LEFT, "列数", 4, 30, 30, 10},
          {kColumns, kEditClass, WS_BORDER | WS_TABSTOP, "3", 40, 30, 30, 12},
          {IDC_STATIC, kStaticClass, SS_LEFT | SS_NOPREFIX, "(1～199)", 84, 30, 40, 10},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, "OK", 4, 60, 40, 14},
      }}));
  const HWND dialog = CreateDialog(kRangesDialog, kNoWindow, nullptr);
  ASSERT_NE(dialog, kNoWindow);
  // The up-down has no text and is passed over. (1～999) is read after the edit's value, and 列数
  // labels the second edit, so neither is read on entry.
  EXPECT_EQ(FocusReadingOf(GetDlgItem(dialog, kRows), true),
            Utf8ToSjis("表 ダイアログ 保存しますか 行数 エディット 4 (1～999)").value());
  EXPECT_EQ(FocusReadingOf(GetDlgItem(dialog, kColumns), false),
            Utf8ToSjis("列数 エディット 3 (1～199)").value());
  // ValueReadingOf gives the value alone, without the range text.
  EXPECT_EQ(ValueReadingOf(GetDlgItem(dialog, kColumns)), "3");
  DestroyWindow(dialog);
}

// A run of radio buttons after a static text is titled by it as by a group
// box: the title comes with the run's choice as the focus comes into it,
// not with the dialog's texts when the dialog is entered.
TEST_F(WindowReadingTest, AStaticTextBeforeRadioButtonsTitlesThem) {
  constexpr int32_t kAlignDialog = 612;
  constexpr int32_t kLeft = 40;
  constexpr int32_t kCentre = 41;
  ASSERT_TRUE(RegisterDialogTemplate(DialogTemplate{
      kAlignDialog,
      "番号",
      160,
      60,
      "",
      9,
      {
          {IDC_STATIC, kStaticClass, SS_LEFT, "配置", 4, 4, 30, 10},
          {kLeft, kButtonClass, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, "左揃え", 40, 4, 40,
           10},
          {kCentre, kButtonClass, BS_AUTORADIOBUTTON, "中央", 84, 4, 40, 10},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, "OK", 4, 40, 40, 14},
      }}));
  const HWND dialog = CreateDialog(kAlignDialog, kNoWindow, nullptr);
  ASSERT_NE(dialog, kNoWindow);
  // Entering through OK reads no 配置, because that static titles the radio run.
  EXPECT_EQ(FocusReadingOf(GetDlgItem(dialog, IDOK), true),
            Utf8ToSjis("番号 ダイアログ OK ボタン 既定").value());
  // The call passing a third argument of true begins with the run's title before the chosen radio
  // button.
  EXPECT_EQ(FocusReadingOf(GetDlgItem(dialog, kCentre), false, true),
            Utf8ToSjis("配置 中央 ラジオボタン チェックなし").value());
  DestroyWindow(dialog);
}

}  // namespace
