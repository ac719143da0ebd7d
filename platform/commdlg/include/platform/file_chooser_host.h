// What the program lends the file-dialog module it loads by name
// ("ZEREVAD.dll"): the module runs no window system of its own, so its
// dialogs are the program's keyboard choosers, reached through one table
// the program exports under kFileChooserHostSymbol. A program that loads
// the module links with lexora_file_chooser_host (platform/CMakeLists.txt).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sjis.h"

namespace platform {

inline constexpr const char* kFileChooserHostSymbol = "LexoraFileChooserHost";

extern "C" {

// Flags of a file-chooser call.
inline constexpr uint32_t kChooserOpen = 0x1;
inline constexpr uint32_t kChooserMultiSelect = 0x2;
inline constexpr uint32_t kChooserFileMustExist = 0x4;
inline constexpr uint32_t kChooserCreatePrompt = 0x8;
inline constexpr uint32_t kChooserOverwritePrompt = 0x10;
inline constexpr uint32_t kChooserRefuseExisting = 0x20;

// The labels a call may set, by index.
enum ChooserLabel { kLabelFolder, kLabelName, kLabelType, kLabelOk, kLabelCount };

struct FileChooserCall {
  uint32_t flags;
  uint32_t owner;
  // CP932 texts; null or empty for the chooser's own.
  const char* title;
  const char* labels[kLabelCount];
  const char* folder;
  const char* fileName;
  const char* defaultExtension;
  // NUL-separated pairs ending in two NULs, or null.
  const char* filter;
  // Asked with each chosen path before the chooser closes on OK; 0 keeps
  // it open. Null accepts.
  int (*check)(void* context, const char* path, uint32_t dialog);
  // Told the folder and each chosen name once the user chose.
  void (*chosen)(void* context, const char* folder, const char* name);
  void* context;
};

struct FileChooserHost {
  // IDOK, IDCANCEL, or -1 when the dialog could not be made.
  int (*runFile)(const FileChooserCall* call);
  // IDOK with the folder in `chosen` (`size` bytes, cut at a character).
  int (*runFolder)(const char* initial, uint32_t owner, const char* title, char* chosen,
                   size_t size);
  // A warning message box over `window`.
  void (*showMessage)(uint32_t window, const char* text, const char* caption);
};

using FileChooserHostFn = const FileChooserHost* (*)();

// The program's table.
const FileChooserHost* LexoraFileChooserHost();
}

// "desc|*.txt|all|*.*||" into NUL-separated pairs ending in two NULs: a
// NUL for each '|' that is no trail byte, and the text ends at the first
// "||". nullopt without "||".
inline std::optional<std::string> BarsToNuls(std::string_view text) {
  std::string converted;
  for (size_t at = 0; at < text.size();) {
    const bool pair = IsLeadByte(static_cast<uint8_t>(text[at])) && at + 1 < text.size();
    const size_t length = pair ? 2 : 1;
    if (length == 1 && text[at] == '|') {
      converted += '\0';
      if (at + 1 < text.size() && text[at + 1] == '|') {
        converted += '\0';
        return converted;
      }
    } else {
      converted.append(text.substr(at, length));
    }
    at += length;
  }
  return std::nullopt;
}

}  // namespace platform
