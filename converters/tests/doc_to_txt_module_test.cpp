#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "converters/rtf_reader.h"
#include "converters/word_to_rtf.h"
#include "platform/module.h"

namespace {

namespace fs = std::filesystem;

using DocToRichFn = int (*)(const char* sourcePath, const char* rtfPath);

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DocToTxtModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(module_.IsLoaded());
    convert_ = module_.Bind<DocToRichFn>("DocToRich");
    ASSERT_NE(convert_, nullptr);
    dir_ = fs::path(::testing::TempDir()) /
           (std::string("doctotxt_") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  platform::ScopedModuleFolder folder_{LEXORA_SHIPPED_MODULES};
  platform::Module module_{"DocToTxt.dll"};
  DocToRichFn convert_ = nullptr;
  fs::path dir_;
};

TEST_F(DocToTxtModuleTest, AnHtmlPageBecomesAnRtfFile) {
  for (const char* name : {"page.html", "PAGE.HTM"}) {
    std::ofstream(dir_ / name) << "<p>a<b>b</b></p>";
    ASSERT_EQ(convert_((dir_ / name).c_str(), (dir_ / "out.rtf").c_str()), 0) << name;
    const auto document = converters::rtf::Read(ReadAll(dir_ / "out.rtf"));
    ASSERT_TRUE(document) << name;
    ASSERT_EQ(document->runs.size(), 3u) << name;
    EXPECT_TRUE(document->runs[1].format.bold) << name;
  }
}

TEST_F(DocToTxtModuleTest, WhatCannotBeConvertedFails) {
  std::ofstream(dir_ / "page.txt") << "<p>a</p>";
  std::ofstream(dir_ / "empty.htm") << "";
  const fs::path sources[] = {dir_ / "missing.htm", dir_ / "page.txt", dir_ / "empty.htm"};
  for (const fs::path& source : sources) {
    EXPECT_NE(convert_(source.c_str(), (dir_ / "out.rtf").c_str()), 0) << source;
  }
  std::ofstream(dir_ / "page.htm") << "<p>a</p>";
  EXPECT_NE(convert_((dir_ / "page.htm").c_str(), (dir_ / "no folder" / "out.rtf").c_str()), 0);
}

// The test document was saved as Word 97 by a word processor from a plain
// text: three paragraphs of Japanese text, then "段落 4" to "段落 120"
// (antiword reads no document whose text is kept in the small-stream
// area, so the text is long enough to stand in a stream of its own).
TEST_F(DocToTxtModuleTest, AWordDocumentBecomesItsParagraphs) {
  const fs::path source = fs::path(LEXORA_CONVERTER_TEST_DATA) / "japanese.doc";
  fs::copy_file(source, dir_ / "\xE6\x96\x87\xE6\x9B\xB8.DOC");  // 文書.DOC
  ASSERT_EQ(convert_((dir_ / "\xE6\x96\x87\xE6\x9B\xB8.DOC").c_str(), (dir_ / "out.rtf").c_str()),
            0);
  const auto document = converters::rtf::Read(ReadAll(dir_ / "out.rtf"));
  ASSERT_TRUE(document);
  std::string text;
  for (const auto& run : document->runs) text += run.text;
  // これは日本語の文書です。 / Word 文書の二つ目の段落。 / 三つ目, each a paragraph.
  const std::string opening =
      "\x82\xB1\x82\xEA\x82\xCD\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x95\xB6\x8F\x91"
      "\x82\xC5\x82\xB7\x81\x42\r\n"
      "Word \x95\xB6\x8F\x91\x82\xCC\x93\xF1\x82\xC2\x96\xDA\x82\xCC\x92\x69\x97"
      "\x8E\x81\x42\r\n"
      "\x8E\x4F\x82\xC2\x96\xDA\r\n"
      "\x92\x69\x97\x8E 4\r\n";  // 段落 4
  EXPECT_EQ(text.substr(0, opening.size()), opening);
  const std::string closing = "\x92\x69\x97\x8E 120\r\n";  // 段落 120
  ASSERT_GE(text.size(), closing.size());
  EXPECT_EQ(text.substr(text.size() - closing.size()), closing);
  size_t paragraphs = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
    ++paragraphs;
  EXPECT_EQ(paragraphs, 120u);
}

// Paragraphs of 225 characters, far wider than any line antiword wraps.
TEST_F(DocToTxtModuleTest, AWordDocumentsLongParagraphsStayWhole) {
  const fs::path source = fs::path(LEXORA_CONVERTER_TEST_DATA) / "long_paragraphs.doc";
  ASSERT_EQ(convert_(source.c_str(), (dir_ / "out.rtf").c_str()), 0);
  const auto document = converters::rtf::Read(ReadAll(dir_ / "out.rtf"));
  ASSERT_TRUE(document);
  std::string text;
  for (const auto& run : document->runs) text += run.text;
  constexpr int kSentences = 25;
  std::string longParagraph;  // 長い段落の文です。 again and again
  for (int i = 0; i < kSentences; ++i)
    longParagraph += "\x92\xB7\x82\xA2\x92\x69\x97\x8E\x82\xCC\x95\xB6\x82\xC5\x82\xB7\x81\x42";
  const std::string shortParagraph = "\x92\x5A\x82\xA2\x92\x69\x97\x8E";  // 短い段落
  const std::string last = "\x8F\x49\x82\xED\x82\xE8";                    // 終わり
  EXPECT_EQ(text, longParagraph + "\r\n" + shortParagraph + "\r\n" + longParagraph + "\r\n" + last +
                      "\r\n");
}

TEST_F(DocToTxtModuleTest, AFileAntiwordDoesNotReadFails) {
  std::ofstream(dir_ / "not.doc") << "plain words, no Word document";
  EXPECT_NE(convert_((dir_ / "not.doc").c_str(), (dir_ / "out.rtf").c_str()), 0);
  EXPECT_NE(convert_((dir_ / "missing.doc").c_str(), (dir_ / "out.rtf").c_str()), 0);
}

// antiword's blank lines around the text go; a character CP932 lacks
// stands as "?", the rest of its line kept.
TEST(WordTextTest, LinesBecomeParagraphsInCp932) {
  const auto document =
      converters::rtf::Read(converters::word::TextToRtf("\n\xE6\x97\xA5\xF0\x9F\x98\x80"
                                                        "a\n\nb\n\n"));
  ASSERT_TRUE(document);
  std::string text;
  for (const auto& run : document->runs) text += run.text;
  EXPECT_EQ(text, "\x93\xFA?a\r\n\r\nb\r\n");  // 日?a, an empty paragraph, b
}

}  // namespace
