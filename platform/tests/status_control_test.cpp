/*
 * Checks the status bar control through its messages alone. The fixture registers a plain parent
 * class, makes a visible 300 by 200 parent and a child bar, and each test sends SB_ and WM_
 * messages to the bar. It then reads back lengths, texts, part edges, the bar's window rectangle
 * or painted pixels. TextOf pairs SB_GETTEXTLENGTH with SB_GETTEXT, and Pixel reads the parent's
 * surface relative to the bar's top. Paint forces a synchronous redraw of the parent and its
 * children, and it must run before any Pixel check.
 */
#include "platform/status_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/paint.h"
#include "platform/system_info.h"
#include "platform/window.h"
#include "window_test_support.h"

namespace {

using namespace platform;

constexpr char kParentClass[] = "StatusParent";
constexpr int32_t kParentWidth = 300;
constexpr int32_t kParentHeight = 200;

class StatusControlTest : public ::testing::Test {
 protected:
  StatusControlTest() {
    // The parent class must be registered before CreateWindowEx can name it; with the default
    // procedure, nothing but the bar draws or reacts to messages.
    RegisterTestClass(kParentClass, DefWindowProc);
    parent_ = CreateWindowEx(0, kParentClass, "", WS_VISIBLE, 0, 0, kParentWidth, kParentHeight,
                             kNoWindow, 0, nullptr);
    // The bar asks for 5,5 and 10 by 10, yet the first test expects it to ignore these and lay
    // itself along the parent's bottom.
    bar_ = CreateWindowEx(0, kStatusBarClass, "", WS_CHILD | WS_VISIBLE, 5, 5, 10, 10, parent_,
                          kBarId, nullptr);
  }

  std::string TextOf(WPARAM part) const {
    // Only the low word of the reply is taken as the length. One byte is added for the terminator,
    // and the buffer is prefilled with '?' so the check below proves the control wrote the
    // terminating zero itself.
    const LRESULT length = SendMessage(bar_, SB_GETTEXTLENGTH, part, 0);
    std::string text(static_cast<size_t>(LowWord(length)) + 1, '?');
    const LRESULT got = SendMessage(bar_, SB_GETTEXT, part, reinterpret_cast<LPARAM>(text.data()));
    EXPECT_EQ(got, length);
    EXPECT_EQ(text.back(), '\0');
    text.pop_back();
    return text;
  }
  COLORREF Pixel(int32_t x, int32_t y) const {
    RECT bar;
    GetWindowRect(bar_, &bar);
    // x is a column of the parent; y is counted down from the bar's top, read from its window
    // rectangle, so the checks hold whatever height the bar chose.
    return GetPixel(GetWindowSurface(parent_), x, bar.top + y);
  }
  void Paint() const {
    // Invalidates, erases and paints at once, children included; the pixel checks assume this has
    // finished before they read.
    RedrawWindow(parent_, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE);
  }

  static constexpr int32_t kBarId = 2122;
  HWND parent_ = kNoWindow;
  HWND bar_ = kNoWindow;
};

TEST_F(StatusControlTest, ItPlacesItselfAlongItsParentsBottomAndAgainOnWmSize) {
  RECT rect;
  ASSERT_TRUE(GetWindowRect(bar_, &rect));
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.right, kParentWidth);
  EXPECT_EQ(rect.bottom, kParentHeight);
  EXPECT_GT(rect.Height(), 10) << "as tall as its text";
  const int32_t height = rect.Height();
  // Moving the parent is not enough for these checks: the bar repositions when it is sent WM_SIZE,
  // here with 400 by 250 packed into lParam.
  MoveWindow(parent_, 0, 0, 400, 250, true);
  SendMessage(bar_, WM_SIZE, SIZE_RESTORED, MakeLParam(400, 250));
  ASSERT_TRUE(GetWindowRect(bar_, &rect));
  EXPECT_EQ(rect.right, 400);
  EXPECT_EQ(rect.bottom, 250);
  // Right edge and bottom follow the new parent size, while the height stays the one chosen from
  // the text.
  EXPECT_EQ(rect.Height(), height);
}

TEST_F(StatusControlTest, SimpleModeKeepsItsOwnTextBesideTheParts) {
  const std::string printer = "\x83\x76\x83\x8a\x83\x93\x83\x5e\x81\x46PDF";  // "プリンタ：PDF"
  // A successful SB_SETTEXT answers 1. Part 0's text is set before simple mode so the test can
  // show the two texts are stored apart.
  EXPECT_EQ(SendMessage(bar_, SB_SETTEXT, 0, reinterpret_cast<LPARAM>("part")), 1);
  // SB_SIMPLE with 1 switches to a single full-width part whose text is addressed by SB_SIMPLEID;
  // the non-ASCII bytes must come back unchanged.
  SendMessage(bar_, SB_SIMPLE, 1, 0);
  EXPECT_EQ(SendMessage(bar_, SB_SETTEXT, SB_SIMPLEID, reinterpret_cast<LPARAM>(printer.c_str())),
            1);
  EXPECT_EQ(TextOf(SB_SIMPLEID), printer);
  EXPECT_EQ(TextOf(0), "part");
  SendMessage(bar_, SB_SIMPLE, 0, 0);
  EXPECT_EQ(TextOf(0), "part");
  EXPECT_EQ(TextOf(SB_SIMPLEID), printer);
}

TEST_F(StatusControlTest, PartsKeepTheirEdgesAndTexts) {
  EXPECT_EQ(SendMessage(bar_, SB_GETPARTS, 0, 0), 1) << "a new bar has one part";
  const std::vector<int32_t> edges{100, 200, -1};
  EXPECT_EQ(SendMessage(bar_, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data())),
            1);
  // Five slots for three edges: the reply is the part count, 3, and the two slots past it stay 0,
  // showing nothing extra is written.
  std::vector<int32_t> got(5, 0);
  EXPECT_EQ(SendMessage(bar_, SB_GETPARTS, got.size(), reinterpret_cast<LPARAM>(got.data())), 3);
  EXPECT_EQ(got, (std::vector<int32_t>{100, 200, -1, 0, 0}));
  // The std::string from to_string lives until the end of the full expression, so its pointer
  // stays valid through SendMessage; the parts get "0", "11" and "22".
  for (WPARAM part = 0; part < 3; ++part)
    EXPECT_EQ(SendMessage(bar_, SB_SETTEXT, part,
                          reinterpret_cast<LPARAM>(std::to_string(part * 11).c_str())),
              1);
  EXPECT_EQ(SendMessage(bar_, SB_SETTEXT, 3, reinterpret_cast<LPARAM>("x")), 0) << "no fourth part";
  EXPECT_EQ(TextOf(1), "11");
  EXPECT_EQ(SendMessage(bar_, SB_GETTEXTLENGTH, 3, 0), 0);
  // Cutting to two parts and back to three shows that parts 0 and 1 keep their texts while part
  // 2's text is dropped, not merely hidden.
  const std::vector<int32_t> fewer{150, -1};
  SendMessage(bar_, SB_SETPARTS, fewer.size(), reinterpret_cast<LPARAM>(fewer.data()));
  EXPECT_EQ(TextOf(0), "0") << "a part that stays keeps its text";
  EXPECT_EQ(TextOf(1), "11");
  SendMessage(bar_, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
  EXPECT_EQ(TextOf(2), "") << "a part that went took its text along";
  // A zero count and one more than kMaxStatusParts are both refused with 0.
  EXPECT_EQ(SendMessage(bar_, SB_SETPARTS, 0, reinterpret_cast<LPARAM>(fewer.data())), 0);
  EXPECT_EQ(
      SendMessage(bar_, SB_SETPARTS, kMaxStatusParts + 1, reinterpret_cast<LPARAM>(fewer.data())),
      0);
}

TEST_F(StatusControlTest, PartsAreDrawnSunkenOnTheButtonFace) {
  // With the first edge at x 100, the expected colours place part 0's highlighted right edge at
  // 99, a face-coloured gap at 101 and the second part's shadowed left edge at 102.
  const std::vector<int32_t> edges{100, -1};
  SendMessage(bar_, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
  Paint();
  EXPECT_EQ(Pixel(1, 1), GetSysColor(COLOR_BTNFACE)) << "outside the parts";
  EXPECT_EQ(Pixel(50, 2), GetSysColor(COLOR_BTNSHADOW)) << "a part's top";
  EXPECT_EQ(Pixel(99, 8), GetSysColor(COLOR_BTNHIGHLIGHT)) << "its right edge";
  EXPECT_EQ(Pixel(101, 8), GetSysColor(COLOR_BTNFACE)) << "the gap between parts";
  EXPECT_EQ(Pixel(102, 8), GetSysColor(COLOR_BTNSHADOW)) << "the next part's left";
  // In simple mode the whole width is one part, so x 101 falls inside it and the right edge moves
  // to three pixels short of the parent's width, x 297.
  SendMessage(bar_, SB_SIMPLE, 1, 0);
  Paint();
  EXPECT_EQ(Pixel(101, 8), GetSysColor(COLOR_BTNFACE)) << "inside the one simple part";
  EXPECT_EQ(Pixel(kParentWidth - 3, 8), GetSysColor(COLOR_BTNHIGHLIGHT));
}

}  // namespace
