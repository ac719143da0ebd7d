/*
 * Exercises CDocument's save, load and save-on-close logic with a one-string document and real
 * files in a folder made for each test, plus CMultiDocTemplate's reading of its newline-separated
 * resource string. CTextDoc overrides Serialize, DeleteContents, ShowPrompt and PromptForFileName,
 * so a test can make the write throw, script the answer to a question, supply or withhold a file
 * name, and read back which prompts appeared. For these short texts a saved file is one length
 * byte followed by the text bytes. The save tests check that a failed save leaves the earlier
 * file, keeps the modified flag and leaves nothing beside the file.
 */
#include "framework/document.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/doc_template.h"
#include "framework/framework_ids.h"
#include "framework/win_app.h"
#include "platform/message_box.h"
#include "platform/tests/write_faults.h"

namespace framework {
namespace {

using platform::IDCANCEL;
using platform::IDNO;
using platform::IDOK;
using platform::IDYES;
using platform::MB_ICONEXCLAMATION;
using platform::MB_OK;
using platform::MB_YESNOCANCEL;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A document of one line of text, stored as the archive's byte string.
class CTextDoc : public CDocument {
  // Lets RUNTIME_CLASS(CTextDoc) hand this class to the template tests.
  DECLARE_DYNCREATE(CTextDoc)

 public:
  // The whole content: Serialize stores it as one archive string and DeleteContents empties it.
  std::string text;
  // Style flags of each ShowPrompt call, in order, for comparison with kSaveQuestion and
  // kFailureReport.
  std::vector<UINT> prompts;
  // Button that ShowPrompt returns; with IDYES, SaveModified goes on to save.
  int answer = IDYES;
  // Name PromptForFileName received: the title for an untitled document, the current path for Save
  // As.
  CString offeredName;
  // Name to answer with; when empty, PromptForFileName returns false as if the user cancelled.
  CString givenName;
  // Fails the save after the first bytes, as a full disk would.
  bool failWrite = false;

  // The throw comes after WriteString, so the file being written already holds part of the new
  // content when the save has to be abandoned.
  void Serialize(CArchive& archive) override {
    if (archive.IsStoring()) {
      archive.WriteString(text);
      if (failWrite)
        throw platform::CFileException(platform::CFileException::kDiskFull, "disk full");
    } else {
      text = archive.ReadString();
    }
  }
  // A failed open is expected to leave text empty, and this override is what empties it.
  void DeleteContents() override { text.clear(); }
  // Records the style and returns the scripted button instead of showing anything.
  int ShowPrompt(const char*, UINT type) override {
    prompts.push_back(type);
    return answer;
  }
  // Returning false is the cancel path; a save then fails, as the YesWithoutAName case shows.
  bool PromptForFileName(CString& fileName) override {
    offeredName = fileName;
    if (givenName.IsEmpty()) return false;
    fileName = givenName;
    return true;
  }
};

IMPLEMENT_DYNCREATE(CTextDoc, CDocument)

class DocumentTest : public ::testing::Test {
 protected:
  // Naming the folder after the current test keeps tests apart, and removing it first clears what
  // an earlier run may have left.
  DocumentTest() {
    folder_ = std::filesystem::path(::testing::TempDir()) /
              ("document_test_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    // document_ is a fixture member, not a heap object, so auto-delete is switched off.
    document_.m_bAutoDelete = false;
  }
  ~DocumentTest() override { std::filesystem::remove_all(folder_); }

  std::string PathOf(const char* name) const { return (folder_ / name).string(); }
  // A missing file reads as an empty string, since the stream never opens.
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path folder_;
  CTextDoc document_;
};

// Style of the save-changes question from SaveModified.
constexpr UINT kSaveQuestion = MB_YESNOCANCEL | MB_ICONEXCLAMATION;
// Style of the report shown when a save or open fails.
constexpr UINT kFailureReport = MB_OK | MB_ICONEXCLAMATION;

// The five text bytes are stored behind the length byte 5, six bytes in all; loading them back
// sets no flag and asks nothing.
TEST_F(DocumentTest, ASavedDocumentLoadsAgainAndTakesItsFileName) {
  const std::string path = PathOf("letter.lxc");
  document_.text = "\x95\x5C ok";  // 表: a trail byte of 0x5C
  document_.SetModifiedFlag();
  ASSERT_TRUE(document_.DoSave(path.c_str()));
  EXPECT_FALSE(document_.IsModified());
  EXPECT_EQ(document_.GetPathName(), path);
  EXPECT_EQ(document_.GetTitle(), "letter.lxc");
  EXPECT_EQ(Contents(path), std::string("\x05\x95\x5C ok", 6)) << "the archive's byte string";
  // The temporary name path + ".saving" must not survive a successful save.
  EXPECT_FALSE(std::filesystem::exists(path + ".saving"));

  CTextDoc loaded;
  loaded.m_bAutoDelete = false;
  ASSERT_TRUE(loaded.OnOpenDocument(path.c_str()));
  EXPECT_EQ(loaded.text, document_.text);
  EXPECT_FALSE(loaded.IsModified());
  EXPECT_THAT(loaded.prompts, IsEmpty());
}

// An application that notes the names its documents take.
class CNamesApp : public CWinApp {
 public:
  std::vector<std::string> names;
  void AddToRecentFileList(const char* path) override { names.emplace_back(path); }
};

// DoSave and the one-argument SetPathName both report the path; passing false keeps quiet.lxc off
// the list.
TEST_F(DocumentTest, ANameTakenForTheRecentListIsToldToTheApplication) {
  CNamesApp app;
  const std::string saved = PathOf("saved.lxc");
  ASSERT_TRUE(document_.DoSave(saved.c_str()));
  document_.SetPathName(PathOf("quiet.lxc").c_str(), false);
  document_.SetPathName(PathOf("told.lxc").c_str());
  EXPECT_THAT(app.names, ElementsAre(saved, PathOf("told.lxc")));
}

// The first save writes "\x03old" (four bytes). The throwing Serialize then makes DoFileSave
// return false, and the file keeps those four bytes. The modified flag stays set and one failure
// report appears. A save into a folder that does not exist fails and is reported a second time.
TEST_F(DocumentTest, AFailedSaveKeepsTheOldFileAndIsReported) {
  const std::string path = PathOf("kept.lxc");
  document_.text = "old";
  ASSERT_TRUE(document_.DoSave(path.c_str()));
  document_.text = "new and longer";
  document_.SetModifiedFlag();
  document_.failWrite = true;
  EXPECT_FALSE(document_.DoFileSave());
  EXPECT_EQ(Contents(path), std::string("\x03old", 4));
  EXPECT_TRUE(document_.IsModified());
  EXPECT_THAT(document_.prompts, ElementsAre(kFailureReport));
  EXPECT_FALSE(std::filesystem::exists(path + ".saving"));
  EXPECT_FALSE(document_.OnSaveDocument(PathOf("missing/folder.lxc").c_str()));
  EXPECT_THAT(document_.prompts, ElementsAre(kFailureReport, kFailureReport));
}

// A disk that fills at the file's making, its writing, its forcing to
// disk, its closing or its renaming into place.
TEST_F(DocumentTest, ASaveFailingAtAnyStepOfTheWriteKeepsTheOldFile) {
  namespace faults = platform::write_faults;
  const std::string path = PathOf("kept.lxc");
  document_.text = "old";
  ASSERT_TRUE(document_.DoSave(path.c_str()));
  document_.text = "new";
  // Each pass injects ENOSPC starting at a different one of the five steps listed above.
  for (int step = 0; step < 5; ++step) {
    SCOPED_TRACE("from step " + std::to_string(step));
    document_.SetModifiedFlag();
    {
      // The hook lives only in this block, so the checks after it and the final save run without
      // faults.
      const faults::ScopedWriteStepHook full(faults::FailFrom(step, ENOSPC));
      EXPECT_FALSE(document_.DoFileSave());
    }
    EXPECT_EQ(Contents(path), std::string("\x03old", 4));
    EXPECT_TRUE(document_.IsModified());
    // Exactly one entry in the folder: the old file, with no temporary beside it.
    EXPECT_EQ(std::distance(
                  std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()),
                  std::filesystem::directory_iterator()),
              1)
        << "nothing left beside it";
  }
  // Once the hook is gone the same document saves normally, so no failed pass left anything in the
  // way.
  EXPECT_TRUE(document_.DoFileSave());
  EXPECT_EQ(Contents(path), std::string("\x03new", 4));
}

// With the owner's write bit cleared the save fails, is reported and leaves the file as it was.
// After the bits are restored the file is replaced, and the new file carries the same permission
// bits, group write included.
TEST_F(DocumentTest, AReadOnlyFileIsNotReplacedAndAReplacedOneKeepsItsPermissions) {
  namespace fs = std::filesystem;
  const std::string path = PathOf("locked.lxc");
  document_.text = "old";
  ASSERT_TRUE(document_.DoSave(path.c_str()));
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
  document_.text = "new";
  EXPECT_FALSE(document_.DoFileSave());
  EXPECT_EQ(Contents(path), std::string("\x03old", 4));
  EXPECT_THAT(document_.prompts, ElementsAre(kFailureReport));

  const fs::perms shared = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                           fs::perms::group_write;
  fs::permissions(path, shared);
  EXPECT_TRUE(document_.DoFileSave());
  EXPECT_EQ(Contents(path), std::string("\x03new", 4));
  EXPECT_EQ(fs::status(path).permissions(), shared);
}

// The length byte claims nine bytes but only three follow, so reading fails and the document is
// left empty. A missing file fails as well, and each failure is reported once.
TEST_F(DocumentTest, AFileThatCannotBeReadLeavesAnEmptyDocument) {
  const std::string path = PathOf("short.lxc");
  std::ofstream(path, std::ios::binary) << std::string(
      "\x09"
      "abc",
      4);
  document_.text = "before";
  EXPECT_FALSE(document_.OnOpenDocument(path.c_str()));
  EXPECT_EQ(document_.text, "");
  EXPECT_FALSE(document_.OnOpenDocument(PathOf("absent.lxc").c_str()));
  EXPECT_THAT(document_.prompts, ElementsAre(kFailureReport, kFailureReport));
}

struct SaveModifiedCase {
  // Suffix for the generated test name.
  const char* name;
  bool modified;
  int answer;
  // Without a path, a Yes needs a file name, and givenName is empty, so the save fails.
  bool hasPath;
  // SaveModified's result; false tells the caller to abandon the close.
  bool expected;
  // Whether the file exists afterwards.
  bool saved;
  // Number of prompts shown; only the first is checked against the question style.
  size_t questions;
};

class SaveModifiedTest : public DocumentTest,
                         public ::testing::WithParamInterface<SaveModifiedCase> {};

TEST_P(SaveModifiedTest, TheAnswerDecides) {
  const SaveModifiedCase& c = GetParam();
  const std::string path = PathOf("asked.lxc");
  if (c.hasPath) document_.SetPathName(path.c_str());
  document_.text = "text";
  document_.SetModifiedFlag(c.modified);
  document_.answer = c.answer;
  EXPECT_EQ(document_.SaveModified(), c.expected);
  EXPECT_EQ(std::filesystem::exists(path), c.saved);
  EXPECT_EQ(document_.prompts.size(), c.questions);
  if (c.questions > 0) {
    EXPECT_EQ(document_.prompts.front(), kSaveQuestion);
  }
}

// Unchanged asks nothing and goes on. Yes saves and goes on. No goes on without saving. Cancel
// stops. YesWithoutAName stops because PromptForFileName returns false.
INSTANTIATE_TEST_SUITE_P(
    Answers, SaveModifiedTest,
    ::testing::Values(SaveModifiedCase{"Unchanged", false, IDCANCEL, true, true, false, 0},
                      SaveModifiedCase{"Yes", true, IDYES, true, true, true, 1},
                      SaveModifiedCase{"No", true, IDNO, true, true, false, 1},
                      SaveModifiedCase{"Cancel", true, IDCANCEL, true, false, false, 1},
                      SaveModifiedCase{"YesWithoutAName", true, IDYES, false, false, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// With no path, DoFileSave offers the title as the starting name, then saves to the given name and
// takes it as the path.
TEST_F(DocumentTest, AnUntitledDocumentAsksForANameStartingFromItsTitle) {
  document_.SetTitle(
      "\x90\x56\x8B\x4B"
      "1");
  document_.givenName = PathOf("named.lxc").c_str();
  EXPECT_TRUE(document_.DoFileSave());
  EXPECT_EQ(document_.offeredName,
            "\x90\x56\x8B\x4B"
            "1");
  EXPECT_EQ(document_.GetPathName(), PathOf("named.lxc"));
  EXPECT_TRUE(std::filesystem::exists(PathOf("named.lxc")));
}

// ID_FILE_SAVE with a path saves there without asking. ID_FILE_SAVE_AS offers the current path,
// then saves under the new name, whose file-name part becomes the title.
TEST_F(DocumentTest, TheFileCommandsSaveUnderTheOwnOrANewName) {
  const std::string path = PathOf("own.lxc");
  document_.SetPathName(path.c_str());
  document_.text = "saved";
  document_.SetModifiedFlag();
  EXPECT_TRUE(document_.OnCmdMsg(ID_FILE_SAVE, CN_COMMAND, nullptr, nullptr));
  EXPECT_FALSE(document_.IsModified());
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_TRUE(document_.offeredName.IsEmpty()) << "a document with a path is not asked for one";

  document_.givenName = PathOf("other.lxc").c_str();
  EXPECT_TRUE(document_.OnCmdMsg(ID_FILE_SAVE_AS, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(document_.offeredName, path);
  EXPECT_EQ(document_.GetPathName(), PathOf("other.lxc"));
  EXPECT_EQ(document_.GetTitle(), "other.lxc");
  EXPECT_TRUE(std::filesystem::exists(PathOf("other.lxc")));
}

// The base prompt returns the default button: IDYES for the Yes/No/Cancel question and IDOK for
// the OK-only report.
TEST_F(DocumentTest, TheDefaultPromptAnswersTheDefaultButton) {
  CDocument plain;
  plain.m_bAutoDelete = false;
  EXPECT_EQ(plain.ShowPrompt("?", kSaveQuestion), IDYES);
  EXPECT_EQ(plain.ShowPrompt("!", kFailureReport), IDOK);
}

// Fields are split at each newline, in the order listed below. An empty field still returns true,
// with empty text.
TEST(DocTemplateTest, TheFieldsOfTheResourceString) {
  // "\n新規\n\n\n.lxc\nlxcFile\nレクソラⅢ文書"
  const char* strings =
      "\n\x90\x56\x8B\x4B\n\n\n.lxc\nlxcFile\n"
      "\x83\x8C\x83\x4E\x83\x5C\x83\x89\x87\x54\x95\xB6\x8F\x91";
  CMultiDocTemplate docTemplate(strings, {}, RUNTIME_CLASS(CTextDoc), nullptr, nullptr);
  const std::pair<CDocTemplate::DocStringIndex, const char*> fields[] = {
      {CDocTemplate::windowTitle, ""},
      {CDocTemplate::docName, "\x90\x56\x8B\x4B"},
      {CDocTemplate::fileNewName, ""},
      {CDocTemplate::filterName, ""},
      {CDocTemplate::filterExt, ".lxc"},
      {CDocTemplate::regFileTypeId, "lxcFile"},
      {CDocTemplate::regFileTypeName, "\x83\x8C\x83\x4E\x83\x5C\x83\x89\x87\x54\x95\xB6\x8F\x91"},
  };
  for (const auto& [index, expected] : fields) {
    CString text;
    EXPECT_TRUE(docTemplate.GetDocString(text, index)) << index;
    EXPECT_EQ(text, expected) << index;
  }
  // "\nname" holds only two fields, so asking for the extension returns false and clears the text
  // it was given.
  CMultiDocTemplate shortTemplate("\nname", {}, RUNTIME_CLASS(CTextDoc), nullptr, nullptr);
  CString text = "x";
  EXPECT_FALSE(shortTemplate.GetDocString(text, CDocTemplate::filterExt));
  EXPECT_TRUE(text.IsEmpty());
}

// No frame class is given, so OpenDocumentFile returns null and does not keep the document in its
// list.
TEST(DocTemplateTest, WithoutAFrameNothingIsLeftBehind) {
  CMultiDocTemplate docTemplate("\nx", {}, RUNTIME_CLASS(CTextDoc), nullptr, nullptr);
  EXPECT_EQ(docTemplate.OpenDocumentFile(nullptr), nullptr);
  EXPECT_THAT(docTemplate.GetDocuments(), IsEmpty());
}

}  // namespace
}  // namespace framework
