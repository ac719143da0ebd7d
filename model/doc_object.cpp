/*
 * Gives document objects shared helpers: normalizing options, shifting an edit result's positions
 * one level up from a child, ordering two positions, and a page-line walk built only on
 * StepPageLine and a visitor. The walk hands each line to the visitor as a short-lived object that
 * reads its metrics from the document object only when asked.
 */
#include "model/doc_object.h"

#include <algorithm>
#include <utility>

DocObjOptions DocObjOptions::Normalized() const {
  DocObjOptions o = *this;
  o.freeCursor = freeCursor != 0 ? 1 : 0;
  o.followNeighbours = followNeighbours != 0 ? 1 : 0;
  // An insertMode above 1 becomes 1, while 0 and 1 stay as they are.
  o.insertMode = std::min<uint8_t>(insertMode, 1);
  return o;
}

// Prepends a child index to each position, so positions from inside a child become positions in
// its parent; start-side positions take startChild and end-side ones take endChild.
void EditResult::PrefixChildren(int32_t startChild, int32_t endChild) {
  rangeStart.PrependChild(startChild);
  startAux.PrependChild(startChild);
  rangeEnd.PrependChild(endChild);
  newCursor.PrependChild(endChild);
  endAux.PrependChild(endChild);
  relaidEnd.PrependChild(endChild);
  insertedFirst.PrependChild(startChild);
  insertedLast.PrependChild(endChild);
}

void OrderPositions(CDocObject& object, CVedTextPos& a, CVedTextPos& b) {
  // Swaps only when the comparison is positive, so equal positions stay in the order given.
  if (object.ComparePositions(&a, &b) > 0) std::swap(a, b);
}

namespace {

// A line reached by stepping: a position at hand.
class SteppedPageLine final : public CPageLine {
 public:
  SteppedPageLine(CDocObject& object, const CVedTextPos& position)
      : object_(object), position_(position) {}
  void GetMetrics(LineMetrics* out) const override { object_.GetPageLineMetrics(out, &position_); }
  void GetPosition(CVedTextPos* out) const override { *out = position_; }

 private:
  CDocObject& object_;
  // Refers to the walk's own local position, so the object is valid only during the VisitLine call
  // it is made for.
  const CVedTextPos& position_;
};

}  // namespace

PageLineWalk CDocObject::WalkPageLines(const CVedTextPos* from, CPageLineVisitor& visitor) {
  CVedTextPos line;
  if (from != nullptr) {
    line = *from;
  } else if (StepPageLine(nullptr, kLinePrevious, &line) == 0) {
    return PageLineWalk::kLinesEnded;
  }
  while (true) {
    // Returning false from VisitLine ends the walk with kStopped; a failed step ends it with
    // kLinesEnded.
    if (!visitor.VisitLine(SteppedPageLine(*this, line))) return PageLineWalk::kStopped;
    CVedTextPos next;
    if (StepPageLine(&line, kLineNext, &next) == 0) return PageLineWalk::kLinesEnded;
    // A step that stays on its line ends the walk rather than never ending.
    if (next == line) return PageLineWalk::kStopped;
    line = next;
  }
}
