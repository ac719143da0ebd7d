// The view's keyboard modes in the running program: the option prompt's
// steps, choices and texts with the menu and keys it puts in place, and
// the replace confirmation's replace, skip and replace all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_ids.h"
#include "app/guide_messages.h"
#include "app/lxr_view.h"
#include "app/option_prompt_mode.h"
#include "app/replace_confirm_mode.h"
#include "platform/menu_window.h"
#include "platform/sjis.h"
#include "view_fixture.h"

namespace apptest {
namespace {

using speech_test::Hex;

// The command id the prompt is started with; the tests only pass it through.
constexpr platform::UINT kRangeCommand = 33040;
constexpr platform::UINT kTab = 9;
constexpr platform::UINT kEnter = 13;
constexpr platform::UINT kEscape = 27;
constexpr platform::UINT kSpace = 32;
constexpr platform::UINT kDelete = kModeDeleteKey;

// The 25 entries run "n,0|n,1|…|n,24". Only the first 20 are kept, and SetIndex(99) is clamped to
// the last index, 19, whose value is 19.
TEST(ChoiceListTest, ReadsNamesAndValuesUpToTwentyEntries) {
  std::string text;
  for (int i = 0; i < 25; ++i) text += (i == 0 ? "" : "|") + std::string("n,") + std::to_string(i);
  CChoiceList list;
  list.Parse(text.c_str());
  EXPECT_EQ(list.Count(), 20);
  list.SetIndex(99);
  EXPECT_EQ(list.Index(), 19);
  EXPECT_EQ(list.Value(), 19);
}

// Parsing stops at the first bad entry. "c" has no comma, so "a,1|b,2" remain and "d,4" is never
// read. "b,x" has no number, so only "a" is left. An empty text gives value -1 and an empty name.
TEST(ChoiceListTest, StopsAtAnEntryWithoutACommaOrWithoutANumber) {
  CChoiceList list;
  list.Parse("a,1|b,2|c|d,4");
  EXPECT_EQ(list.Count(), 2);
  list.Parse("a,1|b,x|c,3");
  EXPECT_EQ(list.Count(), 1);
  EXPECT_STREQ(list.Name(), "a");
  list.Parse("");
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Value(), -1);
  EXPECT_STREQ(list.Name(), "");
}

class KeyboardModesTest : public ViewTest {
 protected:
  void Home() { Move(kMoveDocumentStart); }
  // The prompt of a range command: from, to, confirm, with the special
  // choice "解除".
  COptionPromptMode* StartPrompt(const char* special = "解除",
                                 const char* units = "文字,1|行,2|頁,4") {
    // Held in a member rather than a local, so the buffer passed below outlives this call.
    special_ = Sjis(special);
    // The mode gets title 網掛け, steps から, まで and 確認 with values 1, 3 and 4, the given units, and
    // options 薄い and 濃い.
    auto mode = std::make_unique<COptionPromptMode>(
        view_, kRangeCommand, Sjis("網掛け").c_str(), Sjis("から,1|まで,3|確認,4").c_str(),
        Sjis(units).c_str(), Sjis("薄い,0|濃い,1").c_str(), special_.c_str());
    // The view owns the mode after the move, so this pointer is for use only until Escape or the
    // final Enter ends the prompt.
    COptionPromptMode* kept = mode.get();
    view_->SuspendEditInput();
    view_->StartOptionPrompt(std::move(mode));
    return kept;
  }
  // A caret key as the program's loop takes it.
  void Right() {
    // The key goes through the loop's message handling, unlike Key, which sends WM_CHAR straight
    // to the view.
    Press(platform::VK_RIGHT);
    TakeMessagesAsTheLoopDoes();
  }
  void Key(platform::UINT character) {
    view_->SendMessage(platform::WM_CHAR, character, 0);
    driver_.RunUntilIdle();
  }
  std::vector<std::string> SpokenSince(size_t from) {
    const std::vector<std::string> all = Spoken();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
  }
  std::string Status() {
    return MainFrame()->StatusBar().GetPaneText(CLxrStatusBar::kMessagePane).GetString();
  }
  int Beeps() {
    int beeps = 0;
    for (const std::string& line : reader_.Calls())
      if (line == "VXTRBeep 2 300 0") ++beeps;
    return beeps;
  }

  std::string special_;
};

// Masks 10, 6 and 3 give option+step, unit+step and title+step. So the shared bit 2 is the step, 8
// the option, 4 the unit and 1 the title. kPromptSpecial reads only the special choice. Setting
// the option's index to 1 also rewrites the status pane.
TEST_F(KeyboardModesTest, ThePromptTextsJoinTheMaskedPartsInTheirOrder) {
  COptionPromptMode* prompt = StartPrompt();
  EXPECT_EQ(Hex(prompt->BuildPromptText(kPromptFull).GetString()),
            Hex(Sjis("網掛け 薄い 文字 から")));
  EXPECT_EQ(Hex(prompt->BuildPromptText(10).GetString()), Hex(Sjis("薄い から")));
  EXPECT_EQ(Hex(prompt->BuildPromptText(6).GetString()), Hex(Sjis("文字 から")));
  EXPECT_EQ(Hex(prompt->BuildPromptText(3).GetString()), Hex(Sjis("網掛け から")));
  EXPECT_EQ(Hex(prompt->BuildPromptText(kPromptSpecial | 1).GetString()), Hex(Sjis("解除")));
  EXPECT_EQ(Status(), Sjis("網掛け 薄い 文字 から"));
  EXPECT_EQ(prompt->GetValue(kPromptStep), 1);
  EXPECT_EQ(prompt->GetValue(kPromptUnit), 1);
  EXPECT_EQ(prompt->GetValue(kPromptOption), 0);
  EXPECT_EQ(prompt->GetValue(kPromptTitle), -1);
  prompt->SetIndex(7, 1);
  EXPECT_EQ(prompt->GetValue(kPromptOption), 1);
  EXPECT_EQ(Status(), Sjis("網掛け 濃い 文字 から"));
}

// The prompt puts in its own five-item menu and accelerators. Escape restores the frame's menu and
// keys and empties the status pane.
TEST_F(KeyboardModesTest, ThePromptPutsItsMenuAndKeysInPlaceAndGivesThemBack) {
  const platform::HWND frame = MainFrame()->m_hWnd;
  const platform::HMENU menu = platform::GetMenu(frame);
  const platform::HACCEL keys = MainFrame()->GetAccelerators();
  StartPrompt();
  EXPECT_NE(platform::GetMenu(frame), menu);
  EXPECT_NE(MainFrame()->GetAccelerators(), keys);
  EXPECT_EQ(platform::GetMenuItemCount(platform::GetMenu(frame)), 5);
  Key(kEscape);
  EXPECT_EQ(view_->OptionPrompt(), nullptr);
  EXPECT_EQ(platform::GetMenu(frame), menu);
  EXPECT_EQ(MainFrame()->GetAccelerators(), keys);
  EXPECT_EQ(Status(), "");
}

// The command of the item of the main window's menu, or its submenus,
// whose text begins with `text` (CP932); 0 when there is none.
platform::UINT MenuCommandOf(platform::HMENU menu, const std::string& text) {
  // The search goes depth first. An item with a submenu is searched into, and its own text is
  // never compared. Other items are matched by their leading bytes.
  for (int i = 0; i < platform::GetMenuItemCount(menu); ++i) {
    if (const platform::HMENU sub = platform::GetSubMenu(menu, i); sub != platform::kNoMenu) {
      if (const platform::UINT found = MenuCommandOf(sub, text); found != 0) return found;
      continue;
    }
    char item[128] = {};
    platform::GetMenuString(menu, static_cast<platform::UINT>(i), item, sizeof item,
                            platform::MF_BYPOSITION);
    if (std::string(item).starts_with(text)) return platform::GetMenuItemID(menu, i);
  }
  return 0;
}

// The page break puts "a" on page 1 and "b" on page 2, so each item or key moves the caret one
// page.
TEST_F(KeyboardModesTest, ThePromptMenusNextAndPreviousPageGoByPage) {
  Insert("a");
  Command(app_ids::ID_FORMAT_PAGE_BREAK);
  Insert("b");
  Home();
  StartPrompt();
  const platform::HMENU menu = platform::GetMenu(MainFrame()->m_hWnd);
  const auto page = [this] {
    LocationRecord location;
    Edit(WPC_GET_LOCATION, 0, reinterpret_cast<intptr_t>(&location));
    return location.caret.page;
  };
  Command(MenuCommandOf(menu, Sjis("次ページ")));
  EXPECT_EQ(page(), 2);
  Command(MenuCommandOf(menu, Sjis("前ページ")));
  EXPECT_EQ(page(), 1);
  // The keys the items name do the same.
  Press(platform::VK_NEXT);
  TakeMessagesAsTheLoopDoes();
  EXPECT_EQ(page(), 2);
  Press(platform::VK_PRIOR);
  TakeMessagesAsTheLoopDoes();
  EXPECT_EQ(page(), 1);
  Key(kEscape);
}

TEST_F(KeyboardModesTest, CtrlTabIsInertWhileAModeRuns) {
  Insert("あいう");
  StartPrompt();
  const int children = ChildCount();
  platform::keybd_event(platform::VK_CONTROL, 0, 0, 0);
  Press(platform::VK_TAB);
  platform::keybd_event(platform::VK_CONTROL, 0, platform::KEYEVENTF_KEYUP, 0);
  TakeMessagesAsTheLoopDoes();
  EXPECT_EQ(ChildCount(), children);
  EXPECT_NE(view_->OptionPrompt(), nullptr);
  Key(kEscape);
}

// State is the step just taken, and GetValue(kPromptStep) is the step now asked. The first Enter
// speaks the second position with まで. The second Enter, after the caret moves, speaks the range
// with 網掛け 確認. The third Enter accepts.
TEST_F(KeyboardModesTest, EnterStepsFromStartToEndToConfirmAndAccepts) {
  Insert("あいうえお");
  Home();
  COptionPromptMode* prompt = StartPrompt();
  size_t from = Spoken().size();
  Key(kEnter);
  EXPECT_EQ(prompt->State(), kStepRangeStart);
  EXPECT_EQ(prompt->GetValue(kPromptStep), kStepRangeEnd);
  ASSERT_EQ(SpokenSince(from).size(), 1u);
  EXPECT_EQ(SpokenSince(from)[0],
            Hex(ActiveDocument()->GetPositionText(kPositionSecond).GetString() + std::string(" ") +
                Sjis("まで")));
  Right();
  from = Spoken().size();
  Key(kEnter);
  EXPECT_EQ(prompt->State(), kStepRangeEnd);
  EXPECT_EQ(prompt->GetValue(kPromptStep), kStepConfirm);
  ASSERT_FALSE(SpokenSince(from).empty());
  EXPECT_EQ(SpokenSince(from).back(),
            Hex(ActiveDocument()->GetPositionText(kPositionRange).GetString() + std::string(" ") +
                Sjis("網掛け 確認")));
  Key(kEnter);
  EXPECT_EQ(view_->OptionPrompt(), nullptr);
  EXPECT_EQ(Status(), "");
}

// With 0 as the only unit, nothing is selected, so Enter stays on the start step and speaks
// nothing.
TEST_F(KeyboardModesTest, EnterWithNothingUnderTheCaretWaitsOnTheSameStep) {
  Insert("あいう");
  // The engine selects nothing by a unit of 0.
  COptionPromptMode* prompt = StartPrompt("解除", "無し,0");
  const size_t from = Spoken().size();
  Key(kEnter);
  EXPECT_NE(view_->OptionPrompt(), nullptr);
  EXPECT_EQ(prompt->GetValue(kPromptStep), kStepRangeStart);
  EXPECT_EQ(ActiveDocument()->HasSelection(), 0);
  EXPECT_EQ(SpokenSince(from), std::vector<std::string>{});
  Key(kEscape);
}

// Delete leaves the state at 0 before any Enter. After the first Enter it takes 解除, speaks it, and
// makes 解除 the whole prompt text.
TEST_F(KeyboardModesTest, DeleteTakesTheSpecialChoiceOnlyAfterTheFirstEnter) {
  Insert("あいうえお");
  Home();
  COptionPromptMode* prompt = StartPrompt();
  size_t from = Spoken().size();
  Key(kDelete);
  EXPECT_EQ(prompt->State(), 0);
  Key(kEnter);
  from = Spoken().size();
  Key(kDelete);
  EXPECT_EQ(prompt->State(), kStateSpecial);
  EXPECT_EQ(SpokenSince(from), std::vector<std::string>{Hex(Sjis("解除"))});
  EXPECT_EQ(Hex(prompt->BuildPromptText(kPromptFull).GetString()), Hex(Sjis("解除")));
  Key(kEnter);
  EXPECT_EQ(view_->OptionPrompt(), nullptr);
}

TEST_F(KeyboardModesTest, DeleteWithoutASpecialChoiceDoesNothing) {
  Insert("あいうえお");
  Home();
  COptionPromptMode* prompt = StartPrompt("");
  Key(kEnter);
  Key(kDelete);
  EXPECT_EQ(prompt->State(), kStepRangeStart);
  Key(kEscape);
}

// Before the end step, Tab cycles the options 0, 1, 0 and Space cycles the units 1, 2, 4, 1. Each
// change speaks the new choice with the step's word. Once the state is kStepRangeEnd, both keys
// only repeat the current choice with 確認.
TEST_F(KeyboardModesTest, TabAndSpaceCycleBeforeTheEndStepAndOnlyRepeatAfter) {
  Insert("あいうえお");
  Home();
  COptionPromptMode* prompt = StartPrompt();
  size_t from = Spoken().size();
  Key(kTab);
  EXPECT_EQ(prompt->GetValue(kPromptOption), 1);
  Key(kTab);
  EXPECT_EQ(prompt->GetValue(kPromptOption), 0);
  Key(kSpace);
  EXPECT_EQ(prompt->GetValue(kPromptUnit), 2);
  EXPECT_EQ(SpokenSince(from),
            (std::vector<std::string>{Hex(Sjis("濃い から")), Hex(Sjis("薄い から")),
                                      Hex(Sjis("行 から"))}));
  Key(kSpace);
  Key(kSpace);
  EXPECT_EQ(prompt->GetValue(kPromptUnit), 1);
  Key(kEnter);
  Right();
  Key(kEnter);
  ASSERT_EQ(prompt->State(), kStepRangeEnd);
  from = Spoken().size();
  Key(kTab);
  Key(kSpace);
  EXPECT_EQ(prompt->GetValue(kPromptOption), 0);
  EXPECT_EQ(prompt->GetValue(kPromptUnit), 1);
  EXPECT_EQ(SpokenSince(from),
            (std::vector<std::string>{Hex(Sjis("薄い 確認")), Hex(Sjis("文字 確認"))}));
  Key(kEscape);
}

// Any other character beeps once and changes nothing. Escape then ends the prompt and says パス.
TEST_F(KeyboardModesTest, ALetterBeepsAndChangesNothingAndEscapeSaysPass) {
  Insert("あいう");
  COptionPromptMode* prompt = StartPrompt();
  const int beeps = Beeps();
  const size_t from = Spoken().size();
  Key('a');
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(prompt->State(), 0);
  EXPECT_EQ(prompt->GetValue(kPromptStep), kStepRangeStart);
  EXPECT_EQ(SpokenSince(from), std::vector<std::string>{});
  Key(kEscape);
  EXPECT_EQ(view_->OptionPrompt(), nullptr);
  EXPECT_EQ(SpokenSince(from), std::vector<std::string>{Hex(Sjis("パス"))});
}

// ---- The replace confirmation

class ReplaceConfirmTest : public KeyboardModesTest {
 protected:
  // Starts the confirmation as the replace command does; null when it
  // ended at once.
  CReplaceConfirmMode* StartConfirm(const char* search, const char* replacement) {
    auto mode = std::make_unique<CReplaceConfirmMode>(view_);
    // A nonzero Start means the confirmation ended at once. The unique_ptr then frees the mode,
    // and the view never takes it.
    if (mode->Start(search, replacement, 0) != 0) return nullptr;
    CReplaceConfirmMode* kept = mode.get();
    view_->SuspendEditInput();
    view_->EnableViewCaretKeys(0);
    view_->StartReplaceConfirm(std::move(mode));
    driver_.RunUntilIdle();
    return kept;
  }
  std::string Filled(const char* utf8) { return FillGuideTemplate(Sjis(utf8).c_str()).GetString(); }
};

// With no match the accelerators stay the frame's own, and the last speech is the not-found
// message, filled.
TEST_F(ReplaceConfirmTest, NothingToFindEndsAtOnceAndSaysSo) {
  Insert("abc");
  Home();
  const size_t from = Spoken().size();
  const platform::HACCEL keys = MainFrame()->GetAccelerators();
  EXPECT_EQ(StartConfirm("z", "y"), nullptr);
  EXPECT_EQ(MainFrame()->GetAccelerators(), keys);
  EXPECT_EQ(Status(), Sjis("検索文字が見つかりません。"));
  ASSERT_FALSE(SpokenSince(from).empty());
  EXPECT_EQ(SpokenSince(from).back(), Hex(Filled("検索文字が見つかりません %dd% %cp%")));
}

// Space moves the choice from 0 to 1 (次を検索). Enter then skips the second "a", and the choice
// returns to 0. Replacing the third "a" leaves no match, so the mode ends by itself and the
// frame's keys come back.
TEST_F(ReplaceConfirmTest, ReplaceThenSkipThenTheEnd) {
  Insert("abcabcabc");
  Home();
  const platform::HACCEL keys = MainFrame()->GetAccelerators();
  CReplaceConfirmMode* mode = StartConfirm("a", "x");
  ASSERT_NE(mode, nullptr);
  EXPECT_NE(MainFrame()->GetAccelerators(), keys);
  EXPECT_EQ(Status(), Sjis("置換 確認"));
  Key(kEnter);
  EXPECT_EQ(Text(), "xbcabcabc");
  size_t from = Spoken().size();
  Key(kSpace);
  EXPECT_EQ(mode->State(), 1);
  EXPECT_EQ(Status(), Sjis("次を検索 確認"));
  EXPECT_EQ(SpokenSince(from), std::vector<std::string>{Hex(Sjis("次を検索 確認"))});
  Key(kEnter);
  EXPECT_EQ(Text(), "xbcabcabc");
  EXPECT_EQ(mode->State(), 0);
  Key(kEnter);
  EXPECT_EQ(Text(), "xbcabcxbc");
  ASSERT_EQ(view_->ReplaceConfirm(), nullptr);
  EXPECT_EQ(MainFrame()->GetAccelerators(), keys);
  EXPECT_EQ(Status(), Sjis("全て置換しました。"));
}

// Two Spaces reach 全て置換. One Enter replaces every match from the current one on.
TEST_F(ReplaceConfirmTest, ReplaceAllReplacesEveryFollowingMatch) {
  Insert("abcabcabc");
  Home();
  CReplaceConfirmMode* mode = StartConfirm("a", "x");
  ASSERT_NE(mode, nullptr);
  Key(kSpace);
  Key(kSpace);
  EXPECT_EQ(Status(), Sjis("全て置換 確認"));
  const size_t from = Spoken().size();
  Key(kEnter);
  EXPECT_EQ(Text(), "xbcxbcxbc");
  EXPECT_EQ(view_->ReplaceConfirm(), nullptr);
  ASSERT_FALSE(SpokenSince(from).empty());
  EXPECT_EQ(SpokenSince(from).back(), Hex(Filled("全て置換しました %dd% %cp%")));
}

TEST_F(ReplaceConfirmTest, ReplaceAllWithoutFurtherMatchesReplacesOnceAndSaysAllReplaced) {
  Insert("abc");
  Home();
  ASSERT_NE(StartConfirm("a", "x"), nullptr);
  Key(kSpace);
  Key(kSpace);
  const size_t from = Spoken().size();
  Key(kEnter);
  EXPECT_EQ(Text(), "xbc");
  EXPECT_EQ(view_->ReplaceConfirm(), nullptr);
  EXPECT_EQ(SpokenSince(from), std::vector<std::string>{Hex(Filled("全て置換しました %dd% %cp%"))});
}

// Searching resumes after the inserted text, so "aa" is not matched again: "a-a-a" becomes
// "aa-aa-aa" and the mode ends.
TEST_F(ReplaceConfirmTest, ReplaceAllByATextHoldingTheSearchEnds) {
  Insert("a-a-a");
  Home();
  ASSERT_NE(StartConfirm("a", "aa"), nullptr);
  Key(kSpace);
  Key(kSpace);
  Key(kEnter);
  EXPECT_EQ(Text(), "aa-aa-aa");
  EXPECT_EQ(view_->ReplaceConfirm(), nullptr);
}

// After the "a" at 0 becomes "x", the next search finds the "a" at 1 right after it.
TEST_F(ReplaceConfirmTest, ReplaceTakesTheMatchRightAfterTheReplacedText) {
  Insert("aab");
  Home();
  ASSERT_NE(StartConfirm("a", "x"), nullptr);
  Key(kEnter);
  EXPECT_EQ(Text(), "xab");
  ASSERT_NE(view_->ReplaceConfirm(), nullptr);
  Key(kEnter);
  EXPECT_EQ(Text(), "xxb");
  EXPECT_EQ(view_->ReplaceConfirm(), nullptr);
}

// Escape leaves the text unchanged and speaks パス with the position filled in.
TEST_F(ReplaceConfirmTest, EscapeEndsWithPass) {
  Insert("abc");
  Home();
  ASSERT_NE(StartConfirm("b", "x"), nullptr);
  const size_t from = Spoken().size();
  Key(kEscape);
  EXPECT_EQ(view_->ReplaceConfirm(), nullptr);
  EXPECT_EQ(Text(), "abc");
  EXPECT_EQ(SpokenSince(from), std::vector<std::string>{Hex(Filled("パス %cp%"))});
}

}  // namespace
}  // namespace apptest
