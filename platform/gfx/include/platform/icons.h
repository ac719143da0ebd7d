// Icons: pictures that controls show at the size they have room for. An
// icon handle names a picture source, never one bitmap: the system's
// standard icons and the desktop theme's icons come from the icon theme
// (icon_theme.h), the program's own icons are drawn by code it registers.
// Where the theme lacks a picture the icon is drawn in code instead
// (the standard ones each their own mark, a theme icon the program's own
// picture), so an icon always shows something. Handles are shared for the
// life of the process and never destroyed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/gdi.h"
#include "platform/module.h"
#include "platform/windef.h"

namespace platform {

using HICON = uintptr_t;

// The standard icons; each one's handle is its id. The application icon
// is the program's own picture, which its windows carry too.
inline constexpr HICON IDI_APPLICATION = 32512;
inline constexpr HICON IDI_HAND = 32513;
inline constexpr HICON IDI_QUESTION = 32514;
inline constexpr HICON IDI_EXCLAMATION = 32515;
inline constexpr HICON IDI_ASTERISK = 32516;

// A standard icon needs no instance; there are no icon resources, so any
// other request answers 0.
HICON LoadIcon(HMODULE instance, HICON id);

// The desktop theme's icon of the freedesktop name (document-new,
// edit-copy, ...), one handle per name.
HICON LoadThemeIcon(const std::string& name);

// How a program's own icon looks at a side of `side` pixels.
using IconPainter = std::function<ArgbImage(int32_t side)>;
// Makes `id` the handle of a program icon drawn by the painter. False when
// the id is 0 or already names an icon.
bool RegisterIcon(HICON id, IconPainter painter);
// A picture drawn with the GDI calls on a `side` x `side` image; what
// `draw` leaves in kIconClearColour stays clear.
inline constexpr COLORREF kIconClearColour = RGB(0, 128, 128);
ArgbImage PaintIconPicture(int32_t side, const std::function<void(HDC dc, int32_t side)>& draw);

// The icon's picture at `side` x `side`; nullptr for a handle that names
// no icon.
std::shared_ptr<const ArgbImage> IconPicture(HICON icon, int32_t side);

inline constexpr UINT DI_NORMAL = 0x0003;
// Draws the icon over what the DC has, scaled to width x height (a square
// picture of the smaller side, centred). False for no icon.
bool DrawIconEx(HDC dc, int32_t x, int32_t y, HICON icon, int32_t width, int32_t height, UINT step,
                HBRUSH background, UINT flags);
// The same in the pale greys of something that cannot be used now.
bool DrawDisabledIcon(HDC dc, int32_t x, int32_t y, HICON icon, int32_t width, int32_t height);

class IconTheme;
// Test hook: while the guard lives, theme icons come from `theme`.
class ScopedIconTheme {
 public:
  explicit ScopedIconTheme(IconTheme& theme);
  ~ScopedIconTheme();
  ScopedIconTheme(const ScopedIconTheme&) = delete;
  ScopedIconTheme& operator=(const ScopedIconTheme&) = delete;

 private:
  IconTheme* previous_;
};

}  // namespace platform
