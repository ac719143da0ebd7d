// A found match replaced, as the replace confirmation replaces it, must be
// the same edit as the match typed over: the same document, caret and
// pages, and an undo step that puts back the same text with the same
// formats and caret, whose redo comes back to the same place again.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "wp_ctrl_fixture.h"

namespace doc_root_test {
namespace {

constexpr int kSelectMatch = 2;
constexpr int kRecordUndo = 1;
constexpr char kMatch[] = "\x81\x96\x81\x96";  // ＊＊

struct Document {
  const char* name;
  const char* text;
  // What is done to the typed text before the match is found (formats).
  std::function<void(CVedWpCtrl&)> prepare;
};

struct Replacement {
  const char* name;
  const char* text;
};

void NoPreparation(CVedWpCtrl&) {}

// Underlines from the match's second character through the character
// after the match, so that the replaced run ends inside a format.
void UnderlineAcrossTheMatchEnd(CVedWpCtrl& engine) {
  engine.EditCommand(WPC_MOVE, kMoveDocumentStart, 1);
  engine.EditCommand(WPC_FIND, kSelectMatch, reinterpret_cast<intptr_t>(kMatch));
  engine.EditCommand(WPC_MOVE, kMovePrevChar, 1);
  engine.EditCommand(WPC_MOVE, kMoveNextChar, 1);
  engine.EditCommand(WPC_MOVE_EXTEND, kMoveNextChar, 1);
  engine.EditCommand(WPC_MOVE_EXTEND, kMoveNextChar, 1);
  CharDecoration decoration;
  decoration.mask = kMaskUnderline;
  decoration.underline = 17;
  engine.EditCommand(WPC_SET_CHAR_DECORATION, kRecordUndo, reinterpret_cast<intptr_t>(&decoration));
}

void IndentTheParagraph(CVedWpCtrl& engine) {
  engine.EditCommand(WPC_MOVE, kMoveDocumentStart, 1);
  engine.EditCommand(WPC_FIND, kSelectMatch, reinterpret_cast<intptr_t>(kMatch));
  engine.EditCommand(WPC_MOVE, kMovePrevChar, 1);
  ParagraphLayoutRecord indent;
  indent.mask = kMaskLeftIndent | kMaskFirstIndent;
  indent.leftIndent = 2;
  indent.firstIndent = 1;
  engine.EditCommand(WPC_SET_PARAGRAPH, kRecordUndo, reinterpret_cast<intptr_t>(&indent));
}

// Lines hold ten double-byte characters.
std::vector<Document> Documents() {
  return {
      {"inside a line",
       "\x82\xa0\x82\xa2\x82\xa4\x81\x96\x81\x96\x82\xa6\x82\xa8\x82\xa9\x82\xab"
       "\x82\xad\x82\xaf\x82\xb1\x82\xb3\x82\xb5\x82\xb7\x82\xb9\x82\xbb",
       NoPreparation},
      {"across a wrap",
       "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x82\xa9\x82\xab\x82\xad\x82\xaf"
       "\x81\x96\x81\x96\x82\xb1\x82\xb3\x82\xb5",
       NoPreparation},
      {"at a paragraph end", "\x82\xa0\x82\xa2\x82\xa4\x81\x96\x81\x96\r\x82\xa9\x82\xab\x82\xad",
       NoPreparation},
      {"at a paragraph start", "\x82\xa0\x82\xa2\x82\xa4\r\x81\x96\x81\x96\x82\xa9\x82\xab\x82\xad",
       NoPreparation},
      {"at the text end", "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x81\x96\x81\x96",
       NoPreparation},
      {"formats across the run", "\x82\xa0\x82\xa2\x82\xa4\x81\x96\x81\x96\x82\xa6\x82\xa8",
       UnderlineAcrossTheMatchEnd},
      {"an indented paragraph",
       "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x82\xa9\x82\xab\x82\xad\x82\xaf\x82\xb1"
       "\x82\xb3\x81\x96\x81\x96\x82\xb5\x82\xb7\x82\xb9\x82\xbb\x82\xbd\x82\xbf\x82\xc2",
       IndentTheParagraph},
      {"a whole indented paragraph", "\x82\xa0\x82\xa2\r\x81\x96\x81\x96\r\x82\xa9\x82\xab",
       IndentTheParagraph},
      {"before a full stop at a line start",
       "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x82\xa9\x82\xab\x82\xad\x81\x96\x81\x96"
       "\x81\x42\x82\xb1\x82\xb3",
       NoPreparation},
  };
}

constexpr Replacement kReplacements[] = {
    {"same width", "\x81\x94\x81\x94"},  // ＃＃
    {"longer over lines",
     "\x82\xa9\x82\xab\x82\xad\x82\xaf\x82\xb1\x82\xb3\x82\xb5\x82\xb7\x82\xb9\x82\xbb\x82\xbd"
     "\x82\xbf\x82\xc2"},
    {"shorter", "a"},
    {"a full stop", "\x81\x42"},
    {"empty", ""},
};

class ReplaceSelectionTest : public WpCtrlFixture {
 protected:
  static std::unique_ptr<CVedWpCtrl> StartEngine(const Document& document) {
    auto started = std::make_unique<CVedWpCtrl>();
    EXPECT_EQ(started->Start(), 1);
    DocStyle style = TestStyle();
    started->StyleCommand(WPC_SET_DOCSTYLE, nullptr, &style);
    EXPECT_EQ(started->DocumentCommand(WPC_NEW_DOCUMENT, 0, nullptr), kWpcOk);
    started->EditCommand(WPC_INSERT_TEXT, kRecordUndo, Text(document.text));
    document.prepare(*started);
    started->EditCommand(WPC_MOVE, kMoveDocumentStart, 1);
    EXPECT_NE(started->EditCommand(WPC_FIND, kSelectMatch, Text(kMatch)), 0);
    return started;
  }

  // What the user can tell two engines apart by.
  static void ExpectAlike(CVedWpCtrl& replaced, CVedWpCtrl& typed, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(ContentOf(replaced), ContentOf(typed));
    LocationRecord a;
    LocationRecord b;
    replaced.EditCommand(WPC_GET_LOCATION, 0, Pointer(&a));
    typed.EditCommand(WPC_GET_LOCATION, 0, Pointer(&b));
    EXPECT_EQ(a, b);
    const CaretDisplayRecord& caretA = replaced.CaretDisplay();
    const CaretDisplayRecord& caretB = typed.CaretDisplay();
    EXPECT_EQ(std::vector<int32_t>({caretA.page, caretA.left, caretA.top, caretA.bottom}),
              std::vector<int32_t>({caretB.page, caretB.left, caretB.top, caretB.bottom}));
    EXPECT_EQ(replaced.EditCommand(WPC_GET_PAGE_COUNT, 0, 0),
              typed.EditCommand(WPC_GET_PAGE_COUNT, 0, 0));
    EXPECT_EQ(replaced.EditCommand(WPC_HAS_SELECTION, 0, 0),
              typed.EditCommand(WPC_HAS_SELECTION, 0, 0));
  }
};

// Over matches inside a line, across a wrap, at a paragraph's end and
// start, at the text's end, inside an underline, in an indented paragraph
// and as the whole of one (which then takes the default layout), and
// before a full stop that may not start a line; with replacements of
// the same width, longer over lines, shorter, a full stop and nothing.
TEST_F(ReplaceSelectionTest, UndoesAndRedoesAsTheMatchTypedOver) {
  for (const Document& document : Documents()) {
    for (const Replacement& replacement : kReplacements) {
      SCOPED_TRACE(std::string(document.name) + ", " + replacement.name);
      std::unique_ptr<CVedWpCtrl> replaced = StartEngine(document);
      std::unique_ptr<CVedWpCtrl> typed = StartEngine(document);
      const std::vector<uint8_t> before = ContentOf(*replaced);
      ExpectAlike(*replaced, *typed, "the match found");

      replaced->EditCommand(WPC_REPLACE_SELECTION, kRecordUndo, Text(replacement.text));
      if (*replacement.text != '\0') {
        typed->EditCommand(WPC_INSERT_TEXT, kRecordUndo, Text(replacement.text));
      } else {
        typed->EditCommand(WPC_DELETE, kRecordUndo, 0);
      }
      ASSERT_NE(ContentOf(*replaced), before);
      ExpectAlike(*replaced, *typed, "replaced");

      replaced->EditCommand(WPC_UNDO, 0, 0);
      typed->EditCommand(WPC_UNDO, 0, 0);
      EXPECT_EQ(ContentOf(*replaced), before);
      ExpectAlike(*replaced, *typed, "undone");

      replaced->EditCommand(WPC_REDO, 0, 0);
      typed->EditCommand(WPC_REDO, 0, 0);
      ExpectAlike(*replaced, *typed, "redone");

      replaced->EditCommand(WPC_UNDO, 0, 0);
      typed->EditCommand(WPC_UNDO, 0, 0);
      EXPECT_EQ(ContentOf(*replaced), before);
      ExpectAlike(*replaced, *typed, "undone again");
    }
  }
}

}  // namespace
}  // namespace doc_root_test
