/*
 * Runs nested message loops that end on a deadline, a condition, a waiting key press, a quit
 * message or an idle hook's verdict. RunNestedLoop pumps and dispatches messages and sleeps in
 * WaitMessageFor. PollWithoutMessages only sleeps between checks. Each thread keeps its own idle
 * hook, reached through ThreadIdleHook.
 */
#include "platform/message_loop.h"

#include <utility>

#include "platform/clock.h"
#include "platform/desktop.h"

namespace platform {

namespace {

struct IdleHookOfThread {
  static constexpr ThreadSlot kSlot = ThreadSlot::kIdleHook;
  IdleHook hook;
};

IdleHook& ThreadIdleHook() { return UiThread::Current().Get<IdleHookOfThread>().hook; }

// The signed difference survives tick-count wraparound: with a deadline of 0xFFFFFFF0 and a tick
// of 0x10, the difference is 0x20, which is positive, so the deadline counts as reached.
bool Reached(uint32_t deadline) { return static_cast<int32_t>(GetTickCount() - deadline) >= 0; }

// The time goes first: once it is up the condition is not asked again, so a
// wait of N polls asks its condition N times.
std::optional<LoopEnd> EndBeforeMessage(const LoopExit& exit) {
  if (exit.deadline && Reached(*exit.deadline)) return LoopEnd::kTimeUp;
  if (exit.done && exit.done()) return LoopEnd::kCondition;
  if (exit.onKeyDown && PeekMessage(nullptr, kNoWindow, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE)) {
    return LoopEnd::kKeyDown;
  }
  return std::nullopt;
}

uint32_t IdleWait(const LoopExit& exit) {
  if (!exit.deadline) return exit.idlePollMs;
  // When the deadline passed after the check, the subtraction wraps to a huge value and the poll
  // interval wins.
  const uint32_t left = *exit.deadline - GetTickCount();
  return left < exit.idlePollMs ? left : exit.idlePollMs;
}

}  // namespace

LoopEnd RunNestedLoop(const LoopExit& exit) {
  for (;;) {
    if (const std::optional<LoopEnd> end = EndBeforeMessage(exit)) return *end;
    MSG msg;
    if (PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // Posted again so that the enclosing loop also sees the quit and ends.
        PostQuitMessage(static_cast<int>(msg.wParam));
        return LoopEnd::kQuit;
      }
      // A filter that returns true has consumed the message, so it is neither translated nor
      // dispatched.
      if (exit.filter && exit.filter(&msg)) continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      continue;
    }
    const IdleHook& idle = ThreadIdleHook();
    if (idle && idle() == IdleVerdict::kAbandon) return LoopEnd::kAbandoned;
    // Waits only when the idle hook left no message behind, and never past the deadline.
    if (!PeekMessage(nullptr, kNoWindow, 0, 0, PM_NOREMOVE)) WaitMessageFor(IdleWait(exit));
  }
}

LoopEnd PollWithoutMessages(const LoopExit& exit) {
  for (;;) {
    if (exit.deadline && Reached(*exit.deadline)) return LoopEnd::kTimeUp;
    if (exit.done && exit.done()) return LoopEnd::kCondition;
    if (exit.onKeyDown && KeyDownWaiting(kNoWindow)) return LoopEnd::kKeyDown;
    Sleep(IdleWait(exit));
  }
}

bool HasIdleHook() { return static_cast<bool>(ThreadIdleHook()); }

IdleHook SetIdleHook(IdleHook hook) { return std::exchange(ThreadIdleHook(), std::move(hook)); }

}  // namespace platform
