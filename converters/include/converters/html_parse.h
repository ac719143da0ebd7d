// An HTML page in UTF-8 parsed whole by libxml2's HTML parser, in time
// linear in the page. The parser compares each attribute of a start tag
// with every one before it, so a tag of a hundred thousand attributes
// would hold the window thread for a minute; the page's text never needs
// them, so such tags reach the parser with their attributes left out.
//
// Which tags those are is found as the parser finds tags (comments,
// declarations, processing instructions, end tags and the raw text of
// scripts and styles are passed over), and then made sure of: each
// shortened tag carries a marker attribute of a name no page holds, and
// only when the parser made an element of every marked tag is the result
// taken; a marked tag the parser read as text is put back as it was and
// the page parsed again. So the tree is the one the page makes, without
// those attributes.
#pragma once

#include <libxml/tree.h>

#include <cstddef>
#include <memory>
#include <string_view>

namespace converters::html {

// Start tags with more attributes than this lose them.
inline constexpr size_t kMostAttributesKept = 64;

struct DocumentFree {
  void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using Document = std::unique_ptr<xmlDoc, DocumentFree>;

// Null when the page cannot be parsed to its end: the parser had to stop
// short, or its tags could not be made sure of.
Document ParsePage(std::string_view utf8);

}  // namespace converters::html
