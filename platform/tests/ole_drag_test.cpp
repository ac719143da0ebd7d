// Drag and drop over the headless window system: the shared file's block,
// the data source's cache, the registered targets, and the drag loop
// driven by queued mouse and key input.
#include "platform/ole_drag.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "platform/input.h"
#include "platform/shared_file.h"
#include "platform/window.h"
#include "window_test_support.h"

namespace {

using namespace platform;

// Copies the bytes into a new moveable block and returns it unlocked; each test hands it straight
// to CacheGlobalData and never frees it.
HGLOBAL BlockOf(const std::string& bytes) {
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

TEST(SharedFileTest, TheDetachedBlockHoldsJustWhatWasWritten) {
  CSharedFile file(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, 4096);
  EXPECT_EQ(file.Detach(), kNullGlobal) << "nothing written";
  // Detach gives a block sized to exactly what was written, here 5 bytes, and leaves the file
  // empty.
  file.Write("abcde", 5);
  const HGLOBAL block = file.Detach();
  ASSERT_NE(block, kNullGlobal);
  EXPECT_EQ(GlobalSize(block), 5u);
  EXPECT_EQ(std::memcmp(GlobalLock(block), "abcde", 5), 0);
  GlobalUnlock(block);
  EXPECT_EQ(file.GetLength(), 0u);
  GlobalFree(block);
}

TEST(DataSourceTest, EachFormatKeepsTheLastBlockCached) {
  COleDataSource source;
  source.CacheGlobalData(CF_TEXT, BlockOf("old"));
  // Caching a format again replaces its block, so CF_TEXT reads back "new" and Formats lists each
  // format once.
  source.CacheGlobalData(CF_TEXT, BlockOf("new"));
  const uint32_t own = RegisterClipboardFormatA("drag test format");
  source.CacheGlobalData(own, BlockOf("own"));
  EXPECT_EQ(source.Formats(), (std::vector<uint32_t>{CF_TEXT, own}));
  const COleDataObject data(&source);
  EXPECT_TRUE(data.IsDataAvailable(CF_TEXT));
  EXPECT_FALSE(data.IsDataAvailable(CF_TEXT + 1));
  EXPECT_EQ(data.GetFileData(CF_TEXT + 1), nullptr);
  std::unique_ptr<CFile> file = data.GetFileData(CF_TEXT);
  ASSERT_NE(file, nullptr);
  char read[8] = {};
  // The 8-byte buffer starts zeroed, so the 3 bytes read form a terminated string for
  // EXPECT_STREQ.
  EXPECT_EQ(file->Read(read, sizeof read), 3u);
  EXPECT_STREQ(read, "new");
  // The data object sees the source as it is now: after Release nothing is available.
  source.Release();
  EXPECT_FALSE(data.IsDataAvailable(CF_TEXT));
}

// A target that records what it is told and answers a fixed effect.
class RecordingTarget : public COleDropTarget {
 public:
  DROPEFFECT OnDragEnter(COleDataObject* data, uint32_t keys, POINT point) override {
    calls.push_back("enter");
    return Answer(data, keys, point);
  }
  DROPEFFECT OnDragOver(COleDataObject* data, uint32_t keys, POINT point) override {
    calls.push_back("over");
    return Answer(data, keys, point);
  }
  void OnDragLeave() override { calls.push_back("leave"); }
  bool OnDrop(COleDataObject*, DROPEFFECT effect, POINT point) override {
    calls.push_back("drop");
    dropped = effect;
    last = point;
    return accept;
  }

  DROPEFFECT answer = DROPEFFECT_MOVE;
  bool accept = true;
  DROPEFFECT dropped = DROPEFFECT_NONE;
  uint32_t keys = 0;
  POINT last{};
  std::vector<std::string> calls;

 private:
  // Stores the keys and the target's own client point, and offers the configured effect only when
  // CF_TEXT is on offer, otherwise none.
  DROPEFFECT Answer(COleDataObject* data, uint32_t withKeys, POINT point) {
    keys = withKeys;
    last = point;
    return data->IsDataAvailable(CF_TEXT) ? answer : DROPEFFECT_NONE;
  }
};

class DragLoopTest : public ::testing::Test {
 protected:
  DragLoopTest() {
    RegisterTestClass("DragTestWindow", DefWindowProc);
    top_ = CreateWindowEx(0, "DragTestWindow", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                          kNoWindow, 0, nullptr);
    // Two children side by side; the right one holds a grandchild.
    left_ = CreateWindowEx(0, "DragTestWindow", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 300, top_, 1,
                           nullptr);
    right_ = CreateWindowEx(0, "DragTestWindow", "", WS_CHILD | WS_VISIBLE, 200, 0, 200, 300, top_,
                            2, nullptr);
    inner_ = CreateWindowEx(0, "DragTestWindow", "", WS_CHILD | WS_VISIBLE, 50, 50, 100, 100,
                            right_, 3, nullptr);
    source_.CacheGlobalData(CF_TEXT, BlockOf("text"));
  }

  POINT ScreenOf(HWND window, POINT point) {
    ClientToScreen(window, &point);
    return point;
  }
  // Queues an absolute mouse move to a window's client point turned into screen coordinates; all
  // input is queued before Drag, whose loop then consumes it in order.
  void MoveTo(HWND window, POINT point) {
    const POINT screen = ScreenOf(window, point);
    mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, screen.x, screen.y, 0, 0);
  }
  void Release() { mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0); }
  // The start rectangle is 6 by 6 centred on startIn in left_'s client coordinates; with the
  // default (10,10) it spans 7 to 13 each way.
  DROPEFFECT Drag(POINT startIn = {10, 10}) {
    const POINT corner = ScreenOf(left_, {startIn.x - 3, startIn.y - 3});
    const RECT start{corner.x, corner.y, corner.x + 6, corner.y + 6};
    return source_.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, &start);
  }

  HWND top_ = kNoWindow;
  HWND left_ = kNoWindow;
  HWND right_ = kNoWindow;
  HWND inner_ = kNoWindow;
  COleDataSource source_;
};

TEST_F(DragLoopTest, ATargetServesItsChildrenAndIsToldInOrder) {
  RecordingTarget target;
  // Registered on right_, the target also serves its descendants, which is why
  // FindDropTarget(inner_) finds it while left_ has none.
  ASSERT_TRUE(target.Register(right_));
  EXPECT_FALSE(RecordingTarget().Register(right_)) << "one target a window";
  EXPECT_EQ(FindDropTarget(inner_), &target);
  EXPECT_EQ(FindDropTarget(left_), nullptr);
  // The first move leaves the start rectangle over left_, which has no target, so the target is
  // told nothing until the moves over inner_.
  MoveTo(left_, {60, 10});
  MoveTo(inner_, {10, 10});
  MoveTo(inner_, {20, 10});
  Release();
  EXPECT_EQ(Drag(), DROPEFFECT_MOVE);
  EXPECT_EQ(target.calls, (std::vector<std::string>{"enter", "over", "over", "drop"}));
  // inner_ sits at (50,50) in right_, so inner_'s (20,10) is right_'s (70,60).
  EXPECT_EQ(target.last, (POINT{70, 60})) << "the target's own client point";
  EXPECT_EQ(GetCapture(), kNoWindow);
}

TEST_F(DragLoopTest, AReleaseInsideTheStartRectangleDragsNothing) {
  RecordingTarget target;
  target.Register(left_);
  // (12,11) lies inside the 7..13 start rectangle, so the release ends the drag before it begins.
  MoveTo(left_, {12, 11});
  Release();
  EXPECT_EQ(Drag(), DROPEFFECT_NONE);
  EXPECT_TRUE(target.calls.empty());
}

TEST_F(DragLoopTest, ARefusedDropOrEscapeEndsWithNoEffect) {
  RecordingTarget target;
  target.Register(right_);
  target.accept = false;
  MoveTo(right_, {20, 20});
  Release();
  EXPECT_EQ(Drag(), DROPEFFECT_NONE);
  // The target was told of the drop, yet refusing it leaves no effect.
  EXPECT_EQ(target.calls.back(), "drop");

  target.calls.clear();
  MoveTo(right_, {20, 20});
  // Escape cancels: the target entered once and is told leave, never drop.
  keybd_event(VK_ESCAPE, 0, 0, 0);
  keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
  Release();
  EXPECT_EQ(Drag(), DROPEFFECT_NONE);
  EXPECT_EQ(target.calls, (std::vector<std::string>{"enter", "leave"}));
}

TEST_F(DragLoopTest, TheKeysReachTheTargetAndAnEffectOutsideTheAllowedIsNone) {
  RecordingTarget target;
  target.Register(right_);
  // Control is held down through the whole drag, so the keys passed to the target include
  // MK_CONTROL; Alt is pressed and let go midway.
  keybd_event(VK_CONTROL, 0, 0, 0);
  MoveTo(right_, {20, 20});
  keybd_event(VK_MENU, 0, 0, 0);
  keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
  Release();
  keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
  target.answer = DROPEFFECT_COPY;
  EXPECT_EQ(Drag(), DROPEFFECT_COPY);
  EXPECT_NE(target.keys & MK_CONTROL, 0u) << target.keys;

  target.answer = 4;  // a link, which this drag does not allow
  // calls was not cleared, so back() is the newest call: an effect outside the allowed ones ends
  // with the target told to leave.
  MoveTo(right_, {20, 20});
  Release();
  EXPECT_EQ(Drag(), DROPEFFECT_NONE);
  EXPECT_EQ(target.calls.back(), "leave");
}

}  // namespace
