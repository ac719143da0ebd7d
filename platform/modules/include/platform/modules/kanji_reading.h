// Kanji made readable for a voice that reads only kana: each word that
// holds a kanji becomes its reading, found by MeCab with the IPA
// dictionary; kana, digits, Latin letters and the rest stay as they are.
// A voice that reads kanji itself is better off without it, so a user
// turns it off in the reader's own registry key.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct mecab_t;

namespace platform::reader {

// The reader's settings, in the user's registry hive.
inline constexpr const char* kReaderSettingsKey = "Software\\Lexora\\Reader";
// DWORD; 0 hands kanji to the voice as they are, anything else (and no
// value) reads them as kana.
inline constexpr const char* kKanaForKanjiValue = "KanaForKanji";

// Whether the user's hive (its text form, registry_text.h) asks for kana.
bool KanaForKanjiWanted(std::string_view userRegistryText);

// Where a dictionary keeps a word's reading among its features: the IPA
// dictionary's eighth field, UniDic's kana form.
inline constexpr int kIpaReadingField = 7;
inline constexpr int kUniDicReadingField = 20;

class KanjiReader {
 public:
  // A word of the text that holds a kanji: its bytes and its reading.
  struct Reading {
    size_t start;
    size_t end;
    std::string reading;
  };

  // Opens the dictionary (in UTF-8) in the given folder; a reader whose
  // dictionary is missing leaves every text as it is.
  explicit KanjiReader(const std::string& dictionaryFolder, int readingField = kIpaReadingField);
  ~KanjiReader();
  KanjiReader(const KanjiReader&) = delete;
  KanjiReader& operator=(const KanjiReader&) = delete;

  bool Ready() const { return mecab_ != nullptr; }
  // UTF-8 in and out. Any thread may call it.
  std::string Readable(std::string_view utf8) const;
  // The words Readable replaces, in order.
  std::vector<Reading> Readings(std::string_view utf8) const;

 private:
  struct Destroy {
    void operator()(mecab_t* mecab) const;
  };

  std::unique_ptr<mecab_t, Destroy> mecab_;
  const int readingField_;
  mutable std::mutex mutex_;
};

}  // namespace platform::reader
