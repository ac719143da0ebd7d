// The text of a unit around the caret (the selection, the line, the short
// unit before or after the caret, the sentence, one character) for the
// engine's text commands and for reading aloud, and the steps one
// character back or on that skip the blank places of a line. Every text
// is fetched through one range routine that asks the container for the
// range in the requested form.
#include <cstring>
#include <new>
#include <string>

#include "engine/doc_root.h"
#include "engine/texts.h"
#include "model/table_object.h"
#include "platform/archive.h"
#include "platform/file.h"

namespace {

// Results of the fetch routines below: kTextFound (0) when the text was obtained, even if it is
// empty, and kNothingFetched (1) otherwise. SpeakUnitText speaks only on kTextFound.
constexpr int kTextFound = 0;
constexpr int kNothingFetched = 1;
constexpr int kStoreDone = 0;

// Caret flags (GetCaretFlags): at the document's first or last position.
constexpr int32_t kCaretAtTop = 0x1;
constexpr int32_t kCaretAtLast = 0x2;
constexpr int kDocumentWise = 0;

// Places of a line that hold no character: a blank before the line's text
// (class 1) or after it (class 2).
constexpr int kBlankBeforeText = 1;
constexpr int kBlankAfterText = 2;

// Units of SpeakUnitText and the variants of GetWordText.
constexpr int kUnitSelection = 1;
constexpr int kUnitLine = 2;
constexpr int kUnitSentence = 3;
constexpr int kUnitBeforeCaret = 4;
constexpr int kUnitAfterCaret = 5;
// GetWordText's variants. In a table they are handed on as the table part variant + 1, so
// kWordBeforeCaret asks for part 2 and kWordAfterCaret for part 3.
constexpr int kWordBeforeCaret = 1;
constexpr int kWordAfterCaret = 2;

// Reading modes of SpeakCaretChar and the speech kind of each.
constexpr int kReadCharacter = 1;
constexpr int kReadDetailed = 2;
constexpr int kReadCodes = 3;
constexpr int kCueReplacedSpeech = -1;

constexpr int kNoWait = 0;

// The end-of-text mark inside a table cell's text.
constexpr size_t kInnerType = 2;
constexpr size_t kInnerSubKind = 3;

// Returns null when the root's current child is not of table type, and also when the cast to
// CTableObject fails.
CTableObject* CaretTableOf(CDocObjContainer& root) {
  if (root.Children().GetCurrentType() != kObjectTable) return nullptr;
  return dynamic_cast<CTableObject*>(root.Children().GetCurrent());
}

// The table's text of the caret's line in the given part.
int TableLineText(CTableObject& table, int part, std::string& text) {
  text.clear();
  try {
    platform::CMemFile file;
    platform::CArchive archive(&file, platform::CArchive::kStore);
    // The table writes its line into an in-memory archive. The archive is closed before the file's
    // bytes are taken, so that anything it still holds reaches the file. The bytes are kept even
    // when WriteCaretLineText answers 0; the result then says nothing was fetched.
    const int written = table.WriteCaretLineText(archive, part);
    archive.Close();
    text.assign(reinterpret_cast<const char*>(file.Data()), file.GetLength());
    return written != 0 ? kTextFound : kNothingFetched;
  } catch (const platform::CException&) {
    text.clear();
    return kNothingFetched;
  } catch (const std::bad_alloc&) {
    text.clear();
    return kNothingFetched;
  }
}

// True for the end-of-text mark itself, or for a cell's text whose inner object is that mark. When
// the place's own type is text, the cell case is not tried.
bool IsAtEndOfText(const ObjectDescription& place) {
  if (place[kDescType] == kObjectText) return place[kDescSubKind] == kSubKindEndOfText;
  return InCellText(place) && place[kInnerType] == kObjectText &&
         place[kInnerSubKind] == kSubKindEndOfText;
}

}  // namespace

// Makes one cursor move with fixed parameters from `from`. On a failed or empty move, `out` gets
// the start (the caret when `from` is null) and 0 is returned; otherwise it gets the reached
// position and 1. Callers can therefore ignore the result and still hold a usable position.
int CDocBunsObj::MoveFrom(int code, const CVedTextPos* from, CVedTextPos* out) {
  const MoveParams still{0, caretRect_.left, 1};
  CVedTextPos moved;
  if (MoveCursor(code, &still, from, &moved) != kMoveDone || moved.IsEmpty()) {
    *out = from != nullptr ? *from : caret_;
    return 0;
  }
  *out = moved;
  return 1;
}

// The caret, unless a plain character selection has the caret as its later end. The caret then
// stands just past the selection, so the moving end's character is the last selected one.
CVedTextPos CDocBunsObj::MovingPosition() {
  if (!HasPlainSelection() || rangeMarking_ != 0 || selectionUnit_ != 1 || selectionOrder_ < 0) {
    return caret_;
  }
  return LastSelectedCharacter();
}

// One character step back from the caret.
CVedTextPos CDocBunsObj::LastSelectedCharacter() {
  CVedTextPos last;
  MoveFrom(kMovePrevChar, &caret_, &last);
  // With the free cursor the step back from a line's start stops in the
  // margin of the line before, where no character stands: the one taken
  // in last is that line's break.
  if (!(InTextZone(last) == last)) PreviousCharPosition(&caret_, &last, 0);
  return last;
}

// Null ends fetch nothing. The ends are copied and ordered, so the caller's positions never change
// and may be passed in either order.
int CDocBunsObj::GetTextInRange(int format, const CVedTextPos* from, const CVedTextPos* to,
                                std::string& text) {
  text.clear();
  if (from == nullptr || to == nullptr) return kNothingFetched;
  CVedTextPos a = *from;
  CVedTextPos b = *to;
  OrderPositions(a, b);
  try {
    platform::CMemFile file;
    platform::CArchive archive(&file, platform::CArchive::kStore);
    const int answer = SerializeRange(archive, format, 0, &a, &b, nullptr);
    archive.Close();
    // A non-zero SerializeRange answer drops whatever was written and leaves the text empty.
    if (answer != kStoreDone) return kNothingFetched;
    text.assign(reinterpret_cast<const char*>(file.Data()), file.GetLength());
    return kTextFound;
  } catch (const platform::CException&) {
    return kNothingFetched;
  } catch (const std::bad_alloc&) {
    return kNothingFetched;
  }
}

// No selection: the text at the caret. With movingOnly: the text at the selection's moving end.
// Otherwise: the selected content from its start to its end.
int CDocBunsObj::GetRangeText(int format, std::string& text, int movingOnly) {
  if (!HasSelection()) return GetTextInRange(format, &caret_, &caret_, text);
  if (movingOnly != 0) {
    const CVedTextPos moving = MovingPosition();
    return GetTextInRange(format, &moving, &moving, text);
  }
  const CVedTextRange selected = SelectedContent();
  return GetTextInRange(format, &selected.start, &selected.end, text);
}

// With a selection this is the selection's text. Otherwise it is the character one step before the
// caret, found with blank places skipped and no clamping, so at the document's top nothing is
// fetched.
int CDocBunsObj::GetTextBeforeCaret(int format, std::string& text) {
  if (HasSelection()) return GetRangeText(format, text, 0);
  CVedTextPos previous;
  if (PreviousCharPosition(&caret_, &previous, 0) == 0) {
    text.clear();
    return kNothingFetched;
  }
  return GetTextInRange(format, &previous, &previous, text);
}

int CDocBunsObj::GetLineText(int format, std::string& text, int caretLine) {
  if (CTableObject* table = CaretTableOf(*this)) {
    return TableLineText(*table, CTableObject::kLineWhole, text);
  }
  const bool caretOnly = caretLine != 0 || !HasSelection();
  // selectionOrder_ < 0 means the caret is the earlier end of the selection, the same test
  // MovingPosition uses.
  const bool caretFirst = selectionOrder_ < 0;
  const CVedTextPos& earlier =
      caretOnly ? caret_ : (caretFirst ? selectionCaretEnd_ : selectionAnchorEnd_);
  const CVedTextPos& later =
      caretOnly ? caret_ : (caretFirst ? selectionAnchorEnd_ : selectionCaretEnd_);
  CVedTextPos start;
  CVedTextPos end;
  MoveFrom(kMoveLineStart, &earlier, &start);
  MoveFrom(kMoveLineEnd, &later, &end);
  return GetTextInRange(format, &start, &end, text);
}

// After the caret: from the caret to the position kMoveRightEnd reaches. Before the caret: from
// the kMoveLeftEnd position to the character before the caret. Any other variant, a caret off the
// text, or a caret already at the left stop all give empty text that still counts as found.
int CDocBunsObj::GetWordText(int format, std::string& text, int variant) {
  if (CTableObject* table = CaretTableOf(*this)) return TableLineText(*table, variant + 1, text);
  text.clear();
  if (variant == kWordAfterCaret) {
    CVedTextPos end;
    MoveFrom(kMoveRightEnd, &caret_, &end);
    return GetTextInRange(format, &caret_, &end, text);
  }
  if (variant != kWordBeforeCaret || !IsTextPosition(&caret_)) return kTextFound;
  CVedTextPos start;
  MoveFrom(kMoveLeftEnd, &caret_, &start);
  if (start == caret_) return kTextFound;
  CVedTextPos end;
  // The range ends one character before the caret rather than at the caret.
  MoveFrom(kMovePrevChar, &caret_, &end);
  return GetTextInRange(format, &start, &end, text);
}

// The text runs from the kMoveParagraphStart position of the earlier selection end (or the caret)
// to the kMoveParagraphEnd position of the later end. A caret off the text gives empty text that
// counts as found.
int CDocBunsObj::GetSentenceText(int format, std::string& text) {
  text.clear();
  if (!IsTextPosition(&caret_)) return kTextFound;
  const bool caretOnly = !HasSelection();
  const bool caretFirst = selectionOrder_ < 0;
  const CVedTextPos& earlier =
      caretOnly ? caret_ : (caretFirst ? selectionCaretEnd_ : selectionAnchorEnd_);
  const CVedTextPos& later =
      caretOnly ? caret_ : (caretFirst ? selectionAnchorEnd_ : selectionCaretEnd_);
  CVedTextPos start;
  CVedTextPos end;
  MoveFrom(kMoveParagraphStart, &earlier, &start);
  MoveFrom(kMoveParagraphEnd, &later, &end);
  return GetTextInRange(format, &start, &end, text);
}

// Returns 1 and sets `out` (when non-null) only when a text position is reached; otherwise it
// returns 0 and leaves `out` unchanged. A non-zero clamp turns failures into the document's start
// or the origin line's start instead of 0.
int CDocBunsObj::PreviousCharPosition(const CVedTextPos* from, CVedTextPos* out, int clamp) {
  const CVedTextPos origin = from != nullptr ? *from : caret_;
  CVedTextPos result;
  if ((GetCaretFlags(&origin, kDocumentWise) & kCaretAtTop) != 0) {
    if (clamp == 0) return 0;
    MoveFrom(kMoveDocumentStart, &origin, &result);
  } else {
    MoveFrom(kMovePrevChar, &origin, &result);
    const ObjectDescription reached = DescribePlace(&result);
    if (reached[kDescSubKind] == kSubKindOnRules && reached[kDescPlace] == kPlaceVerticalRule &&
        InCellText(DescribePlace(&origin))) {
      // A step left from a cell's line start stands on the cell's left
      // rule; the character before it is the cell's own, the end of the
      // line above, unless the line is the cell's first.
      CVedTextPos inCell;
      if (StepInOwnText(kMovePrevChar, origin, &inCell)) result = inCell;
    }
    // The step left the text: with clamp it stays at the start of the origin's line, without clamp
    // it fails below.
    if (!IsTextPosition(&result)) {
      if (clamp != 0) MoveFrom(kMoveLineStart, &origin, &result);
    } else if (ClassifyLinePosition(&result) == kBlankBeforeText) {
      CVedTextPos above;
      if (IsFirstLine(&result) != 0) {
        if (clamp != 0) MoveFrom(kMoveLineStart, &origin, &result);
      } else if (MoveFrom(kMoveLineUp, &result, &above) != 0) {
        MoveFrom(kMoveLineEnd, &above, &result);
      }
    } else if (ClassifyLinePosition(&result) == kBlankAfterText) {
      const CVedTextPos blank = result;
      MoveFrom(kMoveLineEnd, &blank, &result);
    }
  }
  if (!IsTextPosition(&result)) return 0;
  if (out != nullptr) *out = result;
  return 1;
}

// Mirrors PreviousCharPosition. At the document's last position it fails, or with clamp goes to
// the document end. A blank before a line's text moves onto the line's start. A blank after the
// text moves on to the next line's start, except that on the last line with clamp it stays at the
// line's end.
int CDocBunsObj::NextCharPosition(const CVedTextPos* from, CVedTextPos* out, int clamp) {
  const CVedTextPos origin = from != nullptr ? *from : caret_;
  CVedTextPos result;
  if ((GetCaretFlags(&origin, kDocumentWise) & kCaretAtLast) != 0) {
    if (clamp == 0) return 0;
    MoveFrom(kMoveDocumentEnd, &origin, &result);
  } else {
    MoveFrom(kMoveNextChar, &origin, &result);
    if (!IsTextPosition(&result)) {
      if (clamp != 0) MoveFrom(kMoveLineEnd, &origin, &result);
    } else if (ClassifyLinePosition(&result) == kBlankBeforeText) {
      const CVedTextPos blank = result;
      MoveFrom(kMoveLineStart, &blank, &result);
    } else if (ClassifyLinePosition(&result) == kBlankAfterText) {
      const CVedTextPos blank = result;
      const bool lastLine = IsLastLine(&blank) != 0;
      MoveFrom(lastLine && clamp != 0 ? kMoveLineEnd : kMoveNextLineStart, &blank, &result);
    }
  }
  if (!IsTextPosition(&result)) return 0;
  if (out != nullptr) *out = result;
  return 1;
}

// Fetches the unit as bare text and speaks it, returning the number of characters spoken, or 0
// when nothing was fetched. A selection unit without a selection gives 0. An unknown unit counts
// as found with empty text, so an empty string is spoken and 0 returned. The line unit passes
// caretLine 1, so only the caret's line is read even with a selection.
int CDocBunsObj::SpeakUnitText(int unit, int interrupt) {
  std::string text;
  int fetched = kNothingFetched;
  switch (unit) {
    case kUnitSelection:
      if (HasSelection()) fetched = GetRangeText(kFormatBareText, text, 0);
      break;
    case kUnitLine:
      fetched = GetLineText(kFormatBareText, text, 1);
      break;
    case kUnitSentence:
      // Off the text, a warning cue replaces the sentence and nothing is spoken.
      if (!IsTextPosition(&caret_)) {
        feedback_.Cue(kCueWarning, interrupt, kCueAsync);
        return 0;
      }
      fetched = GetSentenceText(kFormatBareText, text);
      break;
    case kUnitBeforeCaret:
      fetched = GetWordText(kFormatBareText, text, kWordBeforeCaret);
      break;
    case kUnitAfterCaret:
      fetched = GetWordText(kFormatBareText, text, kWordAfterCaret);
      break;
    default:
      fetched = kTextFound;
      break;
  }
  if (fetched != kTextFound) return 0;
  feedback_.Speak(kSpeechPlain, text.c_str(), interrupt, kNoWait);
  return static_cast<int>(text.size());
}

// Reads the character at the moving end, the caret or the last selected character. In character
// mode, the end-of-text mark and blank places get their own phrase or cue. Otherwise the mode
// picks the speech kind, and an unknown mode returns 0. The result is the spoken length, or
// kCueReplacedSpeech.
int CDocBunsObj::SpeakCaretChar(int mode, int interrupt) {
  const CVedTextPos pos = MovingPosition();
  const ObjectDescription place = DescribePlace(&pos);
  if (mode == kReadCharacter && IsAtEndOfText(place)) {
    // A table-typed place means the mark sits in a cell's text. There, as on the document's last
    // line, no line break follows, so a cue is given instead of the line-feed phrase.
    if (place[kDescType] == kObjectTable || IsLastLine(&pos) != 0) {
      feedback_.Cue(kCueBlankAtTextEnd, interrupt, kCueAsync);
      return kCueReplacedSpeech;
    }
    feedback_.Speak(kSpeechOwnGuide, kPhraseLineFeed, interrupt, kNoWait);
    return static_cast<int>(std::strlen(kPhraseLineFeed));
  }
  // Any non-zero class is a place without a character. It is spoken by GetBlankText's phrase when
  // that yields a non-empty one, and otherwise by a cue.
  if (mode == kReadCharacter && ClassifyLinePosition(&pos) != 0) {
    std::string phrase;
    if (GetBlankText(phrase, &pos) != 0 && !phrase.empty()) {
      feedback_.Speak(kSpeechOwnGuide, phrase.c_str(), interrupt, kNoWait);
      return static_cast<int>(phrase.size());
    }
    feedback_.Cue(kCueBlank, interrupt, kCueAsync);
    return kCueReplacedSpeech;
  }
  int kind = 0;
  switch (mode) {
    case kReadCharacter:
      kind = kSpeechCharacter;
      break;
    case kReadDetailed:
      kind = kSpeechCharacterDetail;
      break;
    case kReadCodes:
      kind = kSpeechCharacterCodes;
      break;
    default:
      return 0;
  }
  std::string text;
  if (GetTextInRange(kFormatBareText, &pos, &pos, text) != kTextFound) return 0;
  if (feedback_.Speak(kind, text.c_str(), interrupt, kNoWait) == kCueReplacedSpeech) {
    return kCueReplacedSpeech;
  }
  return static_cast<int>(text.size());
}

// Returns feedback_.Speak's own answer unchanged.
int CDocBunsObj::SpeakString(const char* text, int interrupt) {
  return feedback_.Speak(kSpeechOwnGuide, text, interrupt, kNoWait);
}
