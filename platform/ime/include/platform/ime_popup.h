// What the input method's popups (its candidate and composition windows)
// share: a topmost popup of the input method's own beside the window
// typing, made on first use for that window's top-level window and gone
// with it, pulled back onto the screen, never taking the focus or the
// activation, drawing its whole self.
#pragma once

#include "platform/gdi.h"
#include "platform/window.h"

namespace platform {

class ImePopup {
 public:
  ImePopup(const ImePopup&) = delete;
  ImePopup& operator=(const ImePopup&) = delete;

  void Hide();
  // No window until the first showing, and after its owner went.
  HWND Window() const { return window_; }

 protected:
  explicit ImePopup(const char* className) : className_(className) {}
  virtual ~ImePopup();

  // Makes the popup for `user` when there is none; false when it cannot.
  bool MadeFor(HWND user);
  // Shows it at the point of `user`'s client area, or of the screen, of
  // the size; moves and redraws it when it shows already.
  void ShowAt(HWND user, POINT clientPoint, SIZE size);
  void ShowOnScreen(POINT screenPoint, SIZE size);

 private:
  static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  virtual void Paint(HDC dc, const RECT& client) const = 0;

  const char* className_;
  HWND window_ = kNoWindow;
};

}  // namespace platform
