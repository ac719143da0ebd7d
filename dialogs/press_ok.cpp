/*
 * Simulates a click on a dialog's OK button by posting the same command the button itself would
 * send.
 */
#include "dialogs/press_ok.h"

#include "platform/button.h"
#include "platform/control_notify.h"
#include "platform/dialog.h"
#include "platform/window.h"

bool PostOkCommand(platform::HWND dialog) {
  if (!platform::IsWindow(dialog)) return false;
  const platform::HWND ok = platform::GetDlgItem(dialog, platform::IDOK);
  if (ok == platform::kNoWindow) return false;
  // Posted, not sent, so the caller returns before the dialog handles it; lParam carries the
  // button's handle as a real click does.
  platform::PostMessage(dialog, platform::WM_COMMAND,
                        platform::MakeWParam(platform::IDOK, platform::BN_CLICKED),
                        static_cast<platform::LPARAM>(ok));
  return true;
}

int PressOkButton(framework::CWnd* control, intptr_t) {
  framework::CWnd* dialog = control != nullptr ? control->GetParent() : nullptr;
  return dialog != nullptr && PostOkCommand(dialog->GetSafeHwnd()) ? 1 : 0;
}
