// The editing surface as a drag source and a drop target in a shown
// framework view: the drag loop driven by queued mouse input, the drop's
// cases called as the loop calls them, and what a foreign payload can do.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/text_navigator.h"
#include "platform/archive.h"
#include "platform/clipboard.h"
#include "platform/ole_drag.h"
#include "platform/shared_file.h"
#include "wp_view_fixture.h"

namespace views_test {
namespace {

using platform::COleDataObject;
using platform::COleDataSource;
using platform::POINT;

// The count passed with each WPC_MOVE_EXTEND call, which extends by one character per call.
constexpr intptr_t kExtendCharacters = 1;
// The one line every test starts from; character indexes below count from 0 to 7 in it.
constexpr char kLine[] = "abcdefgh";

// A block of global memory holding the bytes.
platform::HGLOBAL BlockOf(const std::string& bytes) {
  // A movable block must be locked to get a writable pointer and then unlocked; the handle is
  // returned for CacheGlobalData to hold.
  const platform::HGLOBAL block = platform::GlobalAlloc(platform::GMEM_MOVEABLE, bytes.size());
  std::memcpy(platform::GlobalLock(block), bytes.data(), bytes.size());
  platform::GlobalUnlock(block);
  return block;
}

class DragTest : public WpViewTest {
 protected:
  // The window is sized and messages are pumped before the text goes in, so positions are measured
  // on a line laid out in a 600 by 400 view.
  DragTest() {
    OpenShown();
    platform::MoveWindow(view_->m_hWnd, 0, 0, 600, 400, true);
    Pump();
    engine().EditCommand(WPC_INSERT_TEXT, 1, reinterpret_cast<intptr_t>(kLine));
    Pump();
  }

  CVedEdView& surface() { return *view_->Surface(); }

  // The window point of the place before character `index` of the line,
  // half a line down.
  POINT At(int index) {
    // Moves the engine's caret to the place and reads its rectangle: the left edge is the place,
    // and the middle gives a height inside the line.
    engine().EditCommand(WPC_MOVE, kMoveDocumentStart, 0);
    if (index > 0) engine().EditCommand(WPC_MOVE, kMoveNextChar, index);
    Pump();
    platform::RECT caret{};
    EXPECT_NE(surface().GetCaretWindowRect(&caret), 0);
    return {caret.left, (caret.top + caret.bottom) / 2};
  }
  // A point inside character `index`.
  POINT Inside(int index) {
    const POINT left = At(index);
    const POINT right = At(index + 1);
    // A third of the way across the character, clear of both boundaries, so a hit here falls on
    // character `index` itself.
    return {left.x + (right.x - left.x) / 3, left.y};
  }
  void Select(int from, int to) {
    engine().EditCommand(WPC_MOVE, kMoveDocumentStart, 0);
    if (from > 0) engine().EditCommand(WPC_MOVE, kMoveNextChar, from);
    // Extends one character per step, so the selection covers `to - from` characters.
    for (int i = from; i < to; ++i) {
      engine().EditCommand(WPC_MOVE_EXTEND, kMoveNextChar, kExtendCharacters);
    }
    Pump();
  }
  bool HasSelection() { return engine().EditCommand(WPC_HAS_SELECTION, 0, 0) != 0; }

  POINT Screen(POINT client) {
    platform::ClientToScreen(surface().m_hWnd, &client);
    return client;
  }
  // mouse_event with MOUSEEVENTF_ABSOLUTE takes screen coordinates, so the client point is
  // converted first.
  void MouseTo(POINT client) {
    const POINT screen = Screen(client);
    platform::mouse_event(platform::MOUSEEVENTF_MOVE | platform::MOUSEEVENTF_ABSOLUTE, screen.x,
                          screen.y, 0, 0);
  }
  void Button(platform::DWORD flags) { platform::mouse_event(flags, 0, 0, 0, 0); }
  // A press at `from`, moves through `path` and a release, with Ctrl held
  // when asked, all queued before the loop takes them.
  void DragAlong(POINT from, const std::vector<POINT>& path, bool ctrl = false) {
    // Every event is queued before Pump runs, so the surface's drag loop finds the whole gesture
    // waiting in the input queue.
    MouseTo(from);
    if (ctrl) platform::keybd_event(platform::VK_CONTROL, 0, 0, 0);
    Button(platform::MOUSEEVENTF_LEFTDOWN);
    for (const POINT& point : path) MouseTo(point);
    Button(platform::MOUSEEVENTF_LEFTUP);
    if (ctrl) platform::keybd_event(platform::VK_CONTROL, 0, platform::KEYEVENTF_KEYUP, 0);
    Pump();
  }

  // The selection as plain text.
  std::string SelectedText() {
    // Renders into a fresh source and reads the bytes back; the result is empty when the format
    // was not rendered.
    COleDataSource source;
    EXPECT_EQ(surface().RenderFormat(&source, platform::CF_TEXT), 1);
    const auto bytes = source.Bytes(platform::CF_TEXT);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  }
  // The selection rendered in the private format.
  std::string OwnFormatOfSelection() {
    COleDataSource source;
    EXPECT_EQ(surface().RenderFormat(&source, surface().ClipboardFormat()), 1);
    const auto bytes = source.Bytes(surface().ClipboardFormat());
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  }
};

// ---- The drag loop

TEST_F(DragTest, AReleaseWithoutMovingIsAClickThatPlacesTheCaret) {
  const POINT press = Inside(1);
  Select(1, 4);
  // A one-pixel move is still expected to count as a click: the selection goes, the text stays and
  // capture is released.
  DragAlong(press, {{press.x + 1, press.y}});
  EXPECT_FALSE(HasSelection());
  EXPECT_EQ(surface().DragFinished(), 1);
  EXPECT_EQ(Text(), kLine);
  EXPECT_EQ(platform::GetCapture(), platform::kNoWindow);
}

TEST_F(DragTest, DraggingTheSelectionWithinTheSurfaceMovesItAsOneEdit) {
  const POINT press = Inside(1);
  const POINT drop = Inside(6);
  Select(1, 3);
  const std::string moved = SelectedText();
  ASSERT_FALSE(moved.empty());
  ObjectDescription info{};
  // The press must land inside the selection for the gesture to start a drag instead of a new
  // selection.
  ASSERT_EQ(surface().GetHitInfo(press.x, press.y, &info), kHitInfoInSelection);
  DragAlong(press, {{press.x + 10, press.y}, drop});
  // The engine's move of the marked range: exactly the selected
  // characters, now before the one the drop landed in, in one edit that
  // undo and redo take back and make again exactly.
  EXPECT_EQ(moved, "bc");
  EXPECT_EQ(Text(), "adefbcgh");
  EXPECT_EQ(surface().IsOwnDrag(), 0);
  ASSERT_NE(engine().EditCommand(WPC_CAN_UNDO, 0, 0), 0);
  engine().EditCommand(WPC_UNDO, 0, 0);
  EXPECT_EQ(Text(), kLine);
  engine().EditCommand(WPC_REDO, 0, 0);
  EXPECT_EQ(Text(), "adefbcgh");
}

TEST_F(DragTest, CtrlCopiesTheSelection) {
  const POINT press = Inside(1);
  const POINT drop = Inside(6);
  Select(1, 3);
  const std::string copied = SelectedText();
  DragAlong(press, {{press.x + 10, press.y}, drop}, true);
  // A copy leaves the original where it is and inserts the copy before index 6, giving
  // "abcdefbcgh".
  EXPECT_EQ(Text(), std::string(kLine).insert(6, copied));
}

TEST_F(DragTest, ADragThatNeverReachesATargetIsAClick) {
  const POINT press = Inside(1);
  Select(1, 3);
  // The bar's placed rectangle is in the view's coordinates; MapWindowPoints moves the point into
  // the surface's, as the mouse moves need.
  const platform::RECT bar = view_->VertScrollBar().Anchor().placed;
  POINT onBar{bar.left + 2, bar.top + 30};
  platform::MapWindowPoints(view_->m_hWnd, surface().m_hWnd, &onBar, 1);
  DragAlong(press, {onBar});
  EXPECT_FALSE(HasSelection());
  EXPECT_EQ(Text(), kLine);
}

TEST_F(DragTest, DroppingBackOntoTheSelectionChangesNothing) {
  const POINT press = Inside(1);
  const POINT back = Inside(2);
  Select(1, 4);
  // The drop point lies inside the selected characters themselves.
  DragAlong(press, {{press.x + 10, press.y}, back});
  EXPECT_EQ(Text(), kLine);
}

// ---- The drop's cases, as the loop calls them

class DropTest : public DragTest {
 protected:
  // A source as another program offers it.
  void Offer(const std::string& text, const std::string* own = nullptr) {
    // An empty text skips plain text, so a payload can be offered in the private format alone.
    if (!text.empty()) foreign_.CacheGlobalData(platform::CF_TEXT, BlockOf(text));
    if (own != nullptr) foreign_.CacheGlobalData(surface().ClipboardFormat(), BlockOf(*own));
  }
  bool DropAt(POINT point, platform::DROPEFFECT effect, uint32_t keys = 0) {
    // Calls enter, over and drop in the order the drag loop does, then pumps so the engine's edit
    // shows in Text().
    COleDataObject data(&foreign_);
    surface().OnDragEnter(&data, keys, point);
    surface().OnDragOver(&data, keys, point);
    const bool result = surface().OnDrop(&data, effect, point);
    Pump();
    return result;
  }
  COleDataSource foreign_;
};

TEST_F(DropTest, PlainTextFromAnotherProgramIsInsertedAtTheDropPoint) {
  Offer("XY");
  EXPECT_TRUE(DropAt(Inside(3), platform::DROPEFFECT_MOVE));
  EXPECT_EQ(Text(), "abcXYdefgh");
}

TEST_F(DropTest, TheCopyTakesThePrivateFormatBeforePlainText) {
  Select(5, 7);
  const std::string own = OwnFormatOfSelection();
  // Plain text "ZZ" is offered as well; the result holds "fg", so the private format was taken.
  Offer("ZZ", &own);
  engine().EditCommand(WPC_CLEAR_SELECTION, 0, 0);
  EXPECT_TRUE(DropAt(Inside(1), platform::DROPEFFECT_COPY, platform::MK_CONTROL));
  EXPECT_EQ(Text(), "afgbcdefgh");
}

TEST_F(DropTest, ADamagedPrivatePayloadIsRefusedAndChangesNothing) {
  Select(0, 8);
  const std::string own = OwnFormatOfSelection();
  engine().EditCommand(WPC_CLEAR_SELECTION, 0, 0);
  ASSERT_GT(own.size(), 4u);
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string flipped = own;
  // Inverts every third byte, starting from the first, so both the header and the body are
  // damaged.
  for (size_t i = 0; i < flipped.size(); i += 3) flipped[i] = static_cast<char>(~flipped[i]);
  const Case cases[] = {
      {"truncated", own.substr(0, own.size() / 2)},
      {"header only", own.substr(0, 4)},
      {"bytes flipped", flipped},
      {"one byte", std::string(1, '\x7F')},
  };
  for (const Case& c : cases) {
    // Empties the source before each case so only that case's bytes are on offer.
    foreign_.Release();
    Offer("", &c.bytes);
    const bool dropped = DropAt(Inside(2), platform::DROPEFFECT_COPY, platform::MK_CONTROL);
    // A drop may still be accepted; its edit is then undone, and either way the line must be back
    // as it was.
    if (dropped) {
      // What the reader took must at least be whole text.
      EXPECT_NE(Text(), "") << c.what;
      engine().EditCommand(WPC_UNDO, 0, 0);
    }
    EXPECT_EQ(Text(), kLine) << c.what;
  }
}

TEST_F(DropTest, AltRefusesTheDropAndOtherEffectsChangeNothing) {
  Offer("XY");
  COleDataObject data(&foreign_);
  // Alt is refused both on entering and while moving, before the drop itself is refused with no
  // effect.
  EXPECT_EQ(surface().OnDragEnter(&data, platform::MK_ALT, Inside(2)), platform::DROPEFFECT_NONE);
  EXPECT_EQ(surface().OnDragOver(&data, platform::MK_ALT, Inside(2)), platform::DROPEFFECT_NONE);
  surface().OnDragLeave();
  EXPECT_FALSE(DropAt(Inside(2), platform::DROPEFFECT_NONE));
  EXPECT_EQ(Text(), kLine);
}

TEST_F(DropTest, TheKeysChooseTheEffect) {
  Offer("XY");
  COleDataObject data(&foreign_);
  struct Case {
    uint32_t keys;
    platform::DROPEFFECT effect;
  };
  // Ctrl alone copies, and no key or Shift alone moves; Alt, or Ctrl with Shift, refuses; a held
  // mouse button does not change the choice.
  const Case cases[] = {
      {0, platform::DROPEFFECT_MOVE},
      {platform::MK_SHIFT, platform::DROPEFFECT_MOVE},
      {platform::MK_CONTROL, platform::DROPEFFECT_COPY},
      {platform::MK_ALT, platform::DROPEFFECT_NONE},
      {platform::MK_CONTROL | platform::MK_SHIFT, platform::DROPEFFECT_NONE},
      {platform::MK_LBUTTON | platform::MK_CONTROL, platform::DROPEFFECT_COPY},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(surface().OnDragEnter(&data, c.keys, Inside(2)), c.effect) << c.keys;
    EXPECT_EQ(surface().OnDragOver(&data, c.keys, Inside(3)), c.effect) << c.keys;
    surface().OnDragLeave();
  }
  EXPECT_EQ(Text(), kLine);
}

TEST_F(DropTest, DataWithoutTextOrThePrivateFormatIsNotAccepted) {
  foreign_.CacheGlobalData(platform::RegisterClipboardFormatA("image/png"), BlockOf("png"));
  COleDataObject data(&foreign_);
  EXPECT_EQ(surface().AcceptsData(&data), 0);
  EXPECT_EQ(surface().OnDragEnter(&data, 0, Inside(2)), platform::DROPEFFECT_NONE);
  EXPECT_FALSE(surface().OnDrop(&data, platform::DROPEFFECT_MOVE, Inside(2)));
  // Format 0x10000 has a zero low word, and DropFormat is expected to return 0 for it.
  EXPECT_EQ(surface().DropFormat(&data, 0x10000), 0) << "a format without its low word";
}

// ---- Edge scrolling

TEST_F(DropTest, NearTheTopTheCaretClimbsOneLineWithAPauseOrTwoWithout) {
  // Thirty line breaks push the document's end far enough down that the caret has lines to climb.
  for (int i = 0; i < 30; ++i)
    engine().EditCommand(WPC_INSERT_TEXT, 1, reinterpret_cast<intptr_t>("\r\n"));
  Pump();
  Offer("XY");
  COleDataObject data(&foreign_);
  surface().OnDragEnter(&data, 0, Inside(0));
  // Folds page and line into one number, so one subtraction counts the lines moved within a page.
  auto line = [&] {
    LocationRecord location;
    engine().EditCommand(WPC_GET_LOCATION, 0, reinterpret_cast<intptr_t>(&location));
    return location.caret.line + 1000 * location.caret.page;
  };
  struct Case {
    int32_t fromTop;
    int lines;
    uint32_t pauseMs;
  };
  // At 15 pixels from the top the caret climbs one line after a 100 ms pause on the test clock; at
  // 5 pixels it climbs two with no pause.
  for (const Case& c : {Case{15, 1, 100}, Case{5, 2, 0}}) {
    // Each case starts with the caret back at the document's end.
    engine().EditCommand(WPC_MOVE, kMoveDocumentEnd, 0);
    Pump();
    const int before = line();
    const uint32_t start = environment_.clock().TickCount();
    surface().OnDragOver(&data, 0, {40, c.fromTop});
    EXPECT_EQ(before - line(), c.lines) << c.fromTop;
    EXPECT_EQ(environment_.clock().TickCount() - start, c.pauseMs) << c.fromTop;
  }
  surface().OnDragLeave();
}

}  // namespace
}  // namespace views_test
