/*
 * Exercises the message layer. It covers send, post, peek, get and dispatch on one thread, quit
 * handling, thread-message filtering and registered names. It also covers cross-thread sends,
 * where the sender blocks until the owning thread pumps, replies early, sends back, or loses the
 * window. Recorder makes a window whose handler logs each message into handled_ and answers twice
 * the wParam, so a reply shows which message ran. OtherThreadWindow keeps a window on a pumping
 * thread. Its destructor posts WM_USER+99, which each test's handler turns into a quit through
 * QuitOn.
 */
#include "platform/window_message.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/message_queue.h"

namespace {

using namespace platform;
using ::testing::ElementsAre;

class WindowMessageTest : public ::testing::Test {
 protected:
  HWND Recorder() {
    return CreateWindowHandle([this](HWND, UINT message, WPARAM wParam, LPARAM) {
      handled_.push_back(message);
      // Doubling the wParam makes replies traceable: a send with 21 answers 42.
      return static_cast<LRESULT>(wParam * 2);
    });
  }

  std::vector<UINT> handled_;
};

TEST_F(WindowMessageTest, SendMessageAnswersTheHandlersReply) {
  const HWND window = Recorder();
  EXPECT_NE(window, kNoWindow);
  EXPECT_EQ(SendMessage(window, WM_USER, 21, 0), 42);
  EXPECT_EQ(SendMessage(window + 1, WM_USER, 21, 0), 0) << "no such window";
  EXPECT_TRUE(DestroyWindow(window));
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(SendMessage(window, WM_USER, 21, 0), 0);
  EXPECT_FALSE(PostMessage(window, WM_USER, 0, 0));
  // The handler saw the send, then WM_DESTROY and WM_NCDESTROY; the send and post to the destroyed
  // handle never reached it.
  EXPECT_THAT(handled_, ElementsAre(WM_USER, WM_DESTROY, WM_NCDESTROY));
}

TEST_F(WindowMessageTest, PeekLooksOrRemovesByFilter) {
  const HWND window = Recorder();
  PostMessage(window, WM_USER, 1, 0);
  PostMessage(window, WM_KEYDOWN, 2, 0);
  MSG msg;
  // WM_USER (wParam 1) is posted before WM_KEYDOWN (wParam 2). The filter finds the later one, and
  // PM_NOREMOVE leaves both queued.
  ASSERT_TRUE(PeekMessage(&msg, kNoWindow, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
  EXPECT_EQ(msg.wParam, 2u);
  ASSERT_TRUE(PeekMessage(&msg, kNoWindow, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER) << "not removed, still first";
  EXPECT_FALSE(PeekMessage(&msg, window + 1, 0, 0, PM_NOREMOVE));
  ASSERT_TRUE(PeekMessage(&msg, window, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER);
  // Dispatch answers the handler's reply: 1 doubled is 2, and the key-down's 2 doubled is 4.
  EXPECT_EQ(DispatchMessage(&msg), 2);
  ASSERT_EQ(GetMessage(&msg, kNoWindow, 0, 0), 1);
  EXPECT_FALSE(TranslateMessage(&msg)) << "the right button types nothing";
  EXPECT_EQ(DispatchMessage(&msg), 4);
  EXPECT_FALSE(PeekMessage(&msg, kNoWindow, 0, 0, PM_NOREMOVE));
  EXPECT_THAT(handled_, ElementsAre(WM_USER, WM_KEYDOWN));
}

TEST_F(WindowMessageTest, GetMessageAnswersZeroForQuit) {
  // GetMessage answers 0 for WM_QUIT and hands back the exit code 7 in wParam.
  PostQuitMessage(7);
  MSG msg;
  EXPECT_EQ(GetMessage(&msg, kNoWindow, 0, 0), 0);
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_EQ(DispatchMessage(&msg), 0) << "a thread message has no window";
}

TEST_F(WindowMessageTest, PostsGoToTheQueueOfTheWindowsThread) {
  const HWND window = Recorder();
  std::thread other([window] {
    PostMessage(window, WM_USER + 5, 0, 0);
    MSG msg;
    // The post went to the window owner's queue, so the posting thread's own queue stays empty.
    EXPECT_FALSE(PeekMessage(&msg, kNoWindow, 0, 0, PM_NOREMOVE)) << "not the poster's queue";
  });
  other.join();
  MSG msg;
  ASSERT_EQ(GetMessage(&msg, kNoWindow, 0, 0), 1);
  EXPECT_EQ(msg.message, WM_USER + 5);
  EXPECT_EQ(msg.hwnd, window);
}

TEST_F(WindowMessageTest, QuitComesAfterWhatIsPosted) {
  const HWND window = Recorder();
  // Although the quit is requested first, the posted WM_USER is taken before it. After the quit is
  // taken nothing is left.
  PostQuitMessage(3);
  PostMessage(window, WM_USER, 0, 0);
  MSG msg;
  ASSERT_EQ(GetMessage(&msg, kNoWindow, 0, 0), 1);
  EXPECT_EQ(msg.message, WM_USER);
  EXPECT_EQ(GetMessage(&msg, kNoWindow, 0, 0), 0);
  EXPECT_FALSE(PeekMessage(&msg, kNoWindow, 0, 0, PM_NOREMOVE)) << "the quit is taken once";
}

TEST_F(WindowMessageTest, ThreadMessagesOnlyFilterSkipsWindowMessages) {
  const HWND window = Recorder();
  PostMessage(window, WM_USER, 1, 0);
  // The form without a thread id posts to the calling thread. kThreadMessagesOnly then skips the
  // earlier window message and takes this one, with no window.
  PostThreadMessage(WM_USER, 2, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, kThreadMessagesOnly, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 2u);
  EXPECT_EQ(msg.hwnd, kNoWindow);
}

TEST_F(WindowMessageTest, PostThreadMessageReachesAnotherThreadsQueue) {
  const DWORD self = GetCurrentThreadId();
  std::thread other([self] { EXPECT_TRUE(PostThreadMessage(self, WM_USER + 2, 9, 0)); });
  other.join();
  MSG msg;
  ASSERT_EQ(GetMessage(&msg, kNoWindow, 0, 0), 1);
  EXPECT_EQ(msg.message, WM_USER + 2);
  EXPECT_EQ(msg.wParam, 9u);
  // Thread id 0 names no thread, so the post fails.
  EXPECT_FALSE(PostThreadMessage(0, WM_USER, 0, 0)) << "no such thread";
}

TEST_F(WindowMessageTest, RegisteredMessagesAreOneNumberPerName) {
  const UINT first = RegisterWindowMessage("LexoraFind");
  EXPECT_GE(first, kFirstRegisteredMessage);
  // Names match without regard to case, distinct names get distinct numbers, and the empty name
  // gets 0.
  EXPECT_EQ(RegisterWindowMessage("lexorafind"), first);
  EXPECT_NE(RegisterWindowMessage("LexoraOther"), first);
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

// A window on a thread of its own that handles what is sent to it only
// while that thread pumps.
class OtherThreadWindow {
 public:
  explicit OtherThreadWindow(WindowProc proc) {
    // The window is created on the new thread, so that thread owns it and must pump for sends to
    // be handled. It pumps until GetMessage answers 0 for a quit, then destroys the window.
    thread_ = std::thread([this, proc] {
      window_ = CreateWindowHandle(proc);
      // window_ is written before this atomic store, so once the constructor sees created_ the
      // handle is visible.
      created_ = true;
      MSG msg;
      while (GetMessage(&msg, kNoWindow, 0, 0) != 0) DispatchMessage(&msg);
      DestroyWindow(window_);
    });
    while (!created_) std::this_thread::yield();
  }
  ~OtherThreadWindow() {
    // The join waits for a quit, so every handler given to this class must quit on WM_USER+99, as
    // QuitOn does.
    PostMessage(window_, WM_USER + 99, 0, 0);
    thread_.join();
  }
  HWND handle() const { return window_; }

 private:
  std::atomic<bool> created_{false};
  HWND window_ = kNoWindow;
  std::thread thread_;
};

// Quits the pumping thread when told to.
LRESULT QuitOn(UINT message, UINT quit) {
  // The quit lands on the pumping thread's own queue, ending its GetMessage loop.
  if (message == quit) PostQuitMessage(0);
  return 0;
}

TEST_F(WindowMessageTest, CrossThreadSendWaitsForTheOwnerAndAnswersItsReply) {
  std::atomic<bool> inSend{false};
  OtherThreadWindow other([&](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
    if (message == WM_USER) {
      // Read inside the handler on the owner's thread, where the message came from another
      // thread's send.
      inSend = InSendMessage();
      return static_cast<LRESULT>(wParam + 1);
    }
    return QuitOn(message, WM_USER + 99);
  });
  // The handler answers wParam + 1, so 41 comes back as 42. Back on the sender, InSendMessage is
  // false again.
  EXPECT_EQ(SendMessage(other.handle(), WM_USER, 41, 0), 42);
  EXPECT_TRUE(inSend);
  EXPECT_FALSE(InSendMessage());
}

TEST_F(WindowMessageTest, OwnerSendingBackToTheBlockedSenderIsAnswered) {
  const HWND mine = Recorder();
  OtherThreadWindow other([mine](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
    // The send back reaches mine while the main thread is still blocked in its own send. The main
    // thread handles it there: 10 doubled is 20, plus 1 gives 21.
    if (message == WM_USER) return SendMessage(mine, WM_USER + 1, 10, 0) + 1;
    return QuitOn(message, WM_USER + 99);
  });
  EXPECT_EQ(SendMessage(other.handle(), WM_USER, 0, 0), 21) << "20 from the send back, plus 1";
  EXPECT_THAT(handled_, ElementsAre(WM_USER + 1));
}

TEST_F(WindowMessageTest, ReplyMessageReleasesTheSenderEarly) {
  std::atomic<bool> released{false};
  OtherThreadWindow other([&](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
    if (message == WM_USER) {
      EXPECT_TRUE(ReplyMessage(5));
      while (!released) std::this_thread::yield();
      return 6;
    }
    return QuitOn(message, WM_USER + 99);
  });
  EXPECT_EQ(SendMessage(other.handle(), WM_USER, 0, 0), 5);
  released = true;
  EXPECT_FALSE(ReplyMessage(1)) << "nobody waits on this thread";
}

TEST_F(WindowMessageTest, DestroyedTargetReleasesTheSenderWithZero) {
  std::atomic<HWND> target{kNoWindow};
  std::atomic<bool> sending{false};
  std::thread owner([&] {
    target = CreateWindowHandle([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 7; });
    // The owner never pumps: however far the send got, destroying the
    // window has to answer it.
    while (!sending) std::this_thread::yield();
    DestroyWindow(target);
  });
  while (target == kNoWindow) std::this_thread::yield();
  std::thread sender([&] {
    sending = true;
    EXPECT_EQ(SendMessage(target, WM_USER, 0, 0), 0);
  });
  sender.join();
  owner.join();
}

TEST_F(WindowMessageTest, ASendToAWindowWhoseThreadHasEndedAnswersZero) {
  HWND orphan = kNoWindow;
  std::thread owner([&orphan] {
    orphan = CreateWindowHandle([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 7; });
  });
  // The owning thread has ended, so the send answers 0 at once.
  owner.join();
  EXPECT_EQ(SendMessage(orphan, WM_USER, 0, 0), 0) << "instead of waiting for ever";
}

TEST_F(WindowMessageTest, AWaitingGetMessageWakesForAPostFromAnotherThread) {
  const HWND window = Recorder();
  std::atomic<bool> waiting{false};
  std::thread poster([&] {
    while (!waiting) std::this_thread::yield();
    PostMessage(window, WM_USER + 3, 0, 0);
  });
  // The flag is set before GetMessage, so the post may arrive before or during the wait; either
  // order must return it.
  waiting = true;
  MSG msg;
  ASSERT_EQ(GetMessage(&msg, kNoWindow, 0, 0), 1);
  EXPECT_EQ(msg.message, WM_USER + 3);
  poster.join();
}

// A sender whose thread ends the moment it sees its answer leaves the
// answering thread nothing to wake: every queue is woken all the while, so
// the senders look at their answers without waiting to be woken for them.
TEST_F(WindowMessageTest, ASenderThatEndsOnceAnsweredLeavesTheAnswererNothingGone) {
  // 200 senders run one after another, each on its own short-lived thread that ends as soon as it
  // has its answer.
  constexpr int kSenders = 200;
  constexpr UINT kAllSent = WM_USER + 1;
  const HWND window = Recorder();
  std::atomic<bool> sending{true};
  std::atomic<int> answered{0};
  // Keeps waking every queue until the senders are done, so answers are found without a wake aimed
  // at a thread that may already have ended.
  std::thread waker([&] {
    while (sending) {
      WakeAllQueues();
      std::this_thread::yield();
    }
  });
  std::thread senders([&] {
    for (int i = 0; i < kSenders; ++i) {
      std::thread([&] {
        if (SendMessage(window, WM_USER, 1, 0) == 2) ++answered;
      }).join();
    }
    sending = false;
    PostMessage(window, kAllSent, 0, 0);
  });
  MSG msg;
  // GetMessage handles the incoming sends while it waits. The loop ends with the kAllSent post,
  // which follows the last sender's join.
  while (GetMessage(&msg, kNoWindow, 0, 0) != 0 && msg.message != kAllSent) {
  }
  senders.join();
  waker.join();
  // Every sender got 1 doubled back as 2.
  EXPECT_EQ(answered, kSenders);
}

}  // namespace
