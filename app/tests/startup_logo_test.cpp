// The start-up logo: shown only when enabled, once, centred on the screen
// with the logo's pixels; a key or mouse press hides it and is consumed.
#include "app/startup_logo.h"

#include <gtest/gtest.h>

#include "platform/system_info.h"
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
    CStartupLogoWnd::HideLogo();
    CStartupLogoWnd::EnableLogo(false);
    ProgramTest::TearDown();
  }
  static platform::MSG Message(platform::UINT message) {
    platform::MSG msg;
    msg.message = message;
    return msg;
  }
};

TEST_F(StartupLogoTest, WithoutTheFlagNothingIsCreated) {
  CStartupLogoWnd::EnableLogo(false);
  CStartupLogoWnd::ShowLogo(MainFrame());
  EXPECT_EQ(CStartupLogoWnd::Current(), nullptr);
  const platform::MSG key = Message(platform::WM_KEYDOWN);
  EXPECT_FALSE(CStartupLogoWnd::PreTranslateAppMessage(&key));
}

TEST_F(StartupLogoTest, ShownOnceCentredUntilAKeyWhichItConsumes) {
  CStartupLogoWnd::EnableLogo(true);
  CStartupLogoWnd::ShowLogo(MainFrame());
  CStartupLogoWnd* logo = CStartupLogoWnd::Current();
  ASSERT_NE(logo, nullptr);
  CStartupLogoWnd::ShowLogo(MainFrame());
  EXPECT_EQ(CStartupLogoWnd::Current(), logo) << "a second logo is never made";
  platform::RECT rect;
  platform::GetWindowRect(logo->m_hWnd, &rect);
  EXPECT_EQ(rect.Width(), CStartupLogoWnd::kLogoWidth);
  EXPECT_EQ(rect.Height(), CStartupLogoWnd::kLogoHeight);
  EXPECT_EQ(rect.left, (platform::GetSystemMetrics(platform::SM_CXSCREEN) - rect.Width()) / 2);
  EXPECT_EQ(rect.top, (platform::GetSystemMetrics(platform::SM_CYSCREEN) - rect.Height()) / 2);

  const platform::MSG move = Message(platform::WM_MOUSEMOVE);
  EXPECT_FALSE(CStartupLogoWnd::PreTranslateAppMessage(&move));
  EXPECT_NE(CStartupLogoWnd::Current(), nullptr);
  const platform::MSG key = Message(platform::WM_KEYDOWN);
  EXPECT_TRUE(CStartupLogoWnd::PreTranslateAppMessage(&key));
  EXPECT_EQ(CStartupLogoWnd::Current(), nullptr);
  EXPECT_FALSE(CStartupLogoWnd::PreTranslateAppMessage(&key)) << "the next key is the program's";
}

TEST_F(StartupLogoTest, EveryPressThatHidesItIsConsumed) {
  CStartupLogoWnd::EnableLogo(true);
  for (const platform::UINT press :
       {0x00A1u, 0x00A4u, 0x00A7u, static_cast<unsigned>(platform::WM_KEYDOWN),
        static_cast<unsigned>(platform::WM_SYSKEYDOWN),
        static_cast<unsigned>(platform::WM_LBUTTONDOWN),
        static_cast<unsigned>(platform::WM_RBUTTONDOWN), 0x0207u}) {
    SCOPED_TRACE(press);
    CStartupLogoWnd::ShowLogo(MainFrame());
    ASSERT_NE(CStartupLogoWnd::Current(), nullptr);
    const platform::MSG msg = Message(press);
    EXPECT_TRUE(CStartupLogoWnd::PreTranslateAppMessage(&msg));
    EXPECT_EQ(CStartupLogoWnd::Current(), nullptr);
  }
}

}  // namespace
}  // namespace apptest
