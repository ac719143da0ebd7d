// A document saved on a disk that fails, at every step of the save in
// turn, and by a process killed at every step: the file on disk is always
// the old document or the new one, whole, and a save that fails says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/lxr_doc.h"
#include "app/lxr_doc_texts.h"
#include "app/tests/lxr_doc_fixture.h"
#include "platform/tests/write_faults.h"

namespace {

namespace fs = std::filesystem;
namespace faults = platform::write_faults;
using apptest::ReadFile;
using apptest::WriteFile;
using lxrdoctest::RecordingDoc;

// "あいう" and "かき".
constexpr char kText[] = "\x82\xA0\x82\xA2\x82\xA4";
constexpr char kMoreText[] = "\x82\xA9\x82\xAB";

struct Fault {
  const char* name;
  std::function<platform::WriteStepHook(int)> from;
};

const Fault kFaults[] = {
    {"disk full", [](int step) { return faults::FailFrom(step, ENOSPC); }},
    {"permission", [](int step) { return faults::FailFrom(step, EACCES); }},
    {"read-only", [](int step) { return faults::FailFrom(step, EROFS); }},
    {"short writes", [](int step) { return faults::ShortThenFull(step); }},
};

// A document saved twice with backups on: "a.lxc" holds the second
// version, "a.bak" the first; the document has changed since.
class LxrDocFaultTest : public lxrdoctest::LxrDocWorld {
 protected:
  void SetUp() override {
    LxrDocWorld::SetUp();
    document_.emplace();
    host.settings.values.i_BackupFile = 1;
    Type(*document_, kText);
    ASSERT_TRUE(document_->DoSave(PathOf("a.lxc").c_str()));
    Type(*document_, kText);
    ASSERT_TRUE(document_->DoFileSave());
    oldFile_ = ReadFile(PathOf("a.lxc"));
    oldBackup_ = ReadFile(PathOf("a.bak"));
    files_ = Files();
    Type(*document_, kMoreText);
    steps_ = CountSteps();
  }

  // The steps of a save that goes through, and the files it leaves; then
  // the files and the document as they were.
  int CountSteps() {
    int steps = 0;
    {
      const faults::ScopedWriteStepHook count(faults::CountSteps(&steps));
      EXPECT_TRUE(document_->DoFileSave());
    }
    newFile_ = ReadFile(PathOf("a.lxc"));
    EXPECT_TRUE(ReadFile(PathOf("a.bak")) == oldFile_) << ReadFile(PathOf("a.bak")).size();
    PutBack();
    return steps;
  }
  // Written as new files: a backup may be a link to the document.
  void PutBack() {
    fs::remove(PathOf("a.lxc"));
    fs::remove(PathOf("a.bak"));
    WriteFile(PathOf("a.lxc"), oldFile_);
    WriteFile(PathOf("a.bak"), oldBackup_);
    document_->SetModifiedFlag(true);
    document_->shown.clear();
    document_->guides.clear();
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Folder()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Made once the test's host is in place.
  std::optional<RecordingDoc> document_;
  std::string oldFile_;
  std::string oldBackup_;
  std::string newFile_;
  std::vector<std::string> files_;
  int steps_ = 0;
};

TEST_F(LxrDocFaultTest, ASaveFailingAtAnyStepLeavesTheFileAndItsBackupAndSaysSo) {
  ASSERT_GE(steps_, 5) << "made, written, forced to disk, closed, renamed";
  ASSERT_NE(newFile_, oldFile_);
  const std::string writeError = [] {
    framework::CString text;
    text.FormatMessage(kWriteErrorMessage, {int64_t{kWpcStreamFailed}});
    return std::string(text.GetString());
  }();
  for (const Fault& fault : kFaults) {
    for (int step = 0; step < steps_; ++step) {
      SCOPED_TRACE(std::string(fault.name) + " from step " + std::to_string(step));
      bool saved = true;
      {
        const faults::ScopedWriteStepHook failing(fault.from(step));
        saved = document_->DoFileSave();
      }
      // A write cut short and finished by the writes after it is no fault.
      if (!saved || ReadFile(PathOf("a.lxc")) != newFile_) {
        EXPECT_FALSE(saved);
        EXPECT_TRUE(ReadFile(PathOf("a.lxc")) == oldFile_) << ReadFile(PathOf("a.lxc")).size();
        EXPECT_TRUE(ReadFile(PathOf("a.bak")) == oldBackup_) << ReadFile(PathOf("a.bak")).size();
        EXPECT_EQ(Files(), files_) << "nothing left beside them";
        EXPECT_TRUE(document_->IsModified());
        ASSERT_EQ(document_->shown.size(), 1u);
        EXPECT_EQ(document_->shown[0].text, writeError);
      }
      PutBack();
    }
  }
}

TEST_F(LxrDocFaultTest, AProcessKilledAtAnyStepOfASaveLeavesTheOldFileOrTheNewWhole) {
  for (int step = 0; step < steps_; ++step) {
    SCOPED_TRACE("killed before step " + std::to_string(step));
    ASSERT_TRUE(faults::RunKilledAtStep(step, [this] { document_->DoFileSave(); }));
    const std::string left = ReadFile(PathOf("a.lxc"));
    EXPECT_TRUE(left == oldFile_ || left == newFile_);
    const std::string backup = ReadFile(PathOf("a.bak"));
    EXPECT_TRUE(backup == oldBackup_ || backup == oldFile_);
    PutBack();
  }
  EXPECT_FALSE(faults::RunKilledAtStep(steps_, [this] { document_->DoFileSave(); }));
  EXPECT_TRUE(ReadFile(PathOf("a.lxc")) == newFile_) << ReadFile(PathOf("a.lxc")).size();
  EXPECT_TRUE(ReadFile(PathOf("a.bak")) == oldFile_) << ReadFile(PathOf("a.bak")).size();
}

}  // namespace
