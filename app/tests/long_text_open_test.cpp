// A long text opened from the command line shows its first page before
// the rest is laid out; by the time the program waits for the user the
// whole text is in, unchanged, and the user heard what a short text's
// opening says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/wp_ctrl.h"
#include "program_fixture.h"

namespace apptest {
namespace {

constexpr int kParagraphs = 1500;
constexpr int kSyllablesPerParagraph = 60;
// Longer than the program waits before it goes on with layout.
constexpr uint32_t kIdleMs = 100;

// Paragraphs of kana, each a line or two of the page, ended as a text
// file ends them: CR LF. The first is the same whatever the count.
std::string KanaText(int paragraphs) {
  std::string text;
  for (int p = 0; p < paragraphs; ++p) {
    for (int s = 0; s < kSyllablesPerParagraph; ++s) {
      text += '\x82';
      text += static_cast<char>(0x9F + (p + s) % 80);  // ぁ to ゎ
    }
    text += "\x81\x42\r\n";  // 。
  }
  return text;
}

class LongTextOpenTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    HearTheReader();
  }
  void HearTheReader() {
    ASSERT_EQ(LoadReaderModules() & kReaderModuleMissing, 0);
    SetReaderStatus(kReaderSpeechSwitch.category, kReaderSpeechSwitch.item, 1);
  }
  // What a start on the file says, from the command line to the wait.
  std::vector<std::string> SpokenOpening(const std::string& text) {
    WriteFile(Home() / "doc.txt", text);
    const size_t before = Spoken().size();
    EXPECT_TRUE(Start("\"C:\\doc.txt\""));
    const std::vector<std::string> spoken = Spoken();
    return std::vector<std::string>(spoken.begin() + static_cast<std::ptrdiff_t>(before),
                                    spoken.end());
  }
};

TEST_F(LongTextOpenTest, TheWholeTextIsInWhenTheProgramWaitsAndIsHeardAsAShortOne) {
  const std::vector<std::string> shortOpening = SpokenOpening(KanaText(1));
  ASSERT_FALSE(shortOpening.empty());
  Quit();
  HearTheReader();

  const std::string text = KanaText(kParagraphs);
  const std::vector<std::string> longOpening = SpokenOpening(text);
  EXPECT_EQ(longOpening, shortOpening);
  // Before anything needs the whole text, the window already shows its
  // pages.
  const int pages = Edit(WPC_GET_SHOWN_PAGE_COUNT);
  EXPECT_EQ(Text(), text);
  EXPECT_EQ(Edit(WPC_GET_PAGE_COUNT), pages);
  EXPECT_GT(pages, 20);
  EXPECT_FALSE(ActiveDocument()->IsModified());
}

// English as pasted, one paragraph of many pages: a key typed at its
// start moves every line after it by a character.
std::string EnglishParagraph() {
  static constexpr char kWords[] = "the quick brown fox jumps over the lazy dog ";
  constexpr size_t kBytes = 60'000;
  std::string text;
  while (text.size() < kBytes) text += kWords;
  return text;
}

// The key lays out the lines near the caret at once; the program lays the
// rest out while it waits for the next key, with no command asking.
TEST_F(LongTextOpenTest, AKeyAtALongParagraphsStartIsLaidOutWholeWhileTheProgramWaits) {
  const std::string text = EnglishParagraph();
  WriteFile(Home() / "para.txt", text);
  ASSERT_TRUE(Start("\"C:\\para.txt\""));
  const int pages = Edit(WPC_GET_PAGE_COUNT);
  ASSERT_GT(pages, 12) << "more than a key lays out at once";
  Type("xyz");
  // The loop's idle turn after the key (the bars' updates) leaves it so.
  GoIdle();
  EXPECT_NE(ActiveDocument()->GetEngine()->DocumentRoot()->HasLaterLayout(), 0);
  // The steps come at the window's timer, once nothing else waits.
  driver_.RunFor(kIdleMs);
  EXPECT_EQ(ActiveDocument()->GetEngine()->DocumentRoot()->HasLaterLayout(), 0);
  // What the window shows meanwhile is all of it, a line more at its end.
  EXPECT_EQ(Edit(WPC_GET_SHOWN_PAGE_COUNT), pages);
  EXPECT_EQ(Text(), "xyz" + text);
}

}  // namespace
}  // namespace apptest
