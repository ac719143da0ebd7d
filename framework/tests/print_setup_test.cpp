// The application's print-setup command: the common dialog run from the
// main frame's command route, its choice kept by the application and
// shown again the next time.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/frame_wnd.h"
#include "framework/framework_ids.h"
#include "framework/main_window.h"
#include "framework/win_app.h"
#include "framework_test_support.h"
#include "platform/button.h"
#include "platform/clock.h"
#include "platform/combo_box.h"
#include "platform/common_dialog.h"
#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/message_driver.h"
#include "platform/print_setup_dialog.h"
#include "platform/spooler.h"
#include "platform/synthetic_fonts.h"

namespace framework {
namespace {

using namespace platform;

// Each paper of the office printer keeps 40 units on every side.
constexpr char kOffice[] = "Office";
constexpr RECT kBorders{40, 40, 40, 40};

// Queues a key-down and a key-up, which the dialog script then reads in order.
void Press(BYTE vk) {
  keybd_event(vk, 0, 0, 0);
  keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
}

// A4 comes before B5, and the second run of the test expects B5 at list index 1.
PrinterModel Office() {
  PrinterModel printer;
  printer.name = kOffice;
  printer.port = "LPT1:";
  printer.papers = {{DMPAPER_A4, "A4", SIZE{2100, 2970}, kBorders},
                    {DMPAPER_B5, "B5", SIZE{1820, 2570}, kBorders}};
  printer.bins = {{DMBIN_AUTO}};
  return printer;
}

// Copies the DEVNAMES header out of the locked block, then copies the device name found
// wDeviceOffset bytes from the block start into a std::string before unlocking, so the result
// outlives the lock.
std::string Device(HGLOBAL names) {
  const char* data = static_cast<const char*>(GlobalLock(names));
  DEVNAMES header;
  std::memcpy(&header, data, sizeof header);
  std::string device = data + header.wDeviceOffset;
  GlobalUnlock(names);
  return device;
}

// The whole DEVMODEA is copied out before the block is unlocked.
DEVMODEA Mode(HGLOBAL block) {
  DEVMODEA mode;
  std::memcpy(&mode, GlobalLock(block), sizeof mode);
  GlobalUnlock(block);
  return mode;
}

class PrintSetupCommandTest : public WindowTest {
 protected:
  // The frame is made the main window, and the test expects it as the dialog's owner.
  PrintSetupCommandTest() {
    frame_ = new CFrameWnd;
    EXPECT_TRUE(frame_->LoadFrame({}, WS_VISIBLE, nullptr));
    AfxSetMainWnd(frame_);
  }
  ~PrintSetupCommandTest() override { frame_->DestroyWindow(); }

  // The dialog runs inside SendMessage, so by the time it returns the driver must have used every
  // scripted answer, with none starved or mismatched.
  void Command() {
    SendMessage(frame_->GetSafeHwnd(), WM_COMMAND, ID_FILE_PRINT_SETUP, 0);
    EXPECT_FALSE(driver_.starved());
    EXPECT_EQ(driver_.mismatch(), "");
    EXPECT_EQ(driver_.pendingAnswers(), 0u);
  }

  // The PDF printer is listed first and the office printer second, so a single Down in the printer
  // list reaches the office printer.
  ScopedPrinters printers_{{MakePdfPrinter(), Office()}};
  FakeClock clock_;
  ScopedClock scopedClock_{clock_};
  SyntheticFontService fonts_;
  ScopedFontService scopedFonts_{fonts_};
  MessageDriver driver_{clock_, 100};
  CWinApp app_{"Lexora3"};
  CFrameWnd* frame_ = nullptr;
};

TEST_F(PrintSetupCommandTest, TheChoiceIsKeptByTheApplicationAndShownAgain) {
  HWND owner = kNoWindow;
  // Down selects the office printer, Tab moves to the paper list, Down selects B5, and Return
  // accepts the dialog.
  driver_.AnswerDialog(kPrintSetupTemplate, [&](HWND dialog) {
    owner = GetWindow(dialog, GW_OWNER);
    Press(VK_DOWN);  // the office printer
    Press(VK_TAB);
    Press(VK_DOWN);  // B5
    Press(VK_RETURN);
  });
  Command();
  EXPECT_EQ(owner, frame_->GetSafeHwnd());
  ASSERT_NE(app_.m_hDevNames, kNullGlobal);
  ASSERT_NE(app_.m_hDevMode, kNullGlobal);
  EXPECT_EQ(Device(app_.m_hDevNames), kOffice);
  EXPECT_EQ(Mode(app_.m_hDevMode).dmPaperSize, DMPAPER_B5);

  // Kept so the test can confirm that cancelling leaves the application's DEVNAMES block
  // untouched.
  const HGLOBAL names = app_.m_hDevNames;
  LRESULT printerShown = CB_ERR;
  LRESULT paperShown = CB_ERR;
  driver_.AnswerDialog(kPrintSetupTemplate, [&](HWND dialog) {
    printerShown = SendDlgItemMessage(dialog, kPrintSetupPrinter, CB_GETCURSEL, 0, 0);
    paperShown = SendDlgItemMessage(dialog, kPrintSetupPaper, CB_GETCURSEL, 0, 0);
    Press(VK_ESCAPE);
  });
  Command();
  // The reopened dialog starts from the stored choice: index 1 in both the printer list and the
  // paper list.
  EXPECT_EQ(printerShown, 1) << "the office printer";
  EXPECT_EQ(paperShown, 1) << "B5";
  EXPECT_EQ(app_.m_hDevNames, names);
  EXPECT_EQ(Device(app_.m_hDevNames), kOffice) << "a cancelled choice changes nothing";
}

}  // namespace
}  // namespace framework
