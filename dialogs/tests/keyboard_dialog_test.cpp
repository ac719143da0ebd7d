// A whole dialog worked by keys alone, as a user who cannot see the
// screen works it: every kind of control stepped with Space and left with
// Up, Down and Enter, a number refused with a beep, a guide and speech,
// corrected, and the dialog accepted; and what the screen reader heard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "dialogs/dlg_control_support.h"
#include "dialogs/guide_wnd.h"
#include "platform/button.h"
#include "platform/combo_box.h"
#include "platform/edit_control.h"
#include "platform/list_box.h"
#include "platform/list_view.h"
#include "platform/static_control.h"
#include "platform/up_down.h"
#include "speech/reader_bridge.h"
#include "speech/tests/speech_test_support.h"

namespace {

using namespace platform;
using dialog_test::Key;
using dialog_test::Sjis;

constexpr int32_t kPrintDialog = 720;
constexpr int kCopies = 301;
constexpr int kCopiesSpin = 302;
constexpr int kPortrait = 303;
constexpr int kLandscape = 304;
constexpr int kCollate = 305;
constexpr int kPaper = 306;
constexpr int kTray = 307;
constexpr int kPages = 308;
constexpr int kPrinters = 309;

// WS_GROUP together with WS_TABSTOP makes a control start its own group and take the focus on Tab;
// the cancel button has only WS_TABSTOP, so it stays in OK's group.
constexpr DWORD kGroupTab = WS_GROUP | WS_TABSTOP;

// The items' order here is the order in which the keys walk the dialog. The group box has WS_GROUP
// but no tab stop, so kPortrait starts the radio pair's group with kLandscape as its only other
// member. The fixture checks this template for problems and registers it before any dialog is
// made.
DialogTemplate PrintTemplate() {
  return DialogTemplate{
      kPrintDialog,
      "印刷",
      240,
      200,
      "",
      9,
      {
          {IDC_STATIC, kStaticClass, SS_LEFT, "部数(&C):", 4, 4, 40, 10},
          {kCopies, kEditClass, WS_BORDER | kGroupTab, "1", 48, 4, 30, 12},
          {kCopiesSpin, kUpDownClass, UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_SETBUDDYINT, "", 78, 4,
           10, 12},
          {IDC_STATIC, kButtonClass, BS_GROUPBOX | WS_GROUP, "向き", 4, 20, 120, 30},
          {kPortrait, kButtonClass, BS_AUTORADIOBUTTON | kGroupTab, "縦", 8, 30, 40, 10},
          {kLandscape, kButtonClass, BS_AUTORADIOBUTTON, "横", 60, 30, 40, 10},
          {kCollate, kButtonClass, BS_AUTOCHECKBOX | kGroupTab, "部単位", 4, 54, 60, 10},
          {IDC_STATIC, kStaticClass, SS_LEFT, "用紙:", 4, 68, 30, 10},
          {kPaper, kComboBoxClass, CBS_DROPDOWNLIST | kGroupTab, "", 40, 68, 60, 60},
          {IDC_STATIC, kStaticClass, SS_LEFT, "給紙:", 110, 68, 30, 10},
          {kTray, kComboBoxClass, CBS_SIMPLE | kGroupTab, "", 140, 68, 60, 40},
          {IDC_STATIC, kStaticClass, SS_LEFT, "範囲:", 4, 112, 30, 10},
          {kPages, kListBoxClass, LBS_NOTIFY | WS_BORDER | kGroupTab, "", 40, 112, 60, 30},
          {kPrinters, kListViewClass, LVS_REPORT | kGroupTab, "", 110, 112, 100, 40},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | kGroupTab, "OK", 4, 180, 40, 14},
          {IDCANCEL, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "キャンセル", 50, 180, 40, 14},
      }};
}

// "部数は1から99までです" on the first line of the guide, spoken alone.
constexpr char kCopiesError[] = "部数は1から99までです\n数字で入れてください";
// It is the first line of kCopiesError, and OnOK passes both to ShowError. The test expects the
// guide's first line and the spoken VXTRPRead line to be this text.
constexpr char kCopiesSpeech[] = "部数は1から99までです";

// The choices the dialog hands back on OK.
struct PrintChoices {
  // The value 0 and each -1 below stay until an accepted OK overwrites them.
  int copies = 0;
  bool landscape = false;
  bool collate = false;
  int paper = -1;
  // CB_GETCURSEL gives -1 while no item is chosen, and the fill leaves the tray that way. The
  // reader therefore hears the tray as blank when it first takes the focus.
  int tray = -1;
  int pages = -1;
  int printer = -1;
};

// The converted string lives until SendMessage returns, so the pointer it passes stays valid for
// the whole call.
void AddText(HWND control, UINT message, const char* utf8) {
  const std::string text = Sjis(utf8);
  SendMessage(control, message, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

class PrintDialog : public dialog_test::SupportedDialog {
 public:
  PrintDialog() : SupportedDialog(kPrintDialog) {
    // The fill selects A4 and the first page range, but no tray. It gives the printer list one
    // column with two items, focuses and selects the first printer, limits the spin, and checks
    // portrait.
    fill = [](SupportedDialog& d) {
      for (const char* paper : {"A4", "B5", "はがき"}) AddText(d.Item(kPaper), CB_ADDSTRING, paper);
      for (const char* tray : {"自動", "手差し"}) AddText(d.Item(kTray), CB_ADDSTRING, tray);
      for (const char* pages : {"すべて", "現在のページ"})
        AddText(d.Item(kPages), LB_ADDSTRING, pages);
      platform::SendMessage(d.Item(kPaper), CB_SETCURSEL, 0, 0);
      platform::SendMessage(d.Item(kPages), LB_SETCURSEL, 0, 0);
      LVCOLUMNA column;
      column.mask = LVCF_WIDTH;
      column.cx = 90;
      platform::SendMessage(d.Item(kPrinters), LVM_INSERTCOLUMN, 0,
                            reinterpret_cast<LPARAM>(&column));
      // The index rises by one per item, so PDF is item 0 and 事務室 is item 1. Each name is kept in
      // its own std::string because pszText needs a non-const buffer.
      int index = 0;
      for (const char* printer : {"PDF", "事務室"}) {
        std::string text = Sjis(printer);
        LVITEMA item;
        item.mask = LVIF_TEXT;
        item.iItem = index++;
        item.pszText = text.data();
        platform::SendMessage(d.Item(kPrinters), LVM_INSERTITEM, 0,
                              reinterpret_cast<LPARAM>(&item));
      }
      // wParam 0 names item 0, so PDF starts focused; the reader's first view of the list says
      // "PDF 1/2".
      LVITEMA focused;
      focused.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
      focused.state = focused.stateMask;
      platform::SendMessage(d.Item(kPrinters), LVM_SETITEMSTATE, 0,
                            reinterpret_cast<LPARAM>(&focused));
      // UDM_SETRANGE takes the upper bound in the low word and the lower bound in the high word.
      // The range is therefore 1 to 99: 100 and 0 are refused and 3 is accepted.
      platform::SendMessage(d.Item(kCopiesSpin), UDM_SETRANGE, 0, MakeLParam(99, 1));
      CheckRadioButton(d.GetSafeHwnd(), kPortrait, kLandscape, kPortrait);
    };
  }

  // choices is written only by an OK that passes the check; refusals counts each OK that fails it.
  PrintChoices choices;
  int refusals = 0;

 protected:
  // A nonzero result from CheckNumberBySpin refuses the number. The focus goes back to the copies
  // before the error is shown, which is why the reader hears the copies field read before
  // VXTRVReset and the spoken error. The early return keeps the dialog open.
  void OnOK() override {
    if (support->CheckNumberBySpin(kCopies, kCopiesSpin) != 0) {
      ++refusals;
      GotoDlgCtrl(GetDlgItem(kCopies));
      support->ShowError(kCopies, Sjis(kCopiesError).c_str(), Sjis(kCopiesSpeech).c_str());
      return;
    }
    // With the number accepted, each control is read into choices. Only then does the base OnOK
    // close the dialog, and DoModal returns IDOK.
    choices.copies = static_cast<int>(GetDlgItemInt(m_hWnd, kCopies, nullptr, false));
    choices.landscape = IsDlgButtonChecked(m_hWnd, kLandscape) == BST_CHECKED;
    choices.collate = IsDlgButtonChecked(m_hWnd, kCollate) == BST_CHECKED;
    choices.paper = static_cast<int>(platform::SendMessage(Item(kPaper), CB_GETCURSEL, 0, 0));
    choices.tray = static_cast<int>(platform::SendMessage(Item(kTray), CB_GETCURSEL, 0, 0));
    choices.pages = static_cast<int>(platform::SendMessage(Item(kPages), LB_GETCURSEL, 0, 0));
    // Searching from -1 with LVNI_FOCUSED finds the first focused item, which Space moved to the
    // second printer.
    choices.printer = static_cast<int>(platform::SendMessage(
        Item(kPrinters), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    SupportedDialog::OnOK();
  }
};

void TypeAll(std::initializer_list<Key> keys) {
  for (const Key& key : keys) dialog_test::Type(key);
}

// Replaces the edit's text by typing.
void Retype(const char* digits) {
  // Home, then End with the Key's second flag set, then Delete clears the field. Each digit is
  // then typed as its own key. The reader hears a value for each of the three keys and an echo for
  // each digit.
  TypeAll({{VK_HOME}, {VK_END, true}, {VK_DELETE}});
  for (const char* digit = digits; *digit != '\0'; ++digit)
    dialog_test::Type({static_cast<BYTE>(*digit)});
}

// The result has the form the RecordingReader records: the entry name, the Shift-JIS bytes in hex,
// then the integer arguments. For example, Reading("1", kValue) gives "VXTRReadWindow", the hex of
// "1", then kValue.
std::string Line(const char* entry, const char* utf8, const std::string& ints) {
  return std::string(entry) + " " + speech_test::Hex(Sjis(utf8)) + " " + ints;
}
std::string Reading(const char* utf8, int event) {
  return Line("VXTRReadWindow", utf8, std::to_string(event));
}
std::string Echo(const char* utf8) { return "VXTREchoTyped " + speech_test::Hex(Sjis(utf8)); }

class KeyboardDialogTest : public dialog_test::DialogTest {
 protected:
  KeyboardDialogTest() {
    // An empty result means the template has no problems. Turning the speech switch on is what
    // lets errors be spoken; the second test turns it off again.
    EXPECT_TRUE(CheckDialogTemplate(PrintTemplate()).empty());
    EXPECT_TRUE(RegisterDialogTemplate(PrintTemplate()));
    EXPECT_EQ(LoadReaderModules() & kReaderModuleMissing, 0);
    SetReaderStatus(kReaderSpeechSwitch.category, kReaderSpeechSwitch.item, 1);
  }

  // What the reader read of the windows, echoed of the keys typed and was
  // given to speak, in order.
  std::vector<std::string> Heard() const {
    // Only read, echo, spoken and reset calls are kept, in their recorded order. rfind(prefix, 0)
    // == 0 tests whether a line starts with the prefix.
    std::vector<std::string> heard;
    for (const std::string& line : reader_.Calls()) {
      if (line.rfind("VXTRReadWindow", 0) == 0 || line.rfind("VXTRPRead", 0) == 0 ||
          line.rfind("VXTREchoTyped", 0) == 0 || line == "VXTRVReset")
        heard.push_back(line);
    }
    return heard;
  }

  speech_test::RecordingReader reader_;
};

TEST_F(KeyboardDialogTest, EveryControlIsWorkedByKeysAndARefusedNumberIsShownBeepedAndSpoken) {
  SetSupport(true);
  PrintDialog dialog;
  size_t beepsAtRefusal = 0;
  bool guideAtRefusal = false;
  std::string guideLine;
  bool guideAfterTyping = true;

  // The copies are typed out of range; then Down and Space, Right, Enter
  // and Ctrl+Space go through every control to OK.
  driver_.AnswerDialog(kPrintDialog, [](HWND) {
    Retype("100");
    TypeAll({{VK_DOWN},                // to the portrait button
             {VK_SPACE},               // landscape
             {VK_DOWN},                // to the check box
             {VK_RIGHT},               // collate
             {VK_DOWN},                // to the paper
             {VK_SPACE},               // B5, the list opened
             {VK_RETURN},              // the list closed on B5
             {VK_RETURN},              // to the tray
             {VK_SPACE, false, true},  // the first tray
             {VK_DOWN},                // to the pages
             {VK_SPACE},               // the current page
             {VK_RETURN},              // to the printers
             {VK_SPACE},               // the second printer
             {VK_RETURN},              // to OK
             {VK_RETURN}});            // OK, refused
  });
  driver_.AnswerDialog(kPrintDialog, [&](HWND) {
    beepsAtRefusal = Beeps();
    guideAtRefusal = dialog.support->GetGuide() != nullptr;
    if (guideAtRefusal) guideLine = dialog.support->GetGuide()->FirstLine().Bytes();
    Retype("3");
  });
  driver_.AnswerDialog(kPrintDialog, [&](HWND) {
    guideAfterTyping = dialog.support->GetGuide() != nullptr;
    // Enter goes on through every control to OK and presses it.
    for (int i = 0; i < 9; ++i) dialog_test::Type({VK_RETURN});
  });
  // starved, pendingAnswers and mismatch together check that every answer was used and that each
  // answer met the dialog it was queued for.
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_FALSE(driver_.starved());
  EXPECT_EQ(driver_.pendingAnswers(), 0u);
  EXPECT_TRUE(driver_.mismatch().empty()) << driver_.mismatch();

  EXPECT_EQ(dialog.refusals, 1);
  EXPECT_EQ(beepsAtRefusal, 1u);
  EXPECT_TRUE(guideAtRefusal);
  EXPECT_EQ(guideLine, Sjis("部数は1から99までです"));
  // The guide shown at the refusal was gone once "3" had been typed.
  EXPECT_FALSE(guideAfterTyping) << "the first key in a control closed it";
  EXPECT_EQ(dialog.choices.copies, 3);
  EXPECT_TRUE(dialog.choices.landscape);
  EXPECT_TRUE(dialog.choices.collate);
  EXPECT_EQ(dialog.choices.paper, 1);
  EXPECT_EQ(dialog.choices.tray, 0);
  EXPECT_EQ(dialog.choices.pages, 1);
  EXPECT_EQ(dialog.choices.printer, 1);

  // In the expected list, kFocus marks a control read on taking the focus and kValue marks a
  // change read in place.
  constexpr int kFocus = reader::kReadFocus;
  constexpr int kValue = reader::kReadValue;
  EXPECT_EQ(Heard(), (std::vector<std::string>{
                         Reading("印刷 ダイアログ 部数(C): エディット 1", kFocus),
                         // The field opened with its number selected: Home
                         // leaves the selection for the number's start.
                         Reading("1", kValue),
                         Reading("空白", kValue),
                         Reading("空白", kValue),
                         Echo("1"),
                         Echo("0"),
                         Echo("0"),
                         Reading("向き 縦 ラジオボタン チェック", kFocus),
                         Reading("横 ラジオボタン チェックなし", kFocus),
                         Reading("チェック", kValue),
                         Reading("部単位 チェックボックス チェックなし", kFocus),
                         Reading("チェック", kValue),
                         Reading("用紙: コンボボックス A4 1/3", kFocus),
                         // Space opens the list and Enter closes it, each
                         // heard with the item it stands on.
                         Reading("展開 A4 1/3", kValue),
                         Reading("B5 2/3", kValue),
                         Reading("折りたたみ B5 2/3", kValue),
                         Reading("給紙: コンボボックス 空白", kFocus),
                         Reading("自動 1/2", kValue),
                         Reading("範囲: リスト すべて 1/2", kFocus),
                         Reading("現在のページ 2/2", kValue),
                         Reading("リストビュー PDF 1/2", kFocus),
                         Reading("事務室 2/2", kValue),
                         Reading("OK ボタン 既定", kFocus),
                         // Refused: the focus back on the copies, then the error spoken.
                         Reading("部数(C): エディット 100", kFocus),
                         "VXTRVReset",
                         Line("VXTRPRead", kCopiesSpeech, "4 1"),
                         Reading("1", kValue),
                         Reading("空白", kValue),
                         Reading("空白", kValue),
                         Echo("3"),
                         Reading("向き 横 ラジオボタン チェック", kFocus),
                         Reading("部単位 チェックボックス チェック", kFocus),
                         Reading("用紙: コンボボックス B5 2/3", kFocus),
                         Reading("給紙: コンボボックス 自動 1/2", kFocus),
                         Reading("範囲: リスト 現在のページ 2/2", kFocus),
                         Reading("リストビュー 事務室 2/2", kFocus),
                         Reading("OK ボタン 既定", kFocus),
                     }));
}

// With the reader's speech switch off the error is still beeped and shown,
// but nothing is spoken.
TEST_F(KeyboardDialogTest, WithTheReadersSpeechOffTheErrorIsShownAndBeepedUnspoken) {
  SetSupport(true);
  // This overrides the fixture's setting of 1 before the dialog opens.
  SetReaderStatus(kReaderSpeechSwitch.category, kReaderSpeechSwitch.item, 0);
  PrintDialog dialog;
  bool guide = false;
  driver_.AnswerDialog(kPrintDialog, [](HWND) {
    // 0 is below the spin's lower bound of 1, so the Enters that walk to OK end on a refusal. The
    // second answer then leaves with Esc, and DoModal returns IDCANCEL.
    Retype("0");
    for (int i = 0; i < 8; ++i) dialog_test::Type({VK_RETURN});
  });
  driver_.AnswerDialog(kPrintDialog, [&](HWND) {
    guide = dialog.support->GetGuide() != nullptr;
    dialog_test::Type({VK_ESCAPE});
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.refusals, 1);
  EXPECT_TRUE(guide);
  EXPECT_EQ(Beeps(), 1u);
  // An rfind at position 0 that returns npos means the line does not start with VXTRPRead.
  for (const std::string& line : Heard()) EXPECT_EQ(line.rfind("VXTRPRead", 0), std::string::npos);
}

}  // namespace
