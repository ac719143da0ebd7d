// The sort key of the program's sorted lists (the documents and the
// registered words): the column's key in the low 16 bits and the order
// above them; 0 for the list's own order.
#pragma once

#include <string>

#include "platform/window_message.h"

inline constexpr platform::DWORD kSortKeyMask = 0xFFFF;
inline constexpr platform::DWORD kSortAscending = 0x10000;
inline constexpr platform::DWORD kSortDescending = 0x20000;

// The lists' text order: ASCII letters folded, double-byte characters
// compared as bytes.
int CompareSortTexts(const std::string& first, const std::string& second);
