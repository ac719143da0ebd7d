// Input contexts: what the input method keeps for the windows it types
// into. Every top-level window has a context of its own, made when first
// asked for, that its children share unless a context of their own is
// associated with them; a window associated with no context takes no
// input method. A context is open while the input method converts the
// keys typed into it.
#pragma once

#include <cstdint>

#include "platform/window_message.h"

namespace platform {

using HIMC = uint32_t;
inline constexpr HIMC kNoInputContext = 0;

inline constexpr UINT WM_IME_NOTIFY = 0x0282;
inline constexpr WPARAM IMN_SETOPENSTATUS = 0x0008;

// A context that no window uses until it is associated with one.
HIMC ImmCreateContext();
// False for a context that does not exist or is a window's own; windows
// associated with it are left with none.
bool ImmDestroyContext(HIMC context);

// The context of the window: its own, else its top-level window's; 0 for
// no window or one associated with no context. Each one asked for is
// handed back with ImmReleaseContext.
HIMC ImmGetContext(HWND window);
bool ImmReleaseContext(HWND window, HIMC context);
// Gives the window the context (0: none) and answers the one it had;
// 0 and no change for no window or a context that does not exist.
HIMC ImmAssociateContext(HWND window, HIMC context);

bool ImmGetOpenStatus(HIMC context);
// A change tells the window the context was last asked for by
// (WM_IME_NOTIFY, IMN_SETOPENSTATUS). False for no context.
bool ImmSetOpenStatus(HIMC context, bool open);

// Forgets the associations of a window that goes and the own context of
// a top-level window.
void ReleaseInputContextsOf(HWND window);
// Forgets every context (tests).
void ResetInputContexts();

}  // namespace platform
