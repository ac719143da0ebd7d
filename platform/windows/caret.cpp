/*
 * Keeps at most one caret per UI thread, recording its owner window, rectangle in the owner's
 * client coordinates, hide count and blink phase. The caret starts with a hide count of 1; each
 * ShowCaret lowers the count and each HideCaret raises it, and the caret shows only at 0 while the
 * blink phase is on. A timer flips the blink phase. Each visible change asks the display to
 * present the old and new areas, translated into the top-level window's surface, and the display
 * draws the caret from CaretShownIn. Creating a caret destroys the thread's previous one.
 */
#include "platform/caret.h"

#include <optional>
#include <utility>

#include "platform/desktop.h"
#include "platform/display_backend.h"
#include "platform/gdi.h"
#include "platform/window.h"

namespace platform {

namespace {

struct Caret {
  HWND owner = kNoWindow;
  POINT position;
  SIZE size;
  // A new caret is hidden once.
  uint32_t hideCount = 1;
  bool blinkOn = true;
  // The timer id is killed again in DestroyCaret.
  UINT_PTR blinkTimer = 0;
};

// The calling thread's caret, if it made one.
struct CaretOfThread {
  static constexpr ThreadSlot kSlot = ThreadSlot::kCaret;
  std::optional<Caret> caret;
};

std::optional<Caret>& ThreadCaret() { return UiThread::Current().Get<CaretOfThread>().caret; }

// Right and bottom are exclusive: position (3, 4) with size 2x10 gives {3, 4, 5, 14}.
RECT RectOf(const Caret& caret) {
  return RECT{caret.position.x, caret.position.y, caret.position.x + caret.size.cx,
              caret.position.y + caret.size.cy};
}

bool Shows(const Caret& caret) { return caret.hideCount == 0 && caret.blinkOn; }

// The caret's rectangle (client coordinates of its owner) in its
// top-level window's surface, and that window.
std::pair<HWND, RECT> InTopLevel(HWND owner, const RECT& rect) {
  // The offset is the owner's client origin on screen minus the top window's corner. For example,
  // origin (130, 60) and corner (100, 50) give dx 30 and dy 10. If any lookup fails, the caller
  // gets kNoWindow and draws nothing.
  const HWND top = GetAncestor(owner, GA_ROOT);
  RECT topRect;
  POINT origin{0, 0};
  if (top == kNoWindow || !GetWindowRect(top, &topRect) || !ClientToScreen(owner, &origin))
    return {kNoWindow, RECT{}};
  const int32_t dx = origin.x - topRect.left;
  const int32_t dy = origin.y - topRect.top;
  return {top, RECT{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy}};
}

// The display draws the caret over the window's pixels; where it was or
// now is is shown again after each change.
void ShowCaretArea(HWND owner, const RECT& rect) {
  const auto [top, area] = InTopLevel(owner, rect);
  if (top != kNoWindow && !area.IsEmpty()) CurrentDisplay().PresentNativeWindow(top, area);
}

void Blink(HWND, UINT, UINT_PTR, DWORD) {
  // The phase flips even while the caret is hidden, but an area is presented only at hide count 0,
  // so both the on and off phases are redrawn.
  Caret* caret = ThreadCaret() ? &*ThreadCaret() : nullptr;
  if (caret == nullptr) return;
  caret->blinkOn = !caret->blinkOn;
  if (caret->hideCount == 0) ShowCaretArea(caret->owner, RectOf(*caret));
}

// The caret when the window may act on it.
Caret* CaretFor(HWND window) {
  std::optional<Caret>& caret = ThreadCaret();
  // kNoWindow accepts any caller on the thread; any other window must be the owner.
  if (!caret || (window != kNoWindow && window != caret->owner)) return nullptr;
  return &*caret;
}

}  // namespace

bool CreateCaret(HWND window, HBITMAP bitmap, int32_t width, int32_t height) {
  if (!IsWindow(window)) return false;
  BITMAP shape;
  // A bad bitmap fails before the old caret is touched.
  if (bitmap != nullptr && GetObject(bitmap, sizeof(shape), &shape) == 0) return false;
  // Destroying first stops the old timer and redraws the area the old caret covered.
  DestroyCaret();
  Caret caret;
  caret.owner = window;
  caret.size = bitmap != nullptr ? SIZE{shape.bmWidth, shape.bmHeight} : SIZE{width, height};
  caret.blinkTimer = SetTimer(kNoWindow, 0, kCaretBlinkMs, Blink);
  ThreadCaret() = caret;
  return true;
}

bool DestroyCaret() {
  std::optional<Caret>& caret = ThreadCaret();
  if (!caret) return false;
  KillTimer(kNoWindow, caret->blinkTimer);
  const bool shown = Shows(*caret);
  const HWND owner = caret->owner;
  // These values are captured before reset ends the caret. The area is then presented so that the
  // display draws it without the caret.
  const RECT rect = RectOf(*caret);
  caret.reset();
  if (shown) ShowCaretArea(owner, rect);
  return true;
}

bool ShowCaret(HWND window) {
  Caret* caret = CaretFor(window);
  if (caret == nullptr) return false;
  // Extra calls at 0 change nothing. Reaching 0 sets blink on, so the caret appears at once.
  if (caret->hideCount > 0 && --caret->hideCount == 0) {
    caret->blinkOn = true;
    ShowCaretArea(caret->owner, RectOf(*caret));
  }
  return true;
}

bool HideCaret(HWND window) {
  Caret* caret = CaretFor(window);
  if (caret == nullptr) return false;
  const bool shown = Shows(*caret);
  ++caret->hideCount;
  // The area is presented only if the caret was visible, so hiding an already hidden caret draws
  // nothing.
  if (shown) ShowCaretArea(caret->owner, RectOf(*caret));
  return true;
}

bool SetCaretPos(int32_t x, int32_t y) {
  Caret* caret = CaretFor(kNoWindow);
  if (caret == nullptr) return false;
  const RECT before = RectOf(*caret);
  caret->position = POINT{x, y};
  if (Shows(*caret)) {
    // Presenting the old area clears the caret there; presenting the new area draws it.
    ShowCaretArea(caret->owner, before);
    ShowCaretArea(caret->owner, RectOf(*caret));
  }
  return true;
}

bool GetCaretPos(POINT* point) {
  const Caret* caret = CaretFor(kNoWindow);
  if (caret == nullptr || point == nullptr) return false;
  *point = caret->position;
  return true;
}

UINT GetCaretBlinkTime() { return kCaretBlinkMs; }

CaretState GetCaretState() {
  const Caret* caret = CaretFor(kNoWindow);
  if (caret == nullptr) return CaretState{};
  return CaretState{caret->owner, RectOf(*caret), caret->hideCount, caret->blinkOn};
}

// Answers nothing when the caret is hidden, blinked off, or inside another top-level window.
std::optional<RECT> CaretShownIn(HWND topLevel) {
  const Caret* caret = CaretFor(kNoWindow);
  if (caret == nullptr || !Shows(*caret)) return std::nullopt;
  const auto [top, area] = InTopLevel(caret->owner, RectOf(*caret));
  if (top != topLevel) return std::nullopt;
  return area;
}

void ReleaseCaretOf(HWND window) {
  // Another window's caret is left alone.
  if (CaretFor(kNoWindow) != nullptr && ThreadCaret()->owner == window) DestroyCaret();
}

}  // namespace platform
