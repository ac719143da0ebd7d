// The maker's file-dialog module, ours: its file and folder dialogs are
// the program's keyboard choosers, which the program lends it through
// the table it exports (file_chooser_host.h). Loaded into a program that
// lends none, every dialog fails to open. A dialog's handle is its
// state; the program keeps it for one dialog at a time.
#include <dlfcn.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/file_chooser_host.h"
#include "platform/file_dialog_module.h"

namespace {

using namespace platform;
using namespace platform::file_dialog_module;

constexpr int kOk = 1;
constexpr int kFailed = -1;

// Looks the lending function up by name across the whole process on every call, without caching,
// so each dialog asks again; it yields nullptr when the symbol is absent or the function lends
// nothing.
const FileChooserHost* Host() {
  const auto lend =
      reinterpret_cast<FileChooserHostFn>(dlsym(RTLD_DEFAULT, kFileChooserHostSymbol));
  return lend != nullptr ? lend() : nullptr;
}

// A null text becomes empty, so stored fields are never absent; OrNull turns empty back into null
// when a call is built.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

// Copies with the NUL when it fits whole; false otherwise.
bool CopyOut(const std::string& text, char* buffer, int size) {
  // Nothing is ever copied in part: "abc" needs 4 bytes, so a size of 3 fails and leaves the
  // buffer untouched.
  if (buffer == nullptr || size <= 0 || text.size() + 1 > static_cast<size_t>(size)) return false;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

// Adds a backslash unless the folder already ends in one that stands alone. A trailing backslash
// whose preceding byte is a lead byte is read as the second byte of a two-byte character, so a
// separator is still added. "C:\docs" and "C:\docs\" both give "C:\docs\a.txt"; an empty folder
// gives the name alone.
std::string Joined(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  const bool separated =
      folder.back() == '\\' &&
      !(folder.size() >= 2 && IsLeadByte(static_cast<uint8_t>(folder[folder.size() - 2])));
  return separated ? folder + name : folder + "\\" + name;
}

// Create and the setters fill the settings. chosenFolder and names hold the last run's result;
// DoModal clears them and TakeChosen fills them.
struct FileDialog {
  bool open = true;
  std::string defaultExtension;
  std::string fileName;
  std::string folder;
  std::string filter;
  uint32_t owner = 0;
  uint32_t options = 0;
  uint32_t libraryStyle = 0;
  FileCheckFn check = nullptr;
  std::string title;
  std::string labels[kLabelCount];
  std::string chosenFolder;
  std::vector<std::string> names;
};

struct FolderDialog {
  std::string initial;
  uint32_t owner = 0;
  std::string title;
  std::string chosen;
};

// RefuseExisting returns at once, so with it the create, must-exist and overwrite options are
// dropped. Multi-select is checked first and so is kept:
// MultiSelect|RefuseExisting|OverwritePrompt gives only the multi-select and refuse flags beside
// the open flag.
uint32_t ChooserFlags(const FileDialog& dialog) {
  uint32_t flags = dialog.open ? kChooserOpen : 0;
  if ((dialog.options & kOptionMultiSelect) != 0) flags |= kChooserMultiSelect;
  if ((dialog.options & kOptionRefuseExisting) != 0) return flags | kChooserRefuseExisting;
  if ((dialog.options & kOptionCreatePrompt) != 0) flags |= kChooserCreatePrompt;
  if ((dialog.options & kOptionFileMustExist) != 0) flags |= kChooserFileMustExist;
  if ((dialog.options & kOptionOverwritePrompt) != 0) flags |= kChooserOverwritePrompt;
  return flags;
}

// With no check set, every path is accepted; otherwise a nonzero answer from the check accepts it.
int CheckChosen(void* context, const char* path, uint32_t window) {
  const auto* dialog = static_cast<const FileDialog*>(context);
  return dialog->check == nullptr || dialog->check(path, window) != 0 ? 1 : 0;
}

// Each call overwrites the folder, so every name is joined to the folder of the last call; names
// keep the order of the calls, which is the index GetPathName takes.
void TakeChosen(void* context, const char* folder, const char* name) {
  auto* dialog = static_cast<FileDialog*>(context);
  dialog->chosenFolder = folder;
  dialog->names.emplace_back(name);
}

const char* OrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

}  // namespace

extern "C" {

// One leading dot is stripped: ".txt" becomes "txt" and "..txt" becomes ".txt". A filter that
// BarsToNuls rejects is left empty and later passed as null. Open dialogs default to must-exist
// and save dialogs to overwrite-prompt; SetExtendedStyle replaces these options whole.
DialogHandle FileDlg_Create(int open, const char* defaultExtension, const char* fileName,
                            const char* folder, const char* filter, uint32_t owner) {
  auto* dialog = new FileDialog;
  dialog->open = open != 0;
  dialog->defaultExtension = Text(defaultExtension);
  if (!dialog->defaultExtension.empty() && dialog->defaultExtension.front() == '.')
    dialog->defaultExtension.erase(0, 1);
  dialog->fileName = Text(fileName);
  dialog->folder = Text(folder);
  dialog->filter = BarsToNuls(Text(filter)).value_or(std::string());
  dialog->owner = owner;
  dialog->options = open != 0 ? kOptionFileMustExist : kOptionOverwritePrompt;
  return dialog;
}

// Results are cleared before the run, so a cancelled or failed run leaves a count of 0. The call
// points into the dialog's strings, so the dialog must outlive runFile. The host's answer is
// returned unchanged.
int FileDlg_DoModal(DialogHandle handle) {
  auto* dialog = static_cast<FileDialog*>(handle);
  const FileChooserHost* host = Host();
  if (dialog == nullptr || host == nullptr) return kFailed;
  dialog->chosenFolder.clear();
  dialog->names.clear();
  FileChooserCall call{};
  call.flags = ChooserFlags(*dialog);
  call.owner = dialog->owner;
  call.title = OrNull(dialog->title);
  for (int i = 0; i < kLabelCount; ++i) call.labels[i] = OrNull(dialog->labels[i]);
  call.folder = OrNull(dialog->folder);
  call.fileName = OrNull(dialog->fileName);
  call.defaultExtension = OrNull(dialog->defaultExtension);
  call.filter = dialog->filter.empty() ? nullptr : dialog->filter.c_str();
  call.check = &CheckChosen;
  call.chosen = &TakeChosen;
  call.context = dialog;
  return host->runFile(&call);
}

int FileDlg_GetSelectedCount(DialogHandle handle) {
  const auto* dialog = static_cast<const FileDialog*>(handle);
  return dialog != nullptr ? static_cast<int>(dialog->names.size()) : 0;
}

// Returns 0 for an index outside the names, and also when the joined path and its NUL do not fit.
int FileDlg_GetPathName(DialogHandle handle, char* buffer, int size, int index) {
  const auto* dialog = static_cast<const FileDialog*>(handle);
  if (dialog == nullptr || index < 0 || static_cast<size_t>(index) >= dialog->names.size())
    return 0;
  return CopyOut(Joined(dialog->chosenFolder, dialog->names[static_cast<size_t>(index)]), buffer,
                 size)
             ? 1
             : 0;
}

// Fills only the one field that item names and returns 1; an unknown item gives 0 and leaves the
// record as it was.
int FileDlg_GetExtendedStyle(DialogHandle handle, StyleRecord* style) {
  const auto* dialog = static_cast<const FileDialog*>(handle);
  if (dialog == nullptr || style == nullptr) return 0;
  switch (style->item) {
    case kStyleOptions:
      style->options = dialog->options;
      return 1;
    case kStyleLibrary:
      style->libraryStyle = dialog->libraryStyle;
      return 1;
    case kStyleCheck:
      style->check = dialog->check;
      return 1;
    default:
      return 0;
  }
}

// The record is refused unless its size field equals sizeof(StyleRecord). On success the return
// value is the item's own value, not 1.
int FileDlg_SetExtendedStyle(DialogHandle handle, const StyleRecord* style) {
  auto* dialog = static_cast<FileDialog*>(handle);
  if (dialog == nullptr || style == nullptr || style->size != sizeof(StyleRecord)) return 0;
  switch (style->item) {
    case kStyleOptions:
      dialog->options = style->options;
      return static_cast<int>(kStyleOptions);
    case kStyleLibrary:
      dialog->libraryStyle = style->libraryStyle;
      return static_cast<int>(kStyleLibrary);
    case kStyleCheck:
      dialog->check = style->check;
      return static_cast<int>(kStyleCheck);
    default:
      return 0;
  }
}

// A null text clears the label, and DoModal then passes null for it.
int FileDlg_SetWindowText(DialogHandle handle, const char* text, int item) {
  auto* dialog = static_cast<FileDialog*>(handle);
  if (dialog == nullptr) return 0;
  switch (item) {
    case kTextTitle:
      dialog->title = Text(text);
      return 1;
    case kTextFolderLabel:
      dialog->labels[kLabelFolder] = Text(text);
      return 1;
    case kTextNameLabel:
      dialog->labels[kLabelName] = Text(text);
      return 1;
    case kTextTypeLabel:
      dialog->labels[kLabelType] = Text(text);
      return 1;
    case kTextOk:
      dialog->labels[kLabelOk] = Text(text);
      return 1;
    default:
      return 0;
  }
}

// Returns 0 only when no host is lent; the host's own result is not read.
int FileDlg_MessageWnd(uint32_t window, const char* text, const char* caption) {
  const FileChooserHost* host = Host();
  if (host == nullptr) return 0;
  host->showMessage(window, text, caption);
  return kOk;
}

// The handle must come from FileDlg_Create, since a folder handle would be deleted as the wrong
// type.
void FileDlg_Delete(DialogHandle handle) { delete static_cast<FileDialog*>(handle); }

DialogHandle FolderDlg_Create(const char* initial, uint32_t owner) {
  auto* dialog = new FolderDialog;
  dialog->initial = Text(initial);
  dialog->owner = owner;
  return dialog;
}

int FolderDlg_SetWindowText(DialogHandle handle, const char* text, int item) {
  auto* dialog = static_cast<FolderDialog*>(handle);
  if (dialog == nullptr || item != kTextTitle) return 0;
  dialog->title = Text(text);
  return 1;
}

// The host writes into a zeroed 1024-byte buffer. The path is kept only when the answer is kOk;
// otherwise it is cleared, so GetPathName returns 0. The initial folder is passed even when empty,
// unlike the title.
int FolderDlg_DoModal(DialogHandle handle) {
  auto* dialog = static_cast<FolderDialog*>(handle);
  const FileChooserHost* host = Host();
  if (dialog == nullptr || host == nullptr) return kFailed;
  char chosen[1024] = {};
  const int answer = host->runFolder(dialog->initial.c_str(), dialog->owner, OrNull(dialog->title),
                                     chosen, sizeof(chosen));
  dialog->chosen = answer == kOk ? chosen : "";
  return answer;
}

// Also returns 0 when the last run kept no path, and when the path with its NUL does not fit the
// buffer.
int FolderDlg_GetPathName(DialogHandle handle, char* buffer, int size) {
  const auto* dialog = static_cast<const FolderDialog*>(handle);
  if (dialog == nullptr || dialog->chosen.empty()) return 0;
  return CopyOut(dialog->chosen, buffer, size) ? 1 : 0;
}

void FolderDlg_Delete(DialogHandle handle) { delete static_cast<FolderDialog*>(handle); }
}
