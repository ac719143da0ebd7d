/*
 * Tests MessageBox and its layout helpers by running real boxes against an owner window. A
 * MessageDriver answers a dialog matched by caption once it waits, with synthesized keys or clicks
 * or with posted WM_COMMAND messages. The fixture puts a fake clock, synthetic fonts and a
 * recording audio backend in scope and makes a visible owner active, so tests can check how the
 * box changes and restores the owner's state. Parameterized suites map keys, commands, batch runs,
 * icons and pixel points to the expected answer or colour. The last tests call LayOutMessageBox,
 * WrapText and ShownButtonText directly on a measuring DC.
 */
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/batch_run.h"
#include "platform/clock.h"
#include "platform/control_notify.h"
#include "platform/fake_input_method.h"
#include "platform/imm.h"
#include "platform/input.h"
#include "platform/message_box_layout.h"
#include "platform/message_driver.h"
#include "platform/paint.h"
#include "platform/sjis.h"
#include "platform/synthetic_fonts.h"
#include "platform/system_info.h"
#include "platform/window.h"
#include "window_test_support.h"

namespace {

using namespace platform;

// Converts a UTF-8 literal to the Shift-JIS bytes MessageBox and the layout functions take;
// value() is read directly, so every literal passed here must be convertible.
std::string Sjis(const char* utf8) { return Utf8ToSjis(utf8).value(); }

// Sends key-down then key-up, so the box sees one complete keystroke.
void Press(BYTE vk) {
  keybd_event(vk, 0, 0, 0);
  keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
}

// The modifier goes down before the key and up after it, so the key is read with the modifier
// held; reversing the order would send a plain key.
void PressWith(BYTE modifier, BYTE vk) {
  keybd_event(modifier, 0, 0, 0);
  Press(vk);
  keybd_event(modifier, 0, KEYEVENTF_KEYUP, 0);
}
void PressWithShift(BYTE vk) { PressWith(VK_SHIFT, vk); }

// A key of a case typed with Alt held.
constexpr int kWithAlt = 0x1000;

using L = MessageBoxLayout;

// Each test gets a fresh visible top-level owner that is made active, so tests can check that
// activation and focus come back to it after the box closes.
class MessageBoxTest : public ::testing::Test {
 protected:
  MessageBoxTest() {
    RegisterTestClass("Owner", DefWindowProc);
    owner_ =
        CreateWindowEx(0, "Owner", "Owner", WS_VISIBLE, 100, 100, 400, 300, kNoWindow, 0, nullptr);
    SetActiveWindow(owner_);
  }

  // Shows a box captioned `caption_` and answers it with `answer` once it waits.
  int Show(UINT type, const std::function<void(HWND)>& answer, const char* text = "OK?") {
    // The answer must be registered before MessageBox is called, because MessageBox does not
    // return until its box is answered; the driver finds the box by this caption.
    driver_.AnswerDialog(caption_, answer);
    return MessageBox(owner_, Sjis(text).c_str(), caption_.c_str(), type);
  }

  // Members are built in declaration order, so each service exists before its scope object and
  // before driver_ takes clock_; destruction runs in reverse, so the scopes end before their
  // services.
  FakeClock clock_;
  ScopedClock scopedClock_{clock_};
  SyntheticFontService fonts_;
  ScopedFontService scopedFonts_{fonts_};
  RecordingAudioBackend audio_;
  ScopedAudioBackend scopedAudio_{audio_};
  MessageDriver driver_{clock_, 100};
  HWND owner_ = kNoWindow;
  // Converted once and passed both to AnswerDialog and to MessageBox, so the two captions match
  // byte for byte.
  const std::string caption_ = Sjis("確認～ｶﾀｶﾅ");
};

// One keyboard case: a button set, the keys typed, and the button ID MessageBox must return.
struct KeyCase {
  const char* name;
  UINT type;
  // Typed once the box waits; Shift+ when negative, Alt+ with kWithAlt.
  std::vector<int> keys;
  int expected;
};

// Combines the fixture with a KeyCase parameter.
class MessageBoxKeyTest : public MessageBoxTest, public ::testing::WithParamInterface<KeyCase> {};

// All keys are typed inside one answer callback, so a key that does nothing leaves the box waiting
// for the next one.
TEST_P(MessageBoxKeyTest, TheKeysChooseTheAnswer) {
  const KeyCase& c = GetParam();
  const int answer = Show(c.type, [&c](HWND) {
    for (const int key : c.keys) {
      // A negative entry means Shift; its magnitude is the key.
      if (key < 0) {
        PressWithShift(static_cast<BYTE>(-key));
      } else if ((key & kWithAlt) != 0) {
        PressWith(VK_MENU, static_cast<BYTE>(key & ~kWithAlt));
      } else {
        Press(static_cast<BYTE>(key));
      }
    }
  });
  EXPECT_EQ(answer, c.expected);
  EXPECT_FALSE(driver_.starved());
  EXPECT_EQ(driver_.mismatch(), "");
}

// Default buttons follow MB_DEFBUTTONn, and DEFBUTTON3 on a two-button box falls back to the
// first. Tab, Right and Down move to the next button and Left and Shift+Tab move back, wrapping at
// either end. Escape and Alt+F4 answer Cancel, or OK on a lone OK box, and do nothing on Yes/No. A
// mnemonic letter works alone or with Alt.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageBoxKeyTest,
    ::testing::Values(
        KeyCase{"OkEnter", MB_OK, {VK_RETURN}, IDOK}, KeyCase{"OkEscape", MB_OK, {VK_ESCAPE}, IDOK},
        KeyCase{"OkCancelEnter", MB_OKCANCEL, {VK_RETURN}, IDOK},
        KeyCase{"OkCancelEscape", MB_OKCANCEL, {VK_ESCAPE}, IDCANCEL},
        KeyCase{"OkCancelTabEnter", MB_OKCANCEL, {VK_TAB, VK_RETURN}, IDCANCEL},
        KeyCase{"OkCancelRightSpace", MB_OKCANCEL, {VK_RIGHT, VK_SPACE}, IDCANCEL},
        KeyCase{"OkCancelDefault2", MB_OKCANCEL | MB_DEFBUTTON2, {VK_RETURN}, IDCANCEL},
        KeyCase{"YesNoEnter", MB_YESNO, {VK_RETURN}, IDYES},
        KeyCase{"YesNoEscapeDoesNothing", MB_YESNO, {VK_ESCAPE, VK_RETURN}, IDYES},
        KeyCase{"YesNoMnemonicN", MB_YESNO, {'N'}, IDNO},
        KeyCase{"YesNoDefault2", MB_YESNO | MB_DEFBUTTON2, {VK_RETURN}, IDNO},
        KeyCase{"YesNoDefault3IsTheFirst", MB_YESNO | MB_DEFBUTTON3, {VK_RETURN}, IDYES},
        KeyCase{"YesNoLeftWraps", MB_YESNO, {VK_LEFT, VK_RETURN}, IDNO},
        KeyCase{"YesNoCancelEnter", MB_YESNOCANCEL, {VK_RETURN}, IDYES},
        KeyCase{"YesNoCancelEscape", MB_YESNOCANCEL, {VK_ESCAPE}, IDCANCEL},
        KeyCase{"YesNoCancelDefault2", MB_YESNOCANCEL | MB_DEFBUTTON2, {VK_RETURN}, IDNO},
        KeyCase{"YesNoCancelDefault3", MB_YESNOCANCEL | MB_DEFBUTTON3, {VK_RETURN}, IDCANCEL},
        KeyCase{"YesNoCancelMnemonicY", MB_YESNOCANCEL | MB_DEFBUTTON3, {'Y'}, IDYES},
        KeyCase{"YesNoCancelAltN", MB_YESNOCANCEL, {kWithAlt | 'N'}, IDNO},
        KeyCase{"YesNoAltOtherLetterDoesNothing", MB_YESNO, {kWithAlt | 'Q', VK_RETURN}, IDYES},
        KeyCase{"YesNoCancelShiftTabWraps", MB_YESNOCANCEL, {-VK_TAB, VK_RETURN}, IDCANCEL},
        KeyCase{"YesNoCancelDownDown", MB_YESNOCANCEL, {VK_DOWN, VK_DOWN, VK_SPACE}, IDCANCEL},
        // Alt+F4 answers as Escape does.
        KeyCase{"OkAltF4", MB_OK, {kWithAlt | VK_F4}, IDOK},
        KeyCase{"OkCancelAltF4", MB_OKCANCEL, {kWithAlt | VK_F4}, IDCANCEL},
        KeyCase{"YesNoCancelAltF4", MB_YESNOCANCEL, {kWithAlt | VK_F4}, IDCANCEL},
        KeyCase{"YesNoAltF4DoesNothing", MB_YESNO, {kWithAlt | VK_F4, VK_RETURN}, IDYES}),
    [](const auto& info) { return std::string(info.param.name); });

// One scripted case: button IDs sent to the box as commands, and the ID it must return.
struct CommandCase {
  const char* name;
  UINT type;
  // Posted in turn, each when the box waits again.
  std::vector<int> commands;
  int expected;
};

class MessageBoxCommandTest : public MessageBoxTest,
                              public ::testing::WithParamInterface<CommandCase> {};

// Each command gets its own AnswerDialog registration, used in order each time the box waits. An
// ID that is not one of the box's buttons leaves it waiting, so the next command is tried.
TEST_P(MessageBoxCommandTest, AScriptAnswersWithAButtonsId) {
  const CommandCase& c = GetParam();
  for (const int command : c.commands) {
    driver_.AnswerDialog(caption_, [command](HWND box) {
      // The low word carries the ID and the high word a zero notification code, as a button click
      // would send.
      PostMessage(box, WM_COMMAND, MakeWParam(static_cast<UINT>(command), 0), 0);
    });
  }
  EXPECT_EQ(MessageBox(owner_, "text", caption_.c_str(), c.type), c.expected);
  // No registered answer may be left over, so every command, including the ignored ones, was
  // delivered.
  EXPECT_EQ(driver_.pendingAnswers(), 0u);
  EXPECT_EQ(driver_.mismatch(), "");
}

// "YesNoTakesNoCancel" shows the chain: IDCANCEL and IDOK are ignored by a Yes/No box and only the
// third command, IDYES, ends it. On MB_OK, IDCANCEL still answers IDOK.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageBoxCommandTest,
    ::testing::Values(CommandCase{"Ok", MB_OK, {IDOK}, IDOK},
                      CommandCase{"CancelOnOkIsOk", MB_OK, {IDCANCEL}, IDOK},
                      CommandCase{"OkCancel", MB_OKCANCEL, {IDCANCEL}, IDCANCEL},
                      CommandCase{"YesNo", MB_YESNO, {IDNO}, IDNO},
                      CommandCase{"YesNoTakesNoCancel", MB_YESNO, {IDCANCEL, IDOK, IDYES}, IDYES},
                      CommandCase{"YesNoCancel", MB_YESNOCANCEL, {IDNO}, IDNO},
                      CommandCase{"YesNoCancelCancel", MB_YESNOCANCEL, {IDCANCEL}, IDCANCEL}),
    [](const auto& info) { return std::string(info.param.name); });

// State is captured inside the callback while the box runs, then compared with the state after
// MessageBox returns.
TEST_F(MessageBoxTest, TheOwnerIsDisabledWhileTheBoxRunsAndActiveAgainAfter) {
  HWND box = kNoWindow;
  bool ownerEnabled = true;
  HWND active = kNoWindow;
  const int answer = Show(MB_OKCANCEL, [&](HWND shown) {
    box = shown;
    ownerEnabled = IsWindowEnabled(owner_);
    active = GetActiveWindow();
    EXPECT_EQ(GetWindow(shown, GW_OWNER), owner_);
    EXPECT_EQ(GetFocus(), shown);
    std::string className;
    EXPECT_TRUE(GetClassName(shown, &className));
    EXPECT_EQ(className, kMessageBoxClass);
    Press(VK_RETURN);
  });
  EXPECT_EQ(answer, IDOK);
  EXPECT_FALSE(ownerEnabled);
  EXPECT_EQ(active, box);
  // The box window is destroyed before MessageBox returns.
  EXPECT_FALSE(IsWindow(box));
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_EQ(GetActiveWindow(), owner_);
  EXPECT_EQ(GetFocus(), owner_);
}

// A child window passed as owner: its top-level window is disabled while the box runs, and focus
// goes back to the child that had it.
TEST_F(MessageBoxTest, AChildOwnerStandsForItsTopLevelWindowAndGetsItsFocusBack) {
  RegisterTestClass("Child", DefWindowProc);
  const HWND child =
      CreateWindowEx(0, "Child", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, owner_, 1, nullptr);
  SetFocus(child);
  bool ownerEnabled = true;
  driver_.AnswerDialog(caption_, [&](HWND) {
    ownerEnabled = IsWindowEnabled(owner_);
    Press(VK_ESCAPE);
  });
  EXPECT_EQ(MessageBox(child, "text", caption_.c_str(), MB_OK), IDOK);
  EXPECT_FALSE(ownerEnabled);
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_EQ(GetFocus(), child);
}

// A window of the owner asked for the keys by a message posted before the
// box came (a reading that ended just then): the box keeps them, and its
// keys still answer it.
constexpr UINT kTakeFocusLate = WM_USER + 1;
// Takes the focus for its window only when kTakeFocusLate arrives.
LRESULT TakesFocusLateProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kTakeFocusLate) SetFocus(window);
  return DefWindowProc(window, message, wParam, lParam);
}

// The message is posted before MessageBox, so the box's own message loop delivers it while the
// owner is disabled. SetFocus then runs inside a disabled window and must not take the keys from
// the box.
TEST_F(MessageBoxTest, AFocusAskedForInTheDisabledOwnerLeavesTheKeysWithTheBox) {
  RegisterTestClass("TakesFocusLate", TakesFocusLateProc);
  const HWND child = CreateWindowEx(0, "TakesFocusLate", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20,
                                    owner_, 1, nullptr);
  SetFocus(owner_);
  PostMessage(child, kTakeFocusLate, 0, 0);
  HWND box = kNoWindow;
  HWND active = kNoWindow;
  HWND focus = kNoWindow;
  const int answer = Show(MB_YESNOCANCEL, [&](HWND shown) {
    box = shown;
    active = GetActiveWindow();
    focus = GetFocus();
    Press('N');
  });
  EXPECT_EQ(answer, IDNO);
  EXPECT_EQ(active, box);
  EXPECT_EQ(focus, box);
  EXPECT_EQ(driver_.mismatch(), "");
  EXPECT_EQ(GetFocus(), owner_) << "the focus the owner had comes back";
  // Once the owner is enabled, the window takes the focus it asks for.
  SetFocus(child);
  EXPECT_EQ(GetFocus(), child);
}

// MessageBox does not enable an owner that was already disabled before it was called.
TEST_F(MessageBoxTest, AnOwnerDisabledBeforeStaysDisabled) {
  EnableWindow(owner_, false);
  Show(MB_OK, [](HWND) { Press(VK_RETURN); });
  EXPECT_FALSE(IsWindowEnabled(owner_));
}

// The document left the input method on: the box has nothing to compose
// into, so its keys answer it rather than start a composition.
TEST_F(MessageBoxTest, TheKeysAnswerTheBoxWhileTheInputMethodIsOn) {
  // One box per case, each answered by a single key the fake input method is set to take.
  const struct {
    BYTE key;
    int expected;
  } cases[] = {{'N', IDNO}, {VK_ESCAPE, IDCANCEL}, {'Y', IDYES}};
  FakeInputMethod ime;
  ime.takenKeys = {'N', 'Y', VK_ESCAPE};
  const ScopedInputMethod installed(&ime);
  // Opens the input method on the owner's context before the box appears.
  ImmSetOpenStatus(ImmGetContext(owner_), true);
  for (const auto& c : cases) {
    // The key code is printed as a number to identify a failing case.
    EXPECT_EQ(Show(MB_YESNOCANCEL, [&c](HWND) { Press(c.key); }), c.expected) << int{c.key};
    EXPECT_EQ(driver_.mismatch(), "");
  }
  // processed stays empty only if none of the typed keys reached the input method.
  EXPECT_TRUE(ime.processed.empty()) << "the input method had a key";
  EXPECT_TRUE(ImmGetOpenStatus(ImmGetContext(owner_))) << "the document's input method stays on";
}

// With no owner and a null caption, the box gets a default caption, which is why the driver waits
// for that text. Activation returns afterwards to the window that was active before, here owner_.
TEST_F(MessageBoxTest, ABoxWithoutOwnerGivesTheActivationBack) {
  driver_.AnswerDialog(Sjis("エラー"), [](HWND) { Press(VK_RETURN); });
  EXPECT_EQ(MessageBox(kNoWindow, "text", nullptr, MB_OK), IDOK) << "no caption shows エラー";
  EXPECT_EQ(driver_.mismatch(), "");
  EXPECT_EQ(GetActiveWindow(), owner_);
}

TEST_F(MessageBoxTest, AClickOnAButtonChoosesIt) {
  // The buttons of MB_YESNO with the synthetic fixed font: two of the
  // minimum width, centred under a short text.
  const int answer = Show(MB_YESNO, [](HWND box) {
    RECT rect;
    GetWindowRect(box, &rect);
    // The row is centred in the window width, so the second button starts at half the spare width
    // plus one minimum button and one spacing. The click lands 10 pixels into that button and 5
    // pixels above the bottom margin.
    const int32_t rowWidth = 2 * L::kMinButtonWidth + L::kButtonSpacing;
    const int32_t secondLeft =
        (rect.Width() - rowWidth) / 2 + L::kMinButtonWidth + L::kButtonSpacing;
    const POINT second{rect.left + secondLeft + 10, rect.bottom - L::kMargin - 5};
    // The window rectangle's coordinates are passed as absolute mouse positions.
    mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE, second.x, second.y, 0, 0);
    mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN, second.x, second.y, 0, 0);
    mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP, second.x, second.y, 0, 0);
  });
  EXPECT_EQ(answer, IDNO);
}

// One batch case: the button set and the default it must return without showing a box.
struct BatchCase {
  const char* name;
  UINT type;
  int expected;
};

class MessageBoxBatchTest : public MessageBoxTest,
                            public ::testing::WithParamInterface<BatchCase> {};

// In a batch run the box only writes "caption: text" to stderr, converted back to UTF-8, and
// returns its default button. It leaves the owner active and enabled and plays no sound.
TEST_P(MessageBoxBatchTest, ABatchRunAnswersTheDefaultButtonWithoutShowing) {
  const BatchCase& c = GetParam();
  const ScopedBatchRun batch;
  ::testing::internal::CaptureStderr();
  const int answer = MessageBox(owner_, Sjis("保存しますか？").c_str(), caption_.c_str(), c.type);
  const std::string written = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, c.expected);
  EXPECT_EQ(written, "確認～ｶﾀｶﾅ: 保存しますか？\n");
  EXPECT_TRUE(audio_.Streams().empty()) << "a box that does not show does not beep";
  EXPECT_EQ(GetActiveWindow(), owner_);
  EXPECT_TRUE(IsWindowEnabled(owner_));
}

// The answer is always the default button: the first unless MB_DEFBUTTON2 or MB_DEFBUTTON3 picks
// another. Icon flags change neither the answer nor the silence.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageBoxBatchTest,
    ::testing::Values(BatchCase{"Ok", MB_OK | MB_ICONHAND, IDOK},
                      BatchCase{"OkCancelDefault2", MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
                      BatchCase{"YesNo", MB_YESNO | MB_ICONQUESTION, IDYES},
                      BatchCase{"YesNoCancelDefault2", MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
                      BatchCase{"YesNoCancelDefault3", MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL}),
    [](const auto& info) { return std::string(info.param.name); });

// Neither a display nor a script: nobody could ever answer a shown box.
TEST(MessageBoxWithoutAnyoneTest, AHeadlessBoxWithoutAScriptAnswersItsDefault) {
  // A plain TEST without the fixture: no driver, clock or owner exists, and the assertion below
  // checks that no idle hook is installed.
  RecordingAudioBackend audio;
  const ScopedAudioBackend scopedAudio(audio);
  ASSERT_FALSE(HasIdleHook());
  ::testing::internal::CaptureStderr();
  // With nobody to answer, the call returns the default, IDNO under MB_DEFBUTTON2, and writes the
  // same stderr line as a batch run.
  EXPECT_EQ(MessageBox(kNoWindow, "text", "caption", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "caption: text\n");
  EXPECT_TRUE(audio.Streams().empty());
  EXPECT_EQ(GetTopWindow(kNoWindow), kNoWindow) << "no box was made";
}

TEST_F(MessageBoxTest, TheBatchSettingComesBackAfterItsScope) {
  EXPECT_FALSE(IsBatchRun());
  {
    // ScopedBatchRun turns batch mode on only for its own lifetime.
    const ScopedBatchRun batch;
    EXPECT_TRUE(IsBatchRun());
  }
  EXPECT_FALSE(IsBatchRun());
}

TEST_F(MessageBoxTest, AnUnknownButtonSetShowsNothingAndAnswersZero) {
  // The Win32 MB_ABORTRETRYIGNORE value, a button set the box does not handle. It returns 0
  // without a sound and leaves activation alone.
  constexpr UINT kAbortRetryIgnore = 0x02;
  EXPECT_EQ(MessageBox(owner_, "text", "caption", kAbortRetryIgnore), 0);
  EXPECT_TRUE(audio_.Streams().empty());
  EXPECT_EQ(GetActiveWindow(), owner_);
}

TEST_F(MessageBoxTest, QuittingEndsTheBoxWithoutAnAnswer) {
  // PostQuitMessage inside the box's loop ends the box with 0 and enables the owner again. The
  // quit is posted again, so the next PeekMessage finds WM_QUIT for the outer loop.
  const int answer = Show(MB_YESNO, [](HWND) { PostQuitMessage(3); });
  EXPECT_EQ(answer, 0);
  EXPECT_TRUE(IsWindowEnabled(owner_));
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, kNoWindow, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT) << "posted again for the outer loop";
}

// Each icon flag, with MB_OK (zero) standing for no icon.
struct BeepCase {
  const char* name;
  UINT icon;
};

class MessageBoxBeepTest : public MessageBoxTest, public ::testing::WithParamInterface<BeepCase> {};

// The box's sound must equal what MessageBeep plays for the same icon. The reference is recorded
// in a separate backend that is in scope only around MessageBeep, so audio_ holds just the box's
// sound.
TEST_P(MessageBoxBeepTest, TheBoxBeepsForItsIcon) {
  const BeepCase& c = GetParam();
  Show(MB_OK | c.icon, [](HWND) { Press(VK_RETURN); });
  RecordingAudioBackend reference;
  {
    const ScopedAudioBackend scoped(reference);
    MessageBeep(c.icon);
  }
  const auto streams = audio_.Streams();
  ASSERT_EQ(streams.size(), 1u);
  EXPECT_EQ(streams[0].samples, reference.Streams().at(0).samples);
}

INSTANTIATE_TEST_SUITE_P(Cases, MessageBoxBeepTest,
                         ::testing::Values(BeepCase{"None", MB_OK}, BeepCase{"Stop", MB_ICONSTOP},
                                           BeepCase{"Question", MB_ICONQUESTION},
                                           BeepCase{"Exclamation", MB_ICONEXCLAMATION},
                                           BeepCase{"Information", MB_ICONINFORMATION}),
                         [](const auto& info) { return std::string(info.param.name); });

// A point on the box's surface and the colour expected there.
struct PixelCase {
  const char* name;
  UINT type;
  POINT point;
  COLORREF colour;
};

class MessageBoxPixelTest : public MessageBoxTest,
                            public ::testing::WithParamInterface<PixelCase> {};

// With the synthetic fixed face at 12 pixels a double-byte glyph is a
// block over the middle of its 12-pixel advance, above the baseline.
TEST_P(MessageBoxPixelTest, TheBoxDrawsItsTextIconAndFace) {
  const PixelCase& c = GetParam();
  COLORREF seen = CLR_INVALID;
  Show(
      c.type,
      [&](HWND box) {
        // Read while the box still waits, before Enter closes it.
        seen = GetPixel(GetWindowSurface(box), c.point.x, c.point.y);
        Press(VK_RETURN);
      },
      "保存");
  EXPECT_EQ(seen, c.colour);
}

// The text is two double-byte glyphs starting at kMargin: x + 6 and x + 18 fall in the middle of
// the first and second 12-pixel advances, and x + 12 falls on their boundary, which shows the grey
// face. With an icon, the text moves right by the 32-pixel icon and kIconGap.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageBoxPixelTest,
    ::testing::Values(
        PixelCase{"TextWithoutIcon", MB_OK, {L::kMargin + 6, L::kMargin + 8}, RGB(0, 0, 0)},
        PixelCase{"SecondCharacter", MB_OK, {L::kMargin + 18, L::kMargin + 8}, RGB(0, 0, 0)},
        PixelCase{
            "BetweenCharacters", MB_OK, {L::kMargin + 12, L::kMargin + 8}, RGB(192, 192, 192)},
        PixelCase{"Face", MB_OK, {2, 2}, RGB(192, 192, 192)},
        PixelCase{"TextBesideIcon",
                  MB_OK | MB_ICONHAND,
                  {L::kMargin + 32 + L::kIconGap + 6, 22 + 8},
                  RGB(0, 0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

// Each kind shows its own standard icon, a picture of many colours, in
// the icon's square.
TEST_F(MessageBoxTest, EachIconKindShowsItsStandardIcon) {
  // Samples the 32-pixel square at the margin for each kind. It needs more than five distinct
  // colours, and it must differ from every kind sampled before.
  constexpr int32_t kIconSide = 32;
  std::vector<std::vector<COLORREF>> shown;
  for (const UINT kind : {MB_ICONSTOP, MB_ICONQUESTION, MB_ICONEXCLAMATION, MB_ICONINFORMATION}) {
    std::vector<COLORREF> icon;
    Show(MB_OK | kind, [&](HWND box) {
      for (int32_t y = L::kMargin; y < L::kMargin + kIconSide; ++y)
        for (int32_t x = L::kMargin; x < L::kMargin + kIconSide; ++x)
          icon.push_back(GetPixel(GetWindowSurface(box), x, y));
      Press(VK_RETURN);
    });
    EXPECT_GT(std::set<COLORREF>(icon.begin(), icon.end()).size(), 5u) << kind;
    for (const std::vector<COLORREF>& other : shown) EXPECT_NE(icon, other) << kind;
    shown.push_back(icon);
  }
}

// Selects the synthetic fixed face into a small image DC used only for measuring; a negative
// lfHeight asks for a 12-pixel character height.
class MessageBoxLayoutTest : public MessageBoxTest {
 protected:
  MessageBoxLayoutTest() {
    LOGFONTA logFont;
    logFont.lfHeight = -12;
    // Copies at most one byte less than the buffer, leaving room for the face name's terminator.
    std::string(kSyntheticFixedFace).copy(logFont.lfFaceName, sizeof(logFont.lfFaceName) - 1);
    font_ = CreateFontIndirectA(logFont);
    dc_ = CreateImageDC(10, 10);
    SelectObject(dc_.get(), font_.get());
  }

  UniqueFont font_;
  UniqueDC dc_;
};

TEST_F(MessageBoxLayoutTest, TheButtonRowIsCentredBelowTheText) {
  const MessageBoxLayout layout =
      LayOutMessageBox(dc_.get(), "OK?", ButtonsOf(MB_YESNOCANCEL), false);
  // キャンセル is five characters of 12 pixels and its padding: one pixel over the minimum.
  const int32_t cancelWidth = 5 * 12 + 2 * L::kButtonPadding;
  const int32_t rowWidth = 2 * L::kMinButtonWidth + cancelWidth + 2 * L::kButtonSpacing;
  // The client width is the whole button row plus a margin on each side.
  EXPECT_EQ(layout.client, (SIZE{rowWidth + 2 * L::kMargin, 75}));
  // "OK?" measures 18 pixels, three single-byte characters, and starts at the margin because the
  // false argument asks for no icon.
  EXPECT_EQ(layout.text, (RECT{L::kMargin, L::kMargin, L::kMargin + 18, L::kMargin + 12}));
  ASSERT_EQ(layout.buttons.size(), 3u);
  EXPECT_EQ(layout.buttons[0], (RECT{L::kMargin, 40, L::kMargin + 75, 63}));
  EXPECT_EQ(layout.buttons[2].Width(), cancelWidth);
  // The last button ends exactly one margin from the right edge, so the row spans the client
  // width.
  EXPECT_EQ(layout.buttons[2].right, layout.client.cx - L::kMargin);
  EXPECT_TRUE(layout.icon.IsEmpty());
}

TEST_F(MessageBoxLayoutTest, AWideTextWidensTheBoxAndALongOneWraps) {
  std::string text;
  // Forty double-byte characters, 80 bytes, each 12 pixels wide.
  for (int i = 0; i < 40; ++i) text += Sjis("あ");
  const MessageBoxLayout layout = LayOutMessageBox(dc_.get(), text, ButtonsOf(MB_OK), true);
  ASSERT_EQ(layout.lines.size(), 2u);
  // 33 × 12 = 396 fits in 400 while 34 × 12 = 408 does not, so the first line takes 66 bytes and
  // the second line the remaining 7 characters.
  EXPECT_EQ(layout.lines[0].size(), 33u * 2) << "33 characters of 12 pixels fit in 400";
  EXPECT_EQ(layout.text.Width(), 33 * 12);
  // The true argument adds the icon, so the text starts after the 32-pixel icon and kIconGap.
  EXPECT_EQ(layout.text.left, L::kMargin + 32 + L::kIconGap);
  EXPECT_EQ(layout.client.cx, layout.text.right + L::kMargin);
  EXPECT_EQ(layout.icon, (RECT{L::kMargin, L::kMargin, L::kMargin + 32, L::kMargin + 32}));
}

struct WrapCase {
  const char* name;
  const char* text;  // UTF-8
  int32_t width;
  std::vector<const char*> lines;
};

class WrapTextTest : public MessageBoxLayoutTest, public ::testing::WithParamInterface<WrapCase> {};

// Each case gives the expected lines in UTF-8; they are converted so they can be compared with
// WrapText's Shift-JIS output.
TEST_P(WrapTextTest, LinesBreakAtBreaksSpacesOrCharacters) {
  const WrapCase& c = GetParam();
  std::vector<std::string> expected;
  for (const char* line : c.lines) expected.push_back(Sjis(line));
  EXPECT_EQ(WrapText(dc_.get(), Sjis(c.text), c.width), expected);
}

// Widths here measure 6 pixels per single-byte character and 12 per double-byte one. At width 50
// eight characters fit, so the line breaks at the last space before them; at 24, "aaaa" fills the
// line and the space at the break is dropped. At 29 two double-byte characters (24) fit and a
// third (36) does not. CR LF and LF both end a line, and a trailing newline leaves an empty last
// line. A character wider than the width still takes a line of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapTextTest,
    ::testing::Values(WrapCase{"Empty", "", 50, {""}},
                      WrapCase{"Fits", "aaaa bbbb", 54, {"aaaa bbbb"}},
                      WrapCase{"AtTheLastSpace", "aaaa bbbb cc", 50, {"aaaa", "bbbb cc"}},
                      WrapCase{"AtACharacter", "表示～ソｶﾀ", 29, {"表示", "～ソ", "ｶﾀ"}},
                      WrapCase{"ABreak", "一行目\r\n二行目\n", 400, {"一行目", "二行目", ""}},
                      WrapCase{"TheSpaceAtABreakGoes", "aaaa bbbb", 24, {"aaaa", "bbbb"}},
                      WrapCase{"AWideCharacterKeepsALine", "表", 5, {"表"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MessageBoxButtonTest, TheMnemonicIsShownWithoutItsMark) {
  size_t mnemonic = 0;
  // The & before Y is removed. The mnemonic index 5 is the byte offset of Y in the shown Shift-JIS
  // text: two double-byte characters and "(".
  EXPECT_EQ(ShownButtonText(Sjis("はい(&Y)"), &mnemonic), Sjis("はい(Y)"));
  EXPECT_EQ(mnemonic, 5u);
  // A doubled & shows as one literal & and marks no mnemonic, so the index is npos.
  EXPECT_EQ(ShownButtonText("A&&B", &mnemonic), "A&B");
  EXPECT_EQ(mnemonic, std::string::npos);
}

}  // namespace
