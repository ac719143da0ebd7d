// The program on a disk that fails: its settings kept in the registry
// file of the test's own configuration folder, as the program keeps them.
// A save that fails at any step leaves the document and the registry file
// as they were and says so; a configuration folder that cannot be written
// is said once, at the start, and the program runs on its defaults.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/lxr_doc_texts.h"
#include "app/tests/program_fixture.h"
#include "dialogs/message_box_dlg.h"
#include "platform/file_registry.h"
#include "platform/tests/permission_checks.h"
#include "platform/tests/write_faults.h"
#include "platform/win_error.h"

namespace apptest {
namespace {

namespace faults = platform::write_faults;
using speech_test::Hex;

// 設定フォルダに書き込めません。 \n\n既定の設定で起動します。変更した設定は保存されません。
constexpr char kSettingsNotKept[] =
    "\x90\xDD\x92\xE8\x83\x74\x83\x48\x83\x8B\x83\x5F\x82\xC9\x8F\x91\x82\xAB\x8D\x9E\x82\xDF\x82"
    "\xDC\x82\xB9\x82\xF1\x81\x42 \n\n\x8A\xF9\x92\xE8\x82\xCC\x90\xDD\x92\xE8\x82\xC5\x8B\x4E\x93"
    "\xAE\x82\xB5\x82\xDC\x82\xB7\x81\x42\x95\xCF\x8D\x58\x82\xB5\x82\xBD\x90\xDD\x92\xE8\x82\xCD"
    "\x95\xDB\x91\xB6\x82\xB3\x82\xEA\x82\xDC\x82\xB9\x82\xF1\x81\x42";
// 設定ファイルを読み込めません。 \n\n既定の設定で起動します。変更した設定は保存されません。
constexpr char kSettingsUnreadable[] =
    "\x90\xDD\x92\xE8\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x93\xC7\x82\xDD\x8D\x9E\x82\xDF\x82"
    "\xDC\x82\xB9\x82\xF1\x81\x42 \n\n\x8A\xF9\x92\xE8\x82\xCC\x90\xDD\x92\xE8\x82\xC5\x8B\x4E\x93"
    "\xAE\x82\xB5\x82\xDC\x82\xB7\x81\x42\x95\xCF\x8D\x58\x82\xB5\x82\xBD\x90\xDD\x92\xE8\x82\xCD"
    "\x95\xDB\x91\xB6\x82\xB3\x82\xEA\x82\xDC\x82\xB9\x82\xF1\x81\x42";
constexpr char kSettingsKey[] = "Software\\ZNT\\Lexora3\\Settings";
constexpr char kSettingsSection[] = "[Software\\ZNT\\Lexora3\\Settings]\n";
// 設定ファイルが壊れていました。 \n\n読み取れた設定と既定の設定で起動します。
constexpr char kSettingsDamaged[] =
    "\x90\xDD\x92\xE8\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x89\xF3\x82\xEA\x82\xC4\x82"
    "\xA2\x82\xDC\x82\xB5\x82\xBD\x81\x42 \n\n\x93\xC7\x82\xDD\x8E\xE6\x82\xEA\x82\xBD\x90"
    "\xDD\x92\xE8\x82\xC6\x8A\xF9\x92\xE8\x82\xCC\x90\xDD\x92\xE8\x82\xC5\x8B\x4E\x93\xAE"
    "\x82\xB5\x82\xDC\x82\xB7\x81\x42";

class ProgramFileFaultTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    machineFile_ = (root_ / "machine-registry.txt").string();
    // The reader's speech is on, so that it reads the program's boxes.
    ASSERT_EQ(LoadReaderModules() & kReaderModuleMissing, 0);
    SetReaderStatus(kReaderSpeechSwitch.category, kReaderSpeechSwitch.item, 1);
  }
  // The program ends on the registry file, which goes before the test's
  // own registry does.
  void TearDown() override {
    Quit();
    fileScope_.reset();
    registry_.reset();
    ProgramTest::TearDown();
  }

  // The registry file of the configuration folder takes the place of the
  // test's registry in memory.
  void UseRegistryFile() {
    registry_.emplace(platform::DefaultUserRegistryPath(), machineFile_);
    fileScope_.emplace(*registry_);
  }
  std::string RegistryFile() const { return platform::DefaultUserRegistryPath(); }
  std::vector<std::string> FilesBesideTheRegistryFile() const {
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(RegistryFile()).parent_path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  void AnswerMessage() {
    driver_.AnswerDialog(kMessageBoxTemplateId, [](platform::HWND) { Press(platform::VK_RETURN); });
  }
  // The times the reader was given the text to speak or a window to read
  // that shows it.
  int TimesHeard(const std::string& text) const {
    const std::string hex = Hex(text).substr(1, Hex(text).size() - 2);
    const std::vector<std::string> calls = reader_.Calls();
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) {
      return call.find(hex) != std::string::npos;
    }));
  }

  static std::string WriteError(int code) {
    framework::CString message;
    message.FormatMessage(kWriteErrorMessage, {int64_t{code}});
    return message.GetString();
  }

  std::string machineFile_;
  std::optional<platform::FileRegistry> registry_;
  std::optional<platform::ScopedRegistry> fileScope_;
};

TEST_F(ProgramFileFaultTest, AnUnwritableConfigurationFolderIsSaidOnceAndTheDefaultsServe) {
  // A file where the program's folder should be.
  WriteFile(Home() / ".config" / "lexora", "in the folder's place");
  testing::internal::CaptureStderr();
  UseRegistryFile();
  ASSERT_TRUE(Start("", [this] { AnswerMessage(); }));
  ExpectAllAnswered();
  EXPECT_EQ(TimesHeard(kSettingsNotKept), 1);
  EXPECT_EQ(app_->GetSettings().values.i_RecentFileMax, 16) << "its built-in default";

  // The run goes on, its settings in memory; leaving it says nothing more.
  WriteFile(Home() / "kept.txt", "kept");
  app_->AddToRecentFileList("C:\\kept.txt");
  EXPECT_FALSE(registry_->EnumValues(kUser, kSettingsKey).empty()) << "the history, in memory";
  Quit();
  EXPECT_FALSE(registry_->Flush());
  EXPECT_EQ(TimesHeard(kSettingsNotKept), 1);
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
  EXPECT_EQ(ReadFile(Home() / ".config" / "lexora"), "in the folder's place");
}

// A settings file with a line out of form: the program says so once, in
// its own message box, runs on what could be read, and the next start,
// the file whole again, says nothing.
TEST_F(ProgramFileFaultTest, DamagedSettingsAreSaidOnceInTheProgram) {
  std::filesystem::create_directories(Home() / ".config" / "lexora");
  WriteFile(RegistryFile(), std::string("[") + kSettingsKey +
                                "]\ni_RecentFileMax=dword:00000009\ni_RecentSearchMax=dword:zz\n");
  testing::internal::CaptureStderr();
  UseRegistryFile();
  ASSERT_TRUE(Start("", [this] { AnswerMessage(); }));
  ExpectAllAnswered();
  EXPECT_EQ(TimesHeard(kSettingsDamaged), 1);
  EXPECT_EQ(app_->GetSettings().values.i_RecentFileMax, 9) << "what could be read";
  Quit();
  fileScope_.reset();
  registry_.reset();
  testing::internal::GetCapturedStderr();

  UseRegistryFile();
  ASSERT_TRUE(Start(""));
  ExpectAllAnswered();
  EXPECT_EQ(TimesHeard(kSettingsDamaged), 1);
  EXPECT_EQ(app_->GetSettings().values.i_RecentFileMax, 9);
}

TEST_F(ProgramFileFaultTest, AWritableConfigurationFolderSaysNothing) {
  UseRegistryFile();
  ASSERT_TRUE(Start(""));
  ExpectAllAnswered();
  EXPECT_EQ(TimesHeard(kSettingsNotKept), 0);
}

// The settings file is there but the user cannot read it (its
// permissions): the program says so once, runs on its defaults, and leaves
// the file as it was, neither set aside as damaged nor saved over.
TEST_F(ProgramFileFaultTest, SettingsTheUserCannotReadAreSaidOnceAndLeftAsTheyWere) {
  const std::string settings =
      std::string("# Lexora registry\n") + kSettingsSection + "i_RecentFileMax=dword:00000005\n";
  std::filesystem::create_directories(std::filesystem::path(RegistryFile()).parent_path());
  WriteFile(RegistryFile(), settings);
  ::chmod(RegistryFile().c_str(), 0);
  const platform::ScopedPermissionChecks asAUser;
  testing::internal::CaptureStderr();
  UseRegistryFile();
  ASSERT_TRUE(Start("", [this] { AnswerMessage(); }));
  ExpectAllAnswered();
  EXPECT_EQ(TimesHeard(kSettingsUnreadable), 1);
  EXPECT_EQ(TimesHeard(kSettingsNotKept), 0);
  EXPECT_EQ(app_->GetSettings().values.i_RecentFileMax, 16) << "its built-in default";

  Quit();
  EXPECT_FALSE(registry_->Flush());
  EXPECT_EQ(TimesHeard(kSettingsUnreadable), 1);
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
  struct stat info {};
  ASSERT_EQ(::stat(RegistryFile().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0u);
  ::chmod(RegistryFile().c_str(), 0600);
  EXPECT_EQ(ReadFile(RegistryFile()), settings);
  EXPECT_THAT(FilesBesideTheRegistryFile(),
              testing::ElementsAre("registry.txt", "registry.txt.lock"));
}

// A pipe or a link to /dev/zero in the settings file's place: the start
// neither waits for a writer for ever nor reads without end; the program
// says once that its settings cannot be read, runs on its defaults, and
// leaves the thing as it was.
TEST_F(ProgramFileFaultTest, SettingsThatAreNoPlainFileAreSaidOnceAndLeftAsTheyWere) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    mode_t type;
  };
  const Case cases[] = {
      {"a pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
       S_IFIFO},
      {"a link to /dev/zero",
       [](const std::string& path) { ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); },
       S_IFCHR},
  };
  int said = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(std::filesystem::path(RegistryFile()).parent_path());
    std::filesystem::create_directories(std::filesystem::path(RegistryFile()).parent_path());
    c.make(RegistryFile());
    testing::internal::CaptureStderr();
    UseRegistryFile();
    ASSERT_TRUE(Start("", [this] { AnswerMessage(); }));
    ExpectAllAnswered();
    EXPECT_EQ(app_->GetSettings().values.i_RecentFileMax, 16) << "its built-in default";
    Quit();
    fileScope_.reset();
    registry_.reset();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(TimesHeard(kSettingsUnreadable), ++said) << "once a start";
    struct stat info {};
    ASSERT_EQ(::stat(RegistryFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & S_IFMT, c.type);
    EXPECT_THAT(FilesBesideTheRegistryFile(),
                testing::ElementsAre("registry.txt", "registry.txt.lock"));
  }
}

// A settings key nested far deeper than a key can lie: the file is set
// aside as damaged, what else it held is used, and the program starts,
// saves the document and keeps its settings.
TEST_F(ProgramFileFaultTest, ASettingsKeyNestedTooDeepIsDamageAndTheProgramWorksOn) {
  std::string deep = "k";
  for (int level = 1; level < 20000; ++level) deep += "\\k";
  std::filesystem::create_directories(std::filesystem::path(RegistryFile()).parent_path());
  WriteFile(RegistryFile(), std::string(kSettingsSection) + "i_RecentFileMax=dword:00000005\n[" +
                                deep + "]\nv=dword:00000001\n");
  WriteFile(Home() / "doc.txt", "old text");
  testing::internal::CaptureStderr();
  UseRegistryFile();
  ASSERT_TRUE(Start("\"C:\\doc.txt\""));
  EXPECT_EQ(app_->GetSettings().values.i_RecentFileMax, 5) << "what else the file held";
  Type("new ");
  Command(framework::ID_FILE_SAVE);
  EXPECT_EQ(ReadFile(Home() / "doc.txt"), "new old text");
  Quit();
  EXPECT_TRUE(registry_->Flush());
  EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr(".damaged"));
  EXPECT_THAT(ReadFile(RegistryFile()), testing::HasSubstr("i_RecentFileMax=dword:00000005\n"));
  EXPECT_THAT(ReadFile(RegistryFile()), testing::HasSubstr("64 6f 63 2e 74 78 74\n"))
      << "doc.txt in the history";
}

TEST_F(ProgramFileFaultTest, ASaveFailingAtAnyStepLeavesTheDocumentAndTheRegistryFileAndSaysSo) {
  UseRegistryFile();
  WriteFile(Home() / "doc.txt", "old text");
  ASSERT_TRUE(Start("\"C:\\doc.txt\""));
  ASSERT_EQ(Text(), "old text");
  Type("new ");
  ASSERT_TRUE(registry_->Flush());
  const std::string registryBytes = ReadFile(RegistryFile());
  ASSERT_FALSE(registryBytes.empty());

  struct Fault {
    const char* name;
    int error;
    // The code the write error tells the cause by.
    platform::LONG code;
  };
  for (const Fault fault : {Fault{"disk full", ENOSPC, platform::ERROR_DISK_FULL},
                            Fault{"permission", EACCES, platform::ERROR_ACCESS_DENIED},
                            Fault{"read-only", EROFS, platform::ERROR_WRITE_PROTECT}}) {
    const std::string writeError = WriteError(fault.code);
    // Each step of the save: the new file made, written, forced to disk,
    // closed and put in place.
    for (const int step : {0, 1, 2, 3, 4}) {
      SCOPED_TRACE(std::string(fault.name) + " from step " + std::to_string(step));
      const int heard = TimesHeard(writeError);
      testing::internal::CaptureStderr();
      {
        const faults::ScopedWriteStepHook failing(faults::FailFrom(step, fault.error));
        AnswerBox(platform::IDOK);
        Command(framework::ID_FILE_SAVE);
        ExpectAllAnswered();
        registry_->WriteDword(kUser, kSettingsKey, "changed", static_cast<platform::DWORD>(step));
        EXPECT_FALSE(registry_->Flush()) << "the disk is still failing as the settings are kept";
      }
      testing::internal::GetCapturedStderr();
      EXPECT_EQ(TimesHeard(writeError), heard + 1);
      EXPECT_EQ(ReadFile(Home() / "doc.txt"), "old text");
      EXPECT_EQ(ReadFile(RegistryFile()), registryBytes);
      EXPECT_TRUE(ActiveDocument()->IsModified());
    }
  }
  Command(framework::ID_FILE_SAVE);
  EXPECT_EQ(ReadFile(Home() / "doc.txt"), "new old text");
  EXPECT_FALSE(ActiveDocument()->IsModified());
  EXPECT_TRUE(registry_->Flush());
  EXPECT_NE(ReadFile(RegistryFile()), registryBytes);
}

// The document's name taken by a folder while it was open: the save
// stops, tells why, and the folder is left as it is.
TEST_F(ProgramFileFaultTest, AFolderWhereTheDocumentWasIsToldApartFromOtherWriteErrors) {
  WriteFile(Home() / "doc.txt", "old text");
  ASSERT_TRUE(Start("\"C:\\doc.txt\""));
  Type("new ");
  std::filesystem::remove(Home() / "doc.txt");
  std::filesystem::create_directory(Home() / "doc.txt");
  AnswerBox(platform::IDOK);
  Command(framework::ID_FILE_SAVE);
  ExpectAllAnswered();
  EXPECT_EQ(TimesHeard(WriteError(platform::ERROR_DIRECTORY)), 1);
  EXPECT_TRUE(std::filesystem::is_directory(Home() / "doc.txt"));
  EXPECT_TRUE(std::filesystem::is_empty(Home() / "doc.txt"));
  EXPECT_TRUE(ActiveDocument()->IsModified());
}

}  // namespace
}  // namespace apptest
