#include "platform/modules/kanji_reading.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::reader::KanaForKanjiWanted;
using platform::reader::KanjiReader;

// UTF-8 texts, written as bytes since the sources keep to ASCII.
constexpr char kNihongoSentence[] =  // 日本語の文章です
    "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0\xE3\x81\xA7\xE3\x81"
    "\x99";
constexpr char kNihongoReadable[] =  // ニホンゴの ブンショウです
    "\xE3\x83\x8B\xE3\x83\x9B\xE3\x83\xB3\xE3\x82\xB4\xE3\x81\xAE\xE3\x83\x96\xE3\x83\xB3\xE3\x82"
    "\xB7\xE3\x83\xA7\xE3\x82\xA6\xE3\x81\xA7\xE3\x81\x99";

struct Case {
  const char* name;
  std::string text;
  std::string readable;
};

TEST(KanjiReaderTest, KanjiWordsBecomeTheirReadingsAndTheRestStays) {
  const KanjiReader reader(LEXORA_MECAB_DICTIONARY);
  ASSERT_TRUE(reader.Ready());
  const Case cases[] = {
      {"a sentence", kNihongoSentence, kNihongoReadable},
      {"kana only", "\xE3\x81\x82\xE3\x82\xA2", "\xE3\x81\x82\xE3\x82\xA2"},  // あア
      {"Latin and digits", "Lexora 3.0 (2026)", "Lexora 3.0 (2026)"},
      // 12月 3日 is read ジュウニガツ 3ニチ, the month by its own word, not
      // as 12 and moon.
      {"digits with counters", "12\xE6\x9C\x88 3\xE6\x97\xA5",
       "\xE3\x82\xB8\xE3\x83\xA5\xE3\x82\xA6\xE3\x83\x8B\xE3\x82\xAC\xE3\x83\x84 "
       "3\xE3\x83\x8B\xE3\x83\x81"},
      // Digits alone stay half-width.
      // 第2の5 is ダイ2の5.
      {"digits beside kana",
       "\xE7\xAC\xAC"
       "2\xE3\x81\xAE"
       "5",
       "\xE3\x83\x80\xE3\x82\xA4"
       "2\xE3\x81\xAE"
       "5"},
      // "A 日本 b" is "A ニッポン b": the blanks around a kanji word are kept.
      {"blanks around a word", "A \xE6\x97\xA5\xE6\x9C\xAC b",
       "A \xE3\x83\x8B\xE3\x83\x83\xE3\x83\x9D\xE3\x83\xB3 b"},
      // 人々: the repeat mark is part of the word.
      {"repeat mark", "\xE4\xBA\xBA\xE3\x80\x85",
       "\xE3\x83\x92\xE3\x83\x88\xE3\x83\x93\xE3\x83\x88"},
      {"empty", "", ""},
  };
  for (const auto& [name, text, readable] : cases) {
    EXPECT_EQ(reader.Readable(text), readable) << name;
  }
}

TEST(KanjiReaderTest, AMissingDictionaryLeavesTextAsItIs) {
  const KanjiReader reader("/nonexistent/mecab-dictionary");
  EXPECT_FALSE(reader.Ready());
  EXPECT_EQ(reader.Readable(kNihongoSentence), kNihongoSentence);
}

TEST(KanjiReaderTest, TheUsersSettingTurnsKanaOffOnlyWithZero) {
  const struct {
    const char* name;
    const char* hive;
    bool wanted;
  } cases[] = {
      {"no hive", "", true},
      {"no value", "[Software\\Lexora\\Reader]\nOther=dword:00000000\n", true},
      {"zero", "[Software\\Lexora\\Reader]\nKanaForKanji=dword:00000000\n", false},
      {"one", "[Software\\Lexora\\Reader]\nKanaForKanji=dword:00000001\n", true},
      {"not a number", "[Software\\Lexora\\Reader]\nKanaForKanji=string:0\n", true},
      {"another key", "[Software\\Lexora\\Other]\nKanaForKanji=dword:00000000\n", true},
      {"damaged after the value", "[Software\\Lexora\\Reader]\nKanaForKanji=dword:00000000\n[",
       false},
  };
  for (const auto& [name, hive, wanted] : cases) {
    EXPECT_EQ(KanaForKanjiWanted(hive), wanted) << name;
  }
}

}  // namespace
