// A static control that shows its text in colours of its own choosing:
// the settings dialogs put one beside their colour choices so that the
// user sees the pair at once. The dialog subclasses its static with this
// object; the control answers its parent's colour question itself
// (reflected WM_CTLCOLOR), so no dialog has to.
#pragma once

#include <memory>

#include "framework/button.h"
#include "framework/font.h"
#include "platform/gdi.h"

class CColorSampleStatic : public framework::CStatic {
  DECLARE_MESSAGE_MAP()

 public:
  CColorSampleStatic() = default;
  // Takes the window down before its brush and font go, so that no
  // window keeps painting with them.
  ~CColorSampleStatic() override;

  // Answers the previous text colour; the control is redrawn.
  platform::COLORREF SetTextColour(platform::COLORREF colour);
  // 1 after taking the colour; 0 when no brush could be made, the old one
  // kept.
  int SetBackColour(platform::COLORREF colour);
  // Makes the control's font as tall as its client area, so that a
  // sample fills it; 0 when the font cannot be made (the old one stays).
  int FitFont();

 protected:
  platform::HBRUSH CtlColor(framework::CDC* dc, platform::UINT kind);

 private:
  platform::COLORREF m_crText = 0;
  platform::UniqueBrush m_brBack;
  std::unique_ptr<framework::CFont> m_pFitted;
};
