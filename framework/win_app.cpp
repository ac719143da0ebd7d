/*
 * Provides the application object and the free functions around it. Constructing a CWinApp makes
 * it the current application and the command target; destroying it undoes both only if it still
 * holds them. Run alternates idle calls with pumping messages until WM_QUIT, and pre-translation
 * walks the window tree up to the main window. The shell-command part opens, creates or prints
 * from the parsed command line and remembers a failed print for the exit code. The profile part
 * maps sections to registry keys under the current user. AfxWinMain drives InitInstance, then
 * either Run or cleanup followed by ExitInstance.
 */
#include "framework/win_app.h"

#include "framework/command_routing.h"
#include "framework/control_bar.h"
#include "framework/doc_template.h"
#include "framework/frame_wnd.h"
#include "framework/framework_ids.h"
#include "framework/main_window.h"
#include "framework/menu.h"
#include "framework/wnd.h"
#include "platform/common_dialog.h"
#include "platform/paint.h"
#include "platform/registry.h"

namespace framework {
namespace {

// Set by every constructor, so the newest application wins. Destroying it leaves null rather than
// an older object.
CWinApp* currentApp = nullptr;
// The main window while there is no application object.
CWnd* mainWindowWithoutApp = nullptr;

constexpr char kSoftwareKey[] = "Software\\";
constexpr int kNoApplication = -1;
constexpr platform::RegistryHive kProfileHive = platform::RegistryHive::kCurrentUser;
// The idle turn that brings the bars up to date, and the one after which
// the temporary window objects are let go.
constexpr long kBarUpdateTurn = 0;
constexpr long kTempMapTurn = 1;

// A paint or a thread timer (the caret's blink) does not start the idle
// calls again: neither is the user doing something.
bool RestartsIdle(const MSG& msg) {
  if (msg.message == platform::WM_PAINT) return false;
  // A timer tick with a window handle counts as activity, while a thread timer's tick does not.
  return !(msg.message == platform::WM_TIMER && msg.hwnd == platform::kNoWindow);
}

bool MessageWaiting() {
  // Peeks without removing anything, so the loop can tell whether GetMessage would block.
  return platform::PeekMessage(nullptr, platform::kNoWindow, 0, 0, platform::PM_NOREMOVE);
}

}  // namespace

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName) {
  currentApp = this;
  SetApplicationCommandTarget(this);
}

CWinApp::~CWinApp() {
  // The documents close while the application is still there to ask.
  m_templates.clear();
  // Clears the shared slots only if this object still holds them, so destroying an older
  // application leaves a newer one in place.
  if (ApplicationCommandTarget() == this) SetApplicationCommandTarget(nullptr);
  if (currentApp == this) currentApp = nullptr;
  // The print-setup handles belong to the application and are freed with it.
  platform::GlobalFree(m_hDevMode);
  platform::GlobalFree(m_hDevNames);
}

void CWinApp::OnFilePrintSetup() {
  platform::PRINTDLG pd;
  pd.lStructSize = platform::kPrintDlgSize;
  pd.hwndOwner = m_pMainWnd != nullptr ? m_pMainWnd->GetSafeHwnd() : platform::kNoWindow;
  pd.Flags = platform::PD_PRINTSETUP;
  // The current handles are passed in so the dialog starts from the last choice. A cancelled
  // dialog leaves them unchanged.
  pd.hDevMode = m_hDevMode;
  pd.hDevNames = m_hDevNames;
  if (!platform::PrintDlg(&pd)) return;
  m_hDevMode = pd.hDevMode;
  m_hDevNames = pd.hDevNames;
}

CWinApp* AfxGetApp() { return currentApp; }

void AfxSetMainWnd(CWnd* window) {
  // With an application, its m_pMainWnd field is the main window; otherwise a separate slot is
  // used.
  if (currentApp != nullptr) {
    currentApp->m_pMainWnd = window;
  } else {
    mainWindowWithoutApp = window;
  }
}

CWnd* AfxGetMainWnd() {
  return currentApp != nullptr ? currentApp->m_pMainWnd : mainWindowWithoutApp;
}

bool CWinApp::InitInstance() { return true; }

int CWinApp::Run() {
  long idleCount = 0;
  bool idle = true;
  for (;;) {
    // While the queue is empty, idle turns run with a rising count until OnIdle returns false.
    while (idle && !MessageWaiting())
      if (!OnIdle(idleCount++)) idle = false;
    do {
      // GetMessage blocks, so at least one message is handled per pass. WM_QUIT makes PumpMessage
      // return false and the loop ends in ExitInstance.
      if (!PumpMessage()) return ExitInstance();
      // Any message but a paint or a thread timer starts the idle turns again from 0. Two waiting
      // messages are both handled before the first idle call.
      if (RestartsIdle(m_msgCur)) {
        idle = true;
        idleCount = 0;
      }
    } while (MessageWaiting());
  }
}

bool CWinApp::PumpMessage() {
  // m_msgCur keeps the last message, including WM_QUIT, whose wParam ExitInstance then returns.
  if (platform::GetMessage(&m_msgCur, platform::kNoWindow, 0, 0) == 0) return false;
  if (!PreTranslateMessage(&m_msgCur)) {
    platform::TranslateMessage(&m_msgCur);
    platform::DispatchMessage(&m_msgCur);
  }
  return true;
}

bool CWinApp::PreTranslateMessage(MSG* msg) {
  // The walk stops at the main window. Without one it gets no window to stop at.
  const HWND mainWindow = m_pMainWnd != nullptr ? m_pMainWnd->GetSafeHwnd() : platform::kNoWindow;
  return WalkPreTranslateTree(mainWindow, msg);
}

bool CWinApp::ProcessMessageFilter(int, MSG*) { return false; }

bool CWinApp::OnIdle(long count) {
  // Turn 0 updates the bars and asks for another turn. Turn 1 and later free the temporary window
  // and menu objects and stop, so a quiet spell gives two calls by default.
  if (count == kBarUpdateTurn) UpdateFrameBars();
  if (count < kTempMapTurn) return true;
  CWnd::DeleteTempMap();
  CMenu::DeleteTempMap();
  return false;
}

int CWinApp::ExitInstance() {
  // A failed shell print takes precedence over the quit code.
  return shellPrintFailed_ ? kShellPrintFailed : static_cast<int>(m_msgCur.wParam);
}

// ---- The command line ------------------------------------------------------------

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
  framework::ParseCommandLine(m_lpCmdLine.View(), info);
}

bool CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
  switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      return OnFileNew();
    case CCommandLineInfo::FileOpen:
      // An empty file name fails without calling the OpenDocumentFile hook.
      return !info.m_strFileName.IsEmpty() && OpenDocumentFile(info.m_strFileName) != nullptr;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
      // Printing always returns false so the program does not go on running; success or failure
      // shows only in the exit code.
      shellPrintFailed_ = !PrintFromCommandLine(info);
      return false;
  }
  return false;
}

bool CWinApp::PrintFromCommandLine(const CCommandLineInfo& info) {
  // The program is hidden before any check, so even a print that never starts shows nothing.
  // Print-to needs a printer name, while the driver and port are not checked.
  m_nCmdShow = platform::SW_HIDE;
  if (info.m_strFileName.IsEmpty()) return false;
  if (info.m_nShellCommand == CCommandLineInfo::FilePrintTo && info.m_strPrinterName.IsEmpty())
    return false;
  CDocument* document = OpenDocumentFile(info.m_strFileName);
  return document != nullptr && PrintShellDocument(document, info);
}

void CWinApp::UpdateFrameBars() {
  CWnd* mainWindow = m_pMainWnd;
  // Only a main window whose handle is still a live window has its bars updated.
  if (mainWindow == nullptr || !platform::IsWindow(mainWindow->GetSafeHwnd())) return;
  UpdateBarsWhenIdle(mainWindow);
  if (!mainWindow->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return;
  CFrameWnd* active = static_cast<CFrameWnd*>(mainWindow)->GetActiveFrame();
  // The active frame is updated separately, unless it is the main window itself, which was just
  // updated.
  if (active != nullptr && active != mainWindow) UpdateBarsWhenIdle(active);
}

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate) {
  // Null is ignored. Only the first template is used by OnFileNew and OpenDocumentFile.
  if (docTemplate != nullptr) m_templates.emplace_back(docTemplate);
}

bool CWinApp::OnFileNew() {
  return !m_templates.empty() && m_templates.front()->OpenDocumentFile(nullptr) != nullptr;
}

CDocument* CWinApp::OpenDocumentFile(const char* path) {
  if (m_templates.empty() || path == nullptr) return nullptr;
  return m_templates.front()->OpenDocumentFile(path);
}

bool CWinApp::PrintShellDocument(CDocument*, const CCommandLineInfo&) { return false; }

void CWinApp::AddToRecentFileList(const char*) {}

// ---- The profile -------------------------------------------------------------------

void CWinApp::SetRegistryKey(const char* key) {
  m_pszRegistryKey = key;
  // The profile name is copied from the application name at this call.
  m_pszProfileName = m_pszAppName;
}

bool CWinApp::SectionKey(const char* section, CString* path) const {
  // No registry key means no profile. Key K, application A and section S give Software\K\A\S.
  if (m_pszRegistryKey.IsEmpty() || section == nullptr) return false;
  *path = CString(kSoftwareKey) + m_pszRegistryKey.View() + '\\' + m_pszProfileName.View() + '\\' +
          section;
  return true;
}

CString CWinApp::GetProfileString(const char* section, const char* entry,
                                  const char* defaultValue) const {
  CString path;
  if (entry == nullptr || !SectionKey(section, &path)) return defaultValue;
  const std::optional<std::string> value =
      platform::CurrentRegistry().ReadString(kProfileHive, path.View(), entry);
  // Only a missing or non-string value falls back to the default; an empty string is returned as
  // it is.
  return value ? CString(*value) : CString(defaultValue);
}

bool CWinApp::WriteProfileString(const char* section, const char* entry, const char* value) {
  CString path;
  return entry != nullptr && value != nullptr && SectionKey(section, &path) &&
         platform::CurrentRegistry().WriteString(kProfileHive, path.View(), entry, value);
}

UINT CWinApp::GetProfileInt(const char* section, const char* entry, int defaultValue) const {
  CString path;
  const std::optional<platform::DWORD> value =
      entry != nullptr && SectionKey(section, &path)
          ? platform::CurrentRegistry().ReadDword(kProfileHive, path.View(), entry)
          : std::nullopt;
  // The default passes through the same cast, so a default of -1 reads back as 0xFFFFFFFF.
  return value ? *value : static_cast<UINT>(defaultValue);
}

bool CWinApp::WriteProfileInt(const char* section, const char* entry, int value) {
  CString path;
  return entry != nullptr && SectionKey(section, &path) &&
         platform::CurrentRegistry().WriteDword(kProfileHive, path.View(), entry,
                                                static_cast<platform::DWORD>(value));
}

// ---- Running -------------------------------------------------------------------------

int AfxWinMain(const char* commandLine, int cmdShow) {
  CWinApp* app = AfxGetApp();
  // Without an application object nothing runs, and -1 is returned.
  if (app == nullptr) return kNoApplication;
  app->m_lpCmdLine = commandLine;
  app->m_nCmdShow = cmdShow;
  if (app->InitInstance()) return app->Run();
  // The main window's own shutdown runs before the program ends.
  if (app->m_pMainWnd != nullptr) {
    app->m_pMainWnd->DestroyWindow();
    // Cleared because the window object may delete itself during destruction, as a self-deleting
    // frame does.
    app->m_pMainWnd = nullptr;
  }
  return app->ExitInstance();
}

// clang-format off
BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
  OnCommandId(ID_FILE_PRINT_SETUP, &CWinApp::OnFilePrintSetup),
END_MESSAGE_MAP()
// clang-format on

}  // namespace framework
