// The find and replace dialogs worked by keys: the caller's histories
// listed and emptied only when the user cleared them (whatever the
// answer), the typed texts kept for the histories after Cancel, the
// checks of OK in their order at their fields, the Enter chain, and the
// input method open while they run.
#include "dialogs/find_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry_dialogs_test_support.h"
#include "platform/button.h"
#include "platform/combo_box.h"

namespace {

using namespace platform;
using entry_dialogs_test::FocusedId;
using entry_dialogs_test::FocusItem;
using entry_dialogs_test::ItemText;
using entry_dialogs_test::Refusal;
using entry_dialogs_test::ShownRefusal;
using entry_dialogs_test::Sjis;
using entry_dialogs_test::TypeAll;

// GetNext returns the entry at place and moves place on, setting it to null after the tail, so the
// loop lists the entries head first.
std::vector<std::string> Entries(const framework::CStringList& list) {
  std::vector<std::string> entries;
  for (framework::POSITION place = list.GetHeadPosition(); place != nullptr;)
    entries.emplace_back(list.GetNext(place));
  return entries;
}

// Entries are appended in order, so the first vector element becomes the head of the list.
void Fill(framework::CStringList& list, const std::vector<std::string>& entries) {
  for (const std::string& entry : entries) list.AddTail(entry.c_str());
}

// Each entry is read into a 260-byte buffer, enough for the short texts these tests use.
std::vector<std::string> ComboEntries(HWND dialog, int id) {
  std::vector<std::string> entries;
  const HWND combo = GetDlgItem(dialog, id);
  const auto count = SendMessage(combo, CB_GETCOUNT, 0, 0);
  for (int i = 0; i < count; ++i) {
    char text[260] = {};
    SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    entries.emplace_back(text);
  }
  return entries;
}

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)); }

// A key pressed on the control.
std::function<void(HWND)> KeyOn(int id, BYTE vk) {
  return [id, vk](HWND dialog) {
    FocusItem(dialog, id);
    TypeAll({{vk}});
  };
}

// The field's text as the input method would leave it.
std::function<void(HWND)> Write(int id, std::string text) {
  return [id, text](HWND dialog) { SetDlgItemText(dialog, id, text.c_str()); };
}

class FindDlgTest : public entry_dialogs_test::EntryDialogTest {
 protected:
  FindDlgTest() {
    // An empty result from CheckDialogTemplate means it found nothing wrong with the template.
    EXPECT_TRUE(CheckDialogTemplate(FindTemplate()).empty());
    EXPECT_TRUE(CheckDialogTemplate(ReplaceTemplate()).empty());
    // Both histories list their newest entry first.
    Fill(history_, {Sjis("新しい"), "older"});
    Fill(replaceHistory_, {Sjis("置き換え"), "old"});
  }

  // The answers are queued before Run because Run blocks until the dialog closes; the steps run in
  // order against the open dialog.
  int RunFind(CFindDlg& dialog, const char* text, int flags,
              std::initializer_list<std::function<void(HWND)>> steps) {
    Answer(kFindTemplateId, steps);
    const int result = dialog.Run(text, history_, flags);
    ExpectAllAnswered();
    return result;
  }
  int RunReplace(CReplaceDlg& dialog, const char* text, int flags,
                 std::initializer_list<std::function<void(HWND)>> steps) {
    Answer(kReplaceTemplateId, steps);
    // The search history is passed to replace as well, so a test can see which of the two lists a
    // clear empties.
    const int result = dialog.Run(text, history_, replaceHistory_, flags);
    ExpectAllAnswered();
    return result;
  }

  framework::CStringList history_;
  framework::CStringList replaceHistory_;
};

TEST_F(FindDlgTest, FindShowsTheTextItsHistoryAndTheOptionWithTheInputMethodOpen) {
  // The input method is closed beforehand so the test can see the dialog open it and then close it
  // again.
  SetMainIme(false);
  std::string text;
  std::vector<std::string> listed;
  bool clearEnabled = false;
  bool exact = false;
  bool imeOpen = false;
  CFindDlg dialog;
  EXPECT_EQ(RunFind(dialog, "abc", kFindExactFlag, {[&](HWND d) {
                      text = ItemText(d, kFindTextComboId);
                      listed = ComboEntries(d, kFindTextComboId);
                      clearEnabled = Enabled(d, kFindHistoryClearId);
                      exact = IsDlgButtonChecked(d, kFindExactCheckId) == BST_CHECKED;
                      imeOpen = MainImeOpen();
                      TypeAll({{VK_ESCAPE}});
                    }}),
            IDCANCEL);
  EXPECT_EQ(text, "abc");
  EXPECT_EQ(listed, Entries(history_)) << "head first";
  EXPECT_TRUE(clearEnabled);
  EXPECT_TRUE(exact);
  EXPECT_TRUE(imeOpen);
  EXPECT_FALSE(MainImeOpen()) << "closed again afterwards";
  EXPECT_EQ(Entries(history_), (std::vector<std::string>{Sjis("新しい"), "older"}));
  // The typed text is read after the dialog has closed with Cancel.
  EXPECT_EQ(dialog.GetFindText(), "abc") << "kept for the history after Cancel";

  // Without a history its clear button is off from the start.
  history_.RemoveAll();
  CFindDlg empty;
  // A null starting text leaves the field empty, and flags of 0 leave the exact check off.
  EXPECT_EQ(RunFind(empty, nullptr, 0, {[&](HWND d) {
                      text = ItemText(d, kFindTextComboId);
                      clearEnabled = Enabled(d, kFindHistoryClearId);
                      exact = IsDlgButtonChecked(d, kFindExactCheckId) == BST_CHECKED;
                      TypeAll({{VK_ESCAPE}});
                    }}),
            IDCANCEL);
  EXPECT_EQ(text, "");
  EXPECT_FALSE(clearEnabled);
  EXPECT_FALSE(exact);
  EXPECT_EQ(empty.GetFindText(), "");
}

TEST_F(FindDlgTest, FindTakesTheTextAndTheOptionOnOkAndRefusesAnEmptyText) {
  CFindDlg dialog;
  EXPECT_EQ(RunFind(dialog, nullptr, 0,
                    {Write(kFindTextComboId, Sjis("語句")), KeyOn(kFindExactCheckId, VK_SPACE),
                     KeyOn(IDOK, VK_RETURN)}),
            IDOK);
  EXPECT_EQ(dialog.GetFindText(), Sjis("語句"));
  EXPECT_EQ(dialog.GetOption(), 1);

  Refusal shown;
  int focus = 0;
  CFindDlg refused;
  EXPECT_EQ(RunFind(refused, nullptr, kFindExactFlag,
                    {KeyOn(IDOK, VK_RETURN),
                     [&](HWND d) {
                       shown = ShownRefusal(d);
                       focus = FocusedId(d);
                       TypeAll({{VK_ESCAPE}});
                     }}),
            IDCANCEL);
  EXPECT_EQ(shown, (Refusal{Sjis("検索する文字列を入力してください。"), kFindTextComboId}));
  EXPECT_EQ(focus, kFindTextComboId);
  ASSERT_FALSE(Spoken().empty());
  // The refusal is spoken as well as shown, as the last line handed to the reader.
  EXPECT_EQ(Spoken().back(), SpokenLine(Sjis("検索する文字列を入力してください。")));
  // The option comes from kFindExactFlag on entry, and a refused OK leaves it as it was.
  EXPECT_EQ(refused.GetOption(), 1) << "kept as given";
}

TEST_F(FindDlgTest, EnterInAFilledSearchFieldPressesOkAndInAnEmptyOneMovesOn) {
  int afterEmpty = 0;
  CFindDlg dialog;
  EXPECT_EQ(RunFind(dialog, nullptr, 0,
                    {KeyOn(kFindTextComboId, VK_RETURN), [&](HWND d) { afterEmpty = FocusedId(d); },
                     Write(kFindTextComboId, "x"), KeyOn(kFindTextComboId, VK_RETURN)}),
            IDOK);
  EXPECT_EQ(afterEmpty, kFindHistoryClearId);
  EXPECT_EQ(dialog.GetFindText(), "x");
}

TEST_F(FindDlgTest, AClearedHistoryIsEmptiedWhateverTheAnswerAndTheTypedTextStays) {
  // Escape and Enter are both tried, because the clear must empty the caller's history whatever
  // the answer.
  for (const BYTE answer : {VK_ESCAPE, VK_RETURN}) {
    history_.RemoveAll();
    Fill(history_, {"one", "two"});
    std::string text;
    std::vector<std::string> listed;
    bool clearEnabled = true;
    int focus = 0;
    CFindDlg dialog;
    RunFind(dialog, nullptr, 0,
            {Write(kFindTextComboId, "typed"), KeyOn(kFindHistoryClearId, VK_RETURN), [&](HWND d) {
               text = ItemText(d, kFindTextComboId);
               listed = ComboEntries(d, kFindTextComboId);
               clearEnabled = Enabled(d, kFindHistoryClearId);
               // The clear button disables itself, so focus goes back to the text field.
               focus = FocusedId(d);
               TypeAll({{answer}});
             }});
    EXPECT_EQ(text, "typed");
    EXPECT_TRUE(listed.empty());
    EXPECT_FALSE(clearEnabled);
    EXPECT_EQ(focus, kFindTextComboId);
    EXPECT_TRUE(history_.IsEmpty()) << "answer " << int{answer};
    EXPECT_EQ(dialog.GetFindText(), "typed");
  }
}

TEST_F(FindDlgTest, ReplaceChecksTheSearchTextThenTheReplacementThenTheirEquality) {
  // The cases follow the order of the checks. An empty search text is reported before an empty
  // replacement, and equality is checked last.
  const struct {
    const char* find;
    const char* replace;
    const char* message;
    int at;
  } cases[] = {
      {"", "", "検索する文字列を入力してください。", kFindTextComboId},
      {"", "b", "検索する文字列を入力してください。", kFindTextComboId},
      {"a", "", "置換する文字列を入力してください。", kReplaceTextComboId},
      {"abc", "abc", "検索する文字列と置換する文字列が同じです。", kReplaceTextComboId},
  };
  for (const auto& c : cases) {
    Refusal shown;
    int focus = 0;
    CReplaceDlg dialog;
    EXPECT_EQ(RunReplace(dialog, nullptr, 0,
                         {Write(kFindTextComboId, c.find), Write(kReplaceTextComboId, c.replace),
                          KeyOn(IDOK, VK_RETURN),
                          [&](HWND d) {
                            shown = ShownRefusal(d);
                            focus = FocusedId(d);
                            TypeAll({{VK_ESCAPE}});
                          }}),
              IDCANCEL);
    // Each refusal names the field at fault, and focus moves to that field.
    EXPECT_EQ(shown, (Refusal{Sjis(c.message), c.at}));
    EXPECT_EQ(focus, c.at) << c.message;
    ASSERT_FALSE(Spoken().empty()) << c.message;
    EXPECT_EQ(Spoken().back(), SpokenLine(Sjis(c.message)));
    EXPECT_EQ(dialog.GetFindText(), c.find) << "kept for the history after Cancel";
    EXPECT_EQ(dialog.GetReplaceText(), c.replace);
  }

  // Texts that differ in case only are different bytes.
  CReplaceDlg dialog;
  EXPECT_EQ(RunReplace(dialog, nullptr, kFindExactFlag,
                       {Write(kFindTextComboId, "abc"), Write(kReplaceTextComboId, "ABC"),
                        KeyOn(IDOK, VK_RETURN)}),
            IDOK);
  EXPECT_EQ(dialog.GetFindText(), "abc");
  EXPECT_EQ(dialog.GetReplaceText(), "ABC");
  EXPECT_EQ(dialog.GetOption(), 1);
}

TEST_F(FindDlgTest, EnterRunsFromTheSearchTextToTheReplacementToOk) {
  int afterEmptySearch = 0;
  int afterSearch = 0;
  int afterEmptyReplacement = 0;
  CReplaceDlg dialog;
  // Enter on an empty field moves to its clear button. Enter on a filled search field moves to the
  // replacement field, and Enter on a filled replacement presses OK.
  EXPECT_EQ(
      RunReplace(
          dialog, nullptr, 0,
          {KeyOn(kFindTextComboId, VK_RETURN), [&](HWND d) { afterEmptySearch = FocusedId(d); },
           Write(kFindTextComboId, "a"), KeyOn(kFindTextComboId, VK_RETURN),
           [&](HWND d) { afterSearch = FocusedId(d); }, KeyOn(kReplaceTextComboId, VK_RETURN),
           [&](HWND d) { afterEmptyReplacement = FocusedId(d); }, Write(kReplaceTextComboId, "b"),
           KeyOn(kReplaceTextComboId, VK_RETURN)}),
      IDOK);
  EXPECT_EQ(afterEmptySearch, kFindHistoryClearId);
  EXPECT_EQ(afterSearch, kReplaceTextComboId);
  EXPECT_EQ(afterEmptyReplacement, kReplaceHistoryClearId);
  EXPECT_EQ(dialog.GetFindText(), "a");
  EXPECT_EQ(dialog.GetReplaceText(), "b");
}

TEST_F(FindDlgTest, ReplaceListsBothHistoriesAndMayStartWithTheNewestReplacement) {
  // Without the flag the replacement field starts empty. With kReplacePreselectFlag it starts with
  // the head of the replacement history.
  for (const int flags : {0, kReplacePreselectFlag}) {
    std::string replacement;
    std::vector<std::string> listed;
    bool imeOpen = false;
    CReplaceDlg dialog;
    RunReplace(dialog, "abc", flags, {[&](HWND d) {
                 replacement = ItemText(d, kReplaceTextComboId);
                 listed = ComboEntries(d, kReplaceTextComboId);
                 imeOpen = MainImeOpen();
                 TypeAll({{VK_ESCAPE}});
               }});
    EXPECT_EQ(replacement, flags != 0 ? Sjis("置き換え") : "");
    // The replacement combo lists the replacement history, not the search history.
    EXPECT_EQ(listed, Entries(replaceHistory_));
    EXPECT_TRUE(imeOpen);
  }
}

TEST_F(FindDlgTest, EachClearedHistoryOfReplaceIsEmptiedAlone) {
  const struct {
    int clear;
    bool searchEmptied;
    bool replaceEmptied;
  } cases[] = {
      {kFindHistoryClearId, true, false},
      {kReplaceHistoryClearId, false, true},
  };
  for (const auto& c : cases) {
    history_.RemoveAll();
    replaceHistory_.RemoveAll();
    Fill(history_, {"s"});
    Fill(replaceHistory_, {"r"});
    std::string replacement;
    CReplaceDlg dialog;
    EXPECT_EQ(RunReplace(dialog, nullptr, kReplacePreselectFlag,
                         {KeyOn(c.clear, VK_RETURN),
                          [&](HWND d) {
                            replacement = ItemText(d, kReplaceTextComboId);
                            TypeAll({{VK_ESCAPE}});
                          }}),
              IDCANCEL);
    EXPECT_EQ(history_.IsEmpty(), c.searchEmptied) << c.clear;
    EXPECT_EQ(replaceHistory_.IsEmpty(), c.replaceEmptied) << c.clear;
    // The preselected replacement stays in the field and in GetReplaceText after its history is
    // cleared.
    EXPECT_EQ(replacement, "r") << "the text shown stays";
    EXPECT_EQ(dialog.GetReplaceText(), "r");
  }
}

}  // namespace
