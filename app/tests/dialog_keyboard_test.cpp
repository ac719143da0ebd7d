// Every dialog of the menus worked by keys alone, as a blind user works
// it: it opens with the focus on a control and is heard by its caption,
// Tab and Shift+Tab walk its controls each heard, Escape leaves the
// document as it was, and the focus comes back to the document, whose
// place is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/about_dlg.h"
#include "app/app_ids.h"
#include "dialogs/advanced_page_setup_dlg.h"
#include "dialogs/display_settings_dlg.h"
#include "dialogs/file_edit_settings_dlg.h"
#include "dialogs/find_dlg.h"
#include "dialogs/font_choice_dlg.h"
#include "dialogs/indent_dlg.h"
#include "dialogs/line_spacing_dlg.h"
#include "dialogs/page_jump_dlg.h"
#include "dialogs/page_setup_dlg.h"
#include "dialogs/print_options_dlg.h"
#include "dialogs/printer_settings_dlg.h"
#include "dialogs/reading_settings_dlg.h"
#include "dialogs/table_create_dlg.h"
#include "dialogs/word_delete_dlg.h"
#include "dialogs/word_register_dlg.h"
#include "platform/reader_module.h"
#include "platform/spooler.h"
#include "platform/window.h"
#include "view_fixture.h"

namespace apptest {
namespace {

using namespace app_ids;
using speech_test::Hex;

constexpr char kDialogWord[] = " ダイアログ ";

struct DialogCase {
  const char* caption;
  platform::UINT command;
  int32_t templateId;
  // The controls Tab goes round.
  int controls;
};

// The dialogs of the menus.
std::vector<DialogCase> MenuDialogs() {
  return {
      {"ファイルを開く", ID_FILE_OPEN, platform::kFileChooserTemplate, 5},
      {"名前を付けて保存", ID_FILE_SAVE_AS, platform::kFileChooserTemplate, 5},
      {"ファイル挿入", ID_FILE_INSERT, platform::kFileChooserTemplate, 5},
      {"ページ設定", ID_FILE_PAGE_SETUP, static_cast<int32_t>(kPageSetupTemplateId), 8},
      {"印刷", ID_FILE_PRINT, static_cast<int32_t>(kPrintOptionsTemplateId), 4},
      {"検索", ID_EDIT_FIND, static_cast<int32_t>(kFindTemplateId), 4},
      {"置換", ID_EDIT_REPLACE, static_cast<int32_t>(kReplaceTemplateId), 5},
      {"ページジャンプ", ID_JUMP_TO_PAGE, static_cast<int32_t>(kPageJumpTemplateId), 4},
      {"表罫線の作成", ID_TABLE_CREATE, static_cast<int32_t>(kTableCreateTemplateId), 4},
      {"フォントの変更", ID_FORMAT_FONT, static_cast<int32_t>(kFontChoiceTemplateId), 4},
      {"行間隔の変更", ID_FORMAT_LINE_SPACING, static_cast<int32_t>(kLineSpacingTemplateId), 3},
      {"インデントの設定", ID_FORMAT_INDENT, static_cast<int32_t>(kIndentTemplateId), 5},
      {"読みの設定", ID_SETTINGS_READING, static_cast<int32_t>(kReadingSettingsTemplateId), 5},
      {"画面表示の設定", ID_SETTINGS_DISPLAY, static_cast<int32_t>(kDisplaySettingsTemplateId), 7},
      {"日本語入力の設定", ID_SETTINGS_IME, static_cast<int32_t>(kImeSettingsTemplateId), 7},
      {"プリンタの設定", ID_SETTINGS_PRINTER, static_cast<int32_t>(kPrinterSettingsTemplateId), 4},
      {"単語の登録", ID_IME_WORD_REGISTER, static_cast<int32_t>(kWordRegisterTemplateId), 6},
      {"単語の削除", ID_IME_WORD_DELETE, static_cast<int32_t>(kWordDeleteTemplateId), 5},
  };
}

class DialogKeyboardTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    Registry().WriteDword(kMachine, "Software\\ZNT\\System Global\\Default", "WindowOperation", 1);
    SetReaderStatus(kReaderSpeechSwitch.category, kReaderSpeechSwitch.item, 1);
    Insert("abc");
    ActiveDocument()->SetModifiedFlag(false);
  }
  // The windows read out since the last call, each as the reader got it.
  std::vector<std::string> ReadOut() {
    const std::vector<std::string> calls = reader_.Calls();
    std::vector<std::string> read;
    for (size_t at = heardUpTo_; at < calls.size(); ++at)
      if (calls[at].rfind("VXTRReadWindow ", 0) == 0) read.push_back(calls[at]);
    heardUpTo_ = calls.size();
    return read;
  }
  // A reading that stops what is being said.
  static bool IsFocusReading(const std::string& line) {
    return line.ends_with(" " + std::to_string(platform::reader::kReadFocus));
  }
  static bool Starts(const std::string& line, const std::string& sjis) {
    const std::string hex = Hex(sjis);
    return line.rfind("VXTRReadWindow " + hex.substr(0, hex.size() - 1), 0) == 0;
  }
  static platform::PrinterModel DefaultPrinter() {
    platform::PrinterModel printer = platform::MakePdfPrinter();
    printer.attributes |= platform::PRINTER_ATTRIBUTE_DEFAULT;
    return printer;
  }

  // What the reader was told from the key that leaves the dialog, typed
  // after Tab has moved the focus on `tabs` times, to the document again.
  std::vector<std::string> HeardLeaving(const DialogCase& dialog, int tabs,
                                        const std::function<void()>& leave) {
    size_t from = 0;
    driver_.AnswerDialog(dialog.templateId, [tabs](platform::HWND) {
      for (int tab = 0; tab < tabs; ++tab) Press(platform::VK_TAB);
    });
    driver_.AnswerDialog(dialog.templateId, [&](platform::HWND) {
      from = reader_.Calls().size();
      leave();
    });
    Command(dialog.command);
    ExpectAllAnswered();
    const std::vector<std::string> calls = reader_.Calls();
    return {calls.begin() + static_cast<std::ptrdiff_t>(std::min(from, calls.size())), calls.end()};
  }
  static void PressAltF4() {
    platform::keybd_event(platform::VK_MENU, 0, 0, 0);
    Press(platform::VK_F4);
    platform::keybd_event(platform::VK_MENU, 0, platform::KEYEVENTF_KEYUP, 0);
  }

  size_t heardUpTo_ = 0;
  platform::ScopedPrinters printers_{{DefaultPrinter()}};
};

TEST_F(DialogKeyboardTest, EachDialogIsWalkedByTabHeardAndLeftByEscapeBackToTheDocument) {
  for (const DialogCase& dialog : MenuDialogs()) {
    SCOPED_TRACE(dialog.caption);
    const std::string caption = Sjis(dialog.caption);
    ReadOut();
    std::vector<platform::HWND> walked;
    std::vector<std::vector<std::string>> heard;
    // Round once forwards, once backwards, then Escape.
    const int steps = 2 * dialog.controls;
    for (int step = 0; step <= steps; ++step) {
      driver_.AnswerDialog(dialog.templateId, [&, step](platform::HWND window) {
        const platform::HWND focus = platform::GetFocus();
        walked.push_back(platform::IsChild(window, focus) ? focus : platform::kNoWindow);
        heard.push_back(ReadOut());
        if (step == steps) {
          Press(platform::VK_ESCAPE);
        } else {
          Press(platform::VK_TAB, step >= dialog.controls);
        }
      });
    }
    Command(dialog.command);
    ExpectAllAnswered();
    ASSERT_EQ(walked.size(), static_cast<size_t>(steps + 1));
    ASSERT_FALSE(heard[0].empty());
    EXPECT_TRUE(Starts(heard[0].front(), caption + Sjis(kDialogWord))) << heard[0].front();
    // Heard to its end: no second reading of the first control, as the
    // dialog comes up, stops it.
    EXPECT_EQ(std::count_if(heard[0].begin(), heard[0].end(), IsFocusReading), 1)
        << heard[0].back();
    for (int step = 0; step <= steps; ++step) {
      EXPECT_NE(walked[step], platform::kNoWindow) << step;
      EXPECT_EQ(heard[step].empty(), false) << step;
    }
    EXPECT_EQ(walked[dialog.controls], walked[0]) << "Tab goes round";
    EXPECT_EQ(walked[steps], walked[0]) << "Shift+Tab comes back";
    EXPECT_EQ(walked[dialog.controls + 1], walked[dialog.controls - 1]);
    EXPECT_EQ(Text(), "abc");
    EXPECT_FALSE(ActiveDocument()->IsModified());
    const platform::HWND focus = platform::GetFocus();
    EXPECT_TRUE(focus == view_->m_hWnd || platform::IsChild(view_->m_hWnd, focus));
    const std::vector<std::string> spoken = Spoken();
    ASSERT_FALSE(spoken.empty());
    const std::string place = Hex(Sjis("1の1の4")).substr(1);
    EXPECT_TRUE(spoken.back().ends_with(place)) << "the place is told: " << spoken.back();
  }
}

// Alt+F4 leaves each dialog as Escape does, whichever control has the
// focus: the document as it was, and the same heard on the way back to it.
TEST_F(DialogKeyboardTest, EachDialogIsLeftByAltF4FromEachControlAsByEscape) {
  for (const DialogCase& dialog : MenuDialogs()) {
    for (int tabs = 0; tabs < dialog.controls; ++tabs) {
      SCOPED_TRACE(testing::Message() << dialog.caption << " after " << tabs << " Tab");
      const std::vector<std::string> byEscape =
          HeardLeaving(dialog, tabs, [] { Press(platform::VK_ESCAPE); });
      const std::vector<std::string> byAltF4 = HeardLeaving(dialog, tabs, PressAltF4);
      EXPECT_FALSE(byEscape.empty());
      EXPECT_EQ(byAltF4, byEscape);
      EXPECT_EQ(Text(), "abc");
      EXPECT_FALSE(ActiveDocument()->IsModified());
    }
  }
}

// A radio group is entered at the choice it holds: with page numbers off,
// Tab from the margins lands on "付けない", checked, not on "付ける".
TEST_F(DialogKeyboardTest, TabIntoARadioGroupLandsOnItsChoice) {
  std::vector<std::string> heard;
  int32_t landed = 0;
  driver_.AnswerDialog(static_cast<int32_t>(kPageSetupTemplateId), [](platform::HWND dialog) {
    platform::SendMessage(dialog, platform::WM_NEXTDLGCTL,
                          platform::GetDlgItem(dialog, kAdvancedButtonId), 1);
    Press(platform::VK_RETURN);
  });
  driver_.AnswerDialog(
      static_cast<int32_t>(kAdvancedPageSetupTemplateId), [&](platform::HWND dialog) {
        platform::SendMessage(dialog, platform::WM_NEXTDLGCTL,
                              platform::GetDlgItem(dialog, kBottomMarginEditId), 1);
        ReadOut();
        Press(platform::VK_TAB);
      });
  driver_.AnswerDialog(static_cast<int32_t>(kAdvancedPageSetupTemplateId), [&](platform::HWND) {
    landed = platform::GetDlgCtrlID(platform::GetFocus());
    heard = ReadOut();
    Press(platform::VK_ESCAPE);
  });
  driver_.AnswerDialog(static_cast<int32_t>(kPageSetupTemplateId),
                       [](platform::HWND) { Press(platform::VK_ESCAPE); });
  Command(ID_FILE_PAGE_SETUP);
  ExpectAllAnswered();
  EXPECT_EQ(landed, kPageNumbersOffRadioId);
  const std::string read = "ページ番号 付けない ラジオボタン チェック";
  EXPECT_EQ(heard, std::vector<std::string>{"VXTRReadWindow " + Hex(Sjis(read.c_str())) + " 0"});
}

}  // namespace
}  // namespace apptest
