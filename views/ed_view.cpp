// The editing surface's window: its class, creation, the engine and the
// records it is handed, the page metrics and the page bitmap, input
// blocking, the caret keys and the window messages it answers itself.
#include "views/ed_view.h"

#include <algorithm>
#include <array>

#include "engine/doc_root.h"
#include "engine/texts.h"
#include "engine/wp_commands.h"
#include "engine/wp_ctrl.h"
#include "model/text_navigator.h"
#include "platform/caret.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/muldiv.h"
#include "platform/paint.h"
#include "platform/system_info.h"
#include "views/braille_line.h"

namespace {

using platform::MulDiv;

// There are 254 tenths of a millimetre in an inch, so MulDiv(length, dpi, 254) gives pixels at
// that dpi. For example, a 60 corner mark at 96 dpi comes to about 22.7, so roughly 23 pixels.
constexpr int32_t kTenthMmPerInch = 254;
// The page bitmap's shadow (0.5 mm) and corner marks (6 mm) keep their
// unzoomed sizes.
constexpr int32_t kShadowTenthMm = 5;
constexpr int32_t kCornerMarkTenthMm = 60;
// This is the pen width of the corner marks only; the paper's frame is drawn by FrameRect with a
// brush.
constexpr int32_t kBorderWidth = 1;
// A composition put aside comes back this long after the surface has the
// input method again.
constexpr uint32_t kRestoreCompositionDelayMs = 200;

// Each call makes its own brush, and UniqueBrush frees it when the function returns, after
// FillRect has used it.
void Fill(platform::HDC dc, const platform::RECT& rect, platform::COLORREF colour) {
  platform::UniqueBrush brush = platform::CreateSolidBrush(colour);
  platform::FillRect(dc, rect, brush.get());
}

}  // namespace

// Only the colours are set here, read from the system colours at the time of the call; page view
// and zoom keep the record type's own initial values.
EditSurfaceDisplayRecord DefaultDisplayRecord() {
  EditSurfaceDisplayRecord record;
  record.paperColour = platform::GetSysColor(platform::COLOR_WINDOW);
  record.borderColour = platform::GetSysColor(platform::COLOR_3DDKSHADOW);
  record.markColour = platform::GetSysColor(platform::COLOR_3DLIGHT);
  record.shadowColour = platform::GetSysColor(platform::COLOR_3DDKSHADOW);
  record.deskColour = platform::GetSysColor(platform::COLOR_APPWORKSPACE);
  return record;
}

using framework::CView;

IMPLEMENT_DYNCREATE(CVedEdView, CView)

// clang-format off
BEGIN_MESSAGE_MAP(CVedEdView, framework::CView)
  framework::OnMessage<platform::WM_ERASEBKGND>(&CVedEdView::OnEraseBkgnd),
  framework::OnMessage<platform::WM_SIZE>(&CVedEdView::OnSize),
  framework::OnMessage<platform::WM_SETFOCUS>(&CVedEdView::OnSetFocus),
  framework::OnMessage<platform::WM_KILLFOCUS>(&CVedEdView::OnKillFocus),
  framework::OnMessage<platform::WM_DESTROY>(&CVedEdView::OnDestroy),
  framework::OnMessage<platform::WM_CHAR>(&CVedEdView::OnChar),
  framework::OnMessage<platform::WM_LBUTTONDOWN>(&CVedEdView::OnLButtonDown),
  framework::OnMessage<platform::WM_MOUSEMOVE>(&CVedEdView::OnMouseMove),
  framework::OnMessage<platform::WM_LBUTTONUP>(&CVedEdView::OnLButtonUp),
  framework::OnMessage<platform::WM_RBUTTONDOWN>(&CVedEdView::OnRButtonDown),
  framework::OnMessage<platform::WM_TIMER>(&CVedEdView::OnTimer),
END_MESSAGE_MAP()
    // clang-format on

    CVedEdView::CVedEdView()
    : display_(DefaultDisplayRecord()) {
  // The geometry keeps its own copies of page view and zoom, which the metrics, layout and
  // selection code read; SetDisplayRecord keeps them in step afterwards.
  geometry_.pageView = display_.pageView;
  geometry_.zoom = display_.zoom;
  lines_.SetImeSurface(this);
}

CVedEdView::~CVedEdView() {
  // Key messages still queued for this window are dropped before it goes, and the margin cursor is
  // freed only if CreateEditSurfaceWindow managed to make it.
  DropOwnQueuedKeys();
  if (marginCursor_ != 0) platform::DestroyCursor(marginCursor_);
}

// Keys typed into other windows (another document) stay queued for them.
void CVedEdView::DropOwnQueuedKeys() {
  // Removal is filtered by this window's handle, so with no window yet there is nothing of its own
  // to drop.
  if (geometry_.window == platform::kNoWindow) return;
  platform::MSG msg;
  // The loop body is empty: each removed key message is discarded, never translated or dispatched.
  while (platform::PeekMessage(&msg, geometry_.window, platform::WM_KEYFIRST, platform::WM_KEYLAST,
                               platform::PM_REMOVE)) {
  }
}

// The class is registered once and reused by later surfaces. The function returns 1 on success and
// 0 if registration or creation fails. CS_OWNDC gives the window the private DC that SurfaceDC
// relies on, and the null background brush together with OnEraseBkgnd returning true leaves all
// painting to the view.
int CVedEdView::CreateEditSurfaceWindow(framework::CWnd* parent) {
  if (!platform::GetClassInfo(kEditSurfaceClass, nullptr)) {
    platform::WNDCLASS windowClass;
    windowClass.style =
        platform::CS_VREDRAW | platform::CS_HREDRAW | platform::CS_DBLCLKS | platform::CS_OWNDC;
    windowClass.lpfnWndProc = framework::FrameworkWndProc;
    windowClass.hCursor = platform::LoadCursor(nullptr, platform::IDC_ARROW);
    windowClass.hbrBackground = nullptr;
    windowClass.lpszClassName = kEditSurfaceClass;
    if (platform::RegisterClass(windowClass) == 0) return 0;
  }
  constexpr platform::DWORD kStyle = platform::WS_CHILD | platform::WS_VISIBLE |
                                     platform::WS_CLIPSIBLINGS | platform::WS_CLIPCHILDREN;
  // The window starts with an empty rectangle; its real size arrives through WM_SIZE.
  if (!CreateEx(0, kEditSurfaceClass, "", kStyle, platform::RECT{}, parent, 0)) return 0;
  // The handle is stored only after creation succeeds; DropOwnQueuedKeys treats kNoWindow as
  // having no window.
  geometry_.window = m_hWnd;
  // If CreateCursor fails this stays 0, which the destructor checks before destroying the cursor.
  marginCursor_ =
      platform::CreateCursor(nullptr, kMarginCursorHotX, kMarginCursorHotY, kMarginCursorSize,
                             kMarginCursorSize, MarginCursorAndMask(), MarginCursorXorMask());
  // Registering by name gives every program that uses the same name the same format id. The drag
  // code treats an id of 0 as no private format.
  clipboardFormat_ =
      static_cast<uint16_t>(platform::RegisterClipboardFormatA(kClipboardFormatName));
  // OnDestroy revokes this registration.
  dropTarget_.Register(m_hWnd);
  return 1;
}

platform::HDC CVedEdView::SurfaceDC() const {
  // The class's own DC: the same one for the window's whole life.
  return m_hWnd == platform::kNoWindow ? platform::GetDesktopDC() : platform::GetDC(m_hWnd);
}

// The order matters here. Metrics come first, because the page bitmap reads geometry_.page. The
// client size is taken before the lines are laid out, and the selection and caret are built after
// the lines. With a null engine only the document and the engine pointer are recorded.
void CVedEdView::AttachEngine(CVedWpCtrl* engine, framework::CDocument* document) {
  if (document != nullptr) document->AddView(this);
  document_ = document;
  geometry_.engine = engine;
  if (engine == nullptr) return;
  ComputeMetrics();
  BuildPageBitmap();
  // This layout already uses the current client size, so a resize flagged earlier needs no second
  // layout.
  relayoutPending_ = 0;
  TakeClientSize();
  const platform::HDC dc = SurfaceDC();
  lines_.ResetOrigin(dc);
  RebuildSelection();
  const CaretPoint caret = CaretRecord();
  lines_.PlaceCaret(dc, &caret);
  EnableInput();
}

void CVedEdView::SetDisplayRecord(const EditSurfaceDisplayRecord& record) {
  // The old page view and zoom must be compared before display_ is overwritten.
  const bool layoutChanged = record.pageView != display_.pageView || record.zoom != display_.zoom;
  display_ = record;
  geometry_.pageView = display_.pageView;
  // A zoom below 1 would divide every pixel length by 0.
  geometry_.zoom = std::max<int32_t>(display_.zoom, 1);
  // Lines are re-laid out only when page view or zoom changed and lines exist. The bitmap below is
  // rebuilt on every call because the colours may have changed.
  if (layoutChanged && geometry_.engine != nullptr) {
    ComputeMetrics();
    if (!lines_.Lines().empty()) {
      lines_.ResetOrigin(SurfaceDC());
      RebuildSelection();
    }
  }
  BuildPageBitmap();
}

void CVedEdView::SetStyleBlock(const EditSurfaceStyleBlock& block) { style_ = block; }

// This rebuilds the layout as AttachEngine does, but leaves the document and input blocking alone.
// It reports the caret through OnCaretMoved rather than placing it directly.
void CVedEdView::RefreshAfterLoad() {
  if (geometry_.engine == nullptr) return;
  ComputeMetrics();
  BuildPageBitmap();
  TakeClientSize();
  lines_.ResetOrigin(SurfaceDC());
  RebuildSelection();
  const CaretPoint caret = CaretRecord();
  OnCaretMoved(0, &caret);
}

// Moving the pointer to where it already is makes the window receive a fresh mouse move, so the
// pointer shape can follow the new input state.
void CVedEdView::EnableInput() {
  inputBlocked_ = 0;
  platform::POINT at;
  if (platform::GetCursorPos(&at)) platform::SetCursorPos(at.x, at.y);
}

// Gathered text is inserted and drag scrolling stopped while input is still open; the block is set
// only after that.
void CVedEdView::DisableInput() {
  // Whoever takes the keys now must not find them typed later.
  InsertGatheredText();
  StopDragScroll();
  inputBlocked_ = 1;
  platform::POINT at;
  if (platform::GetCursorPos(&at)) platform::SetCursorPos(at.x, at.y);
}

// The engine fills the record through a pointer passed as an integer. Without an engine the caller
// gets a default CaretPoint.
CaretPoint CVedEdView::CaretRecord() const {
  CaretPoint caret;
  if (geometry_.engine != nullptr) {
    geometry_.engine->EditCommand(WPC_GET_CARET_RECT, 0, reinterpret_cast<intptr_t>(&caret));
  }
  return caret;
}

// The page metrics depend on the engine's applied style, the zoom, the page-view flag and the
// surface DC's dpi, so a change to any of these calls for this again.
void CVedEdView::ComputeMetrics() {
  if (geometry_.engine == nullptr) return;
  DocStyle style;
  geometry_.engine->StyleCommand(WPC_GET_APPLIED_DOCSTYLE, nullptr, &style);
  const auto [dpiX, dpiY] = lines_.GetDpiPair(SurfaceDC());
  geometry_.page = ComputePageMetrics(style, geometry_.zoom, geometry_.pageView, dpiX, dpiY);
}

void CVedEdView::TakeClientSize() {
  const platform::RECT client = ClientRect();
  // The +1 counts both edge pixels: a client rectangle from 0 to 800 gives a width of 801.
  geometry_.clientWidth = client.Width() + 1;
  geometry_.clientHeight = client.Height() + 1;
}

platform::RECT CVedEdView::ClientRect() const {
  platform::RECT client{};
  if (m_hWnd != platform::kNoWindow) platform::GetClientRect(m_hWnd, &client);
  return client;
}

// The old bitmap, DC and rectangle are cleared first. Any early return then leaves no page bitmap
// and an empty pageBitmapRect_.
void CVedEdView::BuildPageBitmap() {
  pageBitmapDC_.reset();
  pageBitmap_.reset();
  pageBitmapRect_ = {};
  if (geometry_.pageView == 0 || geometry_.engine == nullptr) return;
  const platform::HDC surface = SurfaceDC();
  const auto [dpiX, dpiY] = lines_.GetDpiPair(surface);
  const SurfacePageMetrics& page = geometry_.page;
  const int32_t shadowX = MulDiv(kShadowTenthMm, dpiX, kTenthMmPerInch);
  const int32_t shadowY = MulDiv(kShadowTenthMm, dpiY, kTenthMmPerInch);
  const platform::RECT paper{0, 0, page.paperWidth, page.paperHeight};
  const platform::RECT whole{0, 0, paper.right + shadowX, paper.bottom + shadowY};
  platform::UniqueBitmap bitmap =
      platform::CreateCompatibleBitmap(surface, whole.right, whole.bottom);
  if (!bitmap) return;  // painting falls back to the continuous background
  platform::UniqueDC dc = platform::CreateCompatibleDC(surface);
  platform::SelectObject(dc.get(), bitmap.get());
  // The shadow is the page moved right and down; what it leaves at the
  // two far corners is desk.
  Fill(dc.get(), {shadowX, shadowY, whole.right, whole.bottom}, display_.shadowColour);
  Fill(dc.get(), {paper.right, 0, whole.right, shadowY}, display_.deskColour);
  Fill(dc.get(), {0, paper.bottom, shadowX, whole.bottom}, display_.deskColour);
  // The paper is filled after the shadow, so it covers the part of the shadow that lies under the
  // page.
  Fill(dc.get(), paper, display_.paperColour);
  platform::UniqueBrush border = platform::CreateSolidBrush(display_.borderColour);
  platform::FrameRect(dc.get(), paper, border.get());
  // L-shaped marks just outside each corner of the text area, running away
  // from the text.
  const int32_t markX = MulDiv(kCornerMarkTenthMm, dpiX, kTenthMmPerInch);
  const int32_t markY = MulDiv(kCornerMarkTenthMm, dpiY, kTenthMmPerInch);
  const platform::RECT& text = page.textArea;
  platform::UniquePen pen =
      platform::CreatePen(platform::PS_SOLID, kBorderWidth, display_.markColour);
  platform::SelectObject(dc.get(), pen.get());
  struct Corner {
    int32_t x, y, dx, dy;  // the mark's corner pixel and its outward directions
  };
  // Left and top marks start one pixel outside the text area, and right and bottom marks start at
  // right and bottom, which lie outside because those edges are exclusive. For example, text.left
  // = 100 puts the mark at x = 99, running markX pixels to the left.
  for (const Corner& c :
       {Corner{text.left - 1, text.top - 1, -1, -1}, Corner{text.right, text.top - 1, 1, -1},
        Corner{text.left - 1, text.bottom, -1, 1}, Corner{text.right, text.bottom, 1, 1}}) {
    platform::MoveToEx(dc.get(), c.x, c.y, nullptr);
    platform::LineTo(dc.get(), c.x + c.dx * markX, c.y);
    platform::MoveToEx(dc.get(), c.x, c.y, nullptr);
    platform::LineTo(dc.get(), c.x, c.y + c.dy * markY);
  }
  // The members take the bitmap only once drawing is done. The DC keeps the bitmap selected, ready
  // to be copied when painting.
  pageBitmap_ = std::move(bitmap);
  pageBitmapDC_ = std::move(dc);
  pageBitmapRect_ = whole;
}

void CVedEdView::RelayOut() {
  TakeClientSize();
  if (lines_.Lines().empty()) return;
  // The first line is copied by value because Rebuild replaces the lines a reference would point
  // into. Its origin and page keep the view at the same place after a resize.
  const DisplayLine first = lines_.Lines().front();
  lines_.Rebuild(SurfaceDC(), first.xOrigin, first.yOrigin, first.page);
  RebuildSelection();
}

// The selection is built from the current lines, so it has to be rebuilt after every layout;
// without an engine it is simply cleared.
void CVedEdView::RebuildSelection() {
  if (geometry_.engine == nullptr) {
    selection_.Clear();
    return;
  }
  const auto [dpiX, dpiY] = lines_.GetDpiPair(SurfaceDC());
  selection_.Build(*geometry_.engine, lines_.Lines(), geometry_.zoom, dpiX, dpiY);
}

// ---- Messages

bool CVedEdView::OnEraseBkgnd(framework::CDC*) { return true; }

// A composition laid out for the old size is given up, not laid out again.
void CVedEdView::OnSize(platform::UINT, int, int) {
  // The layout itself is deferred; this only sets the flag that a full layout in AttachEngine
  // clears.
  relayoutPending_ = 1;
  CancelComposition();
}

// The braille line is updated even when there are no lines, but a caret is placed and shown only
// when lines exist.
void CVedEdView::OnSetFocus(framework::CWnd*) {
  ShowCaretLineInBraille(geometry_.engine);
  if (lines_.Lines().empty()) return;
  lines_.PlaceCaret(SurfaceDC(), nullptr);
  lines_.ShowCaret();
}

void CVedEdView::OnKillFocus(framework::CWnd*) {
  // The focus may go to another document; what was typed here goes in here,
  // and a composition not committed here is given up rather than carried
  // on, unseen, into the window that takes the input method next.
  InsertGatheredText();
  CancelComposition();
  lines_.DestroyCaret();
}

// Pending text and drag scrolling are dealt with while the window is still valid, before the base
// class destroys it.
void CVedEdView::OnDestroy() {
  InsertGatheredText();
  StopDragScroll();
  dropTarget_.Revoke();
  CView::OnDestroy();
}

// A click never activates the surface. If the focus is elsewhere it goes to the parent, not to
// this window.
platform::LRESULT CVedEdView::OnMouseActivate() {
  if (platform::GetFocus() != m_hWnd) {
    const platform::HWND parent = platform::GetParent(m_hWnd);
    if (parent != platform::kNoWindow) platform::SetFocus(parent);
  }
  return platform::MA_NOACTIVATE;
}

// These messages are answered here, outside the message map. The wheel delta is the signed high
// word, so 0xFF88 reads as -120. The composition restore sleeps on the window's own thread before
// restoring. WM_SETCURSOR is claimed only for the client area, and only when OnSetCursor handles
// it; every other case goes to the base class.
platform::LRESULT CVedEdView::WindowProc(platform::UINT message, platform::WPARAM wParam,
                                         platform::LPARAM lParam) {
  switch (message) {
    case platform::WM_MOUSEACTIVATE:
      return OnMouseActivate();
    case platform::WM_MOUSEWHEEL:
      return OnMouseWheel(static_cast<platform::UINT>(platform::LowWord(wParam)),
                          static_cast<int16_t>(platform::HighWord(wParam)));
    case WM_SURFACE_RESTORE_COMPOSITION:
      platform::Sleep(kRestoreCompositionDelayMs);
      lines_.RestoreComposition(0);
      return 0;
    case WM_SURFACE_TAKE_FOCUS:
      OnTakeFocus(wParam);
      return 0;
    case platform::WM_SETCURSOR:
      if (platform::LowWord(lParam) == platform::HTCLIENT && OnSetCursor(platform::HTCLIENT)) {
        return 1;
      }
      break;
    default:
      break;
  }
  return framework::CView::WindowProc(message, wParam, lParam);
}
