#include "converters/word_to_rtf.h"

#include <cstdint>
#include <string>
#include <vector>

#include "converters/rtf_writer.h"
#include "platform/process.h"
#include "platform/sjis.h"

namespace converters::word {
namespace {

// UTF-8 text, each paragraph on one line: any width antiword wraps at
// (it takes no more than about 150 columns) would cut a long paragraph
// into several.
constexpr char kAntiword[] = "antiword -m UTF-8.txt -w 0 ";
constexpr char kUnknownCharacter[] = "?";
constexpr uint32_t kSucceeded = 0;

size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// A line in CP932, character by character where the whole line does not
// convert.
std::string ToCp932(std::string_view utf8) {
  if (std::optional<std::string> whole = platform::Utf8ToSjis(utf8)) return *whole;
  std::string out;
  for (size_t at = 0; at < utf8.size();) {
    const size_t length = Utf8Length(static_cast<unsigned char>(utf8[at]));
    const std::optional<std::string> one = platform::Utf8ToSjis(utf8.substr(at, length));
    out += one ? *one : kUnknownCharacter;
    at += length;
  }
  return out;
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // antiword sets a blank line before the text and after it.
  while (!lines.empty() && lines.front().empty()) lines.erase(lines.begin());
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// The path as a command-line word: CP932, in quotes.
std::optional<std::string> QuotedPath(const char* path) {
  std::optional<std::string> cp932 = platform::Utf8ToSjis(path);
  if (!cp932 || cp932->find('"') != std::string::npos) return std::nullopt;
  return "\"" + *cp932 + "\"";
}

}  // namespace

std::string TextToRtf(std::string_view utf8) {
  rtf::Writer writer;
  for (std::string_view line : Lines(utf8)) {
    writer.Text(ToCp932(line));
    writer.Paragraph();
  }
  return writer.Finish();
}

std::optional<std::string> ToRtf(const char* path) {
  const std::optional<std::string> quoted = QuotedPath(path);
  if (!quoted) return std::nullopt;
  const std::string commandLine = kAntiword + *quoted;
  std::string output;
  uint32_t exitCode = 0;
  if (!platform::CreateProcessWithOutput(commandLine.c_str(), &output, &exitCode) ||
      exitCode != kSucceeded) {
    return std::nullopt;
  }
  return TextToRtf(output);
}

}  // namespace converters::word
