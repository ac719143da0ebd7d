#include "platform/menu_classes.h"

#include "platform/cursor.h"
#include "platform/menu_defaults.h"
#include "platform/menu_session.h"
#include "platform/menu_window.h"
#include "platform/system_classes.h"

namespace platform {

std::vector<WNDCLASS> MenuClasses() {
  WNDCLASS popupMenu;
  popupMenu.lpfnWndProc = PopupMenuProc;
  popupMenu.hCursor = LoadCursor(0, IDC_ARROW);
  popupMenu.lpszClassName = kPopupMenuClass;

  WNDCLASS menuBar;
  menuBar.lpfnWndProc = MenuBarProc;
  menuBar.hCursor = LoadCursor(0, IDC_ARROW);
  menuBar.lpszClassName = kMenuBarClass;

  return {popupMenu, menuBar};
}

}  // namespace platform

// What the menus lend the window system: their classes and the menu keys'
// and context menu's default handling. The window system refers to these
// weakly (a program without the menus goes without), and the library's
// link option names them, so every program that has the menus has them.
extern "C" {

void LexoraMenuClasses(std::vector<platform::WNDCLASS>& classes) {
  const std::vector<platform::WNDCLASS> menus = platform::MenuClasses();
  classes.insert(classes.end(), menus.begin(), menus.end());
}

platform::LRESULT LexoraMenuKeys(platform::HWND window, platform::UINT message,
                                 platform::WPARAM wParam, platform::LPARAM lParam) {
  return platform::DefaultMenuKeys(window, message, wParam, lParam);
}

platform::LRESULT LexoraContextMenu(platform::HWND window, platform::UINT message,
                                    platform::WPARAM wParam, platform::LPARAM lParam) {
  return platform::DefaultContextMenu(window, message, wParam, lParam);
}

}  // extern "C"
