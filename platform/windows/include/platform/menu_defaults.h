// The system command that DefWindowProc answers itself, whatever the menus
// lend it (platform/window_parts.h): the system menu's close item.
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
