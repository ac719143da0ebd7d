/*
 * These tests cover the caret: its size from a bitmap or from the width and height given, a hide
 * count that each show undoes by one, calls refused for any window but the owner, replacement by a
 * new caret or destruction with its owner, and blinking. The fixture installs a FakeClock through
 * ScopedClock, so the blink advances only when driver_.RunFor moves time on. PresentingDisplay
 * records each request to present part of a native window, showing that the caret's rectangle, in
 * the coordinates of the owner's top-level window, is presented again at each visible change.
 */
#include "platform/caret.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/display_backend.h"
#include "platform/gdi.h"
#include "platform/message_driver.h"
#include "platform/paint.h"
#include "window_test_support.h"

namespace {

using namespace platform;

class CaretTest : public ::testing::Test {
 protected:
  CaretTest() {
    window_ = CreateWindowHandle([](HWND, UINT, WPARAM, LPARAM) { return LRESULT{0}; });
    other_ = CreateWindowHandle([](HWND, UINT, WPARAM, LPARAM) { return LRESULT{0}; });
  }

  // Declared first, because scoped_ and driver_ both refer to it as they are built.
  FakeClock clock_;
  ScopedClock scoped_{clock_};
  MessageDriver driver_{clock_};
  HWND window_ = kNoWindow;
  HWND other_ = kNoWindow;
};

TEST_F(CaretTest, ABitmapGivesTheCaretItsSize) {
  const UniqueDC memory = CreateCompatibleDC(nullptr);
  const UniqueBitmap shape = CreateCompatibleBitmap(memory.get(), 3, 18);
  ASSERT_NE(shape, nullptr);
  // The 3 by 18 bitmap overrides the 2 by 16 given, so at (10, 20) the rect is {10, 20, 13, 38}.
  ASSERT_TRUE(CreateCaret(window_, shape.get(), 2, 16));
  ASSERT_TRUE(SetCaretPos(10, 20));
  EXPECT_EQ(GetCaretState().rect, (RECT{10, 20, 13, 38}));
  // A caret asked without a bitmap takes the sizes given.
  ASSERT_TRUE(CreateCaret(window_, nullptr, 2, 16));
  ASSERT_TRUE(SetCaretPos(10, 20));
  EXPECT_EQ(GetCaretState().rect, (RECT{10, 20, 12, 36}));
}

TEST_F(CaretTest, ANewCaretIsHiddenUntilShown) {
  ASSERT_TRUE(CreateCaret(window_, nullptr, 2, 16));
  EXPECT_EQ(GetCaretState().hideCount, 1u);
  EXPECT_TRUE(ShowCaret(window_));
  EXPECT_EQ(GetCaretState().hideCount, 0u);
  // kNoWindow acts on the current caret; at a hide count of 0 the show still succeeds and the
  // count stays 0.
  EXPECT_TRUE(ShowCaret(kNoWindow)) << "showing a shown caret changes nothing";
  EXPECT_EQ(GetCaretState().hideCount, 0u);
}

TEST_F(CaretTest, HidingIsCountedAndUndoneOneShowAtATime) {
  CreateCaret(window_, nullptr, 2, 16);
  ShowCaret(window_);
  EXPECT_TRUE(HideCaret(window_));
  EXPECT_TRUE(HideCaret(kNoWindow));
  EXPECT_EQ(GetCaretState().hideCount, 2u);
  ShowCaret(window_);
  EXPECT_EQ(GetCaretState().hideCount, 1u) << "still hidden";
  ShowCaret(window_);
  EXPECT_EQ(GetCaretState().hideCount, 0u);
}

TEST_F(CaretTest, OnlyTheOwnerActsOnTheCaret) {
  EXPECT_FALSE(ShowCaret(window_)) << "no caret yet";
  EXPECT_FALSE(HideCaret(window_));
  // With no caret, even the calls that take no window fail.
  EXPECT_FALSE(SetCaretPos(1, 1));
  EXPECT_FALSE(DestroyCaret());
  CreateCaret(window_, nullptr, 2, 16);
  EXPECT_FALSE(ShowCaret(other_));
  EXPECT_FALSE(HideCaret(other_));
  // SetCaretPos names no window, so it still moves the caret that window_ owns.
  EXPECT_TRUE(SetCaretPos(10, 20));
  POINT at;
  ASSERT_TRUE(GetCaretPos(&at));
  EXPECT_EQ(at, (POINT{10, 20}));
  EXPECT_EQ(GetCaretState().rect, (RECT{10, 20, 12, 36}));
}

TEST_F(CaretTest, AnotherCaretOrTheOwnersEndDestroysIt) {
  CreateCaret(window_, nullptr, 2, 16);
  // other_'s new caret replaces window_'s, so other_ becomes the owner.
  CreateCaret(other_, nullptr, 1, 10);
  EXPECT_EQ(GetCaretState().owner, other_);
  EXPECT_EQ(GetCaretState().hideCount, 1u) << "the new caret starts hidden";
  // Destroying the owner destroys the caret, so a later DestroyCaret has nothing to destroy.
  DestroyWindow(other_);
  EXPECT_EQ(GetCaretState().owner, kNoWindow);
  EXPECT_FALSE(DestroyCaret());
}

TEST_F(CaretTest, TheCaretBlinksOnTheClock) {
  CreateCaret(window_, nullptr, 2, 16);
  ShowCaret(window_);
  EXPECT_TRUE(GetCaretState().blinkOn);
  // Each kCaretBlinkMs of fake time flips blinkOn once.
  ASSERT_TRUE(driver_.RunFor(kCaretBlinkMs));
  EXPECT_FALSE(GetCaretState().blinkOn);
  ASSERT_TRUE(driver_.RunFor(kCaretBlinkMs));
  EXPECT_TRUE(GetCaretState().blinkOn);
}

// Keeps what the window system asked the display to show.
class PresentingDisplay : public HeadlessBackend {
 public:
  void PresentNativeWindow(HWND window, const RECT& dirty) override {
    // Records each presented window and dirty rect, in order, for comparison in the test.
    presented.emplace_back(window, dirty);
  }
  std::vector<std::pair<HWND, RECT>> presented;
};

LRESULT PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(window, message, wParam, lParam);
}

// The display draws the caret over the window's pixels: it is asked to
// show the caret's place again whenever the caret appears, moves, blinks
// or goes, in the surface of the owner's top-level window.
TEST_F(CaretTest, TheDisplayShowsTheCaretsPlaceAgainAtEachChange) {
  constexpr char kClass[] = "CaretTestWindow";
  RegisterTestClass(kClass, PlainProc);
  const HWND top =
      CreateWindowEx(0, kClass, "", WS_VISIBLE, 100, 50, 300, 200, kNoWindow, 0, nullptr);
  const HWND child =
      CreateWindowEx(0, kClass, "", WS_CHILD | WS_VISIBLE, 20, 30, 100, 100, top, 0, nullptr);
  // Painted before the display listens, so that only the caret is shown.
  UpdateWindow(top);
  UpdateWindow(child);
  PresentingDisplay display;
  const ScopedDisplay scoped(display);
  using Shown = std::pair<HWND, RECT>;
  ASSERT_TRUE(CreateCaret(child, nullptr, 2, 16));
  ASSERT_TRUE(SetCaretPos(10, 20));
  EXPECT_TRUE(display.presented.empty()) << "a new caret is hidden";
  EXPECT_EQ(CaretShownIn(top), std::nullopt);

  ASSERT_TRUE(ShowCaret(child));
  // Child offset (20, 30) plus caret position (10, 20) gives (30, 50) in top's coordinates, with
  // the width 2 and height 16: {30, 50, 32, 66}.
  const RECT first{30, 50, 32, 66};
  EXPECT_EQ(CaretShownIn(top), first);
  EXPECT_EQ(CaretShownIn(child), std::nullopt) << "only in the top-level's surface";
  EXPECT_EQ(display.presented, (std::vector<Shown>{{top, first}}));

  display.presented.clear();
  ASSERT_TRUE(SetCaretPos(40, 20));
  const RECT second{60, 50, 62, 66};
  // A move presents the old place, to clear it, and then the new one at (20 + 40, 30 + 20).
  EXPECT_EQ(display.presented, (std::vector<Shown>{{top, first}, {top, second}}));

  display.presented.clear();
  ASSERT_TRUE(driver_.RunFor(kCaretBlinkMs));
  EXPECT_EQ(CaretShownIn(top), std::nullopt) << "blinked off";
  // Blinking off presents only the place it left.
  EXPECT_EQ(display.presented, (std::vector<Shown>{{top, second}}));
  ASSERT_TRUE(driver_.RunFor(kCaretBlinkMs));
  EXPECT_EQ(CaretShownIn(top), second);

  display.presented.clear();
  ASSERT_TRUE(HideCaret(child));
  ASSERT_TRUE(HideCaret(child));
  ASSERT_TRUE(SetCaretPos(0, 0));
  // The first hide presents the caret's place; the second hide and a move while hidden present
  // nothing.
  EXPECT_EQ(display.presented, (std::vector<Shown>{{top, second}})) << "once, when it went";
  EXPECT_EQ(CaretShownIn(top), std::nullopt);

  ASSERT_TRUE(ShowCaret(child));
  ASSERT_TRUE(ShowCaret(child));
  display.presented.clear();
  ASSERT_TRUE(DestroyCaret());
  // After the move to (0, 0) the caret sits at the child's origin in top, {20, 30, 22, 46}, and
  // destroying it presents that place.
  EXPECT_EQ(display.presented, (std::vector<Shown>{{top, RECT{20, 30, 22, 46}}}));
  DestroyWindow(top);
}

}  // namespace
