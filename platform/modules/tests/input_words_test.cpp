// The reader's words for typing and the input method, with the character
// guide the build makes.
#include "platform/modules/input_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/reader_module.h"
#include "platform/sjis.h"

namespace {

using platform::reader::CandidateDetail;
using platform::reader::CharGuideTable;
using platform::reader::EchoOf;

std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8).value(); }

class InputWordsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(guides_.Load(LEXORA_CHAR_GUIDE_TABLE)); }

  static std::string Guide(const char* utf8) {
    return std::string(guides_.Find(platform::CharCodeAt(Sjis(utf8), 0)));
  }

  inline static CharGuideTable guides_;
};

// A key's echo says what a listener needs to tell it apart and no more:
// the half-width small letter a key types is the usual case and goes
// unsaid, a capital or a full-width character says so; a hiragana is the
// kana itself, a katakana says it is one.
TEST_F(InputWordsTest, AKeysEchoNamesItsCharacter) {
  const struct {
    const char* typed;
    const char* heard;
  } cases[] = {
      {"a", "えー"},
      {"A", "おおもじ えー"},
      {"1", "いち"},
      {" ", "すぺーす"},
      {"/", "すらっしゅ"},
      {"!", "かんたんふ"},
      {"ａ", "ぜんかく えー"},
      {"Ａ", "ぜんかく おおもじ えー"},
      {"１", "ぜんかく いち"},
      {"！", "ぜんかく かんたんふ"},
      {"あ", "あ"},
      {"ぁ", "ちいさい あ"},
      {"っ", "ちいさい つ"},
      {"ア", "かたかな ア"},
      {"ｱ", "はんかく かたかな ア"},
      {"、", "とうてん"},
      {"ー", "ちょうおん"},
      {"きゃ", "きゃ"},
      // The ん a waiting n makes and the mark that made it, together.
      {"ん」", "ん かぎかっことじ"},
      {"ん！", "ん ぜんかく かんたんふ"},
  };
  for (const auto& c : cases) EXPECT_EQ(EchoOf(Sjis(c.typed), guides_), c.heard) << c.typed;
  EXPECT_EQ(EchoOf(Sjis("日"), guides_), Guide("日")) << "a kanji by its guide";
}

// A candidate is told apart by each kanji's guide; kana alone name their
// kind; beside kanji, the hiragana endings all candidates share are left
// out, while a katakana run is named.
TEST_F(InputWordsTest, ACandidatesDetailTellsItsCharactersApart) {
  using Parts = std::vector<std::string>;
  EXPECT_EQ(CandidateDetail(Sjis("日本語"), guides_),
            (Parts{Guide("日"), Guide("本"), Guide("語")}));
  EXPECT_EQ(CandidateDetail(Sjis("にほんご"), guides_), Parts{"ひらがな"});
  EXPECT_EQ(CandidateDetail(Sjis("ニホンゴ"), guides_), Parts{"かたかな"});
  EXPECT_EQ(CandidateDetail(Sjis("ニュース"), guides_), Parts{"かたかな"}) << "with its long mark";
  EXPECT_EQ(CandidateDetail(Sjis("ﾆﾎﾝｺﾞ"), guides_), Parts{"はんかく かたかな"});
  EXPECT_EQ(CandidateDetail(Sjis("書く"), guides_), Parts{Guide("書")});
  EXPECT_EQ(CandidateDetail(Sjis("ゲーム機"), guides_), (Parts{"かたかな ゲーム", Guide("機")}));
  EXPECT_EQ(CandidateDetail(Sjis("ゲームする"), guides_),
            (Parts{"かたかな ゲーム", "ひらがな する"}));
  EXPECT_EQ(CandidateDetail(Sjis("２"), guides_), Parts{Guide("２")});
  EXPECT_EQ(CandidateDetail("", guides_), Parts{});
}

TEST_F(InputWordsTest, TheInputStateInWords) {
  EXPECT_EQ(platform::reader::InputStateWords(platform::reader::kInputOff),
            "にほんごにゅうりょく オフ");
  EXPECT_EQ(platform::reader::InputStateWords(platform::reader::kInputHiragana),
            "にほんごにゅうりょく オン ひらがな");
}

}  // namespace
