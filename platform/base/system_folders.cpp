/*
 * Answers version and Windows-folder queries from per-desktop host settings. Tests can override
 * these for a scope through the scoped classes, which use the getter and setter pairs below. Every
 * read and write of the settings takes their mutex.
 */
#include "platform/system_folders.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/desktop.h"
#include "platform/sjis.h"

namespace platform {

namespace {

// The version the system reports: Windows 7, which takes every
// "XP or later" branch. Tests choose another.
constexpr uint32_t kDefaultMajor = 6;
constexpr uint32_t kDefaultMinor = 1;

}  // namespace

// The system a test pretends to run on: its version and folder.
struct HostSettings {
  static constexpr DesktopSlot kSlot = DesktopSlot::kSystemFolders;
  static constexpr bool kInherited = true;
  std::mutex mutex;
  WindowsVersion version{kDefaultMajor, kDefaultMinor, VER_PLATFORM_WIN32_NT};
  // Empty means no folder was chosen; the program's own folder is used instead.
  std::optional<std::string> windowsDirectory;
};

namespace {

HostSettings& State() { return Desktop::Current().Get<HostSettings>(); }

WindowsVersion VersionOf(HostSettings& settings) {
  std::lock_guard lock(settings.mutex);
  return settings.version;
}

void SetVersion(HostSettings& settings, WindowsVersion version) {
  std::lock_guard lock(settings.mutex);
  settings.version = version;
}

std::optional<std::string> WindowsDirectoryOf(HostSettings& settings) {
  std::lock_guard lock(settings.mutex);
  return settings.windowsDirectory;
}

void SetWindowsDirectory(HostSettings& settings, std::optional<std::string> folder) {
  std::lock_guard lock(settings.mutex);
  settings.windowsDirectory = std::move(folder);
}

}  // namespace

bool GetVersionExA(OSVERSIONINFOA* info) {
  // The size field must match the ANSI structure exactly; the build number is 0 and the service
  // pack text is empty.
  if (info == nullptr || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) return false;
  const WindowsVersion version = VersionOf(State());
  info->dwMajorVersion = version.major;
  info->dwMinorVersion = version.minor;
  info->dwBuildNumber = 0;
  info->dwPlatformId = version.platformId;
  info->szCSDVersion[0] = '\0';
  return true;
}

std::string ProgramFolder() {
  std::array<char, 4096> buffer{};
  // The folder of the running executable. "." is returned when the link cannot be read, and "/"
  // for a file at the root or a path with no slash: "/opt/app/bin/x" gives "/opt/app/bin".
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return ".";
  const std::string path(buffer.data(), static_cast<size_t>(length));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

uint32_t GetWindowsDirectoryA(char* buffer, uint32_t size) {
  // An empty chosen folder also falls back to the program folder, converted to CP932 or kept as it
  // is when it does not convert.
  std::string folder = WindowsDirectoryOf(State()).value_or(std::string());
  if (folder.empty()) {
    const std::string host = ProgramFolder();
    folder = Utf8ToSjis(host).value_or(host);
  }
  const auto length = static_cast<uint32_t>(folder.size());
  // Too small a buffer returns the size needed including the zero, and success returns the length
  // without it. For "/opt", size 4 returns 5 and writes nothing, while size 5 copies it and
  // returns 4.
  if (buffer == nullptr || size <= length) return length + 1;
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return length;
}

uint32_t GetSystemDirectoryA(char* buffer, uint32_t size) {
  // Reports the same folder as the Windows directory.
  return GetWindowsDirectoryA(buffer, size);
}

ScopedWindowsVersion::ScopedWindowsVersion(uint32_t major, uint32_t minor, uint32_t platformId)
    : version_(WindowsVersion{major, minor, platformId}, VersionOf, SetVersion) {}

ScopedWindowsVersion::~ScopedWindowsVersion() = default;

ScopedWindowsDirectory::ScopedWindowsDirectory(std::string folder)
    : folder_(std::move(folder), WindowsDirectoryOf, SetWindowsDirectory) {}

ScopedWindowsDirectory::~ScopedWindowsDirectory() = default;

}  // namespace platform
