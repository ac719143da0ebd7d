// The print-setup dialog: a modal dialog of our own controls in which the
// user chooses the printer (from the spooler's printers), the paper size
// and source, and the orientation. The common dialog PrintDlg with
// PD_PRINTSETUP (common_dialog.h) runs it.
//
// The dialog, read by the screen reader like any other: the printer as a
// drop-down list with where it prints to below it, the paper's size and
// source as drop-down lists, portrait and landscape as a pair of radio
// buttons (landscape unavailable on a printer that cannot turn paper),
// then OK and Cancel. Choosing another printer keeps the paper, source
// and orientation as far as the new printer takes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/dialog_template.h"
#include "platform/message_box.h"
#include "platform/spooler.h"
#include "platform/window_message.h"

namespace platform {

// The dialog's template and its controls, the ids the common dialog's
// callers name them by.
inline constexpr int32_t kPrintSetupTemplate = 1539;
inline constexpr int32_t kPrintSetupPortrait = 0x420;
inline constexpr int32_t kPrintSetupLandscape = 0x421;
inline constexpr int32_t kPrintSetupWhere = 0x44B;
inline constexpr int32_t kPrintSetupPaper = 0x471;
inline constexpr int32_t kPrintSetupSource = 0x472;
inline constexpr int32_t kPrintSetupPrinter = 0x473;

struct PrintSetupRequest {
  HWND owner = kNoWindow;
  // The printer chosen first; empty, or one the spooler does not list,
  // for the default printer.
  std::string printer;
  // The paper, source and orientation chosen first, as far as the
  // printer takes them; none for the printer's defaults. A mode of
  // another printer is taken as far as this one takes it.
  std::optional<DEVMODEA> mode;
  // The printer's own properties: no other printer can be chosen.
  bool onlyThisPrinter = false;
};

struct PrintSetupResult {
  // IDOK, IDCANCEL, or -1 when the dialog could not be made or there is
  // no printer to choose.
  intptr_t answer = IDCANCEL;
  // The chosen printer, after IDOK.
  PrinterModel printer;
  bool isDefault = false;
  // The chosen paper, source and orientation as the printer took them.
  DEVMODEA mode;
};

PrintSetupResult RunPrintSetup(const PrintSetupRequest& request);

// The dialog's template, registered by the first run.
DialogTemplate PrintSetupTemplate();

}  // namespace platform
