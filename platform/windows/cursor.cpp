/*
 * Implements cursor handles for one desktop. LoadCursor hands back the standard ids themselves,
 * and CreateCursor copies the caller's AND and XOR masks into a per-desktop map under numbers
 * counting up from kFirstMadeCursor. GetCursorShape lets the rest of the platform read a made
 * cursor back. SetCursor records the shown cursor and tells the display back end only when it
 * changes.
 */
#include "platform/cursor.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <mutex>
#include <utility>

#include "platform/desktop.h"
#include "platform/display_backend.h"

namespace platform {
namespace {

// The only ids LoadCursor accepts.
constexpr HCURSOR kStandardCursors[] = {
    IDC_ARROW,  IDC_IBEAM,  IDC_WAIT,    IDC_CROSS, IDC_UPARROW, IDC_SIZENWSE,   IDC_SIZENESW,
    IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL, IDC_NO,    IDC_HAND,    IDC_APPSTARTING};
// Made cursors are numbered above every standard id.
constexpr HCURSOR kFirstMadeCursor = 0x10000;
constexpr int32_t kBitsPerByte = 8;
constexpr int32_t kRowAlignBits = 16;

struct CursorState {
  static constexpr DesktopSlot kSlot = DesktopSlot::kCursors;

  std::mutex mutex;
  std::map<HCURSOR, CursorShape> made;
  HCURSOR next = kFirstMadeCursor;
  HCURSOR shown = 0;
};

CursorState& State() { return Desktop::Current().Get<CursorState>(); }

bool IsStandard(HCURSOR cursor) {
  return std::find(std::begin(kStandardCursors), std::end(kStandardCursors), cursor) !=
         std::end(kStandardCursors);
}

// Each mask row is padded to a multiple of 16 bits. For width 20 and height 3, a row rounds up to
// 32 bits (4 bytes), giving 12 bytes.
size_t MaskBytes(int32_t width, int32_t height) {
  const int32_t rowBits = (width + kRowAlignBits - 1) / kRowAlignBits * kRowAlignBits;
  return static_cast<size_t>(rowBits / kBitsPerByte) * static_cast<size_t>(height);
}

// The caller must supply at least size readable bytes.
std::vector<uint8_t> CopyMask(const void* mask, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(mask);
  return std::vector<uint8_t>(bytes, bytes + size);
}

}  // namespace

// Only the standard ids with no module load; anything else, including a module's own resources,
// gives 0.
HCURSOR LoadCursor(HMODULE instance, HCURSOR id) {
  return instance == nullptr && IsStandard(id) ? id : 0;
}

HCURSOR CreateCursor(HMODULE, int32_t hotX, int32_t hotY, int32_t width, int32_t height,
                     const void* andMask, const void* xorMask) {
  if (width <= 0 || height <= 0 || andMask == nullptr || xorMask == nullptr) return 0;
  // The hot spot must lie inside the cursor.
  if (hotX < 0 || hotX >= width || hotY < 0 || hotY >= height) return 0;
  const size_t size = MaskBytes(width, height);
  CursorShape shape{POINT{hotX, hotY}, width, height, CopyMask(andMask, size),
                    CopyMask(xorMask, size)};
  CursorState& state = State();
  std::lock_guard lock(state.mutex);
  // Numbers are never reused, even after DestroyCursor.
  const HCURSOR cursor = state.next++;
  state.made.emplace(cursor, std::move(shape));
  return cursor;
}

bool DestroyCursor(HCURSOR cursor) {
  CursorState& state = State();
  std::lock_guard lock(state.mutex);
  // Standard cursors are not in the map, so destroying one answers false.
  return state.made.erase(cursor) != 0;
}

std::optional<CursorShape> GetCursorShape(HCURSOR cursor) {
  CursorState& state = State();
  std::lock_guard lock(state.mutex);
  const auto found = state.made.find(cursor);
  if (found == state.made.end()) return std::nullopt;
  return found->second;
}

// Answers the previous cursor. The back end is told outside the lock, and only when the cursor
// actually changes.
HCURSOR SetCursor(HCURSOR cursor) {
  CursorState& state = State();
  HCURSOR previous = 0;
  {
    std::lock_guard lock(state.mutex);
    previous = std::exchange(state.shown, cursor);
  }
  if (previous != cursor) CurrentDisplay().SetNativeCursor(cursor);
  return previous;
}

HCURSOR GetCursor() {
  CursorState& state = State();
  std::lock_guard lock(state.mutex);
  return state.shown;
}

}  // namespace platform
