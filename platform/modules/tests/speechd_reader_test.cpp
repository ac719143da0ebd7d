// The speech-dispatcher reader against a speech server of the test's own:
// its configuration and socket in a temporary folder, and one voice that
// has espeak-ng's Japanese voice say each text into a wave file and then
// writes the text it was given to a pipe the test reads.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/modules/char_guide_table.h"
#include "platform/reader_module.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace abi = platform::reader;

constexpr const char* kSpeechServer = "/usr/bin/speech-dispatcher";
constexpr const char* kGenericVoiceModule = "/usr/lib/speech-dispatcher-modules/sd_generic";
constexpr const char* kEspeak = "/usr/bin/espeak-ng";
// How long one utterance may take to be said, start to end.
constexpr int kUtteranceTimeoutMs = 30000;
// The server ends by itself this long after its last client, should the
// test not get to end it.
constexpr const char* kServerIdleSeconds = "30";

// 日本語の文章です in CP932, as the program hands it to the reader, and in UTF-8.
constexpr char kSentenceSjis[] = "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x95\xB6\x8F\xCD\x82\xC5\x82\xB7";
constexpr char kSentenceUtf8[] =
    "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0\xE3\x81\xA7\xE3\x81"
    "\x99";
constexpr char kDaySjis[] = "\x93\xFA";  // 日
constexpr uint16_t kDayCode = 0x93FA;

std::string ReadWhole(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

void Write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Runs a program to its end, its output into a file; its exit status, or -1.
int RunToEnd(const std::vector<std::string>& arguments, const fs::path& output) {
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The phonemes espeak-ng's Japanese voice makes of a UTF-8 text.
std::string Phonemes(const fs::path& folder, const std::string& utf8) {
  const fs::path input = folder / "phonemes-in.txt";
  const fs::path output = folder / "phonemes-out.txt";
  Write(input, utf8);
  const std::string command =
      std::string(kEspeak) + " -q -x -v ja -f '" + input.string() + "' > '" + output.string() + "'";
  if (std::system(command.c_str()) != 0) return {};
  return ReadWhole(output);
}

// Seconds of sound in a PCM wave file; 0 when it is not one.
double WaveSeconds(const std::string& wave) {
  auto number = [&](size_t at, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
      value |= static_cast<uint32_t>(static_cast<uint8_t>(wave[at + i])) << (8 * i);
    return value;
  };
  constexpr size_t kFirstChunk = 12;
  uint32_t byteRate = 0;
  for (size_t at = kFirstChunk; at + 8 <= wave.size();) {
    const std::string id = wave.substr(at, 4);
    const uint32_t size = number(at + 4, 4);
    if (id == "fmt " && at + 16 <= wave.size()) byteRate = number(at + 8 + 8, 4);
    if (id == "data" && byteRate != 0) {
      // A wave written to a pipe or cut short states no size of its own.
      const size_t bytes = std::min<size_t>(size, wave.size() - at - 8);
      return static_cast<double>(bytes) / byteRate;
    }
    at += 8 + size + (size & 1);
  }
  return 0;
}

class PrivateSpeechServer {
 public:
  explicit PrivateSpeechServer(const fs::path& folder) : folder_(folder) {
    fs::create_directories(folder_ / "conf" / "modules");
    const fs::path fifo = folder_ / "said.fifo";
    mkfifo(fifo.c_str(), 0600);
    // A writer of our own keeps the pipe from reading as closed between
    // the voice's utterances.
    readEnd_ = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writeEnd_ = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    WriteConfiguration();
    started_ = RunToEnd({kSpeechServer, "-d", "-c", "unix_socket", "-S", Socket().string(), "-C",
                         (folder_ / "conf").string(), "-P", PidFile().string(), "-L",
                         folder_.string(), "-t", kServerIdleSeconds},
                        folder_ / "speechd.out") == 0;
  }

  ~PrivateSpeechServer() {
    const std::string pid = ReadWhole(PidFile());
    if (started_ && !pid.empty()) kill(std::stoi(pid), SIGTERM);
    if (readEnd_ >= 0) close(readEnd_);
    if (writeEnd_ >= 0) close(writeEnd_);
  }
  PrivateSpeechServer(const PrivateSpeechServer&) = delete;
  PrivateSpeechServer& operator=(const PrivateSpeechServer&) = delete;

  bool Started() const { return started_ && readEnd_ >= 0 && writeEnd_ >= 0; }
  std::string Address() const { return "unix_socket:" + Socket().string(); }
  fs::path Wave() const { return folder_ / "said.wav"; }

  // The next text the voice was given, once it has said it.
  std::optional<std::string> NextSaid() {
    while (true) {
      const size_t end = pending_.find('\n');
      if (end != std::string::npos) {
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        return line;
      }
      pollfd wait{readEnd_, POLLIN, 0};
      if (poll(&wait, 1, kUtteranceTimeoutMs) != 1) return std::nullopt;
      char buffer[512];
      const ssize_t got = read(readEnd_, buffer, sizeof buffer);
      if (got <= 0) return std::nullopt;
      pending_.append(buffer, static_cast<size_t>(got));
    }
  }

 private:
  fs::path Socket() const { return folder_ / "speechd.sock"; }
  fs::path PidFile() const { return folder_ / "speechd.pid"; }

  void WriteConfiguration() const {
    const fs::path script = folder_ / "say.sh";
    Write(script,
          "#!/bin/sh\n"
          "printf '%s' \"$1\" | " +
              std::string(kEspeak) + " -v \"$2\" --stdin -w '" + Wave().string() +
              "'\n"
              "printf '%s\\n' \"$1\" > '" +
              (folder_ / "said.fifo").string() + "'\n");
    fs::permissions(script, fs::perms::owner_all);
    Write(folder_ / "conf" / "speechd.conf",
          "DefaultLanguage \"ja\"\n"
          "AudioOutputMethod \"alsa\"\n"
          "AudioALSADevice \"null\"\n"
          "AddModule \"wavefile\" \"sd_generic\" \"wavefile.conf\"\n"
          "DefaultModule \"wavefile\"\n");
    Write(folder_ / "conf" / "modules" / "wavefile.conf",
          "GenericExecuteSynth \"" + script.string() +
              " \\'$DATA\\' $VOICE\"\n"
              "GenericLanguage \"ja\" \"ja\" \"utf-8\"\n"
              "AddVoice \"ja\" \"MALE1\" \"ja\"\n");
  }

  fs::path folder_;
  int readEnd_ = -1;
  int writeEnd_ = -1;
  bool started_ = false;
  std::string pending_;
};

class SpeechdReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {kSpeechServer, kGenericVoiceModule, kEspeak}) {
      if (access(tool, X_OK) != 0) GTEST_SKIP() << tool << " is not installed";
    }
    char pattern[] = "/tmp/lexora-speechd-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    server_.emplace(folder_);
    ASSERT_TRUE(server_->Started()) << "speech-dispatcher did not start; see " << folder_;
    // The reader connects at its first call, to this server, and finds no
    // settings of the user's: kanji are read as kana.
    setenv("SPEECHD_ADDRESS", server_->Address().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    module_ = dlopen(LEXORA_READER_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module_, nullptr) << dlerror();
  }

  void TearDown() override {
    server_.reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  template <typename Fn>
  Fn Entry(const char* name) {
    return reinterpret_cast<Fn>(dlsym(module_, name));
  }

  fs::path folder_;
  std::optional<PrivateSpeechServer> server_;
  void* module_ = nullptr;
};

// The stock Japanese voice names each kanji "Chinese letter" (in English,
// so its phonemes switch language); the reader hands it readings instead.
TEST_F(SpeechdReaderTest, KanjiReachTheVoiceAsReadingsItSaysInJapanese) {
  const auto version = Entry<abi::GetVersionFn>(abi::kGetVersion);
  const auto read = Entry<abi::PlainReadFn>(abi::kPlainRead);
  ASSERT_NE(version, nullptr);
  ASSERT_NE(read, nullptr);
  ASSERT_NE(version(), 0) << "the reader did not reach the server";

  read(kSentenceSjis, 4, 1);
  const auto said = server_->NextSaid();
  ASSERT_TRUE(said.has_value()) << "the voice said nothing";
  EXPECT_NE(*said, kSentenceUtf8);
  EXPECT_NE(Phonemes(folder_, kSentenceUtf8).find("(en)"), std::string::npos)
      << "the voice reads kanji itself now: the check below tells nothing";
  const std::string phonemes = Phonemes(folder_, *said);
  EXPECT_FALSE(phonemes.empty());
  EXPECT_EQ(phonemes.find("(en)"), std::string::npos) << phonemes;
  const double seconds = WaveSeconds(ReadWhole(server_->Wave()));
  EXPECT_GT(seconds, 0.8) << "twelve morae";
  EXPECT_LT(seconds, 5.0) << "twelve morae";

  // A character read in detail is said by its guide.
  const auto guide = Entry<abi::CharGuideFn>(abi::kCharGuide);
  ASSERT_NE(guide, nullptr);
  guide(kDaySjis, 9);
  platform::reader::CharGuideTable table;
  ASSERT_TRUE(table.Load(LEXORA_CHAR_GUIDE_TABLE));
  EXPECT_EQ(server_->NextSaid(), std::string(table.Find(kDayCode)));
}

}  // namespace
