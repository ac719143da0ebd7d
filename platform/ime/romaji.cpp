/*
 * Turns typed romaji into hiragana, and converts hiragana for the function keys, all on UTF-8
 * strings. Type appends letters to the pending part, then Resolve moves out whatever the spelling
 * table settles and keeps letters that could still begin a spelling. A non-letter first flushes
 * what waits, then adds a symbol or a full-width form. The katakana conversions decode each code
 * point and shift the hiragana block; the half-width one also looks each katakana up in a table.
 */
#include "platform/romaji.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

namespace platform {

namespace {

// The tables keep their texts in place, so that they need no relocation
// and stay read-only.
struct Spelling {
  // Four romaji letters and a terminator fit ("xtsu"), and seven bytes hold two three-byte kana
  // and a terminator; each view stops at the first zero byte.
  char romajiBytes[5];
  char kanaBytes[7];
  constexpr std::string_view romaji() const { return romajiBytes; }
  constexpr std::string_view kana() const { return kanaBytes; }
};

// KanaOf searches this in order by exact match, and IsPrefixOfSpelling by prefix; several
// spellings may give one kana, as "si" and "shi" do.
constexpr Spelling kSpellings[] = {
    {"a", "あ"},     {"i", "い"},     {"u", "う"},     {"e", "え"},     {"o", "お"},
    {"ka", "か"},    {"ki", "き"},    {"ku", "く"},    {"ke", "け"},    {"ko", "こ"},
    {"sa", "さ"},    {"si", "し"},    {"shi", "し"},   {"su", "す"},    {"se", "せ"},
    {"so", "そ"},    {"ta", "た"},    {"ti", "ち"},    {"chi", "ち"},   {"tu", "つ"},
    {"tsu", "つ"},   {"te", "て"},    {"to", "と"},    {"na", "な"},    {"ni", "に"},
    {"nu", "ぬ"},    {"ne", "ね"},    {"no", "の"},    {"ha", "は"},    {"hi", "ひ"},
    {"hu", "ふ"},    {"fu", "ふ"},    {"he", "へ"},    {"ho", "ほ"},    {"ma", "ま"},
    {"mi", "み"},    {"mu", "む"},    {"me", "め"},    {"mo", "も"},    {"ya", "や"},
    {"yu", "ゆ"},    {"yo", "よ"},    {"ra", "ら"},    {"ri", "り"},    {"ru", "る"},
    {"re", "れ"},    {"ro", "ろ"},    {"wa", "わ"},    {"wo", "を"},    {"ga", "が"},
    {"gi", "ぎ"},    {"gu", "ぐ"},    {"ge", "げ"},    {"go", "ご"},    {"za", "ざ"},
    {"zi", "じ"},    {"ji", "じ"},    {"zu", "ず"},    {"ze", "ぜ"},    {"zo", "ぞ"},
    {"da", "だ"},    {"di", "ぢ"},    {"du", "づ"},    {"de", "で"},    {"do", "ど"},
    {"ba", "ば"},    {"bi", "び"},    {"bu", "ぶ"},    {"be", "べ"},    {"bo", "ぼ"},
    {"pa", "ぱ"},    {"pi", "ぴ"},    {"pu", "ぷ"},    {"pe", "ぺ"},    {"po", "ぽ"},
    {"kya", "きゃ"}, {"kyu", "きゅ"}, {"kyo", "きょ"}, {"sya", "しゃ"}, {"syu", "しゅ"},
    {"syo", "しょ"}, {"sha", "しゃ"}, {"shu", "しゅ"}, {"sho", "しょ"}, {"she", "しぇ"},
    {"tya", "ちゃ"}, {"tyu", "ちゅ"}, {"tyo", "ちょ"}, {"cha", "ちゃ"}, {"chu", "ちゅ"},
    {"cho", "ちょ"}, {"che", "ちぇ"}, {"nya", "にゃ"}, {"nyu", "にゅ"}, {"nyo", "にょ"},
    {"hya", "ひゃ"}, {"hyu", "ひゅ"}, {"hyo", "ひょ"}, {"mya", "みゃ"}, {"myu", "みゅ"},
    {"myo", "みょ"}, {"rya", "りゃ"}, {"ryu", "りゅ"}, {"ryo", "りょ"}, {"gya", "ぎゃ"},
    {"gyu", "ぎゅ"}, {"gyo", "ぎょ"}, {"zya", "じゃ"}, {"zyu", "じゅ"}, {"zyo", "じょ"},
    {"ja", "じゃ"},  {"ju", "じゅ"},  {"jo", "じょ"},  {"je", "じぇ"},  {"dya", "ぢゃ"},
    {"dyu", "ぢゅ"}, {"dyo", "ぢょ"}, {"bya", "びゃ"}, {"byu", "びゅ"}, {"byo", "びょ"},
    {"pya", "ぴゃ"}, {"pyu", "ぴゅ"}, {"pyo", "ぴょ"}, {"fa", "ふぁ"},  {"fi", "ふぃ"},
    {"fe", "ふぇ"},  {"fo", "ふぉ"},  {"thi", "てぃ"}, {"dhi", "でぃ"}, {"va", "ゔぁ"},
    {"vi", "ゔぃ"},  {"vu", "ゔ"},    {"ve", "ゔぇ"},  {"vo", "ゔぉ"},  {"xa", "ぁ"},
    {"xi", "ぃ"},    {"xu", "ぅ"},    {"xe", "ぇ"},    {"xo", "ぉ"},    {"la", "ぁ"},
    {"li", "ぃ"},    {"lu", "ぅ"},    {"le", "ぇ"},    {"lo", "ぉ"},    {"xya", "ゃ"},
    {"xyu", "ゅ"},   {"xyo", "ょ"},   {"lya", "ゃ"},   {"lyu", "ゅ"},   {"lyo", "ょ"},
    {"xtu", "っ"},   {"xtsu", "っ"},  {"ltu", "っ"},   {"xwa", "ゎ"},   {"lwa", "ゎ"},
    {"nn", "ん"},    {"n'", "ん"},    {"xn", "ん"}};

constexpr Spelling kSymbols[] = {
    {"-", "ー"}, {",", "、"}, {".", "。"}, {"[", "「"}, {"]", "」"}, {"~", "〜"}, {"/", "・"},
};

struct HalfWidth {
  // One three-byte katakana and its terminator; the half-width side may take two characters, a
  // base and a voicing mark, as ガ gives ｶﾞ.
  char fullBytes[4];
  char halfBytes[7];
  constexpr std::string_view full() const { return fullBytes; }
  constexpr std::string_view half() const { return halfBytes; }
};

constexpr HalfWidth kHalfWidthKatakana[] = {
    {"ァ", "ｧ"},  {"ア", "ｱ"},  {"ィ", "ｨ"},  {"イ", "ｲ"},  {"ゥ", "ｩ"},  {"ウ", "ｳ"},
    {"ェ", "ｪ"},  {"エ", "ｴ"},  {"ォ", "ｫ"},  {"オ", "ｵ"},  {"カ", "ｶ"},  {"ガ", "ｶﾞ"},
    {"キ", "ｷ"},  {"ギ", "ｷﾞ"}, {"ク", "ｸ"},  {"グ", "ｸﾞ"}, {"ケ", "ｹ"},  {"ゲ", "ｹﾞ"},
    {"コ", "ｺ"},  {"ゴ", "ｺﾞ"}, {"サ", "ｻ"},  {"ザ", "ｻﾞ"}, {"シ", "ｼ"},  {"ジ", "ｼﾞ"},
    {"ス", "ｽ"},  {"ズ", "ｽﾞ"}, {"セ", "ｾ"},  {"ゼ", "ｾﾞ"}, {"ソ", "ｿ"},  {"ゾ", "ｿﾞ"},
    {"タ", "ﾀ"},  {"ダ", "ﾀﾞ"}, {"チ", "ﾁ"},  {"ヂ", "ﾁﾞ"}, {"ッ", "ｯ"},  {"ツ", "ﾂ"},
    {"ヅ", "ﾂﾞ"}, {"テ", "ﾃ"},  {"デ", "ﾃﾞ"}, {"ト", "ﾄ"},  {"ド", "ﾄﾞ"}, {"ナ", "ﾅ"},
    {"ニ", "ﾆ"},  {"ヌ", "ﾇ"},  {"ネ", "ﾈ"},  {"ノ", "ﾉ"},  {"ハ", "ﾊ"},  {"バ", "ﾊﾞ"},
    {"パ", "ﾊﾟ"}, {"ヒ", "ﾋ"},  {"ビ", "ﾋﾞ"}, {"ピ", "ﾋﾟ"}, {"フ", "ﾌ"},  {"ブ", "ﾌﾞ"},
    {"プ", "ﾌﾟ"}, {"ヘ", "ﾍ"},  {"ベ", "ﾍﾞ"}, {"ペ", "ﾍﾟ"}, {"ホ", "ﾎ"},  {"ボ", "ﾎﾞ"},
    {"ポ", "ﾎﾟ"}, {"マ", "ﾏ"},  {"ミ", "ﾐ"},  {"ム", "ﾑ"},  {"メ", "ﾒ"},  {"モ", "ﾓ"},
    {"ャ", "ｬ"},  {"ヤ", "ﾔ"},  {"ュ", "ｭ"},  {"ユ", "ﾕ"},  {"ョ", "ｮ"},  {"ヨ", "ﾖ"},
    {"ラ", "ﾗ"},  {"リ", "ﾘ"},  {"ル", "ﾙ"},  {"レ", "ﾚ"},  {"ロ", "ﾛ"},  {"ワ", "ﾜ"},
    {"ヲ", "ｦ"},  {"ン", "ﾝ"},  {"ヴ", "ｳﾞ"}, {"ヷ", "ﾜﾞ"}, {"ヺ", "ｦﾞ"}, {"・", "･"},
    {"ー", "ｰ"},  {"ー", "ｰ"},  {"、", "､"},  {"。", "｡"},  {"「", "｢"},  {"」", "｣"},
    {"・", "･"},
};

constexpr char32_t kFirstHiragana = U'\u3041';
constexpr char32_t kLastHiragana = U'\u3096';
// Adding 0x60 to a code point of the hiragana range gives its katakana: あ U+3042 becomes ア U+30A2.
constexpr char32_t kKatakanaOffset = 0x60;
constexpr char32_t kFullWidthOffset = 0xFEE0;  // '!' to '！'
constexpr char32_t kFullWidthSpace = U'\u3000';

bool IsVowel(char ch) { return std::string_view("aiueo").find(ch) != std::string_view::npos; }

bool IsPrefixOfSpelling(std::string_view text) {
  return std::any_of(std::begin(kSpellings), std::end(kSpellings),
                     [text](const Spelling& s) { return s.romaji().starts_with(text); });
}

std::string_view KanaOf(std::string_view text) {
  for (const Spelling& s : kSpellings)
    if (s.romaji() == text) return s.kana();
  return {};
}

// One code point from UTF-8 at `at`, moving past it.
char32_t Decode(const std::string& text, size_t& at) {
  const auto lead = static_cast<uint8_t>(text[at]);
  // The sequence length comes from the lead byte and is cut to the bytes left. The mask keeps the
  // lead's payload bits (0x0F for three bytes). Example: E3 81 82 gives ((0x03 << 6 | 0x01) << 6)
  // | 0x02 = U+3042.
  size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  length = std::min(length, text.size() - at);
  char32_t value = length == 1 ? lead : lead & (0x3F >> (length - 1));
  for (size_t i = 1; i < length; ++i)
    value = (value << 6) | (static_cast<uint8_t>(text[at + i]) & 0x3F);
  at += length;
  return value;
}

// Writes one, two or three bytes, enough for code points below U+10000, which covers the kana and
// full-width forms made here.
void Encode(char32_t value, std::string& into) {
  if (value < 0x80) {
    into += static_cast<char>(value);
  } else if (value < 0x800) {
    into += static_cast<char>(0xC0 | (value >> 6));
    into += static_cast<char>(0x80 | (value & 0x3F));
  } else {
    into += static_cast<char>(0xE0 | (value >> 12));
    into += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    into += static_cast<char>(0x80 | (value & 0x3F));
  }
}

// A printable ASCII character's full-width form sits 0xFEE0 above it: '1' (0x31) gives U+FF11. A
// space becomes the ideographic space instead.
std::string FullWidthOf(char ch) {
  std::string out;
  Encode(ch == ' ' ? kFullWidthSpace : static_cast<char32_t>(ch) + kFullWidthOffset, out);
  return out;
}

}  // namespace

void RomajiReading::Type(char ch) {
  if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  if (ch < 'a' || ch > 'z') {
    // An apostrophe after a lone n joins the pending part, so that "n'" resolves to ん; any other
    // non-letter settles what waits first.
    if (!(pending_ == "n" && ch == '\'')) {
      Flush();
      const auto symbol = std::find_if(std::begin(kSymbols), std::end(kSymbols),
                                       [ch](const Spelling& s) { return s.romaji()[0] == ch; });
      // A character with no symbol spelling takes its full-width form: with "k" pending, typing
      // "1" leaves "k" followed by "１".
      kana_ += symbol != std::end(kSymbols) ? std::string(symbol->kana()) : FullWidthOf(ch);
      return;
    }
  }
  pending_ += ch;
  Resolve();
}

// Each pass either emits a kana and empties the pending part, stops while the letters may still
// become a spelling, or moves the first letter out, so the loop always ends.
void RomajiReading::Resolve() {
  while (!pending_.empty()) {
    // An exact spelling is checked before the prefix test: "n" waits as a prefix of "na", but "nn"
    // becomes ん at once.
    if (const std::string_view kana = KanaOf(pending_); !kana.empty()) {
      kana_ += kana;
      pending_.clear();
      return;
    }
    if (IsPrefixOfSpelling(pending_)) return;
    const char first = pending_[0];
    // An n before a consonant other than y gives ん, and the consonant stays pending: "nk" leaves ん
    // with "k". "ny" never gets here, being a prefix of "nya".
    if (pending_.size() >= 2 && first == 'n' && !IsVowel(pending_[1]) && pending_[1] != 'y') {
      kana_ += "ん";
    } else if (pending_.size() >= 2 && first == pending_[1] && !IsVowel(first)) {
      kana_ += "っ";
    } else {
      kana_ += first;  // no kana begins so: the letter stays
    }
    pending_.erase(0, 1);
  }
}

bool RomajiReading::Backspace() {
  if (!pending_.empty()) {
    pending_.pop_back();
    return true;
  }
  if (kana_.empty()) return false;
  // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte, so a whole kana goes:
  // for か, E3 81 8B, erasing starts at E3.
  size_t start = kana_.size() - 1;
  while (start > 0 && (static_cast<uint8_t>(kana_[start]) & 0xC0) == 0x80) --start;
  kana_.erase(start);
  return true;
}

void RomajiReading::Flush() {
  // Only a lone n becomes ん; any other pending letters join the kana part as Latin.
  kana_ += pending_ == "n" ? std::string("ん") : pending_;
  pending_.clear();
}

void RomajiReading::Clear() {
  kana_.clear();
  pending_.clear();
}

std::string HiraganaToKatakana(const std::string& hiragana) {
  std::string out;
  for (size_t at = 0; at < hiragana.size();) {
    char32_t ch = Decode(hiragana, at);
    if (ch >= kFirstHiragana && ch <= kLastHiragana) ch += kKatakanaOffset;
    Encode(ch, out);
  }
  return out;
}

std::string HiraganaToHalfWidthKatakana(const std::string& hiragana) {
  const std::string katakana = HiraganaToKatakana(hiragana);
  std::string out;
  for (size_t at = 0; at < katakana.size();) {
    const size_t start = at;
    Decode(katakana, at);
    // The bytes of one katakana, compared whole against the table; a character that is not found
    // is copied as it was.
    const std::string_view one(katakana.data() + start, at - start);
    const auto half = std::find_if(std::begin(kHalfWidthKatakana), std::end(kHalfWidthKatakana),
                                   [one](const HalfWidth& h) { return h.full() == one; });
    out += half != std::end(kHalfWidthKatakana) ? half->half() : one;
  }
  return out;
}

std::string ToFullWidthLatin(const std::string& text) {
  std::string out;
  for (const char ch : text) {
    // Only printable ASCII from '!' to '~' widens. Spaces, control bytes and every byte of a
    // multi-byte UTF-8 character are copied, so kana stay intact.
    if (static_cast<uint8_t>(ch) > ' ' && static_cast<uint8_t>(ch) < 0x7F)
      out += FullWidthOf(ch);
    else
      out += ch;
  }
  return out;
}

}  // namespace platform
