// What the screen reader hears of our own dialogs: the platform's window
// readings as the recording module receives them.
#include "platform/window_reading.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/button.h"
#include "platform/combo_box.h"
#include "platform/dialog.h"
#include "platform/dialog_template.h"
#include "platform/edit_control.h"
#include "platform/input.h"
#include "platform/list_box.h"
#include "platform/message_box.h"
#include "platform/message_driver.h"
#include "platform/sjis.h"
#include "platform/static_control.h"
#include "platform/synthetic_fonts.h"
#include "platform/up_down.h"
#include "speech_test_support.h"

namespace {

using namespace platform;

// The dialog id is used both to register the template and as the key by which the message driver
// hands each queued step to this dialog when it waits for input.
constexpr int32_t kReadDialog = 600;
constexpr int32_t kName = 101;
constexpr int32_t kHorizontal = 201;
constexpr int32_t kVertical = 202;
constexpr int32_t kBold = 301;
// kGroupTab starts a new group as well as a tab stop. The two radio buttons share the group that
// the horizontal one begins, so Down moves between them while Tab leaves the group for the check
// box.
constexpr DWORD kTab = WS_TABSTOP;
constexpr DWORD kGroupTab = WS_GROUP | WS_TABSTOP;

// The event codes that end each expected reading line: one code for a control that gets the focus,
// the other for a change of the focused control's value.
constexpr int kFocus = reader::kReadFocus;
constexpr int kValue = reader::kReadValue;

// The controls are listed in tab order, so the dialog opens on the name field. That is why every
// opening reading ends with the field. The static text before a control names it, with the &
// dropped and its letter shown in brackets, and the group box's caption comes before the radio
// button that is read.
DialogTemplate ReadTemplate() {
  return DialogTemplate{
      kReadDialog,
      "文字の設定",
      200,
      140,
      "",
      9,
      {
          {IDC_STATIC, kStaticClass, SS_LEFT, "名前(&N):", 4, 4, 40, 10},
          {kName, kEditClass, ES_AUTOHSCROLL | WS_BORDER | kGroupTab, "山田", 48, 4, 80, 12},
          {IDC_STATIC, kButtonClass, BS_GROUPBOX | WS_GROUP, "向き", 4, 20, 120, 40},
          {kHorizontal, kButtonClass, BS_AUTORADIOBUTTON | kGroupTab, "横書き", 8, 30, 60, 10},
          {kVertical, kButtonClass, BS_AUTORADIOBUTTON, "縦書き", 8, 42, 60, 10},
          {kBold, kButtonClass, BS_AUTOCHECKBOX | kGroupTab, "太字(&B)", 4, 64, 60, 10},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | kGroupTab, "OK", 4, 120, 40, 14},
          {IDCANCEL, kButtonClass, BS_PUSHBUTTON | kTab, "キャンセル", 50, 120, 40, 14},
      }};
}

// Ids of the list dialog. kUpDown takes the copies field as its buddy because that field comes
// right before it.
constexpr int32_t kListDialog = 601;
constexpr int32_t kColours = 401;
constexpr int32_t kLines = 402;
constexpr int32_t kCopies = 403;
constexpr int32_t kUpDown = 404;

// Each list, combo box and field follows a static text that names it. With UDS_AUTOBUDDY |
// UDS_SETBUDDYINT the up-down writes its position into the copies field, which is why Up changes
// the field from "1" to "2".
DialogTemplate ListTemplate() {
  return DialogTemplate{
      kListDialog,
      "色の選択",
      200,
      140,
      "",
      9,
      {
          {IDC_STATIC, kStaticClass, SS_LEFT, "色(&C):", 4, 4, 40, 10},
          {kColours, kListBoxClass, LBS_NOTIFY | WS_BORDER | kGroupTab, "", 48, 4, 80, 40},
          {IDC_STATIC, kStaticClass, SS_LEFT, "線種:", 4, 50, 40, 10},
          {kLines, kComboBoxClass, CBS_DROPDOWNLIST | kGroupTab, "", 48, 50, 80, 60},
          {IDC_STATIC, kStaticClass, SS_LEFT, "部数:", 4, 70, 40, 10},
          {kCopies, kEditClass, WS_BORDER | kGroupTab, "1", 48, 70, 30, 12},
          {kUpDown, kUpDownClass, UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_SETBUDDYINT, "", 78, 70, 10,
           12},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | kGroupTab, "OK", 4, 120, 40, 14},
      }};
}

// Ids of the search dialog, whose combo box is its first tab stop.
constexpr int32_t kSearchDialog = 602;
constexpr int32_t kSearchText = 501;

// A dialog that opens on a field with a list of earlier entries, as the
// find dialog does.
DialogTemplate SearchTemplate() {
  // CBS_DROPDOWN gives the combo box an edit part, and the focus passes to that part as the dialog
  // comes up.
  return DialogTemplate{
      kSearchDialog,
      "検索",
      200,
      60,
      "",
      9,
      {
          {IDC_STATIC, kStaticClass, SS_LEFT, "検索する文字列", 4, 4, 100, 10},
          {kSearchText, kComboBoxClass, CBS_DROPDOWN | kGroupTab, "", 4, 16, 100, 60},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | kGroupTab, "OK", 4, 40, 40, 14},
      }};
}

// Fills the list and the combo box with the same three Shift-JIS items in order, so the first item
// is read as "1/3". Returning 1 from WM_INITDIALOG lets the dialog put the focus on its first tab
// stop.
intptr_t ListProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    for (const char* item : {"赤", "緑", "青"}) {
      const std::string text = Utf8ToSjis(item).value();
      SendDlgItemMessage(dialog, kColours, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
      SendDlgItemMessage(dialog, kLines, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // The up-down's range runs from 1 to 9 and its position starts at 1, matching the field's
    // initial text.
    SendDlgItemMessage(dialog, kUpDown, UDM_SETRANGE, 0, MakeLParam(9, 1));
    SendDlgItemMessage(dialog, kUpDown, UDM_SETPOS, 0, 1);
    return 1;
  }
  // Only Cancel (which Escape sends) ends this dialog. Every WM_COMMAND is reported as handled, so
  // OK does not close it.
  if (message == WM_COMMAND && LowWord(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
  return message == WM_COMMAND ? 1 : 0;
}

// Checks the horizontal radio button at start, so a walk reads it as checked and the vertical one
// as unchecked. OK and Cancel end the dialog with their own id.
intptr_t ReadProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    CheckRadioButton(dialog, kHorizontal, kVertical, kHorizontal);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  const auto id = static_cast<int32_t>(LowWord(wParam));
  if (id == IDOK || id == IDCANCEL) EndDialog(dialog, id);
  return 1;
}

// A key down followed by its key up, with no scan code. Keys that need Shift have it held around
// the call.
void Press(BYTE vk) {
  keybd_event(vk, 0, 0, 0);
  keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
}

// A reading as the recording module logs it, from its UTF-8 text.
std::string Reading(const char* utf8, int event) {
  // For example, Reading("OK ボタン 既定", kFocus) gives the call name, then the hex of the text's
  // Shift-JIS bytes, then the event code, all separated by spaces.
  return "VXTRReadWindow " + speech_test::Hex(Utf8ToSjis(utf8).value()) + " " +
         std::to_string(event);
}

// A key's echo as the recording module logs it.
std::string Echo(const char* utf8) {
  // Unlike a reading, an echo line carries no event code.
  return "VXTREchoTyped " + speech_test::Hex(Utf8ToSjis(utf8).value());
}

// Only the reading dialog is registered up front; tests that use the list or search dialog
// register those themselves. The reader's modules must load, or every expectation of a reading
// would fail for that reason.
class WindowReadingTest : public speech_test::SpeechTest {
 protected:
  WindowReadingTest() {
    EXPECT_TRUE(RegisterDialogTemplate(ReadTemplate()));
    EXPECT_EQ(LoadReaderModules() & kReaderModuleMissing, 0);
  }

  // Writes the reader's speech switch; each test sets it before it opens a dialog.
  void SetSpeechSwitch(bool on) {
    SetReaderStatus(kReaderSpeechSwitch.category, kReaderSpeechSwitch.item, on ? 1 : 0);
  }

  // Runs the dialog, each step given when it waits.
  void Walk(std::vector<std::function<void(HWND)>> steps) {
    // Each step answers one wait of the dialog, in the given order. Afterwards no answer may be
    // left over and the driver must not report starved, so a test with too few or too many steps
    // fails.
    for (auto& step : steps) driver_.AnswerDialog(kReadDialog, std::move(step));
    DialogBox(kReadDialog, kNoWindow, ReadProc);
    EXPECT_FALSE(driver_.starved());
    EXPECT_EQ(driver_.pendingAnswers(), 0u);
  }

  // What the reader was given to read of our windows and to echo of the
  // keys typed into them, in order.
  std::vector<std::string> Readings() const {
    // rfind(..., 0) only matches at position 0, so this keeps the lines that start with either
    // call name and drops every other call the recording module logged.
    std::vector<std::string> readings;
    for (const std::string& line : reader_.Calls()) {
      if (line.rfind("VXTRReadWindow", 0) == 0 || line.rfind("VXTREchoTyped", 0) == 0)
        readings.push_back(line);
    }
    return readings;
  }

  // Members are built in declaration order, so fonts_ exists before scopedFonts_ takes it by
  // reference. driver_ uses clock_ from the base class.
  speech_test::RecordingReader reader_;
  SyntheticFontService fonts_;
  ScopedFontService scopedFonts_{fonts_};
  MessageDriver driver_{clock_, 100};
};

// Trace: the opening reading covers the caption and the name field. Tab enters the radio group at
// the checked button. Down moves to and checks the vertical button, giving a focus reading and
// then a value reading. Three more Tabs reach the check box, OK and Cancel. The last Tab wraps to
// the name field, which is read without the caption. Escape adds nothing.
TEST_F(WindowReadingTest, AKeyboardWalkReadsTheCaptionThenEachControlInTabOrder) {
  SetSpeechSwitch(true);
  Walk({[](HWND) { Press(VK_TAB); }, [](HWND) { Press(VK_DOWN); }, [](HWND) { Press(VK_TAB); },
        [](HWND) { Press(VK_TAB); }, [](HWND) { Press(VK_TAB); }, [](HWND) { Press(VK_TAB); },
        [](HWND) { Press(VK_ESCAPE); }});
  EXPECT_EQ(Readings(), (std::vector<std::string>{
                            Reading("文字の設定 ダイアログ 名前(N): エディット 山田", kFocus),
                            Reading("向き 横書き ラジオボタン チェック", kFocus),
                            Reading("縦書き ラジオボタン チェックなし", kFocus),
                            Reading("チェック", kValue),
                            Reading("太字(B) チェックボックス チェックなし", kFocus),
                            Reading("OK ボタン 既定", kFocus),
                            Reading("キャンセル ボタン", kFocus),
                            Reading("名前(N): エディット 山田", kFocus),
                        }));
}

// Focus set by the program on a disabled control is still read, with 利用不可 placed before its check
// state.
TEST_F(WindowReadingTest, ADisabledControlGivenTheFocusIsReadAsUnavailable) {
  SetSpeechSwitch(true);
  Walk({[](HWND dialog) {
          const HWND bold = GetDlgItem(dialog, kBold);
          EnableWindow(bold, false);
          SetFocus(bold);
        },
        [](HWND) { Press(VK_ESCAPE); }});
  EXPECT_EQ(Readings(), (std::vector<std::string>{
                            Reading("文字の設定 ダイアログ 名前(N): エディット 山田", kFocus),
                            Reading("太字(B) チェックボックス 利用不可 チェックなし", kFocus),
                        }));
}

// Two separate runs of the dialog, each of which must log the full opening reading once.
TEST_F(WindowReadingTest, TheCaptionIsReadAgainEachTimeTheDialogOpens) {
  SetSpeechSwitch(true);
  Walk({[](HWND) { Press(VK_ESCAPE); }});
  Walk({[](HWND) { Press(VK_ESCAPE); }});
  const std::string opened = Reading("文字の設定 ダイアログ 名前(N): エディット 山田", kFocus);
  EXPECT_EQ(Readings(), (std::vector<std::string>{opened, opened}));
}

// Trace: End leaves the caret past the text, read as 空白. After Backspace the field holds 山. Home
// lands on 山, and Right moves past it again. Only changes made while the check box has the focus
// are read, so the Space that clears it gives チェックなし.
TEST_F(WindowReadingTest, ValueChangesOfTheFocusedControlAreRead) {
  SetSpeechSwitch(true);
  Walk({[](HWND) { Press(VK_END); }, [](HWND) { Press(VK_BACK); },
        [](HWND) {
          // Two moves in one step give two value readings.
          Press(VK_HOME);
          Press(VK_RIGHT);
        },
        [](HWND dialog) {
          // Changed while another control has the focus: not read.
          CheckDlgButton(dialog, kBold, BST_CHECKED);
          SetFocus(GetDlgItem(dialog, kBold));
          Press(VK_SPACE);
        },
        [](HWND) { Press(VK_ESCAPE); }});
  EXPECT_EQ(Readings(), (std::vector<std::string>{
                            Reading("文字の設定 ダイアログ 名前(N): エディット 山田", kFocus),
                            Reading("空白", kValue),
                            Reading("山", kValue),
                            Reading("山", kValue),
                            Reading("空白", kValue),
                            Reading("太字(B) チェックボックス チェック", kFocus),
                            Reading("チェックなし", kValue),
                        }));
}

// Typing a path into a field is heard one character a key, as it is
// typed; the field's whole value is not read again at every key, while a
// value the program sets still is. Keys that type nothing (Tab, Enter,
// Backspace) and keys typed where no text goes (a check box) are not echoed.
TEST_F(WindowReadingTest, KeysTypedIntoAFieldAreEchoedOneCharacterAKey) {
  // Pressing End is read as a value (空白) before the typing starts. Only the keys typed after it
  // are echoed.
  SetSpeechSwitch(true);
  Walk({[](HWND) {
          Press(VK_END);
          Press(VK_OEM_2);  // "/" on the Japanese layout
          Press('T');
          // Shift is held only around 'M', so the field receives lower-case t but upper-case M.
          keybd_event(VK_SHIFT, 0, 0, 0);
          Press('M');
          keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
          Press('1');
          // A character can reach the field without a key press and is still echoed.
          TypeCharacter(0x3042);  // あ, as a desktop input method commits it
        },
        [](HWND dialog) {
          // Confirms that the echoes match what the field actually received.
          EXPECT_EQ(GetWindowText(GetDlgItem(dialog, kName)), Utf8ToSjis("山田/tM1あ").value());
          // A value set by the program is read whole, as /tmp.
          SetDlgItemText(dialog, kName, "/tmp");
        },
        [](HWND dialog) {
          // The check box takes no text, so the 'X' typed on it is not echoed.
          SetFocus(GetDlgItem(dialog, kBold));
          Press('X');
        },
        [](HWND) { Press(VK_ESCAPE); }});
  EXPECT_EQ(Readings(), (std::vector<std::string>{
                            Reading("文字の設定 ダイアログ 名前(N): エディット 山田", kFocus),
                            Reading("空白", kValue),
                            Echo("/"),
                            Echo("t"),
                            Echo("M"),
                            Echo("1"),
                            Echo("あ"),
                            Reading("/tmp", kValue),
                            Reading("太字(B) チェックボックス チェックなし", kFocus),
                        }));
}

// Answers are queued for two dialogs, the reading dialog and the message box keyed by its caption,
// so this test queues them itself instead of using Walk.
TEST_F(WindowReadingTest, AMessageBoxReadsItsCaptionTextAndCurrentButton) {
  SetSpeechSwitch(true);
  const std::string caption = Utf8ToSjis("確認").value();
  const std::string text = Utf8ToSjis("保存しますか").value();
  // The lambda captures text and caption by reference; both outlive DialogBox, which runs every
  // answer before it returns.
  driver_.AnswerDialog(kReadDialog, [&](HWND dialog) {
    MessageBox(dialog, text.c_str(), caption.c_str(), MB_YESNO);
  });
  // Tab moves from Yes to No. The new button is read as a value change, not as a new focus.
  driver_.AnswerDialog(caption, [](HWND) { Press(VK_TAB); });
  // Enter presses No and closes the message box. Back in the dialog, the full opening reading is
  // heard again.
  driver_.AnswerDialog(caption, [](HWND) { Press(VK_RETURN); });
  driver_.AnswerDialog(kReadDialog, [](HWND) { Press(VK_ESCAPE); });
  DialogBox(kReadDialog, kNoWindow, ReadProc);
  EXPECT_EQ(driver_.pendingAnswers(), 0u);
  const std::string opened = Reading("文字の設定 ダイアログ 名前(N): エディット 山田", kFocus);
  EXPECT_EQ(Readings(), (std::vector<std::string>{
                            opened,
                            Reading("確認 ダイアログ 保存しますか はい(Y) ボタン", kFocus),
                            Reading("いいえ(N) ボタン", kValue),
                            opened,
                        }));
}

// Trace: the dialog opens on the colour list at 赤 1/3, and Down moves to 緑 2/3. Tab reaches the
// line combo box, which has no selection and so reads no item. Two Downs select 赤 and then 緑. Tab
// reaches the copies field at 1, and Up makes its buddy's number 2.
TEST_F(WindowReadingTest, ListsReadTheItemTheUserMovesToAndAnUpDownItsBuddysNumber) {
  SetSpeechSwitch(true);
  EXPECT_TRUE(RegisterDialogTemplate(ListTemplate()));
  // Each key answers one wait of the list dialog, in this order.
  for (const BYTE key : {VK_DOWN, VK_TAB, VK_DOWN, VK_DOWN, VK_TAB, VK_UP, VK_ESCAPE}) {
    driver_.AnswerDialog(kListDialog, [key](HWND) { Press(key); });
  }
  DialogBox(kListDialog, kNoWindow, ListProc);
  EXPECT_EQ(driver_.pendingAnswers(), 0u);
  EXPECT_EQ(Readings(), (std::vector<std::string>{
                            Reading("色の選択 ダイアログ 色(C): リスト 赤 1/3", kFocus),
                            Reading("緑 2/3", kValue),
                            Reading("線種: コンボボックス", kFocus),
                            Reading("赤 1/3", kValue),
                            Reading("緑 2/3", kValue),
                            Reading("部数: エディット 1", kFocus),
                            Reading("2", kValue),
                        }));
}

// The field hands the focus on to its edit part as the dialog comes up;
// the field is not focused a second time, which would read it again and
// cut the caption off.
TEST_F(WindowReadingTest, ADialogOpeningOnAFieldWithAListIsHeardOnceWithItsCaption) {
  // Tab from the combo box's edit part moves to OK, which is read as the default button.
  SetSpeechSwitch(true);
  EXPECT_TRUE(RegisterDialogTemplate(SearchTemplate()));
  for (const BYTE key : {VK_TAB, VK_ESCAPE}) {
    driver_.AnswerDialog(kSearchDialog, [key](HWND) { Press(key); });
  }
  DialogBox(kSearchDialog, kNoWindow, ReadProc);
  EXPECT_EQ(driver_.pendingAnswers(), 0u);
  EXPECT_EQ(Readings(), (std::vector<std::string>{
                            Reading("検索 ダイアログ 検索する文字列 コンボボックス 空白", kFocus),
                            Reading("OK ボタン 既定", kFocus),
                        }));
}

// A dialog that puts the focus on a control of its choice as it starts
// is heard once, with its caption, at that control: not first at the
// control its activation chose, cut off by the one it chose itself.
TEST_F(WindowReadingTest, ADialogStartingOnAControlOfItsChoiceIsHeardOnceThere) {
  // A procedure that sets the focus itself and returns 0 from WM_INITDIALOG, so the dialog does
  // not move the focus to its first tab stop.
  SetSpeechSwitch(true);
  driver_.AnswerDialog(kReadDialog, [](HWND) { Press(VK_ESCAPE); });
  // Each branch returns intptr_t explicitly, so every return of the lambda has one type.
  DialogBox(kReadDialog, kNoWindow, [](HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
      SetFocus(GetDlgItem(dialog, kBold));
      return intptr_t{0};
    }
    if (message == WM_COMMAND && LowWord(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
    return intptr_t{message == WM_COMMAND ? 1 : 0};
  });
  EXPECT_EQ(driver_.pendingAnswers(), 0u);
  EXPECT_EQ(Readings(),
            std::vector<std::string>{
                Reading("文字の設定 ダイアログ 太字(B) チェックボックス チェックなし", kFocus)});
}

// With the switch off, even the dialog's opening is not read.
TEST_F(WindowReadingTest, NothingIsReadWhileTheSpeechSwitchIsOff) {
  SetSpeechSwitch(false);
  Walk({[](HWND) {
          Press(VK_TAB);
          Press(VK_DOWN);
        },
        [](HWND) { Press(VK_ESCAPE); }});
  EXPECT_EQ(Readings(), std::vector<std::string>{});
}

// The switch is on, but after the modules are unloaded nothing reaches the recording module.
TEST_F(WindowReadingTest, NothingIsHandedOverOnceTheReaderIsUnloaded) {
  SetSpeechSwitch(true);
  UnloadReaderModules();
  Walk({[](HWND) { Press(VK_TAB); }, [](HWND) { Press(VK_ESCAPE); }});
  EXPECT_EQ(Readings(), std::vector<std::string>{});
}

}  // namespace
