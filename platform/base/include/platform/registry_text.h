// The text form a registry hive is kept in on disk: plain UTF-8, one key
// per section, each value on its own line with its type, so that the file
// reads and compares well:
//
//   # Lexora registry
//   [Software\ZNT\Lexora3\Settings]
//   TemplateDir=string:C:\文書\Lexora
//   i_RecentFileMax=dword:00000010
//   i_RecentFile=binary:00 00
//
// A section stands for a key that holds values or no subkeys; the keys
// above it are implied. Names and strings are CP932 inside the program
// and UTF-8 here. "%" and two hex digits stand for a byte that cannot
// stand as itself: "%", a control byte, "]" in a section's name, "=" in a
// value's name, a "[" or "#" starting a value's name, and any CP932 byte
// that has no UTF-8 form of its own. Lines starting with "#" and empty
// lines are ignored. Reading and writing take time in step with the
// text's size and no stack for the keys' depth.
#pragma once

#include <string>
#include <string_view>

#include "platform/registry.h"

namespace platform {

std::string FormatRegistryText(const MemoryRegistry& registry, RegistryHive hive);

// Adds what the text holds to the hive; false when some of it is not in
// the form above. Every line in form is read all the same, so damage
// loses only the lines it touched (and the values under a damaged
// section's line); a section deeper than a key can lie is damage.
bool ParseRegistryText(std::string_view text, MemoryRegistry& registry, RegistryHive hive);

}  // namespace platform
