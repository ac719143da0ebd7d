// Another program in drag and drop by XDND, played by a child process of a
// test on an X server of the test's own: it drags text in, or takes a drag
// out. Each runs on a connection of its own and ends the process with its
// outcome. Xlib's headers stay out of here, so that its users include none.
#pragma once

#include <string>
#include <vector>

namespace platform::x11 {

// What a drag offers: the data under a type's name.
struct DraggedData {
  std::string type;
  std::string bytes;
};

// How a drag ended, as the process's exit status.
enum DragOutcome {
  kDropTaken = 0,
  kDragRefused = 3,   // the target said it would not take the drop
  kDropNotTaken = 4,  // the target had the drop and said it did not take it
  kTargetSilent = 5,
};

// One XDND drag of the data (up to three types, in order) to the root
// point (x, y) over `target`, answering the requests for it; exits with
// the outcome.
[[noreturn]] void DragInAsAnotherProgram(const std::string& displayName, unsigned long target,
                                         int x, int y, const std::vector<DraggedData>& offered);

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
