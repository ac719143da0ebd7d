// The spoken confirmation every command ends with: a guide template whose
// placeholders ("%dd%", "%tt%", "%cp%") are filled from the active
// document before it is spoken, and the text of the caret's position.
#pragma once

#include <string>

// Fills the template and speaks it.
void SpeakTemplate(const char* text, int interrupt, int mode, int flag);
// The template with its placeholders filled from the active document.
std::string FillTemplate(const char* text);

// The guide's interrupt, mode and flag every command uses.
inline constexpr int kGuideInterrupt = 1;
inline constexpr int kGuideMode = 4;
inline constexpr int kGuideFlag = 1;

// The templates of the shell (CP932).
inline constexpr char kDoneTemplate[] = "%dd% %cp%";
inline constexpr char kPassTemplate[] = "\x83\x70\x83\x58 %dd% %cp%";  // パス %dd% %cp%
inline constexpr char kTitleTemplate[] = "%tt% %cp%";
