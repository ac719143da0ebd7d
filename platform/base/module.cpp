/*
 * Loads shared libraries for module names. A trailing ".dll" in any case becomes ".so", a name
 * with a folder loads from there alone, and other names are looked for in a test-chosen folder
 * only, else the program's folder, else dlopen's own search. Entry points are looked up as given,
 * and a decorated "_name@digits" falls back to the bare name. ScopedModuleFolder sets the search
 * folder for its lifetime and puts back what was set before.
 */
#include "platform/module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/desktop.h"
#include "platform/paths.h"
#include "platform/system_folders.h"

namespace platform {

namespace {

constexpr char kWindowsExtension[] = ".dll";
constexpr char kHostExtension[] = ".so";

}  // namespace

// The one folder modules are looked for in, when a test chose one.
struct SearchOverride {
  static constexpr DesktopSlot kSlot = DesktopSlot::kModules;
  static constexpr bool kInherited = true;
  std::mutex mutex;
  bool active = false;
  std::string folder;
};

namespace {

SearchOverride& Override() { return Desktop::Current().Get<SearchOverride>(); }

// Letters are compared case-insensitively, so "KERNEL.DLL" ends with ".dll".
bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), text.end() - suffix.size(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

// A file missing from the folder gives nullptr. Because the path holds '/', dlopen opens it as
// given and does not search.
HMODULE OpenFrom(const std::string& folder, const std::string& file) {
  const std::string path = folder + "/" + file;
  if (::access(path.c_str(), F_OK) != 0) return nullptr;
  return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

constexpr char kDecorationPrefix = '_';
constexpr char kDecorationSeparator = '@';

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
  });
}

}  // namespace

// "_Foo@8" gives "Foo". "Foo@8" (no '_'), "_@8" (nothing between), "_Foo@" (no digits) and
// "_Foo@x" stay as they are. The last '@' counts, so "_a@b@12" gives "a@b".
std::string UndecoratedEntryPoint(std::string_view entryPoint) {
  const size_t separator = entryPoint.rfind(kDecorationSeparator);
  if (entryPoint.size() < 2 || entryPoint.front() != kDecorationPrefix ||
      separator == std::string_view::npos || separator < 2 ||
      !AllDigits(entryPoint.substr(separator + 1))) {
    return std::string(entryPoint);
  }
  return std::string(entryPoint.substr(1, separator - 1));
}

// "zip32.DLL" becomes "zip32.so" and "foo" becomes "foo.so". Only ".dll" is taken off, so "foo.so"
// becomes "foo.so.so".
std::string ModuleFileName(std::string_view moduleName) {
  if (EndsWithIgnoringCase(moduleName, kWindowsExtension)) {
    moduleName.remove_suffix(std::string_view(kWindowsExtension).size());
  }
  return std::string(moduleName) + std::string(kHostExtension);
}

HMODULE LoadLibraryA(const char* moduleName) {
  if (moduleName == nullptr || *moduleName == '\0') return nullptr;
  const std::string file = ModuleFileName(moduleName);
  // A module named with its folder is loaded from there only.
  if (FileNameStart(file) > 0) {
    const std::optional<std::string> host = HostPath(file);
    return host ? ::dlopen(host->c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
  }
  {
    SearchOverride& search = Override();
    std::lock_guard lock(search.mutex);
    // With a test folder set, no other place is tried.
    if (search.active) return OpenFrom(search.folder, file);
  }
  if (HMODULE own = OpenFrom(ProgramFolder(), file)) return own;
  // A bare file name makes dlopen use the system's library search.
  return ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
}

// The undecorated name is only tried when it differs from the one given.
FARPROC GetProcAddress(HMODULE module, const char* entryPoint) {
  if (module == nullptr || entryPoint == nullptr) return nullptr;
  if (void* exact = ::dlsym(module, entryPoint)) return reinterpret_cast<FARPROC>(exact);
  const std::string undecorated = UndecoratedEntryPoint(entryPoint);
  if (undecorated == entryPoint) return nullptr;
  return reinterpret_cast<FARPROC>(::dlsym(module, undecorated.c_str()));
}

// A null module gives false without calling dlclose.
bool FreeLibrary(HMODULE module) { return module != nullptr && ::dlclose(module) == 0; }

Module::~Module() { FreeLibrary(handle_); }

// This object's own library is freed before taking the other's, and the other is left holding
// nullptr.
Module& Module::operator=(Module&& other) noexcept {
  if (this != &other) {
    FreeLibrary(handle_);
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

// The settings seen now are saved for the destructor. The change is made through place_, and the
// destructor writes back to that same object.
ScopedModuleFolder::ScopedModuleFolder(std::string folder) {
  {
    SearchOverride& inherited = Override();
    std::lock_guard lock(inherited.mutex);
    previous_ = inherited.folder;
    previousSet_ = inherited.active;
  }
  place_ = &Desktop::Current().Own<SearchOverride>();
  std::lock_guard lock(place_->mutex);
  place_->folder = std::move(folder);
  place_->active = true;
}

ScopedModuleFolder::~ScopedModuleFolder() {
  SearchOverride& search = *place_;
  std::lock_guard lock(search.mutex);
  search.folder = std::move(previous_);
  search.active = previousSet_;
}

}  // namespace platform
