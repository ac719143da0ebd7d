// The menus' window classes: the pop-up menu and the menu bar's strip.
// Internal to the menus.
#pragma once

#include <vector>

#include "platform/window.h"

namespace platform {

LRESULT PopupMenuProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT MenuBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

std::vector<WNDCLASS> MenuClasses();

}  // namespace platform
