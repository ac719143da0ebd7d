// A window's default handling of the menu keys and of the context menu
// (platform/menu_session.h), which the menus library lends DefWindowProc
// as it is linked in; a program without menus answers those messages 0.
#pragma once

#include "platform/window_message.h"

namespace platform {

// wParam the command (its low four bits are the system's own).
inline constexpr UINT WM_SYSCOMMAND = 0x0112;

struct MenuDefaults {
  // WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR and WM_SYSCOMMAND.
  WNDPROC keys = nullptr;
  // WM_RBUTTONUP, WM_KEYUP and WM_CONTEXTMENU.
  WNDPROC contextMenu = nullptr;
};

// Answers true so that the menus library can keep the answer as its mark.
bool LendMenuDefaults(MenuDefaults defaults);
MenuDefaults LentMenuDefaults();

}  // namespace platform
