/*
 * Tests how the word processor starts, tells, sends searches to and closes its companion programs:
 * a dictionary program and a voice-input program. Both are fake executables from
 * LEXORA_FAKE_COMPANIONS that write what they receive to files the tests read back. CompanionTest
 * points the fake dictionary's log under root_ and installs ProgramWaitClock around each call, so
 * the program's event waits block on the real processes while time still moves on the fake clock.
 * Its TearDown closes, and if need be kills, every dictionary whose "pid" line the log holds.
 * CompanionBootTest adds the whole program starting and quitting, and checks speech, the user-hive
 * notes LxrBootGlsx and LxrBootOrvo, and the fake's log.
 */
#include "app/companion_programs.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/app_ids.h"
#include "app/settings.h"
#include "dialogs/product_profile.h"
#include "platform/dialog.h"
#include "platform/kernel_objects.h"
#include "platform/menu_window.h"
#include "platform/shared_window.h"
#include "platform/system_info.h"
#include "program_fixture.h"

namespace apptest {
namespace {

using speech_test::Hex;

constexpr char kDictionaryStarted[] = "\x8D\x91\x8C\xEA\x8E\xAB\x93\x54 \x8B\x4E\x93\xAE";
// 国語辞典 起動
constexpr char kDictionaryNotSeen[] =
    "\x8D\x91\x8C\xEA\x8E\xAB\x93\x54\x82\xCC\x8B\x4E\x93\xAE\x82\xF0 "
    "\x8A\x6D\x94\x46\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD";
// 国語辞典の起動を 確認できませんでした
constexpr char kSpeechServerStarting[] = "\x83\x49\x83\x8B\x83\x7B \x8B\x4E\x93\xAE\x92\x86";
// オルボ 起動中

constexpr char kSettings[] = "Software\\ZNT\\Lexora3\\Settings";
// Test 464 writes this key's "Path" value as root_, and the fake voice input must then report that
// same folder as its "path" variable.
constexpr char kSpeechServerAppPath[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\ORVO.EXE";
// Each dictionary process is polled for up to this long, so two leftover pids can take up to
// twenty seconds.
constexpr int kEndWaitMs = 10000;

// The fake clock, except that waits for events really wait for them: a
// program the test started answers in its own time, and the start of the
// dictionary program waits until it does.
class ProgramWaitClock : public platform::FakeClock {
 public:
  // Runs the real wait for the full timeout and then advances fake time by the same amount, so
  // timeouts reckoned on the clock still run out. A 500 ms wait moves TickCount by 500 even when
  // the event came at once.
  void WaitForEvents(uint32_t milliseconds, const std::function<void(int)>& wait) override {
    wait(static_cast<int>(milliseconds));
    Advance(milliseconds);
  }
};

class CompanionTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // The fake dictionary reads this variable; without it the fake logs nothing.
    SetVariable("FAKE_COMPANION_LOG", LogPath());
    // Emptied so each test starts with the fake's default behaviour; tests that want "exit" or
    // "stay-normal" set it before starting the program.
    SetVariable("FAKE_DICTIONARY_BEHAVIOUR", "");
  }
  void TearDown() override {
    // Ends any dictionary first, while the log naming its pids is as the test left it.
    EndDictionary();
    ProgramTest::TearDown();
  }

  static std::string Fake(const char* name) {
    return std::string(LEXORA_FAKE_COMPANIONS) + "/" + name;
  }
  static std::string DictionaryPath() { return Fake("fake_dictionary"); }
  std::string LogPath() const { return (root_ / "companion.log").string(); }

  // Drops the "pid" lines because pids differ from run to run. Whole logs such as {"arguments /APP
  // /MINIMIZE", "activation 1 0"} can then be compared exactly.
  std::vector<std::string> Log() const {
    std::vector<std::string> lines;
    std::ifstream file(LogPath());
    for (std::string line; std::getline(file, line);)
      if (line.rfind("pid ", 0) != 0) lines.push_back(line);
    return lines;
  }
  bool Logged(const std::string& line) const {
    const std::vector<std::string> lines = Log();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  std::vector<pid_t> DictionaryPids() const {
    std::vector<pid_t> pids;
    std::ifstream file(LogPath());
    for (std::string line; std::getline(file, line);)
      if (line.rfind("pid ", 0) == 0) pids.push_back(std::stoi(line.substr(4)));
    return pids;
  }

  // Waits (for the events, not by sleeping) until every dictionary program
  // the test started has ended; false when one is still running after the
  // limit.
  bool WaitForDictionaryEnd() const {
    bool ended = true;
    for (const pid_t pid : DictionaryPids()) {
      // A pidfd becomes readable (POLLIN) once its process has exited. When it cannot be opened,
      // the pid is passed over as already ended.
      const int descriptor = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
      if (descriptor < 0) continue;
      pollfd end{descriptor, POLLIN, 0};
      // Zero (timeout) and negative (error) both count as not ended.
      if (poll(&end, 1, kEndWaitMs) <= 0) ended = false;
      close(descriptor);
    }
    return ended;
  }
  // A test that failed half-way leaves no program behind.
  void EndDictionary() {
    const platform::ScopedClock waiting(waitClock_);
    CloseDictionaryProgram();
    if (WaitForDictionaryEnd()) return;
    // Kills whatever still runs after the wait; kill on a pid that has already ended simply fails.
    for (const pid_t pid : DictionaryPids()) kill(pid, SIGKILL);
  }

  std::optional<std::string> UserValue(const char* name) {
    // Returns an empty optional when the value is absent, which tests tell apart from "0".
    return Registry().ReadString(kUser, kSettings, name);
  }

  ProgramWaitClock waitClock_;
};

TEST_F(CompanionTest, DictionaryStartsMinimisedAndIsToldTheProgramIsActive) {
  const platform::ScopedClock waiting(waitClock_);
  EXPECT_FALSE(IsDictionaryRunning());
  EXPECT_EQ(GetDictionaryWindow(), platform::kNoWindow);
  ASSERT_EQ(StartDictionaryProgram(DictionaryPath().c_str()), 1);
  EXPECT_TRUE(IsDictionaryRunning());
  // The fake logs wParam and lParam of the activation message. Right after the start the program
  // sends lParam 0, and NotifyDictionaryActivation(1) sends lParam 1.
  EXPECT_EQ(Log(), (std::vector<std::string>{"arguments /APP /MINIMIZE", "activation 1 0"}));
  EXPECT_EQ(NotifyDictionaryActivation(1), 1);
  EXPECT_TRUE(Logged("activation 1 1"));

  // Started again, it is only told.
  ASSERT_EQ(StartDictionaryProgram(DictionaryPath().c_str()), 1);
  // One pid line shows that the second start only sent a message and launched nothing.
  EXPECT_EQ(DictionaryPids().size(), 1u);
}

TEST_F(CompanionTest, DictionaryWithoutPathOrWindowIsNotStarted) {
  const platform::ScopedClock waiting(waitClock_);
  EXPECT_EQ(StartDictionaryProgram(""), 0);
  EXPECT_EQ(StartDictionaryProgram((root_ / "missing").string().c_str()), 0);
  EXPECT_EQ(NotifyDictionaryActivation(0), 0);
  // No path, a path to a missing file, and no running window each give 0 or false without starting
  // anything.
  EXPECT_FALSE(RequestDictionarySearch("", kDictionaryLookUp, "a"));

  // A program that ends without showing a window.
  SetVariable("FAKE_DICTIONARY_BEHAVIOUR", "exit");
  // The fake exits after logging its arguments, so no window ever appears and the start reports 0.
  EXPECT_EQ(StartDictionaryProgram(DictionaryPath().c_str()), 0);
  EXPECT_EQ(Log(), std::vector<std::string>{"arguments /APP /MINIMIZE"});
}

TEST_F(CompanionTest, DictionaryWindowThatStaysOpenIsWaitedForOnTheClockThenGivenUp) {
  SetVariable("FAKE_DICTIONARY_BEHAVIOUR", "stay-normal");
  const platform::ScopedClock waiting(waitClock_);
  const uint32_t sleepsBefore = waitClock_.sleeps();
  // "stay-normal" keeps the window unminimised, and the start gives up waiting for a minimised
  // one.
  EXPECT_EQ(StartDictionaryProgram(DictionaryPath().c_str()), 0);
  // The wait for the minimised window sleeps between its looks, on the
  // clock, until more than ten seconds have passed.
  EXPECT_GT(waitClock_.sleeps() - sleepsBefore, 100u);
  // No activation is sent once the wait is given up, yet the process is left running for TearDown
  // to end.
  EXPECT_FALSE(Logged("activation 1 0"));
  EXPECT_TRUE(IsDictionaryRunning());
}

// Mode and text go to RequestDictionarySearch; logged is the last line the fake should write for
// that request.
struct SearchCase {
  const char* name;
  int mode;
  const char* text;
  const char* logged;
};

TEST_F(CompanionTest, SearchRequestsCarryTheWordInTheNamedBlocks) {
  // The first word is the text length counting its terminator: "abc" gives 4 and "text 616263
  // ended". A byte that starts no character cuts the text there, so 82 A0 80 "xyz" gives 3 and
  // 82A0. A trailing lead byte is dropped the same way. The search-input request sends all-zero
  // words and no text.
  const SearchCase cases[] = {
      {"a word, mode 0", kDictionaryLookUpWord, "\x8C\xEA\xB1",  // 語ｱ
       "search words 4 address 1 0 0 text 8CEAB1 ended"},
      {"a word, mode 1", kDictionaryLookUp, "abc",
       "search words 4 address 0 0 0 text 616263 ended"},
      {"a byte that starts no character", kDictionaryLookUp, "\x82\xA0\x80xyz",
       "search words 3 address 0 0 0 text 82A0 ended"},
      {"a lead byte at the end", kDictionaryLookUp, "\x82\xA0\x82",
       "search words 3 address 0 0 0 text 82A0 ended"},
      {"the search input", kDictionarySearchInput, "ignored", "search-input words 0 0 0 0 0"},
  };
  const platform::ScopedClock waiting(waitClock_);
  for (const SearchCase& request : cases) {
    SCOPED_TRACE(request.name);
    // The first request starts the program.
    EXPECT_TRUE(RequestDictionarySearch(DictionaryPath().c_str(), request.mode, request.text));
    EXPECT_EQ(Log().back(), request.logged);
  }
  // All five requests went to the one process the first request started.
  EXPECT_EQ(DictionaryPids().size(), 1u);
  // The blocks are gone once the request is answered.
  EXPECT_EQ(platform::OpenFileMapping(platform::FILE_MAP_READ, 0, "LXRGLSXST"), 0u);
  EXPECT_EQ(platform::OpenFileMapping(platform::FILE_MAP_READ, 0, "LXRGLSXTXT"), 0u);
}

TEST_F(CompanionTest, TheFramesSearchCommandOpensTheDictionarysOwnSearchInput) {
  const platform::ScopedClock waiting(waitClock_);
  ASSERT_TRUE(Start(""));
  // The path is set after Start, so it is read when the command runs; the command starts the
  // dictionary for the request.
  app_->GetSettings().dictionaryPath = DictionaryPath().c_str();
  Command(app_ids::ID_DICTIONARY_SEARCH_INPUT);
  ASSERT_FALSE(Log().empty());
  EXPECT_EQ(Log().back(), "search-input words 0 0 0 0 0");
  EXPECT_EQ(DictionaryPids().size(), 1u) << "started for the request";
}

TEST_F(CompanionTest, ClosingTheDictionaryStripsItsStyleSendsAKeyAndClosesIt) {
  const platform::ScopedClock waiting(waitClock_);
  ASSERT_EQ(StartDictionaryProgram(DictionaryPath().c_str()), 1);
  const uint32_t before = waitClock_.TickCount();
  CloseDictionaryProgram();
  // The close is expected to take at least 600 ms of clock time.
  EXPECT_GE(waitClock_.TickCount() - before, 600u);
  ASSERT_TRUE(WaitForDictionaryEnd());
  const std::vector<std::string> log = Log();
  ASSERT_GE(log.size(), 3u);
  // The fake logs the window style when SC_CLOSE arrives. Style 0 after the keydown shows the
  // style was stripped before the close, and "ended" shows its loop finished.
  EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
            (std::vector<std::string>{"keydown", "close style 0", "ended"}));
  EXPECT_FALSE(IsDictionaryRunning());
  // Closing again with nothing running must simply return.
  CloseDictionaryProgram();
}

// ---- Started and stopped with the program.

class CompanionBootTest : public CompanionTest {
 protected:
  // Settings are changed after Start, so they only affect StartCompanionPrograms: the dictionary
  // is asked for, and voice input is not.
  void StartProgram() {
    ASSERT_TRUE(Start(""));
    CLxrSettings& settings = app_->GetSettings();
    settings.dictionaryPath = DictionaryPath().c_str();
    settings.values.i_BootupDevuve = 1;
    settings.values.i_BootupOrvo = 0;
  }
  void StartCompanions() {
    // Run under the wait clock so the program's waits block on the fake processes.
    const platform::ScopedClock waiting(waitClock_);
    app_->StartCompanionPrograms();
  }
  void QuitProgram() {
    const platform::ScopedClock waiting(waitClock_);
    Quit();
  }
  // Spoken() holds each spoken text in hex, so the text is compared as Hex(text).
  bool SpokeText(const char* text) const {
    const std::vector<std::string> spoken = Spoken();
    return std::find(spoken.begin(), spoken.end(), Hex(text)) != spoken.end();
  }
};

TEST_F(CompanionBootTest, ProgramStartsTheDictionaryAndClosesWhatItStarted) {
  StartProgram();
  // The switch is on, so the program's turning it off and back during the start can be seen.
  SetReaderStatus(kReaderSpeechSwitch.category, kReaderSpeechSwitch.item, 1);
  StartCompanions();
  EXPECT_TRUE(IsDictionaryRunning());
  EXPECT_TRUE(SpokeText(kDictionaryStarted));
  EXPECT_EQ(UserValue("LxrBootGlsx"), "1");
  // The reader's speech switch was off while the program started, then back.
  const std::vector<std::string> calls = reader_.Calls();
  const auto off = std::find(calls.begin(), calls.end(), "VXTRSetStatus 65537 28 0");
  ASSERT_NE(off, calls.end());
  // The switch-on call must come after the switch-off call, not merely somewhere in the list.
  EXPECT_NE(std::find(off + 1, calls.end(), "VXTRSetStatus 65537 28 1"), calls.end());
  // It follows whether the word processor is in front.
  MainFrame()->SendMessage(platform::WM_ACTIVATEAPP, 0, 0);
  EXPECT_EQ(Log().back(), "activation 1 1");
  MainFrame()->SendMessage(platform::WM_ACTIVATEAPP, 1, 0);
  EXPECT_EQ(Log().back(), "activation 1 0");

  QuitProgram();
  EXPECT_TRUE(WaitForDictionaryEnd());
  EXPECT_TRUE(Logged("close style 0"));
  // Quitting resets the note to "0" once the dictionary it started is closed.
  EXPECT_EQ(UserValue("LxrBootGlsx"), "0");
}

TEST_F(CompanionBootTest, DictionaryRunningBeforeTheStartIsLeftRunning) {
  {
    const platform::ScopedClock waiting(waitClock_);
    ASSERT_EQ(StartDictionaryProgram(DictionaryPath().c_str()), 1);
  }
  StartProgram();
  StartCompanions();
  EXPECT_FALSE(SpokeText(kDictionaryStarted));
  // No note is written when the program did not start the dictionary, and quitting then sends no
  // key.
  EXPECT_FALSE(UserValue("LxrBootGlsx"));
  QuitProgram();
  EXPECT_TRUE(IsDictionaryRunning());
  EXPECT_FALSE(Logged("keydown"));
}

TEST_F(CompanionBootTest, DictionaryThatCannotStartIsReportedAndNothingIsNoted) {
  StartProgram();
  // A missing path is reported aloud and leaves no note.
  app_->GetSettings().dictionaryPath = (root_ / "missing").string().c_str();
  StartCompanions();
  EXPECT_TRUE(SpokeText(kDictionaryNotSeen));
  EXPECT_FALSE(UserValue("LxrBootGlsx"));
  // Nothing is started when the settings do not ask for it.
  app_->GetSettings().dictionaryPath = DictionaryPath().c_str();
  // With start-up off, even a valid path starts nothing.
  app_->GetSettings().values.i_BootupDevuve = 0;
  StartCompanions();
  EXPECT_FALSE(IsDictionaryRunning());
}

TEST_F(CompanionBootTest, OnlyTheLastInstanceClosesWhatWasStartedEvenAfterACrash) {
  StartProgram();
  StartCompanions();
  ASSERT_EQ(UserValue("LxrBootGlsx"), "1");
  // Another instance still runs: closing this one leaves the dictionary.
  const platform::HANDLE other = platform::CreateMutex(nullptr, 0, kInstanceMutexName);
  QuitProgram();
  EXPECT_TRUE(IsDictionaryRunning());
  // The note stays "1" in the registry, as it would after a crash.
  EXPECT_EQ(UserValue("LxrBootGlsx"), "1");
  platform::CloseHandle(other);

  // The other instance ends last and closes it, though it did not start it.
  StartProgram();
  // This instance starts nothing, but on quitting it finds the note "1", closes the dictionary and
  // resets the note.
  app_->GetSettings().values.i_BootupDevuve = 0;
  QuitProgram();
  EXPECT_TRUE(WaitForDictionaryEnd());
  EXPECT_EQ(UserValue("LxrBootGlsx"), "0");
}

// Under the default version the voice-input setting is cleared in memory, nothing is spoken and no
// note is written.
TEST_F(CompanionBootTest, VoiceInputIsNeverStartedOnTheNtFamilyAndItsSettingIsCleared) {
  StartProgram();
  CLxrSettings& settings = app_->GetSettings();
  settings.values.i_BootupDevuve = 0;
  settings.values.i_BootupOrvo = 1;
  settings.voiceInputPath = Fake("fake_voice_input").c_str();
  StartCompanions();
  EXPECT_EQ(settings.values.i_BootupOrvo, 0);
  EXPECT_FALSE(SpokeText(kSpeechServerStarting));
  EXPECT_FALSE(UserValue("LxrBootOrvo"));
}

TEST_F(CompanionBootTest, VoiceInputStartsOnTheOlderFamilyWithItsSearchPathAndIsClosed) {
  const std::string folder = root_.string();
  Registry().WriteString(kMachine, "Software\\ZNT\\Orvo\\Directories", "ProductDir",
                         LEXORA_FAKE_COMPANIONS);
  Registry().WriteString(kMachine, "Software\\ZNT\\Orvo\\Directories", "ProductFile",
                         "fake_voice_input");
  Registry().WriteString(kMachine, kSpeechServerAppPath, "Path", folder);
  StartProgram();
  // Version 4.10 on the VER_PLATFORM_WIN32_WINDOWS platform, set only for the companion start.
  const platform::ScopedWindowsVersion older(4, 10, platform::VER_PLATFORM_WIN32_WINDOWS);
  CLxrSettings& settings = app_->GetSettings();
  settings.values.i_BootupDevuve = 0;
  settings.values.i_BootupOrvo = 1;
  settings.voiceInputPath = Fake("fake_voice_input").c_str();
  StartCompanions();
  EXPECT_TRUE(SpokeText(kSpeechServerStarting));
  EXPECT_EQ(UserValue("LxrBootOrvo"), "1");
  EXPECT_EQ(settings.values.i_BootupOrvo, 1);
  // It ends at once, after noting how it was started.
  siginfo_t ended{};
  // Already collected when it ended before its handle was closed.
  ASSERT_TRUE(waitid(P_ALL, 0, &ended, WEXITED | WNOWAIT) == 0 || errno == ECHILD);
  // The program passes its main window handle after /h.
  const std::string mainWindow = std::to_string(MainFrame()->m_hWnd);
  EXPECT_EQ(ReadFile(root_ / "voice-input.log"),
            "arguments /APP /h" + mainWindow + "\npath " + folder + "\n");

  // Running now (its mapping names its window), it is closed at the end.
  std::vector<platform::UINT> commands;
  // Stands in for the running voice-input program's window and records every WM_SYSCOMMAND wParam
  // it gets.
  const platform::HWND window =
      platform::CreateWindowHandle([&commands](platform::HWND, platform::UINT message,
                                               platform::WPARAM wParam, platform::LPARAM) {
        if (message == platform::WM_SYSCOMMAND)
          commands.push_back(static_cast<platform::UINT>(wParam));
        return platform::LRESULT{0};
      });
  const auto shared = platform::SharedWindow::Share(window);
  ASSERT_TRUE(shared);
  // IsSpeechServerRunning and GetSpeechServerWindow find the window through the handle written
  // into this four-byte block.
  const platform::HANDLE mapping = platform::CreateFileMapping(
      platform::INVALID_HANDLE_VALUE, nullptr, platform::PAGE_READWRITE, 0, 4, "OrvoMappingFile");
  void* view = platform::MapViewOfFile(mapping, platform::FILE_MAP_WRITE, 0, 0, 4);
  std::memcpy(view, &window, sizeof window);
  platform::UnmapViewOfFile(view);
  EXPECT_TRUE(IsSpeechServerRunning());
  EXPECT_EQ(GetSpeechServerWindow(), window);
  // A running program is not started again.
  ASSERT_EQ(std::filesystem::remove(root_ / "voice-input.log"), true);
  StartCompanions();
  EXPECT_FALSE(std::filesystem::exists(root_ / "voice-input.log"));

  QuitProgram();
  platform::MSG msg;
  // Pumps what quitting posted to the window, so the lambda records it; exactly one SC_CLOSE is
  // expected.
  while (platform::PeekMessage(&msg, window, 0, 0, platform::PM_REMOVE))
    platform::DispatchMessage(&msg);
  EXPECT_EQ(commands, std::vector<platform::UINT>{platform::SC_CLOSE});
  EXPECT_EQ(UserValue("LxrBootOrvo"), "0");
  // Closed last, after the program has read the window through it.
  platform::CloseHandle(mapping);
}

}  // namespace
}  // namespace apptest
