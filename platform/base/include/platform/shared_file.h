// A memory file whose bytes live in one global memory block, so that what
// was written can be handed on as a block (to a drag's data source, say).
#pragma once

#include <cstddef>

#include "platform/file.h"
#include "platform/global_memory.h"

namespace platform {

// Asks for a block that may be handed to another program.
inline constexpr unsigned GMEM_SHARE = 0x2000;

class CSharedFile : public CMemFile {
 public:
  explicit CSharedFile(unsigned allocFlags = GMEM_MOVEABLE | GMEM_SHARE,
                       size_t growBytes = kDefaultGrowBytes);
  ~CSharedFile() override;
  CSharedFile(const CSharedFile&) = delete;
  CSharedFile& operator=(const CSharedFile&) = delete;

  // Hands the caller the block, cut to the bytes written, and empties the
  // file; kNullGlobal when nothing was written.
  HGLOBAL Detach();

 protected:
  uint8_t* Alloc(size_t bytes) override;
  uint8_t* Realloc(uint8_t* block, size_t bytes) override;
  void Free(uint8_t* block) override;

 private:
  unsigned flags_;
  HGLOBAL block_ = kNullGlobal;
};

}  // namespace platform
