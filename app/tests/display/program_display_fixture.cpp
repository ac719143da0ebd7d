#include "program_display_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>
#include <utility>

extern char** environ;

namespace apptest {

namespace fs = std::filesystem;

namespace {

// What the program takes from the test's environment would point it at
// the user's own settings, display, printers or speech server.
bool IsTheUsers(const std::string& name) {
  return name == "HOME" || name.rfind("XDG_", 0) == 0 || name == "DISPLAY" ||
         name == "CUPS_SERVER" || name == "SPEECHD_ADDRESS";
}

}  // namespace

void ProgramDisplayFixture::SetUp() {
  DisplayFixture::SetUp();
  if (IsSkipped() || HasFatalFailure()) return;
  char pattern[] = "/tmp/lexora-program-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  root_ = pattern;
  fs::create_directories(Home() / ".config");
  fs::create_directories(RuntimeFolder());
  fs::permissions(RuntimeFolder(), fs::perms::owner_all);
  // The program keeps its registry, its data and its instance socket in
  // the test's own folders, never the user's; no print server answers,
  // so that the built-in PDF printer is the default one. A speech server
  // is the one a test starts in the runtime folder, if any.
  for (const auto& [name, value] :
       {std::pair{"HOME", Home()}, std::pair{"XDG_CONFIG_HOME", Home() / ".config"},
        std::pair{"XDG_DATA_HOME", Home() / ".local" / "share"},
        std::pair{"XDG_RUNTIME_DIR", RuntimeFolder()},
        std::pair{"CUPS_SERVER", root_ / "no-print-server"}})
    environment_.push_back(std::string(name) + "=" + value.string());
  environment_.push_back(std::string("DISPLAY=") + server_->name());
  windows_ = platform::x11::ServerObserver::Open(server_->name());
  ASSERT_NE(windows_, nullptr);
}

void ProgramDisplayFixture::TearDown() {
  for (const pid_t program : programs_) {
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
  }
  std::error_code error;
  if (!root_.empty()) fs::remove_all(root_, error);
  windows_.reset();
  DisplayFixture::TearDown();
}

std::optional<pid_t> ProgramDisplayFixture::Start(std::vector<std::string> arguments) {
  std::vector<std::string> variables = environment_;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    std::string entry = *variable;
    if (IsTheUsers(entry.substr(0, entry.find('=')))) continue;
    // Under AddressSanitizer a leak inside the system's libraries (the
    // speech library's, when no speech server answers) is matched by its
    // suppression only with the frames the slow unwinder finds.
    if (entry.rfind("ASAN_OPTIONS=", 0) == 0) entry += ":fast_unwind_on_malloc=0";
    variables.push_back(entry);
  }
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::string program = Program().string();
  std::vector<char*> argv{program.data()};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t started = 0;
  const int spawned =
      posix_spawn(&started, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return std::nullopt;
  programs_.push_back(started);
  return started;
}

bool ProgramDisplayFixture::StartProgram(const fs::path& file) {
  const std::optional<pid_t> started = Start({file.string()});
  if (started) program_ = *started;
  return started.has_value();
}

std::optional<int> ProgramDisplayFixture::WaitForExit(pid_t program) {
  int status = 0;
  const bool ended = PumpUntil([&] { return waitpid(program, &status, WNOHANG) == program; });
  if (!ended) return std::nullopt;
  std::erase(programs_, program);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<unsigned long> ProgramDisplayFixture::WaitForWindow(const std::string& title) {
  std::optional<unsigned long> found;
  PumpUntil([&] {
    found = windows_->ViewableTopLevelTitled(title);
    return found.has_value();
  });
  return found;
}

bool ProgramDisplayFixture::WaitUntilGone(const std::string& title) {
  return PumpUntil([&] { return !windows_->ViewableTopLevelTitled(title).has_value(); });
}

bool ProgramDisplayFixture::WaitUntilGone(unsigned long window) {
  return PumpUntil([&] { return !windows_->Viewable(window); });
}

bool ProgramDisplayFixture::Keys(const std::string& keys) {
  return Run("xdotool key --delay 20 " + keys);
}

bool ProgramDisplayFixture::Type(const std::string& text) {
  return Run("xdotool type --delay 20 '" + text + "'");
}

bool ProgramDisplayFixture::UseJapaneseKeyboard() {
  return Run("setxkbmap -display " + server_->name() + " jp");
}

}  // namespace apptest
