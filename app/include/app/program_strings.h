// The program's string table: the texts of its messages by id, written in
// UTF-8 here and held as CP932 once registered.
#pragma once

#include <span>

#include "framework/resource_strings.h"

// The caption of the program's messages, "LexoraⅢ".
inline constexpr platform::UINT kDefaultCaptionString = 144;
// The About box's version line: major, minor and third number.
inline constexpr platform::UINT kAboutVersionString = 4096;

std::span<const framework::StringResource> ProgramStrings();
// Registers the table at start-up; false when an id is taken already.
bool RegisterProgramStrings();
