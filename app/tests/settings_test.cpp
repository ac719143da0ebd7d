// The settings: three sources in order, only what is writable written
// back, the default page, colour patterns from the configuration file,
// companion programs, and the small text operations.
#include "app/settings.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/texts.h"
#include "app_fixture.h"
#include "platform/file_registry.h"
#include "platform/system_info.h"
#include "views/page_setup.h"

namespace {

using namespace apptest;
using namespace platform;
namespace fs = std::filesystem;

// The per-user settings key, the machine-wide defaults key and the machine key that can name the
// program folder.
constexpr char kSettings[] = "Software\\ZNT\\Lexora3\\Settings";
constexpr char kDefault[] = "Software\\ZNT\\Lexora3\\Default";
constexpr char kDirectories[] = "Software\\ZNT\\Lexora3\\Directories";

class SettingsTest : public AppWorld {
 protected:
  void SetUp() override {
    AppWorld::SetUp();
    fs::create_directories(Home() / "Documents");
    WriteFile(Home() / ".config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
  }
};

TEST_F(SettingsTest, WithNoValuesEveryValueTakesItsBuiltInDefault) {
  CLxrSettings settings;
  // LoadAll returns 0 even when no source holds any value.
  EXPECT_EQ(settings.LoadAll(), 0);
  const ProgramValues& v = settings.values;
  EXPECT_EQ(v.i_MultiBoot, 0);
  EXPECT_EQ(v.i_BootShowMaximized, 1);
  EXPECT_EQ(v.i_TBFreeCaret, 1);
  EXPECT_EQ(v.i_RecentSearchMax, 32);
  EXPECT_EQ(v.i_RecentFileMax, 16);
  EXPECT_EQ(v.i_GTB_ViewColorNumber, 2);
  EXPECT_EQ(v.i_GTB_ImeColorNumber, 3);
  EXPECT_STREQ(v.i_DocumentDir, "C:\\Documents\\") << "the documents folder with a backslash";
  EXPECT_STREQ(v.i_TemplateDir, "");
  EXPECT_EQ(v.s_DefKsenSize3, 15);
  EXPECT_STREQ(v.s_TemplateFilter, kTemplateFilterDefault);
  EXPECT_EQ(v.s_BootMouseMove, 1);

  // View pattern 2 (白黒反転): black paper, white text; IME pattern 3 (黒黄).
  const DisplayDefaults& d = settings.display;
  // Colours are packed with red in the low byte and blue in the high byte; black and white read
  // the same either way.
  EXPECT_EQ(d.view.colours.display.background, 0x000000u);
  EXPECT_EQ(d.view.colours.display.text, 0xFFFFFFu);
  EXPECT_EQ(d.view.colours.display.minchoAsGothic, 1);
  EXPECT_EQ(d.view.colours.display.marks, 1);
  EXPECT_EQ(d.view.desk, GetSysColor(COLOR_APPWORKSPACE));
  EXPECT_EQ(d.view.pageBorder, GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(d.view.marks, GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(d.view.shadow, GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(d.ruler.text, 0xFFFFFFu);
  EXPECT_EQ(d.ruler.background, 0x000000u);

  const EditingDefaults& e = settings.editing;
  EXPECT_EQ(e.options.enterOption, 0);
  EXPECT_EQ(e.options.options.options[0], 1) << "free caret";
  EXPECT_EQ(e.options.options.options[2], 1) << "always on, never stored";
  EXPECT_EQ(e.options.options.pageJumpStep, 5);
  EXPECT_EQ(e.options.reconversion, 1);
  EXPECT_EQ(e.ime.closeImeAfterComposition, 0);
  // 0x00FFFF has the red and green bytes full and blue empty, which under that packing is yellow.
  const uint32_t kYellow = 0x00FFFF;
  const uint32_t kBlack = 0;
  EXPECT_EQ(e.ime.clauses[0].text, kYellow);
  EXPECT_EQ(e.ime.clauses[0].background, kBlack);
  EXPECT_EQ(e.ime.clauses[1].text, kBlack);
  EXPECT_EQ(e.ime.clauses[1].background, kYellow);
  EXPECT_EQ(e.ime.clauses[2].text, kYellow);
  EXPECT_EQ(e.ime.clauses[3].background, kYellow);
  // Underline alternates: clauses 0 and 2 are underlined, clauses 1 and 3 are not.
  for (int clause = 0; clause < 4; ++clause)
    EXPECT_EQ(e.ime.clauses[clause].underline, clause % 2 == 0 ? 1 : 0) << clause;

  EXPECT_EQ(settings.voice.speechOn, 1);
  EXPECT_EQ(settings.voice.soundOn, 1);
  // Every voice mask bit is set except bit 0.
  EXPECT_EQ(static_cast<uint32_t>(settings.voice.voiceMask), 0xFFFFFFFEu);
  EXPECT_EQ(static_cast<uint32_t>(settings.voice.beepMask), 0xFFFFFFFFu);
}

TEST_F(SettingsTest, PerUserWinsOverMachineWideWhichWinsOverBuiltIn) {
  Registry().WriteDword(kUser, kSettings, "i_MultiBoot", 1);
  Registry().WriteDword(kMachine, kDefault, "i_MultiBoot", 0);
  Registry().WriteDword(kMachine, kDefault, "i_BackupFile", 0);
  // Both values are wider than their fields; the high bytes are dropped on load rather than the
  // value being refused.
  Registry().WriteDword(kUser, kSettings, "i_GTB_ViewColorNumber", 0x10002);
  Registry().WriteDword(kUser, kSettings, "i_TBFreeCaret", 0x102);
  Registry().WriteString(kMachine, kDefault, "s_TemplateFilter", "*.lxc||");
  Registry().WriteString(kUser, kSettings, "i_DocumentDir", "C:\\Mine");
  // Stored names differ from the field names: wpdDocEditMark feeds the display marks,
  // wpvDocBeepMask the beep mask and s_wpdDocColPaper the view background.
  Registry().WriteDword(kMachine, kDefault, "wpdDocEditMark", 0);
  Registry().WriteDword(kUser, kSettings, "wpvDocBeepMask", 0x1D00);
  Registry().WriteDword(kUser, kSettings, "s_wpdDocColPaper", 0x123456);
  // Loading still reads the machine values with that hive read-only.
  Registry().SetMachineReadOnly(true);
  CLxrSettings settings;
  settings.LoadAll();
  EXPECT_EQ(settings.values.i_MultiBoot, 1) << "per user";
  EXPECT_EQ(settings.values.i_BackupFile, 0) << "machine-wide";
  EXPECT_EQ(settings.values.i_BootShowMaximized, 1) << "built in";
  EXPECT_EQ(settings.values.i_GTB_ViewColorNumber, 2) << "0x10002 narrowed to 2 bytes";
  EXPECT_EQ(settings.values.i_TBFreeCaret, 2) << "0x102 narrowed to 1 byte";
  EXPECT_STREQ(settings.values.s_TemplateFilter, "*.lxc||");
  // A folder stored without a trailing backslash is given one on load.
  EXPECT_STREQ(settings.values.i_DocumentDir, "C:\\Mine\\");
  EXPECT_EQ(settings.display.view.colours.display.marks, 0);
  EXPECT_EQ(settings.voice.beepMask, 0x1D00);
  EXPECT_EQ(settings.display.view.colours.display.background, 0x123456u);
}

TEST_F(SettingsTest, ANumberStoredAsTextCountsAsMissing) {
  // Text where a number is expected is skipped as if absent, so the machine's 12 is used, not 8
  // and not the built-in 16.
  Registry().WriteString(kUser, kSettings, "i_RecentFileMax", "8");
  Registry().WriteDword(kMachine, kDefault, "i_RecentFileMax", 12);
  // The reverse case: a number stored for a string setting leaves the built-in empty string.
  Registry().WriteDword(kUser, kSettings, "i_TemplateDir", 5);
  CLxrSettings settings;
  settings.LoadAll();
  EXPECT_EQ(settings.values.i_RecentFileMax, 12) << "the next source";
  EXPECT_STREQ(settings.values.i_TemplateDir, "") << "a string field takes no number";
}

TEST_F(SettingsTest, DetailedReadingChangesTheVoiceMasksDefault) {
  Registry().WriteDword(kUser, kSettings, "i_YomiDetail", 1);
  CLxrSettings settings;
  settings.LoadAll();
  // Compared with the usual 0xFFFFFFFE, the 0xC0 bits of the low byte are cleared.
  EXPECT_EQ(static_cast<uint32_t>(settings.voice.voiceMask), 0xFFFFFF3Eu);
}

TEST_F(SettingsTest, SavingWritesOnlyWhatIsWritableToThePerUserKey) {
  Registry().WriteString(kMachine, kDefault, "s_TemplateFilter", "*.lxc||");
  Registry().WriteDword(kMachine, kDefault, "s_DefKesenColumn", 9);
  Registry().SetMachineReadOnly(true);
  {
    CLxrSettings settings;
    settings.LoadAll();
    // One change of each kind: a plain value, a toolbar flag, an editing option stored as
    // wpeDocTabPages and a voice mask stored as wpvDocVoiceMask.
    settings.values.i_RecentFileMax = 20;
    settings.values.i_TBCellGuide = 0;
    settings.editing.options.options.pageJumpStep = 7;
    settings.voice.voiceMask = 0x0F;
    settings.SaveAll();
  }
  EXPECT_EQ(Registry().ReadDword(kUser, kSettings, "i_RecentFileMax"), 20u);
  EXPECT_EQ(Registry().ReadDword(kUser, kSettings, "i_TBCellGuide"), 0u);
  EXPECT_EQ(Registry().ReadDword(kUser, kSettings, "wpeDocTabPages"), 7u);
  EXPECT_EQ(Registry().ReadDword(kUser, kSettings, "wpvDocVoiceMask"), 0x0Fu);
  // A value left at its default is written too, so SaveAll writes the whole writable set, not only
  // what changed.
  EXPECT_EQ(Registry().ReadString(kUser, kSettings, "i_DocumentDir"), "C:\\Documents\\");
  // None of these read-only settings reaches the per-user key, even though machine-wide or
  // built-in values were loaded for them.
  for (const char* readOnly : {"s_TemplateFilter", "s_DefKesenColumn", "i_TemplateDir",
                               "s_wpdDocColPaper", "s_wpeImeColText1", "s_wpeImeUnder4"})
    EXPECT_FALSE(Registry().ReadValue(kUser, kSettings, readOnly)) << readOnly;
  // A second load still sees the machine's values, since no per-user copy shadows them.
  CLxrSettings again;
  again.LoadAll();
  EXPECT_STREQ(again.values.s_TemplateFilter, "*.lxc||") << "the machine-wide value stays in force";
  EXPECT_EQ(again.values.s_DefKesenColumn, 9);
  EXPECT_EQ(again.values.i_RecentFileMax, 20);
}

TEST_F(SettingsTest, SingleWritesGoToThePerUserKeyMadeWhenMissing) {
  CLxrSettings settings;
  // The per-user settings key does not exist yet; the write creates it.
  EXPECT_EQ(settings.WriteNumberSetting("i_ScreenZoom", 1), ERROR_SUCCESS);
  EXPECT_EQ(settings.WriteStringSetting("i_DocumentDir", "C:\\x\\"), ERROR_SUCCESS);
  EXPECT_EQ(Registry().ReadDword(kUser, kSettings, "i_ScreenZoom"), 1u);
  int32_t zoom = 0;
  // The value is found when reading the per-user source alone, and missing when reading the
  // machine source alone.
  EXPECT_EQ(settings.ReadSetting("i_ScreenZoom", &zoom, 4, 1, kPerUserSource), 0);
  EXPECT_EQ(zoom, 1);
  EXPECT_EQ(settings.ReadSetting("i_ScreenZoom", &zoom, 4, 1, kMachineSource), kSettingMissing);
  // With creating keys and setting values refused under the user's Software key, the write fails
  // with kSettingMissing rather than a system error code.
  ScopedRegistryRefusal refusal(HKEY_CURRENT_USER, "Software", KEY_CREATE_SUB_KEY | KEY_SET_VALUE);
  EXPECT_EQ(settings.WriteNumberSetting("i_ScreenZoom", 0), kSettingMissing);
}

TEST_F(SettingsTest, TheProgramFolderIsTheExecutablesUnlessTheDirectoriesKeyNamesOne) {
  {
    CLxrSettings settings;
    // In this environment the program file's folder is D:\, set before LoadAll and kept by it.
    EXPECT_STREQ(settings.programFolder, "D:\\") << "whatever the program file is called";
    char path[MAX_PATH];
    GetModuleFileName(nullptr, path, sizeof path);
    EXPECT_EQ(settings.programPath, path);
    settings.LoadAll();
    EXPECT_STREQ(settings.programFolder, "D:\\");
  }
  // A ProductDir in the machine's Directories key replaces the program folder on load, with a
  // backslash added.
  Registry().WriteString(kMachine, kDirectories, "ProductDir", "C:\\Lexora");
  CLxrSettings settings;
  settings.LoadAll();
  EXPECT_STREQ(settings.programFolder, "C:\\Lexora\\");
}

TEST_F(SettingsTest, ColourPatternsComeFromTheConfigurationFile) {
  // 紺白 over view row 0; a value that does not parse; a name too long;
  // IME row 2.
  const std::string longName(70, 'n');
  // Written in the program folder, with CRLF line ends.
  WriteFile(Program() / "LXRD3.INI",
            "[Color]\r\nViewColorPattern1=(0,0,128)(255,255,255)\x8D\xAE\x94\x92\r\n"
            "ViewColorPattern2=(0,0)(1,1,1)bad\r\n"
            "ViewColorPattern3=(1,2,3)(4,5,6)" +
                longName +
                "\r\n"
                "ViewColorPattern4=(1,2,300)(4,5,6)range\r\n"
                "ImeColorPattern3=(16,32,48)(0,0,0)Mine\r\n");
  // View row 0 and IME row 2 are the rows in force, so their values from the file reach the
  // display and IME colours.
  Registry().WriteDword(kUser, kSettings, "i_GTB_ViewColorNumber", 0);
  Registry().WriteDword(kUser, kSettings, "i_GTB_ImeColorNumber", 2);
  CLxrSettings settings;
  settings.LoadAll();
  // (0,0,128) packs as 0x800000, red in the low byte and blue in the high byte; likewise (1,2,3)
  // gives 0x030201.
  const ColorPattern& navy = settings.viewPatterns[0];
  EXPECT_STREQ(navy.name, "\x8D\xAE\x94\x92");
  EXPECT_EQ(navy.first, 0x800000u);
  EXPECT_EQ(navy.second, 0xFFFFFFu);
  const ViewColorPatterns builtIn = BuiltInViewPatterns();
  // The row with only two numbers in its first colour is not taken, so the built-in row stays.
  EXPECT_STREQ(settings.viewPatterns[1].name, builtIn[1].name) << "kept";
  EXPECT_EQ(settings.viewPatterns[1].first, builtIn[1].first);
  // A 70-character name is kept to its first 63 characters, and its colours are still taken.
  EXPECT_EQ(std::string(settings.viewPatterns[2].name), longName.substr(0, 63));
  EXPECT_EQ(settings.viewPatterns[2].first, 0x030201u);
  EXPECT_STREQ(settings.viewPatterns[3].name, builtIn[3].name) << "300 is no colour component";
  EXPECT_EQ(settings.display.view.colours.display.background, 0x800000u) << "row 0 in force";
  // (16,32,48) gives 0x302010, which becomes clause 0's background.
  EXPECT_EQ(settings.imePatterns[2].first, 0x302010u);
  EXPECT_EQ(settings.editing.ime.clauses[0].background, 0x302010u);
}

TEST_F(SettingsTest, APatternNumberOutsideItsTableTakesRowZero) {
  // 9 and 0xFFFF lie outside their tables; both are stored back as 0, not merely used as 0.
  Registry().WriteDword(kUser, kSettings, "i_GTB_ViewColorNumber", 9);
  Registry().WriteDword(kUser, kSettings, "i_GTB_ImeColorNumber", 0xFFFF);
  CLxrSettings settings;
  settings.LoadAll();
  EXPECT_EQ(settings.values.i_GTB_ViewColorNumber, 0);
  EXPECT_EQ(settings.values.i_GTB_ImeColorNumber, 0);
  // Row 0 of the view table takes the system window colour; row 0 of the IME table gives clause 0
  // a white background.
  EXPECT_EQ(settings.display.view.colours.display.background, GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(settings.editing.ime.clauses[0].background, 0xFFFFFFu);
}

TEST_F(SettingsTest, CompanionProgramsAreFoundInEitherHive) {
  // The folder has no trailing backslash; the path joins ProductDir and ProductFile with one
  // added.
  Registry().WriteString(kMachine, "Software\\ZNT\\Admora\\Directories", "ProductDir", "C:\\Adm");
  Registry().WriteString(kMachine, "Software\\ZNT\\Admora\\Directories", "ProductFile", "adm.exe");
  // A product key may sit in the user hive as well as in the machine hive.
  Registry().WriteString(kUser, "Software\\ZNT\\Glossan\\Directories", "ProductDir", "C:\\Glo\\");
  Registry().WriteString(kUser, "Software\\ZNT\\Voxtera\\Directories", "ProductDir", "C:\\Vox");
  fs::create_directories(Home() / "Vox");
  CLxrSettings settings;
  settings.LoadAll();
  EXPECT_EQ(settings.systemManagementPath, "C:\\Adm\\adm.exe");
  EXPECT_EQ(settings.dictionaryPath, "C:\\Glo\\") << "the folder alone";
  EXPECT_EQ(settings.voiceInputPath, "") << "no key";
  // The compiler path is set only when the file exists in that folder, so the next LoadAll after
  // the file appears fills it in.
  EXPECT_EQ(settings.dictionaryCompilerPath, "") << "no MYOMIJI.exe there";
  WriteFile(Home() / "Vox" / "MYOMIJI.exe", "");
  settings.LoadAll();
  EXPECT_EQ(settings.dictionaryCompilerPath, "C:\\Vox\\MYOMIJI.exe");
  // ReadProductDirectory returns the named value as stored, without joining it to the folder.
  EXPECT_EQ(settings.ReadProductDirectory("Software\\ZNT\\Admora\\Directories",
                                          CLxrSettings::kProductFile),
            "adm.exe");
}

// Installed, the program finds the reader's dictionary compiler beside
// itself through the defaults shipped with it, so the settings menu's
// command that edits the reader's dictionary is there to use.
TEST_F(SettingsTest, TheShippedDefaultsFindTheReadersDictionaryCompilerInTheProgramFolder) {
  // A copy of the shipped machine defaults, so the settings read them as an installed program
  // would.
  const std::string machine = (Program() / "machine-registry.txt").string();
  WriteFile(machine, ReadFile(LEXORA_MACHINE_DEFAULTS));
  // FileRegistry takes the per-user file and the machine file; ScopedRegistry puts it in place for
  // the settings below.
  FileRegistry registry(DefaultUserRegistryPath(), machine);
  ScopedRegistry scoped(registry);
  CLxrSettings settings;
  settings.LoadAll();
  EXPECT_EQ(settings.dictionaryCompilerPath, "") << "no compiler there";
  WriteFile(Program() / "MYOMIJI.exe", "");
  settings.LoadAll();
  EXPECT_EQ(settings.dictionaryCompilerPath, "D:\\MYOMIJI.exe");
}

TEST_F(SettingsTest, PageDefaultsFillTheRecordAndGoBackFromIt) {
  PageSetupPaper paper;
  PageSetupFont font;
  PageSetupLayout layout;
  PageSetupPageNumber number;
  // The three leading numbers are not kept: ReadPageDefaults overwrites paperId, paperSource and
  // orientation, as the checks below show.
  PageSetupRecord record{1, 2, 1, {}, &paper, &font, &layout, &number};
  CLxrSettings settings;
  // Neither source holds page values, so each field takes its built-in value.
  settings.ReadPageDefaults(record, kBothSources);
  EXPECT_EQ(paper.PaperWidth, 2100);
  EXPECT_EQ(paper.MarginRight, 300);
  EXPECT_STREQ(font.FontName, kDefaultFaceName);
  EXPECT_EQ(font.FontSize, 105);
  EXPECT_EQ(layout.Chars, 80);
  EXPECT_EQ(layout.KinsokuTop, -1);
  EXPECT_STREQ(layout.KinsokuTopChars, kKinsokuTopDefault);
  EXPECT_STREQ(layout.KinsokuEndChars, kKinsokuEndDefault);
  EXPECT_STREQ(number.NFontName, kDefaultFaceName);
  EXPECT_EQ(number.NFontSize, 105);
  EXPECT_EQ(number.NVexpan, 100);
  EXPECT_EQ(number.AreaRectStr, (RECT{300, 2700, 1800, 2900}));
  EXPECT_EQ(number.ParaArrange, 2);
  EXPECT_EQ(number.OutForm, 1);
  EXPECT_EQ(record.paperId, 0xFFFF);
  EXPECT_EQ(record.paperSource, -1);
  EXPECT_EQ(record.orientation, -1);

  // One change in each block, including a font name with a two-byte character and a rectangle with
  // a negative part.
  paper.PaperWidth = 1820;
  layout.Lines = 0x1234;
  font.Bold = 1;
  std::strcpy(number.NFontName, "\x95\x5C");
  number.AreaRectStr = RECT{1, -2, 3, 4};
  // Mode 1 writes the blocks to the per-user key and returns 1; the rectangle is stored as
  // comma-separated text.
  EXPECT_EQ(settings.PageDefaultsCallback(record, 1), 1);
  EXPECT_EQ(Registry().ReadDword(kUser, kSettings, "wppPapPaperWidth"), 1820u);
  EXPECT_EQ(Registry().ReadDword(kUser, kSettings, "wppBunLines"), 0x1234u);
  EXPECT_EQ(Registry().ReadString(kUser, kSettings, "wppPagAreaRectStr"), "1,-2,3,4");

  PageSetupPaper paper2;
  PageSetupFont font2;
  PageSetupLayout layout2;
  PageSetupPageNumber number2;
  PageSetupRecord again{0, 0, 1, {}, &paper2, &font2, &layout2, &number2};
  // Read from the per-user source alone, each change comes back, with the rectangle parsed from
  // its text.
  settings.ReadPageDefaults(again, kPerUserSource);
  EXPECT_EQ(paper2.PaperWidth, 1820);
  EXPECT_EQ(layout2.Lines, 0x1234);
  EXPECT_EQ(font2.Bold, 1);
  EXPECT_STREQ(number2.NFontName, "\x95\x5C");
  EXPECT_EQ(number2.AreaRectStr, (RECT{1, -2, 3, 4}));

  Registry().WriteDword(kMachine, kDefault, "wppPapPaperWidth", 2570);
  // Mode 2 refills the blocks from the machine key alone. Its 2570 is taken, while Lines, which
  // has no machine value, falls back to the built-in 40 even though the per-user key holds 0x1234.
  EXPECT_EQ(settings.PageDefaultsCallback(again, 2), 1) << "refilled from the machine key";
  EXPECT_EQ(paper2.PaperWidth, 2570);
  EXPECT_EQ(layout2.Lines, 40) << "the per-user value is not read";
}

// A stored default page with no room for text: what leaves no room takes
// its built-in value, and the rest of the page is kept as stored.
TEST_F(SettingsTest, ADefaultPageWithNoRoomForTextTakesTheBuiltInValuesThatLeaveNone) {
  // Each case gives the stored value under test, then the width, left margin, characters, lines
  // and both indents expected after loading.
  struct Case {
    const char* name;
    uint32_t value;
    int32_t width, marginLeft;
    int chars, lines, indent1, indentEnd;
  };
  // Stored with each case: a paper 1000 wide, 60 characters, a first
  // indent of 2 and an end indent of 1.
  for (const Case& c : std::vector<Case>{{"wppPapPaperWidth", 0xFFFFFFFF, 2100, 300, 60, 40, 2, 1},
                                         {"wppPapMarginLeft", 0x7FFFFFFF, 2100, 300, 60, 40, 2, 1},
                                         {"wppPapMarginLeft", 700, 2100, 300, 60, 40, 2, 1},
                                         {"wppPapMarginLeft", 600, 1000, 600, 60, 40, 2, 1},
                                         {"wppBunChars", 0, 1000, 300, 80, 40, 2, 1},
                                         {"wppBunChars", 3, 1000, 300, 3, 40, 0, 0},
                                         {"wppBunLines", 0, 1000, 300, 60, 40, 2, 1},
                                         {"wppBunIndent1", 0xFFFF, 1000, 300, 60, 40, 0, 0},
                                         {"wppBunIndentEnd", 0x7FFF, 1000, 300, 60, 40, 0, 0}}) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.value));
    // The base page is rewritten each time because the previous case may have replaced one of
    // these entries; the case's own value then goes over it.
    Registry().WriteDword(kUser, kSettings, "wppPapPaperWidth", 1000);
    Registry().WriteDword(kUser, kSettings, "wppBunChars", 60);
    Registry().WriteDword(kUser, kSettings, "wppBunIndent1", 2);
    Registry().WriteDword(kUser, kSettings, "wppBunIndentEnd", 1);
    Registry().WriteDword(kUser, kSettings, c.name, c.value);
    PageSetupBlocks page;
    CLxrSettings settings;
    // With the built-in right margin of 300, paper 1000 and left margin 600 leave 100 for text, so
    // both are kept. A left margin of 700 leaves 0, so width and margin go back to 2100 and 300,
    // as they do for 0xFFFFFFFF or 0x7FFFFFFF. Indents of 2 and 1 fill a 3-character line, so both
    // indents drop to 0 and the 3 stays. Zero characters or zero lines take 80 or 40.
    settings.ReadPageDefaults(page.record, kBothSources);
    EXPECT_EQ(page.paper.PaperWidth, c.width);
    EXPECT_EQ(page.paper.MarginLeft, c.marginLeft);
    EXPECT_EQ(page.layout.Chars, c.chars);
    EXPECT_EQ(page.layout.Lines, c.lines);
    EXPECT_EQ(page.layout.Indent1, c.indent1);
    EXPECT_EQ(page.layout.IndentEnd, c.indentEnd);
    // Deleting only the case's value leaves the base entries for the next case to overwrite.
    Registry().DeleteValue(kUser, kSettings, c.name);
  }
}

// Parts 1 to 6 are drive, directory, drive with directory, file name, name with extension, and
// extension. Parts 0 and 7 lie outside and give empty text, as does a null path.
TEST(SettingsTextTest, PathPartsOneToSix) {
  const char* path = "C:\\a\\b.txt";
  const char* expected[] = {"", "C:", "\\a\\", "C:\\a\\", "b", "b.txt", ".txt", ""};
  for (int part = 0; part <= 7; ++part)
    EXPECT_EQ(SplitPathPart(path, part), expected[part]) << part;
  EXPECT_EQ(SplitPathPart(nullptr, 1), "");
  // A directory holding a two-byte character comes back whole.
  EXPECT_EQ(SplitPathPart("C:\\\x95\x5C\\x.lxc", 2), "\\\x95\x5C\\");
}

TEST(SettingsTextTest, RectangleTextGoesBothWays) {
  RECT rect{9, 9, 9, 9};
  // Four comma-separated integers fill left, top, right and bottom, in that order.
  EXPECT_TRUE(ParseRectText(rect, "300,2700,1800,2900"));
  EXPECT_EQ(rect, (RECT{300, 2700, 1800, 2900}));
  // Three numbers are refused without touching the output.
  EXPECT_FALSE(ParseRectText(rect, "1,2,3"));
  EXPECT_EQ(rect, (RECT{300, 2700, 1800, 2900})) << "left as it was";
  // Negative parts are written with their sign and no spaces.
  EXPECT_EQ(FormatRectText(RECT{-1, 0, 2, 3}), "-1,0,2,3");
}

TEST(SettingsTextTest, CharacterSizeRowsAreFoundByKindAndExpansions) {
  struct Case {
    int kind, vertical, horizontal, row;
  };
  // Kind 0 at 0 by 0 finds the same row as at 100 by 100. At 150 in one direction it picks row 1
  // or 2 depending on which direction, at 150 both ways row 3, and at 200 both ways row 4. Kinds 1
  // and 3 at 50 find rows 5 and 6. Pairs that match no row, such as kind 1 at 100 or kind 0 at 120
  // by 100, give -1.
  for (const Case& c :
       {Case{0, 100, 100, 0}, Case{0, 0, 0, 0}, Case{0, 150, 0, 1}, Case{0, 100, 150, 2},
        Case{0, 150, 150, 3}, Case{0, 200, 200, 4}, Case{1, 50, 50, 5}, Case{3, 50, 50, 6},
        Case{1, 100, 100, -1}, Case{0, 120, 100, -1}})
    EXPECT_EQ(FindCharSizeRow(c.kind, c.vertical, c.horizontal), c.row)
        << c.kind << " " << c.vertical << " " << c.horizontal;
  EXPECT_STREQ(kCharSizeTable[3].spoken, "\x82\x51\x94\x7B\x8A\x70");  // ２倍角
}

// Two runs of the program, each with the registry it keeps between runs.
class SettingsFileTest : public AppWorld {};

TEST_F(SettingsFileTest, SettingsWrittenByOneRunAreReadByTheNext) {
  const std::string machine = (Program() / "machine-registry.txt").string();
  // The machine defaults file holds one value, which the first run must see.
  WriteFile(machine,
            "[Software\\ZNT\\Lexora3\\Default]\n"
            "s_DefKesenLines=dword:00000006\n");
  // The first run is a child process, so nothing it holds in memory reaches the second run; only
  // the files do.
  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  // The inner scope closes before _exit, which runs no destructors, so the settings and registry
  // are destroyed first. The exit status carries the one check the child made.
  if (writer == 0) {
    int failed = 0;
    {
      FileRegistry registry(DefaultUserRegistryPath(), machine);
      ScopedRegistry scoped(registry);
      CLxrSettings settings;
      settings.LoadAll();
      failed |= settings.values.s_DefKesenLines != 6;
      settings.values.i_ScreenRuler = 0;
      settings.values.i_GTB_ViewColorNumber = 5;
      std::strcpy(settings.values.i_DocumentDir, "C:\\\x95\x5C\\");
      settings.voice.speechOn = 0;
      settings.SaveAll();
    }
    _exit(failed);
  }
  int status = 0;
  ASSERT_EQ(waitpid(writer, &status, 0), writer);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the first run read the machine defaults file";

  // The per-user registry file lives under the home folder's .config.
  const fs::path file = Home() / ".config" / "lexora" / "registry.txt";
  ASSERT_TRUE(fs::exists(file));
  EXPECT_NE(ReadFile(file).find("\xE8\xA1\xA8"), std::string::npos) << "UTF-8 in the file";

  FileRegistry registry(DefaultUserRegistryPath(), machine);
  ScopedRegistry scoped(registry);
  CLxrSettings settings;
  settings.LoadAll();
  EXPECT_EQ(settings.values.i_ScreenRuler, 0);
  EXPECT_EQ(settings.values.i_GTB_ViewColorNumber, 5);
  EXPECT_STREQ(settings.values.i_DocumentDir, "C:\\\x95\x5C\\");
  EXPECT_EQ(settings.voice.speechOn, 0);
  // The view colours follow from the saved pattern number 5.
  EXPECT_EQ(settings.display.view.colours.display.background, 0x000000u) << "pattern 5, 黒緑";
  EXPECT_EQ(settings.display.view.colours.display.text, 0x00FF00u);
  EXPECT_EQ(settings.values.s_DefKesenLines, 6);
}

// A settings file damaged between runs: a garbage line, a number kept as
// text, a number with too many digits and a last line cut short. The
// next run takes the defaults for those and keeps every other setting.
TEST_F(SettingsFileTest, ADamagedFileKeepsItsGoodSettingsAndTheBadTakeTheirDefaults) {
  const std::string machine = (Program() / "machine-registry.txt").string();
  {
    FileRegistry registry(DefaultUserRegistryPath(), machine);
    ScopedRegistry scoped(registry);
    CLxrSettings settings;
    settings.LoadAll();
    // Each value is set away from its default, so a return to the default shows which line was
    // damaged.
    settings.values.i_ScreenRuler = 0;
    settings.values.i_RecentFileMax = 9;
    settings.values.i_BackupFile = 0;
    settings.values.i_GTB_ViewColorNumber = 5;
    settings.voice.speechOn = 0;
    settings.SaveAll();
  }
  const fs::path file = Home() / ".config" / "lexora" / "registry.txt";
  std::string text = ReadFile(file);
  struct Damage {
    std::string line, into;
  };
  // i_BackupFile becomes a string, the view pattern gets nine digits, garbage bytes and a newline
  // go in before the i_MultiBoot line, and the speech line is removed.
  for (const Damage& damage :
       {Damage{"i_BackupFile=dword:00000000\n", "i_BackupFile=string:no\n"},
        Damage{"i_GTB_ViewColorNumber=dword:00000005\n", "i_GTB_ViewColorNumber=dword:123456789\n"},
        Damage{"i_MultiBoot=", "\x01\xFF\xFEgarbage\ni_MultiBoot="},
        Damage{"wpvDocVoiceOut=dword:00000000\n", ""}}) {
    const size_t at = text.find(damage.line);
    ASSERT_NE(at, std::string::npos) << damage.line;
    text.replace(at, damage.line.size(), damage.into);
  }
  // The speech line comes back at the end of the file, cut short and with no newline.
  WriteFile(file, text + "wpvDocVoiceOut=dwo");

  // Loading the damaged file writes to stderr; capturing the output keeps the test quiet, and the
  // text is dropped.
  testing::internal::CaptureStderr();
  FileRegistry registry(DefaultUserRegistryPath(), machine);
  testing::internal::GetCapturedStderr();
  ScopedRegistry scoped(registry);
  CLxrSettings settings;
  settings.LoadAll();
  // Untouched lines keep the saved 0 and 9, while the three damaged values take the built-in 1, 2
  // and 1.
  EXPECT_EQ(settings.values.i_ScreenRuler, 0);
  EXPECT_EQ(settings.values.i_RecentFileMax, 9);
  EXPECT_EQ(settings.values.i_BackupFile, 1);
  EXPECT_EQ(settings.values.i_GTB_ViewColorNumber, 2);
  EXPECT_EQ(settings.voice.speechOn, 1);
}

}  // namespace
