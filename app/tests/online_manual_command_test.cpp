// The online-manual command: the manual dialog over the program's manual
// folder, shown only when there is a manual to list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/app_ids.h"
#include "dialogs/online_manual_dlg.h"
#include "program_fixture.h"

namespace apptest {
namespace {

class OnlineManualCommandTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    ASSERT_TRUE(Start(""));
  }
  // マニュアル, the manual folder's default name beside the program.
  std::filesystem::path ManualFolder() const { return Program() / "マニュアル"; }
};

TEST_F(OnlineManualCommandTest, TheDialogListsTheProgramsManualsUnderItsTitle) {
  std::filesystem::create_directories(ManualFolder());
  std::ofstream(ManualFolder() / "guide.txt") << "text";
  std::string title;
  driver_.AnswerDialog(kOnlineManualTemplateId, [&title](platform::HWND dialog) {
    title = platform::GetWindowText(platform::GetDlgItem(dialog, kManualTitleId));
    Press(platform::VK_ESCAPE);
  });
  Command(app_ids::ID_ONLINE_MANUAL);
  EXPECT_EQ(driver_.mismatch(), "");
  // 晴盲両用ワープロ　ＬｅｘｏｒａⅢ　
  EXPECT_EQ(title,
            "\x90\xB0\x96\xD3\x97\xBC\x97\x70\x83\x8F\x81\x5B\x83\x76\x83\x8D\x81\x40\x82\x6B\x82"
            "\x85\x82\x98\x82\x8F\x82\x92\x82\x81\x87\x56\x81\x40");
}

TEST_F(OnlineManualCommandTest, WithoutManualsNothingIsShown) {
  std::filesystem::create_directories(ManualFolder());
  std::ofstream(ManualFolder() / "readme.lxc") << "text";
  bool shown = false;
  driver_.AnswerDialog(kOnlineManualTemplateId, [&shown](platform::HWND) {
    shown = true;
    Press(platform::VK_ESCAPE);
  });
  Command(app_ids::ID_ONLINE_MANUAL);
  EXPECT_FALSE(shown);
}

}  // namespace
}  // namespace apptest
