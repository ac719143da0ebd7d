/*
 * Tests the file-type icon lookup of SHGetFileInfo: with SHGFI_SYSICONINDEX it returns the
 * system's small image list and writes the type's index into iIcon.
 */
#include "platform/shell_file_info.h"

#include <gtest/gtest.h>

#include "platform/paths.h"

namespace {

using namespace platform;

constexpr UINT kTypeIndex = SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES;

struct Asked {
  uintptr_t list = 0;
  int32_t index = -1;
};

// iIcon is preset so that a call which writes nothing leaves -1. The function's result is the
// image list handle.
Asked Ask(const char* name, UINT flags = kTypeIndex) {
  SHFILEINFOA info;
  info.iIcon = -1;
  const uintptr_t list = SHGetFileInfo(name, FILE_ATTRIBUTE_NORMAL, &info, sizeof(info), flags);
  return {list, info.iIcon};
}

TEST(ShellFileInfoTest, EachTypeHasOneIndexInTheSystemsSmallList) {
  const Asked text = Ask("*.txt");
  ASSERT_NE(text.list, 0u);
  EXPECT_EQ(Ask("*.TXT").index, text.index) << "types differ by more than ASCII case";
  EXPECT_EQ(Ask("C:\\missing\\letter.Txt").index, text.index) << "the file is not looked at";
  EXPECT_NE(Ask("*.lxc").index, text.index);
  EXPECT_EQ(Ask("*.lxc").list, text.list) << "one list for every type";
  int32_t width = 0;
  int32_t height = 0;
  ASSERT_TRUE(ImageList_GetIconSize(reinterpret_cast<HIMAGELIST>(text.list), &width, &height));
  EXPECT_EQ(width, kShellSmallIconSize);
  EXPECT_EQ(height, kShellSmallIconSize);
}

// Without SHGFI_SYSICONINDEX, or without a name, the call returns 0.
TEST(ShellFileInfoTest, OnlyTheTypeIndexIsAnswered) {
  EXPECT_EQ(Ask("*.txt", SHGFI_SMALLICON).list, 0u);
  EXPECT_EQ(Ask(nullptr).list, 0u);
}

}  // namespace
