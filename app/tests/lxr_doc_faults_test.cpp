// A document saved on a disk that fails, at every step of the save in
// turn, and by a process killed at every step: the file on disk is always
// the old document or the new one, whole, and a save that fails says so.
#include <gtest/gtest.h>
#include <unistd.h>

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
#include "platform/atomic_file.h"
#include "platform/tests/write_faults.h"
#include "platform/win_error.h"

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
  // The code the write error tells the cause by.
  int code;
};

const Fault kFaults[] = {
    {"disk full", [](int step) { return faults::FailFrom(step, ENOSPC); },
     platform::ERROR_DISK_FULL},
    {"permission", [](int step) { return faults::FailFrom(step, EACCES); },
     platform::ERROR_ACCESS_DENIED},
    {"read-only", [](int step) { return faults::FailFrom(step, EROFS); },
     platform::ERROR_WRITE_PROTECT},
    {"short writes", [](int step) { return faults::ShortThenFull(step); },
     platform::ERROR_DISK_FULL},
};

std::string WriteError(int code) {
  framework::CString text;
  text.FormatMessage(kWriteErrorMessage, {int64_t{code}});
  return text.GetString();
}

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
  // Written as new files: a backup may be a link to the document. What a
  // killed save left beside them goes too.
  void PutBack() {
    for (const std::string& name : Files())
      if (std::find(files_.begin(), files_.end(), name) == files_.end()) fs::remove(PathOf(name));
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
        EXPECT_EQ(document_->shown[0].text, WriteError(fault.code));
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

// A save killed part-way leaves its new file, or the old one on its way
// to become the backup, beside the document; the next open or save of the
// document takes them away. A save killed once the new file had taken
// the document's place leaves the old one as the backup it was to be.
TEST_F(LxrDocFaultTest, WhatAKilledSaveLeftGoesAtTheNextOpenOrSave) {
  struct Next {
    const char* name;
    std::function<void()> step;
  };
  const Next nexts[] = {
      {"open",
       [this] {
         RecordingDoc reader;
         EXPECT_TRUE(reader.OnOpenDocument(PathOf("a.lxc").c_str()));
         const bool replaced = ReadFile(PathOf("a.lxc")) == newFile_;
         EXPECT_TRUE(ReadFile(PathOf("a.bak")) == (replaced ? oldFile_ : oldBackup_))
             << "the version before the document's, the document "
             << (replaced ? "replaced" : "as it was");
       }},
      {"save", [this] { EXPECT_TRUE(document_->DoFileSave()); }},
  };
  int leftSomething = 0;
  for (const Next& next : nexts) {
    for (int step = 0; step < steps_; ++step) {
      SCOPED_TRACE(std::string(next.name) + " after a save killed before step " +
                   std::to_string(step));
      ASSERT_TRUE(faults::RunKilledAtStep(step, [this] { document_->DoFileSave(); }));
      if (Files() != files_) ++leftSomething;
      next.step();
      EXPECT_EQ(Files(), files_);
      PutBack();
    }
  }
  EXPECT_GE(leftSomething, 2 * (steps_ - 1)) << "every kill after the new file was made";
}

// Only what the program's own saves make, by its exact names, goes: files
// that merely look alike, links, folders, someone else's files and a file
// another save is still writing stay.
TEST_F(LxrDocFaultTest, FilesThatOnlyLookLikeWhatASaveLeavesStay) {
  const std::vector<std::string> lookAlikes = {
      "a.lxc.Q7fK2z",        "a.lxc.lexora-Q7fK2",  "a.lxc.lexora-Q7fK2zz",
      "a.lxc.lexora-Q7f_2z", "b.lxc.lexora-Q7fK2z", "a.lxc.lexora-",
      "a.bak.new",           "a.bak.lexora-new2",   "xa.lxc.lexora-Q7fK2z"};
  for (const std::string& name : lookAlikes) WriteFile(PathOf(name), "the user's");
  WriteFile(PathOf("elsewhere"), "the user's");
  fs::create_symlink(PathOf("elsewhere"), PathOf("a.lxc.lexora-Link00"));
  fs::create_directory(PathOf("a.lxc.lexora-Dir000"));
  // Another user's, as far as this user can make one.
  const bool asRoot = ::geteuid() == 0;
  if (asRoot) {
    WriteFile(PathOf("a.lxc.lexora-Other0"), "someone else's");
    WriteFile(PathOf("a.bak.lexora-new"), "someone else's");
    ASSERT_EQ(::chown(PathOf("a.lxc.lexora-Other0").c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(PathOf("a.bak.lexora-new").c_str(), 65534, 65534), 0);
  }
  // Another save of the document, still writing.
  platform::ReplacingFile writing(PathOf("a.lxc"), 0644);
  ASSERT_TRUE(writing.IsOpen());
  ASSERT_TRUE(writing.Write("half"));
  const std::vector<std::string> before = Files();

  RecordingDoc reader;
  EXPECT_TRUE(reader.OnOpenDocument(PathOf("a.lxc").c_str()));
  EXPECT_TRUE(document_->DoFileSave());
  EXPECT_EQ(Files(), before);
  for (const std::string& name : lookAlikes) EXPECT_EQ(ReadFile(PathOf(name)), "the user's");
  EXPECT_EQ(ReadFile(PathOf("elsewhere")), "the user's");
  writing.GiveUp();
}

}  // namespace
