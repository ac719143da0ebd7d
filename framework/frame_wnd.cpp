/*
 * Implements the frame window that hosts a document's views: it loads its menu, accelerators and
 * title, creates its view from a CCreateContext, keeps track of the active view and builds its
 * window title from the active document's title. Commands go first to the active view, then to the
 * frame's own map, and only from a top-level frame on to the application. Docking, resizing,
 * dropped files, menu pop-ups and closing are handled through the message map, and closing asks
 * the active document first.
 */
#include "framework/frame_wnd.h"

#include <string>

#include "framework/command_routing.h"
#include "framework/control_bar.h"
#include "framework/document.h"
#include "framework/menu_cmd_ui.h"
#include "framework/resource_accelerators.h"
#include "framework/resource_menus.h"
#include "framework/resource_strings.h"
#include "framework/view.h"
#include "framework/win_app.h"
#include "platform/dropped_files.h"
#include "platform/input.h"
#include "platform/menu_window.h"

namespace framework {
namespace {

// " - " between the document's title and the frame's.
constexpr char kTitleSeparator[] = " - ";
// The title ends where a frame's string holds more fields.
constexpr char kStringFieldSeparator = '\n';

// A frame's string may hold several fields separated by newlines; the title is the text before the
// first newline, or the whole string when there is none.
CString TitleOfString(UINT resourceId) {
  const std::string* text = FindString(resourceId);
  if (text == nullptr) return CString();
  return CString(text->substr(0, text->find(kStringFieldSeparator)));
}

}  // namespace

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
OnMessage<platform::WM_CREATE>(&CFrameWnd::OnCreate),
    OnMessage<platform::WM_DESTROY>(&CFrameWnd::OnDestroy),
    OnMessage<platform::WM_CLOSE>(&CFrameWnd::OnClose),
    OnMessage<platform::WM_SIZE>(&CFrameWnd::OnSize),
    OnMessage<platform::WM_SETFOCUS>(&CFrameWnd::OnSetFocus),
    OnMessage<platform::WM_INITMENUPOPUP>(&CFrameWnd::OnInitMenuPopup),
    OnMessage<platform::WM_DROPFILES>(&CFrameWnd::OnDropFiles),
    END_MESSAGE_MAP()

        bool CFrameWnd::LoadFrame(const FrameResources& resources, DWORD style, CWnd* parent,
                                  CCreateContext* context) {
  m_hMenuDefault = resources.menu;
  m_hAccelTable = resources.accelerators;
  m_strTitle = resources.title;
  const RECT rect{0, 0, kDefaultWidth, kDefaultHeight};
  if (!CreateEx(0, nullptr, m_strTitle, style, rect, parent, 0, context)) return false;
  // The bar's strip, given to the frame as it was made, takes the top of
  // the client area.
  if (platform::GetMenu(m_hWnd) != platform::kNoMenu) RepositionBars(this);
  return true;
}

bool CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
  // Resources loaded here are owned by the frame and freed in its destructor; those passed in
  // through FrameResources are not.
  m_hMenuLoaded = framework::LoadMenu(resourceId);
  m_hAccelLoaded = framework::LoadAccelerators(resourceId);
  return LoadFrame(FrameResources{m_hMenuLoaded, m_hAccelLoaded, TitleOfString(resourceId)}, style,
                   parent, context);
}

CFrameWnd::~CFrameWnd() {
  if (m_hMenuLoaded != platform::kNoMenu) platform::DestroyMenu(m_hMenuLoaded);
  if (m_hAccelLoaded != platform::kNoAccelerators)
    platform::DestroyAcceleratorTable(m_hAccelLoaded);
}

void CFrameWnd::SetActiveView(CView* view) {
  CView* const previous = m_pViewActive;
  // Setting the same view again sends no activation calls.
  if (previous == view) return;
  m_pViewActive = view;
  // The old view hears of its deactivation before the new one is activated.
  if (previous != nullptr) previous->OnActivateView(false, view, previous);
  if (view != nullptr) view->OnActivateView(true, view, previous);
}

CDocument* CFrameWnd::GetActiveDocument() {
  return m_pViewActive != nullptr ? m_pViewActive->GetDocument() : nullptr;
}

CFrameWnd* CFrameWnd::GetActiveFrame() { return this; }

CFrameWnd* CWnd::GetParentFrame() const {
  // Walks up from the parent, so a frame never finds itself, and returns the nearest ancestor with
  // a CFrameWnd object attached.
  for (HWND at = platform::GetAncestor(m_hWnd, platform::GA_PARENT); at != platform::kNoWindow;
       at = platform::GetAncestor(at, platform::GA_PARENT)) {
    CWnd* object = FromHandlePermanent(at);
    if (object != nullptr && object->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
      return static_cast<CFrameWnd*>(object);
  }
  return nullptr;
}

void CFrameWnd::ActivateFrame(int showCommand) {
  // Showing a top-level frame activates it, which gives its view the focus.
  ShowWindow(showCommand == -1 ? platform::SW_SHOW : showCommand);
}

void CFrameWnd::InitialUpdateFrame(CDocument*, bool makeVisible) {
  CView* view = m_pViewActive;
  // Without an active view, the child with the first-pane id is taken if it is a view.
  if (view == nullptr) {
    CWnd* pane = GetDlgItem(static_cast<int>(AFX_IDW_PANE_FIRST));
    if (pane != nullptr && pane->IsKindOf(RUNTIME_CLASS(CView))) view = static_cast<CView*>(pane);
  }
  if (view != nullptr) {
    view->OnInitialUpdate();
    SetActiveView(view);
  }
  OnUpdateFrameTitle(true);
  if (makeVisible) ActivateFrame();
}

void CFrameWnd::OnUpdateFrameTitle(bool addToTitle) {
  // Titles change only for frames with FWS_ADDTOTITLE.
  if (!addToTitle || (GetStyle() & FWS_ADDTOTITLE) == 0) return;
  CDocument* document = GetActiveDocument();
  UpdateFrameTitleForDocument(document != nullptr ? document->GetTitle().GetString() : nullptr);
}

void CFrameWnd::UpdateFrameTitleForDocument(const char* documentTitle) {
  CString title;
  // For document "a.txt" and frame title "Editor" this gives "a.txt - Editor"; an empty document
  // title leaves the frame's own title.
  if (documentTitle != nullptr && documentTitle[0] != '\0') {
    title = documentTitle;
    if (!m_strTitle.IsEmpty()) {
      title += kTitleSeparator;
      title += m_strTitle.GetString();
    }
  } else {
    title = m_strTitle;
  }
  if (GetWindowText() != title) SetWindowText(title);
}

bool CFrameWnd::OnCmdMsg(UINT id, UINT code, CCmdUI* cmdUI, CmdHandlerInfo* handlerInfo) {
  if (m_pViewActive != nullptr && m_pViewActive->OnCmdMsg(id, code, cmdUI, handlerInfo))
    return true;
  if (CWnd::OnCmdMsg(id, code, cmdUI, handlerInfo)) return true;
  // Only the outermost frame hands on to the application.
  if (GetParentFrame() != nullptr) return false;
  CCmdTarget* application = ApplicationCommandTarget();
  return application != nullptr && application->OnCmdMsg(id, code, cmdUI, handlerInfo);
}

bool CFrameWnd::PreTranslateMessage(MSG* msg) {
  // Only keyboard messages can be accelerators; any other message passes on untouched.
  if (msg->message < platform::WM_KEYFIRST || msg->message > platform::WM_KEYLAST) return false;
  return m_hAccelTable != platform::kNoAccelerators &&
         platform::TranslateAccelerator(m_hWnd, m_hAccelTable, msg) != 0;
}

bool CFrameWnd::OnCreateClient(const CREATESTRUCT*, CCreateContext* context) {
  // A frame with no view class to create succeeds without a view.
  return context == nullptr || context->m_pNewViewClass == nullptr ||
         CreateView(context) != nullptr;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id) {
  CObject* object = context->m_pNewViewClass->CreateObject();
  if (object == nullptr) return nullptr;
  // An object of the wrong class is deleted here, since no window will own it.
  if (!object->IsKindOf(RUNTIME_CLASS(CWnd))) {
    delete object;
    return nullptr;
  }
  auto* view = static_cast<CWnd*>(object);
  RECT client;
  GetClientRect(&client);
  // The view starts below the menu bar's height within the client area.
  client.top += platform::MenuBarHeight(m_hWnd);
  // A view that fails to be made has deleted itself in PostNcDestroy.
  if (!view->CreateEx(0, nullptr, "", platform::WS_CHILD | platform::WS_VISIBLE, client, this, id,
                      context))
    return nullptr;
  return view;
}

// A frame deletes its own object once its window is gone, so it must be created with new.
void CFrameWnd::PostNcDestroy() { delete this; }

int CFrameWnd::OnCreate(const CREATESTRUCT* cs) {
  // A top-level frame has its menu from its creation on, so that the
  // creation handlers of derived frames find it.
  if (m_hMenuDefault != platform::kNoMenu && (cs->style & platform::WS_CHILD) == 0)
    platform::SetMenu(m_hWnd, m_hMenuDefault);
  auto* context = static_cast<CCreateContext*>(cs->lpCreateParams);
  return OnCreateClient(cs, context) ? 0 : -1;
}

void CFrameWnd::OnDestroy() {
  m_bDestroying = true;
  if (platform::GetMenu(m_hWnd) != platform::kNoMenu) platform::SetMenu(m_hWnd, platform::kNoMenu);
  // An MDI child's default handling activates the next child.
  DefWindowProc(platform::WM_DESTROY, 0, 0);
}

void CFrameWnd::OnClose() {
  CDocument* document = GetActiveDocument();
  // The document may refuse, e.g. when the user cancels its save question, and then the frame
  // stays open.
  if (document != nullptr && !document->CanCloseFrame(this)) return;
  DestroyWindow();
}

void CFrameWnd::OnSize(UINT, int, int) { RepositionBars(this); }

void CFrameWnd::OnDropFiles(platform::HDROP drop) {
  platform::SetActiveWindow(m_hWnd);
  const UINT count = platform::DragQueryFile(drop, platform::kDroppedFileCount, nullptr, 0);
  CWinApp* application = AfxGetApp();
  // Without an application no file is opened, but the drop is still finished.
  for (UINT index = 0; index < count && application != nullptr; ++index) {
    // Each path is read in two calls: first its length, then its text into a buffer one longer for
    // the terminator.
    const UINT length = platform::DragQueryFile(drop, index, nullptr, 0);
    std::string path(length, '\0');
    platform::DragQueryFile(drop, index, path.data(), length + 1);
    application->OpenDocumentFile(path.c_str());
  }
  platform::DragFinish(drop);
}

// Only the alignment bits are kept.
void CFrameWnd::EnableDocking(DWORD dockStyle) { m_dwDockStyle = dockStyle & CBRS_ALIGN_ANY; }

bool CFrameWnd::DockControlBar(CControlBar* bar, DWORD edge) {
  // An edge must be allowed by the frame, by the bar and by the caller.
  const DWORD allowed = m_dwDockStyle & bar->GetDockingStyle() & edge;
  // Sides are tried top, bottom, left, right; the first side the bar accepts wins and the bars are
  // laid out again.
  for (const DWORD side : {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT}) {
    if ((allowed & side) == 0 || !bar->SetEdge(side)) continue;
    RepositionBars(this);
    return true;
  }
  return false;
}

void CFrameWnd::OnSetFocus(CWnd*) {
  // Focus given to the frame passes straight to its active view.
  if (m_pViewActive != nullptr) platform::SetFocus(m_pViewActive->m_hWnd);
}

void CFrameWnd::OnInitMenuPopup(platform::HMENU popup, UINT, bool systemMenu) {
  // System menus are left alone; other pop-ups get their items' state updated before they show.
  if (!systemMenu) UpdateMenuItems(this, popup);
}

}  // namespace framework
