/*
 * Converts one hive of a MemoryRegistry to and from a line-based text form. Key paths, value names
 * and strings are CP932 in memory. Encode writes each character as UTF-8 when it converts both
 * ways exactly, and as %XX escapes otherwise; Decode reverses this. FormatRegistryText writes a
 * header, then a "[path]" section for each key that has values or no subkeys, each followed by
 * "name=type:data" lines. ParseRegistryText reads such text back: it creates each section's key,
 * writes its values in one batch and reports whether every line was accepted.
 */
#include "platform/registry_text.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "platform/sjis.h"

namespace platform {
namespace {

// Starts with '#', so the parser skips it as a comment.
constexpr char kHeader[] = "# Lexora registry\n";
constexpr char kEscape = '%';
constexpr char kStringType[] = "string:";
constexpr char kDwordType[] = "dword:";
constexpr char kBinaryType[] = "binary:";
// DWORDs are written as exactly eight lowercase hex digits; parsing accepts one to eight, so no
// value can overflow.
constexpr size_t kDwordDigits = 8;
constexpr uint8_t kFirstNonAscii = 0x80;
constexpr uint8_t kDelete = 0x7F;

// Which bytes of a text must be escaped where it stands.
enum class Field { kSection, kValueName, kString };

// Control bytes, DEL and '%' are escaped everywhere, so a line never breaks and '%' always starts
// an escape. In a section ']' would end the path early, and in a value name '=' would split the
// line. A leading '[' or '#' in a name would read as a section or a comment, so "#x" is written
// "%23x". Strings need nothing more, because everything after the first '=' is the value.
bool MustEscape(uint8_t byte, Field field, bool first) {
  if (byte < 0x20 || byte == kDelete || byte == kEscape) return true;
  switch (field) {
    case Field::kSection:
      return byte == ']';
    case Field::kValueName:
      return byte == '=' || (first && (byte == '[' || byte == '#'));
    case Field::kString:
      return false;
  }
  return false;
}

// Every byte becomes an uppercase pair, so bytes 81 40 become "%81%40".
void AppendEscaped(std::string& out, std::string_view bytes) {
  for (const char byte : bytes) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%%%02X", static_cast<uint8_t>(byte));
    out += digits;
  }
}

// The UTF-8 form of one CP932 character when it converts both ways to the
// same bytes.
std::optional<std::string> ExactUtf8(std::string_view character) {
  std::optional<std::string> utf8 = SjisToUtf8(character);
  if (!utf8 || Utf8ToSjis(*utf8) != character) return std::nullopt;
  return utf8;
}

// Steps by whole characters with CharLengthAt, so a trail byte is never mistaken for ']', '=' or
// '%'.
std::string Encode(std::string_view sjis, Field field) {
  std::string out;
  for (size_t at = 0; at < sjis.size();) {
    const size_t length = CharLengthAt(sjis, at);
    const std::string_view character = sjis.substr(at, length);
    const auto byte = static_cast<uint8_t>(character[0]);
    if (length == 1 && byte < kFirstNonAscii) {
      if (MustEscape(byte, field, at == 0))
        AppendEscaped(out, character);
      else
        out += character;
    } else if (std::optional<std::string> utf8 = ExactUtf8(character)) {
      out += *utf8;
    } else {
      AppendEscaped(out, character);
    }
    at += length;
  }
  return out;
}

int HexDigit(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;
}

std::optional<uint8_t> HexByte(std::string_view digits) {
  if (digits.size() != 2) return std::nullopt;
  const int high = HexDigit(digits[0]);
  const int low = HexDigit(digits[1]);
  if (high < 0 || low < 0) return std::nullopt;
  return static_cast<uint8_t>(high * 16 + low);
}

// Back to CP932: runs of UTF-8 are converted, an escaped byte is taken as
// it is.
std::optional<std::string> Decode(std::string_view text) {
  std::string out;
  std::string run;
  auto flush = [&] {
    std::optional<std::string> sjis = Utf8ToSjis(run);
    if (!sjis) return false;
    out += *sjis;
    run.clear();
    return true;
  };
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] != kEscape) {
      run += text[at];
      continue;
    }
    const std::optional<uint8_t> byte = HexByte(text.substr(at + 1, 2));
    if (!byte) return std::nullopt;
    // Together with the loop's step this moves past all three characters of the escape.
    at += 2;
    if (*byte < kFirstNonAscii) {
      run += static_cast<char>(*byte);
    } else {
      if (!flush()) return std::nullopt;
      out += static_cast<char>(*byte);
    }
  }
  if (!flush()) return std::nullopt;
  return out;
}

std::string FormatValue(const RegistryValue& value) {
  if (const std::string* text = std::get_if<std::string>(&value))
    return kStringType + Encode(*text, Field::kString);
  if (const DWORD* number = std::get_if<DWORD>(&value)) {
    char digits[kDwordDigits + 1];
    std::snprintf(digits, sizeof digits, "%08x", *number);
    return kDwordType + std::string(digits);
  }
  std::string out = kBinaryType;
  for (const uint8_t byte : std::get<RegistryBinary>(value)) {
    char digits[4];
    // No space goes before the first byte, since out is still only the prefix: bytes 01 AB give
    // "binary:01 ab", and no bytes give "binary:".
    std::snprintf(digits, sizeof digits, out.size() == sizeof kBinaryType - 1 ? "%02x" : " %02x",
                  byte);
    out += digits;
  }
  return out;
}

// A section for a key that holds values or no subkeys; the keys above it
// are implied.
void FormatKey(std::string_view path, bool hasSubkeys, const std::vector<RegistryEntry>& values,
               std::string& out) {
  // A key with subkeys but no values is left out, because its subkeys' sections recreate it when
  // parsed. An empty leaf keeps its section so it survives, and the root appears as "[]" only when
  // it has values.
  if (values.empty() && (hasSubkeys || path.empty())) return;
  out += '[';
  out += Encode(path, Field::kSection);
  out += "]\n";
  for (const RegistryEntry& value : values) {
    out += Encode(value.name, Field::kValueName);
    out += '=';
    out += FormatValue(value.data);
    out += '\n';
  }
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

std::optional<DWORD> ParseDword(std::string_view digits) {
  if (digits.empty() || digits.size() > kDwordDigits) return std::nullopt;
  DWORD number = 0;
  for (const char digit : digits) {
    const int value = HexDigit(digit);
    if (value < 0) return std::nullopt;
    number = number * 16 + static_cast<DWORD>(value);
  }
  return number;
}

// Pairs stand every three characters with exactly one space between them: "01 ab" parses, while
// "01  ab" and "01 " fail. An empty text gives no bytes.
std::optional<RegistryBinary> ParseBinary(std::string_view text) {
  RegistryBinary bytes;
  for (size_t at = 0; at < text.size(); at += 3) {
    if (at > 0 && text[at - 1] != ' ') return std::nullopt;
    const std::optional<uint8_t> byte = HexByte(text.substr(at, 2));
    if (!byte) return std::nullopt;
    bytes.push_back(*byte);
  }
  return bytes;
}

// The prefix picks the parser, and an unknown type fails.
std::optional<RegistryValue> ParseValue(std::string_view text) {
  if (StartsWith(text, kStringType)) {
    std::optional<std::string> value = Decode(text.substr(sizeof kStringType - 1));
    if (!value) return std::nullopt;
    return RegistryValue(std::move(*value));
  }
  if (StartsWith(text, kDwordType)) {
    std::optional<DWORD> value = ParseDword(text.substr(sizeof kDwordType - 1));
    if (!value) return std::nullopt;
    return RegistryValue(*value);
  }
  if (StartsWith(text, kBinaryType)) {
    std::optional<RegistryBinary> value = ParseBinary(text.substr(sizeof kBinaryType - 1));
    if (!value) return std::nullopt;
    return RegistryValue(std::move(*value));
  }
  return std::nullopt;
}

}  // namespace

std::string FormatRegistryText(const MemoryRegistry& registry, RegistryHive hive) {
  std::string out = kHeader;
  registry.VisitKeys(hive, [&out](std::string_view path, bool hasSubkeys,
                                  const std::vector<RegistryEntry>& values) {
    FormatKey(path, hasSubkeys, values, out);
  });
  return out;
}

bool ParseRegistryText(std::string_view text, MemoryRegistry& registry, RegistryHive hive) {
  // A line out of form is stepped over, so one damaged line costs only
  // itself; the values under a damaged section's line go with it rather
  // than into the key above. A section's values go in together, so that
  // its path is looked up once however many it has.
  bool whole = true;
  // The decoded path of the current section. It is empty after a damaged section line, so the
  // values under it are dropped.
  std::optional<std::string> section;
  std::vector<RegistryEntry> values;
  const auto putValues = [&] {
    if (section && !values.empty())
      whole = registry.WriteValues(hive, *section, std::move(values)) && whole;
    values.clear();
  };
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline is still read.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Lines ending in CRLF are accepted.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      putValues();
      // A section must end with ']'; "[]" decodes to the empty path, the hive root.
      section = line.back() == ']' ? Decode(line.substr(1, line.size() - 2)) : std::nullopt;
      // Opening with creation here means a section with no values still makes its key.
      if (section && !registry.OpenKey(hive, *section, true)) section.reset();
      whole = whole && section.has_value();
      continue;
    }
    const size_t equals = line.find('=');
    // A value line before any section, under a damaged section, or without '=' counts as damage.
    if (!section || equals == std::string_view::npos) {
      whole = false;
      continue;
    }
    // Names escape '=', so the first '=' always ends the name.
    std::optional<std::string> name = Decode(line.substr(0, equals));
    std::optional<RegistryValue> value = ParseValue(line.substr(equals + 1));
    if (name && value)
      values.push_back({std::move(*name), std::move(*value)});
    else
      whole = false;
  }
  putValues();
  return whole;
}

}  // namespace platform
