// What the libraries above the window system lend it: their window classes
// (the menus', the controls'), the default handling of the menu keys and
// of the context menu, and the reading of the window the focus lands on.
// A program lends them once at start, before its first window, by calling
// InitWindowClasses (platform/control_classes.h), which the controls'
// library defines; a desktop built inside another sees what its parent
// was lent. Without them a program has no such classes, DefWindowProc
// answers the menu keys 0 and a focus change reads nothing.
#pragma once

#include <vector>

#include "platform/window.h"

namespace platform {

// Adds a library's classes to the list.
using ClassLender = void (*)(std::vector<WNDCLASS>& classes);
using FocusReader = void (*)(HWND window);

// Each lender once, however often lent.
void LendWindowClasses(ClassLender lender);
// WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR and WM_SYSCOMMAND; and
// WM_RBUTTONUP, WM_KEYUP and WM_CONTEXTMENU.
void LendMenuHandling(WNDPROC menuKeys, WNDPROC contextMenu);
void LendFocusReading(FocusReader reader);

// Every class lent, made when a window tree is. They cannot be
// unregistered, and a reset of the window system keeps them. Internal to
// the window system, as are the two below.
std::vector<WNDCLASS> SystemClasses();
// The lent handling, null where none was lent.
WNDPROC LentMenuKeys();
WNDPROC LentContextMenu();
FocusReader LentFocusReading();

}  // namespace platform
