// What the screen reader is told of typing, as the outside reader would
// have found out for itself through its keyboard hook and the input
// method: each key that types into a place that takes text, the kana the
// program's own input method makes of the keys, its conversions and
// candidates, and its state. The loaded reader module's entry points are
// handed in (SetInputReader); the module decides the words.
//
// A place takes text when it answers WM_GETDLGCODE with DLGC_WANTCHARS:
// edits, the edit part of a combo box, lists that find an item by its
// first letter, and the document's editing surface.
#pragma once

#include <string>
#include <string_view>

#include "platform/input.h"
#include "platform/reader_module.h"
#include "platform/window_message.h"

namespace platform {

struct InputReaderEntries {
  reader::EchoTypedFn echo = nullptr;
  reader::ReadCandidateFn candidate = nullptr;
  reader::InputStateFn state = nullptr;
  reader::KeyEventFn key = nullptr;
};

// The reader module's entry points (all null while none is loaded); the
// input state of the window with the focus goes over at once.
void SetInputReader(const InputReaderEntries& entries);

// Called as the window thread takes a key message, before its keyboard
// hooks and the input method: whether the reader takes the key (the real
// key, not VK_PROCESSKEY) as one of its own.
bool ReaderTakesKey(BYTE key, LPARAM keyData);

// Called by TranslateMessage with the CP932 bytes a key typed into the
// window as WM_CHAR: echoed when they are a character and the window
// takes text. Control characters (Tab, Enter, Backspace, Ctrl+letters)
// are not: the windows say what they do.
void ReportKeyTyped(HWND window, std::string_view typed);
// The kana the input method made of a key (CP932), echoed as they are.
void ReportInputMethodTyped(std::string_view kana);
// A candidate of the input method (CP932), the words it is said in, and
// its place among `count` (from 1); place 0 for a conversion shown without
// its list: the first, the clause moved to or resized, a reading's form
// (katakana, Latin letters).
void ReportCandidate(std::string_view candidate, std::string_view spoken, int place, int count);
// The words a clause's candidate (CP932) is said in: one that holds a
// kanji by the reading it was typed as, since the voice may read its kanji
// as another word (市場 typed いちば is no シジョウ); any other as it is.
std::string SpokenCandidate(std::string_view candidate, std::string_view reading);
// The input state of the window with the focus, handed over whenever it
// may have changed (the focus moved, a context opened or closed);
// `announce` when the user switched it.
void ReportInputState(bool announce);

}  // namespace platform
