// The reader's dictionary compiler, which the program starts after the
// user changed the reader's user reading dictionary ("MYOMIJI.exe",
// installed beside the reader module):
//
//   MYOMIJI.exe /NM /USR=<user dictionary> /MST=<master> /OUT=<reader's words>
//
// The paths are the program's own (Windows) paths. The user dictionary is
// the file the program's dialog edits: Shift-JIS lines ended by CR LF,
// "word,reading"; a line that starts with a blank or has no comma is a
// comment, and an entry the dialog's own reader would refuse is left out.
// The reader's words are written whole, in the reader's table form
// (word_readings.h, UTF-8), in place of the last ones, so the reader reads
// every word as registered from its next text on. A missing user
// dictionary leaves the reader no words of the user's.
//
// /NM (no window) is how it always runs. /MST names a master dictionary
// a reader keeps beside its compiler; this reader's own words lie beside
// the module and are read there, so it is not needed.
//
// Exit status: 0 written, 1 a switch missing, 2 the user dictionary could
// not be read, 3 the reader's words could not be written.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "platform/sjis.h"

namespace {

constexpr std::string_view kUserSwitch = "/USR=";
constexpr std::string_view kOutputSwitch = "/OUT=";
constexpr std::string_view kLineEnd = "\r\n";
constexpr size_t kMostBytes = 62;
constexpr mode_t kPrivateFile = 0600;
constexpr char kHeader[] =
    "// The words of the user's reading dictionary, written by the reader's\n"
    "// dictionary compiler: word, tab, reading.\n";

enum Exit { kWritten = 0, kNoSwitch = 1, kUnreadable = 2, kUnwritable = 3 };

// The host path of a switch's system path (UTF-8 on the command line).
std::optional<std::string> SwitchPath(int argc, char** argv, std::string_view name) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (!argument.starts_with(name)) continue;
    const std::optional<platform::SjisString> system =
        platform::Utf8ToSjis(argument.substr(name.size()));
    return system ? platform::HostPath(system->c_str()) : std::nullopt;
  }
  return std::nullopt;
}

// The word rule of the dialog's file reader: no comma, blank, ideographic
// comma or full stop, half-width or full-width, and no tab or line break,
// which the reader's table could not hold.
bool IsWord(std::string_view word) {
  if (word.empty() || word.size() > kMostBytes) return false;
  for (size_t at = 0; at < word.size(); at += platform::CharLengthAt(word, at)) {
    const uint16_t c = platform::CharCodeAt(word, at);
    constexpr uint16_t kRefused[] = {',', ' ', '\t', 0xA1, 0xA4, 0x8143, 0x8141, 0x8142, 0x8140};
    for (const uint16_t refused : kRefused) {
      if (c == refused) return false;
    }
  }
  return true;
}

bool IsReading(std::string_view reading) {
  return !reading.empty() && reading.size() <= kMostBytes &&
         reading.find_first_of(",\t") == std::string_view::npos;
}

// The reader's table of the dictionary's entries.
std::string Compiled(std::string_view dictionary) {
  std::string table = kHeader;
  for (size_t end = dictionary.find(kLineEnd); end != std::string_view::npos;
       end = dictionary.find(kLineEnd)) {
    const std::string_view line = dictionary.substr(0, end);
    dictionary.remove_prefix(end + kLineEnd.size());
    const size_t comma = line.find(',');
    if (line.empty() || line.front() == ' ' || comma == std::string_view::npos) continue;
    const std::string_view word = line.substr(0, comma);
    const std::string_view reading = line.substr(comma + 1);
    if (!IsWord(word) || !IsReading(reading)) continue;
    const std::optional<std::string> wordUtf8 = platform::SjisToUtf8(word);
    const std::optional<std::string> readingUtf8 = platform::SjisToUtf8(reading);
    if (!wordUtf8 || !readingUtf8) continue;
    table += *wordUtf8 + "\t" + *readingUtf8 + "\n";
  }
  return table;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<std::string> user = SwitchPath(argc, argv, kUserSwitch);
  const std::optional<std::string> output = SwitchPath(argc, argv, kOutputSwitch);
  if (!user || !output) {
    std::fprintf(stderr, "MYOMIJI: /USR= and /OUT= are needed\n");
    return kNoSwitch;
  }
  bool missing = false;
  const std::optional<std::string> dictionary = platform::ReadWholeFile(*user, &missing);
  if (!dictionary && !missing) {
    std::fprintf(stderr, "MYOMIJI: cannot read %s\n", user->c_str());
    return kUnreadable;
  }
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(*output).parent_path(), ignored);
  if (!platform::WriteFileAtomically(*output, Compiled(dictionary.value_or("")), kPrivateFile)) {
    std::fprintf(stderr, "MYOMIJI: cannot write %s\n", output->c_str());
    return kUnwritable;
  }
  return kWritten;
}
