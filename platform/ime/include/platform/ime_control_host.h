// What the program lends the IME-control module it loads by name
// ("DADOVADU.DLL"): the module links none of the platform, so the input
// contexts and the input method behind them are reached through one table
// the program exports under kImeControlHostSymbol. A program that loads
// the module links with lexora_ime_control_host (platform/CMakeLists.txt).
#pragma once

#include <cstdint>

namespace platform {

inline constexpr const char* kImeControlHostSymbol = "LexoraImeControlHost";

extern "C" {

// The IMM calls the module makes, as imm.h and imm_words.h define them;
// handles and flags are 32-bit values and truth is nonzero.
struct ImeControlHost {
  uint32_t (*getContext)(uint32_t window);
  int (*releaseContext)(uint32_t window, uint32_t context);
  int (*getOpenStatus)(uint32_t context);
  // ImmGetProperty of the keyboard layout in use.
  uint32_t (*getProperty)(uint32_t index);
  // ImmSetCompositionStringA with a block and no reading.
  int (*setCompositionString)(uint32_t context, uint32_t index, const void* block, uint32_t bytes);
};

using ImeControlHostFn = const ImeControlHost* (*)();

// The program's table.
const ImeControlHost* LexoraImeControlHost();
}

}  // namespace platform
