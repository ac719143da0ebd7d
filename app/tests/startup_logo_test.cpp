// The start-up logo: shown only when enabled, once, centred on the screen
// with the logo's pixels; a key or mouse press hides it and is consumed.
#include "app/startup_logo.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi.h"
#include "platform/paint.h"
#include "platform/system_info.h"
#include "platform/ui_font.h"
#include "program_fixture.h"

namespace apptest {
namespace {

class StartupLogoTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    ASSERT_TRUE(Start(""));
  }
  void TearDown() override {
    // The logo's state lives in static members of CStartupLogoWnd, so it is hidden and disabled
    // here; otherwise a logo left by one test would still be Current() in the next.
    CStartupLogoWnd::HideLogo();
    CStartupLogoWnd::EnableLogo(false);
    ProgramTest::TearDown();
  }
  // Only the message field is filled in, since PreTranslateAppMessage is tested here only by the
  // kind of message.
  static platform::MSG Message(platform::UINT message) {
    platform::MSG msg;
    msg.message = message;
    return msg;
  }
};

TEST_F(StartupLogoTest, WithoutTheFlagNothingIsCreated) {
  CStartupLogoWnd::EnableLogo(false);
  CStartupLogoWnd::ShowLogo(MainFrame());
  // With the logo disabled, ShowLogo creates no window, and a key press is not consumed because
  // there is no logo for it to hide.
  EXPECT_EQ(CStartupLogoWnd::Current(), nullptr);
  const platform::MSG key = Message(platform::WM_KEYDOWN);
  EXPECT_FALSE(CStartupLogoWnd::PreTranslateAppMessage(&key));
}

TEST_F(StartupLogoTest, ShownOnceCentredUntilAKeyWhichItConsumes) {
  CStartupLogoWnd::EnableLogo(true);
  CStartupLogoWnd::ShowLogo(MainFrame());
  CStartupLogoWnd* logo = CStartupLogoWnd::Current();
  ASSERT_NE(logo, nullptr);
  // A second ShowLogo while the logo is up must return without making a new window, so Current()
  // still holds the same pointer.
  CStartupLogoWnd::ShowLogo(MainFrame());
  EXPECT_EQ(CStartupLogoWnd::Current(), logo) << "a second logo is never made";
  platform::RECT rect;
  platform::GetWindowRect(logo->m_hWnd, &rect);
  EXPECT_EQ(rect.Width(), CStartupLogoWnd::kLogoWidth);
  EXPECT_EQ(rect.Height(), CStartupLogoWnd::kLogoHeight);
  // Centring is integer halving of the spare width: on a 1920-wide screen, a 400-wide logo gives
  // (1920 − 400) / 2 = 760.
  EXPECT_EQ(rect.left, (platform::GetSystemMetrics(platform::SM_CXSCREEN) - rect.Width()) / 2);
  EXPECT_EQ(rect.top, (platform::GetSystemMetrics(platform::SM_CYSCREEN) - rect.Height()) / 2);

  const platform::MSG move = Message(platform::WM_MOUSEMOVE);
  // A mouse move is not a press, so it is passed on and the logo stays up.
  EXPECT_FALSE(CStartupLogoWnd::PreTranslateAppMessage(&move));
  EXPECT_NE(CStartupLogoWnd::Current(), nullptr);
  const platform::MSG key = Message(platform::WM_KEYDOWN);
  // The first key both hides the logo and is swallowed; once Current() is null, later keys reach
  // the program.
  EXPECT_TRUE(CStartupLogoWnd::PreTranslateAppMessage(&key));
  EXPECT_EQ(CStartupLogoWnd::Current(), nullptr);
  EXPECT_FALSE(CStartupLogoWnd::PreTranslateAppMessage(&key)) << "the next key is the program's";
}

TEST_F(StartupLogoTest, EveryPressThatHidesItIsConsumed) {
  CStartupLogoWnd::EnableLogo(true);
  // The list mixes named press messages with raw message numbers. Each one must hide the logo and
  // be consumed.
  for (const platform::UINT press :
       {0x00A1u, 0x00A4u, 0x00A7u, static_cast<unsigned>(platform::WM_KEYDOWN),
        static_cast<unsigned>(platform::WM_SYSKEYDOWN),
        static_cast<unsigned>(platform::WM_LBUTTONDOWN),
        static_cast<unsigned>(platform::WM_RBUTTONDOWN), 0x0207u}) {
    SCOPED_TRACE(press);
    // Showing the logo again works on each round only because the previous press left Current()
    // null.
    CStartupLogoWnd::ShowLogo(MainFrame());
    ASSERT_NE(CStartupLogoWnd::Current(), nullptr);
    const platform::MSG msg = Message(press);
    EXPECT_TRUE(CStartupLogoWnd::PreTranslateAppMessage(&msg));
    EXPECT_EQ(CStartupLogoWnd::Current(), nullptr);
  }
}

// The logo shows the product's name, LexoraⅢ: its pixels are those of the
// name drawn as the logo draws it, and not those of LexoraⅠ.
TEST_F(StartupLogoTest, ItShowsTheProductsName) {
  constexpr int32_t kWidth = CStartupLogoWnd::kLogoWidth;
  constexpr int32_t kHeight = CStartupLogoWnd::kLogoHeight;
  // Pixels are read row by row into one vector, so two results compare equal only when every
  // position holds the same colour.
  const auto pixelsOf = [&](platform::HDC dc) {
    std::vector<platform::COLORREF> pixels;
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) pixels.push_back(platform::GetPixel(dc, x, y));
    return pixels;
  };
  // Renders a name into an offscreen bitmap of the logo's size: white fill, a 28-size UI font,
  // transparent text, centred a third of the way down.
  const auto drawn = [&](const char* name) {
    platform::UniqueDC memory = platform::CreateCompatibleDC(nullptr);
    platform::UniqueBitmap bitmap = platform::CreateCompatibleBitmap(memory.get(), kWidth, kHeight);
    const platform::HBITMAP previous = platform::SelectObject(memory.get(), bitmap.get());
    platform::UniqueBrush paper = platform::CreateSolidBrush(0xFFFFFF);
    platform::FillRect(memory.get(), platform::RECT{0, 0, kWidth, kHeight}, paper.get());
    platform::UniqueFont font = platform::CreateUiFont(28);
    const platform::HFONT oldFont = platform::SelectObject(memory.get(), font.get());
    platform::SetBkMode(memory.get(), platform::TRANSPARENT);
    platform::SetTextColor(memory.get(), 0x7F3F00);
    platform::RECT line{0, kHeight / 3, kWidth, kHeight};
    platform::DrawTextA(memory.get(), name, -1, &line, platform::DT_CENTER);
    std::vector<platform::COLORREF> pixels = pixelsOf(memory.get());
    // The original font and bitmap are selected back before the unique handles are destroyed at
    // the end of the lambda, so neither is deleted while still selected into the DC.
    platform::SelectObject(memory.get(), oldFont);
    platform::SelectObject(memory.get(), previous);
    return pixels;
  };
  CStartupLogoWnd::EnableLogo(true);
  CStartupLogoWnd::ShowLogo(MainFrame());
  CStartupLogoWnd* logo = CStartupLogoWnd::Current();
  ASSERT_NE(logo, nullptr);
  // Forces any pending paint first, so the pixels read are the painted logo.
  platform::UpdateWindow(logo->m_hWnd);
  const platform::HDC shown = platform::GetDC(logo->m_hWnd);
  const std::vector<platform::COLORREF> pixels = pixelsOf(shown);
  platform::ReleaseDC(logo->m_hWnd, shown);
  // If the two names rendered the same, the final comparison could not tell them apart, so the
  // test stops here.
  ASSERT_NE(drawn("Lexora\x87\x56"), drawn("Lexora\x87\x54")) << "the numerals look alike";
  EXPECT_TRUE(pixels == drawn("Lexora\x87\x56")) << "LexoraⅢ";
}

}  // namespace
}  // namespace apptest
