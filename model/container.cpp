/*
 * Holds an ordered list of child objects (text, table, grid area) and passes the page format,
 * options, character format and reference DC down to each child. CDocChildList stores, for every
 * child, its object, type and recorded height, plus a cursor that names the current entry; the
 * container keeps those heights in step with edits. Children are built only through
 * CreateChildObject, so each starts with the container's current settings. A registered keeper can
 * take the children away on clear and hand them back through TakeBackChildren; removal keeps at
 * least one text child and merges two texts that become neighbours.
 */
#include "model/container.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "model/grid_area.h"
#include "model/table_object.h"
#include "model/text_object.h"
#include "platform/texts.h"

// ---- Child list ----

void CDocChildList::Bind(CDocObjContainer* owner) {
  // Binding empties the list and resets the cursor without deleting any object, so it belongs
  // before any child is added.
  owner_ = owner;
  Clear();
}

// An out-of-range index gives null, zero or an empty entry here and in the two getters below
// instead of failing.
CDocObject* CDocChildList::GetAt(int32_t index) const {
  return IsValid(index) ? entries_[index].object : nullptr;
}

int32_t CDocChildList::GetTypeAt(int32_t index) const {
  return IsValid(index) ? entries_[index].type : 0;
}

int32_t CDocChildList::GetHeightAt(int32_t index) const {
  return IsValid(index) ? entries_[index].height : 0;
}

ChildEntry CDocChildList::GetEntryAt(int32_t index) const {
  return IsValid(index) ? entries_[index] : ChildEntry{};
}

// The cursor stops at the first entry, so repeated calls keep returning that entry; NextEntry
// stops at the last in the same way.
ChildEntry CDocChildList::PrevEntry() {
  if (cursor_ > 0) --cursor_;
  return GetCurrentEntry();
}

ChildEntry CDocChildList::NextEntry() {
  if (cursor_ + 1 < GetCount()) ++cursor_;
  return GetCurrentEntry();
}

// An appended entry becomes the current one.
void CDocChildList::Append(const ChildEntry& entry) {
  entries_.push_back(entry);
  cursor_ = GetCount() - 1;
}

// The index is clamped to 0..count and the cursor is not moved, so inserting at or before it
// shifts which entry it names: with the cursor at 2, InsertAt(1) leaves it on the entry that was
// at 1.
void CDocChildList::InsertAt(int32_t index, const ChildEntry& entry) {
  index = std::clamp(index, 0, GetCount());
  entries_.insert(entries_.begin() + index, entry);
}

// Before: the new entry takes the cursor's place (index 0 when there is no cursor) and becomes
// current, pushing the old current down. After: it goes just past the cursor, or at the end, and
// becomes current.
void CDocChildList::Insert(const ChildEntry& entry, bool after) {
  if (!after) {
    const int32_t at = std::max(cursor_, 0);
    InsertAt(at, entry);
    cursor_ = at;
    return;
  }
  if (cursor_ + 1 >= GetCount()) {
    Append(entry);
    return;
  }
  InsertAt(cursor_ + 1, entry);
  ++cursor_;
}

// Removing an entry before the cursor keeps the cursor on the same entry; removing the current one
// moves it to the next, or to the new last: count 3, cursor 2, RemoveAt(2) leaves the cursor at 1.
// An emptied list leaves it at -1.
void CDocChildList::RemoveAt(int32_t index) {
  if (!IsValid(index)) return;
  entries_.erase(entries_.begin() + index);
  if (index < cursor_) --cursor_;
  if (cursor_ >= GetCount()) cursor_ = GetCount() - 1;
}

void CDocChildList::SetAt(int32_t index, const ChildEntry& entry) {
  if (IsValid(index)) entries_[index] = entry;
}

void CDocChildList::AddHeightAt(int32_t index, int32_t amount) {
  if (!IsValid(index)) return;
  // A recorded height never drops below zero.
  entries_[index].height = std::max(entries_[index].height + amount, 0);
}

void CDocChildList::AddHeightToCurrent(int32_t amount) {
  if (amount != 0) AddHeightAt(cursor_, amount);
}

void CDocChildList::Clear() {
  entries_.clear();
  cursor_ = kNoCursor;
}

// Only entries and cursors trade places; no object is deleted.
void CDocChildList::Swap(CDocChildList& other) {
  entries_.swap(other.entries_);
  std::swap(cursor_, other.cursor_);
}

namespace {

// Every child reset first, then cleared and deleted from the front; 0
// when one refused to clear.
int DestroyChildren(CDocChildList& children) {
  // Every child is reset before any is cleared. Each is then cleared and deleted even if its Clear
  // returns 0, which only turns the result into 0.
  for (int32_t i = 0; i < children.GetCount(); ++i) children.GetAt(i)->Reset();
  int result = 1;
  while (children.GetCount() > 0) {
    // Keeps the current entry on the child being removed while it is cleared.
    children.SetCursor(0);
    CDocObject* child = children.GetAt(0);
    if (child->Clear() == 0) result = 0;
    delete child;
    children.RemoveAt(0);
  }
  return result;
}

}  // namespace

// Whatever the keeper still holds is destroyed with it.
CKeptChildren::~CKeptChildren() { DestroyChildren(list_); }

// ---- Container life ----

CDocObjContainer::CDocObjContainer() {
  // Default page and character formats that CreateChildObject passes to each new child.
  pageFormat_.referenceDC = nullptr;
  pageFormat_.textWidth = 0;
  pageFormat_.textHeight = 0;
  pageFormat_.cellFlag = 0;
  std::strcpy(charFormat_.face, platform::kFaceMsMincho);
  charFormat_.size = CTextFormatDefaults::kDefaultSize;
  charFormat_.heightScale = 100;
  charFormat_.widthScale = 100;
  charFormat_.mask = kMaskEveryField;
}

CDocObjContainer::~CDocObjContainer() {
  // An owner clears the container first; what is left is freed here so
  // that nothing leaks when it did not.
  for (int32_t i = 0; i < children_.GetCount(); ++i) delete children_.GetAt(i);
}

// Binding clears the list, so calling this after children exist would drop them without deleting
// them.
int CDocObjContainer::Initialize(CDocRenderer* renderer, DocFeedback* feedback) {
  renderer_ = renderer;
  feedback_ = feedback;
  children_.Bind(this);
  return 1;
}

bool CDocObjContainer::DestroyChild(CDocObject* child) {
  // On failure the child is not deleted and stays the caller's; Clear is never reached when Reset
  // fails.
  if (child->Reset() == 0 || child->Clear() == 0) return false;
  delete child;
  return true;
}

// With a keeper registered, the children move into it instead of being destroyed (its old list
// comes back in exchange), and the keeper is used once only.
int CDocObjContainer::ClearChildren() {
  if (keeper_ != nullptr) {
    children_.Swap(keeper_->list_);
    // The pages anchored in the kept children go with the next layout.
    for (int32_t i = 0; i < keeper_->list_.GetCount(); ++i) {
      if (auto* table = dynamic_cast<CTableObject*>(keeper_->list_.GetAt(i))) {
        table->ReleaseLineAnchors();
      }
    }
    keeper_ = nullptr;
    return 1;
  }
  return DestroyChildren(children_);
}

// An empty keeper leaves the current children alone and returns 0; otherwise they are destroyed
// and the kept list takes their place, leaving the keeper empty.
int CDocObjContainer::TakeBackChildren(CKeptChildren& kept) {
  if (keeper_ == &kept) keeper_ = nullptr;
  if (kept.IsEmpty()) return 0;
  const int result = DestroyChildren(children_);
  children_.Swap(kept.list_);
  return result;
}

// Unlike Reset and SetPageFormat, leaves no children at all.
int CDocObjContainer::Clear() {
  const int result = ClearChildren();
  children_.Clear();
  return result;
}

int CDocObjContainer::SetPageFormat(const PageFormat* format) {
  if (format == nullptr) return 0;
  // The new format is stored only after the old children were cleared; then one empty text (and a
  // grid when cellFlag is set) is added under it.
  const int result = ClearChildren();
  if (result != 0) {
    pageFormat_ = *format;
    AddEmptyText(false);
  }
  return result;
}

int CDocObjContainer::Reset() {
  const int result = ClearChildren();
  if (result != 0) AddEmptyText(false);
  return result;
}

int CDocObjContainer::CheckPageFormat(const PageFormat* format) {
  for (int32_t i = 0; i < children_.GetCount(); ++i) {
    const int answer = children_.GetAt(i)->CheckPageFormat(format);
    // The first answer other than kFormatFits is returned; with no children the format fits.
    if (answer != kFormatFits) return answer;
  }
  return kFormatFits;
}

int32_t CDocObjContainer::WholeHeight(CDocObject* child) {
  // Null arguments ask the child for its whole height.
  return child->GetHeight(nullptr, nullptr);
}

void CDocObjContainer::PlaceGridUnder(int32_t gridIndex) {
  // A grid at index 0 has no child above it and is left as it is.
  if (gridIndex < 1) return;
  auto* grid = dynamic_cast<CGridAreaObject*>(children_.GetAt(gridIndex));
  CDocObject* above = children_.GetAt(gridIndex - 1);
  if (grid == nullptr || above == nullptr) return;
  platform::RECT rect;
  above->GetPositionRect(&rect, 0, nullptr, nullptr);
  grid->SetPreviousRect(rect.left, rect.top, rect.right, rect.bottom);
}

// Children are visited in order, so a grid's remaining height uses the heights already recorded
// for the children before it. The first child that refuses stops the loop with 0, with pageFormat_
// already replaced and later children untouched.
int CDocObjContainer::ApplyPageFormat(const PageFormat* format) {
  if (format == nullptr) return 0;
  pageFormat_ = *format;
  int answer = 1;
  for (int32_t i = 0; i < children_.GetCount(); ++i) {
    CDocObject* child = children_.GetAt(i);
    const bool grid = children_.GetTypeAt(i) == kObjectGridArea;
    PageFormat copy = pageFormat_;
    if (grid) copy.textHeight = GetRemainingHeight();
    answer = child->ApplyPageFormat(&copy);
    if (answer == 0) return 0;
    if (grid) PlaceGridUnder(i);
    ChildEntry entry = children_.GetEntryAt(i);
    // A grid records the height it was given; every other child is measured again.
    entry.height = grid ? copy.textHeight : WholeHeight(child);
    children_.SetAt(i, entry);
  }
  return answer;
}

int CDocObjContainer::GetPageFormat(PageFormat* out) {
  if (out == nullptr) return 0;
  *out = pageFormat_;
  return 1;
}

int CDocObjContainer::SetReferenceDC(platform::HDC dc) {
  pageFormat_.referenceDC = dc;
  int answer = 1;
  for (int32_t i = 0; i < children_.GetCount(); ++i) {
    // The answer is that of the last child; with no children it is 1.
    answer = children_.GetAt(i)->SetReferenceDC(dc);
  }
  return answer;
}

int CDocObjContainer::SetOptions(const DocObjOptions* options) {
  if (options == nullptr) return 0;
  options_ = *options;
  int answer = 1;
  for (int32_t i = 0; i < children_.GetCount(); ++i) {
    DocObjOptions copy = options_;
    // Tables always get freeCursor 1, whatever the container's options say.
    if (children_.GetTypeAt(i) == kObjectTable) copy.freeCursor = 1;
    answer = children_.GetAt(i)->SetOptions(&copy);
  }
  return answer;
}

DocObjOptions* CDocObjContainer::GetOptions(DocObjOptions* out) {
  if (out != nullptr) *out = options_;
  return out;
}

int CDocObjContainer::SetCharFormat(const CharFormat* format) {
  if (format == nullptr) return 0;
  const int32_t m = format->mask;
  if ((m & kMaskFace) != 0) std::memcpy(charFormat_.face, format->face, sizeof charFormat_.face);
  if ((m & kMaskSize) != 0) charFormat_.size = format->size;
  if ((m & kMaskColor) != 0) charFormat_.color = format->color;
  if ((m & kMaskBold) != 0) charFormat_.bold = format->bold;
  if ((m & kMaskItalic) != 0) charFormat_.italic = format->italic;
  if ((m & kMaskHeightScale) != 0) charFormat_.heightScale = format->heightScale;
  if ((m & kMaskWidthScale) != 0) charFormat_.widthScale = format->widthScale;
  // Any mask bit above the low seven copies placement. Children receive the caller's format with
  // its mask, not the merged one.
  if ((static_cast<uint32_t>(m) & ~0x7Fu) != 0) charFormat_.placement = format->placement;
  int answer = 1;
  for (int32_t i = 0; i < children_.GetCount(); ++i) {
    answer = children_.GetAt(i)->SetCharFormat(format);
  }
  return answer;
}

int CDocObjContainer::GetCharFormat(CharFormat* out) {
  if (out == nullptr) return 0;
  *out = charFormat_;
  return 1;
}

// A container without children counts as empty.
int CDocObjContainer::IsEmpty() {
  for (int32_t i = 0; i < children_.GetCount(); ++i) {
    if (children_.GetAt(i)->IsEmpty() == 0) return 0;
  }
  return 1;
}

int32_t CDocObjContainer::CountChars() {
  int32_t count = 0;
  for (int32_t i = 0; i < children_.GetCount(); ++i) count += children_.GetAt(i)->CountChars();
  return count;
}

int32_t CDocObjContainer::CountAux() {
  int32_t count = 0;
  for (int32_t i = 0; i < children_.GetCount(); ++i) count += children_.GetAt(i)->CountAux();
  return count;
}

// Containers never merge or split; both report no change and return 0.
int CDocObjContainer::MergeFrom(CDocObject*, int, EditResult* out) {
  if (out != nullptr) out->changed = 0;
  return 0;
}

int CDocObjContainer::SplitInto(const CVedTextPos*, CDocObject*, EditResult* out) {
  if (out != nullptr) out->changed = 0;
  return 0;
}

// ---- Factory and the list's rules ----

CDocObject* CDocObjContainer::CreateChildObject(int32_t type) {
  // The unique_ptr frees the object on every failed step; an unknown type gives null. Only text
  // children get the layout reach, and a grid gets the remaining height as its text height.
  std::unique_ptr<CDocObject> object;
  switch (type) {
    case kObjectText:
      object = std::make_unique<CTextObject>();
      break;
    case kObjectTable:
      object = std::make_unique<CTableObject>();
      break;
    case kObjectGridArea:
      object = std::make_unique<CGridAreaObject>();
      break;
    default:
      return nullptr;
  }
  if (object->Initialize(renderer_, feedback_) == 0) return nullptr;
  object->SetReferenceDC(pageFormat_.referenceDC);
  object->SetOptions(&options_);
  if (type == kObjectText) object->SetLayoutReach(layoutReach_);
  object->SetCharFormat(&charFormat_);
  PageFormat copy = pageFormat_;
  if (type == kObjectGridArea) copy.textHeight = GetRemainingHeight();
  if (object->SetPageFormat(&copy) == 0) return nullptr;
  return object.release();
}

// The text goes first or last; with cellFlag set a grid follows it at once and is placed under it.
// The cursor ends on the new text.
CDocObject* CDocObjContainer::AddEmptyText(bool atEnd) {
  const int32_t index = atEnd ? children_.GetCount() : 0;
  CDocObject* text = CreateChildObject(kObjectText);
  if (text == nullptr) return nullptr;
  children_.InsertAt(index, ChildEntry{text, kObjectText, WholeHeight(text), {}});
  if (pageFormat_.cellFlag != 0) {
    CDocObject* grid = CreateChildObject(kObjectGridArea);
    if (grid != nullptr) {
      children_.InsertAt(index + 1, ChildEntry{grid, kObjectGridArea, WholeHeight(grid), {}});
      PlaceGridUnder(index + 1);
    }
  }
  children_.SetCursor(index);
  return text;
}

bool CDocObjContainer::HasTrailingGrid() const {
  const int32_t n = children_.GetCount();
  return pageFormat_.cellFlag != 0 && n > 0 && children_.GetTypeAt(n - 1) == kObjectGridArea;
}

// With a trailing grid the last text is the one before it: in [text, table, text, grid] index 2 is
// the last text.
bool CDocObjContainer::IsLastTextChild(int32_t index) const {
  const int32_t last = children_.GetCount() - 1;
  return index == (HasTrailingGrid() ? last - 1 : last);
}

// With keepLast the last text and the trailing grid are reset in place instead of removed. A
// removal that empties the list adds an empty text, so it is never left empty.
int CDocObjContainer::RemoveChildAt(int32_t index, bool keepLast) {
  CDocObject* child = children_.GetAt(index);
  if (child == nullptr) return kChildRefused;
  const bool trailingGrid = HasTrailingGrid() && index == children_.GetCount() - 1;
  if (keepLast && (IsLastTextChild(index) || trailingGrid)) {
    child->Reset();
    return kChildEmptied;
  }
  if (!DestroyChild(child)) return kChildRefused;
  children_.RemoveAt(index);
  if (children_.GetCount() == 0) AddEmptyText(false);
  return kChildRemoved;
}

int CDocObjContainer::RemoveChild(int32_t index, EditResult* out) {
  if (children_.GetTypeAt(index) == kObjectGridArea) return 0;
  // The height recorded before removal, used below to work out the change when the child is only
  // emptied.
  const int32_t noted = children_.GetHeightAt(index);
  const int answer = RemoveChildAt(index, true);
  EditResult step;
  const MoveParams toEdge{1, 0, 1};
  if (answer == kChildRemoved) {
    const int32_t c = children_.GetCursorIndex();
    // After RemoveAt the cursor names the child that followed the removed one; if it and the one
    // before are both texts they now meet and are merged.
    const bool texts =
        c > 0 && children_.GetTypeAt(c) == kObjectText && children_.GetTypeAt(c - 1) == kObjectText;
    if (!texts) {
      const bool stayed = children_.IsValid(index);
      const int32_t at = stayed ? index : index - 1;
      children_.SetCursor(at);
      CDocObject* child = children_.GetAt(at);
      if (child != nullptr) {
        child->MoveCursor(stayed ? kMoveDocumentStart : kMoveDocumentEnd, &toEdge, nullptr,
                          &step.newCursor);
        step.newCursor.PrependChild(at);
      }
    } else {
      CDocObject* before = children_.GetAt(c - 1);
      CDocObject* after = children_.GetAt(c);
      // The longer text takes in the shorter; on a tie the earlier one takes. Before with 3 chars
      // and after with 10: after takes before, c-1 is removed and the keeper moves from c to c-1.
      const bool laterTakes = before->CountChars() < after->CountChars();
      const int merged =
          laterTakes ? after->MergeFrom(before, 0, &step) : before->MergeFrom(after, 1, &step);
      if (merged == 0) return -1;
      const int32_t keeper = laterTakes ? c : c - 1;
      PrefixEditResult(&step, keeper, keeper);
      RemoveChildAt(laterTakes ? c - 1 : c, false);
      // In both cases the keeper now sits at c-1.
      children_.SetCursor(c - 1);
      // The merge's change in height goes to the keeper; the removed child's recorded height goes
      // with its entry.
      children_.AddHeightToCurrent(step.heightDelta);
      if (laterTakes) {
        // The keeper moved one place up; its paths name its new index.
        for (CVedTextPos* p :
             {&step.rangeStart, &step.rangeEnd, &step.newCursor, &step.startAux, &step.endAux}) {
          if (!p->IsEmpty()) p->pairs.front().value = c - 1;
        }
      }
    }
  } else if (answer == kChildEmptied) {
    children_.SetCursor(index);
    CDocObject* child = children_.GetAt(index);
    const MoveParams start{0, 0, 1};
    child->MoveCursor(kMoveDocumentStart, &start, nullptr, &step.newCursor);
    step.newCursor.PrependChild(index);
    const int32_t now = WholeHeight(child);
    // Recorded height is brought to the emptied child's new height.
    children_.AddHeightAt(index, now - noted);
    step.heightDelta = now - noted;
    step.changed = 1;
  }
  // Refused removals still write an empty step; a failed merge returns -1 without writing out.
  if (out != nullptr) *out = step;
  return answer;
}

int CDocObjContainer::InsertChildAtCursor(const ChildEntry& entry, CVedTextPos* out) {
  if (out != nullptr) *out = CVedTextPos();
  CDocObject* current = children_.GetCurrent();
  if (current != nullptr && children_.GetCurrentType() == kObjectText &&
      current->IsFirstLine(nullptr) == 0) {
    CDocObject* rest = CreateChildObject(kObjectText);
    if (rest == nullptr) return 0;
    EditResult split;
    if (current->SplitInto(nullptr, rest, &split) == 0) {
      DestroyChild(rest);
      return 0;
    }
    if (out != nullptr) *out = split.rangeStart;
    children_.AddHeightToCurrent(split.heightDelta);
    // The moved text records its own height: the part left behind may
    // have changed by more or less than the moved lines (paragraph gaps).
    children_.Insert(ChildEntry{rest, kObjectText, WholeHeight(rest), {}}, true);
  }
  children_.Insert(entry, false);
  return 1;
}

int32_t CDocObjContainer::GetRemainingHeight() const {
  const int32_t n = children_.GetCount();
  int32_t used = 0;
  // The last child is the trailing grid and is left out, unless it is the only child. The result
  // is rounded down to whole line pitches: textHeight 1000, used 430, pitch 50 leaves 570,
  // returned as 550; 0 when the pitch is not positive or less than a pitch is left.
  if (n == 1) {
    used = children_.GetHeightAt(0);
  } else {
    for (int32_t i = 0; i + 1 < n; ++i) used += children_.GetHeightAt(i);
  }
  const int32_t left = pageFormat_.textHeight - used;
  const int32_t pitch = pageFormat_.linePitch;
  if (pitch <= 0 || left < pitch) return 0;
  return pitch * (left / pitch);
}

void CDocObjContainer::AdjustTrailingGrid(EditResult* result) {
  // The grid is fitted again to the remaining height and the difference is added to the result:
  // texts growing by 50 cut 550 to 500, so delta gains -50.
  if (pageFormat_.cellFlag == 0 || result->heightDelta == 0 || !HasTrailingGrid()) return;
  const int32_t last = children_.GetCount() - 1;
  const int32_t remaining = GetRemainingHeight();
  const int32_t recorded = children_.GetHeightAt(last);
  if (recorded == remaining) return;
  PageFormat copy = pageFormat_;
  copy.textHeight = remaining;
  children_.GetAt(last)->ApplyPageFormat(&copy);
  children_.AddHeightAt(last, remaining - recorded);
  result->heightDelta += remaining - recorded;
  PlaceGridUnder(last);
}

StrippedPath CDocObjContainer::PopChildIndex(const CVedTextPos* pos, int32_t defaultIndex) const {
  return StripStep(pos, defaultIndex);
}

void CDocObjContainer::PrefixEditResult(EditResult* result, int32_t startChild, int32_t endChild) {
  result->PrefixChildren(startChild, endChild);
}

void CDocObjContainer::OrderPositions(CVedTextPos& a, CVedTextPos& b) {
  ::OrderPositions(*this, a, b);
}
