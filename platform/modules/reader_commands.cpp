/*
 * Maps the reader's reading keys to the program's command names: keypad keys pressed with Num Lock
 * off, and braille display commands from brlapi. Each lookup scans its table in order, so the
 * first entry with a matching key or code gives the name. BrailleCommandsTaken lists the codes the
 * braille table answers.
 */
#include "platform/modules/reader_commands.h"

#include <brlapi.h>

#include <array>

#include "platform/input.h"

namespace platform::reader {

namespace {

struct KeyCommand {
  BYTE key;
  const char* command;
};

// With Num Lock off the keypad sends the cursor block's keys, not
// extended.
constexpr KeyCommand kKeypadCommands[] = {
    {VK_HOME, "ReadCurLineFront"},   // 7
    {VK_UP, "ReadCurLine"},          // 8
    {VK_PRIOR, "ReadCurLineAfter"},  // 9
    {VK_CLEAR, "ReadCurPos"},        // 5
    {VK_END, "ReadCurCode"},         // 1
    {VK_DOWN, "ReadCurBraile"},      // 2
    {VK_NEXT, "ReadCurAtrb"},        // 3
    {VK_INSERT, "ReadFocusInf"},     // 0
};

struct BrailleCommand {
  uint64_t code;
  const char* command;
};

constexpr uint64_t Command(uint64_t command) { return BRLAPI_KEY_TYPE_CMD | command; }

// The display's line commands read the document's line, its "go to the
// cursor" says where the focus is.
constexpr std::array kBrailleCommands{
    BrailleCommand{Command(BRLAPI_KEY_CMD_SAY_ABOVE), "ReadCurLineFront"},
    BrailleCommand{Command(BRLAPI_KEY_CMD_SAY_LINE), "ReadCurLine"},
    BrailleCommand{Command(BRLAPI_KEY_CMD_SPEAK_CURR_LINE), "ReadCurLine"},
    BrailleCommand{Command(BRLAPI_KEY_CMD_SAY_BELOW), "ReadCurLineAfter"},
    BrailleCommand{Command(BRLAPI_KEY_CMD_SPEAK_CURR_LOCN), "ReadCurPos"},
    BrailleCommand{Command(BRLAPI_KEY_CMD_DESC_CURR_CHAR), "ReadCurAtrb"},
    BrailleCommand{Command(BRLAPI_KEY_CMD_SAY_ALL), "ReadAll"},
    BrailleCommand{Command(BRLAPI_KEY_CMD_HOME), "ReadFocusInf"},
};

// Built at compile time from the table, so the list handed out always matches the codes
// ReaderCommandOfBrailleKey knows.
constexpr std::array<uint64_t, kBrailleCommands.size()> BrailleCodes() {
  std::array<uint64_t, kBrailleCommands.size()> codes{};
  for (size_t i = 0; i < codes.size(); ++i) codes[i] = kBrailleCommands[i].code;
  return codes;
}
constexpr std::array kBrailleCodes = BrailleCodes();

}  // namespace

const char* ReaderCommandOfKey(int key, unsigned keyData, int modifiers) {
  // A keypad key arrives without the extended flag and a cursor-block key with it, so only the
  // keypad's unmodified presses are taken.
  if (modifiers != 0 || (keyData & kKeyExtended) != 0) return nullptr;
  for (const KeyCommand& each : kKeypadCommands) {
    if (each.key == key) return each.command;
  }
  return nullptr;
}

std::span<const uint64_t> BrailleCommandsTaken() { return kBrailleCodes; }

const char* ReaderCommandOfBrailleKey(uint64_t keyCode) {
  // Drops the key code's flag bits, so a command compares equal whatever flags came with it.
  const uint64_t code = keyCode & (BRLAPI_KEY_TYPE_MASK | BRLAPI_KEY_CODE_MASK);
  for (const BrailleCommand& each : kBrailleCommands) {
    if (each.code == code) return each.command;
  }
  return nullptr;
}

}  // namespace platform::reader
