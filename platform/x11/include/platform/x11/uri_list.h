// The files a file manager drags: a text/uri-list, one URI a line, of
// which the file URIs of this host name local files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::x11 {

// The host paths of the list's file URIs ("file:///path",
// "file://host/path" with no host, "localhost" or `hostName`, or
// "file:/path"), %-escapes decoded, in the list's order. Comment lines,
// other schemes, other hosts, paths that are not absolute and broken
// escapes (an escape of NUL among them) are passed over.
std::vector<std::string> LocalFilesOf(std::string_view uriList, std::string_view hostName);

}  // namespace platform::x11
