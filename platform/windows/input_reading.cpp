/*
 * Connects the input path to a screen reader whose entry points are set per desktop: the reader
 * may claim keys before the hooks see them, is told typed characters and conversion candidates,
 * and learns the input state. Each entry is an atomic pointer, and a call whose entry is null does
 * nothing, or answers false for a key.
 */
#include "platform/input_reading.h"

#include <atomic>
#include <string>

#include "platform/control_notify.h"
#include "platform/desktop.h"
#include "platform/input.h"
#include "platform/input_method.h"
#include "platform/sjis.h"
#include "platform/window_message.h"

namespace platform {

namespace {

constexpr uint8_t kFirstPrintable = 0x20;
constexpr uint8_t kDelete = 0x7F;

class InputReader {
 public:
  static constexpr DesktopSlot kSlot = DesktopSlot::kInputReader;

  // Each entry is stored on its own, so a call racing with Set may see old and new entries mixed.
  void Set(const InputReaderEntries& entries) {
    echo_.store(entries.echo);
    candidate_.store(entries.candidate);
    state_.store(entries.state);
    key_.store(entries.key);
  }

  bool TakesKey(BYTE key, LPARAM keyData, int modifiers) const {
    const reader::KeyEventFn take = key_.load();
    return take != nullptr && take(key, static_cast<unsigned>(keyData), modifiers) != 0;
  }

  void Echo(const std::string& text) const {
    const reader::EchoTypedFn echo = echo_.load();
    if (echo != nullptr && !text.empty()) echo(text.c_str());
  }

  void Candidate(const std::string& text, const std::string& spoken, int place, int count) const {
    const reader::ReadCandidateFn candidate = candidate_.load();
    // An empty candidate is not read; the spoken text goes through even when empty.
    if (candidate != nullptr && !text.empty())
      candidate(text.c_str(), spoken.c_str(), place, count);
  }

  void State(int state, bool announce) const {
    const reader::InputStateFn tell = state_.load();
    if (tell != nullptr) tell(state, announce ? 1 : 0);
  }

 private:
  std::atomic<reader::EchoTypedFn> echo_{nullptr};
  std::atomic<reader::ReadCandidateFn> candidate_{nullptr};
  std::atomic<reader::InputStateFn> state_{nullptr};
  std::atomic<reader::KeyEventFn> key_{nullptr};
};

InputReader& Reader() { return Desktop::Current().Get<InputReader>(); }

// A whole character that shows: not a control character, nor the lead
// byte of one still waiting for its trail.
bool IsShownCharacter(std::string_view typed) {
  // The text must be exactly one character, so "a" passes but "ab" and a lone lead byte do not;
  // then the first byte must be at least 0x20 and not 0x7F, so a carriage return is not echoed.
  if (typed.empty() || CharLengthAt(typed, 0) != typed.size()) return false;
  const auto first = static_cast<uint8_t>(typed.front());
  if (typed.size() == 1 && IsLeadByte(first)) return false;
  return first >= kFirstPrintable && first != kDelete;
}

struct CodeRange {
  uint16_t first;
  uint16_t last;
};
// CP932 codes of the kanji: the marks that stand for one (々 〆 〇), the
// two JIS levels, and the NEC- and IBM-selected extensions.
constexpr CodeRange kKanjiCodes[] = {
    {0x8158, 0x815A}, {0x889F, 0x9FFC}, {0xE040, 0xEAA4}, {0xED40, 0xEEEC}, {0xFA5C, 0xFC4B}};

bool IsKanji(uint16_t code) {
  for (const CodeRange& range : kKanjiCodes) {
    if (code >= range.first && code <= range.last) return true;
  }
  return false;
}

// GetKeyState is negative while the key is held.
bool Held(int key) { return GetKeyState(key) < 0; }

bool TakesText(HWND window) {
  // Only windows whose dialog code asks for characters get an echo.
  return window != kNoWindow && (SendMessage(window, WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) != 0;
}

}  // namespace

void SetInputReader(const InputReaderEntries& entries) {
  Reader().Set(entries);
  // Tells the reader the current state at once, without announcing it.
  ReportInputState(false);
}

bool ReaderTakesKey(BYTE key, LPARAM keyData) {
  // Read from this thread's key state, which already includes the key being delivered.
  const int modifiers = (Held(VK_MENU) ? reader::kModifierAlt : 0) |
                        (Held(VK_CONTROL) ? reader::kModifierCtrl : 0) |
                        (Held(VK_SHIFT) ? reader::kModifierShift : 0);
  return Reader().TakesKey(key, keyData, modifiers);
}

void ReportKeyTyped(HWND window, std::string_view typed) {
  if (!IsShownCharacter(typed) || !TakesText(window)) return;
  Reader().Echo(std::string(typed));
}

void ReportInputMethodTyped(std::string_view kana) { Reader().Echo(std::string(kana)); }

void ReportCandidate(std::string_view candidate, std::string_view spoken, int place, int count) {
  Reader().Candidate(std::string(candidate), std::string(spoken), place, count);
}

std::string SpokenCandidate(std::string_view candidate, std::string_view reading) {
  for (size_t at = 0; at < candidate.size(); at += CharLengthAt(candidate, at)) {
    // Any kanji in the candidate makes the reader speak the reading instead; a candidate of kana
    // alone is spoken as written.
    if (IsKanji(CharCodeAt(candidate, at))) return std::string(reading);
  }
  return std::string(candidate);
}

void ReportInputState(bool announce) {
  // The program's own input method converts into hiragana only.
  const int state = InputMethodOpenFor(GetFocus()) ? reader::kInputHiragana : reader::kInputOff;
  Reader().State(state, announce);
}

}  // namespace platform
