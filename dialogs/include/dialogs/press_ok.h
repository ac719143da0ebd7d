// Confirming a dialog from one of its controls, as a click on its OK
// button would: the list controls' Enter handler and their double click.
#pragma once

#include <cstdint>

#include "framework/wnd.h"

// Posts the OK button's click to the dialog; false when the dialog or its
// OK button is gone.
bool PostOkCommand(platform::HWND dialog);

// A DlgEnterHandler: Enter in the control confirms its dialog; 1 when the
// click was posted.
int PressOkButton(framework::CWnd* control, intptr_t value);
