/*
 * Implements GetOpenFileName and GetSaveFileName on the keyboard file chooser. RunCommonDialog
 * checks the structure size, turns the OPENFILENAME into a FileChooserRequest and runs the
 * chooser; on OK it writes the result into the caller's buffer in the common-dialog layout. When a
 * hook is set, it is sent WM_INITDIALOG and CDN_INITDONE once the dialog exists, and CDN_FILEOK
 * from the accept test after the result is already in the buffer. Each failure is recorded in a
 * process-wide error value that CommDlgExtendedError reads.
 */
#include "platform/common_dialog.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/file_chooser.h"
#include "platform/paths.h"

namespace platform {

namespace {

std::atomic<DWORD>& LastError() {
  // Reset to 0 at the start of each dialog, so a dialog the user cancelled leaves 0 as the error.
  static std::atomic<DWORD> error{0};
  return error;
}

std::string Text(const char* text) { return text != nullptr ? text : ""; }

// The filter up to its closing pair of NULs.
std::string FilterOf(const char* filter) {
  if (filter == nullptr) return {};
  const char* end = filter;
  while (end[0] != '\0' || end[1] != '\0') ++end;
  return std::string(filter, static_cast<size_t>(end - filter) + 2);
}

// The result as the buffer holds it, and where the first name starts.
struct Written {
  std::string bytes;
  uint16_t fileOffset = 0;
  uint16_t extensionOffset = 0;
};

Written Result(const std::string& folder, const std::vector<std::string>& names, bool multi) {
  Written written;
  // With several names the layout is the folder, a NUL, each name with its NUL, then a final NUL;
  // e.g. "C:\d" with a.txt and b.txt gives "C:\d\0a.txt\0b.txt\0\0" and fileOffset 5. A single
  // name, even under multi-select, is written as one full path.
  if (multi && names.size() > 1) {
    written.bytes = folder;
    written.bytes += '\0';
    written.fileOffset = static_cast<uint16_t>(written.bytes.size());
    for (const std::string& name : names) {
      written.bytes += name;
      written.bytes += '\0';
    }
    written.bytes += '\0';
    return written;
  }
  const std::string path = JoinPath(folder, names.front());
  written.fileOffset = static_cast<uint16_t>(FileNameStart(path));
  const size_t dot = path.rfind('.');
  // A dot before the name's start lies in a folder name, so it leaves the extension offset at 0;
  // e.g. "C:\v1.2\readme" has no extension.
  if (dot != std::string::npos && dot >= written.fileOffset)
    written.extensionOffset = static_cast<uint16_t>(dot + 1);
  written.bytes = path;
  written.bytes += '\0';
  return written;
}

// Puts the result in the caller's buffer; false, with the size needed in
// its first two bytes, when it does not fit.
bool Write(OPENFILENAME* ofn, const Written& written) {
  // The result fits only if its bytes, closing NULs included, are no more than nMaxFile. The
  // needed size is capped at 0xFFFF and copied in host byte order.
  if (ofn->lpstrFile == nullptr || written.bytes.size() > ofn->nMaxFile) {
    if (ofn->lpstrFile != nullptr && ofn->nMaxFile >= 2) {
      const auto needed = static_cast<uint16_t>(std::min<size_t>(written.bytes.size(), 0xFFFF));
      std::memcpy(ofn->lpstrFile, &needed, sizeof(needed));
    }
    return false;
  }
  std::memcpy(ofn->lpstrFile, written.bytes.data(), written.bytes.size());
  ofn->nFileOffset = written.fileOffset;
  ofn->nFileExtension = written.extensionOffset;
  return true;
}

UINT_PTR Notify(OPENFILENAME* ofn, HWND dialog, UINT code) {
  OFNOTIFY notice;
  notice.hdr.hwndFrom = dialog;
  notice.hdr.code = code;
  notice.lpOFN = ofn;
  notice.pszFile = ofn->lpstrFile;
  return ofn->lpfnHook(dialog, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notice));
}

bool RunCommonDialog(OPENFILENAME* ofn, bool open) {
  LastError() = 0;
  if (ofn == nullptr ||
      (ofn->lStructSize != kOpenFileNameSizeShort && ofn->lStructSize != kOpenFileNameSizeFull)) {
    LastError() = CDERR_STRUCTSIZE;
    return false;
  }
  const bool multi = (ofn->Flags & OFN_ALLOWMULTISELECT) != 0;
  const bool hooked = (ofn->Flags & OFN_ENABLEHOOK) != 0 && ofn->lpfnHook != nullptr;
  FileChooserRequest request;
  request.open = open;
  request.owner = ofn->hwndOwner;
  request.title = Text(ofn->lpstrTitle);
  request.folder = Text(ofn->lpstrInitialDir);
  if (ofn->lpstrFile != nullptr && ofn->nMaxFile > 0)
    request.fileName = std::string(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
  request.defaultExtension = Text(ofn->lpstrDefExt);
  request.filter = FilterOf(ofn->lpstrFilter);
  request.filterIndex = ofn->nFilterIndex == 0 ? 1 : static_cast<int32_t>(ofn->nFilterIndex);
  request.multiSelect = multi;
  request.fileMustExist = (ofn->Flags & OFN_FILEMUSTEXIST) != 0;
  request.createPrompt = (ofn->Flags & OFN_CREATEPROMPT) != 0;
  request.overwritePrompt = (ofn->Flags & OFN_OVERWRITEPROMPT) != 0;
  bool tooSmall = false;
  // Runs on OK with the chosen full paths and builds the folder and names the same way the final
  // result is built, so the hook sees the buffer as it will be returned.
  request.accept = [&](HWND dialog, const std::vector<std::string>& paths) {
    std::vector<std::string> names;
    for (const std::string& path : paths) names.push_back(path.substr(FileNameStart(path)));
    std::string folder = paths.front().substr(0, FileNameStart(paths.front()));
    // Only the roots "\" and a drive such as "C:\" keep their trailing separator; "C:\docs\"
    // becomes "C:\docs".
    const bool root = folder == "\\" || (folder.size() == 3 && folder[1] == ':');
    if (!root && EndsWithSeparator(folder)) folder.pop_back();
    tooSmall = !Write(ofn, Result(folder, names, multi));
    // A result that does not fit ends the dialog with the error.
    if (tooSmall || !hooked) return true;
    // A nonzero hook answer to CDN_FILEOK refuses the choice and keeps the chooser open.
    return Notify(ofn, dialog, CDN_FILEOK) == 0;
  };
  if (hooked) {
    request.initialized = [ofn](HWND dialog) {
      ofn->lpfnHook(dialog, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(ofn));
      Notify(ofn, dialog, CDN_INITDONE);
    };
  }
  const FileChooserResult result = RunFileChooser(request);
  if (result.answer < 0) {
    LastError() = CDERR_DIALOGFAILURE;
    return false;
  }
  if (result.answer != IDOK) return false;
  // The accept test already found that the result would not fit and let the dialog close, so the
  // error is reported here.
  if (tooSmall) {
    LastError() = FNERR_BUFFERTOOSMALL;
    return false;
  }
  ofn->nFilterIndex = static_cast<DWORD>(result.filterIndex);
  // Writes the result again from the chooser's final folder and names, after the chosen filter
  // index is stored.
  return Write(ofn, Result(result.folder, result.names, multi));
}

}  // namespace

bool GetOpenFileName(OPENFILENAME* ofn) { return RunCommonDialog(ofn, true); }
bool GetSaveFileName(OPENFILENAME* ofn) { return RunCommonDialog(ofn, false); }
DWORD CommDlgExtendedError() { return LastError(); }

}  // namespace platform
