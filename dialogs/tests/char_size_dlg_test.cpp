// The character size dialog: the choice it starts on and answers, and
// the preview's size and place for each choice.
#include "dialogs/char_size_dlg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "dialog_test_support.h"
#include "dialogs/tests/dialogs_test_support.h"
#include "platform/button.h"
#include "platform/control_notify.h"
#include "platform/window.h"

namespace {

using namespace platform;
using dialog_test::Key;
using dialog_test::Sjis;

// Checks the character size dialog and its preview. CharSizePreviewFormat scales a base size per
// choice, and the dialog checks the radio for the value it is given, answers the checked choice on
// OK and moves its sample so each size keeps the label's baseline. The fixture turns keyboard
// support on, queues one answer that lets a caller look at the settled dialog and then types keys,
// and expects no driver mismatch. Worked: a base of 9 gives 90 for standard, 135 double, 180
// quadruple and 45 for both half sizes, while tall and wide keep 90 with 200 on one scale; choice
// 7 is treated as standard.
TEST(CharSizePreviewFormatTest, ScalesTheBaseSizeAsEachChoiceSays) {
  const struct {
    int choice;
    int32_t size;
    uint8_t heightScale;
    uint8_t widthScale;
  } cases[] = {
      {kCharSizeStandard, 90, 0, 0},   {kCharSizeTall, 90, 200, 0},
      {kCharSizeWide, 90, 0, 200},     {kCharSizeDouble, 135, 0, 0},
      {kCharSizeQuadruple, 180, 0, 0}, {kCharSizeSuperscript, 45, 0, 0},
      {kCharSizeSubscript, 45, 0, 0},  {7, 90, 0, 0},
  };
  for (const auto& c : cases) {
    // The face passes through unchanged, and the size comes back ten times the 9 given before the
    // choice's scale.
    const CharFormat format = CharSizePreviewFormat(c.choice, "Face", 9);
    EXPECT_STREQ(format.face, "Face");
    EXPECT_EQ(format.size, c.size) << c.choice;
    EXPECT_EQ(format.heightScale, c.heightScale) << c.choice;
    EXPECT_EQ(format.widthScale, c.widthScale) << c.choice;
  }
}

class CharSizeDialogTest : public dialog_test::DialogTest {
 protected:
  // Written to the per-user setting before any dialog here runs.
  CharSizeDialogTest() { SetSupport(true); }

  // Runs from `value`; `look` sees the dialog when it settles, then the
  // keys are typed.
  intptr_t RunWith(int* value, const std::vector<Key>& keys,
                   std::function<void(HWND)> look = nullptr) {
    CCharSizeDlg dialog;
    // keys is captured by reference, which holds because Run returns before RunWith does; look is
    // copied into the answer.
    driver_.AnswerDialog(static_cast<int32_t>(kCharSizeTemplateId), [&, look](HWND window) {
      if (look) look(window);
      // Type queues every key at once, so they are handled after this answer returns.
      for (const Key& key : keys) dialog_test::Type(key);
    });
    const intptr_t result = dialog.Run(value);
    EXPECT_TRUE(driver_.mismatch().empty()) << driver_.mismatch();
    return result;
  }
};

// Relies on the radio ids running in choice order from the first; returns the first checked index,
// or -1 when none is checked.
int CheckedChoice(HWND dialog) {
  for (int id = kCharSizeFirstRadioId; id <= kCharSizeLastRadioId; ++id)
    if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) return id - kCharSizeFirstRadioId;
  return -1;
}

// Values 0 to 6 check their own radio, while 7 and -1 fall to standard; Escape leaves the value as
// given and the sample text is the same for every start.
TEST_F(CharSizeDialogTest, StartsOnTheValueGivenOrOnStandard) {
  const struct {
    int value;
    int checked;
  } cases[] = {{0, 0}, {3, 3}, {6, 6}, {7, 0}, {-1, 0}};
  for (const auto& c : cases) {
    int value = c.value;
    int checked = -1;
    std::string sample;
    EXPECT_EQ(RunWith(&value, {{VK_ESCAPE}},
                      [&](HWND window) {
                        checked = CheckedChoice(window);
                        sample = GetWindowText(GetDlgItem(window, kCharSizeSampleId));
                      }),
              IDCANCEL);
    EXPECT_EQ(checked, c.checked) << c.value;
    EXPECT_EQ(sample, Sjis("ＬＥＸＯＲＡ"));
    EXPECT_EQ(value, c.value);
  }
}

// BM_CLICK checks the radio at index 5, superscript, and focus moves to OK before Return is
// handled.
TEST_F(CharSizeDialogTest, OkAnswersTheCheckedChoice) {
  int value = 0;
  EXPECT_EQ(RunWith(&value, {{VK_RETURN}},
                    [](HWND window) {
                      SendMessage(GetDlgItem(window, kCharSizeFirstRadioId + 5), BM_CLICK, 0, 0);
                      SetFocus(GetDlgItem(window, IDOK));
                    }),
            IDOK);
  EXPECT_EQ(value, kCharSizeSuperscript);
}

// The sample stands beside the preview label: on its baseline, growing
// upwards, except the superscript, which keeps to the label's top.
TEST_F(CharSizeDialogTest, ThePreviewTakesEachSizeAndPlace) {
  // em is the magnitude of the sample font's lfHeight, sample its rectangle in the dialog's client
  // area.
  struct Seen {
    int32_t em = 0;
    RECT sample;
  };
  std::map<int, Seen> seen;
  RECT label{};
  int value = 0;
  RunWith(&value, {{VK_ESCAPE}}, [&](HWND window) {
    label = dialogs_test::RectIn(window, GetDlgItem(window, kCharSizePreviewLabelId));
    // Each click restyles the sample at once, so its font and place are read before the next
    // choice.
    for (int choice = kCharSizeStandard; choice <= kCharSizeSubscript; ++choice) {
      const HWND sample = GetDlgItem(window, kCharSizeSampleId);
      SendMessage(GetDlgItem(window, kCharSizeFirstRadioId + choice), BM_CLICK, 0, 0);
      LOGFONTA font;
      ASSERT_TRUE(
          GetObjectA(reinterpret_cast<HFONT>(SendMessage(sample, WM_GETFONT, 0, 0)), &font));
      // lfHeight may be negative, a character height, so only its magnitude is kept.
      seen[choice] = Seen{std::abs(font.lfHeight), dialogs_test::RectIn(window, sample)};
    }
  });
  const int32_t em = seen[kCharSizeStandard].em;
  ASSERT_GT(em, 0);
  // Worked: a standard em of 12 gives 18 double, 24 quadruple and 6 for both half sizes; integer
  // division rounds an odd em down.
  EXPECT_EQ(seen[kCharSizeDouble].em, em * 3 / 2);
  EXPECT_EQ(seen[kCharSizeQuadruple].em, em * 2);
  EXPECT_EQ(seen[kCharSizeSuperscript].em, em / 2);
  EXPECT_EQ(seen[kCharSizeSubscript].em, em / 2);

  // Standard and superscript share the label's top; subscript starts lower, the larger sizes
  // higher, and every choice shares the label's bottom.
  EXPECT_EQ(seen[kCharSizeStandard].sample.top, label.top);
  EXPECT_EQ(seen[kCharSizeSuperscript].sample.top, label.top);
  EXPECT_GT(seen[kCharSizeSubscript].sample.top, label.top);
  EXPECT_LT(seen[kCharSizeDouble].sample.top, label.top);
  EXPECT_LT(seen[kCharSizeQuadruple].sample.top, seen[kCharSizeDouble].sample.top);
  EXPECT_LT(seen[kCharSizeTall].sample.top, label.top) << "a tall character grows upwards";
  for (const auto& [choice, look] : seen) EXPECT_EQ(look.sample.bottom, label.bottom) << choice;
}

}  // namespace
