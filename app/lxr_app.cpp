#include "app/lxr_app.h"

#include <optional>
#include <string>

#include "app/about_dlg.h"
#include "app/app_ids.h"
#include "app/app_resources.h"
#include "app/child_frame.h"
#include "app/guide_messages.h"
#include "app/lxr_view.h"
#include "app/main_frame.h"
#include "app/open_filters.h"
#include "app/print_progress_dlg.h"
#include "app/reg_string_list.h"
#include "app/registry_key.h"
#include "app/rescue_start_dlg.h"
#include "app/startup_logo.h"
#include "app/texts.h"
#include "dialogs/online_manual_dlg.h"
#include "dialogs/user_data_folder.h"
#include "engine/wp_commands.h"
#include "framework/cmd_ui.h"
#include "framework/doc_template.h"
#include "framework/frame_wnd.h"
#include "framework/main_window.h"
#include "framework/message_box.h"
#include "framework/resource_strings.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/message_box.h"
#include "platform/paint.h"
#include "platform/paths.h"
#include "platform/placement.h"
#include "platform/registry.h"
#include "platform/win_error.h"
#include "platform/window.h"
#include "speech/phrases.h"
#include "speech/reader_bridge.h"
#include "speech/speech_guide.h"

using framework::CWinApp;

IMPLEMENT_DYNAMIC(CLxrApp, CWinApp)

namespace {

using namespace app_ids;
using framework::CString;
using platform::UINT;

constexpr char kAppName[] = "Lexora3";
constexpr char kRegistryKeyName[] = "ZNT";
constexpr char kDirectoriesSection[] = "Directories";
constexpr char kManualValue[] = "Manual";
constexpr char kBrailleFile[] = "LexoraBR.ini";
constexpr char kPageStyleFile[] = "vuzuderi.ini";
constexpr char kRegisteredWordFile[] = "regword.dat";
constexpr char kOnlineManualTitle[] =
    "\x90\xB0\x96\xD3\x97\xBC\x97\x70\x83\x8F\x81\x5B\x83\x76\x83\x8D\x81\x40\x82\x6B\x82\x85\x82"
    "\x98"
    "\x82\x8F\x82\x92\x82\x81\x87\x56\x81\x40";
// 晴盲両用ワープロ　ＬｅｘｏｒａⅢ　
constexpr char kUserDataMaker[] = "ZNT";
constexpr char kUserDataProgram[] = "\\Lexora";
constexpr char kManualFolderName[] = "\x83\x7D\x83\x6A\x83\x85\x83\x41\x83\x8B";  // マニュアル
constexpr char kDocumentIconKey[] = "Software\\CLASSES\\lxcFile\\DefaultIcon";
constexpr char kDocumentExtensionKey[] = "Software\\CLASSES\\.lxc";
constexpr char kDocumentTypeId[] = "lxcFile";
constexpr char kIconSuffix[] = ",1";
constexpr char kStartGuide[] = "\x83\x8C\x83\x4E\x83\x5C\x83\x89";  // レクソラ
constexpr char kStartPauseGuide[] = "\x81\x40";                     // one full-width space
// The pause lets the name be heard before the start goes on; with no
// reader to say it (no speech server) it would only hold the first page
// back.
constexpr uint32_t kStartPauseMs = 200;
constexpr int kDefaultRecentFileMax = 16;
// With Alt, says the input state in a dialog as the view's Alt+F2 does in
// the document.
constexpr platform::WPARAM kInputStateKey = platform::VK_F1 + 1;
// How long a later start tries to hand its file to the running program.
constexpr uint32_t kHandOverWaitMs = 2000;
constexpr uint32_t kHandOverRetryMs = 20;
constexpr char kBrailleCommandError[] =
    "\n\n\x92\xE8\x8B\x60\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCC\x83\x8A\x81\x5B\x83\x68\x83"
    "\x47\x83\x89\x81\x5B\x82\xC5\x82\xB7\x81\x42\n\n\x93\x5F\x8E\x9A\x83\x52\x83\x7D\x83\x93"
    "\x83\x68\x82\xCD\x8E\x67\x97\x70\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81\x42";
// "\n\n定義ファイルのリードエラーです。\n\n点字コマンドは使用できません。"
constexpr char kBrailleKeyError[] =
    "\n\n\x92\xE8\x8B\x60\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCC\x83\x8A\x81\x5B\x83\x68\x83"
    "\x47\x83\x89\x81\x5B\x82\xC5\x82\xB7\x81\x42\n\n\x93\x5F\x8E\x9A\x8E\xFC\x95\xD3\x83\x4C"
    "\x81\x5B\x83\x52\x83\x7D\x83\x93\x83\x68\x82\xCD\x8E\x67\x97\x70\x82\xC5\x82\xAB\x82\xDC"
    "\x82\xB9\x82\xF1\x81\x42";
// "\n\n定義ファイルのリードエラーです。\n\n点字周辺キーコマンドは使用できません。"

// 設定フォルダに書き込めません。 \n\n既定の設定で起動します。変更した設定は保存されません。
constexpr char kSettingsNotKeptMessage[] =
    "\x90\xDD\x92\xE8\x83\x74\x83\x48\x83\x8B\x83\x5F\x82\xC9\x8F\x91\x82\xAB\x8D\x9E\x82\xDF\x82"
    "\xDC\x82\xB9\x82\xF1\x81\x42 \n\n\x8A\xF9\x92\xE8\x82\xCC\x90\xDD\x92\xE8\x82\xC5\x8B\x4E\x93"
    "\xAE\x82\xB5\x82\xDC\x82\xB7\x81\x42\x95\xCF\x8D\x58\x82\xB5\x82\xBD\x90\xDD\x92\xE8\x82\xCD"
    "\x95\xDB\x91\xB6\x82\xB3\x82\xEA\x82\xDC\x82\xB9\x82\xF1\x81\x42";
// 設定ファイルを読み込めません。 \n\n既定の設定で起動します。変更した設定は保存されません。
constexpr char kSettingsUnreadableMessage[] =
    "\x90\xDD\x92\xE8\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x93\xC7\x82\xDD\x8D\x9E\x82\xDF\x82"
    "\xDC\x82\xB9\x82\xF1\x81\x42 \n\n\x8A\xF9\x92\xE8\x82\xCC\x90\xDD\x92\xE8\x82\xC5\x8B\x4E\x93"
    "\xAE\x82\xB5\x82\xDC\x82\xB7\x81\x42\x95\xCF\x8D\x58\x82\xB5\x82\xBD\x90\xDD\x92\xE8\x82\xCD"
    "\x95\xDB\x91\xB6\x82\xB3\x82\xEA\x82\xDC\x82\xB9\x82\xF1\x81\x42";

// 設定ファイルが壊れていました。 \n\n読み取れた設定と既定の設定で起動します。
constexpr char kSettingsDamagedMessage[] =
    "\x90\xDD\x92\xE8\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x89\xF3\x82\xEA\x82\xC4\x82"
    "\xA2\x82\xDC\x82\xB5\x82\xBD\x81\x42 \n\n\x93\xC7\x82\xDD\x8E\xE6\x82\xEA\x82\xBD\x90"
    "\xDD\x92\xE8\x82\xC6\x8A\xF9\x92\xE8\x82\xCC\x90\xDD\x92\xE8\x82\xC5\x8B\x4E\x93\xAE"
    "\x82\xB5\x82\xDC\x82\xB7\x81\x42";

// Said once, as the program starts: each save of the settings would fail
// the same way, or is held back so as not to go over settings the run
// could not read; a damaged file is whole again after the first save.
void WarnAboutSettings() {
  const platform::Registry& registry = platform::CurrentRegistry();
  if (registry.FoundDamage())
    ShowMessageText(kSettingsDamagedMessage, nullptr,
                    platform::MB_OK | platform::MB_ICONEXCLAMATION);
  switch (registry.WillKeepChanges()) {
    case platform::ChangesKept::kKept:
      return;
    case platform::ChangesKept::kFolderNotWritable:
      ShowMessageText(kSettingsNotKeptMessage, nullptr,
                      platform::MB_OK | platform::MB_ICONEXCLAMATION);
      return;
    case platform::ChangesKept::kFileNotReadable:
      ShowMessageText(kSettingsUnreadableMessage, nullptr,
                      platform::MB_OK | platform::MB_ICONEXCLAMATION);
      return;
  }
}

CString EndWithSeparator(CString folder) {
  if (!folder.IsEmpty() && !platform::EndsWithSeparator(folder.View())) folder += "\\";
  return folder;
}

CString StripSeparator(CString folder) {
  std::string text(folder.View());
  if (!text.empty() && platform::EndsWithSeparator(text)) text.pop_back();
  return CString(text);
}

CString ModulePath() {
  char path[platform::MAX_PATH] = {};
  platform::GetModuleFileName(nullptr, path, sizeof(path));
  return CString(path);
}

// The reader modules held for the life of the object.
class ReaderModulesHeld {
 public:
  ReaderModulesHeld() { LoadReaderModules(); }
  ~ReaderModulesHeld() { UnloadReaderModules(); }
  ReaderModulesHeld(const ReaderModulesHeld&) = delete;
  ReaderModulesHeld& operator=(const ReaderModulesHeld&) = delete;
};

CString ReadDirectoriesValue(const char* name) {
  CRegistryKey key(platform::HKEY_LOCAL_MACHINE);
  char value[kFolderSize] = {};
  if (key.Open(kProgramDirectoriesKey, nullptr, platform::KEY_READ) == 0) return CString();
  if (key.QueryString(name, value, sizeof(value)) <= 0) return CString();
  return CString(value);
}

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CLxrApp, CWinApp)
  framework::OnCommandId(ID_FILE_NEW, &CLxrApp::OnFileNewCommand),
  framework::OnCommandId(ID_FILE_OPEN, &CLxrApp::OnFileOpen),
  framework::OnCommandId(ID_FILE_OPEN_RECENT, &CLxrApp::OnFileOpenRecent),
  framework::OnCommandId(ID_FILE_OPEN_FLOPPY, &CLxrApp::OnFileOpenFromFloppy),
  framework::OnCommandId(ID_TEMPLATE_COLLECTION, &CLxrApp::OnTemplateCollection),
  framework::OnUpdateUI(ID_TEMPLATE_COLLECTION, &CLxrApp::OnUpdateTemplateCollection),
  framework::OnCommandId(ID_APP_ABOUT, &CLxrApp::OnAppAbout),
  framework::OnCommandId(ID_ONLINE_MANUAL, &CLxrApp::OnOnlineManual),
  framework::OnCommandId(ID_APP_EXIT, &CLxrApp::OnAppExit),
END_MESSAGE_MAP()
    // clang-format on

    CLxrApp::CLxrApp()
    : framework::CWinApp(kAppName) {
  SetLxrDocHost(this);
  SetLxrViewHost(this);
}

CLxrApp::~CLxrApp() {
  StopCompanionPrograms();
  SetLxrViewHost(nullptr);
  SetLxrDocHost(nullptr);
}

CLxrApp* GetLxrApp() { return dynamic_cast<CLxrApp*>(framework::AfxGetApp()); }

CMainFrame* CLxrApp::GetMainFrame() const { return dynamic_cast<CMainFrame*>(m_pMainWnd); }

// ---- Start-up ---------------------------------------------------------------------------

int CLxrApp::ProbeOtherInstance() {
  const platform::HANDLE other =
      platform::OpenMutex(platform::MUTEX_ALL_ACCESS, 0, kInstanceMutexName);
  if (other == 0) return 0;
  platform::CloseHandle(other);
  return 1;
}

// The check and the claim are one step, before anything is loaded: of two
// starts at the same moment exactly one is the first, and it takes later
// starts' requests from then on, keeping them until its window shows.
int CLxrApp::ClaimInstance() {
  instanceMutex_ = platform::CreateMutex(nullptr, 0, kInstanceMutexName);
  if (instanceMutex_ != 0 && platform::GetLastError() == platform::ERROR_ALREADY_EXISTS) return 1;
  instanceListener_ = platform::InstanceListener::Listen(
      ModulePath().GetString(), platform::kNoWindow, WM_LXR_INSTANCE_REQUEST);
  return 0;
}

bool CLxrApp::InitInstance() {
  framework::CCommandLineInfo asked;
  ParseCommandLine(asked);
  // A print request is carried out here: the running program would only
  // open the file, and the pages asked for would never be printed. It
  // shows no window, so it takes no later start's file either.
  const bool printRequest = asked.m_nShellCommand == framework::CCommandLineInfo::FilePrint;
  const int otherInstance = printRequest ? ProbeOtherInstance() : ClaimInstance();
  // The rescue menu is read as any dialog is: the reader comes before it
  // and stays until the main frame holds it for its own life.
  std::optional<ReaderModulesHeld> readerBeforeFrame;
  if (platform::GetKeyState(platform::VK_SHIFT) < 0 && otherInstance == 0) {
    readerBeforeFrame.emplace();
    RunRescueStartMenu();
  }
  settings_.LoadAll();
  // A file no running program took is opened here, beside it.
  if (otherInstance != 0 && settings_.values.i_MultiBoot == 0 && !printRequest &&
      ActivatePrevInstance(ModulePath(), asked.m_strFileName) != 0)
    return false;
  SetRegistryKey(kRegistryKeyName);
  LoadProductPaths();
  app_resources::RegisterProgramResources();
  AddDocTemplate(new framework::CMultiDocTemplate(
      IDR_LXCTYPE, RUNTIME_CLASS(CLxrDoc), RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CLxrView)));
  auto* frame = new CMainFrame;
  if (!frame->LoadFrame(IDR_MAINFRAME, platform::WS_OVERLAPPEDWINDOW | framework::FWS_ADDTOTITLE,
                        nullptr)) {
    delete frame;
    return false;
  }
  m_pMainWnd = frame;
  CopyUserDataFiles();

  framework::CCommandLineInfo splash;
  ParseCommandLine(splash);
  CStartupLogoWnd::EnableLogo(splash.m_bShowSplash);
  CStartupLogoWnd::ShowLogo(frame);
  SpeakGuide(kStartGuide, kShellGuideInterrupt, kShellGuideMode, kShellGuideFlag);
  if (GetReaderVersion() != 0) platform::Sleep(kStartPauseMs);
  SpeakGuide(kStartPauseGuide, 0, kShellGuideMode, kShellGuideFlag);
  frame->DragAcceptFiles(true);
  RegisterDocumentType();

  framework::CCommandLineInfo command;
  ParseCommandLine(command);
  if (!ProcessShellCommand(command)) {
    CStartupLogoWnd::HideLogo();
    return false;
  }
  platform::SetProp(frame->m_hWnd, ModulePath(), 1);
  SetUpBraille();
  WarnAboutSettings();
  CStartupLogoWnd::HideLogo();
  frame->RestoreWindowPlacement();
  frame->ShowWindow(m_nCmdShow);
  frame->UpdateWindow();
  // Later starts' files open once this start is through with its own.
  if (instanceListener_ != nullptr) instanceListener_->TellWindow(frame->m_hWnd);
  if (settings_.values.s_BootMouseMove != 0) {
    platform::POINT origin{0, 0};
    platform::ClientToScreen(frame->m_hWnd, &origin);
    platform::SetCursorPos(origin.x, origin.y);
  }
  StartCompanionPrograms();
  return true;
}

void CLxrApp::RunRescueStartMenu() {
  CRescueStartDlg dialog(nullptr);
  dialog.DoModal();
}

void CLxrApp::RegisterDocumentType() {
  // Without the rights to the machine's keys the writes fail, silently.
  const CString icon = ModulePath() + kIconSuffix;
  CRegistryKey iconKey(platform::HKEY_LOCAL_MACHINE);
  if (iconKey.Create(kDocumentIconKey, nullptr, platform::KEY_ALL_ACCESS) != 0)
    iconKey.SetString("", icon);
  iconKey.Close();
  CRegistryKey typeKey(platform::HKEY_LOCAL_MACHINE);
  if (typeKey.Create(kDocumentExtensionKey, nullptr, platform::KEY_ALL_ACCESS) != 0)
    typeKey.SetString("", kDocumentTypeId);
  typeKey.Close();
}

void CLxrApp::SetUpBraille() {
  const CString path = CString(settings_.programFolder) + kBrailleFile;
  if (SetBrailleCommandFile(path) != 0)
    platform::MessageBox(platform::kNoWindow, (path + kBrailleCommandError).GetString(), nullptr,
                         platform::MB_OK);
  if (SetBrailleKeyCommandFile(path) != 0)
    platform::MessageBox(platform::kNoWindow, (path + kBrailleKeyError).GetString(), nullptr,
                         platform::MB_OK);
}

bool CLxrApp::PreTranslateMessage(platform::MSG* msg) {
  if (CStartupLogoWnd::PreTranslateAppMessage(msg)) return true;
  return framework::CWinApp::PreTranslateMessage(msg);
}

namespace {

bool IsKeyDown(int vk) { return platform::GetKeyState(vk) < 0; }

// Alt+F2 pressed, neither Ctrl nor Shift with it.
bool IsInputStateKey(const platform::MSG& msg) {
  return msg.message == platform::WM_SYSKEYDOWN && msg.wParam == kInputStateKey &&
         IsKeyDown(platform::VK_MENU) && !IsKeyDown(platform::VK_CONTROL) &&
         !IsKeyDown(platform::VK_SHIFT);
}

}  // namespace

bool CLxrApp::ProcessMessageFilter(int code, platform::MSG* msg) {
  if (code == framework::kDialogBoxFilter && IsInputStateKey(*msg)) {
    SendReaderCommand(phrases::kReadInputStatus, 0, 0);
    return true;
  }
  return framework::CWinApp::ProcessMessageFilter(code, msg);
}

int CLxrApp::ExitInstance() { return framework::CWinApp::ExitInstance(); }

bool CLxrApp::OnIdle(long count) {
  // The first idle turn after the messages: the command they carried is done.
  if (count == 0) {
    if (CMainFrame* frame = GetMainFrame()) frame->OnLoopIdle();
  }
  return framework::CWinApp::OnIdle(count);
}

framework::CDocument* CLxrApp::OpenDocumentFile(const char* path) {
  const platform::HWND main = m_pMainWnd != nullptr ? m_pMainWnd->m_hWnd : platform::kNoWindow;
  platform::LockWindowUpdate(main);
  framework::CDocument* document = framework::CWinApp::OpenDocumentFile(path);
  platform::LockWindowUpdate(platform::kNoWindow);
  return document;
}

// Every page, one copy, to the settings' printer, without the print
// dialog; the program ends afterwards. The pages are the job's own: a
// document laid out for another printer is laid out again before it.
bool CLxrApp::PrintShellDocument(framework::CDocument* document,
                                 const framework::CCommandLineInfo&) {
  auto* lxrDocument = dynamic_cast<CLxrDoc*>(document);
  if (lxrDocument == nullptr) return false;
  CPrintProgressDlg progress;
  return progress.RunPrintLoop(*lxrDocument, 1, kEveryPage, 0) == kPrintLoopRan &&
         progress.PrintedAll();
}

void CLxrApp::AddToRecentFileList(const char* path) {
  if (path == nullptr || *path == '\0') return;
  CRegStringList list(kRecentFileListValue, kSettingsKey, platform::HKEY_CURRENT_USER);
  list.Load();
  list.AddUniqueHead(path);
  const int most = settings_.values.i_RecentFileMax > 0 ? settings_.values.i_RecentFileMax
                                                        : kDefaultRecentFileMax;
  list.TrimToCount(most);
  list.Save();
}

// ---- Where the program lives ------------------------------------------------------------

CString CLxrApp::GetUserDataFolder() {
  platform::LPITEMIDLIST list = nullptr;
  char folder[kFolderSize] = {};
  const platform::HWND owner = m_pMainWnd != nullptr ? m_pMainWnd->m_hWnd : platform::kNoWindow;
  if (platform::SHGetSpecialFolderLocation(owner, platform::CSIDL_APPDATA, &list) != 0 ||
      !platform::SHGetPathFromIDList(list, folder))
    return GetProgramFolder();
  CString path = EndWithSeparator(CString(folder)) + kUserDataMaker;
  platform::CreateDirectory(path, nullptr);
  path += kUserDataProgram;
  platform::CreateDirectory(path, nullptr);
  return path + "\\";
}

CString CLxrApp::GetProgramFolder() {
  CString folder = ReadDirectoriesValue(kProductDirValue);
  if (folder.IsEmpty()) {
    const CString module = ModulePath();
    folder = CString(module.View().substr(0, platform::FileNameStart(module.View())));
  }
  return EndWithSeparator(folder);
}

CString CLxrApp::GetProgramFileName() {
  CString file = ReadDirectoriesValue(kProductFileValue);
  if (!file.IsEmpty()) return file;
  const CString module = ModulePath();
  return CString(module.View().substr(platform::FileNameStart(module.View())));
}

CString CLxrApp::GetManualFolder() {
  CString folder = ReadDirectoriesValue(kManualValue);
  if (folder.IsEmpty()) folder = GetProgramFolder() + kManualFolderName;
  return EndWithSeparator(folder);
}

void CLxrApp::LoadProductPaths() {
  WriteProfileString(kDirectoriesSection, kProductDirValue, StripSeparator(GetProgramFolder()));
  WriteProfileString(kDirectoriesSection, kProductFileValue, GetProgramFileName());
  WriteProfileString(kDirectoriesSection, kManualValue, StripSeparator(GetManualFolder()));
}

void CLxrApp::CopyUserDataFiles() {
  const CString program = GetProgramFolder();
  const CString user = GetUserDataFolder();
  // The word dialogs keep the registered-word file there.
  SetUserDataFolder(user);
  platform::CopyFile(program + kPageStyleFile, user + kPageStyleFile, 1);
  // The registered words are the user's own from the first start on; the
  // installed file stays as the default for every other user.
  const CString words = user + kRegisteredWordFile;
  if (platform::GetFileAttributes(words) == platform::INVALID_FILE_ATTRIBUTES)
    platform::CopyFile(program + kRegisteredWordFile, words, 1);
}

// ---- Commands ---------------------------------------------------------------------------

bool CLxrApp::OnFileNew() {
  NewDocumentWindow(0);
  return m_pMainWnd != nullptr && GetMainFrame() != nullptr &&
         GetMainFrame()->MDIGetActive() != nullptr;
}

void CLxrApp::OnFileNewCommand() { OnFileNew(); }

void CLxrApp::OnFileOpen() { OpenDocumentDialog(nullptr, 0, nullptr, nullptr, 0, 0); }

void CLxrApp::OnFileOpenRecent() { OpenFromHistory(0); }

void CLxrApp::OnFileOpenFromFloppy() {
  CMainFrame* frame = GetMainFrame();
  CLxrDoc* document = frame != nullptr ? frame->GetActiveLxrDoc() : nullptr;
  bool wasModified = false;
  if (document != nullptr) {
    if (!document->SaveModified()) return;
    wasModified = document->IsModified();
    document->SetModifiedFlag(false);
  }
  const CString title = GetMenuItemText(ID_FILE_OPEN_FLOPPY, 0);
  const CString root = GetFloppyPath(title);
  if (root.IsEmpty()) SpeakTemplate(GuideTemplate::kCancelled);
  const bool replaced =
      !root.IsEmpty() &&
      OpenInWindow(root, 0, title, RemovableDiskOpenFilter().c_str(), 0, 0).replacedOld;
  // A document whose window stays keeps its changes for the questions to come.
  if (document != nullptr && !replaced) document->SetModifiedFlag(wasModified);
}

void CLxrApp::OnTemplateCollection() {
  const CString title = GetMenuItemText(ID_TEMPLATE_COLLECTION, 0);
  framework::CDocument* document =
      OpenDocumentDialog(settings_.values.i_TemplateDir, settings_.values.s_NewWindowTemplate,
                         title, settings_.values.s_TemplateFilter, -1, 128);
  if (document == nullptr) return;
  const CString path = document->GetPathName();
  document->SetPathName("", false);
  document->SetTitle(SplitPathPart(path, 4));
}

void CLxrApp::OnUpdateTemplateCollection(framework::CCmdUI* cmdUI) {
  cmdUI->Enable(settings_.values.i_TemplateDir[0] != '\0');
}

void CLxrApp::OnAppAbout() {
  CAboutDlg dialog;
  dialog.Run();
  SpeakTemplate(GuideTemplate::kCompleted);
}

void CLxrApp::OnOnlineManual() {
  COnlineManualDlg dialog;
  if (!dialog.SetManualFolder(GetManualFolder())) return;
  dialog.SetTitleText(kOnlineManualTitle);
  dialog.Run();
}

void CLxrApp::OnAppExit() {
  if (m_pMainWnd != nullptr) m_pMainWnd->SendMessage(platform::WM_CLOSE, 0, 0);
}

// ---- Another instance -------------------------------------------------------------------

// The first start listens from its first step on; one that is only now
// getting there is given a moment.
int CLxrApp::ActivatePrevInstance(const char* modulePath, const char* file) {
  const uint32_t until = platform::GetTickCount() + kHandOverWaitMs;
  for (;;) {
    if (platform::SendInstanceRequest(modulePath, file != nullptr ? file : "")) return 1;
    if (static_cast<int32_t>(platform::GetTickCount() - until) >= 0) return 0;
    platform::Sleep(kHandOverRetryMs);
  }
}

void CLxrApp::OnMainWindowEnabled() {
  if (instanceRequestsWaiting_ && m_pMainWnd != nullptr)
    m_pMainWnd->PostMessage(WM_LXR_INSTANCE_REQUEST);
}

void CLxrApp::BringWindowToFront(platform::HWND window) {
  if (platform::IsIconic(window)) platform::ShowWindow(window, platform::SW_RESTORE);
  platform::SetForegroundWindow(window);
}

bool CLxrApp::HasInstanceRequests() const {
  return instanceListener_ != nullptr && instanceListener_->HasRequest();
}

void CLxrApp::TakeInstanceRequests() {
  if (instanceListener_ == nullptr || m_pMainWnd == nullptr) return;
  // While a question or a job holds the main window, a file opened now
  // would come up under it and take its keys: the requests wait until the
  // window is free again.
  if (!platform::IsWindowEnabled(m_pMainWnd->m_hWnd)) {
    instanceRequestsWaiting_ = true;
    return;
  }
  instanceRequestsWaiting_ = false;
  while (std::optional<std::string> request = instanceListener_->TakeRequest()) {
    BringWindowToFront(m_pMainWnd->m_hWnd);
    if (!request->empty()) OpenDocumentDialog(request->c_str(), 1, nullptr, nullptr, 0, 0);
  }
}
