// A user dictionary whose styles the test gives, that keeps the words it
// is given in memory, and that can be told to list none of them (as some
// input methods cannot) or to refuse every change.
#pragma once

#include <string>
#include <vector>

#include "platform/fake_input_method.h"
#include "platform/word_dictionary.h"

namespace platform {

class FakeWordDictionary : public WordDictionary {
 public:
  std::vector<WordStyle> styles;
  // The registered words, in the order they came.
  std::vector<RegisteredWord> words;
  bool lists = true;
  bool refuses = false;

  std::vector<WordStyle> Styles() const override { return styles; }
  // A word registered again stays once.
  bool Register(const RegisteredWord& word) override;
  bool Unregister(const RegisteredWord& word) override;
  std::vector<RegisteredWord> Words() const override;
};

// The fake input method with such a dictionary.
class FakeDictionaryInputMethod : public FakeInputMethod {
 public:
  FakeWordDictionary dictionary;
  WordDictionary* Dictionary() override { return &dictionary; }
};

}  // namespace platform
