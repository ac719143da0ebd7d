/*
 * Writes files so that readers see either the old content or all of the new content, never a
 * partial write. Content goes into a temporary file beside the target and is forced to disk. It is
 * then renamed over the target (ReplacingFile) or hard-linked to a name not yet taken
 * (CreateFileAtomically), and the folder is synced. ReplacingFile owns the temporary's descriptor:
 * construct it, call Write any number of times, then Commit; a failure, or destruction without a
 * commit, removes the temporary. Cleanup keeps errno, so callers can still read why a step failed,
 * and the file also reads whole files, makes folder chains and holds exclusive flock locks.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/write_steps.h"

namespace platform {
namespace {

constexpr size_t kReadChunk = 65536;
// mkstemp's pattern: each writer has a temporary file of its own.
constexpr char kTemporarySuffix[] = ".XXXXXX";
constexpr mode_t kLockMode = 0600;

// One write call may take fewer bytes than offered, so this loops until all are written; EINTR is
// retried, and a return of zero counts as failure so the loop cannot spin forever.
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
  // The leading newline makes the match start at a line start, so a longer field name ending in
  // "Umask:" cannot match.
  constexpr char kField[] = "\nUmask:";
  constexpr mode_t kUsualMask = 022;
  constexpr int kOctal = 8;
  // For a line such as "Umask:\t0027", strtoul skips the tab and parses octal 0027; if the file
  // can't be read or has no such line, 022 is assumed.
  const std::optional<std::string> status = ReadWholeFile("/proc/self/status");
  const size_t at = status ? status->find(kField) : std::string::npos;
  if (at == std::string::npos) return kUsualMask;
  return static_cast<mode_t>(
      std::strtoul(status->c_str() + at + sizeof kField - 1, nullptr, kOctal));
}

// Forces the rename itself to disk.
void SyncFolder(const std::string& path) {
  // A failure here goes unreported, because the rename has already taken effect.
  const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

// "a/b" gives "a", "/a" gives "/", and a bare "a" gives ".".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// *missing is set true only when open fails with ENOENT; a read error also yields nothing, but
// leaves it false.
std::optional<std::string> ReadWholeFile(const std::string& path, bool* missing) {
  if (missing != nullptr) *missing = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (missing != nullptr) *missing = errno == ENOENT;
    return std::nullopt;
  }
  std::string content;
  char chunk[kReadChunk];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    content.append(chunk, static_cast<size_t>(got));
  }
  ::close(fd);
  return content;
}

namespace {

// The content in a new file beside `path` with exactly `mode`, forced to
// disk; its name, or nothing (errno telling why) with nothing left.
std::optional<std::string> WriteBeside(const std::string& path, std::string_view content,
                                       mode_t mode) {
  std::string temporary = path + kTemporarySuffix;
  const int fd = MakeTemporaryFile(temporary, O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // fchmod sets the bits exactly, so callers must already have applied the creation mask.
  const bool written = ::fchmod(fd, mode) == 0 && WriteAll(fd, content) && SyncFile(fd) == 0;
  if (CloseWritten(fd) != 0 || !written) {
    // Saved because unlink may overwrite errno.
    const int error = errno;
    ::unlink(temporary.c_str());
    errno = error;
    return std::nullopt;
  }
  return temporary;
}

}  // namespace

ReplacingFile::ReplacingFile(const std::string& path, mode_t mode)
    : path_(path), temporary_(path + kTemporarySuffix) {
  struct stat old {};
  // The temporary file's permissions are set outright, past the mask that
  // a file made afresh would have gone through.
  if (::stat(path.c_str(), &old) == 0)
    mode = old.st_mode & 07777;
  else
    mode &= ~CreationMask();
  // On failure fd_ stays negative, and later Write and Commit calls just return false.
  fd_ = MakeTemporaryFile(temporary_, O_CLOEXEC);
  if (fd_ >= 0 && ::fchmod(fd_, mode) != 0) GiveUp();
}

ReplacingFile::~ReplacingFile() {
  // Keeps errno from a failed Write or Commit intact for callers that read it after this object is
  // gone.
  const int error = errno;
  GiveUp();
  errno = error;
}

void ReplacingFile::GiveUp() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlink(temporary_.c_str());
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
  // Cleared at once, so GiveUp and the destructor never close the descriptor twice; any removal of
  // the temporary is done below.
  fd_ = -1;
  // beforeReplace runs only once the data is synced and closed, just before the rename, and never
  // on a failed sync or close.
  const bool replaced = synced && closed && [&] {
    if (beforeReplace) beforeReplace();
    return RenameFile(temporary_.c_str(), path_.c_str()) == 0;
  }();
  if (!replaced) {
    const int error = errno;
    ::unlink(temporary_.c_str());
    errno = error;
    return false;
  }
  SyncFolder(path_);
  return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view content, mode_t mode,
                         const std::function<void()>& beforeReplace) {
  ReplacingFile file(path, mode);
  return file.Write(content) && file.Commit(beforeReplace);
}

bool CreateFileAtomically(const std::string& path, std::string_view content, mode_t mode) {
  // The mask is applied here because WriteBeside sets the mode outright.
  const std::optional<std::string> temporary = WriteBeside(path, content, mode & ~CreationMask());
  if (!temporary) return false;
  // A link never takes a name that is taken, as a rename would.
  const bool linked = LinkFile(temporary->c_str(), path.c_str()) == 0;
  // The temporary name is removed whether or not the link worked; after success the data stays
  // reachable through path.
  const int error = errno;
  ::unlink(temporary->c_str());
  errno = error;
  if (!linked) return false;
  SyncFolder(path);
  return true;
}

bool MakeFolders(const std::string& path, mode_t mode) {
  struct stat info {};
  // An existing non-folder at this path makes the call fail rather than be replaced.
  if (::stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  const std::string parent = FolderOf(path);
  if (parent != path && !MakeFolders(parent, mode)) return false;
  // EEXIST is accepted, since another process may have made the folder after the stat.
  return ::mkdir(path.c_str(), mode) == 0 || errno == EEXIST;
}

FileLock::FileLock(const std::string& lockPath, bool wait) {
  // The lock file is created if absent and is never removed.
  fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kLockMode);
  if (fd_ < 0) return;
  // Without wait, a held lock fails at once and leaves fd_ at -1; interrupted waits are retried.
  while (::flock(fd_, wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
    if (errno != EINTR) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
  }
}

FileLock::~FileLock() {
  // Closing the descriptor releases the lock.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform
