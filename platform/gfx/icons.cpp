/*
 * Gives icon handles their pictures and draws them. A handle is one of the five standard ids, an
 * id the program registered with a painter, or a theme name given a handle from kFirstThemeHandle
 * up. IconTable, one per desktop and guarded by a mutex, holds them all. Picture first asks the
 * current IconTheme for a themed file and otherwise runs the entry's painter, caching what it
 * paints per handle and side. The draw calls centre a square of the box's smaller side, greyed for
 * disabled icons, and ScopedIconTheme swaps the theme the table asks.
 */
#include "platform/icons.h"

#include <cairo.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <numbers>
#include <utility>

#include "platform/desktop.h"
#include "platform/icon_theme.h"
#include "platform/program_picture.h"

namespace platform {

namespace {

// Theme icons get handles above every standard and program icon id.
constexpr HICON kFirstThemeHandle = 0x10000;

// ---- The standard icons' own pictures, for a desktop without a theme.

struct Rgb {
  double red;
  double green;
  double blue;
};
constexpr Rgb kStopRed{0.80, 0.10, 0.10};
constexpr Rgb kInfoBlue{0.15, 0.40, 0.80};
constexpr Rgb kWarningYellow{0.95, 0.75, 0.10};
constexpr Rgb kWhite{1, 1, 1};
constexpr Rgb kDark{0.15, 0.15, 0.15};

// A picture drawn with Cairo in a square of side 1.
ArgbImage CairoPicture(int32_t side, const std::function<void(cairo_t*)>& draw) {
  // Zeroed words are fully transparent premultiplied ARGB, so whatever the drawing leaves
  // untouched stays clear.
  ArgbImage image{SIZE{side, side}, std::vector<uint32_t>(static_cast<size_t>(side) * side, 0)};
  // Cairo draws straight into the vector's buffer; the stride is side * 4 bytes, one row of 32-bit
  // words.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(image.pixels.data()), CAIRO_FORMAT_ARGB32, side, side,
      side * static_cast<int>(sizeof(uint32_t)));
  cairo_t* cr = cairo_create(surface);
  // After scaling, the drawing functions work in a unit square whatever the side.
  cairo_scale(cr, side, side);
  draw(cr);
  cairo_destroy(cr);
  // Flushing before the surface is destroyed leaves every drawn pixel in the vector that is
  // returned.
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  return image;
}

void SetColour(cairo_t* cr, Rgb colour) {
  cairo_set_source_rgb(cr, colour.red, colour.green, colour.blue);
}

void Disc(cairo_t* cr, Rgb colour) {
  SetColour(cr, colour);
  // Radius 0.46 about the centre leaves a small margin inside the square.
  cairo_arc(cr, 0.5, 0.5, 0.46, 0, 2 * std::numbers::pi);
  cairo_fill(cr);
}

void Dot(cairo_t* cr, double x, double y) {
  cairo_arc(cr, x, y, 0.07, 0, 2 * std::numbers::pi);
  cairo_fill(cr);
}

void Stroke(cairo_t* cr, Rgb colour, double width) {
  SetColour(cr, colour);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

ArgbImage StopPicture(int32_t side) {
  return CairoPicture(side, [](cairo_t* cr) {
    Disc(cr, kStopRed);
    cairo_move_to(cr, 0.32, 0.32);
    cairo_line_to(cr, 0.68, 0.68);
    cairo_move_to(cr, 0.68, 0.32);
    cairo_line_to(cr, 0.32, 0.68);
    Stroke(cr, kWhite, 0.12);
  });
}

ArgbImage QuestionPicture(int32_t side) {
  return CairoPicture(side, [](cairo_t* cr) {
    Disc(cr, kInfoBlue);
    // The hook: an arc from the circle's left, over its top and past its right side, then the stem
    // down to 0.6.
    cairo_arc(cr, 0.5, 0.38, 0.14, std::numbers::pi, 2.4 * std::numbers::pi);
    cairo_line_to(cr, 0.5, 0.6);
    Stroke(cr, kWhite, 0.1);
    Dot(cr, 0.5, 0.76);
  });
}

ArgbImage ExclamationPicture(int32_t side) {
  return CairoPicture(side, [](cairo_t* cr) {
    SetColour(cr, kWarningYellow);
    cairo_move_to(cr, 0.5, 0.05);
    cairo_line_to(cr, 0.97, 0.92);
    cairo_line_to(cr, 0.03, 0.92);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_move_to(cr, 0.5, 0.34);
    cairo_line_to(cr, 0.5, 0.62);
    Stroke(cr, kDark, 0.11);
    Dot(cr, 0.5, 0.78);
  });
}

ArgbImage InformationPicture(int32_t side) {
  return CairoPicture(side, [](cairo_t* cr) {
    Disc(cr, kInfoBlue);
    cairo_move_to(cr, 0.5, 0.45);
    cairo_line_to(cr, 0.5, 0.75);
    Stroke(cr, kWhite, 0.12);
    Dot(cr, 0.5, 0.28);
  });
}

ArgbImage ProgramPicture(int32_t side) {
  return ArgbImage{SIZE{side, side}, ProgramPicturePixels(side)};
}

// ---- Greying.

constexpr uint32_t kChannel = 0xFF;

// Each pixel's brightness, halved and lifted into the upper greys, with
// its alpha kept (the colour stays multiplied by it).
ArgbImage Greyed(const ArgbImage& image) {
  ArgbImage grey = image;
  for (uint32_t& pixel : grey.pixels) {
    const uint32_t alpha = pixel >> 24;
    const uint32_t red = (pixel >> 16) & kChannel;
    const uint32_t green = (pixel >> 8) & kChannel;
    const uint32_t blue = pixel & kChannel;
    // Weights of 30, 59 and 11 percent for red, green and blue.
    const uint32_t brightness = (red * 30 + green * 59 + blue * 11) / 100;
    // Capping at alpha keeps the colour multiplied by it; an opaque pure red (alpha 255,
    // brightness 76) gives min(255, 127 + 38) = 165.
    const uint32_t level = std::min(alpha, alpha / 2 + brightness / 2);
    pixel = (alpha << 24) | (level << 16) | (level << 8) | level;
  }
  return grey;
}

// Every icon the desktop knows: the standard ones, those the program
// registered and the theme's by name, with the painted pictures kept.
class IconTable {
 public:
  static constexpr DesktopSlot kSlot = DesktopSlot::kIcons;

  IconTable() {
    // The application icon has no theme name, so it is always the program's own picture.
    entries_.emplace(IDI_APPLICATION, Entry{"", ProgramPicture});
    entries_.emplace(IDI_HAND, Entry{"dialog-error", StopPicture});
    entries_.emplace(IDI_QUESTION, Entry{"dialog-question", QuestionPicture});
    entries_.emplace(IDI_EXCLAMATION, Entry{"dialog-warning", ExclamationPicture});
    entries_.emplace(IDI_ASTERISK, Entry{"dialog-information", InformationPicture});
  }

  static IconTable& Get() { return Desktop::Current().Get<IconTable>(); }

  // Each name keeps one handle, handed out in rising order from kFirstThemeHandle; when the theme
  // has no file for it, the program picture is drawn.
  HICON ThemeIcon(const std::string& name) {
    const std::lock_guard lock(mutex_);
    const auto known = byName_.find(name);
    if (known != byName_.end()) return known->second;
    const HICON handle = nextThemeHandle_++;
    entries_.emplace(handle, Entry{name, ProgramPicture});
    byName_.emplace(name, handle);
    return handle;
  }

  bool Register(HICON id, IconPainter painter) {
    // Id 0 and the theme range are refused, and emplace keeps an existing entry, so a standard or
    // already registered id answers false.
    if (id == 0 || id >= kFirstThemeHandle || !painter) return false;
    const std::lock_guard lock(mutex_);
    return entries_.emplace(id, Entry{"", std::move(painter)}).second;
  }

  std::shared_ptr<const ArgbImage> Picture(HICON icon, int32_t side) {
    if (side <= 0) return nullptr;
    const std::lock_guard lock(mutex_);
    const auto entry = entries_.find(icon);
    if (entry == entries_.end()) return nullptr;
    // Themed pictures come from the theme's own cache and bypass painted_.
    if (!entry->second.themeName.empty()) {
      if (std::shared_ptr<const ArgbImage> themed = theme_->Load(entry->second.themeName, side))
        return themed;
    }
    // The map's default null entry is filled on first use, so each handle and side is painted
    // once.
    std::shared_ptr<const ArgbImage>& painted = painted_[{icon, side}];
    if (painted == nullptr)
      painted = std::make_shared<const ArgbImage>(entry->second.painter(side));
    return painted;
  }

  IconTheme* UseTheme(IconTheme* theme) {
    const std::lock_guard lock(mutex_);
    return std::exchange(theme_, theme);
  }

 private:
  struct Entry {
    std::string themeName;  // "" for a picture the program draws
    IconPainter painter;    // when the theme has none
  };

  std::mutex mutex_;
  // desktop_ is declared before theme_, so it is built before theme_ takes its address.
  IconTheme desktop_ = IconTheme::Desktop();
  IconTheme* theme_ = &desktop_;
  std::map<HICON, Entry> entries_;
  std::map<std::string, HICON> byName_;
  std::map<std::pair<HICON, int32_t>, std::shared_ptr<const ArgbImage>> painted_;
  HICON nextThemeHandle_ = kFirstThemeHandle;
};

// The square the picture takes in the box: the smaller side, centred.
struct Placed {
  int32_t x;
  int32_t y;
  int32_t side;
};
Placed PlaceIn(int32_t x, int32_t y, int32_t width, int32_t height) {
  const int32_t side = std::min(width, height);
  // A 40 x 30 box at (0, 0) gives a side of 30 placed at (5, 0).
  return Placed{x + (width - side) / 2, y + (height - side) / 2, side};
}

}  // namespace

HICON LoadIcon(HMODULE instance, HICON id) {
  // Only calls without a module find icons, and only the five standard ids, each answered as its
  // own handle; anything else gives 0.
  if (instance != nullptr) return 0;
  switch (id) {
    case IDI_APPLICATION:
    case IDI_HAND:
    case IDI_QUESTION:
    case IDI_EXCLAMATION:
    case IDI_ASTERISK:
      return id;
    default:
      return 0;
  }
}

HICON LoadThemeIcon(const std::string& name) {
  return name.empty() ? 0 : IconTable::Get().ThemeIcon(name);
}

bool RegisterIcon(HICON id, IconPainter painter) {
  return IconTable::Get().Register(id, std::move(painter));
}

ArgbImage PaintIconPicture(int32_t side, const std::function<void(HDC dc, int32_t side)>& draw) {
  // Returned as it is, all transparent, when the DC or its pixels cannot be had.
  ArgbImage image{SIZE{side, side}, std::vector<uint32_t>(static_cast<size_t>(side) * side, 0)};
  const UniqueDC dc = CreateImageDC(side, side);
  if (dc == nullptr) return image;
  const UniqueBrush clear = CreateSolidBrush(kIconClearColour);
  // The clear colour marks every pixel the drawing leaves alone.
  FillRect(dc.get(), RECT{0, 0, side, side}, clear.get());
  draw(dc.get(), side);
  const std::optional<ImagePixels> drawn = ReadImagePixels(dc.get());
  if (!drawn) return image;
  // kIconClearColour as an opaque image word.
  constexpr uint32_t clearWord = 0xFF008080;
  for (int32_t y = 0; y < side; ++y) {
    for (int32_t x = 0; x < side; ++x) {
      const uint32_t word = drawn->words[static_cast<size_t>(y) * drawn->stride + x];
      // Any pixel still of the clear colour, drawn or not, becomes transparent; every other is
      // kept as read.
      image.pixels[static_cast<size_t>(y) * side + x] = word == clearWord ? 0 : word;
    }
  }
  return image;
}

std::shared_ptr<const ArgbImage> IconPicture(HICON icon, int32_t side) {
  return IconTable::Get().Picture(icon, side);
}

bool DrawIconEx(HDC dc, int32_t x, int32_t y, HICON icon, int32_t width, int32_t height, UINT,
                HBRUSH, UINT) {
  const Placed at = PlaceIn(x, y, width, height);
  // The picture is asked for at the placed side, so it is drawn unscaled; the flags and brush go
  // unused.
  const std::shared_ptr<const ArgbImage> picture = IconPicture(icon, at.side);
  return picture != nullptr && DrawArgbImage(dc, at.x, at.y, at.side, at.side, *picture);
}

bool DrawDisabledIcon(HDC dc, int32_t x, int32_t y, HICON icon, int32_t width, int32_t height) {
  const Placed at = PlaceIn(x, y, width, height);
  const std::shared_ptr<const ArgbImage> picture = IconPicture(icon, at.side);
  return picture != nullptr && DrawArgbImage(dc, at.x, at.y, at.side, at.side, Greyed(*picture));
}

// The constructor installs the theme and keeps the previous one, which the destructor puts back,
// so nested scopes must end in reverse order.
ScopedIconTheme::ScopedIconTheme(IconTheme& theme) : previous_(IconTable::Get().UseTheme(&theme)) {}

ScopedIconTheme::~ScopedIconTheme() { IconTable::Get().UseTheme(previous_); }

}  // namespace platform
