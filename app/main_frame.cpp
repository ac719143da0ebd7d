/*
 * Runs the program's main MDI frame. Creation builds the status bar and the four toolbars, hooks
 * the keyboard for this thread, and records where the settings menu sits, which later lets its
 * popup be trimmed each time it opens. Status panes, the format bar's combos and the refresh of
 * every child window are driven from the settings and the active document. Window placement and
 * bar state go to the profile as a ten-field string on shutdown and come back at start. Shutdown
 * saves state, waits briefly for the reader, and says goodbye. Members shared across handlers
 * include menuOpen_, shown_, the settings menu position and count, and the static hook handle.
 */
#include "app/main_frame.h"

#include <cstdio>
#include <string>

#include "app/app_ids.h"
#include "app/companion_programs.h"
#include "app/environment_settings.h"
#include "app/guide_messages.h"
#include "app/lxr_app.h"
#include "app/lxr_doc.h"
#include "app/lxr_view.h"
#include "app/settings.h"
#include "engine/doc_style.h"
#include "engine/wp_commands.h"
#include "engine/wp_ctrl.h"
#include "framework/cmd_ui.h"
#include "framework/control_bar.h"
#include "framework/message_decoders.h"
#include "platform/clock.h"
#include "platform/imm.h"
#include "platform/menu.h"
#include "platform/menu_window.h"
#include "platform/message_loop.h"
#include "platform/placement.h"
#include "speech/reader_bridge.h"
#include "speech/speech_guide.h"
#include "views/wp_doc.h"
#include "views/wp_view.h"

using framework::CMDIFrameWnd;

// Lets the framework create the frame from its class at run time.
IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

platform::HHOOK CMainFrame::keyboardHook_ = 0;

namespace {

using namespace app_ids;
using platform::UINT;

// WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC
constexpr platform::DWORD kToolBarStyle = 0x50402834;
// The longest the goodbye waits for what the reader is still saying, and
// how often it asks whether the reader has fallen silent.
constexpr uint32_t kShutdownPauseMs = 200;
constexpr uint32_t kShutdownPollMs = 5;
// A top-level menu item whose text begins with these bytes is taken as the settings menu.
// FindSettingsMenu compares only the first kSettingsMenuLeadBytes of each item's text.
constexpr char kSettingsMenuLead[] = "\x8A\xC2\x8B\xAB";  // 環境
constexpr size_t kSettingsMenuLeadBytes = 4;
// The profile value holds ten colon-separated integers in a fixed order: placement flags, show
// command, minimised x and y, maximised x and y, then the normal rectangle's left, top, right and
// bottom. SaveBarState writes them in this order and RestoreWindowPlacement reads them back the
// same way.
constexpr char kWindowPosValue[] = "i_WindowPos";
constexpr char kWindowPosForm[] = "%i:%i:%i:%i:%i:%i:%i:%i:%i:%i";
constexpr int kWindowPosFields = 10;
constexpr char kShutdownGuide[] =
    "\x83\x8F\x81\x5B\x83\x76\x83\x8D \x8F\x49\x82\xED\x82\xE8";           // ワープロ 終わり
// Each number is padded to three places; larger values only widen the text.
constexpr char kPositionPaneForm[] = "%3d\x95\xC5%3d\x8D\x73%3d\x97\xF1";  // %3d頁%3d行%3d列
constexpr char kWriteProtectedPane[] = "\x8F\x91\x8B\xD6";                 // 書禁
constexpr char kInsertPane[] = "\x91\x7D\x93\xFC";                         // 挿入
constexpr char kOverwritePane[] = "\x8F\xE3\x8F\x91";                      // 上書
constexpr char kYomiDetailOn[] =
    "\x8E\xAF\x95\xCA\x93\xC7\x82\xDD \x83\x58\x83\x8B";  // 識別読み スル
constexpr char kYomiDetailOff[] =
    "\x8E\xAF\x95\xCA\x93\xC7\x82\xDD \x82\xB5\x82\xC8\x82\xA2";  // 識別読み しない
constexpr char kLineParaOn[] =
    "\x92\x69\x97\x8E\x8F\x91\x8E\xAE\x93\xC7\x82\xDD \x83\x58\x83\x8B";  // 段落書式読み スル
constexpr char kLineParaOff[] =
    "\x92\x69\x97\x8E\x8F\x91\x8E\xAE\x93\xC7\x82\xDD \x82\xB5\x82\xC8\x82\xA2";  // 段落書式読み
                                                                                  // しない

CLxrSettings* Settings() {
  // Null when there is no application object, and every caller below checks for that.
  CLxrApp* app = GetLxrApp();
  return app == nullptr ? nullptr : &app->GetSettings();
}

// The bar state kept in the application's profile.
class AppProfile : public framework::ProfileStore {
 public:
  explicit AppProfile(framework::CWinApp& app) : app_(app) {}
  framework::CString GetProfileString(const char* section, const char* entry,
                                      const char* defaultValue) override {
    return app_.GetProfileString(section, entry, defaultValue);
  }
  bool WriteProfileString(const char* section, const char* entry, const char* value) override {
    return app_.WriteProfileString(section, entry, value);
  }

 private:
  framework::CWinApp& app_;
};

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
  framework::OnMessage<platform::WM_CREATE>(&CMainFrame::OnCreate),
  framework::OnMessage<platform::WM_INITMENUPOPUP>(&CMainFrame::OnInitMenuPopup),
  framework::OnProgramMessage(platform::WM_MENUSELECT, &CMainFrame::OnMenuSelect),
  framework::OnProgramMessage(platform::WM_ACTIVATE, &CMainFrame::OnActivate),
  framework::OnProgramMessage(platform::WM_ACTIVATEAPP, &CMainFrame::OnActivateApp),
  framework::OnProgramMessage(platform::WM_SHOWWINDOW, &CMainFrame::OnShowWindow),
  framework::OnMessage<platform::WM_CLOSE>(&CMainFrame::OnClose),
  framework::OnProgramMessage(WM_LXR_INSTANCE_REQUEST, &CMainFrame::OnInstanceRequest),
  framework::OnProgramMessage(platform::WM_ENABLE, &CMainFrame::OnEnableChanged),
  framework::OnCommandId(ID_VIEW_RULER, &CMainFrame::OnViewRuler),
  framework::OnCommandId(ID_VIEW_STANDARD_BAR, &CMainFrame::OnViewStandardBar),
  framework::OnCommandId(ID_VIEW_FORMAT_BAR, &CMainFrame::OnViewFormatBar),
  framework::OnCommandId(ID_VIEW_READING_BAR, &CMainFrame::OnViewReadingBar),
  framework::OnCommandId(ID_VIEW_TABLE_BAR, &CMainFrame::OnViewTableBar),
  framework::OnCommandId(ID_VIEW_STATUS_BAR, &CMainFrame::OnViewStatusBar),
  framework::OnUpdateUI(ID_VIEW_RULER, &CMainFrame::OnUpdateViewBar),
  framework::OnUpdateUI(ID_VIEW_STANDARD_BAR, &CMainFrame::OnUpdateViewBar),
  framework::OnUpdateUI(ID_VIEW_FORMAT_BAR, &CMainFrame::OnUpdateViewBar),
  framework::OnUpdateUI(ID_VIEW_READING_BAR, &CMainFrame::OnUpdateViewBar),
  framework::OnUpdateUI(ID_VIEW_TABLE_BAR, &CMainFrame::OnUpdateViewBar),
  framework::OnUpdateUI(ID_VIEW_STATUS_BAR, &CMainFrame::OnUpdateViewBar),
  framework::OnCommandId(ID_TOGGLE_YOMI_DETAIL, &CMainFrame::OnToggleYomiDetail),
  framework::OnCommandId(ID_TOGGLE_YOMI_LINE_PARA, &CMainFrame::OnToggleYomiLinePara),
  framework::OnCommandId(ID_SETTINGS_READING, &CMainFrame::OnReadingSettings),
  framework::OnCommandId(ID_SETTINGS_DISPLAY, &CMainFrame::OnDisplaySettings),
  framework::OnCommandId(ID_SETTINGS_IME, &CMainFrame::OnImeSettings),
  framework::OnCommandId(ID_SETTINGS_FILE_EDIT, &CMainFrame::OnFileEditSettings),
  framework::OnCommandId(ID_SETTINGS_OPTION_SOFT, &CMainFrame::OnOptionSoftSettings),
  framework::OnUpdateUI(ID_SETTINGS_OPTION_SOFT, &CMainFrame::OnUpdateOptionSoftSettings),
  framework::OnCommandId(ID_EDIT_READING_DICTIONARY, &CMainFrame::OnEditReadingDictionary),
  framework::OnUpdateUI(ID_EDIT_READING_DICTIONARY, &CMainFrame::OnUpdateEditReadingDictionary),
  framework::OnCommandId(ID_SETTINGS_PRINTER, &CMainFrame::OnPrinterSettings),
  framework::OnCommandId(ID_IME_WORD_REGISTER, &CMainFrame::OnRegisterImeWord),
  framework::OnCommandId(ID_IME_WORD_DELETE, &CMainFrame::OnDeleteImeWord),
  framework::OnCommandId(ID_DICTIONARY_SEARCH_INPUT, &CMainFrame::OnDictionarySearchInput),
  framework::OnUpdateUI(ID_DICTIONARY_SEARCH_INPUT, &CMainFrame::OnUpdateDictionarySearchInput),
  framework::OnCommandId(ID_START_MAIL_PROGRAM, &CMainFrame::OnStartMailProgram),
  framework::OnUpdateUI(ID_START_MAIL_PROGRAM, &CMainFrame::OnUpdateStartMailProgram),
  framework::OnUpdateUI(ID_SYSTEM_MANAGEMENT, &CMainFrame::OnUpdateSystemManagement),
  framework::OnUpdateUI(ID_FORMAT_CHAR_SIZE_COMBO, &CMainFrame::OnUpdateFormatCombo),
  framework::OnUpdateUI(ID_FORMAT_FONT_NAME_COMBO, &CMainFrame::OnUpdateFormatCombo),
  framework::OnUpdateUI(ID_FORMAT_FONT_SIZE_COMBO, &CMainFrame::OnUpdateFormatCombo),
END_MESSAGE_MAP()
    // clang-format on

    CMainFrame::CMainFrame() {
  // Reader modules are loaded for as long as the frame lives; the destructor unloads them.
  LoadReaderModules();
}

CMainFrame::~CMainFrame() { UnloadReaderModules(); }

// ---- Creation ---------------------------------------------------------------------------

int CMainFrame::OnCreate(const platform::CREATESTRUCT* cs) {
  // Any failed step returns -1, which aborts the window's creation. The status bar exists before
  // ShowBarsPerSettings writes its panes, and the menu search comes last.
  if (framework::CMDIFrameWnd::OnCreate(cs) == -1) return -1;
  if (CreateStatusBar() == -1) return -1;
  ShowBarsPerSettings();
  if (CreateToolBars() == -1) return -1;
  SetReaderCallbacks(1);
  OpenInputMethodPerSettings();
  // The hook covers only the calling thread. It is kept in a static member so the static hook
  // procedure can share it, and DestroyWindow removes it.
  keyboardHook_ = platform::SetWindowsHookEx(platform::WH_KEYBOARD, &CMainFrame::KeyboardHookProc,
                                             0, platform::GetCurrentThreadId());
  FindSettingsMenu();
  return 0;
}

// Japanese input is on from the start when the settings ask for it: the
// frame's context is the one every window of the program types through.
void CMainFrame::OpenInputMethodPerSettings() {
  const CLxrSettings* settings = Settings();
  if (settings == nullptr || settings->values.i_BootImeEnable == 0) return;
  // The input context is taken from the frame and released again after its open status is set.
  const platform::HIMC context = platform::ImmGetContext(m_hWnd);
  platform::ImmSetOpenStatus(context, true);
  platform::ImmReleaseContext(m_hWnd, context);
}

int CMainFrame::CreateStatusBar() { return statusBar_.Create(this); }

// Docking is enabled on the frame before any bar is docked. Each bar is then created, loaded,
// given a caption, allowed its sides, and docked, and the first failure stops with -1.
int CMainFrame::CreateToolBars() {
  EnableDocking(framework::CBRS_ALIGN_ANY);
  struct BarRow {
    framework::CToolBar* bar;
    UINT id;
    const char* caption;
    platform::DWORD docking;
  };
  // The captions are the bars' window texts. The format bar may dock only at the top or bottom,
  // and it loads its buttons together with its combo boxes.
  const BarRow rows[] = {
      {&standardBar_, IDR_MAINFRAME, "\x95\x57\x8F\x80", framework::CBRS_ALIGN_ANY},  // 標準
      {&formatBar_, IDR_FORMAT_TOOLBAR, "\x8F\x91\x8E\xAE",                           // 書式
       framework::CBRS_ALIGN_TOP | framework::CBRS_ALIGN_BOTTOM},
      {&readingBar_, IDR_READING_TOOLBAR, "\x93\xC7\x82\xDD\x82\xC6\x95\x5C\x8E\xA6",  // 読みと表示
       framework::CBRS_ALIGN_ANY},
      {&tableBar_, IDR_TABLE_TOOLBAR, "\x95\x5C\x8C\x72\x90\xFC",  // 表罫線
       framework::CBRS_ALIGN_ANY},
  };
  for (const BarRow& row : rows) {
    if (!row.bar->CreateEx(this, framework::TBSTYLE_FLAT, kToolBarStyle, row.id)) return -1;
    const bool loaded = row.bar == &formatBar_ ? formatBar_.LoadAndCreateCombos(row.id)
                                               : row.bar->LoadToolBar(row.id);
    if (!loaded) return -1;
    row.bar->SetWindowText(row.caption);
    row.bar->EnableDocking(row.docking);
    if (!DockControlBar(row.bar)) return -1;
  }
  return 0;
}

// Null when no child is active or when the active document is of another type; the view lookup
// below works the same way.
CLxrDoc* CMainFrame::GetActiveLxrDoc() {
  framework::CMDIChildWnd* child = MDIGetActive();
  if (child == nullptr) return nullptr;
  return dynamic_cast<CLxrDoc*>(child->GetActiveDocument());
}

CVedWpView* CMainFrame::GetActiveLxrView() {
  framework::CMDIChildWnd* child = MDIGetActive();
  if (child == nullptr) return nullptr;
  return dynamic_cast<CVedWpView*>(child->GetActiveView());
}

// Returns the active child first, then its siblings after it in window order, then those before
// it. For children A, B, C, D with C active, the result is C, D, A, B. With no active child the
// list is empty, and windows that are not MDI child frames are skipped.
std::vector<framework::CMDIChildWnd*> CMainFrame::ChildFrames() const {
  std::vector<framework::CMDIChildWnd*> frames;
  framework::CMDIChildWnd* active = MDIGetActive();
  if (active == nullptr) return frames;
  frames.push_back(active);
  // The siblings after the active one, then those before it.
  const platform::HWND first = platform::GetWindow(m_hWndMDIClient, platform::GW_CHILD);
  std::vector<framework::CMDIChildWnd*> before;
  bool afterActive = false;
  for (platform::HWND child = first; child != platform::kNoWindow;
       child = platform::GetWindow(child, platform::GW_HWNDNEXT)) {
    auto* frame =
        dynamic_cast<framework::CMDIChildWnd*>(framework::CWnd::FromHandlePermanent(child));
    if (frame == nullptr) continue;
    if (frame == active) {
      afterActive = true;
      continue;
    }
    (afterActive ? frames : before).push_back(frame);
  }
  frames.insert(frames.end(), before.begin(), before.end());
  return frames;
}

// ---- Menus ------------------------------------------------------------------------------

void CMainFrame::FindSettingsMenu() {
  // Reset first, so a menu bar without the item leaves position -1, which OnInitMenuPopup treats
  // as no settings menu.
  settingsMenuPosition_ = -1;
  settingsMenuCount_ = 0;
  const platform::HMENU menu = platform::GetMenu(m_hWnd);
  const int count = platform::GetMenuItemCount(menu);
  for (int position = 0; position < count; ++position) {
    char text[256] = {};
    platform::GetMenuString(menu, static_cast<UINT>(position), text, sizeof(text),
                            platform::MF_BYPOSITION);
    // A text shorter than four bytes gives a shorter view and never matches.
    if (std::string_view(text).substr(0, kSettingsMenuLeadBytes) == kSettingsMenuLead) {
      settingsMenuPosition_ = position;
      // The popup's item count at creation is the count it is trimmed back to later.
      settingsMenuCount_ = platform::GetMenuItemCount(platform::GetSubMenu(menu, position));
      return;
    }
  }
}

void CMainFrame::OnInitMenuPopup(platform::HMENU popup, UINT index, bool systemMenu) {
  // A menu shown is open before any of its items is highlighted: a
  // context menu left with Escape at once was cancelled all the same.
  menuOpen_ = true;
  framework::CMDIFrameWnd::OnInitMenuPopup(popup, index, systemMenu);
  // Only the popup opened at the settings menu's top-level index is trimmed; all others pass after
  // the base handling.
  if (settingsMenuPosition_ < 0 || static_cast<int>(index) != settingsMenuPosition_) return;
  // Removes the item at the recorded count again and again until only the original items remain. A
  // removal that fails ends the loop rather than spinning.
  while (platform::GetMenuItemCount(popup) > settingsMenuCount_) {
    if (!platform::RemoveMenu(popup, static_cast<UINT>(settingsMenuCount_),
                              platform::MF_BYPOSITION))
      break;
  }
}

platform::LRESULT CMainFrame::OnMenuSelect(platform::WPARAM wParam, platform::LPARAM lParam) {
  // The low word is the item and the high word is its flags.
  const UINT item = static_cast<UINT>(wParam & 0xFFFF);
  const UINT flags = static_cast<UINT>((wParam >> 16) & 0xFFFF);
  // This combination marks the menu closing. Cancellation is spoken only when a menu was open and
  // Escape or Alt is held, since GetKeyState is negative while a key is down. The flag is then
  // cleared, so a second close says nothing.
  if (item == 0 && flags == platform::kMenuClosedFlags && lParam == 0) {
    const bool cancelKey = platform::GetKeyState(platform::VK_ESCAPE) < 0 ||
                           platform::GetKeyState(platform::VK_MENU) < 0;
    if (menuOpen_ && cancelKey) SpeakTemplate(GuideTemplate::kCancelled);
    menuOpen_ = false;
  } else {
    menuOpen_ = true;
  }
  return DefWindowProc(platform::WM_MENUSELECT, wParam, lParam);
}

// Enables or greys the four toolbars, but not the status bar, and each top-level menu item by
// position. DrawMenuBar repaints the bar so the change shows.
void CMainFrame::EnableReadingMenu(int enable) {
  for (framework::CControlBar* bar : {static_cast<framework::CControlBar*>(&standardBar_),
                                      static_cast<framework::CControlBar*>(&formatBar_),
                                      static_cast<framework::CControlBar*>(&readingBar_),
                                      static_cast<framework::CControlBar*>(&tableBar_)})
    platform::EnableWindow(bar->m_hWnd, enable != 0);
  const platform::HMENU menu = platform::GetMenu(m_hWnd);
  const int count = platform::GetMenuItemCount(menu);
  for (int position = 0; position < count; ++position)
    platform::EnableMenuItem(
        menu, static_cast<UINT>(position),
        platform::MF_BYPOSITION | (enable != 0 ? platform::MF_ENABLED : platform::MF_GRAYED));
  DrawMenuBar();
}

// ---- Bars -------------------------------------------------------------------------------

framework::CControlBar* CMainFrame::BarOfCommand(UINT id) {
  switch (id) {
    case ID_VIEW_STANDARD_BAR:
      return &standardBar_;
    case ID_VIEW_FORMAT_BAR:
      return &formatBar_;
    case ID_VIEW_READING_BAR:
      return &readingBar_;
    case ID_VIEW_TABLE_BAR:
      return &tableBar_;
    case ID_VIEW_STATUS_BAR:
      return &statusBar_;
    default:
      return nullptr;
  }
}

void CMainFrame::ToggleBar(framework::CControlBar& bar) {
  // Shows the bar when it is hidden and hides it when it is visible.
  framework::ShowControlBar(&bar, !platform::IsWindowVisible(bar.m_hWnd));
}

void CMainFrame::OnViewRuler() {
  if (CLxrSettings* settings = Settings()) {
    // Flips the ruler setting, and a layout refresh carries the new value to every view and reruns
    // ShowBarsPerSettings.
    settings->values.i_ScreenRuler = settings->values.i_ScreenRuler != 0 ? 0 : 1;
    RefreshAll(kRefreshLayout);
  }
}
void CMainFrame::OnViewStandardBar() { ToggleBar(standardBar_); }
void CMainFrame::OnViewFormatBar() { ToggleBar(formatBar_); }
void CMainFrame::OnViewReadingBar() { ToggleBar(readingBar_); }
void CMainFrame::OnViewTableBar() { ToggleBar(tableBar_); }
void CMainFrame::OnViewStatusBar() { ToggleBar(statusBar_); }

void CMainFrame::OnUpdateViewBar(framework::CCmdUI* cmdUI) {
  if (cmdUI->m_nID == ID_VIEW_RULER) {
    const CLxrSettings* settings = Settings();
    cmdUI->SetCheck(settings != nullptr && settings->values.i_ScreenRuler != 0 ? 1 : 0);
    return;
  }
  framework::CControlBar* bar = BarOfCommand(cmdUI->m_nID);
  cmdUI->SetCheck(bar != nullptr && platform::IsWindowVisible(bar->m_hWnd) ? 1 : 0);
}

// The status bar is hidden while its font and panes change and shown again only if it was visible,
// so a hidden bar stays hidden.
void CMainFrame::ShowBarsPerSettings() {
  const bool visible = platform::IsWindowVisible(statusBar_.m_hWnd);
  if (visible) statusBar_.ShowWindow(platform::SW_HIDE);
  const CLxrSettings* settings = Settings();
  // With no settings the zoom value used is 0.
  statusBar_.SetLargeFont(settings != nullptr ? settings->values.i_ScreenZoom : 0);
  UpdateStatusPanes();
  UpdateModePane();
  UpdatePositionPane();
  if (visible) statusBar_.ShowWindow(platform::SW_SHOW);
}

// ---- Status -----------------------------------------------------------------------------

void CMainFrame::SetStatusText(const char* text) {
  statusBar_.SetPaneText(CLxrStatusBar::kMessagePane, text, true);
}

framework::CDocument* CMainFrame::GetActiveChildDocument() {
  framework::CMDIChildWnd* child = MDIGetActive();
  return child != nullptr ? child->GetActiveDocument() : nullptr;
}

void CMainFrame::SetIdleStatusText(const char* text) { statusBar_.SetPaneZeroText(text); }

// The pane is emptied when there is no active document or settings, or when the index is outside 0
// to kCharSizeRowCount - 1.
void CMainFrame::UpdateStatusPanes() {
  const CLxrSettings* settings = Settings();
  const char* name = "";
  if (GetActiveLxrDoc() != nullptr && settings != nullptr) {
    const int index = settings->inputCharSizeIndex;
    if (index >= 0 && index < kCharSizeRowCount) name = kCharSizeTable[index].name;
  }
  statusBar_.SetPaneText(CLxrStatusBar::kCharSizePane, name, true);
}

// A write-protected document shows that state ahead of insert or overwrite. The mode comes from
// one byte of the editing options, and the pane stays empty without a document.
void CMainFrame::UpdateModePane() {
  const char* text = "";
  if (CLxrDoc* document = GetActiveLxrDoc()) {
    const CLxrSettings* settings = Settings();
    if ((document->GetDocFlags() & kDocFlagsWriteProtected) != 0) {
      text = kWriteProtectedPane;
    } else if (settings != nullptr) {
      text = settings->editing.options.options.options[kInsertModeByte] == kInsertModeOn
                 ? kInsertPane
                 : kOverwritePane;
    }
  }
  statusBar_.SetPaneText(CLxrStatusBar::kModePane, text, true);
}

// Without an active document the pane is cleared, and the formatted text is cut to 63 characters.
void CMainFrame::UpdatePositionPane() {
  std::string text;
  if (CLxrDoc* document = GetActiveLxrDoc()) {
    LocationRecord location;
    document->EditCommand(WPC_GET_LOCATION, 0, reinterpret_cast<intptr_t>(&location));
    char formatted[64];
    std::snprintf(formatted, sizeof(formatted), kPositionPaneForm, location.caret.page,
                  location.caret.line, location.caret.column);
    text = formatted;
  }
  statusBar_.SetPaneText(CLxrStatusBar::kPositionPane, text.c_str(), true);
}

// The position pane is refreshed even when no document is active.
void CMainFrame::UpdateFormatBar() {
  UpdatePositionPane();
  CLxrDoc* document = GetActiveLxrDoc();
  if (document == nullptr) return;
  // The caret's answer is the format followed by its line's baseline.
  CursorFormat caret;
  CharFormat& format = caret.format;
  format.mask = kMaskEveryField;
  // With a selection only the selection's font record is asked for, filling format; otherwise the
  // caret's format and its baseline fill the whole record.
  const int answer =
      document->HasSelection() != 0
          ? document->EditCommand(WPC_GET_CHAR_FONT_RECORD, 0, reinterpret_cast<intptr_t>(&format))
          : document->EditCommand(WPC_GET_CARET_CHARFORMAT, 0, reinterpret_cast<intptr_t>(&caret));
  // An answer of 0 falls back to the applied document style: its face, size and scales, with
  // normal character placement.
  if (answer == 0 && document->GetEngine() != nullptr) {
    DocStyle style;
    document->GetEngine()->StyleCommand(WPC_GET_APPLIED_DOCSTYLE, nullptr, &style);
    std::copy(std::begin(style.face), std::end(style.face), std::begin(format.face));
    format.size = style.fontSize;
    format.heightScale = style.heightScale;
    format.widthScale = style.widthScale;
    format.placement = kCharSizeNormal;
  }
  // All three combos are set from the same record, whichever way it was filled.
  formatBar_.CharSizeCombo().Select(
      FindCharSizeRow(format.placement, format.heightScale, format.widthScale));
  formatBar_.FontNameCombo().Select(format.face);
  formatBar_.FontSizeCombo().Select(format.size);
}

void CMainFrame::OnUpdateFormatCombo(framework::CCmdUI* cmdUI) {
  cmdUI->Enable(GetActiveLxrDoc() != nullptr);
}

// ---- Refresh ----------------------------------------------------------------------------

void CMainFrame::RefreshAll(int flags) {
  // The low 16 bits of flags address the views; the table options bit is checked on its own and
  // reaches each document even when its view is not a CVedWpView.
  CLxrSettings* settings = Settings();
  if (settings == nullptr) return;
  constexpr int kViewBits = 0xFFFF;
  for (framework::CMDIChildWnd* frame : ChildFrames()) {
    auto* view = dynamic_cast<CVedWpView*>(frame->GetActiveView());
    if ((flags & kViewBits) != 0 && view != nullptr) {
      if ((flags & kRefreshEditing) != 0)
        view->ApplyDisplayOptions(settings->editing.options, settings->editing.ime);
      if ((flags & kRefreshColours) != 0)
        view->ApplyColours(settings->display.view, settings->display.ruler);
      if ((flags & kRefreshSpeech) != 0) view->ApplySpeechOptions(settings->voice);
      if ((flags & kRefreshLayout) != 0) {
        // The one ruler setting is passed for both of the call's values.
        view->SetRulerVisibility(settings->values.i_ScreenRuler, settings->values.i_ScreenRuler);
        if (auto* lxrView = dynamic_cast<CLxrView*>(view)) lxrView->ApplyZoom();
      }
    }
    if ((flags & kRefreshTableOptions) != 0) {
      if (auto* document = dynamic_cast<CLxrDoc*>(frame->GetActiveDocument())) {
        // The free-caret and cell-guide settings go to the engine as a two-byte array.
        const uint8_t table[2] = {settings->values.i_TBFreeCaret, settings->values.i_TBCellGuide};
        document->TableCommand(WPC_SET_TABLE_LINE_KIND, 1, reinterpret_cast<intptr_t>(table));
      }
    }
  }
  // A layout refresh also redoes the status bar's font and panes.
  if ((flags & kRefreshLayout) != 0) ShowBarsPerSettings();
}

void CMainFrame::OnToggleYomiDetail() {
  CLxrSettings* settings = Settings();
  if (settings == nullptr) return;
  // The setting is flipped, marked in the voice settings, spoken as its new state, and then sent
  // to every view through a speech refresh. The line-and-paragraph toggle below follows the same
  // order.
  settings->values.i_YomiDetail = settings->values.i_YomiDetail != 0 ? 0 : 1;
  MarkVoiceReading(*settings, kVoiceDetailBit, settings->values.i_YomiDetail != 0);
  SpeakGuide(settings->values.i_YomiDetail != 0 ? kYomiDetailOn : kYomiDetailOff,
             kShellGuideInterrupt, kShellGuideMode, kShellGuideFlag);
  RefreshAll(kRefreshSpeech);
}

void CMainFrame::OnToggleYomiLinePara() {
  CLxrSettings* settings = Settings();
  if (settings == nullptr) return;
  settings->values.i_YomiLinePara = settings->values.i_YomiLinePara != 0 ? 0 : 1;
  MarkVoiceReading(*settings, kVoiceLineParaBit, settings->values.i_YomiLinePara != 0);
  SpeakGuide(settings->values.i_YomiLinePara != 0 ? kLineParaOn : kLineParaOff,
             kShellGuideInterrupt, kShellGuideMode, kShellGuideFlag);
  RefreshAll(kRefreshSpeech);
}

// ---- Placement --------------------------------------------------------------------------

void CMainFrame::RestoreWindowPlacement() {
  // Saved bar state and placement are used only when the profile string parses to exactly ten
  // fields. Otherwise the status, standard and format bars are shown, the reading and table bars
  // are hidden, and the window starts maximised.
  CLxrApp* app = GetLxrApp();
  if (app == nullptr) return;
  const framework::CString saved = app->GetProfileString("Settings", kWindowPosValue, "");
  int fields[kWindowPosFields] = {};
  const bool parsed =
      !saved.IsEmpty() && std::sscanf(saved.GetString(), kWindowPosForm, &fields[0], &fields[1],
                                      &fields[2], &fields[3], &fields[4], &fields[5], &fields[6],
                                      &fields[7], &fields[8], &fields[9]) == kWindowPosFields;
  if (parsed) {
    AppProfile profile(*app);
    framework::LoadBarState(this, profile, kBarStateSection);
    // A start asked for in the normal way becomes maximised when the setting says so or when the
    // window was saved maximised; any other show command from the launch is kept.
    if (app->m_nCmdShow == platform::SW_SHOWNORMAL &&
        (app->GetSettings().values.i_BootShowMaximized != 0 ||
         fields[1] == platform::SW_SHOWMAXIMIZED))
      app->m_nCmdShow = platform::SW_SHOWMAXIMIZED;
    platform::WINDOWPLACEMENT placement;
    placement.flags = static_cast<UINT>(fields[0]);
    // The saved show command only decides m_nCmdShow above, so the placement itself is always
    // applied as normal.
    placement.showCmd = platform::SW_SHOWNORMAL;
    placement.ptMinPosition = {fields[2], fields[3]};
    placement.ptMaxPosition = {fields[4], fields[5]};
    placement.rcNormalPosition = {fields[6], fields[7], fields[8], fields[9]};
    platform::SetWindowPlacement(m_hWnd, &placement);
    return;
  }
  framework::ShowControlBar(&statusBar_, true);
  framework::ShowControlBar(&standardBar_, true);
  framework::ShowControlBar(&formatBar_, true);
  framework::ShowControlBar(&readingBar_, false);
  framework::ShowControlBar(&tableBar_, false);
  app->m_nCmdShow = platform::SW_SHOWMAXIMIZED;
}

// Loading the bar state is the same as restoring the placement, which loads the bars only when a
// saved placement parses.
void CMainFrame::LoadBarState() { RestoreWindowPlacement(); }

void CMainFrame::SaveBarState() {
  CLxrApp* app = GetLxrApp();
  // A window never shown (a print from the command line, a start whose
  // file failed) hides its bars with it and has only its first place:
  // what the user chose last stays for the next start.
  if (app == nullptr || !shown_) return;
  AppProfile profile(*app);
  framework::SaveBarState(this, profile, kBarStateSection);
  platform::WINDOWPLACEMENT placement;
  // If the placement cannot be read, the bar state is already saved but the window position is
  // not.
  if (!platform::GetWindowPlacement(m_hWnd, &placement)) return;
  char text[160];
  std::snprintf(text, sizeof(text), kWindowPosForm, static_cast<int>(placement.flags),
                static_cast<int>(placement.showCmd), placement.ptMinPosition.x,
                placement.ptMinPosition.y, placement.ptMaxPosition.x, placement.ptMaxPosition.y,
                placement.rcNormalPosition.left, placement.rcNormalPosition.top,
                placement.rcNormalPosition.right, placement.rcNormalPosition.bottom);
  app->WriteProfileString("Settings", kWindowPosValue, text);
}

// ---- Shutdown and activation ------------------------------------------------------------

// What the reader is still saying is heard out, for at most the pause
// before the goodbye; when nothing is being said (no speech server, or all
// said) the program ends at once. The windows are on their way out, so no
// message runs meanwhile.
namespace {
// Checks the voice status every 5 ms until it reads 0 or 200 ms have passed, which is about 40
// checks at most.
void LetTheReaderFinish() {
  platform::LoopExit exit;
  exit.done = [] { return GetVoiceStatus() == 0; };
  exit.deadline = platform::GetTickCount() + kShutdownPauseMs;
  exit.idlePollMs = kShutdownPollMs;
  platform::PollWithoutMessages(exit);
}
}  // namespace

// The order matters. The hook is removed and its handle cleared so it is never removed twice;
// companion programs stop; reader callbacks end. Bar state is saved while the bars still exist,
// then the settings, and only after the reader is heard out does the goodbye play before the base
// destroys the windows.
bool CMainFrame::DestroyWindow() {
  shuttingDown_ = true;
  if (keyboardHook_ != 0) {
    platform::UnhookWindowsHookEx(keyboardHook_);
    keyboardHook_ = 0;
  }
  CLxrApp* app = GetLxrApp();
  if (app != nullptr) app->StopCompanionPrograms();
  SetReaderCallbacks(0);
  SaveBarState();
  if (app != nullptr) app->GetSettings().SaveAll();
  LetTheReaderFinish();
  SpeakGuide(kShutdownGuide, kShellGuideInterrupt, kShellGuideMode, kShellGuideFlag);
  return framework::CMDIFrameWnd::DestroyWindow();
}

platform::LRESULT CMainFrame::OnShowWindow(platform::WPARAM show, platform::LPARAM lParam) {
  // Set on the first show and never cleared here; SaveBarState depends on it.
  if (show != 0) shown_ = true;
  return DefWindowProc(platform::WM_SHOWWINDOW, show, lParam);
}

platform::LRESULT CMainFrame::OnActivate(platform::WPARAM wParam, platform::LPARAM lParam) {
  const platform::LRESULT result = DefWindowProc(platform::WM_ACTIVATE, wParam, lParam);
  // A message box or dialog of the program takes the activation; another
  // program's window comes as none.
  const bool leaving = platform::LowWord(static_cast<platform::LPARAM>(wParam)) ==
                       static_cast<int16_t>(platform::WA_INACTIVE);
  // Activation coming back is noted. Leaving is noted only when another window of this program
  // takes over, so a switch to another program notes nothing.
  if (!leaving) {
    returnGuide_.NoteBack();
  } else if (static_cast<platform::HWND>(lParam) != platform::kNoWindow) {
    returnGuide_.NoteLeft();
  }
  return result;
}

// Called when the message loop is idle, so the return guide is spoken at most once, and only when
// the document has the focus.
void CMainFrame::OnLoopIdle() { returnGuide_.SpeakIfUntold(DocumentHasFocus()); }

// The document has the focus only while this frame is the active window and the focus is the
// active view or one of its child windows.
bool CMainFrame::DocumentHasFocus() {
  if (platform::GetActiveWindow() != m_hWnd) return false;
  CVedWpView* view = GetActiveLxrView();
  if (view == nullptr) return false;
  const platform::HWND focus = platform::GetFocus();
  return focus == view->m_hWnd || platform::IsChild(view->m_hWnd, focus);
}

platform::LRESULT CMainFrame::OnActivateApp(platform::WPARAM wParam, platform::LPARAM lParam) {
  const platform::LRESULT result = DefWindowProc(platform::WM_ACTIVATEAPP, wParam, lParam);
  // The dictionary program follows whether the word processor is in front.
  NotifyDictionaryActivation(wParam != 0 ? kDictionaryOwnerActive : kDictionaryOwnerInactive);
  // The program-active guide is spoken only when the frame itself, and not one of its dialogs, is
  // the active window as the application comes to the front.
  if (wParam != 0 && platform::GetActiveWindow() == m_hWnd)
    SpeakTemplate(GuideTemplate::kProgramActive);
  return result;
}

// A file a later start handed over while the questions of the quit were
// up would go with the program: the program stays, and opens it.
void CMainFrame::OnClose() {
  // A false answer means the user stopped the quit, so nothing closes.
  if (!SaveModifiedDocuments()) return;
  CLxrApp* app = GetLxrApp();
  if (app != nullptr && app->HasInstanceRequests()) {
    app->TakeInstanceRequests();
    return;
  }
  DestroyWindow();
}

// A later start's request is taken as soon as it arrives.
platform::LRESULT CMainFrame::OnInstanceRequest(platform::WPARAM, platform::LPARAM) {
  if (CLxrApp* app = GetLxrApp()) app->TakeInstanceRequests();
  return 0;
}

platform::LRESULT CMainFrame::OnEnableChanged(platform::WPARAM enabled, platform::LPARAM) {
  // Only the change to enabled is passed on; disabling is ignored.
  if (CLxrApp* app = GetLxrApp(); app != nullptr && enabled != 0) app->OnMainWindowEnabled();
  return 0;
}
