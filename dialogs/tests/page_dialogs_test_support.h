// What the page dialogs' tests share: keyboard support on, the recording
// screen reader listening, printers of the tests' own in place of the
// spooler's, each user's data folder a fresh one, and a page-setup record
// with blocks of its own.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "dialog_test_support.h"
#include "dialogs/user_data_folder.h"
#include "platform/combo_box.h"
#include "platform/dialog.h"
#include "platform/paths.h"
#include "platform/spooler.h"
#include "speech/reader_bridge.h"
#include "speech/tests/speech_test_support.h"
#include "views/page_setup.h"

namespace page_dialogs_test {

using dialog_test::Key;
using dialog_test::Sjis;

inline constexpr char kOfficePrinter[] = "Office";

// A printer with A4, B5 and A3, two sources and 5 mm it cannot print on.
inline platform::PrinterModel OfficePrinter() {
  platform::PrinterModel printer;
  printer.name = kOfficePrinter;
  printer.port = "office:";
  const platform::RECT border{50, 50, 50, 50};
  printer.papers = {{platform::DMPAPER_A4, "A4", platform::SIZE{2100, 2970}, border},
                    {platform::DMPAPER_B5, "B5", platform::SIZE{1820, 2570}, border},
                    {platform::DMPAPER_A3, "A3", platform::SIZE{2970, 4200}, border}};
  printer.bins = {{platform::DMBIN_AUTO}, {1, Sjis("上段")}};
  printer.dpi = 300;
  return printer;
}

inline void TypeAll(std::initializer_list<Key> keys) {
  for (const Key& key : keys) dialog_test::Type(key);
}

// Moves the focus to the dialog's control, as Tab would.
inline void FocusItem(platform::HWND dialog, int id) {
  platform::SendMessage(dialog, platform::WM_NEXTDLGCTL,
                        static_cast<platform::WPARAM>(platform::GetDlgItem(dialog, id)), 1);
}

// Replaces the focused edit's text by typing.
inline void Retype(const char* digits) {
  TypeAll({{platform::VK_HOME}, {platform::VK_END, true}, {platform::VK_DELETE}});
  for (const char* digit = digits; *digit != '\0'; ++digit)
    dialog_test::Type(
        {static_cast<platform::BYTE>(*digit == '-' ? platform::VK_OEM_MINUS : *digit)});
}

// Presses the push button by Enter.
inline void PressButton(platform::HWND dialog, int id) {
  FocusItem(dialog, id);
  dialog_test::Type({platform::VK_RETURN});
}

inline std::string SelectedText(platform::HWND combo) {
  const auto index = platform::SendMessage(combo, platform::CB_GETCURSEL, 0, 0);
  if (index < 0) return {};
  char text[260] = {};
  platform::SendMessage(combo, platform::CB_GETLBTEXT, static_cast<platform::WPARAM>(index),
                        reinterpret_cast<platform::LPARAM>(text));
  return text;
}

class PageDialogTest : public dialog_test::DialogTest {
 protected:
  PageDialogTest() {
    char folder[] = "/tmp/lexora-pages-XXXXXX";
    EXPECT_NE(mkdtemp(folder), nullptr);
    hostFolder_ = folder;
    userFolder_ = platform::SystemPath(folder).value();
    SetUserDataFolder(userFolder_.c_str());
    EXPECT_EQ(LoadReaderModules() & kReaderModuleMissing, 0);
    SetReaderStatus(kReaderSpeechSwitch.category, kReaderSpeechSwitch.item, 1);
    SetSupport(true);
  }
  ~PageDialogTest() override {
    SetUserDataFolder("");
    std::error_code ignored;
    std::filesystem::remove_all(hostFolder_, ignored);
  }

  // The texts given the reader to speak, as the recording module logs them.
  std::vector<std::string> Spoken() const {
    std::vector<std::string> spoken;
    for (const std::string& line : reader_.Calls())
      if (line.rfind("VXTRPRead", 0) == 0) spoken.push_back(line);
    return spoken;
  }
  static std::string SpokenLine(const std::string& sjis) {
    return "VXTRPRead " + speech_test::Hex(sjis) + " 4 1";
  }

  std::string hostFolder_;
  std::string userFolder_;
  speech_test::RecordingReader reader_;
  platform::ScopedPrinters printers_{{OfficePrinter(), platform::MakePdfPrinter()}};
  PageSetupBlocks page_;
};

}  // namespace page_dialogs_test
