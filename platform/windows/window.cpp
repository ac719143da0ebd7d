/*
 * Keeps every window as a record in the shared window tree and implements the window calls on top
 * of those records. Each call takes the tree's lock only long enough to read or change records,
 * then sends messages, invalidates areas or drives the display backend after the lock is released.
 * Creation and destruction run in a fixed order: the record is added, the one-shot creation hook
 * runs, the native window is made for top-level windows, and then the creation messages go out;
 * destruction works through owned windows, WM_DESTROY, children and WM_NCDESTROY before the record
 * is forgotten. Sibling lists run from topmost at the front to bottommost at the back, and hit
 * testing and the sibling queries all rely on that order.
 */
#include "platform/window.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/caller_assert.h"
#include "platform/caret.h"
#include "platform/cursor.h"
#include "platform/desktop.h"
#include "platform/display_backend.h"
#include "platform/imm.h"
#include "platform/input_method.h"
#include "platform/input_queue.h"
#include "platform/menu_defaults.h"
#include "platform/paint_queue.h"
#include "platform/placement.h"
#include "platform/region.h"
#include "platform/timers.h"
#include "platform/window_parts.h"
#include "platform/window_tree.h"

namespace platform {

namespace {

// The value a window procedure returns from WM_CREATE to make CreateWindowEx fail.
constexpr LRESULT kCreationFailed = -1;
constexpr char kHandlerClass[] = "LexoraHandler";

// Per-UI-thread slot that holds the hook HookNextWindowCreation sets for the next window
// CreateWindowEx makes.
struct CreationHookOfThread {
  static constexpr ThreadSlot kSlot = ThreadSlot::kCreationHook;
  CreationHook hook;
};

// The procedure of windows made by CreateWindowHandle.
LRESULT HandlerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The handler is copied under the lock and called after the lock is released, so the handler
  // runs without holding the tree's lock; a window that is already gone answers 0.
  WindowProc handler;
  {
    std::lock_guard lock(Tree().mutex());
    const WindowRecord* record = Tree().Find(window);
    if (record == nullptr) return 0;
    handler = record->handler;
  }
  return handler ? handler(window, message, wParam, lParam) : 0;
}

// Runs `read` on the window's record under the lock; `missing` for no window.
template <typename Result, typename Reader>
Result WithRecord(HWND window, Result missing, Reader read) {
  std::lock_guard lock(Tree().mutex());
  WindowRecord* record = Tree().Find(window);
  return record == nullptr ? missing : read(*record);
}

// The same for a window handle a caller passed in: one that names no
// window is reported.
template <typename Result, typename Reader>
Result WithCallersRecord(HWND window, const char* call, Result missing, Reader read) {
  std::lock_guard lock(Tree().mutex());
  WindowRecord* record = Tree().FindOrReport(window, call);
  return record == nullptr ? missing : read(*record);
}

bool OwnedByThisThread(const WindowRecord& record) { return record.queue == CurrentQueue(); }

bool Destroy(HWND window);

// The window's client origin on the screen.
POINT ScreenOriginLocked(HWND window) {
  // Walks up from the window and adds each record's rect origin, stopping after the first
  // top-level record, whose rect is in screen coordinates. A child at (5,5) inside a top-level
  // window at (100,200) gives (105,205).
  POINT origin;
  for (const WindowRecord* record = Tree().Find(window); record != nullptr;
       record = Tree().Find(record->parent)) {
    origin.x += record->rect.left;
    origin.y += record->rect.top;
    if ((record->style & WS_CHILD) == 0) break;
  }
  return origin;
}

bool VisibleLocked(const WindowRecord& record) {
  // A window counts as visible only when it and every ancestor up the parent chain carry
  // WS_VISIBLE.
  for (const WindowRecord* r = &record; r != nullptr; r = Tree().Find(r->parent)) {
    if ((r->style & WS_VISIBLE) == 0) return false;
  }
  return true;
}

// Where a child covers its parent, in the parent's client coordinates:
// nothing while it is hidden, and only the bounds of its region when it
// has one (the input method's composition window spans the text area but
// shows only its rows).
RECT CoveredLocked(const WindowRecord& record) {
  if (!VisibleLocked(record)) return RECT{};
  if (!record.shape) return record.rect;
  RECT box{};
  // The region box is in the window's own coordinates and is shifted by the window's origin into
  // the parent's, then clipped to the window rect. A rect of {10,20,110,70} with a region box of
  // {0,30,100,50} gives {10,50,110,70}.
  if (GetRgnBox(record.shape.get(), &box) == ERROR) return record.rect;
  const RECT placed{box.left + record.rect.left, box.top + record.rect.top,
                    box.right + record.rect.left, box.bottom + record.rect.top};
  return IntersectionOf(placed, record.rect);
}

void DestroyChildren(HWND window) {
  // The list is copied under the lock and walked after it is released, because Destroy sends
  // messages and takes the lock itself.
  std::vector<HWND> children;
  {
    std::lock_guard lock(Tree().mutex());
    children = Tree().ChildrenOf(window);
  }
  // A child may already have gone with an earlier one.
  for (const HWND child : children) Destroy(child);
}

std::vector<HWND> OwnedWindows(HWND owner) {
  std::lock_guard lock(Tree().mutex());
  std::vector<HWND> owned;
  // Only top-level windows are searched, so a child window is never treated as owned here.
  for (const HWND top : Tree().ChildrenOf(kNoWindow)) {
    if (Tree().Find(top)->owner == owner) owned.push_back(top);
  }
  return owned;
}

bool MarkDestroying(HWND window) {
  std::lock_guard lock(Tree().mutex());
  WindowRecord* record = Tree().Find(window);
  // Fails for a window already being destroyed, which stops a second destruction started from
  // inside its own WM_DESTROY, and for a window whose queue is not the calling thread's.
  if (record == nullptr || record->destroying || !OwnedByThisThread(*record)) return false;
  record->destroying = true;
  return true;
}

// Removes the record under the lock, then drops messages still being sent to the window, kills its
// timers on the current thread and, for a top-level window, destroys its native window.
void Forget(HWND window) {
  std::shared_ptr<ThreadMessageQueue> queue;
  bool topLevel = false;
  {
    std::lock_guard lock(Tree().mutex());
    WindowRecord* record = Tree().Find(window);
    if (record == nullptr) return;
    queue = record->queue;
    topLevel = (record->style & WS_CHILD) == 0;
    Tree().Remove(window);
  }
  queue->CancelSentTo(window);
  CurrentTimers().KillAllOf(window);
  if (topLevel) CurrentDisplay().DestroyNativeWindow(window);
}

HWND ResolveParent(DWORD style, HWND parentOrOwner, HWND* owner) {
  // A child takes parentOrOwner as its parent and leaves the owner untouched; any other window has
  // no parent and takes parentOrOwner as its owner.
  if ((style & WS_CHILD) != 0) return parentOrOwner;
  *owner = parentOrOwner;
  return kNoWindow;
}

RECT RectOf(int32_t x, int32_t y, int32_t width, int32_t height) {
  // Turns a position and size into edges: (10,20) with size 30x40 gives {10,20,40,60}.
  return RECT{x, y, x + width, y + height};
}

// Moves the window within its siblings as SetWindowPos's insertAfter says.
// Whether the window's place among its siblings changed.
bool PlaceInZOrderLocked(const WindowRecord& record, HWND insertAfter) {
  std::vector<HWND>& siblings = Tree().SiblingsOf(record);
  // A copy of the list is kept to tell whether the move changed anything.
  const std::vector<HWND> before = siblings;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), record.handle), siblings.end());
  if (insertAfter == HWND_TOP) {
    siblings.insert(siblings.begin(), record.handle);
  } else if (insertAfter == HWND_BOTTOM) {
    siblings.push_back(record.handle);
  } else {
    auto after = std::find(siblings.begin(), siblings.end(), insertAfter);
    // An insertAfter not among the siblings, including the window itself after it was removed,
    // puts the window at the top. Moving C after A in [A,B,C] gives [A,C,B].
    siblings.insert(after == siblings.end() ? siblings.begin() : after + 1, record.handle);
  }
  return siblings != before;
}

HWND SiblingLocked(const WindowRecord& record, UINT relation) {
  const std::vector<HWND>& siblings = Tree().SiblingsOf(record);
  const auto at = std::find(siblings.begin(), siblings.end(), record.handle);
  switch (relation) {
    // Next means one step further down the stacking order, toward the back of the list; the first
    // and last siblings have no previous and next sibling respectively.
    case GW_HWNDFIRST:
      return siblings.front();
    case GW_HWNDLAST:
      return siblings.back();
    case GW_HWNDNEXT:
      return at + 1 == siblings.end() ? kNoWindow : *(at + 1);
    case GW_HWNDPREV:
      return at == siblings.begin() ? kNoWindow : *(at - 1);
    default:
      return kNoWindow;
  }
}

// A window is skipped when it is hidden and CWP_SKIPINVISIBLE is asked for, or disabled and
// CWP_SKIPDISABLED is asked for; only the window's own flags are checked.
bool Skipped(const WindowRecord& record, UINT flags) {
  if ((flags & CWP_SKIPINVISIBLE) != 0 && (record.style & WS_VISIBLE) == 0) return true;
  return (flags & CWP_SKIPDISABLED) != 0 && (record.style & WS_DISABLED) != 0;
}

// Whether a point in the window's own coordinates is one of its pixels.
bool InShape(const WindowRecord& record, POINT point) {
  // The point must lie inside the window's size and, when the window has a region, inside that
  // region too.
  if (!PtInRect(RectOf(0, 0, record.rect.Width(), record.rect.Height()), point)) return false;
  return !record.shape || record.shape->Contains(point);
}

// The topmost child of `parent` under a point in its client area.
HWND ChildAtLocked(HWND parent, POINT point, UINT flags) {
  // Children are tried front to back, so the first hit is the topmost; each child's rect origin
  // converts the point into that child's coordinates.
  for (const HWND child : Tree().ChildrenOf(parent)) {
    const WindowRecord& record = *Tree().Find(child);
    if (Skipped(record, flags)) continue;
    if (InShape(record, POINT{point.x - record.rect.left, point.y - record.rect.top})) return child;
  }
  return kNoWindow;
}

// Only these commands make a top-level window active when it is shown; SW_SHOWNA and the others
// leave activation alone.
bool Activates(int showCommand) {
  return showCommand == SW_SHOW || showCommand == SW_SHOWNORMAL ||
         showCommand == SW_SHOWMAXIMIZED || showCommand == SW_RESTORE;
}

// A child's parent must paint again where the child was, and so must the
// siblings the child covered there, with what lies in them.
void ExposeIn(HWND parent, const RECT& where) {
  // RDW_ALLCHILDREN makes the siblings under the exposed area paint again along with the parent;
  // no parent or an empty area does nothing.
  if (parent != kNoWindow && !where.IsEmpty())
    RedrawWindow(parent, &where, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void ExposeUnder(HWND window, const RECT& where) {
  ExposeIn(GetAncestor(window, GA_PARENT), where);
}

// What DefWindowProc answers for a top-level window.
LRESULT DefaultAnswer(UINT message) { return message == WM_MOUSEACTIVATE ? MA_ACTIVATE : 0; }

}  // namespace

// ---- Classes -------------------------------------------------------------

ATOM RegisterClass(const WNDCLASS& windowClass) {
  // A class needs both a name and a procedure; a name already registered makes AddClass fail, and
  // 0 is returned for every failure.
  if (windowClass.lpszClassName == nullptr || windowClass.lpfnWndProc == nullptr) return 0;
  std::lock_guard lock(Tree().mutex());
  if (!Tree().AddClass(windowClass.lpszClassName, windowClass)) return 0;
  return Tree().TakeAtom();
}

bool UnregisterClass(const char* className) {
  std::lock_guard lock(Tree().mutex());
  return className != nullptr && Tree().RemoveClass(className);
}

bool GetClassInfo(const char* className, WNDCLASS* windowClass) {
  std::lock_guard lock(Tree().mutex());
  const WNDCLASS* found = className == nullptr ? nullptr : Tree().FindClass(className);
  if (found == nullptr) return false;
  if (windowClass != nullptr) *windowClass = *found;
  return true;
}

// ---- Creation and destruction ------------------------------------------------

HWND CreateWindowHandle(WindowProc proc) {
  // A handle made this way is never looked up by class, gets no native window and receives no
  // creation messages; every message it gets is passed to `proc` through HandlerProc.
  WindowRecord record;
  record.className = kHandlerClass;
  record.proc = HandlerProc;
  record.handler = std::move(proc);
  record.queue = CurrentQueue();
  std::lock_guard lock(Tree().mutex());
  return Tree().Add(std::move(record)).handle;
}

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* text, DWORD style, int32_t x,
                    int32_t y, int32_t width, int32_t height, HWND parentOrOwner, int32_t id,
                    void* createParams) {
  WindowRecord record;
  record.parent = ResolveParent(style, parentOrOwner, &record.owner);
  record.style = style;
  record.exStyle = exStyle;
  record.id = id;
  record.rect = RectOf(x, y, width, height);
  record.queue = CurrentQueue();
  HWND window = kNoWindow;
  {
    std::lock_guard lock(Tree().mutex());
    // Fails, without adding a record, when the class is not registered or a given child's parent
    // names no window.
    const WNDCLASS* windowClass = className == nullptr ? nullptr : Tree().FindClass(className);
    if (windowClass == nullptr) return kNoWindow;
    if (record.parent != kNoWindow && Tree().Find(record.parent) == nullptr) return kNoWindow;
    record.className = windowClass->lpszClassName;
    record.classStyle = windowClass->style;
    record.classCursor = windowClass->hCursor;
    record.proc = windowClass->lpfnWndProc;
    record.background = windowClass->hbrBackground;
    window = Tree().Add(std::move(record)).handle;
  }
  // Passing nullptr takes the pending hook and clears it, so each hook runs for exactly one
  // window, after its record exists and before any message reaches it.
  if (CreationHook hook = HookNextWindowCreation(nullptr)) hook(window);
  if ((style & WS_CHILD) == 0)
    CurrentDisplay().CreateNativeWindow(window, RectOf(x, y, width, height));
  CREATESTRUCT create{createParams, id,   parentOrOwner, height, width, y, x,
                      style,        text, className,     exStyle};
  const LPARAM createParam = reinterpret_cast<LPARAM>(&create);
  // A zero from WM_NCCREATE or kCreationFailed from WM_CREATE undoes the creation, and the caller
  // gets kNoWindow.
  if (SendMessage(window, WM_NCCREATE, 0, createParam) == 0 ||
      SendMessage(window, WM_CREATE, 0, createParam) == kCreationFailed) {
    Destroy(window);
    return kNoWindow;
  }
  // The window learns its starting size and position before it is shown.
  SendMessage(window, WM_SIZE, SIZE_RESTORED, MakeLParam(width, height));
  SendMessage(window, WM_MOVE, 0, MakeLParam(x, y));
  if ((style & WS_VISIBLE) != 0) {
    SendMessage(window, WM_SHOWWINDOW, 1, 0);
    InvalidateRect(window, nullptr, true);
    if ((style & WS_CHILD) == 0) CurrentDisplay().ShowNativeWindow(window, true);
  }
  return window;
}

CreationHook HookNextWindowCreation(CreationHook hook) {
  // The hook lives per UI thread; the previous hook is handed back to the caller.
  return std::exchange(UiThread::Current().Get<CreationHookOfThread>().hook, std::move(hook));
}

namespace {

bool Destroy(HWND window) {
  // Runs only once for each window and only on its owning thread, so the recursive calls below
  // return false for windows already on their way out.
  if (!MarkDestroying(window)) return false;
  ReleaseInputOf(window);
  ReleaseCaretOf(window);
  // Owned windows go first, before the owner gets WM_DESTROY; children go after it and before
  // WM_NCDESTROY.
  for (const HWND owned : OwnedWindows(window)) Destroy(owned);
  SendMessage(window, WM_DESTROY, 0, 0);
  DestroyChildren(window);
  SendMessage(window, WM_NCDESTROY, 0, 0);
  // After WM_DESTROY, in which a window may still set its context back.
  ReleaseInputContextsOf(window);
  Forget(window);
  return true;
}

}  // namespace

bool DestroyWindow(HWND window) {
  // A shown child leaves its place to be painted again.
  HWND exposed = kNoWindow;
  RECT placed{};
  {
    std::lock_guard lock(Tree().mutex());
    const WindowRecord* record = Tree().FindOrReport(window, "DestroyWindow");
    if (record == nullptr) return false;
    if (!OwnedByThisThread(*record)) {
      // A window may be destroyed only from the thread whose queue it was created on.
      ReportMisuse(Misuse::kOtherThread, "DestroyWindow");
      return false;
    }
    if ((record->style & WS_CHILD) != 0) {
      exposed = record->parent;
      placed = CoveredLocked(*record);
    }
  }
  if (!Destroy(window)) return false;
  // The parent is checked again since it may have been destroyed while its child was being
  // destroyed.
  if (exposed != kNoWindow && IsWindow(exposed)) ExposeIn(exposed, placed);
  return true;
}

bool IsWindow(HWND window) {
  return WithRecord(window, false, [](const WindowRecord&) { return true; });
}

LRESULT CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A null procedure answers 0.
  return proc == nullptr ? 0 : proc(window, message, wParam, lParam);
}

// The parent may choose first; over its client area the window under the
// cursor (wParam) then shows its class cursor, if its class has one. A
// parent asked for a child leaves the choice to the child.
LRESULT DefaultSetCursor(HWND window, WPARAM wParam, LPARAM lParam) {
  const HWND parent = GetAncestor(window, GA_PARENT);
  // A non-zero answer from any ancestor ends the search with 1.
  if (parent != kNoWindow && SendMessage(parent, WM_SETCURSOR, wParam, lParam) != 0) return 1;
  // Only the window actually under the cursor, with the cursor over its client area, sets its own
  // cursor; a parent asked on a child's behalf answers 0 here.
  if (static_cast<HWND>(wParam) != window || LowWord(lParam) != HTCLIENT) return 0;
  const HCURSOR cursor =
      WithRecord(window, HCURSOR{0}, [](const WindowRecord& r) { return r.classCursor; });
  // A class without a cursor leaves the cursor as it is and answers 0.
  if (cursor == 0) return 0;
  SetCursor(cursor);
  return 1;
}

namespace {

// A window that takes no input-method characters of its own gets them as
// the bytes a keyboard would have typed: a double-byte character as its
// lead byte and then its trail byte, each a WM_CHAR, in that order.
void DefaultImeChar(HWND window, WPARAM code) {
  // A code of 0x8A41 posts WM_CHAR 0x8A and then WM_CHAR 0x41; a code with a zero high byte, such
  // as 0x41, posts a single WM_CHAR.
  const auto lead = static_cast<uint8_t>((code >> 8) & 0xFF);
  if (lead != 0) PostMessage(window, WM_CHAR, lead, kKeyRepeatOne);
  PostMessage(window, WM_CHAR, code & 0xFF, kKeyRepeatOne);
}

LRESULT MenuDefault(WNDPROC lent, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The lent procedure may be null, in which case the message answers 0.
  return lent != nullptr ? lent(window, message, wParam, lParam) : 0;
}

}  // namespace

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages the input-method layer claims are answered there before any of the cases below.
  if (LRESULT ime = 0; DefImeMessage(window, message, wParam, lParam, &ime)) return ime;
  switch (message) {
    case WM_NCCREATE: {
      const char* text = CreateParamsOf(lParam)->lpszName;
      WithRecord(window, 0, [text](WindowRecord& r) {
        r.text = text == nullptr ? "" : text;
        return 0;
      });
      // Returning 1 lets CreateWindowEx go on to WM_CREATE.
      return 1;
    }
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      bool topLevel = false;
      const LRESULT set = WithRecord(window, 0, [text, &topLevel](WindowRecord& r) {
        r.text = text == nullptr ? "" : text;
        topLevel = (r.style & WS_CHILD) == 0;
        return 1;
      });
      // The native title is updated after the record's lock is released; a handle that names no
      // window answers 0.
      if (topLevel) CurrentDisplay().SetNativeTitle(window);
      return set;
    }
    case WM_GETTEXTLENGTH:
      return GetWindowTextLength(window);
    case WM_GETTEXT: {
      const std::string text = GetWindowText(window);
      // wParam is the buffer size including the terminator, so 0 leaves the buffer untouched. For
      // "hello" and wParam 4, "hel" and a terminator are written and 3 is returned.
      if (wParam == 0) return 0;
      const size_t copied = std::min<size_t>(text.size(), wParam - 1);
      char* buffer = reinterpret_cast<char*>(lParam);
      std::memcpy(buffer, text.data(), copied);
      buffer[copied] = '\0';
      return static_cast<LRESULT>(copied);
    }
    case WM_WINDOWPOSCHANGED: {
      const WINDOWPOS* pos = WindowPosOf(lParam);
      // SetWindowPos sets SWP_NOMOVE and SWP_NOSIZE when nothing changed, so WM_MOVE and WM_SIZE
      // are sent only for real changes.
      if ((pos->flags & SWP_NOMOVE) == 0)
        SendMessage(window, WM_MOVE, 0, MakeLParam(pos->x, pos->y));
      if ((pos->flags & SWP_NOSIZE) == 0) {
        SendMessage(window, WM_SIZE, IsZoomed(window) ? SIZE_MAXIMIZED : SIZE_RESTORED,
                    MakeLParam(pos->cx, pos->cy));
      }
      return 0;
    }
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_PAINT:
      return DefaultPaint(window);
    case WM_ERASEBKGND:
      return DefaultErase(window, reinterpret_cast<HDC>(wParam));
    case WM_ACTIVATE:
      // Focus already in a descendant of the window is left where it is.
      if (wParam != WA_INACTIVE && !IsChild(window, GetFocus())) SetFocus(window);
      return 0;
    case WM_SETCURSOR:
      return DefaultSetCursor(window, wParam, lParam);
    case WM_SYSCOMMAND:
      if ((wParam & kSysCommandMask) == SC_CLOSE) {
        SendMessage(window, WM_CLOSE, 0, 0);
        return 0;
      }
      // Other system commands go to the menu-key handling along with the system keys.
      [[fallthrough]];
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
      return MenuDefault(LentMenuKeys(), window, message, wParam, lParam);
    case WM_RBUTTONUP:
    case WM_KEYUP:
    case WM_CONTEXTMENU:
      return MenuDefault(LentContextMenu(), window, message, wParam, lParam);
    case WM_IME_CHAR:
      DefaultImeChar(window, wParam);
      return 0;
    case WM_MOUSEACTIVATE: {
      const HWND parent = GetAncestor(window, GA_PARENT);
      // A child passes the question up to its parent, so the top-level window's answer decides the
      // click.
      return parent == kNoWindow ? DefaultAnswer(message)
                                 : SendMessage(parent, message, wParam, lParam);
    }
    default:
      return 0;
  }
}

// ---- The tree -------------------------------------------------------------------

HWND GetParent(HWND window) {
  return WithRecord(window, kNoWindow, [](const WindowRecord& r) {
    // A child reports its parent and a top-level window reports its owner.
    return (r.style & WS_CHILD) != 0 ? r.parent : r.owner;
  });
}

bool IsChild(HWND parent, HWND window) {
  std::lock_guard lock(Tree().mutex());
  // The walk stops at the first top-level window, so ownership never makes a window a child; a
  // top-level `window` always gives false.
  for (const WindowRecord* r = Tree().Find(window); r != nullptr && (r->style & WS_CHILD) != 0;
       r = Tree().Find(r->parent)) {
    if (r->parent == parent) return true;
  }
  return false;
}

HWND GetAncestor(HWND window, UINT kind) {
  std::lock_guard lock(Tree().mutex());
  const WindowRecord* record = Tree().Find(window);
  if (record == nullptr) return kNoWindow;
  const bool child = (record->style & WS_CHILD) != 0;
  // GA_PARENT gives kNoWindow for a top-level window; kinds other than GA_PARENT and GA_ROOT also
  // give kNoWindow.
  if (kind == GA_PARENT) return child ? record->parent : kNoWindow;
  if (kind != GA_ROOT) return kNoWindow;
  while ((record->style & WS_CHILD) != 0) record = Tree().Find(record->parent);
  return record->handle;
}

HWND GetWindow(HWND window, UINT relation) {
  return WithRecord(window, kNoWindow, [relation](const WindowRecord& r) {
    if (relation == GW_OWNER) return r.owner;
    // The first child in the list is the topmost one.
    if (relation == GW_CHILD) return r.children.empty() ? kNoWindow : r.children.front();
    return SiblingLocked(r, relation);
  });
}

HWND GetNextWindow(HWND window, UINT relation) {
  if (relation != GW_HWNDNEXT && relation != GW_HWNDPREV) return kNoWindow;
  return GetWindow(window, relation);
}

HWND GetTopWindow(HWND parent) {
  std::lock_guard lock(Tree().mutex());
  // kNoWindow asks for the topmost top-level window; any other handle must name a window.
  if (parent != kNoWindow && Tree().Find(parent) == nullptr) return kNoWindow;
  const std::vector<HWND>& children = Tree().ChildrenOf(parent);
  return children.empty() ? kNoWindow : children.front();
}

HWND GetDlgItem(HWND parent, int32_t id) {
  std::lock_guard lock(Tree().mutex());
  if (Tree().Find(parent) == nullptr) return kNoWindow;
  // Only direct children are searched; when ids repeat, the topmost match wins.
  for (const HWND child : Tree().ChildrenOf(parent)) {
    if (Tree().Find(child)->id == id) return child;
  }
  return kNoWindow;
}

int32_t GetDlgCtrlID(HWND window) {
  return WithRecord(window, 0, [](const WindowRecord& r) { return r.id; });
}

// ---- Attributes ---------------------------------------------------------------

LONG_PTR GetWindowLongPtr(HWND window, int index) {
  return WithCallersRecord(window, "GetWindowLongPtr", LONG_PTR{0},
                           [index](const WindowRecord& r) -> LONG_PTR {
                             switch (index) {
                               case GWLP_WNDPROC:
                                 return reinterpret_cast<LONG_PTR>(r.proc);
                               case GWLP_HWNDPARENT:
                                 // The same answer GetParent gives.
                                 return (r.style & WS_CHILD) != 0 ? r.parent : r.owner;
                               case GWL_STYLE:
                                 return r.style;
                               case GWL_EXSTYLE:
                                 return r.exStyle;
                               case GWLP_USERDATA:
                                 return r.userData;
                               case GWL_ID:
                                 return r.id;
                               default:
                                 return 0;
                             }
                           });
}

LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value) {
  // The old value is read through GetWindowLongPtr, which reports a handle that names no window,
  // and the new one is written under a second lock. GWLP_HWNDPARENT and unknown indexes return the
  // old value and change nothing.
  const LONG_PTR previous = GetWindowLongPtr(window, index);
  WithRecord(window, 0, [index, value](WindowRecord& r) {
    switch (index) {
      case GWLP_WNDPROC:
        r.proc = reinterpret_cast<WNDPROC>(value);
        break;
      case GWL_STYLE:
        r.style = static_cast<DWORD>(value);
        break;
      case GWL_EXSTYLE:
        r.exStyle = static_cast<DWORD>(value);
        break;
      case GWLP_USERDATA:
        r.userData = value;
        break;
      case GWL_ID:
        r.id = static_cast<int32_t>(value);
        break;
      default:
        break;
    }
    return 0;
  });
  return previous;
}

bool GetClassName(HWND window, std::string* className) {
  return WithRecord(window, false, [className](const WindowRecord& r) {
    *className = r.className;
    return true;
  });
}

bool SetWindowText(HWND window, const char* text) {
  return WithCallersRecord(window, "SetWindowText", false,
                           [](const WindowRecord&) { return true; }) &&
         SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

std::string GetWindowText(HWND window) {
  // Reads the stored text directly rather than sending WM_GETTEXT.
  return WithCallersRecord(window, "GetWindowText", std::string(),
                           [](const WindowRecord& r) { return r.text; });
}

int32_t GetWindowTextLength(HWND window) {
  return WithRecord(window, 0,
                    [](const WindowRecord& r) { return static_cast<int32_t>(r.text.size()); });
}

bool SetProp(HWND window, const char* name, HANDLE value) {
  if (name == nullptr) return false;
  return WithRecord(window, false, [name, value](WindowRecord& r) {
    // A name already present has its value replaced.
    r.properties[name] = value;
    return true;
  });
}

HANDLE GetProp(HWND window, const char* name) {
  if (name == nullptr) return 0;
  return WithRecord(window, HANDLE{0}, [name](const WindowRecord& r) {
    const auto it = r.properties.find(name);
    return it == r.properties.end() ? HANDLE{0} : it->second;
  });
}

HANDLE RemoveProp(HWND window, const char* name) {
  if (name == nullptr) return 0;
  return WithRecord(window, HANDLE{0}, [name](WindowRecord& r) {
    const auto it = r.properties.find(name);
    if (it == r.properties.end()) return HANDLE{0};
    const HANDLE value = it->second;
    r.properties.erase(it);
    return value;
  });
}

// ---- State and placement ----------------------------------------------------------

bool ShowWindow(HWND window, int command) {
  // The show state is applied before the handle is checked or the visibility compared.
  ApplyShowState(window, command);
  const bool show = command != SW_HIDE;
  const std::optional<bool> wasVisible = WithCallersRecord(
      window, "ShowWindow", std::optional<bool>(),
      [](const WindowRecord& r) { return std::optional<bool>((r.style & WS_VISIBLE) != 0); });
  if (!wasVisible) return false;
  // Returns the window's own previous WS_VISIBLE flag, ignoring ancestors; when nothing changes,
  // no message is sent.
  if (*wasVisible == show) return *wasVisible;
  SendMessage(window, WM_SHOWWINDOW, show ? 1 : 0, 0);
  RECT placed;
  const bool topLevel = WithRecord(window, false, [show, &placed](WindowRecord& r) {
    // The covered area is taken before the flag changes, while a window being hidden still covers
    // it.
    placed = CoveredLocked(r);
    r.style = show ? (r.style | WS_VISIBLE) : (r.style & ~WS_VISIBLE);
    return (r.style & WS_CHILD) == 0;
  });
  if (topLevel) CurrentDisplay().ShowNativeWindow(window, show);
  if (show) {
    // A window that comes on the screen has its background erased before
    // ShowWindow returns, so a window that readies itself on its first
    // erase takes the keys already queued for it. Under a hidden parent it
    // waits for the parent's showing, when it has its final size.
    if (IsWindowVisible(window)) {
      RedrawWindow(window, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_ERASENOW);
    } else {
      // The invalidation waits, and painting happens once the window is shown.
      InvalidateRect(window, nullptr, true);
    }
    if (topLevel && Activates(command)) SetActiveWindow(window);
  } else {
    // A hidden top-level window gives up its input, and the area it covered in its parent paints
    // again.
    if (topLevel) ReleaseInputOf(window);
    ExposeUnder(window, placed);
  }
  return *wasVisible;
}

bool IsWindowVisible(HWND window) {
  std::lock_guard lock(Tree().mutex());
  const WindowRecord* record = Tree().Find(window);
  return record != nullptr && VisibleLocked(*record);
}

bool EnableWindow(HWND window, bool enable) {
  const std::optional<bool> wasDisabled =
      WithCallersRecord(window, "EnableWindow", std::optional<bool>(), [enable](WindowRecord& r) {
        const bool disabled = (r.style & WS_DISABLED) != 0;
        r.style = enable ? (r.style & ~WS_DISABLED) : (r.style | WS_DISABLED);
        return std::optional<bool>(disabled);
      });
  if (!wasDisabled) return false;
  // WM_ENABLE is sent only when the state changes: a disabled window asked to enable has
  // wasDisabled equal to enable. The previous disabled state is returned.
  if (*wasDisabled == enable) SendMessage(window, WM_ENABLE, enable ? 1 : 0, 0);
  return *wasDisabled;
}

bool IsWindowEnabled(HWND window) {
  return WithRecord(window, false,
                    [](const WindowRecord& r) { return (r.style & WS_DISABLED) == 0; });
}

bool SetWindowPos(HWND window, HWND insertAfter, int32_t x, int32_t y, int32_t width,
                  int32_t height, UINT flags) {
  WINDOWPOS pos{window, insertAfter, x, y, width, height, flags};
  bool topLevel = false;
  RECT placed;
  RECT before;
  RECT covered;
  bool restacked = false;
  const bool found = WithCallersRecord(window, "SetWindowPos", false, [&](WindowRecord& r) {
    before = r.rect;
    // The old covered area is taken before the rect changes so the place the window leaves can be
    // painted again.
    covered = CoveredLocked(r);
    // A position or size equal to the current one counts as unchanged, and the current values
    // replace the ones passed in, so WM_WINDOWPOSCHANGED carries the real result.
    if ((flags & SWP_NOMOVE) != 0 || (r.rect.left == x && r.rect.top == y)) {
      pos.flags |= SWP_NOMOVE;
      pos.x = r.rect.left;
      pos.y = r.rect.top;
    }
    if ((flags & SWP_NOSIZE) != 0 || (r.rect.Width() == width && r.rect.Height() == height)) {
      pos.flags |= SWP_NOSIZE;
      pos.cx = r.rect.Width();
      pos.cy = r.rect.Height();
    }
    r.rect = RectOf(pos.x, pos.y, pos.cx, pos.cy);
    if ((flags & SWP_NOZORDER) == 0) restacked = PlaceInZOrderLocked(r, insertAfter);
    topLevel = (r.style & WS_CHILD) == 0;
    placed = r.rect;
    return true;
  });
  if (!found) return false;
  // Showing uses SW_SHOWNA, so SWP_SHOWWINDOW never activates the window.
  if ((flags & SWP_SHOWWINDOW) != 0) ShowWindow(window, SW_SHOWNA);
  if ((flags & SWP_HIDEWINDOW) != 0) ShowWindow(window, SW_HIDE);
  if (topLevel) CurrentDisplay().MoveNativeWindow(window, placed);
  // Restacked in place, the window and the siblings it passed show
  // different parts of themselves there.
  if (placed != before || restacked) {
    ExposeUnder(window, covered);
    InvalidateRect(window, nullptr, true);
  }
  // DefWindowProc turns this message into WM_MOVE and WM_SIZE according to the adjusted flags.
  SendMessage(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  return true;
}

bool MoveWindow(HWND window, int32_t x, int32_t y, int32_t width, int32_t height, bool) {
  // The repaint argument is ignored, and SWP_NOZORDER keeps the window's place among its siblings.
  return SetWindowPos(window, HWND_TOP, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool SetWindowRgn(HWND window, UniqueRegion region, bool redraw) {
  RECT placed;
  bool topLevel = false;
  const bool found = WithCallersRecord(window, "SetWindowRgn", false,
                                       [&region, &placed, &topLevel](WindowRecord& r) {
                                         placed = CoveredLocked(r);
                                         // The window takes ownership of the region, and a null
                                         // region removes the shape; the pending update area is
                                         // clipped to the new shape.
                                         r.shape = std::move(region);
                                         if (r.shape)
                                           r.update.Combine(*r.shape, Region::Operation::kAnd);
                                         topLevel = (r.style & WS_CHILD) == 0;
                                         return true;
                                       });
  if (!found) return false;
  if (topLevel) CurrentDisplay().ShapeNativeWindow(window);
  if (redraw) {
    ExposeUnder(window, placed);
    InvalidateRect(window, nullptr, true);
  }
  return true;
}

int GetWindowRgn(HWND window, HRGN region) {
  if (region == nullptr) return ERROR;
  return WithCallersRecord(window, "GetWindowRgn", ERROR, [region](const WindowRecord& r) {
    // A window without a shape gives ERROR; otherwise the shape is copied into the caller's region
    // and its kind is returned.
    if (!r.shape) return ERROR;
    *region = *r.shape;
    return region->Kind();
  });
}

bool GetWindowRect(HWND window, RECT* rect) {
  std::lock_guard lock(Tree().mutex());
  const WindowRecord* record = Tree().FindOrReport(window, "GetWindowRect");
  if (record == nullptr || rect == nullptr) return false;
  const POINT origin = ScreenOriginLocked(window);
  *rect = RectOf(origin.x, origin.y, record->rect.Width(), record->rect.Height());
  return true;
}

bool GetClientRect(HWND window, RECT* rect) {
  return rect != nullptr &&
         WithCallersRecord(window, "GetClientRect", false, [rect](const WindowRecord& r) {
           *rect = RectOf(0, 0, r.rect.Width(), r.rect.Height());
           return true;
         });
}

int32_t MapWindowPoints(HWND from, HWND to, POINT* points, uint32_t count) {
  std::lock_guard lock(Tree().mutex());
  // kNoWindow stands for the screen. The return packs dx into the low 16 bits and dy into the high
  // 16: dx 10 and dy -5 give 0xFFFB000A.
  const POINT fromOrigin = from == kNoWindow ? POINT{} : ScreenOriginLocked(from);
  const POINT toOrigin = to == kNoWindow ? POINT{} : ScreenOriginLocked(to);
  const int32_t dx = fromOrigin.x - toOrigin.x;
  const int32_t dy = fromOrigin.y - toOrigin.y;
  for (uint32_t i = 0; i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return static_cast<int32_t>(static_cast<uint32_t>(dx & 0xFFFF) |
                              (static_cast<uint32_t>(dy & 0xFFFF) << 16));
}

bool ClientToScreen(HWND window, POINT* point) {
  if (!IsWindow(window) || point == nullptr) return false;
  MapWindowPoints(window, kNoWindow, point, 1);
  return true;
}

bool ScreenToClient(HWND window, POINT* point) {
  if (!IsWindow(window) || point == nullptr) return false;
  MapWindowPoints(kNoWindow, window, point, 1);
  return true;
}

HWND WindowFromPoint(POINT point) {
  // Only visible, enabled windows can be found under a point.
  constexpr UINT kReachable = CWP_SKIPINVISIBLE | CWP_SKIPDISABLED;
  std::lock_guard lock(Tree().mutex());
  HWND found = kNoWindow;
  // Starting from the top-level windows, each step finds the topmost child under the point and
  // converts the point into that child's coordinates, so the deepest window is returned, or
  // kNoWindow when no top-level window is under the point.
  for (HWND child = ChildAtLocked(found, point, kReachable); child != kNoWindow;
       child = ChildAtLocked(found, point, kReachable)) {
    point.x -= Tree().Find(child)->rect.left;
    point.y -= Tree().Find(child)->rect.top;
    found = child;
  }
  return found;
}

HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
  std::lock_guard lock(Tree().mutex());
  const WindowRecord* record = Tree().Find(parent);
  if (record == nullptr) return kNoWindow;
  // The point is in the parent's coordinates; one outside the parent gives kNoWindow, and one over
  // no matching direct child gives the parent itself.
  if (!InShape(*record, point)) return kNoWindow;
  const HWND child = ChildAtLocked(parent, point, flags);
  return child == kNoWindow ? parent : child;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
  return ChildWindowFromPointEx(parent, point, CWP_ALL);
}

}  // namespace platform
