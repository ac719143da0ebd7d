// The line spacing, indent, table creation and column width dialogs
// worked by keys: what
// each shows, what it reads back from what was typed, and each refusal
// shown at its field's label, spoken, with the focus back in the field
// and the caller's values untouched.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "dialogs/column_width_dlg.h"
#include "dialogs/guide_wnd.h"
#include "dialogs/indent_dlg.h"
#include "dialogs/line_spacing_dlg.h"
#include "dialogs/message_box_dlg.h"
#include "dialogs/table_create_dlg.h"
#include "page_dialogs_test_support.h"
#include "platform/dialog.h"
#include "platform/up_down.h"
#include "platform/window.h"

namespace {

using namespace platform;
using page_dialogs_test::FocusItem;
using page_dialogs_test::PressButton;
using page_dialogs_test::Retype;
using page_dialogs_test::Sjis;
using page_dialogs_test::TypeAll;

struct Range {
  int32_t lower = 0;
  int32_t upper = 0;
};

// UDM_GETRANGE packs the lower limit in the high word and the upper limit in the low word, and
// each half is cast to int16_t so the limits keep their sign. For example, 0x000103E7 gives {1,
// 999}. An upper limit read this way can never exceed 32767.
Range SpinRange(HWND dialog, int id) {
  const auto range = static_cast<uint32_t>(SendMessage(GetDlgItem(dialog, id), UDM_GETRANGE, 0, 0));
  return {static_cast<int16_t>(range >> 16), static_cast<int16_t>(range & 0xFFFF)};
}

// Reads the current text of the child control with the given id.
std::string Text(HWND dialog, int id) { return GetWindowText(GetDlgItem(dialog, id)); }

// The format is passed through Sjis before snprintf fills in the number, so expected messages are
// built the same way as the other expected strings in these tests. Anything longer than 255 bytes
// is cut off.
std::string Formatted(const char* utf8, int number) {
  char text[256] = {};
  std::snprintf(text, sizeof text, Sjis(utf8).c_str(), number);
  return text;
}

// Adds to the shared page-dialog fixture the checks that every refusal test repeats: where the
// focus and the guide ended up, what was spoken last, and whether every queued answer was used.
class NumberDialogsTest : public page_dialogs_test::PageDialogTest {
 protected:
  // A refusal seen from inside the dialog once it was shown.
  struct Refusal {
    HWND focus = kNoWindow;
    HWND field = kNoWindow;
    // Starts false, so a refusal answer that never runs fails the guide check.
    bool guideUnderLabel = false;
  };
  // The guide window an error shows, among the dialog's children.
  static HWND FindGuide(HWND dialog) {
    // Walks the dialog's children in z-order from the top and returns the first visible one of the
    // guide class. It returns kNoWindow when there is none, and a hidden guide does not count.
    for (HWND window = GetTopWindow(dialog); window != kNoWindow;
         window = GetWindow(window, GW_HWNDNEXT)) {
      std::string className;
      GetClassName(window, &className);
      if (className == kGuideClassName && IsWindowVisible(window)) return window;
    }
    return kNoWindow;
  }
  // The answer that looks where the focus went after a refusal and where
  // the guide stands, then leaves the dialog.
  std::function<void(HWND)> NoteFocusAndLeave(Refusal& refusal, int field, int label) {
    // The Refusal is captured by reference, so it must outlive the dialog's Run. Each test
    // declares it in the same scope, before calling Run.
    return [&refusal, field, label](HWND dialog) {
      // This answer runs after the refusal, while the dialog is still open, so the focus it reads
      // is where the refusal put it.
      refusal.focus = GetFocus();
      refusal.field = GetDlgItem(dialog, field);
      RECT labelRect{};
      RECT guideRect{};
      const HWND guide = FindGuide(dialog);
      GetWindowRect(GetDlgItem(dialog, label), &labelRect);
      GetWindowRect(guide, &guideRect);
      // The guide counts as under the label only if it shares the label's left edge and its top
      // sits exactly 2 pixels below the label's bottom. For example, a label whose bottom is at 40
      // needs a guide top of 42. With no guide, guideRect stays zeroed, so the kNoWindow test
      // comes first.
      refusal.guideUnderLabel = guide != kNoWindow && guideRect.left == labelRect.left &&
                                guideRect.top == labelRect.bottom + 2;
      // Escape closes the dialog with IDCANCEL, so the test can then check that the caller's
      // values were left untouched.
      TypeAll({{VK_ESCAPE}});
    };
  }
  void ExpectSpoken(const std::string& sjis, const char* what) {
    // The ASSERT returns from this helper before back() is reached when nothing was spoken. Only
    // the last spoken line is compared.
    ASSERT_FALSE(Spoken().empty()) << what;
    EXPECT_EQ(Spoken().back(), SpokenLine(sjis)) << what;
  }
  void ExpectAnswered(const char* what) {
    // An empty mismatch and no pending answers mean every queued answer was consumed. An answer
    // still pending means the dialog closed before reaching it.
    EXPECT_TRUE(driver_.mismatch().empty()) << driver_.mismatch() << " " << what;
    EXPECT_EQ(driver_.pendingAnswers(), 0u) << what;
  }
};

// ---- Line spacing

TEST_F(NumberDialogsTest, TheLineSpacingShowsMillimetresWithOneDecimal) {
  const struct {
    int spacing;
    const char* shown;
  } cases[] = {{15, "1.5"}, {120, "12.0"}, {5, "0.5"}, {0, "0.0"}, {-7, "0.0"}};
  for (const auto& c : cases) {
    std::string shown;
    driver_.AnswerDialog(kLineSpacingTemplateId, [&](HWND dialog) {
      shown = Text(dialog, kSpacingEditId);
      TypeAll({{VK_ESCAPE}});
    });
    // Run gets a copy, so the case's own value stays available to check that Cancel left it alone.
    int spacing = c.spacing;
    CLineSpacingDlg dialog;
    EXPECT_EQ(dialog.Run(&spacing), IDCANCEL);
    ExpectAnswered(c.shown);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(spacing, c.spacing) << "Cancel leaves the spacing";
  }
}

TEST_F(NumberDialogsTest, TheTypedSpacingIsReadInTenthsOfAMillimetreTruncated) {
  const struct {
    const char* typed;
    int spacing;
  } cases[] = {
      {"2.55", 25}, {"+3", 30},    {"2.3", 23}, {"0.1", 1}, {"12", 120},
      {"0", 0},     {"1.2.3", 12}, {".5", 5},   {"3.", 30}, {"99999", 999990},
  };
  for (const auto& c : cases) {
    driver_.AnswerDialog(kLineSpacingTemplateId, [&](HWND dialog) {
      SetDlgItemText(dialog, kSpacingEditId, c.typed);
      PressButton(dialog, IDOK);
    });
    // 77 matches no expected result, so each case shows that the value was really written.
    int spacing = 77;
    CLineSpacingDlg dialog;
    EXPECT_EQ(dialog.Run(&spacing), IDOK) << c.typed;
    ExpectAnswered(c.typed);
    EXPECT_EQ(spacing, c.spacing) << c.typed;
  }
}

TEST_F(NumberDialogsTest, ASpacingThatIsNoNumberIsRefusedAtItsLabel) {
  const struct {
    const char* typed;
    const char* message;
  } cases[] = {
      {"-1", "半角数字以外の文字が入力されています。"},
      {"2,5", "半角数字以外の文字が入力されています。"},
      {"1e3", "半角数字以外の文字が入力されています。"},
      {"", "行間隔を 半角数字で入力してください。"},
  };
  for (const auto& c : cases) {
    driver_.AnswerDialog(kLineSpacingTemplateId, [&](HWND dialog) {
      SetDlgItemText(dialog, kSpacingEditId, c.typed);
      PressButton(dialog, IDOK);
    });
    Refusal refusal;
    // The first answer types a value and presses OK. This second answer is taken up after the
    // refusal, while the same dialog is still open.
    driver_.AnswerDialog(kLineSpacingTemplateId,
                         NoteFocusAndLeave(refusal, kSpacingEditId, kSpacingLabelId));
    int spacing = 15;
    CLineSpacingDlg dialog;
    EXPECT_EQ(dialog.Run(&spacing), IDCANCEL) << c.typed;
    ExpectAnswered(c.typed);
    ExpectSpoken(Sjis(c.message), c.typed);
    EXPECT_EQ(refusal.focus, refusal.field) << c.typed;
    EXPECT_TRUE(refusal.guideUnderLabel) << c.typed;
    EXPECT_EQ(spacing, 15) << c.typed;
  }
}

TEST_F(NumberDialogsTest, EnterInTheSpacingConfirmsWhatWasTyped) {
  driver_.AnswerDialog(kLineSpacingTemplateId, [](HWND dialog) {
    FocusItem(dialog, kSpacingEditId);
    Retype("4");
    // Enter in the edit acts as OK: 4 millimetres is stored as 40 tenths.
    TypeAll({{VK_RETURN}});
  });
  int spacing = 10;
  CLineSpacingDlg dialog;
  EXPECT_EQ(dialog.Run(&spacing), IDOK);
  ExpectAnswered("enter");
  EXPECT_EQ(spacing, 40);
}

// ---- Indent

TEST_F(NumberDialogsTest, TheIndentsRunFromNoneToTheBound) {
  Range ranges[3];
  std::string texts[3];
  driver_.AnswerDialog(kIndentTemplateId, [&](HWND dialog) {
    const int spins[] = {kFirstIndentSpinId, kFollowingIndentSpinId, kLineEndIndentSpinId};
    const int edits[] = {kFirstIndentEditId, kFollowingIndentEditId, kLineEndIndentEditId};
    // All three spins and edits are read in one pass before Escape closes the dialog.
    for (int i = 0; i < 3; ++i) {
      ranges[i] = SpinRange(dialog, spins[i]);
      texts[i] = Text(dialog, edits[i]);
    }
    TypeAll({{VK_ESCAPE}});
  });
  uint16_t first = 2;
  uint16_t following = 0;
  uint16_t lineEnd = 5;
  CIndentDlg dialog;
  // The last argument is the bound. Every up-down runs from 0 to it, and the edits show the
  // caller's starting values.
  EXPECT_EQ(dialog.Run(&first, &following, &lineEnd, 40), IDCANCEL);
  ExpectAnswered("ranges");
  for (const Range& range : ranges) {
    EXPECT_EQ(range.lower, 0);
    EXPECT_EQ(range.upper, 40);
  }
  EXPECT_EQ(texts[0], "2");
  EXPECT_EQ(texts[1], "0");
  EXPECT_EQ(texts[2], "5");
}

TEST_F(NumberDialogsTest, ALineStartAndTheLineEndMayNotPassTheBoundTogether) {
  const struct {
    const char* first;
    const char* following;
    const char* lineEnd;
    bool taken;
  } cases[] = {
      {"10", "5", "31", false},  // first line and line end make 41
      {"5", "10", "31", false},  // following lines and line end make 41
      {"9", "9", "31", true},    // 40 each
      {"9", "5", "31", true},   {"40", "40", "0", true}, {"0", "0", "40", true},
  };
  for (const auto& c : cases) {
    const std::string what = std::string(c.first) + "/" + c.following + "/" + c.lineEnd;
    driver_.AnswerDialog(kIndentTemplateId, [&](HWND dialog) {
      SetDlgItemText(dialog, kFirstIndentEditId, c.first);
      SetDlgItemText(dialog, kFollowingIndentEditId, c.following);
      SetDlgItemText(dialog, kLineEndIndentEditId, c.lineEnd);
      PressButton(dialog, IDOK);
    });
    std::string boxText;
    std::string boxCaption;
    Refusal refusal;
    // A refusal here comes through a message box, closed with Enter, before the indent dialog is
    // answered again. The box's answer is queued first because the box appears first.
    if (!c.taken) {
      driver_.AnswerDialog(kMessageBoxTemplateId, [&](HWND box) {
        boxText = Text(box, kMessageBoxTextId);
        boxCaption = GetWindowText(box);
        TypeAll({{VK_RETURN}});
      });
      // The focus is expected in the first-indent edit even when it is the following-lines sum
      // that is too large, as in the second case.
      driver_.AnswerDialog(kIndentTemplateId,
                           NoteFocusAndLeave(refusal, kFirstIndentEditId, kFirstIndentLabelId));
    }
    uint16_t first = 1;
    uint16_t following = 2;
    uint16_t lineEnd = 3;
    CIndentDlg dialog;
    EXPECT_EQ(dialog.Run(&first, &following, &lineEnd, 40), c.taken ? IDOK : IDCANCEL) << what;
    ExpectAnswered(what.c_str());
    if (c.taken) {
      // Accepted values are compared as decimal strings with exactly what was typed.
      EXPECT_EQ(std::to_string(first), c.first) << what;
      EXPECT_EQ(std::to_string(following), c.following) << what;
      EXPECT_EQ(std::to_string(lineEnd), c.lineEnd) << what;
      continue;
    }
    EXPECT_EQ(boxText, Formatted("指定されたインデント幅は大きすぎます。\n行頭と行末の合計が %d "
                                 "を越えないようにしてください。",
                                 40))
        << what;
    EXPECT_EQ(boxCaption, Sjis("インデントの設定")) << what;
    EXPECT_EQ(refusal.focus, refusal.field) << what;
    // After the refusal and Escape, all three caller values are still the starting 1, 2 and 3.
    EXPECT_EQ(first, 1) << what;
    EXPECT_EQ(following, 2) << what;
    EXPECT_EQ(lineEnd, 3) << what;
  }
}

TEST_F(NumberDialogsTest, AnEmptyIndentIsRefusedAtItsOwnLabel) {
  const struct {
    int field;
    int label;
  } fields[] = {{kFirstIndentEditId, kFirstIndentLabelId},
                {kFollowingIndentEditId, kFollowingIndentLabelId},
                {kLineEndIndentEditId, kLineEndIndentLabelId}};
  // Each edit is emptied on its own. The refusal must land at that edit's own label, with the same
  // spoken message for all three.
  for (const auto [field, label] : fields) {
    driver_.AnswerDialog(kIndentTemplateId, [field](HWND dialog) {
      SetDlgItemText(dialog, field, "");
      PressButton(dialog, IDOK);
    });
    Refusal refusal;
    driver_.AnswerDialog(kIndentTemplateId, NoteFocusAndLeave(refusal, field, label));
    uint16_t first = 1;
    uint16_t following = 1;
    uint16_t lineEnd = 0;
    CIndentDlg dialog;
    EXPECT_EQ(dialog.Run(&first, &following, &lineEnd, 10), IDCANCEL) << field;
    ExpectAnswered("empty");
    ExpectSpoken(Sjis("インデント幅を 桁数で指定してください。"), "empty");
    EXPECT_EQ(refusal.focus, refusal.field) << field;
    EXPECT_TRUE(refusal.guideUnderLabel) << field;
  }
}

TEST_F(NumberDialogsTest, EnterInTheLineEndConfirmsTheIndents) {
  driver_.AnswerDialog(kIndentTemplateId, [](HWND dialog) {
    FocusItem(dialog, kLineEndIndentEditId);
    // Enter in the last edit confirms all three. Only the line end changes, from 0 to 2.
    Retype("2");
    TypeAll({{VK_RETURN}});
  });
  uint16_t first = 1;
  uint16_t following = 1;
  uint16_t lineEnd = 0;
  CIndentDlg dialog;
  EXPECT_EQ(dialog.Run(&first, &following, &lineEnd, 10), IDOK);
  ExpectAnswered("enter");
  EXPECT_EQ(lineEnd, 2);
}

// ---- Column width

TEST_F(NumberDialogsTest, TheColumnWidthShowsItsRangeAndTakesAWidthWithinIt) {
  Range range;
  std::string rangeText;
  std::string shown;
  driver_.AnswerDialog(kColumnWidthTemplateId, [&](HWND dialog) {
    range = SpinRange(dialog, kColumnWidthSpinId);
    rangeText = Text(dialog, kColumnWidthRangeId);
    shown = Text(dialog, kColumnWidthEditId);
    FocusItem(dialog, kColumnWidthEditId);
    Retype("12");
    TypeAll({{VK_RETURN}});
  });
  int width = 7;
  CColumnWidthDlg dialog;
  // With a bound of 999, the up-down runs from 1 to 999, the range text shows the same limits, and
  // the edit starts with the caller's 7.
  EXPECT_EQ(dialog.Run(&width, 999), IDOK);
  ExpectAnswered("width");
  EXPECT_EQ(range.lower, 1);
  EXPECT_EQ(range.upper, 999);
  EXPECT_EQ(rangeText, Sjis("(1～999)"));
  EXPECT_EQ(shown, "7");
  EXPECT_EQ(width, 12);
}

TEST_F(NumberDialogsTest, ABoundPastWhatTheUpDownHoldsStopsItsArrowsThereButIsShownWhole) {
  Range range;
  std::string rangeText;
  driver_.AnswerDialog(kColumnWidthTemplateId, [&](HWND dialog) {
    range = SpinRange(dialog, kColumnWidthSpinId);
    rangeText = Text(dialog, kColumnWidthRangeId);
    TypeAll({{VK_ESCAPE}});
  });
  int width = 7;
  CColumnWidthDlg dialog;
  // A bound of 40000 cannot fit the up-down's signed 16-bit limits. Its upper limit reads 32767,
  // while the range text still shows 40000.
  EXPECT_EQ(dialog.Run(&width, 40000), IDCANCEL);
  ExpectAnswered("wide bound");
  EXPECT_EQ(range.lower, 1);
  EXPECT_EQ(range.upper, 32767);
  EXPECT_EQ(rangeText, Sjis("(1～40000)"));
}

TEST_F(NumberDialogsTest, AWidthOutsideTheRangeOrNoneIsRefusedAtTheLabel) {
  const struct {
    const char* typed;
    const char* message;
  } cases[] = {
      {"0", "桁数は 1から %dの範囲で指定します"},
      {"21", "桁数は 1から %dの範囲で指定します"},
      {"", "桁数を指定してください"},
  };
  for (const auto& c : cases) {
    driver_.AnswerDialog(kColumnWidthTemplateId, [&](HWND dialog) {
      SetDlgItemText(dialog, kColumnWidthEditId, c.typed);
      PressButton(dialog, IDOK);
    });
    Refusal refusal;
    driver_.AnswerDialog(kColumnWidthTemplateId,
                         NoteFocusAndLeave(refusal, kColumnWidthEditId, kColumnWidthLabelId));
    int width = 4;
    CColumnWidthDlg dialog;
    EXPECT_EQ(dialog.Run(&width, 20), IDCANCEL) << c.typed;
    ExpectAnswered(c.typed);
    ExpectSpoken(Formatted(c.message, 20), c.typed);
    EXPECT_EQ(refusal.focus, refusal.field) << c.typed;
    EXPECT_TRUE(refusal.guideUnderLabel) << c.typed;
    EXPECT_EQ(width, 4) << c.typed;
  }
}

TEST_F(NumberDialogsTest, EnterInAnEmptyWidthDoesNotConfirm) {
  driver_.AnswerDialog(kColumnWidthTemplateId, [](HWND dialog) {
    FocusItem(dialog, kColumnWidthEditId);
    Retype("");
    TypeAll({{VK_RETURN}});
  });
  bool stillOpen = false;
  // This second answer only runs if Enter on the empty width left the dialog open. The width must
  // still be 3 afterwards.
  driver_.AnswerDialog(kColumnWidthTemplateId, [&](HWND) {
    stillOpen = true;
    TypeAll({{VK_ESCAPE}});
  });
  int width = 3;
  CColumnWidthDlg dialog;
  EXPECT_EQ(dialog.Run(&width, 999), IDCANCEL);
  ExpectAnswered("empty enter");
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(width, 3);
}

// ---- Table creation

TEST_F(NumberDialogsTest, TheTableDialogShowsBothRangesAndTakesBothCounts) {
  Range rows;
  Range columns;
  std::string rowsText;
  std::string columnsText;
  std::string shown[2];
  driver_.AnswerDialog(kTableCreateTemplateId, [&](HWND dialog) {
    rows = SpinRange(dialog, kTableRowsSpinId);
    columns = SpinRange(dialog, kTableColumnsSpinId);
    rowsText = Text(dialog, kTableRowsRangeId);
    columnsText = Text(dialog, kTableColumnsRangeId);
    shown[0] = Text(dialog, kTableRowsEditId);
    shown[1] = Text(dialog, kTableColumnsEditId);
    // The first answer only retypes the row count. The second answer, on the same open dialog,
    // types the column count and confirms with Enter.
    FocusItem(dialog, kTableRowsEditId);
    Retype("3");
  });
  driver_.AnswerDialog(kTableCreateTemplateId, [](HWND dialog) {
    FocusItem(dialog, kTableColumnsEditId);
    Retype("4");
    TypeAll({{VK_RETURN}});
  });
  int rowCount = 4;
  int columnCount = 3;
  CTableCreateDlg dialog;
  // The counts are passed directly, not through pointers, and are written back on OK. The bounds
  // are 999 rows and 199 columns.
  EXPECT_EQ(dialog.Run(rowCount, columnCount, 999, 199), IDOK);
  ExpectAnswered("table");
  EXPECT_EQ(rows.lower, 1);
  EXPECT_EQ(rows.upper, 999);
  EXPECT_EQ(columns.lower, 1);
  EXPECT_EQ(columns.upper, 199);
  EXPECT_EQ(rowsText, Sjis("(1～999)"));
  EXPECT_EQ(columnsText, Sjis("(1～199)"));
  EXPECT_EQ(shown[0], "4");
  EXPECT_EQ(shown[1], "3");
  EXPECT_EQ(rowCount, 3);
  EXPECT_EQ(columnCount, 4);
}

TEST_F(NumberDialogsTest, ACountOutsideItsRangeOrNoneIsRefusedAtItsLabel) {
  const struct {
    const char* rows;
    const char* columns;
    bool atColumns;
    const char* message;
    int bound;
  } cases[] = {
      {"3", "200", true, "列数は 1から %dの範囲で指定します", 199},
      {"0", "200", false, "行数は 1から %dの範囲で指定します", 999},
      {"", "4", false, "行数を指定してください", 0},
      {"3", "", true, "列数を指定してください", 0},
      {"3", "0", true, "列数は 1から %dの範囲で指定します", 199},
  };
  for (const auto& c : cases) {
    const std::string what = std::string(c.rows) + "x" + c.columns;
    driver_.AnswerDialog(kTableCreateTemplateId, [&](HWND dialog) {
      SetDlgItemText(dialog, kTableRowsEditId, c.rows);
      SetDlgItemText(dialog, kTableColumnsEditId, c.columns);
      PressButton(dialog, IDOK);
    });
    Refusal refusal;
    driver_.AnswerDialog(
        kTableCreateTemplateId,
        NoteFocusAndLeave(refusal, c.atColumns ? kTableColumnsEditId : kTableRowsEditId,
                          c.atColumns ? kTableColumnsLabelId : kTableRowsLabelId));
    int rows = 4;
    int columns = 3;
    CTableCreateDlg dialog;
    EXPECT_EQ(dialog.Run(rows, columns, 999, 199), IDCANCEL) << what;
    ExpectAnswered(what.c_str());
    ExpectSpoken(Formatted(c.message, c.bound), what.c_str());
    EXPECT_EQ(refusal.focus, refusal.field) << what;
    EXPECT_TRUE(refusal.guideUnderLabel) << what;
    EXPECT_EQ(rows, 4) << what;
    EXPECT_EQ(columns, 3) << what;
  }
}

}  // namespace
