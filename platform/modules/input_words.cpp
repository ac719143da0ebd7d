/*
 * Turns CP932 text from typing and from the input method into UTF-8 words for the voice.
 * CharactersOf splits a text into characters, each tagged with its kana script, and both EchoOf
 * and CandidateDetail walk that list. EchoOf names a single character by its guide and removes the
 * words that state the usual case. Text of more than one character goes to EchoOfRun, which joins
 * kana into runs and names each other character through EchoOf. CandidateDetail splits a candidate
 * into runs of one kana script and single other characters.
 */
#include "platform/modules/input_words.h"

#include <cstdint>

#include "platform/reader_module.h"
#include "platform/sjis.h"

namespace platform::reader {

namespace {

// CP932 codes of the kana.
constexpr uint16_t kHiraganaFirst = 0x829F;
// Each range is inclusive at both ends, as Within checks it.
constexpr uint16_t kHiraganaLast = 0x82F1;
constexpr uint16_t kKatakanaFirst = 0x8340;
constexpr uint16_t kKatakanaLast = 0x8396;
constexpr uint16_t kHalfKatakanaFirst = 0xA6;
constexpr uint16_t kHalfKatakanaLast = 0xDF;
constexpr uint16_t kLongMark = 0x815B;
constexpr uint16_t kHalfLongMark = 0xB0;
constexpr uint16_t kFullLowerFirst = 0x8281;
constexpr uint16_t kFullLowerLast = 0x829A;
// Codes below this are one-byte ASCII. Only for these does an echo drop the half-width word.
constexpr uint16_t kFirstNonAscii = 0x80;

// The words of a guide that an echo leaves unsaid.
constexpr char kHalfWidthWord[] = "はんかく ";
constexpr char kLowerCaseWord[] = "こもじ ";
constexpr char kHiraganaWord[] = "ひらがな ";

constexpr const char* kHiraganaName = "ひらがな";
constexpr const char* kKatakanaName = "かたかな";
constexpr const char* kHalfKatakanaName = "はんかく かたかな";

constexpr const char* kInputOffWords = "にほんごにゅうりょく オフ";
constexpr const char* kInputHiraganaWords = "にほんごにゅうりょく オン ひらがな";

enum class Script { kHiragana, kKatakana, kHalfKatakana, kOther };

bool Within(uint16_t code, uint16_t first, uint16_t last) { return code >= first && code <= last; }

bool IsLongMark(uint16_t code) { return code == kLongMark || code == kHalfLongMark; }

Script ScriptOf(uint16_t code) {
  if (Within(code, kHiraganaFirst, kHiraganaLast)) return Script::kHiragana;
  if (Within(code, kKatakanaFirst, kKatakanaLast)) return Script::kKatakana;
  if (Within(code, kHalfKatakanaFirst, kHalfKatakanaLast)) return Script::kHalfKatakana;
  return Script::kOther;
}

const char* NameOf(Script script) {
  switch (script) {
    case Script::kHiragana:
      return kHiraganaName;
    case Script::kKatakana:
      return kKatakanaName;
    case Script::kHalfKatakana:
      return kHalfKatakanaName;
    case Script::kOther:
      break;
  }
  return "";
}

// A text that SjisToUtf8 cannot convert becomes empty, and add then skips it.
std::string Utf8(std::string_view sjis) { return SjisToUtf8(sjis).value_or(std::string{}); }

// Removes only the first occurrence; a text without the word comes back unchanged.
std::string Without(std::string text, std::string_view word) {
  const size_t at = text.find(word);
  if (at != std::string::npos) text.erase(at, word.size());
  return text;
}

bool IsAsciiLower(uint16_t code) { return code >= 'a' && code <= 'z'; }

// The guide of the character, or the character itself without one.
std::string GuideOrCharacter(std::string_view character, uint16_t code,
                             const CharGuideTable& guides) {
  const std::string_view guide = guides.Find(code);
  return guide.empty() ? Utf8(character) : std::string(guide);
}

// One character of the text: its bytes, its code and its script; a long
// mark takes the script of the kana before it.
struct Character {
  std::string_view bytes;
  uint16_t code;
  Script script;
};

std::vector<Character> CharactersOf(std::string_view text) {
  std::vector<Character> characters;
  for (size_t at = 0; at < text.size();) {
    const size_t length = CharLengthAt(text, at);
    const uint16_t code = CharCodeAt(text, at);
    Script script = ScriptOf(code);
    // A long mark after a kana joins that kana's run, so "カー" stays one katakana run. At the start
    // of the text, or after another kind of character, it stays kOther.
    if (IsLongMark(code) && !characters.empty() && characters.back().script != Script::kOther)
      script = characters.back().script;
    characters.push_back({text.substr(at, length), code, script});
    at += length;
  }
  return characters;
}

// The kana a key made are said as they are, a run at a time; a mark made
// with them (the ん and the 」 of "n]") by its name, which the voice alone
// would leave unsaid.
std::string EchoOfRun(std::string_view typed, const CharGuideTable& guides) {
  std::string echo;
  std::string kana;
  // Skipping empty parts keeps separators single, for example when a mark comes before any kana.
  const auto add = [&echo](const std::string& part) {
    if (part.empty()) return;
    if (!echo.empty()) echo += ' ';
    echo += part;
  };
  for (const Character& character : CharactersOf(typed)) {
    if (character.script != Script::kOther) {
      kana += character.bytes;
      continue;
    }
    add(Utf8(kana));
    kana.clear();
    // A single character's bytes always make a whole character, so this call never comes back to
    // EchoOfRun.
    add(EchoOf(character.bytes, guides));
  }
  add(Utf8(kana));
  return echo;
}

}  // namespace

std::string EchoOf(std::string_view typed, const CharGuideTable& guides) {
  if (typed.empty()) return {};
  // Any text longer than its first character, such as the kana of a composition, is said as runs.
  if (CharLengthAt(typed, 0) != typed.size()) return EchoOfRun(typed, guides);
  const uint16_t code = CharCodeAt(typed, 0);
  std::string echo = GuideOrCharacter(typed, code, guides);
  if (code < kFirstNonAscii) echo = Without(std::move(echo), kHalfWidthWord);
  if (IsAsciiLower(code) || Within(code, kFullLowerFirst, kFullLowerLast))
    echo = Without(std::move(echo), kLowerCaseWord);
  if (ScriptOf(code) == Script::kHiragana) echo = Without(std::move(echo), kHiraganaWord);
  return echo;
}

std::vector<std::string> CandidateDetail(std::string_view candidate, const CharGuideTable& guides) {
  const std::vector<Character> characters = CharactersOf(candidate);
  bool kanaOnly = true;
  // An empty candidate counts as kana-only, but the loop then adds no parts, so the result is
  // empty.
  for (const Character& character : characters)
    kanaOnly = kanaOnly && character.script != Script::kOther;
  std::vector<std::string> parts;
  for (size_t at = 0; at < characters.size();) {
    const Character& first = characters[at];
    if (first.script == Script::kOther) {
      parts.push_back(GuideOrCharacter(first.bytes, first.code, guides));
      ++at;
      continue;
    }
    size_t end = at + 1;
    while (end < characters.size() && characters[end].script == first.script) ++end;
    // The candidate is one run of a single script, so its script's name alone tells it apart.
    const bool whole = at == 0 && end == characters.size();
    // The characters are consecutive slices of the candidate, so the run reaches from the first
    // byte of its first character to the end of its last.
    const std::string_view run(
        first.bytes.data(),
        characters[end - 1].bytes.data() + characters[end - 1].bytes.size() - first.bytes.data());
    // Beside kanji, hiragana are the word's endings and particles, which
    // sound the same in every candidate.
    if (whole) {
      parts.push_back(NameOf(first.script));
    } else if (kanaOnly || first.script != Script::kHiragana) {
      parts.push_back(std::string(NameOf(first.script)) + " " + Utf8(run));
    }
    at = end;
  }
  return parts;
}

std::string InputStateWords(int state) {
  // Any state other than kInputHiragana is read as off.
  return state == kInputHiragana ? kInputHiraganaWords : kInputOffWords;
}

}  // namespace platform::reader
