/*
 * Turns UTF-8 text into its spoken form by putting table readings in place of words. WordReadings
 * parses tab-separated lines into a map keyed by word and place (anywhere, after a number, alone).
 * Its Apply walks the decoded text, asks Longest at each character for the longest fitting match,
 * and copies unmatched characters as they are. WordTables keeps the program's table and a user
 * file path. On each Apply it checks the file's stamp, rebuilds a merged copy with the user's
 * lines over the program's when the stamp changed, and reads with that shared copy outside its
 * mutex.
 */
#include "platform/modules/word_readings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>

namespace platform::reader {

namespace {

constexpr std::string_view kCommentStart = "//";
constexpr char32_t kAfterNumberMark = U'#';
constexpr char32_t kAloneMark = U'=';
constexpr char32_t kFullWidthZero = U'\uFF10';
constexpr char32_t kFullWidthNine = U'\uFF19';

struct Decoded {
  std::u32string text;          // full-width digits made ASCII
  // Offsets has one entry more than text, so offsets[i+1]-offsets[i] is the byte span of character
  // i; Apply copies from the original UTF-8, so full-width digits come out unchanged.
  std::vector<size_t> offsets;  // of each character in the UTF-8, and the end
};

Decoded Decode(std::string_view utf8) {
  Decoded decoded;
  for (size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<uint8_t>(utf8[at]);
    size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // A sequence that would run past the end is taken as one character, so decoding never reads
    // beyond the string.
    if (at + length > utf8.size()) length = 1;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) c = c << 6 | (static_cast<uint8_t>(utf8[at + i]) & 0x3F);
    // "１行" then finds a number before "#行" just as "1行" does.
    if (c >= kFullWidthZero && c <= kFullWidthNine) c = U'0' + (c - kFullWidthZero);
    decoded.text += c;
    decoded.offsets.push_back(at);
    at += length;
  }
  decoded.offsets.push_back(utf8.size());
  return decoded;
}

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// What reads as part of a word next to a kanji.
bool IsLetter(char32_t c) {
  const bool latin = (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
                     (c >= U'\uFF21' && c <= U'\uFF3A') || (c >= U'\uFF41' && c <= U'\uFF5A');
  const bool kana = (c >= U'\u3041' && c <= U'\u30FF') || (c >= U'\uFF66' && c <= U'\uFF9F');
  const bool kanji = (c >= U'\u4E00' && c <= U'\u9FFF') || (c >= U'\u3400' && c <= U'\u4DBF') ||
                     (c >= U'\uF900' && c <= U'\uFAFF') || c == U'\u3005';
  return latin || kana || kanji || IsDigit(c);
}

std::string_view Trimmed(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
  return line;
}

}  // namespace

size_t WordReadings::KeyHash::operator()(const KeyView& key) const {
  return std::hash<std::u32string_view>{}(key.word) * 3 + static_cast<size_t>(key.place);
}

std::vector<std::string> WordReadings::Add(std::string_view table) {
  std::vector<std::string> refused;
  while (!table.empty()) {
    const size_t end = std::min(table.find('\n'), table.size());
    const std::string_view line = Trimmed(table.substr(0, end));
    table.remove_prefix(std::min(end + 1, table.size()));
    if (line.empty() || line.starts_with(kCommentStart)) continue;
    const size_t tab = line.find('\t');
    // A line with no tab, a tab first, or nothing after the tab is handed back to the caller.
    if (tab == std::string_view::npos || tab == 0 || tab + 1 == line.size()) {
      refused.emplace_back(line);
      continue;
    }
    std::u32string word = Decode(line.substr(0, tab)).text;
    Place place = Place::kAnywhere;
    // The size check keeps a lone "#" or "=" as a word, not an empty mark.
    if (word.size() > 1 && (word.front() == kAfterNumberMark || word.front() == kAloneMark)) {
      place = word.front() == kAfterNumberMark ? Place::kAfterNumber : Place::kAlone;
      word.erase(0, 1);
    }
    // Longest skips positions whose character starts no word, and never tries lengths above
    // longest_.
    starts_.insert(word.front());
    longest_ = std::max(longest_, word.size());
    // A later line for the same word and place replaces an earlier one; this is how the user's
    // table overrides the program's.
    words_.insert_or_assign(Key{std::move(word), place}, std::string(line.substr(tab + 1)));
  }
  return refused;
}

const std::string* WordReadings::Find(std::u32string_view word, Place place) const {
  const auto it = words_.find(KeyView{word, place});
  return it != words_.end() ? &it->second : nullptr;
}

WordReadings::Match WordReadings::Longest(const std::u32string& text, size_t at) const {
  Match best;
  const auto tryWords = [&](size_t from, size_t shortest, Place place, auto&& fits) {
    if (from >= text.size() || !starts_.contains(text[from])) return;
    for (size_t length = std::min(longest_, text.size() - from); length >= shortest; --length) {
      // A candidate ending no further than the best match so far cannot beat it.
      if (from + length <= best.end) return;
      const std::string* reading = Find(std::u32string_view(text).substr(from, length), place);
      if (reading != nullptr && fits(from + length)) {
        best = {from + length, reading, from == at ? at : from};
        return;
      }
    }
  };
  const auto always = [](size_t) { return true; };
  if (IsDigit(text[at])) {
    // Within a number nothing matches: "13日" is no "3日".
    if (at > 0 && IsDigit(text[at - 1])) return best;
    size_t numberEnd = at;
    while (numberEnd < text.size() && IsDigit(text[numberEnd])) ++numberEnd;
    // A word starting with digits must cover the whole number plus at least one character: at
    // "3日", only lengths of 2 or more are tried.
    tryWords(at, numberEnd - at + 1, Place::kAnywhere, always);
    // For "12行", numberEnd is 2, so "12" is copied and only "行" is replaced.
    tryWords(numberEnd, 1, Place::kAfterNumber, always);
    return best;
  }
  tryWords(at, 1, Place::kAnywhere, always);
  if (at == 0 || !IsLetter(text[at - 1])) {
    // In "青年" the "年" after "青" is a letter, so the alone word is refused.
    tryWords(at, 1, Place::kAlone,
             [&](size_t end) { return end == text.size() || !IsLetter(text[end]); });
  }
  return best;
}

std::string WordReadings::Apply(std::string_view utf8) const {
  if (words_.empty()) return std::string(utf8);
  const Decoded decoded = Decode(utf8);
  std::string read;
  read.reserve(utf8.size());
  for (size_t at = 0; at < decoded.text.size();) {
    const Match match = Longest(decoded.text, at);
    if (match.reading == nullptr) {
      read.append(utf8.substr(decoded.offsets[at], decoded.offsets[at + 1] - decoded.offsets[at]));
      ++at;
      continue;
    }
    // Copies the digits before an after-number word; for other matches this span is empty.
    read.append(
        utf8.substr(decoded.offsets[at], decoded.offsets[match.numberEnd] - decoded.offsets[at]));
    read += *match.reading;
    at = match.end;
  }
  return read;
}

}  // namespace platform::reader

namespace platform::reader {

WordTables::WordTables(WordReadings programWords, std::string userFile)
    : programWords_(std::move(programWords)), userFile_(std::move(userFile)) {}

WordTables::Stamp WordTables::StampOf(const std::string& path) {
  struct stat info {};
  // A missing file or empty path gives a default Stamp. A file swapped in by rename has a new
  // inode, so the change is seen even with equal size and time.
  if (path.empty() || stat(path.c_str(), &info) != 0) return {};
  return {true, static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
          static_cast<int64_t>(info.st_size),
          static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

std::string WordTables::Apply(std::string_view utf8) {
  std::shared_ptr<const WordReadings> words;
  {
    const std::lock_guard lock(mutex_);
    const Stamp stamp = StampOf(userFile_);
    // The first call always builds. Removing the file changes the stamp, so the next call rebuilds
    // from the program's words alone.
    if (!userStamp_ || *userStamp_ != stamp) {
      auto merged = std::make_shared<WordReadings>(programWords_);
      if (stamp.exists) {
        std::ifstream file(userFile_, std::ios::binary);
        merged->Add(std::string(std::istreambuf_iterator<char>(file), {}));
      }
      inForce_ = std::move(merged);
      userStamp_ = stamp;
    }
    // Holding its own shared_ptr keeps this table alive while another call replaces inForce_.
    words = inForce_;
  }
  return words->Apply(utf8);
}

}  // namespace platform::reader
