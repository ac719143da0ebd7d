// What the screen reader hears of the menus, in the words a Japanese
// screen reader says: a menu by what opened it as it comes up, an item by
// its label as shown (the mnemonic's '&' left out), its key with the keys'
// spoken names, and its state. Internal to the menus.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/menu_store.h"

namespace platform {

// The parts, a space between each; empty ones are left out.
std::string JoinedReading(const std::vector<std::string>& parts);
// "メニューバー": the bar entered from the keyboard.
std::string MenuBarReading();
// A popup as it opens: the bar item's label and "メニュー", a submenu's
// item label and "サブメニュー", or "コンテキストメニュー" for a popup
// tracked on its own (`opener` null).
std::string PopupReading(const MenuItem* opener, bool fromBar);
// The item the highlight is on. A bar item says no "サブメニュー": every
// item there opens a menu.
std::string MenuItemReading(const MenuItem& item, bool onBar);
// A key as the menus show it ("Ctrl+Shift+F1") with the names a reader
// gives its keys, a space between them.
std::string MenuKeyReading(std::string_view key);

}  // namespace platform
