/*
 * Extracts local file paths from a dragged URI list. LocalFilesOf splits the text into lines and
 * skips blanks and comments. It keeps each line that LocalFileOf accepts as a file URI of this
 * host, with the query and fragment cut and the percent escapes decoded by Unescaped.
 */
#include "platform/x11/uri_list.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace platform::x11 {
namespace {

constexpr char kScheme[] = "file:";
constexpr char kAuthority[] = "//";
constexpr char kLocalHost[] = "localhost";
constexpr char kComment = '#';
constexpr int kHexBase = 16;
constexpr int kHexDigits = 2;

bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

int HexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;
}

// The path with its escapes decoded; none for a broken escape or a NUL.
std::optional<std::string> Unescaped(std::string_view path) {
  std::string out;
  for (size_t at = 0; at < path.size(); ++at) {
    if (path[at] != '%') {
      out += path[at];
      continue;
    }
    // Two characters must follow the percent sign: for "/bad%2" the percent is at 4, and 4 + 2 >=
    // 6 rejects the whole URI.
    if (at + kHexDigits >= path.size()) return std::nullopt;
    const int high = HexValue(path[at + 1]);
    const int low = HexValue(path[at + 2]);
    // An escaped NUL ("%00") is refused, so no path holds a zero byte. "%41" gives 4 * 16 + 1 =
    // 65, an 'A'.
    if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;
    out += static_cast<char>(high * kHexBase + low);
    at += kHexDigits;
  }
  return out;
}

std::optional<std::string> LocalFileOf(std::string_view uri, std::string_view hostName) {
  constexpr std::string_view scheme(kScheme);
  if (uri.size() < scheme.size() || !SameLetters(uri.substr(0, scheme.size()), scheme))
    return std::nullopt;
  std::string_view rest = uri.substr(scheme.size());
  if (rest.starts_with(kAuthority)) {
    rest.remove_prefix(std::string_view(kAuthority).size());
    const size_t pathStart = rest.find('/');
    if (pathStart == std::string_view::npos) return std::nullopt;
    const std::string_view host = rest.substr(0, pathStart);
    if (!host.empty() && !SameLetters(host, kLocalHost) && !SameLetters(host, hostName))
      return std::nullopt;
    rest.remove_prefix(pathStart);
  }
  // A query or a fragment is no part of the file's name.
  rest = rest.substr(0, rest.find_first_of("?#"));
  // The path must be absolute: "file:relative" fails here, while "FILE:/w" passes.
  if (!rest.starts_with('/')) return std::nullopt;
  return Unescaped(rest);
}

}  // namespace

std::vector<std::string> LocalFilesOf(std::string_view uriList, std::string_view hostName) {
  std::vector<std::string> files;
  while (!uriList.empty()) {
    const size_t end = uriList.find('\n');
    std::string_view line = uriList.substr(0, end);
    // Lines may end in LF or CRLF, and a last line without a terminator is still read.
    uriList = end == std::string_view::npos ? std::string_view() : uriList.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty() || line.front() == kComment) continue;
    if (std::optional<std::string> file = LocalFileOf(line, hostName)) files.push_back(*file);
  }
  return files;
}

}  // namespace platform::x11
