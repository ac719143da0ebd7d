/*
 * Lays out one page of a candidate list in an input-method popup, places it beside the window
 * typing, and paints it. Show first makes sure the popup exists for the user's window. LayOut then
 * fills rows_ with each entry's text, rectangle and selected flag, and returns the popup's size.
 * Paint draws from rows_ alone, so a layout must come before the paint it feeds. The list stands
 * where the context's candidate form asks; else below the composition window while that shows;
 * else at the composition form's point or the client corner.
 */
#include "platform/candidate_window.h"

#include <algorithm>
#include <optional>

#include "platform/imm.h"
#include "platform/input.h"
#include "platform/paint.h"
#include "platform/system_info.h"
#include "platform/ui_font.h"
#include "platform/window.h"

namespace platform {

namespace {

constexpr int32_t kFontPoints = 12;
// Around each entry, and the frame round the whole list.
constexpr int32_t kPadding = 3;
constexpr int32_t kFrame = 1;

// Where the context's window asked the list to stand, in its client
// coordinates: its candidate form.
std::optional<POINT> AskedPlace(HIMC context, DWORD index) {
  CANDIDATEFORM candidate;
  // A CFS_DEFAULT style means no place was asked, so the caller falls back to its other places.
  if (ImmGetCandidateWindow(context, index, &candidate) && candidate.dwStyle != CFS_DEFAULT)
    return candidate.ptCurrentPos;
  return std::nullopt;
}

// Where the window types, in its client coordinates: its composition
// form, else its corner.
POINT TypingPlace(HIMC context) {
  COMPOSITIONFORM composition;
  if (ImmGetCompositionWindow(context, &composition) && composition.dwStyle != CFS_DEFAULT)
    return composition.ptCurrentPos;
  return POINT{};
}

}  // namespace

SIZE CandidateWindow::LayOut(const CandidateList& list) {
  rows_.clear();
  // A 1x1 image DC, holding the font Paint uses, serves only to measure the rows.
  const UniqueDC dc = CreateImageDC(1, 1);
  const UniqueFont font = CreateUiFont(kFontPoints);
  const HFONT old = SelectObject(dc.get(), font.get());
  TEXTMETRICA metrics;
  GetTextMetricsA(dc.get(), &metrics);
  const int32_t rowHeight = metrics.tmHeight + 2 * kPadding;
  const size_t count = list.entries.size();
  // A pageStart past the end gives an empty page, and a pageSize of 0 counts as 1. For example, 10
  // entries with pageStart 8 and pageSize 5 give rows 8 and 9.
  const size_t first = std::min<size_t>(list.pageStart, count);
  const size_t last = std::min<size_t>(first + std::max<DWORD>(list.pageSize, 1), count);
  int32_t width = 0;
  for (size_t i = first; i < last; ++i) {
    // Rows stack from inside the frame. With tmHeight 16 the row height is 22, so the page's third
    // row has its top at 1 + 2 * 22 = 45.
    const int32_t top = kFrame + static_cast<int32_t>(i - first) * rowHeight;
    rows_.push_back(
        Row{list.entries[i], RECT{kFrame, top, kFrame, top + rowHeight}, i == list.selection});
    width = std::max(width, TextWidth(dc.get(), list.entries[i]));
  }
  SelectObject(dc.get(), old);
  const int32_t right = kFrame + width + 2 * kPadding;
  // Every row gets the widest entry's width, so a highlight spans the whole list.
  for (Row& row : rows_) row.rect.right = right;
  const int32_t bottom = rows_.empty() ? kFrame : rows_.back().rect.bottom;
  // The far frame is added last. For example, a widest entry of 80 gives right = 1 + 80 + 6 = 87
  // and a width of 88.
  return SIZE{right + kFrame, bottom + kFrame};
}

void CandidateWindow::Show(HIMC context, DWORD index, const CandidateList& list) {
  const HWND user = ContextWindow(context);
  if (!IsWindow(user) || !MadeFor(user)) return;
  const SIZE size = LayOut(list);
  if (const std::optional<POINT> asked = AskedPlace(context, index)) {
    ShowAt(user, *asked, size);
    return;
  }
  // With no composition window, kNoWindow fails IsWindow and the list falls back to the typing
  // place.
  const HWND composition = composition_ != nullptr ? composition_->Window() : kNoWindow;
  if (IsWindow(composition) && IsWindowVisible(composition)) {
    RECT below;
    GetWindowRect(composition, &below);
    // The window rectangle is already in screen coordinates, so this uses ShowOnScreen rather than
    // ShowAt.
    ShowOnScreen(POINT{below.left, below.bottom}, size);
    return;
  }
  ShowAt(user, TypingPlace(context), size);
}

void CandidateWindow::Paint(HDC dc, const RECT& client) const {
  // The whole client is first filled in the frame color; the rows painted over it leave the
  // 1-pixel frame showing.
  FillRect(dc, client, GetSysColorBrush(COLOR_WINDOWFRAME));
  const UniqueFont font = CreateUiFont(kFontPoints);
  const HFONT old = SelectObject(dc, font.get());
  SetBkMode(dc, TRANSPARENT);
  for (const Row& row : rows_) {
    FillRect(dc, row.rect, GetSysColorBrush(row.selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetTextColor(dc, GetSysColor(row.selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    ExtTextOutA(dc, row.rect.left + kPadding, row.rect.top + kPadding, 0, nullptr, row.text.data(),
                static_cast<int32_t>(row.text.size()), nullptr);
  }
  SelectObject(dc, old);
}

}  // namespace platform
