/*
 * Keeps an image list as one icon size and a growing vector of icon handles; drawing an entry
 * passes its handle and the list's size to DrawIconEx.
 */
#include "platform/image_list.h"

#include <vector>

namespace platform {

struct ImageList {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<HICON> icons;
};

HIMAGELIST ImageList_Create(int32_t width, int32_t height, uint32_t, int32_t, int32_t) {
  // Only positive sizes make a list, which the caller owns until ImageList_Destroy.
  if (width <= 0 || height <= 0) return nullptr;
  return new ImageList{width, height, {}};
}

bool ImageList_Destroy(HIMAGELIST list) {
  if (list == nullptr) return false;
  delete list;
  return true;
}

bool ImageList_GetIconSize(HIMAGELIST list, int32_t* width, int32_t* height) {
  if (list == nullptr || width == nullptr || height == nullptr) return false;
  *width = list->width;
  *height = list->height;
  return true;
}

int32_t ImageList_AddIcon(HIMAGELIST list, HICON icon) {
  if (list == nullptr || icon == 0) return -1;
  list->icons.push_back(icon);
  // Answers the new icon's index, 0 for the first; a null list or icon gives -1.
  return static_cast<int32_t>(list->icons.size()) - 1;
}

int32_t ImageList_GetImageCount(HIMAGELIST list) {
  return list != nullptr ? static_cast<int32_t>(list->icons.size()) : 0;
}

bool ImageList_Draw(HIMAGELIST list, int32_t index, HDC dc, int32_t x, int32_t y, UINT) {
  // An index outside 0 to count - 1 draws nothing and answers false.
  if (list == nullptr || index < 0 || index >= ImageList_GetImageCount(list)) return false;
  return DrawIconEx(dc, x, y, list->icons[static_cast<size_t>(index)], list->width, list->height, 0,
                    nullptr, DI_NORMAL);
}

}  // namespace platform
