// The editing part of a text engine: inserts, overwrites and deletes
// cells, applies formats to ranges, keeps every touched paragraph composed
// into lines and reports each change in an EditResult.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "model/doc_object.h"
#include "model/line_composer.h"
#include "model/text_formats.h"
#include "model/text_navigator.h"
#include "model/text_store.h"

class CDocRenderer;

class CTextEditor : public CTextStore {
 public:
  // Binds once; a second call on a bound editor changes nothing.
  int Init(CDocRenderer* renderer, PageFormat* pageFormat, DocObjOptions* options,
           CTextNavigator* navigator, CTextFormats* formats);

  int InsertText(const CVedTextPos* pos, std::string_view text, const CharCell& cellTemplate,
                 EditResult* out);
  int OverwriteText(const CVedTextPos* pos, std::string_view text, const CharCell& cellTemplate,
                    EditResult* out);
  int DeleteChar(const CVedTextPos* pos, EditResult* out);
  int DeleteRange(const CVedTextPos* from, const CVedTextPos* to, EditResult* out);
  int ApplyCharFont(const CharFormat& format, const CVedTextPos* from, const CVedTextPos* to,
                    EditResult* out);
  int ApplyDecoration(const CharDecoration& decoration, const CVedTextPos* from,
                      const CVedTextPos* to, EditResult* out);
  int ApplyDesign(const CharDesign& design, const CVedTextPos* from, const CVedTextPos* to,
                  EditResult* out);
  // `caretCell`, when given, is the caller's caret: a blank that centring
  // or right-aligning takes away under it hands it to the cell that takes
  // its place.
  int ApplyParaFormat(const CVedTextPos* from, const CVedTextPos* to, const ParaFormat& format,
                      EditResult* out, NodeHandle* caretCell = nullptr);
  int NewDocument(const CharCell& cellTemplate);
  int32_t LineRightEdge(NodeHandle paragraph) const;
  static void NoChangeResult(const CVedTextPos& pos, EditResult* out);

  // Line composition.
  NodeHandle ComposeLine(const ParagraphInfo& paragraph, NodeHandle first, NodeHandle last,
                         int32_t lineNumber, LineInfo* out);
  // Recomposes a paragraph from a line on (its first line when none);
  // adds the change of the paragraph's height to `heightDelta`. With
  // `cleanFrom`, the first of the cells at the paragraph's end that are as
  // they were when their lines were composed (and the paragraph's record
  // and line count right), the reflow ends at the first line past the
  // edit that begins where an old line began.
  // `continuing` goes on with lines left for later: from a line whose
  // number in the paragraph is not counted, meeting no old line.
  int ReflowParagraph(NodeHandle paragraph, NodeHandle line, int32_t* heightDelta,
                      NodeHandle cleanFrom = kNoNode, bool continuing = false);
  int ReflowRange(const TextNodes& from, const TextNodes& to, int32_t* heightDelta);

  // ---- Lines left for later
  // A reflow that has composed `height` twips of lines (0: no limit) and
  // still runs on leaves the rest of its paragraph as it stood, the cells
  // after its last line joined to the next old line, and goes on from
  // there at ContinueLayout. One paragraph at most has lines left so: a
  // reflow in another one lays its own out whole.
  void SetLayoutReach(int32_t height) { layoutReach_ = height; }
  bool HasLaterLayout() const { return pendingParagraph_ != kNoNode; }
  // Composes `height` twips more of what is left (0: all of it); answers 0
  // when nothing was left, else the change as an edit reports it.
  int ContinueLayout(int32_t height, EditResult* out);
  // The height of the composed lines from `line` on, up to `limit`: the
  // limit when nothing is left for later in the paragraph or not within
  // it, -1 when `line` lies in what is left.
  int32_t ComposedHeightFrom(NodeHandle paragraph, NodeHandle line, int32_t limit) const;
  // For a store cleared or built anew.
  void ForgetLaterLayout() {
    pendingParagraph_ = kNoNode;
    pendingLine_ = kNoNode;
  }

  ParagraphInfo MakeDefaultParagraph() const;
  LineInfo MakeLineRecord(const ParagraphInfo& paragraph, bool firstLine) const;
  int MakeSpecialCell(uint16_t code, CharCell* out) const;
  // Gives a control cell (break, end of text) its display tag.
  static void SetDisplayTag(CharCell* cell);

  // Prepared cells, as a stored block brings them in.
  // Links a cell before the cell of `at`, in its line, without reflowing;
  // answers the new cell.
  NodeHandle LinkCellBefore(const TextNodes& at, const CharCell& cell);
  // The same for a run of cells, in order, with the line's record updated
  // once; `first` and `last` are the new cells at its ends (no node for
  // an empty run). 0 when not every cell could be linked.
  int LinkCellsBefore(const TextNodes& at, std::span<const CharCell> cells, NodeHandle* first,
                      NodeHandle* last);
  // Links a break cell (12 or 13) before the cell of `at` and splits the
  // paragraph after it: the paragraph that ends with the break takes the
  // `head` record, the new one after it `tail` (their line fields are
  // ignored). Both are reflowed and the change of their height is added to
  // `heightDelta`; `at` follows its cell and `breakNode` gets the break.
  int SplitParagraph(TextNodes* at, const CharCell& breakCell, const ParagraphInfo& head,
                     const ParagraphInfo& tail, int32_t* heightDelta, NodeHandle* breakNode);
  // A replacement is one reflow: the next deletion inside a paragraph
  // leaves the lines it changed as they are, owed to the insertion that
  // follows at the same place, whose reflow lays them out with its own.
  void HoldDeletionLayout() {
    holdingLayout_ = true;
    heldEditKeptLines_ = true;
  }
  // Whether the held deletion and every reflow since kept each line of
  // the text with its height.
  bool HeldEditKeptLines() const { return heldEditKeptLines_; }
  // Lays out what is still owed (the insertion did not come or failed);
  // answers the change of height that made. Ends the hold.
  int32_t FinishHeldLayout();
  // Whether a held deletion's lines are still owed to an insertion.
  bool OwesHeldLayout() const { return owedLayout_.cell != kNoNode; }

  // Takes the anchors off the lines of `paragraph`: a line that moved into
  // it from another paragraph keeps its node, but a path its anchor holds
  // still names the paragraph it left.
  void DetachLineAnchors(NodeHandle paragraph);

 private:
  // Where text goes in: the cell it goes before, with its line and paragraph.
  struct InsertPoint {
    TextNodes nodes;
    int32_t inserted = 0;
    NodeHandle firstInserted = kNoNode;
    NodeHandle lastInserted = kNoNode;
  };

  int InsertChars(InsertPoint& at, std::string_view run, const CharCell& cellTemplate);
  // Measures and links a piece of a run, in the buffers given.
  int InsertPiece(InsertPoint& at, std::string_view piece, const CharCell& cellTemplate,
                  const CKinsokuClassifier& kinsoku, std::vector<int32_t>* widths,
                  std::vector<CharCell>* cells);
  int InsertTab(InsertPoint& at);
  int InsertBreak(InsertPoint& at, uint16_t code, int32_t* heightDelta);
  // Links a new cell before the insertion cell, keeping the line's range.
  NodeHandle LinkCell(InsertPoint& at, const CharCell& cell);
  // The same for a run of cells; 0 when not every cell could be linked.
  int LinkCells(InsertPoint& at, std::span<const CharCell> cells);
  int JoinAtBreak(NodeHandle paragraph, NodeHandle line, NodeHandle breakCell);
  // Deletes the cells from `a` to `b`, both in one paragraph before its
  // end, reflowing only as far as the lines change.
  int DeleteInParagraph(const TextNodes& a, const TextNodes& b, EditResult* out);
  // Takes the cells from `first` to `last` (of one paragraph, its end not
  // among them) out of their lines; `followingLine` gets the line of the
  // cell after `last`.
  int RemoveCells(const TextNodes& first, NodeHandle last, NodeHandle* followingLine,
                  int32_t* heightDelta);
  // Takes a cell out of its line; a line it empties goes too, and its
  // height is taken off `heightDelta`.
  int RemoveCellFromLine(const TextNodes& nodes, int32_t* heightDelta);
  // What a reflow composed and what it took away.
  struct ReflowTally {
    int32_t composedLines = 0;
    int32_t oldLines = 0;
    int32_t oldHeight = 0;
    int32_t newHeight = 0;
  };
  class HeightCarry;
  // Whether one of the old lines from `next` on, no further than the
  // composition can have run ahead, begins at `start`; the old lines
  // before it are removed and counted as taken away.
  bool MeetLaterOldLine(const ParagraphInfo& paragraph, NodeHandle next, NodeHandle start,
                        NodeHandle oldLastLine, NodeHandle leftLine, ReflowTally* tally,
                        HeightCarry* carry);
  // Stops a reflow after the line composed as `composed`, the next old
  // line being `next`: the cells after it go to the old line they reach,
  // found within a few thousand cells. False, changing nothing, when they
  // cannot be placed so, or lie past the old lines (one new line holding
  // them all would be read whole by whatever measures the relaid lines).
  bool LeaveRestForLater(const ParagraphInfo& paragraph, const LineInfo& composed, NodeHandle next,
                         NodeHandle lastCell, ReflowTally* tally, HeightCarry* carry,
                         NodeHandle* rest);
  // Whether `later` follows `line` within a few thousand lines.
  bool LineComesBefore(NodeHandle line, NodeHandle later) const;

  // Whether one of the old records written over begins at `start`; that
  // line and the old ones after it go back in after `line`.
  bool MeetOverwrittenLine(const ParagraphInfo& paragraph, NodeHandle line, NodeHandle start,
                           std::span<const LineInfo> overwritten, ReflowTally* tally);
  // The last line of `paragraph` the last reflow wrote, or none.
  TextNodes RelaidLine() const;
  int RefreshNodes(TextNodes* nodes) const;
  // `nodes` again after a reflow that may have moved its cell to a later
  // line of its paragraph.
  int FollowReflowedCell(TextNodes* nodes) const;
  bool EndsWithPageBreak(NodeHandle paragraph) const;
  bool LineHoldsCell(NodeHandle first, NodeHandle last, NodeHandle cell) const;
  static int32_t LineHeightWithGap(const ParagraphInfo& paragraph, const LineInfo& line, bool last);
  int32_t ParagraphHeight(NodeHandle paragraph) const;
  // The line-breaking classes of the page format's lists, read once for a
  // run of characters rather than searched for each.
  CKinsokuClassifier Kinsoku() const;
  void FillCharCell(uint16_t code, int32_t glyphWidth, const CharCell& cellTemplate,
                    const CKinsokuClassifier& kinsoku, CharCell* out) const;
  // Makes a cell already holding the template's attributes the given
  // character's cell.
  void SetCharCode(uint16_t code, int32_t glyphWidth, const CKinsokuClassifier& kinsoku,
                   CharCell* out) const;
  CVedTextPos ChangedFrom(const TextNodes& nodes) const;
  // The start of the changed lines once cells from `removed` on are gone:
  // a start found before the removal names a cell that no longer exists
  // when the change began at its paragraph's first character, and the cell
  // that now stands there, `now`, starts the change instead.
  CVedTextPos ChangedFromAfterRemoval(const CVedTextPos& before, const TextNodes& removed,
                                      const TextNodes& now) const;
  CVedTextPos WidenToLineStart(const TextNodes& start) const;
  template <typename Apply>
  int ApplyCellAttributes(const CVedTextPos* from, const CVedTextPos* to, Apply apply,
                          EditResult* out);
  // Joins a paragraph's lines and drops the spaces at its start and end,
  // as centring or right-aligning it does.
  int StripSpacesForAlignment(NodeHandle paragraph, NodeHandle* caretCell);
  // Takes a blank out for an alignment; the caret and an anchor that rest
  // on it go to the cell after it.
  void RemoveBlank(NodeHandle blank, NodeHandle* caretCell);
  template <typename Apply>
  int WalkCells(const CVedTextPos* from, const CVedTextPos* to, Apply apply, int32_t* visited,
                TextNodes* first, TextNodes* last);

  // The paragraph of the last reflow and the last of its lines that the
  // reflow wrote or put back; the lines after it are its old lines.
  NodeHandle relaidParagraph_ = kNoNode;
  bool holdingLayout_ = false;
  bool heldEditKeptLines_ = false;
  // The cell after a deletion whose lines are not laid out yet, with its
  // line and paragraph; no cell when nothing is owed.
  TextNodes owedLayout_;
  NodeHandle relaidLine_ = kNoNode;
  int32_t layoutReach_ = 0;
  // The paragraph whose lines from `pendingLine_` on were left for later;
  // the lines after that one were composed from their starts, that one
  // was not.
  NodeHandle pendingParagraph_ = kNoNode;
  NodeHandle pendingLine_ = kNoNode;
  CDocRenderer* renderer_ = nullptr;
  PageFormat* pageFormat_ = nullptr;
  DocObjOptions* options_ = nullptr;
  CTextNavigator* navigator_ = nullptr;
  CTextFormats* formats_ = nullptr;
  CLineComposer composer_;
};
