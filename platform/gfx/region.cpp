/*
 * Region owns one cairo region and puts set operations, hit tests and rectangle listings on top of
 * it. The free functions below hand out Region objects as handles and return region kinds or
 * ERROR. Curved and polygonal shapes are turned into one-pixel-tall row spans, which are then
 * unioned into a Region. While any ScopedRegionFailure guard is alive on the current desktop,
 * every handle creation returns null and CombineRgn returns ERROR.
 */
#include "platform/region.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include "platform/desktop.h"

namespace platform {

namespace {

// RECT keeps right and bottom exclusive, while cairo keeps an origin and a size, so {2,3,7,9}
// becomes x 2, y 3, width 5, height 6; FromCairo reverses this.
cairo_rectangle_int_t ToCairo(const RECT& rect) {
  return cairo_rectangle_int_t{rect.left, rect.top, rect.Width(), rect.Height()};
}

RECT FromCairo(const cairo_rectangle_int_t& rect) {
  return RECT{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

// Reversed corners are swapped, so (10,20,0,5) becomes {0,5,10,20}.
RECT Normalised(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
              std::max(top, bottom)};
}

}  // namespace

// Every constructor starts from an empty cairo region, so region_ is non-null until it is moved
// from.
Region::Region() : region_(cairo_region_create()) {}

// Empty rectangles are skipped instead of being unioned.
Region::Region(const RECT& rect) : Region() {
  if (!rect.IsEmpty()) {
    const cairo_rectangle_int_t box = ToCairo(rect);
    cairo_region_union_rectangle(region_, &box);
  }
}

Region::Region(const std::vector<RECT>& rects) : Region() {
  for (const RECT& rect : rects) {
    if (rect.IsEmpty()) continue;
    const cairo_rectangle_int_t box = ToCairo(rect);
    cairo_region_union_rectangle(region_, &box);
  }
}

Region::Region(const Region& other) : region_(cairo_region_copy(other.region_)) {}

// Copy-and-swap: the new copy is made first, and the old cairo region is destroyed along with the
// temporary.
Region& Region::operator=(const Region& other) {
  if (this != &other) {
    Region copy(other);
    std::swap(region_, copy.region_);
  }
  return *this;
}

// The source is left holding null, which its destructor skips.
Region::Region(Region&& other) noexcept : region_(std::exchange(other.region_, nullptr)) {}

// Swapping hands the old region to `other`, which destroys it when it goes.
Region& Region::operator=(Region&& other) noexcept {
  std::swap(region_, other.region_);
  return *this;
}

Region::~Region() {
  if (region_ != nullptr) cairo_region_destroy(region_);
}

// The operation runs on a copy, so on failure this region is unchanged and false is returned; on
// success the copy replaces it and the old one is destroyed.
bool Region::Combine(const Region& other, Operation operation) {
  cairo_region_t* result = cairo_region_copy(region_);
  cairo_status_t status = CAIRO_STATUS_SUCCESS;
  switch (operation) {
    case Operation::kAnd:
      status = cairo_region_intersect(result, other.region_);
      break;
    case Operation::kOr:
      status = cairo_region_union(result, other.region_);
      break;
    case Operation::kXor:
      status = cairo_region_xor(result, other.region_);
      break;
    case Operation::kDiff:
      status = cairo_region_subtract(result, other.region_);
      break;
  }
  if (status != CAIRO_STATUS_SUCCESS) {
    cairo_region_destroy(result);
    return false;
  }
  std::swap(region_, result);
  cairo_region_destroy(result);
  return true;
}

void Region::Offset(int32_t dx, int32_t dy) { cairo_region_translate(region_, dx, dy); }

bool Region::Contains(POINT point) const {
  return cairo_region_contains_point(region_, point.x, point.y) != 0;
}

// Corners are normalised first, and an empty rectangle never touches anything; otherwise both full
// and partial overlap count.
bool Region::Touches(const RECT& rect) const {
  const RECT box = Normalised(rect.left, rect.top, rect.right, rect.bottom);
  if (box.IsEmpty()) return false;
  const cairo_rectangle_int_t area = ToCairo(box);
  return cairo_region_contains_rectangle(region_, &area) != CAIRO_REGION_OVERLAP_OUT;
}

// An empty region gives an all-zero RECT instead of cairo's extents.
RECT Region::Box() const {
  if (IsEmpty()) return RECT{};
  cairo_rectangle_int_t extents;
  cairo_region_get_extents(region_, &extents);
  return FromCairo(extents);
}

std::vector<RECT> Region::Rects() const {
  const int count = cairo_region_num_rectangles(region_);
  std::vector<RECT> rects;
  rects.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    cairo_rectangle_int_t rect;
    cairo_region_get_rectangle(region_, i, &rect);
    rects.push_back(FromCairo(rect));
  }
  return rects;
}

bool Region::IsEmpty() const { return cairo_region_is_empty(region_) != 0; }

// This is a count of cairo's rectangles: none is NULLREGION, one is SIMPLEREGION, and more is
// COMPLEXREGION.
int Region::Kind() const {
  const int count = cairo_region_num_rectangles(region_);
  if (count == 0) return NULLREGION;
  return count == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool Region::operator==(const Region& other) const {
  return cairo_region_equal(region_, other.region_) != 0;
}

// ---- Region handles ---------------------------------------------------------

namespace {

// Rows are sampled at their pixel centres: a pixel belongs to a shape when
// its centre lies inside, which leaves the right and bottom edges out.
constexpr double kPixelCentre = 0.5;

// The first pixel whose centre lies at or right of `x`.
int32_t FirstPixelFrom(double x) { return static_cast<int32_t>(std::ceil(x - kPixelCentre)); }

// How far a quarter ellipse of radii (rx, ry) reaches sideways at a height
// `dy` from its centre.
double EllipseReach(double rx, double ry, double dy) {
  // At or beyond the radius the reach is 0; for example, rx 4, ry 4 and dy 2 give t 0.5 and a
  // reach of about 3.46.
  const double t = dy / ry;
  return t >= 1 ? 0 : rx * std::sqrt(1 - t * t);
}

// Each edge is stored top to bottom (y0 < y1), and direction keeps the way it originally ran.
struct Edge {
  double x0, y0, x1, y1;
  int direction;  // +1 downwards, -1 upwards
};

// The last point is joined back to the first, and horizontal edges are dropped because they never
// cross a row's centre.
std::vector<Edge> EdgesOf(const POINT* points, int count) {
  std::vector<Edge> edges;
  for (int i = 0; i < count; ++i) {
    const POINT& a = points[i];
    const POINT& b = points[(i + 1) % count];
    if (a.y == b.y) continue;
    if (a.y < b.y) {
      edges.push_back(Edge{1.0 * a.x, 1.0 * a.y, 1.0 * b.x, 1.0 * b.y, 1});
    } else {
      edges.push_back(Edge{1.0 * b.x, 1.0 * b.y, 1.0 * a.x, 1.0 * a.y, -1});
    }
  }
  return edges;
}

struct Crossing {
  double x;
  int direction;
  bool operator<(const Crossing& other) const { return x < other.x; }
};

// The spans of one row whose pixel centres lie inside the outline.
void AddRowSpans(const std::vector<Edge>& edges, int32_t row, int fillMode,
                 std::vector<RECT>* spans) {
  const double y = row + kPixelCentre;
  std::vector<Crossing> crossings;
  for (const Edge& edge : edges) {
    // The half-open range [y0, y1) counts a vertex shared by two edges only once.
    if (y < edge.y0 || y >= edge.y1) continue;
    const double x = edge.x0 + (edge.x1 - edge.x0) * (y - edge.y0) / (edge.y1 - edge.y0);
    crossings.push_back(Crossing{x, edge.direction});
  }
  std::sort(crossings.begin(), crossings.end());
  int winding = 0;
  // The span between each crossing and the next is filled when the count is inside: ALTERNATE
  // counts crossings for parity and WINDING sums directions. For the square
  // (0,0),(4,0),(4,4),(0,4), row 0 has crossings x 0 (direction -1) and x 4 (+1); winding -1 is
  // inside, giving the span {0,0,4,1}.
  for (size_t i = 0; i + 1 < crossings.size(); ++i) {
    winding += fillMode == ALTERNATE ? 1 : crossings[i].direction;
    const bool inside = fillMode == ALTERNATE ? winding % 2 != 0 : winding != 0;
    if (!inside) continue;
    // FirstPixelFrom is ceil(x - 0.5), so x 0 gives 0 and x 4 gives 4: a pixel whose centre sits
    // on the left crossing is in, and one on the right crossing is out.
    const int32_t left = FirstPixelFrom(crossings[i].x);
    const int32_t right = FirstPixelFrom(crossings[i + 1].x);
    if (right > left) spans->push_back(RECT{left, row, right, row + 1});
  }
}

// Every mode other than AND, XOR and DIFF maps to union; CombineRgn range-checks the mode and
// handles RGN_COPY before this is reached.
Region::Operation OperationOf(int mode) {
  switch (mode) {
    case RGN_AND:
      return Region::Operation::kAnd;
    case RGN_XOR:
      return Region::Operation::kXor;
    case RGN_DIFF:
      return Region::Operation::kDiff;
    default:
      return Region::Operation::kOr;
  }
}

}  // namespace

// How many failure guards live on the desktop.
struct RegionFailures {
  // guards counts the live ScopedRegionFailure objects whose entry this is.
  static constexpr DesktopSlot kSlot = DesktopSlot::kRegions;
  static constexpr bool kInherited = true;
  std::atomic<int> guards{0};
};

namespace {

bool RegionsFail() { return Desktop::Current().Get<RegionFailures>().guards.load() > 0; }

// The region is built even while failing and then discarded, so failure only affects the returned
// handle.
UniqueRegion MakeHandle(Region region) {
  if (RegionsFail()) return nullptr;
  return UniqueRegion(new Region(std::move(region)));
}

}  // namespace

// The count seen through Get, which may be inherited, is read before Own is called; this desktop's
// entry is then set to that count plus one. The destructor decrements that same entry.
ScopedRegionFailure::ScopedRegionFailure() {
  const int inherited = Desktop::Current().Get<RegionFailures>().guards.load();
  place_ = &Desktop::Current().Own<RegionFailures>();
  place_->guards = inherited + 1;
}

ScopedRegionFailure::~ScopedRegionFailure() { --place_->guards; }

void RegionDeleter::operator()(Region* region) const { delete region; }

// Reversed corners are normalised, and a zero width or height yields a valid handle to an empty
// region.
UniqueRegion CreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return MakeHandle(Region(Normalised(left, top, right, bottom)));
}

UniqueRegion CreateRectRgnIndirect(const RECT& rect) {
  return CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
}

// Radii are half the ellipse size, taken as absolute values and capped at the box. For box
// 0,0,10,10 with a 4 by 4 ellipse, rx = ry = 2; row 0 has dy 1.5 and an inset of about 0.68,
// giving the span 1..9, while row 1's inset of 0.06 gives the full span 0..10.
UniqueRegion CreateRoundRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                int32_t ellipseWidth, int32_t ellipseHeight) {
  const RECT box = Normalised(left, top, right, bottom);
  const double rx = std::min(std::abs(ellipseWidth), box.Width()) / 2.0;
  const double ry = std::min(std::abs(ellipseHeight), box.Height()) / 2.0;
  // A zero radius in either direction gives the plain rectangle.
  if (rx <= 0 || ry <= 0) return MakeHandle(Region(box));
  std::vector<RECT> rows;
  for (int32_t row = box.top; row < box.bottom; ++row) {
    const double y = row + kPixelCentre;
    // Height above the top corners' centres or below the bottom ones'.
    const double dy = std::max({box.top + ry - y, y - (box.bottom - ry), 0.0});
    const double inset = rx - EllipseReach(rx, ry, dy);
    const int32_t rowLeft = FirstPixelFrom(box.left + inset);
    const int32_t rowRight = FirstPixelFrom(box.right - inset);
    if (rowRight > rowLeft) rows.push_back(RECT{rowLeft, row, rowRight, row + 1});
  }
  return MakeHandle(Region(rows));
}

// Null points, fewer than two points or an unknown fill mode return null before any rasterising.
// Rows run from the lowest y up to, but not including, the highest.
UniqueRegion CreatePolygonRgn(const POINT* points, int32_t count, int fillMode) {
  if (points == nullptr || count < 2 || (fillMode != ALTERNATE && fillMode != WINDING)) {
    return nullptr;
  }
  const std::vector<Edge> edges = EdgesOf(points, count);
  const auto [minY, maxY] = std::minmax_element(
      points, points + count, [](const POINT& a, const POINT& b) { return a.y < b.y; });
  std::vector<RECT> spans;
  for (int32_t row = minY->y; row < maxY->y; ++row) AddRowSpans(edges, row, fillMode, &spans);
  return MakeHandle(Region(spans));
}

// RGN_COPY copies a and ignores b, while the other modes need b. The result is built in a
// temporary, so destination is left untouched on failure and may be the same handle as a or b.
int CombineRgn(HRGN destination, HRGN a, HRGN b, int mode) {
  if (destination == nullptr || a == nullptr || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  if (RegionsFail()) return ERROR;
  if (mode == RGN_COPY) {
    *destination = *a;
    return destination->Kind();
  }
  if (b == nullptr) return ERROR;
  Region result = *a;
  if (!result.Combine(*b, OperationOf(mode))) return ERROR;
  *destination = std::move(result);
  return destination->Kind();
}

// Unlike creation and combining, offsetting is not affected by failure guards.
int OffsetRgn(HRGN region, int32_t dx, int32_t dy) {
  if (region == nullptr) return ERROR;
  region->Offset(dx, dy);
  return region->Kind();
}

bool PtInRegion(HRGN region, int32_t x, int32_t y) {
  return region != nullptr && region->Contains(POINT{x, y});
}

bool RectInRegion(HRGN region, const RECT& rect) {
  return region != nullptr && region->Touches(rect);
}

// An empty region gives an all-zero box together with NULLREGION.
int GetRgnBox(HRGN region, RECT* box) {
  if (region == nullptr || box == nullptr) return ERROR;
  *box = region->Box();
  return region->Kind();
}

// A null handle on either side compares unequal.
bool EqualRgn(HRGN a, HRGN b) { return a != nullptr && b != nullptr && *a == *b; }

}  // namespace platform
