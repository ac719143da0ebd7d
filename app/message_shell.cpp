/*
 * Finds the message shell by casting the framework's main window.
 */
#include "app/message_shell.h"

#include "framework/main_window.h"
#include "framework/wnd.h"

// dynamic_cast gives null when the main window is missing or is not a CMessageShell, so callers
// must check the result.
CMessageShell* GetMessageShell() {
  return dynamic_cast<CMessageShell*>(framework::AfxGetMainWnd());
}
