// The program's own picture, drawn here for want of icon resources: a
// sheet of paper with lines of text. The window manager shows it for the
// program's windows, and it is the program's icon wherever one is shown.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// Rows of ARGB pixels, top row first, `side` x `side`; every pixel is
// either fully clear or opaque, so its alpha needs no multiplying.
std::vector<uint32_t> ProgramPicturePixels(int32_t side);

}  // namespace platform
