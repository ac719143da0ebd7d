/*
 * Adds, removes and lists words in an input method's user dictionary through the IMM API. When the
 * layout description names ATOK and one of the ATOK libraries is in the system folder, adding and
 * removing go through that library's own entry points instead. Init must run first: it records the
 * layout and its description and decides whether the ATOK path is used. After a successful add,
 * the word is also written to a CRegWordFile in the SetFolder folder, but only when the input
 * method lists no words at all; a successful removal is always tried in that file too. EnumWords
 * falls back to that file when the input method hands over nothing. Style lists from either path
 * take one form, which fills a STYLEBUFA array or a combo box.
 */
#include "dialogs/ime_word_dict.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "dialogs/reg_word_file.h"
#include "platform/combo_box.h"
#include "platform/paths.h"
#include "platform/sjis.h"
#include "platform/system_info.h"
#include "platform/wide_char.h"

namespace {

using platform::DWORD;

// At most this many bytes of the layout description are kept.
constexpr size_t kDescriptionBytes = 63;
constexpr size_t kFolderBytes = 259;
constexpr uint16_t kLevel1First = 0x889F;
constexpr uint16_t kLevel1Last = 0x9872;
constexpr uint16_t kLevel2First = 0x989F;
constexpr uint16_t kLevel2Last = 0xEAA4;

constexpr char kAtokName[] = "ATOK";
// Tried in this order, both for the install check and for loading.
constexpr const char* kAtokLibraries[] = {"ATOK10WC.DLL", "ATOKLIB.DLL"};
constexpr char kAtokStyleEntry[] = "AT_ImmGetRegisterWordStyle";
constexpr char kAtokRegisterEntry[] = "AT_ImmRegisterWord";
constexpr char kAtokUnregisterEntry[] = "AT_ImmUnregisterWord";
// The longest style description put in a combo box.
constexpr size_t kComboDescriptionBytes = 256;

// A style as the ATOK library hands it: 68 bytes, the code and a UTF-16
// description of 32 units.
struct AtokStyle {
  uint32_t code;
  platform::WCHAR description[32];
};
// The library writes entries of this layout, 4 + 32*2 = 68 bytes, so the array passed to it must
// have that stride.
static_assert(sizeof(AtokStyle) == 68);

using AtokStyleFunction = int (*)(int count, AtokStyle* styles);
using AtokWordFunction = int (*)(platform::HIMC context, const platform::WCHAR* reading,
                                 const platform::WCHAR* word, DWORD style, DWORD* result);

// Counts every word the input method lists and returns the running count, which is nonzero, so the
// enumeration continues to the end.
int CountWord(const char*, DWORD, const char*, void* data) { return ++*static_cast<int*>(data); }

// The caller's callback, with the words that reached it counted.
struct CountedCallback {
  platform::REGISTERWORDENUMPROCA callback;
  void* data;
  int handed = 0;
};

int HandOn(const char* reading, DWORD style, const char* word, void* data) {
  auto* counted = static_cast<CountedCallback*>(data);
  // The word is counted before it is forwarded, so a word at which the callback stops still
  // counts.
  ++counted->handed;
  return counted->callback(reading, style, word, counted->data);
}

// The CP932 text in UTF-16, without its NUL; empty when it does not convert.
std::u16string ToWide(const char* text) {
  // The first call, with no buffer, asks for the size including the NUL; a length of -1 means the
  // text is NUL-terminated. For example, three single-byte characters give 4 units.
  const int units = platform::MultiByteToWideChar(platform::CP_ACP, platform::MB_PRECOMPOSED, text,
                                                  -1, nullptr, 0);
  if (units <= 0) return {};
  std::u16string wide(static_cast<size_t>(units), u'\0');
  platform::MultiByteToWideChar(platform::CP_ACP, platform::MB_PRECOMPOSED, text, -1, wide.data(),
                                units);
  // Drops the NUL so the string holds only the text.
  wide.pop_back();
  return wide;
}

// The UTF-16 field (up to its NUL) in CP932, cut to whole characters
// within `bytes`.
std::string ToAnsi(const platform::WCHAR* wide, size_t units, size_t bytes) {
  // Stops at the first NUL or after `units`, whichever comes first, because the library's field
  // may fill all 32 units.
  const std::u16string text(wide, std::find(wide, wide + units, u'\0'));
  const int size =
      platform::WideCharToMultiByte(platform::CP_ACP, 0, text.c_str(),
                                    static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string ansi(static_cast<size_t>(size), '\0');
  platform::WideCharToMultiByte(platform::CP_ACP, 0, text.c_str(), static_cast<int>(text.size()),
                                ansi.data(), size, nullptr, nullptr);
  // Cut to at most `bytes` on a whole character.
  ansi.resize(platform::WholeCharacterPrefix(ansi, bytes));
  return ansi;
}

bool AtokLibraryInstalled() {
  char system[platform::MAX_PATH] = {};
  const uint32_t length = platform::GetSystemDirectoryA(system, sizeof(system));
  // A length of 0 means failure, and a length of the buffer size or more means the path did not
  // fit.
  if (length == 0 || length >= sizeof(system)) return false;
  for (const char* library : kAtokLibraries) {
    // The library's file on this host is its module file.
    const std::string path = platform::JoinPath(system, platform::ModuleFileName(library));
    platform::WIN32_FIND_DATA found;
    const platform::HANDLE search = platform::FindFirstFile(path.c_str(), &found);
    if (search == platform::INVALID_HANDLE_VALUE) continue;
    platform::FindClose(search);
    // Finding either library is enough.
    return true;
  }
  return false;
}

}  // namespace

// Walks the text one character at a time using CharLengthAt. Returns 1 at the first two-byte
// character whose code lies in either range, and 0 otherwise; a null text gives 0.
int ContainsKanji(const char* text) {
  if (text == nullptr) return 0;
  const std::string_view view(text);
  for (size_t at = 0; at < view.size(); at += platform::CharLengthAt(view, at)) {
    if (platform::CharLengthAt(view, at) != 2) continue;
    const uint16_t code = platform::CharCodeAt(view, at);
    if ((code >= kLevel1First && code <= kLevel1Last) ||
        (code >= kLevel2First && code <= kLevel2Last))
      return 1;
  }
  return 0;
}

CImeWordDict::~CImeWordDict() {
  if (m_hAtok != nullptr) platform::FreeLibrary(m_hAtok);
}

void CImeWordDict::Init(platform::HKL layout) {
  m_hKL = layout;
  m_strDescription.clear();
  if (layout == 0) return;
  // The size query excludes the NUL, so the buffer is length + 1 bytes and zero-filled.
  const platform::UINT length = platform::ImmGetDescriptionA(layout, nullptr, 0);
  if (length == 0) return;
  std::vector<char> description(length + 1, '\0');
  platform::ImmGetDescriptionA(layout, description.data(), length + 1);
  m_strDescription =
      std::string(description.data(), strnlen(description.data(), kDescriptionBytes));
  // The whole description is searched, not only the bytes kept in m_strDescription.
  const bool namesAtok = platform::FindDbcs(description.data(), kAtokName) != std::string::npos;
  m_bAtok = namesAtok && AtokLibraryInstalled() ? 1 : 0;
  // Loads the first library that loads and stops there; when m_bAtok is 0, none is loaded.
  for (const char* library : kAtokLibraries) {
    if (m_bAtok == 0 || m_hAtok != nullptr) break;
    m_hAtok = platform::LoadLibraryA(library);
  }
}

void CImeWordDict::SetFolder(const char* folder) {
  m_strFolder = folder != nullptr ? std::string(folder, strnlen(folder, kFolderBytes)) : "";
}

// Calls the style function twice: once with 0 and null to get the count, then with a buffer of
// that many entries. The second answer is clamped to 0..count, so only filled entries in the
// buffer are read. Each description is converted to CP932 and cut to descriptionBytes.
std::vector<CImeWordDict::Style> CImeWordDict::AtokStyles(size_t descriptionBytes) const {
  const auto styleFunction = reinterpret_cast<AtokStyleFunction>(
      m_hAtok != nullptr ? platform::GetProcAddress(m_hAtok, kAtokStyleEntry) : nullptr);
  if (styleFunction == nullptr) return {};
  const int count = styleFunction(0, nullptr);
  if (count <= 0) return {};
  std::vector<AtokStyle> entries(static_cast<size_t>(count), AtokStyle{});
  const int filled = std::clamp(styleFunction(count, entries.data()), 0, count);
  std::vector<Style> styles;
  for (int i = 0; i < filled; ++i) {
    const AtokStyle& entry = entries[static_cast<size_t>(i)];
    styles.push_back(
        {entry.code, ToAnsi(entry.description, std::size(entry.description), descriptionBytes)});
  }
  return styles;
}

int CImeWordDict::CallAtok(const char* entryPoint, platform::HIMC context, const char* reading,
                           DWORD style, const char* word) const {
  // Returns 1 only when the entry point exists, both texts convert to non-empty UTF-16 and the
  // call returns nonzero; the library's result value is discarded.
  if (context == platform::kNoInputContext || m_hAtok == nullptr || reading == nullptr ||
      word == nullptr)
    return 0;
  const auto call =
      reinterpret_cast<AtokWordFunction>(platform::GetProcAddress(m_hAtok, entryPoint));
  const std::u16string wideReading = ToWide(reading);
  const std::u16string wideWord = ToWide(word);
  if (call == nullptr || wideReading.empty() || wideWord.empty()) return 0;
  DWORD result = 0;
  return call(context, wideReading.c_str(), wideWord.c_str(), style, &result) != 0 ? 1 : 0;
}

std::vector<CImeWordDict::Style> CImeWordDict::ImmStyles() const {
  // The same two-call pattern as the ATOK path, with the vector shrunk to the count the second
  // call reports.
  const platform::UINT count = platform::ImmGetRegisterWordStyleA(m_hKL, 0, nullptr);
  std::vector<platform::STYLEBUFA> buffers(count);
  buffers.resize(count == 0 ? 0 : platform::ImmGetRegisterWordStyleA(m_hKL, count, buffers.data()));
  std::vector<Style> styles;
  for (const platform::STYLEBUFA& buffer : buffers)
    styles.push_back({buffer.dwStyle, buffer.szDescription});
  return styles;
}

int CImeWordDict::GetStyles(int count, platform::STYLEBUFA* styles) {
  const std::vector<Style> all =
      m_bAtok != 0 ? AtokStyles(platform::STYLE_DESCRIPTION_SIZE - 1) : ImmStyles();
  // With a count of 0 or less, or no array, returns how many styles exist; otherwise it copies up
  // to `count` styles and returns how many were copied.
  if (count <= 0 || styles == nullptr) return static_cast<int>(all.size());
  const int filled = std::min(count, static_cast<int>(all.size()));
  for (int i = 0; i < filled; ++i) {
    const Style& style = all[static_cast<size_t>(i)];
    styles[i] = platform::STYLEBUFA{};
    styles[i].dwStyle = style.code;
    std::memcpy(styles[i].szDescription, style.description.data(), style.description.size());
  }
  return filled;
}

// Each added string carries its style code as item data. The last style equal to `preferred` is
// selected, or item 0 when none matches. Returns the number of styles found, including any the
// combo box refused.
int CImeWordDict::FillStyleCombo(platform::HWND combo, DWORD preferred) {
  const std::vector<Style> styles = m_bAtok != 0 ? AtokStyles(kComboDescriptionBytes) : ImmStyles();
  int chosen = 0;
  for (const Style& style : styles) {
    const platform::LRESULT index =
        platform::SendMessage(combo, platform::CB_ADDSTRING, 0,
                              reinterpret_cast<platform::LPARAM>(style.description.c_str()));
    if (index < 0) continue;
    platform::SendMessage(combo, platform::CB_SETITEMDATA, static_cast<platform::WPARAM>(index),
                          static_cast<platform::LPARAM>(style.code));
    if (style.code == preferred) chosen = static_cast<int>(index);
  }
  if (!styles.empty()) platform::SendMessage(combo, platform::CB_SETCURSEL, chosen, 0);
  return static_cast<int>(styles.size());
}

int CImeWordDict::RegisterWord(platform::HIMC context, const char* reading, DWORD style,
                               const char* word) {
  const bool registered = m_bAtok != 0
                              ? CallAtok(kAtokRegisterEntry, context, reading, style, word) != 0
                              : platform::ImmRegisterWordA(m_hKL, reading, style, word);
  if (!registered) return 0;
  int listed = 0;
  // Enumerates with no filters only to count the words. When the input method lists none, the word
  // is also written to the file, which EnumWords reads in that case.
  platform::ImmEnumRegisterWordA(m_hKL, CountWord, nullptr, 0, nullptr, &listed);
  if (listed == 0) {
    CRegWordFile file;
    file.SetFolder(m_strFolder.c_str());
    // Add runs only when Open returns nonzero.
    if (file.Open(m_strDescription.c_str(), 1) != 0) file.Add(reading, style, word);
  }
  // Returns 1 once the input method has accepted the word, whether or not the file step ran.
  return 1;
}

int CImeWordDict::UnregisterWord(platform::HIMC context, const char* reading, DWORD style,
                                 const char* word) {
  const bool unregistered = m_bAtok != 0
                                ? CallAtok(kAtokUnregisterEntry, context, reading, style, word) != 0
                                : platform::ImmUnregisterWordA(m_hKL, reading, style, word);
  if (!unregistered) return 0;
  CRegWordFile file;
  file.SetFolder(m_strFolder.c_str());
  // Removal from the file is tried after every successful unregister, whether or not the word was
  // written there.
  if (file.Open(m_strDescription.c_str(), 0) != 0) file.Remove(reading, style, word);
  return 1;
}

int CImeWordDict::EnumWords(platform::REGISTERWORDENUMPROCA callback, const char* reading,
                            DWORD style, const char* word, void* data) {
  if (m_hKL == 0 || callback == nullptr) return 0;
  // A callback that stops at the first word answers 0 too; only an input
  // method that handed over nothing sends the listing to the file.
  CountedCallback counted{callback, data};
  const int result = static_cast<int>(
      platform::ImmEnumRegisterWordA(m_hKL, HandOn, reading, style, word, &counted));
  // When the input method handed over at least one word, its result stands; without a description,
  // no file is tried either.
  if (counted.handed > 0 || m_strDescription.empty()) return result;
  CRegWordFile file;
  file.SetFolder(m_strFolder.c_str());
  if (file.Open(m_strDescription.c_str(), 0) == 0) return 0;
  // The file is enumerated with the caller's own filters, callback and data.
  return file.Enumerate(callback, reading, style, word, data);
}
