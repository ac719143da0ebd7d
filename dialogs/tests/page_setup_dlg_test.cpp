// The page setup dialog worked by keys: the paper matched to the record,
// the ranges of characters and lines measured on the printer or the
// screen and renewed after a change, its refusals shown and spoken, and
// what OK and Cancel leave in the caller's record.
#include "dialogs/page_setup_dlg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "dialogs_test_support.h"
#include "page_dialogs_test_support.h"
#include "platform/button.h"
#include "platform/combo_box.h"
#include "platform/dialog.h"
#include "platform/static_control.h"
#include "platform/status_control.h"
#include "platform/up_down.h"
#include "platform/window.h"

namespace {

using namespace platform;
using dialogs_test::ColoursOf;
using dialogs_test::DistinctColours;
using page_dialogs_test::FocusItem;
using page_dialogs_test::PressButton;
using page_dialogs_test::Retype;
using page_dialogs_test::SelectedText;
using page_dialogs_test::Sjis;
using page_dialogs_test::TypeAll;

// Both ends of an up-down control, widened to 32 bits for comparing with counts.
struct Range {
  int32_t lower = 0;
  int32_t upper = 0;
};

// The high 16 bits of the UDM_GETRANGE result become the lower end and the low 16 bits the upper
// end, each sign-extended through int16_t. For example, 0x00010028 gives {1, 40}.
Range SpinRange(HWND dialog, int id) {
  const auto range = static_cast<uint32_t>(SendMessage(GetDlgItem(dialog, id), UDM_GETRANGE, 0, 0));
  return {static_cast<int16_t>(range >> 16), static_cast<int16_t>(range & 0xFFFF)};
}

std::string Text(HWND dialog, int id) { return GetWindowText(GetDlgItem(dialog, id)); }

// Reads the status bar's simple-mode text into a zeroed buffer, so the result is empty if nothing
// is written.
std::string StatusText(HWND dialog) {
  char text[260] = {};
  SendMessage(GetDlgItem(dialog, kPrinterStatusBarId), SB_GETTEXT, SB_SIMPLEID,
              reinterpret_cast<LPARAM>(text));
  return text;
}

// Builds the text the dialog puts in its range labels, so tests can compare against ranges they
// read. For example, {1, 40} gives "(1", the converted tilde, then "40)".
std::string RangeText(const Range& range) {
  return "(" + std::to_string(range.lower) + Sjis("～") + std::to_string(range.upper) + ")";
}

// Fixture for the page setup dialog, run on page_.record with the blocks the fixture owns.
class PageSetupDlgTest : public page_dialogs_test::PageDialogTest {
 protected:
  // Each test first expects the template check to report nothing.
  PageSetupDlgTest() { EXPECT_TRUE(CheckDialogTemplate(PageSetupTemplate()).empty()); }

  // Runs the dialog on the record with the answer given when it opens.
  int Run(const char* device, std::function<void(HWND)> answer) {
    // This answer is queued after any the test queued before calling Run, so it runs last in the
    // session.
    driver_.AnswerDialog(kPageSetupTemplateId, std::move(answer));
    CPageSetupDlg dialog;
    // A port is passed only when a device is named. A null device runs the dialog with no printer
    // at all.
    const int result = dialog.Run(page_.record, device, device != nullptr ? "port" : nullptr,
                                  PageFormatCallback());
    // After every run, the driver must report no mismatch and no unused answers.
    EXPECT_TRUE(driver_.mismatch().empty()) << driver_.mismatch();
    EXPECT_EQ(driver_.pendingAnswers(), 0u);
    return result;
  }
};

// Sizes are in tenths of a millimetre and are matched after rounding to whole millimetres. So 2095
// by 2974 rounds to 210 by 297 and counts as A4, while 2106 rounds to 211 and does not. Without a
// device, A4 sits at index 2, B5 at 3, and the first entry, A3, at 0.
TEST_F(PageSetupDlgTest, ThePaperIsMatchedByItsSizeInWholeMillimetresByItsIdOrIsTheFirst) {
  const struct {
    const char* what;
    uint16_t id;
    int16_t orientation;
    int32_t width, height;
    int selected;
    uint16_t idAfter;
    int16_t orientationAfter;
    int32_t widthAfter, heightAfter;
  } cases[] = {
      {"A4 within half a millimetre", 0, 1, 2095, 2974, 2, DMPAPER_A4, 1, 2100, 2970},
      {"wider than high is landscape", 0, 0, 2974, 2100, 2, DMPAPER_A4, 2, 2970, 2100},
      {"B5 by its id", DMPAPER_B5, 1, 1800, 2500, 3, DMPAPER_B5, 1, 1820, 2570},
      {"a millimetre off is no A4", 0, 1, 2106, 2970, 0, DMPAPER_A3, 1, 2970, 4200},
      {"an unknown id takes the first", 99, 1, 1234, 2345, 0, DMPAPER_A3, 1, 2970, 4200},
  };
  // Each case sets the id, orientation and both sizes, so values written back by the previous
  // case's OK do not carry over.
  for (const auto& c : cases) {
    page_.record.paperId = c.id;
    page_.record.orientation = c.orientation;
    page_.paper.PaperWidth = c.width;
    page_.paper.PaperHeight = c.height;
    int selected = -1;
    bool landscape = false;
    const int result = Run(nullptr, [&](HWND dialog) {
      selected =
          static_cast<int>(SendMessage(GetDlgItem(dialog, kPaperComboId), CB_GETCURSEL, 0, 0));
      landscape = IsDlgButtonChecked(dialog, kLandscapeRadioId) == BST_CHECKED;
      PressButton(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK) << c.what;
    EXPECT_EQ(selected, c.selected) << c.what;
    EXPECT_EQ(landscape, c.orientationAfter == 2) << c.what;
    EXPECT_EQ(page_.record.paperId, c.idAfter) << c.what;
    EXPECT_EQ(page_.record.orientation, c.orientationAfter) << c.what;
    EXPECT_EQ(page_.paper.PaperWidth, c.widthAfter) << c.what;
    EXPECT_EQ(page_.paper.PaperHeight, c.heightAfter) << c.what;
  }
}

// On the Office printer, 2103 by 2968 rounds to A4. The record then takes the printer's own 2100
// by 2970, and source 1 selects the bin with that id.
TEST_F(PageSetupDlgTest, OnAPrinterItsPapersAndSourcesAreOfferedAndItsExactSizeIsTaken) {
  page_.record.paperId = 0;
  page_.record.paperSource = 1;
  page_.paper.PaperWidth = 2103;
  page_.paper.PaperHeight = 2968;
  std::strcpy(page_.record.paperName, "mine");
  std::string paper;
  std::string source;
  std::string status;
  Run(page_dialogs_test::kOfficePrinter, [&](HWND dialog) {
    paper = SelectedText(GetDlgItem(dialog, kPaperComboId));
    source = SelectedText(GetDlgItem(dialog, kPaperSourceComboId));
    status = StatusText(dialog);
    PressButton(dialog, IDOK);
  });
  EXPECT_EQ(paper, "A4");
  EXPECT_EQ(source, Sjis("上段"));
  EXPECT_EQ(status, Sjis("プリンタ：Office"));
  EXPECT_EQ(page_.record.paperId, DMPAPER_A4);
  EXPECT_EQ(page_.record.paperSource, 1);
  EXPECT_EQ(page_.paper.PaperWidth, 2100);
  EXPECT_EQ(page_.paper.PaperHeight, 2970);
  EXPECT_STREQ(page_.record.paperName, "mine") << "OK never changes the paper name";
}

// "Gone" is not among the fixture's printers. The dialog therefore offers its 7 built-in papers
// and the automatic source, and the status bar asks for a printer to be installed.
TEST_F(PageSetupDlgTest, WithoutAPrinterTheBuiltInPapersAndTheScreenAreUsed) {
  std::string status;
  std::string source;
  int papers = 0;
  Run("Gone", [&](HWND dialog) {
    status = StatusText(dialog);
    source = SelectedText(GetDlgItem(dialog, kPaperSourceComboId));
    papers = static_cast<int>(SendMessage(GetDlgItem(dialog, kPaperComboId), CB_GETCOUNT, 0, 0));
    TypeAll({{VK_ESCAPE}});
  });
  EXPECT_EQ(status, Sjis("プリンタ指定無し：プリンタをインストールしてください"));
  EXPECT_EQ(source, Sjis("自動選択"));
  EXPECT_EQ(papers, 7);
}

// For this test's scope, a printer list holding only an Office printer stripped of its bins is
// installed. Paper and orientation are then disabled, the picture is hidden, and the focus starts
// in the characters edit.
TEST_F(PageSetupDlgTest, APrinterWithoutSourcesLeavesOnlyTheCountsToChoose) {
  PrinterModel bare = page_dialogs_test::OfficePrinter();
  bare.bins.clear();
  const ScopedPrinters printers({bare});
  bool paperEnabled = true;
  bool portraitEnabled = true;
  bool pictureShown = true;
  HWND focus = kNoWindow;
  HWND chars = kNoWindow;
  Run(page_dialogs_test::kOfficePrinter, [&](HWND dialog) {
    paperEnabled = IsWindowEnabled(GetDlgItem(dialog, kPaperComboId));
    portraitEnabled = IsWindowEnabled(GetDlgItem(dialog, kPortraitRadioId));
    pictureShown = IsWindowVisible(GetDlgItem(dialog, kPortraitPictureId));
    focus = GetFocus();
    chars = GetDlgItem(dialog, kCharsEditId);
    PressButton(dialog, IDOK);
  });
  EXPECT_FALSE(paperEnabled);
  EXPECT_FALSE(portraitEnabled);
  EXPECT_FALSE(pictureShown);
  EXPECT_EQ(focus, chars);
}

// The characters range starts at the layout's TabSpace and the lines range starts at 1. Both
// labels must match the spinners exactly.
TEST_F(PageSetupDlgTest, TheRangesAreShownAndAFixedCountSaysSo) {
  Range chars;
  Range lines;
  std::string charsText;
  std::string linesText;
  Run(page_dialogs_test::kOfficePrinter, [&](HWND dialog) {
    chars = SpinRange(dialog, kCharsSpinId);
    lines = SpinRange(dialog, kLinesSpinId);
    charsText = Text(dialog, kCharsRangeId);
    linesText = Text(dialog, kLinesRangeId);
    TypeAll({{VK_ESCAPE}});
  });
  EXPECT_EQ(chars.lower, page_.layout.TabSpace);
  EXPECT_GT(chars.upper, chars.lower);
  EXPECT_EQ(charsText, RangeText(chars));
  EXPECT_EQ(lines.lower, 1);
  EXPECT_EQ(linesText, RangeText(lines));

  // The indents ask for as many characters as fit; a page of one line.
  page_.layout.Indent1 = static_cast<int16_t>(chars.upper - 2);
  // Indent1 plus IndentEnd equals the largest count measured above, so only that count remains
  // allowed.
  page_.layout.IndentEnd = 2;
  // Margins of 1450 at top and bottom leave room for one line only, so the lines label is expected
  // to say the count is fixed at one.
  page_.paper.MarginTop = 1450;
  page_.paper.MarginBottom = 1450;
  driver_.AnswerDialog(kPageSetupTemplateId, [&](HWND dialog) {
    charsText = Text(dialog, kCharsRangeId);
    linesText = Text(dialog, kLinesRangeId);
    FocusItem(dialog, kCharsEditId);
    Retype(std::to_string(chars.upper - 1).c_str());
  });
  driver_.AnswerDialog(kPageSetupTemplateId, [](HWND dialog) { PressButton(dialog, IDOK); });
  // The two answers queued above run first: they read the fixed labels, type one less than the
  // only allowed count, and press OK. This call's own answer then closes the refused dialog with
  // Escape.
  EXPECT_EQ(Run(page_dialogs_test::kOfficePrinter, [](HWND) { TypeAll({{VK_ESCAPE}}); }), IDCANCEL);
  EXPECT_EQ(charsText, "(" + std::to_string(chars.upper) + Sjis("文字固定)"));
  EXPECT_EQ(linesText, Sjis("(1行固定)"));
  const std::string only = std::to_string(chars.upper);
  ASSERT_FALSE(Spoken().empty());
  EXPECT_EQ(
      Spoken().back(),
      SpokenLine(Sjis(("横文字数は " + only + "から " + only + "の範囲で指定します").c_str())));
}

// For each field, one out-of-range entry and one empty entry are checked. The expected message is
// built from the range read in the same session.
TEST_F(PageSetupDlgTest, RefusedCountsAreShownAtTheirFieldAndSpoken) {
  const struct {
    int field;
    const char* typed;
    const char* message;  // with the range's ends for %d
  } cases[] = {
      {kCharsEditId, "0", "横文字数は %dから %dの範囲で指定します"},
      {kCharsEditId, "", "横文字数を指定してください"},
      {kLinesEditId, "999", "１ページ行数は %dから %dの範囲で指定します"},
      {kLinesEditId, "", "１ページ行数を指定してください"},
  };
  for (const auto& c : cases) {
    const uint16_t charsBefore = page_.layout.Chars;
    HWND focus = kNoWindow;
    HWND field = kNoWindow;
    Range range;
    driver_.AnswerDialog(kPageSetupTemplateId, [&](HWND dialog) {
      // The spinner is read by the field's id plus one, so each edit's spinner is taken to follow
      // it directly.
      range = SpinRange(dialog, c.field + 1);
      FocusItem(dialog, c.field);
      Retype(c.typed);
    });
    driver_.AnswerDialog(kPageSetupTemplateId, [](HWND dialog) { PressButton(dialog, IDOK); });
    driver_.AnswerDialog(kPageSetupTemplateId, [&](HWND dialog) {
      focus = GetFocus();
      field = GetDlgItem(dialog, c.field);
      TypeAll({{VK_ESCAPE}});
    });
    // The dialog is run directly with no format callback. The three answers queued above are the
    // whole session.
    CPageSetupDlg dialog;
    EXPECT_EQ(dialog.Run(page_.record, page_dialogs_test::kOfficePrinter, "port", nullptr),
              IDCANCEL);
    EXPECT_TRUE(driver_.mismatch().empty()) << driver_.mismatch();
    char message[200] = {};
    // The expected text is formatted with the ends the dialog itself showed, so it does not depend
    // on the printer's measured size.
    std::snprintf(message, sizeof message, Sjis(c.message).c_str(), range.lower, range.upper);
    ASSERT_FALSE(Spoken().empty()) << c.message;
    EXPECT_EQ(Spoken().back(), SpokenLine(message)) << c.message;
    EXPECT_EQ(focus, field) << c.message;
    // Only Chars is compared, and it must survive every refused and cancelled case unchanged.
    EXPECT_EQ(page_.layout.Chars, charsBefore) << "Cancel leaves the record as it was";
  }
}

// Pressing the right arrow on the focused portrait radio moves the selection to landscape. The
// next answer must already see a wider characters range, and OK must store A4 turned to 2970 by
// 2100.
TEST_F(PageSetupDlgTest, LandscapeTurnsThePaperAndWidensTheCharactersAtOnce) {
  Range portrait;
  Range landscape;
  std::string text;
  driver_.AnswerDialog(kPageSetupTemplateId, [&](HWND dialog) {
    portrait = SpinRange(dialog, kCharsSpinId);
    FocusItem(dialog, kPortraitRadioId);
    TypeAll({{VK_RIGHT}});
  });
  EXPECT_EQ(Run(page_dialogs_test::kOfficePrinter,
                [&](HWND dialog) {
                  landscape = SpinRange(dialog, kCharsSpinId);
                  text = Text(dialog, kCharsRangeId);
                  PressButton(dialog, IDOK);
                }),
            IDOK);
  EXPECT_GT(landscape.upper, portrait.upper);
  EXPECT_EQ(text, RangeText(landscape));
  EXPECT_EQ(page_.record.orientation, kOrientationLandscape);
  EXPECT_EQ(page_.record.paperId, DMPAPER_A4);
  EXPECT_EQ(page_.paper.PaperWidth, 2970);
  EXPECT_EQ(page_.paper.PaperHeight, 2100);
}

// The pictures are drawn once for each writing direction. shown holds portrait and landscape for
// direction 0, then the same for direction 1. Each picture must have more than 3 colours, and the
// pairs compared must differ.
TEST_F(PageSetupDlgTest, ThePagePicturesAreDrawnForEachWritingDirection) {
  std::vector<std::vector<COLORREF>> shown;
  for (const int16_t direction : {0, 1}) {
    page_.font.Direction = direction;
    Run(nullptr, [&](HWND dialog) {
      for (const int id : {kPortraitPictureId, kLandscapePictureId}) {
        shown.push_back(ColoursOf(dialog, id));
        EXPECT_GT(DistinctColours(shown.back()), 3u) << "direction " << direction << " id " << id;
      }
      TypeAll({{VK_ESCAPE}});
    });
  }
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_NE(shown[0], shown[1]) << "portrait and landscape";
  EXPECT_NE(shown[0], shown[2]) << "horizontal and vertical writing";
  EXPECT_NE(shown[1], shown[3]);
}

// Each direction must put its own pair of icons in the two pictures. The last case runs direction
// 1 a second time and expects the same icons again.
TEST_F(PageSetupDlgTest, ThePagePicturesFollowTheWritingDirection) {
  const struct {
    int16_t direction;
    HICON portrait;
    HICON landscape;
  } cases[] = {{0, kPortraitHorizontalIcon, kLandscapeHorizontalIcon},
               {1, kPortraitVerticalIcon, kLandscapeVerticalIcon},
               {1, kPortraitVerticalIcon, kLandscapeVerticalIcon}};
  for (const auto& c : cases) {
    page_.font.Direction = c.direction;
    HICON portrait = 0;
    HICON landscape = 0;
    Run(nullptr, [&](HWND dialog) {
      portrait = static_cast<HICON>(
          SendMessage(GetDlgItem(dialog, kPortraitPictureId), STM_GETICON, 0, 0));
      landscape = static_cast<HICON>(
          SendMessage(GetDlgItem(dialog, kLandscapePictureId), STM_GETICON, 0, 0));
      TypeAll({{VK_ESCAPE}});
    });
    EXPECT_EQ(portrait, c.portrait) << c.direction;
    EXPECT_EQ(landscape, c.landscape) << c.direction;
  }
}

}  // namespace
