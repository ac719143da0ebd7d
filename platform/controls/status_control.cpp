/*
 * Implements a status bar that keeps itself stretched across the bottom of its parent's client
 * area and paints either one simple-mode text or a row of sunken parts. StatusBarProc passes each
 * message to the desktop's ControlStates of StatusBar, and Handle routes the SB_ messages to the
 * stored texts and part edges. Parts are kept as right edges in client coordinates, where -1 means
 * the bar's right end. Text, part and mode changes invalidate the whole window, so Paint always
 * redraws from the stored state.
 */
#include "platform/status_control.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/control_classes.h"
#include "platform/control_notify.h"
#include "platform/control_state.h"
#include "platform/desktop.h"
#include "platform/paint.h"
#include "platform/system_info.h"
#include "platform/ui_font.h"
#include "platform/window.h"

namespace platform {

namespace {

// Point size of the fallback font, used only until WM_SETFONT gives one.
constexpr int32_t kFontPoints = 9;
// Around the parts, and between a part's edge and its text.
constexpr int32_t kBorder = 2;
constexpr int32_t kTextMargin = 3;
// A right edge of -1 makes the part reach the bar's right end, less kBorder.
constexpr int32_t kToRightEnd = -1;
// Only the low byte of an SB_SETTEXT or SB_GETTEXT wParam picks the part; higher bits are dropped.
constexpr WPARAM kIndexMask = 0xFF;

struct Part {
  int32_t right = kToRightEnd;
  std::string text;
};

class StatusBar {
 public:
  // A new bar has one part reaching the right end, so text index 0 works before any SB_SETPARTS.
  explicit StatusBar(HWND window) : window_(window), parts_(1) {}

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  std::string* TextAt(WPARAM wParam);
  LRESULT SetText(WPARAM wParam, const char* text);
  LRESULT GetText(WPARAM wParam, char* buffer);
  LRESULT SetParts(WPARAM count, const int32_t* rights);
  LRESULT GetParts(WPARAM count, int32_t* rights) const;
  void PlaceAtParentsBottom();
  int32_t Height();
  void Paint();
  void PaintPart(HDC dc, const RECT& rect, const std::string& text) const;
  HFONT Font();

  const HWND window_;
  std::vector<Part> parts_;
  std::string simpleText_;
  bool simple_ = false;
  // Set while the bar moves itself, so the WM_SIZE that move sends does not place it again.
  bool placing_ = false;
  // The font from WM_SETFONT is not owned here; fallback_ is owned and created on first need.
  HFONT given_ = nullptr;
  UniqueFont fallback_;
};

LRESULT StatusBar::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      PlaceAtParentsBottom();
      return 0;
    case SB_SETTEXT:
      return SetText(wParam, reinterpret_cast<const char*>(lParam));
    case SB_GETTEXT:
      return GetText(wParam, reinterpret_cast<char*>(lParam));
    case SB_GETTEXTLENGTH:
      return GetText(wParam, nullptr);
    case SB_SETPARTS:
      return SetParts(wParam, reinterpret_cast<const int32_t*>(lParam));
    case SB_GETPARTS:
      return GetParts(wParam, reinterpret_cast<int32_t*>(lParam));
    case SB_SIMPLE:
      simple_ = wParam != 0;
      InvalidateRect(window_, nullptr, true);
      return 0;
    case WM_SIZE:
      // The parent hands its own WM_SIZE on; the bar answers by placing
      // itself again. Its own move below comes back here as well.
      if (!placing_) PlaceAtParentsBottom();
      return 0;
    case WM_SETFONT:
      given_ = reinterpret_cast<HFONT>(wParam);
      PlaceAtParentsBottom();
      // The low word of a WM_SETFONT lParam asks for a redraw.
      if (LowWord(lParam) != 0) InvalidateRect(window_, nullptr, true);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(given_);
    case WM_ERASEBKGND:
      // Paint fills the whole client area itself, so the erase is skipped.
      return 1;
    case WM_PAINT:
      Paint();
      return 0;
    default:
      return DefWindowProc(window_, message, wParam, lParam);
  }
}

std::string* StatusBar::TextAt(WPARAM wParam) {
  const WPARAM index = wParam & kIndexMask;
  // SB_SIMPLEID reaches the simple-mode text whatever the part count.
  if (index == SB_SIMPLEID) return &simpleText_;
  // An index past the last part gives null, which makes SetText and GetText return 0.
  return index < parts_.size() ? &parts_[index].text : nullptr;
}

LRESULT StatusBar::SetText(WPARAM wParam, const char* text) {
  std::string* kept = TextAt(wParam);
  if (kept == nullptr) return 0;
  *kept = text == nullptr ? "" : text;
  InvalidateRect(window_, nullptr, true);
  return 1;
}

LRESULT StatusBar::GetText(WPARAM wParam, char* buffer) {
  const std::string* kept = TextAt(wParam);
  if (kept == nullptr) return 0;
  // No buffer size is passed: the caller must allow size plus one bytes, as SB_GETTEXTLENGTH
  // tells.
  if (buffer != nullptr) std::memcpy(buffer, kept->c_str(), kept->size() + 1);
  // Only the low word carries the length: 70000 characters report 4464.
  return static_cast<LRESULT>(kept->size() & 0xFFFF);
}

LRESULT StatusBar::SetParts(WPARAM count, const int32_t* rights) {
  // A zero count, a count over kMaxStatusParts or a null array returns 0 and leaves the parts as
  // they were.
  if (count == 0 || count > kMaxStatusParts || rights == nullptr) return 0;
  // Texts of parts that remain are kept; added parts start empty.
  parts_.resize(count);
  for (size_t i = 0; i < count; ++i) parts_[i].right = rights[i];
  InvalidateRect(window_, nullptr, true);
  return 1;
}

LRESULT StatusBar::GetParts(WPARAM count, int32_t* rights) const {
  if (rights != nullptr) {
    // At most count edges are copied, but the full part count is returned even with a null array.
    const size_t given = std::min<size_t>(count, parts_.size());
    for (size_t i = 0; i < given; ++i) rights[i] = parts_[i].right;
  }
  return static_cast<LRESULT>(parts_.size());
}

void StatusBar::PlaceAtParentsBottom() {
  const HWND parent = GetParent(window_);
  RECT client;
  // Without a parent or its client rect, the bar stays where it is.
  if (parent == kNoWindow || !GetClientRect(parent, &client)) return;
  const int32_t height = Height();
  placing_ = true;
  // Full parent width, bottom-aligned: a 400-high client and a 21-high bar give y = 379.
  SetWindowPos(window_, HWND_TOP, 0, client.bottom - height, client.Width(), height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  placing_ = false;
}

// Measures the current font on a memory DC; each side adds kBorder plus one frame line, so a
// 15-pixel font gives 21.
int32_t StatusBar::Height() {
  const UniqueDC measure = CreateCompatibleDC(nullptr);
  SelectObject(measure.get(), Font());
  TEXTMETRICA metrics;
  // A failed measurement counts as zero text height, giving a 6-pixel bar.
  if (!GetTextMetricsA(measure.get(), &metrics)) metrics.tmHeight = 0;
  return metrics.tmHeight + 2 * (kBorder + 1);
}

HFONT StatusBar::Font() {
  if (given_ != nullptr) return given_;
  // Created once and kept for the bar's lifetime.
  if (fallback_ == nullptr) fallback_ = CreateUiFont(kFontPoints);
  return fallback_.get();
}

void StatusBar::Paint() {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(window_, &paint);
  RECT client;
  GetClientRect(window_, &client);
  FillRect(dc, client, GetSysColorBrush(COLOR_BTNFACE));
  SelectObject(dc, Font());
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_TOP);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  const int32_t top = client.top + kBorder;
  const int32_t bottom = client.bottom - kBorder;
  if (simple_) {
    PaintPart(dc, RECT{client.left + kBorder, top, client.right - kBorder, bottom}, simpleText_);
  } else {
    int32_t left = client.left + kBorder;
    for (const Part& part : parts_) {
      // Parts run left to right, each starting kBorder past the previous edge: edges {100, -1} in
      // a 300-wide bar give 2..100 and 102..298.
      const int32_t right = part.right == kToRightEnd ? client.right - kBorder : part.right;
      // A part whose right edge is not past its left is skipped, not drawn inverted.
      if (right > left) PaintPart(dc, RECT{left, top, right, bottom}, part.text);
      // max keeps left from moving back when a later edge is smaller than an earlier one.
      left = std::max(left, right + kBorder);
    }
  }
  EndPaint(window_, &paint);
}

// Sunken: shadow along the top and left, highlight along the bottom and right.
void StatusBar::PaintPart(HDC dc, const RECT& rect, const std::string& text) const {
  FillRect(dc, RECT{rect.left, rect.top, rect.right, rect.top + 1},
           GetSysColorBrush(COLOR_BTNSHADOW));
  FillRect(dc, RECT{rect.left, rect.top, rect.left + 1, rect.bottom},
           GetSysColorBrush(COLOR_BTNSHADOW));
  FillRect(dc, RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom},
           GetSysColorBrush(COLOR_BTNHIGHLIGHT));
  FillRect(dc, RECT{rect.right - 1, rect.top, rect.right, rect.bottom},
           GetSysColorBrush(COLOR_BTNHIGHLIGHT));
  // Text sits kTextMargin inside the sides and one pixel inside the top and bottom frame lines.
  const RECT inner{rect.left + kTextMargin, rect.top + 1, rect.right - kTextMargin,
                   rect.bottom - 1};
  // A length of -1 makes DrawTextA read up to the terminating zero.
  if (!inner.IsEmpty()) DrawTextA(dc, text.c_str(), -1, &inner, DT_LEFT);
}

// The desktop's status bars.
struct StatusBarControls {
  static constexpr DesktopSlot kSlot = DesktopSlot::kStatusBars;
  ControlStates<StatusBar> controls;
};

// The bars belong to the current desktop, not to the process as a whole.
ControlStates<StatusBar>& StatusBars() {
  return Desktop::Current().Get<StatusBarControls>().controls;
}

}  // namespace

LRESULT StatusBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return StatusBars().Dispatch(window, message, wParam, lParam);
}

}  // namespace platform
