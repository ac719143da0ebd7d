/*
 * Builds the _NET_WM_ICON array: for the small icon side, then the large one, it appends the side
 * twice and that square's pixels.
 */
#include "platform/x11/program_icon.h"

#include "platform/program_picture.h"
#include "platform/system_info.h"

namespace platform::x11 {

std::vector<uint32_t> ProgramIconProperty() {
  std::vector<uint32_t> property;
  for (const int metric : {SM_CXSMICON, SM_CXICON}) {
    const int32_t side = GetSystemMetrics(metric);
    property.push_back(static_cast<uint32_t>(side));
    property.push_back(static_cast<uint32_t>(side));
    const std::vector<uint32_t> pixels = ProgramPicturePixels(side);
    property.insert(property.end(), pixels.begin(), pixels.end());
  }
  return property;
}

}  // namespace platform::x11
