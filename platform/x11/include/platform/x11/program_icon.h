// The program's icon as the window manager takes it (_NET_WM_ICON): the
// program's own picture at the small and the large icon size.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::x11 {

// Each size as its width, its height and its pixels, one after the other.
std::vector<uint32_t> ProgramIconProperty();

}  // namespace platform::x11
