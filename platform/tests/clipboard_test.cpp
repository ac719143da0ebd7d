/*
 * These tests check clipboard format registration, that only one opener holds the clipboard at a
 * time, that the clipboard owns the blocks put into it and lists them in the order they were put,
 * and how content passes to and from the display backend. SharingBackend stands in for a backend
 * whose clipboard another program may own: it counts change notices, format queries and reads, and
 * it serves the other program's bytes from a map. The backend hears of new content only when the
 * clipboard closes after content was put; while it reports that this program does not own the
 * clipboard, formats and data come from it, queried once per opening.
 */
#include "platform/clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "platform/display_backend.h"

namespace platform {
namespace {

// A display whose clipboard another program may own, with what that
// program offers in each format.
class SharingBackend : public HeadlessBackend {
 public:
  void ClipboardChanged() override {
    ++changes;
    // Once told of new content, the backend reports that this program owns the clipboard, so later
    // reads are served from its own blocks.
    owns = true;
  }
  bool OwnsClipboard() const override { return owns; }
  std::optional<std::string> ForeignClipboardData(uint32_t format) override {
    ++reads;
    const auto found = foreign.find(format);
    // A format the other program does not offer gives nullopt.
    if (found == foreign.end()) return std::nullopt;
    return found->second;
  }
  std::vector<uint32_t> ForeignClipboardFormats() override {
    ++formatQueries;
    std::vector<uint32_t> formats;
    // The std::map yields formats in ascending id order, which the enumeration test relies on to
    // see CF_TEXT before the registered id.
    for (const auto& entry : foreign) formats.push_back(entry.first);
    return formats;
  }

  int changes = 0;
  int formatQueries = 0;
  int reads = 0;
  bool owns = false;
  std::map<uint32_t, std::string> foreign;
};

// Copies the whole block; a block that cannot be locked, such as one already freed, gives an empty
// string.
std::string BytesOf(HGLOBAL block) {
  const auto* bytes = static_cast<const char*>(GlobalLock(block));
  if (bytes == nullptr) return {};
  std::string copy(bytes, GlobalSize(block));
  GlobalUnlock(block);
  return copy;
}

class ClipboardTest : public ::testing::Test {};

TEST_F(ClipboardTest, RegisteredNamesKeepTheirIds) {
  const uint32_t a = RegisterClipboardFormatA("one");
  EXPECT_GE(a, kFirstRegisteredFormat);
  EXPECT_EQ(RegisterClipboardFormatA("one"), a);
  EXPECT_NE(RegisterClipboardFormatA("two"), a);
  // An empty name gets no id: 0.
  EXPECT_EQ(RegisterClipboardFormatA(""), 0u);
}

TEST_F(ClipboardTest, OnlyOneOpenerAndOnlyWhileOpen) {
  // Refused with kNullGlobal while the clipboard is not open.
  EXPECT_EQ(SetClipboardData(CF_TEXT, GlobalAlloc(GMEM_MOVEABLE, 4)), kNullGlobal);
  ASSERT_TRUE(OpenClipboard(kNoWindow));
  EXPECT_FALSE(OpenClipboard(kNoWindow));
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());
  {
    // Opens for the scope and closes at its end, which the OpenClipboard after the scope confirms.
    ScopedClipboard scope(kNoWindow);
    EXPECT_TRUE(scope.IsOpen());
  }
  EXPECT_TRUE(OpenClipboard(kNoWindow));
  CloseClipboard();
}

TEST_F(ClipboardTest, BlocksBelongToTheClipboardAndAreEnumeratedInOrder) {
  ASSERT_TRUE(OpenClipboard(kNoWindow));
  const HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, 3);
  const uint32_t own = RegisterClipboardFormatA("own");
  SetClipboardData(own, GlobalAlloc(GMEM_MOVEABLE, 8));
  SetClipboardData(CF_TEXT, text);
  // Formats are enumerated in the order they were set, and 0 ends the list.
  EXPECT_EQ(EnumClipboardFormats(0), own);
  EXPECT_EQ(EnumClipboardFormats(own), CF_TEXT);
  EXPECT_EQ(EnumClipboardFormats(CF_TEXT), 0u);
  EXPECT_EQ(GetClipboardData(CF_TEXT), text);
  EXPECT_TRUE(EmptyClipboard());
  // Emptying frees every block the clipboard holds, including one the test still has a handle to.
  EXPECT_EQ(GlobalSize(text), 0u);  // freed with the clipboard's content
  EXPECT_EQ(EnumClipboardFormats(0), 0u);
  CloseClipboard();
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST_F(ClipboardTest, TheDisplayHearsOfNewContentWhenTheClipboardCloses) {
  SharingBackend display;
  ScopedDisplay scoped(display);
  ASSERT_TRUE(OpenClipboard(kNoWindow));
  CloseClipboard();
  // Opening and closing with nothing put is no change to announce.
  EXPECT_EQ(display.changes, 0);
  ASSERT_TRUE(OpenClipboard(kNoWindow));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, GlobalAlloc(GMEM_ZEROINIT, 2));
  // Putting content does not announce it by itself; the announcement waits for the close.
  EXPECT_EQ(display.changes, 0);
  CloseClipboard();
  EXPECT_EQ(display.changes, 1);
  ASSERT_TRUE(OpenClipboard(kNoWindow));
  EXPECT_NE(GetClipboardData(CF_TEXT), kNullGlobal);
  CloseClipboard();
  EXPECT_EQ(display.changes, 1);
  // After the change the backend reports ownership, so reading CF_TEXT used the program's own
  // block and asked the backend nothing.
  EXPECT_EQ(display.reads, 0);
}

TEST_F(ClipboardTest, AnotherProgramsContentIsReadWhileItOwnsTheClipboard) {
  SharingBackend display;
  ScopedDisplay scoped(display);
  const uint32_t own = RegisterClipboardFormatA("own");
  display.foreign[CF_TEXT] = "ab";
  display.foreign[own] = std::string("\0\1", 2);
  ASSERT_TRUE(OpenClipboard(kNoWindow));
  // Text gets its terminating zero; other formats are their bytes.
  const HGLOBAL text = GetClipboardData(CF_TEXT);
  // "ab" comes back as three bytes, the added zero making it a C string.
  EXPECT_EQ(BytesOf(text), std::string("ab\0", 3));
  EXPECT_EQ(BytesOf(GetClipboardData(own)), std::string("\0\1", 2));
  EXPECT_EQ(GetClipboardData(RegisterClipboardFormatA("absent")), kNullGlobal);
  CloseClipboard();
  // The blocks were the clipboard's until it closed.
  EXPECT_EQ(GlobalLock(text), nullptr);
}

// Enumerating three times in one opening queries the backend once, and each further opening
// queries it once more.
TEST_F(ClipboardTest, AnotherProgramsFormatsAreEnumeratedAndAskedForOnceAnOpening) {
  SharingBackend display;
  ScopedDisplay scoped(display);
  const uint32_t own = RegisterClipboardFormatA("own");
  display.foreign[CF_TEXT] = "ab";
  display.foreign[own] = "x";
  for (int opening = 1; opening <= 2; ++opening) {
    ASSERT_TRUE(OpenClipboard(kNoWindow));
    EXPECT_EQ(EnumClipboardFormats(0), CF_TEXT);
    EXPECT_EQ(EnumClipboardFormats(CF_TEXT), own);
    EXPECT_EQ(EnumClipboardFormats(own), 0u);
    CloseClipboard();
    EXPECT_EQ(display.formatQueries, opening);
  }
  // With the clipboard closed, enumeration lists nothing.
  EXPECT_EQ(EnumClipboardFormats(0), 0u);
}

TEST_F(ClipboardTest, RegisteredNamesAreFoundWithoutRegistering) {
  const uint32_t own = RegisterClipboardFormatA("own");
  // FindClipboardFormat only looks a name up, and a name never registered gives 0.
  EXPECT_EQ(FindClipboardFormat("own"), own);
  EXPECT_EQ(FindClipboardFormat("other"), 0u);
  EXPECT_EQ(RegisterClipboardFormatA("new"), own + 1);
}

TEST_F(ClipboardTest, ContentPutButNotYetClosedIsTheProgramsOwn) {
  SharingBackend display;
  ScopedDisplay scoped(display);
  display.foreign[CF_TEXT] = "theirs";
  ASSERT_TRUE(OpenClipboard(kNoWindow));
  EmptyClipboard();
  // After EmptyClipboard the content is this program's, empty, so neither data nor formats are
  // asked of the other program.
  EXPECT_EQ(GetClipboardData(CF_TEXT), kNullGlobal);
  EXPECT_EQ(EnumClipboardFormats(0), 0u);
  CloseClipboard();
  EXPECT_EQ(display.reads, 0);
  EXPECT_EQ(display.formatQueries, 0);
}

TEST_F(ClipboardTest, TheOwnContentIsCopiedForTheDisplayWithItsFormatNames) {
  const uint32_t own = RegisterClipboardFormatA("own");
  ASSERT_TRUE(OpenClipboard(kNoWindow));
  const HGLOBAL text = GlobalAlloc(GMEM_ZEROINIT, 3);
  std::memcpy(GlobalLock(text), "hi", 2);
  GlobalUnlock(text);
  SetClipboardData(own, GlobalAlloc(GMEM_ZEROINIT, 1));
  SetClipboardData(CF_TEXT, text);
  CloseClipboard();
  // ClipboardFormats lists the program's own formats in the order they were set.
  EXPECT_EQ(ClipboardFormats(), (std::vector<uint32_t>{own, CF_TEXT}));
  EXPECT_EQ(ClipboardBytes(CF_TEXT), std::string("hi\0", 3));
  EXPECT_EQ(ClipboardBytes(RegisterClipboardFormatA("absent")), std::nullopt);
  EXPECT_EQ(ClipboardFormatName(own), "own");
  // Only registered formats have names; the predefined CF_TEXT gives an empty string.
  EXPECT_EQ(ClipboardFormatName(CF_TEXT), "");
}

}  // namespace
}  // namespace platform
