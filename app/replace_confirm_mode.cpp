#include "app/replace_confirm_mode.h"

#include <cstdio>

#include "app/app_ids.h"
#include "app/guide_messages.h"
#include "app/lxr_app.h"
#include "app/lxr_doc.h"
#include "app/main_frame.h"
#include "engine/wp_commands.h"
#include "framework/resource_accelerators.h"
#include "platform/cursor.h"
#include "speech/speech_guide.h"

namespace {

using framework::CString;
using platform::UINT;

constexpr UINT kEnter = 13;
constexpr UINT kEscape = 27;
constexpr UINT kSpace = 32;

constexpr int kModeEnded = -1;
constexpr UINT kIdleMessageId = 57345;

constexpr int kUndoDirection = 1;

struct Choice {
  char text[32];
  int code;
};
// 置換 確認, 次を検索 確認, 全て置換 確認
constexpr Choice kChoices[CReplaceConfirmMode::kChoiceCount] = {
    {"\x92\x75\x8A\xB7 \x8A\x6D\x94\x46", kChoiceReplace},
    {"\x8E\x9F\x82\xF0\x8C\x9F\x8D\xF5 \x8A\x6D\x94\x46", kChoiceFindNext},
    {"\x91\x53\x82\xC4\x92\x75\x8A\xB7 \x8A\x6D\x94\x46", kChoiceReplaceAll},
};

// 置換中..., 検索文字が見つかりません。, 全て置換しました。
constexpr char kReplacingStatus[] = "\x92\x75\x8A\xB7\x92\x86...";
constexpr char kNotFoundStatus[] =
    "\x8C\x9F\x8D\xF5\x95\xB6\x8E\x9A\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9"
    "\x82\xF1\x81\x42";
constexpr char kNotFoundGuide[] =
    "\x8C\x9F\x8D\xF5\x95\xB6\x8E\x9A\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9"
    "\x82\xF1 %dd% %cp%";
constexpr char kAllReplacedStatus[] =
    "\x91\x53\x82\xC4\x92\x75\x8A\xB7\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42";
constexpr char kAllReplacedGuide[] =
    "\x91\x53\x82\xC4\x92\x75\x8A\xB7\x82\xB5\x82\xDC\x82\xB5\x82\xBD %dd% %cp%";
// パス %cp%
constexpr char kPassGuide[] = "\x83\x70\x83\x58 %cp%";
constexpr char kChoiceGuide[] = "%%cp%% %s";

constexpr int kSpeechOff = 0;

CMainFrame* MainFrame() {
  CLxrApp* app = GetLxrApp();
  return app != nullptr ? app->GetMainFrame() : nullptr;
}

void Speak(const char* text) {
  SpeakTemplate(text, kShellGuideInterrupt, kShellGuideMode, kShellGuideFlag);
}

class WaitCursor {
 public:
  WaitCursor()
      : previous_(platform::SetCursor(platform::LoadCursor(nullptr, platform::IDC_WAIT))) {}
  ~WaitCursor() { platform::SetCursor(previous_); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  platform::HCURSOR previous_;
};

}  // namespace

CReplaceConfirmMode::CReplaceConfirmMode(CLxrView* view) : view_(view) {
  if (CMainFrame* frame = MainFrame()) {
    frame->EnableReadingMenu(0);
    savedKeys_ = frame->GetAccelerators();
    frame->SetAccelerators(framework::LoadAccelerators(app_ids::IDR_REPLACE_CONFIRM_KEYS));
  }
  view_->CreateTipWindow();
}

CReplaceConfirmMode::~CReplaceConfirmMode() {
  if (CMainFrame* frame = MainFrame()) {
    platform::DestroyAcceleratorTable(frame->GetAccelerators());
    frame->SetAccelerators(savedKeys_);
    frame->EnableReadingMenu(1);
  }
  view_->DestroyTipWindow();
}

int CReplaceConfirmMode::Edit(int code, intptr_t arg, intptr_t value) {
  CVedWpCtrl* engine = view_->Engine();
  return engine != nullptr ? engine->EditCommand(code, arg, value) : 0;
}

void CReplaceConfirmMode::ShowStatus(const char* text) {
  if (CMainFrame* frame = MainFrame()) frame->SetStatusText(text);
}

int CReplaceConfirmMode::Start(const char* search, const char* replacement, int option) {
  search_ = search;
  replacement_ = replacement;
  option_ = option != 0 ? 1 : 0;
  return RunChoice(kChoiceFindNext, 1);
}

int CReplaceConfirmMode::OnKey(UINT character, UINT, UINT) {
  switch (character) {
    case kEnter:
      return RunChoice(kChoices[choice_].code, 0);
    case kEscape: {
      Speak(kPassGuide);
      CString idle;
      idle.LoadString(kIdleMessageId);
      ShowStatus(idle.GetString());
      return kModeEnded;
    }
    case kSpace:
      choice_ = (choice_ + 1) % kChoiceCount;
      break;
    default:
      break;
  }
  const char* text = kChoices[choice_].text;
  ShowStatus(text);
  SpeakGuide(text, kShellGuideInterrupt, kShellGuideMode, kShellGuideFlag);
  view_->ShowTip(text);
  return 0;
}

bool CReplaceConfirmMode::FindStep(bool fromReplacement) {
  CVedWpCtrl* engine = view_->Engine();
  if (engine == nullptr) return false;
  // Speech is one of the engine's feedback settings, which the edit
  // commands do not reach.
  const int speech = engine->FeedbackCommand(WPC_SET_SPEECH, kSpeechOff, nullptr);
  const int option = option_ != 0 ? kFindSelectMatch | kFindExactMatch : kFindSelectMatch;
  // The first search and the one after a replacement start at the caret
  // and take the character there; on from a skipped match the search
  // leaves the match behind. The engine reads 4 in the option word as
  // "backwards", which would search back into the text just put in.
  const int code = fromReplacement ? WPC_FIND : WPC_FIND_NEXT;
  const int found = Edit(code, option, reinterpret_cast<intptr_t>(search_.GetString()));
  engine->FeedbackCommand(WPC_SET_SPEECH, speech, nullptr);
  return found != 0;
}

void CReplaceConfirmMode::ReplaceMatch() {
  Edit(WPC_REPLACE_SELECTION, kUndoDirection, reinterpret_cast<intptr_t>(replacement_.GetString()));
}

void CReplaceConfirmMode::ReplaceAll() {
  WaitCursor wait;
  ShowStatus(kReplacingStatus);
  // The view hears of the result once, not of every match on the way.
  CVedWpCtrl* engine = view_->Engine();
  if (engine == nullptr) return;
  const int mask = engine->NotifyCommand(WPC_GET_NOTIFY_MASK, 0);
  engine->NotifyCommand(WPC_SET_NOTIFY_MASK, 0);
  // Redraw is a display command: off, the engine keeps nothing up to date
  // for the screen (the selection's highlight) at every step.
  const int redraw = engine->DisplayCommand(WPC_ENABLE_REDRAW, 0, nullptr);
  // The loop ends: each search goes forward from the caret, which the
  // replacement leaves after the text it put in, so a replacement holding
  // the search text is never searched again and the text still to search
  // shrinks by a match each time. The order of pages, lines and columns is
  // no measure of that order: the cells of a table are searched one after
  // the other, and a cell's second line lies below the next cell's first.
  do {
    ReplaceMatch();
  } while (FindStep(true));
  engine->DisplayCommand(WPC_ENABLE_REDRAW, redraw, nullptr);
  engine->NotifyCommand(WPC_SET_NOTIFY_MASK, mask);
  engine->DisplayCommand(WPC_REPAINT_ALL, 0, nullptr);
}

int CReplaceConfirmMode::RunChoice(int code, int first) {
  bool found = false;
  switch (code) {
    case kChoiceReplace:
      ReplaceMatch();
      found = FindStep(true);
      break;
    case kChoiceReplaceAll:
      ReplaceAll();
      break;
    default:
      found = FindStep(first != 0);
      break;
  }
  if (!found) {
    ShowStatus(first != 0 ? kNotFoundStatus : kAllReplacedStatus);
    Speak(first != 0 ? kNotFoundGuide : kAllReplacedGuide);
    return 1;
  }
  choice_ = 0;
  ShowStatus(kChoices[0].text);
  view_->ShowTip(kChoices[0].text);
  char guide[64] = {};
  std::snprintf(guide, sizeof(guide), kChoiceGuide, kChoices[0].text);
  Speak(guide);
  return 0;
}
