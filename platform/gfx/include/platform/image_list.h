// Image lists: pictures of one size, by index, as a list view is handed
// them for its items. Each picture is an icon (icons.h), drawn at the
// list's size.
#pragma once

#include <cstdint>

#include "platform/icons.h"

namespace platform {

struct ImageList;
using HIMAGELIST = ImageList*;

// nullptr for a size that is not positive.
HIMAGELIST ImageList_Create(int32_t width, int32_t height, uint32_t flags, int32_t initial,
                            int32_t grow);
bool ImageList_Destroy(HIMAGELIST list);
bool ImageList_GetIconSize(HIMAGELIST list, int32_t* width, int32_t* height);
// Adds the icon at the end; answers its index, -1 for no list or icon.
int32_t ImageList_AddIcon(HIMAGELIST list, HICON icon);
int32_t ImageList_GetImageCount(HIMAGELIST list);

inline constexpr UINT ILD_NORMAL = 0x0000;
// Draws picture `index` at (x, y) in the list's size; false for an index
// the list does not hold.
bool ImageList_Draw(HIMAGELIST list, int32_t index, HDC dc, int32_t x, int32_t y, UINT style);

}  // namespace platform
