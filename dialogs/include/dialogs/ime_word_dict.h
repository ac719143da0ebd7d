// The one place the program talks to the user dictionary of the active
// input method: its word styles (parts of speech), registering, deleting
// and listing words through the IMM calls, or, for an input method whose
// description names ATOK and whose library is installed in the system
// folder, styles, registration and deletion through that library's own
// UTF-16 entry points, bound by name at each call. An input method that cannot
// list its words has the words the program registered with it recorded
// in the registered-word file (reg_word_file.h), in the section named by
// its description, and listing falls back on that file.
#pragma once

#include <string>
#include <vector>

#include "platform/imm.h"
#include "platform/imm_words.h"
#include "platform/module.h"
#include "platform/window_message.h"

// 1 when the CP932 text holds a JIS level-1 (0x889F-0x9872) or level-2
// (0x989F-0xEAA4) kanji, found character by character from its start.
int ContainsKanji(const char* text);

class CImeWordDict {
 public:
  CImeWordDict() = default;
  CImeWordDict(const CImeWordDict&) = delete;
  CImeWordDict& operator=(const CImeWordDict&) = delete;

  // Frees the ATOK library when it was loaded.
  virtual ~CImeWordDict();

  // Binds to the layout, reads its input method's description (its first
  // 63 bytes; empty without one) and loads the ATOK library when that is
  // the input method.
  void Init(platform::HKL layout);
  // The folder of the registered-word file (at most 259 bytes); empty: the
  // program's folder.
  void SetFolder(const char* folder);

  // Fills the combo box with the styles (text the description, item data
  // the code) and selects the last whose code is `preferred`, else the
  // first; answers the number of styles.
  int FillStyleCombo(platform::HWND combo, platform::DWORD preferred);
  // With `count` 0 the number of styles, else fills `styles` with them.
  int GetStyles(int count, platform::STYLEBUFA* styles);
  // Nonzero on success (the ATOK library needs the input context). A word
  // registered with an input method that lists no words goes to the
  // registered-word file too.
  int RegisterWord(platform::HIMC context, const char* reading, platform::DWORD style,
                   const char* word);
  // Nonzero on success; the word then leaves the registered-word file.
  int UnregisterWord(platform::HIMC context, const char* reading, platform::DWORD style,
                     const char* word);
  // The input method's words through the callback, else, when it handed
  // over none, the registered-word file's; answers the callback's last
  // answer, 0 when no word went.
  int EnumWords(platform::REGISTERWORDENUMPROCA callback, const char* reading,
                platform::DWORD style, const char* word, void* data);

  platform::HKL GetLayout() const { return m_hKL; }
  const std::string& GetDescription() const { return m_strDescription; }
  bool IsAtok() const { return m_bAtok != 0; }

 private:
  struct Style {
    platform::DWORD code = 0;
    std::string description;
  };
  // The styles the ATOK library gives, their descriptions in CP932 cut to
  // `descriptionBytes`.
  std::vector<Style> AtokStyles(size_t descriptionBytes) const;
  std::vector<Style> ImmStyles() const;
  // The ATOK library's registration or deletion of the word.
  int CallAtok(const char* entryPoint, platform::HIMC context, const char* reading,
               platform::DWORD style, const char* word) const;

  platform::HKL m_hKL = 0;
  std::string m_strDescription;
  std::string m_strFolder;
  int m_bAtok = 0;
  platform::HMODULE m_hAtok = nullptr;
};
