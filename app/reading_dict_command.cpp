/*
 * Lets the user edit the screen reader's user reading dictionary, then starts the dictionary
 * compiler to rebuild the reader's text dictionary from it. ReaderDictionaryFolder decides where
 * the user and output files live, and DictionaryCompilerCommandLine builds the call. The menu
 * command is enabled only while the settings name a compiler.
 */
#include "app/reading_dict_command.h"

#include "app/guide_messages.h"
#include "app/lxr_app.h"
#include "app/main_frame.h"
#include "dialogs/reading_dict_dlg.h"
#include "framework/cmd_ui.h"
#include "platform/kernel_objects.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "speech/reader_bridge.h"

namespace {

constexpr platform::UINT kMsgCompilerFailed = 295;
constexpr char kReaderDataFolder[] = "ZNT\\Voxtera\\";
constexpr char kMasterDictionaryFile[] = "YOMIJI.mst";
constexpr char kReaderTextDictionaryFile[] = "YOMIJI.txt";
constexpr char kNoMenuSwitch[] = " /NM ";
constexpr char kUserSwitch[] = " /USR=";
constexpr char kMasterSwitch[] = " /MST=";
constexpr char kOutputSwitch[] = " /OUT=";

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string FolderOf(const std::string& path) {
  return path.substr(0, platform::FileNameStart(path));
}

std::string CompilerPath() {
  CLxrApp* app = GetLxrApp();
  return app == nullptr ? std::string()
                        : std::string(app->GetSettings().dictionaryCompilerPath.GetString());
}

}  // namespace

std::string ReaderDictionaryFolder(int readerVersion, const std::string& compilerPath) {
  // Readers older than kReaderVersionOwnFolder keep their files beside the compiler. Newer ones
  // use the application-data folder, and if that folder cannot be found the empty result makes the
  // caller stop.
  if (readerVersion < kReaderVersionOwnFolder) return FolderOf(compilerPath);
  platform::LPITEMIDLIST list = nullptr;
  char folder[platform::MAX_PATH] = {};
  if (platform::SHGetSpecialFolderLocation(platform::kNoWindow, platform::CSIDL_APPDATA, &list) !=
          platform::S_OK ||
      !platform::SHGetPathFromIDList(list, folder))
    return std::string();
  return platform::JoinPath(folder, kReaderDataFolder);
}

std::string DictionaryCompilerCommandLine(const std::string& compilerPath,
                                          const std::string& folder) {
  return Quoted(compilerPath) + kNoMenuSwitch + kUserSwitch +
         Quoted(folder + kReaderUserDictionaryFile) + kMasterSwitch +
         Quoted(FolderOf(compilerPath) + kMasterDictionaryFile) + kOutputSwitch +
         Quoted(folder + kReaderTextDictionaryFile);
}

// The compiler builds the reader's dictionary only after a change.
void CMainFrame::OnEditReadingDictionary() {
  const std::string compiler = CompilerPath();
  // A missing compiler or folder ends the command silently, with no guide spoken.
  if (compiler.empty()) return;
  const std::string folder = ReaderDictionaryFolder(GetReaderVersion(), compiler);
  if (folder.empty()) return;
  CReadingDictDlg dialog;
  if (dialog.Run((folder + kReaderUserDictionaryFile).c_str()) != platform::IDOK) {
    SpeakTemplate(GuideTemplate::kCancelled);
    return;
  }
  // CreateProcess takes a writable command line, hence the non-const string.
  std::string commandLine = DictionaryCompilerCommandLine(compiler, folder);
  platform::STARTUPINFO startup;
  platform::PROCESS_INFORMATION process;
  if (platform::CreateProcess(nullptr, commandLine.data(), nullptr, nullptr, false, 0, nullptr,
                              nullptr, &startup, &process)) {
    // The compiler is not waited for and its handles are closed at once. The completed guide is
    // spoken even after a failure message.
    platform::CloseHandle(process.hProcess);
    platform::CloseHandle(process.hThread);
  } else {
    ShowMessageId(kMsgCompilerFailed, nullptr, platform::MB_ICONHAND);
  }
  SpeakTemplate(GuideTemplate::kCompleted);
}

void CMainFrame::OnUpdateEditReadingDictionary(framework::CCmdUI* cmdUI) {
  // Only the compiler path is checked here, so an enabled command can still stop when the folder
  // cannot be found.
  cmdUI->Enable(!CompilerPath().empty());
}
