/*
 * Simulates the system's input stream for a desktop. keybd_event, mouse_event and TypeCharacter
 * append numbered events to one queue that every thread of the desktop shares. TakeInput, run by a
 * thread fetching messages, turns each waiting event into a message using that thread's key state
 * and takes the first one aimed at its own windows. Deliver then applies the taken event to the
 * thread's key state and runs the screen reader, the keyboard hooks, double-click tracking and
 * click activation, any of which may eat it. TranslateKey later turns a delivered key-down into
 * posted character messages; async key state and the cursor move when an event is made, per-thread
 * key state only when one is taken.
 */
#include "platform/input.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/input_method.h"
#include "platform/input_queue.h"
#include "platform/input_reading.h"
#include "platform/keyboard_layout.h"
#include "platform/message_queue.h"
#include "platform/sjis.h"
#include "platform/system_info.h"
#include "platform/window.h"
#include "platform/window_tree.h"

namespace platform {

namespace {

// A key's state byte: the high bit says the key is held, the low bit flips on each fresh press, as
// Caps Lock's toggle does.
constexpr BYTE kKeyDown = 0x80;
constexpr BYTE kKeyToggled = 0x01;
// Also what GetDoubleClickTime reports, so callers see the same window IsDoubleClick applies.
constexpr UINT kDoubleClickMs = 500;

// One queued key or mouse event; isKey picks which fields count. unit is the UTF-16 unit of a
// VK_PACKET key, wheel the signed wheel delta, and sequence the id Add assigns so a taker can
// remove exactly this event.
struct InputEvent {
  bool isKey = true;
  BYTE vk = 0;
  BYTE scan = 0;
  bool up = false;
  bool extended = false;
  uint16_t unit = 0;
  UINT mouseMessage = WM_NULL;
  POINT point;
  int32_t wheel = 0;
  uint32_t time = 0;
  uint64_t sequence = 0;
};

// Desktop-wide input: the waiting events with their numbering, the async key state and the cursor,
// all guarded by the one mutex, which callers of async() and cursor() take themselves; the layout
// is atomic instead.
class SystemInput {
 public:
  static constexpr DesktopSlot kSlot = DesktopSlot::kSystemInput;

  std::mutex& mutex() { return mutex_; }
  KeyboardState& async() { return async_; }
  POINT& cursor() { return cursor_; }
  std::atomic<KeyboardLayout> layout{KeyboardLayout::kJp106};

  void Add(InputEvent event) {
    {
      std::lock_guard lock(mutex_);
      event.sequence = nextSequence_++;
      events_.push_back(event);
    }
    // Every queue is woken because which thread an event belongs to is only settled when a thread
    // converts it in TakeInput.
    WakeAllQueues();
  }
  std::vector<InputEvent> Snapshot() {
    std::lock_guard lock(mutex_);
    // A copy, so converting events, which asks about windows and takes the window tree lock, runs
    // without the input lock held.
    return std::vector<InputEvent>(events_.begin(), events_.end());
  }
  // Answers whether any of them was still waiting.
  bool Remove(const std::vector<uint64_t>& sequences) {
    std::lock_guard lock(mutex_);
    const auto taken = [&](const InputEvent& e) {
      return std::find(sequences.begin(), sequences.end(), e.sequence) != sequences.end();
    };
    return std::erase_if(events_, taken) != 0;
  }

 private:
  std::mutex mutex_;
  uint64_t nextSequence_ = 0;
  std::deque<InputEvent> events_;
  KeyboardState async_{};
  POINT cursor_;
};

SystemInput& Input() { return Desktop::Current().Get<SystemInput>(); }

struct Hook {
  HHOOK handle;
  HOOKPROC proc;
};

// Hook handles are unique across the threads of a desktop.
struct WindowHooks {
  static constexpr DesktopSlot kSlot = DesktopSlot::kWindowHooks;
  // Starts at 1 so no hook handle is 0, the value SetWindowsHookEx returns on failure.
  std::atomic<HHOOK> next{1};
};

// The last button-down this thread took; valid is cleared after a double click so a third click
// starts a new pair.
struct LastClick {
  HWND window = kNoWindow;
  UINT message = WM_NULL;
  POINT point;
  uint32_t time = 0;
  bool valid = false;
};

// Per-thread input: key state as events are taken, the unit of the last VK_PACKET key, keyboard
// hooks newest first, and the last click.
struct ThreadInput {
  static constexpr ThreadSlot kSlot = ThreadSlot::kInput;

  KeyboardState keys{};
  uint16_t packetUnit = 0;
  std::vector<Hook> hooks;
  LastClick lastClick;
  // Another key went down while Alt was held, also one the input method
  // took: letting Alt go then is no press of Alt alone.
  bool keyWithAlt = false;
};

ThreadInput& Thread() { return UiThread::Current().Get<ThreadInput>(); }

bool IsDown(const KeyboardState& keys, BYTE vk) { return (keys[vk] & kKeyDown) != 0; }

// A release clears only the held bit. A press flips the toggle bit only when the key was not
// already held, so auto-repeat leaves it: Caps Lock at 0x00 becomes 0x81 on press, stays 0x81 on
// repeat and is 0x01 after release.
void Press(KeyboardState& keys, BYTE vk, bool up) {
  if (up) {
    keys[vk] = static_cast<BYTE>(keys[vk] & ~kKeyDown);
    return;
  }
  if (!IsDown(keys, vk)) keys[vk] ^= kKeyToggled;
  keys[vk] |= kKeyDown;
}

bool OwnedHere(HWND window) {
  // A key with no focus and no active window has no owner, so any thread may take it.
  if (window == kNoWindow) return true;
  const std::optional<WindowTarget> target = TargetOf(window);
  return target && target->queue == CurrentQueue();
}

bool Passes(const MSG& msg, HWND window, UINT first, UINT last) {
  // kThreadMessagesOnly accepts only messages without a window, kNoWindow any window, anything
  // else that window alone; a range of 0 to 0 accepts every message, other ranges are inclusive.
  if (window == kThreadMessagesOnly ? msg.hwnd != kNoWindow
                                    : window != kNoWindow && msg.hwnd != window) {
    return false;
  }
  return (first == 0 && last == 0) || (msg.message >= first && msg.message <= last);
}

ImeKey ImeKeyOf(BYTE vk, const KeyboardState& keys) {
  const KeyModifiers modifiers{IsDown(keys, VK_SHIFT), IsDown(keys, VK_CONTROL),
                               (keys[VK_CAPITAL] & kKeyToggled) != 0};
  // The byte the key would type under the current layout, or a zero byte when it types none.
  const std::optional<uint8_t> typed = CharacterOfKey(Input().layout, vk, modifiers);
  return ImeKey{vk, typed ? static_cast<char>(*typed) : '\0', modifiers.shift, modifiers.control,
                IsDown(keys, VK_MENU)};
}

// keys is the thread's state before this event is applied, which is why an Alt going down is
// counted by hand and why IsDown on the key itself gives the previous-state bit.
MSG KeyMessage(const InputEvent& event, const KeyboardState& keys) {
  HWND target = GetFocus();
  if (target == kNoWindow) target = GetActiveWindow();
  const bool alt = IsDown(keys, VK_MENU) || (event.vk == VK_MENU && !event.up);
  // Alt without Ctrl, or F10, makes a system key: Alt+F gives WM_SYSKEYDOWN, Ctrl+Alt+F gives
  // WM_KEYDOWN that still carries the Alt bit.
  const bool system = (alt && !IsDown(keys, VK_CONTROL)) || event.vk == VK_F10;
  UINT message = event.up ? WM_KEYUP : WM_KEYDOWN;
  if (system) message = event.up ? WM_SYSKEYUP : WM_SYSKEYDOWN;
  LPARAM lParam = kKeyRepeatOne | (LPARAM{event.scan} << kKeyScanShift);
  if (event.extended) lParam |= kKeyExtended;
  if (alt) lParam |= kKeyAltDown;
  if (IsDown(keys, event.vk)) lParam |= kKeyWasDown;
  if (event.up) lParam |= kKeyReleased;
  // A press the input method takes becomes WM_KEYDOWN with VK_PROCESSKEY even where it would have
  // been a system key, keeping the same lParam.
  if (!event.up && event.vk != VK_PACKET && target != kNoWindow &&
      InputMethodTakesKey(target, ImeKeyOf(event.vk, keys))) {
    return MSG{target, WM_KEYDOWN, VK_PROCESSKEY, lParam};
  }
  return MSG{target, message, event.vk, lParam};
}

WPARAM MouseKeys(const KeyboardState& keys) {
  WPARAM flags = 0;
  if (IsDown(keys, VK_LBUTTON)) flags |= MK_LBUTTON;
  if (IsDown(keys, VK_RBUTTON)) flags |= MK_RBUTTON;
  if (IsDown(keys, VK_SHIFT)) flags |= MK_SHIFT;
  if (IsDown(keys, VK_CONTROL)) flags |= MK_CONTROL;
  return flags;
}

BYTE ButtonOf(UINT message) {
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) return VK_LBUTTON;
  if (message == WM_RBUTTONDOWN || message == WM_RBUTTONUP) return VK_RBUTTON;
  return 0;
}

bool IsButtonDown(UINT message) { return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN; }

bool IsDoubleClick(HWND window, const InputEvent& event) {
  const LastClick& last = Thread().lastClick;
  // Pairs only a second press of the same button on the same window as the remembered one.
  if (!last.valid || last.window != window || last.message != event.mouseMessage) return false;
  if (event.time - last.time > kDoubleClickMs) return false;
  // The second click lands in a box of the system's size centred on the first.
  if (std::abs(event.point.x - last.point.x) > GetSystemMetrics(SM_CXDOUBLECLK) / 2) return false;
  if (std::abs(event.point.y - last.point.y) > GetSystemMetrics(SM_CYDOUBLECLK) / 2) return false;
  // The window's class must also ask for double clicks; its record is read under the tree lock.
  std::lock_guard lock(Tree().mutex());
  const WindowRecord* record = Tree().Find(window);
  return record != nullptr && (record->classStyle & CS_DBLCLKS) != 0;
}

// No window under the mouse and no capture: the event goes to nobody.
std::optional<MSG> MouseMessage(const InputEvent& event, const KeyboardState& keys) {
  // Capture gets every mouse event; otherwise the window under the point does.
  const HWND window = GetCapture() != kNoWindow ? GetCapture() : WindowFromPoint(event.point);
  if (window == kNoWindow) return std::nullopt;
  // Flags come from the state after this button changes, so a down reports its own button and an
  // up no longer does.
  KeyboardState after = keys;
  if (const BYTE button = ButtonOf(event.mouseMessage)) {
    Press(after, button, !IsButtonDown(event.mouseMessage));
  }
  if (event.mouseMessage == WM_MOUSEWHEEL) {
    // The wheel goes to the focus, falling back to the window under the pointer, with screen
    // coordinates and the low 16 bits of the delta in the high word of wParam.
    const HWND focus = GetFocus() != kNoWindow ? GetFocus() : window;
    const WPARAM wParam = MouseKeys(after) | (static_cast<WPARAM>(event.wheel & 0xFFFF) << 16);
    return MSG{focus, WM_MOUSEWHEEL, wParam, MakeLParam(event.point.x, event.point.y)};
  }
  // Every other mouse message carries coordinates in the target's client area.
  POINT client = event.point;
  ScreenToClient(window, &client);
  UINT message = event.mouseMessage;
  if (IsButtonDown(message) && IsDoubleClick(window, event)) {
    message = message == WM_LBUTTONDOWN ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK;
  }
  return MSG{window, message, MouseKeys(after), MakeLParam(client.x, client.y)};
}

std::optional<MSG> MessageOf(const InputEvent& event) {
  // Conversion uses the taking thread's key state, not that of the thread that queued the event.
  const KeyboardState& keys = Thread().keys;
  if (event.isKey) return KeyMessage(event, keys);
  return MouseMessage(event, keys);
}

// True when a hook eats the key.
bool RunKeyboardHooks(const MSG& msg) {
  // A copy, so a hook that hooks or unhooks while it runs does not disturb the list in use. Only
  // the newest hook is called; it reaches the rest through CallNextHookEx, and any non-zero answer
  // eats the key.
  const std::vector<Hook> hooks = Thread().hooks;
  if (hooks.empty()) return false;
  return hooks.front().proc(HC_ACTION, msg.wParam, msg.lParam) != 0;
}

void RememberClick(const MSG& msg, const InputEvent& event) {
  LastClick& last = Thread().lastClick;
  const bool wasDouble = msg.message == WM_LBUTTONDBLCLK || msg.message == WM_RBUTTONDBLCLK;
  // The raw button-down is kept, not the double click it may have become, since IsDoubleClick
  // compares against the next raw event.
  last = LastClick{msg.hwnd, event.mouseMessage, event.point, event.time, !wasDouble};
}

// True when the window's answer eats the click.
bool ActivateOnClick(const MSG& msg) {
  const HWND top = GetAncestor(msg.hwnd, GA_ROOT);
  // A click into the already active top-level window sends no WM_MOUSEACTIVATE and is never eaten.
  if (top == GetActiveWindow()) return false;
  const LRESULT answer = SendMessage(msg.hwnd, WM_MOUSEACTIVATE, top,
                                     MakeLParam(HTCLIENT, static_cast<int32_t>(msg.message)));
  // Both activating answers make the root window active; both eating answers drop the click.
  if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) SetActiveWindow(top);
  return answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT;
}

// Applies a taken event; false when a hook or the activation ate it.
bool Deliver(const InputEvent& event, const MSG& msg) {
  ThreadInput& thread = Thread();
  if (event.isKey) {
    // A fresh Alt press clears the flag; Alt auto-repeat does not, and any other key pressed
    // afterwards sets it.
    if (!event.up && event.vk == VK_MENU && !IsDown(thread.keys, VK_MENU)) {
      thread.keyWithAlt = false;
    } else if (!event.up && event.vk != VK_MENU) {
      thread.keyWithAlt = true;
    }
    // The key state changes before anything may eat the key, so an eaten key still shows in
    // GetKeyState.
    Press(thread.keys, event.vk, event.up);
    // Kept for TranslateKey, which reads it when it turns this key-down into characters.
    if (event.vk == VK_PACKET) thread.packetUnit = event.unit;
    // The screen reader's hook is the system's: it sees the key first.
    if (ReaderTakesKey(event.vk, msg.lParam)) return false;
    if (msg.wParam != VK_PROCESSKEY) return !RunKeyboardHooks(msg);
    // Hooks see the key itself, the window the key the input method took.
    RememberProcessedKey(msg.hwnd, event.vk);
    MSG real = msg;
    real.wParam = event.vk;
    return !RunKeyboardHooks(real);
  }
  // Button state is applied for every mouse event; only button-downs go on to click tracking,
  // WM_SETCURSOR and activation.
  if (const BYTE button = ButtonOf(event.mouseMessage)) {
    Press(thread.keys, button, !IsButtonDown(event.mouseMessage));
  }
  if (!IsButtonDown(event.mouseMessage)) return true;
  // The click is remembered even when activation then eats it.
  RememberClick(msg, event);
  if (GetCapture() == kNoWindow) {
    SendMessage(msg.hwnd, WM_SETCURSOR, msg.hwnd,
                MakeLParam(HTCLIENT, static_cast<int32_t>(msg.message)));
  }
  return !ActivateOnClick(msg);
}

void AddMouseEvent(UINT message, POINT point, int32_t wheel) {
  InputEvent event;
  event.isKey = false;
  event.mouseMessage = message;
  event.point = point;
  event.wheel = wheel;
  event.time = GetTickCount();
  Input().Add(event);
}

bool PostCharacters(const MSG& msg, const std::string& bytes) {
  // An empty text, such as a unit with no CP932 form, posts nothing and reports nothing
  // translated.
  if (bytes.empty()) return false;
  const UINT message = msg.message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  // The reader echoes the key as it is typed, before the window takes it.
  if (message == WM_CHAR) ReportKeyTyped(msg.hwnd, bytes);
  const LPARAM lParam = msg.lParam;
  std::vector<MSG> characters;
  // One message per byte, each with the key's lParam: a two-byte CP932 character posts its lead
  // byte, then its trail byte. The byte passes through uint8_t so bytes from 0x80 up are not
  // sign-extended into wParam.
  for (const char byte : bytes) {
    characters.push_back(MSG{msg.hwnd, message, static_cast<uint8_t>(byte), lParam});
  }
  CurrentQueue()->PostFirst(characters);
  return true;
}

// Encodes the single UTF-16 unit as UTF-8 by hand, then converts it to CP932; for example 0x3042
// becomes E3 81 82 before conversion. An empty result means the unit has no CP932 form.
std::string BytesOfUnit(uint16_t unit) {
  std::string utf8;
  constexpr uint16_t kOneByteLimit = 0x80;
  constexpr uint16_t kTwoByteLimit = 0x800;
  if (unit < kOneByteLimit) {
    utf8 += static_cast<char>(unit);
  } else if (unit < kTwoByteLimit) {
    utf8 += static_cast<char>(0xC0 | (unit >> 6));
    utf8 += static_cast<char>(0x80 | (unit & 0x3F));
  } else {
    utf8 += static_cast<char>(0xE0 | (unit >> 12));
    utf8 += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    utf8 += static_cast<char>(0x80 | (unit & 0x3F));
  }
  const std::optional<SjisString> sjis = Utf8ToSjis(utf8);
  return sjis ? std::string(sjis->begin(), sjis->end()) : std::string();
}

}  // namespace

// Scans waiting events in queue order and picks the first whose message is for a window of this
// thread, or for no window, and passes the filter; events for other threads stay queued, so later
// ones may be taken past them.
bool TakeInput(MSG* out, HWND window, UINT first, UINT last, bool remove) {
  for (;;) {
    const std::vector<InputEvent> waiting = Input().Snapshot();
    std::optional<InputEvent> chosen;
    MSG msg;
    std::vector<uint64_t> unwanted;
    for (const InputEvent& event : waiting) {
      const std::optional<MSG> made = MessageOf(event);
      if (!made) {
        // An event no window can receive, a mouse event with nothing under it and no capture, is
        // dropped when this call removes events.
        unwanted.push_back(event.sequence);
        continue;
      }
      if (!OwnedHere(made->hwnd) || !Passes(*made, window, first, last)) continue;
      chosen = event;
      msg = *made;
      break;
    }
    // Peeking converts but changes nothing: no event is removed, not even the unwanted ones, and
    // no state is applied.
    if (!remove) {
      if (chosen && out != nullptr) *out = msg;
      return chosen.has_value();
    }
    Input().Remove(unwanted);
    if (!chosen) return false;
    // Another thread may have taken it meanwhile.
    if (!Input().Remove({chosen->sequence})) continue;
    // An eaten event is gone; scanning starts again for the next one.
    if (Deliver(*chosen, msg)) {
      if (out != nullptr) *out = msg;
      return true;
    }
  }
}

bool KeyWentDownWithAlt() { return Thread().keyWithAlt; }

bool TranslateKey(const MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
  const BYTE vk = static_cast<BYTE>(msg.wParam);
  // The window saw VK_PROCESSKEY; the real key is fetched back and handed to the input method with
  // the current modifiers.
  if (vk == VK_PROCESSKEY) {
    const BYTE real = static_cast<BYTE>(ImmGetVirtualKey(msg.hwnd));
    return ProcessKeyOfWindow(msg.hwnd, ImeKeyOf(real, Thread().keys));
  }
  // A VK_PACKET key types the unit TypeCharacter queued, whatever the layout.
  if (vk == VK_PACKET) return PostCharacters(msg, BytesOfUnit(Thread().packetUnit));
  const KeyboardState& keys = Thread().keys;
  // Ctrl+Alt is the AltGr of layouts that have one; ours put no character
  // there, so the combination is a command key and types nothing.
  if (IsDown(keys, VK_CONTROL) && IsDown(keys, VK_MENU)) return false;
  const KeyModifiers modifiers{IsDown(keys, VK_SHIFT), IsDown(keys, VK_CONTROL),
                               (keys[VK_CAPITAL] & kKeyToggled) != 0};
  // Uses the thread's state after this key was applied: with Caps Lock on, Shift+A types a.
  const std::optional<uint8_t> character = CharacterOfKey(Input().layout, vk, modifiers);
  if (!character) return false;
  return PostCharacters(msg, std::string(1, static_cast<char>(*character)));
}

// The async state changes now, under the input lock, so GetAsyncKeyState sees the key before any
// thread takes the event; GetKeyState sees it only once one does.
void keybd_event(BYTE vk, BYTE scan, DWORD flags, uintptr_t) {
  InputEvent event;
  event.vk = vk;
  event.scan = scan;
  event.up = (flags & KEYEVENTF_KEYUP) != 0;
  event.extended = (flags & KEYEVENTF_EXTENDEDKEY) != 0;
  event.time = GetTickCount();
  {
    std::lock_guard lock(Input().mutex());
    Press(Input().async(), vk, event.up);
  }
  Input().Add(event);
}

// Queues a down and an up of VK_PACKET carrying the unit; only the down is translated into
// characters, and the async state does not change.
void TypeCharacter(uint16_t unit) {
  for (const bool up : {false, true}) {
    InputEvent event;
    event.vk = VK_PACKET;
    event.up = up;
    event.unit = unit;
    event.time = GetTickCount();
    Input().Add(event);
  }
}

// Marks the keys held in the async state and the calling thread's state without queueing events,
// so no window gets a message for them; a key not yet held flips its toggle bit.
void TakeHeldKeys(const std::vector<BYTE>& keys) {
  std::lock_guard lock(Input().mutex());
  for (const BYTE vk : keys) {
    Press(Input().async(), vk, false);
    Press(Thread().keys, vk, false);
  }
}

void mouse_event(DWORD flags, int32_t x, int32_t y, int32_t wheelDelta, uintptr_t) {
  POINT point;
  {
    std::lock_guard lock(Input().mutex());
    POINT& cursor = Input().cursor();
    // An absolute position wins when both flags are set, as SetCursorPos sets them.
    if ((flags & MOUSEEVENTF_ABSOLUTE) != 0) {
      cursor = POINT{x, y};
    } else if ((flags & MOUSEEVENTF_MOVE) != 0) {
      cursor = POINT{cursor.x + x, cursor.y + y};
    }
    point = cursor;
  }
  // Events are queued as move, left down, left up, right down, right up, wheel, all at the new
  // cursor position, so one call with a down and an up flag makes a whole click.
  if ((flags & (MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE)) != 0)
    AddMouseEvent(WM_MOUSEMOVE, point, 0);
  constexpr std::pair<DWORD, UINT> kButtons[] = {
      {MOUSEEVENTF_LEFTDOWN, WM_LBUTTONDOWN},
      {MOUSEEVENTF_LEFTUP, WM_LBUTTONUP},
      {MOUSEEVENTF_RIGHTDOWN, WM_RBUTTONDOWN},
      {MOUSEEVENTF_RIGHTUP, WM_RBUTTONUP},
  };
  for (const auto& [flag, message] : kButtons) {
    if ((flags & flag) != 0) AddMouseEvent(message, point, 0);
  }
  if ((flags & MOUSEEVENTF_WHEEL) != 0) AddMouseEvent(WM_MOUSEWHEEL, point, wheelDelta);
}

SHORT GetKeyState(int vk) {
  const BYTE value = Thread().keys[static_cast<BYTE>(vk)];
  // Held sets the sign bit, so a held key reads negative; the toggle is the low bit, so Caps Lock
  // on but not held reads 1.
  return static_cast<SHORT>(((value & kKeyDown) != 0 ? 0x8000 : 0) | (value & kKeyToggled));
}

bool GetKeyboardState(KeyboardState* state) {
  if (state == nullptr) return false;
  *state = Thread().keys;
  return true;
}

bool SetKeyboardState(const KeyboardState& state) {
  Thread().keys = state;
  return true;
}

SHORT GetAsyncKeyState(int vk) {
  std::lock_guard lock(Input().mutex());
  // Only the held bit is reported; no toggle bit is returned.
  return static_cast<SHORT>(IsDown(Input().async(), static_cast<BYTE>(vk)) ? 0x8000 : 0);
}

void SetKeyboardLayout(KeyboardLayout layout) { Input().layout = layout; }

HHOOK SetWindowsHookEx(int kind, HOOKPROC proc, uintptr_t, DWORD threadId) {
  // Only keyboard hooks on the calling thread; thread 0 is taken as the calling thread.
  if (kind != WH_KEYBOARD || proc == nullptr) return 0;
  if (threadId != 0 && threadId != GetCurrentThreadId()) return 0;
  const HHOOK handle = Desktop::Current().Get<WindowHooks>().next++;
  std::vector<Hook>& hooks = Thread().hooks;
  // Newest first, since RunKeyboardHooks calls the front one.
  hooks.insert(hooks.begin(), Hook{handle, proc});
  return handle;
}

bool UnhookWindowsHookEx(HHOOK hook) {
  // Searches only the calling thread's hooks, so another thread's handle answers false.
  return std::erase_if(Thread().hooks, [hook](const Hook& h) { return h.handle == hook; }) != 0;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  const std::vector<Hook> hooks = Thread().hooks;
  const auto at =
      std::find_if(hooks.begin(), hooks.end(), [hook](const Hook& h) { return h.handle == hook; });
  // Zero when the handle is unknown or is the last in the chain.
  if (at == hooks.end() || at + 1 == hooks.end()) return 0;
  return (at + 1)->proc(code, wParam, lParam);
}

bool GetCursorPos(POINT* point) {
  if (point == nullptr) return false;
  std::lock_guard lock(Input().mutex());
  *point = Input().cursor();
  return true;
}

bool SetCursorPos(int32_t x, int32_t y) {
  // Moving goes through the event queue, so the cursor changes at once and a WM_MOUSEMOVE follows.
  mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, x, y, 0, 0);
  return true;
}

UINT GetDoubleClickTime() { return kDoubleClickMs; }

}  // namespace platform
