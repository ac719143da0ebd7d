// Another program in drag and drop by XDND, played by a child process of a
// test on an X server of the test's own: it drags text in, or takes a drag
// out. Each runs on a connection of its own and ends the process with its
// outcome. Xlib's headers stay out of here, so that its users include none.
#pragma once

#include <string>

namespace platform::x11 {

// One XDND drag of the UTF-8 text to the root point (x, y) over `target`,
// answering the request for the data; exits 0 when the drop was taken.
[[noreturn]] void DragTextInAsAnotherProgram(const std::string& displayName, unsigned long target,
                                             int x, int y, const std::string& utf8Text);

// A window at the root's (0, top), width by height, that takes XDND drops of
// UTF-8 text; it writes "shown\n" to `out` when it shows, "own\n" when the
// drag offers the format named `own`, then what was dropped, and exits 0
// once it told the source the drop was taken.
[[noreturn]] void TakeADropAsAnotherProgram(const std::string& displayName, const std::string& own,
                                            int out, int top, int width, int height);

}  // namespace platform::x11
