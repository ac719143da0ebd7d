#include "platform/shell_file_info.h"

#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/desktop.h"
#include "platform/paths.h"

namespace platform {

namespace {

constexpr UINT kTypeIndexFlags = SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES;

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

// The desktop's list of small file-type pictures. A type seen for the
// first time gets its picture at the end of the list, so the list's
// indexes are the types'.
class SystemImages {
 public:
  static constexpr DesktopSlot kSlot = DesktopSlot::kImageLists;

  SystemImages() = default;
  SystemImages(const SystemImages&) = delete;
  SystemImages& operator=(const SystemImages&) = delete;
  ~SystemImages() {
    if (images_ != nullptr) ImageList_Destroy(images_);
  }

  int32_t IndexOf(const std::string& type) {
    const std::lock_guard lock(mutex_);
    const auto found = indexes_.try_emplace(type, static_cast<int32_t>(indexes_.size()));
    if (found.second) ImageList_AddIcon(ImagesLocked(), LoadThemeIcon(IconNameOf(type)));
    return found.first->second;
  }

  HIMAGELIST Images() {
    const std::lock_guard lock(mutex_);
    return ImagesLocked();
  }

 private:
  HIMAGELIST ImagesLocked() {
    if (images_ == nullptr)
      images_ = ImageList_Create(kShellSmallIconSize, kShellSmallIconSize, 0, 0, 0);
    return images_;
  }

  std::mutex mutex_;
  std::map<std::string, int32_t> indexes_;
  HIMAGELIST images_ = nullptr;
};

}  // namespace

uintptr_t SHGetFileInfo(const char* path, DWORD, SHFILEINFOA* info, UINT size, UINT flags) {
  if (path == nullptr || info == nullptr || size < sizeof(SHFILEINFOA) ||
      (flags & kTypeIndexFlags) != kTypeIndexFlags)
    return 0;
  SystemImages& images = Desktop::Current().Get<SystemImages>();
  info->iIcon = images.IndexOf(TypeOf(path));
  return reinterpret_cast<uintptr_t>(images.Images());
}

}  // namespace platform
