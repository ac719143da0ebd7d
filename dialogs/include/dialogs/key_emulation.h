// What the keyboard-operated controls share (key_controls.h): reading
// Shift and Ctrl as the message being handled left them, handing keys to
// the input queue, moving to the previous or next control through the
// dialog's own Tab handling, and closing the guide window when the user
// acts. Internal to those controls.
#pragma once

#include <cstdint>
#include <optional>

#include "dialogs/dlg_control_support.h"
#include "platform/input.h"

namespace key_emulation {

// The full-width space as the input method hands it over, and its bytes.
inline constexpr platform::WPARAM kFullWidthSpace = 0x8140;
inline constexpr platform::WPARAM kFullWidthSpaceLead = 0x81;
inline constexpr platform::WPARAM kFullWidthSpaceTrail = 0x40;
inline constexpr platform::WPARAM kSpaceCharacter = 0x20;

// The key's high bit in the thread's keyboard state.
bool IsHeld(platform::BYTE vk);
inline bool ShiftHeld() { return IsHeld(platform::VK_SHIFT); }
inline bool CtrlHeld() { return IsHeld(platform::VK_CONTROL); }

// Presses and releases the key; `scan` kMarkedKeyScan marks it.
void EmitKey(platform::BYTE vk, platform::BYTE scan = 0);
// Releases a key without pressing it.
void ReleaseKey(platform::BYTE vk);

// Shift+Tab to the dialog, pressing Shift only when it is not held. The
// key being handled is swallowed.
void EmitPreviousControl();
// Tab to the dialog with Shift up: rewrites the message to Tab when Shift
// is not held, else releases Shift round a Tab and swallows it. Answers
// PreTranslateMessage's verdict.
bool MoveToNextControl(platform::MSG* msg);

// Up and Down leave the control for the previous and next one:
// PreTranslateMessage's verdict for them, none for another message.
std::optional<bool> LeaveByUpDown(platform::MSG* msg);

// The message's key, with its message kind.
inline bool IsKeyDown(const platform::MSG* msg, platform::BYTE vk) {
  return msg->message == platform::WM_KEYDOWN && msg->wParam == vk;
}
inline void Rewrite(platform::MSG* msg, platform::BYTE vk) { msg->wParam = vk; }

// A key or mouse press in a taken-over control closes the guide window.
void CloseGuideOnPress(CDlgControlSupport* support, const platform::MSG* msg);
// Whether keys are rewritten: a support object whose support is on.
inline bool Active(const CDlgControlSupport* support) {
  return support != nullptr && support->IsActive();
}

// Runs the control's Enter handler; true when it dealt with the key.
bool RunEnterHandler(DlgEnterHandler handler, framework::CWnd* control, intptr_t value);

// Whether the marked key's lParam carries kMarkedKeyScan.
bool IsMarked(platform::UINT flags);
// Runs `handle` with Shift released in the thread's keyboard state, then
// puts Shift back as it was.
template <class Handle>
void WithoutShift(Handle handle) {
  platform::KeyboardState state{};
  platform::GetKeyboardState(&state);
  const platform::BYTE shift = state[platform::VK_SHIFT];
  state[platform::VK_SHIFT] = 0;
  platform::SetKeyboardState(state);
  handle();
  platform::GetKeyboardState(&state);
  state[platform::VK_SHIFT] = shift;
  platform::SetKeyboardState(state);
}

// Tells the control's parent a notification of the control.
void NotifyParent(framework::CWnd* control, platform::UINT code);

}  // namespace key_emulation
