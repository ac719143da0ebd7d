#include "platform/file_registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/atomic_file.h"
#include "platform/registry_text.h"
#include "platform/write_steps.h"

namespace platform {
namespace {

constexpr RegistryHive kUser = RegistryHive::kCurrentUser;
constexpr RegistryHive kMachine = RegistryHive::kLocalMachine;
constexpr char kFolderName[] = "lexora";
constexpr char kFileName[] = "registry.txt";
constexpr char kLockSuffix[] = ".lock";
constexpr char kDamagedSuffix[] = ".damaged";
// A file made and removed again to learn whether the folder takes files.
constexpr char kProbeName[] = "/.probe.XXXXXX";
constexpr mode_t kPrivateFile = 0600;
constexpr mode_t kPrivateFolder = 0700;

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home == '/') return home;
  const passwd* entry = ::getpwuid(::getuid());
  return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "/";
}

std::string ConfigFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && *config == '/') return config;
  return HomeFolder() + "/.config";
}

// A name beside the damaged file that nothing has taken yet.
std::string DamagedName(const std::string& path) {
  std::string name = path + kDamagedSuffix;
  for (int number = 2; ::access(name.c_str(), F_OK) == 0; ++number)
    name = path + kDamagedSuffix + "." + std::to_string(number);
  return name;
}

// What reading a hive's file came to, and the hive read: every line in
// form, even from a damaged file, so damage costs no more than itself. A
// file that is there but cannot be read (`error` says why) is not damaged:
// its content is unknown.
struct HiveFile {
  enum class Result { kRead, kMissing, kUnreadable, kDamaged } result;
  std::unique_ptr<MemoryRegistry> registry;
  int error = 0;
};

HiveFile ReadHive(const std::string& path, RegistryHive hive) {
  bool missing = false;
  const std::optional<std::string> text = ReadDataFile(path, &missing);
  const int error = errno;
  auto registry = std::make_unique<MemoryRegistry>();
  if (missing) return {HiveFile::Result::kMissing, std::move(registry)};
  if (!text) return {HiveFile::Result::kUnreadable, std::move(registry), error};
  const bool whole = ParseRegistryText(*text, *registry, hive);
  return {whole ? HiveFile::Result::kRead : HiveFile::Result::kDamaged, std::move(registry)};
}

// Keeps a damaged file for whoever wants to look at it, out of the way of
// the next save.
void SetAside(const std::string& path) {
  const std::string aside = DamagedName(path);
  if (::rename(path.c_str(), aside.c_str()) == 0)
    std::fprintf(stderr,
                 "lexora: the settings file %s was damaged; what could be read is used and the "
                 "file is kept as %s\n",
                 path.c_str(), aside.c_str());
  else
    std::fprintf(stderr, "lexora: the settings file %s is damaged; what could be read is used\n",
                 path.c_str());
}

// Whether a file can be made in the folder, made first when missing.
bool CanMakeFilesIn(const std::string& folder) {
  if (!MakeFolders(folder, kPrivateFolder)) return false;
  std::string probe = folder + kProbeName;
  const int fd = MakeTemporaryFile(probe, O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

}  // namespace

std::optional<FileRegistry::Stamp> FileRegistry::Stamp::Of(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return Stamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

bool FileRegistry::Stamp::operator==(const Stamp& other) const {
  const auto same = [](const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
  };
  return device == other.device && inode == other.inode && size == other.size &&
         same(modified, other.modified) && same(changed, other.changed);
}

std::string DefaultUserRegistryPath() {
  return ConfigFolder() + "/" + kFolderName + "/" + kFileName;
}

// One change this object made, replayed over the file as another process
// may have left it.
struct FileRegistry::Change {
  enum class Kind { kMakeKey, kWriteValue, kDeleteValue, kDeleteKey };

  Kind kind;
  std::string path;
  std::string name;
  RegistryValue value;

  void ApplyTo(Registry& registry) const {
    switch (kind) {
      case Kind::kMakeKey:
        registry.OpenKey(kUser, path, true);
        break;
      case Kind::kWriteValue:
        registry.WriteValue(kUser, path, name, value);
        break;
      case Kind::kDeleteValue:
        registry.DeleteValue(kUser, path, name);
        break;
      case Kind::kDeleteKey:
        registry.DeleteKey(kUser, path);
        break;
    }
  }
};

FileRegistry::FileRegistry(std::string userFile, std::string machineFile)
    : userFile_(std::move(userFile)), user_(std::make_unique<MemoryRegistry>()) {
  Load();
  HiveFile machine = ReadHive(machineFile, kMachine);
  // An installed file is the package's, not the user's: a damaged one is
  // not taken in part.
  if (machine.result == HiveFile::Result::kDamaged ||
      machine.result == HiveFile::Result::kUnreadable) {
    std::fprintf(stderr, "lexora: the defaults file %s %s and is not used\n", machineFile.c_str(),
                 machine.result == HiveFile::Result::kDamaged ? "is damaged" : "cannot be read");
    machine.registry = std::make_unique<MemoryRegistry>();
  }
  machine_ = std::move(machine.registry);
  machine_->SetMachineReadOnly(true);
  if (kept_ == ChangesKept::kKept && !CanMakeFilesIn(FolderOf(userFile_))) {
    kept_ = ChangesKept::kFolderNotWritable;
    std::fprintf(stderr,
                 "lexora: the settings folder %s cannot be written; settings will not be kept\n",
                 FolderOf(userFile_).c_str());
  }
}

FileRegistry::~FileRegistry() { Flush(); }

void FileRegistry::Load() {
  if (::access(userFile_.c_str(), F_OK) != 0) return;
  FileLock lock(userFile_ + kLockSuffix);
  HiveFile user = ReadHive(userFile_, kUser);
  if (user.result == HiveFile::Result::kUnreadable) {
    // The user's settings are there, only not to be had: the run goes on
    // the defaults and leaves the file as it is.
    kept_ = ChangesKept::kFileNotReadable;
    std::fprintf(stderr,
                 "lexora: the settings file %s cannot be read (%s); the defaults are used and "
                 "settings will not be kept\n",
                 userFile_.c_str(), std::strerror(user.error));
    return;
  }
  if (user.result == HiveFile::Result::kDamaged) {
    SetAside(userFile_);
    // What could be read is in no file now; the next save puts it back.
    saveWhole_ = true;
    damagedAtStart_ = true;
  }
  user_ = std::move(user.registry);
  read_ = Stamp::Of(userFile_);
}

MemoryRegistry& FileRegistry::Hive(RegistryHive hive) const {
  return hive == kUser ? *user_ : *machine_;
}

bool FileRegistry::IsWritable(RegistryHive hive) const { return hive == kUser; }

bool FileRegistry::OpenKey(RegistryHive hive, std::string_view path, bool create) {
  std::lock_guard lock(mutex_);
  if (hive != kUser || !create) return Hive(hive).OpenKey(hive, path, false);
  if (user_->OpenKey(kUser, path, false)) return true;
  changes_.push_back({Change::Kind::kMakeKey, std::string(path), {}, {}});
  return user_->OpenKey(kUser, path, true);
}

std::optional<RegistryValue> FileRegistry::ReadValue(RegistryHive hive, std::string_view path,
                                                     std::string_view name) const {
  std::lock_guard lock(mutex_);
  return Hive(hive).ReadValue(hive, path, name);
}

bool FileRegistry::WriteValue(RegistryHive hive, std::string_view path, std::string_view name,
                              RegistryValue value) {
  if (hive != kUser) return false;
  std::lock_guard lock(mutex_);
  changes_.push_back({Change::Kind::kWriteValue, std::string(path), std::string(name), value});
  return user_->WriteValue(kUser, path, name, std::move(value));
}

bool FileRegistry::DeleteValue(RegistryHive hive, std::string_view path, std::string_view name) {
  if (hive != kUser) return false;
  std::lock_guard lock(mutex_);
  if (!user_->DeleteValue(kUser, path, name)) return false;
  changes_.push_back({Change::Kind::kDeleteValue, std::string(path), std::string(name), {}});
  return true;
}

bool FileRegistry::DeleteKey(RegistryHive hive, std::string_view path) {
  if (hive != kUser) return false;
  std::lock_guard lock(mutex_);
  if (!user_->DeleteKey(kUser, path)) return false;
  changes_.push_back({Change::Kind::kDeleteKey, std::string(path), {}, {}});
  return true;
}

std::vector<std::string> FileRegistry::EnumKeys(RegistryHive hive, std::string_view path) const {
  std::lock_guard lock(mutex_);
  return Hive(hive).EnumKeys(hive, path);
}

std::vector<std::string> FileRegistry::EnumValues(RegistryHive hive, std::string_view path) const {
  std::lock_guard lock(mutex_);
  return Hive(hive).EnumValues(hive, path);
}

bool FileRegistry::Flush() {
  std::lock_guard lock(mutex_);
  if (changes_.empty() && !saveWhole_) return true;
  // What this run holds would go over settings it never read.
  if (kept_ == ChangesKept::kFileNotReadable) return false;
  if (Save()) return true;
  // A folder found unwritable at the start was reported then.
  if (kept_ == ChangesKept::kKept)
    std::fprintf(stderr, "lexora: the settings could not be saved to %s: %s\n", userFile_.c_str(),
                 std::strerror(errno));
  return false;
}

bool FileRegistry::Save() {
  if (!MakeFolders(FolderOf(userFile_), kPrivateFolder)) return false;
  FileLock lock(userFile_ + kLockSuffix);
  if (!lock.Held()) return false;
  // The file as this object last read or wrote it is what it holds, less
  // its changes since: only a file another process saved meanwhile needs
  // reading again.
  std::unique_ptr<MemoryRegistry> merged;
  if (saveWhole_ || Stamp::Of(userFile_) != read_) {
    // The file as the last saver left it, this object's changes replayed
    // over it; when a damaged file was set aside (now or at the start),
    // all this object holds goes over what of the file could be read.
    HiveFile saved = ReadHive(userFile_, kUser);
    if (saved.result == HiveFile::Result::kUnreadable) {
      errno = saved.error;
      return false;
    }
    merged = std::move(saved.registry);
    if (saved.result == HiveFile::Result::kDamaged) {
      SetAside(userFile_);
      saveWhole_ = true;
    }
    if (saveWhole_) ParseRegistryText(FormatRegistryText(*user_, kUser), *merged, kUser);
    for (const Change& change : changes_) change.ApplyTo(*merged);
  }
  const MemoryRegistry& saving = merged ? *merged : *user_;
  if (!WriteFileAtomically(userFile_, FormatRegistryText(saving, kUser), kPrivateFile))
    return false;
  if (merged) user_ = std::move(merged);
  changes_.clear();
  saveWhole_ = false;
  read_ = Stamp::Of(userFile_);
  return true;
}

}  // namespace platform
