/*
 * A static control that paints its text in a chosen colour over a solid background brush, serving
 * as a colour sample. The parent reflects WM_CTLCOLOR back to CtlColor, which gives the device
 * context the text colour and hands back the brush. The setters store a value and repaint only
 * when a window is attached. FitFont swaps in a font as tall as the client area.
 */
#include "dialogs/color_sample_static.h"

#include "framework/dc.h"
#include "platform/control_notify.h"

// clang-format off
BEGIN_MESSAGE_MAP(CColorSampleStatic, framework::CStatic)
  framework::OnReflected<framework::WM_CTLCOLOR>(&CColorSampleStatic::CtlColor),
END_MESSAGE_MAP()
    // clang-format on

    CColorSampleStatic::~CColorSampleStatic() {
  if (m_hWnd != platform::kNoWindow) DestroyWindow();
}

platform::COLORREF CColorSampleStatic::SetTextColour(platform::COLORREF colour) {
  const platform::COLORREF previous = m_crText;
  m_crText = colour;
  if (m_hWnd != platform::kNoWindow) Invalidate();
  return previous;
}

// Returns 0 and keeps the old brush when none can be made; m_brBack takes the new brush only on
// success.
int CColorSampleStatic::SetBackColour(platform::COLORREF colour) {
  platform::UniqueBrush brush = platform::CreateSolidBrush(colour);
  if (brush == nullptr) return 0;
  m_brBack = std::move(brush);
  if (m_hWnd != platform::kNoWindow) Invalidate();
  return 1;
}

int CColorSampleStatic::FitFont() {
  const auto current = reinterpret_cast<platform::HFONT>(SendMessage(platform::WM_GETFONT));
  platform::LOGFONTA font;
  if (!platform::GetObjectA(current, &font)) return 0;
  platform::RECT client;
  GetClientRect(&client);
  // A positive lfHeight asks for a cell height, so a 22-pixel-high client area gives a 22-pixel
  // font cell.
  font.lfHeight = client.Height();
  auto fitted = std::make_unique<framework::CFont>();
  if (!fitted->CreateFontIndirect(font)) return 0;
  // The control takes the new font before the old one goes.
  SendMessage(platform::WM_SETFONT, reinterpret_cast<platform::WPARAM>(fitted->GetSafeHandle()), 1);
  m_pFitted = std::move(fitted);
  return 1;
}

platform::HBRUSH CColorSampleStatic::CtlColor(framework::CDC* dc, platform::UINT kind) {
  if (kind != platform::CTLCOLOR_STATIC) return nullptr;
  dc->SetTextColor(m_crText);
  dc->SetBkMode(platform::TRANSPARENT);
  return m_brBack.get();
}
