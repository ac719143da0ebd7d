// The word registration, deletion and list dialogs worked by keys alone,
// over a scriptable input method's dictionary and over the own input
// method's Anthy dictionary; and what the screen reader heard.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "dialogs/ime_word_dict.h"
#include "dialogs/message_box_dlg.h"
#include "dialogs/reg_word_file.h"
#include "dialogs/user_data_folder.h"
#include "dialogs/word_delete_dlg.h"
#include "dialogs/word_list_dlg.h"
#include "dialogs/word_register_dlg.h"
#include "platform/anthy_input_method.h"
#include "platform/combo_box.h"
#include "platform/fake_word_dictionary.h"
#include "platform/list_view.h"
#include "platform/module.h"
#include "platform/paths.h"
#include "platform/system_info.h"
#include "platform/tests/anthy_for_test.h"
#include "platform/tests/temp_folder.h"
#include "platform/window.h"
#include "speech/reader_bridge.h"
#include "speech/tests/speech_test_support.h"

namespace {

using namespace platform;
using dialog_test::Key;
using dialog_test::Sjis;

// The first two user styles, given the fake dictionary as noun and name.
constexpr DWORD kNoun = IME_REGWORD_STYLE_USER_FIRST;
constexpr DWORD kName = IME_REGWORD_STYLE_USER_FIRST + 1;

void TypeAll(std::initializer_list<Key> keys) {
  for (const Key& key : keys) dialog_test::Type(key);
}

// Letters typed as their keys.
void TypeLetters(const std::string& letters) {
  // Lowercase letters only: 'n' − 'a' + 'A' gives 'N', the letter's virtual-key code.
  for (const char ch : letters) dialog_test::Type({static_cast<BYTE>(ch - 'a' + 'A')});
}

// Reads one cell: column 0 is the reading, 1 the word, 2 the part of speech. Longer text is cut to
// the 260-byte buffer.
std::string ItemText(HWND list, int index, int column) {
  char text[260] = {};
  LVITEMA item;
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof(text);
  SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  return text;
}

// One column's texts, top to bottom in the view's current order.
std::vector<std::string> Column(HWND list, int column) {
  std::vector<std::string> texts;
  const auto count = SendMessage(list, LVM_GETITEMCOUNT, 0, 0);
  for (int i = 0; i < count; ++i) texts.push_back(ItemText(list, i, column));
  return texts;
}

// The form in which the recording reader logs a call: the entry's name, the Shift JIS text in hex,
// then its numbers.
std::string Line(const char* entry, const std::string& sjis, const std::string& ints) {
  return std::string(entry) + " " + speech_test::Hex(sjis) + " " + ints;
}

// Each test keeps its registered-word file in a folder of its own, and
// hears the dialogs through the recording screen reader.
class WordDialogTest : public dialog_test::DialogTest {
 protected:
  // Points the user data folder at this test's own folder, requires the reader modules to load,
  // and turns speech on so that reads are recorded.
  WordDialogTest() {
    EXPECT_FALSE(temp_.path().empty());
    userFolder_ = SystemPath(temp_.string()).value();
    SetUserDataFolder(userFolder_.c_str());
    EXPECT_EQ(LoadReaderModules() & kReaderModuleMissing, 0);
    SetReaderStatus(kReaderSpeechSwitch.category, kReaderSpeechSwitch.item, 1);
    SetSupport(true);
  }
  // Clears the folder set in the constructor.
  ~WordDialogTest() override { SetUserDataFolder(""); }

  std::vector<std::string> Spoken() const {
    std::vector<std::string> spoken;
    // rfind at position 0 tests for a prefix; only the spoken-text calls are kept.
    for (const std::string& line : reader_.Calls())
      if (line.rfind("VXTRPRead", 0) == 0) spoken.push_back(line);
    return spoken;
  }
  std::vector<std::string> Heard() const {
    std::vector<std::string> heard;
    // Window reads as well as spoken text, in the order they came.
    for (const std::string& line : reader_.Calls())
      if (line.rfind("VXTRReadWindow", 0) == 0 || line.rfind("VXTRPRead", 0) == 0)
        heard.push_back(line);
    return heard;
  }

  platform::test::TempFolder temp_{"lexora-words"};
  std::string userFolder_;
  speech_test::RecordingReader reader_;
};

// Over the scriptable input method, whose description names its section
// of the registered-word file.
class FakeWordDialogTest : public WordDialogTest {
 protected:
  // The description is also the section name in the registered-word file and appears in the
  // caption.
  FakeWordDialogTest() {
    ime_.description = "Fake IME";
    ime_.dictionary.styles = {{kNoun, Sjis("名詞")}, {kName, Sjis("人名")}};
  }

  // The words in this input method's section of the file; the list is empty when the file or
  // section is missing, since Open with 0 makes neither.
  std::vector<RegisteredWord> FileWords() {
    CRegWordFile file;
    file.SetFolder(userFolder_.c_str());
    std::vector<RegisteredWord> words;
    if (file.Open(ime_.description.c_str(), 0) != 0)
      file.Enumerate(
          [](const char* reading, DWORD style, const char* word, void* data) {
            static_cast<std::vector<RegisteredWord>*>(data)->push_back({reading, style, word});
            // Returns nonzero so the listing goes on to the end.
            return 1;
          },
          nullptr, 0, nullptr, &words);
    return words;
  }

  FakeDictionaryInputMethod ime_;
  ScopedInputMethod installed_{&ime_};
  const RegisteredWord word_{Sjis("あ"), kNoun, Sjis("亜")};
};

// From the word edit, Enter steps through the controls to OK and presses it.
void EnterToOk() { TypeAll({{VK_RETURN}, {VK_RETURN}, {VK_RETURN}, {VK_RETURN}, {VK_RETURN}}); }

TEST_F(FakeWordDialogTest, RefusedEntriesAreShownSpokenAndKeepTheDialogOpen) {
  const struct {
    const char* word;
    const char* reading;
    int control;
    const char* message;
  } cases[] = {
      {"", "あ", kWordEditId, "語句が入力されていません。"},
      {"亜", "", kRegisterReadingEditId, "読みが入力されていません。"},
      {"亜", "あ漢", kRegisterReadingEditId, "読みは 漢字を使用できません。"},
  };
  size_t beeps = 0;
  // For each case the first answer presses OK and the second meets the dialog still open,
  // recording where the focus went. Each refusal is spoken once and beeps once.
  for (const auto& c : cases) {
    CWordRegisterDlg dialog;
    HWND focus = kNoWindow;
    HWND expected = kNoWindow;
    driver_.AnswerDialog(kWordRegisterTemplateId, [](HWND) { EnterToOk(); });
    driver_.AnswerDialog(kWordRegisterTemplateId, [&](HWND window) {
      focus = GetFocus();
      expected = GetDlgItem(window, c.control);
      dialog_test::Type({VK_ESCAPE});
    });
    // The empty texts stay empty after conversion.
    dialog.Run(Sjis(c.word).c_str(), Sjis(c.reading).c_str(), 0);
    EXPECT_TRUE(driver_.mismatch().empty()) << driver_.mismatch();
    EXPECT_EQ(focus, expected) << c.message;
    ASSERT_FALSE(Spoken().empty());
    // The refusal's message, read with the numbers 4 1.
    EXPECT_EQ(Spoken().back(), Line("VXTRPRead", Sjis(c.message), "4 1"));
    // Beeps are counted over the whole test, so there is one more for each case.
    EXPECT_EQ(Beeps(), ++beeps);
    EXPECT_TRUE(ime_.dictionary.words.empty());
  }
}

TEST_F(FakeWordDialogTest, OnlyTheInputMethodsOwnStyleIsPreselected) {
  const struct {
    DWORD given;
    DWORD selected;
  } cases[] = {{kName, kName}, {0, kNoun}, {5, kNoun}};
  for (const auto& c : cases) {
    CWordRegisterDlg dialog;
    DWORD selected = 0;
    std::string caption;
    bool imeOpen = false;
    driver_.AnswerDialog(kWordRegisterTemplateId, [&](HWND window) {
      const HWND styles = GetDlgItem(window, kStyleListId);
      selected = static_cast<DWORD>(
          SendMessage(styles, CB_GETITEMDATA, SendMessage(styles, CB_GETCURSEL, 0, 0), 0));
      caption = GetWindowText(window);
      const HIMC context = ImmGetContext(window);
      imeOpen = ImmGetOpenStatus(context);
      ImmReleaseContext(window, context);
      dialog_test::Type({VK_ESCAPE});
    });
    // Only a style is given, with no word or reading.
    dialog.Run(nullptr, nullptr, c.given);
    EXPECT_EQ(selected, c.selected) << c.given;
    EXPECT_EQ(caption, Sjis("単語の登録 - Fake IME"));
    EXPECT_TRUE(imeOpen) << "the dialog's own input method is opened for typing";
  }
}

TEST_F(FakeWordDialogTest, WithoutAPartOfSpeechOkDoesNothing) {
  // No part of speech is offered at all.
  ime_.dictionary.styles.clear();
  CWordRegisterDlg dialog;
  bool stayed = false;
  driver_.AnswerDialog(kWordRegisterTemplateId, [](HWND) { EnterToOk(); });
  driver_.AnswerDialog(kWordRegisterTemplateId, [&](HWND) {
    stayed = true;
    dialog_test::Type({VK_ESCAPE});
  });
  dialog.Run(word_.word.c_str(), word_.reading.c_str(), 0);
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(ime_.dictionary.words.empty());
  EXPECT_TRUE(Spoken().empty()) << "no error to speak";
}

TEST_F(FakeWordDialogTest, ContinuingKeepsTheDialogOpenAfterEachRegistration) {
  CWordRegisterDlg dialog;
  std::string message;
  std::string cancel;
  HWND focus = kNoWindow;
  HWND wordEdit = kNoWindow;
  driver_.AnswerDialog(kWordRegisterTemplateId, [](HWND) {
    // To the check box, checked, then on to OK.
    TypeAll({{VK_RETURN}, {VK_RETURN}, {VK_RETURN}, {VK_SPACE}, {VK_RETURN}, {VK_RETURN}});
  });
  // A successful registration with continuing checked reports success, then shows the dialog
  // again.
  driver_.AnswerDialog(kMessageBoxTemplateId, [&](HWND box) {
    message = GetWindowText(GetDlgItem(box, kMessageBoxTextId));
    dialog_test::Type({VK_RETURN});
  });
  driver_.AnswerDialog(kWordRegisterTemplateId, [&](HWND window) {
    cancel = GetWindowText(GetDlgItem(window, IDCANCEL));
    focus = GetFocus();
    wordEdit = GetDlgItem(window, kWordEditId);
    dialog_test::Type({VK_ESCAPE});
  });
  dialog.Run(word_.word.c_str(), word_.reading.c_str(), 0);
  EXPECT_TRUE(driver_.mismatch().empty()) << driver_.mismatch();
  EXPECT_EQ(driver_.pendingAnswers(), 0u);
  EXPECT_EQ(message, Sjis("登録に成功しました。"));
  // The Cancel button now reads as a close button.
  EXPECT_EQ(cancel, Sjis("閉じる"));
  // The focus returns to the word edit, ready for the next word.
  EXPECT_EQ(focus, wordEdit);
  EXPECT_EQ(ime_.dictionary.words, std::vector<RegisteredWord>{word_});
}

TEST_F(FakeWordDialogTest, ARefusedRegistrationIsReportedAndTheDialogStays) {
  // The fake dictionary refuses every registration.
  ime_.dictionary.refuses = true;
  CWordRegisterDlg dialog;
  std::string message;
  std::string caption;
  bool stayed = false;
  driver_.AnswerDialog(kWordRegisterTemplateId, [](HWND) { EnterToOk(); });
  driver_.AnswerDialog(kMessageBoxTemplateId, [&](HWND box) {
    message = GetWindowText(GetDlgItem(box, kMessageBoxTextId));
    caption = GetWindowText(box);
    dialog_test::Type({VK_RETURN});
  });
  driver_.AnswerDialog(kWordRegisterTemplateId, [&](HWND) {
    stayed = true;
    dialog_test::Type({VK_ESCAPE});
  });
  dialog.Run(word_.word.c_str(), word_.reading.c_str(), 0);
  EXPECT_EQ(message, Sjis("登録に失敗しました。入力した項目をもう一度 確認してください。"));
  EXPECT_EQ(caption, Sjis("単語の登録"));
  EXPECT_TRUE(stayed);
}

TEST_F(FakeWordDialogTest, TheBoundLayoutIsActiveForTheRegistrationOnly) {
  CWordRegisterDlg dialog;
  driver_.AnswerDialog(kWordRegisterTemplateId, [](HWND) {
    // Another layout is made active while the dialog is open.
    ActivateKeyboardLayout(kJapaneseKeyboardLayout, 0);
    EnterToOk();
  });
  dialog.Run(word_.word.c_str(), word_.reading.c_str(), 0);
  // The word still reaches the fake input method.
  EXPECT_EQ(ime_.dictionary.words, std::vector<RegisteredWord>{word_});
  EXPECT_EQ(GetKeyboardLayout(0), kJapaneseKeyboardLayout) << "the layout active before";
  // Puts the input method's layout back for the later tests.
  ActivateKeyboardLayout(kImeKeyboardLayout, 0);
}

// An input method that cannot list its words: the registered-word file
// keeps them, and the deletion dialog and the list show them from there.
TEST_F(FakeWordDialogTest, WordsOfAnInputMethodThatCannotListThemLiveInTheFile) {
  // The dictionary cannot list, so registration also files the word.
  ime_.dictionary.lists = false;
  {
    CWordRegisterDlg dialog;
    driver_.AnswerDialog(kWordRegisterTemplateId, [](HWND) { EnterToOk(); });
    dialog.Run(word_.word.c_str(), word_.reading.c_str(), 0);
  }
  EXPECT_EQ(FileWords(), std::vector<RegisteredWord>{word_});

  CWordDeleteDlg dialog;
  int readings = 0;
  bool listButton = false;
  std::vector<std::string> listed;
  driver_.AnswerDialog(kWordDeleteTemplateId, [&](HWND window) {
    readings =
        static_cast<int>(SendMessage(GetDlgItem(window, kDeleteReadingComboId), CB_GETCOUNT, 0, 0));
    // The list button is visible because the file holds a word.
    listButton = IsWindowVisible(GetDlgItem(window, kDeleteListButtonId));
    // Down to "一覧から選択" and pressed.
    TypeAll({{VK_DOWN}, {VK_DOWN}, {VK_DOWN}, {VK_RETURN}});
  });
  driver_.AnswerDialog(kWordListTemplateId, [&](HWND list) {
    listed = Column(GetDlgItem(list, kWordListViewId), 1);
    dialog_test::Type({VK_RETURN});
  });
  // Enter in the deletion dialog deletes the word chosen from the list.
  driver_.AnswerDialog(kWordDeleteTemplateId, [](HWND) { dialog_test::Type({VK_RETURN}); });
  dialog.Run(word_.word.c_str(), nullptr, 0);
  EXPECT_TRUE(driver_.mismatch().empty()) << driver_.mismatch();
  EXPECT_EQ(driver_.pendingAnswers(), 0u);
  EXPECT_EQ(readings, 1) << "the word's readings from the file";
  EXPECT_TRUE(listButton);
  EXPECT_EQ(listed, std::vector<std::string>{word_.word});
  // Deletion removes the word from the file as well as from the dictionary.
  EXPECT_TRUE(FileWords().empty());
  EXPECT_TRUE(ime_.dictionary.words.empty());
}

TEST_F(FakeWordDialogTest, EnterInTheWordListsItsReadingsFromTheFileToo) {
  ime_.dictionary.lists = false;
  // The dictionary holds the word but cannot list it; the file holds the same word.
  ime_.dictionary.words = {{"yomi", kName, "word"}};
  {
    CRegWordFile file;
    file.SetFolder(userFolder_.c_str());
    ASSERT_EQ(file.Open("Fake IME", 1), 1);
    ASSERT_EQ(file.Add("yomi", kName, "word"), 1);
  }
  CWordDeleteDlg dialog;
  int readings = -1;
  DWORD style = 0;
  driver_.AnswerDialog(kWordDeleteTemplateId, [](HWND) {
    // The word is typed into the focused field, then Enter looks up its readings.
    TypeLetters("word");
    dialog_test::Type({VK_RETURN});
  });
  driver_.AnswerDialog(kWordDeleteTemplateId, [&](HWND window) {
    const HWND combo = GetDlgItem(window, kDeleteReadingComboId);
    readings = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
    // The reading chosen from the list chooses its part of speech.
    TypeAll({{VK_SPACE, false, true}, {VK_RETURN}});
  });
  driver_.AnswerDialog(kWordDeleteTemplateId, [&](HWND window) {
    const HWND styles = GetDlgItem(window, kStyleListId);
    style = static_cast<DWORD>(
        SendMessage(styles, CB_GETITEMDATA, SendMessage(styles, CB_GETCURSEL, 0, 0), 0));
    dialog_test::Type({VK_ESCAPE});
  });
  dialog.Run(nullptr, nullptr, 0);
  EXPECT_TRUE(driver_.mismatch().empty()) << driver_.mismatch();
  EXPECT_EQ(readings, 1) << "Enter keeps the readings the file gave";
  EXPECT_EQ(style, kName);
}

TEST_F(FakeWordDialogTest, WithNoWordRegisteredTheListButtonIsHidden) {
  CWordDeleteDlg dialog;
  bool listButton = true;
  driver_.AnswerDialog(kWordDeleteTemplateId, [&](HWND window) {
    listButton = IsWindowVisible(GetDlgItem(window, kDeleteListButtonId));
    dialog_test::Type({VK_ESCAPE});
  });
  dialog.Run(nullptr, nullptr, 0);
  EXPECT_FALSE(listButton);
}

TEST_F(FakeWordDialogTest, ShiftF1StepsTheListsOrderAndSpeaksIt) {
  // Rows start in the dictionary's order b, c, a, whose words are c, a, b and whose styles are
  // name, noun and a third style.
  ime_.dictionary.words = {{"b", kName, "c"}, {"c", kNoun, "a"}, {"a", kName + 1, "b"}};
  ime_.dictionary.styles.push_back({kName + 1, Sjis("地名")});
  CWordListDlg dialog;
  std::vector<std::vector<std::string>> orders;
  std::vector<std::string> styles;
  driver_.AnswerDialog(kWordListTemplateId, [&](HWND window) {
    const HWND list = GetDlgItem(window, kWordListViewId);
    styles = Column(list, 2);
    // Each Shift+F1 steps to the next order; column 0 is read after each step.
    for (int step = 0; step < 3; ++step) {
      dialog_test::TypeInto(window, {VK_F1, true});
      orders.push_back(Column(list, 0));
    }
    dialog_test::Type({VK_ESCAPE});
  });
  EXPECT_EQ(dialog.Run(kImeKeyboardLayout), IDCANCEL);
  // Before any step the rows stand as the dictionary gave them: b (name), c (noun), a (third
  // style).
  EXPECT_EQ(styles, (std::vector<std::string>{Sjis("人名"), Sjis("名詞"), Sjis("地名")}));
  // By word, the words a, b, c belong to the readings c, a, b. By part of speech, noun, name and
  // name + 1 rise in value, giving c, b, a.
  EXPECT_EQ(orders, (std::vector<std::vector<std::string>>{
                        {"a", "b", "c"},  // by reading
                        {"c", "a", "b"},  // by word
                        {"c", "b", "a"},  // by part of speech
                    }));
  // Each order's name is spoken with 4 0, where a refusal is spoken with 4 1.
  EXPECT_EQ(Spoken(), (std::vector<std::string>{
                          Line("VXTRPRead", Sjis("読み順"), "4 0"),
                          Line("VXTRPRead", Sjis("語句順"), "4 0"),
                          Line("VXTRPRead", Sjis("品詞順"), "4 0"),
                      }));
}

TEST_F(FakeWordDialogTest, TheMenusSortCommandStepsTheOrderToo) {
  ime_.dictionary.words = {{"b", kNoun, "a"}, {"a", kNoun, "b"}};
  CWordListDlg dialog;
  driver_.AnswerDialog(kWordListTemplateId, [](HWND window) {
    // The commands are posted, so they run when the dialog's loop takes them; two steps leave the
    // list sorted by word.
    PostMessage(window, WM_COMMAND, kWordListSortCommand, 0);
    PostMessage(window, WM_COMMAND, kWordListSortCommand, 0);
  });
  // Enter takes the focused first row.
  driver_.AnswerDialog(kWordListTemplateId, [](HWND) { dialog_test::Type({VK_RETURN}); });
  EXPECT_EQ(dialog.Run(kImeKeyboardLayout), IDOK);
  EXPECT_EQ(dialog.GetSortKey(), kSortByWord | kSortAscending);
  framework::CString word;
  framework::CString reading;
  DWORD style = 0;
  ASSERT_EQ(dialog.GetSelection(word, reading, style), 1);
  EXPECT_EQ(std::string(reading), "b") << "the focused first item, sorted by word";
  EXPECT_EQ(std::string(word), "a");
  EXPECT_EQ(style, kNoun);
}

TEST_F(FakeWordDialogTest, ColumnClicksSortAndTheSameColumnAgainReverses) {
  // The readings mix upper and lower case.
  ime_.dictionary.words = {{"b", kNoun, "x"}, {"A", kNoun, "y"}, {"c", kNoun, "z"}};
  CWordListDlg dialog;
  std::vector<std::vector<std::string>> orders;
  driver_.AnswerDialog(kWordListTemplateId, [&](HWND window) {
    const HWND list = GetDlgItem(window, kWordListViewId);
    for (int click = 0; click < 2; ++click) {
      NMLISTVIEW notice;
      notice.hdr.hwndFrom = list;
      notice.hdr.idFrom = kWordListViewId;
      notice.hdr.code = LVN_COLUMNCLICK;
      notice.iSubItem = 0;
      // The click is sent as the list view's column-click notice.
      SendMessage(window, WM_NOTIFY, kWordListViewId, reinterpret_cast<LPARAM>(&notice));
      orders.push_back(Column(list, 0));
    }
    dialog_test::Type({VK_ESCAPE});
  });
  dialog.Run(kImeKeyboardLayout);
  EXPECT_EQ(orders, (std::vector<std::vector<std::string>>{{"A", "b", "c"}, {"c", "b", "A"}}))
      << "readings compare without regard to case";
  // After the second click on the same column the sort is descending.
  EXPECT_EQ(dialog.GetSortKey(), kSortByReading | kSortDescending);
}

TEST_F(FakeWordDialogTest, OkWithoutAWordInTheListIsRefused) {
  CWordListDlg dialog;
  driver_.AnswerDialog(kWordListTemplateId, [](HWND) {
    // No word is registered, so the list has nothing to select when OK is pressed.
    dialog_test::Type({VK_TAB});
    dialog_test::Type({VK_RETURN});
  });
  driver_.AnswerDialog(kWordListTemplateId, [](HWND) { dialog_test::Type({VK_ESCAPE}); });
  // The second answer meets the dialog still open and closes it.
  EXPECT_EQ(dialog.Run(kImeKeyboardLayout), IDCANCEL);
  EXPECT_TRUE(driver_.mismatch().empty()) << driver_.mismatch();
  ASSERT_FALSE(Spoken().empty());
  EXPECT_EQ(Spoken().back(), Line("VXTRPRead", Sjis("単語が選択されていません"), "4 1"));
  framework::CString word;
  framework::CString reading;
  DWORD style = 0;
  // No selection is given after the refused OK.
  EXPECT_EQ(dialog.GetSelection(word, reading, style), 0);
}

// ---- The dictionary access ------------------------------------------------

TEST(ContainsKanjiTest, OnlyLevelOneAndTwoKanjiCount) {
  const struct {
    const char* text;
    int kanji;
  } cases[] = {
      {"あいう", 0},
      {"カタカナ", 0},
      {"abc", 0},
      {"ｶﾀｶﾅ", 0},
      {"漢", 1},
      {"よみ亜", 1},
      {"ぁア", 0},  // 82 9F 83 41: the pair 9F 83 across two
                    // characters is no kanji
      {"腕", 1},    // 0x9872, the last of level 1
      {"弌", 1},    // 0x989F, the first of level 2
      {"熙", 1},    // 0xEAA4, the last of level 2
      {"ー", 0},
  };
  // Each text is converted to Shift JIS before the check.
  for (const auto& c : cases) EXPECT_EQ(ContainsKanji(Sjis(c.text).c_str()), c.kanji) << c.text;
  // A null text counts as no kanji.
  EXPECT_EQ(ContainsKanji(nullptr), 0);
}

TEST_F(FakeWordDialogTest, EnumerationStoppedAtItsFirstWordDoesNotGoOnToTheFile) {
  // The dictionary lists two words, and the file holds a third.
  ime_.dictionary.words = {{"a", kNoun, "A"}, {"b", kNoun, "B"}};
  {
    CRegWordFile file;
    file.SetFolder(userFolder_.c_str());
    ASSERT_EQ(file.Open("Fake IME", 1), 1);
    ASSERT_EQ(file.Add("f", kNoun, "F"), 1);
  }
  CImeWordDict dict;
  dict.Init(kImeKeyboardLayout);
  dict.SetFolder(userFolder_.c_str());
  std::vector<std::string> seen;
  const auto first = [](const char* reading, DWORD, const char*, void* data) {
    static_cast<std::vector<std::string>*>(data)->push_back(reading);
    return 0;
  };
  // The callback stops at its first word; the answer is 0 and the file is not read.
  EXPECT_EQ(dict.EnumWords(first, nullptr, 0, nullptr, &seen), 0);
  EXPECT_EQ(seen, std::vector<std::string>{"a"});
  // Once the dictionary cannot list, the file's words are enumerated instead.
  ime_.dictionary.lists = false;
  seen.clear();
  EXPECT_EQ(dict.EnumWords(first, nullptr, 0, nullptr, &seen), 0);
  EXPECT_EQ(seen, std::vector<std::string>{"f"}) << "nothing listed: the file's words";
}

TEST_F(FakeWordDialogTest, OnlyAnInputMethodThatCannotListItsWordsHasThemFiled) {
  // The same register and unregister, with listing on and then off.
  for (const bool lists : {true, false}) {
    ime_.dictionary.lists = lists;
    ime_.dictionary.words.clear();
    CImeWordDict dict;
    dict.Init(GetKeyboardLayout(0));
    dict.SetFolder(userFolder_.c_str());
    EXPECT_EQ(dict.GetDescription(), "Fake IME");
    ASSERT_NE(dict.RegisterWord(kNoInputContext, "a", kNoun, "A"), 0);
    // The word is filed only when the dictionary cannot list it.
    EXPECT_EQ(FileWords().size(), lists ? 0u : 1u);
    ASSERT_NE(dict.UnregisterWord(kNoInputContext, "a", kNoun, "A"), 0);
    // Unregistering clears the filed word in both cases.
    EXPECT_TRUE(FileWords().empty());
  }
}

// ---- Over the own input method --------------------------------------------

// A word registered by keys alone through the dialog is offered by the
// next conversion of its reading; deleted through the list, it is not.
class AnthyWordDialogTest : public WordDialogTest {
 protected:
  void SetUp() override {
    WordDialogTest::SetUp();
    // Every test here needs the Anthy engine running.
    ASSERT_TRUE(anthy_.Started());
  }

  // The candidates the input method offers for the letters typed into a
  // window of its own.
  std::vector<std::string> Candidates(const std::string& letters) {
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.lpszClassName = "ConversionWindow";
    RegisterClass(windowClass);
    const HWND window =
        CreateWindowEx(0, "ConversionWindow", "", WS_VISIBLE, 0, 0, 100, 100, 0, 0, nullptr);
    SetFocus(window);
    const HIMC context = ImmGetContext(window);
    ImmSetOpenStatus(context, true);
    TypeLetters(letters);
    // Two spaces follow the letters; the candidate list is read after the driver has run until
    // idle.
    TypeAll({{VK_SPACE}, {VK_SPACE}});
    driver_.RunUntilIdle();
    std::vector<std::string> entries;
    // The first call asks only for the size the list needs.
    std::vector<uint8_t> block(ImmGetCandidateListA(context, 0, nullptr, 0));
    // A block no larger than the header has no entries to read.
    if (block.size() > kCandidateListHeaderBytes) {
      auto* list = reinterpret_cast<CANDIDATELIST*>(block.data());
      ImmGetCandidateListA(context, 0, list, static_cast<DWORD>(block.size()));
      for (DWORD i = 0; i < list->dwCount; ++i)
        entries.emplace_back(reinterpret_cast<const char*>(block.data() + list->dwOffset[i]));
    }
    // Cancels the composition so nothing is committed into the window before it is destroyed.
    ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
    ImmReleaseContext(window, context);
    DestroyWindow(window);
    return entries;
  }
  bool Offered(const std::string& word) {
    // "rekusora" is typed as the reading registered in the test below.
    const std::vector<std::string> entries = Candidates("rekusora");
    return std::find(entries.begin(), entries.end(), word) != entries.end();
  }

  anthy_test::AnthyForTest anthy_;
  AnthyInputMethod ime_;
  ScopedInputMethod installed_{&ime_};
};

TEST_F(AnthyWordDialogTest, AWordRegisteredByKeysIsOfferedUntilDeletedThroughTheList) {
  const std::string word = Sjis("日本語");
  const std::string kana = Sjis("れくそら");
  ASSERT_FALSE(Offered(word));

  CWordRegisterDlg registration;
  driver_.AnswerDialog(kWordRegisterTemplateId, [](HWND) {
    // The word converted and committed in the dialog's own input method,
    // then the reading as kana, then Enter on to OK and pressing it.
    TypeLetters("nihongo");
    TypeAll({{VK_SPACE}, {VK_RETURN}, {VK_RETURN}});
    TypeLetters("rekusora");
    TypeAll({{VK_RETURN}, {VK_RETURN}, {VK_RETURN}, {VK_RETURN}, {VK_RETURN}});
  });
  // Only the reads that come after this point are compared.
  const size_t heardBefore = Heard().size();
  registration.Run(nullptr, nullptr, 0);
  const std::vector<std::string> heard = Heard();
  const auto reading = [](const char* utf8, int event) {
    return Line("VXTRReadWindow", Sjis(utf8), std::to_string(event));
  };
  constexpr int kFocus = reader::kReadFocus;
  EXPECT_EQ(
      std::vector<std::string>(heard.begin() + static_cast<ptrdiff_t>(heardBefore), heard.end()),
      (std::vector<std::string>{
          reading("単語の登録 - Lexora Anthy ダイアログ 語句 エディット 空白", kFocus),
          // What the input method committed, not every growing start of it,
          // said as the reading it was typed as.
          reading("にほんご", kFocus),
          reading("読み エディット 空白", kFocus),
          reading("れくそら", kFocus),
          reading("品詞 コンボボックス 名詞 1/3", kFocus),
          reading("続けて登録する チェックボックス チェックなし", kFocus),
          reading("登録 実行 ボタン 既定", kFocus),
      }));
  EXPECT_TRUE(driver_.mismatch().empty()) << driver_.mismatch();
  EXPECT_EQ(driver_.pendingAnswers(), 0u);
  // The word is stored under its kana reading and the noun style.
  EXPECT_EQ(ime_.Dictionary()->Words(), (std::vector<RegisteredWord>{{kana, kNounStyle, word}}));
  EXPECT_TRUE(Offered(word));

  CWordDeleteDlg deletion;
  std::vector<std::string> listed;
  driver_.AnswerDialog(kWordDeleteTemplateId, [](HWND) {
    // Three Downs and Enter reach the list button, as in the fake-dictionary test.
    TypeAll({{VK_DOWN}, {VK_DOWN}, {VK_DOWN}, {VK_RETURN}});
  });
  driver_.AnswerDialog(kWordListTemplateId, [&](HWND list) {
    listed = Column(GetDlgItem(list, kWordListViewId), 1);
    dialog_test::Type({VK_RETURN});
  });
  driver_.AnswerDialog(kWordDeleteTemplateId, [](HWND) { dialog_test::Type({VK_RETURN}); });
  deletion.Run(nullptr, nullptr, 0);
  EXPECT_TRUE(driver_.mismatch().empty()) << driver_.mismatch();
  EXPECT_EQ(driver_.pendingAnswers(), 0u);
  EXPECT_EQ(listed, std::vector<std::string>{word});
  EXPECT_TRUE(ime_.Dictionary()->Words().empty());
  // Once deleted, the word is no longer a candidate.
  EXPECT_FALSE(Offered(word));
}

// ---- The ATOK library ---------------------------------------------------

// An input method whose description names ATOK, with the stand-in ATOK
// library in the system folder.
class AtokWordDictTest : public FakeWordDialogTest {
 protected:
  // The description names ATOK, and the dictionary cannot list, so words are also filed.
  AtokWordDictTest() {
    ime_.description = "ATOK 2006";
    ime_.dictionary.lists = false;
  }
  using HasFunction = int (*)(const char16_t*, const char16_t*, uint32_t);

  // The system folder and the module folder both point at the ATOK library's folder, so Init can
  // find it; atok_ loads the library so the test can call its check function.
  ScopedWindowsDirectory system_{SystemPath(LEXORA_ATOK_MODULES).value()};
  ScopedModuleFolder modules_{LEXORA_ATOK_MODULES};
  Module atok_{"ATOK10WC.DLL"};
};

TEST_F(AtokWordDictTest, StylesComeFromTheLibraryConvertedAndCut) {
  CImeWordDict dict;
  dict.Init(kImeKeyboardLayout);
  ASSERT_TRUE(dict.IsAtok());
  // The count is asked for first, with no buffer.
  ASSERT_EQ(dict.GetStyles(0, nullptr), 2);
  STYLEBUFA styles[2];
  ASSERT_EQ(dict.GetStyles(2, styles), 2);
  EXPECT_EQ(styles[0].dwStyle, 0x80000010u);
  EXPECT_EQ(std::string(styles[0].szDescription), Sjis("名詞"));
  EXPECT_EQ(std::string(styles[1].szDescription), Sjis("とても長い品詞の説明がここに続"))
      << "31 bytes at most, in whole characters";
}

TEST_F(AtokWordDictTest, WordsGoThroughTheLibraryWithTheInputContext) {
  // FakeAtokHas takes a UTF-16 reading, a word and a style, and answers 1 when the library holds
  // that word.
  const auto has = atok_.Bind<HasFunction>("FakeAtokHas");
  ASSERT_NE(has, nullptr);
  CImeWordDict dict;
  dict.Init(kImeKeyboardLayout);
  dict.SetFolder(userFolder_.c_str());
  const HIMC context = ImmCreateContext();
  EXPECT_EQ(
      dict.RegisterWord(kNoInputContext, word_.reading.c_str(), 0x80000010, word_.word.c_str()), 0)
      << "the library needs the input context";
  ASSERT_EQ(dict.RegisterWord(context, word_.reading.c_str(), 0x80000010, word_.word.c_str()), 1);
  EXPECT_EQ(has(u"あ", u"亜", 0x80000010), 1);
  EXPECT_TRUE(ime_.dictionary.words.empty()) << "not through the IMM calls";
  // The file keeps the word, because this dictionary cannot list.
  EXPECT_EQ(FileWords(), (std::vector<RegisteredWord>{{word_.reading, 0x80000010, word_.word}}));
  ASSERT_EQ(dict.UnregisterWord(context, word_.reading.c_str(), 0x80000010, word_.word.c_str()), 1);
  EXPECT_EQ(has(u"あ", u"亜", 0x80000010), 0);
  EXPECT_TRUE(FileWords().empty());
  ImmDestroyContext(context);
}

TEST_F(FakeWordDialogTest, ANameOfAtokWithoutItsLibraryGoesThroughTheImmCalls) {
  // The description names ATOK, but this fixture sets no library folder, so IsAtok is false and
  // the IMM calls are used.
  ime_.description = "ATOK 2006";
  CImeWordDict dict;
  dict.Init(kImeKeyboardLayout);
  EXPECT_FALSE(dict.IsAtok());
  EXPECT_EQ(dict.RegisterWord(kNoInputContext, "a", kNoun, "A"), 1);
  EXPECT_EQ(ime_.dictionary.words, (std::vector<RegisteredWord>{{"a", kNoun, "A"}}));
}

}  // namespace
