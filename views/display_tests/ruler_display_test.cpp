// The framework view's rulers on an X server of the test's own: the
// scale's ticks and the caret's column as the server shows them, and the
// left-indent marker dragged with xdotool's pointer, which sets the
// paragraph's indent in the engine.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "engine/paragraph_layout.h"
#include "framed_view.h"
#include "model/text_navigator.h"
#include "platform/window.h"
#include "views/ruler_wnd.h"

namespace views_display {
namespace {

using platform::POINT;
using platform::RECT;

// The frame stands at the root's origin, so frame pixels are also the root pixels that xdotool's
// pointer uses.
constexpr RECT kFrameRect{0, 0, 600, 400};
constexpr char kTitle[] = "Rulers";
// Black and white read the same whether red sits in the low or the high byte, so these values
// serve both as ruler colours and as the server's pixels.
constexpr unsigned long kTickPixel = 0x000000;
constexpr unsigned long kBandPixel = 0xFFFFFF;
// Rows in the ruler's own pixels: the scale's ticks, the caret's column mark and the left-indent
// marker.
constexpr int32_t kTickRow = 13;
constexpr int32_t kMarkRow = 8;
constexpr int32_t kIndentMarkerRow = 15;
// LeftIndent is compared with this count directly, so the engine keeps the indent in characters.
constexpr int kDraggedCharacters = 3;
constexpr int kCaretSteps = 2;

class RulerDisplayTest : public platform::x11::DisplayFixture {
 protected:
  void SetUp() override {
    DisplayFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    environment_ = std::make_unique<doc_root_test::TestEnvironment>();
  }
  // The frame goes first, while the environment and the server it was made on still stand.
  void TearDown() override {
    framed_.reset();
    environment_.reset();
    DisplayFixture::TearDown();
  }

  bool RunUntil(const std::function<bool()>& done) {
    return PumpUntil([&] {
      if (framed_ != nullptr) framed_->Run();
      return done();
    });
  }

  // Dereferenced unchecked, so only valid while the frame and its document are alive.
  CVedWpView& view() const { return *framed_->view(); }
  CHorzRuler& ruler() const { return view().HorzRuler(); }

  // A point of the ruler's in the frame, which stands at the root's origin.
  POINT InFrame(POINT point) const {
    platform::MapWindowPoints(ruler().m_hWnd, framed_->frame(), &point, 1);
    return point;
  }
  bool ServerShows(POINT at, unsigned long pixel) {
    return RunUntil([&] { return PixelOnServer(native_, at.x, at.y) == pixel; });
  }
  // The document holds one paragraph, so the record is always that paragraph's.
  int32_t LeftIndent() {
    ParagraphLayoutRecord record;
    framed_->engine()->EditCommand(WPC_GET_PARAGRAPH, 0, reinterpret_cast<intptr_t>(&record));
    return record.leftIndent;
  }

  std::unique_ptr<doc_root_test::TestEnvironment> environment_;
  std::unique_ptr<FramedView> framed_;
  unsigned long native_ = 0;
};

TEST_F(RulerDisplayTest, TheScaleAndCaretShowAndADraggedMarkerSetsTheIndent) {
  framed_ = std::make_unique<FramedView>(kFrameRect, kTitle, std::vector<std::string>{"abcdef"});
  ASSERT_TRUE(platform::IsWindow(framed_->frame()));
  native_ = backend_->NativeWindowOf(framed_->frame());
  ASSERT_TRUE(WaitUntilViewable(native_));
  ASSERT_TRUE(RunUntil([&] { return view().Surface()->Engine() != nullptr; }));
  // The view's present colours are read back so that only the ruler's pair changes.
  ViewColourSet colours;
  view().SaveDisplayState(&colours, nullptr);
  view().ApplyColours(colours, RulerColourPair{kTickPixel, kBandPixel});
  // LeftX and the marker row mean nothing until the markers are drawn.
  ASSERT_TRUE(RunUntil([&] { return ruler().MarkersShown(); }));

  const SurfaceGeometry& geometry = view().Surface()->Geometry();
  const int32_t dpi = platform::GetDeviceCaps(platform::GetDesktopDC(), platform::LOGPIXELSX);
  // Column of tick i: the text area's left edge plus i character pitches in pixels at this zoom
  // and dpi, less the ruler's scroll origin; tickX(5) is the tick after five characters.
  auto tickX = [&](int i) {
    return geometry.page.textArea.left +
           RulerTwipsToPixels(i * geometry.page.charPitch, geometry.zoom, dpi) - ruler().Origin();
  };
  EXPECT_TRUE(ServerShows(InFrame({tickX(5), kTickRow}), kTickPixel));
  EXPECT_TRUE(ServerShows(InFrame({tickX(5) + 3, kTickRow}), kBandPixel));
  // The caret's column, inverted in the band.
  framed_->engine()->EditCommand(WPC_MOVE, kMoveNextChar, kCaretSteps);
  platform::RECT caret{};
  // Waits until the caret has been laid out past the first column, not only until it exists.
  ASSERT_TRUE(RunUntil([&] {
    return view().Surface()->GetCaretWindowRect(&caret) != 0 && caret.left > tickX(0) + 1;
  }));
  // The mark is one pixel wide: ink at its column and band just right of it.
  EXPECT_TRUE(ServerShows(InFrame({caret.left, kMarkRow}), kTickPixel));
  EXPECT_TRUE(ServerShows(InFrame({caret.left + 1, kMarkRow}), kBandPixel));

  const POINT from = InFrame({ruler().LeftX() - ruler().Origin(), kIndentMarkerRow});
  // Three character pitches plus two pixels, so the pointer ends beyond the third column.
  const int32_t distance =
      RulerTwipsToPixels(kDraggedCharacters * geometry.page.charPitch, geometry.zoom, dpi) + 2;
  // The halfway move gives the ruler motion under the held button before the release.
  ASSERT_TRUE(Run("xdotool mousemove " + std::to_string(from.x) + " " + std::to_string(from.y) +
                  " mousedown 1 mousemove " + std::to_string(from.x + distance / 2) + " " +
                  std::to_string(from.y) + " mousemove " + std::to_string(from.x + distance) + " " +
                  std::to_string(from.y) + " mouseup 1"));
  EXPECT_TRUE(RunUntil([&] { return LeftIndent() == kDraggedCharacters; })) << LeftIndent();
  // The release ends the drag as well as setting the indent.
  EXPECT_EQ(ruler().DragKind(), kRulerDragNone);
}

}  // namespace
}  // namespace views_display
