/*
 * Builds the view's right-click popup: cut, copy and paste items, a separator, then the main
 * menu's format and table submenus attached by reference. The loaded main menu is kept alive
 * beside the popup because the popup only borrows its submenus, and the destructor must detach
 * them first. Track shows the built popup for an owner window.
 */
#include "app/view_context_menu.h"

#include "app/app_ids.h"
#include "framework/framework_ids.h"
#include "framework/resource_menus.h"
#include "framework/wnd.h"
#include "platform/menu_window.h"

namespace {

// Where the main menu keeps its format and table menus.
constexpr int kFormatMenuPosition = 3;
constexpr int kTableMenuPosition = 4;
// The popup shows where it is asked to, nothing else chosen.
constexpr platform::UINT kTrackFlags = 0;

// 切り取り(&T)\tCtrl+X
constexpr char kCutItem[] = "\x90\xD8\x82\xE8\x8E\xE6\x82\xE8(&T)\tCtrl+X";
// コピー(&C)\tCtrl+C
constexpr char kCopyItem[] = "\x83\x52\x83\x73\x81\x5B(&C)\tCtrl+C";
// 貼り付け(&P)\tCtrl+V
constexpr char kPasteItem[] = "\x93\x5C\x82\xE8\x95\x74\x82\xAF(&P)\tCtrl+V";
// 書式(&F)
constexpr char kFormatItem[] = "\x8F\x91\x8E\xAE(&F)";
// 表罫線(&K)
constexpr char kTableItem[] = "\x95\x5C\x8C\x72\x90\xFC(&K)";

}  // namespace

CViewContextMenu::CViewContextMenu() {
  using namespace platform;
  loaded_ = framework::LoadMenu(app_ids::IDR_MAINFRAME);
  if (loaded_ == kNoMenu) return;
  popup_ = CreatePopupMenu();
  if (popup_ == kNoMenu) return;
  AppendMenu(popup_, MF_STRING, framework::ID_EDIT_CUT, kCutItem);
  AppendMenu(popup_, MF_STRING, framework::ID_EDIT_COPY, kCopyItem);
  AppendMenu(popup_, MF_STRING, framework::ID_EDIT_PASTE, kPasteItem);
  AppendMenu(popup_, MF_SEPARATOR, 0, nullptr);
  const struct {
    int position;
    const char* caption;
  } borrowedMenus[] = {{kFormatMenuPosition, kFormatItem}, {kTableMenuPosition, kTableItem}};
  for (const auto& menu : borrowedMenus) {
    const HMENU submenu = GetSubMenu(loaded_, menu.position);
    // borrowed_ counts only submenus actually attached, so the destructor detaches exactly those.
    if (submenu != kNoMenu && AppendMenu(popup_, MF_POPUP, submenu, menu.caption)) ++borrowed_;
  }
}

CViewContextMenu::~CViewContextMenu() {
  using namespace platform;
  if (popup_ != kNoMenu) {
    // The borrowed submenus go back to the loaded menu, which destroys them.
    for (; borrowed_ > 0; --borrowed_)
      RemoveMenu(popup_, static_cast<UINT>(GetMenuItemCount(popup_) - 1), MF_BYPOSITION);
    DestroyMenu(popup_);
  }
  // Destroying the loaded menu after the popup also frees the submenus it lent.
  if (loaded_ != kNoMenu) DestroyMenu(loaded_);
}

bool CViewContextMenu::Track(platform::POINT screen, framework::CWnd* owner) const {
  // Reports failure without showing anything when construction stopped early or no owner is given.
  if (popup_ == platform::kNoMenu || owner == nullptr) return false;
  return platform::TrackPopupMenu(popup_, kTrackFlags, screen.x, screen.y, 0, owner->GetSafeHwnd(),
                                  nullptr) != 0;
}
