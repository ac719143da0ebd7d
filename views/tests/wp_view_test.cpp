// The framework view in a headless MDI program: its children and their
// places, the attachment at the first background erase (which showing its
// window brings at once), and the engine's notifications on their way to
// the surface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/framework_ids.h"
#include "framework/message_map.h"
#include "platform/paint.h"
#include "platform/system_info.h"
#include "views/ime_composition.h"
#include "wp_view_fixture.h"

namespace views_test {

IMPLEMENT_DYNCREATE(CTestWpDoc, CVedWpDoc)

namespace {

using platform::RECT;

// The notify mask the view leaves on the engine from its creation until the first erase; the tests
// compare against it before showing, and once the surface is attached the mask reads -1.
constexpr intptr_t kOnlyContentLoaded = 0x1000;

// A view that counts the caret notifications it gets before handing them
// on, as the application view does.
class CCountingView : public CVedWpView {
  DECLARE_DYNCREATE(CCountingView)
  DECLARE_MESSAGE_MAP()

 public:
  // A function-local static so the count outlives each view the template creates and can be read
  // from the test body; WpViewCountingTest resets it to zero in its constructor.
  static int& caretMoves() {
    static int count = 0;
    return count;
  }
  // What OnReconvert hands back for WM_WPC_RECONVERT, so a test can choose the engine's
  // reconversion answer without an input method.
  static int& reconvertAnswer() {
    static int answer = 0;
    return answer;
  }

 private:
  // Counts the notification, then forwards it to OnCaretChanged so the surface still receives the
  // caret record; without forwarding, the caret-page checks would fail.
  platform::LRESULT OnCaret(platform::WPARAM code, platform::LPARAM record) {
    ++caretMoves();
    return OnCaretChanged(code, record);
  }
  // Ignores both parameters and replaces the base view's reconversion handling with the stored
  // answer.
  platform::LRESULT OnReconvert(platform::WPARAM, platform::LPARAM) { return reconvertAnswer(); }
};

IMPLEMENT_DYNCREATE(CCountingView, CVedWpView)

// clang-format off
BEGIN_MESSAGE_MAP(CCountingView, CVedWpView)
  framework::OnProgramMessage(WM_WPC_CARETMOVED, &CCountingView::OnCaret),
  framework::OnProgramMessage(WM_WPC_RECONVERT, &CCountingView::OnReconvert),
END_MESSAGE_MAP()
    // clang-format on

    RECT PlaceOf(platform::HWND window) {
  // Gives the window's rectangle in its parent's client coordinates: the screen rectangle's
  // top-left corner is mapped into the parent and the whole rectangle is shifted by the
  // difference. For example, a window at screen (110,220) inside a parent whose client origin is
  // at (100,200) gets corner (10,20), so it moves by (-100,-200).
  RECT rect;
  platform::GetWindowRect(window, &rect);
  platform::POINT corner{rect.left, rect.top};
  platform::ScreenToClient(platform::GetParent(window), &corner);
  return rect.Offset(corner.x - rect.left, corner.y - rect.top);
}

class WpViewLayoutTest : public WpViewTest {};

TEST_F(WpViewLayoutTest, TheSurfaceRulersBarsAndBoxesFillTheViewAtEverySize) {
  CVedWpView& view = OpenShown();
  const int32_t bar = platform::GetSystemMetrics(platform::SM_CXVSCROLL);
  // The expected rectangles use one breadth for both the vertical bar's width and the horizontal
  // bar's height, so the test first requires the two metrics to be equal.
  ASSERT_EQ(bar, platform::GetSystemMetrics(platform::SM_CYHSCROLL));
  const int32_t ruler = kRulerBreadth;
  struct Case {
    int32_t width, height;
  };
  // Two sizes, so the layout is checked after a resize as well as once. At 300 by 200, the surface
  // spans from the ruler's breadth to 300 minus the bar's breadth across, and to 200 minus the
  // bar's breadth down.
  for (const Case& c : {Case{300, 200}, Case{640, 480}}) {
    platform::MoveWindow(view.m_hWnd, 0, 0, c.width, c.height, true);
    Pump();
    EXPECT_EQ(PlaceOf(view.Surface()->m_hWnd),
              (RECT{ruler, ruler, c.width - bar, c.height - bar}));
    EXPECT_EQ(PlaceOf(view.HorzRuler().m_hWnd), (RECT{ruler, 0, c.width - bar, ruler}));
    EXPECT_EQ(PlaceOf(view.VertRuler().m_hWnd), (RECT{0, ruler, ruler, c.height - bar}));
    EXPECT_EQ(PlaceOf(view.VertScrollBar().m_hWnd),
              (RECT{c.width - bar, ruler, c.width, c.height - bar}));
    EXPECT_EQ(PlaceOf(view.HorzScrollBar().m_hWnd),
              (RECT{ruler, c.height - bar, c.width - bar, c.height}));
    EXPECT_EQ(PlaceOf(view.Box(kBoxTopLeft).m_hWnd), (RECT{0, 0, ruler, ruler}));
    EXPECT_EQ(PlaceOf(view.Box(kBoxBottomRight).m_hWnd),
              (RECT{c.width - bar, c.height - bar, c.width, c.height}));
    // The surface's client width is one pixel more than its window's width of c.width minus bar
    // minus ruler.
    EXPECT_EQ(view.Surface()->Geometry().clientWidth, c.width - bar - ruler + 1);
  }
  // Only two of the four boxes have their places checked, but all four must be visible.
  for (CornerBox box : {kBoxTopLeft, kBoxTopRight, kBoxBottomLeft, kBoxBottomRight}) {
    EXPECT_TRUE(platform::IsWindowVisible(view.Box(box).m_hWnd)) << "box " << box;
  }
}

// ---- The attachment ---------------------------------------------------------

TEST_F(WpViewTest, CreationSendsTheRecordsAndOnlyTheFirstEraseAttaches) {
  // Created without being shown, so no background erase has happened and the surface is not yet
  // attached.
  CVedWpView& view = OpenHidden();
  EXPECT_EQ(document_->GetView(), &view);
  EXPECT_EQ(view.Engine(), document_->GetEngine());
  EXPECT_EQ(engine().NotifyCommand(WPC_GET_NOTIFY_WINDOW, 0), static_cast<int>(view.m_hWnd));
  EXPECT_EQ(engine().NotifyCommand(WPC_GET_NOTIFY_MASK, 0), kOnlyContentLoaded);
  ColourRecord colours;
  engine().DisplayCommand(WPC_GET_COLOURS, 0, &colours);
  EXPECT_EQ(colours.display.background, DefaultViewColours().display.background);
  EXPECT_EQ(colours.display.marks, 1);
  DisplayOptionsRecord options;
  engine().EditCommand(WPC_GET_DISPLAY_OPTIONS, 0, reinterpret_cast<intptr_t>(&options));
  EXPECT_EQ(options.pageJumpStep, 5);
  EXPECT_EQ(options.options[0], 1);
  SpeechOptions speech;
  speech.voiceMask = 0;
  engine().FeedbackCommand(WPC_GET_SPEECH_OPTIONS, 0, &speech);
  EXPECT_EQ(speech, SpeechOptions{});
  EXPECT_EQ(view.Surface()->Engine(), nullptr) << "not before it is shown";

  // Showing erases at once: the view is attached before the paint.
  view.GetParentFrame()->ActivateFrame();
  // ActivateFrame shows the window, and the erase that comes with it attaches the surface before
  // any paint.
  EXPECT_EQ(view.Surface()->Engine(), &engine());
  EXPECT_EQ(engine().NotifyCommand(WPC_GET_NOTIFY_MASK, 0), -1);
  EXPECT_EQ(view.VertScrollBar().Surface(), view.Surface());
  EXPECT_EQ(view.HorzScrollBar().Surface(), view.Surface());
  EXPECT_EQ(view.Box(kBoxTopLeft).BevelInset(), 2);
  EXPECT_EQ(view.Surface()->DisplayLines().CaretPage(), 1)
      << "the caret record went to the surface";
}

class WpViewCountingTest : public WpViewTest {
 protected:
  // The counters are statics, so they are cleared for each test. The template is replaced so that
  // opening a document creates a CCountingView instead of the plain view.
  WpViewCountingTest() {
    CCountingView::caretMoves() = 0;
    CCountingView::reconvertAnswer() = 0;
    template_ = std::make_unique<framework::CMultiDocTemplate>(
        kDocStrings, framework::FrameResources{}, RUNTIME_CLASS(CTestWpDoc),
        RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CCountingView));
  }
};

TEST_F(WpViewCountingTest, CaretNotificationsWaitForTheFirstErase) {
  CVedWpView& view = OpenHidden();
  engine().EditCommand(WPC_INSERT_TEXT, 1, reinterpret_cast<intptr_t>("\x82\xA0"));
  // Before the erase, only the kOnlyContentLoaded mask is set, so inserting text sends the view no
  // caret notification.
  EXPECT_EQ(CCountingView::caretMoves(), 0) << "held back before the erase";
  EXPECT_EQ(view.Surface()->Engine(), nullptr);
  EXPECT_EQ(engine().NotifyCommand(WPC_GET_NOTIFY_MASK, 0), kOnlyContentLoaded);

  view.GetParentFrame()->ActivateFrame();
  // Attaching asks for the caret once, which makes the first counted move.
  EXPECT_EQ(CCountingView::caretMoves(), 1) << "the view asks for the caret once";
  EXPECT_EQ(engine().NotifyCommand(WPC_GET_NOTIFY_MASK, 0), -1);
  engine().EditCommand(WPC_INSERT_TEXT, 1, reinterpret_cast<intptr_t>("\x82\xA0"));
  // Once the mask is -1, each edit notifies the view directly.
  EXPECT_EQ(CCountingView::caretMoves(), 2);
  Pump();
  const CVedWpCtrl* attached = view.Surface()->Engine();
  // Invalidating with erase set to true forces another background erase; neither the attached
  // engine nor the caret count may change.
  platform::InvalidateRect(view.m_hWnd, nullptr, true);
  Pump();
  EXPECT_EQ(view.Surface()->Engine(), attached) << "a later erase attaches nothing";
  EXPECT_EQ(CCountingView::caretMoves(), 2);
}

// ---- The notifications ------------------------------------------------------

class WpViewNotificationTest : public WpViewTest {
 protected:
  // A fixed 600 by 400 view keeps page counts and scroll positions the same from run to run.
  WpViewNotificationTest() {
    OpenShown();
    platform::MoveWindow(view_->m_hWnd, 0, 0, 600, 400, true);
    Pump();
  }
  const CDisplayLineList& Lines() const { return view_->Surface()->DisplayLines(); }
  // Writes lines times kStyleCharsPerLine two-byte characters, so the argument counts full lines.
  // kStyleLinesPerPage + 5 fills one page and five lines of a second.
  void TypePages(int lines) {
    std::string text;
    for (int i = 0; i < lines * doc_root_test::kStyleCharsPerLine; ++i) text += "\x82\xA0";
    engine().EditCommand(WPC_INSERT_TEXT, 1, reinterpret_cast<intptr_t>(text.c_str()));
  }
};

TEST_F(WpViewNotificationTest, ACaretMoveReachesTheSurfaceAndTheScrollBars) {
  TypePages(doc_root_test::kStyleLinesPerPage + 5);
  engine().EditCommand(WPC_MOVE, kMoveDocumentStart, 0);
  Pump();
  ASSERT_EQ(Lines().Lines().front().page, 1);
  const int32_t before = view_->VertScrollBar().GetScrollPos();
  engine().EditCommand(WPC_MOVE, kMoveNextPage, 0);
  EXPECT_EQ(Lines().CaretPage(), 2);
  EXPECT_EQ(Lines().Lines().front().page, 2) << "a page move scrolls the surface";
  EXPECT_GT(view_->VertScrollBar().GetScrollPos(), before);
}

TEST_F(WpViewNotificationTest, AContentChangeReachesTheSurfaceAndTheScrollBars) {
  platform::SCROLLINFO before;
  view_->VertScrollBar().GetScrollInfo(&before);
  TypePages(doc_root_test::kStyleLinesPerPage + 5);
  EXPECT_EQ(engine().EditCommand(WPC_GET_PAGE_COUNT, 0, 0), 2);
  platform::SCROLLINFO after;
  view_->VertScrollBar().GetScrollInfo(&after);
  // Each page adds 1000 to the bar's maximum, so the second page raises nMax by exactly 1000.
  EXPECT_EQ(after.nMax - before.nMax, 1000) << "a page more to scroll";
  EXPECT_EQ(Lines().CaretPage(), 2);
}

TEST_F(WpViewNotificationTest, ALoadedDocumentIsShownAgainFromItsFirstPage) {
  TypePages(doc_root_test::kStyleLinesPerPage + 5);
  engine().EditCommand(WPC_MOVE, kMoveDocumentStart, 0);
  engine().EditCommand(WPC_MOVE, kMoveNextPage, 0);
  ASSERT_EQ(Lines().Lines().front().page, 2);
  // A new document must reset the surface to the first page and show it again, even from page 2.
  ASSERT_EQ(engine().DocumentCommand(WPC_NEW_DOCUMENT, 0, nullptr), kWpcOk);
  EXPECT_EQ(Lines().Lines().front().page, 1);
  EXPECT_EQ(Lines().CaretPage(), 1);
  EXPECT_TRUE(platform::IsWindowVisible(view_->Surface()->m_hWnd)) << "shown again";
}

TEST_F(WpViewCountingTest, TheReconversionAnswerGoesBackToTheEngine) {
  OpenShown();
  const char text[] = "\x82\xA0";
  // reconvertAnswer starts at 0 from the fixture. The engine's request returns whatever the view
  // answered, first 0 and then 1.
  EXPECT_EQ(engine().EditCommand(WPC_REQUEST_RECONVERT, 0, reinterpret_cast<intptr_t>(text)), 0);
  CCountingView::reconvertAnswer() = 1;
  EXPECT_EQ(engine().EditCommand(WPC_REQUEST_RECONVERT, 0, reinterpret_cast<intptr_t>(text)), 1);
}

// The IME-control module's entry points, standing in for it.
std::vector<std::string> reconvertedTexts;
int CanReconvert(platform::HWND, int* answer) {
  *answer = 1;
  return 1;
}
// Records every text it is given, so the test can see which requests reached the module.
int Reconvert(platform::HWND, const char* text) {
  reconvertedTexts.push_back(text);
  return 1;
}

TEST_F(WpViewTest, TheFrameworkViewHasTheSurfaceReconvertWhileItsOptionIsOn) {
  CVedWpView& view = OpenShown();
  const char text[] = "\x82\xA0";
  const auto request = [&] {
    return engine().EditCommand(WPC_REQUEST_RECONVERT, 0, reinterpret_cast<intptr_t>(text));
  };
  // Before UseImeControl, the default view answers 0.
  EXPECT_EQ(request(), 0) << "no IME-control module";
  const_cast<CDisplayLineList&>(view.Surface()->DisplayLines())
      .UseImeControl(CanReconvert, Reconvert);
  reconvertedTexts.clear();
  // With the option at 0 the request answers 0 and records nothing; at 1 it answers 1 and records
  // the text once.
  for (uint8_t option : {0, 1}) {
    ViewDisplayOptions options;
    options.reconversion = option;
    view.ApplyDisplayOptions(options, EditSurfaceStyleBlock{});
    EXPECT_EQ(view.ReconversionOption(), option);
    EXPECT_EQ(request(), option);
  }
  EXPECT_EQ(reconvertedTexts, std::vector<std::string>{text}) << "only while the option is on";
  // Leaves ImeTextBuffer as an empty C string so that later tests do not see this test's text.
  ImeTextBuffer[0] = '\0';
}

// ---- The whole road -------------------------------------------------------------

TEST_F(WpViewTest, AProgramOpensADocumentAndTypesCopiesPastesAndUndoesThroughTheView) {
  CVedWpView& view = OpenShown();
  // Opening the view passes the focus on to the surface, so typed characters reach the engine.
  ASSERT_EQ(platform::GetFocus(), view.Surface()->m_hWnd) << "the view hands the focus on";
  for (const uint16_t unit : {0x3042, 0x3044, 0x3046}) platform::TypeCharacter(unit);  // あいう
  Pump();
  const std::string typed = "\x82\xA0\x82\xA2\x82\xA4";
  EXPECT_EQ(Text(), typed);
  // Shift+Left selects the last typed character, its final two bytes.
  platform::keybd_event(platform::VK_SHIFT, 0, 0, 0);
  Press(platform::VK_LEFT);
  platform::keybd_event(platform::VK_SHIFT, 0, platform::KEYEVENTF_KEYUP, 0);
  Pump();
  ASSERT_NE(engine().EditCommand(WPC_HAS_SELECTION, 0, 0), 0);
  // Copy, Home, then Paste puts a copy of the selected last character in front. The 6 typed bytes
  // become 8, starting with "\x82\xA4".
  main_->SendMessage(platform::WM_COMMAND, framework::ID_EDIT_COPY, 0);
  Press(platform::VK_HOME);
  main_->SendMessage(platform::WM_COMMAND, framework::ID_EDIT_PASTE, 0);
  EXPECT_EQ(Text(), "\x82\xA4" + typed);
  platform::TypeCharacter(0x3048);  // え
  Pump();
  EXPECT_EQ(Text(), "\x82\xA4\x82\xA6" + typed);
  // Undo takes back the typed character first and then the paste; Redo restores only the paste.
  EXPECT_EQ(view.Undo(), kEditDone);
  EXPECT_EQ(Text(), "\x82\xA4" + typed);
  EXPECT_EQ(view.Undo(), kEditDone);
  EXPECT_EQ(Text(), typed);
  EXPECT_EQ(view.Redo(), kEditDone);
  EXPECT_EQ(Text(), "\x82\xA4" + typed);
  Pump();
  EXPECT_EQ(view.Surface()->DisplayLines().CaretPage(), 1);
  // Closing the frame destroys the view, and the template keeps no document once its only view is
  // gone.
  view.GetParentFrame()->DestroyWindow();
  EXPECT_TRUE(template_->GetDocuments().empty()) << "the document goes with its view";
}

}  // namespace
}  // namespace views_test
