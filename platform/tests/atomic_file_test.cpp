#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/tests/write_faults.h"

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

// A first copy of a file cut short by a full disk would stand in for the
// file from then on, as a copy is made only where there is none.
TEST_F(AtomicFileTest, AFileMadeWhereThereIsNoneComesWholeOrNotAtAllAndTakesNoName) {
  const std::string path = folder_ + "/vuzuderi.ini";
  int steps = 0;
  {
    const write_faults::ScopedWriteStepHook count(write_faults::CountSteps(&steps));
    ASSERT_TRUE(CreateFileAtomically(path, "styles", 0644));
  }
  ASSERT_GE(steps, 5) << "made, written, forced to disk, closed, given its name";
  std::filesystem::remove(path);
  for (int step = 0; step < steps; ++step) {
    SCOPED_TRACE("from step " + std::to_string(step));
    const write_faults::ScopedWriteStepHook full(write_faults::FailFrom(step, ENOSPC));
    EXPECT_FALSE(CreateFileAtomically(path, "styles", 0644));
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_TRUE(std::filesystem::is_empty(folder_)) << "nothing made, nothing left";
  }
  ASSERT_TRUE(CreateFileAtomically(path, "styles", 0644));
  EXPECT_FALSE(CreateFileAtomically(path, "other", 0644));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(ReadWholeFile(path), "styles");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
}  // namespace platform
