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
  uint32_t major = kDefaultMajor;
  uint32_t minor = kDefaultMinor;
  uint32_t platformId = VER_PLATFORM_WIN32_NT;
  std::optional<std::string> windowsDirectory;
};

namespace {

HostSettings& State() { return Desktop::Current().Get<HostSettings>(); }

}  // namespace

bool GetVersionExA(OSVERSIONINFOA* info) {
  if (info == nullptr || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) return false;
  HostSettings& state = State();
  std::lock_guard lock(state.mutex);
  info->dwMajorVersion = state.major;
  info->dwMinorVersion = state.minor;
  info->dwBuildNumber = 0;
  info->dwPlatformId = state.platformId;
  info->szCSDVersion[0] = '\0';
  return true;
}

std::string ProgramFolder() {
  std::array<char, 4096> buffer{};
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return ".";
  const std::string path(buffer.data(), static_cast<size_t>(length));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

uint32_t GetWindowsDirectoryA(char* buffer, uint32_t size) {
  std::string folder;
  {
    HostSettings& state = State();
    std::lock_guard lock(state.mutex);
    if (state.windowsDirectory) folder = *state.windowsDirectory;
  }
  if (folder.empty()) {
    const std::string host = ProgramFolder();
    folder = Utf8ToSjis(host).value_or(host);
  }
  const auto length = static_cast<uint32_t>(folder.size());
  if (buffer == nullptr || size <= length) return length + 1;
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return length;
}

uint32_t GetSystemDirectoryA(char* buffer, uint32_t size) {
  return GetWindowsDirectoryA(buffer, size);
}

ScopedWindowsVersion::ScopedWindowsVersion(uint32_t major, uint32_t minor, uint32_t platformId) {
  {
    HostSettings& inherited = State();
    std::lock_guard lock(inherited.mutex);
    previousMajor_ = inherited.major;
    previousMinor_ = inherited.minor;
    previousPlatformId_ = inherited.platformId;
  }
  place_ = &Desktop::Current().Own<HostSettings>();
  std::lock_guard lock(place_->mutex);
  place_->major = major;
  place_->minor = minor;
  place_->platformId = platformId;
}

ScopedWindowsVersion::~ScopedWindowsVersion() {
  std::lock_guard lock(place_->mutex);
  place_->major = previousMajor_;
  place_->minor = previousMinor_;
  place_->platformId = previousPlatformId_;
}

ScopedWindowsDirectory::ScopedWindowsDirectory(std::string folder) {
  {
    HostSettings& inherited = State();
    std::lock_guard lock(inherited.mutex);
    previous_ = inherited.windowsDirectory;
  }
  place_ = &Desktop::Current().Own<HostSettings>();
  std::lock_guard lock(place_->mutex);
  place_->windowsDirectory = std::move(folder);
}

ScopedWindowsDirectory::~ScopedWindowsDirectory() {
  std::lock_guard lock(place_->mutex);
  place_->windowsDirectory = std::move(previous_);
}

}  // namespace platform
