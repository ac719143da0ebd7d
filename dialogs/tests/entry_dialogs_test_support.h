// What the tests of the small entry dialogs share: keyboard support on,
// the recording screen reader listening, a main window with an input
// context, and where a refusal was shown: the guide window's text and the
// control it stands under.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "dialogs/guide_wnd.h"
#include "framework/main_window.h"
#include "framework/wnd.h"
#include "platform/dialog.h"
#include "platform/imm.h"
#include "platform/window.h"
#include "speech/reader_bridge.h"
#include "speech/tests/speech_test_support.h"

namespace entry_dialogs_test {

using dialog_test::Key;
using dialog_test::Sjis;

inline void TypeAll(std::initializer_list<Key> keys) {
  for (const Key& key : keys) dialog_test::Type(key);
}

// Digits and capital letters typed as their keys.
inline void TypeText(const std::string& text) {
  for (const char ch : text) dialog_test::Type({static_cast<platform::BYTE>(ch)});
}

// Moves the focus to the dialog's control, as Tab would.
inline void FocusItem(platform::HWND dialog, int id) {
  platform::SendMessage(dialog, platform::WM_NEXTDLGCTL,
                        static_cast<platform::WPARAM>(platform::GetDlgItem(dialog, id)), 1);
}

// Replaces the focused edit's text by typing.
inline void Retype(const std::string& text) {
  TypeAll({{platform::VK_HOME}, {platform::VK_END, true}, {platform::VK_DELETE}});
  TypeText(text);
}

inline std::string ItemText(platform::HWND dialog, int id) {
  return platform::GetWindowText(platform::GetDlgItem(dialog, id));
}

// The id of the focused control of the dialog (or of the control whose
// edit part has the focus); 0 for none.
inline int FocusedId(platform::HWND dialog) {
  for (platform::HWND window = platform::GetFocus(); window != platform::kNoWindow;
       window = platform::GetParent(window))
    if (platform::GetParent(window) == dialog) return platform::GetDlgCtrlID(window);
  return 0;
}

// A refusal as the dialog showed it.
struct Refusal {
  std::string message;
  // The control the guide window stands under; 0 when there is none.
  int underId = 0;
  bool operator==(const Refusal&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Refusal& refusal) {
  return out << "\"" << refusal.message << "\" under " << refusal.underId;
}

// The guide window on the dialog, and the control at whose left edge it
// stands 2 pixels below.
inline Refusal ShownRefusal(platform::HWND dialog) {
  constexpr int kGap = 2;
  for (platform::HWND child = platform::GetWindow(dialog, platform::GW_CHILD);
       child != platform::kNoWindow; child = platform::GetWindow(child, platform::GW_HWNDNEXT)) {
    std::string className;
    platform::GetClassName(child, &className);
    if (className != kGuideClassName) continue;
    auto* guide = static_cast<CGuideWnd*>(framework::CWnd::FromHandlePermanent(child));
    Refusal refusal;
    if (guide != nullptr) refusal.message = std::string(guide->FirstLine());
    platform::RECT placed{};
    platform::GetWindowRect(child, &placed);
    for (platform::HWND control = platform::GetWindow(dialog, platform::GW_CHILD);
         control != platform::kNoWindow;
         control = platform::GetWindow(control, platform::GW_HWNDNEXT)) {
      platform::RECT rect{};
      platform::GetWindowRect(control, &rect);
      if (control != child && rect.left == placed.left && rect.bottom + kGap == placed.top)
        refusal.underId = platform::GetDlgCtrlID(control);
    }
    return refusal;
  }
  return {};
}

class EntryDialogTest : public dialog_test::DialogTest {
 protected:
  EntryDialogTest() {
    EXPECT_EQ(LoadReaderModules() & kReaderModuleMissing, 0);
    SetReaderStatus(kReaderSpeechSwitch.category, kReaderSpeechSwitch.item, 1);
    SetSupport(true);
    EXPECT_TRUE(main_.CreateEx(0, nullptr, "main", 0, platform::RECT{0, 0, 100, 100}, nullptr, 0));
    framework::AfxSetMainWnd(&main_);
  }
  ~EntryDialogTest() override {
    framework::AfxSetMainWnd(nullptr);
    main_.DestroyWindow();
  }

  bool MainImeOpen() const {
    const platform::HWND window = main_.GetSafeHwnd();
    const platform::HIMC context = platform::ImmGetContext(window);
    const bool open = platform::ImmGetOpenStatus(context);
    platform::ImmReleaseContext(window, context);
    return open;
  }
  void SetMainIme(bool open) {
    const platform::HWND window = main_.GetSafeHwnd();
    const platform::HIMC context = platform::ImmGetContext(window);
    platform::ImmSetOpenStatus(context, open);
    platform::ImmReleaseContext(window, context);
  }

  // The texts given the reader to speak.
  std::vector<std::string> Spoken() const {
    std::vector<std::string> spoken;
    for (const std::string& line : reader_.Calls())
      if (line.rfind("VXTRPRead", 0) == 0) spoken.push_back(line);
    return spoken;
  }
  static std::string SpokenLine(const std::string& sjis) {
    return "VXTRPRead " + speech_test::Hex(sjis) + " 4 1";
  }

  // Answers the dialog of the template, step by step as it goes idle.
  void Answer(int32_t templateId,
              std::initializer_list<std::function<void(platform::HWND)>> steps) {
    for (const auto& step : steps) driver_.AnswerDialog(templateId, step);
  }
  void ExpectAllAnswered() {
    EXPECT_TRUE(driver_.mismatch().empty()) << driver_.mismatch();
    EXPECT_EQ(driver_.pendingAnswers(), 0u);
  }

  framework::CWnd main_;
  speech_test::RecordingReader reader_;
};

}  // namespace entry_dialogs_test
