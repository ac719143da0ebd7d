#include "ime_popup.h"

#include <algorithm>

#include "platform/input.h"
#include "platform/paint.h"
#include "platform/system_info.h"
#include "platform/window.h"
#include "platform/window_message.h"

namespace platform::ime_popup {

namespace {

bool RegisterPopupClass(const char* className, WNDPROC proc) {
  WNDCLASS known;
  if (GetClassInfo(className, &known)) return true;
  WNDCLASS windowClass;
  windowClass.lpfnWndProc = proc;
  windowClass.lpszClassName = className;
  return RegisterClass(windowClass) != 0;
}

POINT OnScreen(POINT at, SIZE size) {
  const int32_t right = GetSystemMetrics(SM_CXSCREEN) - size.cx;
  const int32_t bottom = GetSystemMetrics(SM_CYSCREEN) - size.cy;
  return POINT{std::max(0, std::min(at.x, right)), std::max(0, std::min(at.y, bottom))};
}

}  // namespace

HWND Create(const char* className, WNDPROC proc, HWND owner, void* self) {
  if (!RegisterPopupClass(className, proc)) return kNoWindow;
  const HWND popup = CreateWindowEx(WS_EX_TOPMOST, className, "", WS_POPUP, 0, 0, 1, 1,
                                    GetAncestor(owner, GA_ROOT), 0, nullptr);
  if (popup != kNoWindow) SetWindowLongPtr(popup, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  return popup;
}

void ShowAt(HWND popup, HWND user, POINT clientPoint, SIZE size) {
  ClientToScreen(user, &clientPoint);
  ShowOnScreen(popup, clientPoint, size);
}

void ShowOnScreen(HWND popup, POINT screenPoint, SIZE size) {
  const POINT at = OnScreen(screenPoint, size);
  SetWindowPos(popup, kNoWindow, at.x, at.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(popup, nullptr, false);
  if (!IsWindowVisible(popup)) ShowWindow(popup, SW_SHOWNOACTIVATE);
}

bool CommonAnswer(UINT message, LRESULT* result) {
  switch (message) {
    case WM_ERASEBKGND:
      *result = 1;
      return true;
    case WM_MOUSEACTIVATE:
      *result = MA_NOACTIVATE;
      return true;
    default:
      return false;
  }
}

}  // namespace platform::ime_popup
