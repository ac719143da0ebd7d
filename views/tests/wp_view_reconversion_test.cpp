// Reconversion from one end to the other: text typed through the own
// input method over Anthy and taken back by undo is handed by the engine
// to the framework view, which has the surface reconvert it through the
// shipped IME-control module while its reconversion option is on.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "engine/wp_commands.h"
#include "platform/anthy_input_method.h"
#include "platform/fake_input_method.h"
#include "platform/input.h"
#include "platform/module.h"
#include "platform/tests/anthy_for_test.h"
#include "views/ime_composition.h"
#include "wp_view_fixture.h"

namespace {

using namespace views_test;

class WpViewReconversionTest : public WpViewTest {
 protected:
  void SetUp() override { ASSERT_TRUE(anthy_.Started()); }
  ~WpViewReconversionTest() override { ImeCompositionWindow().Destroy(); }

  // Types the reading and commits its first conversion; answers it.
  std::string Commit(const std::string& letters) {
    for (const char ch : letters) Press(static_cast<platform::BYTE>(ch - 'a' + 'A'));
    Press(platform::VK_SPACE);
    const std::string shown = ImeCompositionWindow().Text();
    Press(platform::VK_RETURN);
    return shown;
  }
  void SetReconversionOption(CVedWpView& view, uint8_t option) {
    ViewDisplayOptions options;
    options.reconversion = option;
    view.ApplyDisplayOptions(options, EditSurfaceStyleBlock{});
  }

  const platform::ScopedModuleFolder shipped_{LEXORA_SHIPPED_MODULES};
  platform::anthy_test::AnthyForTest anthy_;
  platform::AnthyInputMethod ime_;
  platform::ScopedInputMethod installed_{&ime_};
};

TEST_F(WpViewReconversionTest, UndoneTypingComesBackToTheInputMethodToReconvert) {
  CVedWpView& view = OpenShown();
  platform::SetFocus(view.Surface()->m_hWnd);
  const std::string before = Text();
  Press(platform::VK_KANJI);
  const std::string committed = Commit("kanji");
  ASSERT_FALSE(committed.empty());
  ASSERT_EQ(Text(), committed + before);
  engine().EditCommand(WPC_UNDO, 0, 0);
  Pump();
  EXPECT_EQ(Text(), before) << "taken out of the document";
  EXPECT_EQ(ImeCompositionWindow().Text(), committed) << "and into the composition";
  EXPECT_EQ(view.Surface()->DisplayLines().GetCompositionState(), kComposingWithCandidates);
  Press(platform::VK_RETURN);
  EXPECT_EQ(Text(), committed + before);
  EXPECT_FALSE(ImeCompositionWindow().Exists());
}

TEST_F(WpViewReconversionTest, WithTheOptionOffUndoneTypingIsOnlyTakenOut) {
  CVedWpView& view = OpenShown();
  platform::SetFocus(view.Surface()->m_hWnd);
  SetReconversionOption(view, 0);
  const std::string before = Text();
  Press(platform::VK_KANJI);
  ASSERT_EQ(Text(), Commit("kanji") + before);
  engine().EditCommand(WPC_UNDO, 0, 0);
  Pump();
  EXPECT_EQ(Text(), before);
  EXPECT_FALSE(ImeCompositionWindow().Exists());
}

}  // namespace
