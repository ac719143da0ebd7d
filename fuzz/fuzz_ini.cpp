// The profile (INI) files the program reads: its configuration file with
// the colour patterns, read with the settings at start-up; the user's page
// styles, read, changed and written back by the page-style dialogs; and
// any profile read and changed key by key.
//
// Byte 0 chooses the file, the rest is the file:
//   0  the configuration file in the program folder, read with the settings
//   1  the page styles: read, a style added and the first deleted, saved,
//      read again
//   2  a profile read section by section and key by key, then one key
//      written and one deleted
// Other values take the choice modulo 3.
//
// Page styles saved read back as many; a profile keeps every value the
// writes did not touch, and a written value reads back. Each profile
// call reads the whole file, so the values checked are the first few of
// the first sections: a large file costs the check no more than a few
// reads of it.
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/settings.h"
#include "app/texts.h"
#include "dialogs/page_style_list.h"
#include "fuzz_support.h"
#include "platform/profile.h"
#include "platform/registry.h"

namespace {

using lexora_fuzz::Check;

enum Choice : int { kConfiguration = 0, kPageStyles = 1, kAnyProfile = 2, kChoices = 3 };

constexpr size_t kCheckedSections = 2;
constexpr size_t kCheckedValues = 4;
constexpr char kAddedStyle[] = "fuzz";
constexpr char kWrittenKey[] = "FuzzKey";
constexpr char kWrittenValue[] = "written value";

// The names of a zero-separated list ending in another zero.
std::vector<std::string> ListNames(const std::vector<char>& buffer, platform::DWORD length) {
  std::vector<std::string> names;
  for (size_t at = 0; at < length && buffer[at] != '\0';) {
    names.emplace_back(&buffer[at]);
    at += names.back().size() + 1;
  }
  return names;
}

// Room for any list or value the file holds: no more than the file itself.
platform::DWORD RoomFor(const std::string& file) {
  return static_cast<platform::DWORD>(lexora_fuzz::ReadFileText(file).size() + 2);
}

std::vector<std::string> Names(const char* section, const std::string& file) {
  const platform::DWORD room = RoomFor(file);
  std::vector<char> buffer(room, '\0');
  const platform::DWORD length =
      platform::GetPrivateProfileString(section, nullptr, "", buffer.data(), room, file.c_str());
  return ListNames(buffer, length);
}

std::string Value(const std::string& section, const std::string& key, const std::string& file) {
  const platform::DWORD room = RoomFor(file);
  std::vector<char> buffer(room, '\0');
  platform::GetPrivateProfileString(section.c_str(), key.c_str(), "", buffer.data(), room,
                                    file.c_str());
  return buffer.data();
}

using Values = std::map<std::pair<std::string, std::string>, std::string>;

// The first values as the reader finds them, the first of a name winning.
Values ReadFirstValues(const std::string& file) {
  Values values;
  std::vector<std::string> sections = Names(nullptr, file);
  sections.resize(std::min(sections.size(), kCheckedSections));
  for (const std::string& section : sections) {
    for (const std::string& key : Names(section.c_str(), file)) {
      if (values.size() == kCheckedValues) return values;
      values.emplace(std::pair(section, key), Value(section, key, file));
    }
  }
  return values;
}

void ReadConfiguration(const lexora_fuzz::ScratchFolder& folder, std::span<const uint8_t> bytes) {
  folder.Put(kConfigurationFile, bytes);
  platform::MemoryRegistry registry;
  platform::ScopedRegistry installed(registry);
  registry.WriteString(platform::RegistryHive::kLocalMachine, kProgramDirectoriesKey,
                       kProductDirValue, folder.Path() + "/");
  CLxrSettings settings;
  settings.LoadAll();
  for (const ColorPattern& pattern : settings.viewPatterns) Check(pattern.name[0] != '\0');
  for (const ColorPattern& pattern : settings.imePatterns) Check(pattern.name[0] != '\0');
}

void ChangePageStyles(const lexora_fuzz::ScratchFolder& folder, std::span<const uint8_t> bytes) {
  const std::string file = folder.Put(kPageStyleFileName, bytes);
  int count = 0;
  {
    CPageStyleList list;
    if (list.Load(file.c_str()) == 0) return;
    PageSetupBlocks blocks;
    Check(list.CopyStyleTo(list.GetNameAt(0), blocks.record) == 1);
    list.AddStyle(kAddedStyle, blocks.record);
    Check(list.OverwriteStyle(list.GetNameAt(0), blocks.record) == 1);
    Check(list.DeleteStyle(list.GetNameAt(0)) == 1);
    Check(list.Save(file.c_str()) == 1);
    count = list.GetCount();
  }
  CPageStyleList again;
  again.Load(file.c_str());
  Check(again.GetCount() == count);
}

void ChangeProfile(const lexora_fuzz::ScratchFolder& folder, std::span<const uint8_t> bytes) {
  const std::string file = folder.Put("profile.ini", bytes);
  const Values before = ReadFirstValues(file);
  if (before.empty()) return;
  // A key written into the first section, and the first key deleted.
  const auto [section, deleted] = before.begin()->first;
  Check(platform::WritePrivateProfileString(section.c_str(), kWrittenKey, kWrittenValue,
                                            file.c_str()));
  Check(
      platform::WritePrivateProfileString(section.c_str(), deleted.c_str(), nullptr, file.c_str()));
  Check(Value(section, kWrittenKey, file) == kWrittenValue);
  for (const auto& [name, value] : before) {
    // The two keys written; a later key of the deleted one's name may show.
    if (platform::SameRegistryName(name.first, section) &&
        (platform::SameRegistryName(name.second, deleted) ||
         platform::SameRegistryName(name.second, kWrittenKey)))
      continue;
    const std::vector<std::string> keys = Names(name.first.c_str(), file);
    Check(std::find(keys.begin(), keys.end(), name.second) != keys.end());
    Check(Value(name.first, name.second, file) == value);
  }
}

}  // namespace

// The settings ask the desktop's helper program for the documents folder;
// without it on the search path they take the home folder at once,
// instead of starting a process for every input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("PATH", "/nonexistent", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::span<const uint8_t> file(data + 1, size - 1);
  lexora_fuzz::Process process;
  lexora_fuzz::ScratchFolder folder;
  switch (data[0] % kChoices) {
    case kConfiguration:
      ReadConfiguration(folder, file);
      break;
    case kPageStyles:
      ChangePageStyles(folder, file);
      break;
    default:
      ChangeProfile(folder, file);
      break;
  }
  return 0;
}
