// The entry points of the maker's IME-control module ("DADOVADU.DLL"),
// through which the program has the input method reconvert text it
// chooses: their names and the signatures under which they are bound.
// The module exports them with C linkage; ours reaches the input method
// through the program (ime_control_host.h).
#pragma once

#include <cstdint>

namespace platform::ime_control_module {

inline constexpr const char* kModule = "DADOVADU.DLL";

inline constexpr const char* kCanReconvert = "ZNCanIMEReconvert";
inline constexpr const char* kReconvert = "ZNIMEReconvert";

extern "C" {
// Nonzero, with nonzero in `answer`, when the input method of the
// window's input context would reconvert text now.
using CanReconvertFn = int (*)(uint32_t window, int* answer);
// Has the input method of the window's context reconvert `text` (CP932);
// nonzero when it took it.
using ReconvertFn = int (*)(uint32_t window, const char* text);
}

}  // namespace platform::ime_control_module
