// Odd text files opened in a running program, as a user meets them: what
// the engine can read opens whole in a window of its own; what it cannot
// is refused with the read error, shown and heard, and neither the file
// nor the document the user was writing is touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/app_ids.h"
#include "app/lxr_doc_texts.h"
#include "engine/wp_ctrl.h"
#include "program_fixture.h"

namespace apptest {
namespace {

using namespace app_ids;
using speech_test::Hex;

constexpr size_t kLongLineBytes = 200 * 1024;
// The document the user was writing when the odd file came.
constexpr char kOwnText[] = "typed mine";

struct OddFile {
  const char* name;
  std::string bytes;
  // The text the window shows; empty for a file that is refused.
  std::string opened;
  bool refused;
};

std::vector<OddFile> OddFiles() {
  const std::string longLine(kLongLineBytes, 'x');
  return {
      {"cr.txt", "a\rb\rc", "a\r\nb\r\nc", false},
      {"lf.txt", "a\nb\n", "a\r\nb\r\n", false},
      {"formfeed.txt", "a\fb", "a\r\nb", false},
      {"empty.txt", "", "", false},
      {"long.txt", longLine, longLine, false},
      {"padded.txt", std::string("ab\0\0", 4), "ab", false},
      {"zero.txt", std::string("ab\0cd", 5), "", true},
      // "ab" in UTF-16.
      {"utf16.txt", std::string("\xFF\xFE\x61\0\x62\0", 6), "", true},
      // 日本語 written in UTF-8.
      {"utf8.txt", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\r\n", "", true},
      {"lead.txt", "abc\x82", "", true},
  };
}

class ProgramOddFileTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // The reader's speech is on, so that it reads the program's boxes.
    ASSERT_EQ(LoadReaderModules() & kReaderModuleMissing, 0);
    SetReaderStatus(kReaderSpeechSwitch.category, kReaderSpeechSwitch.item, 1);
  }

  // Whether the reader was given a window or a text that holds `text`.
  bool Heard(const std::string& text) const {
    const std::string hex = Hex(text).substr(1, Hex(text).size() - 2);
    const std::vector<std::string> calls = reader_.Calls();
    return std::any_of(calls.begin(), calls.end(), [&](const std::string& call) {
      return call.find(hex) != std::string::npos;
    });
  }
};

TEST_F(ProgramOddFileTest, TextTheEngineReadsOpensWholeAndTheRestIsRefusedLeavingAllAsItWas) {
  framework::CString message;
  message.FormatMessage(kReadErrorMessage, {int64_t{kWpcFormatRefused}});
  const std::string readError = message.GetString();
  WriteFile(Home() / "mine.txt", "mine");
  ASSERT_TRUE(Start("\"C:\\mine.txt\""));
  Type("typed ");
  for (const OddFile& file : OddFiles()) {
    SCOPED_TRACE(file.name);
    WriteFile(Home() / file.name, file.bytes);
    if (file.refused) {
      AnswerBox(platform::IDOK);  // the read error
      AnswerBox(platform::IDOK);  // the open that failed
    }
    const std::string path = std::string("C:\\") + file.name;
    const bool opened =
        app_->OpenDocumentDialog(path.c_str(), 1, nullptr, nullptr, 0, 0) != nullptr;
    driver_.RunUntilIdle();
    ExpectAllAnswered();
    EXPECT_EQ(opened, !file.refused);
    if (!file.refused) {
      EXPECT_EQ(std::string(ActiveDocument()->GetPathName().GetString()), path);
      EXPECT_TRUE(Text() == file.opened) << Text().size();
      EXPECT_FALSE(ActiveDocument()->IsModified());
      Command(ID_WINDOW_CLOSE);
    } else {
      EXPECT_TRUE(Heard(readError));
    }
    EXPECT_EQ(ChildCount(), 1);
    EXPECT_EQ(Text(), kOwnText);
    EXPECT_TRUE(ActiveDocument()->IsModified());
    EXPECT_TRUE(ReadFile(Home() / file.name) == file.bytes);
  }
  EXPECT_EQ(ReadFile(Home() / "mine.txt"), "mine");
}

}  // namespace
}  // namespace apptest
