// Romaji typed into hiragana (UTF-8), as a Japanese keyboard user types:
// "nn" and "n" before a consonant give ん, a doubled consonant gives っ,
// "x"/"l" give small kana, "-" the long-vowel mark, ",", ".", "[" and
// "]" give 、。「」 and other symbols and digits their full-width forms.
// Letters that make no kana yet wait in the pending part.
#pragma once

#include <string>

namespace platform {

class RomajiReading {
 public:
  void Type(char ch);
  // Removes the last pending letter, else the last kana; false when empty.
  bool Backspace();
  // Settles what waits: a lone "n" becomes ん, other letters stay Latin.
  void Flush();
  void Clear();
  bool Empty() const { return kana_.empty() && pending_.empty(); }
  // The kana so far followed by the pending letters.
  std::string Text() const { return kana_ + pending_; }
  const std::string& Kana() const { return kana_; }

 private:
  void Resolve();
  std::string kana_;
  std::string pending_;
};

// Conversions of hiragana (UTF-8) for the function keys.
std::string HiraganaToKatakana(const std::string& hiragana);
std::string HiraganaToHalfWidthKatakana(const std::string& hiragana);
// Latin letters and symbols in their full-width forms, kana untouched.
std::string ToFullWidthLatin(const std::string& text);

}  // namespace platform
