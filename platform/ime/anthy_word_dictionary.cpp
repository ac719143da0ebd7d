#include "platform/anthy_word_dictionary.h"

#include <anthy/anthy.h>
#include <anthy/dicutil.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <optional>

#include "platform/anthy_life.h"
#include "platform/sjis.h"

namespace platform {

namespace {

// How often a registered word is taken to have been chosen: high, so
// that it comes first among its reading's candidates.
constexpr int kRegisteredFrequency = 1000;
// Anthy forgets an entry given frequency 0.
constexpr int kForgottenFrequency = 0;
constexpr int kEntryBytes = 512;
constexpr char kAnthyFolder[] = "/.anthy";
// The private dictionary of Anthy's default personality.
constexpr char kDefaultPersonality[] = "default";
constexpr char kPrivateWordFile[] = "/private_words_default";

struct StyleType {
  DWORD style;
  // Kept in place, so that the table needs no relocation.
  char descriptionUtf8[16];
  char anthyType[8];
};

constexpr StyleType kStyleTypes[] = {
    {kNounStyle, "名詞", "#T35"},
    {kPersonNameStyle, "人名", "#JNM"},
    {kPlaceNameStyle, "地名", "#CN"},
};

bool Prepared() { return TheAnthyLife().dictionaryPrepared.load(); }

const char* AnthyTypeOf(DWORD style) {
  for (const StyleType& type : kStyleTypes)
    if (type.style == style) return type.anthyType;
  return nullptr;
}

std::optional<DWORD> StyleOf(const std::string& anthyType) {
  for (const StyleType& type : kStyleTypes)
    if (anthyType == type.anthyType) return type.style;
  return std::nullopt;
}

// A text the one-word-a-line file can hold.
bool Storable(const std::string& text) {
  return !text.empty() && std::none_of(text.begin(), text.end(), [](char c) {
    return static_cast<unsigned char>(c) <= ' ' || c == '\x7F';
  });
}

struct Utf8Word {
  std::string reading;
  std::string word;
  const char* type = nullptr;
};

std::optional<Utf8Word> ToAnthy(const RegisteredWord& entry) {
  if (!Prepared() || !Storable(entry.reading) || !Storable(entry.word)) return std::nullopt;
  const std::optional<std::string> reading = SjisToUtf8(entry.reading);
  const std::optional<std::string> word = SjisToUtf8(entry.word);
  const char* type = AnthyTypeOf(entry.style);
  if (!reading || !word || type == nullptr) return std::nullopt;
  return Utf8Word{*reading, *word, type};
}

// Anthy adds only to a private dictionary file that exists.
bool MakePrivateWordFile(const std::string& home) {
  const std::string folder = home + kAnthyFolder;
  mkdir(folder.c_str(), 0700);
  const int file = open((folder + kPrivateWordFile).c_str(), O_WRONLY | O_CREAT, 0600);
  if (file < 0) return false;
  close(file);
  return true;
}

}  // namespace

bool PreparePrivateDictionary(const std::string& homeFolder) {
  const char* environmentHome = std::getenv("HOME");
  const std::string home =
      !homeFolder.empty() ? homeFolder : std::string(environmentHome ? environmentHome : "");
  if (home.empty() || !MakePrivateWordFile(home)) return false;
  anthy_dic_util_init();
  // Anthy's word tools stay bound to the home they were first opened in;
  // naming the personality again binds them to this start's home.
  anthy_dic_util_set_personality(kDefaultPersonality);
  anthy_dic_util_set_encoding(ANTHY_UTF8_ENCODING);
  TheAnthyLife().dictionaryPrepared = true;
  return true;
}

void ClosePrivateDictionary() { TheAnthyLife().dictionaryPrepared = false; }

std::vector<WordStyle> AnthyWordDictionary::Styles() const {
  std::vector<WordStyle> styles;
  for (const StyleType& type : kStyleTypes)
    styles.push_back(WordStyle{type.style, Utf8ToSjis(type.descriptionUtf8).value_or("")});
  return styles;
}

bool AnthyWordDictionary::Register(const RegisteredWord& entry) {
  const std::optional<Utf8Word> word = ToAnthy(entry);
  if (!word) return false;
  const int result = anthy_priv_dic_add_entry(word->reading.c_str(), word->word.c_str(), word->type,
                                              kRegisteredFrequency);
  return result == ANTHY_DIC_UTIL_OK || result == ANTHY_DIC_UTIL_DUPLICATE;
}

bool AnthyWordDictionary::Unregister(const RegisteredWord& entry) {
  const std::optional<Utf8Word> word = ToAnthy(entry);
  // Anthy forgets a word it never had without a word of complaint.
  const std::vector<RegisteredWord> words = Words();
  if (!word || std::ranges::find(words, entry) == words.end()) return false;
  return anthy_priv_dic_add_entry(word->reading.c_str(), word->word.c_str(), word->type,
                                  kForgottenFrequency) == ANTHY_DIC_UTIL_OK;
}

std::vector<RegisteredWord> AnthyWordDictionary::Words() const {
  std::vector<RegisteredWord> words;
  if (!Prepared() || anthy_priv_dic_select_first_entry() != 0) return words;
  do {
    char reading[kEntryBytes] = {};
    char word[kEntryBytes] = {};
    char type[kEntryBytes] = {};
    if (anthy_priv_dic_get_index(reading, kEntryBytes) == nullptr ||
        anthy_priv_dic_get_word(word, kEntryBytes) == nullptr ||
        anthy_priv_dic_get_wtype(type, kEntryBytes) == nullptr)
      continue;
    const std::optional<DWORD> style = StyleOf(type);
    const std::optional<std::string> sjisReading = Utf8ToSjis(reading);
    const std::optional<std::string> sjisWord = Utf8ToSjis(word);
    if (style && sjisReading && sjisWord) words.push_back({*sjisReading, *style, *sjisWord});
  } while (anthy_priv_dic_select_next_entry() == 0);
  return words;
}

}  // namespace platform
