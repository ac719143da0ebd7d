// The dialog with every kind of control, walked by keys headless.
#include "every_control_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/input_reading.h"
#include "platform/message_driver.h"
#include "platform/sound.h"
#include "platform/synthetic_fonts.h"
#include "platform/window_reading.h"
#include "window_test_support.h"

namespace {

using namespace platform;
using namespace platform::every_control;

std::vector<std::string> heard;
void Hear(const char* text, int) { heard.push_back(SjisToUtf8(text).value_or("?")); }
void HearEcho(const char* text) { heard.push_back("echo " + SjisToUtf8(text).value_or("?")); }

void Press(BYTE vk) {
  keybd_event(vk, 0, 0, 0);
  keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
}

class EveryControlDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    heard.clear();
    ASSERT_TRUE(RegisterDialogTemplate(Template()));
    SetWindowReader(&Hear);
    SetInputReader({&HearEcho, nullptr, nullptr});
  }
  void TearDown() override {
    SetWindowReader(nullptr);
    SetInputReader({});
  }

  FakeClock clock_;
  ScopedClock scopedClock_{clock_};
  SyntheticFontService fonts_;
  ScopedFontService scopedFonts_{fonts_};
  RecordingAudioBackend audio_;
  ScopedAudioBackend scopedAudio_{audio_};
  MessageDriver driver_{clock_, 100};
};

TEST(EveryControlTemplateTest, TheTemplateIsSound) {
  EXPECT_EQ(CheckDialogTemplate(Template()), std::vector<std::string>{});
}

TEST_F(EveryControlDialogTest, AWalkByKeysSetsEveryControlAndIsReadOnTheWay) {
  std::vector<std::string> walked;
  driver_.AnswerDialog(kTemplateId, [](HWND) {
    for (const Key& key : Walk()) Press(key.vk);
  });
  driver_.AnswerDialog(kTemplateId, [&](HWND) {
    walked = heard;
    Press(kEnter.vk);
  });
  EXPECT_EQ(DialogBox(kTemplateId, kNoWindow, &Proc), IDOK);
  EXPECT_FALSE(driver_.starved());
  EXPECT_EQ(driver_.mismatch(), "");
  EXPECT_EQ(driver_.pendingAnswers(), 0u);
  EXPECT_EQ(Answered(), Expected());
  EXPECT_EQ(walked, ExpectedReadings());
}

// Beyond the walk: Ctrl+A in the name field selects what was typed and
// says so; the drop-down list says its opening with the item it stands
// on, and its closing with the item kept. Before, all three went in
// silence.
TEST_F(EveryControlDialogTest, SelectingAFieldsTextAndOpeningAndClosingAListAreHeard) {
  std::vector<std::string> walked;
  driver_.AnswerDialog(kTemplateId, [](HWND) {
    Press('A');
    Press('B');
    keybd_event(VK_CONTROL, 0, 0, 0);
    Press('A');
    keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
  });
  driver_.AnswerDialog(kTemplateId, [](HWND dialog) {
    SetFocus(GetDlgItem(dialog, kLines));
    for (const BYTE key : {BYTE{VK_F1 + 3}, BYTE{VK_DOWN}, BYTE{VK_ESCAPE}}) Press(key);  // F4
  });
  driver_.AnswerDialog(kTemplateId, [&](HWND) {
    walked = heard;
    Press(VK_ESCAPE);
  });
  EXPECT_EQ(DialogBox(kTemplateId, kNoWindow, &Proc), IDCANCEL);
  EXPECT_FALSE(driver_.starved());
  EXPECT_EQ(driver_.pendingAnswers(), 0u);
  EXPECT_EQ(walked,
            (std::vector<std::string>{"すべての部品 ダイアログ 名前(N): エディット 空白", "echo a",
                                      "echo b", "全て選択 ab", "線種: コンボボックス 実線 1/3",
                                      "展開 実線 1/3", "点線 2/3", "折りたたみ 点線 2/3"}));
}

// A box with one button: Tab finds no other stop and the focus stays,
// and the reader says the button again, where before Tab was met with
// silence.
TEST_F(EveryControlDialogTest, TabOnTheOnlyButtonSaysItAgain) {
  constexpr int32_t kOneButtonId = 621;
  const DialogTemplate oneButton{
      kOneButtonId,
      "版",
      120,
      40,
      "",
      DialogTemplate::kDefaultDialogPoints,
      {{IDOK, kButtonClass, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, "OK", 35, 20, 50, 14}}};
  ASSERT_TRUE(RegisterDialogTemplate(oneButton));
  std::vector<std::string> tabbed;
  driver_.AnswerDialog(kOneButtonId, [](HWND) { Press(VK_TAB); });
  driver_.AnswerDialog(kOneButtonId, [&](HWND) {
    tabbed = heard;
    Press(VK_RETURN);
  });
  EXPECT_EQ(DialogBox(kOneButtonId, kNoWindow,
                      [](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> intptr_t {
                        if (message != WM_COMMAND || CommandIdOf(wParam) != IDOK) return 0;
                        EndDialog(dialog, IDOK);
                        return 1;
                      }),
            IDOK);
  EXPECT_EQ(tabbed, (std::vector<std::string>{"版 ダイアログ OK ボタン 既定", "OK ボタン 既定"}));
}

// Alt+F4 leaves the dialog as Escape does, whichever control has the
// keys: a field typed into, a part of a combo box, its list dropped, a
// list or a button.
struct AltF4Case {
  const char* name;
  int32_t control;
  bool dropped;
};

class AltF4Test : public EveryControlDialogTest, public ::testing::WithParamInterface<AltF4Case> {};

TEST_P(AltF4Test, AltF4CancelsTheDialogWhateverControlHasTheFocus) {
  const AltF4Case& c = GetParam();
  driver_.AnswerDialog(kTemplateId, [&c](HWND dialog) {
    SetFocus(GetDlgItem(dialog, c.control));
    if (c.dropped) SendDlgItemMessage(dialog, c.control, CB_SHOWDROPDOWN, 1, 0);
    keybd_event(VK_MENU, 0, 0, 0);
    Press(VK_F4);
    keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
  });
  EXPECT_EQ(DialogBox(kTemplateId, kNoWindow, &Proc), IDCANCEL);
  EXPECT_FALSE(driver_.starved());
  EXPECT_EQ(driver_.mismatch(), "");
  EXPECT_EQ(driver_.pendingAnswers(), 0u);
  EXPECT_EQ(Answered(), Values{}) << "nothing is taken as OK takes it";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AltF4Test,
    ::testing::Values(
        AltF4Case{"NameField", kName, false}, AltF4Case{"NumberFieldWithUpDown", kCopies, false},
        AltF4Case{"RadioButton", kPortrait, false}, AltF4Case{"CheckBox", kBold, false},
        AltF4Case{"ListBox", kColours, false}, AltF4Case{"SimpleComboBox", kSizes, false},
        AltF4Case{"DropDownComboBoxField", kFaces, false},
        AltF4Case{"DropDownComboBoxOpen", kFaces, true}, AltF4Case{"DropDownList", kLines, false},
        AltF4Case{"DropDownListOpen", kLines, true}, AltF4Case{"ListView", kDocuments, false},
        AltF4Case{"DefaultButton", IDOK, false}, AltF4Case{"CancelButton", IDCANCEL, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
