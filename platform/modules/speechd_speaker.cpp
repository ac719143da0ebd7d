#include "platform/modules/speechd_speaker.h"

#include <libspeechd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/clock.h"
#include "platform/file_registry.h"

namespace platform::reader {

namespace {

constexpr const char* kClientName = "lexora";
constexpr const char* kLanguage = "ja";

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// What the server reported of each client's messages: those still being
// said, and those whose end came before spd_say handed back their id. The
// speech library calls back with nothing but the client's id to tell its
// connections apart, so every speaker of the process shares the log.
class MessageLog {
 public:
  void Queued(size_t client, size_t message) {
    std::lock_guard lock(mutex_);
    Messages& messages = clients_[client];
    if (messages.finished.erase(message) == 0) messages.pending.insert(message);
  }

  void Ended(size_t client, size_t message) {
    std::lock_guard lock(mutex_);
    Messages& messages = clients_[client];
    if (messages.pending.erase(message) == 0) messages.finished.insert(message);
  }

  bool Pending(size_t client) {
    std::lock_guard lock(mutex_);
    const auto it = clients_.find(client);
    return it != clients_.end() && !it->second.pending.empty();
  }

  void Forget(size_t client) {
    std::lock_guard lock(mutex_);
    clients_.erase(client);
  }

 private:
  struct Messages {
    std::set<size_t> pending;
    std::set<size_t> finished;
  };

  std::mutex mutex_;
  std::map<size_t, Messages> clients_;
};

MessageLog& Log() {
  static MessageLog log;
  return log;
}

void Ended(size_t messageId, size_t clientId, SPDNotificationType) {
  Log().Ended(clientId, messageId);
}

}  // namespace

struct SpeechdSpeaker::Connection {
  Connection(SPDConnection* opened, size_t clientId) : spd(opened), client(clientId) {}
  // Joins the library's thread, so no report of this client comes after.
  ~Connection() {
    spd_close(spd);
    Log().Forget(client);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  SPDConnection* spd;
  size_t client;
};

// The log is made first, so that it outlives the speaker whose closing
// connection may still report to it.
SpeechdSpeaker::SpeechdSpeaker() { Log(); }

SpeechdSpeaker::~SpeechdSpeaker() = default;

bool SpeechdSpeaker::Connected() { return Reach() != nullptr; }

int SpeechdSpeaker::Say(const std::string& utf8) {
  Connection* connection = Reach();
  if (connection == nullptr || utf8.empty()) return 0;
  const std::string spoken = kanjiReader_ ? kanjiReader_->Readable(utf8) : utf8;
  // A message waits behind the one being said, where a text would cut it
  // short: the program stops the speech itself when it means to. No lock
  // is held here: the library's thread reports ends while spd_say waits.
  const int id = spd_say(connection->spd, SPD_MESSAGE, spoken.c_str());
  if (id <= 0) return 0;
  Log().Queued(connection->client, static_cast<size_t>(id));
  return 1;
}

void SpeechdSpeaker::Cancel() {
  if (Connection* connection = Reach()) spd_cancel(connection->spd);
}

bool SpeechdSpeaker::Speaking() {
  Connection* connection = Reach();
  return connection != nullptr && Log().Pending(connection->client);
}

int SpeechdSpeaker::SetStatus(int category, int item, int value) {
  if (Reach() == nullptr) return 0;
  std::lock_guard lock(mutex_);
  return std::exchange(statuses_[{category, item}], value);
}

int SpeechdSpeaker::GetStatus(int category, int item) {
  if (Reach() == nullptr) return 0;
  std::lock_guard lock(mutex_);
  const auto it = statuses_.find({category, item});
  return it != statuses_.end() ? it->second : 0;
}

// A connection once made is never replaced, so callers use it unlocked.
SpeechdSpeaker::Connection* SpeechdSpeaker::Reach() {
  std::lock_guard lock(mutex_);
  if (connection_ == nullptr && TryDue()) Connect();
  return connection_.get();
}

bool SpeechdSpeaker::TryDue() {
  const uint32_t now = GetTickCount();
  // Unsigned, so the tick count's wrap-around is no jump.
  if (tried_ && now - lastTry_ < kRetryIntervalMs) return false;
  tried_ = true;
  lastTry_ = now;
  return true;
}

void SpeechdSpeaker::Connect() {
  char* error = nullptr;
  // Never start a server of our own: without one the reader is silent.
  SPDConnection* opened =
      spd_open2(kClientName, kClientName, nullptr, SPD_MODE_THREADED, nullptr, 0, &error);
  std::free(error);
  if (opened == nullptr) return;
  // The server's reports name the client they are for.
  const int client = spd_get_client_id(opened);
  if (client < 0) {
    spd_close(opened);
    return;
  }
  connection_ = std::make_unique<Connection>(opened, static_cast<size_t>(client));
  opened->callback_end = &Ended;
  opened->callback_cancel = &Ended;
  spd_set_notification_on(opened, SPD_END);
  spd_set_notification_on(opened, SPD_CANCEL);
  spd_set_language(opened, kLanguage);
  statuses_[kSpeechSwitch] = 1;
  if (KanaForKanjiWanted(ReadFile(DefaultUserRegistryPath()))) {
    kanjiReader_ = std::make_unique<KanjiReader>(LEXORA_MECAB_DICTIONARY);
  }
}

}  // namespace platform::reader
