/*
 * Converts text between the code page 932 byte encoding and UTF-16 for the MultiByteToWideChar and
 * WideCharToMultiByte entry points, going through UTF-8 in both directions. Bytes pass through
 * SjisToUtf8 and then Utf8ToUtf16; wide units pass through Utf16ToUtf8 and then Utf8ToSjis. Units
 * picks the input span, keeping the terminator when the length is negative. Deliver applies the
 * size-query and whole-result-must-fit rules that both entry points share. If any stage yields
 * nullopt, the entry point returns 0.
 */
#include "platform/wide_char.h"

#include <cstring>
#include <optional>
#include <string>

#include "platform/sjis.h"

namespace platform {

namespace {

constexpr char32_t kSurrogateFirst = 0xD800;
constexpr char32_t kLowSurrogateFirst = 0xDC00;
constexpr char32_t kSurrogateLast = 0xDFFF;
constexpr char32_t kPlaneSize = 0x10000;

// Both accepted code pages take the same conversion path, since the code page is not consulted
// again after this check.
bool KnownCodePage(UINT codePage) { return codePage == CP_ACP || codePage == kCodePage932; }

std::optional<std::u16string> Utf8ToUtf16(const std::string& utf8) {
  std::u16string wide;
  for (size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    // The sequence length comes from the lead byte alone: below 0x80 is one byte, below 0xE0 two,
    // below 0xF0 three, and anything else four.
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // A sequence cut off by the end of the input fails the whole conversion rather than being
    // dropped.
    if (at + length > utf8.size()) return std::nullopt;
    // The mask keeps the lead byte's payload bits: 0x7F>>2 = 0x1F for two bytes, 0x7F>>3 = 0x0F
    // for three, and 0x7F>>4 = 0x07 for four.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i)
      code = (code << 6) | (static_cast<unsigned char>(utf8[at + i]) & 0x3F);
    // For example, U+1F600 minus 0x10000 is 0xF600, which gives a high unit of 0xD800+0x3D =
    // 0xD83D and a low unit of 0xDC00+0x200 = 0xDE00.
    if (code >= kPlaneSize) {
      code -= kPlaneSize;
      wide += static_cast<char16_t>(kSurrogateFirst + (code >> 10));
      wide += static_cast<char16_t>(kLowSurrogateFirst + (code & 0x3FF));
    } else {
      wide += static_cast<char16_t>(code);
    }
    at += length;
  }
  return wide;
}

std::optional<std::string> Utf16ToUtf8(const std::u16string& wide) {
  std::string utf8;
  for (size_t at = 0; at < wide.size(); ++at) {
    char32_t code = wide[at];
    if (code >= kSurrogateFirst && code <= kSurrogateLast) {
      // A low surrogate with no high one before it, or a high surrogate as the final unit, fails
      // the conversion.
      if (code >= kLowSurrogateFirst || at + 1 >= wide.size()) return std::nullopt;
      // For example, D83D DE00 gives 0x10000 + (0x3D<<10) + 0x200 = 0x1F600.
      code = kPlaneSize + ((code - kSurrogateFirst) << 10) + (wide[++at] - kLowSurrogateFirst);
    }
    // The encoded length follows the code point's range: one byte below 0x80, two below 0x800,
    // three below 0x10000, and four above that.
    if (code < 0x80) {
      utf8 += static_cast<char>(code);
    } else if (code < 0x800) {
      utf8 += static_cast<char>(0xC0 | (code >> 6));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < kPlaneSize) {
      utf8 += static_cast<char>(0xE0 | (code >> 12));
      utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      utf8 += static_cast<char>(0xF0 | (code >> 18));
      utf8 += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return utf8;
}

// The units of the text, with its NUL when `length` is -1.
template <typename Char>
std::basic_string<Char> Units(const Char* text, int length) {
  if (length >= 0) return std::basic_string<Char>(text, static_cast<size_t>(length));
  // Any negative length, not only -1, measures up to the NUL and keeps it, so the output is
  // terminated too and the returned count includes the terminator.
  return std::basic_string<Char>(text, std::char_traits<Char>::length(text) + 1);
}

// A size of 0 is a query that returns the units needed and writes nothing. Otherwise the whole
// result must fit, or 0 is returned with nothing written; output is never truncated.
template <typename Char>
int Deliver(const std::basic_string<Char>& converted, Char* out, int size) {
  const int needed = static_cast<int>(converted.size());
  if (size == 0) return needed;
  if (out == nullptr || size < needed) return 0;
  std::memcpy(out, converted.data(), converted.size() * sizeof(Char));
  return needed;
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD, const char* text, int length, WCHAR* wide, int size) {
  // The flags argument is ignored. Null input or a negative size fails with 0.
  if (!KnownCodePage(codePage) || text == nullptr || size < 0) return 0;
  const std::optional<std::string> utf8 = SjisToUtf8(Units(text, length));
  const std::optional<std::u16string> converted = utf8 ? Utf8ToUtf16(*utf8) : std::nullopt;
  return converted ? Deliver(*converted, wide, size) : 0;
}

int WideCharToMultiByte(UINT codePage, DWORD, const WCHAR* wide, int length, char* text, int size,
                        const char*, int* usedDefault) {
  // usedDefault is cleared before any check and is never set to anything else here; the
  // default-character argument is ignored.
  if (usedDefault != nullptr) *usedDefault = 0;
  if (!KnownCodePage(codePage) || wide == nullptr || size < 0) return 0;
  const std::optional<std::string> utf8 = Utf16ToUtf8(Units(wide, length));
  const std::optional<std::string> converted = utf8 ? Utf8ToSjis(*utf8) : std::nullopt;
  return converted ? Deliver(*converted, text, size) : 0;
}

}  // namespace platform
