// The speech-dispatcher reader against a speech server of the test's own:
// its configuration and socket in a temporary folder, and one voice that
// has espeak-ng say each text into a wave file. The voice tells a pipe the
// test reads when it starts a text and when it has said it, with the
// language it was asked for; between the two it waits for the test to let
// it finish, so that the test decides what is still being said when it
// stops the speech.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/modules/char_guide_table.h"
#include "platform/modules/speechd_speaker.h"
#include "platform/reader_module.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace abi = platform::reader;
using platform::reader::SpeechdSpeaker;

constexpr const char* kSpeechServer = "/usr/bin/speech-dispatcher";
constexpr const char* kGenericVoiceModule = "/usr/lib/speech-dispatcher-modules/sd_generic";
constexpr const char* kEspeak = "/usr/bin/espeak-ng";
// How long one utterance may take to be said, start to end.
constexpr int kUtteranceTimeoutMs = 30000;
// How long the server may take to tell the reader a text ended.
constexpr std::chrono::seconds kQuietPatience{10};
// The server ends by itself this long after its last client, should the
// test not get to end it.
constexpr const char* kServerIdleSeconds = "30";
// The server's own language differs from the reader's, so that a text
// said in Japanese was asked for in Japanese.
constexpr const char* kServerLanguage = "en";
constexpr const char* kReaderLanguage = "ja";

// 日本語の文章です in CP932, as the program hands it to the reader, and in UTF-8.
constexpr char kSentenceSjis[] = "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x95\xB6\x8F\xCD\x82\xC5\x82\xB7";
constexpr char kSentenceUtf8[] =
    "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0\xE3\x81\xA7\xE3\x81"
    "\x99";
constexpr char kDaySjis[] = "\x93\xFA";  // 日
constexpr uint16_t kDayCode = 0x93FA;

// Kana texts, which reach the voice as they are, in CP932 and in UTF-8.
struct KanaText {
  const char* sjis;
  const char* utf8;
};
constexpr KanaText kVowels{"\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8",  // あいうえお
                           "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88\xE3\x81\x8A"};
constexpr KanaText kTesuto{"\x83\x65\x83\x58\x83\x67",  // テスト
                           "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88"};
constexpr KanaText kSan{"\x82\xB3\x82\xF1",  // さん
                        "\xE3\x81\x95\xE3\x82\x93"};
constexpr KanaText kOwari{"\x82\xA8\x82\xED\x82\xE8",  // おわり
                          "\xE3\x81\x8A\xE3\x82\x8F\xE3\x82\x8A"};

// What the voice reports: "start" when it is given a text, "said" when
// it has said it.
struct Heard {
  std::string event;
  std::string language;
  std::string text;
  bool operator==(const Heard&) const = default;
};
Heard Started(const KanaText& text) { return {"start", kReaderLanguage, text.utf8}; }
Heard Said(const KanaText& text) { return {"said", kReaderLanguage, text.utf8}; }

std::ostream& operator<<(std::ostream& out, const Heard& heard) {
  return out << heard.event << ' ' << heard.language << " \"" << heard.text << '"';
}

// A missing speech-dispatcher or voice, or empty when all are there.
std::string MissingTool() {
  for (const char* tool : {kSpeechServer, kGenericVoiceModule, kEspeak}) {
    if (access(tool, X_OK) != 0) return std::string(tool) + " is not installed";
  }
  return {};
}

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

// A pipe of the test's own: it keeps a writer open itself, so that the
// pipe never reads as closed between the voice's utterances.
class Fifo {
 public:
  explicit Fifo(const fs::path& path) : path_(path) {
    mkfifo(path.c_str(), 0600);
    readEnd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writeEnd_ = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  }
  // Gone before its ends close: a voice still running then writes into a
  // plain file instead of waiting for a reader that never comes.
  ~Fifo() {
    unlink(path_.c_str());
    if (readEnd_ >= 0) close(readEnd_);
    if (writeEnd_ >= 0) close(writeEnd_);
  }
  Fifo(const Fifo&) = delete;
  Fifo& operator=(const Fifo&) = delete;

  bool Open() const { return readEnd_ >= 0 && writeEnd_ >= 0; }

  bool WriteLine() const { return write(writeEnd_, "\n", 1) == 1; }

  // The next line written to the pipe, or nothing after the patience.
  std::optional<std::string> ReadLine() {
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
  fs::path path_;
  int readEnd_ = -1;
  int writeEnd_ = -1;
  std::string pending_;
};

class PrivateSpeechServer {
 public:
  explicit PrivateSpeechServer(const fs::path& folder)
      : folder_(folder), heard_(folder / "heard.fifo"), gate_(folder / "gate.fifo") {
    fs::create_directories(folder_ / "conf" / "modules");
    WriteConfiguration();
    started_ = RunToEnd({kSpeechServer, "-d", "-c", "unix_socket", "-S", Socket().string(), "-C",
                         (folder_ / "conf").string(), "-P", PidFile().string(), "-L",
                         folder_.string(), "-t", kServerIdleSeconds},
                        folder_ / "speechd.out") == 0;
  }

  ~PrivateSpeechServer() {
    const std::string pid = ReadWhole(PidFile());
    if (started_ && !pid.empty()) kill(std::stoi(pid), SIGTERM);
  }
  PrivateSpeechServer(const PrivateSpeechServer&) = delete;
  PrivateSpeechServer& operator=(const PrivateSpeechServer&) = delete;

  bool Started() const { return started_ && heard_.Open() && gate_.Open(); }
  // Where a server in `folder` listens, known before it starts.
  static std::string AddressIn(const fs::path& folder) {
    return "unix_socket:" + SocketIn(folder).string();
  }
  std::string Address() const { return AddressIn(folder_); }
  fs::path Wave() const { return folder_ / "said.wav"; }

  // Lets that many more utterances end, now or once they are given.
  void LetFinish(int count) {
    for (int i = 0; i < count; ++i) ASSERT_TRUE(gate_.WriteLine());
  }

  // What the voice reported next; an empty event after the patience.
  Heard Next() {
    const std::optional<std::string> line = heard_.ReadLine();
    if (!line) return {};
    const size_t first = line->find('\t');
    const size_t second = line->find('\t', first + 1);
    if (second == std::string::npos) return {"unreadable", {}, *line};
    return {line->substr(0, first), line->substr(first + 1, second - first - 1),
            line->substr(second + 1)};
  }

  // The next text the voice said, once it has said it.
  std::optional<std::string> NextSaid() {
    for (Heard heard = Next(); !heard.event.empty(); heard = Next()) {
      if (heard.event == "said") return heard.text;
    }
    return std::nullopt;
  }

 private:
  static fs::path SocketIn(const fs::path& folder) { return folder / "speechd.sock"; }
  fs::path Socket() const { return SocketIn(folder_); }
  fs::path PidFile() const { return folder_ / "speechd.pid"; }

  // The voice's script is given the text, the voice and the language.
  void WriteConfiguration() const {
    const fs::path script = folder_ / "say.sh";
    const std::string heard = (folder_ / "heard.fifo").string();
    Write(script,
          "#!/bin/sh\n"
          "printf 'start\\t%s\\t%s\\n' \"$3\" \"$1\" > '" +
              heard +
              "'\n"
              "printf '%s' \"$1\" | " +
              kEspeak + " -v \"$2\" --stdin -w '" + Wave().string() +
              "'\n"
              "read go < '" +
              (folder_ / "gate.fifo").string() +
              "'\n"
              "printf 'said\\t%s\\t%s\\n' \"$3\" \"$1\" > '" +
              heard + "'\n");
    fs::permissions(script, fs::perms::owner_all);
    Write(folder_ / "conf" / "speechd.conf",
          "DefaultLanguage \"" + std::string(kServerLanguage) +
              "\"\n"
              "AudioOutputMethod \"alsa\"\n"
              "AudioALSADevice \"null\"\n"
              "AddModule \"wavefile\" \"sd_generic\" \"wavefile.conf\"\n"
              "DefaultModule \"wavefile\"\n");
    Write(folder_ / "conf" / "modules" / "wavefile.conf",
          "GenericExecuteSynth \"" + script.string() +
              " \\'$DATA\\' $VOICE $LANGUAGE\"\n"
              "GenericLanguage \"en\" \"en\" \"utf-8\"\n"
              "GenericLanguage \"ja\" \"ja\" \"utf-8\"\n"
              "AddVoice \"en\" \"MALE1\" \"en\"\n"
              "AddVoice \"ja\" \"MALE1\" \"ja\"\n");
  }

  fs::path folder_;
  Fifo heard_;
  Fifo gate_;
  bool started_ = false;
};

// The reader module loaded into this process and the server it reached.
// The module connects at its first call and stays loaded and connected
// for the rest of the process, so every test shares the two, and the
// server ends with the process.
struct ReaderUnderTest {
  ReaderUnderTest() {
    missing = MissingTool();
    if (!missing.empty()) return;
    char pattern[] = "/tmp/lexora-speechd-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
      failure = "no temporary folder";
      return;
    }
    folder = pattern;
    server.emplace(folder);
    if (!server->Started()) {
      failure = "speech-dispatcher did not start; see " + folder.string();
      return;
    }
    // The reader connects to this server and finds no settings of the
    // user's: kanji are read as kana.
    setenv("SPEECHD_ADDRESS", server->Address().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    module = dlopen(LEXORA_READER_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      failure = dlerror();
      return;
    }
    const auto version = Entry<abi::GetVersionFn>(abi::kGetVersion);
    read = Entry<abi::PlainReadFn>(abi::kPlainRead);
    stop = Entry<abi::VoiceResetFn>(abi::kVoiceReset);
    speaking = Entry<abi::GetVoiceStatusFn>(abi::kGetVoiceStatus);
    if (version == nullptr || read == nullptr || stop == nullptr || speaking == nullptr) {
      failure = "the reader lacks an entry point";
    } else if (version() == 0) {
      failure = "the reader did not reach the server";
    }
  }

  ~ReaderUnderTest() {
    server.reset();
    std::error_code ignored;
    if (!folder.empty()) fs::remove_all(folder, ignored);
  }
  ReaderUnderTest(const ReaderUnderTest&) = delete;
  ReaderUnderTest& operator=(const ReaderUnderTest&) = delete;

  template <typename Fn>
  Fn Entry(const char* name) const {
    return reinterpret_cast<Fn>(dlsym(module, name));
  }

  std::string missing;
  std::string failure;
  fs::path folder;
  std::optional<PrivateSpeechServer> server;
  void* module = nullptr;
  abi::PlainReadFn read = nullptr;
  abi::VoiceResetFn stop = nullptr;
  abi::GetVoiceStatusFn speaking = nullptr;
};

class SpeechdReaderTest : public ::testing::Test {
 protected:
  // The module stays connected to the server it reached first, so that
  // server lives as long as the process: a suite run again (tests
  // repeated in one process) finds it still there.
  static void SetUpTestSuite() {
    static ReaderUnderTest reader;
    reader_ = &reader;
  }

  void SetUp() override {
    if (!reader_->missing.empty()) GTEST_SKIP() << reader_->missing;
    ASSERT_EQ(reader_->failure, "");
  }

  PrivateSpeechServer& Server() const { return *reader_->server; }
  void Read(const KanaText& text) const { reader_->read(text.sjis, 4, 1); }
  void Stop() const { reader_->stop(); }
  bool Speaking() const { return reader_->speaking() != 0; }

  // The server tells the reader of a text's end or cancelling only after
  // the voice has reported it, so the reader falls quiet a moment later.
  bool FallsQuiet() const {
    const auto patience = std::chrono::steady_clock::now() + kQuietPatience;
    while (Speaking()) {
      if (std::chrono::steady_clock::now() > patience) return false;
      std::this_thread::yield();
    }
    return true;
  }

  static ReaderUnderTest* reader_;
};

ReaderUnderTest* SpeechdReaderTest::reader_ = nullptr;

// The stock Japanese voice names each kanji "Chinese letter" (in English,
// so its phonemes switch language); the reader hands it readings instead.
TEST_F(SpeechdReaderTest, KanjiReachTheVoiceAsReadingsItSaysInJapanese) {
  Server().LetFinish(2);
  reader_->read(kSentenceSjis, 4, 1);
  const auto said = Server().NextSaid();
  ASSERT_TRUE(said.has_value()) << "the voice said nothing";
  EXPECT_NE(*said, kSentenceUtf8);
  EXPECT_NE(Phonemes(reader_->folder, kSentenceUtf8).find("(en)"), std::string::npos)
      << "the voice reads kanji itself now: the check below tells nothing";
  const std::string phonemes = Phonemes(reader_->folder, *said);
  EXPECT_FALSE(phonemes.empty());
  EXPECT_EQ(phonemes.find("(en)"), std::string::npos) << phonemes;
  const double seconds = WaveSeconds(ReadWhole(Server().Wave()));
  EXPECT_GT(seconds, 0.8) << "twelve morae";
  EXPECT_LT(seconds, 5.0) << "twelve morae";

  // A character read in detail is said by its guide.
  const auto guide = reader_->Entry<abi::CharGuideFn>(abi::kCharGuide);
  ASSERT_NE(guide, nullptr);
  guide(kDaySjis, 9);
  platform::reader::CharGuideTable table;
  ASSERT_TRUE(table.Load(LEXORA_CHAR_GUIDE_TABLE));
  EXPECT_EQ(Server().NextSaid(), std::string(table.Find(kDayCode)));
}

// The caret standing on a line's break, a tab or a page break is heard:
// what makes no sound of its own is said by name.
TEST_F(SpeechdReaderTest, ABreakOrATabTheCaretStandsOnIsSaidByName) {
  const auto guide = reader_->Entry<abi::CharGuideFn>(abi::kCharGuide);
  ASSERT_NE(guide, nullptr);
  const std::pair<const char*, std::string> cases[] = {
      {"\r", "かいぎょう"}, {"\t", "たぶ"}, {"\f", "かいぺーじ"}};
  Server().LetFinish(std::size(cases));
  for (const auto& [text, name] : cases) {
    guide(text, 0);
    EXPECT_EQ(Server().NextSaid(), name);
  }
  EXPECT_TRUE(FallsQuiet());
}

// Texts given in a row are queued, not cut short by the next: each is said
// whole, in the order given, as UTF-8 in the language the reader asked for.
TEST_F(SpeechdReaderTest, TextsInARowArriveInOrderInUtf8AndInJapanese) {
  const KanaText texts[] = {kVowels, kTesuto, kSan};
  for (const KanaText& text : texts) Read(text);
  Server().LetFinish(std::size(texts));
  for (const KanaText& text : texts) {
    EXPECT_EQ(Server().Next(), Started(text));
    EXPECT_EQ(Server().Next(), Said(text));
  }
  EXPECT_TRUE(FallsQuiet());
}

// Stopping the speech ends the text being said and drops those queued
// behind it: the reader falls quiet, and the next text said after the stop
// is the first one heard.
TEST_F(SpeechdReaderTest, StoppingEndsTheTextBeingSaidAndDropsTheQueue) {
  Read(kVowels);
  Read(kTesuto);
  Read(kSan);
  ASSERT_EQ(Server().Next(), Started(kVowels));
  EXPECT_TRUE(Speaking());
  Stop();
  EXPECT_TRUE(FallsQuiet()) << "every dropped text is reported as ended";
  Read(kOwari);
  Server().LetFinish(1);
  EXPECT_EQ(Server().Next(), Started(kOwari));
  EXPECT_EQ(Server().Next(), Said(kOwari));
}

// A speaker of the test's own on a fake clock, whose speech server the
// test starts only once the speaker has found none.
class SpeechdSpeakerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = MissingTool();
    if (!missing.empty()) GTEST_SKIP() << missing;
    char pattern[] = "/tmp/lexora-speaker-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    // No settings of the user's: kanji are read as kana.
    setenv("SPEECHD_ADDRESS", PrivateSpeechServer::AddressIn(folder_).c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    speaker_.emplace();
  }

  void TearDown() override {
    speaker_.reset();
    server_.reset();
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }

  void StartServer() {
    server_.emplace(folder_);
    ASSERT_TRUE(server_->Started()) << "speech-dispatcher did not start; see " << folder_;
  }

  int Say(const KanaText& text) { return speaker_->Say(text.utf8); }

  // The text is the first one the server heard, said whole.
  void ExpectHeardFirst(const KanaText& text) {
    server_->LetFinish(1);
    EXPECT_EQ(server_->Next(), Started(text));
    EXPECT_EQ(server_->Next(), Said(text));
  }

  platform::FakeClock clock_;
  platform::ScopedClock scopedClock_{clock_};
  fs::path folder_;
  std::optional<PrivateSpeechServer> server_;
  std::optional<SpeechdSpeaker> speaker_;
};

// At login the desktop may start speech-dispatcher after the program: the
// words said before are lost, but the reader is heard from the first word
// once the interval since its last try has passed.
TEST_F(SpeechdSpeakerTest, AServerStartedLaterIsHeardAfterTheInterval) {
  EXPECT_EQ(Say(kVowels), 0);
  EXPECT_FALSE(speaker_->Speaking());
  ASSERT_NO_FATAL_FAILURE(StartServer());
  clock_.Advance(SpeechdSpeaker::kRetryIntervalMs);
  ASSERT_EQ(Say(kTesuto), 1);
  EXPECT_EQ(speaker_->GetStatus(SpeechdSpeaker::kSpeechSwitch.first,
                                SpeechdSpeaker::kSpeechSwitch.second),
            1);
  ExpectHeardFirst(kTesuto);
}

// After a try that found no server, however many words come, none is
// made before the interval ends: a server started right after the try is
// not reached sooner, across the tick count's wrap-around too.
TEST_F(SpeechdSpeakerTest, AfterATryThatFoundNoServerNoneIsMadeUntilTheIntervalEnds) {
  constexpr uint32_t kBeforeWrap = 1000;
  constexpr uint32_t kWordsAnInterval = 30;
  constexpr uint32_t kStep = SpeechdSpeaker::kRetryIntervalMs / kWordsAnInterval;
  clock_.Advance(UINT32_MAX - kBeforeWrap);
  EXPECT_EQ(Say(kVowels), 0);
  ASSERT_NO_FATAL_FAILURE(StartServer());
  uint32_t waited = 0;
  for (uint32_t word = 1; word < kWordsAnInterval; ++word, waited += kStep) {
    clock_.Advance(kStep);
    EXPECT_EQ(Say(kSan), 0) << "tried again " << waited + kStep << " ms after";
    EXPECT_FALSE(speaker_->Connected());
  }
  clock_.Advance(SpeechdSpeaker::kRetryIntervalMs - 1 - waited);
  EXPECT_EQ(Say(kSan), 0) << "tried again before the interval ended";
  clock_.Advance(1);
  ASSERT_EQ(Say(kOwari), 1);
  ExpectHeardFirst(kOwari);
}

}  // namespace
