/*
 * Checks LocalFilesOf against a table of dragged lists, each paired with the exact paths it must
 * yield for the host kHost. A failing case is reported by its description.
 */
#include "platform/x11/uri_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::x11 {
namespace {

// Passed as this machine's own name. The cases spell it "desk" and "Desk" to show that the match
// ignores case, while "elsewhere" must not match.
constexpr char kHost[] = "desk";

struct UriCase {
  const char* what;
  std::string list;
  std::vector<std::string> files;
};

TEST(UriListTest, TheLocalFilesOfADraggedListAreItsFileUrisOfThisHost) {
  const UriCase cases[] = {
      {"two files, lines ended as the list's type says",
       "file:///home/taro/a.txt\r\nfile:///home/taro/b.lxc\r\n",
       {"/home/taro/a.txt", "/home/taro/b.lxc"}},
      {"lines ended by a bare line feed, the last by none", "file:///a\nfile:///b", {"/a", "/b"}},
      {"escapes decoded: a space and a Japanese name in UTF-8",
       "file:///home/taro/my%20memo%E3%81%82.txt\r\n",
       {"/home/taro/my memo\xE3\x81\x82.txt"}},
      {"this host by name, by localhost, in any case, or none",
       "file://desk/x\r\nfile://LOCALHOST/y\r\nfile://Desk/z\r\nFILE:/w\r\n",
       {"/x", "/y", "/z", "/w"}},
      {"comments and blank lines passed over",
       "# from the file manager\r\n\r\nfile:///c\r\n",
       {"/c"}},
      {"other schemes and other hosts passed over",
       "https://example.org/a.txt\r\nfile://elsewhere/b\r\nsmb://server/c\r\nfile:///d\r\n",
       {"/d"}},
      {"a query or a fragment is no part of the name",
       "file:///e.txt?x=1\r\nfile:///f#top\r\n",
       {"/e.txt", "/f"}},
      {"broken escapes and an escaped NUL passed over",
       "file:///bad%2\r\nfile:///bad%zz\r\nfile:///nul%00x\r\nfile:///good%41\r\n",
       {"/goodA"}},
      {"no absolute path: nothing", "file:relative\r\nfile://desk\r\nfile:\r\n", {}},
      {"an empty list", "", {}},
  };
  // The whole vector is compared, so both count and order matter: paths come out in the order of
  // their lines.
  for (const UriCase& c : cases) EXPECT_EQ(LocalFilesOf(c.list, kHost), c.files) << c.what;
}

}  // namespace
}  // namespace platform::x11
