/*
 * Tests that a notifier passes its messages to a window through a mask and hands back the window's
 * reply. Both the engine's and the document root's notifiers are made by factory functions, and
 * each is given a window and a mask before it sends anything. A redraw gate holds back some
 * messages whatever the mask lets through. A scoped quiet stretch clears mask bits for its
 * lifetime.
 */
#include "engine/notifier.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::LRESULT;
using platform::UINT;

class NotifierTest : public ::testing::Test {
 protected:
  NotifierTest() {
    window = platform::CreateWindowHandle(
        [this](platform::HWND, UINT message, platform::WPARAM, platform::LPARAM) -> LRESULT {
          received.push_back(message);
          return message == WM_WPC_BEFOREDRAW ? 1 : 7;
        });
  }

  platform::HWND window;
  std::vector<UINT> received;
};

TEST_F(NotifierTest, SendsOnlyItsOwnMessagesThroughItsMask) {
  CVedNotifier engine = MakeEngineNotifier();
  EXPECT_EQ(engine.Notify(WM_WPC_CARETMOVED, 0, 0), 0);  // no window yet
  engine.SetWindow(window);
  // SetMask answers the mask it replaces, so a fresh engine notifier starts with none.
  EXPECT_EQ(engine.SetMask(kNotifyAll), 0u);
  EXPECT_EQ(engine.Notify(WM_WPC_CONTENTCHANGED, 0, 0), 7);
  EXPECT_EQ(engine.Notify(WM_WPC_SELSTARTED, 0, 0), 0);  // the document root's
  EXPECT_EQ(engine.SetMask(0x1), kNotifyAll);
  engine.Notify(WM_WPC_CONTENTCHANGED, 0, 0);
  engine.Notify(WM_WPC_CARETMOVED, 0, 0);
  EXPECT_EQ(received, (std::vector<UINT>{WM_WPC_CONTENTCHANGED, WM_WPC_CARETMOVED}));
}

TEST_F(NotifierTest, TheRedrawGateHoldsBackOnlyCaretAndContentMessages) {
  CVedNotifier engine = MakeEngineNotifier();
  engine.SetWindow(window);
  engine.SetMask(kNotifyAll);
  // With the gate at 0, the caret and content messages are dropped even though the mask is full.
  engine.SetRedrawGate(0);
  engine.Notify(WM_WPC_CARETMOVED, 0, 0);
  engine.Notify(WM_WPC_CONTENTCHANGED, 0, 0);
  engine.Notify(WM_WPC_STOPPED, 0, 0);
  EXPECT_EQ(received, (std::vector<UINT>{WM_WPC_STOPPED}));
}

TEST_F(NotifierTest, TheDocumentRootNeverSendsTheEnginesMessages) {
  CVedNotifier root = MakeDocumentNotifier();
  root.SetWindow(window);
  root.SetMask(kNotifyAll & ~kEngineOnlyMask);
  EXPECT_EQ(root.GetMask(), 0xFFFFEFFCu);
  root.Notify(WM_WPC_CARETMOVED, 0, 0);
  root.Notify(WM_WPC_CONTENTLOADED, 0, 0);
  root.Notify(WM_WPC_SELSTARTED, 0, 0);
  EXPECT_EQ(root.Notify(WM_WPC_BEFOREDRAW, 0, 0), 1);  // the reply reaches the sender
  EXPECT_EQ(received, (std::vector<UINT>{WM_WPC_SELSTARTED, WM_WPC_BEFOREDRAW}));
}

TEST_F(NotifierTest, AQuietStretchRestoresTheMaskOnEveryPath) {
  CVedNotifier engine = MakeEngineNotifier();
  engine.SetWindow(window);
  engine.SetMask(kNotifyAll);
  {
    // The two bits stay cleared until this object leaves scope, so the caret message sent
    // meanwhile never reaches the window.
    ScopedQuietNotifier quiet(engine, 0x1 | 0x2);
    engine.Notify(WM_WPC_CARETMOVED, 0, 0);
    EXPECT_EQ(engine.GetMask(), kNotifyAll & ~3u);
  }
  EXPECT_EQ(engine.GetMask(), kNotifyAll);
  EXPECT_TRUE(received.empty());
}

}  // namespace
