/*
 * Drives a message loop on a fake clock for tests: it drains queued messages, advances time in
 * steps to each timer deadline, and answers modal dialogs while they wait. The constructor
 * installs OnIdle as the idle hook and the destructor puts the previous hook back. OnIdle gives
 * queued dialog answers in order, then runs script_, and abandons the wait once an answer meets
 * the wrong dialog or limit_ idle turns pass without progress. RunUntilIdle and OnIdle set
 * starved_ when a limit is hit, and GiveAnswer records a mismatch text.
 */
#include "platform/message_driver.h"

#include <algorithm>

#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/timers.h"
#include "platform/window.h"

namespace platform {

MessageDriver::MessageDriver(FakeClock& clock, uint32_t starvationLimit)
    : clock_(clock),
      limit_(starvationLimit),
      previousHook_(SetIdleHook([this] { return OnIdle(); })) {}

MessageDriver::~MessageDriver() { SetIdleHook(std::move(previousHook_)); }

// Returns false once limit_ messages have been dispatched and another is still queued. With a
// limit of 3, the fourth message marks the driver starved.
bool MessageDriver::RunUntilIdle() {
  MSG msg;
  for (uint32_t handled = 0; PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE); ++handled) {
    if (handled == limit_) {
      starved_ = true;
      return false;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return true;
}

// Messages are drained before and after each clock step, so every timer that comes due is handled
// before time moves on.
bool MessageDriver::RunFor(uint32_t milliseconds) {
  if (!RunUntilIdle()) return false;
  uint32_t left = milliseconds;
  while (left > 0) {
    // Steps to the next timer deadline, or by the whole remainder when no timer is pending. For
    // 100 ms with a timer due in 30, this advances 30 and then continues with 70 left.
    const uint32_t step = std::min(left, CurrentTimers().UntilNext().value_or(left));
    clock_.Advance(step);
    left -= step;
    if (!RunUntilIdle()) return false;
  }
  return true;
}

// Queued answers are given first in, first out. A template id of 0 means the answer is matched on
// the dialog's caption instead.
void MessageDriver::AnswerDialog(std::string caption, std::function<void(HWND)> answer) {
  answers_.push_back({0, std::move(caption), std::move(answer)});
}

void MessageDriver::AnswerDialog(int32_t templateId, std::function<void(HWND)> answer) {
  answers_.push_back({templateId, std::string(), std::move(answer)});
}

// Describes the active window. With no active window, it returns an empty ActiveDialog.
MessageDriver::ActiveDialog MessageDriver::CurrentDialog() {
  const HWND active = GetActiveWindow();
  if (active == kNoWindow) return ActiveDialog{};
  return ActiveDialog{active, DialogTemplateIdOf(active), GetWindowText(active)};
}

namespace {

std::string Describe(int32_t templateId, const std::string& caption) {
  if (templateId == 0) return "\"" + caption + "\"";
  return "dialog " + std::to_string(templateId) + " \"" + caption + "\"";
}

}  // namespace

// Expects at least one queued answer. The front answer is removed even when it does not fit, and
// then the mismatch text names both the expected and the actual dialog.
bool MessageDriver::GiveAnswer() {
  const ActiveDialog active = CurrentDialog();
  DialogAnswer next = std::move(answers_.front());
  answers_.pop_front();
  const bool fits =
      next.templateId != 0 ? active.templateId == next.templateId : active.caption == next.caption;
  if (active.window == kNoWindow || !fits) {
    mismatch_ = "an answer for " + Describe(next.templateId, next.caption) + " came to " +
                (active.window == kNoWindow ? std::string("no active window")
                                            : Describe(active.templateId, active.caption));
    return false;
  }
  next.answer(active.window);
  return true;
}

IdleVerdict MessageDriver::OnIdle() {
  // Answers are given while any are queued and no mismatch has been recorded. Each success resets
  // the idle count.
  if (!answers_.empty() && mismatch_.empty()) {
    if (!GiveAnswer()) return IdleVerdict::kAbandon;
    idleTurns_ = 0;
    return IdleVerdict::kKeepWaiting;
  }
  if (!mismatch_.empty()) return IdleVerdict::kAbandon;
  // When the script reports progress, the idle count restarts.
  if (script_ && script_()) {
    idleTurns_ = 0;
    return IdleVerdict::kKeepWaiting;
  }
  // After limit_ idle turns in a row with nothing to do, the wait is abandoned and the driver is
  // marked starved.
  if (++idleTurns_ < limit_) return IdleVerdict::kKeepWaiting;
  starved_ = true;
  return IdleVerdict::kAbandon;
}

}  // namespace platform
