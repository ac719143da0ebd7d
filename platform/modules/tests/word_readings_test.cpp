// The reader's word tables: where a word matches and what it becomes, the
// user's words over the program's, and the program's table against every
// phrase the program holds.
#include "platform/modules/word_readings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/sjis.h"
#include "platform/tests/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::reader::WordReadings;
using platform::reader::WordTables;

std::string ReadWhole(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(WordReadingsTest, EachWordMatchesWhereItsMarkSays) {
  WordReadings words;
  const std::vector<std::string> refused = words.Add(
      "// the table of this test\n"
      "行末\tぎょうまつ\n"
      "行末禁則\tぎょうまつきんそく\r\n"
      "#行\tぎょう\n"
      "#分の\tぶんの\n"
      "3日\tみっか\n"
      "13日\tじゅうさんにち\n"
      "1分\tいっぷん\n"
      "=青\tあお\n"
      "\n"
      "no tab here\n"
      "\tno word\n");
  EXPECT_EQ(refused, (std::vector<std::string>{"no tab here", "\tno word"}));
  EXPECT_EQ(words.Size(), 8u);
  const struct {
    const char* text;
    const char* read;
  } cases[] = {
      {"行末へ", "ぎょうまつへ"},
      {"行末禁則処理", "ぎょうまつきんそく処理"},           // the longest first
      {"12行 3行目", "12ぎょう 3ぎょう目"},                 // digits kept for the voice
      {"１行", "１ぎょう"},                                 // full-width digits too
      {"行く", "行く"},                                     // no number before it
      {"3日と13日と23日", "みっかとじゅうさんにちと23日"},  // whole numbers only
      {"1分の1と1分", "1ぶんの1といっぷん"},                // the longer match wins
      {"青 (青) 青年 青い", "あお (あお) 青年 青い"},       // alone only
      {"", ""},
  };
  for (const auto& [text, read] : cases) EXPECT_EQ(words.Apply(text), read) << text;
}

TEST(WordReadingsTest, ALaterTableOverridesAnEarlierOne) {
  WordReadings words;
  words.Add("行数\tぎょうすう\n");
  words.Add("行数\tくだりすう\n");
  EXPECT_EQ(words.Apply("行数"), "くだりすう");
}

// The compiler writes the user's words to a file the reader looks at
// before each text: a word registered is read so from the next text on,
// over the program's reading, and a word taken out is read as before.
TEST(WordTablesTest, TheUsersWordsTakeEffectFromTheNextTextOn) {
  const platform::test::TempFolder temp("lexora-words");
  ASSERT_FALSE(temp.path().empty());
  const fs::path& folder = temp.path();
  const fs::path user = folder / "YOMIJI.txt";
  WordReadings program;
  program.Add("行数\tぎょうすう\n");
  WordTables tables(program, user.string());
  EXPECT_EQ(tables.Apply("行数 Lexora"), "ぎょうすう Lexora") << "no user file yet";
  const auto write = [&](const std::string& text) {
    const fs::path next = folder / "next";
    std::ofstream(next, std::ios::binary) << text;
    fs::rename(next, user);
  };
  write("Lexora\tれくそら\n行数\tくだりすう\n");
  EXPECT_EQ(tables.Apply("行数 Lexora"), "くだりすう れくそら");
  write("Lexora\tれくそら\n");
  EXPECT_EQ(tables.Apply("行数 Lexora"), "ぎょうすう れくそら");
  fs::remove(user);
  EXPECT_EQ(tables.Apply("行数 Lexora"), "ぎょうすう Lexora");
  fs::remove_all(folder);
}

// ---- Every phrase the program holds, against the program's table.

// The folders whose sources are the program's; tests, test helpers and
// the build's own tools say nothing to the user.
constexpr const char* kProgramFolders[] = {"app",        "dialogs",  "views",     "engine",
                                           "model",      "speech",   "framework", "platform",
                                           "converters", "rvbtotext"};
constexpr const char* kNotProgram[] = {"tests", "display_tests", "testing", "char_guide"};

bool IsProgramSource(const fs::path& path) {
  for (const auto& part : path) {
    for (const char* skipped : kNotProgram) {
      if (part == skipped) return false;
    }
  }
  const std::string extension = path.extension().string();
  return extension == ".cpp" || extension == ".h";
}

// The string literals of a C++ source, adjacent ones joined as the
// compiler joins them, with their escapes resolved; whether one was
// written as byte escapes above 0x7F (CP932 bytes) or as text (UTF-8).
struct Literal {
  std::string bytes;
  bool escapedBytes = false;
};

class LiteralReader {
 public:
  explicit LiteralReader(std::string_view source) : source_(source) {}

  std::vector<Literal> All() {
    std::vector<Literal> literals;
    bool joining = false;
    while (at_ < source_.size()) {
      if (Skip("//")) {
        at_ = std::min(source_.find('\n', at_), source_.size());
      } else if (Skip("/*")) {
        at_ = std::min(source_.find("*/", at_), source_.size()) + 2;
      } else if (source_[at_] == '\'') {
        ++at_;
        Quoted('\'');
        joining = false;
      } else if (source_[at_] == '"' || source_.substr(at_).starts_with("R\"")) {
        Literal next = source_[at_] == 'R' ? Raw() : (++at_, Quoted('"'));
        if (joining) {
          literals.back().bytes += next.bytes;
          literals.back().escapedBytes |= next.escapedBytes;
        } else {
          literals.push_back(std::move(next));
        }
        joining = true;
      } else {
        // Blanks and a u8 prefix keep literals adjacent.
        const char c = source_[at_];
        const bool prefix = source_.substr(at_).starts_with("u8\"");
        if (!std::isspace(static_cast<unsigned char>(c)) && !prefix) joining = false;
        at_ += prefix ? 2 : 1;
      }
    }
    return literals;
  }

 private:
  bool Skip(std::string_view token) {
    if (!source_.substr(at_).starts_with(token)) return false;
    at_ += token.size();
    return true;
  }

  Literal Raw() {
    at_ += 2;
    const size_t open = source_.find('(', at_);
    const std::string close = ")" + std::string(source_.substr(at_, open - at_)) + "\"";
    const size_t end = std::min(source_.find(close, open), source_.size());
    Literal literal{std::string(source_.substr(open + 1, end - open - 1))};
    at_ = end + close.size();
    return literal;
  }

  Literal Quoted(char quote) {
    Literal literal;
    while (at_ < source_.size() && source_[at_] != quote) {
      if (source_[at_] != '\\') {
        literal.bytes += source_[at_++];
        continue;
      }
      const char kind = source_[at_ + 1];
      at_ += 2;
      if (kind == 'x' || (kind >= '0' && kind <= '7')) {
        const int base = kind == 'x' ? 16 : 8;
        if (base == 8) --at_;
        const size_t most = base == 8 ? 3 : std::string_view::npos;
        size_t used = 0;
        unsigned value = 0;
        while (at_ < source_.size() && used < most && std::isxdigit(source_[at_]) &&
               (base == 16 || (source_[at_] >= '0' && source_[at_] <= '7'))) {
          value = value * base + std::stoi(std::string(1, source_[at_]), nullptr, 16);
          ++at_;
          ++used;
        }
        literal.escapedBytes |= (value & 0xFF) >= 0x80;
        literal.bytes += static_cast<char>(value & 0xFF);
      } else {
        static const std::string kFrom = "ntrfvab";
        static const std::string kTo = "\n\t\r\f\v\a\b";
        const size_t simple = kFrom.find(kind);
        literal.bytes += simple != std::string::npos ? kTo[simple] : kind;
      }
    }
    ++at_;
    return literal;
  }

  std::string_view source_;
  size_t at_ = 0;
};

bool HoldsKanji(std::u32string_view text) {
  for (const char32_t c : text) {
    if ((c >= U'\u4E00' && c <= U'\u9FFF') || (c >= U'\u3400' && c <= U'\u4DBF') ||
        (c >= U'\uF900' && c <= U'\uFAFF') || c == U'\u3005') {
      return true;
    }
  }
  return false;
}

std::u32string Characters(const std::string& utf8) {
  std::u32string text;
  for (size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<uint8_t>(utf8[at]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length && at + i < utf8.size(); ++i)
      c = c << 6 | (static_cast<uint8_t>(utf8[at + i]) & 0x3F);
    text += c;
    at += length;
  }
  return text;
}

// The phrase as the reader is handed it: a blank where a template puts a
// name in, a number for a printed value (texts put in are mostly the
// numbers of an era's year, "%s%s年"), so that a counter is checked
// where the number stands before it.
std::string AsSpoken(const std::string& phrase) {
  constexpr std::string_view kTemplateNames[] = {"%dd%", "%tt%", "%cp%"};
  constexpr std::string_view kFlags = "-+ #0";
  constexpr std::string_view kConversions = "diuxXfsc";
  const auto digitsFrom = [&](size_t at) {
    while (at < phrase.size() && std::isdigit(static_cast<unsigned char>(phrase[at]))) ++at;
    return at;
  };
  std::string spoken;
  for (size_t at = 0; at < phrase.size();) {
    const std::string_view rest = std::string_view(phrase).substr(at);
    if (rest.front() != '%') {
      spoken += phrase[at++];
      continue;
    }
    if (std::any_of(std::begin(kTemplateNames), std::end(kTemplateNames),
                    [&](std::string_view name) { return rest.starts_with(name); })) {
      spoken += ' ';
      at += 4;
      continue;
    }
    // "%1!s!": a message's numbered insert.
    const size_t number = digitsFrom(at + 1);
    if (number > at + 1 && number < phrase.size() && phrase[number] == '!') {
      spoken += ' ';
      at = phrase.find('!', number + 1) + 1;
      continue;
    }
    size_t end = at + 1;
    while (end < phrase.size() && kFlags.find(phrase[end]) != std::string_view::npos) ++end;
    end = digitsFrom(end);
    if (end < phrase.size() && phrase[end] == '.') end = digitsFrom(end + 1);
    while (end < phrase.size() && (phrase[end] == 'l' || phrase[end] == 'h')) ++end;
    if (end < phrase.size() && kConversions.find(phrase[end]) != std::string_view::npos) {
      spoken += '1';
      at = end + 1;
    } else {
      spoken += phrase[at++];
    }
  }
  return spoken;
}

// A date or time picture ("yyyy'年'M'月'd'日 'dddd") as the system's
// date formatting fills it in: its quoted texts as they are, a number for
// each field and a weekday's or the half day's name for theirs.
bool IsPicture(const std::string& phrase) { return phrase.find('\'') != std::string::npos; }

std::string PictureAsSpoken(const std::string& picture) {
  constexpr std::string_view kNumberFields = "yMdhHms";
  std::string spoken;
  for (size_t at = 0; at < picture.size();) {
    if (picture[at] == '\'') {
      const size_t end = picture.find('\'', at + 1);
      spoken += picture.substr(at + 1, end - at - 1);
      at = end == std::string::npos ? picture.size() : end + 1;
      continue;
    }
    size_t end = at;
    while (end < picture.size() && picture[end] == picture[at]) ++end;
    const std::string_view field = std::string_view(picture).substr(at, end - at);
    if (field == "dddd") {
      spoken += "\u65E5\u66DC\u65E5";  // 日曜日
    } else if (field == "tt") {
      spoken += "\u5348\u524D";  // 午前
    } else if (kNumberFields.find(field.front()) != std::string_view::npos) {
      spoken += '1';
    } else {
      spoken += field;
    }
    at = end;
  }
  return spoken;
}

// Each phrase of the program whose kanji the table does not all cover,
// with its file; the table is written for exactly these phrases.
TEST(ProgramWordsTest, EveryKanjiWordTheProgramSaysHasAReadingWrittenByHand) {
  WordReadings program;
  const std::vector<std::string> refused = program.Add(ReadWhole(LEXORA_PROGRAM_WORDS));
  EXPECT_TRUE(refused.empty()) << refused.front();
  const fs::path root = LEXORA_SOURCE_FOLDER;
  size_t phrases = 0;
  std::string unread;
  for (const char* folder : kProgramFolders) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      if (!entry.is_regular_file() || !IsProgramSource(entry.path().lexically_relative(root)))
        continue;
      for (const Literal& literal : LiteralReader(ReadWhole(entry.path())).All()) {
        const std::optional<std::string> utf8 =
            literal.escapedBytes ? platform::SjisToUtf8(literal.bytes) : literal.bytes;
        if (!utf8 || !HoldsKanji(Characters(*utf8))) continue;
        ++phrases;
        const std::string read =
            program.Apply(IsPicture(*utf8) ? PictureAsSpoken(*utf8) : AsSpoken(*utf8));
        if (HoldsKanji(Characters(read))) {
          unread += entry.path().lexically_relative(root).string() + ": \"" + *utf8 +
                    "\" is read \"" + read + "\"\n";
        }
      }
    }
  }
  EXPECT_GT(phrases, 500u) << "the sources were not found";
  EXPECT_TRUE(unread.empty()) << "phrases with kanji the table leaves to the analyser:\n" << unread;
}

}  // namespace
