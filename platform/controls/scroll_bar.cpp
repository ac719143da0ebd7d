/*
 * Implements the scroll bar control window. ScrollBarProc sends each message to the ScrollBar kept
 * for that window in the current desktop's table. The values change only through
 * SBM_SETSCROLLINFO, so the control never moves its own position; it only reports to its parent
 * with WM_VSCROLL or WM_HSCROLL and waits for the parent to set a new one. A press hit-tests a
 * freshly built ScrollLayout and captures the mouse. Arrows and page areas notify at once and then
 * repeat on a timer, while the thumb is dragged to a tracked position. The free Set and Get
 * functions wrap the two messages for SB_CTL bars.
 */
#include "platform/scroll_bar.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/control_classes.h"
#include "platform/control_state.h"
#include "platform/desktop.h"
#include "platform/input.h"
#include "platform/paint.h"
#include "platform/scroll_bar_layout.h"
#include "platform/scroll_bar_paint.h"
#include "platform/window.h"

namespace platform {

namespace {

// Holding an arrow or a page area down repeats it: first after the delay,
// then every period, while the pointer stays over the part.
constexpr UINT_PTR kRepeatTimer = 1;
// Both times are in milliseconds. The first delay is re-armed as the shorter period when the first
// repeat fires.
constexpr UINT kFirstRepeatDelayMs = 250;
constexpr UINT kRepeatPeriodMs = 50;

// Marks a part or key that produces no scroll code.
constexpr int kNoCode = -1;

// The thumb, the track and no part have no code. The thumb reports only through dragging.
int CodeOfPart(ScrollPart part) {
  switch (part) {
    case ScrollPart::kFirstArrow:
      return SB_LINEUP;
    case ScrollPart::kLastArrow:
      return SB_LINEDOWN;
    case ScrollPart::kFirstPage:
      return SB_PAGEUP;
    case ScrollPart::kLastPage:
      return SB_PAGEDOWN;
    default:
      return kNoCode;
  }
}

// A bar moves along one axis, so up and left share a code, and so do down and right.
int CodeOfKey(WPARAM vk) {
  switch (vk) {
    case VK_UP:
    case VK_LEFT:
      return SB_LINEUP;
    case VK_DOWN:
    case VK_RIGHT:
      return SB_LINEDOWN;
    case VK_PRIOR:
      return SB_PAGEUP;
    case VK_NEXT:
      return SB_PAGEDOWN;
    case VK_HOME:
      return SB_TOP;
    case VK_END:
      return SB_BOTTOM;
    default:
      return kNoCode;
  }
}

// Mouse messages pack client x in the low word and y in the high word.
POINT PointOf(LPARAM lParam) { return POINT{LowWord(lParam), HighWord(lParam)}; }

// Rejects a null pointer and any cbSize other than the size of SCROLLINFO.
bool ValidInfo(const SCROLLINFO* info) {
  return info != nullptr && info->cbSize == sizeof(SCROLLINFO);
}

// One scroll-bar control: its values and what the mouse is doing to it.
class ScrollBar {
 public:
  explicit ScrollBar(HWND window) : window_(window) {}

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  // The mouse button is down on a part; on the thumb, it drags it.
  struct Press {
    // kNone means no press is in progress. Most handlers check this first.
    ScrollPart part = ScrollPart::kNone;
    // The last pointer position seen, kept so the repeat timer can hit-test without a new mouse
    // move.
    POINT pointer;
    // Whether the pointer is over the pressed part. A part is drawn pressed and repeats only while
    // this holds.
    bool over = false;
    // The distance along the bar from the thumb's start to the pointer at the press, so the thumb
    // keeps that offset while dragged.
    int32_t grab = 0;
    // The position the dragged thumb shows. It becomes the value only when the parent sets it
    // after SB_THUMBPOSITION.
    int32_t trackPosition = 0;
  };

  int32_t SetInfo(const SCROLLINFO& info, bool redraw);
  bool GetInfo(SCROLLINFO* info) const;
  void OnKeyDown(WPARAM vk);
  void OnKeyUp(WPARAM vk);
  void OnButtonDown(POINT point);
  void OnMouseMove(POINT point);
  void OnButtonUp();
  void OnRepeat();
  void OnCaptureChanged(HWND taker);
  void Paint();

  bool Vertical() const { return (GetWindowLongPtr(window_, GWL_STYLE) & SBS_VERT) != 0; }
  bool TakesInput() const { return IsWindowEnabled(window_) && !arrowsDisabled_; }
  bool Dragging() const { return press_.part == ScrollPart::kThumb; }
  ScrollLayout Layout() const;
  void EndPress();
  void Notify(int code, int32_t position) const;
  void Redraw() const { InvalidateRect(window_, nullptr, false); }

  const HWND window_;
  ScrollValues values_;
  bool arrowsDisabled_ = false;
  Press press_;
};

LRESULT ScrollBar::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case SBM_SETSCROLLINFO: {
      const auto* info = reinterpret_cast<const SCROLLINFO*>(lParam);
      // wParam is the redraw flag. The result is the new position, or 0 for invalid info.
      return ValidInfo(info) ? SetInfo(*info, wParam != 0) : 0;
    }
    case SBM_GETSCROLLINFO:
      return GetInfo(reinterpret_cast<SCROLLINFO*>(lParam)) ? 1 : 0;
    case WM_KEYDOWN:
      OnKeyDown(wParam);
      return 0;
    case WM_KEYUP:
      OnKeyUp(wParam);
      return 0;
    case WM_LBUTTONDOWN:
    // A double click is handled as a second press.
    case WM_LBUTTONDBLCLK:
      OnButtonDown(PointOf(lParam));
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(PointOf(lParam));
      return 0;
    case WM_LBUTTONUP:
      OnButtonUp();
      return 0;
    case WM_TIMER:
      if (wParam == kRepeatTimer) OnRepeat();
      return 0;
    case WM_CAPTURECHANGED:
      OnCaptureChanged(static_cast<HWND>(lParam));
      return 0;
    case WM_SIZE:
    case WM_ENABLE:
      Redraw();
      return 0;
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

// Without SIF_DISABLENOSCROLL, arrowsDisabled_ keeps its previous value. A tracked drag position
// is pulled into the new range so the thumb is never laid out outside it.
int32_t ScrollBar::SetInfo(const SCROLLINFO& info, bool redraw) {
  values_.Apply(info);
  if ((info.fMask & SIF_DISABLENOSCROLL) != 0) arrowsDisabled_ = !values_.CanScroll();
  press_.trackPosition = values_.Clamped(press_.trackPosition);
  if (redraw) Redraw();
  return values_.pos;
}

bool ScrollBar::GetInfo(SCROLLINFO* info) const {
  // Writes only the fields whose mask bits are set, and fails when none of SIF_ALL is set.
  if (!ValidInfo(info) || (info->fMask & SIF_ALL) == 0) return false;
  if ((info->fMask & SIF_RANGE) != 0) {
    info->nMin = values_.min;
    info->nMax = values_.max;
  }
  if ((info->fMask & SIF_PAGE) != 0) info->nPage = values_.page;
  if ((info->fMask & SIF_POS) != 0) info->nPos = values_.pos;
  if ((info->fMask & SIF_TRACKPOS) != 0)
    info->nTrackPos = Dragging() ? press_.trackPosition : values_.pos;
  return true;
}

void ScrollBar::OnKeyDown(WPARAM vk) {
  const int code = CodeOfKey(vk);
  // Keys send only a code, with position 0. The parent computes the new position itself.
  if (code != kNoCode && TakesInput()) Notify(code, 0);
}

void ScrollBar::OnKeyUp(WPARAM vk) {
  if (CodeOfKey(vk) != kNoCode && TakesInput()) Notify(SB_ENDSCROLL, 0);
}

void ScrollBar::OnButtonDown(POINT point) {
  // A second press while one is active is ignored, as is every press when the control is disabled
  // or has no room to scroll.
  if (!TakesInput() || press_.part != ScrollPart::kNone) return;
  if ((GetWindowLongPtr(window_, GWL_STYLE) & WS_TABSTOP) != 0) SetFocus(window_);
  const ScrollLayout layout = Layout();
  const ScrollPart part = layout.HitTest(point);
  if (part == ScrollPart::kNone) return;
  // Example of grab: with the thumb starting at 40 and the pointer at 47, grab is 7, so dragging
  // the pointer to 60 places the thumb's start at 53.
  press_ = Press{part, point, true, layout.AlongOf(point) - layout.thumbStart(), values_.pos};
  SetCapture(window_);
  Redraw();
  // A thumb press neither repeats nor notifies until the pointer moves.
  if (Dragging()) return;
  SetTimer(window_, kRepeatTimer, kFirstRepeatDelayMs, nullptr);
  // The part is reported at once, and the timer repeats it after the first delay.
  Notify(CodeOfPart(part), 0);
}

void ScrollBar::OnMouseMove(POINT point) {
  if (press_.part == ScrollPart::kNone) return;
  press_.pointer = point;
  const ScrollLayout layout = Layout();
  if (!Dragging()) {
    const bool over = layout.HitTest(point) == press_.part;
    // Redraws only when the pointer crosses into or out of the pressed part.
    if (over != press_.over) Redraw();
    press_.over = over;
    return;
  }
  // The position comes from where the thumb's start would be, so the grab offset keeps the thumb
  // under the same spot of the pointer.
  const int32_t position = layout.PositionAt(layout.AlongOf(point) - press_.grab);
  // Moves that do not change the position send nothing.
  if (position == press_.trackPosition) return;
  press_.trackPosition = position;
  Redraw();
  Notify(SB_THUMBTRACK, position);
}

void ScrollBar::OnButtonUp() {
  if (press_.part == ScrollPart::kNone) return;
  const bool dragged = Dragging();
  const int32_t position = press_.trackPosition;
  // The press is cleared before ReleaseCapture, so the WM_CAPTURECHANGED it causes finds no press.
  // The parent then sees a finished press when it handles the notifications.
  EndPress();
  ReleaseCapture();
  // Only a drag reports its final position. Every release ends with SB_ENDSCROLL.
  if (dragged) Notify(SB_THUMBPOSITION, position);
  Notify(SB_ENDSCROLL, 0);
}

void ScrollBar::OnRepeat() {
  if (press_.part == ScrollPart::kNone || Dragging()) return;
  // Setting the same timer id again replaces the first delay with the shorter repeat period.
  SetTimer(window_, kRepeatTimer, kRepeatPeriodMs, nullptr);
  // A page area shrinks as the parent moves the thumb; the repeat stops
  // once the thumb reaches the pointer.
  const bool over = Layout().HitTest(press_.pointer) == press_.part;
  if (over != press_.over) Redraw();
  press_.over = over;
  if (over) Notify(CodeOfPart(press_.part), 0);
}

void ScrollBar::OnCaptureChanged(HWND taker) {
  // Losing capture to another window abandons the press without notifying. The control's own
  // SetCapture is ignored.
  if (taker == window_ || press_.part == ScrollPart::kNone) return;
  EndPress();
}

void ScrollBar::EndPress() {
  KillTimer(window_, kRepeatTimer);
  press_ = Press{};
  Redraw();
}

ScrollLayout ScrollBar::Layout() const {
  RECT client;
  GetClientRect(window_, &client);
  // During a drag, the layout places the thumb at the tracked position instead of the stored one.
  return ScrollLayout(client, Vertical(), values_, Dragging() ? press_.trackPosition : values_.pos);
}

void ScrollBar::Notify(int code, int32_t position) const {
  const UINT message = Vertical() ? WM_VSCROLL : WM_HSCROLL;
  // The code and position are packed as the wParam, and the control's window goes in lParam so the
  // parent can tell which bar sent it.
  SendMessage(GetParent(window_), message, static_cast<WPARAM>(MakeLParam(code, position)),
              static_cast<LPARAM>(window_));
}

void ScrollBar::Paint() {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(window_, &paint);
  const ScrollLayout layout = Layout();
  // Only arrows and page areas under the pointer look pressed. The dragged thumb is drawn
  // normally.
  const ScrollPart pressed = press_.over && !Dragging() ? press_.part : ScrollPart::kNone;
  ScrollBarPainter(dc, layout, ScrollLook{Vertical(), !TakesInput(), pressed}).Paint();
  EndPaint(window_, &paint);
}

// The desktop's scroll bar controls.
struct ScrollBarControls {
  static constexpr DesktopSlot kSlot = DesktopSlot::kScrollBars;
  ControlStates<ScrollBar> controls;
};

// Each desktop keeps its own table of scroll bar states.
ControlStates<ScrollBar>& Bars() { return Desktop::Current().Get<ScrollBarControls>().controls; }

// Only SB_CTL is served: the other bars are a window's own, which windows
// here have not got.
bool IsControlBar(int bar) { return bar == SB_CTL; }

}  // namespace

// The window procedure registered for the class, routing each message to that window's ScrollBar.
LRESULT ScrollBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Bars().Dispatch(window, message, wParam, lParam);
}

int32_t SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, bool redraw) {
  if (!IsControlBar(bar) || !ValidInfo(info)) return 0;
  return static_cast<int32_t>(
      SendMessage(window, SBM_SETSCROLLINFO, redraw ? 1 : 0, reinterpret_cast<LPARAM>(info)));
}

bool GetScrollInfo(HWND window, int bar, SCROLLINFO* info) {
  if (!IsControlBar(bar) || !ValidInfo(info)) return false;
  return SendMessage(window, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)) != 0;
}

int32_t SetScrollPos(HWND window, int bar, int32_t pos, bool redraw) {
  SCROLLINFO info;
  info.fMask = SIF_POS;
  if (!GetScrollInfo(window, bar, &info)) return 0;
  const int32_t previous = info.nPos;
  info.nPos = pos;
  SetScrollInfo(window, bar, &info, redraw);
  return previous;
}

int32_t GetScrollPos(HWND window, int bar) {
  SCROLLINFO info;
  info.fMask = SIF_POS;
  return GetScrollInfo(window, bar, &info) ? info.nPos : 0;
}

bool SetScrollRange(HWND window, int bar, int32_t min, int32_t max, bool redraw) {
  SCROLLINFO info;
  info.fMask = SIF_RANGE;
  if (!GetScrollInfo(window, bar, &info)) return false;
  info.nMin = min;
  info.nMax = max;
  SetScrollInfo(window, bar, &info, redraw);
  return true;
}

// The output pointers are optional and are set to 0 when the bar is not found.
bool GetScrollRange(HWND window, int bar, int32_t* min, int32_t* max) {
  SCROLLINFO info;
  info.fMask = SIF_RANGE;
  const bool found = GetScrollInfo(window, bar, &info);
  if (min != nullptr) *min = found ? info.nMin : 0;
  if (max != nullptr) *max = found ? info.nMax : 0;
  return found;
}

}  // namespace platform
