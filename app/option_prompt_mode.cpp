/*
 * Runs a keyboard prompt inside a view that steps the user through picking a range. The
 * constructor parses three lists of choices (steps, units and options), puts the prompt's own menu
 * and accelerators on the main frame and opens a tip window; the destructor puts the saved ones
 * back. OnKey turns each key into a KeyAnswer: Tab and Space cycle the choices, Enter hands over
 * to OnEnter, Escape cancels and the delete key hands over to OnDelete. Each answer's text is
 * spoken. While the mode goes on, the prompt is shown again in the status bar and the tip; state_
 * holds the step value last acted on.
 */
#include "app/option_prompt_mode.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/app_ids.h"
#include "app/lxr_app.h"
#include "app/lxr_doc.h"
#include "app/main_frame.h"
#include "framework/resource_accelerators.h"
#include "framework/resource_menus.h"
#include "platform/menu_window.h"
#include "speech/speech_guide.h"

namespace {

using framework::CString;
using platform::UINT;

constexpr UINT kTab = 9;
constexpr UINT kEnter = 13;
constexpr UINT kEscape = 27;
constexpr UINT kSpace = 32;

constexpr int kRefreshSelection = 1;
constexpr int kCaretKeysOff = 0;

constexpr int kBeepKind = 2;
constexpr int kBeepLength = 300;

constexpr int kGuideInterrupt = 1;
constexpr int kGuideMode = 4;
constexpr int kGuideFlag = 1;

// パス, を どこへ, から
constexpr char kPassText[] = "\x83\x70\x83\x58";
constexpr char kWhereToSuffix[] = "\x82\xF0 \x82\xC7\x82\xB1\x82\xD6";
constexpr char kFromSuffix[] = "\x82\xA9\x82\xE7 ";

CMainFrame* MainFrame() {
  CLxrApp* app = GetLxrApp();
  return app != nullptr ? app->GetMainFrame() : nullptr;
}

// Null or empty parts are skipped, and a space goes in only once text already holds something, so
// "A", "" and "B" give "A B".
void Append(CString& text, const char* part) {
  if (part == nullptr || *part == '\0') return;
  if (!text.IsEmpty()) text += " ";
  text += part;
}

}  // namespace

// ---- Choice lists

CString CChoiceList::Format(const char* form, std::initializer_list<int> values) {
  // Each "%d" is replaced in turn by the next value, and the search goes on after the inserted
  // number: "%d of %d" with {2, 5} gives "2 of 5". Values left over once no "%d" remains are
  // dropped, and a "%d" with no value left stays in the text.
  std::string text = form != nullptr ? form : "";
  size_t at = 0;
  for (const int value : values) {
    at = text.find("%d", at);
    if (at == std::string::npos) break;
    const std::string number = std::to_string(value);
    text.replace(at, 2, number);
    at += number.size();
  }
  return CString(text.c_str());
}

// Entries look like "name,value|name,value", so "Line,1|Word,2" gives the names Line and Word with
// the values 1 and 2. The list is reset first. Parsing stops at kMaxEntries, at an empty entry, at
// an entry with no comma or at one whose value is not a number; the entries before it stay. The
// comma search is bounded to the entry, so "a,b,3" gives the value text "b,3", and that entry
// stops the parse.
void CChoiceList::Parse(const char* text) {
  count_ = 0;
  index_ = 0;
  if (text == nullptr) return;
  const char* entry = text;
  while (count_ < kMaxEntries && *entry != '\0') {
    const char* end = std::strchr(entry, '|');
    const size_t length = end != nullptr ? static_cast<size_t>(end - entry) : std::strlen(entry);
    const char* comma = static_cast<const char*>(std::memchr(entry, ',', length));
    if (comma == nullptr) return;
    const std::string value(comma + 1, entry + length);
    int number = 0;
    if (std::sscanf(value.c_str(), "%d", &number) != 1) return;
    names_[count_] = CString(std::string(entry, comma).c_str());
    values_[count_] = number;
    ++count_;
    if (end == nullptr) return;
    entry = end + 1;
  }
}

// The index is clamped into the list: with 3 entries, 7 becomes 2 and -1 becomes 0. An empty list
// is left as it is.
void CChoiceList::SetIndex(int index) {
  if (count_ == 0) return;
  index_ = index < 0 ? 0 : index >= count_ ? count_ - 1 : index;
}

// Next wraps around, so with 3 entries index 2 goes to 0.
void CChoiceList::Next() {
  if (count_ > 0) index_ = (index_ + 1) % count_;
}

// Advance stops at the last entry instead of wrapping, so the steps only move forward.
void CChoiceList::Advance() {
  if (index_ + 1 < count_) ++index_;
}

// ---- The prompt

COptionPromptMode::COptionPromptMode(CLxrView* view, UINT command, const char* title,
                                     const char* steps, const char* units, const char* options,
                                     const char* special)
    : view_(view), command_(command), title_(title), special_(special) {
  // The lists are parsed first, because ShowPrompt at the end reads their names.
  steps_.Parse(steps);
  units_.Parse(units);
  options_.Parse(options);
  // With no main frame, nothing is swapped; the destructor makes the same check before it restores
  // anything.
  if (CMainFrame* frame = MainFrame()) {
    promptMenu_ = framework::LoadMenu(app_ids::IDR_PROMPT_MENU);
    savedMenu_ = platform::GetMenu(frame->m_hWnd);
    platform::SetMenu(frame->m_hWnd, promptMenu_);
    savedKeys_ = frame->GetAccelerators();
    frame->SetAccelerators(framework::LoadAccelerators(app_ids::IDR_PROMPT_MENU));
  }
  view_->CreateTipWindow();
  ShowPrompt();
}

COptionPromptMode::~COptionPromptMode() {
  // The steps run in reverse of the constructor. The saved menu goes back on the window before
  // promptMenu_ is destroyed, so the prompt menu is no longer attached when it goes.
  view_->DestroyTipWindow();
  if (CMainFrame* frame = MainFrame()) {
    platform::DestroyAcceleratorTable(frame->GetAccelerators());
    frame->SetAccelerators(savedKeys_);
    platform::SetMenu(frame->m_hWnd, savedMenu_);
  }
  if (promptMenu_ != platform::kNoMenu) platform::DestroyMenu(promptMenu_);
}

CString COptionPromptMode::BuildPromptText(int mask) const {
  // The special state or the special bit returns special_ alone and ignores every other bit in
  // mask.
  if (state_ == kStateSpecial || (mask & kPromptSpecial) != 0) return special_;
  CString text;
  if ((mask & kPromptTitle) != 0) Append(text, title_.GetString());
  if ((mask & kPromptOption) != 0) Append(text, options_.Name());
  if ((mask & kPromptUnit) != 0) Append(text, units_.Name());
  if ((mask & kPromptStep) != 0) Append(text, steps_.Name());
  return text;
}

// list must be one of the single prompt bits; any other value gives -1.
int COptionPromptMode::GetValue(int list) const {
  switch (list) {
    case kPromptStep:
      return steps_.Value();
    case kPromptUnit:
      return units_.Value();
    case kPromptOption:
      return options_.Value();
    default:
      return -1;
  }
}

void COptionPromptMode::SetIndex(int index, int show) {
  options_.SetIndex(index);
  if (show != 0) ShowPrompt();
}

void COptionPromptMode::ShowStatus(const char* text) {
  if (CMainFrame* frame = MainFrame()) frame->SetStatusText(text);
}

void COptionPromptMode::ShowPrompt() {
  const CString text = BuildPromptText(kPromptFull);
  ShowStatus(text.GetString());
  view_->ShowTip(text.GetString());
}

bool COptionPromptMode::ViewHasSelection() {
  CLxrDoc* document = view_->GetLxrDoc();
  return document != nullptr && document->HasSelection() != 0;
}

CString COptionPromptMode::PositionText(int kind) {
  CLxrDoc* document = view_->GetLxrDoc();
  return document != nullptr ? document->GetPositionText(kind) : CString();
}

// kModeContinue keeps the mode running and any other result ends it. A key not handled here beeps
// and returns at once, with nothing spoken and the prompt not drawn again.
int COptionPromptMode::OnKey(UINT character, UINT, UINT) {
  KeyAnswer answer;
  switch (character) {
    case kTab:
      // Tab changes the option only while state_ is below kStepRangeToMove, so the choice is fixed
      // once a range is being moved; the option and step are still spoken.
      if (options_.Count() > 0 && state_ < kStepRangeToMove) options_.Next();
      answer.spoken = BuildPromptText(kPromptOption | kPromptStep);
      break;
    case kSpace:
      if (units_.Count() > 0 && state_ < kStepRangeToMove) {
        units_.Next();
        // The selection is widened at once with the newly chosen unit.
        view_->ExtendRangeSelection(units_.Value());
      }
      answer.spoken = BuildPromptText(kPromptUnit | kPromptStep);
      break;
    case kEnter:
      answer = OnEnter();
      break;
    case kEscape:
      answer.result = kModeCancelled;
      answer.spoken = kPassText;
      break;
    case kModeDeleteKey:
      answer = OnDelete();
      break;
    default:
      GuideBeep(kBeepKind, kBeepLength);
      return kModeContinue;
  }
  if (!answer.spoken.IsEmpty())
    SpeakGuide(answer.spoken.GetString(), kGuideInterrupt, kGuideMode, kGuideFlag);
  // When the mode ends the status bar is cleared; otherwise it and the tip are drawn again with
  // the current choices.
  if (answer.result != kModeContinue) {
    ShowStatus("");
  } else {
    ShowPrompt();
  }
  return answer.result;
}

COptionPromptMode::KeyAnswer COptionPromptMode::OnEnter() {
  KeyAnswer answer;
  // In the special state Enter ends the mode with kModeSpecial and speaks nothing.
  if (state_ == kStateSpecial) {
    answer.result = kModeSpecial;
    return answer;
  }
  // steps_ advances only when a step succeeds, so after a failed Enter the same step runs again on
  // the next Enter.
  state_ = steps_.Value();
  switch (state_) {
    case kStepRangeStart:
      view_->BeginRangeSelection(units_.Value());
      if (!ViewHasSelection()) {
        // Nothing under the caret to begin with: the step waits.
        view_->CancelSelection(kRefreshSelection);
        return answer;
      }
      steps_.Advance();
      // This speaks the second position followed by the name of the step just reached.
      answer.spoken = PositionText(kPositionSecond);
      answer.spoken += " ";
      answer.spoken += steps_.Name();
      break;
    case kStepRangeToMove:
      if (!ViewHasSelection()) return answer;
      view_->StartRangeMarking();
      steps_.Advance();
      answer.spoken = PositionText(kPositionRange);
      answer.spoken += kWhereToSuffix;
      break;
    case kStepRangeEnd: {
      if (!ViewHasSelection()) return answer;
      // The caret keys are turned off from this step on.
      view_->EnableViewCaretKeys(kCaretKeysOff);
      steps_.Advance();
      CString range = PositionText(kPositionRange);
      // With no range text, the caret's position is spoken with kFromSuffix.
      if (range.IsEmpty()) {
        range = PositionText(kPositionCaret);
        range += kFromSuffix;
      }
      answer.spoken = range;
      answer.spoken += " ";
      answer.spoken += BuildPromptText(kPromptTitle | kPromptStep).View();
      break;
    }
    case kStepConfirm:
      // Confirm ends the mode only if there is a selection; otherwise the prompt stays.
      if (ViewHasSelection()) answer.result = kModeAccepted;
      break;
    default:
      break;
  }
  return answer;
}

COptionPromptMode::KeyAnswer COptionPromptMode::OnDelete() {
  KeyAnswer answer;
  // This acts only when special text exists and state_ is kStepRangeStart; otherwise it gives an
  // empty answer and the mode continues.
  if (special_.IsEmpty() || state_ != kStepRangeStart) return answer;
  state_ = kStateSpecial;
  view_->EnableViewCaretKeys(kCaretKeysOff);
  answer.spoken = special_;
  return answer;
}
