// The settings menu's command that edits the screen reader's user reading
// dictionary: where the file lies by the reader's version, the dialog run
// on it, and the compiler started with its command line after a change.
#include "app/reading_dict_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "app/app_ids.h"
#include "dialogs/message_box_dlg.h"
#include "dialogs/reading_dict_dlg.h"
#include "platform/button.h"
#include "platform/window.h"
#include "program_fixture.h"

namespace apptest {
namespace {

using namespace app_ids;
using speech_test::Hex;

// The compiler's path as the settings give it; the command line test expects the master file
// YOMIJI.mst in this same folder.
constexpr char kCompiler[] = "C:\\Vox\\MYOMIJI.exe";
// パス: the first word of the cancel template.
constexpr char kPass[] = "\x83\x70\x83\x58";

// Every path is quoted. The user file and the output file lie in the dictionary folder, and the
// master file lies beside the compiler. The /NM switch is followed by two spaces.
TEST(ReadingDictCommandLineTest, TheCompilerIsToldEachFileQuoted) {
  EXPECT_EQ(DictionaryCompilerCommandLine(kCompiler, "C:\\Data\\ZNT\\Voxtera\\"),
            "\"C:\\Vox\\MYOMIJI.exe\" /NM  /USR=\"C:\\Data\\ZNT\\Voxtera\\YOMIJI.usr\" "
            "/MST=\"C:\\Vox\\YOMIJI.mst\" /OUT=\"C:\\Data\\ZNT\\Voxtera\\YOMIJI.txt\"");
}

class ReadingDictCommandTest : public ProgramTest {
 protected:
  // The reader's own data folder as the program sees it, made on the host.
  std::filesystem::path ReaderFolder() {
    // The program sees the host's Home() as C:\, so this is the folder that the version test
    // expects as C:\.local\share\lexora\ZNT\Voxtera\.
    const std::filesystem::path folder = Home() / ".local" / "share" / "lexora" / "ZNT" / "Voxtera";
    std::filesystem::create_directories(folder);
    return folder;
  }
  // A compiler that does nothing, where the settings say it is.
  void InstallCompiler() {
    std::filesystem::create_directories(Home() / "Vox");
    // A shell script that exits 0, so starting it succeeds. The failure test leaves it
    // uninstalled, so that the start fails there.
    WriteFile(Home() / "Vox" / "MYOMIJI.exe", "#!/bin/sh\nexit 0\n");
    chmod((Home() / "Vox" / "MYOMIJI.exe").c_str(), 0755);
  }
  void AnswerDictionary(bool change) {
    // Escape closes the dialog with nothing changed. Otherwise the word and its reading are filled
    // in, and OK is clicked by a posted message that the dialog's own loop takes.
    driver_.AnswerDialog(kReadingDictTemplateId, [change](platform::HWND dialog) {
      if (!change) {
        Press(platform::VK_ESCAPE);
        return;
      }
      platform::SetDlgItemText(dialog, kReadingDictWordEditId, "abc");
      platform::SetDlgItemText(dialog, kReadingDictReadingEditId, "xyz");
      platform::PostMessage(platform::GetDlgItem(dialog, platform::IDOK), platform::BM_CLICK, 0, 0);
    });
  }
  bool LastSpokenStartsWith(const std::string& text) {
    const std::vector<std::string> spoken = Spoken();
    // The last spoken entry must begin with the hex form of the text minus its last character;
    // this is false when nothing was spoken.
    const std::string start = Hex(text).substr(0, Hex(text).size() - 1);
    return !spoken.empty() && spoken.back().rfind(start, 0) == 0;
  }
};

TEST_F(ReadingDictCommandTest, TheFolderIsTheCompilersForAnOlderReaderElseTheUsersData) {
  ASSERT_TRUE(Start(""));
  // The older version given here yields the compiler's folder. The kReaderVersionOwnFolder version
  // yields the user's data folder. Both end in a backslash.
  EXPECT_EQ(ReaderDictionaryFolder(0x05020000, kCompiler), "C:\\Vox\\");
  EXPECT_EQ(ReaderDictionaryFolder(kReaderVersionOwnFolder, kCompiler),
            "C:\\.local\\share\\lexora\\ZNT\\Voxtera\\");
}

TEST_F(ReadingDictCommandTest, AChangeIsWrittenToTheReadersFileAndTheCompilerStarted) {
  const std::filesystem::path folder = ReaderFolder();
  InstallCompiler();
  ASSERT_TRUE(Start(""));
  app_->GetSettings().dictionaryCompilerPath = kCompiler;
  AnswerDictionary(true);
  Command(ID_EDIT_READING_DICTIONARY);
  ExpectAllAnswered();
  const std::string written = ReadFile(folder / "YOMIJI.usr");
  // Only the file's end is checked: "abc,xyz\r\n" is 9 bytes, the word, a comma, the reading and
  // CRLF.
  ASSERT_GE(written.size(), 9u);
  EXPECT_EQ(written.substr(written.size() - 9), "abc,xyz\r\n");
  EXPECT_FALSE(LastSpokenStartsWith(kPass));
}

TEST_F(ReadingDictCommandTest, ACompilerThatCannotStartIsTold) {
  const std::filesystem::path folder = ReaderFolder();
  ASSERT_TRUE(Start(""));
  app_->GetSettings().dictionaryCompilerPath = kCompiler;
  AnswerDictionary(true);
  std::string shown;
  // Keeps the failure box's text, then Return closes it.
  driver_.AnswerDialog(kMessageBoxTemplateId, [&shown](platform::HWND box) {
    shown = platform::GetWindowText(box);
    Press(platform::VK_RETURN);
  });
  Command(ID_EDIT_READING_DICTIONARY);
  ExpectAllAnswered();
  EXPECT_FALSE(shown.empty()) << "the compiler's failure";
  // The user file is written even though the compiler never started.
  EXPECT_TRUE(std::filesystem::exists(folder / "YOMIJI.usr"));
}

TEST_F(ReadingDictCommandTest, NothingChangedStartsNothingAndSaysPass) {
  ReaderFolder();
  ASSERT_TRUE(Start(""));
  app_->GetSettings().dictionaryCompilerPath = kCompiler;
  AnswerDictionary(false);
  Command(ID_EDIT_READING_DICTIONARY);
  ExpectAllAnswered();
  EXPECT_TRUE(LastSpokenStartsWith(kPass)) << "no failure box: nothing was started";
}

TEST_F(ReadingDictCommandTest, WithoutTheCompilerTheCommandDoesNothing) {
  ASSERT_TRUE(Start(""));
  // With an empty compiler path no dialog opens, so nothing is queued for the driver to answer.
  app_->GetSettings().dictionaryCompilerPath.Empty();
  Command(ID_EDIT_READING_DICTIONARY);
  ExpectAllAnswered();
}

}  // namespace
}  // namespace apptest
