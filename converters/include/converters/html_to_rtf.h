// HTML pages as RTF in CP932, through libxml2's HTML parser: paragraphs,
// line breaks, bold, italic and underline are kept. The page is read in
// its own encoding first (html_encoding.h), then parsed whole, however
// long its texts and however deep its nesting.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace converters::html {

// None when the bytes hold no HTML document at all, or when the parser
// had to stop before the page's end: a page that cannot be read whole is
// not given out cut.
std::optional<std::string> ToRtf(std::string_view bytes);

}  // namespace converters::html
