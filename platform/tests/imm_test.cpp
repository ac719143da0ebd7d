#include "platform/imm.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/window.h"

namespace {

using namespace platform;

class InputContextTest : public ::testing::Test {
 protected:
  InputContextTest() {
    ResetWindowMessages();
    main_ = CreateWindowHandle([this](HWND window, UINT message, WPARAM wParam, LPARAM) {
      if (message == WM_IME_NOTIFY) told_.push_back({window, wParam});
      return LRESULT{0};
    });
    dialog_ = CreateWindowHandle([](HWND, UINT, WPARAM, LPARAM) { return LRESULT{0}; });
  }
  ~InputContextTest() override { ResetWindowMessages(); }

  struct Notice {
    HWND window;
    WPARAM code;
    bool operator==(const Notice&) const = default;
  };
  HWND main_ = kNoWindow;
  HWND dialog_ = kNoWindow;
  std::vector<Notice> told_;
};

TEST_F(InputContextTest, EachTopLevelWindowHasAContextOfItsOwn) {
  const HIMC mainContext = ImmGetContext(main_);
  const HIMC dialogContext = ImmGetContext(dialog_);
  ASSERT_NE(mainContext, kNoInputContext);
  ASSERT_NE(dialogContext, kNoInputContext);
  EXPECT_NE(mainContext, dialogContext);
  EXPECT_EQ(ImmGetContext(main_), mainContext) << "the same context each time";
  EXPECT_TRUE(ImmReleaseContext(main_, mainContext));
  EXPECT_EQ(ImmGetContext(kNoWindow), kNoInputContext);
  EXPECT_FALSE(ImmReleaseContext(main_, 999));
}

TEST_F(InputContextTest, OpenStatusBelongsToTheContext) {
  const HIMC mainContext = ImmGetContext(main_);
  const HIMC dialogContext = ImmGetContext(dialog_);
  EXPECT_FALSE(ImmGetOpenStatus(mainContext)) << "a new context is closed";
  EXPECT_TRUE(ImmSetOpenStatus(mainContext, true));
  EXPECT_TRUE(ImmGetOpenStatus(mainContext));
  EXPECT_FALSE(ImmGetOpenStatus(dialogContext)) << "the dialog's stays closed";
  EXPECT_FALSE(ImmSetOpenStatus(kNoInputContext, true));
  EXPECT_FALSE(ImmGetOpenStatus(kNoInputContext));
}

TEST_F(InputContextTest, AChangeOfOpenStatusIsToldToTheWindowThatAskedLast) {
  const HIMC context = ImmGetContext(main_);
  ImmSetOpenStatus(context, true);
  ImmSetOpenStatus(context, true);
  ImmSetOpenStatus(context, false);
  EXPECT_EQ(told_, (std::vector<Notice>{{main_, IMN_SETOPENSTATUS}, {main_, IMN_SETOPENSTATUS}}))
      << "setting the status it has tells nothing";
}

TEST_F(InputContextTest, AssociatingGivesAWindowAnotherContextOrNone) {
  const HIMC own = ImmGetContext(main_);
  const HIMC made = ImmCreateContext();
  EXPECT_EQ(ImmAssociateContext(main_, made), own) << "answers the one it had";
  EXPECT_EQ(ImmGetContext(main_), made);
  EXPECT_EQ(ImmAssociateContext(main_, kNoInputContext), made);
  EXPECT_EQ(ImmGetContext(main_), kNoInputContext) << "no input method for it";
  EXPECT_EQ(ImmAssociateContext(main_, own), kNoInputContext);
  EXPECT_EQ(ImmGetContext(main_), own);
  EXPECT_EQ(ImmAssociateContext(main_, 999), kNoInputContext) << "no such context";
  EXPECT_EQ(ImmGetContext(main_), own) << "unchanged";
}

TEST_F(InputContextTest, DestroyingAContextLeavesItsWindowsWithoutOne) {
  const HIMC made = ImmCreateContext();
  ImmAssociateContext(dialog_, made);
  EXPECT_FALSE(ImmDestroyContext(ImmGetContext(main_))) << "a window's own stays";
  EXPECT_TRUE(ImmDestroyContext(made));
  EXPECT_FALSE(ImmDestroyContext(made));
  EXPECT_EQ(ImmGetContext(dialog_), kNoInputContext);
}

class ChildInputContextTest : public ::testing::Test {
 protected:
  static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
  }
  ChildInputContextTest() {
    ResetWindowMessages();
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = Proc;
    windowClass.lpszClassName = "ImmTestWindow";
    RegisterClass(windowClass);
    frame_ = CreateWindowEx(0, "ImmTestWindow", "", 0, 0, 0, 100, 100, kNoWindow, 0, nullptr);
    child_ = CreateWindowEx(0, "ImmTestWindow", "", WS_CHILD, 0, 0, 10, 10, frame_, 1, nullptr);
  }
  ~ChildInputContextTest() override { ResetWindowMessages(); }
  HWND frame_ = kNoWindow;
  HWND child_ = kNoWindow;
};

TEST_F(ChildInputContextTest, AChildSharesItsTopLevelWindowsContextUntilGivenOne) {
  const HIMC frameContext = ImmGetContext(frame_);
  EXPECT_EQ(ImmGetContext(child_), frameContext);
  ImmSetOpenStatus(frameContext, true);
  EXPECT_TRUE(ImmGetOpenStatus(ImmGetContext(child_)));
  const HIMC made = ImmCreateContext();
  ImmAssociateContext(child_, made);
  EXPECT_EQ(ImmGetContext(child_), made);
  EXPECT_EQ(ImmGetContext(frame_), frameContext);
}

TEST_F(ChildInputContextTest, AWindowThatGoesTakesItsOwnContextWithIt) {
  const HIMC frameContext = ImmGetContext(frame_);
  ASSERT_TRUE(DestroyWindow(frame_));
  EXPECT_FALSE(ImmGetOpenStatus(frameContext));
  EXPECT_FALSE(ImmSetOpenStatus(frameContext, true)) << "the context went with it";
  EXPECT_EQ(ImmGetContext(child_), kNoInputContext);
}

}  // namespace
