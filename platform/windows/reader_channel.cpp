/*
 * Passes text to a reader function held in the current desktop's slot. SetWindowReader stores the
 * function atomically, and each Report call forwards its text with a focus or value event through
 * TellReader. Focus moves go instead to the lent focus reader, if one is set.
 */
#include "platform/reader_channel.h"

#include <atomic>

#include "platform/desktop.h"
#include "platform/window_parts.h"

namespace platform {

namespace {

// The loaded reader module's entry: a module a desktop loads goes with it.
struct ReaderChannel {
  static constexpr DesktopSlot kSlot = DesktopSlot::kReaderChannel;
  std::atomic<reader::ReadWindowFn> reader{nullptr};
};

std::atomic<reader::ReadWindowFn>& WindowReader() {
  return Desktop::Current().Get<ReaderChannel>().reader;
}

}  // namespace

void SetWindowReader(reader::ReadWindowFn reader) { WindowReader().store(reader); }

void TellReader(const std::string& text, int event) {
  // The function is loaded once, so the check and the call use the same value even if another
  // thread stores a new one in between.
  const reader::ReadWindowFn reader = WindowReader().load();
  if (reader != nullptr && !text.empty()) reader(text.c_str(), event);
}

void ReportInputMethodText(std::string_view text) {
  TellReader(std::string(text), reader::kReadFocus);
}

void ReportInputMethodTextInTurn(std::string_view text) {
  TellReader(std::string(text), reader::kReadValue);
}

void ReportMenuText(std::string_view text) { TellReader(std::string(text), reader::kReadFocus); }

void ReportFocusMoved(HWND window) {
  if (const FocusReader read = LentFocusReading()) read(window);
}

}  // namespace platform
