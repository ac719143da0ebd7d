// What the document root tells of a position (line kinds, unit starts,
// cell text ends, read-only places), and its default character format.
#include <algorithm>
#include <iterator>

#include "engine/doc_root.h"
#include "engine/doc_root_units.h"

namespace {

// Line classes of ClassifyLinePosition.
constexpr int kLineClassPlain = 1;
constexpr int kLineClassRight = 2;
// Grid areas and empty table lines; EnterOutcome has no case for this class, so, like 0, it takes
// its default and inserts.
constexpr int kLineClassEmpty = 3;

// The mode of RefusesRead that refuses the left margin too.
constexpr int kRefuseLeftMargin = 1;

// Text of a table cell, described by the cell's own level, part and codes.
bool InCellTextPart(const ObjectDescription& d, int32_t part) {
  // Cell text is judged by the cell's own slots, read through InCellSlot, and only text parts
  // count.
  return InCellText(d) && d[InCellSlot(kDescType)] == kObjectText &&
         d[InCellSlot(kDescSubKind)] == part;
}

}  // namespace

// ---- Default character format

void CDocBunsObj::BuildDefaultCharFormat(const PageFormat& format, CharFormat& out) {
  // Starting from an empty format leaves every field not copied below at its default; a mask of -1
  // has all its bits set.
  out = CharFormat{};
  // The whole source face array is copied, so out.face must be at least as long.
  std::copy(std::begin(format.face), std::end(format.face), std::begin(out.face));
  out.size = format.fontSize;
  out.heightScale = format.heightScale;
  out.widthScale = format.widthScale;
  out.bold = format.bold;
  out.italic = format.italic;
  out.mask = -1;
  out.color = 0;
  out.placement = 0;
}

// ---- Position predicates

ObjectDescription CDocBunsObj::Describe(const CVedTextPos* pos) {
  // Value-initialised, so any slot GetKindAt leaves unset reads as zero; a null pos describes the
  // caret.
  ObjectDescription description{};
  GetKindAt(pos != nullptr ? pos : &caret_, &description);
  return description;
}

// Probes by really setting the cursor to path and then putting back the cursor saved first; an
// empty path counts as held, and a failed probe leaves the cursor as the container left it.
bool CDocBunsObj::HoldsPlace(const CVedTextPos& path) {
  if (path.IsEmpty()) return true;
  CVedTextPos cursor;
  GetCursor(&cursor);
  const bool holds = CDocObjContainer::SetCursor(&path) != 0;
  if (holds && !cursor.IsEmpty()) CDocObjContainer::SetCursor(&cursor);
  return holds;
}

// Text inside a table cell counts as a text position too.
bool CDocBunsObj::IsTextPosition(const CVedTextPos* pos) {
  const ObjectDescription d = Describe(pos);
  return d[kDescType] == kObjectText || InCellText(d);
}

bool CDocBunsObj::IsAtLineMark(int32_t subKind, const CVedTextPos* pos) {
  const ObjectDescription d = Describe(pos);
  return (d[kDescType] == kObjectText && d[kDescSubKind] == subKind) || InCellTextPart(d, subKind);
}

// EnterOutcome and DeleteVariant treat these places as line starts and run their own rules there.
bool CDocBunsObj::IsLineStartKind(const CVedTextPos* pos) {
  const ObjectDescription d = Describe(pos);
  return d[kDescType] == kObjectGridArea ||
         (d[kDescType] == kObjectText && d[kDescSubKind] == kSubKindMarginLine) ||
         (d[kDescType] == kObjectTable && d[kDescSubKind] == kSubKindBesideTable) ||
         OnEmptyTableLine(d) || InCellTextPart(d, kSubKindMarginLine);
}

// Example: a text margin line at the right margin gives 2, at any other place 1; a cell's margin
// line is read from its own slots, and other places give 0.
int CDocBunsObj::ClassifyLinePosition(const CVedTextPos* pos) {
  const ObjectDescription d = Describe(pos);
  if (d[kDescType] == kObjectGridArea || OnEmptyTableLine(d)) return kLineClassEmpty;
  if (d[kDescType] == kObjectText && d[kDescSubKind] == kSubKindMarginLine) {
    return d[kDescPlace] == kPlaceRightMargin ? kLineClassRight : kLineClassPlain;
  }
  if (d[kDescType] == kObjectTable && d[kDescSubKind] == kSubKindBesideTable) {
    return d[kDescPlace] == kPlaceRightOfTable ? kLineClassRight : kLineClassPlain;
  }
  if (InCellTextPart(d, kSubKindMarginLine)) {
    return d[InCellSlot(kDescPlace)] == kPlaceRightMargin ? kLineClassRight : kLineClassPlain;
  }
  return 0;
}

// DeleteVariant pairs this with the plain class to step the left indent back instead of deleting.
bool CDocBunsObj::IsLineEndMark(const CVedTextPos* pos) {
  const ObjectDescription d = Describe(pos);
  return (d[kDescType] == kObjectText && d[kDescSubKind] == kSubKindMarginLine &&
          d[kDescArea] == kAreaIndent) ||
         (InCellTextPart(d, kSubKindMarginLine) && d[InCellSlot(kDescArea)] == kAreaIndent);
}

// Typed input in the left margin (mode 1) is refused, an input-method result there (mode 0) is
// not; the right margin refuses only in its indent area.
bool CDocBunsObj::RefusesRead(int mode, const CVedTextPos* pos) {
  const ObjectDescription d = Describe(pos);
  if (d[kDescType] == kObjectTable && d[kDescSubKind] == kSubKindBesideTable) return true;
  int32_t margin = 0;
  if (d[kDescType] == kObjectText && d[kDescSubKind] == kSubKindMarginLine) {
    margin = d[kDescPlace];
  } else if (InCellTextPart(d, kSubKindMarginLine)) {
    margin = d[InCellSlot(kDescPlace)];
  } else {
    return false;
  }
  return (margin == kPlaceLeftMargin && mode == kRefuseLeftMargin) ||
         (margin == kPlaceRightMargin && IsLineEndMark(pos));
}

bool CDocBunsObj::IsTallTableLine(const CVedTextPos* pos) {
  const CVedTextPos& at = pos != nullptr ? *pos : caret_;
  return IsTextPosition(&at) && ClassifyLinePosition(&at) == kLineClassPlain &&
         HasTallTableLine(&at, &at, -1) != 0;
}

// Both must hold: the last line, and its start on the end-of-text mark; a failed probe gives
// false.
bool CDocBunsObj::IsAtUnitStart(const CVedTextPos* pos) {
  const CVedTextPos& at = pos != nullptr ? *pos : caret_;
  CVedTextPos lineStart;
  return IsLastLine(&at) != 0 && ProbeMove(kMoveLineStart, &at, &lineStart) &&
         IsAtLineMark(kSubKindEndOfText, &lineStart);
}

// The end is found from the first pair of the path alone; an empty path is never at an end, and
// with flag set any position not before the end counts.
bool CDocBunsObj::IsAtEndOfCellText(const CVedTextPos* pos, int flag) {
  const CVedTextPos& at = pos != nullptr ? *pos : caret_;
  CVedTextPos end;
  if (at.pairs.empty() || !ChildEdgeOf(at.pairs.front().value, kMoveDocumentEnd, &end))
    return false;
  if (end == at) return true;
  return flag != 0 && ComparePositions(&at, &end) != kCompareBefore;
}

// With a selection, a table takes input only when its selection unit is 1.
bool CDocBunsObj::CanInsertAtCaret() {
  if (!HasSelection()) return true;
  return IsTextPosition() &&
         !(Describe(nullptr)[kDescType] == kObjectTable && GetSelectionUnit(1, 1) != 1);
}

// Returns the flag itself, so callers stop on nonzero; the cue sounds on each refused call.
int CDocBunsObj::CheckReadOnly() {
  if (readOnly_ != 0) feedback_.Cue(kCueRefused, 1, 2);
  return readOnly_;
}

// The key is peeked, not removed, so it stays queued; RefuseInput skips its wait when one is
// there.
bool CDocBunsObj::IsKeyWaiting() {
  platform::MSG msg;
  return platform::PeekMessage(&msg, platform::kNoWindow, platform::WM_KEYDOWN,
                               platform::WM_KEYDOWN, platform::PM_NOREMOVE);
}
