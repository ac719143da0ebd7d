// The Debian package as a user gets it: built from this build tree with
// CPack, unpacked into a fresh folder with dpkg-deb (no root, no dpkg
// database), and its program run from there to print a text file from
// the command line on a cupsd of the test's own, with no display.
#include <gtest/gtest.h>
#include <sys/syscall.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/tests/package/run_program.h"
#include "platform/tests/private_cupsd.h"

namespace {

namespace fs = std::filesystem;
namespace cups = platform::cups_test;
using package_test::OnPath;
using package_test::RunProgram;

constexpr const char* kCpack = "cpack";
constexpr const char* kDpkgDeb = "dpkg-deb";
constexpr const char* kDesktopFileValidate = "desktop-file-validate";
// The sample: three pages, each begun by a form feed after the first.
constexpr int kSamplePages = 3;
constexpr char kSample[] =
    "\x88\xea\x83\x79\x81\x5b\x83\x57\x96\xda\r\n\x0c"  // 一ページ目
    "\x93\xf1\x83\x79\x81\x5b\x83\x57\x96\xda\r\n\x0c"  // 二ページ目
    "\x8e\x4f\x83\x79\x81\x5b\x83\x57\x96\xda\r\n";     // 三ページ目

class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {kCpack, kDpkgDeb}) {
      if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    char pattern[] = "/tmp/lexora-package-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    log_ = folder_ / "tools.log";
  }

  void TearDown() override {
    std::error_code ignored;
    if (!HasFailure()) fs::remove_all(folder_, ignored);
  }

  std::string Log() const { return cups::RunTool("cat '" + log_.string() + "'"); }

  // The package, built with CPack from what the build tree installs;
  // empty when none came.
  fs::path BuildPackage() const {
    const fs::path packages = folder_ / "packages";
    if (RunProgram({kCpack, "-G", "DEB", "-B", packages.string()}, LEXORA_BUILD_FOLDER, {}, log_) !=
        0)
      return {};
    for (const auto& entry : fs::directory_iterator(packages)) {
      if (entry.path().extension() == ".deb") return entry.path();
    }
    return {};
  }

  fs::path folder_;
  fs::path log_;
};

TEST_F(PackageTest, TheUnpackedPackagePrintsATextFileFromTheCommandLine) {
  const std::string skip = cups::SkipReason();
  if (!skip.empty()) GTEST_SKIP() << skip;

  const fs::path package = BuildPackage();
  ASSERT_FALSE(package.empty()) << Log();
  const std::string control =
      cups::RunTool(std::string(kDpkgDeb) + " -f '" + package.string() + "' Package Depends 2>&1");
  EXPECT_NE(control.find("Package: lexora"), std::string::npos) << control;
  for (const char* runtime : {"libcairo2", "libx11-6", "libcups2", "libasound2", "libspeechd2",
                              "libanthy1", "libxml2", "fonts-ipafont-gothic", "antiword"}) {
    EXPECT_NE(control.find(runtime), std::string::npos) << runtime << " in " << control;
  }

  // Unpacked into a fresh root, as dpkg would place it.
  const fs::path root = folder_ / "root";
  ASSERT_EQ(RunProgram({kDpkgDeb, "-x", package.string(), root.string()}, folder_, {}, log_), 0)
      << Log();
  const fs::path program = root / "usr/bin/lexora";
  ASSERT_TRUE(fs::exists(program)) << Log();
  const fs::path desktop = root / "usr/share/applications/lexora.desktop";
  EXPECT_TRUE(fs::exists(root / "usr/share/mime/packages/lexora.xml"));
  ASSERT_TRUE(fs::exists(desktop));
  if (OnPath(kDesktopFileValidate)) {
    EXPECT_EQ(RunProgram({kDesktopFileValidate, desktop.string()}, folder_, {}, log_), 0) << Log();
  }

  // Printed from the command line to a cups-pdf queue, with no display,
  // no speech server and no braille display.
  cups::PrivateCupsd cupsd;
  const std::string failure = cupsd.Start();
  if (!failure.empty()) GTEST_SKIP() << failure;
  const std::string title = "lexora-package-" + std::to_string(getpid());
  const fs::path sample = folder_ / (title + ".txt");
  cups::WriteFile(sample, kSample);
  const fs::path home = folder_ / "home";
  fs::create_directories(home);
  // The program's instance and its named objects are its own: a program
  // of another test running now is not the one it hands its file to.
  const fs::path runtime = folder_ / "run";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  const std::map<std::string, std::string> environment{
      {"CUPS_SERVER", cupsd.socket()},
      {"HOME", home.string()},
      {"XDG_CONFIG_HOME", (home / ".config").string()},
      {"DISPLAY", ""},
      {"XDG_RUNTIME_DIR", runtime.string()},
      {"TMPDIR", runtime.string()},
      {"SPEECHD_ADDRESS", "unix_socket:" + (folder_ / "no-speechd.sock").string()},
      {"BRLAPI_HOST", ":" + std::to_string(getpid() % 10000 + 50000)},
  };
  EXPECT_EQ(
      RunProgram({program.string(), "/p", sample.filename().string()}, folder_, environment, log_),
      0)
      << Log();
  const fs::path written = cups::WaitForOutput(title);
  ASSERT_FALSE(written.empty()) << "no PDF came of " << title << "\n" << Log();
  const std::string details = cups::RunTool("pdfinfo '" + written.string() + "'");
  EXPECT_NE(details.find("Pages:           " + std::to_string(kSamplePages) + "\n"),
            std::string::npos)
      << details;
  fs::remove(written);
}

// Beside the program the package brings the defaults that a first start
// copies into the user's data folder, and the book-to-text library with
// its header and pkg-config file, for other programs to build against.
TEST_F(PackageTest, ThePackageHoldsTheUsersDataDefaultsAndTheBookToTextLibrary) {
  const fs::path package = BuildPackage();
  ASSERT_FALSE(package.empty()) << Log();
  const std::string files =
      cups::RunTool(std::string(kDpkgDeb) + " -c '" + package.string() + "' 2>&1");
  const std::string program = "./usr/" LEXORA_INSTALL_LIBDIR "/lexora/";
  for (const std::string& file :
       {program + "vuzuderi.ini", program + "regword.dat", program + "LexoraBR.ini",
        program + "RVBtoTEXT.so", program + "Rvbook.so",
        std::string("./usr/" LEXORA_INSTALL_INCLUDEDIR "/rvbtotext/rvb_to_text.h"),
        std::string("./usr/" LEXORA_INSTALL_LIBDIR "/pkgconfig/rvbtotext.pc")}) {
    EXPECT_NE(files.find(" " + file + "\n"), std::string::npos) << file << " in\n" << files;
  }
}

}  // namespace
