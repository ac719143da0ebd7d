/*
 * Checks the font layer against two services: the host service, where the Windows Japanese face
 * names are listed and measured as their IPA faces, and a synthetic service whose widths and
 * metrics are fixed, so results can be asserted to the unit. Faces are looked up directly with
 * FindFace on a given service, or through the service a ScopedFontService installs for its
 * lifetime, which enumeration and font creation then use. Each metric test creates a font, selects
 * it into the desktop DC and reads metrics back, so the font must stay alive while those reads
 * happen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/host_fonts.h"
#include "platform/sjis.h"
#include "platform/synthetic_fonts.h"
#include "platform/texts.h"

namespace platform {
namespace {

// Unwraps the conversion with value(), so each spelling below is compared as the same Shift-JIS
// bytes that the face-name constants hold.
std::string Sjis(const char* utf8) { return Utf8ToSjis(utf8).value(); }

// The Japanese names spelled here in UTF-8 must convert to exactly the constants' code page 932
// bytes, full-width letters and space included, while the symbol face is plain ASCII.
TEST(FaceNamesTest, AreTheirCp932Spellings) {
  EXPECT_EQ(kFaceMsMincho, Sjis("ＭＳ 明朝"));
  EXPECT_EQ(kFaceMsGothic, Sjis("ＭＳ ゴシック"));
  EXPECT_EQ(kFaceMsPMincho, Sjis("ＭＳ Ｐ明朝"));
  EXPECT_EQ(kFaceMsPGothic, Sjis("ＭＳ Ｐゴシック"));
  EXPECT_EQ(kFaceZntSymbol, std::string("ZNT Symbol"));
}

// One instance per Windows face: its name and the pitch its pitch-and-family byte must carry.
struct MappedFace {
  const char* name;
  uint8_t pitch;
};

class HostFaceTest : public ::testing::TestWithParam<MappedFace> {};

// The Windows names stand for the IPA faces, with the IPA faces' metrics.
TEST_P(HostFaceTest, WindowsNameIsListedAndMeasuresLikeItsIpaFace) {
  const FaceDescription* face = FindFace(HostFontService(), GetParam().name);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->charSet, SHIFTJIS_CHARSET);
  // The low two bits of pitchAndFamily hold the pitch, FIXED_PITCH or VARIABLE_PITCH.
  EXPECT_EQ(face->pitchAndFamily & 3, GetParam().pitch);
  EXPECT_TRUE(face->trueType);
  // The vertical variant, named with a leading "@", must be listed as well.
  EXPECT_NE(FindFace(HostFontService(), std::string("@") + GetParam().name), nullptr);

  LOGFONTA lf;
  // A negative height asks for an em of 2048 pixels, so the metrics below read directly as units
  // of a 2048 em: ascent 1802 plus descent 246 make 2048.
  lf.lfHeight = -2048;
  std::strcpy(lf.lfFaceName, GetParam().name);
  UniqueFont font = CreateFontIndirectA(lf);
  ASSERT_NE(font, nullptr);
  HDC dc = GetDesktopDC();
  SelectObject(dc, font.get());
  OUTLINETEXTMETRICA otm;
  ASSERT_TRUE(GetOutlineTextMetricsA(dc, &otm));
  EXPECT_EQ(otm.otmEMSquare, 2048u);
  EXPECT_EQ(otm.otmAscent, 1802);
  EXPECT_EQ(otm.otmDescent, 246);
  int32_t width = 0;
  ASSERT_TRUE(GetCharWidthA(dc, 0x82A0, 0x82A0, &width));  // あ
  // In the fixed faces あ takes the full em and 'i' half of it, 1024; in the proportional faces あ
  // is narrower than the em.
  if (GetParam().pitch == FIXED_PITCH) {
    EXPECT_EQ(width, 2048);
    ASSERT_TRUE(GetCharWidthA(dc, 'i', 'i', &width));
    EXPECT_EQ(width, 1024);
  } else {
    EXPECT_LT(width, 2048);
  }
}

INSTANTIATE_TEST_SUITE_P(Mapped, HostFaceTest,
                         ::testing::Values(MappedFace{kFaceMsMincho, FIXED_PITCH},
                                           MappedFace{kFaceMsGothic, FIXED_PITCH},
                                           MappedFace{kFaceMsPMincho, VARIABLE_PITCH},
                                           MappedFace{kFaceMsPGothic, VARIABLE_PITCH}));

TEST(HostFontsTest, IpaFacesKeepTheirOwnNamesAndTheMarkFaceIsASymbolFace) {
  EXPECT_NE(FindFace(HostFontService(), "IPAMincho"), nullptr);
  EXPECT_NE(FindFace(HostFontService(), Sjis("IPA明朝")), nullptr);
  const FaceDescription* marks = FindFace(HostFontService(), kFaceZntSymbol);
  ASSERT_NE(marks, nullptr);
  EXPECT_EQ(marks->charSet, SYMBOL_CHARSET);
  LOGFONTA lf;
  // A face name the service does not list yields a null font.
  std::strcpy(lf.lfFaceName, "No Such Face");
  EXPECT_EQ(CreateFontIndirectA(lf), nullptr);
}

// The enumeration the font dialogs fill their lists from: every face once,
// the vertical faces under their own "@" names so that callers can leave
// them out, and each entry's set, style and script.
TEST(HostFontsTest, EnumerationListsEachFaceOnceWithItsSetAndScript) {
  // Enumeration reads the current service, so the host service is installed for this test's
  // lifetime.
  ScopedFontService scope(HostFontService());
  std::map<std::string, ENUMLOGFONTEXA> seen;
  std::vector<std::string> twice;
  LOGFONTA filter;
  filter.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExA(GetDesktopDC(), filter,
                      [&](const LOGFONTA& lf, const TEXTMETRICA& tm, uint32_t type) {
                        // The callback's LOGFONTA is read as the start of an ENUMLOGFONTEXA to
                        // reach the full name, style and script stored after it.
                        const auto& entry = reinterpret_cast<const ENUMLOGFONTEXA&>(lf);
                        EXPECT_EQ(tm.tmCharSet, lf.lfCharSet);
                        EXPECT_STREQ(entry.elfFullName, lf.lfFaceName);
                        EXPECT_STREQ(entry.elfStyle, "Regular");
                        if (lf.lfCharSet != SYMBOL_CHARSET) {
                          EXPECT_EQ(type, TRUETYPE_FONTTYPE);
                        }
                        // emplace keeps the first entry per name; a second callback for the same
                        // name is recorded so the check below can name it.
                        if (!seen.emplace(lf.lfFaceName, entry).second)
                          twice.emplace_back(lf.lfFaceName);
                        return 1;
                      });
  // The streamed message is built only when the check fails, so front() is reached only when twice
  // has an entry.
  EXPECT_TRUE(twice.empty()) << twice.front();
  for (const char* name : {kFaceMsMincho, kFaceMsGothic, kFaceMsPGothic}) {
    const auto face = seen.find(name);
    ASSERT_NE(face, seen.end()) << name;
    EXPECT_EQ(face->second.elfLogFont.lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_EQ(std::string(face->second.elfScript), Sjis("日本語"));
    EXPECT_TRUE(seen.contains(std::string("@") + name)) << "its vertical face is reported";
  }
  // Any face in the ANSI set will do; only its script name is checked.
  const auto latin = std::ranges::find_if(
      seen, [](const auto& face) { return face.second.elfLogFont.lfCharSet == ANSI_CHARSET; });
  ASSERT_NE(latin, seen.end());
  EXPECT_EQ(std::string(latin->second.elfScript), Sjis("欧文"));
}

TEST(FontObjectTest, GetObjectAnswersTheFontAsItWasAskedFor) {
  SyntheticFontService synthetic;
  ScopedFontService scope(synthetic);
  LOGFONTA asked;
  asked.lfHeight = -24;
  asked.lfWeight = FW_NORMAL;
  asked.lfItalic = 1;
  std::strcpy(asked.lfFaceName, kSyntheticLatinFace);
  const UniqueFont font = CreateFontIndirectA(asked);
  ASSERT_NE(font, nullptr);
  LOGFONTA read;
  ASSERT_TRUE(GetObjectA(font.get(), &read));
  EXPECT_EQ(read.lfHeight, -24);
  EXPECT_EQ(read.lfItalic, 1);
  EXPECT_STREQ(read.lfFaceName, kSyntheticLatinFace);
  EXPECT_FALSE(GetObjectA(nullptr, &read));
}

TEST(EnumFontFamiliesTest, FiltersByCharacterSetAndNameAndStopsOnZero) {
  SyntheticFontService synthetic;
  ScopedFontService scope(synthetic);
  LOGFONTA filter;
  filter.lfCharSet = SHIFTJIS_CHARSET;
  std::vector<std::string> names;
  EnumFontFamiliesExA(GetDesktopDC(), filter,
                      [&](const LOGFONTA& lf, const TEXTMETRICA&, uint32_t) {
                        names.emplace_back(lf.lfFaceName);
                        return 1;
                      });
  // With a Shift-JIS filter the Latin face is left out, and each Japanese face comes just before
  // its "@" vertical twin, in this order.
  EXPECT_EQ(names,
            (std::vector<std::string>{kSyntheticFixedFace, "@Synthetic Fixed",
                                      kSyntheticProportionalFace, "@Synthetic Proportional"}));
  filter.lfCharSet = DEFAULT_CHARSET;
  std::strcpy(filter.lfFaceName, kSyntheticLatinFace);
  int calls = 0;
  // Naming a face narrows the enumeration to it; returning 0 from the first callback stops
  // enumeration, EnumFontFamiliesExA returns that 0, and calls stays at 1.
  EXPECT_EQ(EnumFontFamiliesExA(GetDesktopDC(), filter,
                                [&](const LOGFONTA& lf, const TEXTMETRICA&, uint32_t type) {
                                  ++calls;
                                  EXPECT_EQ(lf.lfCharSet, ANSI_CHARSET);
                                  EXPECT_EQ(type, TRUETYPE_FONTTYPE);
                                  return 0;
                                }),
            0);
  EXPECT_EQ(calls, 1);
}

// Installs the synthetic service for each test and selects fonts into the desktop DC.
class SyntheticMetricsTest : public ::testing::Test {
 protected:
  SyntheticMetricsTest() : scope_(synthetic_) {}

  // The caller must keep the returned font alive while metrics are read from the DC it is selected
  // into; a width of 0 leaves the width to the face.
  UniqueFont Select(const char* face, int32_t height, int32_t width = 0) {
    LOGFONTA lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    std::strcpy(lf.lfFaceName, face);
    UniqueFont font = CreateFontIndirectA(lf);
    SelectObject(GetDesktopDC(), font.get());
    return font;
  }

  // Declared before scope_, so it is built before the scope installs it and destroyed only after
  // the scope has ended.
  SyntheticFontService synthetic_;
  ScopedFontService scope_;
};

TEST_F(SyntheticMetricsTest, WidthsAndMetricsAreExact) {
  const UniqueFont font = Select(kSyntheticProportionalFace, -2048);
  HDC dc = GetDesktopDC();
  int32_t widths[4] = {};
  // Four slots for codes 0x40 through 0x43; at an em of 2048 pixels the synthetic face gives @
  // 1024 and A 1536.
  ASSERT_TRUE(GetCharWidthA(dc, 0x40, 0x43, widths));  // @ A B C
  EXPECT_EQ(widths[0], 1024);
  EXPECT_EQ(widths[1], 1536);
  ASSERT_TRUE(GetCharWidthA(dc, 0x82A0, 0x82A0, widths));
  EXPECT_EQ(widths[0], 1792);
  // Asking for the width of 0x7F is expected to fail.
  EXPECT_FALSE(GetCharWidthA(dc, 0x7F, 0x7F, widths));
  TEXTMETRICA tm;
  ASSERT_TRUE(GetTextMetricsA(dc, &tm));
  // The height of 2048 is ascent 1792 plus descent 256.
  EXPECT_EQ(tm.tmHeight, 2048);
  EXPECT_EQ(tm.tmAscent, 1792);
  EXPECT_EQ(tm.tmDescent, 256);
  EXPECT_EQ(tm.tmCharSet, SHIFTJIS_CHARSET);
}

TEST_F(SyntheticMetricsTest, PunctuationBlanksShowInAbcWidths) {
  const UniqueFont font = Select(kSyntheticFixedFace, -2048);
  ABC abc[3];
  // A bearing of -1024 is half the 2048 em; for 0x8141 it appears on the right, in C.
  ASSERT_TRUE(GetCharABCWidthsA(GetDesktopDC(), 0x8141, 0x8141, abc));
  EXPECT_EQ(abc[0].abcC, -1024);
  // The opening brackets carry it on the left, in A, and the closing one on the right, in C.
  ASSERT_TRUE(GetCharABCWidthsA(GetDesktopDC(), 0x8169, 0x816B, abc));  // （ ） 〔
  EXPECT_EQ(abc[0].abcA, -1024);
  EXPECT_EQ(abc[1].abcC, -1024);
  EXPECT_EQ(abc[2].abcA, -1024);
}

TEST_F(SyntheticMetricsTest, WidthAndCellHeightScaleTheFont) {
  // A cell height of 16 pixels is an em of 16; a width of 4 halves the
  // natural average of 8.
  const UniqueFont font = Select(kSyntheticFixedFace, 16, 4);
  TEXTMETRICA tm;
  ASSERT_TRUE(GetTextMetricsA(GetDesktopDC(), &tm));
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmAveCharWidth, 4);
  int32_t width = 0;
  // 0x889F is full-width: 16 at an em of 16, halved to 8 by the same width setting that halves the
  // average from 8 to 4.
  ASSERT_TRUE(GetCharWidthA(GetDesktopDC(), 0x889F, 0x889F, &width));
  EXPECT_EQ(width, 8);
}

}  // namespace
}  // namespace platform
