// Every step by which the program puts a file on disk goes through these
// calls: making the file, each write, forcing it to disk, closing it and
// putting it in place under its name. A test installs a hook here to make any one
// step fail as a full disk or a refused permission makes it fail, to cut
// a write short, or to end the process between two steps. The program
// itself installs none, and then each call is the system call alone.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <limits>
#include <string>

namespace platform {

enum class WriteStep { kCreate, kWrite, kSync, kClose, kRename };

// What becomes of one step: with `error` set the step fails with that
// errno and does nothing; a write goes ahead with at most `bytes`.
struct WriteStepFault {
  int error = 0;
  size_t bytes = std::numeric_limits<size_t>::max();
};

// Asked before each step, with the byte count of a write (else 0).
using WriteStepHook = std::function<WriteStepFault(WriteStep step, size_t bytes)>;

// For the whole process; an empty hook removes the one installed.
void SetWriteStepHook(WriteStepHook hook);

// The system calls, each answering as the call does (errno set when it
// fails).
int OpenForWriting(const char* path, int flags, mode_t mode);
// mkostemps: the six X's before the pattern's last `suffixLength` bytes
// become the new file's own characters; the file is this user's alone.
int MakeTemporaryFile(std::string& pattern, int flags, int suffixLength = 0);
ssize_t WriteSome(int fd, const void* data, size_t count);
int SyncFile(int fd);
int CloseWritten(int fd);
int RenameFile(const char* from, const char* to);
// A second name for the file, which is never one that is taken.
int LinkFile(const char* from, const char* to);

}  // namespace platform
