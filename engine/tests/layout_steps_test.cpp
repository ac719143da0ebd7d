// One long paragraph laid out in steps: a key typed into it lays out at
// once only the lines near the caret, the rest follows in idle steps, and
// whatever reads the pages meanwhile gets the whole layout first. After
// the steps, and in front of any such command, the document is laid out,
// painted and counted exactly as when every line is laid out at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/wp_commands.h"
#include "engine/wp_ctrl.h"
#include "platform/gdi.h"
#include "platform/window_message.h"
#include "wp_ctrl_fixture.h"

namespace doc_root_test {
namespace {

// The test style's paper at 96 dpi, in twips and pixels.
constexpr int32_t kPaperWidth = 11906;
constexpr int32_t kPaperHeight = 16838;
constexpr int32_t kPaperPixelsX = 794;
constexpr int32_t kPaperPixelsY = 1123;
// Many times the ten pages an edit lays out at once.
constexpr size_t kParagraphBytes = 60'000;
// Steps are far more than one here: each lays out twenty-five pages.
constexpr int kStepLimit = 1000;
// A one-paragraph file whose rest goes in by many idle steps.
constexpr size_t kFileBytes = 400'000;

// One paragraph whose lines never fall back into place after a character
// typed at its start: English words as pasted, or Japanese without the
// punctuation the line-breaking rules act on.
std::string EnglishParagraph(size_t bytes = kParagraphBytes) {
  static constexpr char kWords[] = "the quick brown fox jumps over the lazy dog ";
  std::string text;
  while (text.size() < bytes) text += kWords;
  return text;
}

std::string UnpunctuatedParagraph(size_t bytes = kParagraphBytes) {
  // 日本語の文章を書く
  static constexpr char kWords[] =
      "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x95\xB6\x8F\xCD\x82\xF0"
      "\x8F\x91\x82\xAD";
  std::string text;
  while (text.size() < bytes) text += kWords;
  return text;
}

// Every line of the document as the caret meets it going down, with its
// page and its first character's box: where each line breaks and stands.
// The caret goes back to the start.
std::vector<std::string> LinesOf(CVedWpCtrl& engine) {
  constexpr size_t kLineBytes = 256;
  std::vector<std::string> lines;
  engine.EditCommand(WPC_MOVE, kMoveDocumentStart, 0);
  CaretPoint last{{-1, -1, -1, -1}, -1};
  for (;;) {
    CaretPoint caret;
    engine.EditCommand(WPC_GET_CARET_RECT, 0, reinterpret_cast<intptr_t>(&caret));
    if (caret.page == last.page && caret.rect == last.rect) break;
    last = caret;
    char text[kLineBytes] = {};
    engine.EditCommand(WPC_GET_LINE_TEXT, kLineBytes, reinterpret_cast<intptr_t>(text));
    lines.push_back(std::to_string(caret.page) + "," + std::to_string(caret.rect.left) + "," +
                    std::to_string(caret.rect.top) + "," + std::to_string(caret.rect.bottom) + ":" +
                    text);
    engine.EditCommand(WPC_MOVE, kMoveNextLineStart, 0);
  }
  engine.EditCommand(WPC_MOVE, kMoveDocumentStart, 0);
  return lines;
}

class LayoutStepsTest : public WpCtrlFixture {
 protected:
  // The present text in a second engine that lays every line out at once:
  // a load lays out whole.
  void LoadReference() { LoadWhole(reference_, DocumentText()); }
  static void LoadWhole(CVedWpCtrl& into, const std::string& text) {
    EXPECT_EQ(into.Start(), 1);
    DocStyle style = TestStyle();
    into.StyleCommand(WPC_SET_DOCSTYLE, nullptr, &style);
    EXPECT_EQ(into.DocumentCommand(WPC_NEW_DOCUMENT, 0, nullptr), kWpcOk);
    EXPECT_EQ(LoadPlainTextIn(into, text), kWpcOk);
  }
  // A text put in whole by one insertion, the caret at its start.
  static void LoadWholeAtOnce(CVedWpCtrl& into, std::string text) {
    LoadWhole(into, "");
    platform::CMemFile file(reinterpret_cast<uint8_t*>(text.data()), text.size());
    platform::CArchive archive(&file, platform::CArchive::kLoad);
    EXPECT_EQ(
        into.DocumentCommand(WPC_INSERT_BARE_CONTENT, CDocBunsObj::kStreamPlainText, &archive),
        kWpcOk);
    into.EditCommand(WPC_MOVE, kMoveDocumentStart, 0);
  }
  bool LayoutLeft() { return root().HasLaterLayout() != 0; }
  // Idle steps until none is left; answers how many there were.
  int RunSteps() {
    int steps = 0;
    while (engine.DocumentCommand(WPC_CONTINUE_LAYOUT, 0, nullptr) != 0 && steps < kStepLimit) {
      ++steps;
    }
    return steps;
  }
  std::vector<platform::UINT> Posted() {
    std::vector<platform::UINT> posted;
    platform::MSG msg;
    while (platform::PeekMessage(&msg, window.handle(), 0, 0, platform::PM_REMOVE)) {
      posted.push_back(msg.message);
    }
    return posted;
  }
  static int PagesOf(CVedWpCtrl& of) { return of.EditCommand(WPC_GET_PAGE_COUNT, 0, 0); }
  static PageLineColumn EndOf(CVedWpCtrl& of) {
    of.EditCommand(WPC_MOVE, kMoveDocumentEnd, 0);
    LocationRecord record;
    of.EditCommand(WPC_GET_LOCATION, 0, Pointer(&record));
    return record.caret;
  }
  // The pixels of a page as it is printed.
  static std::vector<platform::COLORREF> PrintedPage(CVedWpCtrl& of, int32_t number) {
    auto image = platform::CreateImageDC(kPaperPixelsX, kPaperPixelsY, 96, 96);
    const auto dc = reinterpret_cast<intptr_t>(image.get());
    CaretPoint page;
    page.rect = {0, 0, kPaperWidth, kPaperHeight};
    page.page = number;
    of.DisplayCommand(WPC_BEGIN_PRINT, dc, nullptr);
    of.DisplayCommand(WPC_PRINT_PAGE, dc, &page);
    of.DisplayCommand(WPC_END_PRINT, 0, nullptr);
    return PixelsOf(image.get());
  }
  // The pixels of a page as the window paints it.
  static std::vector<platform::COLORREF> PaintedPage(CVedWpCtrl& of, int32_t number) {
    auto image = platform::CreateImageDC(kPaperPixelsX, kPaperPixelsY, 96, 96);
    CaretPoint page;
    page.rect = {0, 0, kPaperWidth, kPaperHeight};
    page.page = number;
    of.DisplayCommand(WPC_PAINT_PAGE, reinterpret_cast<intptr_t>(image.get()), &page);
    return PixelsOf(image.get());
  }
  static std::vector<platform::COLORREF> PixelsOf(platform::HDC dc) {
    std::vector<platform::COLORREF> pixels;
    for (int32_t y = 0; y < kPaperPixelsY; ++y) {
      for (int32_t x = 0; x < kPaperPixelsX; ++x) pixels.push_back(platform::GetPixel(dc, x, y));
    }
    return pixels;
  }
  // A long paragraph loaded, the caret at its start, the window's queue
  // and records empty.
  void LoadParagraph(const std::string& text) {
    ASSERT_EQ(LoadPlainTextIn(engine, text), kWpcOk);
    ASSERT_FALSE(LayoutLeft());
    original_ = LinesOf(engine);
    Posted();
    window.Clear();
  }

  CVedWpCtrl reference_;
  std::vector<std::string> original_;
};

struct Writing {
  const char* name;
  std::string (*make)();
};

class LayoutStepsWritingTest : public LayoutStepsTest,
                               public ::testing::WithParamInterface<Writing> {};

TEST_P(LayoutStepsWritingTest, AKeyAtTheStartLeavesTheRestForIdleStepsThatEndInTheWholeLayout) {
  LoadParagraph(GetParam().make());
  Type("x");
  ASSERT_TRUE(LayoutLeft()) << "the lines after the caret never fall back into place";
  EXPECT_EQ(Posted(), std::vector<platform::UINT>{WM_WPC_LAYOUTLEFT}) << "the window hears once";
  Type("y");
  engine.EditCommand(WPC_BACKSPACE, 1, 0);
  EXPECT_TRUE(Posted().empty()) << "while steps are due, no more is posted";
  window.Clear();
  EXPECT_GT(RunSteps(), 1);
  EXPECT_FALSE(LayoutLeft());
  EXPECT_GT(window.Count(WM_WPC_CONTENTCHANGED), 0u) << "the window repaints what moved";
  EXPECT_TRUE(window.Spoken().empty()) << "the steps say nothing";
  EXPECT_EQ(engine.DocumentCommand(WPC_CONTINUE_LAYOUT, 0, nullptr), 0);
  EXPECT_EQ(Location().caret, (PageLineColumn{1, 1, 2}));

  LoadReference();
  EXPECT_EQ(LinesOf(engine), LinesOf(reference_));
  EXPECT_EQ(PagesOf(engine), PagesOf(reference_));
  EXPECT_EQ(Content(), ContentOf(reference_));

  // Taken back, the paragraph is laid out as it was loaded.
  while (engine.EditCommand(WPC_CAN_UNDO, 0, 0) != 0) engine.EditCommand(WPC_UNDO, 0, 0);
  RunSteps();
  EXPECT_EQ(LinesOf(engine), original_);
}

// Whatever reads the pages in the middle of the steps lays the rest out
// first: the last page printed, the page count, the document's end.
TEST_P(LayoutStepsWritingTest, ACommandThatReadsThePagesLaysTheRestOutFirst) {
  struct Case {
    const char* name;
    std::function<void(CVedWpCtrl& whole)> check;
  };
  const Case cases[] = {
      {"printing the last page",
       [&](CVedWpCtrl& whole) {
         const int pages = PagesOf(whole);
         EXPECT_EQ(PrintedPage(engine, pages), PrintedPage(whole, pages));
       }},
      {"the page count", [&](CVedWpCtrl& whole) { EXPECT_EQ(PagesOf(engine), PagesOf(whole)); }},
      {"going to the end", [&](CVedWpCtrl& whole) { EXPECT_EQ(EndOf(engine), EndOf(whole)); }},
  };
  LoadParagraph(GetParam().make());
  // A full-width character: the lines after it never fall back into place.
  const std::string typed = "\x82\xA0";
  std::string expected = DocumentText();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expected.insert(0, typed);
    CVedWpCtrl whole;
    LoadWhole(whole, expected);
    engine.EditCommand(WPC_MOVE, kMoveDocumentStart, 0);
    Type(typed.c_str());
    ASSERT_EQ(engine.DocumentCommand(WPC_CONTINUE_LAYOUT, 0, nullptr), 1);
    ASSERT_TRUE(LayoutLeft());
    c.check(whole);
    EXPECT_FALSE(LayoutLeft());
    EXPECT_EQ(LinesOf(engine), LinesOf(whole));
  }
}

INSTANTIATE_TEST_SUITE_P(Writings, LayoutStepsWritingTest,
                         ::testing::Values(Writing{"English", [] { return EnglishParagraph(); }},
                                           Writing{"Unpunctuated",
                                                   [] { return UnpunctuatedParagraph(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

// Keys, deletions and the short caret moves between them, with no idle
// step in between, keep the lines near the caret laid out; the steps then
// end in the whole layout, and undo takes every edit back exactly.
TEST_F(LayoutStepsTest, EditsAndShortMovesBetweenStepsEndInTheWholeLayout) {
  LoadParagraph(EnglishParagraph());
  const std::vector<uint8_t> loaded = Content();
  Type("a");
  engine.EditCommand(WPC_MOVE, kMoveNextPage, 0);
  engine.EditCommand(WPC_MOVE, kMoveNextPage, 0);
  Type("bc");
  engine.EditCommand(WPC_MOVE, kMoveLineDown, 0);
  engine.EditCommand(WPC_DELETE, 1, 0);
  engine.EditCommand(WPC_MOVE, kMoveDocumentStart, 0);
  engine.EditCommand(WPC_MOVE, kMoveNextWord, 0);
  Type("\x82\xA0");  // あ
  ASSERT_TRUE(LayoutLeft());
  RunSteps();
  const std::vector<uint8_t> edited = Content();
  LoadReference();
  EXPECT_EQ(LinesOf(engine), LinesOf(reference_));
  EXPECT_EQ(PagesOf(engine), PagesOf(reference_));

  while (engine.EditCommand(WPC_CAN_UNDO, 0, 0) != 0) engine.EditCommand(WPC_UNDO, 0, 0);
  EXPECT_EQ(Content(), loaded);
  EXPECT_EQ(LinesOf(engine), original_);
  while (engine.EditCommand(WPC_CAN_REDO, 0, 0) != 0) engine.EditCommand(WPC_REDO, 0, 0);
  EXPECT_EQ(Content(), edited);
  EXPECT_EQ(LinesOf(engine), LinesOf(reference_));
}

// A paragraph end typed before the lines left for later splits the
// paragraph they belong to, and one deleted joins it to the one before:
// the steps then lay the new paragraph out under its own record.
TEST_F(LayoutStepsTest, ASplitAndAJoinBeforeTheStepsEndInTheWholeLayout) {
  LoadParagraph(EnglishParagraph());
  Type("x");
  ASSERT_TRUE(LayoutLeft());
  engine.EditCommand(WPC_MOVE, kMoveNextWord, 0);
  Type("\r");
  EXPECT_TRUE(LayoutLeft());
  RunSteps();
  LoadReference();
  EXPECT_EQ(LinesOf(engine), LinesOf(reference_));
  EXPECT_EQ(PagesOf(engine), PagesOf(reference_));

  Type("y");
  engine.EditCommand(WPC_MOVE, kMoveDocumentStart, 0);
  engine.EditCommand(WPC_MOVE, kMoveNextWord, 0);
  engine.EditCommand(WPC_BACKSPACE, 1, 0);
  engine.EditCommand(WPC_BACKSPACE, 1, 0);
  RunSteps();
  EXPECT_FALSE(LayoutLeft());
  CVedWpCtrl joined;
  LoadWhole(joined, DocumentText());
  EXPECT_EQ(LinesOf(engine), LinesOf(joined));
}

// A text file that is one long paragraph opens in two steps as a text of
// many paragraphs does: its start shows at once, and once it has been
// painted the whole text goes in.
TEST_F(LayoutStepsTest, AOneParagraphFileShowsItsStartFirstAndIsLaidOutInSteps) {
  // Past the size a text opens in two steps from.
  const std::string text = EnglishParagraph(200'000);
  CVedWpCtrl whole;
  LoadWholeAtOnce(whole, text);
  const int pages = PagesOf(whole);

  ASSERT_EQ(LoadPlainTextIn(engine, text), kWpcOk);
  const int shown = engine.EditCommand(WPC_GET_SHOWN_PAGE_COUNT, 0, 0);
  EXPECT_GT(shown, 1);
  EXPECT_LT(shown, pages / 2) << "only the start is in";
  EXPECT_EQ(PaintedPage(engine, 1), PaintedPage(whole, 1)) << "the first page shows as it will";
  EXPECT_EQ(Posted(), std::vector<platform::UINT>{WM_WPC_OPENINGSHOWN});

  ASSERT_EQ(engine.DocumentCommand(WPC_FINISH_OPENING, 0, nullptr), kWpcOk);
  EXPECT_EQ(engine.EditCommand(WPC_GET_SHOWN_PAGE_COUNT, 0, 0), pages);
  EXPECT_EQ(LinesOf(engine), LinesOf(whole));
  EXPECT_EQ(DocumentText(), text);
  EXPECT_EQ(engine.EditCommand(WPC_IS_MODIFIED, 0, 0), 0);
  EXPECT_EQ(engine.EditCommand(WPC_CAN_UNDO, 0, 0), 0) << "opening is no edit";
}

// The rest of a one-paragraph file goes in a piece at a time while the
// window is idle: a key typed right after the first page showed goes in
// at once, and the steps end with the document a load puts in whole with
// that key typed at its start, laid out and paged the same.
TEST_F(LayoutStepsTest, AKeyTypedRightAfterTheFirstPageGoesInBeforeTheRestOfTheFile) {
  struct Case {
    const char* name;
    std::string text;
    const char* typed;
  };
  const std::vector<Case> cases = {
      {"English, a key typed", EnglishParagraph(kFileBytes), "a"},
      {"unpunctuated Japanese, a key typed", UnpunctuatedParagraph(kFileBytes), "a"},
      {"English, nothing typed", EnglishParagraph(kFileBytes), ""},
  };
  for (const Case& c : cases) {
    CVedWpCtrl whole;
    LoadWholeAtOnce(whole, c.text);
    const bool typing = *c.typed != '\0';
    if (typing) whole.EditCommand(WPC_INSERT_TEXT, 1, Text(c.typed));
    whole.EditCommand(WPC_SET_MODIFIED, 0, 0);

    ASSERT_EQ(LoadPlainTextIn(engine, c.text), kWpcOk) << c.name;
    Posted();
    PaintedPage(engine, 1);
    ASSERT_EQ(Posted(), std::vector<platform::UINT>{WM_WPC_OPENINGSHOWN}) << c.name;
    if (typing) Type(c.typed);
    engine.EditCommand(WPC_SET_MODIFIED, 0, 0);
    window.Clear();
    EXPECT_LT(engine.EditCommand(WPC_GET_SHOWN_PAGE_COUNT, 0, 0), PagesOf(whole) / 2)
        << c.name << ": the rest is not in yet";
    EXPECT_GT(RunSteps(), 5) << c.name << ": the rest goes in by pieces";
    EXPECT_TRUE(window.Spoken().empty()) << c.name << ": the rest goes in silently";
    EXPECT_EQ(engine.EditCommand(WPC_GET_SHOWN_PAGE_COUNT, 0, 0), PagesOf(whole)) << c.name;
    EXPECT_EQ(LinesOf(engine), LinesOf(whole)) << c.name;
    EXPECT_EQ(Content(), ContentOf(whole)) << c.name;
    EXPECT_EQ(DocumentText(), c.typed + c.text) << c.name;
    EXPECT_EQ(engine.EditCommand(WPC_IS_MODIFIED, 0, 0), 0) << c.name;
    // The history holds the key alone: its undo leaves the file's text.
    EXPECT_EQ(engine.EditCommand(WPC_CAN_UNDO, 0, 0), typing ? 1 : 0) << c.name;
    engine.EditCommand(WPC_UNDO, 0, 0);
    EXPECT_EQ(DocumentText(), c.text) << c.name;
    EXPECT_EQ(engine.EditCommand(WPC_CAN_UNDO, 0, 0), 0) << c.name;
  }
}

// While the rest of a one-paragraph file goes in, whatever reads more of
// it than the lines near the caret puts the rest in first: a save writes
// the whole file, and the caret's moves meet no end the file does not
// have.
TEST_F(LayoutStepsTest, WhatNeedsMoreThanTheFirstPagesWhileTheRestGoesInGetsTheWholeFile) {
  const std::string text = EnglishParagraph(kFileBytes);
  CVedWpCtrl whole;
  LoadWholeAtOnce(whole, text);
  whole.EditCommand(WPC_INSERT_TEXT, 1, Text("a"));
  constexpr int kPageMoves = 40;
  const auto pageDown = [](CVedWpCtrl& of) {
    for (int i = 0; i < kPageMoves; ++i) of.EditCommand(WPC_MOVE, kMoveNextPage, 0);
    LocationRecord record;
    of.EditCommand(WPC_GET_LOCATION, 0, Pointer(&record));
    return record.caret;
  };
  struct Case {
    const char* name;
    std::function<void()> command;
  };
  const std::vector<Case> cases = {
      {"saving", [&] { EXPECT_EQ(PlainTextWrittenBy(WPC_SAVE_DOCUMENT), "a" + text); }},
      {"moving to the end", [&] { EXPECT_EQ(EndOf(engine), EndOf(whole)); }},
      {"counting the pages", [&] { EXPECT_EQ(PagesOf(engine), PagesOf(whole)); }},
      {"undoing the key",
       [&] {
         engine.EditCommand(WPC_UNDO, 0, 0);
         EXPECT_EQ(DocumentText(), text);
         Type("a");
       }},
      {"paging down", [&] { EXPECT_EQ(pageDown(engine), pageDown(whole)); }},
  };
  for (const Case& c : cases) {
    whole.EditCommand(WPC_MOVE, kMoveDocumentStart, 0);
    ASSERT_EQ(LoadPlainTextIn(engine, text), kWpcOk) << c.name;
    PaintedPage(engine, 1);
    Type("a");
    ASSERT_EQ(engine.DocumentCommand(WPC_CONTINUE_LAYOUT, 0, nullptr), 1) << c.name;
    ASSERT_LT(engine.EditCommand(WPC_GET_SHOWN_PAGE_COUNT, 0, 0), PagesOf(whole) / 2) << c.name;
    c.command();
    EXPECT_EQ(LinesOf(engine), LinesOf(whole)) << c.name;
  }
}

// A key pressed while a step puts the rest of a one-paragraph file in is
// read after a slice of the step rather than after all of it: the steps
// then come in smaller pieces, and end in the same document.
TEST_F(LayoutStepsTest, AnOpeningStepGivesWayToAWaitingKey) {
  const std::string text = EnglishParagraph(kFileBytes);
  ASSERT_EQ(LoadPlainTextIn(engine, text), kWpcOk);
  const int alone = RunSteps();
  ASSERT_EQ(LoadPlainTextIn(engine, text), kWpcOk);
  Posted();
  ASSERT_TRUE(platform::PostMessage(window.handle(), platform::WM_KEYDOWN, 'A', 0));
  const int withKey = RunSteps();
  EXPECT_GT(withKey, 2 * alone) << "steps alone " << alone;
  EXPECT_EQ(DocumentText(), text);
  EXPECT_EQ(Posted(), std::vector<platform::UINT>{platform::WM_KEYDOWN})
      << "the key is left for the window to read";
}

}  // namespace
}  // namespace doc_root_test
