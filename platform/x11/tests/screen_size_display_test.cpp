// The screen the program lays its windows out on is the X server's: on an
// Xvfb of the test's own, of a small and of a large size, the metrics, a
// maximised window and the middle a dialog or message box without an
// owner stands in all follow the server's screen.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>

#include "display_fixture.h"
#include "platform/dialog.h"
#include "platform/dialog_template.h"
#include "platform/input.h"
#include "platform/message_box.h"
#include "platform/message_loop.h"
#include "platform/placement.h"
#include "platform/system_info.h"
#include "platform/window.h"
#include "platform/window_message.h"
#include "window_test_support.h"

// Xlib's macros would clash with our names, so its headers come last.
#include <X11/Xlib.h>

namespace platform::x11 {
namespace {

using std::chrono::steady_clock;

constexpr auto kPatience = std::chrono::seconds(10);
constexpr char kWindowClass[] = "ScreenSizeTestWindow";
constexpr int32_t kTemplateId = 9415;
constexpr RECT kNormalRect{10, 10, 210, 160};

struct ScreenCase {
  const char* name;
  // As Xvfb's -screen takes it.
  const char* geometry;
  int32_t width;
  int32_t height;
};

void PrintTo(const ScreenCase& screen, std::ostream* out) { *out << screen.geometry; }

intptr_t EndOnCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return 1;
  if (message != WM_COMMAND) return 0;
  EndDialog(dialog, LowWord(wParam));
  return 1;
}

DialogTemplate OneButtonDialog() {
  DialogTemplate dialog;
  dialog.id = kTemplateId;
  dialog.captionUtf8 = "Screen";
  dialog.cx = 160;
  dialog.cy = 60;
  dialog.controls = {{IDOK, "Button", 0, "OK", 55, 40, 50, 14}};
  return dialog;
}

// Where a window of the size stands when centred on the screen.
RECT CentredOn(const ScreenCase& screen, const RECT& window) {
  const int32_t left = (screen.width - window.Width()) / 2;
  const int32_t top = (screen.height - window.Height()) / 2;
  return RECT{left, top, left + window.Width(), top + window.Height()};
}

class ScreenSizeDisplayTest : public DisplayFixture,
                              public ::testing::WithParamInterface<ScreenCase> {
 protected:
  const char* ServerScreen() const override { return GetParam().geometry; }
  void SetUp() override {
    DisplayFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    RegisterTestClass(kWindowClass, DefWindowProc);
    ASSERT_TRUE(RegisterDialogTemplate(OneButtonDialog()));
  }
  void TearDown() override {
    SetIdleHook(nullptr);
    DisplayFixture::TearDown();
  }

  // The window's rectangle on the server once it is shown there; no
  // window manager runs, so the server has it where we put it.
  std::optional<RECT> OnServer(unsigned long native) {
    XWindowAttributes attributes{};
    if (!ExistsOnServer(native) || XGetWindowAttributes(observer_, native, &attributes) == 0 ||
        attributes.map_state != IsViewable)
      return std::nullopt;
    return RECT{attributes.x, attributes.y, attributes.x + attributes.width,
                attributes.y + attributes.height};
  }

  // Until the active window of the class shows on the server: then keeps
  // where it stands, ours and the server's, and answers it with IDOK.
  void AnswerWhenShown(const char* className) {
    const auto deadline = steady_clock::now() + kPatience;
    SetIdleHook([this, className, deadline] {
      if (steady_clock::now() > deadline) return IdleVerdict::kAbandon;
      const HWND active = GetActiveWindow();
      std::string shownClass;
      if (placed_ || !GetClassName(active, &shownClass) || shownClass != className)
        return IdleVerdict::kKeepWaiting;
      const std::optional<RECT> server = OnServer(backend_->NativeWindowOf(active));
      if (!server) return IdleVerdict::kKeepWaiting;
      placed_.emplace();
      GetWindowRect(active, &*placed_);
      onServer_ = server;
      PostMessage(active, WM_COMMAND, MakeWParam(IDOK, 0), 0);
      return IdleVerdict::kKeepWaiting;
    });
  }

  std::optional<RECT> placed_;
  std::optional<RECT> onServer_;
};

TEST_P(ScreenSizeDisplayTest, TheMetricsAndAMaximisedWindowAreTheServersScreen) {
  const ScreenCase& screen = GetParam();
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), screen.width);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), screen.height);

  const HWND window =
      CreateWindowEx(0, kWindowClass, "", WS_VISIBLE, kNormalRect.left, kNormalRect.top,
                     kNormalRect.Width(), kNormalRect.Height(), kNoWindow, 0, nullptr);
  ASSERT_NE(window, kNoWindow);
  ShowWindow(window, SW_SHOWMAXIMIZED);
  const RECT whole{0, 0, screen.width, screen.height};
  RECT placed;
  GetWindowRect(window, &placed);
  EXPECT_EQ(placed, whole);
  const unsigned long native = backend_->NativeWindowOf(window);
  std::optional<RECT> server;
  EXPECT_TRUE(PumpUntil([&] { return (server = OnServer(native)) && *server == whole; }))
      << "the server's window is " << (server ? server->Width() : 0) << "x"
      << (server ? server->Height() : 0);
  DestroyWindow(window);
}

TEST_P(ScreenSizeDisplayTest, ADialogWithoutOwnerStandsInTheMiddleOfTheServersScreen) {
  AnswerWhenShown(kDialogClass);
  EXPECT_EQ(DialogBox(kTemplateId, kNoWindow, &EndOnCommand), IDOK);
  ASSERT_TRUE(placed_) << "the dialog did not show on the server";
  EXPECT_EQ(*placed_, CentredOn(GetParam(), *placed_));
  EXPECT_EQ(onServer_, placed_);
}

TEST_P(ScreenSizeDisplayTest, AMessageBoxWithoutOwnerStandsInTheMiddleOfTheServersScreen) {
  AnswerWhenShown(kMessageBoxClass);
  EXPECT_EQ(MessageBox(kNoWindow, "text", "Screen", MB_OK), IDOK);
  ASSERT_TRUE(placed_) << "the message box did not show on the server";
  EXPECT_EQ(*placed_, CentredOn(GetParam(), *placed_));
  EXPECT_EQ(onServer_, placed_);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenSizeDisplayTest,
                         ::testing::Values(ScreenCase{"Small", "800x600x24", 800, 600},
                                           ScreenCase{"Large", "1280x1024x24", 1280, 1024}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform::x11
