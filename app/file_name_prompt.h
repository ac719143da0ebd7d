// Asking for a file name in one line of text, with the name to start
// from. This is how documents are opened and saved under a new name until
// the program's file dialog takes its place.
#pragma once

#include <cstdint>

#include "framework/cstring.h"

// The prompt's dialog template and its name field.
inline constexpr int32_t kFileNamePromptTemplate = 9001;
inline constexpr int32_t kFileNameEdit = 100;

// True with the name the user accepted (not empty); false on cancel.
bool PromptFileName(const char* title, framework::CString& name);
