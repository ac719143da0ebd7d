// What our own windows tell the screen reader, as the outside reader
// would have found out for itself: the platform reads a window when the
// focus lands on it and a focused control when its value changes, and
// hands the CP932 text to the loaded reader module (SetWindowReader,
// platform/reader_channel.h), which speaks it while its own speech switch
// is on. Linking the controls lends the window system the focus reading.
//
// A reading says, in this order: the dialog's caption, "ダイアログ" and
// the texts of its static texts that label no control (a message) when
// the focus comes into a dialog it was not in; the title of the group
// box the control stands in when the focus comes into the group; then
// the control's
// label (its own text, or for a control without one the static text or
// group box before it), its kind, its state, its value and, for an edit,
// its note (a static text right after it that labels nothing, its range
// as a rule), which the dialog's texts leave out. A value change says
// the value alone. Windows of classes that are no control (the
// program's own surfaces, which speak for themselves) are not read.
//
// A new control kind joins by its class name in the kind table of
// window_reading.cpp, with its value in ValueOf there, and calls
// ReportValueChanged itself whenever its value changes while it has the
// focus.
#pragma once

#include <string>
#include <string_view>

#include "platform/reader_channel.h"  // the module, the menus' and the input method's texts
#include "platform/reader_module.h"
#include "platform/window_message.h"

namespace platform {

// What is read when the focus has stayed on a window (kNoWindow when none
// has it), lent to the window system (platform/control_classes.h).
void ReadFocusedWindow(HWND window);
// Called by a control whose value (its check, its text, a list's choice)
// changed while it had the focus.
void ReportValueChanged(HWND control);
// Called when a static text that tells the user where they are (a folder
// beside its label) changed while the focus stayed on another control of
// its dialog: read with the static text before it, as the dialog's first
// reading has the two.
void ReportLabelledTextChanged(HWND text);
// Called by an edit whose caret moved, the text unchanged, while it had
// the focus, with the character after the caret (empty at the end).
void ReportCaretMoved(HWND edit, std::string_view atCaret);
// Called by an edit whose whole text was selected at the user's key while
// it had the focus.
void ReportAllSelected(HWND edit);
// Called by a combo box whose list dropped down (`opened`) or closed while
// it had the focus: the word for it, then the item it stands on.
void ReportListShown(HWND combo, bool opened);

// The texts the reports hand over, for the reports and their tests.
// With the group, the title of the group box the control stands in comes
// before the control, as when the focus comes into the group.
std::string FocusReadingOf(HWND window, bool withCaption, bool withGroup = false);
std::string ValueReadingOf(HWND control);

}  // namespace platform
