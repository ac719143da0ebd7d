// The framework view's children: making them, their anchors and places,
// the two scroll bars, the two rulers and the context menu's point.
#include "platform/paint.h"
#include "platform/scroll_bar.h"
#include "platform/window.h"
#include "views/ed_view.h"
#include "views/wp_view.h"

namespace {

// The keyboard's context menu opens this far right of and below the
// caret's bottom-right corner.
constexpr int32_t kMenuOffsetX = 10;
constexpr int32_t kMenuOffsetY = 20;
// An x of -1 in WM_CONTEXTMENU's point marks a menu asked for from the keyboard.
constexpr int32_t kFromKeyboard = -1;

void ShowChild(framework::CWnd& child, bool show) {
  platform::ShowWindow(child.m_hWnd, show ? platform::SW_SHOW : platform::SW_HIDE);
}

}  // namespace

int CVedWpView::CreateChildren() {
  // The surface is made first, and the flag is set right after, so the destructor stops deleting
  // it. A later failure returns 0 and leaves the windows made so far.
  if (surface_->CreateEditSurfaceWindow(this) == 0) return 0;
  surfaceCreated_ = true;
  surfaceAnchor_.window = surface_->m_hWnd;
  surfaceAnchor_.parent = m_hWnd;
  surfaceAnchor_.width = kAnchorStretch;
  surfaceAnchor_.height = kAnchorStretch;
  if (hruler_->CreateRulerWindow(this) == 0 || vruler_->CreateRulerWindow(this) == 0) return 0;
  if (vbar_->CreateScrollBar(this) == 0 || hbar_->CreateScrollBar(this) == 0) return 0;
  int32_t barWidth = 0;
  int32_t barHeight = 0;
  int32_t unused = 0;
  vbar_->Anchor().GetAnchorSize(&barWidth, &unused);
  hbar_->Anchor().GetAnchorSize(&unused, &barHeight);
  // The boxes fill the squares where a ruler's breadth meets a bar's.
  const int32_t rulerWidth = VertRulerWidth();
  const int32_t rulerHeight = HorzRulerHeight();
  // The order must match the box indices, because LayoutChildren gives box i the anchor
  // kAnchorTopLeft + i. Ruler breadths meet ruler breadths in the first square and bar breadths in
  // the last.
  const std::array<platform::SIZE, kCornerBoxCount> sizes = {{
      {rulerWidth, rulerHeight},
      {rulerWidth, barHeight},
      {barWidth, rulerHeight},
      {barWidth, barHeight},
  }};
  for (int box = 0; box < kCornerBoxCount; ++box) {
    if (boxes_[box]->CreateBoxWindow(this, sizes[box].cx, sizes[box].cy) == 0) return 0;
  }
  return 1;
}

int32_t CVedWpView::HorzRulerHeight() const {
  int32_t width = 0;
  int32_t height = 0;
  hruler_->Anchor().GetAnchorSize(&width, &height);
  return height;
}

int32_t CVedWpView::VertRulerWidth() const {
  int32_t width = 0;
  int32_t height = 0;
  vruler_->Anchor().GetAnchorSize(&width, &height);
  return width;
}

void CVedWpView::LayoutChildren() {
  // A hidden ruler gives an offset of 0, so the surface and bars extend into its strip.
  const int32_t top = hrulerVisible_ != 0 ? HorzRulerHeight() : 0;
  const int32_t left = vrulerVisible_ != 0 ? VertRulerWidth() : 0;
  int32_t barWidth = 0;
  int32_t barHeight = 0;
  int32_t unused = 0;
  vbar_->Anchor().GetAnchorSize(&barWidth, &unused);
  hbar_->Anchor().GetAnchorSize(&unused, &barHeight);
  // Negative right and bottom offsets keep room for the bars. Example: ruler width 20 and bar
  // width 17 span the surface from x = 20 to 17 pixels short of the right edge.
  surfaceAnchor_.SetAnchor(kAnchorFill, {left, top, -barWidth, -barHeight});
  hruler_->Anchor().SetAnchor(kAnchorTopStrip, {left, 0, -barWidth, 0});
  vruler_->Anchor().SetAnchor(kAnchorLeftStrip, {0, top, 0, -barHeight});
  vbar_->Anchor().SetAnchor(kAnchorRightStrip, {0, top, 0, -barHeight});
  hbar_->Anchor().SetAnchor(kAnchorBottomStrip, {left, 0, -barWidth, 0});
  for (int box = 0; box < kCornerBoxCount; ++box) {
    // The boxes take no offsets; their place comes from the anchor kind alone.
    boxes_[box]->Anchor().SetAnchor(kAnchorTopLeft + box, {});
  }
}

void CVedWpView::ShowCornerBoxes() {
  // A ruler counts as shown only if it is both wanted and has a nonzero breadth; the box with
  // index 3 is never shown or hidden here.
  const bool top = hrulerVisible_ != 0 && HorzRulerHeight() != 0;
  const bool left = vrulerVisible_ != 0 && VertRulerWidth() != 0;
  ShowChild(*hruler_, top);
  ShowChild(*vruler_, left);
  ShowChild(*boxes_[kBoxTopLeft], top && left);
  ShowChild(*boxes_[kBoxTopRight], top);
  ShowChild(*boxes_[kBoxBottomLeft], left);
}

void CVedWpView::PlaceChildren(int32_t width, int32_t height) {
  // Every child is placed from the same client size; OnSize and SetRulerVisibility are the
  // callers.
  surfaceAnchor_.ApplyAnchor(width, height);
  hruler_->Anchor().ApplyAnchor(width, height);
  vruler_->Anchor().ApplyAnchor(width, height);
  vbar_->Anchor().ApplyAnchor(width, height);
  hbar_->Anchor().ApplyAnchor(width, height);
  for (const std::unique_ptr<CBoxWnd>& box : boxes_) box->Anchor().ApplyAnchor(width, height);
}

void CVedWpView::OnSize(platform::UINT, int cx, int cy) {
  PlaceChildren(cx, cy);
  UpdateScrollBars();
}

void CVedWpView::UpdateScrollBars() {
  // Update repaints a ruler only when its origin moved, while RebuildRulers rebuilds the scale and
  // invalidates it.
  vbar_->UpdateVert();
  hbar_->UpdateHorz();
}

void CVedWpView::UpdateRulers() {
  hruler_->Update();
  vruler_->Update();
}

void CVedWpView::RebuildRulers() {
  hruler_->Rebuild();
  vruler_->Rebuild();
}

void CVedWpView::RedrawVisibleRulers() {
  constexpr platform::UINT kNow =
      platform::RDW_INVALIDATE | platform::RDW_ERASE | platform::RDW_UPDATENOW;
  for (framework::CWnd* ruler : {static_cast<framework::CWnd*>(hruler_.get()),
                                 static_cast<framework::CWnd*>(vruler_.get())}) {
    // Hidden rulers are skipped; they repaint when next shown.
    if (platform::IsWindowVisible(ruler->m_hWnd)) {
      platform::RedrawWindow(ruler->m_hWnd, nullptr, 0, kNow);
    }
  }
}

void CVedWpView::SetRulerVisibility(int h, int v) {
  // Nothing happens when both flags are unchanged. Otherwise the anchors are redone and applied
  // with the current client size, since no WM_SIZE comes to do it.
  if (h == hrulerVisible_ && v == vrulerVisible_) return;
  hrulerVisible_ = h;
  vrulerVisible_ = v;
  LayoutChildren();
  ShowCornerBoxes();
  platform::RECT client;
  GetClientRect(&client);
  PlaceChildren(client.Width(), client.Height());
  UpdateScrollBars();
}

// ---- Scrolling

int32_t CVedWpView::TrackPosition(const framework::CScrollBar& bar) {
  platform::SCROLLINFO info;
  info.fMask = platform::SIF_ALL;
  // Returns 0 if the bar gives no info; nTrackPos is the thumb's position while it is dragged.
  if (!bar.GetScrollInfo(&info, platform::SIF_ALL)) return 0;
  return info.nTrackPos;
}

// The surface sends all three zero after a wheel scroll: only the bars
// are brought up to date.
void CVedWpView::OnVScroll(platform::UINT code, platform::UINT position, framework::CWnd* bar) {
  // An all-zero call skips scrolling and only brings the bars and rulers up to date. A real scroll
  // first cancels any composition, and a zero from ScrollVert leaves everything as it was.
  if (code != 0 || position != 0 || bar != nullptr) {
    CancelImeComposition();
    if (surface_->ScrollVert(static_cast<int>(code), TrackPosition(*vbar_)) == 0) return;
  }
  vbar_->UpdateVert();
  UpdateRulers();
  HideTip();
}

void CVedWpView::OnHScroll(platform::UINT code, platform::UINT position, framework::CWnd* bar) {
  // Same rules as OnVScroll, for the horizontal bar.
  if (code != 0 || position != 0 || bar != nullptr) {
    CancelImeComposition();
    if (surface_->ScrollHorz(static_cast<int>(code), TrackPosition(*hbar_)) == 0) return;
  }
  hbar_->UpdateHorz();
  UpdateRulers();
  HideTip();
}

// ---- Context menu

// Both points are the surface's: a click must fall on it, the keyboard
// takes the caret's corner.
void CVedWpView::OnContextMenu(framework::CWnd*, platform::POINT point) {
  // No menu without an engine or surface window, or while reading runs.
  if (engine_ == nullptr || surface_->m_hWnd == platform::kNoWindow || reading_.IsRunning()) {
    return;
  }
  platform::POINT test{};
  platform::POINT menu{};
  if (point.x != kFromKeyboard) {
    platform::ScreenToClient(m_hWnd, &point);
    // The point is turned into the surface's coordinates; a click off the surface opens no menu.
    if (surfaceAnchor_.PointToChild(&point) == 0) return;
    test = menu = point;
  } else {
    platform::RECT caret;
    // With no caret rectangle both points stay at 0, 0.
    if (surface_->GetCaretWindowRect(&caret) != 0) {
      test = {caret.right, caret.bottom};
      menu = {caret.right + kMenuOffsetX, caret.bottom + kMenuOffsetY};
    }
  }
  ObjectDescription info{};
  const int where = surface_->GetHitInfo(test.x, test.y, &info);
  OnContextMenuAt(menu.x, menu.y, where, info);
}
