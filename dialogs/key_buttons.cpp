// Push buttons, radio buttons and check boxes: Space walks along a row of
// buttons (the dialog's arrow keys move within a group, and clicking an
// auto radio button that way checks it), the arrows across a check box
// toggle it, and Up and Down leave the button.
#include "dialogs/key_controls.h"
#include "dialogs/key_emulation.h"

using namespace key_emulation;
using platform::MSG;
using platform::VK_LEFT;
using platform::VK_RETURN;
using platform::VK_RIGHT;
using platform::VK_SPACE;

namespace {

bool IsFullWidthSpace(const MSG* msg) {
  return msg->message == platform::WM_IME_CHAR && msg->wParam == kFullWidthSpace;
}

// Space, and the full-width space, go to the next button, with Shift to
// the previous one.
platform::BYTE StepKey() { return ShiftHeld() ? VK_LEFT : VK_RIGHT; }

}  // namespace

bool CKeyPushButton::PreTranslateMessage(MSG* msg) {
  if (msg->hwnd != m_hWnd) return false;
  CloseGuideOnPress(m_pSupport, msg);
  if (IsFullWidthSpace(msg)) {
    EmitKey(Active(m_pSupport) ? StepKey() : VK_SPACE);
    return true;
  }
  if (!Active(m_pSupport)) return false;
  if (const std::optional<bool> left = LeaveByUpDown(msg)) return *left;
  if (IsKeyDown(msg, VK_SPACE)) Rewrite(msg, StepKey());
  return false;
}

bool CKeyRadioButton::PreTranslateMessage(MSG* msg) {
  if (msg->hwnd != m_hWnd) return false;
  CloseGuideOnPress(m_pSupport, msg);
  if (IsFullWidthSpace(msg)) {
    EmitKey(Active(m_pSupport) ? StepKey() : VK_SPACE);
    return true;
  }
  if (!Active(m_pSupport)) return false;
  if (const std::optional<bool> left = LeaveByUpDown(msg)) return *left;
  if (IsKeyDown(msg, VK_SPACE)) Rewrite(msg, StepKey());
  if (IsKeyDown(msg, VK_RETURN) && !ShiftHeld()) Rewrite(msg, platform::VK_TAB);
  return false;
}

bool CKeyCheckBox::PreTranslateMessage(MSG* msg) {
  if (msg->hwnd != m_hWnd) return false;
  CloseGuideOnPress(m_pSupport, msg);
  if (IsFullWidthSpace(msg)) {
    EmitKey(VK_SPACE);
    return true;
  }
  if (!Active(m_pSupport)) return false;
  if (const std::optional<bool> left = LeaveByUpDown(msg)) return *left;
  const bool arrowAcross = msg->wParam == VK_LEFT || msg->wParam == VK_RIGHT;
  // Both halves of the key, so that the box toggles as it does on Space.
  if (arrowAcross && (msg->message == platform::WM_KEYDOWN || msg->message == platform::WM_KEYUP))
    Rewrite(msg, VK_SPACE);
  if (IsKeyDown(msg, VK_RETURN) && !ShiftHeld()) Rewrite(msg, platform::VK_TAB);
  return false;
}
