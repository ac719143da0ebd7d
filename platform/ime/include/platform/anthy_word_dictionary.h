// The own input method's user dictionary: Anthy's private dictionary in
// its home folder, so that a registered word is offered by the next
// conversion of its reading. Its styles are the input method's own
// (nouns, names of people, place names), each one of Anthy's word types.
// A reading or word holding white space or a control character is
// refused: the private dictionary is a text file of one word a line.
// StartAnthy prepares it; until then it has no words and takes none.
#pragma once

#include <string>

#include "platform/word_dictionary.h"

namespace platform {

inline constexpr DWORD kNounStyle = IME_REGWORD_STYLE_USER_FIRST;
inline constexpr DWORD kPersonNameStyle = IME_REGWORD_STYLE_USER_FIRST + 1;
inline constexpr DWORD kPlaceNameStyle = IME_REGWORD_STYLE_USER_FIRST + 2;

// Makes the private dictionary's file in the home folder (empty: $HOME)
// and opens it to the words below; Anthy is started first. False when
// the file cannot be made.
bool PreparePrivateDictionary(const std::string& homeFolder);
// Takes no more words until it is prepared again; Anthy ends it with
// itself. The file keeps the words.
void ClosePrivateDictionary();

class AnthyWordDictionary : public WordDictionary {
 public:
  std::vector<WordStyle> Styles() const override;
  bool Register(const RegisteredWord& word) override;
  bool Unregister(const RegisteredWord& word) override;
  // The words of the private dictionary with one of the styles above.
  std::vector<RegisteredWord> Words() const override;
};

}  // namespace platform
