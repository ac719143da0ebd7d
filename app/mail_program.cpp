/*
 * Finds the companion mail program's install folder in the registry, starts its executable from
 * there, and creates and removes uniquely named message files. The folder reader is shared by the
 * install check and the start. A path from CreateMailMessageFile is a system path, and
 * RemoveMailMessageFile expects that same form and turns it back into a host path before deleting.
 */
#include "app/mail_program.h"

#include <unistd.h>

#include "app/guide_messages.h"
#include "app/lxr_view_edit_texts.h"
#include "app/registry_key.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace {

// Read from HKEY_LOCAL_MACHINE only, with read access.
constexpr char kMailKey[] = "Software\\ZNT\\Postara\\Directories";
constexpr char kMailValue[] = "ProductDir";
constexpr char kMailStartProgram[] = "postara.exe";
constexpr int kFolderBytes = 260;
// The message file's name around the characters that make it new.
constexpr char kMessageFileStem[] = "$@$@$@$@";
// The run of characters that is replaced to make the name new; it sits between the stem and the
// extension.
constexpr char kMessageFileUnique[] = "XXXXXX";
constexpr char kMessageFileExtension[] = ".txm";
// The number of characters after the replaceable run, which is passed to OpenNew: 4 for the
// extension shown.
constexpr int kMessageFileExtensionLength = sizeof kMessageFileExtension - 1;

}  // namespace

std::optional<std::string> ReadMailProgramFolder() {
  CRegistryKey key(platform::HKEY_LOCAL_MACHINE);
  char folder[kFolderBytes] = {};
  // A failed open or query returns no folder at all. The buffer is zero-filled first, so a value
  // that fits in the 260 bytes is read back as a terminated string.
  if (key.Open(kMailKey, nullptr, platform::KEY_READ) == 0 ||
      key.QueryString(kMailValue, folder, sizeof(folder)) == 0)
    return std::nullopt;
  std::string text = folder;
  if (!text.empty() && text.back() != '\\') text += '\\';
  return text;
}

bool IsMailProgramInstalled() { return ReadMailProgramFolder().has_value(); }

void StartMailProgram() {
  const std::optional<std::string> folder = ReadMailProgramFolder();
  if (!folder) return;
  // The executable's name is appended straight to the folder, which already ends in a backslash
  // when it is not empty.
  std::string commandLine = *folder + kMailStartProgram;
  platform::STARTUPINFO startup;
  platform::GetStartupInfo(&startup);
  platform::PROCESS_INFORMATION process;
  if (!platform::CreateProcess(nullptr, commandLine.data(), nullptr, nullptr, false, 0, nullptr,
                               nullptr, &startup, &process)) {
    ShowMessageText(lxr_edit_texts::kStartFailed, nullptr, platform::MB_ICONHAND);
    return;
  }
  // Both handles are closed at once, so the program runs on its own and is never waited for.
  platform::CloseHandle(process.hThread);
  platform::CloseHandle(process.hProcess);
}

// The folder is turned into a host path first, and the pattern is built in that form with a '/'
// separator added when it is missing.
std::optional<std::string> CreateMailMessageFile(const std::string& folder, platform::CFile& file) {
  const std::optional<std::string> hostFolder = platform::HostPath(folder);
  if (!hostFolder) return std::nullopt;
  std::string pattern = *hostFolder;
  if (pattern.empty() || pattern.back() != '/') pattern += '/';
  pattern += std::string(kMessageFileStem) + kMessageFileUnique + kMessageFileExtension;
  if (!file.OpenNew(pattern, kMessageFileExtensionLength)) return std::nullopt;
  // After OpenNew, the pattern serves as the file's name both for the system path returned and for
  // the unlink below.
  const std::optional<std::string> path = platform::SystemPath(pattern);
  // A file that was made but has no system path is closed and deleted so nothing is left behind,
  // and the caller gets no path.
  if (!path) {
    file.Close();
    ::unlink(pattern.c_str());
  }
  return path;
}

// Nothing happens when the path cannot be turned back into a host path.
void RemoveMailMessageFile(const std::string& path) {
  if (const std::optional<std::string> host = platform::HostPath(path)) ::unlink(host->c_str());
}
