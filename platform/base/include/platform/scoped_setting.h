// A test's pretended setting of a desktop service (the version, the
// Windows directory, the screen size) for as long as the guard lives.
//
// The guard reads what the current desktop sees now, its own or its
// parent's, installs the service on the current desktop, sets the value
// there and puts the value it read back as it goes. The service's own
// read and write take whatever lock it keeps.
#pragma once

#include <utility>

#include "platform/desktop.h"

namespace platform {

template <class Service, class Value>
class ScopedSetting {
 public:
  using Read = Value (*)(Service& service);
  using Write = void (*)(Service& service, Value value);

  ScopedSetting(Value value, Read read, Write write)
      : previous_(read(Desktop::Current().Get<Service>())),
        place_(&Desktop::Current().Own<Service>()),
        write_(write) {
    write_(*place_, std::move(value));
  }
  ~ScopedSetting() { write_(*place_, std::move(previous_)); }
  ScopedSetting(const ScopedSetting&) = delete;
  ScopedSetting& operator=(const ScopedSetting&) = delete;

 private:
  Value previous_;
  Service* place_;
  Write write_;
};

}  // namespace platform
