// The one place the program talks to the user dictionary of the active
// input method: its word styles (parts of speech), registering, deleting
// and listing words through the IMM calls. An input method that cannot
// list its words has the words the program registered with it recorded
// in the registered-word file (reg_word_file.h), in the section named by
// its description, and listing falls back on that file.
#pragma once

#include <string>

#include "platform/imm.h"
#include "platform/imm_words.h"
#include "platform/window_message.h"

// 1 when the CP932 text holds a JIS level-1 (0x889F-0x9872) or level-2
// (0x989F-0xEAA4) kanji, found character by character from its start.
int ContainsKanji(const char* text);

class CImeWordDict {
 public:
  CImeWordDict() = default;
  virtual ~CImeWordDict() = default;
  CImeWordDict(const CImeWordDict&) = delete;
  CImeWordDict& operator=(const CImeWordDict&) = delete;

  // Binds to the layout and reads its input method's description (its
  // first 63 bytes; empty without one).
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
  // Nonzero on success. A word registered with an input method that lists
  // no words goes to the registered-word file too.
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

 private:
  platform::HKL m_hKL = 0;
  std::string m_strDescription;
  std::string m_strFolder;
};
