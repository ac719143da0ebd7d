/*
 * Keeps the current UI thread's timers in a vector, keyed by window and id, with due times on the
 * 32-bit tick clock. Set adds or replaces a timer. TakeDue picks the earliest due timer that
 * matches a message filter and, when removing, reschedules it. UntilNext gives the shortest
 * remaining time. Timers with no window take ids from a running counter instead of the caller's
 * id.
 */
#include "platform/timers.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/desktop.h"

namespace platform {

// The difference is signed, so due times still order correctly when the tick count wraps. With due
// 5 and now 0xFFFFFFFB the result is 10; zero or less means due.
int32_t ThreadTimers::Remaining(const Timer& timer, uint32_t now) {
  return static_cast<int32_t>(timer.due - now);
}

UINT_PTR ThreadTimers::Set(HWND window, UINT_PTR id, UINT requested, TIMERPROC proc) {
  // Short requests are raised to kMinimumElapse, so a request of 0 still waits that long.
  const UINT elapse = std::max(requested, kMinimumElapse);
  const UINT_PTR timerId = window == kNoWindow ? nextThreadTimer_++ : id;
  const uint32_t due = GetTickCount() + elapse;
  for (Timer& timer : timers_) {
    if (timer.window == window && timer.id == timerId) {
      // Replacing a timer restarts it and gives it a new order, so it sorts after timers set
      // earlier that fall due at the same tick.
      timer = Timer{window, timerId, elapse, proc, due, nextOrder_++};
      return timerId;
    }
  }
  timers_.push_back(Timer{window, timerId, elapse, proc, due, nextOrder_++});
  return timerId;
}

bool ThreadTimers::Kill(HWND window, UINT_PTR id) {
  const auto match = [&](const Timer& t) { return t.window == window && t.id == id; };
  const auto end = std::remove_if(timers_.begin(), timers_.end(), match);
  const bool killed = end != timers_.end();
  timers_.erase(end, timers_.end());
  return killed;
}

void ThreadTimers::KillAllOf(HWND window) {
  std::erase_if(timers_, [window](const Timer& t) { return t.window == window; });
}

bool ThreadTimers::TakeDue(MSG* msg, HWND window, UINT first, UINT last, bool remove) {
  // A filter of 0 and 0 accepts any message.
  const bool inRange = (first == 0 && last == 0) || (WM_TIMER >= first && WM_TIMER <= last);
  if (!inRange) return false;
  const uint32_t now = GetTickCount();
  Timer* earliest = nullptr;
  for (Timer& timer : timers_) {
    // kThreadMessagesOnly matches only windowless timers, kNoWindow matches every timer, and any
    // other window must match exactly.
    if (window == kThreadMessagesOnly ? timer.window != kNoWindow
                                      : window != kNoWindow && timer.window != window) {
      continue;
    }
    if (Remaining(timer, now) > 0) continue;
    // Timers with the same due tick go in the order they were set.
    const bool sooner = earliest == nullptr || Remaining(timer, now) < Remaining(*earliest, now) ||
                        (timer.due == earliest->due && timer.order < earliest->order);
    if (sooner) earliest = &timer;
  }
  if (earliest == nullptr) return false;
  if (msg != nullptr) {
    *msg = MSG{earliest->window, WM_TIMER, earliest->id, reinterpret_cast<LPARAM>(earliest->proc)};
  }
  // Without remove, the timer stays due, so the next call returns it again. With remove it is
  // rescheduled from now rather than from its old due time, so missed intervals do not pile up.
  if (remove) earliest->due = now + earliest->elapse;
  return true;
}

std::optional<uint32_t> ThreadTimers::UntilNext() const {
  const uint32_t now = GetTickCount();
  std::optional<uint32_t> next;
  for (const Timer& timer : timers_) {
    // An overdue timer counts as 0; with no timers the result is nullopt.
    const uint32_t remaining = static_cast<uint32_t>(std::max(Remaining(timer, now), 0));
    if (!next || remaining < *next) next = remaining;
  }
  return next;
}

ThreadTimers& CurrentTimers() { return UiThread::Current().Get<ThreadTimers>(); }

}  // namespace platform
