// The screen reader's callbacks and the keyboard hook of the running
// program: what each reading command and key posts to the main frame, when
// they are refused, and that a command the routing disables is dropped.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "app/app_ids.h"
#include "program_fixture.h"

namespace apptest {
namespace {

using namespace app_ids;

class ReaderHookTest : public ProgramTest {
 protected:
  // The command waiting for the main frame, taken from the queue; nullopt
  // when none waits.
  std::optional<platform::UINT> PostedCommand() {
    platform::MSG msg;
    if (!platform::PeekMessage(&msg, MainFrame()->m_hWnd, platform::WM_COMMAND,
                               platform::WM_COMMAND, platform::PM_REMOVE))
      return std::nullopt;
    return static_cast<platform::UINT>(msg.wParam & 0xFFFF);
  }
  // The hook's answer for a key pressed with the modifiers held.
  platform::LRESULT Hook(platform::WPARAM key, bool ctrl, bool shift, bool alt,
                         bool keyUp = false) {
    platform::KeyboardState keys{};
    if (ctrl) keys[platform::VK_CONTROL] = kDown;
    if (shift) keys[platform::VK_SHIFT] = kDown;
    if (alt) keys[platform::VK_MENU] = kDown;
    platform::SetKeyboardState(keys);
    const platform::LPARAM data = keyUp ? static_cast<platform::LPARAM>(1u << 31) : 1;
    const platform::LRESULT answer = CMainFrame::KeyboardHookProc(0, key, data);
    platform::SetKeyboardState(platform::KeyboardState{});
    return answer;
  }

  static constexpr platform::BYTE kDown = 0x80;
};

TEST_F(ReaderHookTest, ReadingCommandsPostTheirMenuCommandsAndOthersAreRefused) {
  ASSERT_TRUE(Start(""));
  ASSERT_EQ(platform::GetActiveWindow(), MainFrame()->m_hWnd);
  struct Case {
    const char* name;
    int taken;
    platform::UINT posted;  // 0: nothing
  };
  const Case cases[] = {
      {"ReadCurPos", 1, ID_READ_POSITION},
      {"ReadAll", 1, ID_READ_FROM_CURSOR},
      {"ReadCurCode", 1, ID_READ_CHAR_CODE},
      {"ReadCurBraile", 1, ID_READ_CHAR_BRAILLE},
      {"ReadCurLineFront", 1, ID_READ_LINE_BEFORE},
      {"ReadCurLine", 1, ID_READ_LINE},
      {"ReadCurLineAfter", 1, ID_READ_LINE_AFTER},
      {"ReadCurAtrb", 1, ID_READ_CHAR_ATTRIBUTES},
      {"ReadFocusInf", 1, 0},
      {"readall", 0, 0},
      {"ReadNothing", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CallReaderCommand(c.name), c.taken);
    EXPECT_EQ(PostedCommand(),
              c.posted != 0 ? std::optional<platform::UINT>(c.posted) : std::nullopt);
  }
}

TEST_F(ReaderHookTest, TheFocusQuestionIsAnsweredWithTheDocumentsTemplate) {
  ASSERT_TRUE(Start(""));
  const size_t before = Spoken().size();
  EXPECT_EQ(CallReaderCommand("ReadFocusInf"), 1);
  const std::vector<std::string> spoken = Spoken();
  ASSERT_EQ(spoken.size(), before + 1);
  // レクソラ 編集画面 新規 1の1の1: the caret of the empty document.
  EXPECT_EQ(spoken.back(), speech_test::Hex("\x83\x8C\x83\x4E\x83\x5C\x83\x89 "
                                            "\x95\xD2\x8F\x57\x89\xE6\x96\xCA "
                                            "\x90\x56\x8B\x4B 1\x82\xCC"
                                            "1\x82\xCC"
                                            "1"));
}

TEST_F(ReaderHookTest, WithoutADocumentWindowEveryCommandIsRefusedAndEveryKeyPasses) {
  ASSERT_TRUE(Start(""));
  Command(ID_WINDOW_CLOSE);
  ASSERT_EQ(ChildCount(), 0);
  EXPECT_EQ(CallReaderCommand("ReadAll"), 0);
  EXPECT_EQ(Hook(platform::VK_F10, true, true, false), 0);
  EXPECT_EQ(PostedCommand(), std::nullopt);
}

TEST_F(ReaderHookTest, ForegroundQueriesAreAnsweredWhileTheFrameIsInFront) {
  ASSERT_TRUE(Start(""));
  for (const int query : {1, 3, 4, 5, 8}) EXPECT_EQ(CallReaderForeground(query, 0), 1) << query;
  for (const int query : {0, 2, 6, 7}) EXPECT_EQ(CallReaderForeground(query, 0), 0) << query;
  const platform::HWND other = platform::CreateWindowEx(0, "Static", "", platform::WS_VISIBLE, 0, 0,
                                                        10, 10, platform::kNoWindow, 0, nullptr);
  platform::SetActiveWindow(other);
  EXPECT_EQ(CallReaderForeground(1, 0), 0);
  EXPECT_EQ(CallReaderForeground(4, 0), 1) << "asked whether it runs at all";
  EXPECT_EQ(CallReaderCommand("ReadAll"), 0);
  platform::DestroyWindow(other);
}

TEST_F(ReaderHookTest, HookKeysNeedTheirExactModifiersAndAreSwallowed) {
  ASSERT_TRUE(Start(""));
  constexpr platform::WPARAM kF11 = platform::VK_F10 + 1;
  struct Case {
    platform::WPARAM key;
    bool ctrl, shift, alt;
    platform::LRESULT answer;
    platform::UINT posted;
  };
  const Case cases[] = {
      {platform::VK_F10, true, true, false, 1, ID_FILE_PAGE_SETUP},
      {kF11, true, true, false, 1, ID_DICTIONARY_SEARCH_CURSOR},
      {platform::VK_F10, true, true, true, 0, 0},    // Ctrl+Alt+Shift+F10 passes
      {platform::VK_F10, false, true, false, 0, 0},  // Shift+F10 passes
      {platform::VK_SPACE, false, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << " ctrl " << c.ctrl << " shift " << c.shift
                                    << " alt " << c.alt);
    EXPECT_EQ(Hook(c.key, c.ctrl, c.shift, c.alt), c.answer);
    EXPECT_EQ(PostedCommand(),
              c.posted != 0 ? std::optional<platform::UINT>(c.posted) : std::nullopt);
  }
  // Ctrl+Space is sent at once, not posted, and the key goes no further.
  EXPECT_EQ(Hook(platform::VK_SPACE, true, false, false), 1);
  EXPECT_EQ(PostedCommand(), std::nullopt);
  // A key coming up is never taken.
  EXPECT_EQ(Hook(platform::VK_F10, true, true, false, true), 0);
}

TEST_F(ReaderHookTest, ACommandTheRoutingDisablesIsDropped) {
  // The template collection is disabled without a template folder: the
  // command reaches no handler, so no file dialog is shown.
  ASSERT_TRUE(Start(""));
  CancelFileDialog();
  const size_t pending = driver_.pendingAnswers();
  MainFrame()->PostMessage(platform::WM_COMMAND, ID_TEMPLATE_COLLECTION, 0);
  driver_.RunUntilIdle();
  EXPECT_EQ(driver_.pendingAnswers(), pending);
  // With a folder it runs and asks.
  std::strcpy(app_->GetSettings().values.i_TemplateDir, "C:\\");
  MainFrame()->PostMessage(platform::WM_COMMAND, ID_TEMPLATE_COLLECTION, 0);
  driver_.RunUntilIdle();
  EXPECT_EQ(driver_.pendingAnswers(), pending - 1);
}

}  // namespace
}  // namespace apptest
