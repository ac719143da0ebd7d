// The popup menu of the editing window's right mouse button and
// context-menu key: cut, copy and paste, then the main menu's format and
// table menus as its submenus. Those two are borrowed from a freshly
// loaded main menu, which keeps them: the popup gives them back before it
// goes, so that each menu is destroyed exactly once.
#pragma once

#include "platform/menu.h"
#include "platform/windef.h"

namespace framework {
class CWnd;
}

class CViewContextMenu {
 public:
  // Loads the main menu and builds the popup; Popup() is kNoMenu when the
  // menu could not be loaded or the popup made.
  CViewContextMenu();
  ~CViewContextMenu();
  CViewContextMenu(const CViewContextMenu&) = delete;
  CViewContextMenu& operator=(const CViewContextMenu&) = delete;

  platform::HMENU Popup() const { return popup_; }
  platform::HMENU Loaded() const { return loaded_; }

  // Tracks the popup at the screen point; a chosen command is posted to
  // the owner as WM_COMMAND. Whether one was chosen.
  bool Track(platform::POINT screen, framework::CWnd* owner) const;

 private:
  platform::HMENU loaded_ = platform::kNoMenu;
  platform::HMENU popup_ = platform::kNoMenu;
  // How many of the popup's last items are borrowed submenus.
  int borrowed_ = 0;
};
