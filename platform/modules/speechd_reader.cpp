// The screen reader's user library, standing in for the reader: it
// speaks through speech-dispatcher in Japanese (speechd_speaker.h). While
// no speech server answers, every entry point answers as if it were
// missing, so the program runs silent until one does. A character read in
// detail is spoken by its guide (char_guide_table.h), from the table
// beside this module.
//
// The program tells it, through our own entry points, what a key typed,
// what the input method shows and its state (platform/input_reading.h);
// it says them in the words of input_words.h.
//
// What the reader is shown (a focused control's reading, the document's
// line at the caret) goes to a braille display as well, when brltty runs
// (braille_display.h); speech and braille do without each other.
//
// Its reading keys on the numeric keypad, seen before the program sees
// them, and the braille display's reading keys ask the program for its
// reading commands through the way back it hands over (reader_commands.h).
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input.h"
#include "platform/jis_code.h"
#include "platform/modules/braille_display.h"
#include "platform/modules/braille_keys.h"
#include "platform/modules/char_guide_table.h"
#include "platform/modules/input_words.h"
#include "platform/modules/reader_commands.h"
#include "platform/modules/speechd_speaker.h"
#include "platform/modules/word_readings.h"
#include "platform/reader_module.h"
#include "platform/sjis.h"
#include "platform/sound.h"

namespace {

constexpr int kVersion = 0x06000000;
// Character guide modes: the format descriptions' reading and the
// detailed reading both speak the character's guide.
constexpr int kCharGuideFormat = 6;
constexpr int kCharGuideJis = 7;
constexpr int kCharGuideShiftJis = 8;
constexpr int kCharGuideDetailed = 9;

// The categories from this one on take their whole setting in the word
// that names an item in the others.
constexpr int kFirstWholeSettingCategory = 0x20001;
// While the list-choice setting holds this value the program says the
// items of the list it shows itself: the reader cannot read their
// pictures' names.
constexpr int kListChoiceCategory = 0x20002;
constexpr int kProgramSaysListItems = 0x20040;
// While this setting is on the program has its About box open, and it
// says the box itself: its name and version.
constexpr int kAboutBoxCategory = 0x20003;

using platform::reader::CharGuideTable;
using platform::reader::SpeechdSpeaker;

// The folder this module was loaded from.
std::filesystem::path ModuleFolder() {
  Dl_info info{};
  static const int anchor = 0;
  if (dladdr(&anchor, &info) == 0 || info.dli_fname == nullptr) return {};
  return std::filesystem::path(info.dli_fname).parent_path();
}

const CharGuideTable& Guides() {
  static const CharGuideTable table = [] {
    CharGuideTable loaded;
    loaded.Load(ModuleFolder() / platform::reader::kCharGuideFile);
    return loaded;
  }();
  return table;
}

SpeechdSpeaker& Speaker() {
  static SpeechdSpeaker speaker((ModuleFolder() / platform::reader::kProgramWordsFile).string());
  return speaker;
}

platform::reader::BrailleDisplay& Braille() {
  static platform::reader::BrailleDisplay display;
  return display;
}

// The program's way back to its command callback, while it has handed
// one over.
std::atomic<const platform::reader::ProgramCalls*>& ProgramCalls() {
  static std::atomic<const platform::reader::ProgramCalls*> calls{nullptr};
  return calls;
}

// 0 when the program did not take the command, or cannot be asked.
int SendToProgram(const char* command) {
  const platform::reader::ProgramCalls* calls = ProgramCalls().load();
  return calls != nullptr ? calls->command(command) : 0;
}

// The thread that waits for the braille display's keys, while the program
// can be asked. Made after the display it reads, so that it goes first.
class BrailleKeysHolder {
 public:
  void Start() {
    std::lock_guard lock(mutex_);
    if (keys_ == nullptr)
      keys_ = std::make_unique<platform::reader::BrailleKeys>(Braille(), &SendToProgram);
  }
  void Stop() {
    std::unique_ptr<platform::reader::BrailleKeys> stopping;
    {
      std::lock_guard lock(mutex_);
      stopping = std::move(keys_);
    }
  }

 private:
  std::mutex mutex_;
  std::unique_ptr<platform::reader::BrailleKeys> keys_;
};

BrailleKeysHolder& BrailleKeysThread() {
  Braille();
  static BrailleKeysHolder holder;
  return holder;
}

// The keys the reader took as they went down: their release is its too.
std::array<std::atomic<bool>, 256>& KeysTaken() {
  static std::array<std::atomic<bool>, 256> taken{};
  return taken;
}

std::string Utf8(const char* sjis) {
  if (sjis == nullptr) return {};
  return platform::SjisToUtf8(sjis).value_or(std::string{});
}

// The program marks the seams of a text it has read with byte 0xFE, which
// no CP932 character holds: before each cell of a table's row, between a
// cell's place and what stands in it. A seam is said as a pause; left in,
// it would leave the whole text unsaid.
constexpr char kSeam = '\xFE';

std::string ReadAloud(const char* sjis) {
  if (sjis == nullptr) return {};
  std::string text = sjis;
  std::replace(text.begin(), text.end(), kSeam, ' ');
  return Utf8(text.c_str());
}

uint16_t FirstCharCode(const char* sjis) {
  const std::string_view text = sjis != nullptr ? sjis : "";
  return text.empty() ? 0 : platform::CharCodeAt(text, 0);
}

// The characters the program hands the guide that make no sound of their
// own are said by name: a line's break when the caret stands on it, a tab,
// a page break.
struct ControlName {
  char byte;
  const char* name;  // UTF-8
};
constexpr ControlName kControlNames[] = {
    {'\r', "かいぎょう"},
    {'\t', "たぶ"},
    {'\f', "かいぺーじ"},
};

const char* ControlNameOf(std::string_view text) {
  for (const ControlName& control : kControlNames) {
    if (!text.empty() && text.front() == control.byte) return control.name;
  }
  return nullptr;
}

// The guide of the text's first character; a character without one is
// said as it is.
std::string Guide(const char* sjis) {
  const std::string_view text = sjis != nullptr ? sjis : "";
  if (text.empty()) return {};
  if (const char* name = ControlNameOf(text)) return name;
  const std::string_view guide = Guides().Find(platform::CharCodeAt(text, 0));
  if (!guide.empty()) return std::string(guide);
  return Utf8(std::string(text.substr(0, platform::CharLengthAt(text, 0))).c_str());
}

// CP932 codes of what the voice says by itself when it stands alone.
constexpr uint16_t kFullWidthDigitFirst = 0x824F;
constexpr uint16_t kKatakanaLast = 0x8396;
constexpr uint16_t kHalfWidthKatakanaFirst = 0xA6;
constexpr uint16_t kHalfWidthKatakanaLast = 0xDF;
constexpr uint16_t kFirstKanji = 0x889F;

// Letters, digits and kana, of either width. Between the full-width
// digits and the last katakana stand only letters and kana.
bool VoiceSaysItself(uint16_t code) {
  if (code < 0x80) return std::isalnum(code) != 0;
  return (code >= kHalfWidthKatakanaFirst && code <= kHalfWidthKatakanaLast) ||
         (code >= kFullWidthDigitFirst && code <= kKatakanaLast);
}

// A character on its own, as the caret moves onto it, when the voice
// would not say it right by itself:
// - a kanji by its common reading, the first part of its guide ("しょう"
//   of "しょう、ぶんしょうのしょう"): the analyser, given a kanji without
//   its word, may read it as a name (章 アキラ);
// - a symbol (a punctuation mark, a bracket, a table's rule) by its name:
//   the voice says nothing for most of them, or an English word.
std::optional<std::string> CharacterAloneReading(const char* sjis) {
  constexpr std::string_view kGuideSeparator = "\xE3\x80\x81";  // 、
  const std::string_view text = sjis != nullptr ? sjis : "";
  if (text.empty() || platform::CharLengthAt(text, 0) != text.size()) return std::nullopt;
  const uint16_t code = platform::CharCodeAt(text, 0);
  if (VoiceSaysItself(code)) return std::nullopt;
  const std::string_view guide = Guides().Find(code);
  if (guide.empty()) return std::nullopt;
  if (code < kFirstKanji) return std::string(guide);
  return std::string(guide.substr(0, guide.find(kGuideSeparator)));
}

// Hex digits with spaces between them, so that each digit is read.
std::string SpelledHex(uint16_t code) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%X", code);
  std::string spelled;
  for (const char* p = buffer; *p != '\0'; ++p) {
    if (!spelled.empty()) spelled += ' ';
    spelled += *p;
  }
  return spelled;
}

// The reader's own readings (our windows, the echo of keys, the input
// method) are heard only while its speech switch is on.
bool SpeechSwitchOn(SpeechdSpeaker& speaker) {
  return speaker.GetStatus(SpeechdSpeaker::kSpeechSwitch.first,
                           SpeechdSpeaker::kSpeechSwitch.second) != 0;
}

bool IsWholeSetting(int category) { return category >= kFirstWholeSettingCategory; }

bool ProgramSaysListItems(SpeechdSpeaker& speaker) {
  return speaker.GetStatus(kListChoiceCategory, 0) == kProgramSaysListItems;
}

// Whether the About box the program opened and said is yet to be read:
// the reading the focus brings into it would say the version a second
// time and cut the program's words short.
std::atomic<bool>& AboutBoxUnread() {
  static std::atomic<bool> unread{false};
  return unread;
}

// The input state of the window with the focus, as the program last told.
std::atomic<int>& InputState() {
  static std::atomic<int> state{platform::reader::kInputOff};
  return state;
}

void SayInputState() {
  SpeechdSpeaker& speaker = Speaker();
  if (!SpeechSwitchOn(speaker)) return;
  speaker.Cancel();
  speaker.Say(platform::reader::InputStateWords(InputState().load()));
}

// A short sine tone; the kinds differ in pitch.
void Tone(int kind, int lengthMs) {
  constexpr uint32_t kRate = 44100;
  constexpr double kAmplitude = 8000.0;
  constexpr double kBaseHz = 440.0;
  const double hz = kBaseHz * (kind <= 1 ? 2.0 : kind == 2 ? 1.5 : 1.0);
  const size_t count = kRate * static_cast<size_t>(std::max(lengthMs, 0)) / 1000;
  std::vector<uint8_t> samples;
  samples.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) {
    const auto value =
        static_cast<int16_t>(kAmplitude * std::sin(2 * std::numbers::pi * hz * i / kRate));
    samples.push_back(static_cast<uint8_t>(value));
    samples.push_back(static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8));
  }
  const platform::WAVEFORMATEX format{platform::WAVE_FORMAT_PCM, 1, kRate, kRate * 2, 2, 16, 0};
  platform::ProcessAudio().Start(format, samples, 1);
}

}  // namespace

extern "C" {

int VXTRSetStatus(int category, int item, int value) {
  if (category == kAboutBoxCategory) AboutBoxUnread().store(item != 0);
  if (IsWholeSetting(category)) return Speaker().SetStatus(category, 0, item);
  return Speaker().SetStatus(category, item, value);
}

int VXTRGetStatus(int category, int item, int) {
  return Speaker().GetStatus(category, IsWholeSetting(category) ? 0 : item);
}

int VXTRGetVStatus() { return Speaker().Speaking() ? 1 : 0; }

int VXTRVoiceGuide(const char* text, int) { return Speaker().Say(Utf8(text)); }

int VXTRCommand(const char* name, int, int) {
  if (name == nullptr || std::string_view(name) != platform::reader::kReadInputStateCommand)
    return 0;
  SayInputState();
  return 1;
}

void VXTRVReset() { Speaker().Cancel(); }

void VXTRStatus() {}

int VXTRBeep(int kind, int length, int) {
  if (!Speaker().Connected()) return 0;
  Tone(kind, length);
  return 1;
}

int VXTRGetVersion() { return Speaker().Connected() ? kVersion : 0; }

void VXTREventHook() {}
void VXTRGetVoiceLog() {}

void VXTRPRead(const char* text, int, int) { Speaker().Say(ReadAloud(text)); }

void VXTRCGuide(const char* text, int mode) {
  if (mode == kCharGuideJis) {
    Speaker().Say(SpelledHex(platform::ShiftJisToJis(FirstCharCode(text))));
  } else if (mode == kCharGuideShiftJis) {
    Speaker().Say(SpelledHex(FirstCharCode(text)));
  } else if (mode == kCharGuideFormat || mode == kCharGuideDetailed) {
    Speaker().Say(Guide(text));
  } else if (const char* name = ControlNameOf(text != nullptr ? text : "")) {
    Speaker().Say(name);
  } else {
    Speaker().Say(CharacterAloneReading(text).value_or(Utf8(text)));
  }
}

void VXTRPReadEx() {}
void VXTRCGuideEx() {}

void VXTRReadWindow(const char* text, int event) {
  if (text != nullptr) Braille().Show(text, platform::reader::BrailleDisplay::kNoCursor);
  SpeechdSpeaker& speaker = Speaker();
  if (!SpeechSwitchOn(speaker)) return;
  if (event == platform::reader::kReadFocus && AboutBoxUnread().exchange(false)) return;
  // What the program said of the list item the focus came to is not cut
  // short by the reading of the window: it is all the user hears of it.
  if (event == platform::reader::kReadFocus && !ProgramSaysListItems(speaker)) speaker.Cancel();
  speaker.Say(Utf8(text));
}

// Echoes wait behind one another rather than cut each other short, so
// that none of a quick run of keys goes unheard.
void VXTREchoTyped(const char* text) {
  SpeechdSpeaker& speaker = Speaker();
  if (text == nullptr || !SpeechSwitchOn(speaker)) return;
  speaker.Say(platform::reader::EchoOf(text, Guides()));
}

// The candidate's words and its place first, then what tells its
// characters apart, each part an utterance of its own; the display shows
// the candidate itself.
void VXTRReadCandidate(const char* candidate, const char* spoken, int place, int count) {
  if (candidate == nullptr) return;
  const std::string placeText =
      place > 0 ? " " + std::to_string(place) + "/" + std::to_string(count) : std::string();
  const std::string shown = candidate + placeText;
  Braille().Show(shown.c_str(), platform::reader::BrailleDisplay::kNoCursor);
  SpeechdSpeaker& speaker = Speaker();
  if (!SpeechSwitchOn(speaker)) return;
  speaker.Cancel();
  const std::string words = spoken != nullptr && *spoken != '\0' ? spoken : candidate;
  speaker.Say(Utf8((words + placeText).c_str()));
  for (const std::string& part : platform::reader::CandidateDetail(candidate, Guides()))
    speaker.Say(part);
}

void VXTRInputState(int state, int announce) {
  InputState().store(state);
  if (announce != 0) SayInputState();
}

// A reading key the program did not take (it has no document in front,
// or its input method composes) is left to the program, so that a
// dialog's list or the composition still gets the keypad's arrows. Held
// down, the key repeats nothing.
int VXTRKeyEvent(int key, unsigned keyData, int modifiers) {
  std::atomic<bool>& taken = KeysTaken()[static_cast<uint8_t>(key)];
  if ((keyData & platform::kKeyReleased) != 0) return taken.exchange(false) ? 1 : 0;
  if ((keyData & platform::kKeyWasDown) != 0) return taken.load() ? 1 : 0;
  const char* command = platform::reader::ReaderCommandOfKey(key, keyData, modifiers);
  taken.store(command != nullptr && SendToProgram(command) != 0);
  return taken.load() ? 1 : 0;
}

void VXTRProgramCalls(const platform::reader::ProgramCalls* calls) {
  ProgramCalls().store(calls);
  if (calls != nullptr) {
    BrailleKeysThread().Start();
  } else {
    BrailleKeysThread().Stop();
  }
}

void VXTRShowLine(const char* line, int caretByte) {
  if (line == nullptr) return;
  Braille().Show(line, caretByte >= 0 ? static_cast<size_t>(caretByte)
                                      : platform::reader::BrailleDisplay::kNoCursor);
}

}  // extern "C"
