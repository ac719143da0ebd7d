// Makes the reader's character guide (platform/modules/char_guide_table.h)
// for every CP932 character that has one:
//   - a kanji: its common reading (the first on reading, else the first kun
//     reading) and a well-known two-kanji word with the kanji's part of it,
//     "にち、にほんのに", from kanjidic's readings and the IPA dictionary's
//     words;
//   - kana: which kana, small or not, and half-width katakana as such;
//   - Latin letters and digits: width, case and name;
//   - symbols: width where there are two, and their names.
//
// make_char_guide KANJIDIC IPADIC_FOLDER SYMBOL_NAMES OUTPUT
// kanjidic and the dictionary's word lists are EUC-JP, the names UTF-8.
#include <iconv.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/modules/char_guide_table.h"

namespace {

using platform::reader::CharGuideTable;

// ---------------------------------------------------------------- text

// One iconv conversion of a whole string; nullopt when it does not convert.
class Converter {
 public:
  // Both instances in this program convert to UTF-32LE; iconv_open reports failure by returning
  // (iconv_t)-1, which is why the destructor checks for that value before closing.
  Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  ~Converter() {
    if (handle_ != reinterpret_cast<iconv_t>(-1)) iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  std::optional<std::string> operator()(std::string_view in) const {
    // Calling iconv with null buffers resets the conversion state, so each string starts fresh and
    // no shift state carries over from the string before.
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    // Every source byte yields at most one code point, and each code point takes four UTF-32
    // bytes, so this buffer always holds the result; "abc" gets 20 bytes and needs 12.
    std::string out(in.size() * 4 + 8, '\0');
    auto* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    // Invalid or incomplete input makes the whole string fail, not just the bad character;
    // ReadLines then drops that line.
    if (iconv(handle_, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) {
      return std::nullopt;
    }
    // Cuts off the unused tail of the buffer, leaving only the converted bytes.
    out.resize(out.size() - dstLeft);
    return out;
  }

 private:
  iconv_t handle_;
};

// Builds code points from little-endian groups of four bytes and ignores an incomplete last group;
// the bytes 42 30 00 00 give U+3042 あ.
std::u32string FromUtf32(const std::string& bytes) {
  std::u32string text;
  for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
    text += static_cast<char32_t>(static_cast<uint8_t>(bytes[i]) |
                                  static_cast<uint8_t>(bytes[i + 1]) << 8 |
                                  static_cast<uint8_t>(bytes[i + 2]) << 16 |
                                  static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 3])) << 24);
  }
  return text;
}

// Encodes in one to four bytes depending on the size of the code point; U+3042 becomes E3 81 82.
std::string Utf8(std::u32string_view text) {
  std::string out;
  for (const char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// A decimal number, or nullopt.
std::optional<int> Number(std::u32string_view text) {
  // The text is converted to UTF-8 so that from_chars can parse it, and all of it must be
  // consumed; "12a" and empty text give nullopt.
  const std::string digits = Utf8(text);
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// Empty fields are kept, so n separators always give n+1 parts: "a,,b" gives "a", "", "b", and
// empty text gives one empty part.
std::vector<std::u32string> Split(std::u32string_view text, char32_t separator) {
  std::vector<std::u32string> parts;
  size_t start = 0;
  for (size_t end; (end = text.find(separator, start)) != std::u32string_view::npos;
       start = end + 1) {
    parts.emplace_back(text.substr(start, end - start));
  }
  parts.emplace_back(text.substr(start));
  return parts;
}

// A file that cannot be opened yields no lines, and a line that does not convert is skipped
// without notice; stripping a trailing CR lets CRLF files read like LF files.
std::vector<std::u32string> ReadLines(const std::filesystem::path& path, const char* encoding) {
  std::ifstream file(path, std::ios::binary);
  const Converter toUtf32("UTF-32LE", encoding);
  std::vector<std::u32string> lines;
  for (std::string line; std::getline(file, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (const auto converted = toUtf32(line)) lines.push_back(FromUtf32(*converted));
  }
  return lines;
}

constexpr char32_t kHiraganaFirst = U'ぁ';
constexpr char32_t kKatakanaFirst = U'ァ';
// The katakana block repeats the hiragana block at a fixed distance, so adding or subtracting this
// offset changes the script; ァ minus this offset is ぁ.
constexpr char32_t kKanaOffset = kKatakanaFirst - kHiraganaFirst;

bool IsHiragana(char32_t c) { return c >= kHiraganaFirst && c <= U'ゖ'; }
bool IsKatakana(char32_t c) { return c >= kKatakanaFirst && c <= U'ヶ'; }

// Only ァ..ヶ are shifted; ー and other characters pass through unchanged.
std::u32string ToHiragana(std::u32string text) {
  for (char32_t& c : text) {
    if (c >= kKatakanaFirst && c <= U'ヶ') c -= kKanaOffset;
  }
  return text;
}

bool AllOf(std::u32string_view text, bool (*test)(char32_t)) {
  // An empty text never passes, even though std::all_of alone would return true for it.
  return !text.empty() && std::all_of(text.begin(), text.end(), test);
}

// ---------------------------------------------------------------- kanji

struct Kanji {
  // Every kun reading adds one entry to kunStem and one to kunWhole, so the two lists always line
  // up index by index.
  std::vector<std::u32string> on;       // in hiragana
  std::vector<std::u32string> kunStem;  // without okurigana
  std::vector<std::u32string> kunWhole;
  int frequencyRank;
};

// Kanji without a frequency rank count as rarer than every ranked one.
constexpr int kUnrankedFrequency = 3000;

// '-' marks a prefix or suffix reading, and '.' marks where the okurigana starts in a kun reading.
bool IsOnReading(char32_t c) { return IsKatakana(c) || c == U'ー' || c == U'-'; }
bool IsKunReading(char32_t c) { return IsHiragana(c) || c == U'ー' || c == U'.' || c == U'-'; }

// The field is tested with its '-' marks still in place, and katakana makes it an on reading. A
// kun reading such as "こ.む" becomes the stem こ and the whole reading こむ; without a dot, find
// returns npos and the stem is the whole reading.
void AddReading(Kanji& kanji, const std::u32string& field) {
  std::u32string reading = field;
  std::erase(reading, U'-');
  // A field made only of '-' marks adds nothing.
  if (reading.empty()) return;
  if (AllOf(field, IsOnReading)) {
    kanji.on.push_back(ToHiragana(reading));
    return;
  }
  const size_t dot = reading.find(U'.');
  std::u32string whole = reading;
  std::erase(whole, U'.');
  kanji.kunStem.push_back(reading.substr(0, dot));
  kanji.kunWhole.push_back(whole);
}

// A kanjidic line: the kanji, its codes, its readings; name readings
// (after "T1" or "T2") and the English meanings ("{...}") are not used.
std::optional<std::pair<char32_t, Kanji>> ParseKanjidicLine(const std::u32string& line) {
  // fields[0] must be a single character; fields[1] is always skipped, because the readings loop
  // starts at index 2.
  const auto fields = Split(line, U' ');
  if (fields.size() < 2 || fields[0].size() != 1 || line.starts_with(U"#")) return std::nullopt;
  Kanji kanji{{}, {}, {}, kUnrankedFrequency};
  for (size_t i = 2; i < fields.size(); ++i) {
    const std::u32string& field = fields[i];
    if (field.empty()) continue;
    // Name readings and meanings come last on the line, so stopping here skips everything after
    // them.
    if (field.starts_with(U"{") || field == U"T1" || field == U"T2") break;
    // "F" followed by digits gives the frequency rank. Other code fields, such as those starting
    // with a Latin letter, fail both tests below and are ignored.
    if (field.size() > 1 && field[0] == U'F' &&
        AllOf(field.substr(1), [](char32_t c) { return c >= U'0' && c <= U'9'; })) {
      kanji.frequencyRank = std::stoi(Utf8(field.substr(1)));
    } else if (AllOf(field, IsOnReading) || AllOf(field, IsKunReading)) {
      AddReading(kanji, field);
    }
  }
  // A kanji with no readings is still returned; KanjiGuide later gives it an empty guide.
  return std::pair{fields[0][0], kanji};
}

std::map<char32_t, Kanji> ReadKanjidic(const std::filesystem::path& path) {
  std::map<char32_t, Kanji> kanji;
  for (const auto& line : ReadLines(path, "EUC-JP")) {
    // map::insert keeps the first line when a kanji appears twice.
    if (auto entry = ParseKanjidicLine(line)) kanji.insert(std::move(*entry));
  }
  return kanji;
}

// On readings come first, followed by the kun stems not already in the list; Consider tries
// readings in this order.
std::vector<std::u32string> Readings(const Kanji& kanji) {
  std::vector<std::u32string> readings = kanji.on;
  for (const auto& stem : kanji.kunStem) {
    if (std::find(readings.begin(), readings.end(), stem) == readings.end()) {
      readings.push_back(stem);
    }
  }
  return readings;
}

// A reading as it sounds inside a word: a kanji that starts a word may end
// in a small "っ" (日本 にっぽん), one that ends it may start voiced
// (登山 とざん) or half-voiced (一本 いっぽん).
std::set<std::u32string> SoundsInWord(const std::u32string& reading, bool first) {
  // In code order each of these kana is followed by its voiced form, and the は row also by its
  // half-voiced form, so +1 turns か into が and +2 turns は into ぱ.
  static const std::u32string kVoiceable = U"かきくけこさしすせそたちつてとはひふへほ";
  static const std::u32string kHalfVoiceable = U"はひふへほ";
  std::set<std::u32string> sounds{reading};
  if (reading.empty()) return sounds;
  // いち, as the first kanji, also gives いっ, and にち also gives にっ.
  if (first && std::u32string_view(U"つちくき").find(reading.back()) != std::u32string_view::npos) {
    sounds.insert(reading.substr(0, reading.size() - 1) + U"っ");
  }
  // Later in the word, ほん also gives ぼん and ぽん, and さん also gives ざん; the reading itself is always
  // in the set, and an empty reading gives only itself.
  if (!first && kVoiceable.find(reading.front()) != std::u32string::npos) {
    sounds.insert(static_cast<char32_t>(reading.front() + 1) + reading.substr(1));
    if (kHalfVoiceable.find(reading.front()) != std::u32string::npos) {
      sounds.insert(static_cast<char32_t>(reading.front() + 2) + reading.substr(1));
    }
  }
  return sounds;
}

struct Word {
  int score;  // lower is better known
  std::u32string reading;
  std::u32string part;  // the kanji's share of the reading
  // Comparing reading and part after score gives the set of words a strict order, so which of two
  // equally scored words wins never depends on input order.
  bool operator<(const Word& other) const {
    return std::tie(score, reading, part) < std::tie(other.score, other.reading, other.part);
  }
};

// Ordinary nouns, countries and other places; proper names other than
// places are seldom what a kanji is known by, and places other than
// countries only when nothing commoner is there.
std::optional<int> NounPenalty(const std::vector<std::u32string>& fields) {
  constexpr int kPlaceNamePenalty = 1500;
  // Fields 4 to 7 are the dictionary's part-of-speech columns; the caller has already required
  // more than eleven fields. nullopt means the word is not used at all.
  if (fields[4] != U"名詞") return std::nullopt;
  static const std::set<std::u32string> kCommonNouns = {U"一般", U"サ変接続", U"形容動詞語幹",
                                                        U"副詞可能"};
  if (kCommonNouns.contains(fields[5])) return 0;
  if (fields[5] == U"固有名詞" && fields[6] == U"地域") {
    // Countries cost nothing extra, while other regional names get kPlaceNamePenalty.
    return fields[7] == U"国" ? 0 : kPlaceNamePenalty;
  }
  return std::nullopt;
}

// Numbers with a counter (八章, 三日) say little about the counter.
bool IsNumeral(char32_t c) {
  // The caller uses this to drop a word for the kanji that stands next to a numeral: 三日 is never
  // considered for 日, though it can still be used for 三.
  return std::u32string_view(U"一二三四五六七八九十百千万").find(c) != std::u32string_view::npos;
}

// The reading a kanji is first read by: its first on reading, else its
// first kun reading with the kana that follow it (込 こむ).
std::u32string CommonReading(const Kanji& kanji) {
  // Gives an empty string for a kanji with no readings at all.
  if (!kanji.on.empty()) return kanji.on.front();
  return !kanji.kunWhole.empty() ? kanji.kunWhole.front() : std::u32string{};
}

// The best-known two-kanji word for each kanji whose reading splits
// between its two kanji by their own readings.
class WordChooser {
 public:
  // kanji_ is a reference, so the map must outlive the chooser.
  explicit WordChooser(const std::map<char32_t, Kanji>& kanji) : kanji_(kanji) {}

  // Field 0 is the word itself, field 3 its cost and field 11 its reading in katakana. Each kanji
  // is scored by the cost plus three times the rank of the other kanji: with a cost of 5000, no
  // noun penalty and a partner ranked 100, the score is 5300.
  void AddDictionaryLine(const std::u32string& line) {
    constexpr size_t kReadingField = 11;
    constexpr int kRarityWeight = 3;
    const auto fields = Split(line, U',');
    // The word must be exactly two code points long, and both must be kanjidic kanji.
    if (fields.size() <= kReadingField || fields[0].size() != 2) return;
    const auto penalty = NounPenalty(fields);
    const auto first = kanji_.find(fields[0][0]);
    const auto second = kanji_.find(fields[0][1]);
    const auto cost = Number(fields[3]);
    if (!penalty || !cost || first == kanji_.end() || second == kanji_.end()) return;
    const std::u32string reading = ToHiragana(fields[kReadingField]);
    if (!IsNumeral(second->first)) {
      Consider(first->first, first->second, second->second, reading, true,
               *cost + *penalty + kRarityWeight * second->second.frequencyRank);
    }
    if (!IsNumeral(first->first)) {
      Consider(second->first, second->second, first->second, reading, false,
               *cost + *penalty + kRarityWeight * first->second.frequencyRank);
    }
  }

  // The pointer stays valid for the life of the chooser because map nodes never move, but further
  // AddDictionaryLine calls can change the Word it points to.
  const Word* Best(char32_t kanji) const {
    const auto it = best_.find(kanji);
    return it != best_.end() ? &it->second : nullptr;
  }

 private:
  // A word that reads the kanji otherwise than by its common reading
  // tells less about it.
  void Consider(char32_t kanji, const Kanji& self, const Kanji& other,
                const std::u32string& reading, bool first, int score) {
    // Take 日本 with reading にっぽん. For 日 as the first kanji, にち gives the sound にっ, which matches
    // the start of the reading; the rest, ぽん, is among the sounds of 本's ほん. The part is therefore
    // にっ, with no penalty if にち is 日's common reading.
    constexpr int kOtherReadingPenalty = 1000;
    for (const auto& own : Readings(self)) {
      for (const auto& sound : SoundsInWord(own, first)) {
        // The sound must be shorter than the whole reading, so that the other kanji keeps at least
        // one kana.
        if (sound.size() >= reading.size()) continue;
        const size_t split = first ? sound.size() : reading.size() - sound.size();
        const std::u32string part = first ? reading.substr(0, split) : reading.substr(split);
        const std::u32string rest = first ? reading.substr(split) : reading.substr(0, split);
        if (part != sound || !Sounds(other, rest, !first)) continue;
        const int penalty = own == CommonReading(self) ? 0 : kOtherReadingPenalty;
        const Word word{score + penalty, reading, part};
        const auto [it, added] = best_.emplace(kanji, word);
        // The stored word is replaced only by one that is strictly better, so the lowest-scoring
        // match from all dictionary lines wins.
        if (!added && word < it->second) it->second = word;
      }
    }
  }

  // Tests whether the reading is a sound of one of the kanji's readings when it stands in the
  // given position.
  static bool Sounds(const Kanji& kanji, const std::u32string& reading, bool first) {
    for (const auto& own : Readings(kanji)) {
      if (SoundsInWord(own, first).contains(reading)) return true;
    }
    return false;
  }

  const std::map<char32_t, Kanji>& kanji_;
  std::map<char32_t, Word> best_;
};

// The result takes the form "にち、にほんのに": the common reading, then the word's reading, の, and the
// kanji's part. With no word, the first whole kun reading is added instead when it differs; a
// kanji with no readings gets an empty guide and is left out of the table.
std::u32string KanjiGuide(const Kanji& kanji, const Word* word) {
  const std::u32string common = CommonReading(kanji);
  if (common.empty()) return {};
  if (word != nullptr) return common + U"、" + word->reading + U"の" + word->part;
  if (!kanji.kunWhole.empty() && kanji.kunWhole.front() != common) {
    return common + U"、" + kanji.kunWhole.front();
  }
  return common;
}

// ---------------------------------------------------------------- others

constexpr std::array<const char32_t*, 26> kLetterNames = {
    U"えー",   U"びー",       U"しー",     U"でぃー", U"いー",  U"えふ",   U"じー",
    U"えいち", U"あい",       U"じぇー",   U"けー",   U"える",  U"えむ",   U"えぬ",
    U"おー",   U"ぴー",       U"きゅー",   U"あーる", U"えす",  U"てぃー", U"ゆー",
    U"ぶい",   U"だぶりゅー", U"えっくす", U"わい",   U"ぜっと"};
constexpr std::array<const char32_t*, 10> kDigitNames = {
    U"ぜろ", U"いち", U"に", U"さん", U"よん", U"ご", U"ろく", U"なな", U"はち", U"きゅう"};

// Builds a name for 0..99 from the digit names: 15 gives じゅうご, 20 gives にじゅう, and 10..19 never get
// a tens digit.
std::u32string NumberName(int number) {
  if (number < 10) return kDigitNames[number];
  const std::u32string tens = number >= 20 ? std::u32string(kDigitNames[number / 10]) : U"";
  return tens + U"じゅう" + (number % 10 != 0 ? kDigitNames[number % 10] : U"");
}

bool IsSmallKana(char32_t hiragana) {
  return std::u32string_view(U"ぁぃぅぇぉっゃゅょゎゕゖ").find(hiragana) !=
         std::u32string_view::npos;
}

// The full-size kana a small one stands for.
char32_t FullSize(char32_t hiragana) {
  // Every other small kana comes just before its full-size form in code order, so +1 turns ぁ into
  // あ and っ into つ; ゕ and ゖ have no such neighbour and are mapped here.
  if (hiragana == U'ゕ') return U'か';
  if (hiragana == U'ゖ') return U'け';
  return hiragana + 1;
}

// The guide is the width text, ちいさい for small kana, the script, and then the full-size kana in its
// own script; ッ gives "ちいさい かたかな ツ".
std::u32string KanaGuide(char32_t c, std::u32string_view width) {
  const bool katakana = IsKatakana(c);
  const char32_t hiragana = katakana ? c - kKanaOffset : c;
  if (hiragana > U'ゖ') return std::u32string(width) + U"かたかな " + c;  // ヷ..ヺ
  std::u32string guide(width);
  if (IsSmallKana(hiragana)) guide += U"ちいさい ";
  const char32_t shown = IsSmallKana(hiragana) ? FullSize(hiragana) : hiragana;
  guide += katakana ? U"かたかな " : U"ひらがな ";
  return guide + (katakana ? static_cast<char32_t>(shown + kKanaOffset) : shown);
}

// Half-width katakana ｦ..ﾝ in code order, as full-width katakana.
constexpr std::u32string_view kHalfWidthKatakana =
    U"ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモ"
    U"ヤユヨラリルレロワン";
constexpr char32_t kHalfWidthKatakanaFirst = U'ｦ';

constexpr std::u32string_view kHalfWidth = U"はんかく ";
constexpr std::u32string_view kFullWidth = U"ぜんかく ";
// Subtracting this offset turns the full-width forms ！..～ into ASCII !..~.
constexpr char32_t kFullWidthOffset = U'！' - U'!';

// Covers ASCII and the half-width forms ｡..ﾟ; the full-width set below covers ！..～, ￠..￦ and the
// ideographic space.
bool IsHalfWidth(char32_t c) { return c < 0x80 || (c >= U'｡' && c <= U'ﾟ'); }
bool IsFullWidth(char32_t c) {
  return (c >= U'！' && c <= U'～') || (c >= U'￠' && c <= U'￦') || c == U'　';
}

// Only characters that come in two widths get a width word, and every other character gets an
// empty one.
std::u32string_view Width(char32_t c) {
  return IsHalfWidth(c) ? kHalfWidth : IsFullWidth(c) ? kFullWidth : U"";
}

class OtherGuides {
 public:
  // Each entry is one character, a space and its name. A later line for the same character
  // replaces the earlier one, and lines of two characters or fewer are skipped.
  explicit OtherGuides(const std::filesystem::path& namesFile) {
    for (const auto& line : ReadLines(namesFile, "UTF-8")) {
      // A comment ("//") is no entry: its second character is no space.
      if (line.size() > 2 && line[1] == U' ') names_[line[0]] = line.substr(2);
    }
  }

  // The tests run in a fixed order, and the first that matches gives the guide; a character that
  // matches none, and has no name, gets an empty guide and is left out of the table.
  std::u32string operator()(char32_t c) const {
    if (IsHiragana(c) || IsKatakana(c)) return KanaGuide(c, U"");
    // The subtraction is unsigned and would wrap for characters below ｦ, which is why the range
    // check comes first. The half-width long vowel mark maps to ー, fails the IsKatakana test, and
    // goes on to the name lookup with はんかく.
    const size_t halfKana = c - kHalfWidthKatakanaFirst;
    if (c >= kHalfWidthKatakanaFirst && halfKana < kHalfWidthKatakana.size() &&
        IsKatakana(kHalfWidthKatakana[halfKana])) {
      return KanaGuide(kHalfWidthKatakana[halfKana], kHalfWidth);
    }
    // Full-width ASCII forms are mapped to ASCII, and every other character keeps its own value,
    // so the isalnum test below only ever sees values under 0x80.
    const char32_t ascii = IsFullWidth(c) && c <= U'～' ? c - kFullWidthOffset : c;
    if (ascii < 0x80 && std::isalnum(static_cast<int>(ascii))) return Alphanumeric(c, ascii);
    if (const auto greek = Greek(c)) return *greek;
    // ③ gives まるすうじ さん, since ①..⑳ and the Roman numerals below are contiguous runs of code
    // points.
    if (c >= U'①' && c <= U'⑳') return U"まるすうじ " + NumberName(c - U'①' + 1);
    if (c >= U'Ⅰ' && c <= U'Ⅹ') return U"ろーますうじ " + NumberName(c - U'Ⅰ' + 1);
    if (c >= U'ⅰ' && c <= U'ⅹ') return U"ろーますうじ こもじ " + NumberName(c - U'ⅰ' + 1);
    if (c >= U'─' && c <= U'╿') return U"けいせん";
    // An exact entry wins; otherwise the ASCII form is used, so full-width ＋ takes the name of +
    // but its width word comes from the original character.
    const auto name = names_.find(names_.contains(c) ? c : ascii);
    if (name == names_.end()) return {};
    return std::u32string(Width(c)) + name->second;
  }

 private:
  // The width comes from the original character and the name from its ASCII form: Ａ gives "ぜんかく
  // おおもじ えー", and a gives "はんかく こもじ えー".
  static std::u32string Alphanumeric(char32_t c, char32_t ascii) {
    std::u32string guide(Width(c));
    if (std::isdigit(static_cast<int>(ascii))) return guide + kDigitNames[ascii - U'0'];
    guide += std::isupper(static_cast<int>(ascii)) ? U"おおもじ " : U"こもじ ";
    return guide + kLetterNames[std::toupper(static_cast<int>(ascii)) - 'A'];
  }

  // A lowercase letter uses the name stored for its uppercase form. With no such name the result
  // is nullopt, and the remaining tests in operator() still run.
  std::optional<std::u32string> Greek(char32_t c) const {
    constexpr char32_t kCaseOffset = U'α' - U'Α';
    const bool upper = c >= U'Α' && c <= U'Ω';
    const bool lower = c >= U'α' && c <= U'ω';
    if (!upper && !lower) return std::nullopt;
    const auto name = names_.find(upper ? c : c - kCaseOffset);
    if (name == names_.end()) return std::nullopt;
    return (upper ? U"ぎりしゃもじ おおもじ " : U"ぎりしゃもじ こもじ ") + name->second;
  }

  std::map<char32_t, std::u32string> names_;
};

// ---------------------------------------------------------------- table

// Every code of code page 932: the single bytes, then lead and trail bytes.
std::vector<uint16_t> Cp932Codes() {
  // Single bytes are 0x20..0x7E and the half-width katakana 0xA1..0xDF. Double bytes have a lead
  // of 0x81..0x9F or 0xE0..0xFC and a trail of 0x40..0xFC other than 0x7F, which gives 60 leads ×
  // 188 trails. Codes come out in ascending order.
  std::vector<uint16_t> codes;
  for (int byte = 0x20; byte <= 0xDF; ++byte) {
    if (byte < 0x7F || byte >= 0xA1) codes.push_back(static_cast<uint16_t>(byte));
  }
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail != 0x7F) codes.push_back(static_cast<uint16_t>(lead << 8 | trail));
    }
  }
  return codes;
}

// A code above 0xFF is sent as two bytes, lead byte first. Codes that do not convert, or that give
// more than one code point, are skipped.
std::optional<char32_t> CodePoint(const Converter& fromCp932, uint16_t code) {
  std::string bytes;
  if (code > 0xFF) bytes += static_cast<char>(code >> 8);
  bytes += static_cast<char>(code & 0xFF);
  const auto converted = fromCp932(bytes);
  if (!converted) return std::nullopt;
  const std::u32string text = FromUtf32(*converted);
  if (text.size() != 1) return std::nullopt;
  return text[0];
}

// Reads kanjidic and stops with 1 if nothing was read. Every .csv file in the dictionary folder
// then goes through the chooser in path order. Each CP932 code gets a kanji guide if kanjidic has
// the character, and the other guides if not.
int Run(const std::filesystem::path& kanjidic, const std::filesystem::path& ipadic,
        const std::filesystem::path& namesFile, const std::filesystem::path& output) {
  const auto kanji = ReadKanjidic(kanjidic);
  if (kanji.empty()) {
    std::fprintf(stderr, "make_char_guide: no kanji read from %s\n", kanjidic.c_str());
    return 1;
  }
  WordChooser words(kanji);
  std::vector<std::filesystem::path> lists;
  for (const auto& entry : std::filesystem::directory_iterator(ipadic)) {
    if (entry.path().extension() == ".csv") lists.push_back(entry.path());
  }
  std::sort(lists.begin(), lists.end());
  for (const auto& list : lists) {
    for (const auto& line : ReadLines(list, "EUC-JP")) words.AddDictionaryLine(line);
  }
  const OtherGuides others(namesFile);
  const Converter fromCp932("UTF-32LE", "CP932");
  std::map<uint16_t, std::string> guides;
  for (const uint16_t code : Cp932Codes()) {
    const auto c = CodePoint(fromCp932, code);
    if (!c) continue;
    const auto known = kanji.find(*c);
    const std::u32string guide =
        known != kanji.end() ? KanjiGuide(known->second, words.Best(*c)) : others(*c);
    // Codes with an empty guide are left out, and the text is stored as UTF-8 keyed by the CP932
    // code.
    if (!guide.empty()) guides[code] = Utf8(guide);
  }
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out << CharGuideTable::Serialize(guides);
  // good() is false when the file could not be opened or the write failed, and either case makes
  // the program return 1.
  return out.good() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // A wrong number of arguments returns 2, which keeps it apart from the 1 that Run returns on
  // failure.
  if (argc != 5) {
    std::fprintf(stderr, "usage: make_char_guide KANJIDIC IPADIC_FOLDER SYMBOL_NAMES OUTPUT\n");
    return 2;
  }
  return Run(argv[1], argv[2], argv[3], argv[4]);
}
