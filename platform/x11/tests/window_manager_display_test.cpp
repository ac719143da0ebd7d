// Our windows under a real window manager (openbox on an Xvfb of the
// test's own): the program's icon, minimising and restoring from either
// side, and bringing a window to the front.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "platform/input.h"
#include "platform/placement.h"
#include "platform/window.h"
#include "platform/window_message.h"
#include "platform/x11/program_icon.h"
#include "window_test_support.h"

// Xlib's macros would clash with our names, so its headers come last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace platform::x11 {
namespace {

constexpr char kClass[] = "X11WindowManagerTest";
constexpr RECT kFirstRect{40, 40, 240, 190};
constexpr RECT kSecondRect{80, 60, 280, 210};

struct Sized {
  HWND window;
  WPARAM type;
  LPARAM size;
};
std::vector<Sized> sizes;
// Close requests heard; the windows stay.
int closes = 0;

LRESULT SizeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) sizes.push_back(Sized{window, wParam, lParam});
  if (message == WM_CLOSE) {
    ++closes;
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

bool HasProgram(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null").c_str()) == 0;
}

bool WasSized(HWND window, WPARAM type, LPARAM size) {
  for (const Sized& each : sizes) {
    if (each.window == window && each.type == type && each.size == size) return true;
  }
  return false;
}

class WindowManagerDisplayTest : public DisplayFixture {
 protected:
  void SetUp() override {
    if (!HasProgram("openbox")) GTEST_SKIP() << "openbox is not installed";
    DisplayFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    sizes.clear();
    closes = 0;
    RegisterTestClass(kClass, SizeProc);
    StartWindowManager();
    ASSERT_TRUE(WindowManagerRuns());
  }
  void TearDown() override {
    for (const HWND each : windows_) DestroyWindow(each);
    DisplayFixture::TearDown();
    if (manager_pid_ > 0) {
      kill(manager_pid_, SIGTERM);
      waitpid(manager_pid_, nullptr, 0);
    }
  }

  // With a home of the test's own, so that no one's settings count.
  void StartWindowManager() {
    const std::string home = testing::TempDir() + "openbox-home";
    mkdir(home.c_str(), S_IRWXU);
    const std::string display = server_->name();
    manager_pid_ = fork();
    if (manager_pid_ == 0) {
      setenv("HOME", home.c_str(), 1);
      setenv("XDG_CONFIG_HOME", home.c_str(), 1);
      setenv("DISPLAY", display.c_str(), 1);
      execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
      _exit(EXIT_FAILURE);
    }
  }

  // The window manager says it is there before it manages windows: one
  // of the test's own, framed, shows that it does.
  bool WindowManagerRuns() {
    if (!PumpUntil([&] { return RootWindowProperty("_NET_SUPPORTING_WM_CHECK"); })) return false;
    // A request to map that comes while it starts is lost: the probe asks
    // again until it is framed.
    const Window probe =
        XCreateSimpleWindow(observer_, DefaultRootWindow(observer_), 0, 0, 1, 1, 0, 0, 0);
    const bool framed = PumpUntil([&] {
      if (!Property(probe, "WM_STATE").empty()) return true;
      XUnmapWindow(observer_, probe);
      XMapWindow(observer_, probe);
      XSync(observer_, False);
      return false;
    });
    XDestroyWindow(observer_, probe);
    XSync(observer_, False);
    return framed;
  }

  HWND Show(const RECT& rect) {
    const HWND window = CreateWindowEx(0, kClass, "Lexora", 0, rect.left, rect.top, rect.Width(),
                                       rect.Height(), kNoWindow, 0, nullptr);
    windows_.push_back(window);
    ShowWindow(window, SW_SHOW);
    return window;
  }

  unsigned long Native(HWND window) const { return backend_->NativeWindowOf(window); }

  // The window manager frames our window, so it is no child of the root.
  std::optional<int> MapStateOf(HWND window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(observer_, Native(window), &attributes) == 0) return std::nullopt;
    return attributes.map_state;
  }
  bool Viewable(HWND window) { return MapStateOf(window) == IsViewable; }

  std::vector<long> Property(unsigned long window, const char* name) {
    return PropertyOnServer(window, name);
  }
  bool RootWindowProperty(const char* name) {
    return !Property(DefaultRootWindow(observer_), name).empty();
  }
  std::optional<long> WmStateOf(HWND window) {
    const std::vector<long> state = Property(Native(window), "WM_STATE");
    if (state.empty()) return std::nullopt;
    return state.front();
  }

  // Whether the window manager has the window in front and focused.
  bool InFront(HWND window) {
    const std::vector<long> active = Property(DefaultRootWindow(observer_), "_NET_ACTIVE_WINDOW");
    const std::vector<long> stacking =
        Property(DefaultRootWindow(observer_), "_NET_CLIENT_LIST_STACKING");
    const auto native = static_cast<long>(Native(window));
    return !active.empty() && active.front() == native && !stacking.empty() &&
           stacking.back() == native;
  }

  // Where the server has the window on the screen, framed or not.
  std::optional<RECT> PlaceOnServer(HWND window) {
    return DisplayFixture::PlaceOnServer(Native(window));
  }

  // The server sends our events in order, so once a close request sent
  // now is heard, so is every change the server has made before it.
  bool HeardTheServer(HWND window) {
    const int before = closes;
    SendDeleteWindow(Native(window));
    return PumpUntil([&] { return closes > before; });
  }

  std::string IdOf(HWND window) const { return std::to_string(Native(window)); }

  std::vector<HWND> windows_;
  pid_t manager_pid_ = 0;
};

TEST_F(WindowManagerDisplayTest, AFramedWindowCarriesTheProgramIcon) {
  const HWND window = Show(kFirstRect);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(window); }));
  std::vector<uint32_t> icon;
  for (const long each : Property(Native(window), "_NET_WM_ICON"))
    icon.push_back(static_cast<uint32_t>(each));
  EXPECT_EQ(icon, ProgramIconProperty());
}

TEST_F(WindowManagerDisplayTest, MinimisingMakesAnIconAndRestoringShowsItAgain) {
  const HWND window = Show(kFirstRect);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(window); }));
  ShowWindow(window, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(window));
  EXPECT_TRUE(WasSized(window, SIZE_MINIMIZED, 0));
  EXPECT_TRUE(PumpUntil([&] { return WmStateOf(window) == IconicState && !Viewable(window); }));

  sizes.clear();
  ShowWindow(window, SW_RESTORE);
  EXPECT_FALSE(IsIconic(window));
  // The size the window is restored to: the window manager may have
  // placed it anew meanwhile.
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_TRUE(WasSized(window, SIZE_RESTORED, MakeLParam(client.right, client.bottom)));
  EXPECT_TRUE(PumpUntil([&] { return WmStateOf(window) == NormalState && Viewable(window); }));
  ASSERT_TRUE(HeardTheServer(window));
  EXPECT_FALSE(IsIconic(window)) << "the window manager's echo changes nothing";
}

// Minimised before the back end hears where the window manager framed it,
// the window comes back from the icon where the window manager put it.
TEST_F(WindowManagerDisplayTest, AWindowMinimisedBeforeItsFramingIsHeardIsRestoredWhereItIs) {
  const HWND window = Show(kFirstRect);
  ShowWindow(window, SW_MINIMIZE);
  ASSERT_TRUE(PumpUntil([&] {
    const std::optional<RECT> placed = PlaceOnServer(window);
    RECT rect{};
    GetWindowRect(window, &rect);
    return WmStateOf(window) == IconicState && placed && rect == *placed;
  }));
  const RECT framed = *PlaceOnServer(window);
  EXPECT_TRUE(IsIconic(window));

  sizes.clear();
  ShowWindow(window, SW_RESTORE);
  EXPECT_TRUE(WasSized(window, SIZE_RESTORED, MakeLParam(framed.Width(), framed.Height())));
  RECT rect{};
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect, framed);
  EXPECT_TRUE(PumpUntil([&] { return WmStateOf(window) == NormalState && Viewable(window); }));
  // The window manager maps the frame again before it has put it back.
  EXPECT_TRUE(PumpUntil([&] { return PlaceOnServer(window) == framed; }))
      << "placed at " << PlaceOnServer(window).value_or(RECT{}).left;
}

// A hidden icon is withdrawn from the window manager, which is no restore,
// and shown again it is an icon again.
TEST_F(WindowManagerDisplayTest, AHiddenIconStaysAnIcon) {
  const HWND window = Show(kFirstRect);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(window); }));
  ShowWindow(window, SW_MINIMIZE);
  ASSERT_TRUE(PumpUntil([&] { return WmStateOf(window) == IconicState; }));
  ShowWindow(window, SW_HIDE);
  EXPECT_TRUE(
      PumpUntil([&] { return WmStateOf(window).value_or(WithdrawnState) == WithdrawnState; }));
  ASSERT_TRUE(HeardTheServer(window));
  EXPECT_TRUE(IsIconic(window));
  EXPECT_FALSE(IsWindowVisible(window));

  // Shown again, it is still an icon.
  ShowWindow(window, SW_SHOWNOACTIVATE);
  EXPECT_TRUE(PumpUntil([&] { return WmStateOf(window) == IconicState; }));
  ASSERT_TRUE(HeardTheServer(window));
  EXPECT_TRUE(IsIconic(window));
  EXPECT_FALSE(Viewable(window));
}

TEST_F(WindowManagerDisplayTest, TheWindowManagerMinimisingAndRestoringIsHeard) {
  const HWND window = Show(kFirstRect);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(window); }));
  ASSERT_TRUE(Run("xdotool windowminimize " + IdOf(window)));
  ASSERT_TRUE(PumpUntil([&] { return IsIconic(window); }));
  EXPECT_TRUE(WasSized(window, SIZE_MINIMIZED, 0));
  ASSERT_TRUE(Run("xdotool windowactivate " + IdOf(window)));
  EXPECT_TRUE(PumpUntil([&] { return !IsIconic(window); }));
  EXPECT_TRUE(PumpUntil([&] { return Viewable(window) && GetActiveWindow() == window; }));
}

// Maximised, the window fills what the window manager leaves to windows
// with its frame, title bar and all, rather than with its own area only,
// which would put its bottom below the screen; restored, it is as it was.
TEST_F(WindowManagerDisplayTest, AMaximisedWindowFitsWithItsFrameIntoTheWorkArea) {
  std::vector<long> work;
  ASSERT_TRUE(PumpUntil([&] {
    work = Property(DefaultRootWindow(observer_), "_NET_WORKAREA");
    return work.size() >= 4;
  }));
  const RECT area{static_cast<int32_t>(work[0]), static_cast<int32_t>(work[1]),
                  static_cast<int32_t>(work[0] + work[2]), static_cast<int32_t>(work[1] + work[3])};
  const HWND window =
      CreateWindowEx(0, kClass, "Lexora", 0, kFirstRect.left, kFirstRect.top, kFirstRect.Width(),
                     kFirstRect.Height(), kNoWindow, 0, nullptr);
  windows_.push_back(window);
  ShowWindow(window, SW_SHOWMAXIMIZED);

  // The frame: the window's place grown by the extents the window manager
  // gives (left, right, top, bottom).
  std::vector<long> extents;
  std::optional<RECT> place;
  RECT frame{};
  EXPECT_TRUE(PumpUntil([&] {
    extents = Property(Native(window), "_NET_FRAME_EXTENTS");
    place = PlaceOnServer(window);
    if (!Viewable(window) || extents.size() != 4 || !place) return false;
    frame = RECT{place->left - static_cast<int32_t>(extents[0]),
                 place->top - static_cast<int32_t>(extents[2]),
                 place->right + static_cast<int32_t>(extents[1]),
                 place->bottom + static_cast<int32_t>(extents[3])};
    return frame == area;
  })) << "frame from "
      << frame.left << "," << frame.top << " to " << frame.right << "," << frame.bottom
      << "; work area to " << area.right << "," << area.bottom;
  ASSERT_TRUE(HeardTheServer(window));
  RECT rect{};
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect, place.value_or(RECT{})) << "the window knows where it is";
  EXPECT_TRUE(IsZoomed(window));

  ShowWindow(window, SW_RESTORE);
  EXPECT_TRUE(PumpUntil([&] {
    place = PlaceOnServer(window);
    return place && place->Width() == kFirstRect.Width() && place->Height() == kFirstRect.Height();
  }));
  const std::vector<long> states = Property(Native(window), "_NET_WM_STATE");
  const auto maximized =
      static_cast<long>(XInternAtom(observer_, "_NET_WM_STATE_MAXIMIZED_VERT", False));
  EXPECT_EQ(std::find(states.begin(), states.end(), maximized), states.end());
}

TEST_F(WindowManagerDisplayTest, SetForegroundWindowBringsTheWindowToTheFront) {
  const HWND first = Show(kFirstRect);
  ASSERT_TRUE(PumpUntil([&] { return InFront(first); }));
  const HWND second = Show(kSecondRect);
  ASSERT_TRUE(PumpUntil([&] { return InFront(second) && GetActiveWindow() == second; }));
  EXPECT_TRUE(SetForegroundWindow(first));
  EXPECT_TRUE(PumpUntil([&] { return InFront(first) && GetActiveWindow() == first; }));
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(observer_, &focus, &revert);
  EXPECT_EQ(focus, Native(first));
}

}  // namespace
}  // namespace platform::x11
