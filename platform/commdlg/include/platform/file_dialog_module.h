// The entry points of the maker's file-dialog module ("ZEREVAD.dll"):
// their names and the signatures under which they are bound. The module
// exports them with C linkage; ours runs the program's keyboard choosers
// (file_chooser_host.h).
#pragma once

#include <cstdint>

namespace platform::file_dialog_module {

inline constexpr const char* kModule = "ZEREVAD.DLL";

inline constexpr const char* kCreate = "FileDlg_Create";
inline constexpr const char* kDoModal = "FileDlg_DoModal";
inline constexpr const char* kGetSelectedCount = "FileDlg_GetSelectedCount";
inline constexpr const char* kGetPathName = "FileDlg_GetPathName";
inline constexpr const char* kGetExtendedStyle = "FileDlg_GetExtendedStyle";
inline constexpr const char* kSetExtendedStyle = "FileDlg_SetExtendedStyle";
inline constexpr const char* kSetWindowText = "FileDlg_SetWindowText";
inline constexpr const char* kMessageWnd = "FileDlg_MessageWnd";
inline constexpr const char* kDelete = "FileDlg_Delete";
inline constexpr const char* kFolderCreate = "FolderDlg_Create";
inline constexpr const char* kFolderSetWindowText = "FolderDlg_SetWindowText";
inline constexpr const char* kFolderDoModal = "FolderDlg_DoModal";
inline constexpr const char* kFolderGetPathName = "FolderDlg_GetPathName";
inline constexpr const char* kFolderDelete = "FolderDlg_Delete";

// Items of the style record.
inline constexpr uint32_t kStyleOptions = 1;
inline constexpr uint32_t kStyleLibrary = 4;
inline constexpr uint32_t kStyleCheck = 8;

// Option bits (item 1).
inline constexpr uint32_t kOptionMultiSelect = 0x1;
inline constexpr uint32_t kOptionCreatePrompt = 0x2;
inline constexpr uint32_t kOptionFileMustExist = 0x4;
inline constexpr uint32_t kOptionOverwritePrompt = 0x8;
// Refuses a file that exists, saying "<path> はすでに存在します".
inline constexpr uint32_t kOptionRefuseExisting = 0x10;

// Items of SetWindowText.
inline constexpr int kTextTitle = -1;
inline constexpr int kTextFolderLabel = 1;
inline constexpr int kTextNameLabel = 3;
inline constexpr int kTextTypeLabel = 4;
inline constexpr int kTextOk = 5;

extern "C" {
// Answers 1 to accept the path, 0 to refuse it (the chooser stays open).
using FileCheckFn = int (*)(const char* path, uint32_t window);

// The style record, zeroed before use, `size` its own size. Its first
// twenty bytes are five little-endian DWORDs (size, item, options,
// reserved, library style); the check function follows, aligned as a
// pointer is on the host.
struct StyleRecord {
  uint32_t size;
  uint32_t item;
  uint32_t options;
  uint32_t reserved;
  uint32_t libraryStyle;
  FileCheckFn check;
};

using DialogHandle = void*;
// open, default extension, file name, folder, filter ("a|*.x||"), owner.
using CreateFn = DialogHandle (*)(int open, const char* defaultExtension, const char* fileName,
                                  const char* folder, const char* filter, uint32_t owner);
// 1 OK, 2 cancelled, -1 failure.
using DoModalFn = int (*)(DialogHandle dialog);
using GetSelectedCountFn = int (*)(DialogHandle dialog);
using GetPathNameFn = int (*)(DialogHandle dialog, char* buffer, int size, int index);
using GetExtendedStyleFn = int (*)(DialogHandle dialog, StyleRecord* style);
// Answers the item taken, 0 for none.
using SetExtendedStyleFn = int (*)(DialogHandle dialog, const StyleRecord* style);
using SetWindowTextFn = int (*)(DialogHandle dialog, const char* text, int item);
using MessageWndFn = int (*)(uint32_t window, const char* text, const char* caption);
using DeleteFn = void (*)(DialogHandle dialog);
using FolderCreateFn = DialogHandle (*)(const char* initial, uint32_t owner);
using FolderSetWindowTextFn = int (*)(DialogHandle dialog, const char* text, int item);
using FolderDoModalFn = int (*)(DialogHandle dialog);
using FolderGetPathNameFn = int (*)(DialogHandle dialog, char* buffer, int size);
using FolderDeleteFn = void (*)(DialogHandle dialog);
}

}  // namespace platform::file_dialog_module
