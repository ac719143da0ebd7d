// The braille display's keys that ask for reading commands, waited for on
// a thread of the reader's own (BrailleDisplay::NextKey) for as long as
// this object lives; each becomes the reader command it stands for
// (reader_commands.h), handed to `send`, which must take it to the
// program's window thread itself. Without a display the thread only
// tries now and then to reach one: nothing is said or shown of it.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include "platform/modules/braille_display.h"

namespace platform::reader {

class BrailleKeys {
 public:
  using Send = std::function<void(const char* command)>;

  BrailleKeys(BrailleDisplay& display, Send send);
  // Stops the thread and waits for it, at most one wait for a key long.
  ~BrailleKeys();
  BrailleKeys(const BrailleKeys&) = delete;
  BrailleKeys& operator=(const BrailleKeys&) = delete;

 private:
  void Run();

  BrailleDisplay& display_;
  Send send_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace platform::reader
