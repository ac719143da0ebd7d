#include "platform/modules/kanji_reading.h"

#include <mecab.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/registry.h"
#include "platform/registry_text.h"

namespace platform::reader {

namespace {

// A field of a dictionary entry's features, which are CSV: a field that
// holds a comma (UniDic's conjugation contexts) is quoted.
std::string_view Field(std::string_view features, int index) {
  for (int i = 0; i <= index; ++i) {
    size_t end = 0;
    if (features.starts_with('"')) {
      end = features.find('"', 1);
      while (end != std::string_view::npos && end + 1 < features.size() &&
             features[end + 1] == '"') {
        end = features.find('"', end + 2);
      }
      if (end == std::string_view::npos) return {};
      end = std::min(features.find(',', end), features.size());
    } else {
      end = std::min(features.find(','), features.size());
    }
    if (i == index) return features.substr(0, end);
    if (end == features.size()) return {};
    features.remove_prefix(end + 1);
  }
  return {};
}

// The code point of the UTF-8 sequence at `at`, and its length.
std::pair<char32_t, size_t> DecodeAt(std::string_view text, size_t at) {
  const auto lead = static_cast<uint8_t>(text[at]);
  const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (at + length > text.size()) return {lead, 1};
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) c = c << 6 | (static_cast<uint8_t>(text[at + i]) & 0x3F);
  return {c, length};
}

bool IsKanji(char32_t c) {
  return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0xF900 && c <= 0xFAFF) || c == U'々' || c == U'〆' || c == U'ヶ';
}

bool HoldsKanji(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const auto [c, length] = DecodeAt(text, at);
    if (IsKanji(c)) return true;
    at += length;
  }
  return false;
}

// The IPA dictionary reads a number with its counter (１２月 ジュウニガツ)
// in full-width digits only, so the text is analysed with its digits
// widened; `origin` maps each byte of the widened text, and its end, back
// to the text.
struct WidenedDigits {
  explicit WidenedDigits(std::string_view text) {
    constexpr char kFullWidthZero[] = "\xEF\xBC\x90";
    for (size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c >= '0' && c <= '9') {
        this->text.append(kFullWidthZero, 2);
        this->text += static_cast<char>(kFullWidthZero[2] + (c - '0'));
        origin.insert(origin.end(), 3, i);
      } else {
        this->text += c;
        origin.push_back(i);
      }
    }
    origin.push_back(text.size());
  }

  std::string text;
  std::vector<size_t> origin;
};

// A reading the dictionary gives a word in its formal form, which
// everyday prose says otherwise: UniDic reads every 私 ワタクシ, where a
// writer means わたし but in the most formal speech.
struct EverydayReading {
  std::string_view formal;
  std::string_view everyday;
};
constexpr EverydayReading kEverydayReadings[] = {
    {"ワタクシ", "ワタシ"},
};

std::string_view EverydayReadingOf(std::string_view reading) {
  for (const EverydayReading& entry : kEverydayReadings) {
    if (entry.formal == reading) return entry.everyday;
  }
  return reading;
}

}  // namespace

bool KanaForKanjiWanted(std::string_view userRegistryText) {
  MemoryRegistry hive;
  ParseRegistryText(userRegistryText, hive, RegistryHive::kCurrentUser);
  const auto value =
      hive.ReadValue(RegistryHive::kCurrentUser, kReaderSettingsKey, kKanaForKanjiValue);
  const auto* number = value ? std::get_if<DWORD>(&*value) : nullptr;
  return number == nullptr || *number != 0;
}

void KanjiReader::Destroy::operator()(mecab_t* mecab) const { mecab_destroy(mecab); }

KanjiReader::KanjiReader(const std::string& dictionaryFolder, int readingField)
    : mecab_(mecab_new2(("-d " + dictionaryFolder).c_str())), readingField_(readingField) {}

KanjiReader::~KanjiReader() = default;

std::string KanjiReader::Readable(std::string_view utf8) const {
  std::string readable;
  size_t copied = 0;
  for (const Reading& word : Readings(utf8)) {
    readable.append(utf8, copied, word.start - copied);
    readable += word.reading;
    copied = word.end;
  }
  return readable.append(utf8, copied);
}

std::vector<KanjiReader::Reading> KanjiReader::Readings(std::string_view utf8) const {
  std::vector<Reading> readings;
  if (!Ready() || !HoldsKanji(utf8)) return readings;
  const WidenedDigits widened(utf8);
  const std::lock_guard lock(mutex_);
  for (const mecab_node_t* node =
           mecab_sparse_tonode2(mecab_.get(), widened.text.data(), widened.text.size());
       node != nullptr; node = node->next) {
    if (node->stat != MECAB_NOR_NODE && node->stat != MECAB_UNK_NODE) continue;
    const auto at = static_cast<size_t>(node->surface - widened.text.data());
    const size_t start = widened.origin[at];
    const size_t end = widened.origin[at + node->length];
    const std::string_view word = utf8.substr(start, end - start);
    const std::string_view reading = Field(node->feature, readingField_);
    if (!HoldsKanji(word) || reading.empty() || reading == "*") continue;
    readings.push_back({start, end, std::string(EverydayReadingOf(reading))});
  }
  return readings;
}

}  // namespace platform::reader
