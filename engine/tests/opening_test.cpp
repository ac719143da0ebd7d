// A long plain text opened in two steps: its first part shows, the whole
// text goes in after the window has painted it, and nothing the user or
// the application does in between meets a document cut short.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/wp_commands.h"
#include "engine/wp_ctrl.h"
#include "long_japanese_text.h"
#include "platform/gdi.h"
#include "platform/window_message.h"
#include "wp_ctrl_fixture.h"

namespace doc_root_test {
namespace {

constexpr uint32_t kSeed = 41;
// Far more than the part that shows first.
constexpr uint32_t kLongTextCharacters = 120'000;
// The test style's paper at 96 dpi, in twips and pixels.
constexpr int32_t kPaperWidth = 11906;
constexpr int32_t kPaperHeight = 16838;
constexpr int32_t kPaperPixelsX = 794;
constexpr int32_t kPaperPixelsY = 1123;

// Generated Japanese paragraphs with the CR LF ends of a text file.
std::string LongTextFile(uint32_t characters = kLongTextCharacters) {
  std::string text;
  for (const char c : LongJapaneseText(kSeed).Make(characters)) {
    text += c;
    if (c == '\r') text += '\n';
  }
  return text;
}

class OpeningTest : public WpCtrlFixture {
 protected:
  static int OpenIn(CVedWpCtrl& into, std::string bytes) {
    return LoadPlainTextIn(into, std::move(bytes), kLoadRestoreCaret);
  }
  int Open(std::string bytes) { return OpenIn(engine, std::move(bytes)); }
  static int FinishIn(CVedWpCtrl& engine) {
    return engine.DocumentCommand(WPC_FINISH_OPENING, 0, nullptr);
  }
  int Finish() { return FinishIn(engine); }
  int Pages() { return engine.EditCommand(WPC_GET_PAGE_COUNT, 0, 0); }
  int ShownPages() { return engine.EditCommand(WPC_GET_SHOWN_PAGE_COUNT, 0, 0); }
  void PaintFirstPage() {
    auto image = platform::CreateImageDC(kPaperPixelsX, kPaperPixelsY, 96, 96);
    CaretPoint page;
    page.rect = {0, 0, kPaperWidth, kPaperHeight};
    page.page = 1;
    engine.DisplayCommand(WPC_PAINT_PAGE, reinterpret_cast<intptr_t>(image.get()), &page);
  }
  // What the recording window was posted, taken from the queue.
  std::vector<platform::UINT> Posted() {
    std::vector<platform::UINT> posted;
    platform::MSG msg;
    while (platform::PeekMessage(&msg, window.handle(), 0, 0, platform::PM_REMOVE)) {
      posted.push_back(msg.message);
    }
    return posted;
  }

  // The document as a one-step load leaves it.
  struct Whole {
    std::vector<uint8_t> content;
    int pages = 0;
    std::string text;
  };
  Whole OpenedWhole(const std::string& file) {
    EXPECT_EQ(Open(file), kWpcOk);
    EXPECT_EQ(Finish(), kWpcOk);
    return Whole{Content(), Pages(), DocumentText()};
  }
};

TEST_F(OpeningTest, TheFirstPartShowsAndTheWholeTextGoesInOnceItIsPainted) {
  const std::string file = LongTextFile();
  const Whole whole = OpenedWhole(file);
  ASSERT_GT(whole.pages, 100);
  // Ended by CR alone, the same paragraphs go in at once.
  ASSERT_EQ(Open(LongJapaneseText(kSeed).Make(kLongTextCharacters)), kWpcOk);
  EXPECT_EQ(Pages(), whole.pages) << "read at once";
  EXPECT_EQ(Content(), whole.content);

  ASSERT_EQ(Open(file), kWpcOk);
  // What the window asks for its first paint runs on the first part.
  const int firstPages = ShownPages();
  EXPECT_GT(firstPages, 1);
  EXPECT_LT(firstPages, whole.pages / 2);
  Posted();
  PaintFirstPage();
  PaintFirstPage();
  EXPECT_EQ(Posted(), std::vector<platform::UINT>{WM_WPC_OPENINGSHOWN})
      << "the window hears once, after its first paint";

  window.Clear();
  EXPECT_EQ(Finish(), kWpcOk);
  EXPECT_EQ(ShownPages(), whole.pages);
  EXPECT_EQ(Content(), whole.content);
  EXPECT_EQ(Location().caret, (PageLineColumn{1, 1, 1}));
  EXPECT_EQ(engine.EditCommand(WPC_IS_MODIFIED, 0, 0), 0);
  EXPECT_EQ(engine.EditCommand(WPC_CAN_UNDO, 0, 0), 0) << "opening is no edit";
  EXPECT_EQ(window.Count(WM_WPC_CONTENTCHANGED), 1u);
  EXPECT_EQ(window.Count(WM_WPC_CARETMOVED), 0u) << "the caret stays where it stood";
  EXPECT_TRUE(window.Spoken().empty()) << "the rest goes in silently";
  EXPECT_EQ(Finish(), kWpcOk) << "a second finish finds nothing left";
  EXPECT_EQ(Content(), whole.content);
}

// Whatever needs more than the first part sees the whole text: a save
// must never write the part alone over the file.
TEST_F(OpeningTest, ACommandThatNeedsTheWholeDocumentPutsTheRestInFirst) {
  const std::string file = LongTextFile();
  const Whole whole = OpenedWhole(file);
  struct Case {
    const char* name;
    std::function<void()> command;
  };
  const std::vector<Case> cases = {
      {"writing the text", [&] { EXPECT_EQ(DocumentText(), whole.text); }},
      {"saving", [&] { EXPECT_EQ(PlainTextWrittenBy(WPC_SAVE_DOCUMENT), whole.text); }},
      {"moving to the end",
       [&] {
         engine.EditCommand(WPC_MOVE, kMoveDocumentEnd, 1);
         EXPECT_EQ(Location().caret.page, whole.pages);
       }},
      {"counting the pages for a print", [&] { EXPECT_EQ(Pages(), whole.pages); }},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Open(file), kWpcOk) << c.name;
    ASSERT_LT(ShownPages(), whole.pages) << c.name;
    c.command();
    EXPECT_EQ(ShownPages(), whole.pages) << c.name;
  }
}

// The application sets the typing size and the modified flag right after
// a load; with only the first part in, they take effect as if they came
// after the whole text's load.
TEST_F(OpeningTest, SettingsMadeWhileThePartShowsFollowTheWholeLoad) {
  const std::string file = LongTextFile();
  CharFormat doubled;
  doubled.mask = kMaskHeightScale | kMaskWidthScale;
  doubled.heightScale = doubled.widthScale = 200;
  const auto settle = [&](CVedWpCtrl& in) {
    in.EditCommand(WPC_SET_DEFAULT_CHARFORMAT, 0, Pointer(&doubled));
    in.EditCommand(WPC_SET_MODIFIED, 1, 0);
  };

  ASSERT_EQ(Open(file), kWpcOk);
  const int firstPages = ShownPages();
  settle(engine);
  EXPECT_EQ(ShownPages(), firstPages) << "the settings wait for the whole text";
  ASSERT_EQ(Finish(), kWpcOk);
  EXPECT_EQ(engine.EditCommand(WPC_IS_MODIFIED, 0, 0), 1);
  CharFormat typing;
  engine.EditCommand(WPC_GET_DEFAULT_CHARFORMAT, 0, Pointer(&typing));
  EXPECT_EQ(typing.heightScale, 200);
  EXPECT_EQ(typing.widthScale, 200);

  // The same settings made after a whole text's load.
  CVedWpCtrl reference;
  ASSERT_EQ(reference.Start(), 1);
  DocStyle style = TestStyle();
  reference.StyleCommand(WPC_SET_DOCSTYLE, nullptr, &style);
  ASSERT_EQ(reference.DocumentCommand(WPC_NEW_DOCUMENT, 0, nullptr), kWpcOk);
  ASSERT_EQ(OpenIn(reference, file), kWpcOk);
  ASSERT_EQ(FinishIn(reference), kWpcOk);
  settle(reference);
  EXPECT_EQ(Content(), ContentOf(reference));
}

TEST_F(OpeningTest, ATextTheLoadRefusesIsRefusedBeforeAnythingShows) {
  std::string file = LongTextFile();
  file.back() = '\x81';  // a lead byte with nothing after it
  Type("kept");
  const std::vector<uint8_t> before = Content();
  EXPECT_NE(Open(file), kWpcOk);
  EXPECT_EQ(Content(), before);
  PaintFirstPage();
  EXPECT_TRUE(Posted().empty());
}

TEST_F(OpeningTest, AnotherDocumentOpenedMeanwhileReplacesTheFirstWhole) {
  ASSERT_EQ(Open(LongTextFile()), kWpcOk);
  const std::string shortText = "\x82\xA0\x82\xA2\r\n";  // あい
  ASSERT_EQ(Open(shortText), kWpcOk);
  EXPECT_EQ(Finish(), kWpcOk);
  EXPECT_EQ(DocumentText(), shortText);
  EXPECT_EQ(Pages(), 1);
}

}  // namespace
}  // namespace doc_root_test
