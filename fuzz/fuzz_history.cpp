// The history lists as the registry keeps them, each one binary value:
// the recent files and the search and replace histories, loaded, a text
// put at the head or removed, trimmed and saved as the program does.
//
// Byte 0 chooses what is done: bits 0-1 the list's value; bit 2 a text
// put at the head, else an entry removed (the one after the head); bits
// 3-7 the entries kept, 0 none. The rest is the value's bytes.
//
// A saved list loads again whole and equal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/lxr_app.h"
#include "app/reg_string_list.h"
#include "app/texts.h"
#include "fuzz_support.h"
#include "platform/registry.h"

namespace {

using lexora_fuzz::Check;

// The recent files and the three search and replace histories.
constexpr const char* kListValues[] = {kRecentFileListValue, "i_RecentSearch", "i_RecentReplace1",
                                       "i_RecentReplace2"};
constexpr char kHeadText[] = "C:\\\x95\xB6\x8F\x91\\\x8E\x8E\x8C\xB1.lxc";  // C:\文書\試験.lxc

std::vector<std::string> Entries(const CRegStringList& list) {
  std::vector<std::string> entries;
  for (int i = 0; i < list.GetCount(); ++i) entries.emplace_back(list.GetAt(i).View());
  return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t choice = data[0];
  const char* value = kListValues[choice & 3];
  lexora_fuzz::Process process;
  platform::MemoryRegistry registry;
  platform::ScopedRegistry installed(registry);
  registry.WriteBinary(platform::RegistryHive::kCurrentUser, kSettingsKey, value,
                       platform::RegistryBinary(data + 1, data + size));

  CRegStringList list(value, kSettingsKey, platform::HKEY_CURRENT_USER);
  list.Load();
  if ((choice & 4) != 0) {
    list.AddUniqueHead(kHeadText);
  } else {
    list.RemoveEntry(list.GetAt(1));
  }
  list.TrimToCount(choice >> 3);
  Check(list.Save() == 0);

  CRegStringList again(value, kSettingsKey, platform::HKEY_CURRENT_USER);
  Check(again.Load() == 0 || list.GetCount() == 0);
  Check(Entries(again) == Entries(list));
  return 0;
}
