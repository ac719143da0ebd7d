// The document's page setup through the program's page setup dialog,
// answered by keys: the chosen paper and orientation are laid out in the
// document; a cancelled dialog leaves the page as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/print_progress_dlg.h"
#include "dialogs/page_setup_dlg.h"
#include "platform/dialog.h"
#include "platform/spooler.h"
#include "program_fixture.h"
#include "views/printer_info.h"

namespace apptest {
namespace {

// Runs a shell command and returns all it writes to standard output; if popen fails the result is
// empty, so the pdfinfo checks below fail with an empty report. pclose is the deleter, so the pipe
// is closed on every return.
std::string RunTool(const std::string& command) {
  std::string output;
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (pipe == nullptr) return output;
  char chunk[256];
  while (fgets(chunk, sizeof(chunk), pipe.get()) != nullptr) output += chunk;
  return output;
}

class PageSetupCommandTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // Start("") starts the program with no command line; the settings below exist only once it has
    // started.
    ASSERT_TRUE(Start(""));
    CLxrSettings& settings = app_->GetSettings();
    // The settings take their printer name and port from the default printer. printers_ is a
    // member, so its default PDF printer is already in place when this runs, and 1 is required.
    ASSERT_EQ(CPrinterInfo::GetDefaultPrinter(settings.printerName, settings.printerPort), 1);
  }

  struct Page {
    int16_t orientation = 0;
    int32_t width = 0;
    int32_t height = 0;
  };
  Page Applied() {
    PageSetupBlocks page;
    // GetPageSetup fills the blocks through their record; the paper sizes are then read from the
    // paper block of the same PageSetupBlocks.
    EXPECT_EQ(ActiveDocument()->GetPageSetup(page.record), 0);
    return {page.record.orientation, page.paper.PaperWidth, page.paper.PaperHeight};
  }

  // The portrait and landscape radios are one group: Right turns the page.
  static void AnswerLandscape(platform::MessageDriver& driver, int button) {
    // Two answers are queued for the page setup template, and the test later requires none left
    // pending. The first moves from portrait to landscape; the second presses Return on `button`,
    // OK or Cancel.
    driver.AnswerDialog(kPageSetupTemplateId, [](platform::HWND dialog) {
      platform::SendMessage(dialog, platform::WM_NEXTDLGCTL,
                            platform::GetDlgItem(dialog, kPortraitRadioId), 1);
      Press(platform::VK_RIGHT);
    });
    driver.AnswerDialog(kPageSetupTemplateId, [button](platform::HWND dialog) {
      platform::SendMessage(dialog, platform::WM_NEXTDLGCTL, platform::GetDlgItem(dialog, button),
                            1);
      Press(platform::VK_RETURN);
    });
  }

  // Marked default so that the GetDefaultPrinter call in SetUp finds it.
  static platform::PrinterModel DefaultPdfPrinter() {
    platform::PrinterModel pdf = platform::MakePdfPrinter();
    pdf.attributes |= platform::PRINTER_ATTRIBUTE_DEFAULT;
    return pdf;
  }

  platform::ScopedPrinters printers_{{DefaultPdfPrinter()}};
};

TEST_F(PageSetupCommandTest, TheChosenOrientationIsLaidOutInTheDocument) {
  const Page before = Applied();
  // The document starts in portrait, so swapped sides below show that the page turned.
  ASSERT_LT(before.width, before.height);

  AnswerLandscape(driver_, platform::IDCANCEL);
  // The null record makes PageSetup show the dialog; RunUntilIdle lets the queued answers run, and
  // an empty mismatch means each dialog shown was the one answered.
  ActiveDocument()->PageSetup(nullptr, 1);
  driver_.RunUntilIdle();
  EXPECT_EQ(driver_.mismatch(), "");
  EXPECT_EQ(Applied().width, before.width) << "cancelled";

  AnswerLandscape(driver_, platform::IDOK);
  ActiveDocument()->PageSetup(nullptr, 1);
  driver_.RunUntilIdle();
  EXPECT_EQ(driver_.mismatch(), "");
  EXPECT_EQ(driver_.pendingAnswers(), 0u);
  const Page after = Applied();
  EXPECT_EQ(after.orientation, kOrientationLandscape);
  // Landscape swaps the sides exactly: the new width is the old height.
  EXPECT_EQ(after.width, before.height);
  EXPECT_EQ(after.height, before.width);
}

// The page the user turned is the page that comes out of the printer.
TEST_F(PageSetupCommandTest, TheChosenOrientationIsThePrintedPage) {
  WriteFile(Home() / "turned.txt", "turned");
  ASSERT_NE(app_->OpenDocumentFile("C:\\turned.txt"), nullptr);
  driver_.RunUntilIdle();

  AnswerLandscape(driver_, platform::IDOK);
  ActiveDocument()->PageSetup(nullptr, 1);
  driver_.RunUntilIdle();
  ASSERT_EQ(Applied().orientation, kOrientationLandscape);

  CPrintProgressDlg progress;
  // Copies 1, first page 0 and count 0, which the other print tests use to print the whole
  // document into turned.pdf beside the text file.
  ASSERT_EQ(progress.RunPrintLoop(*ActiveDocument(), 1, 0, 0), kPrintLoopRan);
  const std::string details = RunTool("pdfinfo '" + (Home() / "turned.pdf").string() + "'");
  EXPECT_NE(details.find("Pages:           1"), std::string::npos) << details;
  // The A4 sides with the long side across, 841.92 points wide and 595.32 high, show the turn
  // reached the printed page.
  EXPECT_NE(details.find("841.92 x 595.32 pts (A4)"), std::string::npos) << details;
}

}  // namespace
}  // namespace apptest
