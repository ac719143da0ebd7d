/*
 * Checks CVedUndoHistory against a FakeEngine that stands in for the document engine through
 * CVedUndoTarget. Each command the engine receives is logged as text, and any speech goes to a
 * recording reader. Each test records steps with AddStep, mostly through the fixture's Add helper,
 * or with BeginGroup and EndGroup around several steps. It then calls Undo or Redo and compares
 * the engine's command log and the reader's calls with the expected sequences. The fake's hook
 * runs inside engine commands, so a test can record inverse steps, clear the history or throw
 * while a replay is under way. The fixture binds the history to the engine before any step is
 * added, so every replay reaches the fake.
 */
#include "engine/undo_history.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/edit_op_log.h"
#include "engine/texts.h"
#include "engine/wp_commands.h"
#include "platform/sjis.h"
#include "platform/window_message.h"
#include "speech/tests/speech_test_support.h"

namespace {

using speech_test::Hex;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Places are told apart by their page in the command log.
CaretPoint At(int32_t page) { return CaretPoint{{page, page * 10, page + 1, page * 10 + 9}, page}; }

// Reads the value as a pointer to a CaretPoint and names it by its page alone, so the log holds
// "p3" rather than an address that changes from run to run.
std::string PageOf(intptr_t value) {
  return "p" + std::to_string(reinterpret_cast<const CaretPoint*>(value)->page);
}

// The engine as the records reach it: every command is written to a log
// ("code arg value", places by their page), the answers are set by the
// test, and a hook runs inside any command as the engine's own recording
// would.
class FakeEngine : public CVedUndoTarget {
 public:
  // Logs the code with its flags in hex, then reads the whole archive into `inserted` one byte at
  // a time until Read stops returning 1. It then runs the hook and answers `documentAnswer`. The
  // archive is read unconditionally, so callers must pass one.
  int DocumentCommand(int code, int flags, platform::CArchive* archive) override {
    char text[32];
    // For example, code 2007 with flags 0x150001 is logged as "2007 0x150001", the form the
    // re-insertion expectations use.
    std::snprintf(text, sizeof text, "%d 0x%X", code, flags);
    log.push_back(text);
    // Cleared first so that `inserted` holds only the bytes of the latest fragment, not those of
    // every earlier call.
    inserted.clear();
    uint8_t byte = 0;
    while (archive->Read(&byte, 1) == 1) inserted.push_back(byte);
    // The hook runs only after the fragment has been read, so a hook that records steps or throws
    // sees the bytes already taken.
    Run(code);
    return documentAnswer;
  }

  // Logs each command in a form suited to its value and then runs the hook. Two commands take a
  // different path: the reconversion request answers `reconvertReply`, and the selection query
  // answers `hasSelection` without running the hook. Every other command answers 0.
  int EditCommand(int code, intptr_t arg, intptr_t value) override {
    switch (code) {
      case WPC_MOVE:
      case WPC_MOVE_EXTEND:
        log.push_back(std::to_string(code) + " " + std::to_string(arg) + " " +
                      (arg == 769 ? PageOf(value) : std::to_string(value)));
        break;
      case WPC_GET_RANGE_TEXT:
        log.push_back(std::to_string(code) + " " + std::to_string(arg));
        // Copies `rangeText` into the caller's buffer with its terminator, so that buffer must be
        // longer than the text. The logged argument is the buffer size the history passed, 256 in
        // the reconversion test.
        std::strcpy(reinterpret_cast<char*>(value), rangeText.c_str());
        break;
      case WPC_REQUEST_RECONVERT:
        // Logs the offered text itself, so a test can see exactly which bytes were handed over for
        // reconversion, such as "3217 ab".
        log.push_back(std::to_string(code) + " " + reinterpret_cast<const char*>(value));
        Run(code);
        // Answers after the hook has run. A nonzero reply is what the reconversion test sets, and
        // that test then expects no speech at all.
        return reconvertReply;
      case WPC_SET_PARAGRAPH: {
        // Only the mask and the left indent are logged. They are enough to tell whether the layout
        // was sent whole (mask -1) and with which indent.
        const auto* record = reinterpret_cast<const ParagraphLayoutRecord*>(value);
        log.push_back(std::to_string(code) + " " + std::to_string(arg) + " mask " +
                      std::to_string(record->mask) + " left " + std::to_string(record->leftIndent));
        break;
      }
      // Keeps a copy of the whole record so that tests can read the source and target places
      // afterwards. It drains the record's archive into `inserted` in the same way as
      // DocumentCommand.
      case WPC_REPLAY_TRANSFER: {
        log.push_back(std::to_string(code) + " " + std::to_string(arg));
        transfer = *reinterpret_cast<const TransferReplayRecord*>(value);
        inserted.clear();
        uint8_t byte = 0;
        while (transfer.archive->Read(&byte, 1) == 1) inserted.push_back(byte);
        break;
      }
      // Answers before Run, so a hook never fires for the selection query and its answer is
      // exactly what the test set.
      case WPC_HAS_SELECTION:
        log.push_back(std::to_string(code));
        return hasSelection;
      default:
        log.push_back(std::to_string(code) + " " + std::to_string(arg) + " " +
                      std::to_string(value));
        break;
    }
    // Run always answers 0, so every logged command here reports 0 whatever the hook does.
    return Run(code);
  }

  // Logs the code and argument and runs the hook. Only WPC_SET_SPEECH changes state: it stores the
  // new switch and answers the previous one, which lets the history put back the user's setting
  // after a replay. Any other code answers 0.
  int FeedbackCommand(int code, int arg, void*) override {
    log.push_back(std::to_string(code) + " " + std::to_string(arg));
    Run(code);
    if (code != WPC_SET_SPEECH) return 0;
    const int previous = speech;
    speech = arg;
    return previous;
  }

  // Logs the code with its argument and answers 0 after the hook.
  int NotifyCommand(int code, intptr_t arg) override {
    log.push_back(std::to_string(code) + " " + std::to_string(arg));
    return Run(code);
  }

  // Getting attributes copies `currentAttributes` to the caller, and setting them captures the
  // record in `appliedAttributes`. Any other table command is logged with its value as a width, so
  // a column width of 12 appears as "w12".
  intptr_t TableCommand(int code, int arg, intptr_t value) override {
    switch (code) {
      case WPC_GET_TABLE_ATTRIBUTES:
        log.push_back(std::to_string(code));
        *reinterpret_cast<TableAttributeRecord*>(value) = currentAttributes;
        break;
      case WPC_SET_TABLE_ATTRIBUTES:
        log.push_back(std::to_string(code) + " " + std::to_string(arg));
        appliedAttributes = *reinterpret_cast<const TableAttributeRecord*>(value);
        break;
      default:
        // The column width comes as the value itself.
        log.push_back(std::to_string(code) + " " + std::to_string(arg) + " w" +
                      std::to_string(value));
        break;
    }
    return Run(code);
  }

  // Every command in arrival order, as text. Tests compare it whole, by its tail or by single
  // entries.
  std::vector<std::string> log;
  // The bytes of the last fragment the engine was given, by document command or by transfer
  // replay.
  std::vector<uint8_t> inserted;
  // The text the range query copies out; the typed-text tests set it to the text they expect to be
  // deleted and spoken.
  std::string rangeText;
  // What the reconversion request answers; nonzero makes the typed-text deletion go unspoken.
  int reconvertReply = 0;
  // What the selection query answers; the re-insertion cases set it to 1 when a selection is
  // present.
  int hasSelection = 0;
  // What the document commands answer: 0 done, else why not.
  int documentAnswer = 0;
  // The table's present attributes as the history reads them before applying the saved ones.
  TableAttributeRecord currentAttributes{};
  // The attributes last sent to the table, for comparison with the saved record.
  TableAttributeRecord appliedAttributes{};
  // The last transfer replay record, kept for its source and target places.
  TransferReplayRecord transfer;
  // Runs inside commands when set. It gets the command code so it can act on one command only.
  std::function<void(int code)> hook;
  // Starts at 1. Tests set 0 to check that a replay leaves the switch as the user had it.
  int speech = 1;  // the user's speech switch

 private:
  // The hook is optional. The answer is always 0, so commands that return Run's answer report
  // success.
  int Run(int code) {
    if (hook) hook(code);
    return 0;
  }
};

// A fragment as the document root writes it before an edit.
struct Fragment {
  // Opens the holder and writes the bytes into its archive, giving AddStep a holder that carries
  // data. When the history takes the step, the data moves out of the holder.
  explicit Fragment(const std::vector<uint8_t>& bytes) {
    holder.Open();
    holder.archive()->Write(bytes.data(), bytes.size());
  }
  EditDataHolder holder;
};

// One fixed fragment for every step, so that `inserted` and a record's `fragment()` can each be
// compared with it directly.
const std::vector<uint8_t> kFragmentBytes = {0xC0, 0x00, 0x41, 0x82, 0xA0, 0x0D};

// A failed conversion gives "?" instead of an empty optional, so a bad phrase shows up as a
// mismatch.
std::string Sjis(const std::string& utf8) { return platform::Utf8ToSjis(utf8).value_or("?"); }

// The exact reader call a spoken replay phrase produces, with the text in hex.
std::string Said(const std::string& text) { return "VXTRPRead " + Hex(text) + " 4 1"; }

class UndoHistoryTest : public speech_test::SpeechTest {
 protected:
  // The members are declared reader, engine, history, so the engine is built before the history
  // that binds to it and is destroyed after it.
  UndoHistoryTest() {
    EXPECT_EQ(LoadReaderModules(), 0);
    history_.Bind(&engine_);
  }

  // Records an operation with places first = page, second = page + 1 and
  // after = page + 2.
  void Add(int direction, int32_t kind, int32_t page, const EditOpValue& data = {},
           const ParagraphLayoutRecord* paragraph = nullptr) {
    // Each place is told apart by its page. For example, Add(1, kUndoDelete, 1) gives first p1,
    // second p2 and after p3, which is why that undo ends by moving to "769 p3".
    const CaretPoint first = At(page);
    const CaretPoint second = At(page + 1);
    const CaretPoint after = At(page + 2);
    // A new Fragment on each call, because the history takes the holder's data and leaves it
    // empty.
    Fragment fragment(kFragmentBytes);
    history_.AddStep(direction, kind, &first, &second, &after, &fragment.holder, data, paragraph);
  }

  // The opening and closing commands every replayed step is wrapped in. The empty-list test shows
  // that nothing at all is sent when no step exists.
  static std::vector<std::string> Frame(const std::vector<std::string>& inner) {
    std::vector<std::string> all = {"5003 0", "3005 0 0"};
    all.insert(all.end(), inner.begin(), inner.end());
    all.push_back("5003 1");
    return all;
  }

  // first..second selected without notifications.
  static std::vector<std::string> Selects(int32_t page) {
    // Moves to the first place, extends to the second, and wraps both in the two "6003" entries,
    // which the test names say suppress notifications.
    return {"6003 0", "3001 769 p" + std::to_string(page), "3002 2305 1",
            "3002 769 p" + std::to_string(page + 1), "6003 -1"};
  }

  // Concatenates the parts in order, so expectations can be written as sequences of named pieces.
  static std::vector<std::string> Join(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  }

  // Records every call the reader gets; the replay phrases are checked against it.
  speech_test::RecordingReader reader_;
  FakeEngine engine_;
  CVedUndoHistory history_;
};

// ---- Bookkeeping

TEST_F(UndoHistoryTest, DirectionChoosesTheListAndZeroRecordsNothing) {
  // Direction 1 goes to the undo list, -1 to the redo list, and 0 records nothing. Page 4 is
  // therefore on neither list.
  Add(1, kUndoDelete, 1);
  Add(-1, kUndoDelete, 2);
  Add(-1, kUndoDelete, 3);
  Add(0, kUndoDelete, 4);
  EXPECT_EQ(history_.undoList().Count(), 1u);
  EXPECT_EQ(history_.redoList().Count(), 2u);
  // Page 3 was added after page 2, so the redo list's front being page 3 shows that lists hold
  // their newest step first.
  EXPECT_EQ(history_.redoList().records().front()->locations().first.page, 3);
  EXPECT_TRUE(history_.CanUndo());
  EXPECT_TRUE(history_.CanRedo());
  EXPECT_EQ(history_.undoList().direction(), -1);
  EXPECT_EQ(history_.redoList().direction(), 1);
}

// Each added kind becomes its record's kind and flags. The delete and edit variants map to flags
// 0, 1 and 2, while all attributes and paragraph both become kUndoFormat with masks 0x700 and
// 0x800.
TEST_F(UndoHistoryTest, KindsBuildTheirRecords) {
  const ParagraphLayoutRecord paragraph{.mask = 0x200, .leftIndent = 2};
  Add(1, kUndoDelete, 1);
  Add(1, kUndoDeleteTyped, 1);
  Add(1, kUndoDeleteTransfer, 1);
  Add(1, kUndoEdit, 1, {}, &paragraph);
  Add(1, kUndoEditMarked, 1);
  Add(1, kUndoEditTransfer, 1);
  Add(1, kUndoAllAttributes, 1);
  Add(1, kUndoParagraph, 1);
  Add(1, kUndoTableLayout, 1, EditOpValue::Of(TableAttributeRecord{}));
  Add(1, kUndoColumnWidth, 1, EditOpValue::Of(int32_t{7}));
  struct Built {
    int32_t kind;
    int32_t flags;
  };
  std::vector<Built> built;
  for (const auto& record : history_.undoList().records()) {
    // Inserting at the front reverses the newest-first list into the order of adding, which is the
    // order `expected` uses.
    built.insert(built.begin(), Built{record->kind(), record->flags()});
  }
  const std::vector<std::pair<int32_t, int32_t>> expected = {
      {kUndoDelete, 0},      {kUndoDelete, 1},     {kUndoDelete, 2},     {kUndoEdit, 0},
      {kUndoEdit, 1},        {kUndoEdit, 2},       {kUndoFormat, 0x700}, {kUndoFormat, 0x800},
      {kUndoTableLayout, 0}, {kUndoColumnWidth, 0}};
  ASSERT_EQ(built.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(built[i].kind, expected[i].first) << i;
    EXPECT_EQ(built[i].flags, expected[i].second) << i;
  }
  // The fourth record kept the paragraph layout, marked as given whole.
  auto it = history_.undoList().records().begin();
  // Ten records, newest first. Index 6 from the front is the fourth one added, the edit given the
  // paragraph layout.
  std::advance(it, 6);
  const auto* edit = static_cast<const CVedUndoEdit*>(it->get());
  // The layout was given with mask 0x200 and is kept with mask -1, while its left indent of 2 is
  // kept as given.
  EXPECT_EQ(edit->paragraph().mask, -1);
  EXPECT_EQ(edit->paragraph().leftIndent, 2);
  EXPECT_EQ(edit->fragment(), kFragmentBytes);
}

// A table layout or column width without its value, an unknown kind such as 7, and the group kind
// passed to AddStep are each dropped, leaving nothing to undo.
TEST_F(UndoHistoryTest, KindsWithoutTheirDataOrUnknownRecordNothing) {
  Add(1, kUndoTableLayout, 1);
  Add(1, kUndoColumnWidth, 1);
  Add(1, 7, 1);
  Add(1, kUndoGroup, 1);
  EXPECT_FALSE(history_.CanUndo());
}

// Page 1 is added first and must be the one dropped, so after 51 steps the oldest left is page 2
// and the newest is page 51.
TEST_F(UndoHistoryTest, TheFiftyFirstStepDropsTheOldest) {
  for (int32_t page = 1; page <= 51; ++page) Add(1, kUndoDelete, page);
  ASSERT_EQ(history_.undoList().Count(), kUndoStepLimit);
  EXPECT_EQ(history_.undoList().records().front()->locations().first.page, 51);
  EXPECT_EQ(history_.undoList().records().back()->locations().first.page, 2);
}

// The group of two steps enters as one record. The list stays at its limit by dropping page 1
// alone, with the group at its front.
TEST_F(UndoHistoryTest, AGroupCountsAsOneStepTowardsTheLimit) {
  for (int32_t page = 1; page <= 50; ++page) Add(1, kUndoDelete, page);
  history_.BeginGroup(1);
  Add(1, kUndoEdit, 100);
  Add(1, kUndoDelete, 101);
  history_.EndGroup(1);
  ASSERT_EQ(history_.undoList().Count(), kUndoStepLimit);
  EXPECT_EQ(history_.undoList().records().front()->kind(), kUndoGroup);
  EXPECT_EQ(history_.undoList().records().back()->locations().first.page, 2);
}

// Steps inside an open group do not reach the list until EndGroup. The group holds them newest
// first, so the delete added second is at its front.
TEST_F(UndoHistoryTest, AGroupHoldsItsStepsNewestFirstAndAnEmptyOneIsDropped) {
  history_.BeginGroup(-1);
  Add(-1, kUndoEdit, 1);
  Add(-1, kUndoDelete, 2);
  EXPECT_FALSE(history_.CanRedo());
  history_.EndGroup(-1);
  ASSERT_EQ(history_.redoList().Count(), 1u);
  const auto* group =
      static_cast<const CVedUndoGroup*>(history_.redoList().records().front().get());
  ASSERT_EQ(group->Count(), 2u);
  EXPECT_EQ(group->records().front()->kind(), kUndoDelete);
  EXPECT_EQ(group->records().back()->kind(), kUndoEdit);

  // A group closed with no steps is dropped, as is one whose steps had direction 0. Either way no
  // open group is left behind.
  history_.BeginGroup(1);
  history_.EndGroup(1);
  history_.BeginGroup(0);
  Add(0, kUndoDelete, 3);
  history_.EndGroup(0);
  EXPECT_FALSE(history_.CanUndo());
  EXPECT_EQ(history_.undoList().openGroup(), nullptr);
}

// A step in direction 1 outside a replay clears the redo list, so both redo steps go and only the
// new step stays.
TEST_F(UndoHistoryTest, ANewEditEmptiesTheRedoList) {
  Add(-1, kUndoDelete, 1);
  Add(-1, kUndoDelete, 2);
  Add(1, kUndoDelete, 3);
  EXPECT_FALSE(history_.CanRedo());
  EXPECT_EQ(history_.undoList().Count(), 1u);
}

// The newest redo step, page 5, is replayed. The inverse recorded while it runs goes to the undo
// list and must not empty the redo list, so page 1 stays for the next redo.
TEST_F(UndoHistoryTest, AnEditRecordedDuringARedoKeepsTheRedoList) {
  Add(-1, kUndoDelete, 1);
  Add(-1, kUndoDelete, 5);
  engine_.hook = [this](int code) {
    if (code != WPC_DELETE) return;
    // The replay state says a redo is under way only while it runs, and is idle again once Redo
    // returns.
    EXPECT_EQ(history_.ReplayState(), CVedUndoHistory::kReplayingRedo);
    Add(1, kUndoEdit, 9);  // the inverse the engine records for the deletion
  };
  EXPECT_EQ(history_.Redo(), 1);
  EXPECT_EQ(history_.ReplayState(), CVedUndoHistory::kIdle);
  ASSERT_EQ(history_.redoList().Count(), 1u);
  EXPECT_EQ(history_.redoList().records().front()->locations().first.page, 1);
  ASSERT_EQ(history_.undoList().Count(), 1u);
  EXPECT_EQ(history_.undoList().records().front()->kind(), kUndoEdit);
}

// Clear during an open group also drops the group, so the EndGroup that follows has nothing to
// add.
TEST_F(UndoHistoryTest, ClearEmptiesBothListsAndAnOpenGroup) {
  Add(1, kUndoDelete, 1);
  Add(-1, kUndoDelete, 2);
  history_.BeginGroup(1);
  Add(1, kUndoDelete, 3);
  history_.Clear();
  history_.EndGroup(1);
  EXPECT_FALSE(history_.CanUndo());
  EXPECT_FALSE(history_.CanRedo());
}

// The steps the engine makes of one command's log: one record, or a group
// for several operations; the content leaves the log with the record.
TEST_F(UndoHistoryTest, ALoggedCommandBecomesOneStepThatOwnsItsContent) {
  // Builds one command's log of two operations, the first with a fragment written into its data
  // archive.
  CEditOpLog log;
  log.BeginGroup();
  EditDataHolder* holder = log.OpenDataArchive();
  ASSERT_NE(holder, nullptr);
  holder->archive()->Write(kFragmentBytes.data(), kFragmentBytes.size());
  log.AddOperation(kUndoEdit, nullptr, nullptr, nullptr, holder);
  log.AddOperation(kUndoDeleteTyped, nullptr, nullptr, nullptr, nullptr);
  log.EndGroup();

  // Rewind answers the number of operations, and the history groups only when there is more than
  // one.
  const int32_t count = log.Rewind();
  const CaretPoint point = At(1);
  if (count > 1) history_.BeginGroup(1);
  while (EditOpRecord* operation = log.GetNext()) {
    history_.AddStep(1, operation->kind, &point, &point, nullptr, &operation->data,
                     operation->value);
    // AddStep takes the operation's data, leaving the log's holder empty before the log is
    // cleared.
    EXPECT_FALSE(operation->data.HasData());
  }
  if (count > 1) history_.EndGroup(1);
  log.Clear();

  ASSERT_EQ(history_.undoList().Count(), 1u);
  const auto* group =
      static_cast<const CVedUndoGroup*>(history_.undoList().records().front().get());
  ASSERT_EQ(group->kind(), kUndoGroup);
  ASSERT_EQ(group->Count(), 2u);
  // Operations come out oldest first and the group is newest first, so the edit with the fragment
  // is at the back and the typed deletion is at the front.
  const auto* edit = static_cast<const CVedUndoEdit*>(group->records().back().get());
  EXPECT_EQ(edit->fragment(), kFragmentBytes);
  EXPECT_EQ(group->records().front()->variant(), kUndoVariantTyped);

  // A single operation is a step of its own.
  log.BeginGroup();
  // A single operation gets no group and no data holder, and becomes the newest step on its own.
  log.AddOperation(kUndoDelete, nullptr, nullptr, nullptr, nullptr);
  ASSERT_EQ(log.Rewind(), 1);
  const EditOpRecord* only = log.GetNext();
  history_.AddStep(1, only->kind, &point, &point, nullptr, nullptr, only->value);
  EXPECT_EQ(history_.undoList().Count(), 2u);
  EXPECT_EQ(history_.undoList().records().front()->kind(), kUndoDelete);
}

// ---- Steps

TEST_F(UndoHistoryTest, AStepOnAnEmptyListAnswersZeroAndSendsNothing) {
  // Both replays answer 0 on empty lists, and neither the engine nor the reader hears anything.
  EXPECT_EQ(history_.Undo(1), 0);
  EXPECT_EQ(history_.Redo(), 0);
  EXPECT_TRUE(engine_.log.empty());
  EXPECT_TRUE(reader_.Calls().empty());
}

// Undoing the delete step selects p1..p2, sends the deletion with -1, moves to the after place p3,
// and says the phrase for deleting. The list is then empty.
TEST_F(UndoHistoryTest, UndoingADeletionSaysSoDeletesAndReturnsTheCaret) {
  Add(1, kUndoDelete, 1);
  EXPECT_EQ(history_.Undo(1), 1);
  EXPECT_THAT(engine_.log,
              ElementsAreArray(Frame(Join({Selects(1), {"5003 1", "3205 -1 0", "3001 769 p3"}}))));
  EXPECT_THAT(reader_.Calls(), ElementsAre(Said(Sjis("案ズー　削除"))));
  EXPECT_FALSE(history_.CanUndo());
}

// With flag 0 the deletion goes with 0 instead of -1 and without the extra "5003 1" before it, and
// the reader is given nothing to say.
TEST_F(UndoHistoryTest, AStepWithFlagZeroRecordsNoInverseAndSaysNothing) {
  Add(1, kUndoDelete, 1);
  EXPECT_EQ(history_.Undo(0), 1);
  EXPECT_THAT(engine_.log,
              ElementsAreArray(Frame(Join({Selects(1), {"3205 0 0", "3001 769 p3"}}))));
  EXPECT_TRUE(reader_.Calls().empty());
}

// FeedbackCommand answers the switch's previous value. Because the user had speech off, the
// closing entry sets 0 again and the switch stays off.
TEST_F(UndoHistoryTest, AReplayLeavesSpeechOffWhenTheUserHadItOff) {
  Add(1, kUndoDelete, 1);
  engine_.speech = 0;
  EXPECT_EQ(history_.Undo(1), 1);
  EXPECT_EQ(engine_.log.back(), "5003 0");
  EXPECT_EQ(engine_.speech, 0);
}

// Clear runs inside the record's own deletion. Undo still answers 1 and sends the closing entry,
// and both lists end up empty.
TEST_F(UndoHistoryTest, ARecordClearedAwayDuringItsOwnReplayFinishesSafely) {
  Add(1, kUndoDelete, 1);
  Add(-1, kUndoDelete, 4);
  engine_.hook = [this](int code) {
    if (code == WPC_DELETE) history_.Clear();
  };
  EXPECT_EQ(history_.Undo(1), 1);
  EXPECT_EQ(engine_.log.back(), "5003 1");
  EXPECT_FALSE(history_.CanUndo());
  EXPECT_FALSE(history_.CanRedo());
}

// ---- Typed text

TEST_F(UndoHistoryTest, TypedTextTakenForReconversionIsDeletedQuietly) {
  // A nonzero reconversion reply makes the typed text go to reconversion after the range query,
  // deletion and caret move, with nothing spoken.
  engine_.rangeText = "\x82\xA0";
  engine_.reconvertReply = 1;
  Add(1, kUndoDeleteTyped, 1);
  history_.Undo(1);
  EXPECT_THAT(engine_.log,
              ElementsAreArray(Frame(
                  Join({Selects(1), {"3401 256", "3208 -1 0", "3001 769 p3", "3217 \x82\xA0"}}))));
  EXPECT_TRUE(reader_.Calls().empty());
}

// One way the wait for the spoken prefix can end, and what must follow it.
struct TypedWaitCase {
  const char* name;
  // Polls during which the fake reader reports that it is still speaking.
  int speakingPolls;  // how long the reader speaks the prefix
  // Whether a key is posted to the thread's queue before the undo.
  bool keyPressed;
  // Whether the deleted text itself is read after the prefix.
  bool textSpoken;
  // Whether an extra entry turning speech off comes before speech is set back on.
  bool speechTurnedOff;
};

class TypedTextWait : public UndoHistoryTest,
                      public ::testing::WithParamInterface<TypedWaitCase> {};

// The prefix is always said. A key press cuts the wait short with a reset, and the deleted text
// follows only if the prefix finished within the wait.
TEST_P(TypedTextWait, TheDeletedTextFollowsOnlyWhenThePrefixWasHeardOut) {
  const TypedWaitCase& c = GetParam();
  engine_.rangeText = "ab";
  Add(1, kUndoDeleteTyped, 1);
  reader_.SetSpeaking(0, c.speakingPolls);
  if (c.keyPressed) platform::PostThreadMessage(platform::WM_KEYDOWN, 0x41, 0);
  history_.Undo(1);

  std::vector<std::string> said = {Said(Sjis("案ズー　削除"))};
  if (c.keyPressed) said.push_back("VXTRVReset");
  if (c.textSpoken) said.push_back(Said("ab"));
  EXPECT_THAT(reader_.Calls(), ElementsAreArray(said));
  std::vector<std::string> tail = {"3217 ab", "5003 1"};
  if (c.speechTurnedOff) tail.push_back("5003 0");
  tail.push_back("5003 1");
  // Only the tail of the log is compared, because the selection and deletion that come before it
  // are the same in all three cases.
  EXPECT_THAT(std::vector<std::string>(engine_.log.end() - tail.size(), engine_.log.end()),
              ElementsAreArray(tail));
  // The key press stays in the queue for the window.
  platform::MSG msg;
  // PeekMessage with PM_REMOVE finds the key only when one was posted, which shows the wait looked
  // at the queue without taking the key away.
  EXPECT_EQ(platform::PeekMessage(&msg, 0, 0, 0, platform::PM_REMOVE), c.keyPressed);
}

// Three polls end in time, and so do three polls with a key pressed, but the key stops the text. A
// hundred polls outlast the wait.
INSTANTIATE_TEST_SUITE_P(Waits, TypedTextWait,
                         ::testing::Values(TypedWaitCase{"Finished", 3, false, true, false},
                                           TypedWaitCase{"KeyPressed", 3, true, false, true},
                                           TypedWaitCase{"TooLong", 100, false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The reader keeps speaking for 1000 polls, yet the fake clock stands at 3100 ticks afterwards.
// The wait gives up after about three seconds instead of polling on.
TEST_F(UndoHistoryTest, TheWaitForSpeechEndsAfterThreeSeconds) {
  engine_.rangeText = "ab";
  Add(1, kUndoDeleteTyped, 1);
  reader_.SetSpeaking(0, 1000);
  history_.Undo(1);
  EXPECT_EQ(clock_.TickCount(), 3100u);
}

// ---- Re-insertion

struct ReinsertCase {
  // A re-inserting kind with the replay direction, the selection answer, the phrase expected, and
  // the flags the document command must carry.
  const char* name;
  int32_t kind;
  int replay;  // -1 undo, 1 redo
  int hasSelection;
  const char* phrase;
  int flags;
};

class Reinsert : public UndoHistoryTest, public ::testing::WithParamInterface<ReinsertCase> {};

// The step is added in the direction opposite to the replay so that it lands on the list the
// replay takes from: -1 to undo comes from an Add in direction 1.
TEST_P(Reinsert, PutsTheFragmentBackAtTheFirstPlaceAndSaysWhat) {
  const ReinsertCase& c = GetParam();
  engine_.hasSelection = c.hasSelection;
  Add(-c.replay, c.kind, 1);
  c.replay < 0 ? history_.Undo(1) : history_.Redo();
  char flags[32];
  std::snprintf(flags, sizeof flags, "2007 0x%X", c.flags);
  // The caret goes to the first place without notifications before the fragment goes in with the
  // case's flags. The second and after places are not visited.
  EXPECT_THAT(engine_.log, ElementsAreArray(Frame({"5003 1", "6003 0", "3001 769 p1", "6003 -1",
                                                   "3351", "5003 1", flags})));
  EXPECT_EQ(engine_.inserted, kFragmentBytes);
  EXPECT_THAT(reader_.Calls(), ElementsAre(Said(Sjis(c.phrase))));
}

// Undoing an insert gives 0x150001, redoing over a selection gives 0x130001, and a marked edit
// gives 0x1D0001. The phrase changes with the replay and the selection.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Reinsert,
    ::testing::Values(ReinsertCase{"UndoInsert", kUndoEdit, -1, 0, "案ズー　挿入", 0x150001},
                      ReinsertCase{"RedoReplace", kUndoEdit, 1, 1, "利ズー　置換", 0x130001},
                      ReinsertCase{"UndoMarked", kUndoEditMarked, -1, 0, "案ズー　挿入", 0x1D0001}),
    [](const auto& info) { return std::string(info.param.name); });

// The newer page-4 edit is undone first and ends right after its document command. The page-1 edit
// then sends its layout whole, with mask -1 and left 3, before the caret moves to p3.
TEST_F(UndoHistoryTest, AParagraphLayoutIsPutBackAndOnlyThenTheCaretGoesAfter) {
  const ParagraphLayoutRecord paragraph{.mask = 0x200, .leftIndent = 3};
  Add(1, kUndoEdit, 1, {}, &paragraph);
  Add(1, kUndoEdit, 4);
  history_.Undo(0);
  EXPECT_EQ(std::vector<std::string>(engine_.log.end() - 2, engine_.log.end()),
            (std::vector<std::string>{"2007 0x110001", "5003 1"}));
  engine_.log.clear();
  history_.Undo(0);
  EXPECT_EQ(std::vector<std::string>(engine_.log.end() - 4, engine_.log.end()),
            (std::vector<std::string>{"2007 0x110001", "3511 0 mask -1 left 3", "3001 769 p3",
                                      "5003 1"}));
}

// An edit recorded with no fragment still counts as a step, but its undo sends only the frame.
TEST_F(UndoHistoryTest, AnEditWithoutContentReplaysNothing) {
  const CaretPoint first = At(1);
  history_.AddStep(1, kUndoEdit, &first, nullptr, nullptr, nullptr);
  ASSERT_TRUE(history_.CanUndo());
  history_.Undo(1);
  EXPECT_THAT(engine_.log, ElementsAreArray(Frame({})));
}

// A fragment the document does not take back is not lost with its step:
// the step stays on its list for another try and nothing goes into the
// other list. Once part of a step has gone in, its inverse is recorded
// and the step is done with, as any other.
TEST_F(UndoHistoryTest, AReinsertTheDocumentRefusesKeepsItsStep) {
  // The refusing answer, which the history must not take as success.
  const int kRefused = 9;
  struct Case {
    const char* name;
    bool partlyDone;
    bool kept;
  };
  for (const Case& c : {Case{"nothing went in", false, true}, Case{"part went in", true, false}}) {
    SCOPED_TRACE(c.name);
    history_.Clear();
    // The page-7 step sits below the group, so it shows whether the group alone is taken off the
    // list.
    Add(1, kUndoDelete, 7);
    history_.BeginGroup(1);
    Add(1, kUndoDelete, 4);
    Add(1, kUndoEdit, 1);
    history_.EndGroup(1);
    const CVedUndoRecord* step = history_.undoList().Newest();
    engine_.documentAnswer = kRefused;
    engine_.hook = [&](int code) {
      // Recording a redo step during the insert stands for part of the group having gone in before
      // the refusal.
      if (c.partlyDone && code == WPC_INSERT_BARE_CONTENT) Add(-1, kUndoDelete, 10);
    };
    EXPECT_EQ(history_.Undo(1), 1);
    engine_.hook = nullptr;
    // If nothing went in, the same group stays newest and the redo list stays empty. If part went
    // in, the group is gone and its inverse is on the redo list.
    EXPECT_EQ(history_.undoList().Count(), c.kept ? 2u : 1u);
    EXPECT_EQ(history_.undoList().Newest() == step, c.kept);
    EXPECT_EQ(history_.CanRedo(), !c.kept);
  }
  engine_.documentAnswer = 0;
  // With the document accepting, the remaining step is replayed and taken off, leaving the undo
  // list empty.
  EXPECT_EQ(history_.Undo(1), 1);
  EXPECT_EQ(history_.undoList().Count(), 0u) << "taken once the document takes it";
}

// An archive exception while the fragment goes in is caught: Undo still answers 1, the step stays
// undoable, and a "5007 81" entry comes just before the closing one.
TEST_F(UndoHistoryTest, AFragmentThatCannotBeReadBackWarnsAndKeepsItsStep) {
  Add(1, kUndoEdit, 1);
  engine_.hook = [](int code) {
    if (code == WPC_INSERT_BARE_CONTENT)
      throw platform::CArchiveException(platform::CArchiveException::kEndOfFile, "short");
  };
  EXPECT_EQ(history_.Undo(0), 1);
  engine_.hook = nullptr;
  EXPECT_TRUE(history_.CanUndo());
  EXPECT_EQ(engine_.log[engine_.log.size() - 2], "5007 81");
}

// ---- Groups

TEST_F(UndoHistoryTest, AReplacementSelectsWhatWasTypedAndPutsTheOldTextInItsPlace) {
  history_.BeginGroup(1);
  // Added first, so within the group it is the older step and is replayed after the typed text is
  // selected.
  Add(1, kUndoEdit, 1);         // the selection the typing replaced
  Add(1, kUndoDeleteTyped, 5);  // the typed text
  history_.EndGroup(1);
  engine_.hasSelection = 1;
  int32_t flagsDuringInsert = -1;
  engine_.hook = [&](int code) {
    if (code == WPC_INSERT_BARE_CONTENT) {
      // Reads the flags the history gives the current record while the old text goes in, to check
      // that it is marked as a replacement.
      flagsDuringInsert = history_.undoList().GetCurrent()->flags();
    }
  };
  history_.Undo(1);
  // The typed text at p5 is selected and the old text goes in over it, with no separate deletion
  // in between, and the phrase said is the one for replacing.
  EXPECT_THAT(
      engine_.log,
      ElementsAreArray(Frame(Join({Selects(5), {"5003 1", "3351", "5003 1", "2007 0x150001"}}))));
  EXPECT_EQ(flagsDuringInsert, kUndoReplacement);
  EXPECT_THAT(reader_.Calls(), ElementsAre(Said(Sjis("案ズー　置換"))));
}

// Newest first: the p1 deletion is held back and applied when the p10 deletion comes. The p10
// deletion is then joined with the oldest edit, so the edit's fragment goes in over the p10
// selection.
TEST_F(UndoHistoryTest, HeldBackDeletionsBeforeAnotherDeletionOrTheLastStepAreApplied) {
  history_.BeginGroup(1);
  Add(1, kUndoEdit, 20);
  Add(1, kUndoDelete, 10);  // held back, then joined with the edit as a replacement
  Add(1, kUndoDelete, 1);   // held back, then applied before the next deletion
  history_.EndGroup(1);
  history_.Undo(0);
  EXPECT_THAT(engine_.log, ElementsAreArray(Frame(Join({Selects(1),
                                                        {"3205 0 0", "3001 769 p3"},
                                                        Selects(10),
                                                        {"5003 1", "3351", "2007 0x110001"}}))));
  engine_.log.clear();

  // The oldest step is never held back.
  history_.BeginGroup(1);
  Add(1, kUndoDelete, 1);
  Add(1, kUndoEdit, 20);
  history_.EndGroup(1);
  history_.Undo(0);
  EXPECT_THAT(engine_.log, ElementsAreArray(Frame(Join({{"5003 1", "6003 0", "3001 769 p20",
                                                         "6003 -1", "3351", "2007 0x110001"},
                                                        Selects(1),
                                                        {"3205 0 0", "3001 769 p3"}}))));
}

// Both halves of the move make one transfer replay with -1. The source is taken from the target
// step's places p10..p12, and the target from the source step's first place p1 and after place p3.
TEST_F(UndoHistoryTest, AMoveIsReplayedWithThePlacesOfBothHalves) {
  history_.BeginGroup(1);
  Add(1, kUndoEditTransfer, 1);     // the moved text taken from its source
  Add(1, kUndoDeleteTransfer, 10);  // the moved text at its target
  history_.EndGroup(1);
  history_.Undo(1);
  EXPECT_THAT(engine_.log, ElementsAreArray(Frame({"5003 1", "3219 -1"})));
  EXPECT_EQ(engine_.transfer.source.first.page, 10);
  EXPECT_EQ(engine_.transfer.source.second.page, 11);
  EXPECT_EQ(engine_.transfer.source.after.page, 12);
  EXPECT_EQ(engine_.transfer.target.first.page, 1);
  EXPECT_EQ(engine_.transfer.target.after.page, 3);
  EXPECT_EQ(engine_.inserted, kFragmentBytes);
  EXPECT_THAT(reader_.Calls(), ElementsAre(Said(Sjis("案ズー　移動"))));
}

// ---- Formats

// A format change as the document root logs it: the text before the
// change, then the change over its range.
void AddFormatChange(CVedUndoHistory& history, int direction, int32_t kind,
                     const EditOpValue& data) {
  // The text before the change is recorded only with its first place and fragment. The format step
  // carries the range p5..p6, the after place p7 and the format value.
  const CaretPoint text = At(1);
  const CaretPoint first = At(5);
  const CaretPoint second = At(6);
  const CaretPoint after = At(7);
  Fragment fragment(kFragmentBytes);
  history.BeginGroup(direction);
  history.AddStep(direction, kUndoEdit, &text, nullptr, nullptr, &fragment.holder);
  history.AddStep(direction, kind, &first, &second, &after, nullptr, data);
  history.EndGroup(direction);
}

// Undoing bold selects the changed range and puts the old text over it with flags 0x150001, saying
// the bold attribute is cleared.
TEST_F(UndoHistoryTest, AFormatChangeIsUndoneByPuttingTheOldTextOverItsRange) {
  CharFormat bold;
  bold.mask = kMaskBold;
  bold.bold = 1;
  AddFormatChange(history_, 1, kUndoFont, EditOpValue::Of(bold));
  history_.Undo(1);
  EXPECT_THAT(engine_.log,
              ElementsAreArray(Frame(Join({Selects(5), {"5003 1", "2007 0x150001"}}))));
  EXPECT_THAT(reader_.Calls(), ElementsAre(Said(Sjis("案ズー　強調文字　解除"))));
}

// A format kind and the mask the inverse record must carry.
struct InverseCase {
  const char* name;
  int32_t kind;
  int32_t expectedMask;
};

class FormatInverse : public UndoHistoryTest, public ::testing::WithParamInterface<InverseCase> {};

// Re-inserting the old text deletes the formatted one; that deletion is
// recorded as the format change again, so that redo restores it.
TEST_P(FormatInverse, TheDeletionDuringTheReplayIsRecordedAsTheFormatChange) {
  // During the undo the engine's own recording is stood in for by a redo group of an edit and a
  // deletion. The history must turn that group into one format record carrying the original font.
  const InverseCase& c = GetParam();
  CharFormat font;
  font.mask = kMaskItalic;
  font.italic = 1;
  AddFormatChange(history_, 1, c.kind, EditOpValue::Of(font));
  engine_.hook = [this](int code) {
    if (code != WPC_INSERT_BARE_CONTENT) return;
    history_.BeginGroup(-1);
    Add(-1, kUndoEdit, 30);
    Add(-1, kUndoDelete, 40);
    history_.EndGroup(-1);
  };
  history_.Undo(1);
  ASSERT_EQ(history_.redoList().Count(), 1u);
  const auto* group =
      static_cast<const CVedUndoGroup*>(history_.redoList().records().front().get());
  ASSERT_EQ(group->Count(), 2u);
  const CVedUndoRecord& format = *group->records().front();
  // A font change comes back with mask 0x100, and an all-attributes change with 0x700.
  EXPECT_EQ(format.kind(), kUndoFormat);
  EXPECT_EQ(format.formatMask(), c.expectedMask);
  ASSERT_NE(format.formatData(), nullptr);
  EXPECT_EQ(format.formatData()->font.italic, 1);

  // The redo says it sets the attribute again.
  engine_.hook = nullptr;
  // The redo phrase comes from the rebuilt record: italic set for a font change, and the
  // attributes-cleared phrase for an all-attributes change.
  history_.Redo();
  EXPECT_EQ(reader_.Calls().back(), Said(Sjis(c.kind == kUndoFont ? "利ズー　シャタイ文字　設定"
                                                                  : "利ズー　文字修飾　クリア")));
}

INSTANTIATE_TEST_SUITE_P(Kinds, FormatInverse,
                         ::testing::Values(InverseCase{"Font", kUndoFont, 0x100},
                                           InverseCase{"AllAttributes", kUndoAllAttributes, 0x700}),
                         [](const auto& info) { return std::string(info.param.name); });

// A replay direction, a format kind and value, and the words expected after the undo or redo
// prefix.
struct PhraseCase {
  const char* name;
  int replay;  // -1 undo, 1 redo
  int32_t kind;
  EditOpValue data;
  const char* words;
};

class FormatPhrase : public UndoHistoryTest, public ::testing::WithParamInterface<PhraseCase> {};

TEST_P(FormatPhrase, NamesWhatTheReplayChanges) {
  const PhraseCase& c = GetParam();
  // Added against the replay direction so that the replay finds it.
  AddFormatChange(history_, -c.replay, c.kind, c.data);
  c.replay < 0 ? history_.Undo(1) : history_.Redo();
  const std::string prefix = c.replay < 0 ? "案ズー　" : "利ズー　";
  EXPECT_THAT(reader_.Calls(), ElementsAre(Said(Sjis(prefix + c.words))));
}

// Copies the face with strcpy, so it must fit the record's face buffer.
CharFormat Font(int32_t mask, const char* face = "", int32_t size = 0, uint8_t bold = 0) {
  CharFormat font;
  font.mask = mask;
  std::strcpy(font.face, face);
  font.size = size;
  font.bold = bold;
  return font;
}

// Shading is always set to 1, so every decoration built here differs from the default in shading
// too.
CharDecoration Decoration(int32_t mask, int16_t underline, int16_t strikeOut) {
  CharDecoration decoration;
  decoration.mask = mask;
  decoration.underline = underline;
  decoration.shading = 1;
  decoration.strikeOut = strikeOut;
  return decoration;
}

// Hollow is always on and shadow off, which the hollow-and-shadow case names as one set and the
// other cleared.
CharDesign Design(int32_t mask) {
  CharDesign design;
  design.mask = mask;
  design.hollow = 1;
  design.shadow = 0;
  return design;
}

ParagraphLayoutRecord Paragraph(int32_t mask, int16_t alignment = 0) {
  return ParagraphLayoutRecord{.mask = mask, .alignment = alignment};
}

// The phrases follow only the mask and values. An alignment of 7, an underline of 99 and a
// paragraph gap each leave out a name, and 0x18000 names the enclosure alone.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FormatPhrase,
    ::testing::Values(
        PhraseCase{"FaceAndSize", 1, kUndoFont, EditOpValue::Of(Font(0x3, "Mincho", 105)),
                   "フォント変更　Mincho　10.5ポイント"},
        PhraseCase{"WholeSize", -1, kUndoFont, EditOpValue::Of(Font(0x2, "", 120)),
                   "フォント解除　12ポイント"},
        PhraseCase{"ColourAndBold", -1, kUndoFont, EditOpValue::Of(Font(0xC, "", 0, 0)),
                   "文字色　元に戻す強調文字　設定"},
        PhraseCase{"Scale", 1, kUndoFont, EditOpValue::Of(Font(0x40)), "文字サイズ　変更"},
        PhraseCase{"UnderlineAndShading", 1, kUndoDecoration,
                   EditOpValue::Of(Decoration(0x3000, 18, 0)),
                   "アンダーライン　ふと線　設定網掛け　設定"},
        PhraseCase{"StrikeOut", -1, kUndoDecoration, EditOpValue::Of(Decoration(0x4000, 0, 32)),
                   "取消二重線　解除"},
        PhraseCase{"UnknownLine", 1, kUndoDecoration, EditOpValue::Of(Decoration(0x1000, 99, 0)),
                   "アンダーライン　設定"},
        PhraseCase{"DecorationColour", -1, kUndoDecoration,
                   EditOpValue::Of(Decoration(0x10000, 0, 0)), "カザリショク　元に戻す"},
        PhraseCase{"ColourWithAnother", 1, kUndoDecoration,
                   EditOpValue::Of(Decoration(0x18000, 0, 0)), "文字囲み　解除"},
        PhraseCase{"HollowAndShadow", 1, kUndoDesign, EditOpValue::Of(Design(0x5000000)),
                   "仲抜き　設定影付き　解除"},
        PhraseCase{"Alignment", -1, kUndoParagraph, EditOpValue::Of(Paragraph(0x11, 2)),
                   "中央寄せ　解除"},
        PhraseCase{"OddAlignment", 1, kUndoParagraph, EditOpValue::Of(Paragraph(0x1, 7)), "設定"},
        PhraseCase{"LineGap", 1, kUndoParagraph, EditOpValue::Of(Paragraph(0x10)), "行間　設定"},
        PhraseCase{"AllIndents", -1, kUndoParagraph, EditOpValue::Of(Paragraph(0x700)),
                   "インデント　元に戻す"},
        PhraseCase{"HeadIndents", 1, kUndoParagraph, EditOpValue::Of(Paragraph(0x300)),
                   "ギョートーインデント　設定"},
        PhraseCase{"EndIndent", -1, kUndoParagraph, EditOpValue::Of(Paragraph(0x400)),
                   "ギョーマツインデント　元に戻す"},
        PhraseCase{"ParagraphGap", -1, kUndoParagraph, EditOpValue::Of(Paragraph(0x20)), "解除"},
        PhraseCase{"AllAttributesUndone", -1, kUndoAllAttributes, EditOpValue{},
                   "文字修飾　元に戻す"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Tables

struct TableCase {
  // Which word of the attribute record differs, its saved and current values, and the words
  // expected, or none.
  const char* name;
  size_t word;
  int32_t saved;
  int32_t current;
  const char* words;  // null: nothing said
};

class TableLayoutReplay : public UndoHistoryTest,
                          public ::testing::WithParamInterface<TableCase> {};

// bit_cast needs both types to be trivially copyable and the same size, which lets the record be
// compared word by word.
TableAttributeWords WordsOf(const TableAttributeRecord& record) {
  return std::bit_cast<TableAttributeWords>(record);
}

// Only one word differs between the saved and current attributes, so only its change can be named.
// Word 2 at 40 saved against 80 current is said as narrower.
TEST_P(TableLayoutReplay, AppliesTheSavedAttributesWholeAndNamesTheChange) {
  const TableCase& c = GetParam();
  TableAttributeWords saved;
  saved.fill(7);
  saved[c.word] = c.saved;
  TableAttributeWords current;
  current.fill(7);
  current[c.word] = c.current;
  engine_.currentAttributes = std::bit_cast<TableAttributeRecord>(current);
  Add(1, kUndoTableLayout, 1, EditOpValue::Of(std::bit_cast<TableAttributeRecord>(saved)));
  history_.Undo(1);

  // The current attributes are read before the saved ones are applied with -1, and the caret then
  // goes to the after place.
  EXPECT_THAT(engine_.log, ElementsAreArray(Frame({"6003 0", "3001 769 p1", "6003 -1", "7104",
                                                   "7103 -1", "3001 769 p3", "5003 1"})));
  TableAttributeWords applied = saved;
  // Every fifth word from word 3 is sent as -1 instead of its saved value, and all the others are
  // applied as saved.
  for (size_t word : {3, 8, 13, 18, 23, 28}) applied[word] = -1;
  EXPECT_EQ(WordsOf(engine_.appliedAttributes), applied);
  if (c.words == nullptr) {
    EXPECT_TRUE(reader_.Calls().empty());
  } else {
    EXPECT_THAT(reader_.Calls(), ElementsAre(Said(Sjis(std::string("案ズー　変更　") + c.words))));
  }
}

INSTANTIATE_TEST_SUITE_P(Words, TableLayoutReplay,
                         ::testing::Values(TableCase{"Placement", 0, 2, 1, "豹配置　中央"},
                                           TableCase{"Narrower", 2, 40, 80, "セルの上下余白　狭く"},
                                           TableCase{"Wider", 2, 80, 40, "セルの上下余白　広く"},
                                           TableCase{"Thinner", 5, 1, 3, "表の線　細く"},
                                           TableCase{"Thicker", 5, 3, 1, "表の線　太く"},
                                           TableCase{"Unchanged", 1, 5, 9, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

// The saved width of 12 is sent as the value itself and spoken through the column-width text,
// whose %d becomes 12.
TEST_F(UndoHistoryTest, AColumnWidthIsSetBackAndSpoken) {
  Add(1, kUndoColumnWidth, 1, EditOpValue::Of(int32_t{12}));
  history_.Undo(1);
  EXPECT_THAT(engine_.log, ElementsAreArray(Frame({"6003 0", "3001 769 p1", "6003 -1", "5003 1",
                                                   "7002 -1 w12", "3001 769 p3"})));
  EXPECT_THAT(reader_.Calls(), ElementsAre(Said(Sjis("案ズー　変更 列幅12"))));
}

// ---- Texts

struct Text {
  // The replay text as the history uses it.
  const char* bytes;
  // The same text as UTF-8, for readable comparison.
  const char* utf8;
};

class ReplayTexts : public ::testing::TestWithParam<Text> {};

// Each replay constant must equal the Shift JIS conversion of its UTF-8 form byte for byte.
TEST_P(ReplayTexts, AreTheShiftJisFormOfTheirReadableText) {
  EXPECT_EQ(std::string(GetParam().bytes), platform::Utf8ToSjis(GetParam().utf8));
}

INSTANTIATE_TEST_SUITE_P(
    All, ReplayTexts,
    ::testing::Values(
        Text{kReplayPrefixUndo, "案ズー　"}, Text{kReplayPrefixRedo, "利ズー　"},
        Text{kReplayWordDelete, "削除"}, Text{kReplayWordReplace, "置換"},
        Text{kReplayWordInsert, "挿入"}, Text{kReplayWordMove, "移動"},
        Text{kReplayWordSet, "設定"}, Text{kReplayWordClear, "解除"},
        Text{kReplayWordChange, "変更"}, Text{kReplayWordRevert, "元に戻す"},
        Text{kReplayAttributesRevert, "文字修飾　元に戻す"},
        Text{kReplayAttributesClear, "文字修飾　クリア"}, Text{kReplayFont, "フォント"},
        Text{kReplaySeparator, "　"}, Text{kReplayPoints, "ポイント"},
        Text{kReplayColour, "文字色　"}, Text{kReplayBold, "強調文字　"},
        Text{kReplayItalic, "シャタイ文字　"}, Text{kReplayCharSize, "文字サイズ　変更"},
        Text{kReplayUnderline, "アンダーライン　"}, Text{kReplayShading, "網掛け　"},
        Text{kReplayStrikeOut, "取消"}, Text{kReplayEnclosure, "文字囲み　"},
        Text{kReplayDecorationColour, "カザリショク　"}, Text{kReplayHollow, "仲抜き　"},
        Text{kReplayReverse, "反転　"}, Text{kReplayShadow, "影付き　"},
        Text{kReplayAlignLeft, "左寄せ　"}, Text{kReplayAlignCentre, "中央寄せ　"},
        Text{kReplayAlignRight, "右寄せ　"}, Text{kReplayLineGap, "行間　"},
        Text{kReplayIndent, "インデント　"}, Text{kReplayLineHeadIndent, "ギョートーインデント　"},
        Text{kReplayLineEndIndent, "ギョーマツインデント　"}, Text{kReplayLineThin, "ほそ線　"},
        Text{kReplayLineThick, "ふと線　"}, Text{kReplayLineDouble, "二重線　"},
        Text{kReplayLineDotted, "点線　"}, Text{kReplayLineWavy, "なみ線　"},
        Text{kReplayTableChange, "変更　"}, Text{kReplayTablePlacement, "豹配置　"},
        Text{kReplayPlaceLeft, "左"}, Text{kReplayPlaceCentre, "中央"},
        Text{kReplayPlaceRight, "右"}, Text{kReplayCellMargin, "セルの上下余白　"},
        Text{kReplayNarrower, "狭く"}, Text{kReplayWider, "広く"},
        Text{kReplayTableLine, "表の線　"}, Text{kReplayThinner, "細く"},
        Text{kReplayThicker, "太く"}, Text{kReplayColumnWidth, "変更 列幅%d"}));

}  // namespace
