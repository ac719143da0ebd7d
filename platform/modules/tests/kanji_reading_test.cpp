#include "platform/modules/kanji_reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using platform::reader::KanaForKanjiWanted;
using platform::reader::KanjiReader;

// UTF-8 texts, written as bytes since the sources keep to ASCII.
constexpr char kNihongoSentence[] =  // 漢字の文章です
    "\xE6\xBC\xA2\xE5\xAD\x97\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0\xE3\x81\xA7\xE3\x81"
    "\x99";
constexpr char kNihongoReadable[] =  // カンジの ブンショウです
    "\xE3\x82\xAB\xE3\x83\xB3\xE3\x82\xB8\xE3\x81\xAE\xE3\x83\x96\xE3\x83\xB3\xE3\x82"
    "\xB7\xE3\x83\xA7\xE3\x82\xA6\xE3\x81\xA7\xE3\x81\x99";

struct Case {
  const char* name;
  std::string text;
  std::string readable;
};

TEST(KanjiReaderTest, KanjiWordsBecomeTheirReadingsAndTheRestStays) {
  const KanjiReader reader(LEXORA_MECAB_DICTIONARY, LEXORA_MECAB_READING_FIELD);
  ASSERT_TRUE(reader.Ready());
  const Case cases[] = {
      {"a sentence", kNihongoSentence, kNihongoReadable},
      {"kana only", "\xE3\x81\x82\xE3\x82\xA2", "\xE3\x81\x82\xE3\x82\xA2"},  // あア
      {"Latin and digits", "Lexora 3.0 (2026)", "Lexora 3.0 (2026)"},
      // 12月 is read 12ガツ, the month's counter, not the moon; the voice
      // reads the digits.
      {"digits with a counter", "12\xE6\x9C\x88", "12\xE3\x82\xAC\xE3\x83\x84"},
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
      // 私 is わたし, not the formal わたくし the dictionary gives it.
      {"everyday reading", "\xE7\xA7\x81\xE3\x81\xAF",
       "\xE3\x83\xAF\xE3\x82\xBF\xE3\x82\xB7\xE3\x81\xAF"},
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

// ---- Running text: which dictionary reads it better.

// A sentence of the sample with the words scored in it.
struct SampleWord {
  size_t start;
  size_t end;
  std::string reading;
};
struct SampleLine {
  std::string text;
  std::vector<SampleWord> words;
};

std::vector<SampleLine> ReadSample(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<SampleLine> lines;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line.front() == '#') continue;
    SampleLine sample;
    for (size_t at = 0; at < line.size();) {
      const size_t open = line.find('{', at);
      if (open == std::string::npos) {
        sample.text += line.substr(at);
        break;
      }
      const size_t bar = line.find('|', open);
      const size_t close = line.find('}', bar);
      sample.text += line.substr(at, open - at);
      const size_t start = sample.text.size();
      sample.text += line.substr(open + 1, bar - open - 1);
      sample.words.push_back({start, sample.text.size(), line.substr(bar + 1, close - bar - 1)});
      at = close + 1;
    }
    lines.push_back(std::move(sample));
  }
  return lines;
}

// Katakana as hiragana, so that readings compare whatever kana they are in.
std::string Hiragana(std::string_view utf8) {
  std::string out(utf8);
  for (size_t at = 0; at + 2 < out.size(); ++at) {
    const auto b0 = static_cast<uint8_t>(out[at]);
    const auto b1 = static_cast<uint8_t>(out[at + 1]);
    const auto b2 = static_cast<uint8_t>(out[at + 2]);
    if (b0 != 0xE3) continue;
    const char32_t c = (b1 & 0x3F) << 6 | (b2 & 0x3F) | 0x3000;
    if (c < U'\u30A1' || c > U'\u30F6') continue;
    const char32_t h = c - 0x60;
    out[at + 1] = static_cast<char>(0x80 | ((h >> 6) & 0x3F));
    out[at + 2] = static_cast<char>(0x80 | (h & 0x3F));
    at += 2;
  }
  return out;
}

// The text of [start, end) with each piece that starts inside it read.
template <typename Piece>
std::string ReadSpan(const std::string& text, size_t start, size_t end,
                     const std::vector<Piece>& pieces) {
  std::string read;
  for (size_t at = start; at < end;) {
    const auto piece =
        std::find_if(pieces.begin(), pieces.end(), [&](const Piece& p) { return p.start == at; });
    if (piece != pieces.end()) {
      read += piece->reading;
      at = piece->end;
    } else {
      read += text[at++];
    }
  }
  return Hiragana(read);
}

// A word is read right when the analyser's words that overlap it (and the
// sample's words those overlap, until none is cut) read as the sample
// says, with any of the readings it gives for the word itself.
size_t WordsReadRight(const KanjiReader& reader, const std::vector<SampleLine>& sample) {
  size_t right = 0;
  for (const SampleLine& line : sample) {
    const std::vector<KanjiReader::Reading> read = reader.Readings(line.text);
    // Each sample word by its first reading.
    std::vector<SampleWord> firsts = line.words;
    for (SampleWord& word : firsts) word.reading = word.reading.substr(0, word.reading.find('/'));
    for (size_t index = 0; index < line.words.size(); ++index) {
      const SampleWord& word = line.words[index];
      size_t start = word.start;
      size_t end = word.end;
      for (bool grown = true; grown;) {
        grown = false;
        const auto grow = [&](size_t s, size_t e) {
          if (s < end && e > start && (s < start || e > end)) {
            start = std::min(start, s);
            end = std::max(end, e);
            grown = true;
          }
        };
        for (const auto& r : read) grow(r.start, r.end);
        for (const auto& w : line.words) grow(w.start, w.end);
      }
      const std::string got = ReadSpan(line.text, start, end, read);
      std::vector<SampleWord> expected = firsts;
      bool matched = false;
      for (size_t from = 0; from <= word.reading.size() && !matched;) {
        const size_t slash = std::min(word.reading.find('/', from), word.reading.size());
        expected[index].reading = word.reading.substr(from, slash - from);
        matched = got == ReadSpan(line.text, start, end, expected);
        from = slash + 1;
      }
      right += matched;
    }
  }
  return right;
}

// The reader uses the dictionary that reads the hand-checked sample of
// prose and of the program's phrases better; the figures are printed.
TEST(ReadingSampleTest, TheReadersDictionaryReadsTheSampleAtLeastAsWellAsTheOther) {
  const std::vector<SampleLine> sample = ReadSample(LEXORA_READING_SAMPLE);
  size_t words = 0;
  for (const SampleLine& line : sample) words += line.words.size();
  ASSERT_GE(words, 300u);
  const KanjiReader ipa(LEXORA_MECAB_IPADIC, platform::reader::kIpaReadingField);
  ASSERT_TRUE(ipa.Ready());
  const size_t ipaRight = WordsReadRight(ipa, sample);
  std::printf("IPA dictionary: %zu of %zu words read right\n", ipaRight, words);
  const KanjiReader unidic(LEXORA_MECAB_UNIDIC, platform::reader::kUniDicReadingField);
  if (!unidic.Ready()) GTEST_SKIP() << "UniDic (unidic-mecab) is not installed";
  const size_t unidicRight = WordsReadRight(unidic, sample);
  std::printf("UniDic: %zu of %zu words read right\n", unidicRight, words);
  const size_t used =
      std::string_view(LEXORA_MECAB_DICTIONARY) == LEXORA_MECAB_UNIDIC ? unidicRight : ipaRight;
  EXPECT_GE(used, std::max(ipaRight, unidicRight));
}

}  // namespace
