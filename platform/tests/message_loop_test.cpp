/*
 * Tests the order in which the headless message loop hands out work, and the ways its nested loops
 * and polls end. PeekMessage is expected to give posted messages first, then pending paints, then
 * input the display has read, and due timers last. RunNestedLoop dispatches until its LoopExit
 * says stop, while PollWithoutMessages only watches. Each fixture puts a fake clock in scope that
 * moves only when the test or the driver advances it, so every due time below is an exact number,
 * and the driver built on it runs scripts, answers dialogs and reports starvation instead of
 * hanging.
 */
#include "platform/message_loop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/display_backend.h"
#include "platform/input.h"
#include "platform/message_driver.h"
#include "platform/paint.h"
#include "platform/window.h"
#include "window_test_support.h"

namespace {

using namespace platform;
using ::testing::ElementsAre;

constexpr char kPaintedClass[] = "MessageLoopPainted";

// Timer ids that reached RecordTimer; the vector outlives each test, so the fixture constructor
// clears it first.
std::vector<UINT_PTR> fired;
void RecordTimer(HWND, UINT, UINT_PTR id, DWORD) { fired.push_back(id); }

class MessageLoopTest : public ::testing::Test {
 protected:
  MessageLoopTest() {
    fired.clear();
    // Every message dispatched to the fixture's window is logged with its wParam and answered with
    // 0; tests read the log to see what a loop actually ran and in what order.
    window_ = CreateWindowHandle([this](HWND, UINT message, WPARAM wParam, LPARAM) {
      handled_.push_back({message, wParam});
      return LRESULT{0};
    });
  }

  FakeClock clock_;
  // The scope guard and the driver both refer to clock_, which is declared first so it is built
  // before them and destroyed after them.
  ScopedClock scoped_{clock_};
  MessageDriver driver_{clock_, 100};
  HWND window_ = kNoWindow;
  std::vector<std::pair<UINT, WPARAM>> handled_;
};

TEST_F(MessageLoopTest, TimersFireOnlyWhenTheQueueIsIdle) {
  SetTimer(window_, 1, 50, nullptr);
  clock_.Advance(50);
  PostMessage(window_, WM_USER, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER) << "a posted message goes before a due timer";
  // Only once the posted message is taken does the due timer come out, with its id in wParam;
  // taking it moves its next due time to 100, so at 50 the queue is empty.
  ASSERT_TRUE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(msg.wParam, 1u);
  EXPECT_FALSE(PeekMessage(&msg, kNoWindow, 0, 0, PM_NOREMOVE)) << "due again 50 ms later";
}

TEST_F(MessageLoopTest, TimersFireInOrderOfDueTime) {
  // Timer 2 is due at 20, 40 and 60, the free timer at 25 and 50, and timer 1 at 30 and 60, so 60
  // ms of running gives the window 2, 1, 2 and then both at 60.
  SetTimer(window_, 1, 30, nullptr);
  SetTimer(window_, 2, 20, nullptr);
  // Made with no window, this timer is known by the id SetTimer returns and reports through
  // RecordTimer; its firings at 25 and 50 give the two entries in fired.
  const UINT_PTR free = SetTimer(kNoWindow, 0, 25, RecordTimer);
  ASSERT_TRUE(driver_.RunFor(60));
  std::vector<WPARAM> order;
  for (const auto& [message, wParam] : handled_) {
    if (message == WM_TIMER) order.push_back(wParam);
  }
  EXPECT_THAT(order, ElementsAre(2, 1, 2, 1, 2))
      << "at 60 both are due; the older timer goes first";
  EXPECT_THAT(fired, ElementsAre(free, free));
  EXPECT_TRUE(KillTimer(window_, 2));
  EXPECT_FALSE(KillTimer(window_, 2));
}

TEST_F(MessageLoopTest, DestroyingAWindowKillsItsTimers) {
  SetTimer(window_, 1, 10, nullptr);
  DestroyWindow(window_);
  clock_.Advance(10);
  EXPECT_FALSE(PeekMessage(nullptr, kNoWindow, 0, 0, PM_NOREMOVE));
}

TEST_F(MessageLoopTest, NestedLoopEndsOnItsConditionAfterHandlingMessages) {
  PostMessage(window_, WM_USER, 0, 0);
  PostMessage(window_, WM_USER + 1, 0, 0);
  LoopExit exit;
  exit.done = [this] { return handled_.size() == 2; };
  EXPECT_EQ(RunNestedLoop(exit), LoopEnd::kCondition);
  EXPECT_EQ(handled_.size(), 2u);
}

TEST_F(MessageLoopTest, NestedLoopEndsOnAQueuedKeyDownAndLeavesIt) {
  // The key-down sits behind a WM_USER, yet a loop with onKeyDown ends before dispatching either,
  // and the key is left queued for the outer loop, as the ranged peek shows.
  PostMessage(window_, WM_USER, 0, 0);
  PostMessage(window_, WM_KEYDOWN, 'A', 0);
  LoopExit exit;
  exit.onKeyDown = true;
  EXPECT_EQ(RunNestedLoop(exit), LoopEnd::kKeyDown);
  EXPECT_TRUE(handled_.empty()) << "the key was queued from the start";
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, kNoWindow, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
}

// A display that has already read a key from its server: the key waits in
// the display's own queue, where its descriptor no longer shows it.
class DisplayHoldingAKey : public HeadlessBackend {
 public:
  // std::exchange clears the flag and returns its old value, so only the first call delivers the
  // held 'A' as a key-down through keybd_event.
  void HandleEvents() override {
    if (std::exchange(holding_, false)) keybd_event('A', 0, 0, 0);
  }
  // A waiting key is reported until HandleEvents has delivered it, which lets a poll see the key
  // without taking it.
  bool KeyPressWaiting() override { return holding_; }
  bool holding() const { return holding_; }

 private:
  bool holding_ = true;
};

TEST_F(MessageLoopTest, AKeyTheDisplayHoldsIsTakenByALoopThatNeverWaits) {
  DisplayHoldingAKey display;
  const ScopedDisplay shown(display);
  SetFocus(window_);
  MSG msg;
  // Nothing is posted, painted or due, so the peek reads the display itself and the held key comes
  // out as a WM_KEYDOWN for the focused window.
  ASSERT_TRUE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>('A'));
}

// Timers come last: one that is always due again (a step that takes
// longer than its period) must not keep the display's events unread. The
// display is read once the paints are done, though: a window's first
// paint may be what readies it for keys (the word processor's view hands
// its editing surface the document then).
TEST_F(MessageLoopTest, TheDisplayIsReadAfterThePaintsAndBeforeADueTimer) {
  DisplayHoldingAKey display;
  const ScopedDisplay shown(display);
  RegisterTestClass(kPaintedClass, DefWindowProc);
  const HWND painted =
      CreateWindowEx(0, kPaintedClass, "", WS_VISIBLE, 0, 0, 10, 10, kNoWindow, 0, nullptr);
  SetFocus(window_);
  SetTimer(window_, 1, 10, nullptr);
  clock_.Advance(10);
  MSG msg;
  // A paint, a held key and a due timer all wait here; the paint comes first and the display has
  // not been read yet.
  ASSERT_TRUE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
  EXPECT_TRUE(display.holding()) << "the display is read once the paints are done";
  // With the paint validated, the next peek reads the display before looking at timers.
  ValidateRect(painted, nullptr);
  ASSERT_TRUE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN)) << "the key goes before the due timer";
  ASSERT_TRUE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER)) << "then the timer, still due";
  DestroyWindow(painted);
}

// A poll in the middle of a command runs nothing meanwhile: what is posted
// stays queued, timers do not fire, the display's events stay unread; a
// key-down ends it, queued or still held by the display.
TEST_F(MessageLoopTest, APollRunsNothingAndEndsAtAKeyQueuedOrHeldByTheDisplay) {
  PostMessage(window_, WM_USER, 0, 0);
  SetTimer(window_, 1, 10, nullptr);
  LoopExit exit;
  exit.onKeyDown = true;
  exit.idlePollMs = 5;
  exit.deadline = GetTickCount() + 100;
  // With no condition and no key, the poll runs to the deadline at 100 although a message is
  // posted and the timer keeps coming due; handled_ stays empty, as checked at the end.
  EXPECT_EQ(PollWithoutMessages(exit), LoopEnd::kTimeUp);
  EXPECT_EQ(GetTickCount(), 100u);
  int polls = 0;
  // The condition is asked at the start and after each 5 ms pause: calls at 100, 105 and 110, the
  // third returning true, well before the new deadline of 200.
  exit.done = [&polls] { return ++polls == 3; };
  exit.deadline = GetTickCount() + 100;
  EXPECT_EQ(PollWithoutMessages(exit), LoopEnd::kCondition);
  EXPECT_EQ(GetTickCount(), 110u) << "asked every 5 ms";
  exit.done = nullptr;
  {
    DisplayHoldingAKey display;
    const ScopedDisplay shown(display);
    // The display's waiting key ends the poll through KeyPressWaiting alone, without HandleEvents
    // delivering it.
    EXPECT_EQ(PollWithoutMessages(exit), LoopEnd::kKeyDown);
    EXPECT_TRUE(display.holding()) << "the key is left for the loop to read";
  }
  PostMessage(window_, WM_KEYDOWN, 'B', 0);
  EXPECT_EQ(PollWithoutMessages(exit), LoopEnd::kKeyDown);
  EXPECT_TRUE(handled_.empty());
}

TEST_F(MessageLoopTest, NestedLoopEndsAtItsTimeOnTheClock) {
  // Period 100 and deadline 250: the loop lets the clock run to 250, dispatching WM_TIMER at 100
  // and 200 on the way.
  SetTimer(window_, 7, 100, nullptr);
  LoopExit exit;
  exit.deadline = GetTickCount() + 250;
  EXPECT_EQ(RunNestedLoop(exit), LoopEnd::kTimeUp);
  EXPECT_EQ(GetTickCount(), 250u);
  EXPECT_EQ(handled_.size(), 2u) << "the timer fired at 100 and 200 meanwhile";
}

TEST_F(MessageLoopTest, NestedLoopPassesTheQuitOn) {
  // The nested loop ends at the quit without consuming it for good: the outer GetMessage still
  // sees WM_QUIT, returns 0 and carries exit code 4.
  PostQuitMessage(4);
  EXPECT_EQ(RunNestedLoop(LoopExit{}), LoopEnd::kQuit);
  MSG msg;
  EXPECT_EQ(GetMessage(&msg, kNoWindow, 0, 0), 0);
  EXPECT_EQ(msg.wParam, 4u);
}

TEST_F(MessageLoopTest, TheScriptAnswersANestedLoop) {
  bool answered = false;
  // The script acts once: the first call posts a message and returns true to say it did something,
  // every later call returns false.
  driver_.SetScript([&] {
    if (answered) return false;
    answered = true;
    PostMessage(window_, WM_USER + 2, 0, 0);
    return true;
  });
  LoopExit exit;
  exit.done = [this] { return !handled_.empty(); };
  EXPECT_EQ(RunNestedLoop(exit), LoopEnd::kCondition);
  EXPECT_FALSE(driver_.starved());
}

TEST_F(MessageLoopTest, ALoopThatNeverEndsStarvesInsteadOfHanging) {
  LoopExit exit;
  // A condition that never holds and nothing to run: the driver abandons the loop and records
  // starvation, so the test ends instead of hanging.
  exit.done = [] { return false; };
  EXPECT_EQ(RunNestedLoop(exit), LoopEnd::kAbandoned);
  EXPECT_TRUE(driver_.starved());
}

// One dialog-answer case; name becomes the test's suffix, and mismatch is the text the driver
// should report, empty when the answer reached its dialog.
struct DialogAnswerCase {
  const char* name;
  const char* expected;  // caption the answer names
  const char* active;    // caption of the active window, nullptr for none
  LoopEnd end;
  const char* mismatch;
};

class DialogAnswerTest : public MessageLoopTest,
                         public ::testing::WithParamInterface<DialogAnswerCase> {};

TEST_P(DialogAnswerTest, AnAnswerGoesOnlyToTheDialogItNames) {
  const DialogAnswerCase& c = GetParam();
  WNDCLASS dialogClass;
  dialogClass.lpfnWndProc = DefWindowProc;
  dialogClass.lpszClassName = "ScriptedDialog";
  RegisterClass(dialogClass);
  if (c.active != nullptr) {
    const HWND dialog = CreateWindowEx(0, "ScriptedDialog", c.active, WS_VISIBLE, 0, 0, 100, 50,
                                       kNoWindow, 0, nullptr);
    SetActiveWindow(dialog);
  }
  HWND answered = kNoWindow;
  driver_.AnswerDialog(c.expected, [&answered](HWND dialog) { answered = dialog; });
  LoopExit exit;
  exit.done = [&answered] { return answered != kNoWindow; };
  EXPECT_EQ(RunNestedLoop(exit), c.end);
  // The callback ran exactly when the loop ended on its condition, and in every case the queued
  // answer was used up.
  EXPECT_EQ(answered != kNoWindow, c.end == LoopEnd::kCondition);
  EXPECT_EQ(driver_.mismatch(), c.mismatch);
  EXPECT_EQ(driver_.pendingAnswers(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DialogAnswerTest,
    ::testing::Values(DialogAnswerCase{"Named", "Confirm", "Confirm", LoopEnd::kCondition, ""},
                      DialogAnswerCase{"OtherDialog", "Confirm", "Replace", LoopEnd::kAbandoned,
                                       "an answer for \"Confirm\" came to \"Replace\""},
                      DialogAnswerCase{"NoDialog", "Confirm", nullptr, LoopEnd::kAbandoned,
                                       "an answer for \"Confirm\" came to no active window"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageLoopTest, AMismatchAbandonsEveryLaterLoopToo) {
  // Two answers and no active dialog: the first is used up by the mismatch, after which every loop
  // is abandoned without handing out the second.
  driver_.AnswerDialog("Confirm", [](HWND) {});
  driver_.AnswerDialog("Confirm", [](HWND) {});
  LoopExit exit;
  exit.done = [] { return false; };
  EXPECT_EQ(RunNestedLoop(exit), LoopEnd::kAbandoned);
  EXPECT_EQ(RunNestedLoop(exit), LoopEnd::kAbandoned);
  EXPECT_EQ(driver_.pendingAnswers(), 1u) << "the second answer is not given out";
}

// Reposts every message it handles, so its queue can never drain.
LRESULT PostsToItself(HWND window, UINT message, WPARAM, LPARAM) {
  PostMessage(window, message, 0, 0);
  return 0;
}

TEST_F(MessageLoopTest, AQueueThatNeverEmptiesStarvesRunUntilIdle) {
  // One posted message keeps PostsToItself busy forever; RunUntilIdle gives up, returns false and
  // marks the driver starved.
  const HWND busy = CreateWindowHandle(PostsToItself);
  PostMessage(busy, WM_USER, 0, 0);
  EXPECT_FALSE(driver_.RunUntilIdle());
  EXPECT_TRUE(driver_.starved());
}

}  // namespace
