/*
 * Gives each display test a private Xvfb server, a back end connected to it, and a second plain
 * Xlib connection, the observer, that sees the server as another program would. The helpers pump
 * the program's message queue until a condition holds or a deadline passes. They also read or
 * change windows, pixels, properties and focus through the observer, syncing after each change so
 * that the server has it before the test looks. A test is skipped when Xvfb cannot start.
 */
#include "display_fixture.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "platform/input.h"
#include "platform/window.h"
#include "platform/window_message.h"

// Xlib's macros would clash with our names, so its headers come last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace platform::x11 {
namespace {

using std::chrono::steady_clock;

constexpr auto kPatience = std::chrono::seconds(10);
// The longest an idle turn waits for a message before the condition is looked at again.
constexpr int kPollMs = 20;

}  // namespace

void DisplayFixture::SetUp() {
  server_ = Xvfb::Start(ServerScreen());
  // Without Xvfb the test is skipped rather than failed, and the remaining steps of SetUp do not
  // run.
  if (server_ == nullptr) GTEST_SKIP() << "Xvfb could not be started";
  // Processes the test starts inherit this, so they reach the same server.
  setenv("DISPLAY", server_->name().c_str(), 1);
  backend_ = X11Backend::Connect(server_->name().c_str());
  ASSERT_NE(backend_, nullptr);
  observer_ = XOpenDisplay(server_->name().c_str());
  ASSERT_NE(observer_, nullptr);
  scoped_.emplace(*backend_);
}

void DisplayFixture::TearDown() {
  // The reverse of SetUp's order; the null check covers a SetUp that stopped before the observer
  // connected.
  scoped_.reset();
  backend_.reset();
  if (observer_ != nullptr) XCloseDisplay(observer_);
}

bool DisplayFixture::PumpUntil(const std::function<bool()>& done) {
  const auto deadline = steady_clock::now() + kPatience;
  // Looked at once a turn, and the first time it holds ends the wait: a
  // condition may hold only as it is looked at (a child's end is told
  // once, to the waitpid that reaps it).
  for (;;) {
    if (done()) return true;
    if (steady_clock::now() > deadline) return false;
    // The loop sleeps only when nothing was dispatched, so a busy queue is drained without delay.
    if (!DispatchWaiting()) WaitMessageFor(kPollMs);
  }
}

bool DisplayFixture::DispatchWaiting() {
  bool dispatched = false;
  MSG msg;
  while (PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    dispatched = true;
  }
  return dispatched;
}

bool DisplayFixture::Run(const std::string& command) { return std::system(command.c_str()) == 0; }

bool DisplayFixture::ExistsOnServer(unsigned long native) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  // Only the root's direct children are searched, so a top-level window counts but a window inside
  // one does not.
  if (XQueryTree(observer_, DefaultRootWindow(observer_), &root, &parent, &children, &count) == 0)
    return false;
  const bool found = std::find(children, children + count, native) != children + count;
  XFree(children);
  return found;
}

bool DisplayFixture::WaitUntilViewable(unsigned long native) {
  // The window must be among the root's children and then be viewable; messages are pumped between
  // looks so the back end can map it.
  return PumpUntil([&] {
    XWindowAttributes attributes{};
    return ExistsOnServer(native) && XGetWindowAttributes(observer_, native, &attributes) != 0 &&
           attributes.map_state == IsViewable;
  });
}

std::optional<unsigned long> DisplayFixture::PixelOnServer(unsigned long native, int x, int y) {
  XImage* image = XGetImage(observer_, native, x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return std::nullopt;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return pixel;
}

std::vector<unsigned long> DisplayFixture::PixelsOnServer(unsigned long native, int x, int y,
                                                          int width, int height) {
  XImage* image = XGetImage(observer_, native, x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  std::vector<unsigned long> pixels;
  pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int row = 0; row < height; ++row) {
    // Pixels go row by row, left to right, so (column, row) sits at row * width + column: in a
    // 3-wide area, (1, 2) is at index 7.
    for (int column = 0; column < width; ++column) pixels.push_back(XGetPixel(image, column, row));
  }
  XDestroyImage(image);
  return pixels;
}

void DisplayFixture::FocusOnServer(unsigned long native) {
  XSetInputFocus(observer_, native, RevertToParent, CurrentTime);
  XSync(observer_, False);
}

void DisplayFixture::SendDeleteWindow(unsigned long native) {
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = native;
  request.xclient.message_type = XInternAtom(observer_, "WM_PROTOCOLS", False);
  request.xclient.format = 32;
  // The close request a window manager would send; with no event mask, it goes to the client that
  // made the window.
  request.xclient.data.l[0] = static_cast<long>(XInternAtom(observer_, "WM_DELETE_WINDOW", False));
  request.xclient.data.l[1] = CurrentTime;
  XSendEvent(observer_, native, False, NoEventMask, &request);
  XSync(observer_, False);
}

std::optional<RECT> DisplayFixture::PlaceOnServer(unsigned long native) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(observer_, native, &attributes) == 0) return std::nullopt;
  int x = 0;
  int y = 0;
  Window child = 0;
  // The window's origin in root coordinates; the width and height come from its attributes.
  XTranslateCoordinates(observer_, native, DefaultRootWindow(observer_), 0, 0, &x, &y, &child);
  return RECT{x, y, x + attributes.width, y + attributes.height};
}

std::vector<long> DisplayFixture::PropertyOnServer(unsigned long window, const char* name) {
  // The length is counted in 32-bit units, so at most 65536 values are read and the rest is cut
  // off.
  constexpr long kPropertyLimit = 1 << 16;
  if (window == 0) window = DefaultRootWindow(observer_);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<long> values;
  if (XGetWindowProperty(observer_, window, XInternAtom(observer_, name, False), 0, kPropertyLimit,
                         False, AnyPropertyType, &type, &format, &count, &after,
                         &data) == Success &&
      data != nullptr && format == 32) {
    // Xlib returns format-32 data as an array of long, whatever the width of long, so it is read
    // as longs.
    const auto* longs = reinterpret_cast<const long*>(data);
    values.assign(longs, longs + count);
  }
  XFree(data);
  return values;
}

void DisplayFixture::SetRootCardinals(const char* name, const std::vector<long>& values) {
  XChangeProperty(observer_, DefaultRootWindow(observer_), XInternAtom(observer_, name, False),
                  XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values.data()),
                  static_cast<int>(values.size()));
  XSync(observer_, False);
}

std::string DisplayFixture::TitleOnServer(unsigned long window) {
  constexpr long kTitleLimit = 1024;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::string title;
  // Only a UTF8_STRING title is taken: a property of another type leaves the title empty, and at
  // most 1024 units, 4096 bytes, are read.
  if (XGetWindowProperty(observer_, window, XInternAtom(observer_, "_NET_WM_NAME", False), 0,
                         kTitleLimit, False, XInternAtom(observer_, "UTF8_STRING", False), &type,
                         &format, &count, &after, &data) == Success &&
      data != nullptr)
    title.assign(reinterpret_cast<const char*>(data), count);
  XFree(data);
  return title;
}

}  // namespace platform::x11
