// The document list worked by keys and by its headings: what it shows of
// each path, its sorting, the document OK takes, its menu and what the
// screen reader hears.
#include "dialogs/doc_list_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "platform/list_view.h"
#include "platform/paths.h"
#include "platform/window.h"
#include "speech/reader_bridge.h"
#include "speech/tests/speech_test_support.h"

namespace {

using namespace platform;
using dialog_test::Sjis;

std::string ItemText(HWND list, int index, int column) {
  // The buffer is zeroed, so an item the list does not fill reads back as an empty string.
  char text[260] = {};
  LVITEMA item;
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof(text);
  SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  return text;
}

// Reads one column's texts in the order the list shows them, so after a sort it gives the new
// order.
std::vector<std::string> Column(HWND list, int column) {
  std::vector<std::string> texts;
  const auto count = SendMessage(list, LVM_GETITEMCOUNT, 0, 0);
  for (int i = 0; i < count; ++i) texts.push_back(ItemText(list, i, column));
  return texts;
}

// Gives the index into the list's image list that the item is drawn with.
int32_t ImageOf(HWND list, int index) {
  LVITEMA item;
  item.mask = LVIF_IMAGE;
  item.iItem = index;
  SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
  return item.iImage;
}

// Sets the focused and selected bits together to `state`, so passing 0 clears both.
void SetState(HWND list, int index, UINT state) {
  LVITEMA item;
  item.state = state;
  item.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
  SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

// Sends the dialog the same LVN_COLUMNCLICK notice a click on the column heading would send,
// without any mouse input.
void ClickHeading(HWND dialog, int column) {
  NMLISTVIEW notice;
  notice.hdr.hwndFrom = GetDlgItem(dialog, kDocListViewId);
  notice.hdr.idFrom = kDocListViewId;
  notice.hdr.code = LVN_COLUMNCLICK;
  notice.iSubItem = column;
  SendMessage(dialog, WM_NOTIFY, kDocListViewId, reinterpret_cast<LPARAM>(&notice));
}

// F1 with Alt held, as a user types it: the keys go through the
// dialog's own loop as system keys.
void TypeAltF1(HWND dialog) {
  // The queue is pumped after Alt goes down so that Alt is held when F1 arrives, and F1 is handled
  // as a system key.
  keybd_event(VK_MENU, 0, 0, 0);
  dialog_test::Pump(dialog);
  keybd_event(VK_F1, 0, 0, 0);
  keybd_event(VK_F1, 0, KEYEVENTF_KEYUP, 0);
  dialog_test::Pump(dialog);
  keybd_event(VK_MENU, 0, KEYEVENTF_KEYUP, 0);
  dialog_test::Pump(dialog);
}

// Builds the reader call expected for speaking this Shift-JIS text: its bytes in hex, then 4 and
// the flag as the calls carry them.
std::string Said(const std::string& sjis, const char* flag) {
  return "VXTRPRead " + speech_test::Hex(sjis) + " 4 " + flag;
}

class DocListDlgTest : public dialog_test::DialogTest {
 protected:
  // No reader module may be missing. The speech switch is set to 1 so that the dialog's speech
  // reaches reader_, and keyboard support is switched on.
  DocListDlgTest() {
    EXPECT_EQ(LoadReaderModules() & kReaderModuleMissing, 0);
    SetReaderStatus(kReaderSpeechSwitch.category, kReaderSpeechSwitch.item, 1);
    SetSupport(true);
  }

  // Keeps only the read calls, in the order they were made, and drops the reader's other calls.
  std::vector<std::string> Spoken() const {
    std::vector<std::string> spoken;
    for (const std::string& line : reader_.Calls())
      if (line.rfind("VXTRPRead", 0) == 0) spoken.push_back(line);
    return spoken;
  }

  speech_test::RecordingReader reader_;
  // The program's drives over the user's folders: a location shows as
  // the folder the user knows.
  ScopedDriveTable drives_{{{'C', "/home/taro"}, {'D', "/media/usb"}}};
};

TEST_F(DocListDlgTest, EachPathShowsItsNameItsLocationAndTheIconOfItsType) {
  CDocListDlg dialog("\x8E\x8E\x8C\xB1", "\x8C\x88\x92\xE8");  // 試験, 決定
  // A path that is kept answers 1. The empty path is skipped, so three rows follow from four
  // entries.
  EXPECT_EQ(dialog.AddEntry("C:\\letters\\May.lxc"), 1);
  dialog.AddEntry("");
  dialog.AddEntry("D:\\memo");
  dialog.AddEntry("C:\\top.txt");
  std::vector<std::string> names;
  std::vector<std::string> locations;
  std::vector<int32_t> images;
  std::string caption;
  std::string okText;
  UINT firstState = 0;
  driver_.AnswerDialog(kDocListTemplateId, [&](HWND window) {
    const HWND list = GetDlgItem(window, kDocListViewId);
    names = Column(list, 0);
    locations = Column(list, 1);
    for (int i = 0; i < 3; ++i) images.push_back(ImageOf(list, i));
    caption = GetWindowText(window);
    okText = GetWindowText(GetDlgItem(window, IDOK));
    firstState =
        static_cast<UINT>(SendMessage(list, LVM_GETITEMSTATE, 0, LVIS_FOCUSED | LVIS_SELECTED));
    dialog_test::Type({VK_ESCAPE});
  });
  EXPECT_EQ(dialog.Run(), IDCANCEL);
  EXPECT_EQ(names, (std::vector<std::string>{"May.lxc", "memo", "top.txt"}))
      << "empty paths skipped";
  EXPECT_EQ(locations, (std::vector<std::string>{"/home/taro/letters", "/media/usb", "/home/taro"}))
      << "each folder as the user knows it, a drive's root as its folder";
  // The .lxc file's icon differs from the .txt file's, and the file without an extension shares
  // the .txt icon.
  EXPECT_NE(images[0], images[2]);
  EXPECT_EQ(images[1], images[2]) << "a file without an extension shows the text files' icon";
  EXPECT_EQ(caption, "\x8E\x8E\x8C\xB1");
  EXPECT_EQ(okText, "\x8C\x88\x92\xE8");
  // On opening, the first item is both focused and selected. Escape cancels, and no path is
  // chosen.
  EXPECT_EQ(firstState, LVIS_FOCUSED | LVIS_SELECTED);
  EXPECT_EQ(dialog.GetChosenPath(), "");
}

TEST_F(DocListDlgTest, EmptyTextsKeepTheTemplatesAndLongOnesAreCut) {
  const std::string longTitle(70, 't');
  struct Case {
    const char* title;
    const char* okText;
    std::string caption;
    std::string ok;
  };
  // An empty title and a null OK text keep the template's own texts. A 70-character title is cut
  // to 63, and a 34-character OK text to 31.
  const Case cases[] = {
      {"", nullptr, Sjis("履歴読み込み"), Sjis("読込 実行")},
      {longTitle.c_str(), "0123456789012345678901234567890123", std::string(63, 't'),
       "0123456789012345678901234567890"},
  };
  for (const Case& c : cases) {
    CDocListDlg dialog(c.title, c.okText);
    dialog.AddEntry("C:\\a.txt");
    std::string caption;
    std::string ok;
    driver_.AnswerDialog(kDocListTemplateId, [&](HWND window) {
      caption = GetWindowText(window);
      ok = GetWindowText(GetDlgItem(window, IDOK));
      dialog_test::Type({VK_ESCAPE});
    });
    dialog.Run();
    EXPECT_EQ(caption, c.caption);
    EXPECT_EQ(ok, c.ok);
  }
}

TEST_F(DocListDlgTest, AHeadingSortsItsColumnAndAgainTheOtherWayRound) {
  CDocListDlg dialog(nullptr, nullptr);
  for (const char* path : {"C:\\b\\Beta.txt", "C:\\a\\alpha.txt", "C:\\c\\Gamma.txt"})
    dialog.AddEntry(path);
  std::vector<std::vector<std::string>> orders;
  driver_.AnswerDialog(kDocListTemplateId, [&](HWND window) {
    const HWND list = GetDlgItem(window, kDocListViewId);
    // Each click on the name heading turns the order the other way round. Clicking the location
    // heading sorts ascending; the folders a, b and c happen to give the same order as the names.
    // Coming back to the name column starts ascending again.
    for (const int column : {0, 0, 0, 1, 0}) {
      ClickHeading(window, column);
      orders.push_back(Column(list, 0));
    }
    dialog_test::Type({VK_ESCAPE});
  });
  dialog.Run();
  EXPECT_EQ(orders, (std::vector<std::vector<std::string>>{
                        {"alpha.txt", "Beta.txt", "Gamma.txt"},  // names, without regard to case
                        {"Gamma.txt", "Beta.txt", "alpha.txt"},  // again: the other way round
                        {"alpha.txt", "Beta.txt", "Gamma.txt"},  // a third time: back again
                        {"alpha.txt", "Beta.txt", "Gamma.txt"},  // by location, ascending
                        {"alpha.txt", "Beta.txt", "Gamma.txt"},  // by name again: ascending
                    }));
  // The sort key combines the column flag and the direction flag.
  EXPECT_EQ(dialog.GetSortKey(), kSortByName | kSortAscending);
}

TEST_F(DocListDlgTest, LocationsCompareWithTheirBackslash) {
  CDocListDlg dialog(nullptr, nullptr);
  // "C:\a\" sorts after "C:\a b\" (a space before the backslash); without
  // the backslash "C:\a" would come first.
  dialog.AddEntry("C:\\a\\one.txt");
  dialog.AddEntry("C:\\a b\\two.txt");
  std::vector<std::string> ascending;
  std::vector<std::string> descending;
  driver_.AnswerDialog(kDocListTemplateId, [&](HWND window) {
    const HWND list = GetDlgItem(window, kDocListViewId);
    ClickHeading(window, 1);
    ascending = Column(list, 1);
    ClickHeading(window, 1);
    descending = Column(list, 1);
    dialog_test::Type({VK_ESCAPE});
  });
  dialog.Run();
  EXPECT_EQ(ascending, (std::vector<std::string>{"/home/taro/a b", "/home/taro/a"}));
  EXPECT_EQ(descending, (std::vector<std::string>{"/home/taro/a", "/home/taro/a b"}));
  // The second click on the location heading turns the sort to descending.
  EXPECT_EQ(dialog.GetSortKey(), kSortByLocation | kSortDescending);
}

TEST_F(DocListDlgTest, ShiftF1SwitchesTheSortedColumnAndSaysWhichItIs) {
  CDocListDlg dialog(nullptr, nullptr);
  dialog.AddEntry("C:\\z\\a.txt");
  dialog.AddEntry("C:\\y\\b.txt");
  std::vector<std::vector<std::string>> orders;
  std::vector<DWORD> keys;
  driver_.AnswerDialog(kDocListTemplateId, [&](HWND window) {
    const HWND list = GetDlgItem(window, kDocListViewId);
    for (int step = 0; step < 3; ++step) {
      // Each press moves the sort to the other column, in ascending order, and speaks that
      // column's order name with the flag "0". The first press sorts by name, which leaves the
      // list's own order.
      dialog_test::TypeInto(window, {VK_F1, true});
      orders.push_back(Column(list, 0));
      keys.push_back(dialog.GetSortKey());
    }
    dialog_test::Type({VK_ESCAPE});
  });
  dialog.Run();
  EXPECT_EQ(orders, (std::vector<std::vector<std::string>>{
                        {"a.txt", "b.txt"},  // by name, from the list's own order
                        {"b.txt", "a.txt"},  // by location
                        {"a.txt", "b.txt"},  // by name
                    }));
  EXPECT_EQ(keys,
            (std::vector<DWORD>{kSortByName | kSortAscending, kSortByLocation | kSortAscending,
                                kSortByName | kSortAscending}));
  EXPECT_EQ(Spoken(), (std::vector<std::string>{Said(Sjis("名前順"), "0"),
                                                Said(Sjis("ファイルの場所順"), "0"),
                                                Said(Sjis("名前順"), "0")}));
}

TEST_F(DocListDlgTest, OkTakesTheFocusedItemNotTheSelectedOne) {
  CDocListDlg dialog(nullptr, nullptr);
  for (const char* path : {"C:\\one.txt", "C:\\two.txt", "C:\\three.txt"}) dialog.AddEntry(path);
  driver_.AnswerDialog(kDocListTemplateId, [&](HWND window) {
    const HWND list = GetDlgItem(window, kDocListViewId);
    // Item 1 is only selected and item 2 is only focused. Enter takes item 2.
    SetState(list, 0, 0);
    SetState(list, 1, LVIS_SELECTED);
    SetState(list, 2, LVIS_FOCUSED);
    dialog_test::Type({VK_RETURN});
  });
  EXPECT_EQ(dialog.Run(), IDOK);
  EXPECT_EQ(dialog.GetChosenPath(), "C:\\three.txt");
}

TEST_F(DocListDlgTest, ADoubleClickTakesTheItem) {
  CDocListDlg dialog(nullptr, nullptr);
  dialog.AddEntry("C:\\one.txt");
  driver_.AnswerDialog(kDocListTemplateId, [&](HWND window) {
    // A double-click notice for item 0 closes the dialog with IDOK and chooses that item's path.
    NMITEMACTIVATE notice;
    notice.hdr.hwndFrom = GetDlgItem(window, kDocListViewId);
    notice.hdr.idFrom = kDocListViewId;
    notice.hdr.code = NM_DBLCLK;
    notice.iItem = 0;
    SendMessage(window, WM_NOTIFY, kDocListViewId, reinterpret_cast<LPARAM>(&notice));
  });
  EXPECT_EQ(dialog.Run(), IDOK);
  EXPECT_EQ(dialog.GetChosenPath(), "C:\\one.txt");
}

TEST_F(DocListDlgTest, WithNothingFocusedOkIsRefusedAndCancelCloses) {
  CDocListDlg dialog(nullptr, nullptr);
  // A null path is refused with 0, so the list opens empty.
  EXPECT_EQ(dialog.AddEntry(nullptr), 0);
  // With nothing focused, Tab then Enter is refused, and the refusal is spoken with the flag "1".
  // The dialog stays open, so the second answer, Escape, closes it.
  driver_.AnswerDialog(kDocListTemplateId, [](HWND) {
    dialog_test::Type({VK_TAB});
    dialog_test::Type({VK_RETURN});
  });
  driver_.AnswerDialog(kDocListTemplateId, [](HWND) { dialog_test::Type({VK_ESCAPE}); });
  EXPECT_EQ(dialog.Run(), IDCANCEL);
  EXPECT_TRUE(driver_.mismatch().empty()) << driver_.mismatch();
  ASSERT_FALSE(Spoken().empty());
  EXPECT_EQ(Spoken().back(), Said(Sjis("名前が選択されていません"), "1"));
  EXPECT_EQ(dialog.GetChosenPath(), "");
}

TEST_F(DocListDlgTest, AltF1SpeaksTheFocusedLocation) {
  CDocListDlg dialog(nullptr, nullptr);
  dialog.AddEntry("C:\\letters\\May.lxc");
  dialog.AddEntry("C:\\top.txt");
  driver_.AnswerDialog(kDocListTemplateId, [&](HWND window) {
    // Alt+F1 speaks the focused item's location with the flag "1". Down moves the focus to the
    // second item, whose location is the root of C:.
    TypeAltF1(window);
    dialog_test::TypeInto(window, {VK_DOWN});
    TypeAltF1(window);
    dialog_test::Type({VK_ESCAPE});
  });
  dialog.Run();
  EXPECT_EQ(Spoken(),
            (std::vector<std::string>{Said("/home/taro/letters", "1"), Said("/home/taro", "1")}));
}

TEST_F(DocListDlgTest, TheApplicationKeysMenuSpeaksTheLocationOrSwitchesTheSort) {
  CDocListDlg dialog(nullptr, nullptr);
  dialog.AddEntry("C:\\z\\a.txt");
  dialog.AddEntry("C:\\y\\b.txt");
  driver_.AnswerDialog(kDocListTemplateId, [&](HWND) {
    // The first menu's first entry speaks the focused item's location. The second menu's second
    // entry switches the sort and speaks the new order's name. Each opening of the menu is spoken
    // first.
    for (const BYTE key : {VK_APPS, VK_DOWN, VK_RETURN}) dialog_test::Type({key});
    for (const BYTE key : {VK_APPS, VK_DOWN, VK_DOWN, VK_RETURN}) dialog_test::Type({key});
    dialog_test::Type({VK_ESCAPE});
  });
  dialog.Run();
  EXPECT_EQ(Spoken(), (std::vector<std::string>{
                          Said(Sjis("メニューオープン"), "0"), Said("/home/taro/z", "1"),
                          Said(Sjis("メニューオープン"), "0"), Said(Sjis("名前順"), "0")}));
  EXPECT_EQ(dialog.GetSortKey(), kSortByName | kSortAscending);
}

TEST_F(DocListDlgTest, WithoutAFocusedItemTheApplicationKeyOpensNoMenu) {
  CDocListDlg dialog(nullptr, nullptr);
  dialog.AddEntry("C:\\a.txt");
  driver_.AnswerDialog(kDocListTemplateId, [&](HWND window) {
    // Clearing item 0's focus leaves the list with no focused item. The Apps key then opens no
    // menu, and nothing is spoken.
    SetState(GetDlgItem(window, kDocListViewId), 0, 0);
    dialog_test::TypeInto(window, {VK_APPS});
    dialog_test::Type({VK_ESCAPE});
  });
  EXPECT_EQ(dialog.Run(), IDCANCEL);
  EXPECT_TRUE(Spoken().empty());
}

}  // namespace
