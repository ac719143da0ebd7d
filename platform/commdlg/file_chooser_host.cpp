/*
 * Adapts the C-style FileChooserCall table used by the loaded file-dialog module to the program's
 * keyboard choosers. RunFile copies a call's texts and flag bits into a FileChooserRequest, wraps
 * its check callback as the request's accept test, runs the chooser and reports each chosen name
 * back through the chosen callback. RunFolder and ShowMessage forward to the folder chooser and to
 * a warning message box. The three functions sit in one FileChooserHost held on the current
 * desktop, and the exported LexoraFileChooserHost hands out its address.
 */
#include "platform/file_chooser_host.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/file_chooser.h"
#include "platform/message_box.h"

namespace platform {

namespace {

// Null texts become empty, which the request reads as "use the chooser's own text".
std::string Text(const char* text) { return text != nullptr ? text : ""; }

std::string FilterOf(const char* filter) {
  if (filter == nullptr) return {};
  // Scans to the first pair of adjacent NULs and adds 2 so both closing NULs stay in the string;
  // e.g. "a\0*.x\0\0" stops at index 5 and keeps all 7 bytes.
  const char* end = filter;
  while (end[0] != '\0' || end[1] != '\0') ++end;
  return std::string(filter, static_cast<size_t>(end - filter) + 2);
}

int RunFile(const FileChooserCall* call) {
  if (call == nullptr) return -1;
  FileChooserRequest request;
  request.open = (call->flags & kChooserOpen) != 0;
  request.owner = call->owner;
  request.title = Text(call->title);
  request.folderLabel = Text(call->labels[kLabelFolder]);
  request.nameLabel = Text(call->labels[kLabelName]);
  request.typeLabel = Text(call->labels[kLabelType]);
  request.okCaption = Text(call->labels[kLabelOk]);
  request.folder = Text(call->folder);
  request.fileName = Text(call->fileName);
  request.defaultExtension = Text(call->defaultExtension);
  request.filter = FilterOf(call->filter);
  request.multiSelect = (call->flags & kChooserMultiSelect) != 0;
  request.fileMustExist = (call->flags & kChooserFileMustExist) != 0;
  request.createPrompt = (call->flags & kChooserCreatePrompt) != 0;
  request.overwritePrompt = (call->flags & kChooserOverwritePrompt) != 0;
  request.refuseExisting = (call->flags & kChooserRefuseExisting) != 0;
  if (call->check != nullptr) {
    // all_of stops at the first path the check refuses, so later paths are not asked and the
    // chooser stays open.
    request.accept = [call](HWND dialog, const std::vector<std::string>& paths) {
      return std::all_of(paths.begin(), paths.end(), [&](const std::string& path) {
        return call->check(call->context, path.c_str(), dialog) != 0;
      });
    };
  }
  const FileChooserResult result = RunFileChooser(request);
  // Names are reported only after OK, one call per name, each with the same folder.
  if (result.answer == IDOK && call->chosen != nullptr) {
    for (const std::string& name : result.names)
      call->chosen(call->context, result.folder.c_str(), name.c_str());
  }
  return static_cast<int>(result.answer);
}

int RunFolder(const char* initial, uint32_t owner, const char* title, char* chosen, size_t size) {
  std::string folder;
  const intptr_t answer = RunFolderChooser(Text(initial), owner, Text(title), &folder);
  if (answer == IDOK && chosen != nullptr && size > 0) {
    size_t length = 0;
    while (length < folder.size()) {
      // Advances one whole character at a time so a double-byte character is never split, and
      // stops once the next one would leave no room for the NUL; e.g. size 5 and "C:\ab" copy
      // "C:\a".
      const size_t next = length + CharLengthAt(folder, length);
      if (next > size - 1) break;
      length = next;
    }
    std::memcpy(chosen, folder.data(), length);
    chosen[length] = '\0';
  }
  return static_cast<int>(answer);
}

void ShowMessage(uint32_t window, const char* text, const char* caption) {
  MessageBox(window, text, caption, MB_OK | MB_ICONWARNING);
}

// Kept on the desktop, as the module it is lent to is.
struct LentChoosers {
  static constexpr DesktopSlot kSlot = DesktopSlot::kFileChooserHost;
  const FileChooserHost host{&RunFile, &RunFolder, &ShowMessage};
};

}  // namespace

extern "C" const FileChooserHost* LexoraFileChooserHost() {
  return &Desktop::Current().Get<LentChoosers>().host;
}

}  // namespace platform
