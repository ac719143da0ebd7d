// The file types the open dialogs offer, as "description|patterns|...||".
#pragma once

#include <string>

// The documents the program reads first, then every file, then each
// other type it converts. The extra filter of the settings (may be empty)
// comes before all of them.
std::string DefaultOpenFilter(const char* extraFilter);
// Every file first: a removable disk holds whatever it was given.
std::string RemovableDiskOpenFilter();
