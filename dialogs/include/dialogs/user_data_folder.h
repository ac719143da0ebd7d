// Where the program keeps each user's own data files, such as the
// registered-word file: the application names the folder once it knows
// it; until then it is empty, which the files take for the program's own
// folder. The user-interface thread only.
#pragma once

#include "framework/cstring.h"

void SetUserDataFolder(const char* folder);
framework::CString UserDataFolder();
