// Writing to a server that has gone raises SIGPIPE, which would end the
// program: a SigpipeHeld holds it back for the calling thread while it
// lives and takes the one the call raised, leaving any other as it was.
// The reader's voice and its braille display both talk to servers that a
// desktop may restart under the program.
#pragma once

#include <signal.h>

namespace platform::reader {

class SigpipeHeld {
 public:
  SigpipeHeld();
  ~SigpipeHeld();
  SigpipeHeld(const SigpipeHeld&) = delete;
  SigpipeHeld& operator=(const SigpipeHeld&) = delete;

 private:
  sigset_t previous_;
  bool wasPending_ = false;
};

}  // namespace platform::reader
