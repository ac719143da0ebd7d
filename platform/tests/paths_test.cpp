// Windows paths over host folders: the drive table, joining and splitting
// a character at a time, names matched without regard to case, and the
// file calls on them.
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/system_info.h"
#include "platform/version_info.h"
#include "platform/win_error.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

// "表" in CP932 ends in the byte of "\"; in UTF-8 it is E8 A1 A8.
constexpr char kOmote[] = "\x95\x5C";
// The same character as it is spelled on the host, which is how the files made under Home() are
// named, while the calls under test take and return the CP932 spelling kOmote.
constexpr char kOmoteUtf8[] = "\xE8\xA1\xA8";

// Writes in binary mode so the file holds exactly the bytes given, and sizes checked later through
// nFileSizeLow match text.size().
void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Reads the whole file as raw bytes, so tests can compare contents after copies and moves without
// newline changes.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each test a fresh temporary root holding "home" and "program", and maps drive C to the
// first and drive D to the second.
class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX in place, so after the call pattern holds the made folder's
    // path.
    char pattern[] = "/tmp/lexora-paths-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "home");
    fs::create_directories(root_ / "program");
    // The table stays in place until TearDown resets it, so every HostPath, SystemPath and file
    // call in a test resolves C: and D: against this root.
    drives_.emplace(std::vector<DriveMapping>{{'C', (root_ / "home").string()},
                                              {'D', (root_ / "program").string()}});
  }
  void TearDown() override {
    // The drive table goes first, so no mapping still points at folders that are about to be
    // deleted.
    drives_.reset();
    std::error_code error;
    // Gives the owner back full rights on the root before removal; errors are collected and
    // ignored so a failed cleanup does not fail the test.
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(root_, error);
  }

  fs::path Home() const { return root_ / "home"; }

  fs::path root_;
  // Held in an optional so TearDown can end the mapping at a chosen point, before the files go.
  std::optional<ScopedDriveTable> drives_;
};

TEST_F(PathsTest, DrivesMapToTheirFoldersAndRootPathsStayHostPaths) {
  fs::create_directories(Home() / "Docs");
  struct Case {
    std::string system;
    std::optional<std::string> host;
  };
  const Case cases[] = {
      {"C:\\Docs\\a.txt", (Home() / "Docs" / "a.txt").string()},
      {"c:\\Docs", (Home() / "Docs").string()},
      {"C:\\", Home().string()},
      {"C:", Home().string()},
      {"D:\\LXRD3.INI", (root_ / "program" / "LXRD3.INI").string()},
      {"E:\\x", std::nullopt},
      {"\\tmp", "/tmp"},
      {"/already/host", "/already/host"},
      {std::string("dir\\") + kOmote + "\\file.wav",
       std::string("dir/") + kOmoteUtf8 + "/file.wav"},
      {"\x81", std::nullopt},
  };
  // "C:" with no backslash still maps to the drive's root; a rooted path without a drive, such as
  // \tmp, becomes the host path /tmp; a host path passes through unchanged; E: has no mapping and
  // gives nullopt, as does "\x81".
  for (const Case& c : cases) EXPECT_EQ(HostPath(c.system), c.host) << c.system;
}

TEST_F(PathsTest, ANameWhoseCaseDiffersFindsTheHostFile) {
  fs::create_directories(Home() / "Letters");
  WriteFile(Home() / "Letters" / "ABC.txt", "x");
  // Each part that exists on disk is matched without regard to case and comes back with the host's
  // spelling, so LETTERS\abc.TXT resolves to Letters/ABC.txt.
  EXPECT_EQ(HostPath("C:\\LETTERS\\abc.TXT"), (Home() / "Letters" / "ABC.txt").string());
  // Here "letters" still resolves to the existing Letters, and only the missing last part keeps
  // its typed case.
  EXPECT_EQ(HostPath("C:\\letters\\New.txt"), (Home() / "Letters" / "New.txt").string())
      << "what does not exist yet is kept as written";
  EXPECT_NE(GetFileAttributes("C:\\letters\\abc.txt"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(PathsTest, SystemPathsComeBackOnTheDriveThatHoldsThem) {
  // Reverses HostPath: the host folder of a mapped drive becomes that letter, and a path inside it
  // gets backslashes in place of slashes.
  EXPECT_EQ(SystemPath((Home() / "Docs").string()), "C:\\Docs");
  EXPECT_EQ(SystemPath(Home().string()), "C:\\");
  EXPECT_EQ(SystemPath((root_ / "program" / "x").string()), "D:\\x");
  // A host path under no mapped folder keeps no drive, only backslashes.
  EXPECT_EQ(SystemPath("/var/lib"), "\\var\\lib");
  // The name is turned from UTF-8 back into the CP932 bytes of 表.
  EXPECT_EQ(SystemPath((Home() / kOmoteUtf8).string()), std::string("C:\\") + kOmote);
}

TEST_F(PathsTest, TheUserSeesAndHearsTheHostPathNeverADrive) {
  fs::create_directories(Home() / "Docs");
  // Maps the path to the host path without a drive, and resolves parts that exist to their host
  // case, so docs becomes Docs while the new file keeps its name as typed.
  EXPECT_EQ(UserPath("C:\\"), Home().string());
  EXPECT_EQ(UserPath("c:\\docs\\new.lxc"), (Home() / "Docs" / "new.lxc").string());
  // Unlike HostPath, UserPath keeps the name in CP932 and only swaps the drive for its host folder
  // and the separator for a slash.
  EXPECT_EQ(UserPath(std::string("C:\\") + kOmote), Home().string() + "/" + kOmote) << "in CP932";
  EXPECT_EQ(UserPath("\\tmp"), "/tmp");
  EXPECT_EQ(UserPath("E:\\x"), "E:\\x") << "no such drive: as it is";
  EXPECT_EQ(UserPath("letter.txt"), "letter.txt") << "a bare name is no path to spell out";
  EXPECT_EQ(UserPath(""), "");
}

TEST_F(PathsTest, APathTypedAsTheHostNamesItIsTakenOnItsDrive) {
  fs::create_directories(Home() / "Docs");
  const struct {
    std::string typed;
    std::string taken;
  } cases[] = {
      {(Home() / "docs" / "a.txt").string(), "C:\\Docs\\a.txt"},
      {Home().string(), "C:\\"},
      {Home().string() + "/" + kOmote, std::string("C:\\") + kOmote},
      {"\\tmp\\x", "\\tmp\\x"},
      {"/var/lib", "\\var\\lib"},
      {"C:\\docs", "C:\\docs"},
      {"docs\\a.txt", "docs\\a.txt"},
      {"", ""},
  };
  // A host path under a mapped folder is taken on that drive, with existing parts in host case, so
  // docs becomes Docs; any other input keeps its text, only with slashes turned into backslashes.
  for (const auto& one : cases) EXPECT_EQ(ProgramPath(one.typed), one.taken) << one.typed;
  // UserPath and ProgramPath undo each other for a path on a mapped drive.
  EXPECT_EQ(ProgramPath(UserPath("C:\\Docs\\new.lxc")), "C:\\Docs\\new.lxc") << "round trip";
}

TEST_F(PathsTest, TheDriveStringsAndTypesComeFromTheTable) {
  char buffer[108];
  const DWORD length = GetLogicalDriveStrings(sizeof buffer, buffer);
  ASSERT_EQ(length, 8u);
  // Taking length + 1 bytes takes in the extra null that ends the list.
  EXPECT_EQ(std::string(buffer, length + 1), std::string("C:\\\0D:\\\0\0", 9));
  char small[4];
  // Four bytes is too small, so the call returns the size it needs, 8 + 1 = 9, counting the final
  // null.
  EXPECT_EQ(GetLogicalDriveStrings(sizeof small, small), 9u) << "the size needed";
  EXPECT_EQ(GetDriveType("C:\\"), DRIVE_FIXED);
  EXPECT_EQ(GetDriveType("d:"), DRIVE_FIXED);
  // A is not in the table, and C:\Docs is a folder below a root, not the root itself; both give
  // DRIVE_NO_ROOT_DIR.
  EXPECT_EQ(GetDriveType("A:\\"), DRIVE_NO_ROOT_DIR);
  EXPECT_EQ(GetDriveType("C:\\Docs"), DRIVE_NO_ROOT_DIR);
}

TEST(DriveTableTest, TheProgramsDriveIsItsFolderAndCIsHome) {
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') GTEST_SKIP() << "no home to map";
  // The real table, with no scoped override, holds two entries: the home drive first, then the
  // program drive.
  const std::vector<DriveMapping> drives = DriveTable();
  ASSERT_EQ(drives.size(), 2u);
  EXPECT_EQ(drives[0].letter, kHomeDrive);
  EXPECT_EQ(fs::path(drives[0].hostRoot), fs::path(home).lexically_normal());
  EXPECT_EQ(drives[1].letter, kProgramDrive);
  EXPECT_EQ(drives[1].hostRoot, ProgramFolder());
  char path[MAX_PATH];
  ASSERT_GT(GetModuleFileName(nullptr, path, sizeof path), 0u);
  // The module path that is handed out maps back to the running executable's real host path.
  EXPECT_EQ(HostPath(path), fs::read_symlink("/proc/self/exe").string());
}

TEST(PathTextTest, AFolderEndingInOmoteIsJoinedAndSplitAtRealSeparators) {
  const std::string folder = std::string("C:\\") + kOmote;  // C:\表
  // The last byte of folder is 0x5C, but it is the second byte of a two-byte character, so a scan
  // that walks whole characters does not count it as a separator.
  EXPECT_FALSE(EndsWithSeparator(folder)) << "0x5C is the trail byte of 表";
  EXPECT_EQ(JoinPath(folder, "a.txt"), folder + "\\a.txt");
  EXPECT_EQ(JoinPath(folder + "\\", "a.txt"), folder + "\\a.txt") << "no doubled backslash";
  EXPECT_EQ(JoinPath("", "a.txt"), "a.txt");
  EXPECT_EQ(FileNameStart(folder + "\\a.txt"), folder.size() + 1);
  // The last real separator is the backslash at offset 2, so the name starts at 3.
  EXPECT_EQ(FileNameStart(folder), 3u) << "the name is 表 itself";
  // With no backslash, the name starts right after the drive's colon.
  EXPECT_EQ(FileNameStart("C:a.txt"), 2u);

  char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
  // Both the folder and the file name are 表, so a split that took 0x5C for a separator would cut
  // inside the character.
  _splitpath((folder + "\\" + kOmote + ".lxc").c_str(), drive, dir, fname, ext);
  EXPECT_STREQ(drive, "C:");
  EXPECT_EQ(std::string(dir), "\\" + std::string(kOmote) + "\\");
  EXPECT_STREQ(fname, kOmote);
  EXPECT_STREQ(ext, ".lxc");
}

TEST(PathTextTest, SplitAndMakeAreEachOthersReverse) {
  struct Case {
    const char* path;
    const char* drive;
    const char* dir;
    const char* fname;
    const char* ext;
  };
  const Case cases[] = {
      {"C:\\a\\b.txt", "C:", "\\a\\", "b", ".txt"},
      {"b.tar.gz", "", "", "b.tar", ".gz"},
      {"\\a.b\\c", "", "\\a.b\\", "c", ""},
      {"C:", "C:", "", "", ""},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
    _splitpath(c.path, drive, dir, fname, ext);
    EXPECT_STREQ(drive, c.drive) << c.path;
    EXPECT_STREQ(dir, c.dir) << c.path;
    EXPECT_STREQ(fname, c.fname) << c.path;
    EXPECT_STREQ(ext, c.ext) << c.path;
    char made[_MAX_PATH];
    _makepath(made, drive, dir, fname, ext);
    // Joining the split parts gives back exactly the path that was split, for every case in the
    // table.
    EXPECT_STREQ(made, c.path);
  }
  char made[_MAX_PATH];
  // _makepath adds the colon after the drive letter, the backslash after the folder and the dot
  // before the extension when they are missing.
  _makepath(made, "C", (std::string("\\") + kOmote).c_str(), "x", "txt");
  EXPECT_EQ(std::string(made), std::string("C:\\") + kOmote + "\\x.txt")
      << "a folder ending in 表 gets its backslash, an extension its dot";
  _splitpath("C:\\x", nullptr, nullptr, nullptr, nullptr);  // null parts are skipped
}

TEST_F(PathsTest, FindFirstFileMatchesWildcardsWithoutRegardToCase) {
  fs::create_directories(Home() / "Docs" / "Sub");
  WriteFile(Home() / "Docs" / "ABC.txt", "12345");
  WriteFile(Home() / "Docs" / "note.lxc", "");
  struct Case {
    const char* pattern;
    const char* first;  // null: nothing found
  };
  const Case cases[] = {
      {"C:\\Docs\\*.TXT", "ABC.txt"},  {"C:\\docs\\a?c.*", "ABC.txt"},
      {"C:\\Docs\\*.lxc", "note.lxc"}, {"C:\\Docs\\*.doc", nullptr},
      {"C:\\Docs\\sub", "Sub"},        {"C:\\Docs\\*", "."},
      {"C:\\Docs\\*.*", "."},          {"C:\\None\\*", nullptr},
  };
  for (const Case& c : cases) {
    WIN32_FIND_DATA found;
    const HANDLE search = FindFirstFile(c.pattern, &found);
    if (c.first == nullptr) {
      EXPECT_EQ(search, INVALID_HANDLE_VALUE) << c.pattern;
      EXPECT_EQ(GetLastError(), static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
      continue;
    }
    ASSERT_NE(search, INVALID_HANDLE_VALUE) << c.pattern;
    EXPECT_STREQ(found.cFileName, c.first) << c.pattern;
    EXPECT_TRUE(FindClose(search));
  }
  WIN32_FIND_DATA found;
  const HANDLE search = FindFirstFile("C:\\Docs\\*.txt", &found);
  // The handle is opened again here; the first match, ABC.txt, carries its 5-byte size and the
  // plain attribute.
  EXPECT_EQ(found.nFileSizeLow, 5u);
  EXPECT_EQ(found.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  FindClose(search);
  // A second close on the same handle fails, and afterwards FindNextFile on it reports
  // ERROR_INVALID_HANDLE.
  EXPECT_FALSE(FindClose(search)) << "closed already";
  EXPECT_FALSE(FindNextFile(search, &found));
  EXPECT_EQ(GetLastError(), static_cast<uint32_t>(ERROR_INVALID_HANDLE));
  ASSERT_NE(FindFirstFile("C:\\Docs\\S*", &found), INVALID_HANDLE_VALUE);
  EXPECT_EQ(found.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(PathsTest, FindNextFileGivesTheOtherMatchesInNameOrder) {
  fs::create_directories(Home() / "Docs" / "b.txt.d");
  for (const char* name : {"b.txt", "A.txt", "a.txt", "c.lxc", "gone.txt"})
    WriteFile(Home() / "Docs" / name, "");
  WIN32_FIND_DATA found;
  const HANDLE search = FindFirstFile("C:\\Docs\\*.txt", &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  // Removed after the search began, gone.txt is still not listed below, so the later matches are
  // not a fixed copy of the folder taken at the first call.
  fs::remove(Home() / "Docs" / "gone.txt");
  std::vector<std::string> names{found.cFileName};
  while (FindNextFile(search, &found)) names.push_back(found.cFileName);
  EXPECT_EQ(GetLastError(), static_cast<uint32_t>(ERROR_NO_MORE_FILES));
  // The folder b.txt.d and c.lxc do not match *.txt; A.txt comes before a.txt because uppercase
  // sorts before lowercase in byte order.
  EXPECT_EQ(names, (std::vector<std::string>{"A.txt", "a.txt", "b.txt"}));
  // Once the search has run out, later calls keep failing.
  EXPECT_FALSE(FindNextFile(search, &found)) << "still done";
  FindClose(search);
}

TEST_F(PathsTest, AFolderEndingInOmoteOnTheHostIsReachedThroughItsJoinedPath) {
  fs::create_directories(Home() / kOmoteUtf8);
  WriteFile(Home() / kOmoteUtf8 / "Note.TXT", "abc");
  const std::string folder = std::string("C:\\") + kOmote;
  // JoinPath adds a backslash because the folder's trailing 0x5C belongs to 表.
  const std::string file = JoinPath(folder, "note.txt");
  // The lowercase name typed resolves to the file's host spelling, Note.TXT.
  EXPECT_EQ(HostPath(file), (Home() / kOmoteUtf8 / "Note.TXT").string());
  EXPECT_EQ(GetFileAttributes(file.c_str()), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetFileAttributes(folder.c_str()), FILE_ATTRIBUTE_DIRECTORY);
  WIN32_FIND_DATA found;
  const HANDLE search = FindFirstFile(JoinPath(folder, "*.txt").c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(found.cFileName, "Note.TXT");
  EXPECT_EQ(found.nFileSizeLow, 3u);
  FindClose(search);
}

TEST_F(PathsTest, AWildcardTakesADoubleByteCharacterWhole) {
  fs::create_directories(Home() / "Docs");
  WriteFile(Home() / "Docs" / (std::string(kOmoteUtf8) + ".txt"), "");
  WIN32_FIND_DATA found;
  // The ? must take all of 表, two bytes in CP932 and three in UTF-8, for the one-character name to
  // match.
  const HANDLE search = FindFirstFile("C:\\Docs\\?.txt", &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(std::string(found.cFileName), std::string(kOmote) + ".txt");
  FindClose(search);
}

TEST_F(PathsTest, AttributesTellFoldersAndReadOnlyFilesFromThePermissionBits) {
  WriteFile(Home() / "plain.txt", "");
  WriteFile(Home() / "locked.txt", "");
  // Taking away the owner's write bit is what makes the file report as read-only.
  fs::permissions(Home() / "locked.txt", fs::perms::owner_read);
  EXPECT_EQ(GetFileAttributes("C:\\plain.txt"), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetFileAttributes("C:\\locked.txt"), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(GetFileAttributes("C:\\"), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributes("C:\\missing.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
  // Drive Q has no mapping, so its path has no attributes.
  EXPECT_EQ(GetFileAttributes("Q:\\x"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(PathsTest, CopyMoveDeleteAndCreateFolders) {
  WriteFile(Home() / "a.ini", "one");
  EXPECT_TRUE(CreateDirectory("C:\\ZNT", nullptr));
  EXPECT_FALSE(CreateDirectory("C:\\ZNT", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<uint32_t>(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(CreateDirectory("C:\\none\\deeper", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<uint32_t>(ERROR_PATH_NOT_FOUND));

  // A third argument of 1 means fail if the target exists; the source A.INI and the folder znt are
  // matched without regard to case.
  EXPECT_TRUE(CopyFile("C:\\A.INI", "C:\\znt\\a.ini", 1));
  EXPECT_EQ(ReadFile(Home() / "ZNT" / "a.ini"), "one");
  WriteFile(Home() / "a.ini", "two");
  EXPECT_FALSE(CopyFile("C:\\a.ini", "C:\\ZNT\\a.ini", 1)) << "fail if it exists";
  // The copy that fails leaves the earlier contents untouched, as the next line checks.
  EXPECT_EQ(GetLastError(), static_cast<uint32_t>(ERROR_FILE_EXISTS));
  EXPECT_EQ(ReadFile(Home() / "ZNT" / "a.ini"), "one");
  EXPECT_TRUE(CopyFile("C:\\a.ini", "C:\\ZNT\\a.ini", 0));
  EXPECT_EQ(ReadFile(Home() / "ZNT" / "a.ini"), "two");
  EXPECT_FALSE(CopyFile("C:\\missing", "C:\\x", 0));
  EXPECT_EQ(GetLastError(), static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));

  // The error differs from CopyFile's: a move onto an existing target gives ERROR_ALREADY_EXISTS,
  // not ERROR_FILE_EXISTS.
  EXPECT_FALSE(MoveFile("C:\\a.ini", "C:\\ZNT\\a.ini")) << "a move never replaces";
  EXPECT_EQ(GetLastError(), static_cast<uint32_t>(ERROR_ALREADY_EXISTS));
  EXPECT_TRUE(MoveFile("C:\\a.ini", "C:\\ZNT\\b.ini"));
  EXPECT_FALSE(fs::exists(Home() / "a.ini"));
  EXPECT_EQ(ReadFile(Home() / "ZNT" / "b.ini"), "two");

  EXPECT_TRUE(DeleteFile("C:\\ZNT\\B.INI"));
  EXPECT_FALSE(DeleteFile("C:\\ZNT\\b.ini"));
  EXPECT_EQ(GetLastError(), static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(DeleteFile("C:\\ZNT")) << "a folder is no file";
}

TEST_F(PathsTest, TemporaryNamesAreMadeInTheFolderGiven) {
  char folder[MAX_PATH];
  const DWORD length = GetTempPath(sizeof folder, folder);
  ASSERT_GT(length, 0u);
  ASSERT_LT(length, sizeof folder);
  // The temporary folder comes back ending in a backslash, ready to have a name joined on.
  EXPECT_EQ(folder[length - 1], '\\');
  EXPECT_TRUE(HostPath(folder).has_value());

  char name[MAX_PATH];
  const UINT number = GetTempFileName("C:\\", "lxrd3", 0, name);
  ASSERT_NE(number, 0u);
  const std::string made = name;
  // Only the first three bytes of lxrd3 are used in the name.
  EXPECT_EQ(made.substr(0, 6), "C:\\lxr") << "three bytes of the prefix";
  EXPECT_EQ(made.substr(made.size() - 4), ".TMP");
  EXPECT_NE(GetFileAttributes(name), INVALID_FILE_ATTRIBUTES) << "the file is made";
  char second[MAX_PATH];
  // The first file now exists, so a second call must pick another number.
  EXPECT_NE(GetTempFileName("C:\\", "lxrd3", 0, second), number);

  // A number that is given is written in hex after the prefix, 0x1F giving ab1F.TMP, and is
  // returned as it is.
  EXPECT_EQ(GetTempFileName("C:\\", "ab", 0x1F, name), 0x1Fu);
  EXPECT_STREQ(name, "C:\\ab1F.TMP");
  EXPECT_EQ(GetFileAttributes(name), INVALID_FILE_ATTRIBUTES) << "a number given makes no file";
  // A folder that does not exist makes the call fail with 0.
  EXPECT_EQ(GetTempFileName("C:\\none", "ab", 0, name), 0u);
}

TEST_F(PathsTest, TheModuleFileIsOnTheProgramDrive) {
  // Puts drive D on the real program folder for this test only, so the module file lies on D:.
  ScopedDriveTable programDrive({{'C', Home().string()}, {'D', ProgramFolder()}});
  char path[MAX_PATH];
  const DWORD length = GetModuleFileName(nullptr, path, sizeof path);
  ASSERT_GT(length, 3u);
  EXPECT_EQ(std::string(path, 3), "D:\\");
  EXPECT_EQ(std::string(path + 3), "platform_tests");
  EXPECT_NE(GetFileAttributes(path), INVALID_FILE_ATTRIBUTES);
  char small[5];
  // The buffer of 5 holds the first 4 bytes and a null; the call returns the buffer size and sets
  // ERROR_INSUFFICIENT_BUFFER.
  EXPECT_EQ(GetModuleFileName(nullptr, small, sizeof small), 5u);
  EXPECT_STREQ(small, "D:\\p");
  EXPECT_EQ(GetLastError(), static_cast<uint32_t>(ERROR_INSUFFICIENT_BUFFER));
}

TEST_F(PathsTest, TheProgramFileCarriesItsVersion) {
  ScopedDriveTable programDrive({{'C', Home().string()}, {'D', ProgramFolder()}});
  char path[MAX_PATH];
  GetModuleFileName(nullptr, path, sizeof path);
  // Set to 1 first so the test can see the call write 0 into it.
  DWORD handle = 1;
  const DWORD size = GetFileVersionInfoSize(path, &handle);
  ASSERT_GT(size, 0u);
  EXPECT_EQ(handle, 0u);
  std::vector<char> block(size);
  ASSERT_TRUE(GetFileVersionInfo(path, handle, size, block.data()));
  void* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValue(block.data(), "\\", &fixed, &length));
  // The root query "\" gives the fixed block, whose length must be exactly one VS_FIXEDFILEINFO.
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
  EXPECT_EQ(info->dwSignature, VS_FFI_SIGNATURE);
  EXPECT_EQ(info->dwFileVersionMS >> 16, 3u) << "the major version";
  // The block holds no StringFileInfo, so that query fails.
  EXPECT_FALSE(VerQueryValue(block.data(), "\\StringFileInfo", &fixed, &length));
  WriteFile(Home() / "other.exe", "");
  // An empty file carries no version data, so its needed size is 0.
  EXPECT_EQ(GetFileVersionInfoSize("C:\\other.exe", &handle), 0u);
}

// Also points HOME and the XDG variables into the temporary root, and restores their old values
// afterwards.
class SpecialFoldersTest : public PathsTest {
 protected:
  void SetUp() override {
    PathsTest::SetUp();
    SaveAndSet("HOME", Home().string());
    SaveAndSet("XDG_CONFIG_HOME", (Home() / ".config").string());
    // An empty XDG_DATA_HOME makes the application data folder fall back to .local/share under
    // HOME, as the next test shows.
    SaveAndSet("XDG_DATA_HOME", "");
    fs::create_directories(Home() / ".config");
  }
  void TearDown() override {
    for (auto& [name, value] : saved_) {
      // A variable that was unset before the test is removed again, not left set to an empty
      // string.
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    PathsTest::TearDown();
  }
  void SaveAndSet(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
    setenv(name.c_str(), value.c_str(), 1);
  }
  // Uses EXPECT, not ASSERT, so a failed call still returns whatever the buffer holds.
  std::string PathOf(int folder) {
    LPITEMIDLIST list = nullptr;
    EXPECT_EQ(SHGetSpecialFolderLocation(0, folder, &list), S_OK);
    // Starts the buffer as "x", so a call that leaves it untouched can be told apart from one that
    // clears it.
    char path[MAX_PATH] = "x";
    EXPECT_TRUE(SHGetPathFromIDList(list, path));
    return path;
  }

  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(SpecialFoldersTest, ApplicationDataIsTheDataHomesLexoraFolderMadeWhenMissing) {
  EXPECT_EQ(PathOf(CSIDL_APPDATA), "C:\\.local\\share\\lexora");
  // Getting the path also creates the folder when it is missing.
  EXPECT_TRUE(fs::is_directory(Home() / ".local" / "share" / "lexora"));
  fs::create_directories(root_ / "data");
  setenv("XDG_DATA_HOME", (root_ / "data").string().c_str(), 1);
  // A set XDG_DATA_HOME wins over the fallback; its folder lies outside both drives, so it comes
  // back as a rooted path with no drive.
  EXPECT_EQ(PathOf(CSIDL_APPDATA), SystemPath((root_ / "data" / "lexora").string()));
}

TEST_F(SpecialFoldersTest, PersonalIsTheDocumentsFolderElseHome) {
  // Without a user-dirs.dirs file, the documents folder is home, which is drive C's root.
  EXPECT_EQ(PathOf(CSIDL_PERSONAL), "C:\\") << "no documents folder named";
  fs::create_directories(Home() / "Dokumente");
  // $HOME in the file's value is expanded to the HOME set in SetUp.
  WriteFile(Home() / ".config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  EXPECT_EQ(PathOf(CSIDL_PERSONAL), "C:\\Dokumente");
  LPITEMIDLIST list = nullptr;
  // An id the call does not accept fails, leaves list null, and a path then asked from that list
  // comes back empty.
  EXPECT_NE(SHGetSpecialFolderLocation(0, 0x7777, &list), S_OK);
  char path[MAX_PATH] = "x";
  EXPECT_FALSE(SHGetPathFromIDList(list, path));
  EXPECT_STREQ(path, "");
}

}  // namespace
