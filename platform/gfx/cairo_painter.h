// Drawing through a Cairo context, for image DCs.
#pragma once

#include <cairo.h>

#include "platform/painter.h"

namespace platform {

// A Painter over a cairo_t that it neither references nor destroys, so the context must outlive
// the painter.
class CairoPainter final : public Painter {
 public:
  explicit CairoPainter(cairo_t* cr) : cr_(cr) {}

  void Reset() override;
  // Save and Restore share Cairo's state stack, so they also undo source, operator and clip
  // changes made through the other methods.
  void Save() override { cairo_save(cr_); }
  void Restore() override { cairo_restore(cr_); }
  void Translate(double x, double y) override { cairo_translate(cr_, x, y); }
  void Scale(double x, double y) override { cairo_scale(cr_, x, y); }
  void Rotate(double radians) override { cairo_rotate(cr_, radians); }

  void NewPath() override { cairo_new_path(cr_); }
  void MoveTo(double x, double y) override { cairo_move_to(cr_, x, y); }
  void LineTo(double x, double y) override { cairo_line_to(cr_, x, y); }
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override {
    cairo_curve_to(cr_, x1, y1, x2, y2, x3, y3);
  }
  void Rectangle(double x, double y, double width, double height) override {
    cairo_rectangle(cr_, x, y, width, height);
  }
  void ClosePath() override { cairo_close_path(cr_); }

  void SetColour(double red, double green, double blue) override {
    cairo_set_source_rgb(cr_, red, green, blue);
  }
  void SetTile(ArgbPixels tile, double x, double y) override;
  void SetInverting() override;
  void SetLineWidth(double width) override { cairo_set_line_width(cr_, width); }
  void SetLineCap(LineCap cap) override;
  void SetLineJoin(LineJoin join) override;
  // The dash offset is always 0. An empty span turns dashing off, as Cairo does for a count of
  // zero.
  void SetDash(std::span<const double> dashes) override {
    cairo_set_dash(cr_, dashes.data(), static_cast<int>(dashes.size()), 0);
  }

  // Like Cairo, Clip, Fill and Stroke consume the current path.
  void Clip() override { cairo_clip(cr_); }
  void Fill() override { cairo_fill(cr_); }
  void Stroke() override { cairo_stroke(cr_); }
  void Paint() override { cairo_paint(cr_); }
  void DrawImage(ArgbPixels image, double x, double y, double width, double height,
                 bool smooth) override;
  void ShowGlyphs(const GlyphRun& run) override;

 private:
  // Each glyph's box, drawn as a frame.
  void ShowReplacementMarks(const GlyphRun& run);

  // Borrowed context; set once in the constructor.
  cairo_t* cr_;
};

}  // namespace platform
