// What the dialogs' tests share: a clean window system, input and
// registry on a fake clock, fonts with exact metrics, a recording sound
// back end and a driver that answers the dialogs by their template ids.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "framework/wnd.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/message_driver.h"
#include "platform/paint.h"
#include "platform/registry.h"
#include "platform/sjis.h"
#include "platform/sound.h"
#include "platform/synthetic_fonts.h"
#include "platform/window.h"

namespace dialogs_test {

inline std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8).value(); }

inline void Press(platform::BYTE vk) {
  platform::keybd_event(vk, 0, 0, 0);
  platform::keybd_event(vk, 0, platform::KEYEVENTF_KEYUP, 0);
}

// A child's rectangle in its dialog's client coordinates.
inline platform::RECT RectIn(platform::HWND dialog, platform::HWND child) {
  platform::RECT rect{};
  platform::GetWindowRect(child, &rect);
  platform::POINT topLeft{rect.left, rect.top};
  platform::POINT bottomRight{rect.right, rect.bottom};
  platform::ScreenToClient(dialog, &topLeft);
  platform::ScreenToClient(dialog, &bottomRight);
  return platform::RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

// The colours inside a child of an open dialog, row by row, once the
// dialog is painted.
inline std::vector<platform::COLORREF> ColoursOf(platform::HWND dialog, int32_t id) {
  platform::UpdateWindow(dialog);
  const platform::RECT area = RectIn(dialog, platform::GetDlgItem(dialog, id));
  const platform::HDC dc = platform::GetDC(dialog);
  std::vector<platform::COLORREF> colours;
  for (int32_t y = area.top; y < area.bottom; ++y)
    for (int32_t x = area.left; x < area.right; ++x)
      colours.push_back(platform::GetPixel(dc, x, y));
  platform::ReleaseDC(dialog, dc);
  return colours;
}

inline size_t DistinctColours(const std::vector<platform::COLORREF>& colours) {
  return std::set<platform::COLORREF>(colours.begin(), colours.end()).size();
}

class DialogTest : public ::testing::Test {
 protected:
  ~DialogTest() override { framework::CWnd::DeleteTempMap(); }

  // Keyboard support of the dialogs' controls, as the maker-wide
  // per-user setting has it.
  void SetKeyboardSupport(bool on) {
    registry_.WriteDword(platform::RegistryHive::kCurrentUser,
                         "Software\\ZNT\\System Global\\Settings", "WindowOperation", on ? 1 : 0);
  }

  // Keyboard support stays off unless a test turns it on.
  platform::MemoryRegistry registry_;
  platform::ScopedRegistry scopedRegistry_{registry_};
  platform::FakeClock clock_;
  platform::ScopedClock scopedClock_{clock_};
  platform::SyntheticFontService fonts_;
  platform::ScopedFontService scopedFonts_{fonts_};
  platform::RecordingAudioBackend audio_;
  platform::ScopedAudioBackend scopedAudio_{audio_};
  platform::MessageDriver driver_{clock_, 200};
};

}  // namespace dialogs_test
