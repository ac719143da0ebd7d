/*
 * Collects the program's settings into the values, display, editing and voice groups, using tables
 * of named entries whose offsets, widths and kinds address fields inside each group. Each group
 * first takes its built-in defaults, and then any stored registry value overwrites them, looked up
 * per user before machine-wide through ReadSetting. LoadAll depends on its order: the program
 * folder locates the colour pattern file, and the pattern numbers and reading-detail flag read by
 * ReadProgramValues feed ReadViewDefaults. SaveAll and WritePageDefaults write back to the
 * per-user key, and page-setup defaults are repaired after reading so a page always leaves room
 * for text.
 */
#include "app/settings.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

#include "app/registry_key.h"
#include "app/setting_tables.h"
#include "app/texts.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/system_info.h"

using framework::CString;
using platform::HKEY;
using platform::LONG;

namespace {

constexpr int kProductValueSize = 2048;
constexpr int kColorValueSize = 126;
constexpr uint32_t kVoiceMaskDetailed = 0xFFFFFF3E;
constexpr char kSeparator[] = "\\";

// Indexes of the input method's clause styles that show the pattern as
// it is (text = second colour); the others show it reversed.
constexpr bool IsPlainClause(size_t clause) { return clause % 2 == 0; }

// Truncates to size - 1 characters and always terminates, so size must be at least 1; with size 4,
// "abcdef" becomes "abc".
void CopyText(char* field, size_t size, std::string_view text) {
  const size_t length = std::min(text.size(), size - 1);
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

// A folder ends in "\" unless it is empty.
void EndFolder(char* folder, size_t size) {
  // The separator is added only when it and the terminator still fit: with size 8, a 6-character
  // folder grows to 7, while a 7-character one stays as it is.
  const std::string_view text = folder;
  if (!text.empty() && !platform::EndsWithSeparator(text) && text.size() + 1 < size)
    CopyText(folder, size, std::string(text) + kSeparator);
}

template <typename Block>
uint8_t* BlockBytes(Block* block) {
  return reinterpret_cast<uint8_t*>(block);
}

// A block the record does not carry gives null, as does a value outside the enum, and every caller
// skips it.
uint8_t* PageBlockBase(const PageSetupRecord& record, PageBlock block) {
  switch (block) {
    case kPaperBlock:
      return BlockBytes(record.paper);
    case kFontBlock:
      return BlockBytes(record.font);
    case kLayoutBlock:
      return BlockBytes(record.layout);
    case kPageNumberBlock:
      return BlockBytes(record.pageNumber);
  }
  return nullptr;
}

// Ten metres, in 0.1 mm: longer than any paper, and short enough that
// page arithmetic in twips stays inside an int.
constexpr int32_t kLargestPaper = 100000;

// The built-in value of the block's entries, or of the one at `offset`.
void TakePageDefault(const PageSetupRecord& record, PageBlock block,
                     std::optional<size_t> offset = std::nullopt) {
  uint8_t* base = PageBlockBase(record, block);
  if (base == nullptr) return;
  // Without an offset, every entry of the block takes its default; with one, only the entry at
  // that offset does, each applied as a one-entry span.
  for (const PageSettingEntry& page : PageValueTable())
    if (page.block == block && (!offset || page.entry.offset == *offset))
      ApplyDefaults(std::span(&page.entry, 1), base);
}

// Sizes must be positive and no more than kLargestPaper, and margins must be non-negative and
// together smaller than the side they share; the sums are taken in 64 bits. With width 2100,
// margins of 300 and 1800 fail, since 2100 is not below 2100.
bool PaperHoldsText(const PageSetupPaper& paper) {
  return paper.PaperWidth > 0 && paper.PaperHeight > 0 && paper.PaperWidth <= kLargestPaper &&
         paper.PaperHeight <= kLargestPaper && paper.MarginLeft >= 0 && paper.MarginRight >= 0 &&
         paper.MarginTop >= 0 && paper.MarginBottom >= 0 &&
         int64_t{paper.MarginLeft} + paper.MarginRight < paper.PaperWidth &&
         int64_t{paper.MarginTop} + paper.MarginBottom < paper.PaperHeight;
}

// A default page with no room for text, as a damaged settings file may
// give, would take no typing in any new document: what leaves no room
// takes its built-in value.
void KeepRoomForText(const PageSetupRecord& record) {
  // A bad paper resets the whole paper block, not just the offending field.
  if (record.paper != nullptr && !PaperHoldsText(*record.paper))
    TakePageDefault(record, kPaperBlock);
  if (record.layout == nullptr) return;
  const PageSetupLayout& layout = *record.layout;
  if (layout.Chars == 0) TakePageDefault(record, kLayoutBlock, offsetof(PageSetupLayout, Chars));
  if (layout.Lines == 0) TakePageDefault(record, kLayoutBlock, offsetof(PageSetupLayout, Lines));
  // layout refers into the record, so Chars here already holds any default just restored. With
  // Chars 40, Indent2 10 and IndentEnd 30, the sum 40 is not below 40, so all three indents are
  // reset.
  const bool indentsFit =
      layout.Indent1 >= 0 && layout.Indent2 >= 0 && layout.IndentEnd >= 0 &&
      std::max(layout.Indent1, layout.Indent2) + layout.IndentEnd < layout.Chars;
  if (!indentsFit) {
    for (const size_t offset :
         {offsetof(PageSetupLayout, Indent1), offsetof(PageSetupLayout, Indent2),
          offsetof(PageSetupLayout, IndentEnd)})
      TakePageDefault(record, kLayoutBlock, offset);
  }
}

bool Exists(const CString& path) {
  return platform::GetFileAttributes(path) != platform::INVALID_FILE_ATTRIBUTES;
}

}  // namespace

CLxrSettings::CLxrSettings()
    : viewPatterns(BuiltInViewPatterns()), imePatterns(BuiltInImePatterns()) {
  char path[platform::MAX_PATH] = {};
  // A null module means the running executable; the zeroed buffer keeps the text terminated if the
  // call fails.
  platform::GetModuleFileName(nullptr, path, sizeof path);
  programPath = path;
  // The program folder is the executable's own, whatever its file is called.
  CopyText(programFolder, sizeof programFolder,
           std::string_view(path, platform::FileNameStart(path)));
  display.view.colours = DefaultViewColours();
  editing.options.options = DefaultViewDisplayOptions();
}

// The steps depend on each other in this order; the result is always 0.
int CLxrSettings::LoadAll() {
  ReadProgramFolder();
  ReadProgramValues();
  ReadColorPatterns();
  ReadViewDefaults();
  ReadCompanionPaths();
  return 0;
}

void CLxrSettings::ReadProgramFolder() {
  CRegistryKey key(platform::HKEY_LOCAL_MACHINE);
  char folder[kFolderSize] = {};
  // The machine-wide product folder replaces the executable's folder only when it is present and
  // non-empty.
  if (key.Open(kProgramDirectoriesKey, nullptr, platform::KEY_READ) &&
      key.QueryString(kProductDirValue, folder, sizeof folder) > 0 && folder[0] != '\0') {
    CopyText(programFolder, sizeof programFolder, folder);
    EndFolder(programFolder, sizeof programFolder);
  }
}

void CLxrSettings::ReadProgramValues() {
  const auto table = ProgramValueTable();
  ApplyDefaults(table, &values);
  // The documents folder unless a source names another.
  CString documents(kSeparator);
  platform::LPITEMIDLIST list = nullptr;
  char personal[platform::MAX_PATH] = {};
  // If the shell lookup fails, the folder stays a lone separator; any stored i_DocumentDir then
  // replaces it.
  if (platform::SHGetSpecialFolderLocation(0, platform::CSIDL_PERSONAL, &list) == platform::S_OK &&
      platform::SHGetPathFromIDList(list, personal) && personal[0] != '\0')
    documents = personal;
  CopyText(values.i_DocumentDir, sizeof values.i_DocumentDir, documents.View());

  // Stored values overwrite the defaults just applied, checking the per-user key before the
  // machine key.
  auto* base = reinterpret_cast<uint8_t*>(&values);
  for (const SettingEntry& entry : table)
    ReadSetting(entry.name, base + entry.offset, entry.width, entry.kind, kBothSources);
  // Folders are ended after reading because a stored value may lack the separator.
  EndFolder(values.i_DocumentDir, sizeof values.i_DocumentDir);
  EndFolder(values.i_TemplateDir, sizeof values.i_TemplateDir);
  // A pattern number outside its table takes the first row.
  if (values.i_GTB_ViewColorNumber < 0 || values.i_GTB_ViewColorNumber >= kViewPatternCount)
    values.i_GTB_ViewColorNumber = 0;
  if (values.i_GTB_ImeColorNumber < 0 || values.i_GTB_ImeColorNumber >= kImePatternCount)
    values.i_GTB_ImeColorNumber = 0;
}

void CLxrSettings::ReadColorPatterns() {
  // The file lives in programFolder, so ReadProgramFolder must run first. Keys are numbered from
  // 1: row 0 reads the key formatted with 1.
  const CString file = CString(programFolder) + kConfigurationFile;
  auto readRow = [&](const char* keyForm, int number, ColorPattern& row) {
    CString key;
    key.Format(keyForm, number);
    char value[kColorValueSize] = {};
    platform::GetPrivateProfileString(kColorSection, key, "", value, sizeof value, file);
    // A value that does not parse keeps the built-in row.
    ParseColorPattern(value, row);
  };
  for (int row = 0; row < kViewPatternCount; ++row)
    readRow(kViewColorPatternKey, row + 1, viewPatterns[static_cast<size_t>(row)]);
  for (int row = 0; row < kImePatternCount; ++row)
    readRow(kImeColorPatternKey, row + 1, imePatterns[static_cast<size_t>(row)]);
}

const ColorPattern& CLxrSettings::ViewPattern() const {
  // The index is in range only because ReadProgramValues resets any out-of-table number to 0.
  return viewPatterns[static_cast<size_t>(values.i_GTB_ViewColorNumber)];
}

const ColorPattern& CLxrSettings::ImePattern() const {
  return imePatterns[static_cast<size_t>(values.i_GTB_ImeColorNumber)];
}

void CLxrSettings::ApplyViewPattern(const ColorPattern& pattern) {
  // first is the background and second the text, for both the view and the ruler.
  display.view.colours.display.background = pattern.first;
  display.view.colours.display.text = pattern.second;
  display.ruler.text = pattern.second;
  display.ruler.background = pattern.first;
}

void CLxrSettings::ApplyImePattern(const ColorPattern& pattern) {
  for (size_t clause = 0; clause < std::size(editing.ime.clauses); ++clause) {
    ImeClauseStyle& style = editing.ime.clauses[clause];
    // Even clauses show the pattern as it is and odd ones reversed: clause 0 gets second on first,
    // and clause 1 gets first on second.
    style.text = IsPlainClause(clause) ? pattern.second : pattern.first;
    style.background = IsPlainClause(clause) ? pattern.first : pattern.second;
  }
}

void CLxrSettings::ReadViewDefaults() {
  // Defaults, pattern colours and system colours are set first; the stored values read in the loop
  // below overwrite whichever of these their tables cover.
  ApplyDefaults(DisplayValueTable(), &display);
  ApplyViewPattern(ViewPattern());
  display.view.desk = platform::GetSysColor(platform::COLOR_APPWORKSPACE);
  display.view.pageBorder = platform::GetSysColor(platform::COLOR_3DDKSHADOW);
  display.view.marks = platform::GetSysColor(platform::COLOR_3DLIGHT);
  display.view.shadow = platform::GetSysColor(platform::COLOR_3DDKSHADOW);

  ApplyDefaults(EditingValueTable(), &editing);
  // Insert mode is set after the table defaults, so it replaces their value for that byte.
  editing.options.options.options[kInsertModeByte] = kInsertModeOn;
  ApplyImePattern(ImePattern());

  ApplyDefaults(VoiceValueTable(), &voice);
  // i_YomiDetail comes from ReadProgramValues, which must run first; the cast keeps the mask's bit
  // pattern.
  if (values.i_YomiDetail != 0) voice.voiceMask = static_cast<int32_t>(kVoiceMaskDetailed);

  struct Group {
    std::span<const SettingEntry> table;
    uint8_t* base;
  };
  for (const Group& group : {Group{DisplayValueTable(), reinterpret_cast<uint8_t*>(&display)},
                             Group{EditingValueTable(), reinterpret_cast<uint8_t*>(&editing)},
                             Group{VoiceValueTable(), reinterpret_cast<uint8_t*>(&voice)}}) {
    for (const SettingEntry& entry : group.table)
      ReadSetting(entry.name, group.base + entry.offset, entry.width, entry.kind, kBothSources);
  }
}

void CLxrSettings::ReadCompanionPaths() {
  // Each path is empty when its product folder is not found.
  systemManagementPath = GetProductPath(kAdmoraDirectoriesKey);
  dictionaryPath = GetProductPath(kGlossanDirectoriesKey);
  voiceInputPath = GetProductPath(kOrvoDirectoriesKey);
  dictionaryCompilerPath.Empty();
  // The compiler path is set only when the file exists; otherwise it stays empty.
  const CString compilerFolder = ReadProductDirectory(kVoxteraDirectoriesKey, kProductDirectory);
  if (!compilerFolder.IsEmpty()) {
    const CString compiler = compilerFolder + kDictionaryCompilerFile;
    if (Exists(compiler)) dictionaryCompilerPath = compiler;
  }
}

void CLxrSettings::SaveAll() {
  CRegistryKey key(platform::HKEY_CURRENT_USER);
  // Nothing is saved when the per-user key cannot be created.
  if (!key.Create(kSettingsKey, nullptr, platform::KEY_ALL_ACCESS)) return;
  struct Group {
    std::span<const SettingEntry> table;
    const uint8_t* base;
  };
  for (const Group& group : {Group{ProgramValueTable(), reinterpret_cast<const uint8_t*>(&values)},
                             Group{DisplayValueTable(), reinterpret_cast<const uint8_t*>(&display)},
                             Group{EditingValueTable(), reinterpret_cast<const uint8_t*>(&editing)},
                             Group{VoiceValueTable(), reinterpret_cast<const uint8_t*>(&voice)}}) {
    for (const SettingEntry& entry : group.table) {
      // Read-only entries are loaded but never written back.
      if (entry.access == kReadOnly) continue;
      const uint8_t* field = group.base + entry.offset;
      // Strings are written up to their terminator, and other kinds as width raw bytes.
      if (entry.kind == kRegistryString) {
        key.SetString(entry.name, reinterpret_cast<const char*>(field));
      } else {
        key.SetValue(entry.name, field, entry.width, entry.kind);
      }
    }
  }
}

// Each entry takes its default and then a stored value from the keys that sources selects. The
// page-number area starts from its default text and is replaced only when a stored string is
// found. The record is then repaired, and its paper id, source and orientation are set to the
// markers kCallerChooses and -1.
void CLxrSettings::ReadPageDefaults(PageSetupRecord& record, int sources) {
  for (const PageSettingEntry& page : PageValueTable()) {
    uint8_t* base = PageBlockBase(record, page.block);
    if (base == nullptr) continue;
    ApplyDefaults(std::span(&page.entry, 1), base);
    ReadSetting(page.entry.name, base + page.entry.offset, page.entry.width, page.entry.kind,
                sources);
  }
  if (record.pageNumber != nullptr) {
    ParseRectText(record.pageNumber->AreaRectStr, kPageNumberAreaDefault);
    char area[kFolderSize] = {};
    if (ReadSetting(kPageNumberAreaValue, area, sizeof area, kRegistryString, sources) == 0)
      ParseRectText(record.pageNumber->AreaRectStr, area);
  }
  KeepRoomForText(record);
  constexpr uint16_t kCallerChooses = 0xFFFF;
  record.paperId = kCallerChooses;
  record.paperSource = -1;
  record.orientation = -1;
}

void CLxrSettings::WritePageDefaults(const PageSetupRecord& record) {
  CRegistryKey key(platform::HKEY_CURRENT_USER);
  if (!key.Create(kSettingsKey, nullptr, platform::KEY_ALL_ACCESS)) return;
  for (const PageSettingEntry& page : PageValueTable()) {
    const uint8_t* base = PageBlockBase(record, page.block);
    if (base == nullptr) continue;
    const uint8_t* field = base + page.entry.offset;
    if (page.entry.kind == kRegistryString) {
      key.SetString(page.entry.name, reinterpret_cast<const char*>(field));
    } else {
      key.SetValue(page.entry.name, field, page.entry.width, page.entry.kind);
    }
  }
  if (record.pageNumber != nullptr)
    key.SetString(kPageNumberAreaValue, FormatRectText(record.pageNumber->AreaRectStr));
}

// Answer 1 stores the record as the new default; any other answer reloads it from the machine key
// alone, ignoring per-user page values. The result is always 1.
int CLxrSettings::PageDefaultsCallback(PageSetupRecord& record, int answer) {
  constexpr int kKeepAsDefault = 1;
  if (answer == kKeepAsDefault) {
    WritePageDefaults(record);
  } else {
    ReadPageDefaults(record, kMachineSource);
  }
  return 1;
}

// sources is a bit mask; the per-user key is tried before the machine key, and the first one
// holding the value wins. Returns 0 when found and kSettingMissing otherwise.
int CLxrSettings::ReadSetting(const char* name, void* buffer, int width, int kind, int sources) {
  struct Source {
    int bit;
    HKEY root;
    const char* key;
  };
  const Source kSources[] = {
      {kPerUserSource, platform::HKEY_CURRENT_USER, kSettingsKey},
      {kMachineSource, platform::HKEY_LOCAL_MACHINE, kMachineDefaultsKey},
  };
  if (buffer == nullptr || width <= 0) return kSettingMissing;
  // Reading into a zeroed scratch buffer leaves the caller's buffer untouched when no source has
  // the value.
  std::vector<uint8_t> read(static_cast<size_t>(width), 0);
  for (const Source& source : kSources) {
    if ((sources & source.bit) == 0) continue;
    CRegistryKey key(source.root);
    if (!key.Open(source.key, nullptr, platform::KEY_READ)) continue;
    if (key.QueryValue(name, read.data(), width, kind) > 0) {
      // All width bytes are copied, so a shorter stored value leaves zeros in the rest of the
      // field.
      std::memcpy(buffer, read.data(), read.size());
      return 0;
    }
  }
  return kSettingMissing;
}

// Both writers create the per-user key and return kSettingMissing when they cannot, or else the
// key's own result.
LONG CLxrSettings::WriteNumberSetting(const char* name, uint32_t value) {
  CRegistryKey key(platform::HKEY_CURRENT_USER);
  if (!key.Create(kSettingsKey, nullptr, platform::KEY_ALL_ACCESS)) return kSettingMissing;
  return key.SetNumber(name, value);
}

LONG CLxrSettings::WriteStringSetting(const char* name, const char* text) {
  CRegistryKey key(platform::HKEY_CURRENT_USER);
  if (!key.Create(kSettingsKey, nullptr, platform::KEY_ALL_ACCESS)) return kSettingMissing;
  return key.SetString(name, text);
}

// Folder and file name are joined; with no folder, the result is empty even if a file name is
// stored.
CString CLxrSettings::GetProductPath(const char* directoriesKey) {
  const CString folder = ReadProductDirectory(directoriesKey, kProductDirectory);
  if (folder.IsEmpty()) return {};
  return folder + ReadProductDirectory(directoriesKey, kProductFile).View();
}

CString CLxrSettings::ReadProductDirectory(const char* directoriesKey, int which) {
  CRegistryKey machine(platform::HKEY_LOCAL_MACHINE);
  CRegistryKey user(platform::HKEY_CURRENT_USER);
  // The machine key is preferred, and the per-user key is used only when the machine key cannot be
  // opened.
  CRegistryKey* key = &machine;
  if (!machine.Open(directoriesKey, nullptr, platform::KEY_READ)) {
    if (!user.Open(directoriesKey, nullptr, platform::KEY_READ)) return {};
    key = &user;
  }
  CString value;
  // A directory value is returned ending in a separator, so "C:\Tools" becomes "C:\Tools\".
  key->QueryCString(which == kProductDirectory ? kProductDirValue : kProductFileValue, value,
                    kProductValueSize);
  // An empty folder stays empty rather than becoming the root "\".
  if (which == kProductDirectory && !value.IsEmpty() && !platform::EndsWithSeparator(value.View()))
    value += kSeparator;
  return value;
}
