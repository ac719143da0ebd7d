#include "converters/html_parse.h"

#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <random>
#include <string>
#include <vector>

namespace {

using converters::html::kMostAttributesKept;
using converters::html::ParsePage;

// " a0="0" a1="1" ..." with `count` attributes.
std::string Attributes(size_t count) {
  std::string list;
  for (size_t i = 0; i < count; ++i)
    list += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  return list;
}

// The tree libxml2's HTML parser makes of the page, attributes left out:
// each element's name with what is in it, and every text.
void Describe(const xmlNode* node, std::string& out) {
  for (; node != nullptr; node = node->next) {
    if (node->type == XML_ELEMENT_NODE) {
      out += "<" + std::string(reinterpret_cast<const char*>(node->name)) + ">";
      Describe(node->children, out);
      out += "</>";
    } else if (node->content != nullptr) {
      out += "[" + std::string(reinterpret_cast<const char*>(node->content)) + "]";
    }
  }
}

// As the parser reads the page as it is.
std::string TreeOf(const std::string& page) {
  htmlParserCtxt* parser = htmlNewParserCtxt();
  xmlDoc* document = htmlCtxtReadMemory(
      parser, page.data(), static_cast<int>(page.size()), nullptr, "UTF-8",
      HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
  std::string tree;
  if (document != nullptr) Describe(document->children, tree);
  xmlFreeDoc(document);
  htmlFreeParserCtxt(parser);
  return tree;
}

std::string ParsedTreeOf(const std::string& page) {
  const converters::html::Document document = ParsePage(page);
  std::string tree;
  if (document) Describe(document->children, tree);
  return tree;
}

// The attributes on the page's elements.
size_t AttributesOf(const xmlNode* node) {
  size_t count = 0;
  for (; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    for (const xmlAttr* attribute = node->properties; attribute != nullptr;
         attribute = attribute->next)
      ++count;
    count += AttributesOf(node->children);
  }
  return count;
}

TEST(HtmlParseTest, OnlyATagOfTooManyAttributesLosesThem) {
  const std::string crowded = Attributes(kMostAttributesKept + 1);
  const std::string enough = Attributes(kMostAttributesKept);
  struct Case {
    std::string page;
    size_t attributesLeft;  // the shortened tag's mark among them
  };
  const Case cases[] = {
      {"<p" + crowded + ">text</p>", 1},
      {"<BR" + crowded + "/>after", 1},
      {"<p" + enough + ">text</p>", kMostAttributesKept},
      // A value may hold what would end the tag.
      {"<p" + crowded + " title=\"a > b\">text</p>", 1},
      {"<p" + crowded + " x y = z w='v/>' / >text", 1},
  };
  for (const Case& c : cases) {
    const converters::html::Document document = ParsePage(c.page);
    ASSERT_TRUE(document) << c.page;
    EXPECT_EQ(AttributesOf(document->children), c.attributesLeft) << c.page;
    EXPECT_EQ(ParsedTreeOf(c.page), TreeOf(c.page)) << c.page;
  }
}

// Where the parser takes no start tag nothing is touched, and a tag it
// takes is taken whole: the page's tree and every text in it come out as
// from the page as it was, attributes aside.
TEST(HtmlParseTest, ThePageReadsAsItDidWithoutTheAttributes) {
  const std::string crowded = Attributes(kMostAttributesKept + 1);
  const std::vector<std::string> pages = {
      "<!-- <p" + crowded + ">in a comment --> <p" + crowded + ">text</p>",
      "<script>var s = '<p" + crowded + " x=\"'; </script><p" + crowded + ">after</p>",
      "<style>p{}</STYLE ><b" + crowded + ">bold</b>",
      "<!DOCTYPE html PUBLIC \"-//a>b//EN\" \"x\"><p" + crowded + ">t</p>",
      "</p <b x=\">\">text",
      "</ <b" + crowded + ">text",
      "<? pi <b" + crowded + " > ?>text",
      "<?xml x=\"<b" + crowded + ">\" ?>text",
      "<!x <b" + crowded + ">text",
      "a < b <b" + crowded + ">c</b> <_x" + crowded + ">",
      "<p" + crowded + " x=\"never closed>text",
      "<p" + crowded,
      "<script" + crowded + "/><b>not raw</b>",
      "<textarea" + crowded + "><b>t</b></textarea>",
      "<div><script></div><p" + crowded + ">after</p>",
      "<script></scriptx><p" + crowded + ">in the script</p></script>",
      "<script>'<p" + crowded + " x=\"</script>\"></p>after",
  };
  for (const std::string& page : pages) EXPECT_EQ(ParsedTreeOf(page), TreeOf(page)) << page;
}

// Pages put together at random from pieces of markup, crowded tags among
// them: each reads as it does as it is, attributes aside.
TEST(HtmlParseTest, RandomMarkupReadsAsItDidWithoutTheAttributes) {
  const std::string crowded = Attributes(kMostAttributesKept + 1);
  const std::vector<std::string> pieces = {
      "<p",        "<b",
      "<script",   "<style",
      "<title",    "</p",
      "</b",       "</script",
      "</style",   "</",
      "<",         ">",
      "/>",        "<!--",
      "-->",       "<!",
      "<!DOCTYPE", "<?x",
      "<?",        "\"",
      "'",         "=",
      " ",         "\n",
      "text",      "\xE3\x81\x82",
      "a=b",       "x='y>'",
      crowded,     crowded,
      "&amp;",     "/",
      "<br",       "<_a",
      "-",         " PUBLIC ",
      " SYSTEM ",  "\"-//a>b\"",
      "html",      "<div",
      "</div",     "\x01",
  };
  std::mt19937 random(54);
  std::uniform_int_distribution<size_t> piece(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(1, 30);
  for (int round = 0; round < 3000; ++round) {
    std::string page;
    for (int count = length(random); count > 0; --count) page += pieces[piece(random)];
    ASSERT_EQ(ParsedTreeOf(page), TreeOf(page)) << page;
  }
}

}  // namespace
