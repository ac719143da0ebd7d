// The main frame's printer, user-dictionary and companion-program
// commands, used as the user does: the printer chosen in its dialog kept
// on OK only, the word dialogs opened on the selected text, the dictionary
// program's search and the mail program offered only when installed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app_ids.h"
#include "app/guide_messages.h"
#include "dialogs/message_box_dlg.h"
#include "dialogs/printer_settings_dlg.h"
#include "dialogs/word_delete_dlg.h"
#include "dialogs/word_register_dlg.h"
#include "framework/cmd_ui.h"
#include "platform/combo_box.h"
#include "platform/menu.h"
#include "platform/menu_window.h"
#include "platform/spooler.h"
#include "view_fixture.h"
#include "views/page_setup.h"

namespace apptest {
namespace {

using speech_test::Hex;

// F5 among the function keys.
constexpr platform::BYTE kF5 = platform::VK_F1 + 4;
// The registry key whose ProductDir value names the mail program's folder; the tests write it
// under kMachine, and without it the mail command stays disabled and Shift+F5 does nothing.
constexpr char kMailKey[] = "Software\\ZNT\\Postara\\Directories";

// Builds on the PDF printer model, so its other fields stay as MakePdfPrinter gives them; the
// default flag is OR-ed into the attributes, keeping the bits already there.
platform::PrinterModel Printer(const char* name, const char* port, bool isDefault) {
  platform::PrinterModel printer = platform::MakePdfPrinter();
  printer.name = name;
  printer.port = port;
  if (isDefault) printer.attributes |= platform::PRINTER_ATTRIBUTE_DEFAULT;
  return printer;
}

class MainFrameCommandsTest : public ViewTest {
 protected:
  // Tests write the settings fields directly to set the state a command starts from, then read
  // them back to see what it kept.
  CLxrSettings& Settings() { return app_->GetSettings(); }

  // Whether the last text spoken is the template, its caret position aside.
  bool LastSpokenIs(GuideTemplate which) {
    // The spoken line must begin with the template's hex text minus its last hex character,
    // compared with rfind at 0 as a prefix test; with nothing spoken the answer is false.
    const std::string text = FillGuideTemplate(GuideTemplateText(which)).GetString();
    const std::string start = Hex(text).substr(0, Hex(text).size() - 1);
    const std::vector<std::string> spoken = Spoken();
    return !spoken.empty() && spoken.back().rfind(start, 0) == 0;
  }
  // Shift+F5 through the program's own message loop, where its keys
  // become commands.
  void PressShiftF5() {
    // The true argument holds Shift. The loop step lets the key pass through the program's own
    // translation into a command rather than reaching a window directly.
    Press(kF5, true);
    TakeMessagesAsTheLoopDoes();
  }
  // The next message box's text, the box then closed.
  void ReadMessage(std::string* text) {
    // Registers the answer ahead of time, so it must be called before the key or command that
    // shows the box. Posting the first button's command is what closes the box.
    driver_.AnswerDialog(kMessageBoxTemplateId, [text](platform::HWND box) {
      *text = platform::GetWindowText(platform::GetDlgItem(box, kMessageBoxTextId));
      platform::PostMessage(box, platform::WM_COMMAND, kMessageBoxFirstButtonId, 0);
    });
  }

  // The fixture's two printers: First, on usb1:, is the default, and Second, on lpt2:, follows it.
  // That order is why one Down in the combo moves the choice from First to Second.
  platform::ScopedPrinters printers_{
      {Printer("First", "usb1:", true), Printer("Second", "lpt2:", false)}};
};

// ---- The settings menu

TEST_F(MainFrameCommandsTest, TheSettingsMenuEndsWithThePrinterAndTheWordDialogs) {
  const platform::HMENU bar = platform::GetMenu(MainFrame()->m_hWnd);
  const int position = MainFrame()->SettingsMenuPosition();
  ASSERT_GE(position, 0);
  const platform::HMENU settings = platform::GetSubMenu(bar, position);
  const int count = platform::GetMenuItemCount(settings);
  ASSERT_GE(count, 2);
  const auto text = [](platform::HMENU menu, int at) {
    char buffer[64] = {};
    platform::GetMenuString(menu, static_cast<platform::UINT>(at), buffer, sizeof buffer,
                            platform::MF_BYPOSITION);
    return std::string(buffer);
  };
  EXPECT_EQ(platform::GetMenuItemID(settings, count - 2), app_ids::ID_SETTINGS_PRINTER);
  EXPECT_EQ(text(settings, count - 2), Sjis("プリンタの設定..."));
  EXPECT_EQ(text(settings, count - 1), Sjis("日本語入力辞書の編集"));
  const platform::HMENU words = platform::GetSubMenu(settings, count - 1);
  ASSERT_EQ(platform::GetMenuItemCount(words), 2);
  EXPECT_EQ(platform::GetMenuItemID(words, 0), app_ids::ID_IME_WORD_REGISTER);
  EXPECT_EQ(text(words, 0), Sjis("単語の登録..."));
  EXPECT_EQ(platform::GetMenuItemID(words, 1), app_ids::ID_IME_WORD_DELETE);
  EXPECT_EQ(text(words, 1), Sjis("単語の削除..."));
}

// ---- The printer

TEST_F(MainFrameCommandsTest, TheChosenPrinterAndItsPortAreKeptOnOkOnly) {
  // The cancel pass runs first, so both passes open the dialog with First in use. Had OK come
  // first, the second pass would find Second preselected.
  Settings().printerName = "First";
  Settings().printerPort = "usb1:";
  for (const bool confirm : {false, true}) {
    std::string preselected;
    // Two answers are queued for the same template. The first notes the preselection, focuses the
    // combo and moves it down; the second leaves with OK or Escape.
    driver_.AnswerDialog(kPrinterSettingsTemplateId, [&](platform::HWND dialog) {
      const platform::HWND combo = platform::GetDlgItem(dialog, kPrinterComboId);
      char text[64] = {};
      platform::SendMessage(combo, platform::CB_GETLBTEXT,
                            platform::SendMessage(combo, platform::CB_GETCURSEL, 0, 0),
                            reinterpret_cast<platform::LPARAM>(text));
      preselected = text;
      // WM_NEXTDLGCTL with a nonzero lParam takes wParam as the control to focus, so the following
      // key goes to that control.
      platform::SendMessage(dialog, platform::WM_NEXTDLGCTL, combo, 1);
      Press(platform::VK_DOWN);
    });
    driver_.AnswerDialog(kPrinterSettingsTemplateId, [confirm](platform::HWND dialog) {
      if (confirm) {
        platform::SendMessage(dialog, platform::WM_NEXTDLGCTL,
                              platform::GetDlgItem(dialog, platform::IDOK), 1);
        Press(platform::VK_RETURN);
      } else {
        Press(platform::VK_ESCAPE);
      }
    });
    Command(app_ids::ID_SETTINGS_PRINTER);
    ExpectAllAnswered();
    EXPECT_EQ(preselected, "First") << "the printer in use";
    EXPECT_EQ(Settings().printerName, confirm ? "Second" : "First");
    EXPECT_EQ(Settings().printerPort, confirm ? "lpt2:" : "usb1:");
    EXPECT_TRUE(LastSpokenIs(confirm ? GuideTemplate::kCompleted : GuideTemplate::kCancelled));
  }
  // After the OK pass, the page setup of the active document must still answer 0 with the new
  // printer.
  ASSERT_NE(ActiveDocument(), nullptr) << "the page setup fitted to the new printer";
  PageSetupBlocks page;
  EXPECT_EQ(ActiveDocument()->GetPageSetup(page.record), 0);
}

TEST_F(MainFrameCommandsTest, WithoutAnyPrinterTheCommandPasses) {
  // An empty printer list held for this test only: no dialog is expected, and the command ends as
  // cancelled.
  const platform::ScopedPrinters none({});
  Settings().printerName = "First";
  Command(app_ids::ID_SETTINGS_PRINTER);
  ExpectAllAnswered();
  EXPECT_EQ(Settings().printerName, "First");
  EXPECT_TRUE(LastSpokenIs(GuideTemplate::kCancelled));
}

// ---- The input method's user dictionary

TEST_F(MainFrameCommandsTest, TheWordDialogsStartWithTheSelectedTextUpToTheLineEnd) {
  // "\r" splits the text into two lines. Select All spans both, but each word dialog receives only
  // "abc", up to the first line end.
  Insert("abc\rdef");
  Command(app_ids::ID_EDIT_SELECT_ALL);
  const struct {
    platform::UINT command;
    int templateId;
  } cases[] = {{app_ids::ID_IME_WORD_REGISTER, kWordRegisterTemplateId},
               {app_ids::ID_IME_WORD_DELETE, kWordDeleteTemplateId}};
  for (const auto& c : cases) {
    // A sentinel, so that a dialog that never opened fails the check instead of matching an empty
    // word.
    std::string word = "unread";
    driver_.AnswerDialog(c.templateId, [&word](platform::HWND dialog) {
      word = platform::GetWindowText(platform::GetDlgItem(dialog, kWordEditId));
      Press(platform::VK_ESCAPE);
    });
    Command(c.command);
    ExpectAllAnswered();
    EXPECT_EQ(word, "abc") << c.command;
    EXPECT_TRUE(LastSpokenIs(GuideTemplate::kCompleted)) << "said done even when cancelled";
  }
}

TEST_F(MainFrameCommandsTest, WithoutASelectionTheWordIsEmpty) {
  Insert("abc");
  std::string word = "unread";
  driver_.AnswerDialog(kWordRegisterTemplateId, [&word](platform::HWND dialog) {
    word = platform::GetWindowText(platform::GetDlgItem(dialog, kWordEditId));
    Press(platform::VK_ESCAPE);
  });
  Command(app_ids::ID_IME_WORD_REGISTER);
  ExpectAllAnswered();
  EXPECT_EQ(word, "");
}

// ---- The programs of the same family

TEST_F(MainFrameCommandsTest, TheProgramsCommandsWaitForTheirPrograms) {
  // Empty paths, with no mail key yet, leave all three commands disabled. Filling the paths and
  // writing the key enables them.
  Settings().dictionaryPath = "";
  Settings().systemManagementPath = "";
  EXPECT_FALSE(CommandEnabled(app_ids::ID_DICTIONARY_SEARCH_INPUT));
  EXPECT_FALSE(CommandEnabled(app_ids::ID_SYSTEM_MANAGEMENT));
  EXPECT_FALSE(CommandEnabled(app_ids::ID_START_MAIL_PROGRAM));

  Settings().dictionaryPath = "D:\\glsx.exe";
  Settings().systemManagementPath = "D:\\admora.exe";
  Registry().WriteString(kMachine, kMailKey, "ProductDir", "C:\\mail");
  EXPECT_TRUE(CommandEnabled(app_ids::ID_DICTIONARY_SEARCH_INPUT));
  EXPECT_TRUE(CommandEnabled(app_ids::ID_SYSTEM_MANAGEMENT));
  EXPECT_TRUE(CommandEnabled(app_ids::ID_START_MAIL_PROGRAM));
}

TEST_F(MainFrameCommandsTest, ShiftF5StartsTheMailProgramFromItsFolder) {
  Registry().WriteString(kMachine, kMailKey, "ProductDir", "C:\\mail");
  // The folder the key names is made under Home() but holds no program yet, so the first start
  // fails with a box that ReadMessage answers.
  std::filesystem::create_directories(Home() / "mail");

  // Not there yet: the start fails and says so.
  std::string message;
  ReadMessage(&message);
  PressShiftF5();
  ExpectAllAnswered();
  EXPECT_EQ(message, Sjis("起動エラー"));

  // Installed, with the folder's separator added before its name: it
  // starts and no box comes.
  WriteFile(Home() / "mail" / "postara.exe", "#!/bin/sh\nexit 0\n");
  chmod((Home() / "mail" / "postara.exe").c_str(), 0755);
  PressShiftF5();
  ExpectAllAnswered();
}

TEST_F(MainFrameCommandsTest, WithoutTheMailKeyShiftF5DoesNothing) {
  // No mail key is written here, so the key press must show nothing that needs an answer.
  PressShiftF5();
  ExpectAllAnswered();
}

}  // namespace
}  // namespace apptest
