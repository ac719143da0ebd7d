// The engine's step after every command that changed the document or
// moved the caret: re-pagination, the caret's display and location
// records, the undo step, the oversize rule, the snapshot the next undo
// step shows as "before", and the notifications.
#include "engine/wp_ctrl.h"
#include "platform/clock.h"
#include "platform/message_loop.h"
#include "speech/reader_bridge.h"

namespace {

constexpr uint32_t kOversizeSpeechWaitMs = 2000;
constexpr uint32_t kSpeechPollMs = 100;
constexpr int kReaderSpeaking = 1;

}  // namespace

platform::POINT CVedWpCtrl::TextAreaOrigin() const {
  return {appliedStyle_.textAreaTwips.left, appliedStyle_.textAreaTwips.top};
}

CaretPoint CVedWpCtrl::PointOf(const CVedTextPos& position) {
  CaretPoint point;
  if (position.IsEmpty()) return point;
  const CVedTextPos* pageStart = pageTable_->FindPage(&position, &point.page);
  if (pageStart == nullptr) return point;
  platform::RECT box{};
  root_->GetPositionRect(&box, 0, &position, pageStart);
  const platform::POINT origin = TextAreaOrigin();
  point.rect = box.Offset(origin.x, origin.y);
  return point;
}

PageLineColumn CVedWpCtrl::LocationOf(const CVedTextPos& position, LineColumnCount count) {
  PageLineColumn location;
  const CVedTextPos* pageStart = pageTable_->FindPage(&position, &location.page);
  if (pageStart == nullptr) return location;
  int32_t lineColumn[2] = {0, 0};
  root_->GetLineColumn(lineColumn, count, &position, pageStart);
  location.line = lineColumn[0];
  location.column = lineColumn[1];
  return location;
}

void CVedWpCtrl::UpdateCaretLocation(CVedTextRange* previous) {
  if (previous != nullptr) *previous = selection_;
  root_->GetCaretAndAnchor(selection_);
  const bool selected = root_->HasSelection();

  root_->DescribeObjectAt(&descriptions_[0], 0, nullptr);
  caretLevelType_ = descriptions_[0][kDescType];
  if (selected && !selection_.end.IsEmpty()) {
    root_->DescribeObjectAt(&descriptions_[1], 0, &selection_.end);
  } else {
    descriptions_[1] = descriptions_[0];
  }

  // The caret's place, page, line and column cost a walk from the page's
  // start. A batch of edits run with redraw off (a replace all) asks for
  // few of them, so they are worked out when asked for, from the caret as
  // it then stands.
  const bool deferred = notifier_.GetRedrawGate() == 0;
  caretDisplayDeferred_ = deferred;
  caretLocationDeferred_ = deferred;
  selectionLocationDeferred_ = deferred;
  if (!deferred) {
    UpdateCaretDisplay();
    UpdateCaretRecord();
    UpdateSelectionRecord();
  }
}

void CVedWpCtrl::UpdateCaretDisplay() {
  const CaretPoint caret = PointOf(selection_.start);
  caretDisplay_ = {caret.rect.left,   caret.rect.top, caret.rect.right,
                   caret.rect.bottom, caret.page,     caret.page};
}

void CVedWpCtrl::EnsureCaretDisplay() {
  if (!caretDisplayDeferred_) return;
  caretDisplayDeferred_ = false;
  UpdateCaretDisplay();
}

void CVedWpCtrl::SettleDeferredRecords() {
  EnsureCaretDisplay();
  if (snapshotDeferred_) {
    SaveEditSnapshot(deferredCaretJustMeasured_);
  } else if (selectionEndsDeferred_) {
    SaveSelectionEndsSnapshot(deferredCaretJustMeasured_);
  }
}

void CVedWpCtrl::SettleDeferredRecordsForReplacement() {
  EnsureCaretDisplay();
  if (!snapshotDeferred_) return;
  SaveCaretSnapshot();
  selectionEndsDeferred_ = true;
}

void CVedWpCtrl::EnsureCaretLocation() {
  if (!caretLocationDeferred_) return;
  caretLocationDeferred_ = false;
  UpdateCaretRecord();
}

void CVedWpCtrl::EnsureSelectionLocation() {
  if (!selectionLocationDeferred_) return;
  selectionLocationDeferred_ = false;
  UpdateSelectionRecord();
}

void CVedWpCtrl::UpdateCaretRecord() {
  location_.caret = LocationOf(selection_.start);
  location_.anchor = {};
  if (root_->HasSelection() && root_->IsRangeMarking() == 0 && !selection_.end.IsEmpty()) {
    location_.anchor = LocationOf(selection_.end);
  }
}

void CVedWpCtrl::UpdateSelectionRecord() {
  CVedTextRange ends;
  root_->GetSelectionEnds(ends);
  const bool caretFirst = root_->GetSelectionOrder() < 0;
  // An end in a line's margin stands for the line's end: content an undo
  // puts back goes there, without the margin's blanks.
  const CVedTextPos earlier = CDocBunsObj::InTextZone(caretFirst ? ends.start : ends.end);
  const CVedTextPos later = CDocBunsObj::InTextZone(caretFirst ? ends.end : ends.start);
  if (!earlier.IsEmpty()) selectionLocation_.caret = LocationOf(earlier);
  if (!later.IsEmpty()) selectionLocation_.anchor = LocationOf(later);
}

void CVedWpCtrl::SaveOrDeferEditSnapshot(bool caretJustMeasured) {
  if (notifier_.GetRedrawGate() == 0) {
    snapshotDeferred_ = true;
    deferredCaretJustMeasured_ = caretJustMeasured;
    return;
  }
  SaveEditSnapshot(caretJustMeasured);
}

void CVedWpCtrl::SaveEditSnapshot(bool caretJustMeasured) {
  SaveCaretSnapshot();
  SaveSelectionEndsSnapshot(caretJustMeasured);
}

void CVedWpCtrl::SaveCaretSnapshot() {
  snapshotDeferred_ = false;
  EnsureCaretDisplay();
  snapshot_.caret.rect = {caretDisplay_.left, caretDisplay_.top, caretDisplay_.right,
                          caretDisplay_.bottom};
  snapshot_.caret.page = caretDisplay_.page;
  snapshot_.caretDescription = descriptions_[0];
}

void CVedWpCtrl::SaveSelectionEndsSnapshot(bool caretJustMeasured) {
  selectionEndsDeferred_ = false;
  snapshot_.later = {};
  snapshot_.earlier = {};
  if (!root_->HasSelection()) return;
  CVedTextRange ends;
  root_->GetSelectionEnds(ends);
  const bool caretFirst = root_->GetSelectionOrder() < 0;
  // An end in a line's margin stands for the line's end, as the selected
  // content does: the margin of a line that an edit shortens or joins lies
  // beside other text.
  const CVedTextPos earlier = CDocBunsObj::InTextZone(caretFirst ? ends.start : ends.end);
  const CVedTextPos later = CDocBunsObj::InTextZone(caretFirst ? ends.end : ends.start);
  // The caret's own place was measured by the caret update just made.
  snapshot_.later =
      caretJustMeasured && later == selection_.start ? snapshot_.caret : PointOf(later);
  if (!later.IsEmpty()) root_->DescribeObjectAt(&snapshot_.laterDescription, 0, &later);
  snapshot_.earlier = PointOf(earlier);
  if (!earlier.IsEmpty()) root_->DescribeObjectAt(&snapshot_.earlierDescription, 0, &earlier);
}

int CVedWpCtrl::RejectOversizedEdit(const ChangeRecord& change) {
  if (change.oversizeStart.IsEmpty() || change.oversizeEnd.IsEmpty()) return 0;
  if (root_->HasTallTableLine(&change.oversizeStart, &change.oversizeEnd,
                              appliedStyle_.textHeight) == 0) {
    return 0;
  }
  // Let the reader finish what it says about the edit before the warning.
  platform::LoopExit exit;
  exit.done = [] { return GetVoiceStatus() != kReaderSpeaking; };
  exit.onKeyDown = true;
  // Gives up at the first poll after the limit.
  exit.deadline = platform::GetTickCount() + kOversizeSpeechWaitMs + kSpeechPollMs;
  exit.idlePollMs = kSpeechPollMs;
  platform::RunNestedLoop(exit);
  root_->Feedback().Cue(kCueWarning, 1, 2);
  return 1;
}

void CVedWpCtrl::AfterEdit(ChangeRecord* change, int moveCode, int direction, int notifyContent,
                           int notifyCaret, int checkOversize) {
  if (change != nullptr) pageTable_->Repaginate(change);
  UpdateCaretLocation(nullptr);
  const bool recorded = change != nullptr && AddUndoStep(direction);
  // Only the step this edit added is taken back: an edit that recorded
  // nothing must not undo an earlier one.
  if (recorded && checkOversize != 0 && replayState_ == kReplayIdle &&
      RejectOversizedEdit(*change) != 0) {
    // Undone at once, recording nothing in the redo list.
    Undo(0);
  }
  if (replayState_ != kReplayingUndo && (change == nullptr || direction != 0)) {
    // A caret move records no undo step that could change the document
    // since the caret update.
    SaveOrDeferEditSnapshot(change == nullptr);
  }
  const auto display = reinterpret_cast<platform::LPARAM>(&caretDisplay_);
  if (change != nullptr && notifyContent != 0) Notify(WM_WPC_CONTENTCHANGED, 0, display);
  if (notifyCaret != 0) {
    Notify(WM_WPC_CARETMOVED, static_cast<platform::WPARAM>(moveCode), display);
  }
}
