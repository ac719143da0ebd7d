// The printer settings worked by keys: the printers listed as Windows 9x
// and NT list them, the status and location of the chosen one, no dialog
// without a printer, the preselection, and properties edited for one
// printer stored in that printer only.
#include "dialogs/printer_settings_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_dialogs_test_support.h"
#include "platform/combo_box.h"
#include "platform/dialog.h"
#include "platform/print_setup_dialog.h"
#include "platform/system_info.h"
#include "platform/window.h"

namespace {

using namespace platform;
using page_dialogs_test::FocusItem;
using page_dialogs_test::PressButton;
using page_dialogs_test::Sjis;
using page_dialogs_test::TypeAll;

// Attributes are ORed in, so those of the office printer remain.
PrinterModel Printer(const char* name, const char* port, DWORD attributes) {
  PrinterModel printer = page_dialogs_test::OfficePrinter();
  printer.name = name;
  printer.port = port;
  printer.attributes |= attributes;
  return printer;
}

class PrinterSettingsDlgTest : public page_dialogs_test::PageDialogTest {
 protected:
  PrinterSettingsDlgTest() { EXPECT_TRUE(CheckDialogTemplate(PrinterSettingsTemplate()).empty()); }

  // An empty mismatch means each answer met the dialog it was queued for; zero pending means none
  // went unused, so a dialog that never opened also fails.
  void ExpectAllAnswered() {
    EXPECT_TRUE(driver_.mismatch().empty()) << driver_.mismatch();
    EXPECT_EQ(driver_.pendingAnswers(), 0u);
  }
  int16_t DefaultOrientation(const char* printer) {
    DEVMODEA mode;
    // With no input mode and DM_OUT_BUFFER, mode is filled with the printer's stored defaults,
    // which shows whether edited properties were written back.
    EXPECT_EQ(DocumentPropertiesA(0, 0, printer, &mode, nullptr, DM_OUT_BUFFER), IDOK);
    return mode.dmOrientation;
  }
  // The properties opened on the chosen printer, turned to landscape.
  void AnswerLandscapeProperties() {
    driver_.AnswerDialog(kPrinterSettingsTemplateId,
                         [](HWND dialog) { PressButton(dialog, kPrinterPropertiesButtonId); });
    // Two answers for the setup dialog: Space on the landscape radio, then OK to close it.
    driver_.AnswerDialog(kPrintSetupTemplate, [](HWND setup) {
      FocusItem(setup, kPrintSetupLandscape);
      TypeAll({{VK_SPACE}});
    });
    driver_.AnswerDialog(kPrintSetupTemplate, [](HWND setup) { PressButton(setup, IDOK); });
  }
};

TEST_F(PrinterSettingsDlgTest, TheStatusSaysDefaultAndOfflineAndTheLocationIsThePort) {
  const struct {
    DWORD attributes;
    const char* status;
  } cases[] = {
      {PRINTER_ATTRIBUTE_DEFAULT | PRINTER_ATTRIBUTE_WORK_OFFLINE, "通常使うプリンタ : オフライン"},
      {PRINTER_ATTRIBUTE_DEFAULT, "通常使うプリンタ"},
      {PRINTER_ATTRIBUTE_WORK_OFFLINE, "オフライン"},
      {0, ""},
  };
  for (const auto& c : cases) {
    // Only this printer is installed for the pass and is removed when it ends.
    const ScopedPrinters printers({Printer("Desk", "usb:", c.attributes)});
    std::string status;
    std::string location;
    driver_.AnswerDialog(kPrinterSettingsTemplateId, [&](HWND dialog) {
      status = GetWindowText(GetDlgItem(dialog, kPrinterStatusId));
      location = GetWindowText(GetDlgItem(dialog, kPrinterLocationId));
      TypeAll({{VK_ESCAPE}});
    });
    CPrinterSettingsDlg dialog;
    EXPECT_EQ(dialog.Run("Desk"), IDCANCEL);
    ExpectAllAnswered();
    EXPECT_EQ(status, Sjis(c.status));
    // The location shows the port whatever the attributes are.
    EXPECT_EQ(location, "usb:");
  }
}

TEST_F(PrinterSettingsDlgTest, WithoutAnyPrinterThereIsNoDialog) {
  const ScopedPrinters none({});
  CPrinterSettingsDlg dialog;
  // -1 with no answer queued: the dialog never shows.
  EXPECT_EQ(dialog.Run(nullptr), -1);
  ExpectAllAnswered();
}

TEST_F(PrinterSettingsDlgTest, ThePreselectedPrinterOrTheFirstOrTheDefaultIsChosen) {
  const ScopedPrinters printers(
      {Printer("First", "a:", 0), Printer("Second", "b:", PRINTER_ATTRIBUTE_DEFAULT)});
  const struct {
    const char* given;
    const char* chosen;
    const char* port;
  } cases[] = {{"Second", "Second", "b:"}, {"Gone", "First", "a:"}, {nullptr, "Second", "b:"}};
  for (const auto& c : cases) {
    std::string shown;
    driver_.AnswerDialog(kPrinterSettingsTemplateId, [&](HWND dialog) {
      shown = page_dialogs_test::SelectedText(GetDlgItem(dialog, kPrinterComboId));
      PressButton(dialog, IDOK);
    });
    CPrinterSettingsDlg dialog;
    EXPECT_EQ(dialog.Run(c.given), IDOK);
    ExpectAllAnswered();
    EXPECT_EQ(shown, c.chosen);
    EXPECT_EQ(dialog.GetPrinterName(), c.chosen);
    EXPECT_EQ(dialog.GetPortName(), c.port);
  }
}

TEST_F(PrinterSettingsDlgTest, Windows9xLeavesOutHiddenPrintersAndTheFax) {
  const ScopedPrinters printers({Printer("Shown", "a:", 0),
                                 Printer("Hidden", "b:", PRINTER_ATTRIBUTE_HIDDEN),
                                 Printer("98FAX", "c:", 0)});
  std::vector<framework::CString> names;
  // On the default platform all three printers are listed.
  EXPECT_EQ(CPrinterList::EnumPrinterNames(names), 3);
  names.clear();
  // Under Windows 98 the hidden printer and 98FAX are left out.
  const ScopedWindowsVersion windows98(4, 10, VER_PLATFORM_WIN32_WINDOWS);
  EXPECT_EQ(CPrinterList::EnumPrinterNames(names), 1);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], "Shown");
  // Level 4 gives nothing under Windows 9x while level 5 still gives the printer.
  EXPECT_TRUE(CPrinterList::GetPrinterInfo("Shown", 4).empty()) << "not a level of Windows 9x";
  EXPECT_FALSE(CPrinterList::GetPrinterInfo("Shown", 5).empty());
}

TEST_F(PrinterSettingsDlgTest, EditedPropertiesAreStoredInTheirPrinterOnly) {
  const ScopedPrinters printers(
      {Printer("First", "a:", PRINTER_ATTRIBUTE_DEFAULT), Printer("Second", "b:", 0)});
  // Edited on the first, confirmed on the second: neither changes.
  AnswerLandscapeProperties();
  std::string chosen;
  driver_.AnswerDialog(kPrinterSettingsTemplateId, [](HWND dialog) {
    FocusItem(dialog, kPrinterComboId);
    // Space on the focused combo leaves Second chosen, as the next answer reads back.
    TypeAll({{VK_SPACE}});
  });
  driver_.AnswerDialog(kPrinterSettingsTemplateId, [&](HWND dialog) {
    chosen = page_dialogs_test::SelectedText(GetDlgItem(dialog, kPrinterComboId));
    PressButton(dialog, IDOK);
  });
  {
    CPrinterSettingsDlg dialog;
    EXPECT_EQ(dialog.Run("First"), IDOK);
    EXPECT_EQ(dialog.GetPrinterName(), "Second");
  }
  ExpectAllAnswered();
  EXPECT_EQ(chosen, "Second");
  // Properties edited on First and confirmed on Second leave both printers portrait.
  EXPECT_EQ(DefaultOrientation("First"), DMORIENT_PORTRAIT);
  EXPECT_EQ(DefaultOrientation("Second"), DMORIENT_PORTRAIT);

  // Cancelled: nothing stored either.
  AnswerLandscapeProperties();
  driver_.AnswerDialog(kPrinterSettingsTemplateId, [](HWND) { TypeAll({{VK_ESCAPE}}); });
  {
    CPrinterSettingsDlg dialog;
    EXPECT_EQ(dialog.Run("First"), IDCANCEL);
  }
  ExpectAllAnswered();
  EXPECT_EQ(DefaultOrientation("First"), DMORIENT_PORTRAIT);

  // Confirmed on the printer edited: its default is landscape now.
  AnswerLandscapeProperties();
  driver_.AnswerDialog(kPrinterSettingsTemplateId, [](HWND dialog) { PressButton(dialog, IDOK); });
  {
    CPrinterSettingsDlg dialog;
    EXPECT_EQ(dialog.Run("First"), IDOK);
  }
  ExpectAllAnswered();
  EXPECT_EQ(DefaultOrientation("First"), DMORIENT_LANDSCAPE);
  EXPECT_EQ(DefaultOrientation("Second"), DMORIENT_PORTRAIT);
}

}  // namespace
