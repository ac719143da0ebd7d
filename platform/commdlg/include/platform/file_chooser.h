// The keyboard file chooser: a modal dialog of our own controls through
// which the user picks a file to open or names one to save, and the
// folder chooser beside it. The common file dialogs (common_dialog.h) and
// the maker's file-dialog module both run it.
//
// The dialog, read by the screen reader like any other: the file name as
// an edit (first, where the focus starts), the folder with its label,
// named as the host names it ("/home/taro", never the program's "C:\"),
// the folder's subfolders and files as a list labelled by the folder,
// the file types as a drop-down list, then OK and Cancel. In the list
// ".." goes up a folder and a folder's name stands in brackets; Enter
// (OK) on a folder opens it, as does a folder's name or a path typed into
// the edit. A name holding '*' or '?' becomes the list's pattern. Several
// files may be chosen in the list when the request allows it; the edit
// then holds their names, each in double quotes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "platform/window_message.h"

namespace platform {

// The chooser's template and its controls, the ids the common dialog's
// callers name them by.
inline constexpr int32_t kFileChooserTemplate = 1536;
inline constexpr int32_t kFolderChooserTemplate = 1537;
// The chooser of several files differs by its list only.
inline constexpr int32_t kMultiFileChooserTemplate = 1538;
inline constexpr int32_t kChooserTypeLabel = 0x441;
inline constexpr int32_t kChooserNameLabel = 0x442;
inline constexpr int32_t kChooserFolderLabel = 0x443;
inline constexpr int32_t kChooserFolderText = 0x444;
inline constexpr int32_t kChooserList = 0x460;
inline constexpr int32_t kChooserTypes = 0x470;
inline constexpr int32_t kChooserName = 0x480;

struct FileChooserRequest {
  bool open = true;
  HWND owner = kNoWindow;
  // Empty for the system's own title, labels and OK caption.
  std::string title;
  std::string folderLabel;
  std::string nameLabel;
  std::string typeLabel;
  std::string okCaption;
  // The first folder, "C:\..." or a host-absolute "\..."; empty for the
  // user's documents. A file name may carry its own folder.
  std::string folder;
  std::string fileName;
  // Appended, after a ".", to a name typed without an extension.
  std::string defaultExtension;
  // Pairs of description and patterns (";" between patterns), each
  // string ending in a NUL, the last pair followed by one more NUL.
  std::string filter;
  int32_t filterIndex = 1;
  bool multiSelect = false;
  bool fileMustExist = false;
  bool createPrompt = false;
  bool overwritePrompt = false;
  // A file that exists is refused ("<path> はすでに存在します").
  bool refuseExisting = false;
  // Asked before the chooser closes on OK, with the dialog and the chosen
  // full paths; false keeps it open.
  std::function<bool(HWND dialog, const std::vector<std::string>& paths)> accept;
  // Told once the dialog is made, before the user acts.
  std::function<void(HWND dialog)> initialized;
};

struct FileChooserResult {
  // IDOK, IDCANCEL, or -1 when the dialog could not be made.
  intptr_t answer = IDCANCEL;
  // The chosen files' folder, without a trailing "\" (a root keeps it),
  // and their names, in the list's order.
  std::string folder;
  std::vector<std::string> names;
  int32_t filterIndex = 1;
};

FileChooserResult RunFileChooser(const FileChooserRequest& request);

// A modal chooser of folders only: IDOK with `*chosen` the folder,
// IDCANCEL, or -1 when the dialog could not be made.
intptr_t RunFolderChooser(const std::string& initial, HWND owner, const std::string& title,
                          std::string* chosen);

// The CP932 file names and subfolders of a system folder, each sorted
// without regard to ASCII case; names with no CP932 form and hidden ones
// (".name") left out. Empty for a folder that cannot be read.
struct FolderListing {
  std::vector<std::string> folders;
  std::vector<std::string> files;
};
FolderListing ListFolder(const std::string& folder);

// Whether `name` matches one of the ";"-separated patterns ("*", "?",
// ASCII letters without regard to case; "*.*" matches every name).
bool MatchesPatterns(const std::string& name, const std::string& patterns);

}  // namespace platform
