// Anthy's life on the desktop: whether the library is started, and
// whether its private dictionary is open to the words the user registers.
//
// The library keeps its dictionaries and settings for the whole process
// (starting it twice is starting it once, and ending it ends it for
// everyone), so this slot is inherited and never installed in an inner
// desktop: the outermost desktop that starts Anthy holds it, and ends it
// when it goes.
#pragma once

#include <atomic>
#include <mutex>

#include "platform/desktop.h"

namespace platform {

struct AnthyLife {
  static constexpr DesktopSlot kSlot = DesktopSlot::kAnthy;
  static constexpr bool kInherited = true;

  AnthyLife() = default;
  AnthyLife(const AnthyLife&) = delete;
  AnthyLife& operator=(const AnthyLife&) = delete;
  ~AnthyLife();

  std::mutex mutex;
  bool started = false;
  std::atomic<bool> dictionaryPrepared{false};
};

inline AnthyLife& TheAnthyLife() { return Desktop::Current().Get<AnthyLife>(); }

}  // namespace platform
