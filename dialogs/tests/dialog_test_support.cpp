/*
 * Holds the input helpers and SupportedDialog's message map. Type puts a key and its modifiers on
 * the input queue at once, while TypeInto and TypeImeCharacter pump between steps so the dialog
 * handles each before the next. Pump drains every queued message, offering those for the dialog or
 * its children to the pre-translate walk first. The map routes WM_DESTROY to OnDestroy, which
 * drops the support object.
 */
#include "dialog_test_support.h"

#include "platform/window_message.h"

namespace dialog_test {

void Type(const Key& key) {
  using platform::keybd_event;
  // Modifiers go down before the key and come up after it in reverse order, so both of the key's
  // events see them held.
  if (key.shift) keybd_event(platform::VK_SHIFT, 0, 0, 0);
  if (key.ctrl) keybd_event(platform::VK_CONTROL, 0, 0, 0);
  keybd_event(key.vk, 0, 0, 0);
  keybd_event(key.vk, 0, platform::KEYEVENTF_KEYUP, 0);
  if (key.ctrl) keybd_event(platform::VK_CONTROL, 0, platform::KEYEVENTF_KEYUP, 0);
  if (key.shift) keybd_event(platform::VK_SHIFT, 0, platform::KEYEVENTF_KEYUP, 0);
}

void TypeInto(platform::HWND dialog, const Key& key) {
  using platform::keybd_event;
  if (key.shift) keybd_event(platform::VK_SHIFT, 0, 0, 0);
  if (key.ctrl) keybd_event(platform::VK_CONTROL, 0, 0, 0);
  // Pumping here lets the dialog see the modifier held before the key; the pump after the key
  // handles it, and what it queued, before release.
  Pump(dialog);
  keybd_event(key.vk, 0, 0, 0);
  keybd_event(key.vk, 0, platform::KEYEVENTF_KEYUP, 0);
  Pump(dialog);
  if (key.ctrl) keybd_event(platform::VK_CONTROL, 0, platform::KEYEVENTF_KEYUP, 0);
  if (key.shift) keybd_event(platform::VK_SHIFT, 0, platform::KEYEVENTF_KEYUP, 0);
  Pump(dialog);
}

void Pump(platform::HWND dialog) {
  platform::MSG msg;
  while (platform::PeekMessage(&msg, platform::kNoWindow, 0, 0, platform::PM_REMOVE)) {
    const bool forDialog = msg.hwnd == dialog || platform::IsChild(dialog, msg.hwnd);
    // A message the walk consumes is neither translated nor dispatched; messages for other windows
    // skip the walk.
    if (forDialog && framework::WalkPreTranslateTree(dialog, &msg)) continue;
    platform::TranslateMessage(&msg);
    platform::DispatchMessage(&msg);
  }
}

void TypeImeCharacter(platform::HWND dialog, platform::WPARAM code, bool shift) {
  if (shift) {
    platform::keybd_event(platform::VK_SHIFT, 0, 0, 0);
    Pump(dialog);
  }
  // Posted to whichever window has focus, so it goes through Pump's walk like typed input.
  platform::PostMessage(platform::GetFocus(), platform::WM_IME_CHAR, code, 1);
  Pump(dialog);
  if (shift) {
    platform::keybd_event(platform::VK_SHIFT, 0, platform::KEYEVENTF_KEYUP, 0);
    Pump(dialog);
  }
}

// clang-format off
BEGIN_MESSAGE_MAP(SupportedDialog, framework::CDialog)
  framework::OnMessage<platform::WM_DESTROY>(&SupportedDialog::OnDestroy),
END_MESSAGE_MAP()
// clang-format on

}  // namespace dialog_test
