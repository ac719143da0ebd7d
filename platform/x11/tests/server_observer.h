// A connection of a tool's own to an X server, for looking at what the
// server shows and pressing keys as the keyboard would (XTest). Xlib's
// headers stay out of here, so that its users include none.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/windef.h"

struct _XDisplay;

namespace platform::x11 {

class ServerObserver {
 public:
  enum class Key { kLetterA, kBackSpace, kSpace, kEscape };

  // Null when the server does not answer. An empty name is the one in
  // DISPLAY.
  static std::unique_ptr<ServerObserver> Open(const std::string& displayName);
  // Lets connections be used from several threads; before any is opened.
  static void UseFromThreads();
  ~ServerObserver();
  ServerObserver(const ServerObserver&) = delete;
  ServerObserver& operator=(const ServerObserver&) = delete;

  // The window's pixels in `area` as the server holds them now, the
  // window columns [maskLeft, maskRight) blanked; empty when unreadable.
  std::vector<char> Grab(unsigned long window, const RECT& area, int32_t maskLeft,
                         int32_t maskRight);
  // The screen's pixels in `area`, cut to what lies on the screen, row by
  // row from its top left; empty when none of it does or when unreadable.
  std::vector<unsigned long> ScreenPixels(RECT area);
  // Asked without naming a window the server may not have yet.
  bool Viewable(unsigned long window);
  // A top-level window on the screen whose title (_NET_WM_NAME, UTF-8) is
  // `title`, as the server has them now; nothing without one.
  std::optional<unsigned long> ViewableTopLevelTitled(const std::string& title);
  // Gives the window the keyboard, as a window manager would.
  void Focus(unsigned long window);
  void Press(Key key);
  void Release(Key key);

 private:
  explicit ServerObserver(_XDisplay* display) : display_(display) {}
  _XDisplay* display_;
};

}  // namespace platform::x11
