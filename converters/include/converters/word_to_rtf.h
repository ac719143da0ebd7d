// Word 97-2003 documents as RTF in CP932: their text through antiword (run
// as a child process, its output in UTF-8), one paragraph a line.
// Characters CP932 lacks become "?".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace converters::word {

// The text antiword gives (UTF-8) as RTF.
std::string TextToRtf(std::string_view utf8);

// None when antiword cannot be run or does not read the file (a host path).
std::optional<std::string> ToRtf(const char* path);

}  // namespace converters::word
