// Saved documents whose page style holds values no page has, as a damaged
// or hostile file brings them, opened in a running program: each opens
// with its sizes and areas held within what a page can have, shows, has
// its page setup read aloud and prints or says why it cannot, and no sum
// or conversion on the way overflows (which the sanitizer build checks).
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "app/app_ids.h"
#include "app/print_progress_dlg.h"
#include "dialogs/message_box_dlg.h"
#include "platform/spooler.h"
#include "program_fixture.h"

namespace apptest {
namespace {

using namespace app_ids;

constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt16Max = std::numeric_limits<int16_t>::max();
constexpr int64_t kInt16Min = std::numeric_limits<int16_t>::min();
// Where the style record starts: after the field that names it.
constexpr char kStyleTag[] = "DocStyleHead";
constexpr size_t kFieldBytes = 16;
constexpr size_t kPageNumbersShown = 440;

// A field of the stored style, by its offset in the record and its width.
struct StyleField {
  const char* name;
  size_t offset;
  size_t width;
  // Whether the printer still takes the page whatever the field holds.
  bool fitsPrinter;
};

const std::vector<StyleField>& Fields() {
  static const std::vector<StyleField> fields{
      {"paper width", 0, 4, false},
      {"paper height", 4, 4, false},
      {"text area left, 0.1 mm", 8, 4, true},
      {"text area top, 0.1 mm", 12, 4, true},
      {"text area right, 0.1 mm", 16, 4, true},
      {"text area bottom, 0.1 mm", 20, 4, true},
      {"text area left, twips", 24, 4, true},
      {"text area top, twips", 28, 4, true},
      {"text area right, twips", 32, 4, true},
      {"text area bottom, twips", 36, 4, true},
      {"font size", 88, 4, true},
      {"vertical writing", 96, 2, true},
      {"page-number size", 416, 4, true},
      {"page-number area left", 424, 4, true},
      {"page-number area top", 428, 4, true},
      {"page-number area right", 432, 4, true},
      {"page-number area bottom", 436, 4, true},
      {"first page number", 442, 2, true},
      {"orientation", 464, 2, true},
  };
  return fields;
}

void Put(std::string& bytes, size_t at, int64_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

class ProgramHostileStyleTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    platform::PrinterModel pdf = platform::MakePdfPrinter();
    pdf.attributes |= platform::PRINTER_ATTRIBUTE_DEFAULT;
    printers_.emplace(std::vector<platform::PrinterModel>{pdf});
  }
  // The next message box is closed; its text is kept.
  void ReadMessage(std::string* text) {
    driver_.AnswerDialog(kMessageBoxTemplateId, [text](platform::HWND box) {
      *text = platform::GetWindowText(platform::GetDlgItem(box, kMessageBoxTextId));
      platform::PostMessage(box, platform::WM_COMMAND, kMessageBoxFirstButtonId, 0);
    });
  }

  std::optional<platform::ScopedPrinters> printers_;
};

TEST_F(ProgramHostileStyleTest, AStyleFieldAtEitherEndOfItsRangeOpensShowsAndPrints) {
  ASSERT_TRUE(Start(""));
  for (int line = 0; line < 40; ++line) Type("abcdefghij\r");
  ASSERT_TRUE(ActiveDocument()->DoSave("C:\\base.lxc"));
  std::string base = ReadFile(Home() / "base.lxc");
  const size_t style = base.find(kStyleTag) + kFieldBytes;
  ASSERT_LT(style, base.size());
  // Page numbers shown, so that their area and size are drawn too.
  Put(base, style + kPageNumbersShown, 1, 2);

  for (const StyleField& field : Fields()) {
    const bool narrow = field.width == 2;
    for (const int64_t value : {narrow ? kInt16Max : kInt32Max, narrow ? kInt16Min : kInt32Min}) {
      SCOPED_TRACE(std::string(field.name) + " " + std::to_string(value));
      std::string bytes = base;
      Put(bytes, style + field.offset, value, field.width);
      WriteFile(Home() / "hostile.lxc", bytes);
      ASSERT_NE(app_->OpenDocumentFile("C:\\hostile.lxc"), nullptr);
      driver_.RunUntilIdle();
      const size_t heard = Spoken().size();
      Command(ID_READ_PAGE_SETUP);
      EXPECT_EQ(Spoken().size(), heard + 1) << "the page setup is read aloud";
      std::string message;
      if (!field.fitsPrinter) ReadMessage(&message);
      CPrintProgressDlg progress;
      EXPECT_EQ(progress.RunPrintLoop(*ActiveDocument(), 1, 0, 0),
                field.fitsPrinter ? kPrintLoopRan : kPrintLoopNotStarted);
      driver_.RunUntilIdle();
      EXPECT_EQ(driver_.pendingAnswers(), 0u);
      EXPECT_EQ(message.empty(), field.fitsPrinter) << message;
      ActiveDocument()->SetModifiedFlag(false);
      Command(ID_FILE_CLOSE);
    }
  }
}

}  // namespace
}  // namespace apptest
