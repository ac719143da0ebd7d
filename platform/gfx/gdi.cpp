/*
 * Provides GDI-style functions (device contexts, fonts, brushes, pens, paths, clipping and
 * bitmaps) over Cairo images and, for printers, PDF documents. Each DeviceContext inherits
 * DcState, which holds copies of the selected objects along with colours, origins, path and clip.
 * SaveDC pushes a copy of that state and RestoreDC brings one back. Every change of canvas, origin
 * or clip calls Sync, which rebuilds the painter's clip and transform so shape drawing can use
 * logical coordinates. Pixel operations such as PatBlt, BitBlt, flood fill and scrolling convert
 * to base coordinates themselves and write the surface's words. Font measures come from scaling a
 * face's design metrics.
 */
#include "platform/gdi.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <numbers>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cairo_painter.h"
#include "pdf_document.h"
#include "pdf_painter.h"
#include "platform/desktop.h"
#include "platform/host_fonts.h"
#include "platform/region.h"
#include "platform/sjis.h"

namespace platform {

// Contents of a font handle: the requested LOGFONTA, the opened face, and the character set of the
// face description that matched it.
class Font {
 public:
  LOGFONTA logFont;
  std::shared_ptr<const FontFace> face;
  uint8_t charSet = ANSI_CHARSET;
};

// kind decides which fields matter. Solid and hatch brushes use colour, and hatch also uses its
// hatch style. Pattern brushes use the pattern, and their two colours come from the DC's text and
// background colours.
class Brush {
 public:
  enum class Kind { kSolid, kPattern, kHatch };
  Kind kind = Kind::kSolid;
  COLORREF colour = 0;
  MonoPattern pattern{};
  int hatch = 0;
};

class Pen {
 public:
  // When false, stroking only discards the path.
  bool visible = true;
  double width = 1;
  COLORREF colour = 0;
  LineCap cap = LineCap::kRound;
  LineJoin join = LineJoin::kRound;
  // User-style dash lengths; empty means a solid line.
  std::vector<double> dashes;
};

namespace {

// Em size used when lfHeight is 0 or the face has no ascent or descent.
constexpr double kDefaultEmPixels = 16;
// Pattern and hatch brushes are cells of 8 x 8 pixels.
constexpr int kPatternSize = 8;
constexpr double kPointsPerInch = 72;

struct PaperPoints {
  double width = 0;
  double height = 0;
};

// The screen's resolution as a test set it.
struct ScreenResolution {
  static constexpr DesktopSlot kSlot = DesktopSlot::kScreenResolution;
  static constexpr bool kInherited = true;
  // The whole SIZE is read and written atomically. DCs that follow the screen, and DCs created
  // later, see changes made by SetScreenResolution or ScopedScreenResolution.
  std::atomic<SIZE> dpi{SIZE{kDefaultScreenDpi, kDefaultScreenDpi}};
};

SIZE ScreenDpi() { return Desktop::Current().Get<ScreenResolution>().dpi.load(); }

// Moves and lines use index 0 only. Curves use all three entries: two control points and then the
// end point.
struct PathStep {
  enum Kind { kMove, kLine, kCurve } kind;
  double x[3];
  double y[3];
};

// A COLORREF keeps red in the low byte, green in the next and blue in the third.
double Red(COLORREF c) { return (c & 0xFF) / 255.0; }
double Green(COLORREF c) { return ((c >> 8) & 0xFF) / 255.0; }
double Blue(COLORREF c) { return ((c >> 16) & 0xFF) / 255.0; }

// Turns 0x00BBGGRR into an opaque Cairo ARGB32 word 0xFFRRGGBB. For example, RGB(1, 2, 3) =
// 0x030201 becomes 0xFF010203.
uint32_t ToPixel(COLORREF c) {
  return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Drops alpha, so comparisons against a COLORREF ignore it.
COLORREF FromPixel(uint32_t pixel) {
  return RGB(static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
             static_cast<uint8_t>(pixel));
}

void SetSource(Painter& painter, COLORREF colour) {
  painter.SetColour(Red(colour), Green(colour), Blue(colour));
}

// Whether cell (x, y) of the 8 x 8 hatch lies on a line. For example, HS_FDIAGONAL marks the 8
// cells where x == y, and HS_CROSS marks the last row and last column, 15 cells in all.
bool HatchBit(int hatch, int x, int y) {
  switch (hatch) {
    case HS_HORIZONTAL:
      return y == kPatternSize - 1;
    case HS_VERTICAL:
      return x == kPatternSize - 1;
    case HS_FDIAGONAL:
      return x == y;
    case HS_BDIAGONAL:
      return x == kPatternSize - 1 - y;
    case HS_CROSS:
      return x == kPatternSize - 1 || y == kPatternSize - 1;
    case HS_DIAGCROSS:
      return x == y || x == kPatternSize - 1 - y;
    default:
      return false;
  }
}

// The pixel sizes a font is drawn and measured at.
struct FontScale {
  // Pixels per em.
  double em = 0;
  // Horizontal stretch on top of the vertical scale; 1 unless lfWidth asks for more or less.
  double scaleX = 1;
  double unit = 0;  // pixels per design unit, vertically
  // Points into the face's metrics, so it is valid only while the font's face is alive.
  const DesignMetrics* metrics = nullptr;

  int32_t Y(int32_t design) const { return static_cast<int32_t>(std::lround(design * unit)); }
  int32_t X(int32_t design) const {
    return static_cast<int32_t>(std::lround(design * unit * scaleX));
  }
};

// lfHeight < 0 asks for an em of -lfHeight pixels. lfHeight > 0 asks for a cell (ascent + descent)
// of that height, so the em is that height scaled by emSquare / (ascent + descent).
FontScale ScaleOf(const Font& font) {
  FontScale scale;
  scale.metrics = &font.face->Metrics();
  const DesignMetrics& m = *scale.metrics;
  const int32_t height = font.logFont.lfHeight;
  if (height < 0) {
    scale.em = -height;
  } else if (height > 0 && m.ascent + m.descent > 0) {
    // For example, height 20 with emSquare 2048 and ascent + descent 2560 gives an em of 16
    // pixels.
    scale.em = static_cast<double>(height) * m.emSquare / (m.ascent + m.descent);
  } else {
    scale.em = kDefaultEmPixels;
  }
  // A face with emSquare 0 gets unit 0, so every measure scales to 0.
  scale.unit = m.emSquare > 0 ? scale.em / m.emSquare : 0;
  const double naturalAverage = m.avgCharWidth * scale.unit;
  if (font.logFont.lfWidth > 0 && naturalAverage > 0) {
    // Stretches so the average width becomes lfWidth. For example, avgCharWidth 1000 at unit
    // 0.0078125 is 7.8125 pixels, so lfWidth 10 gives scaleX 1.28.
    scale.scaleX = font.logFont.lfWidth / naturalAverage;
  }
  return scale;
}

TEXTMETRICA MetricsOf(const Font& font) {
  const FontScale scale = ScaleOf(font);
  const DesignMetrics& m = *scale.metrics;
  TEXTMETRICA tm;
  tm.tmAscent = scale.Y(m.ascent);
  // Height is rounded once and descent is derived from it, so ascent + descent always equals
  // height even when rounding them separately would not.
  tm.tmHeight = scale.Y(m.ascent + m.descent);
  tm.tmDescent = tm.tmHeight - tm.tmAscent;
  // Cell height minus the em. For example, a height of 20 with an em of 16 gives 4.
  tm.tmInternalLeading = tm.tmHeight - static_cast<int32_t>(std::lround(scale.em));
  tm.tmAveCharWidth = scale.X(m.avgCharWidth);
  tm.tmMaxCharWidth = scale.X(m.maxCharWidth);
  // A requested weight of 0 is reported as FW_NORMAL.
  tm.tmWeight = font.logFont.lfWeight != 0 ? font.logFont.lfWeight : FW_NORMAL;
  tm.tmItalic = font.logFont.lfItalic;
  tm.tmCharSet = font.charSet;
  return tm;
}

}  // namespace

// What a DC draws on: an image (a window's, or a bitmap's), or for a
// printer only the paper's size. Shared by the DCs and bitmap handles that
// reach it, so either may go first.
class Canvas {
 public:
  // Takes ownership of surface, which is null for a printer's paper.
  Canvas(cairo_surface_t* surface, SIZE size) : surface(surface), size(size) {}
  ~Canvas() {
    if (surface != nullptr) cairo_surface_destroy(surface);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_surface_t* const surface;
  const SIZE size;
  // The memory DC the bitmap is selected into; a bitmap is in one at most.
  HDC selectedInto = nullptr;
};

// A bitmap handle shares its canvas with any DC it is selected into, so either one may be
// destroyed first.
class Bitmap {
 public:
  std::shared_ptr<Canvas> canvas;
  // A memory DC's first bitmap, which no other DC may take.
  HDC defaultOf = nullptr;
};

namespace {

// A white (or other colour) image of the size; nullptr when it cannot be made.
std::shared_ptr<Canvas> NewImageCanvas(int32_t width, int32_t height, COLORREF fill) {
  // Returns null for non-positive sizes and for sizes Cairo refuses. Cairo reports those with an
  // error surface, which is released before giving up.
  if (width <= 0 || height <= 0) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, Red(fill), Green(fill), Blue(fill));
  cairo_paint(cr);
  cairo_destroy(cr);
  return std::make_shared<Canvas>(surface, SIZE{width, height});
}

}  // namespace

namespace {

// What a new DC has selected, as on Windows, so that the object a
// SelectObject hands back can always be selected again: putting back a
// "nothing" would leave the caller's own object, soon deleted, selected.
// With them the desktop DC and the shared solid brushes. Every desktop
// uses the process's: a DC or a window class made before a test's desktop
// still holds their handles after. The desktop DC is made when first
// asked for, since making it selects the stock objects.
struct StockObjects {
  static constexpr DesktopSlot kSlot = DesktopSlot::kStockObjects;
  static constexpr bool kInherited = true;
  Pen pen;
  // The stock brush is solid white.
  Brush brush{Brush::Kind::kSolid, RGB(255, 255, 255), {}, 0};
  // Selecting it gives the DC back the system's face.
  Font font{};
  // Ensures DesktopDC creates the desktop DC only once, even when several threads ask.
  std::once_flag desktopMade;
  UniqueDC desktop;
  // Guards solids, which maps each colour to the one brush SharedSolidBrush hands out for it.
  std::mutex solidsMutex;
  std::unordered_map<COLORREF, UniqueBrush> solids;
};

StockObjects& Stock() { return Desktop::Current().Get<StockObjects>(); }
Pen& StockPen() { return Stock().pen; }
Brush& StockBrush() { return Stock().brush; }
Font& StockFont() { return Stock().font; }

}  // namespace

// The first request for a colour creates and keeps a brush, and later requests return the same
// handle. The map keeps ownership of it.
HBRUSH SharedSolidBrush(COLORREF colour) {
  StockObjects& stock = Stock();
  std::lock_guard lock(stock.solidsMutex);
  UniqueBrush& brush = stock.solids[colour];
  if (brush == nullptr) brush = CreateSolidBrush(colour);
  return brush.get();
}

// Everything SaveDC keeps and RestoreDC brings back. Selected objects are
// kept as copies.
struct DcState {
  // Empty means the stock font is selected. The DC then has no font of its own, and text functions
  // fail.
  std::optional<Font> font;
  // Each handle records what was selected so SelectObject can return the previous one. Drawing
  // uses the copies beside the handles, so later changes to a handle's object are not seen until
  // it is selected again.
  HFONT fontHandle = &StockFont();
  Pen pen = StockPen();
  HPEN penHandle = &StockPen();
  Brush brush = StockBrush();
  HBRUSH brushHandle = &StockBrush();
  // Shared with bitmap handles and other DCs drawing on the same image.
  std::shared_ptr<Canvas> canvas;
  HBITMAP bitmapHandle = nullptr;  // memory DCs only

  uint32_t textAlign = TA_TOP;
  int bkMode = OPAQUE;
  COLORREF bkColour = RGB(255, 255, 255);
  COLORREF textColour = RGB(0, 0, 0);
  int charExtra = 0;
  POINT brushOrigin;
  double currentX = 0;
  double currentY = 0;
  // While true, MoveToEx, LineTo and PolyBezierTo record steps into path instead of drawing.
  bool inPath = false;
  std::vector<PathStep> path;

  // Device = logical - window origin + viewport origin.
  POINT windowOrigin;
  // For example, window origin (100, 0) with viewport origin (10, 10) maps logical (100, 0) to
  // device (10, 10).
  POINT viewportOrigin;
  // The application's clip in device coordinates; none: the whole device.
  std::optional<Region> clip;
};

// Coordinates come in three kinds. Logical ones are what callers draw
// with. Device ones are the DC's own pixels: a window DC's start at the
// client area's corner, a printer's at the printable area's. Base ones are
// where Cairo is told to draw before the logical mapping: the surface's
// pixels for an image, device pixels for a printer.
class DeviceContext : public DcState {
 public:
  // kImage draws on a shared image. kMemory draws on whichever bitmap SelectObject chose. kPrinter
  // has only paper, and its drawing goes to a PdfPainter.
  enum class Kind { kImage, kMemory, kPrinter };

  // offset is where the printable area starts on the paper, and printable is its size (zero means
  // it is derived from offset). Printers start with a PdfPainter that has no document, so they
  // draw nowhere until StartDocument. Image DCs get their Cairo painter from Sync.
  DeviceContext(std::shared_ptr<Canvas> drawOn, Kind kind, SIZE dpi, POINT offset,
                SIZE printable = SIZE{})
      : kind_(kind), dpi_(dpi), offset_(offset), printable_(printable) {
    canvas = std::move(drawOn);
    if (printer()) painter_ = std::make_unique<PdfPainter>(nullptr);
    Sync();
  }

  // Finishing first writes any open page. The painter is released before the Cairo context it
  // points to.
  ~DeviceContext() {
    FinishDocument();
    painter_.reset();
    if (cr_ != nullptr) cairo_destroy(cr_);
    // Releases the canvas only if this DC holds it, so a surviving bitmap can be selected
    // elsewhere.
    if (canvas->selectedInto == this) canvas->selectedInto = nullptr;
  }

  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;

  // Built on first use as a 1 x 1 image. followsScreen_ makes its LOGPIXELS values track later
  // screen resolution changes.
  static DeviceContext* DesktopDC() {
    StockObjects& stock = Stock();
    std::call_once(stock.desktopMade, [&stock] {
      stock.desktop = CreateImageDC(1, 1);
      stock.desktop->followsScreen_ = true;
    });
    return stock.desktop.get();
  }

  // A memory DC starts with a 1 x 1 bitmap of its own.
  static UniqueDC Memory(SIZE dpi) {
    auto first = std::make_unique<Bitmap>();
    first->canvas = NewImageCanvas(1, 1, RGB(255, 255, 255));
    // A memory DC cannot be made without its first bitmap.
    if (first->canvas == nullptr) return nullptr;
    UniqueDC dc(new DeviceContext(first->canvas, Kind::kMemory, dpi, POINT{}));
    // The bitmap is marked as this DC's default and as selected into it before the DC takes
    // ownership. SelectObject then refuses it to other DCs, and RestoreDC sees it as held.
    first->defaultOf = dc.get();
    first->canvas->selectedInto = dc.get();
    dc->bitmapHandle = first.get();
    dc->defaultBitmap_ = std::move(first);
    return dc;
  }

  // Puts the device origin at `origin` of the surface and keeps drawing
  // inside `visible` (surface coordinates), whatever the clip says.
  void SetView(POINT origin, Region visible) {
    // Sync recomputes the clip with the new visible area and origin.
    deviceOrigin_ = origin;
    visible_ = std::move(visible);
    Sync();
  }

  // What to draw with: what it draws stays inside the clip, which is
  // noted as drawn on.
  Painter& painter() {
    // The whole reachable box counts as drawn, even if the caller draws less.
    NoteDrawn();
    return *painter_;
  }
  bool printer() const { return kind_ == Kind::kPrinter; }
  bool IsImage() const { return kind_ != Kind::kPrinter; }
  bool IsMemory() const { return kind_ == Kind::kMemory; }

  // Image DCs report their surface size and 0 for the physical measures. Printers report the
  // printable area, the paper size and the offset. Unknown indexes give 0.
  int32_t Caps(int index) const {
    const SIZE dpi = followsScreen_ ? ScreenDpi() : dpi_;
    switch (index) {
      case HORZRES:
        return printer() ? Printable().cx : size().cx;
      case VERTRES:
        return printer() ? Printable().cy : size().cy;
      case PHYSICALWIDTH:
        return printer() ? size().cx : 0;
      case PHYSICALHEIGHT:
        return printer() ? size().cy : 0;
      case LOGPIXELSX:
        return dpi.cx;
      case LOGPIXELSY:
        return dpi.cy;
      case PHYSICALOFFSETX:
        return printer() ? offset_.x : 0;
      case PHYSICALOFFSETY:
        return printer() ? offset_.y : 0;
      case TECHNOLOGY:
        return printer() ? DT_RASPRINTER : DT_RASDISPLAY;
      default:
        return 0;
    }
  }

  // Pixels of an image DC: 0xAARRGGBB words, rows `stride` words apart.
  // Writing them is drawing, kept inside the clip.
  uint32_t* Pixels(int* stride) {
    // Counted as drawing because the caller may write anywhere the clip allows.
    NoteDrawn();
    return const_cast<uint32_t*>(ReadPixels(stride));
  }
  const uint32_t* ReadPixels(int* stride) const {
    // Flushing brings pending Cairo drawing into memory before it is read.
    cairo_surface_flush(surface());
    *stride = cairo_image_surface_get_stride(surface()) / 4;
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface()));
  }
  // What drawing may have changed since the last call, in device
  // coordinates: a window DC's are its client's.
  RECT TakeDrawnArea() {
    // Returns and clears the box gathered since the last call, moved from base to device by the
    // device origin. For example, drawn (10,10)-(20,20) with origin (5,5) gives (5,5)-(15,15).
    const RECT drawn = std::exchange(drawnInBase_, RECT{});
    return drawn.IsEmpty() ? RECT{} : drawn.Offset(-deviceOrigin_.x, -deviceOrigin_.y);
  }
  // Called after writing words directly, so Cairo drops anything it cached from the surface.
  void PixelsChanged() { cairo_surface_mark_dirty(surface()); }
  // Draws on `drawOn` from now on, in the saved states too.
  void Retarget(const std::shared_ptr<Canvas>& drawOn) {
    // Saved states are retargeted too, so RestoreDC cannot bring back the old canvas.
    canvas = drawOn;
    for (DcState& state : saved) state.canvas = drawOn;
    Sync();
  }
  // A printer DC's document: from now on its pages are drawn on it.
  void StartDocument(std::unique_ptr<PdfDocument> document) {
    // Replacing the painter discards the paper-only PdfPainter. Sync then applies the clip and
    // transform to the new painter.
    pdf_ = std::move(document);
    painter_ = std::make_unique<PdfPainter>(pdf_.get());
    Sync();
  }
  bool HasDocument() const { return pdf_ != nullptr; }
  bool EndPage() {
    // With no document, a printer reports success and an image DC reports failure.
    if (pdf_ == nullptr) return printer();
    Page().PageEnded();
    return pdf_->EndPage();
  }
  // Writes out the rest of the document, if there is one; the DC then
  // draws nowhere again.
  bool FinishDocument() {
    if (pdf_ == nullptr) return false;
    // The page's painter is told the page has ended before the document is finished.
    Page().PageEnded();
    const bool written = pdf_->Finish();
    painter_ = std::make_unique<PdfPainter>(nullptr);
    pdf_.reset();
    Sync();
    return written;
  }
  // The paper in points.
  PaperPoints PaperInPoints() const {
    // For example, paper 4960 pixels wide at 600 dpi is 4960 * 72 / 600 = 595.2 points.
    return PaperPoints{size().cx * kPointsPerInch / dpi_.cx, size().cy * kPointsPerInch / dpi_.cy};
  }
  SIZE size() const { return canvas->size; }
  cairo_surface_t* surface() const { return canvas->surface; }
  SIZE dpi() const { return dpi_; }

  // How far a logical point moves to become a device one.
  POINT LogicalToDevice() const {
    return POINT{viewportOrigin.x - windowOrigin.x, viewportOrigin.y - windowOrigin.y};
  }
  POINT DeviceToBase() const { return deviceOrigin_; }
  RECT LogicalToBase(const RECT& logical) const {
    const POINT d = LogicalToDevice();
    const POINT b = DeviceToBase();
    // Normalising first means a rectangle given right-to-left or bottom-to-top covers the same
    // area.
    return Normalised(logical).Offset(d.x + b.x, d.y + b.y);
  }
  // The device's whole extent in device coordinates.
  RECT DeviceBounds() const {
    const RECT base = BaseBounds();
    return base.Offset(-deviceOrigin_.x, -deviceOrigin_.y);
  }
  // Where drawing may reach, in base coordinates.
  const Region& ClipInBase() const { return clipInBase_; }

  // Brings the painter in line with the canvas, the origins and the clips;
  // called after each change of them.
  void Sync() {
    // An image DC creates a new Cairo context only when it has none or its canvas changed. Turning
    // antialiasing off makes fills and strokes cover whole pixels, matching the pixel-level
    // operations.
    if (IsImage() && (cr_ == nullptr || cairo_get_target(cr_) != surface())) {
      if (cr_ != nullptr) cairo_destroy(cr_);
      cr_ = cairo_create(surface());
      cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
      painter_ = std::make_unique<CairoPainter>(cr_);
    }
    // Computed before MapPainter, which reads it.
    clipInBase_ = ReachedInBase();
    MapPainter();
  }

  // The SaveDC stack; state number n is saved[n - 1].
  std::vector<DcState> saved;

 private:
  // Records the reachable box rather than the exact pixels touched, so a caller repaints at least
  // what changed.
  void NoteDrawn() { drawnInBase_ = UnionOf(drawnInBase_, clipInBase_.Box()); }

  // The device, within what the DC may reach, within the clip.
  Region ReachedInBase() const {
    // Starts from the device's whole extent, then narrows to the view's visible area and the
    // application clip moved into base coordinates.
    Region reached(BaseBounds());
    if (visible_) reached.Combine(*visible_, Region::Operation::kAnd);
    if (clip) {
      Region inBase = *clip;
      inBase.Offset(deviceOrigin_.x, deviceOrigin_.y);
      reached.Combine(inBase, Region::Operation::kAnd);
    }
    return reached;
  }

  // The painter's clip to what drawing reaches, its transformation to the
  // logical mapping.
  void MapPainter() {
    // Order matters. Reset clears the previous mapping. The printer's points-per-pixel scale and
    // offset come next; at 600 dpi that scale is 0.12. Clip rectangles are then given in base
    // coordinates, and the logical translation comes last so it does not move the clip.
    Painter& painter = *painter_;
    painter.Reset();
    if (printer()) {
      painter.Scale(kPointsPerInch / dpi_.cx, kPointsPerInch / dpi_.cy);
      painter.Translate(offset_.x, offset_.y);
    }
    for (const RECT& rect : clipInBase_.Rects()) {
      painter.Rectangle(rect.left, rect.top, rect.Width(), rect.Height());
    }
    painter.Clip();
    const POINT d = LogicalToDevice();
    painter.Translate(d.x + deviceOrigin_.x, d.y + deviceOrigin_.y);
  }
  // Valid only while painter_ is a PdfPainter; EndPage and FinishDocument call it only after
  // finding a document.
  PdfPainter& Page() { return static_cast<PdfPainter&>(*painter_); }

  static RECT Normalised(const RECT& r) {
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
  }
  // Printers use the printable area; images use the surface.
  RECT BaseBounds() const { return RECT{0, 0, Caps(HORZRES), Caps(VERTRES)}; }
  SIZE Printable() const {
    if (printable_.cx > 0 && printable_.cy > 0) return printable_;
    // Without an explicit printable size, margins are assumed equal on both sides. For example,
    // paper 5100 wide with offset 150 gives 4800.
    return SIZE{size().cx - 2 * offset_.x, size().cy - 2 * offset_.y};
  }

  Kind kind_;
  cairo_t* cr_ = nullptr;
  std::unique_ptr<Painter> painter_;
  std::unique_ptr<PdfDocument> pdf_;
  SIZE dpi_;
  POINT offset_;
  SIZE printable_;
  // Where device (0, 0) lies in base coordinates.
  POINT deviceOrigin_;
  // Empty means no limit beyond the device itself.
  std::optional<Region> visible_;
  Region clipInBase_;
  RECT drawnInBase_{};
  std::unique_ptr<Bitmap> defaultBitmap_;
  bool followsScreen_ = false;
};

// ---- Device contexts --------------------------------------------------

void DcDeleter::operator()(DeviceContext* dc) const { delete dc; }
void FontDeleter::operator()(Font* font) const { delete font; }
void BrushDeleter::operator()(Brush* brush) const { delete brush; }
void PenDeleter::operator()(Pen* pen) const { delete pen; }

UniqueDC CreateImageDC(int32_t width, int32_t height, int32_t dpiX, int32_t dpiY) {
  auto canvas = NewImageCanvas(width, height, RGB(255, 255, 255));
  if (canvas == nullptr) return nullptr;
  const SIZE screen = ScreenDpi();
  // A dpi of 0 on either axis takes the screen's value at the time of creation.
  const SIZE dpi{dpiX != 0 ? dpiX : screen.cx, dpiY != 0 ? dpiY : screen.cy};
  return UniqueDC(new DeviceContext(std::move(canvas), DeviceContext::Kind::kImage, dpi, POINT{}));
}

UniqueDC CreateViewDC(HDC image, POINT origin, const std::vector<RECT>& clip) {
  // The view shares the image's canvas, so its drawing lands on the image. Drawing is limited to
  // `clip`, given in surface coordinates, and the device origin is placed at `origin`.
  if (image == nullptr || !image->IsImage()) return nullptr;
  UniqueDC dc(new DeviceContext(image->canvas, DeviceContext::Kind::kImage, image->dpi(), POINT{}));
  dc->SetView(origin, Region(clip));
  return dc;
}

bool RetargetViewDC(HDC view, HDC image, POINT origin, const std::vector<RECT>& clip) {
  // Memory DCs are refused because their canvas belongs to SelectObject. Saved states are
  // retargeted as well, so a restore keeps the new image.
  if (view == nullptr || !view->IsImage() || view->IsMemory() || image == nullptr ||
      !image->IsImage()) {
    return false;
  }
  view->canvas = image->canvas;
  for (DcState& state : view->saved) state.canvas = image->canvas;
  view->SetView(origin, Region(clip));
  return true;
}

RECT TakeDrawnArea(HDC dc) { return dc != nullptr ? dc->TakeDrawnArea() : RECT{}; }

namespace {

bool ValidSetup(const PrinterSetup& setup) {
  // Every resolution and paper dimension must be positive; PaperInPoints divides by the dpi.
  return setup.dpiX > 0 && setup.dpiY > 0 && setup.paper.cx > 0 && setup.paper.cy > 0;
}

// The paper alone: a printer draws on no surface of its own.
std::shared_ptr<Canvas> PaperCanvas(SIZE paper) { return std::make_shared<Canvas>(nullptr, paper); }

std::unique_ptr<PdfDocument> NewDocument(const DeviceContext& dc, PdfDocument::Sink sink) {
  const PaperPoints paper = dc.PaperInPoints();
  return std::make_unique<PdfDocument>(std::move(sink), paper.width, paper.height);
}

UniqueDC NewPrinterDC(const PrinterSetup& setup) {
  return UniqueDC(new DeviceContext(PaperCanvas(setup.paper), DeviceContext::Kind::kPrinter,
                                    SIZE{setup.dpiX, setup.dpiY}, setup.physicalOffset,
                                    setup.printable));
}

}  // namespace

UniqueDC CreatePdfDC(const std::string& path, const PrinterSetup& setup) {
  if (!ValidSetup(setup)) return nullptr;
  // The sink captures the shared file, so it stays open until the document and its sink are gone.
  // Each write is flushed, and a short write or failed flush reports failure.
  std::shared_ptr<FILE> file(std::fopen(path.c_str(), "wb"), [](FILE* f) {
    if (f != nullptr) std::fclose(f);
  });
  if (file == nullptr) return nullptr;
  UniqueDC dc = NewPrinterDC(setup);
  dc->StartDocument(NewDocument(*dc, [file](const unsigned char* data, unsigned int size) {
    return std::fwrite(data, 1, size, file.get()) == size && std::fflush(file.get()) == 0;
  }));
  return dc;
}

UniqueDC CreatePrinterIC(const PrinterSetup& setup) {
  if (!ValidSetup(setup)) return nullptr;
  return NewPrinterDC(setup);
}

bool StartPdfDocument(HDC dc, PdfWriter writer, std::string_view name) {
  // Fails for a non-printer, for a DC that already has a document, or for an empty writer.
  if (dc == nullptr || !dc->printer() || dc->HasDocument() || !writer) return false;
  std::unique_ptr<PdfDocument> document = NewDocument(*dc, std::move(writer));
  document->SetDocumentName(name);
  dc->StartDocument(std::move(document));
  return true;
}

bool NextPdfPage(HDC dc) { return dc != nullptr && dc->printer() && dc->EndPage(); }

bool FinishPdfDocument(HDC dc) { return dc != nullptr && dc->printer() && dc->FinishDocument(); }

HDC GetDesktopDC() { return DeviceContext::DesktopDC(); }

void SetScreenResolution(int32_t dpiX, int32_t dpiY) {
  Desktop::Current().Own<ScreenResolution>().dpi.store(SIZE{dpiX, dpiY});
}

ScopedScreenResolution::ScopedScreenResolution(int32_t dpiX, int32_t dpiY)
    : previous_(ScreenDpi()), place_(&Desktop::Current().Own<ScreenResolution>().dpi) {
  place_->store(SIZE{dpiX, dpiY});
}

ScopedScreenResolution::~ScopedScreenResolution() { place_->store(previous_); }

int32_t GetDeviceCaps(HDC dc, int index) { return dc != nullptr ? dc->Caps(index) : 0; }

COLORREF GetPixel(HDC dc, int32_t x, int32_t y) {
  if (dc == nullptr || !dc->IsImage()) return CLR_INVALID;
  // The logical pixel is converted to base and read only if it lies where drawing may reach.
  // Points outside the clip or the surface give CLR_INVALID.
  const RECT at = dc->LogicalToBase(RECT{x, y, x + 1, y + 1});
  if (!dc->ClipInBase().Contains(POINT{at.left, at.top})) return CLR_INVALID;
  int stride = 0;
  const uint32_t* pixels = dc->ReadPixels(&stride);
  return FromPixel(pixels[at.top * stride + at.left]);
}

bool ScrollImage(HDC image, const RECT& area, int32_t dx, int32_t dy,
                 const std::vector<RECT>& into) {
  if (image == nullptr || !image->IsImage()) return false;
  // Clamped to the surface. A pixel is written only if it lies in an `into` rectangle, in the
  // area, and in the area shifted by (dx, dy). For example, area (0,0)-(10,10) with dy = 2 writes
  // rows 2 to 9 from old rows 0 to 7.
  const RECT bounds{std::max(area.left, 0), std::max(area.top, 0),
                    std::min(area.right, image->size().cx),
                    std::min(area.bottom, image->size().cy)};
  if (bounds.IsEmpty()) return true;
  int stride = 0;
  uint32_t* pixels = image->Pixels(&stride);
  // Every pixel is read before any is written, so what moves from one
  // rectangle of `into` to another arrives whole.
  std::vector<uint32_t> copy;
  for (int32_t y = bounds.top; y < bounds.bottom; ++y) {
    copy.insert(copy.end(), pixels + y * stride + bounds.left, pixels + y * stride + bounds.right);
  }
  const RECT from{bounds.left + dx, bounds.top + dy, bounds.right + dx, bounds.bottom + dy};
  const int32_t width = bounds.Width();
  for (const RECT& part : into) {
    const RECT to = IntersectionOf(IntersectionOf(part, bounds), from);
    for (int32_t y = to.top; y < to.bottom; ++y) {
      for (int32_t x = to.left; x < to.right; ++x) {
        pixels[y * stride + x] = copy[(y - dy - bounds.top) * width + (x - dx - bounds.left)];
      }
    }
  }
  // Marks the surface dirty after the direct writes.
  image->PixelsChanged();
  return true;
}

std::optional<ImagePixels> ReadImagePixels(HDC image) {
  if (image == nullptr || !image->IsImage()) return std::nullopt;
  int stride = 0;
  // The words are the surface's own memory, not a copy.
  const uint32_t* words = image->ReadPixels(&stride);
  return ImagePixels{words, stride, image->size()};
}

namespace {

ArgbPixels PixelsOf(const ArgbImage& image) {
  // Rows are packed, so the stride equals the width.
  return ArgbPixels{image.pixels.data(), image.size.cx, image.size.cy, image.size.cx};
}

bool Usable(const ArgbImage& image) {
  // The pixel count must equal width times height exactly.
  return image.size.cx > 0 && image.size.cy > 0 &&
         image.pixels.size() ==
             static_cast<size_t>(image.size.cx) * static_cast<size_t>(image.size.cy);
}

}  // namespace

bool DrawArgbImage(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height,
                   const ArgbImage& image) {
  if (dc == nullptr || width <= 0 || height <= 0 || !Usable(image)) return false;
  // Scaled smoothly into the logical rectangle through the painter, so clip and origins apply.
  dc->painter().DrawImage(PixelsOf(image), x, y, width, height, true);
  return true;
}

std::optional<ArgbImage> ReadPngImage(const std::string& path, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  // The PNG is decoded at its own size, then drawn scaled to width x height onto a zeroed buffer.
  // A file Cairo cannot read gives nullopt.
  cairo_surface_t* file = cairo_image_surface_create_from_png(path.c_str());
  std::optional<ArgbImage> read;
  if (cairo_surface_status(file) == CAIRO_STATUS_SUCCESS) {
    read = ArgbImage{SIZE{width, height},
                     std::vector<uint32_t>(static_cast<size_t>(width) * height, 0)};
    cairo_surface_t* target = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(read->pixels.data()), CAIRO_FORMAT_ARGB32, width, height,
        width * static_cast<int>(sizeof(uint32_t)));
    cairo_t* cr = cairo_create(target);
    // Flushed before its memory is read.
    cairo_surface_flush(file);
    const ArgbPixels pixels{
        reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(file)),
        cairo_image_surface_get_width(file), cairo_image_surface_get_height(file),
        cairo_image_surface_get_stride(file) / static_cast<int>(sizeof(uint32_t))};
    CairoPainter(cr).DrawImage(pixels, 0, 0, width, height, true);
    cairo_destroy(cr);
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
  }
  cairo_surface_destroy(file);
  return read;
}

bool WritePng(HDC dc, const std::string& path) {
  if (dc == nullptr || !dc->IsImage()) return false;
  cairo_surface_flush(dc->surface());
  return cairo_surface_write_to_png(dc->surface(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// ---- Fonts --------------------------------------------------------------

namespace {

constexpr char kRegularStyleName[] = "Regular";
// 日本語, 欧文, シンボル
constexpr char kJapaneseScriptName[] = "\x93\xFA\x96\x7B\x8C\xEA";
constexpr char kWesternScriptName[] = "\x89\xA2\x95\xB6";
constexpr char kSymbolScriptName[] = "\x83\x56\x83\x93\x83\x7B\x83\x8B";

std::string_view ScriptNameOf(uint8_t charSet) {
  // Every character set other than Shift-JIS and symbol gets the western script name.
  switch (charSet) {
    case SHIFTJIS_CHARSET:
      return kJapaneseScriptName;
    case SYMBOL_CHARSET:
      return kSymbolScriptName;
    default:
      return kWesternScriptName;
  }
}

// Copies the name cut to the field, which keeps its NUL.
template <size_t N>
void CopyName(std::string_view name, char (&field)[N]) {
  // Copies at most N - 1 bytes and writes nothing else. For example, a 40-byte name into a 32-byte
  // field keeps its first 31 bytes.
  std::copy_n(name.data(), std::min(name.size(), N - 1), field);
}

}  // namespace

int EnumFontFamiliesExA(HDC, const LOGFONTA& filter, const FONTENUMPROCA& callback) {
  const std::string_view wanted(filter.lfFaceName,
                                strnlen(filter.lfFaceName, sizeof filter.lfFaceName));
  // Returns the last callback's result, or 1 when no face matched. A callback that returns 0 stops
  // the walk.
  int result = 1;
  for (const FaceDescription& face : CurrentFontService().Faces()) {
    // DEFAULT_CHARSET matches every face, and an empty name matches every name.
    if (filter.lfCharSet != DEFAULT_CHARSET && filter.lfCharSet != face.charSet) continue;
    if (!wanted.empty() && wanted != face.name) continue;
    ENUMLOGFONTEXA entry;
    LOGFONTA& font = entry.elfLogFont;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = face.charSet;
    font.lfPitchAndFamily = face.pitchAndFamily;
    CopyName(face.name, font.lfFaceName);
    CopyName(face.name, entry.elfFullName);
    CopyName(kRegularStyleName, entry.elfStyle);
    CopyName(ScriptNameOf(face.charSet), entry.elfScript);
    TEXTMETRICA metrics;
    metrics.tmWeight = FW_NORMAL;
    metrics.tmCharSet = face.charSet;
    result = callback(font, metrics, face.trueType ? TRUETYPE_FONTTYPE : 0);
    if (result == 0) break;
  }
  return result;
}

UniqueFont CreateFontIndirectA(const LOGFONTA& logFont) {
  const std::string_view name(logFont.lfFaceName,
                              strnlen(logFont.lfFaceName, sizeof logFont.lfFaceName));
  const FontService& service = CurrentFontService();
  // Fails unless the service lists the face by exact name and can open it. The font keeps a copy
  // of logFont and the description's character set.
  const FaceDescription* description = FindFace(service, name);
  if (description == nullptr) return nullptr;
  auto face = service.Open(name);
  if (face == nullptr) return nullptr;
  return UniqueFont(new Font{logFont, std::move(face), description->charSet});
}

bool GetObjectA(HFONT font, LOGFONTA* out) {
  if (font == nullptr || out == nullptr) return false;
  *out = font->logFont;
  return true;
}

int GetTextFaceA(HDC dc, int size, char* face) {
  if (dc == nullptr || !dc->font || size <= 0 || face == nullptr) return 0;
  const char* name = dc->font->logFont.lfFaceName;
  // At most size - 1 bytes are copied, then terminated. The result counts the NUL; for example, a
  // 5-character name with size 4 writes 3 characters and returns 4.
  const size_t length =
      std::min(strnlen(name, sizeof dc->font->logFont.lfFaceName), static_cast<size_t>(size - 1));
  std::memcpy(face, name, length);
  face[length] = '\0';
  return static_cast<int>(length + 1);
}

bool GetTextMetricsA(HDC dc, TEXTMETRICA* out) {
  if (dc == nullptr || !dc->font) return false;
  *out = MetricsOf(*dc->font);
  return true;
}

bool GetOutlineTextMetricsA(HDC dc, OUTLINETEXTMETRICA* out) {
  if (dc == nullptr || !dc->font) return false;
  const FontScale scale = ScaleOf(*dc->font);
  out->otmTextMetrics = MetricsOf(*dc->font);
  out->otmEMSquare = static_cast<uint32_t>(scale.metrics->emSquare);
  out->otmAscent = scale.Y(scale.metrics->ascent);
  out->otmDescent = scale.Y(scale.metrics->descent);
  return true;
}

bool GetCharWidthA(HDC dc, uint32_t first, uint32_t last, int32_t* out) {
  // Codes above 0xFFFF are refused because glyph codes are 16-bit. One width is written for each
  // code from first to last; codes the face lacks get 0 and make the result false.
  if (dc == nullptr || !dc->font || last < first || last > 0xFFFF) return false;
  const FontScale scale = ScaleOf(*dc->font);
  bool complete = true;
  for (uint32_t code = first; code <= last; ++code) {
    const auto box = dc->font->face->Glyph(static_cast<uint16_t>(code));
    complete = complete && box.has_value();
    *out++ = box ? scale.X(box->advance) : 0;
  }
  return complete;
}

bool GetCharABCWidthsA(HDC dc, uint32_t first, uint32_t last, ABC* out) {
  if (dc == nullptr || !dc->font || last < first || last > 0xFFFF) return false;
  const FontScale scale = ScaleOf(*dc->font);
  bool complete = true;
  for (uint32_t code = first; code <= last; ++code) {
    const auto box = dc->font->face->Glyph(static_cast<uint16_t>(code));
    complete = complete && box.has_value();
    ABC abc;
    if (box) {
      abc.abcA = scale.X(box->a);
      abc.abcB = static_cast<uint32_t>(scale.X(box->b));
      // C is what remains of the advance after A and B, so A + B + C equals the rounded advance.
      abc.abcC = scale.X(box->advance) - abc.abcA - static_cast<int32_t>(abc.abcB);
    }
    *out++ = abc;
  }
  return complete;
}

// Each of these setters returns the previous value.
uint32_t SetTextAlign(HDC dc, uint32_t align) { return std::exchange(dc->textAlign, align); }

int SetBkMode(HDC dc, int mode) { return std::exchange(dc->bkMode, mode); }

COLORREF SetBkColor(HDC dc, COLORREF colour) { return std::exchange(dc->bkColour, colour); }

COLORREF SetTextColor(HDC dc, COLORREF colour) { return std::exchange(dc->textColour, colour); }

namespace {

// The advance of one character of `length` bytes without an advance
// array: its glyph's, or an em (half an em for a single byte) when the
// face lacks it.
double AdvanceOf(const Font& font, const FontScale& scale, uint16_t code, size_t length) {
  const auto box = font.face->Glyph(code);
  // For example, at em 16 with scaleX 1, a missing two-byte character advances 16 and a missing
  // single byte advances 8.
  return box ? scale.X(box->advance) : scale.em * scale.scaleX * (length == 2 ? 1 : 0.5);
}

// Calls `each` (code, length in bytes) for every character of the run.
// Text is CP932, the system's code page, in a face of any character set
// but the symbol set, whose codes are bytes: Japanese in a Latin face is
// drawn from a face that has it.
template <class Each>
void ForEachCharacter(const Font& font, std::string_view bytes, Each each) {
  // Symbol fonts read one byte per character. Other fonts let CharLengthAt decide between 1 and 2
  // bytes, and CharCodeAt gives the code of a two-byte character. each receives the byte position
  // so ExtTextOutA can index dx by byte.
  const bool dbcs = font.charSet != SYMBOL_CHARSET;
  for (size_t pos = 0; pos < bytes.size();) {
    const size_t length = dbcs ? CharLengthAt(bytes, pos) : 1;
    const uint16_t code = length == 2 ? CharCodeAt(bytes, pos) : static_cast<uint8_t>(bytes[pos]);
    each(pos, code, length);
    pos += length;
  }
}

double RunWidth(const DeviceContext& dc, std::string_view bytes) {
  const Font& font = *dc.font;
  const FontScale scale = ScaleOf(font);
  double width = 0;
  ForEachCharacter(font, bytes, [&](size_t, uint16_t code, size_t length) {
    // charExtra is added after every character, the last included.
    width += AdvanceOf(font, scale, code, length) + dc.charExtra;
  });
  return width;
}

}  // namespace

int SetTextCharacterExtra(HDC dc, int extra) {
  return dc != nullptr ? std::exchange(dc->charExtra, extra) : 0;
}

int GetTextCharacterExtra(HDC dc) { return dc != nullptr ? dc->charExtra : 0; }

bool GetTextExtentPoint32A(HDC dc, const char* text, int32_t count, SIZE* size) {
  if (dc == nullptr || !dc->font || count < 0 || size == nullptr) return false;
  // The width is rounded once for the whole run; the height is the font's tmHeight.
  const double width = RunWidth(*dc, std::string_view(text, static_cast<size_t>(count)));
  *size = SIZE{static_cast<int32_t>(std::lround(width)), MetricsOf(*dc->font).tmHeight};
  return true;
}

// Draws the text line by line. Each line starts at the rectangle's left, or is centred or
// right-aligned, and is clipped to the rectangle; DT_RIGHT wins over DT_CENTER. Returns the total
// height of the lines drawn.
int DrawTextA(HDC dc, const char* text, int32_t count, const RECT* rect, uint32_t format) {
  if (dc == nullptr || !dc->font || text == nullptr || rect == nullptr) return 0;
  const std::string_view all(text, count < 0 ? std::strlen(text) : static_cast<size_t>(count));
  const int32_t lineHeight = MetricsOf(*dc->font).tmHeight;
  // Text alignment is forced to top for the call and restored afterwards.
  const uint32_t align = std::exchange(dc->textAlign, TA_TOP);
  int32_t top = rect->top;
  // Using start <= size gives text ending in a newline a final empty line. For example, "a\nb"
  // gives two lines and returns 2 * lineHeight, and "a\n" also gives two.
  for (size_t start = 0; start <= all.size();) {
    const size_t feed = std::min(all.find('\n', start), all.size());
    std::string_view line = all.substr(start, feed - start);
    // A CR before the newline is dropped, so CRLF text breaks the same way.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const int32_t width = static_cast<int32_t>(std::lround(RunWidth(*dc, line)));
    int32_t x = rect->left;
    if ((format & DT_CENTER) != 0) x += (rect->Width() - width) / 2;
    if ((format & DT_RIGHT) != 0) x = rect->right - width;
    ExtTextOutA(dc, x, top, ETO_CLIPPED, rect, line.data(), static_cast<int32_t>(line.size()),
                nullptr);
    top += lineHeight;
    start = feed + 1;
  }
  dc->textAlign = align;
  return top - rect->top;
}

// Lays glyphs out along the escapement from (x, y), then paints an opaque background band if
// asked, then has the face draw them in the text colour. The painter is saved around the drawing
// so the clip rectangle lasts only for this call.
bool ExtTextOutA(HDC dc, int32_t x, int32_t y, uint32_t options, const RECT* clip, const char* text,
                 int32_t count, const int32_t* dx) {
  if (dc == nullptr || !dc->font || count < 0) return false;
  const Font& font = *dc->font;
  const FontScale scale = ScaleOf(font);
  // lfEscapement is in tenths of a degree; for example, 900 gives pi / 2.
  const double angle = font.logFont.lfEscapement / 10.0 * std::numbers::pi / 180.0;
  const double dirX = std::cos(angle);
  // Negated because device y grows downward, so positive angles turn counterclockwise on screen.
  // At 900 the direction is (0, -1), straight up.
  const double dirY = -std::sin(angle);
  const TEXTMETRICA tm = MetricsOf(font);
  double penX = x;
  double penY = y;
  if ((dc->textAlign & TA_BASELINE) != TA_BASELINE) {
    // Top alignment: move down to the baseline, across the run's direction.
    penX += -dirY * tm.tmAscent;
    // For example, an ascent of 13 at angle 0 moves the pen 13 down; at 900 it moves the pen 13 to
    // the right.
    penY += dirX * tm.tmAscent;
  }
  const std::string_view bytes(text, static_cast<size_t>(count));
  std::vector<PlacedGlyph> glyphs;
  glyphs.reserve(bytes.size());
  const double startX = penX;
  const double startY = penY;
  ForEachCharacter(font, bytes, [&](size_t pos, uint16_t code, size_t length) {
    glyphs.push_back(PlacedGlyph{code, penX, penY});
    double advance = 0;
    if (dx != nullptr) {
      // dx has one entry per byte, so a two-byte character advances by the sum of its two entries.
      for (size_t i = 0; i < length; ++i) advance += dx[pos + i];
    } else {
      advance = AdvanceOf(font, scale, code, length) + dc->charExtra;
    }
    penX += dirX * advance;
    penY += dirY * advance;
  });
  Painter& painter = dc->painter();
  painter.Save();
  if ((options & ETO_CLIPPED) != 0 && clip != nullptr) {
    painter.Rectangle(clip->left, clip->top, clip->Width(), clip->Height());
    painter.Clip();
  }
  if (dc->bkMode == OPAQUE) {
    // The cells behind the run take the background colour.
    painter.Save();
    painter.Translate(startX, startY);
    painter.Rotate(-angle);
    // The band's length is the distance the pen actually travelled, which also covers dx and
    // charExtra.
    const double length = std::hypot(penX - startX, penY - startY);
    // Drawn in the rotated frame from the ascent line down tmHeight, so the band follows the run.
    painter.Rectangle(0, -tm.tmAscent, length, tm.tmHeight);
    SetSource(painter, dc->bkColour);
    painter.Fill();
    painter.Restore();
  }
  SetSource(painter, dc->textColour);
  // Bold is synthesised when lfWeight is at least FW_BOLD, and italic when lfItalic is non-zero.
  const GlyphStyle style{scale.em, scale.scaleX, angle, font.logFont.lfWeight >= FW_BOLD,
                         font.logFont.lfItalic != 0};
  font.face->Draw(painter, style, glyphs);
  painter.Restore();
  return true;
}

// ---- Brushes, pens, paths, regions --------------------------------------

UniqueBrush CreateSolidBrush(COLORREF colour) {
  return UniqueBrush(new Brush{Brush::Kind::kSolid, colour, {}, 0});
}

UniqueBrush CreatePatternBrush(const MonoPattern& pattern) {
  return UniqueBrush(new Brush{Brush::Kind::kPattern, 0, pattern, 0});
}

UniqueBrush CreateHatchBrush(int hatch, COLORREF colour) {
  // Only hatch styles from HS_HORIZONTAL to HS_DIAGCROSS are accepted.
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  return UniqueBrush(new Brush{Brush::Kind::kHatch, colour, {}, hatch});
}

bool SetBrushOrgEx(HDC dc, int32_t x, int32_t y, POINT* previous) {
  if (dc == nullptr) return false;
  if (previous != nullptr) *previous = dc->brushOrigin;
  dc->brushOrigin = POINT{x, y};
  return true;
}

namespace {

// The brush's colour at a pattern cell; nullopt where it leaves the
// destination alone (between hatch lines on a transparent background).
std::optional<COLORREF> BrushColourAt(const DeviceContext& dc, const Brush& brush, int px, int py) {
  switch (brush.kind) {
    case Brush::Kind::kSolid:
      return brush.colour;
    case Brush::Kind::kPattern: {
      // A 1 bit takes the background colour and a 0 bit the text colour. Bit 7 of each row byte is
      // the leftmost cell, so row 0xAA sets cells 0, 2, 4 and 6.
      const bool set = (brush.pattern[py] >> (kPatternSize - 1 - px)) & 1;
      return set ? dc.bkColour : dc.textColour;
    }
    case Brush::Kind::kHatch:
      if (HatchBit(brush.hatch, px, py)) return brush.colour;
      if (dc.bkMode == OPAQUE) return dc.bkColour;
      return std::nullopt;
  }
  return std::nullopt;
}

// Fills the painter's path with the brush, tiled from the brush origin.
void FillWithBrush(DeviceContext& dc, const Brush& brush) {
  // Solid brushes fill directly. Other brushes become an 8 x 8 tile that repeats from the brush
  // origin.
  Painter& painter = dc.painter();
  if (brush.kind == Brush::Kind::kSolid) {
    SetSource(painter, brush.colour);
    painter.Fill();
    return;
  }
  // Cells without a colour become fully transparent words, so the destination shows through.
  std::array<uint32_t, kPatternSize * kPatternSize> tile;
  for (int py = 0; py < kPatternSize; ++py) {
    for (int px = 0; px < kPatternSize; ++px) {
      const auto colour = BrushColourAt(dc, brush, px, py);
      tile[py * kPatternSize + px] = colour ? ToPixel(*colour) : 0;
    }
  }
  // The tiles line up with the device's pixels, whatever the origins.
  const POINT toDevice = dc.LogicalToDevice();
  // The tile origin is the brush origin taken back from device to logical. For example, brush
  // origin (0, 0) with logical-to-device (10, 0) puts it at logical x -10, which is device 0.
  painter.SetTile(ArgbPixels{tile.data(), kPatternSize, kPatternSize, kPatternSize},
                  dc.brushOrigin.x - toDevice.x, dc.brushOrigin.y - toDevice.y);
  painter.Fill();
}

// Gives Polygon a fill function with the same shape as StrokeWithPen.
void FillWithBrushSelected(DeviceContext& dc) { FillWithBrush(dc, dc.brush); }

// The parts of a logical rectangle that drawing may reach, in base
// coordinates.
std::vector<RECT> ClippedInBase(const DeviceContext& dc, const RECT& logical) {
  // Starts from the rectangle in base coordinates and keeps only the part inside the reachable
  // clip.
  Region reached(dc.LogicalToBase(logical));
  reached.Combine(dc.ClipInBase(), Region::Operation::kAnd);
  return reached.Rects();
}

// Always a remainder from 0 to 7; for example, -3 gives 5.
int Wrap(int value) { return ((value % kPatternSize) + kPatternSize) % kPatternSize; }

// Words keep alpha in the top byte, and PATINVERT and DSTINVERT flip only the colour bits. Any
// unlisted code acts as PATOR, so callers check IsKnownRop first.
uint32_t ApplyRop(uint32_t rop, uint32_t destination, uint32_t pattern) {
  switch (rop) {
    case PATCOPY:
      return pattern;
    case PATINVERT:
      return destination ^ (pattern & 0xFFFFFF);
    case DSTINVERT:
      return destination ^ 0xFFFFFF;
    case PATAND:
      return destination & pattern;
    default:  // PATOR
      return destination | pattern;
  }
}

bool IsKnownRop(uint32_t rop) {
  return rop == PATCOPY || rop == PATINVERT || rop == DSTINVERT || rop == PATAND || rop == PATOR;
}

void StrokeWithPen(DeviceContext& dc) {
  Painter& painter = dc.painter();
  const Pen& pen = dc.pen;
  // A null pen still clears the path, so the next figure does not inherit it.
  if (!pen.visible) {
    painter.NewPath();
    return;
  }
  SetSource(painter, pen.colour);
  // Widths below one pixel are drawn one pixel wide.
  painter.SetLineWidth(std::max(pen.width, 1.0));
  painter.SetLineCap(pen.cap);
  painter.SetLineJoin(pen.join);
  painter.SetDash(pen.dashes);
  painter.Stroke();
}

// Strokes run through pixel centres, so a one-pixel line covers one row.
constexpr double kPixelCentre = 0.5;

void AddStep(Painter& painter, const PathStep& step) {
  switch (step.kind) {
    case PathStep::kMove:
      painter.MoveTo(step.x[0] + kPixelCentre, step.y[0] + kPixelCentre);
      break;
    case PathStep::kLine:
      painter.LineTo(step.x[0] + kPixelCentre, step.y[0] + kPixelCentre);
      break;
    case PathStep::kCurve:
      painter.CurveTo(step.x[0] + kPixelCentre, step.y[0] + kPixelCentre, step.x[1] + kPixelCentre,
                      step.y[1] + kPixelCentre, step.x[2] + kPixelCentre, step.y[2] + kPixelCentre);
      break;
  }
}

}  // namespace

// A negative size is flipped by moving the corner; for example, x 10 with width -4 becomes x 6
// with width 4. Printers accept only PATCOPY, drawn as a brush fill. Images are written pixel by
// pixel in base coordinates within the clip.
bool PatBlt(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rop) {
  if (dc == nullptr || !IsKnownRop(rop)) return false;
  if (width < 0) {
    x += width;
    width = -width;
  }
  if (height < 0) {
    y += height;
    height = -height;
  }
  if (dc->printer()) {
    if (rop != PATCOPY) return false;
    dc->painter().Rectangle(x, y, width, height);
    FillWithBrush(*dc, dc->brush);
    return true;
  }
  // Pattern cells count from the brush origin in device pixels.
  const POINT cellOrigin{dc->DeviceToBase().x + dc->brushOrigin.x,
                         dc->DeviceToBase().y + dc->brushOrigin.y};
  int stride = 0;
  uint32_t* pixels = dc->Pixels(&stride);
  for (const RECT& part : ClippedInBase(*dc, RECT{x, y, x + width, y + height})) {
    for (int32_t py = part.top; py < part.bottom; ++py) {
      for (int32_t px = part.left; px < part.right; ++px) {
        const auto colour =
            BrushColourAt(*dc, dc->brush, Wrap(px - cellOrigin.x), Wrap(py - cellOrigin.y));
        // Cells the brush leaves alone are skipped, except under DSTINVERT, which ignores the
        // pattern. Every pixel written is made opaque.
        if (!colour && rop != DSTINVERT) continue;
        uint32_t& pixel = pixels[py * stride + px];
        pixel = 0xFF000000u | ApplyRop(rop, pixel, colour ? ToPixel(*colour) : 0);
      }
    }
  }
  dc->PixelsChanged();
  return true;
}

bool FillRect(HDC dc, const RECT& rect, HBRUSH brush) {
  if (dc == nullptr || brush == nullptr) return false;
  // The rectangle's edges lie on pixel boundaries, so the pixels from left and top up to, but not
  // including, right and bottom are filled.
  dc->painter().Rectangle(rect.left, rect.top, rect.Width(), rect.Height());
  FillWithBrush(*dc, *brush);
  return true;
}

UniquePen CreatePen(uint32_t style, int32_t width, COLORREF colour) {
  // Only PS_SOLID and PS_NULL are accepted, and widths below 1 become 1.
  if (style != PS_SOLID && style != PS_NULL) return nullptr;
  auto pen = std::make_unique<Pen>();
  pen->visible = style == PS_SOLID;
  pen->width = std::max(width, 1);
  pen->colour = colour;
  return UniquePen(pen.release());
}

UniquePen ExtCreatePen(uint32_t style, uint32_t width, const LOGBRUSH& brush, uint32_t styleCount,
                       const uint32_t* styles) {
  auto pen = std::make_unique<Pen>();
  pen->width = std::max<uint32_t>(width, 1);
  pen->colour = brush.lbColor;
  // The cap is read from bits 0xF00, the join from 0xF000 and the pen kind from 0xF. Cap or join
  // values not listed mean round.
  const uint32_t cap = style & 0xF00;
  pen->cap = cap == PS_ENDCAP_FLAT     ? LineCap::kButt
             : cap == PS_ENDCAP_SQUARE ? LineCap::kSquare
                                       : LineCap::kRound;
  const uint32_t join = style & 0xF000;
  pen->join = join == PS_JOIN_MITER   ? LineJoin::kMiter
              : join == PS_JOIN_BEVEL ? LineJoin::kBevel
                                      : LineJoin::kRound;
  const uint32_t kind = style & 0xF;
  pen->visible = kind != PS_NULL;
  if (kind == PS_USERSTYLE) {
    // PS_USERSTYLE needs at least one dash length.
    if (styles == nullptr || styleCount == 0) return nullptr;
    pen->dashes.assign(styles, styles + styleCount);
  }
  return UniquePen(pen.release());
}

HFONT SelectObject(HDC dc, HFONT font) {
  if (dc == nullptr || font == nullptr) return nullptr;
  // Selecting the stock font clears the DC's copy; any other font is copied in. The handle
  // selected before is returned, and it may be the stock font.
  if (font == &StockFont()) {
    dc->font.reset();
  } else {
    dc->font = *font;
  }
  return std::exchange(dc->fontHandle, font);
}

HPEN SelectObject(HDC dc, HPEN pen) {
  if (dc == nullptr || pen == nullptr) return nullptr;
  dc->pen = *pen;
  return std::exchange(dc->penHandle, pen);
}

HBRUSH SelectObject(HDC dc, HBRUSH brush) {
  if (dc == nullptr || brush == nullptr) return nullptr;
  dc->brush = *brush;
  return std::exchange(dc->brushHandle, brush);
}

bool BeginPath(HDC dc) {
  if (dc == nullptr) return false;
  dc->inPath = true;
  // Any path recorded earlier is discarded.
  dc->path.clear();
  return true;
}

bool EndPath(HDC dc) {
  if (dc == nullptr || !dc->inPath) return false;
  dc->inPath = false;
  return true;
}

bool StrokePath(HDC dc) {
  // Fails while a path is still open or when nothing was recorded. The path is used up by the
  // stroke.
  if (dc == nullptr || dc->inPath || dc->path.empty()) return false;
  dc->painter().NewPath();
  for (const PathStep& step : dc->path) AddStep(dc->painter(), step);
  dc->path.clear();
  StrokeWithPen(*dc);
  return true;
}

bool MoveToEx(HDC dc, int32_t x, int32_t y, POINT* previous) {
  if (dc == nullptr) return false;
  if (previous != nullptr) {
    *previous = POINT{static_cast<int32_t>(dc->currentX), static_cast<int32_t>(dc->currentY)};
  }
  dc->currentX = x;
  dc->currentY = y;
  if (dc->inPath) dc->path.push_back(PathStep{PathStep::kMove, {1.0 * x}, {1.0 * y}});
  return true;
}

bool LineTo(HDC dc, int32_t x, int32_t y) {
  if (dc == nullptr) return false;
  // Outside a path the segment is stroked at once from the old current point; inside one, only the
  // line is recorded. The current point moves either way.
  const PathStep start{PathStep::kMove, {dc->currentX}, {dc->currentY}};
  const PathStep line{PathStep::kLine, {1.0 * x}, {1.0 * y}};
  dc->currentX = x;
  dc->currentY = y;
  if (dc->inPath) {
    dc->path.push_back(line);
    return true;
  }
  dc->painter().NewPath();
  AddStep(dc->painter(), start);
  AddStep(dc->painter(), line);
  StrokeWithPen(*dc);
  return true;
}

bool PolyBezierTo(HDC dc, const POINT* points, uint32_t count) {
  // Points come in groups of three: two control points and an end point per curve. Curves are
  // recorded only inside a path. Outside one, the current point still moves but nothing is drawn
  // and false is returned.
  if (dc == nullptr || points == nullptr || count % 3 != 0) return false;
  std::vector<PathStep> curves;
  for (uint32_t i = 0; i < count; i += 3) {
    curves.push_back(PathStep{PathStep::kCurve,
                              {1.0 * points[i].x, 1.0 * points[i + 1].x, 1.0 * points[i + 2].x},
                              {1.0 * points[i].y, 1.0 * points[i + 1].y, 1.0 * points[i + 2].y}});
  }
  if (count > 0) {
    dc->currentX = points[count - 1].x;
    dc->currentY = points[count - 1].y;
  }
  if (dc->inPath) {
    dc->path.insert(dc->path.end(), curves.begin(), curves.end());
    return true;
  }
  return false;
}

bool Polygon(HDC dc, const POINT* points, int32_t count) {
  if (dc == nullptr || points == nullptr || count < 2) return false;
  // Filled, then outlined along the same path.
  for (const auto finish : {&FillWithBrushSelected, &StrokeWithPen}) {
    // The path is built twice because filling consumes it.
    Painter& painter = dc->painter();
    painter.NewPath();
    for (int32_t i = 0; i < count; ++i) {
      if (i == 0) {
        painter.MoveTo(points[i].x + kPixelCentre, points[i].y + kPixelCentre);
      } else {
        painter.LineTo(points[i].x + kPixelCentre, points[i].y + kPixelCentre);
      }
    }
    painter.ClosePath();
    finish(*dc);
  }
  return true;
}

namespace {

// Rectangles lie on pixel edges, without the pixel-centre offset that strokes use.
void AddRegionPath(Painter& painter, const Region& region) {
  painter.NewPath();
  for (const RECT& rect : region.Rects()) {
    painter.Rectangle(rect.left, rect.top, rect.Width(), rect.Height());
  }
}

// The pixels of the region within `width` sideways or `height` up or down
// of a pixel outside it.
Region BorderOf(const Region& region, int32_t width, int32_t height) {
  // ANDing the region with copies shifted 1 to width pixels each way keeps only pixels at least
  // that far from any edge; the border is what is left. For example, a 10 x 10 square with width
  // and height 1 gives its outer ring of 36 pixels.
  Region inner = region;
  for (int32_t step = 1; step <= width; ++step) {
    for (const int32_t dx : {step, -step}) {
      Region shifted = region;
      shifted.Offset(dx, 0);
      inner.Combine(shifted, Region::Operation::kAnd);
    }
  }
  for (int32_t step = 1; step <= height; ++step) {
    for (const int32_t dy : {step, -step}) {
      Region shifted = region;
      shifted.Offset(0, dy);
      inner.Combine(shifted, Region::Operation::kAnd);
    }
  }
  Region border = region;
  border.Combine(inner, Region::Operation::kDiff);
  return border;
}

}  // namespace

bool FillRgn(HDC dc, HRGN region, HBRUSH brush) {
  if (dc == nullptr || region == nullptr || brush == nullptr) return false;
  AddRegionPath(dc->painter(), *region);
  FillWithBrush(*dc, *brush);
  return true;
}

bool ExtFloodFill(HDC dc, int32_t x, int32_t y, COLORREF colour, uint32_t type) {
  // FLOODFILLSURFACE fills the connected pixels equal to colour; any other type fills up to a
  // border of that colour. Row runs are found with an explicit stack in base coordinates, then
  // filled through the painter with the selected brush.
  if (dc == nullptr || !dc->IsImage()) return false;
  const RECT start = dc->LogicalToBase(RECT{x, y, x + 1, y + 1});
  const Region& reach = dc->ClipInBase();
  const auto inside = [&reach](int32_t px, int32_t py) { return reach.Contains(POINT{px, py}); };
  if (!inside(start.left, start.top)) return false;
  int stride = 0;
  const uint32_t* pixels = dc->ReadPixels(&stride);
  const auto fills = [&](int32_t px, int32_t py) {
    const bool same = FromPixel(pixels[py * stride + px]) == colour;
    return type == FLOODFILLSURFACE ? same : !same;
  };
  if (!fills(start.left, start.top)) return false;
  // Row runs, each pixel visited once.
  std::vector<bool> seen(static_cast<size_t>(stride) * dc->size().cy, false);
  // seen is indexed by stride, so it is sized stride times height rather than width times height.
  std::vector<RECT> runs;
  std::vector<POINT> pending{POINT{start.left, start.top}};
  while (!pending.empty()) {
    const POINT at = pending.back();
    pending.pop_back();
    const auto index = [stride](int32_t px, int32_t py) {
      return static_cast<size_t>(py) * stride + px;
    };
    if (seen[index(at.x, at.y)]) continue;
    int32_t left = at.x;
    // The run is widened left and right while pixels qualify. Then every qualifying, unseen pixel
    // directly above or below it is queued.
    int32_t right = at.x + 1;
    while (inside(left - 1, at.y) && !seen[index(left - 1, at.y)] && fills(left - 1, at.y)) --left;
    while (inside(right, at.y) && !seen[index(right, at.y)] && fills(right, at.y)) ++right;
    for (int32_t px = left; px < right; ++px) {
      seen[index(px, at.y)] = true;
      for (const int32_t py : {at.y - 1, at.y + 1}) {
        if (inside(px, py) && !seen[index(px, py)] && fills(px, py)) pending.push_back({px, py});
      }
    }
    runs.push_back(RECT{left, at.y, right, at.y + 1});
  }
  Region area(runs);
  // Subtracting the logical-to-base offset of the origin pixel lets the painter's own mapping put
  // the region back where it was found.
  const RECT origin = dc->LogicalToBase(RECT{0, 0, 1, 1});
  area.Offset(-origin.left, -origin.top);
  AddRegionPath(dc->painter(), area);
  FillWithBrush(*dc, dc->brush);
  return true;
}

bool PaintRgn(HDC dc, HRGN region) {
  if (dc == nullptr || region == nullptr) return false;
  AddRegionPath(dc->painter(), *region);
  FillWithBrush(*dc, dc->brush);
  return true;
}

bool FrameRgn(HDC dc, HRGN region, HBRUSH brush, int32_t width, int32_t height) {
  if (dc == nullptr || region == nullptr || brush == nullptr || width <= 0 || height <= 0) {
    return false;
  }
  // Only the band inside the region's edge is filled.
  AddRegionPath(dc->painter(), BorderOf(*region, width, height));
  FillWithBrush(*dc, *brush);
  return true;
}

bool InvertRgn(HDC dc, HRGN region) {
  if (dc == nullptr || region == nullptr) return false;
  Painter& painter = dc->painter();
  // Saving keeps the inverting operator from staying set after this call.
  painter.Save();
  AddRegionPath(painter, *region);
  painter.SetInverting();
  painter.Fill();
  painter.Restore();
  return true;
}

bool InvertRect(HDC dc, const RECT& rect) {
  Region area(rect);
  return InvertRgn(dc, &area);
}

bool FrameRect(HDC dc, const RECT& rect, HBRUSH brush) {
  Region area(rect);
  // A one-pixel frame along the inside of the rectangle.
  return FrameRgn(dc, &area, brush, 1, 1);
}

// ---- Clipping -------------------------------------------------------------

namespace {

// The logical box around where drawing may reach, and its shape.
int ClipShape(HDC dc, RECT* box) {
  // The box is converted from base back to logical by undoing both offsets; an empty clip gives an
  // empty box. The returned shape is the reachable region's kind.
  const Region& reached = dc->ClipInBase();
  if (box != nullptr) {
    const RECT base = reached.Box();
    const POINT d = dc->LogicalToDevice();
    const POINT b = dc->DeviceToBase();
    *box = reached.IsEmpty() ? RECT{}
                             : RECT{base.left - d.x - b.x, base.top - d.y - b.y,
                                    base.right - d.x - b.x, base.bottom - d.y - b.y};
  }
  return reached.Kind();
}

// A logical rectangle as a region in device coordinates.
Region DeviceRegionOf(const DeviceContext& dc, int32_t left, int32_t top, int32_t right,
                      int32_t bottom) {
  // Converted to base and then back by the device origin, which leaves logical minus window origin
  // plus viewport origin.
  Region region(dc.LogicalToBase(RECT{left, top, right, bottom}));
  region.Offset(-dc.DeviceToBase().x, -dc.DeviceToBase().y);
  return region;
}

// Combines the DC's clip with `region` (device coordinates). No clip
// stands for the whole device.
int CombineClip(HDC dc, const Region& region, int mode) {
  // With no clip, RGN_AND takes the region itself and RGN_OR stays unclipped. Other cases combine
  // with the clip, or with the device bounds when there is none. A failed combine leaves the clip
  // as it was and returns ERROR.
  if (mode == RGN_COPY) {
    dc->clip = region;
  } else if (mode == RGN_AND && !dc->clip) {
    dc->clip = region;
  } else if (mode == RGN_OR && !dc->clip) {
    // The whole device already.
  } else {
    Region combined = dc->clip ? *dc->clip : Region(dc->DeviceBounds());
    const Region::Operation operation = mode == RGN_AND   ? Region::Operation::kAnd
                                        : mode == RGN_OR  ? Region::Operation::kOr
                                        : mode == RGN_XOR ? Region::Operation::kXor
                                                          : Region::Operation::kDiff;
    if (!combined.Combine(region, operation)) return ERROR;
    dc->clip = std::move(combined);
  }
  dc->Sync();
  return ClipShape(dc, nullptr);
}

}  // namespace

int SelectClipRgn(HDC dc, HRGN region) { return ExtSelectClipRgn(dc, region, RGN_COPY); }

int ExtSelectClipRgn(HDC dc, HRGN region, int mode) {
  if (dc == nullptr || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  if (region == nullptr) {
    // A null region is accepted only with RGN_COPY, which removes the clip.
    if (mode != RGN_COPY) return ERROR;
    dc->clip.reset();
    dc->Sync();
    return ClipShape(dc, nullptr);
  }
  return CombineClip(dc, *region, mode);
}

int IntersectClipRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (dc == nullptr) return ERROR;
  return CombineClip(dc, DeviceRegionOf(*dc, left, top, right, bottom), RGN_AND);
}

int ExcludeClipRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (dc == nullptr) return ERROR;
  return CombineClip(dc, DeviceRegionOf(*dc, left, top, right, bottom), RGN_DIFF);
}

int GetClipBox(HDC dc, RECT* box) {
  if (dc == nullptr || box == nullptr) return ERROR;
  return ClipShape(dc, box);
}

// ---- Saved states ---------------------------------------------------------

int SaveDC(HDC dc) {
  if (dc == nullptr) return 0;
  // Only the DcState part is copied. The returned number is the stack depth, so the first save is
  // 1.
  dc->saved.push_back(static_cast<const DcState&>(*dc));
  return static_cast<int>(dc->saved.size());
}

bool RestoreDC(HDC dc, int savedState) {
  if (dc == nullptr) return false;
  const int count = static_cast<int>(dc->saved.size());
  // Negative numbers count back from the latest save; -1 restores the last one. Restoring state n
  // also drops every later state.
  const int number = savedState < 0 ? count + 1 + savedState : savedState;
  if (number < 1 || number > count) return false;
  DcState& state = dc->saved[static_cast<size_t>(number - 1)];
  Canvas& restored = *state.canvas;
  // A saved canvas now held by another DC cannot be taken back.
  if (restored.selectedInto != nullptr && restored.selectedInto != dc) return false;
  // A memory DC releases its current bitmap's canvas and takes the restored one.
  if (dc->IsMemory()) {
    dc->canvas->selectedInto = nullptr;
    restored.selectedInto = dc;
  }
  static_cast<DcState&>(*dc) = std::move(state);
  dc->saved.resize(static_cast<size_t>(number - 1));
  dc->Sync();
  return true;
}

// ---- Coordinates ----------------------------------------------------------

namespace {

// The pointer to member lets one function move either origin, then resync the painter.
bool MoveOrigin(HDC dc, POINT DcState::*origin, POINT to, POINT* previous) {
  if (dc == nullptr) return false;
  if (previous != nullptr) *previous = dc->*origin;
  dc->*origin = to;
  dc->Sync();
  return true;
}

}  // namespace

bool SetWindowOrgEx(HDC dc, int32_t x, int32_t y, POINT* previous) {
  return MoveOrigin(dc, &DcState::windowOrigin, POINT{x, y}, previous);
}

bool GetWindowOrgEx(HDC dc, POINT* origin) {
  if (dc == nullptr || origin == nullptr) return false;
  *origin = dc->windowOrigin;
  return true;
}

bool SetViewportOrgEx(HDC dc, int32_t x, int32_t y, POINT* previous) {
  return MoveOrigin(dc, &DcState::viewportOrigin, POINT{x, y}, previous);
}

bool OffsetViewportOrgEx(HDC dc, int32_t dx, int32_t dy, POINT* previous) {
  if (dc == nullptr) return false;
  const POINT from = dc->viewportOrigin;
  return MoveOrigin(dc, &DcState::viewportOrigin, POINT{from.x + dx, from.y + dy}, previous);
}

// ---- Bitmaps --------------------------------------------------------------

void BitmapDeleter::operator()(Bitmap* bitmap) const { delete bitmap; }

UniqueDC CreateCompatibleDC(HDC dc) {
  // Always makes a memory DC, whatever kind dc is; only its resolution is taken, or the screen's
  // when dc is null.
  const SIZE dpi = dc != nullptr
                       ? SIZE{GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY)}
                       : ScreenDpi();
  return DeviceContext::Memory(dpi);
}

UniqueBitmap CreateCompatibleBitmap(HDC dc, int32_t width, int32_t height) {
  if (dc == nullptr) return nullptr;
  // Starts black; dc only has to be non-null.
  auto canvas = NewImageCanvas(width, height, RGB(0, 0, 0));
  if (canvas == nullptr) return nullptr;
  UniqueBitmap bitmap(new Bitmap);
  bitmap->canvas = std::move(canvas);
  return bitmap;
}

int32_t GetObject(HBITMAP bitmap, int32_t size, BITMAP* out) {
  constexpr auto kSize = static_cast<int32_t>(sizeof(BITMAP));
  // Returns the number of bytes written, or 0 on any failure or a size smaller than BITMAP.
  if (bitmap == nullptr || bitmap->canvas == nullptr || out == nullptr || size < kSize) return 0;
  *out = BITMAP{bitmap->canvas->size.cx, bitmap->canvas->size.cy};
  return kSize;
}

HBITMAP SelectObject(HDC dc, HBITMAP bitmap) {
  if (dc == nullptr || bitmap == nullptr || !dc->IsMemory()) return nullptr;
  // Another DC's default bitmap is refused, and so is a bitmap already selected elsewhere.
  if (bitmap->defaultOf != nullptr && bitmap->defaultOf != dc) return nullptr;
  Canvas& chosen = *bitmap->canvas;
  if (chosen.selectedInto != nullptr && chosen.selectedInto != dc) return nullptr;
  // The old canvas is released before the new one is taken, so selecting the current bitmap again
  // keeps it held.
  dc->canvas->selectedInto = nullptr;
  chosen.selectedInto = dc;
  dc->canvas = bitmap->canvas;
  dc->Sync();
  return std::exchange(dc->bitmapHandle, bitmap);
}

namespace {

// The source block of a copy. Pixels outside the source image are absent.
// When source and destination share their pixels the block is taken out
// first, so that the two may overlap; otherwise it is read in place.
class SourceBlock {
 public:
  // `base`: the block in the source's base coordinates.
  SourceBlock(DeviceContext& source, const RECT& base, const uint32_t* destination)
      : inside_(IntersectionOf(base, RECT{0, 0, source.size().cx, source.size().cy})) {
    int stride = 0;
    const uint32_t* pixels = source.ReadPixels(&stride);
    // Different memory is read in place. When both share memory, the clipped block is copied
    // first, so writes to an overlapping destination cannot change pixels that have not been read
    // yet.
    if (pixels != destination) {
      rows_ = pixels + inside_.top * stride + inside_.left;
      stride_ = stride;
      return;
    }
    copy_.reserve(static_cast<size_t>(inside_.Width()) * static_cast<size_t>(inside_.Height()));
    for (int32_t y = inside_.top; y < inside_.bottom; ++y) {
      copy_.insert(copy_.end(), pixels + y * stride + inside_.left,
                   pixels + y * stride + inside_.right);
    }
    rows_ = copy_.data();
    stride_ = inside_.Width();
  }

  // The part of the block inside the source image.
  Region Present() const { return Region(inside_); }
  // The pixels of row `y` from column `x` on, both in the source's base
  // coordinates and inside the block.
  const uint32_t* At(int32_t x, int32_t y) const {
    // x and y are in the source's base coordinates; the offset from inside_ turns them into a
    // position in the block.
    return rows_ + static_cast<ptrdiff_t>(y - inside_.top) * stride_ + (x - inside_.left);
  }

 private:
  RECT inside_;
  std::vector<uint32_t> copy_;
  const uint32_t* rows_ = nullptr;
  int stride_ = 0;
};

// Pixels of the colour `transparent` (when given) leave the destination as it was.
bool CopyToImage(HDC destination, const RECT& to, HDC source, POINT from,
                 std::optional<COLORREF> transparent = std::nullopt) {
  // Only destination pixels whose source pixel exists and that fall inside the clip are written.
  // For example, a 10 x 10 copy from source (-5, 0) writes only the right five columns of the
  // destination rectangle.
  const RECT sourceBase =
      source->LogicalToBase(RECT{from.x, from.y, from.x + to.Width(), from.y + to.Height()});
  int stride = 0;
  uint32_t* pixels = destination->Pixels(&stride);
  const SourceBlock block(*source, sourceBase, pixels);
  const RECT destinationBase = destination->LogicalToBase(to);
  // The destination pixels whose source pixel exists.
  Region reached = block.Present();
  reached.Offset(destinationBase.left - sourceBase.left, destinationBase.top - sourceBase.top);
  reached.Combine(destination->ClipInBase(), Region::Operation::kAnd);
  for (const RECT& part : reached.Rects()) {
    const auto width = static_cast<size_t>(part.Width());
    for (int32_t y = part.top; y < part.bottom; ++y) {
      const uint32_t* read = block.At(part.left - destinationBase.left + sourceBase.left,
                                      y - destinationBase.top + sourceBase.top);
      uint32_t* row = pixels + y * stride + part.left;
      if (!transparent) {
        std::copy(read, read + width, row);
        continue;
      }
      for (size_t x = 0; x < width; ++x) {
        if (FromPixel(read[x]) != *transparent) row[x] = read[x];
      }
    }
  }
  destination->PixelsChanged();
  return true;
}

bool CopyToPrinter(HDC destination, const RECT& to, HDC source, POINT from) {
  const RECT sourceBase =
      source->LogicalToBase(RECT{from.x, from.y, from.x + to.Width(), from.y + to.Height()});
  // The part inside the source image is drawn at its matching logical place, unscaled and
  // unsmoothed, reading the source's memory in place.
  const RECT part = IntersectionOf(sourceBase, RECT{0, 0, source->size().cx, source->size().cy});
  if (part.IsEmpty()) return true;
  int stride = 0;
  const uint32_t* pixels = source->ReadPixels(&stride);
  const ArgbPixels copied{pixels + part.top * stride + part.left, part.Width(), part.Height(),
                          stride};
  destination->painter().DrawImage(copied, to.left + part.left - sourceBase.left,
                                   to.top + part.top - sourceBase.top, part.Width(), part.Height(),
                                   false);
  return true;
}

}  // namespace

bool BitBlt(HDC destination, int32_t x, int32_t y, int32_t width, int32_t height, HDC source,
            int32_t sourceX, int32_t sourceY, uint32_t rop) {
  if (destination == nullptr || width < 0 || height < 0) return false;
  // PATCOPY and DSTINVERT need no source and go to PatBlt. Otherwise only SRCCOPY from an image
  // source is handled.
  if (rop == PATCOPY || rop == DSTINVERT) return PatBlt(destination, x, y, width, height, rop);
  if (rop != SRCCOPY || source == nullptr || !source->IsImage()) return false;
  const RECT to{x, y, x + width, y + height};
  const POINT from{sourceX, sourceY};
  return destination->printer() ? CopyToPrinter(destination, to, source, from)
                                : CopyToImage(destination, to, source, from);
}

bool TransparentBlt(HDC destination, int32_t x, int32_t y, int32_t width, int32_t height,
                    HDC source, int32_t sourceX, int32_t sourceY, COLORREF transparent) {
  // Same size only, and image destinations only.
  if (destination == nullptr || width < 0 || height < 0 || source == nullptr ||
      !source->IsImage() || destination->printer())
    return false;
  return CopyToImage(destination, RECT{x, y, x + width, y + height}, source,
                     POINT{sourceX, sourceY}, transparent);
}

bool DrawFocusRect(HDC dc, const RECT& rect) {
  // PATINVERT with a black-and-white pattern flips the white cells and leaves the black ones, so
  // drawing the frame twice restores the pixels. Colours and brush are put back afterwards, and
  // the result is false if any edge failed.
  if (dc == nullptr || rect.Width() <= 0 || rect.Height() <= 0) return false;
  // Where the pattern's bit is 1 the background colour (white) inverts
  // the pixel; where it is 0 black leaves it.
  const UniqueBrush dots = CreatePatternBrush({0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55});
  const COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
  const COLORREF background = SetBkColor(dc, RGB(255, 255, 255));
  const HBRUSH previous = SelectObject(dc, dots.get());
  // Top and bottom rows span the full width, and the sides cover only the rows between them, so no
  // corner is inverted twice. A one-row rectangle gets only its top.
  const int32_t inner = rect.Height() - 2;
  bool drawn = PatBlt(dc, rect.left, rect.top, rect.Width(), 1, PATINVERT);
  if (rect.Height() > 1)
    drawn = PatBlt(dc, rect.left, rect.bottom - 1, rect.Width(), 1, PATINVERT) && drawn;
  if (inner > 0) {
    drawn = PatBlt(dc, rect.left, rect.top + 1, 1, inner, PATINVERT) && drawn;
    if (rect.Width() > 1)
      drawn = PatBlt(dc, rect.right - 1, rect.top + 1, 1, inner, PATINVERT) && drawn;
  }
  SelectObject(dc, previous);
  SetBkColor(dc, background);
  SetTextColor(dc, text);
  return drawn;
}

}  // namespace platform
