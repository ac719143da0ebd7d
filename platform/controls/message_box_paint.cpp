/*
 * Paints a message box onto a device context from a layout computed beforehand: the background,
 * then the icon chosen by the style, then the text lines, then each button with its bevel and
 * centred caption. MessageBoxPainter only reads layout_, type_, buttons_ and current_, since all
 * its methods are const. Every fill goes through Fill with a system colour brush, so the colours
 * follow the system palette. The layout fixes every position, and this code only draws into the
 * rectangles it gives.
 */
#include "platform/message_box_paint.h"

#include <string>

#include "platform/icons.h"
#include "platform/system_info.h"

namespace platform {

namespace {

// The standard icon each icon kind of the style shows.
struct KindIcon {
  UINT kind;
  HICON icon;
};
// Looked up by the icon bits of the style alone. A style with none of these four kinds shows no
// icon.
constexpr KindIcon kKindIcons[] = {
    KindIcon{MB_ICONHAND, IDI_HAND},
    KindIcon{MB_ICONQUESTION, IDI_QUESTION},
    KindIcon{MB_ICONEXCLAMATION, IDI_EXCLAMATION},
    KindIcon{MB_ICONASTERISK, IDI_ASTERISK},
};

// Masks the style with MB_ICONMASK and returns the first matching entry's icon, or 0 when no kind
// matches.
HICON IconOf(UINT type) {
  for (const KindIcon& kind : kKindIcons) {
    if (kind.kind == (type & MB_ICONMASK)) return kind.icon;
  }
  return 0;
}

// Shrinks a rectangle by one pixel on every side, used to draw the inner bevel inside the outer
// one.
RECT Inset(const RECT& rect) {
  return RECT{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
}

// The cell height of the font selected into the device context, used to centre a caption and to
// place the mnemonic underline on its last row.
int32_t FontHeight(HDC dc) {
  TEXTMETRICA metrics;
  GetTextMetricsA(dc, &metrics);
  return metrics.tmHeight;
}

void DrawTextAt(HDC dc, int32_t x, int32_t y, const std::string& text) {
  ExtTextOutA(dc, x, y, 0, nullptr, text.data(), static_cast<int32_t>(text.size()), nullptr);
}

}  // namespace

// True only when the style's icon bits name one of the four kinds in the table.
bool HasIconMark(UINT type) { return IconOf(type) != 0; }

void MessageBoxPainter::Paint() const {
  // The whole client area is filled first because later steps draw only icon, text and buttons,
  // and text is drawn with a transparent background.
  Fill(RECT{0, 0, layout_.client.cx, layout_.client.cy}, COLOR_BTNFACE);
  SetBkMode(dc_, TRANSPARENT);
  SetTextAlign(dc_, TA_TOP);
  PaintIcon();
  PaintText();
  // Bounded by both lists, so a layout with fewer rectangles than buttons leaves the extra buttons
  // unpainted instead of reading past the layout.
  for (size_t index = 0; index < buttons_.size() && index < layout_.buttons.size(); ++index) {
    PaintButton(index);
  }
}

void MessageBoxPainter::PaintIcon() const {
  const HICON icon = IconOf(type_);
  // Nothing is drawn when the style has no icon or the layout left no room for one.
  if (icon == 0 || layout_.icon.IsEmpty()) return;
  const RECT& box = layout_.icon;
  DrawIconEx(dc_, box.left, box.top, icon, box.Width(), box.Height(), 0, nullptr, DI_NORMAL);
}

void MessageBoxPainter::PaintText() const {
  SetTextColor(dc_, GetSysColor(COLOR_WINDOWTEXT));
  int32_t y = layout_.text.top;
  for (const std::string& line : layout_.lines) {
    DrawTextAt(dc_, layout_.text.left, y, line);
    // Lines stack at a fixed pitch from the text box top; a line that does not fit is not clipped
    // here.
    y += layout_.lineHeight;
  }
}

void MessageBoxPainter::PaintButton(size_t index) const {
  RECT rect = layout_.buttons[index];
  // The current button gets a one-pixel frame, and its bevel and caption move one pixel inward so
  // the frame stays visible.
  if (index == current_) {
    // The default button's extra frame.
    Fill(RECT{rect.left, rect.top, rect.right, rect.top + 1}, COLOR_WINDOWFRAME);
    Fill(RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, COLOR_WINDOWFRAME);
    Fill(RECT{rect.left, rect.top, rect.left + 1, rect.bottom}, COLOR_WINDOWFRAME);
    Fill(RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, COLOR_WINDOWFRAME);
    rect = Inset(rect);
  }
  Fill(rect, COLOR_BTNFACE);
  // Two nested bevels: the outer ring light on top and left and darkest on bottom and right, the
  // inner ring one step softer, so the button looks raised.
  PaintSides(rect, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
  PaintSides(Inset(rect), COLOR_3DLIGHT, COLOR_BTNSHADOW);
  PaintButtonText(rect, buttons_[index].text);
}

// Draws the caption centred in the button and underlines its mnemonic character if ShownButtonText
// reported one.
void MessageBoxPainter::PaintButtonText(const RECT& rect, const char* text) const {
  size_t mnemonic = std::string::npos;
  const std::string shown = ShownButtonText(text, &mnemonic);
  const int32_t height = FontHeight(dc_);
  // Centres by halving the leftover space. For a button from 10 to 90 and text 40 wide, x = (10 +
  // 90 - 40) / 2 = 30.
  const int32_t x = (rect.left + rect.right - TextWidth(dc_, shown)) / 2;
  const int32_t y = (rect.top + rect.bottom - height) / 2;
  SetTextColor(dc_, GetSysColor(COLOR_BTNTEXT));
  DrawTextAt(dc_, x, y, shown);
  if (mnemonic == std::string::npos) return;
  const std::string_view view = shown;
  // The underline starts after the width of the text before the mnemonic and spans that one
  // character's width. With x 30, a prefix 14 wide and a character 7 wide, it runs from 44 to 51.
  const int32_t left = x + TextWidth(dc_, view.substr(0, mnemonic));
  const int32_t right = left + TextWidth(dc_, view.substr(mnemonic, 1));
  // A one-pixel line on the last row of the font cell.
  Fill(RECT{left, y + height - 1, right, y + height}, COLOR_BTNTEXT);
}

// One pixel along each side: the top and left in one colour, the bottom
// and right (which take the corners they share) in the other.
void MessageBoxPainter::PaintSides(const RECT& rect, int topLeft, int bottomRight) const {
  // For a 10 by 5 rectangle, the top row covers x 0 to 8 and the left column y 0 to 3, so the
  // bottom and right fills paint the shared corners.
  Fill(RECT{rect.left, rect.top, rect.right - 1, rect.top + 1}, topLeft);
  Fill(RECT{rect.left, rect.top, rect.left + 1, rect.bottom - 1}, topLeft);
  Fill(RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, bottomRight);
  Fill(RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, bottomRight);
}

// All painting here uses system colour indices, turned into brushes at the moment of drawing.
void MessageBoxPainter::Fill(const RECT& rect, int colour) const {
  FillRect(dc_, rect, GetSysColorBrush(colour));
}

}  // namespace platform
