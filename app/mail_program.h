// The mail program of the same family: where it is installed, as its own
// Directories key says, and its plain start from the settings menu.
#pragma once

#include <optional>
#include <string>

// The program's folder with a trailing separator (empty when the key
// holds an empty folder); none when the key or its value cannot be read.
std::optional<std::string> ReadMailProgramFolder();
bool IsMailProgramInstalled();
// Starts the program with nothing to send; a start that fails says so in
// a message box. Nothing happens when it is not installed.
void StartMailProgram();
