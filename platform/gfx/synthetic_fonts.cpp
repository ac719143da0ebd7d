/*
 * Synthetic font faces are built in three layouts (double-byte fixed, double-byte proportional and
 * single-byte Latin) that answer glyph boxes straight from the character code and draw each glyph
 * as a filled block. Codes above 0xFF are treated as double-byte pairs and checked by lead and
 * trail byte, and the Latin layout has none of them. SyntheticFontService registers the three
 * faces by name. Each Shift-JIS face is also registered under a vertical-prefixed name that shares
 * the same face object, and a mark face is added last with no vertical twin.
 */
#include "platform/synthetic_fonts.h"

#include "platform/painter.h"
#include "platform/sjis.h"

namespace platform {

namespace {

constexpr int32_t kFull = kSyntheticEm;
constexpr int32_t kHalf = kSyntheticEm / 2;

constexpr uint16_t kFullWidthSpace = 0x8140;
constexpr uint16_t kPunctuationFirst = 0x8141;
constexpr uint16_t kPunctuationCommaLast = 0x8144;
constexpr uint16_t kBracketFirst = 0x8165;
constexpr uint16_t kBracketLast = 0x817A;
constexpr uint16_t kHiraganaFirst = 0x829F;
constexpr uint16_t kHiraganaLast = 0x82F1;

enum class Layout { kFixed, kProportional, kLatin };

// The trail byte must fall in 0x40..0xFC, excluding 0x7F, and the lead byte must pass IsLeadByte.
bool IsValidDoubleByte(uint16_t code) {
  const auto lead = static_cast<uint8_t>(code >> 8);
  const auto trail = static_cast<uint8_t>(code & 0xFF);
  return IsLeadByte(lead) && trail >= 0x40 && trail <= 0xFC && trail != 0x7F;
}

// Glyph passes only codes up to 0xFF here, so Latin accepts 0x20..0xFF, while the other layouts
// accept two ranges.
bool IsValidSingleByte(uint16_t code, Layout layout) {
  if (layout == Layout::kLatin) return code >= 0x20;
  return (code >= 0x20 && code <= 0x7E) || (code >= 0xA1 && code <= 0xDF);
}

// The blank of half an em sits right of the ink when C is negative and
// left of it when A is: that is how the layout reads these widths.
GlyphBox PunctuationBox(uint16_t code) {
  // From kBracketFirst, even offsets are opening and odd ones closing, so 0x8165 opens and 0x8166
  // closes; the comma-range punctuation lies below kBracketFirst and is never opening.
  const bool opening = code >= kBracketFirst && (code - kBracketFirst) % 2 == 0;
  if (opening) return GlyphBox{kFull, -kHalf, kFull};
  return GlyphBox{kFull, 0, kFull + kHalf};
}

// A space gets a quarter em, capital letters three quarters, and every other code half an em.
int32_t ProportionalSingle(uint16_t code) {
  if (code == ' ') return kSyntheticEm / 4;
  if (code >= 'A' && code <= 'Z') return kSyntheticEm * 3 / 4;
  return kHalf;
}

class SyntheticFace final : public FontFace {
 public:
  explicit SyntheticFace(Layout layout) : layout_(layout) {}

  const DesignMetrics& Metrics() const override { return metrics_; }

  // A fixed double-byte face gives punctuation its split box, a proportional one narrows hiragana
  // to seven eighths of an em, and any other valid pair gets a full em. Single bytes get half an
  // em except in the proportional layout.
  std::optional<GlyphBox> Glyph(uint16_t code) const override {
    if (code > 0xFF) {
      if (layout_ == Layout::kLatin || !IsValidDoubleByte(code)) return std::nullopt;
      if (layout_ == Layout::kFixed && IsPunctuation(code)) return PunctuationBox(code);
      const int32_t advance =
          layout_ == Layout::kProportional && code >= kHiraganaFirst && code <= kHiraganaLast
              ? kSyntheticEm * 7 / 8
              : kFull;
      return Box(advance);
    }
    if (!IsValidSingleByte(code, layout_)) return std::nullopt;
    return Box(layout_ == Layout::kProportional ? ProportionalSingle(code) : kHalf);
  }

  // Codes with no glyph are skipped, as are both spaces. Save and Restore keep each glyph's
  // translate, rotate and scale from carrying over to the next glyph. The block is inset by an
  // eighth of the advance, is three quarters of the advance wide, and runs from y = -3/4 ascent to
  // y = 0 in design units.
  void Draw(Painter& painter, const GlyphStyle& style,
            std::span<const PlacedGlyph> glyphs) const override {
    // Design units are converted to pixels here, and scaleX stretches only the horizontal axis.
    const double scale = style.emPixels / kSyntheticEm;
    for (const PlacedGlyph& glyph : glyphs) {
      const auto box = Glyph(glyph.code);
      if (!box || glyph.code == ' ' || glyph.code == kFullWidthSpace) continue;
      const double advance = box->advance;
      painter.Save();
      painter.Translate(glyph.x, glyph.y);
      painter.Rotate(-style.angle);
      painter.Scale(scale * style.scaleX, scale);
      painter.Rectangle(advance / 8, -kSyntheticAscent * 3.0 / 4, advance * 3 / 4,
                        kSyntheticAscent * 3.0 / 4);
      painter.Fill();
      painter.Restore();
    }
  }

 private:
  static bool IsPunctuation(uint16_t code) {
    return (code >= kPunctuationFirst && code <= kPunctuationCommaLast) ||
           (code >= kBracketFirst && code <= kBracketLast);
  }

  // For example, an advance of 800 gives {800, 100, 600}.
  static GlyphBox Box(int32_t advance) { return GlyphBox{advance, advance / 8, advance * 3 / 4}; }

  Layout layout_;
  DesignMetrics metrics_{kSyntheticEm, kSyntheticAscent, kSyntheticDescent, kHalf, kFull};
};

}  // namespace

// The mark face goes straight into faces_ and opened_, bypassing Add and so getting no vertical
// name.
SyntheticFontService::SyntheticFontService() {
  Add(FaceDescription{kSyntheticFixedFace, SHIFTJIS_CHARSET, FIXED_PITCH | FF_MODERN, true},
      std::make_shared<SyntheticFace>(Layout::kFixed));
  Add(FaceDescription{kSyntheticProportionalFace, SHIFTJIS_CHARSET, VARIABLE_PITCH | FF_ROMAN,
                      true},
      std::make_shared<SyntheticFace>(Layout::kProportional));
  Add(FaceDescription{kSyntheticLatinFace, ANSI_CHARSET, FIXED_PITCH | FF_MODERN, true},
      std::make_shared<SyntheticFace>(Layout::kLatin));
  faces_.push_back(MarkFaceDescription());
  opened_.emplace(MarkFaceDescription().name, MakeMarkFace());
}

// Lookup is by exact name, and an unknown name gives null.
std::shared_ptr<const FontFace> SyntheticFontService::Open(std::string_view name) const {
  const auto it = opened_.find(name);
  return it == opened_.end() ? nullptr : it->second;
}

void SyntheticFontService::Add(const FaceDescription& description,
                               std::shared_ptr<const FontFace> face) {
  faces_.push_back(description);
  opened_.emplace(description.name, face);
  if (description.charSet != SHIFTJIS_CHARSET) return;
  FaceDescription vertical = description;
  // The vertical name is the prefix followed by the face's own name.
  vertical.name.insert(vertical.name.begin(), kVerticalFacePrefix);
  faces_.push_back(vertical);
  opened_.emplace(vertical.name, std::move(face));
}

}  // namespace platform
