/*
 * Turns Painter calls into PDF content operators appended to the document's current page. The
 * transformation, clip chain, source and line settings live in state_, with Save and Restore
 * keeping a stack of copies, and paths are built as strings already mapped to page coordinates.
 * Each drawing call first runs UseClip, which opens a q group holding the clip chain. Colour, line
 * and text render mode are then written only when they differ from emitted_, which is forgotten
 * whenever a group opens or the page ends. Glyph runs get their codes from the document's Place
 * and are positioned with Tm and TJ adjustments.
 */
#include "pdf_painter.h"

#include <cmath>
#include <utility>

namespace platform {

namespace {

// Text render modes: fill, and fill then stroke (thickened).
constexpr int kFillText = 0;
constexpr int kFillAndStrokeText = 2;
// How far, in ems, a glyph may sit off the run's baseline and still be
// placed by an adjustment along it.
constexpr double kOnBaseline = 1e-3;
// Fonts are set at size 1 with the em carried by Tm, so TJ adjustments and width lists are both in
// thousandths of an em.
constexpr double kThousandths = 1000;

// A glyph's code: two bytes in a hex string, one in a literal string.
void AppendCode(std::string& content, const PdfDocument::GlyphCode& glyph) {
  if (glyph.wide) {
    AppendPdfHex4(content, glyph.code);
    return;
  }
  const auto c = static_cast<char>(glyph.code);
  // Codes outside printable ASCII go out as three octal digits: 0x0A traces to shifts 6, 3, 0
  // giving 0, 1, 2, so "\012".
  if (glyph.code < 0x20 || glyph.code > 0x7E) {
    content += '\\';
    for (int shift = 6; shift >= 0; shift -= 3)
      content += static_cast<char>('0' + ((glyph.code >> shift) & 7));
    return;
  }
  // These three would otherwise end the literal string or start an escape.
  if (c == '(' || c == ')' || c == '\\') content += '\\';
  content += c;
}

}  // namespace

// Reset needs document_ set, for the page height.
PdfPainter::PdfPainter(PdfDocument* document) : document_(document) { Reset(); }

PdfPainter::~PdfPainter() = default;

void PdfPainter::PageEnded() {
  // Closes the open group on this page's content, so it has to happen before the document ends the
  // page; the next page's graphics state starts fresh, so nothing counts as emitted.
  if (document_ != nullptr && groupOpen_) document_->Content() += "Q\n";
  groupOpen_ = false;
  emittedClip_.reset();
  emitted_ = Emitted{};
}

void PdfPainter::Reset() {
  // Page coordinates run up from the paper's foot; the DC's down from its
  // head.
  state_.matrix = Matrix{1, 0, 0, -1, 0, document_ != nullptr ? document_->Height() : 0};
  state_.clip.reset();
  path_.clear();
}

void PdfPainter::Save() { saved_.push_back(state_); }

void PdfPainter::Restore() {
  if (saved_.empty()) return;
  // Only the state changes here; UseClip notices a clip that differs from what the content has in
  // force.
  state_ = std::move(saved_.back());
  saved_.pop_back();
}

void PdfPainter::Translate(double x, double y) {
  Matrix& m = state_.matrix;
  // The new origin is the current matrix applied to (x, y), so the translation is in the current
  // user units.
  m.x0 += m.xx * x + m.xy * y;
  m.y0 += m.yx * x + m.yy * y;
}

void PdfPainter::Scale(double x, double y) {
  Matrix& m = state_.matrix;
  m.xx *= x;
  m.yx *= x;
  m.xy *= y;
  m.yy *= y;
}

void PdfPainter::Rotate(double radians) {
  Matrix& m = state_.matrix;
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  const Matrix r = m;
  m.xx = r.xx * c + r.xy * s;
  m.yx = r.yx * c + r.yy * s;
  m.xy = -r.xx * s + r.xy * c;
  m.yy = -r.yx * s + r.yy * c;
}

void PdfPainter::AppendPoint(double x, double y) {
  const Matrix& m = state_.matrix;
  // Points are mapped as they are added, so later transformation changes leave the path's earlier
  // points alone.
  AppendPdfNumbers(path_, {m.X(x, y), m.Y(x, y)});
}

void PdfPainter::MoveTo(double x, double y) {
  AppendPoint(x, y);
  path_ += "m ";
}

void PdfPainter::LineTo(double x, double y) {
  AppendPoint(x, y);
  path_ += "l ";
}

void PdfPainter::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  AppendPoint(x1, y1);
  AppendPoint(x2, y2);
  AppendPoint(x3, y3);
  path_ += "c ";
}

void PdfPainter::Rectangle(double x, double y, double width, double height) {
  MoveTo(x, y);
  LineTo(x + width, y);
  LineTo(x + width, y + height);
  LineTo(x, y + height);
  ClosePath();
}

void PdfPainter::ClosePath() { path_ += "h "; }

void PdfPainter::SetColour(double red, double green, double blue) {
  state_.source = Source{Source::Kind::kColour, red, green, blue, 0};
}

void PdfPainter::SetTile(ArgbPixels tile, double x, double y) {
  if (document_ == nullptr || tile.width <= 0 || tile.height <= 0) return;
  const Matrix& m = state_.matrix;
  const double matrix[6] = {m.xx, m.yx, m.xy, m.yy, m.X(x, y), m.Y(x, y)};
  state_.source = Source{Source::Kind::kTile, 0, 0, 0, document_->Tiling(tile, matrix)};
}

void PdfPainter::SetInverting() {
  if (document_ == nullptr) return;
  state_.source = Source{Source::Kind::kInverting, 1, 1, 1, document_->InvertingState()};
}

void PdfPainter::SetDash(std::span<const double> dashes) {
  state_.dashes.assign(dashes.begin(), dashes.end());
}

double PdfPainter::LineScale() const {
  const Matrix& m = state_.matrix;
  // Widths scale by the square root of the area factor, e.g. Scale(2, 2) makes a width of 1 come
  // out as 2 points.
  return std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx));
}

void PdfPainter::UseClip() {
  // Clips are compared by identity: the same shared area means the same chain, whatever the path
  // text.
  if (groupOpen_ && emittedClip_ == state_.clip) return;
  std::string& content = document_->Content();
  // A PDF clip can only shrink inside a group, so a changed clip closes the group and writes the
  // whole chain again, outermost first.
  if (groupOpen_) content += "Q\n";
  content += "q\n";
  std::vector<const ClipArea*> chain;
  for (const ClipArea* area = state_.clip.get(); area != nullptr; area = area->parent.get()) {
    chain.push_back(area);
  }
  for (auto area = chain.rbegin(); area != chain.rend(); ++area) {
    // An area with no path clips to a zero-sized rectangle, so nothing inside it shows.
    content += (*area)->path.empty() ? "0 0 0 0 re " : (*area)->path;
    content += "W n\n";
  }
  emittedClip_ = state_.clip;
  groupOpen_ = true;
  // The Q above or the new group left the fill, stroke and line of the previous group behind, so
  // they must be written again.
  emitted_ = Emitted{};
}

void PdfPainter::UseColour(const Source& source, Paints paints) {
  const bool fill = paints == Paints::kFill;
  std::string colour;
  if (source.kind == Source::Kind::kTile) {
    colour = fill ? "/Pattern cs /P" : "/Pattern CS /P";
    AppendPdfNumber(colour, source.pattern);
    colour += fill ? " scn\n" : " SCN\n";
  } else {
    AppendPdfNumbers(colour, {source.red, source.green, source.blue});
    colour += fill ? "rg\n" : "RG\n";
  }
  std::string& emitted = fill ? emitted_.fill : emitted_.stroke;
  // The exact operator text is compared with what is in force, and identical text is skipped.
  if (colour == emitted) return;
  document_->Content() += colour;
  emitted = std::move(colour);
}

void PdfPainter::UseLine(double width, LineCap cap, LineJoin join, std::span<const double> dashes) {
  const double scale = LineScale();
  std::string line;
  AppendPdfNumber(line, width * scale);
  line += " w ";
  // Butt maps to 0 and round to 1; any other cap gives 2.
  AppendPdfNumber(line, cap == LineCap::kButt ? 0 : cap == LineCap::kRound ? 1 : 2);
  line += " J ";
  AppendPdfNumber(line, join == LineJoin::kMiter ? 0 : join == LineJoin::kRound ? 1 : 2);
  line += " j [";
  // Dash lengths are scaled like the width, since content is drawn in page units.
  for (const double dash : dashes) AppendPdfNumbers(line, {dash * scale});
  line += "] 0 d\n";
  if (line == emitted_.line) return;
  document_->Content() += line;
  emitted_.line = std::move(line);
}

void PdfPainter::Clip() {
  // Nothing is written yet: the path joins the chain under the current clip and goes out when
  // UseClip next opens a group.
  state_.clip = std::make_shared<const ClipArea>(ClipArea{state_.clip, std::move(path_)});
  path_.clear();
}

void PdfPainter::Fill() {
  if (document_ == nullptr || path_.empty()) {
    path_.clear();
    return;
  }
  UseClip();
  std::string& content = document_->Content();
  // The graphics state /G<n> and the white fill sit inside their own q…Q, so the fill colour
  // recorded in emitted_ stays true afterwards.
  if (state_.source.kind == Source::Kind::kInverting) {
    document_->NeedsPaper();
    content += "q /G";
    AppendPdfNumber(content, state_.source.pattern);
    content += " gs 1 1 1 rg " + path_ + "f Q\n";
  } else {
    UseColour(state_.source, Paints::kFill);
    content += path_;
    content += "f\n";
  }
  document_->Drawn();
  path_.clear();
}

void PdfPainter::Stroke() {
  if (document_ == nullptr || path_.empty()) {
    path_.clear();
    return;
  }
  UseClip();
  UseColour(state_.source, Paints::kStroke);
  UseLine(state_.lineWidth, state_.cap, state_.join, state_.dashes);
  std::string& content = document_->Content();
  content += path_;
  content += "S\n";
  document_->Drawn();
  path_.clear();
}

void PdfPainter::Paint() {
  const Matrix kept = state_.matrix;
  // The page rectangle is built with the identity matrix, so it covers the whole page whatever the
  // transformation; the clip still applies.
  state_.matrix = Matrix{};
  path_.clear();
  if (document_ != nullptr) Rectangle(0, 0, document_->Width(), document_->Height());
  state_.matrix = kept;
  Fill();
}

void PdfPainter::DrawImage(ArgbPixels image, double x, double y, double width, double height,
                           bool) {
  if (document_ == nullptr || image.width <= 0 || image.height <= 0) return;
  UseClip();
  const int number = document_->Image(image);
  const Matrix& m = state_.matrix;
  // The image's unit square, first row at the top of the rectangle.
  std::string& content = document_->Content();
  content += "q ";
  // PDF puts an image's first row at y = 1 of its unit square, so the square's y axis runs up to
  // the DC point (x, y). With the default matrix this gives width 0 0 height x (H − y − height).
  AppendPdfNumbers(content, {m.xx * width, m.yx * width, -m.xy * height, -m.yy * height,
                             m.X(x, y + height), m.Y(x, y + height)});
  content += "cm /I";
  AppendPdfNumber(content, number);
  content += " Do Q\n";
  document_->Drawn();
}

void PdfPainter::ShowGlyphs(const GlyphRun& run) {
  if (document_ == nullptr || run.program == nullptr || run.glyphs.empty() ||
      run.program->unitsPerEm <= 0) {
    return;
  }
  UseClip();
  UseColour(state_.source, Paints::kFill);
  const GlyphStyle& style = run.style;
  std::string& content = document_->Content();
  // Bold is a fill followed by a stroke of width em × kSyntheticEmboldening; UseLine scales that
  // width like any other.
  const int renderMode = style.bold ? kFillAndStrokeText : kFillText;
  if (style.bold) {
    UseColour(state_.source, Paints::kStroke);
    UseLine(style.emPixels * kSyntheticEmboldening, LineCap::kButt, LineJoin::kRound, {});
  }
  // Starts from 0 in each group, matching PDF's default render mode.
  if (renderMode != emitted_.renderMode) {
    AppendPdfNumber(content, renderMode);
    content += " Tr\n";
    emitted_.renderMode = renderMode;
  }
  const int face = document_->FaceOf(*run.program);
  // Glyph space (y up, an em a unit) to the page: the face's slant and
  // stretch, the baseline's angle, then the DC's transformation.
  const double em = style.emPixels;
  const double slant = style.italic ? kSyntheticSlant * em : 0;
  const double c = std::cos(style.angle);
  const double s = std::sin(style.angle);
  // u is the glyph's x axis in DC units and v its y axis, negated because DC y runs down. At angle
  // 0, with no italic, scaleX 1 and em 12, u = (12, 0) and v = (0, −12), which the default matrix
  // turns into Tm 12 0 0 12.
  const double ux = c * em * style.scaleX, uy = -s * em * style.scaleX;
  const double vx = c * slant - s * em, vy = -s * slant - c * em;
  const Matrix& m = state_.matrix;
  const double a = m.xx * ux + m.xy * uy, b = m.yx * ux + m.yy * uy;
  const double cc = m.xx * vx + m.xy * vy, d = m.yx * vx + m.yy * vy;
  const double det = a * d - b * cc;
  // A zero determinant collapses the glyphs and leaves no inverse for placing them; this returns
  // before BT is written.
  if (det == 0) return;

  content += "BT\n";
  int inFont = 0;
  bool inArray = false;
  bool inNarrow = false;
  const auto closeArray = [&] {
    if (!inArray) return;
    content += inNarrow ? ")] TJ\n" : ">] TJ\n";
    inArray = false;
  };
  const auto openArray = [&](bool narrowCodes) {
    content += narrowCodes ? "[(" : "[<";
    inArray = true;
    inNarrow = narrowCodes;
  };
  double startX = 0, startY = 0, pen = 0;
  for (const FaceGlyph& glyph : run.glyphs) {
    const PdfDocument::GlyphCode code = document_->Place(face, glyph);
    const bool narrow = !code.wide;
    const int wanted = code.font;
    const double px = m.X(glyph.x, glyph.y);
    const double py = m.Y(glyph.x, glyph.y);
    const double dx = px - startX, dy = py - startY;
    // Inverting [a cc; b d] expresses the offset from the last Tm origin in ems: along the
    // baseline and across it.
    const double along = (d * dx - cc * dy) / det;
    const double across = (-b * dx + a * dy) / det;
    // A glyph can follow within the current text matrix only when a font is already set and the
    // glyph sits on the baseline.
    const bool placed = inFont != 0 && std::abs(across) <= kOnBaseline;
    // Tf cannot appear inside a TJ array, and the array's string kind follows the font's code
    // width, so a change of font or matrix closes it.
    if (!placed || wanted != inFont) closeArray();
    if (wanted != inFont) {
      content += "/F";
      AppendPdfNumber(content, wanted);
      content += " 1 Tf\n";
      inFont = wanted;
    }
    if (!placed) {
      AppendPdfNumbers(content, {a, b, cc, d, px, py});
      content += "Tm\n";
      startX = px;
      startY = py;
      pen = 0;
    }
    if (!inArray) openArray(narrow);
    // A TJ number moves the pen back by n/1000 em. With the pen at 0.6 and the glyph at 0.65, the
    // shift is −50, a move forward of 0.05.
    const double shift = placed ? std::round((pen - along) * kThousandths) : 0;
    if (shift != 0) {
      content += inNarrow ? ')' : '>';
      AppendPdfNumber(content, shift);
      content += inNarrow ? '(' : '<';
      // The pen follows the rounded shift, so rounding errors do not build up along the run.
      pen -= shift / kThousandths;
    }
    AppendCode(content, code);
    // As wide as the font's width list says, which readers go by.
    pen += static_cast<double>(code.width) / kThousandths;
  }
  closeArray();
  content += "ET\n";
  document_->Drawn();
}

}  // namespace platform
