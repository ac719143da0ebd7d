#include "platform/shared_file.h"

namespace platform {

CSharedFile::CSharedFile(unsigned allocFlags, size_t growBytes)
    : CMemFile(growBytes), flags_(allocFlags) {}

CSharedFile::~CSharedFile() {
  // The base destructor can no longer reach this class's Free.
  ReleaseBuffer();
}

uint8_t* CSharedFile::Alloc(size_t bytes) {
  if (block_ != kNullGlobal) return nullptr;
  block_ = GlobalAlloc(flags_, bytes);
  if (block_ == kNullGlobal) return nullptr;
  return static_cast<uint8_t*>(GlobalLock(block_));
}

uint8_t* CSharedFile::Realloc(uint8_t*, size_t bytes) {
  GlobalUnlock(block_);
  if (GlobalReAlloc(block_, bytes, flags_) == kNullGlobal) {
    GlobalLock(block_);
    return nullptr;
  }
  return static_cast<uint8_t*>(GlobalLock(block_));
}

void CSharedFile::Free(uint8_t*) {
  if (block_ == kNullGlobal) return;
  GlobalUnlock(block_);
  GlobalFree(block_);
  block_ = kNullGlobal;
}

HGLOBAL CSharedFile::Detach() {
  const auto length = static_cast<size_t>(GetLength());
  if (length == 0 || block_ == kNullGlobal) return kNullGlobal;
  GlobalUnlock(block_);
  // The block is only ever made smaller here, which cannot fail; were it
  // to, the caller still gets the block with zeros after the content.
  GlobalReAlloc(block_, length, 0);
  const HGLOBAL block = block_;
  block_ = kNullGlobal;
  CMemFile::Detach();
  return block;
}

}  // namespace platform
