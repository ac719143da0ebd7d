// The system's error codes, answered by the registry calls and kept per
// thread as the last error by the calls that report through it.
#pragma once

#include <cstdint>

namespace platform {

using LONG = int32_t;

enum : LONG {
  ERROR_SUCCESS = 0,
  ERROR_FILE_NOT_FOUND = 2,
  ERROR_PATH_NOT_FOUND = 3,
  ERROR_ACCESS_DENIED = 5,
  ERROR_INVALID_HANDLE = 6,
  ERROR_NOT_ENOUGH_MEMORY = 8,
  ERROR_NO_MORE_FILES = 18,
  ERROR_WRITE_PROTECT = 19,
  ERROR_GEN_FAILURE = 31,
  ERROR_FILE_EXISTS = 80,
  ERROR_INVALID_PARAMETER = 87,
  ERROR_DISK_FULL = 112,
  ERROR_INSUFFICIENT_BUFFER = 122,
  ERROR_INVALID_NAME = 123,
  ERROR_ALREADY_EXISTS = 183,
  ERROR_FILENAME_EXCED_RANGE = 206,
  ERROR_FILE_TOO_LARGE = 223,
  ERROR_MORE_DATA = 234,
  ERROR_NO_MORE_ITEMS = 259,
  ERROR_DIRECTORY = 267,
  ERROR_KEY_DELETED = 1018,
  ERROR_CANT_RESOLVE_FILENAME = 1921,
};

uint32_t GetLastError();
// The system's error for a host call's errno: a full disk, a read-only
// disk, a folder where a file was asked for and the like each have their
// own; what has none is ERROR_ACCESS_DENIED.
uint32_t ErrorFromErrno(int error);
void SetLastError(uint32_t error);

}  // namespace platform
