// What another program drops on the editing surface: the bytes it offers
// under the program's private format name or as plain text, read by the
// engine's content insertion at the caret.
//
// Byte 0 chooses the format and the place; the rest is the payload.
//   bit 0     the private format, else plain text
//   bits 1-2  the document before: text with the caret in it; text with
//             a selection; the caret in a table's cell; a selection that
//             ends in a table
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_support.h"

namespace {

// The content command's flags for a drop of each format.
constexpr int kInsertOwnFormat = 0x30001;
constexpr int kInsertPlainText = 0x30100;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t choice = data[0];
  const std::span<const uint8_t> payload(data + 1, size - 1);

  lexora_fuzz::Process process;
  lexora_fuzz::Engine engine;
  engine.PlaceForInsertion((choice >> 1) & 3, 0);
  const int flags = (choice & 1) != 0 ? kInsertOwnFormat : kInsertPlainText;
  lexora_fuzz::InputArchive archive(payload);
  if (engine->DocumentCommand(WPC_INSERT_CONTENT, flags, &*archive) == 0) engine.Exercise();
  return 0;
}
