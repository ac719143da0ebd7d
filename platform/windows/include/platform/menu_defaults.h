// A window's default handling of the menu keys and of the context menu
// (platform/menu_session.h), which the menus library lends DefWindowProc
// through the entry points below, pulled into every program that links it.
// The window system refers to them weakly: a program without the menus
// answers those messages 0.
#pragma once

#include "platform/window_message.h"

namespace platform {

// wParam the command (its low four bits are the system's own).
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr WPARAM kSysCommandMask = 0xFFF0;
// The system menu's close item: the window is sent WM_CLOSE, as Alt+F4
// asks of the top-level window.
inline constexpr UINT SC_CLOSE = 0xF060;

}  // namespace platform

extern "C" {
// WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR and WM_SYSCOMMAND.
platform::LRESULT LexoraMenuKeys(platform::HWND window, platform::UINT message,
                                 platform::WPARAM wParam, platform::LPARAM lParam);
// WM_RBUTTONUP, WM_KEYUP and WM_CONTEXTMENU.
platform::LRESULT LexoraContextMenu(platform::HWND window, platform::UINT message,
                                    platform::WPARAM wParam, platform::LPARAM lParam);
}
