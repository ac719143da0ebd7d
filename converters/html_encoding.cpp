#include "converters/html_encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <optional>

namespace converters::html {
namespace {

constexpr char kUtf8[] = "UTF-8";
constexpr char kCp932[] = "CP932";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigMark = "\xFE\xFF";
// U+FFFD, the character that stands for what could not be read.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// How far into the page, and only before its body, a declaration counts.
constexpr size_t kDeclarationReach = 64 * 1024;
constexpr std::string_view kCharset = "charset";
constexpr size_t kIconvChunk = 64 * 1024;
// An undeclared page reads as UTF-8 when its bytes hold this many of
// UTF-8's characters of two bytes or more for each byte that is none:
// Japanese in Shift_JIS read as UTF-8 is almost all bytes of no
// character, a UTF-8 page with a stray bad byte the other way round.
constexpr size_t kUtf8CharactersPerBadByte = 2;

struct Alias {
  std::string_view declared;
  const char* encoding;
};
constexpr Alias kAliases[] = {
    {"shift_jis", kCp932},
    {"shift-jis", kCp932},
    {"sjis", kCp932},
    {"x-sjis", kCp932},
    {"ms_kanji", kCp932},
    {"csshiftjis", kCp932},
    {"windows-31j", kCp932},
    {"cp932", kCp932},
    {"ms932", kCp932},
    {"utf-8", kUtf8},
    {"utf8", kUtf8},
    // A page whose <meta> could be read in ASCII is no UTF-16, whatever
    // the <meta> says.
    {"utf-16", kUtf8},
    {"utf-16le", kUtf8},
    {"utf-16be", kUtf8},
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool IsNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == '.' ||
         c == ':';
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// The charset a <meta> of the page's head declares, lower-cased, in
// either form ("<meta charset=...>" or the http-equiv's content); empty
// when there is none.
std::string DeclaredCharset(std::string_view bytes) {
  const std::string start = Lower(bytes.substr(0, kDeclarationReach));
  const std::string_view head = std::string_view(start).substr(0, start.find("<body"));
  for (size_t meta = head.find("<meta"); meta != std::string_view::npos;
       meta = head.find("<meta", meta + 1)) {
    const std::string_view tag = head.substr(meta, head.find('>', meta) - meta);
    const size_t charset = tag.find(kCharset);
    if (charset == std::string_view::npos) continue;
    size_t at = charset + kCharset.size();
    while (at < tag.size() && IsBlank(tag[at])) ++at;
    if (at >= tag.size() || tag[at] != '=') continue;
    ++at;
    while (at < tag.size() && (IsBlank(tag[at]) || tag[at] == '"' || tag[at] == '\'')) ++at;
    size_t end = at;
    while (end < tag.size() && IsNameCharacter(tag[end])) ++end;
    if (end > at) return std::string(tag.substr(at, end - at));
  }
  return {};
}

const char* EncodingOfDeclared(const std::string& declared) {
  for (const Alias& alias : kAliases)
    if (alias.declared == declared) return alias.encoding;
  return declared.c_str();
}

// The length of the UTF-8 character at the start of `bytes`, 0 when no
// well-formed character starts there.
size_t Utf8CharacterLength(std::string_view bytes) {
  const auto at = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  const uint8_t lead = at(0);
  if (lead < 0x80) return 1;
  size_t length = 0;
  uint8_t low = 0x80;
  uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  if (bytes.size() < length || at(1) < low || at(1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (at(i) < 0x80 || at(i) > 0xBF) return 0;
  return length;
}

struct Utf8Reading {
  std::string text;
  size_t longCharacters = 0;  // of two bytes or more
  size_t badBytes = 0;

  bool LooksLikeUtf8() const {
    return badBytes == 0 || longCharacters >= kUtf8CharactersPerBadByte * badBytes;
  }
};

Utf8Reading ReadUtf8(std::string_view bytes) {
  Utf8Reading reading;
  reading.text.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size();) {
    const size_t length = Utf8CharacterLength(bytes.substr(at));
    if (length == 0 || bytes[at] == '\0') {
      if (length == 0) ++reading.badBytes;
      reading.text += kReplacement;
      ++at;
      continue;
    }
    if (length > 1) ++reading.longCharacters;
    reading.text.append(bytes.substr(at, length));
    at += length;
  }
  return reading;
}

std::string WithoutZeroBytes(std::string text) {
  if (text.find('\0') == std::string::npos) return text;
  std::string clean;
  clean.reserve(text.size());
  for (const char c : text) {
    if (c == '\0') {
      clean += kReplacement;
    } else {
      clean += c;
    }
  }
  return clean;
}

// The bytes read in `encoding` through iconv; none when iconv does not
// know it.
std::optional<std::string> ReadWith(const char* encoding, std::string_view bytes) {
  const iconv_t converter = iconv_open(kUtf8, encoding);
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string text;
  text.reserve(bytes.size());
  char chunk[kIconvChunk];
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  const auto write = [&](char* const* inPointer, size_t* inBytes) {
    char* out = chunk;
    size_t outLeft = sizeof chunk;
    const size_t result = iconv(converter, const_cast<char**>(inPointer), inBytes, &out, &outLeft);
    text.append(chunk, static_cast<size_t>(out - chunk));
    return result != static_cast<size_t>(-1) || errno == E2BIG;
  };
  while (inLeft > 0) {
    if (write(&in, &inLeft)) continue;
    // A byte that does not read, or a character the page ends inside.
    text += kReplacement;
    ++in;
    --inLeft;
  }
  write(nullptr, nullptr);
  iconv_close(converter);
  return WithoutZeroBytes(std::move(text));
}

}  // namespace

std::string PageToUtf8(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Mark)) return ReadUtf8(bytes.substr(kUtf8Mark.size())).text;
  if (bytes.starts_with(kUtf16LittleMark))
    return ReadWith("UTF-16LE", bytes.substr(kUtf16LittleMark.size())).value_or(std::string());
  if (bytes.starts_with(kUtf16BigMark))
    return ReadWith("UTF-16BE", bytes.substr(kUtf16BigMark.size())).value_or(std::string());
  const std::string declared = DeclaredCharset(bytes);
  if (!declared.empty()) {
    const char* encoding = EncodingOfDeclared(declared);
    if (encoding == kUtf8) return ReadUtf8(bytes).text;
    if (std::optional<std::string> text = ReadWith(encoding, bytes)) return *std::move(text);
  }
  Utf8Reading utf8 = ReadUtf8(bytes);
  if (utf8.LooksLikeUtf8()) return std::move(utf8.text);
  return ReadWith(kCp932, bytes).value_or(std::move(utf8.text));
}

}  // namespace converters::html
