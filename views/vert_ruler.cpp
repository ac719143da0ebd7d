// The vertical ruler: in page view the scale in lines of the page that
// holds the caret, placed as that page shows in the surface, with the
// caret's line marked; in continuous view a plain face.
#include "framework/dc.h"
#include "platform/paint.h"
#include "platform/system_info.h"
#include "platform/window.h"
#include "views/ed_view.h"
#include "views/ruler_wnd.h"

using platform::HDC;
using platform::RECT;

namespace {

// The caret's line: a bar two pixels high across the text band.
constexpr int32_t kCaretMarkLeft = 6;
constexpr int32_t kCaretMarkRight = 15;
constexpr int32_t kCaretMarkHeight = 2;

}  // namespace

IMPLEMENT_DYNAMIC(CVertRuler, CRulerWnd)

// clang-format off
BEGIN_MESSAGE_MAP(CVertRuler, CRulerWnd)
  framework::OnMessage<platform::WM_ERASEBKGND>(&CVertRuler::OnEraseBkgnd),
END_MESSAGE_MAP()
    // clang-format on

    CVertRuler::CVertRuler()
    : CRulerWnd(kRulerBreadth, kAnchorStretch, false) {}

void CVertRuler::Attach(CVedEdView* surface) {
  surface_ = surface;
  BuildScale();
}

void CVertRuler::Rebuild() {
  BuildScale();
  Invalidate();
}

bool CVertRuler::PageView() const {
  return surface_ != nullptr && surface_->Geometry().pageView != 0;
}

void CVertRuler::Update() {
  if (surface_ == nullptr || m_hWnd == platform::kNoWindow) return;
  RemoveMark();
  DisplayLine line;
  if (!PageView() || surface_->DisplayLines().GetCaretLine(&line) == 0) {
    const HDC dc = platform::GetDC(m_hWnd);
    Paint(dc);
    platform::ReleaseDC(m_hWnd, dc);
    return;
  }
  if (line.yOrigin != originY_ || line.page != originPage_) {
    originY_ = line.yOrigin;
    originPage_ = line.page;
    const HDC dc = platform::GetDC(m_hWnd);
    Paint(dc);
    platform::ReleaseDC(m_hWnd, dc);
  }
  PlaceCaretMark();
}

bool CVertRuler::OnEraseBkgnd(framework::CDC* dc) {
  if (!Scale().Exists()) {
    DefWindowProc(platform::WM_ERASEBKGND, reinterpret_cast<platform::WPARAM>(dc->GetSafeHdc()), 0);
    return true;
  }
  ForgetMark();
  Paint(dc->GetSafeHdc());
  PlaceCaretMark();
  return true;
}

// The page's scale where the page shows: the ruler's y origin is the
// page pixel at the surface's top.
void CVertRuler::Paint(HDC dc) {
  ForgetMark();
  RECT client;
  GetClientRect(&client);
  const platform::HBRUSH face = platform::GetSysColorBrush(platform::COLOR_BTNFACE);
  if (!PageView() || !Scale().Exists()) {
    platform::FillRect(dc, client, face);
    return;
  }
  platform::POINT previous{};
  platform::SetWindowOrgEx(dc, 0, originY_, &previous);
  const RECT shown = client.Offset(0, originY_);
  const RECT& frame = Scale().Frame();
  if (shown.top < frame.top) {
    platform::FillRect(dc, RECT{shown.left, shown.top, shown.right, frame.top}, face);
  }
  if (shown.bottom > frame.bottom) {
    platform::FillRect(dc, RECT{shown.left, frame.bottom, shown.right, shown.bottom}, face);
  }
  if (shown.right > frame.right) {
    platform::FillRect(dc, RECT{frame.right, shown.top, shown.right, shown.bottom}, face);
  }
  Scale().Replay(dc);
  platform::SetWindowOrgEx(dc, previous.x, previous.y, nullptr);
}

void CVertRuler::PlaceCaretMark() {
  RECT caret;
  if (!PageView() || surface_->GetCaretWindowRect(&caret) == 0) return;
  ShowMark(RECT{kCaretMarkLeft, caret.top, kCaretMarkRight, caret.top + kCaretMarkHeight});
}
