/*
 * Implements the Painter interface on a Cairo context. Most calls pass straight through to Cairo,
 * while tiles, inversion, scaled images and glyph runs are built from Cairo patterns, operators
 * and font matrices. Caller pixels given as ArgbPixels are wrapped in place for the length of one
 * call in DrawImage, but copied into a surface Cairo owns in SetTile, where the result outlives
 * the call. A glyph run whose program is flagged as a replacement is drawn as box frames; any
 * other run goes through Cairo's font machinery with synthetic slant, rotation and emboldening.
 */
#include "cairo_painter.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// Wraps the caller's memory without copying it, so the surface must be destroyed before those
// pixels go away. The stride is counted in 32-bit words, so it is multiplied by 4 to give Cairo
// bytes.
cairo_surface_t* SurfaceOver(ArgbPixels pixels) {
  return cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(pixels.data)), CAIRO_FORMAT_ARGB32,
      pixels.width, pixels.height, pixels.stride * 4);
}

}  // namespace

// Returns the context to no transformation, no clip and no pending path. Source, operator and line
// settings stay as they were.
void CairoPainter::Reset() {
  cairo_identity_matrix(cr_);
  cairo_reset_clip(cr_);
  cairo_new_path(cr_);
}

void CairoPainter::SetTile(ArgbPixels tile, double x, double y) {
  // The pattern outlives the call: it takes a copy of the pixels.
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, tile.width, tile.height);
  // Cairo requires a flush before an image surface's memory is written directly and mark_dirty
  // afterwards; without them Cairo could use stale cached contents.
  cairo_surface_flush(copy);
  auto* rows = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(copy));
  // The new surface's row stride can be wider than the tile, so rows are copied one at a time,
  // each side using its own stride.
  const int stride = cairo_image_surface_get_stride(copy) / 4;
  for (int32_t row = 0; row < tile.height; ++row) {
    std::copy_n(tile.data + row * tile.stride, tile.width, rows + row * stride);
  }
  cairo_surface_mark_dirty(copy);
  cairo_pattern_t* source = cairo_pattern_create_for_surface(copy);
  // The pattern holds its own reference to the surface, so the surface lives until the pattern is
  // released.
  cairo_surface_destroy(copy);
  cairo_pattern_set_extend(source, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(source, CAIRO_FILTER_NEAREST);
  cairo_matrix_t matrix;
  // A pattern matrix maps user space into pattern space, so translating by (-x, -y) puts tile
  // pixel (0, 0) at user (x, y). For example, with x = 3, user x = 3 reads tile column 0.
  cairo_matrix_init_translate(&matrix, -x, -y);
  cairo_pattern_set_matrix(source, &matrix);
  cairo_set_source(cr_, source);
  cairo_pattern_destroy(source);
}

void CairoPainter::SetInverting() {
  // DIFFERENCE with opaque white gives |1 - d| for each channel, which is the inverse of every
  // destination colour. The operator stays set until the caller restores the state.
  cairo_set_operator(cr_, CAIRO_OPERATOR_DIFFERENCE);
  cairo_set_source_rgb(cr_, 1, 1, 1);
}

void CairoPainter::SetLineCap(LineCap cap) {
  // Any cap other than butt or square maps to round; the same holds for joins below.
  cairo_set_line_cap(cr_, cap == LineCap::kButt     ? CAIRO_LINE_CAP_BUTT
                          : cap == LineCap::kSquare ? CAIRO_LINE_CAP_SQUARE
                                                    : CAIRO_LINE_CAP_ROUND);
}

void CairoPainter::SetLineJoin(LineJoin join) {
  cairo_set_line_join(cr_, join == LineJoin::kMiter   ? CAIRO_LINE_JOIN_MITER
                           : join == LineJoin::kBevel ? CAIRO_LINE_JOIN_BEVEL
                                                      : CAIRO_LINE_JOIN_ROUND);
}

void CairoPainter::DrawImage(ArgbPixels image, double x, double y, double width, double height,
                             bool smooth) {
  // An empty image is skipped because the scale below divides by its width and height.
  if (image.width <= 0 || image.height <= 0) return;
  cairo_surface_t* source = SurfaceOver(image);
  // Save and restore bracket the clip, transform and source set here, so the caller's state comes
  // back after painting.
  cairo_save(cr_);
  cairo_new_path(cr_);
  cairo_rectangle(cr_, x, y, width, height);
  cairo_clip(cr_);
  cairo_translate(cr_, x, y);
  // Maps the image's pixel grid onto the target box. For example, a 10-pixel-wide image drawn 20
  // wide is scaled by 2.
  cairo_scale(cr_, width / image.width, height / image.height);
  cairo_set_source_surface(cr_, source, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr_),
                           smooth ? CAIRO_FILTER_BEST : CAIRO_FILTER_NEAREST);
  cairo_paint(cr_);
  cairo_restore(cr_);
  // The surface is released only after cairo_restore has dropped the context's source reference to
  // it.
  cairo_surface_destroy(source);
}

void CairoPainter::ShowReplacementMarks(const GlyphRun& run) {
  const GlyphStyle& style = run.style;
  // unit turns the program's design units into pixels. For example, a 16-pixel em with 2048 units
  // per em gives 0.0078125.
  const double unit = style.emPixels / run.program->unitsPerEm;
  cairo_save(cr_);
  // Even-odd filling lets the inner rectangle cut a hole, so only a frame mark.stroke units thick
  // is painted.
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
  for (const FaceGlyph& glyph : run.glyphs) {
    const ReplacementBox mark = ReplacementBoxFor(glyph.advance);
    cairo_save(cr_);
    cairo_translate(cr_, glyph.x, glyph.y);
    cairo_rotate(cr_, -style.angle);
    // Design units, y up.
    cairo_scale(cr_, unit * style.scaleX, -unit);
    cairo_new_path(cr_);
    // Outer box, then the box inset by mark.stroke on every side; only the band between the two is
    // filled.
    cairo_rectangle(cr_, mark.left, mark.bottom, mark.right - mark.left, mark.top - mark.bottom);
    cairo_rectangle(cr_, mark.left + mark.stroke, mark.bottom + mark.stroke,
                    mark.right - mark.left - 2 * mark.stroke,
                    mark.top - mark.bottom - 2 * mark.stroke);
    cairo_fill(cr_);
    cairo_restore(cr_);
  }
  cairo_restore(cr_);
}

void CairoPainter::ShowGlyphs(const GlyphRun& run) {
  // Replacement programs never reach a Cairo face. A non-replacement run without a face draws
  // nothing.
  if (run.program != nullptr && run.program->replacement) {
    ShowReplacementMarks(run);
    return;
  }
  if (run.cairoFace == nullptr) return;
  std::vector<cairo_glyph_t> glyphs;
  glyphs.reserve(run.glyphs.size());
  for (const FaceGlyph& glyph : run.glyphs) {
    glyphs.push_back(cairo_glyph_t{glyph.index, glyph.x, glyph.y});
  }
  // Cairo is not called for a run with no glyphs.
  if (glyphs.empty()) return;
  const GlyphStyle& style = run.style;
  cairo_matrix_t matrix;
  // Font matrix: x is scaled by emPixels times scaleX and y by emPixels. For italic, x is also
  // sheared by -kSyntheticSlant times emPixels per unit of y, so the tops of glyphs (negative y)
  // lean to the right.
  cairo_matrix_init(&matrix, style.emPixels * style.scaleX, 0,
                    style.italic ? -kSyntheticSlant * style.emPixels : 0, style.emPixels, 0, 0);
  cairo_matrix_t rotation;
  cairo_matrix_init_rotate(&rotation, -style.angle);
  // cairo_matrix_multiply applies its first matrix and then its second, so glyphs are scaled and
  // slanted before being rotated by -angle.
  cairo_matrix_multiply(&matrix, &matrix, &rotation);

  cairo_font_options_t* options = cairo_font_options_create();
  // With hinting off, outlines and advances stay exactly proportional to the matrix and are not
  // snapped to the pixel grid.
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr_, options);
  cairo_font_options_destroy(options);
  cairo_set_font_face(cr_, run.cairoFace);
  cairo_set_font_matrix(cr_, &matrix);
  cairo_show_glyphs(cr_, glyphs.data(), static_cast<int>(glyphs.size()));
  if (!style.bold) return;
  // The outlines are thickened by a line drawn round the glyphs just shown.
  cairo_save(cr_);
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GRAY);
  cairo_new_path(cr_);
  cairo_glyph_path(cr_, glyphs.data(), static_cast<int>(glyphs.size()));
  // A stroke straddles the outline, so each edge grows outward by half of this width, which is a
  // fixed fraction of the em.
  cairo_set_line_width(cr_, style.emPixels * kSyntheticEmboldening);
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr_);
  cairo_restore(cr_);
}

}  // namespace platform
