// What a DC draws through: a path-and-source drawing surface in the
// manner of Cairo, with one implementation over Cairo (images) and one
// writing PDF pages (printers). Points are in user space, which the
// transformations map to the surface; a path is built, then filled,
// stroked or clipped to, and is gone after.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/font_service.h"

struct _cairo_font_face;

namespace platform {

enum class LineCap { kButt, kRound, kSquare };
enum class LineJoin { kMiter, kRound, kBevel };

// 0xAARRGGBB pixels, premultiplied, rows `stride` pixels apart.
struct ArgbPixels {
  const uint32_t* data = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
};

// A face's font program, for output that embeds the fonts it shows. The
// metrics are the face's design units.
struct FaceProgram {
  // The program of the replacement marks: no file, its glyphs the boxes
  // below.
  bool replacement = false;
  std::string path;
  int index = 0;  // of a collection's faces
  std::string postscriptName;
  int32_t unitsPerEm = 0;
  int32_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  int32_t ascent = 0;
  int32_t descent = 0;  // negative below the baseline
  int32_t capHeight = 0;
  bool fixedPitch = false;
};

// One glyph of a face: its index in the font, the character it shows and
// its advance in design units, at its origin on the baseline.
struct FaceGlyph {
  uint32_t index = 0;
  char32_t unicode = 0;
  int32_t advance = 0;
  double x = 0;
  double y = 0;
};

// Faces without a slanted or bold design of their own are slanted and
// thickened when drawn: the slant in ems across an em up, the line drawn
// round the outlines in ems.
inline constexpr double kSyntheticSlant = 0.2;
inline constexpr double kSyntheticEmboldening = 1.0 / 32;

// A character that no installed face has a glyph for shows as a box as
// wide as its advance, drawn by the program itself, and stays that
// character in the text of a printed file. Its program has this em; the
// box's edges are in its units, y up from the baseline, the frame's line
// `stroke` wide inside them.
inline constexpr int32_t kReplacementEm = 1000;
struct ReplacementBox {
  int32_t left = 0;
  int32_t bottom = 0;
  int32_t right = 0;
  int32_t top = 0;
  int32_t stroke = 0;
};
constexpr ReplacementBox ReplacementBoxFor(int32_t advance) {
  return ReplacementBox{advance / 8, -kReplacementEm / 10, advance - advance / 8,
                        kReplacementEm * 3 / 4, kReplacementEm / 16};
}
// The replacement program's facts, for a face to hand its runs of boxes.
inline FaceProgram ReplacementProgram() {
  const ReplacementBox wide = ReplacementBoxFor(kReplacementEm);
  FaceProgram program;
  program.replacement = true;
  program.unitsPerEm = kReplacementEm;
  program.xMin = wide.left;
  program.yMin = wide.bottom;
  program.xMax = wide.right;
  program.yMax = wide.top;
  program.ascent = wide.top;
  program.descent = wide.bottom;
  program.capHeight = wide.top;
  return program;
}

struct GlyphRun {
  const FaceProgram* program = nullptr;
  _cairo_font_face* cairoFace = nullptr;
  GlyphStyle style;
  std::span<const FaceGlyph> glyphs;
};

class Painter {
 public:
  virtual ~Painter() = default;

  // The identity transformation, no clip, no path.
  virtual void Reset() = 0;
  virtual void Save() = 0;
  virtual void Restore() = 0;
  virtual void Translate(double x, double y) = 0;
  virtual void Scale(double x, double y) = 0;
  virtual void Rotate(double radians) = 0;

  virtual void NewPath() = 0;
  virtual void MoveTo(double x, double y) = 0;
  virtual void LineTo(double x, double y) = 0;
  virtual void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) = 0;
  virtual void Rectangle(double x, double y, double width, double height) = 0;
  virtual void ClosePath() = 0;

  // Colours are 0..1.
  virtual void SetColour(double red, double green, double blue) = 0;
  // A pattern of pixels repeated from (x, y) in user space, as they are.
  virtual void SetTile(ArgbPixels tile, double x, double y) = 0;
  // Fills from now on turn white what was black and back (until Restore).
  virtual void SetInverting() = 0;
  virtual void SetLineWidth(double width) = 0;
  virtual void SetLineCap(LineCap cap) = 0;
  virtual void SetLineJoin(LineJoin join) = 0;
  virtual void SetDash(std::span<const double> dashes) = 0;

  virtual void Clip() = 0;
  virtual void Fill() = 0;
  virtual void Stroke() = 0;
  // Fills everything the clip lets through.
  virtual void Paint() = 0;
  // The pixels drawn into the rectangle, scaled; `smooth` filters them.
  virtual void DrawImage(ArgbPixels image, double x, double y, double width, double height,
                         bool smooth) = 0;
  // With the current source.
  virtual void ShowGlyphs(const GlyphRun& run) = 0;
};

}  // namespace platform
