/*
 * Tests the file and folder choosers against a temporary folder tree that is mapped as drive C.
 * Each test queues answers on the MessageDriver, keyed by dialog template or caption. When a
 * matching dialog comes up, its callback reads controls and presses keys, and ExpectAllAnswered
 * checks that every queued answer was used, with no mismatch or starvation. Reopening a folder or
 * returning from a refused result brings the chooser up again, so it takes the next queued answer.
 * Fonts, audio and the clock are replaced by scoped fakes for each test, and text passed to the
 * window reader is collected in heard.
 */
#include "platform/common_dialog.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/combo_box.h"
#include "platform/dialog.h"
#include "platform/file_chooser.h"
#include "platform/input.h"
#include "platform/list_box.h"
#include "platform/message_driver.h"
#include "platform/paths.h"
#include "platform/sjis.h"
#include "platform/sound.h"
#include "platform/synthetic_fonts.h"
#include "platform/window_reading.h"
#include "window_test_support.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

std::string Sjis(const char* utf8) { return Utf8ToSjis(utf8).value(); }

// Unlike the combo tests' Key, this does not run the driver, so the keys are taken up by whatever
// loop is running the dialog after the answering callback returns.
void Press(BYTE vk) {
  keybd_event(vk, 0, 0, 0);
  keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
}

std::vector<std::string> heard;
// Keeps only the text of each reader call; the second argument is ignored.
void Hear(const char* text, int) { heard.emplace_back(text); }

// Entries come as name and pattern pairs, and nFilterIndex counts them from 1. Selecting row 1 of
// the type combo gives "All" and an nFilterIndex of 2 on return.
constexpr char kFilter[] = "Text\0*.txt\0All\0*.*\0";  // the literal adds the last NUL

std::vector<std::string> ListItems(HWND dialog) {
  std::vector<std::string> items;
  const LRESULT count = SendDlgItemMessage(dialog, kChooserList, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::string text(
        static_cast<size_t>(SendDlgItemMessage(dialog, kChooserList, LB_GETTEXTLEN, i, 0)), '\0');
    SendDlgItemMessage(dialog, kChooserList, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    items.push_back(text);
  }
  return items;
}

void TypeName(HWND dialog, const std::string& name) {
  SetDlgItemText(dialog, kChooserName, name.c_str());
}

class CommonDialogTest : public ::testing::Test {
 protected:
  // mkdtemp replaces the X's to make a unique folder. Inside it, docs holds a.txt, b.doc, c.txt
  // and sub/d.txt. Mapping drive C to that folder makes the request's "C:\docs" resolve to the
  // tree. The owner window is made active so the dialog has a front window to belong to.
  void SetUp() override {
    heard.clear();
    char pattern[] = "/tmp/lexora-chooser-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "docs" / "sub");
    for (const char* name : {"a.txt", "b.doc", "c.txt", "sub/d.txt"})
      std::ofstream(root_ / "docs" / name) << "x";
    drives_.emplace(std::vector<DriveMapping>{{'C', root_.string()}});
    RegisterTestClass("Owner", DefWindowProc);
    owner_ =
        CreateWindowEx(0, "Owner", "Owner", WS_VISIBLE, 100, 100, 600, 400, kNoWindow, 0, nullptr);
    SetActiveWindow(owner_);
  }
  // The reader and the drive mapping are undone before the tree is removed. The error_code
  // overload keeps a failed removal from throwing during teardown.
  void TearDown() override {
    SetWindowReader(nullptr);
    drives_.reset();
    std::error_code error;
    fs::remove_all(root_, error);
  }

  // lpstrFile points at the fixture's 256-byte file_ buffer, and nMaxFile gives its size, so
  // results are read back from file_.
  OPENFILENAME Request(DWORD flags = OFN_EXPLORER) {
    OPENFILENAME ofn;
    ofn.lStructSize = kOpenFileNameSizeFull;
    ofn.hwndOwner = owner_;
    ofn.lpstrFilter = kFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file_;
    ofn.nMaxFile = sizeof(file_);
    ofn.lpstrInitialDir = "C:\\docs";
    ofn.Flags = flags;
    return ofn;
  }
  void Answer(std::function<void(HWND)> answer, int32_t templateId = kFileChooserTemplate) {
    driver_.AnswerDialog(templateId, std::move(answer));
  }
  // starved, mismatch and pendingAnswers are checked together, so a dialog that never appeared and
  // an answer given to the wrong dialog are both caught.
  void ExpectAllAnswered() {
    EXPECT_FALSE(driver_.starved());
    EXPECT_EQ(driver_.mismatch(), "");
    EXPECT_EQ(driver_.pendingAnswers(), 0u);
  }

  fs::path root_;
  std::optional<ScopedDriveTable> drives_;
  char file_[256] = {};
  FakeClock clock_;
  ScopedClock scopedClock_{clock_};
  SyntheticFontService fonts_;
  ScopedFontService scopedFonts_{fonts_};
  RecordingAudioBackend audio_;
  ScopedAudioBackend scopedAudio_{audio_};
  MessageDriver driver_{clock_, 100};
  HWND owner_ = kNoWindow;
};

// Setting the type combo's selection by message sends no notice, so the test sends CBN_SELCHANGE
// itself to make the list refilter. Enter on [sub] reopens the chooser in sub, which takes the
// second answer, where Down reaches d.txt. In "C:\docs\sub\d.txt" the name starts at offset 12 and
// the extension at 14.
TEST_F(CommonDialogTest, TheListShowsTheFolderAndTheFilesOfTheChosenTypeAndIsWalkedByKeys) {
  SetWindowReader(&Hear);
  std::vector<std::string> first;
  std::vector<std::string> allTypes;
  Answer([&](HWND dialog) {
    first = ListItems(dialog);
    SendDlgItemMessage(dialog, kChooserTypes, CB_SETCURSEL, 1, 0);
    SendMessage(dialog, WM_COMMAND, MakeWParam(kChooserTypes, CBN_SELCHANGE),
                static_cast<LPARAM>(GetDlgItem(dialog, kChooserTypes)));
    allTypes = ListItems(dialog);
    SetFocus(GetDlgItem(dialog, kChooserList));
    Press(VK_HOME);
    Press(VK_DOWN);  // [sub]
    Press(VK_RETURN);
  });
  std::vector<std::string> inSub;
  Answer([&](HWND dialog) {
    inSub = ListItems(dialog);
    Press(VK_DOWN);  // d.txt, copied into the name
    Press(VK_RETURN);
  });
  OPENFILENAME ofn = Request(OFN_EXPLORER | OFN_FILEMUSTEXIST);
  ASSERT_TRUE(GetOpenFileName(&ofn));
  ExpectAllAnswered();
  EXPECT_EQ(first, (std::vector<std::string>{"..", "[sub]", "a.txt", "c.txt"}));
  EXPECT_EQ(allTypes, (std::vector<std::string>{"..", "[sub]", "a.txt", "b.doc", "c.txt"}));
  EXPECT_EQ(inSub, (std::vector<std::string>{"..", "d.txt"}));
  EXPECT_STREQ(file_, "C:\\docs\\sub\\d.txt");
  EXPECT_EQ(ofn.nFileOffset, 12);
  EXPECT_EQ(ofn.nFileExtension, 14);
  EXPECT_EQ(ofn.nFilterIndex, 2u);
  ASSERT_FALSE(heard.empty());
  // Coming in, the folder is read with its label after the caption, as the
  // host names it: no drive letter.
  const std::string docs = (root_ / "docs").string();
  EXPECT_EQ(heard.front(), Sjis("ファイルを開く ダイアログ 場所(I): ") + docs +
                               Sjis(" ファイル名(N): エディット 空白"));
  // "1/5" is the ".." row's position among the five entries shown with all types. In sub, the same
  // row is "1/2".
  EXPECT_NE(std::find(heard.begin(), heard.end(), docs + Sjis(" リスト .. 1/5")), heard.end())
      << "the list is read with its folder";
  EXPECT_NE(std::find(heard.begin(), heard.end(), docs + Sjis("/sub リスト .. 1/2")), heard.end())
      << "a folder opened is read";
}

// A folder named in the name field, by its name or by its path as the
// host names it, is entered, and the user, still in the field, hears where
// they came to: the folder with its label, as the dialog said it coming in.
TEST_F(CommonDialogTest, AFolderTypedIntoTheNameFieldIsEnteredAndSaidWithItsLabel) {
  // The folder is given both as a relative name and as a full host path. Either way the chooser
  // reopens inside it, shows the host path, and the last spoken text is the location label
  // followed by that path.
  const std::string docs = (root_ / "docs").string();
  for (const std::string& typed : {std::string("sub"), docs + "/sub"}) {
    SCOPED_TRACE(typed);
    SetWindowReader(&Hear);
    std::vector<std::string> afterEnter;
    std::string shown;
    Answer([&](HWND dialog) {
      TypeName(dialog, typed);
      heard.clear();
      Press(VK_RETURN);
    });
    Answer([&](HWND dialog) {
      afterEnter = heard;
      shown = GetWindowText(GetDlgItem(dialog, kChooserFolderText));
      Press(VK_ESCAPE);
    });
    OPENFILENAME ofn = Request();
    EXPECT_FALSE(GetOpenFileName(&ofn));
    ExpectAllAnswered();
    EXPECT_EQ(shown, docs + "/sub");
    ASSERT_FALSE(afterEnter.empty());
    EXPECT_EQ(afterEnter.back(), Sjis("場所(I): ") + docs + "/sub");
    SetWindowReader(nullptr);
  }
}

// A wildcard typed as the name refilters the list and reopens the chooser, so only b.doc is listed
// besides the folders. A bare "new" then takes lpstrDefExt, giving new.txt.
TEST_F(CommonDialogTest, ATypedNameTakesTheDefaultExtensionAndAWildcardFilters) {
  std::vector<std::string> filtered;
  Answer([&](HWND dialog) {
    TypeName(dialog, "*.doc");
    Press(VK_RETURN);
  });
  Answer([&](HWND dialog) {
    filtered = ListItems(dialog);
    TypeName(dialog, "new");
    Press(VK_RETURN);
  });
  OPENFILENAME ofn = Request(OFN_EXPLORER | OFN_OVERWRITEPROMPT);
  ofn.lpstrDefExt = "txt";
  ASSERT_TRUE(GetSaveFileName(&ofn));
  ExpectAllAnswered();
  EXPECT_EQ(filtered, (std::vector<std::string>{"..", "[sub]", "b.doc"}));
  EXPECT_STREQ(file_, "C:\\docs\\new.txt");
}

// Each attempt to save over a.txt brings up a confirmation box matched by its caption. 'N' returns
// to the chooser, which takes the third answer, and 'Y' accepts, so the run needs four answers in
// this order.
TEST_F(CommonDialogTest, SavingOverAnExistingFileAsksFirst) {
  Answer([](HWND dialog) {
    TypeName(dialog, "a.txt");
    Press(VK_RETURN);
  });
  std::string asked;
  driver_.AnswerDialog(Sjis("名前を付けて保存"), [&](HWND box) {
    asked = GetWindowText(box);
    Press('N');
  });
  Answer([](HWND dialog) {
    TypeName(dialog, "a.txt");
    Press(VK_RETURN);
  });
  driver_.AnswerDialog(Sjis("名前を付けて保存"), [](HWND) { Press('Y'); });
  OPENFILENAME ofn = Request(OFN_EXPLORER | OFN_OVERWRITEPROMPT);
  ASSERT_TRUE(GetSaveFileName(&ofn));
  ExpectAllAnswered();
  EXPECT_STREQ(file_, "C:\\docs\\a.txt");
}

// The buffer holds the folder, a NUL, then each name with its own NUL, then a final NUL. The 22
// compared bytes are 7 for the folder, 1 NUL, 6 for each name with its NUL, and two more NULs.
// nFileOffset 8 points at the first name.
TEST_F(CommonDialogTest, SeveralFilesComeAsTheFolderAndTheirNames) {
  Answer(
      [](HWND dialog) {
        TypeName(dialog, "\"a.txt\" \"c.txt\"");
        Press(VK_RETURN);
      },
      kMultiFileChooserTemplate);
  OPENFILENAME ofn = Request(OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST);
  ASSERT_TRUE(GetOpenFileName(&ofn));
  ExpectAllAnswered();
  EXPECT_EQ(std::string(file_, 22), std::string("C:\\docs\0a.txt\0c.txt\0\0", 22));
  EXPECT_EQ(ofn.nFileOffset, 8);
}

std::vector<UINT> notices;
// Records every WM_NOTIFY code. On CDN_INITDONE it renames the name label. It returns 1 on the
// first CDN_FILEOK only, which keeps the dialog open, so the test needs a second Enter and sees
// CDN_FILEOK twice.
UINT_PTR RefusingOnceHook(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_NOTIFY) return 0;
  const auto* notice = reinterpret_cast<const OFNOTIFY*>(lParam);
  notices.push_back(notice->hdr.code);
  if (notice->hdr.code == CDN_INITDONE)
    SendMessage(dialog, CDM_SETCONTROLTEXT, kChooserNameLabel,
                reinterpret_cast<LPARAM>("Name to read"));
  if (notice->hdr.code != CDN_FILEOK) return 0;
  EXPECT_STREQ(notice->pszFile, "C:\\docs\\a.txt") << "the result is in the buffer";
  return std::count(notices.begin(), notices.end(), CDN_FILEOK) == 1 ? 1 : 0;
}

TEST_F(CommonDialogTest, TheHookSetsTextsAndMayKeepTheDialogOpen) {
  notices.clear();
  std::string label;
  Answer([&](HWND dialog) {
    label = GetWindowText(GetDlgItem(dialog, kChooserNameLabel));
    TypeName(dialog, "a.txt");
    Press(VK_RETURN);
  });
  Answer([](HWND) { Press(VK_RETURN); });
  OPENFILENAME ofn = Request(OFN_EXPLORER | OFN_ENABLEHOOK);
  ofn.lpfnHook = &RefusingOnceHook;
  ASSERT_TRUE(GetOpenFileName(&ofn));
  ExpectAllAnswered();
  EXPECT_EQ(label, "Name to read");
  EXPECT_EQ(notices, (std::vector<UINT>{CDN_INITDONE, CDN_FILEOK, CDN_FILEOK}));
}

// A cancel leaves error 0. A struct size of 12 fails before any dialog is shown, so no answer is
// queued for it. With an 8-byte buffer, the first two bytes hold the size needed: 14 for
// "C:\docs\a.txt" with its NUL. memcpy reads them without an unaligned cast.
TEST_F(CommonDialogTest, CancelAndFailuresAreToldApart) {
  Answer([](HWND) { Press(VK_ESCAPE); });
  OPENFILENAME ofn = Request();
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);

  ofn.lStructSize = 12;
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);

  char small[8] = {};
  ofn = Request();
  ofn.lpstrFile = small;
  ofn.nMaxFile = sizeof(small);
  Answer([](HWND dialog) {
    TypeName(dialog, "a.txt");
    Press(VK_RETURN);
  });
  EXPECT_FALSE(GetOpenFileName(&ofn));
  ExpectAllAnswered();
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
  uint16_t needed = 0;
  std::memcpy(&needed, small, sizeof(needed));
  EXPECT_EQ(needed, sizeof("C:\\docs\\a.txt"));
}

// The list shows only folders. End reaches [sub] and Enter opens it, which reopens the chooser.
// The second answer presses Enter on OK, which chooses the folder now shown.
TEST_F(CommonDialogTest, TheFolderChooserOpensFoldersByEnterAndChoosesByOk) {
  std::vector<std::string> items;
  driver_.AnswerDialog(kFolderChooserTemplate, [&](HWND dialog) {
    items = ListItems(dialog);
    SetFocus(GetDlgItem(dialog, kChooserList));
    Press(VK_END);
    Press(VK_RETURN);
  });
  driver_.AnswerDialog(kFolderChooserTemplate, [](HWND dialog) {
    SetFocus(GetDlgItem(dialog, IDOK));
    Press(VK_RETURN);
  });
  std::string chosen;
  EXPECT_EQ(RunFolderChooser("C:\\docs", owner_, "", &chosen), IDOK);
  ExpectAllAnswered();
  EXPECT_EQ(items, (std::vector<std::string>{"..", "[sub]"})) << "folders only";
  EXPECT_EQ(chosen, "C:\\docs\\sub");
}

// Asked for with no owner (as the program asks its file dialog module),
// the chooser belongs to the window that was active: that window is kept
// from input while it runs and is active again once it closes, and the
// program never hears that it left the front and came back.
std::vector<WPARAM> activationsOfTheApp;
// Records the wParam of each WM_ACTIVATEAPP, so an empty record means the application was never
// told it lost or regained the front.
LRESULT CountsAppActivation(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ACTIVATEAPP) activationsOfTheApp.push_back(wParam);
  return DefWindowProc(window, message, wParam, lParam);
}

// RunFileChooser is given no owner. While the chooser runs, the active window main is disabled.
// Afterwards main is active again, and no WM_ACTIVATEAPP reached it.
TEST_F(CommonDialogTest, AChooserGivenNoOwnerBelongsToTheActiveWindow) {
  RegisterTestClass("AppFront", CountsAppActivation);
  const HWND main =
      CreateWindowEx(0, "AppFront", "Main", WS_VISIBLE, 50, 50, 600, 400, kNoWindow, 0, nullptr);
  SetActiveWindow(main);
  activationsOfTheApp.clear();
  bool mainTookInput = true;
  Answer([&](HWND) {
    mainTookInput = IsWindowEnabled(main);
    Press(VK_ESCAPE);
  });
  FileChooserRequest request;
  request.folder = "C:\\docs";
  EXPECT_EQ(RunFileChooser(request).answer, IDCANCEL);
  ExpectAllAnswered();
  EXPECT_FALSE(mainTookInput);
  EXPECT_EQ(GetActiveWindow(), main);
  EXPECT_TRUE(activationsOfTheApp.empty()) << activationsOfTheApp.size();
}

TEST(FileChooserPatterns, PatternsMatchWholeCharactersWithoutRegardToCase) {
  EXPECT_TRUE(MatchesPatterns("A.TXT", "*.txt"));
  EXPECT_TRUE(MatchesPatterns("b.doc", "*.txt; *.doc"));
  EXPECT_TRUE(MatchesPatterns("noext", "*.*"));
  EXPECT_FALSE(MatchesPatterns("a.txt", "*.doc"));
  // "表" ends in the byte of "\"; "?" stands for it whole.
  EXPECT_TRUE(MatchesPatterns("\x95\x5C.txt", "?.txt"));
  EXPECT_FALSE(MatchesPatterns("\x95\x5C.txt", "??.txt"));
}

}  // namespace
