/*
 * Tests the drag-and-drop file helpers: which window a drop reaches, and what a dropped-file list
 * gives back. The first test builds a three-level window chain and switches WS_EX_ACCEPTFILES on
 * and off with DragAcceptFiles, checking that FileDropWindowOf finds the nearest accepting window
 * at or above the one asked about. The second test builds a list with MakeDroppedFiles, reads it
 * through DragQueryFile and DragQueryPoint, and checks it reads as empty once DragFinish has freed
 * it.
 */
#include "platform/dropped_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input.h"
#include "window_test_support.h"

namespace platform {
namespace {

constexpr char kClass[] = "DroppedFilesTestWindow";

// The windows only have to exist and carry styles, so every message gets default handling.
LRESULT PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(window, message, wParam, lParam);
}

class DroppedFilesTest : public ::testing::Test {
 protected:
  DroppedFilesTest() { RegisterTestClass(kClass, PlainProc); }

  static HWND Make(DWORD style, HWND parent) {
    return CreateWindowEx(0, kClass, "", style, 0, 0, 100, 100, parent, 0, nullptr);
  }
  // Asks first with a null buffer to get the length without the NUL, then reads again with one
  // more byte so the NUL lands in the string's own terminator slot; "D:\b.lxc" gives 8 and a
  // 9-byte read.
  static std::string Path(HDROP drop, UINT index) {
    std::string path(DragQueryFile(drop, index, nullptr, 0), '\0');
    DragQueryFile(drop, index, path.data(), static_cast<UINT>(path.size()) + 1);
    return path;
  }
};

TEST_F(DroppedFilesTest, AWindowThatTakesFilesTakesThemForWhatLiesInIt) {
  const HWND frame = Make(0, kNoWindow);
  const HWND pane = Make(WS_CHILD, frame);
  const HWND inner = Make(WS_CHILD, pane);
  EXPECT_EQ(FileDropWindowOf(inner), kNoWindow) << "none takes files until one says so";
  DragAcceptFiles(frame, 1);
  EXPECT_NE(GetWindowLong(frame, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
  EXPECT_EQ(FileDropWindowOf(inner), frame);
  EXPECT_EQ(FileDropWindowOf(frame), frame);
  DragAcceptFiles(pane, 1);
  EXPECT_EQ(FileDropWindowOf(inner), pane) << "the nearest";
  DragAcceptFiles(pane, 0);
  DragAcceptFiles(frame, 0);
  EXPECT_EQ(GetWindowLong(frame, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
  EXPECT_EQ(FileDropWindowOf(inner), kNoWindow);
}

TEST_F(DroppedFilesTest, TheDroppedListGivesItsPathsAndPointUntilItIsFinished) {
  // C:\表\a.txt: the trail byte of 表 is 0x5C.
  const std::vector<std::string> paths{"C:\\\x95\x5C\\a.txt", "D:\\b.lxc"};
  const HDROP drop = MakeDroppedFiles(paths, POINT{12, 34});
  ASSERT_NE(drop, kNullGlobal);
  EXPECT_EQ(DragQueryFile(drop, kDroppedFileCount, nullptr, 0), 2u);
  EXPECT_EQ(DragQueryFile(drop, 0, nullptr, 0), paths[0].size());
  EXPECT_EQ(Path(drop, 0), paths[0]);
  EXPECT_EQ(Path(drop, 1), paths[1]);
  EXPECT_EQ(DragQueryFile(drop, 2, nullptr, 0), 0u) << "past the last";

  // Five bytes hold four path bytes plus the NUL, so the call copies "D:\b" and returns 4, the NUL
  // not counted.
  char cut[5] = {'x', 'x', 'x', 'x', 'x'};
  EXPECT_EQ(DragQueryFile(drop, 1, cut, sizeof cut), 4u);
  EXPECT_EQ(std::string(cut), "D:\\b") << "cut to the buffer, with its NUL";
  EXPECT_EQ(DragQueryFile(drop, 1, cut, 0), 0u);

  POINT point{};
  EXPECT_EQ(DragQueryPoint(drop, &point), 1);
  EXPECT_EQ(point.x, 12);
  EXPECT_EQ(point.y, 34);

  DragFinish(drop);
  EXPECT_EQ(DragQueryFile(drop, kDroppedFileCount, nullptr, 0), 0u) << "freed";
  EXPECT_EQ(MakeDroppedFiles({}, POINT{}), kNullGlobal) << "no files, no list";
}

}  // namespace
}  // namespace platform
