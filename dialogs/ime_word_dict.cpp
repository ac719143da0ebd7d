#include "dialogs/ime_word_dict.h"

#include <cstring>
#include <vector>

#include "dialogs/reg_word_file.h"
#include "platform/combo_box.h"
#include "platform/sjis.h"

namespace {

using platform::DWORD;

constexpr size_t kDescriptionBytes = 63;
constexpr size_t kFolderBytes = 259;
constexpr uint16_t kLevel1First = 0x889F;
constexpr uint16_t kLevel1Last = 0x9872;
constexpr uint16_t kLevel2First = 0x989F;
constexpr uint16_t kLevel2Last = 0xEAA4;

int CountWord(const char*, DWORD, const char*, void* data) { return ++*static_cast<int*>(data); }

// The caller's callback, with the words that reached it counted.
struct CountedCallback {
  platform::REGISTERWORDENUMPROCA callback;
  void* data;
  int handed = 0;
};

int HandOn(const char* reading, DWORD style, const char* word, void* data) {
  auto* counted = static_cast<CountedCallback*>(data);
  ++counted->handed;
  return counted->callback(reading, style, word, counted->data);
}

}  // namespace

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

void CImeWordDict::Init(platform::HKL layout) {
  m_hKL = layout;
  m_strDescription.clear();
  if (layout == 0) return;
  const platform::UINT length = platform::ImmGetDescriptionA(layout, nullptr, 0);
  if (length == 0) return;
  std::vector<char> description(length + 1, '\0');
  platform::ImmGetDescriptionA(layout, description.data(), length + 1);
  m_strDescription =
      std::string(description.data(), strnlen(description.data(), kDescriptionBytes));
}

void CImeWordDict::SetFolder(const char* folder) {
  m_strFolder = folder != nullptr ? std::string(folder, strnlen(folder, kFolderBytes)) : "";
}

int CImeWordDict::GetStyles(int count, platform::STYLEBUFA* styles) {
  if (count <= 0) return static_cast<int>(platform::ImmGetRegisterWordStyleA(m_hKL, 0, nullptr));
  return static_cast<int>(
      platform::ImmGetRegisterWordStyleA(m_hKL, static_cast<platform::UINT>(count), styles));
}

int CImeWordDict::FillStyleCombo(platform::HWND combo, DWORD preferred) {
  const int count = GetStyles(0, nullptr);
  if (count <= 0) return 0;
  std::vector<platform::STYLEBUFA> styles(static_cast<size_t>(count));
  const int filled = GetStyles(count, styles.data());
  int chosen = 0;
  for (int i = 0; i < filled; ++i) {
    const platform::STYLEBUFA& style = styles[static_cast<size_t>(i)];
    const platform::LRESULT index = platform::SendMessage(
        combo, platform::CB_ADDSTRING, 0, reinterpret_cast<platform::LPARAM>(style.szDescription));
    if (index < 0) continue;
    platform::SendMessage(combo, platform::CB_SETITEMDATA, static_cast<platform::WPARAM>(index),
                          static_cast<platform::LPARAM>(style.dwStyle));
    if (style.dwStyle == preferred) chosen = static_cast<int>(index);
  }
  if (filled > 0) platform::SendMessage(combo, platform::CB_SETCURSEL, chosen, 0);
  return filled;
}

int CImeWordDict::RegisterWord(platform::HIMC, const char* reading, DWORD style, const char* word) {
  if (!platform::ImmRegisterWordA(m_hKL, reading, style, word)) return 0;
  int listed = 0;
  platform::ImmEnumRegisterWordA(m_hKL, CountWord, nullptr, 0, nullptr, &listed);
  if (listed == 0) {
    CRegWordFile file;
    file.SetFolder(m_strFolder.c_str());
    if (file.Open(m_strDescription.c_str(), 1) != 0) file.Add(reading, style, word);
  }
  return 1;
}

int CImeWordDict::UnregisterWord(platform::HIMC, const char* reading, DWORD style,
                                 const char* word) {
  if (!platform::ImmUnregisterWordA(m_hKL, reading, style, word)) return 0;
  CRegWordFile file;
  file.SetFolder(m_strFolder.c_str());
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
  if (counted.handed > 0 || m_strDescription.empty()) return result;
  CRegWordFile file;
  file.SetFolder(m_strFolder.c_str());
  if (file.Open(m_strDescription.c_str(), 0) == 0) return 0;
  return file.Enumerate(callback, reading, style, word, data);
}
