// Check boxes that stand for the bits of a settings dialog's flag word:
// each box checked when its bit is set, and the word built from the boxes.
#pragma once

#include <cstdint>
#include <span>

#include "platform/button.h"
#include "platform/dialog.h"

struct FlagBox {
  uint32_t bit;
  int id;
};

inline void CheckFlagBoxes(platform::HWND dialog, std::span<const FlagBox> boxes, uint32_t flags) {
  for (const FlagBox& box : boxes)
    platform::CheckDlgButton(
        dialog, box.id, (flags & box.bit) != 0 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
}

// Disabled boxes count with their check marks.
inline uint32_t ReadFlagBoxes(platform::HWND dialog, std::span<const FlagBox> boxes) {
  uint32_t flags = 0;
  for (const FlagBox& box : boxes)
    if (platform::IsDlgButtonChecked(dialog, box.id) == platform::BST_CHECKED) flags |= box.bit;
  return flags;
}
