// Short series around a table, each cut down from a long seeded series
// that once failed: undoing all of it gives back the start document and
// redoing all of it the edited one, byte for byte.
#include <gtest/gtest.h>

#include <vector>

#include "undo_series.h"

namespace doc_root_test {
namespace {

using UndoTableTest = UndoSeriesFixture;

// Builds an extending action: code names the movement and times how often it is taken, so
// Extend(kMoveLineDown, 6) asks for six line-down steps that widen the selection from where the
// series stands.
Action Extend(int code, uint32_t times) {
  Action action{Action::kExtend};
  action.code = code;
  action.times = times;
  return action;
}

// Only the code is set, and times keeps whatever Action gives it, so the cases below spell out
// repeated steps as repeated Move calls, such as three Move(kMoveNextChar) in a row.
Action Move(int code) {
  Action action{Action::kMove};
  action.code = code;
  return action;
}

// A table command rides in the same code field the movements use; the kind kTable is what tells
// the two apart, so WPC_DELETE_ROW here is never taken for a movement.
Action TableCommand(int code) {
  Action action{Action::kTable};
  action.code = code;
  return action;
}

// This Typing takes a C string, so the byte literals of the cases go in without a std::string; the
// text fills the Action's second member, as it does for the kOverwrite and kType actions written
// inline below.
Action Typing(const char* text) { return {Action::kType, text}; }

// One named series of actions; the name is streamed beside a failing verdict, so a failure shows
// which of the many cases broke.
struct TableSeriesCase {
  const char* name;
  std::vector<Action> actions;
};

// Each case runs on the table start document with seed 0; the case names say what the undo or the
// redo must give back or leave alone, and the verdict must come out kHolds.
TEST_F(UndoTableTest, ShortSeriesAroundATableUndoToTheStartAndRedoToTheEnd) {
  // The start document has a line, a 2 x 2 table and two lines; every
  // series starts on the first line, after its second character.
  const TableSeriesCase cases[] = {
      {"a selection from the line above the table to the text below it, cut: the text it "
       "joins takes what the undo puts back at its end",
       {Extend(kMoveLineDown, 6), {Action::kCut}}},
      {"the line's end and the first cell cut, the table's rows deleted, the cut pasted: the "
       "pasted line's paragraph goes with the paste",
       {Extend(kMoveLineDown, 3),
        {Action::kCut},
        TableCommand(WPC_DELETE_ROW),
        TableCommand(WPC_DELETE_ROW),
        {Action::kPaste}}},
      {"the same after the line's last character went: the cut text brings no character, "
       "the paste only the table",
       {{Action::kDelete},
        Extend(kMoveLineDown, 3),
        {Action::kCut},
        TableCommand(WPC_DELETE_ROW),
        TableCommand(WPC_DELETE_ROW),
        {Action::kPaste}}},
      {"the same with the columns deleted and the paste in the middle of a typed line: the "
       "paste goes in at the line's start",
       {Extend(kMoveLineDown, 2),
        {Action::kCut},
        TableCommand(WPC_DELETE_COLUMN),
        TableCommand(WPC_DELETE_COLUMN),
        Typing("\x8C\xEA\x82\xA2"),
        {Action::kPaste}}},
      {"a row put in at the top, then a selection from its first cell up into the line above "
       "it, cut: the undo puts the line back and nothing into the empty cell",
       {{Action::kOverwrite,
         "\r\x82\xA2"
         "A\x8C\xEA"},
        Extend(kMoveLineDown, 1),
        TableCommand(WPC_INSERT_ROW),
        Extend(kMoveLineUp, 2),
        {Action::kCut}}},
      {"the first cell emptied by a deletion from the line above, then a selection from it up "
       "into that line, cut",
       {Typing("\r\rA\x82\xA0"),
        Extend(kMoveLineDown, 3),
        {Action::kDelete},
        Extend(kMoveLineUp, 2),
        {Action::kCut}}},
      {"text typed into a cell till it wraps, then a selection from its last line down onto "
       "the rule below, deleted: the undo and the redo take only what the deletion took",
       {Move(kMoveLineDown),
        TableCommand(WPC_DELETE_COLUMN),
        Typing("A\x82\xA0\x82\xA0\x82\xA2"),
        Extend(kMoveLineDown, 1),
        {Action::kBackspace}}},
      {"the same in a cell of two paragraphs, the selection ending on the rule below inside "
       "the column",
       {Move(kMoveLineDown),
        TableCommand(WPC_DELETE_COLUMN),
        Typing("\rAA\x82\xA0"),
        Extend(kMoveLineDown, 1),
        {Action::kDelete}}},
      {"a line break typed at the end of a cell, then a selection from the empty line it made "
       "down onto the rule below, deleted",
       {Extend(kMoveLineDown, 2),
        TableCommand(WPC_INSERT_COLUMN),
        Typing("b\r"),
        Extend(kMoveLineDown, 1),
        {Action::kBackspace}}},
      {"a text, a table and a text cut and pasted twice: the second paste goes in at the start "
       "of the text after the pasted table, its own paragraph end splits off there, and its "
       "undo leaves that text as it was",
       {Extend(kMoveLineDown, 6), {Action::kCut}, {Action::kPaste}, {Action::kPaste}}},
      {"a line break and a line typed, the line cut from its start, the line above deleted into "
       "the table, a character typed and the cut pasted in front of it",
       {Typing("\r\x8C\xEA"),
        Move(kMoveLineDown),
        Extend(kMoveLineStart, 1),
        {Action::kCut},
        Extend(kMoveLineUp, 1),
        {Action::kDelete},
        Typing("\x82\xA2"),
        {Action::kPaste}}},
      {"a row put in at the top, two lines typed into its first cell, and a character typed "
       "in the free space below the second cell's text: the undo takes back what filled that "
       "cell and leaves the table",
       {Extend(kMoveLineDown, 1), TableCommand(WPC_INSERT_ROW),
        Typing("\r\x82\xA2\x8C\xEA\x8C\xEA"), Move(kMoveNextChar), Move(kMoveNextChar),
        Move(kMoveNextChar), Typing("\x82\xA0")}},
      {"the same typed in overwrite mode: below the cell's text there is nothing to type over",
       {Extend(kMoveLineDown, 1),
        TableCommand(WPC_INSERT_ROW),
        Typing("\r\x82\xA2\x8C\xEA\x8C\xEA"),
        Move(kMoveNextChar),
        Move(kMoveNextChar),
        Move(kMoveNextChar),
        {Action::kOverwrite, "\x82\xA0"}}},
      {"the first cell emptied, a narrow column put in before it and a character and a line "
       "break typed there: the character juts out of the cell, and the undo takes back only "
       "what was typed, not the cell beside",
       {Move(kMoveLineDown),
        {Action::kDelete},
        {Action::kDelete},
        TableCommand(WPC_INSERT_COLUMN),
        Typing("\x82\xA2\r")}},
      {"a line typed as long as the first column is wide, then a selection from its end down "
       "onto the top rule where the second column begins, deleted: only the first cell is "
       "emptied, as only it is kept for the undo",
       {Typing("\r"),
        Move(kMoveLineEnd),
        Typing("\x93\xFA\x82\xA2\x82\xA0"
               "b\x8C\xEA"),
        Extend(kMoveLineDown, 1),
        {Action::kBackspace}}},
      {"the same selection underlined",
       {Typing("\r"),
        Move(kMoveLineEnd),
        Typing("\x93\xFA\x82\xA2\x82\xA0"
               "b\x8C\xEA"),
        Extend(kMoveLineDown, 1),
        {Action::kUnderline}}},
      {"an empty row put in at the top, a character typed at the document's start and the "
       "line after it underlined down onto the table: the undo puts back the text it formatted, "
       "and its redo formats it again without a table of its own",
       {Extend(kMoveLineDown, 1),
        TableCommand(WPC_INSERT_ROW),
        Move(kMoveLineUp),
        Move(kMoveLineUp),
        Typing("\x82\xA0"),
        Extend(kMoveLineDown, 1),
        {Action::kUnderline}}},
      {"a selection overtyped with a line break, a narrow column put in beside the cell, text "
       "typed there till its lines wrap and a character typed over at the end of a wrapped "
       "line: the character overtyped on the next line is kept for the undo",
       {Move(kMovePrevChar),
        Move(kMovePrevChar),
        Extend(kMoveLineDown, 3),
        Move(kMoveLineDown),
        Extend(kMovePrevChar, 2),
        {Action::kOverwrite, "\rb\x82\xA2"},
        Extend(kMoveLineStart, 1),
        TableCommand(WPC_INSERT_COLUMN),
        Typing("b"),
        Typing("\x82\xA0\x82\xA2"
               "b"),
        {Action::kOverwrite, "\x82\xA0"}}},
      {"the table's last row and the line after it cut, a line break typed and the cut pasted "
       "on the empty line it made: the text split for the rows keeps an empty first part, and "
       "the redo splits it again rather than putting back an empty text",
       {Extend(kMoveLineDown, 6),
        Move(kMoveLineEnd),
        Extend(kMoveLineUp, 1),
        {Action::kCut},
        Typing("\r"),
        {Action::kPaste}}},
  };
  // EXPECT rather than ASSERT, so one failing case is reported by name and the loop still checks
  // every case after it.
  for (const TableSeriesCase& series : cases) {
    EXPECT_EQ(Check(series.actions, SeriesKind::kTable, 0), Verdict::kHolds) << series.name;
  }
}

// Overwriting wraps a kOverwrite action for the cases of the next test, which type over text more
// than once.
Action Overwriting(const char* text) { return {Action::kOverwrite, text}; }

// Series whose last records once named a range that no longer covered
// what they put in: a paste that brought nothing, a selection across the
// table's edge put back, a cell's kept text refilled, a paragraph end
// taken in from a text's start. Each starts as the series above do.
TEST_F(UndoTableTest, SeriesAcrossATablesEdgeUndoAndRedoWhatEachStepDid) {
  // Same start document and same starting caret as the series above; these cases end in a paste, a
  // cut, or a deletion whose range reaches across a table edge or into an emptied cell.
  const TableSeriesCase cases[] = {
      {"the first cell emptied by a cut from the line above, cut again with nothing in it, its "
       "column deleted and the empty cut pasted at the start of the cell that took its place: "
       "the paste brings nothing, and no undo takes that cell's character",
       {Extend(kMoveLineDown, 2),
        {Action::kCut},
        Extend(kMoveNextChar, 1),
        {Action::kCut},
        TableCommand(WPC_DELETE_COLUMN),
        {Action::kPaste}}},
      {"a paste over a selection from the first line's end into the second cell: the undo "
       "puts the cells back, and the redo deletes from the line's end again, so that the "
       "paste goes into the second cell",
       {Typing("\x82\xA0\x8C\xEA"
               "AA"),
        Overwriting("bbA"),
        Extend(kMoveLineDown, 2),
        {Action::kPaste}}},
      {"a row put in at the top and a paste over a selection from its first cell up into the "
       "line above: the redo deletes into the empty cell again and pastes there",
       {Typing("\x82\xA2\r\x82\xA0"),
        Move(kMoveLineDown),
        Move(kMoveLineDown),
        TableCommand(WPC_INSERT_ROW),
        Extend(kMoveLineUp, 2),
        {Action::kPaste}}},
      {"a character typed into the only cell left, then a selection from after it down into "
       "the text below, deleted: the redo takes the cell's new text and not the character",
       {Extend(kMoveLineDown, 3),
        TableCommand(WPC_DELETE_COLUMN),
        TableCommand(WPC_DELETE_ROW),
        Typing("A"),
        Extend(kMoveLineDown, 3),
        {Action::kDelete}}},
      {"a character typed at the start of the first cell, then a selection from after it up "
       "into the line above, cut: the redo takes the line's end and the character, and "
       "leaves the cell's own text",
       {Move(kMoveDocumentStart),
        Move(kMoveLineDown),
        Move(kMoveLineDown),
        Move(kMoveNextChar),
        Typing("x"),
        Extend(kMoveLineUp, 2),
        {Action::kCut}}},
      {"a line and a cell cut, the table's rows deleted, the cut pasted, a line break "
       "typed over and the cut pasted at the start of the line after the empty one it made: "
       "the undo keeps the empty line",
       {Extend(kMoveLineDown, 2),
        {Action::kCut},
        TableCommand(WPC_DELETE_ROW),
        TableCommand(WPC_DELETE_ROW),
        {Action::kPaste},
        Overwriting("\rb\x82\xA0"),
        {Action::kPaste}}},
      {"the same with the columns deleted, two line breaks typed and the second of them "
       "replaced by the paste",
       {Extend(kMoveLineDown, 2),
        {Action::kCut},
        TableCommand(WPC_DELETE_COLUMN),
        TableCommand(WPC_DELETE_COLUMN),
        {Action::kPaste},
        Typing("\r\r"),
        Extend(kMovePrevChar, 2),
        {Action::kPaste}}},
  };
  // Checked in the same way as the first list, each failure reported with its case name.
  for (const TableSeriesCase& series : cases) {
    EXPECT_EQ(Check(series.actions, SeriesKind::kTable, 0), Verdict::kHolds) << series.name;
  }
}

// A cut that took a cell's text and the line before it, a second cut of
// the emptied cell, its column deleted and the second cut pasted: the
// paste brings nothing and says so, and undo takes back the column, with
// the text of the cell that took its place where it was.
TEST_F(UndoTableTest, APasteThatBringsNothingIntoACellIsNoStepOfItsOwn) {
  // The caret goes to the document start and two characters on, the same place every series in
  // this file starts from.
  MakeStart(SeriesKind::kTable, 0);
  engine.EditCommand(WPC_MOVE, kMoveDocumentStart, 1);
  engine.EditCommand(WPC_MOVE, kMoveNextChar, 1);
  engine.EditCommand(WPC_MOVE, kMoveNextChar, 1);
  // WPC_INSERT_FORMATTED with no record ends a formatted series and, as the other command tests
  // show, forgets undo; original is therefore taken with no step behind it, and the count of steps
  // below covers only this test's edits.
  engine.EditCommand(WPC_INSERT_FORMATTED, 0, 0);
  const Bytes original = Content();
  // Two line-down extensions reach from the first line into the first cell, and the cut takes the
  // line's end with the cell's text.
  for (int i = 0; i < 2; ++i) engine.EditCommand(WPC_MOVE_EXTEND, kMoveLineDown, kCharacterWise);
  engine.EditCommand(WPC_CUT, 1, 0);
  // One more character from the emptied cell is cut again; this second cut holds nothing, and it
  // is what the paste later brings.
  engine.EditCommand(WPC_MOVE_EXTEND, kMoveNextChar, kCharacterWise);
  engine.EditCommand(WPC_CUT, 1, 0);
  // With the column gone, the next column's cell takes the emptied one's place; columnGone pins
  // that text so the paste can be shown to change nothing.
  engine.TableCommand(WPC_DELETE_COLUMN, 1, 0);
  const std::string columnGone = DocumentText();
  ASSERT_EQ(columnGone, "\x93\xFA\x96\x7B\r\n\x82\xA9\r\nz\r\n\x82\xA0\x82\xA2\x82\xA4\r\nABC");
  // Clearing the window first leaves in Cues only what the paste sounds: exactly one warning cue,
  // and no other cue with it.
  window.Clear();
  engine.EditCommand(WPC_PASTE, 1, 0);
  EXPECT_EQ(DocumentText(), columnGone);
  EXPECT_EQ(window.Cues(), std::vector<int>{kCueWarning});
  // Because the empty paste recorded no step, this single undo takes back the column deletion
  // itself: the empty line and the cell holding y come back, where the deletion had left the text
  // in columnGone.
  engine.EditCommand(WPC_UNDO, 0, 0);
  EXPECT_EQ(DocumentText(),
            "\x93\xFA\x96\x7B\r\n\r\n\x82\xA9\r\ny\r\nz\r\n"
            "\x82\xA0\x82\xA2\x82\xA4\r\nABC");
  // Two steps must be left, one for each cut; once they are undone, the content bytes must equal
  // the snapshot taken before any edit.
  EXPECT_EQ(ReplayAll(WPC_UNDO, WPC_CAN_UNDO), 2);
  EXPECT_EQ(Content(), original);
}

// A document to type and a caret place: stepsBack counts the kMovePrevChar moves taken back from
// the typed text's end.
struct CreatedTableCase {
  const char* name;
  const char* text;
  int32_t stepsBack;  // how far back from the text's end the caret stands
};

// With "AB\rCD", one step back leaves the caret between C and D, inside the later line's
// paragraph; two leave it before C, at the start of that paragraph.
TEST_F(UndoTableTest, ATableCreatedInsideAParagraphUndoesToTheJoinedParagraph) {
  const CreatedTableCase cases[] = {
      {"inside the paragraph of a later line", "AB\rCD", 1},
      {"at the start of a later paragraph", "AB\rCD", 2},
      {"inside a paragraph whose second half is the longer", "A\rB\x82\xA0\x82\xA0\x82\xA0\x82\xA0",
       4},
      {"at the start of the line a paragraph wrapped onto", "AB\rCDEFGHIJKLMNOPQRSTUVWXYZ", 3},
  };
  for (const CreatedTableCase& series : cases) {
    // Each case clears the document first, so no text or undo step carries over from the case
    // before it.
    engine.DocumentCommand(WPC_CLEAR_DOCUMENT, 0, nullptr);
    Type(series.text);
    for (int32_t i = 0; i < series.stepsBack; ++i) {
      engine.EditCommand(WPC_MOVE, kMovePrevChar, 1);
    }
    // Ending the formatted series here drops the typing's undo steps, so the table's creation is
    // the only step the replays below can find.
    engine.EditCommand(WPC_INSERT_FORMATTED, 0, 0);
    const Bytes original = Content();
    const std::string text = DocumentText();
    // The value carries 1 in its upper 16 bits and 1 in its lower 16; an answer of zero fails the
    // case, as no table was made.
    ASSERT_NE(engine.TableCommand(WPC_CREATE_TABLE, 1, (1 << 16) | 1), 0) << series.name;
    const Bytes created = Content();
    // Exactly one undo step must exist, and undoing it gives back both the plain text and the
    // content bytes, so the paragraph split for the table is joined again.
    EXPECT_EQ(ReplayAll(WPC_UNDO, WPC_CAN_UNDO), 1) << series.name;
    EXPECT_EQ(DocumentText(), text) << series.name;
    EXPECT_EQ(Content(), original) << series.name;
    // Exactly one redo step must follow, and it rebuilds the table with the same bytes the
    // creation left.
    EXPECT_EQ(ReplayAll(WPC_REDO, WPC_CAN_REDO), 1) << series.name;
    EXPECT_EQ(Content(), created) << series.name;
  }
}

}  // namespace
}  // namespace doc_root_test
