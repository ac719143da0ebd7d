// The product logo shown in a borderless popup centred on the screen while
// the program starts. It stays until start-up ends or the user presses a
// key or a mouse button (that message is consumed), then goes and lets the
// main window repaint. At most one logo exists; it deletes itself when its
// window is gone.
#pragma once

#include "framework/wnd.h"
#include "platform/gdi.h"

class CStartupLogoWnd : public framework::CWnd {
  DECLARE_MESSAGE_MAP()

 public:
  static constexpr int32_t kLogoWidth = 341;
  static constexpr int32_t kLogoHeight = 190;

  static void EnableLogo(bool enable);
  // Nothing unless enabled and no logo is shown.
  static void ShowLogo(framework::CWnd* mainFrame);
  // True (the message consumed) when a logo was shown and the message is
  // a key or mouse-button press.
  static bool PreTranslateAppMessage(const platform::MSG* msg);
  static void HideLogo();
  // The logo on screen, null when none; for tests.
  static CStartupLogoWnd* Current() { return current_; }

  ~CStartupLogoWnd() override;

 protected:
  int OnCreate(const platform::CREATESTRUCT* cs);
  void OnPaint();
  void OnTimer(platform::UINT_PTR id);
  void PostNcDestroy() override;

 private:
  CStartupLogoWnd() = default;
  bool Create(framework::CWnd* owner);

  platform::HBITMAP bitmap_ = nullptr;
  static inline bool enabled_ = false;
  static inline CStartupLogoWnd* current_ = nullptr;
};
