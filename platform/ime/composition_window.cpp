/*
 * Shows the composition being typed in a popup at the place where the window types, and paints it
 * with the clause being converted highlighted and all of it underlined. Show keeps a copy in
 * composition_ and sizes the popup by measuring the text in the same font Paint uses. Paint works
 * from that copy only, so it draws whatever the last Show stored. TargetOf takes the clause from
 * the attributes, which have one entry per byte of the text.
 */
#include "platform/composition_window.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/caret.h"
#include "platform/imm.h"
#include "platform/paint.h"
#include "platform/system_info.h"
#include "platform/ui_font.h"
#include "platform/window.h"

namespace platform {

namespace {

constexpr int32_t kFontPoints = 12;
// Around the text, and the frame round it.
constexpr int32_t kPadding = 2;
constexpr int32_t kFrame = 1;
// Below the text: the line that marks it as not yet typed.
constexpr int32_t kUnderline = 1;

// Where the window types, in its client coordinates: its composition
// form, else its caret, else its corner.
POINT TypingPlace(HIMC context, HWND user) {
  COMPOSITIONFORM form;
  // A composition form the window set wins over the caret; the caret counts only when the user's
  // window owns it.
  if (ImmGetCompositionWindow(context, &form) && form.dwStyle != CFS_DEFAULT)
    return form.ptCurrentPos;
  const CaretState caret = GetCaretState();
  if (caret.owner == user) return POINT{caret.rect.left, caret.rect.top};
  return POINT{};
}

bool IsTarget(uint8_t attribute) {
  return attribute == ATTR_TARGET_CONVERTED || attribute == ATTR_TARGET_NOTCONVERTED;
}

// The bytes of the clause being converted: [first, last).
std::pair<size_t, size_t> TargetOf(const Composition& composition) {
  const auto& attributes = composition.attributes;
  // Only the first run of target bytes counts. With attributes {INPUT, TARGET_CONVERTED,
  // TARGET_CONVERTED, CONVERTED} the result is [1, 3). With no target byte, both ends equal the
  // attribute count, giving an empty clause.
  const auto first = std::find_if(attributes.begin(), attributes.end(), IsTarget);
  const auto last = std::find_if_not(first, attributes.end(), IsTarget);
  return {static_cast<size_t>(first - attributes.begin()),
          static_cast<size_t>(last - attributes.begin())};
}

}  // namespace

void CompositionWindow::Show(HIMC context, const Composition& composition) {
  const HWND user = ContextWindow(context);
  if (!IsWindow(user) || !MadeFor(user)) return;
  composition_ = composition;
  SetWindowText(Window(), composition_.text.c_str());
  const UniqueDC dc = CreateImageDC(1, 1);
  const UniqueFont font = CreateUiFont(kFontPoints);
  const HFONT old = SelectObject(dc.get(), font.get());
  TEXTMETRICA metrics;
  GetTextMetricsA(dc.get(), &metrics);
  // The padding and frame add 6 to each side's total, and the underline takes one more row. For
  // example, tmHeight 16 gives a height of 16 + 1 + 6 = 23.
  const SIZE size{TextWidth(dc.get(), composition_.text) + 2 * (kPadding + kFrame),
                  metrics.tmHeight + kUnderline + 2 * (kPadding + kFrame)};
  SelectObject(dc.get(), old);
  ShowAt(user, TypingPlace(context, user), size);
}

void CompositionWindow::Paint(HDC dc, const RECT& client) const {
  FillRect(dc, client, GetSysColorBrush(COLOR_WINDOWFRAME));
  RECT inside{client.left + kFrame, client.top + kFrame, client.right - kFrame,
              client.bottom - kFrame};
  FillRect(dc, inside, GetSysColorBrush(COLOR_WINDOW));
  const UniqueFont font = CreateUiFont(kFontPoints);
  const HFONT old = SelectObject(dc, font.get());
  SetBkMode(dc, TRANSPARENT);
  TEXTMETRICA metrics;
  GetTextMetricsA(dc, &metrics);
  const std::string& text = composition_.text;
  const auto [first, last] = TargetOf(composition_);
  const int32_t left = inside.left + kPadding;
  const int32_t top = inside.top + kPadding;
  // The clause being converted stands out; the whole is underlined as
  // text not yet typed.
  int32_t x = left;
  // The text is drawn in three parts: before the clause, the clause, and after it. Any of them may
  // be empty and then adds no width.
  for (const auto& [from, to] :
       {std::pair{size_t{0}, first}, std::pair{first, last}, std::pair{last, text.size()}}) {
    // The offsets are byte offsets, matching the per-byte attributes.
    const std::string_view part = std::string_view(text).substr(from, to - from);
    const int32_t width = TextWidth(dc, part);
    // The check last > first keeps an empty clause from highlighting. With empty text all three
    // bounds are 0, and the first part would otherwise match.
    const bool target = from == first && to == last && last > first;
    if (target)
      FillRect(dc, RECT{x, top, x + width, top + metrics.tmHeight},
               GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(target ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    ExtTextOutA(dc, x, top, 0, nullptr, part.data(), static_cast<int32_t>(part.size()), nullptr);
    x += width;
  }
  const int32_t baseline = top + metrics.tmHeight;
  // The underline runs from the text's start to where the last part ended, in the row Show
  // reserved below the text.
  FillRect(dc, RECT{left, baseline, x, baseline + kUnderline}, GetSysColorBrush(COLOR_WINDOWTEXT));
  SelectObject(dc, old);
}

}  // namespace platform
