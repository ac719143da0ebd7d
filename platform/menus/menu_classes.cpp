/*
 * Describes the popup-menu and menu-bar window classes, each with its procedure and the arrow
 * cursor, and lends them to the window system together with the default menu-key and context-menu
 * handlers.
 */
#include "platform/menu_classes.h"

#include "platform/cursor.h"
#include "platform/menu_session.h"
#include "platform/menu_window.h"
#include "platform/window_parts.h"

namespace platform {

namespace {

// Passed to LendWindowClasses; appends the menu classes to the list it is given.
void AddMenuClasses(std::vector<WNDCLASS>& classes) {
  const std::vector<WNDCLASS> menus = MenuClasses();
  classes.insert(classes.end(), menus.begin(), menus.end());
}

}  // namespace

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

void InitMenus() {
  LendWindowClasses(&AddMenuClasses);
  LendMenuHandling(&DefaultMenuKeys, &DefaultContextMenu);
}

}  // namespace platform
