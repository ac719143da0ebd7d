// A batch of edits run with redraw off, as replace all runs them: the
// engine puts off what only the screen and the caret's records need, and
// the batch must still end exactly where the same edits run one by one
// end, with the pages a fresh layout gives and the same undo steps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/page_table.h"
#include "long_japanese_text.h"
#include "wp_ctrl_fixture.h"

namespace doc_root_test {
namespace {

constexpr int kSelectMatch = 2;
constexpr int kRecordUndo = 1;
constexpr uint32_t kSeed = 11;
constexpr uint32_t kCharacters = 2400;

struct Replacement {
  const char* name;
  const char* search;
  const char* replacement;
};

// The same width, a longer text that moves lines and pages, and a shorter
// one that pulls them back.
constexpr Replacement kReplacements[] = {
    {"same width", kFullStop, "\x81\x44"},  // ．
    {"longer", kFullStop, "\x81\x42\x81\x42\x81\x42"},
    {"shorter", kComma, "a"},
};

class RedrawOffBatchTest : public WpCtrlFixture {
 protected:
  // Another engine like the fixture's, for the same edits run otherwise.
  static std::unique_ptr<CVedWpCtrl> StartEngine() {
    auto other = std::make_unique<CVedWpCtrl>();
    EXPECT_EQ(other->Start(), 1);
    DocStyle style = TestStyle();
    other->StyleCommand(WPC_SET_DOCSTYLE, nullptr, &style);
    EXPECT_EQ(other->DocumentCommand(WPC_NEW_DOCUMENT, 0, nullptr), kWpcOk);
    return other;
  }

  static void Load(CVedWpCtrl& into, std::string text) {
    platform::CMemFile file(reinterpret_cast<uint8_t*>(text.data()), text.size());
    platform::CArchive archive(&file, platform::CArchive::kLoad);
    ASSERT_EQ(into.DocumentCommand(WPC_LOAD_DOCUMENT, CDocBunsObj::kStreamPlainText, &archive),
              kWpcOk);
    into.EditCommand(WPC_MOVE, kMoveDocumentStart, 1);
  }

  static std::string TextOf(CVedWpCtrl& of) {
    platform::CMemFile file;
    {
      platform::CArchive archive(&file, platform::CArchive::kStore);
      EXPECT_EQ(of.DocumentCommand(WPC_WRITE_BARE_CONTENT, CDocBunsObj::kStreamPlainText, &archive),
                kWpcOk);
      archive.Close();
    }
    return std::string(reinterpret_cast<const char*>(file.Data()), file.GetLength());
  }

  static LocationRecord LocationIn(CVedWpCtrl& of, int which) {
    LocationRecord record;
    of.EditCommand(WPC_GET_LOCATION, which, Pointer(&record));
    return record;
  }

  // Replaces every match from the caret on, as the replace confirmation
  // does, noting where the caret stood after each replacement and where
  // each match began.
  static std::vector<LocationRecord> ReplaceAll(CVedWpCtrl& in, const Replacement& c) {
    std::vector<LocationRecord> places;
    bool found = in.EditCommand(WPC_FIND, kSelectMatch, Text(c.search)) != 0;
    while (found) {
      places.push_back(LocationIn(in, 1));
      in.EditCommand(WPC_REPLACE_SELECTION, kRecordUndo, Text(c.replacement));
      places.push_back(LocationIn(in, 0));
      found = in.EditCommand(WPC_FIND, kSelectMatch, Text(c.search)) != 0;
    }
    return places;
  }

  // Each page as its height and its first line; the caret ends on the
  // last page's start.
  static std::vector<std::string> Pages(CVedWpCtrl& of) {
    constexpr size_t kLineBytes = 256;
    std::vector<std::string> pages;
    const int32_t count = of.EditCommand(WPC_GET_PAGE_COUNT, 0, 0);
    for (int32_t n = 1; n <= count; ++n) {
      int32_t height = 0;
      of.EditCommand(WPC_GET_PAGE_HEIGHT, n, Pointer(&height));
      PageLineColumn start{n, 1, 1};
      of.EditCommand(WPC_GOTO, 0, Pointer(&start));
      char line[kLineBytes] = {};
      of.EditCommand(WPC_GET_LINE_TEXT, kLineBytes, Pointer(line));
      pages.push_back(std::to_string(height) + ":" + line);
    }
    return pages;
  }
};

TEST_F(RedrawOffBatchTest, EndsAsTheSameEditsOneByOneWithFreshPagesAndTheSameUndoSteps) {
  const std::string original = LongJapaneseText(kSeed).Make(kCharacters);
  for (const Replacement& c : kReplacements) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CVedWpCtrl> stepwise = StartEngine();
    Load(engine, original);
    Load(*stepwise, original);
    const int32_t pagesBefore = engine.EditCommand(WPC_GET_PAGE_COUNT, 0, 0);
    ASSERT_GT(pagesBefore, 3);

    engine.DisplayCommand(WPC_RESET_REPAINT_STATE, 0, nullptr);
    const int redraw = engine.DisplayCommand(WPC_ENABLE_REDRAW, 0, nullptr);
    const std::vector<LocationRecord> batchPlaces = ReplaceAll(engine, c);
    engine.DisplayCommand(WPC_ENABLE_REDRAW, redraw, nullptr);
    const std::vector<LocationRecord> stepPlaces = ReplaceAll(*stepwise, c);

    ASSERT_GT(batchPlaces.size(), 20u);
    EXPECT_EQ(batchPlaces, stepPlaces) << "the places asked for during the batch";
    const std::string replaced = TextOf(engine);
    ASSERT_EQ(replaced, TextOf(*stepwise));
    ASSERT_NE(replaced, original);
    EXPECT_EQ(Location(0), LocationIn(*stepwise, 0));
    EXPECT_EQ(Location(1), LocationIn(*stepwise, 1));
    const CaretDisplayRecord& caret = engine.CaretDisplay();
    const CaretDisplayRecord& stepCaret = stepwise->CaretDisplay();
    EXPECT_EQ(caret.page, stepCaret.page);
    EXPECT_EQ(caret.top, stepCaret.top);
    EXPECT_EQ(caret.left, stepCaret.left);

    std::unique_ptr<CVedWpCtrl> fresh = StartEngine();
    Load(*fresh, replaced);
    const int32_t pages = engine.EditCommand(WPC_GET_PAGE_COUNT, 0, 0);
    EXPECT_EQ(pages, fresh->EditCommand(WPC_GET_PAGE_COUNT, 0, 0));
    for (int32_t n = 1; n <= pages; ++n) {
      EXPECT_EQ(engine.DisplayCommand(WPC_GET_REPAINT_STATE, n, nullptr), kRepaintWhole)
          << "page " << n << " is painted anew when redraw comes back";
    }
    const std::vector<std::string> laidOut = Pages(engine);
    EXPECT_EQ(laidOut, Pages(*fresh));
    EXPECT_EQ(laidOut, Pages(*stepwise));

    int undone = 0;
    while (engine.EditCommand(WPC_CAN_UNDO, 0, 0) != 0) {
      ASSERT_NE(stepwise->EditCommand(WPC_CAN_UNDO, 0, 0), 0) << "after " << undone << " undos";
      engine.EditCommand(WPC_UNDO, 0, 0);
      stepwise->EditCommand(WPC_UNDO, 0, 0);
      ++undone;
      ASSERT_EQ(TextOf(engine), TextOf(*stepwise)) << "after " << undone << " undos";
      ASSERT_EQ(Location(0), LocationIn(*stepwise, 0)) << "after " << undone << " undos";
    }
    EXPECT_EQ(stepwise->EditCommand(WPC_CAN_UNDO, 0, 0), 0);
    EXPECT_EQ(static_cast<size_t>(undone), kUndoStepLimit) << "one step a replacement, the newest";
  }
}

TEST_F(RedrawOffBatchTest, UndoingEveryReplacementOfAShortBatchRestoresTheBytes) {
  Load(engine, std::string("a") + kFullStop + "b" + kFullStop + "\r" + kFullStop + "c");
  const std::vector<uint8_t> original = Content();
  const int redraw = engine.DisplayCommand(WPC_ENABLE_REDRAW, 0, nullptr);
  EXPECT_EQ(ReplaceAll(engine, kReplacements[1]).size(), 6u);
  engine.DisplayCommand(WPC_ENABLE_REDRAW, redraw, nullptr);
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(engine.EditCommand(WPC_CAN_UNDO, 0, 0), 0) << i;
    engine.EditCommand(WPC_UNDO, 0, 0);
  }
  EXPECT_EQ(engine.EditCommand(WPC_CAN_UNDO, 0, 0), 0);
  EXPECT_EQ(Content(), original);
}

}  // namespace
}  // namespace doc_root_test
