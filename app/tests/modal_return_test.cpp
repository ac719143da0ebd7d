// What the user hears when a message box or dialog closes and the keyboard
// is back in the document: the command's own guide when it has one, the
// document and the caret's place when nothing else tells where they are,
// and the control of a dialog a box over it goes back to.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/about_dlg.h"
#include "app/app_ids.h"
#include "dialogs/line_spacing_dlg.h"
#include "platform/sjis.h"
#include "program_fixture.h"

namespace apptest {
namespace {

using speech_test::Hex;

std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8).value(); }
std::string Said(const std::string& sjis) { return "VXTRPRead " + Hex(sjis) + " 4 1"; }
bool IsReading(const std::string& line) { return line.rfind("VXTRReadWindow ", 0) == 0; }
bool IsSaid(const std::string& line) { return line.rfind("VXTRPRead ", 0) == 0; }
// The text a reader line carries, as CP932 bytes.
std::string TextOf(const std::string& line) {
  const size_t open = line.find('[');
  const size_t close = line.find(']', open);
  std::string text;
  for (size_t at = open + 1; open != std::string::npos && at + 1 < close; at += 2)
    text += static_cast<char>(std::stoi(line.substr(at, 2), nullptr, 16));
  return text;
}

// "1の2の2": page, line and column of the caret, after "letter.txt ".
const std::string kPlace = Sjis("letter.txt 1の2の2");

class ModalReturnTest : public ProgramTest {
 protected:
  // The letter open with its caret moved onto the second line, the
  // reader's speech on so that windows are read out.
  void SetUp() override {
    ProgramTest::SetUp();
    WriteFile(Home() / "letter.txt", "abc\r\ndef\r\n");
    ASSERT_TRUE(Start("\"C:\\letter.txt\""));
    SetReaderStatus(kReaderSpeechSwitch.category, kReaderSpeechSwitch.item, 1);
    Key(platform::VK_DOWN);
    Key(platform::VK_RIGHT);
    Heard();
  }

  // A key as the user presses it, the modifiers held around it.
  void Key(platform::BYTE vk, std::vector<platform::BYTE> modifiers = {}) {
    for (const platform::BYTE modifier : modifiers) platform::keybd_event(modifier, 0, 0, 0);
    Press(vk);
    for (const platform::BYTE modifier : modifiers)
      platform::keybd_event(modifier, 0, platform::KEYEVENTF_KEYUP, 0);
    TakeMessagesAsTheLoopDoes();
  }
  // The next box of the program is left with Enter.
  void EnterOnBox() {
    driver_.AnswerDialog(kMessageBoxCaption, [](platform::HWND) { Press(platform::VK_RETURN); });
  }
  // What the reader was given since the last step: spoken texts and
  // windows read out.
  std::vector<std::string> Heard() {
    const std::vector<std::string> calls = reader_.Calls();
    std::vector<std::string> heard;
    for (size_t at = heardUpTo_; at < calls.size(); ++at)
      if (IsSaid(calls[at]) || IsReading(calls[at])) heard.push_back(calls[at]);
    heardUpTo_ = calls.size();
    return heard;
  }
  // What was heard after the last window read out.
  static std::vector<std::string> AfterLastReading(const std::vector<std::string>& heard) {
    const auto last = std::find_if(heard.rbegin(), heard.rend(), IsReading);
    return {last.base(), heard.end()};
  }

  size_t heardUpTo_ = 0;
};

TEST_F(ModalReturnTest, AnOpenErrorIsFollowedByTheDocumentAndTheCaretsPlace) {
  WriteFile(Home() / "bad.txt", std::string("a\0b", 3));
  AnswerFileName("C:\\bad.txt");
  EnterOnBox();  // リードエラー ( 9 )
  EnterOnBox();  // ... を開けませんでした。
  Key(platform::VK_F1, {platform::VK_CONTROL, platform::VK_SHIFT});
  ExpectAllAnswered();
  EXPECT_EQ(ActiveDocument()->GetPathName(), "C:\\letter.txt");
  const std::vector<std::string> heard = Heard();
  ASSERT_FALSE(heard.empty());
  EXPECT_TRUE(IsReading(heard.front())) << "the open dialog";
  EXPECT_EQ(AfterLastReading(heard), std::vector<std::string>{Said(kPlace)})
      << "once the last box is gone";
}

// A command that speaks after its dialog has told where the user is: its
// guide is the last word.
TEST_F(ModalReturnTest, ACommandsOwnGuideAfterItsDialogIsTheLastWord) {
  const struct {
    const char* name;
    platform::UINT templateId;
    platform::BYTE answer;
    platform::UINT command;
    std::string guide;
  } cases[] = {
      {"line spacing, changed", kLineSpacingTemplateId, platform::VK_RETURN,
       app_ids::ID_FORMAT_LINE_SPACING, Sjis("変更")},
      {"line spacing, left", kLineSpacingTemplateId, platform::VK_ESCAPE,
       app_ids::ID_FORMAT_LINE_SPACING, Sjis("パス 文書 1の2の2")},
      {"about box", kAboutTemplateId, platform::VK_RETURN, app_ids::ID_APP_ABOUT,
       Sjis("文書 1の2の2")},
  };
  for (const auto& c : cases) {
    const platform::BYTE answer = c.answer;
    driver_.AnswerDialog(static_cast<int32_t>(c.templateId),
                         [answer](platform::HWND) { Press(answer); });
    Command(c.command);
    GoIdle();
    ExpectAllAnswered();
    std::vector<std::string> said = Heard();
    said.erase(std::remove_if(said.begin(), said.end(), IsReading), said.end());
    ASSERT_FALSE(said.empty()) << c.name;
    EXPECT_EQ(said.back(), Said(c.guide)) << c.name;
    EXPECT_EQ(std::count(said.begin(), said.end(), Said(kPlace)), 0) << c.name;
  }
}

// The box of the file dialog goes back to the name the user typed; the
// dialog left, its cancel guide tells the place.
TEST_F(ModalReturnTest, ABoxOverADialogGivesTheFocusBackToItsControlReadAsUsual) {
  const std::string typed = "x\\x.txt";
  driver_.AnswerDialog(platform::kFileChooserTemplate, [typed](platform::HWND) {
    for (const char c : typed) platform::TypeCharacter(static_cast<uint8_t>(c));
    Press(platform::VK_RETURN);
  });
  // The folder is not there.
  driver_.AnswerDialog(Sjis("ファイルを開く"), [](platform::HWND) { Press(platform::VK_RETURN); });
  CancelFileDialog();
  Key(platform::VK_F1, {platform::VK_CONTROL, platform::VK_SHIFT});
  ExpectAllAnswered();
  const std::vector<std::string> heard = Heard();
  const auto box = std::find_if(heard.begin(), heard.end(), [](const std::string& line) {
    return IsReading(line) &&
           TextOf(line).find(Sjis("フォルダが見つかりません")) != std::string::npos;
  });
  ASSERT_NE(box, heard.end());
  ASSERT_NE(box + 1, heard.end());
  EXPECT_TRUE(IsReading(*(box + 1)));
  const std::string back = TextOf(*(box + 1));
  EXPECT_TRUE(back.ends_with(Sjis("読込ファイル名 エディット ") + typed)) << back;
  EXPECT_EQ(heard.back(), Said(Sjis("パス 文書 1の2の2")));
  EXPECT_EQ(std::count(heard.begin(), heard.end(), Said(kPlace)), 0);
}

}  // namespace
}  // namespace apptest
