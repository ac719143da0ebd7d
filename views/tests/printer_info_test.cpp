// Fitting page setups to printers described by tables: papers by id and
// by size, turned papers, sizes of their own, margins raised to the
// printable area, bins, the change bits; placing the page number; and
// fonts measured with the installed IPA faces.
#include "views/printer_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/font_table.h"
#include "platform/font_service.h"
#include "platform/host_fonts.h"
#include "platform/muldiv.h"
#include "platform/print_dc.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "platform/texts.h"

namespace {

using platform::DMPAPER_A4;
using platform::DMPAPER_B5;
using platform::DMPAPER_LETTER;
using platform::DMPAPER_USER;
using platform::PaperForm;
using platform::PrinterModel;
using platform::RECT;
using platform::SIZE;

// Bin ids offered by OfficePrinter. kBinAuto is its default bin and the source every Record starts
// with; bin 3 is used below as a bin none of these printers has.
constexpr int16_t kBinAuto = 7;
constexpr int16_t kBinManual = 15;
// Resolution of every model printer and of PrinterIC. A successful fit is expected to write it
// into both dpiDC entries.
constexpr int32_t kDpi = 600;

// Takes every paper either way round and sizes of its own.
PrinterModel OfficePrinter() {
  PrinterModel printer;
  printer.name = "Office";
  printer.port = "USB1:";
  // Sizes and borders are in tenths of a millimetre, so A4 is 2100 by 2970 and each unprintable
  // border here is 5 mm.
  const RECT border{50, 50, 50, 50};
  printer.papers = {{DMPAPER_A4, "A4", SIZE{2100, 2970}, border},
                    {DMPAPER_B5, "B5 (JIS)", SIZE{1820, 2570}, border},
                    {DMPAPER_LETTER, "Letter", SIZE{2159, 2794}, border},
                    {DMPAPER_USER, "User", SIZE{}, border}};
  printer.bins = {{kBinAuto}, {kBinManual}};
  printer.defaultBin = kBinAuto;
  printer.dpi = kDpi;
  // Bounds for sizes of its own, inclusive at both ends: CheckUserSize accepts 500 by 4200 and
  // rejects 499 wide.
  printer.minExtent = SIZE{500, 500};
  printer.maxExtent = SIZE{3000, 4200};
  return printer;
}

// A driver without landscape, with or without sizes of its own.
PrinterModel UprightPrinter(const char* name, bool userSizes) {
  PrinterModel printer = OfficePrinter();
  printer.name = name;
  printer.turnsPaper = false;
  if (!userSizes) {
    // This removes the user entry, which is last in OfficePrinter's list, and zeroes the extents,
    // so this driver takes no sizes of its own.
    printer.papers.pop_back();
    printer.minExtent = SIZE{};
    printer.maxExtent = SIZE{};
  }
  return printer;
}

// Unprintable borders of its own on A4 (left, top, right, bottom), the
// right one past the paper's edge.
PrinterModel BorderPrinter() {
  PrinterModel printer = OfficePrinter();
  printer.name = "Borders";
  // Traced in MarginsRiseToThePrintableArea: the left margin rises to 150 and the top to 200. The
  // negative right border makes the left offset stand in, so the right margin becomes 150. A
  // bottom margin of 100 already clears the 40 border.
  printer.papers = {{DMPAPER_A4, "A4", SIZE{2100, 2970}, RECT{150, 200, -50, 40}}};
  return printer;
}

// A paper name that fills the driver's whole field with no NUL.
PrinterModel LongNamePrinter() {
  PrinterModel printer = OfficePrinter();
  printer.name = "LongName";
  printer.papers = {
      {DMPAPER_A4, std::string(platform::kPaperNameBytes, 'N'), SIZE{2100, 2970}, RECT{}}};
  return printer;
}

// An information context of an A4 printer at 600 dpi.
platform::UniqueDC PrinterIC() {
  platform::PrinterSetup setup;
  setup.dpiX = setup.dpiY = kDpi;
  // A4 in dots at 600 dpi: 210 mm / 25.4 × 600 ≈ 4961 and 297 mm / 25.4 × 600 ≈ 7016.
  setup.paper = SIZE{4961, 7016};
  return platform::CreatePrinterIC(setup);
}

class PrinterInfoTest : public ::testing::Test {
 protected:
  // Every test starts with these five printers installed, under the names used by Open.
  PrinterInfoTest()
      : printers_({OfficePrinter(), UprightPrinter("Upright", false),
                   UprightPrinter("UprightUser", true), BorderPrinter(), LongNamePrinter()}) {}

  // Builds a record that points at the fixture's paper_, so results are read back through paper_.
  // Each call resets paper_, so any earlier record sees the new values too.
  PageSetupRecord Record(uint16_t id, int16_t orientation, int32_t w, int32_t h) {
    PageSetupRecord record;
    record.paperId = id;
    record.orientation = orientation;
    record.paperSource = kBinAuto;
    paper_ = PageSetupPaper{};
    paper_.PaperWidth = w;
    paper_.PaperHeight = h;
    record.paper = &paper_;
    return record;
  }

  // Member order matters here: registry_ is built before scopedRegistry_ installs it and is
  // destroyed after it.
  platform::MemoryRegistry registry_;
  platform::ScopedRegistry scopedRegistry_{registry_};
  platform::ScopedPrinters printers_;
  // Fonts are measured with the host's installed faces, as the font tests below need.
  platform::ScopedFontService fonts_{platform::HostFontService()};
  PageSetupPaper paper_;
  PageSetupFont font_;
  PageSetupLayout layout_;
  PageSetupPageNumber number_;
};

TEST_F(PrinterInfoTest, OpenFindsThePrinterByItsExactName) {
  CPrinterInfo info;
  // Open matches the name exactly. After a failed Open, GetDevMode is null again, so no earlier
  // printer stays open.
  EXPECT_EQ(info.Open("Office"), kPrinterOk);
  EXPECT_EQ(info.GetPaperCount(), 4);
  ASSERT_NE(info.GetDevMode(), nullptr);
  EXPECT_EQ(info.GetDevMode()->dmPaperSize, DMPAPER_A4);
  EXPECT_TRUE(info.IsBinSupported(kBinManual));
  EXPECT_FALSE(info.IsBinSupported(3));
  EXPECT_EQ(info.Open("office"), kPrinterNotInstalled);
  EXPECT_EQ(info.GetDevMode(), nullptr);
  EXPECT_EQ(info.Open(nullptr), kPrinterNotInstalled);
}

// With no papers, extents or bins, Open still succeeds, but every fit fails and leaves the record
// untouched.
TEST_F(PrinterInfoTest, APrinterWithoutPapersOrBinsOpensAndFitsNothing) {
  PrinterModel bare = OfficePrinter();
  bare.name = "Bare";
  bare.papers.clear();
  bare.bins.clear();
  bare.minExtent = bare.maxExtent = SIZE{};
  const platform::ScopedPrinters printers({bare});
  CPrinterInfo info;
  ASSERT_EQ(info.Open("Bare"), kPrinterOk);
  EXPECT_EQ(info.GetPaperCount(), 0);
  EXPECT_FALSE(info.IsBinSupported(kBinAuto));
  PageSetupRecord record = Record(DMPAPER_A4, 1, 2100, 2970);
  // A negative code reports failure; the paper id keeps the value the record came in with.
  EXPECT_EQ(info.FitPageSetup(record), kPaperDoesNotFit);
  EXPECT_EQ(record.paperId, DMPAPER_A4);
}

// The tolerance is 40 tenths of a millimetre: 2140 against 2100 passes and 2141 fails. The turned
// test compares width with height and height with width.
TEST_F(PrinterInfoTest, ComparesSizesExactlyAndWithinFourMillimetres) {
  struct Case {
    int32_t w1, h1, w2, h2;
    bool tolerant;
    int expected;
  };
  const Case cases[] = {
      {2100, 2970, 2100, 2970, false, kPaperAsIs},
      {2100, 2970, 2970, 2100, false, kPaperTurned},
      {2100, 2970, 2101, 2970, false, kPaperNoMatch},
      {2100, 2970, 2140, 2930, true, kPaperAsIs},
      {2100, 2970, 2930, 2140, true, kPaperTurned},
      {2100, 2970, 2141, 2970, true, kPaperNoMatch},
      // Square within the tolerance either way: the as-is test comes first.
      {2000, 2010, 2010, 2000, true, kPaperAsIs},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CPrinterInfo::ComparePaperSize(c.w1, c.h1, c.w2, c.h2, c.tolerant), c.expected)
        << c.w1 << "x" << c.h1 << " vs " << c.w2 << "x" << c.h2;
  }
}

TEST_F(PrinterInfoTest, FindsPapersByIdAndBySizeInFourPasses) {
  CPrinterInfo info;
  ASSERT_EQ(info.Open("Office"), kPrinterOk);
  int32_t index = -1;
  // FindPaperById returns 1 and writes the list index when the id is listed. It returns 0 for an
  // id the list lacks.
  EXPECT_EQ(info.FindPaperById(DMPAPER_B5, &index), 1);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(info.FindPaperById(3, &index), 0);
  // Letter turned exactly beats A4 as it is within tolerance... and the
  // exact passes come before the tolerant ones.
  EXPECT_EQ(info.FindPaperBySize(2794, 2159, &index), kPaperTurned);
  EXPECT_EQ(index, 2);
  // 2130×2950 differs from A4 by 30 and 20, so the match is within tolerance and as it is, at
  // index 0.
  EXPECT_EQ(info.FindPaperBySize(2130, 2950, &index), kPaperAsIs);
  EXPECT_EQ(index, 0);
  // 2560×1830 against B5 turned (2570×1820) differs by 10 each way, so index 1 is reported as
  // turned.
  EXPECT_EQ(info.FindPaperBySize(2560, 1830, &index), kPaperTurned);
  EXPECT_EQ(index, 1);
  // The user entry is never matched by size, so a square metre matches nothing.
  EXPECT_EQ(info.FindPaperBySize(1000, 1000, &index), kPaperNoMatch);
}

TEST_F(PrinterInfoTest, SizesOfTheirOwnAreCheckedAgainstTheDriversExtents) {
  // A paper list that offers sizes of their own, from a driver that
  // answers no extents and keeps no such size.
  PrinterModel silent = OfficePrinter();
  silent.name = "Silent";
  silent.minExtent = silent.maxExtent = SIZE{};
  const platform::ScopedPrinters printers(
      {OfficePrinter(), UprightPrinter("UprightUser", true), silent});
  struct Case {
    const char* printer;
    int32_t w, h;
    int expected;
  };
  const Case cases[] = {
      {"Office", 1000, 1200, kPaperAsIs},
      {"Office", 500, 4200, kPaperAsIs},
      {"Office", 499, 1000, kPaperNoMatch},
      // 4000 wide only fits turned, and the driver turns paper.
      {"Office", 4000, 2000, kPaperTurned},
      {"UprightUser", 4000, 2000, kPaperNoMatch},
      {"Silent", 1000, 1200, kPaperNoMatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.printer) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
    CPrinterInfo info;
    ASSERT_EQ(info.Open(c.printer), kPrinterOk);
    EXPECT_EQ(info.CheckUserSize(c.w, c.h), c.expected);
  }
}

TEST_F(PrinterInfoTest, FitsPapersAndReportsWhatChanged) {
  struct Case {
    const char* what;
    const char* printer;
    uint16_t id;
    int16_t orientation;
    int32_t w, h;
    int expected;  // bits, or a negative code
    uint16_t id2;
    int16_t orientation2;
    int32_t w2, h2;
    const char* name;
  };
  // The resolution bit is in every successful case, because each record's paper comes fresh from
  // Record.
  constexpr int kDpiBit = kChangedResolution;
  const Case cases[] = {
      {"by id", "Office", DMPAPER_A4, 1, 2100, 2970, kDpiBit, DMPAPER_A4, 1, 2100, 2970, "A4"},
      {"id of another size", "Office", DMPAPER_A4, 1, 1820, 2570, kDpiBit | kChangedPaperId,
       DMPAPER_B5, 1, 1820, 2570, "B5 (JIS)"},
      {"size within 4 mm", "Office", 0, 1, 2110, 2960,
       kDpiBit | kChangedPaperId | kChangedPaperSize, DMPAPER_A4, 1, 2100, 2970, "A4"},
      {"turned size", "Office", 0, 1, 2970, 2100, kDpiBit | kChangedPaperId | kChangedOrientation,
       DMPAPER_A4, 2, 2970, 2100, "A4"},
      {"turned within 4 mm", "Office", 0, 1, 2960, 2110,
       kDpiBit | kChangedPaperId | kChangedOrientation | kChangedPaperSize, DMPAPER_A4, 2, 2970,
       2100, "A4"},
      {"landscape record", "Office", 0, 2, 2970, 2100, kDpiBit | kChangedPaperId, DMPAPER_A4, 2,
       2970, 2100, "A4"},
      {"landscape by id", "Office", DMPAPER_A4, 2, 2970, 2100, kDpiBit, DMPAPER_A4, 2, 2970, 2100,
       "A4"},
      {"size of its own", "Office", 0, 1, 1000, 1200, kDpiBit | kChangedPaperId, DMPAPER_USER, 1,
       1000, 1200, "User"},
      {"landscape without landscape, own sizes", "UprightUser", DMPAPER_A4, 2, 2970, 2100,
       kDpiBit | kChangedPaperId | kChangedOrientation, DMPAPER_USER, 1, 2970, 2100, "User"},
      {"landscape without landscape", "Upright", DMPAPER_A4, 2, 2970, 2100, kPaperDoesNotFit,
       DMPAPER_A4, 2, 2970, 2100, ""},
      {"nothing that size", "Upright", 0, 1, 5000, 5000, kPaperDoesNotFit, 0, 1, 5000, 5000, ""},
      {"too large for its own sizes", "Office", 0, 1, 5000, 5000, kPaperDoesNotFit, 0, 1, 5000,
       5000, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPrinterInfo info;
    ASSERT_EQ(info.Open(c.printer), kPrinterOk);
    PageSetupRecord record = Record(c.id, c.orientation, c.w, c.h);
    record.paperSource = kBinAuto;
    EXPECT_EQ(info.FitPageSetup(record), c.expected);
    // On success the record takes the fitted id and orientation. Width and height keep the
    // orientation's order: a turned A4 stays 2970×2100 with orientation 2.
    EXPECT_EQ(record.paperId, c.id2);
    EXPECT_EQ(record.orientation, c.orientation2);
    EXPECT_EQ(paper_.PaperWidth, c.w2);
    EXPECT_EQ(paper_.PaperHeight, c.h2);
    // A failed fit leaves the record as it came, which the checks above cover, and fills in
    // nothing more.
    if (c.expected < 0) continue;
    EXPECT_STREQ(record.paperName, c.name);
    EXPECT_EQ(paper_.dpiDC[0], kDpi);
    EXPECT_EQ(paper_.dpiDC[1], kDpi);
    // The driver's mode is the fitted one.
    const platform::DEVMODEA& mode = *info.GetDevMode();
    EXPECT_EQ(mode.dmPaperSize, static_cast<int16_t>(c.id2));
    EXPECT_EQ(mode.dmOrientation, c.orientation2);
    if (c.id2 == DMPAPER_USER) {
      // The driver's mode keeps a user size in portrait order, so width and length swap when the
      // orientation is 2.
      EXPECT_EQ(mode.dmPaperWidth, c.orientation2 == 2 ? c.h2 : c.w2);
      EXPECT_EQ(mode.dmPaperLength, c.orientation2 == 2 ? c.w2 : c.h2);
    }
  }
}

TEST_F(PrinterInfoTest, TheBinIsKeptWhenThePrinterHasItElseTheDriversDefault) {
  CPrinterInfo info;
  ASSERT_EQ(info.Open("Office"), kPrinterOk);
  PageSetupRecord record = Record(DMPAPER_A4, 1, 2100, 2970);
  record.paperSource = kBinManual;
  // The manual bin is listed for Office, so it is kept, no source bit is set, and the mode's
  // default source follows it.
  EXPECT_EQ(info.FitPageSetup(record) & kChangedPaperSource, 0);
  EXPECT_EQ(record.paperSource, kBinManual);
  EXPECT_EQ(info.GetDevMode()->dmDefaultSource, kBinManual);
  // A bin the printer lacks: the driver's default as it was opened.
  CPrinterInfo fresh;
  ASSERT_EQ(fresh.Open("Office"), kPrinterOk);
  record.paperSource = 3;
  // Bin 3 is not listed, so the record takes the default the driver had when fresh was opened, and
  // the source bit is set.
  EXPECT_NE(fresh.FitPageSetup(record) & kChangedPaperSource, 0);
  EXPECT_EQ(record.paperSource, kBinAuto);
}

TEST_F(PrinterInfoTest, MarginsRiseToThePrintableArea) {
  CPrinterInfo info;
  ASSERT_EQ(info.Open("Borders"), kPrinterOk);
  PageSetupRecord record = Record(DMPAPER_A4, 1, 2100, 2970);
  paper_.MarginLeft = paper_.MarginTop = paper_.MarginRight = paper_.MarginBottom = 100;
  // Only the resolution and margin bits are set; A4 by id needs no paper change.
  EXPECT_EQ(info.FitPageSetup(record), kChangedResolution | kChangedMargins);
  EXPECT_EQ(paper_.MarginLeft, 150);
  EXPECT_EQ(paper_.MarginTop, 200);
  // The printable width reaches past the paper's right edge: the left
  // offset stands in for the right border.
  EXPECT_EQ(paper_.MarginRight, 150);
  EXPECT_EQ(paper_.MarginBottom, 100);

  // Margins already wide enough stay.
  paper_.MarginLeft = paper_.MarginTop = paper_.MarginRight = paper_.MarginBottom = 300;
  // The second call returns 0: the resolution was already set by the first fit and every margin
  // clears its border.
  EXPECT_EQ(info.FitPageSetup(record), 0);
  EXPECT_EQ(paper_.MarginLeft, 300);
}

TEST_F(PrinterInfoTest, APaperNameFillingTheDriversFieldIsCutToSixtyThreeCharacters) {
  CPrinterInfo info;
  ASSERT_EQ(info.Open("LongName"), kPrinterOk);
  PageSetupRecord record = Record(DMPAPER_A4, 1, 2100, 2970);
  // paperName is filled with 'x' and has no terminator, so the expected string can only come from
  // what FitPageSetup writes.
  std::memset(record.paperName, 'x', sizeof record.paperName);
  ASSERT_GE(info.FitPageSetup(record), 0);
  EXPECT_EQ(std::string(record.paperName), std::string(kPaperNameLength, 'N'));
}

// Each case places the number beside the text area and clamps it within the 50 border: for
// example, below runs from the text bottom, 2670, to 2970 − 50 = 2920.
TEST_F(PrinterInfoTest, ThePageNumberGoesBesideTheTextAreaInsideThePrintableArea) {
  // Text area (300, 300)-(1800, 2670) of A4; printable area 50 in.
  struct Case {
    const char* what;
    int16_t position;
    int16_t direction;
    RECT area;
    int expected;
    int16_t position2;
    RECT area2;
  };
  const Case cases[] = {
      {"none yet, below", kPageNumberBelow, 0, RECT{}, kChangedPageNumber, kPageNumberBelow,
       RECT{300, 2670, 1800, 2920}},
      {"below already", kPageNumberBelow, 0, RECT{400, 2670, 1700, 2900}, 0, kPageNumberBelow,
       RECT{400, 2670, 1700, 2900}},
      {"below, loose inner edge", kPageNumberBelowToo, 0, RECT{400, 2700, 1700, 2950},
       kChangedPageNumber, kPageNumberBelowToo, RECT{400, 2670, 1700, 2920}},
      {"above", kPageNumberAbove, 0, RECT{400, 2700, 1700, 2900}, kChangedPageNumber,
       kPageNumberAbove, RECT{300, 50, 1800, 300}},
      {"left", kPageNumberLeft, 0, RECT{}, kChangedPageNumber, kPageNumberLeft,
       RECT{50, 300, 300, 2670}},
      {"right in horizontal writing goes below", kPageNumberRight, 0, RECT{1850, 300, 2000, 2670},
       kChangedPageNumber, kPageNumberBelow, RECT{300, 2670, 1800, 2920}},
      {"vertical writing goes right", kPageNumberBelow, 1, RECT{300, 2670, 1800, 2920},
       kChangedPageNumber, kPageNumberRight, RECT{1800, 300, 2050, 2670}},
      // Above is tested before left: a corner above the text counts as above.
      {"corner counts as above", kPageNumberAbove, 0, RECT{0, 0, 200, 200}, kChangedPageNumber,
       kPageNumberAbove, RECT{50, 50, 200, 300}},
      {"corner is not left", kPageNumberLeft, 0, RECT{0, 0, 200, 200}, kChangedPageNumber,
       kPageNumberLeft, RECT{50, 300, 300, 2670}},
      {"inside the text area", kPageNumberAbove, 0, RECT{500, 500, 600, 600}, kChangedPageNumber,
       kPageNumberAbove, RECT{300, 50, 1800, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPrinterInfo info;
    PageSetupRecord record = Record(DMPAPER_A4, 1, 2100, 2970);
    font_.Direction = c.direction;
    record.font = &font_;
    number_.Position = c.position;
    number_.AreaRectStr = c.area;
    record.pageNumber = &number_;
    // The four printable borders are all 50, so their order does not matter in these cases.
    EXPECT_EQ(info.PlacePageNumber(record, 50, 50, 50, 50), c.expected);
    EXPECT_EQ(number_.Position, c.position2);
    EXPECT_EQ(number_.AreaRectStr, c.area2);
  }
}

// ---- Fonts, with the IPA faces behind the Windows names

TEST_F(PrinterInfoTest, AnInstalledFaceIsAvailableAMissingOneIsReplacedWithoutTheAtSign) {
  const platform::UniqueDC dc = PrinterIC();
  CPrinterInfo info;
  info.SetDC(dc.get());
  std::strcpy(font_.FontName, platform::kFaceMsMincho);
  // An installed face is reported as 1, in horizontal writing and with Direction 1 alike.
  EXPECT_EQ(info.FontAvailable(font_), 1);
  EXPECT_STREQ(font_.FontName, platform::kFaceMsMincho);
  font_.Direction = 1;
  EXPECT_EQ(info.FontAvailable(font_), 1);

  // "存在しない明朝": a Mincho-class face that is not installed.
  constexpr char kMissingMincho[] = "@\x91\xB6\x8D\xDD\x82\xB5\x82\xC8\x82\xA2\x96\xBE\x92\xA9";
  std::strcpy(font_.FontName, kMissingMincho);
  // A missing face returns 0 and rewrites FontName to a substitute. The substitute is neither the
  // name with its first character dropped nor one starting with '@'.
  EXPECT_EQ(info.FontAvailable(font_), 0);
  EXPECT_NE(font_.FontName[0], '@');
  EXPECT_NE(std::string(font_.FontName), std::string(kMissingMincho + 1));
  // The substitute is there.
  EXPECT_EQ(info.FontAvailable(font_), 1) << font_.FontName;
}

// Characters per line and lines per page on A4 with 30 mm margins at the
// printer's resolution for the face and size, measured here on a font of
// the face made directly.
struct Fit {
  int32_t chars;
  int32_t lines;
};
Fit FitOf(platform::HDC dc, const char* face, int32_t tenthsOfPoint) {
  platform::LOGFONTA logFont;
  // The height in dots is negative, giving the character height: 140 tenths of a point is 14 pt,
  // and 140 × 600 / 720 ≈ 117 dots.
  logFont.lfHeight = -platform::MulDiv(tenthsOfPoint, kDpi, 720);
  logFont.lfCharSet = platform::SHIFTJIS_CHARSET;
  std::strcpy(logFont.lfFaceName, face);
  const platform::UniqueFont font = platform::CreateFontIndirectA(logFont);
  const platform::HFONT old = platform::SelectObject(dc, font.get());
  platform::TEXTMETRICA metrics;
  platform::GetTextMetricsA(dc, &metrics);
  platform::SelectObject(dc, old);
  // 0.1 mm: A4 less 30 mm each side is 150 mm by 237 mm.
  const int32_t textWidth = 8504;    // twips
  const int32_t textHeight = 13436;  // twips
  // The character pitch is half the cell height, rounded up, converted from dots to twips. The
  // line pitch adds three descents to the height. The integer divisions below round the counts
  // down.
  const int32_t charPitch = platform::MulDiv((metrics.tmHeight + 1) / 2, 1440, kDpi);
  const int32_t linePitch = platform::MulDiv(metrics.tmHeight + 3 * metrics.tmDescent, 1440, kDpi);
  return {textWidth / charPitch, textHeight / linePitch};
}

TEST_F(PrinterInfoTest, FitFontLowersCountsThatDoNotFitAndKeepsThoseThatDo) {
  const platform::UniqueDC dc = PrinterIC();
  CPrinterInfo info;
  info.SetDC(dc.get());
  PageSetupRecord record = Record(DMPAPER_A4, 1, 2100, 2970);
  std::strcpy(font_.FontName, platform::kFaceMsMincho);
  font_.FontSize = 140;
  record.font = &font_;
  record.layout = &layout_;
  const Fit fit = FitOf(dc.get(), platform::kFaceMsMincho, 140);
  // These bounds make sure 80 is too many on both counts and 40 characters fit, so each branch of
  // FitFont below is reached.
  ASSERT_GT(fit.chars, 40);
  ASSERT_LT(fit.chars, 80);
  ASSERT_LT(fit.lines, 80);

  layout_.Chars = 80;
  layout_.Lines = 80;
  // Counts too large are lowered to exactly the counts FitOf derives, and one bit reports both.
  EXPECT_EQ(info.FitFont(record), kChangedCharsOrLines);
  EXPECT_EQ(layout_.Chars, fit.chars);
  EXPECT_EQ(layout_.Lines, fit.lines);

  layout_.Chars = 40;
  layout_.Lines = 20;
  EXPECT_EQ(info.FitFont(record), 0);
  EXPECT_EQ(layout_.Chars, 40);
  EXPECT_EQ(layout_.Lines, 20);

  // Counts that fit with a face that is not there: the face is replaced.
  std::strcpy(font_.FontName, "NoSuchFace");
  layout_.Chars = 10;
  layout_.Lines = 10;
  // Counts that fit are left alone, but a missing face is replaced and reported with its own bit.
  EXPECT_EQ(info.FitFont(record), kChangedFace);
  EXPECT_STRNE(font_.FontName, "NoSuchFace");
}

TEST_F(PrinterInfoTest, FitPageSetupFitsTheFontOnThePrintersResolution) {
  CPrinterInfo info;
  ASSERT_EQ(info.Open("Office"), kPrinterOk);
  PageSetupRecord record = Record(DMPAPER_A4, 1, 2100, 2970);
  std::strcpy(font_.FontName, platform::kFaceMsMincho);
  font_.FontSize = 140;
  layout_.Chars = 80;
  layout_.Lines = 20;
  record.font = &font_;
  record.layout = &layout_;
  // No DC is set: FitPageSetup measures on the opened printer. 80 characters are lowered, and 20
  // lines, which fit, stay.
  const int bits = info.FitPageSetup(record);
  EXPECT_EQ(bits, kChangedResolution | kChangedCharsOrLines);
  EXPECT_LT(layout_.Chars, 80);
  EXPECT_EQ(layout_.Lines, 20);
}

TEST_F(PrinterInfoTest, TheScreensPageSetupMeasuresAtThreeHundredDots) {
  CPrinterInfo info;
  PageSetupRecord record = Record(DMPAPER_A4, 1, 2100, 2970);
  std::strcpy(font_.FontName, platform::kFaceMsMincho);
  record.font = &font_;
  number_.AreaRectStr = RECT{};
  record.pageNumber = &number_;
  // Without a printer, the resolution is kScreenPageSetupDpi and the page number band runs to the
  // paper's bottom edge, 2970, since there is no border.
  EXPECT_EQ(info.GetScreenPageSetup(nullptr, record), kChangedResolution | kChangedPageNumber);
  EXPECT_EQ(paper_.dpiDC[0], kScreenPageSetupDpi);
  EXPECT_EQ(paper_.dpiDC[1], kScreenPageSetupDpi);
  // No printable border on the screen.
  EXPECT_EQ(number_.AreaRectStr, (RECT{300, 2670, 1800, 2970}));

  // On a printer: its resolution and its border.
  paper_.dpiDC[0] = paper_.dpiDC[1] = 0;
  number_.AreaRectStr = RECT{};
  EXPECT_EQ(info.GetScreenPageSetup("Office", record), kChangedResolution | kChangedPageNumber);
  EXPECT_EQ(paper_.dpiDC[0], kDpi);
  EXPECT_EQ(number_.AreaRectStr, (RECT{300, 2670, 1800, 2920}));
  // Known resolutions stay.
  EXPECT_EQ(info.GetScreenPageSetup("Office", record), 0);
}

TEST_F(PrinterInfoTest, TheDefaultPrinterIsTheOneTheProfileNamesUnlessHidden) {
  PrinterModel office = OfficePrinter();
  // Only the first port of a comma-separated list is reported.
  office.port = "USB1:,USB2:";
  office.attributes |= platform::PRINTER_ATTRIBUTE_DEFAULT;
  PrinterModel hidden = UprightPrinter("Hidden", false);
  hidden.attributes |= platform::PRINTER_ATTRIBUTE_HIDDEN;
  const platform::ScopedPrinters printers({office, UprightPrinter("Upright", false), hidden});
  framework::CString name;
  framework::CString port;
  // With no device value in the registry, the printer marked as default is chosen.
  EXPECT_EQ(CPrinterInfo::GetDefaultPrinter(name, port), 1);
  EXPECT_STREQ(name, "Office");
  EXPECT_STREQ(port, "USB1:");

  constexpr char kDevices[] = "Software\\Microsoft\\Windows NT\\CurrentVersion\\windows";
  struct Case {
    const char* device;
    int expected;
    const char* name;
  };
  const Case cases[] = {
      {"Upright,winspool,LPT1:", 1, "Upright"},
      {"Hidden,winspool,LPT1:", 0, ""},
      {"Missing,winspool,LPT1:", 0, ""},
      {",,,", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    // The device value's first comma-separated field names the printer. A hidden, missing or empty
    // name makes the call return 0.
    registry_.WriteString(platform::RegistryHive::kCurrentUser, kDevices, "device", c.device);
    // The name is cleared first, so a failed call shows as an empty name.
    name = "";
    EXPECT_EQ(CPrinterInfo::GetDefaultPrinter(name, port), c.expected);
    EXPECT_STREQ(name, c.name);
  }
}

}  // namespace
