// An HTML page's bytes as UTF-8 text, read whole. The page's encoding is
// its byte-order mark's, else the one its <meta> declares, else UTF-8
// when the bytes are UTF-8 and Shift_JIS (CP932) when they are not. A
// byte that does not read in that encoding, and a zero byte, stand as
// U+FFFD in their place: one bad byte costs itself, never what follows.
#pragma once

#include <string>
#include <string_view>

namespace converters::html {

std::string PageToUtf8(std::string_view bytes);

}  // namespace converters::html
