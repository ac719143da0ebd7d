/*
 * Checks converters::html::ToRtf by reading its RTF back with rtf::Read and comparing the runs'
 * text and formats. A UTF-8 page and a Shift_JIS page must give the same bytes and formats, and
 * RTF's braces and backslash must come back as text. An undecodable byte must cost only itself. A
 * very long text, deep nesting and a tag of a hundred thousand attributes must still convert to
 * the page's end, the last within five seconds.
 */
#include "converters/html_to_rtf.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <string>

#include "converters/rtf_reader.h"

namespace {

namespace rtf = converters::rtf;

// Joins the runs' text in order, so each paragraph or line break shows up as the "\r\n" the reader
// gives it.
std::string Text(const rtf::Document& document) {
  std::string text;
  for (const auto& run : document.runs) text += run.text;
  return text;
}

TEST(HtmlToRtfTest, PagesInEitherEncodingKeepTheirTextAndFormats) {
  struct Case {
    const char* name;
    std::string html;
  };
  const Case cases[] = {
      {"utf-8",
       "<html><head><meta charset=\"utf-8\"><title>t</title><style>p{}</style></head><body>"
       "<p>\xE6\xBC\xA2\xE5\xAD\x97 <b>\xE5\xA4\xAA</b><i>i</i><u>u</u></p><p>a<br>b</p>"
       "</body></html>"},
      {"shift_jis",
       "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">"
       "<title>t</title></head><body><p>\x8A\xBF\x8E\x9A <strong>\x91\xBE</strong><em>i</em>"
       "<u>u</u></p><div>a<br>b</div></body></html>"},
  };
  for (const Case& c : cases) {
    const auto converted = converters::html::ToRtf(c.html);
    ASSERT_TRUE(converted) << c.name;
    const auto document = rtf::Read(*converted);
    ASSERT_TRUE(document) << c.name;
    // The UTF-8 page must give the very bytes the Shift_JIS page holds, so the reader's text comes
    // in Shift_JIS form whatever the page's encoding. The title and style add nothing, and in
    // "<p>a<br>b</p>" the break and the paragraph ends each give one "\r\n".
    EXPECT_EQ(Text(*document), "\x8A\xBF\x8E\x9A \x91\xBEiu\r\na\r\nb\r\n") << c.name;
    // Run 0 is the plain text up to and including the space, so runs 1 to 3 are the bold, italic
    // and underlined pieces; the size check keeps the indexing below in range.
    ASSERT_GE(document->runs.size(), 4u) << c.name;
    EXPECT_EQ(document->runs[1].text, "\x91\xBE");
    EXPECT_TRUE(document->runs[1].format.bold);
    EXPECT_EQ(document->runs[2].text, "i");
    EXPECT_TRUE(document->runs[2].format.italic);
    EXPECT_EQ(document->runs[3].text, "u");
    EXPECT_TRUE(document->runs[3].format.underline);
  }
}

TEST(HtmlToRtfTest, RtfSpecialCharactersAreEscaped) {
  // Braces and a backslash would open groups or control words if written as they are; read back,
  // they must be plain text again.
  const auto converted = converters::html::ToRtf("<p>{a}\\b</p>");
  ASSERT_TRUE(converted);
  const auto document = rtf::Read(*converted);
  ASSERT_TRUE(document);
  EXPECT_EQ(Text(*document), "{a}\\b\r\n");
}

// An empty input gives no result at all rather than an empty document.
TEST(HtmlToRtfTest, NothingIsNoPage) { EXPECT_FALSE(converters::html::ToRtf("")); }

// Folds each failure into its own marker string, so a failing comparison shows whether the
// conversion or the reading refused.
std::string TextOfPage(const std::string& html) {
  const auto converted = converters::html::ToRtf(html);
  if (!converted) return "(no page)";
  const auto document = rtf::Read(*converted);
  return document ? Text(*document) : "(no RTF)";
}

// One byte that does not read in the page's encoding stands as "?" in its
// place: the text after it is all there, in its own characters.
TEST(HtmlToRtfTest, ABadByteCostsItselfAndNothingAfterIt) {
  // あい and う, as Shift_JIS and as UTF-8.
  const std::string sjisBefore = "\x82\xA0\x82\xA2";
  const std::string sjisAfter = "\x82\xA4";
  const std::string utf8Before = "\xE3\x81\x82\xE3\x81\x84";
  const std::string utf8After = "\xE3\x81\x86";
  const std::string sjisMeta =
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">";
  const std::string utf8Meta = "<meta charset=\"utf-8\">";
  // A bad byte turns into one "?" in its place, the paragraph goes on with the next character, and
  // "end" follows as a paragraph of its own.
  const std::string sjisText = sjisBefore + "?" + sjisAfter + "\r\nend\r\n";
  struct Case {
    const char* name;
    std::string html;
  };
  const Case cases[] = {
      {"Shift_JIS, a byte no character starts with",
       "<html><head>" + sjisMeta + "</head><body><p>" + sjisBefore + "\xFF" + sjisAfter +
           "</p><p>end</p></body></html>"},
      {"Shift_JIS, a lead byte without its trail", "<html><head>" + sjisMeta + "</head><body><p>" +
                                                       sjisBefore + "\x82</p><p>" + sjisAfter +
                                                       "</p><p>end</p></body></html>"},
      {"UTF-8 declared", "<html><head>" + utf8Meta + "</head><body><p>" + utf8Before + "\xFF" +
                             utf8After + "</p><p>end</p></body></html>"},
      {"UTF-8 undeclared",
       "<html><body><p>" + utf8Before + "\xFF" + utf8After + "</p><p>end</p></body></html>"},
  };
  // The UTF-8 pages expect sjisText too, their text coming as Shift_JIS bytes. A lead byte with no
  // trail ends its paragraph, so its "?" is followed by that paragraph's break, and the rest
  // starts the next paragraph.
  const std::string expected[] = {sjisText, sjisBefore + "?\r\n" + sjisAfter + "\r\nend\r\n",
                                  sjisText, sjisText};
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(TextOfPage(cases[i].html), expected[i]) << cases[i].name;
  // A Shift_JIS page that says nothing of its encoding reads as Shift_JIS.
  EXPECT_EQ(TextOfPage("<p>" + sjisBefore + sjisAfter + "</p>"), sjisBefore + sjisAfter + "\r\n");
}

// Past the parser's limits for ordinary pages: a text of more than ten
// million bytes and elements nested thousands deep.
TEST(HtmlToRtfTest, ALongTextAndADeepNestingAreReadToThePagesEnd) {
  const std::string longText(10'000'100, 'a');
  const auto converted = converters::html::ToRtf("<p>" + longText + "</p><p>end</p>");
  ASSERT_TRUE(converted);
  // Searched in the RTF itself, not through the reader: the whole run must be there in one piece,
  // and the paragraph after it too.
  EXPECT_NE(converted->find(longText), std::string::npos);
  EXPECT_NE(converted->find("end"), std::string::npos);

  // Each element is opened depth times and never closed; both the innermost text and the paragraph
  // after it must come through, at a modest depth and at 200,000.
  for (const int depth : {300, 200'000}) {
    for (const char* element : {"span", "b"}) {
      std::string deep = "<html><body>";
      for (int level = 0; level < depth; ++level) deep += std::string("<") + element + ">";
      deep += "inside";
      EXPECT_EQ(TextOfPage(deep + "<p>end</p>"), "inside\r\nend\r\n") << depth << element;
    }
  }
}

// A tag of a hundred thousand attributes took libxml2's parser a minute,
// comparing each with all before it; the page now opens at once.
TEST(HtmlToRtfTest, ATagOfAHundredThousandAttributesDoesNotHoldThePage) {
  // Attribute names differ, a0 to a99999, so no two repeat; the paragraph's text must still be the
  // only thing left.
  std::string page = "<p";
  for (int i = 0; i < 100'000; ++i) page += " a" + std::to_string(i) + "=\"x\"";
  page += ">text</p>";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(TextOfPage(page), "text\r\n");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
