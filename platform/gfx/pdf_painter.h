// Drawing onto the pages of a PDF document, for printer DCs. The state
// (transformation, clip, source, line) is kept here, as Cairo keeps it,
// and each fill, stroke or run of glyphs goes out in page coordinates with
// only what changed since the last.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pdf_document.h"
#include "platform/painter.h"

namespace platform {

class PdfPainter final : public Painter {
 public:
  // Draws on `document`'s pages; with none, drawing goes nowhere.
  explicit PdfPainter(PdfDocument* document);
  ~PdfPainter() override;

  // Ends the page's drawing: the next starts with nothing in force.
  void PageEnded();

  void Reset() override;
  void Save() override;
  void Restore() override;
  void Translate(double x, double y) override;
  void Scale(double x, double y) override;
  void Rotate(double radians) override;

  void NewPath() override { path_.clear(); }
  void MoveTo(double x, double y) override;
  void LineTo(double x, double y) override;
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override;
  void Rectangle(double x, double y, double width, double height) override;
  void ClosePath() override;

  void SetColour(double red, double green, double blue) override;
  void SetTile(ArgbPixels tile, double x, double y) override;
  void SetInverting() override;
  void SetLineWidth(double width) override { state_.lineWidth = width; }
  void SetLineCap(LineCap cap) override { state_.cap = cap; }
  void SetLineJoin(LineJoin join) override { state_.join = join; }
  void SetDash(std::span<const double> dashes) override;

  void Clip() override;
  void Fill() override;
  void Stroke() override;
  void Paint() override;
  void DrawImage(ArgbPixels image, double x, double y, double width, double height,
                 bool smooth) override;
  void ShowGlyphs(const GlyphRun& run) override;

 private:
  // x' = xx x + xy y + x0, y' = yx x + yy y + y0, as Cairo's matrices.
  struct Matrix {
    double xx = 1, yx = 0, xy = 0, yy = 1, x0 = 0, y0 = 0;

    double X(double x, double y) const { return xx * x + xy * y + x0; }
    double Y(double x, double y) const { return yx * x + yy * y + y0; }
  };
  // A clip in force: its path in page coordinates, within its parent's.
  struct ClipArea {
    std::shared_ptr<const ClipArea> parent;
    std::string path;
  };
  struct Source {
    enum class Kind { kColour, kTile, kInverting } kind = Kind::kColour;
    double red = 0, green = 0, blue = 0;
    int pattern = 0;
  };
  struct State {
    Matrix matrix;
    std::shared_ptr<const ClipArea> clip;
    Source source;
    double lineWidth = 2;
    LineCap cap = LineCap::kButt;
    LineJoin join = LineJoin::kMiter;
    std::vector<double> dashes;
  };
  // What the content has in force within the current clip group.
  struct Emitted {
    std::string fill;
    std::string stroke;
    std::string line;
    int inverting = 0;
    int renderMode = 0;
  };

  void AppendPoint(double x, double y);
  double LineScale() const;
  // Brings the content's clip and fill source in line with the state.
  void UseClip();
  // Fill or stroke, as the operator's case says.
  enum class Paints { kFill, kStroke };
  void UseColour(const Source& source, Paints paints);
  void UseLine(double width, LineCap cap, LineJoin join, std::span<const double> dashes);

  PdfDocument* document_;
  State state_;
  std::vector<State> saved_;
  std::string path_;
  std::shared_ptr<const ClipArea> emittedClip_;
  bool groupOpen_ = false;
  Emitted emitted_;
};

}  // namespace platform
