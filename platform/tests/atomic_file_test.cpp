#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace platform {
namespace {

mode_t PermissionsOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/lexora-atomic-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string folder_;
};

// A user who keeps new files to himself (umask 077) gets a new document
// no one else can read, as any program's new file would be.
TEST_F(AtomicFileTest, ANewFileGoesThroughTheCreationMaskAndAnOldOneKeepsItsPermissions) {
  const std::string path = folder_ + "/a.lxc";
  const mode_t saved = ::umask(077);
  const bool written = WriteFileAtomically(path, "new", 0644);
  ::umask(saved);
  ASSERT_TRUE(written);
  EXPECT_EQ(PermissionsOf(path), 0600u);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(WriteFileAtomically(path, "again", 0600));
  EXPECT_EQ(PermissionsOf(path), 0640u);
  EXPECT_EQ(ReadWholeFile(path), "again");
}

}  // namespace
}  // namespace platform
