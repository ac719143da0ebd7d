// The document's line at the caret goes to the screen reader for its
// braille display: after typing, after a caret move and when the surface
// takes the focus back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input.h"
#include "speech/reader_bridge.h"
#include "speech/tests/speech_test_support.h"
#include "wp_view_fixture.h"

namespace views_test {
namespace {

constexpr char kShowLine[] = "VXTRShowLine ";

class BrailleLineTest : public WpViewTest {
 protected:
  BrailleLineTest() { LoadReaderModules(); }

  std::vector<std::string> Shown() const {
    std::vector<std::string> shown;
    for (const std::string& line : reader_.Lines()) {
      if (line.rfind(kShowLine, 0) == 0) shown.push_back(line.substr(sizeof kShowLine - 1));
    }
    return shown;
  }
  std::string LastShown() const {
    const std::vector<std::string> shown = Shown();
    return shown.empty() ? std::string() : shown.back();
  }
  // The record of a line as the reader gets it, without a cursor.
  static std::string Line(const std::string& sjis) { return speech_test::Hex(sjis) + " -1"; }

  speech_test::RecordingReader reader_{LEXORA_BRAILLE_LINE_MODULES};
};

TEST_F(BrailleLineTest, TheCaretLineGoesToTheReaderAsTheCaretAndTheTextMove) {
  CVedWpView& view = OpenShown();
  // あい, a new paragraph, う.
  engine().EditCommand(WPC_INSERT_TEXT, 1,
                       reinterpret_cast<intptr_t>("\x82\xa0\x82\xa2\r\x82\xa4"));
  Pump();
  EXPECT_EQ(LastShown(), Line("\x82\xa4"));
  engine().EditCommand(WPC_MOVE, kMoveDocumentStart, 0);
  Pump();
  EXPECT_EQ(LastShown(), Line("\x82\xa0\x82\xa2\r\n"));

  const size_t before = Shown().size();
  platform::SetFocus(platform::kNoWindow);
  platform::SetFocus(view.Surface()->m_hWnd);
  EXPECT_GT(Shown().size(), before);
  EXPECT_EQ(LastShown(), Line("\x82\xa0\x82\xa2\r\n"));
}

}  // namespace
}  // namespace views_test
