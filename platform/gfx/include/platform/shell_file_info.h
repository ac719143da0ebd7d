// The shell's small icons for file types: one image list for the whole
// process (the system's, never destroyed by its users) and an index in it
// for each file type, asked for by a name such as "*.txt" without the file
// having to exist. The list holds the desktop theme's picture of each type
// seen; a type keeps its index for the life of the process, and names
// differing only in ASCII case are the same type.
#pragma once

#include <cstdint>

#include "platform/image_list.h"
#include "platform/windef.h"

namespace platform {

inline constexpr UINT SHGFI_SMALLICON = 0x000001;
// The name's type alone counts; the file is not looked at.
inline constexpr UINT SHGFI_USEFILEATTRIBUTES = 0x000010;
inline constexpr UINT SHGFI_SYSICONINDEX = 0x004000;

inline constexpr int32_t kShellSmallIconSize = 16;

struct SHFILEINFOA {
  void* hIcon = nullptr;
  int32_t iIcon = 0;
  DWORD dwAttributes = 0;
  char szDisplayName[260] = {};
  char szTypeName[80] = {};
};

// With SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES: `info`'s iIcon the
// index of the name's type (its extension, from the last "."), and the
// answer the system's small image list; 0 for any other request.
uintptr_t SHGetFileInfo(const char* path, DWORD attributes, SHFILEINFOA* info, UINT size,
                        UINT flags);

}  // namespace platform
