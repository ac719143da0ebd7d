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
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/anthy_input_method.h"
#include "platform/clock.h"
#include "platform/control_notify.h"
#include "platform/fake_input_method.h"
#include "platform/input.h"
#include "platform/input_reading.h"
#include "platform/modules/char_guide_table.h"
#include "platform/modules/input_words.h"
#include "platform/modules/speechd_speaker.h"
#include "platform/paths.h"
#include "platform/reader_module.h"
#include "platform/sjis.h"
#include "platform/window.h"
#include "platform/window_reading.h"
#include "scoped_environment.h"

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
// How long a server asked to end may take before it and its voices are
// killed, as a desktop's service manager does: one closing a voice held
// mid-text waits for that voice, which the test's gate holds.
constexpr std::chrono::seconds kEndingPatience{2};
// The server ends by itself this long after its last client, should the
// test not get to end it.
constexpr const char* kServerIdleSeconds = "30";
// What a server says when another still holds its place.
constexpr const char* kServerRunning = "already running";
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

  // A server that does not end when asked is killed: none outlives its
  // test, even one that failed.
  ~PrivateSpeechServer() {
    if (started_ && !Stop()) KillLeft();
  }

  // Ends the server as a desktop's restart of its speech does (asked to
  // end, then killed with its voices when it takes too long), and waits
  // until it is gone: no thread of it left, though it may wait to be
  // collected.
  bool Stop() {
    const std::string pidLine = ReadWhole(PidFile());
    if (!started_ || pidLine.empty()) return false;
    started_ = false;
    const pid_t pid = std::stoi(pidLine);
    // Taken before the signal, so that the wait is for this process even
    // if its number were given out again.
    const int ending = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (ending < 0) return errno == ESRCH;
    kill(pid, SIGTERM);
    bool ended = Ends(ending, kEndingPatience);
    if (!ended) {
      KillGroup(pid);
      ended = Ends(ending, kQuietPatience);
    }
    close(ending);
    return ended;
  }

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

  static bool Ends(int ending, std::chrono::milliseconds patience) {
    pollfd gone{ending, POLLIN, 0};
    return poll(&gone, 1, static_cast<int>(patience.count())) == 1;
  }

  // The server leads a session of its own, with its voice modules and the
  // voices they run in its group.
  static void KillGroup(pid_t pid) {
    if (kill(-pid, SIGKILL) != 0) kill(pid, SIGKILL);
  }

  void KillLeft() const {
    const std::string pidLine = ReadWhole(PidFile());
    if (!pidLine.empty()) KillGroup(std::stoi(pidLine));
  }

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
    ScopedEnvironment environment;
    SetEnvironment(environment);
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

  // The reader connects to this server and finds no settings or words of
  // the user's: kanji are read as kana. Set while it connects and while
  // each of its tests runs, so that it finds the same on a reconnect.
  void SetEnvironment(ScopedEnvironment& environment) const {
    environment.Set("SPEECHD_ADDRESS", server->Address());
    environment.Set("XDG_CONFIG_HOME", (folder / "config").string());
    environment.Set("XDG_DATA_HOME", (folder / "data").string());
  }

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
 public:
  static void EndReader() {
    delete reader_;
    reader_ = nullptr;
  }

 protected:
  // The suites share the one reader and server: once connected, the
  // module stays with the server it found.
  static void SetUpTestSuite() {
    if (reader_ == nullptr) reader_ = new ReaderUnderTest;
  }

  void SetUp() override {
    if (!reader_->missing.empty()) GTEST_SKIP() << reader_->missing;
    ASSERT_EQ(reader_->failure, "");
    reader_->SetEnvironment(environment_);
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
  ScopedEnvironment environment_;
};

ReaderUnderTest* SpeechdReaderTest::reader_ = nullptr;

// The server ends with the tests, after every suite that speaks to it.
class ReaderEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { SpeechdReaderTest::EndReader(); }
};
const ::testing::Environment* const kReaderEnvironment =
    ::testing::AddGlobalTestEnvironment(new ReaderEnvironment);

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

// The program's own words reach the voice as the readings written for
// them by hand, not as the analyser's name readings (行末 ユクスエ, 表罫線
// オモテケイセン, a cell's 1行 1コウ); a kanji moved onto alone is read by
// its common reading (章 しょう, not the name アキラ).
TEST_F(SpeechdReaderTest, TheProgramsWordsAndAKanjiAloneAreReadAsAListenerKnowsThem) {
  const struct {
    const char* sjis;
    const char* heard;
  } phrases[] = {
      {"\x8D\x73\x96\x96", "ぎょうまつ"},                              // 行末
      {"\x95\x5C\x8C\x72\x90\xFC", "ひょうけいせん"},                  // 表罫線
      {"\x8D\x73\x90\x94", "ぎょうすう"},                              // 行数
      {"\x8D\x73\x94\xD4\x8D\x86", "ぎょうばんごう"},                  // 行番号
      {"\x83\x5A\x83\x8B 1\x8D\x73 1\x97\xF1", "セル 1ぎょう 1れつ"},  // セル 1行 1列
      // Lexora3 ダイアログ, a message box's caption: not spelled out
      {"Lexora3 \x83\x5F\x83\x43\x83\x41\x83\x8D\x83\x4F", "れくそら すりー ダイアログ"},
      // ＬＥＸＯＲＡの複数起動を可能にする
      {"\x82\x6B\x82\x64\x82\x77\x82\x6E\x82\x71\x82\x60\x82\xCC\x95\xA1\x90\x94\x8B\x4E"
       "\x93\xAE\x82\xF0\x89\xC2\x94\x5C\x82\xC9\x82\xB7\x82\xE9",
       "れくそらのふくすうきどうをかのうにする"},
      // Ｃｔｒｌ ＋ Ｅｎｔｅｒ, a choice of the editing settings
      {"\x82\x62\x82\x94\x82\x92\x82\x8C \x81\x7B \x82\x64\x82\x8E\x82\x94\x82\x85\x82\x92",
       "こんとろーる えんたー"},
      {"Lexora\x87\x56  Version 3.00", "れくそら すりー  ばーじょん 3.00"},  // the About box
      // 単語の登録 - Lexora Anthy, the word registration's caption
      {"\x92\x50\x8C\xEA\x82\xCC\x93\x6F\x98\x5E - Lexora Anthy",
       "たんごのとうろく - れくそら あんしー"},
      {"(1\x81\x60"
       "999)",
       "(1から999)"},  // (1～999), a field's range: no tilde
  };
  Server().LetFinish(std::size(phrases) + 1);
  for (const auto& [sjis, heard] : phrases) {
    reader_->read(sjis, 4, 1);
    EXPECT_EQ(Server().NextSaid(), std::string(heard));
  }
  const auto guide = reader_->Entry<abi::CharGuideFn>(abi::kCharGuide);
  ASSERT_NE(guide, nullptr);
  guide("\x8F\xCD", 0);  // 章, as a character move hands it over
  EXPECT_EQ(Server().NextSaid(), std::string("しょう"));
  EXPECT_TRUE(FallsQuiet());
}

// The caret standing on a line's break, a tab, a page break, a mark or a
// table's rule is heard: what makes no sound of its own, or an English
// one, is said by name. Letters and kana the voice says itself.
TEST_F(SpeechdReaderTest, WhatTheCaretStandsOnIsSaidByNameWhenTheVoiceHasNoWordForIt) {
  const auto guide = reader_->Entry<abi::CharGuideFn>(abi::kCharGuide);
  ASSERT_NE(guide, nullptr);
  const std::pair<const char*, std::string> cases[] = {
      {"\r", "かいぎょう"},       {"\t", "たぶ"},
      {"\f", "かいぺーじ"},       {"\x84\x9F", "けいせん"},           // ─, a table's rule
      {"\x81\x41", "とうてん"},                                       // 、
      {"\x81\x75", "かぎかっこ"},                                     // 「
      {"\x81\xA6", "こめじるし"},                                     // ※
      {"#", "はんかく しゃーぷ"}, {"\x87\x56", "ろーますうじ さん"},  // Ⅲ
      {"\x82\xA0", "あ"},         {"a", "a"},
  };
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

// A table's row comes with byte 0xFE before each cell, no character of
// CP932: the seams are pauses, and the cells' texts are heard.
TEST_F(SpeechdReaderTest, ARowsCellsAreHeardAcrossTheirSeams) {
  const std::string seam = "\xFE\x84\xA0";    // the seam, then the cell's rule │
  const std::string pause = " \xE2\x94\x82";  // a blank, then │ in UTF-8
  reader_->read((seam + "ab" + seam + "cd" + seam).c_str(), 4, 1);
  Server().LetFinish(1);
  // A text starts with no pause of its own.
  EXPECT_EQ(Server().NextSaid(), pause.substr(1) + "ab" + pause + "cd" + pause);
  EXPECT_TRUE(FallsQuiet());
}

// The program hands over blanks (a full-width one after its name at the
// start, a half-width one before the character a move lands on) and a
// line read aloud with its break: the voice hears no silence, only the
// words. Before, each blank and each break went to it as a text.
TEST_F(SpeechdReaderTest, BlanksAndLineBreaksAreNeverSentAsTextsOfTheirOwn) {
  const char* const texts[] = {"\x81\x40", " ", "ab\r\n", "\r\n", "\t\x81\x40 cd \r\n"};
  for (const char* text : texts) reader_->read(text, 4, 1);
  Read(kSan);
  Server().LetFinish(3);
  EXPECT_EQ(Server().NextSaid(), std::string("ab"));
  EXPECT_EQ(Server().NextSaid(), std::string("cd"));
  EXPECT_EQ(Server().NextSaid(), std::string(kSan.utf8));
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

// A list dialog of the program says the item it opens on (a colour, a
// shading: a picture the reader cannot name) and tells the reader that it
// says the list's items; the reading of the dialog the focus came to then
// waits behind the item instead of cutting it short. Once the program
// takes that back, a focus reading cuts short what is being said again.
TEST_F(SpeechdReaderTest, WhileTheProgramSaysAListsItemsAFocusReadingWaitsBehindThem) {
  const auto setStatus = reader_->Entry<abi::SetStatusFn>(abi::kSetStatus);
  const auto readWindow = reader_->Entry<abi::ReadWindowFn>(abi::kReadWindow);
  ASSERT_NE(setStatus, nullptr);
  ASSERT_NE(readWindow, nullptr);
  constexpr int kListChoice = 0x20002;
  constexpr int kProgramSaysItems = 0x20040;
  const int before = setStatus(kListChoice, kProgramSaysItems, 0);
  Read(kVowels);
  ASSERT_EQ(Server().Next(), Started(kVowels));
  readWindow(kTesuto.sjis, abi::kReadFocus);
  Server().LetFinish(1);
  EXPECT_EQ(Server().Next(), Said(kVowels));
  EXPECT_EQ(Server().Next(), Started(kTesuto));
  Server().LetFinish(1);
  EXPECT_EQ(Server().Next(), Said(kTesuto));

  EXPECT_EQ(setStatus(kListChoice, before, 0), kProgramSaysItems);
  Read(kSan);
  ASSERT_EQ(Server().Next(), Started(kSan));
  readWindow(kOwari.sjis, abi::kReadFocus);
  Server().LetFinish(1);
  EXPECT_EQ(Server().Next(), Started(kOwari));
  EXPECT_EQ(Server().Next(), Said(kOwari));
}

// The About box says the program's name and version itself as it opens,
// and tells the reader the box is open: the box's reading as the focus
// comes into it is not heard on top (the version line a second time,
// cutting the program's words short); a later reading of its button is.
TEST_F(SpeechdReaderTest, TheAboutBoxTheProgramSaysIsNotReadASecondTime) {
  const auto setStatus = reader_->Entry<abi::SetStatusFn>(abi::kSetStatus);
  const auto readWindow = reader_->Entry<abi::ReadWindowFn>(abi::kReadWindow);
  const auto voiceGuide = reader_->Entry<abi::VoiceGuideFn>(abi::kVoiceGuide);
  ASSERT_NE(setStatus, nullptr);
  ASSERT_NE(readWindow, nullptr);
  ASSERT_NE(voiceGuide, nullptr);
  constexpr int kAboutBox = 0x20003;
  setStatus(kAboutBox, 1, 0);
  voiceGuide(kVowels.sjis, 2);
  ASSERT_EQ(Server().Next(), Started(kVowels));
  readWindow(kTesuto.sjis, abi::kReadFocus);
  Server().LetFinish(1);
  EXPECT_EQ(Server().Next(), Said(kVowels));
  readWindow(kSan.sjis, abi::kReadFocus);
  Server().LetFinish(1);
  EXPECT_EQ(Server().Next(), Started(kSan));
  EXPECT_EQ(Server().Next(), Said(kSan));
  setStatus(kAboutBox, 0, 0);
  EXPECT_TRUE(FallsQuiet());
}

// The program's side of typing, as the user meets it: a window that takes
// typed text has the focus, the keys go through the platform's input
// queue, and the reader module's entry points are handed to the platform
// as the program hands them. What the voice is given is what the user
// hears.
class TypingHeardTest : public SpeechdReaderTest {
 protected:
  static void SetUpTestSuite() {
    SpeechdReaderTest::SetUpTestSuite();
    char folder[] = "/tmp/lexora-anthy-heard-XXXXXX";
    if (mkdtemp(folder) != nullptr) anthyHome_ = folder;
    anthyStarted_ = platform::AnthyInputMethod::StartAnthy(anthyHome_);
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    if (!anthyHome_.empty()) fs::remove_all(anthyHome_, ignored);
  }

  void SetUp() override {
    SpeechdReaderTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    platform::WNDCLASS windowClass;
    windowClass.lpfnWndProc = TakesText;
    windowClass.lpszClassName = "TypingHeardWindow";
    platform::RegisterClass(windowClass);
    window_ = platform::CreateWindowEx(0, "TypingHeardWindow", "", platform::WS_VISIBLE, 0, 0, 100,
                                       100, platform::kNoWindow, 0, nullptr);
    platform::SetFocus(window_);
    platform::SetInputReader({reader_->Entry<abi::EchoTypedFn>(abi::kEchoTyped),
                              reader_->Entry<abi::ReadCandidateFn>(abi::kReadCandidate),
                              reader_->Entry<abi::InputStateFn>(abi::kInputState)});
    platform::SetWindowReader(reader_->Entry<abi::ReadWindowFn>(abi::kReadWindow));
  }

  void TearDown() override {
    platform::SetInputReader({});
    platform::SetWindowReader(nullptr);
  }

  // The document's editing surface and every edit take typed text.
  static platform::LRESULT TakesText(platform::HWND window, platform::UINT message,
                                     platform::WPARAM wParam, platform::LPARAM lParam) {
    if (message == platform::WM_GETDLGCODE) return platform::DLGC_WANTCHARS;
    return platform::DefWindowProc(window, message, wParam, lParam);
  }

  void Key(platform::BYTE vk, platform::BYTE modifier = 0) {
    if (modifier != 0) platform::keybd_event(modifier, 0, 0, 0);
    platform::keybd_event(vk, 0, 0, 0);
    platform::keybd_event(vk, 0, platform::KEYEVENTF_KEYUP, 0);
    if (modifier != 0) platform::keybd_event(modifier, 0, platform::KEYEVENTF_KEYUP, 0);
    Pump();
  }
  void Letters(const std::string& lowercase) {
    for (const char c : lowercase) Key(static_cast<platform::BYTE>(c - 'a' + 'A'));
  }
  void Pump() {
    platform::MSG msg;
    while (platform::PeekMessage(&msg, platform::kNoWindow, 0, 0, platform::PM_REMOVE)) {
      platform::TranslateMessage(&msg);
      platform::DispatchMessage(&msg);
    }
  }

  // The next `count` texts the voice says, each let finish.
  std::vector<std::string> Said(size_t count) {
    Server().LetFinish(static_cast<int>(count));
    std::vector<std::string> said;
    for (size_t i = 0; i < count; ++i) said.push_back(Server().NextSaid().value_or("(nothing)"));
    return said;
  }

  static std::string Guide(const char* utf8) {
    platform::reader::CharGuideTable table;
    table.Load(LEXORA_CHAR_GUIDE_TABLE);
    const std::string sjis = platform::Utf8ToSjis(utf8).value_or("");
    return std::string(table.Find(platform::CharCodeAt(sjis, 0)));
  }

  // What is heard of the candidate the input method shows now: the
  // candidate, then what tells its characters apart.
  std::vector<std::string> HeardCandidate() {
    const std::optional<platform::CandidateList> list =
        platform::CurrentCandidateList(platform::ImmGetContext(window_), 0);
    std::string shown;
    if (list && list->selection < list->entries.size()) {
      shown = list->entries[list->selection];
    } else {
      shown = Composition();
    }
    platform::reader::CharGuideTable table;
    table.Load(LEXORA_CHAR_GUIDE_TABLE);
    return Said(1 + platform::reader::CandidateDetail(shown, table).size());
  }

  std::string Composition() {
    const platform::HIMC context = platform::ImmGetContext(window_);
    std::string text(
        static_cast<size_t>(std::max(
            0, platform::ImmGetCompositionStringA(context, platform::GCS_COMPSTR, nullptr, 0))),
        '\0');
    platform::ImmGetCompositionStringA(context, platform::GCS_COMPSTR, text.data(),
                                       static_cast<platform::DWORD>(text.size()));
    return text;
  }

  // Every candidate of a reading as it is heard, from the conversion the
  // first Space shows round the list to the last; Esc leaves it all.
  // Each key typed is said as it is typed: every echo is let finish before
  // Space, which would otherwise cut one off while the voice still holds it.
  std::vector<std::vector<std::string>> EveryCandidateOf(const std::string& romaji) {
    Letters(romaji);
    Said(romaji.size());
    Key(platform::VK_SPACE);
    std::vector<std::vector<std::string>> heard{HeardCandidate()};
    Key(platform::VK_SPACE);
    const std::optional<platform::CandidateList> list =
        platform::CurrentCandidateList(platform::ImmGetContext(window_), 0);
    const size_t count = list ? list->entries.size() : 0;
    heard.push_back(HeardCandidate());
    for (size_t step = 2; step < count; ++step) {
      Key(platform::VK_SPACE);
      heard.push_back(HeardCandidate());
    }
    // Esc goes back to the reading, heard again, and a second one cancels it.
    Key(platform::VK_ESCAPE);
    Said(1);
    Key(platform::VK_ESCAPE);
    return heard;
  }

  inline static fs::path anthyHome_;
  inline static bool anthyStarted_ = false;
  platform::HWND window_ = platform::kNoWindow;
};

// Each key typed where text goes is echoed, as a Japanese screen reader
// says it: letters and symbols by their names, a capital and a full-width
// character told apart from the usual half-width small one, kana as kana.
// Keys that type nothing of their own (Tab, Enter, Backspace) are left to
// the window.
TEST_F(TypingHeardTest, EachKeyTypedIsEchoedByItsName) {
  Key('A');
  Key('A', platform::VK_SHIFT);
  Key('1');
  Key(platform::VK_OEM_2);  // "/"
  Key(platform::VK_TAB);
  Key(platform::VK_RETURN);
  Key(platform::VK_BACK);
  platform::TypeCharacter(0xFF41);  // ａ
  platform::TypeCharacter(0x3042);  // あ
  platform::TypeCharacter(0x30A2);  // ア
  platform::TypeCharacter(0x65E5);  // 日
  Pump();
  EXPECT_EQ(Said(8), (std::vector<std::string>{"えー", "おおもじ えー", "いち", "すらっしゅ",
                                               "ぜんかく えー", "あ", "かたかな ア", Guide("日")}));
}

// Typing runs ahead of the voice: every key is heard in turn, none cut
// short by the next.
TEST_F(TypingHeardTest, KeysTypedQuicklyAreAllHeardInTurn) {
  Letters("abc");
  EXPECT_EQ(Said(3), (std::vector<std::string>{"えー", "びー", "しー"}));
  EXPECT_TRUE(FallsQuiet());
}

// The program's own input method: switching it on and off is heard, so is
// the input state asked for by the reading command in either state; each
// key is heard as it is typed, a letter still waiting for its kana by its
// name, one that makes a kana as the kana; the first Space says the
// conversion, each further step the candidate with its place and what
// tells its characters apart; Enter says what it committed.
TEST_F(TypingHeardTest, TheInputMethodIsHeardFromOnToOff) {
  ASSERT_TRUE(anthyStarted_);
  platform::AnthyInputMethod ime;
  platform::ScopedInputMethod installed(&ime);
  const auto command = reader_->Entry<abi::CommandFn>(abi::kCommand);
  ASSERT_NE(command, nullptr);
  const std::string off = "にほんごにゅうりょく オフ";
  const std::string on = "にほんごにゅうりょく オン ひらがな";

  EXPECT_EQ(command(abi::kReadInputStateCommand, 0, 0), 1);
  EXPECT_EQ(Said(1), std::vector<std::string>{off});
  Key(platform::VK_KANJI);
  EXPECT_EQ(Said(1), std::vector<std::string>{on});
  command(abi::kReadInputStateCommand, 0, 0);
  EXPECT_EQ(Said(1), std::vector<std::string>{on});

  Letters("nihongo");
  EXPECT_EQ(Said(7),
            (std::vector<std::string>{"えぬ", "に", "えいち", "ほ", "えぬ", "ん じー", "ご"}));
  Key(platform::VK_SPACE);
  const std::vector<std::string> converted = Said(4);
  EXPECT_EQ(std::vector<std::string>(converted.begin() + 1, converted.end()),
            (std::vector<std::string>{Guide("日"), Guide("本"), Guide("語")}))
      << "日本語, then each kanji by its guide";
  Key(platform::VK_SPACE);
  const std::vector<std::string> second = Said(2);
  EXPECT_EQ(second.back(), "ひらがな") << second.front();
  EXPECT_NE(second.front().find("2/"), std::string::npos) << second.front();
  Key(platform::VK_UP);
  const std::vector<std::string> first = Said(4);
  EXPECT_NE(first.front().find("1/"), std::string::npos) << first.front();
  EXPECT_EQ(std::vector<std::string>(first.begin() + 1, first.end()),
            std::vector<std::string>(converted.begin() + 1, converted.end()));
  Key(platform::VK_RETURN);
  EXPECT_EQ(Said(1), std::vector<std::string>{converted.front()}) << "the commit";
  Key(platform::VK_KANJI);
  EXPECT_EQ(Said(1), std::vector<std::string>{off});
  command(abi::kReadInputStateCommand, 0, 0);
  EXPECT_EQ(Said(1), std::vector<std::string>{off});
  EXPECT_TRUE(FallsQuiet());
}

// Candidates that sound alike are told apart by ear: no two candidates of
// にほんご or of ぶんしょう are heard the same, and the ones of kana only
// are named by their kind.
TEST_F(TypingHeardTest, NoTwoCandidatesOfAReadingAreHeardAlike) {
  ASSERT_TRUE(anthyStarted_);
  platform::AnthyInputMethod ime;
  platform::ScopedInputMethod installed(&ime);
  Key(platform::VK_KANJI);
  Said(1);
  for (const char* romaji : {"nihongo", "bunnshou"}) {
    const std::vector<std::vector<std::string>> heard = EveryCandidateOf(romaji);
    EXPECT_GE(heard.size(), 3u) << romaji;
    for (size_t i = 0; i < heard.size(); ++i) {
      for (size_t j = i + 1; j < heard.size(); ++j) {
        std::vector<std::string> a(heard[i].begin() + 1, heard[i].end());
        std::vector<std::string> b(heard[j].begin() + 1, heard[j].end());
        EXPECT_NE(a, b) << romaji << ": candidates " << i << " and " << j
                        << " are told apart only by their place";
      }
    }
    const auto named = [&](const char* kind) {
      return std::any_of(heard.begin(), heard.end(),
                         [&](const std::vector<std::string>& c) { return c.back() == kind; });
    };
    EXPECT_TRUE(named("ひらがな")) << romaji;
    EXPECT_TRUE(named("かたかな")) << romaji;
  }
  Key(platform::VK_KANJI);
  Said(1);
  EXPECT_TRUE(FallsQuiet());
}

// Typed key to the speech server: the time from a key handed in until the
// server has queued its echo (the reader's call returns once it has), and
// until the voice starts on it.
TEST_F(TypingHeardTest, MeasuredTypedKeyToTheSpeechServer) {
  constexpr int kKeys = 31;
  using Clock = std::chrono::steady_clock;
  std::vector<double> queued;
  std::vector<double> started;
  for (int i = 0; i < kKeys; ++i) {
    const auto start = Clock::now();
    Key(static_cast<platform::BYTE>('A' + i % 26));
    queued.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    Server().LetFinish(1);
    const Heard heard = Server().Next();
    started.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    EXPECT_EQ(heard.event, "start");
    EXPECT_TRUE(Server().NextSaid().has_value());
  }
  const auto median = [](std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  };
  std::printf("typed key to the speech server: median %.3f ms (voice started %.3f ms), %d keys\n",
              median(queued), median(started), kKeys);
  EXPECT_LT(median(queued), 20.0);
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
    environment_.Set("SPEECHD_ADDRESS", PrivateSpeechServer::AddressIn(folder_));
    environment_.Set("XDG_CONFIG_HOME", (folder_ / "config").string());
    environment_.Set("XDG_DATA_HOME", (folder_ / "data").string());
    speaker_.emplace(LEXORA_PROGRAM_WORDS);
  }

  void TearDown() override {
    speaker_.reset();
    server_.reset();
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }

  // A server just ended may hold its lock a moment longer (its voice
  // lingering): the new one is started again until it takes it.
  void StartServer() {
    const auto patience = std::chrono::steady_clock::now() + kQuietPatience;
    do {
      server_.reset();
      server_.emplace(folder_);
    } while (!server_->Started() &&
             ReadWhole(folder_ / "speechd.out").find(kServerRunning) != std::string::npos &&
             std::chrono::steady_clock::now() < patience);
    ASSERT_TRUE(server_->Started())
        << "speech-dispatcher did not start: " << ReadWhole(folder_ / "speechd.out");
  }

  // The server ends and another starts at its address, as when the
  // desktop restarts its speech under the running program.
  void RestartServer() {
    ASSERT_TRUE(server_->Stop()) << "speech-dispatcher did not end";
    ASSERT_NO_FATAL_FAILURE(StartServer());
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
  ScopedEnvironment environment_;
  fs::path folder_;
  std::optional<PrivateSpeechServer> server_;
  std::optional<SpeechdSpeaker> speaker_;
};

// A pipe or a link to /dev/zero in the settings file's place: the reader
// looks there for whether kanji are to be read, and speaks as with no
// settings, neither waiting for a writer nor reading without end.
TEST_F(SpeechdSpeakerTest, SettingsThatAreNoPlainFileLeaveTheReaderSpeaking) {
  const fs::path settings = folder_ / "config" / "lexora" / "registry.txt";
  fs::create_directories(settings.parent_path());
  const struct {
    const char* name;
    std::function<void()> make;
  } cases[] = {
      {"a pipe", [&] { ASSERT_EQ(mkfifo(settings.c_str(), 0600), 0); }},
      {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", settings); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(settings);
    c.make();
    speaker_.emplace(LEXORA_PROGRAM_WORDS);
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_EQ(Say(kTesuto), 1);
    ExpectHeardFirst(kTesuto);
  }
}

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

// The desktop restarts its speech server under the running program: the
// reader is heard again from the first word said after, with no restart
// of the program and no wait for the retry interval.
TEST_F(SpeechdSpeakerTest, ARestartedServerIsHeardFromTheNextWord) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  ASSERT_EQ(Say(kVowels), 1);
  ExpectHeardFirst(kVowels);
  ASSERT_NO_FATAL_FAILURE(RestartServer());
  EXPECT_EQ(Say(kTesuto), 1);
  ExpectHeardFirst(kTesuto);
  EXPECT_TRUE(speaker_->Connected());
}

// A server that goes away is tried again on the interval, as one not yet
// started is, and found as soon as the interval after the last try ends.
TEST_F(SpeechdSpeakerTest, AServerGoneIsTriedAgainOnTheInterval) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  ASSERT_EQ(Say(kVowels), 1);
  ExpectHeardFirst(kVowels);
  ASSERT_TRUE(server_->Stop());
  EXPECT_EQ(Say(kSan), 0);
  EXPECT_FALSE(speaker_->Connected());
  ASSERT_NO_FATAL_FAILURE(StartServer());
  clock_.Advance(SpeechdSpeaker::kRetryIntervalMs - 1);
  EXPECT_EQ(Say(kSan), 0) << "tried again before the interval ended";
  clock_.Advance(1);
  ASSERT_EQ(Say(kOwari), 1);
  ExpectHeardFirst(kOwari);
}

// The server goes while it is saying a text: the program's wait for
// silence ends within the check interval instead of waiting out its
// patience on a text whose end will never be reported.
TEST_F(SpeechdSpeakerTest, ATextCutOffByTheServerGoingIsNoLongerBeingSaid) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  ASSERT_EQ(Say(kVowels), 1);
  ASSERT_EQ(server_->Next(), Started(kVowels));
  EXPECT_TRUE(speaker_->Speaking());
  ASSERT_TRUE(server_->Stop());
  clock_.Advance(SpeechdSpeaker::kCheckIntervalMs - 1);
  EXPECT_TRUE(speaker_->Speaking()) << "looked at before the interval ended";
  clock_.Advance(1);
  EXPECT_FALSE(speaker_->Speaking());
}

// The reader's user dictionary as the program's dialog writes it: a word
// the user registered is read as registered from the next text after the
// compiler the program starts has run, over the program's own reading.
TEST_F(SpeechdSpeakerTest, ARegisteredWordIsReadAsRegisteredOnceTheCompilerHasRun) {
  const fs::path readerFolder = folder_ / "data" / "lexora" / "ZNT" / "Voxtera";
  fs::create_directories(readerFolder);
  // " // 熟語・読みデータ ユーザーファイル", then 行数,くだりすう and
  // Taro,たろう, then a word with a full-width comma (refused) and a
  // last line without its line end (not taken).
  Write(readerFolder / "YOMIJI.usr",
        " // \x8F\x6E\x8C\xEA\x81\x45\x93\xC7\x82\xDD\x83\x66\x81\x5B\x83\x5E\r\n"
        "\x8D\x73\x90\x94,\x82\xAD\x82\xBE\x82\xE8\x82\xB7\x82\xA4\r\n"
        "Taro,\x82\xBD\x82\xEB\x82\xA4\r\n"
        "a\x81\x43"
        "b,x\r\n"
        "last,y");
  ASSERT_NO_FATAL_FAILURE(StartServer());
  const std::string text = "Taro \xE8\xA1\x8C\xE6\x95\xB0";  // Taro 行数
  ASSERT_EQ(speaker_->Say(text), 1);
  server_->LetFinish(2);
  EXPECT_EQ(server_->NextSaid(), std::string("Taro ぎょうすう")) << "nothing registered yet";

  const auto system = [](const fs::path& host) {
    return platform::SystemPath(host.string()).value();
  };
  const std::string out = system(readerFolder / "YOMIJI.txt");
  ASSERT_EQ(
      RunToEnd({LEXORA_DICTIONARY_COMPILER, "/NM", "/USR=" + system(readerFolder / "YOMIJI.usr"),
                "/MST=" + system(folder_ / "YOMIJI.mst"), "/OUT=" + out},
               folder_ / "compiler.out"),
      0)
      << ReadWhole(folder_ / "compiler.out");
  const std::string table = ReadWhole(readerFolder / "YOMIJI.txt");
  EXPECT_NE(table.find("\xE8\xA1\x8C\xE6\x95\xB0\tくだりすう\n"), std::string::npos) << table;
  EXPECT_NE(table.find("Taro\tたろう\n"), std::string::npos) << table;
  EXPECT_EQ(table.find("\tx\n"), std::string::npos) << "the refused word";
  EXPECT_EQ(table.find("last"), std::string::npos) << "the line without its end";

  ASSERT_EQ(speaker_->Say(text), 1);
  EXPECT_EQ(server_->NextSaid(), std::string("たろう くだりすう"));
}

}  // namespace
