// The display lines of an editing surface: one record for each page (or
// page piece) that shows in the surface's client area, top to bottom, and
// what follows from them: the screen caret, scrolling by scroll-bar codes,
// keeping the caret in view and finding the page under a window row.
//
// Coordinates. A record's visible rectangle and the caret rectangle are in
// page pixels at the zoom (origin at the paper's top-left corner). A
// record's origin is the page pixel that shows at the window's top-left
// corner, so a page point p shows at window point p - origin.
//
// Two geometries. Page view draws the pages as sheets one slot (page height
// plus gap) apart. Continuous view stacks the pages' used heights from the
// top of their text area, without gaps.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/caret_point.h"
#include "platform/archive.h"
#include "platform/gdi.h"
#include "platform/ime_control_module.h"
#include "platform/imm.h"
#include "platform/module.h"
#include "platform/windef.h"
#include "platform/window_message.h"
#include "views/page_height_sums.h"
#include "views/surface_geometry.h"

struct DisplayLine {
  platform::RECT visible{};  // the part of the page that shows, page pixels
  int32_t page = 0;          // 1-based
  int32_t xOrigin = 0;
  int32_t yOrigin = 0;
  int32_t height = 0;  // the vertical extent the page adds: its slot or used height
  bool operator==(const DisplayLine&) const = default;
};

// Pixels the window's content moves by when the view scrolls; (0, 0) asks
// for a full repaint.
struct ScrollOffset {
  int32_t dx = 0;
  int32_t dy = 0;
  bool operator==(const ScrollOffset&) const = default;
};

// The page and the offset into its used height (unzoomed pixels) of a
// continuous-view position.
struct PagePosition {
  int32_t page = 0;
  int32_t offset = 0;
  bool operator==(const PagePosition&) const = default;
};

// Kinds of UpdateForCaret.
enum CaretUpdateKind : int {
  kCaretMoved = 0,
  kCaretPageMoved = 1,  // the move codes of whole pages and page jumps
  kCaretContentChanged = 2,
};

// GetCaretVisibility: which corners of the caret show.
inline constexpr int kCaretTopLeftShown = 1;
inline constexpr int kCaretBottomRightShown = 2;
inline constexpr int kCaretFullyShown = kCaretTopLeftShown | kCaretBottomRightShown;

// The scroll-bar codes the scrolling operations take.
enum ScrollCode : int {
  kScrollLineBack = 0,
  kScrollLineForward = 1,
  kScrollPageBack = 2,
  kScrollPageForward = 3,
  kScrollThumbPosition = 4,
  kScrollThumbTrack = 5,
};

// Horizontal positions are thousandths of the page's width.
inline constexpr int32_t kHorzScrollRange = 1000;
// Page-view vertical positions are thousandths of a page slot a page.
inline constexpr int32_t kSlotPositions = 1000;

// The vertical scroll range, in the view mode's unit: thousandths of a
// page slot in page view, unzoomed pixels in continuous view. Where the
// view stands, the range's end, the view's extent and one line. The
// vertical scroll bar shows exactly this range (maximum `end`, page
// `view`), and scrolling by any code stops at its last position, so the
// thumb at the track's end is where the scrolling ends.
struct VertScrollRange {
  int32_t current = 0;
  int32_t end = 0;
  int32_t view = 0;
  int32_t line = 0;
  // The last position a scroll reaches: the last a scroll bar over
  // [0, end] with a page of one view can give.
  int32_t Last() const { return std::max(end - view + 1, 0); }
};

// The input method's reconversion entry points of the IME-control module.
using ZNCanIMEReconvertFn = platform::ime_control_module::CanReconvertFn;
using ZNIMEReconvertFn = platform::ime_control_module::ReconvertFn;

class CVedEdView;
struct CompositionRowGrid;

// GetCompositionState.
enum CompositionState : int {
  kNoComposition = 0,
  kComposing = 1,
  kComposingWithCandidates = 2,
};

// Where HandleImeMessage is called from.
inline constexpr int kImeFromPreTranslate = 0;
inline constexpr int kImeFromWindowProc = 1;

// A composition put aside by CaptureComposition: its parts in the order
// of kCapturedCompositionParts, its cursor and delta start, and the
// candidate list that was open (-1: none) with its selected entry.
inline constexpr size_t kCapturedPartCount = 6;
inline constexpr platform::DWORD kCapturedCompositionParts[kCapturedPartCount] = {
    platform::GCS_COMPREADSTR, platform::GCS_COMPSTR,        platform::GCS_COMPREADATTR,
    platform::GCS_COMPATTR,    platform::GCS_COMPREADCLAUSE, platform::GCS_COMPCLAUSE,
};
struct CapturedComposition {
  std::array<std::string, kCapturedPartCount> parts;
  int32_t cursor = 0;
  int32_t deltaStart = 0;
  int32_t candidateList = -1;
  platform::DWORD selection = 0;
};

class CDisplayLineList {
 public:
  explicit CDisplayLineList(const SurfaceGeometry* surface);
  ~CDisplayLineList();
  CDisplayLineList(const CDisplayLineList&) = delete;
  CDisplayLineList& operator=(const CDisplayLineList&) = delete;

  // ---- The caret (display_caret.cpp)
  int CreateCaret(int32_t width, int32_t height);
  int ShowCaret();
  int HideCaret();
  int DestroyCaret();
  // With a record, keeps its rectangle (page twips) in pixels with its
  // page; then puts the caret there when that shows. 1 when placed.
  int PlaceCaret(platform::HDC dc, const CaretPoint* record);
  // 0 when the caret's page shows in no record.
  int GetCaretLine(DisplayLine* out) const;
  // kCaretTopLeftShown and kCaretBottomRightShown as they show; 0 when
  // the caret's page shows in no record.
  int GetCaretVisibility() const;
  // Kinds 0 caret move, 1 page move, 2 content change; 1 when the origin
  // moved, with the offset to scroll the window by.
  int UpdateForCaret(platform::HDC dc, int kind, const CaretPoint& record, ScrollOffset* offset);

  // ---- Visible pages (display_lines.cpp)
  void Rebuild(platform::HDC dc, int32_t xOrigin, int32_t yOrigin, int32_t page);
  void ResetOrigin(platform::HDC dc);
  // The page under a window row: the out record's rectangle has the page
  // point (x and y in page pixels) as its top-left corner. 1 when a
  // record holds the row; 0 below the last record, whose page it names
  // with the row's offset below it.
  int HitTestY(int32_t x, int32_t y, CaretPoint* out) const;
  std::pair<int32_t, int32_t> GetDpiPair(platform::HDC dc) const;
  // The records as a count and 32 bytes each. False when a load finds too
  // few bytes for its count; the list is then unchanged.
  bool Serialize(platform::CArchive& archive);

  // ---- Scrolling (display_scroll.cpp); 1 when the view moved.
  // The range the vertical scroll bar shows and the scrolling keeps to;
  // none before anything shows or while the page has no size.
  std::optional<VertScrollRange> GetVertScrollRange(platform::HDC dc) const;
  int ScrollVertByCode(platform::HDC dc, int code, int32_t position, ScrollOffset* offset);
  int ScrollHorzByCode(platform::HDC dc, int code, int32_t position, ScrollOffset* offset);
  int KeepCaretVisible(platform::HDC dc, ScrollOffset* offset);
  int ShowCaretPage(platform::HDC dc);
  // The distance the content moved from `oldLines` to the records now; 0
  // with (0, 0) when no page shows in both.
  int GetScrollOffset(platform::HDC dc, const DisplayLine* oldLines, size_t count,
                      ScrollOffset* offset) const;
  // Unzoomed pixels: the whole document, and the part above the origin.
  int32_t GetDocumentHeight(platform::HDC dc) const;
  int32_t GetHeightAbove(platform::HDC dc) const;
  // Unzoomed pixels of the pages before `page`.
  int32_t GetHeightAbovePage(platform::HDC dc, int32_t page) const;
  PagePosition PositionToPage(platform::HDC dc, int32_t position) const;
  // Carries a continuous-view origin that lies above or below its page's
  // used height into the page that holds it.
  std::pair<int32_t, int32_t> FindContinuousOrigin(platform::HDC dc, int32_t page,
                                                   int32_t yOrigin) const;

  // ---- State
  const std::vector<DisplayLine>& Lines() const { return lines_; }
  const platform::RECT& CaretRect() const { return caretRect_; }
  int32_t CaretPage() const { return caretPage_; }
  bool IsCaretShown() const { return caretShown_ != 0; }
  bool IsCaretCreated() const { return caretCreated_ != 0; }
  void SetHideRequest(int request) { hideRequest_ = request; }
  void SetCaretShape(int shape) { caretShape_ = shape; }
  void SetCaretSuppressed(int suppressed) { caretSuppressed_ = suppressed; }

  // ---- The input method's composition (display_ime.cpp)
  void SetImeSurface(CVedEdView* surface) { imeSurface_ = surface; }
  // Nonzero when handled; `result` is the message's answer then.
  int HandleImeMessage(platform::UINT message, platform::WPARAM wParam, platform::LPARAM* lParam,
                       int fromWindowProc, platform::LRESULT* result);
  void CancelComposition();
  // The input method commits the composition into the document.
  void CompleteComposition();
  int GetCompositionState() const;
  // The text from the first clause being converted to the end; nonzero
  // when not empty.
  int GetCompositionText(std::string* text) const;
  // The reconversion answer for the input method's request: with no
  // block (lParam 0) the size of the answer, else the answer copied in.
  platform::LRESULT AnswerReconversion(platform::LPARAM block);
  // Starts the input method's reconversion of `text` through the
  // IME-control module; 1 when started.
  int ReconvertText(const char* text);
  // The IME-control functions to reconvert through: the module's, or
  // those a caller hands in place of them.
  void UseImeControl(ZNCanIMEReconvertFn canReconvert, ZNIMEReconvertFn reconvert) {
    canImeReconvert_ = canReconvert;
    imeReconvert_ = reconvert;
  }
  // Puts the running composition aside and cancels it; nonzero when
  // anything was captured. An earlier capture goes first.
  int CaptureComposition();
  // Gives the input method the composition put aside again, or, when it
  // cannot take it, reconverts its text through the IME-control module;
  // the capture goes whatever happens. A nonzero cue has "再変換" spoken
  // as the composition comes back. Nonzero when restored.
  int RestoreComposition(int cue);
  const std::optional<CapturedComposition>& Captured() const { return captured_; }
  // After every caret placement: the composition follows the caret.
  void FollowCaret();
  int ImeComposing() const { return imeComposing_; }
  int CompositionStarted() const { return compositionStarted_; }
  const char* CompositionFontRecord() const { return compositionFont_; }

  // ---- Reconversion resources
  platform::UINT ImeReconvertMessage() const { return msImeReconvert_; }
  platform::UINT AtokReconvertMessage() const { return atokReconvert_; }
  ZNIMEReconvertFn ImeReconvert() const { return imeReconvert_; }
  ZNCanIMEReconvertFn CanImeReconvert() const { return canImeReconvert_; }

 private:
  // Conversions with the DPI pair and the zoom.
  platform::RECT CaretPixels(platform::HDC dc, const platform::RECT& twips) const;
  int32_t UsedHeight(platform::HDC dc, int32_t page) const;  // zoomed pixels
  int32_t PageCount() const;
  int32_t LinePitchPixels(platform::HDC dc, int32_t zoom) const;
  int32_t CharStepPixels(platform::HDC dc) const;
  const DisplayLine* FindLine(int32_t page) const;
  // The page pixel row where the page's content ends and the rows of the
  // next record begin (page view: its gap belongs to the next page).
  int32_t ContentBottom(const DisplayLine& line) const;
  platform::POINT WindowPoint(const DisplayLine& line, int32_t x, int32_t y) const;

  void RebuildPages(int32_t xOrigin, int32_t yOrigin, int32_t page, int32_t count);
  void RebuildContinuous(platform::HDC dc, int32_t xOrigin, int32_t yOrigin, int32_t page,
                         int32_t count);
  DisplayLine& NextLine(size_t index);

  // The x origin that shows the caret, in steps of ten character pitches.
  int32_t FollowCaretX(platform::HDC dc, int32_t xOrigin) const;
  // Continuous view: the position of an origin, and the origin of a
  // position.
  int32_t ContinuousPositionOf(platform::HDC dc, int32_t page, int32_t yOrigin) const;
  std::pair<int32_t, int32_t> ContinuousOriginAt(platform::HDC dc, int32_t position) const;
  // The continuous-view origin where scrolling ends: its view ends as
  // many whole lines past the text's end as fit in a quarter of the view
  // (the first page's top when everything fits).
  std::pair<int32_t, int32_t> ContinuousScrollEnd(platform::HDC dc) const;
  int32_t PageViewPosition(int32_t page, int32_t yOrigin) const;
  // A continuous-view origin (page, y) no further down than where
  // scrolling ends; page-view origins as they are.
  std::pair<int32_t, int32_t> NotPastScrollEnd(platform::HDC dc,
                                               std::pair<int32_t, int32_t> origin) const;
  // A page-view origin carried into the slot that holds it.
  std::pair<int32_t, int32_t> CarrySlotOrigin(int32_t page, int32_t yOrigin) const;
  std::pair<int32_t, int32_t> KeepCaretVisibleY(platform::HDC dc) const;
  // Rebuilds and tells whether the first record moved, with the offset.
  int MoveTo(platform::HDC dc, int32_t xOrigin, int32_t yOrigin, int32_t page,
             ScrollOffset* offset);

  const SurfaceGeometry* surface_;
  std::vector<DisplayLine> lines_;
  // The records before a move, kept to measure it by; reused, so that a
  // scroll step allocates nothing. One for a move, one for a caret update
  // that makes moves.
  std::vector<DisplayLine> linesBeforeMove_;
  std::vector<DisplayLine> linesBeforeUpdate_;
  int hideRequest_ = 0;
  int caretShape_ = 0;
  int caretShown_ = 0;
  int caretCreated_ = 0;
  int caretSuppressed_ = 0;
  int32_t previousPageCount_ = 0;
  // Read again after every change the engine reports; the const sums
  // above fill it on demand.
  mutable PageHeightSums heightSums_;
  platform::RECT caretRect_{};
  int32_t caretPage_ = 0;
  // ---- Composition (display_ime.cpp)
  void StartComposition();
  void UpdateComposition(platform::LPARAM flags);
  void TakeResult();
  void EndComposition();
  void PositionImeWindows();
  bool RefusesComposition();
  void LayOutComposition();
  // Where the composition's rows stand: on the lines below the caret's
  // line while it shows, else below the caret point last seen.
  CompositionRowGrid CompositionRows(const DisplayLine* caretLine,
                                     platform::POINT caretPoint) const;
  void SpeakImePhrase(const char* phrase) const;
  // The capture handed to the input method; false when it cannot take it.
  bool ApplyCapture(platform::HIMC context, const CapturedComposition& capture);

  CVedEdView* imeSurface_ = nullptr;
  int16_t imeComposing_ = 0;  // 0 none, 1 shown, 2 ended with a result
  int16_t compositionStarted_ = 0;
  int16_t programReconversion_ = 0;
  int reconversionCue_ = 0;
  char compositionFont_[40] = {};
  // Twips from the caret line's top to its baseline.
  int32_t imeBaselineTwips_ = 0;
  // Set while the composition is laid out: the scrolls it makes place
  // the caret, which must not lay it out again.
  bool imeLayingOut_ = false;
  std::optional<CapturedComposition> captured_;
  // Built on the size query, handed over on the copy request.
  std::vector<uint8_t> pendingReconversion_;

  platform::UINT msImeReconvert_ = 0;
  platform::UINT atokReconvert_ = 0;
  platform::Module imeControl_;
  ZNIMEReconvertFn imeReconvert_ = nullptr;
  ZNCanIMEReconvertFn canImeReconvert_ = nullptr;
};
