/*
 * Lends a module a table of five input-context functions. Each one wraps an IMM call and gives its
 * bool result back as 1 or 0. The table lives in a desktop slot, so the pointer handed out stays
 * valid for as long as that desktop holds it.
 */
#include "platform/ime_control_host.h"

#include "platform/desktop.h"
#include "platform/imm.h"
#include "platform/imm_words.h"

namespace platform {

namespace {

uint32_t GetContext(uint32_t window) { return ImmGetContext(window); }

int ReleaseContext(uint32_t window, uint32_t context) {
  return ImmReleaseContext(window, context) ? 1 : 0;
}

int GetOpenStatus(uint32_t context) { return ImmGetOpenStatus(context) ? 1 : 0; }

// The property is asked of the current thread's keyboard layout.
uint32_t GetProperty(uint32_t index) { return ImmGetProperty(GetKeyboardLayout(0), index); }

int SetCompositionString(uint32_t context, uint32_t index, const void* block, uint32_t bytes) {
  // No reading block is passed along.
  return ImmSetCompositionStringA(context, index, block, bytes, nullptr, 0) ? 1 : 0;
}

// Kept on the desktop, as the module it is lent to is.
struct LentInputContexts {
  static constexpr DesktopSlot kSlot = DesktopSlot::kImeControlHost;
  const ImeControlHost host{&GetContext, &ReleaseContext, &GetOpenStatus, &GetProperty,
                            &SetCompositionString};
};

}  // namespace

extern "C" const ImeControlHost* LexoraImeControlHost() {
  return &Desktop::Current().Get<LentInputContexts>().host;
}

}  // namespace platform
