/*
 * Keeps a Win32-style last-error code for each UI thread and maps POSIX errno values onto Win32
 * error codes. The code lives in a slot of the current UiThread, reached through LastError, which
 * both GetLastError and SetLastError use.
 */
#include "platform/win_error.h"

#include <cerrno>

#include "platform/desktop.h"

namespace platform {
namespace {

struct LastErrorOfThread {
  static constexpr ThreadSlot kSlot = ThreadSlot::kLastError;
  uint32_t error = ERROR_SUCCESS;
};

uint32_t& LastError() { return UiThread::Current().Get<LastErrorOfThread>().error; }

}  // namespace

uint32_t GetLastError() { return LastError(); }

void SetLastError(uint32_t error) { LastError() = error; }

// Any errno without a listed case becomes ERROR_ACCESS_DENIED, and ENOSPC and EDQUOT both become
// ERROR_DISK_FULL.
uint32_t ErrorFromErrno(int error) {
  switch (error) {
    case 0:
      return ERROR_SUCCESS;
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case EFBIG:
      return ERROR_FILE_TOO_LARGE;
    case EROFS:
      return ERROR_WRITE_PROTECT;
    case EISDIR:
      return ERROR_DIRECTORY;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case ELOOP:
      return ERROR_CANT_RESOLVE_FILENAME;
    case EIO:
      return ERROR_GEN_FAILURE;
    default:
      return ERROR_ACCESS_DENIED;
  }
}

}  // namespace platform
