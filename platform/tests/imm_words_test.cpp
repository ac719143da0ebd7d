/*
 * Tests the ANSI input-method word functions against a fake dictionary input method: reading its
 * description, listing registration styles, and registering, unregistering and enumerating words.
 * The fixture fills the fake's styles and description, installs it for the test's life and, on
 * teardown, makes its keyboard layout active again. Each test either sets the fake's word list and
 * its refusal or listing switches directly, or drives the fake through the Imm calls and then
 * checks its state. Strings are converted to Shift-JIS first because these functions take and
 * return multi-byte text.
 */
#include "platform/imm_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake_word_dictionary.h"
#include "platform/sjis.h"

namespace {

using namespace platform;

// Every literal passed here must convert to Shift-JIS, since the conversion's result is
// dereferenced directly.
std::string Sjis(const char* utf8) { return *Utf8ToSjis(utf8); }

// Collects each word the enumeration hands to ListWord, reached through the callback's data
// pointer.
struct Listed {
  std::vector<RegisteredWord> words;
  // The callback's answer once this many words came (0: never stops).
  size_t stopAfter = 0;
};

int ListWord(const char* reading, DWORD style, const char* word, void* data) {
  auto* listed = static_cast<Listed*>(data);
  listed->words.push_back({reading, style, word});
  // Answers the running count, which is never 0 after a push, so enumeration goes on; only when
  // the count equals stopAfter does it answer 0. With stopAfter 2, the second word gets 0 and the
  // listing ends at a, b.
  return listed->words.size() == listed->stopAfter ? 0 : static_cast<int>(listed->words.size());
}

class ImmWordsTest : public ::testing::Test {
 protected:
  ImmWordsTest() {
    ime_.dictionary.styles = {{kNoun, Sjis("名詞")}, {kName, Sjis("人名")}};
    ime_.description = Sjis("日本語入力");
  }
  // Puts the input method's layout back in case a test switched to another; this body runs before
  // installed_ is destroyed, so the input method is still installed.
  ~ImmWordsTest() override { ActivateKeyboardLayout(kImeKeyboardLayout, 0); }

  // Two style numbers from the user range that starts at IME_REGWORD_STYLE_USER_FIRST.
  static constexpr DWORD kNoun = IME_REGWORD_STYLE_USER_FIRST;
  static constexpr DWORD kName = IME_REGWORD_STYLE_USER_FIRST + 1;
  FakeDictionaryInputMethod ime_;
  ScopedInputMethod installed_{&ime_};
};

TEST_F(ImmWordsTest, TheInputMethodsLayoutIsActiveUntilAnotherIs) {
  EXPECT_EQ(GetKeyboardLayout(0), kImeKeyboardLayout);
  EXPECT_EQ(ActivateKeyboardLayout(kJapaneseKeyboardLayout, 0), kImeKeyboardLayout);
  EXPECT_EQ(GetKeyboardLayout(0), kJapaneseKeyboardLayout);
  EXPECT_EQ(ActivateKeyboardLayout(0x04090409, 0), 0u) << "a layout it does not have";
  EXPECT_EQ(GetKeyboardLayout(0), kJapaneseKeyboardLayout);
  EXPECT_EQ(ActivateKeyboardLayout(kImeKeyboardLayout, 0), kJapaneseKeyboardLayout);
  {
    // With no input method installed, its layout can no longer be activated and the Japanese
    // layout stays active.
    ScopedInputMethod none(nullptr);
    EXPECT_EQ(GetKeyboardLayout(0), kJapaneseKeyboardLayout);
    EXPECT_EQ(ActivateKeyboardLayout(kImeKeyboardLayout, 0), 0u);
  }
}

TEST_F(ImmWordsTest, TheDescriptionIsMeasuredAndCopiedInWholeCharacters) {
  const std::string description = Sjis("日本語入力");
  // A null buffer of size 0 asks only for the byte length, not counting the NUL.
  EXPECT_EQ(ImmGetDescriptionA(kImeKeyboardLayout, nullptr, 0), description.size());
  char whole[16] = "xxxxxxxxxxxxxxx";
  EXPECT_EQ(ImmGetDescriptionA(kImeKeyboardLayout, whole, sizeof(whole)), description.size());
  EXPECT_EQ(std::string(whole), description);
  // Five bytes leave room for two characters and the NUL.
  char cut[5] = "xxxx";
  EXPECT_EQ(ImmGetDescriptionA(kImeKeyboardLayout, cut, sizeof(cut)), 4u);
  EXPECT_EQ(std::string(cut), Sjis("日本"));
  // A layout without an input method has no description and answers 0.
  EXPECT_EQ(ImmGetDescriptionA(kJapaneseKeyboardLayout, nullptr, 0), 0u);
}

TEST_F(ImmWordsTest, StylesAreCountedThenCopiedWithDescriptionsCutToThirtyOneBytes) {
  // Thirty single bytes plus one double-byte character make 32 bytes, one more than the 31 that
  // fit beside the NUL.
  ime_.dictionary.styles.push_back({kName + 1, std::string(30, 'a') + Sjis("地")});
  // A count of 0 with a null buffer asks only how many styles there are.
  ASSERT_EQ(ImmGetRegisterWordStyleA(kImeKeyboardLayout, 0, nullptr), 3u);
  STYLEBUFA styles[3];
  // With room for two, only the first two styles are copied, and the answer is the number copied.
  EXPECT_EQ(ImmGetRegisterWordStyleA(kImeKeyboardLayout, 2, styles), 2u);
  EXPECT_EQ(styles[1].dwStyle, kName);
  EXPECT_EQ(std::string(styles[1].szDescription), Sjis("人名"));
  EXPECT_EQ(ImmGetRegisterWordStyleA(kImeKeyboardLayout, 3, styles), 3u);
  EXPECT_EQ(std::string(styles[2].szDescription), std::string(30, 'a'))
      << "a character that does not fit whole is left out";
  EXPECT_EQ(ImmGetRegisterWordStyleA(kJapaneseKeyboardLayout, 0, nullptr), 0u);
}

TEST_F(ImmWordsTest, RegisteringNeedsALayoutWithADictionaryAReadingAndAWord) {
  const std::string reading = Sjis("れくそら");
  const std::string word = Sjis("麗玖空");
  // Each case states what the call should answer and whether the fake's word list gains the entry;
  // refuses makes the fake dictionary turn the word down.
  const struct {
    HKL layout;
    const char* reading;
    const char* word;
    bool refuses;
    bool registered;
  } cases[] = {
      {kImeKeyboardLayout, reading.c_str(), word.c_str(), false, true},
      {kJapaneseKeyboardLayout, reading.c_str(), word.c_str(), false, false},
      {kImeKeyboardLayout, "", word.c_str(), false, false},
      {kImeKeyboardLayout, reading.c_str(), nullptr, false, false},
      {kImeKeyboardLayout, reading.c_str(), word.c_str(), true, false},
  };
  for (const auto& c : cases) {
    // Clearing per case makes the size check count only this call's effect.
    ime_.dictionary.words.clear();
    ime_.dictionary.refuses = c.refuses;
    EXPECT_EQ(ImmRegisterWordA(c.layout, c.reading, kNoun, c.word), c.registered);
    EXPECT_EQ(ime_.dictionary.words.size(), c.registered ? 1u : 0u);
  }
}

TEST_F(ImmWordsTest, UnregisteringTakesOnlyTheWordOfThatStyle) {
  const std::string reading = Sjis("れくそら");
  const std::string word = Sjis("麗玖空");
  // The same reading and word under two styles, so unregistering must match the style too.
  ASSERT_TRUE(ImmRegisterWordA(kImeKeyboardLayout, reading.c_str(), kNoun, word.c_str()));
  ASSERT_TRUE(ImmRegisterWordA(kImeKeyboardLayout, reading.c_str(), kName, word.c_str()));
  EXPECT_TRUE(ImmUnregisterWordA(kImeKeyboardLayout, reading.c_str(), kName, word.c_str()));
  // The kName entry is already gone, so a second removal fails.
  EXPECT_FALSE(ImmUnregisterWordA(kImeKeyboardLayout, reading.c_str(), kName, word.c_str()));
  EXPECT_EQ(ime_.dictionary.words, (std::vector<RegisteredWord>{{reading, kNoun, word}}));
}

TEST_F(ImmWordsTest, EnumerationFiltersAndStopsWhenTheCallbackAnswersZero) {
  const RegisteredWord a{Sjis("あ"), kNoun, Sjis("亜")};
  const RegisteredWord b{Sjis("あ"), kName, Sjis("阿")};
  const RegisteredWord c{Sjis("い"), kNoun, Sjis("亜")};
  ime_.dictionary.words = {a, b, c};
  const std::string readingA = a.reading;
  const std::string wordA = a.word;
  // A null reading, a null word and style 0 each match anything. The expected answer is the last
  // value ListWord returned, or 0 when nothing matched, as with reading x.
  const struct {
    const char* reading;
    DWORD style;
    const char* word;
    size_t stopAfter;
    std::vector<RegisteredWord> listed;
    UINT answer;
  } cases[] = {
      {nullptr, 0, nullptr, 0, {a, b, c}, 3},
      {readingA.c_str(), 0, nullptr, 0, {a, b}, 2},
      {nullptr, kNoun, nullptr, 0, {a, c}, 2},
      {nullptr, 0, wordA.c_str(), 0, {a, c}, 2},
      {readingA.c_str(), kNoun, wordA.c_str(), 0, {a}, 1},
      {nullptr, 0, nullptr, 2, {a, b}, 0},
      {"x", 0, nullptr, 0, {}, 0},
  };
  for (const auto& c : cases) {
    Listed listed;
    listed.stopAfter = c.stopAfter;
    EXPECT_EQ(
        ImmEnumRegisterWordA(kImeKeyboardLayout, ListWord, c.reading, c.style, c.word, &listed),
        c.answer);
    EXPECT_EQ(listed.words, c.listed);
  }
  // A dictionary that does not list answers 0 without calling back.
  ime_.dictionary.lists = false;
  Listed none;
  EXPECT_EQ(ImmEnumRegisterWordA(kImeKeyboardLayout, ListWord, nullptr, 0, nullptr, &none), 0u);
  EXPECT_TRUE(none.words.empty());
}

}  // namespace
