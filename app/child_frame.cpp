#include "app/child_frame.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/app_ids.h"
#include "app/guide_messages.h"
#include "app/lxr_app.h"
#include "app/main_frame.h"
#include "app/settings.h"
#include "dialogs/doc_list_dlg.h"
#include "framework/message_decoders.h"
#include "platform/placement.h"
#include "speech/speech_guide.h"

using framework::CMDIChildWnd;

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

namespace {

using namespace app_ids;

constexpr char kNoDocumentGuide[] = "\x95\xB6\x8F\x91 \x96\xB3\x82\xB5";  // 文書 無し
constexpr char kInsertGuide[] = "\x91\x7D\x93\xFC";                       // 挿入
constexpr char kOverwriteGuide[] = "\x82\xA4\x82\xED\x82\xAA\x82\xAB";    // うわがき
constexpr char kSwitchGuide[] = "\x90\xD8\x91\xD6";                       // 切替
constexpr char kSwitchOkText[] = "\x8C\x88\x92\xE8";                      // 決定

CMainFrame* MainFrame() {
  CLxrApp* app = GetLxrApp();
  return app == nullptr ? nullptr : app->GetMainFrame();
}

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
  framework::OnMessage<platform::WM_MDIACTIVATE>(&CChildFrame::OnMDIActivate),
  framework::OnCommandId(ID_WINDOW_NEW_KEEP, &CChildFrame::OnNewKeep),
  framework::OnCommandId(ID_WINDOW_OPEN_KEEP, &CChildFrame::OnOpenKeep),
  framework::OnCommandId(ID_WINDOW_RECENT_KEEP, &CChildFrame::OnRecentKeep),
  framework::OnCommandId(ID_WINDOW_CLOSE, &CChildFrame::OnCloseDocument),
  framework::OnCommandId(ID_WINDOW_SWITCH, &CChildFrame::OnSwitchDocument),
  framework::OnCommandId(ID_TOGGLE_INSERT, &CChildFrame::OnToggleInsert),
END_MESSAGE_MAP()
    // clang-format on

    bool CChildFrame::PreCreateWindow(platform::CREATESTRUCT& cs) {
  cs.style &= ~platform::WS_SYSMENU;
  return framework::CMDIChildWnd::PreCreateWindow(cs);
}

void CChildFrame::OnUpdateFrameTitle(bool addToTitle) {
  if (LeftWithoutActiveDocument())
    SpeakGuide(kNoDocumentGuide, kShellGuideInterrupt, kShellGuideMode, kShellGuideFlag);
  framework::CMDIChildWnd::OnUpdateFrameTitle(addToTitle);
}

bool CChildFrame::LeftWithoutActiveDocument() {
  CMainFrame* frame = MainFrame();
  // The document windows that go with the program say nothing after its
  // farewell.
  if (frame == nullptr || frame->ShuttingDown() || frame->MDIGetActive() != nullptr) return false;
  // Only the window the user was in tells that it has gone, and once: one
  // never active is being made (its view attached as it shows, its title
  // set); one whose view has gone is being taken down after it told.
  return wasActive_ && (GetStyle() & platform::WS_VISIBLE) != 0 && GetActiveDocument() != nullptr;
}

void CChildFrame::ActivateFrame(int) {
  framework::CMDIChildWnd::ActivateFrame(platform::SW_SHOWMAXIMIZED);
}

void CChildFrame::OnMDIActivate(bool activate, framework::CWnd* activated,
                                framework::CWnd* deactivated) {
  framework::CMDIChildWnd::OnMDIActivate(activate, activated, deactivated);
  if (!activate) return;
  wasActive_ = true;
  // A window that takes over from one closing with the program is about to
  // go itself: naming it would follow the farewell.
  CMainFrame* frame = MainFrame();
  if (frame != nullptr && frame->ShuttingDown()) return;
  // The view told the caret as it showed, before its window was the
  // active one the format bar follows.
  if (frame != nullptr) frame->UpdateFormatBar();
  SpeakTemplate(GuideTemplate::kSameDocument, 0);
}

void CChildFrame::OnNewKeep() {
  if (CLxrApp* app = GetLxrApp()) app->NewDocumentWindow(1);
}

void CChildFrame::OnOpenKeep() {
  if (CLxrApp* app = GetLxrApp()) app->OpenDocumentDialog(nullptr, 1, nullptr, nullptr, 0, 0);
}

void CChildFrame::OnRecentKeep() {
  if (CLxrApp* app = GetLxrApp()) app->OpenFromHistory(1);
}

void CChildFrame::OnCloseDocument() {
  CMainFrame* frame = MainFrame();
  if (frame == nullptr) return;
  frame->SendMessage(platform::WM_COMMAND, ID_FILE_CLOSE, 0);
  frame->UpdatePositionPane();
  frame->UpdateModePane();
  frame->UpdateStatusPanes();
}

void CChildFrame::OnSwitchDocument() {
  CLxrApp* app = GetLxrApp();
  CMainFrame* frame = MainFrame();
  if (app == nullptr || frame == nullptr) return;
  // The first name is the document at hand.
  std::vector<std::pair<std::string, framework::CMDIChildWnd*>> windows;
  for (framework::CMDIChildWnd* child : frame->ChildFrames()) {
    framework::CDocument* document = child->GetActiveDocument();
    if (document == nullptr) continue;
    const framework::CString& path = document->GetPathName();
    windows.emplace_back(std::string(path.IsEmpty() ? document->GetTitle() : path), child);
  }
  CDocListDlg dialog(app->GetMenuItemText(ID_WINDOW_SWITCH, 0), kSwitchOkText);
  for (const auto& window : windows) dialog.AddEntry(window.first.c_str());
  if (dialog.Run() != platform::IDOK) {
    SpeakTemplate(GuideTemplate::kCancelled);
    return;
  }
  const std::string chosen(dialog.GetChosenPath());
  if (windows.empty() || chosen == windows.front().first) {
    SpeakTemplate(GuideTemplate::kSameDocument);
    return;
  }
  SpeakGuide(kSwitchGuide, kShellGuideInterrupt, kShellGuideMode, kShellGuideFlag);
  const auto found = std::find_if(windows.begin(), windows.end(),
                                  [&](const auto& window) { return window.first == chosen; });
  if (found == windows.end()) return;
  platform::LockWindowUpdate(frame->m_hWnd);
  frame->MDIActivate(found->second);
  platform::LockWindowUpdate(platform::kNoWindow);
}

void CChildFrame::OnToggleInsert() {
  CLxrApp* app = GetLxrApp();
  CMainFrame* frame = MainFrame();
  if (app == nullptr || frame == nullptr) return;
  uint8_t& mode = app->GetSettings().editing.options.options.options[kInsertModeByte];
  mode = mode == kInsertModeOn ? kInsertModeOff : kInsertModeOn;
  SpeakGuide(mode == kInsertModeOn ? kInsertGuide : kOverwriteGuide, kShellGuideInterrupt,
             kShellGuideMode, kShellGuideFlag);
  frame->RefreshAll(kRefreshEditing);
  frame->UpdateModePane();
}
