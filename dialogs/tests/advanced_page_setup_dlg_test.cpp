// The advanced page settings worked by keys: each check of OK in its
// order with its own words, the page numbers and line-breaking rules as
// the record keeps them, the default kept through the callback, and the
// page setup dialog measuring again after it.
#include "dialogs/advanced_page_setup_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/message_box_dlg.h"
#include "dialogs/page_setup_dlg.h"
#include "dialogs/up_down_range.h"
#include "page_dialogs_test_support.h"
#include "platform/button.h"
#include "platform/combo_box.h"
#include "platform/dialog.h"
#include "platform/paint.h"
#include "platform/synthetic_fonts.h"
#include "platform/window.h"

namespace {

using namespace platform;
using page_dialogs_test::FocusItem;
using page_dialogs_test::PressButton;
using page_dialogs_test::Retype;
using page_dialogs_test::Sjis;
using page_dialogs_test::TypeAll;

// Drives the advanced page setup dialog by keys, one queued answer per idle, and checks what it
// writes back to page_.record. The fixture checks the template once per test, queues answers under
// this dialog's template id, and after each run expects no driver mismatch and no unused answer.
// The tests cover the order of OK's checks and where each leaves focus, the controls filled from
// the record, page numbers turned off, and the always-use question and callback. They also cover
// the face list and the page setup dialog measuring again when the advanced one returns.
class AdvancedPageSetupDlgTest : public page_dialogs_test::PageDialogTest {
 protected:
  AdvancedPageSetupDlgTest() {
    // An empty result means the template passed its check; running it in the constructor covers
    // every test here before any dialog opens.
    EXPECT_TRUE(CheckDialogTemplate(AdvancedPageSetupTemplate()).empty());
  }

  // Runs the dialog, each answer given in turn as it goes idle.
  int Run(const char* device, std::vector<std::function<void(HWND)>> answers, int minChars = 1,
          int minLines = 1, PageFormatCallback callback = nullptr) {
    // Every answer is queued under this dialog's id, so a message box in between needs RunAnswered
    // with its own answer queued by the caller.
    for (auto& answer : answers)
      driver_.AnswerDialog(kAdvancedPageSetupTemplateId, std::move(answer));
    return RunAnswered(device, minChars, minLines, std::move(callback));
  }
  // Runs the dialog with the answers the driver holds.
  int RunAnswered(const char* device, int minChars = 1, int minLines = 1,
                  PageFormatCallback callback = nullptr) {
    CAdvancedPageSetupDlg dialog;
    dialog.SetPrinterName(device);
    dialog.SetCallback(std::move(callback));
    // The dialog edits page_.record in place; minChars and minLines reach OK's checks, which is
    // how a case asking for 40 chars or 20 lines meets the fault that the margins leave too little
    // room.
    const int result = dialog.Run(page_.record, minChars, minLines);
    // Checked after Run returns, so a leftover answer shows the dialog closed before a step the
    // test expected.
    EXPECT_TRUE(driver_.mismatch().empty()) << driver_.mismatch();
    EXPECT_EQ(driver_.pendingAnswers(), 0u);
    return result;
  }
};

// The cases show the checks run field by field and stop at the first: with right and top both
// empty only the right is named, and with tab width 0 and first page empty the tab width is named.
// Worked: left 30 plus right 180 is 210, and it is refused like 210 plus 0, though 210 alone is
// the left spin's upper end; top 150 plus bottom 147 is refused likewise. A first page of 40000
// gets the same words as an empty one, and a left margin of 2 is refused here but passes without a
// printer.
TEST_F(AdvancedPageSetupDlgTest, OkChecksInOrderAndNamesTheFirstFault) {
  struct Typed {
    int field;
    const char* text;
  };
  const struct {
    std::vector<Typed> typed;
    int minChars, minLines;
    int field;
    const char* message;
  } cases[] = {
      {{{kLeftMarginEditId, ""}}, 1, 1, kLeftMarginEditId, "左余白を指定してください。"},
      {{{kLeftMarginEditId, "211"}}, 1, 1, kLeftMarginEditId, "指定された左余白は 大きすぎます。"},
      {{{kRightMarginEditId, ""}, {kTopMarginEditId, ""}},
       1,
       1,
       kRightMarginEditId,
       "右余白を指定してください。"},
      {{{kLeftMarginEditId, "30"}, {kRightMarginEditId, "180"}},
       1,
       1,
       kLeftMarginEditId,
       "左右の余白が用紙の幅を超えています。"},
      {{{kLeftMarginEditId, "210"}, {kRightMarginEditId, "0"}},
       1,
       1,
       kLeftMarginEditId,
       "左右の余白が用紙の幅を超えています。"},
      {{{kTopMarginEditId, "298"}}, 1, 1, kTopMarginEditId, "指定された上 余白は 大きすぎます。"},
      {{{kBottomMarginEditId, ""}}, 1, 1, kBottomMarginEditId, "下余白を指定してください。"},
      {{{kTopMarginEditId, "150"}, {kBottomMarginEditId, "147"}},
       1,
       1,
       kTopMarginEditId,
       "上下の余白が用紙の長さを越えています。"},
      {{{kTabWidthEditId, "0"}, {kFirstPageEditId, ""}},
       1,
       1,
       kTabWidthEditId,
       "1 以上のタブ幅を指定してください。"},
      {{{kLeftMarginEditId, "90"}, {kRightMarginEditId, "90"}},
       40,
       1,
       kLeftMarginEditId,
       "左右の余白が大きいため設定できません。\n余白 または フォントサイズを調整してください。"},
      {{{kTopMarginEditId, "140"}, {kBottomMarginEditId, "140"}},
       1,
       20,
       kTopMarginEditId,
       "上下の余白が大きいため設定できません。\n余白 または フォントサイズを調整してください。"},
      {{{kTabWidthEditId, "200"}}, 1, 1, kTabWidthEditId, "大きすぎるタブ幅が指定されています。"},
      {{{kFirstPageEditId, ""}}, 1, 1, kFirstPageEditId, "ページ初期値を指定してください。"},
      {{{kFirstPageEditId, "40000"}}, 1, 1, kFirstPageEditId, "ページ初期値を指定してください。"},
      {{{kLeftMarginEditId, "2"}, {kBottomMarginEditId, "2"}},
       1,
       1,
       kLeftMarginEditId,
       "指定された余白は設定できません"},
      {{{kBottomMarginEditId, "2"}}, 1, 1, kBottomMarginEditId, "指定された余白は設定できません"},
  };
  // Page numbers on, so the first page field is enabled and can be typed into.
  page_.pageNumber.PrintOut = 1;
  for (const auto& c : cases) {
    // Copied per case to show that Cancel after a refused OK leaves the record's margin as it was.
    const PageSetupPaper before = page_.paper;
    HWND focus = kNoWindow;
    HWND field = kNoWindow;
    const int result = Run(page_dialogs_test::kOfficePrinter,
                           {[&](HWND dialog) {
                              for (const Typed& typed : c.typed) {
                                // Pumped after each field so its edit notifications are handled
                                // before the next field takes focus.
                                FocusItem(dialog, typed.field);
                                Retype(typed.text);
                                dialog_test::Pump(dialog);
                              }
                            },
                            [](HWND dialog) { PressButton(dialog, IDOK); },
                            [&](HWND dialog) {
                              // Runs on the dialog's next idle after OK was refused, so focus is
                              // where the failed check left it.
                              focus = GetFocus();
                              field = GetDlgItem(dialog, c.field);
                              TypeAll({{VK_ESCAPE}});
                            }},
                           c.minChars, c.minLines);
    EXPECT_EQ(result, IDCANCEL) << c.message;
    EXPECT_EQ(focus, field) << c.message;
    ASSERT_FALSE(Spoken().empty()) << c.message;
    // Converted to Shift JIS before comparing, as the dialog's messages are spoken.
    EXPECT_EQ(Spoken().back(), SpokenLine(Sjis(c.message))) << c.message;
    EXPECT_EQ(page_.paper.MarginLeft, before.MarginLeft) << "Cancel keeps the record";
  }
}

// Without a printer name a left margin of 2 passes, and it is stored as 20, tenfold, as every
// margin here.
TEST_F(AdvancedPageSetupDlgTest, WithoutAPrinterNoMarginIsTooSmall) {
  EXPECT_EQ(Run(nullptr, {[](HWND dialog) {
                            FocusItem(dialog, kLeftMarginEditId);
                            Retype("2");
                          },
                          [](HWND dialog) { PressButton(dialog, IDOK); }}),
            IDOK);
  EXPECT_EQ(page_.paper.MarginLeft, 20);
}

// The first answer reads the controls as filled from the record, then toggles both line rules,
// moves the direction and alignment radios by arrow keys and retypes the first page before OK.
// Worked: MarginLeft 254 shows as 25 on the spin, the last digit dropped, and OK writes back 250;
// FontSize 140 shows as 14 and, left alone, stays 140.
TEST_F(AdvancedPageSetupDlgTest, TheControlsShowTheRecordAndOkKeepsWhatWasChosen) {
  page_.paper.MarginLeft = 254;
  page_.pageNumber.PrintOut = 1;
  page_.pageNumber.Start = -3;
  page_.pageNumber.ParaArrange = 3;
  page_.pageNumber.OutForm = 3;
  // KinsokuTop -1 shows checked and 0 unchecked, so after Space toggles each the record holds 0
  // and -1.
  page_.layout.KinsokuTop = -1;
  page_.layout.KinsokuEnd = 0;
  page_.font.FontSize = 140;
  std::string start;
  std::string size;
  std::string form;
  std::string face;
  UpDownRange leftRange;
  int32_t left = 0;
  bool lineStart = false;
  bool lineEnd = true;
  bool alwaysEnabled = true;
  EXPECT_EQ(Run(page_dialogs_test::kOfficePrinter,
                {[&](HWND dialog) {
                   start = GetWindowText(GetDlgItem(dialog, kFirstPageEditId));
                   size = page_dialogs_test::SelectedText(GetDlgItem(dialog, kFontSizeComboId));
                   form =
                       page_dialogs_test::SelectedText(GetDlgItem(dialog, kPageNumberFormComboId));
                   face = page_dialogs_test::SelectedText(GetDlgItem(dialog, kFaceComboId));
                   leftRange = GetUpDownRange(GetDlgItem(dialog, kLeftMarginSpinId));
                   left = GetUpDownPos(GetDlgItem(dialog, kLeftMarginSpinId)).value_or(-1);
                   lineStart = IsDlgButtonChecked(dialog, kLineStartRuleCheckId) == BST_CHECKED;
                   lineEnd = IsDlgButtonChecked(dialog, kLineEndRuleCheckId) == BST_CHECKED;
                   // Read with no callback set, which the later expectation ties to the button
                   // being disabled.
                   alwaysEnabled = IsWindowEnabled(GetDlgItem(dialog, kAlwaysUseButtonId));
                   // The rules swapped, vertical writing, the number on the left.
                   const struct {
                     int id;
                     BYTE vk;
                   } presses[] = {{kLineStartRuleCheckId, VK_SPACE},
                                  {kLineEndRuleCheckId, VK_SPACE},
                                  {kHorizontalRadioId, VK_RIGHT},
                                  {kAlignCentreRadioId, VK_LEFT}};
                   // The arrow keys move the check within each radio group; the record ends with
                   // Direction 1 and ParaArrange 1 where ParaArrange began at 3.
                   for (const auto& press : presses) {
                     FocusItem(dialog, press.id);
                     TypeAll({{press.vk}});
                     dialog_test::Pump(dialog);
                   }
                   FocusItem(dialog, kFirstPageEditId);
                   Retype("-5");
                 },
                 [](HWND dialog) { PressButton(dialog, IDOK); }}),
            IDOK);
  // A negative start page shows as stored, and the -5 typed later is kept as is.
  EXPECT_EQ(start, "-3");
  EXPECT_EQ(size, "14");
  EXPECT_EQ(form, Sjis("ページ番号/総ページ数"));
  EXPECT_EQ(face, kSyntheticFixedFace) << "a face the screen lacks: the first";
  EXPECT_EQ(leftRange.lower, 0);
  EXPECT_EQ(leftRange.upper, 210);
  EXPECT_EQ(left, 25);
  EXPECT_TRUE(lineStart);
  EXPECT_FALSE(lineEnd);
  EXPECT_FALSE(alwaysEnabled) << "no callback";
  EXPECT_EQ(page_.paper.MarginLeft, 250);
  EXPECT_EQ(page_.layout.KinsokuTop, 0);
  EXPECT_EQ(page_.layout.KinsokuEnd, -1);
  EXPECT_EQ(page_.font.Direction, 1);
  EXPECT_EQ(page_.font.FontSize, 140);
  // The face the combo fell back to is what OK stores, replacing the record's name.
  EXPECT_STREQ(page_.font.FontName, kSyntheticFixedFace);
  EXPECT_EQ(page_.pageNumber.Start, -5);
  EXPECT_EQ(page_.pageNumber.ParaArrange, 1);
  // OutForm 3 shows its format text in the combo and comes back unchanged.
  EXPECT_EQ(page_.pageNumber.OutForm, 3);
}

// One arrow key turns page numbers off; the format combo is disabled by the next idle, and OK
// writes PrintOut 0.
TEST_F(AdvancedPageSetupDlgTest, PageNumbersOffDisableTheirControls) {
  page_.pageNumber.PrintOut = 1;
  bool before = false;
  bool after = true;
  EXPECT_EQ(Run(nullptr, {[&](HWND dialog) {
                            before = IsWindowEnabled(GetDlgItem(dialog, kFirstPageEditId));
                            FocusItem(dialog, kPageNumbersOnRadioId);
                            // The right arrow moves the check from the on radio to the next in its
                            // group.
                            TypeAll({{VK_RIGHT}});
                          },
                          [&](HWND dialog) {
                            after = IsWindowEnabled(GetDlgItem(dialog, kPageNumberFormComboId));
                            PressButton(dialog, IDOK);
                          }}),
            IDOK);
  EXPECT_TRUE(before);
  EXPECT_FALSE(after);
  EXPECT_EQ(page_.pageNumber.PrintOut, 0);
}

// The always-use button asks first. Only on Yes does the callback run, once, with the record
// already edited (15 typed, 150 stored) and the store-as-default mode, after which focus is on OK;
// on No it never runs. Both passes end in Cancel.
TEST_F(AdvancedPageSetupDlgTest, AlwaysUseKeepsTheCheckedSettingsThroughTheCallback) {
  std::vector<std::pair<int32_t, int>> calls;
  const PageFormatCallback callback = [&calls](PageSetupRecord* record, int mode) {
    calls.emplace_back(record->paper->MarginLeft, mode);
  };
  for (const int answer : {IDNO, IDYES}) {
    calls.clear();
    std::string question;
    HWND focus = kNoWindow;
    HWND ok = kNoWindow;
    // Four answers in order: type the margin, press the button, answer the message box under its
    // own template id, then read focus and cancel.
    driver_.AnswerDialog(kAdvancedPageSetupTemplateId, [](HWND dialog) {
      FocusItem(dialog, kLeftMarginEditId);
      Retype("15");
    });
    driver_.AnswerDialog(kAdvancedPageSetupTemplateId,
                         [](HWND dialog) { PressButton(dialog, kAlwaysUseButtonId); });
    driver_.AnswerDialog(kMessageBoxTemplateId, [&](HWND box) {
      question = GetWindowText(GetDlgItem(box, kMessageBoxTextId));
      // Return gives Yes and Escape No, as the callback calls that follow show.
      TypeAll({{answer == IDYES ? VK_RETURN : VK_ESCAPE}});
    });
    driver_.AnswerDialog(kAdvancedPageSetupTemplateId, [&](HWND dialog) {
      focus = GetFocus();
      ok = GetDlgItem(dialog, IDOK);
      TypeAll({{VK_ESCAPE}});
    });
    EXPECT_EQ(RunAnswered(nullptr, 1, 1, callback), IDCANCEL);
    EXPECT_EQ(question, Sjis("現在のページ設定をシステムへ登録します。\n登録された設定は "
                             "新規文書やテキスト文書で使用します。よろしいですか？"));
    if (answer == IDYES) {
      EXPECT_EQ(calls, (std::vector<std::pair<int32_t, int>>{{150, kPageFormatStoreAsDefault}}));
      EXPECT_EQ(focus, ok);
    } else {
      EXPECT_TRUE(calls.empty());
    }
  }
}

// The faces come back fixed pitch first, matching the fallback face the controls test saw.
TEST_F(AdvancedPageSetupDlgTest, TheFacesAreTheShiftJisOutlinesFixedPitchFirst) {
  const HDC dc = GetDC(kNoWindow);
  EXPECT_EQ(ListPageFaces(dc),
            (std::vector<std::string>{kSyntheticFixedFace, kSyntheticProportionalFace}));
  ReleaseDC(kNoWindow, dc);
}

// A left margin of 80, stored as 800, leaves less width, so the chars spin's upper end falls, the
// range label shows 4 to that new end, and the record's chars count is lowered to it.
TEST_F(AdvancedPageSetupDlgTest, ThePageSetupMeasuresAgainAfterTheAdvancedSettings) {
  UpDownRange before;
  UpDownRange after;
  std::string text;
  driver_.AnswerDialog(kPageSetupTemplateId, [&](HWND dialog) {
    before = GetUpDownRange(GetDlgItem(dialog, kCharsSpinId));
    // The advanced dialog runs modally inside this press, so the next two answers go to it before
    // the page setup dialog idles again.
    PressButton(dialog, kAdvancedButtonId);
  });
  driver_.AnswerDialog(kAdvancedPageSetupTemplateId, [](HWND dialog) {
    FocusItem(dialog, kLeftMarginEditId);
    Retype("80");
  });
  driver_.AnswerDialog(kAdvancedPageSetupTemplateId,
                       [](HWND dialog) { PressButton(dialog, IDOK); });
  driver_.AnswerDialog(kPageSetupTemplateId, [&](HWND dialog) {
    after = GetUpDownRange(GetDlgItem(dialog, kCharsSpinId));
    text = GetWindowText(GetDlgItem(dialog, kCharsRangeId));
    PressButton(dialog, IDOK);
  });
  CPageSetupDlg dialog;
  EXPECT_EQ(dialog.Run(page_.record, page_dialogs_test::kOfficePrinter, "port", nullptr), IDOK);
  EXPECT_TRUE(driver_.mismatch().empty()) << driver_.mismatch();
  EXPECT_LT(after.upper, before.upper);
  EXPECT_EQ(text, "(4" + Sjis("～") + std::to_string(after.upper) + ")");
  EXPECT_EQ(page_.paper.MarginLeft, 800);
  EXPECT_EQ(page_.layout.Chars, after.upper) << "the count lowered to what fits";
}

}  // namespace
