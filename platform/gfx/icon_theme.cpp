/*
 * Finds icon files by name and pixel size in freedesktop-style icon themes and caches the decoded
 * pictures. ThemeNamed reads a theme's index.theme once, keeping its parent list and its size
 * directories. LookUp searches those directories across every base folder, first for one that fits
 * the size and then for the nearest. FindInTheme walks a theme and then its parents depth first,
 * and FindFile tries the configured theme, then the fallback theme, then the loose pixmaps folder.
 * Load caches each result per name and size, misses included.
 */
#include "platform/icon_theme.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace platform {

namespace {

constexpr char kFallbackTheme[] = "hicolor";
constexpr char kDesktopTheme[] = "Adwaita";
constexpr char kIndexFile[] = "index.theme";
constexpr char kThemeSection[] = "Icon Theme";
constexpr char kPictureExtension[] = ".png";
constexpr char kDefaultDataDirs[] = "/usr/local/share:/usr/share";

// Strips spaces, tabs and carriage returns from both ends; a line of only those gives an empty
// view, so callers can test empty() for blank lines.
std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::vector<std::string> SplitList(std::string_view list, char separator) {
  std::vector<std::string> parts;
  while (!list.empty()) {
    const size_t end = list.find(separator);
    const std::string_view part = Trimmed(list.substr(0, end));
    // Empty parts are dropped: "a, ,b," split on ',' gives {"a", "b"}.
    if (!part.empty()) parts.emplace_back(part);
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return parts;
}

int32_t NumberOr(const std::string* text, int32_t fallback) {
  if (text == nullptr) return fallback;
  int32_t value = fallback;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  // The whole text must be a number: "48px", "" or a value beyond int32 all give the fallback.
  return error == std::errc{} && end == text->data() + text->size() ? value : fallback;
}

// The keys of each section of an index file, by section name.
using Sections = std::map<std::string, std::map<std::string, std::string>, std::less<>>;

Sections ReadSections(std::istream& in) {
  Sections sections;
  std::map<std::string, std::string>* current = nullptr;
  std::string line;
  while (std::getline(in, line)) {
    const std::string_view text = Trimmed(line);
    // Lines starting with '#' are comments.
    if (text.empty() || text.front() == '#') continue;
    if (text.front() == '[' && text.back() == ']') {
      // A repeated section header returns to the same map, so its keys merge, and a later key of
      // the same name overwrites the earlier.
      current = &sections[std::string(text.substr(1, text.size() - 2))];
      continue;
    }
    const size_t equals = text.find('=');
    // Keys before the first section header, and lines without '=', are ignored.
    if (current == nullptr || equals == std::string_view::npos) continue;
    (*current)[std::string(Trimmed(text.substr(0, equals)))] =
        std::string(Trimmed(text.substr(equals + 1)));
  }
  return sections;
}

const std::string* KeyOf(const std::map<std::string, std::string>& keys, const char* name) {
  const auto found = keys.find(name);
  return found == keys.end() ? nullptr : &found->second;
}

bool IsFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

bool IconTheme::Directory::MatchesSize(int32_t wanted) const {
  // Only directories of scale 1 can match exactly; scaled ones are reached only through the
  // nearest-size pass in LookUp.
  if (scale != 1) return false;
  switch (type) {
    case Type::kFixed:
      return size == wanted;
    case Type::kScalable:
      return minSize <= wanted && wanted <= maxSize;
    case Type::kThreshold:
      // For size 48 and threshold 2, wanted sizes 46 to 50 match.
      return size - threshold <= wanted && wanted <= size + threshold;
  }
  return false;
}

int32_t IconTheme::Directory::SizeDistance(int32_t wanted) const {
  switch (type) {
    case Type::kFixed:
      // A fixed 48 directory at scale 1 is 16 away from a wanted 32.
      return std::abs(size * scale - wanted);
    case Type::kScalable:
      // With MinSize 16, MaxSize 256 and scale 1, a wanted 300 is 44 away and anything from 16 to
      // 256 is 0.
      if (wanted < minSize * scale) return minSize * scale - wanted;
      if (wanted > maxSize * scale) return wanted - maxSize * scale;
      return 0;
    case Type::kThreshold:
      if (wanted < (size - threshold) * scale) return minSize * scale - wanted;
      if (wanted > (size + threshold) * scale) return wanted - maxSize * scale;
      return 0;
  }
  return INT32_MAX;
}

IconTheme::IconTheme(std::vector<std::string> baseFolders, std::string theme, std::string pixmaps)
    : baseFolders_(std::move(baseFolders)),
      theme_(std::move(theme)),
      pixmaps_(std::move(pixmaps)) {}

// Base folders in search order, earlier ones winning: ~/.icons, then $XDG_DATA_HOME/icons (or
// ~/.local/share/icons when that is unset or empty), then icons under each $XDG_DATA_DIRS entry,
// or under /usr/local/share and /usr/share.
IconTheme IconTheme::Desktop() {
  std::vector<std::string> folders;
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
    folders.push_back(std::string(home) + "/.icons");
  if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome != nullptr && dataHome[0])
    folders.push_back(std::string(dataHome) + "/icons");
  else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
    folders.push_back(std::string(home) + "/.local/share/icons");
  const char* dataDirs = std::getenv("XDG_DATA_DIRS");
  for (const std::string& dir :
       SplitList(dataDirs != nullptr && dataDirs[0] != '\0' ? dataDirs : kDefaultDataDirs, ':'))
    folders.push_back(dir + "/icons");
  return IconTheme(std::move(folders), kDesktopTheme, "/usr/share/pixmaps");
}

// Parses the theme's index on first request and caches it; a theme with no readable index holding
// an [Icon Theme] section is cached as nullptr, so it is not looked for again.
const IconTheme::Theme* IconTheme::ThemeNamed(const std::string& name) {
  const auto known = themes_.find(name);
  if (known != themes_.end()) return known->second.get();
  std::unique_ptr<Theme> theme;
  for (const std::string& base : baseFolders_) {
    std::ifstream in(base + "/" + name + "/" + kIndexFile);
    if (!in) continue;
    const Sections sections = ReadSections(in);
    const auto head = sections.find(kThemeSection);
    // An index without the [Icon Theme] section is passed over and the next base folder tried.
    if (head == sections.end()) continue;
    theme = std::make_unique<Theme>();
    if (const std::string* parents = KeyOf(head->second, "Inherits"))
      theme->parents = SplitList(*parents, ',');
    const std::string* list = KeyOf(head->second, "Directories");
    for (const std::string& path :
         list != nullptr ? SplitList(*list, ',') : std::vector<std::string>{}) {
      const auto section = sections.find(path);
      // Listed directories without their own section are skipped, as are those whose Size is
      // missing, unparsable or not positive.
      if (section == sections.end()) continue;
      const auto& keys = section->second;
      Directory dir;
      dir.path = path;
      dir.size = NumberOr(KeyOf(keys, "Size"), 0);
      if (dir.size <= 0) continue;
      // MinSize and MaxSize default to Size.
      dir.minSize = NumberOr(KeyOf(keys, "MinSize"), dir.size);
      dir.maxSize = NumberOr(KeyOf(keys, "MaxSize"), dir.size);
      dir.threshold = NumberOr(KeyOf(keys, "Threshold"), dir.threshold);
      dir.scale = NumberOr(KeyOf(keys, "Scale"), dir.scale);
      const std::string* type = KeyOf(keys, "Type");
      // Any other Type leaves dir.type as Directory initialises it.
      if (type != nullptr && *type == "Fixed") dir.type = Directory::Type::kFixed;
      if (type != nullptr && *type == "Scalable") dir.type = Directory::Type::kScalable;
      theme->directories.push_back(std::move(dir));
    }
    // Only the first base folder with a usable index is read; LookUp still searches every base
    // folder for the theme's files.
    break;
  }
  return themes_.emplace(name, std::move(theme)).first->second.get();
}

std::optional<std::string> IconTheme::LookUp(const std::string& theme, const Theme& index,
                                             const std::string& name, int32_t size) const {
  const std::string file = name + kPictureExtension;
  // First pass: the first file found, by directory order and then base folder order, in a
  // directory that fits the size exactly.
  for (const Directory& dir : index.directories) {
    if (!dir.MatchesSize(size)) continue;
    for (const std::string& base : baseFolders_) {
      std::string path = base + "/" + theme + "/" + dir.path + "/" + file;
      if (IsFile(path)) return path;
    }
  }
  std::optional<std::string> closest;
  int32_t smallest = INT32_MAX;
  for (const Directory& dir : index.directories) {
    const int32_t distance = dir.SizeDistance(size);
    // Second pass: the nearest directory holding the file; on equal distances the earlier
    // directory stays, since only a strictly smaller distance replaces it.
    if (distance >= smallest) continue;
    for (const std::string& base : baseFolders_) {
      std::string path = base + "/" + theme + "/" + dir.path + "/" + file;
      if (!IsFile(path)) continue;
      closest = std::move(path);
      smallest = distance;
      break;
    }
  }
  return closest;
}

std::optional<std::string> IconTheme::FindInTheme(const std::string& theme, const std::string& name,
                                                  int32_t size, std::vector<std::string>& seen) {
  // A theme reached twice through its parents is searched once.
  if (std::find(seen.begin(), seen.end(), theme) != seen.end()) return std::nullopt;
  seen.push_back(theme);
  const Theme* index = ThemeNamed(theme);
  if (index == nullptr) return std::nullopt;
  if (std::optional<std::string> found = LookUp(theme, *index, name, size)) return found;
  const std::vector<std::string> parents = index->parents;
  for (const std::string& parent : parents) {
    if (std::optional<std::string> found = FindInTheme(parent, name, size, seen)) return found;
  }
  return std::nullopt;
}

std::optional<std::string> IconTheme::FindFile(const std::string& name, int32_t size) {
  // Refusing '/' keeps the name a single file name in each searched folder; an empty name or a
  // size of 0 or less finds nothing.
  if (name.empty() || name.find('/') != std::string::npos || size <= 0) return std::nullopt;
  std::vector<std::string> seen;
  if (std::optional<std::string> found = FindInTheme(theme_, name, size, seen)) return found;
  // Because seen is shared, the fallback theme is skipped when the configured theme's chain
  // already searched it.
  if (std::optional<std::string> found = FindInTheme(kFallbackTheme, name, size, seen))
    return found;
  // An empty pixmaps folder turns the last step off.
  if (pixmaps_.empty()) return std::nullopt;
  std::string unthemed = pixmaps_ + "/" + name + kPictureExtension;
  if (IsFile(unthemed)) return unthemed;
  return std::nullopt;
}

std::shared_ptr<const ArgbImage> IconTheme::Load(const std::string& name, int32_t size) {
  const auto key = std::make_pair(name, size);
  const auto known = pictures_.find(key);
  if (known != pictures_.end()) return known->second;
  std::shared_ptr<const ArgbImage> picture;
  if (const std::optional<std::string> file = FindFile(name, size)) {
    if (std::optional<ArgbImage> read = ReadPngImage(*file, size, size))
      picture = std::make_shared<const ArgbImage>(std::move(*read));
  }
  // Misses are cached too, as nullptr, so a missing icon is searched for once per name and size.
  pictures_.emplace(key, picture);
  return picture;
}

}  // namespace platform
