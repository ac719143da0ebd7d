/*
 * Keeps a document's text as four linked node lists (paragraphs, lines, character cells and a
 * spare level), with CellList packing each cell into a compact record and CTextStore giving access
 * by level number. CellList gives each distinct combination of font, colour and styling a look
 * number, and equal looks share one. Any cell whose values do not fit the packed fields is moved
 * into a side table of rare cells keyed by node, and anchors live in another side table.
 * CTextStore does not own the lists: Bind points it at them, and most queries and edits on a level
 * that is not bound give back an empty result. Paragraph and line setters note a change on their
 * list, and a cached height is believed only while the change counts it was stamped with still
 * match.
 */
#include "model/text_store.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "model/invariant.h"
#include "model/line_composer.h"

// Look 0 is always the default CellLook, registered here and again by every Clear.
CellList::CellList() { ForgetLooks(); }

size_t CellList::LookHash::operator()(const CellLook& look) const {
  // Packs the decoration, then font and colour, then design with placement into three 64-bit
  // words, each byte field in its own 8-bit lane, and folds them into one value by multiply and
  // xor-shift rounds.
  const auto decoration = static_cast<uint64_t>(look.decoration.underline) |
                          static_cast<uint64_t>(look.decoration.strikeOut) << 8 |
                          static_cast<uint64_t>(look.decoration.enclosure) << 16 |
                          static_cast<uint64_t>(look.decoration.shading) << 24 |
                          static_cast<uint64_t>(look.decoration.color) << 32;
  // The font id is cast through uint32_t first so that a negative id does not sign-extend over the
  // colour held in the high half.
  const auto rest = static_cast<uint64_t>(static_cast<uint32_t>(look.fontId)) |
                    static_cast<uint64_t>(look.color) << 32;
  const auto design =
      static_cast<uint64_t>(look.design.shadow) | static_cast<uint64_t>(look.design.hollow) << 8 |
      static_cast<uint64_t>(look.design.reverse) << 16 |
      static_cast<uint64_t>(look.design.spare) << 24 | static_cast<uint64_t>(look.placement) << 32;
  // Mixed so that looks differing in one field spread over the buckets.
  constexpr uint64_t kMix = 0x9E3779B97F4A7C15ull;
  uint64_t h = rest * kMix;
  h = (h ^ (h >> 29) ^ decoration) * kMix;
  h = (h ^ (h >> 29) ^ design) * kMix;
  // The final xor brings the high half into the low bits, which are all that is kept when size_t
  // is 32 bits wide.
  return static_cast<size_t>(h ^ (h >> 32));
}

void CellList::ForgetLooks() {
  looks_.assign(1, CellLook{});
  lookNumbers_.clear();
  lookNumbers_.emplace(CellLook{}, 0);
  lastLook_ = 0;
}

uint32_t CellList::FindLook(const CellLook& look) {
  // try_emplace offers the next free index, and an existing look keeps its number, so looks_[n] is
  // always the look numbered n. Example: with looks 0 and 1 known, a new look gets 2 and is
  // appended at index 2.
  const auto [found, added] = lookNumbers_.try_emplace(look, static_cast<uint32_t>(looks_.size()));
  if (added) looks_.push_back(look);
  lastLook_ = found->second;
  return lastLook_;
}

void CellList::Read(NodeHandle node, CharCell* out) const {
  // Written field by field into the caller's record: reading cells is what
  // every measuring walk does.
  const StoredCell& record = RecordOf(node);
  out->code = record.code;
  // The anchor table is searched only when the record's flag says it holds an entry.
  out->anchor = record.anchored != 0 ? AnchorOf(node) : nullptr;
  uint32_t look = record.look;
  if (record.rare == 0) {
    // A packed cell keeps no tag: Keep packs only cells whose tag equals the usual tag for their
    // code and whose adjustment is 0, so both are derived again here.
    CLineComposer::UsualTag(record.code, out->tag);
    out->breakClass = static_cast<uint8_t>(record.breakClass);
    out->squeeze = static_cast<uint8_t>(record.squeeze);
    out->glyphWidth = record.glyph;
    out->cellWidth = record.cellWidth;
    out->adjustment = 0;
  } else {
    const RareCell& rare = RareOf(node);
    // A record's own look field is reset when the cell turns rare; the look number then lives in
    // the side entry, where it may exceed the packed field's range.
    look = rare.look;
    out->tag[0] = rare.tag[0];
    out->tag[1] = rare.tag[1];
    out->breakClass = rare.breakClass;
    out->squeeze = rare.squeeze;
    out->glyphWidth = rare.widths.glyph;
    out->cellWidth = rare.widths.cell;
    out->adjustment = rare.widths.adjustment;
  }
  const CellLook& kept = looks_[look];
  out->fontId = kept.fontId;
  out->color = kept.color;
  out->placement = kept.placement;
  out->decoration = kept.decoration;
  out->design = kept.design;
}

// Keep runs before SetAnchor: Keep's rare path carries over the old anchored flag, and SetAnchor
// then sets it from the new cell.
void CellList::Write(NodeHandle node, const CharCell& cell) {
  StoredCell& record = RecordOf(node);
  record.code = cell.code;
  Keep(node, record, cell);
  SetAnchor(node, record, cell.anchor);
}

// Chooses the packed or the rare form. Example: a cell with adjustment 3, or a glyph width of
// 40000 (beyond int16), goes to rare_. Writing it again with adjustment 0 and fitting widths
// erases the rare entry and packs it again.
void CellList::Keep(NodeHandle node, StoredCell& record, const CharCell& cell) {
  constexpr uint32_t kLookLimit = 1u << StoredCell::kLookBits;
  constexpr uint8_t kBreakClassLimit = 1u << StoredCell::kBreakClassBits;
  // The look is numbered before the fit test, so a rare cell still shares its look through looks_.
  const uint32_t look =
      LookNumber({cell.fontId, cell.color, cell.decoration, cell.design, cell.placement});
  char usual[2];
  CLineComposer::UsualTag(cell.code, usual);
  const bool fits = look < kLookLimit && cell.breakClass < kBreakClassLimit && cell.squeeze <= 1 &&
                    cell.glyphWidth >= std::numeric_limits<int16_t>::min() &&
                    cell.glyphWidth <= std::numeric_limits<int16_t>::max() &&
                    FitsCellWidth(cell.cellWidth) && cell.adjustment == 0 &&
                    cell.tag[0] == usual[0] && cell.tag[1] == usual[1];
  if (!fits) {
    RareCell& rare = rare_[node];
    rare.widths = {cell.glyphWidth, cell.cellWidth, cell.adjustment};
    rare.look = look;
    std::copy(std::begin(cell.tag), std::end(cell.tag), rare.tag);
    rare.breakClass = cell.breakClass;
    rare.squeeze = cell.squeeze;
    // The packed record is reset so no stale packed field survives the switch, but code and
    // anchored are kept, since both forms hold them in the record.
    const StoredCell kept = record;
    record = StoredCell{};
    record.code = kept.code;
    record.anchored = kept.anchored;
    record.rare = 1;
    return;
  }
  // The map is touched only when the record says the cell was rare, sparing a lookup in the common
  // case.
  if (record.rare != 0) rare_.erase(node);
  record.rare = 0;
  record.look = look;
  record.glyph = static_cast<int16_t>(cell.glyphWidth);
  record.cellWidth = cell.cellWidth;
  record.breakClass = cell.breakClass;
  record.squeeze = cell.squeeze;
}

NodeHandle CellList::InsertBefore(NodeHandle at, const CharCell& cell) {
  // The blank record is linked first because the side tables are keyed by the node handle; a
  // failed link returns kNoNode and writes nothing.
  const NodeHandle added = NodeList::InsertBefore(at, StoredCell{});
  if (added != kNoNode) Write(added, cell);
  return added;
}

NodeHandle CellList::InsertAfter(NodeHandle at, const CharCell& cell) {
  const NodeHandle added = NodeList::InsertAfter(at, StoredCell{});
  if (added != kNoNode) Write(added, cell);
  return added;
}

const CellList::RareCell& CellList::RareOf(NodeHandle node) const {
  // A missing entry reads as a default-built rare cell, so a reference is returned in every case.
  static const RareCell kNone;
  const auto found = rare_.find(node);
  return found != rare_.end() ? found->second : kNone;
}

// Skips the rewrite when a rare cell already holds these widths. Otherwise the whole cell is
// rebuilt and passed through Keep, so the cell may change form: for example, an adjustment going
// back to 0 with a fitting width packs it again.
void CellList::SetRareSpacing(NodeHandle node, StoredCell& record, int32_t cellWidth,
                              int32_t adjustment) {
  if (record.rare != 0) {
    const CellWidths& kept = RareOf(node).widths;
    if (kept.cell == cellWidth && kept.adjustment == adjustment) return;
  }
  CharCell cell;
  Read(node, &cell);
  cell.cellWidth = cellWidth;
  cell.adjustment = adjustment;
  Keep(node, record, cell);
}

// Clears only the squeeze flag and leaves the cell in its current form; a rare cell without a side
// entry is left alone.
void CellList::ClearSqueeze(NodeHandle node, StoredCell& record) {
  if (record.rare == 0) {
    if (record.squeeze != 0) record.squeeze = 0;
    return;
  }
  const auto found = rare_.find(node);
  if (found != rare_.end()) found->second.squeeze = 0;
}

void CellList::SetAnchor(NodeHandle node, StoredCell& record, CVedAnchor* anchor) {
  record.anchored = anchor != nullptr ? 1 : 0;
  if (anchor != nullptr) {
    anchors_[node] = anchor;
  } else if (!anchors_.empty()) {
    anchors_.erase(node);
  }
}

void CellList::Clear() {
  // Every side entry is keyed by node, so all are dropped together with the nodes, and look
  // numbering restarts from the default look.
  anchors_.clear();
  rare_.clear();
  ForgetLooks();
  NodeList::Clear();
}

// The lists are held by pointer, so a const store still reaches them
// mutably; only the mutating operations below use that.
template <typename Result, typename Visit>
Result CTextStore::WithLevel(int level, Result fallback, Visit visit) const {
  // An unbound store answers every level with the fallback. A bound one gives it too for an
  // unknown level number or a level whose list is null.
  if (!IsBound()) return fallback;
  switch (level) {
    case kLevelParagraph:
      return paragraphs_ != nullptr ? visit(*paragraphs_) : fallback;
    case kLevelLine:
      return lines_ != nullptr ? visit(*lines_) : fallback;
    case kLevelCell:
      return cells_ != nullptr ? visit(*cells_) : fallback;
    case kLevelSpare:
      return spare_ != nullptr ? visit(*spare_) : fallback;
    default:
      return fallback;
  }
}

void CTextStore::Bind(ParagraphList* paragraphs, LineList* lines, CellList* cells,
                      SpareList* spare) {
  // Only pointers are kept; the lists belong to the caller, and CopyFrom makes two stores share
  // them.
  paragraphs_ = paragraphs;
  lines_ = lines;
  cells_ = cells;
  spare_ = spare;
}

void CTextStore::CopyFrom(const CTextStore& other) {
  Bind(other.paragraphs_, other.lines_, other.cells_, other.spare_);
  currentParagraph_ = other.currentParagraph_;
  currentLine_ = other.currentLine_;
  currentCell_ = other.currentCell_;
  currentSpare_ = other.currentSpare_;
}

bool CTextStore::IsBound() const {
  // The store counts as bound once any one list is set; each level is still checked on its own
  // before use.
  return paragraphs_ != nullptr || lines_ != nullptr || cells_ != nullptr || spare_ != nullptr;
}

template <typename Record>
NodeHandle CTextStore::Before(NodeList<Record>* list, NodeHandle node, const Record& record) {
  // Returns kNoNode for an unbound list or a given place that is not live. Otherwise it returns
  // the given node, and returns the new node only when node is kNoNode.
  if (list == nullptr || (node != kNoNode && !list->IsLive(node))) return kNoNode;
  const NodeHandle added = list->InsertBefore(node, record);
  return node == kNoNode ? added : node;
}

NodeHandle CTextStore::InsertBefore(NodeHandle node, const ParagraphInfo& record) {
  return Before(paragraphs_, node, record);
}
NodeHandle CTextStore::InsertBefore(NodeHandle node, const LineInfo& record) {
  // Line records always pass through WithEnd, so their end kind follows their last cell whatever
  // the caller set.
  return Before(lines_, node, WithEnd(record));
}
NodeHandle CTextStore::InsertBefore(NodeHandle node, const CharCell& record) {
  if (cells_ == nullptr || (node != kNoNode && !cells_->IsLive(node))) return kNoNode;
  const NodeHandle added = cells_->InsertBefore(node, record);
  return node == kNoNode ? added : node;
}

NodeHandle CTextStore::InsertAfter(NodeHandle node, const ParagraphInfo& record) {
  if (paragraphs_ == nullptr || (node != kNoNode && !paragraphs_->IsLive(node))) return kNoNode;
  // With no node to follow, InsertBefore with kNoNode places the paragraph; the new node is
  // returned in both branches, unlike InsertBefore above.
  return node == kNoNode ? paragraphs_->InsertBefore(kNoNode, record)
                         : paragraphs_->InsertAfter(node, record);
}
NodeHandle CTextStore::InsertAfter(NodeHandle node, const LineInfo& record) {
  if (lines_ == nullptr || (node != kNoNode && !lines_->IsLive(node))) return kNoNode;
  return node == kNoNode ? lines_->InsertBefore(kNoNode, WithEnd(record))
                         : lines_->InsertAfter(node, WithEnd(record));
}
NodeHandle CTextStore::InsertAfter(NodeHandle node, const CharCell& record) {
  if (cells_ == nullptr || (node != kNoNode && !cells_->IsLive(node))) return kNoNode;
  return cells_->InsertAfter(node, record);
}

const MeasuredHeight* CTextStore::HeldHeight() const {
  if (paragraphs_ == nullptr || lines_ == nullptr) return nullptr;
  const MeasuredHeight& measured = lines_->measured;
  // The cached height is used only if it was stamped with both lists' current change counts, so
  // any noted paragraph or line change invalidates it.
  const bool holds = measured.known && measured.paragraphChanges == paragraphs_->changes() &&
                     measured.lineChanges == lines_->changes();
  return holds ? &measured : nullptr;
}

// Writes into lines_ although const, through the held pointer; the counts stamped here are what
// HeldHeight compares.
void CTextStore::KeepHeight(const MeasuredHeight& measured) const {
  if (paragraphs_ == nullptr || lines_ == nullptr) return;
  lines_->measured = measured;
  lines_->measured.known = true;
  lines_->measured.paragraphChanges = paragraphs_->changes();
  lines_->measured.lineChanges = lines_->changes();
}

void CTextStore::CarryHeight(bool heldBefore) {
  // Re-stamps the existing measurement with the counts after an edit, so a height valid before it
  // stays valid. heldBefore may be true only when lines_ is bound, as lines_ is read before
  // KeepHeight's check.
  if (heldBefore) KeepHeight(lines_->measured);
}

int CTextStore::SetLineAnchor(NodeHandle line, CVedAnchor* anchor) {
  // Sets the anchor without noting a change, so a held height survives it.
  if (lines_ == nullptr || !lines_->LinksBack(line)) return 0;
  lines_->RecordOf(line).anchor = anchor;
  return 1;
}

LineInfo CTextStore::WithEnd(const LineInfo& record) const {
  LineInfo kept = record;
  const StoredCell* last = LinkedCell(record.lastCell);
  // A last cell that is not linked gives kWrapped.
  kept.end = last != nullptr ? LineEndOf(last->code) : LineEnd::kWrapped;
  return kept;
}

void CTextStore::RefreshEndOfLineEndingAt(NodeHandle cell) {
  // Rare (a cell rewritten into or out of a break), so a scan of the line
  // records is cheap enough.
  if (lines_ == nullptr) return;
  // Every line whose last cell is this one is updated, and the change is noted even when none
  // matched.
  for (NodeHandle line = lines_->head(); line != kNoNode; line = lines_->Next(line)) {
    LineInfo& record = lines_->RecordOf(line);
    if (record.lastCell == cell) record.end = LineEndOf(cells_->RecordOf(cell).code);
  }
  lines_->NoteChange();
}

template <typename Record>
int CTextStore::Get(const NodeList<Record>* list, NodeHandle node, Record& out) {
  if (list == nullptr || !list->LinksBack(node)) return 0;
  out = list->RecordOf(node);
  return 1;
}

template <typename Record>
int CTextStore::Set(NodeList<Record>* list, NodeHandle node, const Record& record) {
  if (list == nullptr || !list->LinksBack(node)) return 0;
  list->RecordOf(node) = record;
  // Noting the change drops any held height.
  list->NoteChange();
  return 1;
}

int CTextStore::GetInfo(NodeHandle node, ParagraphInfo& out) const {
  return Get(paragraphs_, node, out);
}
int CTextStore::GetInfo(NodeHandle node, LineInfo& out) const { return Get(lines_, node, out); }
int CTextStore::GetInfo(NodeHandle node, CharCell& out) const {
  if (cells_ == nullptr || !cells_->LinksBack(node)) return 0;
  cells_->Read(node, &out);
  return 1;
}
int CTextStore::SetInfo(NodeHandle node, const ParagraphInfo& record) {
  return Set(paragraphs_, node, record);
}
int CTextStore::SetInfo(NodeHandle node, const LineInfo& record) {
  return Set(lines_, node, WithEnd(record));
}
int CTextStore::SetInfo(NodeHandle node, const CharCell& record) {
  const StoredCell* old = LinkedCell(node);
  if (old == nullptr) return 0;
  // The old code is read before Write replaces it; only a change of line end kind, such as a
  // letter rewritten into a paragraph end, needs the lines refreshed.
  const bool endChanges = LineEndOf(old->code) != LineEndOf(record.code);
  cells_->Write(node, record);
  if (endChanges) RefreshEndOfLineEndingAt(node);
  return 1;
}

NodeHandle CTextStore::NavigateLevel(int level, int kind, NodeHandle node) const {
  return WithLevel(level, kNoNode, [&](const auto& list) {
    switch (kind) {
      case kNavFirst:
        return list.head();
      case kNavCurrent:
        // kNavCurrent ignores node and answers the level's current node.
        return CurrentNode(level);
      case kNavPrevious:
        return list.Prev(node);
      case kNavNext:
        return list.Next(node);
      case kNavSelf:
        return node;
      case kNavLast:
        return list.tail();
      default:
        return kNoNode;
    }
  });
}

int CTextStore::IsFirst(int level, NodeHandle node) const {
  return WithLevel(
      level, 0, [&](const auto& list) { return node != kNoNode && list.head() == node ? 1 : 0; });
}

int CTextStore::IsLast(int level, NodeHandle node) const {
  return WithLevel(
      level, 0, [&](const auto& list) { return node != kNoNode && list.tail() == node ? 1 : 0; });
}

int CTextStore::GetChildRange(int level, NodeHandle parent, NodeHandle& first,
                              NodeHandle& last) const {
  // level is the children's level: kLevelLine reads a paragraph's line range, kLevelCell a line's
  // cell range, and other levels give 0.
  if (level == kLevelLine) {
    ParagraphInfo info;
    if (GetInfo(parent, info) == 0) return 0;
    first = info.firstLine;
    last = info.lastLine;
    return 1;
  }
  if (level == kLevelCell) {
    LineInfo info;
    if (GetInfo(parent, info) == 0) return 0;
    first = info.firstCell;
    last = info.lastCell;
    return 1;
  }
  return 0;
}

NodeHandle CTextStore::GetChild(int level, bool last, NodeHandle parent) const {
  NodeHandle first = kNoNode;
  NodeHandle final = kNoNode;
  if (GetChildRange(level, parent, first, final) == 0) return kNoNode;
  return last ? final : first;
}

int CTextStore::IsChildEdge(int level, bool last, NodeHandle parent, NodeHandle node) const {
  const NodeHandle edge = GetChild(level, last, parent);
  // kNoNode never counts as an edge, so a parent with no such child matches nothing.
  return edge != kNoNode && edge == node ? 1 : 0;
}

NodeHandle CTextStore::FindParent(int level, int kind, NodeHandle start, NodeHandle child) const {
  if (level != kLevelParagraph && level != kLevelLine) return kNoNode;
  // First, last and current are answered from the parent level alone, whatever child is given.
  if (kind == kNavFirst || kind == kNavLast) return Navigate(level, kind, kNoNode);
  if (kind == kNavCurrent) return CurrentNode(level);
  // Self searches forward from start, start included.
  if (kind == kNavSelf) kind = kNavNext;
  if (kind != kNavPrevious && kind != kNavNext) return kNoNode;

  const int childLevel = level + 1;
  NodeHandle candidate =
      start != kNoNode ? start : Navigate(level, kind == kNavNext ? kNavFirst : kNavLast, kNoNode);
  while (candidate != kNoNode) {
    NodeHandle first = kNoNode;
    NodeHandle last = kNoNode;
    if (GetChildRange(childLevel, candidate, first, last) != 0) {
      for (NodeHandle c = first; c != kNoNode; c = Navigate(childLevel, kNavNext, c)) {
        if (c == child) return candidate;
        if (c == last) break;
      }
    }
    candidate = Navigate(level, kind, candidate);
  }
  return kNoNode;
}

// Gives whichever of the two nodes comes first in the level's list, or kNoNode if either is
// kNoNode.
NodeHandle CTextStore::Earlier(int level, NodeHandle a, NodeHandle b) const {
  if (a == kNoNode || b == kNoNode) return kNoNode;
  if (a == b) return a;
  // Walks out from `a` both ways at once, so the cost is the distance
  // between the two (or to the nearer end), not the distance from the head.
  return WithLevel(level, kNoNode, [&](const auto& list) {
    // A node that is not in the list never comes first.
    if (!list.IsLive(a)) return list.IsLive(b) ? b : kNoNode;
    if (!list.IsLive(b)) return a;
    // A list's ends are known without a walk: a position is often
    // compared with its text's start or end.
    if (list.Prev(b) == kNoNode || list.Next(a) == kNoNode) return b;
    if (list.Prev(a) == kNoNode || list.Next(b) == kNoNode) return a;
    NodeHandle forward = a;
    NodeHandle backward = a;
    while (true) {
      forward = list.Next(forward);
      backward = list.Prev(backward);
      // Example: in x a y b z, step one moves forward to y and back to x, and step two meets b
      // going forward, so a comes first. A backward walk that falls off the head means b lies
      // ahead.
      if (forward == b || backward == kNoNode) return a;
      if (backward == b || forward == kNoNode) return b;
    }
  });
}

NodeHandle CTextStore::Remove(int level, NodeHandle node) {
  return WithLevel(level, kNoNode,
                   [&](auto& list) { return list.IsLive(node) ? list.Remove(node) : kNoNode; });
}

NodeHandle CTextStore::RemoveRange(int level, NodeHandle a, NodeHandle b) {
  // An end that is not in the list would never be met: the removal would
  // run on to the end of the text.
  const bool live = WithLevel(level, false, [&](const auto& list) {
    return (a == kNoNode || list.IsLive(a)) && (b == kNoNode || list.IsLive(b));
  });
  if (!LEXORA_CHECK(live, "a range is removed between live nodes")) return kNoNode;
  // A kNoNode end passes the live check, but Earlier then gives kNoNode, so nothing is removed.
  const NodeHandle first = Earlier(level, a, b);
  if (first == kNoNode) return kNoNode;
  const NodeHandle last = first == a ? b : a;
  NodeHandle node = first;
  while (true) {
    const bool atLast = node == last;
    // Read before Remove while the node is still linked. Stopping at the tail ends the walk even
    // when last is never met; the node after the last one removed is returned.
    const bool wasTail = IsLast(level, node) != 0;
    const NodeHandle after = Remove(level, node);
    if (atLast || wasTail) return after;
    node = after;
  }
}

void CTextStore::ClearLevel(int level) {
  WithLevel(level, 0, [](auto& list) {
    list.Clear();
    return 0;
  });
}

void CTextStore::ClearAll() {
  // Walks every level number from paragraph to spare; any number between them that names no level
  // reaches WithLevel's fallback and clears nothing.
  for (int level = kLevelParagraph; level <= kLevelSpare; ++level) ClearLevel(level);
}

int32_t CTextStore::Count(int level) const {
  if (level == kLevelSpare) return 0;
  return WithLevel(level, 0, [](const auto& list) { return list.count(); });
}

int32_t CTextStore::IndexOf(int level, NodeHandle node) const {
  if (node == kNoNode || level == kLevelSpare) return -1;
  return WithLevel(level, -1, [&](const auto& list) {
    // Positions are 1-based, so the head is 1; -1 means not found, and each call walks from the
    // head.
    int32_t index = 1;
    for (NodeHandle n = list.head(); n != kNoNode; n = list.Next(n), ++index) {
      if (n == node) return index;
    }
    return -1;
  });
}

int CTextStore::IsEmptyDocument() const {
  // Empty means one paragraph, one line and one cell, with the current cell holding the end mark.
  if (Count(kLevelParagraph) != 1 || Count(kLevelLine) != 1 || Count(kLevelCell) != 1) return 0;
  CharCell cell;
  return GetInfo(currentCell_, cell) != 0 && cell.code == kCodeEndOfText ? 1 : 0;
}

std::string CTextStore::ExtractText(int mode, NodeHandle first, NodeHandle last) const {
  std::string text;
  if (cells_ == nullptr) return text;
  // Copies from first through last inclusive, stopping early at a node that is not live.
  for (NodeHandle node = first; cells_->IsLive(node); node = cells_->Next(node)) {
    const uint16_t code = cells_->RecordOf(node).code;
    // In plain mode a page break becomes a line break; control codes other than breaks and tabs
    // are dropped.
    if (code == kCodeParagraphEnd || (code == kCodePageBreak && mode == kExtractPlain)) {
      text += "\r\n";
    } else if (code == kCodePageBreak) {
      text += '\f';
    } else if (code == kCodeTab) {
      text += '\t';
    } else if (!IsControlCode(code)) {
      // A two-byte code is written high byte first: code 0x82A0 gives the byte 0x82 and then 0xA0.
      if (code > 0xFF) text += static_cast<char>(code >> 8);
      text += static_cast<char>(code & 0xFF);
    }
    if (node == last) break;
  }
  return text;
}

NodeHandle CTextStore::CurrentNode(int level) const {
  // Unknown levels have no current node.
  switch (level) {
    case kLevelParagraph:
      return currentParagraph_;
    case kLevelLine:
      return currentLine_;
    case kLevelCell:
      return currentCell_;
    case kLevelSpare:
      return currentSpare_;
    default:
      return kNoNode;
  }
}

void CTextStore::SetCurrentNode(int level, NodeHandle node) {
  // A level number outside the four is ignored.
  switch (level) {
    case kLevelParagraph:
      currentParagraph_ = node;
      break;
    case kLevelLine:
      currentLine_ = node;
      break;
    case kLevelCell:
      currentCell_ = node;
      break;
    case kLevelSpare:
      currentSpare_ = node;
      break;
    default:
      break;
  }
}
