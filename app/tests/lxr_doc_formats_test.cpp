// The application document's character formats and position texts: the
// kind tables as the menus and the descriptions read them, each setter
// through the engine, and the texts of where the cursor stands.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "app/char_format_tables.h"
#include "app/lxr_doc.h"
#include "app/tests/lxr_doc_fixture.h"
#include "engine/wp_commands.h"
#include "model/text_navigator.h"
#include "platform/sjis.h"

namespace {

using lxrdoctest::RecordingDoc;
using lxrdoctest::Spoken;

// The tables and the engine hold CP932 bytes, while the expected texts in this file are written in
// UTF-8, so every expectation passes through this conversion before it is compared.
std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8).value(); }

// One expected table row: the menu name and the spoken form in UTF-8, then the id and the value
// the row carries.
struct KindCase {
  const char* name;
  const char* spoken;
  int id;
  int32_t value;
};

// Compares a table with its expected rows one by one, in order. The size is asserted first, so
// indexing `expected` by the table's rows can never run past its end, and each row is traced by
// its name so a failure tells which row.
void ExpectTable(std::span<const FormatKindRow> table, const std::vector<KindCase>& expected) {
  ASSERT_EQ(table.size(), expected.size());
  for (size_t row = 0; row < table.size(); ++row) {
    SCOPED_TRACE(expected[row].name);
    EXPECT_EQ(std::string(table[row].name), Sjis(expected[row].name));
    EXPECT_EQ(std::string(table[row].spoken), Sjis(expected[row].spoken));
    // The limits count CP932 bytes, so a name of fifteen two-byte characters is already at the
    // 30-byte limit.
    EXPECT_LE(std::string(table[row].name).size(), 30U);
    EXPECT_LE(std::string(table[row].spoken).size(), 32U);
    EXPECT_EQ(table[row].id, expected[row].id);
    EXPECT_EQ(table[row].value, expected[row].value);
  }
}

// The underline ids double from row to row (1, 2, 4, 8, 16), and the strike-through table repeats
// the first three underline rows exactly: thin 0x11, thick 0x12 and double 0x20.
TEST(CharFormatTablesTest, UnderlinesAndStrikeThroughsAreTheLineKinds) {
  ExpectTable(kUnderlineTable, {{"細線", "ほそせん", 1, 0x11},
                                {"太線", "太線", 2, 0x12},
                                {"二重線", "二重線", 4, 0x20},
                                {"点線", "点線", 8, 0x30},
                                {"波線", "波線", 16, 0x40}});
  ExpectTable(
      kStrikeThroughTable,
      {{"細線", "ほそせん", 1, 0x11}, {"太線", "太線", 2, 0x12}, {"二重線", "二重線", 4, 0x20}});
}

// The five shadings rise in value by 0x0F each (0xFFA6, 0xFFB5, 0xFFC4, 0xFFD3, 0xFFE2), while
// their ids do not follow the rows (2, 1, 0, 3, 4). The two hatchings close the table with the
// small values 2 and 1.
TEST(CharFormatTablesTest, ShadingsRunFromLightToDarkThenTheHatchings) {
  ExpectTable(kShadingTable, {{"薄い", "薄い", 2, 0xFFA6},
                              {"やや薄い", "やや薄い", 1, 0xFFB5},
                              {"標準", "標準", 0, 0xFFC4},
                              {"やや濃い", "やや濃い", 3, 0xFFD3},
                              {"濃い", "濃い", 4, 0xFFE2},
                              {"右下がり", "右下がり", 5, 0x0002},
                              {"左下がり", "左下がり", 6, 0x0001}});
}

// Red is in the low byte, so blue is 0xFF0000 and red is 0x0000FF. Black, value 0, is the first
// row, and the setters below fall back to it for a command outside the range.
TEST(CharFormatTablesTest, ColoursAreBgrValuesWithBlackFirst) {
  ExpectTable(kColorTable, {{"黒（標準）", "黒", 1, 0x000000},
                            {"青", "青", 2, 0xFF0000},
                            {"赤", "赤", 3, 0x0000FF},
                            {"ピンク", "ピンク", 4, 0xFF80FF},
                            {"黄緑", "黄緑", 5, 0x00FF00},
                            {"水色", "水色", 6, 0xFFFF00},
                            {"黄色", "黄色", 7, 0x00FFFF},
                            {"白", "白", 8, 0xFFFFFF},
                            {"紺", "紺", 9, 0x800000},
                            {"青緑", "青緑", 10, 0x808000},
                            {"緑", "緑", 11, 0x008000},
                            {"紫", "紫", 12, 0x800080},
                            {"茶色", "茶色", 13, 0x000080},
                            {"黄土色", "黄土色", 14, 0x0099CC},
                            {"灰色", "灰色", 15, 0x808080},
                            {"銀色", "銀色", 16, 0xC0C0C0}});
}

// RowOfCommand gives command minus first when first <= command < first + count, and -1 otherwise.
// For example, 33028 - 33024 = 4, while 33029 equals first + count and is already outside, as is
// 33023. 33151 - 33136 = 15 is the last of sixteen rows.
TEST(CharFormatTablesTest, ACommandPicksItsRowOnlyInsideItsRange) {
  struct Case {
    int command, first, count, row;
  };
  for (const Case& c : std::vector<Case>{{33024, 33024, 5, 0},
                                         {33028, 33024, 5, 4},
                                         {33029, 33024, 5, -1},
                                         {33023, 33024, 5, -1},
                                         {33151, 33136, 16, 15},
                                         {33200, 33136, 16, -1}}) {
    EXPECT_EQ(RowOfCommand(c.command, c.first, c.count), c.row) << c.command;
  }
  // FindKindRow looks a row up by its value and gives nullptr when none matches; the ASSERT keeps
  // the dereference below from running on a null result.
  ASSERT_NE(FindKindRow(kColorTable, 0x0099CC), nullptr);
  EXPECT_EQ(FindKindRow(kColorTable, 0x0099CC)->id, 14);
  EXPECT_EQ(FindKindRow(kShadingTable, 0x1234), nullptr);
}

// OrderLocation puts the earlier of the record's two positions first, comparing the triples field
// by field from the first.
TEST(OrderLocationTest, TheEarlierPositionComesFirst) {
  struct Case {
    LocationRecord given;
    LocationRecord ordered;
  };
  const LocationRecord a{{1, 2, 3}, {1, 2, 5}};
  const LocationRecord b{{1, 2, 5}, {1, 2, 3}};
  // The first field decides even though the other two point the other way, so {1, 7, 1} comes
  // before {2, 1, 9}.
  const LocationRecord lines{{2, 1, 9}, {1, 7, 1}};
  const LocationRecord same{{3, 3, 3}, {3, 3, 3}};
  // With the first fields equal, the second decides: {1, 3, 8} comes before {1, 4, 1}. An already
  // ordered or equal record is left as given.
  for (const Case& c : std::vector<Case>{{a, a},
                                         {b, a},
                                         {lines, {{1, 7, 1}, {2, 1, 9}}},
                                         {{{1, 4, 1}, {1, 3, 8}}, {{1, 3, 8}, {1, 4, 1}}},
                                         {same, same}}) {
    // A copy, because OrderLocation changes the record it is given in place.
    LocationRecord record = c.given;
    CLxrDoc::OrderLocation(record);
    EXPECT_EQ(record, c.ordered);
  }
}

// The getters hand the engine a pointer to a local record cast to intptr_t, and the engine fills
// it during that one call.
class LxrDocFormatsTest : public lxrdoctest::LxrDocWorld {
 protected:
  static void Move(CLxrDoc& document, int code, int count = 1) {
    document.EditCommand(WPC_MOVE, code, count);
  }
  // Sends count separate one-step extensions, unlike Move, which passes the count in one command.
  static void Extend(CLxrDoc& document, int code, int count = 1) {
    for (int i = 0; i < count; ++i) document.EditCommand(WPC_MOVE_EXTEND, code, 1);
  }
  // The whole text selected from its start.
  static void SelectAll(CLxrDoc& document) {
    // The caret goes to the start before extending, so the selection covers the whole text
    // wherever the caret was; the format setters below act on this selection.
    Move(document, kMoveDocumentStart);
    document.EditCommand(WPC_MOVE_EXTEND, kMoveDocumentEnd, 1);
  }
  static CharFormat Font(CLxrDoc& document) {
    CharFormat format;
    document.EditCommand(WPC_GET_CHAR_FONT_RECORD, 0, reinterpret_cast<intptr_t>(&format));
    return format;
  }
  static CharDecoration Decoration(CLxrDoc& document) {
    CharDecoration record;
    document.EditCommand(WPC_GET_CHAR_DECORATION, 0, reinterpret_cast<intptr_t>(&record));
    return record;
  }
  static CharDesign Design(CLxrDoc& document) {
    CharDesign record;
    document.EditCommand(WPC_GET_CHAR_DESIGN, 0, reinterpret_cast<intptr_t>(&record));
    return record;
  }
};

// Each setter maps a command to a table row as RowOfCommand does. By the expected values, the
// underline rows start at 33024, so 33026 is row 2 (double, 0x20), and 33030 lies past the five
// rows and clears the field. Likewise the shadings start at 33040 and the strike-throughs at
// 33072.
TEST_F(LxrDocFormatsTest, DecorationCommandsSetTheirKindAndOutsideTheRangeRemoveIt) {
  RecordingDoc document;
  Type(document, "abcdef");
  SelectAll(document);
  struct Case {
    // A pointer to a member function and a pointer to a member field let one loop drive four
    // setters and check the field each one writes.
    void (CLxrDoc::*set)(int);
    int command;
    int16_t CharDecoration::*field;
    int16_t expected;
  };
  for (const Case& c : std::vector<Case>{
           {&CLxrDoc::SetUnderline, 33026, &CharDecoration::underline, 0x20},
           {&CLxrDoc::SetUnderline, 33030, &CharDecoration::underline, 0},
           // The engine keeps the two hatchings of the shadings.
           {&CLxrDoc::SetShading, 33045, &CharDecoration::shading, 0x0002},
           {&CLxrDoc::SetShading, 33046, &CharDecoration::shading, 0x0001},
           {&CLxrDoc::SetShading, 33047, &CharDecoration::shading, 0},
           {&CLxrDoc::SetStrikeThrough, 33073, &CharDecoration::strikeOut, 0x12},
           {&CLxrDoc::SetStrikeThrough, 33075, &CharDecoration::strikeOut, 0},
           {&CLxrDoc::SetEnclosure, 1, &CharDecoration::enclosure, 1},
       }) {
    SCOPED_TRACE(c.command);
    (document.*c.set)(c.command);
    EXPECT_EQ(Decoration(document).*c.field, c.expected);
  }
  // 33170 gives red (0x0000FF), the third colour row, so the decoration colours start at 33168;
  // 33200 lies outside and gives 0.
  document.SetDecorationColor(33170);
  EXPECT_EQ(Decoration(document).color, 0x0000FFU);
  document.SetDecorationColor(33200);
  EXPECT_EQ(Decoration(document).color, 0U);
  EXPECT_TRUE(document.shown.empty());
}

TEST_F(LxrDocFormatsTest, FontCommandsChangeOnlyTheirField) {
  RecordingDoc document;
  Type(document, "abcdef");
  SelectAll(document);
  // SetBold returns 1 when the engine took the change; compare the 0 returned for a refused change
  // in the next test.
  EXPECT_EQ(document.SetBold(1), 1);
  EXPECT_EQ(Font(document).bold, 1);
  EXPECT_EQ(document.SetItalic(1), 1);
  // Setting italic leaves bold as it was, so each setter changes only its own field of the font
  // record.
  EXPECT_EQ(Font(document).italic, 1);
  EXPECT_EQ(Font(document).bold, 1);
  // 33138 is row 2 of the text colours, which start at 33136, giving red 0x0000FF.
  document.SetTextColor(33138);
  EXPECT_EQ(Font(document).color, 0x0000FFU);
  // A command outside the colours gives black, the first row.
  document.SetTextColor(33200);
  EXPECT_EQ(Font(document).color, 0U);
  document.SetCharSize(33009);  // 縦倍
  EXPECT_EQ(Font(document).heightScale, 150);
  EXPECT_EQ(Font(document).widthScale, 100);
  document.SetCharSize(33013);  // 上付
  EXPECT_EQ(Font(document).placement, kCharSizeSuperscript);
  EXPECT_TRUE(document.shown.empty());
}

TEST_F(LxrDocFormatsTest, AFontChangeTheEngineRefusesIsToldAndNotMade) {
  RecordingDoc document;
  Type(document, "abc");
  // Without a selection the engine refuses every font change.
  EXPECT_EQ(document.SetBold(1), 0);
  // The refusal returns 0 and is shown exactly once, with an OK button only.
  ASSERT_EQ(document.shown.size(), 1U);
  EXPECT_EQ(document.shown[0].text, Sjis("指定のサイズに 変更できません。"));
  EXPECT_EQ(document.shown[0].type, static_cast<platform::UINT>(platform::MB_OK));
}

TEST_F(LxrDocFormatsTest, DesignsAndClearingThem) {
  RecordingDoc document;
  Type(document, "abcdef");
  SelectAll(document);
  document.SetHollow(1);
  document.SetReverse(1);
  document.SetShadow(1);
  EXPECT_EQ(Design(document).hollow, 1);
  EXPECT_EQ(Design(document).reverse, 1);
  EXPECT_EQ(Design(document).shadow, 1);
  // Turning reverse off leaves the other design fields set.
  document.SetReverse(0);
  EXPECT_EQ(Design(document).reverse, 0);
  EXPECT_EQ(Design(document).shadow, 1);
  document.SetUnderline(33024);
  document.SetTextColor(33137);
  document.SetBold(1);
  // ClearDecorations resets more than the decorations: the design fields, the underline, the text
  // colour (black, 0) and bold all return to 0.
  document.ClearDecorations();
  EXPECT_EQ(Design(document).hollow, 0);
  EXPECT_EQ(Design(document).shadow, 0);
  EXPECT_EQ(Decoration(document).underline, 0);
  EXPECT_EQ(Font(document).color, 0U);
  EXPECT_EQ(Font(document).bold, 0);
}

// ChangeCharSize sets the size for text still to be typed: it stores the index in the settings and
// the scales in the engine's default format.
TEST_F(LxrDocFormatsTest, TheInputCharSizeComesFromTheMenuOrTheDialog) {
  RecordingDoc document;
  document.ChangeCharSize(33091);  // ２倍
  EXPECT_EQ(host.settings.inputCharSizeIndex, 3);
  CharFormat input;
  input.mask = kMaskEveryField;
  // The mask asks the engine for every field of the default format.
  document.EditCommand(WPC_GET_DEFAULT_CHARFORMAT, 0, reinterpret_cast<intptr_t>(&input));
  EXPECT_EQ(input.heightScale, 150);
  EXPECT_EQ(input.widthScale, 150);
  ASSERT_FALSE(document.guides.empty());
  EXPECT_EQ(document.guides.back(), (Spoken{Sjis("２倍角"), 1}));

  document.ChangeCharSize(33200);  // outside the range: the standard size
  EXPECT_EQ(host.settings.inputCharSizeIndex, 0);

  // The dialog is cancelled where the program has none.
  document.ChangeCharSize(-1);
  // The cancelled dialog leaves the index at 0 and still speaks a template with interrupt 1.
  EXPECT_EQ(host.settings.inputCharSizeIndex, 0);
  ASSERT_FALSE(document.templates.empty());
  EXPECT_EQ(document.templates.back(), (Spoken{Sjis("パス %dd% %cp%"), 1}));
}

// FindAgain returns nonzero while it finds the text. "bc" occurs twice in "abcabc", and a
// successful find speaks nothing.
TEST_F(LxrDocFormatsTest, FindAgainSaysWhenNothingIsFound) {
  RecordingDoc document;
  Type(document, "abcabc");
  Move(document, kMoveDocumentStart);
  EXPECT_NE(document.FindAgain("bc", 0, 0), 0);
  EXPECT_NE(document.FindAgain("bc", 0, 0), 0);
  EXPECT_NE(document.FindAgain("bc", 0, 1), 0);
  EXPECT_TRUE(document.guides.empty());
  // A failed find returns 0, puts the message once in the status line and speaks it as an
  // interrupting guide.
  EXPECT_EQ(document.FindAgain("xyz", 0, 0), 0);
  const std::string message = Sjis("検索文字が見つかりません。");
  EXPECT_EQ(host.status, std::vector<std::string>{message});
  EXPECT_EQ(document.guides, std::vector<Spoken>{(Spoken{message, 1})});
}

// GetTextForDictionary takes the selection up to a limit counted in CP932 bytes, never splitting a
// two-byte character; with cut set, it stops at the first line break.
TEST_F(LxrDocFormatsTest, TextForTheDictionaryIsCutAtTheLimitWithoutSplittingACharacter) {
  struct Case {
    const char* utf8;
    int limit;
    int cut;
    const char* expected;
  };
  // With limit 3, "a漢字" keeps a (1 byte) plus 漢 (2 bytes), which makes 3; adding 字 would make 5,
  // so it is left out. With cut 0, the CRLF and what follows stay.
  for (const Case& c : std::vector<Case>{
           {"abc", 2, 0, "abc"},  // the byte reaching the limit stays
           {"漢字", 2, 0, "漢"},
           {"漢字", 4, 0, "漢字"},
           {"a漢字", 3, 0, "a漢"},
           {"ab\r\ncd", 254, 1, "ab"},
           {"ab\r\ncd", 254, 0, "ab\r\ncd"},
       }) {
    SCOPED_TRACE(c.utf8);
    RecordingDoc document;
    // Before any text is typed, the result is empty.
    EXPECT_EQ(document.GetTextForDictionary(c.limit, c.cut), "");
    Type(document, Sjis(c.utf8).c_str());
    SelectAll(document);
    EXPECT_EQ(document.GetTextForDictionary(c.limit, c.cut), Sjis(c.expected).c_str());
  }
}

// Moving two characters from the start of "abcdef" puts the caret at the third, and the last of
// the three 1-based numbers shows it.
TEST_F(LxrDocFormatsTest, PositionTextsTellTheCaretAndTheSelection) {
  RecordingDoc document;
  Type(document, "abcdef");
  Move(document, kMoveDocumentStart);
  Move(document, kMoveNextChar, 2);
  EXPECT_EQ(document.GetPositionText(kPositionCaret), Sjis("1の1の3").c_str());
  // Without a selection, the second position and the range have no text.
  EXPECT_EQ(document.GetPositionText(kPositionSecond), "");
  EXPECT_EQ(document.GetPositionText(kPositionRange), "");

  // Selected backwards, the range still runs from its start.
  Extend(document, kMovePrevChar, 2);
  // Extending two characters back from the third gives a selection from the first to the third,
  // and the range text still names the earlier position first.
  EXPECT_EQ(document.GetPositionText(kPositionRange), Sjis("1の1の1から 1の1の3まで").c_str());
  // SpeakPosition appends the given words to the range text and speaks the whole as an
  // interrupting guide.
  document.SpeakPosition(Sjis("を 複写").c_str());
  EXPECT_EQ(document.guides.back(), (Spoken{Sjis("1の1の1から 1の1の3までを 複写"), 1}));
  // A kind that is none of the three above gives an empty text.
  EXPECT_EQ(document.GetPositionText(7), "");
}

}  // namespace
