// The input method's composition window, for a window that leaves the
// composition's display to the input method (a dialog's field): a popup
// at the place the window types, showing the composition with its clause
// being converted marked. It stands at the window's composition form when
// one was set (ImmSetCompositionWindow), else at the window's caret, else
// at its client area's corner, pulled back onto the screen, and never
// takes the focus or the activation.
#pragma once

#include <string>

#include "platform/ime_popup.h"
#include "platform/input_method.h"

namespace platform {

class CompositionWindow : public ImePopup {
 public:
  CompositionWindow() : ImePopup("LexoraCompositionWindow") {}

  // Shows the context's composition as it is now, or moves and redraws it
  // when it shows already.
  void Show(HIMC context, const Composition& composition);

  const std::string& Text() const { return composition_.text; }

 private:
  void Paint(HDC dc, const RECT& client) const override;

  Composition composition_;
};

}  // namespace platform
