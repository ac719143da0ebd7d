// The page-style store worked by keys: what each choice enables and makes
// the default, the codes it answers, deleting, a file that cannot be
// written; and the whole chain from the page setup through the advanced
// settings and the store to the input box and the message boxes, with
// what the reader was given to say.
#include "dialogs/page_style_store_dlg.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/advanced_page_setup_dlg.h"
#include "dialogs/input_dlg.h"
#include "dialogs/message_box_dlg.h"
#include "dialogs/page_setup_dlg.h"
#include "dialogs/user_data_folder.h"
#include "page_dialogs_test_support.h"
#include "platform/button.h"
#include "platform/combo_box.h"
#include "platform/dialog.h"
#include "platform/list_box.h"
#include "platform/tests/permission_checks.h"
#include "platform/window.h"

namespace {

using namespace platform;
using page_dialogs_test::FocusItem;
using page_dialogs_test::PressButton;
using page_dialogs_test::Sjis;
using page_dialogs_test::TypeAll;

// Enabled state of the Load (IDOK), Store and Delete buttons plus the default button id, compared
// as one value in the expectations.
struct ButtonState {
  bool load = false;
  bool store = false;
  bool remove = false;
  int defaultId = 0;
  // Defaulted equality lets EXPECT_EQ compare whole states and vectors of them.
  bool operator==(const ButtonState&) const = default;
};

// DM_GETDEFID returns the default id in the low word and a flag in the high word, hence the 0xFFFF
// mask.
ButtonState StateOf(HWND dialog) {
  return {IsWindowEnabled(GetDlgItem(dialog, IDOK)),
          IsWindowEnabled(GetDlgItem(dialog, kRegisterStyleButtonId)),
          IsWindowEnabled(GetDlgItem(dialog, kDeleteStyleButtonId)),
          static_cast<int>(SendMessage(dialog, DM_GETDEFID, 0, 0) & 0xFFFF)};
}

std::string SelectedStyle(HWND dialog) {
  const HWND list = GetDlgItem(dialog, kStyleListBoxId);
  const auto index = SendMessage(list, LB_GETCURSEL, 0, 0);
  // Names are cut to 63 bytes, so 128 bytes hold them and the two special entries.
  char text[128] = {};
  SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return text;
}

class PageStyleStoreTest : public page_dialogs_test::PageDialogTest {
 protected:
  // Each test first checks that the store's dialog template passes the template check with no
  // findings.
  PageStyleStoreTest() { EXPECT_TRUE(CheckDialogTemplate(PageStyleStoreTemplate()).empty()); }

  // StylesPath is the platform form of the file that FileText reads through the host folder; the
  // tests write through one and read through the other.
  std::string StylesPath() const { return userFolder_ + "\\vuzuderi.ini"; }
  std::string FileText() const {
    std::ifstream file(hostFolder_ + "/vuzuderi.ini", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  // Stores styles of the given names, each a copy of `style`.
  void StoreStyles(const std::vector<std::string>& names, const PageSetupRecord& style) {
    CPageStyleList list;
    // Goes through CPageStyleList directly, so the styles are on disk before any dialog opens.
    list.Load(StylesPath().c_str());
    for (const std::string& name : names) list.AddStyle(name.c_str(), style);
    list.Save(StylesPath().c_str());
  }

  // Queues a reply for the next dialog opened from the given template; replies are used in the
  // order queued.
  void Answer(int32_t templateId, std::function<void(HWND)> answer) {
    driver_.AnswerDialog(templateId, std::move(answer));
  }
  // Fails when a dialog opened that did not match the next queued reply, or when a queued reply
  // was never used.
  void ExpectAllAnswered() {
    EXPECT_TRUE(driver_.mismatch().empty()) << driver_.mismatch();
    EXPECT_EQ(driver_.pendingAnswers(), 0u);
  }
};

TEST_F(PageStyleStoreTest, EachChoiceEnablesItsButtonsAndMakesItsDefault) {
  // With two stored styles the list holds One, Two, the factory setting and a new-style entry, in
  // that order.
  StoreStyles({"One", "Two"}, page_.record);
  std::vector<std::pair<std::string, ButtonState>> seen;
  // Each reply records the chosen entry and its buttons, then Space in the list leaves the next
  // entry chosen, as the expected list shows.
  for (int step = 0; step < 4; ++step) {
    Answer(kPageStyleStoreTemplateId, [&](HWND dialog) {
      seen.emplace_back(SelectedStyle(dialog), StateOf(dialog));
      FocusItem(dialog, kStyleListBoxId);
      TypeAll({{VK_SPACE}});
    });
  }
  // The fifth reply cancels: Escape gives IDCANCEL with code 0.
  Answer(kPageStyleStoreTemplateId, [](HWND) { TypeAll({{VK_ESCAPE}}); });
  CPageStyleStoreDlg dialog;
  int code = -1;
  EXPECT_EQ(dialog.Run(code), IDCANCEL);
  EXPECT_EQ(code, 0);
  ExpectAllAnswered();
  // A named style enables all three buttons with Load as default; the factory setting can only be
  // loaded; the new entry can only be stored, and Store becomes the default so Enter stores.
  const std::vector<std::pair<std::string, ButtonState>> expected = {
      {"One", {true, true, true, IDOK}},
      {"Two", {true, true, true, IDOK}},
      {Sjis("出荷時の設定"), {true, false, false, IDOK}},
      {Sjis("新しい設定を作成する"), {false, true, false, kRegisterStyleButtonId}},
  };
  EXPECT_EQ(seen, expected);
}

TEST_F(PageStyleStoreTest, TheChoiceIsAnsweredAsACode) {
  // Each case says whether "One" is stored first, which replies to queue, and the expected return,
  // code and chosen name.
  const struct {
    const char* what;
    bool stored;
    std::function<void(MessageDriver&)> answer;
    int result;
    int code;
    const char* chosen;
  } cases[] = {
      {"Enter on the factory setting loads it", false,
       [](MessageDriver& t) {
         // With nothing stored the first entry chosen is the factory setting, so Enter loads it as
         // kStoreLoad | kStoreSpecial with no chosen name.
         t.AnswerDialog(kPageStyleStoreTemplateId, [](HWND dialog) {
           FocusItem(dialog, kStyleListBoxId);
           TypeAll({{VK_RETURN}});
         });
       },
       1, kStoreLoad | kStoreSpecial, ""},
      {"Enter on a new style registers it", false,
       [](MessageDriver& t) {
         t.AnswerDialog(kPageStyleStoreTemplateId, [](HWND dialog) {
           FocusItem(dialog, kStyleListBoxId);
           // Space moves to the new-style entry, where Enter presses the default Store button.
           TypeAll({{VK_SPACE}});
         });
         t.AnswerDialog(kPageStyleStoreTemplateId, [](HWND) { TypeAll({{VK_RETURN}}); });
       },
       1, kStoreRegister | kStoreSpecial, ""},
      {"a stored style loaded", true,
       [](MessageDriver& t) {
         // With "One" stored it is chosen first; Load gives kStoreLoad | kStoreNamed and reports
         // its name.
         t.AnswerDialog(kPageStyleStoreTemplateId, [](HWND dialog) { PressButton(dialog, IDOK); });
       },
       1, kStoreLoad | kStoreNamed, "One"},
      {"a stored style overwritten", true,
       [](MessageDriver& t) {
         t.AnswerDialog(kPageStyleStoreTemplateId,
                        [](HWND dialog) { PressButton(dialog, kRegisterStyleButtonId); });
         // Storing over a named style asks first; Enter confirms and the code is kStoreRegister |
         // kStoreNamed.
         t.AnswerDialog(kMessageBoxTemplateId, [](HWND) { TypeAll({{VK_RETURN}}); });
       },
       1, kStoreRegister | kStoreNamed, "One"},
      {"overwriting refused", true,
       [](MessageDriver& t) {
         t.AnswerDialog(kPageStyleStoreTemplateId,
                        [](HWND dialog) { PressButton(dialog, kRegisterStyleButtonId); });
         // Escape on the question returns to the store instead of ending it, so another Escape is
         // needed, giving IDCANCEL and code 0.
         t.AnswerDialog(kMessageBoxTemplateId, [](HWND) { TypeAll({{VK_ESCAPE}}); });
         t.AnswerDialog(kPageStyleStoreTemplateId, [](HWND) { TypeAll({{VK_ESCAPE}}); });
       },
       IDCANCEL, 0, ""},
  };
  for (const auto& c : cases) {
    // Each case starts with no style file, so earlier cases leave nothing behind.
    std::filesystem::remove(hostFolder_ + "/vuzuderi.ini");
    if (c.stored) StoreStyles({"One"}, page_.record);
    c.answer(driver_);
    CPageStyleStoreDlg dialog;
    int code = -1;
    EXPECT_EQ(dialog.Run(code), c.result) << c.what;
    EXPECT_EQ(code, c.code) << c.what;
    EXPECT_EQ(dialog.GetChosenName(), c.chosen) << c.what;
    ExpectAllAnswered();
  }
}

TEST_F(PageStyleStoreTest, DeletingTheLastStyleLeavesTheFactorySettingChosen) {
  StoreStyles({"One"}, page_.record);
  std::string question;
  std::string selected;
  ButtonState state;
  // Delete asks for confirmation with the style's name in the question.
  Answer(kPageStyleStoreTemplateId, [](HWND dialog) { PressButton(dialog, kDeleteStyleButtonId); });
  Answer(kMessageBoxTemplateId, [&](HWND box) {
    question = GetWindowText(GetDlgItem(box, kMessageBoxTextId));
    TypeAll({{VK_RETURN}});
  });
  // After the last style is deleted the choice falls on the factory setting, so only Load stays
  // enabled.
  Answer(kPageStyleStoreTemplateId, [&](HWND dialog) {
    selected = SelectedStyle(dialog);
    state = StateOf(dialog);
    TypeAll({{VK_ESCAPE}});
  });
  {
    // The dialog is destroyed at the end of this scope, which writes the emptied list; the file
    // then holds no text.
    CPageStyleStoreDlg dialog;
    int code = -1;
    EXPECT_EQ(dialog.Run(code), IDCANCEL);
  }
  ExpectAllAnswered();
  EXPECT_EQ(question, Sjis("One を削除します。よろしいですか？"));
  EXPECT_EQ(selected, Sjis("出荷時の設定"));
  EXPECT_EQ(state, (ButtonState{true, false, false, IDOK}));
  EXPECT_EQ(FileText(), "") << "written when the dialog goes";
}

TEST_F(PageStyleStoreTest, StylesThatCannotBeWrittenAreSaidAndKept) {
  // The user data folder points at a folder that does not exist, so the style file there cannot be
  // written.
  SetUserDataFolder((userFolder_ + "\\missing").c_str());
  std::string message;
  Answer(kPageStyleStoreTemplateId, [](HWND dialog) {
    FocusItem(dialog, kStyleListBoxId);
    TypeAll({{VK_SPACE}});
  });
  // Space then Enter choose the new entry and store, so Run answers 1; the name is then given
  // through AddNew instead of an input box.
  Answer(kPageStyleStoreTemplateId, [](HWND) { TypeAll({{VK_RETURN}}); });
  Answer(kMessageBoxTemplateId, [&](HWND box) {
    message = GetWindowText(GetDlgItem(box, kMessageBoxTextId));
    TypeAll({{VK_RETURN}});
  });
  CPageStyleStoreDlg dialog;
  int code = 0;
  EXPECT_EQ(dialog.Run(code), 1);
  // AddNew succeeds in memory; SaveStyles then fails and shows the failure message, which the
  // queued message-box reply reads.
  EXPECT_EQ(dialog.AddNew("New", page_.record), 1);
  dialog.SaveStyles();
  ExpectAllAnswered();
  EXPECT_EQ(message, Sjis("ページ設定を保存できませんでした。"));
  // Once the folder exists, a second SaveStyles writes the changes the failed one kept.
  std::filesystem::create_directory(hostFolder_ + "/missing");
  dialog.SaveStyles();
  CPageStyleList list;
  ASSERT_NE(list.Load((userFolder_ + "\\missing\\vuzuderi.ini").c_str()), 0)
      << "closing again wrote the kept changes";
  EXPECT_EQ(list.GetNameAt(0), "New");
}

// A page-style file of very many styles (years of them, or a file made
// by another program) opens the store in time that follows its size.
TEST_F(PageStyleStoreTest, AFileOfManyStylesOpensTheStoreAtOnce) {
  // The styles are formatted straight into the file, so only opening the store is timed.
  constexpr int kStyles = 2000;
  constexpr auto kBound = std::chrono::seconds(10);
  std::vector<std::unique_ptr<PageStyle>> owned;
  std::vector<PageStyle*> styles;
  for (int index = 0; index < kStyles; ++index) {
    owned.push_back(std::make_unique<PageStyle>());
    std::snprintf(owned.back()->name, sizeof owned.back()->name, "Style%d", index);
    // Chars takes the index, so each style's layout differs; 2000 fits in uint16_t.
    owned.back()->blocks.layout.Chars = static_cast<uint16_t>(index);
    styles.push_back(owned.back().get());
  }
  std::ofstream(hostFolder_ + "/vuzuderi.ini", std::ios::binary) << FormatPageStyles(styles);
  int listed = 0;
  Answer(kPageStyleStoreTemplateId, [&](HWND dialog) {
    listed = static_cast<int>(SendMessage(GetDlgItem(dialog, kStyleListBoxId), LB_GETCOUNT, 0, 0));
    TypeAll({{VK_ESCAPE}});
  });
  // The clock covers building, opening, listing and cancelling the store.
  const auto start = std::chrono::steady_clock::now();
  CPageStyleStoreDlg dialog;
  int code = 0;
  EXPECT_EQ(dialog.Run(code), IDCANCEL);
  EXPECT_LT(std::chrono::steady_clock::now() - start, kBound);
  ExpectAllAnswered();
  // Two entries beyond the stored styles: the factory setting and the new-style entry.
  EXPECT_EQ(listed, kStyles + 2) << "every style, the factory setting and a new one";
  PageSetupBlocks last;
  // After cancelling nothing is chosen, so LoadChosen answers 0.
  EXPECT_EQ(dialog.LoadChosen(last.record), 0) << "nothing chosen";
}

// A style stored from the advanced settings into a folder that takes no
// file: the failure is said once, when the store is done with.
TEST_F(PageStyleStoreTest, AStyleThatCannotBeWrittenFromTheChainIsSaidOnce) {
  // The chain runs from the page setup to the advanced settings and on to the store.
  SetUserDataFolder((userFolder_ + "\\missing").c_str());
  std::vector<std::string> messages;
  Answer(kPageSetupTemplateId, [](HWND dialog) { PressButton(dialog, kAdvancedButtonId); });
  Answer(kAdvancedPageSetupTemplateId,
         [](HWND dialog) { PressButton(dialog, kStoreStylesButtonId); });
  Answer(kPageStyleStoreTemplateId, [](HWND dialog) {
    FocusItem(dialog, kStyleListBoxId);
    // End chooses the last entry, the new-style one, and Enter stores it, which asks for a name in
    // the input box.
    TypeAll({{VK_END}});
  });
  Answer(kPageStyleStoreTemplateId, [](HWND) { TypeAll({{VK_RETURN}}); });
  Answer(kInputBoxTemplateId, [](HWND box) {
    SetWindowText(GetDlgItem(box, kInputBoxEditId), "New");
    PressButton(box, IDOK);
  });
  // Only one message-box reply is queued; a second failure message would open a dialog with no
  // reply and be reported by ExpectAllAnswered.
  Answer(kMessageBoxTemplateId, [&](HWND box) {
    messages.push_back(GetWindowText(GetDlgItem(box, kMessageBoxTextId)));
    TypeAll({{VK_RETURN}});
  });
  Answer(kAdvancedPageSetupTemplateId, [](HWND dialog) { PressButton(dialog, IDCANCEL); });
  Answer(kPageSetupTemplateId, [](HWND dialog) { PressButton(dialog, IDCANCEL); });
  {
    CPageSetupDlg dialog;
    // No printer, port or callback is given; each level is then cancelled.
    EXPECT_EQ(dialog.Run(page_.record, nullptr, nullptr, nullptr), IDCANCEL);
  }
  ExpectAllAnswered();
  EXPECT_EQ(messages, std::vector<std::string>{Sjis("ページ設定を保存できませんでした。")});
}

// A page-style file that is there but cannot be read: its permissions
// (as a user meets them), or a folder in its place. Opening the store
// says so, once; no style can be stored or deleted, so the file is never
// written over, and nothing more is said as the store goes.
TEST_F(PageStyleStoreTest, AFileThatCannotBeReadIsSaidOnceAndNeverWrittenOver) {
  // The file is made unreadable two ways: a stored file with every permission removed, or a folder
  // standing in its place.
  const std::string file = hostFolder_ + "/vuzuderi.ini";
  struct Case {
    const char* name;
    std::function<void()> make;
    bool folder;
  };
  const Case cases[] = {
      {"its permissions",
       [&] {
         StoreStyles({"One", "Two"}, page_.record);
         std::filesystem::permissions(file, std::filesystem::perms::none);
       },
       false},
      {"a folder", [&] { std::filesystem::create_directory(file); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // remove_all clears either form left by the previous case.
    std::filesystem::remove_all(file);
    c.make();
    // The original text is read by granting owner read for a moment and taking it away again, so
    // the store later meets the unreadable file.
    const std::string before = c.folder ? "" : [&] {
      std::filesystem::permissions(file, std::filesystem::perms::owner_read);
      const std::string text = FileText();
      std::filesystem::permissions(file, std::filesystem::perms::none);
      return text;
    }();
    std::vector<std::string> messages;
    ButtonState onNew;
    Answer(kPageSetupTemplateId, [](HWND dialog) { PressButton(dialog, kAdvancedButtonId); });
    Answer(kAdvancedPageSetupTemplateId,
           [](HWND dialog) { PressButton(dialog, kStoreStylesButtonId); });
    // The one expected message, about the unreadable file, is queued ahead of the store's replies
    // because it appears as the store opens.
    Answer(kMessageBoxTemplateId, [&](HWND box) {
      messages.push_back(GetWindowText(GetDlgItem(box, kMessageBoxTextId)));
      TypeAll({{VK_RETURN}});
    });
    Answer(kPageStyleStoreTemplateId, [&](HWND dialog) {
      FocusItem(dialog, kStyleListBoxId);
      TypeAll({{VK_END}});
      // With the new entry chosen, Store and Delete must both be disabled.
      onNew = StateOf(dialog);
    });
    Answer(kPageStyleStoreTemplateId, [](HWND dialog) {
      // Enter and a direct press of Store are both tried; neither may store anything, as the
      // single message and the unchanged file show.
      TypeAll({{VK_RETURN}});
      PressButton(dialog, kRegisterStyleButtonId);
    });
    Answer(kPageStyleStoreTemplateId, [](HWND) { TypeAll({{VK_ESCAPE}}); });
    Answer(kAdvancedPageSetupTemplateId, [](HWND dialog) { PressButton(dialog, IDCANCEL); });
    Answer(kPageSetupTemplateId, [](HWND dialog) { PressButton(dialog, IDCANCEL); });
    {
      // The permission bits are applied as a user meets them for the length of the run.
      const ScopedPermissionChecks asAUser;
      CPageSetupDlg dialog;
      EXPECT_EQ(dialog.Run(page_.record, nullptr, nullptr, nullptr), IDCANCEL);
    }
    ExpectAllAnswered();
    EXPECT_EQ(messages, std::vector<std::string>{
                            Sjis("ページ設定ファイルを読み込めません。 \n\nページ設定の登録と削除は"
                                 "できません。")});
    EXPECT_FALSE(onNew.store);
    EXPECT_FALSE(onNew.remove);
    EXPECT_EQ(std::filesystem::is_directory(file), c.folder);
    if (!c.folder) {
      // The file keeps no permissions and its text is unchanged.
      EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms::none);
      std::filesystem::permissions(file, std::filesystem::perms::owner_read);
      EXPECT_EQ(FileText(), before);
    }
  }
}

// From the page setup, the advanced settings and the store: a refused
// name, then a new style stored; in the next run it is loaded, said, and
// the page setup finds its paper turned.
TEST_F(PageStyleStoreTest, AStyleIsStoredThroughTheWholeChainAndRecalledNextTime) {
  std::string refusal;
  std::string prompt;
  // toStore queues the replies that reach the input box through the chain, records its prompt and
  // types the given name.
  const auto toStore = [&](const char* name) {
    Answer(kPageSetupTemplateId, [](HWND dialog) { PressButton(dialog, kAdvancedButtonId); });
    Answer(kAdvancedPageSetupTemplateId,
           [](HWND dialog) { PressButton(dialog, kStoreStylesButtonId); });
    Answer(kPageStyleStoreTemplateId, [](HWND dialog) {
      FocusItem(dialog, kStyleListBoxId);
      TypeAll({{VK_END}});
    });
    Answer(kPageStyleStoreTemplateId, [](HWND) { TypeAll({{VK_RETURN}}); });
    Answer(kInputBoxTemplateId, [&, name](HWND box) {
      prompt = GetWindowText(GetDlgItem(box, kInputBoxPromptId));
      SetWindowText(GetDlgItem(box, kInputBoxEditId), Sjis(name).c_str());
      PressButton(box, IDOK);
    });
  };
  // The current setup is paper 2970 by 2100, landscape, with the line-start rule off; the stored
  // style holds these.
  page_.paper.PaperWidth = 2970;
  page_.paper.PaperHeight = 2100;
  page_.record.orientation = kOrientationLandscape;
  page_.layout.KinsokuTop = 0;

  // The factory setting's name with blanks around it is refused: blanks are trimmed before the
  // name is compared.
  toStore("  出荷時の設定 ");
  Answer(kMessageBoxTemplateId, [&](HWND box) {
    refusal = GetWindowText(GetDlgItem(box, kMessageBoxTextId));
    TypeAll({{VK_RETURN}});
  });
  Answer(kAdvancedPageSetupTemplateId, [](HWND dialog) { PressButton(dialog, IDCANCEL); });
  Answer(kPageSetupTemplateId, [](HWND dialog) { PressButton(dialog, IDCANCEL); });
  {
    CPageSetupDlg dialog;
    EXPECT_EQ(dialog.Run(page_.record, nullptr, nullptr, nullptr), IDCANCEL);
  }
  ExpectAllAnswered();
  EXPECT_EQ(prompt, Sjis("現在のページ設定を登録します。設定の名前を入力してください。"));
  EXPECT_EQ(refusal, Sjis("指定された名前では登録できません。"));
  // The refusal leaves no file written.
  EXPECT_EQ(FileText(), "");

  // Blanks around a new name are trimmed, so the file holds StyleName=横長 followed directly by the
  // paper size.
  toStore(" 横長 ");
  Answer(kAdvancedPageSetupTemplateId, [](HWND dialog) { PressButton(dialog, IDCANCEL); });
  Answer(kPageSetupTemplateId, [](HWND dialog) { PressButton(dialog, IDCANCEL); });
  {
    CPageSetupDlg dialog;
    EXPECT_EQ(dialog.Run(page_.record, nullptr, nullptr, nullptr), IDCANCEL);
  }
  ExpectAllAnswered();
  ASSERT_FALSE(Spoken().empty());
  // A completed store is spoken.
  EXPECT_EQ(Spoken().back(), SpokenLine(Sjis("書き込み 完了")));
  EXPECT_NE(FileText().find(Sjis("StyleName=横長\r\nPaperWidth=2970\r\nPaperHeight=2100\r\n")),
            std::string::npos);

  // The same name again is refused aloud, and nothing is said done.
  const size_t spoken = Spoken().size();
  refusal.clear();
  // The same name, already stored, is refused with the same message.
  toStore("横長");
  Answer(kMessageBoxTemplateId, [&](HWND box) {
    refusal = GetWindowText(GetDlgItem(box, kMessageBoxTextId));
    TypeAll({{VK_RETURN}});
  });
  Answer(kAdvancedPageSetupTemplateId, [](HWND dialog) { PressButton(dialog, IDCANCEL); });
  Answer(kPageSetupTemplateId, [](HWND dialog) { PressButton(dialog, IDCANCEL); });
  {
    CPageSetupDlg dialog;
    EXPECT_EQ(dialog.Run(page_.record, nullptr, nullptr, nullptr), IDCANCEL);
  }
  ExpectAllAnswered();
  EXPECT_EQ(refusal, Sjis("指定された名前では登録できません。"));
  // No line is spoken for the refused store.
  EXPECT_EQ(Spoken().size(), spoken);

  // Next time: a portrait A4 record with both rules on loads the style.
  PageSetupBlocks next;
  // The new record starts with the line-start rule on, to show that loading turns it off.
  next.layout.KinsokuTop = -1;
  bool lineStart = true;
  bool landscape = false;
  std::string paper;
  Answer(kPageSetupTemplateId, [](HWND dialog) { PressButton(dialog, kAdvancedButtonId); });
  Answer(kAdvancedPageSetupTemplateId,
         [](HWND dialog) { PressButton(dialog, kStoreStylesButtonId); });
  // Load on the first entry, the stored style.
  Answer(kPageStyleStoreTemplateId, [](HWND dialog) { PressButton(dialog, IDOK); });
  Answer(kAdvancedPageSetupTemplateId, [&](HWND dialog) {
    lineStart = IsDlgButtonChecked(dialog, kLineStartRuleCheckId) == BST_CHECKED;
    PressButton(dialog, IDOK);
  });
  Answer(kPageSetupTemplateId, [&](HWND dialog) {
    landscape = IsDlgButtonChecked(dialog, kLandscapeRadioId) == BST_CHECKED;
    paper = page_dialogs_test::SelectedText(GetDlgItem(dialog, kPaperComboId));
    PressButton(dialog, IDOK);
  });
  {
    CPageSetupDlg dialog;
    EXPECT_EQ(dialog.Run(next.record, nullptr, nullptr, nullptr), IDOK);
  }
  ExpectAllAnswered();
  EXPECT_EQ(Spoken().back(), SpokenLine(Sjis("読み込み 完了")));
  EXPECT_FALSE(lineStart) << "a rule the style has off shows off";
  // The stored 2970 by 2100 is taken as A4 turned: landscape is checked and the combo shows A4 as
  // 210 by 297 mm.
  EXPECT_TRUE(landscape) << "the loaded size is A4 turned";
  EXPECT_EQ(paper, Sjis("A4サイズ（幅 210ミリ 長さ 297ミリ）"));
  EXPECT_EQ(next.layout.KinsokuTop, 0);
  EXPECT_EQ(next.record.orientation, kOrientationLandscape);
  EXPECT_EQ(next.record.paperId, DMPAPER_A4);
  EXPECT_EQ(next.paper.PaperWidth, 2970);
}

TEST_F(PageStyleStoreTest, AStyleOfAPaperNoneListsIsTakenAsTheFirstPaperUpright) {
  PageSetupBlocks odd;
  // 1234 by 2345 matches no listed paper size.
  odd.paper.PaperWidth = 1234;
  odd.paper.PaperHeight = 2345;
  StoreStyles({"Odd"}, odd.record);
  bool portrait = false;
  int paper = -1;
  Answer(kPageSetupTemplateId, [](HWND dialog) { PressButton(dialog, kAdvancedButtonId); });
  Answer(kAdvancedPageSetupTemplateId,
         [](HWND dialog) { PressButton(dialog, kStoreStylesButtonId); });
  Answer(kPageStyleStoreTemplateId, [](HWND dialog) { PressButton(dialog, IDOK); });
  Answer(kAdvancedPageSetupTemplateId, [](HWND dialog) { PressButton(dialog, IDOK); });
  Answer(kPageSetupTemplateId, [&](HWND dialog) {
    portrait = IsDlgButtonChecked(dialog, kPortraitRadioId) == BST_CHECKED;
    paper = static_cast<int>(SendMessage(GetDlgItem(dialog, kPaperComboId), CB_GETCURSEL, 0, 0));
    PressButton(dialog, IDOK);
  });
  CPageSetupDlg dialog;
  EXPECT_EQ(dialog.Run(page_.record, nullptr, nullptr, nullptr), IDOK);
  ExpectAllAnswered();
  EXPECT_TRUE(portrait);
  // Such a style falls back to the first listed paper, upright: index 0 is A3, so the width
  // becomes 2970, A3's 297 mm in tenths.
  EXPECT_EQ(paper, 0);
  EXPECT_EQ(page_.record.paperId, DMPAPER_A3);
  EXPECT_EQ(page_.paper.PaperWidth, 2970);
}

TEST_F(PageStyleStoreTest, AStyleThePrinterCannotUseEndsTheAdvancedSettings) {
  PageSetupBlocks odd;
  odd.paper.PaperWidth = 1234;
  odd.paper.PaperHeight = 2345;
  StoreStyles({"Odd"}, odd.record);
  std::string message;
  bool stillOpen = false;
  Answer(kPageSetupTemplateId, [](HWND dialog) { PressButton(dialog, kAdvancedButtonId); });
  Answer(kAdvancedPageSetupTemplateId,
         [](HWND dialog) { PressButton(dialog, kStoreStylesButtonId); });
  Answer(kPageStyleStoreTemplateId, [](HWND dialog) { PressButton(dialog, IDOK); });
  Answer(kMessageBoxTemplateId, [&](HWND box) {
    message = GetWindowText(GetDlgItem(box, kMessageBoxTextId));
    TypeAll({{VK_RETURN}});
  });
  Answer(kPageSetupTemplateId, [&](HWND dialog) {
    stillOpen = true;
    PressButton(dialog, IDCANCEL);
  });
  CPageSetupDlg dialog;
  // With this printer and port the style cannot be used; after the message no advanced-settings
  // reply is queued, since they close by themselves and the page setup is seen again.
  EXPECT_EQ(dialog.Run(page_.record, page_dialogs_test::kOfficePrinter, "port", nullptr), IDCANCEL);
  ExpectAllAnswered();
  EXPECT_EQ(message, Sjis("指定されたページ設定は使用できません。"));
  EXPECT_TRUE(stillOpen);
}

TEST_F(PageStyleStoreTest, TheFactorySettingComesFromTheCallback) {
  std::vector<int> modes;
  // The callback gives the factory setting; it is called once with kPageFormatMachineDefault and
  // sets a left margin of 120.
  const PageFormatCallback callback = [&modes](PageSetupRecord* record, int mode) {
    modes.push_back(mode);
    record->paper->MarginLeft = 120;
  };
  int32_t left = 0;
  Answer(kPageSetupTemplateId, [](HWND dialog) { PressButton(dialog, kAdvancedButtonId); });
  Answer(kAdvancedPageSetupTemplateId,
         [](HWND dialog) { PressButton(dialog, kStoreStylesButtonId); });
  // With no stored style, Load on the first entry loads the factory setting from the callback.
  Answer(kPageStyleStoreTemplateId, [](HWND dialog) { PressButton(dialog, IDOK); });
  Answer(kAdvancedPageSetupTemplateId, [&](HWND dialog) {
    left = static_cast<int32_t>(GetDlgItemInt(dialog, kLeftMarginEditId, nullptr, false));
    PressButton(dialog, IDCANCEL);
  });
  Answer(kPageSetupTemplateId, [](HWND dialog) { PressButton(dialog, IDCANCEL); });
  CPageSetupDlg dialog;
  EXPECT_EQ(dialog.Run(page_.record, nullptr, nullptr, callback), IDCANCEL);
  ExpectAllAnswered();
  EXPECT_EQ(modes, std::vector<int>{kPageFormatMachineDefault});
  // The edit shows the margin divided by ten: 120 becomes 12.
  EXPECT_EQ(left, 12);
}

}  // namespace
