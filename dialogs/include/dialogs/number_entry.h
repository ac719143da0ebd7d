// What the small number-entry dialogs of the format and table commands
// share: Enter in a field that confirms the dialog, the "(1～n)" text
// beside a field, and a refusal shown at the field's label with the focus
// put back in the field.
#pragma once

#include <cstdint>
#include <string>

#include "framework/dialog.h"
#include "platform/windef.h"

class CDlgControlSupport;

// An Enter handler for an edit: posts IDOK to the edit's dialog, whatever
// the edit holds; 1 when it did.
int PressOkOnEnter(framework::CWnd* edit, intptr_t unused);

// The up-down control's range from `lower` to `bound`, the bound held to
// the most the control can hold (32767).
void SetSpinRange(platform::HWND spin, int lower, int bound);

// "(1～bound)", in CP932.
std::string OneToBoundText(int bound);

// Moves the focus to the field and reports the message at the label,
// spoken as it is shown.
void ShowFieldError(framework::CDialog& dialog, CDlgControlSupport* support, int fieldId,
                    int labelId, const char* message);

// The message with the number put in for its %d.
std::string FormatWithNumber(const char* format, int number);

// What CDlgControlSupport::CheckNumber answers for a number outside the
// range: below it or above it.
inline constexpr int kNumberBelowRange = 1;
inline constexpr int kNumberAboveRange = 2;
inline bool IsOutOfRange(int checked) {
  return checked == kNumberBelowRange || checked == kNumberAboveRange;
}
