/*
 * Keeps two lists of edit steps and replays them for undo and redo, speaking a guide phrase for
 * each. AddStep turns a recorded step into a record of its kind and puts it on the undo list for
 * direction 1 or on the redo list for -1. If BeginGroup has opened a group, the record goes into
 * that group instead. Undo and Redo take the newest record of one list and call its Apply with -1
 * or 1, or with 0 for a silent undo; the edits a replay makes are recorded onto the other list. A
 * group replays its records newest first and joins a held deletion or format step with the edit
 * that follows it. The word helpers at the top build the spoken phrases from a step's masks and
 * values.
 */
#include "engine/undo_history.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>

#include "engine/doc_root.h"
#include "engine/texts.h"
#include "engine/wp_commands.h"
#include "engine/wp_ctrl.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/message_loop.h"
#include "platform/window_message.h"
#include "speech/reader_bridge.h"

namespace {

// Replays speak as guides, not as editing echo.
constexpr int kGuideSpeechMode = 4;
// Passed with kGuideSpeechMode to SpeakText for every replay phrase.
constexpr int kSpeakFlag = 1;
constexpr int kReaderSpeaking = 1;
// SpeakAndWait checks the reader this often and gives up after the limit, so one phrase holds the
// replay for at most about three seconds plus one poll.
constexpr uint32_t kSpeechPollMs = 100;
constexpr uint32_t kSpeechWaitLimitMs = 3000;

// Notifications are muted only around caret moves the replay makes for itself, then opened fully
// again.
constexpr intptr_t kMaskNoNotifications = 0;
constexpr intptr_t kMaskAllNotifications = -1;
constexpr intptr_t kWholeUnitSelection = 1;

// Typed text read back for a reconversion offer, at most this long.
constexpr size_t kTypedTextLimit = 256;

// Flags of the bare-content insert that puts a fragment back.
constexpr int kReinsertFlags = 0x110001;
// Reinsert adds these to kReinsertFlags: the typed bit for typed variants, and one record bit
// chosen by the replay's direction, so the re-insertion is recorded on the opposite list.
constexpr int kReinsertTyped = 0x80000;
constexpr int kReinsertRecordUndo = 0x20000;
constexpr int kReinsertRecordRedo = 0x40000;
constexpr size_t kReinsertBufferBytes = 4096;

// The first word of each line-style change block in a table attribute
// record is its mask; -1 applies every field of the saved blocks.
constexpr size_t kLineStyleMaskFirstWord = 3;
// Six blocks of five words each with the mask first from word 3, so the masks sit at words 3, 8,
// 13, 18, 23 and 28.
constexpr size_t kLineStyleBlockWords = 5;
constexpr size_t kLineStyleBlocks = 6;
// Word indexes into the record viewed as TableAttributeWords, which ChangeWords compares.
constexpr size_t kTablePlacementWord = 0;
constexpr size_t kCellMarginWord = 2;
constexpr size_t kTableLineWidthWord = 5;
// Values shared by AlignmentName and PlacementName.
constexpr int32_t kPlaceLeft = 1;
constexpr int32_t kPlaceCentre = 2;
constexpr int32_t kPlaceRight = 3;

// Font mask bits that the font phrase names.
constexpr int32_t kFontFaceOrSize = kMaskFace | kMaskSize;
constexpr int32_t kFontScaleOrPlacement = kMaskHeightScale | kMaskWidthScale | kMaskPlacement;
// Either head indent counts as a head change in IndentName and ParagraphWords.
constexpr int32_t kParaHeadIndents = kMaskFirstIndent | kMaskLeftIndent;

// Line kinds of underline and strike-out.
constexpr int16_t kLineThin = 17;
constexpr int16_t kLineThick = 18;
constexpr int16_t kLineDouble = 32;
constexpr int16_t kLineDotted = 48;
constexpr int16_t kLineWavy = 64;

// Records keep every location by value, so an absent one is marked by a zero page rather than by a
// null pointer.
bool IsPresent(const CaretPoint& point) { return point.page != 0; }

// A null pointer becomes CaretPoint{}, so a record never points into the caller's points.
CaretPoint PointOrNone(const CaretPoint* point) { return point != nullptr ? *point : CaretPoint{}; }

// "Set" when the replay leaves the attribute on, else "cleared": replaying
// forward sets what was saved, undoing takes it away again.
const char* OnOff(int value, int direction) {
  // The value and an undo direction flip each other: value 1 undone gives cleared, value 0 undone
  // gives set, and value 1 replayed forward gives set.
  const bool on = (value != 0) != (direction == -1);
  return on ? kReplayWordSet : kReplayWordClear;
}

const char* LineName(int16_t kind) {
  switch (kind) {
    case kLineThin:
      return kReplayLineThin;
    case kLineThick:
      return kReplayLineThick;
    case kLineDouble:
      return kReplayLineDouble;
    case kLineDotted:
      return kReplayLineDotted;
    case kLineWavy:
      return kReplayLineWavy;
    default:
      // An unknown kind adds no word, so the phrase keeps only the attribute and its on/off word.
      return "";
  }
}

// A size in tenths of a point as spoken: 120 is "12", 105 is "10.5".
std::string PointSize(int32_t tenths) {
  // 32 bytes hold any two ints joined by a dot.
  char text[32];
  if (tenths % 10 == 0) {
    std::snprintf(text, sizeof text, "%d", tenths / 10);
  } else {
    std::snprintf(text, sizeof text, "%d.%d", tenths / 10, tenths % 10);
  }
  return text;
}

std::string FontWords(const CharFormat& font, int direction) {
  std::string words;
  // Face and size share one phrase headed by the font word, which says cleared on undo rather than
  // changed.
  if ((font.mask & kFontFaceOrSize) != 0) {
    words += kReplayFont;
    words += direction == -1 ? kReplayWordClear : kReplayWordChange;
    if ((font.mask & kMaskFace) != 0) {
      words += kReplaySeparator;
      // strnlen bounds the read by the array, so a face that fills the array without a terminating
      // zero still stops at the array's end.
      words.append(font.face, strnlen(font.face, sizeof font.face));
    }
    if ((font.mask & kMaskSize) != 0) {
      words += kReplaySeparator;
      words += PointSize(font.size);
      words += kReplayPoints;
    }
  }
  if ((font.mask & kMaskColor) != 0) {
    words += kReplayColour;
    words += direction == -1 ? kReplayWordRevert : kReplayWordChange;
  }
  if ((font.mask & kMaskBold) != 0) {
    words += kReplayBold;
    words += OnOff(font.bold, direction);
  }
  if ((font.mask & kMaskItalic) != 0) {
    words += kReplayItalic;
    words += OnOff(font.italic, direction);
  }
  // Scale and placement add only a generic word, with no on/off.
  if ((font.mask & kFontScaleOrPlacement) != 0) words += kReplayCharSize;
  return words;
}

std::string DecorationWords(const CharDecoration& decoration, int direction) {
  std::string words;
  if ((decoration.mask & kMaskUnderline) != 0) {
    words += kReplayUnderline;
    words += LineName(decoration.underline);
    words += OnOff(decoration.underline, direction);
  }
  if ((decoration.mask & kMaskShading) != 0) {
    words += kReplayShading;
    words += OnOff(decoration.shading, direction);
  }
  if ((decoration.mask & kMaskStrikeOut) != 0) {
    words += kReplayStrikeOut;
    words += LineName(decoration.strikeOut);
    words += OnOff(decoration.strikeOut, direction);
  }
  if ((decoration.mask & kMaskEnclosure) != 0) {
    words += kReplayEnclosure;
    words += OnOff(decoration.enclosure, direction);
  }
  // The decoration colour is named only when nothing else in the mask was, so a combined change
  // speaks its lines and not its colour.
  if (words.empty() && (decoration.mask & kMaskDecorationColor) != 0) {
    words += kReplayDecorationColour;
    words += direction == -1 ? kReplayWordRevert : kReplayWordChange;
  }
  return words;
}

std::string DesignWords(const CharDesign& design, int direction) {
  std::string words;
  if ((design.mask & kMaskHollow) != 0) {
    words += kReplayHollow;
    words += OnOff(design.hollow, direction);
  }
  if ((design.mask & kMaskReverse) != 0) {
    words += kReplayReverse;
    words += OnOff(design.reverse, direction);
  }
  if ((design.mask & kMaskShadow) != 0) {
    words += kReplayShadow;
    words += OnOff(design.shadow, direction);
  }
  return words;
}

const char* AlignmentName(int16_t alignment) {
  switch (alignment) {
    case kPlaceLeft:
      return kReplayAlignLeft;
    case kPlaceCentre:
      return kReplayAlignCentre;
    case kPlaceRight:
      return kReplayAlignRight;
    default:
      return "";
  }
}

const char* IndentName(int32_t mask) {
  const bool head = (mask & kParaHeadIndents) != 0;
  const bool end = (mask & kMaskRightIndent) != 0;
  // Head and end indents together get the general indent word, and a right indent alone gets the
  // line-end word; ParagraphWords calls this only when one of the three bits is set.
  if (head && end) return kReplayIndent;
  return head ? kReplayLineHeadIndent : kReplayLineEndIndent;
}

// One paragraph change is named: the alignment, else the line gap, else
// the indents, else only whether it is set or cleared.
std::string ParagraphWords(const ParagraphLayoutRecord& paragraph, int direction) {
  const char* setOrClear = direction == -1 ? kReplayWordClear : kReplayWordSet;
  if ((paragraph.mask & kMaskAlignment) != 0) {
    return std::string(AlignmentName(paragraph.alignment)) + setOrClear;
  }
  if ((paragraph.mask & kMaskLineGap) != 0) return std::string(kReplayLineGap) + setOrClear;
  // Indents say revert on undo, where alignment and line gap say cleared.
  if ((paragraph.mask & (kParaHeadIndents | kMaskRightIndent)) != 0) {
    return std::string(IndentName(paragraph.mask)) +
           (direction == -1 ? kReplayWordRevert : kReplayWordSet);
  }
  // When the mask names none of these fields, only set or cleared is spoken.
  return setOrClear;
}

// Two's complement isolates the lowest set bit: 0b0110 gives 0b0010. Where format masks were
// merged into one record, this bit alone picks the phrase and the kind.
int32_t LowestFormatBit(int32_t mask) { return mask & -mask; }

// Any kind not matched here, kUndoParagraph included, maps to the paragraph mask; FormatKindOf
// maps the masks back to kinds.
int32_t FormatMaskOf(int32_t kind) {
  switch (kind) {
    case kUndoFont:
      return kUndoMaskFont;
    case kUndoDecoration:
      return kUndoMaskDecoration;
    case kUndoDesign:
      return kUndoMaskDesign;
    case kUndoAllAttributes:
      return kUndoMaskAllAttributes;
    default:
      return kUndoMaskParagraph;
  }
}

int32_t FormatKindOf(int32_t mask) {
  // The whole all-attributes mask is matched before its lowest bit is taken, so it maps back to
  // its own kind; any bit not matched falls to paragraph.
  if (mask == kUndoMaskAllAttributes) return kUndoAllAttributes;
  switch (LowestFormatBit(mask)) {
    case kUndoMaskFont:
      return kUndoFont;
    case kUndoMaskDecoration:
      return kUndoDecoration;
    case kUndoMaskDesign:
      return kUndoDesign;
    default:
      return kUndoParagraph;
  }
}

template <typename T>
void CopyIfHeld(const EditOpValue& value, T& into) {
  // When the value holds another type the field keeps its default, so a mismatched value records
  // an empty format.
  if (const T* held = value.Get<T>()) into = *held;
}

// Only the part that the kind names is kept.
UndoFormatData FormatDataOf(int32_t kind, const EditOpValue& value) {
  UndoFormatData data;
  switch (kind) {
    case kUndoFont:
    case kUndoAllAttributes:
      // All-attributes keeps the font part, which FormatValueOf hands back for the same kind.
      CopyIfHeld(value, data.font);
      break;
    case kUndoDecoration:
      CopyIfHeld(value, data.decoration);
      break;
    case kUndoDesign:
      CopyIfHeld(value, data.design);
      break;
    default:
      CopyIfHeld(value, data.paragraph);
      break;
  }
  return data;
}

EditOpValue FormatValueOf(int32_t kind, const UndoFormatData& data) {
  switch (kind) {
    case kUndoFont:
    case kUndoAllAttributes:
      return EditOpValue::Of(data.font);
    case kUndoDecoration:
      return EditOpValue::Of(data.decoration);
    case kUndoDesign:
      return EditOpValue::Of(data.design);
    default:
      return EditOpValue::Of(data.paragraph);
  }
}

TableAttributeWords WordsOf(const TableAttributeRecord& record) {
  // Views the record as an array of words so that fields can be read and set by index; bit_cast
  // compiles only when both types have the same size.
  return std::bit_cast<TableAttributeWords>(record);
}

const char* PlacementName(int32_t placement) {
  switch (placement) {
    case kPlaceLeft:
      return kReplayPlaceLeft;
    case kPlaceCentre:
      return kReplayPlaceCentre;
    case kPlaceRight:
      return kReplayPlaceRight;
    default:
      return "";
  }
}

}  // namespace

// ---- The record base

CVedUndoRecord::CVedUndoRecord(CVedUndoTarget* engine, int32_t kind, int32_t flags,
                               const CaretPoint* first, const CaretPoint* second,
                               const CaretPoint* after)
    : engine_(engine),
      kind_(kind),
      flags_(flags),
      locations_{PointOrNone(first), PointOrNone(second), PointOrNone(after)} {}

// Join calls this when a format step precedes an edit. This record then points at the format
// record's own data, which lives in the same group, takes that record's mask into its flags, and
// ends at the caret the format step recorded.
void CVedUndoRecord::MergeFormat(const CVedUndoRecord& format) {
  formatData_ = format.formatData_;
  flags_ |= format.formatMask();
  locations_.after = format.locations_.after;
}

std::string CVedUndoRecord::Prefix(int direction) {
  // Any direction other than -1, 0 included, gets the redo prefix; callers speak nothing for 0.
  return direction == -1 ? kReplayPrefixUndo : kReplayPrefixRedo;
}

CVedUndoRecord::WaitEnd CVedUndoRecord::SpeakAndWait(const std::string& phrase) {
  // Speech is switched on for the phrase and stays on only when the phrase finishes, so the caller
  // can go on speaking; a key or the time limit turns it off again.
  SetSpeech(1);
  SpeakText(phrase.c_str(), kGuideSpeechMode, kSpeakFlag);
  platform::LoopExit exit;
  // The nested loop ends on whichever comes first: the reader stops speaking, a key is pressed, or
  // the deadline passes.
  exit.done = [] { return GetVoiceStatus() != kReaderSpeaking; };
  exit.onKeyDown = true;
  // Gives up at the first poll after the limit.
  exit.deadline = platform::GetTickCount() + kSpeechWaitLimitMs + kSpeechPollMs;
  exit.idlePollMs = kSpeechPollMs;
  switch (platform::RunNestedLoop(exit)) {
    case platform::LoopEnd::kCondition:
      return WaitEnd::kFinished;
    case platform::LoopEnd::kKeyDown:
      // A key stops the phrase at once and turns speech off before kKey is reported.
      StopSpeech();
      SetSpeech(0);
      return WaitEnd::kKey;
    default:
      SetSpeech(0);
      return WaitEnd::kTime;
  }
}

void CVedUndoRecord::SetSpeech(int on) { engine_->FeedbackCommand(WPC_SET_SPEECH, on, nullptr); }

void CVedUndoRecord::SetNotifyMask(intptr_t mask) {
  engine_->NotifyCommand(WPC_SET_NOTIFY_MASK, mask);
}

void CVedUndoRecord::MoveTo(const CaretPoint& point) {
  // The point is passed by address, so it only has to live through the call.
  engine_->EditCommand(WPC_MOVE, kMoveToPoint, reinterpret_cast<intptr_t>(&point));
}

void CVedUndoRecord::MoveQuietlyTo(const CaretPoint& point) {
  // Notifications are muted for the move and then set to all, whatever mask was in force before.
  SetNotifyMask(kMaskNoNotifications);
  MoveTo(point);
  SetNotifyMask(kMaskAllNotifications);
}

void CVedUndoRecord::MoveToAfter() {
  // With no recorded after-point the caret stays where the replay left it.
  if (IsPresent(locations_.after)) MoveTo(locations_.after);
}

void CVedUndoRecord::SelectFirstToSecond() {
  // All three moves run with notifications muted, so the selection is built without reports of its
  // intermediate states.
  SetNotifyMask(kMaskNoNotifications);
  MoveTo(locations_.first);
  engine_->EditCommand(WPC_MOVE_EXTEND, kMoveWholeUnit, kWholeUnitSelection);
  engine_->EditCommand(WPC_MOVE_EXTEND, kMoveToPoint,
                       reinterpret_cast<intptr_t>(&locations_.second));
  SetNotifyMask(kMaskAllNotifications);
}

// ---- Deletion

CVedUndoDelete::CVedUndoDelete(CVedUndoTarget* engine, int32_t variant, const CaretPoint* first,
                               const CaretPoint* second, const CaretPoint* after)
    : CVedUndoRecord(engine, kUndoDelete, variant, first, second, after) {}

int CVedUndoDelete::Apply(int direction) {
  // The range is selected first, because the deletion below acts on the selection.
  SelectRange();
  if ((variant() & kUndoVariantTyped) != 0) {
    // Typed deletions take their own path and always count as replayed.
    DeleteTyped(direction);
    return 1;
  }
  // Direction 0 deletes silently; -1 or 1 speaks the undo or redo phrase and waits for it before
  // deleting.
  if (direction != 0) SpeakAndWait(Prefix(direction) + kReplayWordDelete);
  engine_->EditCommand(WPC_DELETE, direction, 0);
  // The caret then goes to the recorded after-point, and the result is 1 whatever the delete
  // command answered.
  MoveToAfter();
  return 1;
}

void CVedUndoDelete::DeleteTyped(int direction) {
  // One byte beyond the limit stays zero, so a full 256 bytes read back still end in a terminator.
  char text[kTypedTextLimit + 1] = {};
  // The text is read before the deletion removes it, so it can be offered for reconversion and
  // spoken afterwards.
  engine_->EditCommand(WPC_GET_RANGE_TEXT, kTypedTextLimit, reinterpret_cast<intptr_t>(text));
  engine_->EditCommand(WPC_DELETE_QUIET, direction, 0);
  MoveToAfter();
  // The window may take the text back for reconversion; then it speaks
  // for itself.
  const int taken =
      engine_->EditCommand(WPC_REQUEST_RECONVERT, 0, reinterpret_cast<intptr_t>(text));
  // Nothing is spoken if the window took the text or if the replay is silent.
  if (taken != 0 || direction == 0) return;
  // The deleted text follows only when the guide phrase finished, not when a key or the time limit
  // cut it off.
  if (SpeakAndWait(Prefix(direction) + kReplayWordDelete) == WaitEnd::kFinished) {
    SpeakText(text, kGuideSpeechMode, kSpeakFlag);
  }
}

// ---- Re-insertion

CVedUndoEdit::CVedUndoEdit(CVedUndoTarget* engine, int32_t variant, const CaretPoint* first,
                           const CaretPoint* second, const CaretPoint* after,
                           std::vector<uint8_t> fragment, const ParagraphLayoutRecord* paragraph)
    : CVedUndoRecord(engine, kUndoEdit, variant, first, second, after),
      fragment_(std::move(fragment)),
      hasFragment_(!fragment_.empty()) {
  // A saved layout is stored with every field marked, so RestoreParagraph puts back the whole
  // layout and not only the fields the step changed.
  if (paragraph != nullptr) {
    paragraph_ = *paragraph;
    paragraph_.mask = kMaskEveryField;
  }
}

int CVedUndoEdit::Apply(int direction) {
  // An edit recorded without bytes replays as nothing and still counts as done.
  if (!hasFragment_) return 1;
  // A format merged in by Join takes precedence over both the transfer path and the plain path.
  if (formatMask() != 0) return ApplyFormat(direction);
  // The transfer path needs Join to have attached the shared transfer record; an unpaired transfer
  // edit falls through to a plain re-insertion.
  if ((variant() & kUndoVariantTransfer) != 0 && transfer_ != nullptr) {
    ApplyTransfer(direction);
    return 1;
  }
  SetSpeech(1);
  // Without a selected range to replace, the text goes back where it was
  // taken from: the caret may have been moved since by other replays.
  if (moveFirst_ != 0 && IsPresent(locations_.first)) {
    MoveQuietlyTo(locations_.first);
  } else if (moveFirst_ != 0 && IsPresent(locations_.after)) {
    // The after-point is the fallback when no first point was recorded. Join clears moveFirst_
    // when a deletion or format step has already selected the range.
    MoveQuietlyTo(locations_.after);
  }
  // Whether a selection exists picks the replace phrase or the insert phrase.
  const bool replacing = engine_->EditCommand(WPC_HAS_SELECTION, 0, 0) != 0;
  if (direction != 0) {
    SpeakAndWait(Prefix(direction) + (replacing ? kReplayWordReplace : kReplayWordInsert));
  }
  // A failed re-insertion leaves the layout alone and reports 0, which lets Step keep the record.
  if (!Reinsert(direction)) return 0;
  RestoreParagraph(1);
  return 1;
}

bool CVedUndoEdit::Reinsert(int direction) {
  // Example: undoing a typed edit passes -1, so the flags gain kReinsertTyped and
  // kReinsertRecordRedo and the re-insertion is recorded on the redo list; a silent replay adds
  // neither record bit.
  int flags = kReinsertFlags;
  if ((variant() & kUndoVariantTyped) != 0) flags |= kReinsertTyped;
  if (direction > 0) flags |= kReinsertRecordUndo;
  if (direction < 0) flags |= kReinsertRecordRedo;
  try {
    platform::CMemFile file(fragment_.data(), fragment_.size());
    platform::CArchive archive(&file, platform::CArchive::kLoad, kReinsertBufferBytes);
    // A document answer other than kWpcOk gives false here with no cue; a thrown file or archive
    // error falls through to the cue below.
    return engine_->DocumentCommand(WPC_INSERT_BARE_CONTENT, flags, &archive) == kWpcOk;
  } catch (const platform::CFileException&) {
  } catch (const platform::CArchiveException&) {
  }
  // The document said nothing of a fragment it was never given.
  engine_->FeedbackCommand(WPC_PLAY_CUE, kCueWarning, nullptr);
  return false;
}

void CVedUndoEdit::RestoreParagraph(int moveAfter) {
  // A zero mask means that no layout was saved.
  if (paragraph_.mask == 0) return;
  // Putting the layout back is part of this replay, not a step of its own.
  engine_->EditCommand(WPC_SET_PARAGRAPH, 0, reinterpret_cast<intptr_t>(&paragraph_));
  // ApplyTransfer passes 0 here to leave the caret where the transfer put it.
  if (moveAfter != 0) MoveToAfter();
}

std::string CVedUndoEdit::FormatPhrase(int direction) const {
  const int32_t mask = formatMask();
  // All attributes together get one fixed phrase, not a list of their fields.
  if (mask == kUndoMaskAllAttributes) {
    return Prefix(direction) + (direction == -1 ? kReplayAttributesRevert : kReplayAttributesClear);
  }
  const UndoFormatData empty;
  // A record with no format data speaks from defaults.
  const UndoFormatData& data = formatData_ != nullptr ? *formatData_ : empty;
  // The lowest mask bit picks which part of the data is spoken; other bits go unnamed.
  switch (LowestFormatBit(mask)) {
    case kUndoMaskFont:
      return Prefix(direction) + FontWords(data.font, direction);
    case kUndoMaskDecoration:
      return Prefix(direction) + DecorationWords(data.decoration, direction);
    case kUndoMaskDesign:
      return Prefix(direction) + DesignWords(data.design, direction);
    case kUndoMaskParagraph:
      return Prefix(direction) + ParagraphWords(data.paragraph, direction);
    default:
      return {};
  }
}

int CVedUndoEdit::ApplyFormat(int direction) {
  const std::string phrase = FormatPhrase(direction);
  // The phrase comes first; the format itself is replayed by re-inserting the saved fragment over
  // the range Join selected.
  if (!phrase.empty() && direction != 0) SpeakAndWait(phrase);
  if (!Reinsert(direction)) return 0;
  RestoreParagraph(1);
  return 1;
}

void CVedUndoEdit::ApplyTransfer(int direction) {
  if (direction != 0) SpeakAndWait(Prefix(direction) + kReplayWordMove);
  try {
    platform::CMemFile file(fragment_.data(), fragment_.size());
    platform::CArchive archive(&file, platform::CArchive::kLoad, kReinsertBufferBytes);
    // The target is this record's locations, and the source came from the paired deletion through
    // Join. The archive pointer is valid only inside this block, so it is cleared on every way
    // out.
    transfer_->target = locations_;
    transfer_->archive = &archive;
    engine_->EditCommand(WPC_REPLAY_TRANSFER, direction, reinterpret_cast<intptr_t>(transfer_));
    transfer_->archive = nullptr;
  } catch (const platform::CFileException&) {
    transfer_->archive = nullptr;
  } catch (const platform::CArchiveException&) {
    transfer_->archive = nullptr;
  }
  // The caret is left where the transfer command put it.
  RestoreParagraph(0);
}

// ---- Format

CVedUndoFormat::CVedUndoFormat(CVedUndoTarget* engine, int32_t mask, const CaretPoint* first,
                               const CaretPoint* second, const CaretPoint* after,
                               const UndoFormatData& data)
    : CVedUndoRecord(engine, kUndoFormat, mask, first, second, after), data_(data) {
  // Points at the record's own copy, which MergeFormat passes on to the edit that follows in a
  // group.
  formatData_ = &data_;
}

// Does nothing itself: a format step acts through the edit it is merged into, and one with no
// following edit replays as a no-op.
int CVedUndoFormat::Apply(int) { return 1; }

// ---- Table layout

CVedUndoTableLayout::CVedUndoTableLayout(CVedUndoTarget* engine, const CaretPoint* first,
                                         const TableAttributeRecord& attributes,
                                         const CaretPoint* after)
    : CVedUndoRecord(engine, kUndoTableLayout, 0, first, nullptr, after), attributes_(attributes) {}

int CVedUndoTableLayout::Apply(int direction) {
  // Every line-style block of the saved record applies all its fields.
  TableAttributeWords saved = WordsOf(attributes_);
  for (size_t block = 0; block < kLineStyleBlocks; ++block) {
    saved[kLineStyleMaskFirstWord + block * kLineStyleBlockWords] = -1;
  }
  // The forced masks are written back into the record, so a later replay of the same record finds
  // them already set.
  attributes_ = std::bit_cast<TableAttributeRecord>(saved);
  if (moveFirst_ != 0 && IsPresent(locations_.first)) MoveQuietlyTo(locations_.first);
  TableAttributeRecord current{};
  // The current attributes are read before they are replaced, so that ChangeWords can compare the
  // saved values with the ones now in place.
  engine_->TableCommand(WPC_GET_TABLE_ATTRIBUTES, 0, reinterpret_cast<intptr_t>(&current));
  engine_->TableCommand(WPC_SET_TABLE_ATTRIBUTES, direction,
                        reinterpret_cast<intptr_t>(&attributes_));
  MoveToAfter();
  // Speech is switched on even for a silent replay, where only the phrase is skipped; the phrase
  // is not waited on.
  SetSpeech(1);
  const std::string words = ChangeWords(saved, WordsOf(current));
  if (!words.empty() && direction != 0) {
    const std::string phrase = Prefix(direction) + kReplayTableChange + words;
    SpeakText(phrase.c_str(), kGuideSpeechMode, kSpeakFlag);
  }
  return 1;
}

std::string CVedUndoTableLayout::ChangeWords(const TableAttributeWords& saved,
                                             const TableAttributeWords& current) {
  // Only the first differing field is named, in the order placement, cell margin, line width.
  // Example: a saved margin of 2 against a current margin of 4 says narrower, since the replay
  // brings back the smaller value.
  if (saved[kTablePlacementWord] != current[kTablePlacementWord]) {
    return std::string(kReplayTablePlacement) + PlacementName(saved[kTablePlacementWord]);
  }
  if (saved[kCellMarginWord] != current[kCellMarginWord]) {
    return std::string(kReplayCellMargin) +
           (saved[kCellMarginWord] < current[kCellMarginWord] ? kReplayNarrower : kReplayWider);
  }
  if (saved[kTableLineWidthWord] != current[kTableLineWidthWord]) {
    return std::string(kReplayTableLine) +
           (saved[kTableLineWidthWord] < current[kTableLineWidthWord] ? kReplayThinner
                                                                      : kReplayThicker);
  }
  return {};
}

// ---- Column width

CVedUndoColumnWidth::CVedUndoColumnWidth(CVedUndoTarget* engine, const CaretPoint* first,
                                         int32_t width, const CaretPoint* after)
    : CVedUndoRecord(engine, kUndoColumnWidth, 0, first, nullptr, after), width_(width) {}

int CVedUndoColumnWidth::Apply(int direction) {
  if (moveFirst_ != 0 && IsPresent(locations_.first)) MoveQuietlyTo(locations_.first);
  if (direction != 0) {
    SetSpeech(1);
    char words[64];
    std::snprintf(words, sizeof words, kReplayColumnWidth, width_);
    const std::string phrase = Prefix(direction) + words;
    SpeakText(phrase.c_str(), kGuideSpeechMode, kSpeakFlag);
  }
  // The phrase is spoken before the width is set, without waiting, and the direction is passed on
  // to the table command.
  engine_->TableCommand(WPC_SET_COLUMN_WIDTH, direction, width_);
  MoveToAfter();
  return 1;
}

// ---- Group

CVedUndoGroup::CVedUndoGroup(CVedUndoTarget* engine)
    : CVedUndoRecord(engine, kUndoGroup, 0, nullptr, nullptr, nullptr) {}

CVedUndoRecord* CVedUndoGroup::GetCurrent() {
  // Follows nested groups down to the record now replaying, so RedirectToFormat sees the innermost
  // one.
  return current_ != nullptr ? current_->GetCurrent() : nullptr;
}

void CVedUndoGroup::Add(std::unique_ptr<CVedUndoRecord> record) {
  // Kept newest first, so Apply replays the records in the reverse of the order they were
  // recorded.
  records_.push_front(std::move(record));
}

int32_t CVedUndoGroup::EffectiveKind(const CVedUndoRecord& record) {
  // A deletion or edit with the transfer variant is treated as its transfer kind when records are
  // paired.
  const bool transfer = (record.variant() & kUndoVariantTransfer) != 0;
  if (record.kind() == kUndoDelete && transfer) return kUndoDeleteTransfer;
  if (record.kind() == kUndoEdit && transfer) return kUndoEditTransfer;
  return record.kind();
}

int CVedUndoGroup::ApplyOne(CVedUndoRecord& record, int direction) {
  // current_ is set before the replay, so GetCurrent can see the record while its own edits are
  // being recorded.
  current_ = &record;
  return record.Apply(direction);
}

int CVedUndoGroup::Apply(int direction) {
  // Filled for a transfer pair and read by its second half's replay.
  TransferReplayRecord transfer;
  CVedUndoRecord* pending = nullptr;
  int32_t pendingKind = 0;
  int replayed = 1;
  // Deletions, transfer deletions and format steps are held back to join the next record. If
  // another held record comes first, a held deletion replays alone, and a held format step, whose
  // Apply does nothing, is passed over. Example: [delete, edit] gives a replacement; [delete,
  // delete, edit] replays the first delete alone and joins the second to the edit.
  for (auto it = records_.begin(); it != records_.end(); ++it) {
    CVedUndoRecord& record = **it;
    const int32_t kind = EffectiveKind(record);
    const bool last = std::next(it) == records_.end();
    const bool holdBack = kind == kUndoDelete || kind == kUndoDeleteTransfer || kind == kUndoFormat;
    // The last record is never held, so a trailing deletion or format step replays alone.
    if (holdBack && !last) {
      if (pending != nullptr && pendingKind != kUndoFormat) {
        replayed &= ApplyOne(*pending, direction);
      }
      pending = &record;
      pendingKind = kind;
      continue;
    }
    if (pending != nullptr) {
      // Joining only prepares the following record, which then replays as usual; any 0 makes the
      // whole group report 0.
      replayed &= Join(*pending, pendingKind, record, kind, direction, transfer);
    }
    pending = nullptr;
    replayed &= ApplyOne(record, direction);
  }
  current_ = nullptr;
  return replayed;
}

int CVedUndoGroup::Join(CVedUndoRecord& pending, int32_t pendingKind, CVedUndoRecord& record,
                        int32_t kind, int direction, TransferReplayRecord& transfer) {
  // Marks the pending record as current while its range is selected.
  current_ = &pending;
  if (pendingKind == kUndoDelete && kind == kUndoEdit) {
    // A replacement: the deletion only marks what the re-insertion replaces.
    pending.SelectRange();
    record.ClearMoveFirst();
    // A typed deletion marks the edit as a replacement through the edit's flags.
    if ((pending.variant() & kUndoVariantTyped) != 0) record.AddFlags(kUndoReplacement);
  } else if (pendingKind == kUndoDeleteTransfer && kind == kUndoEditTransfer) {
    // The deletion's locations become the transfer's source; the edit fills in the target and the
    // archive when it replays.
    transfer.source = pending.locations();
    record.AttachTransfer(&transfer);
  } else if (pendingKind == kUndoFormat && kind == kUndoEdit) {
    // As with a replacement, the format step's range is selected and the edit re-inserts over it.
    pending.SelectRange();
    record.ClearMoveFirst();
    record.MergeFormat(pending);
  } else {
    // An unpaired held record replays alone, and its own result is returned.
    return pending.Apply(direction);
  }
  return 1;
}

// ---- List

void CVedUndoList::Bind(CVedUndoTarget* engine, int32_t direction) {
  engine_ = engine;
  // -1 for the undo list and 1 for the redo list, as CVedUndoHistory::Bind sets them; Step passes
  // this value to each replay.
  direction_ = direction;
}

std::unique_ptr<CVedUndoRecord> CVedUndoList::CreateRecord(
    int32_t kind, const CaretPoint* first, const CaretPoint* second, const CaretPoint* after,
    EditDataHolder* fragment, const EditOpValue& data,
    const ParagraphLayoutRecord* paragraph) const {
  switch (kind) {
    case kUndoDelete:
    case kUndoDeleteTyped:
    case kUndoDeleteTransfer:
      // The kind's distance from kUndoDelete, halved, gives the variant, so plain kUndoDelete
      // gives 0.
      return std::make_unique<CVedUndoDelete>(engine_, (kind - kUndoDelete) / 2, first, second,
                                              after);
    case kUndoEdit:
    case kUndoEditMarked:
    case kUndoEditTransfer: {
      std::vector<uint8_t> bytes;
      // The bytes are taken out of the holder; with none, the edit has no fragment and replays as
      // nothing.
      if (fragment != nullptr) bytes = fragment->TakeBytes().value_or(std::vector<uint8_t>{});
      return std::make_unique<CVedUndoEdit>(engine_, (kind - kUndoEdit) / 2, first, second, after,
                                            std::move(bytes), paragraph);
    }
    case kUndoFont:
    case kUndoAllAttributes:
    case kUndoDecoration:
    case kUndoDesign:
    case kUndoParagraph:
      return std::make_unique<CVedUndoFormat>(engine_, FormatMaskOf(kind), first, second, after,
                                              FormatDataOf(kind, data));
    case kUndoTableLayout: {
      const TableAttributeRecord* attributes = data.Get<TableAttributeRecord>();
      // Table and column steps whose data holds another type are not recorded.
      if (attributes == nullptr) return nullptr;
      return std::make_unique<CVedUndoTableLayout>(engine_, first, *attributes, after);
    }
    case kUndoColumnWidth: {
      const int32_t* width = data.Get<int32_t>();
      if (width == nullptr) return nullptr;
      return std::make_unique<CVedUndoColumnWidth>(engine_, first, *width, after);
    }
    default:
      return nullptr;
  }
}

void CVedUndoList::Add(std::unique_ptr<CVedUndoRecord> record) {
  // While a group is open, records go into it and reach the list only at EndGroup, as one step.
  if (openGroup_ != nullptr) {
    openGroup_->Add(std::move(record));
  } else {
    records_.push_front(std::move(record));
  }
  TrimToLimit();
}

// Drops the oldest steps from the back until at most kUndoStepLimit remain.
void CVedUndoList::TrimToLimit() {
  while (records_.size() > kUndoStepLimit) records_.pop_back();
}

void CVedUndoList::BeginGroup() { openGroup_ = std::make_unique<CVedUndoGroup>(engine_); }

void CVedUndoList::EndGroup() {
  std::unique_ptr<CVedUndoGroup> group = std::move(openGroup_);
  // The open group is taken out first, so an empty group is discarded and the list has no open
  // group afterwards.
  if (group == nullptr || group->Count() == 0) return;
  records_.push_front(std::move(group));
  // A group counts as one step towards the limit like any other record.
  TrimToLimit();
}

int CVedUndoList::Step(int flag, const CVedUndoList& inverse) {
  // An empty list reports 0; otherwise Step reports 1 even when the replay failed.
  if (records_.empty()) return 0;
  // The replay speaks its own phrases; afterwards speech is as the user
  // had it, not switched on behind their back.
  const int speaking = engine_->FeedbackCommand(WPC_SET_SPEECH, 0, nullptr);
  // Any selection is cleared before the replay, so each record starts from a bare caret.
  engine_->EditCommand(WPC_CLEAR_SELECTION, 0, 0);
  // The record moves into current_ for the replay, so GetCurrent, which RedirectToFormat uses, can
  // see it.
  current_ = std::move(records_.front());
  records_.pop_front();
  const CVedUndoRecord* inverseBefore = inverse.Newest();
  const uint32_t clearingsBefore = clearings_;
  // A flag of 0 passes direction 0, which the records take as a silent replay.
  const int replayed = current_->Apply(flag != 0 ? direction_ : 0);
  // A failed replay that recorded nothing on the inverse list and saw no Clear is put back, so the
  // same step can be tried again; otherwise the record is dropped.
  if (replayed == 0 && inverse.Newest() == inverseBefore && clearings_ == clearingsBefore) {
    records_.push_front(std::move(current_));
  }
  current_.reset();
  // Speech goes back to what the first speech command reported.
  engine_->FeedbackCommand(WPC_SET_SPEECH, speaking, nullptr);
  return 1;
}

CVedUndoRecord* CVedUndoList::GetCurrent() const {
  return current_ != nullptr ? current_->GetCurrent() : nullptr;
}

void CVedUndoList::Clear() {
  records_.clear();
  openGroup_.reset();
  // The counter lets Step notice a Clear that happens during a replay.
  ++clearings_;
}

// ---- History

void CVedUndoHistory::Bind(CVedUndoTarget* engine) {
  // Undo replays with -1 and redo with 1.
  undo_.Bind(engine, -1);
  redo_.Bind(engine, 1);
}

void CVedUndoHistory::Clear() {
  undo_.Clear();
  redo_.Clear();
}

CVedUndoList* CVedUndoHistory::ListFor(int direction) {
  // A step recorded going forward goes on the undo list, and one recorded by an undo replay goes
  // on the redo list; direction 0 records nothing.
  if (direction > 0) return &undo_;
  if (direction < 0) return &redo_;
  return nullptr;
}

void CVedUndoHistory::AddStep(int direction, int32_t kind, const CaretPoint* first,
                              const CaretPoint* second, const CaretPoint* after,
                              EditDataHolder* fragment, const EditOpValue& data,
                              const ParagraphLayoutRecord* paragraph) {
  EditOpValue stepData = data;
  // During the replay of a format edit, the deletion step that its re-insertion records is stored
  // under the format kind with the format data, so the inverse list gets a format step back.
  if (replayState_ != kIdle && kind == kUndoDelete) kind = RedirectToFormat(kind, stepData);
  CVedUndoList* list = ListFor(direction);
  if (list == nullptr) return;
  // A new forward step made outside a replay clears the redo list; steps recorded by a replay
  // leave it as it is.
  if (direction > 0 && replayState_ == kIdle) redo_.Clear();
  try {
    std::unique_ptr<CVedUndoRecord> record =
        list->CreateRecord(kind, first, second, after, fragment, stepData, paragraph);
    // Kinds that CreateRecord does not make, and data that does not match the kind, are dropped.
    if (record != nullptr) list->Add(std::move(record));
  } catch (const std::bad_alloc&) {
    // A step that cannot be kept is simply not recorded.
  }
}

int32_t CVedUndoHistory::RedirectToFormat(int32_t kind, EditOpValue& data) const {
  // Looks at the list being replayed, not at the one being recorded into.
  const CVedUndoList& replayed = replayState_ == kReplayingUndo ? undo_ : redo_;
  const CVedUndoRecord* current = replayed.GetCurrent();
  if (current == nullptr || current->kind() != kUndoEdit || current->formatMask() == 0) {
    return kind;
  }
  const int32_t formatKind = FormatKindOf(current->formatMask());
  const UndoFormatData empty;
  // With no format data the step keeps default values.
  const UndoFormatData& format = current->formatData() != nullptr ? *current->formatData() : empty;
  data = FormatValueOf(formatKind, format);
  return formatKind;
}

void CVedUndoHistory::BeginGroup(int direction) {
  // Direction 0 opens no group.
  if (CVedUndoList* list = ListFor(direction)) list->BeginGroup();
}

void CVedUndoHistory::EndGroup(int direction) {
  if (CVedUndoList* list = ListFor(direction)) list->EndGroup();
}

int CVedUndoHistory::Undo(int flag) {
  // replayState_ covers the whole step, so while the replay records, AddStep keeps the redo list
  // and redirects deletions.
  replayState_ = kReplayingUndo;
  const int stepped = undo_.Step(flag, redo_);
  replayState_ = kIdle;
  return stepped;
}

int CVedUndoHistory::Redo() {
  replayState_ = kReplayingRedo;
  // Redo always speaks; only Undo can be made silent.
  const int stepped = redo_.Step(1, undo_);
  replayState_ = kIdle;
  return stepped;
}
