// The text of a text object in four linked levels: paragraphs (1), lines
// (2), character cells (3) and a spare level (4) that stays empty. The
// three upper levels are one tree laid flat: a paragraph names its first
// and last line, a line its first and last cell, and each level's list
// holds every node of the document in document order.
//
// CTextStore is the set of operations on those lists. It owns nothing; the
// text engine owns the lists, and each of its parts is a store bound to
// them. An unbound store answers 0 or no node and changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/node_list.h"
#include "model/text_records.h"

using ParagraphList = NodeList<ParagraphInfo>;
// The height last measured from one line down to another (both taken,
// with the gaps below them), and the change counts of the paragraph and
// line lists it was measured at. After typing in a long paragraph, the
// band to repaint and the spoken line-change cue both measure from the
// edited line to the end of its paragraph; the edits that know how they
// changed the heights (a run of characters linked into a line, a reflow)
// carry the height over, so that the lines are walked once, not at every
// keystroke.
struct MeasuredHeight {
  bool known = false;
  uint64_t paragraphChanges = 0;
  uint64_t lineChanges = 0;
  NodeHandle fromParagraph = kNoNode;
  NodeHandle fromLine = kNoNode;
  NodeHandle toParagraph = kNoNode;
  NodeHandle toLine = kNoNode;
  int32_t height = 0;
};

class LineList : public NodeList<LineInfo> {
 public:
  MeasuredHeight measured;
};
// The cell level: the stored records, the table of their looks, and beside
// them the anchors and the whole values of the rare cells whose values do
// not fit a record, which go with their nodes.
class CellList : public NodeList<StoredCell> {
 public:
  CellList();

  // A live cell's whole record, and the writing of one.
  void Read(NodeHandle node, CharCell* out) const;
  void Write(NodeHandle node, const CharCell& cell);
  NodeHandle InsertBefore(NodeHandle at, const CharCell& cell);
  NodeHandle InsertAfter(NodeHandle at, const CharCell& cell);

  // The look, widths, kinsoku class and squeeze mark of the live cell
  // `node`, whose record is `record`.
  const CellLook& LookOf(NodeHandle node, const StoredCell& record) const {
    return looks_[record.rare == 0 ? record.look : RareOf(node).look];
  }
  CellWidths WidthsOf(NodeHandle node, const StoredCell& record) const {
    if (record.rare == 0) return {record.glyph, record.cellWidth, 0};
    return RareOf(node).widths;
  }
  uint8_t BreakClassOf(NodeHandle node, const StoredCell& record) const {
    return record.rare == 0 ? static_cast<uint8_t>(record.breakClass) : RareOf(node).breakClass;
  }
  uint8_t SqueezeOf(NodeHandle node, const StoredCell& record) const {
    return record.rare == 0 ? static_cast<uint8_t>(record.squeeze) : RareOf(node).squeeze;
  }
  // Sets a live cell's width after its glyph and its adjustment, leaving
  // the record unwritten when they are as they were.
  void SetSpacing(NodeHandle node, StoredCell& record, int32_t cellWidth, int32_t adjustment) {
    if (record.rare == 0 && adjustment == 0 && FitsCellWidth(cellWidth)) {
      if (record.cellWidth != cellWidth) record.cellWidth = cellWidth;
      return;
    }
    SetRareSpacing(node, record, cellWidth, adjustment);
  }
  // Takes a live cell's squeeze mark away.
  void ClearSqueeze(NodeHandle node, StoredCell& record);

  // The anchor of a live cell whose record says it has one, else null.
  CVedAnchor* AnchorOf(NodeHandle node) const {
    if (RecordOf(node).anchored == 0) return nullptr;
    const auto found = anchors_.find(node);
    return found != anchors_.end() ? found->second : nullptr;
  }
  NodeHandle Remove(NodeHandle node) {
    if (!anchors_.empty()) anchors_.erase(node);
    if (!rare_.empty()) rare_.erase(node);
    return NodeList::Remove(node);
  }
  void Clear();

 private:
  struct LookHash {
    size_t operator()(const CellLook& look) const;
  };
  // The values of a cell whose record cannot hold them.
  struct RareCell {
    CellWidths widths;
    uint32_t look = 0;
    char tag[2] = {};
    uint8_t breakClass = 0;
    uint8_t squeeze = 0;
  };

  static bool FitsCellWidth(int32_t width) {
    constexpr int32_t kLimit = 1 << (StoredCell::kCellWidthBits - 1);
    return width >= -kLimit && width < kLimit;
  }
  const RareCell& RareOf(NodeHandle node) const;
  void SetRareSpacing(NodeHandle node, StoredCell& record, int32_t cellWidth, int32_t adjustment);
  // Writes everything of `cell` but its code and anchor into the record,
  // or beside it when the record cannot hold it.
  void Keep(NodeHandle node, StoredCell& record, const CharCell& cell);
  // Keeps `anchor` (null: none) for a live cell and marks its record.
  void SetAnchor(NodeHandle node, StoredCell& record, CVedAnchor* anchor);
  // The number of `look` in the table, added when it is new.
  uint32_t LookNumber(const CellLook& look) {
    return looks_[lastLook_] == look ? lastLook_ : FindLook(look);
  }
  uint32_t FindLook(const CellLook& look);
  void ForgetLooks();

  // Looks are never taken out while the list lives: a text has few.
  std::vector<CellLook> looks_;
  std::unordered_map<CellLook, uint32_t, LookHash> lookNumbers_;
  // Cells come in runs of one look: the last one found is tried first.
  uint32_t lastLook_ = 0;
  std::unordered_map<NodeHandle, CVedAnchor*> anchors_;
  std::unordered_map<NodeHandle, RareCell> rare_;
};
using SpareList = NodeList<SpareRecord>;

// Levels of the store.
inline constexpr int kLevelParagraph = 1;
inline constexpr int kLevelLine = 2;
inline constexpr int kLevelCell = 3;
inline constexpr int kLevelSpare = 4;

// Kinds of Navigate and FindParent.
inline constexpr int kNavFirst = 0;
inline constexpr int kNavCurrent = 1;
inline constexpr int kNavPrevious = 2;
inline constexpr int kNavNext = 3;
inline constexpr int kNavSelf = 4;
inline constexpr int kNavLast = 9;

// Modes of ExtractText.
inline constexpr int kExtractPlain = 1;
inline constexpr int kExtractWithPageBreaks = 0;

class CTextStore {
 public:
  CTextStore() = default;
  virtual ~CTextStore() = default;

  void Bind(ParagraphList* paragraphs, LineList* lines, CellList* cells, SpareList* spare);
  void CopyFrom(const CTextStore& other);
  bool IsBound() const;

  // With a node: inserts before it and answers the given node. With none:
  // appends and answers the new node. No node on failure.
  NodeHandle InsertBefore(NodeHandle node, const ParagraphInfo& record);
  NodeHandle InsertBefore(NodeHandle node, const LineInfo& record);
  NodeHandle InsertBefore(NodeHandle node, const CharCell& record);
  // Answers the new node. With no node, paragraphs and lines are appended
  // while a cell goes to the front of the cell list.
  NodeHandle InsertAfter(NodeHandle node, const ParagraphInfo& record);
  NodeHandle InsertAfter(NodeHandle node, const LineInfo& record);
  NodeHandle InsertAfter(NodeHandle node, const CharCell& record);

  // 1, or 0 for a node whose neighbours do not link back to it.
  int GetInfo(NodeHandle node, ParagraphInfo& out) const;
  int GetInfo(NodeHandle node, LineInfo& out) const;
  int GetInfo(NodeHandle node, CharCell& out) const;
  int SetInfo(NodeHandle node, const ParagraphInfo& record);
  int SetInfo(NodeHandle node, const LineInfo& record);
  int SetInfo(NodeHandle node, const CharCell& record);
  // Attaches an anchor to a line leaving the rest of its record as it is,
  // so pagination, which does so on every page's first line, need not
  // read the line's last cell as SetInfo does.
  int SetLineAnchor(NodeHandle line, CVedAnchor* anchor);

  NodeHandle Navigate(int level, int kind, NodeHandle node) const {
    // Stepping along cells and lines is what every walk does: it skips the
    // level dispatch.
    if (level == kLevelCell && cells_ != nullptr) {
      if (kind == kNavNext) return cells_->Next(node);
      if (kind == kNavPrevious) return cells_->Prev(node);
    } else if (level == kLevelLine && lines_ != nullptr) {
      if (kind == kNavNext) return lines_->Next(node);
      if (kind == kNavPrevious) return lines_->Prev(node);
    }
    return NavigateLevel(level, kind, node);
  }

  // The cell after `node`, and a linked cell's record in place (null as
  // GetInfo would fail), for the passes over every cell of a line, where
  // the level dispatch of Navigate and the record copies of GetInfo and
  // SetInfo would cost more than the work itself.
  NodeHandle NextCell(NodeHandle node) const {
    return cells_ != nullptr ? cells_->Next(node) : kNoNode;
  }
  StoredCell* LinkedCell(NodeHandle node) const {
    return cells_ != nullptr && cells_->LinksBack(node) ? &cells_->RecordOf(node) : nullptr;
  }
  // The record of a live cell reached from a linked one by NextCell, whose
  // links were checked as it was reached: the line composer reads and
  // writes every cell of the lines it composes this way.
  StoredCell* LiveCell(NodeHandle node) const {
    return cells_ != nullptr && cells_->IsLive(node) ? &cells_->RecordOf(node) : nullptr;
  }
  // As LiveCell, with the cell after it.
  StoredCell* LiveCell(NodeHandle node, NodeHandle* next) const {
    return cells_ != nullptr ? cells_->LiveRecord(node, next) : nullptr;
  }
  // The values of a record reached by LinkedCell or LiveCell, and the
  // setting of its width, adjustment and squeeze mark.
  CellWidths WidthsOf(NodeHandle node, const StoredCell& record) const {
    return cells_->WidthsOf(node, record);
  }
  int32_t FontIdOf(NodeHandle node, const StoredCell& record) const {
    return cells_->LookOf(node, record).fontId;
  }
  uint8_t BreakClassOf(NodeHandle node, const StoredCell& record) const {
    return cells_->BreakClassOf(node, record);
  }
  uint8_t SqueezeOf(NodeHandle node, const StoredCell& record) const {
    return cells_->SqueezeOf(node, record);
  }
  void SetSpacing(NodeHandle node, StoredCell& record, int32_t cellWidth,
                  int32_t adjustment) const {
    cells_->SetSpacing(node, record, cellWidth, adjustment);
  }
  void ClearSqueeze(NodeHandle node, StoredCell& record) const {
    cells_->ClearSqueeze(node, record);
  }
  // A linked paragraph's or line's record in place (null as GetInfo would
  // fail), for the walks over every line, where copying each record would
  // cost more than reading it.
  const ParagraphInfo* LinkedParagraph(NodeHandle node) const {
    return paragraphs_ != nullptr && paragraphs_->LinksBack(node) ? &paragraphs_->RecordOf(node)
                                                                  : nullptr;
  }
  const LineInfo* LinkedLine(NodeHandle node) const {
    return lines_ != nullptr && lines_->LinksBack(node) ? &lines_->RecordOf(node) : nullptr;
  }
  int IsFirst(int level, NodeHandle node) const;
  int IsLast(int level, NodeHandle node) const;

  // Children of a paragraph (level 2) or of a line (level 3).
  int GetChildRange(int level, NodeHandle parent, NodeHandle& first, NodeHandle& last) const;
  NodeHandle GetChild(int level, bool last, NodeHandle parent) const;
  int IsChildEdge(int level, bool last, NodeHandle parent, NodeHandle node) const;
  // The paragraph (level 1) of a line or the line (level 2) of a cell.
  NodeHandle FindParent(int level, int kind, NodeHandle start, NodeHandle child) const;

  NodeHandle Earlier(int level, NodeHandle a, NodeHandle b) const;
  NodeHandle Remove(int level, NodeHandle node);
  NodeHandle RemoveRange(int level, NodeHandle a, NodeHandle b);
  void ClearLevel(int level);
  void ClearAll();
  int32_t Count(int level) const;
  int32_t IndexOf(int level, NodeHandle node) const;
  int IsEmptyDocument() const;

  // The text of the cells from `first` to `last` inclusive (to the end of
  // the text when `last` is not met).
  std::string ExtractText(int mode, NodeHandle first, NodeHandle last) const;

  NodeHandle CurrentNode(int level) const;
  void SetCurrentNode(int level, NodeHandle node);

  // The height measured last, when it still holds for the lists as they
  // are; null otherwise.
  const MeasuredHeight* HeldHeight() const;
  // A cache: the lists' content stays as it is.
  void KeepHeight(const MeasuredHeight& measured) const;
  // After a change that kept every line's height and place: the height
  // measured before it, if it held then, holds still.
  void CarryHeight(bool heldBefore);

 protected:
  ParagraphList* paragraphs_ = nullptr;
  LineList* lines_ = nullptr;
  CellList* cells_ = nullptr;
  SpareList* spare_ = nullptr;
  NodeHandle currentParagraph_ = kNoNode;
  NodeHandle currentLine_ = kNoNode;
  NodeHandle currentCell_ = kNoNode;
  NodeHandle currentSpare_ = kNoNode;

 private:
  // Calls `visit` with the list of a level; answers `fallback` for an
  // unbound store or an unknown level.
  template <typename Result, typename Visit>
  Result WithLevel(int level, Result fallback, Visit visit) const;
  NodeHandle NavigateLevel(int level, int kind, NodeHandle node) const;

  // `record` with its end taken from its last cell's code.
  LineInfo WithEnd(const LineInfo& record) const;
  // Keeps the end of the line whose last cell is `cell` after that cell's
  // code changed how a line would end there.
  void RefreshEndOfLineEndingAt(NodeHandle cell);

  template <typename Record>
  NodeHandle Before(NodeList<Record>* list, NodeHandle node, const Record& record);
  template <typename Record>
  static int Get(const NodeList<Record>* list, NodeHandle node, Record& out);
  template <typename Record>
  static int Set(NodeList<Record>* list, NodeHandle node, const Record& record);
};
