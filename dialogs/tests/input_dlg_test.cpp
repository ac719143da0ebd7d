/*
 * Drives ShowInputBox through queued answers and checks its caption, prompt and initial text, the
 * focus on the edit, and what it writes into the caller's buffer. With the required flag (last
 * argument 1) a blank answer is refused. Without keyboard support a message box with the input
 * box's caption comes up and the dialog then stays; with support there is one beep and a guide
 * window under the edit instead. An accepted answer loses single-byte white space at both ends and
 * is cut to fit the buffer on a character boundary, and the rest of the buffer is zeroed. Cancel
 * leaves the buffer as it was.
 */
#include "dialogs/input_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/guide_wnd.h"
#include "dialogs_test_support.h"
#include "platform/dialog.h"
#include "platform/message_box.h"
#include "platform/window_reading.h"

namespace {

using dialogs_test::Press;
using dialogs_test::Sjis;
using namespace platform;

class InputDlgTest : public dialogs_test::DialogTest {
 protected:
  // Types the answer into the edit (as the user leaves it) and presses Enter.
  void AnswerWith(std::string text) {
    // The text is moved into the answer because the answer runs later, while ShowInputBox shows
    // the dialog.
    driver_.AnswerDialog(kInputBoxTemplateId, [text = std::move(text)](HWND box) {
      SetDlgItemText(box, kInputBoxEditId, text.c_str());
      Press(VK_RETURN);
    });
  }
};

TEST_F(InputDlgTest, TheDialogShowsItsPromptCaptionAndInitialText) {
  std::string title;
  std::string prompt;
  std::string edit;
  int32_t focus = 0;
  driver_.AnswerDialog(kInputBoxTemplateId, [&](HWND box) {
    title = GetWindowText(box);
    prompt = GetWindowText(GetDlgItem(box, kInputBoxPromptId));
    edit = GetWindowText(GetDlgItem(box, kInputBoxEditId));
    focus = GetDlgCtrlID(GetFocus());
    Press(VK_RETURN);
  });
  char buffer[16] = {};
  // The arguments run prompt, caption, initial text, buffer, size and flag. With the edit left
  // alone, OK hands back the initial text.
  EXPECT_EQ(ShowInputBox(Sjis("名前を入力してください").c_str(), Sjis("名前の変更").c_str(),
                         Sjis("報告書").c_str(), buffer, sizeof buffer, 1),
            IDOK);
  EXPECT_EQ(title, Sjis("名前の変更"));
  EXPECT_EQ(prompt, Sjis("名前を入力してください"));
  EXPECT_EQ(edit, Sjis("報告書"));
  EXPECT_EQ(focus, kInputBoxEditId);
  EXPECT_EQ(std::string(buffer), Sjis("報告書"));

  driver_.AnswerDialog(kInputBoxTemplateId, [&](HWND box) {
    title = GetWindowText(box);
    edit = GetWindowText(GetDlgItem(box, kInputBoxEditId));
    Press(VK_ESCAPE);
  });
  // A null caption gives the box the caption 入力, and a null initial text gives an empty edit.
  EXPECT_EQ(ShowInputBox("", nullptr, nullptr, buffer, sizeof buffer, 0), IDCANCEL);
  EXPECT_EQ(title, Sjis("入力"));
  EXPECT_EQ(edit, "");
}

TEST_F(InputDlgTest, WithTheRequiredFlagAnEmptyAnswerIsRefusedAtTheEditAndTheDialogStays) {
  AnswerWith("  \t ");
  std::string error;
  // The refusal's message box takes the input box's caption, 名前. The three answers run in the
  // order they were queued.
  driver_.AnswerDialog(Sjis("名前"), [&error](HWND box) {
    error = FocusReadingOf(box, true);
    Press(VK_RETURN);
  });
  int32_t focus = 0;
  driver_.AnswerDialog(kInputBoxTemplateId, [&focus](HWND box) {
    focus = GetDlgCtrlID(GetFocus());
    SetDlgItemText(box, kInputBoxEditId, "memo");
    Press(VK_RETURN);
  });
  char buffer[16];
  // The buffer is filled with 'x' so the check below shows that everything after "memo" is zeroed,
  // not just one terminator.
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(ShowInputBox("", Sjis("名前").c_str(), nullptr, buffer, sizeof buffer, 1), IDOK);
  // No answer is left over, so the message box came and then the input box showed a second time.
  EXPECT_EQ(driver_.pendingAnswers(), 0u);
  EXPECT_NE(error.find(Sjis("何も入力されていません")), std::string::npos) << error;
  EXPECT_EQ(focus, kInputBoxEditId);
  EXPECT_EQ(std::string(buffer), "memo");
  EXPECT_TRUE(std::all_of(buffer + 4, buffer + sizeof buffer, [](char c) { return c == 0; }))
      << "the rest of the buffer is zero";
}

TEST_F(InputDlgTest, WithKeyboardSupportTheRefusalIsBeepedAndGuidedUnderTheEdit) {
  SetKeyboardSupport(true);
  HWND guide = kNoWindow;
  std::string guideText;
  RECT edit{};
  RECT guideRect{};
  size_t beeps = 0;
  driver_.AnswerDialog(kInputBoxTemplateId, [](HWND box) {
    SetDlgItemText(box, kInputBoxEditId, " ");
    // This posts IDOK rather than pressing Enter.
    PostMessage(box, WM_COMMAND, IDOK, 0);
  });
  driver_.AnswerDialog(kInputBoxTemplateId, [&](HWND box) {
    for (HWND child = GetWindow(box, GW_CHILD); child != kNoWindow;
         child = GetWindow(child, GW_HWNDNEXT)) {
      std::string className;
      if (GetClassName(child, &className) && className == kGuideClassName) guide = child;
    }
    if (guide != kNoWindow) guideRect = dialogs_test::RectIn(box, guide);
    edit = dialogs_test::RectIn(box, GetDlgItem(box, kInputBoxEditId));
    // Counted while the refused dialog is still showing: the refusal made exactly one sound
    // stream.
    beeps = audio_.Streams().size();
    SetDlgItemText(box, kInputBoxEditId, "ok");
    PostMessage(box, WM_COMMAND, IDOK, 0);
  });
  char buffer[8] = {};
  EXPECT_EQ(ShowInputBox("", nullptr, nullptr, buffer, sizeof buffer, 1), IDOK);
  EXPECT_TRUE(driver_.mismatch().empty()) << driver_.mismatch() << " (no message box comes)";
  ASSERT_NE(guide, kNoWindow);
  EXPECT_EQ(guideRect.left, edit.left);
  EXPECT_GT(guideRect.top, edit.bottom) << "the guide stands under the edit";
  EXPECT_EQ(beeps, 1u);
  EXPECT_EQ(std::string(buffer), "ok");
}

TEST_F(InputDlgTest, WithoutTheFlagAnEmptyAnswerIsTaken) {
  // Without the flag, "   " trims to nothing and is taken, which zeroes the whole buffer.
  AnswerWith("   ");
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(ShowInputBox("", nullptr, Sjis("前").c_str(), buffer, sizeof buffer, 0), IDOK);
  EXPECT_EQ(driver_.pendingAnswers(), 0u);
  EXPECT_TRUE(std::all_of(buffer, buffer + sizeof buffer, [](char c) { return c == 0; }));
}

TEST_F(InputDlgTest, TheTrimTakesSingleByteWhiteSpaceAndKeepsTheFullWidthSpace) {
  // Half-width spaces and tabs go from both ends. The full-width spaces, both inside and at the
  // ends, stay.
  AnswerWith(Sjis(" \t　山田　太郎　 \t"));
  char buffer[32] = {};
  EXPECT_EQ(ShowInputBox("", nullptr, nullptr, buffer, sizeof buffer, 1), IDOK);
  EXPECT_EQ(std::string(buffer), Sjis("　山田　太郎　"));
}

struct CutCase {
  const char* answer;
  int size;
  const char* kept;
};

TEST_F(InputDlgTest, ALongAnswerIsCutToTheBufferAtACharacterBoundary) {
  // With size 8, at most 7 bytes fit before the terminator. "abcdef山田" needs 6 bytes plus 2 for 山,
  // so 山 is dropped. "abcde山田" fits 山 in 7 bytes and drops 田. With size 2 only one byte is free,
  // so 山 does not fit. Half-width kana take one byte each after Sjis, so seven of them are kept.
  const std::vector<CutCase> cases{
      {"abcdefghijkl", 8, "abcdefg"},
      {"abcdefg", 8, "abcdefg"},
      {"abcdef山田", 8, "abcdef"},
      {"abcde山田", 8, "abcde山"},
      {"山", 2, ""},
      {"ｱｲｳｴｵｶｷｸ", 8, "ｱｲｳｴｵｶｷ"},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.answer);
    AnswerWith(Sjis(c.answer));
    std::array<char, 16> buffer;
    buffer.fill('x');
    EXPECT_EQ(ShowInputBox("", nullptr, nullptr, buffer.data(), c.size, 0), IDOK);
    EXPECT_EQ(std::string(buffer.data()), Sjis(c.kept));
    // The bytes from the end of the kept text up to `size` are zero, and the byte at `size` keeps
    // its 'x'.
    EXPECT_TRUE(std::all_of(buffer.begin() + static_cast<long>(std::strlen(buffer.data())),
                            buffer.begin() + c.size, [](char b) { return b == 0; }));
    EXPECT_EQ(buffer[static_cast<size_t>(c.size)], 'x') << "nothing past the buffer's size";
  }
}

TEST_F(InputDlgTest, CancelLeavesTheBufferAlone) {
  driver_.AnswerDialog(kInputBoxTemplateId, [](HWND box) {
    SetDlgItemText(box, kInputBoxEditId, "typed");
    Press(VK_ESCAPE);
  });
  char buffer[8] = "keep";
  EXPECT_EQ(ShowInputBox("", nullptr, nullptr, buffer, sizeof buffer, 1), IDCANCEL);
  EXPECT_EQ(std::string(buffer), "keep");
}

TEST_F(InputDlgTest, TheTemplateIsSound) {
  // An empty result means CheckDialogTemplate found nothing to report in the template.
  EXPECT_TRUE(CheckDialogTemplate(InputBoxTemplate()).empty());
}

}  // namespace
