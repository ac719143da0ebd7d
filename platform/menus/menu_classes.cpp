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

// Linking the menus lends the window system their classes and the menu
// keys' and context menu's default handling; the library's link option
// names this mark, so every program that has the menus has them.
extern "C" {
extern const bool LexoraMenusLent;
const bool LexoraMenusLent =
    platform::AddSystemClassList(platform::MenuClasses) &&
    platform::LendMenuDefaults({platform::DefaultMenuKeys, platform::DefaultContextMenu});
}
