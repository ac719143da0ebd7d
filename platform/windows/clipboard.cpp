/*
 * Emulates the Windows clipboard calls over one Clipboard object per desktop, kept behind a single
 * mutex. Open and Close bracket every use. Empty and Set record this program's own blocks by
 * format and mark the content changed, and Close then tells the display back end to offer it. Get
 * and Next serve the own content while it is changed or the back end owns the clipboard; otherwise
 * they ask the back end for another program's data, copied into global blocks that live until
 * Close. Calls into the back end are made outside the lock, and state is checked again after it is
 * retaken.
 */
#include "platform/clipboard.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop.h"
#include "platform/display_backend.h"

namespace platform {

namespace {

class Clipboard {
 public:
  static constexpr DesktopSlot kSlot = DesktopSlot::kClipboard;

  Clipboard() = default;
  Clipboard(const Clipboard&) = delete;
  Clipboard& operator=(const Clipboard&) = delete;
  // The blocks it holds go back to the desktop's global memory.
  ~Clipboard() {
    FreeAll();
    FreeForeign();
  }

  // Numbers are handed out from kFirstRegisteredFormat upward, one per distinct name: the first
  // new name gets kFirstRegisteredFormat, the second that plus one, and registering the first
  // again answers its old number without advancing next_. An empty name gets 0.
  uint32_t Register(std::string_view name) {
    if (name.empty()) return 0;
    std::lock_guard lock(mutex_);
    auto [it, added] = names_.try_emplace(std::string(name), next_);
    if (added) ++next_;
    return it->second;
  }

  // Only one opener at a time: a second Open fails until Close. The window passed to OpenClipboard
  // plays no part.
  bool Open() {
    std::lock_guard lock(mutex_);
    if (open_) return false;
    open_ = true;
    return true;
  }

  // Closing also frees the foreign blocks and forgets the cached foreign format list, so the next
  // open asks the back end afresh.
  bool Close() {
    bool changed = false;
    {
      std::lock_guard lock(mutex_);
      if (!open_) return false;
      open_ = false;
      // Read and reset in one step, so a later open and close that puts nothing does not announce
      // the content again.
      changed = std::exchange(changed_, false);
      FreeForeign();
    }
    // Outside the lock: the back end reads the content it now offers.
    if (changed) CurrentDisplay().ClipboardChanged();
    return true;
  }

  // Frees every own block and marks the content changed even when nothing was held, so Close
  // announces an empty clipboard.
  bool Empty() {
    std::lock_guard lock(mutex_);
    if (!open_) return false;
    FreeAll();
    changed_ = true;
    return true;
  }

  // The clipboard takes the block and frees it later. Setting a format again frees its old block
  // unless the same handle is given twice. New formats are appended, and that order is the order
  // Next enumerates. When the clipboard is closed or the format is 0, kNullGlobal comes back and
  // the block is not taken.
  HGLOBAL Set(uint32_t format, HGLOBAL block) {
    std::lock_guard lock(mutex_);
    if (!open_ || format == 0) return kNullGlobal;
    auto it = std::find_if(data_.begin(), data_.end(),
                           [format](const auto& entry) { return entry.first == format; });
    if (it != data_.end()) {
      if (it->second != block) GlobalFree(it->second);
      it->second = block;
    } else {
      data_.emplace_back(format, block);
    }
    changed_ = true;
    return block;
  }

  // The handle returned stays the clipboard's: own blocks until they are emptied or replaced,
  // foreign ones until Close.
  HGLOBAL Get(uint32_t format) {
    {
      std::lock_guard lock(mutex_);
      if (!open_) return kNullGlobal;
      if (changed_ || CurrentDisplay().OwnsClipboard()) return Own(format);
    }
    // Outside the lock: the back end waits for the other program.
    return Foreign(format, CurrentDisplay().ForeignClipboardData(format));
  }

  // Searches the registered names one by one; an unregistered number yields an empty string.
  std::string NameOf(uint32_t format) {
    std::lock_guard lock(mutex_);
    for (const auto& [name, id] : names_) {
      if (id == format) return name;
    }
    return {};
  }

  // Answers the own formats in the order they were first set, whether or not the clipboard is
  // open.
  std::vector<uint32_t> OwnFormats() {
    std::lock_guard lock(mutex_);
    return Formats(data_);
  }

  // Copies the whole block, GlobalSize bytes, of an own format; nullopt when the block cannot be
  // locked.
  std::optional<std::string> Bytes(uint32_t format) {
    std::lock_guard lock(mutex_);
    const HGLOBAL block = Own(format);
    const auto* bytes = static_cast<const char*>(GlobalLock(block));
    if (bytes == nullptr) return std::nullopt;
    std::string copy(bytes, GlobalSize(block));
    GlobalUnlock(block);
    return copy;
  }

  // Enumerates like EnumClipboardFormats: 0 asks for the first format, each format yields the one
  // after it, and 0 marks the end. The foreign list is fetched at most once per open and then
  // cached.
  uint32_t Next(uint32_t format) {
    {
      std::lock_guard lock(mutex_);
      if (!open_) return 0;
      if (changed_ || CurrentDisplay().OwnsClipboard()) return After(Formats(data_), format);
      if (foreignFormats_) return After(*foreignFormats_, format);
    }
    // Outside the lock, as for the data; asked once while it is open.
    std::vector<uint32_t> formats = CurrentDisplay().ForeignClipboardFormats();
    std::lock_guard lock(mutex_);
    // Close may have run while the back end was asked; caching then would leave a list that
    // belongs to no open.
    if (!open_) return 0;
    foreignFormats_ = std::move(formats);
    return After(*foreignFormats_, format);
  }

  uint32_t Find(std::string_view name) {
    std::lock_guard lock(mutex_);
    const auto found = names_.find(name);
    return found == names_.end() ? 0 : found->second;
  }

 private:
  static std::vector<uint32_t> Formats(const std::vector<std::pair<uint32_t, HGLOBAL>>& data) {
    std::vector<uint32_t> formats;
    for (const auto& entry : data) formats.push_back(entry.first);
    return formats;
  }

  // With formats {1, 13, 49000}: After(0) is 1, After(13) is 49000, After(49000) is 0, and a
  // format not in the list, such as 7, also yields 0.
  static uint32_t After(const std::vector<uint32_t>& formats, uint32_t format) {
    if (formats.empty()) return 0;
    if (format == 0) return formats.front();
    const auto at = std::find(formats.begin(), formats.end(), format);
    return at == formats.end() || at + 1 == formats.end() ? 0 : *(at + 1);
  }

  // Callers hold mutex_; a missing format yields kNullGlobal.
  HGLOBAL Own(uint32_t format) const {
    for (const auto& [f, block] : data_) {
      if (f == format) return block;
    }
    return kNullGlobal;
  }

  // Another program's content, held until the clipboard is closed; text
  // gets the terminating zero that CF_TEXT readers expect.
  HGLOBAL Foreign(uint32_t format, const std::optional<std::string>& bytes) {
    if (!bytes) return kNullGlobal;
    const size_t terminator = format == CF_TEXT ? 1 : 0;
    // UniqueGlobal frees the block on every early return. GMEM_ZEROINIT leaves the extra byte
    // already zero, so 5 bytes of text become a 6-byte block ending in 0.
    UniqueGlobal block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes->size() + terminator));
    void* at = GlobalLock(block.get());
    if (at == nullptr) return kNullGlobal;
    std::memcpy(at, bytes->data(), bytes->size());
    GlobalUnlock(block.get());
    std::lock_guard lock(mutex_);
    // If Close ran while the back end waited, the block is freed on return rather than kept past
    // the open it was asked in.
    if (!open_) return kNullGlobal;
    foreign_.push_back(block.release());
    return foreign_.back();
  }

  // Called with mutex_ held, or from the destructor.
  void FreeAll() {
    for (const auto& entry : data_) GlobalFree(entry.second);
    data_.clear();
  }

  void FreeForeign() {
    for (const HGLOBAL block : foreign_) GlobalFree(block);
    foreign_.clear();
    foreignFormats_.reset();
  }

  std::mutex mutex_;
  bool open_ = false;
  // Set by emptying or putting, so that closing offers the new content.
  bool changed_ = false;
  // One entry per format, kept in the order first set.
  std::vector<std::pair<uint32_t, HGLOBAL>> data_;
  // Blocks handed out by Get for foreign content, freed together at Close.
  std::vector<HGLOBAL> foreign_;
  // What another program offers, asked for once while the clipboard is open.
  std::optional<std::vector<uint32_t>> foreignFormats_;
  // std::less<> lets Find look up a string_view without building a std::string.
  std::map<std::string, uint32_t, std::less<>> names_;
  uint32_t next_ = kFirstRegisteredFormat;
};

// Each desktop has its own clipboard, looked up on every call.
Clipboard& TheClipboard() { return Desktop::Current().Get<Clipboard>(); }

}  // namespace

uint32_t RegisterClipboardFormatA(std::string_view name) { return TheClipboard().Register(name); }
bool OpenClipboard(HWND) { return TheClipboard().Open(); }
bool CloseClipboard() { return TheClipboard().Close(); }
bool EmptyClipboard() { return TheClipboard().Empty(); }
HGLOBAL SetClipboardData(uint32_t format, HGLOBAL block) {
  return TheClipboard().Set(format, block);
}
HGLOBAL GetClipboardData(uint32_t format) { return TheClipboard().Get(format); }
uint32_t EnumClipboardFormats(uint32_t format) { return TheClipboard().Next(format); }
std::string ClipboardFormatName(uint32_t format) { return TheClipboard().NameOf(format); }
uint32_t FindClipboardFormat(std::string_view name) { return TheClipboard().Find(name); }
std::vector<uint32_t> ClipboardFormats() { return TheClipboard().OwnFormats(); }
std::optional<std::string> ClipboardBytes(uint32_t format) { return TheClipboard().Bytes(format); }

}  // namespace platform
