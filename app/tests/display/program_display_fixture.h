// The program on an X server of the test's own, worked from outside as a
// user works it: started with folders of the test's own for its settings,
// data and runtime, typed into with xdotool, its windows found by their
// titles.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "server_observer.h"

namespace apptest {

// The main window's title: the document's name, then the program's.
inline constexpr char kTitleSuffix[] = " - Lexora\xE2\x85\xA2";

class ProgramDisplayFixture : public platform::x11::DisplayFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The program the test starts.
  virtual std::filesystem::path Program() const = 0;

  std::filesystem::path Home() const { return root_ / "home"; }
  // XDG_RUNTIME_DIR of the program, where a desktop's speech server
  // listens.
  std::filesystem::path RuntimeFolder() const { return root_ / "runtime"; }

  // Starts the program with the arguments, with the environment of the
  // test's own folders and nothing of the user's; nothing when it cannot
  // be started.
  std::optional<pid_t> Start(std::vector<std::string> arguments);
  bool StartProgram(const std::filesystem::path& file);

  // The program's exit status once it has ended; nothing when it has not
  // within the fixture's patience.
  std::optional<int> WaitForExit(pid_t program);
  std::optional<int> WaitForExit() { return WaitForExit(program_); }

  // A top-level window on the screen with the title, once there is one.
  std::optional<unsigned long> WaitForWindow(const std::string& title);
  bool WaitUntilGone(const std::string& title);
  bool WaitUntilGone(unsigned long window);

  static bool Keys(const std::string& keys);
  static bool Type(const std::string& text);

  // The keyboard of a Japanese user, whose 半角/全角 key the program's
  // input method answers; false when the server cannot have it.
  bool UseJapaneseKeyboard();

  std::filesystem::path root_;
  pid_t program_ = 0;
  // Every program started and not yet seen to end.
  std::vector<pid_t> programs_;
  // Where the test looks for the program's windows by their titles.
  std::unique_ptr<platform::x11::ServerObserver> windows_;

 private:
  std::vector<std::string> environment_;
};

}  // namespace apptest
