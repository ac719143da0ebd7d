/*
 * A word dictionary kept in a vector. refuses makes Register and Unregister fail, lists off hides
 * the words, and a duplicate registration succeeds without a second copy.
 */
#include "platform/fake_word_dictionary.h"

#include <algorithm>

namespace platform {

bool FakeWordDictionary::Register(const RegisteredWord& word) {
  if (refuses) return false;
  if (std::ranges::find(words, word) == words.end()) words.push_back(word);
  return true;
}

bool FakeWordDictionary::Unregister(const RegisteredWord& word) {
  const auto found = std::ranges::find(words, word);
  // Unregistering a word that is not held fails.
  if (refuses || found == words.end()) return false;
  words.erase(found);
  return true;
}

std::vector<RegisteredWord> FakeWordDictionary::Words() const {
  return lists ? words : std::vector<RegisteredWord>{};
}

}  // namespace platform
