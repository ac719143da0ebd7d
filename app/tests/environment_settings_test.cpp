// The environment settings as their dialogs see them: each dialog's value
// made from the settings and taken back into them, with the voice and
// beep masks and the chosen pattern's colours that follow; and the
// commands from the main frame, answered by keys, changing the settings
// and the open view on OK only.
#include "app/environment_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/app_ids.h"
#include "app/guide_messages.h"
#include "dialogs/display_settings_dlg.h"
#include "dialogs/file_edit_settings_dlg.h"
#include "dialogs/option_soft_dlg.h"
#include "dialogs/reading_settings_dlg.h"
#include "framework/cmd_ui.h"
#include "platform/button.h"
#include "platform/combo_box.h"
#include "platform/dialog.h"
#include "platform/fake_input_method.h"
#include "platform/system_info.h"
#include "program_fixture.h"
#include "views/wp_view.h"

namespace apptest {
namespace {

using speech_test::Hex;

// ---- The values each dialog is given and gives back

TEST(EnvironmentSettingsValues, ReadingFlagsComeFromTheSettingsAndSetTheVoiceMask) {
  // By these cases, detailed reading on clears bit 0x40 and paragraph format on clears 0x80, and
  // each one off sets its bit. For example, 0xFFFFFFFE with both on becomes 0xFFFFFF3E, and 0x1
  // with both off becomes 0xC1.
  const struct {
    uint32_t flags;
    int32_t maskBefore;
    int32_t maskAfter;
  } cases[] = {
      // Detailed reading and paragraph format both on: both bits cleared.
      {kReadDetail | kReadLinePara, static_cast<int32_t>(0xFFFFFFFE),
       static_cast<int32_t>(0xFFFFFF3E)},
      // Both off: both set, nothing else touched.
      {kReadCellGuide, 0x1, 0xC1},
      {kReadDetail | kReadDetailDiff, 0xC0, 0x80},
      {kReadLinePara | kReadDetailFont, 0x0, 0x40},
  };
  for (const auto& c : cases) {
    CLxrSettings settings;
    settings.voice.voiceMask = c.maskBefore;
    // Each flag also lands in its own value field, and ReadingFlagsOf builds the same flags back
    // from those fields.
    TakeReadingFlags(settings, c.flags);
    EXPECT_EQ(settings.voice.voiceMask, c.maskAfter) << std::hex << c.flags;
    EXPECT_EQ(settings.values.i_TBCellGuide, (c.flags & kReadCellGuide) != 0);
    EXPECT_EQ(settings.values.i_YomiDetail, (c.flags & kReadDetail) != 0);
    EXPECT_EQ(settings.values.i_YomiDetailDiff, (c.flags & kReadDetailDiff) != 0);
    EXPECT_EQ(settings.values.i_YomiDetailFont, (c.flags & kReadDetailFont) != 0);
    EXPECT_EQ(settings.values.i_YomiLinePara, (c.flags & kReadLinePara) != 0);
    EXPECT_EQ(ReadingFlagsOf(settings), c.flags) << "read back as given";
  }
}

TEST(EnvironmentSettingsValues, TheDraftSwitchIsTheNormalScreenStyleInverted) {
  // The draft flag is packed exactly when screenStyle is 0: style 0 with pattern 0 and all else
  // off packs as pattern 0 with the draft flag alone.
  const struct {
    int32_t screenStyle;
    uint8_t fontConv;
    int32_t maximized;
    uint8_t marks;
    int16_t pattern;
    uint32_t packed;
  } cases[] = {
      {0, 0, 0, 0, 0, PackPatternValue(0, kDisplayDraft)},
      {1, 1, 0, 0, 3, PackPatternValue(3, kDisplayFontConv)},
      {1, 0, 1, 1, 8, PackPatternValue(8, kDisplayBootMaximized | kDisplayEditMark)},
      {0, 1, 1, 1, 2,
       PackPatternValue(
           2, kDisplayFontConv | kDisplayBootMaximized | kDisplayDraft | kDisplayEditMark)},
  };
  for (const auto& c : cases) {
    CLxrSettings settings;
    settings.values.i_ScreenStyle = c.screenStyle;
    settings.display.view.colours.display.minchoAsGothic = c.fontConv;
    settings.values.i_BootShowMaximized = c.maximized;
    settings.display.view.colours.display.marks = c.marks;
    settings.values.i_GTB_ViewColorNumber = c.pattern;
    EXPECT_EQ(DisplayValueOf(settings), c.packed);

    CLxrSettings taken;
    // The target starts with the opposite style, so the check shows that TakeDisplayValue writes
    // the style rather than leaving it.
    taken.values.i_ScreenStyle = c.screenStyle == 0 ? 1 : 0;
    TakeDisplayValue(taken, c.packed);
    EXPECT_EQ(taken.values.i_ScreenStyle, c.screenStyle);
    EXPECT_EQ(taken.display.view.colours.display.minchoAsGothic, c.fontConv);
    EXPECT_EQ(taken.values.i_BootShowMaximized, c.maximized);
    EXPECT_EQ(taken.display.view.colours.display.marks, c.marks);
    EXPECT_EQ(taken.values.i_GTB_ViewColorNumber, c.pattern);
    // The pattern index picks a colour pair: first colours the view's and ruler's background,
    // second their text.
    const ColorPattern& chosen = taken.viewPatterns[static_cast<size_t>(c.pattern)];
    EXPECT_EQ(taken.display.view.colours.display.background, chosen.first);
    EXPECT_EQ(taken.display.ruler.background, chosen.first);
    EXPECT_EQ(taken.display.view.colours.display.text, chosen.second);
    EXPECT_EQ(taken.display.ruler.text, chosen.second);
  }
}

TEST(EnvironmentSettingsValues, AnImePatternColoursTheClausesAlternately) {
  CLxrSettings settings;
  // Pattern 2 gets known colours so the clause colouring can be traced.
  settings.imePatterns[2].first = platform::RGB(1, 2, 3);
  settings.imePatterns[2].second = platform::RGB(4, 5, 6);
  // kImeAutoOff sets closing after composition, kImeUndoReconvert sets reconversion, and with no
  // boot flag start-up input stays off.
  TakeImeValue(settings, PackPatternValue(2, kImeAutoOff | kImeUndoReconvert));
  EXPECT_EQ(settings.values.i_GTB_ImeColorNumber, 2);
  EXPECT_EQ(settings.editing.ime.closeImeAfterComposition, 1);
  EXPECT_EQ(settings.values.i_BootImeEnable, 0);
  EXPECT_EQ(settings.editing.options.reconversion, 1);
  const auto& clauses = settings.editing.ime.clauses;
  const platform::COLORREF first = platform::RGB(1, 2, 3);
  const platform::COLORREF second = platform::RGB(4, 5, 6);
  // Clauses alternate: even ones have the second colour as text on the first as background, and
  // odd ones have the reverse.
  EXPECT_EQ(clauses[0].text, second);
  EXPECT_EQ(clauses[0].background, first);
  EXPECT_EQ(clauses[1].text, first);
  EXPECT_EQ(clauses[1].background, second);
  EXPECT_EQ(clauses[2].text, second);
  EXPECT_EQ(clauses[2].background, first);
  EXPECT_EQ(clauses[3].text, first);
  EXPECT_EQ(clauses[3].background, second);
  EXPECT_EQ(ImeValueOf(settings), PackPatternValue(2, kImeAutoOff | kImeUndoReconvert));

  // A pattern index the table lacks changes the switches only.
  TakeImeValue(settings, PackPatternValue(9, kImeBootOpen));
  EXPECT_EQ(settings.values.i_GTB_ImeColorNumber, 2);
  EXPECT_EQ(settings.values.i_BootImeEnable, 1);
  EXPECT_EQ(clauses[0].text, second);
}

TEST(EnvironmentSettingsValues, TheGuideBeepSwitchesTheFourBeepBitsTogether) {
  // The four guide beep bits are 0x1D00. The dialog is given whichever of them the mask has; an
  // answer of 1 sets all four and 0 clears all four. So -1 answered 0 gives 0xFFFFE2FF, and 0x0100
  // answered 1 gives 0x1D00. Bits outside them stay, as 0x0003 shows.
  const struct {
    int32_t maskBefore;
    int32_t field;     // what the dialog is given
    int32_t answered;  // what it gives back
    int32_t maskAfter;
  } cases[] = {
      {-1, 0x1D00, 0, static_cast<int32_t>(0xFFFFE2FF)},
      {0x0100, 0x0100, 1, 0x1D00},
      {0x0003, 0, 0, 0x0003},
      {0x0003, 0, 1, 0x1D03},
  };
  for (const auto& c : cases) {
    CLxrSettings settings;
    settings.voice.beepMask = c.maskBefore;
    FileEditSettings record = FileEditSettingsOf(settings);
    EXPECT_EQ(record.guideBeeps, c.field);
    record.guideBeeps = c.answered;
    TakeFileEditSettings(settings, record);
    EXPECT_EQ(settings.voice.beepMask, c.maskAfter) << std::hex << c.maskBefore;
  }
}

TEST(EnvironmentSettingsValues, TheFileAndEditingRecordRoundTripsThroughTheSettings) {
  CLxrSettings settings;
  std::strcpy(settings.values.i_DocumentDir, "C:\\docs\\");
  settings.values.i_BackupFile = 1;
  settings.values.i_MultiBoot = 0;
  settings.editing.options.enterOption = 1;
  settings.editing.options.options.options[0] = 0;
  settings.editing.options.options.options[1] = 1;
  settings.editing.options.options.options[4] = 1;
  settings.editing.options.options.pageJumpStep = 7;
  // lineSplitKey comes from enterOption; freeCaret, takeFormat and autoIndent from options 0, 1
  // and 4; tabPages from pageJumpStep.
  const FileEditSettings record = FileEditSettingsOf(settings);
  EXPECT_STREQ(record.startFolder, "C:\\docs\\");
  EXPECT_EQ(record.backupFile, 1);
  EXPECT_EQ(record.lineSplitKey, 1);
  EXPECT_EQ(record.freeCaret, 0);
  EXPECT_EQ(record.takeFormat, 1);
  EXPECT_EQ(record.autoIndent, 1);
  EXPECT_EQ(record.multiBoot, 0);
  EXPECT_EQ(record.tabPages, 7);

  // Zero-initialised, so the folder and backup switch come back empty and 0.
  FileEditSettings changed{};
  changed.lineSplitKey = 0;
  changed.freeCaret = 1;
  changed.takeFormat = 0;
  changed.autoIndent = 0;
  changed.multiBoot = 1;
  // 999 is taken as it is; no range is imposed.
  changed.tabPages = 999;
  TakeFileEditSettings(settings, changed);
  EXPECT_STREQ(settings.values.i_DocumentDir, "") << "an emptied folder";
  EXPECT_EQ(settings.values.i_BackupFile, 0);
  EXPECT_EQ(settings.editing.options.enterOption, 0);
  EXPECT_EQ(settings.editing.options.options.options[0], 1);
  EXPECT_EQ(settings.editing.options.options.options[1], 0);
  EXPECT_EQ(settings.editing.options.options.options[4], 0);
  EXPECT_EQ(settings.values.i_MultiBoot, 1);
  EXPECT_EQ(settings.editing.options.options.pageJumpStep, 999);
}

TEST(EnvironmentSettingsValues, OptionFlagsAreGivenOnlyForInstalledPrograms) {
  // A program counts as installed when its path is non-empty, and its flag is given only when its
  // boot switch is also 1, as the last case shows with the dictionary installed but its switch at
  // 0.
  const struct {
    const char* dictionary;
    const char* voice;
    int32_t devuve;
    int32_t orvo;
    uint32_t installed;
    uint32_t flags;
  } cases[] = {
      {"", "", 1, 1, 0, 0},
      {"D:\\glsx.exe", "", 1, 1, kOptionDictionary, kOptionDictionary},
      {"", "D:\\orvo.exe", 1, 1, kOptionVoiceInput, kOptionVoiceInput},
      {"D:\\glsx.exe", "D:\\orvo.exe", 0, 1, kOptionDictionary | kOptionVoiceInput,
       kOptionVoiceInput},
  };
  for (const auto& c : cases) {
    CLxrSettings settings;
    settings.dictionaryPath = c.dictionary;
    settings.voiceInputPath = c.voice;
    settings.values.i_BootupDevuve = c.devuve;
    settings.values.i_BootupOrvo = c.orvo;
    EXPECT_EQ(InstalledOptionsOf(settings), c.installed);
    EXPECT_EQ(OptionFlagsOf(settings), c.flags);
  }
  CLxrSettings settings;
  // Each boot switch is written from its flag: voice input alone gives dictionary 0 and voice 1.
  TakeOptionFlags(settings, kOptionVoiceInput);
  EXPECT_EQ(settings.values.i_BootupDevuve, 0);
  EXPECT_EQ(settings.values.i_BootupOrvo, 1);

  // NT is reported by default; the scoped version 4.10 on the 9x platform makes it report 9x while
  // the scope lasts.
  EXPECT_EQ(OptionPlatformKind(), kOptionPlatformNt);
  const platform::ScopedWindowsVersion windows98(4, 10, platform::VER_PLATFORM_WIN32_WINDOWS);
  EXPECT_EQ(OptionPlatformKind(), kOptionPlatform9x);
}

// ---- The commands

class EnvironmentCommandTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // Each test starts the program with an empty argument and needs an open view, because the
    // commands refresh it.
    ASSERT_TRUE(Start(""));
    ASSERT_NE(View(), nullptr);
  }
  CLxrSettings& Settings() { return app_->GetSettings(); }
  CVedWpView* View() { return MainFrame()->GetActiveLxrView(); }

  // The dialog of the template answered: the boxes clicked, then OK or Escape.
  void Answer(int templateId, std::vector<int> clicks, bool confirm) {
    // BM_CLICK toggles each listed box; WM_NEXTDLGCTL with 1 as its last argument takes the first
    // as a control handle and moves focus to OK, which Return then presses. Escape cancels
    // instead.
    driver_.AnswerDialog(templateId, [clicks, confirm](platform::HWND dialog) {
      for (const int id : clicks)
        platform::SendMessage(platform::GetDlgItem(dialog, id), platform::BM_CLICK, 0, 0);
      if (confirm) {
        platform::SendMessage(dialog, platform::WM_NEXTDLGCTL,
                              platform::GetDlgItem(dialog, platform::IDOK), 1);
        Press(platform::VK_RETURN);
      } else {
        Press(platform::VK_ESCAPE);
      }
    });
  }
  void ExpectLastSpoken(GuideTemplate which) {
    const std::string text = FillGuideTemplate(GuideTemplateText(which)).GetString();
    // Hex wraps its output, so dropping the last character leaves a prefix, and the spoken text
    // may go on after the template's words.
    const std::string start = Hex(text).substr(0, Hex(text).size() - 1);
    const std::vector<std::string> spoken = Spoken();
    ASSERT_FALSE(spoken.empty());
    // rfind at 0 returns 0 only when the last spoken text starts with that prefix.
    EXPECT_EQ(spoken.back().rfind(start, 0), 0u) << spoken.back() << " / " << start;
  }
};

TEST_F(EnvironmentCommandTest, TheReadingSettingsChangeTheViewsSpeechOnOkOnly) {
  const int32_t maskBefore = Settings().voice.voiceMask;
  ASSERT_EQ(Settings().values.i_YomiDetail, 0);
  // The test relies on the default settings: detailed reading off and its voice bit set.
  ASSERT_NE(maskBefore & kVoiceDetailBit, 0);

  // The box is clicked and then Escape pressed: neither the setting nor the mask may change, and
  // the cancelled guide is spoken.
  Answer(kReadingSettingsTemplateId, {kDetailReadingCheckId}, false);
  Command(app_ids::ID_SETTINGS_READING);
  ExpectAllAnswered();
  EXPECT_EQ(Settings().values.i_YomiDetail, 0);
  EXPECT_EQ(Settings().voice.voiceMask, maskBefore);
  ExpectLastSpoken(GuideTemplate::kCancelled);

  // On OK, the detail click turns detailed reading on and clears its voice bit; the cell guide box
  // is clicked too.
  Answer(kReadingSettingsTemplateId, {kDetailReadingCheckId, kCellGuideCheckId}, true);
  Command(app_ids::ID_SETTINGS_READING);
  ExpectAllAnswered();
  EXPECT_EQ(Settings().values.i_YomiDetail, 1);
  EXPECT_EQ(Settings().voice.voiceMask, maskBefore & ~kVoiceDetailBit);
  // The view's own mask must match, so OK also passes the settings on to the open view.
  EXPECT_EQ(View()->Speech().voiceMask, Settings().voice.voiceMask) << "the view was refreshed";
  ExpectLastSpoken(GuideTemplate::kCompleted);
}

TEST_F(EnvironmentCommandTest, TheDisplaySettingsTurnTheDraftSwitchIntoTheScreenStyleAndRecolour) {
  const int32_t styleBefore = Settings().values.i_ScreenStyle;
  // This handler only picks the third pattern and leaves the dialog open; the Answer registered
  // next for the same template clicks the draft box and confirms.
  driver_.AnswerDialog(kDisplaySettingsTemplateId, [](platform::HWND dialog) {
    platform::SendDlgItemMessage(dialog, kPatternComboId, platform::CB_SETCURSEL, 2, 0);
  });
  Answer(kDisplaySettingsTemplateId, {kDraftCheckId}, true);
  Command(app_ids::ID_SETTINGS_DISPLAY);
  ExpectAllAnswered();
  // The click toggles the draft box, and the screen style is its inverse.
  EXPECT_EQ(Settings().values.i_ScreenStyle, styleBefore == 0 ? 1 : 0);
  EXPECT_EQ(Settings().values.i_GTB_ViewColorNumber, 2);
  const ColorPattern& chosen = Settings().viewPatterns[2];
  EXPECT_EQ(Settings().display.view.colours.display.background, chosen.first);
  EXPECT_EQ(View()->Colours().display.background, chosen.first) << "the view was recoloured";
  EXPECT_EQ(View()->Colours().display.text, chosen.second);
  ExpectLastSpoken(GuideTemplate::kCompleted);
}

TEST_F(EnvironmentCommandTest, TheFileSettingsSetTheBeepBitsAndThePageStepOfTheView) {
  const int32_t beepsBefore = Settings().voice.beepMask;
  // All four guide beep bits are set by default, so the one click clears them all.
  ASSERT_EQ(beepsBefore & kGuideBeepBits, kGuideBeepBits);
  driver_.AnswerDialog(kFileEditSettingsTemplateId, [](platform::HWND dialog) {
    // The folder is emptied and 12 typed into the tab pages box before Answer clicks and confirms.
    platform::SetDlgItemText(dialog, kStartFolderEditId, "");
    platform::SetDlgItemText(dialog, kTabPagesEditId, "12");
  });
  Answer(kFileEditSettingsTemplateId, {kGuideBeepCheckId}, true);
  Command(app_ids::ID_SETTINGS_FILE_EDIT);
  ExpectAllAnswered();
  EXPECT_EQ(Settings().voice.beepMask, beepsBefore & ~kGuideBeepBits);
  EXPECT_EQ(View()->Speech().beepMask, Settings().voice.beepMask);
  EXPECT_EQ(Settings().editing.options.options.pageJumpStep, 12);
  // The step reaches the view's editing record, not only the settings.
  EXPECT_EQ(View()->DisplayOptions().pageJumpStep, 12) << "the view's editing record";
  EXPECT_STREQ(Settings().values.i_DocumentDir, "");
  ExpectLastSpoken(GuideTemplate::kCompleted);
}

// The start-up folder is shown and read as the user knows it on this
// system, as the file dialogs say folders, not as the program's drive;
// left as it was, the setting stays as it was, and a folder typed the
// host's way is kept as the program names it.
TEST_F(EnvironmentCommandTest, TheStartFolderIsShownAndHeardAsTheUserKnowsIt) {
  // The reader's speech switch is turned on so the dialog's reading is heard; the handler keeps
  // the last VXTRReadWindow call.
  SetReaderStatus(kReaderSpeechSwitch.category, kReaderSpeechSwitch.item, 1);
  // The setting names the folder on the program's C: drive, which stands for Home() here, so the
  // folder is made there.
  std::filesystem::create_directories(Home() / "letters");
  std::strcpy(Settings().values.i_DocumentDir, "C:\\letters\\");
  const std::string home = Home().string();
  std::string shown;
  std::string heard;
  driver_.AnswerDialog(kFileEditSettingsTemplateId, [&](platform::HWND dialog) {
    // Both values are taken while the dialog is open: the edit box text, and the last window
    // reading so far.
    shown = platform::GetWindowText(platform::GetDlgItem(dialog, kStartFolderEditId));
    for (const std::string& call : reader_.Calls())
      if (call.rfind("VXTRReadWindow ", 0) == 0) heard = call;
    Press(platform::VK_RETURN);
  });
  Command(app_ids::ID_SETTINGS_FILE_EDIT);
  ExpectAllAnswered();
  // The folder is shown in the host's form, under Home() with forward slashes.
  EXPECT_EQ(shown, home + "/letters/");
  // The reading's bytes, written out in hex.
  const auto bytes = [](const std::string& text) {
    const std::string hex = Hex(text);
    // Hex's first and last characters wrap the bytes, so they are cut off to allow a search inside
    // a longer reading.
    return hex.substr(1, hex.size() - 2);
  };
  EXPECT_NE(heard.find(bytes(home + "/letters/")), std::string::npos) << heard;
  EXPECT_EQ(heard.find(bytes("C:\\")), std::string::npos) << heard;
  // Return with the box untouched leaves the stored form as it was.
  EXPECT_STREQ(Settings().values.i_DocumentDir, "C:\\letters\\");

  driver_.AnswerDialog(kFileEditSettingsTemplateId, [&](platform::HWND dialog) {
    // A host path typed in the box is stored in the program's form, so Home() becomes "C:\".
    platform::SetDlgItemText(dialog, kStartFolderEditId, home.c_str());
    Press(platform::VK_RETURN);
  });
  Command(app_ids::ID_SETTINGS_FILE_EDIT);
  ExpectAllAnswered();
  EXPECT_STREQ(Settings().values.i_DocumentDir, "C:\\");
}

TEST_F(EnvironmentCommandTest, TheInputSettingsColourTheComposition) {
  // Picks the second input pattern and leaves the dialog open; Answer then clicks auto-off and
  // confirms.
  driver_.AnswerDialog(kImeSettingsTemplateId, [](platform::HWND dialog) {
    platform::SendDlgItemMessage(dialog, kPatternComboId, platform::CB_SETCURSEL, 1, 0);
  });
  Answer(kImeSettingsTemplateId, {kImeAutoOffCheckId}, true);
  const int32_t before = Settings().editing.ime.closeImeAfterComposition;
  Command(app_ids::ID_SETTINGS_IME);
  ExpectAllAnswered();
  // The click toggles the box, so the value flips from whatever it was.
  EXPECT_EQ(Settings().editing.ime.closeImeAfterComposition, before != 0 ? 0 : 1);
  EXPECT_EQ(Settings().values.i_GTB_ImeColorNumber, 1);
  const ColorPattern& chosen = Settings().imePatterns[1];
  // Clause 0 takes the second colour as text and clause 1 the first, as in the value test.
  EXPECT_EQ(Settings().editing.ime.clauses[0].text, chosen.second);
  EXPECT_EQ(Settings().editing.ime.clauses[1].text, chosen.first);
  ExpectLastSpoken(GuideTemplate::kCompleted);
}

// Japanese input is on from the start, where the keys typed into the
// document go to the input method, until the input settings' start-up
// box is cleared: from the next start on the keys go in as typed.
TEST_F(EnvironmentCommandTest, JapaneseInputIsOnFromTheStartUntilItsStartUpBoxIsCleared) {
  platform::FakeInputMethod ime;
  // The fake input method takes 'A' and counts it in processed, so nothing reaches the document.
  ime.takenKeys = {'A'};
  const platform::ScopedInputMethod installed(&ime);
  Press('A');
  driver_.RunUntilIdle();
  EXPECT_EQ(ime.processed.size(), 1u) << "the key went to the input method";
  EXPECT_EQ(Text(), "");

  // Start-up input is on here, so clicking its box clears it.
  Answer(kImeSettingsTemplateId, {kBootImeCheckId}, true);
  Command(app_ids::ID_SETTINGS_IME);
  ExpectAllAnswered();
  EXPECT_EQ(Settings().values.i_BootImeEnable, 0);
  // The setting acts at start-up, so the program is quit and started again with the same input
  // method installed.
  Quit();
  ASSERT_TRUE(Start(""));
  Press('A');
  driver_.RunUntilIdle();
  EXPECT_EQ(Text(), "a");
  // The second 'A' goes past the input method, whose count stays at 1.
  EXPECT_EQ(ime.processed.size(), 1u);
}

TEST_F(EnvironmentCommandTest, TheOptionSoftwareCommandWaitsForAnInstalledProgram) {
  Settings().dictionaryPath = "";
  Settings().voiceInputPath = "";
  // The command is enabled only when an option program's path is set.
  EXPECT_FALSE(CommandEnabled(app_ids::ID_SETTINGS_OPTION_SOFT));
  Settings().dictionaryPath = "D:\\glsx.exe";
  EXPECT_TRUE(CommandEnabled(app_ids::ID_SETTINGS_OPTION_SOFT));

  Settings().values.i_BootupDevuve = 0;
  // The dictionary's boot box is clicked from 0 to 1; voice input has no path, so its switch comes
  // back 0.
  Answer(kOptionSoftTemplateId, {kBootDictionaryCheckId}, true);
  Command(app_ids::ID_SETTINGS_OPTION_SOFT);
  ExpectAllAnswered();
  EXPECT_EQ(Settings().values.i_BootupDevuve, 1);
  EXPECT_EQ(Settings().values.i_BootupOrvo, 0);
  ExpectLastSpoken(GuideTemplate::kCompleted);
}

}  // namespace
}  // namespace apptest
