// Find and replace from the view in the running program, on a document
// with three matches: the find dialog's search forward, find next and
// previous from there, the replace confirmation's searches from the
// caret, and the histories the dialogs leave behind whatever the answer;
// then documents of their own: a walk through every width and kana, and
// replace all through a table's cells, a line wrap and folded forms.
#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <string>
#include <vector>

#include "app/app_ids.h"
#include "app/guide_messages.h"
#include "app/reg_string_list.h"
#include "app/texts.h"
#include "dialogs/find_dlg.h"
#include "platform/button.h"
#include "platform/fake_input_method.h"
#include "platform/imm.h"
#include "view_fixture.h"
#include "views/ed_view.h"

namespace apptest {
namespace {

using speech_test::Hex;

constexpr platform::UINT kEnter = 13;
constexpr platform::UINT kSpace = 32;
constexpr int kSelectEverything = 5;

class FindCommandsTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    Insert("xbxxbxxbx");
    Move(kMoveDocumentStart);
  }
  void Key(platform::UINT character) {
    view_->SendMessage(platform::WM_CHAR, character, 0);
    driver_.RunUntilIdle();
  }
  // The document emptied for a text of the test's own.
  void ClearDocument() {
    Edit(WPC_MOVE_EXTEND, kMoveWholeUnit, kSelectEverything);
    Edit(WPC_DELETE, 1, 0);
  }
  int CaretColumn() {
    LocationRecord location;
    Edit(WPC_GET_LOCATION, 0, reinterpret_cast<intptr_t>(&location));
    return location.caret.column;
  }
  // The next find or replace dialog: the texts typed, then the button.
  void Answer(platform::UINT templateId, std::string search, std::string replacement, int button,
              bool clearHistories = false) {
    driver_.AnswerDialog(static_cast<int32_t>(templateId), [=](platform::HWND dialog) {
      if (clearHistories) {
        for (const int id : {kFindHistoryClearId, kReplaceHistoryClearId})
          if (platform::HWND clear = platform::GetDlgItem(dialog, id))
            platform::SendMessage(
                dialog, platform::WM_COMMAND,
                platform::MakeWParam(static_cast<platform::UINT>(id), platform::BN_CLICKED),
                static_cast<platform::LPARAM>(clear));
      }
      platform::SetDlgItemText(dialog, kFindTextComboId, search.c_str());
      if (templateId == kReplaceTemplateId)
        platform::SetDlgItemText(dialog, kReplaceTextComboId, replacement.c_str());
      platform::PostMessage(dialog, platform::WM_COMMAND, static_cast<platform::WPARAM>(button), 0);
    });
  }
  static std::vector<std::string> History(const char* value) {
    CRegStringList list(value, kSettingsKey, platform::HKEY_CURRENT_USER);
    list.Load();
    std::vector<std::string> entries;
    for (int i = 0; i < list.GetCount(); ++i) entries.push_back(list.GetAt(i).GetString());
    return entries;
  }
  std::string LastSpoken() {
    const std::vector<std::string> spoken = Spoken();
    return spoken.empty() ? std::string() : spoken.back();
  }
  // What the reader was given since the `from`th call, spoken texts and
  // character guides alike.
  std::vector<std::string> HeardSince(size_t from) const {
    const std::vector<std::string> calls = reader_.Calls();
    std::vector<std::string> heard;
    for (size_t at = from; at < calls.size(); ++at)
      if (calls[at].rfind("VXTRPRead ", 0) == 0 || calls[at].rfind("VXTRCGuide ", 0) == 0)
        heard.push_back(calls[at]);
    return heard;
  }
  static std::string Guide(const std::string& sjis) {
    return "VXTRPRead " + Hex(FillGuideTemplate(sjis.c_str()).GetString()) + " 4 1";
  }
};

TEST_F(FindCommandsTest, FindGoesForwardAndFindNextAndPreviousGoOnFromTheMatch) {
  Answer(kFindTemplateId, "b", "", platform::IDOK);
  Command(app_ids::ID_EDIT_FIND);
  ExpectAllAnswered();
  EXPECT_EQ(CaretColumn(), 2);
  EXPECT_EQ(app_->GetSettings().lastSearchText, "b");
  Command(app_ids::ID_FIND_NEXT);
  EXPECT_EQ(CaretColumn(), 5);
  // Find again from a match goes past it.
  Answer(kFindTemplateId, "b", "", platform::IDOK);
  Command(app_ids::ID_EDIT_FIND);
  EXPECT_EQ(CaretColumn(), 8);
  Command(app_ids::ID_FIND_PREVIOUS);
  EXPECT_EQ(CaretColumn(), 5);
  Command(app_ids::ID_FIND_PREVIOUS);
  EXPECT_EQ(CaretColumn(), 2);
  EXPECT_EQ(History("i_RecentSearch"), std::vector<std::string>{"b"});
}

// What to find and what to put in its place are typed in Japanese: the
// keys typed into the dialogs' text fields go to the input method they
// open, whatever the document had, and the document has its own status
// back afterwards.
TEST_F(FindCommandsTest, TheFindAndReplaceFieldsAreTypedThroughTheInputMethodTheyOpen) {
  platform::FakeInputMethod ime;
  ime.takenKeys = {'A'};
  const platform::ScopedInputMethod installed(&ime);
  const platform::HWND surface = view_->Surface()->m_hWnd;
  const platform::HIMC documents = platform::ImmGetContext(surface);
  for (const platform::UINT command : {app_ids::ID_EDIT_FIND, app_ids::ID_EDIT_REPLACE}) {
    SCOPED_TRACE(command);
    platform::ImmSetOpenStatus(documents, false);
    ime.processed.clear();
    const platform::UINT templateId =
        command == app_ids::ID_EDIT_FIND ? kFindTemplateId : kReplaceTemplateId;
    std::string typed = "none read";
    driver_.AnswerDialog(static_cast<int32_t>(templateId), [](platform::HWND) { Press('A'); });
    driver_.AnswerDialog(static_cast<int32_t>(templateId), [&typed](platform::HWND dialog) {
      char text[64] = {};
      platform::GetDlgItemText(dialog, kFindTextComboId, text, sizeof(text));
      typed = text;
      Press(platform::VK_ESCAPE);
    });
    Command(command);
    ExpectAllAnswered();
    EXPECT_EQ(ime.processed.size(), 1u) << "the key went to the input method";
    EXPECT_EQ(typed, "");
    EXPECT_FALSE(platform::ImmGetOpenStatus(documents)) << "closed again for the document";
  }
}

TEST_F(FindCommandsTest, ACancelledFindKeepsTheTypedTextInTheHistoryAndAClearedOneEmptiesIt) {
  Answer(kFindTemplateId, "older", "", platform::IDOK);
  Command(app_ids::ID_EDIT_FIND);
  Answer(kFindTemplateId, "typed", "", platform::IDCANCEL);
  const int column = CaretColumn();
  Command(app_ids::ID_EDIT_FIND);
  ExpectAllAnswered();
  EXPECT_EQ(CaretColumn(), column);
  EXPECT_EQ(LastSpoken(), Hex(FillGuideTemplate(Sjis("パス %dd% %cp%").c_str()).GetString()));
  EXPECT_EQ(History("i_RecentSearch"), (std::vector<std::string>{"typed", "older"}));
  EXPECT_EQ(app_->GetSettings().lastSearchText, "older");
  Answer(kFindTemplateId, "", "", platform::IDCANCEL, true);
  Command(app_ids::ID_EDIT_FIND);
  ExpectAllAnswered();
  EXPECT_EQ(History("i_RecentSearch"), std::vector<std::string>{});
}

// The histories' lengths as a settings file may hold them: one below one
// (a damaged or huge stored number) keeps the built-in length instead of
// emptying the history at every search.
TEST_F(FindCommandsTest, AHistoryLengthBelowOneKeepsTheBuiltInLength) {
  struct Case {
    int most;
    std::vector<std::string> kept;
  };
  const std::vector<std::string> older{"c", "b", "a"};
  for (const Case& c : std::vector<Case>{{0, {"new", "c", "b", "a"}},
                                         {-1, {"new", "c", "b", "a"}},
                                         {INT_MIN, {"new", "c", "b", "a"}},
                                         {2, {"new", "c"}}}) {
    SCOPED_TRACE(c.most);
    for (const char* value : {"i_RecentSearch", "i_RecentReplace1", "i_RecentReplace2"}) {
      CRegStringList list(value, kSettingsKey, platform::HKEY_CURRENT_USER);
      for (const std::string& entry : older) list.AddTail(entry.c_str());
      ASSERT_EQ(list.Save(), 0);
    }
    app_->GetSettings().values.i_RecentSearchMax = c.most;
    app_->GetSettings().values.i_RecentReplaceMax = c.most;
    Answer(kFindTemplateId, "new", "", platform::IDCANCEL);
    Command(app_ids::ID_EDIT_FIND);
    Answer(kReplaceTemplateId, "new", "new", platform::IDCANCEL);
    Command(app_ids::ID_EDIT_REPLACE);
    ExpectAllAnswered();
    EXPECT_EQ(History("i_RecentSearch"), c.kept);
    EXPECT_EQ(History("i_RecentReplace1"), c.kept);
    EXPECT_EQ(History("i_RecentReplace2"), c.kept);
  }
}

TEST_F(FindCommandsTest, TheConfirmationSearchesFromTheCaretAndOnFromSkippedMatches) {
  Move(kMoveNextChar);
  Answer(kReplaceTemplateId, "b", "Y", platform::IDOK);
  Command(app_ids::ID_EDIT_REPLACE);
  ExpectAllAnswered();
  ASSERT_NE(view_->ReplaceConfirm(), nullptr);
  EXPECT_EQ(CaretColumn(), 2) << "the match at the caret itself is the first";
  Key(kSpace);
  Key(kEnter);  // skip the first
  EXPECT_EQ(Text(), "xbxxbxxbx");
  Key(kEnter);  // replace the second
  EXPECT_EQ(Text(), "xbxxYxxbx");
  Key(kEnter);  // replace the third, the last
  EXPECT_EQ(Text(), "xbxxYxxYx");
  EXPECT_EQ(view_->ReplaceConfirm(), nullptr);
  EXPECT_EQ(History("i_RecentReplace1"), std::vector<std::string>{"b"});
  EXPECT_EQ(History("i_RecentReplace2"), std::vector<std::string>{"Y"});
}

TEST_F(FindCommandsTest, ReplacingWithNothingToFindEndsAtOnceAndCancelLeavesTheHistories) {
  Answer(kReplaceTemplateId, "z", "Y", platform::IDOK);
  Command(app_ids::ID_EDIT_REPLACE);
  ExpectAllAnswered();
  EXPECT_EQ(view_->ReplaceConfirm(), nullptr);
  EXPECT_NE(view_->SurfaceHasInput(), 0);
  Answer(kReplaceTemplateId, "q", "r", platform::IDCANCEL);
  Command(app_ids::ID_EDIT_REPLACE);
  ExpectAllAnswered();
  EXPECT_EQ(view_->ReplaceConfirm(), nullptr);
  EXPECT_EQ(History("i_RecentReplace1"), (std::vector<std::string>{"q", "z"}));
  EXPECT_EQ(History("i_RecentReplace2"), (std::vector<std::string>{"r", "Y"}));
  EXPECT_EQ(Text(), "xbxxbxxbx");
}

// The confirmation's searches move the caret with the engine's speech
// off: the user hears the choice at each match and the end, not the
// engine telling every place the search went.
TEST_F(FindCommandsTest, TheConfirmationsSearchesAreNotHeardOnlyItsChoicesAndItsEnd) {
  Answer(kReplaceTemplateId, "b", "Y", platform::IDOK);
  size_t from = reader_.Calls().size();
  Command(app_ids::ID_EDIT_REPLACE);
  ExpectAllAnswered();
  ASSERT_NE(view_->ReplaceConfirm(), nullptr);
  // %cp% 置換 確認
  EXPECT_EQ(HeardSince(from),
            std::vector<std::string>{Guide("%cp% \x92\x75\x8A\xB7 \x8A\x6D\x94\x46")});
  Key(kSpace);
  Key(kSpace);
  from = reader_.Calls().size();
  Key(kEnter);
  EXPECT_EQ(Text(), "xYxxYxxYx");
  // 全て置換しました %dd% %cp%
  EXPECT_EQ(HeardSince(from), std::vector<std::string>{
                                  Guide("\x91\x53\x82\xC4\x92\x75\x8A\xB7\x82\xB5\x82\xDC\x82\xB5"
                                        "\x82\xBD %dd% %cp%")});
}

TEST_F(FindCommandsTest, ReplaceAllOfACommonWordReplacesEveryMatch) {
  Answer(kReplaceTemplateId, "b", "Y", platform::IDOK);
  Command(app_ids::ID_EDIT_REPLACE);
  Key(kSpace);
  Key(kSpace);
  Key(kEnter);
  EXPECT_EQ(Text(), "xYxxYxxYx");
  EXPECT_EQ(view_->ReplaceConfirm(), nullptr);
}

// Finding by keys through a document of every width and kana: the find
// dialog folds case, width and kana unless exact matching is checked, find
// next and previous keep the dialog's option, and a search that finds
// nothing says so and leaves the caret on the match it was on.
TEST_F(FindCommandsTest, FindNextAndPreviousWalkEveryFormOfTheTextAndStopAtItsEnds) {
  ClearDocument();
  Insert("ABCabcＡＢＣａｂｃ かたかな カタカナ ｶﾀｶﾅ");
  Move(kMoveDocumentStart);
  enum Action { kFind, kFindExact, kNext, kPrevious };
  struct Step {
    Action action;
    const char* search;
    int column;  // of the match's last character
    bool found;
  };
  const Step steps[] = {
      {kFind, "abc", 6, true},          {kNext, nullptr, 11, true},
      {kNext, nullptr, 17, true},       {kNext, nullptr, 17, false},
      {kPrevious, nullptr, 11, true},   {kPrevious, nullptr, 6, true},
      {kPrevious, nullptr, 3, true},    {kPrevious, nullptr, 3, false},
      {kFindExact, "ａｂｃ", 17, true}, {kPrevious, nullptr, 17, false},
      {kFind, "カタカナ", 26, true},    {kNext, nullptr, 35, true},
      {kNext, nullptr, 41, true},       {kNext, nullptr, 41, false},
      {kFindExact, "ｶﾀｶﾅ", 41, false},  {kPrevious, nullptr, 41, false},
  };
  const std::string notFound = Hex(Sjis("検索文字が見つかりません。"));
  for (size_t at = 0; at < std::size(steps); ++at) {
    const Step& step = steps[at];
    const size_t from = Spoken().size();
    if (step.action == kFind || step.action == kFindExact) {
      driver_.AnswerDialog(kFindTemplateId, [&step](platform::HWND dialog) {
        platform::SetDlgItemText(dialog, kFindTextComboId, Sjis(step.search).c_str());
        platform::SendDlgItemMessage(dialog, kFindExactCheckId, platform::BM_SETCHECK,
                                     step.action == kFindExact ? 1 : 0, 0);
        platform::PostMessage(dialog, platform::WM_COMMAND, platform::IDOK, 0);
      });
      Command(app_ids::ID_EDIT_FIND);
      ExpectAllAnswered();
    } else {
      Command(step.action == kNext ? app_ids::ID_FIND_NEXT : app_ids::ID_FIND_PREVIOUS);
    }
    EXPECT_EQ(CaretColumn(), step.column) << "step " << at;
    const std::vector<std::string> spoken = Spoken();
    EXPECT_EQ(spoken.size() > from && spoken.back() == notFound, !step.found) << "step " << at;
  }
}

// Replace all from the dialog on documents of their own: every match is
// replaced wherever it lies, and each replacement is one undo step, so
// that undoing as often as there were matches gives the text back.
class ReplaceAllTest;
struct ReplaceAllCase {
  const char* name;
  // Builds the document, the caret left anywhere.
  void (*build)(ReplaceAllTest&);
  const char* search;
  const char* replacement;
  int matches;
  // The text replaced; none where every exact match of the search text
  // in the document's text is what changes.
  const char* replaced;
};

class ReplaceAllTest : public FindCommandsTest, public testing::WithParamInterface<ReplaceAllCase> {
 public:
  using FindCommandsTest::Insert;
  using FindCommandsTest::Move;
  void NewLine() { Edit(WPC_INSERT_TEXT, 1, reinterpret_cast<intptr_t>("\r\n")); }
  void MakeTable(int rows, int columns) {
    ActiveDocument()->TableCommand(WPC_CREATE_TABLE, 1, rows << 16 | columns);
    driver_.RunUntilIdle();
  }

 protected:
  void SetUp() override {
    FindCommandsTest::SetUp();
    ClearDocument();
  }

  static std::string Replaced(std::string text, const std::string& search,
                              const std::string& replacement) {
    for (size_t at = 0; (at = text.find(search, at)) != std::string::npos; at += replacement.size())
      text.replace(at, search.size(), replacement);
    return text;
  }
};

const ReplaceAllCase kReplaceAllCases[] = {
    // A cell of two lines, the match on its second; the next cell's match
    // lies on the table's first line, above the one just replaced.
    {"CellsOfTheTableAndTheTextAfterIt",
     [](ReplaceAllTest& t) {
       t.Insert("x");
       t.MakeTable(1, 2);
       t.Insert("a");
       t.NewLine();
       t.Insert("セル");
       t.Move(kMoveNextCellOrLine);
       t.Insert("セル");
       t.Move(kMoveDocumentEnd);
       t.Insert("セル");
     },
     "セル", "Q", 3, "a\r\nQ\r\nQ\r\nxQ"},
    // The second match runs from one screen line onto the next.
    {"AMatchOverALineWrap",
     [](ReplaceAllTest& t) {
       std::string text = "いう";
       for (int i = 0; i < 39; ++i) text += "あ";
       t.Insert((text + "いう").c_str());
     },
     "いう", "イウエ", 2, nullptr},
    // Folded matching: full and half width, hiragana and katakana.
    {"EveryWidthAndKana", [](ReplaceAllTest& t) { t.Insert("テキストﾃｷｽﾄてきすとＴＥＸＴtext"); },
     "テキスト", "文", 3, "文文文ＴＥＸＴtext"},
    // A replacement holding the search text is not searched again.
    {"AReplacementHoldingTheSearch", [](ReplaceAllTest& t) { t.Insert("a-a-a"); }, "a", "aa", 3,
     "aa-aa-aa"},
};

TEST_P(ReplaceAllTest, EveryMatchIsReplacedAndEachUndoStepGivesOneBack) {
  const ReplaceAllCase& example = GetParam();
  example.build(*this);
  const std::string original = Text();
  Move(kMoveDocumentStart);
  Answer(kReplaceTemplateId, Sjis(example.search), Sjis(example.replacement), platform::IDOK);
  Command(app_ids::ID_EDIT_REPLACE);
  ExpectAllAnswered();
  ASSERT_NE(view_->ReplaceConfirm(), nullptr);
  Key(kSpace);
  Key(kSpace);
  Key(kEnter);
  EXPECT_EQ(view_->ReplaceConfirm(), nullptr);
  EXPECT_EQ(Text(), example.replaced != nullptr
                        ? Sjis(example.replaced)
                        : Replaced(original, Sjis(example.search), Sjis(example.replacement)));
  for (int step = 0; step < example.matches; ++step) {
    EXPECT_NE(Text(), original) << "undo step " << step;
    Command(app_ids::ID_EDIT_UNDO);
  }
  EXPECT_EQ(Text(), original);
}

INSTANTIATE_TEST_SUITE_P(Documents, ReplaceAllTest, testing::ValuesIn(kReplaceAllCases),
                         [](const testing::TestParamInfo<ReplaceAllCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace apptest
