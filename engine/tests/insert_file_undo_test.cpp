// A file read into the document at the caret (the load command inserting,
// undoable) and taken back by undo: the document is exactly what it was,
// wherever the caret stood, and redo gives the insertion again.
#include <gtest/gtest.h>

#include <string>

#include "wp_ctrl_fixture.h"

namespace doc_root_test {
namespace {

constexpr int kInsertPlainText = kLoadInsert | kLoadUndo | CDocBunsObj::kStreamPlainText;

class InsertFileUndoTest : public WpCtrlFixture {
 protected:
  int InsertFile(std::string text) {
    platform::CMemFile file(reinterpret_cast<uint8_t*>(text.data()), text.size());
    platform::CArchive archive(&file, platform::CArchive::kLoad);
    return engine.DocumentCommand(WPC_LOAD_DOCUMENT, kInsertPlainText, &archive);
  }
};

struct InsertCase {
  const char* typed;
  int caretMovesBack;  // characters left of the typing's end
  const char* file;
  const char* inserted;
};

TEST_F(InsertFileUndoTest, UndoGivesBackTheDocumentAsItWasAndRedoTheInsertion) {
  const InsertCase cases[] = {
      {"abc\rdef", 0, "XYZ\r\n", "abc\r\nXYZ\r\ndef"},
      {"abc\rdef", 2, "XYZ\r\n", "abc\r\nXYZ\r\ndef"},
      {"abc\rdef", 5, "XYZ\r\n", "XYZ\r\nabc\r\ndef"},
      {"abc\rdef", 0, "XYZ", "abc\r\nXYZdef"},
      {"abc\rdef", 0, "X\r\nY\r\n", "abc\r\nX\r\nY\r\ndef"},
      {"abc", 0, "XYZ\r\n", "XYZ\r\nabc"},
      {"abc\r", 0, "XYZ\r\n", "abc\r\nXYZ\r\n"},
  };
  for (const InsertCase& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " <- " + c.file);
    ASSERT_EQ(engine.DocumentCommand(WPC_NEW_DOCUMENT, 0, nullptr), kWpcOk);
    Type(c.typed);
    for (int i = 0; i < c.caretMovesBack; ++i) engine.EditCommand(WPC_MOVE, kMovePrevChar, 0);
    const std::string before = DocumentText();
    ASSERT_EQ(InsertFile(c.file), kWpcOk);
    EXPECT_EQ(DocumentText(), c.inserted);
    engine.EditCommand(WPC_UNDO, 0, 0);
    EXPECT_EQ(DocumentText(), before);
    engine.EditCommand(WPC_REDO, 0, 0);
    EXPECT_EQ(DocumentText(), c.inserted);
  }
}

}  // namespace
}  // namespace doc_root_test
