// Files dropped on a window from the desktop's file manager. A window that
// says it takes them (DragAcceptFiles) is posted WM_DROPFILES with a
// handle to the list of their paths in its wParam; the window reads them
// with DragQueryFile and gives the list back with DragFinish. The list is
// a global memory block laid out as the shell lays it out: a DROPFILES
// header, then the paths (system paths, CP932), each ended by a NUL, and
// one NUL more.
#pragma once

#include <string>
#include <vector>

#include "platform/global_memory.h"
#include "platform/kernel_objects.h"
#include "platform/window.h"

namespace platform {

inline constexpr UINT WM_DROPFILES = 0x0233;
inline constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;

using HDROP = HGLOBAL;

struct DROPFILES {
  DWORD pFiles = sizeof(DROPFILES);  // where the paths start in the block
  POINT pt;                          // the drop point, in the window's client area
  BOOL fNC = 0;                      // dropped on the non-client area
  BOOL fWide = 0;                    // the paths are UTF-16 (never here)
};

// Sets or clears WS_EX_ACCEPTFILES.
void DragAcceptFiles(HWND window, BOOL accept);
// The window itself, or the nearest window it lies in, that takes dropped
// files; kNoWindow when none does.
HWND FileDropWindowOf(HWND window);

// The paths and the drop point as a list a window is handed; kNullGlobal
// for no paths, or when the block cannot be had.
HDROP MakeDroppedFiles(const std::vector<std::string>& paths, POINT point);

inline constexpr UINT kDroppedFileCount = 0xFFFFFFFF;
// With index kDroppedFileCount: how many paths the list holds. With a
// null buffer: the length of the index'th path. Otherwise copies the path,
// cut to size - 1 bytes, with its NUL, and answers the bytes copied
// without the NUL. 0 for a path past the last or a handle that is no list.
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size);
// The drop point; FALSE when it was on the non-client area.
BOOL DragQueryPoint(HDROP drop, POINT* point);
// Frees the list.
void DragFinish(HDROP drop);

}  // namespace platform
