/*
 * Drives the startup rescue menu and the About box through scripted dialog answers, then checks
 * what each leaves in the fake registry and in the screen reader's call log. RescueStartTest's
 * RunMenu queues one answer per box to check, plus a last answer that records which boxes are
 * enabled and leaves with a key, then runs the dialog modally. Its tests compare the result code,
 * enabled_ and which per-user values survive. AboutBoxTest starts the program in SetUp, ShowAbout
 * queues an answer that copies the version text before the About command runs, and Calls filters
 * the reader log by prefix.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/about_dlg.h"
#include "app/app_ids.h"
#include "app/rescue_start_dlg.h"
#include "platform/button.h"
#include "platform/dialog.h"
#include "platform/version_info.h"
#include "view_fixture.h"

namespace apptest {
namespace {

using speech_test::Hex;

// The per-user keys the resets touch; kControlBar lies under kControlBars, so deleting the bars
// key also takes the bar's own values.
constexpr char kSettings[] = "Software\\ZNT\\Lexora3\\Settings";
constexpr char kControlBars[] = "Software\\ZNT\\Lexora3\\Settings\\CtrlBar";
constexpr char kControlBar[] = "Software\\ZNT\\Lexora3\\Settings\\CtrlBar\\Bar-0";

class RescueStartTest : public ProgramTest {
 protected:
  // Writes one value of each kind the resets touch: the file history, the window position, a
  // setting that neither box-specific reset removes, and a control bar value so that the bars key
  // exists.
  void FillUserSettings() {
    Registry().WriteString(kUser, kSettings, "i_RecentFile", "C:\\a.lxr");
    Registry().WriteString(kUser, kSettings, "i_WindowPos", "0,0,640,480");
    Registry().WriteDword(kUser, kSettings, "i_MultiBoot", 1);
    Registry().WriteDword(kUser, kControlBar, "Visible", 1);
  }
  // True when the per-user settings key holds the named value, whatever its type.
  bool UserHas(const char* name) {
    return Registry().ReadValue(kUser, kSettings, name).has_value();
  }
  // Checks keys where UserHas checks single values; a reset that removed the key reads as false.
  bool UserKey(const char* path) { return Registry().OpenKey(kUser, path, false); }

  // Runs the menu, checking the boxes as a user does (the focus moved to
  // each, Space), then leaving it with the key; notes which boxes were
  // enabled before it was left.
  intptr_t RunMenu(const std::vector<int>& checks, platform::BYTE leave) {
    // Each checked box gets its own queued answer, so the dialog is answered once per box, in the
    // order given; repeating an id toggles that box back off.
    for (const int id : checks) {
      driver_.AnswerDialog(kRescueStartTemplateId, [id](platform::HWND dialog) {
        // WM_NEXTDLGCTL with a nonzero lParam takes wParam as the control to focus, so focus lands
        // on the box as keyboard navigation would put it there before Space toggles it.
        platform::SendMessage(dialog, platform::WM_NEXTDLGCTL, platform::GetDlgItem(dialog, id), 1);
        Press(platform::VK_SPACE);
      });
    }
    // The last answer runs after every check, so enabled_ shows the boxes' final state; it is
    // cleared first because each RunMenu call refills it.
    driver_.AnswerDialog(kRescueStartTemplateId, [this, leave](platform::HWND dialog) {
      enabled_.clear();
      // This order fixes the order of enabled_: history, window, factory state.
      for (const int id : {kRescueClearHistoryId, kRescueResetWindowId, kRescueFactoryStateId})
        enabled_.push_back(platform::IsWindowEnabled(platform::GetDlgItem(dialog, id)));
      Press(leave);
    });
    CRescueStartDlg dialog(nullptr);
    const intptr_t result = dialog.DoModal();
    // Any mismatch the driver recorded while the dialog ran fails the test here, before the result
    // is handed back.
    EXPECT_EQ(driver_.mismatch(), "");
    return result;
  }

  std::vector<bool> enabled_;
};

TEST_F(RescueStartTest, EachResetRemovesOnlyItsOwnSettings) {
  struct Case {
    const char* name;
    std::vector<int> checks;
    bool history;
    bool window;
    bool others;
  } cases[] = {
      {"nothing checked", {}, true, true, true},
      {"the file history", {kRescueClearHistoryId}, false, true, true},
      {"the window and bars", {kRescueResetWindowId}, true, false, true},
      {"both", {kRescueClearHistoryId, kRescueResetWindowId}, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Refilled for every case, so one case's deletions do not carry into the next.
    FillUserSettings();
    EXPECT_EQ(RunMenu(c.checks, platform::VK_RETURN), platform::IDOK);
    // No case here checks the factory box, so all three boxes stay enabled.
    EXPECT_EQ(enabled_, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(UserHas("i_RecentFile"), c.history);
    EXPECT_EQ(UserHas("i_WindowPos"), c.window);
    // The window reset removes the whole control bars key, not only the window position value.
    EXPECT_EQ(UserKey(kControlBars), c.window);
    // i_MultiBoot belongs to neither box-specific reset, so it survives every case.
    EXPECT_EQ(UserHas("i_MultiBoot"), c.others);
  }
}

TEST_F(RescueStartTest, TheFactoryStateDisablesTheOthersAndRemovesEverySetting) {
  FillUserSettings();
  // A machine-wide value at the same path, there to show that the factory reset reaches only the
  // per-user hive.
  Registry().WriteString(kMachine, kSettings, "i_MultiBoot", "machine");
  EXPECT_EQ(RunMenu({kRescueClearHistoryId, kRescueFactoryStateId}, platform::VK_RETURN),
            platform::IDOK);
  // Checking the factory box disables the first two, even though the history box was checked
  // before it.
  EXPECT_EQ(enabled_, (std::vector<bool>{false, false, true}));
  EXPECT_FALSE(UserKey(kSettings));
  EXPECT_TRUE(UserKey("Software\\ZNT\\Lexora3")) << "only the settings key goes";
  EXPECT_TRUE(Registry().ReadValue(kMachine, kSettings, "i_MultiBoot")) << "the machine's stay";

  // Unchecked again, the others can be chosen again.
  EXPECT_EQ(RunMenu({kRescueFactoryStateId, kRescueFactoryStateId}, platform::VK_ESCAPE),
            platform::IDCANCEL);
  // Checking the factory box twice unchecks it, and the other two come back enabled; leaving with
  // Escape gives IDCANCEL.
  EXPECT_EQ(enabled_, (std::vector<bool>{true, true, true}));
}

TEST_F(RescueStartTest, CancelChangesNothingAndMissingSettingsAreSkipped) {
  FillUserSettings();
  // Escape throws away both checks, so nothing is removed even with the factory box set.
  EXPECT_EQ(RunMenu({kRescueClearHistoryId, kRescueFactoryStateId}, platform::VK_ESCAPE),
            platform::IDCANCEL);
  EXPECT_TRUE(UserHas("i_RecentFile"));
  EXPECT_TRUE(UserKey(kControlBars));

  // Without any per-user settings every reset finds nothing, and makes nothing.
  Registry().DeleteKey(kUser, "Software\\ZNT");
  EXPECT_EQ(RunMenu({kRescueClearHistoryId, kRescueResetWindowId}, platform::VK_RETURN),
            platform::IDOK);
  // Clearing history and resetting the window on an absent key must not create that key in order
  // to delete from it.
  EXPECT_FALSE(UserKey("Software\\ZNT\\Lexora3"));
  EXPECT_EQ(RunMenu({kRescueFactoryStateId}, platform::VK_RETURN), platform::IDOK);
  EXPECT_FALSE(UserKey("Software\\ZNT\\Lexora3"));
}

// Started with Shift held, the program shows the menu before anything
// else, and the menu is heard as any dialog is: its caption and the
// choice the focus is on, then each choice Tab reaches.
TEST_F(RescueStartTest, AStartWithShiftHeldShowsTheMenuAndItIsHeard) {
  // Loads the reader modules only to store the speech switch as 1, then unloads them before the
  // program starts.
  LoadReaderModules();
  SetReaderStatus(kReaderSpeechSwitch.category, kReaderSpeechSwitch.item, 1);
  UnloadReaderModules();
  // Shift is reported held when the program starts, which is what brings up the rescue menu first.
  platform::TakeHeldKeys({platform::VK_SHIFT});
  std::vector<std::string> heard;
  // Keeps only the reader's window-reading calls. It scans the whole log, so the reads from the
  // dialog opening and from the Tab both land in heard.
  const auto readOut = [&heard, this] {
    for (const std::string& line : reader_.Calls())
      if (line.rfind("VXTRReadWindow ", 0) == 0) heard.push_back(line);
  };
  // Shift is let go before Tab, so the key is a plain Tab that moves focus forward.
  driver_.AnswerDialog(kRescueStartTemplateId, [](platform::HWND) {
    platform::keybd_event(platform::VK_SHIFT, 0, platform::KEYEVENTF_KEYUP, 0);
    Press(platform::VK_TAB);
  });
  // readOut runs while the dialog is still up, after both reads have been logged.
  driver_.AnswerDialog(kRescueStartTemplateId, [&readOut](platform::HWND) {
    readOut();
    Press(platform::VK_ESCAPE);
  });
  showRescueMenu_ = true;
  ASSERT_TRUE(Start(""));
  // The menu ran once, and the start went on after Escape closed it.
  EXPECT_EQ(app_->rescueRuns, 1);
  ExpectAllAnswered();
  // Each read is hex-encoded Shift-JIS text followed by 0. The first carries the caption and the
  // focused box with its state; the second carries only the box that Tab reached.
  EXPECT_EQ(heard,
            (std::vector<std::string>{
                "VXTRReadWindow " +
                    Hex(Sjis("LexoraⅢ　おたすけ起動メニュー ダイアログ "
                             "ファイル編集履歴をクリアして起動 チェックボックス チェックなし")) +
                    " 0",
                "VXTRReadWindow " +
                    Hex(Sjis("ウィンドウサイズやコントロールバー状態を初期状態に戻して起動 "
                             "チェックボックス チェックなし")) +
                    " 0"}));
}

// ---- The About box.

class AboutBoxTest : public ProgramTest {
 protected:
  // Every About test needs the program running, so a failed start stops the test before its body
  // runs.
  void SetUp() override {
    ProgramTest::SetUp();
    ASSERT_TRUE(Start(""));
  }

  // The version line the box showed when the command ran.
  std::string ShowAbout() {
    std::string line;
    // The answer reads the version control's text while the box is up, then closes it with Return;
    // the zeroed buffer makes an empty control give an empty line.
    driver_.AnswerDialog(kAboutTemplateId, [&line](platform::HWND dialog) {
      char text[256] = {};
      platform::GetDlgItemText(dialog, kAboutVersionId, text, sizeof text);
      line = text;
      Press(platform::VK_RETURN);
    });
    Command(app_ids::ID_APP_ABOUT);
    EXPECT_EQ(driver_.mismatch(), "");
    return line;
  }
  // Reader log lines that begin with the prefix, in log order; rfind at position 0 serves as a
  // starts-with test.
  std::vector<std::string> Calls(const std::string& prefix) {
    std::vector<std::string> calls;
    for (const std::string& line : reader_.Calls())
      if (line.rfind(prefix, 0) == 0) calls.push_back(line);
    return calls;
  }

  // Packs the parts as the version resource holds them, two 16-bit parts to a DWORD, higher part
  // in the high word. For example, Version(4, 1, 12, 7) gives dwFileVersionMS 0x00040001 and
  // dwFileVersionLS 0x000C0007.
  static platform::VS_FIXEDFILEINFO Version(int major, int minor, int third, int fourth) {
    platform::VS_FIXEDFILEINFO info;
    info.dwFileVersionMS = static_cast<platform::DWORD>(major << 16 | minor);
    info.dwFileVersionLS = static_cast<platform::DWORD>(third << 16 | fourth);
    return info;
  }
};

TEST_F(AboutBoxTest, TheVersionLineReadsTheProgramFilesVersion) {
  // A fourth part of 0 adds a suffix to the shown line, yet the spoken text is the same as the
  // release's. Version(4, 1, 12, 7) shows 4.112: the major part, a point, then minor and third run
  // together, with the fourth part not shown.
  struct Case {
    const char* name;
    std::optional<platform::VS_FIXEDFILEINFO> version;
    const char* line;
    const char* spoken;
  } cases[] = {
      {"a release", Version(3, 0, 5, 1), "Lexora\x87\x56  Version 3.05",
       "\x83\x8C\x83\x4E\x83\x5C\x83\x89 \x83\x58\x83\x8A\x81\x5B \x83\x6F\x81\x5B\x83\x57\x83"
       "\x87\x83\x93 3.05     \x8A\x6D\x94\x46"},
      // レクソラ スリー バージョン 3.05     確認
      {"a test release", Version(3, 0, 5, 0), "Lexora\x87\x56  Version 3.05\x83\xC0",  // β
       "\x83\x8C\x83\x4E\x83\x5C\x83\x89 \x83\x58\x83\x8A\x81\x5B \x83\x6F\x81\x5B\x83\x57\x83"
       "\x87\x83\x93 3.05     \x8A\x6D\x94\x46"},
      {"a later one", Version(4, 1, 12, 7), "Lexora\x87\x56  Version 4.112",
       "\x83\x8C\x83\x4E\x83\x5C\x83\x89 \x83\x58\x83\x8A\x81\x5B \x83\x6F\x81\x5B\x83\x57\x83"
       "\x87\x83\x93 4.112     \x8A\x6D\x94\x46"},
      {"no version information", std::nullopt, "Lexora\x87\x56  **VersionReadError!!**",
       "\x83\x8C\x83\x4E\x83\x5C\x83\x89 \x83\x58\x83\x8A\x81\x5B  \x8A\x6D\x94\x46"},
      // レクソラ スリー  確認
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Sets the version the program file reports, for this case only; nullopt gives a file with no
    // version information.
    const platform::ScopedProgramVersion version(c.version);
    // Counting guides before the box opens lets each case require exactly one new voice guide,
    // whatever earlier cases logged.
    const size_t guidesBefore = Calls("VXTRVoiceGuide").size();
    EXPECT_EQ(ShowAbout(), c.line);
    const std::vector<std::string> guides = Calls("VXTRVoiceGuide");
    ASSERT_EQ(guides.size(), guidesBefore + 1);
    EXPECT_EQ(guides.back(), "VXTRVoiceGuide " + Hex(c.spoken) + " 2");
  }
}

TEST_F(AboutBoxTest, TheReaderKnowsWhileTheBoxIsUp) {
  ShowAbout();
  // Keeps only the status calls with this first number: opening the box sets it to 1 and closing
  // sets it back to 0, once each.
  const std::vector<std::string> statuses = Calls("VXTRSetStatus 131075");
  EXPECT_EQ(statuses,
            (std::vector<std::string>{"VXTRSetStatus 131075 1 0", "VXTRSetStatus 131075 0 0"}));
  // The build's own version, read from the program file.
  EXPECT_EQ(ShowAbout().rfind("Lexora\x87\x56  Version ", 0), 0u);
}

}  // namespace
}  // namespace apptest
