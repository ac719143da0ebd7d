/*
 * Draws list and combo items whose item data points at a COwnerDrawItem, as a picture followed by
 * one line of text, and deletes that data when the control drops the item. Every COwnerDrawItem
 * adds its address to a process-wide set on construction and removes it on destruction. IsItem
 * checks that set, so a raw item value from a control is only dereferenced or deleted when it
 * names a live item. DrawItem paints the background and focus first, so an item with unknown data
 * still shows as a blank or highlighted row.
 */
#include <cstring>
#include <unordered_set>

#include "dialogs/owner_draw.h"
#include "platform/icons.h"
#include "platform/list_box.h"
#include "platform/system_info.h"
#include "platform/window.h"

namespace {

using platform::COLORREF;
using platform::HDC;
using platform::RECT;

// The items alive now, so that item data a list hands back is deleted only
// when it is one of them.
std::unordered_set<const COwnerDrawItem*>& LiveItems() {
  // A function-local static, so the set exists before any item registers, whatever the order of
  // static construction.
  static std::unordered_set<const COwnerDrawItem*> items;
  return items;
}

// The style bits both list boxes and combo boxes use for owner drawing.
constexpr platform::DWORD kOwnerDrawStyles =
    platform::LBS_OWNERDRAWFIXED | platform::LBS_OWNERDRAWVARIABLE;

// Draws the picture at the item's left; answers the width it takes.
int DrawPicture(HDC dc, const RECT& rect, const COwnerDrawItem& item) {
  if (item.icon != 0) {
    platform::DrawIconEx(dc, rect.left, rect.top, item.icon, rect.Height(), rect.Height(), 0,
                         nullptr, platform::DI_NORMAL);
    // An icon is drawn square at the row's height, so the width it takes equals that height.
    return rect.Height();
  }
  if (item.bitmap == nullptr) return 0;
  platform::BITMAP size;
  if (platform::GetObject(item.bitmap, sizeof size, &size) == 0) return 0;
  const platform::UniqueDC memory = platform::CreateCompatibleDC(dc);
  const platform::HBITMAP previous = platform::SelectObject(memory.get(), item.bitmap);
  // When the bitmap cannot be selected, nothing is drawn but its width is still answered, leaving
  // that gap before the text.
  if (previous == nullptr) return size.bmWidth;
  // Example: a 16-high bitmap in a 20-high row starts (20 - 16) / 2 = 2 pixels down; a taller one
  // starts at the top and is cut to the row height.
  const int32_t top =
      size.bmHeight < rect.Height() ? rect.top + (rect.Height() - size.bmHeight) / 2 : rect.top;
  platform::TransparentBlt(dc, rect.left, top, size.bmWidth, std::min(size.bmHeight, rect.Height()),
                           memory.get(), 0, 0, owner_draw::kTransparentColour);
  platform::SelectObject(memory.get(), previous);
  return size.bmWidth;
}

// One line, centred down the rectangle and cut at its edges.
void DrawItemText(HDC dc, const RECT& rect, const char* text) {
  platform::TEXTMETRICA metrics;
  platform::GetTextMetricsA(dc, &metrics);
  const int previousMode = platform::SetBkMode(dc, platform::TRANSPARENT);
  // Centring uses the font's full height: for a row 18 high and tmHeight 12, the text starts 3
  // pixels down.
  platform::ExtTextOutA(dc, rect.left, rect.top + (rect.Height() - metrics.tmHeight) / 2,
                        platform::ETO_CLIPPED, &rect, text, static_cast<int32_t>(std::strlen(text)),
                        nullptr);
  platform::SetBkMode(dc, previousMode);
}

}  // namespace

COwnerDrawItem::COwnerDrawItem() { LiveItems().insert(this); }

COwnerDrawItem::~COwnerDrawItem() { LiveItems().erase(this); }

bool COwnerDrawItem::IsItem(uintptr_t data) {
  // Zero is refused without a lookup; any other value is only compared as an address and is never
  // dereferenced here.
  return data != 0 && LiveItems().contains(reinterpret_cast<const COwnerDrawItem*>(data));
}

namespace owner_draw {

bool IsOwnerDrawn(platform::HWND control) {
  return (platform::GetWindowLongPtr(control, platform::GWL_STYLE) & kOwnerDrawStyles) != 0;
}

void DrawItem(const platform::DRAWITEMSTRUCT* item) {
  // The control sends an itemID of -1 when it has no items; nothing is painted then.
  if (item->itemID == static_cast<platform::UINT>(-1)) return;
  const HDC dc = item->hDC;
  const bool selected = (item->itemState & platform::ODS_SELECTED) != 0;
  const COLORREF text =
      platform::GetSysColor(selected ? platform::COLOR_HIGHLIGHTTEXT : platform::COLOR_WINDOWTEXT);
  const int background = selected ? platform::COLOR_HIGHLIGHT : platform::COLOR_WINDOW;
  const RECT& rect = item->rcItem;
  platform::FillRect(dc, rect, platform::GetSysColorBrush(background));
  if ((item->itemState & platform::ODS_FOCUS) != 0) platform::DrawFocusRect(dc, rect);
  if (!COwnerDrawItem::IsItem(item->itemData)) return;
  const auto& data = *reinterpret_cast<const COwnerDrawItem*>(item->itemData);
  const int pictureWidth = DrawPicture(dc, rect, data);
  // When the picture fills the whole row, there is no room left and the text is skipped.
  if (rect.left + pictureWidth >= rect.right) return;
  const COLORREF previousText = platform::SetTextColor(dc, text);
  const COLORREF previousBack = platform::SetBkColor(dc, platform::GetSysColor(background));
  DrawItemText(dc, RECT{rect.left + pictureWidth, rect.top, rect.right, rect.bottom}, data.text);
  platform::SetBkColor(dc, previousBack);
  platform::SetTextColor(dc, previousText);
}

void DeleteItem(platform::HWND control, const platform::DELETEITEMSTRUCT* item) {
  // Item data of a control without an owner-draw style is left alone, and an address no longer in
  // the live set is never deleted, so a second delete of the same item does nothing.
  if (!IsOwnerDrawn(control) || !COwnerDrawItem::IsItem(item->itemData)) return;
  delete reinterpret_cast<COwnerDrawItem*>(item->itemData);
}

}  // namespace owner_draw
