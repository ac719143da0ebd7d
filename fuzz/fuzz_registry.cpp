// The registry files as the program starts with them: the user's file or
// the machine's defaults file, read by the file store, the settings loaded
// from it and saved back at the end of the run.
//
// Byte 0 chooses the file: bit 0 set, the user's; else the defaults. The
// rest is the file.
//
// Whatever the text form reads formats to a text that reads to itself;
// the saved user file reads again and is in that form; and a user file
// that read whole loses none of its values by the save, and keeps every
// value outside the settings key as it was.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "app/settings.h"
#include "app/texts.h"
#include "fuzz_support.h"
#include "platform/file_registry.h"
#include "platform/registry.h"
#include "platform/registry_text.h"

namespace {

using lexora_fuzz::Check;

using platform::MemoryRegistry;
using platform::Registry;
using platform::RegistryHive;

constexpr char kUserFile[] = "registry.txt";
constexpr char kMachineFile[] = "machine-registry.txt";

// The text form is a fixed point after one round.
void CheckTextRoundTrip(std::string_view text, RegistryHive hive) {
  MemoryRegistry parsed;
  if (!platform::ParseRegistryText(text, parsed, hive)) return;
  const std::string formatted = platform::FormatRegistryText(parsed, hive);
  MemoryRegistry again;
  Check(platform::ParseRegistryText(formatted, again, hive));
  Check(platform::FormatRegistryText(again, hive) == formatted);
}

bool UnderSettings(const std::string& path) {
  return platform::SameRegistryName(path, kSettingsKey);
}

// Every value of `before` under `path` is in `after`, equal unless the
// settings wrote it.
void CheckKept(const Registry& before, const Registry& after, const std::string& path) {
  constexpr RegistryHive kUser = RegistryHive::kCurrentUser;
  for (const std::string& name : before.EnumValues(kUser, path)) {
    const auto old = before.ReadValue(kUser, path, name);
    const auto now = after.ReadValue(kUser, path, name);
    Check(now.has_value());
    if (!UnderSettings(path)) Check(*now == *old);
  }
  for (const std::string& key : before.EnumKeys(kUser, path))
    CheckKept(before, after, path.empty() ? key : path + "\\" + key);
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
  const bool userFile = (data[0] & 1) != 0;
  const std::span<const uint8_t> file(data + 1, size - 1);
  const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
  const RegistryHive hive = userFile ? RegistryHive::kCurrentUser : RegistryHive::kLocalMachine;
  CheckTextRoundTrip(text, hive);

  lexora_fuzz::Process process;
  lexora_fuzz::ScratchFolder folder;
  const std::string user = userFile ? folder.Put(kUserFile, file) : folder.Path(kUserFile);
  const std::string machine = userFile ? folder.Path(kMachineFile) : folder.Put(kMachineFile, file);
  {
    platform::FileRegistry registry(user, machine);
    platform::ScopedRegistry installed(registry);
    CLxrSettings settings;
    settings.LoadAll();
    PageSetupBlocks blocks;
    settings.ReadPageDefaults(blocks.record, kBothSources);
    settings.WritePageDefaults(blocks.record);
    settings.SaveAll();
    Check(registry.Flush());
  }

  const std::string saved = lexora_fuzz::ReadFileText(user);
  MemoryRegistry after;
  Check(platform::ParseRegistryText(saved, after, RegistryHive::kCurrentUser));
  Check(platform::FormatRegistryText(after, RegistryHive::kCurrentUser) == saved);
  // Every line of the user's file in form is kept, even from a damaged one.
  if (userFile) {
    MemoryRegistry before;
    platform::ParseRegistryText(text, before, RegistryHive::kCurrentUser);
    CheckKept(before, after, "");
  }
  return 0;
}
