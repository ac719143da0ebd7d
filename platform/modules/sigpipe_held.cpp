/*
 * Keeps SIGPIPE blocked for the calling thread while the object lives. On leaving, a SIGPIPE that
 * became pending only in that time is consumed by a zero-timeout wait, retried after EINTR, so it
 * is never delivered. The thread's earlier mask is then restored.
 */
#include "platform/modules/sigpipe_held.h"

#include <pthread.h>

#include <cerrno>
#include <ctime>

namespace platform::reader {

namespace {

sigset_t PipeOnly() {
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  return pipe;
}

bool PipePending() {
  sigset_t pending;
  sigpending(&pending);
  return sigismember(&pending, SIGPIPE) == 1;
}

}  // namespace

SigpipeHeld::SigpipeHeld() : wasPending_(PipePending()) {
  const sigset_t pipe = PipeOnly();
  pthread_sigmask(SIG_BLOCK, &pipe, &previous_);
}

SigpipeHeld::~SigpipeHeld() {
  if (!wasPending_ && PipePending()) {
    const sigset_t pipe = PipeOnly();
    const timespec now{};
    while (sigtimedwait(&pipe, nullptr, &now) == -1 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace platform::reader
