// The application view in the running program: zoom, the one table that
// decides whether a command runs (asked on every road a command takes),
// the keyboard modes' keys, and what is described after caret moves.
#include "app/lxr_view.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/app_ids.h"
#include "framework/cmd_ui.h"
#include "framework/tool_bar.h"
#include "model/text_navigator.h"
#include "platform/menu.h"
#include "platform/menu_window.h"
#include "platform/sjis.h"
#include "view_fixture.h"

namespace apptest {
namespace {

using namespace app_ids;
using speech_test::Hex;

// A keyboard mode that answers what the test tells it and notes its keys.
class ScriptedMode : public CViewKeyboardMode {
 public:
  // The fixture owns the key vector, and every mode made in a test writes into that same vector,
  // so keys_ outlives each mode it is handed to.
  ScriptedMode(std::vector<platform::UINT>* keys, int state) : keys_(keys), state_(state) {}
  // Every character is recorded before the answer is returned, so a key that ends the mode still
  // appears in keys_. The test can change answer between keys to steer the view.
  int OnKey(platform::UINT character, platform::UINT, platform::UINT) override {
    keys_->push_back(character);
    return answer;
  }
  platform::UINT CommandId() const override { return 57635; }
  // The enabling table reads this state. Rows can differ between state 1 and state 3, as the 32944
  // case below shows.
  int State() const override { return state_; }

  // This is public so a test can flip it through the pointer StartPrompt returns, as the cancel
  // step does before sending Escape.
  int answer = kModeContinue;

 private:
  std::vector<platform::UINT>* keys_;
  int state_;
};

class LxrViewTest : public ViewTest {
 protected:
  CLxrSettings& Settings() { return app_->GetSettings(); }
  struct State {
    bool enabled;
    int check;
  };
  // UpdateCommand must return true, which shows the id is in the view's table. The enabled flag
  // and check mark are copied out, so each Ask is a fresh query of the current state.
  State Ask(platform::UINT id) {
    framework::CCmdUI cmdUI(id);
    EXPECT_TRUE(view_->UpdateCommand(&cmdUI)) << id;
    return {cmdUI.m_bEnabled, cmdUI.m_nCheck};
  }
  // Edit input is suspended first, as a real prompt would do, which is why SurfaceHasInput reads 0
  // afterwards. The view takes ownership of the mode, so use the returned pointer only while the
  // prompt still holds it.
  ScriptedMode* StartPrompt(int state) {
    view_->SuspendEditInput();
    auto mode = std::make_unique<ScriptedMode>(&keys_, state);
    ScriptedMode* kept = mode.get();
    view_->StartOptionPrompt(std::move(mode));
    return kept;
  }
  // The modifier must be down while the key is pressed, or no accelerator matches. Pumping
  // messages afterwards lets accelerator translation and WM_CHAR run as the real loop would.
  void PressKey(platform::BYTE vk, platform::BYTE modifier = 0) {
    if (modifier != 0) platform::keybd_event(modifier, 0, 0, 0);
    Press(vk);
    if (modifier != 0) platform::keybd_event(modifier, 0, platform::KEYEVENTF_KEYUP, 0);
    TakeMessagesAsTheLoopDoes();
  }
  size_t SpokenCount() { return Spoken().size(); }
  // What was spoken since `from`, as hex.
  std::vector<std::string> SpokenSince(size_t from) {
    const std::vector<std::string> all = Spoken();
    // Clamping from to the size makes an index past the end give an empty result rather than an
    // invalid iterator. For example, from 5 with 3 entries gives begin+3, which is end.
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
  }

  std::vector<platform::UINT> keys_;
};

// The factor is 1 when not enlarged, otherwise 2*step+3 clamped to [3,15]. Step 3 gives 9, step 9
// gives 21 clamped to 15, and step -2 gives -1 raised to 3. INT_MAX and INT_MIN check that the
// doubling lands on the right bound rather than wrapping.
TEST(LxrViewZoomTest, TheFactorIsOneOrTwiceTheStepPlusThreeWithinThreeToFifteen) {
  struct Case {
    int enlarged, step, factor;
  };
  for (const Case& c : std::vector<Case>{{0, 0, 1},
                                         {0, 6, 1},
                                         {1, 0, 3},
                                         {1, 1, 5},
                                         {1, 3, 9},
                                         {1, 6, 15},
                                         {1, -2, 3},
                                         {1, 9, 15},
                                         {1, INT_MAX, 15},
                                         {1, INT_MIN, 3}}) {
    EXPECT_EQ(CLxrView::ZoomFactor(c.enlarged, c.step), c.factor) << c.enlarged << " " << c.step;
  }
}

TEST_F(LxrViewTest, TheWindowIsMadeWithTheUsersVoiceDefaults) {
  EXPECT_EQ(view_->Speech(), Settings().voice);
}

TEST_F(LxrViewTest, ZoomCommandsStepAndWrapAndSayWhatTheyDid) {
  Settings().values.i_ScreenZoom = 0;
  Settings().values.i_ScreenZoomSize = 6;
  size_t from = SpokenCount();
  // Zoom in and out are for the enlarged display only.
  Command(ID_ZOOM_IN);
  EXPECT_EQ(Settings().values.i_ScreenZoomSize, 6);
  EXPECT_EQ(SpokenSince(from), std::vector<std::string>{});

  Command(ID_TOGGLE_ZOOM);
  EXPECT_EQ(Settings().values.i_ScreenZoom, 1);
  EXPECT_EQ(SpokenSince(from), std::vector<std::string>{Hex(Sjis("拡大画面"))});
  from = SpokenCount();
  // Steps run 0 to 6 and wrap, so zooming in from 6 gives 0 and zooming out from 0 gives 6. The
  // spoken number is the step plus one, so step 0 is announced as 1 and step 6 as 7.
  Command(ID_ZOOM_IN);
  EXPECT_EQ(Settings().values.i_ScreenZoomSize, 0);
  Command(ID_ZOOM_OUT);
  EXPECT_EQ(Settings().values.i_ScreenZoomSize, 6);
  EXPECT_EQ(SpokenSince(from),
            (std::vector<std::string>{Hex(Sjis("拡大 1")), Hex(Sjis("拡大 7"))}));
  from = SpokenCount();
  // A rate command sets its offset as the step directly. Only that rate's menu item is checked and
  // its neighbour is not.
  Command(ID_ZOOM_RATE_FIRST + 2);
  EXPECT_EQ(Settings().values.i_ScreenZoomSize, 2);
  EXPECT_EQ(Ask(ID_ZOOM_RATE_FIRST + 2).check, 1);
  EXPECT_EQ(Ask(ID_ZOOM_RATE_FIRST + 3).check, 0);
  Command(ID_TOGGLE_ZOOM);
  EXPECT_EQ(Settings().values.i_ScreenZoom, 0);
  EXPECT_EQ(SpokenSince(from), std::vector<std::string>{Hex(Sjis("通常画面"))});
}

// A stored step out of range, as a damaged settings file may give, shows
// as the nearest step; zooming goes on from the step shown.
TEST_F(LxrViewTest, ZoomGoesOnFromTheStepShownWhenTheStoredOneIsOutOfRange) {
  struct Case {
    int stored;
    platform::UINT command;
    int after;
  };
  // 99 is shown as step 6, so in wraps to 0 and out gives 5. -4 is shown as step 0, so in gives 1
  // and out wraps to 6. The INT extremes follow the same nearest-step rule.
  for (const Case& c : std::vector<Case>{{99, ID_ZOOM_IN, 0},
                                         {99, ID_ZOOM_OUT, 5},
                                         {-4, ID_ZOOM_IN, 1},
                                         {-4, ID_ZOOM_OUT, 6},
                                         {INT_MAX, ID_ZOOM_IN, 0},
                                         {INT_MIN, ID_ZOOM_OUT, 6}}) {
    Settings().values.i_ScreenZoom = 1;
    Settings().values.i_ScreenZoomSize = c.stored;
    Command(c.command);
    EXPECT_EQ(Settings().values.i_ScreenZoomSize, c.after) << c.stored << " " << c.command;
  }
}

TEST_F(LxrViewTest, TheEnablingTableFollowsTheDocumentAndThePrompt) {
  struct Case {
    platform::UINT id;
    bool emptyDocument;
    bool withText;
    bool inPromptStep1;
    bool inPromptStep3;
  };
  // Each row gives the expected enabled state in four successive situations: an empty document,
  // after text is inserted, in a state-1 prompt, and in a state-3 prompt.
  const std::vector<Case> cases{
      {57636, false, true, false, false},        // find
      {ID_FILE_NEW, true, true, false, false},   // new
      {ID_FILE_SAVE, true, true, false, false},  // save
      {57635, false, true, false, false},        // cut
      {33024, false, true, false, false},        // underline
      {33088, true, true, true, true},           // input character size: always
      {ID_EDIT_UNDO, false, true, false, false},
      {32944, false, true, true, false},           // a jump, while the range is begun
      {ID_READ_CELL, false, false, false, false},  // outside a table
      {ID_READ_FROM_CURSOR, true, true, true, true},
      {ID_ZOOM_IN, false, false, false, false},  // the display is not enlarged
      {57607, false, false, false, false},       // print: no printer
      {32912, false, false, false, false},       // find next: nothing searched yet
      {33301, false, false, false, false},       // no dictionary program
  };
  // These settings are emptied so that the rows depending on zoom, printer, last search and
  // dictionary stay disabled in every situation.
  Settings().values.i_ScreenZoom = 0;
  Settings().printerName = "";
  Settings().lastSearchText = "";
  Settings().dictionaryPath = "";
  for (const Case& c : cases) EXPECT_EQ(Ask(c.id).enabled, c.emptyDocument) << "empty " << c.id;
  Insert("あいう");
  for (const Case& c : cases) EXPECT_EQ(Ask(c.id).enabled, c.withText) << "text " << c.id;
  StartPrompt(1);
  for (const Case& c : cases) EXPECT_EQ(Ask(c.id).enabled, c.inPromptStep1) << "step 1 " << c.id;
  // No second SuspendEditInput is called. The state-3 mode replaces the state-1 one, and only the
  // table's reading of State changes the answers.
  view_->StartOptionPrompt(std::make_unique<ScriptedMode>(&keys_, 3));
  for (const Case& c : cases) EXPECT_EQ(Ask(c.id).enabled, c.inPromptStep3) << "step 3 " << c.id;
}

TEST_F(LxrViewTest, TheSettingsOpenTheirCommandsAndMarkTheirChoice) {
  Insert("abc");
  Settings().printerName = "PDF";
  Settings().lastSearchText = "b";
  Settings().dictionaryPath = "C:\\dict\\dict.exe";
  Settings().values.i_ScreenZoom = 1;
  Settings().inputCharSizeIndex = 3;
  EXPECT_TRUE(Ask(57607).enabled);
  EXPECT_TRUE(Ask(32912).enabled);
  EXPECT_TRUE(Ask(33301).enabled);
  EXPECT_TRUE(Ask(ID_ZOOM_IN).enabled);
  EXPECT_EQ(Ask(33091).check, 1);
  EXPECT_EQ(Ask(33088).check, 0);
  // An id outside the view's table returns false, which leaves its update to the frame.
  framework::CCmdUI notInTable(ID_VIEW_RULER);
  EXPECT_FALSE(view_->UpdateCommand(&notInTable)) << "the main frame's own commands stay its own";
}

TEST_F(LxrViewTest, InATableItsCommandsOpenAndItsLayoutIsMarked) {
  Insert("x");
  // Two values of 2 are packed into the high and low 16 bits (2<<16|2 = 131074). Running until
  // idle lets the table exist before the queries.
  ActiveDocument()->TableCommand(WPC_CREATE_TABLE, 1, 2 << 16 | 2);
  driver_.RunUntilIdle();
  EXPECT_TRUE(Ask(ID_READ_CELL).enabled);
  EXPECT_TRUE(Ask(33201).enabled);
  EXPECT_FALSE(Ask(33200).enabled) << "no table inside a table";
  EXPECT_EQ(Ask(33216).check, 1) << "placed left";
  EXPECT_EQ(Ask(33218).check, 0);
  EXPECT_EQ(Ask(33212).check, 1) << "standard cell margins";
}

TEST_F(LxrViewTest, ADisabledCommandIsDroppedWhateverSendsIt) {
  Settings().values.i_ScreenZoom = 0;
  Settings().values.i_ScreenZoomSize = 2;
  const size_t from = SpokenCount();
  // Posted as the toolbar, the keyboard hook and the reader post theirs.
  MainFrame()->PostMessage(platform::WM_COMMAND, ID_ZOOM_IN, 0);
  driver_.RunUntilIdle();
  // Its accelerator.
  PressKey(platform::VK_NEXT, platform::VK_MENU);
  EXPECT_EQ(Settings().values.i_ScreenZoomSize, 2);
  EXPECT_EQ(SpokenSince(from), std::vector<std::string>{});

  // Enabled, the same key zooms in.
  Settings().values.i_ScreenZoom = 1;
  PressKey(platform::VK_NEXT, platform::VK_MENU);
  EXPECT_EQ(Settings().values.i_ScreenZoomSize, 3);

  // While a prompt runs, undo is dropped.
  Insert("ab");
  StartPrompt(1);
  const std::string before = Text();
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(Text(), before);
}

TEST_F(LxrViewTest, MenusAndToolbarsShowTheTablesAnswer) {
  Settings().values.i_ScreenZoom = 0;
  const platform::HMENU bar = platform::GetMenu(MainFrame()->m_hWnd);
  constexpr int kViewMenu = 2;
  const platform::HMENU view = platform::GetSubMenu(bar, kViewMenu);
  // WM_INITMENUPOPUP makes the frame fill the popup's states from the table, and the position of
  // the View menu is passed as the index.
  MainFrame()->SendMessage(platform::WM_INITMENUPOPUP, static_cast<platform::WPARAM>(view),
                           kViewMenu);
  EXPECT_NE(platform::GetMenuState(view, ID_ZOOM_IN, platform::MF_BYCOMMAND) & platform::MF_GRAYED,
            0u);
  EXPECT_EQ(
      platform::GetMenuState(view, ID_TOGGLE_ZOOM, platform::MF_BYCOMMAND) & platform::MF_GRAYED,
      0u);

  // The empty document's cut button is greyed by the idle update.
  constexpr int kCutButton = 4;
  // Toolbar buttons are updated only by the idle pass, so OnIdle must run after each change before
  // the style is read.
  app_->OnIdle(0);
  EXPECT_NE(MainFrame()->StandardBar().GetButtonStyle(kCutButton) & framework::TBBS_DISABLED, 0u);
  Insert("abc");
  app_->OnIdle(0);
  EXPECT_EQ(MainFrame()->StandardBar().GetButtonStyle(kCutButton) & framework::TBBS_DISABLED, 0u);
}

TEST_F(LxrViewTest, DeleteReachesThePromptAsItsSpecialKeyAndAnEndedModeGoes) {
  Insert("abc");
  ScriptedMode* mode = StartPrompt(1);
  PressKey(platform::VK_DELETE);
  // Delete reaches the mode as kModeDeleteKey, not as the raw virtual key, and does not edit the
  // document.
  EXPECT_EQ(keys_, std::vector<platform::UINT>{kModeDeleteKey});
  EXPECT_EQ(Text(), "abc") << "Delete deleted nothing";
  EXPECT_EQ(view_->SurfaceHasInput(), 0);

  mode->answer = kModeCancelled;
  // 0x1B as WM_CHAR is Escape. With the cancelled answer the view drops the mode and restores the
  // edit surface's input.
  view_->SendMessage(platform::WM_CHAR, 0x1B, 0);
  driver_.RunUntilIdle();
  EXPECT_EQ(view_->OptionPrompt(), nullptr);
  EXPECT_EQ(view_->SurfaceHasInput(), 1);

  // Without a mode Delete deletes.
  Edit(WPC_MOVE, kMoveDocumentStart, 1);
  driver_.RunUntilIdle();
  PressKey(platform::VK_DELETE);
  EXPECT_EQ(Text(), "bc");
}

TEST_F(LxrViewTest, ACharacterMoveDescribesTheCharacterAndALineMoveTheParagraph) {
  // These turn on detailed character reading and paragraph reading on line moves, and switch off
  // the difference and font details.
  Settings().values.i_YomiDetail = 1;
  Settings().values.i_YomiDetailDiff = 0;
  Settings().values.i_YomiDetailFont = 0;
  Settings().values.i_YomiLinePara = 1;
  Insert("あい\r\nう");
  Edit(WPC_MOVE, kMoveDocumentStart, 1);
  driver_.RunUntilIdle();
  // The reader's call log is cumulative, so only the calls after this index belong to the move.
  size_t from = reader_.Calls().size();
  Move(kMoveNextChar);
  std::vector<std::string> calls = reader_.Calls();
  calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(from));
  // The character first through the guide, then what it is.
  bool guided = false;
  bool described = false;
  // rfind at position 0 is a prefix test. The description counts only once the guide line has been
  // seen, so the wrong order fails.
  for (const std::string& line : calls) {
    if (line.rfind("VXTRCGuide " + Hex(Sjis("い")), 0) == 0) guided = true;
    if (guided && line.rfind("VXTRPRead " + Hex(Sjis("ゼンカク ひらがな")), 0) == 0)
      described = true;
  }
  EXPECT_TRUE(guided);
  EXPECT_TRUE(described);

  // A line move: the paragraph, every field new after the reset.
  from = SpokenCount();
  Move(kMoveLineDown);
  const std::vector<std::string> spoken = SpokenSince(from);
  ASSERT_FALSE(spoken.empty());
  // The last utterance must contain a slice of the hex for that label, which shows the paragraph
  // description ends with the line-spacing field.
  EXPECT_NE(spoken.back().find(Hex(Sjis("行間 ")).substr(1, 8)), std::string::npos)
      << spoken.back();
  // A line move resets the character memory, so the font height scale is back at 100 and every
  // field is treated as new.
  EXPECT_EQ(view_->Memory().font.heightScale, 100) << "the character memory was reset";
}

}  // namespace
}  // namespace apptest
