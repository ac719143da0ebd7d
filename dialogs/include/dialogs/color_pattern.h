// A named pair of colours the user picks for the document or for the
// input method's composition: the record of the program's colour-pattern
// tables, shown by name in the settings dialogs.
#pragma once

#include "platform/windef.h"

inline constexpr int kColorPatternNameSize = 64;

struct ColorPattern {
  char name[kColorPatternNameSize] = {};  // NUL-terminated
  platform::COLORREF first = 0;           // background or paper
  platform::COLORREF second = 0;          // text
};
static_assert(sizeof(ColorPattern) == 72);
