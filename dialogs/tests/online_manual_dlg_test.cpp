// The online manual: its list of manuals and what the screen reader hears
// of it, the manual opened with the maker's editor or the desktop's opener
// while the dialog stays, and Esc.
#include "dialogs/online_manual_dlg.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "dialogs_test_support.h"
#include "platform/list_box.h"
#include "platform/paths.h"
#include "platform/window.h"
#include "speech/reader_bridge.h"
#include "speech/tests/speech_test_support.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

// The editor's folder is read from this key's ProductDir value and its file name from ProductFile.
constexpr char kEditorKey[] = "Software\\ZNT\\Scriva\\Directories";
// Each poll in ReadOpened waits at most this long, so a program that never writes fails the test
// instead of hanging it.
constexpr int kOpenWaitMs = 10000;

std::string Said(const std::string& sjis, const char* flag) {
  // Builds the line the recording reader logs for one spoken text: the call name, the text in hex,
  // 4, and the given flag.
  return "VXTRPRead " + speech_test::Hex(sjis) + " 4 " + flag;
}

class OnlineManualTest : public dialog_test::DialogTest {
 protected:
  OnlineManualTest() {
    char pattern[] = "/tmp/lexora-manual-XXXXXX";
    EXPECT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    drives_.emplace(std::vector<DriveMapping>{{'C', root_.string()}});
    fs::create_directories(root_ / "manual");
    fs::create_directories(root_ / "bin");
    fs::create_directories(root_ / "editor");
    // The desktop's opener and the editor each say what they were given
    // into a pipe the test reads.
    EXPECT_EQ(mkfifo(Opened().c_str(), 0600), 0);
    // Placing bin first on PATH makes this script the xdg-open that gets run. Like the editor
    // script, it writes its arguments into the FIFO.
    WriteScript(root_ / "bin" / "xdg-open",
                "printf 'opener %s\\n' \"$1\" > \"" + Opened() + "\"\n");
    WriteScript(root_ / "editor" / "scriva",
                "printf 'editor %s\\n' \"$*\" > \"" + Opened() + "\"\n");
    oldPath_ = std::getenv("PATH");
    setenv("PATH", ((root_ / "bin").string() + ":" + oldPath_).c_str(), 1);
    // Every reader module must load, or the spoken-line checks would have nothing to record.
    EXPECT_EQ(LoadReaderModules() & kReaderModuleMissing, 0);
    SetSupport(true);
  }
  ~OnlineManualTest() override {
    // PATH is restored and the drive mapping dropped before the directory is removed.
    setenv("PATH", oldPath_.c_str(), 1);
    drives_.reset();
    fs::remove_all(root_);
  }

  static void WriteScript(const fs::path& path, const std::string& body) {
    // The temporary stream is flushed and closed at the end of this statement, so the script is
    // complete before it is made executable.
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), 0755);
  }
  void AddManuals(const std::vector<const char*>& names) {
    for (const char* name : names) std::ofstream(root_ / "manual" / name) << "text";
  }
  std::string Opened() const { return (root_ / "opened").string(); }

  // What the started programs said, `count` lines, waiting for each.
  std::vector<std::string> ReadOpened(size_t count) {
    std::vector<std::string> lines;
    std::string pending;
    // Opening the read end non-blocking keeps open from waiting for a writer. If poll times out,
    // the lines read so far are returned, possibly fewer than count.
    int fd = open(Opened().c_str(), O_RDONLY | O_NONBLOCK);
    while (fd >= 0 && lines.size() < count) {
      pollfd readable{fd, POLLIN, 0};
      if (poll(&readable, 1, kOpenWaitMs) <= 0) break;
      char chunk[512];
      const ssize_t got = read(fd, chunk, sizeof chunk);
      // A read of zero or less ends the current writer, so the FIFO is reopened for the next one.
      if (got <= 0) {
        // A writer came and went: open again for the next one.
        close(fd);
        fd = open(Opened().c_str(), O_RDONLY | O_NONBLOCK);
        continue;
      }
      pending.append(chunk, static_cast<size_t>(got));
      // Takes out each complete line and keeps a partial line in pending until the rest arrives.
      for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
        lines.push_back(pending.substr(0, end));
        pending.erase(0, end + 1);
      }
    }
    if (fd >= 0) close(fd);
    return lines;
  }

  std::vector<std::string> Spoken() const {
    std::vector<std::string> spoken;
    for (const std::string& line : reader_.Calls())
      if (line.rfind("VXTRPRead", 0) == 0) spoken.push_back(line);
    return spoken;
  }

  fs::path root_;
  // Held in an optional so the destructor can drop the mapping before deleting the folder it
  // points at.
  std::optional<ScopedDriveTable> drives_;
  std::string oldPath_;
  speech_test::RecordingReader reader_;
};

TEST_F(OnlineManualTest, OnlyAFolderWithManualsIsKept) {
  COnlineManualDlg dialog;
  EXPECT_EQ(dialog.SetManualFolder("C:\\manual\\"), 0);
  std::ofstream(root_ / "manual" / "notes.lxc") << "x";
  EXPECT_EQ(dialog.SetManualFolder("C:\\manual\\"), 0);
  EXPECT_EQ(dialog.SetManualFolder("C:\\none\\"), 0);
  AddManuals({"guide.TXT"});
  // A folder is kept only if it holds a .txt manual. The extension is matched regardless of case,
  // a file with another extension does not count, and the trailing backslash is optional.
  EXPECT_EQ(dialog.SetManualFolder("C:\\manual"), 1);
  EXPECT_EQ(OpenManual(nullptr), 0);
  EXPECT_EQ(OpenManual(""), 0);
}

TEST_F(OnlineManualTest, ManualsAreListedInByteOrderAndTheListIsSpokenWithItsChoice) {
  // Byte order puts A before a before b, and c.lxc is left out, so the list holds 3.
  AddManuals({"b.txt", "A.txt", "a.txt"});
  std::ofstream(root_ / "manual" / "c.lxc") << "x";
  COnlineManualDlg dialog;
  ASSERT_EQ(dialog.SetManualFolder("C:\\manual\\"), 1);
  dialog.SetTitleText("\x8E\x8E\x8C\xB1");  // 試験
  LRESULT count = 0;
  std::string title;
  std::vector<std::string> spokenAtStart;
  driver_.AnswerDialog(kOnlineManualTemplateId, [&](HWND window) {
    count = SendMessage(GetDlgItem(window, kManualListId), LB_GETCOUNT, 0, 0);
    title = GetWindowText(GetDlgItem(window, kManualTitleId));
    spokenAtStart = Spoken();
    dialog_test::Type({VK_DOWN});
    dialog_test::Type({VK_DOWN});
  });
  driver_.AnswerDialog(kOnlineManualTemplateId, [](HWND) { dialog_test::Type({VK_ESCAPE}); });
  EXPECT_EQ(dialog.Run(), IDCANCEL);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(title, "\x8E\x8E\x8C\xB1");
  // マニュアル一覧の 選択, between full-width spaces, then the choice.
  const std::string guide =
      "\x83\x7D\x83\x6A\x83\x85\x83\x41\x83\x8B\x88\xEA\x97\x97\x82\xCC \x91\x49\x91\xF0";
  EXPECT_EQ(spokenAtStart, (std::vector<std::string>{Said("\x81\x40", "0"), Said(guide, "0"),
                                                     Said("\x81\x40", "0"), Said("A", "1")}));
  const std::vector<std::string> spoken = Spoken();
  // Down twice: the manuals in byte order, "A", "a", "b".
  ASSERT_EQ(spoken.size(), 7u);
  EXPECT_EQ(spoken[4], Said("a", "1"));
  EXPECT_EQ(spoken[5], Said("b", "1"));
  EXPECT_EQ(spoken[6], Said("\x83\x70\x83\x58", "0")) << "パス";
}

TEST_F(OnlineManualTest, TheQuestionIconAndEachManualsPictureAreDrawn) {
  AddManuals({"a.txt"});
  COnlineManualDlg dialog;
  ASSERT_EQ(dialog.SetManualFolder("C:\\manual\\"), 1);
  size_t iconColours = 0;
  size_t itemColours = 0;
  driver_.AnswerDialog(kOnlineManualTemplateId, [&](HWND window) {
    iconColours = dialogs_test::DistinctColours(dialogs_test::ColoursOf(window, kManualIconId));
    itemColours = dialogs_test::DistinctColours(dialogs_test::ColoursOf(window, kManualListId));
    dialog_test::Type({VK_ESCAPE});
  });
  EXPECT_EQ(dialog.Run(), IDCANCEL);
  // More distinct colours than plain text and background alone would give show that the pictures
  // were drawn.
  EXPECT_GT(iconColours, 5u) << "the question icon";
  EXPECT_GT(itemColours, 3u) << "the list's picture and text";
}

TEST_F(OnlineManualTest, EnterOpensTheChoiceWithTheDesktopsOpenerAndTheDialogStays) {
  AddManuals({"first.txt", "second.txt"});
  COnlineManualDlg dialog;
  ASSERT_EQ(dialog.SetManualFolder("C:\\manual\\"), 1);
  driver_.AnswerDialog(kOnlineManualTemplateId, [](HWND) {
    dialog_test::Type({VK_DOWN});
    dialog_test::Type({VK_RETURN});
  });
  // The second Enter opens the same choice again. The third answer runs only if the dialog stayed
  // open.
  driver_.AnswerDialog(kOnlineManualTemplateId, [](HWND) { dialog_test::Type({VK_RETURN}); });
  bool stayed = false;
  driver_.AnswerDialog(kOnlineManualTemplateId, [&stayed](HWND) {
    stayed = true;
    dialog_test::Type({VK_ESCAPE});
  });
  EXPECT_EQ(dialog.Run(), IDCANCEL);
  EXPECT_TRUE(stayed);
  const std::string second = (root_ / "manual" / "second.txt").string();
  // The opener receives the host path, not the C: path.
  EXPECT_EQ(ReadOpened(2), (std::vector<std::string>{"opener " + second, "opener " + second}));
}

TEST_F(OnlineManualTest, TheEditorOpensTheManualReadOnlyWhenItIsInstalled) {
  AddManuals({"guide.txt"});
  struct Case {
    const char* name;
    RegistryHive folderHive;
    RegistryHive fileHive;
    bool editor;
  } cases[] = {
      {"both in the machine's key", RegistryHive::kLocalMachine, RegistryHive::kLocalMachine, true},
      {"both in the user's key", RegistryHive::kCurrentUser, RegistryHive::kCurrentUser, true},
      // The file's name is looked for in the user's key, where the folder was found.
      {"the folder the user's, the file the machine's", RegistryHive::kCurrentUser,
       RegistryHive::kLocalMachine, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both keys are cleared each round, so no value from an earlier case is left behind.
    registry_.DeleteKey(RegistryHive::kLocalMachine, "Software\\ZNT");
    registry_.DeleteKey(RegistryHive::kCurrentUser, "Software\\ZNT");
    registry_.WriteString(c.folderHive, kEditorKey, "ProductDir", "C:\\editor");
    registry_.WriteString(c.fileHive, kEditorKey, "ProductFile", "scriva");
    EXPECT_EQ(OpenManual("C:\\manual\\guide.txt"), 1);
    // The editor gets the C: path unchanged after its options. In the third case the file name is
    // missing from the user's key, so the opener is used instead.
    const std::string said = c.editor ? "editor /endesc /ro C:\\manual\\guide.txt"
                                      : "opener " + (root_ / "manual" / "guide.txt").string();
    EXPECT_EQ(ReadOpened(1), std::vector<std::string>{said});
  }
  // Neither can open a manual that is not there.
  registry_.DeleteKey(RegistryHive::kLocalMachine, "Software\\ZNT");
  registry_.DeleteKey(RegistryHive::kCurrentUser, "Software\\ZNT");
  // With no editor set up, a missing manual returns 0.
  EXPECT_EQ(OpenManual("C:\\manual\\missing.txt"), 0);
}

TEST_F(OnlineManualTest, EscWaitsForPassToBeSpokenOnlyAMomentAndTheReaderStatusIsKept) {
  AddManuals({"guide.txt"});
  {
    COnlineManualDlg dialog;
    ASSERT_EQ(dialog.SetManualFolder("C:\\manual\\"), 1);
    driver_.AnswerDialog(kOnlineManualTemplateId, [this](HWND) {
      // The fake reader reports that it is still speaking, so Escape waits until its time limit
      // runs out.
      reader_.SetSpeaking(0, 1000);
      dialog_test::Type({VK_ESCAPE});
    });
    const uint32_t before = clock_.TickCount();
    EXPECT_EQ(dialog.Run(), IDCANCEL);
    // The reader never falls silent: the wait ends after the second's turn.
    EXPECT_GE(clock_.TickCount() - before, 2000u);
    EXPECT_LT(clock_.TickCount() - before, 3000u);
  }
  // The list is read as a choice while the dialog exists; what the reader
  // answered before is given back afterwards.
  std::vector<std::string> statuses;
  // Only the status calls for this one setting are kept: one when the dialog starts and one giving
  // the earlier value back at the end.
  for (const std::string& line : reader_.Calls())
    if (line.rfind("VXTRSetStatus 131074", 0) == 0) statuses.push_back(line);
  EXPECT_EQ(statuses, (std::vector<std::string>{"VXTRSetStatus 131074 131136 0",
                                                "VXTRSetStatus 131074 0 0"}));
}

}  // namespace
