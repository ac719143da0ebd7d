#include "model/text_editor.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "model/renderer.h"
#include "platform/sjis.h"

namespace {

// The longest piece of a run of characters measured and linked at once.
constexpr size_t kPieceBytes = 8192;
// Bytes the width table reads as lead bytes and the text as characters.
constexpr std::string_view kWidthOnlyLeadBytes = "\xFD\xFE";

constexpr char kTab = '\t';
constexpr char kFormFeed = '\f';
constexpr char kCr = '\r';
constexpr char kLf = '\n';

// CR LF, a lone LF and a lone CR each end a paragraph: texts come from
// files and programs with every one of these line ends.
bool IsParagraphEnd(char c) { return c == kCr || c == kLf; }

bool IsRunBreak(char c) { return c == kTab || c == kFormFeed || IsParagraphEnd(c); }

// How far from where a reflow stops short it looks for the next old line's
// start; a reflow further off the old lines than this goes on to the end.
constexpr int32_t kRestSearchCells = 4096;

// How many lines a look for a later line of the same paragraph walks.
constexpr int32_t kLinesLookedAhead = 4096;

// What composing passes for any line but a paragraph's first.
constexpr int32_t kLaterLineNumber = 2;
// How many lines the new composition may run ahead of or behind the old
// lines and still be found meeting them: an edit that changes the line
// count past a long stretch of reflowed text meets its old lines again one
// or two lines off.
constexpr int32_t kLineShiftReach = 4;

bool IsLineEndCode(uint16_t code) {
  return code == kCodeParagraphEnd || code == kCodePageBreak || code == kCodeEndOfText;
}

}  // namespace

int CTextEditor::Init(CDocRenderer* renderer, PageFormat* pageFormat, DocObjOptions* options,
                      CTextNavigator* navigator, CTextFormats* formats) {
  if (IsBound() && pageFormat_ != nullptr && navigator_ != nullptr && formats_ != nullptr) {
    return 1;
  }
  renderer_ = renderer;
  pageFormat_ = pageFormat;
  options_ = options;
  navigator_ = navigator;
  formats_ = formats;
  return pageFormat_ != nullptr && navigator_ != nullptr && formats_ != nullptr ? 1 : 0;
}

ParagraphInfo CTextEditor::MakeDefaultParagraph() const {
  ParagraphInfo p;
  p.textWidth = pageFormat_->textWidth;
  p.textHeight = pageFormat_->textHeight;
  p.lineGap = pageFormat_->lineGap;
  p.paragraphGap = pageFormat_->lineGap;
  p.firstIndent = pageFormat_->firstIndent;
  p.leftIndent = pageFormat_->leftIndent;
  p.rightIndent = pageFormat_->rightIndent;
  p.vertical = static_cast<uint8_t>(pageFormat_->vertical);
  p.alignment = kAlignJustify;
  return p;
}

LineInfo CTextEditor::MakeLineRecord(const ParagraphInfo& paragraph, bool firstLine) const {
  LineInfo line;
  line.xOffset = firstLine ? paragraph.firstIndent : paragraph.leftIndent;
  return line;
}

int CTextEditor::MakeSpecialCell(uint16_t code, CharCell* out) const {
  CharFontState base;
  std::memcpy(base.face, pageFormat_->face, kFaceNameSize);
  base.size = pageFormat_->fontSize;
  base.heightScale = pageFormat_->heightScale;
  base.widthScale = pageFormat_->widthScale;
  base.bold = pageFormat_->bold;
  base.italic = pageFormat_->italic;
  if (formats_->ResolveFont(pageFormat_->referenceDC, base) == nullptr) return 0;
  *out = CharCell{};
  out->code = code;
  SetDisplayTag(out);
  out->fontId = base.fontId;
  return 1;
}

void CTextEditor::SetDisplayTag(CharCell* cell) {
  std::memcpy(cell->tag, CLineComposer::DisplayTag(cell->code), sizeof cell->tag);
}

int32_t CTextEditor::LineRightEdge(NodeHandle paragraph) const {
  ParagraphInfo info;
  if (GetInfo(paragraph, info) == 0) return 0;
  return info.textWidth - info.rightIndent;
}

void CTextEditor::NoChangeResult(const CVedTextPos& pos, EditResult* out) {
  out->changed = 0;
  out->heightDelta = 0;
  out->pageBreakChanged = 0;
  out->rangeStart = out->rangeEnd = out->newCursor = out->startAux = out->endAux = pos;
  out->relaidEnd = CVedTextPos();
  out->insertedFirst = CVedTextPos();
  out->insertedLast = CVedTextPos();
}

int CTextEditor::NewDocument(const CharCell& cellTemplate) {
  ClearAll();
  ForgetLaterLayout();
  const ParagraphInfo defaults = MakeDefaultParagraph();
  const NodeHandle paragraph = InsertAfter(kNoNode, defaults);
  CharCell end = cellTemplate;
  end.code = kCodeEndOfText;
  SetDisplayTag(&end);
  // Like every special cell the end mark has no glyph, so that it adds
  // nothing to its line's used width.
  end.glyphWidth = 0;
  const NodeHandle cell = InsertBefore(kNoNode, end);
  LineInfo line = MakeLineRecord(defaults, true);
  line.firstCell = line.lastCell = cell;
  line.cellCount = 1;
  const NodeHandle lineNode = InsertAfter(kNoNode, line);
  ParagraphInfo info = defaults;
  info.firstLine = info.lastLine = lineNode;
  info.lineCount = 1;
  if (paragraph == kNoNode || cell == kNoNode || lineNode == kNoNode ||
      SetInfo(paragraph, info) == 0) {
    return 0;
  }
  int32_t delta = 0;
  if (ReflowParagraph(paragraph, lineNode, &delta) == 0) return 0;
  SetCurrentNode(kLevelParagraph, paragraph);
  SetCurrentNode(kLevelLine, lineNode);
  SetCurrentNode(kLevelCell, cell);
  return 1;
}

NodeHandle CTextEditor::ComposeLine(const ParagraphInfo& paragraph, NodeHandle first,
                                    NodeHandle last, int32_t lineNumber, LineInfo* out) {
  const int32_t indent = lineNumber == 1 ? paragraph.firstIndent : paragraph.leftIndent;
  const int32_t available = paragraph.textWidth - paragraph.rightIndent - indent;
  FitResult fit;
  const NodeHandle end = composer_.FitLine(*this, *formats_, first, last, available, &fit);
  if (end == kNoNode) return kNoNode;
  out->usedWidth = fit.usedWidth;
  out->height = fit.lineHeight;
  out->baseline = fit.baseline;
  out->composerFlag = fit.kinsokuShift != 0 ? 1 : 0;
  out->cellCount = fit.cellCount;
  out->firstCell = first;
  out->lastCell = end;
  out->xOffset = indent;

  const StoredCell* lastCell = LinkedCell(end);
  if (lastCell == nullptr) return kNoNode;
  const bool endsWithMark = IsLineEndCode(lastCell->code);
  if (paragraph.alignment == kAlignCenter || paragraph.alignment == kAlignRight) {
    NodeHandle measured = end;
    if (endsWithMark && end != first) measured = Navigate(kLevelCell, kNavPrevious, end);
    CharCell m;
    if (GetInfo(measured, m) == 0) return kNoNode;
    const int32_t free = available - fit.usedWidth + m.cellWidth;
    out->xOffset = indent + (paragraph.alignment == kAlignCenter ? free / 2 : free);
    return end;
  }
  const int32_t gaps = fit.cellCount - 1;
  const int32_t free = available - fit.usedWidth;
  if (endsWithMark || gaps < 1 || free / gaps < 1) return end;
  const int32_t share = free / gaps;
  int32_t extra = free % gaps;
  // Only the widths change: the cells are written in place, as the
  // composer wrote them.
  NodeHandle node = first;
  for (int32_t i = 0; i < gaps; ++i, node = NextCell(node)) {
    StoredCell* cell = i == 0 ? LinkedCell(node) : LiveCell(node);
    if (cell == nullptr) return kNoNode;
    const int32_t add = share + (extra > 0 ? 1 : 0);
    if (extra > 0) --extra;
    const CellWidths widths = WidthsOf(node, *cell);
    SetSpacing(node, *cell, widths.cell + add, widths.adjustment);
    out->usedWidth += add;
  }
  return end;
}

int32_t CTextEditor::ParagraphHeight(NodeHandle paragraph) const {
  int32_t widest = 0;
  int32_t height = 0;
  navigator_->MeasureParagraph(true, paragraph, &widest, &height);
  return height;
}

bool CTextEditor::LineHoldsCell(NodeHandle first, NodeHandle last, NodeHandle cell) const {
  for (NodeHandle c = first; c != kNoNode; c = Navigate(kLevelCell, kNavNext, c)) {
    if (c == cell) return true;
    if (c == last) break;
  }
  return false;
}

int32_t CTextEditor::LineHeightWithGap(const ParagraphInfo& paragraph, const LineInfo& line,
                                       bool last) {
  return line.height + (last ? paragraph.paragraphGap : paragraph.lineGap);
}

// Carries the height measured last over a reflow that ends where it meets
// the old lines: from a line the reflow wrote down to a line after the
// ones it wrote, the height changes by what the reflow changed from that
// line on.
class CTextEditor::HeightCarry {
 public:
  HeightCarry(const CTextStore& store, NodeHandle paragraph) {
    const MeasuredHeight* held = store.HeldHeight();
    carrying_ =
        held != nullptr && held->fromParagraph == paragraph && held->toParagraph == paragraph;
    if (carrying_) measured_ = *held;
  }

  // Before the line is composed, with what the reflow changed so far.
  void BeforeLine(NodeHandle line, const ReflowTally& tally) {
    if (!carrying_) return;
    if (line == measured_.toLine) {
      carrying_ = false;
      return;
    }
    if (!fromReached_ && line == measured_.fromLine) {
      fromReached_ = true;
      changeBefore_ = tally.newHeight - tally.oldHeight;
    }
  }

  void Removed(NodeHandle line) {
    if (line == measured_.fromLine || line == measured_.toLine) carrying_ = false;
  }

  void Finish(const CTextStore& store, bool endedEarly, const ReflowTally& tally) {
    if (!carrying_ || !endedEarly || !fromReached_) return;
    measured_.height += tally.newHeight - tally.oldHeight - changeBefore_;
    store.KeepHeight(measured_);
  }

 private:
  bool carrying_ = false;
  bool fromReached_ = false;
  int32_t changeBefore_ = 0;
  MeasuredHeight measured_;
};

int CTextEditor::ReflowParagraph(NodeHandle paragraph, NodeHandle line, int32_t* heightDelta,
                                 NodeHandle cleanFrom, bool continuing) {
  ParagraphInfo info;
  if (GetInfo(paragraph, info) == 0) return 0;
  LineInfo lastLine;
  if (GetInfo(info.lastLine, lastLine) == 0) return 0;
  const NodeHandle lastCell = lastLine.lastCell;
  const NodeHandle oldLastLine = info.lastLine;

  if (line == kNoNode) line = info.firstLine;
  if (line != info.firstLine) line = Navigate(kLevelLine, kNavPrevious, line);
  // A reflow that may end early does not count from the paragraph's start
  // (that walk alone would cost as much as the whole paragraph); its
  // caller keeps the line count right, and composing tells only the first
  // line apart from the others.
  const bool mayEndEarly = cleanFrom != kNoNode;
  const bool countsLines = !mayEndEarly && !continuing;
  int32_t number = line == info.firstLine ? 1 : kLaterLineNumber;
  if (countsLines) {
    number = navigator_->IndexInParent(kLevelLine, paragraph, line);
    if (number == 0) return 0;
  }
  LineInfo current;
  if (GetInfo(line, current) == 0) return 0;
  // Whether each line composed is the old line again with its height, and
  // no line comes or goes; a reflow that fails half-way keeps nothing.
  const bool keptBefore = std::exchange(heldEditKeptLines_, false);
  bool keptLines = !continuing && pendingParagraph_ != paragraph;
  relaidParagraph_ = kNoNode;
  relaidLine_ = kNoNode;
  NodeHandle cell = current.firstCell;
  HeightCarry carry(*this, paragraph);
  bool pastOldLines = false;
  bool reachedClean = false;
  // The lines from the one left for later on were never composed from
  // their starts: none of them may end the reflow early, and the reflow
  // stops short only past it, so that one line alone is ever left so.
  const NodeHandle leftLine = pendingParagraph_ == paragraph ? pendingLine_ : kNoNode;
  const bool mayStopShort =
      layoutReach_ > 0 && (pendingParagraph_ == kNoNode || pendingParagraph_ == paragraph);
  bool pastLeftLine = leftLine == kNoNode;
  // The lines after the one left for later may have been composed under
  // another paragraph's record (before a join or a split): past it, only
  // the paragraph's end ends the reflow.
  bool mayMeetOldLines = !continuing;
  bool stoppedShort = false;
  ReflowTally tally;
  // The old records most recently written over, oldest first, so that a
  // composition running behind the old lines can still meet one of them.
  std::array<LineInfo, kLineShiftReach> overwritten{};
  int32_t overwrittenCount = 0;
  bool endedEarly = false;
  while (true) {
    LineInfo composed;
    if (GetInfo(line, composed) == 0) return 0;
    carry.BeforeLine(line, tally);
    const bool isLeftLine = line == leftLine;
    if (isLeftLine) {
      pastLeftLine = true;
      mayMeetOldLines = false;
      // The old records before it lie behind the line now composed.
      overwrittenCount = 0;
    }
    int32_t oldLineHeight = -1;
    if (!pastOldLines) {
      ++tally.oldLines;
      oldLineHeight = LineHeightWithGap(info, composed, line == oldLastLine);
      tally.oldHeight += oldLineHeight;
      if (overwrittenCount == kLineShiftReach) {
        std::move(overwritten.begin() + 1, overwritten.end(), overwritten.begin());
        --overwrittenCount;
      }
      if (!isLeftLine) overwritten[overwrittenCount++] = composed;
    }
    const NodeHandle end = ComposeLine(info, cell, lastCell, number, &composed);
    if (end == kNoNode) return 0;
    SetInfo(line, composed);
    ++tally.composedLines;
    const int32_t newLineHeight = LineHeightWithGap(info, composed, end == lastCell);
    tally.newHeight += newLineHeight;
    keptLines = keptLines && newLineHeight == oldLineHeight;
    if (end == lastCell) break;
    if (mayEndEarly && !reachedClean) reachedClean = LineHoldsCell(cell, end, cleanFrom);
    cell = Navigate(kLevelCell, kNavNext, end);
    ++number;
    if (line == oldLastLine) pastOldLines = true;
    const NodeHandle next = pastOldLines ? kNoNode : Navigate(kLevelLine, kNavNext, line);
    // Past the edit, a line that begins where an old line began is that
    // old line again, and so is every line after it. A line that begins
    // at the first clean cell itself may be the line the edit changed.
    if (next != kNoNode && reachedClean && mayMeetOldLines &&
        MeetLaterOldLine(info, next, cell, oldLastLine, leftLine, &tally, &carry)) {
      endedEarly = true;
      relaidLine_ = line;
      break;
    }
    if (next != kNoNode && reachedClean && mayMeetOldLines &&
        MeetOverwrittenLine(info, line, cell, std::span(overwritten.data(), overwrittenCount),
                            &tally)) {
      endedEarly = true;
      keptLines = false;
      break;
    }
    NodeHandle rest = kNoNode;
    // The cells an edit changed are all composed before it stops short, so
    // that the caret after them stands in composed lines.
    if (mayStopShort && pastLeftLine && (!mayEndEarly || reachedClean) &&
        tally.newHeight >= layoutReach_ &&
        LeaveRestForLater(info, composed, next, lastCell, &tally, &carry, &rest)) {
      pendingParagraph_ = paragraph;
      pendingLine_ = rest;
      // The line left for later may hold the rest of the paragraph: what
      // reads the relaid lines to their end stops before it.
      relaidLine_ = line;
      stoppedShort = true;
      keptLines = false;
      break;
    }
    line = next != kNoNode ? next : InsertAfter(line, MakeLineRecord(info, false));
    if (line == kNoNode) return 0;
  }
  if (!endedEarly && !stoppedShort && !pastOldLines && line != oldLastLine) {
    const NodeHandle firstLeftOver = Navigate(kLevelLine, kNavNext, line);
    for (NodeHandle l = firstLeftOver; l != kNoNode; l = Navigate(kLevelLine, kNavNext, l)) {
      LineInfo leftOver;
      if (GetInfo(l, leftOver) == 0) return 0;
      ++tally.oldLines;
      tally.oldHeight += LineHeightWithGap(info, leftOver, l == oldLastLine);
      if (l == oldLastLine) break;
    }
    RemoveRange(kLevelLine, firstLeftOver, oldLastLine);
  }
  if (!endedEarly && !stoppedShort) {
    info.lastLine = line;
    relaidLine_ = line;
    // The paragraph is composed to its end.
    if (pendingParagraph_ == paragraph) ForgetLaterLayout();
  }
  info.lineCount =
      countsLines && !stoppedShort ? number : info.lineCount + tally.composedLines - tally.oldLines;
  SetInfo(paragraph, info);
  relaidParagraph_ = paragraph;
  // Past a line left for later, the lines keep the heights they had.
  carry.Finish(*this, endedEarly || stoppedShort, tally);
  *heightDelta += tally.newHeight - tally.oldHeight;
  heldEditKeptLines_ = keptBefore && keptLines && tally.composedLines == tally.oldLines;
  return 1;
}

bool CTextEditor::MeetLaterOldLine(const ParagraphInfo& paragraph, NodeHandle next,
                                   NodeHandle start, NodeHandle oldLastLine, NodeHandle leftLine,
                                   ReflowTally* tally, HeightCarry* carry) {
  // The old lines before the one that begins at `start` are gone: the
  // new lines hold their cells.
  int32_t skippedLines = 0;
  int32_t skippedHeight = 0;
  NodeHandle old = next;
  for (int32_t reach = 0; reach < kLineShiftReach && old != kNoNode && old != leftLine; ++reach) {
    // Read in place: after every line composed, a copy of each record
    // looked at would cost more than the look.
    const LineInfo* record = LinkedLine(old);
    if (record == nullptr) return false;
    if (record->firstCell == start) {
      for (NodeHandle gone = next; gone != old; gone = Navigate(kLevelLine, kNavNext, gone)) {
        carry->Removed(gone);
      }
      if (skippedLines > 0) RemoveRange(kLevelLine, next, Navigate(kLevelLine, kNavPrevious, old));
      tally->oldLines += skippedLines;
      tally->oldHeight += skippedHeight;
      return true;
    }
    if (old == oldLastLine) return false;
    ++skippedLines;
    skippedHeight += LineHeightWithGap(paragraph, *record, false);
    old = Navigate(kLevelLine, kNavNext, old);
  }
  return false;
}

int CTextEditor::ContinueLayout(int32_t height, EditResult* out) {
  const NodeHandle paragraph = pendingParagraph_;
  if (paragraph == kNoNode) return 0;
  ParagraphInfo info;
  if (GetInfo(paragraph, info) == 0 || LinkedLine(pendingLine_) == nullptr) {
    ForgetLaterLayout();
    return 0;
  }
  // The reflow starts on the line before, which it composes as it stands.
  TextNodes start{paragraph, pendingLine_, kNoNode};
  if (start.line != info.firstLine) start.line = Navigate(kLevelLine, kNavPrevious, start.line);
  start.cell = GetChild(kLevelCell, false, start.line);
  // The height measured from the caret's line to the paragraph's end,
  // which typing there reads again, changes by what the steps change.
  std::optional<MeasuredHeight> carried;
  const MeasuredHeight* held = HeldHeight();
  if (held != nullptr && held->fromParagraph == paragraph && held->toParagraph == paragraph &&
      held->toLine == info.lastLine && LineComesBefore(held->fromLine, start.line)) {
    carried = *held;
  }
  int32_t heightDelta = 0;
  const int32_t reach = std::exchange(layoutReach_, height);
  const int reflowed = ReflowParagraph(paragraph, pendingLine_, &heightDelta, kNoNode, true);
  layoutReach_ = reach;
  if (reflowed == 0) return 0;
  if (carried && GetInfo(paragraph, info) != 0 && info.lastLine == carried->toLine) {
    carried->height += heightDelta;
    KeepHeight(*carried);
  }
  const TextNodes relaid = RelaidLine();
  out->changed = 1;
  CTextNavigator::MakePosition(start, &out->rangeStart);
  CTextNavigator::MakePosition(relaid, &out->rangeEnd);
  out->relaidEnd = out->rangeEnd;
  out->newCursor = CVedTextPos();
  out->startAux = CVedTextPos();
  out->endAux = CVedTextPos();
  out->heightDelta = heightDelta;
  out->pageBreakChanged = 0;
  return 1;
}

bool CTextEditor::LineComesBefore(NodeHandle line, NodeHandle later) const {
  int32_t steps = 0;
  for (NodeHandle l = line; l != kNoNode && steps <= kLinesLookedAhead;
       l = Navigate(kLevelLine, kNavNext, l), ++steps) {
    if (l == later) return true;
  }
  return false;
}

int32_t CTextEditor::ComposedHeightFrom(NodeHandle paragraph, NodeHandle line,
                                        int32_t limit) const {
  if (pendingParagraph_ == kNoNode || pendingParagraph_ != paragraph) return limit;
  ParagraphInfo info;
  if (GetInfo(paragraph, info) == 0) return limit;
  int32_t height = 0;
  for (NodeHandle l = line; l != kNoNode; l = Navigate(kLevelLine, kNavNext, l)) {
    if (l == pendingLine_) return height;
    if (height >= limit) return limit;
    const LineInfo* record = LinkedLine(l);
    if (record == nullptr) return limit;
    height += LineHeightWithGap(info, *record, l == info.lastLine);
    if (l == info.lastLine) break;
  }
  // The paragraph ended before the line left for later: `line` lies past it.
  return -1;
}

bool CTextEditor::LeaveRestForLater(const ParagraphInfo& paragraph, const LineInfo& composed,
                                    NodeHandle next, NodeHandle lastCell, ReflowTally* tally,
                                    HeightCarry* carry, NodeHandle* rest) {
  const NodeHandle cell = NextCell(composed.lastCell);
  if (cell == kNoNode) return false;
  if (next == kNoNode) return false;
  const LineInfo* old = LinkedLine(next);
  if (old == nullptr) return false;
  // Running behind the old lines: the cells up to the next old line's
  // start join that line.
  int32_t steps = 0;
  for (NodeHandle c = cell; c != kNoNode && steps <= kRestSearchCells; c = NextCell(c), ++steps) {
    if (c == old->firstCell) {
      *rest = next;
      if (steps == 0) return true;
      LineInfo record = *old;
      record.firstCell = cell;
      record.cellCount += steps;
      SetInfo(next, record);
      return true;
    }
    if (c == lastCell) break;
  }
  // Running ahead: the old lines the new ones already hold go, and the one
  // that holds the first cell left starts there.
  steps = 0;
  for (NodeHandle holder = next; holder != kNoNode;) {
    const LineInfo* record = LinkedLine(holder);
    if (record == nullptr) return false;
    int32_t inLine = 0;
    for (NodeHandle c = record->firstCell; c != kNoNode && steps <= kRestSearchCells;
         c = NextCell(c), ++steps, ++inLine) {
      if (c == cell) {
        LineInfo shortened = *record;
        shortened.firstCell = cell;
        shortened.cellCount = std::max(shortened.cellCount - inLine, 1);
        for (NodeHandle gone = next; gone != holder; gone = Navigate(kLevelLine, kNavNext, gone)) {
          const LineInfo* goneRecord = LinkedLine(gone);
          if (goneRecord == nullptr) return false;
          ++tally->oldLines;
          tally->oldHeight += LineHeightWithGap(paragraph, *goneRecord, false);
          carry->Removed(gone);
        }
        if (holder != next)
          RemoveRange(kLevelLine, next, Navigate(kLevelLine, kNavPrevious, holder));
        SetInfo(holder, shortened);
        *rest = holder;
        return true;
      }
      if (c == record->lastCell) break;
    }
    if (steps > kRestSearchCells || holder == paragraph.lastLine) return false;
    holder = Navigate(kLevelLine, kNavNext, holder);
  }
  return false;
}

bool CTextEditor::MeetOverwrittenLine(const ParagraphInfo& paragraph, NodeHandle line,
                                      NodeHandle start, std::span<const LineInfo> overwritten,
                                      ReflowTally* tally) {
  // The newest record written over holds the line just composed; the ones
  // before it are old lines the composition has not reached yet when it
  // runs behind them.
  for (size_t first = 0; first < overwritten.size(); ++first) {
    if (overwritten[first].firstCell != start) continue;
    NodeHandle after = line;
    for (size_t i = first; i < overwritten.size(); ++i) {
      LineInfo restored = overwritten[i];
      // A page record stays with the node it was attached to.
      restored.anchor = nullptr;
      after = InsertAfter(after, restored);
      if (after == kNoNode) return false;
      ++tally->composedLines;
      tally->newHeight += LineHeightWithGap(paragraph, restored, false);
    }
    // The lines put back are new nodes: the old lines begin after them.
    relaidLine_ = after;
    return true;
  }
  return false;
}

int CTextEditor::ReflowRange(const TextNodes& from, const TextNodes& to, int32_t* heightDelta) {
  if (ReflowParagraph(from.paragraph, from.line, heightDelta) == 0) return 0;
  for (NodeHandle p = from.paragraph; p != to.paragraph;) {
    p = Navigate(kLevelParagraph, kNavNext, p);
    if (p == kNoNode || ReflowParagraph(p, kNoNode, heightDelta) == 0) return 0;
  }
  return 1;
}

int CTextEditor::RefreshNodes(TextNodes* nodes) const {
  CVedTextPos found;
  if (navigator_->LocateCell(nodes->cell, *nodes, &found) == 0) return 0;
  return navigator_->MapPosition(&found, nodes);
}

int CTextEditor::FollowReflowedCell(TextNodes* nodes) const {
  // Text typed or read in goes before the paragraph's end, which the
  // reflow leaves on the paragraph's last line: no walk finds it there.
  ParagraphInfo paragraph;
  LineInfo last;
  if (GetInfo(nodes->paragraph, paragraph) != 0 && GetInfo(paragraph.lastLine, last) != 0 &&
      last.lastCell == nodes->cell) {
    nodes->line = paragraph.lastLine;
    return 1;
  }
  return RefreshNodes(nodes);
}

NodeHandle CTextEditor::LinkCellBefore(const TextNodes& at, const CharCell& cell) {
  NodeHandle added = kNoNode;
  NodeHandle same = kNoNode;
  return LinkCellsBefore(at, {&cell, 1}, &added, &same) != 0 ? added : kNoNode;
}

int CTextEditor::LinkCellsBefore(const TextNodes& at, std::span<const CharCell> cells,
                                 NodeHandle* first, NodeHandle* last) {
  *first = *last = kNoNode;
  LineInfo line;
  if (GetInfo(at.line, line) == 0) return 0;
  // Until the reflow, every line keeps its height and place.
  const bool heightHeld = HeldHeight() != nullptr;
  int32_t linked = 0;
  for (const CharCell& cell : cells) {
    if (InsertBefore(at.cell, cell) == kNoNode) break;
    if (linked++ == 0) *first = Navigate(kLevelCell, kNavPrevious, at.cell);
  }
  if (linked > 0) {
    *last = Navigate(kLevelCell, kNavPrevious, at.cell);
    if (line.firstCell == at.cell) line.firstCell = *first;
    line.cellCount += linked;
    SetInfo(at.line, line);
  }
  CarryHeight(heightHeld);
  return linked == static_cast<int32_t>(cells.size()) ? 1 : 0;
}

NodeHandle CTextEditor::LinkCell(InsertPoint& at, const CharCell& cell) {
  const NodeHandle added = LinkCellBefore(at.nodes, cell);
  if (added != kNoNode) {
    if (at.firstInserted == kNoNode) at.firstInserted = added;
    at.lastInserted = added;
  }
  return added;
}

int CTextEditor::LinkCells(InsertPoint& at, std::span<const CharCell> cells) {
  NodeHandle first = kNoNode;
  NodeHandle last = kNoNode;
  const int linked = LinkCellsBefore(at.nodes, cells, &first, &last);
  if (first != kNoNode) {
    if (at.firstInserted == kNoNode) at.firstInserted = first;
    at.lastInserted = last;
  }
  if (linked != 0) at.inserted += static_cast<int32_t>(cells.size());
  return linked;
}

void CTextEditor::FillCharCell(uint16_t code, int32_t glyphWidth, const CharCell& cellTemplate,
                               const CKinsokuClassifier& kinsoku, CharCell* out) const {
  *out = cellTemplate;
  SetCharCode(code, glyphWidth, kinsoku, out);
}

void CTextEditor::SetCharCode(uint16_t code, int32_t glyphWidth, const CKinsokuClassifier& kinsoku,
                              CharCell* out) const {
  out->code = code;
  out->glyphWidth = glyphWidth;
  out->cellWidth = pageFormat_->charGap * (code > 0xFF ? 2 : 1);
  out->adjustment = 0;
  out->anchor = nullptr;
  CLineComposer::FoldChar(code, out->tag);
  out->breakClass = kinsoku.ClassOf(code);
  out->squeeze = CLineComposer::IsSqueezable(code) ? 1 : 0;
}

CKinsokuClassifier CTextEditor::Kinsoku() const {
  if (pageFormat_ == nullptr) return CKinsokuClassifier(nullptr, nullptr);
  return CKinsokuClassifier(pageFormat_->lineStartChars, pageFormat_->lineEndChars);
}

int CTextEditor::InsertChars(InsertPoint& at, std::string_view run, const CharCell& cellTemplate) {
  // A run is measured and linked a piece at a time, so that a long one (a
  // file that is one paragraph) is never held a second time as cells. The
  // width table reads 0xFD and 0xFE as lead bytes where the text does not:
  // a run holding either is measured whole, as a cut could part a pair the
  // table would read.
  const bool inPieces = run.find_first_of(kWidthOnlyLeadBytes) == std::string_view::npos;
  const CKinsokuClassifier kinsoku = Kinsoku();
  std::vector<int32_t> widths;
  std::vector<CharCell> cells;
  do {
    const size_t take = inPieces ? platform::WholeCharacterPrefix(run, kPieceBytes) : run.size();
    const std::string_view piece = run.substr(0, take > 0 ? take : run.size());
    if (InsertPiece(at, piece, cellTemplate, kinsoku, &widths, &cells) == 0) return 0;
    run.remove_prefix(piece.size());
  } while (!run.empty());
  return 1;
}

int CTextEditor::InsertPiece(InsertPoint& at, std::string_view piece, const CharCell& cellTemplate,
                             const CKinsokuClassifier& kinsoku, std::vector<int32_t>* widths,
                             std::vector<CharCell>* cells) {
  if (!formats_->GetCharWidths(cellTemplate.fontId, piece, widths)) return 0;
  // Linked as one run, so that the line's record is read and written once
  // rather than once a character.
  // Each cell starts as a copy of the template rather than blank, so that
  // a long run is written once, not cleared and then written.
  cells->clear();
  size_t character = 0;
  size_t length = 0;
  for (size_t i = 0; i < piece.size() && character < widths->size(); i += length, ++character) {
    // The character's length says how to read its code: one look at it.
    length = platform::CharLengthAt(piece, i);
    const auto lead = static_cast<uint8_t>(piece[i]);
    const uint16_t code =
        length == 2 ? platform::CharCode(lead, static_cast<uint8_t>(piece[i + 1])) : lead;
    SetCharCode(code, (*widths)[character], kinsoku, &cells->emplace_back(cellTemplate));
  }
  return LinkCells(at, *cells);
}

int CTextEditor::InsertTab(InsertPoint& at) {
  const int32_t interval = pageFormat_->tabInterval;
  const int32_t pitch = pageFormat_->charPitch;
  if (interval <= 0 || pitch <= 0) return 1;
  LineInfo line;
  if (GetInfo(at.nodes.line, line) == 0) return 0;
  int32_t x = line.xOffset;
  if (at.nodes.cell != line.firstCell) {
    x += navigator_->DrawnWidth(line.firstCell, Navigate(kLevelCell, kNavPrevious, at.nodes.cell));
  }
  const int32_t gap = interval - x % interval;
  int32_t count = gap / pitch;
  if (count == 0) count = (gap + interval) / pitch;
  const int32_t rightEdge = LineRightEdge(at.nodes.paragraph);
  while (count > 0 && x + count * pitch > rightEdge) --count;
  CharCell blank;
  if (MakeSpecialCell(kCodeBlank, &blank) == 0) return 0;
  blank.glyphWidth = pitch - pageFormat_->charGap;
  blank.cellWidth = pageFormat_->charGap;
  for (int32_t i = 0; i < count; ++i) {
    if (LinkCell(at, blank) == kNoNode) return 0;
  }
  at.inserted += count;
  return 1;
}

int CTextEditor::InsertBreak(InsertPoint& at, uint16_t code, int32_t* heightDelta) {
  CharCell breakCell;
  if (MakeSpecialCell(code, &breakCell) == 0) return 0;
  ParagraphInfo old;
  LineInfo line;
  if (GetInfo(at.nodes.paragraph, old) == 0 || GetInfo(at.nodes.line, line) == 0) return 0;
  const bool atParagraphStart = line.firstCell == at.nodes.cell && old.firstLine == at.nodes.line;
  ParagraphInfo defaults = MakeDefaultParagraph();
  if (options_ != nullptr && options_->flag != 0) {
    defaults.firstIndent = old.firstIndent;
    defaults.leftIndent = old.leftIndent;
    defaults.rightIndent = old.rightIndent;
  }
  const ParagraphInfo& head = atParagraphStart ? defaults : old;
  const ParagraphInfo& tail = atParagraphStart ? old : defaults;
  NodeHandle breakNode = kNoNode;
  if (SplitParagraph(&at.nodes, breakCell, head, tail, heightDelta, &breakNode) == 0) return 0;
  if (at.firstInserted == kNoNode) at.firstInserted = breakNode;
  at.lastInserted = breakNode;
  ++at.inserted;
  return 1;
}

int CTextEditor::SplitParagraph(TextNodes* at, const CharCell& breakCell, const ParagraphInfo& head,
                                const ParagraphInfo& tail, int32_t* heightDelta,
                                NodeHandle* breakNode) {
  if (breakCell.code != kCodeParagraphEnd && breakCell.code != kCodePageBreak) return 0;
  const int32_t before = ParagraphHeight(at->paragraph);
  ParagraphInfo old;
  if (GetInfo(at->paragraph, old) == 0) return 0;
  const NodeHandle added = LinkCellBefore(*at, breakCell);
  LineInfo line;
  if (added == kNoNode || GetInfo(at->line, line) == 0) return 0;
  *breakNode = added;

  // The cells from the insertion cell on form a new paragraph with a new line.
  LineInfo tailLineRecord = MakeLineRecord(tail, true);
  tailLineRecord.firstCell = at->cell;
  tailLineRecord.lastCell = line.lastCell;
  line.lastCell = added;
  SetInfo(at->line, line);
  const NodeHandle tailLine = InsertAfter(at->line, tailLineRecord);

  ParagraphInfo first = head;
  ParagraphInfo rest = tail;
  first.firstLine = old.firstLine;
  first.lastLine = at->line;
  rest.firstLine = tailLine;
  rest.lastLine = old.lastLine == at->line ? tailLine : old.lastLine;
  const NodeHandle restParagraph = InsertAfter(at->paragraph, rest);
  if (tailLine == kNoNode || restParagraph == kNoNode) return 0;
  SetInfo(at->paragraph, first);
  // The line left for later lies past the split, with the lines that
  // moved to the new paragraph.
  if (pendingParagraph_ == at->paragraph) pendingParagraph_ = restParagraph;

  int32_t ignored = 0;
  if (ReflowParagraph(at->paragraph, at->line, &ignored) == 0 ||
      ReflowParagraph(restParagraph, kNoNode, &ignored) == 0) {
    return 0;
  }
  if (old.lastLine != at->line) DetachLineAnchors(restParagraph);
  *heightDelta += ParagraphHeight(at->paragraph) + ParagraphHeight(restParagraph) - before;
  at->paragraph = restParagraph;
  return RefreshNodes(at);
}

void CTextEditor::DetachLineAnchors(NodeHandle paragraph) {
  ParagraphInfo info;
  if (GetInfo(paragraph, info) == 0) return;
  for (NodeHandle line = info.firstLine; line != kNoNode;
       line = Navigate(kLevelLine, kNavNext, line)) {
    LineInfo record;
    if (GetInfo(line, record) != 0 && record.anchor != nullptr) {
      record.anchor = nullptr;
      SetInfo(line, record);
    }
    if (line == info.lastLine) break;
  }
}

CVedTextPos CTextEditor::ChangedFrom(const TextNodes& nodes) const {
  TextNodes start = nodes;
  ParagraphInfo paragraph;
  if (GetInfo(nodes.paragraph, paragraph) != 0 && paragraph.firstLine != nodes.line) {
    start.line = Navigate(kLevelLine, kNavPrevious, nodes.line);
  }
  start.cell = GetChild(kLevelCell, false, start.line);
  CVedTextPos pos;
  CTextNavigator::MakePosition(start, &pos);
  return pos;
}

CVedTextPos CTextEditor::ChangedFromAfterRemoval(const CVedTextPos& before,
                                                 const TextNodes& removed,
                                                 const TextNodes& now) const {
  CVedTextPos removedAt;
  CTextNavigator::MakePosition(removed, &removedAt);
  return before == removedAt ? ChangedFrom(now) : before;
}

int CTextEditor::InsertText(const CVedTextPos* pos, std::string_view text,
                            const CharCell& cellTemplate, EditResult* out) {
  InsertPoint at;
  if (text.empty() || navigator_->MapPosition(pos, &at.nodes) == 0) return 0;
  const TextNodes start = at.nodes;
  CVedTextPos rangeStart = ChangedFrom(start);
  TextNodes changedStart;
  const bool startsAtInsertion =
      navigator_->MapPosition(&rangeStart, &changedStart) != 0 && changedStart.cell == start.cell;
  int32_t heightDelta = 0;
  bool pageBreak = false;
  // Whether the text was one run of characters, gone in through one reflow.
  bool oneRun = true;
  size_t i = 0;
  while (i < text.size()) {
    oneRun = oneRun && i == 0;
    const char c = text[i];
    int ok = 1;
    // A break has already composed both paragraphs it made and found the
    // insertion cell again: composing the new one twice would only cost.
    bool composedByStep = false;
    if (c == kTab) {
      oneRun = false;
      ok = InsertTab(at);
      ++i;
    } else if (IsParagraphEnd(c) || c == kFormFeed) {
      oneRun = false;
      pageBreak = pageBreak || c == kFormFeed;
      ok = InsertBreak(at, c == kFormFeed ? kCodePageBreak : kCodeParagraphEnd, &heightDelta);
      composedByStep = ok != 0;
      ++i;
      if (c == kCr && i < text.size() && text[i] == kLf) ++i;
    } else {
      size_t end = i;
      while (end < text.size() && !IsRunBreak(text[end])) end += platform::CharLengthAt(text, end);
      ok = InsertChars(at, text.substr(i, end - i), cellTemplate);
      i = end;
    }
    // Cells a failed step already linked are composed all the same, so
    // that the store stays whole when the insertion answers 0; a step that
    // went through linked its cells on the line the nodes still name, so
    // only a failed one needs them found again. After the reflow the nodes
    // follow the insertion cell to its line: on a line before it, the next
    // split or tab would be measured from the wrong line start and the
    // whole paragraph composed again.
    const bool composed = composedByStep || ((ok != 0 || RefreshNodes(&at.nodes) != 0) &&
                                             ReflowParagraph(at.nodes.paragraph, at.nodes.line,
                                                             &heightDelta, at.nodes.cell) != 0 &&
                                             FollowReflowedCell(&at.nodes) != 0);
    if (ok == 0 || !composed) return 0;
  }
  // Composed from the line before the insertion point, the reflow laid out
  // the lines a deletion there left owed.
  if (owedLayout_.cell == start.cell && owedLayout_.line == start.line) owedLayout_ = TextNodes{};
  out->changed = at.inserted;
  // A range that started at the insertion cell itself would now start
  // after the inserted cells: it starts at the first of them instead.
  TextNodes first = at.nodes;
  first.cell = at.firstInserted;
  if (startsAtInsertion && first.cell != kNoNode && RefreshNodes(&first) != 0) {
    rangeStart = ChangedFrom(first);
  }
  out->rangeStart = rangeStart;
  TextNodes last = at.nodes;
  last.cell = at.lastInserted != kNoNode ? at.lastInserted : at.nodes.cell;
  if (RefreshNodes(&last) == 0) return 0;
  CTextNavigator::MakePosition(last, &out->rangeEnd);
  // The last reflow may have moved the following cell to another line.
  if (RefreshNodes(&at.nodes) == 0) return 0;
  CTextNavigator::MakePosition(at.nodes, &out->newCursor);
  out->startAux = CVedTextPos();
  out->endAux = CVedTextPos();
  out->heightDelta = heightDelta;
  out->pageBreakChanged = pageBreak ? 1 : 0;
  // Breaks and tabs move lines into other paragraphs and reflow more than
  // once: only a run of characters says where its lines end.
  out->relaidEnd = CVedTextPos();
  const TextNodes relaid = RelaidLine();
  if (oneRun && relaid.line != kNoNode) CTextNavigator::MakePosition(relaid, &out->relaidEnd);
  out->insertedFirst = CVedTextPos();
  out->insertedLast = CVedTextPos();
  if (oneRun && first.cell != kNoNode && RefreshNodes(&first) != 0) {
    CTextNavigator::MakePosition(first, &out->insertedFirst);
    CTextNavigator::MakePosition(last, &out->insertedLast);
  }
  return 1;
}

TextNodes CTextEditor::RelaidLine() const {
  TextNodes relaid;
  LineInfo line;
  if (relaidLine_ == kNoNode || GetInfo(relaidLine_, line) == 0) return relaid;
  relaid.paragraph = relaidParagraph_;
  relaid.line = relaidLine_;
  relaid.cell = line.lastCell;
  return relaid;
}

int CTextEditor::OverwriteText(const CVedTextPos* pos, std::string_view text,
                               const CharCell& cellTemplate, EditResult* out) {
  if (!text.empty() && (IsParagraphEnd(text[0]) || text[0] == kFormFeed)) {
    return InsertText(pos, text, cellTemplate, out);
  }
  TextNodes nodes;
  if (text.empty() || navigator_->MapPosition(pos, &nodes) == 0) return 0;
  const TextNodes start = nodes;
  const CVedTextPos rangeStart = ChangedFrom(nodes);
  std::vector<int32_t> widths;
  formats_->GetCharWidths(cellTemplate.fontId, text, &widths);
  const CKinsokuClassifier kinsoku = Kinsoku();
  size_t i = 0;
  size_t character = 0;
  TextNodes lastWritten = nodes;
  for (; i < text.size() && !IsRunBreak(text[i]); ++character) {
    CharCell cell;
    if (GetInfo(nodes.cell, cell) == 0) return 0;
    if (IsLineEndCode(cell.code)) break;
    const uint16_t code = platform::CharCodeAt(text, i);
    CharCell rewritten;
    FillCharCell(code, character < widths.size() ? widths[character] : 0, cellTemplate, kinsoku,
                 &rewritten);
    rewritten.anchor = cell.anchor;
    SetInfo(nodes.cell, rewritten);
    lastWritten = nodes;
    i += platform::CharLengthAt(text, i);
    CVedTextPos here;
    CTextNavigator::MakePosition(nodes, &here);
    int result = 0;
    CVedTextPos next;
    if (navigator_->MoveCaret(kMoveNextChar, MoveParams{0, 0, 1}, &here, &next, &result) == 0 ||
        result != kMoveDone) {
      break;
    }
    navigator_->MapPosition(&next, &nodes);
  }
  int32_t heightDelta = 0;
  const NodeHandle firstKept = Navigate(kLevelCell, kNavNext, lastWritten.cell);
  if (ReflowParagraph(start.paragraph, start.line, &heightDelta, firstKept) == 0) return 0;
  EditResult inserted;
  out->pageBreakChanged = 0;
  if (i < text.size()) {
    if (RefreshNodes(&nodes) == 0) return 0;
    CVedTextPos at;
    CTextNavigator::MakePosition(nodes, &at);
    if (InsertText(&at, text.substr(i), cellTemplate, &inserted) == 0) return 0;
    heightDelta += inserted.heightDelta;
    out->pageBreakChanged = inserted.pageBreakChanged;
    out->rangeEnd = inserted.rangeEnd;
    out->newCursor = inserted.newCursor;
  } else {
    if (RefreshNodes(&nodes) == 0 || RefreshNodes(&lastWritten) == 0) return 0;
    CTextNavigator::MakePosition(lastWritten, &out->rangeEnd);
    CTextNavigator::MakePosition(nodes, &out->newCursor);
  }
  out->changed = static_cast<int32_t>(text.size());
  out->rangeStart = rangeStart;
  out->startAux = CVedTextPos();
  out->endAux = CVedTextPos();
  out->heightDelta = heightDelta;
  return 1;
}

int CTextEditor::RemoveCellFromLine(const TextNodes& nodes, int32_t* heightDelta) {
  LineInfo line;
  ParagraphInfo paragraph;
  if (GetInfo(nodes.line, line) == 0 || GetInfo(nodes.paragraph, paragraph) == 0) return 0;
  const bool heightHeld = HeldHeight() != nullptr;
  const bool lineGoes = line.firstCell == nodes.cell && line.lastCell == nodes.cell;
  if (lineGoes) {
    // Only a line that is not its paragraph's last can empty: the last one
    // holds the paragraph's break.
    if (paragraph.firstLine == nodes.line) {
      paragraph.firstLine = Navigate(kLevelLine, kNavNext, nodes.line);
    }
    --paragraph.lineCount;
    *heightDelta -= LineHeightWithGap(paragraph, line, false);
    SetInfo(nodes.paragraph, paragraph);
    Remove(kLevelLine, nodes.line);
  } else {
    if (line.firstCell == nodes.cell) line.firstCell = Navigate(kLevelCell, kNavNext, nodes.cell);
    if (line.lastCell == nodes.cell) {
      line.lastCell = Navigate(kLevelCell, kNavPrevious, nodes.cell);
    }
    --line.cellCount;
    SetInfo(nodes.line, line);
  }
  Remove(kLevelCell, nodes.cell);
  // A line that keeps a cell keeps its height until the reflow.
  CarryHeight(heightHeld && !lineGoes);
  return 1;
}

int CTextEditor::JoinAtBreak(NodeHandle paragraph, NodeHandle line, NodeHandle breakCell) {
  ParagraphInfo first;
  LineInfo breakLine;
  const NodeHandle nextParagraph = Navigate(kLevelParagraph, kNavNext, paragraph);
  ParagraphInfo second;
  if (GetInfo(paragraph, first) == 0 || GetInfo(line, breakLine) == 0 ||
      GetInfo(nextParagraph, second) == 0) {
    return 0;
  }
  LineInfo joined;
  if (GetInfo(second.firstLine, joined) == 0) return 0;
  if (breakLine.firstCell == breakCell) breakLine.firstCell = joined.firstCell;
  breakLine.lastCell = joined.lastCell;
  breakLine.cellCount += joined.cellCount - 1;
  SetInfo(line, breakLine);
  first.lastLine = second.lastLine == second.firstLine ? line : second.lastLine;
  first.lineCount += second.lineCount - 1;
  SetInfo(paragraph, first);
  Remove(kLevelCell, breakCell);
  Remove(kLevelLine, second.firstLine);
  Remove(kLevelParagraph, nextParagraph);
  if (pendingLine_ == second.firstLine) {
    ForgetLaterLayout();
  } else if (pendingParagraph_ == nextParagraph) {
    pendingParagraph_ = paragraph;
  }
  return 1;
}

int CTextEditor::DeleteChar(const CVedTextPos* pos, EditResult* out) {
  TextNodes nodes;
  CharCell cell;
  if (navigator_->MapPosition(pos, &nodes) == 0 || GetInfo(nodes.cell, cell) == 0) return 0;
  if (cell.code == kCodeEndOfText) {
    NoChangeResult(*pos, out);
    return 1;
  }
  const CVedTextPos rangeStart = ChangedFrom(nodes);
  TextNodes following = nodes;
  following.cell = Navigate(kLevelCell, kNavNext, nodes.cell);
  const bool isBreak = cell.code == kCodeParagraphEnd || cell.code == kCodePageBreak;
  // Joining two paragraphs composes the second's lines anew under the
  // first's record, so both are measured whole; a character taken out of
  // a paragraph changes only the lines its reflow reaches.
  int32_t heightDelta = 0;
  if (isBreak) {
    heightDelta = -ParagraphHeight(nodes.paragraph) -
                  ParagraphHeight(Navigate(kLevelParagraph, kNavNext, nodes.paragraph));
  }
  const int done = isBreak ? JoinAtBreak(nodes.paragraph, nodes.line, nodes.cell)
                           : RemoveCellFromLine(nodes, &heightDelta);
  int32_t reflowed = 0;
  if (done == 0 || RefreshNodes(&following) == 0 ||
      ReflowParagraph(following.paragraph, following.line, &reflowed,
                      isBreak ? kNoNode : following.cell) == 0 ||
      RefreshNodes(&following) == 0) {
    return 0;
  }
  heightDelta += isBreak ? ParagraphHeight(following.paragraph) : reflowed;
  // The reflow of a character taken out may run on well past the cell
  // after it; a join lays the whole paragraph out again.
  out->relaidEnd = CVedTextPos();
  const TextNodes relaid = RelaidLine();
  if (!isBreak && relaid.line != kNoNode) CTextNavigator::MakePosition(relaid, &out->relaidEnd);
  out->changed = 1;
  out->pageBreakChanged = cell.code == kCodePageBreak ? 1 : 0;
  out->rangeStart = ChangedFromAfterRemoval(rangeStart, nodes, following);
  CTextNavigator::MakePosition(following, &out->rangeEnd);
  out->newCursor = out->rangeEnd;
  out->startAux = CVedTextPos();
  out->endAux = CVedTextPos();
  out->heightDelta = heightDelta;
  return 1;
}

int CTextEditor::DeleteRange(const CVedTextPos* from, const CVedTextPos* to, EditResult* out) {
  TextNodes a;
  TextNodes b;
  CharCell cell;
  // Both ends must be cells of the text: a kept path whose cell an edit
  // has freed since would let the removal run on to the text's end.
  if (navigator_->MapPosition(from, &a) == 0 || navigator_->MapPosition(to, &b) == 0 ||
      LinkedCell(a.cell) == nullptr || GetInfo(b.cell, cell) == 0) {
    return 0;
  }
  if (cell.code == kCodeEndOfText) {
    if (a.cell == b.cell) {
      // Nothing to delete is no change: a change here would be recorded for
      // undo and announced.
      NoChangeResult(*from, out);
      return 1;
    }
    CVedTextPos back = *to;
    if (navigator_->StepBack(&back) == 0 || navigator_->MapPosition(&back, &b) == 0 ||
        GetInfo(b.cell, cell) == 0) {
      return 0;
    }
  }
  // A break inside the range joins its paragraph with the one after it.
  NodeHandle lastParagraph = b.paragraph;
  if (cell.code == kCodeParagraphEnd || cell.code == kCodePageBreak) {
    lastParagraph = Navigate(kLevelParagraph, kNavNext, b.paragraph);
  }
  // A range inside one paragraph changes only the lines its reflow reaches.
  if (lastParagraph == a.paragraph) return DeleteInParagraph(a, b, out);
  int32_t before = 0;
  // The breaks of the paragraphs before the last one go with the range.
  bool pageBreak = false;
  for (NodeHandle p = a.paragraph; p != kNoNode; p = Navigate(kLevelParagraph, kNavNext, p)) {
    before += ParagraphHeight(p);
    // The lines after the range's first go into it, and its paragraph is
    // laid out whole below: nothing is left for later there.
    if (p == pendingParagraph_) ForgetLaterLayout();
    if (p == lastParagraph) break;
    pageBreak = pageBreak || EndsWithPageBreak(p);
  }
  ParagraphInfo first;
  ParagraphInfo last;
  LineInfo line;
  LineInfo endLine;
  if (GetInfo(a.paragraph, first) == 0 || GetInfo(lastParagraph, last) == 0 ||
      GetInfo(a.line, line) == 0 || GetInfo(last.lastLine, endLine) == 0) {
    return 0;
  }
  const NodeHandle after = Navigate(kLevelCell, kNavNext, b.cell);
  const int32_t deleted = navigator_->CountSteps(kLevelCell, a.cell, kNoNode, b.cell);
  const CVedTextPos rangeStart = ChangedFrom(a);

  if (line.firstCell == a.cell) line.firstCell = after;
  line.lastCell = endLine.lastCell;
  RemoveRange(kLevelCell, a.cell, b.cell);
  if (last.lastLine != a.line) {
    RemoveRange(kLevelLine, Navigate(kLevelLine, kNavNext, a.line), last.lastLine);
  }
  if (lastParagraph != a.paragraph) {
    RemoveRange(kLevelParagraph, Navigate(kLevelParagraph, kNavNext, a.paragraph), lastParagraph);
  }
  SetInfo(a.line, line);
  first.lastLine = a.line;
  SetInfo(a.paragraph, first);

  int32_t ignored = 0;
  // The merged line's record does not know its cells: the paragraph is
  // composed to its end, so that no line is left holding them.
  const int32_t reach = std::exchange(layoutReach_, 0);
  const int reflowed = ReflowParagraph(a.paragraph, a.line, &ignored);
  layoutReach_ = reach;
  if (reflowed == 0) return 0;
  if (GetInfo(a.paragraph, first) != 0 && first.lineCount == 1 && GetInfo(first.firstLine, line) &&
      line.cellCount == 1) {
    ParagraphInfo defaults = MakeDefaultParagraph();
    defaults.firstLine = defaults.lastLine = first.firstLine;
    defaults.lineCount = 1;
    SetInfo(a.paragraph, defaults);
    if (ReflowParagraph(a.paragraph, kNoNode, &ignored) == 0) return 0;
  }
  TextNodes cursor = a;
  cursor.cell = after;
  if (RefreshNodes(&cursor) == 0) return 0;
  out->changed = deleted;
  out->rangeStart = ChangedFromAfterRemoval(rangeStart, a, cursor);
  CTextNavigator::MakePosition(cursor, &out->rangeEnd);
  out->newCursor = out->rangeEnd;
  out->startAux = CVedTextPos();
  out->endAux = CVedTextPos();
  out->heightDelta = ParagraphHeight(cursor.paragraph) - before;
  out->pageBreakChanged = pageBreak ? 1 : 0;
  return 1;
}

int CTextEditor::DeleteInParagraph(const TextNodes& a, const TextNodes& b, EditResult* out) {
  const CVedTextPos rangeStart = ChangedFrom(a);
  const int32_t deleted = navigator_->CountSteps(kLevelCell, a.cell, kNoNode, b.cell);
  // The paragraph's end is never in the range: a cell follows it there.
  TextNodes following = b;
  following.cell = Navigate(kLevelCell, kNavNext, b.cell);
  int32_t heightDelta = 0;
  const bool hold = holdingLayout_;
  holdingLayout_ = false;
  ParagraphInfo before;
  if (GetInfo(a.paragraph, before) == 0) return 0;
  if (following.cell == kNoNode || RemoveCells(a, b.cell, &following.line, &heightDelta) == 0) {
    return 0;
  }
  // A paragraph emptied of its characters takes the default layout; its
  // one line is laid out at once.
  ParagraphInfo paragraph;
  LineInfo line;
  const bool emptied = GetInfo(a.paragraph, paragraph) != 0 && paragraph.lineCount == 1 &&
                       GetInfo(paragraph.firstLine, line) != 0 && line.cellCount == 1;
  if (hold && !emptied) {
    owedLayout_ = following;
    // A line the deletion emptied is gone.
    heldEditKeptLines_ = heldEditKeptLines_ && paragraph.lineCount == before.lineCount;
  } else if (ReflowParagraph(following.paragraph, following.line, &heightDelta, following.cell) ==
                 0 ||
             RefreshNodes(&following) == 0) {
    return 0;
  }
  if (emptied) {
    heightDelta -= ParagraphHeight(a.paragraph);
    ParagraphInfo defaults = MakeDefaultParagraph();
    defaults.firstLine = defaults.lastLine = paragraph.firstLine;
    defaults.lineCount = 1;
    SetInfo(a.paragraph, defaults);
    int32_t ignored = 0;
    if (ReflowParagraph(a.paragraph, kNoNode, &ignored) == 0 || RefreshNodes(&following) == 0) {
      return 0;
    }
    heightDelta += ParagraphHeight(a.paragraph);
  }
  out->changed = deleted;
  out->rangeStart = ChangedFromAfterRemoval(rangeStart, a, following);
  CTextNavigator::MakePosition(following, &out->rangeEnd);
  out->newCursor = out->rangeEnd;
  out->startAux = CVedTextPos();
  out->endAux = CVedTextPos();
  out->heightDelta = heightDelta;
  out->pageBreakChanged = 0;
  return 1;
}

int CTextEditor::RemoveCells(const TextNodes& first, NodeHandle last, NodeHandle* followingLine,
                             int32_t* heightDelta) {
  TextNodes at = first;
  while (true) {
    LineInfo line;
    if (GetInfo(at.line, line) == 0) return 0;
    const NodeHandle next = Navigate(kLevelCell, kNavNext, at.cell);
    // Asked before the cell goes: the line it ends may go with it.
    const NodeHandle nextLine =
        line.lastCell == at.cell ? Navigate(kLevelLine, kNavNext, at.line) : at.line;
    const bool lastOne = at.cell == last;
    if (next == kNoNode || nextLine == kNoNode || RemoveCellFromLine(at, heightDelta) == 0) {
      return 0;
    }
    if (lastOne) {
      *followingLine = nextLine;
      return 1;
    }
    at.cell = next;
    at.line = nextLine;
  }
}

int32_t CTextEditor::FinishHeldLayout() {
  holdingLayout_ = false;
  TextNodes owed = owedLayout_;
  owedLayout_ = TextNodes{};
  int32_t heightDelta = 0;
  if (owed.cell == kNoNode || RefreshNodes(&owed) == 0) return 0;
  ReflowParagraph(owed.paragraph, owed.line, &heightDelta, owed.cell);
  return heightDelta;
}

bool CTextEditor::EndsWithPageBreak(NodeHandle paragraph) const {
  ParagraphInfo info;
  LineInfo line;
  CharCell end;
  return GetInfo(paragraph, info) != 0 && GetInfo(info.lastLine, line) != 0 &&
         GetInfo(line.lastCell, end) != 0 && end.code == kCodePageBreak;
}

template <typename Apply>
int CTextEditor::WalkCells(const CVedTextPos* from, const CVedTextPos* to, Apply apply,
                           int32_t* visited, TextNodes* first, TextNodes* last) {
  if (navigator_->MapPosition(from, first) == 0 || navigator_->MapPosition(to, last) == 0) {
    return 0;
  }
  *visited = 0;
  for (NodeHandle node = first->cell; node != kNoNode;
       node = Navigate(kLevelCell, kNavNext, node)) {
    CharCell cell;
    if (GetInfo(node, cell) == 0) return 0;
    ++*visited;
    if (!IsControlCode(cell.code) && apply(cell)) SetInfo(node, cell);
    if (node == last->cell) break;
  }
  return 1;
}

int CTextEditor::ApplyCharFont(const CharFormat& format, const CVedTextPos* from,
                               const CVedTextPos* to, EditResult* out) {
  constexpr int32_t kFontFields =
      kMaskFace | kMaskSize | kMaskBold | kMaskItalic | kMaskHeightScale | kMaskWidthScale;
  if ((format.mask & kMaskCharFormatAll) == 0 || formats_->TypingFont() == nullptr) return 0;
  CharFontState check = *formats_->TypingFont();
  if (formats_->ApplyCharFormat(check, format) == 0) return 0;

  int32_t oldId = -1;
  int32_t newId = -1;
  bool failed = false;
  auto apply = [&](CharCell& cell) {
    if ((format.mask & kFontFields) != 0) {
      if (cell.fontId != oldId) {
        CharFontState state;
        oldId = cell.fontId;
        newId = -1;
        if (formats_->GetFontState(cell.fontId, &state) != 0) {
          formats_->ApplyCharFormat(state, format);
          if (formats_->ResolveFont(pageFormat_->referenceDC, state) != nullptr)
            newId = state.fontId;
        }
      }
      if (newId < 0) {
        failed = true;
        return false;
      }
      cell.fontId = newId;
      cell.glyphWidth = formats_->GetCodeWidth(newId, cell.code);
    }
    if ((format.mask & kMaskColor) != 0) cell.color = format.color;
    if ((format.mask & kMaskPlacement) != 0)
      cell.placement = static_cast<uint8_t>(format.placement);
    return true;
  };
  int32_t visited = 0;
  TextNodes first;
  TextNodes last;
  if (WalkCells(from, to, apply, &visited, &first, &last) == 0 || failed) return 0;
  const CVedTextPos rangeStart = ChangedFrom(first);
  int32_t heightDelta = 0;
  if (ReflowRange(first, last, &heightDelta) == 0 || RefreshNodes(&last) == 0) return 0;
  // A character set larger or smaller re-breaks the lines after it, which
  // may trade height among themselves well past the characters changed.
  out->relaidEnd = CVedTextPos();
  const TextNodes relaid = RelaidLine();
  if (relaid.line != kNoNode) CTextNavigator::MakePosition(relaid, &out->relaidEnd);
  out->changed = visited;
  out->rangeStart = rangeStart;
  CTextNavigator::MakePosition(last, &out->rangeEnd);
  out->heightDelta = heightDelta;
  return visited > 0 ? 1 : 0;
}

CVedTextPos CTextEditor::WidenToLineStart(const TextNodes& start) const {
  CVedTextPos pos;
  TextNodes widened = start;
  const NodeHandle lineStart = GetChild(kLevelCell, false, start.line);
  ParagraphInfo paragraph;
  CharCell cell;
  CharCell prev;
  const NodeHandle prevNode = Navigate(kLevelCell, kNavPrevious, start.cell);
  bool keep = lineStart == start.cell;
  if (!keep && GetInfo(start.paragraph, paragraph) != 0 && paragraph.alignment == kAlignJustify &&
      GetInfo(start.cell, cell) != 0 && GetInfo(prevNode, prev) != 0) {
    const CellDecoration& d = prev.decoration;
    const bool plain = d.underline == 0 && d.strikeOut == 0 && d.enclosure == 0 && d.shading == 0 &&
                       prev.design.reverse == 0;
    const bool same = prev.fontId == cell.fontId && prev.placement == cell.placement &&
                      prev.decoration == cell.decoration;
    keep = plain || same;
  }
  if (!keep) widened.cell = lineStart;
  CTextNavigator::MakePosition(widened, &pos);
  return pos;
}

template <typename Apply>
int CTextEditor::ApplyCellAttributes(const CVedTextPos* from, const CVedTextPos* to, Apply apply,
                                     EditResult* out) {
  int32_t visited = 0;
  TextNodes first;
  TextNodes last;
  if (WalkCells(from, to, apply, &visited, &first, &last) == 0) return 0;
  out->changed = visited;
  out->rangeStart = WidenToLineStart(first);
  CTextNavigator::MakePosition(last, &out->rangeEnd);
  CTextNavigator::MakePosition(first, &out->startAux);
  out->endAux = out->rangeEnd;
  out->heightDelta = 0;
  return visited > 0 ? 1 : 0;
}

int CTextEditor::ApplyDecoration(const CharDecoration& decoration, const CVedTextPos* from,
                                 const CVedTextPos* to, EditResult* out) {
  CellDecoration scratch;
  if (formats_->ApplyDecoration(scratch, decoration) == 0) return 0;
  return ApplyCellAttributes(
      from, to,
      [&](CharCell& cell) { return formats_->ApplyDecoration(cell.decoration, decoration) != 0; },
      out);
}

int CTextEditor::ApplyDesign(const CharDesign& design, const CVedTextPos* from,
                             const CVedTextPos* to, EditResult* out) {
  CellDesign scratch;
  if (formats_->ApplyDesign(scratch, design) == 0) return 0;
  return ApplyCellAttributes(
      from, to, [&](CharCell& cell) { return formats_->ApplyDesign(cell.design, design) != 0; },
      out);
}

void CTextEditor::RemoveBlank(NodeHandle blank, NodeHandle* caretCell) {
  const NodeHandle heir = Navigate(kLevelCell, kNavNext, blank);
  if (caretCell != nullptr && *caretCell == blank) *caretCell = heir;
  CharCell removed;
  CharCell kept;
  if (GetInfo(blank, removed) != 0 && removed.anchor != nullptr && GetInfo(heir, kept) != 0 &&
      kept.anchor == nullptr) {
    kept.anchor = removed.anchor;
    SetInfo(heir, kept);
  }
  Remove(kLevelCell, blank);
}

int CTextEditor::StripSpacesForAlignment(NodeHandle paragraph, NodeHandle* caretCell) {
  ParagraphInfo info;
  if (GetInfo(paragraph, info) == 0) return 0;
  LineInfo line;
  LineInfo lastLine;
  if (GetInfo(info.firstLine, line) == 0 || GetInfo(info.lastLine, lastLine) == 0) return 0;
  // Every line's cells go into the first line.
  if (info.firstLine != info.lastLine) {
    line.lastCell = lastLine.lastCell;
    line.cellCount = navigator_->CountSteps(kLevelCell, line.firstCell, kNoNode, line.lastCell);
    RemoveRange(kLevelLine, Navigate(kLevelLine, kNavNext, info.firstLine), info.lastLine);
    info.lastLine = info.firstLine;
    info.lineCount = 1;
  }
  auto isSpace = [&](NodeHandle node) {
    CharCell cell;
    return node != line.lastCell && GetInfo(node, cell) != 0 && !IsControlCode(cell.code) &&
           cell.tag[0] == ' ';
  };
  while (isSpace(line.firstCell)) {
    const NodeHandle next = Navigate(kLevelCell, kNavNext, line.firstCell);
    RemoveBlank(line.firstCell, caretCell);
    line.firstCell = next;
    --line.cellCount;
  }
  for (NodeHandle before = Navigate(kLevelCell, kNavPrevious, line.lastCell);
       before != kNoNode && before != Navigate(kLevelCell, kNavPrevious, line.firstCell) &&
       isSpace(before);
       before = Navigate(kLevelCell, kNavPrevious, line.lastCell)) {
    RemoveBlank(before, caretCell);
    --line.cellCount;
  }
  SetInfo(info.firstLine, line);
  SetInfo(paragraph, info);
  return 1;
}

int CTextEditor::ApplyParaFormat(const CVedTextPos* from, const CVedTextPos* to,
                                 const ParaFormat& format, EditResult* out, NodeHandle* caretCell) {
  if ((format.mask & kMaskParaFormatAll) == 0) return 0;
  TextNodes first;
  TextNodes last;
  if (navigator_->MapPosition(from, &first) == 0 || navigator_->MapPosition(to, &last) == 0) {
    return 0;
  }
  const bool centres = (format.mask & kMaskAlignment) != 0 &&
                       (format.alignment == kAlignCenter || format.alignment == kAlignRight) &&
                       (renderer_ == nullptr || renderer_->GetUndoReplay() == 0);
  int32_t heightDelta = 0;
  for (NodeHandle p = first.paragraph; p != kNoNode; p = Navigate(kLevelParagraph, kNavNext, p)) {
    ParagraphInfo info;
    if (GetInfo(p, info) == 0 || formats_->ApplyParaFormat(info, format) == 0) return 0;
    SetInfo(p, info);
    if (centres && StripSpacesForAlignment(p, caretCell) == 0) return 0;
    if (ReflowParagraph(p, kNoNode, &heightDelta) == 0) return 0;
    if (p == last.paragraph) break;
  }
  ParagraphInfo firstInfo;
  ParagraphInfo lastInfo;
  LineInfo lastLine;
  if (GetInfo(first.paragraph, firstInfo) == 0 || GetInfo(last.paragraph, lastInfo) == 0 ||
      GetInfo(lastInfo.lastLine, lastLine) == 0) {
    return 0;
  }
  out->changed = 1;
  CTextNavigator::MakePosition(
      {first.paragraph, firstInfo.firstLine, GetChild(kLevelCell, false, firstInfo.firstLine)},
      &out->rangeStart);
  CTextNavigator::MakePosition({last.paragraph, lastInfo.lastLine, lastLine.lastCell},
                               &out->rangeEnd);
  out->heightDelta = heightDelta;
  return 1;
}
