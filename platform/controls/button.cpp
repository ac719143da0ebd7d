/*
 * Provides the window procedure for push, default push, auto check box, auto radio button and
 * group box controls, keeping each window's check, pressed and focus state in a Button object.
 * ButtonProc passes its messages to the current desktop's ControlStates<Button>, and
 * Button::Handle answers them. Space-key and left-button press and release pairs become a Click,
 * which updates the check state, unchecks radio siblings in the same group and then sends
 * BN_CLICKED to the parent. Paint selects one of three painters by the button kind taken from the
 * live window style.
 */
#include "platform/button.h"

#include <algorithm>
#include <string>

#include "platform/control_classes.h"
#include "platform/control_state.h"
#include "platform/desktop.h"
#include "platform/input.h"
#include "platform/paint.h"
#include "platform/static_control.h"
#include "platform/system_info.h"
#include "platform/window_reading.h"

namespace platform {

namespace {

// Space between a check mark's box and its label, and inside a frame.
constexpr int32_t kLabelGap = 4;
// Frame width in pixels for a default push button; an ordinary push button gets a one-pixel frame.
constexpr int32_t kDefaultFrame = 2;
// How far inside the client edge a focused push button draws its highlight frame.
constexpr int32_t kFocusInset = 3;
// Inset of the filled square inside a checked check box; for a 16-pixel box the fill is 10 by 10.
constexpr int32_t kMarkInset = 3;

// A mouse message's client coordinates: x from the low word, y from the high word of lParam.
POINT PointOf(LPARAM lParam) { return POINT{LowWord(lParam), HighWord(lParam)}; }

// Shrinks every side by the same amount, e.g. {0,0,20,10} inset by 3 gives {3,3,17,7}; nothing
// stops the result turning inside out.
RECT Inset(const RECT& rect, int32_t by) {
  return RECT{rect.left + by, rect.top + by, rect.right - by, rect.bottom - by};
}

// Draws `width` one-pixel rings, each a pixel further in, so width 2 on {0,0,20,10} frames
// {0,0,20,10} and then {1,1,19,9}.
void Frame(HDC dc, const RECT& rect, int32_t width, int colour) {
  for (int32_t ring = 0; ring < width; ++ring)
    FrameRect(dc, Inset(rect, ring), GetSysColorBrush(colour));
}

// Per-window state. mouseDown_ marks a press begun by the mouse, so only that press's release can
// click; check_, pressed_ and focused_ are what BM_GETSTATE reports.
class Button {
 public:
  explicit Button(HWND window) : window_(window) {}

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  // Read from the window on each call, so a kind changed by SetStyle or by anyone else shows up at
  // once.
  DWORD Style() const { return static_cast<DWORD>(GetWindowLongPtr(window_, GWL_STYLE)); }
  DWORD Kind() const { return ButtonKindOf(Style()); }
  LRESULT DialogCode() const;
  void SetStyle(WPARAM kind, LPARAM lParam);
  void SetCheck(WPARAM check);
  void SetPressed(bool pressed);
  void Click();
  void UncheckGroupSiblings() const;
  void OnButtonUp(POINT point);
  void Redraw() const { InvalidateRect(window_, nullptr, true); }
  void Paint();
  void PaintPush(HDC dc, const RECT& client, const ShownLabel& label) const;
  void PaintMarked(HDC dc, const RECT& client, const ShownLabel& label, HBRUSH back) const;
  void PaintGroupBox(HDC dc, const RECT& client, const ShownLabel& label, HBRUSH back) const;
  COLORREF TextColour() const {
    return GetSysColor(IsWindowEnabled(window_) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  }

  const HWND window_;
  ControlFont font_;
  // SetCheck only ever stores BST_CHECKED or BST_UNCHECKED here.
  WPARAM check_ = BST_UNCHECKED;
  HICON image_ = 0;
  bool pressed_ = false;
  bool focused_ = false;
  bool mouseDown_ = false;
};

LRESULT Button::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      return DialogCode();
    case WM_SETFONT:
      font_.Set(window_, wParam, lParam);
      return 0;
    case WM_GETFONT:
      return font_.Get();
    case BM_GETCHECK:
      return static_cast<LRESULT>(check_);
    case BM_SETCHECK:
      SetCheck(wParam);
      return 0;
    case BM_GETSTATE:
      // Check bits combined with the pushed and focus flags.
      return static_cast<LRESULT>(check_) | (pressed_ ? BST_PUSHED : 0) |
             (focused_ ? BST_FOCUS : 0);
    case BM_SETSTYLE:
      SetStyle(wParam, lParam);
      return 0;
    case BM_CLICK:
      Click();
      return 0;
    case BM_SETIMAGE: {
      // The previous handle goes back to the caller; nothing here destroys either icon.
      const HICON previous = image_;
      image_ = static_cast<HICON>(lParam);
      Redraw();
      return static_cast<LRESULT>(previous);
    }
    case BM_GETIMAGE:
      return static_cast<LRESULT>(image_);
    case WM_KEYDOWN:
      // A group box is never pressed. For the other kinds the click comes on key release, and only
      // while still pressed, so losing focus in between (which clears pressed_) cancels it.
      if (wParam == VK_SPACE && Kind() != BS_GROUPBOX) SetPressed(true);
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && pressed_) {
        SetPressed(false);
        Click();
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The group box ignores the mouse. Other kinds take focus and capture the mouse, so the
      // button-up arrives even off the control and OnButtonUp can judge where it landed.
      if (Kind() == BS_GROUPBOX) return 0;
      SetFocus(window_);
      SetCapture(window_);
      mouseDown_ = true;
      SetPressed(true);
      return 0;
    case WM_LBUTTONUP:
      OnButtonUp(PointOf(lParam));
      return 0;
    case WM_SETFOCUS:
      focused_ = true;
      Redraw();
      return 0;
    case WM_KILLFOCUS:
      focused_ = false;
      SetPressed(false);
      Redraw();
      return 0;
    case WM_ENABLE:
      Redraw();
      return 0;
    case WM_SETTEXT: {
      // The text is stored first so the repaint reads the new label.
      const LRESULT result = DefWindowProc(window_, message, wParam, lParam);
      Redraw();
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

// Reports the button's role to the dialog manager; a group box reports itself as static, like a
// label.
LRESULT Button::DialogCode() const {
  switch (Kind()) {
    case BS_DEFPUSHBUTTON:
      return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
      return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_AUTORADIOBUTTON:
      return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX:
      return DLGC_STATIC;
    default:
      return DLGC_BUTTON;
  }
}

// Only a push button turns into a default one and back.
void Button::SetStyle(WPARAM kind, LPARAM lParam) {
  // Both the current and the requested kind must be push kinds; only the type bits are replaced,
  // so other style bits survive. A nonzero low word of lParam asks for a repaint.
  if (!IsPushKind(Kind()) || !IsPushKind(static_cast<DWORD>(kind))) return;
  SetWindowLongPtr(window_, GWL_STYLE,
                   static_cast<LONG_PTR>((Style() & ~BS_TYPEMASK) | static_cast<DWORD>(kind)));
  if (LowWord(lParam) != 0) Redraw();
}

void Button::SetCheck(WPARAM check) {
  const DWORD kind = Kind();
  // Only the auto kinds keep a check. Any other requested value, BST_INDETERMINATE for one,
  // becomes unchecked, and an unchanged state neither repaints nor reports.
  if (kind != BS_AUTOCHECKBOX && kind != BS_AUTORADIOBUTTON) return;
  const WPARAM next = check == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED;
  if (next == check_) return;
  check_ = next;
  Redraw();
  ReportValueChanged(window_);
}

void Button::SetPressed(bool pressed) {
  if (pressed == pressed_) return;
  pressed_ = pressed;
  Redraw();
}

void Button::Click() {
  // The check state is updated before BN_CLICKED is sent, so a parent that reads BM_GETCHECK while
  // handling the notice sees the new value.
  const DWORD kind = Kind();
  if (kind == BS_GROUPBOX) return;
  if (kind == BS_AUTOCHECKBOX) SetCheck(check_ == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
  if (kind == BS_AUTORADIOBUTTON) {
    SetCheck(BST_CHECKED);
    UncheckGroupSiblings();
  }
  const HWND parent = GetParent(window_);
  if (parent == kNoWindow) return;
  // The control ID goes in the low word of wParam, the notice code in the high word.
  SendMessage(parent, WM_COMMAND, MakeWParam(static_cast<UINT>(GetDlgCtrlID(window_)), BN_CLICKED),
              static_cast<LPARAM>(window_));
}

// The group runs from the nearest WS_GROUP sibling at or before this
// button to the next one after it.
void Button::UncheckGroupSiblings() const {
  // Walks back to a WS_GROUP sibling, or to the first sibling if none has it. Example: with
  // siblings A (WS_GROUP), B, C, D (WS_GROUP), clicking C starts at A, unchecks auto radio buttons
  // A and B and stops at D.
  HWND first = window_;
  while ((GetWindowLongPtr(first, GWL_STYLE) & WS_GROUP) == 0) {
    const HWND previous = GetWindow(first, GW_HWNDPREV);
    if (previous == kNoWindow) break;
    first = previous;
  }
  for (HWND sibling = first; sibling != kNoWindow; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
    const auto style = static_cast<DWORD>(GetWindowLongPtr(sibling, GWL_STYLE));
    if (sibling != first && (style & WS_GROUP) != 0) break;
    std::string className;
    if (sibling != window_ && ButtonKindOf(style) == BS_AUTORADIOBUTTON &&
        GetClassName(sibling, &className) && className == kButtonClass) {
      // Sent as a message, so each sibling runs its own SetCheck, repainting and reporting its
      // change.
      SendMessage(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
    }
  }
}

void Button::OnButtonUp(POINT point) {
  // A release with no mouse press begun here is ignored.
  if (!mouseDown_) return;
  mouseDown_ = false;
  ReleaseCapture();
  SetPressed(false);
  RECT client;
  GetClientRect(window_, &client);
  // A click happens only if the pointer is released inside the button; dragging off before release
  // cancels it.
  if (PtInRect(client, point)) Click();
}

void Button::Paint() {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(window_, &paint);
  // If no DC is obtained the paint is dropped without EndPaint.
  if (dc == nullptr) return;
  // The font is selected first, since the painters measure text with it.
  font_.Select(dc);
  RECT client;
  GetClientRect(window_, &client);
  const ShownLabel label = ShownLabelOf(GetWindowText(window_), false);
  const DWORD kind = Kind();
  if (IsPushKind(kind)) {
    PaintPush(dc, client, label);
  } else {
    // Only non-push kinds ask the parent for a background brush, through WM_CTLCOLORSTATIC.
    const HBRUSH back = AskParentColours(window_, dc, WM_CTLCOLORSTATIC);
    if (kind == BS_GROUPBOX) {
      PaintGroupBox(dc, client, label, back);
    } else {
      PaintMarked(dc, client, label, back);
    }
  }
  EndPaint(window_, &paint);
}

// Face, a text-coloured frame (two pixels for the default one), the face
// darkened while held, and the focus as an inner frame.
void Button::PaintPush(HDC dc, const RECT& client, const ShownLabel& label) const {
  // The shadow colour stands for the held-down look.
  FillRect(dc, client, GetSysColorBrush(pressed_ ? COLOR_3DSHADOW : COLOR_BTNFACE));
  Frame(dc, client, Kind() == BS_DEFPUSHBUTTON ? kDefaultFrame : 1, COLOR_WINDOWFRAME);
  if (focused_) FrameRect(dc, Inset(client, kFocusInset), GetSysColorBrush(COLOR_HIGHLIGHT));
  DrawLabel(dc, label, client, DT_CENTER, TextColour());
}

// A box as high as the text at the left: a square for a check box, a
// diamond for a radio button, filled while checked.
void Button::PaintMarked(HDC dc, const RECT& client, const ShownLabel& label, HBRUSH back) const {
  FillRect(dc, client, back);
  TEXTMETRICA metrics;
  GetTextMetricsA(dc, &metrics);
  // The box is as tall as the text but no taller than the client and is centred: tmHeight 16 in a
  // 20-pixel client gives side 16 at client.top + 2.
  const int32_t side = std::min(metrics.tmHeight, client.Height());
  const int32_t top = client.top + (client.Height() - side) / 2;
  const RECT box{client.left, top, client.left + side, top + side};
  const HBRUSH text = GetSysColorBrush(IsWindowEnabled(window_) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  if (Kind() == BS_AUTORADIOBUTTON) {
    const int32_t midX = (box.left + box.right) / 2;
    const int32_t midY = (box.top + box.bottom) / 2;
    // Diamond corners sit at the box's edge midpoints; right and bottom less one keep the outline
    // inside the box.
    const POINT outer[] = {
        {midX, box.top}, {box.right - 1, midY}, {midX, box.bottom - 1}, {box.left, midY}};
    const UniquePen pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    const HPEN previousPen = SelectObject(dc, pen.get());
    const HBRUSH previousBrush =
        SelectObject(dc, check_ == BST_CHECKED ? text : GetSysColorBrush(COLOR_WINDOW));
    Polygon(dc, outer, 4);
    // Brush and pen are put back in reverse order so the DC is left as it was found.
    SelectObject(dc, previousBrush);
    SelectObject(dc, previousPen);
  } else {
    FillRect(dc, box, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(dc, box, text);
    if (check_ == BST_CHECKED) FillRect(dc, Inset(box, kMarkInset), text);
  }
  // The label begins kLabelGap pixels right of the box.
  RECT labelRect{box.right + kLabelGap, client.top, client.right, client.bottom};
  DrawLabel(dc, label, labelRect, DT_LEFT, TextColour());
  // Focus is shown by a frame round the whole control, not only the label.
  if (focused_) FrameRect(dc, client, GetSysColorBrush(COLOR_HIGHLIGHT));
}

// A frame round the group with the caption over its top line.
void Button::PaintGroupBox(HDC dc, const RECT& client, const ShownLabel& label, HBRUSH back) const {
  FillRect(dc, client, back);
  SIZE text{};
  GetTextExtentPoint32A(dc, label.text.c_str(), static_cast<int32_t>(label.text.size()), &text);
  // The frame's top line runs through the caption's middle: a text height of 14 puts it at
  // client.top + 7.
  const RECT frame{client.left, client.top + text.cy / 2, client.right, client.bottom};
  FrameRect(dc, frame, GetSysColorBrush(COLOR_WINDOWFRAME));
  // Without a caption the top line stays unbroken.
  if (label.text.empty()) return;
  // The cleared gap runs from kLabelGap in, as wide as the text plus a gap each side, clipped to
  // the client: text width 40 clears left+4 to left+52, and the text starts a half gap in.
  const RECT caption{client.left + kLabelGap, client.top,
                     std::min(client.right, client.left + kLabelGap * 2 + text.cx),
                     client.top + text.cy};
  FillRect(dc, caption, back);
  DrawLabel(dc, label,
            RECT{caption.left + kLabelGap / 2, caption.top, caption.right, caption.bottom}, DT_LEFT,
            TextColour());
}

// The desktop's buttons.
struct ButtonControls {
  // The desktop slot this state is kept in.
  static constexpr DesktopSlot kSlot = DesktopSlot::kButtons;
  ControlStates<Button> controls;
};

// The buttons of the current desktop, so each desktop has its own set of button states.
ControlStates<Button>& Buttons() { return Desktop::Current().Get<ButtonControls>().controls; }

}  // namespace

// Entry point for the button class.
LRESULT ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Buttons().Dispatch(window, message, wParam, lParam);
}

}  // namespace platform
