/*
 * Keeps every menu in one table of handles to item lists, held in the current desktop and guarded
 * by one mutex that the public calls take for the whole of their work. Calls on a single item go
 * through Locate, which finds it by position in the menu itself or by command anywhere below it,
 * and hand back a Place pointing into the list that holds it; that pointer is used only while the
 * lock is still held. A popup item owns the menu it opens, so destroying a menu or deleting such
 * an item tears down the whole subtree.
 */
#include "platform/menu.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/desktop.h"
#include "platform/menu_store.h"

namespace platform {

namespace {

// EnableMenuItem swaps only this pair, so MF_ENABLED (0) clears both bits.
constexpr UINT kEnableFlags = MF_GRAYED | MF_DISABLED;
constexpr UINT kCheckFlags = MF_CHECKED;
// The flags an item keeps from AppendMenu, InsertMenu and ModifyMenu.
constexpr UINT kItemFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR;
// GetMenuState puts a popup's item count in bits 8 to 15: a popup with 3 items adds 0x0300 to the
// item's flags.
constexpr int kPopupCountShift = 8;
constexpr UINT kPopupCountMask = 0xFF;

struct Menu {
  std::vector<MenuItem> items;
};

// Where an item was found: its menu's items and its index there.
struct Place {
  // Points into a Menu held in the table; it stays valid only while the lock is held and nothing
  // is inserted into or erased from that list.
  std::vector<MenuItem>* items = nullptr;
  size_t index = 0;
  MenuItem& item() const { return (*items)[index]; }
};

// Every menu of the process, by handle. Menus are shared by all threads.
class MenuTable {
 public:
  static constexpr DesktopSlot kSlot = DesktopSlot::kMenus;

  std::mutex& mutex() { return mutex_; }

  // Everything below expects the lock held.
  HMENU Add() {
    // Handles count up from kFirstMenu and are not reused after a menu is destroyed.
    const HMENU handle = next_++;
    menus_[handle] = Menu{};
    return handle;
  }
  Menu* Find(HMENU menu) {
    const auto it = menus_.find(menu);
    return it == menus_.end() ? nullptr : &it->second;
  }
  void Destroy(HMENU menu) {
    const auto it = menus_.find(menu);
    if (it == menus_.end()) return;
    // The items are moved out and the entry is erased before the popups are destroyed, so a popup
    // that opens this menu again finds it gone and the recursion stops.
    const std::vector<MenuItem> items = std::move(it->second.items);
    menus_.erase(it);
    for (const MenuItem& item : items) {
      if (item.IsPopup()) Destroy(item.popup);
    }
  }
  // By position in the menu itself, by command in it and then in its
  // popups, depth first.
  std::optional<Place> Locate(HMENU menu, UINT item, UINT flags) {
    Menu* found = Find(menu);
    if (found == nullptr) return std::nullopt;
    if ((flags & MF_BYPOSITION) != 0) {
      // Out-of-range positions, kMenuEnd among them, find nothing here; only InsertMenu turns them
      // into the end.
      if (item >= found->items.size()) return std::nullopt;
      return Place{&found->items, item};
    }
    return LocateCommand(*found, item, 0);
  }

 private:
  // Popups nest no deeper than this; a popup that opens its own ancestor
  // would otherwise be searched for ever.
  static constexpr int kDeepestPopup = 32;

  std::optional<Place> LocateCommand(Menu& menu, UINT command, int depth) {
    for (size_t i = 0; i < menu.items.size(); ++i) {
      MenuItem& item = menu.items[i];
      // Separators and popup items never match, so their zero id is never taken for command 0.
      if (!item.IsPopup() && !item.IsSeparator() && item.id == command) {
        return Place{&menu.items, i};
      }
      if (!item.IsPopup() || depth == kDeepestPopup) continue;
      if (Menu* popup = Find(item.popup)) {
        if (std::optional<Place> place = LocateCommand(*popup, command, depth + 1)) return place;
      }
    }
    return std::nullopt;
  }

  std::mutex mutex_;
  // Kept apart from window handles, so that one is never taken for the other.
  HMENU next_ = kFirstMenu;
  std::unordered_map<HMENU, Menu> menus_;

  static constexpr HMENU kFirstMenu = 0x20000000;
};

// The table lives in the current Desktop under kSlot.
MenuTable& Table() { return Desktop::Current().Get<MenuTable>(); }

template <typename Result, typename Action>
Result WithItem(HMENU menu, UINT item, UINT flags, Result missing, Action act) {
  // `act` runs with the lock still held, so it may call Table() again but must not lock; `missing`
  // is answered when the menu or the item is absent.
  std::lock_guard lock(Table().mutex());
  const std::optional<Place> place = Table().Locate(menu, item, flags);
  return place ? act(*place) : missing;
}

// An item as AppendMenu and the others describe it; nullopt when it names
// a popup that is no menu.
std::optional<MenuItem> MakeItem(UINT flags, UINT_PTR idOrPopup, const char* text) {
  MenuItem item;
  // MF_BYPOSITION and any other flag outside kItemFlags are dropped, so InsertMenu's and
  // ModifyMenu's addressing flag is never stored in the item.
  item.flags = flags & kItemFlags;
  if (item.IsSeparator()) {
    // A separator keeps no other flag: MF_SEPARATOR | MF_CHECKED becomes MF_SEPARATOR alone.
    item.flags = MF_SEPARATOR;
    return item;
  }
  item.text = text == nullptr ? "" : text;
  if (!item.IsPopup()) {
    item.id = static_cast<UINT>(idOrPopup);
    return item;
  }
  item.popup = static_cast<HMENU>(idOrPopup);
  // Reads the table without locking; every caller already holds the lock.
  if (Table().Find(item.popup) == nullptr) return std::nullopt;
  return item;
}

HMENU NewMenu() {
  std::lock_guard lock(Table().mutex());
  return Table().Add();
}

// Example: flags MF_CHECKED | MF_GRAYED (0x9) with group kEnableFlags and MF_ENABLED leave 0x8 and
// answer MF_GRAYED; addressing bits in `flags` fall outside the group and are ignored.
UINT SwapFlags(MenuItem& item, UINT group, UINT flags) {
  const UINT previous = item.flags & group;
  item.flags = (item.flags & ~group) | (flags & group);
  return previous;
}

bool TakeOut(HMENU menu, UINT position, UINT flags, bool destroyPopup) {
  std::lock_guard lock(Table().mutex());
  const std::optional<Place> place = Table().Locate(menu, position, flags);
  if (!place) return false;
  // Copied before the erase, which would invalidate the reference.
  const MenuItem item = place->item();
  place->items->erase(place->items->begin() + static_cast<std::ptrdiff_t>(place->index));
  if (destroyPopup && item.IsPopup()) Table().Destroy(item.popup);
  return true;
}

}  // namespace

std::optional<std::vector<MenuItem>> MenuItemsOf(HMENU menu) {
  std::lock_guard lock(Table().mutex());
  const Menu* found = Table().Find(menu);
  if (found == nullptr) return std::nullopt;
  // Answers a copy, so the caller can read it after the lock is released.
  return found->items;
}

HMENU CreateMenu() { return NewMenu(); }

HMENU CreatePopupMenu() { return NewMenu(); }

bool DestroyMenu(HMENU menu) {
  std::lock_guard lock(Table().mutex());
  if (Table().Find(menu) == nullptr) return false;
  Table().Destroy(menu);
  return true;
}

bool IsMenu(HMENU menu) {
  std::lock_guard lock(Table().mutex());
  return Table().Find(menu) != nullptr;
}

bool AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, const char* text) {
  // By position kMenuEnd is clamped to the item count, so the item goes last.
  return InsertMenu(menu, kMenuEnd, flags | MF_BYPOSITION, idOrPopup, text);
}

bool InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, const char* text) {
  std::lock_guard lock(Table().mutex());
  const std::optional<MenuItem> item = MakeItem(flags, idOrPopup, text);
  Menu* target = Table().Find(menu);
  if (!item || target == nullptr) return false;
  if ((flags & MF_BYPOSITION) != 0) {
    // Example: position 7 in a menu of 3 items gives at = 3, an append.
    const size_t at = std::min<size_t>(position, target->items.size());
    target->items.insert(target->items.begin() + static_cast<std::ptrdiff_t>(at), *item);
    return true;
  }
  // By command the new item goes before the match in whichever menu holds it, which may be a popup
  // several levels down.
  const std::optional<Place> place = Table().Locate(menu, position, flags);
  if (!place) return false;
  place->items->insert(place->items->begin() + static_cast<std::ptrdiff_t>(place->index), *item);
  return true;
}

bool ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, const char* text) {
  std::lock_guard lock(Table().mutex());
  const std::optional<MenuItem> item = MakeItem(flags, idOrPopup, text);
  const std::optional<Place> place = Table().Locate(menu, position, flags);
  if (!item || !place) return false;
  // Overwrites the old item whole; a popup it opened is not destroyed here.
  place->item() = *item;
  return true;
}

bool RemoveMenu(HMENU menu, UINT position, UINT flags) {
  return TakeOut(menu, position, flags, false);
}

bool DeleteMenu(HMENU menu, UINT position, UINT flags) {
  return TakeOut(menu, position, flags, true);
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  return WithItem(menu, item, flags, kNoMenuItem, [flags](const Place& place) {
    return SwapFlags(place.item(), kEnableFlags, flags);
  });
}

UINT CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  return WithItem(menu, item, flags, kNoMenuItem, [flags](const Place& place) {
    return SwapFlags(place.item(), kCheckFlags, flags);
  });
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  return WithItem(menu, item, flags, kNoMenuItem, [](const Place& place) {
    const MenuItem& found = place.item();
    if (!found.IsPopup()) return found.flags;
    const Menu* popup = Table().Find(found.popup);
    // A popup item whose menu has gone reports a count of 0.
    const size_t count = popup == nullptr ? 0 : popup->items.size();
    return found.flags | ((static_cast<UINT>(count) & kPopupCountMask) << kPopupCountShift);
  });
}

int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags) {
  const std::string text = WithItem(menu, item, flags, std::string(),
                                    [](const Place& place) { return place.item().text; });
  // With no buffer a missing item answers 0, the length of the empty text.
  if (buffer == nullptr) return static_cast<int>(text.size());
  if (size <= 0) return 0;
  // Example: "Open" with size 4 copies "Ope" and a NUL and answers 3.
  const size_t copied = std::min<size_t>(text.size(), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, text.data(), copied);
  buffer[copied] = '\0';
  return static_cast<int>(copied);
}

int GetMenuItemCount(HMENU menu) {
  std::lock_guard lock(Table().mutex());
  const Menu* found = Table().Find(menu);
  return found == nullptr ? -1 : static_cast<int>(found->items.size());
}

UINT GetMenuItemID(HMENU menu, int position) {
  // A negative position answers at once, without taking the lock.
  if (position < 0) return kNoMenuItem;
  return WithItem(
      menu, static_cast<UINT>(position), MF_BYPOSITION, kNoMenuItem,
      [](const Place& place) { return place.item().IsPopup() ? kNoMenuItem : place.item().id; });
}

HMENU GetSubMenu(HMENU menu, int position) {
  if (position < 0) return kNoMenu;
  return WithItem(
      menu, static_cast<UINT>(position), MF_BYPOSITION, kNoMenu,
      [](const Place& place) { return place.item().IsPopup() ? place.item().popup : kNoMenu; });
}

}  // namespace platform
