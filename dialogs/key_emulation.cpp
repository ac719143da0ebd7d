/*
 * Helpers that the key-handling controls share: they read key state, synthesize key presses with
 * keybd_event, rewrite a message in place, and notify a control's parent.
 */
#include "dialogs/key_emulation.h"

#include "dialogs/key_controls.h"
#include "platform/control_notify.h"

namespace key_emulation {

using platform::BYTE;
using platform::KEYEVENTF_KEYUP;
using platform::VK_SHIFT;
using platform::VK_TAB;

bool IsHeld(BYTE vk) {
  platform::KeyboardState state{};
  platform::GetKeyboardState(&state);
  // The high bit of a key's state byte is set while the key is down.
  return (state[vk] & 0x80) != 0;
}

void EmitKey(BYTE vk, BYTE scan) {
  platform::keybd_event(vk, scan, 0, 0);
  platform::keybd_event(vk, scan, KEYEVENTF_KEYUP, 0);
}

void ReleaseKey(BYTE vk) { platform::keybd_event(vk, 0, KEYEVENTF_KEYUP, 0); }

void EmitPreviousControl() {
  if (ShiftHeld()) {
    EmitKey(VK_TAB);
    return;
  }
  platform::keybd_event(VK_SHIFT, 0, 0, 0);
  EmitKey(VK_TAB);
  ReleaseKey(VK_SHIFT);
}

// Without Shift the message itself becomes Tab and goes on (false). With Shift held, Shift is
// released so the emitted Tab moves forward, then pressed again, and the original message is
// swallowed (true).
bool MoveToNextControl(platform::MSG* msg) {
  if (!ShiftHeld()) {
    Rewrite(msg, VK_TAB);
    return false;
  }
  ReleaseKey(VK_SHIFT);
  EmitKey(VK_TAB);
  platform::keybd_event(VK_SHIFT, 0, 0, 0);
  return true;
}

// Empty for any key but Up and Down, so the caller keeps its own handling.
std::optional<bool> LeaveByUpDown(platform::MSG* msg) {
  if (IsKeyDown(msg, platform::VK_UP)) {
    EmitPreviousControl();
    return true;
  }
  if (IsKeyDown(msg, platform::VK_DOWN)) return MoveToNextControl(msg);
  return std::nullopt;
}

void CloseGuideOnPress(CDlgControlSupport* support, const platform::MSG* msg) {
  if (support == nullptr || support->GetGuide() == nullptr) return;
  if (msg->message == platform::WM_KEYDOWN || msg->message == platform::WM_LBUTTONDOWN ||
      msg->message == platform::WM_RBUTTONDOWN)
    support->CloseGuide();
}

bool RunEnterHandler(DlgEnterHandler handler, framework::CWnd* control, intptr_t value) {
  return handler != nullptr && handler(control, value) != 0;
}

bool IsMarked(platform::UINT flags) { return (flags & kMarkedKeyScan) != 0; }

void NotifyParent(framework::CWnd* control, platform::UINT code) {
  const platform::HWND window = control->GetSafeHwnd();
  // wParam carries the control ID and the notification code, lParam the control's handle, as in a
  // control's own WM_COMMAND notification.
  platform::SendMessage(
      platform::GetParent(window), platform::WM_COMMAND,
      platform::MakeWParam(static_cast<platform::UINT>(control->GetDlgCtrlID()), code),
      static_cast<platform::LPARAM>(window));
}

}  // namespace key_emulation
