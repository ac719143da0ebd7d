// The built program on an X server of the test's own, worked from outside
// as a user works it: started on a text file, typed into with xdotool,
// saved in its own format through the file dialog by keys, typed into and
// saved again, closed as a window manager closes it; started again on the
// saved file, whose text is then written out as plain text to be read back.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "display_fixture.h"
#include "server_observer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using platform::x11::DisplayFixture;

// The main window's title: the document's name, then the program's.
constexpr char kTitleSuffix[] = " - Lexora\xE2\x85\xA2";
// 名前を付けて保存, the save dialog's title (UTF-8, as the server has it).
constexpr char kSaveDialogTitle[] =
    "\xE5\x90\x8D\xE5\x89\x8D\xE3\x82\x92\xE4\xBB\x98\xE3\x81\x91\xE3\x81\xA6\xE4\xBF\x9D\xE5\xAD"
    "\x98";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ProgramDisplayTest : public DisplayFixture {
 protected:
  void SetUp() override {
    DisplayFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    char pattern[] = "/tmp/lexora-program-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directories(Home() / ".config");
    fs::create_directories(root_ / "runtime");
    fs::permissions(root_ / "runtime", fs::perms::owner_all);
    // The program keeps its registry, its data and its instance socket in
    // the test's own folders, never the user's.
    for (const auto& [name, value] :
         {std::pair{"HOME", Home()}, std::pair{"XDG_CONFIG_HOME", Home() / ".config"},
          std::pair{"XDG_DATA_HOME", Home() / ".local" / "share"},
          std::pair{"XDG_RUNTIME_DIR", root_ / "runtime"}})
      environment_.push_back(std::string(name) + "=" + value.string());
    environment_.push_back(std::string("DISPLAY=") + server_->name());
    windows_ = platform::x11::ServerObserver::Open(server_->name());
    ASSERT_NE(windows_, nullptr);
  }
  void TearDown() override {
    if (program_ > 0) {
      kill(program_, SIGKILL);
      waitpid(program_, nullptr, 0);
    }
    std::error_code error;
    if (!root_.empty()) fs::remove_all(root_, error);
    windows_.reset();
    DisplayFixture::TearDown();
  }

  fs::path Home() const { return root_ / "home"; }

  // Starts the built program on the file, with the environment of the
  // test's own folders and nothing of the user's.
  bool StartProgram(const fs::path& file) {
    std::vector<std::string> variables = environment_;
    for (char** variable = environ; *variable != nullptr; ++variable) {
      std::string entry = *variable;
      const std::string name = entry.substr(0, entry.find('='));
      if (name == "HOME" || name.rfind("XDG_", 0) == 0 || name == "DISPLAY") continue;
      // Under AddressSanitizer a leak inside the system's libraries (the
      // speech library's, when no speech server answers) is matched by its
      // suppression only with the frames the slow unwinder finds.
      if (name == "ASAN_OPTIONS") entry += ":fast_unwind_on_malloc=0";
      variables.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = LEXORA_PROGRAM;
    std::string argument = file.string();
    char* argv[] = {program.data(), argument.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned =
        posix_spawn(&program_, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0;
  }

  // The program's exit status once it has ended; nothing when it has not
  // within the fixture's patience.
  std::optional<int> WaitForExit() {
    int status = 0;
    const bool ended = PumpUntil([&] { return waitpid(program_, &status, WNOHANG) == program_; });
    if (!ended) return std::nullopt;
    program_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // A top-level window on the screen with the title, once there is one.
  std::optional<unsigned long> WaitForWindow(const std::string& title) {
    std::optional<unsigned long> found;
    PumpUntil([&] {
      found = windows_->ViewableTopLevelTitled(title);
      return found.has_value();
    });
    return found;
  }

  // The save dialog asked for with F12, answered with the name typed over
  // the one it proposes, then Enter; true once the main window carries
  // the new name.
  bool SaveAs(const std::string& name) {
    if (!Run("xdotool key F12") || !WaitForWindow(kSaveDialogTitle)) return false;
    return Run("xdotool key End shift+Home") && Run("xdotool type --delay 10 '" + name + "'") &&
           Run("xdotool key Return") && WaitForWindow(name + kTitleSuffix).has_value();
  }

  fs::path root_;
  std::vector<std::string> environment_;
  pid_t program_ = 0;
  // Where the test looks for the program's windows by their titles.
  std::unique_ptr<platform::x11::ServerObserver> windows_;
};

TEST_F(ProgramDisplayTest, TextTypedAndSavedInTheOwnFormatIsThereAfterAStartAgain) {
  fs::create_directories(Home());
  std::ofstream(Home() / "memo.txt", std::ios::binary) << "abc";

  ASSERT_TRUE(StartProgram(Home() / "memo.txt"));
  const std::optional<unsigned long> first = WaitForWindow(std::string("memo.txt") + kTitleSuffix);
  ASSERT_TRUE(first) << "the document window never showed";
  FocusOnServer(*first);
  ASSERT_TRUE(Run("xdotool type --delay 10 hello"));
  ASSERT_TRUE(SaveAs("memo.lxc"));
  EXPECT_EQ(ReadFile(Home() / "memo.txt"), "abc") << "the text file is left as it was";
  // The keys reach the document again once the dialog is gone; saving
  // under the same name keeps the first save as the backup.
  ASSERT_TRUE(Run("xdotool type --delay 10 x") && Run("xdotool key ctrl+s"));
  EXPECT_TRUE(PumpUntil([&] { return fs::exists(Home() / "memo.bak"); }));
  SendDeleteWindow(*first);
  EXPECT_EQ(WaitForExit(), 0);

  ASSERT_TRUE(StartProgram(Home() / "memo.lxc"));
  const std::optional<unsigned long> second = WaitForWindow(std::string("memo.lxc") + kTitleSuffix);
  ASSERT_TRUE(second) << "the saved document did not open";
  FocusOnServer(*second);
  ASSERT_TRUE(SaveAs("back.txt"));
  EXPECT_EQ(ReadFile(Home() / "back.txt"), "helloxabc");
  SendDeleteWindow(*second);
  EXPECT_EQ(WaitForExit(), 0);
}

}  // namespace
