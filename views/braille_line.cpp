#include "views/braille_line.h"

#include <cstring>
#include <string>

#include "engine/wp_commands.h"
#include "engine/wp_ctrl.h"
#include "speech/reader_bridge.h"

namespace {

constexpr size_t kFirstLineSize = 256;
// The engine cuts a text that does not fit before its last whole
// character, so a text that ends this close to the buffer's end may have
// been cut.
constexpr size_t kLongestCharacter = 2;
// The engine tells the caret's column in its layout (indents and pitch
// included), not its place in the line's text: the line goes without a
// cursor.
constexpr int kNoCaret = -1;

}  // namespace

void ShowCaretLineInBraille(CVedWpCtrl* engine) {
  if (engine == nullptr || !BrailleLineShown()) return;
  std::string line(kFirstLineSize, '\0');
  while (true) {
    std::fill(line.begin(), line.end(), '\0');
    engine->EditCommand(WPC_GET_LINE_TEXT, static_cast<intptr_t>(line.size()),
                        reinterpret_cast<intptr_t>(line.data()));
    if (std::strlen(line.data()) + kLongestCharacter < line.size()) break;
    line.resize(line.size() * 2);
  }
  ShowBrailleLine(line.c_str(), kNoCaret);
}
