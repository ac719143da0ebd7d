// A long text opened from the command line shows its first page before
// the rest is in; while the program waits for the user the whole text
// goes in, unchanged, and the user heard what a short text's opening says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/wp_ctrl.h"
#include "framework/framework_ids.h"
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
  // The program waits for keys until what it shows no longer grows.
  void WaitWhileTheRestGoesIn() {
    constexpr int kWaitLimit = 200;
    int shown = -1;
    for (int i = 0; i < kWaitLimit && shown != Edit(WPC_GET_SHOWN_PAGE_COUNT); ++i) {
      shown = Edit(WPC_GET_SHOWN_PAGE_COUNT);
      driver_.RunFor(kIdleMs);
    }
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
  // pages, the rest having gone in while the program waited.
  WaitWhileTheRestGoesIn();
  const int pages = Edit(WPC_GET_SHOWN_PAGE_COUNT);
  EXPECT_EQ(Text(), text);
  EXPECT_EQ(Edit(WPC_GET_PAGE_COUNT), pages);
  EXPECT_GT(pages, 20);
  EXPECT_FALSE(ActiveDocument()->IsModified());
}

// English as pasted, one paragraph of many pages: a key typed at its
// start moves every line after it by a character.
std::string EnglishParagraph(size_t bytes = 60'000) {
  static constexpr char kWords[] = "the quick brown fox jumps over the lazy dog ";
  std::string text;
  while (text.size() < bytes) text += kWords;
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

// A text file that is one paragraph of a few MiB: a key typed right after
// its first page shows goes in at once, the rest of the file following
// while the program waits for the next; a save meanwhile writes it all.
TEST_F(LongTextOpenTest, AKeyTypedRightAfterAOneParagraphFileShowsGoesInBeforeTheRest) {
  constexpr size_t kFileBytes = 2 << 20;
  const std::string text = EnglishParagraph(kFileBytes);
  WriteFile(Home() / "para.txt", text);
  ASSERT_TRUE(Start("\"C:\\para.txt\""));
  Type("xyz");
  const int shownAtTheKey = Edit(WPC_GET_SHOWN_PAGE_COUNT);
  WaitWhileTheRestGoesIn();
  const int pages = Edit(WPC_GET_SHOWN_PAGE_COUNT);
  EXPECT_LT(shownAtTheKey, pages / 10) << "the key did not wait for the rest";
  EXPECT_EQ(Edit(WPC_GET_PAGE_COUNT), pages);
  EXPECT_EQ(Text(), "xyz" + text);
  Quit();

  ASSERT_TRUE(Start("\"C:\\para.txt\""));
  Type("xyz");
  ASSERT_LT(Edit(WPC_GET_SHOWN_PAGE_COUNT), pages / 10);
  Command(framework::ID_FILE_SAVE);
  ExpectAllAnswered();
  EXPECT_EQ(ReadFile(Home() / "para.txt"), "xyz" + text);
  EXPECT_FALSE(ActiveDocument()->IsModified());
}

}  // namespace
}  // namespace apptest
