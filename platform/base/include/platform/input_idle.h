// Internal: how a program started by CreateProcess tells the program that
// started it that its message loop waits for input, which that program's
// WaitForInputIdle waits for.
#pragma once

namespace platform {

// Says so once, the first time a thread of this program waits for
// messages; nothing when this program was not started that way.
void ReportInputIdle();

}  // namespace platform
