// The single-line edit: Up and Down leave it (Ctrl with them steps the
// up-down control it is the buddy of), Enter moves on unless the dialog's
// handler takes it. Edits are taken over only while support is on.
#include "dialogs/key_controls.h"
#include "dialogs/key_emulation.h"

using namespace key_emulation;

void CKeyEdit::SetEnterHandler(DlgEnterHandler handler, intptr_t value) {
  m_pEnterHandler = handler;
  m_nEnterValue = value;
}

bool CKeyEdit::PreTranslateMessage(platform::MSG* msg) {
  if (msg->hwnd != m_hWnd) return false;
  CloseGuideOnPress(m_pSupport, msg);
  if (msg->message != platform::WM_KEYDOWN) return false;
  switch (msg->wParam) {
    case platform::VK_RETURN:
      if (ShiftHeld()) return false;
      if (RunEnterHandler(m_pEnterHandler, this, m_nEnterValue)) return true;
      Rewrite(msg, platform::VK_TAB);
      return false;
    case platform::VK_UP:
    case platform::VK_DOWN:
      if (m_nSpinBuddy != 0 && CtrlHeld()) return false;
      return *LeaveByUpDown(msg);
    default:
      return false;
  }
}
