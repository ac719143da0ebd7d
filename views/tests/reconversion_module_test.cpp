// Reconversion through the shipped IME-control module, which reaches the
// input method through the IMM calls this program lends it: its entry
// points over the fake input method, then the surface handing text to
// the own input method over Anthy, with a home folder of the test's own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "ed_view_fixture.h"
#include "engine/wp_commands.h"
#include "model/text_navigator.h"
#include "platform/anthy_input_method.h"
#include "platform/fake_input_method.h"
#include "platform/ime_control_module.h"
#include "platform/input.h"
#include "platform/module.h"
#include "platform/sjis.h"
#include "platform/tests/anthy_for_test.h"
#include "views/ime_composition.h"

namespace {

using namespace views_test;
using platform::ime_control_module::CanReconvertFn;
using platform::ime_control_module::ReconvertFn;

// Converts a UTF-8 literal to Shift JIS and dereferences the result without checking it, so it is
// only given text that converts.
std::string Sjis(const char* utf8) { return *platform::Utf8ToSjis(utf8); }

// Counts characters, not bytes, by advancing CharLengthAt bytes per step. For example, three kanji
// stored in six Shift JIS bytes count as 3, which is what DeleteFromStart needs.
int Characters(const std::string& sjis) {
  int count = 0;
  for (size_t at = 0; at < sjis.size(); at += platform::CharLengthAt(sjis, at)) ++count;
  return count;
}

// Each reconversion test loads the IME-control module from the shipped modules folder, which
// shipped_ selects for the fixture's lifetime.
class ReconversionModuleTest : public EdViewTest {
 protected:
  // The composition window is destroyed at teardown so that none is left over for the next test.
  ~ReconversionModuleTest() override { ImeCompositionWindow().Destroy(); }
  const platform::ScopedModuleFolder shipped_{LEXORA_SHIPPED_MODULES};
};

// Members are initialised in declaration order. module_ therefore exists before both Bind calls,
// and ime_ is built before installed_ takes its address.
class ReconversionEntryPointsTest : public ReconversionModuleTest {
 protected:
  // The constructor body runs after every member is built, so the fake starts out reconverting
  // with the module already bound.
  ReconversionEntryPointsTest() { ime_.reconverts = true; }
  const platform::Module module_{platform::ime_control_module::kModule};
  const CanReconvertFn canReconvert_ =
      module_.Bind<CanReconvertFn>(platform::ime_control_module::kCanReconvert);
  const ReconvertFn reconvert_ =
      module_.Bind<ReconvertFn>(platform::ime_control_module::kReconvert);
  platform::FakeInputMethod ime_;
  // Declared after ime_, so it is destroyed first and never outlives the fake it installs.
  platform::ScopedInputMethod installed_{&ime_};
};

// canReconvert_ gives the same answer through its return value and its out-parameter. It answers 1
// only for a real window whose context is open and whose input method reconverts.
TEST_F(ReconversionEntryPointsTest, AnOpenContextWhoseInputMethodReconvertsIsAnswered) {
  ASSERT_NE(canReconvert_, nullptr);
  const platform::HWND window = Surface(1, 1, 900, 600).m_hWnd;
  // One context serves every case, so each case sets both the open status and the fake's flag
  // itself rather than inheriting them from the case before.
  const platform::HIMC context = platform::ImmGetContext(window);
  const struct {
    const char* what;
    platform::HWND window;
    bool open;
    bool reconverts;
    int answer;
  } cases[] = {
      {"open, reconverting", window, true, true, 1},
      {"closed", window, false, true, 0},
      {"an input method that does not reconvert", window, true, false, 0},
      {"no window", platform::kNoWindow, true, true, 0},
  };
  for (const auto& c : cases) {
    platform::ImmSetOpenStatus(context, c.open);
    ime_.reconverts = c.reconverts;
    // Starting at -1 shows that the out-parameter is written even when the answer is 0.
    int answer = -1;
    EXPECT_EQ(canReconvert_(c.window, &answer), c.answer) << c.what;
    EXPECT_EQ(answer, c.answer) << c.what;
  }
}

// A successful reconversion sends the text twice, first as a query and then as the set, each with
// an empty second string.
TEST_F(ReconversionEntryPointsTest, TheTextGoesToTheInputMethodAskedFirst) {
  ASSERT_NE(reconvert_, nullptr);
  const platform::HWND window = Surface(1, 1, 900, 600).m_hWnd;
  platform::ImmSetOpenStatus(platform::ImmGetContext(window), true);
  const std::string text = Sjis("日本語");
  EXPECT_EQ(reconvert_(window, text.c_str()), 1);
  using SetString = platform::FakeInputMethod::SetString;
  EXPECT_EQ(ime_.setStrings,
            (std::vector<SetString>{{platform::SCS_QUERYRECONVERTSTRING, text, ""},
                                    {platform::SCS_SETRECONVERTSTRING, text, ""}}));
  // Clearing here lets the check at the end show that none of the refused calls below reached the
  // input method.
  ime_.setStrings.clear();
  // Empty text, null text, no window and an input method that does not reconvert each return 0.
  EXPECT_EQ(reconvert_(window, ""), 0);
  EXPECT_EQ(reconvert_(window, nullptr), 0);
  EXPECT_EQ(reconvert_(platform::kNoWindow, "abc"), 0);
  ime_.reconverts = false;
  EXPECT_EQ(reconvert_(window, "abc"), 0);
  EXPECT_TRUE(ime_.setStrings.empty());
}

// The surface over the own input method.
class AnthyReconversionTest : public ReconversionModuleTest {
 protected:
  // An assertion failure in SetUp skips the test body when Anthy could not be started.
  void SetUp() override { ASSERT_TRUE(anthy_.Started()); }
  // Focus sends the synthesized keys to this surface, and the context is kept for Candidates.
  CVedEdView& Open() {
    CVedEdView& view = Surface(1, 1, 900, 600);
    platform::SetFocus(view.m_hWnd);
    context_ = platform::ImmGetContext(view.m_hWnd);
    return view;
  }
  // Presses and releases one key, then drains the whole queue. Messages for the view go through
  // PreTranslateMessage first, and any it handles are neither translated nor dispatched.
  void Key(platform::BYTE vk) {
    platform::keybd_event(vk, 0, 0, 0);
    platform::keybd_event(vk, 0, platform::KEYEVENTF_KEYUP, 0);
    platform::MSG msg;
    while (platform::PeekMessage(&msg, platform::kNoWindow, 0, 0, platform::PM_REMOVE)) {
      if (msg.hwnd == view_->m_hWnd && view_->PreTranslateMessage(&msg)) continue;
      platform::TranslateMessage(&msg);
      platform::DispatchMessage(&msg);
    }
  }
  void Type(const std::string& letters) {
    // Maps lowercase ASCII letters to their virtual-key codes; for example, 'h' - 'a' + 'A' gives
    // 'H'. Any other character would give a wrong code.
    for (const char ch : letters) Key(static_cast<platform::BYTE>(ch - 'a' + 'A'));
  }
  // Deletes so many characters from the document's start.
  void DeleteFromStart(int characters) {
    // The count is in characters because each Delete removes one whole character, whatever its
    // byte length.
    engine.EditCommand(WPC_MOVE, kMoveDocumentStart, 0);
    for (int i = 0; i < characters; ++i) Key(platform::VK_DELETE);
  }
  // DisplayLines gives a const reference, but the tests call members such as ReconvertText that
  // change the lines.
  CDisplayLineList& Lines() { return const_cast<CDisplayLineList&>(view_->DisplayLines()); }
  std::optional<platform::CandidateList> Candidates() const {
    // Returns an empty optional when the context has no candidate list at index 0.
    return platform::CurrentCandidateList(context_, 0);
  }

  platform::anthy_test::AnthyForTest anthy_;
  platform::AnthyInputMethod ime_;
  platform::ScopedInputMethod installed_{&ime_};
  platform::HIMC context_ = platform::kNoInputContext;
};

TEST_F(AnthyReconversionTest, TextTakenFromTheDocumentIsReconvertedAndCommittedBack) {
  Open();
  ASSERT_NE(Lines().ImeReconvert(), nullptr) << "the shipped module is bound";
  ASSERT_NE(Lines().CanImeReconvert(), nullptr);
  const std::string before = DocumentText();
  // VK_KANJI opens the input method; without it, text reaches the document unconverted.
  Key(platform::VK_KANJI);
  // A word no other test teaches Anthy, so that it converts to kanji
  // with homophones.
  Type("henkan");
  Key(platform::VK_SPACE);
  // The composition text is read after Space converts it and before Enter commits it.
  const std::string committed = ImeCompositionWindow().Text();
  Key(platform::VK_RETURN);
  // The caret was at the document's start, so the committed word lands in front of the earlier
  // text.
  ASSERT_EQ(DocumentText(), committed + before);
  DeleteFromStart(Characters(committed));
  ASSERT_EQ(DocumentText(), before);
  // The word is handed back only after it has been removed from the document, so the later commit
  // shows whether exactly one copy returns.
  ASSERT_EQ(Lines().ReconvertText(committed.c_str()), 1);
  EXPECT_EQ(ImeCompositionWindow().Text(), committed);
  EXPECT_EQ(Lines().GetCompositionState(), kComposingWithCandidates);
  const std::optional<platform::CandidateList> list = Candidates();
  ASSERT_TRUE(list.has_value());
  EXPECT_GT(list->entries.size(), 1u);
  // The candidate list opens with the reconverted text itself selected.
  EXPECT_EQ(list->entries[list->selection], committed);
  // Stepping chooses another candidate; Enter commits the one chosen.
  Key(platform::VK_SPACE);
  const std::string chosen = ImeCompositionWindow().Text();
  EXPECT_NE(chosen, committed);
  Key(platform::VK_RETURN);
  EXPECT_EQ(DocumentText(), chosen + before);
  EXPECT_FALSE(ImeCompositionWindow().Exists());
}

TEST_F(AnthyReconversionTest, LeadingSpacesAndLineEndsAreNotReconverted) {
  Open();
  const std::string before = DocumentText();
  Key(platform::VK_KANJI);
  // The leading two spaces and CR LF are stripped. Both the composition and the buffer answered to
  // the IME hold just the kanji.
  ASSERT_EQ(Lines().ReconvertText(("  \r\n" + Sjis("日本語")).c_str()), 1);
  EXPECT_EQ(ImeCompositionWindow().Text(), Sjis("日本語"));
  EXPECT_STREQ(ImeTextBuffer, Sjis("日本語").c_str()) << "what the surface answers the IME";
  Key(platform::VK_RETURN);
  EXPECT_EQ(DocumentText(), Sjis("日本語") + before);
}

TEST_F(AnthyReconversionTest, TheSurfaceRefusesWhatItCannotHandOver) {
  Open();
  const std::string before = DocumentText();
  const std::string text = Sjis("日本語");
  // Before VK_KANJI the input method is closed, so the text is refused and the answer buffer stays
  // empty.
  EXPECT_EQ(Lines().ReconvertText(text.c_str()), 0) << "the input method is closed";
  EXPECT_STREQ(ImeTextBuffer, "");
  Key(platform::VK_KANJI);
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"spaces and line ends only", "  \r\n\r\n"},
      {"over 1023 bytes", std::string(1024, 'a')},
  };
  // Each case is refused without opening a composition window.
  for (const auto& c : cases) {
    EXPECT_EQ(Lines().ReconvertText(c.text.c_str()), 0) << c.what;
    EXPECT_FALSE(ImeCompositionWindow().Exists()) << c.what;
  }
  EXPECT_EQ(Lines().ReconvertText("\x82"), 0) << "text the input method cannot take";
  EXPECT_STREQ(ImeTextBuffer, "") << "nothing left to answer the input method from";
  // Typing starts a composition. Reconversion is then refused, and the pending composition keeps
  // its own text.
  Type("ka");
  ASSERT_TRUE(ImeCompositionWindow().Exists());
  EXPECT_EQ(Lines().ReconvertText(text.c_str()), 0) << "a composition shows";
  EXPECT_EQ(ImeCompositionWindow().Text(), Sjis("か"));
  // Escape cancels the pending composition, so the document ends unchanged.
  Key(platform::VK_ESCAPE);
  EXPECT_EQ(DocumentText(), before);
}

}  // namespace
