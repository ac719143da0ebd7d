// The reader's braille: Japanese text in cells by brltty's Japanese table,
// and the reader module against a brltty of the test's own. That brltty
// has no real display: its virtual driver connects to a socket the test
// listens on and tells it, line by line, the dots it shows; its BrlAPI
// server takes a private number and key file.
#include <dlfcn.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/modules/kana_braille.h"
#include "platform/reader_module.h"
#include "scoped_environment.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace abi = platform::reader;
using platform::reader::KanaBraille;

constexpr const char* kBrltty = "/sbin/brltty";
constexpr const char* kApiFolder = "/var/lib/BrlAPI";
// How long brltty may take to start, to connect and to show a text.
constexpr std::chrono::seconds kWaitLimit{20};
constexpr int kPollSliceMs = 20;
// How long a first line is waited for before it is given again, while
// brltty settles after its start.
constexpr std::chrono::seconds kSettleWait{2};
constexpr int kSettleTries = 10;
constexpr int kStopLimitMs = 5000;
constexpr int kDisplayCells = 20;
// Private BrlAPI numbers, one per test process.
constexpr int kFirstApiNumber = 20000;
constexpr int kApiNumbers = 20000;

std::u32string Cells(std::initializer_list<char32_t> dotBits) {
  std::u32string cells;
  for (char32_t bits : dotBits) cells += static_cast<char32_t>(0x2800 + bits);
  return cells;
}

TEST(KanaBrailleTest, RulesOfATableTurnTheLongestMatchIntoCells) {
  KanaBraille table;
  ASSERT_TRUE(
      table.Parse("# a comment line\n"
                  "always \xE3\x82\xAB 16\n"                        // カ
                  "always \xE3\x82\xAC 5-16\n"                      // ガ
                  "always \xE3\x82\xAB\xE3\x83\xA3 4-16  # yoon\n"  // カャ
                  "always \xE3\x82\xAB 1\n"                         // カ again: the first holds
                  "numsign 3456\n"                                  // not a text rule
                  "always \xE3\x83\x8A 19\n"                        // ナ with no dot 9
                  "always \\x30CA 13\n"                             // escapes are not read
                  "always \xE3\x83\x8A 13 trailing\n"));            // not a whole rule
  EXPECT_EQ(table.Size(), 3u);
  struct Case {
    const char* utf8;
    std::u32string expected;
  } cases[] = {
      {"\xE3\x82\xAB", Cells({0x21})},                    // カ: dots 1 6
      {"\xE3\x82\xAC", Cells({0x10, 0x21})},              // ガ: 5, 1 6
      {"\xE3\x82\xAB\xE3\x83\xA3", Cells({0x08, 0x21})},  // カャ: 4, 1 6
      {"a\xE3\x82\xAB"
       "b",
       U"a" + Cells({0x21}) + U"b"},  // the rest as it is
      {"\xE3\x83\x8A", U"\u30CA"},    // ナ has no rule
      {"", U""},
  };
  for (const Case& c : cases) EXPECT_EQ(table.Translate(c.utf8), c.expected) << c.utf8;
}

TEST(KanaBrailleTest, CodePointsSurviveBrokenBytes) {
  EXPECT_EQ(platform::reader::CodePoints("a\xE3\x82"), U"a\u00E3\u0082");
  EXPECT_EQ(platform::reader::Utf8Of(U"a\u30AB\u2801"), "a\xE3\x82\xAB\xE2\xA0\x81");
}

TEST(KanaBrailleTest, DebiansJapaneseTableReadsKana) {
  KanaBraille table;
  if (!table.Load(abi::kJapaneseBrailleTable)) GTEST_SKIP() << "brltty's tables are not installed";
  // かなだ: か 1 6, な 1 3, だ 5 + 1 3 5.
  EXPECT_EQ(table.Translate("\xE3\x81\x8B\xE3\x81\xAA\xE3\x81\xA0"),
            Cells({0x21, 0x05, 0x10, 0x15}));
}

// Runs a program in the background, its output into a file.
pid_t Start(const std::vector<std::string>& arguments, const fs::path& output) {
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
  return spawned == 0 ? pid : -1;
}

sockaddr_un AddressOf(const fs::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.string().copy(address.sun_path, sizeof address.sun_path - 1);
  return address;
}

// A brltty whose braille display is this object: it listens where the
// virtual driver connects and reads the lines the driver sends.
class PrivateBrltty {
 public:
  explicit PrivateBrltty(const fs::path& folder)
      : folder_(folder), apiNumber_(kFirstApiNumber + getpid() % kApiNumbers) {
    const fs::path display = folder_ / "display.sock";
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = AddressOf(display);
    if (bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 1) != 0)
      return;
    std::ofstream(KeyFile()) << "lexora-test-" << getpid() << "\n";
    pid_ = Start(
        {kBrltty, "-n",
         "-e",    "-q",
         "-b",    "vr",
         "-d",    "client:" + display.string(),
         "-x",    "no",
         "-t",    "en-nabcc",
         "-c",    "none",
         "-A",    "auth=keyfile:" + KeyFile().string() + ",host=:" + std::to_string(apiNumber_),
         "-P",    (folder_ / "brltty.pid").string(),
         "-W",    folder_.string(),
         "-U",    folder_.string(),
         "-F",    (folder_ / "prefs").string(),
         "-f",    "/dev/null"},
        folder_ / "brltty.log");
  }

  ~PrivateBrltty() {
    Stop();
    if (display_ >= 0) close(display_);
    if (listener_ >= 0) close(listener_);
  }
  PrivateBrltty(const PrivateBrltty&) = delete;
  PrivateBrltty& operator=(const PrivateBrltty&) = delete;

  // Takes brltty's display connection, gives it its size, and waits
  // until its BrlAPI server takes clients.
  bool Ready() {
    if (pid_ <= 0) return false;
    pollfd wait{listener_, POLLIN, 0};
    if (poll(&wait, 1, static_cast<int>(kWaitLimit.count() * 1000)) != 1) return false;
    display_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    const std::string size = "cells " + std::to_string(kDisplayCells) + "\n";
    if (display_ < 0 || write(display_, size.data(), size.size()) != ssize_t(size.size()))
      return false;
    const sockaddr_un api = AddressOf(fs::path(kApiFolder) / std::to_string(apiNumber_));
    const auto end = std::chrono::steady_clock::now() + kWaitLimit;
    while (std::chrono::steady_clock::now() < end) {
      const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      const bool taken = connect(probe, reinterpret_cast<const sockaddr*>(&api), sizeof api) == 0;
      close(probe);
      if (taken) return true;
      ReadLines(kPollSliceMs);
    }
    return false;
  }

  std::string Host() const { return ":" + std::to_string(apiNumber_); }
  std::string Auth() const { return "keyfile:" + KeyFile().string(); }

  // Waits for the display to show the given dots ("16|1378| |…", one
  // entry a cell, the blanks to the display's width included).
  bool Shows(const std::string& dots, std::chrono::milliseconds limit = kWaitLimit) {
    const std::string wanted = "Braille \"" + dots + "\"";
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      for (; !lines_.empty(); lines_.erase(lines_.begin())) {
        if (lines_.front() == wanted) return true;
        seen_ += lines_.front() + "\n";
      }
      if (!ReadLines(kPollSliceMs) && display_ < 0) return false;
    }
    return false;
  }
  const std::string& Seen() const { return seen_; }

  // A command given at the display, by brltty's name for it ("SAY_LINE").
  bool Press(const std::string& command) {
    const std::string line = command + "\n";
    return display_ >= 0 && write(display_, line.data(), line.size()) == ssize_t(line.size());
  }

  // brltty ends on SIGTERM once it is past its start; before that it may
  // not, and is killed.
  void Stop() {
    if (pid_ <= 0) return;
    const int ended = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    kill(pid_, SIGTERM);
    pollfd wait{ended, POLLIN, 0};
    if (ended < 0 || poll(&wait, 1, kStopLimitMs) != 1) kill(pid_, SIGKILL);
    if (ended >= 0) close(ended);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  fs::path KeyFile() const { return folder_ / "brlapi.key"; }

  bool ReadLines(int timeoutMs) {
    pollfd wait{display_, POLLIN, 0};
    if (display_ < 0 || poll(&wait, 1, timeoutMs) != 1) return false;
    char buffer[1024];
    const ssize_t got = read(display_, buffer, sizeof buffer);
    if (got <= 0) {
      close(display_);
      display_ = -1;
      return false;
    }
    pending_.append(buffer, static_cast<size_t>(got));
    for (size_t end; (end = pending_.find('\n')) != std::string::npos; pending_.erase(0, end + 1))
      lines_.push_back(pending_.substr(0, end));
    return true;
  }

  fs::path folder_;
  int apiNumber_;
  int listener_ = -1;
  int display_ = -1;
  pid_t pid_ = -1;
  std::string pending_;
  std::vector<std::string> lines_;
  std::string seen_;
};

// The dots of a display of kDisplayCells cells showing these cells first.
std::string DisplayDots(std::initializer_list<const char*> cells) {
  std::string dots;
  int count = 0;
  for (const char* cell : cells) {
    dots += (count++ == 0 ? "" : "|") + std::string(cell);
  }
  for (; count < kDisplayCells; ++count) dots += count == 0 ? " " : "| ";
  return dots;
}

class ReaderBrailleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/lexora-brltty-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    // Speech goes nowhere: no speech server answers there.
    environment_.Set("SPEECHD_ADDRESS", "unix_socket:" + (folder_ / "no-speechd.sock").string());
    environment_.Set("XDG_CONFIG_HOME", (folder_ / "config").string());
  }

  void TearDown() override {
    std::error_code ignored;
    if (!HasFailure()) fs::remove_all(folder_, ignored);
  }

  // A copy of the module of the test's own: the module keeps what it
  // learnt of brltty and the speech server for as long as the process
  // runs, and the other tests of this process start afresh.
  void LoadModule() {
    const fs::path copy = folder_ / fs::path(LEXORA_READER_MODULE).filename();
    fs::copy_file(LEXORA_READER_MODULE, copy);
    module_ = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module_, nullptr) << dlerror();
    readWindow_ = reinterpret_cast<abi::ReadWindowFn>(dlsym(module_, abi::kReadWindow));
    showLine_ = reinterpret_cast<abi::ShowLineFn>(dlsym(module_, abi::kShowLine));
    ASSERT_NE(readWindow_, nullptr);
    ASSERT_NE(showLine_, nullptr);
  }

  // Waits until brltty shows the reader's first line, which a brltty
  // still settling after its start can keep its own message over (seen
  // on a loaded machine).
  testing::AssertionResult Settle(PrivateBrltty& brltty) {
    for (int i = 0; i < kSettleTries; ++i) {
      showLine_("\x83\x41", 0);  // ア, the caret on it
      if (brltty.Shows(DisplayDots({"178"}), kSettleWait)) return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << brltty.Seen();
  }

  ScopedEnvironment environment_;
  fs::path folder_;
  void* module_ = nullptr;
  abi::ReadWindowFn readWindow_ = nullptr;
  abi::ShowLineFn showLine_ = nullptr;
};

// What the program was asked for from the reader's thread.
class AskedCommands {
 public:
  static int Ask(const char* name) {
    std::lock_guard lock(mutex_);
    asked_.emplace_back(name);
    changed_.notify_all();
    return 1;
  }
  // The commands asked for, once there are `count` of them or the wait
  // is over.
  static std::vector<std::string> Wait(size_t count, std::chrono::milliseconds limit = kWaitLimit) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, limit, [count] { return asked_.size() >= count; });
    return asked_;
  }
  static void Clear() {
    std::lock_guard lock(mutex_);
    asked_.clear();
  }

 private:
  inline static std::mutex mutex_;
  inline static std::condition_variable changed_;
  inline static std::vector<std::string> asked_;
};
constexpr abi::ProgramCalls kAskedCommands{&AskedCommands::Ask};

// Without brltty the reader neither waits nor complains.
TEST_F(ReaderBrailleTest, WithoutBrlttyTheReaderGoesOnAtOnce) {
  environment_.Set("BRLAPI_HOST",
                   ":" + std::to_string(kFirstApiNumber + kApiNumbers + getpid() % 1000));
  ASSERT_NO_FATAL_FAILURE(LoadModule());
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 100; ++i) {
    readWindow_("\x83\x4a\x83\x69", abi::kReadFocus);  // カナ
    showLine_("\x82\xa9\x82\xc8", 2);                  // かな
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST_F(ReaderBrailleTest, ControlsAndTheCaretLineAppearInJapaneseBraille) {
  if (access(kBrltty, X_OK) != 0) GTEST_SKIP() << kBrltty << " is not installed";
  if (access(kApiFolder, W_OK) != 0) GTEST_SKIP() << kApiFolder << " takes no server of ours";
  PrivateBrltty brltty(folder_);
  ASSERT_TRUE(brltty.Ready()) << "brltty did not start; see " << folder_;
  environment_.Set("BRLAPI_HOST", brltty.Host());
  environment_.Set("BRLAPI_AUTH", brltty.Auth());
  ASSERT_NO_FATAL_FAILURE(LoadModule());

  // The display is the reader's before the texts under test are written.
  ASSERT_TRUE(Settle(brltty));

  // A control's reading, without a cursor: a Latin letter by brltty's
  // text table, kana by the Japanese table.
  readWindow_("a\x83\x4a\x83\x69", abi::kReadFocus);  // aカナ
  EXPECT_TRUE(brltty.Shows(DisplayDots({"1", "16", "13"}))) << brltty.Seen();
  // Kanji by their reading: 漢字 is カンジ.
  readWindow_("\x8a\xbf\x8e\x9a", abi::kReadValue);
  EXPECT_TRUE(brltty.Shows(DisplayDots({"16", "356", "5", "1256"}))) << brltty.Seen();

  // The caret line, the cursor (dots 7 and 8) on the caret's character:
  // かなだ with the caret on な.
  showLine_("\x82\xa9\x82\xc8\x82\xbe", 2);
  EXPECT_TRUE(brltty.Shows(DisplayDots({"16", "1378", "5", "135"}))) << brltty.Seen();
  // At the line's end the cursor stands after it.
  showLine_("\x82\xa9\x82\xc8", 4);
  EXPECT_TRUE(brltty.Shows(DisplayDots({"16", "13", "78"}))) << brltty.Seen();
  // A line wider than the display shows the display-wide piece with the
  // caret: 25 ア (dots 1), the caret on the 22nd.
  std::string line;
  for (int i = 0; i < 25; ++i) line += "\x83\x41";
  showLine_(line.c_str(), 21 * 2);
  EXPECT_TRUE(brltty.Shows(DisplayDots({"1", "178", "1", "1", "1"}))) << brltty.Seen();

  // brltty going away ends nothing here.
  brltty.Stop();
  showLine_("\x82\xa9", 0);
  showLine_("\x82\xa9", 0);
  readWindow_("\x82\xa9", abi::kReadFocus);
}

// The display's line and focus keys ask the program for its reading
// commands, from the reader's own thread, while the display goes on
// showing.
TEST_F(ReaderBrailleTest, TheDisplaysReadingKeysAskTheProgramForItsReadingCommands) {
  if (access(kBrltty, X_OK) != 0) GTEST_SKIP() << kBrltty << " is not installed";
  if (access(kApiFolder, W_OK) != 0) GTEST_SKIP() << kApiFolder << " takes no server of ours";
  PrivateBrltty brltty(folder_);
  ASSERT_TRUE(brltty.Ready()) << "brltty did not start; see " << folder_;
  environment_.Set("BRLAPI_HOST", brltty.Host());
  environment_.Set("BRLAPI_AUTH", brltty.Auth());
  ASSERT_NO_FATAL_FAILURE(LoadModule());
  const auto programCalls =
      reinterpret_cast<abi::ProgramCallsFn>(dlsym(module_, abi::kProgramCalls));
  ASSERT_NE(programCalls, nullptr);
  AskedCommands::Clear();
  programCalls(&kAskedCommands);
  ASSERT_TRUE(Settle(brltty));

  const struct {
    const char* key;
    std::vector<std::string> asked;
  } steps[] = {
      {"SAY_LINE", {"ReadCurLine"}},
      {"SAY_ABOVE", {"ReadCurLine", "ReadCurLineFront"}},
      {"HOME", {"ReadCurLine", "ReadCurLineFront", "ReadFocusInf"}},
  };
  // The virtual display's driver takes one command a read: each is
  // given once the one before it was taken.
  for (const auto& step : steps) {
    ASSERT_TRUE(brltty.Press(step.key));
    EXPECT_EQ(AskedCommands::Wait(step.asked.size()), step.asked) << step.key;
  }
  showLine_("\x82\xa9\x82\xc8", 4);  // かな
  EXPECT_TRUE(brltty.Shows(DisplayDots({"16", "13", "78"}))) << brltty.Seen();

  // Taken back, the thread is gone: a key asks nothing.
  programCalls(nullptr);
  ASSERT_TRUE(brltty.Press("SAY_LINE"));
  showLine_("\x82\xa9", 2);
  EXPECT_TRUE(brltty.Shows(DisplayDots({"16", "78"}))) << brltty.Seen();
  EXPECT_EQ(AskedCommands::Wait(4, kSettleWait).size(), 3u);
}

}  // namespace
