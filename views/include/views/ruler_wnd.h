// The two rulers of the framework view. The horizontal ruler along the top
// of the editing surface shows a scale in characters across the text area,
// marks the caret's column and shows the paragraph's first-line, left and
// right indents as markers the mouse can drag; a drop sets the paragraph
// through the engine. The vertical ruler along the left shows a scale in
// lines down the page that holds the caret and marks the caret's line; it
// draws only in page view.
//
// Each ruler draws its scale once, into a picture as wide (or tall) as the
// paper, and copies it shifted to follow the surface's scrolling. Ruler x
// (horizontal) and y (vertical) match the surface's client coordinates,
// since the view puts the rulers at the surface's left and top.
#pragma once

#include <array>
#include <cstdint>

#include "framework/wnd.h"
#include "platform/gdi.h"
#include "views/child_anchor.h"

class CVedEdView;
class CVedWpCtrl;
namespace framework {
class CDC;
}

inline constexpr char kRulerWindowClass[] = "EdwR";
// The horizontal ruler's height and the vertical ruler's width.
inline constexpr int32_t kRulerBreadth = 24;

// What the mouse drags on the horizontal ruler.
enum RulerDragKind : int {
  kRulerDragNone = 0,
  kRulerDragFirstLine = 1,
  kRulerDragLeft = 2,
  kRulerDragRight = 4,
  kRulerDragBox = 8,  // left and first-line indents together
};

// The ticks, the numbers and the background of the text band.
struct RulerColours {
  platform::COLORREF tick = 0;
  platform::COLORREF number = 0;
  platform::COLORREF background = 0;
  bool operator==(const RulerColours&) const = default;
};
RulerColours DefaultRulerColours();

// What the rulers read of the surface to draw: the page metrics in pixels
// at the zoom, the pitches in twips, the zoom and the screen resolution.
struct RulerMetrics {
  int32_t paperWidth = 0;
  int32_t paperHeight = 0;
  platform::RECT textArea{};
  int32_t textWidth = 0;
  int32_t textHeight = 0;
  int32_t charPitch = 0;
  int32_t linePitch = 0;
  int32_t zoom = 1;
  int32_t dpiX = 0;
  int32_t dpiY = 0;
  int32_t pageView = 1;
};

// Twips at the zoom in pixels, as every length on the screen is taken.
int32_t RulerTwipsToPixels(int32_t twips, int32_t zoom, int32_t dpi);

// The scale drawn once: a picture of the frame's size that is copied
// where the scale shows.
class RulerScale {
 public:
  // Draws the scale of one ruler into a new picture made for `dc`.
  bool Record(platform::HDC dc, const platform::RECT& frame, const RulerMetrics& metrics,
              const RulerColours& colours, bool horizontal);
  void Clear();
  bool Exists() const { return picture_ != nullptr; }
  const platform::RECT& Frame() const { return frame_; }
  // Copies the picture to its frame in `dc`'s logical coordinates.
  void Replay(platform::HDC dc) const;

 private:
  platform::UniqueDC picture_;
  platform::UniqueBitmap bitmap_;
  platform::RECT frame_{};
};

// What both rulers share: the window, its anchor, the surface, the colours,
// the scale and the inverted caret mark.
class CRulerWnd : public framework::CWnd {
  DECLARE_DYNAMIC(CRulerWnd)
  DECLARE_MESSAGE_MAP()

 public:
  // Registers the class and makes the ruler in `parent` with an empty
  // rectangle; 0 on failure, else 1.
  int CreateRulerWindow(framework::CWnd* parent);
  // When any colour differs, keeps them and draws the scale again (only
  // when there is one).
  void SetColours(platform::COLORREF tick, platform::COLORREF number,
                  platform::COLORREF background);

  ChildAnchor& Anchor() { return anchor_; }
  const ChildAnchor& Anchor() const { return anchor_; }
  CVedEdView* Surface() const { return surface_; }
  const RulerColours& Colours() const { return colours_; }
  const RulerScale& Scale() const { return scale_; }
  bool MarkShown() const { return markShown_; }
  const platform::RECT& MarkRect() const { return markRect_; }

 protected:
  CRulerWnd(int32_t width, int32_t height, bool horizontal);

  RulerMetrics Metrics() const;
  // Draws the scale from the surface's metrics; nothing without a surface.
  void BuildScale();
  // Inverts the mark rectangle on the window; showing it twice takes it away.
  void RemoveMark();
  void ShowMark(const platform::RECT& rect);
  // After the window was painted over, the mark is no longer there.
  void ForgetMark() { markShown_ = false; }
  // The arrow over the client area.
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam,
                               platform::LPARAM lParam) override;

  CVedEdView* surface_ = nullptr;

 private:
  ChildAnchor anchor_;
  bool horizontal_;
  RulerColours colours_ = DefaultRulerColours();
  RulerScale scale_;
  platform::RECT markRect_{};
  bool markShown_ = false;
};

class CHorzRuler : public CRulerWnd {
  DECLARE_DYNAMIC(CHorzRuler)
  DECLARE_MESSAGE_MAP()

 public:
  // The indents read so far; kIndentUnknown until the paragraph is read.
  static constexpr int32_t kIndentUnknown = -1;

  CHorzRuler();
  // Remembers the surface and draws the scale.
  void Attach(CVedEdView* surface);
  // After page-format, view-mode or zoom changes: the scale again, the
  // indents forgotten and the markers placed anew.
  void Rebuild();
  // After every scroll, caret move and content change.
  void Update();

  bool MarkersShown() const { return markersShown_; }
  int32_t Origin() const { return origin_; }
  // The markers' x in page pixels: first-line, left, right.
  int32_t FirstLineX() const { return firstPoly_[0].x; }
  int32_t LeftX() const { return leftPoly_[0].x; }
  int32_t RightX() const { return rightPoly_[0].x; }
  int DragKind() const { return drag_.kind; }
  int32_t DragValue() const { return drag_.value; }

 private:
  using Polygon = std::array<platform::POINT, 5>;
  struct Indents {
    int32_t first = kIndentUnknown;
    int32_t left = kIndentUnknown;
    int32_t right = kIndentUnknown;
    int32_t blockLeft = 0;   // twips
    int32_t blockRight = 0;  // twips
    bool operator==(const Indents&) const = default;
  };
  struct DragState {
    int kind = kRulerDragNone;
    int32_t x = 0;      // page pixels
    int32_t value = 0;  // characters
    int32_t lower = 0;
    int32_t upper = 0;
    int32_t guideX = 0;  // surface pixels
    bool guideShown = false;
  };

  bool OnEraseBkgnd(framework::CDC* dc);
  void OnLButtonDown(platform::UINT flags, platform::POINT point);
  void OnMouseMove(platform::UINT flags, platform::POINT point);
  void OnLButtonUp(platform::UINT flags, platform::POINT point);
  void OnRButtonDown(platform::UINT flags, platform::POINT point);

  CVedWpCtrl* Engine() const;
  int32_t SurfaceOriginX() const;
  // True when visibility or a value changed.
  bool RecomputeMarkers();
  bool MarkersAllowed() const;
  void PlaceMarkers();
  void Paint(platform::HDC target);
  void RepaintNow();
  void DrawMarkers(platform::HDC dc) const;
  void PlaceCaretMark();

  // ---- Dragging
  int HitMarker(int32_t x, int32_t y) const;
  void SetDragLimits(int kind);
  int32_t IndentOfKind(int kind) const;
  int32_t MarkerXOfKind(int kind) const;
  int32_t CharsToPixels(int32_t chars) const;
  int32_t PixelsToChars(int32_t pixels) const;
  void DragTo(int32_t x);
  // Snaps a page x to whole characters; the value goes to `chars`.
  int32_t Snap(int32_t x, int32_t* chars) const;
  void EndDrag();
  void SendIndent(int kind, int32_t chars);
  void InvertGuide();

  bool markersShown_ = false;
  Indents indents_;
  Polygon firstPoly_{};
  Polygon leftPoly_{};
  Polygon rightPoly_{};
  platform::RECT box_{};
  int32_t origin_ = 0;
  DragState drag_;
};

class CVertRuler : public CRulerWnd {
  DECLARE_DYNAMIC(CVertRuler)
  DECLARE_MESSAGE_MAP()

 public:
  CVertRuler();
  void Attach(CVedEdView* surface);
  void Rebuild();
  void Update();
  int32_t OriginY() const { return originY_; }
  int32_t OriginPage() const { return originPage_; }

 private:
  bool OnEraseBkgnd(framework::CDC* dc);
  void Paint(platform::HDC dc);
  void PlaceCaretMark();
  bool PageView() const;

  int32_t originY_ = 0;
  int32_t originPage_ = 0;
};
