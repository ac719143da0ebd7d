// Focus, activation and capture of the process's one input queue.
#include <mutex>

#include "platform/desktop.h"
#include "platform/display_backend.h"
#include "platform/imm.h"
#include "platform/input.h"
#include "platform/input_method.h"
#include "platform/input_queue.h"
#include "platform/input_reading.h"
#include "platform/reader_channel.h"
#include "platform/window.h"

namespace platform {

namespace {

class InputTargets {
 public:
  static constexpr DesktopSlot kSlot = DesktopSlot::kFocusTargets;

  // Answers the previous value.
  HWND Exchange(HWND InputTargets::*which, HWND window) {
    std::lock_guard lock(mutex_);
    const HWND previous = this->*which;
    this->*which = window;
    return previous;
  }
  HWND Get(HWND InputTargets::*which) {
    std::lock_guard lock(mutex_);
    return this->*which;
  }

  HWND focus = kNoWindow;
  HWND active = kNoWindow;
  HWND capture = kNoWindow;
  // The window SetFocus is on its way to while it activates the window's
  // top-level window.
  HWND aimedAt = kNoWindow;

 private:
  std::mutex mutex_;
};

InputTargets& Targets() { return Desktop::Current().Get<InputTargets>(); }

// The input method's side of a focus change: the window gaining the
// focus takes up its input context, the one losing it lets it go.
void TellInputContext(HWND window, bool active) {
  if (window == kNoWindow || InstalledInputMethod() == nullptr || !IsWindow(window)) return;
  SendMessage(window, WM_IME_SETCONTEXT, active ? 1 : 0, ISC_SHOWUIALL);
}

// Whether the focus only passes the window on its way to the one a
// SetFocus aims at: activation gives it to the top-level window's own
// choice first (a dialog's first control). The reader hears where it
// stays, with the dialog's caption, not a reading it would cut off.
bool PassesOnTheWay(HWND window) {
  const HWND aim = Targets().Get(&InputTargets::aimedAt);
  return aim != kNoWindow && window != aim && !IsChild(aim, window);
}

// A disabled top-level window takes neither the activation nor the keys:
// while a modal box holds its owner disabled, a focus asked for late (by a
// message posted before the box came) must not take the keys from the box.
bool InDisabledTopLevel(HWND window) { return !IsWindowEnabled(GetAncestor(window, GA_ROOT)); }

}  // namespace

HWND SetFocus(HWND window) {
  if (window != kNoWindow && (!IsWindow(window) || InDisabledTopLevel(window))) return kNoWindow;
  const HWND before = GetFocus();
  if (window == before) return before;
  const HWND top = GetAncestor(window, GA_ROOT);
  // Activation may focus the top-level window on the way, and through
  // it the window asked for, which may hand the focus on to a child of
  // its own (a combo box to its edit). Focusing it again would take the
  // focus from that child and give it back, and the reader would hear the
  // control a second time, cutting off the reading that came in with it.
  if (window != kNoWindow && top != GetActiveWindow()) {
    const HWND outerAim = Targets().Exchange(&InputTargets::aimedAt, window);
    SetActiveWindow(top);
    Targets().Exchange(&InputTargets::aimedAt, outerAim);
    const HWND now = GetFocus();
    if (now == window || IsChild(window, now)) return before;
  }
  const HWND previous = Targets().Exchange(&InputTargets::focus, window);
  TellInputContext(previous, false);
  if (previous != kNoWindow) SendMessage(previous, WM_KILLFOCUS, window, 0);
  TellInputContext(window, true);
  if (window != kNoWindow) SendMessage(window, WM_SETFOCUS, previous, 0);
  // A window that hands the focus on (a dialog to its control) is not
  // read: the one the focus stays on is. No focus reads as nothing, and
  // the next dialog's caption is read even if it has the last one's handle.
  if (GetFocus() == window) {
    if (!PassesOnTheWay(window)) ReportFocusMoved(window);
    ReportInputState(false);
  }
  return before;
}

HWND GetFocus() { return Targets().Get(&InputTargets::focus); }

HWND SetActiveWindow(HWND window) {
  if (window != kNoWindow && !IsWindow(window)) return kNoWindow;
  const HWND top = GetAncestor(window, GA_ROOT);
  if (top != kNoWindow && InDisabledTopLevel(top)) return kNoWindow;
  const HWND previous = Targets().Exchange(&InputTargets::active, top);
  if (previous == top) return previous;
  if (previous != kNoWindow) {
    SendMessage(previous, WM_ACTIVATE, WA_INACTIVE, static_cast<LPARAM>(top));
    if (top == kNoWindow) SendMessage(previous, WM_ACTIVATEAPP, 0, 0);
  }
  if (top != kNoWindow) {
    CurrentDisplay().ActivateNativeWindow(top);
    if (previous == kNoWindow) SendMessage(top, WM_ACTIVATEAPP, 1, 0);
    SendMessage(top, WM_ACTIVATE, WA_ACTIVE, static_cast<LPARAM>(previous));
  }
  return previous;
}

HWND GetActiveWindow() { return Targets().Get(&InputTargets::active); }

bool SetForegroundWindow(HWND window) {
  if (!IsWindow(window)) return false;
  const HWND top = GetAncestor(window, GA_ROOT);
  // Active already, it may still be behind another program's window.
  if (SetActiveWindow(window) == top) CurrentDisplay().ActivateNativeWindow(top);
  return true;
}

HWND SetCapture(HWND window) {
  const HWND previous = Targets().Exchange(&InputTargets::capture, window);
  if (previous != window) {
    CurrentDisplay().CaptureNativePointer(window == kNoWindow ? kNoWindow
                                                              : GetAncestor(window, GA_ROOT));
  }
  if (previous != kNoWindow && previous != window) {
    SendMessage(previous, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(window));
  }
  return previous;
}

bool ReleaseCapture() {
  SetCapture(kNoWindow);
  return true;
}

HWND GetCapture() { return Targets().Get(&InputTargets::capture); }

void ReleaseInputOf(HWND window) {
  if (GetCapture() == window) ReleaseCapture();
  const HWND focus = GetFocus();
  if (focus == window || IsChild(window, focus)) SetFocus(kNoWindow);
  if (GetActiveWindow() == window) {
    const HWND owner = GetWindow(window, GW_OWNER);
    SetActiveWindow(IsWindowVisible(owner) ? owner : kNoWindow);
  }
}

}  // namespace platform
