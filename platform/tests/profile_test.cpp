/*
 * Tests the private profile functions (GetPrivateProfileString, GetPrivateProfileInt,
 * WritePrivateProfileString) and ProfileReader against INI files in a fresh temporary folder made
 * for each test. The fixture writes and reads the file as raw bytes, so line ends and CP932 bytes
 * are compared exactly, and Get wraps the string look-up so that every call also checks the
 * terminating zero. The cases cover case and blank folding, lists of names, number parsing,
 * double-byte trail bytes, writes that keep other lines, line ends and permissions, unreadable
 * files, and CP932 file names.
 */
#include "platform/profile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/atomic_file.h"

namespace platform {
namespace {

// 表 (95 5C) and ソ (83 5C) end in the byte of a backslash, ゾ (83 5D) in
// that of "]".
constexpr char kTable[] = "\x95\x5C";
constexpr char kSo[] = "\x83\x5C";
constexpr char kZo[] = "\x83\x5D";

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/lexora-profile-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    file_ = folder_ + "/LXRD3.INI";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Binary mode keeps CR and LF bytes as given, so the mixed line-end cases reach the functions
  // unchanged.
  void Write(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }
  std::string Read() const {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string Get(const char* section, const char* key, const char* fallback = "none",
                  DWORD size = 126) {
    // The buffer is prefilled with 0x7F so that no stray zero is already there; the check below
    // then proves that the function itself wrote the zero at buffer[length].
    std::string buffer(size, '\x7F');
    const DWORD length =
        GetPrivateProfileString(section, key, fallback, buffer.data(), size, file_.c_str());
    EXPECT_EQ(buffer[length], '\0');
    // The returned length excludes the terminating zero, so the substring is the value alone; for
    // lists it keeps the zeros between names.
    return buffer.substr(0, length);
  }

  std::string folder_;
  std::string file_;
};

TEST_F(ProfileTest, ValuesAreFoundIgnoringCaseAndBlanks) {
  Write(
      "; colours\r\n[Color]\r\n  ViewColorPattern1 = (0,0,0)(255,255,255)Plain  \r\n"
      "Quoted=\"  spaced  \"\r\n[Other]\r\nViewColorPattern1=other\r\n");
  EXPECT_EQ(Get("color", "VIEWCOLORPATTERN1"), "(0,0,0)(255,255,255)Plain");
  EXPECT_EQ(Get(" Color ", "ViewColorPattern1 "), "(0,0,0)(255,255,255)Plain");
  EXPECT_EQ(Get("Other", "viewcolorpattern1"), "other");
  EXPECT_EQ(Get("Color", "Quoted"), "  spaced  ");
  EXPECT_EQ(Get("Color", "Missing", "  fallback  "), "fallback");
  EXPECT_EQ(Get("Color", "; colours"), "none") << "a comment is no key";
  // With a buffer of 8 there is room for 7 characters and the zero, so "(0,0,0)(255,..." is cut to
  // "(0,0,0)".
  EXPECT_EQ(Get("Color", "ViewColorPattern1", "", 8), "(0,0,0)") << "cut to fit with its zero";
  EXPECT_EQ(Get("Missing", "ViewColorPattern1"), "none");
  std::string nowhere(8, '\x7F');
  // A missing file answers with the fallback: "none" is 4 characters, and the buffer of 8 holds
  // them and the zero.
  EXPECT_EQ(GetPrivateProfileString("Color", "ViewColorPattern1", "none", nowhere.data(), 8,
                                    (folder_ + "/missing.ini").c_str()),
            4u);
  EXPECT_STREQ(nowhere.c_str(), "none");
}

TEST_F(ProfileTest, ListsOfSectionsAndKeysEndInTwoZeros) {
  Write("[A]\nx=1\ny=2\n[B]\n");
  // The returned length 4 counts each name's zero but not the final one, which Get checks at
  // buffer[4].
  EXPECT_EQ(Get(nullptr, nullptr), std::string("A\0B\0", 4));
  EXPECT_EQ(Get("a", nullptr), std::string("x\0y\0", 4));
  char small[4];
  // A buffer of 4 cannot hold "x\0y\0\0", so only "x" is kept and the list still ends in two
  // zeros; the returned length is 2.
  EXPECT_EQ(GetPrivateProfileString("A", nullptr, "", small, sizeof small, file_.c_str()), 2u);
  EXPECT_EQ(std::string(small, 4), std::string("x\0\0\0", 4));
}

TEST_F(ProfileTest, NumbersAreReadWithTheirSign) {
  Write("[N]\nminus=-1\nplus=+12\nlead=  42px\nword=abc\nempty=\nbig=99999999999\n");
  struct Case {
    const char* key;
    int expected;
  };
  // "  42px" skips leading blanks and stops at the first non-digit; "abc" has no digits and gives
  // 0; an empty value gives the default like a missing key; 99999999999 is held at 2147483647.
  for (const Case& c : {Case{"minus", -1}, Case{"plus", 12}, Case{"lead", 42}, Case{"word", 0},
                        Case{"empty", 7}, Case{"missing", 7}, Case{"big", 2147483647}}) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(GetPrivateProfileInt("n", c.key, 7, file_.c_str()), c.expected);
  }
}

TEST_F(ProfileTest, TrailBytesAreNeverTakenForPunctuation) {
  // "[ゾ]" ends its name at the second "]", not at the trail of ゾ; the
  // key "表=" holds its "=" as the trail of a lead byte; "\x81;" begins a
  // line with a character, not a comment.
  Write(std::string("[") + kZo + "]\r\n" + kSo + "=C:\\" + kTable + "\r\n" + "\x81;x=comment?\r\n" +
        "\x83\x41=a\r\n");
  EXPECT_EQ(Get(kZo, kSo), std::string("C:\\") + kTable);
  EXPECT_EQ(Get(kZo, "\x81;x"), "comment?");
  // 0x61 and 0x41 are the bytes of "a" and "A", but here they follow the lead byte 0x83, so no
  // case folding may make these keys match.
  EXPECT_EQ(Get(kZo, "\x83\x61"), "none") << "a trail byte is not folded as a letter";
  EXPECT_EQ(Get(kZo, "\x83\x41"), "a");
  // A buffer of 5 holds 4 bytes and the zero; "C:\" plus the lead byte 95 would be 4, so the lead
  // byte is dropped with its trail and 3 bytes remain.
  EXPECT_EQ(Get(kZo, kSo, "", 5), "C:\\") << "a double-byte character is never cut in half";
  EXPECT_EQ(Get(nullptr, nullptr), std::string(kZo) + '\0');
}

// A file read once answers every look-up as the functions do from the
// file: the first section of a name, names ignoring case and blanks,
// trail bytes, defaults, numbers and lists.
TEST_F(ProfileTest, AFileReadOnceAnswersAsTheFunctionsDo) {
  // [Color] and [color] are the same section in two places, and [Empty] has no keys, so the reader
  // must choose between duplicates as the functions do.
  Write(std::string("[Color]\r\nA = one\r\nN=-12x\r\n[") + kSo + "]\r\n" + kTable + "=" + kZo +
        "\r\n[color]\r\nA=second\r\nB=two\r\n[Empty]\r\n");
  const ProfileReader reader(file_.c_str());
  struct Case {
    const char* section;
    const char* key;
  };
  const std::string so = kSo;
  const std::string table = kTable;
  for (const Case c : {Case{"Color", "A"}, Case{" COLOR ", "a "}, Case{"Color", "B"},
                       Case{so.c_str(), table.c_str()}, Case{"Empty", "A"}, Case{"Missing", "A"},
                       Case{"Color", nullptr}, Case{nullptr, nullptr}}) {
    SCOPED_TRACE(std::string(c.section != nullptr ? c.section : "(all)") + " " +
                 (c.key != nullptr ? c.key : "(all)"));
    std::string buffer(126, '\x7F');
    const DWORD length = reader.GetString(c.section, c.key, " fallback ", buffer.data(), 126);
    // Comparing length + 1 bytes checks the reader's terminating zero as well as its text.
    EXPECT_EQ(buffer.substr(0, length + 1), Get(c.section, c.key, " fallback ") + '\0');
  }
  EXPECT_EQ(reader.GetInt("Color", "N", 7), GetPrivateProfileInt("Color", "N", 7, file_.c_str()));
  EXPECT_EQ(reader.GetInt("Color", "None", 7), 7);
  const ProfileReader missing((folder_ + "/missing.ini").c_str());
  EXPECT_EQ(missing.GetInt("Color", "N", 7), 7);
}

TEST_F(ProfileTest, WritingChangesOnlyItsOwnLines) {
  Write("; keep me\r\n[Color]\r\nA=1\r\n\r\n[Other]\r\nB=2\r\n");
  // Lower-case "color" and "a" replace the existing line while the file keeps its own spelling,
  // "A=10"; the new key goes after the last key of [Color], before its blank line, and a new
  // section is added at the end.
  ASSERT_TRUE(WritePrivateProfileString("color", "a", "10", file_.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("Color", "New", "x", file_.c_str()));
  ASSERT_TRUE(WritePrivateProfileString(kTable, kSo, kTable, file_.c_str()));
  EXPECT_EQ(Read(), std::string("; keep me\r\n[Color]\r\nA=10\r\nNew=x\r\n\r\n[Other]\r\nB=2\r\n") +
                        "[" + kTable + "]\r\n" + kSo + "=" + kTable + "\r\n");
  EXPECT_EQ(Get(kTable, kSo), kTable);

  // A null value deletes the key and a null key deletes the whole section with its lines; deleting
  // a key that is not there still succeeds.
  ASSERT_TRUE(WritePrivateProfileString("Color", "A", nullptr, file_.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("Color", "Missing", nullptr, file_.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("other", nullptr, nullptr, file_.c_str()));
  EXPECT_EQ(Read(), std::string("; keep me\r\n[Color]\r\nNew=x\r\n\r\n[") + kTable + "]\r\n" + kSo +
                        "=" + kTable + "\r\n");
  // A null section is refused.
  EXPECT_FALSE(WritePrivateProfileString(nullptr, "A", "1", file_.c_str()));
}

// A file of mixed line ends: each line keeps its own through a write, so
// that a value ending in a CR before a CR LF reads as it did before.
TEST_F(ProfileTest, WritingKeepsEveryOtherLinesOwnLineEnd) {
  Write("[S]\nA=1\r\r\nB=2\r\nC=3");
  const std::string a = Get("S", "A");
  ASSERT_TRUE(WritePrivateProfileString("S", "B", "20", file_.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("S", "D", "4", file_.c_str()));
  // The line without a line end gains "\n", and the added line ends in "\n".
  EXPECT_EQ(Read(), "[S]\nA=1\r\r\nB=20\r\nC=3\nD=4\n");
  EXPECT_EQ(Get("S", "A"), a);
}

TEST_F(ProfileTest, ANewFileIsMadeAndAnOldOneKeepsItsLineEndsAndPermissions) {
  // A file made from nothing uses CR LF.
  ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", file_.c_str()));
  EXPECT_EQ(Read(), "[S]\r\nk=v\r\n");
  Write("[S]\nk=v\n");
  ::chmod(file_.c_str(), 0640);
  ASSERT_TRUE(WritePrivateProfileString("S", "k", "w", file_.c_str()));
  EXPECT_EQ(Read(), "[S]\nk=w\n");
  struct stat info {};
  ASSERT_EQ(::stat(file_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", (folder_ + "/no/such.ini").c_str()));
  // The only entry left in the folder is the profile itself, so neither the written files nor the
  // failed write left a temporary file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_),
                          std::filesystem::directory_iterator()),
            1)
      << "no temporary file is left behind";
}

// A profile that is there but cannot be read reads as empty, says so,
// and is not written over: a pipe with no writer holds no one, a link to
// /dev/zero is not read without end, a file beyond any settings' size is
// not taken in.
TEST_F(ProfileTest, AFileThatCannotBeReadReadsAsEmptyAndIsNotWrittenOver) {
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
      {"a file larger than any settings",
       [](const std::string& path) {
         std::ofstream(path, std::ios::binary) << "[S]\nk=v\n";
         // Extending the file to one byte over kLargestDataFile makes it too large while its first
         // bytes are still valid settings.
         ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kLargestDataFile) + 1), 0);
       },
       S_IFREG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case's file is removed first, since mkfifo and symlink fail on an existing
    // path.
    std::filesystem::remove(file_);
    c.make(file_);
    const ProfileReader reader(file_.c_str());
    EXPECT_TRUE(reader.IsUnreadable());
    char value[4] = {};
    EXPECT_EQ(reader.GetString("S", "k", "", value, sizeof value), 0u);
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "w", file_.c_str()));
    struct stat info {};
    ASSERT_EQ(::stat(file_.c_str(), &info), 0);
    // stat follows the link, so S_IFCHR shows the link still leads to /dev/zero; in each case the
    // failed write did not replace what was there.
    EXPECT_EQ(info.st_mode & S_IFMT, c.type);
  }
  std::filesystem::remove(file_);
  EXPECT_FALSE(ProfileReader(file_.c_str()).IsUnreadable()) << "a missing file is an empty one";
}

TEST_F(ProfileTest, AFileNameIsConvertedFromCp932) {
  const std::string name = folder_ + "/" + kTable + ".ini";
  ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", name.c_str()));
  // The CP932 bytes 95 5C of the name become E8 A1 A8 in UTF-8 on disk.
  EXPECT_TRUE(std::filesystem::exists(folder_ + "/\xE8\xA1\xA8.ini"));
  char value[4];
  // Reading through the same CP932 name finds the value "v", one character long.
  EXPECT_EQ(GetPrivateProfileString("S", "k", "", value, sizeof value, name.c_str()), 1u);
}

}  // namespace
}  // namespace platform
