/*
 * Checks conversion between the CP932 text made by Utf8ToSjis and UTF-16 in both directions,
 * through MultiByteToWideChar and WideCharToMultiByte. It covers Latin letters, kana and kanji,
 * half-width kana and the empty string, then inputs answered with 0.
 */
#include "platform/wide_char.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/sjis.h"

namespace {

using namespace platform;

TEST(WideCharTest, Cp932AndUtf16ConvertBothWays) {
  const struct {
    const char* utf8;
    std::u16string wide;
  } cases[] = {
      {"abc", u"abc"},
      {"あ亜", u"あ亜"},
      {"ｶﾅ", u"ｶﾅ"},
      {"", u""},
  };
  for (const auto& c : cases) {
    const std::string sjis = *Utf8ToSjis(c.utf8);
    // A null buffer and size 0 ask for the length. A length of -1 converts through the terminator,
    // so "abc" needs 4 units.
    const int units = MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, sjis.c_str(), -1, nullptr, 0);
    ASSERT_EQ(units, static_cast<int>(c.wide.size()) + 1) << c.utf8;
    std::u16string wide(static_cast<size_t>(units), u'\0');
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, sjis.c_str(), -1, wide.data(), units),
              units);
    // Comparing c_str drops the terminator that the exactly-sized buffer holds.
    EXPECT_EQ(wide.c_str(), c.wide);
    const int bytes =
        WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    ASSERT_EQ(bytes, static_cast<int>(sjis.size()) + 1);
    std::string back(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, back.data(), bytes, nullptr, nullptr);
    EXPECT_EQ(back.c_str(), sjis);
  }
}

TEST(WideCharTest, WhatDoesNotConvertOrFitAnswersZero) {
  char16_t small[2];
  // An explicit length of 3 counts no terminator, yet 3 units still do not fit in 2.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, small, 2), 0) << "does not fit";
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\x82", 1, small, 2), 0) << "a lone lead byte";
  EXPECT_EQ(MultiByteToWideChar(65001, 0, "a", 1, small, 2), 0) << "another code page";
  char text[8];
  const char16_t lone[] = {0xD800, 0};
  // Neither a lone unit with no partner nor the emoji has a CP932 form, so both answer 0 despite 8
  // bytes of room.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, lone, -1, text, 8, nullptr, nullptr), 0);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"😀", -1, text, 8, nullptr, nullptr), 0)
      << "no CP932 form";
}

}  // namespace
