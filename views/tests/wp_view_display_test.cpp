// The framework view's display records, view mode and zoom, with the
// zoom limit of Windows 9x shown by switching the version the system
// reports.
#include <gtest/gtest.h>

#include "platform/print_dc.h"
#include "platform/system_info.h"
#include "print_fixture.h"
#include "wp_view_fixture.h"

namespace views_test {
namespace {

// Each test starts with a new document opened in a shown window and the paint cycle already run,
// so the view's surface is attached and laid out before any setting is changed.
class WpViewDisplayTest : public WpViewTest {
 protected:
  WpViewDisplayTest() { OpenShown(); }
  // Reads the colour record back from the engine, so a test can tell what reached the engine apart
  // from the copy the view keeps in Colours().
  ColourRecord EngineColours() {
    ColourRecord colours;
    engine().DisplayCommand(WPC_GET_COLOURS, 0, &colours);
    return colours;
  }
};

TEST_F(WpViewDisplayTest, ZoomTwoAndContinuousViewDropTheVerticalRulerAndSetTheLayoutFlag) {
  // mode, zoom and vruler are the arguments given to SetViewMode; the other three are what the
  // surface's display record, the view's screenSuppression flag and the vertical ruler are
  // expected to show.
  struct Case {
    int mode, zoom, vruler;
    int pageView, layoutFlag, shownVruler;
  };
  for (const Case& c : {
           // Page view survives only at mode 1 and zoom 1. Mode 0, or any zoom of 2 or more, gives
           // pageView 0 and screenSuppression 1, and hides the vertical ruler even when it is
           // asked for (the third row asks for 1 and gets 0). The last row shows that at page view
           // the ruler follows the request.
           Case{1, 1, 1, 1, 0, 1},
           Case{0, 1, 1, 0, 1, 0},
           Case{1, 2, 1, 0, 1, 0},
           Case{1, 3, 0, 0, 1, 0},
           Case{1, 1, 0, 1, 0, 0},
       }) {
    // The rows run one after another on the same view, so each row also checks the change from the
    // row before it.
    view_->SetViewMode(c.mode, c.zoom, 1, c.vruler);
    EXPECT_EQ(view_->Surface()->DisplayRecord().pageView, c.pageView) << c.mode << c.zoom;
    EXPECT_EQ(view_->Surface()->DisplayRecord().zoom, c.zoom);
    EXPECT_EQ(view_->Colours().display.zoom, c.zoom);
    EXPECT_EQ(view_->Colours().screenSuppression, c.layoutFlag);
    EXPECT_EQ(EngineColours().display.zoom, c.zoom) << "the engine draws at the zoom";
    EXPECT_EQ(view_->VertRulerVisible(), c.shownVruler);
    // The horizontal ruler stays shown in every row, whatever the mode or zoom.
    EXPECT_EQ(view_->HorzRulerVisible(), 1);
  }
}

TEST_F(WpViewDisplayTest, AScaleChangeKeepsTheSurfaceShownWithTheCaretInView) {
  // After a zoom change the surface window must stay visible, and the caret's page (1 in a new
  // document) must stay among the displayed lines.
  view_->SetViewScale(1, 2, 1, 1);
  EXPECT_EQ(view_->Surface()->Geometry().zoom, 2);
  EXPECT_TRUE(platform::IsWindowVisible(view_->Surface()->m_hWnd));
  EXPECT_EQ(view_->Surface()->DisplayLines().CaretPage(), 1);
  // Zoom 0 is raised to 1, the same as LimitZoomForPlatform(0) gives in the next test.
  view_->SetViewScale(1, 0, 1, 1);
  EXPECT_EQ(view_->Surface()->Geometry().zoom, 1) << "below 1 is 1";
}

TEST_F(WpViewDisplayTest, OnlyWindows9xLowersAZoomThatMakesThePageTooLargeToDraw) {
  // A4 at 96 dpi: 1123 pixels down at zoom 1, so zoom 28 is the last below
  // 32512 pixels.
  EXPECT_EQ(view_->LimitZoomForPlatform(40), 40);
  // Outside Windows 9x only values below 1 change: they are raised to 1, while 40 passes
  // unchanged.
  EXPECT_EQ(view_->LimitZoomForPlatform(0), 1);
  // For the rest of the test the system reports version 4.10 on the 9x platform. The rows check
  // both ends: -3 and 1 give 1, 28 stays, and 29 and 40 fall to 28.
  platform::ScopedWindowsVersion windows98(4, 10, platform::VER_PLATFORM_WIN32_WINDOWS);
  struct Case {
    int zoom, limited;
  };
  for (const Case& c :
       {Case{1, 1}, Case{-3, 1}, Case{2, 2}, Case{28, 28}, Case{29, 28}, Case{40, 28}}) {
    EXPECT_EQ(view_->LimitZoomForPlatform(c.zoom), c.limited) << c.zoom;
  }
  // SetViewScale goes through the same limit: asking for 30 under the 9x version leaves the
  // surface at zoom 28.
  view_->SetViewScale(1, 30, 1, 1);
  EXPECT_EQ(view_->Surface()->Geometry().zoom, 28);
}

TEST_F(WpViewDisplayTest, ColoursReachTheEngineAndTheSurfaceAndComeBackForPrinting) {
  ViewColourSet set;
  set.colours = DefaultViewColours();
  // Distinct values for background and text, so each can be traced on its own into the engine, the
  // surface and the saved state.
  set.colours.display.background = 0x102030;
  set.colours.display.text = 0x405060;
  // With a zoom of 0 in the colour record, ApplyColours keeps the zoom that SetViewMode set (2),
  // as checked below.
  set.colours.display.zoom = 0;
  // The four surface-only colours get the values 1 to 4, so each can be told apart in the
  // surface's display record.
  set.pageBorder = 1;
  set.marks = 2;
  set.shadow = 3;
  set.desk = 4;
  // Mode 1 at zoom 2 shows as continuous on the surface (pageView 0), so screenSuppression has to
  // come out as 1.
  view_->SetViewMode(1, 2, 1, 1);
  view_->ApplyColours(set, RulerColourPair{});
  EXPECT_EQ(view_->Colours().display.zoom, 2) << "a zoom of 0 keeps the zoom";
  EXPECT_EQ(view_->Colours().screenSuppression, 1) << "continuous at zoom 2";
  EXPECT_EQ(EngineColours().display.background, 0x102030u);
  EXPECT_EQ(EngineColours().display.text, 0x405060u);
  const EditSurfaceDisplayRecord& shown = view_->Surface()->DisplayRecord();
  EXPECT_EQ(shown.pageView, 0);
  EXPECT_EQ(shown.zoom, 2);
  EXPECT_EQ(shown.paperColour, 0x102030u) << "the background is the paper";
  EXPECT_EQ(shown.borderColour, 1u);
  EXPECT_EQ(shown.markColour, 2u);
  EXPECT_EQ(shown.shadowColour, 3u);
  EXPECT_EQ(shown.deskColour, 4u);

  // SaveDisplayState fills both records from the view's current state. The call with two null
  // pointers afterwards is expected to be accepted.
  ViewColourSet saved;
  RulerColourPair rulers;
  view_->SaveDisplayState(&saved, &rulers);
  EXPECT_EQ(saved.colours.display.background, 0x102030u);
  EXPECT_EQ(saved.colours.display.zoom, 2);
  EXPECT_EQ(saved.pageBorder, 1u);
  EXPECT_EQ(saved.desk, 4u);
  view_->SaveDisplayState(nullptr, nullptr);

  // Back at page view and zoom 1, with the colour zoom also 1, ApplyColours works out
  // screenSuppression again, this time as 0.
  view_->SetViewMode(1, 1, 1, 1);
  set.colours.display.zoom = 1;
  view_->ApplyColours(set, RulerColourPair{});
  EXPECT_EQ(view_->Colours().screenSuppression, 0) << "page view at zoom 1";
}

TEST_F(WpViewDisplayTest, PrintingASelectionGivesTheViewItsDisplayBack) {
  ViewColourSet set;
  set.colours = DefaultViewColours();
  // Marker values for the background and the desk, which printing must not leave changed on the
  // view.
  set.colours.display.background = 0x0A0B0C;
  set.desk = 0x112233;
  view_->ApplyColours(set, RulerColourPair{});
  engine().EditCommand(WPC_INSERT_TEXT, 1, reinterpret_cast<intptr_t>("printed part"));
  // Extends from the end of the inserted text to the line start, which selects all of it.
  engine().EditCommand(WPC_MOVE_EXTEND, kMoveLineStart, 1);
  ASSERT_NE(engine().EditCommand(WPC_HAS_SELECTION, 0, 0), 0);

  print_test::PageSetupBlocks setup;
  ASSERT_EQ(document_->GetPageSetup(setup.record), 0);
  // The PDF goes beside the document it is named after.
  const std::string name = testing::TempDir() + "selection-with-view.lxc";
  // The first argument 1 prints only the selection. The PDF printer writes the file under the
  // given name with a .pdf extension, which is the file removed at the end.
  const int pages =
      document_->StartPrintJob(1, platform::kPdfPrinterName, setup.record, name.c_str());
  ASSERT_EQ(pages, 1);
  EXPECT_EQ(document_->PrintPage(1), 0);
  EXPECT_EQ(document_->EndPrintJob(), 0);

  // After EndPrintJob the engine's background and the surface's desk colour must be the values
  // applied before printing.
  EXPECT_EQ(EngineColours().display.background, 0x0A0B0Cu);
  EXPECT_EQ(view_->Surface()->DisplayRecord().deskColour, 0x112233u);
  EXPECT_NE(engine().EditCommand(WPC_HAS_SELECTION, 0, 0), 0) << "the selection stays";
  std::remove((testing::TempDir() + "selection-with-view.pdf").c_str());
}

TEST_F(WpViewDisplayTest, OptionsAndSpeechOptionsReachTheEngineAndTheSurface) {
  ViewDisplayOptions options;
  options.options = DefaultViewDisplayOptions();
  // pageJumpStep 9 is an easy value to spot. It is read back both from the engine (through
  // WPC_GET_DISPLAY_OPTIONS) and from the view's own copy.
  options.options.pageJumpStep = 9;
  // enterOption is set in ViewDisplayOptions but is expected to land in the surface's style block,
  // next to the block's own closeImeAfterComposition.
  options.enterOption = 1;
  EditSurfaceStyleBlock block;
  block.closeImeAfterComposition = 1;
  view_->ApplyDisplayOptions(options, block);
  DisplayOptionsRecord got;
  engine().EditCommand(WPC_GET_DISPLAY_OPTIONS, 0, reinterpret_cast<intptr_t>(&got));
  EXPECT_EQ(got.pageJumpStep, 9);
  EXPECT_EQ(view_->DisplayOptions().pageJumpStep, 9);
  EXPECT_EQ(view_->Surface()->StyleBlock().enterOption, 1);
  EXPECT_EQ(view_->Surface()->StyleBlock().closeImeAfterComposition, 1);

  SpeechOptions speech;
  speech.soundOn = 0;
  speech.beepMask = 6;
  // The speech record is compared whole against both the engine's copy and the view's copy.
  view_->ApplySpeechOptions(speech);
  SpeechOptions inEngine;
  engine().FeedbackCommand(WPC_GET_SPEECH_OPTIONS, 0, &inEngine);
  EXPECT_EQ(inEngine, speech);
  EXPECT_EQ(view_->Speech(), speech);
}

TEST_F(WpViewDisplayTest, HiddenRulersGiveTheirPlacesToTheSurface) {
  // In a 300 by 200 window with both rulers shown, the surface sits kRulerBreadth in from the left
  // and from the top.
  platform::MoveWindow(view_->m_hWnd, 0, 0, 300, 200, true);
  const platform::RECT surface = view_->SurfaceAnchor().placed;
  EXPECT_EQ(surface.left, kRulerBreadth);
  EXPECT_EQ(surface.top, kRulerBreadth);
  struct Case {
    int h, v;
  };
  // For each pair, each shown ruler moves the surface by kRulerBreadth. The vertical ruler sets
  // left and the horizontal ruler sets top. The top-left box shows only when both rulers are
  // shown.
  for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{0, 1}}) {
    view_->SetRulerVisibility(c.h, c.v);
    EXPECT_EQ(view_->HorzRulerVisible(), c.h);
    EXPECT_EQ(view_->VertRulerVisible(), c.v);
    EXPECT_EQ(view_->SurfaceAnchor().placed.left, c.v * kRulerBreadth);
    EXPECT_EQ(view_->SurfaceAnchor().placed.top, c.h * kRulerBreadth);
    EXPECT_EQ(platform::IsWindowVisible(view_->HorzRuler().m_hWnd), c.h != 0);
    EXPECT_EQ(platform::IsWindowVisible(view_->VertRuler().m_hWnd), c.v != 0);
    EXPECT_EQ(platform::IsWindowVisible(view_->Box(kBoxTopLeft).m_hWnd), c.h != 0 && c.v != 0);
  }
  // Showing both rulers again must give back exactly the first placement.
  view_->SetRulerVisibility(1, 1);
  EXPECT_EQ(view_->SurfaceAnchor().placed, surface);
}

}  // namespace
}  // namespace views_test
