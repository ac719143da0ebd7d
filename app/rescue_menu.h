// The rescue start-up menu (a start with Shift held) and the About box.
// Both dialogs come with their own work; until then the rescue menu
// offers nothing and the About box shows the program's name and version
// in the program's message box.
#pragma once

void RunRescueStartDialog();
void RunAboutDialog();
