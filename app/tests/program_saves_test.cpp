// Ctrl+S in the running program, with backups on as they are by default,
// on documents whose names are out of the common: one named as its own
// backup would be, and one reached through symbolic links. What was typed
// is what ends on disk, and the links and the backup are where the user
// left and expects them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/app_ids.h"
#include "program_fixture.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;

class ProgramSaveTest : public ProgramTest {
 protected:
  // Opens the file as a start with its name does, types before its text
  // and saves with Ctrl+S.
  void OpenTypeAndSave(const std::string& systemPath, const std::string& typed) {
    ASSERT_TRUE(Start("\"" + systemPath + "\""));
    ASSERT_EQ(app_->GetSettings().values.i_BackupFile, 1) << "backups are on by default";
    Type(typed);
    Command(framework::ID_FILE_SAVE);
    ExpectAllAnswered();
    EXPECT_FALSE(ActiveDocument()->IsModified());
  }
};

TEST_F(ProgramSaveTest, ADocumentNamedAsItsBackupWouldBeKeepsWhatWasTyped) {
  WriteFile(Home() / "note.bak", "old text");
  OpenTypeAndSave("C:\\note.bak", "new ");
  EXPECT_EQ(ReadFile(Home() / "note.bak"), "new old text");
  for (const auto& entry : fs::directory_iterator(Home()))
    EXPECT_EQ(entry.path().filename().string().find("note.bak."), std::string::npos)
        << entry.path() << " was left beside it";
}

// A link to a link to the document, each relative to its own folder.
TEST_F(ProgramSaveTest, ADocumentReachedThroughLinksIsSavedToItsFileAndTheLinksStay) {
  fs::create_directories(Home() / "shared" / "texts");
  WriteFile(Home() / "shared" / "texts" / "letter.txt", "old text");
  fs::create_symlink("texts/letter.txt", Home() / "shared" / "current.txt");
  fs::create_symlink("shared/current.txt", Home() / "letter.txt");
  OpenTypeAndSave("C:\\letter.txt", "new ");
  EXPECT_EQ(ReadFile(Home() / "shared" / "texts" / "letter.txt"), "new old text");
  ASSERT_TRUE(fs::is_symlink(Home() / "letter.txt"));
  EXPECT_EQ(fs::read_symlink(Home() / "letter.txt"), "shared/current.txt");
  ASSERT_TRUE(fs::is_symlink(Home() / "shared" / "current.txt"));
  EXPECT_EQ(fs::read_symlink(Home() / "shared" / "current.txt"), "texts/letter.txt");
  // The old text is kept beside the file it was in.
  EXPECT_EQ(ReadFile(Home() / "shared" / "texts" / "letter.bak"), "old text");
  EXPECT_FALSE(fs::exists(Home() / "letter.bak"));
  EXPECT_EQ(ActiveDocument()->GetPathName(), "C:\\letter.txt");
}

}  // namespace
}  // namespace apptest
