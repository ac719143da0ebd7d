/*
 * These tests cover ShowMessageBox, which opens the box from kMessageBoxTemplateId with three
 * buttons, a text and an icon, and returns the answer of the button pressed. Each test queues
 * answers on a message driver. An answer runs inside the open box: it reads the box's windows and
 * then leaves by a key, a key combination or a posted message. The tests check the button sets and
 * default button chosen by the style bits, and the answers to Enter, Esc, Close and Alt+F4. They
 * also check mnemonics while a document's input method is open, the caption, text, icon and beep,
 * the way the box grows and centres its buttons, and the self-press after a delay.
 */
#include "dialogs/message_box_dlg.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "dialogs_test_support.h"
#include "platform/dialog.h"
#include "platform/fake_input_method.h"
#include "platform/imm.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/static_control.h"

namespace {

using dialogs_test::ColoursOf;
using dialogs_test::DistinctColours;
using dialogs_test::Press;
using dialogs_test::RectIn;
using dialogs_test::Sjis;
using namespace platform;

// The index into this array matches the index into ButtonSetCase::captions and into the template
// unit rectangles in MessageBoxLayoutTest::Open.
constexpr std::array kButtons{kMessageBoxFirstButtonId, kMessageBoxSecondButtonId,
                              kMessageBoxThirdButtonId};

// What one style word shows: the three buttons' captions (null: hidden),
// the default button, and the answers of Enter, Esc (0: the box stays)
// and the Close item, asked by WM_CLOSE or Alt+F4 (0: disabled, the box
// stays).
struct ButtonSetCase {
  UINT style;
  std::array<const char*, 3> captions;
  int32_t defaultId;
  int enterAnswer;
  int escAnswer;
  int closeAnswer;
};

// When a default-button bit names a button that is not shown, as in MB_OK with MB_DEFBUTTON2 or
// MB_OKCANCEL with MB_DEFBUTTON3, the expected default is the first button. With MB_OK, Esc
// answers IDOK while Close is disabled.
const std::vector<ButtonSetCase> kButtonSetCases{
    {MB_OK, {"OK", nullptr, nullptr}, kMessageBoxFirstButtonId, IDOK, IDOK, 0},
    {MB_OKCANCEL,
     {"OK", "キャンセル", nullptr},
     kMessageBoxFirstButtonId,
     IDOK,
     IDCANCEL,
     IDCANCEL},
    {MB_ABORTRETRYIGNORE,
     {"中止(&A)", "再試行(&R)", "無視(&I)"},
     kMessageBoxFirstButtonId,
     IDABORT,
     0,
     0},
    {MB_YESNOCANCEL,
     {"はい(&Y)", "いいえ(&N)", "キャンセル"},
     kMessageBoxFirstButtonId,
     IDYES,
     IDCANCEL,
     IDCANCEL},
    {MB_YESNO | MB_ICONQUESTION,
     {"はい(&Y)", "いいえ(&N)", nullptr},
     kMessageBoxFirstButtonId,
     IDYES,
     IDNO,
     0},
    {MB_RETRYCANCEL,
     {"再試行(&R)", "キャンセル", nullptr},
     kMessageBoxFirstButtonId,
     IDRETRY,
     IDCANCEL,
     IDCANCEL},
    // The default button by the style's bits.
    {MB_YESNO | MB_DEFBUTTON2,
     {"はい(&Y)", "いいえ(&N)", nullptr},
     kMessageBoxSecondButtonId,
     IDNO,
     IDNO,
     0},
    {MB_OK | MB_DEFBUTTON2, {"OK", nullptr, nullptr}, kMessageBoxFirstButtonId, IDOK, IDOK, 0},
    {MB_YESNOCANCEL | MB_DEFBUTTON3,
     {"はい(&Y)", "いいえ(&N)", "キャンセル"},
     kMessageBoxThirdButtonId,
     IDCANCEL,
     IDCANCEL,
     IDCANCEL},
    {MB_OKCANCEL | MB_DEFBUTTON3,
     {"OK", "キャンセル", nullptr},
     kMessageBoxFirstButtonId,
     IDOK,
     IDCANCEL,
     IDCANCEL},
};

using MessageBoxDlgTest = dialogs_test::DialogTest;

// The ways a user leaves the box without choosing a button: Alt+F4 is the
// Close item's key.
enum class Leaving { kEscape, kClose, kAltF4 };
// This array is indexed by the Leaving value, so its order must follow the enum's order.
constexpr std::array kLeavingNames{"Esc", "Close", "Alt+F4"};

void Leave(HWND box, Leaving way) {
  switch (way) {
    case Leaving::kEscape:
      Press(VK_ESCAPE);
      return;
    case Leaving::kClose:
      PostMessage(box, WM_CLOSE, 0, 0);
      return;
    case Leaving::kAltF4:
      // Alt is held down around the F4 press and released afterwards, so no Alt state carries over
      // into the next case.
      keybd_event(VK_MENU, 0, 0, 0);
      Press(VK_F4);
      keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
      return;
  }
}

TEST_F(MessageBoxDlgTest, EachButtonSetShowsItsButtonsAndAnswersEnterEscCloseAndAltF4) {
  for (const ButtonSetCase& c : kButtonSetCases) {
    // Every case runs with keyboard support off and on, and the expectations are the same either
    // way.
    for (const bool support : {false, true}) {
      SCOPED_TRACE(testing::Message() << "style 0x" << std::hex << c.style
                                      << (support ? " with keyboard support" : ""));
      SetKeyboardSupport(support);
      MessageDriver driver(clock_, 200);
      std::array<std::string, 3> captions;
      std::array<bool, 3> visible{};
      int32_t focus = 0;
      LRESULT defId = 0;
      std::string title;
      driver.AnswerDialog(kMessageBoxTemplateId, [&](HWND box) {
        for (size_t i = 0; i < kButtons.size(); ++i) {
          const HWND button = GetDlgItem(box, kButtons[i]);
          visible[i] = IsWindowVisible(button);
          captions[i] = GetWindowText(button);
        }
        focus = GetDlgCtrlID(GetFocus());
        // DM_GETDEFID returns the default id in the low word and DC_HASDEFID in the high word.
        defId = SendMessage(box, DM_GETDEFID, 0, 0);
        title = GetWindowText(box);
        Press(VK_RETURN);
      });
      EXPECT_EQ(ShowMessageBox(Sjis("保存しますか").c_str(), nullptr, c.style, 0), c.enterAnswer);
      // No caption is passed, so the title is the template's own.
      EXPECT_EQ(title, Sjis("ﾒｯｾｰｼﾞ")) << "no caption keeps the template's";
      for (size_t i = 0; i < kButtons.size(); ++i) {
        EXPECT_EQ(visible[i], c.captions[i] != nullptr) << "button " << i;
        if (c.captions[i] != nullptr) {
          EXPECT_EQ(captions[i], Sjis(c.captions[i])) << "button " << i;
        }
      }
      EXPECT_EQ(focus, c.defaultId);
      EXPECT_EQ(LowWord(defId), c.defaultId);
      EXPECT_EQ(HighWord(defId), DC_HASDEFID);

      // For each way of leaving, the first answer tries to leave. If the box stays, because the
      // expected answer is 0, the second answer runs, marks stayed and presses Enter, so the
      // result is the Enter answer.
      for (const Leaving way : {Leaving::kEscape, Leaving::kClose, Leaving::kAltF4}) {
        SCOPED_TRACE(kLeavingNames[static_cast<size_t>(way)]);
        bool stayed = false;
        const int expected = way == Leaving::kEscape ? c.escAnswer : c.closeAnswer;
        MessageDriver answers(clock_, 200);
        answers.AnswerDialog(kMessageBoxTemplateId, [way](HWND box) { Leave(box, way); });
        answers.AnswerDialog(kMessageBoxTemplateId, [&stayed](HWND) {
          stayed = true;
          Press(VK_RETURN);
        });
        const int answer = ShowMessageBox(Sjis("保存しますか").c_str(), nullptr, c.style, 0);
        EXPECT_EQ(stayed, expected == 0);
        EXPECT_EQ(answer, expected != 0 ? expected : c.enterAnswer);
        EXPECT_TRUE(answers.mismatch().empty()) << answers.mismatch();
      }
    }
  }
}

TEST_F(MessageBoxDlgTest, AMnemonicAnswersItsButton) {
  driver_.AnswerDialog(kMessageBoxTemplateId, [](HWND) { Press('N'); });
  EXPECT_EQ(ShowMessageBox(Sjis("上書きしますか").c_str(), nullptr, MB_YESNOCANCEL, 0), IDNO);
  driver_.AnswerDialog(kMessageBoxTemplateId, [](HWND) { Press('I'); });
  EXPECT_EQ(ShowMessageBox(Sjis("失敗しました").c_str(), nullptr, MB_ABORTRETRYIGNORE, 0),
            IDIGNORE);
}

// The writer's Japanese input is left on in the document when the box
// asks its question: the letter of a button still answers it, where
// before it went into a composition no one saw and the box stayed.
TEST_F(MessageBoxDlgTest, AMnemonicAnswersItsButtonWithTheDocumentsInputMethodOn) {
  // The fake input method claims the N and Y keys. A document window with its input method open is
  // present while the box asks. The box must still answer IDNO, and processed stays empty because
  // the key never reached the input method.
  platform::FakeInputMethod ime;
  ime.takenKeys = {'N', 'Y'};
  const platform::ScopedInputMethod installed(&ime);
  const HWND document = CreateWindowEx(0, platform::kStaticClass, "", platform::WS_POPUP, 0, 0, 10,
                                       10, platform::kNoWindow, 0, nullptr);
  ASSERT_NE(document, platform::kNoWindow);
  platform::ImmSetOpenStatus(platform::ImmGetContext(document), true);
  driver_.AnswerDialog(kMessageBoxTemplateId, [](HWND) { Press('N'); });
  EXPECT_EQ(ShowMessageBox(Sjis("変更を保存しますか").c_str(), nullptr,
                           MB_YESNOCANCEL | MB_ICONWARNING, 0),
            IDNO);
  EXPECT_TRUE(ime.processed.empty()) << "the input method had the key";
  DestroyWindow(document);
}

TEST_F(MessageBoxDlgTest, TheCaptionAndTextAreShown) {
  std::string title;
  std::string text;
  driver_.AnswerDialog(kMessageBoxTemplateId, [&](HWND box) {
    title = GetWindowText(box);
    text = GetWindowText(GetDlgItem(box, kMessageBoxTextId));
    Press(VK_RETURN);
  });
  // The & in the text is shown as it is and not taken as a mnemonic, and a given caption replaces
  // the template's title.
  EXPECT_EQ(ShowMessageBox(Sjis("印刷&終了").c_str(), Sjis("レクソラ").c_str(), MB_OK, 0), IDOK);
  EXPECT_EQ(title, Sjis("レクソラ"));
  EXPECT_EQ(text, Sjis("印刷&終了"));
  driver_.AnswerDialog(kMessageBoxTemplateId, [&](HWND box) {
    title = GetWindowText(box);
    Press(VK_RETURN);
  });
  ShowMessageBox("x", "", MB_OK, 0);
  EXPECT_EQ(title, Sjis("ﾒｯｾｰｼﾞ")) << "an empty caption keeps the template's";
}

struct IconCase {
  UINT style;
  HICON icon;
  bool beeps;
};

TEST_F(MessageBoxDlgTest, TheIconBitsChooseTheIconAndTheBeepBeforeTheBoxOpens) {
  // The last case is a bare style value, which expects no icon but still a beep.
  const std::vector<IconCase> cases{
      {MB_ICONHAND, IDI_HAND, true},
      {MB_YESNO | MB_ICONQUESTION, IDI_QUESTION, true},
      {MB_ICONEXCLAMATION, IDI_EXCLAMATION, true},
      {MB_ICONASTERISK, IDI_ASTERISK, true},
      {MB_OK, 0, false},
      {0x50, 0, true},
  };
  for (const IconCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "style 0x" << std::hex << c.style);
    // audio records everything the box plays. reference records, inside its own scope, a single
    // MessageBeep for the same icon bits, so the box's first stream can be compared sample for
    // sample.
    RecordingAudioBackend audio;
    const ScopedAudioBackend scopedAudio(audio);
    RecordingAudioBackend reference;
    {
      const ScopedAudioBackend scopedReference(reference);
      if (c.beeps) MessageBeep(c.style & MB_ICONMASK);
    }
    // icon starts at 1, so a box that never reached the answer fails both the 0 and the nonzero
    // expectations.
    HICON icon = 1;
    size_t beepsWhenOpen = 0;
    driver_.AnswerDialog(kMessageBoxTemplateId, [&](HWND box) {
      icon = static_cast<HICON>(SendDlgItemMessage(box, kMessageBoxIconId, STM_GETICON, 0, 0));
      beepsWhenOpen = audio.Streams().size();
      Press(VK_ESCAPE);
    });
    ShowMessageBox("x", nullptr, c.style, 0);
    EXPECT_EQ(icon, c.icon);
    // ASSERT stops this case before the .at(0) below could throw on an empty list of streams.
    ASSERT_EQ(beepsWhenOpen, c.beeps ? 1u : 0u);
    if (c.beeps) {
      EXPECT_EQ(audio.Streams().at(0).samples, reference.Streams().at(0).samples);
    }
  }
}

TEST_F(MessageBoxDlgTest, EachIconKindShowsAPictureOfItsOwn) {
  // Each icon's colours are compared with every earlier kind's colours, so all four pictures must
  // differ from each other.
  std::vector<std::vector<COLORREF>> shown;
  for (const UINT style : {MB_ICONHAND, MB_ICONQUESTION, MB_ICONEXCLAMATION, MB_ICONASTERISK}) {
    SCOPED_TRACE(testing::Message() << "style 0x" << std::hex << style);
    std::vector<COLORREF> icon;
    driver_.AnswerDialog(kMessageBoxTemplateId, [&](HWND box) {
      icon = ColoursOf(box, kMessageBoxIconId);
      Press(VK_ESCAPE);
    });
    ShowMessageBox("x", nullptr, style, 0);
    EXPECT_GT(DistinctColours(icon), 5u) << "a picture, not a blank";
    for (const std::vector<COLORREF>& other : shown) EXPECT_NE(icon, other);
    shown.push_back(icon);
  }
}

// Where the box's parts stand once it is open, and where its template
// put them.
struct Layout {
  // Every rectangle is in the box's client pixels; the template fields are the template's dialog
  // units mapped to pixels for this box's font.
  RECT client{};
  RECT text{};
  RECT icon{};
  std::vector<RECT> buttons;
  RECT templateClient{};
  RECT templateText{};
  std::vector<RECT> templateButtons;
};

// MapDialogRect turns dialog units into pixels by the box's own font, so the comparisons hold for
// whatever font the box uses.
RECT Mapped(HWND box, RECT units) {
  MapDialogRect(box, &units);
  return units;
}

int32_t Width(const RECT& r) { return r.right - r.left; }
int32_t Height(const RECT& r) { return r.bottom - r.top; }

class MessageBoxLayoutTest : public MessageBoxDlgTest {
 protected:
  Layout Open(const char* utf8, UINT style) {
    Layout layout;
    driver_.AnswerDialog(kMessageBoxTemplateId, [&layout](HWND box) {
      GetClientRect(box, &layout.client);
      layout.text = RectIn(box, GetDlgItem(box, kMessageBoxTextId));
      layout.icon = RectIn(box, GetDlgItem(box, kMessageBoxIconId));
      // These dialog-unit rectangles stand for the template's client, text and three buttons. Each
      // layout test measures growth as the difference from them.
      layout.templateClient = Mapped(box, RECT{0, 0, 175, 57});
      layout.templateText = Mapped(box, RECT{38, 13, 38 + 126, 13 + 8});
      const std::array<RECT, 3> units{RECT{7, 36, 57, 50}, RECT{63, 36, 113, 50},
                                      RECT{119, 36, 169, 50}};
      for (size_t i = 0; i < kButtons.size(); ++i) {
        const HWND button = GetDlgItem(box, kButtons[i]);
        // Hidden buttons are skipped in both lists, so buttons[i] and templateButtons[i] stay
        // paired by the button's original index.
        if (!IsWindowVisible(button)) continue;
        layout.buttons.push_back(RectIn(box, button));
        layout.templateButtons.push_back(Mapped(box, units[i]));
      }
      // Posting the first button's command closes the box without depending on which keys it
      // answers.
      PostMessage(box, WM_COMMAND, kMessageBoxFirstButtonId, 0);
    });
    ShowMessageBox(Sjis(utf8).c_str(), nullptr, style, 0);
    return layout;
  }

  // The buttons stand in the middle of the box, each as far from the
  // first as the template put it.
  static void ExpectCentred(const Layout& layout) {
    // The group runs from the first button's left edge to the last button's right edge. For
    // example, a client width of 300 and a group width of 160 put the first button at 70.
    const RECT& first = layout.buttons.front();
    const int32_t group = layout.buttons.back().right - first.left;
    EXPECT_EQ(first.left, (Width(layout.client) - group) / 2);
    for (size_t i = 0; i < layout.buttons.size(); ++i) {
      EXPECT_EQ(layout.buttons[i].left - first.left,
                layout.templateButtons[i].left - layout.templateButtons[0].left);
      EXPECT_EQ(Width(layout.buttons[i]), Width(layout.templateButtons[i]));
    }
  }
};

TEST_F(MessageBoxLayoutTest, ThreeShortLinesGrowTheBoxDownAndMoveTheButtonsDownByAsMuch) {
  const Layout layout = Open("一\n二\n三", MB_OKCANCEL | MB_ICONEXCLAMATION);
  // dy is how much the text grew in height. The client height and every button's top must grow by
  // the same amount, while the width stays as it was.
  const int32_t dy = Height(layout.text) - Height(layout.templateText);
  EXPECT_GT(dy, 0);
  EXPECT_EQ(Width(layout.text), Width(layout.templateText)) << "no line is wider than the text";
  EXPECT_EQ(layout.text.left, layout.templateText.left) << "with an icon the text keeps its place";
  EXPECT_EQ(Width(layout.client), Width(layout.templateClient));
  EXPECT_EQ(Height(layout.client), Height(layout.templateClient) + dy);
  for (size_t i = 0; i < layout.buttons.size(); ++i)
    EXPECT_EQ(layout.buttons[i].top, layout.templateButtons[i].top + dy);
  ExpectCentred(layout);
}

TEST_F(MessageBoxLayoutTest, AnEmptyLineCountsAndTheLastLineSetsTheHeight) {
  const Layout two = Open("一\n二", MB_OK | MB_ICONASTERISK);
  const Layout withEmpty = Open("一\n\n二", MB_OK | MB_ICONASTERISK);
  // The difference between three lines and two lines is one line's height. The two heights being
  // exactly 2 and 3 times that height shows that the empty line counts as a full line.
  const int32_t line = Height(withEmpty.text) - Height(two.text);
  EXPECT_GT(line, 0);
  EXPECT_EQ(Height(two.text), 2 * line);
  EXPECT_EQ(Height(withEmpty.text), 3 * line);
}

TEST_F(MessageBoxLayoutTest, ALongLineWidensTheBoxAndTheButtonsStandInTheMiddle) {
  const char* longLine = "この文書は変更されています。保存してから閉じますか。";
  for (const UINT set : {MB_YESNO, MB_YESNOCANCEL}) {
    SCOPED_TRACE(set);
    const Layout layout = Open(longLine, set | MB_ICONQUESTION);
    // dx is how much the text widened for the long line. The client widens by the same amount
    // while the height and the button tops stay as in the template.
    const int32_t dx = Width(layout.text) - Width(layout.templateText);
    EXPECT_GT(dx, 0);
    EXPECT_EQ(Width(layout.client), Width(layout.templateClient) + dx);
    EXPECT_EQ(Height(layout.client), Height(layout.templateClient)) << "one line fits the height";
    for (size_t i = 0; i < layout.buttons.size(); ++i)
      EXPECT_EQ(layout.buttons[i].top, layout.templateButtons[i].top);
    ExpectCentred(layout);
  }
}

TEST_F(MessageBoxLayoutTest, WithoutGrowthOnlyTheThreeButtonSetsKeepTheirPlaces) {
  // With no growth, the three-button set stays at the template's places. The lone OK button is
  // centred instead, which puts it right of its template place.
  const Layout three = Open("はい", MB_YESNOCANCEL | MB_ICONQUESTION);
  EXPECT_EQ(Width(three.client), Width(three.templateClient));
  for (size_t i = 0; i < three.buttons.size(); ++i)
    EXPECT_EQ(three.buttons[i].left, three.templateButtons[i].left);
  const Layout lone = Open("はい", MB_OK | MB_ICONQUESTION);
  ASSERT_EQ(lone.buttons.size(), 1u);
  ExpectCentred(lone);
  EXPECT_GT(lone.buttons[0].left, lone.templateButtons[0].left);
}

TEST_F(MessageBoxLayoutTest, WithoutAnIconTheTextStartsWhereTheIconWouldBe) {
  const Layout plain = Open("はい", MB_OK);
  // Without an icon, the text's left edge moves to where the icon stands while its right edge
  // stays, so the text widens to the left.
  EXPECT_EQ(plain.text.left, plain.icon.left);
  EXPECT_EQ(plain.text.right, plain.templateText.right);
  const Layout withIcon = Open("はい", MB_OK | MB_ICONHAND);
  EXPECT_EQ(withIcon.text.left, withIcon.templateText.left);
}

TEST_F(MessageBoxDlgTest, AfterTheDelayTheDefaultButtonPressesItself) {
  // No answer is queued, so only the 300 delay can end the box. The box then returns IDNO, the
  // answer of its default button under MB_DEFBUTTON2, with the clock at or past 300.
  EXPECT_EQ(ShowMessageBox("x", nullptr, MB_YESNO | MB_DEFBUTTON2, 300), IDNO);
  EXPECT_FALSE(driver_.starved());
  EXPECT_GE(clock_.TickCount(), 300u);
}

TEST_F(MessageBoxDlgTest, TheTemplateIsSound) {
  // CheckDialogTemplate returns the problems it finds, so an empty result means it found none.
  EXPECT_TRUE(CheckDialogTemplate(MessageBoxTemplate()).empty());
}

}  // namespace
