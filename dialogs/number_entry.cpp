/*
 * Helpers shared by the number dialogs: Enter in an edit presses OK, up-down ranges are capped,
 * range and error texts are formatted, and a refused field is focused with its error shown.
 */
#include "dialogs/number_entry.h"

#include <algorithm>
#include <cstdio>

#include "dialogs/dlg_control_support.h"
#include "dialogs/up_down_range.h"
#include "platform/button.h"
#include "platform/dialog.h"
#include "platform/window.h"

namespace {

// (1～%d)
constexpr char kOneToBoundFormat[] = "(1\x81\x60%d)";
constexpr int kMessageBytes = 256;
constexpr int kSpinCap = 0x7FFF;

}  // namespace

int PressOkOnEnter(framework::CWnd* edit, intptr_t) {
  // Posted rather than sent, so the click is handled after the Enter key. A return of 1 tells the
  // caller the key was used; 0 means there was no dialog or OK button.
  framework::CWnd* dialog = edit != nullptr ? edit->GetParent() : nullptr;
  if (dialog == nullptr) return 0;
  const platform::HWND ok = platform::GetDlgItem(dialog->GetSafeHwnd(), platform::IDOK);
  if (ok == platform::kNoWindow) return 0;
  platform::PostMessage(dialog->GetSafeHwnd(), platform::WM_COMMAND,
                        platform::MakeWParam(platform::IDOK, platform::BN_CLICKED),
                        static_cast<platform::LPARAM>(ok));
  return 1;
}

void SetSpinRange(platform::HWND spin, int lower, int bound) {
  // A bound of 100000 becomes 32767, and a bound below lower becomes lower.
  SetUpDownRange(spin, lower, std::clamp(bound, lower, kSpinCap));
}

std::string OneToBoundText(int bound) { return FormatWithNumber(kOneToBoundFormat, bound); }

void ShowFieldError(framework::CDialog& dialog, CDlgControlSupport* support, int fieldId,
                    int labelId, const char* message) {
  dialog.GotoDlgCtrl(dialog.GetDlgItem(fieldId));
  ShowDialogError(support, &dialog, labelId, message, message);
}

std::string FormatWithNumber(const char* format, int number) {
  char text[kMessageBytes] = {};
  // Longer results are cut to 255 characters by snprintf.
  std::snprintf(text, sizeof text, format, number);
  return text;
}
