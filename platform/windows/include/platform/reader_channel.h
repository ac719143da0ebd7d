// The way from our windows to the loaded screen reader module: the module's
// entry point, the texts the menus and the input method hand it, and the
// reading of the window the focus lands on, which the controls' window
// reading (platform/window_reading.h) lends (platform/window_parts.h).
#pragma once

#include <string>
#include <string_view>

#include "platform/reader_module.h"
#include "platform/window_message.h"

namespace platform {

// The reader module's entry point, or null while no module is loaded.
void SetWindowReader(reader::ReadWindowFn reader);
// Hands the text to the reader module as the event (reader::kReadFocus,
// reader::kReadValue); nothing without a module or without a text.
void TellReader(const std::string& text, int event);

// The input method's own words (a candidate and its place in the list,
// a composition's reading), stopping what is being said.
void ReportInputMethodText(std::string_view text);
// The input method's words heard after what is being said, as the
// reading that Esc goes back to follows the window's own word for Esc.
void ReportInputMethodTextInTurn(std::string_view text);
// What the menus say as they open and their highlight moves (menu_reading.h),
// stopping what is being said.
void ReportMenuText(std::string_view text);

// Called by SetFocus once the focus has stayed on `window` (kNoWindow
// when no window has it): reads it through the lent reading, if any.
void ReportFocusMoved(HWND window);

}  // namespace platform
