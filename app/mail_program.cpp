#include "app/mail_program.h"

#include "app/guide_messages.h"
#include "app/lxr_view_edit_texts.h"
#include "app/registry_key.h"
#include "platform/message_box.h"
#include "platform/process.h"

namespace {

constexpr char kMailKey[] = "Software\\ZNT\\Postara\\Directories";
constexpr char kMailValue[] = "ProductDir";
constexpr char kMailStartProgram[] = "postara.exe";
constexpr int kFolderBytes = 260;

}  // namespace

std::optional<std::string> ReadMailProgramFolder() {
  CRegistryKey key(platform::HKEY_LOCAL_MACHINE);
  char folder[kFolderBytes] = {};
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
  std::string commandLine = *folder + kMailStartProgram;
  platform::STARTUPINFO startup;
  platform::GetStartupInfo(&startup);
  platform::PROCESS_INFORMATION process;
  if (!platform::CreateProcess(nullptr, commandLine.data(), nullptr, nullptr, false, 0, nullptr,
                               nullptr, &startup, &process)) {
    ShowMessageText(lxr_edit_texts::kStartFailed, nullptr, platform::MB_ICONHAND);
    return;
  }
  platform::CloseHandle(process.hThread);
  platform::CloseHandle(process.hProcess);
}
