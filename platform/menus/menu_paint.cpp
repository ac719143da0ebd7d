/*
 * MenuPainter draws a menu bar strip or a popup menu into a device context from a MenuPicture,
 * which holds the items, their laid-out rectangles and the highlighted index. PaintPopup fills the
 * background and draws a two-ring raised border. It then draws each item: a separator as an etched
 * pair of lines; any other item as a highlight fill, a check tick, a label with its mnemonic
 * underlined, a right-aligned shortcut key and a submenu arrow. PaintBar draws only highlight
 * fills and labels. All drawing goes through Fill and PaintText using system colour indexes.
 * TextColourOf picks grey for items that cannot be chosen and the highlight text colour for the
 * highlighted item.
 */
#include "platform/menu_paint.h"

#include <algorithm>

#include "platform/menu_text.h"
#include "platform/sjis.h"
#include "platform/system_info.h"

namespace platform {

namespace {

// The separator's etched line sits this far in from the item's sides.
constexpr int32_t kSeparatorInset = 2;
// The tick of a check mark: rows of this many pixels, stepping down and
// then up, as wide as the check column allows.
constexpr int32_t kCheckStroke = 2;
constexpr int32_t kCheckWidth = 7;
// Columns before this one step down toward the tick's lowest point; the columns from here on
// climb.
constexpr int32_t kCheckDownSteps = 3;
// The submenu arrow's rows (a triangle pointing right).
constexpr int32_t kArrowRows = 4;

// Centres one line of text vertically: rect top 10 and height 20 with tmHeight 14 gives a top of
// 13. If the metrics call fails, the height counts as 0 and the text starts at the rect's middle.
int32_t TextTop(HDC dc, const RECT& rect) {
  TEXTMETRICA metrics;
  const int32_t height = GetTextMetricsA(dc, &metrics) ? metrics.tmHeight : 0;
  return rect.top + (rect.Height() - height) / 2;
}

}  // namespace

void MenuPainter::PaintPopup(const RECT& client) const {
  Fill(client, COLOR_MENU);
  PaintBorder(client);
  // Expects layout.items() to hold one rectangle per item, in the same order.
  for (size_t i = 0; i < picture_.items.size(); ++i) PaintPopupItem(i);
}

void MenuPainter::PaintBar(const RECT& client) const {
  Fill(client, COLOR_MENU);
  for (size_t i = 0; i < picture_.items.size(); ++i) {
    const RECT& rect = picture_.layout.items()[i];
    if (Highlighted(i)) Fill(rect, COLOR_HIGHLIGHT);
    PaintLabel(picture_.items[i], rect, rect.left + picture_.layout.labelColumn(), TextColourOf(i));
  }
}

// Raised: light on the top and left, dark on the bottom and right, two
// pixels deep.
void MenuPainter::PaintBorder(const RECT& client) const {
  // The top row stops one pixel short of the right edge, and the left column one short of the
  // bottom, so the dark edges own the far corners.
  const auto sides = [this](const RECT& r, int topLeft, int bottomRight) {
    Fill(RECT{r.left, r.top, r.right - 1, r.top + 1}, topLeft);
    Fill(RECT{r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
    Fill(RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    Fill(RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
  };
  sides(client, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
  // The inner ring sits one pixel inside the outer one, which makes the raised edge two pixels
  // deep.
  sides(RECT{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1},
        COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
}

void MenuPainter::PaintPopupItem(size_t index) const {
  const MenuItem& item = picture_.items[index];
  const RECT& rect = picture_.layout.items()[index];
  if (item.IsSeparator()) {
    PaintSeparator(rect);
    return;
  }
  if (Highlighted(index)) Fill(rect, COLOR_HIGHLIGHT);
  const int colour = TextColourOf(index);
  if ((item.flags & MF_CHECKED) != 0) PaintCheck(rect, colour);
  PaintLabel(item, rect, picture_.layout.labelColumn(), colour);
  const MenuText text = ParseMenuText(item.text);
  // The keys end together, before the arrow column.
  const int32_t keyRight = rect.right - MenuMetrics::kArrowColumn;
  if (!text.key.empty())
    PaintText(text.key, keyRight - TextWidth(dc_, text.key), TextTop(dc_, rect), colour);
  if (item.IsPopup()) PaintArrow(rect, colour);
}

void MenuPainter::PaintSeparator(const RECT& rect) const {
  // With top 0 and height 8, middle is 4: the shadow line fills row 3 and the highlight line fills
  // row 4.
  const int32_t middle = rect.top + rect.Height() / 2;
  const int32_t left = rect.left + kSeparatorInset;
  const int32_t right = rect.right - kSeparatorInset;
  Fill(RECT{left, middle - 1, right, middle}, COLOR_BTNSHADOW);
  Fill(RECT{left, middle, right, middle + 1}, COLOR_BTNHIGHLIGHT);
}

// A tick centred in the check column: down to the right, then up.
void MenuPainter::PaintCheck(const RECT& rect, int colour) const {
  // Centres the seven-pixel tick in the check column by splitting the spare width equally on both
  // sides.
  const int32_t left = rect.left + (MenuMetrics::kCheckColumn - kCheckWidth) / 2;
  const int32_t bottom = rect.top + rect.Height() / 2 + kCheckDownSteps / 2 + 1;
  for (int32_t column = 0; column < kCheckWidth; ++column) {
    // The rise per column is 2, 1, 0, 1, 2, 3, 4. The tick bottoms out at column 2, then climbs to
    // column 6.
    const int32_t rise =
        column < kCheckDownSteps ? kCheckDownSteps - 1 - column : column - kCheckDownSteps + 1;
    // Each column is a kCheckStroke-tall run ending at bottom minus its rise, so the lowest run
    // ends exactly at bottom.
    const int32_t top = bottom - rise - kCheckStroke;
    Fill(RECT{left + column, top, left + column + 1, top + kCheckStroke}, colour);
  }
}

void MenuPainter::PaintArrow(const RECT& rect, int colour) const {
  // The arrow starts kArrowRows pixels into the arrow column.
  const int32_t left = rect.right - MenuMetrics::kArrowColumn + kArrowRows;
  const int32_t middle = rect.top + rect.Height() / 2;
  for (int32_t column = 0; column < kArrowRows; ++column) {
    const int32_t half = kArrowRows - 1 - column;
    // Column 0 spans 7 rows (middle±3) and column 3 a single row, giving a triangle that points
    // right.
    Fill(RECT{left + column, middle - half, left + column + 1, middle + half + 1}, colour);
  }
}

void MenuPainter::PaintLabel(const MenuItem& item, const RECT& rect, int32_t x, int colour) const {
  const MenuText text = ParseMenuText(item.text);
  const int32_t top = TextTop(dc_, rect);
  PaintText(text.label, x, top, colour);
  // Without a mnemonic, no underline is drawn.
  if (!text.mnemonicAt) return;
  TEXTMETRICA metrics;
  if (!GetTextMetricsA(dc_, &metrics)) return;
  const std::string_view label = text.label;
  const size_t at = *text.mnemonicAt;
  // The underline starts after the label's bytes before the mnemonic and spans the whole character
  // at that offset, which CharLengthAt may make longer than one byte.
  const int32_t start = x + TextWidth(dc_, label.substr(0, at));
  const int32_t width = TextWidth(dc_, label.substr(at, CharLengthAt(label, at)));
  // The underline sits one pixel below the baseline (top plus ascent).
  const int32_t underline = top + metrics.tmAscent + 1;
  Fill(RECT{start, underline, start + width, underline + 1}, colour);
}

void MenuPainter::PaintText(std::string_view text, int32_t x, int32_t y, int colour) const {
  if (text.empty()) return;
  SetTextAlign(dc_, TA_TOP);
  // A transparent background lets a highlight fill already drawn under the text show through.
  SetBkMode(dc_, TRANSPARENT);
  SetTextColor(dc_, GetSysColor(colour));
  ExtTextOutA(dc_, x, y, 0, nullptr, text.data(), static_cast<int32_t>(text.size()), nullptr);
}

int MenuPainter::TextColourOf(size_t index) const {
  // Greying wins over highlighting: a highlighted item that cannot be chosen still gets
  // COLOR_GRAYTEXT.
  if (!picture_.items[index].CanChoose()) return COLOR_GRAYTEXT;
  return Highlighted(index) ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
}

void MenuPainter::Fill(const RECT& rect, int colour) const {
  // Empty rectangles are skipped, so zero-width runs cost nothing.
  if (!rect.IsEmpty()) FillRect(dc_, rect, GetSysColorBrush(colour));
}

}  // namespace platform
