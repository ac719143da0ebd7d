/*
 * Checks that words registered through the IMM word calls reach Anthy's private dictionary and
 * show up in the next conversion's candidates. Each fixture starts Anthy in a fresh home folder
 * through AnthyForTest. It also makes a focused window using DefWindowProc and reads candidates by
 * driving the input method with synthetic keys, as a user would. The fixture's destructor
 * unregisters any word still listed under the test reading. A separate test starts Anthy with no
 * folder to show the words land under $HOME.
 */
#include "platform/anthy_word_dictionary.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/anthy_input_method.h"
#include "platform/fake_input_method.h"
#include "platform/imm_words.h"
#include "platform/input.h"
#include "platform/sjis.h"
#include "platform/tests/anthy_for_test.h"
#include "platform/window.h"

namespace {

using namespace platform;

// Turns UTF-8 literals into the CP932 strings the A-suffixed IMM calls take and return.
std::string Sjis(const char* utf8) { return *Utf8ToSjis(utf8); }

// Words registered through the IMM calls go to Anthy's private dictionary
// in a home folder of the test's own, and the next conversion offers them.
class AnthyWordDictionaryTest : public ::testing::Test {
 protected:
  // The constructor has already run by now, so a failed start fails each test here rather than
  // later.
  void SetUp() override { ASSERT_TRUE(anthy_.Started()); }
  AnthyWordDictionaryTest() {
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.lpszClassName = "AnthyWordsWindow";
    RegisterClass(windowClass);
    window_ = CreateWindowEx(0, "AnthyWordsWindow", "", WS_VISIBLE, 0, 0, 100, 100, 0, 0, nullptr);
    SetFocus(window_);
    context_ = ImmGetContext(window_);
  }
  // The destructor body runs before members are destroyed, so anthy_ is still started while
  // Unregister runs.
  ~AnthyWordDictionaryTest() override {
    for (const RegisteredWord& word : ime_.Dictionary()->Words())
      if (word.reading == reading_) ime_.Dictionary()->Unregister(word);
  }

  void Pump() {
    MSG msg;
    while (PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  void Key(BYTE vk) {
    keybd_event(vk, 0, 0, 0);
    keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
    Pump();
  }
  // The candidates the input method offers for the typed letters.
  std::vector<std::string> Candidates(const std::string& letters) {
    // VK_KANJI opens the input method here and closes it again at the end, so each call starts and
    // ends closed.
    Key(VK_KANJI);
    for (const char ch : letters) Key(static_cast<BYTE>(ch - 'a' + 'A'));
    // The first Space converts the reading and the second opens the candidate list that is read
    // below.
    Key(VK_SPACE);
    Key(VK_SPACE);
    std::vector<std::string> entries;
    // A null buffer asks only for the size. A block of header size or less holds no entries and
    // yields an empty result.
    std::vector<uint8_t> block(ImmGetCandidateListA(context_, 0, nullptr, 0));
    if (block.size() > kCandidateListHeaderBytes) {
      auto* list = reinterpret_cast<CANDIDATELIST*>(block.data());
      ImmGetCandidateListA(context_, 0, list, static_cast<DWORD>(block.size()));
      // Each dwOffset is a byte offset from the start of the block to a NUL-terminated candidate.
      for (DWORD i = 0; i < list->dwCount; ++i)
        entries.emplace_back(reinterpret_cast<const char*>(block.data() + list->dwOffset[i]));
    }
    // The first Esc takes the open list back to the reading and the second cancels the
    // composition, so nothing is left composing before the close.
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
    Key(VK_KANJI);
    return entries;
  }
  bool Offers(const std::string& word) {
    // The letters romanise to reading_, so the registered word should appear among their
    // candidates.
    const std::vector<std::string> entries = Candidates("rekusora");
    return std::find(entries.begin(), entries.end(), word) != entries.end();
  }

  const std::string reading_ = Sjis("れくそら");
  const std::string word_ = Sjis("麗玖空");
  // Declared before ime_, so Anthy is started before the input method exists and stopped after it
  // is gone.
  anthy_test::AnthyForTest anthy_;
  AnthyInputMethod ime_;
  ScopedInputMethod installed_{&ime_};
  HWND window_ = kNoWindow;
  HIMC context_ = kNoInputContext;
};

TEST_F(AnthyWordDictionaryTest, ItsStylesAreTheInputMethodsOwn) {
  // A zero buffer size returns the number of styles.
  ASSERT_EQ(ImmGetRegisterWordStyleA(kImeKeyboardLayout, 0, nullptr), 3u);
  STYLEBUFA styles[3];
  ImmGetRegisterWordStyleA(kImeKeyboardLayout, 3, styles);
  EXPECT_EQ(styles[0].dwStyle, kNounStyle);
  EXPECT_EQ(std::string(styles[0].szDescription), Sjis("名詞"));
  for (const STYLEBUFA& style : styles) EXPECT_GE(style.dwStyle, IME_REGWORD_STYLE_USER_FIRST);
}

// The first check ensures the word is not already offered. Unregistering under a different style
// fails because a match needs reading, style and word alike.
TEST_F(AnthyWordDictionaryTest, ARegisteredWordIsOfferedByTheNextConversionUntilItIsDeleted) {
  ASSERT_FALSE(Offers(word_));
  ASSERT_TRUE(ImmRegisterWordA(kImeKeyboardLayout, reading_.c_str(), kNounStyle, word_.c_str()));
  EXPECT_TRUE(Offers(word_));
  EXPECT_EQ(ime_.Dictionary()->Words(),
            (std::vector<RegisteredWord>{{reading_, kNounStyle, word_}}));
  EXPECT_FALSE(
      ImmUnregisterWordA(kImeKeyboardLayout, reading_.c_str(), kPlaceNameStyle, word_.c_str()))
      << "not registered with that style";
  EXPECT_TRUE(ImmUnregisterWordA(kImeKeyboardLayout, reading_.c_str(), kNounStyle, word_.c_str()));
  EXPECT_FALSE(Offers(word_));
  EXPECT_TRUE(ime_.Dictionary()->Words().empty());
}

// The cases are a space in the word, a newline that would add a line to the file, a tab in the
// reading, and style 1, which is below the user range. None may be stored.
TEST_F(AnthyWordDictionaryTest, WordsTheDictionaryFileCannotHoldAreRefused) {
  const struct {
    std::string reading;
    DWORD style;
    std::string word;
  } cases[] = {
      {reading_, kNounStyle, word_ + " x"},
      {reading_, kNounStyle, word_ + "\n" + reading_ + " #T35*1000 x"},
      {reading_ + "\t", kNounStyle, word_},
      {reading_, 1, word_},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(ImmRegisterWordA(kImeKeyboardLayout, c.reading.c_str(), c.style, c.word.c_str()))
        << c.word;
  }
  EXPECT_TRUE(ime_.Dictionary()->Words().empty());
}

// Started without a home folder of the program's choosing, as the
// program starts it, Anthy keeps the user's words in $HOME, where the
// private dictionary's file is made, whatever home the password file
// names: a word registered is taken and lands in that file.
TEST(AnthyHomeTest, WithNoFolderGivenTheWordsGoToTheUsersHome) {
  // A missing HOME is told apart from an empty one, so it can be unset again rather than set to
  // empty.
  const char* const before = getenv("HOME");
  const std::string savedHome = before != nullptr ? before : "";
  char folder[] = "/tmp/lexora-anthy-home-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  // Stopping first makes StartAnthy("") read the HOME set next.
  AnthyInputMethod::StopAnthy();
  setenv("HOME", folder, 1);
  const RegisteredWord entry{Sjis("れくそら"), kNounStyle, Sjis("麗玖空")};
  bool started = AnthyInputMethod::StartAnthy("");
  AnthyWordDictionary dictionary;
  // If Anthy did not start, nothing is registered and nothing is unregistered below.
  const bool registered = started && dictionary.Register(entry);
  // The file is read before the unregister so it still holds the word.
  std::ifstream file(std::string(folder) + "/.anthy/private_words_default");
  const std::string kept((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (registered) dictionary.Unregister(entry);
  AnthyInputMethod::StopAnthy();
  // HOME and the folder are restored before any expectation runs, so a failed check leaves the
  // environment as it found it.
  if (before != nullptr) {
    setenv("HOME", savedHome.c_str(), 1);
  } else {
    unsetenv("HOME");
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  EXPECT_TRUE(started);
  EXPECT_TRUE(registered);
  // The file holds the word in UTF-8, so the CP932 word is converted before searching.
  EXPECT_NE(kept.find(*SjisToUtf8(entry.word)), std::string::npos) << kept;
}

}  // namespace
