// The support object of a dialog: which controls it takes over and when
// keyboard support is on, how it reports a validation error, the number
// checks and the owner-drawn list items.
#include "dialogs/dlg_control_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "dialog_test_support.h"
#include "dialogs/guide_wnd.h"
#include "dialogs/key_controls.h"
#include "framework/dc.h"
#include "framework/main_window.h"
#include "platform/button.h"
#include "platform/combo_box.h"
#include "platform/edit_control.h"
#include "platform/imm.h"
#include "platform/list_box.h"
#include "platform/list_view.h"
#include "platform/static_control.h"
#include "platform/system_info.h"
#include "platform/up_down.h"

namespace {

using namespace platform;
using dialog_test::Sjis;
using dialog_test::SupportedDialog;

// Template id under which AllTemplate is registered. The control ids 201 to 215 are distinct in
// it, and neither template uses 999, so the tests use 999 as an id the dialog lacks.
constexpr int32_t kAllDialog = 710;
constexpr int kPush = 201;
constexpr int kGroupBox = 202;
constexpr int kRadio = 203;
constexpr int kCheck = 204;
constexpr int kDropList = 205;
constexpr int kSimple = 206;
constexpr int kList = 207;
constexpr int kEdit = 208;
constexpr int kMultiLine = 209;
constexpr int kListView = 210;
constexpr int kNumber = 211;
constexpr int kSpin = 212;
constexpr int kOwnList = 213;
constexpr int kPictureList = 214;
constexpr int kLabel = 215;

// Controls that start their own tab group get both flags together. The group box gets WS_GROUP
// alone, so it is never a tab stop.
constexpr DWORD kGroupTab = WS_GROUP | WS_TABSTOP;

// Every kind Attach tells apart, in the proportional face so that text
// widths differ by character.
DialogTemplate AllTemplate() {
  // Order matters here. kNumber comes directly before kSpin, and UDS_AUTOBUDDY makes the up-down
  // take the control before it as its buddy; the spin-buddy test depends on that. The list boxes
  // come in three kinds (plain, owner-drawn variable, owner-drawn fixed) so that AddListIconItem
  // can be seen to accept only the variable one.
  return DialogTemplate{
      kAllDialog,
      "数値の設定",
      260,
      200,
      kSyntheticProportionalFace,
      9,
      {
          {kLabel, kStaticClass, SS_LEFT, "部数:", 4, 4, 30, 10},
          {kNumber, kEditClass, WS_BORDER | kGroupTab, "", 40, 4, 40, 12},
          {kSpin, kUpDownClass, UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_SETBUDDYINT, "", 80, 4, 10, 12},
          {kEdit, kEditClass, WS_BORDER | kGroupTab, "", 100, 4, 40, 12},
          {kMultiLine, kEditClass, ES_MULTILINE | WS_BORDER | kGroupTab, "", 150, 4, 40, 12},
          {kGroupBox, kButtonClass, BS_GROUPBOX | WS_GROUP, "枠", 4, 20, 100, 30},
          {kRadio, kButtonClass, BS_AUTORADIOBUTTON | kGroupTab, "丸", 8, 30, 30, 10},
          {kCheck, kButtonClass, BS_AUTOCHECKBOX | kGroupTab, "四角", 4, 54, 40, 10},
          {kDropList, kComboBoxClass, CBS_DROPDOWNLIST | kGroupTab, "", 4, 68, 60, 60},
          {kSimple, kComboBoxClass, CBS_SIMPLE | kGroupTab, "", 70, 68, 60, 40},
          {kList, kListBoxClass, LBS_NOTIFY | WS_BORDER | kGroupTab, "", 4, 112, 60, 30},
          {kOwnList, kListBoxClass, LBS_OWNERDRAWVARIABLE | WS_BORDER | kGroupTab, "", 70, 112, 60,
           40},
          {kPictureList, kListBoxClass, LBS_OWNERDRAWFIXED | WS_BORDER | kGroupTab, "", 136, 112,
           60, 40},
          {kListView, kListViewClass, LVS_REPORT | kGroupTab, "", 200, 112, 50, 40},
          {kPush, kButtonClass, BS_PUSHBUTTON | kGroupTab, "適用", 96, 180, 40, 14},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | kGroupTab, "OK", 4, 180, 40, 14},
      }};
}

constexpr int32_t kStaticsDialog = 711;

// Holds only static controls, one of them with IDC_STATIC, so Attach finds nothing to take over.
// Its face is empty, unlike AllTemplate.
DialogTemplate StaticsTemplate() {
  return DialogTemplate{kStaticsDialog,
                        "お知らせ",
                        100,
                        40,
                        "",
                        9,
                        {{kLabel, kStaticClass, SS_LEFT, "読むだけ", 4, 4, 60, 10},
                         {IDC_STATIC, kStaticClass, SS_LEFT, "です", 4, 16, 60, 10}}};
}

class SupportTest : public dialog_test::DialogTest {
 protected:
  // Both templates must be registered before Open can create a dialog from its id. Only
  // AllTemplate is checked; an empty result from CheckDialogTemplate counts as a template with no
  // problems.
  SupportTest() {
    EXPECT_TRUE(CheckDialogTemplate(AllTemplate()).empty());
    EXPECT_TRUE(RegisterDialogTemplate(AllTemplate()));
    EXPECT_TRUE(RegisterDialogTemplate(StaticsTemplate()));
  }

  // A modeless dialog of the template, its support attached.
  std::unique_ptr<SupportedDialog> Open(int32_t templateId) {
    // Create makes the dialog modeless. Showing it and pumping its queue lets the messages from
    // creation be handled before a test looks at the controls or the support object.
    auto dialog = std::make_unique<SupportedDialog>(templateId);
    EXPECT_TRUE(dialog->Create());
    ShowWindow(dialog->GetSafeHwnd(), SW_SHOW);
    dialog_test::Pump(dialog->GetSafeHwnd());
    return dialog;
  }

  // FromHandlePermanent yields the object attached to the control's handle, or null if there is
  // none. The dynamic_cast then checks that object's type, so TakenAs<framework::CWnd> is true for
  // any attached object at all.
  template <class Key>
  static bool TakenAs(SupportedDialog& dialog, int id) {
    return dynamic_cast<Key*>(framework::CWnd::FromHandlePermanent(dialog.Item(id))) != nullptr;
  }

  // The message box captioned `caption` (UTF-8) is answered with OK, its
  // caption kept.
  void AnswerMessageBoxes(const std::string& caption, std::vector<std::string>* shown) {
    // The driver looks the box up by its Shift-JIS caption. It records the box's own caption, so
    // tests compare against Sjis(...) strings. Posting IDOK closes the box, which lets the
    // ShowError call that opened it return.
    driver_.AnswerDialog(Sjis(caption.c_str()), [shown](HWND box) {
      shown->push_back(GetWindowText(box));
      PostMessage(box, WM_COMMAND, IDOK, 0);
    });
  }
};

// Each case starts from an empty MemoryRegistry, made current by ScopedRegistry for that pass
// only. The cases pin a lookup order: user settings first, then user default, then machine
// settings. The first key holding the value decides, and only the value 1 turns support on. For
// example, "user default over machine settings" has 1 under user default and 0 under machine
// settings, so the result is 1.
TEST_F(SupportTest, WindowOperationIsTakenFromTheFirstKeyThatHasIt) {
  using Value = std::tuple<RegistryHive, const char*, DWORD>;
  constexpr RegistryHive kUser = RegistryHive::kCurrentUser;
  constexpr RegistryHive kMachine = RegistryHive::kLocalMachine;
  struct Case {
    const char* name;
    std::vector<Value> values;
    int active;
  };
  const Case cases[] = {
      {"none", {}, 0},
      {"user settings", {{kUser, dialog_test::kSettingsKey, 1}}, 1},
      {"user default", {{kUser, dialog_test::kDefaultKey, 1}}, 1},
      {"machine settings", {{kMachine, dialog_test::kSettingsKey, 1}}, 1},
      {"machine default", {{kMachine, dialog_test::kDefaultKey, 1}}, 1},
      {"user 0 over machine 1",
       {{kUser, dialog_test::kSettingsKey, 0}, {kMachine, dialog_test::kSettingsKey, 1}},
       0},
      {"user settings over user default",
       {{kUser, dialog_test::kSettingsKey, 0}, {kUser, dialog_test::kDefaultKey, 1}},
       0},
      {"user default over machine settings",
       {{kUser, dialog_test::kDefaultKey, 1}, {kMachine, dialog_test::kSettingsKey, 0}},
       1},
      {"another value than 1", {{kUser, dialog_test::kSettingsKey, 2}}, 0},
  };
  for (const Case& c : cases) {
    MemoryRegistry registry;
    ScopedRegistry scoped(registry);
    for (const auto& [hive, path, value] : c.values)
      registry.WriteDword(hive, path, dialog_test::kWindowOperation, value);
    // attachAnswer is what Attach returned. It must equal 1 exactly when IsActive is true.
    auto dialog = Open(kAllDialog);
    EXPECT_EQ(dialog->attachAnswer, c.active) << c.name;
    EXPECT_EQ(dialog->support->IsActive(), c.active == 1) << c.name;
    dialog->DestroyWindow();
  }
}

TEST_F(SupportTest, ADialogOfStaticsOnlyGetsNoSupportAndItsErrorsComeInAMessageBox) {
  // Support is switched on, yet Attach answers 0 because the dialog has no control it takes over.
  // ShowError therefore falls back to a message box captioned with the dialog's title, and no
  // guide is made.
  SetSupport(true);
  auto dialog = Open(kStaticsDialog);
  EXPECT_EQ(dialog->attachAnswer, 0);
  std::vector<std::string> shown;
  AnswerMessageBoxes("お知らせ", &shown);
  dialog->support->ShowError(kLabel, Sjis("読めません").c_str(), Sjis("読めません").c_str());
  EXPECT_EQ(shown, std::vector<std::string>{Sjis("お知らせ")});
  EXPECT_EQ(dialog->support->GetGuide(), nullptr);
  EXPECT_TRUE(driver_.mismatch().empty()) << driver_.mismatch();
  dialog->DestroyWindow();
}

TEST_F(SupportTest, AttachTakesOverEachKindAndLeavesTheRest) {
  // Both passes expect buttons, combo boxes and list boxes to be taken over whether support is on
  // or off. A single-line edit and the list view are taken only when it is on. The multi-line
  // edit, group box, label and up-down are never taken.
  for (const bool on : {true, false}) {
    SetSupport(on);
    auto dialog = Open(kAllDialog);
    SupportedDialog& d = *dialog;
    EXPECT_TRUE(TakenAs<CKeyPushButton>(d, kPush)) << on;
    EXPECT_TRUE(TakenAs<CKeyPushButton>(d, IDOK)) << on;
    EXPECT_TRUE(TakenAs<CKeyRadioButton>(d, kRadio)) << on;
    EXPECT_TRUE(TakenAs<CKeyCheckBox>(d, kCheck)) << on;
    EXPECT_TRUE(TakenAs<CKeyDropListCombo>(d, kDropList)) << on;
    EXPECT_TRUE(TakenAs<CKeyComboBox>(d, kSimple)) << on;
    EXPECT_TRUE(TakenAs<CKeyListBox>(d, kList)) << on;
    EXPECT_EQ(TakenAs<CKeyEdit>(d, kEdit), on);
    EXPECT_EQ(TakenAs<CKeyListCtrl>(d, kListView), on);
    EXPECT_FALSE(TakenAs<framework::CWnd>(d, kMultiLine)) << on;
    EXPECT_FALSE(TakenAs<framework::CWnd>(d, kGroupBox)) << on;
    EXPECT_FALSE(TakenAs<framework::CWnd>(d, kLabel)) << on;
    EXPECT_FALSE(TakenAs<framework::CWnd>(d, kSpin)) << on;
    // Enter handlers go only where there is such a control.
    EXPECT_EQ(d.support->SetComboEnterHandler(kSimple, nullptr, 0), 1);
    EXPECT_EQ(d.support->SetComboEnterHandler(kDropList, nullptr, 0), 0);
    EXPECT_EQ(d.support->SetListBoxEnterHandler(kList, nullptr, 0), 1);
    EXPECT_EQ(d.support->SetEditEnterHandler(kEdit, nullptr, 0), on ? 1 : 0);
    EXPECT_EQ(d.support->SetListCtrlEnterHandler(kListView, nullptr, 0), on ? 1 : 0);
    EXPECT_EQ(d.support->SetListCtrlEnterHandler(kList, nullptr, 0), 0);
    dialog->DestroyWindow();
  }
}

// An object the dialog put on a control itself keeps it.
TEST_F(SupportTest, AControlTheDialogTookOverStaysTheDialogs) {
  // The fill callback runs inside Create. The test expects Attach to leave the push button with
  // the object the dialog put on it, while it still takes over IDOK.
  SetSupport(true);
  framework::CButton own;
  SupportedDialog dialog(kAllDialog);
  dialog.fill = [&own](SupportedDialog& d) { own.SubclassWindow(d.Item(kPush)); };
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(framework::CWnd::FromHandlePermanent(dialog.Item(kPush)), &own);
  EXPECT_TRUE(TakenAs<CKeyPushButton>(dialog, IDOK));
  // The button's handle is given back to the dialog's control before DestroyWindow runs.
  own.UnsubclassWindow();
  dialog.DestroyWindow();
}

TEST_F(SupportTest, DetachGivesEveryControlBackWorking) {
  SetSupport(true);
  auto dialog = Open(kAllDialog);
  SupportedDialog& d = *dialog;
  // The first Detach answers 1; the second answers 0 because nothing is attached any more. After
  // detaching, none of the controls listed has a permanent object.
  EXPECT_EQ(d.support->Detach(), 1);
  EXPECT_EQ(d.support->Detach(), 0) << "not attached any more";
  for (const int id : {kPush, kRadio, kCheck, kDropList, kSimple, kList, kEdit, kListView})
    EXPECT_EQ(framework::CWnd::FromHandlePermanent(d.Item(id)), nullptr) << id;
  // The controls still work as the dialog made them.
  SendMessage(d.Item(kDropList), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
  EXPECT_EQ(SendMessage(d.Item(kDropList), CB_GETCOUNT, 0, 0), 1);
  SetFocus(d.Item(kCheck));
  dialog_test::TypeInto(d.GetSafeHwnd(), {VK_SPACE});
  EXPECT_EQ(IsDlgButtonChecked(d.GetSafeHwnd(), kCheck), BST_CHECKED);
  dialog->DestroyWindow();
}

TEST_F(SupportTest, TheSpinBuddyIsMarkedOnlyWhenItComesBeforeItsUpDown) {
  // kNumber comes before kSpin in the template and becomes its buddy, so it is marked (1). kEdit
  // comes after the up-down and is not marked (0).
  SetSupport(true);
  auto dialog = Open(kAllDialog);
  auto* buddy =
      dynamic_cast<CKeyEdit*>(framework::CWnd::FromHandlePermanent(dialog->Item(kNumber)));
  ASSERT_NE(buddy, nullptr);
  EXPECT_EQ(buddy->IsSpinBuddy(), 1);
  auto* other = dynamic_cast<CKeyEdit*>(framework::CWnd::FromHandlePermanent(dialog->Item(kEdit)));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->IsSpinBuddy(), 0);
  dialog->DestroyWindow();
}

// ---- Errors ----------------------------------------------------------------------------

TEST_F(SupportTest, AnErrorBeepsAndShowsTheGuideUnderTheControlUntilTheNextKey) {
  SetSupport(true);
  auto dialog = Open(kAllDialog);
  SupportedDialog& d = *dialog;
  // The beep count is read before the call so that exactly one new beep can be told apart from
  // earlier ones.
  const size_t beepsBefore = Beeps();
  d.support->ShowError(kEdit, "WWWW", "");
  EXPECT_EQ(Beeps(), beepsBefore + 1);
  CGuideWnd* guide = d.support->GetGuide();
  ASSERT_NE(guide, nullptr);
  const HWND window = guide->GetSafeHwnd();
  std::string className;
  GetClassName(window, &className);
  EXPECT_EQ(className, kGuideClassName);
  EXPECT_EQ(GetWindowText(window), kGuideWindowTitle);
  EXPECT_FALSE(IsWindowEnabled(window));
  EXPECT_TRUE(IsWindowVisible(window));
  RECT control;
  RECT placed;
  GetWindowRect(d.Item(kEdit), &control);
  GetWindowRect(window, &placed);
  // The guide is placed left-aligned with the control and 2 pixels below its bottom edge. If the
  // edit's bottom is at 130 on screen, the guide's top is at 132.
  EXPECT_EQ(placed.left, control.left);
  EXPECT_EQ(placed.top, control.bottom + 2);

  // A second error replaces the first guide.
  d.support->ShowError(kNumber, "1", "");
  EXPECT_NE(d.support->GetGuide(), guide);
  EXPECT_FALSE(IsWindow(window));
  ASSERT_NE(d.support->GetGuide(), nullptr);
  const HWND second = d.support->GetGuide()->GetSafeHwnd();
  SetFocus(d.Item(kCheck));
  dialog_test::TypeInto(d.GetSafeHwnd(), {VK_SPACE});
  EXPECT_EQ(d.support->GetGuide(), nullptr) << "the key closed it";
  EXPECT_FALSE(IsWindow(second));
  dialog->DestroyWindow();
}

// The width follows the line of more bytes even where the other is wider.
TEST_F(SupportTest, TheGuideIsSizedToItsLinesInTheDialogsFont) {
  SetSupport(true);
  auto dialog = Open(kAllDialog);
  SupportedDialog& d = *dialog;
  // The dialog's font is selected into the DC so that these measurements match the font the guide
  // draws with.
  framework::CClientDC dc(&d);
  dc.SelectObject(reinterpret_cast<HFONT>(d.SendMessage(WM_GETFONT)));
  TEXTMETRICA metrics;
  dc.GetTextMetrics(&metrics);
  const int32_t wide = dc.GetTextExtent("ABCDEF").cx;
  const int32_t longer = dc.GetTextExtent("abcdefgh").cx;
  // In the proportional face "ABCDEF" (6 bytes) is wider than "abcdefgh" (8 bytes). This assert
  // guards that premise, which the width check after it relies on.
  ASSERT_GT(wide, longer) << "the byte-shorter line is the wider one";

  // The text is split at '\n' into two lines. The width is the extent of the line with more bytes
  // plus 20. The height is two text heights plus 14; with tmHeight 12 that gives 38.
  d.support->ShowError(kEdit, "ABCDEF\nabcdefgh", "");
  RECT two;
  GetClientRect(d.support->GetGuide()->GetSafeHwnd(), &two);
  EXPECT_EQ(two.Width(), longer + 20);
  EXPECT_EQ(two.Height(), 2 * metrics.tmHeight + 14);
  EXPECT_EQ(d.support->GetGuide()->FirstLine(), "ABCDEF");
  EXPECT_EQ(d.support->GetGuide()->SecondLine(), "abcdefgh");

  // With one line the width is that line's extent plus 20, and the height is tmHeight plus 10.
  // With tmHeight 12 that gives 22.
  d.support->ShowError(kEdit, "ABCDEF", "");
  RECT one;
  GetClientRect(d.support->GetGuide()->GetSafeHwnd(), &one);
  EXPECT_EQ(one.Width(), wide + 20);
  EXPECT_EQ(one.Height(), metrics.tmHeight + 10);
  EXPECT_TRUE(d.support->GetGuide()->SecondLine().IsEmpty());
  // CloseGuide drops the guide, so GetGuide returns null afterwards.
  d.support->CloseGuide();
  EXPECT_EQ(d.support->GetGuide(), nullptr);
  dialog->DestroyWindow();
}

TEST_F(SupportTest, TheGuideIsPaintedRedOnYellowInABlackFrame) {
  SetSupport(true);
  auto dialog = Open(kAllDialog);
  dialog->support->ShowError(kEdit, "WWWW", "");
  const HWND guide = dialog->support->GetGuide()->GetSafeHwnd();
  // UpdateWindow and Pump make the guide paint before its pixels are read. The guide's screen
  // origin is turned into the dialog's client coordinates so the pixels can be read from the
  // dialog's DC.
  UpdateWindow(dialog->GetSafeHwnd());
  dialog_test::Pump(dialog->GetSafeHwnd());
  RECT placed;
  GetWindowRect(guide, &placed);
  POINT origin{placed.left, placed.top};
  ScreenToClient(dialog->GetSafeHwnd(), &origin);
  const HDC dc = GetDC(dialog->GetSafeHwnd());
  EXPECT_EQ(GetPixel(dc, origin.x, origin.y), RGB(0, 0, 0)) << "frame";
  // The pixel at 3 across and 2 down lies inside the frame, so it shows the yellow background.
  EXPECT_EQ(GetPixel(dc, origin.x + 3, origin.y + 2), RGB(255, 255, 0)) << "background";
  // The synthetic glyph of "W" is a solid block from three quarters of
  // the ascent down to the baseline, in the middle of its advance.
  bool red = false;
  // The scan starts 5 rows below the top and 10 columns in, and stops 2 rows short of the bottom,
  // so it looks only where the text is drawn and not at the frame.
  for (int32_t y = origin.y + 5; y < placed.Height() + origin.y - 2 && !red; ++y)
    for (int32_t x = origin.x + 10; x < origin.x + 30 && !red; ++x)
      red = GetPixel(dc, x, y) == RGB(255, 0, 0);
  EXPECT_TRUE(red) << "text";
  ReleaseDC(dialog->GetSafeHwnd(), dc);
  dialog->DestroyWindow();
}

TEST_F(SupportTest, AnErrorAtAnIdTheDialogLacksDoesNothing) {
  // An id the dialog lacks gives neither a beep nor a guide. No message box is answered either.
  SetSupport(true);
  auto dialog = Open(kAllDialog);
  const size_t beeps = Beeps();
  dialog->support->ShowError(999, "x", "x");
  EXPECT_EQ(Beeps(), beeps);
  EXPECT_EQ(dialog->support->GetGuide(), nullptr);
  dialog->DestroyWindow();
}

TEST_F(SupportTest, WithSupportOffAnErrorComesInAMessageBoxWithTheDialogsTitle) {
  // With support off, the error goes to a message box. Its caption is the dialog's title, "数値の設定",
  // and no guide is made.
  SetSupport(false);
  auto dialog = Open(kAllDialog);
  std::vector<std::string> shown;
  AnswerMessageBoxes("数値の設定", &shown);
  dialog->support->ShowError(kNumber, "x", "x");
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(dialog->support->GetGuide(), nullptr);
  EXPECT_TRUE(driver_.mismatch().empty()) << driver_.mismatch();
  dialog->DestroyWindow();
}

// A dialog whose support object could not be made still reports its
// errors; without a dialog, under the caption "エラー".
TEST_F(SupportTest, WithoutASupportObjectAnErrorIsStillShown) {
  SetSupport(true);
  auto dialog = Open(kAllDialog);
  std::vector<std::string> shown;
  // Answers are registered in the order the boxes are expected. With a null support object,
  // ShowDialogError captions the box with the dialog's title; with a null dialog as well, it uses
  // "エラー".
  AnswerMessageBoxes("数値の設定", &shown);
  AnswerMessageBoxes("エラー", &shown);
  ShowDialogError(nullptr, dialog.get(), kNumber, "x", "x");
  ShowDialogError(nullptr, nullptr, kNumber, "x", "x");
  EXPECT_EQ(shown, (std::vector<std::string>{Sjis("数値の設定"), Sjis("エラー")}));
  // A support object that was never attached also reports its error under "エラー", which makes three
  // boxes in all.
  CDlgControlSupport unattached;
  AnswerMessageBoxes("エラー", &shown);
  unattached.ShowError(kNumber, "x", "x");
  EXPECT_EQ(shown.size(), 3u);
  EXPECT_TRUE(driver_.mismatch().empty()) << driver_.mismatch();
  dialog->DestroyWindow();
}

// ---- Numbers ---------------------------------------------------------------------------

TEST_F(SupportTest, CheckNumberSortsTheTextIntoItsCodes) {
  SetSupport(true);
  auto dialog = Open(kAllDialog);
  struct Case {
    const char* text;
    double lower;
    double upper;
    int code;
  };
  // Codes: -1 means the text is not a number, 1 means below the lower bound, 2 means above the
  // upper bound, and 0 means within. Text that is empty, has a letter, a leading space, an
  // exponent or a full-width digit gives -1. The bounds count as inside, so "10.0" in 1..10 gives
  // 0. The rows "1-2", "+-" and "+7" record the results as they stand.
  const Case cases[] = {
      {"12a", 1, 100, -1},  {"", 1, 10, -1},   {"-5", 1, 10, 1},  {"10.0", 1, 10, 0},
      {"1", 1, 10, 0},      {"11", 1, 10, 2},  {"0.5", 1, 10, 1}, {" 5", 1, 10, -1},
      {"1e2", 1, 1000, -1}, {"1-2", 1, 10, 0}, {"+-", -1, 1, 0},  {"+7", 1, 10, 0},
      {"５", 1, 10, -1},
  };
  for (const Case& c : cases) {
    // The text is turned into Shift-JIS before it is set, so the full-width digit reaches the edit
    // as its double-byte form.
    SetDlgItemText(dialog->GetSafeHwnd(), kEdit, Sjis(c.text).c_str());
    EXPECT_EQ(dialog->support->CheckNumber(kEdit, c.lower, c.upper), c.code) << c.text;
  }
  // An id the dialog lacks, or a support object never attached, gives -2 before any text is read.
  EXPECT_EQ(dialog->support->CheckNumber(999, 1, 10), -2);
  CDlgControlSupport unattached;
  EXPECT_EQ(unattached.CheckNumber(kEdit, 1, 10), -2);
  dialog->DestroyWindow();
}

TEST_F(SupportTest, CheckNumberBySpinTakesTheRangeEitherWayRound) {
  SetSupport(true);
  auto dialog = Open(kAllDialog);
  struct Case {
    int32_t lower;
    int32_t upper;
    const char* text;
    int code;
  };
  // The range comes from the up-down control, and either order is accepted. With lower 100 and
  // upper 1, the value 1 and the value 100 both give 0, 0 gives 1, and 101 gives 2.
  const Case cases[] = {
      {100, 1, "1", 0}, {100, 1, "100", 0}, {100, 1, "0", 1}, {100, 1, "101", 2},
      {1, 9, "10", 2},  {1, 9, "5", 0},     {-5, 5, "-6", 1}, {1, 9, "x", -1},
  };
  for (const Case& c : cases) {
    // UDM_SETRANGE takes the maximum in the low word and the minimum in the high word. Passing
    // (upper, lower) therefore stores c.lower as the minimum, even when it is the larger of the
    // two.
    SendMessage(dialog->Item(kSpin), UDM_SETRANGE, 0, MakeLParam(c.upper, c.lower));
    SetDlgItemText(dialog->GetSafeHwnd(), kNumber, c.text);
    EXPECT_EQ(dialog->support->CheckNumberBySpin(kNumber, kSpin), c.code)
        << c.lower << ".." << c.upper << " " << c.text;
  }
  // A spin id the dialog lacks, or a support object never attached, gives -2.
  EXPECT_EQ(dialog->support->CheckNumberBySpin(kNumber, 999), -2);
  CDlgControlSupport unattached;
  EXPECT_EQ(unattached.CheckNumberBySpin(kNumber, kSpin), -2);
  dialog->DestroyWindow();
}

// ---- The input method round a dialog ---------------------------------------------------

bool MainImeOpen(HWND window) {
  // Each context taken with ImmGetContext is released again after its status is read.
  const HIMC context = ImmGetContext(window);
  const bool open = ImmGetOpenStatus(context);
  ImmReleaseContext(window, context);
  return open;
}

TEST_F(SupportTest, TheMainWindowsInputMethodIsSwitchedAndWhatItWasIsTold) {
  framework::CWnd main;
  ASSERT_TRUE(main.CreateEx(0, nullptr, "main", 0, RECT{0, 0, 100, 100}, nullptr, 0));
  const HWND window = main.GetSafeHwnd();
  const HIMC context = ImmGetContext(window);
  ImmSetOpenStatus(context, true);
  ImmReleaseContext(window, context);

  int old = -1;
  // With an input context present, the call answers 1 and writes the status before the change to
  // old: 1 for open, 0 for closed. A null pointer for old is accepted.
  EXPECT_EQ(SetMainImeOpenStatus(&main, 0, &old), 1);
  EXPECT_EQ(old, 1);
  EXPECT_FALSE(MainImeOpen(window));
  old = -1;
  EXPECT_EQ(SetMainImeOpenStatus(&main, 0, &old), 1) << "closed already";
  EXPECT_EQ(old, 0);
  EXPECT_EQ(SetMainImeOpenStatus(&main, 1, nullptr), 1);
  EXPECT_TRUE(MainImeOpen(window));

  // Without an input context nothing is told.
  const HIMC own = ImmAssociateContext(window, kNoInputContext);
  old = -7;
  EXPECT_EQ(SetMainImeOpenStatus(&main, 0, &old), 0);
  EXPECT_EQ(old, -7);
  EXPECT_EQ(SetMainImeOpenStatus(nullptr, 0, &old), 0);
  ImmAssociateContext(window, own);
}

TEST_F(SupportTest, ADialogRunsWithTheMainInputMethodClosedAndItComesBackAfter) {
  framework::CWnd main;
  ASSERT_TRUE(main.CreateEx(0, nullptr, "main", 0, RECT{0, 0, 100, 100}, nullptr, 0));
  // DoModalWithMainIme works on the application's main window, so the test window is made that
  // window and is cleared again at the end.
  framework::AfxSetMainWnd(&main);
  SetMainImeOpenStatus(&main, 1, nullptr);
  SupportedDialog dialog(kStaticsDialog);
  std::optional<bool> openMeanwhile;
  // The handler samples the main window's status while the dialog is open. This shows it is held
  // closed for the dialog's run and opened again once DoModalWithMainIme returns the dialog's
  // result.
  driver_.AnswerDialog(kStaticsDialog, [&](HWND box) {
    openMeanwhile = MainImeOpen(main.GetSafeHwnd());
    PostMessage(box, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(DoModalWithMainIme(dialog, 0), IDOK);
  EXPECT_EQ(openMeanwhile, false);
  EXPECT_TRUE(MainImeOpen(main.GetSafeHwnd()));
  framework::AfxSetMainWnd(nullptr);
}

// ---- Owner-drawn items -----------------------------------------------------------------

TEST_F(SupportTest, OwnerDrawnItemsCarryTheirTextAndPictureAndGoWithTheList) {
  SetSupport(false);
  auto dialog = Open(kAllDialog);
  CDlgControlSupport& support = *dialog->support;
  const UniqueDC screen = CreateCompatibleDC(nullptr);
  const UniqueBitmap bitmap = CreateCompatibleBitmap(screen.get(), 24, 20);
  // Only a list with LBS_OWNERDRAWVARIABLE accepts icon items. A plain list, a fixed owner-drawn
  // list and an unknown id all give -1. A kept item gives back its index.
  EXPECT_EQ(support.AddListIconItem(kList, "x", 7, 1), -1) << "not owner-drawn variable";
  EXPECT_EQ(support.AddListIconItem(kPictureList, "x", 7, 1), -1) << "fixed";
  EXPECT_EQ(support.AddListIconItem(999, "x", 7, 1), -1);
  EXPECT_EQ(support.AddListIconItem(kOwnList, Sjis("開く").c_str(), 7, 1), 0);
  // With the last argument 1, the item is as high as a small system icon; with 0, as high as a
  // large one. A bitmap item is as high as its bitmap, here 20.
  EXPECT_EQ(SendMessage(dialog->Item(kOwnList), LB_GETITEMHEIGHT, 0, 0),
            GetSystemMetrics(SM_CYSMICON));
  EXPECT_EQ(support.AddListIconItem(kOwnList, "big", 8, 0), 1);
  EXPECT_EQ(SendMessage(dialog->Item(kOwnList), LB_GETITEMHEIGHT, 1, 0),
            GetSystemMetrics(SM_CYICON));
  EXPECT_EQ(support.AddListBitmapItem(kOwnList, "bitmap", bitmap.get()), 2);
  EXPECT_EQ(SendMessage(dialog->Item(kOwnList), LB_GETITEMHEIGHT, 2, 0), 20);

  char buffer[8];
  // With no buffer, the call answers the text's length in bytes: 4 for the two double-byte
  // characters. With a buffer that fits the text and its terminator, it copies the text and
  // answers 0.
  EXPECT_EQ(support.GetListItemText(kOwnList, 0, nullptr, 0), 4);
  EXPECT_EQ(support.GetListItemText(kOwnList, 0, buffer, sizeof buffer), 0);
  EXPECT_EQ(std::string(buffer), Sjis("開く"));
  // Cut to the buffer, never half a character.
  EXPECT_EQ(support.GetListItemText(kOwnList, 0, buffer, 4), 0);
  EXPECT_EQ(std::string(buffer), Sjis("開"));
  EXPECT_EQ(support.GetListItemText(kOwnList, 5, buffer, sizeof buffer), -1);
  EXPECT_EQ(support.GetListItemText(999, 0, buffer, sizeof buffer), -1);
  // An icon item gives back the value it was added with; a bitmap item gives 0. A bitmap item
  // gives back its handle; an icon item gives null.
  EXPECT_EQ(support.GetListItemIcon(kOwnList, 1), 8u);
  EXPECT_EQ(support.GetListItemIcon(kOwnList, 2), 0u);
  EXPECT_EQ(support.GetListItemBitmap(kOwnList, 2), bitmap.get());
  EXPECT_EQ(support.GetListItemBitmap(kOwnList, 0), nullptr);

  // A text longer than an item holds is cut at a character boundary.
  std::string longText(258, 'a');
  longText += Sjis("あ");
  EXPECT_EQ(support.AddListIconItem(kOwnList, longText.c_str(), 7, 1), 3);
  EXPECT_EQ(support.GetListItemText(kOwnList, 3, nullptr, 0), 258);

  // The item data is the value of an owner-drawn item object, and IsItem tells whether that value
  // still names a live item. Deleting string 0 frees its item, and the former item 1 becomes item
  // 0.
  const auto data =
      static_cast<uintptr_t>(SendMessage(dialog->Item(kOwnList), LB_GETITEMDATA, 0, 0));
  EXPECT_TRUE(COwnerDrawItem::IsItem(data));
  // Deleting an item deletes its data through the control object.
  SendMessage(dialog->Item(kOwnList), LB_DELETESTRING, 0, 0);
  EXPECT_FALSE(COwnerDrawItem::IsItem(data));
  const auto last =
      static_cast<uintptr_t>(SendMessage(dialog->Item(kOwnList), LB_GETITEMDATA, 0, 0));
  EXPECT_TRUE(COwnerDrawItem::IsItem(last));
  // Detach empties the list and frees the data of each remaining item before it gives the list
  // back, so the count is 0 afterwards.
  support.Detach();
  EXPECT_FALSE(COwnerDrawItem::IsItem(last)) << "emptied before it was given back";
  EXPECT_EQ(SendMessage(dialog->Item(kOwnList), LB_GETCOUNT, 0, 0), 0);
  dialog->DestroyWindow();
}

// What the list object draws for an owner-drawn item, asked as the list
// asks its dialog: the selection's colours, the bitmap with its teal
// pixels left out, and the text beside it.
TEST_F(SupportTest, AnOwnerDrawnItemIsDrawnWithItsPictureAndText) {
  SetSupport(false);
  auto dialog = Open(kAllDialog);
  const UniqueDC screen = CreateImageDC(100, 20);
  const UniqueDC memory = CreateCompatibleDC(screen.get());
  const UniqueBitmap bitmap = CreateCompatibleBitmap(screen.get(), 10, 10);
  // The bitmap is selected into the memory DC only to paint it: teal over the whole bitmap, then
  // black over the left half. The first bitmap is put back so the drawing code can select this one
  // into its own DC.
  const HBITMAP first = SelectObject(memory.get(), bitmap.get());
  const UniqueBrush teal = CreateSolidBrush(RGB(0, 128, 128));
  FillRect(memory.get(), RECT{0, 0, 10, 10}, teal.get());
  const UniqueBrush black = CreateSolidBrush(RGB(0, 0, 0));
  FillRect(memory.get(), RECT{0, 0, 5, 10}, black.get());
  SelectObject(memory.get(), first);
  ASSERT_EQ(dialog->support->AddListBitmapItem(kOwnList, "WWWW", bitmap.get()), 0);
  const HFONT font = reinterpret_cast<HFONT>(dialog->SendMessage(WM_GETFONT));
  SelectObject(screen.get(), font);

  // The item is marked selected so that the background and text are drawn in the highlight
  // colours. Its rectangle is 100 by 20, against a bitmap 10 pixels high.
  DRAWITEMSTRUCT item;
  item.CtlType = ODT_LISTBOX;
  item.CtlID = kOwnList;
  item.itemID = 0;
  item.itemAction = ODA_DRAWENTIRE;
  item.itemState = ODS_SELECTED;
  item.hwndItem = dialog->Item(kOwnList);
  item.hDC = screen.get();
  item.rcItem = RECT{0, 0, 100, 20};
  item.itemData = static_cast<uintptr_t>(SendMessage(dialog->Item(kOwnList), LB_GETITEMDATA, 0, 0));
  dialog->SendMessage(WM_DRAWITEM, kOwnList, reinterpret_cast<LPARAM>(&item));
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  // The 10-pixel bitmap is centred in the 20-pixel item, so it covers rows 5 to 14. Row 10 at
  // column 2 falls in the black half, while row 2 lies above the bitmap.
  EXPECT_EQ(GetPixel(screen.get(), 2, 10), RGB(0, 0, 0)) << "the bitmap, centred down";
  EXPECT_EQ(GetPixel(screen.get(), 2, 2), highlight) << "above the bitmap";
  EXPECT_EQ(GetPixel(screen.get(), 8, 10), highlight) << "teal lets the background through";
  bool text = false;
  // The text is looked for only in columns 10 to 59, to the right of the 10-pixel bitmap.
  for (int32_t x = 10; x < 60 && !text; ++x)
    for (int32_t y = 0; y < 20 && !text; ++y)
      text = GetPixel(screen.get(), x, y) == GetSysColor(COLOR_HIGHLIGHTTEXT);
  EXPECT_TRUE(text) << "the text beside the picture";
  dialog->DestroyWindow();
}

// An icon item: the icon fills a square as high as the item at its left.
TEST_F(SupportTest, AnOwnerDrawnIconItemShowsTheIconInASquare) {
  SetSupport(false);
  auto dialog = Open(kAllDialog);
  constexpr int32_t kHeight = 20;
  const UniqueDC screen = CreateImageDC(100, kHeight);
  // The last argument 1 selects the small-icon size for this item.
  ASSERT_EQ(dialog->support->AddListIconItem(kOwnList, "WWWW", LoadIcon(nullptr, IDI_QUESTION), 1),
            0);
  DRAWITEMSTRUCT item;
  item.CtlType = ODT_LISTBOX;
  item.CtlID = kOwnList;
  item.itemID = 0;
  item.itemAction = ODA_DRAWENTIRE;
  item.hwndItem = dialog->Item(kOwnList);
  item.hDC = screen.get();
  item.rcItem = RECT{0, 0, 100, kHeight};
  item.itemData = static_cast<uintptr_t>(SendMessage(dialog->Item(kOwnList), LB_GETITEMDATA, 0, 0));
  dialog->SendMessage(WM_DRAWITEM, kOwnList, reinterpret_cast<LPARAM>(&item));
  // More than three distinct colours in the 20 by 20 square at the left show that an icon was
  // drawn there, not a flat fill.
  std::set<COLORREF> square;
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kHeight; ++x) square.insert(GetPixel(screen.get(), x, y));
  EXPECT_GT(square.size(), 3u) << "the icon's picture";
  dialog->DestroyWindow();
}

}  // namespace
