// What the input method's popups (its candidate and composition windows)
// share: a topmost popup of the input method's own, placed on the screen
// beside the window typing, never taking the focus or the activation.
#pragma once

#include "platform/window.h"

namespace platform::ime_popup {

// A popup of the class (registered with `proc` on first use) for the
// owner's top-level window, with `self` kept for `proc`; none when it
// cannot be made.
HWND Create(const char* className, WNDPROC proc, HWND owner, void* self);
// Shows the popup at the point of `user`'s client area, of the size,
// pulled back onto the screen; moves and redraws it when it shows.
void ShowAt(HWND popup, HWND user, POINT clientPoint, SIZE size);
// The same at a point of the screen.
void ShowOnScreen(HWND popup, POINT screenPoint, SIZE size);
// The answers every popup gives: it draws its whole self and is never
// activated. True with `result` set when the message is one of them.
bool CommonAnswer(UINT message, LRESULT* result);

}  // namespace platform::ime_popup
