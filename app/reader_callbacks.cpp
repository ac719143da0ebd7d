// The screen reader's two callbacks and the keyboard hook of the main
// frame: named reading commands become menu commands of the active
// document window, and three key combinations work even where the editing
// surface or the IME would take the key. Commands go through the frame's
// routing, so a command the view disables is dropped there.
#include <array>
#include <cstring>

#include "app/app_ids.h"
#include "app/guide_messages.h"
#include "app/main_frame.h"
#include "framework/main_window.h"
#include "platform/input.h"
#include "speech/reader_bridge.h"
#include "views/wp_view.h"

namespace {

using namespace app_ids;

// The IME states of the active view.
constexpr int kImeComposing = 1;
constexpr int kImeCandidates = 2;

enum class Refusal { kNever, kCandidateList, kAnyComposition };

struct ReaderCommand {
  const char* name;
  platform::UINT id;  // 0: the focus template is spoken instead
  Refusal refusal;
};

constexpr std::array kReaderCommands{
    ReaderCommand{"ReadCurPos", ID_READ_POSITION, Refusal::kCandidateList},
    ReaderCommand{"ReadAll", ID_READ_FROM_CURSOR, Refusal::kNever},
    ReaderCommand{"ReadCurCode", ID_READ_CHAR_CODE, Refusal::kNever},
    ReaderCommand{"ReadCurBraile", ID_READ_CHAR_BRAILLE, Refusal::kNever},
    ReaderCommand{"ReadCurLineFront", ID_READ_LINE_BEFORE, Refusal::kAnyComposition},
    ReaderCommand{"ReadCurLine", ID_READ_LINE, Refusal::kAnyComposition},
    ReaderCommand{"ReadCurLineAfter", ID_READ_LINE_AFTER, Refusal::kAnyComposition},
    ReaderCommand{"ReadCurAtrb", ID_READ_CHAR_ATTRIBUTES, Refusal::kAnyComposition},
    ReaderCommand{"ReadFocusInf", 0, Refusal::kNever},
};

// The foreground queries answered 1 while the main frame is in front.
constexpr int kAlwaysAnswered = 4;
constexpr std::array kForegroundQueries{1, 3, 5, 8};

// The modifier word of the hook.
constexpr int kAltBit = 1;
constexpr int kCtrlBit = 2;
constexpr int kShiftBit = 4;
constexpr platform::LPARAM kKeyUpBit = platform::LPARAM{1} << 31;
constexpr platform::WPARAM kF11 = platform::VK_F10 + 1;

CMainFrame* ForegroundMainFrame() {
  auto* frame = dynamic_cast<CMainFrame*>(framework::AfxGetMainWnd());
  if (frame == nullptr || !platform::IsWindow(frame->m_hWnd)) return nullptr;
  return platform::GetActiveWindow() == frame->m_hWnd ? frame : nullptr;
}

// The main frame in front with an active document window showing a
// document in a view; null otherwise.
CVedWpView* ActiveDocumentView(CMainFrame* frame) {
  if (frame == nullptr || frame->GetActiveLxrDoc() == nullptr) return nullptr;
  return frame->GetActiveLxrView();
}

bool Refused(Refusal refusal, int imeState) {
  switch (refusal) {
    case Refusal::kNever:
      return false;
    case Refusal::kCandidateList:
      return imeState == kImeCandidates;
    case Refusal::kAnyComposition:
      return imeState == kImeComposing || imeState == kImeCandidates;
  }
  return false;
}

int Modifiers() {
  int modifiers = 0;
  if (platform::GetKeyState(platform::VK_MENU) < 0) modifiers |= kAltBit;
  if (platform::GetKeyState(platform::VK_CONTROL) < 0) modifiers |= kCtrlBit;
  if (platform::GetKeyState(platform::VK_SHIFT) < 0) modifiers |= kShiftBit;
  return modifiers;
}

}  // namespace

void CMainFrame::SetReaderCallbacks(int on) {
  SetReaderForegroundCallback(on != 0 ? &CMainFrame::ReaderForegroundCallback : nullptr);
  SetReaderCommandCallback(on != 0 ? &CMainFrame::ReaderCommandCallback : nullptr);
}

int CMainFrame::ReaderForegroundCallback(int queryType, int) {
  if (queryType == kAlwaysAnswered) return 1;
  if (ForegroundMainFrame() == nullptr) return 0;
  for (const int answered : kForegroundQueries)
    if (queryType == answered) return 1;
  return 0;
}

int CMainFrame::ReaderCommandCallback(const char* name) {
  CMainFrame* frame = ForegroundMainFrame();
  CVedWpView* view = ActiveDocumentView(frame);
  if (view == nullptr || name == nullptr) return 0;
  for (const ReaderCommand& command : kReaderCommands) {
    if (std::strcmp(command.name, name) != 0) continue;
    if (Refused(command.refusal, view->GetImeCompositionState())) return 0;
    if (command.id == 0) {
      SpeakTemplate(GuideTemplate::kWhereIsTheFocus);
    } else {
      frame->PostMessage(platform::WM_COMMAND, command.id, 0);
    }
    return 1;
  }
  return 0;
}

platform::LRESULT CMainFrame::KeyboardHookProc(int code, platform::WPARAM virtualKey,
                                               platform::LPARAM keyData) {
  CMainFrame* frame = code < 0 ? nullptr : ForegroundMainFrame();
  CVedWpView* view = ActiveDocumentView(frame);
  if (view == nullptr || (keyData & kKeyUpBit) != 0)
    return platform::CallNextHookEx(keyboardHook_, code, virtualKey, keyData);
  const int modifiers = Modifiers();
  const bool composing = view->GetImeCompositionState() != 0;
  if (virtualKey == platform::VK_SPACE && modifiers == kCtrlBit && !composing) {
    frame->SendMessage(platform::WM_COMMAND, ID_FORMAT_INDENT_STEP_IN, 0);
    return 1;
  }
  if (virtualKey == platform::VK_F10 && modifiers == (kCtrlBit | kShiftBit) && !composing) {
    frame->PostMessage(platform::WM_COMMAND, ID_FILE_PAGE_SETUP, 0);
    return 1;
  }
  if (virtualKey == kF11 && modifiers == (kCtrlBit | kShiftBit)) {
    frame->PostMessage(platform::WM_COMMAND, ID_DICTIONARY_SEARCH_CURSOR, 0);
    return 1;
  }
  return platform::CallNextHookEx(keyboardHook_, code, virtualKey, keyData);
}
