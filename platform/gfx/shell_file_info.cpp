#include "platform/shell_file_info.h"

#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/paths.h"

namespace platform {

namespace {

constexpr UINT kTypeIndexFlags = SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES;

HIMAGELIST SystemSmallImages() {
  static const HIMAGELIST images =
      ImageList_Create(kShellSmallIconSize, kShellSmallIconSize, 0, 0, 0);
  return images;
}

// The extension with its ASCII letters in upper case; "" for none.
std::string TypeOf(std::string_view path) {
  const std::string_view name = path.substr(FileNameStart(path));
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return "";
  std::string type(name.substr(dot));
  for (char& ch : type)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return type;
}

// The desktop theme's picture of a file type: plain text, a web page, or
// else a document.
std::string IconNameOf(const std::string& type) {
  if (type == ".TXT") return "text-x-generic";
  if (type == ".HTM" || type == ".HTML") return "text-html";
  return "x-office-document";
}

// A type seen for the first time gets its picture at the end of the
// system's list, so the list's indexes are the types'.
int32_t IndexOf(const std::string& type) {
  static std::mutex guard;
  static std::map<std::string, int32_t> indexes;
  const std::lock_guard<std::mutex> lock(guard);
  const auto found = indexes.try_emplace(type, static_cast<int32_t>(indexes.size()));
  if (found.second) ImageList_AddIcon(SystemSmallImages(), LoadThemeIcon(IconNameOf(type)));
  return found.first->second;
}

}  // namespace

uintptr_t SHGetFileInfo(const char* path, DWORD, SHFILEINFOA* info, UINT size, UINT flags) {
  if (path == nullptr || info == nullptr || size < sizeof(SHFILEINFOA) ||
      (flags & kTypeIndexFlags) != kTypeIndexFlags)
    return 0;
  info->iIcon = IndexOf(TypeOf(path));
  return reinterpret_cast<uintptr_t>(SystemSmallImages());
}

}  // namespace platform
