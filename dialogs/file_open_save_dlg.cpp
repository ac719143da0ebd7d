/*
 * Wraps a file open/save dialog that runs in one of two modes, picked at construction from a
 * registry value. One mode uses the system common dialog, and the other uses an external dialog
 * module driven through exported functions bound by name. Each public method branches on
 * commonDialog_. In common mode, options go into ofn_ flags and member strings, while label texts,
 * the refuse-existing flag and the refused extensions go into a process-wide SharedState that the
 * hook reads. In module mode, SharedState holds the refused list and message function for the
 * check callback. Construction and destruction both clear SharedState, so instances alive at the
 * same time overwrite each other's state.
 */
#include "dialogs/file_open_save_dlg.h"

#include <algorithm>
#include <cstring>

#include "framework/main_window.h"
#include "framework/wnd.h"
#include "platform/clock.h"
#include "platform/file_chooser_host.h"
#include "platform/imm.h"
#include "platform/input.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/registry_api.h"
#include "platform/sjis.h"
#include "platform/system_info.h"
#include "platform/window.h"
#include "speech/reader_bridge.h"

using namespace platform;
namespace module = platform::file_dialog_module;

namespace {

constexpr char kSettingsKey[] = "Software\\ZNT\\System Global\\Settings";
constexpr char kDirectoriesKey[] = "Software\\ZNT\\System Global\\Directories";
constexpr char kCommonDialogValue[] = "WinFileDlg";
constexpr char kModuleFolderValue[] = "ZerevadDir";
constexpr DWORD kOpenFlags = OFN_ENABLESIZING | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
constexpr DWORD kSaveFlags = OFN_ENABLESIZING | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
// These are the flags SetOptions owns; it clears all of them before setting any from its options.
constexpr DWORD kOptionFlags =
    OFN_CREATEPROMPT | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT | OFN_OVERWRITEPROMPT;
// The buffer must hold the initial name and, for a multiple selection, the folder and every chosen
// name.
constexpr size_t kFileBufferSize = 1024;
constexpr size_t kMaxCaption = 127;
constexpr int kMaxRefusedExtensions = 63;
constexpr uint32_t kCancelPollMs = 100;
constexpr uint32_t kCancelWaitSeconds = 1;
constexpr int kSpeakMode = 4;
constexpr DWORD kFirstHookedMajorVersion = 5;

// A failed conversion yields an empty string, so the message or spoken text comes out empty.
std::string Cp932(const char* utf8) { return Utf8ToSjis(utf8).value_or(std::string()); }

std::string Text(const char* text) { return text != nullptr ? text : ""; }

// Folds only ASCII A–Z, so all other bytes, multi-byte ones included, must match exactly; views of
// different lengths are never equal.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(x) == lower(y);
  });
}

// Removes at most one leading dot: ".txt" and "txt" both give "txt", and "..txt" gives ".txt".
std::string_view WithoutDot(std::string_view extension) {
  if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
  return extension;
}

// The extension of the path's name with its dot; empty without one.
std::string ExtensionOf(const std::string& path) {
  // Scans only the name part, by whole characters so a trail byte is never taken as a dot, and
  // keeps the last dot. For example "a.tar.gz" gives ".gz" and "a." gives ".".
  const size_t nameStart = FileNameStart(path);
  size_t dot = std::string::npos;
  for (size_t at = nameStart; at < path.size(); at += CharLengthAt(path, at))
    if (path[at] == '.') dot = at;
  return dot == std::string::npos ? std::string() : path.substr(dot);
}

// Process-wide state of both modes, seen by the hook and the check
// function, which get no object.
struct SharedState {
  // Common-dialog mode.
  std::string texts[kFileTextOk + 1];
  bool refuseExisting = false;
  // The list ends at its first empty entry, that is, at the first NUL found where an entry should
  // start.
  std::string refusedList;  // NUL-separated
  bool hasRefusedList = false;
  // Module mode.
  std::vector<std::string> refused;
  module::MessageWndFn messageWnd = nullptr;

  // Resets every field by assigning a freshly constructed value.
  void Clear() { *this = SharedState(); }
};

SharedState& Shared() {
  static SharedState state;
  return state;
}

// The value decides where it can be read under the per-user key; the
// machine-wide one only where it cannot.
bool CommonDialogChosen() {
  // A key that opens but lacks the value falls through to the next root. A zero value, a zero
  // size, or no value under either root all choose module mode. The per-user key is opened with
  // full access and the machine-wide key read-only.
  for (const auto& [root, access] :
       {std::pair{HKEY_CURRENT_USER, static_cast<REGSAM>(KEY_ALL_ACCESS)},
        std::pair{HKEY_LOCAL_MACHINE, static_cast<REGSAM>(KEY_READ)}}) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, kSettingsKey, 0, access, &key) != ERROR_SUCCESS) continue;
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LONG read = RegQueryValueEx(key, kCommonDialogValue, nullptr, nullptr,
                                      reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    if (read == ERROR_SUCCESS) return size != 0 && value != 0;
  }
  return false;
}

// Reads the same folder value as the settings dialog, per-user first; one byte of the MAX_PATH
// buffer is kept for the terminator.
std::string ModuleFolder() {
  for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, kDirectoriesKey, 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
    char folder[MAX_PATH] = {};
    DWORD size = sizeof(folder) - 1;
    const LONG read = RegQueryValueEx(key, kModuleFolderValue, nullptr, nullptr,
                                      reinterpret_cast<BYTE*>(folder), &size);
    RegCloseKey(key);
    if (read == ERROR_SUCCESS) return folder;
  }
  return {};
}

std::string ModulePath() {
  const std::string folder = ModuleFolder();
  // Without a folder the module is loaded by its bare name.
  return folder.empty() ? module::kModule : JoinPath(folder, module::kModule);
}

// The module's check when extensions are refused.
int CheckRefusedExtension(const char* path, uint32_t window) {
  const SharedState& shared = Shared();
  const std::string extension = ExtensionOf(Text(path));
  if (extension.empty() || shared.refused.empty()) return 1;
  for (const std::string& entry : shared.refused) {
    if (!SameIgnoringCase(WithoutDot(entry), WithoutDot(extension))) continue;
    const std::string message = Cp932("指定された拡張子は使用できません。");
    if (shared.messageWnd != nullptr) shared.messageWnd(window, message.c_str(), message.c_str());
    return 0;
  }
  return 1;
}

// Each entry is taken when a '|' follows it, up to "||" or the end.
std::vector<std::string> SplitRefused(const std::string& list) {
  // For example, "exe|bat||x|" gives "exe" and "bat". Text after the last '|' is dropped, so
  // "exe|bat" gives only "exe". Only a one-byte '|' separates entries, and at most
  // kMaxRefusedExtensions are kept.
  std::vector<std::string> entries;
  std::string entry;
  for (size_t at = 0; at < list.size() && entries.size() < kMaxRefusedExtensions;) {
    const size_t length = CharLengthAt(list, at);
    if (length == 1 && list[at] == '|') {
      if (entry.empty() && !entries.empty()) break;  // "||"
      entries.push_back(entry);
      entry.clear();
      if (at + 1 < list.size() && list[at + 1] == '|') break;
    } else {
      entry.append(list, at, length);
    }
    at += length;
  }
  return entries;
}

void Warn(HWND dialog, const std::string& text) {
  // The dialog's caption is cut on a character boundary to at most kMaxCaption bytes, so a
  // multi-byte character is never split.
  std::string caption = GetWindowText(dialog);
  size_t cut = 0;
  while (cut < caption.size() && cut + CharLengthAt(caption, cut) <= kMaxCaption)
    cut += CharLengthAt(caption, cut);
  caption.resize(cut);
  MessageBox(dialog, text.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
}

bool IsExistingFile(const char* path) {
  WIN32_FIND_DATA found;
  const HANDLE search = FindFirstFile(path, &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  // True only for an entry found that is not a directory.
  return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Whether the chosen file is refused, told to the user.
bool RefusedInHook(HWND dialog, const char* path) {
  // The existing-file test is skipped for names holding '*' or '?', since a pattern could match
  // some other file; the extension test runs only when a list was set and the name has an
  // extension.
  const SharedState& shared = Shared();
  const std::string chosen = Text(path);
  const bool wildcard = chosen.find_first_of("*?") != std::string::npos;
  if (shared.refuseExisting && !wildcard && IsExistingFile(chosen.c_str())) {
    Warn(dialog, UserPath(chosen) + Cp932(" はすでに存在します"));
    return true;
  }
  const std::string withDot = ExtensionOf(chosen);
  const std::string_view extension = WithoutDot(withDot);
  if (!shared.hasRefusedList || extension.empty()) return false;
  // Walks the NUL-separated entries, each ending at its own NUL, and stops at the first empty one.
  for (size_t at = 0; at < shared.refusedList.size() && shared.refusedList[at] != '\0';) {
    const std::string entry(shared.refusedList.c_str() + at);
    at += entry.size() + 1;
    if (!SameIgnoringCase(WithoutDot(entry), extension)) continue;
    Warn(dialog, Cp932("指定された拡張子は使用できません"));
    return true;
  }
  return false;
}

// Only WM_NOTIFY is handled. At CDN_INITDONE each non-empty stored text replaces the label of its
// control, or of the OK button. At CDN_FILEOK the hook returns 1 for a refused choice and 0
// otherwise.
UINT_PTR FileDialogHook(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_NOTIFY) return 0;
  const auto* notice = reinterpret_cast<const OFNOTIFY*>(lParam);
  if (notice->hdr.code == CDN_INITDONE) {
    const SharedState& shared = Shared();
    for (const auto& [item, control] :
         {std::pair{kFileTextFolderLabel, 0x443}, std::pair{kFileTextNameLabel, 0x442},
          std::pair{kFileTextTypeLabel, 0x441}, std::pair{kFileTextOk, IDOK}}) {
      const std::string& text = shared.texts[item];
      if (!text.empty())
        SendMessage(dialog, CDM_SETCONTROLTEXT, static_cast<WPARAM>(control),
                    reinterpret_cast<LPARAM>(text.c_str()));
    }
    return 0;
  }
  if (notice->hdr.code == CDN_FILEOK && RefusedInHook(dialog, notice->lpOFN->lpstrFile)) return 1;
  return 0;
}

bool HooksTakeTheLongerStructure() {
  OSVERSIONINFOA version;
  version.dwOSVersionInfoSize = sizeof(version);
  // True only on the NT platform with major version kFirstHookedMajorVersion or above.
  return GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT &&
         version.dwMajorVersion >= kFirstHookedMajorVersion;
}

}  // namespace

CFileOpenSaveDlg::CFileOpenSaveDlg(int open, const char* defaultExtension, const char* fileName,
                                   const char* folder, const char* filter, HWND owner)
    : commonDialog_((Shared().Clear(), CommonDialogChosen())) {
  if (!commonDialog_) {
    // Module mode binds and calls create at once; when the module or its create function is
    // missing, the dialog_ handle is not assigned here.
    module_ = Module(ModulePath().c_str());
    const auto create = module_.Bind<module::CreateFn>(module::kCreate);
    if (create != nullptr)
      dialog_ = create(open, defaultExtension, fileName, folder, filter, owner);
    return;
  }
  open_ = open != 0;
  // The default extension is kept without its leading dot, and a filter whose bars cannot be
  // turned into NULs leaves filter_ empty.
  defaultExtension_ = std::string(WithoutDot(Text(defaultExtension)));
  fileName_ = Text(fileName);
  folder_ = Text(folder);
  if (filter != nullptr) filter_ = BarsToNuls(filter);
  owner_ = owner;
  ofn_.Flags = open_ ? kOpenFlags : kSaveFlags;
}

CFileOpenSaveDlg::~CFileOpenSaveDlg() {
  // Releases the module's dialog when its delete function binds, then clears the shared state for
  // the next instance.
  if (const auto erase = Bind<module::DeleteFn>(module::kDelete)) erase(dialog_);
  dialog_ = nullptr;
  Shared().Clear();
}

std::optional<uint32_t> CFileOpenSaveDlg::GetModuleStyle(uint32_t item,
                                                         module::StyleRecord* style) const {
  // Size and item are filled in before the query, so even when the function is missing the record
  // is ready to send back; the value returned is the field for the item asked.
  const auto get = Bind<module::GetExtendedStyleFn>(module::kGetExtendedStyle);
  *style = module::StyleRecord{};
  style->size = sizeof(module::StyleRecord);
  style->item = item;
  if (get == nullptr) return std::nullopt;
  get(dialog_, style);
  return item == module::kStyleOptions ? style->options : style->libraryStyle;
}

int CFileOpenSaveDlg::SetModuleStyle(const module::StyleRecord& style) const {
  const auto set = Bind<module::SetExtendedStyleFn>(module::kSetExtendedStyle);
  return set != nullptr ? set(dialog_, &style) : 0;
}

uint32_t CFileOpenSaveDlg::SetOptions(uint32_t options) {
  if (!commonDialog_) {
    module::StyleRecord style;
    // Module mode reads the whole style record, replaces only its options and writes it back,
    // returning the old options or 0.
    const uint32_t previous = GetModuleStyle(module::kStyleOptions, &style).value_or(0);
    style.options = options;
    SetModuleStyle(style);
    return previous;
  }
  SharedState& shared = Shared();
  uint32_t previous = 0;
  if ((ofn_.Flags & OFN_ALLOWMULTISELECT) != 0) previous |= kFileOptionMultiSelect;
  if ((ofn_.Flags & OFN_CREATEPROMPT) != 0) previous |= kFileOptionCreatePrompt;
  if ((ofn_.Flags & OFN_FILEMUSTEXIST) != 0) previous |= kFileOptionMustExist;
  if ((ofn_.Flags & OFN_OVERWRITEPROMPT) != 0) previous |= kFileOptionOverwritePrompt;
  if (shared.refuseExisting) previous |= kFileOptionRefuseExisting;
  if (speakOnCancel_) previous |= kFileOptionSpeakCancel;
  // Refusing existing files leaves the create, must-exist and overwrite prompts off, because the
  // hook does that check itself. For example, MultiSelect|RefuseExisting sets only
  // OFN_ALLOWMULTISELECT among these flags.
  ofn_.Flags &= ~kOptionFlags;
  if ((options & kFileOptionMultiSelect) != 0) ofn_.Flags |= OFN_ALLOWMULTISELECT;
  shared.refuseExisting = (options & kFileOptionRefuseExisting) != 0;
  if (!shared.refuseExisting) {
    if ((options & kFileOptionCreatePrompt) != 0) ofn_.Flags |= OFN_CREATEPROMPT;
    if ((options & kFileOptionMustExist) != 0) ofn_.Flags |= OFN_FILEMUSTEXIST;
    if ((options & kFileOptionOverwritePrompt) != 0) ofn_.Flags |= OFN_OVERWRITEPROMPT;
  }
  speakOnCancel_ = (options & kFileOptionSpeakCancel) != 0;
  return previous;
}

uint32_t CFileOpenSaveDlg::SetLibraryStyle(uint32_t value) {
  if (commonDialog_) return 0;
  module::StyleRecord style;
  const uint32_t previous = GetModuleStyle(module::kStyleLibrary, &style).value_or(0);
  style.libraryStyle = value;
  SetModuleStyle(style);
  return previous;
}

int CFileOpenSaveDlg::SetCheckCallback(module::FileCheckFn check) {
  if (commonDialog_) return 0;
  module::StyleRecord style{};
  style.size = sizeof(style);
  style.item = module::kStyleCheck;
  style.check = check;
  // Success is taken to mean the set function returned kStyleCheck; any other value gives 0.
  return SetModuleStyle(style) == static_cast<int>(module::kStyleCheck) ? 1 : 0;
}

int CFileOpenSaveDlg::SetWindowText(const char* text, int item) {
  if (!commonDialog_) {
    const auto set = Bind<module::SetWindowTextFn>(module::kSetWindowText);
    return set != nullptr ? set(dialog_, text, item) : 0;
  }
  // The title becomes lpstrTitle; only the four label items reach the hook, and any other item
  // returns 0.
  if (item == kFileTextTitle) {
    title_ = Text(text);
    return 1;
  }
  if (item != kFileTextFolderLabel && item != kFileTextNameLabel && item != kFileTextTypeLabel &&
      item != kFileTextOk)
    return 0;
  Shared().texts[item] = Text(text);
  return 1;
}

int CFileOpenSaveDlg::SetRejectedExtensions(const char* list) {
  SharedState& shared = Shared();
  if (commonDialog_) {
    // A list that fails conversion returns 0 and keeps the earlier list.
    const std::optional<std::string> converted = BarsToNuls(Text(list));
    if (!converted) return 0;
    shared.refusedList = *converted;
    shared.hasRefusedList = true;
    return 1;
  }
  // The old list is replaced even when a later step fails and 0 is returned.
  shared.refused = SplitRefused(Text(list));
  shared.messageWnd = Bind<module::MessageWndFn>(module::kMessageWnd);
  if (shared.messageWnd == nullptr || shared.refused.empty() ||
      Bind<module::SetExtendedStyleFn>(module::kSetExtendedStyle) == nullptr)
    return 0;
  return SetCheckCallback(&CheckRefusedExtension);
}

int CFileOpenSaveDlg::DoModal() {
  return commonDialog_ ? DoModalWithCommonDialog() : DoModalWithModule();
}

// The module's dialog is typed into with the input method closed; the
// main window's is opened again afterwards if it was.
int CFileOpenSaveDlg::DoModalWithModule() {
  const auto run = Bind<module::DoModalFn>(module::kDoModal);
  if (run == nullptr) return kFileDialogFailed;
  const framework::CWnd* main = framework::AfxGetMainWnd();
  const HWND mainWindow = main != nullptr ? main->GetSafeHwnd() : kNoWindow;
  const HIMC context = ImmGetContext(mainWindow);
  const bool wasOpen = context != 0 && ImmGetOpenStatus(context);
  if (wasOpen) ImmSetOpenStatus(context, false);
  const int answer = run(dialog_);
  // The open status is restored only when it changed during the run, and the context is released
  // whenever one was got.
  if (context != 0) {
    if (ImmGetOpenStatus(context) != wasOpen) ImmSetOpenStatus(context, wasOpen);
    ImmReleaseContext(mainWindow, context);
  }
  return answer;
}

int CFileOpenSaveDlg::DoModalWithCommonDialog() {
  resultFolder_.clear();
  names_.clear();
  const SharedState& shared = Shared();
  // Works on a copy so per-run fields never stay in ofn_. The short structure size is used unless
  // the hook is set on a system where HooksTakeTheLongerStructure is true.
  OPENFILENAME ofn = ofn_;
  ofn.lStructSize = kOpenFileNameSizeShort;
  ofn.hwndOwner = owner_ != kNoWindow ? owner_ : GetActiveWindow();
  ofn.lpstrFilter = filter_ ? filter_->c_str() : nullptr;
  ofn.nFilterIndex = 1;
  ofn.lpstrInitialDir = folder_.empty() ? nullptr : folder_.c_str();
  ofn.lpstrTitle = title_.empty() ? nullptr : title_.c_str();
  ofn.lpstrDefExt = defaultExtension_.empty() ? nullptr : defaultExtension_.c_str();
  ofn.Flags |= OFN_EXPLORER;
  const bool hooked = std::any_of(std::begin(shared.texts), std::end(shared.texts),
                                  [](const std::string& text) { return !text.empty(); }) ||
                      shared.refuseExisting || shared.hasRefusedList;
  if (hooked) {
    ofn.Flags |= OFN_ENABLEHOOK;
    ofn.lpfnHook = &FileDialogHook;
  }
  std::vector<char> file(kFileBufferSize, '\0');
  size_t length = 0;
  // Copies the initial name up to a character boundary and leaves at least one NUL at the end; a
  // 2000-byte name copies at most 1023 bytes.
  while (length < fileName_.size() && length + CharLengthAt(fileName_, length) < kFileBufferSize)
    length += CharLengthAt(fileName_, length);
  std::memcpy(file.data(), fileName_.data(), length);
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  if (hooked && HooksTakeTheLongerStructure()) ofn.lStructSize = kOpenFileNameSizeFull;
  const bool chosen = open_ ? GetOpenFileName(&ofn) : GetSaveFileName(&ofn);
  if (chosen && ofn.nFileOffset != 0) {
    const char* buffer = file.data();
    // A non-NUL byte before the name offset marks a single choice: the folder is the text up to
    // the offset and the name follows. Otherwise the buffer holds the folder, then NUL-separated
    // names ending with an empty one.
    if (buffer[ofn.nFileOffset - 1] != '\0') {
      resultFolder_.assign(buffer, ofn.nFileOffset);
      names_.emplace_back(buffer + ofn.nFileOffset);
    } else {
      resultFolder_ = buffer;
      for (const char* name = buffer + ofn.nFileOffset; *name != '\0'; name += strlen(name) + 1)
        names_.emplace_back(name);
    }
    return IDOK;
  }
  // A success with a zero offset returns IDOK with no names, so GetSelectedCount gives 0.
  if (chosen) return IDOK;
  const DWORD error = CommDlgExtendedError();
  if (error == CDERR_DIALOGFAILURE) return kFileDialogFailed;
  // An extended error of 0 marks a plain cancel; other errors return without speaking.
  if (error != 0) return kFileDialogOtherError;
  if (speakOnCancel_) {
    StopSpeech();
    SpeakText(Cp932("パス").c_str(), kSpeakMode, 1);
    WaitForSilence();
  }
  return IDCANCEL;
}

// Until the reader falls silent, a key is pressed or more than a second
// has passed by the clock's whole seconds.
void CFileOpenSaveDlg::WaitForSilence() const {
  // With whole seconds, a start at 5.9 s is second 5 and the wait ends at second 7, after 1.1 s,
  // while a start at 5.0 s waits 2 s. PM_NOREMOVE leaves the key in the queue for the program.
  const uint32_t started = GetTickCount() / 1000;
  while (GetVoiceStatus() != 0) {
    MSG waiting;
    if (PeekMessage(&waiting, kNoWindow, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE)) return;
    if (GetTickCount() / 1000 - started > kCancelWaitSeconds) return;
    Sleep(kCancelPollMs);
  }
}

std::string CFileOpenSaveDlg::GetPathName(int index) const {
  if (!commonDialog_) {
    const auto get = Bind<module::GetPathNameFn>(module::kGetPathName);
    char path[MAX_PATH] = {};
    // Module mode uses a MAX_PATH buffer, and a zero return from the function gives an empty path.
    if (get == nullptr || get(dialog_, path, static_cast<int>(sizeof(path)), index) == 0) return {};
    return path;
  }
  // An index outside the stored names gives an empty path; otherwise the result folder is joined
  // to that name.
  if (index < 0 || static_cast<size_t>(index) >= names_.size()) return {};
  return JoinPath(resultFolder_, names_[static_cast<size_t>(index)]);
}

int CFileOpenSaveDlg::GetSelectedCount() const {
  if (!commonDialog_) {
    const auto count = Bind<module::GetSelectedCountFn>(module::kGetSelectedCount);
    // A negative count from the module is reported as 0.
    return count != nullptr ? std::max(count(dialog_), 0) : 0;
  }
  return static_cast<int>(names_.size());
}
