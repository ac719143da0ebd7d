// The screen reader's user reading dictionary: the file read and written
// against bytes written by hand, and the dialog that adds and deletes its
// entries worked by keys, with what the screen reader heard.
#include <gtest/gtest.h>
#include <limits.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dialog_test_support.h"
#include "dialogs/message_box_dlg.h"
#include "dialogs/reading_dict_dlg.h"
#include "dialogs/reading_dict_file.h"
#include "platform/atomic_file.h"
#include "platform/button.h"
#include "platform/date_time.h"
#include "platform/paths.h"
#include "platform/tests/write_faults.h"
#include "platform/window.h"
#include "speech/reader_bridge.h"
#include "speech/tests/speech_test_support.h"

namespace {

using namespace platform;
using dialog_test::Sjis;

//  // 熟語・読みデータ ユーザーファイル
const std::string kHeaderTitle = Sjis(" // 熟語・読みデータ ユーザーファイル");
const SYSTEMTIME kToday{2027, 3, 5, 5, 10, 0, 0, 0};
// The header of a file made on kToday: no zero before the month and day.
std::string Header() { return kHeaderTitle + "\r\n" + Sjis(" // 作成日2027/3/5 LexoraⅢ") + "\r\n"; }

// The opens of one file, as the kernel reports them: another party about
// to ask for a lock first opens the lock file.
class OpenWatch {
 public:
  explicit OpenWatch(const std::string& path) : fd_(inotify_init1(IN_CLOEXEC)) {
    if (fd_ >= 0 && inotify_add_watch(fd_, path.c_str(), IN_OPEN) < 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~OpenWatch() {
    if (fd_ >= 0) close(fd_);
  }
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;

  // Whether the file is opened before the patience runs out.
  bool Opened() const {
    pollfd wait{fd_, POLLIN, 0};
    if (fd_ < 0 || poll(&wait, 1, kPatienceMs) != 1) return false;
    alignas(inotify_event) char events[sizeof(inotify_event) + NAME_MAX + 1];
    return read(fd_, events, sizeof events) > 0;
  }

 private:
  static constexpr int kPatienceMs = 10000;
  int fd_;
};

// Each test keeps its dictionary in a folder of its own.
class ReadingDictTest : public dialog_test::DialogTest {
 protected:
  ReadingDictTest() {
    char folder[] = "/tmp/lexora-yomiji-XXXXXX";
    EXPECT_NE(mkdtemp(folder), nullptr);
    hostFolder_ = folder;
    path_ = JoinPath(SystemPath(folder).value(), "yomiji.usr");
    EXPECT_EQ(LoadReaderModules() & kReaderModuleMissing, 0);
    SetReaderStatus(kReaderSpeechSwitch.category, kReaderSpeechSwitch.item, 1);
    SetSupport(true);
  }
  ~ReadingDictTest() override { std::filesystem::remove_all(hostFolder_); }

  std::string HostFile() const { return hostFolder_ + "/yomiji.usr"; }
  void WriteDictionary(const std::string& bytes) const {
    std::ofstream(HostFile(), std::ios::binary) << bytes;
  }
  std::string ReadDictionary() const {
    std::ifstream file(HostFile(), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
  }
  std::vector<std::string> Spoken() const {
    std::vector<std::string> spoken;
    for (const std::string& line : reader_.Calls())
      if (line.rfind("VXTRPRead", 0) == 0) spoken.push_back(line);
    return spoken;
  }
  static std::string Said(const std::string& sjis) {
    return "VXTRPRead " + speech_test::Hex(sjis) + " 4 1";
  }

  std::string hostFolder_;
  std::string path_;
  ScopedLocalTime today_{kToday};
  speech_test::RecordingReader reader_;
};

// ---- The file ------------------------------------------------------------------

std::vector<std::string> Words(const CReadingDictFile& file) {
  std::vector<std::string> words;
  for (const ReadingDictEntry& entry : file.Entries())
    words.push_back(std::string(entry.word) + "|" + entry.reading);
  return words;
}

TEST_F(ReadingDictTest, EntriesCommentsRefusedLinesAndTheUnendedLastLineAreRead) {
  WriteDictionary(
      Sjis(" // 見出し\r\n"
           "熟語,じゅくご\r\n"
           "コンマのない行\r\n"
           "\r\n"
           "悪い 語,わるいご\r\n"
           "全角，語,ぜんかくご\r\n"
           "読みなし,\r\n"
           "語,読み,二つ\r\n"
           "最後,さいご"));
  CReadingDictFile file;
  ASSERT_EQ(file.Open(path_.c_str()), 1);
  EXPECT_EQ(Words(file), (std::vector<std::string>{
                             Sjis("熟語|じゅくご"),
                             Sjis(" ***ERROR***悪い 語|わるいご"),
                             Sjis(" ***ERROR***全角，語|ぜんかくご"),
                             Sjis(" ***ERROR***読みなし|"),
                             Sjis(" ***ERROR***語|読み,二つ"),
                             Sjis("最後|さいご"),
                         }));
  EXPECT_EQ(file.Comments().GetCount(), 3);
  char reading[kReadingDictReadingBytes] = {};
  EXPECT_EQ(file.Find(Sjis("最後").c_str(), reading), 1) << "a last line without CR LF is read";
  EXPECT_EQ(reading, Sjis("さいご"));
}

// A rewrite after a deletion takes out the deleted entry's line and no
// other byte: comments stay where they were, and lines the file refuses
// as entries (a word with "，", a reading longer than its field, cut
// there inside a double-byte character) stay whole and as they were.
TEST_F(ReadingDictTest, ARewriteTakesOutOnlyTheDeletedLineAndKeepsEveryOtherLineByteForByte) {
  const std::string longComment = " " + std::string(300, 'c');
  const std::string longReading =
      "x" + Sjis("あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめも");
  const std::string before = longComment + "\r\n" +
                             Sjis(
                                 " // 見出し\r\n"
                                 "熟語,じゅくご\r\n"
                                 "消す,けす\r\n"
                                 "コンマのない行\r\n"
                                 "全角，語,ぜんかくご\r\n") +
                             Sjis("長い,") + longReading + "\r\n" +
                             Sjis(
                                 "読みなし,\r\n"
                                 "最後,さいご");
  WriteDictionary(before);
  CReadingDictFile file;
  ASSERT_EQ(file.Open(path_.c_str()), 1);
  const std::vector<std::string> read = Words(file);
  EXPECT_EQ(read[3], std::string(kReadingDictErrorMark) + Sjis("長い|") + longReading.substr(0, 62))
      << "the field holds what it can";
  EXPECT_EQ(file.Delete(Sjis("消す").c_str()), 1);
  EXPECT_TRUE(file.IsModified());
  EXPECT_EQ(file.Delete(Sjis("消す").c_str()), 0) << "only once";
  ASSERT_EQ(file.Save(nullptr), 1);
  std::string after = before;
  after.erase(after.find(Sjis("消す,けす\r\n")), Sjis("消す,けす\r\n").size());
  EXPECT_EQ(ReadDictionary(), after + "\r\n") << "the last line ended";
  // Read again, the same entries but the deleted one.
  ASSERT_EQ(file.Open(path_.c_str()), 1);
  std::vector<std::string> kept = read;
  kept.erase(kept.begin() + 1);
  EXPECT_EQ(Words(file), kept);
  EXPECT_EQ(file.Comments().GetCount(), 3) << "a long comment kept whole";
}

TEST_F(ReadingDictTest, AFileWithoutEntriesIsNotOpened) {
  CReadingDictFile file;
  EXPECT_EQ(file.Open(path_.c_str()), 0) << "missing";
  WriteDictionary(Header() + Sjis(" 熟語,じゅくご\r\nコンマのない行\r\n"));
  EXPECT_EQ(file.Open(path_.c_str()), 0) << "comments only";
  EXPECT_EQ(file.Comments().GetCount(), 0) << "nothing kept";
  EXPECT_EQ(file.Save(path_.c_str()), 0);
  EXPECT_EQ(ReadDictionary(), Header() + Sjis(" 熟語,じゅくご\r\nコンマのない行\r\n"));
}

TEST_F(ReadingDictTest, WordsAndReadingsKeepToTheirLengths) {
  const std::string word62(62, 'w');
  const std::string reading63(63, 'r');
  WriteDictionary(word62 + ",ok\r\n" + word62 + "w,long\r\nshort," + reading63 + "\r\n");
  CReadingDictFile file;
  ASSERT_EQ(file.Open(path_.c_str()), 1);
  EXPECT_EQ(Words(file),
            (std::vector<std::string>{
                word62 + "|ok",
                std::string(kReadingDictErrorMark) + word62 + "|long",
                std::string(kReadingDictErrorMark) + "short|" + reading63.substr(0, 62),
            }));
  EXPECT_EQ(file.Find("SHORT", nullptr), 0) << "words compare byte for byte";
}

// A NUL in a field would leave an entry other than the line (a reading
// that ends at once would be empty): such a line is refused, and a rewrite
// keeps it as it was rather than as a different entry.
TEST_F(ReadingDictTest, ANulInAWordOrReadingRefusesTheLine) {
  using namespace std::string_literals;
  WriteDictionary(Sjis("風車,ふうしゃ\r\n") + Sjis("風") + "\0"s + ",x\r\n" + Sjis("風1,") +
                  "\0\0"s + Sjis("しゃ\r\n"));
  CReadingDictFile file;
  ASSERT_EQ(file.Open(path_.c_str()), 1);
  const std::vector<std::string> read = Words(file);
  EXPECT_EQ(read, (std::vector<std::string>{
                      Sjis("風車|ふうしゃ"),
                      std::string(kReadingDictErrorMark) + Sjis("風|x"),
                      std::string(kReadingDictErrorMark) + Sjis("風1|"),
                  }));
  const std::string before = ReadDictionary();
  ASSERT_EQ(file.Save(nullptr), 1);
  EXPECT_EQ(ReadDictionary(), before) << "a rewrite keeps the refused lines as they were";
  ASSERT_EQ(file.Open(path_.c_str()), 1);
  EXPECT_EQ(Words(file), read) << "and they stay refused";
}

TEST_F(ReadingDictTest, AppendingStartsANewFileWithItsHeaderAndEachEntryOnALineOfItsOwn) {
  struct Case {
    const char* what;
    std::string before;
    std::string after;
  };
  const Case cases[] = {
      {"a new file", "", Header() + "ab,cd\r\n"},
      {"an empty file", "\x01", Header() + "ab,cd\r\n"},
      {"after a line end", "x,y\r\n", "x,y\r\nab,cd\r\n"},
      {"after an unended line", "x,y", "x,y\r\nab,cd\r\n"},
      {"after a lone CR", "x,y\r", "x,y\r\r\nab,cd\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(HostFile());
    if (c.before == "\x01")
      WriteDictionary("");
    else if (!c.before.empty())
      WriteDictionary(c.before);
    EXPECT_EQ(CReadingDictFile::Append(path_.c_str(), "ab", "cd"), 1);
    EXPECT_EQ(ReadDictionary(), c.after);
  }
  EXPECT_EQ(CReadingDictFile::Append((path_ + "\\missing\\yomiji.usr").c_str(), "ab", "cd"), 0);
}

// A disk that fills at any step of an addition, the write itself cut
// short at first: no half line is left for the next reading to take.
TEST_F(ReadingDictTest, AnAppendFailingAtAnyStepLeavesTheFileAsItWas) {
  namespace faults = platform::write_faults;
  WriteDictionary("x,y\r\n");
  int steps = 0;
  {
    const faults::ScopedWriteStepHook count(faults::CountSteps(&steps));
    ASSERT_EQ(CReadingDictFile::Append(path_.c_str(), "ab", "cd"), 1);
  }
  ASSERT_GE(steps, 5) << "made, written, forced to disk, closed, renamed";
  for (int step = 0; step < steps; ++step) {
    SCOPED_TRACE("from step " + std::to_string(step));
    WriteDictionary("x,y\r\n");
    {
      const faults::ScopedWriteStepHook full(step == 1 ? faults::ShortThenFull(step)
                                                       : faults::FailFrom(step, ENOSPC));
      EXPECT_EQ(CReadingDictFile::Append(path_.c_str(), "ab", "cd"), 0);
    }
    EXPECT_EQ(ReadDictionary(), "x,y\r\n");
  }
}

// ---- The dialog ----------------------------------------------------------------

void TypeText(const std::string& letters) {
  for (const char ch : letters)
    dialog_test::Type({static_cast<BYTE>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch)});
}

// A click on the dialog's button, as the mouse gives it once the keys
// typed before it are in.
void Click(HWND dialog, int id) {
  dialog_test::Pump(dialog);
  PostMessage(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

TEST_F(ReadingDictTest, ARegisteredWordIsAppendedAndClosesTheDialog) {
  CReadingDictDlg dialog;
  bool deleteEnabled = true;
  driver_.AnswerDialog(kReadingDictTemplateId, [&](HWND window) {
    deleteEnabled = IsWindowEnabled(GetDlgItem(window, kReadingDictDeleteButtonId));
    TypeText("abc");
    dialog_test::Type({VK_TAB});
    TypeText("xyz");
    Click(window, IDOK);
  });
  EXPECT_EQ(dialog.Run(path_.c_str()), IDOK);
  EXPECT_FALSE(deleteEnabled);
  EXPECT_EQ(ReadDictionary(), Header() + "abc,xyz\r\n");
}

TEST_F(ReadingDictTest, TheSameWordTwiceIsRefusedWhateverItsReading) {
  WriteDictionary(Header() + "abc,xyz\r\n");
  CReadingDictDlg dialog;
  driver_.AnswerDialog(kReadingDictTemplateId, [&](HWND window) {
    TypeText("abc");
    dialog_test::Type({VK_TAB});
    dialog_test::Type({VK_END});
    TypeText("q");
    Click(window, IDOK);
  });
  driver_.AnswerDialog(kReadingDictTemplateId, [&](HWND) { dialog_test::Type({VK_ESCAPE}); });
  EXPECT_EQ(dialog.Run(path_.c_str()), IDCANCEL) << "nothing changed";
  EXPECT_EQ(driver_.mismatch(), "");
  ASSERT_FALSE(Spoken().empty());
  EXPECT_EQ(Spoken().back(), Said(Sjis("すでに登録されている熟語です。")));
  EXPECT_EQ(ReadDictionary(), Header() + "abc,xyz\r\n");
}

TEST_F(ReadingDictTest, ReachingTheReadingOffersTheStoredOneAndDeletingTakesTheLineOut) {
  WriteDictionary(Header() + "abc,xyz\r\nkeep,it");
  CReadingDictDlg dialog;
  std::string offered;
  bool deleteEnabled = false;
  driver_.AnswerDialog(kReadingDictTemplateId, [&](HWND window) {
    TypeText("abc");
    dialog_test::TypeInto(window, {VK_TAB});
    offered = GetWindowText(GetDlgItem(window, kReadingDictReadingEditId));
    deleteEnabled = IsWindowEnabled(GetDlgItem(window, kReadingDictDeleteButtonId));
    Click(window, kReadingDictDeleteButtonId);
  });
  EXPECT_EQ(dialog.Run(path_.c_str()), IDOK);
  EXPECT_EQ(offered, "xyz");
  EXPECT_TRUE(deleteEnabled);
  EXPECT_EQ(ReadDictionary(), Header() + "keep,it\r\n") << "the unended last line is kept";
}

// The user deletes a word with the dialog from a dictionary the screen
// reader's own tools and the user's editor wrote too: the word's line goes
// and every other line stays as it was, those the file cannot take as
// entries too.
TEST_F(ReadingDictTest, DeletingAWordInTheDialogKeepsEveryOtherLineAsItWas) {
  const std::string before =
      Header() + Sjis("全角，語,ぜんかくご\r\n") + Sjis("長い,x") +
      Sjis("あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめも\r\n") +
      "abc,xyz\r\n" + Sjis(" // 注\r\n") + "keep,it\r\n";
  WriteDictionary(before);
  CReadingDictDlg dialog;
  driver_.AnswerDialog(kReadingDictTemplateId, [&](HWND window) {
    TypeText("abc");
    dialog_test::TypeInto(window, {VK_TAB});
    Click(window, kReadingDictDeleteButtonId);
  });
  EXPECT_EQ(dialog.Run(path_.c_str()), IDOK);
  std::string after = before;
  after.erase(after.find("abc,xyz\r\n"), std::strlen("abc,xyz\r\n"));
  EXPECT_EQ(ReadDictionary(), after);
}

// Another program registers a word (holding the lock registration takes,
// having read the file) while the user deletes one: the deletion waits
// for it, and both words' changes are on disk.
TEST_F(ReadingDictTest, DeletingWaitsForARegistrationUnderWay) {
  WriteDictionary(Header() + "abc,xyz\r\nkeep,it\r\n");
  std::promise<void> locked;
  bool deletionWaited = false;
  std::thread registration;
  CReadingDictDlg dialog;
  driver_.AnswerDialog(kReadingDictTemplateId, [&](HWND window) {
    TypeText("abc");
    dialog_test::TypeInto(window, {VK_TAB});
    registration = std::thread([this, &locked, &deletionWaited] {
      const std::string lockPath = HostFile() + kReadingDictLockSuffix;
      const FileLock lock(lockPath);
      const OpenWatch lockOpens(lockPath);
      const std::string read = ReadDictionary();
      locked.set_value();
      // The deletion opens the lock file just before it asks for the lock
      // held here: it waits if, once it got there, it has written nothing
      // while the registration still holds the lock.
      deletionWaited = lockOpens.Opened() && ReadDictionary() == read;
      WriteFileAtomically(HostFile(), read + "late,entry\r\n", 0644);
    });
    locked.get_future().wait();
    Click(window, kReadingDictDeleteButtonId);
  });
  EXPECT_EQ(dialog.Run(path_.c_str()), IDOK);
  registration.join();
  EXPECT_TRUE(deletionWaited);
  EXPECT_EQ(ReadDictionary(), Header() + "keep,it\r\nlate,entry\r\n");
}

TEST_F(ReadingDictTest, DeletingOnlyWorksOnTheStoredReading) {
  WriteDictionary(Header() + "abc,xyz\r\n");
  CReadingDictDlg dialog;
  std::vector<bool> enabled;
  driver_.AnswerDialog(kReadingDictTemplateId, [&](HWND window) {
    TypeText("abc");
    dialog_test::TypeInto(window, {VK_TAB});
    dialog_test::TypeInto(window, {VK_END});
    TypeText("q");
    dialog_test::TypeInto(window, {VK_TAB, true});
    dialog_test::TypeInto(window, {VK_TAB});
    enabled.push_back(IsWindowEnabled(GetDlgItem(window, kReadingDictDeleteButtonId)));
    Click(window, kReadingDictDeleteButtonId);
  });
  driver_.AnswerDialog(kReadingDictTemplateId, [&](HWND) { dialog_test::Type({VK_ESCAPE}); });
  EXPECT_EQ(dialog.Run(path_.c_str()), IDCANCEL);
  EXPECT_EQ(enabled, std::vector<bool>{false}) << "another reading cannot be deleted";
  ASSERT_FALSE(Spoken().empty());
  EXPECT_EQ(Spoken().back(), Said(Sjis("指定された熟語は登録されていません。")));
  EXPECT_EQ(ReadDictionary(), Header() + "abc,xyz\r\n");
}

TEST_F(ReadingDictTest, ContinuingKeepsTheDialogOpenWithCloseAndCancelStillAnswersOk) {
  CReadingDictDlg dialog;
  std::string cancelText;
  std::string caption;
  driver_.AnswerDialog(kReadingDictTemplateId, [&](HWND window) {
    CheckDlgButton(window, kReadingDictContinueCheckId, BST_CHECKED);
    TypeText("abc");
    dialog_test::Type({VK_TAB});
    TypeText("xyz");
    Click(window, IDOK);
  });
  driver_.AnswerDialog(kMessageBoxTemplateId, [&](HWND box) {
    caption = GetWindowText(box);
    dialog_test::Type({VK_RETURN});
  });
  driver_.AnswerDialog(kReadingDictTemplateId, [&](HWND window) {
    cancelText = GetWindowText(GetDlgItem(window, IDCANCEL));
    dialog_test::Type({VK_ESCAPE});
  });
  EXPECT_EQ(dialog.Run(path_.c_str()), IDOK);
  EXPECT_EQ(driver_.mismatch(), "");
  EXPECT_EQ(caption, Sjis("読み辞書の編集")) << "the box telling of the registration";
  EXPECT_EQ(cancelText, Sjis("閉じる"));
  EXPECT_EQ(ReadDictionary(), Header() + "abc,xyz\r\n");
}

TEST_F(ReadingDictTest, RefusedEntriesAreShownAtTheirFieldAndSpoken) {
  struct Case {
    const char* what;
    std::string word;
    std::string reading;
    std::string said;
  };
  const Case cases[] = {
      {"no word", "", "xyz", Sjis("熟語が入力されていません。")},
      {"a space", "a b", "xyz", Sjis("コンマ 点 丸 スペースは使用できない文字です。")},
      {"a comma", "a,b", "xyz", Sjis("コンマ 点 丸 スペースは使用できない文字です。")},
      {"a full-width comma", Sjis("語，語"), "xyz",
       Sjis("コンマ 点 丸 スペースは使用できない文字です。")},
      {"a full stop", Sjis("語。"), "xyz", Sjis("コンマ 点 丸 スペースは使用できない文字です。")},
      {"a half-width comma", "a\xA4", "xyz", Sjis("コンマ 点 丸 スペースは使用できない文字です。")},
      {"no reading", "abc", "", Sjis("読みが入力されていません。")},
      {"a comma in the reading", "abc", "x,y", Sjis("コンマは使用できない文字です。")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CReadingDictDlg dialog;
    driver_.AnswerDialog(kReadingDictTemplateId, [&](HWND window) {
      SetDlgItemText(window, kReadingDictWordEditId, c.word.c_str());
      SetDlgItemText(window, kReadingDictReadingEditId, c.reading.c_str());
      Click(window, IDOK);
    });
    driver_.AnswerDialog(kReadingDictTemplateId, [&](HWND) { dialog_test::Type({VK_ESCAPE}); });
    EXPECT_EQ(dialog.Run(path_.c_str()), IDCANCEL);
    ASSERT_FALSE(Spoken().empty());
    EXPECT_EQ(Spoken().back(), Said(c.said));
    EXPECT_FALSE(std::filesystem::exists(HostFile()));
  }
}

TEST_F(ReadingDictTest, AFailedWriteIsToldAndTheDialogStays) {
  CReadingDictDlg dialog;
  std::string shown;
  driver_.AnswerDialog(kReadingDictTemplateId, [&](HWND window) {
    SetDlgItemText(window, kReadingDictWordEditId, "abc");
    SetDlgItemText(window, kReadingDictReadingEditId, "xyz");
    Click(window, IDOK);
  });
  driver_.AnswerDialog(kMessageBoxTemplateId, [&](HWND box) {
    shown = GetWindowText(box);
    dialog_test::Type({VK_RETURN});
  });
  driver_.AnswerDialog(kReadingDictTemplateId, [&](HWND) { dialog_test::Type({VK_ESCAPE}); });
  EXPECT_EQ(dialog.Run((path_ + "\\missing\\yomiji.usr").c_str()), IDCANCEL);
  EXPECT_EQ(driver_.mismatch(), "");
  EXPECT_EQ(shown, Sjis("読み辞書の編集"));
}

}  // namespace
