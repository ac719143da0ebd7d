/*
 * Supplies a millisecond tick count and a sleep based on the steady clock, and lets a test put
 * another Clock on the current desktop. ProcessClock reads an atomic pointer in the desktop's
 * clock slot, which starts at the real clock. ScopedClock stores its clock in the slot the desktop
 * owns and restores the previously seen clock when destroyed. MachineClock bypasses the slot.
 */
#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/desktop.h"

namespace platform {

namespace {

class SystemClock : public Clock {
 public:
  uint32_t TickCount() override {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    // The millisecond count is cut to 32 bits, so it wraps after 2^32 ms, about 49.7 days.
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
  }
  void Sleep(uint32_t milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
};

// The desktop's clock: the real one unless a test installed another.
struct InstalledClock {
  static constexpr DesktopSlot kSlot = DesktopSlot::kClock;
  static constexpr bool kInherited = true;
  SystemClock system;
  std::atomic<Clock*> current{&system};
};

InstalledClock& Installed() { return Desktop::Current().Get<InstalledClock>(); }

}  // namespace

Clock& ProcessClock() { return *Installed().current.load(); }

Clock& MachineClock() { return Installed().system; }

ScopedClock::ScopedClock(Clock& clock) : previous_(&ProcessClock()) {
  place_ = &Desktop::Current().Own<InstalledClock>().current;
  place_->store(&clock);
}

ScopedClock::~ScopedClock() { place_->store(previous_); }

}  // namespace platform
