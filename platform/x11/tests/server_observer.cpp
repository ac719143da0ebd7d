/*
 * Gives a test its own Xlib connection for looking at what the server shows and acting on it:
 * window and screen pixels come from XGetImage, top-level windows are found through XQueryTree on
 * the root, and focus and fake keys go through XSetInputFocus and XTest. The constructor is
 * private, so Open is the only way to get an object, and the object closes its connection when
 * destroyed. ExpectedErrors swaps in an error handler that ignores the server's errors while other
 * clients' windows are queried. UseFromThreads must run before any connection is opened.
 */
#include "server_observer.h"

#include <algorithm>

// Xlib's macros would clash with our names, so its headers come last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace platform::x11 {
namespace {

// Both kBackSpace and any value outside the enum fall through to the return after the switch.
KeySym SymbolOf(ServerObserver::Key key) {
  switch (key) {
    case ServerObserver::Key::kLetterA:
      return XK_a;
    case ServerObserver::Key::kSpace:
      return XK_space;
    case ServerObserver::Key::kEscape:
      return XK_Escape;
    case ServerObserver::Key::kBackSpace:
      break;
  }
  return XK_BackSpace;
}

// The title the server has for the window (UTF-8), empty without one.
std::string TitleOf(Display* display, Window window) {
  // Passing False makes the server create either atom if it does not exist yet, so the lookup
  // itself cannot fail for that reason.
  const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  // Offset 0 and length 1024 (in 32-bit units) read at most 4096 bytes and leave the property in
  // place. With 8-bit format, count is in bytes.
  if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &count, &left,
                         &data) != Success ||
      data == nullptr)
    return {};
  std::string title(reinterpret_cast<const char*>(data), count);
  XFree(data);
  return title;
}

// Another client's window may be gone between the listing of the
// screen's windows and the question about one of them: the server's
// complaint about it is expected, where Xlib's own handler would end the
// process. The questions' answers say that they failed.
class ExpectedErrors {
 public:
  explicit ExpectedErrors(Display* display)
      : display_(display), previous_(XSetErrorHandler(Ignore)) {}
  // XSync makes the server answer every request sent while this object lived, so their errors
  // reach Ignore before the previous handler comes back.
  ~ExpectedErrors() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
  }
  ExpectedErrors(const ExpectedErrors&) = delete;
  ExpectedErrors& operator=(const ExpectedErrors&) = delete;

 private:
  // Xlib ignores the return value; what matters is that the process is not ended.
  static int Ignore(Display*, XErrorEvent*) { return 0; }
  Display* display_;
  XErrorHandler previous_;
};

}  // namespace

std::unique_ptr<ServerObserver> ServerObserver::Open(const std::string& displayName) {
  // An empty name passes null, which makes Xlib use DISPLAY.
  Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
  if (display == nullptr) return nullptr;
  return std::unique_ptr<ServerObserver>(new ServerObserver(display));
}

// XInitThreads must come before any other Xlib call.
void ServerObserver::UseFromThreads() { XInitThreads(); }

ServerObserver::~ServerObserver() { XCloseDisplay(display_); }

std::vector<char> ServerObserver::Grab(unsigned long window, const RECT& area, int32_t maskLeft,
                                       int32_t maskRight) {
  XImage* image = XGetImage(display_, window, area.left, area.top, area.Width(), area.Height(),
                            AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  // The copy keeps each row's padding, so rows stay bytes_per_line apart in the result.
  std::vector<char> pixels(image->data, image->data + image->bytes_per_line * image->height);
  const int bytes = image->bits_per_pixel / 8;
  // Mask columns become image columns, clipped to the area: with area.left 10, width 100 and a
  // mask of [30, 200), from is 20 and to is 100. A mask wholly outside leaves from >= to, and
  // nothing is blanked.
  const int32_t from = std::max(maskLeft - area.left, 0);
  const int32_t to = std::min(maskRight - area.left, area.Width());
  for (int row = 0; row < image->height && from < to; ++row) {
    char* start = pixels.data() + row * image->bytes_per_line;
    std::fill(start + from * bytes, start + to * bytes, 0);
  }
  XDestroyImage(image);
  return pixels;
}

std::vector<unsigned long> ServerObserver::ScreenPixels(RECT area) {
  // For example, {-5, -5, 20, 20} on an 800x600 screen becomes {0, 0, 20, 20}.
  area.left = std::max(area.left, 0);
  area.top = std::max(area.top, 0);
  area.right = std::min(area.right, DisplayWidth(display_, DefaultScreen(display_)));
  area.bottom = std::min(area.bottom, DisplayHeight(display_, DefaultScreen(display_)));
  if (area.Width() <= 0 || area.Height() <= 0) return {};
  XImage* image = XGetImage(display_, DefaultRootWindow(display_), area.left, area.top,
                            static_cast<unsigned>(area.Width()),
                            static_cast<unsigned>(area.Height()), AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  std::vector<unsigned long> pixels;
  pixels.reserve(static_cast<size_t>(area.Width()) * static_cast<size_t>(area.Height()));
  for (int y = 0; y < area.Height(); ++y) {
    // XGetPixel hides the image's byte order and depth, giving one pixel value per entry.
    for (int x = 0; x < area.Width(); ++x) pixels.push_back(XGetPixel(image, x, y));
  }
  XDestroyImage(image);
  return pixels;
}

bool ServerObserver::Viewable(unsigned long window) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) == 0)
    return false;
  // Only the root's children are listed, so only top-level windows count. The && below skips the
  // attribute query for a window not in that list.
  const bool found = std::find(children, children + count, window) != children + count;
  XFree(children);
  const ExpectedErrors expected(display_);
  XWindowAttributes attributes{};
  return found && XGetWindowAttributes(display_, window, &attributes) != 0 &&
         attributes.map_state == IsViewable;
}

std::optional<unsigned long> ServerObserver::ViewableTopLevelTitled(const std::string& title) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) == 0)
    return std::nullopt;
  std::optional<unsigned long> found;
  const ExpectedErrors expected(display_);
  // XQueryTree lists children bottommost first, so the lowest matching window is the one found.
  for (unsigned at = 0; at < count && !found; ++at) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, children[at], &attributes) != 0 &&
        attributes.map_state == IsViewable && TitleOf(display_, children[at]) == title)
      found = children[at];
  }
  XFree(children);
  return found;
}

void ServerObserver::Focus(unsigned long window) {
  XSetInputFocus(display_, window, RevertToParent, CurrentTime);
  // The sync makes the focus change take effect before the caller goes on.
  XSync(display_, False);
}

void ServerObserver::Press(Key key) {
  XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, SymbolOf(key)), True, CurrentTime);
  // Press only flushes; Release syncs, so once it returns the server has both events.
  XFlush(display_);
}

void ServerObserver::Release(Key key) {
  XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, SymbolOf(key)), False, CurrentTime);
  XSync(display_, False);
}

}  // namespace platform::x11
