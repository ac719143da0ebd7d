/*
 * Shows a modal message box as a popup window and returns the id of the button chosen. MessageBox
 * builds a MessageBoxWindow in its own stack frame and passes its address through CreateWindowEx,
 * and MessageBoxProc stores it in the window's user data at WM_NCCREATE and sends every later
 * message to it. Keys, mnemonics and clicks all end by setting a nonzero answer, which a nested
 * message loop polls before the box is torn down. When NoOneToAnswer holds, no window is made: the
 * caption and text go to standard error and the default button's id is returned.
 * MessageBoxReadingOf gives the text and current button of a live box through the same stored
 * state.
 */
#include "platform/message_box.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/batch_run.h"
#include "platform/control_classes.h"
#include "platform/control_notify.h"
#include "platform/display_backend.h"
#include "platform/imm.h"
#include "platform/input.h"
#include "platform/message_box_layout.h"
#include "platform/message_box_paint.h"
#include "platform/message_loop.h"
#include "platform/paint.h"
#include "platform/placement.h"
#include "platform/sjis.h"
#include "platform/system_info.h"
#include "platform/ui_font.h"
#include "platform/window.h"
#include "platform/window_reading.h"

namespace platform {

namespace {

constexpr char kDefaultCaption[] = "\x83\x47\x83\x89\x81\x5b";  // エラー
constexpr int32_t kMessageFontPoints = 9;
constexpr int kNoButton = -1;

POINT PointOf(LPARAM lParam) { return POINT{LowWord(lParam), HighWord(lParam)}; }

bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }

// One shown box: its buttons, which one is current, and the answer once
// one is chosen.
class MessageBoxWindow {
 public:
  MessageBoxWindow(std::string_view text, UINT type)
      : text_(text),
        type_(type),
        buttons_(ButtonsOf(type)),
        font_(CreateUiFont(kMessageFontPoints)) {
    // Starts on the type's default button, which falls back to the first when the type asks for
    // one past the end of its set.
    current_ = DefaultButtonOf(type, buttons_.size());
    // A DC of its own, so that no shared DC is left holding the box's font.
    const UniqueDC measuring = CreateCompatibleDC(nullptr);
    SelectObject(measuring.get(), font_.get());
    // Measured once here; Paint and hit-testing reuse this layout, so the box never changes size
    // while shown.
    layout_ = LayOutMessageBox(measuring.get(), text, buttons_, HasIconMark(type));
  }

  SIZE size() const { return layout_.client; }
  int answer() const { return answer_; }
  MessageBoxReading Reading() const {
    // Needs at least one button, which MessageBox makes sure of before it builds a box.
    return MessageBoxReading{text_, ShownButtonText(buttons_[current_].text)};
  }

  LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_PAINT:
        Paint(window);
        return 0;
      case WM_ERASEBKGND:
        // The paint covers every pixel.
        return 1;
      case WM_KEYDOWN:
        OnKey(window, wParam);
        return 0;
      case WM_SYSKEYDOWN:
        // Alt with a button's letter chooses it, as the letter alone does.
        if (ChooseByMnemonic(wParam)) return 0;
        return DefWindowProc(window, message, wParam, lParam);
      case WM_COMMAND:
        // Ids outside the box's set are dropped by Answer.
        Answer(static_cast<int>(CommandIdOf(wParam)));
        return 0;
      case WM_CLOSE:
        // In a set with no escape answer, such as Yes/No, Answer refuses IDCANCEL, so closing
        // leaves the box open.
        Answer(IDCANCEL);
        return 0;
      case WM_LBUTTONDOWN:
        OnButtonDown(window, PointOf(lParam));
        return 0;
      case WM_LBUTTONUP:
        OnButtonUp(PointOf(lParam));
        return 0;
      default:
        return DefWindowProc(window, message, wParam, lParam);
    }
  }

 private:
  void Paint(HWND window) const {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window, &paint);
    if (dc == nullptr) return;
    SelectObject(dc, font_.get());
    MessageBoxPainter(dc, layout_, buttons_, type_, current_).Paint();
    EndPaint(window, &paint);
  }

  // A button's id, or IDCANCEL for the set's escape answer.
  void Answer(int id) {
    // For an OK-only box the escape answer is IDOK, so Esc or close gives IDOK rather than
    // IDCANCEL.
    if (!TakesAnswer(type_, id)) return;
    const int escape = EscapeAnswerOf(type_);
    answer_ = id == IDCANCEL && escape != 0 ? escape : id;
  }

  void OnKey(HWND window, WPARAM vk) {
    switch (vk) {
      case VK_TAB:
        MoveCurrent(window, ShiftDown() ? -1 : 1);
        return;
      case VK_RIGHT:
      case VK_DOWN:
        MoveCurrent(window, 1);
        return;
      case VK_LEFT:
      case VK_UP:
        MoveCurrent(window, -1);
        return;
      case VK_RETURN:
      case VK_SPACE:
        // Needs no check, since buttons_ holds only the set's own ids.
        answer_ = buttons_[current_].id;
        return;
      case VK_ESCAPE:
        Answer(IDCANCEL);
        return;
      default:
        // Keys that match no mnemonic are ignored.
        ChooseByMnemonic(vk);
    }
  }

  bool ChooseByMnemonic(WPARAM vk) {
    for (const MessageBoxButton& button : buttons_) {
      size_t mnemonic = std::string::npos;
      const std::string shown = ShownButtonText(button.text, &mnemonic);
      if (mnemonic == std::string::npos) continue;
      const auto key = static_cast<unsigned char>(shown[mnemonic]);
      // Letter virtual keys equal their uppercase character codes, so a mnemonic "y" or "Y"
      // matches the Y key.
      if (static_cast<WPARAM>(std::toupper(key)) == vk) {
        answer_ = button.id;
        return true;
      }
    }
    return false;
  }

  void MoveCurrent(HWND window, int step) {
    const auto count = static_cast<int>(buttons_.size());
    // Adding count keeps the sum from going negative: with three buttons, stepping back from 0
    // gives (0 - 1 + 3) % 3 = 2, the last one.
    const int next = (static_cast<int>(current_) + step + count) % count;
    SetCurrent(window, static_cast<size_t>(next));
  }

  void SetCurrent(HWND window, size_t index) {
    if (index == current_) return;
    current_ = index;
    // The whole client area is repainted, so the current mark moves, and then the change is
    // reported.
    InvalidateRect(window, nullptr, false);
    ReportValueChanged(window);
  }

  int ButtonAt(POINT point) const {
    for (size_t index = 0; index < layout_.buttons.size(); ++index) {
      if (PtInRect(layout_.buttons[index], point)) return static_cast<int>(index);
    }
    return kNoButton;
  }

  void OnButtonDown(HWND window, POINT point) {
    pressed_ = ButtonAt(point);
    if (pressed_ == kNoButton) return;
    // Capture lets the release be seen even when the pointer has left the box.
    SetCapture(window);
    SetCurrent(window, static_cast<size_t>(pressed_));
  }

  void OnButtonUp(POINT point) {
    if (pressed_ == kNoButton) return;
    ReleaseCapture();
    // A release over a different button, or over none, cancels the press without answering.
    if (ButtonAt(point) == pressed_) answer_ = buttons_[static_cast<size_t>(pressed_)].id;
    pressed_ = kNoButton;
  }

  std::string text_;
  UINT type_;
  std::vector<MessageBoxButton> buttons_;
  UniqueFont font_;
  MessageBoxLayout layout_;
  size_t current_ = 0;
  int pressed_ = kNoButton;
  // Zero means unanswered; the loop in MessageBox waits for any nonzero id.
  int answer_ = 0;
};

MessageBoxWindow* StateOf(HWND window) {
  // Null until WM_NCCREATE has stored the pointer.
  return reinterpret_cast<MessageBoxWindow*>(GetWindowLongPtr(window, GWLP_USERDATA));
}

}  // namespace

std::optional<MessageBoxReading> MessageBoxReadingOf(HWND box) {
  std::string className;
  // The class is checked first, since another class may keep anything in its user data.
  if (!GetClassName(box, &className) || className != kMessageBoxClass) return std::nullopt;
  const MessageBoxWindow* state = StateOf(box);
  if (state == nullptr) return std::nullopt;
  return state->Reading();
}

namespace {

std::string ForStandardError(const char* text) {
  // When the conversion fails, the raw bytes are written instead.
  return SjisToUtf8(text).value_or(std::string(text));
}

// Gives the activation back to the window that had it and the focus to
// the control in it that had that.
void Reactivate(HWND window, HWND focus) {
  if (!IsWindow(window) || !IsWindowVisible(window)) return;
  SetActiveWindow(window);
  // Focus is given back only if that control still lies inside the window being reactivated.
  if (IsWindow(focus) && GetAncestor(focus, GA_ROOT) == window) SetFocus(focus);
}

}  // namespace

LRESULT MessageBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    // The pointer is stored at the first message that carries it; messages before it find no state
    // and get the default handling.
    SetWindowLongPtr(window, GWLP_USERDATA,
                     reinterpret_cast<LONG_PTR>(CreateParamsOf(lParam)->lpCreateParams));
  }
  MessageBoxWindow* state = StateOf(window);
  if (state == nullptr) return DefWindowProc(window, message, wParam, lParam);
  return state->Handle(window, message, wParam, lParam);
}

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  const std::vector<MessageBoxButton> buttons = ButtonsOf(type);
  // A type with no known button set shows nothing and answers 0.
  if (buttons.empty()) return 0;
  const char* shownText = text != nullptr ? text : "";
  const char* shownCaption = caption != nullptr ? caption : kDefaultCaption;
  if (NoOneToAnswer()) {
    std::fprintf(stderr, "%s: %s\n", ForStandardError(shownCaption).c_str(),
                 ForStandardError(shownText).c_str());
    return buttons[DefaultButtonOf(type, buttons.size())].id;
  }

  // The owner is reduced to its top-level window, which is both disabled and centred on.
  const HWND top = IsWindow(owner) ? GetAncestor(owner, GA_ROOT) : kNoWindow;
  const HWND previousActive = GetActiveWindow();
  const HWND previousFocus = GetFocus();
  // The box is destroyed before this frame returns, so the stored pointer does not outlive the
  // state.
  MessageBoxWindow state(shownText, type);
  const SIZE size = state.size();
  const POINT place = CentredPlace(size, top);
  const HWND box = CreateWindowEx(0, kMessageBoxClass, shownCaption, WS_POPUP, place.x, place.y,
                                  size.cx, size.cy, top, 0, &state);
  if (box == kNoWindow) return 0;
  // Nothing in the box takes text: with the document's input method left
  // on, its keys would go into a composition no one sees, and the box
  // could not be answered.
  ImmAssociateContext(box, kNoInputContext);
  // EnableWindow answers whether the owner was disabled already; then it stays so.
  const bool disabledOwner = top != kNoWindow && !EnableWindow(top, false);
  MessageBeep(type & MB_ICONMASK);
  ShowWindow(box, SW_SHOW);

  LoopExit exit;
  // The loop also ends if something else destroyed the box, and then the answer stays 0.
  exit.done = [&state, box] { return state.answer() != 0 || !IsWindow(box); };
  RunNestedLoop(exit);
  const int answer = state.answer();

  // The owner is enabled before the box goes, so that it can take the activation back.
  if (disabledOwner && IsWindow(top)) EnableWindow(top, true);
  if (IsWindow(box)) DestroyWindow(box);
  // With no owner, activation goes back to the window that was active before.
  Reactivate(top != kNoWindow ? top : previousActive, previousFocus);
  return answer;
}

}  // namespace platform
