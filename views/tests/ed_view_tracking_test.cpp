// Caret tracking, scrolling and hit testing of the editing surface: which
// of the four repaints a caret move takes, told by what the window system
// leaves in the update region and by the pixels matching a full repaint;
// scrolling by lines and pages; and client points mapped to page points.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ed_view_fixture.h"
#include "platform/caret.h"
#include "platform/cursor.h"
#include "platform/input.h"

namespace views_test {
namespace {

using platform::POINT;

// The helpers drive the engine first and then notify the view, because the view learns of a caret
// move or an edit only through these calls. They then read the update region and pixels back.
class EdViewTrackingTest : public EdViewTest {
 protected:
  void Move(int code, int times = 1) {
    // This only moves the engine's caret; the view is not told until Moved runs.
    for (int i = 0; i < times; ++i) engine.EditCommand(WPC_MOVE, code, 0);
  }
  void Moved(int code) {
    const CaretPoint caret = Caret();
    // The view gets the caret as the engine reports it now, and code names the kind of move.
    view_->OnCaretMoved(code, &caret);
  }
  // The update region the window system holds for the surface.
  platform::Region Update() const {
    platform::Region update;
    // Passing false leaves the region unerased, so reading it does not change what the next paint
    // does.
    platform::GetUpdateRgn(view_->m_hWnd, &update, false);
    return update;
  }
  // What shows now is what a full repaint shows.
  void ExpectAsAFullRepaint(const char* what) {
    // Sampling before PaintAll and again after it catches any pixel a partial repaint left stale.
    const std::vector<COLORREF> shown = Samples();
    PaintAll();
    EXPECT_EQ(shown, Samples()) << what;
  }
  // The first displayed line's page and origins stand for the view's scroll position.
  DisplayLine First() const { return view_->DisplayLines().Lines().front(); }
  // Runs an edit and tells the surface, as the engine's notification does.
  template <typename Edit>
  void Edited(Edit edit) {
    edit();
    const CaretPoint caret = Caret();
    view_->OnContentChanged(&caret);
  }
  static int Differing(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
    int differing = 0;
    // Only the positions both vectors have are compared; a length difference alone counts nothing.
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) differing += a[i] != b[i] ? 1 : 0;
    return differing;
  }
  // Every pixel of the first page's first lines of text.
  std::vector<COLORREF> FirstLinesBand() const {
    constexpr int32_t kBandLines = 4;
    // The line pitch and character width are in twips and are divided by kTwipsPerPixel. The band
    // is four lines high and one full line wide.
    const int32_t height = kBandLines * doc_root_test::kLinePitch / kTwipsPerPixel;
    const int32_t width = doc_root_test::kStyleCharsPerLine * doc_root_test::kWide / kTwipsPerPixel;
    std::vector<COLORREF> band;
    for (int32_t y = kGap + kTextTop; y < kGap + kTextTop + height; ++y) {
      // The page's corner sits at (kGap, kGap) in these windows, so both axes start at kGap.
      for (int32_t x = kGap + kTextLeft; x < kGap + kTextLeft + width; ++x) {
        band.push_back(Pixel(x, y));
      }
    }
    return band;
  }
  // The black pixels of a row through the first line of a page at (19, 19).
  int FirstLineInk() const {
    int ink = 0;
    for (int32_t x = kGap + kTextLeft; x < kGap + kTextLeft + 170; ++x) {
      // Row 10 below the text's top crosses the first line of text.
      ink += Pixel(x, kGap + kTextTop + 10) == kText ? 1 : 0;
    }
    return ink;
  }
};

TEST_F(EdViewTrackingTest, AVerticalScrollRepaintsTheStripAtOnce) {
  CVedEdView& view = Surface(1, 1, 600, 400);
  const DisplayLine before = First();
  // Seventeen lines down takes the caret below the 400-pixel window, which calls for a
  // vertical-only scroll.
  Move(kMoveLineDown, 17);
  Moved(kMoveLineDown);
  EXPECT_EQ(First().xOrigin, before.xOrigin);
  EXPECT_GT(First().yOrigin, before.yOrigin);
  // An empty update region means the uncovered strip was drawn during the notification rather than
  // invalidated.
  EXPECT_TRUE(Update().IsEmpty()) << "the strip is painted directly";
  EXPECT_TRUE(view.DisplayLines().IsCaretShown());
  ExpectAsAFullRepaint("after a vertical strip");
}

TEST_F(EdViewTrackingTest, ADiagonalScrollIsLeftToTheUpdateRegion) {
  // At zoom 2 in a 400 × 300 window, moving down and then to the line's end shifts the view along
  // both axes.
  CVedEdView& view = Surface(1, 2, 400, 300);
  const DisplayLine before = First();
  Move(kMoveLineDown);
  Move(kMoveLineEnd);
  Moved(kMoveLineEnd);
  const int32_t dx = First().xOrigin - before.xOrigin;
  const int32_t dy = First().yOrigin - before.yOrigin;
  ASSERT_GT(dx, 0);
  ASSERT_GT(dy, 0);
  ASSERT_LT(dx, 400);
  ASSERT_LT(dy, 300);
  const platform::Region update = Update();
  // With a dx of 50, for example, the right strip starts at column 350, that is 399 − 50 + 1; the
  // bottom strip follows from dy in the same way.
  EXPECT_TRUE(update.Contains({399 - dx + 1, 10})) << "the strip uncovered at the right";
  EXPECT_TRUE(update.Contains({10, 299 - dy + 1})) << "the strip uncovered at the bottom";
  EXPECT_FALSE(update.Contains({399 - dx - 1, 299 - dy - 1})) << "what moved is not painted again";
  EXPECT_FALSE(view.DisplayLines().IsCaretShown()) << "shown after the paint";
  // Pump runs the pending paint, after which nothing is left in the update region.
  Pump();
  EXPECT_TRUE(Update().IsEmpty());
  ExpectAsAFullRepaint("after a diagonal scroll");
}

TEST_F(EdViewTrackingTest, AJumpToPagesNotShownRedrawsTheWholeWindow) {
  CVedEdView& view = Surface(1, 1, 600, 400);
  Move(kMoveNextPage);
  Moved(kMoveNextPage);
  // The next-page move brings page 2 to the top of the window.
  EXPECT_EQ(First().page, 2);
  EXPECT_TRUE(Update().IsEmpty()) << "redrawn at once";
  EXPECT_TRUE(view.DisplayLines().IsCaretShown());
  ExpectAsAFullRepaint("after a jump");
}

TEST_F(EdViewTrackingTest, WithoutAScrollTheOldAndNewSelectionAreRepainted) {
  CVedEdView& view = Surface(1, 1, 600, 400);
  const DisplayLine before = First();
  const int inkBefore = FirstLineInk();
  engine.EditCommand(WPC_MOVE_EXTEND, kMoveLineDown, kCharacterWise);
  Moved(kMoveLineDown);
  // The view did not scroll, so only the lines of the old and new selection changed.
  EXPECT_EQ(First(), before);
  EXPECT_FALSE(view.Selection().IsEmpty());
  EXPECT_TRUE(Update().IsEmpty());
  EXPECT_NE(FirstLineInk(), inkBefore) << "the selected line is inverted";
  ExpectAsAFullRepaint("with a selection");
  // A plain move drops the selection, and the inverted line returns to its original ink count.
  Move(kMoveLineStart);
  Moved(kMoveLineStart);
  EXPECT_TRUE(view.Selection().IsEmpty());
  EXPECT_TRUE(Update().IsEmpty());
  ExpectAsAFullRepaint("after the selection went");
  EXPECT_EQ(FirstLineInk(), inkBefore);
}

TEST_F(EdViewTrackingTest, AnEditRepaintsTheChangedLinesAndDropsTheSelection) {
  CVedEdView& view = Surface(1, 1, 600, 400);
  Type("\x82\xA2");  // い
  const CaretPoint caret = Caret();
  view.OnContentChanged(&caret);
  EXPECT_TRUE(Update().IsEmpty());
  EXPECT_TRUE(view.Selection().IsEmpty());
  ExpectAsAFullRepaint("after typing");
}

TEST_F(EdViewTrackingTest, TakingOutAParagraphsFirstCharactersRepaintsItsLine) {
  struct Case {
    const char* what;
    int linesDown;
    const char* typed;
    bool selected;  // taken out as a selection, else by BackSpace
  };
  // In the later-paragraph case, a line break typed two lines down starts a new paragraph first.
  // The band is captured after that, so only the typed text and its removal are compared.
  for (const Case& c : {Case{"at the document's start", 0, "a", false},
                        Case{"at a later paragraph's start", 2, "a", false},
                        Case{"a selection from the document's start", 0, "ab", true}}) {
    CVedEdView& view = Surface(1, 1, 600, 400);
    if (c.linesDown > 0) {
      Move(kMoveLineDown, c.linesDown);
      Edited([this] { Type("\r\n"); });
    }
    const std::vector<COLORREF> before = FirstLinesBand();
    Edited([this, &c] { Type(c.typed); });
    EXPECT_GT(Differing(FirstLinesBand(), before), 0) << c.what << ": the typed text shows";
    if (c.selected) {
      // Selecting back to the line's start and deleting takes out both typed characters at once.
      engine.EditCommand(WPC_MOVE_EXTEND, kMoveLineStart, kCharacterWise);
      Moved(kMoveLineStart);
      Edited([this] { engine.EditCommand(WPC_DELETE, 1, 0); });
    } else {
      // One BackSpace removes the single typed letter.
      Edited([this] { engine.EditCommand(WPC_BACKSPACE, 1, 0); });
    }
    EXPECT_TRUE(Update().IsEmpty()) << c.what;
    // After the removal, the band must match the earlier capture pixel for pixel.
    EXPECT_EQ(Differing(FirstLinesBand(), before), 0) << c.what << ": what was taken out is gone";
    ExpectAsAFullRepaint(c.what);
    view.DestroyWindow();
  }
}

// The fixture's lines are full: a character typed at the end of one wraps
// to a line of its own, and taking it back takes that line away again.
TEST_F(EdViewTrackingTest, TypingAndTakingBackALineOfItsOwnLeavesNothingOnTheScreen) {
  // Each case runs three rounds of typing and taking back, comparing with a full repaint after
  // each pump.
  constexpr int kKeys = 3;
  struct Case {
    const char* what;
    int move;
    const char* typed;
  };
  for (const Case& c :
       {Case{"a letter at the document's end", kMoveDocumentEnd, "a"},
        Case{"a double-byte character at the document's end", kMoveDocumentEnd, "\x82\xA2"},
        Case{"a letter within the page", kMoveLineDown, "a"}}) {
    CVedEdView& view = Surface(1, 1, 600, 400);
    Move(c.move);
    Moved(c.move);
    // Pump drains the paint from the move, so each round starts from a settled window.
    Pump();
    for (int key = 0; key < kKeys; ++key) {
      Edited([this, &c] { Type(c.typed); });
      Pump();
      ExpectAsAFullRepaint(c.what);
      Edited([this] { engine.EditCommand(WPC_BACKSPACE, 1, 0); });
      Pump();
      ExpectAsAFullRepaint(c.what);
    }
    view.DestroyWindow();
  }
}

TEST_F(EdViewTrackingTest, AnEditBelowTheViewScrollsAndLeavesTheRestToTheUpdateRegion) {
  CVedEdView& view = Surface(1, 1, 600, 400);
  const DisplayLine before = First();
  Move(kMoveLineDown, 15);
  Type("\x82\xA2");
  const CaretPoint caret = Caret();
  view.OnContentChanged(&caret);
  EXPECT_GT(First().yOrigin, before.yOrigin);
  const platform::Region update = Update();
  // Row 399 is the bottom row of the 400-pixel window.
  EXPECT_TRUE(update.Contains({300, 399})) << "the strip uncovered at the bottom";
  EXPECT_FALSE(view.DisplayLines().IsCaretShown()) << "shown after the paint";
  Pump();
  EXPECT_TRUE(Update().IsEmpty());
  ExpectAsAFullRepaint("after an edit below the view");
}

TEST_F(EdViewTrackingTest, ScrollingByALineMovesTheContentAndPaintsTheStrip) {
  struct Case {
    const char* what;
    int32_t pageView, zoom;
  };
  for (const Case& c : {Case{"page view", 1, 1}, Case{"page view at zoom 2", 1, 2},
                        Case{"continuous view", 0, 1}}) {
    CVedEdView& view = Surface(c.pageView, c.zoom, 600, 400);
    const DisplayLine before = First();
    // A line forward keeps the same first page in every case, and returns 1 because the view
    // moved.
    EXPECT_EQ(view.ScrollVert(kScrollLineForward, 0), 1) << c.what;
    EXPECT_EQ(First().page, before.page) << c.what;
    EXPECT_GT(First().yOrigin, before.yOrigin) << c.what;
    EXPECT_TRUE(Update().IsEmpty()) << c.what;
    ExpectAsAFullRepaint(c.what);
    EXPECT_EQ(view.ScrollVert(kScrollLineBack, 0), 1) << c.what;
    // Back by the same step, up to the rounding of page-view positions.
    EXPECT_NEAR(First().yOrigin, before.yOrigin, 1) << c.what;
    ExpectAsAFullRepaint(c.what);
    // Each case builds a new surface, so the previous window is destroyed first.
    platform::DestroyWindow(view_->m_hWnd);
  }
}

TEST_F(EdViewTrackingTest, ScrollingToWhereTheViewIsMovesNothing) {
  CVedEdView& view = Surface(0, 1, 600, 400);
  ASSERT_EQ(view.ScrollVert(kScrollLineForward, 0), 1);
  const DisplayLine at = First();
  // Scrolling the thumb to the current top returns 0 and leaves the first line as it was.
  EXPECT_EQ(view.ScrollVert(kScrollThumbPosition, view.GetScrollTop()), 0);
  EXPECT_EQ(First(), at);
}

TEST_F(EdViewTrackingTest, AHorizontalScrollInvalidatesTheStrip) {
  CVedEdView& view = Surface(1, 2, 200, 300);
  // Unlike the vertical strip, the horizontal one is left to the update region: column 199 at the
  // right edge is pending and column 5 is not.
  ASSERT_EQ(view.ScrollHorz(kScrollLineForward, 0), 1);
  const platform::Region update = Update();
  EXPECT_TRUE(update.Contains({199, 100}));
  EXPECT_FALSE(update.Contains({5, 100}));
  Pump();
  ExpectAsAFullRepaint("after a horizontal scroll");
}

TEST_F(EdViewTrackingTest, TheScrollBarHeightsAreUnzoomedPixels) {
  CVedEdView& view = Surface(0, 2, 600, 400);
  // Heights and positions are in unzoomed pixels even at zoom 2, so a thumb position of 100 reads
  // back as 100.
  EXPECT_EQ(view.GetDocumentHeight(), kFullPageUsed + 117);
  EXPECT_EQ(view.GetScrollTop(), 0);
  view.ScrollVert(kScrollThumbPosition, 100);
  EXPECT_EQ(view.GetScrollTop(), 100);
}

TEST_F(EdViewTrackingTest, TheCaretRectangleIsGivenInTheWindow) {
  CVedEdView& view = Surface(1, 1, 600, 400);
  view.ShowCaretIfAttached();
  RECT rect;
  ASSERT_EQ(view.GetCaretWindowRect(&rect), 1);
  // The rectangle is in window pixels: the text's left offset plus the page corner at kGap.
  EXPECT_EQ(rect.left, kTextLeft + kGap);
  EXPECT_EQ(rect, platform::GetCaretState().rect);
  view.HideCaretAll();
  // HideCaretAll destroys the caret, not only hides it.
  EXPECT_FALSE(view.DisplayLines().IsCaretCreated());
  Move(kMoveDocumentEnd);
  Moved(kMoveDocumentEnd);
  ASSERT_EQ(view.GetCaretWindowRect(&rect), 1);
  // Scrolling back to the top after the move to the document's end leaves the caret's page out of
  // view.
  view.ScrollVert(kScrollThumbPosition, 0);
  EXPECT_EQ(view.GetCaretWindowRect(&rect), 0) << "the caret's page is out of view";
}

TEST_F(EdViewTrackingTest, HitTestsNameThePageAndThePointInTwips) {
  struct Case {
    const char* what;
    int32_t pageView, zoom, width, height;
    POINT at;
    int result;
    CaretPoint point;
  };
  // The cases imply 15 twips per pixel, with the page corner at (19, 19) at zoom 1. On the page,
  // (119, 219) is 100 and 200 pixels in, giving 1500 and 3000; left of the page, x 10 is 9 pixels
  // before the corner, giving −135. A point in the gap counts on the next page with a negative y.
  // At zoom 2 the corner is at 0 and the point is halved first: 301 / 2 = 150, times 15 gives
  // 2250, where scaling before halving would give 2257.
  for (const Case& c : {
           Case{"on the page",
                1,
                1,
                600,
                400,
                {119, 219},
                kHitOnPage,
                {{1500, 3000, 1500, 3000}, 1}},
           Case{"left of the page",
                1,
                1,
                600,
                400,
                {10, 100},
                kHitLeftOfPage,
                {{-135, 1215, -135, 1215}, 1}},
           Case{"right of the paper",
                1,
                1,
                900,
                400,
                {853, 100},
                kHitRightOfPage,
                {{12000, 1215, 12000, 1215}, 1}},
           Case{"in the gap above the second page",
                1,
                1,
                600,
                1300,
                {119, 1150},
                kHitOnPage,
                {{1500, -165, 1500, -165}, 2}},
           Case{"below the last page",
                0,
                1,
                600,
                800,
                {0, 700},
                kHitBelowLastPage,
                {{855, 5190, 855, 5190}, 2}},
           Case{"zoom 2 divides by the zoom first",
                1,
                2,
                600,
                400,
                {301, 301},
                kHitOnPage,
                {{2250, 2250, 2250, 2250}, 1}},
       }) {
    CVedEdView& view = Surface(c.pageView, c.zoom, c.width, c.height);
    CaretPoint point;
    EXPECT_EQ(view.HitTestPoint(c.at.x, c.at.y, &point), c.result) << c.what;
    EXPECT_EQ(point, c.point) << c.what;
    platform::DestroyWindow(view_->m_hWnd);
  }
}

TEST_F(EdViewTrackingTest, AClickOnTheRightHalfOfACharacterPutsTheCaretAfterIt) {
  CVedEdView& view = Surface(1, 1, 600, 400);
  const CaretPoint start = Caret();
  // The first character's left edge in window pixels is the caret's twips converted, plus the page
  // corner.
  const int32_t cellLeft = start.rect.left / kTwipsPerPixel + kGap;
  const int32_t y = start.rect.top / kTwipsPerPixel + kGap + 5;
  // The probe is a zero-size rectangle 10 twips inside the first character. After the engine fills
  // it in, its right edge is taken as that character cell's right edge.
  CaretPoint probe{{start.rect.left + 10, start.rect.top + 10, 0, 0}, 1};
  probe.rect.right = probe.rect.left;
  probe.rect.bottom = probe.rect.top;
  engine.EditCommand(WPC_GET_CARET_RECT, 1, reinterpret_cast<intptr_t>(&probe));
  const int32_t cellRight = probe.rect.right / kTwipsPerPixel + kGap;
  struct Case {
    const char* what;
    int32_t x;
    int32_t column;  // counted in half-width pitches
  };
  // Columns count half-width pitches, so the first character spans columns 1 to 3. A click on its
  // left half gives column 1; a click on its right half gives column 3, the same as the second
  // character's left half. A click left of the page goes to the line's start.
  for (const Case& c :
       {Case{"left half of the first", cellLeft + 2, 1},
        Case{"right half of the first", cellRight - 2, 3},
        Case{"left half of the second", cellRight + 2, 3}, Case{"left of the page", 5, 1}}) {
    // Moving to the end first means the expected column can come only from the hit test. The null
    // pointer asks for no point back.
    Move(kMoveDocumentEnd);
    EXPECT_NE(view.HitTestPoint(c.x, y, nullptr), kHitBelowLastPage) << c.what;
    EXPECT_EQ(Location().caret.column, c.column) << c.what;
    EXPECT_EQ(Location().caret.line, 1) << c.what;
  }
}

TEST_F(EdViewTrackingTest, HitInfoTellsInsideAndOutsideTheSelection) {
  CVedEdView& view = Surface(1, 1, 600, 400);
  ObjectDescription object{};
  const int32_t y = kTextTop + kGap + 5;
  // With no selection, the hit reports plain text in the description.
  EXPECT_EQ(view.GetHitInfo(kTextLeft + kGap + 5, y, &object), kHitInfoNoSelection);
  EXPECT_EQ(object[kDescType], kObjectText);
  engine.EditCommand(WPC_MOVE_EXTEND, kMoveLineEnd, kCharacterWise);
  Moved(kMoveLineEnd);
  EXPECT_EQ(view.GetHitInfo(kTextLeft + kGap + 5, y, &object), kHitInfoInSelection);
  // One hundred pixels lower lies outside the one-line selection.
  EXPECT_EQ(view.GetHitInfo(kTextLeft + kGap + 5, y + 100, &object), kHitInfoOutsideSelection);
  object = {};
  // x 700 lies past the 600-pixel client, so the hit reports no selection and leaves the
  // description unfilled.
  EXPECT_EQ(view.GetHitInfo(700, y, &object), kHitInfoNoSelection) << "beyond the client";
  EXPECT_EQ(object[kDescType], 0) << "nothing filled";
}

TEST_F(EdViewTrackingTest, TheCursorFollowsWhatLiesUnderIt) {
  CVedEdView& view = Surface(1, 1, 600, 400);
  const int32_t y = kTextTop + kGap + 5;
  auto cursorAt = [&](int32_t x, int32_t atY) {
    platform::SetCursorPos(x, atY);
    // The lambda sends WM_SETCURSOR as the window system would for a mouse move over the client
    // area, then reads back the cursor the view set.
    platform::SendMessage(view.m_hWnd, platform::WM_SETCURSOR, view.m_hWnd,
                          platform::MakeLParam(platform::HTCLIENT, platform::WM_MOUSEMOVE));
    return platform::GetCursor();
  };
  const platform::HCURSOR ibeam = platform::LoadCursor(nullptr, platform::IDC_IBEAM);
  const platform::HCURSOR arrow = platform::LoadCursor(nullptr, platform::IDC_ARROW);
  EXPECT_EQ(cursorAt(kTextLeft + kGap + 5, y), ibeam) << "over the text";
  EXPECT_EQ(cursorAt(kGap + 30, y), view.MarginCursor()) << "in the margin left of the text";
  EXPECT_EQ(cursorAt(5, y), arrow) << "left of the page";
  view.DisableInput();
  // With input disabled, the no-entry cursor shows even over text.
  EXPECT_EQ(cursorAt(kTextLeft + kGap + 5, y), platform::LoadCursor(nullptr, platform::IDC_NO));
  view.EnableInput();
  engine.EditCommand(WPC_MOVE_EXTEND, kMoveLineEnd, kCharacterWise);
  Moved(kMoveLineEnd);
  // Over a selection, the arrow replaces the I-beam.
  EXPECT_EQ(cursorAt(kTextLeft + kGap + 5, y), arrow) << "over the selection";
}

}  // namespace
}  // namespace views_test
