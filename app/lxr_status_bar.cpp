/*
 * Creates the program's status bar at the bottom of a frame window, switches its font between two
 * point sizes and its pane layout between seven and four panes, and holds a message for pane 0.
 * SetLargeFont owns the font in font_ and sizes panes 1 to 3 by measuring sample texts in that
 * font. SetPaneZeroText stores its text in kept_, and OnUpdateCmdUI writes that text back after
 * each framework update, so the message survives the idle refresh until an empty text clears it.
 */
#include "app/lxr_status_bar.h"

#include <array>
#include <cstring>
#include <memory>

#include "platform/gdi.h"

using framework::CStatusBar;
using platform::UINT;

IMPLEMENT_DYNAMIC(CLxrStatusBar, CStatusBar)

namespace {

constexpr char kBarFace[] =
    "\x82\x6C\x82\x72 \x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";  // ＭＳ Ｐゴシック
// CreatePointFont takes tenths of a point, so this gives 9 points and the large size 26 points.
constexpr int32_t kNormalPointTenths = 90;
constexpr int32_t kLargePointTenths = 260;
// The string resource shown in pane 0 when the held message is empty.
constexpr UINT kIdleMessageId = 57345;

// Four separator panes (the message pane and panes 1 to 3) come before the three keyboard
// indicators.
constexpr std::array<UINT, 7> kNormalPanes{
    framework::ID_SEPARATOR,    framework::ID_SEPARATOR,      framework::ID_SEPARATOR,
    framework::ID_SEPARATOR,    framework::ID_INDICATOR_KANA, framework::ID_INDICATOR_CAPS,
    framework::ID_INDICATOR_NUM};
// The large layout takes only the first four entries of kNormalPanes, so the keyboard indicators
// drop off.
constexpr int kLargePaneCount = 4;

// What panes 1-3 are measured by: 標準, 挿入, 555頁555行555列.
constexpr std::array<const char*, 3> kSampleTexts{"\x95\x57\x8F\x80", "\x91\x7D\x93\xFC",
                                                  "555\x95\xC5"
                                                  "555\x8D\x73"
                                                  "555\x97\xF1"};

// Gives the pixel width of the text in the font, measured on a memory DC compatible with the
// screen. A null font gives 0, which leaves the pane with no width.
int32_t MeasureText(platform::HFONT font, const char* text) {
  if (font == nullptr) return 0;
  const platform::UniqueDC dc = platform::CreateCompatibleDC(nullptr);
  platform::SelectObject(dc.get(), font);
  platform::SIZE size{};
  platform::GetTextExtentPoint32A(dc.get(), text, static_cast<int32_t>(std::strlen(text)), &size);
  return size.cx;
}

}  // namespace

// Maps the base class's success to 0 and its failure to -1.
int CLxrStatusBar::Create(framework::CWnd* frame) {
  return CStatusBar::Create(frame,
                            platform::WS_CHILD | platform::WS_VISIBLE | framework::CBRS_BOTTOM,
                            framework::AFX_IDW_STATUS_BAR)
             ? 0
             : -1;
}

int CLxrStatusBar::SetLargeFont(int large) {
  // The bar measures and paints with the font it holds: the old one goes
  // only once the new one is in its place.
  auto font = std::make_unique<framework::CFont>();
  font->CreatePointFont(large != 0 ? kLargePointTenths : kNormalPointTenths, kBarFace);
  SetFont(font->GetSafeHandle());
  font_ = std::move(font);
  // The sizes are paired by index: pane 1 uses kSampleTexts[0] and pane 3 uses kSampleTexts[2].
  // Each width is measured in the font just set, so it changes with the size.
  const int panes = large != 0 ? kLargePaneCount : static_cast<int>(kNormalPanes.size());
  // On failure the new font is already in place, but the pane widths are left unset.
  if (!SetIndicators(kNormalPanes.data(), panes)) return -1;
  // The program's panes stay separators: no command answers for them.
  for (int pane = kCharSizePane; pane <= kPositionPane; ++pane)
    SetPaneInfo(pane, framework::ID_SEPARATOR, framework::SBPS_NORMAL,
                MeasureText(font_->GetSafeHandle(), kSampleTexts[static_cast<size_t>(pane - 1)]));
  return 0;
}

// A null text counts as empty. An empty text clears kept_ and shows the idle resource instead,
// which ends the restoring in OnUpdateCmdUI.
void CLxrStatusBar::SetPaneZeroText(const char* text) {
  kept_ = text != nullptr ? text : "";
  if (!kept_.IsEmpty()) {
    SetPaneText(kMessagePane, kept_.GetString(), true);
    return;
  }
  framework::CString idle;
  idle.LoadString(kIdleMessageId);
  SetPaneText(kMessagePane, idle.GetString(), true);
}

void CLxrStatusBar::OnUpdateCmdUI(framework::CCmdTarget* target, bool disableIfNoHandler) {
  CStatusBar::OnUpdateCmdUI(target, disableIfNoHandler);
  // The base update can overwrite pane 0, so the held message is written again after it.
  if (!kept_.IsEmpty()) SetPaneText(kMessagePane, kept_.GetString(), true);
}
