/*
 * Runs a modal dialog built from a registered template and checks what its object does inside the
 * modal loop. The fixture registers a four-button template under kSettingsDialog and installs a
 * fake clock and synthetic fonts for the message driver. Each test registers callbacks with
 * AnswerDialog for that template id; the driver hands them the dialog's window, and they press
 * keys or post messages. The handlers of SettingsDialog and TabEatingDialog append to Seen(),
 * which each test compares after DoModal returns.
 */
#include "framework/dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/button.h"
#include "framework/tests/framework_test_support.h"
#include "platform/clock.h"
#include "platform/dialog_template.h"
#include "platform/input.h"
#include "platform/message_driver.h"
#include "platform/synthetic_fonts.h"

namespace framework {

namespace {

using platform::BS_AUTOCHECKBOX;
using platform::BS_DEFPUSHBUTTON;
using platform::BS_PUSHBUTTON;
using platform::IDCANCEL;
using platform::IDOK;
using platform::WS_GROUP;
using platform::WS_TABSTOP;

// Template id that both dialog classes load; the last test uses 999 instead, which no template
// answers to.
constexpr UINT kSettingsDialog = 600;
// The auto-checkbox is the first control with WS_GROUP and WS_TABSTOP, so it takes focus when
// OnInitDialog returns true.
constexpr int32_t kOption = 10;
// Apply is the last tab stop, and its "&Apply" text lets the 'A' key press it; its command reaches
// OnApply only through this class's message map.
constexpr int32_t kApply = 11;

// A key down followed by a key up, so the dialog sees a whole keystroke rather than a held key.
void Press(platform::BYTE vk) {
  platform::keybd_event(vk, 0, 0, 0);
  platform::keybd_event(vk, 0, platform::KEYEVENTF_KEYUP, 0);
}

// Subclasses the template's checkbox, records each handler that runs, and can hand first focus to
// Apply instead of the default.
class SettingsDialog : public CDialog {
  DECLARE_MESSAGE_MAP()

 public:
  SettingsDialog() : CDialog(kSettingsDialog) {}

  // Returned by OnInitDialog; when false, OnInitDialog has already moved focus to Apply itself.
  bool focusFirst = true;
  // Checkbox state read inside OnOK while the control still exists; after DoModal the object no
  // longer has a window.
  bool optionAtOk = false;

 protected:
  bool OnInitDialog() override {
    Seen().push_back("init");
    // The controls exist once OnInitDialog runs, so option_ can be attached here and
    // SetCheck/GetCheck then act on the real checkbox.
    option_.SubclassWindow(GetDlgItem(kOption)->GetSafeHwnd());
    option_.SetCheck(platform::BST_CHECKED);
    // Focus is moved before returning false, and the dialog keeps that choice rather than focusing
    // the first tab stop.
    if (!focusFirst) GotoDlgCtrl(GetDlgItem(kApply));
    return focusFirst;
  }
  void OnOK() override {
    // Read before the base call, which ends the dialog.
    optionAtOk = option_.GetCheck() == platform::BST_CHECKED;
    Seen().push_back("ok");
    // Ends the modal loop; DoModal then returns IDOK.
    CDialog::OnOK();
  }
  void OnCancel() override {
    Seen().push_back("cancel");
    // Ends the modal loop with IDCANCEL, for both Escape and WM_CLOSE.
    CDialog::OnCancel();
  }
  void OnApply() { Seen().push_back("apply"); }

 private:
  CButton option_;
};

// Only Apply is mapped here; OK and Cancel reach the virtual OnOK and OnCancel without an entry in
// this map.
BEGIN_MESSAGE_MAP(SettingsDialog, CDialog)
OnCommandId(kApply, &SettingsDialog::OnApply), END_MESSAGE_MAP()

                                                   class DialogObjectTest : public WindowTest {
 protected:
  // Control order sets the tab order: checkbox, OK, Cancel, Apply. Tab from Apply therefore wraps
  // back to the checkbox, and OK is the default push button that Return presses.
  DialogObjectTest() {
    platform::RegisterDialogTemplate(platform::DialogTemplate{
        static_cast<int32_t>(kSettingsDialog),
        "設定",
        120,
        60,
        "",
        9,
        {{kOption, platform::kButtonClass, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, "&Option", 4, 4,
          80, 10},
         {IDOK, platform::kButtonClass, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, "OK", 4, 40, 30,
          14},
         {IDCANCEL, platform::kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "Cancel", 40, 40, 30, 14},
         {kApply, platform::kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "&Apply", 76, 40, 30, 14}}});
  }

  // Yields the control id of whatever has focus, kOption or kApply in these tests.
  static int32_t FocusId() { return platform::GetDlgCtrlID(platform::GetFocus()); }

  platform::FakeClock clock_;
  // Declared after clock_, so it is built from an already constructed clock.
  platform::ScopedClock scopedClock_{clock_};
  platform::SyntheticFontService fonts_;
  platform::ScopedFontService scopedFonts_{fonts_};
  // Declared after clock_ for the same reason; the 100 is passed as given.
  platform::MessageDriver driver_{clock_, 100};
};

// Trace: focus starts on kOption; 'A' presses Apply, Space unchecks the box OnInitDialog checked,
// Return presses OK. This gives init, apply, ok in that order.
TEST_F(DialogObjectTest, EnterRunsOnOkAfterOnInitDialogAndTheCommandsOfItsMap) {
  SettingsDialog dialog;
  int32_t focus = 0;
  // First callback runs before any key is handled, so it sees the focus OnInitDialog left.
  driver_.AnswerDialog(static_cast<int32_t>(kSettingsDialog), [&](HWND) {
    focus = FocusId();
    Press('A');
    Press(platform::VK_SPACE);
  });
  // The second callback runs only after the first has done its work.
  driver_.AnswerDialog(static_cast<int32_t>(kSettingsDialog),
                       [](HWND) { Press(platform::VK_RETURN); });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(focus, kOption);
  EXPECT_EQ(Seen(), (std::vector<std::string>{"init", "apply", "ok"}));
  // Space toggled the box OnInitDialog had checked.
  EXPECT_FALSE(dialog.optionAtOk);
  // DoModal leaves no window attached to the object.
  EXPECT_EQ(dialog.GetSafeHwnd(), platform::kNoWindow);
}

// Two separate objects show that each close path runs OnInitDialog and then OnCancel.
TEST_F(DialogObjectTest, EscapeAndCloseRunOnCancel) {
  SettingsDialog dialog;
  driver_.AnswerDialog(static_cast<int32_t>(kSettingsDialog),
                       [](HWND) { Press(platform::VK_ESCAPE); });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  SettingsDialog closed;
  driver_.AnswerDialog(static_cast<int32_t>(kSettingsDialog), [](HWND window) {
    platform::PostMessage(window, platform::WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(closed.DoModal(), IDCANCEL);
  EXPECT_EQ(Seen(), (std::vector<std::string>{"init", "cancel", "init", "cancel"}));
}

// OnInitDialog returns false after focusing Apply; the dialog keeps that focus, and one Tab then
// wraps it to the checkbox.
TEST_F(DialogObjectTest, OnInitDialogAnsweringFalseKeepsItsFocusAndTheDialogMovesIt) {
  SettingsDialog dialog;
  dialog.focusFirst = false;
  std::vector<int32_t> focus;
  driver_.AnswerDialog(static_cast<int32_t>(kSettingsDialog), [&](HWND) {
    focus.push_back(FocusId());
    Press(platform::VK_TAB);
  });
  driver_.AnswerDialog(static_cast<int32_t>(kSettingsDialog), [&](HWND) {
    focus.push_back(FocusId());
    Press(platform::VK_ESCAPE);
  });
  dialog.DoModal();
  EXPECT_EQ(focus, (std::vector<int32_t>{kApply, kOption}));
}

// A control whose object keeps Tab from the dialog before IsDialogMessage sees it.
class TabEatingButton : public CButton {
 public:
  // Only a WM_KEYDOWN of Tab is consumed; returning true keeps the dialog from moving focus, and
  // every other message returns false and goes on.
  bool PreTranslateMessage(MSG* msg) override {
    if (msg->message != platform::WM_KEYDOWN || msg->wParam != platform::VK_TAB) return false;
    Seen().push_back("tab kept");
    return true;
  }
};

// Uses the same template with the checkbox subclassed by TabEatingButton, so that object is on the
// checkbox's message route; it records nothing of its own.
class TabEatingDialog : public CDialog {
 public:
  TabEatingDialog() : CDialog(kSettingsDialog) {}

 protected:
  bool OnInitDialog() override {
    option_.SubclassWindow(GetDlgItem(kOption)->GetSafeHwnd());
    return true;
  }

 private:
  TabEatingButton option_;
};

// Tab is pressed with focus on the checkbox; the button object keeps it, so focus stays on kOption
// and its record is the only one.
TEST_F(DialogObjectTest, TheControlsObjectsSeeTheirMessagesBeforeTheDialog) {
  TabEatingDialog dialog;
  int32_t focus = 0;
  driver_.AnswerDialog(static_cast<int32_t>(kSettingsDialog),
                       [](HWND) { Press(platform::VK_TAB); });
  driver_.AnswerDialog(static_cast<int32_t>(kSettingsDialog), [&](HWND) {
    focus = FocusId();
    Press(platform::VK_ESCAPE);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(focus, kOption);
  EXPECT_EQ(Seen(), (std::vector<std::string>{"tab kept"}));
}

// No template is registered under 999, so DoModal fails with -1.
TEST_F(DialogObjectTest, AnUnknownTemplateIsNoDialog) {
  CDialog dialog(999);
  EXPECT_EQ(dialog.DoModal(), -1);
}

}  // namespace

}  // namespace framework
