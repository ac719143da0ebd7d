/*
 * Checks that a Desktop scopes per-thread state: window classes and windows made on it end with
 * it, and each thread gets a message queue of its own per desktop. A nested desktop reads the
 * outer one's installed services, such as the clock, until it installs its own. The outer queue
 * and services come back when the inner desktop ends. The later tests use promises to step a
 * worker thread through a desktop that the main thread makes and ends.
 */
#include "platform/desktop.h"

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <thread>

#include "platform/clock.h"
#include "platform/window.h"
#include "platform/window_message.h"
#include "window_test_support.h"

namespace platform {
namespace {

LRESULT Plain(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(window, message, wParam, lParam);
}

// Slot keys for the store below; each struct names the slot it lives in through its kSlot member.
enum class TestSlot : std::size_t { kFirst, kSecond, kCount };

struct First {
  static constexpr TestSlot kSlot = TestSlot::kFirst;
  int value = 3;
};

// thread_local gives each thread one store of its own, and every call on that thread returns the
// same one.
SlotStore<TestSlot>& Store() {
  thread_local SlotStore<TestSlot> store;
  return store;
}

struct MadeFromAnother {
  static constexpr TestSlot kSlot = TestSlot::kSecond;
  // The initializer reads the First slot while the store is still building the MadeFromAnother
  // slot, so one slot gets made during another's construction. It sees First's default value, 3.
  int seen = Store().Get<First>().value;
};

TEST(DesktopTest, ASlotMayBeMadeFromAnother) {
  EXPECT_EQ(Store().Get<MadeFromAnother>().seen, 3);
  // The store is thread_local and outlives the test, so its slots are cleared here rather than
  // carried into later tests on this thread.
  Store().Clear();
}

TEST(DesktopTest, AWindowMadeOnADesktopGoesWithIt) {
  HWND window = kNoWindow;
  {
    Desktop desktop;
    RegisterTestClass("DesktopTestWindow", Plain);
    window = CreateWindowEx(0, "DesktopTestWindow", "", 0, 0, 0, 10, 10, kNoWindow, 0, nullptr);
    ASSERT_NE(window, kNoWindow);
    EXPECT_TRUE(IsWindow(window));
  }
  // The window ended with the desktop, and so did the class; the failed CreateWindowEx below shows
  // the class is gone.
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(CreateWindowEx(0, "DesktopTestWindow", "", 0, 0, 0, 10, 10, kNoWindow, 0, nullptr),
            kNoWindow)
      << "the class went with the desktop it was registered on";
}

TEST(DesktopTest, ADesktopInsideAnotherUsesItsServicesUntilItInstallsItsOwn) {
  Desktop outer;
  FakeClock outerClock;
  // Seven ticks mark the outer clock, so a reading of 7 can be told apart from the inner clock's
  // 9.
  outerClock.Advance(7);
  const ScopedClock outerInstalled(outerClock);
  {
    Desktop inner;
    // The inner desktop has installed no clock yet, so the outer one answers.
    EXPECT_EQ(GetTickCount(), 7u);
    {
      FakeClock innerClock;
      innerClock.Advance(9);
      const ScopedClock innerInstalled(innerClock);
      EXPECT_EQ(GetTickCount(), 9u);
    }
    EXPECT_EQ(GetTickCount(), 7u) << "the guard put the outer clock back";
  }
  // Ending the inner desktop makes the outer one current again.
  EXPECT_EQ(&Desktop::Current(), &outer);
  EXPECT_EQ(GetTickCount(), 7u);
}

TEST(DesktopTest, AThreadsQueueGoesWhenTheThreadEnds) {
  Desktop desktop;
  DWORD workerId = 0;
  // The worker's ID is captured while it runs; after the join its thread has ended.
  std::thread worker([&] { workerId = GetCurrentThreadId(); });
  worker.join();
  ASSERT_NE(workerId, 0u);
  EXPECT_NE(workerId, GetCurrentThreadId());
  // Posting fails because the ended thread's queue went with it.
  EXPECT_FALSE(PostThreadMessage(workerId, WM_USER, 0, 0));
}

TEST(DesktopTest, EachDesktopGivesTheThreadAQueueOfItsOwn) {
  // Message 1 goes to this thread's queue on the desktop the test starts on.
  PostThreadMessage(WM_USER, 1, 0);
  {
    Desktop desktop;
    MSG msg;
    // The inner desktop's queue starts empty even though the outer one holds message 1.
    EXPECT_FALSE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE)) << "the outer queue's message";
    // Message 2 goes into the inner queue and must be dropped with it, as the final PeekMessage
    // checks.
    PostThreadMessage(WM_USER, 2, 0);
  }
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 1u);
  EXPECT_FALSE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE));
}

// Each test's desktop goes and the next is made, often where the last
// one was: the thread's state on it starts afresh all the same.
TEST(DesktopTest, ADesktopMadeWhereOneWentGivesTheThreadFreshState) {
  // The optional lets one desktop be ended and a new one built in the same storage.
  std::optional<Desktop> desktop;
  desktop.emplace();
  PostThreadMessage(WM_USER, 1, 0);
  desktop.reset();
  desktop.emplace();
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE)) << "the message of the one gone";
  // The thread's UiThread now refers to the new desktop.
  EXPECT_EQ(&UiThread::Current().desktop(), &*desktop);
}

// A worker meets the desktop another thread makes inside the one it used,
// and its state there again once that one goes.
TEST(DesktopTest, AThreadFollowsTheDesktopsAnotherThreadMakesAndEnds) {
  Desktop outer;
  // The four promises step the two threads in turn, so each check runs while the desktop it
  // expects exists.
  std::promise<void> posted, innerMade, innerUsed, innerGone;
  bool innerQueueEmpty = false;
  bool outerMessageBack = false;
  std::thread worker([&] {
    PostThreadMessage(WM_USER, 1, 0);
    posted.set_value();
    innerMade.get_future().wait();
    MSG msg;
    // The inner desktop was made on the main thread, yet the worker's queue there is a new, empty
    // one.
    innerQueueEmpty = !PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE);
    PostThreadMessage(WM_USER, 2, 0);
    innerUsed.set_value();
    innerGone.get_future().wait();
    // Message 2 went with the inner queue, so only message 1 from the outer queue remains.
    outerMessageBack = PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE) && msg.wParam == 1 &&
                       !PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE);
  });
  posted.get_future().wait();
  {
    Desktop inner;
    innerMade.set_value();
    // The main thread waits until the worker has used the inner desktop before ending it.
    innerUsed.get_future().wait();
  }
  innerGone.set_value();
  worker.join();
  EXPECT_TRUE(innerQueueEmpty);
  EXPECT_TRUE(outerMessageBack);
}

}  // namespace
}  // namespace platform
