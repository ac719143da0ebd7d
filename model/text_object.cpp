/*
 * Wraps the text engine with a free cursor, so the caret can also stand in the left or right
 * margin of its line. The caret's place is kept in zone_ and offset_, counted in columns of the
 * character pitch. Positions crossing this interface carry their place as two leading
 * kTagFreeCursor pairs. Calls into CTextEngine strip these pairs with Plain, and results get them
 * back through AddPlace. In a margin the engine's caret stays at a line edge while moves change
 * only the zone and offset. Edits return the caret to the text zone, and typing in the right
 * margin first pads the line with blanks.
 */
#include "model/text_object.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <span>
#include <string>

namespace {

// SetParaFormat moves a margin caret only when the format changes one of these indents.
constexpr int32_t kMaskIndents = kMaskFirstIndent | kMaskLeftIndent | kMaskRightIndent;

// Finds a place without moving the caret.
constexpr MoveParams kNoMove{0, 0, 0};

// A free cursor place leads a path with two pairs: the zone and the offset.
constexpr size_t kFreeCursorPairs = 2;

// For these commands MoveCursor doesn't first move the caret to the given position.
bool IsDocumentWideMove(int command) {
  return command == kMoveDocumentStart || command == kMoveDocumentEnd ||
         (command >= kMoveFirstLineAtX && command <= kMoveLastWordStart);
}

// Holds a stripped copy of a position argument.
class Plain {
 public:
  // get's pointer stays valid as long as the Plain lives. A Plain made as a temporary inside a
  // call's arguments lives until that call returns.
  explicit Plain(const CVedTextPos* pos) : pos_(CTextObject::StripFreeCursor(pos)) {}
  const CVedTextPos* get() const { return pos_ ? &*pos_ : nullptr; }

 private:
  std::optional<CVedTextPos> pos_;
};

// True when the position is at least two deep and starts with two free-cursor pairs. Any other
// position reads as the text zone with offset 0.
bool HasPlace(const CVedTextPos* pos) {
  return pos != nullptr && pos->depth >= 2 && pos->pairs.size() >= 2 &&
         pos->pairs[0].tag == kTagFreeCursor && pos->pairs[1].tag == kTagFreeCursor;
}

// The position StepPageLine answers for the line of `nodes`.
void MakeLineStart(const TextNodes& nodes, CVedTextPos* out) {
  CTextNavigator::MakePosition(nodes, out);
  // A line start is always placed in the text zone.
  CTextObject::AddPlace(out, kZoneText, 0);
}

// A line of the store as a walk over the page lines reaches it, measured
// ahead. The first line of a walk is where the walk was asked to start, as
// it was given.
class TextPageLine final : public CPageLine {
 public:
  // Holds references into the walk's arrays, which the next batch overwrites. A visitor must
  // therefore read the metrics and position during VisitLine.
  TextPageLine(const TextNodes& nodes, const LineMetrics& metrics, const CVedTextPos* given)
      : nodes_(nodes), metrics_(metrics), given_(given) {}
  void GetMetrics(LineMetrics* out) const override { *out = metrics_; }
  // The walk's first line answers the exact position it was given, place pairs included. Every
  // other line answers its line start in the text zone.
  void GetPosition(CVedTextPos* out) const override {
    if (given_ != nullptr) {
      *out = *given_;
      return;
    }
    MakeLineStart(nodes_, out);
  }
  bool MetricsAreTheLines() const override { return true; }

 private:
  const TextNodes& nodes_;
  const LineMetrics& metrics_;
  const CVedTextPos* given_;
};

bool SameNodes(const TextNodes& a, const TextNodes& b) {
  return a.paragraph == b.paragraph && a.line == b.line && a.cell == b.cell;
}

// Whether the line start of `next` is the position a walk started at.
bool StaysOn(const CVedTextPos& start, const TextNodes& next) {
  // Builds next's line start the same way GetPosition would, so that it can be compared with the
  // given start.
  CVedTextPos position;
  MakeLineStart(next, &position);
  return position == start;
}

// The line after `line` as StepPageLine steps to it, or none when the
// walk ends there (`end` says how). `given` is the position the line was
// given as, if it was.
std::optional<TextNodes> StepWalk(const CTextNavigator& navigator, const TextNodes& line,
                                  const CVedTextPos* given, PageLineWalk* end) {
  TextNodes next = line;
  // When NextLineStart fails there are no more lines, and the walk ends as kLinesEnded.
  if (!navigator.NextLineStart(&next)) {
    *end = PageLineWalk::kLinesEnded;
    return std::nullopt;
  }
  // A step that stays on its line ends the walk rather than never ending.
  if (given != nullptr ? StaysOn(*given, next) : SameNodes(line, next)) {
    *end = PageLineWalk::kStopped;
    return std::nullopt;
  }
  return next;
}

// The lines a walk measures together.
constexpr size_t kLinesAhead = 16;

}  // namespace

int CTextObject::Initialize(CDocRenderer* renderer, DocFeedback* feedback) {
  // The caret starts in the text zone before the engine initializes.
  zone_ = kZoneText;
  offset_ = 0;
  return CTextEngine::Initialize(renderer, feedback);
}

// Returns nothing for a null position. Otherwise it returns a copy with the two leading place
// pairs removed when HasPlace finds them, or with nothing removed.
std::optional<CVedTextPos> CTextObject::StripFreeCursor(const CVedTextPos* pos) {
  std::optional<CVedTextPos> plain;
  if (pos == nullptr) return plain;
  plain.emplace().AssignWithout(*pos, HasPlace(pos) ? kFreeCursorPairs : 0);
  return plain;
}

// A null position means the caret itself, whose place is zone_ and offset_. A position without
// place pairs reads as the text zone at offset 0.
void CTextObject::GetFreeCursor(const CVedTextPos* pos, int32_t* zone, int32_t* offset) const {
  if (pos == nullptr) {
    *zone = zone_;
    *offset = offset_;
    return;
  }
  *zone = HasPlace(pos) ? pos->pairs[0].value : kZoneText;
  *offset = HasPlace(pos) ? pos->pairs[1].value : 0;
}

// An empty position is left as it is. The pairs go to the front, zone first and then offset, so
// HasPlace and StripFreeCursor find them at pairs[0] and pairs[1]. In the text zone the offset is
// stored as 0.
void CTextObject::AddPlace(CVedTextPos* pos, int32_t zone, int32_t offset) {
  if (pos->IsEmpty()) return;
  pos->PrependPair(kTagFreeCursor, zone == kZoneText ? 0 : offset);
  pos->PrependPair(kTagFreeCursor, zone);
}

// Marks every position of an edit result as text zone. Empty ones stay empty, because AddPlace
// skips them.
void CTextObject::AddFreeCursorPairs(EditResult* result) {
  for (CVedTextPos* pos :
       {&result->rangeStart, &result->rangeEnd, &result->newCursor, &result->startAux,
        &result->endAux, &result->relaidEnd, &result->insertedFirst, &result->insertedLast}) {
    AddPlace(pos, kZoneText, 0);
  }
}

// Width of one column. Margins are counted in whole pitches.
int32_t CTextObject::Pitch() const { return Format().charPitch; }

// Counts whole columns in the left margin of pos's line. For example, leftMargin 45 at pitch 10
// gives 4. A pitch of 0 or less, or a line that can't be described, gives 0.
int32_t CTextObject::LeftMarginColumns(const CVedTextPos* pos) {
  PositionDescription line;
  if (Pitch() <= 0 || DescribePosition(Plain(pos).get(), &line) == 0) return 0;
  return line.leftMargin / Pitch();
}

int32_t CTextObject::RightMarginColumns(const CVedTextPos* pos) {
  PositionDescription line;
  if (Pitch() <= 0 || DescribePosition(Plain(pos).get(), &line) == 0) return 0;
  return line.rightMargin / Pitch();
}

// Left-margin and text offsets are counted from x 0. Right-margin offsets start after the line's
// left margin and width. For example, pitch 10, leftMargin 40, width 300 and offset 2 give 360.
int32_t CTextObject::ZoneToX(int32_t zone, int32_t offset, const CVedTextPos* pos) {
  if (zone != kZoneRightMargin) return offset * Pitch();
  PositionDescription line;
  DescribePosition(Plain(pos).get(), &line);
  return line.leftMargin + line.width + offset * Pitch();
}

// Any failure leaves the text zone. An x left of the margin picks a left-margin column, limited to
// the margin's last one. An x past the text picks a right-margin column the same way. For example,
// with pitch 10 and leftMargin 45, x 30 gives column 3, and x 44 would give 4 but is limited to 3.
void CTextObject::XToZone(int32_t x, const CVedTextPos* pos, int32_t* zone, int32_t* offset) {
  PositionDescription line;
  *zone = kZoneText;
  *offset = 0;
  if (Pitch() <= 0 || DescribePosition(Plain(pos).get(), &line) == 0) return;
  const int32_t left = line.leftMargin / Pitch();
  const int32_t right = line.rightMargin / Pitch();
  if (x < line.leftMargin && left >= 1) {
    *zone = kZoneLeftMargin;
    *offset = std::min(x / Pitch(), left - 1);
  } else if (x >= line.leftMargin + line.width && line.rightMargin >= Pitch() && right > 0) {
    *zone = kZoneRightMargin;
    *offset = std::min((x - line.leftMargin - line.width) / Pitch(), right - 1);
  }
}

// Columns start at 1. The first left columns are the left margin, the next length columns are
// text, and the rest are the right margin. Returns the text column for text, 1 for the left margin
// and length for the right. For example, with left 3 and length 10, column 2 is left offset 1,
// column 8 is text column 5, and column 15 is right offset 1.
int32_t CTextObject::ColumnToZone(int32_t column, const CVedTextPos* pos, int32_t* zone,
                                  int32_t* offset) {
  PositionDescription line;
  DescribePosition(Plain(pos).get(), &line);
  const int32_t left = Pitch() > 0 ? line.leftMargin / Pitch() : 0;
  const int32_t length = line.length;
  if (column - 1 < left) {
    *zone = kZoneLeftMargin;
    *offset = column - 1;
    return 1;
  }
  if (column > left + length) {
    *zone = kZoneRightMargin;
    *offset = column - length - left - 1;
    return length;
  }
  *zone = kZoneText;
  *offset = 0;
  return column - left;
}

// A margin with no columns sends the caret into the text. An offset past the margin's end is cut
// back to its last column.
void CTextObject::LimitToMargin(int32_t* zone, int32_t* offset) {
  if (*zone != kZoneLeftMargin && *zone != kZoneRightMargin) return;
  const int32_t columns = *zone == kZoneLeftMargin ? LeftMarginColumns() : RightMarginColumns();
  if (columns == 0) {
    *zone = kZoneText;
    *offset = 0;
  } else if (*offset >= columns) {
    *offset = columns - 1;
  }
}

int CTextObject::PlainMove(int command, const MoveParams& params, const CVedTextPos* from,
                           CVedTextPos* out) {
  // Commands 21 and 22 are handed to the engine as line start and line end.
  if (command == 21) command = kMoveLineStart;
  if (command == 22) command = kMoveLineEnd;
  return CTextEngine::MoveCursor(command, &params, Plain(from).get(), out);
}

// Moves only the engine caret, to the start or end of its line without wrapping. The caller sets
// the zone.
int CTextObject::GoToLineEdge(bool start) {
  CVedTextPos moved;
  return PlainMove(start ? kMoveLineStart : kMoveLineEnd, MoveParams{1, 0, 0}, nullptr, &moved);
}

int CTextObject::GetCursor(CVedTextPos* out) {
  if (CTextEngine::GetCursor(out) == 0) return 0;
  // Adds the caret's zone and offset to the engine's position.
  AddPlace(out, zone_, offset_);
  return 1;
}

// The place is read only while the free cursor is on, otherwise the caret lands in the text zone.
// A left-margin offset beyond the line's margin falls back to the text, while LimitToMargin cuts a
// right-margin offset to its last column.
int CTextObject::SetCursor(const CVedTextPos* pos) {
  int32_t zone = kZoneText;
  int32_t offset = 0;
  if (FreeCursorOn()) GetFreeCursor(pos, &zone, &offset);
  const Plain plain(pos);
  const int result = CTextEngine::SetCursor(plain.get());
  if (result == 0) return 0;
  if (zone == kZoneLeftMargin && offset >= LeftMarginColumns()) {
    zone = kZoneText;
    offset = 0;
  }
  LimitToMargin(&zone, &offset);
  zone_ = zone;
  offset_ = zone == kZoneText ? 0 : offset;
  return result;
}

// In the right margin the caret steps one column toward the text and enters it from column 0. In
// the left margin it steps left while above column 0. In the text it moves one character. Only a
// stop at the line start goes on into the left margin's last column. Other results of that move
// are returned as they are.
int CTextObject::MoveCharLeft(const MoveParams& params, int32_t* zone, int32_t* offset) {
  const MoveParams inner{1, params.value, 0};
  CVedTextPos moved;
  if (*zone == kZoneRightMargin) {
    GoToLineEdge(false);
    if (*offset > 0) {
      --*offset;
    } else {
      *zone = kZoneText;
    }
    return kMoveDone;
  }
  if (*zone == kZoneLeftMargin && *offset > 0) {
    --*offset;
    return kMoveDone;
  }
  if (*zone == kZoneText) {
    const int result = PlainMove(kMovePrevChar, inner, nullptr, &moved);
    if (result != kMoveStoppedAtLineStart) return result;
    const int32_t left = LeftMarginColumns();
    if (left > 0) {
      *zone = kZoneLeftMargin;
      *offset = left - 1;
      GoToLineEdge(true);
      return kMoveDone;
    }
  }
  // At the left edge of the line: wrap to the previous line's right edge.
  if (params.wrap == 0) return kMoveStoppedAtLineStart;
  // A wrap lands in the previous line's last right-margin column, or at its line end when it has
  // no right margin.
  if (PlainMove(kMoveLineUp, inner, nullptr, &moved) != kMoveDone) return kMoveBeforeStart;
  GoToLineEdge(false);
  const int32_t right = RightMarginColumns();
  *zone = right > 0 ? kZoneRightMargin : kZoneText;
  *offset = right > 0 ? right - 1 : 0;
  return kMoveDone;
}

// In the left margin the caret steps right up to the margin's last column, then enters the text.
// In the text only a stop at the line end enters right-margin column 0. In the right margin it
// steps right up to the last column. Past that, with wrap, it goes to the next line's first
// left-margin column or its line start.
int CTextObject::MoveCharRight(const MoveParams& params, int32_t* zone, int32_t* offset) {
  const MoveParams inner{1, params.value, 0};
  CVedTextPos moved;
  if (*zone == kZoneLeftMargin) {
    GoToLineEdge(true);
    if (*offset < LeftMarginColumns() - 1) {
      ++*offset;
    } else {
      *zone = kZoneText;
      *offset = 0;
    }
    return kMoveDone;
  }
  if (*zone == kZoneText) {
    const int result = PlainMove(kMoveNextChar, inner, nullptr, &moved);
    if (result != kMoveStoppedAtLineEnd) return result;
    if (RightMarginColumns() > 0) {
      *zone = kZoneRightMargin;
      *offset = 0;
      GoToLineEdge(false);
      return kMoveDone;
    }
  } else if (*offset < RightMarginColumns() - 1) {
    GoToLineEdge(false);
    ++*offset;
    return kMoveDone;
  }
  // At the right edge of the line: wrap to the next line's left edge.
  if (params.wrap == 0) return kMoveStoppedAtLineEnd;
  if (PlainMove(kMoveLineDown, inner, nullptr, &moved) != kMoveDone) return kMoveAfterEnd;
  GoToLineEdge(true);
  const int32_t left = LeftMarginColumns();
  *zone = left > 0 ? kZoneLeftMargin : kZoneText;
  *offset = 0;
  return kMoveDone;
}

// Character moves use the margin-aware steps. Vertical moves reach the target line, then turn
// params.value as an x into a zone. Commands 21 and 22 land in the first left-margin column or the
// last right-margin column when the line has one. Any other command is a plain engine move, which
// leaves the caret in the text zone when done.
int CTextObject::MoveFree(int command, const MoveParams& params, int32_t* zone, int32_t* offset) {
  const MoveParams inner{1, params.value, params.wrap};
  CVedTextPos moved;
  // Reads the caret's new line and places params.value on it. A margin zone then moves the engine
  // caret to that line's matching edge.
  auto placeByX = [&]() {
    CVedTextPos caret;
    CTextEngine::GetCursor(&caret);
    XToZone(params.value, &caret, zone, offset);
    if (*zone == kZoneLeftMargin) GoToLineEdge(true);
    if (*zone == kZoneRightMargin) GoToLineEdge(false);
  };
  switch (command) {
    case kMovePrevChar:
      return MoveCharLeft(params, zone, offset);
    case kMoveNextChar:
      return MoveCharRight(params, zone, offset);
    case kMoveLineUp:
    case kMoveLineDown:
    case kMoveFirstLineAtX:
    case kMoveLastLineAtX: {
      const int result = PlainMove(command, inner, nullptr, &moved);
      if (result != kMoveDone) return result;
      placeByX();
      return kMoveDone;
    }
    case 21: {
      GoToLineEdge(true);
      const bool margin = LeftMarginColumns() > 0;
      *zone = margin ? kZoneLeftMargin : kZoneText;
      *offset = 0;
      return kMoveDone;
    }
    case 22: {
      GoToLineEdge(false);
      const int32_t right = RightMarginColumns();
      *zone = right > 0 ? kZoneRightMargin : kZoneText;
      *offset = right > 0 ? right - 1 : 0;
      return kMoveDone;
    }
    default:
      break;
  }
  // From the left margin of the document's first line, or of a line that follows one ending in a
  // break, a move to the next paragraph or word becomes a move to the current one's start, so the
  // caret enters this line's text.
  if (*zone == kZoneLeftMargin && (command == kMoveNextParagraph || command == kMoveNextWord)) {
    CVedTextPos caret;
    CTextEngine::GetCursor(&caret);
    CVedTextPos previous;
    LineMetrics metrics;
    if (CTextEngine::IsFirstLine(&caret) != 0 ||
        (CTextEngine::StepLine(&caret, kLinePrevious, &previous) != 0 &&
         CTextEngine::GetLineMetrics(&metrics, &previous)->endKind != kLineEndNone)) {
      command = command == kMoveNextParagraph ? kMoveParagraphStart : kMoveWordStart;
    }
  }
  // From the right margin, a move back by paragraph or word first goes to the start of the current
  // one.
  if (*zone == kZoneRightMargin && (command == kMovePrevParagraph || command == kMovePrevWord)) {
    command = command == kMovePrevParagraph ? kMoveParagraphStart : kMoveWordStart;
  }
  const int result = PlainMove(command, inner, nullptr, &moved);
  if (result == kMoveDone) {
    *zone = kZoneText;
    *offset = 0;
  }
  return result;
}

// Saves the engine caret and the place. Unless the command is document-wide, the caret is first
// moved to from, then the move runs with or without the free cursor. A move that isn't done
// restores everything and returns its result. A done move writes the new position with its place
// to out, and keeps it only when setCursor is set. Null params mean setCursor 1 with no value and
// no wrap.
int CTextObject::MoveCursor(int command, const MoveParams* params, const CVedTextPos* from,
                            CVedTextPos* out) {
  const MoveParams p = params != nullptr ? *params : MoveParams{1, 0, 0};
  CVedTextPos remembered;
  if (CTextEngine::GetCursor(&remembered) == 0) return kMoveFailed;
  const int32_t rememberedZone = zone_;
  const int32_t rememberedOffset = offset_;
  auto restore = [&]() {
    CTextEngine::SetCursor(&remembered);
    zone_ = rememberedZone;
    offset_ = rememberedOffset;
  };
  if (from != nullptr && !IsDocumentWideMove(command) && SetCursor(from) == 0) {
    return kMoveFailed;
  }
  int32_t zone = zone_;
  int32_t offset = offset_;
  int result = kMoveDone;
  // With the free cursor off, every move ends in the text zone.
  if (!FreeCursorOn()) {
    CVedTextPos moved;
    result = PlainMove(command, MoveParams{1, p.value, p.wrap}, nullptr, &moved);
    zone = kZoneText;
    offset = 0;
  } else {
    result = MoveFree(command, p, &zone, &offset);
  }
  if (result != kMoveDone) {
    restore();
    return result;
  }
  if (out != nullptr) {
    CTextEngine::GetCursor(out);
    AddPlace(out, zone, offset);
  }
  if (p.setCursor != 0) {
    zone_ = zone;
    offset_ = zone == kZoneText ? 0 : offset;
  } else {
    restore();
  }
  return kMoveDone;
}

// For a place in a margin, the engine's description is overwritten as a margin line. The area
// becomes an indent when the x falls inside the paragraph's indent. The engine's result is
// returned unchanged.
int CTextObject::GetKindAt(const CVedTextPos* pos, ObjectDescription* out) {
  const int result = CTextEngine::GetKindAt(Plain(pos).get(), out);
  int32_t zone = kZoneText;
  int32_t offset = 0;
  GetFreeCursor(pos, &zone, &offset);
  if (out == nullptr || zone == kZoneText) return result;
  (*out)[kDescType] = kObjectText;
  (*out)[kDescSubKind] = kSubKindMarginLine;
  (*out)[kDescPlace] = zone == kZoneRightMargin ? kPlaceRightMargin : kPlaceLeftMargin;
  (*out)[kDescArea] = kAreaMargin;
  ParaFormat para;
  const Plain plain(pos);
  // A paragraph format that can't be read counts as one with no indents.
  if (CTextEngine::GetParaFormat(&para, plain.get(), plain.get()) == 0) para = ParaFormat{};
  if (para.firstIndent <= 0 && para.leftIndent <= 0 &&
      !(zone == kZoneRightMargin && para.rightIndent > 0)) {
    return result;
  }
  const int32_t x = ZoneToX(zone, offset, pos);
  if (zone == kZoneRightMargin) {
    // For example, textWidth 600 and rightIndent 50 put any x from 550 upward in the indent.
    if (x >= Format().textWidth - para.rightIndent) (*out)[kDescArea] = kAreaIndent;
    return result;
  }
  // A continued line (the line before ends without a break) starts at the
  // left indent, every other line at the first-line indent.
  int32_t indent = para.firstIndent;
  CVedTextPos previous;
  LineMetrics metrics;
  if (CTextEngine::IsFirstLine(plain.get()) == 0 &&
      CTextEngine::StepLine(plain.get(), kLinePrevious, &previous) != 0 &&
      CTextEngine::GetLineMetrics(&metrics, &previous)->endKind == kLineEndNone) {
    indent = para.leftIndent;
  }
  if (x < indent) (*out)[kDescArea] = kAreaIndent;
  return result;
}

// A margin place replaces the horizontal span. Left comes from ZoneToX, and the width is a full
// pitch when mode is odd or the pitch less the gap otherwise. An all-zero box from the engine is
// returned as it came.
platform::RECT* CTextObject::GetPositionRect(platform::RECT* out, int mode, const CVedTextPos* pos,
                                             const CVedTextPos* base) {
  CTextEngine::GetPositionRect(out, mode, Plain(pos).get(), Plain(base).get());
  int32_t zone = kZoneText;
  int32_t offset = 0;
  GetFreeCursor(pos, &zone, &offset);
  if (zone == kZoneText || (out->left == 0 && out->right == 0 && out->bottom == 0)) return out;
  out->left = ZoneToX(zone, offset, pos);
  const int32_t blank = Format().charPitch - Format().charGap;
  out->right = out->left + (mode % 2 == 1 ? Pitch() : blank);
  return out;
}

platform::RECT* CTextObject::GetFrameRect(platform::RECT* out, const CVedTextPos* pos) {
  return CTextEngine::GetFrameRect(out, Plain(pos).get());
}

// Counts the column across the whole line, margins included. Text columns move right by the left
// margin's columns, and a left-margin place becomes offset + 1. A right-margin place comes after
// the margin and the text, so 3 left columns, length 10 and offset 2 give column 16. Column 0, or
// a given position without place pairs, keeps the engine's column.
int CTextObject::GetLineColumn(int32_t* line, int32_t* column, const CVedTextPos* pos,
                               const CVedTextPos* base) {
  const int result = CTextEngine::GetLineColumn(line, column, Plain(pos).get(), Plain(base).get());
  if (*column == 0 || (pos != nullptr && !HasPlace(pos))) return result;
  int32_t zone = kZoneText;
  int32_t offset = 0;
  GetFreeCursor(pos, &zone, &offset);
  if (zone == kZoneText) {
    *column += LeftMarginColumns(pos);
  } else if (zone == kZoneLeftMargin) {
    *column = offset + 1;
  } else {
    PositionDescription described;
    DescribePosition(Plain(pos).get(), &described);
    *column = described.length + LeftMarginColumns(pos) + offset + 1;
  }
  return result;
}

// The engine first finds the line, then ColumnToZone splits the column. A text column is asked
// again with the left margin's columns taken off, and a right-margin offset is limited to the
// margin's last column. A result below 1 comes back without a place.
int CTextObject::PositionFromLineColumn(int32_t line, int32_t column, const CVedTextPos* base,
                                        CVedTextPos* out) {
  const Plain plain(base);
  int result = CTextEngine::PositionFromLineColumn(line, column, plain.get(), out);
  if (result < 1) return result;
  int32_t zone = kZoneText;
  int32_t offset = 0;
  ColumnToZone(column, out, &zone, &offset);
  if (zone == kZoneRightMargin) {
    offset = std::min(offset, std::max(RightMarginColumns(out) - 1, 0));
  } else if (zone == kZoneText) {
    result = CTextEngine::PositionFromLineColumn(line, column - LeftMarginColumns(out), plain.get(),
                                                 out);
  }
  AddPlace(out, zone, offset);
  return result;
}

int32_t CTextObject::CountLines(const CVedTextPos* from, const CVedTextPos* to) {
  return CTextEngine::CountLines(Plain(from).get(), Plain(to).get());
}

int32_t CTextObject::GetHeight(const CVedTextPos* from, const CVedTextPos* to) {
  return CTextEngine::GetHeight(Plain(from).get(), Plain(to).get());
}

LineMetrics* CTextObject::GetLineMetrics(LineMetrics* out, const CVedTextPos* pos) {
  return CTextEngine::GetLineMetrics(out, Plain(pos).get());
}

LineMetrics* CTextObject::GetPageLineMetrics(LineMetrics* out, const CVedTextPos* pos) {
  return CTextEngine::GetPageLineMetrics(out, Plain(pos).get());
}

int CTextObject::StepLine(const CVedTextPos* pos, int direction, CVedTextPos* out) {
  const int result = CTextEngine::StepLine(Plain(pos).get(), direction, out);
  // An engine result other than 1 is reported as 0. A stepped position always lands in the text
  // zone.
  if (result == 1) AddPlace(out, kZoneText, 0);
  return result == 1 ? 1 : 0;
}

int CTextObject::StepPageLine(const CVedTextPos* pos, int direction, CVedTextPos* out) {
  const int result = CTextEngine::StepPageLine(Plain(pos).get(), direction, out);
  if (result == 1) AddPlace(out, kZoneText, 0);
  return result == 1 ? 1 : 0;
}

// Fails when the store isn't built. A null from starts at the first line, and any other is mapped
// after its place pairs are stripped.
bool CTextObject::WalkStart(const CVedTextPos* from, TextNodes* out) {
  if (!Built()) return false;
  if (from == nullptr) return Navigator().FirstLineStart(out);
  const std::optional<CVedTextPos> plain = StripFreeCursor(from);
  return Navigator().MapPosition(&*plain, out) != 0;
}

// Steps up to kLinesAhead lines, measures them with one GetLineMetrics call, then hands each to
// the visitor, repeating until StepWalk ends the walk. A visitor returning false stops the walk
// with kStopped. Otherwise the result is the way StepWalk ended.
PageLineWalk CTextObject::WalkPageLines(const CVedTextPos* from, CPageLineVisitor& visitor) {
  TextNodes start;
  // A start that names no line of the store is stepped from as it is.
  if (!WalkStart(from, &start)) return CDocObject::WalkPageLines(from, visitor);
  const CTextNavigator& navigator = Navigator();
  std::array<TextNodes, kLinesAhead> lines;
  std::array<LineMetrics, kLinesAhead> metrics;
  std::optional<TextNodes> next = start;
  const CVedTextPos* given = from;
  PageLineWalk end = PageLineWalk::kLinesEnded;
  while (next) {
    size_t count = 0;
    while (next && count < kLinesAhead) {
      lines[count] = *next;
      // The given position is checked only against the step from the first line of the first
      // batch, because given is cleared after that batch.
      next = StepWalk(navigator, lines[count], count == 0 ? given : nullptr, &end);
      ++count;
    }
    navigator.GetLineMetrics(std::span(lines).first(count), std::span(metrics).first(count));
    for (size_t i = 0; i < count; ++i) {
      if (!visitor.VisitLine(TextPageLine(lines[i], metrics[i], i == 0 ? given : nullptr))) {
        return PageLineWalk::kStopped;
      }
    }
    given = nullptr;
  }
  return end;
}

int CTextObject::IsFirstLine(const CVedTextPos* pos) {
  return CTextEngine::IsFirstLine(Plain(pos).get());
}

int CTextObject::IsLastLine(const CVedTextPos* pos) {
  return CTextEngine::IsLastLine(Plain(pos).get());
}

// The engine always finds the place with setCursor 1, so the caret moves. A non-zero engine result
// restores the caret and is returned. With the free cursor on, a point left or right of the text
// picks a margin zone and moves the caret to that line's edge. The new place is kept only when
// setCursor is 1; otherwise the caret and place stay as they were.
int32_t CTextObject::PositionFromPoint(int setCursor, const CVedTextPos* base, int32_t x, int32_t y,
                                       CVedTextPos* out) {
  CVedTextPos remembered;
  CTextEngine::GetCursor(&remembered);
  CVedTextPos found;
  const int32_t result = CTextEngine::PositionFromPoint(1, Plain(base).get(), x, y, &found);
  if (result != 0) {
    CTextEngine::SetCursor(&remembered);
    return result;
  }
  int32_t zone = kZoneText;
  int32_t offset = 0;
  if (FreeCursorOn()) {
    // A negative x is taken as 0.
    XToZone(std::max(x, 0), &found, &zone, &offset);
    if (zone != kZoneText) {
      CVedTextPos moved;
      PlainMove(zone == kZoneRightMargin ? kMoveLineEnd : kMoveLineStart, MoveParams{1, 0, 1},
                nullptr, &moved);
      CTextEngine::GetCursor(&found);
    }
  }
  if (out != nullptr) {
    *out = found;
    AddPlace(out, zone, offset);
  }
  if (setCursor == 1) {
    zone_ = zone;
    offset_ = offset;
  } else {
    CTextEngine::SetCursor(&remembered);
  }
  return result;
}

void CTextObject::FinishEdit(EditResult* out, int changed) {
  AddFreeCursorPairs(out);
  if (changed != 0) {
    // Any change puts the caret back in the text zone.
    zone_ = kZoneText;
    offset_ = 0;
  }
}

// Types blanks until the text reaches the caret's right-margin column: offset_ blanks plus the end
// mark's columns. For example, offset 3 on a line ending in a mark gives 5. The blanks use the
// page format's base font with followNeighbours off, and the typing format and options are
// restored afterwards. With no blanks needed, it gives a no-change result and returns 0.
int CTextObject::PadToCursor(EditResult* out) {
  PositionDescription line;
  DescribePosition(nullptr, &line);
  const int32_t blanks = offset_ + line.endMarkColumns;
  GoToLineEdge(false);
  if (line.endMarkColumns == 0) {
    // A wrapped line ends in a character, not a mark: what is typed beyond
    // it goes after that character.
    CVedTextPos moved;
    PlainMove(kMoveNextChar, MoveParams{1, 0, 1}, nullptr, &moved);
  }
  zone_ = kZoneText;
  offset_ = 0;
  CVedTextPos caret;
  CTextEngine::GetCursor(&caret);
  if (blanks <= 0) {
    CTextEditor::NoChangeResult(caret, out);
    return 0;
  }
  CharFormat typing;
  GetCharFormat(&typing);
  DocObjOptions options = Options();
  const DocObjOptions saved = options;
  options.followNeighbours = 0;
  SetOptions(&options);
  CharFormat base;
  std::memcpy(base.face, Format().face, sizeof base.face);
  base.size = Format().fontSize;
  base.heightScale = Format().heightScale;
  base.widthScale = Format().widthScale;
  base.bold = Format().bold;
  base.italic = Format().italic;
  base.mask = kMaskFace | kMaskSize | kMaskHeightScale | kMaskWidthScale | kMaskBold | kMaskItalic;
  SetCharFormat(&base);
  const int changed = CTextEngine::InsertText(std::string(blanks, ' '), out);
  SetCharFormat(&typing);
  SetOptions(&saved);
  return changed;
}

// The combined range starts at the padding's start when the padding changed text and began
// earlier, or when out has no start. startAux always comes from the padding.
void CTextObject::TakePaddingStart(const EditResult& padding, EditResult* out) {
  if (padding.changed != 0 &&
      (out->rangeStart.IsEmpty() ||
       CTextEngine::ComparePositions(&padding.rangeStart, &out->rangeStart) == kCompareBefore)) {
    out->rangeStart = padding.rangeStart;
  }
  out->startAux = padding.startAux;
}

int CTextObject::InsertText(std::string_view text, EditResult* out) {
  // Typing in the left margin inserts nothing. In the right margin the line is padded first, and
  // the change count adds both inserts.
  if (zone_ == kZoneLeftMargin) return 0;
  int changed = 0;
  if (zone_ == kZoneRightMargin) {
    EditResult padding;
    const int padded = PadToCursor(&padding);
    changed = padded + CTextEngine::InsertText(text, out);
    out->changed = changed;
    TakePaddingStart(padding, out);
    // The padding laid its own lines out again, and went in too.
    out->relaidEnd = CVedTextPos();
    out->insertedFirst = CVedTextPos();
    out->insertedLast = CVedTextPos();
  } else {
    changed = CTextEngine::InsertText(text, out);
  }
  FinishEdit(out, changed);
  return changed;
}

int CTextObject::DeleteChar(int kind, EditResult* out) {
  // Deleting works only with the caret in the text zone.
  if (zone_ != kZoneText) return 0;
  const int result = CTextEngine::DeleteChar(kind, out);
  FinishEdit(out, result == 1 ? out->changed : 0);
  return result;
}

int CTextObject::DeleteRange(const CVedTextPos* from, const CVedTextPos* to, EditResult* out) {
  const int result = CTextEngine::DeleteRange(Plain(from).get(), Plain(to).get(), out);
  // On success the caret returns to the text zone.
  if (result == 1) {
    zone_ = kZoneText;
    offset_ = 0;
    AddFreeCursorPairs(out);
  }
  return result;
}

int CTextObject::AdjustRange(const CVedTextRange* in, CVedTextRange* out) {
  if (in == nullptr || out == nullptr) return 0;
  CVedTextRange plain;
  plain.start = StripFreeCursor(&in->start).value_or(CVedTextPos());
  plain.end = StripFreeCursor(&in->end).value_or(CVedTextPos());
  // Both ends go to the engine stripped, and the adjusted ends come back in the text zone.
  const int result = CTextEngine::AdjustRange(&plain, out);
  AddPlace(&out->start, kZoneText, 0);
  AddPlace(&out->end, kZoneText, 0);
  return result;
}

int CTextObject::FindText(int options, int direction, std::string_view text, CVedTextRange* out) {
  const int found = CTextEngine::FindText(options, direction, text, out);
  // A match moves the caret into the text, so the margin place is dropped.
  if (found != 0) {
    zone_ = kZoneText;
    offset_ = 0;
    AddPlace(&out->start, kZoneText, 0);
    AddPlace(&out->end, kZoneText, 0);
  }
  return found;
}

int CTextObject::Draw(const CVedTextPos* from, int flags, int32_t skipHeight, int flags2,
                      int32_t bandHeight, DrawResult* out) {
  return CTextEngine::Draw(Plain(from).get(), flags, skipHeight, flags2, bandHeight, out);
}

int CTextObject::ApplyFontValue(int32_t value, const CVedTextPos* from, const CVedTextPos* to) {
  return CTextEngine::ApplyFontValue(value, Plain(from).get(), Plain(to).get());
}

int CTextObject::GetCharFont(CharFormat* out, const CVedTextPos* from, const CVedTextPos* to) {
  return CTextEngine::GetCharFont(out, Plain(from).get(), Plain(to).get());
}

int CTextObject::GetCharDecoration(CharDecoration* out, const CVedTextPos* from,
                                   const CVedTextPos* to) {
  return CTextEngine::GetCharDecoration(out, Plain(from).get(), Plain(to).get());
}

int CTextObject::GetCharDesign(CharDesign* out, const CVedTextPos* from, const CVedTextPos* to) {
  return CTextEngine::GetCharDesign(out, Plain(from).get(), Plain(to).get());
}

int CTextObject::GetParaFormat(ParaFormat* out, const CVedTextPos* from, const CVedTextPos* to) {
  return CTextEngine::GetParaFormat(out, Plain(from).get(), Plain(to).get());
}

// Marks every result position as text zone except newCursor. newCursor gets the caret's own place,
// after the margin has been cut to the line's new indents.
void CTextObject::FinishFormat(EditResult* out) {
  LimitToMargin(&zone_, &offset_);
  const CVedTextPos cursor = out->newCursor;
  AddFreeCursorPairs(out);
  out->newCursor = cursor;
  AddPlace(&out->newCursor, zone_, offset_);
}

int CTextObject::SetCharFont(const CharFormat* format, const CVedTextPos* from,
                             const CVedTextPos* to, EditResult* out) {
  const int result = CTextEngine::SetCharFont(format, Plain(from).get(), Plain(to).get(), out);
  FinishFormat(out);
  return result;
}

int CTextObject::SetCharDecoration(const CharDecoration* decoration, const CVedTextPos* from,
                                   const CVedTextPos* to, EditResult* out) {
  const int result =
      CTextEngine::SetCharDecoration(decoration, Plain(from).get(), Plain(to).get(), out);
  FinishFormat(out);
  return result;
}

int CTextObject::SetCharDesign(const CharDesign* design, const CVedTextPos* from,
                               const CVedTextPos* to, EditResult* out) {
  const int result = CTextEngine::SetCharDesign(design, Plain(from).get(), Plain(to).get(), out);
  FinishFormat(out);
  return result;
}

// Records the caret's line, column and paragraph start before the change. When indents change with
// the caret in a margin and the caret's line number moves, the caret goes back to the old line and
// column. If that is still the same paragraph, it goes to that line's edge on the margin's side;
// otherwise it is restored. A left-margin offset past the new margin's columns then drops into the
// text at line start.
int CTextObject::SetParaFormat(const ParaFormat* format, const CVedTextPos* from,
                               const CVedTextPos* to, EditResult* out) {
  int32_t line = 0;
  int32_t column = 0;
  CTextEngine::GetLineColumn(&line, &column, nullptr, nullptr);
  CVedTextPos remembered;
  CTextEngine::GetCursor(&remembered);
  CVedTextPos paragraphStart;
  CTextEngine::MoveCursor(kMoveParagraphStart, &kNoMove, nullptr, &paragraphStart);
  const int result = CTextEngine::SetParaFormat(format, Plain(from).get(), Plain(to).get(), out);
  if (result != 0 && zone_ != kZoneText && format != nullptr &&
      (format->mask & kMaskIndents) != 0) {
    int32_t newLine = 0;
    int32_t newColumn = 0;
    CTextEngine::GetLineColumn(&newLine, &newColumn, nullptr, nullptr);
    if (newLine != line) {
      CVedTextPos back;
      CTextEngine::PositionFromLineColumn(line, column, nullptr, &back);
      CTextEngine::SetCursor(&back);
      CVedTextPos start;
      CTextEngine::MoveCursor(kMoveParagraphStart, &kNoMove, nullptr, &start);
      if (!(start == paragraphStart)) {
        CTextEngine::SetCursor(&remembered);
      } else {
        GoToLineEdge(zone_ == kZoneLeftMargin);
        CTextEngine::GetCursor(&out->newCursor);
      }
    }
    if (zone_ == kZoneLeftMargin && offset_ >= LeftMarginColumns()) {
      GoToLineEdge(true);
      CTextEngine::GetCursor(&out->newCursor);
      zone_ = kZoneText;
      offset_ = 0;
    }
  }
  FinishFormat(out);
  return result;
}

// Only character anchors carry a place, kept in anchorZone_ and anchorOffset_, which every call
// resets. A left-margin place can't be anchored. A right-margin place anchors at its line's end,
// found with setCursor 0. Without pos the caret's position is used.
int CTextObject::SetAnchor(int kind, CVedAnchor* anchor, const CVedTextPos* pos) {
  anchorZone_ = kZoneText;
  anchorOffset_ = 0;
  if (kind != kAnchorChar) return CTextEngine::SetAnchor(kind, anchor, Plain(pos).get());
  int32_t zone = kZoneText;
  int32_t offset = 0;
  GetFreeCursor(pos, &zone, &offset);
  if (zone == kZoneLeftMargin) return 0;
  const Plain plain(pos);
  CVedTextPos at = plain.get() != nullptr ? *plain.get() : CVedTextPos();
  if (plain.get() == nullptr) CTextEngine::GetCursor(&at);
  if (zone == kZoneRightMargin) {
    CVedTextPos lineEnd;
    int result = kMoveDone;
    if (Navigator().MoveCaret(kMoveLineEnd, MoveParams{0, 0, 0}, &at, &lineEnd, &result) == 0) {
      return 0;
    }
    at = lineEnd;
  }
  const int result = CTextEngine::SetAnchor(kind, anchor, &at);
  if (result != 0) {
    anchorZone_ = zone;
    anchorOffset_ = offset;
  }
  return result;
}

CVedAnchor* CTextObject::FindAnchor(int kind, const CVedTextPos* from, int next) {
  CVedAnchor* found = CTextEngine::FindAnchor(kind, Plain(from).get(), next);
  if (found != nullptr && kind == kAnchorChar) {
    // A found character anchor gets the place stored by the last SetAnchor, whichever anchor that
    // was.
    AddPlace(&found->position, anchorZone_, anchorOffset_);
  }
  return found;
}

// Loading inserts at the caret, padding the line first when the caret is in the right margin. When
// saving, a missing start is found with kMoveFirstLineAtX and a missing end with kMoveDocumentEnd,
// neither of which moves the caret.
int CTextObject::SerializeRange(platform::CArchive& archive, int tag, int mode,
                                const CVedTextPos* from, const CVedTextPos* to, EditResult* out) {
  if (archive.IsLoading()) {
    EditResult padding;
    const bool padded = zone_ == kZoneRightMargin;
    if (padded) PadToCursor(&padding);
    const int result = CTextEngine::SerializeRange(archive, tag, mode, nullptr, nullptr, out);
    if (padded) TakePaddingStart(padding, out);
    FinishEdit(out, out->changed);
    return result;
  }
  CVedTextPos start;
  CVedTextPos end;
  if (from != nullptr) {
    start = *from;
  } else {
    CTextEngine::MoveCursor(kMoveFirstLineAtX, &kNoMove, nullptr, &start);
    AddPlace(&start, kZoneText, 0);
  }
  if (to != nullptr) {
    end = *to;
  } else {
    CTextEngine::MoveCursor(kMoveDocumentEnd, &kNoMove, nullptr, &end);
    AddPlace(&end, kZoneText, 0);
  }
  int32_t startZone = kZoneText;
  int32_t endZone = kZoneText;
  int32_t ignored = 0;
  GetFreeCursor(&start, &startZone, &ignored);
  GetFreeCursor(&end, &endZone, &ignored);
  const auto plainStart = StripFreeCursor(&start);
  const auto plainEnd = StripFreeCursor(&end);
  // Two ends in the same margin of one line hold no text, so nothing is saved and 1 is returned.
  if (startZone == endZone && startZone != kZoneText) {
    int32_t startLine = 0;
    int32_t endLine = 0;
    int32_t column = 0;
    CTextEngine::GetLineColumn(&startLine, &column, &*plainStart, nullptr);
    CTextEngine::GetLineColumn(&endLine, &column, &*plainEnd, nullptr);
    if (startLine == endLine) return 1;
  }
  return CTextEngine::SerializeRange(archive, tag, mode, &*plainStart, &*plainEnd, out);
}

int CTextObject::MergeFrom(CDocObject* other, int flag, EditResult* out) {
  const int result = CTextEngine::MergeFrom(other, flag, out);
  if (result != 0) {
    // A merge puts the caret back in the text zone and marks its result positions that way.
    zone_ = kZoneText;
    offset_ = 0;
    if (out != nullptr) AddFreeCursorPairs(out);
  }
  return result;
}

int CTextObject::SplitInto(const CVedTextPos* pos, CDocObject* other, EditResult* out) {
  const int result = CTextEngine::SplitInto(Plain(pos).get(), other, out);
  if (result != 0) {
    // A split puts the caret back in the text zone.
    zone_ = kZoneText;
    offset_ = 0;
    AddFreeCursorPairs(out);
  }
  return result;
}

// Positions the engine finds equal are ordered by their whole-line columns. For example,
// right-margin offsets 0 and 2 at one text spot compare as before and after. Two text places stay
// equal.
int CTextObject::ComparePositions(const CVedTextPos* a, const CVedTextPos* b) {
  const int order = CTextEngine::ComparePositions(Plain(a).get(), Plain(b).get());
  if (order != kCompareEqual) return order;
  int32_t zoneA = kZoneText;
  int32_t zoneB = kZoneText;
  int32_t offset = 0;
  GetFreeCursor(a, &zoneA, &offset);
  GetFreeCursor(b, &zoneB, &offset);
  if (zoneA == kZoneText && zoneB == kZoneText) return kCompareEqual;
  int32_t line = 0;
  int32_t columnA = 0;
  int32_t columnB = 0;
  GetLineColumn(&line, &columnA, a, nullptr);
  GetLineColumn(&line, &columnB, b, nullptr);
  if (columnA == columnB) return kCompareEqual;
  return columnA < columnB ? kCompareBefore : kCompareAfter;
}
