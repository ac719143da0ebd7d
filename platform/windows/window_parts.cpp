/*
 * Keeps what other parts of the program lend the window system: functions that list system window
 * classes, and the menu and focus-reading procedures. The state sits in a desktop slot marked
 * inherited; lenders are kept under the mutex, the procedures in atomics so readers on any UI
 * thread need no lock.
 */
#include "platform/window_parts.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/desktop.h"

namespace platform {

namespace {

// Lent on the main thread at start, read by every UI thread after.
struct WindowParts {
  static constexpr DesktopSlot kSlot = DesktopSlot::kWindowParts;
  static constexpr bool kInherited = true;
  std::mutex mutex;
  std::vector<ClassLender> classLenders;
  std::atomic<WNDPROC> menuKeys{nullptr};
  std::atomic<WNDPROC> contextMenu{nullptr};
  std::atomic<FocusReader> focusReading{nullptr};
};

WindowParts& Parts() { return Desktop::Current().Get<WindowParts>(); }

}  // namespace

// A lender lent twice is kept once.
void LendWindowClasses(ClassLender lender) {
  WindowParts& parts = Parts();
  std::lock_guard lock(parts.mutex);
  if (std::find(parts.classLenders.begin(), parts.classLenders.end(), lender) ==
      parts.classLenders.end())
    parts.classLenders.push_back(lender);
}

void LendMenuHandling(WNDPROC menuKeys, WNDPROC contextMenu) {
  Parts().menuKeys.store(menuKeys);
  Parts().contextMenu.store(contextMenu);
}

void LendFocusReading(FocusReader reader) { Parts().focusReading.store(reader); }

std::vector<WNDCLASS> SystemClasses() {
  WindowParts& parts = Parts();
  std::lock_guard lock(parts.mutex);
  std::vector<WNDCLASS> classes;
  // Each lender appends to the same vector, in the order lent.
  for (const ClassLender lender : parts.classLenders) lender(classes);
  return classes;
}

WNDPROC LentMenuKeys() { return Parts().menuKeys.load(); }
WNDPROC LentContextMenu() { return Parts().contextMenu.load(); }
FocusReader LentFocusReading() { return Parts().focusReading.load(); }

}  // namespace platform
