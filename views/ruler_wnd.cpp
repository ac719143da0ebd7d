// What both rulers share: the window class, the colours, the caret mark,
// and the scale each draws once into a picture of the paper's length.
#include "views/ruler_wnd.h"

#include <cstdio>

#include "framework/dc.h"
#include "model/font_table.h"
#include "platform/cursor.h"
#include "platform/muldiv.h"
#include "platform/paint.h"
#include "platform/system_info.h"
#include "platform/texts.h"
#include "platform/window.h"
#include "views/ed_view.h"

using platform::HDC;
using platform::RECT;

namespace {

constexpr int32_t kTwipsPerInch = 1440;
// The numbers are 7.5 point (the font table's tenths of a point), turned a
// quarter turn on the vertical ruler.
constexpr uint16_t kNumberSize = 75;
constexpr int32_t kUpright = 0;
constexpr int32_t kQuarterTurn = 900;
constexpr int kNumberEvery = 10;
constexpr int kLongTickEvery = 5;

// The horizontal scale's rows; the vertical scale is the same turned, its
// columns one further right.
constexpr int32_t kBandTop = 2;
constexpr int32_t kBandBottom = 17;
constexpr int32_t kTextBandTop = 4;
constexpr int32_t kTextBandBottom = 16;
constexpr int32_t kBevelNear = 3;
constexpr int32_t kBevelFar = 15;
// Ticks cover rows 13 and 14, the longer ones 15 too.
constexpr int32_t kTickStart = 13;
constexpr int32_t kTickEnd = 15;
constexpr int32_t kLongTickEnd = 16;
constexpr int32_t kNumberTop = 3;
constexpr int32_t kVertShift = 1;
constexpr int32_t kVertNumberLeft = 4;

bool RegisterRulerClass() {
  // A class already registered is taken as it is, so each ruler after the first registers nothing.
  if (platform::GetClassInfo(kRulerWindowClass, nullptr)) return true;
  platform::WNDCLASS windowClass;
  // Both redraw flags make the whole ruler repaint when its size changes.
  windowClass.style = platform::CS_VREDRAW | platform::CS_HREDRAW;
  windowClass.lpfnWndProc = framework::FrameworkWndProc;
  windowClass.hbrBackground = platform::GetSysColorBrush(platform::COLOR_BTNFACE);
  windowClass.lpszClassName = kRulerWindowClass;
  return platform::RegisterClass(windowClass) != 0;
}

// The current position is left at (x2, y2), and DrawBand relies on that when it carries a bevel on
// with LineTo.
void Line(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  platform::MoveToEx(dc, x1, y1, nullptr);
  platform::LineTo(dc, x2, y2);
}

// Lines in one colour: the pen is selected while the object lives.
class PenScope {
 public:
  // The destructor puts the previous pen back before the UniquePen member is destroyed, so the pen
  // is never deleted while it is still selected.
  PenScope(HDC dc, platform::COLORREF colour)
      : dc_(dc), pen_(platform::CreatePen(platform::PS_SOLID, 1, colour)) {
    previous_ = platform::SelectObject(dc_, pen_.get());
  }
  ~PenScope() { platform::SelectObject(dc_, previous_); }
  PenScope(const PenScope&) = delete;
  PenScope& operator=(const PenScope&) = delete;

 private:
  HDC dc_;
  platform::UniquePen pen_;
  platform::HPEN previous_ = nullptr;
};

platform::COLORREF Sys(int element) { return platform::GetSysColor(element); }

// The band's face and frame, its bevels in the margins and the text band,
// for a scale running along x; `across` maps a row of the horizontal scale
// to the drawing's other axis.
struct ScaleAxes {
  bool horizontal;
  // A point of the horizontal scale (along, row) in the drawing.
  platform::POINT At(int32_t along, int32_t row) const {
    // On the vertical scale, a row of the horizontal scale becomes a column shifted one to the
    // right, and the along position becomes y. For example, (10, 3) becomes (4, 10).
    return horizontal ? platform::POINT{along, row} : platform::POINT{row + kVertShift, along};
  }
  void LineAt(HDC dc, int32_t along1, int32_t row1, int32_t along2, int32_t row2) const {
    const platform::POINT a = At(along1, row1);
    const platform::POINT b = At(along2, row2);
    Line(dc, a.x, a.y, b.x, b.y);
  }
  RECT RectAt(int32_t along1, int32_t row1, int32_t along2, int32_t row2) const {
    const platform::POINT a = At(along1, row1);
    const platform::POINT b = At(along2, row2);
    return RECT{a.x, a.y, b.x, b.y};
  }
};

void DrawBand(HDC dc, const ScaleAxes& axes, int32_t length, int32_t textStart, int32_t textEnd,
              const RulerColours& colours) {
  // The whole breadth is filled with the button face first. The frame, bevels and text band then
  // go on top of it.
  const RECT whole = axes.RectAt(0, 0, length, kRulerBreadth);
  platform::FillRect(dc, whole, platform::GetSysColorBrush(platform::COLOR_BTNFACE));
  platform::FrameRect(dc, axes.RectAt(0, kBandTop, length, kBandBottom),
                      platform::GetSysColorBrush(platform::COLOR_BTNSHADOW));
  {
    PenScope highlight(dc, Sys(platform::COLOR_BTNHIGHLIGHT));
    axes.LineAt(dc, 0, kBandBottom - 1, length, kBandBottom - 1);
    // The left margin gets a raised bevel, up its left edge and then along row 3, only when it is
    // wider than two pixels. A narrower margin has no room for one.
    if (textStart > 2) {
      axes.LineAt(dc, 1, kBevelFar, 1, kBevelNear);
      platform::LineTo(dc, axes.At(textStart - 2, kBevelNear).x,
                       axes.At(textStart - 2, kBevelNear).y);
    }
    // The right margin's bevel runs from just past the text's end to the paper's last pixel, and
    // needs at least two pixels of margin.
    if (length - textEnd > 1) {
      axes.LineAt(dc, textEnd + 1, kBevelFar, textEnd + 1, kBevelNear);
      platform::LineTo(dc, axes.At(length - 1, kBevelNear).x, axes.At(length - 1, kBevelNear).y);
    }
  }
  {
    PenScope shadow(dc, Sys(platform::COLOR_BTNSHADOW));
    if (textStart > 2) axes.LineAt(dc, textStart - 2, kBandTop, textStart - 2, kBandBottom);
    axes.LineAt(dc, textEnd, kBandTop, textEnd, kBandBottom);
  }
  const platform::UniqueBrush background = platform::CreateSolidBrush(colours.background);
  platform::FillRect(dc, axes.RectAt(textStart, kTextBandTop, textEnd, kTextBandBottom),
                     background.get());
  PenScope dark(dc, Sys(platform::COLOR_3DDKSHADOW));
  // The dark edge sits one pixel before the text band. When the text starts at 0 it sits at 0, so
  // it never falls outside the picture.
  const int32_t edge = textStart > 0 ? textStart - 1 : textStart;
  axes.LineAt(dc, edge, kTextBandTop, edge, kTextBandBottom);
  axes.LineAt(dc, edge, kTextBandTop, textEnd, kTextBandTop);
}

// Ticks every pitch from the text's start while they stay inside it, the
// fifth longer, the tenth numbered.
void DrawTicks(HDC dc, const ScaleAxes& axes, int32_t textStart, int32_t textLength, int32_t pitch,
               int32_t zoom, int32_t dpi, const RulerColours& colours) {
  // With a pitch of zero or less every offset would be 0, and the loop would never reach the
  // text's length.
  if (pitch <= 0) return;
  const platform::UniqueFont font = ViewFontTable().CreateFontForFace(
      dc, platform::kFaceMsGothic, kNumberSize, axes.horizontal ? kUpright : kQuarterTurn, false);
  // If no font could be made, none is selected, and the loop draws the ticks without numbers.
  const platform::HFONT previousFont =
      font != nullptr ? platform::SelectObject(dc, font.get()) : nullptr;
  platform::SetBkMode(dc, platform::TRANSPARENT);
  platform::SetTextColor(dc, colours.number);
  const platform::UniqueBrush tickBrush = platform::CreateSolidBrush(colours.tick);
  // With a pitch of 240 twips at 96 dpi and zoom 1, the ticks fall every 16 pixels. Over 600
  // pixels of text, i runs to 37: ticks 5, 15, 25 and 35 are longer, and 10, 20 and 30 are
  // numbered.
  for (int32_t i = 1;; ++i) {
    const int32_t offset = RulerTwipsToPixels(i * pitch, zoom, dpi);
    // The tick count ends once a tick would fall at or past the text's end. The last tick is
    // therefore inside the text band.
    if (offset >= textLength) break;
    const int32_t at = textStart + offset;
    const bool numbered = i % kNumberEvery == 0;
    const bool longer = numbered || i % kLongTickEvery == 0;
    platform::FillRect(dc, axes.RectAt(at, kTickStart, at + 1, longer ? kLongTickEnd : kTickEnd),
                       tickBrush.get());
    if (!numbered || font == nullptr) continue;
    char digits[16];
    const int count = std::snprintf(digits, sizeof digits, "%d", i);
    platform::SIZE size{};
    platform::GetTextExtentPoint32A(dc, digits, count, &size);
    // Horizontal numbers are centred on their tick. Turned numbers run upward from their start, so
    // starting half their width below the tick centres them on it.
    if (axes.horizontal) {
      platform::ExtTextOutA(dc, at - size.cx / 2 + 1, kNumberTop, 0, nullptr, digits, count,
                            nullptr);
    } else {
      platform::ExtTextOutA(dc, kVertNumberLeft, at + size.cx / 2, 0, nullptr, digits, count,
                            nullptr);
    }
  }
  if (font != nullptr) platform::SelectObject(dc, previousFont);
}

}  // namespace

RulerColours DefaultRulerColours() {
  // The tick and the number both take the window text colour, on the window background.
  return RulerColours{Sys(platform::COLOR_WINDOWTEXT), Sys(platform::COLOR_WINDOWTEXT),
                      Sys(platform::COLOR_WINDOW)};
}

// MulDiv rounds the result. For example, 1440 twips at zoom 2 and 96 dpi gives 2880 × 96 / 1440 =
// 192 pixels.
int32_t RulerTwipsToPixels(int32_t twips, int32_t zoom, int32_t dpi) {
  return platform::MulDiv(twips * zoom, dpi, kTwipsPerInch);
}

// ---- The scale's picture

bool RulerScale::Record(HDC dc, const RECT& frame, const RulerMetrics& metrics,
                        const RulerColours& colours, bool horizontal) {
  // Clearing first means a failed Record leaves no picture, and Replay then draws nothing.
  Clear();
  platform::UniqueDC picture = platform::CreateCompatibleDC(dc);
  platform::UniqueBitmap bitmap =
      platform::CreateCompatibleBitmap(dc, frame.right - frame.left, frame.bottom - frame.top);
  // On failure the unique handles free whatever was made.
  if (picture == nullptr || bitmap == nullptr) return false;
  platform::SelectObject(picture.get(), bitmap.get());
  const ScaleAxes axes{horizontal};
  if (horizontal) {
    DrawBand(picture.get(), axes, metrics.paperWidth, metrics.textArea.left, metrics.textArea.right,
             colours);
    DrawTicks(picture.get(), axes, metrics.textArea.left, metrics.textWidth, metrics.charPitch,
              metrics.zoom, metrics.dpiX, colours);
  } else {
    DrawBand(picture.get(), axes, metrics.paperHeight, metrics.textArea.top,
             metrics.textArea.bottom, colours);
    DrawTicks(picture.get(), axes, metrics.textArea.top, metrics.textHeight, metrics.linePitch,
              metrics.zoom, metrics.dpiY, colours);
  }
  // The bitmap stays selected in the picture's DC, and both are kept together for Replay to copy
  // from.
  picture_ = std::move(picture);
  bitmap_ = std::move(bitmap);
  frame_ = frame;
  return true;
}

void RulerScale::Clear() {
  picture_.reset();
  bitmap_.reset();
  frame_ = {};
}

void RulerScale::Replay(HDC dc) const {
  if (picture_ == nullptr) return;
  // The picture is copied one to one at the frame's place, so Replay draws nothing beyond the
  // scale's frame.
  platform::BitBlt(dc, frame_.left, frame_.top, frame_.right - frame_.left,
                   frame_.bottom - frame_.top, picture_.get(), 0, 0, platform::SRCCOPY);
}

// ---- The window

using framework::CWnd;

IMPLEMENT_DYNAMIC(CRulerWnd, CWnd)

// clang-format off
BEGIN_MESSAGE_MAP(CRulerWnd, framework::CWnd)
END_MESSAGE_MAP()
// clang-format on

CRulerWnd::CRulerWnd(int32_t width, int32_t height, bool horizontal) : horizontal_(horizontal) {
  // The window handles of anchor_ are filled in only when CreateRulerWindow succeeds.
  anchor_.width = width;
  anchor_.height = height;
}

int CRulerWnd::CreateRulerWindow(framework::CWnd* parent) {
  if (!RegisterRulerClass()) return 0;
  constexpr platform::DWORD kStyle = platform::WS_CHILD | platform::WS_VISIBLE;
  // The ruler is created with an empty rectangle, and 0 is returned when registration or creation
  // fails.
  if (!CreateEx(0, kRulerWindowClass, "", kStyle, RECT{}, parent, 0)) return 0;
  anchor_.window = m_hWnd;
  anchor_.parent = parent != nullptr ? parent->m_hWnd : platform::kNoWindow;
  return 1;
}

void CRulerWnd::SetColours(platform::COLORREF tick, platform::COLORREF number,
                           platform::COLORREF background) {
  const RulerColours colours{tick, number, background};
  // Colours equal to the current ones change nothing and rebuild nothing.
  if (colours == colours_) return;
  colours_ = colours;
  // The picture is rebuilt only if one exists. Otherwise the new colours are used by the next
  // BuildScale.
  if (scale_.Exists()) BuildScale();
}

RulerMetrics CRulerWnd::Metrics() const {
  RulerMetrics metrics;
  // Without a surface, the metrics stay as default-constructed.
  if (surface_ == nullptr) return metrics;
  const SurfaceGeometry& geometry = surface_->Geometry();
  metrics.paperWidth = geometry.page.paperWidth;
  metrics.paperHeight = geometry.page.paperHeight;
  metrics.textArea = geometry.page.textArea;
  metrics.textWidth = geometry.page.textWidth;
  metrics.textHeight = geometry.page.textHeight;
  metrics.charPitch = geometry.page.charPitch;
  metrics.linePitch = geometry.page.linePitch;
  metrics.zoom = geometry.zoom;
  metrics.pageView = geometry.pageView;
  // The dpi comes from the screen, not from the ruler's own DC.
  const HDC screen = platform::GetDesktopDC();
  metrics.dpiX = platform::GetDeviceCaps(screen, platform::LOGPIXELSX);
  metrics.dpiY = platform::GetDeviceCaps(screen, platform::LOGPIXELSY);
  return metrics;
}

void CRulerWnd::BuildScale() {
  if (surface_ == nullptr || m_hWnd == platform::kNoWindow) return;
  const RulerMetrics metrics = Metrics();
  // The picture is as long as the paper and kRulerBreadth across.
  const RECT frame = horizontal_ ? RECT{0, 0, metrics.paperWidth, kRulerBreadth}
                                 : RECT{0, 0, kRulerBreadth, metrics.paperHeight};
  // A paper size of zero or less leaves no picture.
  if (frame.right <= 0 || frame.bottom <= 0) {
    scale_.Clear();
    return;
  }
  const HDC dc = platform::GetDC(m_hWnd);
  scale_.Record(dc, frame, metrics, colours_, horizontal_);
  platform::ReleaseDC(m_hWnd, dc);
}

void CRulerWnd::RemoveMark() {
  // The mark is drawn by inverting, and a second inversion takes it off. markShown_ keeps the two
  // in step.
  if (!markShown_) return;
  const HDC dc = platform::GetDC(m_hWnd);
  platform::InvertRect(dc, markRect_);
  platform::ReleaseDC(m_hWnd, dc);
  markShown_ = false;
}

void CRulerWnd::ShowMark(const RECT& rect) {
  // The old mark is removed first, so two inverted rectangles never overlap and leave a hole.
  RemoveMark();
  markRect_ = rect;
  const HDC dc = platform::GetDC(m_hWnd);
  platform::InvertRect(dc, markRect_);
  platform::ReleaseDC(m_hWnd, dc);
  markShown_ = true;
}

platform::LRESULT CRulerWnd::WindowProc(platform::UINT message, platform::WPARAM wParam,
                                        platform::LPARAM lParam) {
  // In the client area the arrow is set here, and the answer 1 keeps the default handling from
  // setting another cursor.
  if (message == platform::WM_SETCURSOR && platform::LowWord(lParam) == platform::HTCLIENT) {
    platform::SetCursor(platform::LoadCursor(0, platform::IDC_ARROW));
    return 1;
  }
  return framework::CWnd::WindowProc(message, wParam, lParam);
}
