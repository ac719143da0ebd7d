// The glyph outlines a PDF document's fonts hold, kept small.
//
// cairo reads the outline of every glyph a PDF document shows for the
// first time, only to learn that it is an outline glyph, and keeps it with
// the scaled font that drew it for as long as that font lives, though the
// document never needs it again: it embeds the glyph from the font file.
// Over a long document that is most of the printing's memory. A scaled
// font no one holds lives on among the last fonts released (cairo keeps
// 256), so once the document has shown enough new glyphs, the end of a
// page passes as many empty scaled fonts through that pool and the fonts
// that drew the pages go, outlines and all; the next page draws with fresh
// ones. The document itself is the same either way.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/font_service.h"

struct _cairo_font_face;

namespace platform {

class PrintedOutlines {
 public:
  // New glyphs shown between two releases, and the released fonts cairo
  // keeps.
  static constexpr int32_t kNewGlyphsPerRelease = 256;
  static constexpr int32_t kReleasedFontsKept = 256;

  PrintedOutlines() = default;
  ~PrintedOutlines();
  PrintedOutlines(const PrintedOutlines&) = delete;
  PrintedOutlines& operator=(const PrintedOutlines&) = delete;

  // Glyphs of a face shown on the current page (the face that drew them:
  // the empty fonts are made from it).
  void Shown(_cairo_font_face* face, std::span<const PlacedGlyph> glyphs);
  // After the page went out: lets go of the outlines once enough new
  // glyphs were shown.
  void PageDone();
  // Before the document is finished, which takes memory of its own to
  // embed the glyphs: lets go of the outlines of the glyphs shown since the
  // last release.
  void DocumentDone();

 private:
  static constexpr size_t kCodes = 1 << 16;

  void ReleaseWhenShown(int32_t newGlyphs);

  std::unordered_map<_cairo_font_face*, std::vector<bool>> shown_;
  _cairo_font_face* face_ = nullptr;  // held
  int32_t newGlyphs_ = 0;
};

}  // namespace platform
