// "yomiji.usr", the screen reader's user reading dictionary, as the
// reading-dictionary dialog uses it: read, an entry found and deleted,
// rewritten, read again; and an entry appended to it as it is.
//
// Byte 0 chooses the entry deleted: the entry of that index, modulo the
// entries read. The rest is the file.
//
// The rewrite keeps every entry read but the deleted one, in order, with
// its reading; a second rewrite of the rewritten file changes nothing; an
// appended entry is read as the last.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/reading_dict_file.h"
#include "fuzz_support.h"

namespace {

using lexora_fuzz::Check;

using Entries = std::vector<std::pair<std::string, std::string>>;

constexpr char kAppendedWord[] = "\x95\x97\x8E\xD4";                     // 風車
constexpr char kAppendedReading[] = "\x82\xD3\x82\xA4\x82\xB5\x82\xE1";  // ふうしゃ

bool IsRefused(const ReadingDictEntry& entry) {
  return std::strncmp(entry.word, kReadingDictErrorMark, std::strlen(kReadingDictErrorMark)) == 0;
}

// The entries a rewrite keeps as entries: neither deleted nor refused.
Entries KeptEntries(const CReadingDictFile& file) {
  Entries entries;
  for (const ReadingDictEntry& entry : file.Entries())
    if (entry.word[0] != '\0' && !IsRefused(entry)) entries.emplace_back(entry.word, entry.reading);
  return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::span<const uint8_t> bytes(data + 1, size - 1);
  lexora_fuzz::Process process;
  lexora_fuzz::ScratchFolder folder;
  const std::string path = folder.Put(kReadingDictFileName, bytes);
  const std::string copy = folder.Put("copy.usr", bytes);

  Check(CReadingDictFile::Append(copy.c_str(), kAppendedWord, kAppendedReading) == 1);
  {
    CReadingDictFile appended;
    Check(appended.Open(copy.c_str()) == 1);
    const ReadingDictEntry& last = appended.Entries().back();
    Check(std::strcmp(last.word, kAppendedWord) == 0);
    Check(std::strcmp(last.reading, kAppendedReading) == 0);
  }

  CReadingDictFile file;
  if (file.Open(path.c_str()) == 0) return 0;
  const size_t index = data[0] % file.Entries().size();
  const ReadingDictEntry chosen = file.Entries()[index];
  char reading[kReadingDictReadingBytes] = {};
  Check(file.Find(chosen.word, reading) == 1);
  Entries expected = KeptEntries(file);
  if (file.Delete(chosen.word) == 1 && !IsRefused(chosen) && chosen.word[0] != '\0') {
    const auto first = std::find_if(expected.begin(), expected.end(),
                                    [&](const auto& entry) { return entry.first == chosen.word; });
    Check(first != expected.end());
    expected.erase(first);
  }
  if (file.Save(nullptr) == 0) return 0;

  CReadingDictFile again;
  if (again.Open(path.c_str()) == 0) {
    Check(expected.empty());
    return 0;
  }
  Check(KeptEntries(again) == expected);
  Check(again.Save(nullptr) == 1);
  CReadingDictFile third;
  Check(third.Open(path.c_str()) == 1);
  const std::string resaved = lexora_fuzz::ReadFileText(path);
  Check(third.Save(nullptr) == 1);
  Check(lexora_fuzz::ReadFileText(path) == resaved);
  return 0;
}
