// What a blind writer hears of their typing, the whole program running
// headless with the recording reader: every key typed where text goes is
// handed to the reader to echo (the document, a table cell, the find
// field, the save dialog's name field), and the program's own input
// method tells the reader its state, the kana as they form, the
// conversion, each candidate with its place and the commit. The reader's
// words for them are the speech tests' (platform/modules/tests).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/app_ids.h"
#include "dialogs/display_settings_dlg.h"
#include "dialogs/find_dlg.h"
#include "dialogs/table_create_dlg.h"
#include "platform/anthy_input_method.h"
#include "platform/fake_input_method.h"
#include "platform/imm.h"
#include "platform/input_reading.h"
#include "platform/sjis.h"
#include "platform/spooler.h"
#include "platform/tests/anthy_for_test.h"
#include "program_fixture.h"
#include "views/wp_view.h"

namespace apptest {
namespace {

using namespace app_ids;
using speech_test::Hex;

constexpr int kReadFocus = 0;
constexpr int kReadValue = 1;
constexpr int kInputOff = 0;
constexpr int kInputHiragana = 1;

std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8).value(); }

std::string Echo(const std::string& sjis) { return "VXTREchoTyped " + Hex(sjis); }
std::string Candidate(const std::string& sjis, const std::string& spoken, int place, int count) {
  return "VXTRReadCandidate " + Hex(sjis) + " " + Hex(spoken) + " " + std::to_string(place) + " " +
         std::to_string(count);
}
std::string State(int state, int announce) {
  return "VXTRInputState " + std::to_string(state) + " " + std::to_string(announce);
}
std::string ReadOut(const std::string& sjis, int event) {
  return "VXTRReadWindow " + Hex(sjis) + " " + std::to_string(event);
}
const std::string kReadInputState = "VXTRCommand " + Hex("ReadInputSts") + " 0 0";

class ProgramTypingHeardTest : public ProgramTest {
 protected:
  static void SetUpTestSuite() {
    anthy_.emplace();
    ASSERT_TRUE(anthy_->Started());
  }
  static void TearDownTestSuite() { anthy_.reset(); }
  void SetUp() override {
    ProgramTest::SetUp();
    platform::PrinterModel pdf = platform::MakePdfPrinter();
    pdf.attributes |= platform::PRINTER_ATTRIBUTE_DEFAULT;
    printers_.emplace(std::vector<platform::PrinterModel>{std::move(pdf)});
    WriteFile(Home() / "note.txt", "\r\n");
    ASSERT_TRUE(Start("\"C:\\note.txt\""));
    // The input method is on from the start, as the settings have it by
    // default; the steps begin with it closed, by its key.
    if (platform::ImmGetOpenStatus(platform::ImmGetContext(platform::GetFocus())))
      Key(platform::VK_KANJI);
    SetReaderStatus(kReaderSpeechSwitch.category, kReaderSpeechSwitch.item, 1);
    Heard();
  }

  // What the reader was handed of typing, the input method and our
  // windows since the last step; the silent input-state updates only when
  // `withStates`.
  std::vector<std::string> Heard(bool withStates = false) { return Take(withStates, false); }
  // The same with the texts the program speaks itself.
  std::vector<std::string> HeardWithSaid() { return Take(false, true); }
  std::vector<std::string> Take(bool withStates, bool withSaid) {
    const std::vector<std::string> calls = reader_.Calls();
    std::vector<std::string> heard;
    for (size_t at = heardUpTo_; at < calls.size(); ++at) {
      const std::string& call = calls[at];
      const bool silentState = call.rfind("VXTRInputState ", 0) == 0 && call.back() == '0';
      if (silentState && !withStates) continue;
      if (withSaid && call.rfind("VXTRPRead ", 0) == 0) heard.push_back(call);
      for (const char* kind : {"VXTREchoTyped ", "VXTRReadCandidate ", "VXTRInputState ",
                               "VXTRCommand ", "VXTRReadWindow "})
        if (call.rfind(kind, 0) == 0) heard.push_back(call);
    }
    heardUpTo_ = calls.size();
    return heard;
  }
  static std::vector<std::string> EchoesOf(const std::vector<std::string>& heard) {
    std::vector<std::string> echoes;
    for (const std::string& line : heard)
      if (line.rfind("VXTREchoTyped ", 0) == 0) echoes.push_back(line);
    return echoes;
  }
  std::vector<std::string> Echoes() { return EchoesOf(Heard()); }

  void Key(platform::BYTE vk, platform::BYTE modifier = 0) {
    if (modifier != 0) platform::keybd_event(modifier, 0, 0, 0);
    platform::keybd_event(vk, 0, 0, 0);
    platform::keybd_event(vk, 0, platform::KEYEVENTF_KEYUP, 0);
    if (modifier != 0) platform::keybd_event(modifier, 0, platform::KEYEVENTF_KEYUP, 0);
    TakeMessagesAsTheLoopDoes();
  }
  void Letters(const std::string& lowercase) {
    for (const char c : lowercase) Key(static_cast<platform::BYTE>(c - 'a' + 'A'));
  }
  std::optional<platform::CandidateList> Candidates() {
    return platform::CurrentCandidateList(platform::ImmGetContext(platform::GetFocus()), 0);
  }

  // The key pressed with Alt held, in a dialog's loop as in the program's.
  static void PressWithAlt(platform::BYTE vk) {
    platform::keybd_event(platform::VK_MENU, 0, 0, 0);
    Press(vk);
    platform::keybd_event(platform::VK_MENU, 0, platform::KEYEVENTF_KEYUP, 0);
  }
  // The messages taken until `done`, a reading run's thread working
  // beside them.
  void TakeMessagesUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      TakeMessagesAsTheLoopDoes();
      std::this_thread::yield();
    }
    ASSERT_TRUE(done());
  }
  std::optional<platform::Composition> Composition() {
    return platform::CurrentComposition(platform::ImmGetContext(platform::GetFocus()));
  }

  static constexpr platform::BYTE kF2 = platform::VK_F1 + 1;
  static constexpr platform::BYTE kF8 = platform::VK_F1 + 7;
  static constexpr platform::BYTE kF12 = platform::VK_F1 + 11;

  platform::AnthyInputMethod ime_;
  platform::ScopedInputMethod installed_{&ime_};
  std::optional<platform::ScopedPrinters> printers_;
  size_t heardUpTo_ = 0;

  static inline std::optional<platform::anthy_test::AnthyForTest> anthy_;
};

TEST_F(ProgramTypingHeardTest, EachKeyTypedIntoTheDocumentACellAndTheFieldsIsEchoed) {
  // ---- The document: letters, a capital, a digit and a kana; Enter is
  // left to the document's own words.
  Letters("ab");
  Key('C', platform::VK_SHIFT);
  Key('1');
  platform::TypeCharacter(0x3042);  // あ
  TakeMessagesAsTheLoopDoes();
  Key(platform::VK_RETURN);
  EXPECT_EQ(Echoes(), (std::vector<std::string>{Echo("a"), Echo("b"), Echo("C"), Echo("1"),
                                                Echo(Sjis("あ"))}));
  EXPECT_EQ(Text(), "abC1" + Sjis("あ") + "\r\n\r\n");

  // ---- A table's cell.
  driver_.AnswerDialog(kTableCreateTemplateId, [](platform::HWND dialog) {
    platform::SetDlgItemText(dialog, kTableRowsEditId, "1");
    platform::SetDlgItemText(dialog, kTableColumnsEditId, "2");
    platform::PostMessage(dialog, platform::WM_COMMAND, platform::IDOK, 0);
  });
  Key('K', platform::VK_CONTROL);
  ExpectAllAnswered();
  Heard();
  Letters("xy");
  EXPECT_EQ(Echoes(), (std::vector<std::string>{Echo("x"), Echo("y")}));

  // ---- The find field: the typed characters, never its growing value.
  // The dialog opens the input method for its field; the user closes it.
  driver_.AnswerDialog(static_cast<int32_t>(kFindTemplateId), [](platform::HWND) {
    Press(platform::VK_KANJI);
    Press('Q');
    Press('Z');
  });
  driver_.AnswerDialog(static_cast<int32_t>(kFindTemplateId),
                       [](platform::HWND) { Press(platform::VK_ESCAPE); });
  Key('F', platform::VK_CONTROL);
  ExpectAllAnswered();
  std::vector<std::string> heard = Heard();
  EXPECT_EQ(EchoesOf(heard), (std::vector<std::string>{Echo("q"), Echo("z")}));
  for (const char* grown : {"q", "qz"})
    EXPECT_EQ(std::count(heard.begin(), heard.end(), ReadOut(grown, kReadValue)), 0) << grown;

  // ---- The save dialog's name field: a path typed is heard a character
  // a key, not as every growing start of it.
  driver_.AnswerDialog(platform::kFileChooserTemplate, [](platform::HWND) {
    Press(platform::VK_END);
    Press(platform::VK_HOME, true);
    for (const char c : std::string("/tmp")) platform::TypeCharacter(static_cast<uint8_t>(c));
    Press(platform::VK_ESCAPE);
  });
  Key(kF12);
  ExpectAllAnswered();
  heard = Heard();
  EXPECT_EQ(EchoesOf(heard),
            (std::vector<std::string>{Echo("/"), Echo("t"), Echo("m"), Echo("p")}));
  for (const char* grown : {"/", "/t", "/tm"})
    EXPECT_EQ(std::count(heard.begin(), heard.end(), ReadOut(grown, kReadValue)), 0) << grown;
}

// The judged session of the input method: Alt+F2 with it off, on, romaji,
// Space, Space, Up, Enter, off, Alt+F2 again.
TEST_F(ProgramTypingHeardTest, TheInputMethodIsHeardFromOnToOffAndAltF2SaysItsState) {
  Key(kF2, platform::VK_MENU);
  std::vector<std::string> heard = Heard(true);
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.back(), kReadInputState);
  Key(platform::VK_KANJI);
  EXPECT_EQ(Heard(), std::vector<std::string>{State(kInputHiragana, 1)});
  Key(kF2, platform::VK_MENU);
  EXPECT_EQ(Heard(), std::vector<std::string>{kReadInputState});

  Letters("nihongo");
  EXPECT_EQ(Heard(),
            (std::vector<std::string>{Echo("n"), Echo(Sjis("に")), Echo("h"), Echo(Sjis("ほ")),
                                      Echo("n"), Echo(Sjis("んg")), Echo(Sjis("ご"))}));
  Key(platform::VK_SPACE);
  const std::string first = Sjis("日本語");
  // Said as the reading it was typed as.
  const std::string reading = Sjis("にほんご");
  EXPECT_EQ(Heard(), std::vector<std::string>{Candidate(first, reading, 0, 0)});
  Key(platform::VK_SPACE);
  const std::optional<platform::CandidateList> list = Candidates();
  ASSERT_TRUE(list.has_value());
  const int count = static_cast<int>(list->entries.size());
  ASSERT_GT(count, 1);
  EXPECT_EQ(Heard(),
            std::vector<std::string>{Candidate(
                list->entries[1], platform::SpokenCandidate(list->entries[1], reading), 2, count)});
  Key(platform::VK_UP);
  EXPECT_EQ(Heard(), std::vector<std::string>{Candidate(first, reading, 1, count)});
  Key(platform::VK_RETURN);
  EXPECT_EQ(Heard(), std::vector<std::string>{ReadOut(reading, kReadFocus)}) << "the commit";
  EXPECT_EQ(Text(), first + "\r\n");
  Key(platform::VK_KANJI);
  EXPECT_EQ(Heard(), std::vector<std::string>{State(kInputOff, 1)});
  Key(kF2, platform::VK_MENU);
  EXPECT_EQ(Heard(), std::vector<std::string>{kReadInputState});
}

// Each key that changes the composition is heard: moving to the next
// clause and resizing it say the clause the keys now work on, Backspace
// back from a conversion or in the reading says the reading left, and a
// function key's form is said as a conversion is.
TEST_F(ProgramTypingHeardTest, EditingTheCompositionIsHeardKeyByKey) {
  Key(platform::VK_KANJI);
  Letters("watashinonamaeha");
  Key(platform::VK_SPACE);
  Heard();
  Key(platform::VK_RIGHT);
  EXPECT_EQ(Heard(), std::vector<std::string>{Candidate(Sjis("名前は"), Sjis("なまえは"), 0, 0)});
  Key(platform::VK_LEFT, platform::VK_SHIFT);
  EXPECT_EQ(Heard(), std::vector<std::string>{Candidate(Sjis("名前"), Sjis("なまえ"), 0, 0)});
  Key(platform::VK_BACK);
  EXPECT_EQ(Heard(), std::vector<std::string>{ReadOut(Sjis("わたしのなまえは"), kReadFocus)});
  Key(platform::VK_BACK);
  EXPECT_EQ(Heard(), std::vector<std::string>{ReadOut(Sjis("わたしのなまえ"), kReadFocus)});
  Key(platform::VK_F1 + 6);
  EXPECT_EQ(Heard(), std::vector<std::string>{
                         Candidate(Sjis("ワタシノナマエ"), Sjis("ワタシノナマエ"), 0, 0)});
  Key(platform::VK_RETURN);
  EXPECT_EQ(Text(), Sjis("ワタシノナマエ") + "\r\n");
}

// Esc in a kanji choice, its list open: the program's word for Esc, then
// the reading it went back to, still composing; a second Esc says the
// word again and leaves the document as it was; Enter after one Esc puts
// the reading in.
TEST_F(ProgramTypingHeardTest, EscInAKanjiChoiceIsHeardGoingBackToTheReadingThenCancelling) {
  const std::string reading = Sjis("わたしのなまえは");
  const std::string escWord = "VXTRPRead " + Hex(Sjis("再変換 パス")) + " 4 0";
  const std::string untouched = Text();
  struct Step {
    platform::BYTE key;
    std::vector<std::string> heard;
    std::string text;
  };
  const Step backToTheReading{
      platform::VK_ESCAPE, {escWord, ReadOut(reading, kReadValue)}, untouched};
  const struct {
    const char* what;
    std::vector<Step> steps;
  } runs[] = {
      {"Esc twice", {backToTheReading, {platform::VK_ESCAPE, {escWord}, untouched}}},
      {"Esc, then Enter",
       {backToTheReading,
        {platform::VK_RETURN, {ReadOut(reading, kReadFocus)}, reading + untouched}}},
  };
  Key(platform::VK_KANJI);
  for (const auto& run : runs) {
    Letters("watashinonamaeha");
    Key(platform::VK_SPACE);
    Key(platform::VK_SPACE);
    ASSERT_TRUE(Candidates().has_value()) << run.what;
    Heard();
    for (const Step& step : run.steps) {
      Key(step.key);
      EXPECT_EQ(HeardWithSaid(), step.heard) << run.what;
      EXPECT_EQ(Text(), step.text) << run.what;
    }
  }
}

// With Japanese input on, each key is heard as it is typed: a letter still
// waiting for its kana by its name, where before nothing was heard for it
// and the letter was said only with the next key (a b c said あ, then
// びー at c, and nothing for c).
TEST_F(ProgramTypingHeardTest, EachKeyTypedWithJapaneseInputOnIsHeardAsItIsTyped) {
  Key(platform::VK_KANJI);
  Heard();
  Letters("abc");
  EXPECT_EQ(Echoes(), (std::vector<std::string>{Echo(Sjis("あ")), Echo("b"), Echo("c")}));
  Key(platform::VK_ESCAPE);
  EXPECT_FALSE(Composition().has_value()) << "the document closes unasked";
}

// Space with Japanese input on and nothing composing types the full-width
// space writers indent with, heard as typed; Shift+Space the half-width
// one, where before Space typed a half-width space.
TEST_F(ProgramTypingHeardTest, SpaceWithJapaneseInputOnTypesAFullWidthSpace) {
  const std::string fullWidthSpace = Sjis("　");
  const std::string untouched = Text();
  Key(platform::VK_KANJI);
  Heard();
  Key(platform::VK_SPACE);
  EXPECT_EQ(Echoes(), std::vector<std::string>{Echo(fullWidthSpace)});
  EXPECT_EQ(Text(), fullWidthSpace + untouched);
  Key(platform::VK_SPACE, platform::VK_SHIFT);
  EXPECT_EQ(Echoes(), std::vector<std::string>{Echo(" ")});
  EXPECT_EQ(Text(), fullWidthSpace + " " + untouched);
}

// A letter still waiting for its kana goes through the conversion as it
// was typed: `kak` Space Enter puts in a k, where before it became K.
TEST_F(ProgramTypingHeardTest, ALetterWaitingForItsKanaIsConvertedAsTyped) {
  Key(platform::VK_KANJI);
  Letters("kak");
  Key(platform::VK_SPACE);
  Key(platform::VK_RETURN);
  const std::string text = Text();
  EXPECT_EQ(text.substr(text.size() - 3), "k\r\n") << text;
  EXPECT_EQ(text.find('K'), std::string::npos) << text;
}

// Alt+F8 and Alt+F9 before the first Space read the line and the
// paragraph and leave the reading as it was: its letter still waiting
// stays, and the next Space shows the first conversion, where before the
// letter was lost and Space went on to a later candidate, which Enter put
// in and the input method learnt.
TEST_F(ProgramTypingHeardTest, AReadingKeyBeforeTheFirstSpaceLeavesTheReadingAsItWas) {
  Key(platform::VK_KANJI);
  for (const platform::BYTE readingKey : {kF8, static_cast<platform::BYTE>(platform::VK_F1 + 8)}) {
    SCOPED_TRACE(readingKey == kF8 ? "Alt+F8" : "Alt+F9");
    Letters("watashihak");
    PressWithAlt(readingKey);
    TakeMessagesAsTheLoopDoes();
    TakeMessagesUntil([this] {
      const std::optional<platform::Composition> shown = Composition();
      return !MainFrame()->GetActiveLxrView()->IsReading() && shown &&
             shown->text == Sjis("わたしはk");
    });
    Key(platform::VK_BACK);
    Heard();
    Key(platform::VK_SPACE);
    EXPECT_EQ(Heard(), std::vector<std::string>{Candidate(Sjis("私は"), Sjis("わたしは"), 0, 0)})
        << "the first conversion, without a place in the list";
    Key(platform::VK_ESCAPE);
    Key(platform::VK_ESCAPE);
  }
  EXPECT_FALSE(Composition().has_value());
}

// In a dialog's field, with Japanese input on, 変換 reconverts the text
// selected: the input method asks the field for it, and its candidates are
// heard as in any conversion, starting on the text as it was spelt; Up
// goes to the one before and Enter puts it in the text's place.
TEST_F(ProgramTypingHeardTest, ConvertReconvertsTheTextSelectedInADialogsField) {
  const std::string reading = Sjis("にほんご");
  const std::string candidate = "VXTRReadCandidate ";
  std::vector<std::string> heard;
  std::string field;
  driver_.AnswerDialog(static_cast<int32_t>(kFindTemplateId), [](platform::HWND) {
    for (const char c : std::string("nihongo")) Press(static_cast<platform::BYTE>(c - 'a' + 'A'));
    Press(platform::VK_RETURN);
    Press(platform::VK_HOME, true);
  });
  driver_.AnswerDialog(static_cast<int32_t>(kFindTemplateId), [this](platform::HWND) {
    Heard();
    Press(platform::VK_CONVERT);
    Press(platform::VK_UP);
  });
  driver_.AnswerDialog(static_cast<int32_t>(kFindTemplateId), [&](platform::HWND) {
    heard = Heard();
    Press(platform::VK_RETURN);
  });
  driver_.AnswerDialog(static_cast<int32_t>(kFindTemplateId), [&](platform::HWND) {
    field = platform::GetWindowText(platform::GetFocus());
    Press(platform::VK_ESCAPE);
  });
  Key('F', platform::VK_CONTROL);
  ExpectAllAnswered();
  ASSERT_EQ(heard.size(), 2u) << testing::PrintToString(heard);
  EXPECT_EQ(heard[0].rfind(candidate + Hex(reading) + " " + Hex(reading) + " 2 ", 0), 0u)
      << heard[0];
  EXPECT_EQ(heard[1].rfind(candidate + Hex(Sjis("日本語")) + " " + Hex(reading) + " 1 ", 0), 0u)
      << heard[1];
  EXPECT_EQ(field, Sjis("日本語"));
}

// The input settings' properties button: the input method has none to
// show, and says so, where before the button did nothing at all.
TEST_F(ProgramTypingHeardTest, TheInputPropertiesButtonSaysTheInputMethodHasNone) {
  std::vector<std::string> heard;
  driver_.AnswerDialog(static_cast<int32_t>(kImeSettingsTemplateId), [](platform::HWND dialog) {
    platform::SendMessage(dialog, platform::WM_NEXTDLGCTL,
                          platform::GetDlgItem(dialog, kImePropertiesButtonId), 1);
    Press(platform::VK_RETURN);
  });
  driver_.AnswerDialog(static_cast<int32_t>(kImeSettingsTemplateId), [&](platform::HWND) {
    heard = Heard();
    Press(platform::VK_ESCAPE);
  });
  Command(ID_SETTINGS_IME);
  ExpectAllAnswered();
  EXPECT_EQ(std::count(heard.begin(), heard.end(),
                       ReadOut(Sjis("日本語入力のプロパティはありません"), kReadFocus)),
            1)
      << testing::PrintToString(heard);
}

// Alt+F2 says the input state in a dialog as in the document, whether the
// dialog turns Japanese input on for its field or leaves it off, where
// before it said nothing there.
TEST_F(ProgramTypingHeardTest, AltF2InADialogSaysTheInputState) {
  for (const platform::UINT dialog : {kFindTemplateId, kTableCreateTemplateId}) {
    SCOPED_TRACE(dialog);
    std::vector<std::string> heard;
    driver_.AnswerDialog(static_cast<int32_t>(dialog), [this](platform::HWND) {
      Heard();
      PressWithAlt(kF2);
    });
    driver_.AnswerDialog(static_cast<int32_t>(dialog), [&](platform::HWND) {
      heard = Heard();
      Press(platform::VK_ESCAPE);
    });
    Key(dialog == kFindTemplateId ? 'F' : 'K', platform::VK_CONTROL);
    ExpectAllAnswered();
    EXPECT_EQ(heard, std::vector<std::string>{kReadInputState});
  }
}

}  // namespace
}  // namespace apptest
