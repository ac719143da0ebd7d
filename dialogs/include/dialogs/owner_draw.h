// Owner-drawn list-box and combo-box items as the keyboard-operated list
// and combo classes draw and forget them (key_controls.h): a picture (an
// icon as a square as high as the item, or a bitmap whose RGB(0,128,128)
// pixels are transparent) and the item's text beside it. Internal to
// those classes.
#pragma once

#include "dialogs/key_controls.h"
#include "platform/control_notify.h"

namespace owner_draw {

// The bitmap colour that lets what lies beneath show through.
inline constexpr platform::COLORREF kTransparentColour = platform::RGB(0, 128, 128);

// Whether the control's style asks for owner-drawn items, fixed or variable.
bool IsOwnerDrawn(platform::HWND control);
// Draws the item; nothing for the item id -1 (an empty list's focus).
void DrawItem(const platform::DRAWITEMSTRUCT* item);
// Deletes the item's COwnerDrawItem when the control is owner-drawn and
// the item's data is one.
void DeleteItem(platform::HWND control, const platform::DELETEITEMSTRUCT* item);

}  // namespace owner_draw
