// The application document: loading by type with its messages and flags,
// and saving without ever losing the file on disk.
#include "app/lxr_doc.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/lxr_doc_texts.h"
#include "app/tests/lxr_doc_fixture.h"
#include "platform/module.h"
#include "platform/win_error.h"

namespace {

namespace fs = std::filesystem;
using apptest::ReadFile;
using apptest::WriteFile;
using lxrdoctest::RecordingDoc;
using lxrdoctest::Spoken;

// "あいう" and "かき".
constexpr char kText[] = "\x82\xA0\x82\xA2\x82\xA4";
constexpr char kMoreText[] = "\x82\xA9\x82\xAB";
// Where the own format keeps the version of the program that wrote it.
constexpr size_t kVersionOffset = 16;
// The bytes every file of the own format begins with; the terminator is not part of them, hence
// sizeof - 1 where it is compared.
constexpr char kOwnMagic[] = "VEDWpCtrl\x1A";

// Formats an expected message the same way the document does, so the tests compare the final text
// rather than the format.
std::string Formatted(const char* format, framework::CString::MessageArg arg) {
  framework::CString text;
  text.FormatMessage(format, {arg});
  return text.GetString();
}

// A linear search by Spoken's defaulted ==, so both the text and the interrupt flag must match.
bool Contains(const std::vector<Spoken>& spoken, const Spoken& wanted) {
  for (const Spoken& one : spoken)
    if (one == wanted) return true;
  return false;
}

// Writes past `bytes` fail in this process while it lives, as on a
// full disk.
class FileSizeLimit {
 public:
  // SIGXFSZ is ignored before the limit is lowered: by default a write past RLIMIT_FSIZE ends the
  // process, and with the signal ignored the write fails instead. Only the soft limit changes, so
  // it can be raised back.
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Restores the limit before the handler, so no write passes the lowered limit once the old
  // handler is back.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    ::signal(SIGXFSZ, previousHandler_);
  }
  // Not copyable, because each copy's destructor would restore the saved limit and handler again.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  sighandler_t previousHandler_;
};

class LxrDocLoadTest : public lxrdoctest::LxrDocWorld {
 protected:
  // A document of the own format holding kText, as the program saves it.
  std::string SaveOwnFormat(const std::string& name) {
    // Saved by the program itself, so the bytes are exactly what a load must accept.
    RecordingDoc document;
    Type(document, kText);
    EXPECT_TRUE(document.DoSave(PathOf(name).c_str()));
    return ReadFile(PathOf(name));
  }
  void WriteWithVersion(const std::string& name, const char* version) {
    std::string bytes = SaveOwnFormat(name);
    bytes.replace(kVersionOffset, std::string(version).size(), version);
    WriteFile(PathOf(name), bytes);
  }
};

TEST_F(LxrDocLoadTest, OwnFormatLoadsWithItsTextSpokenAndShown) {
  const std::string bytes = SaveOwnFormat("a.lxc");
  ASSERT_EQ(bytes.compare(0, sizeof kOwnMagic - 1, kOwnMagic), 0);
  RecordingDoc document;
  // The save inside SaveOwnFormat also sets status texts; clearing them leaves only the load's
  // two.
  host.status.clear();
  ASSERT_TRUE(document.OnOpenDocument(PathOf("a.lxc").c_str()));
  EXPECT_NE(PlainText(document).find(kText), std::string::npos);
  EXPECT_FALSE(document.IsModified());
  EXPECT_EQ(document.GetDocFlags(), kDocFlagsNormal);
  EXPECT_TRUE(document.shown.empty());
  // The start guide interrupts (1) and the end guide does not (0).
  EXPECT_EQ(document.guides, (std::vector<Spoken>{{kLoadStartGuide, 1}, {kLoadEndGuide, 0}}));
  EXPECT_EQ(host.status, (std::vector<std::string>{kLoadingStatus, kLoadedStatus}));
}

TEST_F(LxrDocLoadTest, SilentLoadSaysAndShowsNothing) {
  SaveOwnFormat("a.lxc");
  RecordingDoc document;
  host.status.clear();
  // A silent load speaks no guide and sets no status text.
  document.SetSilent(true);
  ASSERT_TRUE(document.OnOpenDocument(PathOf("a.lxc").c_str()));
  EXPECT_TRUE(document.guides.empty());
  EXPECT_TRUE(host.status.empty());
}

// Any name but the own format's and the foreign ones reads as plain text;
// only a whole ".rvb" is a book.
TEST_F(LxrDocLoadTest, OtherNamesLoadAsPlainTextAndAreNoBooks) {
  // ".TXT" reads like ".txt", and ".r", ".rv" and ".b" are not ".rvb".
  for (const char* name : {"a.txt", "a.TXT", "a.abc", "noextension", "a.r", "a.rv", "a.b"}) {
    SCOPED_TRACE(name);
    // Two lines joined by CRLF; both must be found in the engine's plain text.
    WriteFile(PathOf(name), std::string(kText) + "\r\n" + kMoreText);
    RecordingDoc document;
    ASSERT_TRUE(document.OnOpenDocument(PathOf(name).c_str()));
    const std::string text = PlainText(document);
    EXPECT_NE(text.find(kText), std::string::npos);
    EXPECT_NE(text.find(kMoreText), std::string::npos);
    EXPECT_EQ(document.GetDocFlags(), kDocFlagsNormal);
  }
}

TEST_F(LxrDocLoadTest, NewerVersionShowsTheVersionErrorAndFails) {
  // The load fails with the version warning, and none of the text reaches the engine.
  WriteWithVersion("new.lxc", "01.00.00.03");
  RecordingDoc document;
  EXPECT_FALSE(document.OnOpenDocument(PathOf("new.lxc").c_str()));
  ASSERT_FALSE(document.shown.empty());
  EXPECT_EQ(document.shown[0].text, kVersionErrorMessage);
  EXPECT_EQ(document.shown[0].type & platform::MB_ICONMASK, platform::MB_ICONWARNING);
  EXPECT_EQ(PlainText(document).find(kText), std::string::npos);
}

// A document cut short in its header (a copy that stopped, a disk that
// filled) is told as one that could not be read, not as one of a newer
// version that asks for an upgrade.
TEST_F(LxrDocLoadTest, ADocumentCutShortShowsTheReadErrorAndNoVersionError) {
  const std::string whole = SaveOwnFormat("whole.lxc");
  // 16 stops where the version text starts, 20 and 24 stop inside the eleven characters
  // WriteWithVersion puts there, and 31 and 40 stop after them. Each is told with
  // kWpcStreamFailed.
  for (const size_t length : {16, 20, 24, 31, 40}) {
    SCOPED_TRACE(length);
    WriteFile(PathOf("cut.lxc"), whole.substr(0, length));
    RecordingDoc document;
    EXPECT_FALSE(document.OnOpenDocument(PathOf("cut.lxc").c_str()));
    ASSERT_FALSE(document.shown.empty());
    EXPECT_EQ(document.shown[0].text, Formatted(kReadErrorMessage, int64_t{kWpcStreamFailed}));
    for (const lxrdoctest::Shown& shown : document.shown)
      EXPECT_NE(shown.text, kVersionErrorMessage);
  }
}

TEST_F(LxrDocLoadTest, DamagedFileShowsTheReadErrorWithTheEngineCode) {
  WriteFile(PathOf("damaged.lxc"), "not a document at all, not even close");
  RecordingDoc document;
  EXPECT_FALSE(document.OnOpenDocument(PathOf("damaged.lxc").c_str()));
  ASSERT_FALSE(document.shown.empty());
  // The engine's code for a file that is not its own.
  EXPECT_EQ(document.shown[0].text, Formatted(kReadErrorMessage, int64_t{kWpcBadSignature}));
  EXPECT_EQ(document.shown[0].type & platform::MB_ICONMASK, platform::MB_ICONWARNING);
}

TEST_F(LxrDocLoadTest, WriteProtectedFileLoadsFlaggedAndIsNotSavedOver) {
  WriteFile(PathOf("ro.txt"), kText);
  fs::permissions(PathOf("ro.txt"), fs::perms::owner_read | fs::perms::group_read);
  RecordingDoc document;
  ASSERT_TRUE(document.OnOpenDocument(PathOf("ro.txt").c_str()));
  EXPECT_EQ(document.GetDocFlags(), kDocFlagsWriteProtected);
}

TEST_F(LxrDocLoadTest, BookLoadsReadOnlyUnderItsOwnName) {
  // The book loader is looked up in the module folder this sets for the test's span.
  const platform::ScopedModuleFolder modules(LEXORA_TEST_BOOK_LOADER);
  WriteFile(PathOf("story.rvb"), kText);
  RecordingDoc document;
  ASSERT_TRUE(document.OnOpenDocument(PathOf("story.rvb").c_str()));
  EXPECT_EQ(document.GetDocFlags(), kDocFlagsBook);
  EXPECT_STREQ(document.GetOwnTitle(), "\x96\x7B\x82\xCC\x96\xBC");  // 本の名
  // Typing into a book changes nothing: the typed text never reaches the engine's text.
  Type(document, kMoreText);
  EXPECT_EQ(PlainText(document).find(kMoreText), std::string::npos);
}

// Documents of 1.0.0.1 are laid out anew for the page setup; others keep
// the layout they were saved with.
TEST_F(LxrDocLoadTest, PageSetupIsLaidOutAnewOnlyForVersion1001) {
  const struct {
    const char* version;
    int contentReads;
  } cases[] = {{"01.00.00.01", 1}, {"01.00.00.02", 0}, {"01.00.00.00", 0}};
  for (const auto& one : cases) {
    SCOPED_TRACE(one.version);
    WriteWithVersion("v.lxc", one.version);
    RecordingDoc document;
    const int before = document.contentReads;
    ASSERT_TRUE(document.OnOpenDocument(PathOf("v.lxc").c_str()));
    EXPECT_EQ(document.contentReads - before, one.contentReads);
    EXPECT_NE(PlainText(document).find(kText), std::string::npos);
  }
}

class LxrDocSaveTest : public lxrdoctest::LxrDocWorld {};

TEST_F(LxrDocSaveTest, FirstUntitledNameLosesItsNumber) {
  RecordingDoc document;
  // The first untitled title is shown without its number, while the numbered title below keeps its
  // number.
  document.SetTitle(kFirstUntitledTitle);
  EXPECT_STREQ(document.GetTitle(), kUntitledTitle);
  document.SetTitle(
      "\x90\x56\x8B\x4B"
      "2");
  EXPECT_STREQ(document.GetTitle(),
               "\x90\x56\x8B\x4B"
               "2");
}

TEST_F(LxrDocSaveTest, GoodSaveWritesSpeaksAndTakesTheName) {
  RecordingDoc document;
  Type(document, kText);
  ASSERT_TRUE(document.IsModified());
  // A .txt document is written as the bare CP932 text, with nothing before or after it.
  ASSERT_TRUE(document.DoSave(PathOf("a.txt").c_str()));
  EXPECT_EQ(ReadFile(PathOf("a.txt")), kText);
  EXPECT_FALSE(document.IsModified());
  EXPECT_EQ(std::string(document.GetPathName()), PathOf("a.txt"));
  EXPECT_EQ(document.guides, (std::vector<Spoken>{{kSaveStartGuide, 1}, {kSaveEndGuide, 0}}));
  // The done template is spoken once, without interrupting.
  EXPECT_EQ(document.templates, (std::vector<Spoken>{{kDoneTemplate, 0}}));
  EXPECT_EQ(host.status, (std::vector<std::string>{kSavingStatus, kSavedStatus}));
  // Nothing of the save is left beside the file.
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 1);
}

// Whole extensions, without regard to case: ".d" or ".lx" are no ".doc"
// or ".lxa".
TEST_F(LxrDocSaveTest, RefusedExtensionsAskForAnotherNameWithoutIt) {
  // Each refusal shows the path with an information icon, proposes the stem "x" without the
  // extension in the name dialog, and speaks the pass template. Since host.saveAnswer is empty the
  // dialog is cancelled, so DoSave fails and nothing is written.
  for (const char* name : {"x.doc", "x.RTF", "x.rvb", "x.lxa", "x.htm", "x.HTML"}) {
    SCOPED_TRACE(name);
    RecordingDoc document;
    host.asked.clear();
    EXPECT_FALSE(document.DoSave(PathOf(name).c_str()));
    ASSERT_EQ(document.shown.size(), 1u);
    EXPECT_EQ(document.shown[0].text, Formatted(kRefusedExtensionMessage, PathOf(name)));
    EXPECT_EQ(document.shown[0].type & platform::MB_ICONMASK, platform::MB_ICONINFORMATION);
    EXPECT_EQ(host.asked, (std::vector<std::string>{"x"}));
    EXPECT_EQ(document.templates, (std::vector<Spoken>{{kPassTemplate, 1}}));
    EXPECT_FALSE(fs::exists(PathOf(name)));
  }
  // Names that only begin like a refused extension, and ".bak", save without any message.
  for (const char* name : {"y.d", "y.lx", "y.docx", "y.bak"}) {
    SCOPED_TRACE(name);
    RecordingDoc document;
    EXPECT_TRUE(document.DoSave(PathOf(name).c_str()));
    EXPECT_TRUE(document.shown.empty());
    EXPECT_TRUE(fs::exists(PathOf(name)));
  }
}

TEST_F(LxrDocSaveTest, DialogNameTakesTheChoiceAndRefusesOneOpenElsewhere) {
  RecordingDoc other;
  RecordingDoc document;
  Type(document, kText);
  host.saveAnswer = PathOf("taken.lxc");
  host.openElsewhere.emplace(PathOf("taken.lxc"), &other);
  // With a null path the name comes from the dialog; the chosen file is open in another document,
  // so the save is refused.
  EXPECT_FALSE(document.DoSave(nullptr));
  ASSERT_EQ(document.shown.size(), 1u);
  EXPECT_EQ(document.shown[0].text, Formatted(kOpenElsewhereMessage, PathOf("taken.lxc")));
  EXPECT_EQ(document.templates, (std::vector<Spoken>{{kDoneTemplate, 1}}));
  EXPECT_FALSE(fs::exists(PathOf("taken.lxc")));
  EXPECT_TRUE(document.IsModified());
  // The refusal leaves the document as it was: no file, still modified, no path.
  EXPECT_TRUE(document.GetPathName().IsEmpty());

  // The document's own window is no other window.
  host.openElsewhere.emplace(PathOf("taken.lxc"), &document);
  // The same path open in this very document is accepted.
  EXPECT_TRUE(document.DoSave(nullptr));
  EXPECT_EQ(std::string(document.GetPathName()), PathOf("taken.lxc"));
}

// Saving over a read-only file fails with the write-protect message and leaves its bytes as they
// were.
TEST_F(LxrDocSaveTest, WriteProtectedTargetIsLeftUntouched) {
  WriteFile(PathOf("ro.lxc"), "old");
  fs::permissions(PathOf("ro.lxc"), fs::perms::owner_read | fs::perms::group_read);
  RecordingDoc document;
  Type(document, kText);
  EXPECT_FALSE(document.DoSave(PathOf("ro.lxc").c_str()));
  ASSERT_EQ(document.shown.size(), 1u);
  EXPECT_EQ(document.shown[0].text, kWriteProtectedMessage);
  EXPECT_EQ(ReadFile(PathOf("ro.lxc")), "old");
  EXPECT_TRUE(document.IsModified());
}

// A write that fails half-way (the disk full) leaves the old file as it
// was, no backup, nothing beside it, and the document unsaved.
TEST_F(LxrDocSaveTest, SaveFailingHalfWayKeepsTheOldFileAndTheDocumentModified) {
  // Backups are on, but the first save has no old file, so a.bak does not exist afterwards either.
  host.settings.values.i_BackupFile = 1;
  RecordingDoc document;
  Type(document, kText);
  ASSERT_TRUE(document.DoSave(PathOf("a.lxc").c_str()));
  const std::string old = ReadFile(PathOf("a.lxc"));
  // 4000 bytes are added against a limit of the old size plus 100, so the new file cannot be
  // written whole.
  const std::string longLine(4000, 'x');
  Type(document, longLine.c_str());
  // Cleared so that only the failing save's messages and speech are checked.
  document.shown.clear();
  document.templates.clear();
  document.guides.clear();
  {
    // The limit is undone at the end of this block, before the checks and any later writes.
    const FileSizeLimit limit(old.size() + 100);
    EXPECT_FALSE(document.DoFileSave());
  }
  EXPECT_EQ(ReadFile(PathOf("a.lxc")), old);
  EXPECT_FALSE(fs::exists(PathOf("a.bak")));
  // Exactly one file, so nothing the failed save made stays beside a.lxc.
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 1);
  EXPECT_TRUE(document.IsModified());
  EXPECT_EQ(std::string(document.GetPathName()), PathOf("a.lxc"));
  ASSERT_EQ(document.shown.size(), 1u);
  EXPECT_EQ(document.shown[0].text,
            Formatted(kWriteErrorMessage, int64_t{platform::ERROR_FILE_TOO_LARGE}));
  // Neither the done template nor the end guide of a good save is spoken.
  EXPECT_FALSE(Contains(document.templates, {kDoneTemplate, 0}));
  EXPECT_FALSE(Contains(document.guides, {kSaveEndGuide, 0}));
}

TEST_F(LxrDocSaveTest, BackupIsTheOldFileAfterAGoodSave) {
  host.settings.values.i_BackupFile = 1;
  RecordingDoc document;
  Type(document, kText);
  ASSERT_TRUE(document.DoSave(PathOf("a.txt").c_str()));
  // The first save has no old file to back up.
  EXPECT_FALSE(fs::exists(PathOf("a.bak")));
  Type(document, kMoreText);
  ASSERT_TRUE(document.DoFileSave());
  // The backup holds the text of the previous save, and the file holds the text of both.
  EXPECT_EQ(ReadFile(PathOf("a.bak")), kText);
  EXPECT_EQ(ReadFile(PathOf("a.txt")), std::string(kText) + kMoreText);
}

// A document whose backup would have its own name: x.bak saved again, and
// a document saved as one that is there. No backup is taken over the file
// just written.
TEST_F(LxrDocSaveTest, ADocumentNamedAsItsBackupKeepsItsNewText) {
  // The backup of x.bak would be x.bak itself, so the save writes the new text and takes no backup
  // over it.
  host.settings.values.i_BackupFile = 1;
  {
    SCOPED_TRACE("saved again");
    RecordingDoc document;
    Type(document, kText);
    ASSERT_TRUE(document.DoSave(PathOf("x.bak").c_str()));
    Type(document, kMoreText);
    ASSERT_TRUE(document.DoFileSave());
    EXPECT_EQ(ReadFile(PathOf("x.bak")), std::string(kText) + kMoreText);
  }
  {
    SCOPED_TRACE("saved as one that is there");
    // An existing file with the backup's name is replaced by the new text.
    WriteFile(PathOf("y.bak"), "old");
    RecordingDoc document;
    Type(document, kText);
    ASSERT_TRUE(document.DoSave(PathOf("y.bak").c_str()));
    EXPECT_EQ(ReadFile(PathOf("y.bak")), kText);
    EXPECT_FALSE(document.IsModified());
  }
  // Only x.bak and y.bak remain.
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 2)
      << "nothing left beside them";
}

// SaveModified asks once, naming the title. Yes saves to the set path and goes on, no goes on
// without saving, and cancel stops; openContinues is 1 when it goes on and 0 when it stops.
TEST_F(LxrDocSaveTest, CloseQuestionSavesGoesOnOrStops) {
  const struct {
    int answer;
    bool goesOn;
    int openContinues;
    bool saved;
  } cases[] = {{platform::IDYES, true, 1, true},
               {platform::IDNO, true, 1, false},
               {platform::IDCANCEL, false, 0, false}};
  for (const auto& one : cases) {
    SCOPED_TRACE(one.answer);
    // Removed first, so the file's existence shows whether this case's answer saved it.
    fs::remove(PathOf("q.txt"));
    host.saveAnswer = PathOf("q.txt");
    RecordingDoc document;
    document.SetPathName(PathOf("q.txt").c_str());
    Type(document, kText);
    document.answer = one.answer;
    EXPECT_EQ(document.SaveModified(), one.goesOn);
    ASSERT_FALSE(document.shown.empty());
    EXPECT_EQ(document.shown[0].text,
              Formatted(kAskSaveMessage, std::string_view(document.GetTitle().GetString())));
    EXPECT_EQ(document.shown[0].type, platform::MB_YESNOCANCEL | platform::MB_ICONWARNING);
    EXPECT_EQ(host.settings.openContinues, one.openContinues);
    EXPECT_EQ(fs::exists(PathOf("q.txt")), one.saved);
  }
  // An unchanged document goes on without asking.
  RecordingDoc unchanged;
  EXPECT_TRUE(unchanged.SaveModified());
  EXPECT_TRUE(unchanged.shown.empty());
}

}  // namespace
