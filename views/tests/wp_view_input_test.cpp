// The framework view's editing wrappers, the keyboard prompt modes and the
// keys it takes before the surface, scrolling and the context menu.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/command_routing.h"
#include "framework/framework_ids.h"
#include "platform/clock.h"
#include "platform/fake_input_method.h"
#include "platform/imm.h"
#include "platform/scroll_bar.h"
#include "wp_view_fixture.h"

namespace views_test {
namespace {

constexpr char kA[] = "\x82\xA0";  // あ
constexpr char kI[] = "\x82\xA2";  // い
constexpr char kU[] = "\x82\xA4";  // う
// Used both as the step unit for WPC_MOVE_EXTEND and as the selection mode passed to
// BeginRangeSelection.
constexpr int kCharacterWise = 1;

// A view that keeps where its context menu was asked for.
class CMenuView : public CVedWpView {
  // OnContextMenuAt is overridden to record each request instead of showing a menu. requests() is
  // a function-local static shared by every instance, so the menu fixture clears it before each
  // test.
  DECLARE_DYNCREATE(CMenuView)

 public:
  struct Request {
    // x and y are the point as OnContextMenuAt receives it, and where is the hit information it is
    // given.
    int x, y, where;
  };
  static std::vector<Request>& requests() {
    static std::vector<Request> seen;
    return seen;
  }
  void OnContextMenuAt(int x, int y, int where, const ObjectDescription&) override {
    requests().push_back({x, y, where});
  }
};

// Lets the document template create this view from RUNTIME_CLASS(CMenuView).
IMPLEMENT_DYNCREATE(CMenuView, CVedWpView)

class WpViewInputTest : public WpViewTest {
 protected:
  // Opens a shown document, then gives the view a fixed 600 by 400 size and pumps so the layout
  // that follows the resize has settled before each test.
  WpViewInputTest() {
    OpenShown();
    platform::MoveWindow(view_->m_hWnd, 0, 0, 600, 400, true);
    Pump();
  }
  void Type(const char* text) {
    // Inserts straight through the engine, so no key or input-method message is involved.
    engine().EditCommand(WPC_INSERT_TEXT, 1, reinterpret_cast<intptr_t>(text));
  }
  // The last `count` characters typed, selected.
  void SelectBack(int count) {
    // With a count of 0 nothing is extended and the current selection is left as it is.
    for (int i = 0; i < count; ++i) engine().EditCommand(WPC_MOVE_EXTEND, 1, kCharacterWise);
  }
  // Nonzero while the engine holds a selection.
  int Selected() { return engine().EditCommand(WPC_HAS_SELECTION, 0, 0); }
  LocationRecord Location() {
    LocationRecord record;
    engine().EditCommand(WPC_GET_LOCATION, 0, reinterpret_cast<intptr_t>(&record));
    return record;
  }
  // Only message, wParam and lParam are filled in; these are the fields the PreTranslateMessage
  // tests look at.
  static platform::MSG Message(platform::UINT message, platform::WPARAM wParam,
                               platform::LPARAM lParam = 0) {
    platform::MSG msg;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    return msg;
  }
};

// ---- Editing ----------------------------------------------------------------

TEST_F(WpViewInputTest, CopyCutPasteUndoAndRedoAnswerWhatTheyDid) {
  CVedWpView& view = *view_;
  Type(kA);
  Type(kI);
  // With nothing selected, both calls report kEditNothingToDo and the text stays unchanged.
  EXPECT_EQ(view.Copy(), kEditNothingToDo) << "nothing selected";
  EXPECT_EQ(view.Cut(), kEditNothingToDo);
  // Selects the kI just typed, so the cut leaves only kA and puts kI on the clipboard.
  SelectBack(1);
  EXPECT_EQ(view.Copy(), kEditDone);
  EXPECT_EQ(view.Cut(), kEditDone);
  EXPECT_EQ(Text(), kA);
  // Each paste inserts the cut kI, giving kA kI kI. Undo takes back one paste and redo restores
  // it; after that a second redo has nothing left to do.
  EXPECT_EQ(view.Paste(), kEditDone);
  EXPECT_EQ(view.Paste(), kEditDone);
  EXPECT_EQ(Text(), std::string(kA) + kI + kI);
  EXPECT_EQ(view.Undo(), kEditDone);
  EXPECT_EQ(Text(), std::string(kA) + kI);
  EXPECT_EQ(view.Redo(), kEditDone);
  EXPECT_EQ(Text(), std::string(kA) + kI + kI);
  EXPECT_EQ(view.Redo(), kEditNothingToDo);
  while (engine().EditCommand(WPC_CAN_UNDO, 0, 0) != 0) EXPECT_EQ(view.Undo(), kEditDone);
  // Once every step is undone the text is empty, and one more undo reports nothing to do.
  EXPECT_EQ(view.Undo(), kEditNothingToDo);
  EXPECT_EQ(Text(), "");
}

TEST_F(WpViewInputTest, TheStandardEditCommandsReachTheWrappers) {
  Type(kA);
  Type(kU);
  SelectBack(1);
  // The copy command copies the selected kU. Moving to the document start and pasting puts it in
  // front, giving kU kA kU with the caret after the pasted kU.
  view_->SendMessage(platform::WM_COMMAND, framework::ID_EDIT_COPY, 0);
  engine().EditCommand(WPC_MOVE, kMoveDocumentStart, 0);
  view_->SendMessage(platform::WM_COMMAND, framework::ID_EDIT_PASTE, 0);
  EXPECT_EQ(Text(), std::string(kU) + kA + kU);
  SelectBack(0);
  // From the caret after the first kU, this extension selects the kA that follows it, so the cut
  // leaves kU kU.
  engine().EditCommand(WPC_MOVE_EXTEND, 2, kCharacterWise);
  view_->SendMessage(platform::WM_COMMAND, framework::ID_EDIT_CUT, 0);
  EXPECT_EQ(Text(), std::string(kU) + kU);
}

TEST_F(WpViewInputTest, OnlyTheSurfaceHasAnInputContext) {
  EXPECT_EQ(platform::ImmGetContext(view_->m_hWnd), platform::kNoInputContext);
  // Input-method messages therefore have to reach the surface window, not the view.
  EXPECT_NE(platform::ImmGetContext(view_->Surface()->m_hWnd), platform::kNoInputContext);
}

TEST_F(WpViewInputTest, TheSurfacesCompositionIsToldSuspendedAndResumedThroughTheView) {
  platform::FakeInputMethod ime;
  // Installs the fake input method only for this test's scope.
  const platform::ScopedInputMethod installed(&ime);
  // Starts out not empty, to show that GetImeCompositionText clears it when nothing is being
  // composed.
  framework::CString text("left over");
  EXPECT_EQ(view_->GetImeCompositionState(), 0);
  EXPECT_EQ(view_->SuspendImeComposition(), 0);
  EXPECT_EQ(view_->GetImeCompositionText(text), 0);
  EXPECT_TRUE(text.IsEmpty());
  const platform::HWND surface = view_->Surface()->m_hWnd;
  // A composition needs the focus and an open input context on the surface.
  platform::SetFocus(surface);
  platform::ImmSetOpenStatus(platform::ImmGetContext(surface), true);
  platform::Composition comp;
  // Two characters, each marked as input, with the cursor at the end.
  comp.text = std::string(kA) + kI;
  comp.attributes.assign(comp.text.size(), platform::ATTR_INPUT);
  comp.cursor = static_cast<platform::DWORD>(comp.text.size());
  ime.Compose(surface, comp);
  EXPECT_EQ(view_->GetImeCompositionState(), kComposing);
  EXPECT_EQ(view_->GetImeCompositionText(text), 1);
  EXPECT_EQ(text, comp.text.c_str());
  // Suspend returns nonzero when there was a composition to put aside. Afterwards the state reads
  // 0 until ResumeImeComposition brings back kComposing.
  EXPECT_NE(view_->SuspendImeComposition(), 0);
  EXPECT_EQ(view_->GetImeCompositionState(), 0) << "put aside";
  view_->ResumeImeComposition();
  EXPECT_EQ(view_->GetImeCompositionState(), kComposing) << "back again";
  // Ends the fake composition so that it does not outlast the test.
  ime.End(surface);
}

// Undo and redo from the menu or a toolbar, the scroll bars and a new size
// give a composition up for good: the focus coming back to the surface
// does not bring the abandoned reading back for the next Enter to commit.
TEST_F(WpViewInputTest, UndoRedoTheScrollBarsAndANewSizeGiveACompositionUp) {
  platform::FakeClock clock;
  const platform::ScopedClock scoped(clock);
  platform::FakeInputMethod ime;
  const platform::ScopedInputMethod installed(&ime);
  std::string text;
  // Twenty-five lines against the style's twenty a page, so the document runs past one page and
  // the bars have room to scroll.
  for (int i = 0; i < 25 * doc_root_test::kStyleCharsPerLine; ++i) text += kA;
  Type(text.c_str());
  // The caret goes back to the start so that a line-down scroll has somewhere to go.
  engine().EditCommand(WPC_MOVE, kMoveDocumentStart, 0);
  Pump();
  const platform::HWND surface = view_->Surface()->m_hWnd;
  // Passes the bar's window handle as lParam, in the same way a scroll bar control reports to its
  // parent.
  const auto scroll = [this](platform::UINT message, platform::HWND bar) {
    view_->SendMessage(message, platform::SB_LINEDOWN, static_cast<platform::LPARAM>(bar));
  };
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  // Each action must end a composition under way, not merely suspend it.
  const Case cases[] = {
      {"undo", [this] { view_->Undo(); }},
      {"redo", [this] { view_->Redo(); }},
      {"vertical bar", [&] { scroll(platform::WM_VSCROLL, view_->VertScrollBar().m_hWnd); }},
      {"horizontal bar", [&] { scroll(platform::WM_HSCROLL, view_->HorzScrollBar().m_hWnd); }},
      {"new size", [this] { platform::MoveWindow(view_->m_hWnd, 0, 0, 500, 300, true); }},
  };
  // Each case opens a fresh composition, acts, then moves the focus away and back. The composition
  // must stay gone, the fake input method must receive no strings pushed back, and the text must
  // still be only the typed text.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::SetFocus(surface);
    platform::ImmSetOpenStatus(platform::ImmGetContext(surface), true);
    platform::Composition comp;
    comp.text = std::string(kI) + kU;
    comp.attributes.assign(comp.text.size(), platform::ATTR_INPUT);
    comp.cursor = static_cast<platform::DWORD>(comp.text.size());
    ime.Compose(surface, comp);
    ASSERT_EQ(view_->GetImeCompositionState(), kComposing);
    c.act();
    Pump();
    EXPECT_EQ(view_->GetImeCompositionState(), 0);
    platform::SetFocus(mainHandle_);
    Pump();
    platform::SetFocus(surface);
    Pump();
    EXPECT_EQ(view_->GetImeCompositionState(), 0) << "the focus brings nothing back";
    EXPECT_TRUE(ime.setStrings.empty());
    EXPECT_EQ(Text(), text);
  }
}

// ---- Prompt modes -------------------------------------------------------------

TEST_F(WpViewInputTest, APromptModeTakesTheCaretKeysFromTheSurfaceAndGivesThemBack) {
  CVedWpView& view = *view_;
  Type(kA);
  Type(kI);
  Type(kU);
  engine().EditCommand(WPC_MOVE, kMoveDocumentStart, 0);
  platform::SetFocus(view.Surface()->m_hWnd);
  // Moves the focus from the surface to the view, disables the surface window and blocks its
  // input, while the caret stays drawn.
  view.SuspendEditInput();
  EXPECT_EQ(view.SurfaceHasInput(), 0);
  EXPECT_EQ(view.ViewDrivesCaretKeys(), 1);
  EXPECT_EQ(platform::GetFocus(), view.m_hWnd);
  EXPECT_FALSE(platform::IsWindowEnabled(view.Surface()->m_hWnd));
  EXPECT_EQ(view.Surface()->IsInputBlocked(), 1);
  EXPECT_TRUE(view.Surface()->DisplayLines().IsCaretShown()) << "the caret stays visible";

  // Press sends a real key down and up and pumps, so the arrow reaches the view's
  // PreTranslateMessage first.
  Press(platform::VK_RIGHT);
  EXPECT_EQ(Location().caret.column, 3) << "a plain move, two columns a character";
  EXPECT_EQ(Selected(), 0);
  EXPECT_NE(view.BeginRangeSelection(kCharacterWise), -1);
  EXPECT_EQ(view.AnchorSet(), 1);
  Press(platform::VK_RIGHT);
  EXPECT_NE(Selected(), 0) << "with the anchor set the keys extend";
  view.CancelSelection(1);
  // Second round: an anchor and then range marking. While marking, keys move the caret plainly and
  // ExtendRangeSelection(2) leaves the mode at kCharacterWise.
  view.BeginRangeSelection(kCharacterWise);
  view.StartRangeMarking();
  EXPECT_EQ(view.RangeMarking(), 1);
  const int32_t marked = Location().caret.column;
  Press(platform::VK_RIGHT);
  EXPECT_GT(Location().caret.column, marked) << "range marking moves plainly";
  view.ExtendRangeSelection(2);
  EXPECT_EQ(view.SelectionMode(), kCharacterWise) << "no extension while marking";

  // Clears marking and anchor, puts the caret back at the marked column, enables the surface again
  // and gives it the focus back.
  view.ResumeEditInput();
  EXPECT_EQ(view.SurfaceHasInput(), 1);
  EXPECT_EQ(view.RangeMarking(), 0);
  EXPECT_EQ(view.AnchorSet(), 0);
  EXPECT_EQ(Location().caret.column, marked) << "the marking is cancelled, the caret put back";
  EXPECT_TRUE(platform::IsWindowEnabled(view.Surface()->m_hWnd));
  EXPECT_EQ(view.Surface()->IsInputBlocked(), 0);
  EXPECT_EQ(platform::GetFocus(), view.Surface()->m_hWnd);
  view.ResumeEditInput();
  EXPECT_EQ(view.SurfaceHasInput(), 1) << "only once";
}

TEST_F(WpViewInputTest, AKeyTheViewDoesNotMoveByGoesOnAndSystemKeysAreEatenOnlyWhenItDoesNotDrive) {
  CVedWpView& view = *view_;
  struct Case {
    bool suspended;
    int drives;
    platform::UINT message;
    platform::WPARAM key;
    bool eaten;
  };
  // Without a suspend nothing is eaten. While the view drives the caret keys, the right arrow is
  // eaten and F and Y pass on. While it does not drive them, every system key is eaten and a plain
  // arrow passes on.
  for (const Case& c : {
           Case{false, 1, platform::WM_SYSKEYDOWN, 'F', false},
           Case{true, 1, platform::WM_SYSKEYDOWN, 'F', false},
           Case{true, 0, platform::WM_SYSKEYDOWN, 'F', true},
           Case{true, 0, platform::WM_SYSKEYDOWN, platform::VK_RIGHT, true},
           Case{true, 0, platform::WM_KEYDOWN, platform::VK_RIGHT, false},
           Case{true, 1, platform::WM_KEYDOWN, platform::VK_RIGHT, true},
           Case{true, 1, platform::WM_KEYDOWN, 'Y', false},
       }) {
    // Each row ends with ResumeEditInput, so every row starts with the surface holding input.
    if (c.suspended) view.SuspendEditInput();
    view.EnableViewCaretKeys(c.drives);
    platform::MSG msg = Message(c.message, c.key);
    EXPECT_EQ(view.PreTranslateMessage(&msg), c.eaten)
        << c.suspended << c.drives << " " << c.message << " " << c.key;
    view.ResumeEditInput();
  }
}

TEST_F(WpViewInputTest, AFullWidthSpaceFromTheInputMethodBecomesASpaceWhileTheViewHasInput) {
  CVedWpView& view = *view_;
  platform::MSG msg = Message(platform::WM_IME_CHAR, 0x8140, 1);
  EXPECT_FALSE(view.PreTranslateMessage(&msg));
  EXPECT_EQ(msg.message, platform::WM_IME_CHAR) << "the surface has input";
  // Only while input is suspended does the view rewrite the message in place: it becomes WM_CHAR
  // 0x20 with lParam 0 and is returned as not handled, so it is still dispatched. Other codes stay
  // WM_IME_CHAR.
  view.SuspendEditInput();
  EXPECT_FALSE(view.PreTranslateMessage(&msg)) << "it goes on to be handled";
  EXPECT_EQ(msg.message, platform::WM_CHAR);
  EXPECT_EQ(msg.wParam, 0x20u);
  EXPECT_EQ(msg.lParam, 0);
  platform::MSG other = Message(platform::WM_IME_CHAR, 0x82A0, 1);
  EXPECT_FALSE(view.PreTranslateMessage(&other));
  EXPECT_EQ(other.message, platform::WM_IME_CHAR);
  EXPECT_EQ(other.wParam, 0x82A0u);
}

TEST_F(WpViewInputTest, CancellingASelectionClearsTheAnchorAndTheEnginesSelection) {
  Type(kA);
  Type(kI);
  view_->BeginRangeSelection(kCharacterWise);
  SelectBack(1);
  ASSERT_NE(Selected(), 0);
  view_->CancelSelection(1);
  EXPECT_EQ(view_->AnchorSet(), 0);
  EXPECT_EQ(Selected(), 0);
  // StopRangeMarking with no marking under way leaves RangeMarking at 0.
  view_->StopRangeMarking(1);
  EXPECT_EQ(view_->RangeMarking(), 0) << "nothing to stop";
}

// ---- Scrolling ----------------------------------------------------------------

TEST_F(WpViewInputTest, TheScrollBarsScrollTheSurfaceAndFollowIt) {
  std::string text;
  for (int i = 0; i < 25 * doc_root_test::kStyleCharsPerLine; ++i) text += kA;
  Type(text.c_str());
  engine().EditCommand(WPC_MOVE, kMoveDocumentStart, 0);
  Pump();
  CVertScrollBar& bar = view_->VertScrollBar();
  // A page-down sent with the bar's handle scrolls the surface and moves the thumb after it.
  const int32_t top = bar.GetScrollPos();
  view_->SendMessage(platform::WM_VSCROLL, platform::SB_PAGEDOWN,
                     static_cast<platform::LPARAM>(bar.m_hWnd));
  EXPECT_GT(bar.GetScrollPos(), top);
  const int32_t lowered = view_->Surface()->DisplayLines().Lines().front().yOrigin;
  // With no bar handle and wParam 0, the first displayed line's yOrigin stays where the page-down
  // left it.
  view_->SendMessage(platform::WM_VSCROLL, 0, 0);
  EXPECT_EQ(view_->Surface()->DisplayLines().Lines().front().yOrigin, lowered)
      << "all zero only refreshes the bars";
  // One line right from the left edge moves the horizontal thumb above 0.
  view_->SendMessage(platform::WM_HSCROLL, platform::SB_LINEDOWN,
                     static_cast<platform::LPARAM>(view_->HorzScrollBar().m_hWnd));
  EXPECT_GT(view_->HorzScrollBar().GetScrollPos(), 0);
}

// ---- The context menu ---------------------------------------------------------

class WpViewMenuTest : public WpViewTest {
 protected:
  WpViewMenuTest() {
    CMenuView::requests().clear();
    // Replaces the template before opening, so the opened view is a CMenuView.
    template_ = std::make_unique<framework::CMultiDocTemplate>(
        kDocStrings, framework::FrameResources{}, RUNTIME_CLASS(CTestWpDoc),
        RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CMenuView));
    OpenShown();
    platform::MoveWindow(view_->m_hWnd, 0, 0, 600, 400, true);
    Pump();
  }
  void AskAt(platform::POINT client) {
    // WM_CONTEXTMENU carries screen coordinates, so the client point is converted first.
    platform::ClientToScreen(view_->m_hWnd, &client);
    view_->SendMessage(platform::WM_CONTEXTMENU, view_->m_hWnd,
                       platform::MakeLParam(client.x, client.y));
  }
};

TEST_F(WpViewMenuTest, TheKeyboardsMenuOpensBelowRightOfTheCaret) {
  platform::RECT caret;
  ASSERT_NE(view_->Surface()->GetCaretWindowRect(&caret), 0);
  // A point of -1, -1 is the keyboard's request; the menu is placed 10 pixels right of and 20
  // pixels below the caret's rectangle.
  view_->SendMessage(platform::WM_CONTEXTMENU, view_->m_hWnd, platform::MakeLParam(-1, -1));
  ASSERT_EQ(CMenuView::requests().size(), 1u);
  EXPECT_EQ(CMenuView::requests()[0].x, caret.right + 10);
  EXPECT_EQ(CMenuView::requests()[0].y, caret.bottom + 20);
}

TEST_F(WpViewMenuTest, AClickOnTheSurfaceAsksAndOneOnAScrollBarDoesNot) {
  AskAt({100, 150});
  ASSERT_EQ(CMenuView::requests().size(), 1u);
  // The point is the surface's, which lies right of and below the rulers.
  EXPECT_EQ(CMenuView::requests()[0].x, 100 - kRulerBreadth);
  EXPECT_EQ(CMenuView::requests()[0].y, 150 - kRulerBreadth);
  // The new document has no selection, so the click is reported with kHitInfoNoSelection.
  EXPECT_EQ(CMenuView::requests()[0].where, kHitInfoNoSelection);
  const platform::RECT bar = view_->VertScrollBar().Anchor().placed;
  // Two pixels right of and 20 pixels below the vertical bar's corner lies on the bar, so no new
  // request may be recorded.
  AskAt({bar.left + 2, bar.top + 20});
  EXPECT_EQ(CMenuView::requests().size(), 1u) << "no menu over the scroll bar";
}

}  // namespace
}  // namespace views_test
