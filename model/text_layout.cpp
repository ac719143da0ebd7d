/*
 * Draws a range of laid-out lines through the renderer. DrawRange walks from one line to another,
 * and DrawLine gives each cell an x position and paints it in three passes: background boxes for
 * reversed and shaded cells, text runs of cells that share font and colours, then underline,
 * strike-out and enclosure decorations. Each pass first folds neighbouring cells into runs, and a
 * control cell closes every open run. All passes share the one-font cache in lastFont_, so cells
 * in one font look up their metrics once. Init stores the renderer, navigator and formats that
 * every later call uses.
 */
#include "model/text_layout.h"

#include <algorithm>

#include "model/font_table.h"
#include "model/renderer.h"

namespace {

constexpr platform::COLORREF kWhite = 0xFFFFFF;
constexpr platform::COLORREF kShadowGrey = 0x808080;
// Underline and strike-out thickness is the font size divided by this, so a 40-unit font gets 2.
constexpr int32_t kUnderlineThicknessDivisor = 20;
// Enclosure frames use a larger divisor, so a 60-unit font gets a frame 2 thick.
constexpr int32_t kEnclosureThicknessDivisor = 30;
constexpr int32_t kEnclosureStyle = 16;
// A decoration value above kFirstWideStyle is drawn as kThinStyle. kThinStyle scales the base
// thickness by two thirds and kThickStyle by three halves.
constexpr uint8_t kFirstWideStyle = 112;
constexpr uint8_t kThinStyle = 17;
constexpr uint8_t kThickStyle = 18;
// Room made at once for a line's placed cells: a line's own count, up to
// this, so that a wrong count cannot ask for much.
constexpr int32_t kMostCellsReserved = 1024;

// Maps the two control codes to the marks drawn for them. Any other code is cut to its low byte,
// so 0x1234 gives 0x34.
uint8_t MarkCodeOf(uint16_t code) {
  if (code == kCodeEndOfText) return kMarkEndOfText;
  if (code == kCodeCrLf) return kMarkParagraphEnd;
  return static_cast<uint8_t>(code);
}

// A decoration value's line kind and its thickness for a base thickness.
int32_t StyleOf(uint8_t value) {
  // Keeps only the high four bits as the line kind, after a value above kFirstWideStyle has been
  // turned into kThinStyle.
  if (value > kFirstWideStyle) value = kThinStyle;
  return value & 0xF0;
}

// With base 6, kThinStyle gives 4, kThickStyle gives 9 and any other value gives 6. Integer
// division rounds down, so a thin line on base 1 gets thickness 0.
int32_t ThicknessOf(uint8_t value, int32_t base) {
  if (value > kFirstWideStyle) value = kThinStyle;
  if (value == kThinStyle) return base * 2 / 3;
  if (value == kThickStyle) return base * 3 / 2;
  return base;
}

}  // namespace

// Returns 1 only when both navigator and formats are given. The renderer is stored even when it is
// null.
int CTextLayout::Init(CDocRenderer* renderer, CTextNavigator* navigator, CTextFormats* formats) {
  renderer_ = renderer;
  navigator_ = navigator;
  formats_ = formats;
  return navigator_ != nullptr && formats_ != nullptr ? 1 : 0;
}

// metric1 and metric2 are the ascent and descent that FontOf fills. Placement 1 puts the baseline
// ascent plus descent below the line top, 2 puts it at half the line height, and 3 puts it three
// descents above the line bottom. Any other placement uses the line's own baseline. For example, a
// 30-high line with placement 3 and descent 4 gives 18.
int32_t CTextLayout::RunBaseline(const LineInfo& line, int placement, int32_t metric1,
                                 int32_t metric2) {
  switch (placement) {
    case 1:
      return metric1 + metric2;
    case 2:
      return line.height / 2;
    case 3:
      return line.height - 3 * metric2;
    default:
      return line.baseline;
  }
}

// Asking for the id already held returns lastFont_ unchanged. Any other id resets the cache and
// fills it again. A negative id, a missing font-use table or a failed lookup leaves every metric
// at zero but still caches the id, so those zeroes are reused. The reference is overwritten by the
// next call that asks for another id.
const CTextLayout::RunFont& CTextLayout::FontOf(int32_t id) {
  if (id == lastFont_.id) return lastFont_;
  lastFont_ = RunFont{};
  lastFont_.id = id;
  FontInfo info;
  if (formats_->fontUse() != nullptr && id >= 0 &&
      formats_->fontUse()->GetFontInfo(id, &info) != nullptr) {
    lastFont_.metric1 = info.ascent;
    lastFont_.metric2 = info.descent;
    lastFont_.size = info.size;
    lastFont_.height = info.lineHeight;
  }
  return lastFont_;
}

// Walks the line's cells from firstCell. The first cell stands at x plus the line's xOffset, and
// each cell moves the next one on by its glyph width plus cell width. For example, x 10, xOffset 5
// and cells of 12+2 and 8+0 are placed at 15 and 29. The walk stops after lastCell, at the end of
// the cell list, or at the first cell whose info can't be read, which is left out.
std::vector<CTextLayout::PlacedCell> CTextLayout::PlaceCells(const LineInfo& line,
                                                             int32_t x) const {
  std::vector<PlacedCell> cells;
  cells.reserve(static_cast<size_t>(std::clamp(line.cellCount, 0, kMostCellsReserved)));
  int32_t at = x + line.xOffset;
  for (NodeHandle node = line.firstCell; node != kNoNode;
       node = Navigate(kLevelCell, kNavNext, node)) {
    PlacedCell placed;
    placed.node = node;
    if (GetInfo(node, placed.cell) == 0) break;
    placed.x = at;
    placed.width = placed.cell.glyphWidth + placed.cell.cellWidth;
    at += placed.width;
    cells.push_back(placed);
    if (node == line.lastCell) break;
  }
  return cells;
}

int CTextLayout::DrawRange(const TextNodes& from, const TextNodes& to, int32_t x, int32_t y,
                           DrawResult* out) {
  if (!IsReady()) return 0;
  TextNodes nodes = from;
  int32_t top = y;
  while (true) {
    ParagraphInfo paragraph;
    LineInfo line;
    if (GetInfo(nodes.paragraph, paragraph) == 0 || GetInfo(nodes.line, line) == 0) return 0;
    DrawLine(nodes, line, x, top);
    top += line.height + navigator_->GapBelow(paragraph, nodes.line);
    if (nodes.line == to.line) break;
    const NodeHandle next = Navigate(kLevelLine, kNavNext, nodes.line);
    if (next == kNoNode) break;
    // The paragraph moves on only after its lastLine was drawn, and this must happen while
    // paragraph still names that line's paragraph.
    if (paragraph.lastLine == nodes.line)
      nodes.paragraph = Navigate(kLevelParagraph, kNavNext, nodes.paragraph);
    nodes.line = next;
  }
  *out = DrawResult{1, top - y};
  return 1;
}

// Builds two kinds of box. Reverse runs last while cells have design.reverse set. Shading runs
// last while the shading kind and decoration colour stay the same. Each box reaches from its first
// cell's x to its last cell's right edge, and from the highest top to the lowest bottom among its
// cells. A control cell closes both kinds.
CTextLayout::ShadeRuns CTextLayout::BuildShadeRuns(const LineInfo& line,
                                                   const std::vector<PlacedCell>& cells,
                                                   int32_t y) {
  ShadeRuns runs;
  ShadeRun reverse;
  ShadeRun shading;
  // Only an open run is stored, so closing a run that is already closed adds nothing.
  auto close = [](ShadeRun& run, std::vector<ShadeRun>& done) {
    if (run.open) done.push_back(run);
    run.open = false;
  };
  auto extend = [](ShadeRun& run, const PlacedCell& p, int32_t top, int32_t bottom,
                   platform::COLORREF colour) {
    // The first cell sets every edge, the shading kind and the colour. Later cells only push out
    // the right edge, top and bottom, so a run keeps its first cell's colour.
    if (!run.open) {
      run = ShadeRun{true, p.x, top, p.x + p.width, bottom, p.cell.decoration.shading, colour};
      return;
    }
    run.right = p.x + p.width;
    run.top = std::min(run.top, top);
    run.bottom = std::max(run.bottom, bottom);
  };
  for (const PlacedCell& p : cells) {
    if (IsControlCode(p.cell.code)) {
      close(reverse, runs.reverses);
      close(shading, runs.shadings);
      continue;
    }
    const RunFont& font = FontOf(p.cell.fontId);
    const int32_t base = RunBaseline(line, p.cell.placement, font.metric1, font.metric2);
    // A box reaches from ascent plus half a descent above the baseline to two and a half descents
    // below it. For example, with y 0, baseline 20, ascent 12 and descent 4, top is 6 and bottom
    // is 30.
    const int32_t top = y + base - font.metric1 - font.metric2 / 2;
    const int32_t bottom = y + base + font.metric2 * 5 / 2;
    if (p.cell.design.reverse != 0) {
      // A reverse box is filled with the cell's text colour.
      extend(reverse, p, top, bottom, p.cell.color);
    } else {
      close(reverse, runs.reverses);
    }
    const CellDecoration& d = p.cell.decoration;
    // A change of kind or colour ends the open shading run. An unshaded cell also ends it, because
    // an open run always has a non-zero kind.
    if (shading.open && (d.shading != shading.kind || d.color != shading.colour)) {
      close(shading, runs.shadings);
    }
    if (d.shading != 0) extend(shading, p, top, bottom, d.color);
  }
  close(reverse, runs.reverses);
  close(shading, runs.shadings);
  return runs;
}

// The order matters. Backgrounds go first so that text, and then decorations, are painted over
// them.
void CTextLayout::DrawLine(const TextNodes& nodes, const LineInfo& line, int32_t x, int32_t y) {
  const std::vector<PlacedCell> cells = PlaceCells(line, x);
  DrawBackgrounds(line, cells, y);
  DrawTextRuns(nodes, line, cells, x, y);
  DrawDecorations(line, cells, y);
}

// Reverse boxes are filled solid before shading boxes, so where both cover a cell the shading is
// painted over the reverse fill.
void CTextLayout::DrawBackgrounds(const LineInfo& line, const std::vector<PlacedCell>& cells,
                                  int32_t y) {
  const ShadeRuns runs = BuildShadeRuns(line, cells, y);
  for (const ShadeRun& r : runs.reverses) {
    renderer_->ShadeRect(r.left, r.top, r.right - r.left, r.bottom - r.top, kShadeSolid, r.colour);
  }
  for (const ShadeRun& s : runs.shadings) {
    renderer_->ShadeRect(s.left, s.top, s.right - s.left, s.bottom - s.top, s.kind, s.colour);
  }
}

namespace {

// A reversed cell without shading draws white text on a background of its own colour. A reversed
// cell that is also shaded keeps its colour on white, because its shading box already marks it.
bool SwapsColours(const CharCell& c) { return c.design.reverse != 0 && c.decoration.shading == 0; }
platform::COLORREF ForegroundOf(const CharCell& c) { return SwapsColours(c) ? kWhite : c.color; }
platform::COLORREF BackgroundOf(const CharCell& c) { return SwapsColours(c) ? c.color : kWhite; }

// A cell joins the run only if it isn't a control cell and matches the run's first cell in font,
// placement, shadow, hollow and both drawn colours. Any difference starts a new TextRun.
bool SameTextRun(const CharCell& first, const CharCell& c) {
  return !IsControlCode(c.code) && c.fontId == first.fontId && c.placement == first.placement &&
         c.design.shadow == first.design.shadow && c.design.hollow == first.design.hollow &&
         ForegroundOf(c) == ForegroundOf(first) && BackgroundOf(c) == BackgroundOf(first);
}

}  // namespace

// Takes cells from first while SameTextRun holds and returns the index just past the last one
// taken. The caller must pass a non-control cell at first, so that at least one cell is taken and
// cells[end - 1] exists. The TextRun points into out->text and out->widths, so it is good only
// until out is filled again.
size_t CTextLayout::BuildTextRun(const LineInfo& line, const std::vector<PlacedCell>& cells,
                                 size_t first, int32_t y, BuiltTextRun* out) {
  const CharCell& head = cells[first].cell;
  out->text.clear();
  out->widths.clear();
  size_t end = first;
  for (; end < cells.size() && SameTextRun(head, cells[end].cell); ++end) {
    const uint16_t code = cells[end].cell.code;
    // A code above 0xFF becomes two bytes, high byte first. The whole cell width goes on the first
    // byte and 0 on the second, so text and widths always have the same length.
    if (code > 0xFF) {
      out->text += static_cast<char>(code >> 8);
      out->widths.push_back(cells[end].width);
      out->text += static_cast<char>(code & 0xFF);
      out->widths.push_back(0);
    } else {
      out->text += static_cast<char>(code);
      out->widths.push_back(cells[end].width);
    }
  }
  const RunFont& font = FontOf(head.fontId);
  TextRun& run = out->run;
  run = TextRun{};
  run.x = cells[first].x;
  run.y = y + RunBaseline(line, head.placement, font.metric1, font.metric2);
  // The clip reaches from the first cell's x to the right edge of the last cell taken, over the
  // full line height below y.
  run.clip = {cells[first].x, y, cells[end - 1].x + cells[end - 1].width, y + line.height};
  run.text = out->text.data();
  run.count = static_cast<int32_t>(out->text.size());
  run.widths = out->widths.data();
  run.fontId = head.fontId;
  run.effect = head.design.hollow != 0 ? kEffectOutline : kEffectPlain;
  run.colour = ForegroundOf(head);
  run.secondColour = BackgroundOf(head);
  out->shadowed = head.design.shadow != 0;
  return end;
}

void CTextLayout::DrawTextRuns(const TextNodes& nodes, const LineInfo& line,
                               const std::vector<PlacedCell>& cells, int32_t x, int32_t y) {
  // One buffer pair is reused for every run of the line, so it is reserved for the largest case
  // once.
  BuiltTextRun built;
  // A double-byte cell takes two bytes and two advances.
  built.text.reserve(2 * cells.size());
  built.widths.reserve(2 * cells.size());
  size_t i = 0;
  while (i < cells.size()) {
    const CharCell& first = cells[i].cell;
    if (IsControlCode(first.code)) {
      // Control cells are drawn one at a time as marks on the line's own baseline, whatever their
      // placement.
      renderer_->DrawChar(cells[i].x, y + line.baseline, MarkCodeOf(first.code), first.color);
      ++i;
      continue;
    }
    // BuildTextRun returns the first index it did not take, which moves the loop on.
    i = BuildTextRun(line, cells, i, y, &built);
    // The shadow copy shares the run's buffers and clip. It is drawn first so that the main text
    // lands over it.
    if (built.shadowed) {
      TextRun shadow = built.run;
      shadow.effect = kEffectShadow;
      shadow.colour = kShadowGrey;
      shadow.secondColour = 0;
      renderer_->DrawTextRun(shadow);
    }
    renderer_->DrawTextRun(built.run);
  }
  // Indent marks are drawn after all the text of the line.
  DrawIndentMarks(nodes, line, x, y);
}

// Draws pointers at half the line height. On a paragraph's first line the first pointer sits at
// the first-line indent, on other lines at the left indent. A second pointer sits at textWidth
// minus the right indent, and centred or right-aligned paragraphs get a third at the line's
// xOffset. A zero indent draws no pointer. For example, x 0, textWidth 600 and rightIndent 40 put
// the right pointer at 560.
void CTextLayout::DrawIndentMarks(const TextNodes& nodes, const LineInfo& line, int32_t x,
                                  int32_t y) {
  ParagraphInfo paragraph;
  if (GetInfo(nodes.paragraph, paragraph) == 0) return;
  const int32_t middle = y + line.height / 2;
  const int32_t indent =
      paragraph.firstLine == nodes.line ? paragraph.firstIndent : paragraph.leftIndent;
  if (indent != 0) renderer_->DrawPointer(x + indent, middle, kMarkFirstLineIndent);
  if (paragraph.rightIndent != 0) {
    renderer_->DrawPointer(x + paragraph.textWidth - paragraph.rightIndent, middle,
                           kMarkRightIndent);
  }
  if (paragraph.alignment == kAlignCenter || paragraph.alignment == kAlignRight) {
    renderer_->DrawPointer(x + line.xOffset, middle, kMarkAlignment);
  }
}

// Keeps one open run for each decoration kind and feeds every cell to all three. A run continues
// while the cell's value and decoration colour match it, and a control cell closes all three.
// Finished runs come back in the order they closed, not grouped by kind.
std::vector<CTextLayout::DecorationRun> CTextLayout::BuildDecorationRuns(
    const LineInfo& line, const std::vector<PlacedCell>& cells, int32_t y) {
  std::vector<DecorationRun> done;
  DecorationRun underline{.kind = kMaskUnderline};
  DecorationRun strike{.kind = kMaskStrikeOut};
  DecorationRun enclosure{.kind = kMaskEnclosure};
  auto close = [&](DecorationRun& run) {
    if (run.open) done.push_back(run);
    run.open = false;
  };
  auto feed = [&](DecorationRun& run, uint8_t value, const PlacedCell& p, int32_t top,
                  int32_t bottom, int32_t thickness) {
    const platform::COLORREF colour = p.cell.decoration.color;
    // A change of value or colour closes the run before a zero value returns, so an undecorated
    // cell always ends a run.
    if (run.open && (run.value != value || run.colour != colour)) close(run);
    if (value == 0) return;
    if (!run.open) {
      run =
          DecorationRun{run.kind, true, value, colour, p.x, p.x + p.width, top, bottom, thickness};
      return;
    }
    run.right = p.x + p.width;
    // A run keeps its thickest cell's thickness. Enclosures widen to the highest top and lowest
    // bottom. Underline and strike-out keep the greatest y among their cells, so one line drawn
    // across mixed sizes clears all of them.
    run.thickness = std::max(run.thickness, thickness);
    if (run.kind == kMaskEnclosure) {
      run.top = std::min(run.top, top);
      run.bottom = std::max(run.bottom, bottom);
    } else {
      run.top = std::max(run.top, top);
    }
  };
  for (const PlacedCell& p : cells) {
    if (IsControlCode(p.cell.code)) {
      close(underline);
      close(strike);
      close(enclosure);
      continue;
    }
    const RunFont& font = FontOf(p.cell.fontId);
    const int32_t base = y + RunBaseline(line, p.cell.placement, font.metric1, font.metric2);
    const CellDecoration& d = p.cell.decoration;
    const int32_t lineThickness = font.size / kUnderlineThicknessDivisor;
    // The underline lies one descent below the baseline. The strike-out lies half the font height
    // below the top of the ascent. The enclosure uses the same box as the shading pass.
    feed(underline, d.underline, p, base + font.metric2, 0, lineThickness);
    feed(strike, d.strikeOut, p, font.height / 2 + base - font.metric1, 0, lineThickness);
    feed(enclosure, d.enclosure, p, base - font.metric2 / 2 - font.metric1,
         base + font.metric2 * 5 / 2, font.size / kEnclosureThicknessDivisor);
  }
  close(underline);
  close(strike);
  close(enclosure);
  return done;
}

// Enclosures are drawn as frames with kEnclosureStyle. Underlines and strike-outs are drawn as
// level lines at run.top, with their kind and thickness taken from the run's value through StyleOf
// and ThicknessOf.
void CTextLayout::DrawDecorations(const LineInfo& line, const std::vector<PlacedCell>& cells,
                                  int32_t y) {
  for (const DecorationRun& run : BuildDecorationRuns(line, cells, y)) {
    if (run.kind == kMaskEnclosure) {
      renderer_->DrawFrame(run.left, run.top, run.right, run.bottom, kEnclosureStyle, run.thickness,
                           run.colour);
    } else {
      renderer_->DrawLine(run.left, run.top, run.right, run.top, StyleOf(run.value),
                          ThicknessOf(run.value, run.thickness), run.colour);
    }
  }
}
