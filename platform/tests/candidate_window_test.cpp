// The input method's candidate window: the page of the list with the
// selected entry marked, where the context's window asked, on the screen,
// never active; and the Anthy input method showing it as the user steps.
#include "platform/candidate_window.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/anthy_input_method.h"
#include "platform/fake_input_method.h"
#include "platform/imm.h"
#include "platform/input.h"
#include "platform/paint.h"
#include "platform/sjis.h"
#include "platform/system_info.h"
#include "platform/tests/anthy_for_test.h"
#include "platform/tests/window_test_support.h"
#include "platform/window.h"

namespace {

using namespace platform;

// Screen rectangle of the user window; a requested position is relative to its top-left, so {10,
// 20} lands the popup at {110, 70}.
constexpr RECT kUserRect{100, 50, 400, 250};

// Entries are "c0" to "c<count-1>"; integer division rounds the selection down to the first entry
// of its page, which the first test below expects to be entry 9 for a selection of 10.
CandidateList Numbered(size_t count, DWORD selection) {
  CandidateList list;
  for (size_t i = 0; i < count; ++i) list.entries.push_back("c" + std::to_string(i));
  list.selection = selection;
  list.pageStart = selection / list.pageSize * list.pageSize;
  return list;
}

class CandidateWindowTest : public ::testing::Test {
 protected:
  // A plain visible window at kUserRect with the focus; its input context is where placement
  // requests are stored and where Show reads them.
  CandidateWindowTest() {
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.lpszClassName = "CandidateUser";
    RegisterClass(windowClass);
    user_ = CreateWindowEx(0, "CandidateUser", "", WS_VISIBLE, kUserRect.left, kUserRect.top,
                           kUserRect.Width(), kUserRect.Height(), 0, 0, nullptr);
    SetFocus(user_);
    context_ = ImmGetContext(user_);
  }
  // Hidden on teardown so that no visible popup is left over for the next test.
  ~CandidateWindowTest() override { window_.Hide(); }

  // Stores a candidate-form request in the context; it takes effect at the next Show.
  void AskFor(DWORD style, POINT at) {
    CANDIDATEFORM form;
    form.dwStyle = style;
    form.ptCurrentPos = at;
    ImmSetCandidateWindow(context_, &form);
  }
  RECT Placed() const {
    RECT rect;
    GetWindowRect(window_.Window(), &rect);
    return rect;
  }
  // Samples one pixel just inside the row's top-left corner on the popup's surface, enough to tell
  // the highlight colour from the window colour.
  COLORREF PixelIn(const RECT& row) const {
    return GetPixel(GetWindowSurface(window_.Window()), row.left + 1, row.top + 1);
  }

  FakeInputMethod ime_;
  // Declared after ime_, so the fake is built before it is installed and, by reverse destruction
  // order, uninstalled before it is destroyed.
  ScopedInputMethod installed_{&ime_};
  HWND user_ = kNoWindow;
  HIMC context_ = kNoInputContext;
  CandidateWindow window_;
};

TEST_F(CandidateWindowTest, ThePageOfTheSelectedEntryShowsWithItMarkedAndNeverActive) {
  AskFor(CFS_CANDIDATEPOS, POINT{10, 20});
  // Twelve entries with entry 10 selected, so row 1 of the page holds the mark.
  window_.Show(context_, 0, Numbered(12, 10));
  const HWND popup = window_.Window();
  ASSERT_TRUE(IsWindow(popup));
  EXPECT_TRUE(IsWindowVisible(popup));
  EXPECT_NE(GetWindowLong(popup, GWL_STYLE) & WS_POPUP, 0) << "a popup of its own";
  // Showing the popup leaves both activation and focus on user_.
  EXPECT_EQ(GetActiveWindow(), user_) << "never takes the activation";
  EXPECT_EQ(GetFocus(), user_);
  ASSERT_EQ(window_.Rows().size(), 3u) << "entries 9 to 11: the second page";
  EXPECT_EQ(window_.Rows()[0].text, "c9");
  EXPECT_EQ(window_.Rows()[2].text, "c11");
  EXPECT_FALSE(window_.Rows()[0].selected);
  EXPECT_TRUE(window_.Rows()[1].selected);
  EXPECT_EQ(Placed().left, kUserRect.left + 10);
  EXPECT_EQ(Placed().top, kUserRect.top + 20);
  // The rows stack inside the window, one under the other.
  EXPECT_EQ(window_.Rows()[1].rect.top, window_.Rows()[0].rect.bottom);
  EXPECT_LE(window_.Rows()[2].rect.bottom, Placed().Height());
  UpdateWindow(popup);
  EXPECT_EQ(PixelIn(window_.Rows()[1].rect), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(PixelIn(window_.Rows()[0].rect), GetSysColor(COLOR_WINDOW));
  // Another step redraws the same window.
  window_.Show(context_, 0, Numbered(12, 11));
  EXPECT_EQ(window_.Window(), popup);
  UpdateWindow(popup);
  EXPECT_EQ(PixelIn(window_.Rows()[1].rect), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(PixelIn(window_.Rows()[2].rect), GetSysColor(COLOR_HIGHLIGHT));
  window_.Hide();
  EXPECT_FALSE(IsWindowVisible(popup));
}

TEST_F(CandidateWindowTest, ItStandsWhereTheWindowAskedOnTheScreen) {
  const ScopedScreenSize screen(1024, 768);
  COMPOSITIONFORM composition;
  composition.dwStyle = CFS_FORCE_POSITION;
  composition.ptCurrentPos = POINT{30, 40};
  const struct {
    bool compositionOnly;
    POINT asked;
    bool pulledBack;
    POINT expected;
  } cases[] = {
      {false, {5, 6}, false, {105, 56}},
      {true, {}, false, {130, 90}},
      {false, {2000, 2000}, true, {}},
  };
  for (const auto& c : cases) {
    // Set anew in each iteration; the composition-only case relies on it.
    ImmSetCompositionWindow(context_, &composition);
    AskFor(c.compositionOnly ? CFS_DEFAULT : CFS_CANDIDATEPOS, c.asked);
    window_.Show(context_, 0, Numbered(3, 0));
    const RECT placed = Placed();
    if (c.pulledBack) {
      EXPECT_EQ(placed.right, 1024);
      EXPECT_EQ(placed.bottom, 768);
    } else {
      EXPECT_EQ((POINT{placed.left, placed.top}), c.expected) << c.asked.x;
    }
  }
}

TEST_F(CandidateWindowTest, AWindowGoneWithItsOwnerIsMadeAnew) {
  window_.Show(context_, 0, Numbered(3, 0));
  ASSERT_NE(window_.Window(), kNoWindow);
  // Destroying the owner takes the popup with it, and Window() then reports kNoWindow instead of a
  // stale handle.
  DestroyWindow(user_);
  EXPECT_EQ(window_.Window(), kNoWindow);
  user_ = CreateWindowEx(0, "CandidateUser", "", WS_VISIBLE, 0, 0, 50, 50, 0, 0, nullptr);
  context_ = ImmGetContext(user_);
  // Show on a new context makes a new popup rather than failing.
  window_.Show(context_, 0, Numbered(3, 0));
  EXPECT_TRUE(IsWindowVisible(window_.Window()));
}

// The Anthy input method shows the window as the user steps through a
// clause's candidates, and takes it away with the list.
class AnthyCandidateWindowTest : public CandidateWindowTest {
 protected:
  // ASSERT in SetUp ends the test at once if Anthy did not start.
  void SetUp() override { ASSERT_TRUE(anthyForTest_.Started()); }
  static void Key(BYTE vk) { PressAndHandle(vk); }
  // The input method's list, apart from its composition window.
  static HWND CandidatePopup() {
    for (HWND window = GetTopWindow(kNoWindow); window != kNoWindow;
         window = GetNextWindow(window, GW_HWNDNEXT)) {
      std::string className;
      if (GetClassName(window, &className) && className == "LexoraCandidateWindow") return window;
    }
    return kNoWindow;
  }

  anthy_test::AnthyForTest anthyForTest_;
  AnthyInputMethod anthy_;
  ScopedInputMethod anthyInstalled_{&anthy_};
};

TEST_F(AnthyCandidateWindowTest, SteppingShowsTheListWithTheChosenCandidateMarked) {
  Key(VK_KANJI);
  // Virtual-key codes for letters are the uppercase ASCII codes, so 'n' becomes 'N'.
  for (const char ch : std::string("nihongo")) Key(static_cast<BYTE>(ch - 'a' + 'A'));
  Key(VK_SPACE);
  EXPECT_EQ(CandidatePopup(), kNoWindow) << "the first Space only converts";
  Key(VK_SPACE);
  const HWND popup = CandidatePopup();
  ASSERT_NE(popup, kNoWindow);
  EXPECT_TRUE(IsWindowVisible(popup));
  EXPECT_EQ(GetFocus(), user_);
  // The first call, with no buffer, returns the byte length; the string is sized to it and the
  // second call fills it.
  std::string shown(
      static_cast<size_t>(ImmGetCompositionStringA(context_, GCS_COMPSTR, nullptr, 0)), '\0');
  ImmGetCompositionStringA(context_, GCS_COMPSTR, shown.data(), static_cast<DWORD>(shown.size()));
  // The second candidate is the one shown in the composition and marked.
  const std::optional<CandidateList> list = CurrentCandidateList(context_, 0);
  ASSERT_TRUE(list.has_value());
  // The second Space moved the choice to candidate 1, the one now in the composition string.
  EXPECT_EQ(list->selection, 1u);
  EXPECT_EQ(list->entries[1], shown);
  Key(VK_ESCAPE);
  EXPECT_FALSE(IsWindowVisible(popup)) << "Esc closes the list and its window";
}

}  // namespace
