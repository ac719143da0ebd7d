// The view's edit commands: cut and copy (by the selection, or by a range
// the option prompt marks), select all, the deletes, the jumps (which
// extend a range while the prompt marks one), and copying or moving a
// range. The find, replace and page-jump dialogs run from here too.
#include <memory>

#include "app/app_ids.h"
#include "app/guide_messages.h"
#include "app/lxr_doc.h"
#include "app/lxr_view.h"
#include "app/lxr_view_edit_texts.h"
#include "app/option_prompt_mode.h"
#include "dialogs/page_jump_dlg.h"
#include "engine/doc_records.h"
#include "engine/wp_commands.h"
#include "model/text_navigator.h"
#include "platform/message_box.h"
#include "speech/speech_guide.h"

namespace {

using framework::CString;
using platform::UINT;
namespace texts = lxr_edit_texts;

// Select all: the whole-unit move by the select-all mode.
constexpr int kSelectAllMode = 5;
// The delete-unit command's record-undo flag and what it deletes.
constexpr int kRecordUndo = 1;
constexpr int kDeleteToLineEnd = 1;
constexpr int kDeleteLine = 2;
constexpr int kDeleteToDocumentEnd = 3;
constexpr int kInsertLineAtCaret = 0;
constexpr int kDeleteSelection = 0;

// The engine's moves to the start and end of the caret's unit.
constexpr int kMoveUnitStart = 21;
constexpr int kMoveUnitEnd = 22;

// The highest line the page jump dialog offers.
constexpr int kJumpLineBound = 999;

constexpr int kSpeechOff = 0;
constexpr int kCaretLocation = 0;

void Speak(const char* text) {
  SpeakGuide(text, kShellGuideInterrupt, kShellGuideMode, kShellGuideFlag);
}

CString Units() {
  return CChoiceList::Format(texts::kUnitsList, {kUnitCharacter, kUnitLine, kUnitPage});
}

// The move code of each jump command that moves by one.
struct JumpMove {
  UINT id;
  int code;
};
constexpr JumpMove kJumpMoves[] = {
    {app_ids::ID_JUMP_DOCUMENT_START, kMoveDocumentStart},
    {app_ids::ID_JUMP_DOCUMENT_END, kMoveDocumentEnd},
    {app_ids::ID_JUMP_NEXT_PAGE, kMoveNextPage},
    {app_ids::ID_JUMP_PREVIOUS_PAGE, kMovePrevPage},
    {app_ids::ID_JUMP_TEXT_END, kMoveUnitEnd},
    {app_ids::ID_JUMP_TEXT_START, kMoveUnitStart},
    {app_ids::ID_JUMP_COLUMN_STOP_RIGHT, kMoveColumnStopRight},
    {app_ids::ID_JUMP_COLUMN_STOP_LEFT, kMoveColumnStopLeft},
};

// Engine speech off for a bulk command; the old state comes back with
// the scope. Speech is a feedback setting: the edit commands ignore it.
class QuietSpeech {
 public:
  explicit QuietSpeech(CVedWpCtrl* engine)
      : engine_(engine),
        old_(engine != nullptr ? engine->FeedbackCommand(WPC_SET_SPEECH, kSpeechOff, nullptr) : 0) {
  }
  ~QuietSpeech() {
    if (engine_ != nullptr) engine_->FeedbackCommand(WPC_SET_SPEECH, old_, nullptr);
  }
  QuietSpeech(const QuietSpeech&) = delete;
  QuietSpeech& operator=(const QuietSpeech&) = delete;

 private:
  CVedWpCtrl* engine_;
  int old_;
};

bool Confirmed(const char* question) {
  return ShowMessageText(question, nullptr, platform::MB_YESNO | platform::MB_ICONEXCLAMATION) ==
         platform::IDYES;
}

}  // namespace

// ---- The option prompt of a range command

void CLxrView::StartRangePrompt(UINT command, const char* title, const char* steps,
                                const char* units, const char* first) {
  auto prompt = std::make_unique<COptionPromptMode>(this, command, title, steps, units, "", "");
  const CString full = prompt->BuildPromptText(kPromptFull);
  StartOptionPrompt(std::move(prompt));
  SuspendEditInput();
  Speak(first != nullptr && *first != '\0' ? first : full.GetString());
}

bool CLxrView::AcceptRangePrompt(UINT command) {
  CLxrDoc* document = GetLxrDoc();
  switch (command) {
    case app_ids::ID_COPY_RANGE:
      if (document != nullptr) document->DuplicateRange();
      return true;
    case app_ids::ID_MOVE_RANGE:
      if (document != nullptr) document->MoveRange();
      return true;
    case framework::ID_EDIT_CUT:
      Cut();
      return true;
    case framework::ID_EDIT_COPY:
      Copy();
      return true;
    case app_ids::ID_FILE_PRINT:
      PrintPages(0, 0);
      return true;
    case app_ids::ID_DICTIONARY_SEARCH_RANGE:
      SearchDictionaryRange();
      return true;
    default:
      return false;
  }
}

// ---- Cut, copy, select all

void CLxrView::OnEditCut() {
  if (Cut() != kEditNothingToDo) return;
  StartRangePrompt(framework::ID_EDIT_CUT, texts::kCutTitle,
                   CChoiceList::Format(texts::kFromToConfirmSteps,
                                       {kStepRangeStart, kStepRangeEnd, kStepConfirm}),
                   Units(), nullptr);
}

void CLxrView::OnEditCopy() {
  if (Copy() != kEditNothingToDo) return;
  StartRangePrompt(framework::ID_EDIT_COPY, texts::kCopyTitle,
                   CChoiceList::Format(texts::kFromToSteps, {kStepRangeStart, kStepConfirm}),
                   Units(), nullptr);
}

void CLxrView::OnEditSelectAll() {
  Edit(WPC_MOVE_EXTEND, kMoveWholeUnit, kSelectAllMode);
  Speak(texts::kSelectAllGuide);
}

// ---- Finding the last search text again

void CLxrView::OnFindPrevious() {
  const CLxrSettings& settings = Settings();
  if (CLxrDoc* document = GetLxrDoc())
    document->FindAgain(settings.lastSearchText, settings.values.i_FlagSearch, 1);
}

void CLxrView::OnFindNext() {
  const CLxrSettings& settings = Settings();
  if (CLxrDoc* document = GetLxrDoc())
    document->FindAgain(settings.lastSearchText, settings.values.i_FlagSearch, 0);
}

// ---- Jumps

void CLxrView::OnJumpToPage(UINT id) {
  // While the prompt marks a range from its start, a jump carries the
  // range's end along.
  const bool extend = optionPrompt_ != nullptr && optionPrompt_->State() == kStepRangeStart;
  const int unit = extend ? Edit(WPC_GET_SELECTION_UNIT) : 0;
  const auto goTo = [&](PageLineColumn place) {
    Edit(extend ? WPC_GOTO_EXTEND : WPC_GOTO, unit, reinterpret_cast<intptr_t>(&place));
  };
  for (const JumpMove& move : kJumpMoves) {
    if (move.id == id) {
      Edit(extend ? WPC_MOVE_EXTEND : WPC_MOVE, move.code, unit);
      return;
    }
  }
  if (id == app_ids::ID_JUMP_PAGE_START) {
    LocationRecord location;
    Edit(WPC_GET_LOCATION, kCaretLocation, reinterpret_cast<intptr_t>(&location));
    goTo({location.caret.page, 1, 1});
    return;
  }
  // The page jump dialog for 32944 and the ids no move is given for.
  int page = 1;
  int line = 1;
  CPageJumpDlg dialog;
  if (dialog.Run(page, line, Edit(WPC_GET_PAGE_COUNT), kJumpLineBound) != platform::IDOK) {
    SpeakTemplate(GuideTemplate::kCancelled);
    return;
  }
  goTo({page, line, 1});
}

// ---- Copying and moving a range

void CLxrView::TransferRange(UINT command) {
  SuspendEditInput();
  const bool duplicate = command == app_ids::ID_COPY_RANGE;
  const char* title = duplicate ? texts::kDuplicateTitle : texts::kMoveTitle;
  CLxrDoc* document = GetLxrDoc();
  if (document != nullptr && document->HasSelection() != 0) {
    // The range is already there: the prompt asks only where it goes.
    StartRangePrompt(command, title,
                     CChoiceList::Format(texts::kWhereConfirmSteps, {kStepRangeEnd, kStepConfirm}),
                     "", nullptr);
    StartRangeMarking();
    CString first = document->GetPositionText(kPositionRange);
    first += duplicate ? texts::kDuplicateWhereSuffix : texts::kMoveWhereSuffix;
    Speak(first.GetString());
    return;
  }
  StartRangePrompt(
      command, title,
      CChoiceList::Format(texts::kFromToWhereConfirmSteps,
                          {kStepRangeStart, kStepRangeToMove, kStepRangeEnd, kStepConfirm}),
      Units(), nullptr);
}

void CLxrView::OnCopyRange() { TransferRange(app_ids::ID_COPY_RANGE); }
void CLxrView::OnMoveRange() { TransferRange(app_ids::ID_MOVE_RANGE); }

// ---- Deletes and lines

void CLxrView::OnCtrlDelete() { Edit(WPC_DELETE_UNIT, kRecordUndo, kDeleteToLineEnd); }
void CLxrView::OnAltInsert() { Edit(WPC_INSERT_LINE, kRecordUndo, kInsertLineAtCaret); }
void CLxrView::OnAltDelete() { Edit(WPC_DELETE_UNIT, kRecordUndo, kDeleteLine); }

void CLxrView::OnDeleteToEnd() {
  if (!Confirmed(texts::kDeleteToEndQuestion)) {
    SpeakTemplate(GuideTemplate::kCancelled);
    return;
  }
  {
    const QuietSpeech quiet(Engine());
    Edit(WPC_DELETE_UNIT, kRecordUndo, kDeleteToDocumentEnd);
  }
  SpeakTemplate(texts::kDeletedGuide, kShellGuideInterrupt, kShellGuideMode, kShellGuideFlag);
}

void CLxrView::OnDeleteAll() {
  if (!Confirmed(texts::kDeleteAllQuestion)) {
    SpeakTemplate(GuideTemplate::kCancelled);
    return;
  }
  {
    const QuietSpeech quiet(Engine());
    Edit(WPC_MOVE_EXTEND, kMoveWholeUnit, kSelectAllMode);
    Edit(WPC_DELETE, kRecordUndo, kDeleteSelection);
  }
  SpeakTemplate(texts::kDeletedGuide, kShellGuideInterrupt, kShellGuideMode, kShellGuideFlag);
}
