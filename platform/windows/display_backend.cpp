/*
 * Keeps, per desktop, the display back end that the platform calls: a headless one by default.
 * ScopedDisplay swaps another back end in for its lifetime and restores the one before it when
 * destroyed. CurrentDisplay reads the atomic pointer on each call.
 */
#include "platform/display_backend.h"

#include <atomic>

#include "platform/desktop.h"
#include "platform/input.h"

namespace platform {

namespace {

// The desktop's back end: the headless one unless a display was installed.
struct InstalledDisplay {
  static constexpr DesktopSlot kSlot = DesktopSlot::kDisplay;
  static constexpr bool kInherited = true;
  HeadlessBackend headless;
  std::atomic<DisplayBackend*> current{&headless};
};

}  // namespace

DisplayBackend& CurrentDisplay() {
  return *Desktop::Current().Get<InstalledDisplay>().current.load();
}

ScopedDisplay::ScopedDisplay(DisplayBackend& backend)
    : previous_(&CurrentDisplay()), place_(&Desktop::Current().Own<InstalledDisplay>().current) {
  place_->store(&backend);
  // The back end's currently held modifier keys are handed to the input state when it is
  // installed.
  TakeHeldKeys(backend.HeldModifierKeys());
}

ScopedDisplay::~ScopedDisplay() { place_->store(previous_); }

}  // namespace platform
