// The input method's composition window: shown where a window types when
// the window leaves the composition's display to the input method (as a
// dialog's field does), never when the window draws it itself, and gone
// with the composition.
#include "platform/composition_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/anthy_input_method.h"
#include "platform/caret.h"
#include "platform/fake_input_method.h"
#include "platform/imm.h"
#include "platform/input.h"
#include "platform/sjis.h"
#include "platform/tests/anthy_for_test.h"
#include "platform/tests/window_test_support.h"
#include "platform/window.h"

namespace {

using namespace platform;

constexpr RECT kUserRect{100, 50, 400, 250};
constexpr POINT kCaretAt{30, 40};
constexpr POINT kFormAt{60, 70};
constexpr char kCompositionClass[] = "LexoraCompositionWindow";
constexpr char kCandidateClass[] = "LexoraCandidateWindow";

// Whether the user window draws the composition itself: it then takes
// the composition window away from the input method as it gets the
// keyboard, as the document's surface does.
bool drawsItself = false;
std::vector<UINT> imeChars;

LRESULT UserProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_IME_SETCONTEXT && drawsItself) lParam &= ~ISC_SHOWUICOMPOSITIONWINDOW;
  if (message == WM_IME_CHAR) imeChars.push_back(static_cast<UINT>(wParam));
  return DefWindowProc(window, message, wParam, lParam);
}

struct PlaceCase {
  const char* name;
  bool drawsItself;
  bool caret;
  bool form;
  // Where the window shows, in the user's client coordinates (when shown).
  bool shown;
  POINT at;
};

void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.name; }

class CompositionWindowTest : public ::testing::TestWithParam<PlaceCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(anthyForTest_.Started());
    drawsItself = GetParam().drawsItself;
    imeChars.clear();
    RegisterTestClass("CompositionUser", UserProc);
    user_ = CreateWindowEx(0, "CompositionUser", "", WS_VISIBLE, kUserRect.left, kUserRect.top,
                           kUserRect.Width(), kUserRect.Height(), 0, 0, nullptr);
    SetFocus(user_);
    if (GetParam().caret) {
      CreateCaret(user_, nullptr, 2, 16);
      SetCaretPos(kCaretAt.x, kCaretAt.y);
    }
    if (GetParam().form) {
      COMPOSITIONFORM form;
      form.dwStyle = CFS_POINT;
      form.ptCurrentPos = kFormAt;
      ImmSetCompositionWindow(ImmGetContext(user_), &form);
    }
  }
  void TearDown() override {
    DestroyCaret();
    DestroyWindow(user_);
    drawsItself = false;
  }

  static void Key(BYTE vk) { PressAndHandle(vk); }
  // The input method's popup of the class that shows, if one does.
  static HWND Shown(const char* popupClass = kCompositionClass) {
    for (HWND window = GetTopWindow(kNoWindow); window != kNoWindow;
         window = GetNextWindow(window, GW_HWNDNEXT)) {
      std::string className;
      if (GetClassName(window, &className) && className == popupClass && IsWindowVisible(window))
        return window;
    }
    return kNoWindow;
  }

  anthy_test::AnthyForTest anthyForTest_;
  AnthyInputMethod anthy_;
  ScopedInputMethod installed_{&anthy_};
  HWND user_ = kNoWindow;
};

TEST_P(CompositionWindowTest, TheCompositionShowsWhereTheWindowTypesUntilItIsTyped) {
  const PlaceCase& c = GetParam();
  Key(VK_KANJI);
  Key('K');
  Key('A');
  const HWND popup = Shown();
  if (!c.shown) {
    EXPECT_EQ(popup, kNoWindow) << "the window draws the composition itself";
  } else {
    ASSERT_NE(popup, kNoWindow);
    EXPECT_EQ(GetWindowText(popup), *Utf8ToSjis("か"));
    POINT expected = c.at;
    ClientToScreen(user_, &expected);
    RECT placed;
    GetWindowRect(popup, &placed);
    EXPECT_EQ(placed.left, expected.x);
    EXPECT_EQ(placed.top, expected.y);
    EXPECT_EQ(GetFocus(), user_) << "never takes the keyboard";
    EXPECT_EQ(GetActiveWindow(), user_) << "never takes the activation";
  }
  Key(VK_RETURN);
  EXPECT_EQ(Shown(), kNoWindow) << "gone once typed";
  const std::string typed = *Utf8ToSjis("か");
  EXPECT_EQ(imeChars, (std::vector<UINT>{static_cast<UINT>((static_cast<uint8_t>(typed[0]) << 8) |
                                                           static_cast<uint8_t>(typed[1]))}));
}

// The candidates of the clause stand below the composition it shows,
// else where the window types.
TEST_P(CompositionWindowTest, TheCandidatesStandBelowTheComposition) {
  const PlaceCase& c = GetParam();
  Key(VK_KANJI);
  for (const char ch : std::string("nihongo")) Key(static_cast<BYTE>(ch - 'a' + 'A'));
  Key(VK_SPACE);
  Key(VK_SPACE);
  const HWND candidates = Shown(kCandidateClass);
  ASSERT_NE(candidates, kNoWindow);
  RECT list;
  GetWindowRect(candidates, &list);
  POINT expected = c.form ? kFormAt : POINT{};
  ClientToScreen(user_, &expected);
  if (const HWND composition = Shown(kCompositionClass); composition != kNoWindow) {
    RECT shown;
    GetWindowRect(composition, &shown);
    expected = POINT{shown.left, shown.bottom};
  }
  EXPECT_EQ(list.left, expected.x);
  EXPECT_EQ(list.top, expected.y);
  EXPECT_EQ(Shown(kCompositionClass) != kNoWindow, c.shown);
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
}

INSTANTIATE_TEST_SUITE_P(
    Places, CompositionWindowTest,
    ::testing::Values(PlaceCase{"AtTheCaret", false, true, false, true, kCaretAt},
                      PlaceCase{"AtTheFormItAskedFor", false, true, true, true, kFormAt},
                      PlaceCase{"AtTheCornerWithoutACaret", false, false, false, true, POINT{}},
                      PlaceCase{"NotForAWindowThatDrawsItItself", true, true, false, false,
                                POINT{}}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

}  // namespace
