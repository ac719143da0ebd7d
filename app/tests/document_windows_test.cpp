// Documents opened and saved through the program's file dialog, opened
// again from the history and switched between through the document list,
// each dialog answered by keys as a user would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_ids.h"
#include "app/open_filters.h"
#include "app/reg_string_list.h"
#include "app/texts.h"
#include "dialogs/doc_list_dlg.h"
#include "dialogs/message_box_dlg.h"
#include "platform/combo_box.h"
#include "platform/imm.h"
#include "platform/input.h"
#include "platform/list_view.h"
#include "program_fixture.h"

namespace apptest {
namespace {

using namespace app_ids;
using speech_test::Hex;

// パス: the first word of the cancel template.
constexpr char kPass[] = "\x83\x70\x83\x58";
// レクソラ, the full-width space after it, and 文書 無し.
constexpr char kProductName[] = "\x83\x8C\x83\x4E\x83\x5C\x83\x89";
constexpr char kFullWidthSpace[] = "\x81\x40";
constexpr char kNoDocument[] = "\x95\xB6\x8F\x91 \x96\xB3\x82\xB5";
// ロード 開始, ロード 終わり
constexpr char kLoadStart[] = "\x83\x8D\x81\x5B\x83\x68 \x8A\x4A\x8E\x6E";
constexpr char kLoadEnd[] = "\x83\x8D\x81\x5B\x83\x68 \x8F\x49\x82\xED\x82\xE8";
// A document's title with the place of a caret at its start: "1の1の1".
std::string TitleAtStart(const std::string& title) {
  return title + " 1\x82\xCC" + "1\x82\xCC" + "1";
}
// What the file-dialog module says of a refused extension, as text and caption.
constexpr char kRefusedExtension[] =
    "\x8E\x77\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x8A\x67\x92\xA3\x8E\x71\x82\xCD\x8E\x67\x97\x70\x82"
    "\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81\x42";

class DocumentWindowsTest : public ProgramTest {
 protected:
  // The box the file-dialog module shows with its own caption, left with Enter.
  void AnswerModuleBox(const std::string& caption) {
    driver_.AnswerDialog(caption, [](platform::HWND) { Press(platform::VK_RETURN); });
  }
  // The document list, its entries as it shows them read, and the entry
  // `down` below the first taken with Enter.
  void AnswerDocumentList(int down = 0, std::vector<std::string>* names = nullptr,
                          std::string* caption = nullptr) {
    driver_.AnswerDialog(kDocListTemplateId, [down, names, caption](platform::HWND dialog) {
      const platform::HWND list = platform::GetDlgItem(dialog, kDocListViewId);
      if (caption != nullptr) *caption = platform::GetWindowText(dialog);
      const auto count = platform::SendMessage(list, platform::LVM_GETITEMCOUNT, 0, 0);
      for (int i = 0; names != nullptr && i < count; ++i) {
        char name[platform::MAX_PATH] = {};
        platform::LVITEMA item;
        item.pszText = name;
        item.cchTextMax = sizeof(name);
        platform::SendMessage(list, platform::LVM_GETITEMTEXT, static_cast<platform::WPARAM>(i),
                              reinterpret_cast<platform::LPARAM>(&item));
        names->push_back(name);
      }
      for (int i = 0; i < down; ++i) Press(platform::VK_DOWN);
      Press(platform::VK_RETURN);
    });
  }
  std::vector<std::string> History() {
    CRegStringList list(kRecentFileListValue, kSettingsKey, platform::HKEY_CURRENT_USER);
    list.Load();
    std::vector<std::string> entries;
    for (int at = 0; at < list.GetCount(); ++at) entries.emplace_back(list.GetAt(at).GetString());
    return entries;
  }
  // The program's own message box, answered with a key: Enter, or a
  // button's mnemonic ('Y', 'N').
  void AnswerMessage(platform::BYTE key) {
    driver_.AnswerDialog(kMessageBoxTemplateId, [key](platform::HWND) { Press(key); });
  }
  // What the program spoke from the `from`th text on, each in hex.
  std::vector<std::string> SpokenSince(size_t from) const {
    const std::vector<std::string> spoken = Spoken();
    return {spoken.begin() + static_cast<std::ptrdiff_t>(std::min(from, spoken.size())),
            spoken.end()};
  }
  static std::vector<std::string> Hexes(const std::vector<std::string>& texts) {
    std::vector<std::string> hexes;
    for (const std::string& text : texts) hexes.push_back(Hex(text));
    return hexes;
  }
  bool LastSpokenStartsWith(const std::string& text) {
    const std::vector<std::string> spoken = Spoken();
    const std::string start = Hex(text).substr(0, Hex(text).size() - 1);  // without its "]"
    return !spoken.empty() && spoken.back().rfind(start, 0) == 0;
  }
};

TEST_F(DocumentWindowsTest, OpenTakesTheChosenFileInPlaceOfTheDocument) {
  WriteFile(Home() / "chosen.txt", "chosen");
  ASSERT_TRUE(Start(""));
  AnswerFileName("C:\\chosen.txt");
  Command(ID_FILE_OPEN);
  ExpectAllAnswered();
  EXPECT_EQ(ChildCount(), 1);
  EXPECT_EQ(Text(), "chosen");
  EXPECT_EQ(ActiveDocument()->GetPathName(), "C:\\chosen.txt");
  EXPECT_EQ(History().front(), "C:\\chosen.txt");
}

// A file named the way the file dialog shows folders, the system's own, is
// the same document as when named on its drive: opening it again finds
// the window it is open in, and the history holds it once.
TEST_F(DocumentWindowsTest, AFileNamedAsTheSystemNamesItIsTheDocumentAlreadyOpen) {
  WriteFile(Home() / "chosen.txt", "chosen");
  ASSERT_TRUE(Start("\"C:\\chosen.txt\""));
  AnswerFileName((Home() / "chosen.txt").string());
  AnswerMessage(platform::VK_RETURN);  // "指定の文書は 現在 編集中です。"
  Command(ID_WINDOW_OPEN_KEEP);
  ExpectAllAnswered();
  EXPECT_EQ(ChildCount(), 1);
  EXPECT_EQ(History(), std::vector<std::string>{"C:\\chosen.txt"});
}

// Alt+F1 says the document's file as the system names it.
TEST_F(DocumentWindowsTest, TheFileNameIsReadAsTheSystemNamesIt) {
  WriteFile(Home() / "letter.txt", "letter");
  ASSERT_TRUE(Start("\"C:\\letter.txt\""));
  Command(ID_READ_FILE_NAME);
  ASSERT_FALSE(Spoken().empty());
  EXPECT_EQ(Spoken().back(), Hex((Home() / "letter.txt").string()));
}

TEST_F(DocumentWindowsTest, OpenKeepingAddsAWindowThatStartsInTheDocumentsFolder) {
  std::filesystem::create_directories(Home() / "work");
  WriteFile(Home() / "work" / "first.txt", "first");
  WriteFile(Home() / "work" / "second.txt", "second");
  ASSERT_TRUE(Start("\"C:\\work\\first.txt\""));
  // A bare name is looked for in the folder the dialog starts in.
  AnswerFileName("second.txt");
  Command(ID_WINDOW_OPEN_KEEP);
  ExpectAllAnswered();
  EXPECT_EQ(ChildCount(), 2);
  EXPECT_EQ(ActiveDocument()->GetPathName(), "C:\\work\\second.txt");
}

TEST_F(DocumentWindowsTest, CancelledOpenKeepsTheDocumentAndSaysSo) {
  WriteFile(Home() / "kept.txt", "kept");
  ASSERT_TRUE(Start("\"C:\\kept.txt\""));
  CancelFileDialog();
  Command(ID_FILE_OPEN);
  ExpectAllAnswered();
  EXPECT_EQ(ChildCount(), 1);
  EXPECT_EQ(Text(), "kept");
  EXPECT_TRUE(LastSpokenStartsWith(kPass));
}

TEST_F(DocumentWindowsTest, KeysReachTheDocumentAgainOnceAFileDialogIsGone) {
  WriteFile(Home() / "typed.txt", "");
  ASSERT_TRUE(Start("\"C:\\typed.txt\""));
  CancelFileDialog();
  Command(ID_FILE_OPEN);
  Type("a");
  AnswerFileName("C:\\typed.lxc");
  Command(ID_FILE_SAVE_AS);
  Type("b");
  ExpectAllAnswered();
  EXPECT_EQ(Text(), "ab");
}

// A writer who opens a document and types at once, faster than its window
// shows: the keys typed wait in the queue right behind the last key of the
// opening, and every one goes into the document and is heard once.
class TypeAheadTest;

struct TypeAheadCase {
  const char* name;
  // Opens an empty document from a program started on an empty new one,
  // the keys `ahead` queued right behind the key that opens it.
  void (*open)(TypeAheadTest& test, void (*ahead)());
};

class TypeAheadTest : public DocumentWindowsTest,
                      public ::testing::WithParamInterface<TypeAheadCase> {
 public:
  static void TypeBcd() {
    for (const platform::BYTE letter : {'B', 'C', 'D'}) Press(letter);
  }
  void OpenNew(void (*ahead)()) {
    platform::keybd_event(platform::VK_CONTROL, 0, 0, 0);
    Press('N');
    platform::keybd_event(platform::VK_CONTROL, 0, platform::KEYEVENTF_KEYUP, 0);
    ahead();
    TakeMessagesAsTheLoopDoes();
  }
  // The dialog's last key is Enter; the letters follow it.
  void OpenChosen(platform::UINT command, void (*ahead)()) {
    WriteFile(Home() / "empty.txt", "");
    driver_.AnswerDialog(platform::kFileChooserTemplate, [ahead](platform::HWND) {
      for (const char c : std::string("C:\\empty.txt"))
        platform::TypeCharacter(static_cast<uint8_t>(c));
      Press(platform::VK_RETURN);
      ahead();
    });
    MainFrame()->SendMessage(platform::WM_COMMAND, command, 0);
    TakeMessagesAsTheLoopDoes();
  }
  void OpenFromHistory(void (*ahead)()) {
    WriteFile(Home() / "empty.txt", "");
    app_->AddToRecentFileList("C:\\empty.txt");
    driver_.AnswerDialog(kDocListTemplateId, [ahead](platform::HWND) {
      Press(platform::VK_RETURN);
      ahead();
    });
    MainFrame()->SendMessage(platform::WM_COMMAND, ID_FILE_OPEN_RECENT, 0);
    TakeMessagesAsTheLoopDoes();
  }
};

constexpr TypeAheadCase kTypeAheadCases[] = {
    {"CtrlN", [](TypeAheadTest& t, void (*ahead)()) { t.OpenNew(ahead); }},
    {"TheFileDialog", [](TypeAheadTest& t, void (*ahead)()) { t.OpenChosen(ID_FILE_OPEN, ahead); }},
    {"TheFileDialogKeepingTheDocument",
     [](TypeAheadTest& t, void (*ahead)()) { t.OpenChosen(ID_WINDOW_OPEN_KEEP, ahead); }},
    {"TheHistory", [](TypeAheadTest& t, void (*ahead)()) { t.OpenFromHistory(ahead); }},
};

TEST_P(TypeAheadTest, KeysTypedRightAfterOpeningGoIntoTheDocumentAndAreHeardOnce) {
  ASSERT_TRUE(Start(""));
  if (platform::ImmGetOpenStatus(platform::ImmGetContext(platform::GetFocus()))) {
    Press(platform::VK_KANJI);
    TakeMessagesAsTheLoopDoes();
  }
  SetReaderStatus(kReaderSpeechSwitch.category, kReaderSpeechSwitch.item, 1);
  const size_t from = reader_.Calls().size();
  GetParam().open(*this, &TypeAheadTest::TypeBcd);
  ExpectAllAnswered();
  EXPECT_EQ(Text(), "bcd");
  const std::vector<std::string> calls = reader_.Calls();
  for (const char* letter : {"b", "c", "d"}) {
    EXPECT_EQ(std::count(calls.begin() + static_cast<std::ptrdiff_t>(from), calls.end(),
                         "VXTREchoTyped " + Hex(letter)),
              1)
        << letter;
  }
}

INSTANTIATE_TEST_SUITE_P(Openings, TypeAheadTest, testing::ValuesIn(kTypeAheadCases),
                         [](const testing::TestParamInfo<TypeAheadCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(DocumentWindowsTest, ABackupIsRefusedInTheOpenDialogWhichStaysOpen) {
  WriteFile(Home() / "note.bak", "old");
  WriteFile(Home() / "note.txt", "new");
  ASSERT_TRUE(Start(""));
  AnswerFileName("C:\\NOTE.BAK");
  AnswerModuleBox(kRefusedExtension);
  AnswerFileName("C:\\note.txt");
  Command(ID_FILE_OPEN);
  ExpectAllAnswered();
  EXPECT_EQ(Text(), "new");
}

TEST_F(DocumentWindowsTest, OpenDialogOffersTheProgramsTypesWithTheSettingsOwnFirst) {
  ASSERT_TRUE(Start(""));
  std::strcpy(app_->GetSettings().values.s_ExLoadFilter, "Memo|*.memo|");
  std::vector<std::string> types;
  driver_.AnswerDialog(platform::kFileChooserTemplate, [&types](platform::HWND dialog) {
    const platform::HWND list = platform::GetDlgItem(dialog, platform::kChooserTypes);
    const auto count = platform::SendMessage(list, platform::CB_GETCOUNT, 0, 0);
    for (platform::LRESULT at = 0; at < count; ++at) {
      char text[128] = {};
      platform::SendMessage(list, platform::CB_GETLBTEXT, static_cast<platform::WPARAM>(at),
                            reinterpret_cast<platform::LPARAM>(text));
      types.emplace_back(text);
    }
    Press(platform::VK_ESCAPE);
  });
  Command(ID_FILE_OPEN);
  ExpectAllAnswered();
  ASSERT_EQ(types.size(), 10u);
  EXPECT_EQ(types[0], "Memo");
  // 標準文書(*.lxc,*.lxb,*.lxa,*.txt), then 全てのファイル; HTML形式 last.
  EXPECT_EQ(types[1], "\x95\x57\x8F\x80\x95\xB6\x8F\x91(*.lxc,*.lxb,*.lxa,*.txt)");
  EXPECT_EQ(types[2], "\x91\x53\x82\xC4\x82\xCC\x83\x74\x83\x40\x83\x43\x83\x8B");
  EXPECT_EQ(types[9], "HTML\x8C\x60\x8E\xAE");
}

TEST(OpenFilters, BothHtmlExtensionsAreOneTypeAndTheDiskOffersEveryFileFirst) {
  const std::string html = "HTML\x8C\x60\x8E\xAE|*.html;*.htm||";
  const std::string filter = DefaultOpenFilter(nullptr);
  EXPECT_EQ(filter.substr(filter.size() - html.size()), html);
  const std::string disk = RemovableDiskOpenFilter();
  EXPECT_EQ(disk.rfind("\x91\x53\x82\xC4\x82\xCC\x83\x74\x83\x40\x83\x43\x83\x8B|*.*|", 0), 0u);
  EXPECT_EQ(disk.size(), filter.size());
}

TEST_F(DocumentWindowsTest, TheTemplateCollectionIsTitledByItsMenuAndOpensUntitled) {
  std::filesystem::create_directories(Home() / "templates");
  WriteFile(Home() / "templates" / "letter.txt", "Dear");
  ASSERT_TRUE(Start(""));
  std::strcpy(app_->GetSettings().values.i_TemplateDir, "C:\\templates\\");
  std::string name;
  std::string title;
  ReadFileDialog(&name, &title);
  Command(ID_TEMPLATE_COLLECTION);
  ExpectAllAnswered();
  EXPECT_EQ(title, app_->GetMenuItemText(ID_TEMPLATE_COLLECTION, 0).GetString());
  EXPECT_FALSE(title.empty());
  AnswerFileName("letter.txt");
  Command(ID_TEMPLATE_COLLECTION);
  ExpectAllAnswered();
  EXPECT_EQ(Text(), "Dear");
  EXPECT_EQ(ActiveDocument()->GetPathName(), "");
  EXPECT_EQ(ActiveDocument()->GetTitle(), "letter");
}

TEST_F(DocumentWindowsTest, SaveAsWritesTheChosenNameAndARefusedTypeIsAskedAgain) {
  WriteFile(Home() / "draft.txt", "draft");
  ASSERT_TRUE(Start("\"C:\\draft.txt\""));
  Type("new ");
  std::string proposed;
  driver_.AnswerDialog(platform::kFileChooserTemplate, [&proposed](platform::HWND dialog) {
    char text[platform::MAX_PATH] = {};
    platform::GetDlgItemText(dialog, platform::kChooserName, text, sizeof(text));
    proposed = text;
    Press(platform::VK_END);
    Press(platform::VK_HOME, true);
    for (const char c : std::string("C:\\draft.doc")) platform::TypeCharacter(c);
    Press(platform::VK_RETURN);
  });
  AnswerModuleBox(kRefusedExtension);
  AnswerFileName("C:\\draft.lxc");
  Command(ID_FILE_SAVE_AS);
  ExpectAllAnswered();
  EXPECT_EQ(proposed, "draft.txt");
  EXPECT_FALSE(std::filesystem::exists(Home() / "draft.doc"));
  ASSERT_TRUE(std::filesystem::exists(Home() / "draft.lxc"));
  EXPECT_EQ(ActiveDocument()->GetPathName(), "C:\\draft.lxc");
  EXPECT_FALSE(ActiveDocument()->IsModified());
  EXPECT_EQ(History().front(), "C:\\draft.lxc");
  EXPECT_EQ(ReadFile(Home() / "draft.txt"), "draft");
}

// A new document's save dialog says, as it comes up, where the document
// will go: the folder with its label, named as the user knows it on this
// system (the home folder), never by the program's drive "C:".
TEST_F(DocumentWindowsTest, TheSaveDialogReadsItsFolderWithItsLabelAsTheSystemNamesIt) {
  ASSERT_TRUE(Start(""));
  SetReaderStatus(kReaderSpeechSwitch.category, kReaderSpeechSwitch.item, 1);
  const size_t from = reader_.Calls().size();
  std::string shown;
  driver_.AnswerDialog(platform::kFileChooserTemplate, [&shown](platform::HWND dialog) {
    shown = platform::GetWindowText(platform::GetDlgItem(dialog, platform::kChooserFolderText));
    Press(platform::VK_ESCAPE);
  });
  Command(ID_FILE_SAVE_AS);
  ExpectAllAnswered();
  EXPECT_EQ(shown, Home().string());
  const std::vector<std::string> calls = reader_.Calls();
  const auto read =
      std::find_if(calls.begin() + static_cast<std::ptrdiff_t>(from), calls.end(),
                   [](const std::string& line) { return line.rfind("VXTRReadWindow ", 0) == 0; });
  ASSERT_NE(read, calls.end());
  // "名前を付けて保存 ダイアログ 場所(I): ", the folder, " 保存ファイル名 エディット 新規"
  EXPECT_EQ(*read, "VXTRReadWindow " +
                       Hex("\x96\xBC\x91\x4F\x82\xF0\x95\x74\x82\xAF\x82\xC4\x95\xDB\x91\xB6 "
                           "\x83\x5F\x83\x43\x83\x41\x83\x8D\x83\x4F \x8F\xEA\x8F\x8A(I): " +
                           Home().string() +
                           " \x95\xDB\x91\xB6\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC "
                           "\x83\x47\x83\x66\x83\x42\x83\x62\x83\x67 \x90\x56\x8B\x4B") +
                       " 0");
}

TEST_F(DocumentWindowsTest, ARefusedExtensionOfTheDocumentAsksForANameWithoutIt) {
  ASSERT_TRUE(Start(""));
  Type("x");
  AnswerBox(platform::IDOK);  // "this type cannot be written"
  std::string name;
  std::string title;
  ReadFileDialog(&name, &title);
  EXPECT_FALSE(ActiveDocument()->DoSave("C:\\report.doc", true));
  driver_.RunUntilIdle();
  ExpectAllAnswered();
  EXPECT_EQ(name, "report");
  EXPECT_TRUE(ActiveDocument()->IsModified());
  EXPECT_TRUE(LastSpokenStartsWith(kPass));
}

TEST_F(DocumentWindowsTest, SavingUnderANameAnotherWindowHasOpenIsRefused) {
  WriteFile(Home() / "taken.txt", "taken");
  ASSERT_TRUE(Start("\"C:\\taken.txt\""));
  Command(ID_WINDOW_NEW_KEEP);
  ASSERT_EQ(ChildCount(), 2);
  Type("other");
  AnswerFileName("C:\\taken.txt");
  // 名前を付けて保存: the chooser asks whether to replace the file.
  AnswerModuleBox("\x96\xBC\x91\x4F\x82\xF0\x95\x74\x82\xAF\x82\xC4\x95\xDB\x91\xB6");
  AnswerBox(platform::IDOK);  // "open in another window"
  Command(ID_FILE_SAVE_AS);
  ExpectAllAnswered();
  EXPECT_EQ(ReadFile(Home() / "taken.txt"), "taken");
  EXPECT_TRUE(ActiveDocument()->IsModified());
  EXPECT_EQ(ActiveDocument()->GetPathName(), "");
}

TEST_F(DocumentWindowsTest, HistoryOpensTheChosenEntryAndPutsItFirst) {
  WriteFile(Home() / "older.txt", "older");
  WriteFile(Home() / "newer.txt", "newer");
  ASSERT_TRUE(Start(""));
  app_->AddToRecentFileList("C:\\older.txt");
  app_->AddToRecentFileList("C:\\newer.txt");
  std::vector<std::string> names;
  std::string caption;
  AnswerDocumentList(1, &names, &caption);
  Command(ID_FILE_OPEN_RECENT);
  ExpectAllAnswered();
  EXPECT_EQ(names, (std::vector<std::string>{"newer.txt", "older.txt"})) << "the latest first";
  EXPECT_EQ(caption, "\x97\x9A\x97\xF0\x82\xA9\x82\xE7\x93\xC7\x82\xDD\x8D\x9E\x82\xDD");
  EXPECT_EQ(Text(), "older");
  EXPECT_EQ(History(), (std::vector<std::string>{"C:\\older.txt", "C:\\newer.txt"}));
}

// The changes are asked about once, as the history opens over them: the
// window they were declined in goes without asking again, and nothing of
// them reaches the file.
TEST_F(DocumentWindowsTest, OpeningFromTheHistoryOverChangesAsksAboutThemOnce) {
  WriteFile(Home() / "draft.txt", "draft");
  WriteFile(Home() / "other.txt", "other");
  ASSERT_TRUE(Start("\"C:\\draft.txt\""));
  app_->AddToRecentFileList("C:\\other.txt");
  app_->AddToRecentFileList("C:\\draft.txt");
  Type("x");
  AnswerBox(platform::IDNO);  // "save the changes?"
  AnswerDocumentList(1);
  Command(ID_FILE_OPEN_RECENT);
  ExpectAllAnswered();
  EXPECT_EQ(ChildCount(), 1);
  EXPECT_EQ(Text(), "other");
  EXPECT_EQ(ReadFile(Home() / "draft.txt"), "draft");
}

TEST_F(DocumentWindowsTest, AnEmptyHistoryIsToldAndNothingOpens) {
  ASSERT_TRUE(Start(""));
  AnswerMessage(platform::VK_RETURN);  // "no history"
  Command(ID_FILE_OPEN_RECENT);
  ExpectAllAnswered();
  EXPECT_EQ(ChildCount(), 1);
  EXPECT_TRUE(LastSpokenStartsWith(kPass));
}

TEST_F(DocumentWindowsTest, AFileGoneFromTheHistoryIsOfferedForRemoval) {
  struct Case {
    platform::BYTE key;
    std::vector<std::string> left;
  };
  for (const Case& c : {Case{'Y', {"C:\\here.txt"}}, Case{'N', {"C:\\gone.txt", "C:\\here.txt"}}}) {
    SCOPED_TRACE(c.key);
    WriteFile(Home() / "here.txt", "here");
    ASSERT_TRUE(Start(""));
    app_->AddToRecentFileList("C:\\here.txt");
    app_->AddToRecentFileList("C:\\gone.txt");
    // A question answered earlier must not keep the offer away.
    app_->GetSettings().openContinues = 0;
    AnswerDocumentList();
    AnswerBox(platform::IDOK);  // the open's own failure
    AnswerMessage(c.key);       // "remove it from the history?"
    Command(ID_FILE_OPEN_RECENT);
    ExpectAllAnswered();
    EXPECT_EQ(History(), c.left);
    EXPECT_EQ(ChildCount(), 1);
    Quit();
    Registry().DeleteValue(kUser, kSettingsKey, kRecentFileListValue);
  }
}

TEST_F(DocumentWindowsTest, SwitchingListsTheOpenDocumentsAndActivatesTheChosenOne) {
  WriteFile(Home() / "first.txt", "first");
  ASSERT_TRUE(Start("\"C:\\first.txt\""));
  framework::CMDIChildWnd* first = MainFrame()->MDIGetActive();
  Command(ID_WINDOW_NEW_KEEP);
  const std::string untitled(ActiveDocument()->GetTitle());
  std::vector<std::string> names;
  std::string caption;
  AnswerDocumentList(1, &names, &caption);
  Command(ID_WINDOW_SWITCH);
  ExpectAllAnswered();
  EXPECT_EQ(names, (std::vector<std::string>{untitled, "first.txt"}))
      << "the active document first; a new one by its title";
  EXPECT_EQ(caption, "\x95\xB6\x8F\x91\x90\xD8\x91\xD6");  // 文書切替
  EXPECT_EQ(MainFrame()->MDIGetActive(), first);
  const std::vector<std::string> spoken = Spoken();
  EXPECT_NE(std::find(spoken.begin(), spoken.end(), Hex("\x90\xD8\x91\xD6")), spoken.end())
      << "切替";
  EXPECT_TRUE(LastSpokenStartsWith("first.txt")) << "then the window's title";
}

TEST_F(DocumentWindowsTest, SwitchingToTheCurrentDocumentOrCancellingStaysAndSaysSo) {
  ASSERT_TRUE(Start(""));
  Command(ID_WINDOW_NEW_KEEP);
  framework::CMDIChildWnd* active = MainFrame()->MDIGetActive();
  const std::string title(ActiveDocument()->GetTitle());
  AnswerDocumentList(0);
  Command(ID_WINDOW_SWITCH);
  EXPECT_EQ(MainFrame()->MDIGetActive(), active);
  EXPECT_TRUE(LastSpokenStartsWith(title)) << "the document's title, as the window was";
  driver_.AnswerDialog(kDocListTemplateId, [](platform::HWND) { Press(platform::VK_ESCAPE); });
  Command(ID_WINDOW_SWITCH);
  ExpectAllAnswered();
  EXPECT_EQ(MainFrame()->MDIGetActive(), active);
  EXPECT_TRUE(LastSpokenStartsWith(kPass));
}

// While the first window is made nothing has gone: the user hears the
// program's name, the loading of a named file, then the document's
// title once as its window becomes active, and the program's.
TEST_F(DocumentWindowsTest, AStartSaysTheDocumentOnceAndNeverThatThereIsNone) {
  struct Case {
    const char* commandLine;
    bool loads;
  };
  WriteFile(Home() / "start.txt", "start");
  for (const Case& start : {Case{"", false}, Case{"\"C:\\start.txt\"", true}}) {
    SCOPED_TRACE(start.commandLine);
    const size_t from = Spoken().size();
    ASSERT_TRUE(Start(start.commandLine));
    ASSERT_NE(ActiveDocument(), nullptr);
    const std::string title(ActiveDocument()->GetTitle());
    std::vector<std::string> expected{kProductName, kFullWidthSpace};
    if (start.loads) expected.insert(expected.end(), {kLoadStart, kLoadEnd});
    expected.insert(expected.end(), {TitleAtStart(title), std::string(kProductName) + " " + title});
    EXPECT_EQ(SpokenSince(from), Hexes(expected));
    Quit();
  }
}

// Closing the last window says once that no document is left; a window
// made after that, or left active when another closes, says its title.
TEST_F(DocumentWindowsTest, ClosingTheLastWindowSaysOnceThatNoDocumentIsLeft) {
  WriteFile(Home() / "last.txt", "last");
  ASSERT_TRUE(Start("\"C:\\last.txt\""));
  size_t from = Spoken().size();
  Command(ID_WINDOW_CLOSE);
  ASSERT_EQ(ChildCount(), 0);
  EXPECT_EQ(SpokenSince(from), Hexes({kNoDocument}));

  from = Spoken().size();
  Command(ID_FILE_NEW);
  ASSERT_EQ(ChildCount(), 1);
  const std::string first(ActiveDocument()->GetTitle());
  EXPECT_EQ(SpokenSince(from), Hexes({TitleAtStart(first)}));

  Command(ID_WINDOW_NEW_KEEP);
  ASSERT_EQ(ChildCount(), 2);
  from = Spoken().size();
  Command(ID_WINDOW_CLOSE);
  ASSERT_EQ(ChildCount(), 1);
  EXPECT_EQ(SpokenSince(from), Hexes({TitleAtStart(first)}))
      << "the window left active says its title";
}

}  // namespace
}  // namespace apptest
