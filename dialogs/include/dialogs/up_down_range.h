// The up-down control's range and position as the page dialogs set and
// read them: the range's two ends in one message, the position with the
// flag that says the buddy's text is no number within the range.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/up_down.h"
#include "platform/window_message.h"

struct UpDownRange {
  int32_t lower = 0;
  int32_t upper = 0;
};

inline void SetUpDownRange(platform::HWND spin, int32_t lower, int32_t upper) {
  platform::SendMessage(
      spin, platform::UDM_SETRANGE, 0,
      static_cast<platform::LPARAM>((static_cast<uint32_t>(static_cast<uint16_t>(lower)) << 16) |
                                    static_cast<uint16_t>(upper)));
}

inline UpDownRange GetUpDownRange(platform::HWND spin) {
  const auto range =
      static_cast<uint32_t>(platform::SendMessage(spin, platform::UDM_GETRANGE, 0, 0));
  return {static_cast<int16_t>(range >> 16), static_cast<int16_t>(range & 0xFFFF)};
}

// None when the buddy's text is no number within the range.
inline std::optional<int32_t> GetUpDownPos(platform::HWND spin) {
  const auto pos = static_cast<uint32_t>(platform::SendMessage(spin, platform::UDM_GETPOS, 0, 0));
  if ((pos >> 16) != 0) return std::nullopt;
  return static_cast<int16_t>(pos & 0xFFFF);
}

inline void SetUpDownPos(platform::HWND spin, int32_t pos) {
  platform::SendMessage(spin, platform::UDM_SETPOS, 0,
                        static_cast<platform::LPARAM>(static_cast<uint16_t>(pos)));
}
