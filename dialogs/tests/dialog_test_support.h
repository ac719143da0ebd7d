// What the dialogs' tests share: a clean window system, input and
// registry per test on a fake clock with exact fonts and a recording
// sound back end; the maker-wide keyboard-support setting; a dialog that
// carries a support object as every dialog of the program does; keys
// handed in as a user types them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/dlg_control_support.h"
#include "framework/dialog.h"
#include "platform/clock.h"
#include "platform/control_notify.h"
#include "platform/dialog.h"
#include "platform/dialog_template.h"
#include "platform/input.h"
#include "platform/message_driver.h"
#include "platform/registry.h"
#include "platform/sjis.h"
#include "platform/sound.h"
#include "platform/synthetic_fonts.h"

namespace dialog_test {

inline constexpr char kSettingsKey[] = "Software\\ZNT\\System Global\\Settings";
inline constexpr char kDefaultKey[] = "Software\\ZNT\\System Global\\Default";
inline constexpr char kWindowOperation[] = "WindowOperation";

inline std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8).value(); }

// A dialog that makes its support object in OnInitDialog after filling
// its controls, and deletes it when its window goes.
class SupportedDialog : public framework::CDialog {
  DECLARE_MESSAGE_MAP()

 public:
  explicit SupportedDialog(platform::UINT templateId) : CDialog(templateId) {}

  // Fills the controls before the support object takes them over.
  std::function<void(SupportedDialog&)> fill;
  // Runs after Attach, with its answer.
  std::function<void(SupportedDialog&, int)> attached;
  std::unique_ptr<CDlgControlSupport> support;
  int attachAnswer = -1;

  platform::HWND Item(int id) const { return platform::GetDlgItem(m_hWnd, id); }

  // The controls' notifications the dialog was told, as (id, code).
  std::vector<std::pair<int, platform::UINT>> notices;

 protected:
  bool OnCommand(platform::WPARAM wParam, platform::LPARAM lParam) override {
    if (lParam != 0)
      notices.emplace_back(static_cast<int>(platform::CommandIdOf(wParam)),
                           platform::NotifyCodeOf(wParam));
    return CDialog::OnCommand(wParam, lParam);
  }
  bool OnInitDialog() override {
    if (fill) fill(*this);
    support = std::make_unique<CDlgControlSupport>();
    attachAnswer = support->Attach(this);
    if (attached) attached(*this, attachAnswer);
    return true;
  }
  void OnDestroy() { support.reset(); }
};

class DialogTest : public ::testing::Test {
 protected:
  ~DialogTest() override { framework::CWnd::DeleteTempMap(); }

  // Keyboard support as the per-user setting has it.
  void SetSupport(bool on) {
    registry_.WriteDword(platform::RegistryHive::kCurrentUser, kSettingsKey, kWindowOperation,
                         on ? 1 : 0);
  }

  size_t Beeps() const { return audio_.Streams().size(); }

  platform::MemoryRegistry registry_;
  platform::ScopedRegistry scopedRegistry_{registry_};
  platform::FakeClock clock_;
  platform::ScopedClock scopedClock_{clock_};
  platform::SyntheticFontService fonts_;
  platform::ScopedFontService scopedFonts_{fonts_};
  platform::RecordingAudioBackend audio_;
  platform::ScopedAudioBackend scopedAudio_{audio_};
  platform::MessageDriver driver_{clock_, 1000};
};

// A key pressed and released, with Shift or Ctrl held round it.
struct Key {
  platform::BYTE vk = 0;
  bool shift = false;
  bool ctrl = false;
};

// Hands the key to the input queue, behind what is there, all at once
// (for a script answering a modal dialog).
void Type(const Key& key);
// Types the key into a dialog the caller runs, as a user does: Shift and
// Ctrl pressed and handled first, the key handled (with what it hands to
// the input queue) before they are let go.
void TypeInto(platform::HWND dialog, const Key& key);
// Handles the thread's messages until none is left, each message for the
// dialog's windows walking the controls' objects and the dialog's
// keyboard interface first, as a modal dialog's loop does.
void Pump(platform::HWND dialog);
// The input method's full-width space (or another character) to the
// focused window, then handled, with Shift held when asked.
void TypeImeCharacter(platform::HWND dialog, platform::WPARAM code, bool shift = false);

}  // namespace dialog_test
