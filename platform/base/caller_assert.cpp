/*
 * Sends reports of a misused call to a hook kept on the current desktop. When no hook is set, the
 * default runs: a debug build prints the call and the misuse to stderr and aborts, and a release
 * build does nothing. SetAssertHook reads the hook that calls currently see, stores the new one in
 * the slot the current desktop owns, and returns the old one. ScopedMisuseCounter installs a
 * counting hook for its lifetime and puts the previous hook back when it is destroyed.
 */
#include "platform/caller_assert.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "platform/desktop.h"

namespace platform {

namespace {

[[maybe_unused]] const char* NameOf(Misuse misuse) {
  switch (misuse) {
    case Misuse::kOtherThread:
      return "a window used from a thread that does not own it";
    case Misuse::kStaleWindow:
      return "a handle that names no window";
    case Misuse::kOutsidePaint:
      return "a painting call outside its paint";
  }
  return "";
}

// A release build lets the call's failure stand alone.
void DefaultHook([[maybe_unused]] Misuse misuse, [[maybe_unused]] const char* call) {
#ifndef NDEBUG
  std::fprintf(stderr, "%s: %s\n", call, NameOf(misuse));
  std::abort();
#endif
}

// The hook a test set on the desktop.
struct InstalledAssertHook {
  static constexpr DesktopSlot kSlot = DesktopSlot::kCallerCheck;
  static constexpr bool kInherited = true;
  std::mutex mutex;
  AssertHook hook;
};

// The hook is copied out under the lock, so ReportMisuse runs it unlocked, and a hook that calls
// SetAssertHook does not wait on this mutex.
AssertHook CurrentHook() {
  InstalledAssertHook& installed = Desktop::Current().Get<InstalledAssertHook>();
  std::lock_guard lock(installed.mutex);
  return installed.hook;
}

}  // namespace

AssertHook SetAssertHook(AssertHook hook) {
  // The old hook is read through Get before Own is taken, so the hook handed back is the one calls
  // saw until now.
  AssertHook previous = CurrentHook();
  InstalledAssertHook& own = Desktop::Current().Own<InstalledAssertHook>();
  std::lock_guard lock(own.mutex);
  own.hook = std::move(hook);
  return previous;
}

void ReportMisuse(Misuse misuse, const char* call) {
  const AssertHook hook = CurrentHook();
  if (hook) {
    hook(misuse, call);
  } else {
    DefaultHook(misuse, call);
  }
}

ScopedMisuseCounter::ScopedMisuseCounter()
    : previous_(SetAssertHook(
          [this](Misuse misuse, const char*) { ++counts_[static_cast<int>(misuse)]; })) {}

// The hook that was in force at construction comes back, so nested counters must end in reverse
// order of their making.
ScopedMisuseCounter::~ScopedMisuseCounter() { SetAssertHook(std::move(previous_)); }

int ScopedMisuseCounter::Count(Misuse misuse) const { return counts_[static_cast<int>(misuse)]; }

int ScopedMisuseCounter::Total() const {
  int total = 0;
  for (const std::atomic<int>& count : counts_) total += count;
  return total;
}

}  // namespace platform
