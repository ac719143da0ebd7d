// Words the reader reads from a table before the analyser sees them: the
// program's own words, whose readings were written and checked by hand
// ("行末" ぎょうまつ, not the name reading MeCab gives), and the words a
// user registers in the reader's user dictionary. What no entry covers is
// left for the analyser (kanji_reading.h).
//
// A table is UTF-8 text, one entry a line, "word<TAB>reading"; empty lines
// and lines starting with "//" are skipped. The word may start with a
// mark that says where it matches:
//   "行末"   anywhere;
//   "#行"    right after a number, which stays for the voice to read
//            ("3行" → "3ぎょう");
//   "=青"    only where no letter stands next to it (kanji, kana, Latin
//            letters, digits), so that "青" alone is あお while "青年" is
//            left to the analyser.
// A word that starts with digits ("3日") matches a whole number only,
// and its reading is the number's too ("みっか"). Full-width digits
// match as digits.
//
// At each place the longest matching word is taken; of two as long, an
// unmarked one before one after a number.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform::reader {

// The program's table's name, beside the reader module.
inline constexpr const char* kProgramWordsFile = "vxtrwords.txt";

class WordReadings {
 public:
  // Adds the entries of a table's text; an entry already there for the
  // same word is replaced, so a later table overrides an earlier one.
  // Answers the lines that are no entry (no tab, nothing on one side).
  std::vector<std::string> Add(std::string_view table);

  size_t Size() const { return words_.size(); }

  // The text with each word of the table replaced by its reading.
  std::string Apply(std::string_view utf8) const;

 private:
  enum class Place { kAnywhere, kAfterNumber, kAlone };
  struct Key {
    std::u32string word;
    Place place;
  };
  struct KeyView {
    std::u32string_view word;
    Place place;
  };
  // Looked up by view, so that no lookup allocates.
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(const KeyView& key) const;
    size_t operator()(const Key& key) const { return (*this)(KeyView{key.word, key.place}); }
  };
  struct KeyEqual {
    using is_transparent = void;
    static KeyView View(const Key& key) { return {key.word, key.place}; }
    static KeyView View(const KeyView& key) { return key; }
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
      return View(a).place == View(b).place && View(a).word == View(b).word;
    }
  };
  struct Match {
    size_t end = 0;  // in characters, past the match
    const std::string* reading = nullptr;
    size_t numberEnd = 0;  // characters kept before the reading
  };

  Match Longest(const std::u32string& text, size_t at) const;
  const std::string* Find(std::u32string_view word, Place place) const;

  std::unordered_map<Key, std::string, KeyHash, KeyEqual> words_;
  // The characters a word can start with (after its number, for one that
  // follows a number), so that most places are passed over at a glance.
  std::unordered_set<char32_t> starts_;
  size_t longest_ = 0;
};

}  // namespace platform::reader

namespace platform::reader {

// The reader's tables in force: the program's words (fixed once made) and
// under them the user's registered words, from a file the reader's
// dictionary compiler writes. The user's file is looked at before each
// text and read again when it changed, so a word registered is read as
// registered from the next text on; the user's words win over the
// program's. Any thread may call Apply.
class WordTables {
 public:
  WordTables(WordReadings programWords, std::string userFile);

  std::string Apply(std::string_view utf8);

 private:
  struct Stamp {
    bool exists = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    bool operator==(const Stamp&) const = default;
  };
  static Stamp StampOf(const std::string& path);

  const WordReadings programWords_;
  const std::string userFile_;
  std::mutex mutex_;
  std::optional<Stamp> userStamp_;
  std::shared_ptr<const WordReadings> inForce_;
};

}  // namespace platform::reader
