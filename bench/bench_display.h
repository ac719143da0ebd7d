// An X server of the timing tool's own, with the display back end
// connected to it.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>

#include "platform/x11/x11_backend.h"
#include "xvfb.h"

struct BenchDisplay {
  std::unique_ptr<platform::x11::Xvfb> server;
  std::unique_ptr<platform::x11::X11Backend> backend;
};

// Nothing, with the reason on standard error, when either part fails.
inline std::optional<BenchDisplay> StartBenchDisplay() {
  BenchDisplay display;
  display.server = platform::x11::Xvfb::Start();
  if (display.server == nullptr) {
    std::fprintf(stderr, "Xvfb could not be started\n");
    return std::nullopt;
  }
  display.backend = platform::x11::X11Backend::Connect(display.server->name().c_str());
  if (display.backend == nullptr) {
    std::fprintf(stderr, "no connection to %s\n", display.server->name().c_str());
    return std::nullopt;
  }
  return display;
}
