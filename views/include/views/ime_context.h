// What the surface's input-method handling shares: the surface's input
// context held for a scope, and a part of its composition read whole.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/imm.h"

struct ScopedImeContext {
  explicit ScopedImeContext(platform::HWND window)
      : window(window), context(platform::ImmGetContext(window)) {}
  ~ScopedImeContext() { platform::ImmReleaseContext(window, context); }
  ScopedImeContext(const ScopedImeContext&) = delete;
  ScopedImeContext& operator=(const ScopedImeContext&) = delete;
  platform::HWND window;
  platform::HIMC context;
};

// The part (GCS_*) as its bytes, at most `limit` of them.
inline std::string ReadCompositionPart(platform::HIMC context, platform::DWORD index,
                                       size_t limit) {
  const int32_t size = platform::ImmGetCompositionStringA(context, index, nullptr, 0);
  if (size <= 0) return {};
  std::string part(std::min<size_t>(static_cast<size_t>(size), limit), '\0');
  const int32_t read = platform::ImmGetCompositionStringA(
      context, index, part.data(), static_cast<platform::DWORD>(part.size()));
  part.resize(static_cast<size_t>(std::max(0, read)));
  return part;
}

// The first of the candidate lists 0 to 3 the input method has open:
// its index, its number of entries and the selected one.
struct OpenCandidateList {
  platform::DWORD index = 0;
  platform::DWORD count = 0;
  platform::DWORD selection = 0;
};

inline std::optional<OpenCandidateList> FirstCandidateList(platform::HIMC context) {
  // A list with no entry is its header alone.
  constexpr platform::DWORD kEmptyListBytes = 28;
  for (platform::DWORD list = 0; list < platform::kCandidateLists; ++list) {
    const platform::DWORD size = platform::ImmGetCandidateListA(context, list, nullptr, 0);
    if (size <= kEmptyListBytes) continue;
    std::vector<uint8_t> block(size);
    auto* candidates = reinterpret_cast<platform::CANDIDATELIST*>(block.data());
    if (platform::ImmGetCandidateListA(context, list, candidates, size) != size) continue;
    return OpenCandidateList{list, candidates->dwCount, candidates->dwSelection};
  }
  return std::nullopt;
}
