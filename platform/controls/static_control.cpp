/*
 * Implements the static control window: a text label or, with SS_ICON, an icon stretched over the
 * client area. StaticProc sends each message to the Static kept for that window in the current
 * desktop's table. Font, icon, text and enabled-state changes are stored or passed on and trigger
 * a repaint. The background brush and text colour come from the parent through WM_CTLCOLORSTATIC.
 */
#include "platform/static_control.h"

#include "platform/control_classes.h"
#include "platform/control_state.h"
#include "platform/desktop.h"
#include "platform/paint.h"
#include "platform/system_info.h"

namespace platform {

namespace {

class Static {
 public:
  explicit Static(HWND window) : window_(window) {}

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_GETDLGCODE:
        return DLGC_STATIC;
      case WM_SETFONT:
        // The font is stored per control and selected into the device context at each paint.
        font_.Set(window_, wParam, lParam);
        return 0;
      case WM_GETFONT:
        return font_.Get();
      case STM_SETICON: {
        const HICON previous = icon_;
        // The icon is only drawn when the style is SS_ICON. Setting it repaints the control and
        // returns the previous icon.
        icon_ = static_cast<HICON>(wParam);
        InvalidateRect(window_, nullptr, true);
        return static_cast<LRESULT>(previous);
      }
      case STM_GETICON:
        return static_cast<LRESULT>(icon_);
      case WM_SETTEXT:
      case WM_ENABLE: {
        // The default procedure stores the new text or state first, so the repaint that follows
        // shows it.
        const LRESULT result = DefWindowProc(window_, message, wParam, lParam);
        InvalidateRect(window_, nullptr, true);
        return result;
      }
      case WM_ERASEBKGND:
        // The paint covers every pixel.
        return 1;
      case WM_PAINT:
        Paint();
        return 0;
      default:
        return DefWindowProc(window_, message, wParam, lParam);
    }
  }

 private:
  DWORD Style() const { return static_cast<DWORD>(GetWindowLongPtr(window_, GWL_STYLE)); }

  // Any style other than centred or right-aligned text is drawn left-aligned.
  uint32_t Format() const {
    switch (Style() & SS_TYPEMASK) {
      case SS_CENTER:
        return DT_CENTER;
      case SS_RIGHT:
        return DT_RIGHT;
      default:
        return DT_LEFT;
    }
  }

  // The colours and brush are the parent's: a sample static is painted
  // in the colour its dialog chooses.
  void Paint() {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window_, &paint);
    if (dc == nullptr) return;
    font_.Select(dc);
    RECT client;
    GetClientRect(window_, &client);
    // The parent's reply sets the text colour and background in the device context and supplies
    // the brush that fills the whole client area.
    const HBRUSH back = AskParentColours(window_, dc, WM_CTLCOLORSTATIC);
    FillRect(dc, client, back);
    if ((Style() & SS_TYPEMASK) != SS_ICON) {
      const bool enabled = IsWindowEnabled(window_);
      // With SS_NOPREFIX set, ShownLabelOf is told to leave the text as it is. Otherwise it is
      // given the chance to handle prefix characters.
      const ShownLabel label = ShownLabelOf(GetWindowText(window_), (Style() & SS_NOPREFIX) != 0);
      SetBkMode(dc, TRANSPARENT);
      // A disabled label is greyed. An enabled one keeps the colour the parent chose.
      if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
      RECT top = client;
      DrawTextA(dc, label.text.c_str(), static_cast<int32_t>(label.text.size()), &top, Format());
    } else if (IsWindowEnabled(window_)) {
      DrawIconEx(dc, 0, 0, icon_, client.Width(), client.Height(), 0, nullptr, DI_NORMAL);
    } else {
      // A disabled icon is drawn in its disabled form, stretched to the same size.
      DrawDisabledIcon(dc, 0, 0, icon_, client.Width(), client.Height());
    }
    EndPaint(window_, &paint);
  }

  const HWND window_;
  ControlFont font_;
  HICON icon_ = 0;
};

// The desktop's static controls.
struct StaticControls {
  static constexpr DesktopSlot kSlot = DesktopSlot::kStatics;
  ControlStates<Static> controls;
};

ControlStates<Static>& Statics() { return Desktop::Current().Get<StaticControls>().controls; }

}  // namespace

LRESULT StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Statics().Dispatch(window, message, wParam, lParam);
}

}  // namespace platform
