// The program's application object: it starts the program (another
// instance, the settings, the document template, the main frame, the
// per-user data files, the command line, the braille definitions, the
// window placement), owns the settings and the instance mutex, gives every
// message to the start-up logo first, and carries the application's own
// commands and the document-window operations both the application's and
// the child frame's commands call.
#pragma once

#include <memory>
#include <string>

#include "app/lxr_doc.h"
#include "app/lxr_view_host.h"
#include "app/settings.h"
#include "framework/cstring.h"
#include "framework/mdi_wnd.h"
#include "framework/win_app.h"
#include "platform/instance_channel.h"
#include "platform/kernel_objects.h"

namespace framework {
class CDocument;
class CCmdUI;
}  // namespace framework
class CMainFrame;
class CDocListDlg;

// The value the recent-file history is kept in.
inline constexpr char kRecentFileListValue[] = "i_RecentFile";

// The instance mutex another start of the program probes for.
inline constexpr char kInstanceMutexName[] = "LexoraMutexC5CCDE40F12811d3A6D30090CCA1FEC4";

class CLxrApp : public framework::CWinApp, public LxrDocHost, public LxrViewHost {
  DECLARE_DYNAMIC(CLxrApp)
  DECLARE_MESSAGE_MAP()

 public:
  CLxrApp();
  ~CLxrApp() override;

  bool InitInstance() override;
  bool PreTranslateMessage(platform::MSG* msg) override;
  // Alt+F2 says the input state in a dialog as it does in the document:
  // a dialog's field may type through the input method.
  bool ProcessMessageFilter(int code, platform::MSG* msg) override;
  int ExitInstance() override;
  bool OnIdle(long count) override;
  framework::CDocument* OpenDocumentFile(const char* path) override;
  bool PrintShellDocument(framework::CDocument* document,
                          const framework::CCommandLineInfo& info) override;
  // The new-document command: a new window in place of the current one.
  bool OnFileNew() override;
  void AddToRecentFileList(const char* path) override;

  CLxrSettings& GetSettings() { return settings_; }

  // ---- What the documents and their views ask of the program.
  CLxrSettings& Settings() override { return settings_; }
  framework::CDocument* FindOpenDocument(const char* path) override;
  int AskSaveName(const SaveNameRequest& request, framework::CString& chosen) override;
  int RunPageSetupDialog(PageSetupRecord& record) override;
  void SetStatusText(const char* text) override;
  void CloseDocumentWindow(CLxrDoc& document) override;
  CMainFrame* GetMainFrame() const;
  void UpdateStatusPanes() override;
  void UpdateFormatBar() override;
  void EnableReadingMenu(int enable) override;
  void RefreshAllViews(int flags) override;
  std::string FormatBarFaceText() override;
  int32_t FormatBarFontSize() override;
  int FormatBarCharSizeRow() override;
  framework::CWnd* ContextMenuOwner() override;
  platform::HWND MainWindowHandle() override;

  // ---- Where the program and its data live.
  framework::CString GetUserDataFolder() override;
  framework::CString GetProgramFolder();
  framework::CString GetProgramFileName();
  framework::CString GetManualFolder();
  void LoadProductPaths();
  void CopyUserDataFiles();

  // ---- Document windows.
  framework::CString GetMenuItemText(platform::UINT commandId, int whole) override;
  // The document window showing the path (or title), null when none.
  framework::CMDIChildWnd* FindOpenDocumentFrame(const char* path);
  bool FindFloppyDrive(framework::CString& root);
  framework::CString GetFloppyPath(const char* title) override;
  void NewDocumentWindow(int keep);
  framework::CDocument* OpenDocumentDialog(const char* path, int keep, const char* title,
                                           const char* filter, int libraryStyle, int options);
  void OpenFromHistory(int keep);
  // Lists the history in the dialog and runs it; on IDOK the chosen path
  // goes to the head of the history.
  int RunHistoryDialog(CDocListDlg& dialog);
  void RemoveFromRecentList(const char* path);
  // 1 when another instance took the request (its window brought to the
  // front, the file opened there), 0 when none answered.
  int ActivatePrevInstance(const char* modulePath, const char* file);
  static void BringWindowToFront(platform::HWND window);
  // The main window is free again: requests that waited for it are taken.
  void OnMainWindowEnabled();

  // ---- Companion programs (started and stopped with the program).
  void StartCompanionPrograms();
  void StopCompanionPrograms();

 protected:
  void OnFileNewCommand();
  void OnFileOpen();
  void OnFileOpenRecent();
  void OnFileOpenFromFloppy();
  void OnTemplateCollection();
  void OnUpdateTemplateCollection(framework::CCmdUI* cmdUI);
  void OnAppAbout();
  void OnOnlineManual();
  void OnAppExit();

 protected:
  // The rescue menu of a start with Shift held; a test sees it run here.
  virtual void RunRescueStartMenu();

 private:
  // The request of a later start: activate, and open its file.
  void TakeInstanceRequests();
  // Whether a later start's request waits to be taken.
  bool HasInstanceRequests() const;
  // What opening in place of the active window came to: the document
  // opened or found already open (null for none), and whether the old
  // window was asked to close, its question answered.
  struct OpenedDocument {
    framework::CDocument* document = nullptr;
    bool replacedOld = false;
  };
  OpenedDocument OpenInWindow(const char* path, int keep, const char* title, const char* filter,
                              int libraryStyle, int options);
  // The file dialog for opening; the chosen path, empty when cancelled.
  std::string AskOpenName(const std::string& folder, const char* title, const char* filter,
                          int libraryStyle, int options);
  void RegisterDocumentType();
  void SetUpBraille();
  int ProbeOtherInstance();
  // Holds the instance mutex, and listens for later starts when no other
  // instance runs; 1 when another one does.
  int ClaimInstance();
  friend class CMainFrame;
  friend class CChildFrame;

  CLxrSettings settings_;
  platform::HANDLE instanceMutex_ = 0;
  std::unique_ptr<platform::InstanceListener> instanceListener_;
  // A later start's request came while the main window was disabled.
  bool instanceRequestsWaiting_ = false;
};

// The running application object, null when there is none.
CLxrApp* GetLxrApp();
