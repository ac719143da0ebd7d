// The controls' window classes, and the one call by which a program lends
// the window system the classes and handling of the libraries above it.
#pragma once

#include <vector>

#include "platform/window.h"

namespace platform {

LRESULT EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ScrollBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT MessageBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The dialog controls: each keeps its state in a ControlStates map
// (platform/control_state.h) and is listed in ControlClasses.
LRESULT ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT UpDownProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StatusBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

std::vector<WNDCLASS> ControlClasses();

// Lends the window system the menus' and the controls' classes, the menu
// keys' and context menu's handling and the reading of the window the focus
// lands on (platform/window_parts.h). A program calls it once at start,
// before its first window; the desktops built inside the current one see
// it too.
void InitWindowClasses();

}  // namespace platform
