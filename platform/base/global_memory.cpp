/*
 * Emulates movable global memory: each handle maps to a zero-filled byte buffer with a lock count,
 * kept in a table in the current desktop's inherited slot, so desktops built inside it share that
 * table. The free functions only forward to the table, whose mutex serialises every call.
 */
#include "platform/global_memory.h"

#include <map>
#include <mutex>
#include <new>
#include <vector>

#include "platform/desktop.h"

namespace platform {

namespace {

struct Block {
  std::vector<uint8_t> bytes;
  unsigned locks = 0;
};

// Shared by the desktops built inside the one that made it, as the
// clipboard hands its blocks from one to the next: a block is never taken
// for another's under the same number.
class GlobalTable {
 public:
  static constexpr DesktopSlot kSlot = DesktopSlot::kGlobalMemory;
  static constexpr bool kInherited = true;

  HGLOBAL Alloc(size_t bytes) {
    std::lock_guard lock(mutex_);
    try {
      const HGLOBAL handle = NextHandle();
      blocks_[handle].bytes.assign(bytes, 0);
      return handle;
    } catch (const std::bad_alloc&) {
      return kNullGlobal;
    }
  }

  HGLOBAL ReAlloc(HGLOBAL handle, size_t bytes) {
    std::lock_guard lock(mutex_);
    auto it = blocks_.find(handle);
    if (it == blocks_.end()) return kNullGlobal;
    try {
      // Keeps the existing bytes and zero-fills any added tail; the buffer may move, so pointers
      // from earlier Lock calls can go stale.
      it->second.bytes.resize(bytes, 0);
      return handle;
    } catch (const std::bad_alloc&) {
      return kNullGlobal;
    }
  }

  void* Lock(HGLOBAL handle) {
    std::lock_guard lock(mutex_);
    auto it = blocks_.find(handle);
    if (it == blocks_.end()) return nullptr;
    ++it->second.locks;
    return it->second.bytes.data();
  }

  bool Unlock(HGLOBAL handle) {
    std::lock_guard lock(mutex_);
    auto it = blocks_.find(handle);
    if (it == blocks_.end() || it->second.locks == 0) return false;
    // True only while other locks remain: a block locked twice answers true on its first Unlock
    // and false on its second, as does an unknown or unlocked handle.
    return --it->second.locks > 0;
  }

  size_t Size(HGLOBAL handle) {
    std::lock_guard lock(mutex_);
    auto it = blocks_.find(handle);
    return it == blocks_.end() ? 0 : it->second.bytes.size();
  }

  bool Free(HGLOBAL handle) {
    std::lock_guard lock(mutex_);
    // A block goes whatever its lock count.
    return blocks_.erase(handle) == 1;
  }

 private:
  // Steps past kNullGlobal and every handle still in the table, so no two live blocks share one.
  HGLOBAL NextHandle() {
    do {
      ++last_;
    } while (last_ == kNullGlobal || blocks_.count(last_) != 0);
    return last_;
  }

  std::mutex mutex_;
  std::map<HGLOBAL, Block> blocks_;
  HGLOBAL last_ = kNullGlobal;
};

GlobalTable& Table() { return Desktop::Current().Get<GlobalTable>(); }

}  // namespace

// Blocks are always zero-filled; GMEM_ZEROINIT costs nothing extra here.
HGLOBAL GlobalAlloc(unsigned /*flags*/, size_t bytes) { return Table().Alloc(bytes); }

HGLOBAL GlobalReAlloc(HGLOBAL block, size_t bytes, unsigned /*flags*/) {
  return Table().ReAlloc(block, bytes);
}

void* GlobalLock(HGLOBAL block) { return Table().Lock(block); }

bool GlobalUnlock(HGLOBAL block) { return Table().Unlock(block); }

size_t GlobalSize(HGLOBAL block) { return Table().Size(block); }

HGLOBAL GlobalFree(HGLOBAL block) { return Table().Free(block) ? kNullGlobal : block; }

}  // namespace platform
