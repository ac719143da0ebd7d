/*
 * Answers the version-resource calls only for the running program's own file. The data is a bare
 * VS_FIXEDFILEINFO built from the compile-time version numbers, unless a test chose another
 * version or chose none through ScopedProgramVersion. The size query, the data copy and
 * VerQueryValue of the root block work together on that one structure.
 */
#include "platform/version_info.h"

#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop.h"
#include "platform/paths.h"
#include "platform/win_error.h"

namespace platform {

namespace {

constexpr char kRootBlock[] = "\\";

// High word and low word: Pack(2, 5) gives 0x00020005.
constexpr DWORD Pack(DWORD high, DWORD low) { return high << 16 | low; }

}  // namespace

// The version a test set, when it set one.
struct ChosenVersion {
  static constexpr DesktopSlot kSlot = DesktopSlot::kVersion;
  static constexpr bool kInherited = true;
  std::mutex mutex;
  // The outer optional says whether a test chose; an empty inner one means the program has no
  // version data.
  std::optional<std::optional<VS_FIXEDFILEINFO>> version;
};

namespace {

ChosenVersion& Chosen() { return Desktop::Current().Get<ChosenVersion>(); }

std::optional<VS_FIXEDFILEINFO> ProgramVersion() {
  {
    ChosenVersion& chosen = Chosen();
    std::lock_guard lock(chosen.mutex);
    // A chosen value wins, even an empty one.
    if (chosen.version) return *chosen.version;
  }
  VS_FIXEDFILEINFO info;
  info.dwFileVersionMS = Pack(LEXORA_VERSION_MAJOR, LEXORA_VERSION_MINOR);
  info.dwFileVersionLS = Pack(LEXORA_VERSION_PATCH, LEXORA_VERSION_TWEAK);
  info.dwProductVersionMS = info.dwFileVersionMS;
  info.dwProductVersionLS = info.dwFileVersionLS;
  return info;
}

// The name must match what GetModuleFileName reports, or it must convert to a host path that the
// filesystem finds equivalent to the running executable. Any error counts as no match.
bool IsProgramFile(const char* file) {
  if (file == nullptr) return false;
  // The name GetModuleFileName answers, even where the program's drive
  // stands for another folder.
  char module[MAX_PATH] = {};
  if (GetModuleFileName(HMODULE{}, module, sizeof module) > 0 && std::string_view(file) == module)
    return true;
  const std::optional<std::string> host = HostPath(file);
  std::array<char, 4096> self{};
  const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
  if (!host || length <= 0) return false;
  std::error_code error;
  return std::filesystem::equivalent(*host, std::string(self.data(), static_cast<size_t>(length)),
                                     error) &&
         !error;
}

}  // namespace

DWORD GetFileVersionInfoSize(const char* file, DWORD* handle) {
  if (handle != nullptr) *handle = 0;
  if (!IsProgramFile(file) || !ProgramVersion()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  return sizeof(VS_FIXEDFILEINFO);
}

BOOL GetFileVersionInfo(const char* file, DWORD /*handle*/, DWORD size, void* data) {
  // The buffer is checked first, so too small a buffer reports ERROR_INSUFFICIENT_BUFFER even for
  // another file.
  if (data == nullptr || size < sizeof(VS_FIXEDFILEINFO)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  const std::optional<VS_FIXEDFILEINFO> info = ProgramVersion();
  if (!IsProgramFile(file) || !info) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  std::memcpy(data, &*info, sizeof *info);
  return 1;
}

BOOL VerQueryValue(const void* block, const char* subBlock, void** buffer, UINT* length) {
  // Only the root block is served, by pointing into the caller's block without copying.
  if (block == nullptr || subBlock == nullptr || buffer == nullptr || length == nullptr ||
      std::string_view(subBlock) != kRootBlock)
    return 0;
  VS_FIXEDFILEINFO info;
  std::memcpy(&info, block, sizeof info);
  if (info.dwSignature != VS_FFI_SIGNATURE) return 0;
  *buffer = const_cast<void*>(block);
  *length = sizeof(VS_FIXEDFILEINFO);
  return 1;
}

ScopedProgramVersion::ScopedProgramVersion(std::optional<VS_FIXEDFILEINFO> version) {
  {
    ChosenVersion& inherited = Chosen();
    std::lock_guard lock(inherited.mutex);
    // Saves what the current desktop sees, which may be inherited, so the destructor puts it back.
    previous_ = inherited.version;
  }
  // Keeps the desktop's own copy, so the destructor restores the same object it changed.
  place_ = &Desktop::Current().Own<ChosenVersion>();
  std::lock_guard lock(place_->mutex);
  place_->version = version;
}

ScopedProgramVersion::~ScopedProgramVersion() {
  std::lock_guard lock(place_->mutex);
  place_->version = previous_;
}

}  // namespace platform
