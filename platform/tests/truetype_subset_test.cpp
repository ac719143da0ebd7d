/*
 * Tests TrueTypeFont's opening, facts, advances and subsetting by reading results back through
 * FreeType and comparing them with the face FreeType opens from the untouched file. Big-endian
 * helpers read and patch sfnt bytes, Directory parses the table directory, and ExpectSoundFontFile
 * checks the layout and checksums of every subset. A parameterised test subsets three installed
 * faces, and another builds a two-face collection in a temporary folder. A table of damages
 * patches a copy of one face and writes it out; each copy must either be refused by Open or
 * produce subsets FreeType can read. All tests read fonts from fixed system paths.
 */
#include "platform/truetype_subset.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/tests/temp_folder.h"

namespace platform {
namespace {

constexpr char kIpaGothic[] = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
constexpr char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr char kDejaVuSansMono[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr char kDejaVuSansOblique[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf";
constexpr char kCffFont[] = "/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf";
constexpr char kType1Font[] = "/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1";

// A file that cannot be read yields an empty string; the damage test asserts non-empty before
// patching.
std::string ReadFile(const std::string& path) { return ReadWholeFile(path).value_or(""); }

void WriteFile(const std::string& path, const std::string& bytes) {
  // The temporary stream is flushed and closed at the end of the statement, so the file is
  // complete before Open reads it.
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

uint32_t U16At(const std::string& bytes, size_t at) {
  // Font data is big-endian: the bytes 0x01 0x02 read as 0x0102. The caller must keep at+1 inside
  // the string.
  return uint32_t(uint8_t(bytes[at])) << 8 | uint8_t(bytes[at + 1]);
}
uint32_t U32At(const std::string& bytes, size_t at) {
  return U16At(bytes, at) << 16 | U16At(bytes, at + 2);
}
void PutU16At(std::string& bytes, size_t at, uint32_t value) {
  bytes[at] = char(value >> 8);
  bytes[at + 1] = char(value);
}
void PutU32At(std::string& bytes, size_t at, uint32_t value) {
  // The high half is written first, so 0x00010000 becomes the bytes 00 01 00 00.
  PutU16At(bytes, at, value >> 16);
  PutU16At(bytes, at + 2, value & 0xFFFF);
}

// A table's entry in a font file's directory.
struct TableRecord {
  size_t at;  // of the record itself
  std::string tag;
  uint32_t checksum, offset, length;
};

std::vector<TableRecord> Directory(const std::string& file) {
  std::vector<TableRecord> records;
  // The table count sits at byte 4 of the offset table. Records are 16 bytes each from byte 12, so
  // record 2 starts at 44, with checksum at +4, offset at +8 and length at +12.
  const size_t count = U16At(file, 4);
  for (size_t i = 0; i < count; ++i) {
    const size_t at = 12 + i * 16;
    records.push_back(
        {at, file.substr(at, 4), U32At(file, at + 4), U32At(file, at + 8), U32At(file, at + 12)});
  }
  return records;
}

TableRecord RecordOf(const std::string& file, const std::string& tag) {
  for (const TableRecord& record : Directory(file)) {
    if (record.tag == tag) return record;
  }
  // A missing table is reported as a test failure, and a zeroed record is returned so callers
  // carry on with offset 0.
  ADD_FAILURE() << "no table " << tag;
  return {};
}

uint32_t SumOfWords(const std::string& bytes, size_t offset, size_t length) {
  uint32_t sum = 0;
  // Additions wrap modulo 2^32 as the format's checksums do; length must be a multiple of 4, which
  // callers ensure by padding.
  for (size_t at = offset; at < offset + length; at += 4) sum += U32At(bytes, at);
  return sum;
}

// The file holds exactly `tags`, sorted, each 4-byte aligned and padded,
// with the checksums a font file carries.
void ExpectSoundFontFile(const std::string& file, const std::vector<std::string>& tags) {
  ASSERT_EQ(file.size() % 4, 0u);
  std::vector<std::string> found;
  for (const TableRecord& record : Directory(file)) {
    found.push_back(record.tag);
    EXPECT_EQ(record.offset % 4, 0u) << record.tag;
    // Lengths are rounded up to 4, so a 54-byte table is summed as 56 bytes, and that padding must
    // lie inside the file.
    ASSERT_LE(record.offset + ((record.length + 3) & ~3u), file.size()) << record.tag;
    std::string table = file.substr(record.offset, (record.length + 3) & ~3u);
    // head's checksum adjustment at byte 8 is excluded from head's own checksum, so it is zeroed
    // in this copy before summing.
    if (record.tag == "head") PutU32At(table, 8, 0);
    EXPECT_EQ(SumOfWords(table, 0, table.size()), record.checksum) << record.tag;
  }
  EXPECT_EQ(found, tags);
  // With the adjustment in place, the whole file sums to the fixed constant the format defines.
  EXPECT_EQ(SumOfWords(file, 0, file.size()), 0xB1B0AFBAu);
  EXPECT_EQ(U16At(file, RecordOf(file, "head").offset + 50), 1u) << "long loca offsets";
}

struct FaceCloser {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using UniqueFace = std::unique_ptr<FT_FaceRec_, FaceCloser>;

// FreeType reads the fonts back as a PDF viewer's rasterizer would.
class TrueTypeSubsetTest : public ::testing::Test {
 protected:
  // Each test gets its own FreeType library; faces held in the test body are closed before
  // TearDown releases it.
  void SetUp() override { ASSERT_EQ(FT_Init_FreeType(&library_), 0); }
  void TearDown() override { FT_Done_FreeType(library_); }

  UniqueFace OpenFace(const std::string& path, int index = 0) {
    FT_Face face = nullptr;
    // A failed open yields a null UniqueFace, which the tests check with ASSERT_NE.
    return UniqueFace(FT_New_Face(library_, path.c_str(), index, &face) == 0 ? face : nullptr);
  }
  // `bytes` must outlive the face.
  UniqueFace FaceOver(const std::string& bytes) {
    FT_Face face = nullptr;
    const auto* data = reinterpret_cast<const FT_Byte*>(bytes.data());
    return UniqueFace(
        FT_New_Memory_Face(library_, data, FT_Long(bytes.size()), 0, &face) == 0 ? face : nullptr);
  }

  FT_Library library_ = nullptr;
};

// A glyph as FreeType loads it in design units.
struct Outline {
  std::vector<std::pair<FT_Pos, FT_Pos>> points;
  std::vector<short> contours;
  std::vector<char> tags;
  FT_Pos advance = 0;
  bool operator==(const Outline&) const = default;
};

std::optional<Outline> LoadOutline(FT_Face face, unsigned glyph) {
  // FT_LOAD_NO_SCALE keeps points and advance in font units, so outlines from two files compare
  // exactly; composites come back already resolved into points.
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) != 0) return std::nullopt;
  const FT_Outline& outline = face->glyph->outline;
  Outline loaded;
  for (int i = 0; i < outline.n_points; ++i) {
    loaded.points.emplace_back(outline.points[i].x, outline.points[i].y);
  }
  loaded.contours.assign(outline.contours, outline.contours + outline.n_contours);
  loaded.tags.assign(outline.tags, outline.tags + outline.n_points);
  loaded.advance = face->glyph->advance.x;
  return loaded;
}

std::vector<unsigned> ComponentsOf(FT_Face face, unsigned glyph) {
  std::vector<unsigned> components;
  // FT_LOAD_NO_RECURSE keeps a composite unflattened so its direct component ids can be listed;
  // simple or unloadable glyphs give an empty list.
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_RECURSE) != 0 ||
      face->glyph->format != FT_GLYPH_FORMAT_COMPOSITE) {
    return components;
  }
  for (FT_UInt i = 0; i < face->glyph->num_subglyphs; ++i) {
    FT_Int index, arg1, arg2;
    FT_UInt flags;
    FT_Matrix transform;
    FT_Get_SubGlyph_Info(face->glyph, i, &index, &flags, &arg1, &arg2, &transform);
    components.push_back(unsigned(index));
  }
  return components;
}

void AddWithComponents(FT_Face face, unsigned glyph, std::set<unsigned>& glyphs) {
  // A glyph already in the set is not expanded again, which ends the recursion even when
  // components refer back to each other.
  if (!glyphs.insert(glyph).second) return;
  for (unsigned component : ComponentsOf(face, glyph)) AddWithComponents(face, component, glyphs);
}

// The first composite glyph with a composite among its components.
std::optional<unsigned> NestedComposite(FT_Face face) {
  // Every glyph id is scanned in order, so the answer is the lowest such id.
  for (unsigned glyph = 0; glyph < unsigned(face->num_glyphs); ++glyph) {
    for (unsigned component : ComponentsOf(face, glyph)) {
      if (!ComponentsOf(face, component).empty()) return glyph;
    }
  }
  return std::nullopt;
}

struct SubsetCase {
  const char* name;
  const char* path;
  std::u32string shown;
  bool withNestedComposite;
};

void PrintTo(const SubsetCase& c, std::ostream* os) { *os << c.name; }

class ShownGlyphsTest : public TrueTypeSubsetTest,
                        public ::testing::WithParamInterface<SubsetCase> {};

// The subset keeps the shown glyphs, their components and .notdef exactly as
// the face draws them, at the same ids, and nothing else.
TEST_P(ShownGlyphsTest, SubsetDrawsShownGlyphsAsTheFaceDoes) {
  const SubsetCase& c = GetParam();
  std::unique_ptr<TrueTypeFont> font = TrueTypeFont::Open(c.path, 0);
  ASSERT_NE(font, nullptr);
  UniqueFace original = OpenFace(c.path);
  ASSERT_NE(original, nullptr);

  std::vector<uint16_t> shown;
  // Characters map to ids through the original face's cmap; the subset carries no cmap, so
  // everything afterwards is compared by id.
  for (char32_t ch : c.shown) shown.push_back(uint16_t(FT_Get_Char_Index(original.get(), ch)));
  if (c.withNestedComposite) {
    std::optional<unsigned> composite = NestedComposite(original.get());
    ASSERT_TRUE(composite.has_value());
    shown.push_back(uint16_t(*composite));
  }
  shown.push_back(shown.front());     // shown twice
  shown.push_back(uint16_t(0xFFFF));  // past the glyph count
  // kept starts with .notdef, id 0, and gains each in-range shown glyph with its components;
  // 0xFFFF is skipped because it is not below num_glyphs.
  std::set<unsigned> kept = {0};
  for (uint16_t glyph : shown) {
    if (glyph < original->num_glyphs) AddWithComponents(original.get(), glyph, kept);
  }

  const std::string subset = font->Subset(shown);
  // The subset carries only these nine tables, sorted by tag.
  ExpectSoundFontFile(subset,
                      {"cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "prep"});
  UniqueFace face = FaceOver(subset);
  ASSERT_NE(face, nullptr);
  // The glyph count is unchanged so ids keep their meaning; dropped glyphs remain as empty slots.
  EXPECT_EQ(face->num_glyphs, original->num_glyphs);
  EXPECT_EQ(face->units_per_EM, original->units_per_EM);
  for (unsigned glyph : kept) {
    std::optional<Outline> outline = LoadOutline(original.get(), glyph);
    ASSERT_TRUE(outline.has_value()) << glyph;
    // A kept glyph without points would make the comparison trivial, so each must have an outline
    // in the original.
    EXPECT_FALSE(outline->points.empty()) << glyph;
    EXPECT_EQ(LoadOutline(face.get(), glyph), outline) << glyph;
  }
  size_t unkeptWithOutline = 0;
  // Every 97th id is sampled to bound run time; each unkept one must still load, but with no
  // points.
  for (unsigned glyph = 0; glyph < unsigned(original->num_glyphs); glyph += 97) {
    if (kept.contains(glyph)) continue;
    std::optional<Outline> cut = LoadOutline(face.get(), glyph);
    ASSERT_TRUE(cut.has_value()) << glyph;
    EXPECT_TRUE(cut->points.empty()) << glyph;
    if (!LoadOutline(original.get(), glyph)->points.empty()) ++unkeptWithOutline;
  }
  // This requires the sample to hit at least one glyph that had an outline, so the emptiness
  // checks carried weight.
  EXPECT_GT(unkeptWithOutline, 0u);
  // A subset under a tenth of the source file shows the glyph data really was cut.
  EXPECT_LT(subset.size(), ReadFile(c.path).size() / 10);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, ShownGlyphsTest,
    ::testing::Values(SubsetCase{"IpaGothic", kIpaGothic, U"日本語の漢字、かなカナＡ鬱A", false},
                      SubsetCase{"DejaVuSans", kDejaVuSans, U"AéǺ", true},
                      SubsetCase{"DejaVuSansMono", kDejaVuSansMono, U"Ab", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The descriptor's facts and the widths are the face's own.
TEST_F(TrueTypeSubsetTest, FactsAndAdvancesAreTheFacesOwn) {
  for (const char* path : {kIpaGothic, kDejaVuSans, kDejaVuSansMono, kDejaVuSansOblique}) {
    SCOPED_TRACE(path);
    std::unique_ptr<TrueTypeFont> font = TrueTypeFont::Open(path, 0);
    ASSERT_NE(font, nullptr);
    UniqueFace face = OpenFace(path);
    ASSERT_NE(face, nullptr);
    const TrueTypeFacts& facts = font->Facts();
    EXPECT_EQ(facts.unitsPerEm, face->units_per_EM);
    EXPECT_EQ(facts.xMin, face->bbox.xMin);
    EXPECT_EQ(facts.yMin, face->bbox.yMin);
    EXPECT_EQ(facts.xMax, face->bbox.xMax);
    EXPECT_EQ(facts.yMax, face->bbox.yMax);
    const auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face.get(), FT_SFNT_HHEA));
    EXPECT_EQ(facts.ascent, hhea->Ascender);
    EXPECT_EQ(facts.descent, hhea->Descender);
    EXPECT_LT(facts.descent, 0);
    const auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face.get(), FT_SFNT_OS2));
    // The expected cap height is the OS/2 value from table version 2 on, otherwise the hhea
    // ascender.
    EXPECT_EQ(facts.capHeight, os2->version >= 2 ? os2->sCapHeight : hhea->Ascender);
    const auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face.get(), FT_SFNT_POST));
    // post stores the angle as 16.16 fixed point, so dividing by 65536 gives it as a double.
    EXPECT_EQ(facts.italicAngle, post->italicAngle / 65536.0);
    EXPECT_EQ(facts.fixedPitch, post->isFixedPitch != 0);
    EXPECT_EQ(facts.glyphCount, face->num_glyphs);

    std::vector<FT_Fixed> advances(size_t(face->num_glyphs));
    // Advances for all glyphs are read in one call, in font units to match AdvanceOf.
    ASSERT_EQ(FT_Get_Advances(face.get(), 0, FT_UInt(face->num_glyphs), FT_LOAD_NO_SCALE,
                              advances.data()),
              0);
    for (uint16_t glyph = 0; glyph < facts.glyphCount; ++glyph) {
      ASSERT_EQ(font->AdvanceOf(glyph), advances[glyph]) << glyph;
    }
    // An id equal to the glyph count is one past the last glyph and yields 0.
    EXPECT_EQ(font->AdvanceOf(facts.glyphCount), 0);
  }
  EXPECT_TRUE(TrueTypeFont::Open(kDejaVuSansMono, 0)->Facts().fixedPitch);
  EXPECT_LT(TrueTypeFont::Open(kDejaVuSansOblique, 0)->Facts().italicAngle, -10);
  EXPECT_EQ(TrueTypeFont::Open(kIpaGothic, 0)->Facts().capHeight, 1538);
}

TEST_F(TrueTypeSubsetTest, OtherFontsAndMissingFilesAreRefused) {
  // CFF-flavoured and Type 1 files are refused, as are a missing path, a directory, and a face
  // index that is negative or past a single-face file's only face.
  EXPECT_EQ(TrueTypeFont::Open(kCffFont, 0), nullptr);
  EXPECT_EQ(TrueTypeFont::Open(kType1Font, 0), nullptr);
  EXPECT_EQ(TrueTypeFont::Open("/nonexistent/font.ttf", 0), nullptr);
  EXPECT_EQ(TrueTypeFont::Open("/usr/share/fonts", 0), nullptr);
  EXPECT_EQ(TrueTypeFont::Open(kDejaVuSans, 1), nullptr);
  EXPECT_EQ(TrueTypeFont::Open(kDejaVuSans, -1), nullptr);
}

// Two single faces in one collection: each face's tables stay where the
// collection puts them, at offsets from the collection's start.
std::string Collection(const std::vector<std::string>& faces) {
  // The header is the tag, then four version bytes, the face count at byte 8 and one 4-byte offset
  // per face from byte 12. With two faces, the first face therefore begins at byte 20.
  std::string file = "ttcf";
  file += std::string("\0\1\0\0", 4);
  file += std::string(4 + 4 * faces.size(), '\0');
  PutU32At(file, 8, uint32_t(faces.size()));
  for (size_t i = 0; i < faces.size(); ++i) {
    const size_t base = file.size();
    PutU32At(file, 12 + 4 * i, uint32_t(base));
    file += faces[i];
    for (const TableRecord& record : Directory(faces[i])) {
      // Table offsets in a collection count from the collection's start, so each record's offset
      // field, 8 bytes into the record, gains the face's base.
      PutU32At(file, base + record.at + 8, uint32_t(base + record.offset));
    }
    // Padding keeps the next face's base on a 4-byte boundary.
    file.resize((file.size() + 3) & ~size_t(3), '\0');
  }
  return file;
}

TEST_F(TrueTypeSubsetTest, CollectionFaceIsReadAtItsIndex) {
  test::TempFolder folder("truetype-subset");
  const std::string path = folder.string() + "/faces.ttc";
  WriteFile(path, Collection({ReadFile(kDejaVuSansMono), ReadFile(kDejaVuSans)}));
  UniqueFace collected = OpenFace(path, 1);
  ASSERT_NE(collected, nullptr) << "FreeType reads the collection";

  std::unique_ptr<TrueTypeFont> font = TrueTypeFont::Open(path, 1);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->Facts().glyphCount, collected->num_glyphs);
  // Index 1 is the second, proportional face, so its facts must not be those of the monospaced
  // first face.
  EXPECT_FALSE(font->Facts().fixedPitch);
  const auto a = uint16_t(FT_Get_Char_Index(collected.get(), 'a'));
  const std::string subset = font->Subset(std::vector<uint16_t>{a});
  UniqueFace face = FaceOver(subset);
  ASSERT_NE(face, nullptr);
  // The glyph id comes from the collected face, and its outline must match after subsetting.
  EXPECT_EQ(LoadOutline(face.get(), a), LoadOutline(collected.get(), a));

  ASSERT_NE(TrueTypeFont::Open(path, 0), nullptr);
  EXPECT_TRUE(TrueTypeFont::Open(path, 0)->Facts().fixedPitch);
  // With two faces, index 2 and index -1 are out of range.
  EXPECT_EQ(TrueTypeFont::Open(path, 2), nullptr);
  EXPECT_EQ(TrueTypeFont::Open(path, -1), nullptr);
}

// A damaged copy of DejaVu Sans (long 'loca' offsets, nested composites).
struct Damage {
  const char* name;
  std::function<void(std::string& file)> apply;
  bool refused;  // else the font may open, and then cuts a sound font
};

// Calls `change` for each composite among the first glyphs of a face with
// long 'loca' offsets, with the composite's place in the file and its
// 'loca' entry's.
void ChangeComposites(
    std::string& f,
    const std::function<void(unsigned glyph, size_t start, size_t locaEntry)>& change) {
  // Long loca entries are 4 bytes each: glyph g's data spans from entry g to entry g+1, counted
  // from glyf's start.
  const size_t loca = RecordOf(f, "loca").offset;
  const size_t glyf = RecordOf(f, "glyf").offset;
  for (unsigned glyph = 0; glyph < 2000; ++glyph) {
    const size_t locaEntry = loca + glyph * 4;
    const size_t start = glyf + U32At(f, locaEntry);
    // Only glyphs with data count, and a negative numberOfContours, high bit 0x8000 of the first
    // field, marks a composite. Only the first 2000 ids are scanned.
    if (U32At(f, locaEntry + 4) > U32At(f, locaEntry) && (U16At(f, start) & 0x8000)) {
      change(glyph, start, locaEntry);
    }
  }
}

// Each lambda patches the copy in place through the format's fields. These include head's magic at
// 12 and loca format at 50, maxp's glyph count at 4, hhea's long metric count at 34, and a
// record's offset at +8 and length at +12. refused marks the cases Open must reject; the rest,
// such as a name table pointing past the end, are expected to open.
const Damage kDamages[] = {
    {"Empty", [](std::string& f) { f.clear(); }, true},
    {"ElevenBytes", [](std::string& f) { f.resize(11); }, true},
    {"DirectoryOnly", [](std::string& f) { f.resize(12 + 16 * Directory(f).size()); }, true},
    {"CutInHead", [](std::string& f) { f.resize(RecordOf(f, "head").offset + 27); }, true},
    {"CutInLoca", [](std::string& f) { f.resize(RecordOf(f, "loca").offset + 1001); }, true},
    {"CutInGlyf",
     [](std::string& f) {
       const TableRecord glyf = RecordOf(f, "glyf");
       // Half the glyf table is cut off, so the later glyphs' data lies past the end.
       f.resize(glyf.offset + glyf.length / 2);
     },
     true},
    {"CutInHmtx", [](std::string& f) { f.resize(RecordOf(f, "hmtx").offset + 2); }, true},
    {"LastByteCut", [](std::string& f) { f.pop_back(); }, true},
    {"UnreadTablePastTheEnd",
     [](std::string& f) { PutU32At(f, RecordOf(f, "name").at + 8, uint32_t(f.size())); }, false},
    {"HeadPastTheEnd",
     [](std::string& f) { PutU32At(f, RecordOf(f, "head").at + 8, uint32_t(f.size())); }, true},
    {"GlyfPastTheEnd", [](std::string& f) { PutU32At(f, RecordOf(f, "glyf").at + 8, 0xFFFFFFF0u); },
     true},
    {"LocaLongerThanTheFile",
     [](std::string& f) { PutU32At(f, RecordOf(f, "loca").at + 12, 0xFFFFFFFFu); }, true},
    {"TableCountPastTheFile", [](std::string& f) { PutU16At(f, 4, 0xFFFF); }, true},
    {"CffVersion", [](std::string& f) { f.replace(0, 4, "OTTO"); }, true},
    {"HeadMagicWrong", [](std::string& f) { PutU32At(f, RecordOf(f, "head").offset + 12, 0); },
     true},
    {"LocaFormatUnknown", [](std::string& f) { PutU16At(f, RecordOf(f, "head").offset + 50, 2); },
     true},
    {"GlyphCountPastLoca",
     [](std::string& f) { PutU16At(f, RecordOf(f, "maxp").offset + 4, 0xFFFF); }, true},
    {"NoGlyphs", [](std::string& f) { PutU16At(f, RecordOf(f, "maxp").offset + 4, 0); }, true},
    {"NoLongMetrics", [](std::string& f) { PutU16At(f, RecordOf(f, "hhea").offset + 34, 0); },
     true},
    {"LongMetricsPastHmtx",
     [](std::string& f) { PutU16At(f, RecordOf(f, "hhea").offset + 34, 0xFFFF); }, true},
    {"HmtxShort",
     [](std::string& f) {
       const TableRecord hhea = RecordOf(f, "hhea");
       // The hmtx length is cut to the long metrics alone, 4 bytes each, dropping the trailing
       // side bearings; Open may still accept it.
       PutU32At(f, RecordOf(f, "hmtx").at + 12, U16At(f, hhea.offset + 34) * 4);
     },
     false},
    {"LocaBackwardsAndPastGlyf",
     [](std::string& f) {
       const size_t loca = RecordOf(f, "loca").offset;
       // For even ids 36 to 58, a glyph's start becomes the entry two further on and its end
       // becomes 0xFFFFFF00, so offsets run backwards and far past glyf.
       for (unsigned glyph = 36; glyph < 60; glyph += 2) {
         PutU32At(f, loca + glyph * 4, U32At(f, loca + glyph * 4 + 8));
         PutU32At(f, loca + glyph * 4 + 4, 0xFFFFFF00u);
       }
     },
     false},
    {"CompositesNameThemselves",
     [](std::string& f) {
       ChangeComposites(
           f, [&](unsigned glyph, size_t start, size_t) { PutU16At(f, start + 12, glyph); });
     },
     false},
    {"CompositesClaimMoreComponents",
     [](std::string& f) {
       ChangeComposites(f, [&](unsigned, size_t start, size_t locaEntry) {
         // 0x0020 flags that another component follows, while the glyph's length is cut to 15
         // bytes, so that component would lie past the glyph's end.
         PutU16At(f, start + 10, U16At(f, start + 10) | 0x0020);
         PutU32At(f, locaEntry + 4, U32At(f, locaEntry) + 15);
       });
     },
     false},
};

void PrintTo(const Damage& damage, std::ostream* os) { *os << damage.name; }

class DamagedFontTest : public TrueTypeSubsetTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFontTest, IsRefusedOrCutsASoundFont) {
  std::string file = ReadFile(kDejaVuSans);
  ASSERT_FALSE(file.empty());
  GetParam().apply(file);
  test::TempFolder folder("truetype-subset");
  const std::string path = folder.string() + "/damaged.ttf";
  WriteFile(path, file);

  std::unique_ptr<TrueTypeFont> font = TrueTypeFont::Open(path, 0);
  // Refused cases need only a null result; the others must open and survive subsetting.
  if (GetParam().refused) {
    EXPECT_EQ(font, nullptr);
    return;
  }
  ASSERT_NE(font, nullptr);
  // every holds ids 0 to glyphCount-1, and subsets of the first 64 ids and of all ids are each
  // checked.
  std::vector<uint16_t> every(font->Facts().glyphCount);
  for (size_t glyph = 0; glyph < every.size(); ++glyph) every[glyph] = uint16_t(glyph);
  for (std::span<const uint16_t> shown :
       {std::span<const uint16_t>(every).first(64), std::span<const uint16_t>(every)}) {
    const std::string subset = font->Subset(shown);
    ExpectSoundFontFile(subset,
                        {"cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "prep"});
    UniqueFace face = FaceOver(subset);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->num_glyphs, font->Facts().glyphCount);
    // The outlines are not compared with anything; each shown glyph only has to load from the
    // subset of the damaged font without ending the run.
    for (uint16_t glyph : shown) LoadOutline(face.get(), glyph);
  }
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedFontTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
