// Paths a caller kept too long or made wrongly, handed to a container of
// text through the document object interface: the operation is refused
// and the text stays as it was.
#include <gtest/gtest.h>

#include <functional>

#include "container_fixture.h"

namespace container_test {
namespace {

constexpr char kText[] = "abcdefghij\r\nklmnop\r\nqrst";

class BadPathTest : public ::testing::Test {
 protected:
  BadPathTest() { f.TypeIntoFirst(kText); }

  // The path of the character at `column` (from 0) of the paragraph `line`
  // (from 0), inside the container.
  CVedTextPos PathAt(int line, int column) {
    CVedTextPos at = f.PlaceCursor(0, kMoveDocumentStart);
    const MoveParams set{1, 0, 1};
    for (int i = 0; i < line; ++i)
      f.Child(0)->MoveCursor(kMoveNextParagraph, &set, nullptr, nullptr);
    for (int i = 0; i < column; ++i) f.Child(0)->MoveCursor(kMoveNextChar, &set, nullptr, nullptr);
    f.container.GetCursor(&at);
    return at;
  }

  // The path of "k", whose cells a deletion of "klm" then frees.
  CVedTextPos FreedPath() {
    const CVedTextPos k = PathAt(1, 0);
    const CVedTextPos m = PathAt(1, 2);
    EditResult result;
    EXPECT_GT(f.container.DeleteRange(&k, &m, &result), 0);
    f.Settle();
    EXPECT_EQ(f.Texts()[0], "abcdefghij\r\nnop\r\nqrst");
    return k;
  }

  ContainerFixture f;
};

CVedTextPos WithCell(CVedTextPos path, int32_t cell) {
  path.pairs[path.pairs.size() - 1].value = cell;
  return path;
}

TEST_F(BadPathTest, ADeletionFromAPathWhoseCellIsGoneIsRefusedAndLosesNothing) {
  const CVedTextPos live = PathAt(2, 2);
  const std::vector<std::pair<const char*, CVedTextPos>> bad{
      {"freed by an earlier deletion", FreedPath()},
      {"a handle past every cell", WithCell(live, 100000)},
      {"a negative handle", WithCell(live, -7)},
  };
  const std::vector<std::string> before = f.Texts();
  const std::vector<int32_t> heights = f.Heights();
  for (const auto& [name, path] : bad) {
    SCOPED_TRACE(name);
    EditResult result;
    EXPECT_EQ(f.container.DeleteRange(&path, &live, &result), 0);
    EXPECT_EQ(f.container.DeleteRange(&live, &path, &result), 0);
    EXPECT_EQ(f.container.SetCursor(&path), 0);
    EXPECT_EQ(f.Texts(), before);
    EXPECT_EQ(f.Heights(), heights);
    EXPECT_EQ(f.Heights(), f.MeasuredHeights());
  }
}

}  // namespace
}  // namespace container_test
