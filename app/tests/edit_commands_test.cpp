// The view's edit commands in the running program: cut and copy by the
// selection or by a range the option prompt marks, select all, finding
// the last search text again, the jumps (which carry a marked range's
// end along), copying and moving a range, and the deletes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_ids.h"
#include "app/guide_messages.h"
#include "app/option_prompt_mode.h"
#include "dialogs/message_box_dlg.h"
#include "dialogs/page_jump_dlg.h"
#include "view_fixture.h"

namespace apptest {
namespace {

using speech_test::Hex;

// Character codes sent straight to the view by Key: Enter marks or confirms a prompt step, and
// Escape leaves the prompt.
constexpr platform::UINT kEnter = 13;
constexpr platform::UINT kEscape = 27;

class EditCommandsTest : public ViewTest {
 protected:
  // Sends the character as WM_CHAR directly to the view, so it skips the accelerators PressInLoop
  // goes through, then lets queued work finish so the next check sees its effect.
  void Key(platform::UINT character) {
    view_->SendMessage(platform::WM_CHAR, character, 0);
    driver_.RunUntilIdle();
  }
  // A key as the program's loop takes it, through its accelerators.
  void PressInLoop(platform::BYTE vk) {
    Press(vk);
    TakeMessagesAsTheLoopDoes();
  }
  // The next message box is answered by the key; its text is kept.
  void AnswerMessage(char key, std::string* text = nullptr) {
    // The box's text is read before answering, since the answer closes it. A zero key clicks the
    // first button; any other key goes in as a key down and up, so the box picks its button as a
    // keystroke would.
    driver_.AnswerDialog(kMessageBoxTemplateId, [key, text](platform::HWND box) {
      if (text != nullptr)
        *text = platform::GetWindowText(platform::GetDlgItem(box, kMessageBoxTextId));
      if (key == 0) {
        platform::PostMessage(box, platform::WM_COMMAND, kMessageBoxFirstButtonId, 0);
        return;
      }
      platform::keybd_event(static_cast<platform::BYTE>(key), 0, 0, 0);
      platform::keybd_event(static_cast<platform::BYTE>(key), 0, platform::KEYEVENTF_KEYUP, 0);
    });
  }
  std::string LastSpoken() {
    const std::vector<std::string> spoken = Spoken();
    return spoken.empty() ? std::string() : spoken.back();
  }
  // The texts and character guides the reader was given since the
  // `from`th call.
  std::vector<std::string> HeardSince(size_t from) const {
    const std::vector<std::string> calls = reader_.Calls();
    std::vector<std::string> heard;
    // rfind at position 0 is a prefix test: only text reads and character guides are kept, and
    // other reader calls are skipped.
    for (size_t at = from; at < calls.size(); ++at)
      if (calls[at].rfind("VXTRPRead ", 0) == 0 || calls[at].rfind("VXTRCGuide ", 0) == 0)
        heard.push_back(calls[at]);
    return heard;
  }
  // The read call a guide phrase makes, in Shift-JIS and hexed; reads of document text end in " 3
  // 1" instead, so the two kinds differ in their last fields.
  static std::string Guide(const char* utf8) { return "VXTRPRead " + Hex(Sjis(utf8)) + " 4 1"; }
  std::string Filled(const char* utf8) { return FillGuideTemplate(Sjis(utf8).c_str()).GetString(); }
  COptionPromptMode* Prompt() { return dynamic_cast<COptionPromptMode*>(view_->OptionPrompt()); }
  LocationRecord Selection() {
    LocationRecord location;
    // Argument 1 asks for both ends of the selection and argument 0 for the caret alone; either
    // fills the record through its address.
    Edit(WPC_GET_LOCATION, 1, reinterpret_cast<intptr_t>(&location));
    return location;
  }
  LocationRecord Caret() {
    LocationRecord location;
    Edit(WPC_GET_LOCATION, 0, reinterpret_cast<intptr_t>(&location));
    return location;
  }
  // Selects `count` characters from the document's start.
  void SelectFromStart(int count) {
    Move(kMoveDocumentStart);
    // One character per call, so `count` characters from the first are selected; the idle run lets
    // the view settle the selection before a command acts on it.
    for (int i = 0; i < count; ++i) Edit(WPC_MOVE_EXTEND, kMoveNextChar, 1);
    driver_.RunUntilIdle();
  }
  void PasteAtEnd() {
    Move(kMoveDocumentEnd);
    // Pasting at the end lets a test see what the clipboard took by comparing the whole text.
    Edit(WPC_PASTE, 1, 0);
    driver_.RunUntilIdle();
  }
};

// ---- Cut and copy

TEST_F(EditCommandsTest, CutAndCopyTakeTheSelection) {
  Insert("abcdef");
  SelectFromStart(2);
  // With a selection, cut and copy act at once and no prompt opens.
  Command(framework::ID_EDIT_COPY);
  EXPECT_EQ(view_->OptionPrompt(), nullptr);
  PasteAtEnd();
  EXPECT_EQ(Text(), "abcdefab");
  // The new selection is "abc" of "abcdefab", so the cut leaves "defab".
  SelectFromStart(3);
  Command(framework::ID_EDIT_CUT);
  EXPECT_EQ(view_->OptionPrompt(), nullptr);
  EXPECT_EQ(Text(), "defab");
}

TEST_F(EditCommandsTest, CutWithoutASelectionAsksForTheRangeAndCutsItOnConfirm) {
  Insert("abcdef");
  Move(kMoveDocumentStart);
  Command(framework::ID_EDIT_CUT);
  COptionPromptMode* prompt = Prompt();
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->CommandId(), framework::ID_EDIT_CUT);
  EXPECT_EQ(Hex(prompt->BuildPromptText(kPromptFull).GetString()),
            Hex(Sjis("切り取り 文字 どこから")));
  EXPECT_EQ(LastSpoken(), Hex(Sjis("切り取り 文字 どこから")));
  // While the prompt is open, the editing surface takes no input.
  EXPECT_EQ(view_->SurfaceHasInput(), 0) << "the prompt has the keys";
  // The first Enter fixes the range's start at column 1; two rights put the end on column 3, and
  // the second Enter marks it. The end character is included, so "abc" is marked.
  Key(kEnter);
  PressInLoop(platform::VK_RIGHT);
  PressInLoop(platform::VK_RIGHT);
  Key(kEnter);
  EXPECT_EQ(Text(), "abcdef") << "not before the confirmation";
  // Cut waits for a third Enter; then "abc" goes and the surface takes keys again.
  Key(kEnter);
  EXPECT_EQ(view_->OptionPrompt(), nullptr);
  EXPECT_EQ(Text(), "def");
  EXPECT_NE(view_->SurfaceHasInput(), 0);
}

TEST_F(EditCommandsTest, CopyWithoutASelectionCopiesOnTheSecondEnter) {
  Insert("abcdef");
  Move(kMoveDocumentStart);
  Command(framework::ID_EDIT_COPY);
  COptionPromptMode* prompt = Prompt();
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(Hex(prompt->BuildPromptText(kPromptFull).GetString()),
            Hex(Sjis("コピー 文字 どこから")));
  // Copy needs no confirmation: the range starts on "a", one right and the second Enter copy "ab",
  // as the paste shows.
  Key(kEnter);
  PressInLoop(platform::VK_RIGHT);
  Key(kEnter);
  EXPECT_EQ(view_->OptionPrompt(), nullptr);
  PasteAtEnd();
  EXPECT_EQ(Text(), "abcdefab");
}

TEST_F(EditCommandsTest, EscapeLeavesThePromptWithoutCutting) {
  Insert("abcdef");
  Move(kMoveDocumentStart);
  Command(framework::ID_EDIT_CUT);
  Key(kEnter);
  PressInLoop(platform::VK_RIGHT);
  // Escape in the middle of a range closes the prompt, and nothing is cut.
  Key(kEscape);
  EXPECT_EQ(view_->OptionPrompt(), nullptr);
  EXPECT_EQ(Text(), "abcdef");
}

TEST_F(EditCommandsTest, SelectAllSelectsTheWholeDocumentAndSaysSo) {
  // Each "\r" given to Insert becomes a line break; the cut after select all empties both lines.
  Insert("abc\rdef");
  Command(app_ids::ID_EDIT_SELECT_ALL);
  EXPECT_NE(Edit(WPC_HAS_SELECTION), 0);
  EXPECT_EQ(LastSpoken(), Hex(Sjis("全て選択")));
  Command(framework::ID_EDIT_CUT);
  EXPECT_EQ(Text(), "");
}

// ---- Undo and redo

// Enter pressed by mistake and taken back: the line break undone or
// redone is named, as its Backspace names it, not read out as written,
// which says nothing.
TEST_F(EditCommandsTest, ALineBreakUndoneOrRedoneIsNamed) {
  // The break is heard as a character guide for the carriage return, not read as text.
  const std::string lineBreak = "VXTRCGuide " + Hex("\r") + " 0";
  Insert("ab");
  // Enter through the loop writes the break as "\r\n".
  PressInLoop(platform::VK_RETURN);
  ASSERT_EQ(Text(), "ab\r\n");
  size_t from = reader_.Calls().size();
  Command(app_ids::ID_EDIT_UNDO);
  EXPECT_EQ(Text(), "ab");
  // Undo is heard as its guide phrase followed by the break's guide; redo is heard the same way
  // with its own phrase.
  EXPECT_EQ(HeardSince(from), (std::vector<std::string>{Guide("案ズー　削除"), lineBreak}));
  from = reader_.Calls().size();
  Command(app_ids::ID_EDIT_REDO);
  EXPECT_EQ(Text(), "ab\r\n");
  EXPECT_EQ(HeardSince(from), (std::vector<std::string>{Guide("利ズー　挿入"), lineBreak}));
}

// Characters taken away by Delete or by a cut and brought back by undo:
// what comes back is read, and nothing of the rest of its line, which was
// there all along.
TEST_F(EditCommandsTest, TextBroughtBackByUndoIsReadAndNothingAfterIt) {
  struct Case {
    const char* name;
    int rightSteps;
    int extendSteps;  // characters selected and cut; 0 presses Delete
    const char* back;
  };
  // Two rights put the caret on "c", which Delete removes; four rights and two extends select "ef"
  // before the break; seven extends from the start take "abcdef" and the break, which counts as
  // one step.
  const Case cases[] = {
      {"a character deleted mid-line", 2, 0, "c"},
      {"a cut before the line break", 4, 2, "ef"},
      {"a line cut with its break", 0, 7, "abcdef\r\n"},
  };
  Insert("abcdef\rghi");
  const std::string whole = Text();
  for (const Case& c : cases) {
    Move(kMoveDocumentStart);
    for (int i = 0; i < c.rightSteps; ++i) PressInLoop(platform::VK_RIGHT);
    if (c.extendSteps == 0) {
      PressInLoop(platform::VK_DELETE);
    } else {
      for (int i = 0; i < c.extendSteps; ++i) Edit(WPC_MOVE_EXTEND, kMoveNextChar, 1);
      Command(framework::ID_EDIT_CUT);
    }
    // Makes sure the step changed the text, so the undo that follows has something to restore.
    ASSERT_NE(Text(), whole) << c.name;
    const size_t from = reader_.Calls().size();
    Command(app_ids::ID_EDIT_UNDO);
    EXPECT_EQ(Text(), whole) << c.name;
    // After the undo guide, only the restored characters are read, with " 3 1"; the rest of their
    // line is not read.
    EXPECT_EQ(HeardSince(from), (std::vector<std::string>{Guide("案ズー　挿入"),
                                                          "VXTRPRead " + Hex(c.back) + " 3 1"}))
        << c.name;
  }
}

// ---- Find again

TEST_F(EditCommandsTest, FindNextGoesOnFromTheMatchAndFindPreviousGoesBack) {
  Insert("xbxxbxxbx");
  Move(kMoveDocumentStart);
  // The search text is set in the settings directly, so no find dialog is needed.
  app_->GetSettings().lastSearchText = "b";
  // Columns are 1-based: the b's of "xbxxbxxbx" stand on columns 2, 5 and 8, and each find goes on
  // from the last match.
  const auto matchColumn = [&] { return Caret().caret.column; };
  Command(app_ids::ID_FIND_NEXT);
  EXPECT_EQ(matchColumn(), 2);
  Command(app_ids::ID_FIND_NEXT);
  EXPECT_EQ(matchColumn(), 5);
  Command(app_ids::ID_FIND_NEXT);
  EXPECT_EQ(matchColumn(), 8);
  Command(app_ids::ID_FIND_PREVIOUS);
  EXPECT_EQ(matchColumn(), 5);
  Command(app_ids::ID_FIND_PREVIOUS);
  EXPECT_EQ(matchColumn(), 2);
  const size_t before = Spoken().size();
  // Before the first match there is nothing to find: the caret stays and the not-found message is
  // spoken.
  Command(app_ids::ID_FIND_PREVIOUS);
  EXPECT_EQ(matchColumn(), 2) << "nothing before the first";
  ASSERT_GT(Spoken().size(), before);
  EXPECT_EQ(LastSpoken(), Hex(Sjis("検索文字が見つかりません。")));
}

// ---- Jumps

TEST_F(EditCommandsTest, JumpsMoveTheCaret) {
  Insert("abc\rdef\rghi");
  Command(app_ids::ID_JUMP_DOCUMENT_START);
  EXPECT_EQ(Caret().caret, (PageLineColumn{1, 1, 1}));
  Command(app_ids::ID_JUMP_DOCUMENT_END);
  EXPECT_EQ(Caret().caret, (PageLineColumn{1, 3, 4}));
  Command(app_ids::ID_JUMP_PAGE_START);
  EXPECT_EQ(Caret().caret, (PageLineColumn{1, 1, 1}));
  // The jumps move the caret alone and leave nothing selected.
  EXPECT_EQ(Edit(WPC_HAS_SELECTION), 0);
}

// The page jump dialog and the jump to the current page's top are heard
// as the jump word and the place reached, then the character there; a
// cancelled dialog leaves the caret and says pass.
TEST_F(EditCommandsTest, PageJumpsAreHeardWithThePlaceTheyReach) {
  // A hundred lines of "line" fill three pages.
  for (int line = 0; line < 100; ++line) Insert("line\r");
  ASSERT_EQ(Edit(WPC_GET_PAGE_COUNT), 3);
  struct Case {
    const char* page;
    PageLineColumn reached;
    const char* heard;
  };
  const Case cases[] = {
      {"3", {3, 1, 1}, "ジャンプ 3の1の1"},
      {"1", {1, 1, 1}, "ジャンプ 1の1の1"},
      {"2", {2, 1, 1}, "ジャンプ 2の1の1"},
      {nullptr, {2, 1, 1}, "パス 文書 2の1の1"},
  };
  for (const Case& c : cases) {
    // The handler types the page and presses OK, or cancels when there is none; the cancelled case
    // expects the caret to stay on page 2, where the case before it left it.
    driver_.AnswerDialog(kPageJumpTemplateId, [page = c.page](platform::HWND dialog) {
      if (page != nullptr) platform::SetDlgItemText(dialog, kJumpPageEditId, page);
      platform::PostMessage(dialog, platform::WM_COMMAND,
                            page != nullptr ? platform::IDOK : platform::IDCANCEL, 0);
    });
    const size_t from = Spoken().size();
    Command(app_ids::ID_JUMP_TO_PAGE);
    ExpectAllAnswered();
    EXPECT_EQ(Caret().caret, c.reached) << c.heard;
    ASSERT_GT(Spoken().size(), from) << c.heard;
    // Spoken()[from] is the first thing said after the command: the jump phrase with the place,
    // before the character there.
    EXPECT_EQ(Spoken()[from], Hex(Sjis(c.heard)));
  }
  // From the last page's end, the page-start jump reaches page 3's top and is heard as a jump.
  Move(kMoveDocumentEnd);
  const size_t from = Spoken().size();
  Command(app_ids::ID_JUMP_PAGE_START);
  EXPECT_EQ(Caret().caret, (PageLineColumn{3, 1, 1}));
  ASSERT_GT(Spoken().size(), from);
  EXPECT_EQ(Spoken()[from], Hex(Sjis("ジャンプ 3の1の1")));
}

TEST_F(EditCommandsTest, AJumpWhileThePromptMarksFromItsStartCarriesTheRangeAlong) {
  Insert("abc\rdef\rghi");
  Move(kMoveDocumentStart);
  Command(framework::ID_EDIT_COPY);
  ASSERT_NE(Prompt(), nullptr);
  // Enter fixes the range's start, so the prompt is in its range-start step and the next jump
  // carries the range's end.
  Key(kEnter);
  ASSERT_EQ(Prompt()->State(), kStepRangeStart);
  Command(app_ids::ID_JUMP_DOCUMENT_END);
  EXPECT_NE(Edit(WPC_HAS_SELECTION), 0);
  LocationRecord range = Selection();
  // OrderLocation puts the earlier end in caret, so the check does not depend on which end the
  // jump left as the caret.
  CLxrDoc::OrderLocation(range);
  EXPECT_EQ(range.caret, (PageLineColumn{1, 1, 1}));
  EXPECT_EQ(range.anchor, (PageLineColumn{1, 3, 4}));
  // Enter copies the whole document, each break as "\r\n", and the paste doubles it.
  Key(kEnter);
  EXPECT_EQ(view_->OptionPrompt(), nullptr);
  PasteAtEnd();
  EXPECT_EQ(Text(), "abc\r\ndef\r\nghiabc\r\ndef\r\nghi");
}

TEST_F(EditCommandsTest, AJumpBeforeTheRangeStartsOnlyMovesTheCaret) {
  Insert("abc\rdef");
  Command(framework::ID_EDIT_COPY);
  ASSERT_NE(Prompt(), nullptr);
  // Without the Enter that starts a range, the jump only moves the caret; Escape then closes the
  // prompt, so no prompt stays open.
  Command(app_ids::ID_JUMP_DOCUMENT_START);
  EXPECT_EQ(Edit(WPC_HAS_SELECTION), 0);
  EXPECT_EQ(Caret().caret, (PageLineColumn{1, 1, 1}));
  Key(kEscape);
}

// ---- Copying and moving a range

TEST_F(EditCommandsTest, ASelectedRangeIsAskedOnlyWhereToAndCopiedThere) {
  Insert("abcdef");
  SelectFromStart(2);
  // The selection's position text is taken before the command because it begins what the prompt
  // speaks.
  const std::string range = ActiveDocument()->GetPositionText(kPositionRange).GetString();
  Command(app_ids::ID_COPY_RANGE);
  COptionPromptMode* prompt = Prompt();
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(Hex(prompt->BuildPromptText(kPromptFull).GetString()), Hex(Sjis("複写 どこへ")));
  EXPECT_EQ(LastSpoken(), Hex(range + Sjis("を 複写 どこへ")));
  // The jump puts the destination at the end; two Enters then copy "ab" there.
  Command(app_ids::ID_JUMP_DOCUMENT_END);
  Key(kEnter);
  Key(kEnter);
  EXPECT_EQ(view_->OptionPrompt(), nullptr);
  EXPECT_EQ(Text(), "abcdefab");
}

TEST_F(EditCommandsTest, ARangeIsMarkedStepByStepAndMoved) {
  Insert("abcdef");
  Move(kMoveDocumentStart);
  Command(app_ids::ID_MOVE_RANGE);
  COptionPromptMode* prompt = Prompt();
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(Hex(prompt->BuildPromptText(kPromptFull).GetString()), Hex(Sjis("移動 文字 どこから")));
  Key(kEnter);
  PressInLoop(platform::VK_RIGHT);
  Key(kEnter);
  // With "ab" marked, the prompt's step value is kStepRangeEnd.
  EXPECT_EQ(prompt->GetValue(kPromptStep), kStepRangeEnd);
  // "ab" is moved to the end, leaving "cdefab".
  Command(app_ids::ID_JUMP_DOCUMENT_END);
  Key(kEnter);
  Key(kEnter);
  EXPECT_EQ(view_->OptionPrompt(), nullptr);
  EXPECT_EQ(Text(), "cdefab");
}

// Moving a marked range onto a place inside it is refused, as a drop onto
// the selection is: the text stays as it was and "移動" is not said.
TEST_F(EditCommandsTest, ARangeMovedOntoAPlaceInsideItStaysWhereItWas) {
  Insert("abcdefgh\r12345678");
  // The caret goes to column 2 of the first line, and four extends select "bcde".
  Move(kMoveLineStart);
  Move(kMoveNextChar);
  for (int i = 0; i < 4; ++i) Edit(WPC_MOVE_EXTEND, kMoveNextChar, 1);
  driver_.RunUntilIdle();
  Command(app_ids::ID_MOVE_RANGE);
  ASSERT_NE(Prompt(), nullptr);
  // The two lefts put the destination inside the marked range, so the move is refused.
  PressInLoop(platform::VK_LEFT);
  PressInLoop(platform::VK_LEFT);
  const size_t before = reader_.Calls().size();
  Key(kEnter);
  Key(kEnter);
  EXPECT_EQ(view_->OptionPrompt(), nullptr);
  EXPECT_EQ(Text(), "abcdefgh\r\n12345678");
  // No read or guide heard after the Enters may contain the move word.
  for (const std::string& heard : HeardSince(before))
    EXPECT_EQ(heard.find(Hex(Sjis("移動"))), std::string::npos) << heard;
}

// ---- Deletes and lines

TEST_F(EditCommandsTest, TheLineCommandsEraseInsertAndDeleteLines) {
  Insert("abc\rdef\rghi");
  Move(kMoveDocumentStart);
  Move(kMoveNextChar);
  // From column 2, the rest of the line goes, leaving "a".
  Command(app_ids::ID_DELETE_TO_LINE_END);
  EXPECT_EQ(Text(), "a\r\ndef\r\nghi");
  // The new empty line goes in before the caret's line.
  Command(app_ids::ID_INSERT_LINE);
  EXPECT_EQ(Text(), "\r\na\r\ndef\r\nghi");
  // Two line downs from the new empty first line reach "def".
  Move(kMoveLineDown);
  Move(kMoveLineDown);
  Command(app_ids::ID_DELETE_LINE);
  EXPECT_EQ(Text(), "\r\na\r\n\r\nghi") << "the line's text goes, its paragraph stays";
}

TEST_F(EditCommandsTest, DeletingToTheEndAndEverythingAskFirst) {
  struct Case {
    platform::UINT command;
    const char* question;
    const char* left;
  };
  const Case cases[] = {
      {app_ids::ID_DELETE_TO_END, "カーソル以下全文 削除します。", "abc\r\n"},
      {app_ids::ID_DELETE_ALL, "全文削除します。", ""},
  };
  for (const Case& c : cases) {
    // Clears what the last case left: the whole document is selected and deleted before the text
    // is put back.
    Edit(WPC_MOVE_EXTEND, kMoveWholeUnit, 5);
    Edit(WPC_DELETE, 1, 0);
    Insert("abc\rdef\rghi");
    Move(kMoveDocumentStart);
    Move(kMoveLineDown);
    std::string question;
    // 'N' declines: the question is kept for the check, the text stays, and the pass phrase is
    // spoken last.
    AnswerMessage('N', &question);
    Command(c.command);
    ExpectAllAnswered();
    EXPECT_EQ(question, Sjis(c.question));
    EXPECT_EQ(Text(), "abc\r\ndef\r\nghi");
    EXPECT_EQ(LastSpoken(), Hex(Filled("パス %dd% %cp%")));
    AnswerMessage('Y');
    const size_t from = reader_.Calls().size();
    // 'Y' confirms, and from here exactly one read is heard.
    Command(c.command);
    ExpectAllAnswered();
    EXPECT_EQ(Text(), c.left) << c.question;
    // The engine's own echo of the deletion stays silent: one phrase says it.
    EXPECT_EQ(HeardSince(from),
              std::vector<std::string>{"VXTRPRead " + Hex(Filled("削除 %cp%")) + " 4 1"})
        << c.question;
  }
}

}  // namespace
}  // namespace apptest
