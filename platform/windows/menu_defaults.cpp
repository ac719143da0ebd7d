/*
 * Stores the two window procedures passed to LendMenuDefaults in atomics, from which
 * LentMenuDefaults reads them back; lending again replaces both.
 */
#include "platform/menu_defaults.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<WNDPROC> lentKeys{nullptr};
std::atomic<WNDPROC> lentContextMenu{nullptr};

}  // namespace

bool LendMenuDefaults(MenuDefaults defaults) {
  lentKeys.store(defaults.keys);
  lentContextMenu.store(defaults.contextMenu);
  return true;
}

MenuDefaults LentMenuDefaults() { return MenuDefaults{lentKeys.load(), lentContextMenu.load()}; }

}  // namespace platform
