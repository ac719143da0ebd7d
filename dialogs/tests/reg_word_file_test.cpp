/*
 * Tests CRegWordFile, which keeps registered words in regword.dat inside a folder, by running each
 * operation on a fresh object, as the program does, and comparing the file's bytes with bytes laid
 * out by Golden. The tests fix this layout. The file starts with a 4-byte little-endian section
 * count. Ten 72-byte section entries follow, each a 64-byte name, a block offset and a record
 * count, and they end at 724. After that come blocks of ten 196-byte records: a 64-byte reading, a
 * 4-byte style and a 128-byte word, making 1960 bytes a block. A section's blocks lie one after
 * another, so growing one section moves the section after it to the end of the file. The
 * damaged-file cases check that sections the file cannot hold are left unused and the file
 * unchanged, and the fault fixture counts the write steps of one add, then fails or kills the add
 * at each step.
 */
#include "dialogs/reg_word_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/sjis.h"
#include "platform/tests/temp_folder.h"
#include "platform/tests/write_faults.h"

namespace {

namespace faults = platform::write_faults;
using platform::DWORD;

// Converts UTF-8 test text to Shift JIS, the bytes the file stores; value() assumes every
// conversion here succeeds.
std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8).value(); }

// One record as read back; the defaulted == lets whole lists be compared in their order.
struct Word {
  std::string reading;
  DWORD style = 0;
  std::string word;
  bool operator==(const Word&) const = default;
};

// A stopAfter of 0 never stops the listing, since the list holds at least one word after each
// push.
struct Listed {
  std::vector<Word> words;
  size_t stopAfter = 0;
};

// The Enumerate callback appends the record. It returns 0 to stop once stopAfter records are held,
// and otherwise the count so far, so a test can tell from Enumerate's answer what the last call
// returned.
int ListWord(const char* reading, DWORD style, const char* word, void* data) {
  auto* listed = static_cast<Listed*>(data);
  listed->words.push_back({reading, style, word});
  return listed->words.size() == listed->stopAfter ? 0 : static_cast<int>(listed->words.size());
}

// The file's bytes written out by hand: the header, section entries and
// records at the offsets the format gives.
class Golden {
 public:
  explicit Golden(size_t size) : bytes_(size, 0) {}
  // Writes the low byte first: 724 = 0x2D4 is stored as D4 02 00 00.
  void Number(size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<uint8_t>(value >> (8 * i));
  }
  void Text(size_t at, const std::string& text) {
    std::memcpy(bytes_.data() + at, text.data(), text.size());
  }
  // Section entry i: name, offset of its first block, records added.
  void Section(int i, const std::string& name, uint32_t offset, uint32_t count) {
    // Entries follow the 4-byte count at 72 bytes each, with the offset at +64 and the count at
    // +68; entry 9 ends at 4 + 720 = 724, where the first block starts.
    const size_t at = 4 + 72 * static_cast<size_t>(i);
    Text(at, name);
    Number(at + 64, offset);
    Number(at + 68, count);
  }
  // A record is 196 bytes: the reading in 64, the style at +64 and the word in 128 from +68. Text
  // shorter than its field leaves the rest of the field zero.
  void Record(size_t at, const std::string& reading, uint32_t style, const std::string& word) {
    Text(at, reading);
    Number(at + 64, style);
    Text(at + 68, word);
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

constexpr DWORD kNoun = 0x80000000;
constexpr DWORD kName = 0x80000001;

class RegWordFileTest : public ::testing::Test {
 protected:
  // The test's own streams reach the file through hostFolder_; CRegWordFile is given folder_, the
  // SystemPath form of the same folder.
  RegWordFileTest() {
    EXPECT_FALSE(temp_.path().empty());
    hostFolder_ = temp_.string();
    folder_ = platform::SystemPath(hostFolder_).value();
  }

  // Reads the whole file; a missing file reads as empty.
  std::vector<uint8_t> FileBytes() const {
    std::ifstream in(hostFolder_ + "/regword.dat", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Replaces the file, so a test can damage it or put an earlier copy back.
  void WriteFile(const std::vector<uint8_t>& bytes) const {
    std::ofstream out(hostFolder_ + "/regword.dat", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  // One operation on a file object of its own, as the program does.
  int Add(const std::string& ime, const Word& w) {
    CRegWordFile file;
    file.SetFolder(folder_.c_str());
    // Open with 1 may make the file and the section; the -1 tells a failed Open apart from Add's
    // own 0.
    if (file.Open(ime.c_str(), 1) == 0) return -1;
    return file.Add(w.reading.c_str(), w.style, w.word.c_str());
  }
  int Remove(const std::string& ime, const Word& w) {
    CRegWordFile file;
    file.SetFolder(folder_.c_str());
    // Open with 0 makes nothing, so a missing file or section gives -1.
    if (file.Open(ime.c_str(), 0) == 0) return -1;
    return file.Remove(w.reading.c_str(), w.style, w.word.c_str());
  }
  std::vector<Word> List(const std::string& ime) {
    CRegWordFile file;
    file.SetFolder(folder_.c_str());
    Listed listed;
    // A failed Open gives an empty list instead of a failure.
    if (file.Open(ime.c_str(), 0) != 0) file.Enumerate(ListWord, nullptr, 0, nullptr, &listed);
    return listed.words;
  }

  // Nouns that differ only by their number.
  static Word Numbered(int n) {
    return {"yomi" + std::to_string(n), kNoun, "go" + std::to_string(n)};
  }

  platform::test::TempFolder temp_{"lexora-regword"};
  std::string hostFolder_;
  std::string folder_;
  const Word a_{Sjis("あ"), kNoun, Sjis("亜")};
};

TEST_F(RegWordFileTest, ANewFileHasItsHeaderAndTheFirstSectionsBlock) {
  ASSERT_EQ(Add("IME-A", a_), 1);
  // One header and one block, 724 + 1960 bytes; the nine unused slots stay zero.
  Golden golden(724 + 1960);
  golden.Number(0, 1);
  golden.Section(0, "IME-A", 724, 1);
  golden.Record(724, "\x82\xA0", 0x80000000, "\x88\x9F");
  EXPECT_EQ(FileBytes(), golden.bytes());
  EXPECT_EQ(List("IME-A"), std::vector<Word>{a_});
}

TEST_F(RegWordFileTest, TheEleventhWordGrowsItsSectionAndMovesTheNextSectionToTheEnd) {
  for (int n = 0; n < 10; ++n) ASSERT_EQ(Add("IME-A", Numbered(n)), 1);
  const Word b{"yomiB", kName, "goB"};
  ASSERT_EQ(Add("IME-B", b), 1);
  // A needs a second block. B's block lies right after A's first block, so B moves to the end and
  // A's new block takes B's place.
  ASSERT_EQ(Add("IME-A", Numbered(10)), 1);

  // A's first block, A's second block where B's was, B's block moved to
  // the old end.
  Golden golden(724 + 3 * 1960);
  golden.Number(0, 2);
  golden.Section(0, "IME-A", 724, 11);
  golden.Section(1, "IME-B", 724 + 2 * 1960, 1);
  for (int n = 0; n < 10; ++n) {
    const Word w = Numbered(n);
    // Record n starts at 724 + 196·n; record 9 starts at 2488 and ends at 2684 = 724 + 1960.
    golden.Record(724 + 196 * static_cast<size_t>(n), w.reading, w.style, w.word);
  }
  golden.Record(724 + 1960, "yomi10", kNoun, "go10");
  golden.Record(724 + 2 * 1960, "yomiB", kName, "goB");
  EXPECT_EQ(FileBytes(), golden.bytes());

  std::vector<Word> all;
  for (int n = 0; n <= 10; ++n) all.push_back(Numbered(n));
  EXPECT_EQ(List("IME-A"), all);
  EXPECT_EQ(List("IME-B"), std::vector<Word>{b});
  // Remove must use B's new offset, 724 + 2·1960.
  EXPECT_EQ(Remove("IME-B", b), 1) << "the moved section's word is still removable";
  EXPECT_TRUE(List("IME-B").empty());
}

TEST_F(RegWordFileTest, MovedBlocksLeaveTheirStaleCopiesInTheGap) {
  for (int n = 0; n < 10; ++n) ASSERT_EQ(Add("IME-A", Numbered(n)), 1);
  // Eleven words give B two blocks, at 724 + 1960 and 724 + 2·1960.
  for (int n = 0; n < 11; ++n) ASSERT_EQ(Add("IME-B", {"b" + std::to_string(n), kName, "B"}), 1);
  ASSERT_EQ(Add("IME-A", Numbered(10)), 1);
  // B's two blocks moved by two blocks: A's new block took the first
  // place, B's old second block stays behind as a stale copy.
  const std::vector<uint8_t> bytes = FileBytes();
  ASSERT_EQ(bytes.size(), 724u + 5 * 1960);
  // The blocks are now A, A, gap, B, B. The gap still holds B's old second block, whose first
  // record is b10.
  const size_t stale = 724 + 2 * 1960;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + stale)), "b10");
  // Listing reads B at its new place, all eleven words in order, and ignores the gap.
  EXPECT_EQ(List("IME-B").size(), 11u);
  EXPECT_EQ(List("IME-B").back().reading, "b10");
}

TEST_F(RegWordFileTest, ASectionOfExactlyTenRecordsIsOneBlock) {
  for (int n = 0; n < 10; ++n) ASSERT_EQ(Add("IME-A", Numbered(n)), 1);
  // Ten records fill the first block exactly, so the file grows only with the eleventh record.
  EXPECT_EQ(FileBytes().size(), 724u + 1960);
  EXPECT_EQ(List("IME-A").size(), 10u);
}

TEST_F(RegWordFileTest, ARemovedWordLeavesAZeroSlotAndComesBackAtTheEnd) {
  const Word b{Sjis("い"), kNoun, Sjis("意")};
  ASSERT_EQ(Add("IME-A", a_), 1);
  ASSERT_EQ(Add("IME-A", b), 1);
  ASSERT_EQ(Remove("IME-A", a_), 1);
  // The removed slot is zeroed, so a second remove finds nothing and answers 0.
  EXPECT_EQ(Remove("IME-A", a_), 0);
  // The re-added word goes into slot 2, after the count, not into the cleared slot 0; the count
  // reaches 3 although only two words remain.
  ASSERT_EQ(Add("IME-A", a_), 1);
  Golden golden(724 + 1960);
  golden.Number(0, 1);
  // Count 3, with slot 0 left all zero.
  golden.Section(0, "IME-A", 724, 3);
  golden.Record(724 + 196, "\x82\xA2", 0x80000000, "\x88\xD3");
  golden.Record(724 + 2 * 196, "\x82\xA0", 0x80000000, "\x88\x9F");
  EXPECT_EQ(FileBytes(), golden.bytes());
  EXPECT_EQ(List("IME-A"), (std::vector<Word>{b, a_}));
}

TEST_F(RegWordFileTest, AnEmptyWordMatchesNoSlot) {
  ASSERT_EQ(Add("IME-A", a_), 1);
  // The answer 0 shows that zeroed slots are not taken as records, even when every field given is
  // empty.
  EXPECT_EQ(Remove("IME-A", {"", 0, ""}), 0) << "the unused slots are no records";
}

TEST_F(RegWordFileTest, RemoveClearsOnlyTheRecordOfTheGivenStyle) {
  // Same reading and word as a_; only the style differs.
  const Word name{a_.reading, kName, a_.word};
  ASSERT_EQ(Add("IME-A", a_), 1);
  ASSERT_EQ(Add("IME-A", name), 1);
  ASSERT_EQ(Remove("IME-A", name), 1);
  EXPECT_EQ(List("IME-A"), std::vector<Word>{a_});
}

TEST_F(RegWordFileTest, EnumerationFiltersAndStops) {
  const Word b{a_.reading, kName, Sjis("阿")};
  const Word c{Sjis("い"), kNoun, a_.word};
  // a_ and b share the reading; a_ and c share the word and the noun style.
  for (const Word& w : {a_, b, c}) ASSERT_EQ(Add("IME-A", w), 1);
  const struct {
    const char* reading;
    DWORD style;
    const char* word;
    size_t stopAfter;
    std::vector<Word> listed;
    int answer;
  } cases[] = {
      {nullptr, 0, nullptr, 0, {a_, b, c}, 3},  {a_.reading.c_str(), 0, nullptr, 0, {a_, b}, 2},
      {nullptr, kNoun, nullptr, 0, {a_, c}, 2}, {nullptr, 0, a_.word.c_str(), 0, {a_, c}, 2},
      {nullptr, 0, nullptr, 1, {a_}, 0},        {"x", 0, nullptr, 0, {}, 0},
  };
  // Each expected answer is what ListWord returned last: 3 after three words, 2 after two, and 0
  // when it stopped at the first or nothing matched. A null text or a 0 style filters nothing.
  for (const auto& c : cases) {
    CRegWordFile file;
    file.SetFolder(folder_.c_str());
    ASSERT_EQ(file.Open("IME-A", 0), 1);
    Listed listed;
    listed.stopAfter = c.stopAfter;
    EXPECT_EQ(file.Enumerate(ListWord, c.reading, c.style, c.word, &listed), c.answer);
    EXPECT_EQ(listed.words, c.listed);
  }
}

TEST_F(RegWordFileTest, LongTextsKeepTheirFirstBytesAndAreFoundAsKept) {
  // A 70-byte reading and a 130-byte word are longer than their 64- and 128-byte fields.
  const Word longWord{std::string(70, 'r'), kNoun, std::string(130, 'w')};
  ASSERT_EQ(Add("IME-A", longWord), 1);
  const std::vector<Word> listed = List("IME-A");
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].reading, std::string(64, 'r'));
  EXPECT_EQ(listed[0].word, std::string(128, 'w'));
  // Remove still finds the word when given the full-length texts.
  EXPECT_EQ(Remove("IME-A", longWord), 1);
}

TEST_F(RegWordFileTest, ANameOfSixtyFourBytesHasNoNulAndIsFoundAgain) {
  // A 70-byte name fills the 64-byte field with no terminating zero.
  const std::string name(70, 'N');
  ASSERT_EQ(Add(name, a_), 1);
  const std::vector<uint8_t> bytes = FileBytes();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 4), 64), name.substr(0, 64));
  // The block offset 724 = 0x2D4 starts right after the name, low byte first.
  EXPECT_EQ(bytes[4 + 64], 0xD4) << "the offset follows the name at once";
  EXPECT_EQ(List(name), std::vector<Word>{a_});
}

TEST_F(RegWordFileTest, AnEleventhInputMethodGetsNoSection) {
  // Ten entries fit between the count and offset 724.
  for (int i = 0; i < 10; ++i) ASSERT_EQ(Add("IME-" + std::to_string(i), a_), 1);
  // No entry is free, so Open fails and Add answers -1; the other sections keep their words.
  EXPECT_EQ(Add("IME-10", a_), -1);
  EXPECT_EQ(List("IME-9"), std::vector<Word>{a_});
}

TEST_F(RegWordFileTest, WithoutCreationAMissingFileOrSectionIsNotMade) {
  CRegWordFile file;
  file.SetFolder(folder_.c_str());
  // With create 0 a missing file is not made; Add on the unopened object answers 0 and writes
  // nothing.
  EXPECT_EQ(file.Open("IME-A", 0), 0);
  EXPECT_EQ(file.Add(a_.reading.c_str(), a_.style, a_.word.c_str()), 0);
  EXPECT_TRUE(FileBytes().empty());
  ASSERT_EQ(Add("IME-A", a_), 1);
  // Open with 0 does not make section B, so Remove answers -1 and the file keeps its size.
  EXPECT_EQ(Remove("IME-B", a_), -1);
  EXPECT_EQ(FileBytes().size(), 724u + 1960);
}

TEST_F(RegWordFileTest, ADamagedSectionCountReadsNoMoreThanTenEntries) {
  ASSERT_EQ(Add("IME-A", a_), 1);
  std::vector<uint8_t> bytes = FileBytes();
  // The section count is damaged to 0xFFFFFFFF; reading stops at the ten entries the header holds
  // and still finds A.
  bytes[0] = bytes[1] = bytes[2] = bytes[3] = 0xFF;
  WriteFile(bytes);
  EXPECT_EQ(List("IME-A"), std::vector<Word>{a_});
}

TEST_F(RegWordFileTest, AFileCutShortAnswersNothingInsteadOfFailing) {
  for (int n = 0; n < 3; ++n) ASSERT_EQ(Add("IME-A", Numbered(n)), 1);
  std::vector<uint8_t> bytes = FileBytes();
  // Cut 100 bytes into A's block: the whole 1960-byte block no longer fits, so the section is
  // refused rather than read short.
  bytes.resize(724 + 100);
  WriteFile(bytes);
  EXPECT_TRUE(List("IME-A").empty());
  // Open fails on the cut section, hence -1 rather than 0.
  EXPECT_EQ(Remove("IME-A", Numbered(0)), -1);
}

// Sections whose blocks a damaged file cannot hold: an addition would be
// written past the end, over the header or into another section's words
// (or the word would never be listed), so the section is not used, not
// made again, and the file stays as it was.
TEST_F(RegWordFileTest, ASectionTheFileCannotHoldIsNotUsed) {
  const struct {
    const char* what;
    uint32_t offsetB;
    uint32_t countB;
    size_t size;
    bool overlapsA;
  } cases[] = {
      {"its block runs past the end", 724 + 1960, 1, 724 + 1960 + 900, false},
      {"its blocks for the count run past the end", 724 + 1960, 11, 724 + 3 * 1960 - 1, false},
      {"it starts within the header", 600, 1, 724 + 2 * 1960, false},
      {"it overlaps the other section", 724 + 980, 1, 724 + 3 * 1960, true},
      {"its offset is near the end of the 32-bit range", 0xFFFFFF00u, 1, 724 + 2 * 1960, false},
      {"its count is near the end of the 32-bit range", 724 + 1960, 0xFFFFFFF0u, 724 + 2 * 1960,
       false},
  };
  // Worked cases. A count of 11 needs two blocks: 724 + 1960 + 2·1960 = 724 + 3·1960, one byte
  // more than the file holds. Offset 600 lies inside the 724-byte header, and 724 + 980 starts
  // halfway into A's block. The near-2^32 offset and count would wrap round in 32-bit sums, and
  // they are expected to be refused like the rest.
  for (const auto& c : cases) {
    Golden golden(c.size);
    golden.Number(0, 2);
    golden.Section(0, "IME-A", 724, 1);
    golden.Section(1, "IME-B", c.offsetB, c.countB);
    golden.Record(724, "yomiA", kNoun, "goA");
    WriteFile(golden.bytes());
    // Open with create fails on B instead of making a new B section.
    EXPECT_EQ(Add("IME-B", a_), -1) << c.what;
    EXPECT_EQ(FileBytes(), golden.bytes()) << c.what;
    // Of two sections that overlap, neither is used.
    const std::vector<Word> listedA =
        c.overlapsA ? std::vector<Word>{} : std::vector<Word>{{"yomiA", kNoun, "goA"}};
    EXPECT_EQ(List("IME-A"), listedA) << c.what;
  }
}

TEST_F(RegWordFileTest, ASectionLyingOverTheHeaderTakesNoRoomFromANewOne) {
  // A header plus 465 bytes, with A claiming offset 0 and no records.
  Golden golden(724 + 465);
  golden.Number(0, 1);
  golden.Section(0, "IME-A", 0, 0);
  WriteFile(golden.bytes());
  // B is still made and listed, but A itself cannot be used.
  ASSERT_EQ(Add("IME-B", a_), 1);
  EXPECT_EQ(List("IME-B"), std::vector<Word>{a_});
  EXPECT_EQ(Add("IME-A", a_), -1);
}

// A damaged section's claim on room the file does not reach yet stands:
// neither a new section nor a growing one is given that room, which would
// make the words written there unlisted once the file reached it.
TEST_F(RegWordFileTest, RoomADamagedSectionClaimsPastTheEndIsNotGiven) {
  // A's 12 records claim two blocks, up to 724 + 2·1960. B's block would end at 724 + 3·1960, 15
  // bytes past the file's end.
  Golden beforeNew(724 + 3 * 1960 - 15);
  beforeNew.Number(0, 2);
  beforeNew.Section(0, "IME-A", 724, 12);
  beforeNew.Section(1, "IME-B", 724 + 2 * 1960, 1);
  WriteFile(beforeNew.bytes());
  // A new block for IME-C would go at the end, inside B's claim, so no section is made.
  EXPECT_EQ(Add("IME-C", a_), -1);
  EXPECT_EQ(FileBytes(), beforeNew.bytes());

  // B claims 724 + 1960 to 724 + 2·1960, all of it past the file's end at 724 + 1960.
  Golden beforeGrowth(724 + 1960);
  beforeGrowth.Number(0, 2);
  beforeGrowth.Section(0, "IME-A", 724, 10);
  beforeGrowth.Section(1, "IME-B", 724 + 1960, 1);
  WriteFile(beforeGrowth.bytes());
  // A opens, but its eleventh record would need B's claimed room, so Add answers 0 and nothing is
  // written.
  EXPECT_EQ(Add("IME-A", a_), 0);
  EXPECT_EQ(FileBytes(), beforeGrowth.bytes());
}

TEST_F(RegWordFileTest, SlotsPastTheCountAreNotListedAndTheNextWordTakesThem) {
  Golden golden(724 + 1960);
  golden.Number(0, 1);
  golden.Section(0, "IME-A", 724, 1);
  golden.Record(724, "yomi0", kNoun, "go0");
  // Slot 1 holds data although the count is 1.
  golden.Record(724 + 196, "stale", kNoun, "left");
  WriteFile(golden.bytes());
  EXPECT_EQ(List("IME-A"), std::vector<Word>{Numbered(0)});
  // The next word overwrites slot 1 and raises the count to 2.
  ASSERT_EQ(Add("IME-A", a_), 1);
  EXPECT_EQ(List("IME-A"), (std::vector<Word>{Numbered(0), a_}));
}

TEST_F(RegWordFileTest, AFileCutWithinItsHeaderGetsTheRestBeforeASectionIsMade) {
  // 100 zero bytes, short of the 724-byte header.
  Golden golden(100);
  WriteFile(golden.bytes());
  ASSERT_EQ(Add("IME-A", a_), 1);
  EXPECT_EQ(FileBytes().size(), 724u + 1960);
  EXPECT_EQ(List("IME-A"), std::vector<Word>{a_});
}

TEST_F(RegWordFileTest, WhileOneHoldsTheFileAnotherCannotOpenIt) {
  CRegWordFile holder;
  holder.SetFolder(folder_.c_str());
  // While holder lives its open file blocks a second object's Open, so Add answers -1.
  ASSERT_EQ(holder.Open("IME-A", 1), 1);
  EXPECT_EQ(Add("IME-A", a_), -1);
}

// The eleventh word of the first of two sections: its block goes where
// the second section lay, which moves to the end. Whatever step of the
// write fails or ends the process, the file is the one before or the one
// after, whole.
class RegWordFileFaultTest : public RegWordFileTest {
 protected:
  // Gives A ten words and B one, runs the eleventh add once under the counting hook to learn its
  // step count and its resulting file, then puts the old file back so each test starts from it.
  RegWordFileFaultTest() {
    for (int n = 0; n < 10; ++n) EXPECT_EQ(Add("IME-A", Numbered(n)), 1);
    EXPECT_EQ(Add("IME-B", a_), 1);
    old_ = FileBytes();
    {
      // The hook is installed only within this block.
      const faults::ScopedWriteStepHook count(faults::CountSteps(&steps_));
      EXPECT_EQ(AddEleventh(), 1);
    }
    added_ = FileBytes();
    WriteFile(old_);
  }
  int AddEleventh() { return Add("IME-A", Numbered(10)); }

  std::vector<uint8_t> old_;
  std::vector<uint8_t> added_;
  int steps_ = 0;
};

TEST_F(RegWordFileFaultTest, AnAddFailingAtAnyStepLeavesTheFileAsItWas) {
  ASSERT_GE(steps_, 5) << "made, written, forced to disk, closed, renamed";
  ASSERT_NE(added_, old_);
  struct Fault {
    const char* name;
    // Builds the hook for a given step number.
    std::function<platform::WriteStepHook(int)> from;
  };
  const Fault kFaults[] = {
      {"disk full", [](int step) { return faults::FailFrom(step, ENOSPC); }},
      {"permission", [](int step) { return faults::FailFrom(step, EACCES); }},
      {"short writes", [](int step) { return faults::ShortThenFull(step); }},
  };
  for (const Fault& fault : kFaults) {
    // Every step the successful add took is tried as the first faulting one.
    for (int step = 0; step < steps_; ++step) {
      SCOPED_TRACE(std::string(fault.name) + " from step " + std::to_string(step));
      int added = 0;
      {
        const faults::ScopedWriteStepHook failing(fault.from(step));
        added = AddEleventh();
      }
      // A write cut short and finished by the writes after it is no fault.
      EXPECT_TRUE(FileBytes() == (added == 1 ? added_ : old_)) << added;
      // Restores the starting file for the next step.
      WriteFile(old_);
    }
  }
}

TEST_F(RegWordFileFaultTest, AProcessKilledAtAnyStepOfAnAddLeavesTheOldFileOrTheNewWhole) {
  for (int step = 0; step < steps_; ++step) {
    SCOPED_TRACE("killed before step " + std::to_string(step));
    ASSERT_TRUE(faults::RunKilledAtStep(step, [this] { AddEleventh(); }));
    const std::vector<uint8_t> left = FileBytes();
    // Either whole file, never a mix of the two.
    EXPECT_TRUE(left == old_ || left == added_);
    WriteFile(old_);
  }
  // With no counted step left to kill the process before, the add runs through and must leave the
  // new file.
  EXPECT_FALSE(faults::RunKilledAtStep(steps_, [this] { AddEleventh(); }));
  EXPECT_TRUE(FileBytes() == added_);
  EXPECT_EQ(List("IME-B"), std::vector<Word>{a_}) << "the moved section is found at its new place";
}

}  // namespace
