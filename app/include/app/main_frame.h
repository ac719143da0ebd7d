// The program's main window: the MDI frame with the standard, format,
// reading-and-display and ruled-table toolbars and the status bar. It
// holds the reader modules for its lifetime, hands the screen reader its
// two callbacks and installs the keyboard hook, speaks when the program
// becomes active, keeps the settings menu at its first length, refreshes
// every open view after a settings change, keeps the status panes in step
// with the active view, says where the user is when a message box or
// dialog gives the document back in silence, saves and restores its
// placement and bars, and shuts the program down in order.
#pragma once

#include <vector>

#include "app/format_tool_bar.h"
#include "app/lxr_status_bar.h"
#include "app/lxr_view_host.h"
#include "app/message_shell.h"
#include "app/modal_return_guide.h"
#include "framework/mdi_wnd.h"
#include "framework/tool_bar.h"
#include "platform/input.h"

class CLxrDoc;
class CVedWpView;

// The profile section of the bar state.
inline constexpr char kBarStateSection[] = "Settings\\CtrlBar\\State";

class CMainFrame : public framework::CMDIFrameWnd, public CMessageShell {
  DECLARE_DYNCREATE(CMainFrame)
  DECLARE_MESSAGE_MAP()

 public:
  CMainFrame();
  ~CMainFrame() override;

  // The orderly shutdown, then the window goes.
  bool DestroyWindow() override;
  // From the start of the shutdown on.
  bool ShuttingDown() const { return shuttingDown_; }

  // The program's loop has nothing left to do: where the user is, said
  // when a message box or dialog gave the document back in silence.
  void OnLoopIdle();

  CLxrDoc* GetActiveLxrDoc();
  // The active child's view, null when there is none.
  CVedWpView* GetActiveLxrView();
  // The child frames from the active one on, in window order.
  std::vector<framework::CMDIChildWnd*> ChildFrames() const;

  // ---- Menus
  void FindSettingsMenu();
  void EnableReadingMenu(int enable);
  int SettingsMenuPosition() const { return settingsMenuPosition_; }

  // ---- Status
  void SetStatusText(const char* text) override;
  framework::CDocument* GetActiveChildDocument() override;
  void PlaceSpoken() override { returnGuide_.NotePlaceSpoken(); }
  void SetIdleStatusText(const char* text);
  void UpdateStatusPanes();
  void UpdateModePane();
  void UpdatePositionPane();
  void UpdateFormatBar();
  CLxrStatusBar& StatusBar() { return statusBar_; }

  // ---- Bars and refresh
  void ShowBarsPerSettings();
  void RefreshAll(int flags);
  framework::CToolBar& StandardBar() { return standardBar_; }
  CFormatToolBar& FormatBar() { return formatBar_; }
  framework::CToolBar& ReadingBar() { return readingBar_; }
  framework::CToolBar& TableBar() { return tableBar_; }

  // ---- Placement
  void RestoreWindowPlacement();
  void SaveBarState();
  void LoadBarState();

  // ---- The screen reader and the keyboard hook
  void SetReaderCallbacks(int on);
  static int ReaderForegroundCallback(int queryType, int ignored);
  static int ReaderCommandCallback(const char* name);
  static platform::LRESULT KeyboardHookProc(int code, platform::WPARAM virtualKey,
                                            platform::LPARAM keyData);
  // Whether the hook is in place; for tests.
  static bool HookInstalled() { return keyboardHook_ != 0; }

 protected:
  int OnCreate(const platform::CREATESTRUCT* cs);
  int CreateToolBars();
  int CreateStatusBar();
  void OpenInputMethodPerSettings();
  void OnInitMenuPopup(platform::HMENU popup, platform::UINT index, bool systemMenu);
  platform::LRESULT OnMenuSelect(platform::WPARAM wParam, platform::LPARAM lParam);
  platform::LRESULT OnActivate(platform::WPARAM wParam, platform::LPARAM lParam);
  platform::LRESULT OnActivateApp(platform::WPARAM wParam, platform::LPARAM lParam);
  platform::LRESULT OnShowWindow(platform::WPARAM show, platform::LPARAM lParam);
  void OnClose();
  platform::LRESULT OnInstanceRequest(platform::WPARAM wParam, platform::LPARAM lParam);
  platform::LRESULT OnEnableChanged(platform::WPARAM enabled, platform::LPARAM lParam);
  void OnViewRuler();
  void OnViewStandardBar();
  void OnViewFormatBar();
  void OnViewReadingBar();
  void OnViewTableBar();
  void OnViewStatusBar();
  void OnUpdateViewBar(framework::CCmdUI* cmdUI);
  void OnToggleYomiDetail();
  void OnToggleYomiLinePara();
  // The environment settings dialogs (main_frame_settings.cpp).
  void OnReadingSettings();
  void OnDisplaySettings();
  void OnImeSettings();
  void OnFileEditSettings();
  void OnOptionSoftSettings();
  void OnUpdateOptionSoftSettings(framework::CCmdUI* cmdUI);
  // The screen reader's user reading dictionary (reading_dict_command.cpp).
  void OnEditReadingDictionary();
  void OnUpdateEditReadingDictionary(framework::CCmdUI* cmdUI);
  // The printer, the input method's words and the programs of the same
  // family (main_frame_commands.cpp).
  void OnPrinterSettings();
  void OnRegisterImeWord();
  void OnDeleteImeWord();
  void OnDictionarySearchInput();
  void OnUpdateDictionarySearchInput(framework::CCmdUI* cmdUI);
  void OnStartMailProgram();
  void OnUpdateStartMailProgram(framework::CCmdUI* cmdUI);
  void OnUpdateSystemManagement(framework::CCmdUI* cmdUI);
  // The format toolbar's lists work while a document is active.
  void OnUpdateFormatCombo(framework::CCmdUI* cmdUI);

 private:
  framework::CControlBar* BarOfCommand(platform::UINT id);
  void ToggleBar(framework::CControlBar& bar);
  // The text at the caret the user dictionary dialogs start with.
  framework::CString ImeWordAtCaret();
  // Whether the keyboard is in the active document's view.
  bool DocumentHasFocus();

  framework::CToolBar standardBar_;
  CFormatToolBar formatBar_;
  framework::CToolBar readingBar_;
  framework::CToolBar tableBar_;
  CLxrStatusBar statusBar_;
  int settingsMenuPosition_ = -1;
  int settingsMenuCount_ = 0;
  bool menuOpen_ = false;
  bool shuttingDown_ = false;
  // Whether the window was ever shown: only then are its bars and place
  // the user's.
  bool shown_ = false;
  CModalReturnGuide returnGuide_;

  static platform::HHOOK keyboardHook_;
};

// The message a later start's request posts to the main frame.
inline constexpr platform::UINT WM_LXR_INSTANCE_REQUEST = platform::WM_USER + 0x120;
