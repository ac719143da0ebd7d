// A batch of edits run with redraw off, as replace all runs them: the
// engine puts off what only the screen and the caret's records need, and
// the batch must still end exactly where the same edits run one by one
// end, with the pages a fresh layout gives and the same undo steps.
#include <gtest/gtest.h>

#include <algorithm>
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
constexpr char kPageBreak[] = "\x0c";
constexpr char kWideLetter[] = "\x82\xa0";  // あ
// Every so many characters one in a size that makes its line taller.
constexpr int kTallEvery = 47;
constexpr int32_t kTallSize = 280;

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
    {"shorter", kFullStop, "a"},
};

// Paragraphs of one line each, ended by a full stop: pages of lines of one
// height, which the page table moves a page at a time.
std::string OneLineParagraphs(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    for (int letter = 0; letter < 4 + i % 9; ++letter) text += kWideLetter;
    text += kFullStop;
    text += '\r';
  }
  return text;
}

// Such paragraphs with a page break after every few.
std::string ParagraphsWithPageBreaks(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += OneLineParagraphs(1 + i % 3);
    if (i % 4 == 3) text += kPageBreak;
  }
  return text;
}

// One paragraph of many pages.
std::string OneLongParagraph(int sentences) {
  std::string text;
  for (int i = 0; i < sentences; ++i) {
    for (int letter = 0; letter < 5 + i % 13; ++letter) text += kWideLetter;
    text += kFullStop;
  }
  return text;
}

struct Document {
  const char* name;
  std::string text;
};

std::vector<Document> Documents() {
  return {
      {"long paragraphs", LongJapaneseText(kSeed).Make(kCharacters)},
      {"one-line paragraphs", OneLineParagraphs(400)},
      {"page breaks", ParagraphsWithPageBreaks(120)},
      {"one paragraph", OneLongParagraph(300)},
  };
}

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
    ASSERT_EQ(LoadPlainTextIn(into, std::move(text)), kWpcOk);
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

  // Sets every `kTallEvery`th character of the text in the tall size,
  // recording no undo step.
  static void RaiseEveryFew(CVedWpCtrl& in) {
    CharFormat tall;
    tall.mask = kMaskSize;
    tall.size = kTallSize;
    const int32_t characters = static_cast<int32_t>(TextOf(in).size()) / 2;
    in.EditCommand(WPC_MOVE, kMoveDocumentStart, 1);
    for (int32_t at = kTallEvery; at < characters; at += kTallEvery) {
      in.EditCommand(WPC_MOVE, kMoveNextChar, kTallEvery - 1);
      in.EditCommand(WPC_MOVE_EXTEND, kMoveNextChar, kCharacterWise);
      in.EditCommand(WPC_SET_CHAR_FONT, 0, Pointer(&tall));
      in.EditCommand(WPC_CLEAR_SELECTION, 0, 0);
    }
  }

  // Replaces every match from the caret on, as the replace confirmation
  // does; answers the number of matches.
  static size_t ReplaceAll(CVedWpCtrl& in, const Replacement& c) {
    size_t matches = 0;
    while (in.EditCommand(WPC_FIND, kSelectMatch, Text(c.search)) != 0) {
      in.EditCommand(WPC_REPLACE_SELECTION, kRecordUndo, Text(c.replacement));
      ++matches;
    }
    return matches;
  }

  // The same, noting where each match began and where the caret stood
  // after each replacement.
  static std::vector<LocationRecord> ReplaceAllNotingPlaces(CVedWpCtrl& in, const Replacement& c) {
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

  // Another engine with the document saved in the program's own format
  // and loaded again: its pages are laid out afresh.
  static std::unique_ptr<CVedWpCtrl> SavedAndLoaded(CVedWpCtrl& from) {
    platform::CMemFile saved;
    {
      platform::CArchive archive(&saved, platform::CArchive::kStore);
      EXPECT_EQ(from.DocumentCommand(WPC_SAVE_DOCUMENT, kLoadHeader, &archive), kWpcOk);
      archive.Close();
    }
    std::vector<uint8_t> bytes(saved.Data(), saved.Data() + saved.GetLength());
    std::unique_ptr<CVedWpCtrl> loaded = StartEngine();
    platform::CMemFile file(bytes.data(), bytes.size());
    platform::CArchive archive(&file, platform::CArchive::kLoad);
    EXPECT_EQ(loaded->DocumentCommand(WPC_LOAD_DOCUMENT, kLoadHeader, &archive), kWpcOk);
    EXPECT_EQ(TextOf(*loaded), TextOf(from));
    return loaded;
  }

  // Redoes every step in both engines, which must go through the same
  // texts and places.
  static void ExpectSameRedoSteps(CVedWpCtrl& batch, CVedWpCtrl& stepwise) {
    int redone = 0;
    while (batch.EditCommand(WPC_CAN_REDO, 0, 0) != 0) {
      ASSERT_NE(stepwise.EditCommand(WPC_CAN_REDO, 0, 0), 0) << "after " << redone << " redos";
      batch.EditCommand(WPC_REDO, 0, 0);
      stepwise.EditCommand(WPC_REDO, 0, 0);
      ++redone;
      ASSERT_EQ(TextOf(batch), TextOf(stepwise)) << "after " << redone << " redos";
      ASSERT_EQ(LocationIn(batch, 0), LocationIn(stepwise, 0)) << "after " << redone;
      ASSERT_EQ(CaretShown(batch), CaretShown(stepwise)) << "after " << redone << " redos";
    }
    EXPECT_EQ(stepwise.EditCommand(WPC_CAN_REDO, 0, 0), 0);
    EXPECT_GT(redone, 0);
  }

  // The caret's place as the window is told it.
  static std::vector<int32_t> CaretShown(CVedWpCtrl& of) {
    const CaretDisplayRecord& caret = of.CaretDisplay();
    return {caret.page, caret.left, caret.top, caret.right, caret.bottom};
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

// Replace all as the replace confirmation runs it (nothing asked on the
// way) against the same replacements made one by one with redraw on, over
// documents of long and one-line paragraphs, page breaks and one paragraph
// of many pages: the same text, caret and pages, the pages a fresh layout
// gives, and undo steps that go back through the same places.
TEST_F(RedrawOffBatchTest, EndsAsTheSameEditsOneByOneWithFreshPagesAndTheSameUndoSteps) {
  for (const Document& document : Documents()) {
    for (const Replacement& c : kReplacements) {
      SCOPED_TRACE(std::string(document.name) + ", " + c.name);
      std::unique_ptr<CVedWpCtrl> batch = StartEngine();
      std::unique_ptr<CVedWpCtrl> stepwise = StartEngine();
      Load(*batch, document.text);
      Load(*stepwise, document.text);
      const int32_t pagesBefore = batch->EditCommand(WPC_GET_PAGE_COUNT, 0, 0);
      ASSERT_GT(pagesBefore, 3);

      batch->DisplayCommand(WPC_RESET_REPAINT_STATE, 0, nullptr);
      const int redraw = batch->DisplayCommand(WPC_ENABLE_REDRAW, 0, nullptr);
      const size_t matches = ReplaceAll(*batch, c);
      batch->DisplayCommand(WPC_ENABLE_REDRAW, redraw, nullptr);
      ASSERT_GT(matches, 20u);
      EXPECT_EQ(ReplaceAll(*stepwise, c), matches);

      const std::string replaced = TextOf(*batch);
      ASSERT_EQ(replaced, TextOf(*stepwise));
      ASSERT_NE(replaced, document.text);
      EXPECT_EQ(LocationIn(*batch, 0), LocationIn(*stepwise, 0));
      EXPECT_EQ(CaretShown(*batch), CaretShown(*stepwise));

      std::unique_ptr<CVedWpCtrl> fresh = SavedAndLoaded(*batch);
      const int32_t pages = batch->EditCommand(WPC_GET_PAGE_COUNT, 0, 0);
      EXPECT_EQ(pages, fresh->EditCommand(WPC_GET_PAGE_COUNT, 0, 0));
      for (int32_t n = 1; n <= pages; ++n) {
        EXPECT_EQ(batch->DisplayCommand(WPC_GET_REPAINT_STATE, n, nullptr), kRepaintWhole)
            << "page " << n << " is painted anew when redraw comes back";
      }
      const std::vector<std::string> laidOut = Pages(*batch);
      EXPECT_EQ(laidOut, Pages(*fresh));
      EXPECT_EQ(laidOut, Pages(*stepwise));

      int undone = 0;
      while (batch->EditCommand(WPC_CAN_UNDO, 0, 0) != 0) {
        ASSERT_NE(stepwise->EditCommand(WPC_CAN_UNDO, 0, 0), 0) << "after " << undone << " undos";
        batch->EditCommand(WPC_UNDO, 0, 0);
        stepwise->EditCommand(WPC_UNDO, 0, 0);
        ++undone;
        ASSERT_EQ(TextOf(*batch), TextOf(*stepwise)) << "after " << undone << " undos";
        ASSERT_EQ(LocationIn(*batch, 0), LocationIn(*stepwise, 0)) << "after " << undone;
        ASSERT_EQ(CaretShown(*batch), CaretShown(*stepwise)) << "after " << undone << " undos";
      }
      EXPECT_EQ(stepwise->EditCommand(WPC_CAN_UNDO, 0, 0), 0);
      EXPECT_EQ(static_cast<size_t>(undone), std::min(matches, kUndoStepLimit))
          << "one step a replacement, the newest";
      ExpectSameRedoSteps(*batch, *stepwise);
    }
  }
}

// Tall characters in one paragraph of many pages, which the longer and
// shorter replacements move from the end of one line to the start of
// another, across page ends: lines trade heights while their number
// stays, and the pages are those a fresh layout gives.
TEST_F(RedrawOffBatchTest, LinesThatTradeHeightsLeaveThePagesAFreshLayoutGives) {
  for (const Replacement& c : kReplacements) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CVedWpCtrl> batch = StartEngine();
    Load(*batch, OneLongParagraph(300));
    const std::vector<std::string> plain = Pages(*batch);
    RaiseEveryFew(*batch);
    ASSERT_NE(Pages(*batch), plain) << "the tall characters make taller lines";
    batch->EditCommand(WPC_MOVE, kMoveDocumentStart, 1);
    const int redraw = batch->DisplayCommand(WPC_ENABLE_REDRAW, 0, nullptr);
    EXPECT_GT(ReplaceAll(*batch, c), 20u);
    batch->DisplayCommand(WPC_ENABLE_REDRAW, redraw, nullptr);
    std::unique_ptr<CVedWpCtrl> fresh = SavedAndLoaded(*batch);
    EXPECT_EQ(Pages(*batch), Pages(*fresh));
  }
}

// The places a batch asks for on the way are those the same edits give
// one by one.
TEST_F(RedrawOffBatchTest, PlacesAskedForDuringTheBatchAreThoseOfTheEditsOneByOne) {
  const std::string original = LongJapaneseText(kSeed).Make(kCharacters);
  std::unique_ptr<CVedWpCtrl> stepwise = StartEngine();
  Load(engine, original);
  Load(*stepwise, original);
  const int redraw = engine.DisplayCommand(WPC_ENABLE_REDRAW, 0, nullptr);
  const std::vector<LocationRecord> batchPlaces = ReplaceAllNotingPlaces(engine, kReplacements[1]);
  engine.DisplayCommand(WPC_ENABLE_REDRAW, redraw, nullptr);
  ASSERT_GT(batchPlaces.size(), 20u);
  EXPECT_EQ(batchPlaces, ReplaceAllNotingPlaces(*stepwise, kReplacements[1]));
}

// Edits of other kinds between the searches of a batch, with redraw still
// off: each undo step puts the caret back where the same edits made with
// redraw on put it.
TEST_F(RedrawOffBatchTest, OtherEditsAmongTheSearchesUndoToTheSamePlaces) {
  const std::string original = OneLineParagraphs(200);
  std::unique_ptr<CVedWpCtrl> stepwise = StartEngine();
  Load(engine, original);
  Load(*stepwise, original);
  auto edits = [](CVedWpCtrl& in) {
    for (int round = 0; round < 15; ++round) {
      in.EditCommand(WPC_FIND, kSelectMatch, Text(kFullStop));
      switch (round % 5) {
        case 0:
          in.EditCommand(WPC_INSERT_TEXT, kRecordUndo, Text(kWideLetter));
          break;
        case 1:
          in.EditCommand(WPC_DELETE, kRecordUndo, 0);
          break;
        case 2:
          in.EditCommand(WPC_MOVE, kMoveLineDown, 3);
          in.EditCommand(WPC_INSERT_TEXT, kRecordUndo, Text("\r"));
          break;
        case 3:
          in.EditCommand(WPC_BACKSPACE, kRecordUndo, 0);
          break;
        default: {
          // Undone, the layout puts the caret back where it stood before.
          in.EditCommand(WPC_MOVE, kMoveLineDown, 2);
          ParagraphLayoutRecord indent;
          indent.mask = kMaskLeftIndent;
          indent.leftIndent = 1 + round % 3;
          in.EditCommand(WPC_SET_PARAGRAPH, kRecordUndo, Pointer(&indent));
          break;
        }
      }
    }
  };
  const int redraw = engine.DisplayCommand(WPC_ENABLE_REDRAW, 0, nullptr);
  edits(engine);
  engine.DisplayCommand(WPC_ENABLE_REDRAW, redraw, nullptr);
  edits(*stepwise);
  ASSERT_EQ(TextOf(engine), TextOf(*stepwise));
  EXPECT_EQ(CaretShown(engine), CaretShown(*stepwise));
  int undone = 0;
  while (engine.EditCommand(WPC_CAN_UNDO, 0, 0) != 0) {
    engine.EditCommand(WPC_UNDO, 0, 0);
    stepwise->EditCommand(WPC_UNDO, 0, 0);
    ++undone;
    ASSERT_EQ(TextOf(engine), TextOf(*stepwise)) << "after " << undone << " undos";
    ASSERT_EQ(LocationIn(engine, 0), LocationIn(*stepwise, 0)) << "after " << undone;
    ASSERT_EQ(CaretShown(engine), CaretShown(*stepwise)) << "after " << undone << " undos";
  }
  EXPECT_EQ(TextOf(engine), TextOf(*stepwise));
  EXPECT_GE(undone, 15);
  ExpectSameRedoSteps(engine, *stepwise);
}

TEST_F(RedrawOffBatchTest, UndoingEveryReplacementOfAShortBatchRestoresTheBytes) {
  Load(engine, std::string("a") + kFullStop + "b" + kFullStop + "\r" + kFullStop + "c");
  const std::vector<uint8_t> original = Content();
  const int redraw = engine.DisplayCommand(WPC_ENABLE_REDRAW, 0, nullptr);
  EXPECT_EQ(ReplaceAll(engine, kReplacements[1]), 3u);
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
