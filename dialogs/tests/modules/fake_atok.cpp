// A stand-in for the ATOK library's word functions: two styles, the
// second with a description longer than a STYLEBUFA holds, and the words
// it is given, which the test asks for by FakeAtokHas.
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Style {
  uint32_t code;
  char16_t description[32];
};

const Style kStyles[] = {
    {0x80000010, u"名詞"},
    {0x80000011, u"とても長い品詞の説明がここに続きます"},
};

struct Word {
  std::u16string reading;
  std::u16string word;
  uint32_t style;
};

std::vector<Word>& Words() {
  static std::vector<Word> words;
  return words;
}

}  // namespace

extern "C" {

int AT_ImmGetRegisterWordStyle(int count, Style* styles) {
  const int all = static_cast<int>(std::size(kStyles));
  if (count == 0 || styles == nullptr) return all;
  const int filled = count < all ? count : all;
  for (int i = 0; i < filled; ++i) styles[i] = kStyles[i];
  return filled;
}

int AT_ImmRegisterWord(uint32_t context, const char16_t* reading, const char16_t* word,
                       uint32_t style, uint32_t* result) {
  if (context == 0 || result == nullptr) return 0;
  Words().push_back({reading, word, style});
  *result = 1;
  return 1;
}

int AT_ImmUnregisterWord(uint32_t context, const char16_t* reading, const char16_t* word,
                         uint32_t style, uint32_t* result) {
  if (context == 0 || result == nullptr) return 0;
  for (auto at = Words().begin(); at != Words().end(); ++at) {
    if (at->reading == reading && at->word == word && at->style == style) {
      Words().erase(at);
      return 1;
    }
  }
  return 0;
}

int FakeAtokHas(const char16_t* reading, const char16_t* word, uint32_t style) {
  for (const Word& entry : Words())
    if (entry.reading == reading && entry.word == word && entry.style == style) return 1;
  return 0;
}

}  // extern "C"
