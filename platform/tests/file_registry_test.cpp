/*
 * Tests the settings registry kept as typed text. It covers the text form that MemoryRegistry
 * formats and parses, and how damaged text keeps every line that is in form. It also tests
 * FileRegistry, which at construction loads a user file and a defaults file that it never writes,
 * saves the user hive on Flush and when destroyed, and reports each problem once on stderr. Each
 * fixture test works in a fresh mkdtemp folder, with the user file two folders deep. Hooks from
 * write_faults make chosen steps of a save fail, or kill the process there.
 */
#include "platform/file_registry.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/registry_api.h"
#include "platform/registry_text.h"
#include "platform/tests/permission_checks.h"
#include "platform/tests/write_faults.h"

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr RegistryHive kUser = RegistryHive::kCurrentUser;
constexpr RegistryHive kMachine = RegistryHive::kLocalMachine;
// Key path with backslash separators, in the form the registry calls take.
constexpr char kSettings[] = "Software\\ZNT\\Lexora3\\Settings";

// Reads the whole file as bytes. A file that cannot be opened gives an empty string.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Binary mode, so the bytes land without newline translation and replace what the file held.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Sets the configuration home for the life of the scope.
class ScopedConfigHome {
 public:
  // Keeps the variable's earlier value so the destructor can restore it, or unset it if it had
  // none.
  explicit ScopedConfigHome(const std::string& folder) {
    const char* saved = std::getenv(kVariable);
    if (saved != nullptr) saved_ = saved;
    Set(folder);
  }
  ~ScopedConfigHome() {
    if (saved_)
      Set(*saved_);
    else
      ::unsetenv(kVariable);
  }
  // May be called again inside the scope. The destructor still restores the value saved at
  // construction.
  void Set(const std::string& folder) { ::setenv(kVariable, folder.c_str(), 1); }

 private:
  static constexpr char kVariable[] = "XDG_CONFIG_HOME";
  std::optional<std::string> saved_;
};

// Names are sorted so comparisons do not depend on the order of the directory.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class FileRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
    char pattern[] = "/tmp/lexora-registry-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    // Neither config nor config/lexora exists yet, so a save must make them. Tests that need the
    // folder beforehand create it themselves.
    userFile_ = folder_ + "/config/lexora/registry.txt";
    machineFile_ = folder_ + "/defaults.txt";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string folder_;
  std::string userFile_;
  std::string machineFile_;
};

// The file starts with a header comment. Each key gets a bracketed line in the order written, even
// one made only by OpenKey, and each value follows as name=type:data. A dword is eight hex digits,
// so 16 gives 00000010. Binary data is lowercase hex separated by spaces. Strings go from Shift
// JIS to UTF-8. Characters that would break a line, such as ], =, %, a leading [ and a newline,
// and bytes that cannot convert, are written as % with two hex digits.
TEST(RegistryTextTest, TheFileFormIsPlainTypedText) {
  MemoryRegistry registry;
  registry.WriteString(kUser, kSettings, "TemplateDir", "C:\\\x95\xB6\x8F\x91\\");  // 文書
  registry.WriteDword(kUser, kSettings, "i_RecentFileMax", 16);
  registry.WriteBinary(kUser, kSettings, "i_RecentFile", {0xFF, 0x2C, 0x01});
  registry.WriteBinary(kUser, kSettings, "Empty", {});
  registry.OpenKey(kUser, "Software\\ZNT\\Orvo\\Directories", true);
  registry.WriteString(kUser, "Software\\\x95\x5C", "\x83\x5C", "");  // 表, ソ
  registry.WriteString(kUser, "Odd]Key", "=100%", "line\nbreak");
  registry.WriteString(kUser, "Odd]Key", "[x", "\x81");  // a lead byte alone
  EXPECT_EQ(FormatRegistryText(registry, kUser),
            "# Lexora registry\n"
            "[Software\\ZNT\\Lexora3\\Settings]\n"
            "TemplateDir=string:C:\\\xE6\x96\x87\xE6\x9B\xB8\\\n"
            "i_RecentFileMax=dword:00000010\n"
            "i_RecentFile=binary:ff 2c 01\n"
            "Empty=binary:\n"
            "[Software\\ZNT\\Orvo\\Directories]\n"
            "[Software\\\xE8\xA1\xA8]\n"
            "\xE3\x82\xBD=string:\n"
            "[Odd%5DKey]\n"
            "%3D100%25=string:line%0Abreak\n"
            "%5Bx=string:%81\n");
}

// Formatting what was parsed must give the same text again. A dword with its top bit set keeps all
// 32 bits, the empty key path holds a value, and a key with no values comes back.
TEST(RegistryTextTest, TheTextReadsBackAsItWasWritten) {
  MemoryRegistry written;
  written.WriteString(kUser, "Software\\\x95\x5C", "\x83\x5C", "\x95\x5C\x81");
  written.WriteDword(kUser, "A", "n", 0xFFFFFF3E);
  written.WriteBinary(kUser, "A", "b", {0x00, 0x00});
  written.WriteString(kUser, "", "root", "%");
  written.OpenKey(kUser, "Empty\\Leaf", true);
  MemoryRegistry read;
  ASSERT_TRUE(ParseRegistryText(FormatRegistryText(written, kUser), read, kUser));
  EXPECT_EQ(FormatRegistryText(read, kUser), FormatRegistryText(written, kUser));
  EXPECT_EQ(read.ReadString(kUser, "Software\\\x95\x5C", "\x83\x5C"), "\x95\x5C\x81");
  EXPECT_EQ(read.ReadDword(kUser, "A", "n"), 0xFFFFFF3Eu);
  EXPECT_TRUE(read.OpenKey(kUser, "Empty\\Leaf", false));
}

TEST(RegistryTextTest, TextOutOfFormIsDamage) {
  // Each text breaks one rule: a value before any key, an unknown type, nine hex digits, an empty
  // dword, an odd count of binary digits, a double space, no equals sign, an unclosed key, a cut
  // escape, and bytes that are not valid UTF-8.
  for (const char* text :
       {"v=dword:1\n", "[A]\nv=word:1\n", "[A]\nv=dword:123456789\n", "[A]\nv=dword:\n",
        "[A]\nv=binary:0\n", "[A]\nv=binary:00  01\n", "[A]\nno equals\n", "[A\n",
        "[A]\nv=string:%4\n", "[A]\nv=string:\xFF\xFE\n"}) {
    SCOPED_TRACE(text);
    MemoryRegistry registry;
    EXPECT_FALSE(ParseRegistryText(text, registry, kUser));
  }
  MemoryRegistry registry;
  // What is allowed: # comments, blank lines, CRLF endings, and lowercase hex with fewer than
  // eight digits, so ff reads as 255.
  EXPECT_TRUE(ParseRegistryText("# comment\r\n\r\n[A]\r\nv=dword:ff\r\n", registry, kUser));
  EXPECT_EQ(registry.ReadDword(kUser, "A", "v"), 0xFFu);
}

// Damage costs only the lines it touches: every line in form around it is
// read, and the text still answers that it was damaged.
TEST(RegistryTextTest, DamageLosesOnlyTheLinesItTouches) {
  struct Case {
    const char* what;
    const char* text;
    // What the line after the damage should read as. It is nullopt where the damage takes that
    // line too.
    std::optional<DWORD> later;
  };
  // A truncated last line is lost. A key line left open drops every value under it until the next
  // good key line, so later goes with it there.
  const Case cases[] = {
      {"a garbage line", "[A]\ngood=dword:1\n\x01\xFFgarbage\nlater=dword:2\n", 2},
      {"cut short", "[A]\ngood=dword:1\nlater=dwo", std::nullopt},
      {"a value out of form", "[A]\ngood=dword:1\nbad=dword:zz\nlater=dword:2\n", 2},
      {"too many digits", "[A]\ngood=dword:1\nbad=dword:123456789\nlater=dword:2\n", 2},
      {"a value before any key", "stray=dword:3\n[A]\ngood=dword:1\nlater=dword:2\n", 2},
      {"a damaged key line", "[A]\ngood=dword:1\n[B\nlater=dword:2\n", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryRegistry registry;
    EXPECT_FALSE(ParseRegistryText(c.text, registry, kUser));
    EXPECT_EQ(registry.ReadDword(kUser, "A", "good"), 1u);
    EXPECT_EQ(registry.ReadDword(kUser, "A", "later"), c.later);
    EXPECT_FALSE(registry.ReadValue(kUser, "A", "bad").has_value());
    EXPECT_FALSE(registry.ReadValue(kUser, "A", "stray").has_value());
  }
  MemoryRegistry registry;
  // A good key line after the damaged one starts reading again.
  EXPECT_FALSE(ParseRegistryText("[A]\n[B\nunder=dword:3\n[C]\nv=dword:4\n", registry, kUser));
  EXPECT_FALSE(registry.ReadValue(kUser, "A", "under").has_value())
      << "a value under a damaged key line goes with it";
  EXPECT_EQ(registry.ReadDword(kUser, "C", "v"), 4u);
}

// The first registry saves when it goes out of scope. The next run finds names with case ignored,
// as "templatedir" finding TemplateDir shows. Deletions saved by an explicit Flush reach a third
// run.
TEST_F(FileRegistryTest, WhatOneRunSavesTheNextReads) {
  {
    FileRegistry first(userFile_, machineFile_);
    EXPECT_TRUE(first.WriteString(kUser, kSettings, "TemplateDir", "C:\\\x95\x5C\\"));
    EXPECT_TRUE(first.WriteDword(kUser, kSettings, "i_RecentFileMax", 16));
    EXPECT_TRUE(first.WriteBinary(kUser, kSettings, "i_RecentFile", {0x00, 0x00}));
    EXPECT_TRUE(first.OpenKey(kUser, "Software\\ZNT\\Empty", true));
  }  // the object going saves
  struct stat info {};
  ASSERT_EQ(::stat(userFile_.c_str(), &info), 0);
  // Only the owner may read or write the file.
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "settings are the user's own";
  FileRegistry next(userFile_, machineFile_);
  EXPECT_EQ(next.ReadString(kUser, kSettings, "templatedir"), "C:\\\x95\x5C\\");
  EXPECT_EQ(next.ReadDword(kUser, kSettings, "i_RecentFileMax"), 16u);
  EXPECT_EQ(next.ReadBinary(kUser, kSettings, "i_RecentFile"), (RegistryBinary{0x00, 0x00}));
  EXPECT_TRUE(next.OpenKey(kUser, "Software\\ZNT\\Empty", false));

  EXPECT_TRUE(next.DeleteKey(kUser, "Software\\ZNT\\Empty"));
  EXPECT_TRUE(next.DeleteValue(kUser, kSettings, "i_RecentFile"));
  ASSERT_TRUE(next.Flush());
  FileRegistry third(userFile_, machineFile_);
  EXPECT_FALSE(third.OpenKey(kUser, "Software\\ZNT\\Empty", false));
  EXPECT_EQ(third.ReadBinary(kUser, kSettings, "i_RecentFile"), std::nullopt);
  EXPECT_EQ(third.ReadDword(kUser, kSettings, "i_RecentFileMax"), 16u);
}

TEST_F(FileRegistryTest, TheUserFolderFollowsTheConfigurationHome) {
  ScopedConfigHome home(folder_ + "/xdg");
  // The path is the configuration home followed by lexora/registry.txt.
  EXPECT_EQ(DefaultUserRegistryPath(), folder_ + "/xdg/lexora/registry.txt");
  home.Set("relative");
  // A relative value falls back to a path ending in /.config/lexora/registry.txt.
  EXPECT_THAT(DefaultUserRegistryPath(), HasSubstr("/.config/lexora/registry.txt"))
      << "a relative folder is ignored";
}

// In the machine hive, writes, key creation and deletion all fail and the value stays as it was.
// Flush succeeds with nothing to save and creates no user file.
TEST_F(FileRegistryTest, TheMachineHiveIsReadFromTheDefaultsAndNeverWritten) {
  WriteText(
      machineFile_,
      "# Lexora registry\n[Software\\ZNT\\Lexora3\\Default]\nWindowOperation=dword:00000001\n");
  const std::string defaults = ReadText(machineFile_);
  {
    FileRegistry registry(userFile_, machineFile_);
    EXPECT_EQ(registry.ReadDword(kMachine, "Software\\ZNT\\Lexora3\\Default", "WindowOperation"),
              1u);
    EXPECT_FALSE(registry.IsWritable(kMachine));
    EXPECT_FALSE(
        registry.WriteDword(kMachine, "Software\\ZNT\\Lexora3\\Default", "WindowOperation", 0));
    EXPECT_FALSE(registry.OpenKey(kMachine, "Software\\New", true));
    EXPECT_FALSE(registry.DeleteKey(kMachine, "Software"));
    EXPECT_EQ(registry.ReadDword(kMachine, "Software\\ZNT\\Lexora3\\Default", "WindowOperation"),
              1u);
    // The user hive is empty even though the machine hive holds a key.
    EXPECT_THAT(registry.EnumKeys(kUser, ""), IsEmpty()) << "the hives are apart";
    EXPECT_TRUE(registry.Flush());
  }
  EXPECT_EQ(ReadText(machineFile_), defaults);
  EXPECT_FALSE(std::filesystem::exists(userFile_)) << "nothing was written";
}

// The damaged user file is copied aside under the first free name. ".damaged" is taken, so the
// copy is ".damaged.2", and one stderr line names it. The good value is kept, the bad one is
// dropped, and the machine value is unaffected.
TEST_F(FileRegistryTest, ADamagedFileIsSetAsideReportedOnceAndWhatCouldBeReadIsKept) {
  std::filesystem::create_directories(folder_ + "/config/lexora");
  const std::string damage = "[Software\\ZNT]\ngood=dword:00000005\nv=dword:zz\n";
  WriteText(userFile_, damage);
  WriteText(userFile_ + ".damaged", "an earlier one");
  WriteText(machineFile_, "[Software\\ZNT]\nv=dword:00000007\n");
  ::testing::internal::CaptureStderr();
  {
    FileRegistry registry(userFile_, machineFile_);
    EXPECT_EQ(registry.ReadDword(kUser, "Software\\ZNT", "good"), 5u);
    EXPECT_FALSE(registry.ReadValue(kUser, "Software\\ZNT", "v").has_value());
    EXPECT_EQ(registry.ReadDword(kMachine, "Software\\ZNT", "v"), 7u);
  }
  const std::string report = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(report, HasSubstr(userFile_ + ".damaged.2"));
  EXPECT_EQ(report.find('\n'), report.size() - 1) << "one line: " << report;
  EXPECT_EQ(ReadText(userFile_ + ".damaged.2"), damage);
  EXPECT_EQ(ReadText(userFile_ + ".damaged"), "an earlier one");
  {
    // The run before changed nothing, and put back what it read all the same.
    FileRegistry next(userFile_, machineFile_);
    EXPECT_EQ(next.ReadDword(kUser, "Software\\ZNT", "good"), 5u);
    // This write makes the next run save, and that save writes a whole file.
    next.WriteDword(kUser, "Software\\ZNT", "w", 1);
  }
  const FileRegistry last(userFile_, machineFile_);
  EXPECT_EQ(last.ReadDword(kUser, "Software\\ZNT", "good"), 5u);
  EXPECT_EQ(last.ReadDword(kUser, "Software\\ZNT", "w"), 1u);
  // No new copy is made aside, because the file the last run read is no longer damaged.
  EXPECT_FALSE(std::filesystem::exists(userFile_ + ".damaged.3")) << "the file was whole again";
}

// A file where the folder should be, and a folder that refuses new files
// (as a read-only one does for a user; the tests may run as root, whom
// permissions do not stop).
TEST_F(FileRegistryTest, AFolderThatCannotBeWrittenIsFoundAtTheStartAndReportedOnce) {
  // A plain file where the config folder should be, so config/lexora cannot be made. Changes live
  // in memory. Every Flush fails, but stderr gets only one line, and the blocking file is left
  // untouched.
  WriteText(folder_ + "/config", "a file in the folder's place");
  ::testing::internal::CaptureStderr();
  {
    FileRegistry registry(userFile_, machineFile_);
    EXPECT_FALSE(registry.CanSaveChanges());
    EXPECT_TRUE(registry.IsWritable(kUser)) << "the run keeps its settings in memory";
    registry.WriteDword(kUser, "Software\\ZNT", "v", 1);
    EXPECT_EQ(registry.ReadDword(kUser, "Software\\ZNT", "v"), 1u);
    EXPECT_FALSE(registry.Flush());
    EXPECT_FALSE(registry.Flush());
  }
  const std::string report = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(report, HasSubstr(folder_ + "/config/lexora"));
  EXPECT_EQ(report.find('\n'), report.size() - 1) << "one line: " << report;
  EXPECT_EQ(ReadText(folder_ + "/config"), "a file in the folder's place");

  std::filesystem::remove(folder_ + "/config");
  {
    // Every write step fails from the first with EACCES. The check made at construction therefore
    // finds the folder unwritable, and its report is captured and dropped.
    const write_faults::ScopedWriteStepHook refused(write_faults::FailFrom(0, EACCES));
    ::testing::internal::CaptureStderr();
    const FileRegistry registry(userFile_, machineFile_);
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(registry.CanSaveChanges());
  }
  // Without the hook, the check at construction succeeds and leaves no file in the folder.
  const FileRegistry registry(userFile_, machineFile_);
  EXPECT_TRUE(registry.CanSaveChanges());
  EXPECT_THAT(FilesIn(folder_ + "/config/lexora"), IsEmpty()) << "the folder's test leaves nothing";
}

// A section's path of that many keys.
std::string NestedPath(size_t depth) {
  // A depth of 1 gives "k", and a depth of 3 gives "k\\k\\k".
  std::string path = "k";
  for (size_t level = 1; level < depth; ++level) path += "\\k";
  return path;
}

// Depth kMaxRegistryKeyDepth is reachable. One level more is refused by OpenKey, by a write and by
// the parser.
TEST(RegistryTextTest, AKeyLiesAtMostAsDeepAsOnTheSystemStoodIn) {
  MemoryRegistry registry;
  EXPECT_TRUE(registry.WriteDword(kUser, NestedPath(kMaxRegistryKeyDepth), "v", 1));
  EXPECT_FALSE(registry.OpenKey(kUser, NestedPath(kMaxRegistryKeyDepth + 1), true));
  EXPECT_FALSE(registry.WriteDword(kUser, NestedPath(kMaxRegistryKeyDepth + 1), "v", 1));
  const std::string text = FormatRegistryText(registry, kUser);
  MemoryRegistry read;
  EXPECT_TRUE(ParseRegistryText(text, read, kUser));
  EXPECT_EQ(read.ReadDword(kUser, NestedPath(kMaxRegistryKeyDepth), "v"), 1u);
  EXPECT_FALSE(ParseRegistryText("[" + NestedPath(kMaxRegistryKeyDepth + 1) + "]\nv=dword:1\n",
                                 read, kUser));
}

// A key nested far deeper than a key can lie, as a hostile or broken file
// may hold: the file is damaged, what else it holds is read, and the run
// saves and ends.
TEST_F(FileRegistryTest, AKeyNestedTooDeepIsDamageAndTheSettingsStillSave) {
  std::filesystem::create_directories(folder_ + "/config/lexora");
  // 20000 levels, far past kMaxRegistryKeyDepth.
  const std::string deep = NestedPath(20000);
  WriteText(userFile_, "[Software\\ZNT]\ngood=dword:00000005\n[" + deep + "]\nv=dword:1\n");
  ::testing::internal::CaptureStderr();
  {
    FileRegistry registry(userFile_, machineFile_);
    EXPECT_EQ(registry.ReadDword(kUser, "Software\\ZNT", "good"), 5u);
    // None of the deep path is created, not even its first key.
    EXPECT_FALSE(registry.OpenKey(kUser, "k", false));
    registry.WriteDword(kUser, "Software\\ZNT", "typed", 1);
    EXPECT_TRUE(registry.Flush());
  }
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr(userFile_ + ".damaged"));
  const FileRegistry next(userFile_, machineFile_);
  EXPECT_EQ(next.ReadDword(kUser, "Software\\ZNT", "good"), 5u);
  EXPECT_EQ(next.ReadDword(kUser, "Software\\ZNT", "typed"), 1u);
  // The saved file holds no damage, so the next start makes no copy aside.
  EXPECT_FALSE(std::filesystem::exists(userFile_ + ".damaged.2")) << "the saved file is whole";
}

// A file of many keys, and of many values in one key, as years of
// histories and printers leave: the start reads it, each save of the run
// writes it, and the next start reads it again, in time that follows its
// size.
TEST_F(FileRegistryTest, AFileOfManyKeysLoadsAndSavesInTimeThatFollowsItsSize) {
  // 40000 values in one key plus 40000 keys, then ten saves and one more load, all within 20
  // seconds in total.
  constexpr int kMany = 40000;
  constexpr int kSaves = 10;
  constexpr auto kBound = std::chrono::seconds(20);
  std::string text = "# Lexora registry\n[Software\\ZNT\\Values]\n";
  for (int value = 0; value < kMany; ++value)
    text += "v" + std::to_string(value) + "=dword:00000001\n";
  for (int key = 0; key < kMany; ++key)
    text += "[Software\\ZNT\\Keys\\k" + std::to_string(key) + "]\nv=dword:00000002\n";
  std::filesystem::create_directories(folder_ + "/config/lexora");
  WriteText(userFile_, text);

  const auto start = std::chrono::steady_clock::now();
  {
    FileRegistry registry(userFile_, machineFile_);
    for (int save = 0; save < kSaves; ++save) {
      registry.WriteDword(kUser, "Software\\ZNT\\Values", "saved", static_cast<DWORD>(save));
      ASSERT_TRUE(registry.Flush());
    }
  }
  const FileRegistry next(userFile_, machineFile_);
  const auto taken = std::chrono::steady_clock::now() - start;
  EXPECT_LT(taken, kBound);
  EXPECT_EQ(next.ReadDword(kUser, "Software\\ZNT\\Values", "saved"), DWORD{kSaves - 1});
  // The names were written in lower case, so these lookups also check that case is ignored at this
  // size.
  EXPECT_EQ(next.ReadDword(kUser, "Software\\ZNT\\Values", "V39999"), 1u);
  EXPECT_EQ(next.ReadDword(kUser, "Software\\ZNT\\Keys\\K39999", "v"), 2u);
  // EnumKeys lists the direct subkeys only, which here are the 40000 keys.
  EXPECT_EQ(next.EnumKeys(kUser, "Software\\ZNT\\Keys").size(), size_t{kMany});
}

// The user's settings are there but cannot be read (their permissions, as
// a user meets them): not damaged, only out of reach. The run goes on the
// defaults, says so once, and leaves the file as it was.
TEST_F(FileRegistryTest, AUserFileThatCannotBeReadIsLeftAloneAndTheDefaultsServe) {
  std::filesystem::create_directories(folder_ + "/config/lexora");
  const std::string settings = "[Software\\ZNT]\nkept=dword:00000005\n";
  WriteText(userFile_, settings);
  ::chmod(userFile_.c_str(), 0);
  ::testing::internal::CaptureStderr();
  {
    const ScopedPermissionChecks asAUser;
    FileRegistry registry(userFile_, machineFile_);
    // The registry reports kFileNotReadable. Writes live in memory, and Flush fails instead of
    // writing over the file.
    EXPECT_EQ(registry.WillKeepChanges(), ChangesKept::kFileNotReadable);
    EXPECT_FALSE(registry.ReadValue(kUser, "Software\\ZNT", "kept").has_value());
    EXPECT_TRUE(registry.WriteDword(kUser, "Software\\ZNT", "kept", 1)) << "kept in memory";
    EXPECT_EQ(registry.ReadDword(kUser, "Software\\ZNT", "kept"), 1u);
    EXPECT_FALSE(registry.Flush());
  }
  const std::string report = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(report, HasSubstr(userFile_));
  EXPECT_EQ(report.find('\n'), report.size() - 1) << "one line: " << report;
  struct stat info {};
  ASSERT_EQ(::stat(userFile_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0u);
  EXPECT_EQ(ReadText(userFile_), settings);
  // The lock file stays beside the settings file, and nothing else is added.
  EXPECT_THAT(FilesIn(folder_ + "/config/lexora"),
              ElementsAre("registry.txt", "registry.txt.lock"));
}

// Something other than a plain file of a settings file's size in the
// settings file's place: a pipe no one writes to would hold the start for
// ever, a link to /dev/zero would fill the memory. Each is a file that
// cannot be read: the defaults serve, once said, and it stays as it was.
TEST_F(FileRegistryTest, NoPlainFileOfASettingsFilesSizeIsReadOrWrittenOver) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    mode_t type;
  };
  // stat follows the link, so the /dev/zero case must still be a character device afterwards. The
  // last case is one byte over kLargestDataFile. type is what the path must still be after the
  // run, showing nothing replaced it.
  const Case cases[] = {
      {"a pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
       S_IFIFO},
      {"a link to /dev/zero",
       [](const std::string& path) { ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); },
       S_IFCHR},
      {"a folder", [](const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0700), 0); },
       S_IFDIR},
      {"a file larger than any settings",
       [](const std::string& path) {
         WriteText(path, "[Software\\ZNT]\nkept=dword:00000005\n");
         ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kLargestDataFile) + 1), 0);
       },
       S_IFREG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh config folder, so what one case made does not reach the next.
    std::filesystem::remove_all(folder_ + "/config");
    std::filesystem::create_directories(folder_ + "/config/lexora");
    c.make(userFile_);
    ::testing::internal::CaptureStderr();
    {
      FileRegistry registry(userFile_, machineFile_);
      EXPECT_EQ(registry.WillKeepChanges(), ChangesKept::kFileNotReadable);
      EXPECT_FALSE(registry.ReadValue(kUser, "Software\\ZNT", "kept").has_value());
      EXPECT_TRUE(registry.WriteDword(kUser, "Software\\ZNT", "kept", 1)) << "kept in memory";
      EXPECT_FALSE(registry.Flush());
    }
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(report.find('\n'), report.size() - 1) << "one line: " << report;
    struct stat info {};
    ASSERT_EQ(::stat(userFile_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & S_IFMT, c.type);
    EXPECT_THAT(FilesIn(folder_ + "/config/lexora"),
                ElementsAre("registry.txt", "registry.txt.lock"));
  }
}

// A defaults file that does not parse is named on stderr, leaves the machine hive empty and is not
// rewritten.
TEST_F(FileRegistryTest, ADamagedDefaultsFileIsReportedAndNotUsed) {
  WriteText(machineFile_, "not a registry\n");
  ::testing::internal::CaptureStderr();
  FileRegistry registry(userFile_, machineFile_);
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr(machineFile_));
  EXPECT_THAT(registry.EnumKeys(kMachine, ""), IsEmpty());
  EXPECT_EQ(ReadText(machineFile_), "not a registry\n") << "an installed file is left alone";
}

// A registry file holding v = 1 and a value long enough to take more than
// one write; a save of v = 2 over it.
class FileRegistrySaveTest : public FileRegistryTest {
 protected:
  // The 100000-byte string makes a save take more than one write, so short writes can fall in the
  // middle of the file. old_ is the file holding v = 1.
  void SetUp() override {
    FileRegistryTest::SetUp();
    {
      FileRegistry registry(userFile_, machineFile_);
      registry.WriteDword(kUser, "Software\\ZNT", "v", 1);
      registry.WriteString(kUser, "Software\\ZNT", "long", std::string(100000, 'x'));
    }
    old_ = ReadText(userFile_);
  }
  // Saves v = 2; the save's answer.
  bool SaveTwo() {
    // A fresh registry each time, so it loads the file as it stands before saving.
    FileRegistry registry(userFile_, machineFile_);
    registry.WriteDword(kUser, "Software\\ZNT", "v", 2);
    return registry.Flush();
  }
  // The steps of a save that goes through, and the file it leaves.
  int StepsOfASave() {
    // Counts the hook steps of a save that succeeds and keeps the file it writes. It then puts the
    // old file back, so every later run starts from v = 1.
    int steps = 0;
    {
      const write_faults::ScopedWriteStepHook count(write_faults::CountSteps(&steps));
      EXPECT_TRUE(SaveTwo());
    }
    new_ = ReadText(userFile_);
    WriteText(userFile_, old_);
    return steps;
  }
  std::vector<std::string> FilesBeside() const { return FilesIn(FolderOf(userFile_)); }

  std::string old_;
  std::string new_;
};

TEST_F(FileRegistrySaveTest, ASaveFailingAtAnyStepLeavesTheFileAsItWasAndKeepsTheChanges) {
  const int steps = StepsOfASave();
  ASSERT_GE(steps, 5) << "made, written, forced to disk, closed, renamed";
  ASSERT_NE(new_, old_);
  // What lies beside the file before any fault. A failed save must leave exactly this, with
  // nothing left over.
  const std::vector<std::string> files = FilesBeside();
  struct Fault {
    const char* name;
    std::function<WriteStepHook(int)> from;
  };
  const Fault faults[] = {
      {"disk full", [](int step) { return write_faults::FailFrom(step, ENOSPC); }},
      {"permission", [](int step) { return write_faults::FailFrom(step, EACCES); }},
      {"read-only", [](int step) { return write_faults::FailFrom(step, EROFS); }},
      {"short writes", [](int step) { return write_faults::ShortThenFull(step); }},
  };
  for (const Fault& fault : faults) {
    // Each kind of fault is started at each step of the save in turn.
    for (int step = 0; step < steps; ++step) {
      SCOPED_TRACE(std::string(fault.name) + " from step " + std::to_string(step));
      FileRegistry registry(userFile_, machineFile_);
      registry.WriteDword(kUser, "Software\\ZNT", "v", 2);
      bool saved = true;
      {
        const write_faults::ScopedWriteStepHook failing(fault.from(step));
        saved = registry.Flush();
      }
      // A write cut short but finished by the writes after it is no fault.
      if (saved) {
        // A short write that later writes complete gives a good save, so the whole new file must
        // be there.
        EXPECT_EQ(ReadText(userFile_), new_);
        WriteText(userFile_, old_);
        continue;
      }
      // A failed save leaves the old file intact, and the change stays in memory.
      EXPECT_EQ(ReadText(userFile_), old_);
      EXPECT_EQ(FilesBeside(), files) << "nothing left beside it";
      // The change waits for the next save, which the mended disk takes.
      EXPECT_TRUE(registry.Flush());
      EXPECT_EQ(ReadText(userFile_), new_);
      // Puts v = 1 back for the next step.
      WriteText(userFile_, old_);
    }
  }
}

TEST_F(FileRegistrySaveTest, AProcessKilledAtAnyStepOfASaveLeavesTheOldFileOrTheNewWhole) {
  const int steps = StepsOfASave();
  for (int step = 0; step < steps; ++step) {
    SCOPED_TRACE("killed before step " + std::to_string(step));
    // RunKilledAtStep returns true when the child was killed before that step. The file left is
    // then either the old one or the new one, never a mix, and reading v agrees with whichever it
    // is.
    ASSERT_TRUE(write_faults::RunKilledAtStep(step, [this] { SaveTwo(); }));
    const std::string left = ReadText(userFile_);
    EXPECT_TRUE(left == old_ || left == new_);
    FileRegistry registry(userFile_, machineFile_);
    EXPECT_EQ(registry.ReadDword(kUser, "Software\\ZNT", "v"), left == new_ ? 2u : 1u);
    WriteText(userFile_, old_);
  }
  // The save that runs to its end leaves the new file whole.
  EXPECT_FALSE(write_faults::RunKilledAtStep(steps, [this] { SaveTwo(); }));
  EXPECT_EQ(ReadText(userFile_), new_);
  FileRegistry registry(userFile_, machineFile_);
  EXPECT_EQ(registry.ReadDword(kUser, "Software\\ZNT", "v"), 2u);
  EXPECT_EQ(registry.ReadString(kUser, "Software\\ZNT", "long"), std::string(100000, 'x'));
}

// The ready and go pipes make both children load the file before either saves. One adds First. The
// other adds Second and deletes Gone. The result keeps both additions and the deletion, so each
// save applies its own changes to what is on disk instead of writing its loaded copy over the
// other's.
TEST_F(FileRegistryTest, TwoProcessesSavingAtOnceKeepEachOthersChanges) {
  {
    FileRegistry registry(userFile_, machineFile_);
    registry.WriteDword(kUser, "Software\\ZNT\\Untouched", "v", 1);
    registry.WriteDword(kUser, "Software\\ZNT\\Gone", "v", 1);
  }
  int ready[2];
  int go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  pid_t children[2];
  for (int index = 0; index < 2; ++index) {
    children[index] = ::fork();
    ASSERT_GE(children[index], 0);
    // The parent goes on to fork the next child. Only the child runs the rest of the loop body.
    if (children[index] != 0) continue;
    // Both have read the file before either saves.
    FileRegistry registry(userFile_, machineFile_);
    const std::string key = index == 0 ? "Software\\ZNT\\First" : "Software\\ZNT\\Second";
    registry.WriteDword(kUser, key, "v", static_cast<DWORD>(index + 10));
    if (index == 1) registry.DeleteKey(kUser, "Software\\ZNT\\Gone");
    char byte = 0;
    // _exit ends the child without running static destructors or gtest's exit handling, which
    // belong to the parent. Exit codes: 2 means the pipes failed, 1 means Flush failed.
    if (::write(ready[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 1) ::_exit(2);
    ::_exit(registry.Flush() ? 0 : 1);
  }
  char bytes[2];
  for (char& byte : bytes) ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  // Both children are released by one write only after both have said they are ready.
  ASSERT_EQ(::write(go[1], bytes, 2), 2);
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (const int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
  FileRegistry registry(userFile_, machineFile_);
  EXPECT_THAT(registry.EnumKeys(kUser, "Software\\ZNT"),
              testing::UnorderedElementsAre("Untouched", "First", "Second"));
  EXPECT_EQ(registry.ReadDword(kUser, "Software\\ZNT\\First", "v"), 10u);
  EXPECT_EQ(registry.ReadDword(kUser, "Software\\ZNT\\Second", "v"), 11u);
}

TEST_F(FileRegistryTest, TheInstalledDefaultsTurnOnWhatTheProgramNeeds) {
  ::testing::internal::CaptureStderr();
  // The defaults at LEXORA_MACHINE_DEFAULTS must parse with no report on stderr.
  FileRegistry registry(userFile_, LEXORA_MACHINE_DEFAULTS);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  constexpr char kGlobal[] = "Software\\ZNT\\System Global\\Settings";
  EXPECT_EQ(registry.ReadDword(kMachine, kGlobal, "WindowOperation"), 1u)
      << "keyboard support in dialogs";
  EXPECT_EQ(registry.ReadDword(kMachine, kGlobal, "WinFileDlg"), 0u) << "the program's own dialog";
}

// The calls by handle, through the registry the program installs, into a
// real file under the configuration home, read back by a next run.
TEST_F(FileRegistryTest, SettingsWrittenThroughHandlesAreReadByTheNextRun) {
  ScopedConfigHome home(folder_ + "/xdg");
  {
    // ScopedRegistry sends the Reg calls to this registry for the scope.
    FileRegistry registry(DefaultUserRegistryPath(), LEXORA_MACHINE_DEFAULTS);
    ScopedRegistry scope(registry);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kSettings, 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // 16 is saved as dword:00000010, as the file check below shows.
    const DWORD count = 16;
    ASSERT_EQ(RegSetValueEx(key, "i_RecentFileMax", 0, REG_DWORD,
                            reinterpret_cast<const BYTE*>(&count), sizeof count),
              ERROR_SUCCESS);
    const BYTE empty[] = {0x00, 0x00};
    ASSERT_EQ(RegSetValueEx(key, "i_RecentFile", 0, REG_BINARY, empty, sizeof empty),
              ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(ReadText(folder_ + "/xdg/lexora/registry.txt"),
              "# Lexora registry\n"
              "[Software\\ZNT\\Lexora3\\Settings]\n"
              "i_RecentFileMax=dword:00000010\n"
              "i_RecentFile=binary:00 00\n")
        << "saved when the key was closed";
    // The machine hive is read-only, so opening it for all access is refused.
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\ZNT\\System Global\\Settings", 0,
                           KEY_ALL_ACCESS, &key),
              ERROR_ACCESS_DENIED);
  }
  {
    FileRegistry next(DefaultUserRegistryPath(), LEXORA_MACHINE_DEFAULTS);
    ScopedRegistry scope(next);
    HKEY key = nullptr;
    // The next run opens with read access only and reads back 16.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kSettings, 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD count = 0;
    DWORD size = sizeof count;
    EXPECT_EQ(RegQueryValueEx(key, "i_RecentFileMax", nullptr, nullptr,
                              reinterpret_cast<BYTE*>(&count), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(count, 16u);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  }
}

}  // namespace
}  // namespace platform
