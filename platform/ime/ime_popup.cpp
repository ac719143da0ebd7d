/*
 * Manages the single popup window behind each ImePopup. MadeFor registers the class on first use,
 * then creates the popup topmost, owned by the user's top-level window, and stores the object in
 * GWLP_USERDATA for Proc. Proc sends painting to the object's Paint, never lets the popup
 * activate, and clears window_ when the window is destroyed. The popup may die with its owner, and
 * the next MadeFor then creates a new one.
 */
#include "platform/ime_popup.h"

#include <algorithm>

#include "platform/input.h"
#include "platform/paint.h"
#include "platform/system_info.h"
#include "platform/window_message.h"

namespace platform {

namespace {

bool Registered(const char* className, WNDPROC proc) {
  WNDCLASS known;
  // A class already registered under the name is reused as it is.
  if (GetClassInfo(className, &known)) return true;
  WNDCLASS windowClass;
  windowClass.lpfnWndProc = proc;
  windowClass.lpszClassName = className;
  return RegisterClass(windowClass) != 0;
}

POINT OnScreen(POINT at, SIZE size) {
  const int32_t right = GetSystemMetrics(SM_CXSCREEN) - size.cx;
  const int32_t bottom = GetSystemMetrics(SM_CYSCREEN) - size.cy;
  // The popup is pulled back so all of it is on the screen; when it is larger than the screen, 0
  // wins. For example, on a 1024-pixel screen a 200-wide popup asked for at x 900 goes to 824.
  return POINT{std::max(0, std::min(at.x, right)), std::max(0, std::min(at.y, bottom))};
}

}  // namespace

ImePopup::~ImePopup() {
  if (IsWindow(window_)) DestroyWindow(window_);
}

void ImePopup::Hide() {
  if (IsWindow(window_)) ShowWindow(window_, SW_HIDE);
}

bool ImePopup::MadeFor(HWND user) {
  if (IsWindow(window_)) return true;
  if (!Registered(className_, Proc)) return false;
  window_ = CreateWindowEx(WS_EX_TOPMOST, className_, "", WS_POPUP, 0, 0, 1, 1,
                           GetAncestor(user, GA_ROOT), 0, nullptr);
  if (window_ == kNoWindow) return false;
  // The pointer is set only after creation, so messages sent while creating see none; Proc checks
  // for that.
  SetWindowLongPtr(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return true;
}

void ImePopup::ShowAt(HWND user, POINT clientPoint, SIZE size) {
  ClientToScreen(user, &clientPoint);
  ShowOnScreen(clientPoint, size);
}

void ImePopup::ShowOnScreen(POINT screenPoint, SIZE size) {
  const POINT at = OnScreen(screenPoint, size);
  SetWindowPos(window_, kNoWindow, at.x, at.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  // The popup is redrawn even when it does not move, since its content may have changed.
  InvalidateRect(window_, nullptr, false);
  if (!IsWindowVisible(window_)) ShowWindow(window_, SW_SHOWNOACTIVATE);
}

LRESULT ImePopup::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<ImePopup*>(GetWindowLongPtr(window, GWLP_USERDATA));
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      const HDC dc = BeginPaint(window, &paint);
      RECT client;
      GetClientRect(window, &client);
      if (self != nullptr) self->Paint(dc, client);
      EndPaint(window, &paint);
      return 0;
    }
    // Erasing is skipped, since each Paint fills its whole client area.
    case WM_ERASEBKGND:
      return 1;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_NCDESTROY:
      // Gone with its owner: the next showing makes a new one.
      if (self != nullptr) self->window_ = kNoWindow;
      break;
    default:
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace platform
