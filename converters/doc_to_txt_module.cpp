// The pre-converter "DocToTxt.dll": DocToRich turns an HTML page or a Word
// document into an RTF file in CP932 for the document converter. The kind
// of the source is told by its extension.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "converters/html_to_rtf.h"
#include "converters/word_to_rtf.h"
#include "platform/atomic_file.h"

namespace {

constexpr int kConverted = 0;
constexpr int kFailed = 1;
constexpr const char* kHtmlExtensions[] = {".htm", ".html"};
constexpr char kWordExtension[] = ".doc";

std::string LowerExtension(const char* path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

bool IsHtml(const std::string& extension) {
  return std::any_of(std::begin(kHtmlExtensions), std::end(kHtmlExtensions),
                     [&](const char* html) { return extension == html; });
}

// A page that cannot be read to its end is not converted at all.
std::optional<std::string> HtmlToRtf(const char* path) {
  const std::optional<std::string> bytes = platform::ReadWholeFile(path);
  if (!bytes) return std::nullopt;
  return converters::html::ToRtf(*bytes);
}

}  // namespace

extern "C" int DocToRich(const char* sourcePath, const char* rtfPath) {
  if (sourcePath == nullptr || rtfPath == nullptr) return kFailed;
  const std::string extension = LowerExtension(sourcePath);
  std::optional<std::string> rtf;
  if (IsHtml(extension)) {
    rtf = HtmlToRtf(sourcePath);
  } else if (extension == kWordExtension) {
    rtf = converters::word::ToRtf(sourcePath);
  }
  if (!rtf) return kFailed;
  std::ofstream out(rtfPath, std::ios::binary | std::ios::trunc);
  out << *rtf;
  out.close();
  return out ? kConverted : kFailed;
}
