// The registry the program keeps between runs. The user's hive is a file
// in the user's configuration folder; the machine's hive is the defaults
// file installed with the program, which the program only reads (a write
// there fails quietly, as without administrator rights). Both are in the
// text form of registry_text.h.
//
// Changes are kept in memory and saved on Flush (and when the object
// goes): under a lock on a file beside the hive, the file, when another
// process saved it since this object last read or wrote it, is read again
// and this object's own changes are applied to it; the result is written
// to a temporary file in the same folder, forced to disk and renamed over
// the old one. So two processes saving at once lose none of each other's
// changes, and a crash leaves the old file or the new one, whole. A user
// folder that cannot be written is found at the start and reported once;
// the hive then lives in memory alone. So does the hive of a user file
// that is there but cannot be read (its permissions, say, or something
// other than a plain file of a settings file's size in its place: a pipe,
// a device): the run goes on the defaults, says so once and never saves
// over the file. A damaged
// user file is set aside under a new name and reported once on standard
// error; the hive starts with every line of it that could be read, so
// only what the damage touched falls back to the defaults. A damaged
// defaults file is reported and not used.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace platform {

// $XDG_CONFIG_HOME/lexora/registry.txt, else ~/.config/lexora/registry.txt.
std::string DefaultUserRegistryPath();

class FileRegistry final : public Registry {
 public:
  // Host paths. A missing file is an empty hive.
  FileRegistry(std::string userFile, std::string machineFile);
  ~FileRegistry() override;
  FileRegistry(const FileRegistry&) = delete;
  FileRegistry& operator=(const FileRegistry&) = delete;

  bool OpenKey(RegistryHive hive, std::string_view path, bool create) override;
  std::optional<RegistryValue> ReadValue(RegistryHive hive, std::string_view path,
                                         std::string_view name) const override;
  bool WriteValue(RegistryHive hive, std::string_view path, std::string_view name,
                  RegistryValue value) override;
  bool DeleteValue(RegistryHive hive, std::string_view path, std::string_view name) override;
  bool DeleteKey(RegistryHive hive, std::string_view path) override;
  std::vector<std::string> EnumKeys(RegistryHive hive, std::string_view path) const override;
  std::vector<std::string> EnumValues(RegistryHive hive, std::string_view path) const override;
  bool IsWritable(RegistryHive hive) const override;
  // Saves the changes made since the last save; true when there were none
  // or they are on disk. Changes that could not be saved are kept for the
  // next try.
  bool Flush() override;
  // Whether the user file could be read and a file made in its folder
  // when the registry was made; reported once on standard error when not.
  ChangesKept WillKeepChanges() const override { return kept_; }
  bool FoundDamage() const override { return damagedAtStart_; }

 private:
  struct Change;
  // Which version of the file is on disk. A save puts a new file in place
  // by a rename, so another process's save leaves another file behind the
  // name.
  struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static std::optional<Stamp> Of(const std::string& path);
    bool operator==(const Stamp& other) const;
  };

  MemoryRegistry& Hive(RegistryHive hive) const;
  void Load();
  bool Save();

  const std::string userFile_;
  mutable std::mutex mutex_;
  std::unique_ptr<MemoryRegistry> user_;
  std::unique_ptr<MemoryRegistry> machine_;
  std::vector<Change> changes_;
  ChangesKept kept_ = ChangesKept::kKept;
  // The user file as this object last read or wrote it; none when there
  // was none.
  std::optional<Stamp> read_;
  // The user's file was damaged when the registry was made.
  bool damagedAtStart_ = false;
  // The user's file was set aside as damaged: what this object holds is
  // in no file, so the next save writes all of it.
  bool saveWhole_ = false;
};

}  // namespace platform
