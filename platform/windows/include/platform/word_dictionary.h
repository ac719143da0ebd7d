// The user dictionary of an input method: the words a user registered
// with it, each under a reading and a word style (its part of speech).
// Texts are CP932. What a dictionary does with a word is its own
// business; the IMM calls (imm_words.h) reach it through the installed
// input method.
#pragma once

#include <string>
#include <vector>

#include "platform/window_message.h"

namespace platform {

// Word styles at or above this are the input method's own.
inline constexpr DWORD IME_REGWORD_STYLE_USER_FIRST = 0x80000000;

struct WordStyle {
  DWORD style = 0;
  std::string description;
};

struct RegisteredWord {
  std::string reading;
  DWORD style = 0;
  std::string word;
  bool operator==(const RegisteredWord&) const = default;
};

class WordDictionary {
 public:
  virtual ~WordDictionary() = default;
  virtual std::vector<WordStyle> Styles() const = 0;
  virtual bool Register(const RegisteredWord& word) = 0;
  // False when the word is not registered.
  virtual bool Unregister(const RegisteredWord& word) = 0;
  // Every registered word it can list; none for a dictionary that cannot
  // list its words.
  virtual std::vector<RegisteredWord> Words() const = 0;
};

}  // namespace platform
