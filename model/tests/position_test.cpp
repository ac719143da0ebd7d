/*
 * Exercises CVedTextPos, a path of tag and value steps whose depth says how many leading steps are
 * in force, together with the anchor that carries such a path. The tests cover equality over the
 * steps in force, copies, taking the first step off with StripStep, and putting steps in front of
 * a path. They also cover the archive form written by WritePathPairs and read back by
 * ReadPathPairs, including its long-count escape and a count it refuses. Paths of many lengths are
 * also run through prepend, pop and copy.
 */
#include "model/position.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/archive.h"
#include "platform/file.h"

namespace {

using platform::CArchive;
using platform::CMemFile;
using Bytes = std::vector<uint8_t>;

// Appends each pair in order; the tests rely on depth ending at the number of pairs.
CVedTextPos Path(std::initializer_list<PosPair> pairs) {
  CVedTextPos path;
  for (const PosPair& pair : pairs) path.Append(pair);
  return path;
}

TEST(CVedTextPosTest, ComparesOnlyTheStepsInForce) {
  CVedTextPos a = Path({{0x901, 1}, {257, 4}});
  CVedTextPos b = Path({{0x901, 1}, {257, 9}});
  // With depth 1 only the first steps are compared, so the values 4 and 9 in the second step do
  // not count.
  a.depth = b.depth = 1;
  EXPECT_TRUE(a == b);
  b.depth = 2;
  EXPECT_FALSE(a == b);

  CVedTextPos empty;
  CVedTextPos negative = Path({{1, 1}});
  // A negative depth compares as no steps at all, equal to an empty path.
  negative.depth = -1;
  EXPECT_TRUE(empty == negative);
}

TEST(CVedTextPosTest, CopiesTakeEveryPairAndDepthFollowsThem) {
  CVedTextPos shallow = Path({{0x901, 0}, {257, 1}, {258, 2}});
  shallow.depth = 1;

  // Copy construction and assignment set depth to the full count of 3, not to the source's depth
  // of 1.
  const CVedTextPos copied(shallow);
  EXPECT_EQ(copied.depth, 3);
  CVedTextPos assigned;
  assigned = shallow;
  EXPECT_EQ(assigned.depth, 3);
  EXPECT_EQ(assigned.pairs, shallow.pairs);

  CVedTextPos& self = shallow;
  shallow = self;
  EXPECT_EQ(shallow.depth, 1);  // assigning to itself changes nothing
}

TEST(CVedTextPosTest, StripHandsTheRestDown) {
  const CVedTextPos path = Path({{0x901, 3}, {257, 7}});
  // The first pair comes out as step, and rest holds the remaining pairs with depth lowered by
  // one, from 2 to 1.
  const StrippedPath stripped = StripStep(&path, 0);
  EXPECT_EQ(stripped.step, (PosPair{0x901, 3}));
  ASSERT_NE(stripped.RestOrNull(), nullptr);
  EXPECT_EQ(stripped.rest->pairs, (std::vector<PosPair>{{257, 7}}));
  EXPECT_EQ(stripped.rest->depth, 1);

  const CVedTextPos single = Path({{0x901, 2}});
  // A path of one step still yields a rest, empty and at depth 0, unlike a null or empty path,
  // which yields none.
  const StrippedPath last = StripStep(&single, 0);
  ASSERT_TRUE(last.rest.has_value());
  EXPECT_TRUE(last.rest->pairs.empty());
  EXPECT_EQ(last.rest->depth, 0);
}

TEST(CVedTextPosTest, NullOrEmptyPathStripsToTheDefaultChildAndNoRest) {
  const CVedTextPos empty;
  for (const CVedTextPos* path : {static_cast<const CVedTextPos*>(nullptr), &empty}) {
    // With no step to take, StripStep builds one from kTagChildIndex and the given 5.
    const StrippedPath stripped = StripStep(path, 5);
    EXPECT_EQ(stripped.step, (PosPair{kTagChildIndex, 5}));
    EXPECT_EQ(stripped.RestOrNull(), nullptr);
  }
}

TEST(CVedTextPosTest, PrependLeavesEmptyPathsEmpty) {
  CVedTextPos empty;
  // PrependChild adds nothing to an empty path. On a path with steps it puts a 0x901 step with the
  // given value in front and raises depth by one.
  empty.PrependChild(4);
  EXPECT_TRUE(empty.pairs.empty());
  EXPECT_EQ(empty.depth, 0);

  CVedTextPos path = Path({{257, 1}});
  path.PrependChild(4);
  EXPECT_EQ(path.pairs, (std::vector<PosPair>{{0x901, 4}, {257, 1}}));
  EXPECT_EQ(path.depth, 2);
}

// Stores through an archive into a memory file and returns the file's bytes, read only after Close
// so that the whole store is in them.
Bytes StoreToBytes(const CVedTextPos& path) {
  CMemFile file;
  CArchive archive(&file, CArchive::kStore);
  WritePathPairs(archive, path);
  archive.Close();
  return Bytes(file.Data(), file.Data() + file.GetLength());
}

TEST(CVedTextPosTest, StoredFormIsCountThenTagValuePairs) {
  CVedTextPos path = Path({{0x901, 2}, {257, -1}});
  path.depth = 1;                   // the depth is not part of the stored form
  // The layout traced from these bytes is a 2-byte little-endian count, then for each pair a
  // 4-byte tag and a 4-byte value, both little-endian, so -1 is four 0xFF bytes.
  const Bytes expected{0x02, 0x00,  // count
                       0x01, 0x09, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,   // (0x901, 2)
                       0x01, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};  // (257, -1)
  Bytes bytes = StoreToBytes(path);
  EXPECT_EQ(bytes, expected);

  CMemFile file(bytes.data(), bytes.size());
  CArchive archive(&file, CArchive::kLoad);
  CVedTextPos loaded;
  ReadPathPairs(archive, loaded);
  EXPECT_EQ(loaded.pairs, path.pairs);
  EXPECT_EQ(loaded.depth, 2);  // loading sets depth = pairs read
}

TEST(CVedTextPosTest, LongPathsUseTheCountEscape) {
  CVedTextPos path;
  path.pairs.assign(0xFFFF, PosPair{1, 2});
  path.depth = 0xFFFF;
  Bytes bytes = StoreToBytes(path);
  // A count of 0xFFFF does not fit the 2-byte field. That field holds 0xFFFF as an escape,
  // followed by the count in 4 bytes, giving 2 + 4 header bytes plus 8 per pair.
  ASSERT_EQ(bytes.size(), 6u + 0xFFFFu * 8);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 6), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}));

  CMemFile file(bytes.data(), bytes.size());
  CArchive archive(&file, CArchive::kLoad);
  CVedTextPos loaded;
  ReadPathPairs(archive, loaded);
  EXPECT_EQ(loaded.depth, 0xFFFF);
}

TEST(CVedTextPosTest, CountBeyondTheArchiveIsRefusedBeforeAllocating) {
  // After the escape the 4-byte count is 0x7FFFFFFF, yet only four bytes follow, so ReadPathPairs
  // must throw and leave loaded as it was.
  Bytes bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0x09, 0x00, 0x00};
  CMemFile file(bytes.data(), bytes.size());
  CArchive archive(&file, CArchive::kLoad);
  CVedTextPos loaded = Path({{7, 7}});
  EXPECT_THROW(ReadPathPairs(archive, loaded), platform::CArchiveException);
  EXPECT_EQ(loaded.depth, 1);  // untouched
}

// Paths of up to a dozen steps and more: steps put in front and taken off
// the front, across the number a path holds inside itself, keep their
// order, and a copy keeps its steps when the original changes.
TEST(PosPairsTest, StepsKeepTheirOrderAsThePathGrowsAndShrinks) {
  // The lengths straddle the number of steps a path holds inline. Even steps are appended and odd
  // steps prepended, so both ends of the storage are used.
  for (const uint32_t length : {0u, 1u, 7u, 8u, 9u, 12u, 40u}) {
    CVedTextPos path;
    std::vector<PosPair> expected;
    for (uint32_t i = 0; i < length; ++i) {
      if (i % 2 == 0) {
        path.Append(PosPair{i, static_cast<int32_t>(i)});
        expected.push_back(PosPair{i, static_cast<int32_t>(i)});
      } else {
        path.PrependPair(i, -static_cast<int32_t>(i));
        expected.insert(expected.begin(), PosPair{i, -static_cast<int32_t>(i)});
      }
    }
    ASSERT_EQ(path.pairs, expected) << length << " steps";
    // The copy is taken before the pops and must still hold all of its steps afterwards.
    const CVedTextPos copy = path;
    while (!expected.empty()) {
      path.PopFirstPair();
      expected.erase(expected.begin());
      ASSERT_EQ(path.pairs, expected) << length << " steps, " << expected.size() << " left";
    }
    EXPECT_EQ(path.depth, 0);
    EXPECT_EQ(copy.depth, static_cast<int32_t>(length));
    EXPECT_EQ(copy.pairs.size(), length);
  }
}

TEST(PosPairsTest, StripsAndCopiesKeepEveryStepOnEitherSideOfTheInlineLimit) {
  for (const uint32_t length : {2u, 3u, 8u, 9u, 10u, 40u}) {
    CVedTextPos path;
    std::vector<PosPair> expected;
    for (uint32_t i = 0; i < length; ++i) {
      path.Append(PosPair{i + 1, static_cast<int32_t>(i)});
      expected.push_back(PosPair{i + 1, static_cast<int32_t>(i)});
    }
    // Leaving the last step out of force checks that StripStep passes on every remaining pair
    // while lowering depth by one.
    path.depth = static_cast<int32_t>(length) - 1;  // a step out of force

    const StrippedPath stripped = StripStep(&path, 0);
    EXPECT_EQ(stripped.step, expected.front()) << length << " steps";
    ASSERT_TRUE(stripped.rest.has_value());
    EXPECT_EQ(stripped.rest->pairs, (std::vector<PosPair>(expected.begin() + 1, expected.end())))
        << length << " steps";
    EXPECT_EQ(stripped.rest->depth, path.depth - 1);

    // Copies over a shorter and over a longer path than their source.
    for (const uint32_t before : {0u, 3u, 12u}) {
      CVedTextPos target;
      // Targets holding 0, 3 or 12 filler steps are overwritten, which covers assignment into
      // smaller and into larger storage.
      for (uint32_t i = 0; i < before; ++i) target.Append(PosPair{99, 99});
      target = path;
      EXPECT_EQ(target.pairs, expected) << length << " steps over " << before;
      // Prepending after the assignment checks that the copied storage still grows at the front.
      target.PrependPair(0, -1);
      std::vector<PosPair> longer = expected;
      longer.insert(longer.begin(), PosPair{0, -1});
      EXPECT_EQ(target.pairs, longer) << length << " steps over " << before;
    }
  }
}

TEST(CVedAnchorTest, CopyValuesKeepsThePositionCopyFromTakesIt) {
  CVedAnchor source;
  source.SetValue(1);
  source.SetValue2(2);
  source.position = Path({{0x901, 8}});

  CVedAnchor values;
  values.position = Path({{0x901, 1}});
  // CopyValues takes both values but leaves this anchor's own position, whose value is 1.
  values.CopyValues(source);
  EXPECT_EQ(values.GetValue(), 1);
  EXPECT_EQ(values.GetValue2(), 2);
  EXPECT_EQ(values.position.pairs.front().value, 1);

  CVedAnchor whole;
  // CopyFrom takes the position as well, and its depth of 1.
  whole.CopyFrom(source);
  EXPECT_EQ(whole.position.pairs.front().value, 8);
  EXPECT_EQ(whole.position.depth, 1);

  // Copying an anchor from itself keeps its position intact.
  whole.CopyFrom(whole);
  EXPECT_EQ(whole.position.depth, 1);

  whole.ResetValue2();
  // ResetValue2 returns the second value to CVedTag::kUnset.
  EXPECT_EQ(whole.GetValue2(), CVedTag::kUnset);
}

}  // namespace
