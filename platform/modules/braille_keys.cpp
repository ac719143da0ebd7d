#include "platform/modules/braille_keys.h"

#include <chrono>

#include "platform/modules/reader_commands.h"

namespace platform::reader {

namespace {

// How long one wait for a key lasts: how late the thread sees it is to
// stop.
constexpr std::chrono::milliseconds kKeyWait{100};

}  // namespace

BrailleKeys::BrailleKeys(BrailleDisplay& display, Send send)
    : display_(display), send_(std::move(send)), thread_(&BrailleKeys::Run, this) {}

BrailleKeys::~BrailleKeys() {
  stopping_.store(true);
  thread_.join();
}

void BrailleKeys::Run() {
  while (!stopping_.load()) {
    const std::optional<uint64_t> key = display_.NextKey(kKeyWait);
    if (!key) continue;
    if (const char* command = ReaderCommandOfBrailleKey(*key)) send_(command);
  }
}

}  // namespace platform::reader
