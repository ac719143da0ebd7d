// The environment settings dialogs worked by keys: the reading flags with
// the detail boxes kept while disabled, the display and input switches
// with their colour pattern, the file and editing record with its folder
// and page checks and the folder browser, and the optional programs' boxes
// by platform and installation.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "dialogs/display_settings_dlg.h"
#include "dialogs/file_edit_settings_dlg.h"
#include "dialogs/message_box_dlg.h"
#include "dialogs/option_soft_dlg.h"
#include "dialogs/reading_settings_dlg.h"
#include "dialogs/up_down_range.h"
#include "page_dialogs_test_support.h"
#include "platform/button.h"
#include "platform/combo_box.h"
#include "platform/dialog.h"
#include "platform/file_chooser.h"
#include "platform/gdi.h"
#include "platform/module.h"
#include "platform/paths.h"
#include "platform/window.h"

namespace {

using namespace platform;
using page_dialogs_test::FocusItem;
using page_dialogs_test::PressButton;
using page_dialogs_test::Retype;
using page_dialogs_test::SelectedText;
using page_dialogs_test::Sjis;
using page_dialogs_test::TypeAll;

// Registry key under which the folder value is written for the browse tests; the first browse test
// writes it under the local-machine hive and the second under the current-user hive.
constexpr char kDirectories[] = "Software\\ZNT\\System Global\\Directories";

// BST_CHECKED only, so an indeterminate box counts as unchecked here.
bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)); }
bool Shown(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)); }

// Clicks the check box at once, so that several are clicked in one turn
// of a script.
void Toggle(HWND dialog, int id) { SendMessage(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// The colour in the sample's corner, painted afresh.
COLORREF SampleBackground(HWND dialog) {
  // Runs any pending paint first, so that GetPixel reads the colours the dialog holds now and not
  // those of the previous pattern.
  UpdateWindow(dialog);
  RECT placed;
  GetWindowRect(GetDlgItem(dialog, kPatternSampleId), &placed);
  // RECT right and bottom are exclusive, so one less on each is the last pixel inside the sample.
  POINT corner{placed.right - 1, placed.bottom - 1};
  // GetWindowRect gives screen coordinates, while the dialog's DC is addressed in client
  // coordinates.
  ScreenToClient(dialog, &corner);
  const HDC dc = GetDC(dialog);
  const COLORREF colour = GetPixel(dc, corner.x, corner.y);
  ReleaseDC(dialog, dc);
  return colour;
}

// Every test runs dialogs through driver_: each AnswerDialog call queues one step that runs when
// the named dialog next goes idle, and Run returns once a step closes the dialog.
class EnvironmentSettingsDlgTest : public page_dialogs_test::PageDialogTest {
 protected:
  EnvironmentSettingsDlgTest() {
    // CheckDialogTemplate yields an empty result for a sound template; on failure the template's
    // id is printed.
    for (const DialogTemplate* dialog :
         {&ReadingSettingsTemplate(), &DisplaySettingsTemplate(), &ImeSettingsTemplate(),
          &FileEditSettingsTemplate(), &OptionSoftTemplate()})
      EXPECT_TRUE(CheckDialogTemplate(*dialog).empty()) << dialog->id;
    // Drive C maps to hostFolder_ (see drives_), so these two folders are what "C:\docs\full" and
    // "C:\docs\empty" name; create_directories also makes docs itself.
    std::filesystem::create_directories(hostFolder_ + "/docs/full");
    std::filesystem::create_directories(hostFolder_ + "/docs/empty");
  }
  // A dialog that closes before its steps are used leaves pending answers, and a step aimed at
  // another dialog shows as a mismatch; both fail here.
  void ExpectAllAnswered() {
    EXPECT_TRUE(driver_.mismatch().empty()) << driver_.mismatch();
    EXPECT_EQ(driver_.pendingAnswers(), 0u);
  }
  // The next message box answered by its button, its text kept.
  void AnswerQuestion(int button, std::string* text) {
    // The lambda holds the pointer, so the string must outlive the dialog run that consumes this
    // answer.
    driver_.AnswerDialog(kMessageBoxTemplateId, [button, text](HWND box) {
      *text = GetWindowText(GetDlgItem(box, kMessageBoxTextId));
      PressButton(box, button);
    });
  }
  // Empty when nothing was spoken, so the comparisons fail plainly instead of calling back() on an
  // empty vector.
  std::string LastSpoken() const { return Spoken().empty() ? std::string() : Spoken().back(); }

  // Only drive C is in the table; every host path in these tests lies under hostFolder_.
  ScopedDriveTable drives_{{{'C', hostFolder_}}};
};

// ---- Reading settings

TEST_F(EnvironmentSettingsDlgTest, ReadingBoxesShowTheFlagsAndTheDetailBoxesKeepTheirMarks) {
  // given is passed in and compared with what comes back; detailEnabled is whether the two detail
  // boxes may be used.
  const struct {
    uint32_t given;
    bool detailEnabled;
  } cases[] = {
      {0, false},
      {kReadCellGuide | kReadLinePara, false},
      {kReadDetail | kReadDetailDiff, true},
      // Disabled, yet checked and given back.
      {kReadDetailDiff | kReadDetailFont, false},
      {kReadCellGuide | kReadDetail | kReadDetailDiff | kReadDetailFont | kReadLinePara, true},
  };
  // marks is filled in the order of the ids below, matching the order of the expected vector built
  // from c.given.
  for (const auto& c : cases) {
    std::vector<bool> marks;
    bool diffEnabled = false;
    bool fontEnabled = false;
    // Captured by reference: the step runs inside dialog.Run, while the locals are still alive.
    driver_.AnswerDialog(kReadingSettingsTemplateId, [&](HWND dialog) {
      for (const int id : {kCellGuideCheckId, kDetailReadingCheckId, kDetailDiffCheckId,
                           kDetailFontCheckId, kLineParaCheckId})
        marks.push_back(Checked(dialog, id));
      diffEnabled = Enabled(dialog, kDetailDiffCheckId);
      fontEnabled = Enabled(dialog, kDetailFontCheckId);
      PressButton(dialog, IDOK);
    });
    uint32_t flags = c.given;
    CReadingSettingsDlg dialog;
    EXPECT_EQ(dialog.Run(flags), IDOK);
    ExpectAllAnswered();
    // OK pressed without changes gives every bit back, including the detail bits of the fourth
    // case whose boxes were disabled.
    EXPECT_EQ(flags, c.given);
    EXPECT_EQ(marks,
              (std::vector<bool>{(c.given & kReadCellGuide) != 0, (c.given & kReadDetail) != 0,
                                 (c.given & kReadDetailDiff) != 0, (c.given & kReadDetailFont) != 0,
                                 (c.given & kReadLinePara) != 0}));
    // The detail boxes are enabled exactly when kReadDetail is set, whatever their own bits are.
    EXPECT_EQ(diffEnabled, c.detailEnabled);
    EXPECT_EQ(fontEnabled, c.detailEnabled);
  }
}

// Four idle steps: detail reading on, the now enabled diff box checked, detail reading off again,
// then the state read and OK pressed.
TEST_F(EnvironmentSettingsDlgTest, TheDetailBoxFollowsItsSwitchAndCancelKeepsTheFlags) {
  bool enabledAfterOn = false;
  bool enabledAfterOff = true;
  driver_.AnswerDialog(kReadingSettingsTemplateId,
                       [&](HWND dialog) { Toggle(dialog, kDetailReadingCheckId); });
  driver_.AnswerDialog(kReadingSettingsTemplateId, [&](HWND dialog) {
    enabledAfterOn = Enabled(dialog, kDetailDiffCheckId) && Enabled(dialog, kDetailFontCheckId);
    Toggle(dialog, kDetailDiffCheckId);
  });
  driver_.AnswerDialog(kReadingSettingsTemplateId,
                       [&](HWND dialog) { Toggle(dialog, kDetailReadingCheckId); });
  driver_.AnswerDialog(kReadingSettingsTemplateId, [&](HWND dialog) {
    enabledAfterOff = Enabled(dialog, kDetailDiffCheckId);
    PressButton(dialog, IDOK);
  });
  // Expected result: kReadDetail toggled on and off is absent, kReadLinePara stays, and
  // kReadDetailDiff comes back though its box ended disabled.
  uint32_t flags = kReadLinePara;
  {
    CReadingSettingsDlg dialog;
    EXPECT_EQ(dialog.Run(flags), IDOK);
  }
  ExpectAllAnswered();
  EXPECT_TRUE(enabledAfterOn);
  EXPECT_FALSE(enabledAfterOff);
  EXPECT_EQ(flags, kReadLinePara | kReadDetailDiff) << "the disabled box's mark comes back";

  // Cell guide is toggled and then Esc pressed: the flags must not change on cancel.
  driver_.AnswerDialog(kReadingSettingsTemplateId, [](HWND dialog) {
    Toggle(dialog, kCellGuideCheckId);
    TypeAll({{VK_ESCAPE}});
  });
  CReadingSettingsDlg dialog;
  EXPECT_EQ(dialog.Run(flags), IDCANCEL);
  ExpectAllAnswered();
  EXPECT_EQ(flags, kReadLinePara | kReadDetailDiff);
}

// ---- Display and input settings

ColorPattern Pattern(const char* name, COLORREF first, COLORREF second) {
  // strncpy pads the rest of the name with NULs for names shorter than the field, so the short
  // names below end terminated.
  ColorPattern pattern;
  std::strncpy(pattern.name, name, sizeof pattern.name - 1);
  pattern.first = first;
  pattern.second = second;
  return pattern;
}

// Three patterns; the sample's corner shows a pattern's first colour, as the display test checks
// against kPatterns[n].first.
const ColorPattern kPatterns[] = {Pattern("System", RGB(255, 255, 255), RGB(0, 0, 0)),
                                  Pattern("Navy", RGB(0, 0, 128), RGB(255, 255, 255)),
                                  Pattern("Black", RGB(0, 0, 0), RGB(255, 255, 0))};

// Each case packs a pattern index with switch bits; the switches are expected to come back
// untouched since OK is pressed at once.
TEST_F(EnvironmentSettingsDlgTest,
       ThePatternShownIsTheGivenOneOrTheFirstAndComesBackWithTheSwitches) {
  const struct {
    uint32_t given;
    const char* shown;
    uint32_t returned;
  } cases[] = {
      {PackPatternValue(1, kDisplayFontConv | kDisplayEditMark), "Navy",
       PackPatternValue(1, kDisplayFontConv | kDisplayEditMark)},
      {PackPatternValue(2, kDisplayDraft), "Black", PackPatternValue(2, kDisplayDraft)},
      // Beyond the table: the first pattern.
      {PackPatternValue(7, kDisplayBootMaximized), "System",
       PackPatternValue(0, kDisplayBootMaximized)},
  };
  for (const auto& c : cases) {
    std::string shown;
    std::vector<std::string> names;
    driver_.AnswerDialog(kDisplaySettingsTemplateId, [&](HWND dialog) {
      const HWND combo = GetDlgItem(dialog, kPatternComboId);
      shown = SelectedText(combo);
      PressButton(dialog, IDOK);
    });
    uint32_t packed = c.given;
    CDisplaySettingsDlg dialog;
    // The count 3 matches kPatterns, so index 7 in the last case lies outside the table and both
    // the shown name and the returned index fall back to the first pattern.
    EXPECT_EQ(dialog.Run(packed, kPatterns, 3), IDOK);
    ExpectAllAnswered();
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(packed, c.returned);
  }
}

// Run once confirmed and once cancelled, with the same keys in between.
TEST_F(EnvironmentSettingsDlgTest, SwitchesAndAnotherPatternChosenByKeysComeBackOnOkOnly) {
  for (const bool confirm : {true, false}) {
    COLORREF first = 0;
    COLORREF chosen = 0;
    driver_.AnswerDialog(kDisplaySettingsTemplateId, [&](HWND dialog) {
      first = SampleBackground(dialog);
      FocusItem(dialog, kPatternComboId);
      // Space on the focused pattern list is expected to move to the next pattern (Navy), and
      // Return closes the list without ending the dialog, since the second step still finds it
      // open.
      TypeAll({{VK_SPACE}, {VK_RETURN}});  // the next pattern, the list closed
    });
    driver_.AnswerDialog(kDisplaySettingsTemplateId, [&](HWND dialog) {
      chosen = SampleBackground(dialog);
      Toggle(dialog, kDraftCheckId);
      Toggle(dialog, kFontConvCheckId);
      if (confirm)
        PressButton(dialog, IDOK);
      else
        TypeAll({{VK_ESCAPE}});
    });
    // Starting from pattern 0 with font conversion on, toggling draft on and font conversion off
    // gives PackPatternValue(1, kDisplayDraft) on OK; on Esc the original value stays.
    uint32_t packed = PackPatternValue(0, kDisplayFontConv);
    CDisplaySettingsDlg dialog;
    EXPECT_EQ(dialog.Run(packed, kPatterns, 3), confirm ? IDOK : IDCANCEL);
    ExpectAllAnswered();
    EXPECT_EQ(packed,
              confirm ? PackPatternValue(1, kDisplayDraft) : PackPatternValue(0, kDisplayFontConv));
    // Checked in both loop turns: the sample changes as soon as the pattern is picked, before OK
    // or Esc.
    EXPECT_EQ(first, kPatterns[0].first) << "the sample shows the pattern given";
    EXPECT_EQ(chosen, kPatterns[1].first) << "and then the one chosen";
  }
}

TEST_F(EnvironmentSettingsDlgTest, WithoutPatternsTheSwitchesAreStillTakenAndThePatternKept) {
  // Count 0 with a table and count -1 with no table are both treated as having no patterns.
  for (const int count : {0, -1}) {
    std::string shown = "?";
    COLORREF sample = 0;
    driver_.AnswerDialog(kDisplaySettingsTemplateId, [&](HWND dialog) {
      shown = SelectedText(GetDlgItem(dialog, kPatternComboId));
      sample = SampleBackground(dialog);
      Toggle(dialog, kEditMarkCheckId);
      PressButton(dialog, IDOK);
    });
    // Index 4 is not looked up in any table here; it must come back as given, with only the
    // edit-mark bit added by the toggle.
    uint32_t packed = PackPatternValue(4, 0);
    CDisplaySettingsDlg dialog;
    EXPECT_EQ(dialog.Run(packed, count == 0 ? kPatterns : nullptr, count), IDOK);
    ExpectAllAnswered();
    EXPECT_EQ(shown, "");
    // With no pattern the sample keeps the system button-face colour.
    EXPECT_EQ(sample, GetSysColor(COLOR_BTNFACE)) << "no colours of a pattern";
    EXPECT_EQ(packed, PackPatternValue(4, kDisplayEditMark));
  }
}

TEST_F(EnvironmentSettingsDlgTest, TheInputSettingsHaveTheirOwnSwitchesAndThePropertiesButton) {
  std::vector<bool> marks;
  driver_.AnswerDialog(kImeSettingsTemplateId, [&](HWND dialog) {
    // The given value sets only kImeUndoReconvert, so the expected marks are false, false, true.
    for (const int id : {kImeAutoOffCheckId, kBootImeCheckId, kUndoReconvertCheckId})
      marks.push_back(Checked(dialog, id));
    // The input methods here have no properties of their own: the
    // dialog stays as it was.
    PressButton(dialog, kImePropertiesButtonId);
  });
  // The step still finds the dialog after the properties button, showing that the button left it
  // open.
  driver_.AnswerDialog(kImeSettingsTemplateId, [](HWND dialog) {
    Toggle(dialog, kImeAutoOffCheckId);
    PressButton(dialog, IDOK);
  });
  uint32_t packed = PackPatternValue(2, kImeUndoReconvert);
  CImeSettingsDlg dialog;
  EXPECT_EQ(dialog.Run(packed, kPatterns, 3), IDOK);
  ExpectAllAnswered();
  EXPECT_EQ(marks, (std::vector<bool>{false, false, true}));
  // Pattern index 2 passes through the input dialog unchanged; only the auto-off bit is added.
  EXPECT_EQ(packed, PackPatternValue(2, kImeAutoOff | kImeUndoReconvert));
}

// ---- File and editing settings

FileEditSettings SomeSettings(const char* folder) {
  // Value-initialised, so every field not set below, and the folder's tail, starts at zero.
  FileEditSettings settings{};
  std::strncpy(settings.startFolder, folder, sizeof settings.startFolder - 1);
  // Values chosen so that each toggle in the tests flips a known state: backup, beeps and indent
  // start on, the others off, with lineSplitKey 0 selecting the Enter radio.
  settings.backupFile = 1;
  settings.lineSplitKey = 0;
  settings.freeCaret = 0;
  settings.guideBeeps = 1;
  settings.takeFormat = 0;
  settings.autoIndent = 1;
  settings.multiBoot = 0;
  settings.tabPages = 5;
  return settings;
}

TEST_F(EnvironmentSettingsDlgTest, TheRecordFillsTheControlsAndComesBackFromThem) {
  std::string folder;
  std::string pages;
  std::vector<bool> marks;
  UpDownRange range;
  // The first step reads everything, then toggles six boxes and moves the line-split radio.
  driver_.AnswerDialog(kFileEditSettingsTemplateId, [&](HWND dialog) {
    folder = GetWindowText(GetDlgItem(dialog, kStartFolderEditId));
    pages = GetWindowText(GetDlgItem(dialog, kTabPagesEditId));
    range = GetUpDownRange(GetDlgItem(dialog, kTabPagesSpinId));
    for (const int id :
         {kBackupCheckId, kSplitByEnterRadioId, kSplitByCtrlEnterRadioId, kFreeCaretCheckId,
          kGuideBeepCheckId, kTakeFormatCheckId, kAutoIndentCheckId, kMultiBootCheckId})
      marks.push_back(Checked(dialog, id));
    Toggle(dialog, kBackupCheckId);
    Toggle(dialog, kFreeCaretCheckId);
    Toggle(dialog, kGuideBeepCheckId);
    Toggle(dialog, kTakeFormatCheckId);
    Toggle(dialog, kAutoIndentCheckId);
    Toggle(dialog, kMultiBootCheckId);
    FocusItem(dialog, kSplitByEnterRadioId);
    // Right on the focused Enter radio moves to the Ctrl+Enter one, which comes back as
    // lineSplitKey 1.
    TypeAll({{VK_RIGHT}});
  });
  driver_.AnswerDialog(kFileEditSettingsTemplateId, [](HWND dialog) {
    FocusItem(dialog, kTabPagesEditId);
    // The page field takes three characters, so "1234" types as "123", returned as tabPages 123.
    Retype("1234");  // three characters at most
  });
  driver_.AnswerDialog(kFileEditSettingsTemplateId, [](HWND dialog) { PressButton(dialog, IDOK); });
  FileEditSettings settings = SomeSettings("C:\\docs\\full");
  CFileEditSettingsDlg dialog;
  EXPECT_EQ(dialog.Run(settings), IDOK);
  ExpectAllAnswered();
  // Shown as the user knows the folder on this system.
  EXPECT_EQ(folder, hostFolder_ + "/docs/full");
  EXPECT_EQ(pages, "5");
  EXPECT_EQ(range.lower, kFewestTabPages);
  EXPECT_EQ(range.upper, kMostTabPages);
  // Order of the ids above: backup on, Enter radio on, Ctrl+Enter off, free caret off, beeps on,
  // format off, indent on, multi-boot off.
  EXPECT_EQ(marks, (std::vector<bool>{true, true, false, false, true, false, true, false}));
  EXPECT_STREQ(settings.startFolder, "C:\\docs\\full");
  EXPECT_EQ(settings.backupFile, 0);
  EXPECT_EQ(settings.lineSplitKey, 1);
  EXPECT_EQ(settings.freeCaret, 1);
  EXPECT_EQ(settings.guideBeeps, 0);
  EXPECT_EQ(settings.takeFormat, 1);
  EXPECT_EQ(settings.autoIndent, 0);
  EXPECT_EQ(settings.multiBoot, 1);
  EXPECT_EQ(settings.tabPages, 123);
}

TEST_F(EnvironmentSettingsDlgTest, AnEmptyFolderFieldBecomesAllZero) {
  driver_.AnswerDialog(kFileEditSettingsTemplateId, [](HWND dialog) {
    SetDlgItemText(dialog, kStartFolderEditId, "");
    PressButton(dialog, IDOK);
  });
  FileEditSettings settings = SomeSettings("C:\\docs\\full");
  // Forty bytes from offset 20 are dirtied behind the terminator, to show that the dialog clears
  // the whole field rather than writing only a leading NUL.
  std::memset(settings.startFolder + 20, 'x', 40);  // stale bytes behind the NUL
  CFileEditSettingsDlg dialog;
  EXPECT_EQ(dialog.Run(settings), IDOK);
  ExpectAllAnswered();
  // Compares every byte of the field, not just up to the first NUL.
  EXPECT_EQ(std::string(settings.startFolder, sizeof settings.startFolder),
            std::string(sizeof settings.startFolder, '\0'));
}

TEST_F(EnvironmentSettingsDlgTest, AFolderWithAForbiddenCharacterIsRefusedAtItsField) {
  // One forbidden character per case: slash, asterisk, question mark, double quote, less-than,
  // greater-than and bar.
  for (const char* folder :
       {"C:\\a/b", "C:\\a*", "C:\\a?", "C:\\\"a\"", "C:\\<a", "C:\\a>", "C:\\a|b"}) {
    HWND focused = kNoWindow;
    HWND field = kNoWindow;
    driver_.AnswerDialog(kFileEditSettingsTemplateId, [folder](HWND dialog) {
      SetDlgItemText(dialog, kStartFolderEditId, folder);
      PressButton(dialog, IDOK);
    });
    // This second step only runs because the refusal leaves the dialog open; it records where the
    // focus went and cancels.
    driver_.AnswerDialog(kFileEditSettingsTemplateId, [&](HWND dialog) {
      focused = GetFocus();
      field = GetDlgItem(dialog, kStartFolderEditId);
      TypeAll({{VK_ESCAPE}});
    });
    FileEditSettings settings = SomeSettings("C:\\docs\\full");
    CFileEditSettingsDlg dialog;
    EXPECT_EQ(dialog.Run(settings), IDCANCEL) << folder;
    ExpectAllAnswered();
    EXPECT_EQ(focused, field) << folder;
    EXPECT_EQ(LastSpoken(), SpokenLine(Sjis("フォルダ名に無効な文字が使われています。"))) << folder;
    // Cancelled after the refusal, so the record's folder is the one given.
    EXPECT_STREQ(settings.startFolder, "C:\\docs\\full");
  }
}

// The missing folder is asked about twice: the second button keeps the dialog open with the focus
// on the folder field, and the first button on the second question accepts it.
TEST_F(EnvironmentSettingsDlgTest, AMissingFolderIsAskedAboutAndNoKeepsTheDialogOpen) {
  std::string question;
  std::string again;
  HWND focused = kNoWindow;
  HWND field = kNoWindow;
  driver_.AnswerDialog(kFileEditSettingsTemplateId, [](HWND dialog) {
    SetDlgItemText(dialog, kStartFolderEditId, "C:\\docs\\gone");
    PressButton(dialog, IDOK);
  });
  AnswerQuestion(kMessageBoxSecondButtonId, &question);
  driver_.AnswerDialog(kFileEditSettingsTemplateId, [&](HWND dialog) {
    focused = GetFocus();
    field = GetDlgItem(dialog, kStartFolderEditId);
    PressButton(dialog, IDOK);
  });
  AnswerQuestion(kMessageBoxFirstButtonId, &again);
  FileEditSettings settings = SomeSettings("");
  CFileEditSettingsDlg dialog;
  EXPECT_EQ(dialog.Run(settings), IDOK);
  ExpectAllAnswered();
  // The question text is expected unchanged on both askings.
  EXPECT_EQ(question, Sjis("起動時の文書フォルダへ 存在しないフォルダが指定されています。\n"
                           "設定してもよろしいですか？"));
  EXPECT_EQ(again, question);
  EXPECT_EQ(focused, field);
  // Accepted as typed, in the drive form, though the folder does not exist.
  EXPECT_STREQ(settings.startFolder, "C:\\docs\\gone");
}

// Typed as the program names it or as the user knows it on this system,
// a folder is kept as the program names it.
TEST_F(EnvironmentSettingsDlgTest, DrivesAndFoldersThatExistAreTakenWithoutAQuestion) {
  // "ポ" ends in the byte of "|", and "ソ" in the byte of "\": both are
  // whole characters of a folder's name.
  const std::string po = Sjis("ポ");
  const std::string so = Sjis("ソ");
  // These folders are made through drive C, so they appear directly under hostFolder_.
  ASSERT_TRUE(CreateDirectory(("C:\\" + po).c_str(), nullptr));
  ASSERT_TRUE(CreateDirectory(("C:\\" + so).c_str(), nullptr));
  // Its host path is longer than the field takes typed.
  const std::string deep(240, 'd');
  ASSERT_TRUE(CreateDirectory(("C:\\" + deep).c_str(), nullptr));
  struct Case {
    std::string typed;
    std::string kept;
  };
  // Drive forms are kept as typed, a trailing backslash included; host paths under hostFolder_
  // come back in the drive C form, e.g. hostFolder_ + "/docs/" becomes "C:\docs\".
  const Case cases[] = {
      {"C:\\docs\\full", "C:\\docs\\full"},
      {"C:\\docs\\empty", "C:\\docs\\empty"},
      {"C:\\docs\\", "C:\\docs\\"},
      {"Q:", "Q:"},
      {"Q:\\", "Q:\\"},
      {"C:\\" + po, "C:\\" + po},
      {"C:\\" + so, "C:\\" + so},
      {hostFolder_ + "/docs/full", "C:\\docs\\full"},
      {hostFolder_ + "/docs/", "C:\\docs\\"},
      {hostFolder_ + "/" + so, "C:\\" + so},
      {hostFolder_ + "/" + deep, "C:\\" + deep},
  };
  for (const Case& c : cases) {
    // The case is captured by reference; the loop variable lives until dialog.Run returns.
    driver_.AnswerDialog(kFileEditSettingsTemplateId, [&c](HWND dialog) {
      SetDlgItemText(dialog, kStartFolderEditId, c.typed.c_str());
      PressButton(dialog, IDOK);
    });
    FileEditSettings settings = SomeSettings("");
    CFileEditSettingsDlg dialog;
    EXPECT_EQ(dialog.Run(settings), IDOK) << c.typed;
    ExpectAllAnswered();
    // The array compares to the std::string as text up to its NUL.
    EXPECT_EQ(settings.startFolder, c.kept);
  }
}

TEST_F(EnvironmentSettingsDlgTest, ThePageCountMustBeANumberFromOne) {
  // Zero, empty and all-zero entries are each refused with the page-count message, the focus back
  // on the page field, and the record's count left at 5.
  for (const char* pages : {"0", "", "000"}) {
    HWND focused = kNoWindow;
    HWND field = kNoWindow;
    driver_.AnswerDialog(kFileEditSettingsTemplateId, [pages](HWND dialog) {
      SetDlgItemText(dialog, kTabPagesEditId, pages);
      PressButton(dialog, IDOK);
    });
    driver_.AnswerDialog(kFileEditSettingsTemplateId, [&](HWND dialog) {
      focused = GetFocus();
      field = GetDlgItem(dialog, kTabPagesEditId);
      TypeAll({{VK_ESCAPE}});
    });
    FileEditSettings settings = SomeSettings("C:\\docs\\full");
    CFileEditSettingsDlg dialog;
    EXPECT_EQ(dialog.Run(settings), IDCANCEL) << pages;
    ExpectAllAnswered();
    EXPECT_EQ(focused, field) << pages;
    EXPECT_EQ(LastSpoken(), SpokenLine(Sjis("ページ数を入力してください。"))) << pages;
    EXPECT_EQ(settings.tabPages, 5);
  }
  // The lowest and the highest three-digit counts are taken as typed; stoi gives the expected
  // number.
  for (const char* pages : {"1", "999"}) {
    driver_.AnswerDialog(kFileEditSettingsTemplateId, [pages](HWND dialog) {
      SetDlgItemText(dialog, kTabPagesEditId, pages);
      PressButton(dialog, IDOK);
    });
    FileEditSettings settings = SomeSettings("C:\\docs\\full");
    CFileEditSettingsDlg dialog;
    EXPECT_EQ(dialog.Run(settings), IDOK) << pages;
    ExpectAllAnswered();
    EXPECT_EQ(settings.tabPages, std::stoi(pages));
  }
}

TEST_F(EnvironmentSettingsDlgTest, TheFolderBrowserFillsTheFieldWithTheChosenFolder) {
  // The folder of the shipped modules is written as the registry value, so the dialog can use the
  // file-dialog module from there; the next test shows the button disabled when it cannot.
  const std::optional<std::string> modules = SystemPath(LEXORA_SHIPPED_MODULES);
  ASSERT_TRUE(modules);
  registry_.WriteString(RegistryHive::kLocalMachine, kDirectories, "ZerevadDir", *modules);
  std::string title;
  std::string field;
  driver_.AnswerDialog(kFileEditSettingsTemplateId, [](HWND dialog) {
    SetDlgItemText(dialog, kStartFolderEditId, "C:\\docs");
    PressButton(dialog, kBrowseFolderButtonId);
  });
  // The chooser starts from the field's "C:\docs"; End in its list is expected to reach "full",
  // which sorts after "empty", and Return opens it before the second chooser step presses OK.
  driver_.AnswerDialog(kFolderChooserTemplate, [&](HWND chooser) {
    title = GetWindowText(chooser);
    SetFocus(GetDlgItem(chooser, kChooserList));
    TypeAll({{VK_END}, {VK_RETURN}});
  });
  driver_.AnswerDialog(kFolderChooserTemplate, [](HWND chooser) { PressButton(chooser, IDOK); });
  driver_.AnswerDialog(kFileEditSettingsTemplateId, [&](HWND dialog) {
    field = GetWindowText(GetDlgItem(dialog, kStartFolderEditId));
    PressButton(dialog, IDOK);
  });
  FileEditSettings settings = SomeSettings("");
  CFileEditSettingsDlg dialog;
  EXPECT_EQ(dialog.Run(settings), IDOK);
  ExpectAllAnswered();
  EXPECT_EQ(title, Sjis("文書フォルダの参照"));
  // The field shows the chosen folder as a host path, while the record keeps its drive C form.
  EXPECT_EQ(field, hostFolder_ + "/docs/full");
  EXPECT_STREQ(settings.startFolder, "C:\\docs\\full");
}

TEST_F(EnvironmentSettingsDlgTest, WithoutTheFileDialogModuleTheBrowseButtonIsDisabled) {
  // Modules are looked up in hostFolder_, which holds none, and the folder value is given only
  // under the current-user hive.
  const ScopedModuleFolder nowhere(hostFolder_);
  registry_.WriteString(RegistryHive::kCurrentUser, kDirectories, "ZerevadDir", "C:\\docs");
  bool enabled = true;
  driver_.AnswerDialog(kFileEditSettingsTemplateId, [&](HWND dialog) {
    enabled = Enabled(dialog, kBrowseFolderButtonId);
    TypeAll({{VK_ESCAPE}});
  });
  FileEditSettings settings = SomeSettings("");
  CFileEditSettingsDlg dialog;
  EXPECT_EQ(dialog.Run(settings), IDCANCEL);
  ExpectAllAnswered();
  EXPECT_FALSE(enabled);
}

// ---- Optional programs

TEST_F(EnvironmentSettingsDlgTest, OptionBoxesFollowThePlatformAndTheInstalledPrograms) {
  struct Box {
    bool shown;
    bool enabled;
    bool checked;
  };
  // Bit 0x1 is the dictionary and 0x2 the voice input in installed, given and returned; returned
  // is what OK gives with the boxes as shown.
  const struct {
    uint32_t platformKind;
    uint32_t installed;
    uint32_t given;
    Box dictionary;
    Box voice;
    uint32_t returned;  // OK pressed as shown
  } cases[] = {
      // NT: the voice-input box is never shown, and its bit never comes back.
      {kOptionPlatformNt, 0x3, 0x3, {true, true, true}, {false, true, false}, 0x1},
      {kOptionPlatformNt, 0x0, 0x1, {true, false, false}, {false, true, false}, 0x0},
      // Windows 9x: both shown; a program not installed disables its box.
      {kOptionPlatform9x, 0x3, 0x2, {true, true, false}, {true, true, true}, 0x2},
      {kOptionPlatform9x, 0x1, 0x3, {true, true, true}, {true, false, false}, 0x1},
      {kOptionPlatform9x, 0x2, 0x3, {true, false, false}, {true, true, true}, 0x2},
  };
  for (const auto& c : cases) {
    Box dictionary{};
    Box voice{};
    driver_.AnswerDialog(kOptionSoftTemplateId, [&](HWND dialog) {
      const auto read = [dialog](int id) {
        return Box{Shown(dialog, id), Enabled(dialog, id), Checked(dialog, id)};
      };
      dictionary = read(kBootDictionaryCheckId);
      voice = read(kVoiceInputCheckId);
      PressButton(dialog, IDOK);
    });
    uint32_t flags = c.given;
    COptionSoftDlg dialog;
    EXPECT_EQ(dialog.Run(flags, c.installed, c.platformKind), IDOK);
    ExpectAllAnswered();
    const auto same = [](const Box& a, const Box& b) {
      return a.shown == b.shown && a.enabled == b.enabled && a.checked == b.checked;
    };
    EXPECT_TRUE(same(dictionary, c.dictionary)) << c.platformKind << " " << c.installed;
    EXPECT_TRUE(same(voice, c.voice)) << c.platformKind << " " << c.installed;
    EXPECT_EQ(flags, c.returned) << c.platformKind << " " << c.installed;
  }
}

// Starting from no bits with the dictionary installed on NT, the toggled box gives
// kOptionDictionary on OK and leaves 0 on Esc.
TEST_F(EnvironmentSettingsDlgTest, AnOptionBoxCheckedByTheUserGivesItsBitOnOkOnly) {
  for (const bool confirm : {true, false}) {
    driver_.AnswerDialog(kOptionSoftTemplateId, [confirm](HWND dialog) {
      Toggle(dialog, kBootDictionaryCheckId);
      if (confirm)
        PressButton(dialog, IDOK);
      else
        TypeAll({{VK_ESCAPE}});
    });
    uint32_t flags = 0;
    COptionSoftDlg dialog;
    EXPECT_EQ(dialog.Run(flags, kOptionDictionary, kOptionPlatformNt), confirm ? IDOK : IDCANCEL);
    ExpectAllAnswered();
    EXPECT_EQ(flags, confirm ? kOptionDictionary : 0u);
  }
}

}  // namespace
