/*
 * Turns kana text into braille. Parse keeps each "always" line of a table as a rule from its text,
 * in code points, to its Unicode braille cells, and Load hands a file's bytes to it. Translate
 * decodes UTF-8 with CodePoints and, at each position, takes the longest rule text that matches,
 * copying an unmatched code point through unchanged. Utf8Of turns the resulting code points back
 * into UTF-8.
 */
#include "platform/modules/kana_braille.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace platform::reader {

namespace {

constexpr std::string_view kAlwaysRule = "always";
constexpr char kCommentMark = '#';
constexpr char kCellSeparator = '-';
constexpr char kEscapeMark = '\\';
// Unicode's braille block starts here; the low eight bits of a pattern are its dots, dot n being
// bit n-1.
constexpr char32_t kBraillePatterns = 0x2800;
constexpr int kDotCount = 8;

// "5-1256" as cells: each group names the raised dots of one cell.
std::u32string CellsOf(std::string_view dots) {
  std::u32string cells;
  char32_t cell = 0;
  bool inCell = false;
  for (char c : dots) {
    if (c == kCellSeparator) {
      if (!inCell) return {};
      cells += static_cast<char32_t>(kBraillePatterns + cell);
      cell = 0;
      inCell = false;
      continue;
    }
    const int dot = c - '0';
    if (dot < 1 || dot > kDotCount) return {};
    cell |= char32_t{1} << (dot - 1);
    inCell = true;
  }
  if (!inCell) return {};
  return cells + static_cast<char32_t>(kBraillePatterns + cell);
}

int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

}  // namespace

std::u32string CodePoints(std::string_view utf8) {
  std::u32string points;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = SequenceLength(lead);
    // A sequence cut off by the end, or with a following byte that is not 10xxxxxx, yields its
    // lead byte as a code point, and decoding resumes at the next byte.
    bool whole = length > 0 && i + static_cast<size_t>(length) <= utf8.size();
    // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; whole && k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
      whole = (next & 0xC0) == 0x80;
      point = (point << 6) | (next & 0x3F);
    }
    points += whole ? point : char32_t{lead};
    i += whole ? static_cast<size_t>(length) : 1;
  }
  return points;
}

std::string Utf8Of(std::u32string_view codePoints) {
  std::string utf8;
  for (char32_t point : codePoints) {
    if (point < 0x80) {
      utf8 += static_cast<char>(point);
    } else if (point < 0x800) {
      utf8 += static_cast<char>(0xC0 | (point >> 6));
      utf8 += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
      utf8 += static_cast<char>(0xE0 | (point >> 12));
      utf8 += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (point & 0x3F));
    } else {
      utf8 += static_cast<char>(0xF0 | (point >> 18));
      utf8 += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
      utf8 += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (point & 0x3F));
    }
  }
  return utf8;
}

bool KanaBraille::Parse(std::string_view table) {
  std::istringstream lines{std::string(table)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string rule, text, dots, rest;
    if (!(words >> rule >> text >> dots) || rule != kAlwaysRule) continue;
    // A comment may follow a rule; anything else makes it one we do not
    // know, as does a text with escapes.
    if (words >> rest && rest.front() != kCommentMark) continue;
    if (text.find(kEscapeMark) != std::string::npos) continue;
    std::u32string cells = CellsOf(dots);
    if (cells.empty()) continue;
    std::u32string key = CodePoints(text);
    // This bounds Translate's search. A key already held keeps its first cells, since emplace adds
    // nothing then.
    longest_ = std::max(longest_, key.size());
    rules_.emplace(std::move(key), std::move(cells));
  }
  return !rules_.empty();
}

bool KanaBraille::Load(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  return Parse(std::string(std::istreambuf_iterator<char>(file), {}));
}

std::u32string KanaBraille::Translate(std::string_view utf8) const {
  const std::u32string text = CodePoints(utf8);
  const std::u32string_view rest(text);
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    // Lengths are tried from the longest key down, so "きゃ" wins over "き" when both are rules.
    size_t length = std::min(longest_, text.size() - i);
    for (; length > 0; --length) {
      const auto rule = rules_.find(rest.substr(i, length));
      if (rule == rules_.end()) continue;
      out += rule->second;
      break;
    }
    if (length == 0) {
      out += text[i];
      length = 1;
    }
    i += length;
  }
  return out;
}

}  // namespace platform::reader
