#include "platform/write_steps.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <utility>

#include "platform/desktop.h"

namespace platform {
namespace {

// The hook a test set on the desktop.
struct WriteStepHookSlot {
  static constexpr DesktopSlot kSlot = DesktopSlot::kWriteSteps;
  static constexpr bool kInherited = true;
  std::mutex mutex;
  WriteStepHook hook;
};

// The hook is copied out of the lock so that it may itself write files.
WriteStepFault Ask(WriteStep step, size_t bytes) {
  WriteStepHook hook;
  {
    WriteStepHookSlot& installed = Desktop::Current().Get<WriteStepHookSlot>();
    std::lock_guard lock(installed.mutex);
    hook = installed.hook;
  }
  return hook ? hook(step, bytes) : WriteStepFault{};
}

// True when the step may go ahead; else errno holds the fault's.
bool Allowed(WriteStep step) {
  const WriteStepFault fault = Ask(step, 0);
  if (fault.error == 0) return true;
  errno = fault.error;
  return false;
}

}  // namespace

void SetWriteStepHook(WriteStepHook hook) {
  WriteStepHookSlot& installed = Desktop::Current().Own<WriteStepHookSlot>();
  std::lock_guard lock(installed.mutex);
  installed.hook = std::move(hook);
}

int OpenForWriting(const char* path, int flags, mode_t mode) {
  if (!Allowed(WriteStep::kCreate)) return -1;
  return ::open(path, flags, mode);
}

int MakeTemporaryFile(std::string& pattern, int flags, int suffixLength) {
  if (!Allowed(WriteStep::kCreate)) return -1;
  return ::mkostemps(pattern.data(), suffixLength, flags);
}

ssize_t WriteSome(int fd, const void* data, size_t count) {
  const WriteStepFault fault = Ask(WriteStep::kWrite, count);
  if (fault.error != 0) {
    errno = fault.error;
    return -1;
  }
  return ::write(fd, data, std::min(count, fault.bytes));
}

int SyncFile(int fd) { return Allowed(WriteStep::kSync) ? ::fsync(fd) : -1; }

int CloseWritten(int fd) {
  // The descriptor goes whatever the answer, as close leaves it.
  if (!Allowed(WriteStep::kClose)) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return ::close(fd);
}

int RenameFile(const char* from, const char* to) {
  return Allowed(WriteStep::kRename) ? ::rename(from, to) : -1;
}

int LinkFile(const char* from, const char* to) {
  return Allowed(WriteStep::kRename) ? ::link(from, to) : -1;
}

}  // namespace platform
