/*
 * Drives the editing engine only through its command dispatchers. Each test checks what the
 * fixture can observe: the document's plain text, the caret's page, line and column, the messages
 * the recording window received, and the undo and redo flags. The tests cover typing, moves, find,
 * the undo history, queries made during an edit and from a second thread, and saving and loading
 * through in-memory archives. Two derived fixtures add state the shared one lacks. OversizeTest
 * lays a narrow one-column table into the new document. LoadOverTest keeps a saved copy of an
 * earlier document and then edits past it, so a load can replace or fail over changed content.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "wp_ctrl_fixture.h"

namespace doc_root_test {
namespace {

using Messages = std::vector<platform::UINT>;

// Adds nothing to the shared fixture; it names the suite the edit tests run under.
class WpCtrlEditTest : public WpCtrlFixture {};

TEST_F(WpCtrlEditTest, TypingChangesTheContentThenMovesTheCaretAndRecordsOneUndoStep) {
  // All three characters go in through one insert command with direction 1, the direction that
  // records undo; direction 0 records nothing.
  Type("ABC");
  EXPECT_EQ(DocumentText(), "ABC");
  // The engine sends content before caret; the root's own are filtered.
  EXPECT_EQ(window.Notifications(), (Messages{WM_WPC_CONTENTCHANGED, WM_WPC_CARETMOVED}));
  EXPECT_EQ(engine.EditCommand(WPC_CAN_UNDO, 0, 0), 1);
  EXPECT_EQ(engine.EditCommand(WPC_CAN_REDO, 0, 0), 0);
  // No edit is left marked running once the command has returned.
  EXPECT_EQ(engine.IsEditRunning(), 0);
}

// A view's handlers run inside the edit (the spoken echo and the
// notifications are sent while the command runs) and ask the engine about
// the caret and the line; the edit goes on undisturbed.
TEST_F(WpCtrlEditTest, QueriesFromHandlersInsideAnEditSeeItRunningAndLeaveItWhole) {
  Type("AB");
  std::vector<int> runningSeen;
  // The handler reacts only to the speech feedback and the content-changed message, both sent
  // while the insert is still in progress. From there it calls the engine again for the running
  // flag, the location and the current line, read into a 64-byte buffer.
  window.onMessage = [&](platform::UINT message) {
    if (message != WM_FEEDBACK_SPEAK && message != WM_WPC_CONTENTCHANGED) return;
    runningSeen.push_back(engine.EditCommand(WPC_IS_EDIT_RUNNING, 0, 0));
    Location();
    char line[64];
    engine.EditCommand(WPC_GET_LINE_TEXT, sizeof line, Pointer(line));
  };
  Type("CD");
  window.onMessage = nullptr;

  // At least one message must have reached the handler, or the all_of check would pass on an empty
  // list.
  ASSERT_FALSE(runningSeen.empty());
  EXPECT_TRUE(std::all_of(runningSeen.begin(), runningSeen.end(), [](int r) { return r == 1; }));
  EXPECT_EQ(engine.IsEditRunning(), 0);
  EXPECT_EQ(DocumentText(), "ABCD");
  // Columns count from one, so with "ABCD" on the line the caret after the fourth character is at
  // column 5.
  EXPECT_EQ(Location().caret.column, 5);
  // One undo removes both characters of the second Type call but not the first, so the handler's
  // queries neither split nor merged the undo steps.
  engine.EditCommand(WPC_UNDO, 0, 0);
  EXPECT_EQ(DocumentText(), "AB");
}

// The read-aloud thread asks about the caret and fetches text while the
// window thread edits: each command runs whole, and the edits all land.
TEST_F(WpCtrlEditTest, QueriesFromASecondThreadDoNotDisturbEditsOnTheFirst) {
  constexpr int kEdits = 200;
  // The flag stops the reader only after the last edit, so its queries overlap the whole run of
  // edits.
  std::atomic<bool> editing{true};
  std::thread reader([&] {
    char text[128];
    ObjectDescription context{};
    while (editing.load()) {
      // The reader's answers are thrown away; only the editing thread's result and the engine's
      // running flag are checked.
      engine.EditCommand(WPC_HAS_SELECTION, 0, 0);
      engine.EditCommand(WPC_GET_CARET_FLAGS, 0, 0);
      engine.EditCommand(WPC_GET_TOP_OFFSET, 0, 0);
      engine.EditCommand(WPC_GET_CARET_CONTEXT, 1, Pointer(&context));
      engine.EditCommand(WPC_GET_RANGE_TEXT, sizeof text, Pointer(text));
    }
  });
  // Every twentieth edit types a carriage return and the others one double-byte character, so 200
  // edits give 10 line ends and 190 characters. Saved as CR LF, the text is 10 × 2 + 190 × 2 = 400
  // bytes, the size checked below.
  for (int i = 0; i < kEdits; ++i) Type(i % 20 == 19 ? "\r" : "\x82\xA0");
  editing = false;
  reader.join();

  const std::string text = DocumentText();
  // Ten newlines show no line end was lost or doubled; the byte count shows the same for the
  // characters.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), kEdits / 20);
  EXPECT_EQ(text.size(), static_cast<size_t>(kEdits / 20 * 2 + (kEdits - kEdits / 20) * 2));
  EXPECT_EQ(engine.IsEditRunning(), 0);
}

TEST_F(WpCtrlEditTest, UndoAndRedoAlternate) {
  Type("ABC");
  // One undo removes all of "ABC", since the typing was a single step.
  engine.EditCommand(WPC_UNDO, 0, 0);
  EXPECT_EQ(DocumentText(), "");
  EXPECT_EQ(engine.EditCommand(WPC_CAN_REDO, 0, 0), 1);
  engine.EditCommand(WPC_REDO, 0, 0);
  EXPECT_EQ(DocumentText(), "ABC");
  EXPECT_EQ(engine.EditCommand(WPC_CAN_UNDO, 0, 0), 1);
}

TEST_F(WpCtrlEditTest, ANewDocumentForgetsWhatThePreviousOneCouldUndoAndRedo) {
  Type("SECRET");
  // Selecting back to the start character by character, deleting and typing again builds several
  // steps; the undo after them leaves one redo step pending.
  engine.EditCommand(WPC_MOVE_EXTEND, kMoveDocumentStart, kCharacterWise);
  engine.EditCommand(WPC_DELETE, 1, 0);
  Type("X");
  engine.EditCommand(WPC_UNDO, 0, 0);
  ASSERT_EQ(engine.EditCommand(WPC_CAN_REDO, 0, 0), 1);

  // A new document drops both the undo and the redo steps. Undoing or redoing afterwards leaves
  // the empty document unchanged instead of replaying the old document's edits.
  ASSERT_EQ(engine.DocumentCommand(WPC_NEW_DOCUMENT, 0, nullptr), kWpcOk);
  EXPECT_EQ(engine.EditCommand(WPC_CAN_UNDO, 0, 0), 0);
  EXPECT_EQ(engine.EditCommand(WPC_CAN_REDO, 0, 0), 0);
  engine.EditCommand(WPC_UNDO, 0, 0);
  EXPECT_EQ(DocumentText(), "");
  engine.EditCommand(WPC_REDO, 0, 0);
  EXPECT_EQ(DocumentText(), "");
}

// Unix and old Macintosh line ends end a paragraph as CR LF does, in a
// plain-text file and in typed text alike; the document then saves and
// reads back as it is.
TEST_F(WpCtrlEditTest, EveryKindOfLineEndInPlainTextEndsAParagraph) {
  // Each case pairs the plain text as loaded or typed with the document's expected text, in which
  // every line end, whether LF alone, CR alone or CR LF, reads back as CR LF.
  struct Case {
    std::string text;
    std::string document;
  };
  // In "a\r\n\nb" the CR LF and the LF after it are two separate paragraph ends, not one.
  const Case cases[] = {
      {"one\ntwo", "one\r\ntwo"},     {"one\rtwo", "one\r\ntwo"}, {"one\r\ntwo", "one\r\ntwo"},
      {"a\n\nb\n", "a\r\n\r\nb\r\n"}, {"a\r\n\nb", "a\r\n\r\nb"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(LoadPlainTextIn(engine, c.text), kWpcOk) << c.text;
    EXPECT_EQ(DocumentText(), c.document) << c.text;

    // The content stream taken before the save is the reference: the document saved with its
    // header and loaded back must produce the same bytes.
    const std::vector<uint8_t> saved = Content();
    platform::CMemFile out;
    {
      platform::CArchive writing(&out, platform::CArchive::kStore);
      ASSERT_EQ(engine.DocumentCommand(WPC_SAVE_DOCUMENT, kLoadHeader, &writing), kWpcOk);
      writing.Close();
    }
    // The saved bytes are copied into a separate buffer for the loading memory file to read from.
    std::vector<uint8_t> copy(out.Data(), out.Data() + out.GetLength());
    platform::CMemFile in(copy.data(), copy.size());
    platform::CArchive reading(&in, platform::CArchive::kLoad);
    ASSERT_EQ(engine.DocumentCommand(WPC_LOAD_DOCUMENT, kLoadHeader, &reading), kWpcOk) << c.text;
    EXPECT_EQ(Content(), saved) << c.text;

    engine.DocumentCommand(WPC_NEW_DOCUMENT, 0, nullptr);
    // The same text typed into a fresh document must end its paragraphs the same way.
    Type(c.text.c_str());
    EXPECT_EQ(DocumentText(), c.document) << c.text;
    engine.DocumentCommand(WPC_NEW_DOCUMENT, 0, nullptr);
    // Ten characters to type over: overwriting from the document start replaces them from the
    // left. Only the prefix as long as the expected text is compared, so any x left over after it
    // is ignored.
    Type("xxxxxxxxxx");
    engine.EditCommand(WPC_MOVE, kMoveDocumentStart, 1);
    TypeOver(c.text.c_str());
    EXPECT_EQ(DocumentText().substr(0, c.document.size()), c.document) << c.text;
    // Each case starts the next one from an empty document.
    engine.DocumentCommand(WPC_NEW_DOCUMENT, 0, nullptr);
  }
}

TEST_F(WpCtrlEditTest, AnEditWithDirectionZeroRecordsNothing) {
  // Direction 0 inserts the text but records no undo step, unlike Type's direction 1.
  engine.EditCommand(WPC_INSERT_TEXT, 0, Text("AB"));
  EXPECT_EQ(DocumentText(), "AB");
  EXPECT_EQ(engine.EditCommand(WPC_CAN_UNDO, 0, 0), 0);
}

TEST_F(WpCtrlEditTest, AMoveRepeatsOnlyWhereACountMeansSomething) {
  Type("ABCDEFGH");
  engine.EditCommand(WPC_MOVE, kMoveLineStart, 1);
  struct Case {
    int code;
    intptr_t count;
    int32_t column;
  };
  // Each case moves on from where the previous one left the caret, starting at column 1. A count
  // of 0 still moves once (1 to 2), NextChar by 3 goes from 2 to 5, and PrevChar by 2 goes from 5
  // to 3. LineEnd ignores its count and lands after the eighth character, at column 9.
  const Case cases[] = {
      {kMoveNextChar, 0, 2},
      {kMoveNextChar, 3, 5},
      {kMovePrevChar, 2, 3},
      {kMoveLineEnd, 3, 9},
  };
  for (const Case& c : cases) {
    // Clearing before each move makes the message counts belong to that move alone.
    window.Clear();
    engine.EditCommand(WPC_MOVE, c.code, c.count);
    EXPECT_EQ(Location().caret.column, c.column) << c.code << " x" << c.count;
    EXPECT_EQ(window.Count(WM_WPC_CARETMOVED), 1u) << "one caret message, whatever the count";
    EXPECT_EQ(window.Count(WM_WPC_CONTENTCHANGED), 0u);
  }
}

TEST_F(WpCtrlEditTest, ACaretMoveRecordsNoUndoStep) {
  // Inserted with direction 0 so the history is empty before the move; any undo step afterwards
  // could only come from the move.
  engine.EditCommand(WPC_INSERT_TEXT, 0, Text("ABC"));
  engine.EditCommand(WPC_MOVE, kMovePrevChar, 1);
  EXPECT_EQ(engine.EditCommand(WPC_CAN_UNDO, 0, 0), 0);
}

TEST_F(WpCtrlEditTest, TextGettersCopyIntoTheCallersBufferWithoutSplittingACharacter) {
  // Ａ (0x82 0x60) then B.
  Type(
      "\x82\x60"
      "B");
  engine.EditCommand(WPC_MOVE, kMoveLineStart, 1);
  engine.EditCommand(WPC_MOVE_EXTEND, kMoveLineEnd, 1);
  // Eight bytes hold the whole selection: two bytes of the wide character, one of B and the
  // terminating zero.
  char buffer[8];
  // The 'x' fill shows that the getter writes its own terminating zero instead of relying on the
  // buffer's contents.
  std::memset(buffer, 'x', sizeof(buffer));
  engine.EditCommand(WPC_GET_RANGE_TEXT, sizeof(buffer), reinterpret_cast<intptr_t>(buffer));
  EXPECT_STREQ(buffer,
               "\x82\x60"
               "B");
  // Three bytes fit the two-byte character and its terminating zero, so B is dropped.
  char tiny[3];
  std::memset(tiny, 'x', sizeof(tiny));
  engine.EditCommand(WPC_GET_RANGE_TEXT, sizeof(tiny), reinterpret_cast<intptr_t>(tiny));
  EXPECT_STREQ(tiny, "\x82\x60");
  // Two bytes cannot hold the character together with a zero, so the engine returns the empty
  // string rather than half of it.
  char two[2];
  std::memset(two, 'x', sizeof(two));
  engine.EditCommand(WPC_GET_RANGE_TEXT, sizeof(two), reinterpret_cast<intptr_t>(two));
  EXPECT_STREQ(two, "") << "half a character is never handed out";
}

TEST_F(WpCtrlEditTest, FindSelectsTheMatchWhenAskedAndSearchesBackwardsWithBitFour) {
  Type("ABCABC");
  engine.EditCommand(WPC_MOVE, kMoveDocumentStart, 1);
  // Flag 0x2 asks for the match to be selected; "BC" is found at columns 2 and 3 of "ABCABC".
  EXPECT_NE(engine.EditCommand(WPC_FIND, 0x2, Text("BC")), 0);
  EXPECT_EQ(engine.EditCommand(WPC_HAS_SELECTION, 0, 0), 1);
  EXPECT_EQ(Location().caret.column, 3) << "a match ends on its last character";
  engine.EditCommand(WPC_MOVE, kMoveDocumentEnd, 1);
  // From the document end, flag 0x4 alone searches backwards and finds "AB" without selecting it,
  // since 0x2 is not set.
  EXPECT_NE(engine.EditCommand(WPC_FIND, 0x4, Text("AB")), 0);
  EXPECT_EQ(engine.EditCommand(WPC_HAS_SELECTION, 0, 0), 0);
  // An empty pattern finds nothing and returns 0.
  EXPECT_EQ(engine.EditCommand(WPC_FIND, 0, Text("")), 0);
}

TEST_F(WpCtrlEditTest, FindTakesTheMatchAtTheCaretAndFindNextMovesOnFromIt) {
  Type("abab");
  engine.EditCommand(WPC_MOVE, kMoveDocumentStart, 1);
  // From column 1, a plain find matches the "a" under the caret itself.
  EXPECT_NE(engine.EditCommand(WPC_FIND, 0, Text("a")), 0);
  EXPECT_EQ(Location().caret.column, 1) << "a new search includes the caret's character";
  // Find-next starts past the current match, so it reaches the second "a" at column 3. A further
  // call finds nothing, returns 0 and leaves the caret there.
  EXPECT_NE(engine.EditCommand(WPC_FIND_NEXT, 0, Text("a")), 0);
  EXPECT_EQ(Location().caret.column, 3) << "searching on never finds the same match again";
  EXPECT_EQ(engine.EditCommand(WPC_FIND_NEXT, 0, Text("a")), 0);
  EXPECT_EQ(Location().caret.column, 3);
}

TEST_F(WpCtrlEditTest, SavingAndLoadingKeepContentStyleAndCaret) {
  Type("ABC\rDEF");
  platform::CMemFile file;
  {
    platform::CArchive archive(&file, platform::CArchive::kStore);
    ASSERT_EQ(engine.DocumentCommand(WPC_SAVE_DOCUMENT, kLoadHeader, &archive), kWpcOk);
    archive.Close();
  }
  // A successful save clears the modified flag.
  EXPECT_EQ(engine.EditCommand(WPC_IS_MODIFIED, 0, 0), 0);
  const std::vector<uint8_t> saved(file.Data(), file.Data() + file.GetLength());

  // Clearing the document first means the text, caret and style checked below can only have come
  // from the stream.
  engine.DocumentCommand(WPC_CLEAR_DOCUMENT, 0, nullptr);
  EXPECT_EQ(DocumentText(), "");
  std::vector<uint8_t> copy = saved;
  platform::CMemFile in(copy.data(), copy.size());
  platform::CArchive archive(&in, platform::CArchive::kLoad);
  window.Clear();
  // kLoadRestoreCaret makes the load put the caret back where the stream records it. The load
  // sends one content message and then one caret message, and leaves no undo step.
  ASSERT_EQ(engine.DocumentCommand(WPC_LOAD_DOCUMENT, kLoadHeader | kLoadRestoreCaret, &archive),
            kWpcOk);
  EXPECT_EQ(DocumentText(), "ABC\r\nDEF");
  EXPECT_EQ(Location().caret, (PageLineColumn{1, 2, 4}));
  EXPECT_EQ(window.Notifications(), (Messages{WM_WPC_CONTENTCHANGED, WM_WPC_CARETMOVED}));
  EXPECT_EQ(engine.EditCommand(WPC_CAN_UNDO, 0, 0), 0);
  DocStyle style;
  // The style applied after the load must carry the test style's character pitch.
  engine.StyleCommand(WPC_GET_APPLIED_DOCSTYLE, nullptr, &style);
  EXPECT_EQ(style.charPitch, TestStyle().charPitch);
}

// Full-width text with the caret before its third character, saved and
// opened again: the caret comes back where it was every time.
TEST_F(WpCtrlEditTest, TheStoredCaretReopensWhereItWasAfterFullWidthText) {
  Type("\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8");  // あいうえお
  engine.EditCommand(WPC_MOVE, kMoveLineStart, 1);
  // Two moves from the line start put the caret at column 3, before the third character.
  engine.EditCommand(WPC_MOVE, kMoveNextChar, 2);
  const PageLineColumn before = Location().caret;
  // Each round saves the document as the previous round loaded it, so a caret that shifted in any
  // round would also fail the rounds after it.
  for (int round = 0; round < 3; ++round) {
    platform::CMemFile file;
    {
      platform::CArchive archive(&file, platform::CArchive::kStore);
      ASSERT_EQ(engine.DocumentCommand(WPC_SAVE_DOCUMENT, kLoadHeader, &archive), kWpcOk);
      archive.Close();
    }
    std::vector<uint8_t> saved(file.Data(), file.Data() + file.GetLength());
    // Page 1, line 1, the third character.
    const std::vector<uint8_t> caret = {1, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0};
    ASSERT_GE(saved.size(), 764u);
    EXPECT_EQ(std::vector<uint8_t>(saved.begin() + 752, saved.begin() + 764), caret) << round;
    platform::CMemFile in(saved.data(), saved.size());
    platform::CArchive archive(&in, platform::CArchive::kLoad);
    ASSERT_EQ(engine.DocumentCommand(WPC_LOAD_DOCUMENT, kLoadHeader | kLoadRestoreCaret, &archive),
              kWpcOk);
    EXPECT_EQ(Location().caret, before) << round;
  }
}

// A file that cannot take the whole document, as a full disk would: the
// save fails and the document is still unsaved, so that closing it asks.
TEST_F(WpCtrlEditTest, ASaveThatCannotBeWrittenLeavesTheDocumentModified) {
  Type("ABC\rDEF");
  ASSERT_EQ(engine.EditCommand(WPC_IS_MODIFIED, 0, 0), 1);
  // The memory file gets a fixed 64-byte buffer, far short of even the 764-byte header, so the
  // write cannot complete.
  std::vector<uint8_t> room(64);
  platform::CMemFile full(room.data(), room.size());
  platform::CArchive archive(&full, platform::CArchive::kStore);
  EXPECT_EQ(engine.DocumentCommand(WPC_SAVE_DOCUMENT, kLoadHeader, &archive), kWpcStreamFailed);
  EXPECT_EQ(engine.EditCommand(WPC_IS_MODIFIED, 0, 0), 1);
}

TEST_F(WpCtrlEditTest, ALoadWithTheWrongArchiveDirectionIsRefusedAndTheMaskIsKept) {
  platform::CMemFile file;
  // An archive opened for storing, handed to a load, is refused before anything is read.
  platform::CArchive storing(&file, platform::CArchive::kStore);
  EXPECT_EQ(engine.DocumentCommand(WPC_LOAD_DOCUMENT, kLoadHeader, &storing), kWpcWrongDirection);
  // Forty bytes that do not begin with the engine's signature fail at the signature check.
  std::vector<uint8_t> garbage(40, 0x55);
  platform::CMemFile bad(garbage.data(), garbage.size());
  platform::CArchive loading(&bad, platform::CArchive::kLoad);
  EXPECT_EQ(engine.DocumentCommand(WPC_LOAD_DOCUMENT, kLoadHeader, &loading), kWpcBadSignature);
  EXPECT_EQ(engine.NotifyCommand(WPC_GET_NOTIFY_MASK, 0), -1)
      << "a failed load gives the window its messages back";
}

// A one-column table two characters wide: forty double-byte characters in
// its cell make a line taller than the twenty-line page.
class OversizeTest : public WpCtrlEditTest {
 protected:
  OversizeTest() {
    // Passes one in each 16-bit half of the value, for a table with one row and one column.
    EXPECT_NE(engine.TableCommand(WPC_CREATE_TABLE, 1, (1 << 16) | 1), 0);
    EXPECT_NE(engine.TableCommand(WPC_SET_COLUMN_WIDTH, 1, 2), 0);
    EXPECT_EQ(engine.TableCommand(WPC_GET_TABLE_ROWS, 0, 0), 1);
  }

  // 2 × 20 = 40 double-byte characters; at two characters a line in the cell, they fill twenty
  // lines.
  static std::string TallText() {
    std::string text;
    for (int i = 0; i < 2 * kStyleLinesPerPage; ++i) text += "\x82\xA0";
    return text;
  }
};

TEST_F(OversizeTest, AnEditThatMakesATableLineTallerThanAPageIsTakenBack) {
  const std::string before = DocumentText();
  // Whatever undo state the fixture's setup left must be the same afterwards.
  const bool couldUndo = engine.EditCommand(WPC_CAN_UNDO, 0, 0) != 0;
  // Direction 1 records an undo step for the insert, which the engine then takes back itself
  // because the cell's line outgrows the page.
  engine.EditCommand(WPC_INSERT_TEXT, 1, Text(TallText().c_str()));
  EXPECT_EQ(DocumentText(), before);
  EXPECT_EQ(engine.EditCommand(WPC_CAN_REDO, 0, 0), 0) << "taking it back records no redo";
  EXPECT_EQ(engine.EditCommand(WPC_CAN_UNDO, 0, 0) != 0, couldUndo);
}

TEST_F(OversizeTest, AnOversizedEditThatRecordedNothingUndoesNoEarlierStep) {
  const std::string typed = "\x82\xA2";
  Type(typed.c_str());
  // Direction 0 records no step, so taking this edit back must not undo the typing recorded just
  // before it.
  engine.EditCommand(WPC_INSERT_TEXT, 0, Text(TallText().c_str()));
  EXPECT_NE(DocumentText().find(typed), std::string::npos)
      << "the earlier typing stays: only this edit's own step could be taken back";
  EXPECT_EQ(engine.EditCommand(WPC_CAN_UNDO, 0, 0), 1);
}

// A saved document to load over the one being edited.
class LoadOverTest : public WpCtrlEditTest {
 protected:
  // Leaves a modified document one character longer than the saved one, with the window's messages
  // cleared.
  LoadOverTest() {
    Type("ABC\rDEF");
    saved = Save();
    // Typing X after the save makes the current document differ from the saved one, so a fallback
    // or a partial load would show.
    Type("X");
    window.Clear();
  }

  std::vector<uint8_t> Save() {
    platform::CMemFile file;
    platform::CArchive archive(&file, platform::CArchive::kStore);
    EXPECT_EQ(engine.DocumentCommand(WPC_SAVE_DOCUMENT, kLoadHeader, &archive), kWpcOk);
    archive.Close();
    return std::vector<uint8_t>(file.Data(), file.Data() + file.GetLength());
  }

  // Takes its bytes by value so the memory file reads a local copy; it loads with the header but
  // without restoring the caret.
  int Load(std::vector<uint8_t> bytes) {
    platform::CMemFile file(bytes.data(), bytes.size());
    platform::CArchive archive(&file, platform::CArchive::kLoad);
    return engine.DocumentCommand(WPC_LOAD_DOCUMENT, kLoadHeader, &archive);
  }

  std::vector<uint8_t> saved;
};

TEST_F(LoadOverTest, ALoadThatFailsPartWayLeavesThePreviousDocumentAsItWas) {
  const std::string before = DocumentText();
  const LocationRecord caret = Location();
  // Dropping the last six bytes keeps the header whole, so the load fails partway through the
  // content.
  std::vector<uint8_t> cut(saved.begin(), saved.end() - 6);
  EXPECT_NE(Load(cut), kWpcOk);
  EXPECT_EQ(DocumentText(), before);
  EXPECT_EQ(Location().caret, caret.caret);
  // The document stays modified, and its undo history still applies because the content it was
  // built on is back.
  EXPECT_EQ(engine.EditCommand(WPC_IS_MODIFIED, 0, 0), 1);
  EXPECT_EQ(engine.EditCommand(WPC_CAN_UNDO, 0, 0), 1) << "the history still fits the document";
  // The notify mask is back at -1, every message, as the fixture set it.
  EXPECT_EQ(engine.NotifyCommand(WPC_GET_NOTIFY_MASK, 0), -1);
  // The same engine still loads the complete stream afterwards.
  EXPECT_EQ(Load(saved), kWpcOk);
  EXPECT_EQ(DocumentText(), "ABC\r\nDEF");
}

// The previous document comes back whole, a table in it too, whether the
// load failed in its content or before it cleared anything.
TEST_F(LoadOverTest, ARefusedLoadLeavesTheCaretInFullWidthTextWhereItWas) {
  Type("\x82\xA0\x82\xA2\x82\xA4");  // あいう
  // The caret now sits between the second and third wide characters.
  engine.EditCommand(WPC_MOVE, kMovePrevChar, 1);
  const PageLineColumn before = Location().caret;
  EXPECT_NE(Load(std::vector<uint8_t>(saved.begin(), saved.end() - 6)), kWpcOk);
  EXPECT_EQ(Location().caret, before);
}

TEST_F(LoadOverTest, AFailedLoadGivesBackThePreviousDocumentAsItWouldBeSaved) {
  // A two-by-two table and a wide character are added so the document to restore holds more than
  // plain text.
  ASSERT_NE(engine.TableCommand(WPC_CREATE_TABLE, 1, (2 << 16) | 2), 0);
  Type("\x82\xA0");
  const std::vector<uint8_t> before = Save();
  EXPECT_NE(Load(std::vector<uint8_t>(saved.begin(), saved.end() - 6)), kWpcOk);
  // Comparing whole saved streams checks text, table and style together.
  EXPECT_EQ(Save(), before);
  // Garbage fails at the signature, before the load has cleared anything; the document must
  // survive that path too.
  EXPECT_EQ(Load(std::vector<uint8_t>(40, 0x55)), kWpcBadSignature);
  EXPECT_EQ(Save(), before);
}

// The table's first row starts the first page, so a page is anchored in
// the content the load sets aside and then drops after the new pages.
TEST_F(LoadOverTest, ALoadOverATableThatStartsAPageDropsItWhole) {
  // The move to the document start makes the new table's first row open the first page.
  engine.EditCommand(WPC_MOVE, kMoveDocumentStart, 1);
  ASSERT_NE(engine.TableCommand(WPC_CREATE_TABLE, 1, (2 << 16) | 2), 0);
  EXPECT_EQ(Load(saved), kWpcOk);
  EXPECT_EQ(DocumentText(), "ABC\r\nDEF");
  // After the load only the loaded text's one page remains, with no page left from the dropped
  // table.
  EXPECT_EQ(engine.EditCommand(WPC_GET_PAGE_COUNT, 0, 0), 1);
}

TEST_F(LoadOverTest, AFileWhoseStyleIsRefusedLeavesTheAppliedStyle) {
  DocStyle good;
  engine.StyleCommand(WPC_GET_APPLIED_DOCSTYLE, nullptr, &good);
  DocStyle unusable = good;
  // A character pitch of 0 makes a style the load must refuse.
  unusable.charPitch = 0;
  const DocStyleBytes goodBytes = EncodeDocStyle(good);
  const DocStyleBytes badBytes = EncodeDocStyle(unusable);
  std::vector<uint8_t> bytes = saved;
  // Overwrites, in place, the first spot in the saved stream where the applied style's encoding
  // appears, so the rest of the file stays well formed.
  auto at = std::search(bytes.begin(), bytes.end(), goodBytes.begin(), goodBytes.end());
  ASSERT_NE(at, bytes.end());
  std::copy(badBytes.begin(), badBytes.end(), at);
  const std::string before = DocumentText();
  // The refusal has its own result code, and neither the text nor the applied pitch changes.
  EXPECT_EQ(Load(bytes), kWpcFormatRefused);
  EXPECT_EQ(DocumentText(), before);
  DocStyle applied;
  engine.StyleCommand(WPC_GET_APPLIED_DOCSTYLE, nullptr, &applied);
  EXPECT_EQ(applied.charPitch, good.charPitch);
}

}  // namespace
}  // namespace doc_root_test
