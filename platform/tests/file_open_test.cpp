/*
 * Checks how CFile's open flags act on a small file that the fixture creates in a temporary
 * folder. One test covers truncation on create unless kModeNoTruncate is given. The other covers
 * the hold that kShareDenyWrite puts on a second open until the first is closed.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/file.h"
#include "platform/tests/temp_folder.h"

namespace {

using namespace platform;

class FileOpenTest : public ::testing::Test {
 protected:
  FileOpenTest() {
    EXPECT_FALSE(folder_.path().empty());
    path_ = folder_.string() + "/data";
    CFile file;
    EXPECT_TRUE(file.Open(path_, CFile::kModeCreate | CFile::kModeWrite));
    // Three bytes are written, so a truncating open reads length 0 and a non-truncating one reads
    // 3.
    file.Write("abc", 3);
  }
  platform::test::TempFolder folder_{"lexora-file"};
  std::string path_;
};

TEST_F(FileOpenTest, CreatingTruncatesUnlessTold) {
  const struct {
    unsigned flags;
    uint64_t length;
  } cases[] = {
      {CFile::kModeCreate | CFile::kModeNoTruncate | CFile::kModeReadWrite, 3},
      {CFile::kModeCreate | CFile::kModeReadWrite, 0},
  };
  for (const auto& c : cases) {
    CFile file;
    ASSERT_TRUE(file.Open(path_, c.flags));
    EXPECT_EQ(file.GetLength(), c.length);
  }
}

TEST_F(FileOpenTest, AFileHeldDenyingWritesCannotBeOpenedSoAgainUntilClosed) {
  constexpr unsigned kHeld = CFile::kModeReadWrite | CFile::kShareDenyWrite;
  CFile first;
  ASSERT_TRUE(first.Open(path_, kHeld));
  CFile second;
  EXPECT_FALSE(second.Open(path_, kHeld));
  // Closing the first handle ends its hold, so the same second object that failed before can now
  // open.
  first.Close();
  EXPECT_TRUE(second.Open(path_, kHeld));
}

}  // namespace
