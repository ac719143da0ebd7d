/*
 * ScrollValues holds a bar's range, page and position, and keeps the position between min and the
 * last position a full page allows. ScrollLayout turns those values and a client rectangle into
 * pixel spans along the bar's axis: an arrow at each end, the track between them, and a thumb
 * sized by the page share of the range. It maps a position to the thumb's start and, through
 * PositionAt, a thumb start back to a position. All scaling goes through 64-bit arithmetic.
 */
#include "platform/scroll_bar_layout.h"

#include <algorithm>

#include "platform/system_info.h"

namespace platform {

namespace {

// A thumb shorter than this could not be caught with the mouse.
constexpr int32_t kMinThumbLength = 8;

// a * b / c rounded to the nearest, for a, b >= 0 and c > 0; wide enough
// for a range spanning every 32-bit value.
int64_t Scale(int64_t a, int64_t b, int64_t c) { return (a * b + c / 2) / c; }

// Counts the positions in the range, min and max both included: 0 to 99 gives 100.
int64_t RangeLength(const ScrollValues& values) {
  return static_cast<int64_t>(values.max) - values.min + 1;
}

// How far the position can move: the positions past the minimum.
int64_t Movement(const ScrollValues& values) {
  return static_cast<int64_t>(values.LastPosition()) - values.min;
}

}  // namespace

// The range's max is raised to min when it is below it, and the page is capped at the range
// length. The position is re-clamped even when only the range or page changed: with 0 to 99, page
// 10 and position 95, it becomes 90.
void ScrollValues::Apply(const SCROLLINFO& info) {
  if ((info.fMask & SIF_RANGE) != 0) {
    min = info.nMin;
    max = std::max(info.nMin, info.nMax);
  }
  if ((info.fMask & SIF_PAGE) != 0) page = info.nPage;
  page = static_cast<uint32_t>(std::min<int64_t>(page, RangeLength(*this)));
  pos = Clamped((info.fMask & SIF_POS) != 0 ? info.nPos : pos);
}

int32_t ScrollValues::LastPosition() const {
  // A page of 0 is treated like 1. For 0 to 99 with page 10, the last position is 99 - 9 = 90.
  const int64_t last = static_cast<int64_t>(max) - std::max<int64_t>(int64_t{page} - 1, 0);
  return static_cast<int32_t>(std::max<int64_t>(last, min));
}

bool ScrollValues::CanScroll() const {
  // True when a full page does not cover the whole range: with 0 to 99 and page 100, 99 >= 100
  // fails.
  return static_cast<int64_t>(max) - min >= std::max<int64_t>(page, 1);
}

int32_t ScrollValues::Clamped(int64_t position) const {
  return static_cast<int32_t>(std::clamp<int64_t>(position, min, LastPosition()));
}

ScrollLayout::ScrollLayout(const RECT& client, bool vertical, const ScrollValues& values,
                           int32_t thumbPosition)
    : client_(client),
      vertical_(vertical),
      values_(values),
      length_(std::max(vertical ? client.Height() : client.Width(), 0)),
      arrow_(std::min(GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL), length_ / 2)),
      thumbLength_(ThumbLength()),
      thumbStart_(ThumbStartFor(thumbPosition)) {}

int32_t ScrollLayout::ThumbLength() const {
  if (!values_.CanScroll()) return 0;
  const int32_t track = TrackEnd() - TrackStart();
  // A page of 0 gets the system thumb size. Otherwise the thumb is the page share of the track: a
  // 200-pixel track with page 10 over a range of 100 gives 20.
  const int32_t proportional =
      values_.page == 0 ? GetSystemMetrics(vertical_ ? SM_CYVTHUMB : SM_CXHTHUMB)
                        : static_cast<int32_t>(Scale(track, values_.page, RangeLength(values_)));
  const int32_t length = std::max(proportional, kMinThumbLength);
  // A thumb is at least 8 pixels long, and none is shown when it would fill the whole track.
  return length < track ? length : 0;
}

int32_t ScrollLayout::ThumbStartFor(int32_t position) const {
  if (!hasThumb()) return TrackStart();
  const int64_t past = static_cast<int64_t>(values_.Clamped(position)) - values_.min;
  // A thumb exists only when the bar can scroll, which makes Movement at least 1, so the division
  // has no zero divisor. With Travel() 180 and Movement 90, position 45 starts 90 pixels into the
  // track.
  return TrackStart() + static_cast<int32_t>(Scale(Travel(), past, Movement(values_)));
}

int32_t ScrollLayout::PositionAt(int32_t start) const {
  if (!hasThumb()) return values_.pos;
  // The start is clamped into the track, then scaled back to a position rounded to the nearest.
  const int32_t offset = std::clamp(start, TrackStart(), TrackStart() + Travel()) - TrackStart();
  return values_.Clamped(values_.min + Scale(offset, Movement(values_), Travel()));
}

RECT ScrollLayout::Span(int32_t from, int32_t to) const {
  // An empty or inverted span gives an empty rectangle, which hits nothing.
  if (to <= from) return RECT{};
  if (vertical_) return RECT{client_.left, client_.top + from, client_.right, client_.top + to};
  return RECT{client_.left + from, client_.top, client_.left + to, client_.bottom};
}

RECT ScrollLayout::RectOf(ScrollPart part) const {
  const int32_t thumbEnd = thumbStart_ + thumbLength_;
  switch (part) {
    case ScrollPart::kFirstArrow:
      return Span(0, arrow_);
    case ScrollPart::kLastArrow:
      return Span(TrackEnd(), length_);
    case ScrollPart::kThumb:
      return hasThumb() ? Span(thumbStart_, thumbEnd) : RECT{};
    case ScrollPart::kFirstPage:
      return hasThumb() ? Span(TrackStart(), thumbStart_) : RECT{};
    case ScrollPart::kLastPage:
      return hasThumb() ? Span(thumbEnd, TrackEnd()) : RECT{};
    case ScrollPart::kTrack:
      return Span(TrackStart(), TrackEnd());
    case ScrollPart::kNone:
      break;
  }
  return RECT{};
}

ScrollPart ScrollLayout::HitTest(POINT point) const {
  // The track itself is never returned. Without a thumb, a point between the arrows hits no part.
  for (const ScrollPart part : {ScrollPart::kFirstArrow, ScrollPart::kFirstPage, ScrollPart::kThumb,
                                ScrollPart::kLastPage, ScrollPart::kLastArrow}) {
    const RECT rect = RectOf(part);
    if (PtInRect(rect, point)) return part;
  }
  return ScrollPart::kNone;
}

}  // namespace platform
