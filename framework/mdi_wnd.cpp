/*
 * Implements the MDI main frame and its child frames. The frame makes an MDI client window in
 * OnCreateClient and finds its active child by asking that client, so command routing, the active
 * frame and the active document all go to the active child first and to the frame itself when
 * there is none. A child frame can only be loaded once its parent MDI frame has made that client,
 * and it is created hidden inside it. Activating a child puts its menu on the frame's menu bar and
 * tells its active view. Closing the frame asks each open document, one at a time, before the
 * frame is destroyed.
 */
#include "framework/mdi_wnd.h"

#include <algorithm>
#include <vector>

#include "framework/control_bar.h"
#include "framework/document.h"
#include "framework/view.h"
#include "platform/mdi_client.h"
#include "platform/menu_window.h"

namespace framework {
namespace {

// Only a permanent object that is a CMDIChildWnd counts; a window with a temporary object, or with
// an object of another class, gives null.
CMDIChildWnd* ChildObjectOf(HWND window) {
  CWnd* object = CWnd::FromHandlePermanent(window);
  return object != nullptr && object->IsKindOf(RUNTIME_CLASS(CMDIChildWnd))
             ? static_cast<CMDIChildWnd*>(object)
             : nullptr;
}

}  // namespace

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
OnMessage<platform::WM_CLOSE>(&CMDIFrameWnd::OnClose),
    OnMessage<platform::WM_SETFOCUS>(&CMDIFrameWnd::OnSetFocus),
    END_MESSAGE_MAP()

        CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const {
  // Before OnCreateClient has made the client there is no child to ask about.
  if (m_hWndMDIClient == platform::kNoWindow) return nullptr;
  return ChildObjectOf(
      static_cast<HWND>(platform::SendMessage(m_hWndMDIClient, platform::WM_MDIGETACTIVE, 0, 0)));
}

// The child must not be null; it is activated through the client by its handle.
void CMDIFrameWnd::MDIActivate(CWnd* child) {
  platform::SendMessage(m_hWndMDIClient, platform::WM_MDIACTIVATE,
                        static_cast<WPARAM>(child->m_hWnd), 0);
}

void CMDIFrameWnd::MDINext() { platform::SendMessage(m_hWndMDIClient, platform::WM_MDINEXT, 0, 0); }

// With no active child the frame itself is the active frame.
CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  CMDIChildWnd* child = MDIGetActive();
  return child != nullptr ? static_cast<CFrameWnd*>(child) : this;
}

CDocument* CMDIFrameWnd::GetActiveDocument() {
  CMDIChildWnd* child = MDIGetActive();
  return child != nullptr ? child->GetActiveDocument() : CFrameWnd::GetActiveDocument();
}

// The active child, with its view and document, sees the command first; only what it leaves goes
// through the frame's own route.
bool CMDIFrameWnd::OnCmdMsg(UINT id, UINT code, CCmdUI* cmdUI, CmdHandlerInfo* handlerInfo) {
  CMDIChildWnd* child = MDIGetActive();
  if (child != nullptr && child->OnCmdMsg(id, code, cmdUI, handlerInfo)) return true;
  return CFrameWnd::OnCmdMsg(id, code, cmdUI, handlerInfo);
}

bool CMDIFrameWnd::OnCreateClient(const CREATESTRUCT*, CCreateContext*) {
  RECT client;
  GetClientRect(&client);
  // The client takes the pane id, so the frame's sizing fills it.
  m_hWndMDIClient = platform::CreateWindowEx(
      0, platform::MdiClientClass(), "",
      platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_CLIPCHILDREN, 0, 0, client.Width(),
      client.Height(), m_hWnd, static_cast<int32_t>(AFX_IDW_PANE_FIRST), nullptr);
  // False when the client window could not be made.
  return m_hWndMDIClient != platform::kNoWindow;
}

// Every document is asked about before the frame goes. A question runs
// the messages while it waits, so the windows are looked at anew after
// each one: a window that came or went under it is neither passed by nor
// stepped through.
bool CMDIFrameWnd::SaveModifiedDocuments() {
  // The scan starts from the first window again after each question. With windows A and B showing
  // one document and C showing another, the first scan answers the first document, the second
  // answers C's, and the third answers null, so a document is never asked twice.
  std::vector<CDocument*> asked;
  while (CDocument* document = FirstDocumentNotIn(asked)) {
    asked.push_back(document);
    // A refusal stops at once and leaves the remaining documents unasked.
    if (!document->SaveModified()) return false;
  }
  return true;
}

void CMDIFrameWnd::OnClose() {
  // The frame is destroyed only when no document refused.
  if (SaveModifiedDocuments()) DestroyWindow();
}

CDocument* CMDIFrameWnd::FirstDocumentNotIn(const std::vector<CDocument*>& asked) const {
  // Walks the client's child windows in their stacking order, from the first down.
  for (HWND at = platform::GetWindow(m_hWndMDIClient, platform::GW_CHILD);
       at != platform::kNoWindow; at = platform::GetWindow(at, platform::GW_HWNDNEXT)) {
    CMDIChildWnd* child = ChildObjectOf(at);
    // Windows with no child object, or whose child has no active document, are passed by.
    CDocument* document = child != nullptr ? child->GetActiveDocument() : nullptr;
    if (document != nullptr && std::find(asked.begin(), asked.end(), document) == asked.end())
      return document;
  }
  return nullptr;
}

void CMDIFrameWnd::ShowMenuBar(platform::HMENU menu) {
  // Nothing changes while the frame is being destroyed, for no menu, or when that menu already
  // shows.
  if (IsDestroying() || menu == platform::kNoMenu || platform::GetMenu(m_hWnd) == menu) return;
  platform::SetMenu(m_hWnd, menu);
  // The bars are placed again because putting a menu bar up or changing it can change the client
  // area.
  RepositionBars(this);
}

// Focus given to the frame goes on to the MDI client window.
void CMDIFrameWnd::OnSetFocus(CWnd*) { platform::SetFocus(m_hWndMDIClient); }

IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
OnMessage<platform::WM_MDIACTIVATE>(&CMDIChildWnd::OnMDIActivate),
    END_MESSAGE_MAP()

        bool CMDIChildWnd::LoadFrame(const FrameResources& resources, DWORD style, CWnd* parent,
                                     CCreateContext* context) {
  // Nothing is created unless the parent is an MDI frame that already has its client.
  if (parent == nullptr || !parent->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))) return false;
  const HWND client = static_cast<CMDIFrameWnd*>(parent)->m_hWndMDIClient;
  if (client == platform::kNoWindow) return false;
  // The menu is kept for activation and the accelerators for PreTranslateMessage.
  m_hMenuDefault = resources.menu;
  m_hAccelTable = resources.accelerators;
  m_strTitle = resources.title;
  RECT area;
  // The child starts out covering the client's whole area.
  platform::GetClientRect(client, &area);
  // Made hidden; ActivateFrame shows it. The windows are stacked in the
  // client, maximised ones over each other: each draws only what the ones
  // in front leave showing.
  return CreateEx(0, nullptr, m_strTitle,
                  (style & ~platform::WS_VISIBLE) | platform::WS_CHILD | platform::WS_CLIPSIBLINGS,
                  area, FromHandle(client), 0, context);
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
  // The nearest frame above a child is expected to be the MDI frame, since the child's parent is
  // the client; any other frame gives null.
  CFrameWnd* frame = GetParentFrame();
  return frame != nullptr && frame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))
             ? static_cast<CMDIFrameWnd*>(frame)
             : nullptr;
}

void CMDIChildWnd::MDIActivate() {
  platform::SendMessage(platform::GetParent(m_hWnd), platform::WM_MDIACTIVATE,
                        static_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIDestroy() {
  platform::SendMessage(platform::GetParent(m_hWnd), platform::WM_MDIDESTROY,
                        static_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::ActivateFrame(int showCommand) {
  // -1 shows the window with SW_SHOW; activation then puts the child's menu on the frame.
  ShowWindow(showCommand == -1 ? platform::SW_SHOW : showCommand);
  MDIActivate();
}

void CMDIChildWnd::OnUpdateFrameTitle(bool addToTitle) {
  if (addToTitle && (GetStyle() & FWS_ADDTOTITLE) != 0) {
    CDocument* document = GetActiveDocument();
    UpdateFrameTitleForDocument(document != nullptr ? document->GetTitle().GetString() : nullptr);
  }
  // The MDI frame then updates its own title as well.
  if (CMDIFrameWnd* frame = GetMDIFrame()) frame->OnUpdateFrameTitle(addToTitle);
}

bool CMDIChildWnd::PreTranslateMessage(MSG* msg) {
  // Only keyboard messages are translated. The frame is the target window, so a key's WM_COMMAND
  // reaches the frame, which routes it to the active child first.
  if (msg->message < platform::WM_KEYFIRST || msg->message > platform::WM_KEYLAST) return false;
  CMDIFrameWnd* frame = GetMDIFrame();
  return frame != nullptr && m_hAccelTable != platform::kNoAccelerators &&
         platform::TranslateAccelerator(frame->m_hWnd, m_hAccelTable, msg) != 0;
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Unhandled messages go to DefMDIChildProc rather than the plain default procedure.
  return platform::DefMDIChildProc(m_hWnd, message, wParam, lParam);
}

void CMDIChildWnd::OnMDIActivate(bool activate, CWnd* activated, CWnd*) {
  // The active document's menu is the frame's menu bar; with no document
  // active the frame's own comes back.
  if (CMDIFrameWnd* frame = GetMDIFrame()) {
    // When the user switches from A to B, A is deactivated with B as the activated window and
    // leaves the bar alone, and B puts up its own menu. Only when nothing is activated does the
    // frame's default menu come back.
    if (activate && m_hMenuDefault != platform::kNoMenu) {
      frame->ShowMenuBar(m_hMenuDefault);
    } else if (!activate && activated == nullptr) {
      frame->ShowMenuBar(frame->GetDefaultMenu());
    }
  }
  // The view is passed as the activated view or as the deactivated one, matching `activate`.
  if (m_pViewActive != nullptr)
    m_pViewActive->OnActivateView(activate, activate ? m_pViewActive : nullptr,
                                  activate ? nullptr : m_pViewActive);
  OnUpdateFrameTitle(true);
}

}  // namespace framework
