// The program's own input method on a real X server: opened with Alt+`,
// romaji typed with xdotool reach it instead of the desktop's input
// method, show as a composition on the surface, convert with Space,
// list their candidates in a popup of their own and commit with Enter
// into the document; closed again, the desktop's input method types
// as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "framed_view.h"
#include "platform/anthy_input_method.h"
#include "platform/archive.h"
#include "platform/fake_input_method.h"
#include "platform/file.h"
#include "platform/imm.h"
#include "platform/system_info.h"
#include "platform/tests/anthy_for_test.h"
#include "platform/window.h"
#include "uim_server.h"
#include "views/ime_composition.h"

namespace views_display {
namespace {

using platform::RECT;

constexpr RECT kFrameRect{0, 0, 600, 400};
constexpr char kTitle[] = "Lexora";
constexpr unsigned long kPaperPixel = 0xFFFFFF;
// The line round the candidate popup.
constexpr int32_t kPopupFrame = 1;
// にほんご, 日本語 and あ as the engine and the composition keep them.
constexpr char kReading[] = "\x82\xC9\x82\xD9\x82\xF1\x82\xB2";
constexpr char kConverted[] = "\x93\xFA\x96\x7B\x8C\xEA";
constexpr char kDesktopTyped[] = "\x82\xA0";

// A COLORREF (red in the low byte) as the server's 24-bit pixel.
unsigned long ServerPixelOf(platform::COLORREF colour) {
  return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

class ImeDisplayTest : public platform::x11::DisplayFixture {
 protected:
  void SetUp() override {
    if (!anthy_.Started()) GTEST_SKIP() << "Anthy does not start here";
    // A desktop input method runs too, when there is one, to be passed by.
    uimMissing_ = platform::x11::UimMissing();
    if (uimMissing_.empty()) setenv("XMODIFIERS", platform::x11::kUimModifiers, 1);
    DisplayFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    environment_ = std::make_unique<doc_root_test::TestEnvironment>();
    if (uimMissing_.empty()) {
      uim_ = std::make_unique<platform::x11::UimServer>(testing::TempDir() + "uim-ime-home",
                                                        server_->name());
    }
    ime_ = std::make_unique<platform::AnthyInputMethod>();
    installed_.emplace(ime_.get());
  }
  void TearDown() override {
    framed_.reset();
    installed_.reset();
    ime_.reset();
    environment_.reset();
    DisplayFixture::TearDown();
    uim_.reset();
    unsetenv("XMODIFIERS");
  }

  bool RunUntil(const std::function<bool()>& done) {
    return PumpUntil([&] {
      if (framed_ != nullptr) framed_->Run();
      return done();
    });
  }

  void ShowFocused() {
    framed_ = std::make_unique<FramedView>(kFrameRect, kTitle);
    ASSERT_TRUE(platform::IsWindow(framed_->frame()));
    native_ = backend_->NativeWindowOf(framed_->frame());
    ASSERT_NE(native_, 0u);
    ASSERT_TRUE(WaitUntilViewable(native_));
    ASSERT_TRUE(RunUntil([&] { return surface().Engine() != nullptr; }));
    FocusOnServer(native_);
    ASSERT_TRUE(RunUntil([&] { return platform::GetFocus() == surface().m_hWnd; }));
  }

  CVedEdView& surface() const { return *framed_->surface(); }

  bool ImeOpen() const {
    return platform::ImmGetOpenStatus(platform::ImmGetContext(surface().m_hWnd));
  }
  std::string DocumentText() {
    platform::CMemFile file;
    {
      platform::CArchive archive(&file, platform::CArchive::kStore);
      framed_->engine()->DocumentCommand(WPC_WRITE_BARE_CONTENT, CDocBunsObj::kStreamPlainText,
                                         &archive);
      archive.Close();
    }
    return std::string(reinterpret_cast<const char*>(file.Data()), file.GetLength());
  }
  bool CompositionShows(const std::string& text) {
    return RunUntil([&] { return ImeCompositionWindow().Text() == text; });
  }
  // Whether the server shows anything but paper in the rectangle of the
  // frame.
  bool InkOnServer(const RECT& area) {
    return RunUntil([&] {
      const std::vector<unsigned long> pixels =
          PixelsOnServer(native_, area.left, area.top, area.Width(), area.Height());
      for (const unsigned long pixel : pixels)
        if (pixel != kPaperPixel) return true;
      return false;
    });
  }
  // The input method's popup: the one top-level window besides the frame.
  platform::HWND CandidatePopup() const {
    for (platform::HWND window = platform::GetTopWindow(platform::kNoWindow);
         window != platform::kNoWindow;
         window = platform::GetNextWindow(window, platform::GW_HWNDNEXT)) {
      if (window != framed_->frame() && platform::IsWindowVisible(window) &&
          (platform::GetWindowLong(window, platform::GWL_STYLE) & platform::WS_POPUP) != 0)
        return window;
    }
    return platform::kNoWindow;
  }

  platform::anthy_test::AnthyForTest anthy_;
  std::unique_ptr<doc_root_test::TestEnvironment> environment_;
  std::string uimMissing_;
  std::unique_ptr<platform::x11::UimServer> uim_;
  std::unique_ptr<platform::AnthyInputMethod> ime_;
  std::optional<platform::ScopedInputMethod> installed_;
  std::unique_ptr<FramedView> framed_;
  unsigned long native_ = 0;
};

TEST_F(ImeDisplayTest, RomajiTypedWithTheOwnInputMethodOnBecomeAConvertedWordInTheDocument) {
  ShowFocused();
  if (uimMissing_.empty()) {
    // The desktop's input method is there and switched on: with ours
    // open it must still see none of the keys.
    ASSERT_TRUE(RunUntil([&] { return backend_->InputMethodOpen(); }));
    ASSERT_TRUE(Run("xdotool key shift+space"));
  }
  ASSERT_TRUE(Run("xdotool key alt+grave"));
  ASSERT_TRUE(RunUntil([&] { return ImeOpen(); }));

  ASSERT_TRUE(Run("xdotool type --delay 0 nihongo"));
  ASSERT_TRUE(CompositionShows(kReading)) << ImeCompositionWindow().Text();
  // Drawn over the text at the caret, on the server.
  const CImeCompositionWnd& composition = ImeCompositionWindow();
  platform::RECT row{composition.Origin().x, composition.Origin().y,
                     composition.Origin().x + composition.Rows()[0].width,
                     composition.Origin().y + composition.RowHeight()};
  platform::MapWindowPoints(surface().m_hWnd, framed_->frame(),
                            reinterpret_cast<platform::POINT*>(&row), 2);
  EXPECT_TRUE(InkOnServer(row)) << "the reading shows";

  ASSERT_TRUE(Run("xdotool key space"));
  ASSERT_TRUE(CompositionShows(kConverted)) << ImeCompositionWindow().Text();
  // A second Space steps to the next candidate and lists them all.
  ASSERT_TRUE(Run("xdotool key space"));
  ASSERT_TRUE(RunUntil([&] { return CandidatePopup() != platform::kNoWindow; }));
  const platform::HWND popup = CandidatePopup();
  const unsigned long popupNative = backend_->NativeWindowOf(popup);
  ASSERT_NE(popupNative, 0u);
  ASSERT_TRUE(WaitUntilViewable(popupNative));
  EXPECT_EQ(platform::GetFocus(), surface().m_hWnd) << "the list never takes the keyboard";
  const std::optional<platform::CandidateList> list =
      platform::CurrentCandidateList(platform::ImmGetContext(surface().m_hWnd), 0);
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->selection, 1u);
  EXPECT_TRUE(CompositionShows(list->entries[1]));
  // Its second row is marked on the server.
  const platform::RECT popupRect = [&] {
    platform::RECT rect{};
    platform::GetWindowRect(popup, &rect);
    return rect;
  }();
  const unsigned long marked = ServerPixelOf(platform::GetSysColor(platform::COLOR_HIGHLIGHT));
  const auto rows = static_cast<int32_t>(
      std::min<size_t>(list->entries.size() - list->pageStart, list->pageSize));
  const int32_t rowHeight = (popupRect.Height() - 2 * kPopupFrame) / rows;
  const int32_t secondRow = kPopupFrame + rowHeight + rowHeight / 2;
  EXPECT_TRUE(
      RunUntil([&] { return PixelOnServer(popupNative, 2 * kPopupFrame, secondRow) == marked; }));

  // Back to the first candidate, and Enter commits it.
  ASSERT_TRUE(Run("xdotool key Up Return"));
  ASSERT_TRUE(RunUntil([&] { return DocumentText().starts_with(kConverted); })) << DocumentText();
  EXPECT_FALSE(platform::IsWindowVisible(popup)) << "the list went with the composition";
  EXPECT_FALSE(ImeCompositionWindow().Exists());

  // Closed again, the desktop's input method types as it did.
  ASSERT_TRUE(Run("xdotool key alt+grave"));
  ASSERT_TRUE(RunUntil([&] { return !ImeOpen(); }));
  if (!uimMissing_.empty()) GTEST_SKIP() << "no desktop input method: " << uimMissing_;
  ASSERT_TRUE(Run("xdotool type a && xdotool key Return shift+space"));
  ASSERT_TRUE(RunUntil([&] {
    return DocumentText().starts_with(std::string(kConverted) + kDesktopTyped);
  })) << DocumentText();
}

}  // namespace
}  // namespace views_display
