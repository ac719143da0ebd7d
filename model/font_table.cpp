/*
 * Caches TrueType faces and the fonts made from them, and answers size, width and punctuation
 * questions in twips. FindOrAddEntry enumerates a face once per name and escapement and measures
 * it at its EM square. GetFontEntry then realizes that face for a packed size key and resolution,
 * stores line metrics and a screen font, and returns an index that the metric and width calls
 * take. Screen fonts are remade when the zoom or the Mincho rule changes, and device fonts exist
 * only between RealizeForDevice and ReleaseDeviceFonts. Each desktop holds one view table and one
 * renderer table.
 */
#include "model/font_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "model/texts.h"
#include "platform/desktop.h"
#include "platform/muldiv.h"
#include "platform/sjis.h"
#include "platform/texts.h"

using platform::HDC;
using platform::HFONT;
using platform::LOGFONTA;
using platform::MulDiv;
using platform::UniqueFont;

namespace {

constexpr int32_t kTwipsPerInch = 1440;
constexpr int32_t kTenthPointsPerInch = 720;
constexpr int32_t kPointsPerInch = 72;
constexpr int32_t kProbeEmHeight = 2048;
constexpr uint8_t kFullScale = 100;
constexpr uint16_t kKanjiFirst = 0x889F;
constexpr uint16_t kPunctuationFirst = 0x8141;
constexpr uint16_t kPunctuationLast = 0x8144;
constexpr uint16_t kBracketFirst = 0x8165;
constexpr uint16_t kBracketLast = 0x817A;
constexpr int kCommaCount = kPunctuationLast - kPunctuationFirst + 1;

// The widths measure the lead bytes of the whole upper range.
constexpr platform::LeadByteRange kWidthLeadBytes{0xE0, 0xFE};

// A font key packs the height scale in bits 0-7, the width scale in bits 8-15 and the size word in
// bits 16-31; these helpers read each part back.
uint8_t ScaleOf(uint32_t key, int shift) { return static_cast<uint8_t>(key >> shift); }
uint8_t HeightScale(uint32_t key) { return ScaleOf(key, 0); }
uint8_t WidthScale(uint32_t key) { return ScaleOf(key, 8); }
uint16_t SizeWord(uint32_t key) { return static_cast<uint16_t>(key >> 16); }
// Masks the style bits off the size word, leaving the size in tenths of a point, as the metric
// code below divides it by 720 per inch.
int32_t SizeOf(uint32_t key) { return SizeWord(key) & kFontSizeLimit; }

std::string_view FaceName(const char* face) {
  // strnlen caps the length, so a face buffer with no terminator still ends at kFaceNameSize.
  return std::string_view(face, strnlen(face, kFaceNameSize));
}

void CopyFace(char* target, std::string_view face) {
  // Zero-fills the whole buffer and copies at most kFaceNameSize - 1 bytes, so the name is always
  // terminated and a longer one is cut.
  std::memset(target, 0, kFaceNameSize);
  std::memcpy(target, face.data(), std::min<size_t>(face.size(), kFaceNameSize - 1));
}

bool IsAcceptedCharSet(uint8_t charSet) {
  return charSet == platform::ANSI_CHARSET || charSet == platform::SYMBOL_CHARSET ||
         charSet == platform::SHIFTJIS_CHARSET;
}

// The first TrueType face of that name in an accepted character set.
std::optional<LOGFONTA> FindTrueTypeFace(HDC dc, std::string_view face) {
  LOGFONTA filter;
  filter.lfCharSet = platform::DEFAULT_CHARSET;
  CopyFace(filter.lfFaceName, face);
  std::optional<LOGFONTA> found;
  platform::EnumFontFamiliesExA(
      dc, filter, [&](const LOGFONTA& font, const platform::TEXTMETRICA&, uint32_t type) {
        // Returning 1 goes on to the next face; returning 0 ends the enumeration at the first
        // match.
        if ((type & platform::TRUETYPE_FONTTYPE) == 0 || !IsAcceptedCharSet(font.lfCharSet)) {
          return 1;
        }
        found = font;
        return 0;
      });
  return found;
}

// Class of a face for replacement: 1 Mincho, 2 Gothic, 3 Pop, else 0.
int FaceClass(std::string_view face) {
  const auto contains = [face](const char* part) {
    return platform::FindDbcs(face, part) != std::string_view::npos;
  };
  // Mincho is tested first, so a name containing both a Mincho and a Gothic part counts as Mincho.
  if (contains(kFaceClassMincho)) return 1;
  if (contains(kFaceClassGothic) || contains(kFaceClassGothicHalfWidth)) return 2;
  if (contains(kFaceClassPop) || contains(kFaceClassPopHalfWidth)) return 3;
  return 0;
}

bool IsFixedPitch(const LOGFONTA& font) {
  // The low two bits hold the pitch.
  return (font.lfPitchAndFamily & 0x03) == platform::FIXED_PITCH;
}

int32_t Truncate(double value) { return static_cast<int32_t>(value); }

}  // namespace

uint16_t MakeSizeWord(int32_t size, bool bold, bool italic) {
  // Sizes outside 0..kFontSizeLimit are clamped, so the size stays within the part that SizeOf
  // reads back.
  const auto bits = static_cast<uint16_t>(std::clamp(size, 0, kFontSizeLimit));
  return static_cast<uint16_t>(bits | (italic ? kSizeWordItalic : 0) | (bold ? kSizeWordBold : 0));
}

uint32_t MakeFontKey(uint8_t heightScale, uint8_t widthScale, uint16_t sizeWord) {
  // A zero scale means full scale, so keys from formats that leave a scale unset match keys made
  // with 100; height 0, width 50 and size word 105 give 100 | 50 << 8 | 105 << 16.
  const uint32_t height = heightScale == 0 ? kFullScale : heightScale;
  const uint32_t width = widthScale == 0 ? kFullScale : widthScale;
  return height | (width << 8) | (static_cast<uint32_t>(sizeWord) << 16);
}

uint32_t FontKeyOf(const CharFormat& format) {
  return MakeFontKey(format.heightScale, format.widthScale,
                     MakeSizeWord(format.size, format.bold != 0, format.italic != 0));
}

// One enumerated face at one escapement, with its design metrics read at the EM square so that
// they are in font design units.
struct CFontTable::Entry {
  LOGFONTA logFont;   // as enumerated, with the escapement it was made for
  UniqueFont emFont;  // proportional faces only
  // emSquare, ascent and ascentDescent are in design units, and the first and last serve as
  // divisors in later metrics.
  int32_t emSquare = 0;
  int32_t ascentDescent = 0;
  int32_t widthA = 0;  // fixed-pitch faces only
  int32_t ascent = 0;
  // ABC widths of the punctuation and bracket ranges, filled only for fixed-pitch Shift-JIS faces,
  // in the slot order of PunctuationIndex.
  std::unique_ptr<std::array<platform::ABC, kPunctuationCount>> punctuation;
};

// One face at one size key, escapement and resolution; the pixel fields are at the key's dpi, and
// the twip fields are derived from them.
struct CFontTable::Realized {
  UniqueFont screenFont;
  UniqueFont deviceFont;
  uint32_t key = 0;
  int32_t entry = 0;
  int32_t dpiX = 0;
  int32_t dpiY = 0;
  int32_t escapement = 0;
  int32_t emPixels = 0;
  int32_t linePixels = 0;
  int32_t emWidthPixels = 0;
  int32_t lineHeight = 0;  // twips from here on
  int32_t emWidth = 0;
  int32_t fixedWidth = 0;
  int32_t ascent = 0;
  int32_t descent = 0;
};

CFontTable::CFontTable() {
  // These set capacity only; entries are held by pointer, so growth never moves an Entry or
  // Realized that a pointer refers to.
  entries_.reserve(50);
  realized_.reserve(200);
}

CFontTable::~CFontTable() = default;

// Finds a face by name and escapement, or else enumerates, probes, measures and appends it. A
// result of -1 means the face is not an accepted TrueType face or could not be measured, and
// nothing is added then.
int32_t CFontTable::FindOrAddEntry(const char* face, int32_t escapement) {
  const std::string_view name = FaceName(face);
  for (size_t i = 0; i < entries_.size(); ++i) {
    const LOGFONTA& known = entries_[i]->logFont;
    if (FaceName(known.lfFaceName) == name && known.lfEscapement == escapement) {
      return static_cast<int32_t>(i);
    }
  }
  HDC dc = platform::GetDesktopDC();
  const auto found = FindTrueTypeFace(dc, name);
  if (!found) return -1;
  auto entry = std::make_unique<Entry>();
  entry->logFont = *found;
  entry->logFont.lfEscapement = escapement;

  // Made once at a known height to learn the EM square, then at the EM
  // square itself so that every measurement is in design units.
  LOGFONTA probe = entry->logFont;
  probe.lfHeight = -kProbeEmHeight;
  UniqueFont font = platform::CreateFontIndirectA(probe);
  if (font == nullptr) return -1;
  platform::SelectObject(dc, font.get());
  platform::OUTLINETEXTMETRICA otm;
  if (!platform::GetOutlineTextMetricsA(dc, &otm)) return -1;
  probe.lfHeight = -static_cast<int32_t>(otm.otmEMSquare);
  font = platform::CreateFontIndirectA(probe);
  if (font == nullptr) return -1;
  platform::SelectObject(dc, font.get());
  platform::GetOutlineTextMetricsA(dc, &otm);
  entry->emSquare = static_cast<int32_t>(otm.otmEMSquare);
  entry->ascent = otm.otmAscent;
  entry->ascentDescent = otm.otmAscent + otm.otmDescent;
  // A face with no EM square or no height is rejected, since later metrics divide by both.
  if (entry->emSquare <= 0 || entry->ascentDescent <= 0) return -1;

  if (IsFixedPitch(entry->logFont)) {
    // Only fixed-pitch Shift-JIS faces keep punctuation widths, read while the EM-square font is
    // still selected; the first kCommaCount slots hold the punctuation range and the brackets
    // follow.
    if (entry->logFont.lfCharSet == platform::SHIFTJIS_CHARSET) {
      entry->punctuation = std::make_unique<std::array<platform::ABC, kPunctuationCount>>();
      platform::GetCharABCWidthsA(dc, kPunctuationFirst, kPunctuationLast,
                                  entry->punctuation->data());
      platform::GetCharABCWidthsA(dc, kBracketFirst, kBracketLast,
                                  entry->punctuation->data() + kCommaCount);
    }
    // widthA is the width of 'A' in design units, used later for fixed-pitch advance widths.
    platform::GetCharWidthA(dc, 'A', 'A', &entry->widthA);
  } else {
    // Only proportional faces keep the EM-square font, and its presence is what GetCharWidths
    // takes as proportional.
    entry->emFont = std::move(font);
  }
  entries_.push_back(std::move(entry));
  return static_cast<int32_t>(entries_.size() - 1);
}

UniqueFont CFontTable::CreateRealizedFont(HDC dc, const Realized& font, int32_t zoom,
                                          FaceRules rules) const {
  return MakeFont(dc, entries_[font.entry]->logFont, font.key, font.escapement, zoom, rules);
}

// Builds a font from an enumerated LOGFONT and a key: the key gives size, weight, italic and
// scales, and escapement replaces the stored one. kAsEnumerated keeps the name, other rules drop
// the one-character prefix of a vertical Shift-JIS face, and kShown also swaps Mincho for Gothic
// when minchoAsGothic_ is set.
UniqueFont CFontTable::MakeFont(HDC dc, LOGFONTA logFont, uint32_t key, int32_t escapement,
                                int32_t zoom, FaceRules rules) const {
  std::string_view face = FaceName(logFont.lfFaceName);
  // Vertical text turns the upright face by its escapement.
  if (rules != FaceRules::kAsEnumerated && logFont.lfCharSet == platform::SHIFTJIS_CHARSET &&
      IsVerticalFaceName(face)) {
    face.remove_prefix(1);
  }
  if (rules == FaceRules::kShown && minchoAsGothic_ != 0 && face == platform::kFaceMsMincho) {
    face = platform::kFaceMsGothic;
  }
  const std::string name(face);
  CopyFace(logFont.lfFaceName, name);

  const uint8_t heightScale = HeightScale(key);
  const uint8_t widthScale = WidthScale(key);
  const uint16_t sizeWord = SizeWord(key);
  const double size = SizeOf(key);
  // Each axis is the size scaled by its own percentage.
  const double sizeV = heightScale == kFullScale ? size : size * heightScale / 100;
  const double sizeH = widthScale == kFullScale ? size : size * widthScale / 100;
  // Tenths of a pixel, zoomed.
  const int32_t w =
      Truncate(platform::GetDeviceCaps(dc, platform::LOGPIXELSX) * sizeH / kPointsPerInch) * zoom;
  const int32_t h =
      Truncate(platform::GetDeviceCaps(dc, platform::LOGPIXELSY) * sizeV / kPointsPerInch) * zoom;
  // h is in tenths of a pixel, so this rounds it to whole pixels. For size 105 at 96 dpi and zoom
  // 1, h = 140 and lfHeight = -14, where the negative sign asks for character height.
  logFont.lfHeight = -Truncate(std::abs(h) * 0.1 + 0.5);
  logFont.lfWidth = 0;
  logFont.lfWeight = (sizeWord & kSizeWordBold) != 0 ? platform::FW_BOLD : platform::FW_NORMAL;
  logFont.lfItalic = (sizeWord & kSizeWordItalic) != 0 ? 1 : 0;
  logFont.lfUnderline = 0;
  logFont.lfStrikeOut = 0;
  logFont.lfEscapement = escapement;
  UniqueFont created = platform::CreateFontIndirectA(logFont);
  // Unscaled fonts keep this first creation; an h of zero also returns here, before the division
  // by h below.
  if (created == nullptr || (heightScale == kFullScale && widthScale == kFullScale) || h == 0) {
    return created;
  }
  // Scaled fonts are measured once and made again at the width that
  // stretches their average character in proportion.
  platform::SelectObject(dc, created.get());
  platform::TEXTMETRICA tm;
  if (!platform::GetTextMetricsA(dc, &tm)) return created;
  // Stretches the average character width by w/h. A width scale of 50 at size 105 and 96 dpi gives
  // w = 70 and h = 140, so an average width of 7 becomes an lfWidth of 4.
  logFont.lfWidth =
      Truncate(std::abs(w) * static_cast<double>(tm.tmAveCharWidth) / std::abs(h) + 0.5);
  return platform::CreateFontIndirectA(logFont);
}

// Returns the screen font for a face, key, escapement and resolution, realizing and caching it on
// first use, and writes its cache index to realized when that is given. Returns null if the face
// cannot be found or the font cannot be made.
HFONT CFontTable::GetFontEntry(int32_t dpiX, int32_t dpiY, const char* face, uint32_t key,
                               int32_t* realized, int32_t escapement) {
  const int32_t entryIndex = FindOrAddEntry(face, escapement);
  if (entryIndex < 0) return nullptr;
  // Turns zero scales into 100 so that equivalent keys share one cache slot.
  key = MakeFontKey(HeightScale(key), WidthScale(key), SizeWord(key));
  for (size_t i = 0; i < realized_.size(); ++i) {
    Realized& known = *realized_[i];
    if (known.key == key && known.entry == entryIndex && known.escapement == escapement &&
        known.dpiX == dpiX && known.dpiY == dpiY) {
      // A screen font dropped by ReleaseFonts is remade on the next lookup.
      if (known.screenFont == nullptr) {
        known.screenFont =
            CreateRealizedFont(platform::GetDesktopDC(), known, zoom_, FaceRules::kShown);
      }
      if (realized != nullptr) *realized = static_cast<int32_t>(i);
      return known.screenFont.get();
    }
  }

  auto font = std::make_unique<Realized>();
  font->key = key;
  font->entry = entryIndex;
  font->dpiX = dpiX;
  font->dpiY = dpiY;
  font->escapement = escapement;
  font->screenFont = CreateRealizedFont(platform::GetDesktopDC(), *font, zoom_, FaceRules::kShown);
  if (font->screenFont == nullptr) return nullptr;

  const Entry& entry = *entries_[entryIndex];
  const int32_t size = SizeOf(key);
  const uint8_t heightScale = HeightScale(key);
  const uint8_t widthScale = WidthScale(key);
  // Size is in tenths of a point, so size 105 at 96 dpi gives 14 pixels per em. With emSquare 2048
  // and ascentDescent 2400, linePixels is 16 and lineHeight is 16 * 1440 / 96 = 240 twips.
  font->emPixels = MulDiv(size, dpiY, kTenthPointsPerInch);
  font->linePixels = MulDiv(font->emPixels, entry.ascentDescent, entry.emSquare);
  // A scaled height splits the scaled em rather than the full line, so ascent plus descent can
  // then differ from lineHeight.
  const int32_t ascentBase =
      heightScale == kFullScale ? font->linePixels
                                : MulDiv(MulDiv(size, heightScale, 100), dpiY, kTenthPointsPerInch);
  // The split follows the face's ascent share: an ascent of 1800 out of 2400 on 16 pixels gives 12
  // and 4 pixels, which are 180 and 60 twips at 96 dpi.
  const int32_t ascentPixels = MulDiv(ascentBase, entry.ascent, entry.ascentDescent);
  const int32_t descentPixels = ascentBase - ascentPixels;
  font->lineHeight = MulDiv(font->linePixels, kTwipsPerInch, dpiY);
  font->ascent = MulDiv(ascentPixels, kTwipsPerInch, dpiY);
  font->descent = MulDiv(descentPixels, kTwipsPerInch, dpiY);
  font->emWidthPixels = widthScale == kFullScale
                            ? font->emPixels
                            : MulDiv(MulDiv(size, widthScale, 100), dpiY, kTenthPointsPerInch);
  // The width in twips uses dpiX, although the pixel count itself was taken at dpiY.
  font->emWidth = MulDiv(font->emWidthPixels, kTwipsPerInch, dpiX);
  if (IsFixedPitch(entry.logFont)) {
    // widthA is in design units, so this scales the em width by the share of 'A' in the EM square.
    font->fixedWidth = MulDiv(font->emWidth, entry.widthA, entry.emSquare);
  }
  realized_.push_back(std::move(font));
  if (realized != nullptr) *realized = static_cast<int32_t>(realized_.size() - 1);
  return realized_.back()->screenFont.get();
}

// Returns null for any index outside the cache; every query that takes an index goes through here.
const CFontTable::Realized* CFontTable::Find(int32_t index) const {
  if (index < 0 || index >= RealizedCount()) return nullptr;
  return realized_[index].get();
}

void CFontTable::Describe(const Realized& font, FontInfo* info, LOGFONTA* logFont) const {
  const Entry& entry = *entries_[font.entry];
  // The LOGFONT is written even when info is null.
  if (logFont != nullptr) *logFont = entry.logFont;
  if (info == nullptr) return;
  *info = FontInfo{};
  CopyFace(info->face, FaceName(entry.logFont.lfFaceName));
  const uint16_t sizeWord = SizeWord(font.key);
  info->size = SizeOf(font.key);
  info->heightScale = HeightScale(font.key);
  info->widthScale = WidthScale(font.key);
  info->bold = (sizeWord & kSizeWordBold) != 0 ? 1 : 0;
  info->italic = (sizeWord & kSizeWordItalic) != 0 ? 1 : 0;
  info->lineHeight = font.lineHeight;
  info->ascent = font.ascent;
  info->descent = font.descent;
  info->charSet = entry.logFont.lfCharSet;
}

HFONT CFontTable::GetEntryMetrics(int32_t index, FontInfo* info, LOGFONTA* logFont) const {
  const Realized* font = Find(index);
  if (font == nullptr) return nullptr;
  Describe(*font, info, logFont);
  return font->screenFont.get();
}

HFONT CFontTable::GetDeviceEntryMetrics(int32_t index, FontInfo* info, LOGFONTA* logFont) const {
  const Realized* font = Find(index);
  if (font == nullptr) return nullptr;
  Describe(*font, info, logFont);
  // Returns null unless RealizeForDevice has run since the last ReleaseDeviceFonts.
  return font->deviceFont.get();
}

UniqueFont CFontTable::CreateFontForFace(HDC dc, const char* face, uint16_t sizeWord,
                                         int32_t escapement, bool useZoom) const {
  const auto found = FindTrueTypeFace(dc, FaceName(face));
  if (!found) return nullptr;
  // Keeps only the size, dropping the style bits, and uses full scales; the zoom is 1 unless
  // useZoom asks for it.
  const uint16_t sizeOnly = sizeWord & kFontSizeLimit;
  return MakeFont(dc, *found, MakeFontKey(kFullScale, kFullScale, sizeOnly), escapement,
                  useZoom ? zoom_ : 1, FaceRules::kAsEnumerated);
}

UniqueFont CFontTable::CreateFontFromFormat(HDC dc, const CharFormat& format, bool useZoom) const {
  const auto found = FindTrueTypeFace(dc, FaceName(format.face));
  if (!found) return nullptr;
  return MakeFont(dc, *found, FontKeyOf(format), 0, useZoom ? zoom_ : 1, FaceRules::kAsEnumerated);
}

void CFontTable::SetZoom(int32_t zoom) {
  // Only a real change remakes every screen font.
  if (zoom == zoom_) return;
  zoom_ = zoom;
  RebuildScreenFonts();
}

void CFontTable::SetMinchoAsGothic(int32_t flag) {
  if (flag == minchoAsGothic_) return;
  minchoAsGothic_ = flag;
  RebuildScreenFonts();
}

void CFontTable::RebuildScreenFonts() {
  HDC dc = platform::GetDesktopDC();
  for (auto& font : realized_) {
    // Releases the old font before making the new one.
    font->screenFont.reset();
    font->screenFont = CreateRealizedFont(dc, *font, zoom_, FaceRules::kShown);
  }
}

void CFontTable::RealizeForDevice(HDC dc) {
  for (auto& font : realized_) {
    // Device fonts use no zoom and kPrinted rules, which drop the vertical prefix but never swap
    // Mincho for Gothic.
    font->deviceFont = CreateRealizedFont(dc, *font, 1, FaceRules::kPrinted);
  }
}

void CFontTable::ReleaseDeviceFonts() {
  for (auto& font : realized_) font->deviceFont.reset();
}

void CFontTable::ReleaseFonts() {
  for (auto& font : realized_) font->screenFont.reset();
}

// Fixed-pitch fonts use their measured 'A' width. Others use half the em, rounded up in pixels: 15
// pixels at 96 dpi give 8 pixels, which is 120 twips.
int32_t CFontTable::HalfWidth(const Realized& font) const {
  if (font.fixedWidth != 0) return font.fixedWidth;
  return MulDiv((font.emWidthPixels + 1) / 2, kTwipsPerInch, font.dpiX);
}

int32_t CFontTable::MeasureProportional(const Entry& entry, const Realized& font, uint16_t code,
                                        int32_t fallback) const {
  HDC dc = platform::GetDesktopDC();
  platform::SelectObject(dc, entry.emFont.get());
  int32_t design = 0;
  // A failed measurement returns the caller's fallback width.
  if (!platform::GetCharWidthA(dc, code, code, &design)) return fallback;
  // Scaled by the width the font is drawn at, so that a narrowed face
  // measures as narrow as it draws.
  return MulDiv(MulDiv(design, font.emWidthPixels, entry.emSquare), kTwipsPerInch, font.dpiX);
}

// Fills one twip width per byte. A double-byte character gets its width on the lead byte and 0 on
// the trail, so a span's width is the sum of its entries. An unknown index fills zeros.
void CFontTable::GetCharWidths(int32_t index, const char* bytes, int32_t length,
                               int32_t* widths) const {
  if (length <= 0) return;
  const Realized* font = Find(index);
  if (font == nullptr) {
    std::fill_n(widths, length, 0);
    return;
  }
  const Entry& entry = *entries_[font->entry];
  const int32_t full = font->emWidth;
  const int32_t half = HalfWidth(*font);
  const bool proportional = entry.emFont != nullptr;
  // A proportional face measures CP932 characters as they are drawn, in
  // any set but the symbol set: in a Latin face a Japanese character is
  // one character, drawn from a face that has it.
  const bool sjis = entry.logFont.lfCharSet == platform::SHIFTJIS_CHARSET ||
                    (proportional && entry.logFont.lfCharSet != platform::SYMBOL_CHARSET);
  for (int32_t i = 0; i < length; ++i) {
    const auto byte = static_cast<uint8_t>(bytes[i]);
    // A lead byte at the very end has no trail to take: it counts as a
    // single byte rather than reaching past the buffer.
    if (sjis && platform::IsLeadByte(byte, kWidthLeadBytes) && i + 1 < length) {
      const uint16_t code = platform::CharCode(byte, static_cast<uint8_t>(bytes[i + 1]));
      // Codes from kKanjiFirst up take the full em width without measuring, and fixed-pitch faces
      // use the full width for every double-byte character.
      widths[i] =
          proportional && code < kKanjiFirst ? MeasureProportional(entry, *font, code, full) : full;
      widths[++i] = 0;
      continue;
    }
    // Single bytes are measured in proportional faces and take the half width in fixed-pitch ones.
    widths[i] = proportional ? MeasureProportional(entry, *font, byte, half) : half;
  }
}

int32_t CFontTable::GetCharWidth(int32_t index, uint16_t code) const {
  char bytes[2];
  int32_t widths[2] = {};
  int32_t length = 0;
  // A code above 0xFF is split into lead and trail bytes; summing both widths works because the
  // trail gets 0.
  if (code > 0xFF) bytes[length++] = static_cast<char>(code >> 8);
  bytes[length++] = static_cast<char>(code & 0xFF);
  GetCharWidths(index, bytes, length, widths);
  return widths[0] + widths[1];
}

// Maps a code to a 1-based slot in the punctuation array, or 0 for none: kPunctuationFirst is slot
// 1 and kBracketFirst is slot kCommaCount + 1, which is 5.
int CFontTable::PunctuationIndex(uint16_t code) {
  if (code >= kPunctuationFirst && code <= kPunctuationLast) return code - kPunctuationFirst + 1;
  if (code >= kBracketFirst && code <= kBracketLast) return code - kBracketFirst + kCommaCount + 1;
  return 0;
}

// Returns 1 with the blank space of a listed punctuation mark in twips. Returns 0 when the code is
// not listed, the index is unknown, or the face has no punctuation table.
int CFontTable::GetPunctuationSpace(int32_t index, uint16_t code, int32_t* blank) const {
  const int slot = PunctuationIndex(code);
  const Realized* font = Find(index);
  if (slot == 0 || font == nullptr) return 0;
  const Entry& entry = *entries_[font->entry];
  if (entry.punctuation == nullptr) return 0;
  const platform::ABC& abc = (*entry.punctuation)[slot - 1];
  const auto scaled = [&](int32_t design) {
    return MulDiv(std::abs(design), font->emWidth, entry.emSquare);
  };
  // A negative C width gives a positive blank and a negative A width a negative one, each its
  // magnitude scaled from design units to the em width; C is tested first.
  if (abc.abcC < 0) {
    *blank = scaled(abc.abcC);
  } else if (abc.abcA < 0) {
    *blank = -scaled(abc.abcA);
  } else {
    *blank = 0;
  }
  return 1;
}

// Leaves face as it is and returns 1 if it names an accepted TrueType face. Otherwise it writes a
// replacement in the given character set into face and returns 1, or returns 0 if none is found.
int CFontTable::ResolveFontFace(HDC dc, char* face, uint8_t charSet, uint8_t pitchAndFamily) {
  const std::string_view wanted = FaceName(face);
  if (FindTrueTypeFace(dc, wanted)) return 1;
  const int wantedClass = FaceClass(wanted);
  const bool vertical = IsVerticalFaceName(wanted);
  // Tries the requested pitch and family first, then any pitch, and ends at the first pass that
  // finds a candidate.
  for (const uint8_t pitch : {pitchAndFamily, uint8_t{0}}) {
    std::string first;
    std::string sameClass;
    LOGFONTA filter;
    filter.lfCharSet = charSet;
    platform::EnumFontFamiliesExA(
        dc, filter, [&](const LOGFONTA& font, const platform::TEXTMETRICA&, uint32_t type) {
          const std::string_view name = FaceName(font.lfFaceName);
          // Candidates must be TrueType, must match the pitch when one is set, and must be
          // vertical exactly when the wanted face is.
          if ((type & platform::TRUETYPE_FONTTYPE) == 0 ||
              (pitch != 0 && font.lfPitchAndFamily != pitch) ||
              IsVerticalFaceName(name) != vertical) {
            return 1;
          }
          if (first.empty()) first = name;
          // A face of the wanted class ends the search; with no class, the first candidate wins.
          if (wantedClass != 0 && FaceClass(name) == wantedClass) {
            sameClass = name;
            return 0;
          }
          return 1;
        });
    const std::string& chosen = sameClass.empty() ? first : sameClass;
    if (!chosen.empty()) {
      CopyFace(face, chosen);
      return 1;
    }
  }
  return 0;
}

// Reports whether the vertical form of face exists in any character set, adding the prefix when
// face lacks it; with writeBack, the vertical name replaces face.
bool CFontTable::FaceExists(HDC dc, char* face, bool writeBack) {
  std::string vertical(FaceName(face));
  if (!IsVerticalFaceName(vertical))
    vertical.insert(vertical.begin(), platform::kVerticalFacePrefix);
  LOGFONTA filter;
  filter.lfCharSet = platform::DEFAULT_CHARSET;
  CopyFace(filter.lfFaceName, vertical);
  bool exists = false;
  platform::EnumFontFamiliesExA(dc, filter,
                                [&](const LOGFONTA&, const platform::TEXTMETRICA&, uint32_t) {
                                  exists = true;
                                  return 0;
                                });
  if (exists && writeBack) CopyFace(face, vertical);
  return exists;
}

namespace {

// The desktop's two tables: each test's desktop starts with fresh ones,
// over whatever font service it installs.
struct FontTables {
  static constexpr platform::DesktopSlot kSlot = platform::DesktopSlot::kFontTables;
  CFontTable view;
  CFontTable renderer;
};

// Each desktop holds its own pair, so the view and the renderer cache faces and fonts separately.
FontTables& Tables() { return platform::Desktop::Current().Get<FontTables>(); }

}  // namespace

CFontTable& ViewFontTable() { return Tables().view; }
CFontTable& RendererFontTable() { return Tables().renderer; }
