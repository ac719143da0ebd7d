// The surface's own composition window over a fake input method: where
// compositions are refused, the font they show in, rows and scrolling,
// the phrases of Esc and Ctrl+Z, and the result as one IME insert.
#include "views/ime_composition.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ed_view_fixture.h"
#include "engine/wp_commands.h"
#include "model/font_table.h"
#include "model/text_navigator.h"
#include "platform/anthy_input_method.h"
#include "platform/clock.h"
#include "platform/fake_input_method.h"
#include "platform/input.h"
#include "platform/sjis.h"
#include "platform/synthetic_fonts.h"
#include "platform/tests/anthy_for_test.h"
#include "speech/reader_bridge.h"
#include "speech/tests/speech_test_support.h"

namespace {

using namespace views_test;

// Tests of the editor surface's own composition handling. A fake input method, or in the last
// group one built on Anthy, is driven through platform calls such as Compose, Commit,
// ShowCandidates and keybd_event. The tests then check the composition window's rows, attributes
// and font, the painted pixels, the document text and the reader's recorded calls.
// ImeCompositionTest installs the fake input method; ImeReconversionTest adds static hooks for the
// IME-control module; ImeCaptureTest adds a canned converted composition for capture and restore.
// Each fixture destroys the shared composition window when it is torn down, and Sjis turns UTF-8
// literals into the CP932 bytes the surface stores, so every Japanese string is compared in that
// form.
std::string Sjis(const char* utf8) { return *platform::Utf8ToSjis(utf8); }

// Table-driven: each row gives a seven-value caret context, whether a selection exists and whether
// ImeRefusesContext must refuse a composition there. The same context can flip its answer once a
// selection exists, as the first kind-1 and kind-2 rows show when they reappear with the flag set.
TEST(ImeRefusalTest, TheCaretContextsThatTakeNoComposition) {
  const struct {
    ObjectDescription context;
    bool selection;
    bool refused;
  } cases[] = {
      {{0, 0, 0, 0, 0, 0, 0}, false, false},
      {{1, 0x102, 0x1002, 0, 0, 0, 0}, false, true},
      {{1, 0x102, 0x1001, 0x1012, 0, 0, 0}, false, true},
      {{1, 0x102, 0x1001, 0, 0, 0, 0}, false, false},
      {{2, 0x201, 1, 0x102, 0x1002, 0, 0}, false, true},
      {{2, 0x201, 1, 0x102, 0x1001, 0x1012, 0}, false, true},
      {{2, 0x201, 1, 0x102, 0x1001, 0, 0}, false, false},
      {{2, 0x201, 0, 0x102, 0x1002, 0, 0}, false, false},
      // With a selection only a kind-2 context outside a cell refuses.
      {{2, 0x202, 0, 0, 0, 0, 0}, true, true},
      {{2, 0x201, 1, 0x102, 0x1002, 0, 0}, true, false},
      {{1, 0x102, 0x1002, 0, 0, 0, 0}, true, false},
  };
  for (const auto& c : cases) {
    // The failure message prints the first context value in decimal and the rest in hex, plus the
    // selection flag, so a failing row can be found in the table.
    EXPECT_EQ(ImeRefusesContext(c.context, c.selection), c.refused)
        << c.context[0] << " " << std::hex << c.context[1] << " " << c.context[2] << " "
        << c.context[3] << " " << c.context[4] << " " << c.context[5] << " sel " << c.selection;
  }
}

// With the swap flag on, CompositionFontFor turns the Mincho face into the Gothic one and caps the
// size, here 720 down to 400. With the flag off the face is kept. Any other face, with a size
// under the cap, passes through unchanged.
TEST(ImeCompositionFontTest, MinchoShowsAsGothicWhereAskedAndTheSizeStopsAt400) {
  CharFormat format;
  // The face is a fixed char array, so the CP932 bytes are copied in with strcpy and must fit it,
  // terminator included.
  std::strcpy(format.face, Sjis("ＭＳ 明朝").c_str());
  format.size = 720;
  const CharFormat swapped = CompositionFontFor(format, true);
  EXPECT_STREQ(swapped.face, Sjis("ＭＳ ゴシック").c_str());
  EXPECT_EQ(swapped.size, 400);
  // The same Mincho format, with the flag off, keeps its face.
  EXPECT_STREQ(CompositionFontFor(format, false).face, Sjis("ＭＳ 明朝").c_str());
  std::strcpy(format.face, "Other");
  format.size = 105;
  const CharFormat kept = CompositionFontFor(format, true);
  EXPECT_STREQ(kept.face, "Other");
  EXPECT_EQ(kept.size, 105);
}

// Past a composition's last glyph, the few pixels its row's fill reaches.
constexpr int32_t kUncoveredMargin = 4;

// Fixture for the fake input method: every test surface is 900 pixels wide, focused and with its
// input context open before anything is composed.
class ImeCompositionTest : public EdViewTest {
 protected:
  ImeCompositionTest() {
    // Esc and Z are the keys the fake takes as its own, so the Esc and Ctrl+Z test can check both
    // that the input method still saw the key and what the surface made of it.
    ime_.takenKeys = {platform::VK_ESCAPE, 'Z'};
    // Every test starts with the reader modules loaded, which has to report 0.
    EXPECT_EQ(LoadReaderModules(), 0);
  }
  // The composition window is shared between tests, so it is destroyed here and the next test
  // starts without one.
  ~ImeCompositionTest() override { ImeCompositionWindow().Destroy(); }

  // The context is opened after focus is set, and every Compose call in these tests comes after
  // Open.
  CVedEdView& Open(int32_t height = 600) {
    CVedEdView& view = Surface(1, 1, 900, height);
    platform::SetFocus(view.m_hWnd);
    const platform::HIMC context = platform::ImmGetContext(view.m_hWnd);
    platform::ImmSetOpenStatus(context, true);
    return view;
  }
  // The composition with no clause converted and the cursor at its end.
  static platform::Composition Typed(const std::string& text) {
    // Every byte is marked as unconverted input and the cursor is a byte count, so for three wide
    // characters it is 6.
    platform::Composition comp;
    comp.text = text;
    comp.attributes.assign(text.size(), platform::ATTR_INPUT);
    comp.cursor = static_cast<platform::DWORD>(text.size());
    return comp;
  }
  // Keys as the program's loop runs them: the view translates first.
  void PumpKeys() {
    platform::MSG msg;
    while (platform::PeekMessage(&msg, platform::kNoWindow, 0, 0, platform::PM_REMOVE)) {
      if (msg.hwnd == view_->m_hWnd && view_->PreTranslateMessage(&msg)) continue;
      platform::TranslateMessage(&msg);
      platform::DispatchMessage(&msg);
    }
  }
  // Keeps only reader calls of the form "VXTRPRead [hex] 4 0". The hex between the brackets is
  // decoded two digits per byte, starting at index 11 just past the bracket, so "VXTRPRead [6162]
  // 4 0" yields "ab". The check i + 1 < close stops before a lone digit next to the bracket.
  std::vector<std::string> SpokenPhrases() const {
    std::vector<std::string> texts;
    for (const std::string& line : reader_.Calls()) {
      if (line.rfind("VXTRPRead [", 0) != 0) continue;
      const size_t close = line.find(']');
      if (line.substr(close + 1) != " 4 0") continue;
      std::string text;
      for (size_t i = 11; i + 1 < close; i += 2)
        text += static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16));
      texts.push_back(text);
    }
    return texts;
  }
  // The first row from `top` with a pixel other than the paper's between
  // `left` and `right`; -1 for none above `bottom`.
  int32_t InkTop(int32_t left, int32_t right, int32_t top, int32_t bottom) const {
    for (int32_t y = top; y < bottom; ++y) {
      for (int32_t x = left; x < right; ++x) {
        if (Pixel(x, y) != kPaper) return y;
      }
    }
    return -1;
  }
  // The caret's window rect height in pixels, which serves as one text line when the tests walk
  // the caret down the surface.
  int32_t LinePitch() const {
    platform::RECT caret;
    view_->GetCaretWindowRect(&caret);
    return caret.bottom - caret.top;
  }

  speech_test::RecordingReader reader_;
  platform::FakeInputMethod ime_;
  // Declared after ime_ so the fake exists before it is installed and is uninstalled before it is
  // destroyed; reordering these members would break that.
  platform::ScopedInputMethod installed_{&ime_};
};

TEST_F(ImeCompositionTest, ACompositionShowsAtTheCaretInTheCaretsFormat) {
  CVedEdView& view = Open();
  ime_.Compose(view.m_hWnd, Typed(Sjis("にほん")));
  CImeCompositionWnd& window = ImeCompositionWindow();
  ASSERT_TRUE(window.Exists());
  // The display lines report a composition in progress as soon as the fake composes.
  EXPECT_EQ(view.DisplayLines().ImeComposing(), 1);
  platform::RECT caret;
  ASSERT_EQ(view.GetCaretWindowRect(&caret), 1);
  // The row is checked only to lie inside the caret's line, top and bottom, not at an exact pixel.
  EXPECT_GE(window.RowTop(0), caret.top) << "the row stands in the caret's line";
  EXPECT_LE(window.RowTop(0) + window.RowHeight(), caret.bottom);
  ASSERT_EQ(window.Rows().size(), 1u);
  // Three wide characters take two CP932 bytes each, hence 6.
  EXPECT_EQ(window.Rows()[0].bytes, 6);
  CursorFormat format;
  // Asks the engine for the caret's format so the composition's font record can be compared with
  // its face.
  engine.EditCommand(WPC_GET_CARET_CHARFORMAT, 1, reinterpret_cast<intptr_t>(&format));
  EXPECT_STREQ(view.DisplayLines().CompositionFontRecord(), format.format.face);
  std::string text;
  EXPECT_EQ(view.DisplayLines().GetCompositionText(&text), 1);
  EXPECT_EQ(text, Sjis("にほん")) << "nothing converted: the whole string";
  EXPECT_EQ(view.DisplayLines().GetCompositionState(), kComposing);
  // Opening a candidate list is what moves the state on from kComposing.
  ime_.ShowCandidates(view.m_hWnd, 0, platform::CandidateList{{"a", "b"}, 0, 0, 9});
  EXPECT_EQ(view.DisplayLines().GetCompositionState(), kComposingWithCandidates);
}

// A conversion shorter than what was typed ("きょうはきょうは" becoming
// "今日は") leaves nothing of the longer text showing after it: the
// surface shows there again what it showed before the typing.
TEST_F(ImeCompositionTest, ACompositionThatShrinksLeavesNothingBehindIt) {
  CVedEdView& view = Open();
  platform::RECT caret;
  ASSERT_EQ(view.GetCaretWindowRect(&caret), 1);
  // Collects the caret line's pixels, 400 columns wide, row by row into one vector, so a column is
  // every 400th entry.
  const auto area = [&](int32_t left, int32_t right) {
    std::vector<COLORREF> pixels;
    for (int32_t y = caret.top; y < caret.bottom; ++y)
      for (int32_t x = left; x < right; ++x) pixels.push_back(Pixel(x, y));
    return pixels;
  };
  // Taken before any typing: the surface as it must look again where the longer text no longer
  // reaches.
  const std::vector<COLORREF> before = area(caret.left, caret.left + 400);
  ime_.Compose(view.m_hWnd, Typed(Sjis("きょうはきょうは")));
  // Pump lets the surface paint before the row width is read.
  Pump();
  const CImeCompositionWnd& window = ImeCompositionWindow();
  ASSERT_EQ(window.Rows().size(), 1u);
  const int32_t typedRight = caret.left + window.Rows()[0].width;
  platform::Composition converted;
  converted.text = Sjis("今日は");
  converted.attributes.assign(converted.text.size(), platform::ATTR_TARGET_CONVERTED);
  converted.cursor = static_cast<platform::DWORD>(converted.text.size());
  ime_.Compose(view.m_hWnd, converted);
  Pump();
  ASSERT_EQ(window.Rows().size(), 1u);
  // The converted row's fill reaches a few pixels past its last glyph, so checking starts past
  // that margin.
  const int32_t convertedRight = caret.left + window.Rows()[0].width + kUncoveredMargin;
  // There must be a band between the two right edges, or the loop below would check nothing.
  ASSERT_LT(convertedRight, typedRight);
  const std::vector<COLORREF> after = area(caret.left, caret.left + 400);
  const auto column = [&](const std::vector<COLORREF>& pixels, int32_t x) {
    std::vector<COLORREF> one;
    // The offset is taken from caret.left, so column x is at index x - caret.left in each 400-wide
    // row.
    for (size_t at = static_cast<size_t>(x - caret.left); at < pixels.size(); at += 400)
      one.push_back(pixels[at]);
    return one;
  };
  for (int32_t x = convertedRight; x < typedRight; ++x)
    ASSERT_EQ(column(after, x), column(before, x)) << "the typed text still shows at x " << x;
}

TEST_F(ImeCompositionTest, TheCursorCharacterIsMarkedWhileNothingIsConverted) {
  CVedEdView& view = Open();
  platform::Composition comp = Typed(Sjis("かな") + "a");
  // Cursor at byte 2 sits on "な", the second wide character.
  comp.cursor = 2;
  ime_.Compose(view.m_hWnd, comp);
  // Unconverted bytes show as 0 and both bytes of the character at the cursor as 3, so a
  // double-byte character is marked whole.
  EXPECT_EQ(ImeCompositionWindow().Attributes(), (std::vector<uint8_t>{0, 0, 3, 3, 0}));
  // Converted clauses keep their own attributes.
  comp.attributes = {1, 1, 2, 2, 2};
  ime_.Compose(view.m_hWnd, comp);
  EXPECT_EQ(ImeCompositionWindow().Attributes(), (std::vector<uint8_t>{1, 1, 2, 2, 2}));
  std::string text;
  // The text is reported unchanged whichever attributes it carries.
  view.DisplayLines().GetCompositionText(&text);
  EXPECT_EQ(text, Sjis("かな") + "a");
}

TEST_F(ImeCompositionTest, TheResultGoesInAsOneImeInsert) {
  CVedEdView& view = Open();
  const std::string before = DocumentText();
  ime_.Compose(view.m_hWnd, Typed(Sjis("にほんご")));
  // The caret is at the document's start after Open, so the result lands before the old text.
  ime_.Commit(view.m_hWnd, Sjis("日本語"));
  EXPECT_EQ(DocumentText(), Sjis("日本語") + before);
  EXPECT_FALSE(ImeCompositionWindow().Exists()) << "the end takes the window away";
  EXPECT_EQ(view.DisplayLines().ImeComposing(), 0);
  // The shared text buffer is emptied when the composition ends.
  EXPECT_EQ(ImeTextBuffer[0], '\0');
  // A single undo must take the whole result out, so the insert is one step and not one per
  // character.
  engine.EditCommand(WPC_UNDO, 0, 0);
  EXPECT_EQ(DocumentText(), before) << "one undo step";
}

TEST_F(ImeCompositionTest, AResultIsReadAsAtMost1023BytesAndEnded) {
  CVedEdView& view = Open();
  const std::string before = DocumentText();
  ime_.Compose(view.m_hWnd, Typed("a"));
  // 1200 bytes are committed; the document grows by only 1023 of them.
  ime_.Commit(view.m_hWnd, std::string(1200, 'x'));
  const std::string after = DocumentText();
  ASSERT_GE(after.size(), before.size());
  EXPECT_EQ(after.size() - before.size(), 1023u);
}

TEST_F(ImeCompositionTest, RowsWrapToTheTextAreasLeft) {
  CVedEdView& view = Open();
  // The line holds ten wide characters; 25 of them make three rows.
  std::string text;
  for (int i = 0; i < 25; ++i) text += Sjis("あ");
  ime_.Compose(view.m_hWnd, Typed(text));
  const CImeCompositionWnd& window = ImeCompositionWindow();
  ASSERT_EQ(window.Rows().size(), 3u);
  // Rows are counted in bytes, two per wide character: 20, 20 and 10.
  EXPECT_EQ(window.Rows()[0].bytes, 20);
  EXPECT_EQ(window.Rows()[1].bytes, 20);
  EXPECT_EQ(window.Rows()[2].bytes, 10);
  platform::RECT caret;
  view.GetCaretWindowRect(&caret);
  // The caret is at the start of the first line, so the window's left and the caret's left
  // coincide.
  EXPECT_EQ(window.Origin().x, caret.left) << "the window starts at the text area's left";
  // The last row holds five characters to the middle row's ten, so it is half as wide.
  EXPECT_EQ(window.Rows()[2].width * 2, window.Rows()[1].width);
}

// Where the composition's glyphs and then the committed text's show: the
// composition's rows lie on the lines the text then takes, row by row.
TEST_F(ImeCompositionTest, AWrappedCompositionsRowsStandOnTheLinesTheTextTakes) {
  CVedEdView& view = Open();
  std::string text;
  for (int i = 0; i < 25; ++i) text += Sjis("あ");
  platform::RECT caret;
  ASSERT_EQ(view.GetCaretWindowRect(&caret), 1);
  ime_.Compose(view.m_hWnd, Typed(text));
  PaintAll();
  const CImeCompositionWnd& window = ImeCompositionWindow();
  ASSERT_EQ(window.Rows().size(), 3u);
  // Width of one glyph cell: the third row holds five characters, so a fifth of its width.
  const int32_t cellRight = caret.left + window.Rows()[2].width / 5;
  std::vector<int32_t> shown;
  // For each composition row, the first inked pixel row inside the first glyph cell.
  for (size_t row = 0; row < 3; ++row) {
    shown.push_back(
        InkTop(caret.left, cellRight, window.RowTop(row), window.RowTop(row) + window.RowHeight()));
  }
  ime_.Commit(view.m_hWnd, text);
  PaintAll();
  std::vector<int32_t> typed;
  // After the commit the text is measured line by line from the document's start, in the same
  // glyph cell.
  engine.EditCommand(WPC_MOVE, kMoveDocumentStart, 0);
  for (int line = 0; line < 3; ++line) {
    CaretPoint moved = Caret();
    // The view is told of each engine move so that GetCaretWindowRect follows the engine's caret:
    // the first time as a jump to the start, after that as a move to the next line.
    view.OnCaretMoved(line == 0 ? kMoveDocumentStart : kMoveNextLineStart, &moved);
    platform::RECT lineRect;
    ASSERT_EQ(view.GetCaretWindowRect(&lineRect), 1);
    typed.push_back(InkTop(caret.left, cellRight, lineRect.top, lineRect.bottom));
    engine.EditCommand(WPC_MOVE, kMoveNextLineStart, 0);
  }
  EXPECT_EQ(shown, typed);
  // Without this, two lists of -1 (no ink anywhere) would also compare equal.
  EXPECT_NE(shown[0], -1) << "ink found";
}

// The caret's format shows in the composition as the font table makes
// it: weight, slant and scales included.
TEST_F(ImeCompositionTest, TheCompositionShowsInTheFontTheFontTableMakesForTheCaretsFormat) {
  struct Case {
    const char* name;
    uint8_t bold, italic, heightScale, widthScale;
  };
  // The plain case must come first: the later cases compare their width and height with what it
  // recorded.
  const Case cases[] = {
      {"plain", 0, 0, 100, 100},         {"bold", 1, 0, 100, 100},
      {"italic", 0, 1, 100, 100},        {"twice as wide", 0, 0, 100, 200},
      {"twice as tall", 0, 0, 200, 100},
  };
  CVedEdView& view = Open();
  int32_t plainWidth = 0;
  int32_t plainHeight = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // What is typed at the caret takes the format.
    CharFormat format;
    // Only the four fields named in the mask are applied by the command.
    format.mask = kMaskBold | kMaskItalic | kMaskHeightScale | kMaskWidthScale;
    format.bold = c.bold;
    format.italic = c.italic;
    format.heightScale = c.heightScale;
    format.widthScale = c.widthScale;
    engine.EditCommand(WPC_SET_DEFAULT_CHARFORMAT, 0, reinterpret_cast<intptr_t>(&format));

    ime_.Compose(view.m_hWnd, Typed(Sjis("あいう")));
    const CImeCompositionWnd& window = ImeCompositionWindow();
    ASSERT_TRUE(window.Exists());
    CursorFormat caret;
    engine.EditCommand(WPC_GET_CARET_CHARFORMAT, 1, reinterpret_cast<intptr_t>(&caret));
    // A fresh font table at zoom 1 and a 1x1 image DC at the test DPI make the font the
    // composition is expected to use.
    CFontTable table;
    table.SetZoom(1);
    const platform::UniqueDC dc = platform::CreateImageDC(1, 1, kDpi, kDpi);
    const platform::UniqueFont expected = table.CreateFontFromFormat(dc.get(), caret.format, true);
    ASSERT_NE(expected, nullptr);
    platform::SelectObject(dc.get(), expected.get());
    platform::TEXTMETRICA metrics;
    platform::GetTextMetricsA(dc.get(), &metrics);
    platform::SIZE a;
    platform::GetTextExtentPoint32A(dc.get(), "A", 1, &a);
    // The composition's row height must equal the expected font's cell height, and the logical
    // font's width must equal the width of "A" in that font.
    EXPECT_EQ(window.RowHeight(), metrics.tmHeight);
    EXPECT_EQ(window.LogFont().lfWidth, a.cx);
    EXPECT_EQ(window.LogFont().lfWeight, c.bold != 0 ? platform::FW_BOLD : platform::FW_NORMAL);
    EXPECT_EQ(window.LogFont().lfItalic, c.italic);
    if (c.bold == 0 && c.italic == 0 && c.heightScale == 100 && c.widthScale == 100) {
      plainWidth = window.Rows()[0].width;
      plainHeight = window.RowHeight();
    }
    if (c.widthScale == 200) {
      // A doubled width scale doubles the row's width within 3 pixels; a doubled height scale
      // doubles its height within 2.
      EXPECT_NEAR(window.Rows()[0].width, 2 * plainWidth, 3);
    }
    if (c.heightScale == 200) {
      EXPECT_NEAR(window.RowHeight(), 2 * plainHeight, 2);
    }
    // The composition is ended each round so that the next case's Compose opens a new window in
    // the new format.
    ime_.End(view.m_hWnd);
    ASSERT_FALSE(window.Exists());
  }
}

TEST_F(ImeCompositionTest, TheRowTableStaysBoundedInAWindowOneGlyphWide) {
  Open();
  // A window of its own rather than the shared one, laid out directly with LayoutRows instead of
  // through a composition message.
  CImeCompositionWnd window;
  CharFormat font;
  std::strcpy(font.face, platform::kSyntheticFixedFace);
  font.size = 100;
  ASSERT_TRUE(window.Create(view_, font));
  window.SetComposition(std::string(1024, 'i'), std::vector<uint8_t>(1024, 0));
  window.LayoutRows(5, CompositionRowGrid{0, 350, 1, kDpi, 0}, 5, 5, 100000);
  // The row table is capped, yet the sum over the rows must still be all 1024 bytes, so the cap
  // cannot drop text.
  EXPECT_LE(window.Rows().size(), kMaxCompositionRows);
  size_t bytes = 0;
  for (const CImeCompositionWnd::Row& row : window.Rows()) bytes += static_cast<size_t>(row.bytes);
  EXPECT_EQ(bytes, 1024u) << "every byte has its row";
  // This window is not the shared one that the fixture's destructor removes, so it is destroyed
  // here.
  window.Destroy();
}

TEST_F(ImeCompositionTest, ACompositionBelowTheBottomScrollsTheSurfaceLineByLine) {
  // A 300-pixel-high surface, so a few lines down the caret is near the bottom.
  CVedEdView& view = Open(300);
  // Down to the last line that shows whole.
  const int32_t pitch = LinePitch();
  ASSERT_GT(pitch, 0);
  platform::RECT caret;
  // Moves the caret until one more line would pass the bottom, at most 40 times. Both the engine
  // and the view are moved, so the view's caret rect stays in step.
  for (int i = 0; i < 40; ++i) {
    view.GetCaretWindowRect(&caret);
    if (caret.bottom + pitch > 300) break;
    engine.EditCommand(WPC_MOVE, kMoveNextLineStart, 0);
    CaretPoint moved = Caret();
    view.OnCaretMoved(kMoveNextLineStart, &moved);
  }
  view.GetCaretWindowRect(&caret);
  // The scroll position before composing, to measure how far the composition scrolled the surface.
  const int32_t topBefore = view.GetScrollTop();
  std::string text;
  for (int i = 0; i < 25; ++i) text += Sjis("あ");
  ime_.Compose(view.m_hWnd, Typed(text));
  const CImeCompositionWnd& window = ImeCompositionWindow();
  ASSERT_EQ(window.Rows().size(), 3u);
  const int32_t rowsBottom = window.RowTop(2) + window.RowHeight();
  EXPECT_LE(rowsBottom, 300) << "the rows fit once it scrolled";
  const int32_t scrolled = view.GetScrollTop() - topBefore;
  // Whole lines, and it stops as soon as the rows fit.
  const int32_t needed = rowsBottom + scrolled - 300;
  ASSERT_GT(needed, 0);
  // A line is the pitch in twips, whole pixels rounded up.
  const int32_t line = (view.Geometry().page.linePitch + kTwipsPerPixel - 1) / kTwipsPerPixel;
  // At least enough to show the rows and less than one more line, so the surface scrolls by lines
  // and stops once the rows fit.
  EXPECT_GE(scrolled, needed);
  EXPECT_LT(scrolled, needed + line) << "no line more than needed";
}

TEST_F(ImeCompositionTest, EscAndCtrlZSpeakTheirPhrases) {
  CVedEdView& view = Open();
  ime_.Compose(view.m_hWnd, Typed(Sjis("か")));
  // keybd_event only posts the key; PumpKeys runs it through the view's PreTranslateMessage as the
  // program's loop would.
  platform::keybd_event(platform::VK_ESCAPE, 0, 0, 0);
  PumpKeys();
  ASSERT_EQ(ime_.processed.size(), 1u) << "the input method still gets the key";
  EXPECT_EQ(view.DisplayLines().CompositionStarted(), 2);
  // The reader keeps every call, so the phrases add up: after Ctrl+Z both are expected in order.
  EXPECT_EQ(SpokenPhrases(), (std::vector<std::string>{Sjis("再変換 パス")}));
  platform::keybd_event(platform::VK_CONTROL, 0, 0, 0);
  platform::keybd_event('Z', 0, 0, 0);
  PumpKeys();
  // Ctrl is released only after the Z press has been pumped, so Z arrives with Ctrl still down.
  platform::keybd_event(platform::VK_CONTROL, 0, platform::KEYEVENTF_KEYUP, 0);
  PumpKeys();
  EXPECT_EQ(SpokenPhrases(), (std::vector<std::string>{Sjis("再変換 パス"), Sjis("クリア")}));
  ASSERT_FALSE(ime_.notices.empty());
  // Ctrl+Z ends in the surface asking the input method to cancel the composition string.
  EXPECT_EQ(ime_.notices.back(), (platform::FakeInputMethod::Notice{platform::NI_COMPOSITIONSTR, 0,
                                                                    platform::CPS_CANCEL}));
  EXPECT_FALSE(ImeCompositionWindow().Exists()) << "Ctrl+Z cancelled the composition";
}

TEST_F(ImeCompositionTest, TheSurfaceAsksTheInputMethodToDrawNoCompositionWindow) {
  CVedEdView& view = Open();
  platform::LPARAM seen = 0;
  // What the surface hands on to the default procedure.
  platform::LPARAM lParam = platform::ISC_SHOWUICOMPOSITIONWINDOW | 0xF;
  platform::LRESULT result = 0;
  // A return of 0 means the message goes on to the default procedure, with the changed lParam.
  EXPECT_EQ(
      const_cast<CDisplayLineList&>(view.DisplayLines())
          .HandleImeMessage(platform::WM_IME_SETCONTEXT, 1, &lParam, kImeFromWindowProc, &result),
      0);
  seen = lParam;
  EXPECT_EQ(seen, 0xF);
}

}  // namespace

namespace {

using namespace views_test;

// The hooks are static because UseImeControl takes plain function pointers. CanReconvert always
// writes 1 into the answer and returns whatever can holds; Reconvert records the text it is
// handed.
class ImeReconversionTest : public ImeCompositionTest {
 protected:
  static int CanReconvert(platform::HWND, int* answer) {
    *answer = 1;
    return can;
  }
  static int Reconvert(platform::HWND, const char* text) {
    handed.push_back(text);
    return 1;
  }
  // Static members outlive each test, so the constructor resets them before every one.
  ImeReconversionTest() {
    can = 1;
    handed.clear();
  }
  CDisplayLineList& Lines() { return const_cast<CDisplayLineList&>(view_->DisplayLines()); }
  static inline int can = 1;
  static inline std::vector<std::string> handed;
};

TEST_F(ImeReconversionTest, TheAnswerIsAReconvertStringBlockOfTheBuffersText) {
  Open();
  // The shared buffer holds "a" and one CP932 double-byte character.
  std::strcpy(ImeTextBuffer, "a\x82\xA0");  // aあ
  platform::LRESULT result = 0;
  // An lParam of 0 asks only for the block's size, returned as the result.
  platform::LPARAM none = 0;
  ASSERT_EQ(Lines().HandleImeMessage(platform::WM_IME_REQUEST, platform::IMR_RECONVERTSTRING, &none,
                                     kImeFromWindowProc, &result),
            1);
  // For this short text the answer is 1056 bytes, 0x420, the first DWORD of the block.
  ASSERT_EQ(result, 1056);
  // The block is prefilled with 0xEE so any byte the answer leaves unwritten shows up; the
  // expected block is zero past its header, so the whole block must be written.
  std::vector<uint8_t> block(1056, 0xEE);
  platform::LPARAM into = reinterpret_cast<platform::LPARAM>(block.data());
  Lines().HandleImeMessage(platform::WM_IME_REQUEST, platform::IMR_RECONVERTSTRING, &into,
                           kImeFromWindowProc, &result);
  EXPECT_EQ(result, 1);
  std::vector<uint8_t> expected(1056, 0);
  // Lengths count UTF-16 units, not CP932 bytes: three bytes become two units. The composition and
  // target parts cover the whole string from offset 0, and the text starts right after the 32-byte
  // header.
  const uint8_t head[] = {
      0x20, 0x04, 0,    0,     // dwSize 1056
      0,    0,    0,    0,     // dwVersion
      2,    0,    0,    0,     // dwStrLen
      32,   0,    0,    0,     // dwStrOffset
      2,    0,    0,    0,     // dwCompStrLen
      0,    0,    0,    0,     // dwCompStrOffset
      2,    0,    0,    0,     // dwTargetStrLen
      0,    0,    0,    0,     // dwTargetStrOffset
      0x61, 0,    0x42, 0x30,  // "aあ" in UTF-16
  };
  std::copy(std::begin(head), std::end(head), expected.begin());
  EXPECT_EQ(block, expected);
  // The buffer is shared by every test, so it is emptied before the empty case and left empty.
  ImeTextBuffer[0] = '\0';
  EXPECT_EQ(Lines().AnswerReconversion(0), 0) << "nothing to answer from";
}

TEST_F(ImeReconversionTest, LongHalfWidthTextGrowsTheBlockAndBothAnswersAgree) {
  Open();
  std::memset(ImeTextBuffer, 'x', 1023);
  ImeTextBuffer[1023] = '\0';
  // 1023 half-width bytes become 1023 UTF-16 units: 32 + 2046 + 2 = 2080 bytes, the last two for
  // the terminator.
  const platform::LRESULT size = Lines().AnswerReconversion(0);
  EXPECT_EQ(size, 32 + 1023 * 2 + 2);
  std::vector<uint8_t> block(static_cast<size_t>(size), 0);
  EXPECT_EQ(Lines().AnswerReconversion(reinterpret_cast<platform::LPARAM>(block.data())), 1);
  // The low two bytes of dwSize match the grown size, so the header follows the text's length.
  EXPECT_EQ(block[0] | (block[1] << 8), size) << "dwSize follows the text";
  // Low byte of the last text unit, index 1022, just before the terminator.
  EXPECT_EQ(block[32 + 2 * 1022], 'x');
  ImeTextBuffer[0] = '\0';
}

TEST_F(ImeReconversionTest, ReconvertTextSkipsLeadingSpacesAndLineEnds) {
  Open();
  // Before UseImeControl there is no module to ask, so nothing is reconverted.
  EXPECT_EQ(Lines().ReconvertText("abc"), 0) << "no IME-control module";
  Lines().UseImeControl(CanReconvert, Reconvert);
  // Spaces and CR LF pairs at the start are skipped; spaces inside the text stay. Text that is
  // nothing but those, or empty, gives 0 and is not handed on.
  const struct {
    const char* text;
    int answer;
    const char* handedText;
  } cases[] = {
      {"  \r\nabc", 1, "abc"}, {"\r\n \r\nx y", 1, "x y"},
      {" \rabc", 1, "\rabc"},  // a CR alone ends the skipping
      {"  \r\n", 0, nullptr},  {"", 0, nullptr},
  };
  for (const auto& c : cases) {
    handed.clear();
    EXPECT_EQ(Lines().ReconvertText(c.text), c.answer) << c.text;
    if (c.handedText != nullptr) {
      EXPECT_EQ(handed, std::vector<std::string>{c.handedText});
      // What was handed on is also what is left in the shared buffer.
      EXPECT_STREQ(ImeTextBuffer, c.handedText);
    }
  }
  // 1023 bytes is the longest text that is handed on; 1024 is refused.
  EXPECT_EQ(Lines().ReconvertText(std::string(1023, 'a').c_str()), 1);
  EXPECT_EQ(Lines().ReconvertText(std::string(1024, 'a').c_str()), 0) << "over 1023 bytes";
  // With the module saying it cannot, the call gives 0.
  can = 0;
  EXPECT_EQ(Lines().ReconvertText("abc"), 0) << "the module says it cannot";
  ImeTextBuffer[0] = '\0';
}

}  // namespace

namespace {

using namespace views_test;

// Capturing a composition and giving it back, over the fake input method.
class ImeCaptureTest : public ImeReconversionTest {
 protected:
  // 私の名前 with its clauses converted, the first the target.
  static platform::Composition Converted() {
    // The reading's first clause, "わたしの", is 8 bytes, so its clause offsets are 0, 8 and 14. The
    // text's first clause, "私の", is 4 bytes, so its offsets are 0, 4 and 8; the attributes follow
    // those clauses, 1 for the first and 2 for the second.
    platform::Composition comp;
    comp.reading = Sjis("わたしのなまえ");
    comp.readingAttributes.assign(comp.reading.size(), platform::ATTR_CONVERTED);
    comp.readingClauses = {0, 8, static_cast<platform::DWORD>(comp.reading.size())};
    comp.text = Sjis("私の名前");
    comp.attributes = {1, 1, 1, 1, 2, 2, 2, 2};
    comp.clauses = {0, 4, 8};
    comp.cursor = 0;
    comp.deltaStart = 4;
    return comp;
  }
  // Flags passed to Compose so that the message carries the text, its attributes and the cursor.
  static constexpr platform::DWORD kAllParts =
      platform::GCS_COMPSTR | platform::GCS_COMPATTR | platform::GCS_CURSORPOS;
  static std::string Bytes(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
  }
  // The offsets' raw bytes in host order, which is the form the captured clause parts are compared
  // in.
  static std::string Clauses(const std::vector<platform::DWORD>& offsets) {
    return std::string(reinterpret_cast<const char*>(offsets.data()),
                       offsets.size() * sizeof(platform::DWORD));
  }
  // Composes, with candidate list 0 open at its third entry.
  void ComposeWithCandidates(const platform::Composition& comp) {
    ime_.Compose(view_->m_hWnd, comp, kAllParts);
    // Entries "a", "b" and "c" with selection 2, the third.
    ime_.ShowCandidates(view_->m_hWnd, 0, platform::CandidateList{{"a", "b", "c"}, 2, 0, 9});
  }
  // Searches every notice recorded so far, not only the last one.
  bool Notified(platform::DWORD action, platform::DWORD index, platform::DWORD value) const {
    return std::find(ime_.notices.begin(), ime_.notices.end(),
                     platform::FakeInputMethod::Notice{action, index, value}) != ime_.notices.end();
  }
};

TEST_F(ImeCaptureTest, ACapturedCompositionIsCancelledAndKeptWhole) {
  Open();
  // With no composition running, nothing is captured.
  EXPECT_EQ(Lines().CaptureComposition(), 0) << "nothing composes";
  const platform::Composition comp = Converted();
  ComposeWithCandidates(comp);
  ASSERT_EQ(Lines().CaptureComposition(), 1);
  // Capturing asks the input method to cancel, which also takes the window away.
  EXPECT_TRUE(Notified(platform::NI_COMPOSITIONSTR, 0, platform::CPS_CANCEL));
  EXPECT_FALSE(ImeCompositionWindow().Exists()) << "the composition went";
  ASSERT_TRUE(Lines().Captured().has_value());
  const CapturedComposition& captured = *Lines().Captured();
  // Parts in order: reading, text, reading attributes, attributes, reading clauses, text clauses.
  EXPECT_EQ(captured.parts,
            (std::array<std::string, kCapturedPartCount>{
                comp.reading, comp.text, Bytes(comp.readingAttributes), Bytes(comp.attributes),
                Clauses(comp.readingClauses), Clauses(comp.clauses)}));
  EXPECT_EQ(captured.cursor, 0);
  EXPECT_EQ(captured.deltaStart, 4);
  // The candidate list's index and its selection are kept, so a restore can choose the same entry
  // again.
  EXPECT_EQ(captured.candidateList, 0);
  EXPECT_EQ(captured.selection, 2u);
}

TEST_F(ImeCaptureTest, ARestoredCompositionIsSetConvertedAndItsCandidateChosenAgain) {
  Open();
  const platform::Composition comp = Converted();
  ComposeWithCandidates(comp);
  ASSERT_EQ(Lines().CaptureComposition(), 1);
  // Clearing the notices leaves only what the restore sends, not the capture's cancel.
  ime_.notices.clear();
  // The input method is closed so the test can show that the restore opens it again.
  platform::ImmSetOpenStatus(platform::ImmGetContext(view_->m_hWnd), false);
  ASSERT_EQ(Lines().RestoreComposition(0), 1);
  EXPECT_TRUE(platform::ImmGetOpenStatus(platform::ImmGetContext(view_->m_hWnd)))
      << "the input method was opened for it";
  // The strings are set first, then the attributes, each with the composition before the reading.
  EXPECT_EQ(ime_.setStrings,
            (std::vector<platform::FakeInputMethod::SetString>{
                {platform::SCS_SETSTR, comp.text, comp.reading},
                {platform::SCS_CHANGEATTR, Bytes(comp.attributes), Bytes(comp.readingAttributes)},
            }));
  // The fake shows what it is given unconverted, so it is asked to convert.
  EXPECT_EQ(ime_.notices, (std::vector<platform::FakeInputMethod::Notice>{
                              {platform::NI_COMPOSITIONSTR, 0, platform::CPS_CONVERT},
                              {platform::NI_OPENCANDIDATE, 0, 0},
                              {platform::NI_SELECTCANDIDATESTR, 0, 2},
                          }));
  EXPECT_EQ(ImeCompositionWindow().Text(), comp.text) << "shown again";
  // A capture can be restored once; the second call finds nothing.
  EXPECT_FALSE(Lines().Captured().has_value()) << "the capture is used up";
  EXPECT_EQ(Lines().RestoreComposition(0), 0) << "nothing left to restore";
}

TEST_F(ImeCaptureTest, OnlyACapturedConversionIsConvertedAgain) {
  Open();
  platform::Composition comp = Typed(Sjis("かな"));
  ime_.Compose(view_->m_hWnd, comp, kAllParts);
  ASSERT_EQ(Lines().CaptureComposition(), 1);
  ime_.notices.clear();
  ASSERT_EQ(Lines().RestoreComposition(0), 1);
  // An unconverted capture is put back as it was: no convert request and no candidate list.
  EXPECT_FALSE(Notified(platform::NI_COMPOSITIONSTR, 0, platform::CPS_CONVERT));
  EXPECT_FALSE(Notified(platform::NI_OPENCANDIDATE, 0, 0)) << "no list was open";
}

TEST_F(ImeCaptureTest, AnInputMethodThatTakesNoStringsGetsTheTextToReconvert) {
  Open();
  Lines().UseImeControl(CanReconvert, Reconvert);
  const struct {
    int can;
    int restored;
  } cases[] = {{1, 1}, {0, 0}};
  for (const auto& c : cases) {
    // Strings are taken while composing and capturing, then refused for the restore, so the
    // restore has to fall back to the module.
    ime_.setsCompositionStrings = true;
    ComposeWithCandidates(Converted());
    ASSERT_EQ(Lines().CaptureComposition(), 1);
    ime_.setsCompositionStrings = false;
    can = c.can;
    handed.clear();
    EXPECT_EQ(Lines().RestoreComposition(0), c.restored) << c.can;
    EXPECT_TRUE(ime_.setStrings.empty()) << "nothing set in an input method that cannot";
    // The composition's text is handed to Reconvert only when the module says it can; otherwise
    // the restore fails.
    EXPECT_EQ(handed,
              c.can != 0 ? std::vector<std::string>{Sjis("私の名前")} : std::vector<std::string>{});
    EXPECT_FALSE(Lines().Captured().has_value()) << "gone on every path";
  }
  // Reconversion leaves text in the shared buffer, which is emptied for later tests.
  ImeTextBuffer[0] = '\0';
}

TEST_F(ImeCaptureTest, WhileAnotherCompositionRunsTheCaptureIsDropped) {
  Open();
  ime_.Compose(view_->m_hWnd, Typed("a"), kAllParts);
  ASSERT_EQ(Lines().CaptureComposition(), 1);
  // A new composition between capture and restore makes the restore give 0 and set no strings.
  ime_.Compose(view_->m_hWnd, Typed("b"), kAllParts);
  EXPECT_EQ(Lines().RestoreComposition(0), 0);
  EXPECT_FALSE(Lines().Captured().has_value());
  EXPECT_TRUE(ime_.setStrings.empty());
}

TEST_F(ImeCaptureTest, ACompositionPutAsideForAnotherWindowComesBackWithTheFocus) {
  // The fake clock is installed for the test, so the waits below are read from it.
  platform::FakeClock clock;
  const platform::ScopedClock scoped(clock);
  Open();
  ime_.Compose(view_->m_hWnd, Typed(Sjis("かな")), kAllParts);
  ASSERT_EQ(Lines().CaptureComposition(), 1);
  // Moving the focus to the host window puts the composition aside.
  platform::SetFocus(host_);
  Pump();
  EXPECT_FALSE(ImeCompositionWindow().Exists()) << "put aside while the focus is away";
  platform::SetFocus(view_->m_hWnd);
  Pump();
  EXPECT_EQ(ImeCompositionWindow().Text(), Sjis("かな"));
  // The composition came back only after at least 200 ticks of the fake clock had passed.
  EXPECT_GE(clock.TickCount(), 200u);
}

TEST_F(ImeCaptureTest, TheSurfaceTakingTheInputMethodAgainRestoresAfter200Ms) {
  platform::FakeClock clock;
  const platform::ScopedClock scoped(clock);
  Open();
  ime_.Compose(view_->m_hWnd, Typed(Sjis("かな")), kAllParts);
  ASSERT_EQ(Lines().CaptureComposition(), 1);
  platform::LPARAM lParam = platform::ISC_SHOWUICOMPOSITIONWINDOW;
  platform::LRESULT result = 0;
  // A wParam of 0 (the surface made inactive) must not post the restore message.
  Lines().HandleImeMessage(platform::WM_IME_SETCONTEXT, 0, &lParam, kImeFromWindowProc, &result);
  platform::MSG msg;
  // PM_NOREMOVE only looks, so the queue stays as it was for the next check.
  EXPECT_FALSE(platform::PeekMessage(&msg, view_->m_hWnd, WM_SURFACE_RESTORE_COMPOSITION,
                                     WM_SURFACE_RESTORE_COMPOSITION, platform::PM_NOREMOVE))
      << "only on being made active";
  // A wParam of 1 posts the restore message, which is removed here and dispatched by hand.
  Lines().HandleImeMessage(platform::WM_IME_SETCONTEXT, 1, &lParam, kImeFromWindowProc, &result);
  ASSERT_TRUE(platform::PeekMessage(&msg, view_->m_hWnd, WM_SURFACE_RESTORE_COMPOSITION,
                                    WM_SURFACE_RESTORE_COMPOSITION, platform::PM_REMOVE));
  const uint32_t before = clock.TickCount();
  platform::DispatchMessage(&msg);
  // Dispatching it waits exactly 200 ticks on the fake clock before restoring.
  EXPECT_EQ(clock.TickCount() - before, 200u);
  EXPECT_EQ(ImeCompositionWindow().Text(), Sjis("かな"));
  EXPECT_FALSE(Lines().Captured().has_value());
}

}  // namespace

namespace {

using namespace views_test;

// The own input method over Anthy typing into the surface.
class AnthyOnSurfaceTest : public EdViewTest {
 protected:
  // Each test stops here unless Anthy has started.
  void SetUp() override { ASSERT_TRUE(anthy_.Started()); }
  // The composition window is shared between tests, so it is destroyed here.
  ~AnthyOnSurfaceTest() override { ImeCompositionWindow().Destroy(); }
  // Presses and releases the key, then runs every queued message the way the program's loop does,
  // the view's PreTranslateMessage first.
  void Key(platform::BYTE vk) {
    platform::keybd_event(vk, 0, 0, 0);
    platform::keybd_event(vk, 0, platform::KEYEVENTF_KEYUP, 0);
    platform::MSG msg;
    while (platform::PeekMessage(&msg, platform::kNoWindow, 0, 0, platform::PM_REMOVE)) {
      if (msg.hwnd == view_->m_hWnd && view_->PreTranslateMessage(&msg)) continue;
      platform::TranslateMessage(&msg);
      platform::DispatchMessage(&msg);
    }
  }
  // Letter keys' virtual codes are the upper-case ASCII letters, so only 'a' to 'z' map correctly.
  void Type(const std::string& letters) {
    for (const char ch : letters) Key(static_cast<platform::BYTE>(ch - 'a' + 'A'));
  }
  platform::anthy_test::AnthyForTest anthy_;
  platform::AnthyInputMethod ime_;
  // Declared last, so it is destroyed first and uninstalls the input method before the input
  // method and Anthy go.
  platform::ScopedInputMethod installed_{&ime_};
};

TEST_F(AnthyOnSurfaceTest, NihongoCommittedLandsInTheDocumentAsCp932) {
  CVedEdView& view = Surface(1, 1, 900, 600);
  platform::SetFocus(view.m_hWnd);
  const std::string before = DocumentText();
  // VK_KANJI switches kana input on before the letters are typed.
  Key(platform::VK_KANJI);
  Type("nihongo");
  EXPECT_EQ(ImeCompositionWindow().Text(), Sjis("にほんご"));
  // Space converts the reading; Enter then commits it before the document's old text.
  Key(platform::VK_SPACE);
  EXPECT_EQ(ImeCompositionWindow().Text(), Sjis("日本語"));
  Key(platform::VK_RETURN);
  EXPECT_EQ(DocumentText(), Sjis("日本語") + before);
  EXPECT_FALSE(ImeCompositionWindow().Exists());
}

// Esc goes back from a conversion, its list open or not, or a form to the
// reading, which Enter then commits; an Esc from the reading itself
// leaves the document as it was.
TEST_F(AnthyOnSurfaceTest, WhatShowsAfterEscIsWhatEnterCommits) {
  CVedEdView& view = Surface(1, 1, 900, 600);
  platform::SetFocus(view.m_hWnd);
  // F7, written as VK_F1 + 6.
  const platform::BYTE kKatakana = platform::VK_F1 + 6;
  const struct {
    const char* steps;
    std::vector<platform::BYTE> keys;
    bool commits;
  } cases[] = {
      {"back from the list", {platform::VK_SPACE, platform::VK_SPACE, platform::VK_ESCAPE}, true},
      {"back from the list, then cancelled",
       {platform::VK_SPACE, platform::VK_SPACE, platform::VK_ESCAPE, platform::VK_ESCAPE},
       false},
      {"back from the conversion", {platform::VK_SPACE, platform::VK_ESCAPE}, true},
      {"back from katakana", {kKatakana, platform::VK_ESCAPE}, true},
      {"the reading cancelled", {platform::VK_ESCAPE}, false},
  };
  const std::string original = DocumentText();
  std::string committed;
  // Kana input is switched on once; every case types "kisha" again in it.
  Key(platform::VK_KANJI);
  for (const auto& c : cases) {
    Type("kisha");
    for (const platform::BYTE key : c.keys) Key(key);
    // Reads the window's text after the keys, or an empty string if the window is gone.
    const std::string shown = ImeCompositionWindow().Exists() ? ImeCompositionWindow().Text() : "";
    EXPECT_EQ(shown, c.commits ? Sjis("きしゃ") : "") << c.steps;
    if (c.commits) Key(platform::VK_RETURN);
    // Cases run in order and each one's commit adds to the document, so its expected text is
    // everything committed so far followed by the original text.
    committed += shown;
    EXPECT_EQ(DocumentText(), committed + original) << c.steps;
    EXPECT_FALSE(ImeCompositionWindow().Exists()) << c.steps;
  }
}

TEST_F(AnthyOnSurfaceTest, ACapturedChoiceComesBackWithOrWithoutItsCandidateList) {
  CVedEdView& view = Surface(1, 1, 900, 600);
  platform::SetFocus(view.m_hWnd);
  const std::string before = DocumentText();
  const platform::HIMC context = platform::ImmGetContext(view.m_hWnd);
  CDisplayLineList& lines = const_cast<CDisplayLineList&>(view.DisplayLines());
  Key(platform::VK_KANJI);
  Type("nihongo");
  Key(platform::VK_SPACE);
  // The second candidate chosen and its list closed again by Right, which
  // stays on the one clause, then the third chosen with the list left open.
  const struct {
    std::vector<platform::BYTE> keys;
    platform::DWORD selection;
    bool listOpen;
  } cases[] = {
      {{platform::VK_SPACE, platform::VK_RIGHT}, 1, false},
      {{platform::VK_SPACE}, 2, true},
  };
  // The second case goes on from the first's restored conversion, so one more Space picks the
  // third entry.
  for (const auto& c : cases) {
    std::optional<platform::CandidateList> list;
    // The list is read as soon as it first appears, because in the first case Right closes it
    // again afterwards.
    for (const platform::BYTE key : c.keys) {
      Key(key);
      if (!list) list = platform::CurrentCandidateList(context, 0);
    }
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->selection, c.selection);
    const std::string chosen = list->entries[c.selection];
    ASSERT_EQ(ImeCompositionWindow().Text(), chosen);
    ASSERT_EQ(lines.CaptureComposition(), 1);
    EXPECT_FALSE(ImeCompositionWindow().Exists());
    // After capture and restore the chosen candidate shows again, and the list is open again only
    // if it was open at capture, with the same selection.
    ASSERT_EQ(lines.RestoreComposition(0), 1);
    EXPECT_EQ(ImeCompositionWindow().Text(), chosen) << "the candidate chosen before";
    const std::optional<platform::CandidateList> reopened =
        platform::CurrentCandidateList(context, 0);
    ASSERT_EQ(reopened.has_value(), c.listOpen);
    // When no list reopened, the expectation is 0, compared against a default-constructed list.
    EXPECT_EQ(reopened.value_or(platform::CandidateList{}).selection,
              c.listOpen ? c.selection : 0u);
  }
  const std::string shown = ImeCompositionWindow().Text();
  // Enter commits whatever the last restore left showing.
  Key(platform::VK_RETURN);
  EXPECT_EQ(DocumentText(), shown + before);
}

TEST_F(AnthyOnSurfaceTest, ACapturedLaterClauseComesBackAsTheTargetWithItsChoice) {
  CVedEdView& view = Surface(1, 1, 900, 600);
  platform::SetFocus(view.m_hWnd);
  const platform::HIMC context = platform::ImmGetContext(view.m_hWnd);
  CDisplayLineList& lines = const_cast<CDisplayLineList&>(view.DisplayLines());
  Key(platform::VK_KANJI);
  Type("watashinonamaeha");
  Key(platform::VK_SPACE);
  ASSERT_EQ(ImeCompositionWindow().Text(), Sjis("私の名前は"));
  // The second clause, its third candidate, its list open.
  Key(platform::VK_RIGHT);
  Key(platform::VK_SPACE);
  Key(platform::VK_SPACE);
  const std::optional<platform::CandidateList> list = platform::CurrentCandidateList(context, 0);
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->selection, 2u);
  const std::string shown = ImeCompositionWindow().Text();
  ASSERT_EQ(shown, Sjis("私の") + list->entries[2]);
  ASSERT_EQ(lines.CaptureComposition(), 1);
  ASSERT_EQ(lines.RestoreComposition(0), 1);
  EXPECT_EQ(ImeCompositionWindow().Text(), shown) << "the first clause kept its own candidate";
  // Cursor 4 is the byte offset just past "私の", the first clause, so the second clause is the
  // target again.
  EXPECT_EQ(platform::ImmGetCompositionStringA(context, platform::GCS_CURSORPOS, nullptr, 0), 4)
      << "the second clause is the target again";
  const std::optional<platform::CandidateList> reopened =
      platform::CurrentCandidateList(context, 0);
  ASSERT_TRUE(reopened.has_value());
  EXPECT_EQ(reopened->entries, list->entries) << "the second clause's candidates";
  EXPECT_EQ(reopened->selection, 2u);
  Key(platform::VK_ESCAPE);
  Key(platform::VK_ESCAPE);
  Key(platform::VK_ESCAPE);
}

TEST_F(AnthyOnSurfaceTest, MeasuredKeyToCompositionAndSpaceToFirstCandidate) {
  CVedEdView& view = Surface(1, 1, 900, 600);
  platform::SetFocus(view.m_hWnd);
  Key(platform::VK_KANJI);
  // All but the last letter is typed first, so the timing covers only the key that finishes "ha".
  Type("watashinonamaeh");
  using Clock = std::chrono::steady_clock;
  auto start = Clock::now();
  Key('A');
  const double keyMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  start = Clock::now();
  Key(platform::VK_SPACE);
  const double spaceMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  // The times are printed, not asserted; only the final text and the first attribute are checked.
  std::printf("surface: key to composition %.3f ms, Space to first candidate %.3f ms\n", keyMs,
              spaceMs);
  EXPECT_EQ(ImeCompositionWindow().Text(), Sjis("私の名前は"));
  EXPECT_EQ(ImeCompositionWindow().Attributes().front(), platform::ATTR_TARGET_CONVERTED);
}

}  // namespace
