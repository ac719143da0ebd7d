// The tree `cmake --install` makes of this build, under a prefix of the
// test's own: what a new user's first start finds of the program's
// defaults, and the book-to-text library as another program builds
// against it, with the installed header and library alone.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "app/tests/package/run_program.h"

namespace {

namespace fs = std::filesystem;
using package_test::ReadWhole;
using package_test::RunProgram;

// Where the installed program keeps its defaults, and where a user's own
// copies go: the application data folder under the user's data home.
const fs::path kProgramFolder = fs::path(LEXORA_INSTALL_LIBDIR) / "lexora";
const fs::path kUserDataFolder = fs::path(".local/share/lexora/ZNT/Lexora");
constexpr const char* kUserDataFiles[] = {"vuzuderi.ini", "regword.dat"};
// An empty registered-word record: no section in use, an empty table.
constexpr size_t kEmptyRegWordBytes = 4 + 10 * 72;

void WriteWhole(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class InstalledTreeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/lexora-install-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
      installFailure_ = "no temporary folder";
      return;
    }
    folder_ = pattern;
    prefix_ = folder_ / "prefix";
    const fs::path log = folder_ / "install.log";
    if (RunProgram({LEXORA_CMAKE, "--install", LEXORA_BUILD_FOLDER, "--prefix", prefix_.string()},
                   folder_, {}, log) != 0)
      installFailure_ = ReadWhole(log);
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
    folder_.clear();
  }

  void SetUp() override {
    ASSERT_EQ(installFailure_, "") << "the build tree could not be installed";
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    work_ = folder_ / name;
    fs::create_directories(work_);
    log_ = work_ / "output.log";
  }

  // The installed program started by a user whose home is `home` to print
  // a text file from the command line, with no display, speech server,
  // braille display or printer: it shows nothing and ends once its start
  // and the print are over.
  int StartProgram(const fs::path& home) const {
    WriteWhole(work_ / "sample.txt", "text\r\n");
    const fs::path runtime = work_ / "run";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    const std::map<std::string, std::string> environment{
        {"HOME", home.string()},
        {"XDG_CONFIG_HOME", ""},
        {"XDG_DATA_HOME", ""},
        {"DISPLAY", ""},
        {"XDG_RUNTIME_DIR", runtime.string()},
        {"TMPDIR", runtime.string()},
        {"CUPS_SERVER", (work_ / "no-cupsd.sock").string()},
        {"SPEECHD_ADDRESS", "unix_socket:" + (work_ / "no-speechd.sock").string()},
        {"BRLAPI_HOST", ":" + std::to_string(getpid() % 10000 + 50000)},
    };
    return RunProgram({(prefix_ / "bin/lexora").string(), "/p", "sample.txt"}, work_, environment,
                      log_);
  }

  inline static fs::path folder_;
  inline static fs::path prefix_;
  inline static std::string installFailure_;
  fs::path work_;
  fs::path log_;
};

// The first start puts the default page styles and registered words into
// the user's data folder; a later start leaves what the user made of
// them as it is.
TEST_F(InstalledTreeTest, TheFirstStartGivesTheUserTheDefaultDataFilesAndALaterOneKeepsTheirs) {
  for (const char* file : kUserDataFiles) {
    EXPECT_TRUE(fs::is_regular_file(prefix_ / kProgramFolder / file)) << file;
  }
  EXPECT_EQ(ReadWhole(prefix_ / kProgramFolder / "regword.dat"),
            std::string(kEmptyRegWordBytes, '\0'));

  const fs::path home = work_ / "home";
  fs::create_directories(home);
  StartProgram(home);
  for (const char* file : kUserDataFiles) {
    const fs::path copy = home / kUserDataFolder / file;
    ASSERT_TRUE(fs::is_regular_file(copy)) << file << "\n" << ReadWhole(log_);
    EXPECT_EQ(ReadWhole(copy), ReadWhole(prefix_ / kProgramFolder / file)) << file;
    // The user changes the copy, which is the user's own.
    std::ofstream(copy, std::ios::binary | std::ios::app) << "changed";
  }

  const std::map<std::string, std::string> changed{
      {"vuzuderi.ini", ReadWhole(home / kUserDataFolder / "vuzuderi.ini")},
      {"regword.dat", ReadWhole(home / kUserDataFolder / "regword.dat")}};
  StartProgram(home);
  for (const auto& [file, bytes] : changed) {
    EXPECT_EQ(ReadWhole(home / kUserDataFolder / file), bytes) << file;
  }
}

// Another program includes the installed header, takes the compiler and
// linker flags from the installed pkg-config file, links the installed
// library and converts a book with it. The shipped book loader reads no
// book, so the program gets "no data"; with a loader that reads books in
// its place, the book's bytes.
TEST_F(InstalledTreeTest, AProgramBuiltAgainstTheInstalledLibraryConvertsABook) {
  const fs::path source = work_ / "convert.cpp";
  WriteWhole(source,
             "#include <rvbtotext/rvb_to_text.h>\n"
             "#include <cstdio>\n"
             "int main(int argc, char** argv) {\n"
             "  if (argc != 3) return 2;\n"
             "  std::printf(\"%d\\n\", RvbToTxt(argv[1], argv[2], 0));\n"
             "  return 0;\n"
             "}\n");
  const fs::path program = work_ / "convert";
  const std::string build =
      "export PKG_CONFIG_PATH='" + (prefix_ / LEXORA_INSTALL_LIBDIR).string() +
      "/pkgconfig'; " LEXORA_CXX " " LEXORA_CONSUMER_FLAGS " -std=c++17 -o '" + program.string() +
      "' '" + source.string() + "' $(pkg-config --cflags --libs rvbtotext) > '" + log_.string() +
      "' 2>&1";
  ASSERT_EQ(std::system(build.c_str()), 0) << ReadWhole(log_);

  const std::string book("\x96\x7B\x95\xB6\r\n\0\xFF", 8);
  WriteWhole(work_ / "book.rvb", book);
  const fs::path text = work_ / "book.txt";
  const auto convert = [&] {
    const fs::path output = work_ / "convert.log";
    fs::remove(output);
    const int status = RunProgram({program.string(), (work_ / "book.rvb").string(), text.string()},
                                  work_, {}, output);
    return std::to_string(status) + ":" + ReadWhole(output);
  };
  EXPECT_EQ(convert(), "0:-1\n") << "the shipped loader reads no book";
  EXPECT_FALSE(fs::exists(text));

  fs::copy_file(LEXORA_TEST_BOOK_LOADER,
                prefix_ / kProgramFolder / fs::path(LEXORA_TEST_BOOK_LOADER).filename(),
                fs::copy_options::overwrite_existing);
  EXPECT_EQ(convert(), "0:0\n");
  EXPECT_EQ(ReadWhole(text), book);
}

}  // namespace
