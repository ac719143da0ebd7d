// What the window system's tests share.
#pragma once

#include "platform/input.h"
#include "platform/window.h"
#include "platform/window_message.h"

namespace platform {

inline ATOM RegisterTestClass(const char* name, WNDPROC proc, UINT style = 0) {
  WNDCLASS windowClass;
  windowClass.style = style;
  windowClass.lpfnWndProc = proc;
  windowClass.lpszClassName = name;
  return RegisterClass(windowClass);
}

// Presses and lets go of the key, then handles what it brought, as the
// program's message loop does.
inline void PressAndHandle(BYTE vk) {
  keybd_event(vk, 0, 0, 0);
  keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
  MSG msg;
  while (PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

}  // namespace platform
