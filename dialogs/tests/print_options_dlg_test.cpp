// The print dialog worked by keys: the range shown as the record gives it
// (fixed or free), the caption of the page range, the checks of OK in
// their order with each refusal where it belongs, and the record that
// comes back.
#include "dialogs/print_options_dlg.h"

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

// The six controls of the page range, labels, edits and spins for both ends; Look records which of
// them are enabled, and a free page range expects all six.
constexpr int kPageRangeControls[] = {kPrintFromLabelId, kPrintFromEditId, kPrintFromSpinId,
                                      kPrintToLabelId,   kPrintToEditId,   kPrintToSpinId};
// The four radios in id order; Choose reaches a radio by focusing the id one below it, so it works
// only for radios whose id follows the one before it.
constexpr int kRadios[] = {kPrintAllRadioId, kPrintCurrentPageRadioId, kPrintPagesRadioId,
                           kPrintSelectionRadioId};

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)); }
bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// What the dialog shows when it opens.
struct Shown {
  std::string pagesCaption;
  std::string copies, from, to;
  UpDownRange copiesSpin, fromSpin, toSpin;
  // Every checked radio in kRadios order, so an exact vector compare also catches none or two
  // checked.
  std::vector<int> checked;
  bool groupEnabled = false;
  std::vector<int> enabledRadios;
  std::vector<int> enabledRangeControls;
  // Read from the main window while the dialog is up; tests compare it with MainImeOpen() after
  // the dialog closes.
  bool imeOpen = true;
};

class PrintOptionsDlgTest : public entry_dialogs_test::EntryDialogTest {
 protected:
  PrintOptionsDlgTest() {
    // An empty list from the template check means no problem was found.
    EXPECT_TRUE(CheckDialogTemplate(PrintOptionsTemplate()).empty());
    // Tests that do not set their own range see pages 1 to 12 in captions, spins and refusals.
    record_.highestPage = 12;
  }

  // Answers are queued on driver_ before Run, one for each showing of the dialog, and record_ is
  // what OK writes back into.
  int Run() {
    CPrintOptionsDlg dialog;
    const int result = dialog.Run(record_);
    ExpectAllAnswered();
    return result;
  }

  // Opens the dialog, reads what it shows and cancels.
  Shown Look() {
    Shown shown;
    driver_.AnswerDialog(kPrintOptionsTemplateId, [&](HWND dialog) {
      shown.imeOpen = MainImeOpen();
      shown.pagesCaption = ItemText(dialog, kPrintPagesRadioId);
      shown.copies = ItemText(dialog, kPrintCopiesEditId);
      shown.from = ItemText(dialog, kPrintFromEditId);
      shown.to = ItemText(dialog, kPrintToEditId);
      shown.copiesSpin = GetUpDownRange(GetDlgItem(dialog, kPrintCopiesSpinId));
      shown.fromSpin = GetUpDownRange(GetDlgItem(dialog, kPrintFromSpinId));
      shown.toSpin = GetUpDownRange(GetDlgItem(dialog, kPrintToSpinId));
      for (const int id : kRadios) {
        if (Checked(dialog, id)) shown.checked.push_back(id);
        if (Enabled(dialog, id)) shown.enabledRadios.push_back(id);
      }
      shown.groupEnabled = Enabled(dialog, kPrintRangeGroupId);
      for (const int id : kPageRangeControls)
        if (Enabled(dialog, id)) shown.enabledRangeControls.push_back(id);
      // Escape cancels, so record_ stays as it was and the next Look or Run starts from the same
      // record.
      TypeAll({{VK_ESCAPE}});
    });
    EXPECT_EQ(Run(), IDCANCEL);
    return shown;
  }

  // Steps that type into the edit when `text` is given.
  void Type(int id, const char* text) {
    // A null text leaves the edit as the dialog filled it; the OK cases use this to leave a fixed
    // range's edits alone.
    if (text == nullptr) return;
    driver_.AnswerDialog(kPrintOptionsTemplateId, [id, text](HWND dialog) {
      FocusItem(dialog, id);
      Retype(text);
    });
  }
  // The radio chosen by the arrow from the one before it.
  void Choose(int radio) {
    driver_.AnswerDialog(kPrintOptionsTemplateId, [radio](HWND dialog) {
      // Focus on the radio before and a right arrow moves the check within the group as a user
      // would, instead of setting it directly.
      FocusItem(dialog, radio - 1);
      TypeAll({{VK_RIGHT}});
    });
  }
  void PressOk() {
    driver_.AnswerDialog(kPrintOptionsTemplateId, [](HWND dialog) {
      // Focus moves to OK first so Enter acts on OK whatever control had focus.
      FocusItem(dialog, IDOK);
      TypeAll({{VK_RETURN}});
    });
  }

  PrintOptionsRecord record_;
};

TEST_F(PrintOptionsDlgTest, TheRecordIsPresetToOneCopyOfTheWholeDocument) {
  const PrintOptionsRecord preset;
  EXPECT_EQ(preset.copies, 1);
  // High word 1, the kind PrintRangeKindOf gives for the whole document, with the fixed bit clear.
  EXPECT_EQ(preset.rangeKind, 0x10000);
  EXPECT_EQ(preset.fromPage, 1);
  EXPECT_EQ(preset.toPage, 1);
  EXPECT_EQ(preset.lowestPage, 1);
  EXPECT_EQ(preset.highestPage, 1);
}

TEST_F(PrintOptionsDlgTest, AFreeRangeShowsItsPagesInTheCaptionAndOpensThemOnlyForAPageRange) {
  SetMainIme(true);
  record_.copies = 3;
  record_.fromPage = 2;
  // A zero page leaves its edit empty instead of showing "0".
  record_.toPage = 0;
  Shown shown = Look();
  // The IME is closed while the dialog is up and open again once it has gone.
  EXPECT_FALSE(shown.imeOpen);
  EXPECT_TRUE(MainImeOpen());
  EXPECT_EQ(shown.pagesCaption, Sjis("ページ指定(1～12)"));
  EXPECT_EQ(shown.copies, "3");
  EXPECT_EQ(shown.from, "2");
  EXPECT_EQ(shown.to, "") << "a page of 0 is not shown";
  EXPECT_EQ(shown.copiesSpin.lower, 1);
  // The copies spin stops at 100, the same bound above which OK refuses 101.
  EXPECT_EQ(shown.copiesSpin.upper, 100);
  EXPECT_EQ(shown.fromSpin.lower, 1);
  EXPECT_EQ(shown.fromSpin.upper, 12);
  EXPECT_EQ(shown.toSpin.upper, 12);
  EXPECT_EQ(shown.checked, std::vector<int>{kPrintAllRadioId});
  EXPECT_TRUE(shown.groupEnabled);
  EXPECT_EQ(shown.enabledRadios.size(), 4u);
  // With the whole document chosen the range controls stay disabled while all four radios are
  // enabled.
  EXPECT_TRUE(shown.enabledRangeControls.empty());

  record_.rangeKind = kPrintRangePages;
  shown = Look();
  EXPECT_EQ(shown.checked, std::vector<int>{kPrintPagesRadioId});
  EXPECT_EQ(shown.enabledRangeControls.size(), 6u);

  // A kind it does not know is taken as the whole document.
  record_.rangeKind = 0x70000;
  EXPECT_EQ(Look().checked, std::vector<int>{kPrintAllRadioId});

  // Pages past what an up-down control holds.
  record_.lowestPage = 3;
  // 40000 is past 0x7FFF (32767), so the spin stops at 0x7FFF while the caption still shows 40000,
  // and the spin's lower end follows lowestPage 3.
  record_.highestPage = 40000;
  shown = Look();
  EXPECT_EQ(shown.pagesCaption, Sjis("ページ指定(3～40000)"));
  EXPECT_EQ(shown.fromSpin.lower, 3);
  EXPECT_EQ(shown.fromSpin.upper, 0x7FFF);
}

TEST_F(PrintOptionsDlgTest, AFixedRangeIsShownLockedAndComesBackUnchanged) {
  const struct {
    int32_t rangeKind;
    std::vector<int> checked;
  } cases[] = {
      {kPrintRangeSelection | kPrintRangeFixed, {kPrintSelectionRadioId}},
      {kPrintRangePages | kPrintRangeFixed, {kPrintPagesRadioId}},
      {0x70000 | kPrintRangeFixed, {}},
  };
  for (const auto& c : cases) {
    // The record is reset each pass because the OK below writes copies back into it.
    record_ = PrintOptionsRecord{};
    record_.rangeKind = c.rangeKind;
    record_.fromPage = 4;
    // From 4 to 2 is a range OK would refuse for a free page range; it comes back unchanged, which
    // shows a fixed range is not checked.
    record_.toPage = 2;
    record_.highestPage = 12;
    const Shown shown = Look();
    EXPECT_EQ(shown.checked, c.checked) << c.rangeKind;
    EXPECT_EQ(shown.pagesCaption, Sjis("ページ指定")) << "no range in the caption";
    EXPECT_FALSE(shown.groupEnabled);
    EXPECT_TRUE(shown.enabledRadios.empty());
    EXPECT_TRUE(shown.enabledRangeControls.empty());

    Type(kPrintCopiesEditId, "7");
    PressOk();
    EXPECT_EQ(Run(), IDOK);
    EXPECT_EQ(record_.rangeKind, c.rangeKind);
    EXPECT_EQ(record_.copies, 7);
    EXPECT_EQ(record_.fromPage, 4) << "a fixed range is not checked or read";
    EXPECT_EQ(record_.toPage, 2);
  }
}

TEST_F(PrintOptionsDlgTest, EachRadioGivesItsRangeKindAndThePageRangeItsPages) {
  const struct {
    int radio;
    int32_t rangeKind;
  } cases[] = {
      {kPrintCurrentPageRadioId, kPrintRangeCurrentPage},
      {kPrintSelectionRadioId, kPrintRangeSelection},
  };
  for (const auto& c : cases) {
    // Each pass starts from the page range again, since the OK of the pass before wrote its own
    // kind back.
    record_.rangeKind = kPrintRangePages;
    Choose(c.radio);
    PressOk();
    EXPECT_EQ(Run(), IDOK);
    EXPECT_EQ(record_.rangeKind, c.rangeKind);
  }
  record_.rangeKind = kPrintRangeCurrentPage;
  // All plus one is the current page; the next answer then moves back to All with the left arrow.
  Choose(kPrintAllRadioId + 1);
  driver_.AnswerDialog(kPrintOptionsTemplateId, [](HWND dialog) {
    FocusItem(dialog, kPrintCurrentPageRadioId);
    TypeAll({{VK_LEFT}});
  });
  PressOk();
  EXPECT_EQ(Run(), IDOK);
  EXPECT_EQ(record_.rangeKind, kPrintRangeAll);

  // Choosing the page range opens its controls, another closes them.
  bool openedOnChoice = false;
  bool closedAgain = true;
  record_.rangeKind = kPrintRangeAll;
  Choose(kPrintPagesRadioId);
  // An answer that presses nothing leaves the dialog open, and the next answer is given in the
  // same showing.
  driver_.AnswerDialog(kPrintOptionsTemplateId, [&](HWND dialog) {
    openedOnChoice = Enabled(dialog, kPrintFromEditId) && Enabled(dialog, kPrintToLabelId);
  });
  Choose(kPrintSelectionRadioId);
  driver_.AnswerDialog(kPrintOptionsTemplateId,
                       [&](HWND dialog) { closedAgain = !Enabled(dialog, kPrintToSpinId); });
  Choose(kPrintPagesRadioId);
  Type(kPrintFromEditId, "3");
  Type(kPrintToEditId, "12");
  Type(kPrintCopiesEditId, "2");
  PressOk();
  EXPECT_EQ(Run(), IDOK);
  EXPECT_TRUE(openedOnChoice);
  EXPECT_TRUE(closedAgain);
  EXPECT_EQ(record_.rangeKind, kPrintRangePages);
  EXPECT_EQ(record_.copies, 2);
  EXPECT_EQ(record_.fromPage, 3);
  EXPECT_EQ(record_.toPage, 12);
  // The page bounds come back as they went in.
  EXPECT_EQ(record_.lowestPage, 1);
  EXPECT_EQ(record_.highestPage, 12);
}

TEST_F(PrintOptionsDlgTest, OkChecksCopiesThenTheRangeThenTheChoiceThenThePages) {
  // The refusal for any page outside lowestPage to highestPage, here 1 to 12.
  const char* const kRange = "ページ番号は 1 から 12 の範囲で指定します。";
  const struct {
    int32_t rangeKind;
    const char* copies;
    const char* from;
    const char* to;
    const char* message;
    // The control the refusal is shown against, which can differ from where focus lands (range
    // refusals are shown at the page radio).
    int at;
    // The control that has focus after the refusal, the edit to correct.
    int focus;
  } cases[] = {
      {kPrintRangePages, "101", "5", "3", "指定された部数は多すぎます。", kPrintCopiesEditId,
       kPrintCopiesEditId},
      {kPrintRangeSelection | kPrintRangeFixed, "101", nullptr, nullptr,
       "指定された部数は多すぎます。", kPrintCopiesEditId, kPrintCopiesEditId},
      {kPrintRangePages, "0", "5", "3", "部数を指定してください。", kPrintCopiesEditId,
       kPrintCopiesEditId},
      {kPrintRangePages, "", "5", "3", "部数を指定してください。", kPrintCopiesEditId,
       kPrintCopiesEditId},
      {kPrintRangePages, "2", "", "3", "開始ページを指定してください。", kPrintPagesRadioId,
       kPrintFromEditId},
      {kPrintRangePages, "2", "0", "3", kRange, kPrintPagesRadioId, kPrintFromEditId},
      {kPrintRangePages, "2", "13", "", kRange, kPrintPagesRadioId, kPrintFromEditId},
      {kPrintRangePages, "2", "5", "", "終了ページを指定してください。", kPrintPagesRadioId,
       kPrintToEditId},
      {kPrintRangePages, "2", "5", "13", kRange, kPrintPagesRadioId, kPrintToEditId},
      {kPrintRangePages, "2", "5", "3", "開始ページが終了ページより大きくなっています。",
       kPrintPagesRadioId, kPrintFromEditId},
  };
  for (const auto& c : cases) {
    // Each case starts from the preset record, so the copies of 1 checked below are the preset's.
    record_ = PrintOptionsRecord{};
    record_.rangeKind = c.rangeKind;
    record_.highestPage = 12;
    Refusal shown;
    int focus = 0;
    Type(kPrintCopiesEditId, c.copies);
    Type(kPrintFromEditId, c.from);
    Type(kPrintToEditId, c.to);
    PressOk();
    driver_.AnswerDialog(kPrintOptionsTemplateId, [&](HWND dialog) {
      shown = ShownRefusal(dialog);
      focus = FocusedId(dialog);
      TypeAll({{VK_ESCAPE}});
    });
    EXPECT_EQ(Run(), IDCANCEL) << c.message;
    EXPECT_EQ(shown, (Refusal{Sjis(c.message), c.at}));
    EXPECT_EQ(focus, c.focus) << c.message;
    // ASSERT stops the case before back() would be called on an empty list.
    ASSERT_FALSE(Spoken().empty()) << c.message;
    EXPECT_EQ(Spoken().back(), SpokenLine(Sjis(c.message)));
    EXPECT_EQ(record_.copies, 1) << "nothing is copied back";
  }
}

TEST_F(PrintOptionsDlgTest, WithNoRadioCheckedTheChoiceIsAskedFor) {
  Refusal shown;
  int focus = 0;
  driver_.AnswerDialog(kPrintOptionsTemplateId, [](HWND dialog) {
    // Unchecking by message leaves no radio checked, a state no key reaches.
    CheckDlgButton(dialog, kPrintAllRadioId, BST_UNCHECKED);
    FocusItem(dialog, IDOK);
    TypeAll({{VK_RETURN}});
  });
  driver_.AnswerDialog(kPrintOptionsTemplateId, [&](HWND dialog) {
    shown = ShownRefusal(dialog);
    focus = FocusedId(dialog);
    TypeAll({{VK_ESCAPE}});
  });
  EXPECT_EQ(Run(), IDCANCEL);
  EXPECT_EQ(shown, (Refusal{Sjis("印刷方法を指定してください。"), kPrintAllRadioId}));
  EXPECT_EQ(focus, kPrintAllRadioId);
}

TEST(PrintRangeKind, TheKindIsTheHighWordAndBitZeroFixesIt) {
  EXPECT_EQ(PrintRangeKindOf(kPrintRangeAll), 1);
  EXPECT_EQ(PrintRangeKindOf(kPrintRangeCurrentPage), 2);
  EXPECT_EQ(PrintRangeKindOf(kPrintRangePages), 3);
  EXPECT_EQ(PrintRangeKindOf(kPrintRangeSelection | kPrintRangeFixed), 4);
  // Six fields of 4 bytes each would make 24, so adding or widening a field fails here.
  EXPECT_EQ(sizeof(PrintOptionsRecord), 24u);
}

}  // namespace
