/*
 * Runs the file open/save dialog once as the module chooser and once as the common dialog. Each
 * run uses a temporary folder mapped as drive C and an in-memory registry that picks the mode. A
 * message driver answers each window the dialog opens. Every test queues its answers in the order
 * the windows will appear, then calls DoModal, then uses ExpectAllAnswered to confirm every answer
 * was consumed before it reads the results. The standalone tests cover how the mode setting is
 * read, the failure when the module is missing, and the conversion of filter bars to nuls.
 */
#include "dialogs/file_open_save_dlg.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/main_window.h"
#include "framework/wnd.h"
#include "platform/clock.h"
#include "platform/combo_box.h"
#include "platform/dialog.h"
#include "platform/file_chooser.h"
#include "platform/file_chooser_host.h"
#include "platform/imm.h"
#include "platform/input.h"
#include "platform/message_box.h"
#include "platform/message_box_layout.h"
#include "platform/message_driver.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/sjis.h"
#include "platform/sound.h"
#include "platform/synthetic_fonts.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

constexpr char kSettings[] = "Software\\ZNT\\System Global\\Settings";
constexpr char kDirectories[] = "Software\\ZNT\\System Global\\Directories";
constexpr RegistryHive kUser = RegistryHive::kCurrentUser;
constexpr RegistryHive kMachine = RegistryHive::kLocalMachine;

// value() throws when the conversion fails, so a test literal that cannot be converted fails
// loudly instead of comparing against an empty string.
std::string Sjis(const char* utf8) { return Utf8ToSjis(utf8).value(); }

// A key-down followed by a key-up, so the focused window sees one whole keystroke.
void Press(BYTE vk) {
  keybd_event(vk, 0, 0, 0);
  keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
}

// Types the name and presses Enter in the chooser.
std::function<void(HWND)> Choose(const std::string& name) {
  // The name is captured by value because the answer runs later, inside DoModal, when the caller's
  // string may already be gone.
  return [name](HWND dialog) {
    SetDlgItemText(dialog, kChooserName, name.c_str());
    Press(VK_RETURN);
  };
}

// The mode is written as the WinFileDlg value in SetUp: kModule gives 0 and kCommonDialog gives 1.
enum class Mode { kModule, kCommonDialog };

class FileOpenSaveDlgTest : public ::testing::TestWithParam<Mode> {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX in place, so the pattern must be a writable array. A null result
    // stops SetUp before anything uses root_.
    char pattern[] = "/tmp/lexora-filedlg-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "docs");
    // old.bak serves the refused-extension test, and a.txt and c.txt serve the multi-select test.
    // Each file holds a single byte.
    for (const char* name : {"a.txt", "c.txt", "old.bak"})
      std::ofstream(root_ / "docs" / name) << "x";
    // With C mapped to root_, the dialog's "C:\\docs" is the docs folder created just above.
    drives_.emplace(std::vector<DriveMapping>{{'C', root_.string()}});
    // Only the machine value is written, so with no per-user value the machine value decides the
    // mode.
    registry_.WriteDword(kMachine, kSettings, "WinFileDlg", GetParam() == Mode::kCommonDialog);
    // Module mode loads its chooser from this directory, so a missing path stops the test here
    // instead of failing inside DoModal.
    const std::optional<std::string> modules = SystemPath(LEXORA_SHIPPED_MODULES);
    ASSERT_TRUE(modules);
    registry_.WriteString(kMachine, kDirectories, "ZerevadDir", *modules);
    // The owner window needs a registered class; DefWindowProc gives it default behaviour only.
    RegisterWindowClass();
    owner_ =
        CreateWindowEx(0, "Owner", "Owner", WS_VISIBLE, 100, 100, 600, 400, kNoWindow, 0, nullptr);
    SetActiveWindow(owner_);
  }
  void TearDown() override {
    // The drive mapping is dropped before its folder is removed. The error_code overload keeps a
    // failed removal from throwing out of TearDown.
    drives_.reset();
    std::error_code error;
    fs::remove_all(root_, error);
  }
  static void RegisterWindowClass() {
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.lpszClassName = "Owner";
    RegisterClass(windowClass);
  }

  // The single-file chooser is the default; multi-select runs must pass kMultiFileChooserTemplate,
  // or the answer will not match.
  void Answer(std::function<void(HWND)> answer, int32_t templateId = kFileChooserTemplate) {
    driver_.AnswerDialog(templateId, std::move(answer));
  }
  // Answers the next message box by its caption, keeping its text.
  void AnswerMessage(const std::string& caption, std::string* text) {
    // Message boxes are matched by caption. If the window cannot be read as a message box, text
    // keeps its old value; Enter closes the box either way.
    driver_.AnswerDialog(caption, [text](HWND box) {
      const std::optional<MessageBoxReading> reading = MessageBoxReadingOf(box);
      if (reading) *text = reading->text;
      Press(VK_RETURN);
    });
  }
  // Catches three failures: a dialog that found no answer, an answer that met the wrong window,
  // and answers left unused.
  void ExpectAllAnswered() {
    EXPECT_FALSE(driver_.starved());
    EXPECT_EQ(driver_.mismatch(), "");
    EXPECT_EQ(driver_.pendingAnswers(), 0u);
  }
  bool Common() const { return GetParam() == Mode::kCommonDialog; }

  // Members are built in declaration order, so each store exists before the scope that installs
  // it. clock_ is built before driver_, which takes it.
  MemoryRegistry registry_;
  ScopedRegistry scopedRegistry_{registry_};
  fs::path root_;
  std::optional<ScopedDriveTable> drives_;
  FakeClock clock_;
  ScopedClock scopedClock_{clock_};
  SyntheticFontService fonts_;
  ScopedFontService scopedFonts_{fonts_};
  RecordingAudioBackend audio_;
  ScopedAudioBackend scopedAudio_{audio_};
  MessageDriver driver_{clock_, 100};
  HWND owner_ = kNoWindow;
};

// The answers are queued in display order: the refused name, the message it causes, then a name
// that is accepted.
TEST_P(FileOpenSaveDlgTest, ARefusedExtensionKeepsTheDialogOpen) {
  CFileOpenSaveDlg dialog(1, nullptr, nullptr, "C:\\docs", "All|*.*||", kNoWindow);
  EXPECT_EQ(dialog.UsesCommonDialog(), Common());
  // A nonzero result means the list was taken. With the module missing, the same call returns 0.
  EXPECT_NE(dialog.SetRejectedExtensions(".bak||"), 0);
  std::string told;
  // The name is typed in upper case against the lower-case ".bak" entry.
  Answer(Choose("OLD.BAK"));
  // The common dialog shows its own open caption and a message without the final full stop. The
  // module uses the message itself as the caption.
  const std::string caption =
      Common() ? Sjis("ファイルを開く") : Sjis("指定された拡張子は使用できません。");
  AnswerMessage(caption, &told);
  Answer(Choose("a.txt"));
  EXPECT_EQ(dialog.DoModal(), IDOK);
  ExpectAllAnswered();
  EXPECT_EQ(told, Common() ? Sjis("指定された拡張子は使用できません")
                           : Sjis("指定された拡張子は使用できません。"));
  EXPECT_EQ(dialog.GetSelectedCount(), 1);
  EXPECT_EQ(dialog.GetPathName(0), "C:\\docs\\a.txt");
}

// A save dialog (first argument 0) with no filter.
TEST_P(FileOpenSaveDlgTest, AnExistingNameIsRefusedWithTheOption) {
  CFileOpenSaveDlg dialog(0, nullptr, nullptr, "C:\\docs", nullptr, kNoWindow);
  dialog.SetOptions(kFileOptionRefuseExisting);
  // The first call already set the bit, so the second call's result holds it whether SetOptions
  // returns the old options or the new ones.
  EXPECT_EQ(dialog.SetOptions(kFileOptionRefuseExisting) & kFileOptionRefuseExisting,
            kFileOptionRefuseExisting);
  std::string told;
  Answer(Choose("a.txt"));
  AnswerMessage(Sjis("名前を付けて保存"), &told);
  Answer(Choose("new.txt"));
  EXPECT_EQ(dialog.DoModal(), IDOK);
  ExpectAllAnswered();
  // The message names the host path under root_, not the C: form the dialog was given.
  EXPECT_EQ(told, (root_ / "docs" / "a.txt").string() + Sjis(" はすでに存在します"))
      << "the path as the system names it";
  EXPECT_EQ(dialog.GetPathName(0), "C:\\docs\\new.txt");
}

TEST_P(FileOpenSaveDlgTest, SeveralFilesAreJoinedToTheirFolder) {
  CFileOpenSaveDlg dialog(1, nullptr, nullptr, "C:\\docs", "Text|*.txt||", kNoWindow);
  dialog.SetOptions(kFileOptionMultiSelect | kFileOptionMustExist);
  // Several names go in one field, each quoted and separated by a space.
  Answer(Choose("\"a.txt\" \"c.txt\""), kMultiFileChooserTemplate);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  ExpectAllAnswered();
  EXPECT_EQ(dialog.GetSelectedCount(), 2);
  EXPECT_EQ(dialog.GetPathName(0), "C:\\docs\\a.txt");
  EXPECT_EQ(dialog.GetPathName(1), "C:\\docs\\c.txt");
  // An index at or past the selected count gives an empty string.
  EXPECT_EQ(dialog.GetPathName(2), "");
}

TEST_P(FileOpenSaveDlgTest, TheDefaultExtensionIsAddedWithoutADoubledDot) {
  // The default extension is passed with its leading dot; typing "memo" must give memo.txt, not
  // memo..txt.
  CFileOpenSaveDlg dialog(0, ".txt", nullptr, "C:\\docs", nullptr, kNoWindow);
  Answer(Choose("memo"));
  EXPECT_EQ(dialog.DoModal(), IDOK);
  ExpectAllAnswered();
  EXPECT_EQ(dialog.GetPathName(0), "C:\\docs\\memo.txt");
}

// kFileOptionSpeakCancel is set but no reader is loaded.
TEST_P(FileOpenSaveDlgTest, CancelWithoutAReaderAnswersAtOnce) {
  CFileOpenSaveDlg dialog(1, nullptr, nullptr, "C:\\docs", nullptr, kNoWindow);
  dialog.SetOptions(kFileOptionSpeakCancel);
  Answer([](HWND) { Press(VK_ESCAPE); });
  const uint32_t before = GetTickCount();
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ExpectAllAnswered();
  // Staying under 1000 ticks shows that cancel does not wait for speech that nothing will produce.
  EXPECT_LT(GetTickCount() - before, 1000u);
  EXPECT_EQ(dialog.GetSelectedCount(), 0);
  EXPECT_EQ(dialog.GetPathName(0), "");
}

TEST_P(FileOpenSaveDlgTest, TheFilterKeepsADoubleByteCharacterEndingInABar) {
  // "ポ" is 83 7C: its trail byte is no '|'.
  CFileOpenSaveDlg dialog(1, nullptr, nullptr, "C:\\docs", "\x83\x7C|*.txt||", kNoWindow);
  std::string type;
  Answer([&](HWND chooser) {
    char text[16] = {};
    // Reads the first entry of the types combo into a 16-byte buffer, which is enough for the
    // two-byte name and its terminator.
    SendDlgItemMessage(chooser, kChooserTypes, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
    type = text;
    Press(VK_ESCAPE);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ExpectAllAnswered();
  EXPECT_EQ(type, "\x83\x7C");
}

TEST_P(FileOpenSaveDlgTest, TheModulesDialogIsTypedIntoWithTheInputMethodClosed) {
  // The owner is attached as the main window, so the dialog can find the input context that is
  // checked below.
  framework::CWnd main;
  ASSERT_TRUE(main.Attach(owner_));
  framework::AfxSetMainWnd(&main);
  const HIMC context = ImmGetContext(owner_);
  ASSERT_NE(context, 0u);
  ImmSetOpenStatus(context, true);
  bool openWhileShown = false;
  CFileOpenSaveDlg dialog(1, nullptr, nullptr, "C:\\docs", nullptr, kNoWindow);
  Answer([&](HWND) {
    openWhileShown = ImmGetOpenStatus(context);
    Press(VK_ESCAPE);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ExpectAllAnswered();
  EXPECT_EQ(openWhileShown, Common()) << "the common dialog leaves the input method as it is";
  EXPECT_TRUE(ImmGetOpenStatus(context)) << "opened again afterwards";
  ImmReleaseContext(owner_, context);
  framework::AfxSetMainWnd(nullptr);
  main.Detach();
}

// The dialog is built with no directory and no filter; these calls still answer.
TEST_P(FileOpenSaveDlgTest, TheModeOwnOperationsAnswerByMode) {
  CFileOpenSaveDlg dialog(1, nullptr, nullptr, nullptr, nullptr, kNoWindow);
  // The module accepts a check callback and returns 1; the common dialog returns 0.
  EXPECT_EQ(dialog.SetCheckCallback([](const char*, uint32_t) { return 1; }), Common() ? 0 : 1);
  EXPECT_EQ(dialog.SetLibraryStyle(7), 0u);
  // In module mode the style acts as a swap: setting 7 returns the earlier 0, and setting 9
  // returns the 7. The common dialog returns 0 both times.
  EXPECT_EQ(dialog.SetLibraryStyle(9), Common() ? 0u : 7u);
  EXPECT_NE(dialog.SetWindowText(Sjis("読込ファイル名").c_str(), kFileTextNameLabel), 0);
}

// The name generator gives readable suffixes in place of 0 and 1.
INSTANTIATE_TEST_SUITE_P(BothModes, FileOpenSaveDlgTest,
                         ::testing::Values(Mode::kModule, Mode::kCommonDialog),
                         [](const ::testing::TestParamInfo<Mode>& info) {
                           return info.param == Mode::kModule ? "Module" : "CommonDialog";
                         });

// Only the registry is replaced here, so these tests read settings or fail before any window is
// shown.
class FileDialogModeTest : public ::testing::Test {
 protected:
  MemoryRegistry registry_;
  ScopedRegistry scopedRegistry_{registry_};
};

TEST_F(FileDialogModeTest, ThePerUserSettingDecidesAloneWhereItIsRead) {
  // The per-user 0 wins over the machine 1. Once it is deleted, the machine 1 takes effect.
  registry_.WriteDword(kUser, kSettings, "WinFileDlg", 0);
  registry_.WriteDword(kMachine, kSettings, "WinFileDlg", 1);
  EXPECT_FALSE(
      CFileOpenSaveDlg(1, nullptr, nullptr, nullptr, nullptr, kNoWindow).UsesCommonDialog());
  registry_.DeleteValue(kUser, kSettings, "WinFileDlg");
  EXPECT_TRUE(
      CFileOpenSaveDlg(1, nullptr, nullptr, nullptr, nullptr, kNoWindow).UsesCommonDialog());
}

TEST_F(FileDialogModeTest, WithoutTheModuleTheDialogFailsAndOffersNoFallback) {
  // The module directory points at a test directory that does not hold the module.
  const std::optional<std::string> empty = SystemPath(::testing::TempDir());
  ASSERT_TRUE(empty);
  registry_.WriteString(kUser, kDirectories, "ZerevadDir", *empty);
  CFileOpenSaveDlg dialog(1, nullptr, nullptr, nullptr, "All|*.*||", kNoWindow);
  // No mode value is written, so the dialog stays in module mode and fails instead of switching to
  // the common dialog.
  EXPECT_FALSE(dialog.UsesCommonDialog());
  EXPECT_EQ(dialog.DoModal(), kFileDialogFailed);
  EXPECT_EQ(dialog.GetSelectedCount(), 0);
  EXPECT_EQ(dialog.GetPathName(0), "");
  // A dialog that cannot run rejects the extension list with 0.
  EXPECT_EQ(dialog.SetRejectedExtensions(".bak||"), 0);
}

TEST(FileDialogFilter, BarsBecomeNulsAtCharacterBoundariesUpToTheDoubleBar) {
  // Each bar becomes a nul, ending at the first "||". Here that is 2 bytes, a nul, 5 for "*.txt"
  // and two nuls, which makes 10; "rest" is dropped.
  EXPECT_EQ(BarsToNuls("\x83\x7C|*.txt||rest"), std::string("\x83\x7C\0*.txt\0\0", 10));
  // 13 bytes: each of the six bars becomes one nul, and nothing follows the double bar.
  EXPECT_EQ(BarsToNuls("A|*.a|B|*.b||"), std::string("A\0*.a\0B\0*.b\0\0", 13));
  EXPECT_EQ(BarsToNuls("A|*.a|"), std::nullopt) << "without \"||\" there is no filter";
  EXPECT_EQ(BarsToNuls("\x83\x7C|"), std::nullopt);
}

}  // namespace
