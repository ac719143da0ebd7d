/*
 * Turns an HTML page's bytes into RTF whose text is CP932. ToRtf reads the bytes as UTF-8, parses
 * them, and hands the root element to PageWalker, which visits every node in page order without
 * recursion. Enter and Leave turn each node into writer calls: text with blanks collapsed outside
 * pre, paragraph ends around block elements, format groups counted by control word, and line
 * breaks. Skipped elements are never entered. Finish closes the last paragraph; empty input, a
 * failed parse or a missing root gives no RTF.
 */
#include "converters/html_to_rtf.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <cstring>
#include <map>
#include <memory>

#include "converters/html_encoding.h"
#include "converters/html_parse.h"
#include "converters/rtf_writer.h"
#include "platform/sjis.h"

namespace converters::html {

namespace {

constexpr char kUnconvertible = '?';

// Their content is never walked, so script code and the head's title never reach the text.
constexpr const char* kSkipped[] = {"script", "style", "head", "title", "noscript", "template"};
constexpr const char* kBlocks[] = {
    "p",  "div",     "h1",      "h2",     "h3",     "h4",         "h5",      "h6",
    "li", "tr",      "pre",     "table",  "ul",     "ol",         "dl",      "dt",
    "dd", "section", "article", "header", "footer", "blockquote", "address", "hr"};
struct Format {
  const char* element;
  const char* controlWord;
};
// Elements sharing a control word share one count in formatsOpen_, so strong inside b opens no
// second group.
constexpr Format kFormats[] = {{"b", "b"},  {"strong", "b"}, {"i", "i"},
                               {"em", "i"}, {"u", "ul"},     {"ins", "ul"}};

template <size_t N>
bool IsOneOf(const char* name, const char* const (&names)[N]) {
  for (const char* candidate : names) {
    if (std::strcmp(name, candidate) == 0) return true;
  }
  return false;
}

// A continuation byte or an invalid lead counts as 1, so the loop in ToCp932 always advances.
size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

// UTF-8 as CP932, a character CP932 lacks written as '?'.
std::string ToCp932(std::string_view utf8) {
  if (auto whole = platform::Utf8ToSjis(utf8)) return std::string(whole->begin(), whole->end());
  std::string out;
  for (size_t at = 0; at < utf8.size();) {
    // The min keeps a sequence cut off by the string's end inside it: a lead of 0xE3 with two
    // bytes left gives length 2.
    const size_t length =
        std::min(SequenceLength(static_cast<unsigned char>(utf8[at])), utf8.size() - at);
    const auto one = platform::Utf8ToSjis(utf8.substr(at, length));
    // A failed or empty result gives one '?' per sequence, so a three-byte character CP932 lacks
    // becomes a single '?'.
    if (one && !one->empty()) {
      out.append(one->begin(), one->end());
    } else {
      out += kUnconvertible;
    }
    at += length;
  }
  return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// What an element or a node is to the page's text.
enum class NodeKind { kText, kSkipped, kLineBreak, kFormat, kBlock, kOther };

class PageWalker {
 public:
  // The node, its siblings after it and everything within them, in page
  // order, without recursion: a page may nest as deep as it likes.
  void Walk(const xmlNode* first) {
    // The climb stops at the start node's parent, so nothing beyond the start node and its later
    // siblings is walked.
    const xmlNode* outside = first->parent;
    const xmlNode* node = first;
    while (node != nullptr) {
      if (Enter(node) && node->children != nullptr) {
        node = node->children;
        continue;
      }
      Leave(node);
      // Every node gets exactly one Leave, whether entered or not, so each EndFormat and pre count
      // pairs with its Enter.
      while (node->next == nullptr) {
        node = node->parent;
        if (node == outside || node == nullptr) return;
        Leave(node);
      }
      node = node->next;
    }
  }
  std::string Finish() {
    EndParagraph();
    return writer_.Finish();
  }

 private:
  static NodeKind KindOf(const xmlNode* node) {
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) return NodeKind::kText;
    if (node->type != XML_ELEMENT_NODE) return NodeKind::kOther;
    const char* name = reinterpret_cast<const char*>(node->name);
    if (IsOneOf(name, kSkipped)) return NodeKind::kSkipped;
    if (std::strcmp(name, "br") == 0) return NodeKind::kLineBreak;
    if (FormatOf(name) != nullptr) return NodeKind::kFormat;
    if (IsOneOf(name, kBlocks)) return NodeKind::kBlock;
    return NodeKind::kOther;
  }
  static const Format* FormatOf(const char* name) {
    for (const Format& format : kFormats)
      if (std::strcmp(name, format.element) == 0) return &format;
    return nullptr;
  }
  static bool IsPre(const xmlNode* node) {
    return std::strcmp(reinterpret_cast<const char*>(node->name), "pre") == 0;
  }

  // Whether what is within the node is walked.
  bool Enter(const xmlNode* node) {
    switch (KindOf(node)) {
      case NodeKind::kText:
        if (node->content != nullptr) Text(reinterpret_cast<const char*>(node->content));
        return false;
      case NodeKind::kSkipped:
        return false;
      case NodeKind::kLineBreak:
        writer_.LineBreak();
        lineStart_ = true;
        return false;
      case NodeKind::kFormat:
        BeginFormat(FormatOf(reinterpret_cast<const char*>(node->name)));
        return true;
      case NodeKind::kBlock:
        EndParagraph();
        // The bool adds 0 or 1, so nested pre elements keep text raw until the outermost one
        // closes.
        preDepth_ += IsPre(node);
        return true;
      case NodeKind::kOther:
        return true;
    }
    return false;
  }
  void Leave(const xmlNode* node) {
    switch (KindOf(node)) {
      case NodeKind::kFormat:
        EndFormat(FormatOf(reinterpret_cast<const char*>(node->name)));
        break;
      case NodeKind::kBlock:
        preDepth_ -= IsPre(node);
        EndParagraph();
        break;
      default:
        break;
    }
  }

  // A format already in force within an element of its kind takes no
  // group of its own: the RTF stays as shallow as the formats are many,
  // however deep the page nests them.
  void BeginFormat(const Format* format) {
    // For <b><strong>x</strong></b> the "b" count goes 0 to 1, which opens the group, then 1 to 2,
    // which writes nothing; on the way out 2 to 1 writes nothing and 1 to 0 closes the group.
    if (formatsOpen_[format->controlWord]++ == 0) writer_.BeginFormat(format->controlWord);
  }
  void EndFormat(const Format* format) {
    if (--formatsOpen_[format->controlWord] == 0) writer_.EndFormat();
  }

  void Text(std::string_view utf8) {
    std::string text;
    if (preDepth_ > 0) {
      text = utf8;
    } else {
      // Blanks collapse to one space and are dropped at a line start: right after a paragraph, "
      // a \n b" becomes "a b".
      for (char c : utf8) {
        if (!IsBlank(c)) {
          text += c;
          lineStart_ = false;
        } else if (!lineStart_ && (text.empty() || text.back() != ' ')) {
          text += ' ';
        }
      }
    }
    // Text that was only blanks at a line start writes nothing and leaves written_ unset.
    if (text.empty()) return;
    writer_.Text(ToCp932(text));
    written_ = true;
  }

  void EndParagraph() {
    // With nothing written since the last paragraph, nothing is emitted, so adjacent blocks make
    // no empty paragraphs.
    if (!written_) return;
    writer_.Paragraph();
    written_ = false;
    lineStart_ = true;
  }

  rtf::Writer writer_;
  // By control word, the elements of that format now open.
  std::map<std::string_view, int> formatsOpen_;
  bool written_ = false;
  bool lineStart_ = true;
  int preDepth_ = 0;
};

}  // namespace

std::optional<std::string> ToRtf(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  const Document document = ParsePage(PageToUtf8(bytes));
  // ParsePage returns null when the parser gave up or the page's tags never settled.
  if (!document) return std::nullopt;
  const xmlNode* root = xmlDocGetRootElement(document.get());
  if (root == nullptr) return std::nullopt;
  PageWalker walker;
  walker.Walk(root);
  return walker.Finish();
}

}  // namespace converters::html
