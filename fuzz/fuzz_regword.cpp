// "regword.dat", the record of the words registered with an input method
// that cannot list them, as the word dialogs use it: one file object for
// each operation, listing a section, adding a word, removing it again.
//
// Byte 0 chooses the section: bits 0-3 an entry of the file's own table
// (its name as the file holds it; past the table, a name the file does
// not hold, for a section made anew). The rest is the file.
//
// Adding a word and removing it leaves every section listing what it
// listed before (a section made for the word lists nothing), and the
// added word is listed in between. The file at most doubles, with the
// header and the blocks the addition needs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "dialogs/reg_word_file.h"
#include "fuzz_support.h"

namespace {

using lexora_fuzz::Check;

using Record = std::tuple<std::string, uint32_t, std::string>;
using Listing = std::vector<Record>;

constexpr char kNewSection[] = "Fuzz Input Method";
constexpr char kReading[] = "\x82\xD3\x82\xA4";  // ふう
constexpr platform::DWORD kStyle = 1;
constexpr char kWord[] = "\x95\x97";  // 風
// A full section moves what follows it to the end: the file at most
// doubles, and gains a header, a new section's block and the word's block.
uint64_t MostSize(uint64_t size) { return 2 * size + kRegWordHeaderBytes + 2 * kRegWordBlockBytes; }

int ListRecord(const char* reading, platform::DWORD style, const char* word, void* data) {
  static_cast<Listing*>(data)->emplace_back(reading, style, word);
  return 1;
}

// The names of the file's section table, as far as the file holds it.
std::vector<std::string> SectionNames(std::span<const uint8_t> file) {
  std::vector<std::string> names;
  for (int i = 0; i < kRegWordSections; ++i) {
    const size_t at = kRegWordIntegerBytes + static_cast<size_t>(i) * kRegWordEntryBytes;
    if (at + kRegWordNameBytes > file.size()) break;
    const auto* name = reinterpret_cast<const char*>(file.data() + at);
    names.emplace_back(name, strnlen(name, kRegWordNameBytes));
  }
  return names;
}

class WordFile {
 public:
  explicit WordFile(std::string folder) : folder_(std::move(folder)) {}

  // The section's records; nullopt when it does not open.
  std::optional<Listing> List(const std::string& section) const {
    CRegWordFile file;
    file.SetFolder(folder_.c_str());
    if (file.Open(section.c_str(), 0) == 0) return std::nullopt;
    Listing listing;
    file.Enumerate(ListRecord, nullptr, 0, nullptr, &listing);
    return listing;
  }
  int Add(const std::string& section) const {
    CRegWordFile file;
    file.SetFolder(folder_.c_str());
    return file.Open(section.c_str(), 1) != 0 ? file.Add(kReading, kStyle, kWord) : 0;
  }
  int Remove(const std::string& section) const {
    CRegWordFile file;
    file.SetFolder(folder_.c_str());
    return file.Open(section.c_str(), 0) != 0 ? file.Remove(kReading, kStyle, kWord) : 0;
  }

 private:
  std::string folder_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::span<const uint8_t> bytes(data + 1, size - 1);
  lexora_fuzz::Process process;
  lexora_fuzz::ScratchFolder folder;
  const std::string path = folder.Put(kRegWordFileName, bytes);
  const WordFile file(folder.Path());

  const std::vector<std::string> names = SectionNames(bytes);
  const size_t choice = data[0] & 0x0F;
  const std::string section = choice < names.size() ? names[choice] : kNewSection;
  std::vector<std::optional<Listing>> before;
  for (const std::string& name : names) before.push_back(file.List(name));
  const std::optional<Listing> own = file.List(section);

  if (file.Add(section) == 0) return 0;
  Check(std::filesystem::file_size(path) <= MostSize(bytes.size()));
  const std::optional<Listing> added = file.List(section);
  Check(added.has_value());
  Listing expected = own.value_or(Listing{});
  expected.emplace_back(kReading, kStyle, kWord);
  // Words of the same reading, style and word listed before it stay first.
  Check(*added == expected);

  Check(file.Remove(section) == 1);
  const bool made = !own.has_value();
  for (size_t i = 0; i < names.size(); ++i) {
    std::optional<Listing> unchanged = before[i];
    if (made && names[i] == section) unchanged = Listing{};
    Check(file.List(names[i]) == unchanged);
  }
  return 0;
}
