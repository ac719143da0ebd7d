// Editing the screen reader's user reading dictionary from the settings
// menu: where its file lies, and the command line that has the reader's
// dictionary compiler build the reader's dictionary from it afterwards.
#pragma once

#include <string>

// The dictionary's file name, in the folder ReaderDictionaryFolder gives.
inline constexpr char kReaderUserDictionaryFile[] = "YOMIJI.usr";
// Readers from this version on keep it in the user's data folder.
inline constexpr int kReaderVersionOwnFolder = 0x06000000;

// The folder (with its trailing "\") of the reader's user dictionary: the
// compiler's own folder for an older reader, the user's application data
// folder + "ZNT\Voxtera\" from its version 6 on; empty when there is none.
std::string ReaderDictionaryFolder(int readerVersion, const std::string& compilerPath);

// The compiler, its path quoted, told to build from the user dictionary in
// `folder` and its own master dictionary into the reader's text dictionary.
std::string DictionaryCompilerCommandLine(const std::string& compilerPath,
                                          const std::string& folder);
