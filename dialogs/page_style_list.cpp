/*
 * Holds named page styles kept in a profile-style text file, where section PageStyleN holds the
 * nth style's StyleName and one key per kStyleFields entry. Load reads sections from 1 upward
 * until one yields an empty name, filling fields through ReadField; FormatPageStyles writes the
 * same table order through ValueText, and Save passes that text to WriteFileAtomically. AddStyle,
 * OverwriteStyle and DeleteStyle change only the entries in memory and set m_nDirty, which a
 * successful Save clears and the destructor checks. CopyStyleTo and CopyBlocks move blocks between
 * a style and a PageSetupRecord, skipping any block whose record pointer is null.
 */
#include "dialogs/page_style_list.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/sjis.h"

namespace {

// Sections are numbered from 1 in list order, so the nth entry is written as PageStyle followed by
// n, and the first number Load cannot find a name for ends its reading.
constexpr char kSectionFormat[] = "PageStyle%d";
constexpr char kStyleNameKey[] = "StyleName";
constexpr char kLineEnd[] = "\r\n";
// ＭＳ 明朝
constexpr char kDefaultFace[] = "\x82l\x82r \x96\xBE\x92\xA9";
// A composite value ("x,y" or "l,t,r,b") is read as at most this much.
constexpr int kCompositeBytes = 32;
constexpr int kSectionBytes = 32;
// The mode given to WriteFileAtomically: read and write for the owner only.
constexpr mode_t kUserOnly = S_IRUSR | S_IWUSR;

enum class FieldKind {
  kInt32,
  kUnsigned16,
  kSigned16,
  kUnsigned8,
  kText,
  kPair,  // two 32-bit values
  kRect,  // four 32-bit values
};

// One key of a section. locate maps a PageSetupBlocks to the field's address inside it, so this
// one static table serves every style; defaultText applies to kText, kPair and kRect, and
// defaultValue to the integer kinds.
struct StyleField {
  const char* key;
  FieldKind kind;
  void* (*locate)(PageSetupBlocks& blocks);
  int textSize;  // kText: the field's bytes
  const char* defaultText;
  int defaultValue;
};

#define LOCATE(expr) [](PageSetupBlocks& b) -> void* { return &b.expr; }

// The keys in the order they are written, with the defaults of a key the
// file lacks.
const StyleField kStyleFields[] = {
    {"PaperWidth", FieldKind::kInt32, LOCATE(paper.PaperWidth), 0, "", 0},
    {"PaperHeight", FieldKind::kInt32, LOCATE(paper.PaperHeight), 0, "", 0},
    {"MarginTop", FieldKind::kInt32, LOCATE(paper.MarginTop), 0, "", 0},
    {"MarginBottom", FieldKind::kInt32, LOCATE(paper.MarginBottom), 0, "", 0},
    {"MarginLeft", FieldKind::kInt32, LOCATE(paper.MarginLeft), 0, "", 0},
    {"MarginRight", FieldKind::kInt32, LOCATE(paper.MarginRight), 0, "", 0},
    {"dpiDC", FieldKind::kPair, LOCATE(paper.dpiDC), 0, "0,0", 0},
    {"FontName", FieldKind::kText, LOCATE(font.FontName), kFaceNameSize, kDefaultFace, 0},
    {"FontSize", FieldKind::kInt32, LOCATE(font.FontSize), 0, "", 105},
    {"Vexpan", FieldKind::kUnsigned8, LOCATE(font.Vexpan), 0, "", 100},
    {"Hexpan", FieldKind::kUnsigned8, LOCATE(font.Hexpan), 0, "", 100},
    {"Bold", FieldKind::kUnsigned8, LOCATE(font.Bold), 0, "", 0},
    {"Italic", FieldKind::kUnsigned8, LOCATE(font.Italic), 0, "", 0},
    {"Direction", FieldKind::kUnsigned16, LOCATE(font.Direction), 0, "", 0},
    {"Chars", FieldKind::kUnsigned16, LOCATE(layout.Chars), 0, "", 0},
    {"Lines", FieldKind::kUnsigned16, LOCATE(layout.Lines), 0, "", 0},
    {"KinsokuTop", FieldKind::kSigned16, LOCATE(layout.KinsokuTop), 0, "", 0},
    {"KinsokuTopChars", FieldKind::kText, LOCATE(layout.KinsokuTopChars), kKinsokuListSize, "", 0},
    {"KinsokuEnd", FieldKind::kSigned16, LOCATE(layout.KinsokuEnd), 0, "", 0},
    {"KinsokuEndChars", FieldKind::kText, LOCATE(layout.KinsokuEndChars), kKinsokuListSize, "", 0},
    {"TabSpace", FieldKind::kUnsigned16, LOCATE(layout.TabSpace), 0, "", 0},
    {"Indent1", FieldKind::kUnsigned16, LOCATE(layout.Indent1), 0, "", 0},
    {"Indent2", FieldKind::kUnsigned16, LOCATE(layout.Indent2), 0, "", 0},
    {"IndentEnd", FieldKind::kUnsigned16, LOCATE(layout.IndentEnd), 0, "", 0},
    {"NFontName", FieldKind::kText, LOCATE(pageNumber.NFontName), kFaceNameSize, kDefaultFace, 0},
    {"NFontSize", FieldKind::kInt32, LOCATE(pageNumber.NFontSize), 0, "", 0},
    {"NVexpan", FieldKind::kUnsigned8, LOCATE(pageNumber.NVexpan), 0, "", 0},
    {"NHexpan", FieldKind::kUnsigned8, LOCATE(pageNumber.NHexpan), 0, "", 0},
    {"NBold", FieldKind::kUnsigned8, LOCATE(pageNumber.NBold), 0, "", 0},
    {"NItalic", FieldKind::kUnsigned8, LOCATE(pageNumber.NItalic), 0, "", 0},
    {"Position", FieldKind::kUnsigned16, LOCATE(pageNumber.Position), 0, "", 0},
    {"AreaRectStr", FieldKind::kRect, LOCATE(pageNumber.AreaRectStr), 0, "0,0,0,0", 0},
    {"PrintOut", FieldKind::kUnsigned16, LOCATE(pageNumber.PrintOut), 0, "", 0},
    {"Start", FieldKind::kUnsigned16, LOCATE(pageNumber.Start), 0, "", 0},
    {"ParaArrange", FieldKind::kUnsigned16, LOCATE(pageNumber.ParaArrange), 0, "", 0},
    {"OutForm", FieldKind::kUnsigned16, LOCATE(pageNumber.OutForm), 0, "", 0},
};

#undef LOCATE

// A 16-bit field of either signedness, as its bits.
uint16_t Bits16(const void* field) {
  // memcpy takes the two bytes whether the field is declared uint16_t or int16_t, without reading
  // it through a pointer of the other type.
  uint16_t bits = 0;
  std::memcpy(&bits, field, sizeof bits);
  return bits;
}

// A text as the profile gives it back: the reader trims blanks at both
// ends and takes off one pair of quotes, so a text that would lose either
// is written inside a pair of quotes of its own.
std::string StoredText(std::string_view text) {
  const auto blank = [](char byte) { return byte == ' ' || byte == '\t'; };
  // Text already inside a matching pair of quotes, such as 'x', would lose them on reading, so it
  // is written as "'x'" and the reader strips only the outer pair.
  const bool quoted = text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
                      text.back() == text.front();
  // Empty text, and unquoted text with no blank at either end such as abc, is written as it
  // stands; a leading or trailing blank, as in ' abc', forces the quotes.
  if (text.empty() || (!quoted && !blank(text.front()) && !blank(text.back())))
    return std::string(text);
  return '"' + std::string(text) + '"';
}

// Formats one field as the text written after its key and the equals sign, finding the field
// through the table's locate.
std::string ValueText(const StyleField& field, PageSetupBlocks& blocks) {
  const void* at = field.locate(blocks);
  switch (field.kind) {
    case FieldKind::kInt32:
      return std::to_string(*static_cast<const int32_t*>(at));
    case FieldKind::kUnsigned16:
      return std::to_string(Bits16(at));
    case FieldKind::kSigned16:
      // The same bits read as signed: a stored 0xFFFF is written as -1 here but as 65535 for
      // kUnsigned16.
      return std::to_string(static_cast<int16_t>(Bits16(at)));
    case FieldKind::kUnsigned8:
      return std::to_string(*static_cast<const uint8_t*>(at));
    // A text that fills its whole buffer has no terminator, so strnlen stops at textSize.
    case FieldKind::kText:
      return StoredText(std::string_view(
          static_cast<const char*>(at),
          strnlen(static_cast<const char*>(at), static_cast<size_t>(field.textSize))));
    case FieldKind::kPair: {
      const auto* pair = static_cast<const int32_t*>(at);
      return std::to_string(pair[0]) + "," + std::to_string(pair[1]);
    }
    case FieldKind::kRect: {
      const auto* rect = static_cast<const platform::RECT*>(at);
      return std::to_string(rect->left) + "," + std::to_string(rect->top) + "," +
             std::to_string(rect->right) + "," + std::to_string(rect->bottom);
    }
  }
  return {};
}

// The numbers of a composite value, a missing part 0.
void ReadComposite(const std::string& text, int32_t* parts, size_t count) {
  // Parts are read left to right between commas, and a part that is not a number gives 0 through
  // atoi. For "3,4" with count 4, part 0 is 3, part 1 is 4 and start becomes 4, past the size, so
  // parts 2 and 3 keep the 0 set below.
  size_t start = 0;
  for (size_t i = 0; i < count; ++i) {
    parts[i] = 0;
    if (start > text.size()) continue;
    const size_t comma = text.find(',', start);
    // With no comma left, comma - start is still larger than what remains, so substr takes the
    // rest of the text.
    parts[i] = static_cast<int32_t>(std::atoi(text.substr(start, comma - start).c_str()));
    start = comma == std::string::npos ? text.size() + 1 : comma + 1;
  }
}

// Stores the file's value for one key in the style's field, or the table default when the key is
// absent.
void ReadField(const StyleField& field, const char* section, const platform::ProfileReader& file,
               PageSetupBlocks& blocks) {
  void* at = field.locate(blocks);
  switch (field.kind) {
    case FieldKind::kInt32: {
      const int32_t value = file.GetInt(section, field.key, field.defaultValue);
      std::memcpy(at, &value, sizeof value);
      return;
    }
    case FieldKind::kUnsigned16:
    case FieldKind::kSigned16: {
      // Both 16-bit kinds keep the low 16 bits of the int: -1 is stored as 0xFFFF, which ValueText
      // writes back as -1 only for kSigned16.
      const auto value = static_cast<uint16_t>(file.GetInt(section, field.key, field.defaultValue));
      std::memcpy(at, &value, sizeof value);
      return;
    }
    // Only the low 8 bits are kept, so 300 is stored as 44.
    case FieldKind::kUnsigned8:
      *static_cast<uint8_t*>(at) =
          static_cast<uint8_t>(file.GetInt(section, field.key, field.defaultValue));
      return;
    case FieldKind::kText:
      std::memset(at, 0, static_cast<size_t>(field.textSize));
      file.GetString(section, field.key, field.defaultText, static_cast<char*>(at),
                     static_cast<platform::DWORD>(field.textSize));
      return;
    case FieldKind::kPair:
    case FieldKind::kRect: {
      // The value is read into a kCompositeBytes buffer and split by ReadComposite; a pair takes
      // the first two parts, a rect all four as left, top, right, bottom.
      char text[kCompositeBytes] = {};
      file.GetString(section, field.key, field.defaultText, text, sizeof text);
      int32_t parts[4] = {};
      const size_t count = field.kind == FieldKind::kPair ? 2 : 4;
      ReadComposite(text, parts, count);
      if (field.kind == FieldKind::kPair) {
        std::memcpy(at, parts, 2 * sizeof(int32_t));
      } else {
        *static_cast<platform::RECT*>(at) = platform::RECT{parts[0], parts[1], parts[2], parts[3]};
      }
      return;
    }
  }
}

// Copies each block the record points to; a null pointer leaves that block of the style as it was.
void CopyBlocks(const PageSetupRecord& from, PageSetupBlocks& to) {
  if (from.paper != nullptr) to.paper = *from.paper;
  if (from.font != nullptr) to.font = *from.font;
  if (from.layout != nullptr) to.layout = *from.layout;
  if (from.pageNumber != nullptr) to.pageNumber = *from.pageNumber;
}

// The name as the file keeps it: at most 63 bytes, whole characters.
std::string StoredName(const char* name) {
  // A null name is taken as empty, which AddStyle refuses.
  const std::string_view text(name != nullptr ? name : "");
  return std::string(text.substr(0, platform::WholeCharacterPrefix(text, kStyleNameSize - 1)));
}

}  // namespace

// Writes each style as a bracketed header, its StyleName and then every kStyleFields key in table
// order, each line ended by CRLF and each section followed by a blank line.
std::string FormatPageStyles(const std::vector<PageStyle*>& styles) {
  std::string text;
  int section = 1;
  for (PageStyle* style : styles) {
    char header[kSectionBytes] = {};
    std::snprintf(header, sizeof header, kSectionFormat, section++);
    text += std::string("[") + header + "]" + kLineEnd;
    text += std::string(kStyleNameKey) + "=" + StoredText(style->name) + kLineEnd;
    for (const StyleField& field : kStyleFields)
      text += std::string(field.key) + "=" + ValueText(field, style->blocks) + kLineEnd;
    text += kLineEnd;
  }
  return text;
}

CPageStyleList::~CPageStyleList() {
  // Save's result is not checked here, so a failed save at this point goes unreported.
  if (m_nDirty != 0 && !m_strPath.IsEmpty()) Save(m_strPath);
  Clear();
}

// Returns 1 when at least one style was read and 0 when the file yields none.
int CPageStyleList::Load(const char* path) {
  Clear();
  m_nDirty = 0;
  m_strPath = path != nullptr ? path : "";
  // Read once for every look-up, so that a file of many styles costs no
  // more than its size.
  const platform::ProfileReader file(m_strPath);
  // Kept so that Save never writes over a file that could not be read.
  m_bUnreadable = file.IsUnreadable();
  for (int n = 1;; ++n) {
    char section[kSectionBytes] = {};
    std::snprintf(section, sizeof section, kSectionFormat, n);
    auto style = std::make_unique<PageStyle>();
    file.GetString(section, kStyleNameKey, "", style->name, kStyleNameSize);
    // The first section without a name ends the loop; the unused style is freed and any later
    // sections are never read.
    if (style->name[0] == '\0') break;
    for (const StyleField& field : kStyleFields) ReadField(field, section, file, style->blocks);
    m_entries.push_back(std::move(style));
  }
  return m_entries.empty() ? 0 : 1;
}

int CPageStyleList::Save(const char* path) {
  // Returns 0 without writing when nothing changed, no path is given, or the file could not be
  // read at load.
  if (m_nDirty == 0 || path == nullptr || m_bUnreadable) return 0;
  const std::optional<std::string> host = platform::HostPath(path);
  if (!host) return 0;
  std::vector<PageStyle*> styles;
  for (const auto& entry : m_entries) styles.push_back(entry.get());
  // On a failed write m_nDirty stays set, so the destructor tries once more.
  if (!platform::WriteFileAtomically(*host, FormatPageStyles(styles), kUserOnly)) return 0;
  m_nDirty = 0;
  return 1;
}

framework::CString CPageStyleList::GetNameAt(int index) const {
  if (index < 0 || index >= GetCount()) return framework::CString();
  return m_entries[static_cast<size_t>(index)]->name;
}

PageStyle* CPageStyleList::Find(const char* name) const {
  if (name == nullptr) return nullptr;
  // Names are compared byte for byte and the first match wins; AddStyle keeps names unique.
  for (const auto& entry : m_entries)
    if (std::strcmp(entry->name, name) == 0) return entry.get();
  return nullptr;
}

int CPageStyleList::CopyStyleTo(const char* name, PageSetupRecord& record) const {
  const PageStyle* style = Find(name);
  if (style == nullptr) return 0;
  if (record.paper != nullptr) *record.paper = style->blocks.paper;
  if (record.font != nullptr) *record.font = style->blocks.font;
  if (record.layout != nullptr) *record.layout = style->blocks.layout;
  if (record.pageNumber != nullptr) *record.pageNumber = style->blocks.pageNumber;
  // These record fields are not part of a style, so they are reset to 0 and paperName is cleared
  // rather than left as they were.
  record.paperId = 0;
  record.paperSource = 0;
  record.orientation = 0;
  std::memset(record.paperName, 0, sizeof record.paperName);
  return 1;
}

int CPageStyleList::OverwriteStyle(const char* name, const PageSetupRecord& record) {
  PageStyle* style = Find(name);
  if (style == nullptr) return 0;
  // The style keeps its name and its place in the list; only the blocks the record points to
  // change.
  CopyBlocks(record, style->blocks);
  m_nDirty = 1;
  return 1;
}

// The name is compared as it will be stored, so that two long names
// that agree in what is kept never make two styles of one name.
int CPageStyleList::AddStyle(const char* name, const PageSetupRecord& record) {
  const std::string stored = StoredName(name);
  // A style without a name would end the file's reading, and every style
  // after it would be lost.
  if (stored.empty() || Find(stored.c_str()) != nullptr) return 0;
  auto style = std::make_unique<PageStyle>();
  std::memcpy(style->name, stored.data(), stored.size());
  CopyBlocks(record, style->blocks);
  // A new style goes at the end, so it is saved as the highest-numbered section.
  m_entries.push_back(std::move(style));
  m_nDirty = 1;
  return 1;
}

int CPageStyleList::DeleteStyle(const char* name) {
  const PageStyle* style = Find(name);
  if (style == nullptr) return 0;
  // Entries are matched by pointer, so only the one Find returned is removed; the styles after it
  // move down one section number at the next save.
  std::erase_if(m_entries, [style](const auto& entry) { return entry.get() == style; });
  m_nDirty = 1;
  return 1;
}

void CPageStyleList::Clear() { m_entries.clear(); }
