// The document's spoken account of itself for a blind user: after a caret
// move, where the caret went (a short phrase, boundary cues, the character
// or the unit it reached); after an edit, what was typed, deleted or
// changed. The phrases are built here; the feedback object speaks them and
// plays the cues. The first utterance of an announcement interrupts what
// the reader is saying, the ones after it follow on.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/doc_root.h"
#include "engine/texts.h"
#include "engine/wp_ctrl.h"
#include "platform/clock.h"
#include "platform/message_loop.h"
#include "platform/system_info.h"
#include "speech/reader_bridge.h"

namespace {

// Voice-mask bits (word A of the speech options).
constexpr int32_t kVoiceCharAfterInput = 0x1;
constexpr int32_t kVoiceControlInput = 0x2;
constexpr int32_t kVoiceMoves = 0x4;
constexpr int32_t kVoicePageMoves = 0x8;
constexpr int32_t kVoiceLineText = 0x10;
// Beep-mask bits (word B) that decide what is read after a move.
constexpr int32_t kBeepReadUnit = 0x20;
constexpr int32_t kBeepReadCharMoves = 0x40;
constexpr int32_t kBeepReadLineMoves = 0x80;

// Caret flags (GetCaretFlags) and line flags noted before a move.
constexpr int32_t kCaretAtTop = 0x1;
constexpr int32_t kCaretAtLast = 0x2;
constexpr int32_t kCaretOnFirstLine = 0x4;
constexpr int32_t kCaretOnLastLine = 0x8;
constexpr int32_t kLineFirst = 0x1;
constexpr int32_t kLineLast = 0x2;
constexpr int kUnitWise = 1;

// IsAtBoundary kinds: where move 22 or 21 would leave the caret.
constexpr int kBoundaryRightEnd = 3;
constexpr int kBoundaryLeftEnd = 4;

// How a move is read: the character first and the phrase after it, or the
// phrase first.
constexpr int kReadPhraseFirst = 1;
constexpr int kReadCharFirst = 2;

constexpr int kInterrupt = 1;
constexpr int kFollowOn = 0;
constexpr int kNoWait = 0;
constexpr int kNoCue = 0;
constexpr int kReadCharMode = 1;
constexpr int kUnitLine = 2;
constexpr int kShortUnitAfterCaret = 2;
constexpr int kTextFound = 0;

// Lets the cue or character before a phrase be heard before it.
constexpr uint32_t kPauseBeforePhraseMs = 80;
// The reader is handed a lone blank in its own mode before a character
// that a phrase follows.
constexpr char kBlank[] = " ";
constexpr int kReaderTextMode = 3;
constexpr int kReaderTextFlag = 1;

// Line breaks as the document hands them out.
constexpr char kTextLineBreak[] = "\r\n";
constexpr char kTextCarriageReturn[] = "\r";

// Around the speaking of stored text during an undo replay.
constexpr int kStoredTextValue = 2;

// Selection-change announcements after an insertion from an archive.
constexpr uint32_t kAnnounceInsertedRange = 0x100000;

// The 9x platform waits for running speech before a typed input's cue.
constexpr uint32_t kPlatformWin9x = 1;
constexpr uint32_t kCueWaitLimitMs = 5000;
constexpr uint32_t kCueWaitPollMs = 100;

// A cell-edge cue is due when an edit inside one table's text made its
// cell grow or shrink.
constexpr int kCellGrew = 1;
constexpr int kCellShrank = 2;

// Deletion directions.
constexpr int kDeleteForward = 1;
constexpr int kDeleteBackward = 2;

// Paragraph-change selectors.
constexpr int kLeftIndent = 1;
constexpr int kRightIndent = 2;

// Blank-place kinds remembered from the last description.
constexpr int32_t kBlankInTable = 1;
constexpr int32_t kMarginLeft = 2;
constexpr int32_t kMarginRight = 3;
constexpr int32_t kBlankBeforeText = 11;
constexpr int32_t kBlankAfterText = 12;

constexpr int kCellTextBytes = 64;
constexpr int kPhraseBytes = 128;

bool IsCharMove(int code) { return code == kMovePrevChar || code == kMoveNextChar; }
bool IsLineMove(int code) { return code == kMoveLineUp || code == kMoveLineDown; }
bool Has(int32_t word, int32_t bit) { return (word & bit) != 0; }

std::string FormatPhrase(const char* pattern, int32_t a, int32_t b = 0) {
  char text[kPhraseBytes];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

// Whole character units, rounded away from zero.
int32_t CharUnits(int32_t twips, int32_t pitch) {
  if (pitch <= 0) return 0;
  const int32_t units = (std::abs(twips) + pitch - 1) / pitch;
  return twips < 0 ? -units : units;
}

// A line that says nothing but how it ends.
bool IsEmptyLine(std::string_view line) {
  return line.empty() || line == "\r\n" || line == "\r" || line == "\f";
}

}  // namespace

// A null pos describes the caret; the description comes back by value, so callers may index it
// freely.
ObjectDescription CDocBunsObj::DescribePlace(const CVedTextPos* pos) {
  ObjectDescription description{};
  GetKindAt(pos != nullptr ? pos : &caret_, &description);
  return description;
}

// True only when the object at the caret is a table as a whole, whether the caret sits in a cell's
// text or on the table's rules.
bool CDocBunsObj::IsCaretInTable() { return DescribePlace(nullptr)[kDescType] == kObjectTable; }

// Either position null gives false. GetPositionRect is asked for mode 3 between the two positions,
// and a positive top is what callers read as "later lies on a line below earlier".
bool CDocBunsObj::IsOnLaterLine(const CVedTextPos* earlier, const CVedTextPos* later) {
  if (earlier == nullptr || later == nullptr) return false;
  platform::RECT box{};
  GetPositionRect(&box, 3, later, earlier);
  return box.top > 0;
}

// Nothing is read unless the unit bit is set. Character moves also need the char-moves bit and
// line moves the line-moves bit; every other move needs only the unit bit.
bool CDocBunsObj::ShouldReadUnit(int code) const {
  const int32_t b = speechOptions_.beepMask;
  if (!Has(b, kBeepReadUnit)) return false;
  if (IsCharMove(code)) return Has(b, kBeepReadCharMoves);
  if (IsLineMove(code)) return Has(b, kBeepReadLineMoves);
  return true;
}

// Only character moves with the line-change beep bit can cue. A true answer means the cue already
// went out with interrupt, so SpeakMove makes its first utterance follow on.
bool CDocBunsObj::CueBoundary(int code, const CVedTextPos* before) {
  if (!Has(speechOptions_.beepMask, kBeepLineChange) || !IsCharMove(code)) return false;
  if (IsCaretInTable()) {
    const bool caretText = IsTextPosition(&caret_);
    const bool beforeText = before != nullptr && IsTextPosition(before);
    const bool characterSelection = HasSelection() && selectionUnit_ == 1;
    const bool atLineEnd = IsAtBoundary(kBoundaryRightEnd, &caret_) != 0 ||
                           IsAtBoundary(kBoundaryLeftEnd, &caret_) != 0;
    // Inside a table the cue is kept for two cases only: both positions in text with a one-unit
    // selection, or both outside text with the caret at a left or right end.
    if (!(caretText && beforeText && characterSelection) &&
        !(!caretText && !beforeText && atLineEnd)) {
      return false;
    }
  }
  // The direction decides the order. For a previous-char move it is the old position that must lie
  // lower; for a next-char move it is the new caret.
  const bool lineChanged =
      code == kMovePrevChar ? IsOnLaterLine(&caret_, before) : IsOnLaterLine(before, &caret_);
  if (!lineChanged) return false;
  feedback_.Cue(kCueLineChange, kInterrupt, kCueAsync);
  return true;
}

// Fills phrase, readMode and lineReading from the move code and the caret's flags after the move.
// The returned bottom cue comes only from the flags noted before the move: the caret was already
// where the move heads.
int CDocBunsObj::DescribeMove(int code, int32_t caretFlags, int32_t lineFlags, std::string& phrase,
                              int* readMode, bool* lineReading) {
  *readMode = IsCharMove(code) || IsLineMove(code) ? kReadCharFirst : kReadPhraseFirst;
  *lineReading = false;
  // Decides whether line-start, line-end and end phrases use their cell wording.
  const bool cellText = InCellText(DescribePlace(nullptr));
  int32_t failedBit = 0;
  int32_t failedWord = caretFlags;
  switch (code) {
    case kMovePrevChar:
    case kMoveLineStart:
    case kMoveLeftEnd: {
      failedBit = kCaretAtTop;
      // Read from the caret after the move, unlike caretFlags, which was noted before it.
      if (Has(GetCaretFlags(&caret_, kUnitWise), kCaretAtTop)) {
        phrase = kPhraseTop;
      } else if (code == kMoveLineStart) {
        phrase = cellText ? kPhraseCellLineStart : kPhraseLineStart;
      } else if (code == kMoveLeftEnd) {
        phrase = cellText ? kPhraseCellLeftEnd : kPhraseLeftEnd;
      } else if (!cellText && IsAtBoundary(kBoundaryLeftEnd, &caret_) != 0) {
        phrase = kPhraseLeftEnd;
      }
      break;
    }
    case kMoveNextChar:
    case kMoveLineEnd:
    case kMoveRightEnd: {
      failedBit = kCaretAtLast;
      if (Has(GetCaretFlags(&caret_, kUnitWise), kCaretAtLast)) {
        phrase = kPhraseLast;
      } else if (code == kMoveLineEnd) {
        phrase = cellText ? kPhraseCellLineEnd : kPhraseLineEnd;
      } else if (code == kMoveRightEnd) {
        phrase = cellText ? kPhraseCellRightEnd : kPhraseRightEnd;
      } else if (!cellText && IsAtBoundary(kBoundaryRightEnd, &caret_) != 0) {
        phrase = kPhraseRightEnd;
      }
      break;
    }
    case kMoveLineUp:
    case kMoveLineDown: {
      const bool up = code == kMoveLineUp;
      failedWord = lineFlags;
      failedBit = up ? kLineFirst : kLineLast;
      const auto [category, item] = kLineMoveStatus;
      // With the reader's line-move status set, the line itself is read instead of the top or last
      // phrase. SpeakMove then takes its line-reading branch if line text is voiced.
      if (GetReaderStatus(category, item, 0) != 0) {
        *lineReading = true;
        break;
      }
      const int32_t flags = GetCaretFlags(&caret_, kUnitWise);
      if (up && Has(flags, kCaretOnFirstLine)) phrase = kPhraseTop;
      if (!up && Has(flags, kCaretOnLastLine)) phrase = kPhraseLast;
      break;
    }
    case kMoveNextParagraph:
      failedBit = kCaretAtLast;
      phrase = kPhraseNextParagraph;
      break;
    case kMovePrevParagraph:
      failedBit = kCaretAtTop;
      phrase = kPhrasePrevParagraph;
      break;
    case kMoveNextWord:
      failedBit = kCaretAtLast;
      phrase = kPhraseNextPhrase;
      break;
    case kMovePrevWord:
      failedBit = kCaretAtTop;
      phrase = kPhrasePrevPhrase;
      break;
    case kMoveDocumentStart:
      failedBit = kCaretAtTop;
      phrase = kPhraseTopPosition;
      break;
    case kMoveDocumentEnd:
      failedBit = kCaretAtLast;
      phrase = kPhraseLastPosition;
      break;
    // Cell-or-line steps get no phrase here; AppendCellStepWords adds one only when no bottom cue
    // is due.
    case kMovePrevCellOrLine:
      failedWord = lineFlags;
      failedBit = kLineFirst;
      break;
    case kMoveNextCellOrLine:
      failedWord = lineFlags;
      failedBit = kLineLast;
      break;
    default:
      break;
  }
  // Example: kMovePrevChar with caretFlags 0x1 sets kCaretAtTop and returns kCueTableBottom; with
  // 0x2 it returns kNoCue.
  return Has(failedWord, failedBit) ? kCueTableBottom : kNoCue;
}

void CDocBunsObj::AppendCellStepWords(int code, int cue, std::string& phrase) {
  // A bottom cue means the step went nowhere, so "next cell" or "previous line" would be wrong.
  if (cue != kNoCue) return;
  const bool table = IsCaretInTable();
  if (code == kMovePrevCellOrLine) phrase += table ? kPhrasePrevCell : kPhrasePrevLine;
  if (code == kMoveNextCellOrLine) phrase += table ? kPhraseNextCell : kPhraseNextLine;
}

// An empty line is named by a phrase, with the page-break variant only when both texts were found
// and the line ends in a page break. A found unit is read as text, and an empty unit falls back to
// reading the whole line.
void CDocBunsObj::SpeakLineForReading(int interrupt) {
  std::string line;
  std::string unit;
  const bool haveLine = GetLineText(kFormatBareText, line, 1) == kTextFound;
  const bool haveUnit = GetWordText(kFormatBareText, unit, kShortUnitAfterCaret) == kTextFound;
  LineMetrics metrics;
  const bool pageBreak = GetLineMetrics(&metrics, &caret_)->endKind == kLineEndPageBreak;
  if (IsEmptyLine(line)) {
    const char* phrase =
        haveLine && haveUnit && pageBreak ? kPhraseEmptyLinePageBreak : kPhraseEmptyLine;
    feedback_.Speak(kSpeechOwnGuide, phrase, interrupt, kNoWait);
    return;
  }
  if (unit.empty()) {
    SpeakUnitText(kUnitLine, interrupt);
    return;
  }
  if (pageBreak) {
    // The break itself comes out as a line end; it is said as a word.
    const size_t mark = unit.find_last_not_of("\r\n\f");
    unit.erase(mark == std::string::npos ? 0 : mark + 1);
    unit += kPhraseTrailingPageBreak;
  }
  feedback_.Speak(kSpeechPlain, unit.c_str(), interrupt, kNoWait);
}

void CDocBunsObj::SpeakReadAfterMove(int code, int interrupt) {
  const ObjectDescription place = Describe(nullptr);
  // A line move that lands on a table's vertical rule has no character worth saying there, so the
  // line unit is read instead.
  if (IsLineMove(code) && OnTableRules(place) && place[kDescPlace] == kPlaceVerticalRule) {
    SpeakUnitText(kUnitLine, interrupt);
    return;
  }
  SpeakCaretChar(kReadCharMode, interrupt);
}

void CDocBunsObj::SpeakMove(int code, int32_t caretFlags, int32_t lineFlags,
                            const CVedTextPos* before) {
  // Character and line moves with a key already waiting are not voiced, so fast repeats do not
  // queue stale speech.
  if (speechOptions_.speechOn == 0) return;
  if ((IsCharMove(code) || IsLineMove(code)) && IsKeyWaiting()) return;
  const bool boundaryCue = CueBoundary(code, before);
  int interrupt = boundaryCue ? kFollowOn : kInterrupt;
  const bool reads = ShouldReadUnit(code);
  // Without move voicing no phrase or bottom cue is ever produced; only the unit is read, if the
  // beep mask asks for it.
  if (!Has(speechOptions_.voiceMask, kVoiceMoves)) {
    if (reads) SpeakReadAfterMove(code, interrupt);
    return;
  }
  std::string phrase;
  int readMode = kReadPhraseFirst;
  bool lineReading = false;
  const int cue = DescribeMove(code, caretFlags, lineFlags, phrase, &readMode, &lineReading);
  // Nonzero when a new cell's row and column were appended to the phrase. It counts as something
  // already heard before the phrase.
  const bool cellText = GetCellPositionText(phrase, code) != 0;
  AppendCellStepWords(code, cue, phrase);

  // Line-reading order: cue, then the line, then the phrase. The phrase is dropped if a key is
  // waiting, and a playing cue is stopped first.
  if (lineReading && Has(speechOptions_.voiceMask, kVoiceLineText)) {
    if (cue != kNoCue) {
      feedback_.Cue(cue, interrupt, kCueAsync);
      interrupt = kFollowOn;
    }
    if (reads) {
      SpeakLineForReading(interrupt);
      interrupt = kFollowOn;
    }
    if (IsKeyWaiting() || phrase.empty()) return;
    if (cue != kNoCue) feedback_.StopSound();
    feedback_.Speak(kSpeechOwnGuide, phrase.c_str(), interrupt, kNoWait);
    return;
  }

  if (cue == kNoCue && phrase.empty()) {
    // kMoveWholeUnit reads nothing on this path even when reading is enabled.
    if (code != kMoveWholeUnit && reads) SpeakReadAfterMove(code, interrupt);
    return;
  }
  if (cue != kNoCue) {
    feedback_.Cue(cue, interrupt, kCueAsync);
    interrupt = kFollowOn;
  }
  if (readMode == kReadPhraseFirst) {
    if (!phrase.empty()) {
      feedback_.Speak(kSpeechOwnGuide, phrase.c_str(), interrupt, kNoWait);
      interrupt = kFollowOn;
    }
    if (reads) SpeakReadAfterMove(code, interrupt);
    return;
  }
  // Anything already heard (boundary cue, bottom cue, cell name or the read unit) earns the phrase
  // a pause, or its loss if a key is waiting.
  bool heardBefore = boundaryCue || cue != kNoCue || cellText;
  if (reads) {
    // The blank in reader mode goes out only when a phrase will follow the character.
    if (!phrase.empty()) SpeakText(kBlank, kReaderTextMode, kReaderTextFlag);
    SpeakReadAfterMove(code, interrupt);
    interrupt = kFollowOn;
    heardBefore = true;
  }
  if (phrase.empty()) return;
  if (heardBefore) {
    if (IsKeyWaiting()) return;
    platform::Sleep(kPauseBeforePhraseMs);
  }
  feedback_.Speak(kSpeechOwnGuide, phrase.c_str(), interrupt, kNoWait);
}

// Next and jump-forward codes prefix the "next" words, previous and jump-back codes the "back"
// words. Other codes say only the page place, filled with page and pageCount. The caret character
// is always read after it.
void CDocBunsObj::SpeakPageMove(int code, int32_t page, int32_t pageCount) {
  if (speechOptions_.speechOn == 0) return;
  int interrupt = kInterrupt;
  if (Has(speechOptions_.voiceMask, kVoicePageMoves)) {
    std::string phrase;
    if (code == kMoveNextPage || code == kMoveJumpForward) phrase = kPhraseNext;
    if (code == kMovePrevPage || code == kMoveJumpBack) phrase = kPhraseBack;
    phrase += FormatPhrase(kPhrasePagePlace, page, pageCount);
    feedback_.Speak(kSpeechOwnGuide, phrase.c_str(), interrupt, kNoWait);
    interrupt = kFollowOn;
  }
  SpeakCaretChar(kReadCharMode, interrupt);
}

int CDocBunsObj::GetCellEdgeKind(const EditResult* result) {
  // Zero means no cue. That covers a replay, a null result, and an edit whose ends are not both in
  // cell text of the same child, where the first path pair names the child.
  if (replaying_ != 0 || result == nullptr) return 0;
  const ObjectDescription start = DescribePlace(&result->rangeStart);
  const ObjectDescription end = DescribePlace(&result->rangeEnd);
  if (!InCellText(start) || !InCellText(end) || result->rangeStart.pairs.empty() ||
      result->rangeEnd.pairs.empty() ||
      result->rangeStart.pairs.front() != result->rangeEnd.pairs.front()) {
    return 0;
  }
  const int32_t b = speechOptions_.beepMask;
  // The height change's sign picks the kind, and a kind is returned only when its beep bit is set.
  if (result->heightDelta > 0 && Has(b, kBeepCellGrew)) return kCellGrew;
  if (result->heightDelta < 0 && Has(b, kBeepCellShrank)) return kCellShrank;
  return 0;
}

void CDocBunsObj::PlayCellEdgeCue(int kind, int interrupt) {
  const int32_t b = speechOptions_.beepMask;
  // Kind 0 plays nothing, and each cue is still held to its beep bit.
  if (kind == kCellGrew && Has(b, kBeepCellGrew)) feedback_.Cue(kCueCellGrew, interrupt, kCueAsync);
  if (kind == kCellShrank && Has(b, kBeepCellShrank)) {
    feedback_.Cue(kCueCellShrank, interrupt, kCueAsync);
  }
}

// In a table only a cell-edge cue is possible. Elsewhere a range spanning lines gives the
// line-change cue; failing that, the row-end cue is due once the caret is past seven eighths of
// its frame.
int CDocBunsObj::ChooseInputCue(const EditResult* result) {
  const int32_t b = speechOptions_.beepMask;
  if (IsCaretInTable()) {
    const int kind = GetCellEdgeKind(result);
    return kind == kCellGrew ? kCueCellGrew : kind == kCellShrank ? kCueCellShrank : kNoCue;
  }
  if (Has(b, kBeepLineChange) && result != nullptr &&
      IsOnLaterLine(&result->rangeStart, &result->rangeEnd)) {
    return kCueLineChange;
  }
  if (Has(b, kBeepRowEnd)) {
    platform::RECT frame{};
    GetFrameRect(&frame, &caret_);
    const int64_t offset = caretRect_.left - frame.left;
    const int64_t width = frame.right - frame.left;
    // Example: frame 0..800 with caret left 701 gives 5608 > 5600, so the cue sounds; at 700 it
    // does not. The 64-bit products keep wide frames from overflowing.
    if (8 * offset > 7 * width) return kCueRowEnd;
  }
  return kNoCue;
}

bool CDocBunsObj::WaitBeforeInputCue() {
  platform::OSVERSIONINFOA version;
  version.dwOSVersionInfoSize = sizeof version;
  // A failed version query or any other platform answers true at once, so the cue plays without
  // waiting.
  if (!platform::GetVersionExA(&version) || version.dwPlatformId != kPlatformWin9x) return true;
  if (IsKeyWaiting()) return true;
  platform::LoopExit exit;
  exit.done = [] { return GetVoiceStatus() == 0; };
  exit.onKeyDown = true;
  // Gives up at the first poll after the limit.
  exit.deadline = platform::GetTickCount() + kCueWaitLimitMs + kCueWaitPollMs;
  exit.idlePollMs = kCueWaitPollMs;
  const platform::LoopEnd end = platform::RunNestedLoop(exit);
  // A key press ends the wait and silences speech; only the speech finishing lets the cue play.
  if (end == platform::LoopEnd::kKeyDown) StopSpeech();
  return end == platform::LoopEnd::kCondition;
}

void CDocBunsObj::SpeakTypedText(std::string_view text, const EditResult* result) {
  if (speechOptions_.speechOn == 0) return;
  const int32_t a = speechOptions_.voiceMask;
  const bool readerSpeaks = feedback_.IsReaderSpeechOn() != 0;
  const bool announceControl = readerSpeaks && Has(a, kVoiceControlInput);
  int interrupt = kInterrupt;
  auto say = [&](const char* phrase) {
    feedback_.Speak(kSpeechOwnGuide, phrase, interrupt, kNoWait);
    interrupt = kFollowOn;
  };
  // Enter, page break and other input each take their own announcement. The typed character after
  // it is read in every case when the char-after-input bit is set.
  if (text == "\r") {
    if (readerSpeaks && IsCaretInTable()) {
      PlayCellEdgeCue(GetCellEdgeKind(result), interrupt);
      interrupt = kFollowOn;
    }
    if (announceControl) {
      const MoveParams still{0, 0, 1};
      CVedTextPos end;
      // Probes where a document-end move from the caret would land. Equal to the caret, the Enter
      // counts as a plain line feed; otherwise it is named as splitting the line.
      MoveCursor(kMoveDocumentEnd, &still, &caret_, &end);
      say(end == caret_ ? kPhraseLineFeed : kPhraseSplitLineFeed);
    }
  } else if (text == "\f") {
    if (announceControl) say(kPhrasePageBreak);
  } else {
    const int cue = ChooseInputCue(result);
    if (text == "\t" && announceControl) say(kPhraseTab);
    // The tab's name, if said, comes before the cue. The cue is skipped when the wait was cut
    // short by a key or the deadline.
    if (cue != kNoCue && WaitBeforeInputCue()) {
      feedback_.Cue(cue, interrupt, kCueAsync);
      interrupt = kFollowOn;
    }
  }
  if (Has(a, kVoiceCharAfterInput)) SpeakCaretChar(kReadCharMode, interrupt);
}

void CDocBunsObj::SpeakPhrase(const char* text, const EditResult* result) {
  if (speechOptions_.speechOn == 0) return;
  feedback_.Speak(kSpeechOwnGuide, text, kInterrupt, kNoWait);
  // The cell-edge cue always follows the phrase rather than cutting it off.
  if (result != nullptr && IsCaretInTable()) PlayCellEdgeCue(GetCellEdgeKind(result), kFollowOn);
}

void CDocBunsObj::SpeakSelectionChange(uint32_t flags, const EditResult* result) {
  if (speechOptions_.speechOn == 0 || (flags & kAnnounceInsertedRange) == 0 || result == nullptr) {
    return;
  }
  // The inserted range is selected only to fetch its text, and ResetSelection clears it again even
  // when no text was found.
  SetSelectionRange(0, &result->rangeStart, &result->rangeEnd);
  const auto [category, item] = kStoredTextStatus;
  // During a replay the stored-text status is set to 2 for the reading and its previous value put
  // back afterwards. Outside a replay it is left untouched.
  const int previous = replaying_ != 0 ? SetReaderStatus(category, item, kStoredTextValue) : 0;
  if (std::string inserted; GetRangeText(kFormatBareText, inserted, 0) == kTextFound)
    SpeakReplayedText(inserted.c_str(), kInterrupt);
  if (replaying_ != 0) SetReaderStatus(category, item, previous);
  ResetSelection(0);
}

void CDocBunsObj::SpeakDeletion(int direction, const char* text, const EditResult* result) {
  if (speechOptions_.speechOn == 0) return;
  if (replaying_ != 0) {
    const auto [category, item] = kStoredTextStatus;
    const int previous = SetReaderStatus(category, item, kStoredTextValue);
    SpeakReplayedText(text, kInterrupt);
    SetReaderStatus(category, item, previous);
    return;
  }
  int interrupt = kInterrupt;
  if (direction == kDeleteForward) {
    // The direction's name is said only when it differs from the last deletion's, so repeated
    // forward deletes just read the next character.
    if (lastDeleteDirection_ != kDeleteForward) {
      feedback_.Speak(kSpeechOwnGuide, kPhraseDelete, interrupt, kNoWait);
      interrupt = kFollowOn;
    }
    lastDeleteDirection_ = kDeleteForward;
    SpeakCaretChar(kReadCharMode, interrupt);
  } else {
    if (lastDeleteDirection_ != kDeleteBackward) {
      feedback_.Speak(kSpeechOwnGuide, kPhraseBack, interrupt, kNoWait);
      interrupt = kFollowOn;
    }
    lastDeleteDirection_ = kDeleteBackward;
    feedback_.Speak(kSpeechDeletedCharacter, text, interrupt, kNoWait);
  }
  if (IsCaretInTable()) PlayCellEdgeCue(GetCellEdgeKind(result), kFollowOn);
}

void CDocBunsObj::SpeakReplayedText(const char* text, int interrupt) {
  // Null is compared as empty but still handed to Speak as it came.
  const std::string_view replayed = text != nullptr ? text : "";
  // A lone CR or CRLF goes out in character mode, so the break is named rather than read as
  // silence.
  const bool lineBreak = replayed == kTextLineBreak || replayed == kTextCarriageReturn;
  feedback_.Speak(lineBreak ? kSpeechCharacter : kSpeechPlain, text, interrupt, kNoWait);
}

void CDocBunsObj::SpeakRangeCleared() {
  if (speechOptions_.speechOn == 0) return;
  feedback_.Speak(kSpeechOwnGuide, kPhraseRangeCleared, kInterrupt, kNoWait);
}

bool CDocBunsObj::CaretLineBeginsParagraph() {
  CVedTextPos previous;
  // The first line, with no line before it, begins a paragraph; otherwise the previous line must
  // end with some line end.
  if (StepLine(&caret_, kLinePrevious, &previous) == 0) return true;
  LineMetrics metrics;
  return GetLineMetrics(&metrics, &previous)->endKind != kLineEndNone;
}

void CDocBunsObj::SpeakParagraphChange(int which, int32_t amount) {
  if (speechOptions_.speechOn == 0) return;
  const int32_t pitch = Format().charPitch;
  std::string phrase;
  // With a selection the change amount is said; without one, the caret paragraph's resulting
  // indent. Example: amount -240 with pitch 120 gives CharUnits -2, so the minus pattern says 2.
  if (which != kLeftIndent && which != kRightIndent) {
    phrase = kPhraseParagraphFormat;
  } else if (HasSelection()) {
    char text[kPhraseBytes];
    std::snprintf(text, sizeof text, amount < 0 ? kPhraseIndentMinus : kPhraseIndentPlus,
                  which == kLeftIndent ? kPhraseIndent : kPhraseRightIndent,
                  std::abs(CharUnits(amount, pitch)));
    phrase = text;
  } else {
    ParaFormat para;
    GetParaFormat(&para, &caret_, &caret_);
    const bool left = which == kLeftIndent;
    const int32_t indent =
        left ? (CaretLineBeginsParagraph() ? para.firstIndent : para.leftIndent) : para.rightIndent;
    const int32_t units = CharUnits(indent, pitch);
    if (units > 0) {
      phrase = FormatPhrase(left ? kPhraseIndentValue : kPhraseRightIndentValue, units);
    } else {
      phrase = left ? kPhraseIndentNone : kPhraseRightIndentNone;
    }
  }
  feedback_.Speak(kSpeechOwnGuide, phrase.c_str(), kInterrupt, kNoWait);
}

void CDocBunsObj::SpeakTableChange(int operation, const EditResult* result) {
  if (speechOptions_.speechOn == 0) return;
  const bool deletesLines = operation == kTableDeleteColumn || operation == kTableDeleteRow;
  std::string phrase;
  // A row or column deletion that leaves the caret outside any table is said as the table's
  // deletion.
  if (deletesLines && !IsCaretInTable()) {
    phrase = kPhraseTableDeleted;
  } else {
    switch (operation) {
      case kTableColumnWidth:
        phrase = FormatPhrase(kPhraseColumnWidth, GetColumnWidth());
        break;
      case kTableInsertColumn:
        phrase = FormatPhrase(kPhraseColumnsInserted, GetTableColumnCount());
        break;
      case kTableInsertRow:
        phrase = FormatPhrase(kPhraseRowsInserted, GetTableRowCount());
        break;
      case kTableDeleteColumn:
        phrase = FormatPhrase(kPhraseColumnsDeleted, GetTableColumnCount());
        break;
      case kTableDeleteRow:
        phrase = FormatPhrase(kPhraseRowsDeleted, GetTableRowCount());
        break;
      case kTableDeleted:
        phrase = kPhraseDelete;
        break;
      case kTableCreated:
        phrase = kPhraseCreated;
        break;
      default:
        // Unknown operations are silent, and no cell-edge cue is played for them either.
        return;
    }
  }
  SpeakPhrase(phrase.c_str(), result);
}

int CDocBunsObj::GetCellPositionText(std::string& phrase, int /*code*/) {
  uint16_t cell[2] = {};
  // On the rules the caret has entered no cell: the cell is named when it
  // is entered, not on the rule before it.
  if ((GetTableLineKind() >> 8) == 0 || GetCellPosition(cell) == 0 || caret_.pairs.empty() ||
      !InCellText(Describe(&caret_))) {
    lastAnnouncedTable_ = -1;
    return 0;
  }
  const int32_t table = caret_.pairs.front().value;
  // The same table, row and column as last time add nothing, so steps inside one cell stay quiet.
  if (table == lastAnnouncedTable_ && cell[0] == lastAnnouncedRow_ &&
      cell[1] == lastAnnouncedColumn_) {
    return 0;
  }
  phrase += FormatPhrase(kPhraseCellPosition, cell[0], cell[1]);
  lastAnnouncedTable_ = table;
  lastAnnouncedRow_ = cell[0];
  lastAnnouncedColumn_ = cell[1];
  return 1;
}

int CDocBunsObj::GetBlankText(std::string& phrase, const CVedTextPos* pos) {
  const ObjectDescription place = DescribePlace(pos);
  // Appends a blank or margin word and records the kind in lastBlankKind_, answering 1. Places
  // outside a table, or kinds not matched here, answer 0 and leave both untouched.
  if (place[kDescType] != kObjectTable) return 0;
  if (InCellText(place) && place[InCellSlot(kDescType)] == kObjectText &&
      place[InCellSlot(kDescSubKind)] == kSubKindMarginLine) {
    phrase += kPhraseBlank;
    // Margin-line text in a cell is before or after the text depending on which margin it is on.
    lastBlankKind_ =
        place[InCellSlot(kDescPlace)] == kPlaceLeftMargin ? kBlankBeforeText : kBlankAfterText;
  } else if (place[kDescSubKind] == kSubKindBesideTable) {
    phrase += kPhraseMargin;
    lastBlankKind_ = place[kDescPlace] == kPlaceLeftOfTable ? kMarginLeft : kMarginRight;
  } else if (InCellText(place) && place[InCellSlot(kDescType)] == kObjectGridArea) {
    phrase += kPhraseBlank;
    lastBlankKind_ = kBlankInTable;
  } else {
    return 0;
  }
  return 1;
}
