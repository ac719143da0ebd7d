/*
 * Implements a tool bar as a control bar holding a list of buttons. Each button has a command id,
 * a style, an image index (for a separator, its width along the bar) and an optional icon.
 * SetButtons or LoadToolBar fill the list, and buttons are laid end to end along the bar from its
 * border. OnUpdateCmdUI runs each button's update handler through CToolCmdUI, which turns enable
 * and check into style bits, and each style change repaints only that button. A mouse press is
 * tracked in tracking_ (-1 when idle) with the mouse captured. Releasing it over the same button
 * sends WM_COMMAND to the parent.
 */
#include "framework/tool_bar.h"

#include "framework/cmd_ui.h"
#include "platform/control_notify.h"
#include "platform/input.h"
#include "platform/system_info.h"

namespace framework {

namespace {

// Size of the plain block drawn in place of an image for a button that has no icon.
constexpr SIZE kImageSize{16, 15};
// Icons are drawn at this side length, centred in the button.
constexpr int32_t kPictureSide = 16;
// How far a pressed or checked button's image moves down and right.
constexpr int32_t kSunkenShift = 1;

bool IsSeparator(UINT style) { return (style & TBBS_SEPARATOR) != 0; }

COLORREF SysColour(int element) { return platform::GetSysColor(element); }

// One-pixel edges: `topLeft` along the top and left, `bottomRight` along
// the bottom and right.
void DrawEdges(CDC& dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
  dc.FillSolidRect(RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
  dc.FillSolidRect(RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
  // The bottom and right edges are drawn last, so they win at the two corners the edges share.
  dc.FillSolidRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
  dc.FillSolidRect(RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

// What an update handler says of a button becomes its style.
class CToolCmdUI : public CCmdUI {
 public:
  // Takes the button's command id, so the update handler registered for that command answers for
  // this button.
  CToolCmdUI(CToolBar& bar, int index) : CCmdUI(bar.GetItemID(index)), bar_(bar), index_(index) {}

  void Enable(bool on) override {
    CCmdUI::Enable(on);
    const UINT style = bar_.GetButtonStyle(index_) & ~TBBS_DISABLED;
    // Disabling also clears TBBS_PRESSED so a disabled button is not left drawn sunken. For
    // example, TBBS_PRESSED alone becomes TBBS_DISABLED alone. Enabling only clears TBBS_DISABLED.
    bar_.SetButtonStyle(index_, on ? style : (style | TBBS_DISABLED) & ~TBBS_PRESSED);
  }
  void SetCheck(int check) override {
    CCmdUI::SetCheck(check);
    constexpr int kChecked = 1;
    constexpr int kIndeterminate = 2;
    // Both check bits are cleared first, so 0 or any value other than 1 and 2 leaves the button
    // unchecked.
    UINT style = bar_.GetButtonStyle(index_) & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
    if (check == kChecked) style |= TBBS_CHECKED;
    if (check == kIndeterminate) style |= TBBS_INDETERMINATE;
    bar_.SetButtonStyle(index_, style);
  }

 private:
  CToolBar& bar_;
  int index_;
};

}  // namespace

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
OnMessage<platform::WM_PAINT>(&CToolBar::OnPaint),
    OnMessage<platform::WM_LBUTTONDOWN>(&CToolBar::OnLButtonDown),
    OnMessage<platform::WM_MOUSEMOVE>(&CToolBar::OnMouseMove),
    OnMessage<platform::WM_LBUTTONUP>(&CToolBar::OnLButtonUp),
    END_MESSAGE_MAP()

        bool CToolBar::CreateEx(CWnd* parent, DWORD controlStyle, DWORD style, UINT id) {
  // The control style is kept before the window exists; the bar itself is created through
  // CreateBar.
  controlStyle_ = controlStyle;
  return CreateBar(nullptr, style, parent, id);
}

// A null array or a negative count fails and leaves the old buttons in place, while a count of 0
// empties the bar. Image indices count only non-separators: ids {A, separator, B} give A image 0
// and B image 1, and the separator takes kSeparatorWidth in its image field.
bool CToolBar::SetButtons(const UINT* ids, int count) {
  if (ids == nullptr || count < 0) return false;
  buttons_.clear();
  int image = 0;
  for (int i = 0; i < count; ++i) {
    if (ids[i] == ID_SEPARATOR) {
      buttons_.push_back(Button{ID_SEPARATOR, TBBS_SEPARATOR, kSeparatorWidth});
    } else {
      buttons_.push_back(Button{ids[i], TBBS_BUTTON, image++});
    }
  }
  Invalidate();
  return true;
}

bool CToolBar::LoadToolBar(UINT resourceId) {
  const ToolBarResource* resource = FindToolBar(resourceId);
  if (resource == nullptr ||
      !SetButtons(resource->buttons.data(), static_cast<int>(resource->buttons.size())))
    return false;
  // A button whose image index lies past the resource's picture list keeps no icon, and DrawButton
  // then paints the plain block.
  for (Button& button : buttons_) {
    if (IsSeparator(button.style) || button.image >= static_cast<int>(resource->pictures.size()))
      continue;
    button.picture = platform::LoadThemeIcon(resource->pictures[static_cast<size_t>(button.image)]);
  }
  return true;
}

int CToolBar::CommandToIndex(UINT id) const {
  for (int i = 0; i < GetCount(); ++i) {
    // Returns the first match, so with a duplicated id the later buttons are never found.
    if (buttons_[i].id == id) return i;
  }
  return -1;
}

UINT CToolBar::GetItemID(int index) const {
  // An out-of-range index reports ID_SEPARATOR rather than failing.
  return index >= 0 && index < GetCount() ? buttons_[index].id : ID_SEPARATOR;
}

void CToolBar::SetButtonInfo(int index, UINT id, UINT style, int image) {
  if (index < 0 || index >= GetCount()) return;
  // The current icon is kept across the change unless the new style is a separator, which drops
  // it. For a separator, the image argument is its width.
  buttons_[index] = Button{id, style, image, IsSeparator(style) ? 0 : buttons_[index].picture};
  Invalidate();
}

void CToolBar::GetButtonInfo(int index, UINT* id, UINT* style, int* image) const {
  // An out-of-range index leaves all three outputs unwritten.
  if (index < 0 || index >= GetCount()) return;
  *id = buttons_[index].id;
  *style = buttons_[index].style;
  *image = buttons_[index].image;
}

UINT CToolBar::GetButtonStyle(int index) const {
  // Out-of-range reads give 0, so SetPressed with no tracked button reads 0 and its write is then
  // ignored.
  return index >= 0 && index < GetCount() ? buttons_[index].style : 0;
}

void CToolBar::SetButtonStyle(int index, UINT style) {
  // Skipping an unchanged style avoids a needless repaint, for example while the mouse moves
  // within the pressed button.
  if (index < 0 || index >= GetCount() || buttons_[index].style == style) return;
  buttons_[index].style = style;
  InvalidateButton(index);
}

void CToolBar::GetItemRect(int index, RECT* rect) const {
  *rect = RECT{};
  if (index < 0 || index >= GetCount()) return;
  // Along the bar: left to right at the top or bottom, top to bottom at
  // a side, where a separator's width is its height.
  const bool vertical = IsVertical();
  int32_t along = kBorder;
  // The loop needs no end test, because the check above guarantees that index is reached. For a
  // horizontal bar with a button then a separator of width w, the third item starts at kBorder +
  // kButtonWidth + w.
  for (int i = 0;; ++i) {
    const Button& b = buttons_[i];
    const int32_t length =
        IsSeparator(b.style) ? b.image : (vertical ? kButtonHeight : kButtonWidth);
    if (i == index) {
      *rect = vertical ? RECT{kBorder, along, kBorder + kButtonWidth, along + length}
                       : RECT{along, kBorder, along + length, kBorder + kButtonHeight};
      return;
    }
    along += length;
  }
}

SIZE CToolBar::CalcFixedLayout(int32_t length, bool horizontal) const {
  // The length passed in is used as is; the bar's thickness is one button plus a border on each
  // side.
  return horizontal ? SIZE{length, kButtonHeight + 2 * kBorder}
                    : SIZE{kButtonWidth + 2 * kBorder, length};
}

void CToolBar::OnUpdateCmdUI(CCmdTarget* target, bool disableIfNoHandler) {
  for (int i = 0; i < GetCount(); ++i) {
    // Separators carry no command, so no update is asked for them. Each button gets a fresh
    // CToolCmdUI holding its own index.
    if (IsSeparator(buttons_[i].style)) continue;
    CToolCmdUI state(*this, i);
    state.DoUpdate(target, disableIfNoHandler);
  }
}

LRESULT CToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // lParam names the window gaining capture. If that is another window in the middle of a press,
  // the button is raised and tracking stops, so a later button-up sends no command.
  if (message == platform::WM_CAPTURECHANGED && tracking_ >= 0 &&
      static_cast<HWND>(lParam) != m_hWnd) {
    SetPressed(false);
    tracking_ = -1;
  }
  return CControlBar::WindowProc(message, wParam, lParam);
}

// Separators are hit too and return their index; callers reject them by style.
int CToolBar::HitTest(POINT point) const {
  for (int i = 0; i < GetCount(); ++i) {
    RECT r;
    GetItemRect(i, &r);
    if (platform::PtInRect(r, point)) return i;
  }
  return -1;
}

void CToolBar::InvalidateButton(int index) {
  RECT r;
  GetItemRect(index, &r);
  // The button's area is erased before repainting, so the old look does not show through.
  platform::InvalidateRect(m_hWnd, &r, true);
}

void CToolBar::SetPressed(bool pressed) {
  // Works on the tracked button, clearing or setting only TBBS_PRESSED.
  const UINT style = GetButtonStyle(tracking_) & ~TBBS_PRESSED;
  SetButtonStyle(tracking_, pressed ? style | TBBS_PRESSED : style);
}

void CToolBar::OnLButtonDown(UINT, POINT point) {
  const int index = HitTest(point);
  if (index < 0) return;
  const UINT style = buttons_[index].style;
  // Presses on separators and disabled buttons are ignored, so nothing is tracked or captured for
  // them.
  if (IsSeparator(style) || (style & TBBS_DISABLED) != 0) return;
  tracking_ = index;
  // Capture comes first, so moves and the release still arrive here when the pointer leaves the
  // bar.
  platform::SetCapture(m_hWnd);
  SetPressed(true);
}

void CToolBar::OnMouseMove(UINT, POINT point) {
  // The button looks pressed only while the pointer is over the tracked button: dragging off
  // raises it and coming back sinks it again.
  if (tracking_ >= 0) SetPressed(HitTest(point) == tracking_);
}

void CToolBar::OnLButtonUp(UINT, POINT point) {
  if (tracking_ < 0) return;
  // Whether the pointer is over the button is decided before the pressed look is cleared.
  const bool over = HitTest(point) == tracking_;
  SetPressed(false);
  const int index = tracking_;
  // tracking_ is reset before releasing capture, so the WM_CAPTURECHANGED that follows is ignored
  // by WindowProc.
  tracking_ = -1;
  platform::ReleaseCapture();
  // The style is checked again because it may have changed during the press, for example through
  // an update handler.
  if (!over || (buttons_[index].style & TBBS_DISABLED) != 0) return;
  // A check box toggles before the command is sent, so the handler sees the new state.
  if ((buttons_[index].style & TBBS_CHECKBOX) != 0)
    SetButtonStyle(index, buttons_[index].style ^ TBBS_CHECKED);
  CWnd* frame = GetParent();
  if (frame == nullptr) return;
  // The command is sent synchronously, with CN_COMMAND in the high word and the bar's handle as
  // the source.
  platform::SendMessage(frame->m_hWnd, platform::WM_COMMAND,
                        platform::MakeWParam(buttons_[index].id, CN_COMMAND),
                        static_cast<LPARAM>(m_hWnd));
}

void CToolBar::DrawButton(CDC& dc, int index) const {
  RECT r;
  GetItemRect(index, &r);
  const UINT style = buttons_[index].style;
  if (IsSeparator(style)) {
    DrawSeparator(dc, r);
    return;
  }
  // A button looks sunken when it is pressed or checked. Only checked-and-not-pressed gets the
  // highlight face, so a checked button being clicked shows the normal face.
  const bool sunken = (style & (TBBS_PRESSED | TBBS_CHECKED)) != 0;
  const COLORREF face = (style & TBBS_CHECKED) != 0 && (style & TBBS_PRESSED) == 0
                            ? SysColour(platform::COLOR_BTNHIGHLIGHT)
                            : SysColour(platform::COLOR_BTNFACE);
  dc.FillSolidRect(r, face);
  if (sunken) {
    DrawEdges(dc, r, SysColour(platform::COLOR_BTNSHADOW), SysColour(platform::COLOR_BTNHIGHLIGHT));
  } else if (!IsFlat()) {
    DrawEdges(dc, r, SysColour(platform::COLOR_BTNHIGHLIGHT), SysColour(platform::COLOR_BTNSHADOW));
  }
  const int32_t shift = sunken ? kSunkenShift : 0;
  const bool disabled = (style & TBBS_DISABLED) != 0;
  const platform::HICON picture = buttons_[index].picture;
  if (picture != 0) {
    // The icon is centred and shifted one pixel when sunken. In a rectangle 24 wide, a 16-wide
    // icon starts 4 in, or 5 in when sunken.
    const int32_t left = r.left + (r.Width() - kPictureSide) / 2 + shift;
    const int32_t top = r.top + (r.Height() - kPictureSide) / 2 + shift;
    if (disabled) {
      platform::DrawDisabledIcon(dc.GetSafeHdc(), left, top, picture, kPictureSide, kPictureSide);
    } else {
      platform::DrawIconEx(dc.GetSafeHdc(), left, top, picture, kPictureSide, kPictureSide, 0,
                           nullptr, platform::DI_NORMAL);
    }
    return;
  }
  const int32_t left = r.left + (r.Width() - kImageSize.cx) / 2 + shift;
  const int32_t top = r.top + (r.Height() - kImageSize.cy) / 2 + shift;
  const int glyph = disabled ? platform::COLOR_GRAYTEXT : platform::COLOR_BTNTEXT;
  // Without an icon, a solid block in text colour stands in for the image, greyed when disabled.
  dc.FillSolidRect(RECT{left, top, left + kImageSize.cx, top + kImageSize.cy}, SysColour(glyph));
}

void CToolBar::DrawSeparator(CDC& dc, const RECT& r) const {
  const COLORREF shadow = SysColour(platform::COLOR_BTNSHADOW);
  const COLORREF highlight = SysColour(platform::COLOR_BTNHIGHLIGHT);
  // Two one-pixel lines, shadow then highlight, make a groove at the middle: across the bar on a
  // vertical bar, and down it on a horizontal one.
  if (IsVertical()) {
    const int32_t middle = (r.top + r.bottom) / 2;
    dc.FillSolidRect(RECT{r.left, middle - 1, r.right, middle}, shadow);
    dc.FillSolidRect(RECT{r.left, middle, r.right, middle + 1}, highlight);
    return;
  }
  const int32_t middle = (r.left + r.right) / 2;
  dc.FillSolidRect(RECT{middle - 1, r.top, middle, r.bottom}, shadow);
  dc.FillSolidRect(RECT{middle, r.top, middle + 1, r.bottom}, highlight);
}

void CToolBar::OnPaint() {
  CPaintDC dc(this);
  RECT client;
  GetClientRect(&client);
  // The whole client area is filled first, so the space past the last button matches the face
  // colour.
  dc.FillSolidRect(client, SysColour(platform::COLOR_BTNFACE));
  for (int i = 0; i < GetCount(); ++i) DrawButton(dc, i);
}

}  // namespace framework
