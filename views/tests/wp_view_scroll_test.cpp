// The framework view's vertical scroll bar against the surface's
// scrolling, worked with the mouse, the wheel and the keys at every zoom
// in both views: the thumb dragged to the track's end shows the text's
// end and stays there, and nothing scrolls past where the thumb can go.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/control_notify.h"
#include "platform/input.h"
#include "platform/scroll_bar.h"
#include "platform/scroll_bar_layout.h"
#include "wp_view_fixture.h"

namespace views_test {
namespace {

constexpr char kA[] = "\x82\xA0";  // あ
// Three full pages and a short fourth.
constexpr int kDocumentLines = 3 * doc_root_test::kStyleLinesPerPage + 5;
constexpr int kWheelNotch = 120;
// More than the document's pages.
constexpr int kPageDowns = 6;
// Far enough to scroll any of these documents from one end to the other.
constexpr int kEnoughSteps = 2000;

struct ScrollCase {
  const char* name;
  int mode;  // 1 page view, 0 continuous; zoom 2 and above is continuous
  int zoom;
};

class WpViewScrollTest : public WpViewTest, public ::testing::WithParamInterface<ScrollCase> {
 protected:
  WpViewScrollTest() {
    OpenShown();
    platform::MoveWindow(view_->m_hWnd, 0, 0, 600, 400, true);
    std::string text;
    for (int i = 0; i < kDocumentLines * doc_root_test::kStyleCharsPerLine; ++i) text += kA;
    engine().EditCommand(WPC_INSERT_TEXT, 1, reinterpret_cast<intptr_t>(text.c_str()));
    Pump();
    view_->SetViewScale(GetParam().mode, GetParam().zoom, 1, 1);
    Pump();
  }

  CVertScrollBar& Bar() { return view_->VertScrollBar(); }
  platform::SCROLLINFO Info() {
    platform::SCROLLINFO info;
    EXPECT_TRUE(Bar().GetScrollInfo(&info, platform::SIF_ALL));
    return info;
  }
  // The thumb's last position: the page's last unit shows the maximum.
  int32_t TrackEnd() {
    const platform::SCROLLINFO info = Info();
    return info.nMax - static_cast<int32_t>(info.nPage) + 1;
  }
  // Page view's positions are thousandths of a page slot, more than a
  // pixel each: a view may stand a thousandth past the thumb's place.
  int32_t Rounding() { return view_->Surface()->Geometry().pageView != 0 ? 1 : 0; }
  VertScrollRange Range() {
    const std::optional<VertScrollRange> range = view_->Surface()->GetVertScrollRange();
    EXPECT_TRUE(range.has_value());
    return range.value_or(VertScrollRange{});
  }

  // Grabs the thumb and lets it go `by` pixels further along the bar.
  void DragThumb(int32_t by) {
    const platform::HWND bar = Bar().m_hWnd;
    platform::RECT client;
    platform::GetClientRect(bar, &client);
    platform::ScrollValues values;
    values.Apply(Info());
    const platform::ScrollLayout layout(client, true, values, values.pos);
    const platform::RECT thumb = layout.RectOf(platform::ScrollPart::kThumb);
    ASSERT_FALSE(thumb.IsEmpty()) << "the bar has a thumb";
    platform::POINT grab{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    platform::ClientToScreen(bar, &grab);
    platform::mouse_event(platform::MOUSEEVENTF_ABSOLUTE | platform::MOUSEEVENTF_MOVE, grab.x,
                          grab.y, 0, 0);
    platform::mouse_event(platform::MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    Pump();
    platform::mouse_event(platform::MOUSEEVENTF_ABSOLUTE | platform::MOUSEEVENTF_MOVE, grab.x,
                          grab.y + by, 0, 0);
    Pump();
    platform::mouse_event(platform::MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    Pump();
  }

  // Whether the end shows: the caret's line from its top to its bottom in
  // continuous view; in page view, where every page scrolls whole, the
  // last page's foot.
  bool EndShows() {
    const CDisplayLineList& lines = view_->Surface()->DisplayLines();
    if (view_->Surface()->Geometry().pageView == 0) return CaretLineShows();
    const DisplayLine& last = lines.Lines().back();
    return last.page == engine().EditCommand(WPC_GET_PAGE_COUNT, 0, 0) &&
           last.visible.bottom == view_->Surface()->Geometry().page.paperHeight;
  }
  // Whether the caret's line shows from its top to its bottom.
  bool CaretLineShows() {
    const CDisplayLineList& lines = view_->Surface()->DisplayLines();
    const platform::RECT& caret = lines.CaretRect();
    for (const DisplayLine& line : lines.Lines()) {
      if (line.page != lines.CaretPage()) continue;
      return caret.top >= line.visible.top && caret.bottom <= line.visible.bottom;
    }
    return false;
  }

  void Wheel(int notches) {
    view_->Surface()->SendMessage(
        platform::WM_MOUSEWHEEL,
        platform::MakeWParam(0, static_cast<uint16_t>(notches * kWheelNotch)), 0);
    Pump();
  }
  // Scrolls by wheel until the view stands still.
  void WheelToTheEnd(int direction) {
    for (int i = 0; i < kEnoughSteps; ++i) {
      const int32_t before = Range().current;
      Wheel(-direction);
      if (Range().current == before) return;
    }
    ADD_FAILURE() << "the wheel never stopped";
  }
};

TEST_P(WpViewScrollTest, TheThumbDraggedToTheTracksEndShowsTheTextsEndAndStaysThere) {
  engine().EditCommand(WPC_MOVE, kMoveDocumentEnd, 0);
  Pump();
  ASSERT_TRUE(CaretLineShows()) << "the view follows the caret to the text's end";
  DragThumb(-10000);
  ASSERT_EQ(Info().nPos, 0) << "at the top";
  ASSERT_FALSE(EndShows());

  DragThumb(10000);
  EXPECT_EQ(Info().nPos, TrackEnd()) << "the thumb stays at the track's end";
  EXPECT_NEAR(Range().current, TrackEnd(), Rounding()) << "the surface stands where the thumb does";
  EXPECT_TRUE(EndShows()) << "the text's end shows";
  const VertScrollRange range = Range();
  EXPECT_EQ(Info().nMax, range.end);
  EXPECT_EQ(static_cast<int32_t>(Info().nPage), range.view);
}

TEST_P(WpViewScrollTest, TheWheelEndsWhereTheTrackEndsAndTheKeysGoNoFurther) {
  WheelToTheEnd(1);
  EXPECT_NEAR(Range().current, TrackEnd(), Rounding())
      << "the wheel's last position is the thumb's";
  EXPECT_EQ(Info().nPos, TrackEnd());
  WheelToTheEnd(-1);
  EXPECT_EQ(Range().current, 0);
  EXPECT_EQ(Info().nPos, 0);

  // Page Down moves the caret a page at a time down to the short last
  // page, which then shows no lower than the thumb can go.
  for (int i = 0; i < kPageDowns; ++i) Press(platform::VK_NEXT);
  EXPECT_LE(Range().current, TrackEnd() + Rounding());
  EXPECT_TRUE(CaretLineShows());
  platform::keybd_event(platform::VK_CONTROL, 0, 0, 0);
  platform::keybd_event(platform::VK_END, 0, 0, 0);
  platform::keybd_event(platform::VK_END, 0, platform::KEYEVENTF_KEYUP, 0);
  platform::keybd_event(platform::VK_CONTROL, 0, platform::KEYEVENTF_KEYUP, 0);
  Pump();
  EXPECT_LE(Range().current, TrackEnd() + Rounding());
  EXPECT_TRUE(CaretLineShows()) << "Ctrl+End shows the text's end";
}

INSTANTIATE_TEST_SUITE_P(
    Zooms, WpViewScrollTest,
    ::testing::Values(ScrollCase{"PageViewZoom1", 1, 1}, ScrollCase{"ContinuousZoom1", 0, 1},
                      ScrollCase{"Zoom2", 1, 2}, ScrollCase{"ContinuousZoom2", 0, 2},
                      ScrollCase{"Zoom4", 1, 4}, ScrollCase{"ContinuousZoom4", 0, 4},
                      ScrollCase{"Zoom15", 1, 15}, ScrollCase{"ContinuousZoom15", 0, 15}),
    [](const ::testing::TestParamInfo<ScrollCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace views_test
