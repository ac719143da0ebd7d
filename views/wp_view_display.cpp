// The framework view's display records, view mode, zoom and rulers.
#include "engine/doc_style.h"
#include "engine/wp_commands.h"
#include "engine/wp_ctrl.h"
#include "platform/gdi.h"
#include "platform/muldiv.h"
#include "platform/paint.h"
#include "platform/system_info.h"
#include "platform/window.h"
#include "views/ed_view.h"
#include "views/wp_view.h"

namespace {

// 25.4 mm to the inch, in tenths of a millimetre.
constexpr int32_t kTenthMmPerInch = 254;
// Windows 9x draws nothing beyond 16-bit coordinates; a page is kept
// below this many pixels across and down.
constexpr int32_t kLargestPagePixels = 0x7F00;
// From this zoom on pages are shown continuously, without a vertical ruler.
constexpr int kContinuousZoom = 2;

bool RunsOnWindows9x() {
  platform::OSVERSIONINFOA version;
  // GetVersionExA needs the structure size set before the call.
  version.dwOSVersionInfoSize = sizeof version;
  return platform::GetVersionExA(&version) &&
         version.dwPlatformId == platform::VER_PLATFORM_WIN32_WINDOWS;
}

void RedrawNow(platform::HWND window) {
  // Invalidates, erases and repaints synchronously, before returning.
  platform::RedrawWindow(window, nullptr, 0,
                         platform::RDW_INVALIDATE | platform::RDW_ERASE | platform::RDW_UPDATENOW);
}

}  // namespace

// ---- Display records

void CVedWpView::ApplyColours(const ViewColourSet& colours, const RulerColourPair& rulers) {
  // A zero zoom in the incoming set means "keep the current one". Example: current zoom 2 and
  // incoming 0 gives 2 after the copy below.
  const uint8_t zoom =
      colours.colours.display.zoom != 0 ? colours.colours.display.zoom : colours_.display.zoom;
  colours_ = colours.colours;
  colours_.display.zoom = zoom;
  const EditSurfaceDisplayRecord& shown = surface_->DisplayRecord();
  // The suppression flag is recomputed from the surface's current page view and the kept zoom,
  // since the copied set carried its own.
  colours_.screenSuppression = LayoutFlagFor(shown.pageView, zoom);
  // The surface keeps its page view and zoom; only its colours change.
  const EditSurfaceDisplayRecord record{
      shown.pageView, shown.zoom,  colours_.display.background, colours.pageBorder, colours.marks,
      colours.shadow, colours.desk};
  if (engine_ != nullptr) engine_->DisplayCommand(WPC_SET_COLOURS, 0, &colours_);
  surface_->SetDisplayRecord(record);
  hruler_->SetColours(rulers.text, rulers.text, rulers.background);
  vruler_->SetColours(rulers.text, rulers.text, rulers.background);
  // Before attachment the colours are only stored; nothing is redrawn.
  if (surface_->Engine() == nullptr) return;
  RedrawNow(surface_->m_hWnd);
  UpdateScrollBars();
  UpdateRulers();
  RedrawVisibleRulers();
}

void CVedWpView::ApplyDisplayOptions(const ViewDisplayOptions& options,
                                     const EditSurfaceStyleBlock& block) {
  displayOptions_ = options.options;
  reconversion_ = options.reconversion;
  // Goes through EngineEdit, so it is a no-op without an engine, while the surface still gets its
  // style block.
  EngineEdit(WPC_SET_DISPLAY_OPTIONS, 0, reinterpret_cast<intptr_t>(&displayOptions_));
  EditSurfaceStyleBlock surfaceBlock = block;
  surfaceBlock.enterOption = options.enterOption;
  surface_->SetStyleBlock(surfaceBlock);
  if (surface_->m_hWnd != platform::kNoWindow) RedrawNow(surface_->m_hWnd);
}

void CVedWpView::ApplySpeechOptions(const SpeechOptions& options) {
  speech_ = options;
  if (engine_ != nullptr) engine_->FeedbackCommand(WPC_SET_SPEECH_OPTIONS, 0, &speech_);
}

void CVedWpView::SaveDisplayState(ViewColourSet* colours, RulerColourPair* rulers) {
  // Either pointer may be null. The ruler colours are read from the horizontal ruler alone, since
  // ApplyColours gives both rulers the same pair.
  if (rulers != nullptr) {
    rulers->text = hruler_->Colours().number;
    rulers->background = hruler_->Colours().background;
  }
  if (colours == nullptr) return;
  if (engine_ != nullptr) engine_->DisplayCommand(WPC_GET_COLOURS, 0, &colours->colours);
  const EditSurfaceDisplayRecord& shown = surface_->DisplayRecord();
  colours->pageBorder = shown.borderColour;
  colours->marks = shown.markColour;
  colours->shadow = shown.shadowColour;
  colours->desk = shown.deskColour;
}

// ---- View mode, zoom and rulers

void CVedWpView::SetViewScale(int mode, int zoom, int hruler, int vruler) {
  // The zoom is limited before the mode is chosen. The surface is hidden while CaretChanged brings
  // everything to the new scale, then shown.
  SetViewMode(mode, LimitZoomForPlatform(zoom), hruler, vruler);
  if (surface_->m_hWnd == platform::kNoWindow) return;
  platform::ShowWindow(surface_->m_hWnd, platform::SW_HIDE);
  CaretChanged(0, nullptr);
  platform::ShowWindow(surface_->m_hWnd, platform::SW_SHOW);
}

void CVedWpView::SetViewMode(int mode, int zoom, int hruler, int vruler) {
  // Example: SetViewMode(1, 3, 1, 1) becomes mode 0 with vruler 0, since zoom 3 is at least
  // kContinuousZoom.
  if (zoom >= kContinuousZoom) mode = 0;
  // Continuous view has no vertical ruler.
  if (mode == 0) vruler = 0;
  colours_.screenSuppression = LayoutFlagFor(mode, zoom);
  const EditSurfaceDisplayRecord& shown = surface_->DisplayRecord();
  // Only a real change reaches ApplyZoomAndMode, which rebuilds both rulers.
  if (shown.pageView != mode || shown.zoom != zoom) ApplyZoomAndMode(mode, zoom);
  SetRulerVisibility(hruler, vruler);
}

void CVedWpView::ApplyZoomAndMode(int mode, int zoom) {
  // The engine and the surface must agree on the zoom, so both are told.
  colours_.display.zoom = static_cast<uint8_t>(zoom);
  if (engine_ != nullptr) engine_->DisplayCommand(WPC_SET_COLOURS, 0, &colours_);
  EditSurfaceDisplayRecord record = surface_->DisplayRecord();
  record.pageView = mode;
  record.zoom = zoom;
  surface_->SetDisplayRecord(record);
  RebuildRulers();
}

int CVedWpView::LimitZoomForPlatform(int zoom) {
  // Any zoom of 1 or less, including 0 and negatives, becomes 1.
  if (zoom <= 1) return 1;
  if (!RunsOnWindows9x() || engine_ == nullptr) return zoom;
  DocStyle style;
  engine_->StyleCommand(WPC_GET_APPLIED_DOCSTYLE, nullptr, &style);
  const platform::HDC screen = platform::GetDesktopDC();
  const int32_t dpiX = platform::GetDeviceCaps(screen, platform::LOGPIXELSX);
  const int32_t dpiY = platform::GetDeviceCaps(screen, platform::LOGPIXELSY);
  // Paper sizes are in tenths of a millimetre. Example: width 2100 at 96 dpi and zoom 2 gives
  // MulDiv(4200, 96, 254) = 1587 pixels, well under the limit, so zoom 2 stays.
  auto tooLarge = [&](int z) {
    return platform::MulDiv(z * style.paperWidth, dpiX, kTenthMmPerInch) > kLargestPagePixels ||
           platform::MulDiv(z * style.paperHeight, dpiY, kTenthMmPerInch) > kLargestPagePixels;
  };
  while (zoom > 1 && tooLarge(zoom)) --zoom;
  return zoom;
}
