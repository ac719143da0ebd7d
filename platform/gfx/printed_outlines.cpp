#include "platform/printed_outlines.h"

#include <cairo.h>

#include <atomic>

#include "platform/desktop.h"

namespace platform {

namespace {

// An empty font's size: tiny, and different for every font made, so that
// none of them is the one cairo already holds.
constexpr double kEmptyFontSize = 1.0;
constexpr double kEmptyFontSizeStep = 1.0 / 4096;

// The empty fonts made so far. cairo's pool of released fonts is the
// process's, so a font made for one document must not come back for the
// next: taken out of the pool and released again, it would push nothing
// out. Inherited like the host fonts the empty fonts are made from, so
// that a test's desktop does not make again the sizes its parent's faces
// already had.
struct EmptyFonts {
  static constexpr DesktopSlot kSlot = DesktopSlot::kEmptyFonts;
  static constexpr bool kInherited = true;
  std::atomic<int64_t> made{0};

  double NextSize() { return kEmptyFontSize + static_cast<double>(made++) * kEmptyFontSizeStep; }
};

}  // namespace

PrintedOutlines::~PrintedOutlines() {
  if (face_ != nullptr) cairo_font_face_destroy(face_);
}

void PrintedOutlines::Shown(cairo_font_face_t* face, std::span<const PlacedGlyph> glyphs) {
  if (face == nullptr) return;
  if (face_ != face) {
    if (face_ != nullptr) cairo_font_face_destroy(face_);
    face_ = cairo_font_face_reference(face);
  }
  std::vector<bool>& seen = shown_[face];
  if (seen.empty()) seen.resize(kCodes);
  for (const PlacedGlyph& glyph : glyphs) {
    if (seen[glyph.code]) continue;
    seen[glyph.code] = true;
    ++newGlyphs_;
  }
}

void PrintedOutlines::PageDone() { ReleaseWhenShown(kNewGlyphsPerRelease); }

void PrintedOutlines::DocumentDone() { ReleaseWhenShown(1); }

void PrintedOutlines::ReleaseWhenShown(int32_t newGlyphs) {
  if (newGlyphs_ < newGlyphs || face_ == nullptr) return;
  newGlyphs_ = 0;
  EmptyFonts& emptyFonts = Desktop::Current().Get<EmptyFonts>();
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_matrix_t identity;
  cairo_matrix_init_identity(&identity);
  // One more than cairo keeps, so that the last font that drew goes too.
  for (int32_t i = 0; i <= kReleasedFontsKept; ++i) {
    const double size = emptyFonts.NextSize();
    cairo_matrix_t matrix;
    cairo_matrix_init_scale(&matrix, size, size);
    cairo_scaled_font_destroy(cairo_scaled_font_create(face_, &matrix, &identity, options));
  }
  cairo_font_options_destroy(options);
}

}  // namespace platform
