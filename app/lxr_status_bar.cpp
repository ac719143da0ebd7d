#include "app/lxr_status_bar.h"

#include <array>

using framework::CStatusBar;

IMPLEMENT_DYNAMIC(CLxrStatusBar, CStatusBar)

namespace {

constexpr int32_t kCharSizeWidth = 120;
constexpr int32_t kModeWidth = 40;
constexpr int32_t kPositionWidth = 140;

}  // namespace

bool CLxrStatusBar::CreateBar(framework::CWnd* parent) {
  if (!Create(parent)) return false;
  constexpr std::array<platform::UINT, 4> kPanes{framework::ID_SEPARATOR, framework::ID_SEPARATOR,
                                                 framework::ID_SEPARATOR, framework::ID_SEPARATOR};
  if (!SetIndicators(kPanes.data(), static_cast<int>(kPanes.size()))) return false;
  SetPaneInfo(kMessagePane, framework::ID_SEPARATOR, framework::SBPS_STRETCH, 0);
  SetPaneInfo(kCharSizePane, framework::ID_SEPARATOR, framework::SBPS_NORMAL, kCharSizeWidth);
  SetPaneInfo(kModePane, framework::ID_SEPARATOR, framework::SBPS_NORMAL, kModeWidth);
  SetPaneInfo(kPositionPane, framework::ID_SEPARATOR, framework::SBPS_NORMAL, kPositionWidth);
  return true;
}

void CLxrStatusBar::SetLargeFont(int) {}

void CLxrStatusBar::SetPaneZeroText(const char* text) { SetPaneText(kMessagePane, text, true); }
