/*
 * Holds helpers that control procedures share for fonts, colours and mnemonic labels. ControlFont
 * keeps a font handed over by WM_SETFONT and otherwise makes a default UI font on first use.
 * AskParentColours lets the parent answer a colour message and falls back to system colours.
 * ShownLabelOf turns menu-style text into the text a control shows and the position of its
 * mnemonic, and DrawLabel paints that text and underlines the mnemonic.
 */
#include "platform/control_state.h"

#include <algorithm>

#include "platform/menu_text.h"
#include "platform/paint.h"
#include "platform/sjis.h"
#include "platform/system_info.h"
#include "platform/ui_font.h"

namespace platform {

// wParam carries the font handle and a nonzero low word of lParam asks for a repaint. A null
// handle makes Select fall back to the default font.
void ControlFont::Set(HWND window, WPARAM wParam, LPARAM lParam) {
  given_ = reinterpret_cast<HFONT>(wParam);
  if (LowWord(lParam) != 0) InvalidateRect(window, nullptr, true);
}

void ControlFont::Select(HDC dc) {
  if (given_ != nullptr) {
    SelectObject(dc, given_);
    return;
  }
  // The default font is created lazily and kept in fallback_. If creation fails, the DC keeps
  // whatever font it had, and creation is tried again on the next call.
  if (fallback_ == nullptr) fallback_ = CreateUiFont(kDefaultPoints);
  if (fallback_ != nullptr) SelectObject(dc, fallback_.get());
}

HBRUSH AskParentColours(HWND control, HDC dc, UINT message) {
  const HWND parent = GetParent(control);
  if (parent != kNoWindow) {
    const LRESULT answer =
        SendMessage(parent, message, reinterpret_cast<WPARAM>(dc), static_cast<LPARAM>(control));
    // A nonzero answer is the parent's brush. Zero means the parent left the message alone, so
    // window-text on 3D-face colours and the 3D-face brush are used instead.
    if (answer != 0) return BrushOf(answer);
  }
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_3DFACE));
  return GetSysColorBrush(COLOR_3DFACE);
}

ShownLabel ShownLabelOf(const std::string& text, bool noPrefix) {
  // With noPrefix the text is shown verbatim and no character is underlined.
  if (noPrefix) return ShownLabel{text, std::nullopt};
  const MenuText parsed = ParseMenuText(text);
  // A tab belongs to a menu item's key; a control shows all of its text.
  std::string shown = parsed.label;
  // A parsed key is appended after a tab. For example, label "Open" with key "Ctrl+O" is shown as
  // "Open\tCtrl+O".
  if (!parsed.key.empty()) shown += "\t" + parsed.key;
  return ShownLabel{shown, parsed.mnemonicAt};
}

void DrawLabel(HDC dc, const ShownLabel& label, const RECT& rect, uint32_t format,
               COLORREF colour) {
  SetTextColor(dc, colour);
  SIZE whole;
  if (!GetTextExtentPoint32A(dc, label.text.c_str(), static_cast<int32_t>(label.text.size()),
                             &whole)) {
    return;
  }
  // Centres the text vertically. A 20-pixel rect with 14-pixel text gives top = rect.top + 3; text
  // taller than the rect is clamped to start at rect.top.
  const int32_t top = rect.top + std::max(0, (rect.Height() - whole.cy) / 2);
  const RECT line{rect.left, top, rect.right, rect.bottom};
  SetBkMode(dc, TRANSPARENT);
  DrawTextA(dc, label.text.c_str(), static_cast<int32_t>(label.text.size()), &line, format);
  // Stops when there is no mnemonic or its index lies past the end of the text.
  if (!label.mnemonicAt || *label.mnemonicAt >= label.text.size()) return;
  SIZE before;
  SIZE with;
  const size_t at = *label.mnemonicAt;
  // CharLengthAt gives the byte length of the mnemonic character, so a double-byte character is
  // underlined whole.
  const size_t length = CharLengthAt(label.text, at);
  GetTextExtentPoint32A(dc, label.text.c_str(), static_cast<int32_t>(at), &before);
  GetTextExtentPoint32A(dc, label.text.c_str(), static_cast<int32_t>(at + length), &with);
  int32_t left = rect.left;
  // The underline's left edge follows DrawTextA's alignment. For example, a 100-wide rect with
  // 60-wide centred text starts 20 pixels in, and right-aligned text starts at rect.right minus
  // its width.
  if ((format & DT_CENTER) != 0) left += (rect.Width() - whole.cx) / 2;
  if ((format & DT_RIGHT) != 0) left = rect.right - whole.cx;
  // The underline sits on the last pixel row of the text cell, measured from the centred top.
  const int32_t baseline = top + whole.cy - 1;
  const UniquePen pen = CreatePen(PS_SOLID, 1, colour);
  const HPEN previous = SelectObject(dc, pen.get());
  MoveToEx(dc, left + before.cx, baseline, nullptr);
  LineTo(dc, left + with.cx, baseline);
  // The previous pen is selected back before the UniquePen goes out of scope.
  SelectObject(dc, previous);
}

}  // namespace platform
