/*
 * Implements GetOpenFileName, GetSaveFileName, PrintDlg and CommDlgExtendedError on top of the
 * platform's own chooser and print-setup dialogs. RunCommonDialog turns an OPENFILENAME into a
 * FileChooserRequest, runs RunFileChooser, and writes the selection back in the caller's buffer
 * layout. When the caller enables a hook, it receives the init and file-OK notifications.
 * RunPrintSetupDialog takes the caller's DEVNAMES and DEVMODEA blocks as the starting choice and
 * stores the chosen printer back in moveable global blocks. Each entry point clears the
 * desktop-wide error code first and sets it on failure; CommDlgExtendedError reads that code.
 */
#include "platform/common_dialog.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/dialog.h"
#include "platform/file_chooser.h"
#include "platform/paths.h"
#include "platform/print_setup_dialog.h"

namespace platform {

namespace {

// What went wrong in the desktop's last common dialog.
struct CommonDialogError {
  static constexpr DesktopSlot kSlot = DesktopSlot::kCommonDialogs;
  // The code is kept per desktop rather than per thread, and it is atomic so that threads sharing
  // the desktop can set and read it at the same time.
  std::atomic<DWORD> code{0};
};

std::atomic<DWORD>& LastError() { return Desktop::Current().Get<CommonDialogError>().code; }

// A null pointer becomes an empty string.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

// The filter up to its closing pair of NULs.
std::string FilterOf(const char* filter) {
  if (filter == nullptr) return {};
  const char* end = filter;
  while (end[0] != '\0' || end[1] != '\0') ++end;
  // Both NULs are kept so that FilterPairs can see where the list ends. For "Text\0*.txt\0\0", the
  // scan stops at offset 10 and 12 bytes are kept.
  return std::string(filter, static_cast<size_t>(end - filter) + 2);
}

// The result as the buffer holds it, and where the first name starts.
struct Written {
  std::string bytes;
  uint16_t fileOffset = 0;
  uint16_t extensionOffset = 0;
};

// With multi-select and several names, the result is the folder, a NUL, each name followed by a
// NUL, and a final NUL. fileOffset points at the first name and the extension offset stays 0. For
// example, "C:\d" with a.txt and b.txt gives "C:\d\0a.txt\0b.txt\0\0" with fileOffset 5. Otherwise
// the result is the single joined path plus its NUL.
Written Result(const std::string& folder, const std::vector<std::string>& names, bool multi) {
  Written written;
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
  // The extension offset points past the last dot only when that dot is inside the file name, so a
  // dot in a folder name leaves it at 0.
  if (dot != std::string::npos && dot >= written.fileOffset)
    written.extensionOffset = static_cast<uint16_t>(dot + 1);
  written.bytes = path;
  written.bytes += '\0';
  return written;
}

// Puts the result in the caller's buffer; false, with the size needed in
// its first two bytes, when it does not fit.
bool Write(OPENFILENAME* ofn, const Written& written) {
  // nMaxFile counts bytes including every terminator, and a result longer than that is never
  // truncated.
  if (ofn->lpstrFile == nullptr || written.bytes.size() > ofn->nMaxFile) {
    if (ofn->lpstrFile != nullptr && ofn->nMaxFile >= 2) {
      // The needed size is capped at 0xFFFF so it fits in two bytes, and it is written only when
      // the buffer has room for those two bytes.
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
  // The notification lives on the stack, so the hook can use it only during this call. Its return
  // value goes back to the caller unchanged.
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
  // A hook counts only when the enable flag is set and the hook pointer is non-null.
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
  // A filter index of 0 is treated as the first pair.
  request.filterIndex = ofn->nFilterIndex == 0 ? 1 : static_cast<int32_t>(ofn->nFilterIndex);
  request.multiSelect = multi;
  request.fileMustExist = (ofn->Flags & OFN_FILEMUSTEXIST) != 0;
  request.createPrompt = (ofn->Flags & OFN_CREATEPROMPT) != 0;
  request.overwritePrompt = (ofn->Flags & OFN_OVERWRITEPROMPT) != 0;
  bool tooSmall = false;
  // The chooser calls this when the user confirms. It writes the paths into the caller's buffer
  // before the dialog closes, so a hook handling CDN_FILEOK can see them. Returning false keeps
  // the dialog open.
  request.accept = [&](HWND dialog, const std::vector<std::string>& paths) {
    std::vector<std::string> names;
    for (const std::string& path : paths) names.push_back(path.substr(FileNameStart(path)));
    std::string folder = paths.front().substr(0, FileNameStart(paths.front()));
    const bool root = folder == "\\" || (folder.size() == 3 && folder[1] == ':');
    // The folder is cut from the first path. Its trailing separator is dropped except on a root
    // ("\" or a three-character drive root), so Result can join or list it.
    if (!root && EndsWithSeparator(folder)) folder.pop_back();
    tooSmall = !Write(ofn, Result(folder, names, multi));
    // A result that does not fit ends the dialog with the error.
    if (tooSmall || !hooked) return true;
    // A nonzero answer from the hook to CDN_FILEOK keeps the dialog open.
    return Notify(ofn, dialog, CDN_FILEOK) == 0;
  };
  if (hooked) {
    // Only a hooked caller receives WM_INITDIALOG, with the OPENFILENAME as lParam, followed by
    // CDN_INITDONE.
    request.initialized = [ofn](HWND dialog) {
      ofn->lpfnHook(dialog, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(ofn));
      Notify(ofn, dialog, CDN_INITDONE);
    };
  }
  const FileChooserResult result = RunFileChooser(request);
  // A negative answer means the chooser itself failed, not that the user cancelled.
  if (result.answer < 0) {
    LastError() = CDERR_DIALOGFAILURE;
    return false;
  }
  if (result.answer != IDOK) return false;
  // tooSmall is set inside accept, and it ends the dialog with IDOK rather than keeping it open.
  if (tooSmall) {
    LastError() = FNERR_BUFFERTOOSMALL;
    return false;
  }
  ofn->nFilterIndex = static_cast<DWORD>(result.filterIndex);
  // The buffer is written again from the chooser's final folder and names, replacing what accept
  // wrote. The filter index is reported back one-based.
  return Write(ofn, Result(result.folder, result.names, multi));
}

// The block's bytes, locked for the object's life; empty for an unknown
// handle.
class LockedBlock {
 public:
  // data_ stays null when the lock fails, and then the destructor unlocks nothing.
  explicit LockedBlock(HGLOBAL block)
      : block_(block), data_(static_cast<const char*>(GlobalLock(block))) {}
  ~LockedBlock() {
    if (data_ != nullptr) GlobalUnlock(block_);
  }
  LockedBlock(const LockedBlock&) = delete;
  LockedBlock& operator=(const LockedBlock&) = delete;

  const char* data() const { return data_; }
  // The size is 0 whenever the lock failed, so every size check below rejects an unknown or null
  // handle.
  size_t size() const { return data_ != nullptr ? GlobalSize(block_) : 0; }

 private:
  HGLOBAL block_;
  const char* data_;
};

// The DEVMODEA a caller's block holds; none for a block too small for one
// or one that says it is of another size.
std::optional<DEVMODEA> DevModeIn(HGLOBAL block) {
  const LockedBlock locked(block);
  DEVMODEA mode;
  if (locked.size() < sizeof mode) return std::nullopt;
  std::memcpy(&mode, locked.data(), sizeof mode);
  // A block whose dmSize differs from this struct's size is ignored, and the chooser starts with
  // no mode.
  if (mode.dmSize != sizeof mode) return std::nullopt;
  return mode;
}

// The device a caller's DEVNAMES names; empty when its offset or its
// string leaves the block.
std::string DeviceIn(HGLOBAL block) {
  const LockedBlock locked(block);
  DEVNAMES names;
  if (locked.size() < sizeof names) return {};
  std::memcpy(&names, locked.data(), sizeof names);
  const size_t offset = names.wDeviceOffset;
  // The device string must start past the header and inside the block.
  if (offset < sizeof names || offset >= locked.size()) return {};
  const char* start = locked.data() + offset;
  // The search for the NUL is limited to the block, so a string with no NUL inside it gives an
  // empty name.
  const void* end = std::memchr(start, '\0', locked.size() - offset);
  return end != nullptr ? std::string(start, static_cast<const char*>(end)) : std::string();
}

std::string DevModeBytes(const DEVMODEA& mode) {
  // Only the fixed-size DEVMODEA is copied.
  return std::string(reinterpret_cast<const char*>(&mode), sizeof mode);
}

std::string DevNamesBytes(const PrintSetupResult& chosen) {
  DEVNAMES names;
  std::string strings;
  const auto add = [&strings](const std::string& text) {
    // Each offset counts from the start of the block. For example, a driver "d" sits at
    // sizeof(DEVNAMES) and the device follows its NUL at sizeof(DEVNAMES)+2.
    const auto offset = static_cast<uint16_t>(sizeof(DEVNAMES) + strings.size());
    strings += text;
    strings += '\0';
    return offset;
  };
  names.wDriverOffset = add(chosen.printer.driver);
  names.wDeviceOffset = add(chosen.printer.name);
  names.wOutputOffset = add(chosen.printer.port);
  names.wDefault = chosen.isDefault ? DN_DEFAULTPRN : 0;
  return std::string(reinterpret_cast<const char*>(&names), sizeof names) + strings;
}

// Puts the bytes in the caller's block, resized, or in a new one when
// the caller gave none it holds.
bool Store(HGLOBAL* handle, const std::string& bytes) {
  // Reallocating the caller's block is tried first. With no handle, or when reallocation fails, a
  // new moveable block is allocated.
  HGLOBAL block =
      *handle != kNullGlobal ? GlobalReAlloc(*handle, bytes.size(), GMEM_MOVEABLE) : kNullGlobal;
  if (block == kNullGlobal) block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  void* data = GlobalLock(block);
  // When the lock fails, *handle is left as it was.
  if (data == nullptr) return false;
  std::memcpy(data, bytes.data(), bytes.size());
  GlobalUnlock(block);
  *handle = block;
  return true;
}

bool RunPrintSetupDialog(PRINTDLG* pd) {
  PrintSetupRequest request;
  request.owner = pd->hwndOwner;
  request.printer = DeviceIn(pd->hDevNames);
  request.mode = DevModeIn(pd->hDevMode);
  // With no printers known, the call fails before any dialog is shown.
  if (CurrentPrinters().empty()) {
    LastError() = PDERR_NODEFAULTPRN;
    return false;
  }
  const PrintSetupResult result = RunPrintSetup(request);
  if (result.answer < 0) {
    LastError() = CDERR_DIALOGFAILURE;
    return false;
  }
  if (result.answer != IDOK) return false;
  HGLOBAL mode = pd->hDevMode;
  HGLOBAL names = pd->hDevNames;
  // Both blocks are stored through copies of the handles, so the caller's handles change only when
  // both stores succeed.
  if (!Store(&mode, DevModeBytes(result.mode)) || !Store(&names, DevNamesBytes(result))) {
    // A block made here that the caller is not given would be lost.
    if (mode != pd->hDevMode) GlobalFree(mode);
    LastError() = CDERR_MEMALLOCFAILURE;
    return false;
  }
  pd->hDevMode = mode;
  pd->hDevNames = names;
  return true;
}

}  // namespace

bool GetOpenFileName(OPENFILENAME* ofn) { return RunCommonDialog(ofn, true); }
bool GetSaveFileName(OPENFILENAME* ofn) { return RunCommonDialog(ofn, false); }

bool PrintDlg(PRINTDLG* pd) {
  LastError() = 0;
  if (pd == nullptr || pd->lStructSize != kPrintDlgSize) {
    LastError() = CDERR_STRUCTSIZE;
    return false;
  }
  // Only the print-setup form is handled; any other PrintDlg request fails with
  // CDERR_INITIALIZATION.
  if ((pd->Flags & PD_PRINTSETUP) == 0) {
    LastError() = CDERR_INITIALIZATION;
    return false;
  }
  return RunPrintSetupDialog(pd);
}
DWORD CommDlgExtendedError() { return LastError(); }

}  // namespace platform
