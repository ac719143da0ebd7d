// The file calls on system paths: attributes, searches, copying, moving,
// deleting, folders, temporary files, the program's own path and the
// shell's special folders.
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/atomic_file.h"
#include "platform/desktop.h"
#include "platform/kernel_handles.h"
#include "platform/paths.h"
#include "platform/sjis.h"
#include "platform/system_folders.h"
#include "platform/win_error.h"

// Passed to posix_spawnp, so the child sees this process's environment.
extern char** environ;

namespace platform {

namespace {

constexpr char kWildAny = '*';
constexpr char kWildOne = '?';
// FindFirstFile treats this pattern as "*", so it also matches names without a dot.
constexpr char kEveryName[] = "*.*";
// A temporary name is up to three prefix bytes, a hex number from 1 to FFFF, and this suffix.
constexpr std::string_view kTempSuffix = ".TMP";
constexpr size_t kTempPrefixLength = 3;
constexpr UINT kTempNumberLimit = 0xFFFF;
// The process umask still takes bits away.
constexpr mode_t kNewFolderMode = 0777;
constexpr std::string_view kDataFolderName = "lexora";

// The next number GetTempFileName tries; each process starts from its own.
struct TempFileNumbers {
  static constexpr DesktopSlot kSlot = DesktopSlot::kTempFiles;
  // Each desktop's counter starts from the process id.
  std::atomic<UINT> next{static_cast<UINT>(getpid())};
};

// For a call whose missing part can only be a folder on the way.
DWORD FolderErrorFromErrno(int error) {
  return error == ENOENT ? DWORD{ERROR_PATH_NOT_FOUND} : ErrorFromErrno(error);
}

// Returns 0, which is the failing value for BOOL and UINT results alike.
BOOL Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

std::optional<std::string> HostOf(const char* path) {
  if (path == nullptr) return std::nullopt;
  return HostPath(path);
}

bool StatOf(const std::string& host, struct stat& info) { return stat(host.c_str(), &info) == 0; }

// A mode of 0444 on a file gives READONLY, 0755 on a folder gives DIRECTORY, and 0644 on a file
// gives NORMAL, because NORMAL stands only when nothing else applies.
DWORD AttributesOf(const struct stat& info) {
  DWORD attributes = S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : 0;
  if ((info.st_mode & S_IWUSR) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

char FoldAscii(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Wildcard matching a character at a time: "?" takes a double-byte
// character whole.
bool Matches(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return name.empty();
  if (pattern[0] == kWildAny) {
    for (size_t i = 0;; i += CharLengthAt(name, i)) {
      if (Matches(pattern.substr(1), name.substr(i))) return true;
      if (i >= name.size()) return false;
    }
  }
  if (name.empty()) return false;
  const size_t nameLength = CharLengthAt(name, 0);
  if (pattern[0] == kWildOne) return Matches(pattern.substr(1), name.substr(nameLength));
  const size_t patternLength = CharLengthAt(pattern, 0);
  if (patternLength != nameLength) return false;
  for (size_t i = 0; i < nameLength; ++i) {
    const bool same =
        nameLength == 1 ? FoldAscii(pattern[i]) == FoldAscii(name[i]) : pattern[i] == name[i];
    if (!same) return false;
  }
  return Matches(pattern.substr(patternLength), name.substr(nameLength));
}

bool HasWildcard(std::string_view text) {
  return text.find(kWildAny) != std::string_view::npos ||
         text.find(kWildOne) != std::string_view::npos;
}

// The folder's entries with a CP932 name, in name order.
std::vector<std::string> FolderEntries(const std::string& hostFolder) {
  std::vector<std::string> names;
  DIR* dir = opendir(hostFolder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    if (std::optional<std::string> name = Utf8ToSjis(entry->d_name)) names.push_back(*name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// Only the attributes, size and name are written, and other fields keep what they held. A name
// longer than MAX_PATH-1 bytes is cut.
void Fill(WIN32_FIND_DATA& found, std::string_view name, const struct stat& info) {
  found.dwFileAttributes = AttributesOf(info);
  const auto size = static_cast<uint64_t>(info.st_size);
  found.nFileSizeHigh = static_cast<DWORD>(size >> 32);
  found.nFileSizeLow = static_cast<DWORD>(size);
  const size_t length = std::min(name.size(), MAX_PATH - 1);
  std::memcpy(found.cFileName, name.data(), length);
  found.cFileName[length] = '\0';
}

// A search's handle; the search keeps nothing once the first entry is answered.
// The names a search still has to give, and where they are.
class FileSearch final : public KernelObject {
 public:
  FileSearch(std::string folder, std::string wanted, std::vector<std::string> candidates)
      : folder_(std::move(folder)),
        wanted_(std::move(wanted)),
        candidates_(std::move(candidates)) {}

  // The next matching entry that still exists; false when none is left.
  bool Next(WIN32_FIND_DATA& found);

 private:
  std::string folder_;
  std::string wanted_;
  std::vector<std::string> candidates_;
  // The index of the next candidate to try. Each candidate is tried once, whether it matches or
  // not.
  size_t next_ = 0;
};

// Follows the Windows rule. For "C:\TMP\" (7 bytes), size 7 returns 8 and writes nothing, while
// size 8 writes it with its NUL and returns 7.
DWORD CopyOut(std::string_view text, char* buffer, DWORD size) {
  const auto length = static_cast<DWORD>(text.size());
  if (buffer == nullptr || size <= length) return length + 1;
  std::memcpy(buffer, text.data(), text.size());
  buffer[length] = '\0';
  return length;
}

std::string ProgramFile() {
  std::array<char, 4096> buffer{};
  // readlink adds no NUL, so its length bounds the string. A failure gives an empty path.
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  return length > 0 ? std::string(buffer.data(), static_cast<size_t>(length)) : std::string();
}

bool IsFolder(const std::string& host) {
  struct stat info {};
  return StatOf(host, info) && S_ISDIR(info.st_mode);
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  return home != nullptr && home[0] != '\0' ? home : "/";
}

// Made when missing, for the user alone, as a user's application data
// folder always exists on Windows.
std::string ApplicationDataFolder() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const std::filesystem::path base = dataHome != nullptr && dataHome[0] != '\0'
                                         ? std::filesystem::path(dataHome)
                                         : std::filesystem::path(HomeFolder()) / ".local" / "share";
  const std::filesystem::path folder = base / kDataFolderName;
  std::error_code error;
  // Permissions are set only when the folder was made now, and an existing one is left as it is.
  // Errors are not reported, and the path comes back either way.
  if (std::filesystem::create_directories(folder, error))
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
  return folder.string();
}

// What `xdg-user-dir DOCUMENTS` prints, without its line end; empty when
// it cannot be run.
std::string XdgDocumentsFolder() {
  int pipeEnds[2];
  // Both ends close on exec, so the child keeps only its dup2 copy on stdout. Closing the parent's
  // write end below lets read see end of file once the child exits.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char program[] = "xdg-user-dir";
  char which[] = "DOCUMENTS";
  char* arguments[] = {program, which, nullptr};
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, program, &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  std::string output;
  if (spawned == 0) {
    std::array<char, 512> chunk{};
    ssize_t got = 0;
    while ((got = read(pipeEnds[0], chunk.data(), chunk.size())) > 0)
      output.append(chunk.data(), static_cast<size_t>(got));
    int status = 0;
    waitpid(child, &status, 0);
    // Output from a child that failed or was killed is dropped.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) output.clear();
  }
  close(pipeEnds[0]);
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
  return output;
}

std::string DocumentsFolder() {
  const std::string documents = XdgDocumentsFolder();
  // An empty answer, or one naming no folder, falls back to the home folder.
  if (!documents.empty() && IsFolder(documents)) return documents;
  return HomeFolder();
}

// SHGetSpecialFolderLocation hands out pointers into this array, and they stay valid for the
// program's life.
constexpr std::array<ITEMIDLIST, 2> kSpecialFolders = {ITEMIDLIST{CSIDL_PERSONAL},
                                                       ITEMIDLIST{CSIDL_APPDATA}};

}  // namespace

// Errors come back as INVALID_FILE_ATTRIBUTES, with the reason in the last error.
DWORD GetFileAttributes(const char* path) {
  const std::optional<std::string> host = HostOf(path);
  if (!host) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  struct stat info {};
  if (!StatOf(*host, info)) {
    SetLastError(ErrorFromErrno(errno));
    return INVALID_FILE_ATTRIBUTES;
  }
  return AttributesOf(info);
}

HANDLE FindFirstFile(const char* pattern, WIN32_FIND_DATA* found) {
  if (pattern == nullptr || found == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const std::string_view whole = pattern;
  const size_t nameStart = FileNameStart(whole);
  std::string_view wanted = whole.substr(nameStart);
  // A pattern with no folder part searches ".". A pattern ending in a separator leaves `wanted`
  // empty and finds nothing.
  if (wanted == kEveryName) wanted = "*";
  const std::optional<std::string> folder =
      HostPath(nameStart == 0 ? "." : whole.substr(0, nameStart));
  if (!folder || wanted.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::vector<std::string> candidates;
  if (HasWildcard(wanted)) {
    candidates = FolderEntries(*folder);
  } else if (std::optional<std::string> host = HostPath(whole)) {
    const size_t slash = host->rfind('/');
    if (std::optional<std::string> name = Utf8ToSjis(host->substr(slash + 1)))
      candidates.push_back(*name);
  }
  auto search = std::make_shared<FileSearch>(*folder, std::string(wanted), std::move(candidates));
  // The first entry is found before any handle is made, so a search with no result leaves no
  // handle behind.
  if (!search->Next(*found)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return AddKernelHandle(search);
}

bool FileSearch::Next(WIN32_FIND_DATA& found) {
  while (next_ < candidates_.size()) {
    const std::string& name = candidates_[next_++];
    if (!Matches(wanted_, name)) continue;
    const std::optional<std::string> hostName = SjisToUtf8(name);
    struct stat info {};
    // An entry removed or unreadable since the listing is skipped. stat follows links, so a link
    // reports its target.
    if (!hostName || !StatOf(folder_ + "/" + *hostName, info)) continue;
    Fill(found, name, info);
    return true;
  }
  return false;
}

BOOL FindNextFile(HANDLE search, WIN32_FIND_DATA* found) {
  const std::shared_ptr<FileSearch> files = FindKernelHandleAs<FileSearch>(search);
  // A null `found` is also reported as ERROR_INVALID_HANDLE.
  if (!files || found == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (!files->Next(*found)) return Fail(ERROR_NO_MORE_FILES);
  return 1;
}

BOOL FindClose(HANDLE search) {
  // Checking the type keeps FindClose from closing any other kind of handle.
  if (!FindKernelHandleAs<FileSearch>(search)) return Fail(ERROR_INVALID_HANDLE);
  return CloseHandle(search);
}

BOOL CopyFile(const char* existing, const char* target, BOOL failIfExists) {
  const std::optional<std::string> from = HostOf(existing);
  const std::optional<std::string> to = HostOf(target);
  if (!from || !to) return Fail(ERROR_PATH_NOT_FOUND);
  struct stat info {};
  if (!StatOf(*from, info)) return Fail(ErrorFromErrno(errno));
  if (failIfExists && access(to->c_str(), F_OK) == 0) return Fail(ERROR_FILE_EXISTS);
  // The copy comes whole or not at all: a copy cut short by a full disk
  // would stand in for the file from then on.
  const std::optional<std::string> content = ReadWholeFile(*from);
  if (!content) return Fail(ErrorFromErrno(errno));
  // All permission bits, the special ones included, go to the copy.
  const mode_t mode = info.st_mode & 07777;
  if (failIfExists ? CreateFileAtomically(*to, *content, mode)
                   : WriteFileAtomically(*to, *content, mode))
    return 1;
  // EEXIST means the target appeared between the check above and the create.
  return Fail(errno == EEXIST ? DWORD{ERROR_FILE_EXISTS} : ErrorFromErrno(errno));
}

BOOL MoveFile(const char* existing, const char* target) {
  const std::optional<std::string> from = HostOf(existing);
  const std::optional<std::string> to = HostOf(target);
  if (!from || !to) return Fail(ERROR_PATH_NOT_FOUND);
  struct stat info {};
  if (!StatOf(*from, info)) return Fail(ErrorFromErrno(errno));
  // The target is never replaced, and an existing one gives ERROR_ALREADY_EXISTS.
  if (access(to->c_str(), F_OK) == 0) return Fail(ERROR_ALREADY_EXISTS);
  if (std::rename(from->c_str(), to->c_str()) == 0) return 1;
  // Only a file can move across filesystems (EXDEV), by copying it and then removing the source.
  if (errno != EXDEV || S_ISDIR(info.st_mode)) return Fail(ErrorFromErrno(errno));
  std::error_code error;
  std::filesystem::copy_file(*from, *to, error);
  if (error) return Fail(ErrorFromErrno(error.value()));
  std::filesystem::remove(*from, error);
  return 1;
}

BOOL DeleteFile(const char* path) {
  const std::optional<std::string> host = HostOf(path);
  if (!host) return Fail(ERROR_PATH_NOT_FOUND);
  // A folder is refused before unlink is tried.
  if (IsFolder(*host)) return Fail(ERROR_ACCESS_DENIED);
  if (unlink(host->c_str()) != 0) return Fail(ErrorFromErrno(errno));
  return 1;
}

BOOL CreateDirectory(const char* path, const void* /*security*/) {
  const std::optional<std::string> host = HostOf(path);
  if (!host) return Fail(ERROR_PATH_NOT_FOUND);
  if (mkdir(host->c_str(), kNewFolderMode) == 0) return 1;
  return Fail(FolderErrorFromErrno(errno));
}

DWORD GetTempPath(DWORD size, char* buffer) {
  std::error_code error;
  const std::string host = std::filesystem::temp_directory_path(error).string();
  // A failing temp_directory_path or SystemPath falls back to /tmp. The result goes out under
  // CopyOut's size rule.
  std::optional<std::string> system = SystemPath(error ? "/tmp" : host);
  if (!system) system = SystemPath("/tmp");
  return CopyOut(JoinPath(system.value_or("\\tmp"), ""), buffer, size);
}

UINT GetTempFileName(const char* folder, const char* prefix, UINT unique, char* out) {
  if (folder == nullptr || out == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const std::string_view given = prefix != nullptr ? prefix : "";
  size_t prefixLength = 0;
  // Whole characters are taken up to three bytes. "ABCD" gives "ABC", while "A" followed by a
  // double-byte character gives "A" plus that character. A double-byte character starting at byte
  // 2 would end past the limit, so it is left out.
  while (prefixLength < given.size() &&
         prefixLength + CharLengthAt(given, prefixLength) <= kTempPrefixLength)
    prefixLength += CharLengthAt(given, prefixLength);
  const std::string start = JoinPath(folder, given.substr(0, prefixLength));
  auto nameFor = [&](UINT number) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%X", number);
    return start + hex + std::string(kTempSuffix);
  };
  auto copyName = [&](const std::string& name) {
    const size_t length = std::min(name.size(), MAX_PATH - 1);
    std::memcpy(out, name.data(), length);
    out[length] = '\0';
  };
  // A given number only builds a name and creates no file. It is cut to 16 bits, so 0x12345 gives
  // "…2345.TMP" and returns 0x2345.
  if (unique != 0) {
    copyName(nameFor(unique & kTempNumberLimit));
    return unique & kTempNumberLimit;
  }
  std::atomic<UINT>& next = Desktop::Current().Get<TempFileNumbers>().next;
  for (UINT tries = 0; tries < kTempNumberLimit; ++tries) {
    // This yields 1 to 0xFFFF, never 0. A counter of 0xFFFE gives 0xFFFF, and 0xFFFF gives 1.
    const UINT number = next.fetch_add(1) % kTempNumberLimit + 1;
    const std::string name = nameFor(number);
    const std::optional<std::string> host = HostPath(name);
    if (!host || name.size() >= MAX_PATH) return Fail(ERROR_PATH_NOT_FOUND);
    // O_EXCL creates an empty file only if the name is free, which reserves it. Only EEXIST moves
    // on to the next number.
    const int fd = open(host->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      close(fd);
      copyName(name);
      return number;
    }
    if (errno != EEXIST) return Fail(FolderErrorFromErrno(errno));
  }
  return Fail(ERROR_FILE_EXISTS);
}

// The module argument is ignored. The answer is always the program's file name under the program
// drive's root, without its host folder.
DWORD GetModuleFileName(HMODULE /*module*/, char* buffer, DWORD size) {
  const std::string host = ProgramFile();
  const size_t slash = host.rfind('/');
  const std::optional<std::string> name = Utf8ToSjis(host.substr(slash + 1));
  const std::string system = JoinPath(std::string{kProgramDrive, ':', '\\'}, name.value_or(""));
  if (buffer == nullptr || size == 0) return Fail(ERROR_INSUFFICIENT_BUFFER);
  // Too small a buffer gets the first size-1 bytes and a NUL, returns `size`, and sets
  // ERROR_INSUFFICIENT_BUFFER.
  if (system.size() >= size) {
    std::memcpy(buffer, system.data(), size - 1);
    buffer[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(buffer, system.c_str(), system.size() + 1);
  return static_cast<DWORD>(system.size());
}

// Only CSIDL_PERSONAL and CSIDL_APPDATA are known. Any other folder sets *list to null and returns
// E_INVALIDARG.
HRESULT SHGetSpecialFolderLocation(HWND /*owner*/, int folder, LPITEMIDLIST* list) {
  if (list == nullptr) return E_INVALIDARG;
  for (const ITEMIDLIST& known : kSpecialFolders) {
    if (known.folder == folder) {
      *list = &known;
      return S_OK;
    }
  }
  *list = nullptr;
  return E_INVALIDARG;
}

BOOL SHGetPathFromIDList(LPITEMIDLIST list, char* path) {
  if (path == nullptr) return 0;
  // Clearing first means every failure after this leaves an empty string.
  path[0] = '\0';
  if (list == nullptr) return 0;
  // Any list other than the application data entry yields the documents folder.
  const std::string host =
      list->folder == CSIDL_APPDATA ? ApplicationDataFolder() : DocumentsFolder();
  const std::optional<std::string> system = SystemPath(host);
  if (!system || system->size() >= MAX_PATH) return 0;
  std::string folder = *system;
  // A trailing separator is dropped, except on a drive root such as "C:\", which is three bytes.
  if (EndsWithSeparator(folder) && folder.size() > 3) folder.pop_back();
  std::memcpy(path, folder.c_str(), folder.size() + 1);
  return 1;
}

}  // namespace platform
