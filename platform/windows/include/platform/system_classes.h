// The window classes every process has from the start. The window system
// owns none of its own: each library of windows (the controls, the menus)
// lends its classes as it is linked in. They cannot be unregistered, and a
// reset of the window system keeps them. Internal to the window system.
#pragma once

#include <vector>

#include "platform/window.h"

namespace platform {

// A library's classes, made when a window tree asks for them.
using SystemClassList = std::vector<WNDCLASS> (*)();

// Adds a library's classes to those every window tree starts with. Made
// as the library is loaded, before the program makes its first window;
// answers true so that a library can keep the answer as its mark.
bool AddSystemClassList(SystemClassList list);

// Every class lent so far.
std::vector<WNDCLASS> SystemClasses();

}  // namespace platform
