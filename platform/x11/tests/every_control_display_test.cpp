// The dialog with every kind of control in a real X window on an Xvfb of
// the test's own: walked with xdotool's keys, its pixels sampled on the
// server before and after the walk, and what the recording screen reader
// heard compared with what the headless walk hears.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "every_control_dialog.h"
#include "platform/input_reading.h"
#include "platform/message_driver.h"
#include "platform/message_loop.h"
#include "platform/module.h"
#include "platform/reader_module.h"
#include "platform/system_info.h"
#include "platform/window.h"
#include "platform/window_reading.h"
#include "window_test_support.h"

// Xlib's macros would clash with our names, so its headers come last.
#include <X11/Xlib.h>

namespace platform::x11 {
namespace {

using namespace platform::every_control;
using std::chrono::steady_clock;

constexpr auto kPatience = std::chrono::seconds(20);
// The dialog is centred over its owner, which fills the server's screen,
// so that all of it is on the screen and can be read back.
constexpr char kOwnerClass[] = "EveryControlOwner";
constexpr RECT kScreen{0, 0, 640, 480};
// The reader's speech switch: the recording module logs only while it is on.
constexpr int kSpeechSwitchCategory = 0x10001;
constexpr int kSpeechSwitchItem = 28;
constexpr char kReadWindowLine[] = "VXTRReadWindow [";
constexpr char kEchoLine[] = "VXTREchoTyped [";
// Pixels darker than this in each of red, green and blue are ink.
constexpr unsigned long kInkLevel = 0x80;
// Fewer pixels than this are no mark, only the edge of one.
constexpr int kMarkPixels = 6;
// What is drawn inside a control leaves its frame out.
constexpr int32_t kFramePixels = 2;

// A COLORREF (red in the low byte) as the server's 24-bit pixel (red high).
unsigned long PixelOf(COLORREF colour) {
  return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

bool IsInk(unsigned long pixel) {
  return ((pixel >> 16) & 0xFF) < kInkLevel && ((pixel >> 8) & 0xFF) < kInkLevel &&
         (pixel & 0xFF) < kInkLevel;
}

// The dialog's pixels as the server has them.
struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<unsigned long> pixels;

  template <class Test>
  int Count(const RECT& area, Test test) const {
    int count = 0;
    for (int y = std::max(area.top, 0); y < std::min(area.bottom, height); ++y)
      for (int x = std::max(area.left, 0); x < std::min(area.right, width); ++x)
        if (test(pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x])) ++count;
    return count;
  }
  int Ink(const RECT& area) const { return Count(area, IsInk); }
  int Of(const RECT& area, unsigned long pixel) const {
    return Count(area, [pixel](unsigned long each) { return each == pixel; });
  }
};

// A control's rectangle in the dialog's client area, which is the X
// window's (our windows have no frame of their own).
RECT AreaOf(HWND dialog, int32_t id) {
  RECT area;
  GetClientRect(GetDlgItem(dialog, id), &area);
  MapWindowPoints(GetDlgItem(dialog, id), dialog, reinterpret_cast<POINT*>(&area), 2);
  return area;
}

// The square at a button's left where its check mark or radio dot is drawn.
RECT MarkOf(HWND dialog, int32_t id) {
  const RECT button = AreaOf(dialog, id);
  return RECT{button.left, button.top, button.left + button.Height(), button.bottom};
}

RECT Inside(RECT area, int32_t border) {
  return RECT{area.left + border, area.top + border, area.right - border, area.bottom - border};
}

RECT DocumentRow(HWND dialog, int32_t index) {
  RECT row{LVIR_BOUNDS, 0, 0, 0};
  const HWND documents = GetDlgItem(dialog, kDocuments);
  SendMessage(documents, LVM_GETITEMRECT, static_cast<WPARAM>(index),
              reinterpret_cast<LPARAM>(&row));
  MapWindowPoints(documents, dialog, reinterpret_cast<POINT*>(&row), 2);
  return row;
}

std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (size_t at = 0; at + 1 < hex.size(); at += 2)
    bytes += static_cast<char>(std::stoi(hex.substr(at, 2), nullptr, 16));
  return bytes;
}

std::string XdotoolKeys(const std::vector<Key>& keys) {
  std::string command = "xdotool key --delay 0";
  for (const Key& key : keys) command += std::string(" ") + key.xdotool;
  return command;
}

// The walk on the server, one step a turn of the dialog's idle loop.
enum class Phase { kShowing, kWalking, kConfirming };

class EveryControlDisplayTest : public DisplayFixture {
 protected:
  void SetUp() override {
    DisplayFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(RegisterDialogTemplate(Template()));
    RegisterTestClass(kOwnerClass, DefWindowProc);
    owner_ = CreateWindowEx(0, kOwnerClass, "", WS_VISIBLE, kScreen.left, kScreen.top,
                            kScreen.Width(), kScreen.Height(), kNoWindow, 0, nullptr);
    ASSERT_NE(owner_, kNoWindow);
    ASSERT_TRUE(reader_.IsLoaded()) << "no recording reader in " << LEXORA_RECORDING_MODULES;
    logPath_ = ::testing::TempDir() + "every_control_reader_" + std::to_string(getpid()) + ".log";
    reader_.Bind<void (*)(const char*)>("RecorderStart")(logPath_.c_str());
    reader_.Bind<reader::SetStatusFn>(reader::kSetStatus)(kSpeechSwitchCategory, kSpeechSwitchItem,
                                                          1);
    SetWindowReader(reader_.Bind<reader::ReadWindowFn>(reader::kReadWindow));
    SetInputReader({reader_.Bind<reader::EchoTypedFn>(reader::kEchoTyped), nullptr, nullptr});
  }
  void TearDown() override {
    SetWindowReader(nullptr);
    SetInputReader({});
    SetIdleHook(nullptr);
    if (owner_ != kNoWindow) DestroyWindow(owner_);
    std::remove(logPath_.c_str());
    DisplayFixture::TearDown();
  }

  // What the reader heard, in UTF-8.
  std::vector<std::string> Heard() const {
    std::vector<std::string> heard;
    std::ifstream log(logPath_);
    for (std::string line; std::getline(log, line);) {
      const bool echo = line.rfind(kEchoLine, 0) == 0;
      if (line.rfind(kReadWindowLine, 0) != 0 && !echo) continue;
      const size_t start = echo ? sizeof kEchoLine - 1 : sizeof kReadWindowLine - 1;
      const std::string text = FromHex(line.substr(start, line.find(']') - start));
      heard.push_back((echo ? "echo " : "") + SjisToUtf8(text).value_or("?"));
    }
    return heard;
  }

  // Empty when the server cannot give the window's pixels.
  Screenshot Shot(HWND dialog) {
    RECT client;
    GetClientRect(dialog, &client);
    Screenshot shot{client.Width(), client.Height(),
                    PixelsOnServer(native_, 0, 0, client.Width(), client.Height())};
    if (shot.pixels.empty()) shot = Screenshot{};
    return shot;
  }

  // One turn of the dialog's idle loop: the next step once the last one
  // shows on the server.
  IdleVerdict Step() {
    if (steady_clock::now() > deadline_) return IdleVerdict::kAbandon;
    const HWND dialog = MessageDriver::CurrentDialog().window;
    if (dialog == kNoWindow) return IdleVerdict::kKeepWaiting;
    if (phase_ == Phase::kShowing) return Showing(dialog);
    if (phase_ == Phase::kWalking) return Walking(dialog);
    // Enter is on its way: the dialog ends when it comes.
    return IdleVerdict::kKeepWaiting;
  }

  IdleVerdict Showing(HWND dialog) {
    native_ = backend_->NativeWindowOf(dialog);
    if (!Viewable()) return IdleVerdict::kKeepWaiting;
    if (GetFocus() != GetDlgItem(dialog, kName)) {
      FocusOnServer(native_);
      return IdleVerdict::kKeepWaiting;
    }
    before_ = Shot(dialog);
    // Painted once the status bar's text is on the server.
    if (before_.Ink(Inside(AreaOf(dialog, kStatus), kFramePixels)) < kMarkPixels)
      return IdleVerdict::kKeepWaiting;
    phase_ = Phase::kWalking;
    walkSent_ = Run(XdotoolKeys(Walk()));
    return IdleVerdict::kKeepWaiting;
  }

  IdleVerdict Walking(HWND dialog) {
    if (Read(dialog).document != Expected().document) return IdleVerdict::kKeepWaiting;
    after_ = Shot(dialog);
    // Painted once the report's row shows chosen.
    if (after_.Of(DocumentRow(dialog, 1), highlight_) < kMarkPixels)
      return IdleVerdict::kKeepWaiting;
    heardOnTheWay_ = Heard();
    areas_ = Areas{MarkOf(dialog, kPortrait),
                   MarkOf(dialog, kLandscape),
                   MarkOf(dialog, kBold),
                   Inside(AreaOf(dialog, kName), kFramePixels),
                   Inside(AreaOf(dialog, kStatus), kFramePixels),
                   DocumentRow(dialog, 0),
                   DocumentRow(dialog, 1)};
    phase_ = Phase::kConfirming;
    enterSent_ = Run(XdotoolKeys({kEnter}));
    return IdleVerdict::kKeepWaiting;
  }

  // Whether the server shows our window, asked without running our
  // messages, which the dialog's own loop runs.
  bool Viewable() {
    XWindowAttributes attributes{};
    return native_ != 0 && ExistsOnServer(native_) &&
           XGetWindowAttributes(observer_, native_, &attributes) != 0 &&
           attributes.map_state == IsViewable;
  }

  struct Areas {
    RECT portrait;
    RECT landscape;
    RECT bold;
    RECT name;
    RECT status;
    RECT firstRow;
    RECT secondRow;
  };

  ScopedModuleFolder folder_{LEXORA_RECORDING_MODULES};
  Module reader_{reader::kReaderModule};
  std::string logPath_;
  HWND owner_ = kNoWindow;
  steady_clock::time_point deadline_ = steady_clock::now() + kPatience;
  Phase phase_ = Phase::kShowing;
  unsigned long native_ = 0;
  bool walkSent_ = false;
  bool enterSent_ = false;
  unsigned long highlight_ = PixelOf(GetSysColor(COLOR_HIGHLIGHT));
  Screenshot before_;
  Screenshot after_;
  Areas areas_{};
  std::vector<std::string> heardOnTheWay_;
};

TEST_F(EveryControlDisplayTest, AWalkByKeysShowsOnTheServerAndIsReadAsItIsHeadless) {
  SetIdleHook([this] { return Step(); });
  const intptr_t answer = DialogBox(kTemplateId, owner_, &Proc);
  ASSERT_TRUE(walkSent_) << "xdotool did not run";
  ASSERT_TRUE(enterSent_) << "the walk did not show on the server";
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(Answered(), Expected());
  EXPECT_EQ(heardOnTheWay_, ExpectedReadings());

  // The radio dot moved from portrait to landscape, the box got its mark.
  EXPECT_GT(before_.Ink(areas_.portrait), after_.Ink(areas_.portrait) + kMarkPixels);
  EXPECT_GT(after_.Ink(areas_.landscape), before_.Ink(areas_.landscape) + kMarkPixels);
  EXPECT_GT(after_.Ink(areas_.bold), before_.Ink(areas_.bold) + kMarkPixels);
  // The typed name is drawn in the edit, the status text in its bar.
  EXPECT_GT(after_.Ink(areas_.name), before_.Ink(areas_.name) + kMarkPixels);
  EXPECT_GE(after_.Ink(areas_.status), kMarkPixels);
  // The focused list view shows the report chosen, and the minutes no more.
  EXPECT_GT(after_.Of(areas_.secondRow, highlight_), areas_.secondRow.Width());
  EXPECT_LT(after_.Of(areas_.firstRow, highlight_), kMarkPixels);
}

}  // namespace
}  // namespace platform::x11
