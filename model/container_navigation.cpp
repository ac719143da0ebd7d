// How a container answers the operations that read or move positions: the
// first step of a position selects a child, the child answers for the
// rest, and a position that comes back gets the child index in front.
#include <algorithm>

#include "model/container.h"
#include "model/renderer.h"
#include "model/text_navigator.h"

namespace {

// Inclusive bounds of the command range that IsTableMove tests. For a child that is not a table,
// childCommand in MoveCursor turns the first into kMoveLineStart, the middle one into
// kMoveNextLineStart and the last into kMovePrevLineStart.
constexpr int kTableMoveFirst = 1025;
constexpr int kTableMoveLast = 1027;
// Draw passes these to AnnounceChild when print marking is on. The first argument is the child's
// kind, table or text. The second argument is the same kind, except for the last child, which gets
// kAnnounceLast.
constexpr int32_t kAnnounceText = 1;
constexpr int32_t kAnnounceTable = 2;
constexpr int32_t kAnnounceLast = 3;

bool IsTableMove(int command) { return command >= kTableMoveFirst && command <= kTableMoveLast; }

// A child's line as the container answers for it: the child's metrics and
// the child's position behind the child's index.
class ChildPageLine final : public CPageLine {
 public:
  // Only a reference to the child's line is kept, so the wrapper must not outlive that line.
  // ChildLineVisitor builds each wrapper as a temporary for a single VisitLine call.
  ChildPageLine(const CPageLine& line, int32_t child) : line_(line), child_(child) {}
  void GetMetrics(LineMetrics* out) const override {
    *out = LineMetrics{};
    line_.GetMetrics(out);
  }
  void GetPosition(CVedTextPos* out) const override {
    line_.GetPosition(out);
    // The child's own path is written first and the child index then goes in front, so the path is
    // addressed from the container.
    out->PrependPair(kTagChildIndex, child_);
  }
  bool MetricsAreTheLines() const override { return line_.MetricsAreTheLines(); }

 private:
  const CPageLine& line_;
  int32_t child_;
};

// Hands a child's lines on as the container's.
class ChildLineVisitor final : public CPageLineVisitor {
 public:
  ChildLineVisitor(CPageLineVisitor& visitor, int32_t child) : visitor_(visitor), child_(child) {}
  // The outer visitor's answer is handed back unchanged, so the child's walk stops exactly when
  // the outer visitor asks it to.
  bool VisitLine(const CPageLine& line) override {
    return visitor_.VisitLine(ChildPageLine(line, child_));
  }

 private:
  CPageLineVisitor& visitor_;
  int32_t child_;
};

}  // namespace

// The cursor child's index is the default for the first step. When the step names no child, the
// answer is 0 and out is not touched.
int CDocObjContainer::GetKindAt(const CVedTextPos* pos, ObjectDescription* out) {
  const StrippedPath p = PopChildIndex(pos, children_.GetCursorIndex());
  CDocObject* child = children_.GetAt(p.step.value);
  return child != nullptr ? child->GetKindAt(p.RestOrNull(), out) : 0;
}

// When position and base lie in one child, that child answers alone. Otherwise the child's rect
// for the position is shifted down or up by the heights that lie between the base and the top of
// the position's child.
platform::RECT* CDocObjContainer::GetPositionRect(platform::RECT* out, int mode,
                                                  const CVedTextPos* pos, const CVedTextPos* base) {
  *out = platform::RECT{};
  // The base is popped with 0 as its default index, the position with the cursor child's index.
  const StrippedPath b = PopChildIndex(base, 0);
  const StrippedPath p = PopChildIndex(pos, children_.GetCursorIndex());
  CDocObject* child = children_.GetAt(p.step.value);
  if (child == nullptr || !children_.IsValid(b.step.value)) return out;
  if (b.step.value == p.step.value) {
    return child->GetPositionRect(out, mode, p.RestOrNull(), b.RestOrNull());
  }
  child->GetPositionRect(out, mode, p.RestOrNull(), nullptr);
  // Only an all-zero rect stops here; it is handed back without any offset added.
  if (out->IsEmpty() && out->left == 0 && out->top == 0 && out->right == 0 && out->bottom == 0) {
    return out;
  }
  // The distance from the base down to the top of the position's child;
  // negative when the base lies after the position.
  int32_t y = 0;
  const int32_t from = std::min(b.step.value, p.step.value);
  const int32_t to = std::max(b.step.value, p.step.value);
  CDocObject* baseChild = children_.GetAt(b.step.value);
  // Example: base in child 1 with a rest and position in child 3. y is child 1's height from the
  // base's rest to its end, plus the whole of child 2. Without a rest, the recorded height of all
  // of child 1 is used instead.
  if (b.step.value < p.step.value) {
    y = b.rest ? baseChild->GetHeight(b.RestOrNull(), nullptr) : children_.GetHeightAt(from);
    for (int32_t i = from + 1; i < to; ++i) y += children_.GetHeightAt(i);
  } else {
    // Example: base in child 3 and position in child 1. y starts at minus the heights of children
    // 1 and 2. The top of the base's line inside child 3 is then taken off as well.
    for (int32_t i = from; i < to; ++i) y -= children_.GetHeightAt(i);
    if (b.rest) {
      // How far down its own child the base's line starts.
      platform::RECT baseRect;
      baseChild->GetPositionRect(&baseRect, 0, b.RestOrNull(), nullptr);
      y -= baseRect.top;
    }
  }
  out->top += y;
  out->bottom += y;
  return out;
}

platform::RECT* CDocObjContainer::GetFrameRect(platform::RECT* out, const CVedTextPos* pos) {
  const StrippedPath p = PopChildIndex(pos, 0);
  CDocObject* child = children_.GetAt(p.step.value);
  *out = platform::RECT{-1, -1, -1, -1};
  // A step that names no child leaves out at -1 on all sides, the same no-frame answer a child
  // gives through its top.
  if (child == nullptr) return out;
  int32_t y = 0;
  // y is the sum of the heights of the earlier children; for example, heights 30 and 50 put child
  // 2 at y = 80.
  for (int32_t i = 0; i < p.step.value; ++i) y += children_.GetHeightAt(i);
  child->GetFrameRect(out, p.RestOrNull());
  // A child whose answer has top -1 has no frame of its own. The container then frames it across
  // the full text width, with the child's recorded height, at the child's offset.
  if (out->top == -1) {
    *out = platform::RECT{0, y, pageFormat_.textWidth, y + children_.GetHeightAt(p.step.value)};
  } else {
    out->top += y;
    out->bottom += y;
  }
  return out;
}

int CDocObjContainer::GetLineColumn(int32_t* line, int32_t* column, const CVedTextPos* pos,
                                    const CVedTextPos* base) {
  *line = 0;
  *column = 0;
  const StrippedPath b = PopChildIndex(base, 0);
  StrippedPath p = PopChildIndex(pos, children_.GetCursorIndex());
  // A position with no steps goes down as an empty path, not as null.
  if (pos != nullptr && !p.rest) p.rest = CVedTextPos();
  CDocObject* child = children_.GetAt(p.step.value);
  if (child == nullptr) return 0;
  int32_t lines = 0;
  // Lines are counted from the base's child up to, but not including, the position's child, with
  // the base child counted only from the base's rest. When the position's child comes first, the
  // loop does nothing and no lines are added.
  for (int32_t i = b.step.value; i < p.step.value; ++i) {
    CDocObject* before = children_.GetAt(i);
    if (before != nullptr)
      lines += before->CountLines(i == b.step.value ? b.RestOrNull() : nullptr, nullptr);
  }
  // The child sees the base only when both lie in it. Otherwise it counts from its own start, and
  // the lines of the children before it are added to its answer.
  const CVedTextPos* childBase = b.step.value == p.step.value ? b.RestOrNull() : nullptr;
  const int result = child->GetLineColumn(line, column, p.RestOrNull(), childBase);
  *line += lines;
  return result;
}

int CDocObjContainer::PositionFromLineColumn(int32_t line, int32_t column, const CVedTextPos* base,
                                             CVedTextPos* out) {
  const StrippedPath b = PopChildIndex(base, 0);
  int32_t total = 0;
  // toGo is the number of lines still to cover; each child reports how many lines it covered.
  int32_t toGo = line;
  for (int32_t i = b.step.value; i < children_.GetCount(); ++i) {
    CDocObject* child = children_.GetAt(i);
    const int32_t covered = child->PositionFromLineColumn(
        toGo, column, i == b.step.value ? b.RestOrNull() : nullptr, out);
    total += covered;
    // The comparison is unsigned, so a negative count from a child also ends the walk at that
    // child. Example: toGo 5, child 0 covers 3, leaving toGo 2; child 1 covers 2, and out gets
    // index 1 in front.
    if (static_cast<uint32_t>(covered) >= static_cast<uint32_t>(toGo)) {
      out->PrependPair(kTagChildIndex, i);
      return total;
    }
    toGo -= covered;
  }
  // When the children run out, the total is returned and out keeps the last child's answer without
  // any child index in front.
  return total;
}

// Sums a measure over the children between two positions: the start child
// from its rest to its end, the end child from its start to its rest, the
// children between whole.
template <typename Measure>
static int32_t SumBetween(CDocObjContainer& container, const CVedTextPos* from,
                          const CVedTextPos* to, Measure measure) {
  const CDocChildList& children = container.Children();
  std::optional<CVedTextPos> a = from ? std::optional(*from) : std::nullopt;
  std::optional<CVedTextPos> z = to ? std::optional(*to) : std::nullopt;
  // The positions are ordered as copies, so the caller's positions are never reordered.
  if (a && z) container.OrderPositions(*a, *z);
  // A missing start falls back to child 0 and a missing end to the last child. Example: start in
  // child 2 and end in child 4 measure child 2 from its rest to its end, child 3 whole with both
  // rests null, and child 4 from its start to its rest.
  const StrippedPath s = StripStep(a ? &*a : nullptr, 0);
  const StrippedPath e = StripStep(z ? &*z : nullptr, children.GetCount() - 1);
  // An end index below the start index sums nothing.
  if (e.step.value < s.step.value) return 0;
  int32_t sum = 0;
  // When start and end lie in one child, that child receives both rests in one call.
  for (int32_t i = s.step.value; i <= e.step.value; ++i) {
    CDocObject* child = children.GetAt(i);
    if (child == nullptr) continue;
    sum += measure(child, i == s.step.value ? s.RestOrNull() : nullptr,
                   i == e.step.value ? e.RestOrNull() : nullptr);
  }
  return sum;
}

int32_t CDocObjContainer::CountLines(const CVedTextPos* from, const CVedTextPos* to) {
  return SumBetween(*this, from, to,
                    [](CDocObject* child, const CVedTextPos* a, const CVedTextPos* b) {
                      return child->CountLines(a, b);
                    });
}

int32_t CDocObjContainer::GetHeight(const CVedTextPos* from, const CVedTextPos* to) {
  return SumBetween(*this, from, to,
                    [](CDocObject* child, const CVedTextPos* a, const CVedTextPos* b) {
                      return child->GetHeight(a, b);
                    });
}

LineMetrics* CDocObjContainer::GetLineMetrics(LineMetrics* out, const CVedTextPos* pos) {
  *out = LineMetrics{};
  const StrippedPath p = PopChildIndex(pos, 0);
  CDocObject* child = children_.GetAt(p.step.value);
  return child != nullptr ? child->GetLineMetrics(out, p.RestOrNull()) : out;
}

LineMetrics* CDocObjContainer::GetPageLineMetrics(LineMetrics* out, const CVedTextPos* pos) {
  *out = LineMetrics{};
  const StrippedPath p = PopChildIndex(pos, 0);
  CDocObject* child = children_.GetAt(p.step.value);
  return child != nullptr ? child->GetPageLineMetrics(out, p.RestOrNull()) : out;
}

template <typename Step>
static int StepAcross(CDocChildList& children, const CVedTextPos* pos, int direction,
                      CVedTextPos* out, Step step) {
  int32_t n = children.GetCursorIndex();
  // With kLineNext a missing step means the last child, and with kLinePrevious the first child;
  // any other direction falls back to the cursor child.
  if (direction == kLineNext) n = children.GetCount() - 1;
  if (direction == kLinePrevious) n = 0;
  const StrippedPath p = StripStep(pos, n);
  n = p.step.value;
  const CVedTextPos* rest = p.RestOrNull();
  int childDirection = direction;
  while (children.IsValid(n)) {
    if (step(children.GetAt(n), rest, childDirection, out) != 0) {
      out->PrependPair(kTagChildIndex, n);
      return 1;
    }
    // kLineThis asks only the starting child and never moves on to its neighbours.
    if (direction == kLineThis) return 0;
    // Every child after the first is asked with no rest. Moving forward it is told kLinePrevious,
    // moving back kLineNext.
    rest = nullptr;
    if (direction == kLineNext) {
      ++n;
      childDirection = kLinePrevious;
    } else {
      --n;
      childDirection = kLineNext;
    }
  }
  return 0;
}

int CDocObjContainer::StepLine(const CVedTextPos* pos, int direction, CVedTextPos* out) {
  return StepAcross(children_, pos, direction, out,
                    [](CDocObject* child, const CVedTextPos* rest, int d, CVedTextPos* o) {
                      return child->StepLine(rest, d, o);
                    });
}

int CDocObjContainer::StepPageLine(const CVedTextPos* pos, int direction, CVedTextPos* out) {
  return StepAcross(children_, pos, direction, out,
                    [](CDocObject* child, const CVedTextPos* rest, int d, CVedTextPos* o) {
                      return child->StepPageLine(rest, d, o);
                    });
}

PageLineWalk CDocObjContainer::WalkPageLines(const CVedTextPos* from, CPageLineVisitor& visitor) {
  const StrippedPath p = StripStep(from, 0);
  // Only a line inside a child starts a walk over the children; any other
  // start is stepped from as it is.
  if (from == nullptr || !p.rest || p.step.tag != kTagChildIndex ||
      !children_.IsValid(p.step.value)) {
    return CDocObject::WalkPageLines(from, visitor);
  }
  const CVedTextPos* rest = p.RestOrNull();
  // The children are walked in order from the start child. Each child reports through a
  // ChildLineVisitor, so the outer visitor sees paths that carry the child index.
  for (int32_t n = p.step.value; children_.IsValid(n); ++n) {
    ChildLineVisitor childVisitor(visitor, n);
    if (children_.GetAt(n)->WalkPageLines(rest, childVisitor) == PageLineWalk::kStopped) {
      return PageLineWalk::kStopped;
    }
    // Every later child is walked from its first line.
    rest = nullptr;
  }
  // This is reached only when every child from the start child ran out of lines without the
  // visitor stopping.
  return PageLineWalk::kLinesEnded;
}

int CDocObjContainer::IsFirstLine(const CVedTextPos* pos) {
  const StrippedPath p = PopChildIndex(pos, children_.GetCursorIndex());
  // Only a position in child 0 can be on the first line; any other child answers 0 without being
  // asked.
  if (p.step.value != 0 || children_.GetAt(0) == nullptr) return 0;
  return children_.GetAt(0)->IsFirstLine(p.RestOrNull());
}

int CDocObjContainer::IsLastLine(const CVedTextPos* pos) {
  const StrippedPath p = PopChildIndex(pos, children_.GetCursorIndex());
  const int32_t last = children_.GetCount() - 1;
  CDocObject* child = children_.GetAt(p.step.value);
  if (child == nullptr) return 0;
  if (p.step.value == last) return child->IsLastLine(p.RestOrNull());
  // With cellFlag set, a last child of height zero is passed over, so the child before it answers
  // for the last line.
  if (pageFormat_.cellFlag != 0 && p.step.value == last - 1 && children_.GetHeightAt(last) == 0) {
    return child->IsLastLine(p.RestOrNull());
  }
  return 0;
}

int CDocObjContainer::GetCursor(CVedTextPos* out) {
  CDocObject* child = children_.GetCurrent();
  if (child == nullptr || out == nullptr) return 0;
  // The child writes its own path first, and the cursor index then goes in front. The child's
  // answer is returned unchanged.
  const int result = child->GetCursor(out);
  out->PrependPair(kTagChildIndex, children_.GetCursorIndex());
  return result;
}

int CDocObjContainer::SetCursor(const CVedTextPos* pos) {
  // Only a path that leads with a child-index step is taken; anything else answers 0.
  if (pos == nullptr || pos->IsEmpty() || pos->pairs.empty() ||
      pos->pairs.front().tag != kTagChildIndex) {
    return 0;
  }
  const StrippedPath p = PopChildIndex(pos, 0);
  CDocObject* child = children_.GetAt(p.step.value);
  // A path naming only the child, with no rest or an empty one, is refused.
  if (child == nullptr || !p.rest || p.rest->IsEmpty()) return 0;
  // The list cursor moves only after the child has accepted its rest, so a refused rest leaves the
  // list cursor where it was.
  if (child->SetCursor(p.RestOrNull()) == 0) return 0;
  children_.SetCursor(p.step.value);
  return 1;
}

namespace {

// Gives the command the previous child receives when a move runs off the start of the current
// child; kMoveLineUp, for example, becomes kMoveLastLineAtX. An unlisted command is kept only when
// the child being left is a grid area, and otherwise becomes kMoveDocumentEnd.
int MapCommandBackwards(int command, bool gridChild) {
  switch (command) {
    case kMoveLineUp:
      return kMoveLastLineAtX;
    case kMovePrevLineStart:
    case kTableMoveLast:
      return kMoveLastLineStart;
    case kMovePrevParagraph:
      return kMoveLastParagraphStart;
    case kMovePrevWord:
      return kMoveLastWordStart;
    case kMovePrevChar:
      return kMoveDocumentEnd;
    default:
      return gridChild ? command : kMoveDocumentEnd;
  }
}

// Gives the command the next child receives: kMoveFirstLineAtX for a line down, the same command
// for a next paragraph or word, and kMoveDocumentStart for anything else.
int MapCommandForwards(int command) {
  if (command == kMoveLineDown) return kMoveFirstLineAtX;
  if (command == kMoveNextParagraph || command == kMoveNextWord) return command;
  return kMoveDocumentStart;
}

}  // namespace

int CDocObjContainer::MoveCursor(int command, const MoveParams* params, const CVedTextPos* from,
                                 CVedTextPos* out) {
  // With no params, the defaults {1, 0, 1} are used; setCursor and wrap are read from them below.
  const MoveParams p = params != nullptr ? *params : MoveParams{1, 0, 1};
  const int32_t last = children_.GetCount() - 1;
  int32_t start = children_.GetCursorIndex();
  // Absolute moves begin in an end child. Document start and first line at x begin in child 0;
  // document end and kMoveLastLineAtX through kMoveLastWordStart begin in the last child.
  if (command == kMoveDocumentStart || command == kMoveFirstLineAtX) start = 0;
  if (command == kMoveDocumentEnd ||
      (command >= kMoveLastLineAtX && command <= kMoveLastWordStart)) {
    start = last;
  }
  const StrippedPath s = PopChildIndex(from, start);
  // For those same absolute commands, the position's step and rest are ignored: the move starts in
  // the chosen end child with no rest.
  int32_t index = (command == kMoveDocumentStart || command == kMoveFirstLineAtX ||
                   command == kMoveDocumentEnd ||
                   (command >= kMoveLastLineAtX && command <= kMoveLastWordStart))
                      ? start
                      : s.step.value;
  const CVedTextPos* rest = (command == kMoveDocumentStart || command == kMoveFirstLineAtX ||
                             command == kMoveDocumentEnd ||
                             (command >= kMoveLastLineAtX && command <= kMoveLastWordStart))
                                ? nullptr
                                : s.RestOrNull();
  CDocObject* child = children_.GetAt(index);
  if (child == nullptr) return kMoveFailed;

  // The table moves 1025-1027 reach only tables; other children get the
  // line moves they stand for.
  auto childCommand = [&](int32_t at, int c) -> int {
    if (!IsTableMove(c) || children_.GetTypeAt(at) == kObjectTable) return c;
    if (c == kTableMoveFirst) return kMoveLineStart;
    return c == kTableMoveFirst + 1 ? kMoveNextLineStart : kMovePrevLineStart;
  };

  CVedTextPos moved;
  int answer = child->MoveCursor(childCommand(index, command), &p, rest, &moved);
  // kMoveBeforeStart always tries the previous child, but kMoveStoppedAtLineStart does so only
  // when wrap is set. In child 0 the answer is left as it is.
  if ((answer == kMoveBeforeStart || answer == kMoveStoppedAtLineStart) && index > 0 &&
      (answer == kMoveBeforeStart || p.wrap != 0)) {
    const bool grid = children_.GetTypeAt(index) == kObjectGridArea;
    const int mapped = MapCommandBackwards(command, grid);
    --index;
    answer = children_.GetAt(index)->MoveCursor(childCommand(index, mapped), &p, nullptr, &moved);
  } else if ((answer == kMoveAfterEnd || answer == kMoveStoppedAtLineEnd) && index < last &&
             (answer == kMoveAfterEnd || p.wrap != 0)) {
    int mapped = MapCommandForwards(command);
    ++index;
    CDocObject* next = children_.GetAt(index);
    const int32_t type = children_.GetTypeAt(index);
    const bool paragraphOrWord = mapped == kMoveNextParagraph || mapped == kMoveNextWord;
    if (paragraphOrWord && type == kObjectText) mapped = kMoveDocumentStart;
    // A paragraph or word move into a table first sends it kMoveDocumentStart, then runs the
    // mapped move with no rest.
    if (paragraphOrWord && type == kObjectTable)
      next->MoveCursor(kMoveDocumentStart, &p, nullptr, &moved);
    const int nextAnswer = next->MoveCursor(childCommand(index, mapped), &p, nullptr, &moved);
    // Only a grid area, or a paragraph or word move, passes the next child's answer on. Any other
    // step into the next child counts as done, whatever it answered.
    answer = type == kObjectGridArea || paragraphOrWord ? nextAnswer : kMoveDone;
  } else if (answer != kMoveDone && answer != kMoveBeforeStart && answer != kMoveAfterEnd &&
             answer != kMoveStoppedAtLineStart && answer != kMoveStoppedAtLineEnd) {
    // A child that could not move at all: that is a failure, never a move.
    return kMoveFailed;
  }
  // Any answer other than done is handed back with out unwritten and the list cursor unmoved. This
  // includes an off-the-edge answer where there is no neighbour.
  if (answer != kMoveDone) return answer;
  // The list cursor moves to the child that ended the move only when setCursor is set.
  if (p.setCursor != 0) children_.SetCursor(index);
  if (out != nullptr) {
    *out = moved;
    out->PrependPair(kTagChildIndex, index);
  }
  return kMoveDone;
}

int32_t CDocObjContainer::PositionFromPoint(int setCursor, const CVedTextPos* base, int32_t x,
                                            int32_t y, CVedTextPos* out) {
  const StrippedPath b = PopChildIndex(base, 0);
  int32_t index = b.step.value;
  CDocObject* child = children_.GetAt(index);
  if (child == nullptr) return -1;
  CVedTextPos found;
  int32_t answer = child->PositionFromPoint(setCursor, b.RestOrNull(), x, y, &found);
  if (answer > 0) {
    // A positive answer means the point lies that far below the child. Example: answer 100, y 250
    // and next heights 80 and 100: 180 <= 250 skips the first, and the second is asked at y 70.
    int32_t passed = answer;
    answer = passed;
    for (++index; index < children_.GetCount(); ++index) {
      const int32_t height = children_.GetHeightAt(index);
      if (passed + height <= y) {
        passed += height;
        continue;
      }
      const int32_t inner =
          children_.GetAt(index)->PositionFromPoint(setCursor, nullptr, x, y - passed, &found);
      // Zero means the child found the point and a negative value means it failed; either one ends
      // the search at this child.
      if (inner <= 0) {
        answer = inner;
      } else {
        passed += inner;
        answer = passed;
      }
      break;
    }
    // The point still lies below every child asked, so the height passed is returned and out is
    // not written.
    if (answer > 0) return passed;
  }
  if (answer < 0) return answer;
  // index is the child in which the point was found, which is the base's child when it answered 0
  // itself.
  if (setCursor != 0) children_.SetCursor(index);
  if (out != nullptr) {
    *out = found;
    out->PrependPair(kTagChildIndex, index);
  }
  return 0;
}

int CDocObjContainer::FindText(int options, int direction, std::string_view text,
                               CVedTextRange* out) {
  if (out == nullptr) return 0;
  int32_t index = children_.GetCursorIndex();
  // Direction 17 starts at the first child and 18 at the last; any other direction starts at the
  // cursor child.
  if (direction == 17) index = 0;
  if (direction == 18) index = children_.GetCount() - 1;
  // Directions 1, 3 and 17 search the later children; every other direction searches the earlier
  // ones.
  const bool forward = direction == 1 || direction == 3 || direction == 17;
  int childDirection = direction;
  while (children_.IsValid(index)) {
    const int found = children_.GetAt(index)->FindText(options, childDirection, text, out);
    if (found != 0) {
      // Both ends of the found range get the same child index, so a match never spans two
      // children.
      out->start.PrependPair(kTagChildIndex, index);
      out->end.PrependPair(kTagChildIndex, index);
      return found;
    }
    index += forward ? 1 : -1;
    // Each further child is asked with 17 going forward or 18 going back, the values that start
    // this search at the first or the last child.
    childDirection = forward ? 17 : 18;
  }
  return 0;
}

int CDocObjContainer::Draw(const CVedTextPos* from, int flags, int32_t skipHeight, int flags2,
                           int32_t bandHeight, DrawResult* out) {
  const StrippedPath s = PopChildIndex(from, 0);
  // painted sums the heights of children that drew and passed the heights of those skipped. out
  // gets painted when any child drew, and passed otherwise.
  int32_t painted = 0;
  int32_t passed = 0;
  bool anyPainted = false;
  const int32_t last = children_.GetCount() - 1;
  for (int32_t i = s.step.value; i <= last; ++i) {
    CDocObject* child = children_.GetAt(i);
    if (child == nullptr) break;
    if (printMarking_ != 0 && renderer_ != nullptr) {
      const int32_t kind = children_.GetTypeAt(i) == kObjectTable ? kAnnounceTable : kAnnounceText;
      renderer_->AnnounceChild(kind, i == last ? kAnnounceLast : kind);
    }
    DrawResult step;
    child->Draw(i == s.step.value ? s.RestOrNull() : nullptr, flags, skipHeight, flags2, bandHeight,
                &step);
    // The first child that paints ends the skipping, so skipHeight is 0 for every child after it.
    // A child that did not paint has its height taken off skipHeight instead.
    if (step.painted != 0) {
      anyPainted = true;
      skipHeight = 0;
      painted += step.height;
    } else {
      passed += step.height;
      skipHeight -= step.height;
    }
    bandHeight -= step.height;
    // Drawing stops once the band is used up. Example: band 100 and children of height 60 and 50
    // leave -10 after the second child, so no third child is drawn.
    if (bandHeight <= 0) break;
    // The renderer's offset moves down by each child's height before the next child is drawn.
    if (renderer_ != nullptr) renderer_->AdvanceOffset(0, step.height);
  }
  *out = anyPainted ? DrawResult{1, painted} : DrawResult{0, passed};
  return anyPainted ? 1 : 0;
}

int CDocObjContainer::SetAnchor(int kind, CVedAnchor* anchor, const CVedTextPos* pos) {
  const StrippedPath p = PopChildIndex(pos, children_.GetCursorIndex());
  CDocObject* child = children_.GetAt(p.step.value);
  return child != nullptr ? child->SetAnchor(kind, anchor, p.RestOrNull()) : 0;
}

CVedAnchor* CDocObjContainer::FindAnchor(int kind, const CVedTextPos* from, int next) {
  // kAnchorLine searches backward from the last child by default; every other kind searches
  // forward from child 0.
  const StrippedPath p = PopChildIndex(from, kind == kAnchorLine ? children_.GetCount() - 1 : 0);
  int32_t index = p.step.value;
  CDocObject* child = children_.GetAt(index);
  if (child == nullptr) return nullptr;
  CVedAnchor* found = child->FindAnchor(kind, p.RestOrNull(), next);
  while (found == nullptr) {
    index += kind == kAnchorLine ? -1 : 1;
    if (!children_.IsValid(index)) return nullptr;
    // Children after the first are asked with no rest. next is forced to 1 for line anchors and to
    // 0 for all other kinds.
    found = children_.GetAt(index)->FindAnchor(kind, nullptr, kind == kAnchorLine ? 1 : 0);
  }
  // Only char anchors have the child index put in front of their position.
  if (kind == kAnchorChar) found->position.PrependPair(kTagChildIndex, index);
  return found;
}

int CDocObjContainer::ComparePositions(const CVedTextPos* a, const CVedTextPos* b) {
  if (a == nullptr || b == nullptr || a->IsEmpty() || b->IsEmpty() || a->pairs.empty() ||
      b->pairs.empty()) {
    return kCompareIncomparable;
  }
  const StrippedPath pa = PopChildIndex(a, 0);
  const StrippedPath pb = PopChildIndex(b, 0);
  // Positions in different children are ordered by index alone. For example, child 1 against child
  // 3 gives kCompareBefore without asking either child.
  if (pa.step.value < pb.step.value) return kCompareBefore;
  if (pa.step.value > pb.step.value) return kCompareAfter;
  CDocObject* child = children_.GetAt(pa.step.value);
  return child != nullptr ? child->ComparePositions(pa.RestOrNull(), pb.RestOrNull())
                          : kCompareIncomparable;
}

// Members the engine uses to ask about the cursor's place in its child.

bool CDocObjContainer::ChildEdge(const CVedTextPos* pos, int command, bool orBeyond,
                                 bool beforeIsBeyond) {
  const StrippedPath p = PopChildIndex(pos, children_.GetCursorIndex());
  CDocObject* child = children_.GetAt(p.step.value);
  if (child == nullptr) return false;
  CVedTextPos here;
  // With no rest, the child's own cursor is the place that is tested.
  if (p.rest) {
    here = *p.rest;
  } else {
    child->GetCursor(&here);
  }
  // The trial move uses the same {0, 0, 1} params as MoveInCursorChild. A move that is not done
  // means the place is not at the edge.
  const MoveParams still{0, 0, 1};
  CVedTextPos edge;
  if (child->MoveCursor(command, &still, &here, &edge) != kMoveDone) return false;
  const int order = child->ComparePositions(&here, &edge);
  // Without orBeyond, only a place equal to the edge the move reached counts.
  if (!orBeyond) return order == kCompareEqual;
  return beforeIsBeyond ? order < kCompareAfter : order > kCompareBefore;
}

int CDocObjContainer::IsAtChildStart(const CVedTextPos* pos, int flag) {
  return ChildEdge(pos, kMoveDocumentStart, flag != 0, true) ? 1 : 0;
}

int CDocObjContainer::IsAtChildEnd(const CVedTextPos* pos, int flag) {
  return ChildEdge(pos, kMoveDocumentEnd, flag != 0, false) ? 1 : 0;
}

int CDocObjContainer::IsAtLineStart(const CVedTextPos* pos) {
  return ChildEdge(pos, kMoveLineStart, false, false) ? 1 : 0;
}

CDocObject* CDocObjContainer::CursorChildWithLines() {
  ObjectDescription kind{};
  // Passing null asks about the cursor child's kind, because GetKindAt defaults to the cursor
  // index.
  GetKindAt(nullptr, &kind);
  if (kind[0] == kObjectText) return children_.GetCurrent();
  // Any kind other than text, or a table whose sub-kind is not cell text, has no lines to report
  // here.
  if (kind[0] != kObjectTable || kind[1] != kSubKindCellText) return nullptr;
  // A table answers first and last line by its rules; a cell's lines are
  // those of its text.
  auto* table = dynamic_cast<CTableOperations*>(children_.GetCurrent());
  return table != nullptr ? table->GetCellContentAt(nullptr) : nullptr;
}

int CDocObjContainer::IsCursorOnFirstLine() {
  CDocObject* child = CursorChildWithLines();
  return child != nullptr ? child->IsFirstLine(nullptr) : 0;
}

int CDocObjContainer::IsCursorOnLastLine() {
  CDocObject* child = CursorChildWithLines();
  return child != nullptr ? child->IsLastLine(nullptr) : 0;
}

int CDocObjContainer::MoveInCursorChild(int command, const CVedTextPos* from, CVedTextPos* out) {
  CDocObject* child = children_.GetCurrent();
  if (child == nullptr) return kMoveFailed;
  const MoveParams still{0, 0, 1};
  // The cursor child's answer is returned as it is, and out gets no child index in front.
  return child->MoveCursor(command, &still, from, out);
}
