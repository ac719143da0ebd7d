#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/write_steps.h"

namespace platform {
namespace {

constexpr size_t kReadChunk = 65536;
// mkstemp's pattern: each writer has a temporary file of its own, whose
// name says whose it is (see the header).
constexpr char kTemporaryMark[] = ".lexora-";
constexpr char kTemporaryUnique[] = "XXXXXX";
constexpr size_t kUniqueLength = sizeof kTemporaryUnique - 1;
constexpr mode_t kLockMode = 0600;
// The links followed before a chain of them counts as going round, as
// the system counts them.
constexpr int kMostLinks = 40;

std::string TemporaryPattern(const std::string& path) {
  return path + kTemporaryMark + kTemporaryUnique;
}

// The last part of a path.
std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// mkstemp's characters in place of its X's.
bool IsUniquePart(std::string_view text) {
  if (text.size() != kUniqueLength) return false;
  for (const char c : text) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!letter && (c < '0' || c > '9')) return false;
  }
  return true;
}

// A second handle on a writer's new file that holds the file's lock: the
// lock stays while either handle is open.
int HoldLock(int fd) {
  if (fd < 0) return -1;
  const int holder = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (holder >= 0) ::flock(holder, LOCK_EX | LOCK_NB);
  return holder;
}

void LetGo(int& holder) {
  if (holder < 0) return;
  ::close(holder);
  holder = -1;
}

bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = WriteSome(fd, content.data(), content.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    content.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// What the process's creation mask takes from a new file's permissions,
// read without changing it: umask() would change it for a moment for
// every thread.
mode_t CreationMask() {
  constexpr char kField[] = "\nUmask:";
  constexpr mode_t kUsualMask = 022;
  constexpr int kOctal = 8;
  const std::optional<std::string> status = ReadWholeFile("/proc/self/status");
  const size_t at = status ? status->find(kField) : std::string::npos;
  if (at == std::string::npos) return kUsualMask;
  return static_cast<mode_t>(
      std::strtoul(status->c_str() + at + sizeof kField - 1, nullptr, kOctal));
}

// Forces the rename itself to disk.
void SyncFolder(const std::string& path) {
  const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

namespace {

// The open file's content to its end, the file closed; nothing (errno
// EFBIG) when it holds more than `limit` bytes.
std::optional<std::string> ReadToEnd(int fd, size_t limit) {
  std::string content;
  char chunk[kReadChunk];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    const bool tooLong = got > 0 && content.size() + static_cast<size_t>(got) > limit;
    if (got < 0 || tooLong) {
      const int error = tooLong ? EFBIG : errno;
      ::close(fd);
      errno = error;
      return std::nullopt;
    }
    if (got == 0) break;
    content.append(chunk, static_cast<size_t>(got));
  }
  ::close(fd);
  return content;
}

int OpenToRead(const std::string& path, int flags, bool* missing) {
  if (missing != nullptr) *missing = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | flags);
  if (fd < 0 && missing != nullptr) *missing = errno == ENOENT;
  return fd;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, bool* missing) {
  const int fd = OpenToRead(path, 0, missing);
  if (fd < 0) return std::nullopt;
  return ReadToEnd(fd, std::string().max_size());
}

std::optional<std::string> ReadDataFile(const std::string& path, bool* missing) {
  // Opened without waiting, so that a pipe with no writer holds no one.
  const int fd = OpenToRead(path, O_NONBLOCK | O_NOCTTY, missing);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  int refused = 0;
  if (::fstat(fd, &info) != 0)
    refused = errno;
  else if (S_ISDIR(info.st_mode))
    refused = EISDIR;
  else if (!S_ISREG(info.st_mode))
    refused = EINVAL;
  else if (static_cast<uint64_t>(info.st_size) > kLargestDataFile)
    refused = EFBIG;
  if (refused != 0) {
    ::close(fd);
    errno = refused;
    return std::nullopt;
  }
  return ReadToEnd(fd, kLargestDataFile);
}

namespace {

// The content in a new file beside `path` with exactly `mode`, forced to
// disk, its lock kept by `holder`; its name, or nothing (errno telling
// why) with nothing left.
std::optional<std::string> WriteBeside(const std::string& path, std::string_view content,
                                       mode_t mode, int& holder) {
  std::string temporary = TemporaryPattern(path);
  const int fd = MakeTemporaryFile(temporary, O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  holder = HoldLock(fd);
  const bool written = ::fchmod(fd, mode) == 0 && WriteAll(fd, content) && SyncFile(fd) == 0;
  if (CloseWritten(fd) != 0 || !written) {
    const int error = errno;
    ::unlink(temporary.c_str());
    LetGo(holder);
    errno = error;
    return std::nullopt;
  }
  return temporary;
}

// The file `name` in the folder when it is a temporary file left by a
// writer that is gone: a plain file of this user's that no one holds
// locked. It goes while this process holds the lock, so no writer can
// take it up meanwhile.
void RemoveIfAbandoned(int folder, const char* name) {
  const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat opened {};
  struct stat named {};
  const bool abandoned = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
                         opened.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  // The name still the file that was looked at.
  if (abandoned && ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
    ::unlinkat(folder, name, 0);
  ::close(fd);
}

}  // namespace

ReplacingFile::ReplacingFile(const std::string& path, mode_t mode)
    : path_(path), temporary_(TemporaryPattern(path)) {
  struct stat old {};
  // The temporary file's permissions are set outright, past the mask that
  // a file made afresh would have gone through.
  if (::stat(path.c_str(), &old) == 0)
    mode = old.st_mode & 07777;
  else
    mode &= ~CreationMask();
  fd_ = MakeTemporaryFile(temporary_, O_CLOEXEC);
  lockHolder_ = HoldLock(fd_);
  if (fd_ >= 0 && ::fchmod(fd_, mode) != 0) {
    const int error = errno;
    GiveUp();
    errno = error;
  }
}

ReplacingFile::~ReplacingFile() {
  const int error = errno;
  GiveUp();
  errno = error;
}

void ReplacingFile::GiveUp() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlink(temporary_.c_str());
  LetGo(lockHolder_);
}

bool ReplacingFile::Write(std::string_view content) {
  if (fd_ < 0) return false;
  if (WriteAll(fd_, content)) return true;
  const int error = errno;
  GiveUp();
  errno = error;
  return false;
}

bool ReplacingFile::Commit(const std::function<void()>& beforeReplace) {
  if (fd_ < 0) return false;
  const bool synced = SyncFile(fd_) == 0;
  const bool closed = CloseWritten(fd_) == 0;
  fd_ = -1;
  const bool replaced = synced && closed && [&] {
    if (beforeReplace) beforeReplace();
    return RenameFile(temporary_.c_str(), path_.c_str()) == 0;
  }();
  if (!replaced) {
    const int error = errno;
    ::unlink(temporary_.c_str());
    LetGo(lockHolder_);
    errno = error;
    return false;
  }
  LetGo(lockHolder_);
  SyncFolder(path_);
  return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view content, mode_t mode,
                         const std::function<void()>& beforeReplace) {
  ReplacingFile file(path, mode);
  return file.Write(content) && file.Commit(beforeReplace);
}

bool CreateFileAtomically(const std::string& path, std::string_view content, mode_t mode) {
  int holder = -1;
  const std::optional<std::string> temporary =
      WriteBeside(path, content, mode & ~CreationMask(), holder);
  if (!temporary) return false;
  // A link never takes a name that is taken, as a rename would.
  const bool linked = LinkFile(temporary->c_str(), path.c_str()) == 0;
  const int error = errno;
  ::unlink(temporary->c_str());
  LetGo(holder);
  errno = error;
  if (!linked) return false;
  SyncFolder(path);
  return true;
}

bool RemoveAbandonedTemporaries(const std::string& path) {
  const std::string prefix = NameOf(path) + kTemporaryMark;
  DIR* folder = ::opendir(FolderOf(path).c_str());
  if (folder == nullptr) return false;
  std::vector<std::string> found;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (name.size() == prefix.size() + kUniqueLength && name.substr(0, prefix.size()) == prefix &&
        IsUniquePart(name.substr(prefix.size())))
      found.emplace_back(name);
  }
  for (const std::string& name : found) RemoveIfAbandoned(::dirfd(folder), name.c_str());
  ::closedir(folder);
  return !found.empty();
}

bool IsOwnPlainFile(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}

bool RemoveOwnPlainFile(const std::string& path) {
  return IsOwnPlainFile(path) && ::unlink(path.c_str()) == 0;
}

std::optional<std::string> FollowLinks(const std::string& path) {
  std::string at = path;
  for (int followed = 0; followed < kMostLinks; ++followed) {
    struct stat info {};
    if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return at;
    // The system's own links (in /proc) tell no size.
    std::string target(std::max<size_t>(static_cast<size_t>(info.st_size), PATH_MAX) + 1, '\0');
    const ssize_t length = ::readlink(at.c_str(), target.data(), target.size());
    if (length <= 0) return at;
    // A link changed while it was read is taken again.
    if (static_cast<size_t>(length) >= target.size()) continue;
    target.resize(static_cast<size_t>(length));
    at = target.front() == '/' ? target : FolderOf(at) + "/" + target;
  }
  errno = ELOOP;
  return std::nullopt;
}

bool MakeFolders(const std::string& path, mode_t mode) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  const std::string parent = FolderOf(path);
  if (parent != path && !MakeFolders(parent, mode)) return false;
  return ::mkdir(path.c_str(), mode) == 0 || errno == EEXIST;
}

FileLock::FileLock(const std::string& lockPath, bool wait) {
  fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kLockMode);
  if (fd_ < 0) return;
  while (::flock(fd_, wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
    if (errno != EINTR) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform
