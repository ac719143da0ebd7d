// The window classes every process has from the start. The window system
// owns none of its own: each library of windows (the controls, the menus)
// lends its classes through an entry point it defines, which its link
// option pulls into every program that links the library. They cannot be
// unregistered, and a reset of the window system keeps them. Internal to
// the window system.
#pragma once

#include <vector>

#include "platform/window.h"

// The lenders' entry points, each adding its classes to the list (an
// out-parameter: a C-linkage entry point cannot return a C++ type). The
// window system refers to them weakly: in a program without the library,
// its entry is null and adds no classes.
extern "C" {
// The pop-up menu and the menu bar (platform/menu_classes.h).
void LexoraMenuClasses(std::vector<platform::WNDCLASS>& classes);
// The controls, dialogs and message boxes (platform/control_classes.h).
void LexoraControlClasses(std::vector<platform::WNDCLASS>& classes);
}

namespace platform {

// Every class the linked libraries lend, made when a window tree asks.
std::vector<WNDCLASS> SystemClasses();

}  // namespace platform
