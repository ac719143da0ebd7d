// The program's resources in code: the main menu (also the menu of the
// document windows), the accelerator tables, the strings the shell uses
// and the toolbars. Registered once at start-up, before the main frame is
// loaded.
#pragma once

namespace app_resources {

// False when a table could not be registered (an id already taken).
bool RegisterProgramResources();

}  // namespace app_resources
