// The reader's own ways of asking the program for its reading commands
// ("ReadCurLine", "ReadFocusInf", ...), which the program takes through
// the callback it registered: keys of the numeric keypad, as Japanese
// screen readers read with it, and the reading commands of a braille
// display given through brltty.
//
// The keypad's keys are the reader's while Num Lock is off, pressed
// without Ctrl, Alt or Shift; the cursor block beside it stays the
// program's:
//
//   7 the line up to the caret   8 the line          9 the line from the caret
//                                5 the caret's place
//   1 the character's code       2 its braille       3 its format
//   0 where the focus is
#pragma once

#include <cstdint>
#include <span>

namespace platform::reader {

// The command a key sends (its virtual key, the key message's lParam
// bits, the modifiers as kModifierAlt/Ctrl/Shift), or null for a key the
// reader leaves to the program.
const char* ReaderCommandOfKey(int key, unsigned keyData, int modifiers);

// brltty's commands the reader takes from the braille display, as
// BrlAPI's command key codes (the type's bit with the command).
std::span<const uint64_t> BrailleCommandsTaken();
// The command a braille display's key code sends (flags such as a
// toggle's are ignored), or null for one the reader does not take.
const char* ReaderCommandOfBrailleKey(uint64_t keyCode);

}  // namespace platform::reader
