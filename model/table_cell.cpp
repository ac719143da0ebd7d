/*
 * Implements the table cell object, a text container that hands most of its work to
 * CDocObjContainer and adds what a cell needs: a cell flag written into every page format it is
 * given, heights measured against its row, a signature written before its own-block data and
 * checked before that data is read, and a content height that leaves out the last child while
 * filler_ is set. The row height used for measuring is Format().textHeight, so it is only as
 * current as the last format set on the cell.
 */
#include "model/table_cell.h"

#include <algorithm>
#include <new>

#include "model/text_navigator.h"
#include "model/texts.h"

namespace {

// The mode of the own block tag under which a cell writes its signature.
constexpr int kCellBlockMode = 2;

constexpr int kStoreDone = 1;
// StoreBlock answers only these two values, whatever finer answer the container gave.
constexpr int kStoreFailed = -1;

}  // namespace

// The signature is built once, here, and serves both for writing and for checking.
CTableCellObj::CTableCellObj() : signature_(platform::MakeSignature(kTableCellSignature)) {}

CTableCellObj::~CTableCellObj() = default;

PageFormat CTableCellObj::WithCellFlag(const PageFormat& format) const {
  PageFormat copy = format;
  // The flag follows filler_ at each call, so the flag in the caller's format is always replaced.
  copy.cellFlag = filler_ != 0 ? 1 : 0;
  return copy;
}

// Both format setters hand the container a modified copy and leave the caller's format as it was.
int CTableCellObj::SetPageFormat(const PageFormat* format) {
  if (format == nullptr) return 0;
  const PageFormat copy = WithCellFlag(*format);
  return CDocObjContainer::SetPageFormat(&copy);
}

int CTableCellObj::ApplyPageFormat(const PageFormat* format) {
  if (format == nullptr) return 0;
  const PageFormat copy = WithCellFlag(*format);
  return CDocObjContainer::ApplyPageFormat(&copy);
}

// The row may be shorter than a content that has not been re-measured
// yet; the height down to the cell's bottom then never goes below 0.
int32_t CTableCellObj::GetHeight(const CVedTextPos* from, const CVedTextPos* to) {
  const int32_t rowHeight = Format().textHeight;
  if (from == nullptr && to == nullptr) return rowHeight;
  const int32_t height = CDocObjContainer::GetHeight(from, to);
  if (to != nullptr) return height;
  // With only from given, the height runs down to the cell's bottom: the container's height from
  // there plus the gap between row and content height. With row 40 and content 30, a from-height
  // of 10 gives 10 + 10 = 20; with content 50, a from-height of 5 gives 5 - 10 = -5, answered as
  // 0.
  const int32_t below = rowHeight - CDocObjContainer::GetHeight(nullptr, nullptr);
  return std::max(0, height + below);
}

int32_t CTableCellObj::PositionFromPoint(int setCursor, const CVedTextPos* base, int32_t x,
                                         int32_t y, CVedTextPos* out) {
  const int32_t answer = CDocObjContainer::PositionFromPoint(setCursor, base, x, y, out);
  if (answer <= 0) return answer;
  const int32_t rowHeight = Format().textHeight;
  // A positive container answer means y lay below the content; if y is also below the row, the row
  // height is answered. Otherwise the point fell in the gap under the content, and the caret goes
  // to the last line at x with an answer of 0.
  if (rowHeight < y) return rowHeight;
  const MoveParams lastLine{setCursor != 0 ? 1 : 0, x, 0};
  MoveCursor(kMoveLastLineAtX, &lastLine, nullptr, out);
  return 0;
}

int CTableCellObj::SerializeRange(platform::CArchive& archive, int tag, int mode,
                                  const CVedTextPos* from, const CVedTextPos* to, EditResult* out) {
  // Only the own-block tag in the cell block mode carries the signature; any other tag or mode
  // goes straight to the container.
  if (tag != kFormatOwnBlock || mode != kCellBlockMode) {
    return CDocObjContainer::SerializeRange(archive, tag, mode, from, to, out);
  }
  return archive.IsStoring() ? StoreBlock(archive, tag, mode, from, to, out)
                             : LoadBlock(archive, tag, mode, from, out);
}

int CTableCellObj::StoreBlock(platform::CArchive& archive, int tag, int mode,
                              const CVedTextPos* from, const CVedTextPos* to, EditResult* out) {
  try {
    archive.WriteSignature(signature_);
  } catch (const platform::CException&) {
    return kStoreFailed;
  } catch (const std::bad_alloc&) {
    return kStoreFailed;
  }
  // The container writes its range after the signature, and any negative answer from it becomes
  // kStoreFailed.
  const int answer = CDocObjContainer::SerializeRange(archive, tag, mode, from, to, out);
  return answer < 0 ? kStoreFailed : kStoreDone;
}

// A wrong signature ends the load before anything else is read, and the
// caller learns of it as of any failed load.
int CTableCellObj::LoadBlock(platform::CArchive& archive, int tag, int mode,
                             const CVedTextPos* from, EditResult* out) {
  bool signatureFound = false;
  try {
    signatureFound = archive.CheckSignature(signature_);
  } catch (const platform::CException&) {
    signatureFound = false;
  } catch (const std::bad_alloc&) {
    signatureFound = false;
  }
  if (!signatureFound) {
    if (out != nullptr) *out = EditResult{};
    return kBadSignature;
  }
  // The load is given no to-position, so it is bounded only by what the container reads from the
  // stream.
  return CDocObjContainer::SerializeRange(archive, tag, mode, from, nullptr, out);
}

int32_t CTableCellObj::GetContentHeight() const {
  const CDocChildList& list = Children();
  // With filler_ set the last child's height is left out; the heights of the others are summed by
  // index.
  const int32_t counted = filler_ != 0 ? list.GetCount() - 1 : list.GetCount();
  int32_t sum = 0;
  for (int32_t i = 0; i < counted; ++i) sum += list.GetHeightAt(i);
  return sum;
}

CDocObject* CTableCellObj::GetFirstChild() const { return Children().GetAt(0); }
