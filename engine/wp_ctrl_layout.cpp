// A long paragraph laid out in steps: an edit lays out at once the lines
// the window shows and the caret's moves reach, and the rest of the
// paragraph while the window thread is idle, so that a key typed at the
// start of a paragraph whose lines never fall back into place costs the
// same however long the paragraph is.
#include <algorithm>

#include "engine/wp_ctrl.h"
#include "model/text_navigator.h"
#include "platform/window_message.h"

namespace {

// Pages of lines laid out below the caret: more than the window shows at
// any zoom, and more than a page move goes.
constexpr int32_t kPagesAhead = 10;
// Pages of lines one idle step lays out: a few milliseconds' work, so a
// key pressed meanwhile waits no longer than a frame.
constexpr int32_t kPagesPerStep = 25;

// The caret moves that go no further than a page from where the caret
// stands, or to the document's start, before which nothing is left.
bool IsNearMove(intptr_t move) {
  switch (move) {
    case kMovePrevChar:
    case kMoveNextChar:
    case kMoveLineUp:
    case kMoveLineDown:
    case kMoveLineStart:
    case kMoveLineEnd:
    case kMoveNextLineStart:
    case kMovePrevLineStart:
    case kMoveWordStart:
    case kMoveNextWord:
    case kMovePrevWord:
    case kMoveDocumentStart:
    case kMoveNextPage:
    case kMovePrevPage:
      return true;
    default:
      return false;
  }
}

}  // namespace

int32_t CVedWpCtrl::LaidOutAheadHeight() const {
  return kPagesAhead * std::max(appliedStyle_.textHeight, 1);
}

bool CVedWpCtrl::RunsOnPartialLayout(int code, intptr_t arg) const {
  // Besides what the opening's part answers: the edits and moves near the
  // caret, and what the window asks after every key and at its idle turn,
  // none of which reads a page past the caret's.
  if (RunsOnOpeningPart(code)) return true;
  switch (code) {
    case WPC_CONTINUE_LAYOUT:
    case WPC_FINISH_OPENING:
    case WPC_INSERT_TEXT:
    case WPC_INSERT_IME_TEXT:
    case WPC_DELETE:
    case WPC_BACKSPACE:
    case WPC_GET_TOP_OFFSET:
    case WPC_GET_CARET_FLAGS:
    case WPC_IS_EDIT_RUNNING:
    case WPC_HAS_CONTENT:
    case WPC_CAN_UNDO:
    case WPC_CAN_REDO:
    case WPC_CAN_PASTE:
    case WPC_IS_MODIFIED:
    case WPC_GET_READONLY:
    case WPC_GET_DISPLAY_OPTIONS:
    case WPC_GET_SELECTION_UNIT:
    case WPC_GET_CARET_BLOCK_CHARS:
    case WPC_HIT_TEST:
    case WPC_GET_SPEECH_OPTIONS:
    case WPC_PLAY_CUE:
    // What the application sets right after a load: the typing format and
    // the modified flag.
    case WPC_SET_DEFAULT_CHARFORMAT:
    case WPC_SET_MODIFIED:
      return true;
    case WPC_MOVE:
    case WPC_MOVE_EXTEND:
      return IsNearMove(arg);
    default:
      return false;
  }
}

void CVedWpCtrl::FinishLayoutFor(int code, intptr_t arg) {
  // An undo or redo replays its steps at page points: the pages past the
  // caret must be the whole layout's.
  if (replayState_ != kReplayIdle || !RunsOnPartialLayout(code, arg)) FinishLayout();
}

void CVedWpCtrl::FinishLayout() {
  if (root_ == nullptr || root_->HasLaterLayout() == 0) return;
  EditResult laidOut;
  if (root_->ContinueLayout(0, &laidOut) != 0) ApplyLaidOutLines(laidOut);
}

int CVedWpCtrl::RunLayingOutNearCaret(int code, intptr_t arg, intptr_t value) {
  // Only the outermost command of the window's leaves layout for later: a
  // command run inside another (a replace all, an undo) lays out whole.
  if (layingOutNearCaret_ || replayState_ != kReplayIdle || !RunsOnPartialLayout(code, arg)) {
    return HandleEditCommand(code, arg, value);
  }
  layingOutNearCaret_ = true;
  root_->SetLayoutReach(LaidOutAheadHeight());
  const int result = HandleEditCommand(code, arg, value);
  root_->SetLayoutReach(0);
  layingOutNearCaret_ = false;
  KeepLayoutAhead();
  return result;
}

void CVedWpCtrl::KeepLayoutAhead() {
  if (root_ == nullptr || root_->HasLaterLayout() == 0) return;
  EditResult laidOut;
  if (root_->LayOutNear(nullptr, LaidOutAheadHeight(), &laidOut) != 0) {
    ApplyLaidOutLines(laidOut);
  }
  PostLayoutLeft();
}

int CVedWpCtrl::ContinueLayout() {
  if (root_ == nullptr) return 0;
  if (root_->HasLaterLayout() != 0) {
    // What went in is laid out before more goes in.
    EditResult laidOut;
    if (root_->ContinueLayout(kPagesPerStep * std::max(appliedStyle_.textHeight, 1), &laidOut) !=
        0) {
      ApplyLaidOutLines(laidOut);
    }
  } else if (OpeningLeft()) {
    ContinueOpening();
  }
  const bool more = root_->HasLaterLayout() != 0 || OpeningLeft();
  if (!more) layoutLeftPosted_ = false;
  return more ? 1 : 0;
}

void CVedWpCtrl::ApplyLaidOutLines(const EditResult& laidOut) {
  if (root_->HasLaterLayout() == 0) layoutLeftPosted_ = false;
  ChangeRecord change;
  root_->FillChangeRecord(laidOut, change);
  pageTable_->Repaginate(&change);
  // The lines laid out lie below the caret's: its place, page and line
  // stay, while the pages after it and their count may have changed.
  Notify(WM_WPC_CONTENTCHANGED, 0, reinterpret_cast<platform::LPARAM>(&caretDisplay_));
}

void CVedWpCtrl::PostLayoutLeft() {
  if (layoutLeftPosted_ || root_ == nullptr || root_->HasLaterLayout() == 0) return;
  layoutLeftPosted_ = platform::PostMessage(notifier_.GetWindow(), WM_WPC_LAYOUTLEFT, 0, 0);
}
