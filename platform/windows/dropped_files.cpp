/*
 * Builds and reads narrow DROPFILES blocks: a header, then NUL-terminated paths, with an empty
 * string ending the list. MakeDroppedFiles builds a block, DragQueryFile and DragQueryPoint parse
 * it afresh on each call through DroppedList, and DragFinish frees it. Windows opt in to drops
 * through the WS_EX_ACCEPTFILES style, and FileDropWindowOf finds the nearest window that has it.
 */
#include "platform/dropped_files.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace platform {
namespace {

// The paths of a list as views into its block, which stays locked while
// they are read; empty for a handle that is no list.
class DroppedList {
 public:
  // A list marked wide, or one whose pFiles points past the block, stays invalid. Paths are read
  // until an empty string. A last path with no NUL before the block's end is dropped, but the list
  // stays valid. After the header, the bytes "a\0bc\0\0" give {"a", "bc"}.
  explicit DroppedList(HDROP drop) : drop_(drop) {
    const auto* bytes = static_cast<const char*>(GlobalLock(drop));
    if (bytes == nullptr) return;
    locked_ = true;
    const size_t size = GlobalSize(drop);
    if (size < sizeof(DROPFILES)) return;
    std::memcpy(&header_, bytes, sizeof header_);
    if (header_.fWide != 0 || header_.pFiles > size) return;
    size_t at = header_.pFiles;
    while (at < size && bytes[at] != '\0') {
      const auto* end = static_cast<const char*>(std::memchr(bytes + at, '\0', size - at));
      if (end == nullptr) break;
      paths_.emplace_back(bytes + at, static_cast<size_t>(end - (bytes + at)));
      at = static_cast<size_t>(end - bytes) + 1;
    }
    valid_ = true;
  }
  // The views in paths_ point into the block, so it is unlocked only here, and only if the lock
  // succeeded.
  ~DroppedList() {
    if (locked_) GlobalUnlock(drop_);
  }
  DroppedList(const DroppedList&) = delete;
  DroppedList& operator=(const DroppedList&) = delete;

  bool valid() const { return valid_; }
  const DROPFILES& header() const { return header_; }
  const std::vector<std::string_view>& paths() const { return paths_; }

 private:
  HDROP drop_;
  bool locked_ = false;
  bool valid_ = false;
  DROPFILES header_;
  std::vector<std::string_view> paths_;
};

}  // namespace

void DragAcceptFiles(HWND window, BOOL accept) {
  const auto style = static_cast<DWORD>(GetWindowLong(window, GWL_EXSTYLE));
  // Sets or clears only the accept bit; the style is written only when it changes.
  const DWORD wanted = accept != 0 ? style | WS_EX_ACCEPTFILES : style & ~WS_EX_ACCEPTFILES;
  if (wanted != style) SetWindowLong(window, GWL_EXSTYLE, static_cast<int32_t>(wanted));
}

// Walks from the window itself up through its parents; kNoWindow when none accepts files.
HWND FileDropWindowOf(HWND window) {
  for (HWND at = window; at != kNoWindow; at = GetAncestor(at, GA_PARENT)) {
    if ((static_cast<DWORD>(GetWindowLong(at, GWL_EXSTYLE)) & WS_EX_ACCEPTFILES) != 0) return at;
  }
  return kNoWindow;
}

HDROP MakeDroppedFiles(const std::vector<std::string>& paths, POINT point) {
  if (paths.empty()) return kNullGlobal;
  // The extra byte is the empty string that ends the list, and GMEM_ZEROINIT supplies every
  // terminator. Paths "a" and "bc" need the header plus 1 + 2 + 3 bytes.
  size_t size = sizeof(DROPFILES) + 1;
  for (const std::string& path : paths) size += path.size() + 1;
  UniqueGlobal block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size));
  auto* bytes = static_cast<char*>(GlobalLock(block.get()));
  if (bytes == nullptr) return kNullGlobal;
  DROPFILES header;
  header.pt = point;
  std::memcpy(bytes, &header, sizeof header);
  size_t at = sizeof(DROPFILES);
  for (const std::string& path : paths) {
    // A path is ended by its first NUL: one inside it would end it early.
    const size_t length = std::min(path.size(), path.find('\0'));
    std::memcpy(bytes + at, path.data(), length);
    at += length + 1;
  }
  GlobalUnlock(block.get());
  return block.release();
}

// kDroppedFileCount as the index answers the count of paths, and a null buffer answers the path's
// length without its NUL. Otherwise up to size - 1 characters are copied and terminated, and the
// copied count is returned: "abcdef" into 4 bytes gives "abc" and 3.
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size) {
  const DroppedList list(drop);
  if (!list.valid()) return 0;
  if (index == kDroppedFileCount) return static_cast<UINT>(list.paths().size());
  if (index >= list.paths().size()) return 0;
  const std::string_view path = list.paths()[index];
  if (buffer == nullptr) return static_cast<UINT>(path.size());
  if (size == 0) return 0;
  const size_t copied = std::min<size_t>(path.size(), size - 1);
  std::memcpy(buffer, path.data(), copied);
  buffer[copied] = '\0';
  return static_cast<UINT>(copied);
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
  const DroppedList list(drop);
  if (!list.valid() || point == nullptr) return 0;
  *point = list.header().pt;
  // Answers 1 when the drop point lies in the client area (fNC is 0), else 0; the point is stored
  // either way.
  return list.header().fNC == 0 ? 1 : 0;
}

// Frees the block built by MakeDroppedFiles; the handle must not be used afterwards.
void DragFinish(HDROP drop) { GlobalFree(drop); }

}  // namespace platform
