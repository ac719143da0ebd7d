/*
 * Tests the text editor over a TextFixture by typing or inserting text, editing it and reading the
 * store back. Each test checks what an edit leaves behind: the rendered lines (with {CR} and {ET}
 * marking break and end cells), cell and paragraph counts, an empty StoreProblems report, and the
 * EditResult fields changed, heightDelta, newCursor and rangeStart. Later groups drive seeded
 * scripts of random edits and check the store after every step. They also compare the layout an
 * edit leaves (LayoutOf, SameLayout) with the one a full ReflowParagraph makes, and a one-call
 * insert with typing the same text piece by piece.
 */
#include <gtest/gtest.h>

#include "platform/sjis.h"
#include "text_fixture.h"

namespace text_test {
namespace {

using Lines = std::vector<std::string>;

// Shift-JIS spellings used below.
constexpr char kA[] = "\x82\xA0";     // あ
constexpr char kMaru[] = "\x81\x42";  // 。
constexpr char kKagi[] = "\x81\x75";  // 「
constexpr char kZenSpace[] = "\x81\x40";

// Concatenates s n times; an n of zero or less gives an empty string.
std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A fresh fixture holds only the end-of-text cell, and the caret's line record carries the default
// height and baseline.
TEST(TextEditorTest, NewDocumentIsOneEmptyParagraph) {
  TextFixture t;
  EXPECT_EQ(t.Lines(), (Lines{"{ET}"}));
  EXPECT_EQ(t.editor.IsEmptyDocument(), 1);
  const LineInfo line = t.LineRecord(t.Caret());
  EXPECT_EQ(line.height, kLineHeight);
  EXPECT_EQ(line.baseline, kBaseline);
}

// With four wide characters a line, six あ fill the first line with four and leave two plus the end
// mark on the second; any text makes IsEmptyDocument report 0.
TEST(TextEditorTest, TypingBreaksLinesByWidth) {
  TextFixture t(4);
  ASSERT_TRUE(t.Type(Repeat(kA, 6)));
  EXPECT_EQ(t.Lines(), (Lines{Repeat(kA, 4), Repeat(kA, 2) + "{ET}"}));
  EXPECT_EQ(t.editor.IsEmptyDocument(), 0);
}

// A long run (a file that is one paragraph) is taken in a piece at a
// time: whatever the pieces, each character becomes one cell with its
// code and the width its font gives it in the whole run, a character cut
// by a piece's end included, and so is a byte the font reads as a lead
// byte where the text does not.
TEST(TextEditorTest, ALongRunBecomesOneCellACharacterWithItsWidth) {
  // Six bytes ahead put a lead byte last in the first piece of 8192 bytes.
  const std::string mixed = "012345" + Repeat("ab" + std::string(kA) + "c" + kMaru, 4000);
  // In mixed, the piece before the repeat is 6 bytes and each repeat is 7, so offset 8191 is
  // (8191-6) % 7 = 2 into a repeat, the lead byte of あ. odd puts one extra byte at that offset,
  // ahead of the lead byte, shifting everything after it by one.
  const std::string odd = mixed.substr(0, 8191) + "\xFD" + mixed.substr(8191);
  for (const std::string& text : {mixed, odd}) {
    TextFixture t(40);
    ASSERT_TRUE(t.Type(text));
    CharCell cellTemplate;
    // The default template supplies the font whose widths over the whole text are the reference
    // every cell must match.
    t.formats.MakeCellTemplate(nullptr, nullptr, nullptr, &cellTemplate);
    std::vector<int32_t> widths;
    // One width per character of the entire text, measured in a single call, so piece boundaries
    // inside the editor cannot change the expected values.
    ASSERT_TRUE(t.formats.GetCharWidths(cellTemplate.fontId, text, &widths));
    NodeHandle node = t.editor.Navigate(kLevelCell, kNavFirst, kNoNode);
    size_t character = 0;
    // i advances by each character's byte length, so character counts characters while node steps
    // one cell per character.
    for (size_t i = 0; i < text.size(); i += platform::CharLengthAt(text, i), ++character) {
      CharCell cell;
      ASSERT_EQ(t.editor.GetInfo(node, cell), 1) << "character " << character;
      EXPECT_EQ(cell.code, platform::CharCodeAt(text, i)) << "character " << character;
      EXPECT_EQ(cell.glyphWidth, widths[character]) << "character " << character;
      node = t.editor.Navigate(kLevelCell, kNavNext, node);
    }
    // One cell more than characters: the end-of-text cell.
    EXPECT_EQ(t.editor.Count(kLevelCell), static_cast<int32_t>(character) + 1);
    // Extracting from the first cell to kNoNode must return the exact bytes, including the extra
    // byte of odd.
    EXPECT_EQ(t.editor.ExtractText(kExtractPlain, t.editor.Navigate(kLevelCell, kNavFirst, kNoNode),
                                   kNoNode),
              text);
  }
}

// Six bytes "ab\r\ncd" make five cells: a, b, one break for the CR LF pair, c and d; the new
// second paragraph adds one line height plus the gap.
TEST(TextEditorTest, CarriageReturnLineFeedIsOneBreak) {
  TextFixture t;
  CharCell cellTemplate;
  t.formats.MakeCellTemplate(nullptr, nullptr, nullptr, &cellTemplate);
  EditResult result;
  const CVedTextPos caret = t.Caret();
  // A fresh fixture's caret sits on the end-of-text cell, so the text goes in before it.
  ASSERT_EQ(t.editor.InsertText(&caret, "ab\r\ncd", cellTemplate, &result), 1);
  EXPECT_EQ(result.changed, 5);
  EXPECT_EQ(t.Lines(), (Lines{"ab{CR}", "cd{ET}"}));
  EXPECT_EQ(t.editor.Count(kLevelParagraph), 2);
  EXPECT_EQ(result.heightDelta, kLineHeight + kLineGap);
}

// One tab case: text typed first, the tab interval set on the page, the line width in wide
// characters, and how many cells the single tab must add.
struct TabCase {
  const char* name;
  std::string before;
  int32_t tabInterval;
  int wideCharsPerLine;
  int expectedBlanks;
};

class TabTest : public ::testing::TestWithParam<TabCase> {};

// The tab's expansion is measured as the growth in cell count, so expectedBlanks is the number of
// blank cells the one tab became.
TEST_P(TabTest, RunsToTheNextStop) {
  const TabCase& c = GetParam();
  TextFixture t(c.wideCharsPerLine);
  // The interval is set on the page before anything is typed, so every case lays out under its own
  // stops.
  t.page.tabInterval = c.tabInterval;
  if (!c.before.empty()) {
    ASSERT_TRUE(t.Type(c.before));
  }
  const int32_t before = t.editor.Count(kLevelCell);
  CharCell cellTemplate;
  t.formats.MakeCellTemplate(nullptr, nullptr, nullptr, &cellTemplate);
  EditResult result;
  const CVedTextPos caret = t.Caret();
  // The return value is not checked; NoInterval expects the tab to add no cells at all.
  t.editor.InsertText(&caret, "\t", cellTemplate, &result);
  EXPECT_EQ(t.editor.Count(kLevelCell) - before, c.expectedBlanks);
}

// AfterOneChar: one pitch used, three blanks to the stop at four. LessThanAPitchBeforeAStop: after
// three pitches the stop at 4*kPitch-5 is less than a pitch away and cannot take a blank, so the
// tab runs on and four blanks are expected. NearTheRightEdge: nine wide characters give eighteen
// columns; after seventeen only one blank fits before the edge.
INSTANTIATE_TEST_SUITE_P(
    Stops, TabTest,
    ::testing::Values(TabCase{"AtLineStart", "", 4 * kPitch, 10, 4},
                      TabCase{"AfterOneChar", "a", 4 * kPitch, 10, 3},
                      TabCase{"LessThanAPitchBeforeAStop", "abc", 4 * kPitch - 5, 10, 4},
                      TabCase{"NearTheRightEdge", "abcdefghijklmnopq", 4 * kPitch, 9, 1},
                      TabCase{"NoInterval", "a", 0, 10, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// DeleteChar on the end-of-text cell still reports success, but changes no cell and leaves the end
// mark in place.
TEST(TextEditorTest, DeletingAtTheEndOfTextChangesNothing) {
  TextFixture t;
  EditResult result;
  const CVedTextPos caret = t.Caret();
  ASSERT_EQ(t.editor.DeleteChar(&caret, &result), 1);
  EXPECT_EQ(result.changed, 0);
  EXPECT_EQ(t.Lines(), (Lines{"{ET}"}));
}

// Cells are a0 b1 break2 c3 d4; deleting cell 2 joins the paragraphs, and the joined paragraph
// must keep the kAlignRight set on the first one.
TEST(TextEditorTest, DeletingABreakJoinsParagraphsKeepingTheFirstFormat) {
  TextFixture t;
  ASSERT_TRUE(t.Type("ab\rcd"));
  ParaFormat centred{kMaskAlignment, kAlignRight};
  EditResult result;
  const CVedTextPos first = t.CellAt(0);
  ASSERT_EQ(t.editor.ApplyParaFormat(&first, &first, centred, &result), 1);
  const CVedTextPos br = t.CellAt(2);
  ASSERT_EQ(t.editor.DeleteChar(&br, &result), 1);
  EXPECT_EQ(t.Lines(), (Lines{"abcd{ET}"}));
  EXPECT_EQ(StoreProblems(t.editor), "");
  ParaFormat format;
  TextNodes nodes;
  // The format is read at newCursor, which lies inside the joined paragraph.
  t.navigator.MapPosition(&result.newCursor, &nodes);
  t.navigator.GetRangeParaFormat(nodes, nodes, &format);
  EXPECT_EQ(format.alignment, kAlignRight);
  // One line and its gap disappear with the second paragraph.
  EXPECT_EQ(result.heightDelta, -(kLineHeight + kLineGap));
}

// From b to the end position: b, the break, c and d go (four cells) while the end-of-text cell
// stays, leaving one paragraph.
TEST(TextEditorTest, RangeEndingOnTheEndOfTextKeepsIt) {
  TextFixture t;
  ASSERT_TRUE(t.Type("ab\rcd"));
  CVedTextPos start = t.CellAt(1);
  CVedTextPos end;
  t.navigator.GetEndPosition(&end);
  EditResult result;
  ASSERT_EQ(t.editor.DeleteRange(&start, &end, &result), 1);
  EXPECT_EQ(t.Lines(), (Lines{"a{ET}"}));
  EXPECT_EQ(StoreProblems(t.editor), "");
  EXPECT_EQ(result.changed, 4);
  EXPECT_EQ(t.editor.Count(kLevelParagraph), 1);

  CVedTextPos onlyEnd;
  t.navigator.GetEndPosition(&onlyEnd);
  // A range that is only the end position removes nothing and reports zero changed cells.
  ASSERT_EQ(t.editor.DeleteRange(&onlyEnd, &onlyEnd, &result), 1);
  EXPECT_EQ(result.changed, 0);
  EXPECT_EQ(t.Lines(), (Lines{"a{ET}"}));
}

// Cells a0 b1 break2 c3 d4 break5 e6 f7; deleting 1 through 5 inclusive joins all three paragraphs
// into "aef".
TEST(TextEditorTest, RangeAcrossParagraphsJoinsThem) {
  TextFixture t;
  ASSERT_TRUE(t.Type("ab\rcd\ref"));
  const CVedTextPos from = t.CellAt(1);
  const CVedTextPos to = t.CellAt(5);  // the second break
  EditResult result;
  ASSERT_EQ(t.editor.DeleteRange(&from, &to, &result), 1);
  EXPECT_EQ(t.Lines(), (Lines{"aef{ET}"}));
  EXPECT_EQ(StoreProblems(t.editor), "");
  // The caret lands on the first cell after the range, e.
  EXPECT_EQ(t.CellRecord(result.newCursor).code, 'e');
}

// rangeStart must name the cell now standing at the change's start, not the deleted node. In
// "ab\r\rcd" (a0 b1 break2 break3 c4 d5), deleting cell 3 moves c to index 3, and that c is the
// expected start.
TEST(TextEditorTest, AChangeFromAParagraphsFirstCellStartsAtTheCellNowThere) {
  struct Case {
    const char* what;
    const char* typed;
    int from, to;   // cells taken out; `to` below zero takes one by DeleteChar
    int startCell;  // the cell that starts the change afterwards
    Lines after;
  };
  for (const Case& c : {
           Case{"the document's first character", "ab\rcd", 0, -1, 0, {"b{CR}", "cd{ET}"}},
           Case{"a later paragraph's first character", "ab\rcd", 3, -1, 3, {"ab{CR}", "d{ET}"}},
           Case{"an empty paragraph's break", "ab\r\rcd", 3, -1, 3, {"ab{CR}", "cd{ET}"}},
           Case{"a range from the document's start", "ab\rcd", 0, 1, 0, {"{CR}", "cd{ET}"}},
       }) {
    TextFixture t;
    ASSERT_TRUE(t.Type(c.typed)) << c.what;
    const CVedTextPos from = t.CellAt(c.from);
    EditResult result;
    // A negative to selects DeleteChar on the single cell at from; otherwise the inclusive range
    // from..to goes through DeleteRange.
    if (c.to < 0) {
      ASSERT_EQ(t.editor.DeleteChar(&from, &result), 1) << c.what;
    } else {
      const CVedTextPos to = t.CellAt(c.to);
      ASSERT_EQ(t.editor.DeleteRange(&from, &to, &result), 1) << c.what;
    }
    EXPECT_EQ(t.Lines(), c.after) << c.what;
    EXPECT_EQ(StoreProblems(t.editor), "") << c.what;
    // Compared as positions, so the start must resolve to the same path as the cell now at
    // startCell.
    EXPECT_TRUE(result.rangeStart == t.CellAt(c.startCell)) << c.what;
  }
}

// Two full-width spaces, "ab", a space and a break: centring drops the blanks at both ends, so the
// line shows only "ab" and its break.
TEST(TextEditorTest, CentringDropsLeadingAndTrailingSpaces) {
  TextFixture t;
  ASSERT_TRUE(t.Type(std::string(kZenSpace) + kZenSpace + "ab " + "\r"));
  ParaFormat centred{kMaskAlignment, kAlignCenter};
  EditResult result;
  const CVedTextPos first = t.CellAt(0);
  ASSERT_EQ(t.editor.ApplyParaFormat(&first, &first, centred, &result), 1);
  const Lines lines = t.Lines();
  EXPECT_EQ(lines.front(), "ab{CR}");
  EXPECT_EQ(StoreProblems(t.editor), "");
  const LineInfo line = t.LineRecord(t.CellAt(0));
  // free = width - used + the last cell's spacing before the mark.
  EXPECT_EQ(line.xOffset, (t.page.textWidth - 2 * kPitch + kGap) / 2);
}

// A blank that centring takes away hands the caret and an anchor resting
// on it to the character after it, which then begins the line.
TEST(TextEditorTest, CentringHandsWhatRestsOnABlankToTheCharacterAfterIt) {
  // Cells: full-width space 0, spaces 1 and 2, a 3. The caret rests on cell 1, the anchor on cell
  // 2, and a keeps the node of a for comparison after centring.
  TextFixture t;
  ASSERT_TRUE(t.Type(std::string(kZenSpace) + "  ab  \r"));
  // A cell's node is the value of the last pair in its position.
  const auto nodeOf = [&](int n) { return t.CellAt(n).pairs.back().value; };
  NodeHandle caret = nodeOf(1);
  CVedAnchor anchor;
  const CVedTextPos second = t.CellAt(2);
  CharCell blank = t.CellRecord(second);
  blank.anchor = &anchor;
  // Writes the blank back with the anchor attached, so the anchor travels with the cell's record.
  t.navigator.SetInfo(second.pairs.back().value, blank);
  const NodeHandle a = nodeOf(3);

  ParaFormat centred{kMaskAlignment, kAlignCenter};
  EditResult result;
  const CVedTextPos first = t.CellAt(0);
  // The caret node is passed in and updated in place when the cell it rests on is dropped.
  ASSERT_EQ(t.editor.ApplyParaFormat(&first, &first, centred, &result, &caret), 1);
  EXPECT_EQ(t.Lines().front(), "ab{CR}");
  EXPECT_EQ(caret, a);
  EXPECT_EQ(nodeOf(0), a);
  EXPECT_EQ(t.CellRecord(t.CellAt(0)).anchor, &anchor);
  EXPECT_EQ(StoreProblems(t.editor), "");
}

// "\r" leaves only a break and the end-of-text cell; bold over both counts two cells visited but
// leaves their font unchanged.
TEST(TextEditorTest, BoldOnlyOverControlCellsVisitsButChangesNothing) {
  TextFixture t;
  ASSERT_TRUE(t.Type("\r"));
  CharFormat bold;
  bold.mask = kMaskBold;
  bold.bold = 1;
  const CVedTextPos from = t.CellAt(0);
  CVedTextPos to;
  t.navigator.GetEndPosition(&to);
  const int32_t fontBefore = t.CellRecord(from).fontId;
  EditResult result;
  EXPECT_EQ(t.editor.ApplyCharFont(bold, &from, &to, &result), 1);
  EXPECT_EQ(result.changed, 2);
  EXPECT_EQ(t.CellRecord(from).fontId, fontBefore);
}

// With four wide characters a line, the larger size makes each glyph 2*kEm wide, so the same four
// cells reflow into two lines of two.
TEST(TextEditorTest, SizeChangeResizesCellsAndReflows) {
  TextFixture t(4);
  ASSERT_TRUE(t.Type(Repeat(kA, 4)));
  CharFormat big;
  big.mask = kMaskSize;
  big.size = 240;
  const CVedTextPos from = t.CellAt(0);
  const CVedTextPos to = t.CellAt(3);
  EditResult result;
  ASSERT_EQ(t.editor.ApplyCharFont(big, &from, &to, &result), 1);
  EXPECT_EQ(t.CellRecord(t.CellAt(0)).glyphWidth, 2 * kEm);
  EXPECT_EQ(t.Lines(), (Lines{Repeat(kA, 2), Repeat(kA, 2) + "{ET}"}));
  EXPECT_EQ(StoreProblems(t.editor), "");
}

// An underline value of 1 is rejected with 0 and nothing changes; 17 is accepted on both cells, so
// changed is 2.
TEST(TextEditorTest, InvalidDecorationChangesNothing) {
  TextFixture t;
  ASSERT_TRUE(t.Type("ab"));
  CharDecoration bad{kMaskUnderline, 1};
  const CVedTextPos from = t.CellAt(0);
  const CVedTextPos to = t.CellAt(1);
  EditResult result;
  EXPECT_EQ(t.editor.ApplyDecoration(bad, &from, &to, &result), 0);
  CharDecoration good{kMaskUnderline, 17};
  EXPECT_EQ(t.editor.ApplyDecoration(good, &from, &to, &result), 1);
  EXPECT_EQ(t.CellRecord(t.CellAt(1)).decoration.underline, 17);
  EXPECT_EQ(result.changed, 2);
}

// From b, "XY" overwrite b and c, and since a break is never overwritten, "ZW" go in before it;
// four cells changed in all.
TEST(TextEditorTest, OverwriteRewritesInPlaceAndInsertsBeforeTheBreak) {
  TextFixture t;
  ASSERT_TRUE(t.Type("abc\rz"));
  CharCell cellTemplate;
  t.formats.MakeCellTemplate(nullptr, nullptr, nullptr, &cellTemplate);
  EditResult result;
  const CVedTextPos at = t.CellAt(1);
  ASSERT_EQ(t.editor.OverwriteText(&at, "XYZW", cellTemplate, &result), 1);
  EXPECT_EQ(t.Lines(), (Lines{"aXYZW{CR}", "z{ET}"}));
  EXPECT_EQ(StoreProblems(t.editor), "");
  EXPECT_EQ(result.changed, 4);
}

}  // namespace
}  // namespace text_test

namespace text_test {
namespace {

// A fixed script of random edits; the store must stay whole after each.
TEST(TextEditorScriptTest, RandomEditsKeepTheStoreWhole) {
  // Five wide characters a line keep wrapping frequent during the script.
  TextFixture t(5);
  uint32_t seed = 12345;
  // Deterministic generator: each call multiplies and adds into seed and returns the upper bits
  // modulo bound, so every run replays the same 300 edits.
  auto next = [&seed](uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % bound;
  };
  // Single- and double-byte characters, a break, a tab, a form feed and spaces, so edits meet
  // every cell kind.
  const char* pieces[] = {"a",        "\x82\xA0", "\r", "\x81\x42",
                          "\x81\x75", "bc",       "\t", "\x82\xA0\x82\xA2\x82\xA4",
                          "\f",       "  "};
  CharCell cellTemplate;
  t.formats.MakeCellTemplate(nullptr, nullptr, nullptr, &cellTemplate);
  for (int step = 0; step < 300; ++step) {
    const int32_t cells = t.editor.Count(kLevelCell);
    const CVedTextPos at = t.CellAt(static_cast<int>(next(cells)));
    const CVedTextPos other = t.CellAt(static_cast<int>(next(cells)));
    EditResult result;
    // Choices 0 and 1 both insert, giving insertion two chances in five against one each for
    // DeleteChar, DeleteRange and paragraph format.
    switch (next(5)) {
      case 0:
      case 1:
        t.editor.InsertText(&at, pieces[next(10)], cellTemplate, &result);
        break;
      case 2:
        t.editor.DeleteChar(&at, &result);
        break;
      case 3: {
        TextNodes a;
        TextNodes b;
        t.navigator.MapPosition(&at, &a);
        t.navigator.MapPosition(&other, &b);
        // Earlier returns whichever cell comes first, and DeleteRange gets its two ends in text
        // order.
        const bool first = t.navigator.Earlier(kLevelCell, a.cell, b.cell) == a.cell;
        t.editor.DeleteRange(first ? &at : &other, first ? &other : &at, &result);
        break;
      }
      default: {
        // Alignment 1 to 3 and a left indent of 0, 1 or 2 pitches, with the mask naming only those
        // two fields.
        ParaFormat format{kMaskAlignment | kMaskLeftIndent,
                          static_cast<uint8_t>(1 + next(3)),
                          0,
                          0,
                          0,
                          static_cast<int32_t>(next(3)) * kPitch,
                          0};
        t.editor.ApplyParaFormat(&at, &at, format, &result);
        break;
      }
    }
    // Checked after every step, so a failure names the first edit that left the store
    // inconsistent.
    ASSERT_EQ(StoreProblems(t.editor), "") << "after step " << step;
  }
}

}  // namespace
}  // namespace text_test

namespace text_test {
namespace {

// What composing left in the store: every line record and every cell's
// composed width and squeeze.
struct Layout {
  // Every line record, in document order.
  std::vector<LineInfo> lines;
  // Each cell's cellWidth and adjustment, in document order.
  std::vector<std::pair<int32_t, int32_t>> cells;
  // Each paragraph's lineCount, in document order.
  std::vector<int32_t> lineCounts;
};

// Walks lines, cells and paragraphs with Navigate from kNavFirst through kNavNext until kNoNode.
Layout LayoutOf(const CTextStore& store) {
  Layout layout;
  for (NodeHandle l = store.Navigate(kLevelLine, kNavFirst, kNoNode); l != kNoNode;
       l = store.Navigate(kLevelLine, kNavNext, l)) {
    LineInfo line;
    store.GetInfo(l, line);
    layout.lines.push_back(line);
  }
  for (NodeHandle c = store.Navigate(kLevelCell, kNavFirst, kNoNode); c != kNoNode;
       c = store.Navigate(kLevelCell, kNavNext, c)) {
    CharCell cell;
    store.GetInfo(c, cell);
    layout.cells.emplace_back(cell.cellWidth, cell.adjustment);
  }
  for (NodeHandle p = store.Navigate(kLevelParagraph, kNavFirst, kNoNode); p != kNoNode;
       p = store.Navigate(kLevelParagraph, kNavNext, p)) {
    ParagraphInfo paragraph;
    store.GetInfo(p, paragraph);
    layout.lineCounts.push_back(paragraph.lineCount);
  }
  return layout;
}

// Lines match only on the listed fields; the two-range std::equal also fails when the line counts
// differ.
bool SameLayout(const Layout& a, const Layout& b) {
  auto sameLine = [](const LineInfo& x, const LineInfo& y) {
    return x.xOffset == y.xOffset && x.usedWidth == y.usedWidth && x.height == y.height &&
           x.baseline == y.baseline && x.composerFlag == y.composerFlag &&
           x.cellCount == y.cellCount && x.firstCell == y.firstCell && x.lastCell == y.lastCell;
  };
  return a.cells == b.cells && a.lineCounts == b.lineCounts &&
         std::equal(a.lines.begin(), a.lines.end(), b.lines.begin(), b.lines.end(), sameLine);
}

// Sums the height MeasureParagraph reports for each paragraph in order, giving the text height
// that heightDelta is checked against.
int32_t TextHeight(const CTextNavigator& navigator) {
  int32_t total = 0;
  for (NodeHandle p = navigator.Navigate(kLevelParagraph, kNavFirst, kNoNode); p != kNoNode;
       p = navigator.Navigate(kLevelParagraph, kNavNext, p)) {
    int32_t widest = 0;
    int32_t height = 0;
    navigator.MeasureParagraph(true, p, &widest, &height);
    total += height;
  }
  return total;
}

// Edits inside a long paragraph of dense punctuation, where a reflow may
// stop at the first line past the edit that begins where an old one did:
// the lines must be those a reflow of the whole paragraph makes, and the
// reported height change the measured one.
TEST(LongParagraphEditTest, AReflowThatEndsEarlyLeavesTheLinesOfAWholeReflow) {
  // Five wide characters a line over 600 pieces make a paragraph of many lines.
  TextFixture t(5);
  const char* pieces[] = {kA, kMaru, kKagi, "\x81\x41", "\x81\x76", "ab", kZenSpace};
  uint32_t seed = 4242;
  auto next = [&seed](uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % bound;
  };
  std::string text;
  // Two calls in three give あ; otherwise a second call picks any of the seven pieces.
  for (int i = 0; i < 600; ++i) text += pieces[next(3) == 0 ? next(7) : 0];
  // A second paragraph of twelve あ follows, so the edited paragraph is never the last one.
  ASSERT_TRUE(t.Type(text + "\r" + Repeat(kA, 12)));
  CharCell cellTemplate;
  t.formats.MakeCellTemplate(nullptr, nullptr, nullptr, &cellTemplate);
  // The first paragraph's handle is taken once and reflowed after every step.
  const NodeHandle paragraph = t.navigator.Navigate(kLevelParagraph, kNavFirst, kNoNode);
  for (int step = 0; step < 200; ++step) {
    // Edit places are drawn from cells 10 through 569, clear of the document start.
    const CVedTextPos at = t.CellAt(static_cast<int>(10 + next(560)));
    const int32_t heightBefore = TextHeight(t.navigator);
    EditResult result;
    switch (next(3)) {
      case 0:
        ASSERT_EQ(t.editor.InsertText(&at, pieces[next(7)], cellTemplate, &result), 1);
        break;
      case 1:
        ASSERT_EQ(t.editor.DeleteChar(&at, &result), 1);
        break;
      default:
        ASSERT_EQ(t.editor.OverwriteText(&at, pieces[next(7)], cellTemplate, &result), 1);
        break;
    }
    ASSERT_EQ(StoreProblems(t.editor), "") << "after step " << step;
    // The reported height change must equal the measured text height after the edit minus the
    // height before it.
    EXPECT_EQ(result.heightDelta, TextHeight(t.navigator) - heightBefore) << "after step " << step;
    const Layout edited = LayoutOf(t.editor);
    int32_t again = 0;
    // A full reflow of the first paragraph must report zero in again and leave the layout exactly
    // as the edit left it.
    ASSERT_EQ(t.editor.ReflowParagraph(paragraph, kNoNode, &again), 1);
    EXPECT_EQ(again, 0) << "after step " << step;
    ASSERT_TRUE(SameLayout(edited, LayoutOf(t.editor))) << "after step " << step;
    TextNodes cursor;
    ASSERT_EQ(t.navigator.MapPosition(&result.newCursor, &cursor), 1);
    CVedTextPos found;
    // Finding the caret's cell again by PositionOfCell must give back newCursor exactly.
    ASSERT_EQ(t.navigator.PositionOfCell(kNavNext, kNoNode, kNoNode, cursor.cell, &found), 1);
    EXPECT_TRUE(found == result.newCursor) << "after step " << step;
  }
}

}  // namespace
}  // namespace text_test

namespace text_test {
namespace {

// Text read in at once (as a file is opened), with tabs after runs that
// wrapped onto later lines and breaks after long paragraphs: each tab runs
// to a stop of its own line, the lines are those typing the same text
// piece by piece makes, and the height change is the measured one.
TEST(InsertTextTest, TextReadInAtOnceIsLaidOutAsTypedPieceByPiece) {
  // The first piece is 25 single bytes; twenty fit a line, so "uvwxy" starts the second line
  // before the tab. Later pieces put a tab after a 62-byte run and two breaks after long
  // paragraphs.
  const std::vector<std::string> pieces = {Repeat("abcdefghij", 2) + "uvwxy",
                                           "\t",
                                           "Z",
                                           "\r\n",
                                           Repeat(kA, 45) + kMaru + kKagi,
                                           "\r",
                                           Repeat("ab", 31),
                                           "\t",
                                           kA,
                                           "\r\n",
                                           "\r\n",
                                           Repeat(kA, 9) + kMaru};
  std::string whole;
  for (const std::string& piece : pieces) whole += piece;

  // The reference fixture types each piece in its own call.
  TextFixture typed(10);
  typed.page.tabInterval = 3 * kPitch;
  for (const std::string& piece : pieces) ASSERT_TRUE(typed.Type(piece));

  TextFixture read(10);
  read.page.tabInterval = 3 * kPitch;
  const int32_t heightBefore = TextHeight(read.navigator);
  CharCell cellTemplate;
  read.formats.MakeCellTemplate(nullptr, nullptr, nullptr, &cellTemplate);
  EditResult result;
  const CVedTextPos caret = read.Caret();
  // The same bytes go in through a single InsertText at the caret of a fresh fixture.
  ASSERT_EQ(read.editor.InsertText(&caret, whole, cellTemplate, &result), 1);
  ASSERT_EQ(StoreProblems(read.editor), "");
  EXPECT_EQ(read.Lines(), typed.Lines());
  EXPECT_EQ(read.editor.Count(kLevelCell), typed.editor.Count(kLevelCell));
  EXPECT_EQ(result.heightDelta, TextHeight(read.navigator) - heightBefore);

  // The first tab stands after five characters of the second line: one
  // blank reaches the stop at the sixth.
  EXPECT_EQ(read.Lines()[1], "uvwxy Z{CR}");

  // Every paragraph is reflowed once more; each must report zero and the layout must not change.
  const Layout composed = LayoutOf(read.editor);
  for (NodeHandle p = read.navigator.Navigate(kLevelParagraph, kNavFirst, kNoNode); p != kNoNode;
       p = read.navigator.Navigate(kLevelParagraph, kNavNext, p)) {
    int32_t again = 0;
    ASSERT_EQ(read.editor.ReflowParagraph(p, kNoNode, &again), 1);
    EXPECT_EQ(again, 0);
  }
  EXPECT_TRUE(SameLayout(composed, LayoutOf(read.editor)));
}

}  // namespace
}  // namespace text_test
