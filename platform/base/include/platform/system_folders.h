// The Windows version the system believes it runs on, the Windows
// directory (the program's own data folder here) and the program's folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/scoped_setting.h"

namespace platform {

struct OSVERSIONINFOA {
  uint32_t dwOSVersionInfoSize = 0;
  uint32_t dwMajorVersion = 0;
  uint32_t dwMinorVersion = 0;
  uint32_t dwBuildNumber = 0;
  uint32_t dwPlatformId = 0;
  char szCSDVersion[128] = {};
};

// The platform ids of the version record.
inline constexpr uint32_t VER_PLATFORM_WIN32_WINDOWS = 1;  // Windows 95, 98, Me
inline constexpr uint32_t VER_PLATFORM_WIN32_NT = 2;

// Fills the record; false when its size field was not set first. The
// platform is NT unless a test says otherwise.
bool GetVersionExA(OSVERSIONINFOA* info);

// Copies the Windows directory (CP932, NUL-terminated) into `buffer` and
// answers its length; when it does not fit, answers the size needed and
// copies nothing. Here it is the folder of the running program, whose
// "Media" subfolder holds the program's installed sounds.
uint32_t GetWindowsDirectoryA(char* buffer, uint32_t size);
// The system folder, where installed libraries are looked for: the same
// folder here.
uint32_t GetSystemDirectoryA(char* buffer, uint32_t size);

// The folder that holds the running program (a host path).
std::string ProgramFolder();

struct HostSettings;

// The version GetVersionExA reports.
struct WindowsVersion {
  uint32_t major = 0;
  uint32_t minor = 0;
  uint32_t platformId = VER_PLATFORM_WIN32_NT;
};

// Test hooks: the version and the Windows directory the process reports
// while the guard lives.
class ScopedWindowsVersion {
 public:
  ScopedWindowsVersion(uint32_t major, uint32_t minor, uint32_t platformId = VER_PLATFORM_WIN32_NT);
  ~ScopedWindowsVersion();
  ScopedWindowsVersion(const ScopedWindowsVersion&) = delete;
  ScopedWindowsVersion& operator=(const ScopedWindowsVersion&) = delete;

 private:
  ScopedSetting<HostSettings, WindowsVersion> version_;
};

class ScopedWindowsDirectory {
 public:
  explicit ScopedWindowsDirectory(std::string folder);
  ~ScopedWindowsDirectory();
  ScopedWindowsDirectory(const ScopedWindowsDirectory&) = delete;
  ScopedWindowsDirectory& operator=(const ScopedWindowsDirectory&) = delete;

 private:
  ScopedSetting<HostSettings, std::optional<std::string>> folder_;
};

}  // namespace platform
