// The reader's voice: speech-dispatcher, asked for Japanese. It connects
// at its first call. While no speech server answers (at login the desktop
// may start one after the program), every call answers as if the server
// were missing, and a call tries again once kRetryIntervalMs have passed
// on the process clock since the last try, so a missing server costs one
// refused local connect per interval rather than one per word. Once
// connected it stays so.
//
// Debian's stock Japanese voice reads kana only, so kanji go to it as
// their readings unless the user's settings say otherwise
// (kanji_reading.h).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "platform/modules/kanji_reading.h"

namespace platform::reader {

class SpeechdSpeaker {
 public:
  // How long a server that could not be reached is left alone.
  static constexpr uint32_t kRetryIntervalMs = 3000;
  // The reader's own speech switch reads as on while connected.
  static constexpr std::pair<int, int> kSpeechSwitch{0x10001, 28};

  SpeechdSpeaker();
  ~SpeechdSpeaker();
  SpeechdSpeaker(const SpeechdSpeaker&) = delete;
  SpeechdSpeaker& operator=(const SpeechdSpeaker&) = delete;

  // Every call below may connect. Any thread may make them.
  bool Connected();
  // Queues a UTF-8 text behind the one being said; 1 when queued.
  int Say(const std::string& utf8);
  // Ends the text being said and drops the queued ones.
  void Cancel();
  bool Speaking();
  // The previous value.
  int SetStatus(int category, int item, int value);
  int GetStatus(int category, int item);

 private:
  struct Connection;

  Connection* Reach();
  bool TryDue();
  void Connect();

  std::mutex mutex_;
  bool tried_ = false;
  uint32_t lastTry_ = 0;
  std::unique_ptr<Connection> connection_;
  std::map<std::pair<int, int>, int> statuses_;
  std::unique_ptr<KanjiReader> kanjiReader_;
};

}  // namespace platform::reader
