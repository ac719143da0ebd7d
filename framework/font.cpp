/*
 * Creates and releases a font held by CFont, sizing point fonts from tenths of a point to device
 * pixels.
 */
#include "framework/font.h"

#include <cstring>

#include "framework/dc.h"
#include "platform/muldiv.h"

namespace framework {

bool CFont::CreateFontIndirect(const platform::LOGFONTA& font) {
  // One font per object: a CFont that already holds one refuses a second until DeleteObject.
  if (font_ != nullptr) return false;
  font_ = platform::CreateFontIndirectA(font);
  return font_ != nullptr;
}

bool CFont::CreatePointFont(int32_t pointTenths, const char* faceName, CDC* dc) {
  platform::LOGFONTA font;
  font.lfHeight = pointTenths;
  font.lfWeight = platform::FW_NORMAL;
  font.lfCharSet = platform::DEFAULT_CHARSET;
  std::strncpy(font.lfFaceName, faceName, sizeof(font.lfFaceName) - 1);
  return CreatePointFontIndirect(font, dc);
}

bool CFont::CreatePointFontIndirect(const platform::LOGFONTA& font, CDC* dc) {
  constexpr int32_t kTenthsPerInch = 720;
  const HDC measuring = dc != nullptr ? dc->GetSafeHdc() : platform::GetDesktopDC();
  platform::LOGFONTA sized = font;
  // Height is tenths of a point times the device's vertical pixels per inch over 720; e.g. 120 (12
  // pt) at 96 pixels per inch gives -16, the minus asking for character height rather than cell
  // height.
  sized.lfHeight = -platform::MulDiv(
      font.lfHeight, platform::GetDeviceCaps(measuring, platform::LOGPIXELSY), kTenthsPerInch);
  return CreateFontIndirect(sized);
}

bool CFont::DeleteObject() {
  if (font_ == nullptr) return false;
  font_.reset();
  return true;
}

bool CFont::GetLogFont(platform::LOGFONTA* font) const {
  return font_ != nullptr && platform::GetObjectA(font_.get(), font);
}

}  // namespace framework
