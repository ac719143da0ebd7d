// The drive table, the mapping between system and host paths, and the
// joining and splitting of system paths.
#include "platform/paths.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/desktop.h"
#include "platform/sjis.h"
#include "platform/system_folders.h"

namespace platform {

namespace {

constexpr char kSystemSeparator = '\\';
constexpr char kHostSeparator = '/';
constexpr char kDriveColon = ':';
constexpr char kExtensionDot = '.';

}  // namespace

// The drives a test chose in place of the host's.
struct DriveState {
  static constexpr DesktopSlot kSlot = DesktopSlot::kDrives;
  static constexpr bool kInherited = true;
  std::mutex mutex;
  std::optional<std::vector<DriveMapping>> chosen;
};

namespace {

DriveState& Drives() { return Desktop::Current().Get<DriveState>(); }

// Uses HOME when it is set and non-empty, then the password entry of the current user, and "/"
// when neither gives a folder.
std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') return home;
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
    return entry->pw_dir;
  return "/";
}

// Strips every trailing slash but keeps a lone "/", so "/home/u//" becomes "/home/u" while the
// root stays "/".
std::string WithoutTrailingSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == kHostSeparator) folder.pop_back();
  return folder;
}

char UpperLetter(char letter) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
}

bool IsDriveLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

bool HasDrive(std::string_view path) {
  return path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == kDriveColon;
}

// Compares the table's letter with the uppercased argument, so "c" and "C" find the same drive,
// but a lowercase letter stored in the table would never match.
std::optional<std::string> DriveRoot(char letter) {
  for (const DriveMapping& drive : DriveTable()) {
    if (drive.letter == UpperLetter(letter)) return drive.hostRoot;
  }
  return std::nullopt;
}

bool IsSeparator(char c) { return c == kSystemSeparator || c == kHostSeparator; }

bool StartsWithSeparator(std::string_view path) { return !path.empty() && IsSeparator(path[0]); }

std::string FoldAscii(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

// Uses lstat, so a symbolic link whose target is gone still counts as existing.
bool Exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// The entry of `folder` whose name equals `name` without regard to ASCII
// case; the first in name order when several do.
std::optional<std::string> FindEntryNoCase(const std::string& folder, std::string_view name) {
  // An empty folder means the current directory.
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return std::nullopt;
  const std::string wanted = FoldAscii(name);
  std::optional<std::string> found;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view candidate = entry->d_name;
    // On ties the smallest name in byte order wins, so the result does not depend on the order
    // readdir returns entries in.
    if (FoldAscii(candidate) == wanted && (!found || candidate < *found)) found = candidate;
  }
  closedir(dir);
  return found;
}

// Spells each component of a host path as the host has it, as long as
// the components exist.
std::string ResolveCase(const std::string& path) {
  std::string resolved;
  size_t start = 0;
  if (!path.empty() && path[0] == kHostSeparator) {
    resolved = "/";
    start = 1;
  }
  bool resolving = true;
  // Uses <= so the part after the last separator is visited too; an empty path yields an empty
  // result.
  while (start <= path.size()) {
    size_t end = path.find(kHostSeparator, start);
    if (end == std::string::npos) end = path.size();
    const std::string_view component(path.data() + start, end - start);
    if (!component.empty()) {
      // Keeps the resolved prefix without an added separator; it is the folder listed when the
      // exact spelling is missing.
      std::string folder = resolved;
      if (!resolved.empty() && resolved.back() != kHostSeparator) resolved += kHostSeparator;
      std::string exact = resolved + std::string(component);
      // Once a component cannot be found, later ones are kept as written, since their folder does
      // not exist to be searched; "." and ".." are never looked up. Example: "/Home/u/Docs" on a
      // host with "/home/u/docs" becomes "/home/u/docs".
      if (resolving && !Exists(exact) && component != "." && component != "..") {
        if (std::optional<std::string> entry = FindEntryNoCase(folder, component)) {
          exact = resolved + *entry;
        } else {
          resolving = false;
        }
      }
      resolved = std::move(exact);
    }
    // Keeps a trailing slash of the input, so "a/" resolves to "a/".
    if (end < path.size() && end + 1 == path.size()) resolved += kHostSeparator;
    start = end + 1;
  }
  return resolved;
}

// Bytes of `text` that fit in `size` - 1 at a character boundary.
size_t FittingLength(std::string_view text, size_t size) {
  // Stops before a character that would leave no room for the terminator, so multi-byte characters
  // are never split. Example: "abcde" with size 4 gives 3.
  size_t end = 0;
  while (end < text.size() && end + CharLengthAt(text, end) < size) end += CharLengthAt(text, end);
  return end;
}

void CopyPart(std::string_view part, char* out, size_t size) {
  if (out == nullptr) return;
  const size_t length = FittingLength(part, size);
  std::memcpy(out, part.data(), length);
  out[length] = '\0';
}

// Where the last "." of the name starting at `nameStart` is; npos when
// there is none.
size_t ExtensionStart(std::string_view path, size_t nameStart) {
  size_t dot = std::string_view::npos;
  // Steps by CharLengthAt, so only bytes that start a character are tested for ".".
  for (size_t i = nameStart; i < path.size(); i += CharLengthAt(path, i)) {
    if (path[i] == kExtensionDot) dot = i;
  }
  return dot;
}

}  // namespace

// Returns the table chosen through ScopedDriveTable when one is set. Otherwise it builds the home
// and program drives fresh on each call, sorted by letter. The lock is released before HomeFolder
// and ProgramFolder run.
std::vector<DriveMapping> DriveTable() {
  {
    DriveState& state = Drives();
    std::lock_guard lock(state.mutex);
    if (state.chosen) return *state.chosen;
  }
  std::vector<DriveMapping> drives = {
      {kHomeDrive, WithoutTrailingSlash(HomeFolder())},
      {kProgramDrive, WithoutTrailingSlash(ProgramFolder())},
  };
  std::sort(drives.begin(), drives.end(),
            [](const DriveMapping& a, const DriveMapping& b) { return a.letter < b.letter; });
  return drives;
}

// Uppercases letters and trims trailing slashes from roots, so that DriveRoot and SystemPath
// compare normalized values. It remembers the table visible through Get before installing the new
// one in the slot Own returns.
ScopedDriveTable::ScopedDriveTable(std::vector<DriveMapping> drives) {
  for (DriveMapping& drive : drives) {
    drive.letter = UpperLetter(drive.letter);
    drive.hostRoot = WithoutTrailingSlash(std::move(drive.hostRoot));
  }
  std::sort(drives.begin(), drives.end(),
            [](const DriveMapping& a, const DriveMapping& b) { return a.letter < b.letter; });
  {
    DriveState& inherited = Drives();
    std::lock_guard lock(inherited.mutex);
    previous_ = inherited.chosen;
  }
  place_ = &Desktop::Current().Own<DriveState>();
  std::lock_guard lock(place_->mutex);
  place_->chosen = std::move(drives);
}

// Puts back the table seen when this object was built, in the same place it installed its own.
ScopedDriveTable::~ScopedDriveTable() {
  DriveState& state = *place_;
  std::lock_guard lock(state.mutex);
  state.chosen = std::move(previous_);
}

// Builds a list such as "C:\\" NUL "D:\\" NUL, then adds a final NUL. With two drives that is 8
// bytes: 8 is returned when size is at least 9; otherwise, or with no buffer, 9 is returned as the
// size needed.
DWORD GetLogicalDriveStrings(DWORD size, char* buffer) {
  std::string roots;
  for (const DriveMapping& drive : DriveTable()) {
    roots += drive.letter;
    roots += ":\\";
    roots += '\0';
  }
  const auto length = static_cast<DWORD>(roots.size());
  if (buffer == nullptr || size <= length) return length + 1;
  std::memcpy(buffer, roots.data(), roots.size());
  buffer[length] = '\0';
  return length;
}

UINT GetDriveType(const char* root) {
  if (root == nullptr) return DRIVE_NO_ROOT_DIR;
  const std::string_view path = root;
  // Accepts "C:", "C:\\" or "C:/" for a letter in the table; anything longer is not a root.
  const bool isRoot =
      HasDrive(path) && (path.size() == 2 || (path.size() == 3 && IsSeparator(path[2])));
  return isRoot && DriveRoot(path[0]) ? DRIVE_FIXED : DRIVE_NO_ROOT_DIR;
}

std::optional<std::string> HostPath(std::string_view systemPath) {
  // After conversion every 0x5C is a real backslash: UTF-8 never uses it
  // inside a multi-byte character, unlike a Shift-JIS trail byte.
  std::optional<std::string> utf8 = SjisToUtf8(systemPath);
  if (!utf8) return std::nullopt;
  std::replace(utf8->begin(), utf8->end(), kSystemSeparator, kHostSeparator);
  if (HasDrive(*utf8)) {
    std::optional<std::string> root = DriveRoot((*utf8)[0]);
    if (!root) return std::nullopt;
    // Separators after the colon are dropped, so "C:\\a" and "C:a" both join the drive root, and
    // "C:" alone gives the root itself. A path without a drive keeps its slashes, so "\\tmp"
    // becomes "/tmp".
    std::string_view rest = std::string_view(*utf8).substr(2);
    while (!rest.empty() && rest.front() == kHostSeparator) rest.remove_prefix(1);
    std::string joined = *root;
    if (!rest.empty()) {
      if (joined.back() != kHostSeparator) joined += kHostSeparator;
      joined += rest;
    }
    utf8 = std::move(joined);
  }
  return ResolveCase(*utf8);
}

std::optional<std::string> SystemPath(std::string_view hostPath) {
  const std::vector<DriveMapping> drives = DriveTable();
  const DriveMapping* best = nullptr;
  for (const DriveMapping& drive : drives) {
    const std::string& root = drive.hostRoot;
    // The check after the prefix keeps "/home/user2" from matching the root "/home/user"; a root
    // of "/" matches every absolute path.
    const bool inside =
        hostPath.substr(0, root.size()) == root &&
        (root == "/" || hostPath.size() == root.size() || hostPath[root.size()] == kHostSeparator);
    // The longest matching root wins, so a drive nested inside another drive's folder takes
    // precedence.
    if (inside && (best == nullptr || root.size() > best->hostRoot.size())) best = &drive;
  }
  std::string system;
  if (best != nullptr) {
    std::string_view rest = hostPath.substr(best->hostRoot.size());
    while (!rest.empty() && rest.front() == kHostSeparator) rest.remove_prefix(1);
    system = std::string{best->letter, kDriveColon, kSystemSeparator} + std::string(rest);
  } else {
    // A path under no drive is kept, with its slashes turned into backslashes.
    system = hostPath;
  }
  std::replace(system.begin(), system.end(), kHostSeparator, kSystemSeparator);
  return Utf8ToSjis(system);
}

std::string UserPath(std::string_view systemPath) {
  // Relative paths are returned as given. Others go through the host spelling and back to
  // Shift-JIS, falling back to the input when either conversion fails.
  if (!HasDrive(systemPath) && !StartsWithSeparator(systemPath)) return std::string(systemPath);
  const std::optional<std::string> host = HostPath(systemPath);
  const std::optional<std::string> shown = host ? Utf8ToSjis(*host) : std::nullopt;
  return shown.value_or(std::string(systemPath));
}

std::string ProgramPath(std::string_view userPath) {
  // Only paths starting with a separator are converted; drive-qualified and relative paths come
  // back unchanged.
  if (!StartsWithSeparator(userPath)) return std::string(userPath);
  const std::optional<std::string> host = HostPath(userPath);
  const std::optional<std::string> system = host ? SystemPath(*host) : std::nullopt;
  return system.value_or(std::string(userPath));
}

bool EndsWithSeparator(std::string_view path) {
  bool separator = false;
  // Walks by character, so a trail byte equal to a separator inside a multi-byte character is not
  // taken for one.
  for (size_t i = 0; i < path.size(); i += CharLengthAt(path, i)) {
    separator = CharLengthAt(path, i) == 1 && IsSeparator(path[i]);
  }
  return separator;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string joined(folder);
  if (!joined.empty() && !EndsWithSeparator(joined)) joined += kSystemSeparator;
  joined += name;
  return joined;
}

size_t FileNameStart(std::string_view path) {
  // The name starts after the drive or after the last single-byte separator, whichever comes
  // later.
  size_t start = HasDrive(path) ? 2 : 0;
  for (size_t i = 0; i < path.size(); i += CharLengthAt(path, i)) {
    if (CharLengthAt(path, i) == 1 && IsSeparator(path[i])) start = i + 1;
  }
  return start;
}

// Example: "C:\\dir\\name.txt" gives "C:", "\\dir\\", "name" and ".txt". For ".profile" the dot is
// at the name start, so fname is empty and ext is ".profile". Each part is cut to its limit minus
// one, and null outputs are skipped.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
  const std::string_view whole = path != nullptr ? path : "";
  const size_t folderStart = HasDrive(whole) ? 2 : 0;
  const size_t nameStart = std::max(FileNameStart(whole), folderStart);
  const size_t dot = ExtensionStart(whole, nameStart);
  const size_t stemEnd = dot == std::string_view::npos ? whole.size() : dot;
  CopyPart(whole.substr(0, folderStart), drive, _MAX_DRIVE);
  CopyPart(whole.substr(folderStart, nameStart - folderStart), dir, _MAX_DIR);
  CopyPart(whole.substr(nameStart, stemEnd - nameStart), fname, _MAX_FNAME);
  CopyPart(whole.substr(stemEnd), ext, _MAX_EXT);
}

// Uses only the first character of drive, adds a backslash after dir and a dot before ext when
// missing, and cuts the result to _MAX_PATH minus one at a character boundary.
void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext) {
  if (path == nullptr) return;
  std::string made;
  if (drive != nullptr && drive[0] != '\0') {
    made += drive[0];
    made += kDriveColon;
  }
  if (dir != nullptr && dir[0] != '\0') {
    made += dir;
    if (!EndsWithSeparator(dir)) made += kSystemSeparator;
  }
  if (fname != nullptr) made += fname;
  if (ext != nullptr && ext[0] != '\0') {
    if (ext[0] != kExtensionDot) made += kExtensionDot;
    made += ext;
  }
  CopyPart(made, path, _MAX_PATH);
}

}  // namespace platform
