// The user's named page styles, "vuzuderi.ini" in the user's data folder:
// each a whole page description (paper, font, layout and page-number
// blocks) under a name, kept in memory in file order and written back
// when it was changed.
//
// The file is a profile of sections "[PageStyle1]", "[PageStyle2]" …
// numbered in list order, each with its 37 keys in a fixed order and an
// empty line after it, in CP932 with CR LF line ends. Reading stops at
// the first section without a name, so a file with a gap keeps only the
// styles before it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/cstring.h"
#include "views/page_setup.h"

inline constexpr char kPageStyleFileName[] = "vuzuderi.ini";
inline constexpr int kStyleNameSize = 64;

// One stored style: its name and its own blocks. The record's paper id,
// source, orientation and paper name are not stored.
struct PageStyle {
  char name[kStyleNameSize] = {};
  PageSetupBlocks blocks;
};

// The file's text for the styles, as Save writes it.
std::string FormatPageStyles(const std::vector<PageStyle*>& styles);

class CPageStyleList {
 public:
  CPageStyleList() = default;
  // Saves to the path it loaded when changed.
  virtual ~CPageStyleList();
  CPageStyleList(const CPageStyleList&) = delete;
  CPageStyleList& operator=(const CPageStyleList&) = delete;

  // Empties the list and reads the file (a Windows path); nonzero when at
  // least one style was read.
  int Load(const char* path);
  // Writes every style when changed: 1 written (the list then unchanged),
  // 0 when there was nothing to write or the file could not be written,
  // which leaves the list changed and the file as it was. A file that was
  // there but could not be read is never written over: what it holds is
  // not in the list.
  int Save(const char* path);
  bool IsDirty() const { return m_nDirty != 0; }
  // The last Load found the file there but could not read it.
  bool IsUnreadable() const { return m_bUnreadable; }
  const framework::CString& GetPath() const { return m_strPath; }

  int GetCount() const { return static_cast<int>(m_entries.size()); }
  // Empty for an index out of range.
  framework::CString GetNameAt(int index) const;
  // The style's blocks into the record's blocks, whose paper id, source
  // and orientation become 0 and paper name empty: 1, or 0 for no such style.
  int CopyStyleTo(const char* name, PageSetupRecord& record) const;
  // The record's blocks into the style: 1, or 0 for no such style.
  int OverwriteStyle(const char* name, const PageSetupRecord& record);
  // A new style at the end, its name cut to 63 bytes at a character
  // boundary: 1, or 0 when the name is empty or a style has it already.
  int AddStyle(const char* name, const PageSetupRecord& record);
  int DeleteStyle(const char* name);
  void Clear();

 private:
  PageStyle* Find(const char* name) const;

  framework::CString m_strPath;
  int m_nDirty = 0;
  bool m_bUnreadable = false;
  std::vector<std::unique_ptr<PageStyle>> m_entries;
};
