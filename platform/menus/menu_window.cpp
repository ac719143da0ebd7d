/*
 * Gives top-level windows a menu bar and runs menus modally. A window's menu handle and the child
 * strip window that draws its bar are stored as window properties: SetMenu creates or removes
 * them, and GetMenu, DrawMenuBar and MenuBarHeight read them. Clicks on the strip, and keys routed
 * through WM_SYSCOMMAND SC_KEYMENU at the root window (Alt alone, F10, Alt+character), reach
 * RunBar. RunBar runs a MenuSession and posts the chosen command as WM_COMMAND. TrackPopupMenu
 * runs a session for a free-standing popup. Each entry point returns at once while another session
 * is active.
 */
#include "platform/menu_window.h"

#include "platform/control_notify.h"
#include "platform/input.h"
#include "platform/input_queue.h"
#include "platform/menu_classes.h"
#include "platform/menu_paint.h"
#include "platform/menu_session.h"
#include "platform/menu_text.h"
#include "platform/paint.h"
#include "platform/system_info.h"
#include "platform/window.h"

namespace platform {

namespace {

// A top-level window's menu and its bar strip, kept as its properties.
constexpr char kMenuProperty[] = "LexoraMenu";
constexpr char kMenuBarProperty[] = "LexoraMenuBarStrip";

HWND StripOf(HWND window) { return static_cast<HWND>(GetProp(window, kMenuBarProperty)); }

// A window counts as top-level when it has no parent ancestor.
bool IsTopLevel(HWND window) {
  return IsWindow(window) && GetAncestor(window, GA_PARENT) == kNoWindow;
}

std::vector<MenuItem> ItemsOf(HMENU menu) {
  return MenuItemsOf(menu).value_or(std::vector<MenuItem>());
}

// Runs the bar of the window from the item at `item` (the first one for
// kNoItem), with its popup opened when `open`.
void RunBar(HWND window, int item, bool open) {
  const HMENU menu = GetMenu(window);
  const HWND strip = StripOf(window);
  // Nothing runs without both a menu and its strip, or while a session is already up, so sessions
  // never nest.
  if (menu == kNoMenu || strip == kNoWindow || MenuSession::Active()) return;
  // WM_INITMENU goes out before the session reads the items, so the owner can change the menu
  // first.
  SendMessage(window, WM_INITMENU, menu, 0);
  UINT chosen = 0;
  {
    // The session lives in this block so that its destructor unhooks the keyboard, destroys the
    // popups and releases capture before the command is posted.
    MenuSession session(window, false);
    session.StartOnBar(strip, menu, item, open);
    chosen = session.Run();
  }
  // Zero means nothing was chosen. The command is posted, so the owner handles it after the menu
  // code has returned.
  if (chosen != 0) PostMessage(window, WM_COMMAND, MakeWParam(chosen, kCommandFromMenu), 0);
}

// Alt with a character opens the bar item it is the mnemonic of; one
// that is no item's leaves the bar alone. A mnemonic several items share
// only highlights the first of them: the next press of it moves on to
// the next, and Enter opens the one highlighted.
void EnterBar(HWND window, LPARAM character) {
  // Character 0 comes from Alt alone or F10. It highlights the first non-separator item and opens
  // nothing.
  if (character == 0) {
    RunBar(window, kNoItem, false);
    return;
  }
  const char key = MnemonicKey(static_cast<char>(character));
  int count = 0;
  const int index = MnemonicItem(ItemsOf(GetMenu(window)), key, kNoItem, &count);
  // Alt+f becomes 'F'. A single item marked &F opens at once, while two such items only highlight
  // the first. A character that is not a letter or digit gives key 0 and nothing happens.
  if (key != 0 && index != kNoItem) RunBar(window, index, count == 1);
}

void PaintStrip(HWND strip) {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(strip, &paint);
  // Items are reread from the parent's menu on every paint, so the bar follows the current menu.
  const std::vector<MenuItem> items = ItemsOf(GetMenu(GetParent(strip)));
  {
    const MenuFontScope font(dc);
    const MenuLayout layout = MenuLayout::Bar(dc, items);
    // The strip's user data holds the highlighted index, which starts as kNoItem and is updated by
    // the session.
    const int highlight = static_cast<int>(GetWindowLongPtr(strip, GWLP_USERDATA));
    RECT client;
    GetClientRect(strip, &client);
    MenuPainter(dc, MenuPicture{items, layout, highlight}).PaintBar(client);
  }
  EndPaint(strip, &paint);
}

void PaintPopup(HWND window, const OpenPopup& popup) {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(window, &paint);
  {
    const MenuFontScope font(dc);
    RECT client;
    GetClientRect(window, &client);
    // A popup is painted from the session's OpenPopup state, whose pointer the window holds.
    MenuPainter(dc, MenuPicture{popup.items, popup.layout, popup.highlight}).PaintPopup(client);
  }
  EndPaint(window, &paint);
}

// The high bit of GetKeyState: the key is down.
constexpr SHORT kKeyStateDown = static_cast<SHORT>(0x8000);
// WM_CONTEXTMENU's point when the keyboard asks: (-1, -1).
constexpr LPARAM kContextMenuFromKeyboard = static_cast<LPARAM>(0xFFFFFFFF);

void AskForContextMenu(HWND window, LPARAM screen) {
  // The window itself is passed as wParam.
  SendMessage(window, WM_CONTEXTMENU, window, screen);
}

}  // namespace

int TrackPopupMenu(HMENU menu, UINT flags, int32_t x, int32_t y, int32_t, HWND owner, const RECT*) {
  // Returns 0 for an invalid menu or owner, or while another session runs.
  if (!IsMenu(menu) || !IsWindow(owner) || MenuSession::Active()) return 0;
  UINT chosen = 0;
  {
    MenuSession session(owner, (flags & TPM_RIGHTBUTTON) != 0);
    // Opening fails, for example, when the owner closed the menus while handling WM_INITMENUPOPUP.
    if (!session.OpenTracked(menu, POINT{x, y})) return 0;
    chosen = session.Run();
  }
  if (chosen == 0) return 0;
  // With TPM_RETURNCMD the id is returned and no WM_COMMAND is posted; otherwise the command is
  // posted and the result is 1.
  if ((flags & TPM_RETURNCMD) != 0) return static_cast<int>(chosen);
  PostMessage(owner, WM_COMMAND, MakeWParam(chosen, kCommandFromMenu), 0);
  return 1;
}

bool SetMenu(HWND window, HMENU menu) {
  // Only top-level windows take a menu. A non-null menu must be a valid menu.
  if (!IsTopLevel(window) || (menu != kNoMenu && !IsMenu(menu))) return false;
  HWND strip = StripOf(window);
  if (menu == kNoMenu) {
    // The properties are removed before the strip is destroyed, so the strip's WM_DESTROY finds no
    // menu and leaves the detached menu to the caller.
    RemoveProp(window, kMenuProperty);
    RemoveProp(window, kMenuBarProperty);
    if (strip != kNoWindow) DestroyWindow(strip);
    return true;
  }
  SetProp(window, kMenuProperty, menu);
  if (strip == kNoWindow) {
    // The strip is as wide as the screen and one menu row high, at the window's top-left.
    // Replacing a menu reuses the existing strip.
    strip = CreateWindowEx(0, kMenuBarClass, "", WS_CHILD | WS_VISIBLE, 0, 0,
                           GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYMENU), window, 0,
                           nullptr);
    if (strip == kNoWindow) return false;
    // A new strip starts with no highlighted item.
    SetWindowLongPtr(strip, GWLP_USERDATA, kNoItem);
    SetProp(window, kMenuBarProperty, strip);
  }
  // Raises the strip above its sibling children without moving, resizing or activating it.
  SetWindowPos(strip, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return DrawMenuBar(window);
}

HMENU GetMenu(HWND window) { return static_cast<HMENU>(GetProp(window, kMenuProperty)); }

bool DrawMenuBar(HWND window) {
  const HWND strip = StripOf(window);
  // True only when a strip exists and the repaint request succeeds.
  return strip != kNoWindow && InvalidateRect(strip, nullptr, true);
}

int32_t MenuBarHeight(HWND window) {
  RECT rect;
  const HWND strip = StripOf(window);
  // A window without a strip reports a bar height of 0.
  return strip != kNoWindow && GetClientRect(strip, &rect) ? rect.Height() : 0;
}

LRESULT PopupMenuProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until the session stores the OpenPopup pointer after creating the window, so an early
  // WM_PAINT falls through to DefWindowProc.
  const auto* popup = reinterpret_cast<const OpenPopup*>(GetWindowLongPtr(window, GWLP_USERDATA));
  switch (message) {
    case WM_ERASEBKGND:
      // The paint covers every pixel.
      return 1;
    case WM_PAINT:
      if (popup == nullptr) break;
      PaintPopup(window, *popup);
      return 0;
    case WM_MOUSEACTIVATE:
      // Popups never take activation, so the owner keeps its focus.
      return MA_NOACTIVATE;
    default:
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

LRESULT MenuBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      PaintStrip(window);
      return 0;
    case WM_DESTROY: {
      // Going with its window: the window's menu goes too. SetMenu takes
      // the menu away before it destroys the strip.
      const HMENU menu = GetMenu(GetParent(window));
      if (menu != kNoMenu) DestroyMenu(menu);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      // The bar layout is measured again to hit-test the click. A hit opens that item's popup at
      // once.
      const MenuLayout layout = MeasureBar(ItemsOf(GetMenu(GetParent(window))));
      const int item = layout.ItemAt(POINT{LowWord(lParam), HighWord(lParam)});
      if (item != kNoItem) RunBar(GetParent(window), item, true);
      return 0;
    }
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

LRESULT DefaultMenuKeys(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND top = GetAncestor(window, GA_ROOT);
  switch (message) {
    case WM_SYSKEYDOWN:
      if (wParam == VK_MENU) {
        // Only a first press, not an autorepeat, starts Alt-alone. Any other system key cancels
        // it.
        if ((lParam & kKeyWasDown) == 0) ThreadMenuKeys().altAlone = true;
        return 0;
      }
      ThreadMenuKeys().altAlone = false;
      // Alt+F4 closes the root window.
      if (wParam == VK_F4) {
        SendMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
      }
      // Other system keys with Alt are swallowed here.
      if (wParam != VK_F10) return 0;
      // Shift+F10 is the context menu's key, not the bar's.
      if ((GetKeyState(VK_SHIFT) & kKeyStateDown) != 0) {
        AskForContextMenu(window, kContextMenuFromKeyboard);
      } else {
        SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
      }
      return 0;
    case WM_SYSKEYUP:
      // The bar opens on Alt's release only if no other system key came in between and
      // KeyWentDownWithAlt is false.
      if (bool& altAlone = ThreadMenuKeys().altAlone;
          wParam == VK_MENU && altAlone && !KeyWentDownWithAlt()) {
        altAlone = false;
        SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
      }
      return 0;
    case WM_SYSCHAR:
      // The character travels as lParam to EnterBar, which treats it as a mnemonic.
      SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & kSysCommandMask) != SC_KEYMENU) return 0;
      // Child windows forward the request to the root, so the bar only ever runs for a top-level
      // window.
      if (window != top) return SendMessage(top, message, wParam, lParam);
      EnterBar(window, lParam);
      return 0;
    default:
      return 0;
  }
}

LRESULT DefaultContextMenu(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_RBUTTONUP: {
      // The click point is in client coordinates, while WM_CONTEXTMENU carries screen coordinates.
      POINT screen{LowWord(lParam), HighWord(lParam)};
      ClientToScreen(window, &screen);
      AskForContextMenu(window, MakeLParam(screen.x, screen.y));
      return 0;
    }
    case WM_KEYUP:
      // The Apps key asks for the menu on release, using the keyboard point.
      if (wParam == VK_APPS) AskForContextMenu(window, kContextMenuFromKeyboard);
      return 0;
    case WM_CONTEXTMENU:
      // Unhandled requests pass up to the parent. A top-level window has none, so the request
      // stops there.
      if (const HWND parent = GetAncestor(window, GA_PARENT); parent != kNoWindow)
        SendMessage(parent, message, wParam, lParam);
      return 0;
    default:
      return 0;
  }
}

}  // namespace platform
