/*
 * Creates the UI font at a given point size and measures CP932 text with it. The font is tried
 * first with the kFaceMsPGothic face, then the first listed Shift-JIS face not starting with
 * kVerticalFacePrefix, then the first listed face.
 */
#include "platform/ui_font.h"

#include <algorithm>
#include <vector>

#include "platform/font_service.h"
#include "platform/sjis.h"
#include "platform/texts.h"

namespace platform {

namespace {

constexpr int32_t kPointsPerInch = 72;

LOGFONTA UiLogFont(std::string_view face, int32_t points) {
  LOGFONTA font;
  // A negative height asks for the character height in pixels, e.g. 9 points at 96 dpi gives
  // -(9*96/72) = -12.
  font.lfHeight = -(points * GetDeviceCaps(GetDesktopDC(), LOGPIXELSY) / kPointsPerInch);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = SHIFTJIS_CHARSET;
  face.copy(font.lfFaceName, std::min(face.size(), sizeof(font.lfFaceName) - 1));
  return font;
}

}  // namespace

UniqueFont CreateUiFont(int32_t points) {
  if (UniqueFont font = CreateFontIndirectA(UiLogFont(kFaceMsPGothic, points))) return font;
  const std::vector<FaceDescription>& faces = CurrentFontService().Faces();
  const auto japanese = std::find_if(faces.begin(), faces.end(), [](const FaceDescription& face) {
    return face.charSet == SHIFTJIS_CHARSET && !face.name.empty() &&
           face.name.front() != kVerticalFacePrefix;
  });
  if (japanese != faces.end()) return CreateFontIndirectA(UiLogFont(japanese->name, points));
  // Null when every creation above failed and the font service lists no faces.
  return faces.empty() ? nullptr : CreateFontIndirectA(UiLogFont(faces.front().name, points));
}

int32_t TextWidth(HDC dc, std::string_view text) {
  int32_t width = 0;
  // Steps by whole characters, so a double-byte character's width is asked once; a failed width
  // lookup adds nothing.
  for (size_t pos = 0; pos < text.size(); pos += CharLengthAt(text, pos)) {
    const uint16_t code = CharCodeAt(text, pos);
    int32_t advance = 0;
    if (GetCharWidthA(dc, code, code, &advance)) width += advance;
  }
  return width;
}

}  // namespace platform
