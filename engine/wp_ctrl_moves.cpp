// The caret commands: the document root's own moves, and the engine's
// page moves, page-jump steps, 20-column stops and point moves, each with
// a spoken announcement of the new place.
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/texts.h"
#include "engine/wp_ctrl.h"

namespace {

// Selection mode under which an extending move installs the page-aligning callback; every other
// mode leaves the document's callback as it is.
constexpr int kModePageAligned = 4;
// Mode given to a selection that a point move starts left of the text area's origin.
constexpr int kModeLeftOfText = 2;
// Mode given to a selection that a point move starts at or right of the text area's origin.
constexpr int kModeCharacter = 1;
// Mode a replayed point move uses when it starts a selection on a table's rules.
constexpr int kModeTableBlank = 17;
// A line past any page's end: GoToLocation clamps the line to the page's line count, so a target
// with this line lands on the page's last line.
constexpr uint32_t kLastLine = 0x8FFFFFFF;
constexpr int32_t kColumnStop = 20;  // characters between two stops
// The move code of a go-to: no move of its own, announced with the jump word.
constexpr int kMoveJump = 0;

// Moves the document root carries out itself with Move; all other codes go to the page,
// column-stop or point handlers in MoveCaret.
bool IsRootMove(int code) {
  return (code >= kMovePrevChar && code <= kMoveLineDown) ||
         (code >= kMoveLineStart && code <= 22) ||
         (code >= kMoveParagraphStart && code <= kMovePrevParagraph) ||
         (code >= kMoveWordStart && code <= kMovePrevWord) || code == kMoveDocumentStart ||
         code == kMoveDocumentEnd || (code >= 1025 && code <= 1027) || code == kMoveWholeUnit;
}

// Only these moves take the command's value as a repeat count, and only when not extending.
bool IsRepeatable(int code) {
  return (code >= kMovePrevChar && code <= kMoveLineDown) || code == kMoveNextParagraph ||
         code == kMovePrevParagraph;
}

// Switches the document's speech off for a stretch and back to what it
// was on every way out.
class QuietDocument {
 public:
  // SetSpeechEnabled returns the state it replaces, which the destructor puts back, also on an
  // early return from inside the scope.
  explicit QuietDocument(CDocBunsObj& root) : root_(root), previous_(root.SetSpeechEnabled(0)) {}
  ~QuietDocument() { root_.SetSpeechEnabled(previous_); }
  QuietDocument(const QuietDocument&) = delete;
  QuietDocument& operator=(const QuietDocument&) = delete;
  bool WasSpeaking() const { return previous_ != 0; }

 private:
  CDocBunsObj& root_;
  int previous_;
};

// Installs the page-aligning callback for one extending move.
class PageAlignment {
 public:
  // Only kModePageAligned installs the callback; the destructor puts the previous callback back
  // with a null context.
  PageAlignment(CDocBunsObj& root, int mode, SelectionMoveCallback callback, void* context)
      : root_(root), active_(mode == kModePageAligned) {
    if (active_) previous_ = root_.SetMoveCallback(callback, context);
  }
  ~PageAlignment() {
    if (active_) root_.SetMoveCallback(previous_, nullptr);
  }
  PageAlignment(const PageAlignment&) = delete;
  PageAlignment& operator=(const PageAlignment&) = delete;

 private:
  CDocBunsObj& root_;
  bool active_;
  SelectionMoveCallback previous_ = nullptr;
};

// The word that starts a move's spoken phrase: a whole-unit move gets none, and a go-to
// (kMoveJump) falls to the jump word.
const char* DirectionWord(int code) {
  switch (code) {
    case kMoveNextPage:
    case kMoveJumpForward:
      return kPhraseNext;
    case kMovePrevPage:
    case kMoveJumpBack:
      return kPhraseBack;
    case kMoveColumnStopLeft:
      return kPhraseLeft;
    case kMoveColumnStopRight:
      return kPhraseRight;
    case kMoveWholeUnit:
      return "";
    default:
      return kPhraseJump;
  }
}

}  // namespace

// For root moves, value is a repeat count when not extending and the selection mode when
// extending; for a point move it is a CaretPoint pointer; for page and column moves it is the mode
// only when extending.
void CVedWpCtrl::MoveCaret(int extend, int code, intptr_t value) {
  if (IsRootMove(code)) {
    if (extend == 0) {
      // A value of 0 or below still moves once, and a move that is not repeatable moves once
      // whatever the value.
      const intptr_t count = IsRepeatable(code) ? std::max<intptr_t>(value, 1) : 1;
      for (intptr_t i = 0; i < count; ++i) root_->Move(0, code);
    } else {
      const int mode = static_cast<int>(value);
      // The mode is recorded only when this move starts the selection, so a later extending point
      // move goes on with it.
      if (!root_->HasSelection()) selectionMode_ = mode;
      PageAlignment aligned(*root_, mode, &CVedWpCtrl::MoveProgressCallback, this);
      root_->Move(mode, code);
    }
    AfterEdit(nullptr, code, 0, 0, 1, 0);
    return;
  }
  if (code == kMoveToPoint) {
    MoveToPoint(extend, code, reinterpret_cast<const CaretPoint*>(value));
    return;
  }
  // A non-extending page or column move runs with mode 0, so PageAlignment stays inactive.
  const int mode = extend != 0 ? static_cast<int>(value) : 0;
  PageAlignment aligned(*root_, mode, &CVedWpCtrl::MoveProgressCallback, this);
  switch (code) {
    case kMoveNextPage:
    case kMovePrevPage:
    case kMoveJumpForward:
    case kMoveJumpBack:
      MoveByPage(mode, code);
      break;
    case kMoveColumnStopLeft:
    case kMoveColumnStopRight:
      MoveByColumnBlock(mode, code);
      break;
    default:
      break;
  }
}

// Widens an extending move to whole pages: the first end goes to its page's start, the moving end
// to the end of its page's last line, or to the document end on the last page; every path returns
// 1.
int CVedWpCtrl::MoveProgressCallback(void* context, CVedTextPos* first, CVedTextPos* movingEnd) {
  auto* engine = static_cast<CVedWpCtrl*>(context);
  CVedPageTable& pages = *engine->pageTable_;
  int32_t page = 0;
  const CVedTextPos* pageStart = pages.FindPage(first, &page);
  if (pageStart == nullptr) return 1;
  *first = *pageStart;
  // With an empty moving end only the first end is snapped.
  if (movingEnd->IsEmpty()) return 1;
  pages.FindPage(movingEnd, &page);
  // From the next page's start, one line up and then to the line's end reaches the end of the
  // moving end's page.
  const CVedTextPos* nextStart = pages.GetPageStart(page + 1);
  const MoveParams still{0, 0, 1};
  CDocBunsObj& root = *engine->root_;
  if (nextStart == nullptr) {
    root.MoveCursor(kMoveDocumentEnd, &still, nullptr, movingEnd);
    return 1;
  }
  CVedTextPos lineAbove;
  root.MoveCursor(kMoveLineUp, &still, nextStart, &lineAbove);
  root.MoveCursor(kMoveLineEnd, &still, &lineAbove, movingEnd);
  return 1;
}

void CVedWpCtrl::MoveByPage(int mode, int code) {
  const int32_t count = pageTable_->GetCount();
  // Brings caretDisplay_ up to date before its page is read.
  EnsureCaretDisplay();
  const int32_t current = caretDisplay_.page;
  const int32_t step = pageJumpStep_;
  if (count == 0) return;
  PageLineColumn target{0, 1, 1};
  switch (code) {
    case kMoveNextPage:
      target.page = current + 1;
      // From the last page, a next-page move goes to that page's last line.
      if (current >= count) target = {count, static_cast<int32_t>(kLastLine), 1};
      break;
    case kMovePrevPage:
      target.page = std::max(current - 1, 1);
      break;
    case kMoveJumpForward:
      if (step == 0) return;
      // Rounds up to the next multiple of the step: step 5, page 7 gives 5+7-2 = 10, and page 10
      // gives 15; past the last page it lands on the last page's last line.
      target.page = step + current - current % step;
      if (current == count || target.page > count) {
        target = {count, static_cast<int32_t>(kLastLine), 1};
      }
      break;
    case kMoveJumpBack: {
      if (step == 0) return;
      // Goes back to the previous multiple of the step: step 5, page 7 steps back 2 to page 5;
      // page 10 steps back 5 to page 5; page 5 equals its own step and goes to page 1.
      const int32_t back = current % step != 0 ? current % step : step;
      target.page = current == back ? 1 : std::max(current - back, 1);
      break;
    }
    default:
      return;
  }
  bool moved = false;
  bool speaking = false;
  {
    // Speech is off while the go-to and AfterEdit run, so that only the announcement below is
    // heard, after speech is back on.
    QuietDocument quiet(*root_);
    speaking = quiet.WasSpeaking();
    moved = GoToLocation(mode, target, code) != 0;
    if (moved) AfterEdit(nullptr, code, 0, 0, 1, 0);
  }
  if (moved && speaking) AnnounceMove(code);
}

// Clamps the target into the document and lets the root move there; returns 0 without moving when
// there are no pages or the page has no start.
int CVedWpCtrl::GoToLocation(int mode, const PageLineColumn& location, int code) {
  const int32_t count = pageTable_->GetCount();
  if (count == 0) return 0;
  auto atLeastOne = [](int32_t value) {
    const auto unsignedValue = static_cast<uint32_t>(value);
    return unsignedValue == 0 ? 1u : unsignedValue;
  };
  // A page of 0 becomes 1; a negative page turns into a large unsigned value and clamps to the
  // last: page -1 of 12 pages gives 12, and so does page 50.
  const auto page = static_cast<int32_t>(std::min(atLeastOne(location.page), uint32_t(count)));
  const CVedTextPos* start = pageTable_->GetPageStart(page);
  if (start == nullptr) return 0;
  const CVedTextPos* next = pageTable_->GetPageStart(page + 1);
  // The line count differs by whether a next page follows: with one, CountLines up to its start
  // minus one; without one, the count to the document end.
  const int32_t lines =
      next != nullptr ? root_->CountLines(start, next) - 1 : root_->CountLines(start, nullptr);
  const auto line = static_cast<int32_t>(
      std::min(atLeastOne(location.line), static_cast<uint32_t>(std::max(lines, 1))));
  // The column is only raised to at least 1 here; the root's go-to deals with columns past the
  // line's end.
  const int32_t lineColumn[2] = {line, static_cast<int32_t>(atLeastOne(location.column))};
  const CVedTextPos pageStart = *start;
  return root_->GoToLineColumn(mode, &pageStart, lineColumn, code);
}

void CVedWpCtrl::GoTo(int mode, const PageLineColumn* location) {
  if (location == nullptr) return;
  // A jump lands anywhere in the document: the user hears the jump word
  // and the place, as after a page move.
  bool moved = false;
  bool speaking = false;
  {
    QuietDocument quiet(*root_);
    speaking = quiet.WasSpeaking();
    // kMoveJump makes AfterEdit and the announcement treat this as a go-to, spoken with the jump
    // word.
    moved = GoToLocation(mode, *location, kMoveJump) != 0;
    if (moved) AfterEdit(nullptr, kMoveJump, 0, 0, 1, 0);
  }
  if (moved && speaking) AnnounceMove(kMoveJump);
}

// Moves to the next 20-character stop left or right of the caret on its line, measured from the
// caret's page.
void CVedWpCtrl::MoveByColumnBlock(int mode, int code) {
  const int32_t pitch = appliedStyle_.charPitch;
  // Without a positive pitch there are no stops to move to.
  if (pitch <= 0) return;
  bool speaking = false;
  {
    QuietDocument quiet(*root_);
    speaking = quiet.WasSpeaking();
    CVedTextPos caret;
    root_->GetCursor(&caret);
    int32_t page = 0;
    const CVedTextPos* found = pageTable_->FindPage(&caret, &page);
    // Leaving here still restores speech through QuietDocument, but nothing is announced.
    if (found == nullptr) return;
    const CVedTextPos pageStart = *found;
    platform::RECT box{};
    root_->GetPositionRect(&box, 3, nullptr, &pageStart);
    const int32_t stop = kColumnStop * pitch;
    // Stop 200: a caret box with left 400 goes to 399/200*200 = 200, and one with left 401 goes to
    // 400; a box with right 450 goes to (2+1)*200 = 600.
    const int32_t x = code == kMoveColumnStopLeft ? stop * ((box.left - 1) / stop)
                                                  : stop * (box.right / stop + 1);
    root_->MoveToPoint(mode, &pageStart, x, box.top);
    AfterEdit(nullptr, code, 0, 0, 1, 0);
  }
  if (speaking) AnnounceMove(code);
}

// Places the caret at a stored page point; a point whose page is out of range, or has no start, is
// ignored.
void CVedWpCtrl::MoveToPoint(int extend, int code, const CaretPoint* point) {
  if (point == nullptr) return;
  const int32_t count = pageTable_->GetCount();
  if (point->page < 1 || point->page > count) return;
  const CVedTextPos* found = pageTable_->GetPageStart(point->page);
  if (found == nullptr) return;
  const CVedTextPos pageStart = *found;
  const platform::POINT origin = TextAreaOrigin();
  // Points left of the text area land at its left edge.
  const int32_t x = std::max(point->rect.left - origin.x, 0);
  const int32_t usedHeight = pageTable_->GetPageHeight(point->page);
  // A replay may have to reach into a table line taller than the page,
  // the one the oversize rule is taking back.
  const int32_t limit = replayState_ != kReplayIdle && usedHeight > appliedStyle_.textHeight
                            ? usedHeight
                            : std::min(appliedStyle_.textHeight, usedHeight);
  // Text height 1000 and used height 800 keep y within 0..799; during a replay, a used height of
  // 1200 allows 0..1199.
  const int32_t y = std::clamp(point->rect.top - origin.y, 0, std::max(limit - 1, 0));
  int mode = 0;
  if (extend != 0) {
    if (!root_->HasSelection()) {
      // Which mode a selection gets is decided when it starts, by whether the point lies left of
      // the text area.
      selectionMode_ = point->rect.left < origin.x ? kModeLeftOfText : kModeCharacter;
    }
    mode = selectionMode_;
  }
  // Only a move that extends starts a selection: a replay that puts the
  // caret on a table's rules before selecting from there must not select
  // from wherever the caret stood before.
  if (extend != 0 && replayState_ != kReplayIdle && caretLevelType_ == kObjectTable &&
      !root_->HasSelection()) {
    // Finds what object lies under the point, to tell whether it is on the table's rules.
    ObjectDescription hit{};
    CVedTextPos at;
    root_->PositionFromPoint(&pageStart, x, y, &at);
    root_->DescribeObjectAt(&hit, 0, &at);
    if (OnTableRules(hit)) mode = kModeTableBlank;
  }
  root_->MoveToPoint(mode, &pageStart, x, y);
  // During a replay, the point's bottom field carries marks that step the caret one character back
  // or on after it lands.
  if (replayState_ != kReplayIdle && point->rect.bottom == kCellBlankMark) {
    root_->Move(mode, kMovePrevChar);
  }
  if (replayState_ != kReplayIdle && point->rect.bottom == kCellStepOnMark) {
    root_->Move(mode, kMoveNextChar);
  }
  // The deletion a replay selects for keeps the text its range empties
  // only when the range's start says so.
  if (replayState_ != kReplayIdle) {
    root_->SetKeepEmptiedStart(point->rect.bottom == kKeepsTextMark ? 1 : 0);
  }
  AfterEdit(nullptr, code, 0, 0, 1, 0);
}

// When page-move voicing is off, only the character at the caret is spoken; otherwise the
// direction word and the new place are spoken first.
void CVedWpCtrl::AnnounceMove(int code) {
  SpeechOptions options;
  root_->Feedback().GetSpeechOptions(options);
  constexpr int32_t kVoicePageMoves = 0x8;
  if ((options.voiceMask & kVoicePageMoves) == 0) {
    root_->SpeakCaretChar(1, 1);
    return;
  }
  char location[64];
  EnsureCaretLocation();
  // A column-stop move stays on its line, so only the column is said; other moves say page, line
  // and column, and snprintf cuts the text to the 64-byte buffer.
  if (code == kMoveColumnStopLeft || code == kMoveColumnStopRight) {
    std::snprintf(location, sizeof(location), kPhraseColumnLocation, location_.caret.column);
  } else {
    std::snprintf(location, sizeof(location), kPhrasePageLocation, location_.caret.page,
                  location_.caret.line, location_.caret.column);
  }
  const std::string phrase = std::string(DirectionWord(code)) + location;
  root_->SpeakString(phrase.c_str(), 1);
  root_->SpeakCaretChar(1, 0);
}
