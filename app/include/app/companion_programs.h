// The two programs of the same family that run beside the word processor:
// the dictionary program, started minimised, told when the word processor
// gains or loses the foreground and asked to look up words; and the
// voice-input program, started only on the older Windows family. They are
// other programs: the word processor reaches them only through their named
// mappings, which give their main windows, and messages to those windows.
#pragma once

#include "platform/window_message.h"

// ---- The dictionary program.

// Its main window, from the first word of its mapping "GLSXPROCINF"; no
// window when the mapping is missing or names no window.
platform::HWND GetDictionaryWindow();
bool IsDictionaryRunning();
// Starts the program at `path` minimised and waits for its window; 1 when
// it runs afterwards (it may have run before), 0 otherwise.
int StartDictionaryProgram(const char* path);
// Tells the program that the word processor became active or inactive; 1
// when its window was there to be told.
inline constexpr platform::LPARAM kDictionaryOwnerActive = 0;
inline constexpr platform::LPARAM kDictionaryOwnerInactive = 1;
int NotifyDictionaryActivation(platform::LPARAM inactive);

// What a request asks of the dictionary program.
inline constexpr int kDictionaryLookUpWord = 0;
inline constexpr int kDictionaryLookUp = 1;
inline constexpr int kDictionarySearchInput = 2;
// Looks the text up (kDictionaryLookUpWord, kDictionaryLookUp) or opens the
// program's own search input (kDictionarySearchInput, the text unused),
// starting the program at `path` first when it does not run; true when it
// answered success.
bool RequestDictionarySearch(const char* path, int mode, const char* text);
// Closes the program when it runs.
void CloseDictionaryProgram();

// ---- The voice-input program.

// Fills an empty `path` (kProductPathSize bytes) from the program's
// Directories key; whether it then holds a path.
bool FindSpeechServerPath(char* path);
bool IsSpeechServerRunning();
platform::HWND GetSpeechServerWindow();
// Starts the program at `path` (found when empty) unless it runs; false
// when it cannot be started.
bool StartSpeechServer(char* path);
void CloseSpeechServer();
