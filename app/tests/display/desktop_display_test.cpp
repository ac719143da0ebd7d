// The built program on a desktop of the test's own: an X server whose
// window manager keeps strips along the top and the bottom of the screen
// for its panels (played by the work area the test sets on the root, as a
// window manager sets it), and a file manager (played by a child process)
// that drags files onto the main window.
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_registry.h"
#include "platform/registry.h"
#include "platform/windef.h"
#include "program_display_fixture.h"
#include "xdnd_test_client.h"

namespace {

namespace fs = std::filesystem;
using apptest::kTitleSuffix;
using platform::RECT;

// 新規, the name of a document not yet saved.
constexpr char kUntitled[] = "\xE6\x96\xB0\xE8\xA6\x8F";
// A screen as large as the one the program was first met on, less a
// panel of 40 pixels at the top and one of 48 at the bottom.
constexpr char kDesktopScreen[] = "1280x1024x24";
constexpr RECT kWorkArea{0, 40, 1280, 976};
constexpr char kSettingsKey[] = "Software\\ZNT\\Lexora3\\Settings";
constexpr char kUriListType[] = "text/uri-list";
constexpr char kTextType[] = "text/plain;charset=utf-8";
// The main window's title with no document open.
constexpr char kNoDocumentTitle[] = "Lexora\xE2\x85\xA2";
// The program's own message box carries the same title.
constexpr char kMessageBoxTitle[] = "Lexora\xE2\x85\xA2";

class DesktopDisplayTest : public apptest::ProgramDisplayFixture {
 protected:
  fs::path Program() const override { return LEXORA_PROGRAM; }
  const char* ServerScreen() const override { return kDesktopScreen; }

  // What a window manager says of the screen it leaves to programs.
  void SetWorkArea(const RECT& area) {
    SetRootCardinals("_NET_WORKAREA", {area.left, area.top, area.Width(), area.Height()});
  }

  // The place the program keeps for its next start, as a start on
  // another screen left it, for a user who starts the program in its own
  // place rather than maximised.
  void SaveWindowPlace(const std::string& place) {
    platform::FileRegistry registry((Home() / ".config" / "lexora" / "registry.txt").string(), "");
    ASSERT_TRUE(registry.WriteString(platform::RegistryHive::kCurrentUser, kSettingsKey,
                                     "i_WindowPos", place));
    ASSERT_TRUE(registry.WriteDword(platform::RegistryHive::kCurrentUser, kSettingsKey,
                                    "i_BootShowMaximized", 0));
    ASSERT_TRUE(registry.Flush());
  }

  // A file manager's drag of the data onto the main window's middle; the
  // outcome the file manager is told (platform::x11::DragOutcome).
  std::optional<int> DragOnto(unsigned long native,
                              const std::vector<platform::x11::DraggedData>& offered) {
    const std::optional<RECT> place = PlaceOnServer(native);
    if (!place) return std::nullopt;
    const int x = (place->left + place->right) / 2;
    const int y = (place->top + place->bottom) / 2;
    const std::string name = server_->name();
    const pid_t child = fork();
    if (child == 0) platform::x11::DragInAsAnotherProgram(name, native, x, y, offered);
    int status = 0;
    if (!PumpUntil([&] { return waitpid(child, &status, WNOHANG) == child; })) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return std::nullopt;
    }
    return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
  }

  // The program started without a file, waited for as the one the test
  // works.
  bool StartWithoutAFile() {
    const std::optional<pid_t> started = Start({});
    if (started) program_ = *started;
    return started.has_value();
  }

  // The pixels of the document's second line, which the caret on the
  // first leaves alone.
  std::vector<unsigned long> SecondLineOnServer(unsigned long native) {
    constexpr int kTop = 118;
    constexpr int kWidth = 400;
    constexpr int kHeight = 20;
    return PixelsOnServer(native, 0, kTop, kWidth, kHeight);
  }

  std::string FileUri(const std::string& name) const {
    return "file://" + (Home() / name).string();
  }
};

// The first start fits the main window, status bar and all, into what
// the panels leave; a place kept from a start on a larger screen, which
// now reaches under the bottom panel, comes back into it.
TEST_F(DesktopDisplayTest, TheMainWindowKeepsClearOfTheDesktopsPanels) {
  SetWorkArea(kWorkArea);
  ASSERT_TRUE(StartWithoutAFile());
  const std::string title = std::string(kUntitled) + kTitleSuffix;
  std::optional<unsigned long> main = WaitForWindow(title);
  ASSERT_TRUE(main) << "the main window never showed";
  std::optional<RECT> place;
  EXPECT_TRUE(PumpUntil([&] {
    place = PlaceOnServer(*main);
    return place && *place == kWorkArea;
  })) << "the first start fills the work area: "
      << (place ? place->top : -1) << " to " << (place ? place->bottom : -1);
  SendDeleteWindow(*main);
  ASSERT_EQ(WaitForExit(), 0);

  // Normal, 800 x 600 at (200, 900): flags, show command, the minimised
  // and maximised points, the normal rectangle.
  SaveWindowPlace("0:1:-1:-1:-1:-1:200:900:1000:1500");
  ASSERT_TRUE(StartWithoutAFile());
  main = WaitForWindow(title);
  ASSERT_TRUE(main);
  const RECT kept{200, kWorkArea.bottom - 600, 1000, kWorkArea.bottom};
  EXPECT_TRUE(PumpUntil([&] {
    place = PlaceOnServer(*main);
    return place && *place == kept;
  })) << "brought up above the bottom panel: "
      << (place ? place->top : -1) << " to " << (place ? place->bottom : -1);
  SendDeleteWindow(*main);
  EXPECT_EQ(WaitForExit(), 0);
}

// Two files dragged from the file manager onto the document open, each in
// a window of its own, rather than their names going into the document as
// text; a link that names no file opens nothing.
TEST_F(DesktopDisplayTest, FilesDroppedOnTheMainWindowOpenEachInAWindowOfItsOwn) {
  fs::create_directories(Home());
  std::ofstream(Home() / "first.txt", std::ios::binary) << "one\r\nfirst line";
  std::ofstream(Home() / "second memo.txt", std::ios::binary) << "two\r\nsecond line";
  ASSERT_TRUE(StartWithoutAFile());
  const std::optional<unsigned long> main = WaitForWindow(std::string(kUntitled) + kTitleSuffix);
  ASSERT_TRUE(main) << "the main window never showed";

  const std::string files = FileUri("first.txt") + "\r\n" + FileUri("second%20memo.txt") + "\r\n";
  EXPECT_EQ(DragOnto(*main, {{kUriListType, files}, {kTextType, files}}),
            platform::x11::kDropTaken);
  ASSERT_TRUE(WaitForWindow(std::string("second memo.txt") + kTitleSuffix))
      << "the second file did not open";
  std::vector<unsigned long> shown;
  ASSERT_TRUE(PumpUntil([&] {
    shown = SecondLineOnServer(*main);
    return std::adjacent_find(shown.begin(), shown.end(), std::not_equal_to<>()) != shown.end();
  })) << "no text shows";
  // Closed, the second file's window shows the first's, which opened
  // before it; neither was changed, so neither asks to be saved.
  FocusOnServer(*main);
  ASSERT_TRUE(Keys("ctrl+F4"));
  ASSERT_TRUE(WaitForWindow(std::string("first.txt") + kTitleSuffix))
      << "the first file did not open";
  EXPECT_TRUE(PumpUntil([&] { return SecondLineOnServer(*main) != shown; }))
      << "the second file's text did not show in front of the first's";

  const std::string link = "https://example.org/third.txt\r\n";
  EXPECT_EQ(DragOnto(*main, {{kUriListType, link}, {kTextType, link}}),
            platform::x11::kDropNotTaken);
  ASSERT_TRUE(Keys("ctrl+F4"));
  EXPECT_TRUE(WaitForWindow(std::string(kUntitled) + kTitleSuffix))
      << "the link opened a window, or went into the document as text";
  SendDeleteWindow(*main);
  EXPECT_EQ(WaitForExit(), 0);
}

// The program framed by a real window manager (openbox), as on a user's
// desktop: its windows are the window manager's frames' children, and
// the window manager takes Alt+F4 itself and asks the window to close.
class WindowManagedDisplayTest : public DesktopDisplayTest {
 protected:
  void SetUp() override {
    if (std::system("command -v openbox >/dev/null") != 0)
      GTEST_SKIP() << "openbox is not installed";
    DesktopDisplayTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    StartWindowManager();
    ASSERT_TRUE(PumpUntil([&] { return !ClientList("_NET_SUPPORTING_WM_CHECK").empty(); }))
        << "openbox did not start";
  }
  void TearDown() override {
    DesktopDisplayTest::TearDown();
    if (manager_ > 0) {
      kill(manager_, SIGTERM);
      waitpid(manager_, nullptr, 0);
    }
  }

  // With a home of the test's own, so that no one's settings count.
  void StartWindowManager() {
    const fs::path home = root_ / "openbox-home";
    fs::create_directories(home);
    const std::string display = server_->name();
    manager_ = fork();
    if (manager_ == 0) {
      setenv("HOME", home.c_str(), 1);
      setenv("XDG_CONFIG_HOME", home.c_str(), 1);
      setenv("DISPLAY", display.c_str(), 1);
      execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
      _exit(EXIT_FAILURE);
    }
  }

  std::vector<long> ClientList(const char* property) { return PropertyOnServer(0, property); }

  // How many windows with the title the window manager shows.
  size_t CountShown(const std::string& title) {
    size_t shown = 0;
    for (const long each : ClientList("_NET_CLIENT_LIST"))
      if (TitleOnServer(static_cast<unsigned long>(each)) == title) ++shown;
    return shown;
  }
  bool Shows(const std::string& title) { return CountShown(title) > 0; }
  bool WaitUntilShown(const std::string& title, size_t count = 1) {
    return PumpUntil([&] { return CountShown(title) == count; });
  }
  bool WaitUntilNotShown(const std::string& title) {
    return PumpUntil([&] { return !Shows(title); });
  }

  // Text typed as a user who left Japanese input on types it: the
  // composition committed with Enter.
  static bool TypeWithInputMethodOn() { return Type("abc") && Keys("Return"); }

  pid_t manager_ = 0;
};

// The save question is answered by keys with Japanese input left on:
// No closes the document unsaved and the program goes on, Escape leaves
// the document open, Alt with No's letter quits without saving.
TEST_F(WindowManagedDisplayTest, TheSaveQuestionIsAnsweredByKeys) {
  ASSERT_TRUE(StartWithoutAFile());
  const std::string untitled = std::string(kUntitled) + kTitleSuffix;
  const std::string secondUntitled = std::string(kUntitled) + "2" + kTitleSuffix;
  ASSERT_TRUE(WaitUntilShown(untitled)) << "the main window never showed";

  ASSERT_TRUE(TypeWithInputMethodOn() && Keys("ctrl+F4"));
  ASSERT_TRUE(WaitUntilShown(kMessageBoxTitle)) << "closing a changed document asks";
  ASSERT_TRUE(Keys("n"));
  // The main window with no document is titled as the box was.
  EXPECT_TRUE(WaitUntilNotShown(untitled)) << "N closes the document";
  EXPECT_TRUE(WaitUntilShown(kNoDocumentTitle, 1)) << "and the box goes";

  ASSERT_TRUE(Keys("ctrl+n") && WaitUntilShown(secondUntitled));
  ASSERT_TRUE(TypeWithInputMethodOn() && Keys("alt+F4"));
  ASSERT_TRUE(WaitUntilShown(kMessageBoxTitle)) << "quitting with a changed document asks";
  ASSERT_TRUE(Keys("Escape"));
  EXPECT_TRUE(WaitUntilNotShown(kMessageBoxTitle)) << "Escape cancels";
  EXPECT_TRUE(Shows(secondUntitled)) << "the document stays open";

  ASSERT_TRUE(Keys("alt+F4") && WaitUntilShown(kMessageBoxTitle));
  ASSERT_TRUE(Keys("alt+n"));
  EXPECT_EQ(WaitForExit(), 0) << "Alt+N quits without saving";
}

}  // namespace
