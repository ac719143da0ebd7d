/*
 * Tests CTextObject driven as its container drives it, through a fixture class that initializes
 * the object, sets the reference DC, options, typing format and page format, with the free cursor
 * off. Tests type text, move the caret and read back cell counts, line and column pairs, margin
 * zones and comparisons of positions. Positions carry five pairs, two of them free-cursor pairs
 * naming a zone and a column offset, then the text path. Other groups store and load text as an
 * own block or plain text, split and merge texts with their anchors, step lines for pagination,
 * and check the kept heights above a place against heights summed line by line.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "model/text_object.h"
#include "text_fixture.h"

namespace text_test {
namespace {

// A text object set up the way its container sets one up.
class TextObjectTest : public ::testing::Test {
 protected:
  // The EXPECTs record any setup step that fails without stopping the fixture from being built.
  explicit TextObjectTest(int wideCharsPerLine = 10) : fixture(wideCharsPerLine) {
    EXPECT_EQ(text.Initialize(&fixture.renderer(), nullptr), 1);
    text.SetReferenceDC(fixture.page.referenceDC);
    DocObjOptions options = DocObjOptions::ContainerDefaults();
    // The free cursor starts off, so each test decides when the caret may leave the text.
    options.freeCursor = 0;
    text.SetOptions(&options);
    CharFormat format;
    fixture.formats.GetTypingFormat(&format);
    text.SetCharFormat(&format);
    EXPECT_EQ(text.SetPageFormat(&fixture.page), 1);
  }

  // Reads the current options and changes only freeCursor, so options set earlier, such as
  // insertMode, are kept.
  void FreeCursor(bool on) {
    DocObjOptions options;
    text.GetOptions(&options);
    options.freeCursor = on ? 1 : 0;
    text.SetOptions(&options);
  }

  // Returns InsertText's result, which tests compare with the number of cells added, such as 6 for
  // five blanks and Z.
  int Type(std::string_view s) {
    EditResult result;
    return text.InsertText(s, &result);
  }

  // The cell index (0-based) and place of the caret.
  std::tuple<int, int32_t, int32_t> Caret() {
    CVedTextPos caret;
    text.GetCursor(&caret);
    EXPECT_EQ(caret.depth, 5);
    int32_t zone = 0;
    int32_t offset = 0;
    text.GetFreeCursor(&caret, &zone, &offset);
    // GetLineColumn is given the position without its free-cursor pairs.
    const auto plain = CTextObject::StripFreeCursor(&caret);
    int32_t line = 0;
    int32_t column = 0;
    CTextEngine& engine = text;
    // The qualified call bypasses virtual dispatch and runs CTextEngine's own GetLineColumn, not
    // any override in CTextObject.
    engine.CTextEngine::GetLineColumn(&line, &column, &*plain, nullptr);
    return {line * 100 + column, zone, offset};
  }

  TextFixture fixture;
  CTextObject text;
};

// A new text holds only the end-of-text cell: one character, one line, and the kind at the caret
// is the end of text.
TEST_F(TextObjectTest, NewTextIsOneEmptyLine) {
  EXPECT_EQ(text.IsEmpty(), 1);
  EXPECT_EQ(text.CountChars(), 1);
  ObjectDescription kind{};
  text.GetKindAt(nullptr, &kind);
  EXPECT_EQ(kind[0], kObjectText);
  EXPECT_EQ(kind[1], kSubKindEndOfText);
  EXPECT_EQ(text.CountLines(nullptr, nullptr), 1);
}

// After typing, the caret opens with two free-cursor pairs, text zone and offset 0, before the
// paragraph pair.
TEST_F(TextObjectTest, PositionsCarryTheTextZoneWithoutTheFreeCursor) {
  Type("ab");
  CVedTextPos caret;
  ASSERT_EQ(text.GetCursor(&caret), 1);
  ASSERT_EQ(caret.depth, 5);
  EXPECT_EQ(caret.pairs[0], (PosPair{kTagFreeCursor, kZoneText}));
  EXPECT_EQ(caret.pairs[1], (PosPair{kTagFreeCursor, 0}));
  EXPECT_EQ(caret.pairs[2].tag, kTagParagraph);
}

// After "ab" the caret is on the end mark at column 3 and cannot step further; the document start
// is column 1, and an unknown move code fails.
TEST_F(TextObjectTest, MovesReportEdgesAndLeaveTheCaret) {
  Type("ab");
  EXPECT_EQ(text.MoveCursor(kMoveNextChar, nullptr, nullptr, nullptr), kMoveStoppedAtLineEnd);
  EXPECT_EQ(std::get<0>(Caret()), 103);
  EXPECT_EQ(text.MoveCursor(kMoveDocumentStart, nullptr, nullptr, nullptr), kMoveDone);
  EXPECT_EQ(std::get<0>(Caret()), 101);
  EXPECT_EQ(text.MoveCursor(21 + 100, nullptr, nullptr, nullptr), kMoveFailed);
}

// With the caret at the start there is nothing before it, so DeleteChar with 2 returns 0 and the
// three cells (a, b, end) stay; at the end it removes b.
TEST_F(TextObjectTest, BackspaceAtTheStartDeletesNothing) {
  Type("ab");
  text.MoveCursor(kMoveDocumentStart, nullptr, nullptr, nullptr);
  EditResult result;
  EXPECT_EQ(text.DeleteChar(2, &result), 0);
  EXPECT_EQ(text.CountChars(), 3);
  text.MoveCursor(kMoveDocumentEnd, nullptr, nullptr, nullptr);
  EXPECT_EQ(text.DeleteChar(2, &result), 1);
  EXPECT_EQ(text.CountChars(), 2);
}

// With insertMode 0, X replaces a and the count stays at four; on the break, Y is inserted
// instead, raising it to five.
TEST_F(TextObjectTest, OverwriteModeStillInsertsBeforeABreak) {
  Type("ab\r");
  DocObjOptions options;
  text.GetOptions(&options);
  options.insertMode = 0;
  text.SetOptions(&options);
  text.MoveCursor(kMoveDocumentStart, nullptr, nullptr, nullptr);
  EXPECT_EQ(Type("X"), 1);  // overwrites a
  EXPECT_EQ(text.CountChars(), 4);
  text.MoveCursor(kMoveLineEnd, nullptr, nullptr, nullptr);  // on the break
  EXPECT_EQ(Type("Y"), 1);
  EXPECT_EQ(text.CountChars(), 5);
}

// "a\fb" ends its first line with a form feed, reported as a page-break end both at an explicit
// position and at the caret, which the move left at the start.
TEST_F(TextObjectTest, LineMetricsReportWhatEndsTheLine) {
  Type("a\fb");
  CVedTextPos first;
  text.MoveCursor(kMoveDocumentStart, nullptr, nullptr, &first);
  LineMetrics metrics;
  EXPECT_EQ(text.GetLineMetrics(&metrics, &first)->endKind, kLineEndPageBreak);
  EXPECT_EQ(text.GetLineMetrics(&metrics, nullptr)->endKind, kLineEndPageBreak);
  CVedTextPos last;
  text.MoveCursor(kMoveDocumentEnd, nullptr, nullptr, &last);
  EXPECT_EQ(text.GetLineMetrics(&metrics, &last)->endKind, kLineEndText);
  // The last line ends the text and its height includes the line gap.
  EXPECT_EQ(metrics.height, kLineHeight + kLineGap);
}

TEST_F(TextObjectTest, ComparesPositionsByTextOrder) {
  Type("ab\rcd");
  CVedTextPos start;
  CVedTextPos end;
  text.MoveCursor(kMoveDocumentStart, nullptr, nullptr, &start);
  text.MoveCursor(kMoveDocumentEnd, nullptr, nullptr, &end);
  EXPECT_EQ(text.ComparePositions(&start, &end), kCompareBefore);
  EXPECT_EQ(text.ComparePositions(&end, &start), kCompareAfter);
  EXPECT_EQ(text.ComparePositions(&end, &end), kCompareEqual);
  CVedTextPos junk;
  junk.Append({kTagChildIndex, 1});
  // A position holding a single child-index pair cannot be ordered against a text position.
  EXPECT_EQ(text.ComparePositions(&junk, &end), kCompareIncomparable);
}

class FreeCursorTest : public TextObjectTest {
 protected:
  // Four wide characters a line keep the right margin short enough to walk across.
  FreeCursorTest() : TextObjectTest(4) {}
};

// MoveParams with a last field of 0 stops at the margin's end; with 1 the move goes on to the next
// line's first column, back in the text zone.
TEST_F(FreeCursorTest, RightOfALineTheCaretWalksTheMarginThenWraps) {
  Type("ab\rcd");
  FreeCursor(true);
  text.MoveCursor(kMoveDocumentStart, nullptr, nullptr, nullptr);
  text.MoveCursor(kMoveLineEnd, nullptr, nullptr, nullptr);  // on the first break
  // 4 wide characters = 8 columns; "ab" and the break's two columns leave 4.
  const int32_t right = text.RightMarginColumns();
  ASSERT_EQ(right, 4);
  const MoveParams noWrap{1, 0, 0};
  EXPECT_EQ(text.MoveCursor(kMoveNextChar, &noWrap, nullptr, nullptr), kMoveDone);
  EXPECT_EQ(std::get<1>(Caret()), kZoneRightMargin);
  EXPECT_EQ(std::get<2>(Caret()), 0);
  for (int i = 1; i < right; ++i) text.MoveCursor(kMoveNextChar, &noWrap, nullptr, nullptr);
  EXPECT_EQ(std::get<2>(Caret()), right - 1);
  EXPECT_EQ(text.MoveCursor(kMoveNextChar, &noWrap, nullptr, nullptr), kMoveStoppedAtLineEnd);
  const MoveParams wrap{1, 0, 1};
  EXPECT_EQ(text.MoveCursor(kMoveNextChar, &wrap, nullptr, nullptr), kMoveDone);
  EXPECT_EQ(std::get<0>(Caret()), 201);
  EXPECT_EQ(std::get<1>(Caret()), kZoneText);
}

// Four steps from the break put the caret at margin offset 3.
TEST_F(FreeCursorTest, TypingInTheRightMarginFillsBlanksFirst) {
  Type("ab\r");
  FreeCursor(true);
  text.MoveCursor(kMoveDocumentStart, nullptr, nullptr, nullptr);
  text.MoveCursor(kMoveLineEnd, nullptr, nullptr, nullptr);
  const MoveParams noWrap{1, 0, 0};
  for (int i = 0; i < 4; ++i) text.MoveCursor(kMoveNextChar, &noWrap, nullptr, nullptr);
  ASSERT_EQ(std::get<2>(Caret()), 3);
  const int32_t before = text.CountChars();
  EditResult result;
  EXPECT_EQ(text.InsertText("Z", &result), 6);
  // offset 3 plus the break's two columns: five blanks, then the text.
  EXPECT_EQ(text.CountChars(), before + 6);
  EXPECT_EQ(std::get<1>(Caret()), kZoneText);
}

// A first-line indent of two pitches gives the line a left margin the caret can step into from the
// document start.
TEST_F(FreeCursorTest, TypingInTheLeftMarginInsertsNothing) {
  fixture.page.firstIndent = 2 * kPitch;
  ASSERT_EQ(text.SetPageFormat(&fixture.page), 1);
  Type("ab");
  FreeCursor(true);
  text.MoveCursor(kMoveDocumentStart, nullptr, nullptr, nullptr);
  const MoveParams noWrap{1, 0, 0};
  ASSERT_EQ(text.MoveCursor(kMovePrevChar, &noWrap, nullptr, nullptr), kMoveDone);
  EXPECT_EQ(std::get<1>(Caret()), kZoneLeftMargin);
  EditResult result;
  // Typing in the left margin adds nothing and returns 0; the count stays at a, b and end.
  EXPECT_EQ(text.InsertText("Z", &result), 0);
  EXPECT_EQ(text.CountChars(), 3);
}

// Both positions are at the same text place in the right margin, at offsets 0 and 1, and compare
// by that column.
TEST_F(FreeCursorTest, EqualTextPositionsInTheMarginCompareByColumn) {
  Type("ab\r");
  FreeCursor(true);
  text.MoveCursor(kMoveDocumentStart, nullptr, nullptr, nullptr);
  CVedTextPos near;
  CVedTextPos far;
  text.MoveCursor(kMoveLineEnd, nullptr, nullptr, nullptr);
  const MoveParams noWrap{1, 0, 0};
  text.MoveCursor(kMoveNextChar, &noWrap, nullptr, &near);
  text.MoveCursor(kMoveNextChar, &noWrap, nullptr, &far);
  EXPECT_EQ(text.ComparePositions(&near, &far), kCompareBefore);
  EXPECT_EQ(text.ComparePositions(&far, &near), kCompareAfter);
}

namespace text_test {
namespace {

class TextTransferThroughEngineTest : public TextObjectTest {};

// Storing the text as an own block returns 0; loading it into a second object returns a positive
// value and rebuilds the same cell count and both lines.
TEST_F(TextTransferThroughEngineTest, OwnBlockRoundTripsIntoAnotherText) {
  Type(
      "ab\r\x82\xA0"
      "c");
  platform::CMemFile file;
  {
    platform::CArchive archive(&file, platform::CArchive::kStore);
    EditResult ignored;
    EXPECT_EQ(text.SerializeRange(archive, kFormatOwnBlock, 2, nullptr, nullptr, &ignored), 0);
  }
  CTextObject copy;
  ASSERT_EQ(copy.Initialize(&fixture.renderer(), nullptr), 1);
  DocObjOptions options = DocObjOptions::ContainerDefaults();
  options.freeCursor = 0;
  copy.SetOptions(&options);
  ASSERT_EQ(copy.SetPageFormat(&fixture.page), 1);
  file.Seek(0, platform::CFile::kBegin);
  platform::CArchive archive(&file, platform::CArchive::kLoad);
  EditResult result;
  EXPECT_GT(copy.SerializeRange(archive, kFormatOwnBlock, 2, nullptr, nullptr, &result), 0);
  EXPECT_EQ(copy.CountChars(), text.CountChars());
  EXPECT_EQ(copy.CountLines(nullptr, nullptr), 2);
}

// Loading "xy\r\nz" as plain text at the caret gives five cells, the CR LF pair becoming one
// break.
TEST_F(TextTransferThroughEngineTest, PlainTextLoadsAtTheCaret) {
  std::string bytes = "xy\r\nz";
  platform::CMemFile file(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
  platform::CArchive archive(&file, platform::CArchive::kLoad);
  EditResult result;
  EXPECT_EQ(text.SerializeRange(archive, kFormatPlainText, 0, nullptr, nullptr, &result), 1);
  EXPECT_EQ(text.CountChars(), 5);  // x y CR z ETX
}

// A text in memory goes in from where it is when it needs no cleaning and
// through a cleaned copy when it does: either way what goes in is the rest
// of the file, cleaned, the file is read to its end and its bytes stay.
TEST_F(TextTransferThroughEngineTest, PlainTextFromMemoryGoesInCleanedWhereverItIsRead) {
  struct Case {
    std::string bytes;
    std::string stored;
  };
  // Reading starts two bytes in, so "--" is skipped; the first case is stored unchanged, and in
  // the second one byte is stored as a different byte.
  const Case cases[] = {{"--x\x82\xA0y", "x\x82\xA0y"}, {"--x\x01y", "x\xA5y"}};
  for (const Case& c : cases) {
    CTextObject loaded;
    ASSERT_EQ(loaded.Initialize(&fixture.renderer(), nullptr), 1);
    ASSERT_EQ(loaded.SetPageFormat(&fixture.page), 1);
    std::string bytes = c.bytes;
    platform::CMemFile file(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    file.Seek(2, platform::CFile::kBegin);
    EditResult result;
    {
      platform::CArchive archive(&file, platform::CArchive::kLoad);
      EXPECT_EQ(loaded.SerializeRange(archive, kFormatPlainText, 0, nullptr, nullptr, &result), 1);
    }
    // The load consumes the file through its last byte.
    EXPECT_EQ(file.GetPosition(), bytes.size());
    // The caller's buffer is unchanged, even when the text had to be cleaned.
    EXPECT_EQ(bytes, c.bytes);
    platform::CMemFile out;
    {
      platform::CArchive archive(&out, platform::CArchive::kStore);
      // Storing the loaded text back as plain text shows exactly what went in.
      loaded.SerializeRange(archive, kFormatPlainText, 0, nullptr, nullptr, &result);
    }
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.Data()), out.GetLength()), c.stored);
  }
}

// Merging an empty text at the end adds a break: a, b, break and end make four cells over two
// lines.
TEST_F(TextTransferThroughEngineTest, MergingAnEmptyTextAtTheEndAddsOneEmptyParagraph) {
  Type("ab");
  CTextObject empty;
  ASSERT_EQ(empty.Initialize(&fixture.renderer(), nullptr), 1);
  ASSERT_EQ(empty.SetPageFormat(&fixture.page), 1);
  EditResult result;
  text.MergeFrom(&empty, 1, &result);
  EXPECT_EQ(text.CountChars(), 4);  // a b CR ETX
  EXPECT_EQ(text.CountLines(nullptr, nullptr), 2);
}

// Splitting at c moves "cd" into rest and drops the break that stood before the split, so each
// text keeps three cells.
TEST_F(TextTransferThroughEngineTest, SplitMovesTheRestAndDropsAParagraphEndBeforeIt) {
  Type("ab\rcd");
  CTextObject rest;
  ASSERT_EQ(rest.Initialize(&fixture.renderer(), nullptr), 1);
  ASSERT_EQ(rest.SetPageFormat(&fixture.page), 1);
  CVedTextPos at;
  text.MoveCursor(kMoveDocumentEnd, nullptr, nullptr, nullptr);
  text.MoveCursor(kMoveLineStart, nullptr, nullptr, &at);  // on c
  EditResult result;
  ASSERT_NE(text.SplitInto(&at, &rest, &result), 0);
  EXPECT_EQ(text.CountChars(), 3);  // a b ETX
  EXPECT_EQ(rest.CountChars(), 3);  // c d ETX

  CTextObject nothing;
  ASSERT_EQ(nothing.Initialize(&fixture.renderer(), nullptr), 1);
  ASSERT_EQ(nothing.SetPageFormat(&fixture.page), 1);
  // The caret is at the end of "ab", so this break makes the text four cells long.
  Type("\r");
  CVedTextPos end;
  text.MoveCursor(kMoveDocumentEnd, nullptr, nullptr, &end);
  // Splitting at the very end moves nothing; the break before the split is dropped, and the
  // receiving text keeps only its end cell.
  ASSERT_NE(text.SplitInto(&end, &nothing, &result), 0);
  EXPECT_EQ(text.CountChars(), 3);  // the paragraph end went
  EXPECT_EQ(nothing.CountChars(), 1);
}

}  // namespace
}  // namespace text_test

namespace text_test {
namespace {

TEST_F(FreeCursorTest, TypingRightOfAWrappedLineGoesAfterItsLastCharacter) {
  fixture.page.rightIndent = 2 * kPitch;  // three double-byte characters a line
  ASSERT_EQ(text.SetPageFormat(&fixture.page), 1);
  // Four wide characters wrap after the third, leaving the fourth on a second line.
  Type("\x82\xA0\x82\xA2\x82\xA4\x82\xA6");  // あいう / え
  FreeCursor(true);
  text.MoveCursor(kMoveDocumentStart, nullptr, nullptr, nullptr);
  text.MoveCursor(kMoveLineEnd, nullptr, nullptr, nullptr);  // on う
  const MoveParams noWrap{1, 0, 0};
  ASSERT_EQ(text.MoveCursor(kMoveNextChar, &noWrap, nullptr, nullptr), kMoveDone);
  ASSERT_EQ(std::get<1>(Caret()), kZoneRightMargin);
  EditResult result;
  // In the right margin of a line that wrapped rather than broke, typing adds no blanks and
  // returns 1, the one cell typed.
  ASSERT_EQ(text.InsertText("Z", &result), 1);
  platform::CMemFile file;
  {
    platform::CArchive archive(&file, platform::CArchive::kStore);
    text.SerializeRange(archive, kFormatPlainText, 0, nullptr, nullptr, &result);
  }
  // The stored text shows Z between the third and fourth characters, where the wrap was.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.Data()), file.GetLength()),
            "\x82\xA0\x82\xA2\x82\xA4Z\x82\xA6");
}

}  // namespace
}  // namespace text_test

namespace text_test {
namespace {

// 3000 cells cannot fit a fixed 100-byte memory file, and storing the own block reports -1.
TEST_F(TextTransferThroughEngineTest, AStoreThatCannotBeWrittenFails) {
  Type(std::string(3000, 'a'));
  uint8_t tiny[100] = {};
  platform::CMemFile file(tiny, sizeof tiny);
  platform::CArchive archive(&file, platform::CArchive::kStore);
  EditResult ignored;
  EXPECT_EQ(text.SerializeRange(archive, kFormatOwnBlock, 2, nullptr, nullptr, &ignored), -1);
}

}  // namespace
}  // namespace text_test

namespace text_test {
namespace {

TEST_F(TextObjectTest, TypingAtAParagraphsStartReportsTheChangeFromTheFirstTypedCharacter) {
  Type("XY");
  text.MoveCursor(kMoveDocumentStart, nullptr, nullptr, nullptr);
  EditResult result;
  ASSERT_EQ(text.InsertText("ab", &result), 2);
  int32_t line = 0;
  int32_t column = 0;
  ASSERT_EQ(text.GetLineColumn(&line, &column, &result.rangeStart, nullptr), 1);
  EXPECT_EQ(line, 1);
  EXPECT_EQ(column, 1) << "not the X that stood at the start before";
}

// Copies the page's face, size and scales into a format whose mask names all four, so the typing
// format names the page's base font again.
TEST(TextTypingFont, ThePagesBaseFontNamedAgainIsRealisedForTyping) {
  TextFixture fixture;
  CTextObject text;
  ASSERT_EQ(text.Initialize(&fixture.renderer(), nullptr), 1);
  text.SetReferenceDC(fixture.page.referenceDC);
  ASSERT_EQ(text.SetPageFormat(&fixture.page), 1);
  // The page names its base font; the document's default format is that
  // same font, which must still make it the typing font.
  CharFormat base;
  std::memcpy(base.face, fixture.page.face, sizeof base.face);
  base.size = fixture.page.fontSize;
  base.heightScale = fixture.page.heightScale;
  base.widthScale = fixture.page.widthScale;
  base.mask = kMaskFace | kMaskSize | kMaskHeightScale | kMaskWidthScale;
  ASSERT_EQ(text.SetCharFormat(&base), 1);
  EditResult result;
  // Typing after that must still insert the one character.
  EXPECT_EQ(text.InsertText("A", &result), 1);
}

TEST_F(TextObjectTest, AfterTypingThatWrapsTheCaretIsOnTheNewLine) {
  Type(std::string(23, 'a'));  // 20 single bytes a line
  EXPECT_EQ(text.IsFirstLine(nullptr), 0);
  EXPECT_EQ(text.IsLastLine(nullptr), 1);
  int32_t line = 0;
  int32_t column = 0;
  ASSERT_EQ(text.GetLineColumn(&line, &column, nullptr, nullptr), 1);
  EXPECT_EQ(line, 2);
  EXPECT_EQ(column, 4);
}

}  // namespace
}  // namespace text_test

namespace text_test {
namespace {

// Characters that move to another text keep the anchors they carry: an
// edit that marked a character finds it again in the text it went to.
TEST_F(TextTransferThroughEngineTest, SplitAndMergeTakeTheMovedCharactersAnchorsAlong) {
  // The anchor is set on d; splitting at c moves c and d into rest, taking the anchor, which must
  // still sit on rest's second character.
  Type("ab\rcd");
  text.MoveCursor(kMoveDocumentEnd, nullptr, nullptr, nullptr);
  CVedTextPos onC;
  text.MoveCursor(kMoveLineStart, nullptr, nullptr, &onC);
  CVedTextPos onD;
  ASSERT_EQ(text.MoveCursor(kMoveNextChar, nullptr, &onC, &onD), kMoveDone);
  CVedAnchor anchor;
  anchor.SetValue(kAnchorChar);
  ASSERT_EQ(text.SetAnchor(kAnchorChar, &anchor, &onD), 1);

  CTextObject rest;
  ASSERT_EQ(rest.Initialize(&fixture.renderer(), nullptr), 1);
  ASSERT_EQ(rest.SetPageFormat(&fixture.page), 1);
  EditResult result;
  ASSERT_NE(text.SplitInto(&onC, &rest, &result), 0);
  EXPECT_EQ(text.FindAnchor(kAnchorChar, nullptr, 0), nullptr);
  ASSERT_EQ(rest.FindAnchor(kAnchorChar, nullptr, 0), &anchor);
  CVedTextPos restStart;
  rest.MoveCursor(kMoveDocumentStart, nullptr, nullptr, &restStart);
  CVedTextPos second;
  ASSERT_EQ(rest.MoveCursor(kMoveNextChar, nullptr, &restStart, &second), kMoveDone);
  EXPECT_EQ(rest.ComparePositions(&anchor.position, &second), kCompareEqual);  // still on d

  // Merging rest back returns the anchor to the text, on the character just before the end mark.
  ASSERT_NE(text.MergeFrom(&rest, 1, &result), 0);
  EXPECT_EQ(rest.FindAnchor(kAnchorChar, nullptr, 0), nullptr);
  ASSERT_EQ(text.FindAnchor(kAnchorChar, nullptr, 0), &anchor);
  CVedTextPos end;
  text.MoveCursor(kMoveDocumentEnd, nullptr, nullptr, &end);
  CVedTextPos last;
  ASSERT_EQ(text.MoveCursor(kMovePrevChar, nullptr, &end, &last), kMoveDone);
  EXPECT_EQ(text.ComparePositions(&anchor.position, &last), kCompareEqual);  // d, last again
}

// Stepping from no place gives a five-pair line position that SetAnchor accepts as a line anchor.
TEST_F(TextObjectTest, StepsForPaginationCarryThePlaceOnce) {
  Type("ab\rcd");
  CVedTextPos line;
  ASSERT_EQ(text.StepPageLine(nullptr, kLineNext, &line), 1);
  EXPECT_EQ(line.depth, 5);
  CVedAnchor anchor;
  EXPECT_EQ(text.SetAnchor(kAnchorLine, &anchor, &line), 1);
}

// The height above a place is measured again once lines between it and
// the base came or went, though both ends kept their lines.
TEST_F(TextObjectTest, HeightAboveAPlaceFollowsLinesAddedInBetween) {
  constexpr int kDeleteBeforeCaret = 2;
  // Three one-line paragraphs with the caret after c; start is the first line, second the next
  // one.
  Type("a\rb\rc");
  CVedTextPos last;
  ASSERT_EQ(text.GetCursor(&last), 1);
  CVedTextPos start;
  text.MoveCursor(kMoveDocumentStart, nullptr, nullptr, &start);
  CVedTextPos second;
  ASSERT_EQ(text.StepPageLine(&start, kLineNext, &second), 1);
  platform::RECT twoAbove{};
  text.GetPositionRect(&twoAbove, 0, &last, &start);
  ASSERT_GT(twoAbove.top, 0);
  // Asking a second time must give the same top as the first answer.
  EXPECT_EQ(text.GetPositionRect(&twoAbove, 0, &last, &start)->top, twoAbove.top);

  ASSERT_EQ(text.SetCursor(&second), 1);
  // A break at the second line puts a third line between start and the caret, so the top grows by
  // half of the two-line height.
  Type("\r");
  platform::RECT threeAbove{};
  text.GetPositionRect(&threeAbove, 0, &last, &start);
  EXPECT_EQ(threeAbove.top, twoAbove.top * 3 / 2);

  EditResult result;
  // Deleting that break restores the original two-line height.
  ASSERT_EQ(text.DeleteChar(kDeleteBeforeCaret, &result), 1);
  platform::RECT againTwo{};
  text.GetPositionRect(&againTwo, 0, &last, &start);
  EXPECT_EQ(againTwo.top, twoAbove.top);
}

}  // namespace
}  // namespace text_test

// The height from a line down to its paragraph's last line, worked out
// here line by line: what the kept heights must always agree with.
int32_t HeightDownToEnd(CTextObject& text, const CVedTextPos& from) {
  CVedTextPos end;
  text.MoveCursor(kMoveDocumentEnd, nullptr, nullptr, &end);
  CVedTextPos endLine;
  text.StepPageLine(&end, kLineThis, &endLine);
  int32_t height = 0;
  CVedTextPos line = from;
  while (!(line == endLine)) {
    LineMetrics metrics;
    text.GetPageLineMetrics(&metrics, &line);
    height += metrics.height;
    CVedTextPos next;
    if (text.StepPageLine(&line, kLineNext, &next) == 0 || next == line) return -1;
    line = next;
  }
  platform::RECT onItsLine{};
  text.GetPositionRect(&onItsLine, 0, &end, &endLine);
  return height + onItsLine.top;
}

// Typing and deleting in a paragraph of more lines than any page keeps the
// height measured from the caret's line to the paragraph's end across the
// edit; it must stay what the lines add up to, wherever the edit was and
// however its reflow met the old lines.
TEST_F(TextObjectTest, TheHeightToAParagraphEndFollowsEditsInALongParagraph) {
  // The paragraph is grown to at least kLines*20 bytes, so it runs past any page.
  constexpr int kDeleteBeforeCaret = 2;
  constexpr int kEdits = 400;
  constexpr int kLines = 1500;
  constexpr int32_t kBaseType = 120;
  constexpr int32_t kLargeType = 240;
  // Line-start and line-end forbidden marks among the characters, so that
  // reflows meet their old lines again at different distances.
  const std::string sentence = "\x82\xA0\x82\xA2\x81\x75\x82\xA4\x82\xA6\x81\x76\x82\xA8\x81\x42";
  std::string paragraph;
  while (paragraph.size() < static_cast<size_t>(kLines) * 20) paragraph += sentence;
  ASSERT_NE(Type(paragraph), 0);
  uint32_t random = 20261212u;
  // Each call multiplies and adds into random, dropping the low 8 bits before the modulo, so the
  // 400 edits repeat on every run.
  auto next = [&random](uint32_t below) {
    random = random * 1664525u + 1013904223u;
    return (random >> 8) % below;
  };
  // Begins from the line StepPageLine gives for no place and kLinePrevious, then steps forward
  // index lines, stopping early if a step fails.
  auto lineStart = [this](uint32_t index) {
    CVedTextPos line;
    text.StepPageLine(nullptr, kLinePrevious, &line);
    for (uint32_t i = 0; i < index; ++i) {
      CVedTextPos following;
      if (text.StepPageLine(&line, kLineNext, &following) == 0) break;
      line = following;
    }
    return line;
  };
  // The top of the document end's rect measured from the given line, the kept height this test
  // checks.
  auto heightAbove = [this](const CVedTextPos& from) {
    CVedTextPos end;
    text.MoveCursor(kMoveDocumentEnd, nullptr, nullptr, &end);
    platform::RECT box{};
    return text.GetPositionRect(&box, 0, &end, &from)->top;
  };
  for (int edit = 0; edit < kEdits; ++edit) {
    const uint32_t lines = static_cast<uint32_t>(kLines);
    // Typing mostly where the height was last measured from, as at the
    // caret; sometimes before or after it.
    const uint32_t measuredLine = next(lines);
    // One edit in four goes to a different random line; the others at the line measured from.
    const uint32_t editLine = next(4) == 0 ? next(lines) : measuredLine;
    CVedTextPos measuredFrom = lineStart(measuredLine);
    // Before each edit the kept height must equal the line-by-line sum.
    ASSERT_EQ(heightAbove(measuredFrom), HeightDownToEnd(text, measuredFrom));
    CVedTextPos at = lineStart(editLine);
    // Moves up to seven characters into the line, stopping early when a move does not complete.
    for (uint32_t column = next(8); column > 0; --column) {
      CVedTextPos right;
      if (text.MoveCursor(kMoveNextChar, nullptr, &at, &right) != kMoveDone) break;
      at = right;
    }
    ASSERT_EQ(text.SetCursor(&at), 1);
    EditResult result;
    // One edit in three deletes before the caret; the rest type あ or 。, one in three of those in
    // the larger type.
    if (next(3) == 0) {
      text.DeleteChar(kDeleteBeforeCaret, &result);
    } else {
      // Now and then in a larger type, so that lines differ in height and
      // a mark pulled back onto the line before makes it taller.
      CharFormat type;
      type.size = next(3) == 0 ? kLargeType : kBaseType;
      type.mask = kMaskSize;
      ASSERT_EQ(text.SetCharFormat(&type), 1);
      ASSERT_EQ(Type(next(2) == 0 ? "\x82\xA0" : "\x81\x42"), 1);
    }
    // The line measured from may have moved into another line's place.
    CVedTextPos again;
    // The line is found again through kLineThis, since the edit may have left measuredFrom off any
    // line start.
    ASSERT_EQ(text.StepPageLine(&measuredFrom, kLineThis, &again), 1);
    EXPECT_EQ(heightAbove(again), HeightDownToEnd(text, again)) << "edit " << edit;
    // Asked twice, so a height kept by the first query must also match the sum on the second.
    EXPECT_EQ(heightAbove(again), HeightDownToEnd(text, again)) << "edit " << edit;
  }
}

}  // namespace
}  // namespace text_test
