// Measuring lines and cells, and reading formats over ranges.
#include <algorithm>
#include <cstdlib>

#include "model/text_navigator.h"

// Width is the line's used width, and height is the line height plus the caller's gap. When the
// line can't be read, the call returns 0 and both outputs stay untouched.
int CTextNavigator::GetLineHeight(NodeHandle line, int32_t gap, int32_t* width,
                                  int32_t* height) const {
  LineInfo info;
  if (GetInfo(line, info) == 0) return 0;
  *width = info.usedWidth;
  *height = info.height + gap;
  return 1;
}

// Adds up lines from first to last. widest is the largest used width. height is the sum of line
// heights, with paragraph.lineGap after each line except the last, which gets GapBelow only when
// lastGap is set. *lines is added to, never reset, so a caller must zero it. When not bound, only
// first is measured, and if last is never met the sum runs to the end of the list.
int CTextNavigator::SumLines(const ParagraphInfo& paragraph, bool lastGap, NodeHandle first,
                             NodeHandle last, int32_t* widest, int32_t* height,
                             int32_t* lines) const {
  *widest = 0;
  *height = 0;
  // Read straight from the line list: the caret's place is measured from
  // the document's start after every keystroke, over every line above it.
  const bool bound = IsBound();
  for (NodeHandle line = first; line != kNoNode; line = bound ? lines_->Next(line) : kNoNode) {
    // A line that isn't linked back fails the whole sum, leaving widest and height with what was
    // added so far.
    if (lines_ == nullptr || !lines_->LinksBack(line)) return 0;
    const LineInfo& info = lines_->RecordOf(line);
    const bool isLast = line == last;
    int32_t gap = paragraph.lineGap;
    if (isLast) gap = lastGap ? GapBelow(paragraph, line) : 0;
    *widest = std::max(*widest, info.usedWidth);
    *height += info.height + gap;
    if (lines != nullptr) ++*lines;
    if (isLast) break;
  }
  return 1;
}

int CTextNavigator::MeasureParagraph(bool lastGap, NodeHandle paragraph, int32_t* widest,
                                     int32_t* height) const {
  ParagraphInfo info;
  if (GetInfo(paragraph, info) == 0) return 0;
  // Measures a paragraph's own lines from its firstLine to its lastLine.
  return SumLines(info, lastGap, info.firstLine, info.lastLine, widest, height);
}

int CTextNavigator::MeasureBetween(const TextNodes& from, const TextNodes& to, bool lastGap,
                                   int32_t* widest, int32_t* height, int32_t* lines) const {
  *widest = 0;
  *height = 0;
  NodeHandle paragraph = from.paragraph;
  NodeHandle firstLine = from.line;
  while (paragraph != kNoNode) {
    ParagraphInfo info;
    if (GetInfo(paragraph, info) == 0) return 0;
    const bool final = paragraph == to.paragraph;
    int32_t w = 0;
    int32_t h = 0;
    if (SumLines(info, final ? lastGap : true, firstLine, final ? to.line : info.lastLine, &w, &h,
                 lines) == 0) {
      return 0;
    }
    *widest = std::max(*widest, w);
    *height += h;
    if (final) return 1;
    paragraph = Navigate(kLevelParagraph, kNavNext, paragraph);
    firstLine = GetChild(kLevelLine, false, paragraph);
  }
  return 1;
}

// Width sums glyph width plus cell width from first through last. Height is the largest first
// metric plus four times the largest second metric among the fonts met. For example, fonts with
// metrics 12/3 and 10/4 give 12 + 16 = 28. Metrics are looked up only when the font id changes
// from the previous cell. A font whose lookup fails adds nothing to the height.
platform::SIZE CTextNavigator::MeasureDrawnRun(NodeHandle first, NodeHandle last) const {
  int32_t width = 0;
  int32_t maxMetric1 = 0;
  int32_t maxMetric2 = 0;
  int32_t fontId = -1;
  bool fontKnown = false;
  for (NodeHandle node = first; node != kNoNode; node = Navigate(kLevelCell, kNavNext, node)) {
    CharCell cell;
    if (GetInfo(node, cell) == 0) break;
    if (!fontKnown || cell.fontId != fontId) {
      fontId = cell.fontId;
      fontKnown = true;
      int32_t m1 = 0;
      int32_t m2 = 0;
      if (formats_ != nullptr && formats_->GetFontMetrics(fontId, &m1, &m2) != 0) {
        maxMetric1 = std::max(maxMetric1, m1);
        maxMetric2 = std::max(maxMetric2, m2);
      }
    }
    width += cell.glyphWidth + cell.cellWidth;
    if (node == last) break;
  }
  return {width, maxMetric1 + 4 * maxMetric2};
}

// Gives the same width sum as MeasureDrawnRun, without any font lookups. A cell whose info can't
// be read ends the sum.
int32_t CTextNavigator::DrawnWidth(NodeHandle first, NodeHandle last) const {
  int32_t width = 0;
  for (NodeHandle node = first; node != kNoNode; node = Navigate(kLevelCell, kNavNext, node)) {
    CharCell cell;
    if (GetInfo(node, cell) == 0) break;
    width += cell.glyphWidth + cell.cellWidth;
    if (node == last) break;
  }
  return width;
}

// Splits a cell's width into advance, where the next glyph starts, and spacing. A control cell
// returns 1 with only control set. With withMetrics, a failed font lookup returns 0 even though
// out already holds the advance.
int CTextNavigator::GetCellAdvance(NodeHandle node, bool withMetrics, CellAdvance* out) const {
  CharCell cell;
  if (GetInfo(node, cell) == 0) return 0;
  *out = CellAdvance{};
  if (IsControlCode(cell.code)) {
    out->control = true;
    return 1;
  }
  const int32_t g = cell.glyphWidth;
  const int32_t w = cell.cellWidth;
  const int32_t d = cell.adjustment;
  CharCell prev;
  const NodeHandle prevNode = Navigate(kLevelCell, kNavPrevious, node);
  // For example, glyph 20, cell width -6 and adjustment -4 give advance 16 and spacing -2.
  if (cell.squeeze != 0 && w < 0 && d < 0) {
    // A pushed-in mark that gave up its leading blank.
    out->advance = g + d;
    out->spacing = w - d;
  } else if (d > 0 && prevNode != kNoNode && GetInfo(prevNode, prev) != 0) {
    if (prev.cellWidth >= 0) {
      out->advance = g;
    } else if (prev.adjustment >= 0) {
      out->advance = g + prev.cellWidth;
    } else {
      out->advance = g - std::abs(prev.cellWidth) + std::abs(prev.adjustment);
    }
    out->spacing = w;
  } else {
    out->advance = g;
    out->spacing = w;
  }
  if (withMetrics) {
    if (formats_ == nullptr ||
        formats_->GetFontMetrics(cell.fontId, &out->metric1, &out->metric2) == 0) {
      return 0;
    }
  }
  return 1;
}

// An end mark gets a fixed advance from the page format: twice the pitch less the gap, with twice
// the gap as spacing. For example, pitch 10 and gap 2 give advance 16 and spacing 4. The metrics
// come from GetFontMetrics, and the call returns 1 whatever that lookup gives.
int CTextNavigator::GetControlAdvance(NodeHandle /*line*/, NodeHandle node,
                                      CellAdvance* out) const {
  CharCell cell;
  if (GetInfo(node, cell) == 0 || formats_ == nullptr || formats_->pageFormat() == nullptr) {
    return 0;
  }
  const PageFormat& format = *formats_->pageFormat();
  *out = CellAdvance{};
  out->control = true;
  out->advance = 2 * (format.charPitch - format.charGap);
  out->spacing = 2 * format.charGap;
  formats_->GetFontMetrics(cell.fontId, &out->metric1, &out->metric2);
  return 1;
}

int CTextNavigator::GetAnyCellAdvance(NodeHandle line, NodeHandle cell, CellAdvance* out) const {
  if (GetCellAdvance(cell, false, out) == 0) return 0;
  // A control cell is measured again by GetControlAdvance, which overwrites out.
  return out->control ? GetControlAdvance(line, cell, out) : 1;
}

// Returns the cell's box relative to its line, with top 0. Left is the line's xOffset plus the
// drawn width before the cell. Right adds the advance, plus the spacing when mode is odd. Mode 2
// or more adds the gap below to the height, and the height is never less than the run height
// measured before the cell.
int CTextNavigator::GetCellRect(NodeHandle paragraph, NodeHandle line, NodeHandle cell, int mode,
                                platform::RECT* out) const {
  ParagraphInfo paragraphInfo;
  LineInfo lineInfo;
  if (GetInfo(paragraph, paragraphInfo) == 0 || GetInfo(line, lineInfo) == 0) return 0;
  const int32_t gap = mode >= 2 ? GapBelow(paragraphInfo, line) : 0;
  platform::SIZE before;
  // A cell with nothing before it stands at its line's start; measuring
  // from the line's first cell up to a cell never reached would run on to
  // the document's end.
  const NodeHandle prev =
      cell != lineInfo.firstCell ? Navigate(kLevelCell, kNavPrevious, cell) : kNoNode;
  // The caret stands where the cell is drawn: after the full widths of
  // the cells before it, squeezed blanks included.
  if (prev != kNoNode) before = MeasureDrawnRun(lineInfo.firstCell, prev);
  CellAdvance advance;
  if (GetAnyCellAdvance(line, cell, &advance) == 0) return 0;
  out->left = lineInfo.xOffset + before.cx;
  out->top = 0;
  // For example, xOffset 8, 40 units before, advance 12 and spacing 2 give 48 to 62 in mode 1 and
  // 48 to 60 in mode 0.
  out->right = out->left + advance.advance + (mode % 2 == 1 ? advance.spacing : 0);
  out->bottom = std::max(lineInfo.height + gap, before.cy);
  return 1;
}

// Fills width from the used width, height with the gap below, and length as the size of the line's
// plain text. A line that ends in a control cell adds the mark's advance and spacing to width and
// counts two end-mark columns. An end-of-text mark also adds 2 to length.
int CTextNavigator::DescribeLine(NodeHandle paragraph, NodeHandle line,
                                 LineDescription* out) const {
  ParagraphInfo p;
  LineInfo l;
  if (GetInfo(paragraph, p) == 0 || GetInfo(line, l) == 0) return 0;
  *out = LineDescription{};
  out->width = l.usedWidth;
  out->height = l.height + GapBelow(p, line);
  out->length = static_cast<int32_t>(ExtractText(kExtractPlain, l.firstCell, l.lastCell).size());
  uint16_t lastCode = 0;
  const bool endMark = IsControlCell(l.lastCell, &lastCode) != 0;
  if (endMark) {
    CellAdvance mark;
    if (GetControlAdvance(line, l.lastCell, &mark) == 0) return 0;
    out->width += mark.advance + mark.spacing;
    out->endMarkColumns = 2;
    if (lastCode == kCodeEndOfText) out->length += 2;
  }
  // A line with an end mark, or any line of a centred or right-aligned paragraph, gets left at
  // xOffset and right as whatever is left of textWidth. For example, textWidth 600, width 300 and
  // xOffset 50 give right 250. A centred line without a mark instead takes right from the right
  // indent and stretches width up to it.
  if (endMark || p.alignment == kAlignCenter || p.alignment == kAlignRight) {
    out->left = l.xOffset;
    if (p.alignment == kAlignCenter && !endMark) {
      out->right = p.rightIndent;
      out->width = p.textWidth - p.rightIndent - l.xOffset;
    } else {
      out->right = p.textWidth - out->width - l.xOffset;
    }
  } else {
    // A left-aligned wrapped line counts a left margin only when its indent is non-zero, and a
    // right margin only when there is a right indent.
    const int32_t indent = p.firstLine == line ? p.firstIndent : p.leftIndent;
    out->left = indent != 0 ? l.xOffset : 0;
    out->right = p.rightIndent != 0 ? p.textWidth - out->width - out->left : 0;
  }
  // Right is never negative.
  out->right = std::max(out->right, 0);
  return 1;
}
