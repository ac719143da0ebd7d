/*
 * Drives the drawing layer through image, printer and PDF device contexts and checks results pixel
 * by pixel or through a document writer callback, so each expectation is a coordinate worked out
 * from a font's em or a brush, pen or region's geometry. Text tests use either the host IPA faces,
 * checked loosely by counting ink in a box, or the synthetic fixed face, whose blocks fill a known
 * part of each cell and so can be checked to single pixels. Region tests combine, offset and probe
 * rectangles, round rectangles and polygons, and a DC's own selected objects are checked last.
 */
#include "platform/gdi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/sjis.h"
#include "platform/synthetic_fonts.h"
#include "platform/texts.h"

namespace platform {
namespace {

// Image DCs start white, so any other colour read back was drawn.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

// Counts non-white pixels in the half-open box. Pixels outside the image read CLR_INVALID, which
// is not white, so a box that runs past the image counts its overflow as ink.
int CountInk(HDC dc, const RECT& box) {
  int ink = 0;
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) ink += GetPixel(dc, x, y) != kWhite;
  }
  return ink;
}

// A negative height sets the em, not the cell, to emPixels.
UniqueFont MakeFont(const char* face, int32_t emPixels) {
  LOGFONTA lf;
  lf.lfHeight = -emPixels;
  std::strcpy(lf.lfFaceName, face);
  return CreateFontIndirectA(lf);
}

TEST(DeviceContextTest, ImageAndPrinterReportTheirCapabilities) {
  const UniqueDC screen = CreateImageDC(10, 10);
  EXPECT_EQ(GetDeviceCaps(screen.get(), LOGPIXELSX), kDefaultScreenDpi);
  EXPECT_EQ(GetDeviceCaps(screen.get(), PHYSICALOFFSETX), 0);
  EXPECT_EQ(GetPixel(screen.get(), 3, 3), kWhite);
  // x 10 is one past the last column of a 10-pixel-wide image.
  EXPECT_EQ(GetPixel(screen.get(), 10, 3), CLR_INVALID);
  {
    // While the guard lives, both the desktop DC and newly made image DCs report the new
    // resolution; the default returns when it ends.
    ScopedScreenResolution dpi(120, 144);
    EXPECT_EQ(GetDeviceCaps(GetDesktopDC(), LOGPIXELSY), 144);
    EXPECT_EQ(GetDeviceCaps(CreateImageDC(1, 1).get(), LOGPIXELSX), 120);
  }
  EXPECT_EQ(GetDeviceCaps(GetDesktopDC(), LOGPIXELSY), kDefaultScreenDpi);

  const auto path = std::filesystem::path(::testing::TempDir()) / "gdi_printer.pdf";
  {
    const UniqueDC printer =
        CreatePdfDC(path.string(), PrinterSetup{300, 300, SIZE{2480, 3508}, POINT{50, 60}, SIZE{}});
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(GetDeviceCaps(printer.get(), LOGPIXELSX), 300);
    EXPECT_EQ(GetDeviceCaps(printer.get(), PHYSICALOFFSETX), 50);
    EXPECT_EQ(GetDeviceCaps(printer.get(), PHYSICALOFFSETY), 60);
    // A printer DC has no pixels to read back.
    EXPECT_EQ(GetPixel(printer.get(), 1, 1), CLR_INVALID);
    const UniqueBrush hatch = CreateHatchBrush(HS_CROSS, kRed);
    SelectObject(printer.get(), hatch.get());
    EXPECT_TRUE(PatBlt(printer.get(), 0, 0, 100, 100, PATCOPY));
    // A hatch can be copied onto the printer, but PATAND is refused there.
    EXPECT_FALSE(PatBlt(printer.get(), 0, 0, 100, 100, PATAND));
  }
  // The size is checked after the block, once the printer DC has been destroyed, which is when the
  // file is expected to have been written.
  EXPECT_GT(std::filesystem::file_size(path), 0u);
}

// A printed document reaches its writer in a few large pieces, yet each
// page is whole in the writer's hands once the page has ended, so that a
// writer that refuses a page fails the end of that page, not a later one.
TEST(PdfDocumentTest, EachPageReachesTheWriterWholeInAFewPiecesAndARefusalFailsThatPage) {
  constexpr int kPages = 4;
  constexpr int kLines = 40;
  // Far fewer than the pieces cairo makes a page of (dozens).
  constexpr int kMostPiecesPerPage = 4;
  const UniqueDC printer =
      CreatePrinterIC(PrinterSetup{600, 600, SIZE{4960, 7016}, POINT{}, SIZE{}});
  ASSERT_NE(printer, nullptr);
  int pieces = 0;
  size_t bytes = 0;
  bool refuse = false;
  // Counts the pieces and bytes handed over and refuses once refuse is set; that answer is what
  // NextPdfPage and FinishPdfDocument are expected to report.
  ASSERT_TRUE(StartPdfDocument(printer.get(), [&](const unsigned char*, unsigned int size) {
    ++pieces;
    bytes += size;
    return !refuse;
  }));
  const UniqueFont font = MakeFont(kFaceMsMincho, 88);
  ASSERT_NE(font, nullptr);
  SelectObject(printer.get(), font.get());
  SetBkMode(printer.get(), TRANSPARENT);
  const std::string line = Utf8ToSjis("日本語の文章を印刷する").value();
  const auto drawPage = [&] {
    for (int n = 0; n < kLines; ++n) {
      const RECT clip{600, 600 + 130 * n, 4400, 730 + 130 * n};
      ASSERT_TRUE(ExtTextOutA(printer.get(), clip.left, clip.top, ETO_CLIPPED, &clip, line.data(),
                              static_cast<int32_t>(line.size()), nullptr));
    }
  };
  for (int page = 1; page <= kPages; ++page) {
    drawPage();
    // Bytes counted before the page ends; growth at NextPdfPage shows the page went to the writer
    // then, not with a later page.
    const size_t before = bytes;
    ASSERT_TRUE(NextPdfPage(printer.get())) << page;
    EXPECT_GT(bytes, before) << "page " << page << " went to the writer when it ended";
  }
  // At most 16 pieces for the four pages.
  EXPECT_LE(pieces, kPages * kMostPiecesPerPage);

  // From here the writer refuses, and the refusal must show at the end of this fifth page.
  refuse = true;
  drawPage();
  EXPECT_FALSE(NextPdfPage(printer.get())) << "the page the writer refused failed";
  // A document with a refused page cannot finish successfully either.
  EXPECT_FALSE(FinishPdfDocument(printer.get()));
}

TEST(TextOutTest, JapaneseRunWithTheIpaFaceInksWhereTheGlyphsAre) {
  const UniqueDC dc = CreateImageDC(200, 60);
  const UniqueFont font = MakeFont(kFaceMsMincho, 32);
  ASSERT_NE(font, nullptr);
  SelectObject(dc.get(), font.get());
  // Baseline alignment puts y 40 on the baseline, so the glyphs of a 32-pixel em lie in the rows
  // 12..44 boxed below.
  SetTextAlign(dc.get(), TA_BASELINE);
  SetBkMode(dc.get(), TRANSPARENT);
  SetTextColor(dc.get(), kBlack);
  const std::string text = Utf8ToSjis("日本語").value();
  ASSERT_TRUE(ExtTextOutA(dc.get(), 10, 40, 0, nullptr, text.data(),
                          static_cast<int32_t>(text.size()), nullptr));
  // Three full-width glyphs of 32 pixels from x 10, above the baseline at 40.
  for (int glyph = 0; glyph < 3; ++glyph) {
    // Glyph g's box runs from 10 + 32g to 42 + 32g, so the second is 42..74; more than 40 inked
    // pixels count as a glyph being there.
    EXPECT_GT(CountInk(dc.get(), RECT{10 + 32 * glyph, 12, 42 + 32 * glyph, 44}), 40) << glyph;
  }
  EXPECT_EQ(CountInk(dc.get(), RECT{0, 0, 200, 8}), 0);
  // Nothing past x 110, since the three cells end at 10 + 96 = 106.
  EXPECT_EQ(CountInk(dc.get(), RECT{110, 0, 200, 60}), 0);
}

// Japanese in a Latin face is drawn from a face that has it, as wide as
// it is measured: 日本語 in DejaVu Sans inks three full-width cells, as
// in the Gothic face that stands in for it.
TEST(TextOutTest, JapaneseInALatinFaceIsDrawnWhereItIsMeasured) {
  const std::string text = Utf8ToSjis("日本語").value();
  for (const char* face : {"DejaVu Sans", kFaceMsGothic}) {
    SCOPED_TRACE(face);
    const UniqueDC dc = CreateImageDC(200, 60);
    const UniqueFont font = MakeFont(face, 32);
    ASSERT_NE(font, nullptr);
    SelectObject(dc.get(), font.get());
    SetTextAlign(dc.get(), TA_BASELINE);
    SetBkMode(dc.get(), TRANSPARENT);
    SIZE extent{};
    ASSERT_TRUE(
        GetTextExtentPoint32A(dc.get(), text.data(), static_cast<int32_t>(text.size()), &extent));
    // Measured as three full-width cells of the em, 96 pixels, in the Latin face as in the Gothic
    // one.
    EXPECT_EQ(extent.cx, 3 * 32);
    ASSERT_TRUE(ExtTextOutA(dc.get(), 10, 40, 0, nullptr, text.data(),
                            static_cast<int32_t>(text.size()), nullptr));
    for (int glyph = 0; glyph < 3; ++glyph) {
      EXPECT_GT(CountInk(dc.get(), RECT{10 + 32 * glyph, 12, 42 + 32 * glyph, 44}), 40) << glyph;
    }
    EXPECT_EQ(CountInk(dc.get(), RECT{110, 0, 200, 60}), 0);
  }
}

// A character no installed face has, a user-defined one (0xF040), shows
// as a box as wide as a full-width character: a frame with its middle
// left blank.
TEST(TextOutTest, ACharacterNoFaceHasShowsAsABox) {
  const UniqueDC dc = CreateImageDC(100, 60);
  const UniqueFont font = MakeFont(kFaceMsMincho, 32);
  SelectObject(dc.get(), font.get());
  SetTextAlign(dc.get(), TA_BASELINE);
  SetBkMode(dc.get(), TRANSPARENT);
  // The Shift-JIS pair F0 40, measured as one 32-pixel full-width cell.
  const char userDefined[] = "\xF0\x40";
  SIZE extent{};
  ASSERT_TRUE(GetTextExtentPoint32A(dc.get(), userDefined, 2, &extent));
  EXPECT_EQ(extent.cx, 32);
  ASSERT_TRUE(ExtTextOutA(dc.get(), 10, 40, 0, nullptr, userDefined, 2, nullptr));
  // Row 30, ten above the baseline, crosses both sides of the box.
  const int middle = 40 - 10;
  EXPECT_GT(CountInk(dc.get(), RECT{10, middle, 18, middle + 1}), 0) << "its left side";
  EXPECT_GT(CountInk(dc.get(), RECT{34, middle, 42, middle + 1}), 0) << "its right side";
  // x 18..34 across rows 22..35 lies inside the frame.
  EXPECT_EQ(CountInk(dc.get(), RECT{18, middle - 8, 34, middle + 5}), 0) << "its middle";
  EXPECT_GT(CountInk(dc.get(), RECT{18, 12, 34, 22}), 0) << "its top";
  // The cell ends at 10 + 32 = 42.
  EXPECT_EQ(CountInk(dc.get(), RECT{42, 0, 100, 60}), 0) << "nothing past its cell";
}

TEST(TextOutTest, BoldIpaRunCarriesMoreInkThanPlain) {
  const std::string text = Utf8ToSjis("明朝").value();
  int ink[2] = {};
  for (const int32_t weight : {FW_NORMAL, FW_BOLD}) {
    const UniqueDC dc = CreateImageDC(100, 50);
    LOGFONTA lf;
    lf.lfHeight = -32;
    lf.lfWeight = weight;
    std::strcpy(lf.lfFaceName, kFaceMsMincho);
    const UniqueFont font = CreateFontIndirectA(lf);
    SelectObject(dc.get(), font.get());
    SetBkMode(dc.get(), TRANSPARENT);
    ASSERT_TRUE(ExtTextOutA(dc.get(), 5, 5, 0, nullptr, text.data(),
                            static_cast<int32_t>(text.size()), nullptr));
    // Index 0 holds the plain count, index 1 the bold one.
    ink[weight == FW_BOLD] = CountInk(dc.get(), RECT{0, 0, 100, 50});
  }
  // Bold must ink over a tenth more: with 1000 plain pixels it needs more than 1100.
  EXPECT_GT(ink[1], ink[0] * 11 / 10);
}

// Draws the synthetic fixed face at an em of 16 in red on a 100 by 40 image, baseline-aligned and
// transparent, so red pixels are text and white ones are not.
class SyntheticTextTest : public ::testing::Test {
 protected:
  // The font is made in the body, after scope_ has installed the synthetic service, so MakeFont
  // finds the synthetic face; members are built in declared order: service, scope, DC.
  SyntheticTextTest() : scope_(synthetic_), dc_(CreateImageDC(100, 40)) {
    font_ = MakeFont(kSyntheticFixedFace, 16);
    SelectObject(dc_.get(), font_.get());
    SetTextAlign(dc_.get(), TA_BASELINE);
    SetBkMode(dc_.get(), TRANSPARENT);
    SetTextColor(dc_.get(), kRed);
  }

  SyntheticFontService synthetic_;
  ScopedFontService scope_;
  UniqueDC dc_;
  UniqueFont font_;
};

TEST_F(SyntheticTextTest, AdvanceArrayPlacesDoubleByteCharactersBySumOfSlots) {
  // Two characters: "A" with 8 pixels, then 亜 (88 9F) with 20 + 0.
  const char text[] = "A\x88\x9F";
  // One entry per byte: the double-byte character advances by the sum of its two slots, 20 + 0.
  const int32_t dx[] = {8, 20, 0};
  ASSERT_TRUE(ExtTextOutA(dc_.get(), 10, 30, 0, nullptr, text, 3, dx));
  // A half-width block covers x 11..16 of its 8-pixel cell; the full-width
  // block starts at 18 + 2 and is 12 pixels wide.
  EXPECT_EQ(GetPixel(dc_.get(), 13, 25), kRed);
  EXPECT_EQ(GetPixel(dc_.get(), 19, 25), kWhite);
  EXPECT_EQ(GetPixel(dc_.get(), 25, 25), kRed);
  EXPECT_EQ(GetPixel(dc_.get(), 25, 31), kWhite);  // below the baseline
}

TEST_F(SyntheticTextTest, ClippedRunStaysInsideItsRectangle) {
  const char text[] = "\x88\x9F\x88\x9F";
  // The first cell spans 10..26 and inks 12..24; the second would ink 28..40, but the clip ends at
  // 26.
  const RECT clip{0, 0, 26, 40};
  ASSERT_TRUE(ExtTextOutA(dc_.get(), 10, 30, ETO_CLIPPED, &clip, text, 4, nullptr));
  EXPECT_EQ(GetPixel(dc_.get(), 20, 25), kRed);
  EXPECT_EQ(GetPixel(dc_.get(), 30, 25), kWhite);
}

// Text, character extra, and the expected width and height.
struct ExtentCase {
  const char* text;
  int extra;
  SIZE expected;
};

// Adds a parameter to the synthetic drawing fixture, so each case measures on dc_ with its font.
class TextExtentTest : public SyntheticTextTest,
                       public ::testing::WithParamInterface<ExtentCase> {};

// At an em of 16 pixels a double-byte character advances 16, a single
// byte 8; the extra comes once after each character.
TEST_P(TextExtentTest, SumsTheAdvancesAndTheExtraAtTheFontsHeight) {
  const ExtentCase& c = GetParam();
  SetTextCharacterExtra(dc_.get(), c.extra);
  SIZE size;
  ASSERT_TRUE(
      GetTextExtentPoint32A(dc_.get(), c.text, static_cast<int32_t>(std::strlen(c.text)), &size));
  EXPECT_EQ(size, c.expected);
}

// Adjacent literals stop \x9F from taking the A as another hex digit. Worked: 亜A is 16 + 8 = 24;
// with an extra of 3 after each of its two characters, 30; two double-byte characters at -2 each
// give 32 - 4 = 28; the empty string still has the font's height, 16.
INSTANTIATE_TEST_SUITE_P(Cases, TextExtentTest,
                         ::testing::Values(ExtentCase{"", 0, {0, 16}},
                                           ExtentCase{"AB", 0, {16, 16}},
                                           ExtentCase{"\x88\x9F"
                                                      "A",
                                                      0,
                                                      {24, 16}},
                                           ExtentCase{"\x88\x9F"
                                                      "A",
                                                      3,
                                                      {30, 16}},
                                           ExtentCase{"\x88\x9F\x88\x9F", -2, {28, 16}}));

TEST_F(SyntheticTextTest, CharacterExtraIsKeptPerDcAndSpreadsARun) {
  EXPECT_EQ(GetTextCharacterExtra(dc_.get()), 0);
  // SetTextCharacterExtra returns the previous extra: 0 at first, then the 4 just set.
  EXPECT_EQ(SetTextCharacterExtra(dc_.get(), 4), 0);
  EXPECT_EQ(SetTextCharacterExtra(dc_.get(), 4), 4);
  ASSERT_TRUE(ExtTextOutA(dc_.get(), 10, 30, 0, nullptr, "\x88\x9F\x88\x9F", 4, nullptr));
  // The second block starts 16 + 4 pixels after the first: its cell runs
  // from 30, inked from 32 to 44, with 26..29 blank between the two.
  EXPECT_EQ(GetPixel(dc_.get(), 27, 25), kWhite);
  EXPECT_EQ(GetPixel(dc_.get(), 33, 25), kRed);
  EXPECT_EQ(GetPixel(dc_.get(), 45, 25), kWhite);
  SIZE size;
  // Measuring on a fresh 1 by 1 image DC, with no font selected by the test, is expected to fail.
  EXPECT_FALSE(GetTextExtentPoint32A(CreateImageDC(1, 1).get(), "A", 1, &size));
}

TEST_F(SyntheticTextTest, DrawTextCentresEachLineInTheRectangleFromItsTop) {
  const UniqueDC dc = CreateImageDC(100, 60);
  SelectObject(dc.get(), font_.get());
  SetBkMode(dc.get(), TRANSPARENT);
  SetTextColor(dc.get(), kRed);
  // Lines of 32 and 16 pixels centred in 10..90: from 34 and 42.
  const char text[] = "\x88\x9F\x88\x9F\n\x88\x9F";
  const RECT rect{10, 5, 90, 60};
  // DrawTextA returns the height drawn: two lines of 16.
  EXPECT_EQ(DrawTextA(dc.get(), text, -1, &rect, DT_CENTER), 32);
  // A block inks from 1/8 into its cell to 7/8, from 3/4 of the ascent
  // above the baseline (14 below the line's top) to it.
  EXPECT_EQ(GetPixel(dc.get(), 33, 15), kWhite);
  // First line: blocks ink 36..48 and 52..64, so 33 and 67 stay white; the second line's block
  // inks 44..56 in row 31.
  EXPECT_EQ(GetPixel(dc.get(), 37, 15), kRed);
  EXPECT_EQ(GetPixel(dc.get(), 63, 15), kRed);
  EXPECT_EQ(GetPixel(dc.get(), 67, 15), kWhite);
  EXPECT_EQ(GetPixel(dc.get(), 41, 31), kWhite);
  EXPECT_EQ(GetPixel(dc.get(), 45, 31), kRed);
  EXPECT_EQ(GetPixel(dc.get(), 55, 31), kRed);
  EXPECT_EQ(GetPixel(dc.get(), 59, 31), kWhite);
  // Drawing takes the top alignment and gives the DC's back.
  EXPECT_EQ(SetTextAlign(dc.get(), TA_BASELINE), TA_TOP);
}

TEST_F(SyntheticTextTest, DrawTextAlignsLeftAndRightAndClipsToTheRectangle) {
  const UniqueDC dc = CreateImageDC(100, 30);
  SelectObject(dc.get(), font_.get());
  SetBkMode(dc.get(), TRANSPARENT);
  SetTextColor(dc.get(), kRed);
  const RECT left{10, 0, 50, 20};
  // One line of 16; cells start at 10, 26 and 42, and the third block, inking from 44, is cut at
  // 50.
  EXPECT_EQ(DrawTextA(dc.get(), "\x88\x9F\x88\x9F\x88\x9F", 6, &left, DT_LEFT), 16);
  EXPECT_EQ(GetPixel(dc.get(), 13, 10), kRed);
  EXPECT_EQ(GetPixel(dc.get(), 47, 10), kRed);
  EXPECT_EQ(GetPixel(dc.get(), 52, 10), kWhite);  // the third block is cut at 50
  const RECT right{50, 0, 98, 20};
  // Returns 32, so the CR LF after A makes a second line. Right-aligned in 50..98, A's cell is
  // 90..98 and inks from 91.
  EXPECT_EQ(DrawTextA(dc.get(), "A\r\n", -1, &right, DT_RIGHT), 32);
  EXPECT_EQ(GetPixel(dc.get(), 95, 10), kRed);
  EXPECT_EQ(GetPixel(dc.get(), 89, 10), kWhite);
}

TEST_F(SyntheticTextTest, EscapementTurnsTheRunCounterClockwise) {
  const UniqueDC dc = CreateImageDC(100, 100);
  LOGFONTA lf;
  lf.lfHeight = -16;
  // Escapement is in tenths of a degree, so 900 is a quarter turn.
  lf.lfEscapement = 900;
  std::strcpy(lf.lfFaceName, kSyntheticFixedFace);
  const UniqueFont font = CreateFontIndirectA(lf);
  SelectObject(dc.get(), font.get());
  SetTextAlign(dc.get(), TA_BASELINE);
  SetBkMode(dc.get(), TRANSPARENT);
  SetTextColor(dc.get(), kRed);
  // From x 50, y 80 each A advances 8 upward: cells 80..72 and 72..64, hence rows 76 and 68.
  ASSERT_TRUE(ExtTextOutA(dc.get(), 50, 80, 0, nullptr, "AA", 2, nullptr));
  // The run climbs from y 80, its glyphs standing to the left of x 50.
  EXPECT_EQ(GetPixel(dc.get(), 45, 76), kRed);
  EXPECT_EQ(GetPixel(dc.get(), 45, 68), kRed);
  EXPECT_EQ(GetPixel(dc.get(), 55, 76), kWhite);
  EXPECT_EQ(GetPixel(dc.get(), 45, 82), kWhite);
}

TEST(PatternBrushTest, AndThenOrPaintsZeroBitsAndKeepsOneBits) {
  const UniqueDC dc = CreateImageDC(16, 8);
  const UniqueBrush fill = CreateSolidBrush(RGB(0, 0, 255));
  // A blue ground lets the two passes be told apart from the white start.
  FillRect(dc.get(), RECT{0, 0, 16, 8}, fill.get());
  // Row 0 is 0x0F: four pixels painted, four kept; other rows all kept.
  const UniqueBrush pattern =
      CreatePatternBrush(MonoPattern{0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  SelectObject(dc.get(), pattern.get());
  SetBrushOrgEx(dc.get(), 0, 0, nullptr);
  // First pass: zero bits take the text colour black and one bits the background white, so AND
  // clears the zero-bit pixels and keeps the rest.
  SetTextColor(dc.get(), kBlack);
  SetBkColor(dc.get(), kWhite);
  ASSERT_TRUE(PatBlt(dc.get(), 0, 0, 16, 8, PATAND));
  // Second pass: zero bits take red and one bits black, so OR paints the cleared pixels red and
  // leaves the kept ones blue. Pixel (0,0): blue AND black is black, OR red is red; pixel (4,0):
  // blue AND white is blue, OR black stays blue.
  SetTextColor(dc.get(), kRed);
  SetBkColor(dc.get(), kBlack);
  ASSERT_TRUE(PatBlt(dc.get(), 0, 0, 16, 8, PATOR));
  EXPECT_EQ(GetPixel(dc.get(), 0, 0), kRed);
  EXPECT_EQ(GetPixel(dc.get(), 3, 0), kRed);
  EXPECT_EQ(GetPixel(dc.get(), 4, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc.get(), 8, 0), kRed);  // the pattern repeats
  EXPECT_EQ(GetPixel(dc.get(), 0, 1), RGB(0, 0, 255));
}

TEST(HatchBrushTest, TransparentHatchLeavesTheGapsAlone) {
  const UniqueDC dc = CreateImageDC(8, 8);
  const UniqueBrush hatch = CreateHatchBrush(HS_HORIZONTAL, kRed);
  SelectObject(dc.get(), hatch.get());
  SetBkMode(dc.get(), TRANSPARENT);
  ASSERT_TRUE(PatBlt(dc.get(), 0, 0, 8, 8, PATCOPY));
  // With a transparent background only the hatch lines are drawn: row 7 carries one, row 3 keeps
  // the white underneath.
  EXPECT_EQ(GetPixel(dc.get(), 2, 7), kRed);
  EXPECT_EQ(GetPixel(dc.get(), 2, 3), kWhite);
}

TEST(PenTest, GeometricFlatPenCoversItsWidthAndDashesSkip) {
  const UniqueDC dc = CreateImageDC(40, 20);
  const uint32_t dashes[] = {4, 4};
  // Brush style 0 (solid), width 3, flat ends and a user pattern of 4 on, 4 off.
  const UniquePen pen = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT | PS_JOIN_MITER,
                                     3, LOGBRUSH{0, kBlack, 0}, 2, dashes);
  SelectObject(dc.get(), pen.get());
  ASSERT_TRUE(BeginPath(dc.get()));
  MoveToEx(dc.get(), 0, 10, nullptr);
  LineTo(dc.get(), 40, 10);
  ASSERT_TRUE(EndPath(dc.get()));
  ASSERT_TRUE(StrokePath(dc.get()));
  // A width of 3 centred on row 10 covers rows 9..11.
  for (int y : {9, 10, 11}) EXPECT_EQ(GetPixel(dc.get(), 2, y), kBlack) << y;
  EXPECT_EQ(GetPixel(dc.get(), 2, 13), kWhite);
  EXPECT_EQ(GetPixel(dc.get(), 6, 10), kWhite);  // in the first gap
  // Dashes cover 0..4 and 8..12, with the gap at 4..8.
  EXPECT_EQ(GetPixel(dc.get(), 10, 10), kBlack);
}

TEST(RegionTest, OverlappingRectanglesAreInvertedOnce) {
  const UniqueDC dc = CreateImageDC(20, 10);
  const UniqueRegion a = CreateRectRgn(0, 0, 10, 10);
  const UniqueRegion b = CreateRectRgn(5, 2, 15, 10);
  const UniqueRegion both = CreateRectRgn(0, 0, 0, 0);
  // The union is an L shape, not a rectangle, hence COMPLEXREGION; mode 0 is no combine mode and
  // gives ERROR.
  EXPECT_EQ(CombineRgn(both.get(), a.get(), b.get(), RGN_OR), COMPLEXREGION);
  EXPECT_EQ(CombineRgn(both.get(), a.get(), b.get(), 0), ERROR);
  // Inverting the union turns white to black once, the overlap at (7,5) included; (12,1) is above
  // b and (17,5) past it.
  ASSERT_TRUE(InvertRgn(dc.get(), both.get()));
  EXPECT_EQ(GetPixel(dc.get(), 2, 5), kBlack);
  EXPECT_EQ(GetPixel(dc.get(), 7, 5), kBlack);
  EXPECT_EQ(GetPixel(dc.get(), 12, 1), kWhite);
  EXPECT_EQ(GetPixel(dc.get(), 17, 5), kWhite);
}

// Expected result kind, bounding box, and points that must fall inside or outside.
struct CombineCase {
  int mode;
  int result;
  RECT box;
  std::vector<POINT> inside;
  std::vector<POINT> outside;
};

TEST(RegionTest, CombineModesGiveTheirSetsAndShapes) {
  // Two squares overlapping in 5..10 x 5..10.
  const CombineCase cases[] = {
      {RGN_AND, SIMPLEREGION, RECT{5, 5, 10, 10}, {{5, 5}, {9, 9}}, {{4, 5}, {10, 9}}},
      {RGN_OR, COMPLEXREGION, RECT{0, 0, 15, 15}, {{0, 0}, {14, 14}, {7, 7}}, {{14, 0}, {0, 14}}},
      {RGN_XOR, COMPLEXREGION, RECT{0, 0, 15, 15}, {{0, 0}, {14, 14}}, {{7, 7}, {14, 0}}},
      {RGN_DIFF, COMPLEXREGION, RECT{0, 0, 10, 10}, {{0, 0}, {9, 4}, {4, 9}}, {{5, 5}, {9, 9}}},
      {RGN_COPY, SIMPLEREGION, RECT{0, 0, 10, 10}, {{0, 0}, {9, 9}}, {{10, 10}, {12, 12}}},
  };
  // a is both the destination and the first source, so both squares are made afresh for each mode.
  for (const CombineCase& c : cases) {
    const UniqueRegion a = CreateRectRgn(0, 0, 10, 10);
    const UniqueRegion b = CreateRectRgn(5, 5, 15, 15);
    // RGN_DIFF leaves an L still bounded by 0..10; RGN_COPY takes a alone; RGN_XOR drops the
    // overlap at (7,7) but keeps the 0..15 bounds.
    EXPECT_EQ(CombineRgn(a.get(), a.get(), b.get(), c.mode), c.result) << c.mode;
    RECT box;
    EXPECT_EQ(GetRgnBox(a.get(), &box), c.result) << c.mode;
    EXPECT_EQ(box, c.box) << c.mode;
    for (const POINT& p : c.inside) EXPECT_TRUE(PtInRegion(a.get(), p.x, p.y)) << c.mode;
    for (const POINT& p : c.outside) EXPECT_FALSE(PtInRegion(a.get(), p.x, p.y)) << c.mode;
  }
}

TEST(RegionTest, EmptyResultsAndAdjacentRectanglesHaveTheirShapes) {
  const UniqueRegion a = CreateRectRgn(0, 0, 10, 10);
  const UniqueRegion b = CreateRectRgn(10, 0, 20, 10);  // touching, not overlapping
  const UniqueRegion out = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(out.get(), a.get(), b.get(), RGN_AND), NULLREGION);
  // Preset so the check shows GetRgnBox clearing the box of an empty region.
  RECT box{1, 1, 1, 1};
  EXPECT_EQ(GetRgnBox(out.get(), &box), NULLREGION);
  EXPECT_EQ(box, RECT{});
  // Side by side with the same height they make one rectangle.
  EXPECT_EQ(CombineRgn(out.get(), a.get(), b.get(), RGN_OR), SIMPLEREGION);
  EXPECT_TRUE(EqualRgn(out.get(), CreateRectRgn(0, 0, 20, 10).get()));
  EXPECT_FALSE(EqualRgn(out.get(), a.get()));
  EXPECT_EQ(CombineRgn(out.get(), a.get(), a.get(), RGN_DIFF), NULLREGION);
  // RGN_OR needs both sources; RGN_COPY reads only the first, so a null second source is accepted.
  EXPECT_EQ(CombineRgn(out.get(), a.get(), nullptr, RGN_OR), ERROR);
  EXPECT_EQ(CombineRgn(out.get(), a.get(), nullptr, RGN_COPY), SIMPLEREGION);
}

TEST(RegionTest, UnderAFailureGuardNoRegionIsMadeOrCombined) {
  const UniqueRegion kept = CreateRectRgn(0, 0, 4, 4);
  {
    // While the guard lives, region creation returns null and combining fails; a region made
    // before it stays usable afterwards.
    ScopedRegionFailure failing;
    const POINT triangle[] = {{0, 0}, {4, 0}, {0, 4}};
    EXPECT_EQ(CreateRectRgn(0, 0, 2, 2), nullptr);
    EXPECT_EQ(CreateRoundRectRgn(0, 0, 8, 8, 4, 4), nullptr);
    EXPECT_EQ(CreatePolygonRgn(triangle, 3, WINDING), nullptr);
    EXPECT_EQ(CombineRgn(kept.get(), kept.get(), kept.get(), RGN_OR), ERROR);
  }
  EXPECT_NE(CreateRectRgn(0, 0, 2, 2), nullptr);
  EXPECT_EQ(CombineRgn(kept.get(), kept.get(), kept.get(), RGN_OR), SIMPLEREGION);
}

TEST(RegionTest, RectanglesAreRightAndBottomExclusiveAndOffsetMovesThem) {
  // Normalised to 2..10 by 4..20, with the right and bottom edges excluded.
  const UniqueRegion region = CreateRectRgn(10, 20, 2, 4);  // corners in any order
  EXPECT_TRUE(PtInRegion(region.get(), 2, 4));
  EXPECT_TRUE(PtInRegion(region.get(), 9, 19));
  EXPECT_FALSE(PtInRegion(region.get(), 10, 10));
  EXPECT_FALSE(PtInRegion(region.get(), 5, 20));
  // RectInRegion asks for any overlap: the pixel (9,19) is shared, while a rectangle starting at x
  // 10 misses.
  EXPECT_TRUE(RectInRegion(region.get(), RECT{9, 19, 30, 30}));
  EXPECT_FALSE(RectInRegion(region.get(), RECT{10, 0, 30, 30}));
  EXPECT_EQ(OffsetRgn(region.get(), -2, 6), SIMPLEREGION);
  RECT box;
  GetRgnBox(region.get(), &box);
  // Offsetting by -2, 6 turns 2..10 by 4..20 into 0..8 by 10..26.
  EXPECT_EQ(box, (RECT{0, 10, 8, 26}));
}

TEST(RegionTest, RoundRectangleLeavesItsCornersOut) {
  // Corners rounded by 20 by 20 ellipses, so the box is still the full rectangle while the region
  // is complex.
  const UniqueRegion region = CreateRoundRectRgn(0, 0, 40, 20, 20, 20);
  RECT box;
  EXPECT_EQ(GetRgnBox(region.get(), &box), COMPLEXREGION);
  EXPECT_EQ(box, (RECT{0, 0, 40, 20}));
  // (2,2) lies in the cut-away corner, while (4,4) in the next list is just inside the curve.
  for (const POINT corner : {POINT{0, 0}, POINT{39, 0}, POINT{0, 19}, POINT{39, 19}, POINT{2, 2}}) {
    EXPECT_FALSE(PtInRegion(region.get(), corner.x, corner.y)) << corner.x << "," << corner.y;
  }
  for (const POINT edge : {POINT{20, 0}, POINT{20, 19}, POINT{0, 10}, POINT{39, 10}, POINT{4, 4}}) {
    EXPECT_TRUE(PtInRegion(region.get(), edge.x, edge.y)) << edge.x << "," << edge.y;
  }
}

TEST(RegionTest, PolygonFillModesDecideTheOverlapOfAFigureWithItself) {
  // Two squares traced the same way round in one outline, overlapping in
  // 10..20 x 10..20: winding fills the overlap, alternate leaves it out.
  const POINT outline[] = {{0, 0},   {20, 0},  {20, 20}, {10, 20}, {10, 10},
                           {30, 10}, {30, 30}, {10, 30}, {10, 20}, {0, 20}};
  const UniqueRegion alternate = CreatePolygonRgn(outline, 10, ALTERNATE);
  const UniqueRegion winding = CreatePolygonRgn(outline, 10, WINDING);
  ASSERT_NE(alternate, nullptr);
  ASSERT_NE(winding, nullptr);
  EXPECT_FALSE(PtInRegion(alternate.get(), 15, 15));
  EXPECT_TRUE(PtInRegion(winding.get(), 15, 15));
  for (HRGN region : {alternate.get(), winding.get()}) {
    EXPECT_TRUE(PtInRegion(region, 0, 0));
    EXPECT_TRUE(PtInRegion(region, 29, 29));
    // x 30 is the excluded right edge, and (25,5) is in neither square.
    EXPECT_FALSE(PtInRegion(region, 30, 29));
    EXPECT_FALSE(PtInRegion(region, 25, 5));
  }
  // One point makes no polygon, and 0 is no fill mode.
  EXPECT_EQ(CreatePolygonRgn(outline, 1, ALTERNATE), nullptr);
  EXPECT_EQ(CreatePolygonRgn(outline, 10, 0), nullptr);
}

TEST(RegionTest, PolygonOfARectangleIsThatRectangle) {
  const POINT square[] = {{2, 3}, {12, 3}, {12, 8}, {2, 8}};
  // A polygon traced along a rectangle covers the same pixels as the rectangle region, right and
  // bottom edges excluded alike.
  EXPECT_TRUE(
      EqualRgn(CreatePolygonRgn(square, 4, ALTERNATE).get(), CreateRectRgn(2, 3, 12, 8).get()));
  const POINT triangle[] = {{0, 0}, {20, 0}, {0, 20}};
  const UniqueRegion region = CreatePolygonRgn(triangle, 3, WINDING);
  EXPECT_TRUE(PtInRegion(region.get(), 1, 1));
  EXPECT_TRUE(PtInRegion(region.get(), 18, 0));
  // (15,15) lies past the hypotenuse, where x + y exceeds 20.
  EXPECT_FALSE(PtInRegion(region.get(), 15, 15));
}

TEST(RegionDrawingTest, FillPaintAndFrameCoverTheirPixels) {
  const UniqueDC dc = CreateImageDC(40, 20);
  const UniqueBrush red = CreateSolidBrush(kRed);
  const UniqueBrush black = CreateSolidBrush(kBlack);
  const UniqueRegion left = CreateRectRgn(0, 0, 10, 10);
  // FillRgn uses the brush passed; PaintRgn below uses the one selected into the DC.
  ASSERT_TRUE(FillRgn(dc.get(), left.get(), red.get()));
  EXPECT_EQ(GetPixel(dc.get(), 9, 9), kRed);
  EXPECT_EQ(GetPixel(dc.get(), 10, 9), kWhite);

  SelectObject(dc.get(), black.get());
  const UniqueRegion bottom = CreateRectRgn(0, 15, 5, 20);
  ASSERT_TRUE(PaintRgn(dc.get(), bottom.get()));
  EXPECT_EQ(GetPixel(dc.get(), 4, 19), kBlack);
  EXPECT_EQ(GetPixel(dc.get(), 5, 19), kWhite);

  // A ring: the frame runs along the outer edge and around the hole.
  const UniqueRegion ring = CreateRectRgn(20, 0, 40, 20);
  const UniqueRegion hole = CreateRectRgn(26, 6, 34, 14);
  CombineRgn(ring.get(), ring.get(), hole.get(), RGN_DIFF);
  // Frame width 2 and height 1: vertical sides are two pixels wide and horizontal ones one pixel
  // tall, along the outer edge and around the hole.
  ASSERT_TRUE(FrameRgn(dc.get(), ring.get(), red.get(), 2, 1));
  EXPECT_EQ(GetPixel(dc.get(), 20, 10), kRed);
  EXPECT_EQ(GetPixel(dc.get(), 21, 10), kRed);
  EXPECT_EQ(GetPixel(dc.get(), 22, 10), kWhite);
  EXPECT_EQ(GetPixel(dc.get(), 30, 0), kRed);
  EXPECT_EQ(GetPixel(dc.get(), 30, 1), kWhite);
  EXPECT_EQ(GetPixel(dc.get(), 25, 10), kRed);  // beside the hole
  EXPECT_EQ(GetPixel(dc.get(), 24, 10), kRed);
  // The hole starts at x 26, so its frame covers 24 and 25; it starts at y 6, so row 5 is framed
  // and row 4 is not.
  EXPECT_EQ(GetPixel(dc.get(), 23, 10), kWhite);
  EXPECT_EQ(GetPixel(dc.get(), 30, 5), kRed);  // above the hole
  EXPECT_EQ(GetPixel(dc.get(), 30, 4), kWhite);
  EXPECT_EQ(GetPixel(dc.get(), 30, 10), kWhite);  // the hole itself
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// A DC starts with objects of its own selected, so that what SelectObject
// hands back can be put back before the caller's object is deleted.
TEST(StockObjectTest, WhatANewDcHoldsCanBeSelectedBack) {
  // A memory DC compatible with the screen, with its own pen, brush and font already selected.
  const UniqueDC dc = CreateCompatibleDC(nullptr);
  HPEN firstPen = nullptr;
  HBRUSH firstBrush = nullptr;
  HFONT firstFont = nullptr;
  {
    const UniquePen pen = CreatePen(PS_SOLID, 3, RGB(255, 0, 0));
    const UniqueBrush brush = CreateSolidBrush(RGB(0, 255, 0));
    LOGFONTA face{};
    face.lfHeight = -12;
    std::strcpy(face.lfFaceName, kFaceMsGothic);
    const UniqueFont font = CreateFontIndirectA(face);
    ASSERT_NE(font, nullptr);
    // Each first SelectObject hands back what the DC held before: its own objects.
    firstPen = SelectObject(dc.get(), pen.get());
    firstBrush = SelectObject(dc.get(), brush.get());
    firstFont = SelectObject(dc.get(), font.get());
    ASSERT_NE(firstPen, nullptr);
    ASSERT_NE(firstBrush, nullptr);
    ASSERT_NE(firstFont, nullptr);
    // Putting the originals back before the block ends means the caller's objects are destroyed
    // while no longer selected.
    EXPECT_EQ(SelectObject(dc.get(), firstPen), pen.get());
    EXPECT_EQ(SelectObject(dc.get(), firstBrush), brush.get());
    EXPECT_EQ(SelectObject(dc.get(), firstFont), font.get());
  }
  // The caller's objects are gone; what is selected now is the DC's own.
  const UniquePen other = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
  // The DC's own pen is still selected, so selecting another pen hands it back.
  EXPECT_EQ(SelectObject(dc.get(), other.get()), firstPen);
  EXPECT_EQ(SelectObject(dc.get(), firstPen), other.get());
}

}  // namespace
}  // namespace platform
