#include "converters/html_parse.h"

#include <libxml/HTMLparser.h>

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace converters::html {
namespace {

constexpr std::string_view kCommentStart = "<!--";
constexpr std::string_view kCommentEnd = "-->";
constexpr std::string_view kDeclarationStart = "<!doctype";
constexpr std::string_view kSystem = "system";
constexpr std::string_view kPublic = "public";
constexpr std::string_view kInstructionStart = "<?";
constexpr std::string_view kEndTagStart = "</";
constexpr std::string_view kSelfClosingEnd = "/>";
// The elements whose content is raw text up to their own end tag.
constexpr std::string_view kRawTextElements[] = {"script", "style"};

// As the parser counts them.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsNameStart(char c) { return IsLetter(c) || c == '_' || c == ':' || c == '.'; }
bool IsNameCharacter(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-'; }
bool IsQuote(char c) { return c == '"' || c == '\''; }
bool IsNonAscii(char c) { return static_cast<unsigned char>(c) >= 0x80; }
// What the parser lets stand in a declaration's literals.
bool IsLiteralCharacter(char c, char /*quote*/) {
  return static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r';
}
bool IsPublicIdCharacter(char c, char quote) {
  constexpr std::string_view kMarks = " \r\n-'()+,./:=?;!*#@$_%";
  if (c == quote) return false;
  return (c >= '0' && c <= '9') || IsLetter(c) || kMarks.find(c) != std::string_view::npos;
}

bool SameLetters(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != lower[i]) return false;
  return true;
}

// Where a crowded start tag's attributes lie: from the end of its name
// to its closing '>' or "/>".
struct CrowdedTag {
  size_t attributesStart;
  size_t attributesEnd;
};

// The crowded start tags of a page, found in one pass over it that looks
// at each byte a bounded number of times.
class TagFinder {
 public:
  explicit TagFinder(std::string_view page) : page_(page) {}

  std::vector<CrowdedTag> Find() {
    while (at_ < page_.size()) {
      const size_t open = page_.find('<', at_);
      if (open == std::string_view::npos) break;
      at_ = open;
      Markup();
    }
    return std::move(found_);
  }

 private:
  // At a '<'.
  void Markup() {
    if (Starts(kCommentStart)) return PassPast(kCommentEnd, at_ + kCommentStart.size());
    if (SameLetters(page_.substr(at_, kDeclarationStart.size()), kDeclarationStart))
      return PassDeclaration();
    if (Starts(kInstructionStart)) {
      // Without its target's name only the "<?" is taken.
      const size_t target = at_ + kInstructionStart.size();
      if (target < page_.size() && (IsNameStart(page_[target]) || IsNonAscii(page_[target])))
        return PassPast(">", target);
      return PassTo(target);
    }
    if (Starts(kEndTagStart)) {
      const size_t name = at_ + kEndTagStart.size();
      if (name < page_.size() && IsNameStart(page_[name])) return PassPast(">", name);
      return PassTo(name);
    }
    if (at_ + 1 < page_.size() && IsLetter(page_[at_ + 1])) return StartTag();
    // A '<' that starts nothing is text.
    PassTo(at_ + 1);
  }

  void StartTag() {
    const size_t nameStart = at_ + 1;
    size_t at = nameStart;
    while (at < page_.size() && IsNameCharacter(page_[at])) ++at;
    const std::string_view name = page_.substr(nameStart, at - nameStart);
    size_t attributes = 0;
    bool selfClosing = false;
    for (;;) {
      while (at < page_.size() && IsBlank(page_[at])) ++at;
      // A tag the page ends inside stays as it is.
      if (at >= page_.size()) return PassTo(page_.size());
      if (page_[at] == '>') {
        ++at;
        break;
      }
      if (page_.substr(at, kSelfClosingEnd.size()) == kSelfClosingEnd) {
        at += kSelfClosingEnd.size();
        selfClosing = true;
        break;
      }
      if (IsNameStart(page_[at])) {
        ++attributes;
        at = PastAttribute(at);
      } else {
        at = PastStray(at);
      }
    }
    if (attributes > kMostAttributesKept)
      found_.push_back({nameStart + name.size(), at - (selfClosing ? kSelfClosingEnd.size() : 1)});
    PassTo(at);
    if (!selfClosing) {
      for (const std::string_view raw : kRawTextElements)
        if (SameLetters(name, raw)) PassRawText(raw);
    }
  }

  // Name, "=" and value; a quoted value runs to its closing quote
  // whatever it holds, or to the page's end.
  size_t PastAttribute(size_t at) const {
    while (at < page_.size() && IsNameCharacter(page_[at])) ++at;
    while (at < page_.size() && IsBlank(page_[at])) ++at;
    if (at >= page_.size() || page_[at] != '=') return at;
    ++at;
    while (at < page_.size() && IsBlank(page_[at])) ++at;
    if (at < page_.size() && IsQuote(page_[at])) {
      const size_t close = page_.find(page_[at], at + 1);
      return close == std::string_view::npos ? page_.size() : close + 1;
    }
    while (at < page_.size() && !IsBlank(page_[at]) && page_[at] != '>') ++at;
    return at;
  }

  // What is no attribute is passed over to the next blank or the tag's end.
  size_t PastStray(size_t at) const {
    while (at < page_.size() && !IsBlank(page_[at]) && page_[at] != '>' &&
           page_.substr(at, kSelfClosingEnd.size()) != kSelfClosingEnd)
      ++at;
    return at;
  }

  // "<!DOCTYPE", a name, an external identifier of quoted literals
  // (PUBLIC or SYSTEM), then to the next '>' whatever comes.
  void PassDeclaration() {
    size_t at = PastBlanks(at_ + kDeclarationStart.size());
    while (at < page_.size() && (IsNameCharacter(page_[at]) || IsNonAscii(page_[at]))) ++at;
    at = PastBlanks(at);
    if (SameLetters(page_.substr(at, kSystem.size()), kSystem)) {
      at = PastLiteral(PastBlanks(at + kSystem.size()), IsLiteralCharacter);
    } else if (SameLetters(page_.substr(at, kPublic.size()), kPublic)) {
      at = PastBlanks(PastLiteral(PastBlanks(at + kPublic.size()), IsPublicIdCharacter));
      if (at < page_.size() && IsQuote(page_[at])) at = PastLiteral(at, IsLiteralCharacter);
    }
    const size_t close = page_.find('>', at);
    PassTo(close == std::string_view::npos ? page_.size() : close + 1);
  }

  // A quoted literal runs while its characters may stand in it, and takes
  // its closing quote when it reaches one.
  size_t PastLiteral(size_t at, bool (*fits)(char c, char quote)) const {
    if (at >= page_.size() || !IsQuote(page_[at])) return at;
    const char quote = page_[at++];
    while (at < page_.size() && page_[at] != quote && fits(page_[at], quote)) ++at;
    return at < page_.size() && page_[at] == quote ? at + 1 : at;
  }

  size_t PastBlanks(size_t at) const {
    while (at < page_.size() && IsBlank(page_[at])) ++at;
    return at;
  }

  // Up to the element's own end tag, "</" and its name in any case. An
  // end tag whose name only starts with it (the parser stops its raw text
  // there all the same) is taken whole up to its '>' and the raw text goes
  // on after it, as the element is still open.
  void PassRawText(std::string_view element) {
    size_t end = page_.find(kEndTagStart, at_);
    while (end != std::string_view::npos) {
      const size_t name = end + kEndTagStart.size();
      if (SameLetters(page_.substr(name, element.size()), element)) {
        const size_t after = name + element.size();
        if (after >= page_.size() || !IsNameCharacter(page_[after])) break;
        const size_t close = page_.find('>', after);
        if (close == std::string_view::npos) {
          end = std::string_view::npos;
          break;
        }
        end = page_.find(kEndTagStart, close + 1);
        continue;
      }
      end = page_.find(kEndTagStart, name);
    }
    PassTo(end == std::string_view::npos ? page_.size() : end);
  }

  bool Starts(std::string_view text) const { return page_.substr(at_, text.size()) == text; }
  // Goes on from `end`.
  void PassTo(size_t end) { at_ = end; }
  void PassPast(std::string_view end, size_t from) {
    const size_t found = page_.find(end, from);
    PassTo(found == std::string_view::npos ? page_.size() : found + end.size());
  }

  const std::string_view page_;
  size_t at_ = 0;
  std::vector<CrowdedTag> found_;
};

// Without XML_PARSE_HUGE the parser stops at a text of ten million bytes
// or at 256 elements deep, and what follows is lost.
constexpr int kParseOptions = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                              HTML_PARSE_NONET | XML_PARSE_HUGE;
// The page is handed over read already.
constexpr char kPageEncoding[] = "UTF-8";
// Each round either takes the tree or puts back at least one tag; a page
// whose tags do not settle in these is refused rather than guessed at.
constexpr int kMostRounds = 4;
constexpr std::string_view kMarkerPrefix = "lexora-";

struct ParserFree {
  void operator()(htmlParserCtxt* parser) const { htmlFreeParserCtxt(parser); }
};

// The parsed page; null when the parser gave up before its end (memory,
// or a limit it keeps even for huge pages).
Document ParseAsItIs(std::string_view page) {
  if (page.size() > static_cast<size_t>(INT_MAX)) return nullptr;
  const std::unique_ptr<htmlParserCtxt, ParserFree> parser(htmlNewParserCtxt());
  if (!parser) return nullptr;
  Document document(htmlCtxtReadMemory(parser.get(), page.data(), static_cast<int>(page.size()),
                                       nullptr, kPageEncoding, kParseOptions));
  if (parser->disableSAX != 0) return nullptr;
  return document;
}

// An attribute name no page holds: the program's mark and 64 random bits.
std::string NewMarker() {
  std::random_device random;
  const uint64_t bits = (static_cast<uint64_t>(random()) << 32) | random();
  char hex[17] = {};
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(bits));
  return std::string(kMarkerPrefix) + hex;
}

// The page with the chosen tags' attributes given up for the marker,
// whose value is the tag's number.
std::string Shortened(std::string_view page, const std::vector<CrowdedTag>& tags,
                      const std::vector<bool>& chosen, const std::string& marker) {
  std::string out;
  out.reserve(page.size());
  size_t at = 0;
  for (size_t tag = 0; tag < tags.size(); ++tag) {
    if (!chosen[tag]) continue;
    out.append(page.substr(at, tags[tag].attributesStart - at));
    out += ' ' + marker + "=\"" + std::to_string(tag) + '"';
    at = tags[tag].attributesEnd;
  }
  out.append(page.substr(at));
  return out;
}

// Which tags the parser made elements of: the numbers its elements'
// markers carry. The tree is walked without recursion.
std::vector<bool> MarkedElements(const xmlDoc& document, const std::string& marker, size_t count) {
  std::vector<bool> marked(count, false);
  const xmlNode* node = document.children;
  while (node != nullptr) {
    if (node->type == XML_ELEMENT_NODE) {
      for (const xmlAttr* attribute = node->properties; attribute != nullptr;
           attribute = attribute->next) {
        if (marker != reinterpret_cast<const char*>(attribute->name)) continue;
        const xmlNode* value = attribute->children;
        const size_t tag =
            value != nullptr && value->content != nullptr
                ? std::strtoull(reinterpret_cast<const char*>(value->content), nullptr, 10)
                : count;
        if (tag < count) marked[tag] = true;
      }
    }
    if (node->type == XML_ELEMENT_NODE && node->children != nullptr) {
      node = node->children;
      continue;
    }
    while (node != nullptr && node->next == nullptr) node = node->parent;
    if (node != nullptr) node = node->next;
  }
  return marked;
}

}  // namespace

Document ParsePage(std::string_view utf8) {
  const std::vector<CrowdedTag> tags = TagFinder(utf8).Find();
  if (tags.empty()) return ParseAsItIs(utf8);
  const std::string marker = NewMarker();
  std::vector<bool> shortened(tags.size(), true);
  for (int round = 0; round < kMostRounds; ++round) {
    Document document = ParseAsItIs(Shortened(utf8, tags, shortened, marker));
    if (!document) return nullptr;
    std::vector<bool> made = MarkedElements(*document, marker, tags.size());
    for (size_t tag = 0; tag < tags.size(); ++tag) made[tag] = made[tag] && shortened[tag];
    if (made == shortened) return document;
    shortened = std::move(made);
  }
  return nullptr;
}

}  // namespace converters::html
