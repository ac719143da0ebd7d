// The page-style file: written key by key in its order against a file
// written by hand, read back exactly (the signed and unsigned numbers
// included), the defaults of missing keys, the numbering after a gap,
// and the names the list refuses.
#include "dialogs/page_style_list.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "platform/paths.h"
#include "platform/sjis.h"

namespace {

// Converts UTF-8 text to the Shift-JIS bytes the style file holds, so expected names compare byte
// for byte with what the list reads and writes.
std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8).value(); }

// Every field away from its default.
void FillStyle(PageSetupBlocks& b) {
  // The paper block is set in one brace list; its last pair is dpiDC, which the file writes as one
  // comma-joined value.
  b.paper = PageSetupPaper{2100, 2970, 250, 200, 300, 150, {600, 300}};
  std::strcpy(b.font.FontName, Sjis("ＭＳ 明朝").c_str());
  b.font.FontSize = 105;
  b.font.Vexpan = 100;
  b.font.Hexpan = 90;
  b.font.Bold = 1;
  b.font.Italic = 0;
  b.font.Direction = 1;
  b.layout.Chars = 40;
  b.layout.Lines = 30;
  // charGap and lineGap have no key in the file, so the reading test sets them back to zero in its
  // expected copy before comparing layouts.
  b.layout.charGap = 7;
  b.layout.lineGap = 8;
  // KinsokuTop is written signed and reads back as -1, while Start below is written as an unsigned
  // number.
  b.layout.KinsokuTop = -1;
  std::strcpy(b.layout.KinsokuTopChars, Sjis("、。").c_str());
  b.layout.KinsokuEnd = 0;
  std::strcpy(b.layout.KinsokuEndChars, Sjis("（「").c_str());
  b.layout.TabSpace = 4;
  b.layout.Indent1 = 2;
  b.layout.Indent2 = 0;
  b.layout.IndentEnd = 1;
  std::strcpy(b.pageNumber.NFontName, Sjis("ＭＳ ゴシック").c_str());
  b.pageNumber.NFontSize = 90;
  b.pageNumber.NVexpan = 100;
  b.pageNumber.NHexpan = 100;
  b.pageNumber.NBold = 0;
  b.pageNumber.NItalic = 1;
  // kPageNumberRight appears in the file as Position=4.
  b.pageNumber.Position = kPageNumberRight;
  b.pageNumber.AreaRectStr = platform::RECT{1, 2, 3, 4};
  b.pageNumber.PrintOut = 1;
  // -3 is written as the unsigned 16-bit value 65536 - 3 = 65533 and reads back as -3 again.
  b.pageNumber.Start = -3;
  b.pageNumber.ParaArrange = 3;
  b.pageNumber.OutForm = 2;
}

// The file as it must be, written out by hand.
std::string GoldenFile() {
  // The keys in the exact order the writer must use; the final empty string gives one more CR LF,
  // a blank line closing the section.
  const char* lines[] = {"[PageStyle1]",
                         "StyleName=Mine",
                         "PaperWidth=2100",
                         "PaperHeight=2970",
                         "MarginTop=250",
                         "MarginBottom=200",
                         "MarginLeft=300",
                         "MarginRight=150",
                         "dpiDC=600,300",
                         "FontName=\x82l\x82r \x96\xBE\x92\xA9",
                         "FontSize=105",
                         "Vexpan=100",
                         "Hexpan=90",
                         "Bold=1",
                         "Italic=0",
                         "Direction=1",
                         "Chars=40",
                         "Lines=30",
                         "KinsokuTop=-1",
                         "KinsokuTopChars=\x81\x41\x81\x42",
                         "KinsokuEnd=0",
                         "KinsokuEndChars=\x81\x69\x81\x75",
                         "TabSpace=4",
                         "Indent1=2",
                         "Indent2=0",
                         "IndentEnd=1",
                         "NFontName=\x82l\x82r \x83S\x83V\x83\x62\x83N",
                         "NFontSize=90",
                         "NVexpan=100",
                         "NHexpan=100",
                         "NBold=0",
                         "NItalic=1",
                         "Position=4",
                         "AreaRectStr=1,2,3,4",
                         "PrintOut=1",
                         "Start=65533",
                         "ParaArrange=3",
                         "OutForm=2",
                         ""};
  std::string text;
  // Every line ends with CR LF, so comparing whole texts also pins the line endings.
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

class PageStyleListTest : public ::testing::Test {
 protected:
  PageStyleListTest() {
    // mkdtemp replaces the X's in place and creates the folder, so each test starts with its own
    // empty folder and no style file.
    char folder[] = "/tmp/lexora-styles-XXXXXX";
    EXPECT_NE(mkdtemp(folder), nullptr);
    hostFolder_ = folder;
    // path_ names the same file in the platform's path form, which Load and Save take; FileText
    // and WriteFile go through the host path directly.
    path_ = platform::SystemPath(hostFolder_ + "/vuzuderi.ini").value();
  }
  ~PageStyleListTest() override {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(hostFolder_, ignored);
  }

  std::string FileText() const {
    std::ifstream file(hostFolder_ + "/vuzuderi.ini", std::ios::binary);
    // Reads the whole file in binary, CR LF unchanged; a missing file gives an empty string.
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
  void WriteFile(const std::string& text) const {
    // Written in binary so the CR LF endings reach the file exactly as given.
    std::ofstream(hostFolder_ + "/vuzuderi.ini", std::ios::binary) << text;
  }

  std::string hostFolder_;
  std::string path_;
};

TEST_F(PageStyleListTest, TheWriterWritesEveryKeyInItsOrder) {
  PageSetupBlocks style;
  FillStyle(style);
  {
    // The list lives in its own scope so it is destroyed before the file is read.
    CPageStyleList list;
    // Load on a file that does not exist yet still leaves an empty list ready for adding; its
    // result is not checked here.
    list.Load(path_.c_str());
    // AddStyle answers 1 when the style is taken.
    ASSERT_EQ(list.AddStyle("Mine", style.record), 1);
    // Save answers 1 when it writes the file and clears the dirty flag; a second Save with nothing
    // changed between answers 0 and writes nothing.
    EXPECT_EQ(list.Save(path_.c_str()), 1);
    EXPECT_FALSE(list.IsDirty());
    EXPECT_EQ(list.Save(path_.c_str()), 0) << "nothing changed since";
  }
  EXPECT_EQ(FileText(), GoldenFile());
}

TEST_F(PageStyleListTest, EveryKeyReadsBackAsItWasWritten) {
  WriteFile(GoldenFile());
  CPageStyleList list;
  // Load answers nonzero when at least one style was read.
  ASSERT_NE(list.Load(path_.c_str()), 0);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetNameAt(0), "Mine");
  // An index past the last style gives an empty name rather than failing.
  EXPECT_EQ(list.GetNameAt(1), "");
  PageSetupBlocks read;
  // Record fields that have no key in the file are set away from zero first, to show CopyStyleTo
  // clears them; the last checks expect 0 and an empty paper name.
  read.record.paperId = 9;
  read.record.paperSource = 7;
  read.record.orientation = 2;
  std::strcpy(read.record.paperName, "A4");
  // CopyStyleTo fills the blocks reached through the record and answers 1 when the name is found.
  ASSERT_EQ(list.CopyStyleTo("Mine", read.record), 1);
  PageSetupBlocks expected;
  FillStyle(expected);
  expected.layout.charGap = 0;
  expected.layout.lineGap = 0;
  // Paper and layout blocks are compared bytewise, so every field, dpiDC and the kinsoku strings
  // included, must match.
  EXPECT_EQ(std::memcmp(&read.paper, &expected.paper, sizeof read.paper), 0);
  EXPECT_STREQ(read.font.FontName, expected.font.FontName);
  EXPECT_EQ(read.font.FontSize, expected.font.FontSize);
  EXPECT_EQ(read.font.Vexpan, expected.font.Vexpan);
  EXPECT_EQ(read.font.Hexpan, expected.font.Hexpan);
  EXPECT_EQ(read.font.Bold, expected.font.Bold);
  EXPECT_EQ(read.font.Italic, expected.font.Italic);
  EXPECT_EQ(read.font.Direction, expected.font.Direction);
  EXPECT_EQ(std::memcmp(&read.layout, &expected.layout, sizeof read.layout), 0);
  // An empty list of styles formats to an empty string.
  EXPECT_EQ(FormatPageStyles({}), "");
  PageStyle again;
  std::strcpy(again.name, "Mine");
  // Formatting the read style again must give the hand-written text exactly, which covers the
  // page-number keys the field checks leave out.
  list.CopyStyleTo("Mine", again.blocks.record);
  EXPECT_EQ(FormatPageStyles({&again}), GoldenFile()) << "every key, page numbers included";
  EXPECT_EQ(read.pageNumber.Start, -3);
  EXPECT_EQ(read.layout.KinsokuTop, -1);
  EXPECT_EQ(read.record.paperId, 0);
  EXPECT_EQ(read.record.paperSource, 0);
  EXPECT_EQ(read.record.orientation, 0);
  EXPECT_STREQ(read.record.paperName, "");
}

TEST_F(PageStyleListTest, MissingKeysTakeTheirDefaults) {
  // Only StyleName, a one-value dpiDC and a two-value AreaRectStr are given; the checks show which
  // missing keys fall back to 0 and which to a font default.
  WriteFile("[PageStyle1]\r\nStyleName=Bare\r\ndpiDC=300\r\nAreaRectStr=5,6\r\n");
  CPageStyleList list;
  ASSERT_NE(list.Load(path_.c_str()), 0);
  PageSetupBlocks read;
  ASSERT_EQ(list.CopyStyleTo("Bare", read.record), 1);
  EXPECT_EQ(read.paper.PaperWidth, 0);
  // A list value with fewer parts than fields fills the rest with 0: dpiDC=300 gives {300, 0}, and
  // AreaRectStr=5,6 gives {5, 6, 0, 0}.
  EXPECT_EQ(read.paper.dpiDC[0], 300);
  EXPECT_EQ(read.paper.dpiDC[1], 0);
  // The font name and sizes take fixed defaults (size 105, both expansions 100) and the
  // page-number font takes the same name, while page-number numbers such as NVexpan stay 0.
  EXPECT_STREQ(read.font.FontName, Sjis("ＭＳ 明朝").c_str());
  EXPECT_EQ(read.font.FontSize, 105);
  EXPECT_EQ(read.font.Vexpan, 100);
  EXPECT_EQ(read.font.Hexpan, 100);
  EXPECT_EQ(read.layout.KinsokuTop, 0);
  EXPECT_EQ(read.layout.TabSpace, 0);
  EXPECT_STREQ(read.pageNumber.NFontName, Sjis("ＭＳ 明朝").c_str());
  EXPECT_EQ(read.pageNumber.NVexpan, 0);
  EXPECT_EQ(read.pageNumber.AreaRectStr, (platform::RECT{5, 6, 0, 0}));
  EXPECT_EQ(read.pageNumber.Start, 0);
}

TEST_F(PageStyleListTest, ReadingStopsAtAGapAndAChangeNumbersTheSectionsAgain) {
  // Sections are read from PageStyle1 upward and reading stops at the first missing number, so
  // PageStyle3 and PageStyle4 after the gap are never loaded.
  WriteFile(
      "[PageStyle1]\r\nStyleName=One\r\n\r\n[PageStyle3]\r\nStyleName=Three\r\n\r\n"
      "[PageStyle4]\r\nPaperWidth=1\r\n");
  CPageStyleList list;
  ASSERT_NE(list.Load(path_.c_str()), 0);
  EXPECT_EQ(list.GetCount(), 1);
  PageSetupBlocks style;
  // The new style takes the next number, 2, and saving writes the file from the list alone, so the
  // unread sections are gone from it.
  ASSERT_EQ(list.AddStyle("Two", style.record), 1);
  ASSERT_EQ(list.Save(path_.c_str()), 1);
  const std::string text = FileText();
  EXPECT_NE(text.find("[PageStyle1]\r\nStyleName=One\r\n"), std::string::npos);
  EXPECT_NE(text.find("[PageStyle2]\r\nStyleName=Two\r\n"), std::string::npos);
  EXPECT_EQ(text.find("Three"), std::string::npos);
  EXPECT_EQ(text.find("[PageStyle3]"), std::string::npos);

  // A section without StyleName also ends the reading, even the first one; the named section after
  // it is never reached, Load answers 0 and the styles held before are dropped.
  WriteFile("[PageStyle1]\r\nPaperWidth=1\r\n[PageStyle2]\r\nStyleName=Later\r\n");
  EXPECT_EQ(list.Load(path_.c_str()), 0) << "a section without a name ends the reading";
  EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(PageStyleListTest, NamesAreKeptOnceAndCutToSixtyThreeBytes) {
  CPageStyleList list;
  list.Load(path_.c_str());
  PageSetupBlocks style;
  EXPECT_EQ(list.AddStyle("Mine", style.record), 1);
  // A second "Mine" is refused with 0, but "mine" is taken because names compare byte for byte,
  // case included.
  EXPECT_EQ(list.AddStyle("Mine", style.record), 0);
  EXPECT_EQ(list.AddStyle("mine", style.record), 1) << "names compare exactly";
  const std::string seventy(70, 'x');
  // A 70-byte name is kept as its first 63 bytes.
  EXPECT_EQ(list.AddStyle(seventy.c_str(), style.record), 1);
  EXPECT_EQ(list.GetNameAt(2), std::string(63, 'x'));
  // 71 bytes cut to the same 63 bytes match the stored name and are refused.
  EXPECT_EQ(list.AddStyle((seventy + "y").c_str(), style.record), 0)
      << "the same name once it is cut";
  // 62 single bytes plus one two-byte character make 64 bytes; cutting at 63 would split the
  // character, so all of it goes and 62 bytes remain.
  const std::string wide = std::string(62, 'a') + Sjis("表");
  EXPECT_EQ(list.AddStyle(wide.c_str(), style.record), 1);
  EXPECT_EQ(list.GetNameAt(3), std::string(62, 'a')) << "no half character is kept";
  // Deleting answers 1 once and 0 when the name is gone; of the four styles added, three remain.
  EXPECT_EQ(list.DeleteStyle("mine"), 1);
  EXPECT_EQ(list.DeleteStyle("mine"), 0);
  EXPECT_EQ(list.GetCount(), 3);
  // Overwriting or copying a name that is not stored answers 0.
  EXPECT_EQ(list.OverwriteStyle("Gone", style.record), 0);
  EXPECT_EQ(list.CopyStyleTo("Gone", style.record), 0);
}

TEST_F(PageStyleListTest, NamesAndTextsWithQuotesOrBlanksAtTheirEndsReadBackAsTheyWere) {
  // Each text serves as name, font name and kinsoku characters, covering quotes at both ends, an
  // empty quoted pair, single quotes, an unmatched quote, inner quotes, and leading or trailing
  // blanks and tabs.
  const std::vector<std::string> texts = {"Mine",  "\"Quoted\"", "\"\"",   "'single'",
                                          " lead", "trail\t",    "\"open", "in \"side\" it"};
  CPageStyleList list;
  list.Load(path_.c_str());
  for (const std::string& text : texts) {
    PageSetupBlocks style;
    std::strcpy(style.font.FontName, text.c_str());
    std::strcpy(style.layout.KinsokuTopChars, text.c_str());
    ASSERT_EQ(list.AddStyle(text.c_str(), style.record), 1) << text;
  }
  ASSERT_EQ(list.Save(path_.c_str()), 1);
  CPageStyleList again;
  // A fresh list reads the file, so the values must survive the file and not only memory.
  ASSERT_NE(again.Load(path_.c_str()), 0);
  ASSERT_EQ(again.GetCount(), static_cast<int>(texts.size()));
  for (size_t at = 0; at < texts.size(); ++at) {
    EXPECT_EQ(again.GetNameAt(static_cast<int>(at)), texts[at]);
    PageSetupBlocks read;
    ASSERT_EQ(again.CopyStyleTo(texts[at].c_str(), read.record), 1);
    EXPECT_STREQ(read.font.FontName, texts[at].c_str());
    EXPECT_STREQ(read.layout.KinsokuTopChars, texts[at].c_str());
  }
  // A name that needs no protection is written without any added marks.
  EXPECT_NE(FileText().find("StyleName=Mine\r\n"), std::string::npos) << "plain as before";
}

TEST_F(PageStyleListTest, AStyleWithoutANameIsRefusedSoThatNoneAfterItIsLost) {
  CPageStyleList list;
  list.Load(path_.c_str());
  PageSetupBlocks style;
  // An empty or null name is refused: a nameless section ends the reading, so storing one would
  // hide every style after it in the file.
  EXPECT_EQ(list.AddStyle("", style.record), 0);
  EXPECT_EQ(list.AddStyle(nullptr, style.record), 0);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(PageStyleListTest, AFileThatCannotBeWrittenKeepsTheChangesToWrite) {
  // The folder "missing" is never created, so writing there fails.
  const std::string nowhere = platform::SystemPath(hostFolder_ + "/missing/vuzuderi.ini").value();
  CPageStyleList list;
  list.Load(nowhere.c_str());
  PageSetupBlocks style;
  ASSERT_EQ(list.AddStyle("Mine", style.record), 1);
  // A failed Save answers 0 and keeps the list dirty, so a later Save to a writable path still
  // writes the change.
  EXPECT_EQ(list.Save(nowhere.c_str()), 0);
  EXPECT_TRUE(list.IsDirty());
  EXPECT_EQ(list.Save(path_.c_str()), 1);
  EXPECT_FALSE(list.IsDirty());
}

TEST_F(PageStyleListTest, TheListSavesItselfWhenItGoes) {
  {
    // The list leaves this scope without any Save call; the style is still found in the file
    // afterwards, so destruction writes pending changes.
    CPageStyleList list;
    list.Load(path_.c_str());
    PageSetupBlocks style;
    list.AddStyle("Kept", style.record);
  }
  CPageStyleList again;
  ASSERT_NE(again.Load(path_.c_str()), 0);
  EXPECT_EQ(again.GetNameAt(0), "Kept");
}

}  // namespace
