#include "platform/modules/speechd_speaker.h"

#include <libspeechd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string_view>

#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/file_registry.h"
#include "platform/modules/sigpipe_held.h"
#include "platform/paths.h"
#include "platform/window_message.h"

namespace platform::reader {

namespace {

constexpr const char* kClientName = "lexora";
constexpr const char* kLanguage = "ja";
// A text refused on a connection is tried once more on a new one.
constexpr int kSayAttempts = 2;

// What makes no sound at a text's ends: blanks of either width, line
// breaks, tabs.
constexpr std::string_view kFullWidthBlank = "\xE3\x80\x80";  // U+3000

bool IsSilentByte(char byte) { return static_cast<unsigned char>(byte) <= ' '; }

// The text without the silence at its ends; empty when it holds nothing
// to say.
std::string_view Audible(std::string_view text) {
  for (;;) {
    if (!text.empty() && IsSilentByte(text.front())) {
      text.remove_prefix(1);
    } else if (!text.empty() && IsSilentByte(text.back())) {
      text.remove_suffix(1);
    } else if (text.starts_with(kFullWidthBlank)) {
      text.remove_prefix(kFullWidthBlank.size());
    } else if (text.ends_with(kFullWidthBlank)) {
      text.remove_suffix(kFullWidthBlank.size());
    } else {
      return text;
    }
  }
}

// Empty for a file that cannot be read; a pipe or a device put in the
// settings file's place is not read at all.
std::string ReadFile(const std::string& path) { return ReadDataFile(path).value_or(""); }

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

// The id the server gave the connection. The library's own query reads a
// missing answer as text when a server ends while it connects, so the
// answer ("245-<id>" and an end line) is asked for and read here.
std::optional<size_t> ClientId(SPDConnection* connection) {
  char command[] = "HISTORY GET CLIENT_ID";
  char* reply = nullptr;
  const int result = spd_execute_command_with_reply(connection, command, &reply);
  std::optional<size_t> id;
  if (result == 0 && reply != nullptr) {
    const char* dash = std::strchr(reply, '-');
    char* end = nullptr;
    const unsigned long number = dash != nullptr ? std::strtoul(dash + 1, &end, 10) : 0;
    if (end != nullptr && end != dash + 1) id = number;
  }
  std::free(reply);
  return id;
}

// The host path of the user's registered words, where the program's
// command that edits them has the compiler write them; empty when the
// user has no application data folder.
std::string UserWordsPath() {
  LPITEMIDLIST list = nullptr;
  char folder[MAX_PATH] = {};
  if (SHGetSpecialFolderLocation(kNoWindow, CSIDL_APPDATA, &list) != S_OK ||
      !SHGetPathFromIDList(list, folder)) {
    return {};
  }
  const std::optional<std::string> path =
      HostPath(JoinPath(folder, SpeechdSpeaker::kUserWordsFile));
  if (!path) return {};
  // The reader's folder is where the program's dialog keeps the user's
  // dictionary too, so it is made when the reader first speaks.
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(*path).parent_path(), error);
  return *path;
}

}  // namespace

struct SpeechdSpeaker::Connection {
  Connection(SPDConnection* opened, size_t clientId) : spd(opened), client(clientId) {}
  // Joins the library's thread, so no report of this client comes after.
  ~Connection() {
    const SigpipeHeld held;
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
SpeechdSpeaker::SpeechdSpeaker(std::string programWordsFile)
    : programWordsFile_(std::move(programWordsFile)) {
  Log();
}

SpeechdSpeaker::~SpeechdSpeaker() = default;

bool SpeechdSpeaker::Connected() { return Reach() != nullptr; }

// A screen reader never sends silence: a blank, or a line's break after
// its text, would reach the voice as an utterance of nothing.
int SpeechdSpeaker::Say(const std::string& utf8) {
  const std::string_view audible = Audible(utf8);
  if (audible.empty() || Reach() == nullptr) return 0;
  const std::string spoken = Readable(std::string(audible));
  // A refused text is the first sign of a server gone: it is said again
  // on a new connection when one can be made at once.
  for (int attempt = 0; attempt < kSayAttempts; ++attempt) {
    const Shared connection = Reach();
    if (connection == nullptr) return 0;
    // A message waits behind the one being said, where a text would cut
    // it short: the program stops the speech itself when it means to. No
    // lock is held here: the library's thread reports ends while spd_say
    // waits.
    const SigpipeHeld held;
    const int id = spd_say(connection->spd, SPD_MESSAGE, spoken.c_str());
    if (id > 0) {
      Log().Queued(connection->client, static_cast<size_t>(id));
      return 1;
    }
    Drop(connection);
  }
  return 0;
}

void SpeechdSpeaker::Cancel() {
  const Shared connection = Reach();
  if (connection == nullptr) return;
  const SigpipeHeld held;
  if (spd_cancel(connection->spd) != 0) Drop(connection);
}

// The server's report that a text ended never comes from a server that is
// gone, so a connection with a text pending is asked now and then whether
// it still answers (a setting it already has, changing nothing).
bool SpeechdSpeaker::Speaking() {
  const Shared connection = Reach();
  if (connection == nullptr || !Log().Pending(connection->client)) return false;
  if (!CheckDue()) return true;
  const SigpipeHeld held;
  if (spd_set_notification_on(connection->spd, SPD_END) == 0) return true;
  Drop(connection);
  return false;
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

SpeechdSpeaker::Shared SpeechdSpeaker::Reach() {
  std::lock_guard lock(mutex_);
  if (connection_ == nullptr && TryDue()) Connect();
  return connection_;
}

bool SpeechdSpeaker::TryDue() {
  const uint32_t now = GetTickCount();
  // Unsigned, so the tick count's wrap-around is no jump.
  if (tried_ && now - lastTry_ < kRetryIntervalMs) return false;
  tried_ = true;
  lastTry_ = now;
  return true;
}

bool SpeechdSpeaker::CheckDue() {
  std::lock_guard lock(mutex_);
  const uint32_t now = GetTickCount();
  if (now - lastCheck_ < kCheckIntervalMs) return false;
  lastCheck_ = now;
  return true;
}

void SpeechdSpeaker::Drop(const Shared& connection) {
  std::lock_guard lock(mutex_);
  if (connection_ != connection) return;
  connection_.reset();
  tried_ = false;
}

void SpeechdSpeaker::Connect() {
  const SigpipeHeld held;
  char* error = nullptr;
  // Never start a server of our own: without one the reader is silent.
  SPDConnection* opened =
      spd_open2(kClientName, kClientName, nullptr, SPD_MODE_THREADED, nullptr, 0, &error);
  std::free(error);
  if (opened == nullptr) return;
  // The server's reports name the client they are for.
  const std::optional<size_t> client = ClientId(opened);
  if (!client) {
    spd_close(opened);
    return;
  }
  // A restarted server numbers its clients and messages afresh: nothing
  // reported to an earlier connection of the same number counts.
  Log().Forget(*client);
  connection_ = std::make_shared<Connection>(opened, *client);
  opened->callback_end = &Ended;
  opened->callback_cancel = &Ended;
  spd_set_notification_on(opened, SPD_END);
  spd_set_notification_on(opened, SPD_CANCEL);
  spd_set_language(opened, kLanguage);
  lastCheck_ = GetTickCount();
  // The switch and the choice of readings are the first connection's:
  // a reconnection keeps what the program set meanwhile.
  if (everConnected_) return;
  everConnected_ = true;
  statuses_[kSpeechSwitch] = 1;
  ChooseReadings();
}

void SpeechdSpeaker::ChooseReadings() {
  WordReadings programWords;
  if (KanaForKanjiWanted(ReadFile(DefaultUserRegistryPath()))) {
    kanjiReader_ =
        std::make_unique<KanjiReader>(LEXORA_MECAB_DICTIONARY, LEXORA_MECAB_READING_FIELD);
    if (!programWordsFile_.empty()) programWords.Add(ReadFile(programWordsFile_));
  }
  words_ = std::make_unique<WordTables>(std::move(programWords), UserWordsPath());
}

// Made at the first connection and never changed after, so a caller that
// has reached a connection reads them unlocked.
std::string SpeechdSpeaker::Readable(const std::string& utf8) {
  const std::string worded = words_->Apply(utf8);
  return kanjiReader_ ? kanjiReader_->Readable(worded) : worded;
}

}  // namespace platform::reader
