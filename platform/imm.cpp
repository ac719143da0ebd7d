/*
 * Keeps every input context of the process in one table behind one mutex, so windows of any thread
 * reach the same contexts. Handles count up from 1, which leaves 0 for none. A top-level window's
 * own context is made the first time ContextOf needs it, and an association, even one with none,
 * takes precedence over it. Destroying or releasing a context sets the associations that named it
 * to none, and open-status changes notify the context's last user.
 */
#include "platform/imm.h"

#include <map>
#include <mutex>
#include <set>

#include "platform/window.h"

namespace platform {

namespace {

struct InputContext {
  bool open = false;
  // The window that last asked for it: the one told of its changes.
  HWND user = kNoWindow;
};

// Contexts are process-wide: a window of any thread may be given one.
struct ContextTable {
  std::mutex mutex;
  // Handles are not reused until ResetInputContexts starts again at 1.
  HIMC next = 1;
  std::map<HIMC, InputContext> contexts;
  // A top-level window's own context.
  std::map<HWND, HIMC> owned;
  // A window's association where it is not its top-level window's own
  // (kNoInputContext: none).
  std::map<HWND, HIMC> associated;

  HIMC Create() {
    const HIMC handle = next++;
    contexts.emplace(handle, InputContext{});
    return handle;
  }

  HIMC OwnedBy(HWND topLevel) {
    const auto found = owned.find(topLevel);
    if (found != owned.end()) return found->second;
    return owned.emplace(topLevel, Create()).first->second;
  }

  bool IsOwned(HIMC context) const {
    for (const auto& [window, handle] : owned)
      if (handle == context) return true;
    return false;
  }

  HIMC ContextOf(HWND window) {
    const auto found = associated.find(window);
    if (found != associated.end()) return found->second;
    // When there is no root window, the window counts as its own top-level window.
    const HWND top = GetAncestor(window, GA_ROOT);
    return OwnedBy(top == kNoWindow ? window : top);
  }
};

ContextTable& Table() {
  static ContextTable table;
  return table;
}

}  // namespace

HIMC ImmCreateContext() {
  std::lock_guard lock(Table().mutex);
  return Table().Create();
}

bool ImmDestroyContext(HIMC context) {
  ContextTable& table = Table();
  std::lock_guard lock(table.mutex);
  // A window's own context goes only with ReleaseInputContextsOf.
  if (!table.contexts.contains(context) || table.IsOwned(context)) return false;
  table.contexts.erase(context);
  for (auto& [window, handle] : table.associated)
    if (handle == context) handle = kNoInputContext;
  return true;
}

HIMC ImmGetContext(HWND window) {
  if (!IsWindow(window)) return kNoInputContext;
  ContextTable& table = Table();
  std::lock_guard lock(table.mutex);
  const HIMC context = table.ContextOf(window);
  // The asking window becomes the one notified of open-status changes.
  if (context != kNoInputContext) table.contexts[context].user = window;
  return context;
}

bool ImmReleaseContext(HWND window, HIMC context) {
  std::lock_guard lock(Table().mutex);
  // Releasing changes nothing; it only checks that the window and the context still exist.
  return IsWindow(window) && Table().contexts.contains(context);
}

HIMC ImmAssociateContext(HWND window, HIMC context) {
  if (!IsWindow(window)) return kNoInputContext;
  ContextTable& table = Table();
  std::lock_guard lock(table.mutex);
  if (context != kNoInputContext && !table.contexts.contains(context)) return kNoInputContext;
  // Asking for the previous context can create the top-level window's own context.
  const HIMC previous = table.ContextOf(window);
  // Stored even when 0, so that the window takes no input method rather than falling back to its
  // top-level window's context.
  table.associated[window] = context;
  return previous;
}

bool ImmGetOpenStatus(HIMC context) {
  std::lock_guard lock(Table().mutex);
  const auto found = Table().contexts.find(context);
  return found != Table().contexts.end() && found->second.open;
}

bool ImmSetOpenStatus(HIMC context, bool open) {
  HWND told = kNoWindow;
  {
    std::lock_guard lock(Table().mutex);
    const auto found = Table().contexts.find(context);
    if (found == Table().contexts.end()) return false;
    // Setting the status the context already has succeeds without notifying anyone.
    if (found->second.open == open) return true;
    found->second.open = open;
    told = found->second.user;
  }
  // Told outside the lock: the window may ask the context again.
  if (IsWindow(told)) SendMessage(told, WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0);
  return true;
}

void ReleaseInputContextsOf(HWND window) {
  ContextTable& table = Table();
  std::lock_guard lock(table.mutex);
  table.associated.erase(window);
  const auto found = table.owned.find(window);
  if (found == table.owned.end()) return;
  const HIMC context = found->second;
  table.owned.erase(found);
  table.contexts.erase(context);
  for (auto& [other, handle] : table.associated)
    if (handle == context) handle = kNoInputContext;
}

void ResetInputContexts() {
  ContextTable& table = Table();
  std::lock_guard lock(table.mutex);
  table.contexts.clear();
  table.owned.clear();
  table.associated.clear();
  table.next = 1;
}

}  // namespace platform
