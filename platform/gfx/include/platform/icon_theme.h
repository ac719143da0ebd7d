// The desktop's icon themes: an icon asked for by its freedesktop name
// (document-new, dialog-warning, ...) and a size in pixels is looked up
// the way freedesktop's icon themes are searched: in the theme's folders of that
// size first, then in those of the closest size, then in the themes it
// inherits, then in hicolor, then unthemed in the pixmaps folder. Only
// PNG pictures are read; an icon a theme has only as SVG counts as
// missing there. What was found is scaled to the size asked for and kept,
// so each name and size is read from disk once.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi.h"

namespace platform {

class IconTheme {
 public:
  // `baseFolders` in the order they are searched, each holding themes as
  // folders named by theme; `theme` the one tried before hicolor;
  // `pixmaps` the folder of unthemed pictures ("" for none).
  IconTheme(std::vector<std::string> baseFolders, std::string theme, std::string pixmaps);
  // The folders the desktop's themes live in: ~/.icons, then "icons" in
  // $XDG_DATA_HOME and in each of $XDG_DATA_DIRS; Adwaita; /usr/share/pixmaps.
  static IconTheme Desktop();

  // The picture file that stands for the name at the size; nullopt when
  // no theme has one.
  std::optional<std::string> FindFile(const std::string& name, int32_t size);
  // The picture at `size` x `size`; nullptr when no theme has the name or
  // its file cannot be read.
  std::shared_ptr<const ArgbImage> Load(const std::string& name, int32_t size);

 private:
  struct Directory {
    enum class Type { kFixed, kScalable, kThreshold };
    std::string path;  // within the theme
    Type type = Type::kThreshold;
    int32_t size = 0;
    int32_t minSize = 0;
    int32_t maxSize = 0;
    int32_t threshold = 2;
    int32_t scale = 1;
    bool MatchesSize(int32_t wanted) const;
    int32_t SizeDistance(int32_t wanted) const;
  };
  struct Theme {
    std::vector<Directory> directories;
    std::vector<std::string> parents;
  };

  // nullptr when no base folder has the theme's index.
  const Theme* ThemeNamed(const std::string& name);
  std::optional<std::string> FindInTheme(const std::string& theme, const std::string& name,
                                         int32_t size, std::vector<std::string>& seen);
  std::optional<std::string> LookUp(const std::string& theme, const Theme& index,
                                    const std::string& name, int32_t size) const;

  const std::vector<std::string> baseFolders_;
  const std::string theme_;
  const std::string pixmaps_;
  // A theme without an index is kept as nullptr, so it is looked for once.
  std::map<std::string, std::unique_ptr<Theme>> themes_;
  std::map<std::pair<std::string, int32_t>, std::shared_ptr<const ArgbImage>> pictures_;
};

}  // namespace platform
