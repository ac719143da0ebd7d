/*
 * Tests the print setup dialog that PrintDlg opens with PD_PRINTSETUP. Each test runs against a
 * fixed set of printer models, a fake clock, synthetic fonts and a recording audio backend.
 * Callbacks queued with Answer are consumed in order, each given the dialog handle, and each
 * presses keys to drive the dialog. A test then checks what ShownIn read from the controls and the
 * DEVMODE and DEVNAMES blocks returned in pd_. Answers must be queued before Run, and
 * ExpectAllAnswered checks that every one was used and none was missing.
 */
#include "platform/print_setup_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/button.h"
#include "platform/clock.h"
#include "platform/combo_box.h"
#include "platform/common_dialog.h"
#include "platform/dialog.h"
#include "platform/dialog_template.h"
#include "platform/global_memory.h"
#include "platform/input.h"
#include "platform/message_driver.h"
#include "platform/registry.h"
#include "platform/sjis.h"
#include "platform/sound.h"
#include "platform/synthetic_fonts.h"
#include "platform/window_reading.h"
#include "private_cupsd.h"
#include "window_test_support.h"

namespace {

using namespace platform;

// Bin id of the Laser's second tray; pressing End in the source list picks it, so it comes back as
// dmDefaultSource.
constexpr WORD kUpperTray = 1;
constexpr char kLaser[] = "Laser";
constexpr char kLabel[] = "Label";
constexpr RECT kBorders{50, 50, 50, 50};

// value() throws when the text cannot be converted, so a bad literal fails the test instead of
// comparing as an empty string.
std::string Sjis(const char* utf8) { return Utf8ToSjis(utf8).value(); }

// A down then an up event, which makes one complete keystroke for the dialog.
void Press(BYTE vk) {
  keybd_event(vk, 0, 0, 0);
  keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
}

// Shift is held around the key, so PressWithShift(VK_TAB) moves focus back one control.
void PressWithShift(BYTE vk) {
  keybd_event(VK_SHIFT, 0, 0, 0);
  Press(vk);
  keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
}

// Filled by Hear only while it is installed with SetWindowReader; SetUp clears it and TearDown
// uninstalls the reader.
std::vector<std::string> heard;
void Hear(const char* text, int) { heard.emplace_back(text); }

// The default printer: three papers, two trays, turns paper.
PrinterModel Laser() {
  PrinterModel printer;
  printer.name = kLaser;
  printer.port = "LPT1:";
  printer.attributes |= PRINTER_ATTRIBUTE_DEFAULT;
  // The DMPAPER_USER entry has no size of its own and is listed only when the caller's mode asks
  // for a user size.
  printer.papers = {{DMPAPER_A4, "A4", SIZE{2100, 2970}, kBorders},
                    {DMPAPER_B5, "B5", SIZE{1820, 2570}, kBorders},
                    {DMPAPER_A3, "A3", SIZE{2970, 4200}, kBorders},
                    {DMPAPER_USER, "User", SIZE{}, kBorders}};
  // Auto first, so it is the source shown at the start; the upper tray is last, so End reaches it.
  printer.bins = {{DMBIN_AUTO}, {kUpperTray}};
  printer.minExtent = SIZE{100, 100};
  printer.maxExtent = SIZE{3000, 4200};
  return printer;
}

// A label printer that cannot turn paper and has no B5.
PrinterModel LabelPrinter() {
  PrinterModel printer;
  printer.name = kLabel;
  printer.port = "USB1:";
  printer.papers = {{DMPAPER_A5, "A5", SIZE{1480, 2100}, kBorders},
                    {DMPAPER_A4, "A4", SIZE{2100, 2970}, kBorders}};
  printer.defaultPaper = DMPAPER_A5;
  printer.bins = {{DMBIN_AUTO}};
  // With turnsPaper false the landscape button is shown disabled (canTurn false) and a landscape
  // mode is dropped.
  printer.turnsPaper = false;
  return printer;
}

// Each item's reported length sizes the string, so the text holds no trailing NUL and compares
// equal to plain literals.
std::vector<std::string> ComboItems(HWND dialog, int32_t id) {
  std::vector<std::string> items;
  const LRESULT count = SendDlgItemMessage(dialog, id, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::string text(static_cast<size_t>(SendDlgItemMessage(dialog, id, CB_GETLBTEXTLEN, i, 0)),
                     '\0');
    SendDlgItemMessage(dialog, id, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    items.push_back(text);
  }
  return items;
}

std::string Selected(HWND dialog, int32_t id) {
  const LRESULT index = SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL returns a negative value when nothing is selected; that case reads as an empty
  // name.
  if (index < 0) return "";
  return ComboItems(dialog, id)[static_cast<size_t>(index)];
}

// What the dialog shows: printer, where, paper, source, landscape checked,
// landscape enabled.
struct Shown {
  std::string printer;
  std::string where;
  std::string paper;
  std::string source;
  bool landscape = false;
  bool canTurn = false;
  bool operator==(const Shown&) const = default;
};

Shown ShownIn(HWND dialog) {
  return Shown{Selected(dialog, kPrintSetupPrinter),
               GetWindowText(GetDlgItem(dialog, kPrintSetupWhere)),
               Selected(dialog, kPrintSetupPaper),
               Selected(dialog, kPrintSetupSource),
               IsDlgButtonChecked(dialog, kPrintSetupLandscape) == BST_CHECKED,
               IsWindowEnabled(GetDlgItem(dialog, kPrintSetupLandscape))};
}

// Lets gtest print a Shown in failure messages as slash-separated fields, with the bools as 0 or
// 1.
void PrintTo(const Shown& shown, std::ostream* out) {
  *out << shown.printer << "/" << shown.where << "/" << shown.paper << "/" << shown.source << "/"
       << shown.landscape << "/" << shown.canTurn;
}

// Copies a whole DEVMODEA, so the block must hold at least sizeof(DEVMODEA) bytes.
DEVMODEA ModeIn(HGLOBAL block) {
  DEVMODEA mode;
  std::memcpy(&mode, GlobalLock(block), sizeof mode);
  GlobalUnlock(block);
  return mode;
}

// The driver, device and port a DEVNAMES names, and its default flag.
struct Names {
  std::string driver;
  std::string device;
  std::string port;
  uint16_t isDefault = 0;
  bool operator==(const Names&) const = default;
};

// DEVNAMES offsets count from the start of the block, header included, and each string runs to its
// NUL.
Names NamesIn(HGLOBAL block) {
  const char* data = static_cast<const char*>(GlobalLock(block));
  DEVNAMES names;
  std::memcpy(&names, data, sizeof names);
  const Names found{data + names.wDriverOffset, data + names.wDeviceOffset,
                    data + names.wOutputOffset, names.wDefault};
  GlobalUnlock(block);
  return found;
}

void PrintTo(const Names& names, std::ostream* out) {
  *out << names.driver << "," << names.device << "," << names.port << "," << names.isDefault;
}

// Returns a moveable block owned by the caller; if it is stored in pd_, TearDown frees it.
HGLOBAL BlockOf(const void* bytes, size_t size) {
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  std::memcpy(GlobalLock(block), bytes, size);
  GlobalUnlock(block);
  return block;
}

// Lays out a header, then "winspool\0", the device and its NUL, then an empty port. For "Laser"
// the device starts 9 bytes after the header and the port 15 bytes after it.
HGLOBAL DevNamesFor(const std::string& device) {
  DEVNAMES names;
  std::string strings = std::string("winspool") + '\0';
  names.wDriverOffset = sizeof names;
  names.wDeviceOffset = static_cast<uint16_t>(sizeof names + strings.size());
  strings += device + '\0';
  names.wOutputOffset = static_cast<uint16_t>(sizeof names + strings.size());
  strings += '\0';
  std::string bytes(reinterpret_cast<const char*>(&names), sizeof names);
  bytes += strings;
  return BlockOf(bytes.data(), bytes.size());
}

// Only paper size and orientation are flagged, so every other setting comes from the printer.
HGLOBAL DevModeBlock(WORD paper, int16_t orientation) {
  DEVMODEA mode;
  mode.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
  mode.dmPaperSize = static_cast<int16_t>(paper);
  mode.dmOrientation = orientation;
  return BlockOf(&mode, sizeof mode);
}

class PrintSetupDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    heard.clear();
    RegisterTestClass("Owner", DefWindowProc);
    owner_ =
        CreateWindowEx(0, "Owner", "Owner", WS_VISIBLE, 100, 100, 600, 400, kNoWindow, 0, nullptr);
    // The owner is made active so the dialog has an active owner window while it runs.
    SetActiveWindow(owner_);
  }
  void TearDown() override {
    SetWindowReader(nullptr);
    // Frees the blocks pd_ holds at the end, whether the caller made them or the dialog allocated
    // them.
    for (const HGLOBAL block : {pd_.hDevMode, pd_.hDevNames})
      if (block != kNullGlobal) GlobalFree(block);
  }

  void Answer(std::function<void(HWND)> answer) {
    driver_.AnswerDialog(kPrintSetupTemplate, std::move(answer));
  }
  void ExpectAllAnswered() {
    EXPECT_FALSE(driver_.starved());
    EXPECT_EQ(driver_.mismatch(), "");
    EXPECT_EQ(driver_.pendingAnswers(), 0u);
  }
  // Keeps any hDevMode and hDevNames set before the call. Returns true on OK and false on cancel
  // or failure.
  bool Run() {
    pd_.lStructSize = kPrintDlgSize;
    pd_.hwndOwner = owner_;
    pd_.Flags = PD_PRINTSETUP;
    return PrintDlg(&pd_);
  }

  // Laser comes first and is the one flagged as the default printer. Members are built in
  // declaration order, so each scoped override is built after the service it installs.
  ScopedPrinters printers_{{Laser(), LabelPrinter(), MakePdfPrinter()}};
  PRINTDLG pd_;
  FakeClock clock_;
  ScopedClock scopedClock_{clock_};
  SyntheticFontService fonts_;
  ScopedFontService scopedFonts_{fonts_};
  RecordingAudioBackend audio_;
  ScopedAudioBackend scopedAudio_{audio_};
  MessageDriver driver_{clock_, 100};
  HWND owner_ = kNoWindow;
};

// CheckDialogTemplate returns a list of problems, and a sound template has none.
TEST(PrintSetupTemplateTest, TheTemplateIsSound) {
  EXPECT_EQ(CheckDialogTemplate(PrintSetupTemplate()), std::vector<std::string>{});
}

TEST_F(PrintSetupDialogTest, KeysChooseThePaperSourceAndOrientationOfTheDefaultPrinter) {
  SetWindowReader(&Hear);
  Shown first;
  std::vector<std::string> papers;
  Answer([&](HWND dialog) {
    first = ShownIn(dialog);
    papers = ComboItems(dialog, kPrintSetupPaper);
    Press(VK_TAB);   // the paper
    Press(VK_DOWN);  // B5
    Press(VK_TAB);   // the source
    Press(VK_END);   // the upper tray
    Press(VK_TAB);   // portrait
    Press(VK_DOWN);  // landscape, checked as the arrow reaches it
    Press(VK_RETURN);
  });
  ASSERT_TRUE(Run());
  ExpectAllAnswered();
  // At the start the dialog shows the default printer with A4, automatic source and portrait;
  // landscape is enabled because the Laser turns paper.
  EXPECT_EQ(first, (Shown{kLaser, "LPT1:", "A4", Sjis("自動選択"), false, true}));
  // A size of the user's own is not offered when none was chosen.
  EXPECT_EQ(papers, (std::vector<std::string>{"A4", "B5", "A3"}));
  const DEVMODEA mode = ModeIn(pd_.hDevMode);
  EXPECT_STREQ(mode.dmDeviceName, kLaser);
  EXPECT_EQ(mode.dmPaperSize, DMPAPER_B5);
  EXPECT_EQ(mode.dmDefaultSource, kUpperTray);
  EXPECT_EQ(mode.dmOrientation, DMORIENT_LANDSCAPE);
  // DN_DEFAULTPRN is set because the Laser is the default; for the label printer the flag is 0.
  EXPECT_EQ(NamesIn(pd_.hDevNames), (Names{"winspool", kLaser, "LPT1:", DN_DEFAULTPRN}));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  // One announcement each time focus or a selection changes. The last entry is the landscape
  // button becoming checked.
  EXPECT_EQ(heard, (std::vector<std::string>{
                       Sjis("印刷の設定 ダイアログ 場所: LPT1: プリンタ プリンタ名(N): "
                            "コンボボックス Laser 1/3"),
                       Sjis("用紙 サイズ(Z): コンボボックス A4 1/3"),
                       Sjis("B5 2/3"),
                       Sjis("給紙方法(S): コンボボックス 自動選択 1/2"),
                       Sjis("トレイ 1 2/2"),
                       Sjis("印刷の向き 縦(O) ラジオボタン チェック"),
                       Sjis("横(A) ラジオボタン チェックなし"),
                       Sjis("チェック"),
                   }));
}

// Cancel returns false without an extended error. Even though the printer was changed, the
// caller's handles and their contents stay as they were.
TEST_F(PrintSetupDialogTest, TheCallersPrinterAndModeAreShownAndCancelLeavesThemAlone) {
  pd_.hDevNames = DevNamesFor(kLaser);
  pd_.hDevMode = DevModeBlock(DMPAPER_A3, DMORIENT_LANDSCAPE);
  const HGLOBAL names = pd_.hDevNames;
  const HGLOBAL mode = pd_.hDevMode;
  Shown shown;
  Answer([&](HWND dialog) {
    shown = ShownIn(dialog);
    Press(VK_DOWN);  // another printer, then thought better of
    Press(VK_ESCAPE);
  });
  EXPECT_FALSE(Run());
  ExpectAllAnswered();
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(shown, (Shown{kLaser, "LPT1:", "A3", Sjis("自動選択"), true, true}));
  EXPECT_EQ(pd_.hDevNames, names);
  EXPECT_EQ(pd_.hDevMode, mode);
  EXPECT_EQ(ModeIn(mode).dmPaperSize, DMPAPER_A3);
  EXPECT_EQ(NamesIn(names).device, kLaser);
}

// Handle equality shows the results were written into the caller's blocks. The port, left empty by
// DevNamesFor, is filled from the printer model.
TEST_F(PrintSetupDialogTest, OkFillsTheCallersOwnBlocksSoTheirHandlesStayValid) {
  pd_.hDevNames = DevNamesFor(kLabel);
  pd_.hDevMode = DevModeBlock(DMPAPER_A4, DMORIENT_PORTRAIT);
  const HGLOBAL names = pd_.hDevNames;
  const HGLOBAL mode = pd_.hDevMode;
  Answer([](HWND) { Press(VK_RETURN); });
  ASSERT_TRUE(Run());
  EXPECT_EQ(pd_.hDevNames, names);
  EXPECT_EQ(pd_.hDevMode, mode);
  EXPECT_EQ(NamesIn(names), (Names{"winspool", kLabel, "USB1:", 0}));
  EXPECT_EQ(ModeIn(mode).dmPaperSize, DMPAPER_A4);
}

// Trace: the Laser starts with A4 in landscape. The label printer keeps A4 because it has A4, but
// it drops landscape because it cannot turn paper. A5 is then chosen; the Laser has no A5, so
// going back shows A4 in portrait.
TEST_F(PrintSetupDialogTest, AnotherPrinterKeepsWhatItTakesOfThePaperAndOrientation) {
  pd_.hDevMode = DevModeBlock(DMPAPER_A4, DMORIENT_LANDSCAPE);
  std::vector<Shown> shown;
  Answer([&](HWND dialog) {
    shown.push_back(ShownIn(dialog));
    Press(VK_DOWN);  // the label printer: A4 kept, it cannot turn paper
  });
  Answer([&](HWND dialog) {
    shown.push_back(ShownIn(dialog));
    Press(VK_TAB);
    Press(VK_HOME);  // A5
    PressWithShift(VK_TAB);
    Press(VK_UP);  // the laser printer has no A5: its own default
  });
  Answer([&](HWND dialog) {
    shown.push_back(ShownIn(dialog));
    Press(VK_ESCAPE);
  });
  EXPECT_FALSE(Run());
  ExpectAllAnswered();
  EXPECT_EQ(shown, (std::vector<Shown>{
                       {kLaser, "LPT1:", "A4", Sjis("自動選択"), true, true},
                       {kLabel, "USB1:", "A4", Sjis("自動選択"), false, false},
                       {kLaser, "LPT1:", "A4", Sjis("自動選択"), false, true},
                   }));
}

// A caller's DMPAPER_USER mode adds "User" to the paper list, and OK returns the same 1000 by 2000
// extent.
TEST_F(PrintSetupDialogTest, AUserSizeChosenBeforeIsOfferedAndKept) {
  DEVMODEA user;
  user.dmFields = DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
  user.dmPaperSize = static_cast<int16_t>(DMPAPER_USER);
  user.dmPaperWidth = 1000;
  user.dmPaperLength = 2000;
  pd_.hDevMode = BlockOf(&user, sizeof user);
  std::vector<std::string> papers;
  Answer([&](HWND dialog) {
    papers = ComboItems(dialog, kPrintSetupPaper);
    Press(VK_RETURN);
  });
  ASSERT_TRUE(Run());
  EXPECT_EQ(papers, (std::vector<std::string>{"A4", "B5", "A3", "User"}));
  const DEVMODEA mode = ModeIn(pd_.hDevMode);
  EXPECT_EQ(mode.dmPaperSize, static_cast<int16_t>(DMPAPER_USER));
  EXPECT_EQ(mode.dmPaperWidth, 1000);
  EXPECT_EQ(mode.dmPaperLength, 2000);
}

// Blocks that do not hold what they should are not read: the default
// printer and its own paper are shown.
struct BadBlockCase {
  const char* name;
  std::function<HGLOBAL()> devNames;
  std::function<HGLOBAL()> devMode;
};

class PrintSetupBadBlockTest : public PrintSetupDialogTest,
                               public ::testing::WithParamInterface<BadBlockCase> {};

// Whatever the bad blocks hold, the dialog shows the Laser with A4, automatic source and portrait,
// the same as when no blocks are passed.
TEST_P(PrintSetupBadBlockTest, ABlockThatDoesNotHoldWhatItShouldIsNotRead) {
  pd_.hDevNames = GetParam().devNames();
  pd_.hDevMode = GetParam().devMode();
  Shown shown;
  Answer([&](HWND dialog) {
    shown = ShownIn(dialog);
    Press(VK_ESCAPE);
  });
  EXPECT_FALSE(Run());
  ExpectAllAnswered();
  EXPECT_EQ(shown, (Shown{kLaser, "LPT1:", "A4", Sjis("自動選択"), false, true}));
}

// Only wDeviceOffset is set and the tail follows the header, so the cases can place the device
// name out of bounds or without its NUL.
HGLOBAL NamesWithDeviceAt(uint16_t offset, const std::string& tail) {
  DEVNAMES names;
  names.wDeviceOffset = offset;
  std::string bytes(reinterpret_cast<const char*>(&names), sizeof names);
  bytes += tail;
  return BlockOf(bytes.data(), bytes.size());
}

// dmSize is set to the given value; 12 differs from sizeof(DEVMODEA), so the mode is refused even
// though it asks for A3.
HGLOBAL ModeOfSize(WORD size) {
  DEVMODEA mode;
  mode.dmSize = size;
  mode.dmFields = DM_PAPERSIZE;
  mode.dmPaperSize = static_cast<int16_t>(DMPAPER_A3);
  return BlockOf(&mode, sizeof mode);
}

const HGLOBAL kNoBlock = kNullGlobal;
// The first offset past the header, which is where a valid device string would start.
constexpr uint16_t kAfterHeader = sizeof(DEVNAMES);

// Case names come from the name field, which keeps each case's name in the test output.
INSTANTIATE_TEST_SUITE_P(
    Blocks, PrintSetupBadBlockTest,
    ::testing::Values(
        BadBlockCase{"DeviceBeyondTheBlock", [] { return NamesWithDeviceAt(400, "Label"); },
                     [] { return kNoBlock; }},
        BadBlockCase{"DeviceInsideTheHeader", [] { return NamesWithDeviceAt(2, "Label"); },
                     [] { return kNoBlock; }},
        BadBlockCase{"DeviceWithoutItsNul",
                     [] { return NamesWithDeviceAt(kAfterHeader, std::string(kLabel)); },
                     [] { return kNoBlock; }},
        BadBlockCase{"NamesShorterThanTheirHeader", [] { return BlockOf("ab", 2); },
                     [] { return kNoBlock; }},
        BadBlockCase{"AHandleNobodyHolds", [] { return HGLOBAL{0xBEEF}; },
                     [] { return HGLOBAL{0xBEEF}; }},
        BadBlockCase{"ModeOfAnotherSize", [] { return kNoBlock; }, [] { return ModeOfSize(12); }},
        BadBlockCase{"ModeShorterThanAMode", [] { return kNoBlock; },
                     [] { return BlockOf("abcd", 4); }}),
    [](const ::testing::TestParamInfo<BadBlockCase>& info) { return info.param.name; });

// size goes into lStructSize and flags into Flags; withPrinters false removes every printer; error
// is the expected CommDlgExtendedError.
struct RefusalCase {
  const char* name;
  DWORD size;
  DWORD flags;
  bool withPrinters;
  DWORD error;
};

class PrintDlgRefusalTest : public PrintSetupDialogTest,
                            public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(PrintDlgRefusalTest, ARequestThatCannotBeAnsweredFailsWithItsReason) {
  std::optional<ScopedPrinters> none;
  // When withPrinters is false, an empty ScopedPrinters is held for the rest of the test.
  if (!GetParam().withPrinters) none.emplace(std::vector<PrinterModel>{});
  pd_.lStructSize = GetParam().size;
  pd_.Flags = GetParam().flags;
  EXPECT_FALSE(PrintDlg(&pd_));
  EXPECT_EQ(CommDlgExtendedError(), GetParam().error);
  // A refused request allocates no blocks, so both handles stay null.
  EXPECT_EQ(pd_.hDevMode, kNullGlobal);
  EXPECT_EQ(pd_.hDevNames, kNullGlobal);
}

// A wrong struct size gives CDERR_STRUCTSIZE, flags without PD_PRINTSETUP give
// CDERR_INITIALIZATION, and no printers at all give PDERR_NODEFAULTPRN.
INSTANTIATE_TEST_SUITE_P(
    Requests, PrintDlgRefusalTest,
    ::testing::Values(RefusalCase{"AnotherSize", 60, PD_PRINTSETUP, true, CDERR_STRUCTSIZE},
                      RefusalCase{"ThePrintDialog", kPrintDlgSize, 0, true, CDERR_INITIALIZATION},
                      RefusalCase{"NoPrinter", kPrintDlgSize, PD_PRINTSETUP, false,
                                  PDERR_NODEFAULTPRN}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// The printer's own properties: shown held to the printer, and once set
// they are its defaults, kept for the user.
TEST_F(PrintSetupDialogTest, APrintersPropertiesAreShownForItAloneAndSetAsItsDefaults) {
  MemoryRegistry registry;
  // Gives the test a registry to read back once the defaults are saved.
  const ScopedRegistry scopedRegistry(registry);
  HANDLE laser = 0;
  ASSERT_TRUE(OpenPrinterA(kLaser, &laser, nullptr));
  DWORD needed = 0;
  // The first call passes no buffer and fails, and it reports the size the level-2 data needs in
  // needed.
  EXPECT_FALSE(GetPrinterA(laser, 2, nullptr, 0, &needed));
  std::vector<BYTE> info(needed);
  ASSERT_TRUE(GetPrinterA(laser, 2, info.data(), needed, &needed));
  auto* two = reinterpret_cast<PRINTER_INFO_2A*>(info.data());
  EXPECT_STREQ(two->pPrinterName, kLaser);
  EXPECT_STREQ(two->pPortName, "LPT1:");
  EXPECT_EQ(two->Attributes & PRINTER_ATTRIBUTE_DEFAULT, PRINTER_ATTRIBUTE_DEFAULT);
  ASSERT_NE(two->pDevMode, nullptr);
  EXPECT_EQ(two->pDevMode->dmOrientation, DMORIENT_PORTRAIT);

  bool printerChoosable = true;
  Answer([&](HWND dialog) {
    printerChoosable = IsWindowEnabled(GetDlgItem(dialog, kPrintSetupPrinter));
    // An lParam of 1 makes wParam the control to focus, so Space then checks landscape. The second
    // queued answer presses Return.
    SendMessage(dialog, WM_NEXTDLGCTL, GetDlgItem(dialog, kPrintSetupLandscape), 1);
    Press(VK_SPACE);
  });
  Answer([](HWND) { Press(VK_RETURN); });
  DEVMODEA chosen;
  EXPECT_EQ(DocumentPropertiesA(owner_, laser, kLaser, &chosen, two->pDevMode,
                                DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER),
            IDOK);
  ExpectAllAnswered();
  // During properties the printer is fixed, so its combo box is disabled.
  EXPECT_FALSE(printerChoosable);
  EXPECT_EQ(chosen.dmOrientation, DMORIENT_LANDSCAPE);

  *two->pDevMode = chosen;
  // Storing the chosen mode through SetPrinterA level 2 makes it the printer's default. A later
  // DocumentPropertiesA with no handle and no input mode reads that default back.
  EXPECT_TRUE(SetPrinterA(laser, 2, info.data(), 0));
  ClosePrinter(laser);
  DEVMODEA defaults;
  ASSERT_EQ(DocumentPropertiesA(0, 0, kLaser, &defaults, nullptr, DM_OUT_BUFFER), IDOK);
  EXPECT_EQ(defaults.dmOrientation, DMORIENT_LANDSCAPE);
  // The default is also saved per user in the registry under the printer's name.
  EXPECT_EQ(registry.ReadDword(RegistryHive::kCurrentUser, "Software\\Lexora\\Printers\\Laser",
                               "Orientation"),
            DWORD{DMORIENT_LANDSCAPE});

  Answer([](HWND) { Press(VK_ESCAPE); });
  // Escape in the properties dialog returns IDCANCEL.
  EXPECT_EQ(DocumentPropertiesA(owner_, 0, kLaser, &chosen, nullptr, DM_IN_PROMPT | DM_OUT_BUFFER),
            IDCANCEL);
}

TEST(PrintSetupCupsTest, TheQueuesOfACupsServerAreChosenFrom) {
  cups_test::CupsForTest server;
  // Skip() returns the reason the server cannot run, or an empty string when it can.
  if (!server.Skip().empty()) GTEST_SKIP() << server.Skip();
  FakeClock clock;
  const ScopedClock scopedClock(clock);
  SyntheticFontService fonts;
  const ScopedFontService scopedFonts(fonts);
  MessageDriver driver(clock, 100);
  std::vector<std::string> printers;
  std::vector<std::string> papers;
  driver.AnswerDialog(kPrintSetupTemplate, [&](HWND dialog) {
    printers = ComboItems(dialog, kPrintSetupPrinter);
    papers = ComboItems(dialog, kPrintSetupPaper);
    Press(VK_RETURN);
  });
  PRINTDLG pd;
  pd.lStructSize = kPrintDlgSize;
  pd.Flags = PD_PRINTSETUP;
  ASSERT_TRUE(PrintDlg(&pd));
  // The combo box lists the server's queue followed by the PDF printer, and the queue is taken as
  // the default.
  EXPECT_EQ(printers, (std::vector<std::string>{cups_test::kQueue, kPdfPrinterName}));
  EXPECT_FALSE(papers.empty());
  const Names names = NamesIn(pd.hDevNames);
  EXPECT_EQ(names.device, cups_test::kQueue);
  EXPECT_EQ(names.isDefault, DN_DEFAULTPRN);
  const std::optional<PrinterModel> queue = FindPrinter(cups_test::kQueue);
  ASSERT_TRUE(queue.has_value());
  // The returned paper must be one the queue's printer model knows.
  EXPECT_NE(queue->FindPaper(static_cast<WORD>(ModeIn(pd.hDevMode).dmPaperSize)), nullptr);
  // This test does not use the fixture, so it frees the returned blocks itself.
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
}

}  // namespace
