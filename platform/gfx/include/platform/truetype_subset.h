// A TrueType face read straight from its file, and cut down to the glyphs a
// printed document showed, for embedding in the printer's PDF output as a
// CID-keyed font whose CIDs are the face's own glyph ids.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {

// What a PDF font descriptor and width array need of a face, in font design
// units.
struct TrueTypeFacts {
  uint16_t unitsPerEm = 0;
  int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // head
  int16_t ascent = 0, descent = 0;                 // hhea (descent negative)
  int16_t capHeight = 0;    // OS/2 sCapHeight when its version has it, else ascent
  double italicAngle = 0;   // post, in degrees
  bool fixedPitch = false;  // post isFixedPitch
  uint16_t glyphCount = 0;  // maxp
};

// A character and the glyph that shows it.
struct CharacterGlyph {
  char32_t unicode = 0;
  uint16_t glyph = 0;
};

// A TrueType-outline face ('glyf'). The file is mapped, not copied: a
// Japanese face is 5-20 MB, most of which a document never shows.
class TrueTypeFont {
 public:
  // Face `index` of a collection ('ttcf'), or 0 of a single face. Null for a
  // file that is not a TrueType-outline face (a CFF 'OTTO' font, a Type 1
  // file), or is cut short or malformed: every offset and length is checked
  // against the file before it is read.
  static std::unique_ptr<TrueTypeFont> Open(const std::string& path, int index);

  ~TrueTypeFont();
  TrueTypeFont(const TrueTypeFont&) = delete;
  TrueTypeFont& operator=(const TrueTypeFont&) = delete;

  const TrueTypeFacts& Facts() const { return facts_; }

  // The advance from 'hmtx': glyphs past its long metrics take the last
  // one; 0 past the glyph count.
  uint16_t AdvanceOf(uint16_t glyph) const;

  // A font file for embedding, with the same glyph ids: the outlines and
  // metrics of `glyphs`, of every component of a composite among them
  // (recursively) and of glyph 0 (.notdef), and empty glyphs with zero
  // metrics elsewhere. Tables head (long 'loca' offsets), hhea, maxp, hmtx,
  // loca, glyf, and cvt, fpgm and prep when the face has them. Ids past the
  // glyph count are ignored.
  // With `characters`, a 'cmap' also maps them to their glyphs (the Basic
  // Multilingual Plane's; others are left out).
  std::string Subset(std::span<const uint16_t> glyphs,
                     std::span<const CharacterGlyph> characters = {}) const;

 private:
  // A table's bytes inside the mapped file.
  struct Table {
    const uint8_t* data = nullptr;
    size_t size = 0;
  };

  TrueTypeFont(const uint8_t* file, size_t fileSize);
  bool Fits(size_t offset, size_t length) const;
  bool FindFace(int index, size_t& offsetTable) const;
  bool ReadFace(size_t offsetTable);
  std::span<const uint8_t> GlyphData(uint16_t glyph) const;
  std::vector<bool> KeptGlyphs(std::span<const uint16_t> glyphs) const;
  std::string CutLoca(const std::vector<bool>& kept) const;
  std::string CutMetrics(const std::vector<bool>& kept) const;

  const uint8_t* file_;
  size_t fileSize_;
  TrueTypeFacts facts_;
  bool longLoca_ = false;
  uint16_t longMetrics_ = 0;  // hhea numberOfHMetrics
  Table head_, hhea_, maxp_, hmtx_, loca_, glyf_, cvt_, fpgm_, prep_;
};

}  // namespace platform
