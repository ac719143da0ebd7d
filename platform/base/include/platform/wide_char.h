// Text between the ANSI code page (CP932) and UTF-16, as the calls that
// hand text to libraries of the UTF-16 world take it.
#pragma once

#include <cstdint>

#include "platform/windef.h"

namespace platform {

using WCHAR = char16_t;

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT kCodePage932 = 932;
inline constexpr DWORD MB_PRECOMPOSED = 0x00000001;

// `length` -1 converts up to and with the NUL. For `size` 0 the units
// (bytes) needed, else those written; 0 when the text does not convert,
// the code page is not CP_ACP or 932, or the result does not fit.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* text, int length, WCHAR* wide,
                        int size);
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* wide, int length, char* text,
                        int size, const char* defaultChar, int* usedDefault);

}  // namespace platform
