// The braille display the reader serves through brltty's BrlAPI: it shows
// the text the reader was last given to show (the focused control's
// reading, or the document's line with the caret as the display's
// cursor), in Japanese braille (kana_braille.h) with kanji by their
// readings (kanji_reading.h).
//
// Without brltty the reader stays silent in braille too: the connection
// is tried at the first text and again no sooner than a few seconds
// later, each try a local connect that is refused at once; nothing is
// said or shown about it. A display lost while writing is let go and
// tried again the same way.
//
// The display's keys that ask for the reader's reading commands
// (reader_commands.h) come to the reader rather than to brltty; a thread
// of the reader's own waits for them (NextCommand) while others show.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/modules/kana_braille.h"
#include "platform/modules/kanji_reading.h"

namespace platform::reader {

class BrailleDisplay {
 public:
  // No cursor on the display.
  static constexpr size_t kNoCursor = static_cast<size_t>(-1);

  BrailleDisplay();
  ~BrailleDisplay();
  BrailleDisplay(const BrailleDisplay&) = delete;
  BrailleDisplay& operator=(const BrailleDisplay&) = delete;

  // A CP932 text, the cursor at the character that starts at byte
  // `cursorByte`, or after the last one when it is the text's length
  // (kNoCursor, or a byte inside a character, for none). A text wider
  // than the display is shown from the display-wide piece that holds the
  // cursor. Any thread may call it.
  void Show(std::string_view sjis, size_t cursorByte);

  // Waits up to `limit` for a key given at the display that the reader
  // takes, and answers its key code; nothing when none came. Without a
  // display it waits all the same, trying to reach one as Show does.
  // Meant for one thread that waits while others show.
  std::optional<uint64_t> NextKey(std::chrono::milliseconds limit);

 private:
  struct Connection;

  // The connection, once one is made; null while there is none.
  std::shared_ptr<Connection> Connected();
  void Disconnect(const std::shared_ptr<Connection>& lost);
  std::u32string CellsOf(std::string_view sjis) const;

  std::mutex mutex_;
  // Shared with a wait for a key, which may outlast its loss here.
  std::shared_ptr<Connection> connection_;
  bool tried_ = false;
  std::chrono::steady_clock::time_point lastTry_;
  KanaBraille table_;
  std::unique_ptr<KanjiReader> kanji_;
};

}  // namespace platform::reader
