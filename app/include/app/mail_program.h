// The mail program of the same family: where it is installed, as its own
// Directories key says, its plain start from the settings menu, and the
// file a document's text is handed to it in.
#pragma once

#include <optional>
#include <string>

#include "platform/file.h"

// The program's folder with a trailing separator (empty when the key
// holds an empty folder); none when the key or its value cannot be read.
std::optional<std::string> ReadMailProgramFolder();
bool IsMailProgramInstalled();
// Starts the program with nothing to send; a start that fails says so in
// a message box. Nothing happens when it is not installed.
void StartMailProgram();

// A new file for the text handed to the mail program, opened for writing
// on `file`: in `folder` (a program path ending in a separator), named
// "$@$@$@$@", six characters of its own and ".txm", so that no earlier
// one nor anything put there beforehand is written over, and readable by
// this user alone, as what the user wrote is no one else's. Its program
// path; nothing when none could be made.
std::optional<std::string> CreateMailMessageFile(const std::string& folder, platform::CFile& file);
// Takes away a message file the mail program never got.
void RemoveMailMessageFile(const std::string& path);
