// The reader's voice: speech-dispatcher, asked for Japanese. It connects
// at its first call. While no speech server answers (at login the desktop
// may start one after the program), every call answers as if the server
// were missing, and a call tries again once kRetryIntervalMs have passed
// on the process clock since the last try, so a missing server costs one
// refused local connect per interval rather than one per word.
//
// A server that ends under a running program (a restart of the desktop's
// speech) is noticed by the first call the library refuses, or, while
// something is being said, by a look at the connection every
// kCheckIntervalMs: the connection is dropped, what it was saying counts
// as ended, and the next call connects again at once, so a restarted
// server is heard from the next word.
//
// Debian's stock Japanese voice reads kana only, so kanji go to it as
// their readings unless the user's settings say otherwise: the program's
// own words from a table read by hand, the rest from MeCab
// (word_readings.h, kanji_reading.h). The words of the user's reading
// dictionary are read as registered in any case: the dictionary compiler
// writes them to kUserWordsFile in the reader's folder of the user's
// application data.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "platform/modules/kanji_reading.h"
#include "platform/modules/word_readings.h"

namespace platform::reader {

class SpeechdSpeaker {
 public:
  // How long a server that could not be reached is left alone: short
  // enough that one the desktop restarts is heard well within three
  // seconds of its coming back, long enough that a missing one costs
  // nothing to speak of (a refused local connect).
  static constexpr uint32_t kRetryIntervalMs = 1000;
  // How often a connection with a text still being said is looked at:
  // the server's report of its end never comes when the server is gone.
  static constexpr uint32_t kCheckIntervalMs = 250;
  // The reader's own speech switch reads as on while connected.
  static constexpr std::pair<int, int> kSpeechSwitch{0x10001, 28};

  // The user's registered words, in the user's application data folder.
  static constexpr const char* kUserWordsFile = "ZNT\\Voxtera\\YOMIJI.txt";

  // With the program's word table (word_readings.h) at the host path
  // given; none reads every word through MeCab.
  explicit SpeechdSpeaker(std::string programWordsFile = {});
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
  using Shared = std::shared_ptr<Connection>;

  // The connection, made when none is and a try is due. Callers use it
  // unlocked; a connection dropped meanwhile closes with its last user.
  Shared Reach();
  bool TryDue();
  void Connect();
  // Forgets a connection the server no longer answers on, unless another
  // caller already has; the next Reach tries a new one at once.
  void Drop(const Shared& connection);
  bool CheckDue();
  void ChooseReadings();
  std::string Readable(const std::string& utf8);

  std::mutex mutex_;
  bool tried_ = false;
  uint32_t lastTry_ = 0;
  uint32_t lastCheck_ = 0;
  Shared connection_;
  // The readings are chosen at the first connection and kept after.
  bool everConnected_ = false;
  std::map<std::pair<int, int>, int> statuses_;
  const std::string programWordsFile_;
  std::unique_ptr<WordTables> words_;
  std::unique_ptr<KanjiReader> kanjiReader_;
};

}  // namespace platform::reader
