// The menus' window classes: the pop-up menu and the menu bar's strip.
#pragma once

#include <vector>

#include "platform/window.h"

namespace platform {

LRESULT PopupMenuProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT MenuBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

std::vector<WNDCLASS> MenuClasses();

// Lends the window system the menus' classes and their handling of the
// menu keys and the context menu (platform/window_parts.h); the controls'
// InitWindowClasses calls it.
void InitMenus();

}  // namespace platform
