#include "logging_speech_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

extern char** environ;

namespace apptest {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSpeechServer = "/usr/bin/speech-dispatcher";
constexpr const char* kGenericVoiceModule = "/usr/lib/speech-dispatcher-modules/sd_generic";
constexpr auto kPatience = std::chrono::seconds(10);
// The server says in its log, in the folder it is given, that it listens.
constexpr const char* kServerLog = "speech-dispatcher.log";
constexpr const char* kListening = "waiting for clients";
// The server ends within a tenth of a second of being told to, but now
// and then waits for ever for its voice's answer to its last request:
// it is killed then, as a service manager does after its patience.
constexpr auto kEndPatience = std::chrono::seconds(2);
// The server ends by itself this long after its last client went, should
// the test not get to end it.
constexpr const char* kIdleSeconds = "60";
// The server's own language differs from the reader's, so that a text
// heard in Japanese was asked for in Japanese.
constexpr const char* kServerLanguage = "en";

std::string ReadWhole(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

void Write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

std::string LoggingSpeechServer::MissingTool() {
  for (const char* tool : {kSpeechServer, kGenericVoiceModule}) {
    if (access(tool, X_OK) != 0) return std::string(tool) + " is not installed";
  }
  return {};
}

LoggingSpeechServer::LoggingSpeechServer(fs::path folder, fs::path socket)
    : folder_(std::move(folder)), socket_(std::move(socket)) {
  fs::create_directories(folder_ / "conf" / "modules");
  WriteConfiguration();
}

LoggingSpeechServer::~LoggingSpeechServer() { Stop(); }

// The voice's script is given the text and its language. The generic
// module cuts a text after any of its delimiters followed by a blank and
// hands on at most a chunk's length; a delimiter no text holds and a
// length no text reaches keep each text whole, as the reader gave it.
void LoggingSpeechServer::WriteConfiguration() const {
  const fs::path script = folder_ / "log-text.sh";
  Write(script,
        "#!/bin/sh\n"
        "printf '%s\\t%s\\n' \"$2\" \"$(printf '%s' \"$1\" | tr '\\n' ' ')\" >> '" +
            Log().string() + "'\n");
  fs::permissions(script, fs::perms::owner_all);
  Write(folder_ / "conf" / "speechd.conf", "DefaultLanguage \"" + std::string(kServerLanguage) +
                                               "\"\n"
                                               "AudioOutputMethod \"alsa\"\n"
                                               "AudioALSADevice \"null\"\n"
                                               "AddModule \"log\" \"sd_generic\" \"log.conf\"\n"
                                               "DefaultModule \"log\"\n");
  Write(folder_ / "conf" / "modules" / "log.conf", "GenericExecuteSynth \"" + script.string() +
                                                       " \\'$DATA\\' $LANGUAGE\"\n"
                                                       "GenericLanguage \"en\" \"en\" \"utf-8\"\n"
                                                       "GenericLanguage \"ja\" \"ja\" \"utf-8\"\n"
                                                       "AddVoice \"en\" \"MALE1\" \"en\"\n"
                                                       "AddVoice \"ja\" \"MALE1\" \"ja\"\n"
                                                       "GenericDelimiters \"\x01\"\n"
                                                       "GenericMaxChunkLength 1000000\n");
}

bool LoggingSpeechServer::Start() {
  if (pid_ != 0) return false;
  std::error_code error;
  fs::create_directories(socket_.parent_path(), error);
  fs::permissions(socket_.parent_path(), fs::perms::owner_all, error);
  std::vector<std::string> arguments{kSpeechServer, "-s",
                                     "-c",          "unix_socket",
                                     "-S",          socket_.string(),
                                     "-C",          (folder_ / "conf").string(),
                                     "-P",          (folder_ / "speechd.pid").string(),
                                     "-L",          folder_.string(),
                                     "-t",          kIdleSeconds};
  // A restart's server says it listens in a log of its own.
  fs::remove(folder_ / kServerLog, error);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (folder_ / "speechd.out").c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  const int spawned = posix_spawn(&pid_, kSpeechServer, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    pid_ = 0;
    return false;
  }
  if (WaitUntilListening() && TakesConnections()) return true;
  Stop();
  return false;
}

// Woken by the log folder's changes and by the server's end, never by the
// time alone: true once the server's log says it listens.
bool LoggingSpeechServer::WaitUntilListening() const {
  const int changes = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  const int ending = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  bool listening = false;
  if (changes >= 0 && ending >= 0 &&
      inotify_add_watch(changes, folder_.c_str(), IN_CREATE | IN_MODIFY) >= 0) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!(listening = ReadWhole(folder_ / kServerLog).find(kListening) != std::string::npos)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd waits[] = {{changes, POLLIN, 0}, {ending, POLLIN, 0}};
      if (left.count() <= 0 || poll(waits, 2, static_cast<int>(left.count())) <= 0 ||
          (waits[1].revents & POLLIN) != 0)
        break;
      char events[4096];
      while (read(changes, events, sizeof events) > 0) {
      }
    }
  }
  if (changes >= 0) close(changes);
  if (ending >= 0) close(ending);
  return listening;
}

bool LoggingSpeechServer::TakesConnections() const {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = socket_.string();
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  const bool connected =
      connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(probe);
  return connected;
}

void LoggingSpeechServer::Stop() {
  if (pid_ == 0) return;
  // Taken before the signal, so that the wait wakes the moment the server
  // ends rather than on a poll of its state.
  const int ending = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  kill(pid_, SIGTERM);
  pollfd gone{ending, POLLIN, 0};
  const int patienceMs =
      static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(kEndPatience).count());
  if (ending < 0 || poll(&gone, 1, patienceMs) != 1) kill(pid_, SIGKILL);
  if (ending >= 0) close(ending);
  waitpid(pid_, nullptr, 0);
  pid_ = 0;
}

std::vector<HeardText> LoggingSpeechServer::Heard() const {
  const std::string log = ReadWhole(Log());
  std::vector<HeardText> heard;
  // A line the voice is still writing is left for the next look.
  for (size_t start = 0, end = 0; (end = log.find('\n', start)) != std::string::npos;
       start = end + 1) {
    const std::string line = log.substr(start, end - start);
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) {
      heard.push_back({{}, line});
    } else {
      heard.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
  }
  return heard;
}

std::string LoggingSpeechServer::Output() const { return ReadWhole(folder_ / "speechd.out"); }

}  // namespace apptest
