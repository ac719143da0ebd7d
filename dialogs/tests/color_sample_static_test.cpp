// The colour sample: the text and background colours it paints in, the
// colour questions it leaves to its dialog, and its font fitted to its
// height.
#include "dialogs/color_sample_static.h"

#include <gtest/gtest.h>

#include <memory>

#include "dialog_test_support.h"
#include "framework/dialog.h"
#include "platform/control_notify.h"
#include "platform/paint.h"
#include "platform/static_control.h"
#include "platform/system_info.h"

namespace {

using namespace platform;

// Checks CColorSampleStatic laid over a static of a small registered dialog. It covers the pixels
// painted before and after colours are set, which colour query it answers for the dialog, and
// FitFont sizing the font to the control. The fixture creates and shows the dialog, subclasses the
// static, and on teardown drops the sample object before destroying the dialog. Painted repaints
// and pumps before giving the sample's place, and Pixel reads the dialog's DC in its client
// coordinates.
constexpr int32_t kSampleDialog = 740;
constexpr int kSampleId = 301;
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);

DialogTemplate SampleTemplate() {
  return DialogTemplate{kSampleDialog,
                        "見本",
                        120,
                        60,
                        kSyntheticFixedFace,
                        9,
                        {{kSampleId, kStaticClass, SS_LEFT, "WWWW", 4, 4, 100, 30},
                         {IDOK, kButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, "OK", 4, 40, 40, 14}}};
}

class ColorSampleTest : public dialog_test::DialogTest {
 protected:
  ColorSampleTest() {
    EXPECT_TRUE(RegisterDialogTemplate(SampleTemplate()));
    EXPECT_TRUE(dialog_.Create());
    ShowWindow(dialog_.GetSafeHwnd(), SW_SHOW);
    sample_ = std::make_unique<CColorSampleStatic>();
    // Subclassing the existing static puts its painting and colour answers in the sample object.
    EXPECT_TRUE(sample_->SubclassWindow(GetDlgItem(dialog_.GetSafeHwnd(), kSampleId)));
  }
  ~ColorSampleTest() override {
    sample_.reset();
    dialog_.DestroyWindow();
  }

  // The sample's rectangle in the dialog's client area, painted afresh.
  RECT Painted() {
    UpdateWindow(dialog_.GetSafeHwnd());
    dialog_test::Pump(dialog_.GetSafeHwnd());
    RECT placed;
    GetWindowRect(sample_->GetSafeHwnd(), &placed);
    POINT topLeft{placed.left, placed.top};
    ScreenToClient(dialog_.GetSafeHwnd(), &topLeft);
    // Width and height carry over from the screen rectangle, so only the corner is converted.
    return RECT{topLeft.x, topLeft.y, topLeft.x + placed.Width(), topLeft.y + placed.Height()};
  }

  COLORREF Pixel(int32_t x, int32_t y) {
    const HDC dc = GetDC(dialog_.GetSafeHwnd());
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(dialog_.GetSafeHwnd(), dc);
    return colour;
  }

  // Whether any pixel of the first glyph's block has the colour: the
  // synthetic "W" fills the middle of its advance above the baseline.
  bool TextShows(const RECT& sample, COLORREF colour) {
    for (int32_t y = sample.top; y < sample.bottom; ++y)
      for (int32_t x = sample.left; x < sample.left + 8; ++x)
        if (Pixel(x, y) == colour) return true;
    return false;
  }

  framework::CDialog dialog_{kSampleDialog};
  std::unique_ptr<CColorSampleStatic> sample_;
};

TEST_F(ColorSampleTest, PaintsItsTextAndBackgroundInItsOwnColours) {
  RECT sample = Painted();
  EXPECT_EQ(Pixel(sample.right - 1, sample.bottom - 1), GetSysColor(COLOR_BTNFACE))
      << "without a colour of its own the dialog's background shows";
  EXPECT_TRUE(TextShows(sample, RGB(0, 0, 0))) << "black text at first";

  // SetTextColour answers the colour it replaces, black at first and blue later, while
  // SetBackColour answers 1.
  EXPECT_EQ(sample_->SetTextColour(kBlue), RGB(0, 0, 0));
  EXPECT_EQ(sample_->SetBackColour(kYellow), 1);
  sample = Painted();
  // Yellow fills both corners, and no black is left in the glyph block.
  EXPECT_EQ(Pixel(sample.left, sample.top), kYellow);
  EXPECT_EQ(Pixel(sample.right - 1, sample.bottom - 1), kYellow);
  EXPECT_TRUE(TextShows(sample, kBlue));
  EXPECT_FALSE(TextShows(sample, RGB(0, 0, 0)));
  EXPECT_EQ(sample_->SetTextColour(kYellow), kBlue);
}

TEST_F(ColorSampleTest, AnswersOnlyTheStaticColourQuestion) {
  ASSERT_EQ(sample_->SetBackColour(kYellow), 1);
  const HDC dc = GetDC(dialog_.GetSafeHwnd());
  // Sends the query to the dialog as a control would, the DC in wParam and the sample's window in
  // lParam, and reads the brush from the answer.
  const auto ask = [&](UINT message) {
    return BrushOf(SendMessage(dialog_.GetSafeHwnd(), message, reinterpret_cast<WPARAM>(dc),
                               static_cast<LPARAM>(sample_->GetSafeHwnd())));
  };
  const HBRUSH own = ask(WM_CTLCOLORSTATIC);
  EXPECT_NE(own, nullptr);
  // Answering the static query also set the DC's background mode to transparent, as SetBkMode's
  // return shows.
  EXPECT_EQ(SetBkMode(dc, OPAQUE), TRANSPARENT);
  EXPECT_NE(ask(WM_CTLCOLOREDIT), own) << "other kinds go to the dialog";
  ReleaseDC(dialog_.GetSafeHwnd(), dc);
}

TEST_F(ColorSampleTest, FitFontMakesTheFontAsTallAsTheControl) {
  RECT client;
  GetClientRect(sample_->GetSafeHwnd(), &client);
  // FitFont answers 1 when it made a font; an lfHeight equal to the client height is a positive
  // cell height.
  ASSERT_EQ(sample_->FitFont(), 1);
  LOGFONTA font;
  ASSERT_TRUE(GetObjectA(reinterpret_cast<HFONT>(sample_->SendMessage(WM_GETFONT)), &font));
  EXPECT_EQ(font.lfHeight, client.Height());
  EXPECT_STREQ(font.lfFaceName, kSyntheticFixedFace);
  ASSERT_EQ(sample_->FitFont(), 1) << "fitting again replaces the fitted font";

  // A null font leaves FitFont nothing to fit, so it answers 0.
  sample_->SendMessage(WM_SETFONT, 0, 0);
  EXPECT_EQ(sample_->FitFont(), 0) << "without a font there is nothing to fit";
}

}  // namespace
