/*
 * Exercises CTextStore over paragraph, line, cell and spare lists that the fixture owns and binds
 * before each test; most tests build cells with InsertBefore and InsertAfter, then check them
 * through Navigate, GetInfo, IndexOf and Earlier. The tests cover an unbound store, anchors kept
 * beside cell records, round trips of packed cell values, node reuse across blocks, parent and
 * child lookup, line ends taken from a line's last cell, text extraction, and the change counters
 * of the line and paragraph lists.
 */
#include "model/text_store.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/line_composer.h"
#include "model/position.h"

namespace {

// Only the code is set; every other field keeps CharCell's default, so SameCell comparisons depend
// on those defaults reading back unchanged.
CharCell Cell(uint16_t code) {
  CharCell cell;
  cell.code = code;
  return cell;
}

// The lists are declared before the store, so they are constructed first and destroyed after it;
// the constructor's Bind therefore only ever sees live lists.
class TextStoreTest : public ::testing::Test {
 protected:
  TextStoreTest() { store.Bind(&paragraphs, &lines, &cells, &spare); }

  // GetInfo answers 0 for a removed node or kNoNode, which shows up here as a non-fatal failure.
  uint16_t CodeOf(NodeHandle node) const {
    CharCell cell;
    EXPECT_EQ(store.GetInfo(node, cell), 1);
    return cell.code;
  }

  // One paragraph with one line holding the given cells.
  void Document(std::initializer_list<uint16_t> codes) {
    // InsertBefore with kNoNode appends, so the cells land in the given order, and the first
    // answer is remembered as the line's first cell.
    NodeHandle first = kNoNode;
    NodeHandle last = kNoNode;
    for (uint16_t code : codes) {
      last = store.InsertBefore(kNoNode, Cell(code));
      if (first == kNoNode) first = last;
    }
    LineInfo line;
    line.firstCell = first;
    line.lastCell = last;
    line.cellCount = static_cast<int32_t>(codes.size());
    // InsertAfter with kNoNode puts a line or paragraph last; for cells it would put them first.
    const NodeHandle lineNode = store.InsertAfter(kNoNode, line);
    ParagraphInfo paragraph;
    paragraph.firstLine = paragraph.lastLine = lineNode;
    paragraph.lineCount = 1;
    // The current nodes are set because NavigateKinds reads kNavCurrent and
    // EmptyDocumentUntilACharacterIsTyped inserts at CurrentNode.
    store.SetCurrentNode(kLevelParagraph, store.InsertAfter(kNoNode, paragraph));
    store.SetCurrentNode(kLevelLine, lineNode);
    store.SetCurrentNode(kLevelCell, first);
  }

  ParagraphList paragraphs;
  LineList lines;
  CellList cells;
  SpareList spare;
  CTextStore store;
};

// With no lists bound, every call answers its empty value; note IsEmptyDocument gives 0 here, not
// 1.
TEST(UnboundTextStoreTest, AnswersNothingAndChangesNothing) {
  CTextStore store;
  EXPECT_EQ(store.InsertBefore(kNoNode, Cell('a')), kNoNode);
  EXPECT_EQ(store.Navigate(kLevelCell, kNavFirst, kNoNode), kNoNode);
  EXPECT_EQ(store.Count(kLevelCell), 0);
  EXPECT_EQ(store.IndexOf(kLevelCell, 1), -1);
  EXPECT_EQ(store.IsEmptyDocument(), 0);
  EXPECT_EQ(store.ExtractText(kExtractPlain, 1, 1), "");
}

CharCell Anchored(uint16_t code, CVedAnchor* anchor) {
  CharCell cell = Cell(code);
  cell.anchor = anchor;
  return cell;
}

CVedAnchor* AnchorOf(const CTextStore& store, NodeHandle node) {
  CharCell cell;
  EXPECT_EQ(store.GetInfo(node, cell), 1);
  return cell.anchor;
}

// The cell list keeps the anchors beside the records, which hold only
// whether there is one: a cell's anchor is the one last written with it,
// and a node freed and used again for another cell carries none.
TEST_F(TextStoreTest, ACellsAnchorStaysWithItsNodeUntilTheCellGoes) {
  CVedAnchor first;
  CVedAnchor second;
  const NodeHandle a = store.InsertBefore(kNoNode, Anchored('a', &first));
  const NodeHandle b = store.InsertAfter(a, Cell('b'));
  // InsertBefore answers the node it was given, so c equals b; the new 'c' cell is reached as a's
  // next node.
  const NodeHandle c = store.InsertBefore(b, Anchored('c', &second));
  EXPECT_EQ(AnchorOf(store, a), &first);
  EXPECT_EQ(AnchorOf(store, b), nullptr);
  EXPECT_EQ(AnchorOf(store, store.Navigate(kLevelCell, kNavNext, a)), &second);
  EXPECT_EQ(c, b);

  // A record read from an anchored cell and written to another without
  // its anchor leaves that cell without one.
  CharCell copy;
  // The copy still has a's anchor until it is cleared, so writing it to b shows the anchor follows
  // the written record, not the copied one.
  ASSERT_EQ(store.GetInfo(a, copy), 1);
  copy.anchor = nullptr;
  ASSERT_EQ(store.SetInfo(b, copy), 1);
  EXPECT_EQ(AnchorOf(store, b), nullptr);
  EXPECT_EQ(AnchorOf(store, a), &first);

  // Each write replaces the anchor outright: a new anchor replaces the old, and a record with none
  // removes it.
  ASSERT_EQ(store.SetInfo(a, Anchored('a', &second)), 1);
  EXPECT_EQ(AnchorOf(store, a), &second);
  ASSERT_EQ(store.SetInfo(a, Cell('a')), 1);
  EXPECT_EQ(AnchorOf(store, a), nullptr);

  ASSERT_EQ(store.SetInfo(a, Anchored('a', &first)), 1);
  // Removing a pushes its node for reuse, and the reused node must not carry a's old anchor into
  // 'd'.
  store.Remove(kLevelCell, a);
  const NodeHandle reused = store.InsertBefore(kNoNode, Cell('d'));
  EXPECT_EQ(reused, a) << "the most recently freed node is used first";
  EXPECT_EQ(AnchorOf(store, reused), nullptr);

  // Clearing the level must also drop the side table of anchors, or a fresh node could pick up a
  // stale pointer.
  store.ClearLevel(kLevelCell);
  const NodeHandle fresh = store.InsertBefore(kNoNode, Cell('e'));
  EXPECT_EQ(AnchorOf(store, fresh), nullptr);
}

// Pinning the record at 8 bytes with int32_t alignment means anchors and oversized values have to
// live outside StoredCell.
TEST(StoredCellTest, TheStoredRecordHoldsNoPointer) {
  // Cells are nearly the whole of a document's memory.
  EXPECT_EQ(alignof(StoredCell), alignof(int32_t));
  EXPECT_EQ(sizeof(StoredCell), 8u);
}

// Anchors compare by pointer identity, and only the first two tag characters are compared.
bool SameCell(const CharCell& a, const CharCell& b) {
  return a.code == b.code && a.tag[0] == b.tag[0] && a.tag[1] == b.tag[1] && a.fontId == b.fontId &&
         a.color == b.color && a.placement == b.placement && a.breakClass == b.breakClass &&
         a.squeeze == b.squeeze && a.decoration == b.decoration && a.design == b.design &&
         a.glyphWidth == b.glyphWidth && a.cellWidth == b.cellWidth &&
         a.adjustment == b.adjustment && a.anchor == b.anchor;
}

// The cell list keeps a cell's formats as a number in a table of looks, its
// tag as its code gives it and its widths in few bits where they fit, and
// the rare cell's values beside the records: whatever a cell holds, its
// record reads back as it was written, through a reuse of its node, a
// rewrite and the line composer's setting of its width.
TEST_F(TextStoreTest, EveryCellReadsBackAsItWasWritten) {
  CVedAnchor anchor;
  std::vector<CharCell> written;
  // Control codes with their display tags, characters with their folded
  // forms, and among them the rare cells.
  const uint16_t controls[] = {kCodeTab, kCodePageBreak, kCodeParagraphEnd, kCodeCrLf};
  // Example values: i=4 gives kCodeTab (4 % 11 == 4, controls[0]); i=3 gives 0x8143; i=1 gives
  // 0x22.
  for (int i = 0; i < 600; ++i) {
    const uint16_t code = i % 11 == 4
                              ? controls[i % 4]
                              : static_cast<uint16_t>(i % 3 == 0 ? 0x8140 + i : 0x21 + i % 90);
    CharCell cell = Cell(code);
    CLineComposer::UsualTag(code, cell.tag);
    // Every fifth cell gets a tag that UsualTag would not give its code, so the store cannot
    // rebuild it from the code alone.
    if (i % 5 == 1) cell.tag[0] = static_cast<char>('a' + i % 26);
    cell.fontId = i % 7 == 0 ? -1 : i % 5;
    cell.color = static_cast<platform::COLORREF>(i * 0x010203);
    cell.placement = static_cast<uint8_t>(i % 4);
    cell.breakClass = static_cast<uint8_t>(i % 41 == 5 ? 7 : i % 3);
    cell.squeeze = static_cast<uint8_t>(i % 43 == 6 ? 2 : i % 2);
    cell.decoration = {static_cast<uint8_t>(i % 3), 1, static_cast<uint8_t>(i % 2), 0,
                       static_cast<platform::COLORREF>(i)};
    cell.design = {0, static_cast<uint8_t>(i % 2), 1, 0};
    // Widths of ordinary type, and of a glyph, a spread gap and an
    // adjustment wider than 16 bits hold, either way.
    const int32_t wide = i % 10 == 3 ? 70'000 : 0;
    // For i=3 the glyph width is 210+3+70000 = 70213, past 16 bits; for i=13 the cell width is
    // -40+13+70000 = 69973; for i=17 it is -40+17-9000 = -9023; for i=23 the adjustment is -70000.
    cell.glyphWidth = 210 + i + (i % 30 == 3 ? wide : 0);
    cell.cellWidth = -40 + i % 90 + (i % 30 == 13 ? wide : 0) + (i % 30 == 17 ? -9'000 : 0);
    cell.adjustment = i % 30 == 23 ? -wide : (i % 6 == 0 ? -(i % 50) : 0);
    // Only i = 0, 97, 194 and so on through 582 carry the anchor, seven cells in all.
    cell.anchor = i % 97 == 0 ? &anchor : nullptr;
    written.push_back(cell);
  }
  std::vector<NodeHandle> nodes;
  for (const CharCell& cell : written) nodes.push_back(store.InsertBefore(kNoNode, cell));
  for (size_t i = 0; i < written.size(); ++i) {
    CharCell read;
    ASSERT_EQ(store.GetInfo(nodes[i], read), 1);
    EXPECT_TRUE(SameCell(read, written[i])) << "cell " << i;
  }

  // A wide cell rewritten narrow and a narrow one rewritten wide.
  ASSERT_EQ(store.SetInfo(nodes[3], written[4]), 1);
  ASSERT_EQ(store.SetInfo(nodes[4], written[3]), 1);
  CharCell read;
  ASSERT_EQ(store.GetInfo(nodes[3], read), 1);
  EXPECT_TRUE(SameCell(read, written[4]));
  ASSERT_EQ(store.GetInfo(nodes[4], read), 1);
  EXPECT_TRUE(SameCell(read, written[3]));

  // The composer's width setting, wide and back.
  StoredCell* stored = store.LinkedCell(nodes[5]);
  ASSERT_NE(stored, nullptr);
  // 40000 and -33000 lie outside the signed 16-bit range, so this forces the wide path; 20 and -3
  // then bring the cell back into the narrow form.
  store.SetSpacing(nodes[5], *stored, 40'000, -33'000);
  EXPECT_EQ(store.WidthsOf(nodes[5], *stored).cell, 40'000);
  EXPECT_EQ(store.WidthsOf(nodes[5], *stored).adjustment, -33'000);
  EXPECT_EQ(store.WidthsOf(nodes[5], *stored).glyph, written[5].glyphWidth);
  store.SetSpacing(nodes[5], *stored, 20, -3);
  ASSERT_EQ(store.GetInfo(nodes[5], read), 1);
  EXPECT_EQ(read.cellWidth, 20);
  EXPECT_EQ(read.adjustment, -3);
  EXPECT_EQ(read.glyphWidth, written[5].glyphWidth);
  EXPECT_EQ(store.FontIdOf(nodes[5], *stored), written[5].fontId);

  // A freed rare node used again for an ordinary cell keeps nothing of it.
  store.Remove(kLevelCell, nodes[13]);
  const NodeHandle reused = store.InsertBefore(kNoNode, written[2]);
  EXPECT_EQ(reused, nodes[13]);
  ASSERT_EQ(store.GetInfo(reused, read), 1);
  EXPECT_TRUE(SameCell(read, written[2]));
}

// More looks than a record can number: the later ones are kept beside.
TEST_F(TextStoreTest, CellsOfManyLooksReadBackAsTheyWereWritten) {
  // Each cell gets its own color, so there are 2^kLookBits + 100 distinct looks; the last 100
  // cannot be numbered in the record.
  constexpr int kLooks = (1 << StoredCell::kLookBits) + 100;
  std::vector<NodeHandle> nodes;
  for (int i = 0; i < kLooks; ++i) {
    CharCell cell = Cell('a');
    CLineComposer::UsualTag(cell.code, cell.tag);
    cell.color = static_cast<platform::COLORREF>(i);
    nodes.push_back(store.InsertBefore(kNoNode, cell));
  }
  // Sampling every 97th cell reaches both the numbered looks and those kept beside the records.
  for (int i = 0; i < kLooks; i += 97) {
    CharCell read;
    ASSERT_EQ(store.GetInfo(nodes[static_cast<size_t>(i)], read), 1);
    EXPECT_EQ(read.color, static_cast<platform::COLORREF>(i));
    EXPECT_EQ(read.code, 'a');
  }
}

// The answer is the given node b, not the new cell, which is found as b's previous node and
// becomes the first cell.
TEST_F(TextStoreTest, InsertBeforeAnswersTheGivenNodeOrTheAppendedOne) {
  const NodeHandle b = store.InsertBefore(kNoNode, Cell('b'));
  EXPECT_EQ(CodeOf(b), 'b');
  EXPECT_EQ(store.InsertBefore(b, Cell('a')), b);
  const NodeHandle a = store.Navigate(kLevelCell, kNavPrevious, b);
  EXPECT_EQ(CodeOf(a), 'a');
  EXPECT_EQ(store.Navigate(kLevelCell, kNavFirst, kNoNode), a);
}

TEST_F(TextStoreTest, InsertAfterWithNoNodePutsCellsFirstButParagraphsAndLinesLast) {
  store.InsertAfter(kNoNode, Cell('x'));
  const NodeHandle front = store.InsertAfter(kNoNode, Cell('y'));
  EXPECT_EQ(store.Navigate(kLevelCell, kNavFirst, kNoNode), front);

  LineInfo line;
  const NodeHandle line1 = store.InsertAfter(kNoNode, line);
  const NodeHandle line2 = store.InsertAfter(kNoNode, line);
  EXPECT_EQ(store.Navigate(kLevelLine, kNavLast, kNoNode), line2);
  EXPECT_EQ(store.Navigate(kLevelLine, kNavFirst, kNoNode), line1);

  ParagraphInfo paragraph;
  store.InsertAfter(kNoNode, paragraph);
  const NodeHandle p2 = store.InsertAfter(kNoNode, paragraph);
  EXPECT_EQ(store.Navigate(kLevelParagraph, kNavLast, kNoNode), p2);

  // Given a node, InsertAfter places the new line right after it, between line1 and line2.
  const NodeHandle middle = store.InsertAfter(line1, line);
  EXPECT_EQ(store.Navigate(kLevelLine, kNavNext, line1), middle);
  EXPECT_EQ(store.Navigate(kLevelLine, kNavNext, middle), line2);
}

// kNavFirst ignores the node it is given, kNavSelf returns it, kNavCurrent returns the current
// cell set by Document, and the unknown kind 5 answers kNoNode.
TEST_F(TextStoreTest, NavigateKinds) {
  Document({'a', 'b', 'c'});
  const NodeHandle a = store.Navigate(kLevelCell, kNavFirst, kNoNode);
  const NodeHandle c = store.Navigate(kLevelCell, kNavLast, kNoNode);
  EXPECT_EQ(store.Navigate(kLevelCell, kNavPrevious, a), kNoNode);
  EXPECT_EQ(store.Navigate(kLevelCell, kNavNext, c), kNoNode);
  EXPECT_EQ(store.Navigate(kLevelCell, kNavNext, kNoNode), kNoNode);
  EXPECT_EQ(store.Navigate(kLevelCell, kNavFirst, a), a);
  EXPECT_EQ(store.Navigate(kLevelCell, kNavSelf, c), c);
  EXPECT_EQ(store.Navigate(kLevelCell, kNavCurrent, kNoNode), a);
  EXPECT_EQ(store.Navigate(kLevelCell, 5, a), kNoNode);
  EXPECT_EQ(store.IsFirst(kLevelCell, a), 1);
  EXPECT_EQ(store.IsLast(kLevelCell, c), 1);
  EXPECT_EQ(store.IsLast(kLevelCell, a), 0);
}

// Remove answers the next node, or the previous one when the last node goes, or kNoNode once the
// level is empty.
TEST_F(TextStoreTest, RemoveAnswersNextOrPreviousAndEmptiesTheLevel) {
  Document({'a', 'b', 'c'});
  const NodeHandle a = store.Navigate(kLevelCell, kNavFirst, kNoNode);
  const NodeHandle b = store.Navigate(kLevelCell, kNavNext, a);
  const NodeHandle c = store.Navigate(kLevelCell, kNavNext, b);
  EXPECT_EQ(store.Remove(kLevelCell, b), c);
  EXPECT_EQ(store.Remove(kLevelCell, c), a);
  EXPECT_EQ(store.Remove(kLevelCell, a), kNoNode);
  EXPECT_EQ(store.Count(kLevelCell), 0);
  EXPECT_EQ(store.Navigate(kLevelCell, kNavFirst, kNoNode), kNoNode);
}

// Far more cells than one block holds: every record keeps its value and
// its links while the first block grows and later blocks are added, a
// freed node is not live and is the next one handed out, and nodes on
// either side still link back.
TEST_F(TextStoreTest, CellsSpanningManyBlocksKeepRecordsAndReuseFreedNodes) {
  constexpr int kBlock = CellList::kBlockNodes;
  // The cells fill three blocks and spill three more into a fourth, so the links and ordering must
  // cross block boundaries.
  constexpr int kCells = 3 * kBlock + 3;
  std::vector<NodeHandle> nodes;
  for (int i = 0; i < kCells; ++i) {
    nodes.push_back(store.InsertBefore(kNoNode, Cell(static_cast<uint16_t>('A' + i))));
  }
  for (int i = 0; i < kCells; ++i) EXPECT_EQ(CodeOf(nodes[i]), 'A' + i);
  EXPECT_EQ(store.Count(kLevelCell), kCells);

  // Removing the first node of the second block relinks nodes[kBlock - 1] straight to nodes[kBlock
  // + 1] across the boundary.
  const NodeHandle freed = nodes[kBlock];  // first of the second block
  EXPECT_EQ(store.Remove(kLevelCell, freed), nodes[kBlock + 1]);
  CharCell cell;
  EXPECT_EQ(store.GetInfo(freed, cell), 0);
  EXPECT_EQ(store.Navigate(kLevelCell, kNavNext, nodes[kBlock - 1]), nodes[kBlock + 1]);
  EXPECT_EQ(store.Navigate(kLevelCell, kNavPrevious, nodes[kBlock + 1]), nodes[kBlock - 1]);

  // The freed node is handed out again and, being appended, becomes the last cell; with one
  // removed and one added there are still kCells cells, and IndexOf is 1-based, so it answers
  // kCells.
  EXPECT_EQ(store.InsertBefore(kNoNode, Cell('z')), freed);
  EXPECT_EQ(CodeOf(freed), 'z');
  EXPECT_EQ(store.Navigate(kLevelCell, kNavLast, kNoNode), freed);
  EXPECT_EQ(store.IndexOf(kLevelCell, freed), kCells);
  EXPECT_EQ(CodeOf(nodes[kCells - 1]), 'A' + kCells - 1);

  // Order across blocks, near either end and far apart, both ways round.
  struct Pair {
    NodeHandle a, b, earlier;
  };
  const NodeHandle head = nodes[0];
  const NodeHandle nearHead = nodes[2];
  const NodeHandle middle = nodes[kCells / 2];
  const NodeHandle nearTail = nodes[kCells - 2];
  // freed is now last, so it comes after both nearTail and middle even though its handle is low.
  for (const Pair& p :
       {Pair{head, nearTail, head}, Pair{nearTail, head, head}, Pair{nearHead, middle, nearHead},
        Pair{middle, nearHead, nearHead}, Pair{middle, nearTail, middle},
        Pair{nearTail, freed, nearTail}, Pair{freed, middle, middle}}) {
    EXPECT_EQ(store.Earlier(kLevelCell, p.a, p.b), p.earlier) << p.a << " " << p.b;
  }
}

// The bounds may come in either order: removing c..b written backwards takes b and c and answers
// d.
TEST_F(TextStoreTest, RemoveRangeIsInclusiveInEitherOrder) {
  Document({'a', 'b', 'c', 'd'});
  const NodeHandle a = store.Navigate(kLevelCell, kNavFirst, kNoNode);
  const NodeHandle b = store.Navigate(kLevelCell, kNavNext, a);
  const NodeHandle c = store.Navigate(kLevelCell, kNavNext, b);
  const NodeHandle d = store.Navigate(kLevelCell, kNavNext, c);
  EXPECT_EQ(store.RemoveRange(kLevelCell, c, b), d);
  EXPECT_EQ(store.Count(kLevelCell), 2);
  // d is the last cell, so the answer is the previous survivor, a.
  EXPECT_EQ(store.RemoveRange(kLevelCell, d, d), a);  // ended at the last node
  EXPECT_EQ(store.Count(kLevelCell), 1);
}

TEST_F(TextStoreTest, LinkCheckRefusesRemovedNodesAndAcceptsALoneNode) {
  const NodeHandle lone = store.InsertBefore(kNoNode, Cell('z'));
  CharCell cell;
  EXPECT_EQ(store.GetInfo(lone, cell), 1);
  cell.code = 'q';
  EXPECT_EQ(store.SetInfo(lone, cell), 1);
  EXPECT_EQ(CodeOf(lone), 'q');

  store.Remove(kLevelCell, lone);
  EXPECT_EQ(store.GetInfo(lone, cell), 0);
  EXPECT_EQ(store.SetInfo(lone, cell), 0);
  EXPECT_EQ(store.GetInfo(kNoNode, cell), 0);
  // The outputs are preset to 7 to show that a refused call leaves them untouched.
  NodeHandle first = 7;
  NodeHandle last = 7;
  EXPECT_EQ(store.GetChildRange(kLevelCell, lone, first, last), 0);
  EXPECT_EQ(first, 7);
}

// In GetChild and IsChildEdge, false picks the first child and true the last.
TEST_F(TextStoreTest, ChildrenAndParents) {
  Document({'a', 'b'});
  const NodeHandle paragraph = store.Navigate(kLevelParagraph, kNavFirst, kNoNode);
  const NodeHandle line = store.Navigate(kLevelLine, kNavFirst, kNoNode);
  const NodeHandle a = store.Navigate(kLevelCell, kNavFirst, kNoNode);
  const NodeHandle b = store.Navigate(kLevelCell, kNavLast, kNoNode);
  EXPECT_EQ(store.GetChild(kLevelLine, false, paragraph), line);
  EXPECT_EQ(store.GetChild(kLevelCell, true, line), b);
  EXPECT_EQ(store.IsChildEdge(kLevelCell, false, line, a), 1);
  EXPECT_EQ(store.IsChildEdge(kLevelCell, true, line, a), 0);
  // Given kNoNode as its start, FindParent searches the whole level for the line that holds the
  // cell.
  EXPECT_EQ(store.FindParent(kLevelLine, kNavNext, kNoNode, b), line);
  EXPECT_EQ(store.FindParent(kLevelLine, kNavPrevious, kNoNode, a), line);
  EXPECT_EQ(store.FindParent(kLevelParagraph, kNavSelf, kNoNode, line), paragraph);
  // The unknown direction 7 finds no parent.
  EXPECT_EQ(store.FindParent(kLevelLine, 7, kNoNode, a), kNoNode);
}

// A line's end is taken from the code of its last cell: a paragraph end gives kParagraph, a page
// break kPageBreak, end of text kText, and any other character kWrapped.
TEST_F(TextStoreTest, ALineKeepsHowItEndsAsItsLastCellChanges) {
  Document({'a', kCodeParagraphEnd});
  const NodeHandle line = store.Navigate(kLevelLine, kNavFirst, kNoNode);
  const NodeHandle a = store.Navigate(kLevelCell, kNavFirst, kNoNode);
  const NodeHandle mark = store.Navigate(kLevelCell, kNavLast, kNoNode);
  auto endOfLine = [&] {
    LineInfo info;
    EXPECT_EQ(store.GetInfo(line, info), 1);
    return info.end;
  };
  EXPECT_EQ(endOfLine(), LineEnd::kParagraph);

  struct Rewrite {
    uint16_t code;
    LineEnd end;
  };
  for (const Rewrite& rewrite :
       {Rewrite{kCodePageBreak, LineEnd::kPageBreak}, Rewrite{'b', LineEnd::kWrapped},
        Rewrite{kCodeEndOfText, LineEnd::kText}}) {
    ASSERT_EQ(store.SetInfo(mark, Cell(rewrite.code)), 1);
    EXPECT_EQ(endOfLine(), rewrite.end) << "after code " << rewrite.code;
  }
  // A cell inside the line changes nothing; a new last cell does.
  ASSERT_EQ(store.SetInfo(a, Cell(kCodeParagraphEnd)), 1);
  EXPECT_EQ(endOfLine(), LineEnd::kText);
  LineInfo info;
  ASSERT_EQ(store.GetInfo(line, info), 1);
  info.lastCell = a;
  ASSERT_EQ(store.SetInfo(line, info), 1);
  EXPECT_EQ(endOfLine(), LineEnd::kParagraph);
}

// These lines belong to no paragraph; FindParent starts at the given line and walks only in its
// direction.
TEST_F(TextStoreTest, FindParentWalksFromTheStartInItsDirection) {
  // Two lines: "ab" and "c".
  const NodeHandle a = store.InsertBefore(kNoNode, Cell('a'));
  const NodeHandle b = store.InsertBefore(kNoNode, Cell('b'));
  const NodeHandle c = store.InsertBefore(kNoNode, Cell('c'));
  LineInfo first;
  first.firstCell = a;
  first.lastCell = b;
  LineInfo second;
  second.firstCell = second.lastCell = c;
  const NodeHandle line1 = store.InsertAfter(kNoNode, first);
  const NodeHandle line2 = store.InsertAfter(kNoNode, second);
  EXPECT_EQ(store.FindParent(kLevelLine, kNavNext, line1, c), line2);
  // Walking forward from line2 never meets a, which lies in line1, so nothing is found.
  EXPECT_EQ(store.FindParent(kLevelLine, kNavNext, line2, a), kNoNode);
  EXPECT_EQ(store.FindParent(kLevelLine, kNavPrevious, line2, b), line1);
}

// Earlier answers kNoNode when either node is kNoNode, and the node itself when both are the same;
// IndexOf is 1-based.
TEST_F(TextStoreTest, EarlierAndIndexOf) {
  Document({'a', 'b', 'c'});
  const NodeHandle a = store.Navigate(kLevelCell, kNavFirst, kNoNode);
  const NodeHandle c = store.Navigate(kLevelCell, kNavLast, kNoNode);
  EXPECT_EQ(store.Earlier(kLevelCell, c, a), a);
  EXPECT_EQ(store.Earlier(kLevelCell, c, c), c);
  EXPECT_EQ(store.Earlier(kLevelCell, c, kNoNode), kNoNode);
  EXPECT_EQ(store.IndexOf(kLevelCell, a), 1);
  EXPECT_EQ(store.IndexOf(kLevelCell, c), 3);
  EXPECT_EQ(store.IndexOf(kLevelCell, kNoNode), -1);
}

// A document holding only the end-of-text mark counts as empty; inserting one character before it
// ends that.
TEST_F(TextStoreTest, EmptyDocumentUntilACharacterIsTyped) {
  Document({kCodeEndOfText});
  EXPECT_EQ(store.IsEmptyDocument(), 1);
  store.InsertBefore(store.CurrentNode(kLevelCell), Cell('a'));
  EXPECT_EQ(store.IsEmptyDocument(), 0);
}

TEST_F(TextStoreTest, ClearAllEmptiesEveryLevel) {
  Document({'a', kCodeEndOfText});
  store.ClearAll();
  EXPECT_EQ(store.Count(kLevelParagraph), 0);
  EXPECT_EQ(store.Count(kLevelLine), 0);
  EXPECT_EQ(store.Count(kLevelCell), 0);
}

// In plain mode 0x82A0 is written as its two bytes, the tab as \t, and the paragraph end and CrLf
// each as \r\n; the page break, 0x01 and end of text write nothing.
TEST_F(TextStoreTest, ExtractTextWritesBytesLineEndsAndSkipsOtherControls) {
  Document(
      {'A', 0x82A0, kCodeTab, kCodeParagraphEnd, kCodePageBreak, 0x01, kCodeCrLf, kCodeEndOfText});
  const NodeHandle first = store.Navigate(kLevelCell, kNavFirst, kNoNode);
  const NodeHandle last = store.Navigate(kLevelCell, kNavLast, kNoNode);
  EXPECT_EQ(store.ExtractText(kExtractPlain, first, last), "A\x82\xA0\t\r\n\r\n");
  // This mode writes the page break as \f.
  EXPECT_EQ(store.ExtractText(kExtractWithPageBreaks, first, last), "A\x82\xA0\t\r\n\f");
  // A last cell that is never met runs to the end of the text.
  EXPECT_EQ(store.ExtractText(kExtractPlain, store.Navigate(kLevelCell, kNavNext, first), kNoNode),
            "\x82\xA0\t\r\n\r\n");
}

// What measures lines keeps its answer only while these counts stand
// still: every way a line or paragraph record is written, linked or
// unlinked moves them on, reading does not.
TEST_F(TextStoreTest, LineAndParagraphChangesAreCountedAndReadsAreNot) {
  // Reads, LinkedLine included, must leave both counters where they were.
  Document({'a', 'b', kCodeParagraphEnd});
  const NodeHandle line = lines.head();
  const NodeHandle paragraph = paragraphs.head();
  uint64_t lineChanges = lines.changes();
  uint64_t paragraphChanges = paragraphs.changes();

  LineInfo record;
  ParagraphInfo paragraphRecord;
  ASSERT_EQ(store.GetInfo(line, record), 1);
  ASSERT_EQ(store.GetInfo(paragraph, paragraphRecord), 1);
  ASSERT_NE(store.LinkedLine(line), nullptr);
  EXPECT_EQ(lines.changes(), lineChanges);
  EXPECT_EQ(paragraphs.changes(), paragraphChanges);

  // The baseline is reset after each check, so every write, insert, remove and clear must move the
  // counter on its own.
  const auto movedOn = [&](uint64_t& before, const auto& list) {
    const bool moved = list.changes() > before;
    before = list.changes();
    return moved;
  };
  record.height += 10;
  ASSERT_EQ(store.SetInfo(line, record), 1);
  EXPECT_TRUE(movedOn(lineChanges, lines));
  paragraphRecord.lineGap += 5;
  ASSERT_EQ(store.SetInfo(paragraph, paragraphRecord), 1);
  EXPECT_TRUE(movedOn(paragraphChanges, paragraphs));
  const NodeHandle added = store.InsertAfter(line, LineInfo{});
  EXPECT_TRUE(movedOn(lineChanges, lines));
  store.Remove(kLevelLine, added);
  EXPECT_TRUE(movedOn(lineChanges, lines));
  store.ClearLevel(kLevelLine);
  EXPECT_TRUE(movedOn(lineChanges, lines));
}

}  // namespace
