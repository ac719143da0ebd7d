// The horizontal ruler: the scale in characters shifted with the surface's
// x origin, the caret's column, and the paragraph's indent markers, which
// the mouse drags to whole characters and drops as a paragraph change.
#include <algorithm>

#include "engine/paragraph_layout.h"
#include "engine/wp_commands.h"
#include "engine/wp_ctrl.h"
#include "framework/dc.h"
#include "platform/input.h"
#include "platform/paint.h"
#include "platform/system_info.h"
#include "platform/window.h"
#include "views/ed_view.h"
#include "views/ruler_wnd.h"

using platform::HDC;
using platform::POINT;
using platform::RECT;

namespace {

// Twips per inch, used to turn pixels at a given DPI into twips.
constexpr int32_t kTwipsPerInch = 1440;

// The marker shapes, x from the marker's place, y in ruler pixels.
constexpr std::array<POINT, 5> kFirstLineShape{{{0, 9}, {-4, 5}, {-4, 2}, {4, 2}, {4, 5}}};
constexpr std::array<POINT, 5> kIndentShape{{{0, 10}, {-4, 14}, {-4, 17}, {4, 17}, {4, 14}}};
constexpr int32_t kBoxHalfWidth = 4;
constexpr int32_t kBoxTop = 18;
// The box under the left-indent marker: rows 18 to 23, centred on the marker.
constexpr int32_t kBoxBottom = 23;

// The caret's column: a line down the text band.
constexpr int32_t kCaretMarkTop = 4;
// The caret's column is drawn as a 1-pixel-wide mark from row 4 to row 14.
constexpr int32_t kCaretMarkBottom = 14;

// The dotted guide in the surface: 1 by 3 pixels every 5.
constexpr int32_t kGuideDotHeight = 3;
constexpr int32_t kGuideDotStep = 5;

// WPC_SET_PARAGRAPH's mask bits.
constexpr int32_t kMaskFirstLine = 256;
constexpr int32_t kMaskLeft = 512;
constexpr int32_t kMaskRight = 1024;
// Passed unchanged as the first argument of WPC_SET_PARAGRAPH.
constexpr intptr_t kUndoDirection = 1;

platform::COLORREF Sys(int element) { return platform::GetSysColor(element); }

// Shifts only x. It is used both to put a shape at a marker's place and to offset an already
// placed marker by a drag's shift.
std::array<POINT, 5> Placed(const std::array<POINT, 5>& shape, int32_t x) {
  std::array<POINT, 5> placed = shape;
  for (POINT& point : placed) point.x += x;
  return placed;
}

// The right and bottom edges are one past the largest coordinates, so the outermost points fall
// inside a test that excludes those edges. Example: kFirstLineShape placed at 50 gives left 46,
// top 2, right 55, bottom 10.
RECT BoundsOf(const std::array<POINT, 5>& polygon) {
  RECT bounds{polygon[0].x, polygon[0].y, polygon[0].x + 1, polygon[0].y + 1};
  for (const POINT& point : polygon) {
    bounds.left = std::min(bounds.left, point.x);
    bounds.top = std::min(bounds.top, point.y);
    bounds.right = std::max(bounds.right, point.x + 1);
    bounds.bottom = std::max(bounds.bottom, point.y + 1);
  }
  return bounds;
}

// A marker: the face filled, outlined in `outline`, and, drawn in relief,
// a white line inside its upper-left edges.
void DrawPolygon(HDC dc, const std::array<POINT, 5>& polygon, platform::COLORREF outline,
                 bool relief) {
  // The pen and the face brush are selected only around the Polygon call and restored in reverse
  // order while the pen is still alive.
  const platform::UniquePen pen = platform::CreatePen(platform::PS_SOLID, 1, outline);
  const platform::HPEN previousPen = platform::SelectObject(dc, pen.get());
  const platform::HBRUSH previousBrush =
      platform::SelectObject(dc, platform::GetSysColorBrush(platform::COLOR_BTNFACE));
  platform::Polygon(dc, polygon.data(), static_cast<int32_t>(polygon.size()));
  platform::SelectObject(dc, previousBrush);
  platform::SelectObject(dc, previousPen);
  if (!relief) return;
  const platform::UniquePen white = platform::CreatePen(platform::PS_SOLID, 1, 0xFFFFFF);
  const platform::HPEN previous = platform::SelectObject(dc, white.get());
  // The left side runs from the second point to the third; the top edge
  // from the third to the fourth.
  platform::MoveToEx(dc, polygon[1].x + 1, polygon[1].y, nullptr);
  platform::LineTo(dc, polygon[2].x + 1, polygon[2].y + (polygon[2].y < polygon[1].y ? 1 : -1));
  if (polygon[2].y < polygon[1].y) platform::LineTo(dc, polygon[3].x, polygon[3].y + 1);
  platform::SelectObject(dc, previous);
}

// A face fill with a frame in `outline`. In relief, a white line runs up the inner left edge and
// along the inner top edge.
void DrawBox(HDC dc, const RECT& box, platform::COLORREF outline, bool relief) {
  platform::FillRect(dc, box, platform::GetSysColorBrush(platform::COLOR_BTNFACE));
  const platform::UniqueBrush frame = platform::CreateSolidBrush(outline);
  platform::FrameRect(dc, box, frame.get());
  if (!relief) return;
  const platform::UniquePen white = platform::CreatePen(platform::PS_SOLID, 1, 0xFFFFFF);
  const platform::HPEN previous = platform::SelectObject(dc, white.get());
  platform::MoveToEx(dc, box.left + 1, box.bottom - 2, nullptr);
  platform::LineTo(dc, box.left + 1, box.top + 1);
  platform::LineTo(dc, box.right - 1, box.top + 1);
  platform::SelectObject(dc, previous);
}

}  // namespace

IMPLEMENT_DYNAMIC(CHorzRuler, CRulerWnd)

// clang-format off
BEGIN_MESSAGE_MAP(CHorzRuler, CRulerWnd)
  framework::OnMessage<platform::WM_ERASEBKGND>(&CHorzRuler::OnEraseBkgnd),
  framework::OnMessage<platform::WM_LBUTTONDOWN>(&CHorzRuler::OnLButtonDown),
  framework::OnMessage<platform::WM_MOUSEMOVE>(&CHorzRuler::OnMouseMove),
  framework::OnMessage<platform::WM_LBUTTONUP>(&CHorzRuler::OnLButtonUp),
  framework::OnMessage<platform::WM_RBUTTONDOWN>(&CHorzRuler::OnRButtonDown),
END_MESSAGE_MAP()
    // clang-format on

    CHorzRuler::CHorzRuler()
    : CRulerWnd(kAnchorStretch, kRulerBreadth, true) {}

// Null when no surface is attached.
CVedWpCtrl* CHorzRuler::Engine() const {
  return surface_ != nullptr ? surface_->Engine() : nullptr;
}

// Builds only the scale. The markers wait for Update or Rebuild.
void CHorzRuler::Attach(CVedEdView* surface) {
  surface_ = surface;
  BuildScale();
}

// indents_ is reset so RecomputeMarkers compares against defaults. The window is invalidated
// whether or not the markers changed.
void CHorzRuler::Rebuild() {
  BuildScale();
  indents_ = Indents{};
  RecomputeMarkers();
  Invalidate();
}

// The x origin of the surface's first display line. It is 0 when no surface is attached or there
// are no lines.
int32_t CHorzRuler::SurfaceOriginX() const {
  if (surface_ == nullptr || surface_->DisplayLines().Lines().empty()) return 0;
  return surface_->DisplayLines().Lines().front().xOrigin;
}

// The caret mark is removed before any repaint and placed again on every call. The ruler is
// repainted only when the surface's x origin or the markers changed.
void CHorzRuler::Update() {
  if (surface_ == nullptr || m_hWnd == platform::kNoWindow) return;
  RemoveMark();
  const int32_t origin = SurfaceOriginX();
  const bool markersChanged = RecomputeMarkers();
  if (origin != origin_ || markersChanged) {
    origin_ = origin;
    RepaintNow();
  }
  PlaceCaretMark();
}

// ---- The markers

// Only where a paragraph's indents apply: in text, or in a cell's text.
bool CHorzRuler::MarkersAllowed() const {
  CVedWpCtrl* engine = Engine();
  if (engine == nullptr) return false;
  ObjectDescription context{};
  // A nonzero result from the caret-context query hides the markers.
  if (engine->EditCommand(WPC_GET_CARET_CONTEXT, 0, reinterpret_cast<intptr_t>(&context)) != 0) {
    return false;
  }
  const int32_t kind = context[kDescType];
  const bool cellText = context[kDescSubKind] == kSubKindCellText;
  if (engine->EditCommand(WPC_HAS_SELECTION, 0, 0) == 0) {
    // With no selection, only a text object or a cell's text whose inner object is text shows
    // them. With a selection, anything but a table does, unless the caret is in a cell's text.
    return kind == kObjectText || (cellText && context[InCellSlot(kDescType)] == kObjectText);
  }
  return kind != kObjectTable || cellText;
}

// Returns true only when the shown state or the indents differ from the last call, and only then
// are the markers placed again. When the markers are hidden, the previous indents are kept. When
// the paragraph query returns 0, the markers are hidden.
bool CHorzRuler::RecomputeMarkers() {
  bool shown = MarkersAllowed();
  Indents indents = indents_;
  if (shown) {
    ParagraphLayoutRecord paragraph;
    CVedWpCtrl* engine = Engine();
    if (engine->EditCommand(WPC_GET_PARAGRAPH, 0, reinterpret_cast<intptr_t>(&paragraph)) != 0) {
      RECT block{};
      engine->EditCommand(WPC_GET_CARET_BLOCK_RECT, 0, reinterpret_cast<intptr_t>(&block));
      // The indents are in characters. The caret block's left and right edges are in twips, and
      // the markers are measured from them.
      indents = Indents{paragraph.firstIndent, paragraph.leftIndent, paragraph.rightIndent,
                        block.left, block.right};
    } else {
      shown = false;
    }
  }
  if (shown == markersShown_ && indents == indents_) return false;
  markersShown_ = shown;
  indents_ = indents;
  PlaceMarkers();
  return true;
}

// Each indent in characters times the character pitch gives twips, measured from the block's left
// edge (first line and left) or back from its right edge (right). Example: blockLeft 1440, pitch
// 210, left 2 gives 1860 twips before the conversion to pixels. The box is centred under the left
// marker.
void CHorzRuler::PlaceMarkers() {
  const RulerMetrics metrics = Metrics();
  const int32_t pitch = metrics.charPitch;
  auto x = [&](int32_t twips) { return RulerTwipsToPixels(twips, metrics.zoom, metrics.dpiX); };
  const int32_t left = x(indents_.blockLeft + pitch * indents_.left);
  firstPoly_ = Placed(kFirstLineShape, x(indents_.blockLeft + pitch * indents_.first));
  leftPoly_ = Placed(kIndentShape, left);
  rightPoly_ = Placed(kIndentShape, x(indents_.blockRight - pitch * indents_.right));
  box_ = RECT{left - kBoxHalfWidth, kBoxTop, left + kBoxHalfWidth, kBoxBottom};
}

// ---- Painting

bool CHorzRuler::OnEraseBkgnd(framework::CDC* dc) {
  // With no scale built, the default erase runs.
  if (!Scale().Exists()) {
    DefWindowProc(platform::WM_ERASEBKGND, reinterpret_cast<platform::WPARAM>(dc->GetSafeHdc()), 0);
    return true;
  }
  // The painted bitmap covers the old caret mark, so it is forgotten rather than removed, and then
  // placed again.
  ForgetMark();
  Paint(dc->GetSafeHdc());
  PlaceCaretMark();
  return true;
}

// Paints straight into a window context instead of invalidating, so the result shows at once.
void CHorzRuler::RepaintNow() {
  const HDC dc = platform::GetDC(m_hWnd);
  ForgetMark();
  Paint(dc);
  platform::ReleaseDC(m_hWnd, dc);
}

// Off screen with the surface's x origin, then copied in one piece.
void CHorzRuler::Paint(HDC target) {
  RECT client;
  GetClientRect(&client);
  const int32_t width = client.right - client.left;
  if (width <= 0) return;
  // Drawn into a bitmap first; if either object cannot be made, nothing is painted.
  platform::UniqueDC memory = platform::CreateCompatibleDC(target);
  platform::UniqueBitmap bitmap = platform::CreateCompatibleBitmap(target, width, kRulerBreadth);
  if (memory == nullptr || bitmap == nullptr) return;
  platform::SelectObject(memory.get(), bitmap.get());
  // The scale and markers are drawn in surface coordinates. With the window origin at origin_ and
  // the blit reading from origin_, a marker at 300 with origin_ 120 lands at client x 180.
  platform::SetWindowOrgEx(memory.get(), origin_, 0, nullptr);
  const HDC dc = memory.get();
  platform::FillRect(dc, RECT{origin_, 0, origin_ + width, kRulerBreadth},
                     platform::GetSysColorBrush(platform::COLOR_BTNFACE));
  Scale().Replay(dc);
  const RulerMetrics metrics = Metrics();
  // In the continuous view, the part left of the text area is painted over with the face colour
  // after the scale has been replayed.
  if (metrics.pageView == 0) {
    platform::FillRect(dc, RECT{0, 0, metrics.textArea.left, kRulerBreadth},
                       platform::GetSysColorBrush(platform::COLOR_BTNFACE));
  }
  if (markersShown_) DrawMarkers(dc);
  platform::BitBlt(target, 0, 0, width, kRulerBreadth, dc, origin_, 0, platform::SRCCOPY);
}

// A marker being dragged leaves its shape at rest in shadow and shows
// again at the drag's place; the box takes the first-line marker along.
void CHorzRuler::DrawMarkers(HDC dc) const {
  const platform::COLORREF black = 0;
  const platform::COLORREF shadow = Sys(platform::COLOR_BTNSHADOW);
  const int kind = drag_.kind;
  // The shift is the drag's x minus the dragged marker's resting x. A box drag uses the left
  // marker's x, so dragging a box from 200 to 242 shifts both the left and first-line copies by
  // 42.
  const int32_t shift = kind == kRulerDragNone ? 0 : drag_.x - MarkerXOfKind(kind);
  const bool firstMoves = kind == kRulerDragFirstLine || kind == kRulerDragBox;
  const bool leftMoves = kind == kRulerDragLeft || kind == kRulerDragBox;
  const bool rightMoves = kind == kRulerDragRight;
  DrawPolygon(dc, firstPoly_, firstMoves ? shadow : black, !firstMoves);
  DrawPolygon(dc, leftPoly_, leftMoves ? shadow : black, !leftMoves);
  DrawPolygon(dc, rightPoly_, rightMoves ? shadow : black, !rightMoves);
  DrawBox(dc, box_, leftMoves ? shadow : black, !leftMoves);
  if (firstMoves) DrawPolygon(dc, Placed(firstPoly_, shift), black, true);
  if (leftMoves) {
    DrawPolygon(dc, Placed(leftPoly_, shift), black, true);
    DrawBox(dc, box_.Offset(shift, 0), black, true);
  }
  if (rightMoves) DrawPolygon(dc, Placed(rightPoly_, shift), black, true);
}

void CHorzRuler::PlaceCaretMark() {
  RECT caret;
  // The caret's window x is used directly as the ruler x.
  if (surface_ == nullptr || surface_->GetCaretWindowRect(&caret) == 0) return;
  ShowMark(RECT{caret.left, kCaretMarkTop, caret.left + 1, kCaretMarkBottom});
}

// ---- Dragging the markers

int32_t CHorzRuler::CharsToPixels(int32_t chars) const {
  const RulerMetrics metrics = Metrics();
  return RulerTwipsToPixels(chars * metrics.charPitch, metrics.zoom, metrics.dpiX);
}

// Pixels at the zoom in whole characters, the zoom divided out first.
int32_t CHorzRuler::PixelsToChars(int32_t pixels) const {
  const RulerMetrics metrics = Metrics();
  if (metrics.charPitch <= 0 || metrics.zoom <= 0 || metrics.dpiX <= 0) return 0;
  // The zoom is divided out first and the result truncates toward zero. Example: 150 px at zoom 1
  // and 96 DPI gives 2250 twips, which with pitch 210 is 10 characters. Any non-positive metric
  // gives 0.
  const int32_t twips = pixels / metrics.zoom * kTwipsPerInch / metrics.dpiX;
  return twips / metrics.charPitch;
}

// The box falls to the default and uses the left indent.
int32_t CHorzRuler::IndentOfKind(int kind) const {
  switch (kind) {
    case kRulerDragFirstLine:
      return indents_.first;
    case kRulerDragRight:
      return indents_.right;
    default:
      return indents_.left;
  }
}

// The box falls to the default and uses the left marker's x.
int32_t CHorzRuler::MarkerXOfKind(int kind) const {
  switch (kind) {
    case kRulerDragFirstLine:
      return FirstLineX();
    case kRulerDragRight:
      return RightX();
    default:
      return LeftX();
  }
}

// x is in ruler surface coordinates, so callers add origin_. Where bounds overlap, the first match
// wins in this order: first line, left, right, box.
int CHorzRuler::HitMarker(int32_t x, int32_t y) const {
  const POINT point{x, y};
  if (platform::PtInRect(BoundsOf(firstPoly_), point)) return kRulerDragFirstLine;
  if (platform::PtInRect(BoundsOf(leftPoly_), point)) return kRulerDragLeft;
  if (platform::PtInRect(BoundsOf(rightPoly_), point)) return kRulerDragRight;
  if (platform::PtInRect(box_, point)) return kRulerDragBox;
  return kRulerDragNone;
}

// First-line and left drags stay between the block's left edge and the right marker. A right drag
// stays between the larger of the left and first-line markers and the block's right edge. A box
// drag keeps both markers inside. Example: left 100, first 130, right 500 gives an upper limit of
// 470, so the first line stops at 500.
void CHorzRuler::SetDragLimits(int kind) {
  const RulerMetrics metrics = Metrics();
  const int32_t blockLeft = RulerTwipsToPixels(indents_.blockLeft, metrics.zoom, metrics.dpiX);
  const int32_t blockRight = RulerTwipsToPixels(indents_.blockRight, metrics.zoom, metrics.dpiX);
  switch (kind) {
    case kRulerDragFirstLine:
    case kRulerDragLeft:
      drag_.lower = blockLeft;
      drag_.upper = RightX();
      break;
    case kRulerDragRight:
      drag_.lower = std::max(LeftX(), FirstLineX());
      drag_.upper = blockRight;
      break;
    default:
      // The first line keeps its distance from the left indent.
      if (LeftX() < FirstLineX()) {
        drag_.lower = blockLeft;
        drag_.upper = LeftX() + RightX() - FirstLineX();
      } else {
        drag_.lower = LeftX() + blockLeft - FirstLineX();
        drag_.upper = RightX();
      }
      break;
  }
}

void CHorzRuler::OnLButtonDown(platform::UINT, POINT point) {
  // Without a pitch (no style yet) there are no whole characters to snap to.
  if (!markersShown_ || drag_.kind != kRulerDragNone || Metrics().charPitch <= 0) return;
  const int kind = HitMarker(point.x + origin_, point.y);
  if (kind == kRulerDragNone) return;
  // Capture is taken only when no other window holds it. If another one did, capture is handed
  // back and no drag starts.
  const platform::HWND previous = platform::GetCapture();
  platform::SetCapture(m_hWnd);
  if (previous != platform::kNoWindow && previous != m_hWnd) {
    platform::SetCapture(previous);
    return;
  }
  // The drag starts from the marker's resting x and current indent, and the guide is drawn at
  // once.
  drag_.kind = kind;
  drag_.x = MarkerXOfKind(kind);
  drag_.value = IndentOfKind(kind);
  SetDragLimits(kind);
  drag_.guideX = drag_.x - origin_;
  InvertGuide();
  drag_.guideShown = true;
}

// Snaps x to whole characters counted from the block edge the marker belongs to; the right indent
// counts leftward from the right edge. If the snapped place falls less than one character short of
// the opposite limit, it backs off one character. The count is always written through `chars`.
int32_t CHorzRuler::Snap(int32_t x, int32_t* chars) const {
  const int32_t blockLeft = RulerTwipsToPixels(indents_.blockLeft, Metrics().zoom, Metrics().dpiX);
  const int32_t blockRight =
      RulerTwipsToPixels(indents_.blockRight, Metrics().zoom, Metrics().dpiX);
  const int32_t one = CharsToPixels(1);
  int32_t n = 0;
  if (drag_.kind == kRulerDragRight) {
    n = PixelsToChars(blockRight - x);
    x = blockRight - CharsToPixels(n);
    if (x - drag_.lower < one && n > 0) {
      --n;
      x = blockRight - CharsToPixels(n);
    }
  } else {
    n = PixelsToChars(x - blockLeft);
    x = blockLeft + CharsToPixels(n);
    if (drag_.upper - x < one && n > 0) {
      --n;
      x = blockLeft + CharsToPixels(n);
    }
  }
  *chars = n;
  return x;
}

void CHorzRuler::DragTo(int32_t x) {
  // The upper bound is raised to at least the lower one so clamp never receives a low bound above
  // its high bound. The clamp is repeated after snapping, which can land outside the limits.
  x = std::clamp(x, drag_.lower, std::max(drag_.lower, drag_.upper));
  int32_t chars = 0;
  x = Snap(x, &chars);
  x = std::clamp(x, drag_.lower, std::max(drag_.lower, drag_.upper));
  // A move that snaps to the same place changes nothing.
  if (x == drag_.x) return;
  drag_.x = x;
  drag_.value = chars;
  RemoveMark();
  RepaintNow();
  PlaceCaretMark();
  // The guide is inverted at its old place, which erases it, and then drawn at the new place.
  InvertGuide();
  drag_.guideX = x - origin_;
  InvertGuide();
}

void CHorzRuler::OnMouseMove(platform::UINT flags, POINT point) {
  // Only moves with the left button down carry the drag.
  if (drag_.kind == kRulerDragNone || (flags & platform::MK_LBUTTON) == 0) return;
  DragTo(point.x + origin_);
}

void CHorzRuler::OnLButtonUp(platform::UINT, POINT) {
  if (drag_.kind == kRulerDragNone) return;
  // Read before EndDrag resets drag_. Nothing is sent when the value equals the current indent;
  // for the box, that is the left indent.
  const int kind = drag_.kind;
  const int32_t value = drag_.value;
  EndDrag();
  if (value != IndentOfKind(kind)) SendIndent(kind, value);
}

void CHorzRuler::OnRButtonDown(platform::UINT, POINT) {
  // The right button cancels a drag without sending anything.
  if (drag_.kind != kRulerDragNone) EndDrag();
}

void CHorzRuler::EndDrag() {
  // Erased before the reset because InvertGuide draws at drag_.guideX.
  if (drag_.guideShown) InvertGuide();
  drag_ = DragState{};
  if (platform::GetCapture() == m_hWnd) platform::ReleaseCapture();
  RemoveMark();
  RepaintNow();
  PlaceCaretMark();
}

// A box drag sets both indents and keeps the first line's distance from the left. Example: first
// 4, left 2, dragged to 5 gives first 7. Text gathered in the surface is inserted before the
// paragraph change.
void CHorzRuler::SendIndent(int kind, int32_t chars) {
  ParagraphLayoutRecord record;
  const auto value = static_cast<uint16_t>(chars);
  switch (kind) {
    case kRulerDragFirstLine:
      record.mask = kMaskFirstLine;
      record.firstIndent = value;
      break;
    case kRulerDragLeft:
      record.mask = kMaskLeft;
      record.leftIndent = value;
      break;
    case kRulerDragBox:
      record.mask = kMaskFirstLine | kMaskLeft;
      record.leftIndent = value;
      record.firstIndent = static_cast<uint16_t>(chars + indents_.first - indents_.left);
      break;
    default:
      record.mask = kMaskRight;
      record.rightIndent = value;
      break;
  }
  if (CVedWpCtrl* engine = Engine()) {
    if (surface_ != nullptr) surface_->InsertGatheredText();
    engine->EditCommand(WPC_SET_PARAGRAPH, kUndoDirection, reinterpret_cast<intptr_t>(&record));
  }
}

// The guide in the surface: inverting it again takes it away.
void CHorzRuler::InvertGuide() {
  // Each call inverts dots 1 by 3 pixels every 5 rows down the surface's client area at guideX, so
  // two calls restore the pixels.
  if (surface_ == nullptr || surface_->m_hWnd == platform::kNoWindow) return;
  RECT client;
  platform::GetClientRect(surface_->m_hWnd, &client);
  const HDC dc = platform::GetDC(surface_->m_hWnd);
  for (int32_t y = client.top; y < client.bottom; y += kGuideDotStep) {
    platform::InvertRect(dc, RECT{drag_.guideX, y, drag_.guideX + 1, y + kGuideDotHeight});
  }
  platform::ReleaseDC(surface_->m_hWnd, dc);
}
