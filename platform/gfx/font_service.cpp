/*
 * Chooses which FontService the current desktop uses, and supplies a built-in face that draws a
 * few marks as vector shapes. A service installed through ScopedFontService is stored in a desktop
 * slot and takes precedence over HostFontService until the scope ends. CurrentFontService reads
 * that slot on every call. MarkFace reports metrics and glyph boxes in a 2048-unit em, and draws
 * each placed glyph by moving the painter into that em and tracing the shape for its code.
 */
#include "platform/font_service.h"

#include <algorithm>
#include <atomic>

#include "platform/desktop.h"
#include "platform/host_fonts.h"
#include "platform/painter.h"
#include "platform/texts.h"

namespace platform {

namespace {

// The desktop's font service: the host's unless a test installed another.
struct InstalledFontService {
  static constexpr DesktopSlot kSlot = DesktopSlot::kFontService;
  static constexpr bool kInherited = true;
  // Null means nothing is installed, so the host's service is used.
  std::atomic<FontService*> current{nullptr};
};

// The marks are drawn as vector shapes in a 2048-unit em, half an em wide.
constexpr int32_t kMarkEm = 2048;
constexpr int32_t kMarkAdvance = kMarkEm / 2;
// Line width for strokes and thickness of the page-break bars: 2048 / 14, about 146 units.
constexpr double kMarkStroke = kMarkEm / 14.0;

enum MarkCode : uint16_t {
  kMarkEndOfText = 0xBD,
  kMarkDownArrow = 0xBE,
  kMarkReturn = 0xBF,
  kMarkPageBreak = 0xC0,
};

// The base lies `length` behind the tip along (dx, dy), and (-dy, dx) is perpendicular to it, so
// the two base corners sit `half` to either side. For example, tip (120, -400) with direction (-1,
// 0) gives base (420, -400) and corners (420, -600) and (420, -200).
void ArrowHead(Painter& painter, double tipX, double tipY, double dx, double dy) {
  // A filled triangle pointing along (dx, dy), a unit direction.
  const double length = 300;
  const double half = 200;
  const double baseX = tipX - dx * length;
  const double baseY = tipY - dy * length;
  painter.MoveTo(tipX, tipY);
  painter.LineTo(baseX - dy * half, baseY + dx * half);
  painter.LineTo(baseX + dy * half, baseY - dx * half);
  painter.ClosePath();
  painter.Fill();
}

// Coordinates are mark design units with y negative above the baseline, because Draw does not flip
// the painter. Codes without a case draw nothing.
void DrawMarkShape(Painter& painter, uint16_t code) {
  painter.SetLineWidth(kMarkStroke);
  switch (code) {
    case kMarkReturn:  // down, then left, to the arrow head
      painter.MoveTo(820, -1400);
      painter.LineTo(820, -400);
      painter.LineTo(350, -400);
      painter.Stroke();
      ArrowHead(painter, 120, -400, -1, 0);
      break;
    case kMarkDownArrow:
      painter.MoveTo(512, -1400);
      painter.LineTo(512, -350);
      painter.Stroke();
      ArrowHead(painter, 512, -100, 0, 1);
      break;
    case kMarkEndOfText:
      painter.Rectangle(200, -1000, 624, 624);
      painter.Fill();
      break;
    case kMarkPageBreak:  // two bars with a down arrow between them
      painter.Rectangle(0, -1300, kMarkAdvance, kMarkStroke);
      painter.Rectangle(0, -300, kMarkAdvance, kMarkStroke);
      painter.Fill();
      painter.MoveTo(512, -1150);
      painter.LineTo(512, -700);
      painter.Stroke();
      ArrowHead(painter, 512, -450, 0, 1);
      break;
    default:
      break;
  }
}

class MarkFace final : public FontFace {
 public:
  const DesignMetrics& Metrics() const override { return metrics_; }

  std::optional<GlyphBox> Glyph(uint16_t code) const override {
    // The four mark codes share one box; every other code reports no glyph.
    switch (code) {
      case kMarkEndOfText:
      case kMarkDownArrow:
      case kMarkReturn:
      case kMarkPageBreak:
        return GlyphBox{kMarkAdvance, 0, kMarkAdvance};
      default:
        return std::nullopt;
    }
  }

  void Draw(Painter& painter, const GlyphStyle& style,
            std::span<const PlacedGlyph> glyphs) const override {
    // Converts mark units to pixels. For example, a 16-pixel em gives 16 / 2048 = 0.0078125 per
    // unit, stretched sideways by scaleX.
    const double scale = style.emPixels / kMarkEm;
    for (const PlacedGlyph& glyph : glyphs) {
      painter.Save();
      painter.Translate(glyph.x, glyph.y);
      painter.Rotate(-style.angle);
      painter.Scale(scale * style.scaleX, scale);
      DrawMarkShape(painter, glyph.code);
      painter.Restore();
    }
  }

 private:
  DesignMetrics metrics_{kMarkEm, kMarkEm * 7 / 8, kMarkEm / 8, kMarkAdvance, kMarkAdvance};
};

}  // namespace

// Match is exact and case-sensitive, and the first face with the name wins. The pointer points
// into the service's own list.
const FaceDescription* FindFace(const FontService& service, std::string_view name) {
  const auto& faces = service.Faces();
  const auto it = std::ranges::find_if(
      faces, [name](const FaceDescription& face) { return face.name == name; });
  return it == faces.end() ? nullptr : &*it;
}

FontService& CurrentFontService() {
  FontService* installed = Desktop::Current().Get<InstalledFontService>().current.load();
  // Falls back to the host's service whenever the slot holds null.
  return installed != nullptr ? *installed : HostFontService();
}

// Keeps whatever was installed before, possibly null, so the destructor can restore it. Scopes
// therefore have to end in the reverse order of their creation.
ScopedFontService::ScopedFontService(FontService& service)
    : previous_(Desktop::Current().Get<InstalledFontService>().current.load()),
      place_(&Desktop::Current().Own<InstalledFontService>().current) {
  place_->store(&service);
}

ScopedFontService::~ScopedFontService() { place_->store(previous_); }

std::shared_ptr<const FontFace> MakeMarkFace() { return std::make_shared<MarkFace>(); }

FaceDescription MarkFaceDescription() {
  // Lists the mark face under the symbol character set, so enumeration gives it the symbol script
  // name and text drawn in it is read one byte per character.
  return FaceDescription{kFaceZntSymbol, SYMBOL_CHARSET, VARIABLE_PITCH | FF_DONTCARE, true};
}

}  // namespace platform
