// Whole-file reads and writes for the files the program keeps settings
// and documents in. A write goes to a temporary file in the same folder,
// is forced to disk and renamed over the old file, so that a crash at any
// point leaves the old content or the new, whole.
//
// The temporary file is named after the file it replaces, ".lexora-" and
// six characters of its own ("a.lxc.lexora-Q7fK2z"), and its writer holds
// an advisory lock on it from its making until it is renamed or removed.
// A process killed in between leaves it unlocked: that, the exact name, a
// plain file and its owner being the user who runs the program tell such
// a leftover from a file of the user's that merely looks alike.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// nullopt when the file cannot be read; `missing` tells a file that is
// not there from one that cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path, bool* missing = nullptr);

// The most a file of the program's own settings may hold, far more than
// the program ever writes there.
inline constexpr size_t kLargestDataFile = size_t{64} << 20;

// ReadWholeFile for a file of the program's own settings, which anyone
// may have put something else in the place of: only a plain file (through
// links or not) of at most kLargestDataFile bytes is read. A pipe, a
// device or a folder cannot be read (errno EINVAL, EISDIR), and neither
// can a larger file (EFBIG); a pipe with no writer holds no one.
std::optional<std::string> ReadDataFile(const std::string& path, bool* missing = nullptr);

// Replaces the file's content. A new file gets `mode`; a file that was
// there keeps its own permissions. `beforeReplace` runs once the new
// content is on disk, before it takes the old one's place.
bool WriteFileAtomically(const std::string& path, std::string_view content, mode_t mode,
                         const std::function<void()>& beforeReplace = {});

// A file written piece by piece beside `path` that takes the place of the
// file there only once it is whole and on disk; given up (the file there
// left as it was) when it goes uncommitted or a write fails. It keeps the
// old file's permissions, or a new one gets `mode` through the creation
// mask.
class ReplacingFile {
 public:
  ReplacingFile(const std::string& path, mode_t mode);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  bool Write(std::string_view content);
  // `beforeReplace` runs once the new content is on disk, before it takes
  // the old one's place. False, nothing replaced, when any step fails.
  bool Commit(const std::function<void()>& beforeReplace = {});
  // The new file goes; the file there stays as it was.
  void GiveUp();

 private:
  const std::string path_;
  std::string temporary_;
  int fd_ = -1;
  // A second handle on the new file that keeps its lock until the file
  // has its name, after the written handle is closed.
  int lockHolder_ = -1;
};

// Like WriteFileAtomically, for a file that is not there yet: false (errno EEXIST), the
// file there left alone, when it is. The new file gets `mode`.
bool CreateFileAtomically(const std::string& path, std::string_view content, mode_t mode);

// Removes the temporary files that writes of `path` which never finished
// left beside it (see above); files being written by a process that still
// runs, and anything else, are left alone. True when there was a
// temporary file of `path` beside it, gone now or still being written:
// the write it belongs to has not put it in the file's place.
bool RemoveAbandonedTemporaries(const std::string& path);

// Whether the file at `path` is a plain file of this user's (not a link,
// a folder or someone else's file).
bool IsOwnPlainFile(const std::string& path);

// Removes the file at `path` when it is a plain file of this user's; true
// when it went.
bool RemoveOwnPlainFile(const std::string& path);

// The file a name reached through symbolic links stands for: `path` with
// each link in its last part followed, a relative link from its own
// folder. `path` itself when it is no link or names nothing yet; nothing
// (errno ELOOP) when the links go round.
std::optional<std::string> FollowLinks(const std::string& path);

// Makes the folder with any parents missing, each new one with `mode`.
bool MakeFolders(const std::string& path, mode_t mode);

// The folder part of a host path ("." for a bare name).
std::string FolderOf(const std::string& path);

// An exclusive lock on a file, held while the object lives; processes
// taking the same lock wait for each other, or with `wait` false do not
// take a lock another holds. The lock is let go when its process ends,
// however it ends.
class FileLock {
 public:
  explicit FileLock(const std::string& lockPath, bool wait = true);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace platform
