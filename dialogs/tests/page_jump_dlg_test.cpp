// The page jump dialog worked by keys: the ranges it shows, its refusals
// under the labels with the focus on the field, the full page count past
// what an up-down control holds, Enter pressing OK from the line, and the
// input method closed while it runs.
#include "dialogs/page_jump_dlg.h"

#include <gtest/gtest.h>

#include <string>

#include "dialogs/up_down_range.h"
#include "entry_dialogs_test_support.h"
#include "platform/button.h"

namespace {

using namespace platform;
using entry_dialogs_test::FocusedId;
using entry_dialogs_test::FocusItem;
using entry_dialogs_test::ItemText;
using entry_dialogs_test::Refusal;
using entry_dialogs_test::Retype;
using entry_dialogs_test::ShownRefusal;
using entry_dialogs_test::Sjis;
using entry_dialogs_test::TypeAll;

// Fixture for the page jump dialog. Each test queues its answers on driver_, then calls Run. The
// dialog reads page_ and line_ as its starting numbers and writes to them only when OK is
// accepted.
class PageJumpDlgTest : public entry_dialogs_test::EntryDialogTest {
 protected:
  // Every test first expects CheckDialogTemplate to report nothing for the page jump template, so
  // a broken template fails each test at the start.
  PageJumpDlgTest() { EXPECT_TRUE(CheckDialogTemplate(PageJumpTemplate()).empty()); }

  // Queues the typing of the page and the line and the press of OK, each
  // step once the keys before it are handled.
  void Enter(const std::string& page, const std::string& line) {
    // The three answers are queued under the same template id and run in order within one dialog
    // session. So any answer a test queues after Enter runs only once OK has been pressed and
    // handled.
    Answer(kPageJumpTemplateId, {[page](HWND dialog) {
                                   FocusItem(dialog, kJumpPageEditId);
                                   Retype(page);
                                 },
                                 [line](HWND dialog) {
                                   FocusItem(dialog, kJumpLineEditId);
                                   Retype(line);
                                 },
                                 [](HWND dialog) {
                                   FocusItem(dialog, IDOK);
                                   TypeAll({{VK_RETURN}});
                                 }});
  }

  // A fresh dialog is built for each call, so one test can run it several times. ExpectAllAnswered
  // then checks that every answer queued for this run was used.
  int Run(int pages, int lines) {
    CPageJumpDlg dialog;
    const int result = dialog.Run(page_, line_, pages, lines);
    ExpectAllAnswered();
    return result;
  }

  int page_ = 1;
  int line_ = 1;
};

// The input method is opened before the dialog runs. The answer records what the dialog shows
// while it is open, then leaves by Escape so that only the initial state is tested.
TEST_F(PageJumpDlgTest, TheRangesAndNumbersAreShownWithTheInputMethodClosed) {
  SetMainIme(true);
  page_ = 3;
  line_ = 7;
  bool imeOpen = true;
  std::string pageRange, lineRange, page, line;
  UpDownRange pageSpin, lineSpin;
  driver_.AnswerDialog(kPageJumpTemplateId, [&](HWND dialog) {
    imeOpen = MainImeOpen();
    pageRange = ItemText(dialog, kJumpPageRangeId);
    lineRange = ItemText(dialog, kJumpLineRangeId);
    page = ItemText(dialog, kJumpPageEditId);
    line = ItemText(dialog, kJumpLineEditId);
    pageSpin = GetUpDownRange(GetDlgItem(dialog, kJumpPageSpinId));
    lineSpin = GetUpDownRange(GetDlgItem(dialog, kJumpLineSpinId));
    TypeAll({{VK_ESCAPE}});
  });
  // With 12 pages and 40 lines, both range labels and both spinners must span 1 to those counts.
  EXPECT_EQ(Run(12, 40), IDCANCEL);
  EXPECT_FALSE(imeOpen);
  EXPECT_TRUE(MainImeOpen()) << "opened again afterwards";
  EXPECT_EQ(pageRange, Sjis("(1～12)"));
  EXPECT_EQ(lineRange, Sjis("(1～40)"));
  EXPECT_EQ(page, "3");
  EXPECT_EQ(line, "7");
  EXPECT_EQ(pageSpin.lower, 1);
  EXPECT_EQ(pageSpin.upper, 12);
  EXPECT_EQ(lineSpin.lower, 1);
  EXPECT_EQ(lineSpin.upper, 40);
  EXPECT_EQ(page_, 3) << "Cancel leaves the numbers";
  EXPECT_EQ(line_, 7);
}

// Each case names the text expected under a label and the edit that must hold the focus.
TEST_F(PageJumpDlgTest, ARefusedNumberIsShownUnderItsLabelWithTheFocusOnItsEdit) {
  const struct {
    const char* page;
    const char* line;
    const char* message;
    int label;
    int edit;
  } cases[] = {
      {"", "5", "ページ番号を指定してください", kJumpPageLabelId, kJumpPageEditId},
      {"0", "5", "ページ番号を指定してください", kJumpPageLabelId, kJumpPageEditId},
      {"13", "0", "ページ番号は 1から 12が範囲です", kJumpPageLabelId, kJumpPageEditId},
      {"12", "0", "行番号を指定してください", kJumpLineLabelId, kJumpLineEditId},
      {"12", "", "行番号を指定してください", kJumpLineLabelId, kJumpLineEditId},
      {"1", "41", "行番号は 1から 40の範囲で指定します", kJumpLineLabelId, kJumpLineEditId},
  };
  // For each case, Enter's three steps run first. A fourth answer then reads the refusal while the
  // dialog is still open after OK was turned down, and leaves by Escape. In the case "13" and "0",
  // only the page message is expected, so the page is checked before the line.
  for (const auto& c : cases) {
    Refusal shown;
    int focus = 0;
    Enter(c.page, c.line);
    driver_.AnswerDialog(kPageJumpTemplateId, [&](HWND dialog) {
      shown = ShownRefusal(dialog);
      focus = FocusedId(dialog);
      TypeAll({{VK_ESCAPE}});
    });
    EXPECT_EQ(Run(12, 40), IDCANCEL) << c.message;
    EXPECT_EQ(shown, (Refusal{Sjis(c.message), c.label}));
    EXPECT_EQ(focus, c.edit) << c.message;
    // This guard stops the case before back() could be called on an empty list of spoken texts.
    ASSERT_FALSE(Spoken().empty()) << c.message;
    EXPECT_EQ(Spoken().back(), SpokenLine(Sjis(c.message)));
    // page_ and line_ stay at 1 through every case, because each refused OK is followed by Escape.
    EXPECT_EQ(page_, 1) << "nothing is written back";
    EXPECT_EQ(line_, 1);
  }
}

// All answers run in one session: read the spinner and label, enter 40001, read the refusal, then
// enter 40000 and OK. The spinner's upper end stops at 0x7FFF. The label and the check still use
// the full 40000, so 40001 is refused and 40000 is accepted.
TEST_F(PageJumpDlgTest, PagesPastWhatTheSpinnerHoldsAreCheckedAgainstTheFullCount) {
  UpDownRange spin;
  std::string range;
  driver_.AnswerDialog(kPageJumpTemplateId, [&](HWND dialog) {
    spin = GetUpDownRange(GetDlgItem(dialog, kJumpPageSpinId));
    range = ItemText(dialog, kJumpPageRangeId);
  });
  Enter("40001", "1");
  Refusal shown;
  driver_.AnswerDialog(kPageJumpTemplateId, [&](HWND dialog) { shown = ShownRefusal(dialog); });
  Enter("40000", "2");
  EXPECT_EQ(Run(40000, 999), IDOK);
  EXPECT_EQ(spin.upper, 0x7FFF);
  EXPECT_EQ(range, Sjis("(1～40000)"));
  EXPECT_EQ(shown, (Refusal{Sjis("ページ番号は 1から 40000が範囲です"), kJumpPageLabelId}));
  EXPECT_EQ(page_, 40000);
  EXPECT_EQ(line_, 2);
}

// Pressing Enter in the page edit moves the focus to the line edit. Pressing Enter in an empty
// line edit moves on to OK. The third answer fills the line and presses Enter, and that accepts 4
// and 9.
TEST_F(PageJumpDlgTest, EnterMovesFromThePageToTheLineAndPressesOkFromAFilledLine) {
  int afterPage = 0;
  int afterEmptyLine = 0;
  driver_.AnswerDialog(kPageJumpTemplateId, [&](HWND dialog) {
    FocusItem(dialog, kJumpPageEditId);
    Retype("4");
    TypeAll({{VK_RETURN}});
  });
  driver_.AnswerDialog(kPageJumpTemplateId, [&](HWND dialog) {
    afterPage = FocusedId(dialog);
    // Retyping the empty string clears the line edit, so the Enter that follows meets an empty
    // field.
    Retype("");
    TypeAll({{VK_RETURN}});
  });
  driver_.AnswerDialog(kPageJumpTemplateId, [&](HWND dialog) {
    afterEmptyLine = FocusedId(dialog);
    FocusItem(dialog, kJumpLineEditId);
    Retype("9");
    TypeAll({{VK_RETURN}});
  });
  EXPECT_EQ(Run(12, 40), IDOK);
  EXPECT_EQ(afterPage, kJumpLineEditId);
  EXPECT_EQ(afterEmptyLine, IDOK) << "an empty line lets Enter go on as Tab";
  EXPECT_EQ(page_, 4);
  EXPECT_EQ(line_, 9);
}

}  // namespace
