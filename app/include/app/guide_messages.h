// The spoken confirmation every command ends with, and the program's
// messages. A guide template is a CP932 text whose placeholders are
// filled from the active document before it is spoken:
//   "%dd%"  "文書"
//   "%tt%"  the document's title
//   "%cp%"  where its cursor stands (page, line and column)
// each wherever it occurs, and each empty when no document is active.
// Messages come from the string table or the caller and are shown in the
// program's own message box, which the screen reader reads like any
// dialog, or put into the status bar and, when asked, spoken.
#pragma once

#include "framework/cstring.h"
#include "platform/window_message.h"

// The templates of the program, CP932.
enum class GuideTemplate {
  kCompleted,        // "%dd% %cp%": a command or dialog that completed
  kCancelled,        // "パス %dd% %cp%": a dialog or question that was cancelled
  kSameDocument,     // "%tt% %cp%": switching to the document already active
  kProgramActive,    // "レクソラ %tt%": the program becoming active
  kWhereIsTheFocus,  // "レクソラ 編集画面 %tt% %cp%": the screen reader asking
};
const char* GuideTemplateText(GuideTemplate which);

// How the shell speaks its guides: interrupting, in the guide mode.
inline constexpr int kShellGuideInterrupt = 1;
inline constexpr int kShellGuideMode = 4;
inline constexpr int kShellGuideFlag = 1;

// The template with its placeholders filled from the active document.
framework::CString FillGuideTemplate(const char* text);
// Fills the template and speaks it (SpeakGuide).
void SpeakTemplate(const char* text, int interrupt, int mode, int flag);
inline void SpeakTemplate(GuideTemplate which, int interrupt = kShellGuideInterrupt,
                          int mode = kShellGuideMode, int flag = kShellGuideFlag) {
  SpeakTemplate(GuideTemplateText(which), interrupt, mode, flag);
}

// The string's text in the program's message box; a null caption shows
// the program's name (string 144), an empty one stays empty. Answers the
// pressed button's ID* value, 0 when the box could not be shown.
int ShowMessageId(platform::UINT stringId, const char* caption, platform::UINT style);
// The same for a text the caller made.
int ShowMessageText(const char* text, const char* caption, platform::UINT style);
// The string's text in the system message box, without owner.
void ShowPlainMessageBox(platform::UINT stringId, const char* caption, platform::UINT style);
// The text into the status bar's first pane, when there is a main window,
// and spoken (SpeakGuide) when `speak` is nonzero.
void ShowStatusMessage(const char* text, int speak, int interrupt, int mode, int flag);
void ShowStatusMessageId(platform::UINT stringId, int speak, int interrupt, int mode, int flag);
