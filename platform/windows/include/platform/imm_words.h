// Keyboard layouts and the user dictionary of the input method behind
// them. While an input method is installed, the active layout is its own
// (kImeKeyboardLayout) unless another was activated; the IME calls below
// answer for that layout only, through the installed input method's
// dictionary (word_dictionary.h). Texts are CP932.
#pragma once

#include <cstdint>

#include "platform/word_dictionary.h"

namespace platform {

using HKL = uint32_t;
// The Japanese keyboard with the installed input method, and without one.
inline constexpr HKL kImeKeyboardLayout = 0xE0010411;
inline constexpr HKL kJapaneseKeyboardLayout = 0x04110411;

// The active layout (the thread is not looked at: there is one for the
// process).
HKL GetKeyboardLayout(DWORD thread);
// Activates one of the two layouts above (the input method's only while
// one is installed) and answers the one active before; 0 and no change
// for any other.
HKL ActivateKeyboardLayout(HKL layout, UINT flags);

// The layout's input method's description: for `size` 0 its length in
// bytes, else the bytes copied, cut to whole characters to leave room
// for the NUL that ends them. 0 for a layout without an input method.
UINT ImmGetDescriptionA(HKL layout, char* description, UINT size);

// The layout's input method's IGP_* property (imm.h); 0 for a layout
// without an input method.
DWORD ImmGetProperty(HKL layout, DWORD index);

// ImmConfigureIMEA's modes.
inline constexpr DWORD IME_CONFIG_GENERAL = 1;
// Opens the layout's input method's own properties over `owner`. The
// input methods here keep no properties of their own to show, so the
// answer is false and nothing opens.
bool ImmConfigureIMEA(HKL layout, HWND owner, DWORD mode, void* data);

inline constexpr UINT STYLE_DESCRIPTION_SIZE = 32;
struct STYLEBUFA {
  DWORD dwStyle = 0;
  char szDescription[STYLE_DESCRIPTION_SIZE] = {};
};

// For `count` 0 the number of word styles; else the first `count` copied
// (descriptions cut to 31 bytes at a character) and their number.
UINT ImmGetRegisterWordStyleA(HKL layout, UINT count, STYLEBUFA* styles);
// False for a layout without a dictionary, an empty reading or word, or
// a word the dictionary refused.
bool ImmRegisterWordA(HKL layout, const char* reading, DWORD style, const char* word);
bool ImmUnregisterWordA(HKL layout, const char* reading, DWORD style, const char* word);

// Called with each registered word that passes the filters; 0 stops.
using REGISTERWORDENUMPROCA = int (*)(const char* reading, DWORD style, const char* word,
                                      void* data);
// Each registered word whose reading and word equal the given ones (null:
// any) and whose style does (0: any) goes to `callback`; answers its last
// answer, 0 when no word went.
UINT ImmEnumRegisterWordA(HKL layout, REGISTERWORDENUMPROCA callback, const char* reading,
                          DWORD style, const char* word, void* data);

}  // namespace platform
