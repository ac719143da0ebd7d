// The rulers in a shown framework view: the scale's ticks and the caret
// mark by sampled pixels, the indent markers where the engine's paragraph
// puts them, and dragging them, which sets the paragraph through the
// engine.
#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <vector>

#include "engine/paragraph_layout.h"
#include "model/text_navigator.h"
#include "platform/font_service.h"
#include "platform/muldiv.h"
#include "platform/paint.h"
#include "platform/synthetic_fonts.h"
#include "platform/system_info.h"
#include "platform/texts.h"
#include "views/ruler_wnd.h"
#include "wp_view_fixture.h"

namespace views_test {
namespace {

using platform::COLORREF;
using platform::POINT;

// Distinct colours let a sampled pixel show whether a tick, a digit or the band drew it.
constexpr COLORREF kTick = 0x0000C0;
constexpr COLORREF kNumber = 0x00C000;
constexpr COLORREF kBand = 0xFFFFFF;
constexpr COLORREF kInverseBand = 0x000000;
// Rows are in the ruler's client coordinates. Every tick reaches kTickRow, but only the longer
// ticks reach kLongTickRow.
constexpr int32_t kTickRow = 13;
constexpr int32_t kLongTickRow = 15;
constexpr int32_t kMarkRow = 8;
constexpr int32_t kIndentMarkerRow = 15;
constexpr int32_t kFirstLineMarkerRow = 4;
constexpr int32_t kBoxRow = 20;
// A pixel this far right of a tick must already be the band, so ticks stay narrow.
constexpr int32_t kRightOfTicks = 3;

// Mask bits tell WPC_SET_PARAGRAPH which of the record's indents to apply.
constexpr int kMaskFirstLine = 256;
constexpr int kMaskLeft = 512;
constexpr int kMaskRight = 1024;

// The numbers' face, served by the synthetic fixed face.
class GothicFontService final : public platform::FontService {
 public:
  // Lists the synthetic faces plus an MS Gothic entry, and Open serves that name from the
  // synthetic fixed face. Every other name passes through unchanged.
  GothicFontService() : faces_(synthetic_.Faces()) {
    faces_.push_back({platform::kFaceMsGothic, platform::SHIFTJIS_CHARSET, platform::FIXED_PITCH});
  }
  const std::vector<platform::FaceDescription>& Faces() const override { return faces_; }
  std::shared_ptr<const platform::FontFace> Open(std::string_view name) const override {
    return synthetic_.Open(name == platform::kFaceMsGothic ? platform::kSyntheticFixedFace : name);
  }

 private:
  platform::SyntheticFontService synthetic_;
  std::vector<platform::FaceDescription> faces_;
};

class RulerTest : public WpViewTest {
 protected:
  GothicFontService gothic_;
  // Declared after gothic_ and built before the constructor body, so the face service is in place
  // before the view opens.
  platform::ScopedFontService useGothic_{gothic_};

  // Pumping after the resize lets the rulers lay themselves out before any test samples them.
  RulerTest() {
    OpenShown();
    platform::MoveWindow(view_->m_hWnd, 0, 0, 700, 500, true);
    Pump();
  }

  CHorzRuler& horz() { return view_->HorzRuler(); }
  CVertRuler& vert() { return view_->VertRuler(); }

  // A pixel of a ruler's window as the top-level window's image holds it.
  COLORREF RulerPixel(const framework::CWnd& ruler, int32_t x, int32_t y) {
    POINT at{x, y};
    platform::ClientToScreen(ruler.m_hWnd, &at);
    POINT corner{0, 0};
    platform::ClientToScreen(mainHandle_, &corner);
    return platform::GetPixel(platform::GetWindowSurface(mainHandle_), at.x - corner.x,
                              at.y - corner.y);
  }

  int32_t Dpi() const {
    return platform::GetDeviceCaps(platform::GetDesktopDC(), platform::LOGPIXELSX);
  }
  int32_t Zoom() const { return view_->Surface()->Geometry().zoom; }
  int32_t Pitch() const { return view_->Surface()->Geometry().page.charPitch; }
  // Converts twips to ruler pixels at the current zoom and the desktop's horizontal DPI.
  int32_t Pixels(int32_t twips) const { return RulerTwipsToPixels(twips, Zoom(), Dpi()); }
  // The ruler's client x of a tick.
  int32_t TickX(int i) const {
    // Tick i lies i character pitches past the text area's left edge, shifted by the ruler's
    // scroll origin.
    return view_->Surface()->Geometry().page.textArea.left + Pixels(i * Pitch()) -
           view_->HorzRuler().Origin();
  }

  // Sets the test colours on both rulers and refreshes the caret marks. It then repaints the
  // horizontal ruler at once with RDW_UPDATENOW so that samples see the new colours.
  void UseColours() {
    horz().SetColours(kTick, kNumber, kBand);
    vert().SetColours(kTick, kNumber, kBand);
    view_->SendMessage(WM_WPC_CARETMOVED, 0, 0);
    platform::RedrawWindow(
        horz().m_hWnd, nullptr, 0,
        platform::RDW_INVALIDATE | platform::RDW_ERASE | platform::RDW_UPDATENOW);
    Pump();
  }

  ParagraphLayoutRecord Paragraph() {
    ParagraphLayoutRecord record;
    // The engine fills the record through a pointer passed as intptr_t.
    engine().EditCommand(WPC_GET_PARAGRAPH, 0, reinterpret_cast<intptr_t>(&record));
    return record;
  }
  // Indents are given in characters. The cast to uint16_t assumes they are small and non-negative.
  void SetParagraph(int first, int left, int right) {
    ParagraphLayoutRecord record;
    record.mask = kMaskFirstLine | kMaskLeft | kMaskRight;
    record.firstIndent = static_cast<uint16_t>(first);
    record.leftIndent = static_cast<uint16_t>(left);
    record.rightIndent = static_cast<uint16_t>(right);
    engine().EditCommand(WPC_SET_PARAGRAPH, 1, reinterpret_cast<intptr_t>(&record));
    Pump();
  }
  // The caret block's rectangle is in twips, as its use with Pixels below shows.
  platform::RECT Block() {
    platform::RECT block{};
    engine().EditCommand(WPC_GET_CARET_BLOCK_RECT, 0, reinterpret_cast<intptr_t>(&block));
    return block;
  }

  // A press, moves and a release on the horizontal ruler, x in page pixels.
  void Press(int32_t x, int32_t y) {
    horz().SendMessage(platform::WM_LBUTTONDOWN, platform::MK_LBUTTON,
                       platform::MakeLParam(x - horz().Origin(), y));
  }
  void MoveTo(int32_t x, int32_t y) {
    horz().SendMessage(platform::WM_MOUSEMOVE, platform::MK_LBUTTON,
                       platform::MakeLParam(x - horz().Origin(), y));
  }
  void Release(int32_t x, int32_t y) {
    horz().SendMessage(platform::WM_LBUTTONUP, 0, platform::MakeLParam(x - horz().Origin(), y));
    // Pumping after the release lets the paragraph change reach the engine and the rulers.
    Pump();
  }
  void Drag(int32_t fromX, int32_t y, int32_t toX) {
    Press(fromX, y);
    MoveTo(toX, y);
    Release(toX, y);
  }
  // The pixel width of n characters at the current zoom.
  int32_t Chars(int n) const { return Pixels(n * Pitch()); }
};

// ---- The scale and the caret mark

TEST_F(RulerTest, TicksLieAPitchApartAtEachZoomAndEveryFifthIsLonger) {
  UseColours();
  for (int zoom : {1, 2}) {
    view_->SetViewScale(1, zoom, 1, 1);
    Pump();
    ASSERT_EQ(Zoom(), zoom);
    // At zoom 2 the ticks are twice as far apart and count the same characters.
    EXPECT_EQ(TickX(5) - TickX(0), zoom == 1 ? 43 : 87) << "zoom " << zoom;
    // Every sampled tick reaches the short row, only multiples of five reach the long row, and a
    // pixel just to the right is background.
    for (int i : {1, 2, 4, 5, 6, 9, 11, 15}) {
      const int32_t x = TickX(i);
      EXPECT_EQ(RulerPixel(horz(), x, kTickRow), kTick) << "zoom " << zoom << " tick " << i;
      EXPECT_EQ(RulerPixel(horz(), x, kLongTickRow), i % 5 == 0 ? kTick : kBand)
          << "zoom " << zoom << " tick " << i;
      EXPECT_EQ(RulerPixel(horz(), x + kRightOfTicks, kTickRow), kBand);
    }
    // Tick 10 is checked on its own because it is long as well.
    EXPECT_EQ(RulerPixel(horz(), TickX(10), kLongTickRow), kTick);
  }
}

TEST_F(RulerTest, TheTenthTickIsNumbered) {
  UseColours();
  // Rows 5 to 12 of the band are the background but for the digits.
  int inked = 0;
  int inkedBesideNine = 0;
  // Counts ink within six pixels of tick 10. The second window is the same one shifted left by
  // half a tick gap plus six pixels, so it ends half a gap before tick 10 and lies around tick 9.
  for (int32_t y = 5; y < kTickRow; ++y) {
    for (int32_t x = TickX(10) - 6; x <= TickX(10) + 6; ++x) {
      inked += RulerPixel(horz(), x, y) != kBand ? 1 : 0;
      inkedBesideNine += RulerPixel(horz(), x - (TickX(10) - TickX(9)) / 2 - 6, y) != kBand;
    }
  }
  // More than four inked pixels means a number is drawn at tick 10, and none near tick 9 means
  // that tick carries no number.
  EXPECT_GT(inked, 4);
  EXPECT_EQ(inkedBesideNine, 0);
}

TEST_F(RulerTest, TheCaretsColumnAndLineAreInvertedOnTheRulers) {
  // Three lines give the caret room to move three characters right and two lines down.
  engine().EditCommand(WPC_INSERT_TEXT, 1, reinterpret_cast<intptr_t>("abcdef\r\nab\r\nab"));
  engine().EditCommand(WPC_MOVE, kMoveDocumentStart, 0);
  for (int zoom : {1, 2}) {
    view_->SetViewScale(1, zoom, 1, 1);
    UseColours();
    engine().EditCommand(WPC_MOVE, kMoveNextChar, 3);
    Pump();
    platform::RECT caret;
    ASSERT_NE(view_->Surface()->GetCaretWindowRect(&caret), 0);
    ASSERT_TRUE(horz().MarkShown());
    // Only the caret's own column is inverted. The ruler is sampled at the caret's window x, so
    // this relies on the ruler's client x matching the surface's.
    EXPECT_EQ(RulerPixel(horz(), caret.left, kMarkRow), kInverseBand) << "zoom " << zoom;
    EXPECT_EQ(RulerPixel(horz(), caret.left + 1, kMarkRow), kBand);
    EXPECT_EQ(RulerPixel(horz(), caret.left - 1, kMarkRow), kBand);
    // The move right is relative, so the caret goes back to the start before the next zoom.
    engine().EditCommand(WPC_MOVE, kMoveDocumentStart, 0);
    Pump();
  }
  // The vertical ruler shows only in page view.
  view_->SetViewScale(1, 1, 1, 1);
  UseColours();
  engine().EditCommand(WPC_MOVE, kMoveLineDown, 2);
  Pump();
  platform::RECT caret;
  ASSERT_NE(view_->Surface()->GetCaretWindowRect(&caret), 0);
  ASSERT_TRUE(vert().MarkShown());
  // The vertical mark is two pixels high, starting at the caret's top.
  EXPECT_EQ(RulerPixel(vert(), 10, caret.top), kInverseBand);
  EXPECT_EQ(RulerPixel(vert(), 10, caret.top + 1), kInverseBand);
  EXPECT_EQ(RulerPixel(vert(), 10, caret.top + 2), kBand);
}

TEST_F(RulerTest, TheViewsRulerColoursReachBothRulersAndComeBack) {
  ViewColourSet colours;
  view_->SaveDisplayState(&colours, nullptr);
  const RulerColourPair pair{kTick, kBand};
  // A colour pair sets the ticks and the numbers to the pair's text colour and the band to its
  // background. SaveDisplayState returns the same pair.
  view_->ApplyColours(colours, pair);
  Pump();
  EXPECT_EQ(horz().Colours(), (RulerColours{kTick, kTick, kBand}));
  EXPECT_EQ(vert().Colours(), (RulerColours{kTick, kTick, kBand}));
  RulerColourPair saved;
  view_->SaveDisplayState(nullptr, &saved);
  EXPECT_EQ(saved.text, kTick);
  EXPECT_EQ(saved.background, kBand);
  EXPECT_EQ(RulerPixel(horz(), TickX(3), kTickRow), kTick);
}

TEST_F(RulerTest, InContinuousViewTheVerticalRulerIsAPlainFace) {
  UseColours();
  // Mode 0 is the continuous view. Forcing the ruler visible afterwards still shows only the
  // button face colour and no caret mark.
  view_->SetViewMode(0, 1, 1, 1);
  EXPECT_EQ(view_->VertRulerVisible(), 0) << "continuous view shows no vertical ruler";
  view_->SetRulerVisibility(1, 1);
  vert().Update();
  Pump();
  const COLORREF face = platform::GetSysColor(platform::COLOR_BTNFACE);
  for (int32_t y : {5, 40, 120}) EXPECT_EQ(RulerPixel(vert(), 10, y), face) << y;
  EXPECT_FALSE(vert().MarkShown());
}

// ---- The markers

TEST_F(RulerTest, MarkersStandWhereTheParagraphsIndentsAre) {
  // With indents of 2, 1 and 3 characters, the markers stand that many pitches in from the block's
  // edges: the first-line and left markers from the left edge, the right marker from the right
  // edge.
  SetParagraph(2, 1, 3);
  ASSERT_TRUE(horz().MarkersShown());
  const platform::RECT block = Block();
  EXPECT_EQ(horz().FirstLineX(), Pixels(block.left + Pitch() * 2));
  EXPECT_EQ(horz().LeftX(), Pixels(block.left + Pitch() * 1));
  EXPECT_EQ(horz().RightX(), Pixels(block.right - Pitch() * 3));
}

TEST_F(RulerTest, MarkersHideWhenTheCaretContextSpansObjects) {
  ASSERT_TRUE(horz().MarkersShown());
  engine().EditCommand(WPC_INSERT_TEXT, 1, reinterpret_cast<intptr_t>("ab\r\n"));
  // The two 2s are packed into the high and low 16-bit halves of the argument.
  engine().TableCommand(WPC_CREATE_TABLE, 1, (2 << 16) | 2);
  engine().EditCommand(WPC_MOVE, kMoveDocumentStart, 0);
  engine().EditCommand(WPC_MOVE_EXTEND, kMoveDocumentEnd, 1);
  Pump();
  ObjectDescription context{};
  // If the engine reports the whole selection as one object, the test cannot reach its case and is
  // skipped.
  if (engine().EditCommand(WPC_GET_CARET_CONTEXT, 0, reinterpret_cast<intptr_t>(&context)) == 0) {
    GTEST_SKIP() << "the engine describes this selection as one object";
  }
  EXPECT_FALSE(horz().MarkersShown());
  // Collapsing the selection to one place brings the markers back.
  engine().EditCommand(WPC_MOVE, kMoveDocumentStart, 0);
  Pump();
  EXPECT_TRUE(horz().MarkersShown());
}

// ---- Dragging

struct DragCase {
  const char* what;
  int first, left, right;  // the paragraph before
  int marker;              // RulerDragKind
  int chars;               // how far the drag goes, in characters
  int wantFirst, wantLeft, wantRight;
};

class RulerDragTest : public RulerTest, public ::testing::WithParamInterface<DragCase> {};

// Each marker is grabbed on its own row. The box uses the left marker's x on kBoxRow, and the box
// shifts the first-line and left indents together.
TEST_P(RulerDragTest, ADropSetsTheParagraphInWholeCharacters) {
  const DragCase& c = GetParam();
  SetParagraph(c.first, c.left, c.right);
  ASSERT_TRUE(horz().MarkersShown());
  int32_t from = 0;
  int32_t y = kIndentMarkerRow;
  switch (c.marker) {
    case kRulerDragFirstLine:
      from = horz().FirstLineX();
      y = kFirstLineMarkerRow;
      break;
    case kRulerDragRight:
      from = horz().RightX();
      break;
    case kRulerDragBox:
      from = horz().LeftX();
      y = kBoxRow;
      break;
    default:
      from = horz().LeftX();
      break;
  }
  // A little past the character's place, which snaps back to it.
  Drag(from, y, from + Chars(c.chars) + (c.chars >= 0 ? 2 : -2));
  const ParagraphLayoutRecord after = Paragraph();
  EXPECT_EQ(after.firstIndent, c.wantFirst) << c.what;
  EXPECT_EQ(after.leftIndent, c.wantLeft) << c.what;
  EXPECT_EQ(after.rightIndent, c.wantRight) << c.what;
  // After the drop no drag remains and the mouse capture is released.
  EXPECT_EQ(horz().DragKind(), kRulerDragNone);
  EXPECT_EQ(platform::GetCapture(), platform::kNoWindow);
}

// The right marker counts inward from the block's right edge, so dragging it two characters left
// turns 1 into 3. A box drag of -2 with the first line already at 0 changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Markers, RulerDragTest,
    ::testing::Values(DragCase{"first line right", 0, 0, 0, kRulerDragFirstLine, 3, 3, 0, 0},
                      DragCase{"left right", 2, 0, 0, kRulerDragLeft, 4, 2, 4, 0},
                      DragCase{"right leftwards", 0, 0, 1, kRulerDragRight, -2, 0, 0, 3},
                      DragCase{"box, first line further in", 4, 1, 0, kRulerDragBox, 2, 6, 3, 0},
                      DragCase{"box, hanging", 0, 3, 0, kRulerDragBox, 2, 2, 5, 0},
                      DragCase{"box, hanging, stops at the block", 0, 3, 0, kRulerDragBox, -2, 0, 3,
                               0}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::to_string(info.index); });

TEST_F(RulerTest, TheLeftIndentStopsOneCharacterBeforeTheRightMarker) {
  SetParagraph(0, 0, 2);
  // The block's width in twips divided by the pitch gives its width in characters.
  const int32_t blockChars = (Block().right - Block().left) / Pitch();
  Drag(horz().LeftX(), kIndentMarkerRow, horz().RightX() + Chars(5));
  // Dragging past the right marker clamps the left indent one character inside it; for example, a
  // 40-character block with a right indent of 2 gives 37.
  EXPECT_EQ(Paragraph().leftIndent, blockChars - 2 - 1);
}

TEST_F(RulerTest, TheRightButtonCancelsAndAReleaseAtTheStartSendsNothing) {
  ASSERT_TRUE(horz().MarkersShown());
  const int32_t left = horz().LeftX();
  Press(left, kIndentMarkerRow);
  MoveTo(left + Chars(3), kIndentMarkerRow);
  EXPECT_EQ(horz().DragValue(), 3);
  // A right press during the drag cancels it, so the later left release sets nothing.
  horz().SendMessage(platform::WM_RBUTTONDOWN, platform::MK_RBUTTON | platform::MK_LBUTTON,
                     platform::MakeLParam(left - horz().Origin(), kIndentMarkerRow));
  EXPECT_EQ(horz().DragKind(), kRulerDragNone);
  EXPECT_EQ(platform::GetCapture(), platform::kNoWindow);
  Release(left + Chars(3), kIndentMarkerRow);
  EXPECT_EQ(Paragraph().leftIndent, 0);

  // A drag that ends where it began sends no command, which leaves nothing to undo.
  Press(left, kIndentMarkerRow);
  MoveTo(left + Chars(2), kIndentMarkerRow);
  MoveTo(left, kIndentMarkerRow);
  Release(left, kIndentMarkerRow);
  EXPECT_EQ(engine().EditCommand(WPC_CAN_UNDO, 0, 0), 0) << "nothing was sent to the engine";
}

TEST_F(RulerTest, APressBesideTheMarkersStartsNoDrag) {
  // Six characters right of the left marker is far enough that no marker is under the press.
  Press(horz().LeftX() + Chars(6), kIndentMarkerRow);
  EXPECT_EQ(horz().DragKind(), kRulerDragNone);
  EXPECT_EQ(platform::GetCapture(), platform::kNoWindow);
}

// Before the view is first shown the surface has no style, so no
// character pitch: the rulers draw nothing and nothing can be dragged.
TEST_F(WpViewTest, RulersOfAViewNotYetShownTakeNoDrag) {
  OpenHidden();
  CHorzRuler& ruler = view_->HorzRuler();
  EXPECT_EQ(view_->Surface()->Geometry().page.charPitch, 0);
  ruler.Update();
  // The messages go straight to the ruler, and none of them starts a drag or takes capture while
  // there is no pitch.
  ruler.SendMessage(platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, platform::MakeLParam(0, 15));
  ruler.SendMessage(platform::WM_MOUSEMOVE, platform::MK_LBUTTON, platform::MakeLParam(40, 15));
  ruler.SendMessage(platform::WM_LBUTTONUP, 0, platform::MakeLParam(40, 15));
  EXPECT_FALSE(ruler.MarkersShown());
  EXPECT_EQ(ruler.DragKind(), kRulerDragNone);
  EXPECT_FALSE(ruler.Scale().Exists());
  EXPECT_EQ(platform::GetCapture(), platform::kNoWindow);
}

}  // namespace
}  // namespace views_test
