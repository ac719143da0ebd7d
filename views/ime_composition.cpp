/*
 * Shows the input method's uncommitted text in a child window laid over the editing surface, in
 * rows placed on the paragraph's line grid. Create measures the font on a screen-resolution
 * context of its own and makes the hidden window. SetComposition stores the text and one clause
 * attribute per byte, and LayoutRows breaks the text into rows, finds the candidate window's
 * point, shapes the window's region and shows it. Paint, reached through the class's window
 * procedure on the one shared instance, draws each run in its clause's colours and can show a
 * caret of its own. Destroy undoes Create.
 */
#include "views/ime_composition.h"

#include <algorithm>
#include <cstring>

#include "model/font_table.h"
#include "platform/caret.h"
#include "platform/muldiv.h"
#include "platform/paint.h"
#include "platform/sjis.h"
#include "platform/window.h"
#include "views/ed_view.h"

char ImeTextBuffer[kImeTextBufferSize] = {};

namespace {

constexpr char kCompositionClass[] = "LexoraImeComposition";
constexpr int32_t kTwipsPerInch = 1440;
constexpr int32_t kOwnCaretWidth = 2;
// Each row is filled a little wider and higher than its text.
constexpr int32_t kRowFillExtraX = 2;
constexpr int32_t kRowFillExtraY = 1;

// An already registered class counts as success, so repeated Create calls do not fail. The
// procedure captures nothing and sends paints to the shared instance. Erasing is reported as done
// because Paint fills the rows itself.
bool RegisterCompositionClass() {
  platform::WNDCLASS known;
  if (platform::GetClassInfo(kCompositionClass, &known)) return true;
  platform::WNDCLASS windowClass;
  windowClass.lpfnWndProc = [](platform::HWND window, platform::UINT message,
                               platform::WPARAM wParam, platform::LPARAM lParam) {
    if (message == platform::WM_PAINT) {
      ImeCompositionWindow().Paint();
      return platform::LRESULT{0};
    }
    if (message == platform::WM_ERASEBKGND) return platform::LRESULT{1};
    return platform::DefWindowProc(window, message, wParam, lParam);
  };
  windowClass.lpszClassName = kCompositionClass;
  return platform::RegisterClass(windowClass) != 0;
}

}  // namespace

// A function-local static: one window object shared by every caller, made on first use.
CImeCompositionWnd& ImeCompositionWindow() {
  static CImeCompositionWnd window;
  return window;
}

// The row's baseline in twips is the first baseline plus row times pitch, scaled by zoom and dpiY
// over 1440 and made relative to pageTop. Example: 720 plus 2 times 360 is 1440 twips, which at
// zoom 1 and 96 DPI is 96 px minus pageTop.
int32_t CompositionRowGrid::Baseline(size_t row) const {
  const int32_t twips = baselineTwips + static_cast<int32_t>(row) * pitchTwips;
  return platform::MulDiv(zoom * twips, dpiY, kTwipsPerInch) - pageTop;
}

namespace {

// The font for the format at the zoom, from a font table of its own; a
// face that is not installed gives way to one of its class.
platform::UniqueFont CompositionFont(platform::HDC dc, CharFormat format, int32_t zoom) {
  CFontTable table;
  table.SetZoom(zoom);
  platform::UniqueFont font = table.CreateFontFromFormat(dc, format, true);
  // When no font comes out, ResolveFontFace is asked for a replacement of the face with the
  // Shift-JIS character set, and the font is made again if it reports success.
  if (font == nullptr &&
      CFontTable::ResolveFontFace(dc, format.face, platform::SHIFTJIS_CHARSET, 0) != 0) {
    font = table.CreateFontFromFormat(dc, format, true);
  }
  return font;
}

}  // namespace

bool CImeCompositionWnd::Create(CVedEdView* surface, const CharFormat& format) {
  // Any earlier window is always destroyed first. Without a surface or a registered class the
  // result is false.
  Destroy();
  if (surface == nullptr || !RegisterCompositionClass()) return false;
  surface_ = surface;
  const platform::HDC screen = platform::GetDC(surface->m_hWnd);
  const int32_t dpiX = platform::GetDeviceCaps(screen, platform::LOGPIXELSX);
  const int32_t dpiY = platform::GetDeviceCaps(screen, platform::LOGPIXELSY);
  platform::ReleaseDC(surface->m_hWnd, screen);
  // Made and measured on a context of its own at the screen's resolution:
  // the font table leaves what it measures with selected in the context
  // it is handed, which the surface's own must not keep.
  const platform::UniqueDC measure = platform::CreateImageDC(1, 1, dpiX, dpiY);
  // The zoom is held to at least 1.
  font_ = CompositionFont(measure.get(), format, std::max(1, surface->Geometry().zoom));
  if (font_ == nullptr) return false;
  platform::SelectObject(measure.get(), font_.get());
  platform::TEXTMETRICA metrics;
  platform::GetTextMetricsA(measure.get(), &metrics);
  platform::SIZE a;
  platform::GetTextExtentPoint32A(measure.get(), "A", 1, &a);
  tmHeight_ = metrics.tmHeight;
  tmAscent_ = metrics.tmAscent;
  // The input method's own windows are told the font as it came out.
  logFont_ = platform::LOGFONTA{};
  platform::GetObjectA(font_.get(), &logFont_);
  // The height becomes the measured cell height and the width that of "A".
  logFont_.lfHeight = metrics.tmHeight;
  logFont_.lfWidth = a.cx;
  platform::RECT client;
  platform::GetClientRect(surface->m_hWnd, &client);
  // Made hidden at the surface's client size; LayoutRows later places, shapes and shows it.
  window_ = platform::CreateWindowEx(0, kCompositionClass, "",
                                     platform::WS_CHILD | platform::WS_CLIPSIBLINGS, 0, 0,
                                     client.right, client.bottom, surface->m_hWnd, 0, nullptr);
  text_.clear();
  attributes_.clear();
  rows_.clear();
  caretPoint_ = {};
  ownCaret_ = false;
  return window_ != platform::kNoWindow;
}

void CImeCompositionWnd::Destroy() {
  if (window_ == platform::kNoWindow) return;
  if (caretShown_) platform::DestroyCaret();
  caretShown_ = false;
  // window_ is cleared before DestroyWindow. The caret is destroyed only when this window showed
  // it.
  const platform::HWND window = window_;
  window_ = platform::kNoWindow;
  platform::DestroyWindow(window);
  font_.reset();
  rows_.clear();
  text_.clear();
  attributes_.clear();
}

void CImeCompositionWnd::SetComposition(const std::string& text,
                                        const std::vector<uint8_t>& attributes) {
  // The text is capped at kCompositionBytes bytes. Attributes are cut to the text's length or
  // padded with ATTR_INPUT. Nothing is laid out or repainted here, so LayoutRows must follow.
  text_ = text.substr(0, kCompositionBytes);
  attributes_ = attributes;
  attributes_.resize(text_.size(), platform::ATTR_INPUT);
}

std::vector<int32_t> CImeCompositionWnd::Extents(platform::HDC dc) const {
  // One extent a character, stored at its first byte (0 at a trail byte).
  std::vector<int32_t> extents(text_.size(), 0);
  for (size_t at = 0; at < text_.size();) {
    const size_t length = platform::CharLengthAt(text_, at);
    platform::SIZE size;
    platform::GetTextExtentPoint32A(dc, text_.data() + at, static_cast<int32_t>(length), &size);
    extents[at] = size.cx;
    at += length;
  }
  return extents;
}

int CImeCompositionWnd::LayoutRows(int32_t x, const CompositionRowGrid& grid, int32_t left,
                                   int32_t right, int32_t bottom) {
  if (window_ == platform::kNoWindow) return 0;
  // `right` is pushed at least one line height past `left`, so a narrow text area still takes
  // characters.
  right = std::max(right, left + tmHeight_);
  const platform::HDC dc = platform::GetDC(window_);
  const platform::HFONT old = platform::SelectObject(dc, font_.get());
  const std::vector<int32_t> extents = Extents(dc);
  platform::SelectObject(dc, old);
  platform::ReleaseDC(window_, dc);

  rows_.clear();
  left_ = left;
  firstRowX_ = x;
  grid_ = grid;
  size_t at = 0;
  int32_t rowStart = x;
  // A row takes whole characters while they fit; past the first, each
  // takes at least one so that the layout always ends, and the table
  // never grows past its bound (the last row then holds the rest).
  while (at < text_.size() || rows_.empty()) {
    Row row;
    const bool last = rows_.size() + 1 == kMaxCompositionRows;
    while (at < text_.size()) {
      const size_t length = platform::CharLengthAt(text_, at);
      const int32_t width = extents[at];
      const bool fits = rowStart + row.width + width <= right;
      // The first row may end empty when its first character does not fit from x; the text then
      // starts on the next row at `left`. Every later row takes at least one character, and the
      // last allowed row takes everything left.
      if (!fits && !last && (row.bytes > 0 || rows_.empty())) break;
      row.bytes += static_cast<int32_t>(length);
      row.width += width;
      at += length;
    }
    rows_.push_back(row);
    rowStart = left;
  }
  // Where the first converted target begins: the candidate window's place.
  candidatePoint_ = {x, RowTop(0) + tmHeight_};
  size_t offset = 0;
  for (size_t r = 0; r < rows_.size(); ++r) {
    int32_t px = r == 0 ? x : left;
    bool found = false;
    // Walks whole characters in the row and adds up their widths, so the point lands below the
    // first target character.
    for (size_t i = offset; i < offset + static_cast<size_t>(rows_[r].bytes);) {
      if (attributes_[i] == platform::ATTR_TARGET_CONVERTED) {
        candidatePoint_ = {px, RowTop(r) + tmHeight_};
        found = true;
        break;
      }
      px += extents[i];
      i += platform::CharLengthAt(text_, i);
    }
    if (found) break;
    offset += static_cast<size_t>(rows_[r].bytes);
  }

  // The window sits at the text area's left on the first row's top; its
  // region is the union of the rows.
  origin_ = {left, RowTop(0)};
  platform::UniqueRegion region = platform::CreateRectRgn(0, 0, 0, 0);
  for (size_t r = 0; r < rows_.size(); ++r) {
    const int32_t start = (r == 0 ? x : left) - left;
    const int32_t rowTop = RowTop(r) - origin_.y;
    platform::UniqueRegion one =
        platform::CreateRectRgn(start, rowTop, start + rows_[r].width + kRowFillExtraX,
                                rowTop + tmHeight_ + kRowFillExtraY);
    platform::CombineRgn(region.get(), region.get(), one.get(), platform::RGN_OR);
  }
  // A shown composition that grows shorter (a conversion of fewer
  // characters than were typed) uncovers the text beneath its old rows.
  platform::SetWindowRgn(window_, std::move(region), platform::IsWindowVisible(window_));
  platform::SetWindowPos(window_, platform::kNoWindow, origin_.x, origin_.y, 0, 0,
                         platform::SWP_NOSIZE | platform::SWP_NOZORDER | platform::SWP_NOACTIVATE);
  if (!platform::IsWindowVisible(window_))
    platform::ShowWindow(window_, platform::SW_SHOWNA);
  else
    platform::InvalidateRect(window_, nullptr, false);
  // Returns 1 when the last row's bottom passes `bottom`, and 0 otherwise.
  const int32_t rowsBottom = RowTop(rows_.size() - 1) + tmHeight_;
  return rowsBottom > bottom ? 1 : 0;
}

void CImeCompositionWnd::Hide() {
  if (window_ != platform::kNoWindow) platform::ShowWindow(window_, platform::SW_HIDE);
}

void CImeCompositionWnd::Show() {
  if (window_ != platform::kNoWindow) platform::ShowWindow(window_, platform::SW_SHOWNA);
}

void CImeCompositionWnd::Paint() {
  platform::PAINTSTRUCT paint;
  const platform::HDC dc = platform::BeginPaint(window_, &paint);
  // With no context, or before Create has set a surface, nothing is drawn.
  if (dc == nullptr || surface_ == nullptr) {
    if (dc != nullptr) platform::EndPaint(window_, &paint);
    return;
  }
  // Any caret this window showed is destroyed before drawing and made again after EndPaint when
  // ownCaret_ is set.
  if (caretShown_) {
    platform::DestroyCaret();
    caretShown_ = false;
  }
  const EditSurfaceStyleBlock& style = surface_->StyleBlock();
  const platform::UniqueBrush paper =
      platform::CreateSolidBrush(surface_->DisplayRecord().paperColour);
  const platform::HFONT old = platform::SelectObject(dc, font_.get());
  platform::SetBkMode(dc, platform::OPAQUE);
  const std::vector<int32_t> extents = Extents(dc);
  size_t offset = 0;
  int32_t lastRight = 0;
  int32_t lastTop = 0;
  for (size_t r = 0; r < rows_.size(); ++r) {
    const int32_t start = (r == 0 ? firstRowX_ : left_) - left_;
    const int32_t rowTop = RowTop(r) - origin_.y;
    // Each row is first filled in the paper colour, a little wider and taller than its text.
    platform::FillRect(dc,
                       {start, rowTop, start + rows_[r].width + kRowFillExtraX,
                        rowTop + tmHeight_ + kRowFillExtraY},
                       paper.get());
    const size_t end = offset + static_cast<size_t>(rows_[r].bytes);
    int32_t px = start;
    for (size_t run = offset; run < end;) {
      // Clamped so that any attribute value indexes inside the clause style table.
      const uint8_t attribute = std::min<uint8_t>(attributes_[run], kClauseAttributeCount - 1);
      size_t runEnd = run;
      int32_t width = 0;
      // A run ends where the attribute changes or the row ends, stepping by whole characters.
      while (runEnd < end && attributes_[runEnd] == attributes_[run]) {
        width += extents[runEnd];
        runEnd += platform::CharLengthAt(text_, runEnd);
      }
      const ImeClauseStyle& clause = style.clauses[attribute];
      platform::SetTextColor(dc, clause.text);
      platform::SetBkColor(dc, clause.background);
      platform::ExtTextOutA(dc, px, rowTop, 0, nullptr, text_.data() + run,
                            static_cast<int32_t>(runEnd - run), nullptr);
      if (clause.underline != 0) {
        // The underline uses the text colour of clause 0, on the row's last pixel line.
        const platform::UniquePen pen =
            platform::CreatePen(platform::PS_SOLID, 1, style.clauses[0].text);
        const platform::HPEN oldPen = platform::SelectObject(dc, pen.get());
        platform::MoveToEx(dc, px, rowTop + tmHeight_ - 1, nullptr);
        platform::LineTo(dc, px + width, rowTop + tmHeight_ - 1);
        platform::SelectObject(dc, oldPen);
      }
      px += width;
      run = runEnd;
    }
    lastRight = start + rows_[r].width;
    lastTop = rowTop;
    offset = end;
  }
  platform::SelectObject(dc, old);
  platform::EndPaint(window_, &paint);
  if (ownCaret_) {
    platform::CreateCaret(window_, nullptr, kOwnCaretWidth, tmHeight_);
    // The caret sits at the end of the last row, drawn inside the text by its own width.
    platform::SetCaretPos(lastRight - kOwnCaretWidth, lastTop);
    platform::ShowCaret(window_);
    caretShown_ = true;
  }
}
