/*
 * Checks the engine's stream header on its own, writing and reading it directly through
 * WriteStreamHeader and ReadStreamHeader without a document load. The header is three 16-byte
 * signature fields, then the 704-byte style and a 12-byte caret. Tests damage copies of one
 * written header, by changing bytes or cutting it short. They check the result code the reader
 * returns for each and what it leaves in the style it fills.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/wp_ctrl.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "wp_ctrl_fixture.h"

namespace doc_root_test {
namespace {

using Bytes = std::vector<uint8_t>;

// A started engine with the test style and a new document, but no window attached.
class WpCtrlStreamTest : public ::testing::Test {
 protected:
  WpCtrlStreamTest() {
    EXPECT_EQ(engine_.Start(), 1);
    DocStyle style = TestStyle();
    engine_.StyleCommand(WPC_SET_DOCSTYLE, nullptr, &style);
    EXPECT_EQ(engine_.DocumentCommand(WPC_NEW_DOCUMENT, 0, nullptr), kWpcOk);
  }

  Bytes WriteHeader() {
    platform::CMemFile file;
    {
      platform::CArchive archive(&file, platform::CArchive::kStore);
      EXPECT_EQ(engine_.WriteStreamHeader(archive), kWpcOk);
      archive.Close();
    }
    return Bytes(file.Data(), file.Data() + file.GetLength());
  }

  // bytes is const, so a copy gives the memory file the non-const buffer it takes.
  int ReadHeader(const Bytes& bytes, int flags, PageLineColumn& location, DocStyle& style) {
    Bytes copy = bytes;
    platform::CMemFile file(copy.data(), copy.size());
    platform::CArchive archive(&file, platform::CArchive::kLoad);
    return engine_.ReadStreamHeader(flags, archive, location, style);
  }

  TestEnvironment environment_;
  CVedWpCtrl engine_;
};

TEST_F(WpCtrlStreamTest, TheHeaderStartsWithItsThreeFieldsAndAMarkedStyle) {
  const Bytes bytes = WriteHeader();
  // 48 bytes of signature fields, 704 of style and 12 of caret.
  ASSERT_EQ(bytes.size(), 48u + 704u + 12u);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 16), SignatureField("VEDWpCtrl"));
  EXPECT_EQ(Bytes(bytes.begin() + 16, bytes.begin() + 32), SignatureField("01.00.00.02"));
  EXPECT_EQ(Bytes(bytes.begin() + 32, bytes.begin() + 48), SignatureField("DocStyleHead"));

  const uint8_t* style = bytes.data() + 48;
  const Bytes marker = {'0', '0', '0', '1', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // Style bytes 448 to 464 hold the marker, the text 0001 padded with zeros.
  EXPECT_EQ(Bytes(style + 448, style + 464), marker);
  // The orientation stays; everything after it is cleared.
  EXPECT_EQ(style[464] | (style[465] << 8), 1);
  EXPECT_EQ(Bytes(style + 466, style + 704), Bytes(704 - 466, 0));
  // The style as applied, field by field, before the header's fields.
  const DocStyleBytes applied = EncodeDocStyle(TestStyle());
  // The first 384 bytes are the applied style's own encoding.
  EXPECT_EQ(Bytes(style, style + 384), Bytes(applied.begin(), applied.begin() + 384));
}

TEST_F(WpCtrlStreamTest, AWrittenHeaderReadsBackWithItsStyle) {
  const Bytes bytes = WriteHeader();
  PageLineColumn location;
  DocStyle style;
  ASSERT_EQ(ReadHeader(bytes, kLoadHeader, location, style), kWpcOk);
  DocStyle expected = TestStyle();
  // Reading keeps the marker in the style, so the expected style is the test style plus the marker
  // text.
  std::memcpy(expected.marker, "0001", 4);
  EXPECT_EQ(EncodeDocStyle(style), EncodeDocStyle(expected));
}

TEST_F(WpCtrlStreamTest, VersionsOfTheSameFormUpToOursAreRead) {
  struct Case {
    const char* version;
    int result;
  };
  const Case cases[] = {
      {"01.00.00.02", kWpcOk},         {"01.00.00.01", kWpcOk},         {"00.09.99.99", kWpcOk},
      {"01.00.00.03", kWpcBadVersion}, {"02.00.00.00", kWpcBadVersion}, {"1.0.0.2", kWpcBadVersion},
      {"01-00-00-02", kWpcBadVersion}, {"01.00.00.0a", kWpcBadVersion},
  };
  const Bytes written = WriteHeader();
  for (const Case& c : cases) {
    Bytes bytes = written;
    const Bytes field = SignatureField(c.version);
    std::copy(field.begin(), field.end(), bytes.begin() + 16);
    PageLineColumn location;
    DocStyle style;
    EXPECT_EQ(ReadHeader(bytes, kLoadHeader, location, style), c.result) << c.version;
  }
}

TEST_F(WpCtrlStreamTest, AVersionMustEndWithAZeroRightAfterItsEndByte) {
  const Bytes written = WriteHeader();
  PageLineColumn location;
  DocStyle style;
  Bytes longer = written;
  // The 11-character version is followed by 0x1A at index 11 and a zero at 12. Replacing that zero
  // with '3' runs the version past its end byte, so it is refused.
  longer[16 + 12] = '3';
  EXPECT_EQ(ReadHeader(longer, kLoadHeader, location, style), kWpcBadVersion);
  // What follows the terminating zero is not part of the version.
  Bytes padded = written;
  // Index 13 lies past the terminating zero, so it is ignored.
  padded[16 + 13] = 'x';
  EXPECT_EQ(ReadHeader(padded, kLoadHeader, location, style), kWpcOk);
}

// A file cut anywhere in its header could not be read; that is no file of
// a newer version nor of another kind.
TEST_F(WpCtrlStreamTest, AHeaderCutShortAnywhereIsAStreamThatFailed) {
  const Bytes written = WriteHeader();
  // The cuts fall on both sides of each 16-byte field boundary, inside the style, and one byte
  // short of the end. Each gives kWpcStreamFailed rather than a signature or version code.
  for (const size_t length :
       {size_t{0}, size_t{9}, size_t{15}, size_t{16}, size_t{20}, size_t{24}, size_t{31},
        size_t{32}, size_t{40}, size_t{47}, size_t{48}, size_t{400}, written.size() - 1}) {
    SCOPED_TRACE(length);
    PageLineColumn location;
    DocStyle style;
    EXPECT_EQ(ReadHeader(Bytes(written.begin(), written.begin() + static_cast<ptrdiff_t>(length)),
                         kLoadHeader, location, style),
              kWpcStreamFailed);
  }
}

TEST_F(WpCtrlStreamTest, ADamagedMagicIsRefusedAndADamagedTagOnlyWhenTheStyleIsTaken) {
  const Bytes written = WriteHeader();
  PageLineColumn location;
  DocStyle style;

  Bytes badMagic = written;
  // Byte 15 is the zero padding at the end of the first field.
  badMagic[15] = 1;
  EXPECT_EQ(ReadHeader(badMagic, kLoadHeader, location, style), kWpcBadSignature);

  Bytes badTag = written;
  // Byte 33 is inside the style tag. A plain load refuses it, while kLoadInsert skips the tag and
  // leaves the given style as it was.
  badTag[33] = 'x';
  EXPECT_EQ(ReadHeader(badTag, kLoadHeader, location, style), kWpcBadSignature);
  DocStyle untouched;
  untouched.fontSize = 7;
  EXPECT_EQ(ReadHeader(badTag, kLoadHeader | kLoadInsert, location, untouched), kWpcOk);
  EXPECT_EQ(untouched.fontSize, 7) << "an insertion keeps the present style";
}

TEST_F(WpCtrlStreamTest, AStyleWithoutTheMarkerLosesItsOrientation) {
  Bytes bytes = WriteHeader();
  // Breaking the first byte of the marker makes the reader drop the stored orientation, which
  // comes back as 0.
  bytes[48 + 448] = 'x';
  PageLineColumn location;
  DocStyle style;
  ASSERT_EQ(ReadHeader(bytes, kLoadHeader, location, style), kWpcOk);
  EXPECT_EQ(style.orientation, 0);
}

TEST_F(WpCtrlStreamTest, AShortStreamIsAFailureNotAGuess) {
  const Bytes written = WriteHeader();
  // Any shortened length must give some failure, whichever code it is.
  for (const size_t length : {size_t{0}, size_t{20}, size_t{100}, written.size() - 1}) {
    PageLineColumn location;
    DocStyle style;
    EXPECT_NE(
        ReadHeader(Bytes(written.begin(), written.begin() + length), kLoadHeader, location, style),
        kWpcOk)
        << length;
  }
}

TEST(WpCtrlVersion, ParsesTheFourNumbersOfAWellFormedVersion) {
  int32_t numbers[4] = {-1, -1, -1, -1};
  // The program's own version parses to 1, 0, 0 and 2, and the call returns 1.
  EXPECT_EQ(CVedWpCtrl::ParseVersion(CVedWpCtrl::ProgramVersion(), numbers), 1);
  EXPECT_EQ(std::vector<int32_t>(numbers, numbers + 4), (std::vector<int32_t>{1, 0, 0, 2}));
  int32_t untouched[4] = {9, 9, 9, 9};
  // A version without two-digit fields returns 0 and leaves the output array untouched.
  EXPECT_EQ(CVedWpCtrl::ParseVersion(platform::MakeSignature("1.0.0.2"), untouched), 0);
  EXPECT_EQ(untouched[0], 9);
}

}  // namespace
}  // namespace doc_root_test
