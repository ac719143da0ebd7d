// Faults at the program's file-writing steps for tests: a disk that fills
// or refuses writes from a chosen step on, and a process that is killed
// just before a chosen step. Steps are counted from 0 in the order the
// program takes them, so every point of a save can be reached in turn.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <utility>

#include "platform/write_steps.h"

namespace platform::write_faults {

// The hook installed for the life of the scope.
class ScopedWriteStepHook {
 public:
  explicit ScopedWriteStepHook(WriteStepHook hook) { SetWriteStepHook(std::move(hook)); }
  ~ScopedWriteStepHook() { SetWriteStepHook({}); }
  ScopedWriteStepHook(const ScopedWriteStepHook&) = delete;
  ScopedWriteStepHook& operator=(const ScopedWriteStepHook&) = delete;
};

// Counts the steps taken; lets each go ahead.
inline WriteStepHook CountSteps(int* steps) {
  return [steps](WriteStep, size_t) {
    ++*steps;
    return WriteStepFault{};
  };
}

// Every step from the `first` on fails with `error`, as a disk that stays
// full or read-only does.
inline WriteStepHook FailFrom(int first, int error) {
  auto taken = std::make_shared<int>(0);
  return [taken, first, error](WriteStep, size_t) {
    return (*taken)++ >= first ? WriteStepFault{error} : WriteStepFault{};
  };
}

// From the `first` step on each write puts down one byte less than half
// of what it was asked, and the write after that finds the disk full:
// the way a disk runs out in the middle of a file.
inline WriteStepHook ShortThenFull(int first) {
  auto taken = std::make_shared<int>(0);
  auto cut = std::make_shared<bool>(false);
  return [taken, cut, first](WriteStep step, size_t bytes) {
    if ((*taken)++ < first || step != WriteStep::kWrite) return WriteStepFault{};
    if (*cut || bytes < 2) return WriteStepFault{ENOSPC};
    *cut = true;
    return WriteStepFault{0, bytes / 2 - 1};
  };
}

// Runs `work` in a child process that is killed just before its step
// `killAt`; true when it was killed, false when the work ended first.
inline bool RunKilledAtStep(int killAt, const std::function<void()>& work) {
  const pid_t child = ::fork();
  if (child == 0) {
    int taken = 0;
    SetWriteStepHook([&taken, killAt](WriteStep, size_t) {
      if (taken++ == killAt) ::kill(::getpid(), SIGKILL);
      return WriteStepFault{};
    });
    work();
    ::_exit(0);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace platform::write_faults
