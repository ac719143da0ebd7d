/*
 * Gives two file classes the same read, write and seek calls. CFile works on a POSIX descriptor
 * and throws a CFileException built from errno when a system call fails. CMemFile works on a
 * memory block that grows in whole steps of growBytes_ and throws kDiskFull when it cannot grow.
 * CMemFile tracks capacity_ (bytes held), length_ (bytes readable) and position_, which Seek may
 * move past length_. autoDelete_ decides whether the block is freed: an attached block stays the
 * caller's until growth copies it into one the file owns.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/write_steps.h"

namespace platform {

namespace {

// errno is saved at entry, before the string work below. ENOENT, EACCES or EPERM, and ENOSPC map
// to their causes; every other error is kGeneric.
CFileException ErrnoException(const char* what) {
  const int error = errno;
  CFileException::Cause cause = CFileException::kGeneric;
  if (error == ENOENT) cause = CFileException::kFileNotFound;
  if (error == EACCES || error == EPERM) cause = CFileException::kAccessDenied;
  if (error == ENOSPC) cause = CFileException::kDiskFull;
  return CFileException(cause, std::string(what) + ": " + std::strerror(error));
}

}  // namespace

CFile::~CFile() { CFile::Close(); }

bool CFile::Open(const std::string& path, unsigned flags) {
  CFile::Close();
  int mode = O_RDONLY;
  if (flags & kModeWrite) mode = O_WRONLY;
  // When both write flags are set, kModeReadWrite wins.
  if (flags & kModeReadWrite) mode = O_RDWR;
  // kModeCreate truncates an existing file unless kModeNoTruncate is also given.
  if (flags & kModeCreate) mode |= (flags & kModeNoTruncate) ? O_CREAT : O_CREAT | O_TRUNC;
  // Any write or create flag sends the open through OpenForWriting.
  const bool writing = (flags & (kModeWrite | kModeReadWrite | kModeCreate)) != 0;
  fd_ = writing ? OpenForWriting(path.c_str(), mode | O_CLOEXEC, 0644)
                : ::open(path.c_str(), mode | O_CLOEXEC, 0644);
  // kShareDenyWrite takes a non-blocking exclusive flock; if another descriptor already holds it,
  // the file is closed and Open answers false.
  if (fd_ >= 0 && (flags & kShareDenyWrite) && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) CFile::Close();
  return fd_ >= 0;
}

bool CFile::OpenNew(std::string& pattern, int suffixLength) {
  CFile::Close();
  fd_ = MakeTemporaryFile(pattern, O_CLOEXEC, suffixLength);
  return fd_ >= 0;
}

void CFile::Close() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

size_t CFile::Read(void* buffer, size_t count) {
  auto* out = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  // Reads until count bytes arrive or the file ends, retrying on EINTR, so a short result means
  // end of file.
  while (done < count) {
    const ssize_t got = ::read(fd_, out + done, count - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw ErrnoException("read");
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

void CFile::Write(const void* buffer, size_t count) {
  const auto* in = static_cast<const uint8_t*>(buffer);
  size_t done = 0;
  while (done < count) {
    const ssize_t put = WriteSome(fd_, in + done, count - done);
    if (put < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as failure, so the loop never spins without progress.
    if (put <= 0) throw ErrnoException("write");
    done += static_cast<size_t>(put);
  }
}

uint64_t CFile::Seek(int64_t offset, SeekFrom from) {
  const int whence = from == kBegin ? SEEK_SET : from == kCurrent ? SEEK_CUR : SEEK_END;
  const off_t at = ::lseek(fd_, offset, whence);
  if (at < 0) throw ErrnoException("seek");
  return static_cast<uint64_t>(at);
}

uint64_t CFile::GetLength() const {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) throw ErrnoException("stat");
  return static_cast<uint64_t>(info.st_size);
}

uint64_t CFile::GetPosition() const {
  const off_t at = ::lseek(fd_, 0, SEEK_CUR);
  if (at < 0) throw ErrnoException("seek");
  return static_cast<uint64_t>(at);
}

CMemFile::CMemFile(size_t growBytes) : growBytes_(growBytes) {}

CMemFile::CMemFile(uint8_t* buffer, size_t size, size_t growBytes) : growBytes_(growBytes) {
  Attach(buffer, size, growBytes);
}

CMemFile::~CMemFile() { ReleaseBuffer(); }

void CMemFile::ReleaseBuffer() {
  if (buffer_ != nullptr && autoDelete_) Free(buffer_);
  buffer_ = nullptr;
  capacity_ = length_ = position_ = 0;
}

void CMemFile::Attach(uint8_t* buffer, size_t size, size_t growBytes) {
  ReleaseBuffer();
  buffer_ = buffer;
  capacity_ = size;
  growBytes_ = growBytes;
  // A fixed block is read as it stands; a growable one starts empty.
  length_ = growBytes == 0 ? size : 0;
  position_ = 0;
  autoDelete_ = false;
}

// The caller takes the block and must free it, and the file is left empty.
uint8_t* CMemFile::Detach() {
  uint8_t* block = buffer_;
  buffer_ = nullptr;
  capacity_ = length_ = position_ = 0;
  autoDelete_ = true;
  return block;
}

void CMemFile::Close() { ReleaseBuffer(); }

size_t CMemFile::Read(void* buffer, size_t count) {
  if (position_ >= length_) return 0;
  const size_t n = std::min(count, length_ - position_);
  std::memcpy(buffer, buffer_ + position_, n);
  position_ += n;
  return n;
}

void CMemFile::Write(const void* buffer, size_t count) {
  if (count == 0) return;
  // Rejects a write whose end would wrap past the largest size_t.
  if (count > std::numeric_limits<size_t>::max() - position_) {
    throw CFileException(CFileException::kDiskFull, "memory file too large");
  }
  const size_t end = position_ + count;
  if (end > capacity_) GrowFile(end);
  std::memcpy(buffer_ + position_, buffer, count);
  position_ = end;
  // A write inside the data leaves length_ as it is; one past it moves length_ to the write's end.
  length_ = std::max(length_, end);
}

uint64_t CMemFile::Seek(int64_t offset, SeekFrom from) {
  const int64_t base = from == kBegin     ? 0
                       : from == kCurrent ? static_cast<int64_t>(position_)
                                          : static_cast<int64_t>(length_);
  const int64_t target = base + offset;
  if (target < 0) throw CFileException(CFileException::kBadSeek, "seek before start");
  // Seeking past capacity_ grows the block, so a fixed file (growBytes_ 0) throws. Within capacity
  // only position_ moves.
  if (static_cast<uint64_t>(target) > capacity_) GrowFile(static_cast<size_t>(target));
  position_ = static_cast<size_t>(target);
  return position_;
}

void CMemFile::SetLength(size_t length) {
  if (length > capacity_) GrowFile(length);
  length_ = length;
  // Shrinking pulls position_ back to the new end; growing leaves it where it was.
  position_ = std::min(position_, length_);
}

void CMemFile::GrowFile(size_t newLength) {
  if (growBytes_ == 0) {
    throw CFileException(CFileException::kDiskFull, "memory file cannot grow");
  }
  size_t newCapacity = capacity_;
  while (newCapacity < newLength) newCapacity += growBytes_;
  uint8_t* grown = nullptr;
  if (buffer_ != nullptr && autoDelete_) {
    grown = Realloc(buffer_, newCapacity);
  } else {
    // A block attached by the caller stays the caller's: copy out of it.
    grown = Alloc(newCapacity);
    // Only length_ bytes are copied; the rest of the new block is zero from calloc.
    if (grown != nullptr && buffer_ != nullptr) std::memcpy(grown, buffer_, length_);
  }
  if (grown == nullptr) throw CFileException(CFileException::kDiskFull, "out of memory");
  buffer_ = grown;
  capacity_ = newCapacity;
  // After growth, the file owns and frees its block either way.
  autoDelete_ = true;
}

uint8_t* CMemFile::Alloc(size_t bytes) { return static_cast<uint8_t*>(std::calloc(bytes, 1)); }

uint8_t* CMemFile::Realloc(uint8_t* block, size_t bytes) {
  auto* grown = static_cast<uint8_t*>(std::realloc(block, bytes));
  // capacity_ still holds the old size here, so exactly the new tail is zeroed, matching Alloc's
  // zeroed block.
  if (grown != nullptr && bytes > capacity_) std::memset(grown + capacity_, 0, bytes - capacity_);
  return grown;
}

void CMemFile::Free(uint8_t* block) { std::free(block); }

}  // namespace platform
