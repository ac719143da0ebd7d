// What the reader says of typing and of the input method, in UTF-8, as a
// Japanese screen reader says it:
// - a typed key's character by its name from the character guide, the
//   usual case left unsaid: a half-width letter, digit or symbol by its
//   name alone ("えー", "おおもじ えー", "いち", "かんたんふ"), a full-width
//   one with its width ("ぜんかく えー"), a hiragana as the kana it is, a
//   katakana as a katakana, a kanji by its guide;
// - a candidate's characters told apart: each kanji (and each other
//   character) by its guide, a katakana run named as katakana; a candidate
//   of kana only is named by its kind ("ひらがな", "かたかな");
// - the input state.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/modules/char_guide_table.h"

namespace platform::reader {

// The echo of what one key typed (CP932): one character by its name, more
// (the kana a key made in a composition) as they are, but for a mark among
// them, said by its name.
std::string EchoOf(std::string_view typed, const CharGuideTable& guides);

// The parts that tell a candidate (CP932) apart from others that sound the
// same, in the order they are said; none for an empty one.
std::vector<std::string> CandidateDetail(std::string_view candidate, const CharGuideTable& guides);

// The input state (reader::kInputOff, kInputHiragana) in words.
std::string InputStateWords(int state);

}  // namespace platform::reader
