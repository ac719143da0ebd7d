#include "platform/reader_channel.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<reader::ReadWindowFn> windowReader{nullptr};
std::atomic<FocusReading> focusReading{nullptr};

}  // namespace

void SetWindowReader(reader::ReadWindowFn reader) { windowReader.store(reader); }

void TellReader(const std::string& text, int event) {
  const reader::ReadWindowFn reader = windowReader.load();
  if (reader != nullptr && !text.empty()) reader(text.c_str(), event);
}

void ReportInputMethodText(std::string_view text) {
  TellReader(std::string(text), reader::kReadFocus);
}

void ReportMenuText(std::string_view text) { TellReader(std::string(text), reader::kReadFocus); }

bool LendFocusReading(FocusReading reading) {
  focusReading.store(reading);
  return true;
}

void ReportFocusMoved(HWND window) {
  const FocusReading reading = focusReading.load();
  if (reading != nullptr) reading(window);
}

}  // namespace platform
