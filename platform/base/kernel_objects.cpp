/*
 * Gives each desktop a table of integer handles to shared objects, and builds named mutexes and
 * named or unnamed memory mappings on it. A named object has a marker file in a private runtime
 * folder, and the open-file-description locks on that file show whether any process still holds
 * the name. Creating or opening one always opens the marker, tries an exclusive lock to learn
 * whether anyone holds it, then turns that into a shared lock. Named mappings live in POSIX shared
 * memory, and the last holder unlinks it. Mapped views are kept per desktop, and each keeps its
 * mapping alive until it is unmapped.
 */
#include "platform/kernel_objects.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/desktop.h"
#include "platform/kernel_handles.h"
#include "platform/win_error.h"

namespace platform {
namespace {

constexpr mode_t kPrivateFolderMode = 0700;
constexpr mode_t kPrivateFileMode = 0600;
// Handles start at 0x100 and step by 4, so no handle is 0, the value Fail returns.
constexpr HANDLE kFirstHandle = 0x100;
constexpr HANDLE kHandleStep = 4;

class HandleTable {
 public:
  // Handles come out as 0x100, 0x104, 0x108 and so on. next_ only moves forward, so later Adds do
  // not hand out a closed handle's number again.
  HANDLE Add(std::shared_ptr<KernelObject> object) {
    std::lock_guard lock(lock_);
    HANDLE handle = next_;
    next_ += kHandleStep;
    objects_.emplace(handle, std::move(object));
    return handle;
  }
  // The caller gets its own reference, so the object outlives a CloseHandle that runs while the
  // caller still uses it.
  std::shared_ptr<KernelObject> Find(HANDLE handle) {
    std::lock_guard lock(lock_);
    auto found = objects_.find(handle);
    return found == objects_.end() ? nullptr : found->second;
  }
  // The object goes outside the lock: closing it may take a while.
  std::shared_ptr<KernelObject> Remove(HANDLE handle) {
    std::lock_guard lock(lock_);
    auto found = objects_.find(handle);
    if (found == objects_.end()) return nullptr;
    // The object is moved out before erase, so it is destroyed when the caller drops the returned
    // pointer, after the lock is released.
    std::shared_ptr<KernelObject> object = std::move(found->second);
    objects_.erase(found);
    return object;
  }

 private:
  std::mutex lock_;
  HANDLE next_ = kFirstHandle;
  std::map<HANDLE, std::shared_ptr<KernelObject>> objects_;
};

// lstat does not follow a symbolic link, so a link counts as no folder. The folder must belong to
// the effective user and give no permission bits to group or others.
bool IsPrivateFolder(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
         (info.st_mode & 077) == 0;
}

// The mkdir result is ignored: a folder that already exists is accepted, and the check alone
// decides. One made by another user, or left open to others, gives nullopt.
std::optional<std::string> MakePrivateFolder(const std::string& path) {
  mkdir(path.c_str(), kPrivateFolderMode);
  if (!IsPrivateFolder(path)) return std::nullopt;
  return path;
}

// A name as one file-name component: bytes other than letters, digits
// and "._-" are written as %XX, so "Global\x" and CP932 names stay apart.
std::string EscapedName(const char* name) {
  // '%' is not plain, so it becomes %25 and no two names map to the same component. For example,
  // "Global\x" becomes "Global%5Cx".
  std::string escaped;
  for (const char* p = name; *p != '\0'; ++p) {
    unsigned char byte = static_cast<unsigned char>(*p);
    bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                 (byte >= '0' && byte <= '9') || byte == '.' || byte == '_' || byte == '-';
    if (plain) {
      escaped += static_cast<char>(byte);
    } else {
      char hex[4];
      // Four bytes hold '%', two hex digits and the NUL.
      std::snprintf(hex, sizeof hex, "%%%02X", byte);
      escaped += hex;
    }
  }
  return escaped;
}

// The marker file whose shared locks say who holds a named object. It is
// never removed, so every process locks the same file.
class Marker {
 public:
  // kNobodyHolds means the exclusive lock was taken and is now held by this marker.
  enum class Presence { kNobodyHolds, kHeld };

  // The path is folder/kind-escapedname. Without `create`, a name nobody ever created gives
  // nullopt. O_NOFOLLOW refuses a symbolic link in place of the marker.
  static std::optional<Marker> Open(const std::string& kind, const char* name, bool create) {
    std::optional<std::string> folder = RuntimeFolder();
    if (!folder) return std::nullopt;
    std::string path = *folder + "/" + kind + "-" + EscapedName(name);
    int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0);
    int fd = open(path.c_str(), flags, kPrivateFileMode);
    if (fd < 0) return std::nullopt;
    return Marker(fd);
  }

  // The moved-from marker gets fd -1, so only one of the two closes the descriptor.
  Marker(Marker&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Marker(const Marker&) = delete;
  Marker& operator=(const Marker&) = delete;
  // Closing the descriptor also drops any lock this opening held.
  ~Marker() {
    if (fd_ >= 0) close(fd_);
  }

  // Open-file-description locks: they belong to this opening of the file
  // (two openings in one process exclude each other as two processes do),
  // go when it closes, and change between shared and exclusive at once, so
  // no other process sees the object unheld while its creator shares it.
  Presence TakeExclusiveIfNobodyHolds() {
    return Lock(F_WRLCK, F_OFD_SETLK) ? Presence::kNobodyHolds : Presence::kHeld;
  }
  // Waits while a creator sets the object up under its exclusive lock.
  void Share() { Lock(F_RDLCK, F_OFD_SETLKW); }
  // This drops this opening's lock at once. A process waiting in Share then gets its lock.
  void Release() { Lock(F_UNLCK, F_OFD_SETLK); }
  // True when this was the last holder; the lock is then exclusive.
  bool TakeLastHolder() { return Lock(F_WRLCK, F_OFD_SETLK); }

 private:
  explicit Marker(int fd) : fd_(fd) {}
  // A zeroed flock with l_start and l_len 0 covers the whole file to its end. F_OFD_SETLK fails at
  // once on a conflict, while F_OFD_SETLKW waits.
  bool Lock(short type, int command) {
    struct flock whole {};
    whole.l_type = type;
    whole.l_whence = SEEK_SET;
    return fcntl(fd_, command, &whole) == 0;
  }
  int fd_;
};

// The mutex is only its marker's shared lock: while any handle keeps one open, the name counts as
// held.
class NamedMutex : public KernelObject {
 public:
  explicit NamedMutex(Marker marker) : marker_(std::move(marker)) {}

 private:
  Marker marker_;
};

// Shared-memory names begin with '/' and carry the effective user id, so two users' objects of one
// name stay apart.
std::string SharedMemoryName(const char* name) {
  return "/lexora-" + std::to_string(geteuid()) + "-" + EscapedName(name);
}

// Unnamed mappings have no marker and an empty shared name. Named ones keep the marker whose
// shared lock marks them as held.
class FileMapping : public KernelObject {
 public:
  FileMapping(int fd, size_t size, std::optional<Marker> marker, std::string sharedName)
      : fd_(fd), size_(size), marker_(std::move(marker)), sharedName_(std::move(sharedName)) {}
  // The descriptor is closed first. If the exclusive lock can then be had, no other holder is
  // left, and the shared memory is unlinked so the next creator starts fresh.
  ~FileMapping() override {
    close(fd_);
    if (marker_ && marker_->TakeLastHolder()) shm_unlink(sharedName_.c_str());
  }
  int fd() const { return fd_; }
  size_t size() const { return size_; }

 private:
  int fd_;
  size_t size_;
  std::optional<Marker> marker_;
  std::string sharedName_;
};

// Views keep their mapping object alive, as a view keeps the object on
// Windows after its handle is closed.
struct View {
  // munmap needs the length, so each view's length is kept with it.
  size_t bytes;
  std::shared_ptr<FileMapping> mapping;
};

// The desktop's kernel handles and mapped views. Views still mapped when
// the desktop goes are unmapped with it.
struct KernelObjects {
  static constexpr DesktopSlot kSlot = DesktopSlot::kKernelObjects;
  KernelObjects() = default;
  KernelObjects(const KernelObjects&) = delete;
  KernelObjects& operator=(const KernelObjects&) = delete;
  // Each entry's length is what MapViewOfFile mapped at that address.
  ~KernelObjects() {
    for (const auto& [view, mapped] : views) munmap(const_cast<void*>(view), mapped.bytes);
  }

  HandleTable handles;
  std::mutex viewLock;
  std::map<const void*, View> views;
};

// Handles and views belong to the desktop that is current when a call runs.
KernelObjects& Objects() { return Desktop::Current().Get<KernelObjects>(); }
HandleTable& Handles() { return Objects().handles; }

// 0 is the failing handle. The error is set first for the caller to read.
HANDLE Fail(uint32_t error) {
  SetLastError(error);
  return 0;
}

std::optional<size_t> SizeOf(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return std::nullopt;
  return static_cast<size_t>(info.st_size);
}

// memfd gives an anonymous file, and ftruncate sizes it with zeros. Every failure is reported as
// ERROR_NOT_ENOUGH_MEMORY.
HANDLE CreateUnnamedMapping(size_t size) {
  int fd = memfd_create("lexora-mapping", MFD_CLOEXEC);
  if (fd < 0) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
    close(fd);
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  return AddKernelHandle(std::make_shared<FileMapping>(fd, size, std::nullopt, std::string()));
}

// The marker arrives already shared, and the size comes from the existing object rather than the
// caller. On failure the marker is destroyed on return, and closing it drops the lock.
HANDLE OpenSharedMapping(Marker marker, const std::string& sharedName, int flags) {
  int fd = shm_open(sharedName.c_str(), flags | O_CLOEXEC, kPrivateFileMode);
  if (fd < 0) return Fail(ERROR_FILE_NOT_FOUND);
  std::optional<size_t> size = SizeOf(fd);
  if (!size) {
    close(fd);
    return Fail(ERROR_FILE_NOT_FOUND);
  }
  return AddKernelHandle(std::make_shared<FileMapping>(fd, *size, std::move(marker), sharedName));
}

}  // namespace

HANDLE AddKernelHandle(std::shared_ptr<KernelObject> object) {
  return Handles().Add(std::move(object));
}

std::shared_ptr<KernelObject> FindKernelHandle(HANDLE handle) { return Handles().Find(handle); }

// Only the table's reference goes. A view or a pending Find keeps the object until it lets go.
BOOL CloseHandle(HANDLE handle) {
  if (Handles().Remove(handle) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return 1;
}

// XDG_RUNTIME_DIR is used only when it is itself private. If its subfolder then fails the check,
// the result is nullopt without trying TMPDIR or /tmp.
std::optional<std::string> RuntimeFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
      runtime != nullptr && *runtime != '\0') {
    if (IsPrivateFolder(runtime)) return MakePrivateFolder(std::string(runtime) + "/lexora");
  }
  const char* temporary = std::getenv("TMPDIR");
  std::string base = temporary != nullptr && *temporary != '\0' ? temporary : "/tmp";
  return MakePrivateFolder(base + "/lexora-" + std::to_string(geteuid()));
}

// Taking exclusive first tells whether anyone holds the name. If a creator is still between its
// exclusive and shared lock, the try fails, `existed` is true, and Share waits for that creator.
HANDLE CreateMutex(const void*, BOOL, const char* name) {
  if (name == nullptr || *name == '\0') return Fail(ERROR_INVALID_NAME);
  std::optional<Marker> marker = Marker::Open("mutex", name, true);
  if (!marker) return Fail(ERROR_ACCESS_DENIED);
  bool existed = marker->TakeExclusiveIfNobodyHolds() == Marker::Presence::kHeld;
  marker->Share();
  HANDLE handle = AddKernelHandle(std::make_shared<NamedMutex>(std::move(*marker)));
  // As on Windows, ERROR_ALREADY_EXISTS comes with a valid handle.
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

HANDLE OpenMutex(uint32_t, BOOL, const char* name) {
  if (name == nullptr || *name == '\0') return Fail(ERROR_INVALID_NAME);
  std::optional<Marker> marker = Marker::Open("mutex", name, false);
  if (!marker) return Fail(ERROR_FILE_NOT_FOUND);
  // A marker file that someone else holds a lock on means a live mutex. If the exclusive lock
  // succeeds, the file is only left over, and returning destroys the marker and drops that lock.
  if (marker->TakeExclusiveIfNobodyHolds() == Marker::Presence::kNobodyHolds) {
    return Fail(ERROR_FILE_NOT_FOUND);
  }
  marker->Share();
  SetLastError(ERROR_SUCCESS);
  return AddKernelHandle(std::make_shared<NamedMutex>(std::move(*marker)));
}

HANDLE CreateFileMapping(HANDLE file, const void*, uint32_t protect, uint32_t sizeHigh,
                         uint32_t sizeLow, const char* name) {
  // For example, sizeHigh 1 and sizeLow 0 give 4 GiB.
  size_t size = (static_cast<size_t>(sizeHigh) << 32) | sizeLow;
  if (file != INVALID_HANDLE_VALUE || (protect != PAGE_READWRITE && protect != PAGE_READONLY)) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  // An unnamed mapping has nothing existing to take its size from, so size 0 is refused.
  if (name == nullptr) {
    if (size == 0) return Fail(ERROR_INVALID_PARAMETER);
    SetLastError(ERROR_SUCCESS);
    return CreateUnnamedMapping(size);
  }
  std::optional<Marker> marker = Marker::Open("mapping", name, true);
  if (!marker) return Fail(ERROR_ACCESS_DENIED);
  std::string sharedName = SharedMemoryName(name);
  if (marker->TakeExclusiveIfNobodyHolds() == Marker::Presence::kHeld) {
    marker->Share();
    HANDLE handle = OpenSharedMapping(std::move(*marker), sharedName, O_RDWR);
    // The size asked for is ignored here, and the existing object's size is used.
    if (handle != 0) SetLastError(ERROR_ALREADY_EXISTS);
    return handle;
  }
  // Nobody holds it: what a crashed holder left is not the object.
  shm_unlink(sharedName.c_str());
  // Returning here destroys the marker and drops its exclusive lock.
  if (size == 0) return Fail(ERROR_INVALID_PARAMETER);
  int fd = shm_open(sharedName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateFileMode);
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) {
    if (fd >= 0) close(fd);
    shm_unlink(sharedName.c_str());
    // A process waiting in Share for this name then gets its lock, finds no shared memory and
    // fails with ERROR_FILE_NOT_FOUND.
    marker->Release();
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  // The exclusive lock turns into a shared one at once, so a waiting opener only ever sees the
  // finished object.
  marker->Share();
  SetLastError(ERROR_SUCCESS);
  return AddKernelHandle(std::make_shared<FileMapping>(fd, size, std::move(*marker), sharedName));
}

HANDLE OpenFileMapping(uint32_t access, BOOL, const char* name) {
  if (name == nullptr || *name == '\0') return Fail(ERROR_INVALID_NAME);
  std::optional<Marker> marker = Marker::Open("mapping", name, false);
  if (!marker) return Fail(ERROR_FILE_NOT_FOUND);
  if (marker->TakeExclusiveIfNobodyHolds() == Marker::Presence::kNobodyHolds) {
    return Fail(ERROR_FILE_NOT_FOUND);
  }
  marker->Share();
  // Without FILE_MAP_WRITE the object is opened read-only, so a later writable view fails at mmap
  // with ERROR_ACCESS_DENIED.
  bool writes = (access & FILE_MAP_WRITE) != 0;
  HANDLE handle =
      OpenSharedMapping(std::move(*marker), SharedMemoryName(name), writes ? O_RDWR : O_RDONLY);
  if (handle != 0) SetLastError(ERROR_SUCCESS);
  return handle;
}

// Offsets must be page-aligned and inside the object, and bytes 0 means to the end. With a
// 10000-byte mapping, 4096-byte pages and offset 4096, bytes 0 maps 5904 bytes, while 6000 gives
// ERROR_ACCESS_DENIED.
void* MapViewOfFile(HANDLE handle, uint32_t access, uint32_t offsetHigh, uint32_t offsetLow,
                    size_t bytes) {
  std::shared_ptr<FileMapping> mapping = FindKernelHandleAs<FileMapping>(handle);
  if (mapping == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  size_t offset = (static_cast<size_t>(offsetHigh) << 32) | offsetLow;
  if (offset % static_cast<size_t>(sysconf(_SC_PAGESIZE)) != 0 || offset >= mapping->size()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (bytes == 0) bytes = mapping->size() - offset;
  if (bytes > mapping->size() - offset) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  int protection = PROT_READ | ((access & FILE_MAP_WRITE) != 0 ? PROT_WRITE : 0);
  void* view =
      mmap(nullptr, bytes, protection, MAP_SHARED, mapping->fd(), static_cast<off_t>(offset));
  if (view == MAP_FAILED) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  KernelObjects& objects = Objects();
  std::lock_guard lock(objects.viewLock);
  // The view holds the mapping's reference, so CloseHandle on the mapping leaves this memory
  // valid.
  objects.views.emplace(view, View{bytes, std::move(mapping)});
  return view;
}

// The view is unmapped under the lock. `mapping` holds the last reference, if it is the last,
// until the function returns, so the mapping is destroyed after viewLock is released.
BOOL UnmapViewOfFile(const void* view) {
  std::shared_ptr<FileMapping> mapping;
  {
    KernelObjects& objects = Objects();
    std::lock_guard lock(objects.viewLock);
    auto found = objects.views.find(view);
    if (found == objects.views.end()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    munmap(const_cast<void*>(view), found->second.bytes);
    mapping = std::move(found->second.mapping);
    objects.views.erase(found);
  }
  return 1;
}

}  // namespace platform
