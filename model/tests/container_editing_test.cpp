/*
 * Drives a container of child documents through ContainerFixture: text children, a trailing grid
 * area, and tables given by StandInTable. Each test edits through the container and checks several
 * things: the child texts and types, that every reported path begins with the right child index,
 * that heightDelta equals the change in the sum of the recorded child heights, and that the
 * recorded heights still match the measured ones. The parameterised suites run the same checks
 * over font fields, typed grid text, row and column commands, and undo replay on or off.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <numeric>
#include <string>
#include <vector>

#include "container_fixture.h"
#include "model/table_operations.h"
#include "model/text_navigator.h"
#include "model/text_object.h"

namespace container_test {
namespace {

using ::testing::ElementsAre;

// A one-line text child: the line of 330 twips and its gap of 20.
constexpr int32_t kOneLine = kLinePitch;
// Ten wide characters a line: twenty single bytes fill one.
constexpr char kFullLine[] = "abcdefghijklmnopqrst";
// DeleteChar direction codes as these tests use them: 2 removes the character before the cursor,
// as "def" becomes "de", and 1 removes the one after it.
constexpr int kBackspace = 2;
constexpr int kDelete = 1;

// The child a container path names, or -1 when it names none.
int32_t ChildOf(const CVedTextPos& path) {
  // A path of depth below 2 has nothing under its first pair. Only a first pair tagged
  // kTagChildIndex names a child, and its value is the index.
  if (path.depth < 2 || path.pairs.front().tag != kTagChildIndex) return -1;
  return path.pairs.front().value;
}

// Totals the recorded child heights. Tests compare the change in this sum with heightDelta.
int32_t Sum(const std::vector<int32_t>& v) { return std::accumulate(v.begin(), v.end(), 0); }

// Container paths to places reached by moves from a child's start, kept
// alive for the test.
class PathKeeper {
 protected:
  explicit PathKeeper(ContainerFixture& fixture) : fixture_(fixture) {}

  // A deque keeps the addresses of earlier elements on push_back, so pointers handed out earlier
  // in a test stay valid as more paths are added.
  const CVedTextPos* P(int32_t index, int command, int steps = 1) {
    paths_.push_back(fixture_.PathIn(index, command, steps));
    return &paths_.back();
  }

 private:
  ContainerFixture& fixture_;
  std::deque<CVedTextPos> paths_;
};

// Three one-line text children, the cursor in the middle one at its end.
class ThreeTexts : public ::testing::Test, public PathKeeper {
 protected:
  // Each InsertText adds a child after the first one. The cursor ends after the "f" of child 1.
  ThreeTexts() : PathKeeper(f) {
    f.TypeIntoFirst("abc");
    f.InsertText("def");
    f.InsertText("ghi");
    f.PlaceCursor(1, kMoveDocumentEnd);
  }

  ContainerFixture f;
};

// Twenty single bytes fill one whole line, so "def" plus them wraps onto a second line. Child 1
// then grows by exactly kOneLine, while children 0 and 2 stay the same.
TEST_F(ThreeTexts, TypingReportsPathsInTheCursorChildAndRecordsItsGrowth) {
  EditResult result;
  ASSERT_GT(f.container.InsertText(kFullLine, &result), 0);
  EXPECT_EQ(ChildOf(result.rangeStart), 1);
  EXPECT_EQ(ChildOf(result.rangeEnd), 1);
  EXPECT_EQ(ChildOf(result.newCursor), 1);
  EXPECT_EQ(result.heightDelta, kOneLine);
  EXPECT_THAT(f.Texts(), ElementsAre("abc", std::string("def") + kFullLine, "ghi"));
  EXPECT_EQ(f.Heights(), f.MeasuredHeights());
  EXPECT_EQ(f.Heights()[1], 2 * kOneLine);
}

TEST_F(ThreeTexts, BackspaceDeletesInTheCursorChild) {
  EditResult result;
  ASSERT_GT(f.container.DeleteChar(kBackspace, &result), 0);
  EXPECT_THAT(f.Texts(), ElementsAre("abc", "de", "ghi"));
  EXPECT_EQ(ChildOf(result.newCursor), 1);
}

// Uses its own fixture, whose middle child is empty, with the cursor in it. Three one-line
// children become one two-line text, so the container loses one line, and the cursor moves into
// the joined child 0.
TEST_F(ThreeTexts, DeleteInAnEmptyChildRemovesItAndJoinsTheTextsAround) {
  ContainerFixture g;
  g.TypeIntoFirst("abc");
  g.InsertText("");
  g.InsertText("def");
  g.container.Children().SetCursor(1);
  const int32_t before = Sum(g.Heights());
  EditResult result;
  ASSERT_GT(g.container.DeleteChar(kDelete, &result), 0);
  // Joined texts keep the first one's end as a paragraph break.
  EXPECT_THAT(g.Texts(), ElementsAre("abc\r\ndef"));
  EXPECT_EQ(result.heightDelta, Sum(g.Heights()) - before);
  EXPECT_EQ(result.heightDelta, -kOneLine);
  EXPECT_EQ(ChildOf(result.newCursor), 0);
  EXPECT_EQ(ChildOf(result.rangeStart), 0);
  EXPECT_EQ(g.Heights(), g.MeasuredHeights());
}

// Deleting takes out "bc", all of "def", and "gh", keeping "a" and "i". Three lines become two.
TEST_F(ThreeTexts, DeletingARangeOverThreeChildrenLeavesOneJoinedText) {
  const int32_t before = Sum(f.Heights());
  EditResult result;
  // A text range takes in the character at its end.
  const CVedTextPos* from = P(0, kMoveNextChar, 1);  // at b
  const CVedTextPos* to = P(2, kMoveNextChar, 1);    // at h
  // The ends may come in either order.
  ASSERT_GT(f.container.DeleteRange(to, from, &result), 0);
  EXPECT_THAT(f.Texts(), ElementsAre("a\r\ni"));
  EXPECT_EQ(result.heightDelta, Sum(f.Heights()) - before);
  EXPECT_EQ(result.heightDelta, -kOneLine);
  EXPECT_EQ(ChildOf(result.rangeStart), 0);
  EXPECT_EQ(ChildOf(result.newCursor), 0);
  EXPECT_EQ(f.Heights(), f.MeasuredHeights());
}

TEST_F(ThreeTexts, DeletingAWholeMiddleChildRemovesItAndJoinsItsNeighbours) {
  EditResult result;
  // Child 1 goes, and "abc" and "ghi" join as two lines of child 0.
  ASSERT_GT(f.container.DeleteRange(P(1, kMoveDocumentStart), P(1, kMoveDocumentEnd), &result), 0);
  EXPECT_THAT(f.Texts(), ElementsAre("abc\r\nghi"));
  EXPECT_EQ(result.heightDelta, -kOneLine);
  EXPECT_EQ(ChildOf(result.newCursor), 0);
}

TEST_F(ThreeTexts, TheKeptStartStaysEmptiedInItsPlace) {
  // With the emptied start kept, child 1 stays as an empty text, and the paths stay in it.
  f.container.SetKeepEmptiedStart(1);
  EditResult result;
  ASSERT_GT(f.container.DeleteRange(P(1, kMoveDocumentStart), P(1, kMoveDocumentEnd), &result), 0);
  EXPECT_THAT(f.Texts(), ElementsAre("abc", "", "ghi"));
  EXPECT_EQ(ChildOf(result.rangeStart), 1);
  EXPECT_EQ(ChildOf(result.newCursor), 1);
}

TEST_F(ThreeTexts, APathThatNamesNoChildChangesNothing) {
  // The first bad path names child 7 of three, and the second starts with the wrong tag. Neither
  // may delete anything or answer a font query.
  CVedTextPos stray = f.PathIn(0, kMoveDocumentEnd);
  stray.pairs.front().value = 7;
  CVedTextPos wrongTag = f.PathIn(0, kMoveDocumentEnd);
  wrongTag.pairs.front().tag = kTagFreeCursor;
  for (const CVedTextPos* bad : {&stray, &wrongTag}) {
    EditResult result;
    EXPECT_EQ(f.container.DeleteRange(nullptr, bad, &result), 0);
    EXPECT_EQ(result.changed, 0);
    CharFormat font;
    EXPECT_EQ(f.container.GetCharFont(&font, bad, nullptr), 0);
  }
  EXPECT_THAT(f.Texts(), ElementsAre("abc", "def", "ghi"));
}

TEST_F(ThreeTexts, AttributesOverSeveralChildrenPrefixEachSideWithItsOwnChild) {
  CharFormat big;
  big.size = 240;
  big.mask = kMaskSize;
  EditResult result;
  // The range runs from the second character of child 0 to the second of child 1. Its start
  // reports child 0 and its end child 1. The height change is measured against the starting three
  // lines.
  ASSERT_GT(f.container.SetCharFont(&big, P(0, kMoveNextChar, 1), P(1, kMoveNextChar, 1), &result),
            0);
  EXPECT_EQ(ChildOf(result.rangeStart), 0);
  EXPECT_EQ(ChildOf(result.rangeEnd), 1);
  EXPECT_EQ(ChildOf(result.newCursor), 1);
  EXPECT_EQ(result.heightDelta, Sum(f.Heights()) - 3 * kOneLine);
  EXPECT_EQ(f.Heights(), f.MeasuredHeights());
}

TEST_F(ThreeTexts, AttributesInOneChildFinishInThatChild) {
  CharFormat bold;
  bold.bold = 1;
  bold.mask = kMaskBold;
  EditResult result;
  ASSERT_GT(
      f.container.SetCharFont(&bold, P(2, kMoveDocumentStart), P(2, kMoveDocumentEnd), &result), 0);
  EXPECT_EQ(ChildOf(result.rangeStart), 2);
  EXPECT_EQ(ChildOf(result.newCursor), 2);
}

// What the range query over two children keeps of a field that differs
// in the second one.
struct FontDifference {
  const char* name;
  void (*change)(CharFormat*);
  // The name of each case also becomes its test name.
  int32_t lost;  // the one mask bit the query must clear
};

class RangeFontQuery : public ThreeTexts, public ::testing::WithParamInterface<FontDifference> {};

// One field is changed in child 1 alone. The query then runs from child 0's start into child 1,
// asks for every field, and must drop exactly that field's bit from kMaskCharFormatAll.
TEST_P(RangeFontQuery, ClearsOnlyTheBitOfTheDifferingField) {
  CharFormat change;
  GetParam().change(&change);
  change.mask = GetParam().lost;
  EditResult result;
  f.container.SetCharFont(&change, P(1, kMoveDocumentStart), P(1, kMoveDocumentEnd), &result);
  CharFormat common;
  common.mask = kMaskEveryField;
  ASSERT_EQ(f.container.GetCharFont(&common, P(0, kMoveDocumentStart), P(1, kMoveNextChar, 2)), 1);
  EXPECT_EQ(common.mask & kMaskCharFormatAll, kMaskCharFormatAll & ~GetParam().lost);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, RangeFontQuery,
    ::testing::Values(FontDifference{"Face",
                                     [](CharFormat* c) {
                                       std::strcpy(c->face, platform::kSyntheticProportionalFace);
                                     },
                                     kMaskFace},
                      FontDifference{"Size", [](CharFormat* c) { c->size = 240; }, kMaskSize},
                      FontDifference{"HeightScale", [](CharFormat* c) { c->heightScale = 200; },
                                     kMaskHeightScale},
                      FontDifference{"WidthScale", [](CharFormat* c) { c->widthScale = 50; },
                                     kMaskWidthScale},
                      FontDifference{"Bold", [](CharFormat* c) { c->bold = 1; }, kMaskBold}),
    [](const auto& info) { return std::string(info.param.name); });

// The indent is set on child 2 only. A query ending in child 1 keeps the left-indent bit, since
// children 0 and 1 agree. With both ends null the bit is cleared, which shows that the query took
// in child 2, while the first indent stays common.
TEST_F(ThreeTexts, ParagraphQueryOverChildrenKeepsCommonIndents) {
  ParaFormat indent;
  indent.leftIndent = 2 * kWide;
  indent.mask = kMaskLeftIndent;
  EditResult result;
  f.container.SetParaFormat(&indent, P(2, kMoveDocumentStart), nullptr, &result);
  ParaFormat common;
  common.mask = kMaskEveryField;
  ASSERT_EQ(f.container.GetParaFormat(&common, nullptr, P(1, kMoveDocumentEnd)), 1);
  EXPECT_NE(common.mask & kMaskLeftIndent, 0);
  ASSERT_EQ(f.container.GetParaFormat(&common, nullptr, nullptr), 1);
  EXPECT_EQ(common.mask & kMaskLeftIndent, 0);
  EXPECT_NE(common.mask & kMaskFirstIndent, 0);
}

TEST_F(ThreeTexts, AdjustRangeLeavesARangeInTheLastChildAsItIs) {
  // Both ends lie in child 2, the last child, at its second and third positions.
  CVedTextRange in{f.PathIn(2, kMoveNextChar, 1), f.PathIn(2, kMoveNextChar, 2)};
  CVedTextRange out;
  ASSERT_EQ(f.container.AdjustRange(&in, &out), 1);
  EXPECT_EQ(out.start, in.start);
  EXPECT_EQ(out.end, in.end);
}

TEST_F(ThreeTexts, AdjustRangeOverChildrenKeepsEachEndInItsChild) {
  // The range spans child 0 to child 2. The end stays exactly as given.
  CVedTextRange in{f.PathIn(0, kMoveNextChar, 1), f.PathIn(2, kMoveNextChar, 2)};
  CVedTextRange out;
  ASSERT_EQ(f.container.AdjustRange(&in, &out), 1);
  EXPECT_EQ(ChildOf(out.start), 0);
  EXPECT_EQ(ChildOf(out.end), 2);
  EXPECT_EQ(out.end, in.end);
}

TEST_F(ThreeTexts, OnlyRangesInsideOneTextAreInOneText) {
  EXPECT_EQ(f.container.IsRangeInOneText(P(1, kMoveDocumentStart), P(1, kMoveDocumentEnd)), 1);
  // The end of child 0 and the start of child 1 lie in different texts, so the range is not in one
  // text.
  EXPECT_EQ(f.container.IsRangeInOneText(P(0, kMoveDocumentEnd), P(1, kMoveDocumentStart)), 0);
}

TEST_F(ThreeTexts, TableCommandsAnswerNothingOutsideTables) {
  EditResult result;
  EXPECT_EQ(f.container.DeleteTable(&result), 0);
  // The trailing 0 and the null paths below are never looked at in any table, because the
  // container has none.
  EXPECT_EQ(f.container.EditTableRowsColumns(3, &result, 0), 0);
  TableLayout layout;
  EXPECT_EQ(f.container.SetColumnWidth(&layout, &result), 0);
  int32_t row = -1;
  int32_t column = -1;
  EXPECT_EQ(f.container.GetTableCellAt(nullptr, &row, &column), 0);
  int32_t offsets[2] = {};
  EXPECT_EQ(f.container.GetTableLineOffsetAt(nullptr, offsets), 0);
  EXPECT_EQ(f.container.HasTallTableLine(nullptr, nullptr, 0), 0);
  EXPECT_EQ(result.changed, 0);
  EXPECT_THAT(f.Texts(), ElementsAre("abc", "def", "ghi"));
}

TEST_F(ThreeTexts, ATableThatCannotBeMadeLeavesTheTextWhole) {
  // Not one column fits between two rules of a two-character text.
  PageFormat narrow = f.format;
  // Two characters of width cannot hold a column between two rules, so InsertTable answers 0. The
  // three texts and the child count stay as they were.
  narrow.textWidth = 2 * kPitch;
  f.container.ApplyPageFormat(&narrow);
  f.PlaceCursor(1, kMoveNextChar);
  EditResult result;
  EXPECT_EQ(f.container.InsertTable(2, 3, &result), 0);
  EXPECT_EQ(result.changed, 0);
  EXPECT_THAT(f.Texts(), ElementsAre("abc", "def", "ghi"));
  EXPECT_EQ(f.Count(), 3);
}

// ---- Blank lines ----

class BlankLine : public ::testing::Test, public PathKeeper {
 protected:
  BlankLine() : PathKeeper(f) {}

  // The caret's 1-based line in the only text child.
  int32_t CaretLine() {
    int32_t line = 0;
    int32_t column = 0;
    f.container.GetLineColumn(&line, &column, nullptr, nullptr);
    return line;
  }

  ContainerFixture f;
};

TEST_F(BlankLine, OnTheFirstLineGoesAboveAndTakesTheCaret) {
  f.TypeIntoFirst("abc");
  EditResult result;
  ASSERT_GT(f.container.InsertBlankLine(&result), 0);
  EXPECT_THAT(f.Texts(), ElementsAre("\r\nabc"));
  EXPECT_EQ(CaretLine(), 1);
  EXPECT_EQ(result.heightDelta, kOneLine);
  EXPECT_EQ(ChildOf(result.newCursor), 0);
}

TEST_F(BlankLine, AfterAWrappedLineBreaksItFirst) {
  f.TypeIntoFirst(std::string(kFullLine) + "uvw");
  f.PlaceCursor(0, kMoveDocumentEnd);
  EditResult result;
  ASSERT_GT(f.container.InsertBlankLine(&result), 0);
  EXPECT_THAT(f.Texts(), ElementsAre(std::string(kFullLine) + "\r\n\r\nuvw"));
  EXPECT_EQ(CaretLine(), 2);
}

TEST_F(BlankLine, UnderAnIndentedParagraphKeepsTheCaretOnItsText) {
  f.TypeIntoFirst("abc\rdef");
  ParaFormat indent;
  indent.leftIndent = 2 * kWide;
  indent.mask = kMaskLeftIndent;
  EditResult result;
  f.container.SetParaFormat(&indent, nullptr, P(0, kMoveNextChar, 1), &result);
  f.PlaceCursor(0, kMoveDocumentEnd);
  ASSERT_GT(f.container.InsertBlankLine(&result), 0);
  EXPECT_THAT(f.Texts(), ElementsAre("abc\r\n\r\ndef"));
  EXPECT_EQ(CaretLine(), 3);
  DocObjOptions options;
  f.Child(0)->GetOptions(&options);
  EXPECT_EQ(options, f.container.Options());
}

// ---- A container with a trailing grid area ----

constexpr int32_t kLines = 10;

class GridContainer : public ::testing::Test, public PathKeeper {
 protected:
  // Child 0 holds "ab". The fixture's arguments size the container at kLines lines.
  GridContainer() : PathKeeper(f), f(10, kLines * kLinePitch, 1) { f.TypeIntoFirst("ab"); }

  // Puts the cursor on a 1-based line and column of the grid area.
  void PlaceInGrid(int32_t line, int32_t column) {
    // Pairs go column first, then line, each 0-based, inside child 1, the grid area. SetCursor
    // must answer 1.
    CVedTextPos cell;
    cell.Append({kTagFreeCursor, column - 1});
    cell.Append({kTagFreeCursor, line - 1});
    const CVedTextPos path = InChild(1, cell);
    ASSERT_EQ(f.container.SetCursor(&path), 1);
  }

  ContainerFixture f;
};

// Text "ab" takes one line, and the grid area takes the other nine.
TEST_F(GridContainer, StartsWithTextAndAGridFillingTheRest) {
  EXPECT_EQ(f.Types(), (std::vector<int32_t>{kObjectText, kObjectGridArea}));
  EXPECT_EQ(f.Heights(), (std::vector<int32_t>{kOneLine, (kLines - 1) * kOneLine}));
}

// Typing at a place of the grid area first carries the text down to it.
struct GridTyping {
  const char* name;
  const char* typed;
  const char* text;  // the text child afterwards
};

class GridFiller : public GridContainer, public ::testing::WithParamInterface<GridTyping> {};

TEST_P(GridFiller, CarriesTheTextToTheCellTyped) {
  PlaceInGrid(3, 5);
  EditResult result;
  ASSERT_GT(f.container.InsertText(GetParam().typed, &result), 0);
  EXPECT_EQ(f.Texts()[0], GetParam().text);
  EXPECT_EQ(f.CursorIndex(), 0);
  EXPECT_EQ(ChildOf(result.rangeStart), 0);
  EXPECT_EQ(ChildOf(result.newCursor), 0);
  // The grid area gives up what the text took.
  EXPECT_EQ(Sum(f.Heights()), kLines * kLinePitch);
  EXPECT_EQ(f.Heights()[0], f.MeasuredHeights()[0]);
  // The filler is not typed: its echo was held back, and is no longer.
  EXPECT_GT(f.feedback.holds, 0);
  EXPECT_EQ(f.feedback.depth, 0);
}

INSTANTIATE_TEST_SUITE_P(Typed, GridFiller,
                         ::testing::Values(GridTyping{"LineBreak", "\r", "ab\r\n\r\n\r\n\r\n"},
                                           GridTyping{"Letter", "x", "ab\r\n\r\n\r\n    x"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridContainer, FillerIsReportedEvenWhenTheTypedTextIsRefused) {
  PlaceInGrid(2, 3);
  const int32_t textBefore = f.Heights()[0];
  EditResult result;
  // Empty typed text is still accepted. The filler's two lines come out of the grid area, so
  // heightDelta is 0.
  ASSERT_GT(f.container.InsertText("", &result), 0);
  EXPECT_EQ(f.Texts()[0], "ab\r\n\r\n  ");
  EXPECT_EQ(result.heightDelta, 0);  // the text grew as much as the grid shrank
  EXPECT_EQ(f.Heights()[0], textBefore + 2 * kOneLine);
  EXPECT_EQ(ChildOf(result.rangeStart), 0);
}

TEST_F(GridContainer, CursorFormatInTheGridIsTheFormatAtTheEndOfTheText) {
  f.PlaceCursor(0, kMoveDocumentStart);
  CVedTextPos textCursor;
  f.Child(0)->GetCursor(&textCursor);
  PlaceInGrid(2, 2);
  CursorFormat format;
  // The format is the fixed face from the end of the text, and asking for it must leave the text
  // child's cursor where it was.
  EXPECT_EQ(f.container.GetCursorFormat(0, &format), 1);
  EXPECT_STREQ(format.format.face, platform::kSyntheticFixedFace);
  CVedTextPos after;
  f.Child(0)->GetCursor(&after);
  EXPECT_EQ(after, textCursor);
}

TEST_F(GridContainer, EmptyingEveryTextKeepsOneTextBeforeTheGrid) {
  f.InsertText("cd");
  const int32_t before = Sum(f.Heights());
  EditResult result;
  // The range runs from the container's start to the end of the grid. The texts shrink to one
  // empty text, and the grid area comes back to its starting nine lines, its text shown as "#".
  ASSERT_GT(f.container.DeleteRange(nullptr, P(1, kMoveDocumentEnd), &result), 0);
  EXPECT_EQ(f.Types(), (std::vector<int32_t>{kObjectText, kObjectGridArea}));
  EXPECT_THAT(f.Texts(), ElementsAre("", "#"));
  EXPECT_EQ(f.Heights(), (std::vector<int32_t>{kOneLine, (kLines - 1) * kOneLine}));
  EXPECT_EQ(result.heightDelta, Sum(f.Heights()) - before);
  EXPECT_EQ(ChildOf(result.newCursor), 0);
}

TEST_F(GridContainer, DeletingInTheGridRemovesNothing) {
  PlaceInGrid(2, 2);
  const std::vector<int32_t> heights = f.Heights();
  EditResult result;
  // Delete in the grid area answers 0 and leaves the types and heights unchanged.
  EXPECT_EQ(f.container.DeleteChar(kDelete, &result), 0);
  EXPECT_EQ(f.Types(), (std::vector<int32_t>{kObjectText, kObjectGridArea}));
  EXPECT_EQ(f.Heights(), heights);
}

TEST_F(GridContainer, ARangeInTheGridIsInOneText) {
  // Both ends lie in the grid area, child 1.
  EXPECT_EQ(f.container.IsRangeInOneText(P(1, kMoveDocumentStart), P(1, kMoveDocumentEnd)), 1);
}

// ---- Table commands, against a stand-in table ----

// A table child as the container sees one: a type-2 child that offers the
// table operations. Its content is a text, which lets the container's own
// rules (emptiness, heights, moves) work on it; every table operation
// reports a change of `delta` twips.
class StandInTable : public CTextObject, public CTableOperations {
 public:
  // Creating always answers false. Kinds 2 to 5 match EditTableRowsColumns kinds 2 to 5, so
  // lastOperation shows which one ran.
  bool Create(int32_t, int32_t, int32_t, const TableLayout&, EditResult*) override { return false; }
  int SetTableLayout(const TableLayout& layout, EditResult* out) override {
    placement = layout.placement;
    return Report(out);
  }
  int SetColumnWidth(const CVedTextPos*, int32_t width, EditResult* out) override {
    columnWidth = width;
    return Report(out);
  }
  int InsertColumn(const CVedTextPos*, EditResult* out) override { return Operation(2, out); }
  int InsertRow(const CVedTextPos*, EditResult* out) override { return Operation(3, out); }
  int DeleteColumn(const CVedTextPos*, EditResult* out) override { return Operation(4, out); }
  int DeleteRow(const CVedTextPos*, EditResult* out) override {
    if (emptiedByDeleteRow) Reset();
    return Operation(5, out);
  }
  // Unlike the other operations, this one empties the text first and answers delta rather than 1.
  int32_t DeleteRowsOrColumns(const CVedTextPos*, const CVedTextPos*, EditResult* out) override {
    Reset();
    Operation(kDeleteRowsOrColumns, out);
    return delta;
  }
  // Records the depth of the path it was given, or -1 for null. The column is taken from the
  // path's last pair value, and the answer follows inCell.
  int GetCellAt(const CVedTextPos* pos, int32_t* row, int32_t* column) override {
    received = pos != nullptr ? pos->depth : -1;
    *row = 0;
    *column = pos != nullptr && pos->depth > 0 ? pos->pairs.back().value : 0;
    return inCell ? 1 : 0;
  }
  CDocObject* GetCellContentAt(const CVedTextPos*) override { return this; }
  int GetLineOffsetAt(const CVedTextPos* pos, int32_t out[2]) override {
    received = pos != nullptr ? pos->depth : -1;
    out[0] = out[1] = 5;
    return 1;
  }
  int GetKindAt(const CVedTextPos*, ObjectDescription* out) override {
    *out = {kObjectTable, inCell ? kSubKindCellText : 0x202, inCell ? kObjectText : 0x2003};
    return 1;
  }

  // The kind recorded by DeleteRowsOrColumns, beyond the five command kinds.
  static constexpr int kDeleteRowsOrColumns = 6;

  // delta is the height change that every operation reports. received starts at -2 so that a query
  // that was never made shows.
  int32_t delta = 0;
  bool inCell = true;
  bool emptiedByDeleteRow = false;
  int lastOperation = 0;
  int32_t columnWidth = 0;
  int32_t placement = 0;
  int32_t received = -2;

 private:
  int Operation(int kind, EditResult* out) {
    lastOperation = kind;
    return Report(out);
  }
  // Sets all five paths to the table's own cursor, delta as heightDelta, and changed to 1. out
  // must not be null.
  int Report(EditResult* out) {
    GetCursor(&out->newCursor);
    out->rangeStart = out->rangeEnd = out->startAux = out->endAux = out->newCursor;
    out->heightDelta = delta;
    out->changed = 1;
    return 1;
  }
};

// Text "abc", a stand-in table, text "def"; the cursor in the table.
class TableCommands : public ::testing::Test, public PathKeeper {
 protected:
  // The table's text is "x", and "def" follows it as child 2, giving "abc", the table, "def", with
  // the cursor in the table.
  TableCommands() : PathKeeper(f) {
    f.TypeIntoFirst("abc");
    table = InsertTable(1);
    EditResult typed;
    table->InsertText("x", &typed);
    f.InsertText("def");
    f.container.Children().SetCursor(1);
  }

  // Made and set up the way the container's factory sets up a child.
  StandInTable* InsertTable(int32_t index) {
    // Initialized, given the fixture's options with a free cursor, the typing format and the page
    // format, then inserted with its own measured height. Settle comes after the insertion.
    auto* made = new StandInTable;
    made->Initialize(&f.renderer(), &f.feedback);
    made->SetReferenceDC(f.format.referenceDC);
    DocObjOptions options = f.container.Options();
    options.freeCursor = 1;
    made->SetOptions(&options);
    CharFormat typing;
    f.container.GetCharFormat(&typing);
    made->SetCharFormat(&typing);
    made->SetPageFormat(&f.format);
    f.container.Children().InsertAt(
        index, ChildEntry{made, kObjectTable, made->GetHeight(nullptr, nullptr), {}});
    f.Settle();
    return made;
  }

  ContainerFixture f;
  StandInTable* table = nullptr;
};

TEST_F(TableCommands, DeletingTheTableJoinsTheTextsAround) {
  const int32_t before = Sum(f.Heights());
  EditResult result;
  // The container deletes the table child itself, leaving "abc" and "def" joined and both aux
  // paths empty.
  ASSERT_EQ(f.container.DeleteTable(&result), 1);
  EXPECT_THAT(f.Texts(), ElementsAre("abc\r\ndef"));
  EXPECT_EQ(result.heightDelta, Sum(f.Heights()) - before);
  EXPECT_EQ(ChildOf(result.rangeStart), 0);
  EXPECT_EQ(ChildOf(result.newCursor), 0);
  EXPECT_TRUE(result.startAux.IsEmpty());
  EXPECT_TRUE(result.endAux.IsEmpty());
}

// Each row and column command reaches its table operation, and the change
// is recorded once for the table.
struct RowColumnCase {
  const char* name;
  int kind;
};

class RowColumnCommand : public TableCommands,
                         public ::testing::WithParamInterface<RowColumnCase> {};

TEST_P(RowColumnCommand, ReachesTheTableAndRecordsItsGrowthOnce) {
  table->delta = kOneLine;
  const int32_t recorded = f.Heights()[1];
  EditResult result;
  // Kind 1 goes to SetColumnWidth with the last argument, 7, as the width. The other kinds go to
  // the operation with the same number. The table's recorded height grows by delta once, and every
  // path names child 1.
  ASSERT_EQ(f.container.EditTableRowsColumns(GetParam().kind, &result, 7), 1);
  if (GetParam().kind == 1) {
    EXPECT_EQ(table->columnWidth, 7);
  } else {
    EXPECT_EQ(table->lastOperation, GetParam().kind);
  }
  EXPECT_EQ(f.Heights()[1], recorded + kOneLine);
  EXPECT_EQ(result.heightDelta, kOneLine);
  for (const CVedTextPos* path : {&result.rangeStart, &result.rangeEnd, &result.newCursor,
                                  &result.startAux, &result.endAux}) {
    EXPECT_EQ(ChildOf(*path), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, RowColumnCommand,
                         ::testing::Values(RowColumnCase{"ColumnWidth", 1},
                                           RowColumnCase{"InsertColumn", 2},
                                           RowColumnCase{"InsertRow", 3},
                                           RowColumnCase{"DeleteColumn", 4},
                                           RowColumnCase{"DeleteRow", 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableCommands, ATableLeftEmptyByARowDeletionGoes) {
  // The row deletion empties the table's text, so the container removes the table and joins the
  // texts on either side.
  table->emptiedByDeleteRow = true;
  EditResult result;
  ASSERT_EQ(f.container.EditTableRowsColumns(5, &result, 0), 1);
  EXPECT_EQ(f.Types(), (std::vector<int32_t>{kObjectText}));
  EXPECT_THAT(f.Texts(), ElementsAre("abc\r\ndef"));
}

// A range from rule to rule of a table is what an insertion of rows,
// columns or the table put in: an undo or redo takes them away whole, and
// with the last of them the table. Anywhere else the range only empties
// the cells it covers.
TEST_F(TableCommands, ARangeOnTheRulesDeletesRowsOrColumnsOnlyInAReplay) {
  // Out of a cell, a range on the table's own cursor counts as lying on its rules. An ordinary
  // delete must not call DeleteRowsOrColumns, and the three children stay.
  table->inCell = false;
  CVedTextPos onRules;
  table->GetCursor(&onRules);
  const CVedTextPos from = InChild(1, onRules);
  const CVedTextPos to = InChild(1, onRules);
  EditResult result;
  f.container.DeleteRange(&from, &to, &result);
  EXPECT_NE(table->lastOperation, StandInTable::kDeleteRowsOrColumns);
  EXPECT_EQ(f.Types(), (std::vector<int32_t>{kObjectText, kObjectTable, kObjectText}));

  // The stand-in is emptied by the row and column deletion, and goes.
  f.renderer().SetUndoReplay(1);
  f.container.DeleteRange(&from, &to, &result);
  f.renderer().SetUndoReplay(0);
  EXPECT_EQ(f.Types(), (std::vector<int32_t>{kObjectText}));
  EXPECT_THAT(f.Texts(), ElementsAre("abc\r\ndef"));
}

TEST_F(TableCommands, LayoutChangesFinishInTheTable) {
  table->delta = -kOneLine;
  TableLayout layout;
  // The layout reaches SetTableLayout through the container's SetColumnWidth. A delta of minus one
  // line takes the table's recorded height to 0.
  layout.placement = 3;
  EditResult result;
  ASSERT_EQ(f.container.SetColumnWidth(&layout, &result), 1);
  EXPECT_EQ(table->placement, 3);
  EXPECT_EQ(ChildOf(result.rangeStart), 1);
  EXPECT_EQ(f.Heights()[1], 0);  // never below 0
}

TEST_F(TableCommands, CellQueriesHandTheTableItsOwnPath) {
  CVedTextPos inTable;
  table->GetCursor(&inTable);
  // The table must receive a path whose depth equals its own cursor path's depth. A null path is
  // handed on as null, recorded as -1. A path into child 0, a text, finds no cell and answers 0.
  const CVedTextPos path = InChild(1, inTable);
  int32_t row = -1;
  int32_t column = -1;
  EXPECT_EQ(f.container.GetTableCellAt(&path, &row, &column), 1);
  EXPECT_EQ(table->received, inTable.depth);
  int32_t offsets[2] = {};
  EXPECT_EQ(f.container.GetTableLineOffsetAt(nullptr, offsets), 1);
  EXPECT_EQ(table->received, -1);
  EXPECT_EQ(offsets[0], 5);
  const CVedTextPos inText = InChild(0, inTable);
  EXPECT_EQ(f.container.GetTableCellAt(&inText, &row, &column), 0);
}

TEST_F(TableCommands, ARangeInOneCellsTextIsInOneText) {
  const CVedTextPos* start = P(1, kMoveDocumentStart);
  const CVedTextPos* end = P(1, kMoveDocumentEnd);
  // Inside a cell the range counts as one text. Once inCell is false, the kinds reported make it
  // not one.
  EXPECT_EQ(f.container.IsRangeInOneText(start, start), 1);
  table->inCell = false;
  EXPECT_EQ(f.container.IsRangeInOneText(start, end), 0);
}

TEST_F(TableCommands, TallLinesAreLookedForInTablesOnly) {
  // The table's single line of kOneLine counts as tall only against a smaller threshold. A range
  // ending in child 0, before the table, finds no table line.
  EXPECT_EQ(f.container.HasTallTableLine(nullptr, nullptr, kOneLine - 1), 1);
  EXPECT_EQ(f.container.HasTallTableLine(nullptr, nullptr, kOneLine), 0);
  EXPECT_EQ(f.container.HasTallTableLine(nullptr, P(0, kMoveDocumentEnd), 0), 0);
}

TEST_F(TableCommands, ALineBreakOnTheTablesFirstLineEndsTheTextBefore) {
  EditResult result;
  // The break ends "abc" in child 0 rather than entering the table, the table keeps "x", and the
  // cursor moves to child 0.
  ASSERT_GT(f.container.InsertText("\r", &result), 0);
  EXPECT_THAT(f.Texts(), ElementsAre("abc\r\n", "x", "def"));
  EXPECT_EQ(f.CursorIndex(), 0);
  EXPECT_EQ(ChildOf(result.newCursor), 0);
  EXPECT_EQ(f.Heights(), f.MeasuredHeights());
}

TEST_F(TableCommands, ABlankLineBeforeALeadingTableIsANewTextRecordedOnce) {
  f.container.Children().SetCursor(0);
  EditResult removed;
  // Deleting all of "abc" removes that child, so the table leads the container. With the caret off
  // its cells, a blank line inserts a new text before it, adding exactly one line.
  f.container.DeleteRange(P(0, kMoveDocumentStart), P(0, kMoveDocumentEnd), &removed);
  ASSERT_EQ(f.Types(), (std::vector<int32_t>{kObjectTable, kObjectText}));
  f.container.Children().SetCursor(0);
  table->inCell = false;
  EditResult result;
  ASSERT_EQ(f.container.InsertBlankLine(&result), 1);
  EXPECT_EQ(f.Types(), (std::vector<int32_t>{kObjectText, kObjectTable, kObjectText}));
  EXPECT_EQ(f.Heights(), f.MeasuredHeights());
  EXPECT_EQ(result.heightDelta, kOneLine);
  EXPECT_EQ(ChildOf(result.newCursor), 0);
}

// A text emptied between two tables: an undo or redo being replayed puts
// back exactly what was there, so the emptied text stays for it; any other
// deletion removes it.
class EmptiedBetweenTables : public TableCommands, public ::testing::WithParamInterface<bool> {};

TEST_P(EmptiedBetweenTables, StaysOnlyDuringReplay) {
  // A second table goes in at index 0, so `table`, now holding "xy", is child 2. The range runs
  // from "abc"'s start to the table's start and takes in its "x".
  InsertTable(0);
  EditResult typed;
  table->InsertText("y", &typed);  // the table holds "xy"
  f.Settle();
  f.renderer().SetUndoReplay(GetParam() ? 1 : 0);
  EditResult result;
  ASSERT_GT(f.container.DeleteRange(P(1, kMoveDocumentStart), P(2, kMoveDocumentStart), &result),
            0);
  f.renderer().SetUndoReplay(0);
  if (GetParam()) {
    EXPECT_EQ(f.Types(),
              (std::vector<int32_t>{kObjectTable, kObjectText, kObjectTable, kObjectText}));
    EXPECT_EQ(f.Texts()[1], "");
  } else {
    EXPECT_EQ(f.Types(), (std::vector<int32_t>{kObjectTable, kObjectTable, kObjectText}));
  }
  // Whether the emptied text stays or goes, the table keeps "y" and its end.
  EXPECT_EQ(table->CountChars(), 2);  // "y" and the end
  EXPECT_EQ(f.Heights(), f.MeasuredHeights());
  EXPECT_FALSE(result.newCursor.IsEmpty());
}

// Names the bool cases "Replayed" and "Edited".
INSTANTIATE_TEST_SUITE_P(Replay, EmptiedBetweenTables, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Replayed" : "Edited"; });

}  // namespace
}  // namespace container_test
