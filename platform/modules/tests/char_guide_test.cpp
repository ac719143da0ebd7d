/*
 * Checks the character guide table that maps a CP932 character code to its spoken guide. The first
 * two tests load the built table file: one compares each character from a tab-separated sample
 * file with its expected guide, and one checks the table's size and the kanji at both ends of the
 * range. The others build tables in memory with Serialize, then check that Parse finds exactly
 * what was stored and rejects damaged input as a whole. The last test shows that a missing file
 * leaves the table empty.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/modules/char_guide_table.h"
#include "platform/sjis.h"

namespace {

using platform::reader::CharGuideTable;

struct Case {
  std::string character;  // UTF-8
  std::string guide;
};

std::vector<Case> ReadCases() {
  std::ifstream file(LEXORA_CHAR_GUIDE_CASES);
  std::vector<Case> cases;
  for (std::string line; std::getline(file, line);) {
    const size_t tab = line.find('\t');
    // Only "# " marks a comment line, and a line with no tab is skipped as well.
    if (line.starts_with("# ") || tab == std::string::npos) continue;
    cases.push_back({line.substr(0, tab), line.substr(tab + 1)});
  }
  return cases;
}

uint16_t Code(const std::string& utf8) {
  const auto sjis = platform::Utf8ToSjis(utf8);
  // Returns 0 when the text does not convert or converts to nothing, so the test's nonzero check
  // reports a sample character outside CP932 instead of looking it up.
  return sjis && !sjis->empty() ? platform::CharCodeAt(*sjis, 0) : 0;
}

TEST(CharGuideTest, TheBuiltTableReadsEachSampleCharacterAsExpected) {
  CharGuideTable table;
  ASSERT_TRUE(table.Load(LEXORA_CHAR_GUIDE_TABLE));
  const auto cases = ReadCases();
  // The lower bound stops an empty or cut-short sample file from passing with no checks.
  ASSERT_GE(cases.size(), 50u);
  for (const auto& [character, guide] : cases) {
    const uint16_t code = Code(character);
    ASSERT_NE(code, 0) << character;
    EXPECT_EQ(table.Find(code), guide) << character;
  }
}

TEST(CharGuideTest, TheBuiltTableCoversTheKanjiAndKanaOfTheCodePage) {
  CharGuideTable table;
  ASSERT_TRUE(table.Load(LEXORA_CHAR_GUIDE_TABLE));
  // JIS level 1 and 2 kanji, 83 hiragana, 86 katakana, 63 half-width forms.
  EXPECT_GT(table.Size(), 6355u + 83u + 86u + 63u);
  EXPECT_FALSE(table.Find(0x889F).empty()) << "the first kanji";
  EXPECT_FALSE(table.Find(0xEAA4).empty()) << "the last level-2 kanji";
  EXPECT_TRUE(table.Find(0x8140 - 1).empty()) << "no character";
}

TEST(CharGuideTest, FindsEachEntryOfASerializedTableAndNothingElse) {
  CharGuideTable table;
  // The empty guide for 0xFC4B cannot be told apart from a missing code by Find alone, so only
  // Size shows that it was stored.
  ASSERT_TRUE(table.Parse(CharGuideTable::Serialize({{0x41, "a"}, {0x82A0, "bb"}, {0xFC4B, ""}})));
  EXPECT_EQ(table.Size(), 3u);
  EXPECT_EQ(table.Find(0x41), "a");
  EXPECT_EQ(table.Find(0x82A0), "bb");
  EXPECT_EQ(table.Find(0xFC4B), "");
  EXPECT_EQ(table.Find(0x42), "");
}

// A damaged or foreign file is refused whole, so that no guide is read
// from outside the file.
TEST(CharGuideTest, RefusesTablesThatAreNotWhole) {
  // Going by the offsets below, the table has an 8-byte header with the count at byte 4, followed
  // by 8-byte entries: the code at 0, the text's length at 2 and its offset at 4.
  const std::string good = CharGuideTable::Serialize({{0x41, "abc"}, {0x42, "de"}});
  std::string wrongMagic = good;
  wrongMagic[0] = 'X';
  std::string countTooLarge = good;
  countTooLarge[4] = 3;
  std::string textPastTheEnd = good;
  textPastTheEnd[8 + 2] = 9;  // the first text's length
  std::string offsetPastTheEnd = good;
  offsetPastTheEnd[8 + 8 + 4] = 100;  // the second text's offset
  std::string codesOutOfOrder = good;
  codesOutOfOrder[8 + 8] = 0x40;  // the second code
  const std::vector<std::string> damaged = {"",
                                            "LXCG",
                                            wrongMagic,
                                            countTooLarge,
                                            textPastTheEnd,
                                            offsetPastTheEnd,
                                            codesOutOfOrder,
                                            good.substr(0, good.size() - 1)};
  for (size_t i = 0; i < damaged.size(); ++i) {
    CharGuideTable table;
    // A good parse comes first each time, so the checks below show that a refused Parse also
    // throws away entries that were already loaded.
    ASSERT_TRUE(table.Parse(good));
    EXPECT_FALSE(table.Parse(damaged[i])) << i;
    EXPECT_EQ(table.Size(), 0u) << i;
    EXPECT_EQ(table.Find(0x41), "") << i;
  }
}

TEST(CharGuideTest, AMissingFileLeavesTheTableEmpty) {
  CharGuideTable table;
  EXPECT_FALSE(table.Load("/nonexistent/vxtrguide.dat"));
  EXPECT_EQ(table.Size(), 0u);
}

}  // namespace
