// The framework view over a framework document, in a real frame on an X
// server of the test's own: typed into with xdotool (Latin text from the
// keyboard, a double-byte character committed by the desktop's input
// method), its caret moved with the arrow keys, a long document paged
// through by keys and by the wheel, resized and closed from the server's
// side, with the engine's document, the view's position and the frame's
// pixels on the server checked.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "display_fixture.h"
#include "framed_view.h"
#include "platform/archive.h"
#include "platform/caret.h"
#include "platform/file.h"
#include "platform/window.h"
#include "uim_server.h"

namespace views_display {
namespace {

using platform::POINT;
using platform::RECT;

constexpr RECT kFrameRect{0, 0, 600, 400};
constexpr char kTitle[] = "Lexora";
constexpr unsigned long kPaperPixel = 0xFFFFFF;
constexpr unsigned long kInkPixel = 0x000000;
// "axbあ" as the engine stores it, あ as its CP932 bytes.
constexpr char kLatinTyped[] = "ab";
constexpr char kWithCommitted[] = "ab\x82\xA0";
constexpr char kFinalText[] = "axb\x82\xA0";
constexpr int kFinalCharacters = 4;
// Twips become whole pixels one place at a time.
constexpr int32_t kRounding = 1;

// The long document: every line a paragraph of its own, the odd pages'
// lines long and the even pages' short, so that the page shown is told
// by whether a cell beyond the short lines has ink.
constexpr char kWide[] = "\x82\xA0";
constexpr int32_t kPages = 30;
constexpr int kLongLine = 8;
constexpr int kShortLine = 3;
// A cell inside both kinds of line, and one inside the long lines only.
constexpr int kCellOfEvery = 1;
constexpr int kCellOfLong = 5;
constexpr int kPageDowns = 3;
constexpr int kWheelNotches = 1;

std::vector<std::string> LongDocument() {
  std::vector<std::string> paragraphs;
  for (int32_t page = 1; page <= kPages; ++page) {
    const int length = page % 2 == 1 ? kLongLine : kShortLine;
    std::string line;
    for (int i = 0; i < length; ++i) line += kWide;
    paragraphs.insert(paragraphs.end(), doc_root_test::kStyleLinesPerPage, line);
  }
  return paragraphs;
}

// The server's pixels of a window, read at once.
class Screenshot {
 public:
  Screenshot(std::vector<unsigned long> pixels, const RECT& area)
      : pixels_(std::move(pixels)), area_(area) {}

  bool valid() const { return !pixels_.empty(); }
  unsigned long Pixel(int32_t x, int32_t y) const {
    return pixels_[static_cast<size_t>(y - area_.top) * static_cast<size_t>(area_.Width()) +
                   static_cast<size_t>(x - area_.left)];
  }

 private:
  std::vector<unsigned long> pixels_;
  RECT area_;
};

class FramedViewDisplayTest : public platform::x11::DisplayFixture {
 protected:
  void SetUp() override {
    // Only the double-byte character needs the desktop's input method.
    uimMissing_ = platform::x11::UimMissing();
    if (uimMissing_.empty()) setenv("XMODIFIERS", platform::x11::kUimModifiers, 1);
    DisplayFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    environment_ = std::make_unique<doc_root_test::TestEnvironment>();
    if (uimMissing_.empty()) {
      uim_ = std::make_unique<platform::x11::UimServer>(testing::TempDir() + "uim-home",
                                                        server_->name());
    }
  }
  void TearDown() override {
    framed_.reset();
    environment_.reset();
    DisplayFixture::TearDown();
    uim_.reset();
    unsetenv("XMODIFIERS");
  }

  // Runs the program's loop until the condition holds.
  bool RunUntil(const std::function<bool()>& done) {
    return PumpUntil([&] {
      if (framed_ != nullptr) framed_->Run();
      return done();
    });
  }

  // The frame on the screen, painted, with the keyboard; there is no
  // window manager to give it.
  void ShowFocused(const std::vector<std::string>& paragraphs = {}) {
    framed_ = std::make_unique<FramedView>(kFrameRect, kTitle, paragraphs);
    ASSERT_TRUE(platform::IsWindow(framed_->frame()));
    native_ = backend_->NativeWindowOf(framed_->frame());
    ASSERT_NE(native_, 0u);
    ASSERT_TRUE(WaitUntilViewable(native_));
    // The first erase attaches the surface to the engine.
    ASSERT_TRUE(RunUntil([&] { return surface().Engine() != nullptr; }));
    FocusOnServer(native_);
    ASSERT_TRUE(RunUntil([&] { return platform::GetFocus() == surface().m_hWnd; }));
  }

  CVedWpView& view() const { return *framed_->view(); }
  CVedEdView& surface() const { return *framed_->surface(); }
  CVedWpCtrl& engine() const { return *framed_->engine(); }

  // The whole document as plain CP932 text, written by the engine.
  std::string DocumentText() {
    platform::CMemFile file;
    {
      platform::CArchive archive(&file, platform::CArchive::kStore);
      engine().DocumentCommand(WPC_WRITE_BARE_CONTENT, CDocBunsObj::kStreamPlainText, &archive);
      archive.Close();
    }
    return std::string(reinterpret_cast<const char*>(file.Data()), file.GetLength());
  }
  bool DocumentStartsWith(const std::string& text) { return DocumentText().starts_with(text); }

  // Where the surface's point is in the frame, whose pixels the server has.
  POINT InFrame(POINT point) const {
    platform::MapWindowPoints(surface().m_hWnd, framed_->frame(), &point, 1);
    return point;
  }
  RECT InFrame(const RECT& rect) const {
    const POINT topLeft = InFrame(POINT{rect.left, rect.top});
    return RECT{topLeft.x, topLeft.y, topLeft.x + rect.Width(), topLeft.y + rect.Height()};
  }
  // The surface's client area in the frame.
  RECT SurfaceArea() const {
    RECT client{};
    platform::GetClientRect(surface().m_hWnd, &client);
    return InFrame(client);
  }

  // The surface's caret in frame pixels.
  RECT CaretRect() const {
    RECT caret{};
    surface().GetCaretWindowRect(&caret);
    return InFrame(caret);
  }

  // Presses a key and runs until the caret has moved.
  bool PressAndFollow(const std::string& key, RECT* caret) {
    const RECT before = CaretRect();
    if (!Run("xdotool key " + key)) return false;
    const bool moved = RunUntil([&] { return CaretRect() != before; });
    *caret = CaretRect();
    return moved;
  }

  // Waits until the server shows the pixel at the frame's point.
  bool ServerShows(int32_t x, int32_t y, unsigned long pixel) {
    return RunUntil([&] { return PixelOnServer(native_, x, y) == pixel; });
  }
  Screenshot Shot() {
    const RECT area{0, 0, kFrameRect.Width(), kFrameRect.Height()};
    return Screenshot(PixelsOnServer(native_, 0, 0, area.Width(), area.Height()), area);
  }

  // The first page the surface shows and the page pixel at its top.
  std::pair<int32_t, int32_t> ViewPosition() const {
    const DisplayLine& first = surface().DisplayLines().Lines().front();
    return {first.page, first.yOrigin};
  }

  void CloseFromTheServer() { SendDeleteWindow(native_); }

  std::unique_ptr<doc_root_test::TestEnvironment> environment_;
  std::string uimMissing_;
  std::unique_ptr<platform::x11::UimServer> uim_;
  std::unique_ptr<FramedView> framed_;
  unsigned long native_ = 0;
};

TEST_F(FramedViewDisplayTest, TypedTextAndCaretMovesAreInTheDocumentAndOnTheScreen) {
  if (!uimMissing_.empty()) GTEST_SKIP() << uimMissing_;
  ShowFocused();
  ASSERT_TRUE(Run(std::string("xdotool type --delay 0 ") + kLatinTyped));
  ASSERT_TRUE(RunUntil([&] { return DocumentStartsWith(kLatinTyped); })) << DocumentText();
  // On, the reading "a" (あ), Enter commits it, off again.
  ASSERT_TRUE(RunUntil([&] { return backend_->InputMethodOpen(); }));
  ASSERT_TRUE(Run("xdotool key shift+space type a && xdotool key Return shift+space"));
  ASSERT_TRUE(RunUntil([&] { return DocumentStartsWith(kWithCommitted); })) << DocumentText();
  // Back over あ and b, and x typed between a and b.
  ASSERT_TRUE(Run("xdotool key Left Left type x"));
  ASSERT_TRUE(RunUntil([&] { return DocumentStartsWith(kFinalText); })) << DocumentText();
  EXPECT_EQ(DocumentText().find("\x82\xA0", 0), std::string(kFinalText).size() - 2)
      << "nothing else was typed";

  // The caret walked from the line's start over each character: a single
  // byte is half as wide as a double byte, give or take the pixel that
  // twips round to.
  std::vector<RECT> stops(1);
  ASSERT_TRUE(PressAndFollow("Home", &stops[0]));
  for (int i = 0; i < kFinalCharacters; ++i) {
    stops.emplace_back();
    ASSERT_TRUE(PressAndFollow("Right", &stops.back())) << i;
  }
  const int32_t narrow = stops[1].left - stops[0].left;
  ASSERT_GT(narrow, 0);
  EXPECT_NEAR(stops[2].left - stops[1].left, narrow, kRounding);
  EXPECT_NEAR(stops[3].left - stops[2].left, narrow, kRounding);
  EXPECT_NEAR(stops[4].left - stops[3].left, 2 * narrow, kRounding);
  // The window system's caret is the surface's, shown where it says.
  const platform::CaretState caret = platform::GetCaretState();
  EXPECT_EQ(caret.owner, surface().m_hWnd);
  EXPECT_EQ(caret.hideCount, 0u);
  RECT surfaceCaret{};
  surface().GetCaretWindowRect(&surfaceCaret);
  EXPECT_EQ(caret.rect, surfaceCaret);
  EXPECT_EQ(InFrame(caret.rect), stops.back());

  // Each glyph is a block of ink in the middle of its cell, with paper at
  // the cell's edge and after the last one.
  const int32_t row = stops[0].top + (stops[0].bottom - stops[0].top) * 2 / 3;
  ASSERT_TRUE(ServerShows(stops[4].left - narrow, row, kInkPixel));
  const Screenshot shot = Shot();
  ASSERT_TRUE(shot.valid());
  for (int i = 0; i < kFinalCharacters; ++i) {
    const int32_t middle = (stops[i].left + stops[i + 1].left) / 2;
    EXPECT_EQ(shot.Pixel(middle, row), kInkPixel) << "glyph " << i;
    EXPECT_EQ(shot.Pixel(stops[i].left, row), kPaperPixel) << "before glyph " << i;
  }
  EXPECT_EQ(shot.Pixel(stops[4].right + narrow, row), kPaperPixel) << "after the text";
  EXPECT_EQ(shot.Pixel(stops[0].left + narrow / 2, stops[0].top - 2 * narrow), kPaperPixel)
      << "above the line";

  // The caret inverts the paper where it stands while it shows, and
  // blinks; the line's top row is paper beneath it.
  const RECT at = stops.back();
  const auto caretOn = [] {
    const platform::CaretState state = platform::GetCaretState();
    return state.hideCount == 0 && state.blinkOn;
  };
  EXPECT_TRUE(RunUntil([&] {
    return caretOn() && PixelOnServer(native_, at.left, at.top) == kInkPixel;
  })) << "shown";
  EXPECT_TRUE(RunUntil([&] {
    return !caretOn() && PixelOnServer(native_, at.left, at.top) == kPaperPixel;
  })) << "blinked off";
}

// Page Down moves the caret a page on and the view with it; the wheel
// moves the view alone, and the server's pixels move up by as much.
TEST_F(FramedViewDisplayTest, ALongDocumentIsPagedThroughByKeysAndByTheWheel) {
  ShowFocused(LongDocument());
  ASSERT_EQ(engine().EditCommand(WPC_GET_PAGE_COUNT, 0, 0), kPages);
  ASSERT_EQ(ViewPosition().first, 1);
  // A double-byte cell's width, from the caret's step over one.
  const RECT start = CaretRect();
  RECT next{};
  ASSERT_TRUE(PressAndFollow("Right", &next));
  const int32_t cell = next.left - start.left;
  ASSERT_GT(cell, 0);
  ASSERT_TRUE(PressAndFollow("Left", &next));
  // The middle of a cell of the caret's line; the caret stays at its start.
  const auto cellMiddle = [&](const RECT& caret, int index) {
    return POINT{caret.left + index * cell + cell / 2,
                 caret.top + (caret.bottom - caret.top) * 2 / 3};
  };
  const POINT longCell = cellMiddle(start, kCellOfLong);
  ASSERT_TRUE(ServerShows(longCell.x, longCell.y, kInkPixel)) << "a long line of page 1";

  int32_t position = view().VertScrollBar().GetScrollPos();
  for (int32_t page = 2; page <= 1 + kPageDowns; ++page) {
    // The caret may stay where it is in the window, the page under it
    // moving on.
    ASSERT_TRUE(Run("xdotool key Next"));
    ASSERT_TRUE(RunUntil([&] { return surface().DisplayLines().CaretPage() == page; })) << page;
    const RECT caret = CaretRect();
    EXPECT_EQ(ViewPosition().first, page) << "the view shows the caret's page from its top";
    EXPECT_GT(view().VertScrollBar().GetScrollPos(), position) << page;
    position = view().VertScrollBar().GetScrollPos();
    const unsigned long beyondShort = page % 2 == 1 ? kInkPixel : kPaperPixel;
    const POINT every = cellMiddle(caret, kCellOfEvery);
    const POINT beyond = cellMiddle(caret, kCellOfLong);
    EXPECT_TRUE(ServerShows(beyond.x, beyond.y, beyondShort)) << page;
    EXPECT_TRUE(ServerShows(every.x, every.y, kInkPixel)) << page;
  }

  // Columns through the text away from the caret, and the rows of the
  // surface, before and after the wheel turns down.
  const RECT area = SurfaceArea();
  const RECT caret = CaretRect();
  const std::vector<int32_t> columns{cellMiddle(caret, kCellOfEvery).x,
                                     cellMiddle(caret, kCellOfLong).x, caret.left - cell};
  const Screenshot before = Shot();
  ASSERT_TRUE(before.valid());
  const std::pair<int32_t, int32_t> top = ViewPosition();
  const POINT over{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
  ASSERT_TRUE(Run("xdotool mousemove " + std::to_string(over.x) + " " + std::to_string(over.y) +
                  " click --repeat " + std::to_string(kWheelNotches) + " 5"));
  ASSERT_TRUE(RunUntil([&] { return ViewPosition() != top; }));
  const std::pair<int32_t, int32_t> lowered = ViewPosition();
  EXPECT_EQ(lowered.first, top.first) << "a few lines within the page";
  const int32_t moved = lowered.second - top.second;
  ASSERT_GT(moved, 0);
  ASSERT_LT(moved, area.Height());
  EXPECT_GT(view().VertScrollBar().GetScrollPos(), position);
  EXPECT_EQ(surface().DisplayLines().CaretPage(), top.first) << "the caret stays";
  // What showed `moved` rows down shows at the top now.
  const auto shiftedUp = [&](const Screenshot& after) {
    for (const int32_t x : columns) {
      for (int32_t y = area.top; y + moved < area.bottom; ++y) {
        if (after.Pixel(x, y) != before.Pixel(x, y + moved)) return false;
      }
    }
    return true;
  };
  EXPECT_TRUE(RunUntil([&] {
    const Screenshot after = Shot();
    return after.valid() && shiftedUp(after);
  }));
  const Screenshot after = Shot();
  bool changed = false;
  for (const int32_t x : columns) {
    for (int32_t y = area.top; y < area.bottom; ++y)
      changed |= after.Pixel(x, y) != before.Pixel(x, y);
  }
  EXPECT_TRUE(changed) << "the shown text moved";
}

TEST_F(FramedViewDisplayTest, ResizedFromTheServerTheViewFollowsAndIsPainted) {
  ShowFocused();
  ASSERT_TRUE(Run(std::string("xdotool type --delay 0 ") + kLatinTyped));
  ASSERT_TRUE(RunUntil([&] { return DocumentStartsWith(kLatinTyped); }));
  // The cell of b, as wide as a's: from the caret before it to the caret
  // after it.
  const RECT after = CaretRect();
  RECT before{};
  ASSERT_TRUE(PressAndFollow("Left", &before));
  const int32_t row = before.top + (before.bottom - before.top) * 2 / 3;
  const int32_t half = (after.left - before.left) / 2;
  // The glyph of a, before the caret, which may cover b's.
  ASSERT_TRUE(ServerShows(before.left - half, row, kInkPixel));
  const RECT small = SurfaceArea();

  constexpr int32_t kWidth = 640;
  constexpr int32_t kHeight = 480;
  ASSERT_TRUE(Run("xdotool windowsize " + std::to_string(native_) + " " + std::to_string(kWidth) +
                  " " + std::to_string(kHeight)));
  ASSERT_TRUE(RunUntil([&] {
    RECT client{};
    platform::GetClientRect(view().m_hWnd, &client);
    return client.Width() == kWidth && client.Height() == kHeight;
  }));
  // The surface keeps the scroll bars beside it and grows by as much.
  const RECT large = SurfaceArea();
  EXPECT_EQ(large.Width() - small.Width(), kWidth - kFrameRect.Width());
  EXPECT_EQ(large.Height() - small.Height(), kHeight - kFrameRect.Height());
  // The page is placed anew for the wider client; the text goes with it.
  const RECT moved = CaretRect();
  EXPECT_EQ(moved.top, before.top);
  EXPECT_TRUE(ServerShows(moved.left - half, row, kInkPixel));
  // The part the window gained shows what was painted there.
  const POINT gained{kWidth - 5, kHeight - 5};
  const unsigned long painted =
      platform::GetPixel(platform::GetWindowSurface(framed_->frame()), gained.x, gained.y);
  EXPECT_TRUE(ServerShows(gained.x, gained.y, painted));
}

TEST_F(FramedViewDisplayTest, ClosedFromTheServerTheFrameTheViewAndTheDocumentGo) {
  ShowFocused();
  const platform::HWND viewWindow = view().m_hWnd;
  const platform::HWND surfaceWindow = surface().m_hWnd;
  CloseFromTheServer();
  EXPECT_TRUE(RunUntil([&] { return !platform::IsWindow(framed_->frame()); }));
  EXPECT_FALSE(platform::IsWindow(viewWindow));
  EXPECT_FALSE(platform::IsWindow(surfaceWindow));
  EXPECT_TRUE(framed_->DocumentGone());
  EXPECT_TRUE(RunUntil([&] { return !ExistsOnServer(native_); }));
}

}  // namespace
}  // namespace views_display
