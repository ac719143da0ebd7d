// The entry points of the screen reader's user library ("vxtrusr.dll")
// and of the braille event module ("tovelusr.dll"): their names and the
// signatures under which they are bound. Modules export them with C
// linkage; entry points listed as "bound" are looked up but not called.
#pragma once

namespace platform::reader {

inline constexpr const char* kReaderModule = "vxtrusr.dll";
inline constexpr const char* kBrailleModule = "tovelusr.dll";

// Screen reader, in binding order.
inline constexpr const char* kSetStatus = "VXTRSetStatus";
inline constexpr const char* kGetStatus = "VXTRGetStatus";
inline constexpr const char* kGetVoiceStatus = "VXTRGetVStatus";
inline constexpr const char* kVoiceGuide = "VXTRVoiceGuide";
inline constexpr const char* kCommand = "VXTRCommand";
inline constexpr const char* kVoiceReset = "VXTRVReset";
inline constexpr const char* kStatus = "VXTRStatus";
inline constexpr const char* kBeep = "VXTRBeep";
inline constexpr const char* kGetVersion = "VXTRGetVersion";
inline constexpr const char* kEventHook = "VXTREventHook";
inline constexpr const char* kGetVoiceLog = "VXTRGetVoiceLog";
inline constexpr const char* kPlainRead = "VXTRPRead";
inline constexpr const char* kCharGuide = "VXTRCGuide";
inline constexpr const char* kPlainReadEx = "VXTRPReadEx";
inline constexpr const char* kCharGuideEx = "VXTRCGuideEx";
// Our own: the platform reads its windows to the reader (the outside
// reader found these out for itself). A focus reading stops what is being
// said (but for the items of a list the program says itself, while it has
// told the reader so); a value reading follows it.
inline constexpr const char* kReadWindow = "VXTRReadWindow";
inline constexpr int kReadFocus = 0;
inline constexpr int kReadValue = 1;
// Our own: the document's line at the caret, for the braille display, with
// the caret's byte offset in it.
inline constexpr const char* kShowLine = "VXTRShowLine";
// Our own: what one typed key typed into a place that takes text (CP932),
// or the kana a key made in the input method's composition: the reader
// echoes it, one character by its name, more as they are.
inline constexpr const char* kEchoTyped = "VXTREchoTyped";
// Our own: the input method's candidate, the words it is said in, and its
// place among `count` (from 1), or with place 0 a conversion shown without
// its list (the first, the clause moved to, a reading's form). The reader
// says the words with the place, then the candidate's characters told
// apart, stopping what is being said.
inline constexpr const char* kReadCandidate = "VXTRReadCandidate";
// Our own: the input state of the window with the focus, handed over each
// time it may have changed; announced (1) when the user switched it. The
// reading command below says the last one handed over.
inline constexpr const char* kInputState = "VXTRInputState";
inline constexpr int kInputOff = 0;
inline constexpr int kInputHiragana = 1;
inline constexpr const char* kReadInputStateCommand = "ReadInputSts";
// Our own: each key as the program's window thread takes it, before the
// program's hooks and its input method see it, as the outside reader's
// keyboard hook saw it: the virtual key, the key message's lParam bits
// (extended, repeated, released) and the modifiers held. Non-zero takes
// the key: neither it nor its release reach the program.
inline constexpr const char* kKeyEvent = "VXTRKeyEvent";
inline constexpr int kModifierAlt = 1;
inline constexpr int kModifierCtrl = 2;
inline constexpr int kModifierShift = 4;
// Our own: the way back to the program's command callback (registered by
// status 0x20004), handed over once the module is loaded and taken back
// (null) before it is freed. `command` runs the callback on the program's
// window thread, sent over from any other, and answers its result (0 when
// no callback is registered).
inline constexpr const char* kProgramCalls = "VXTRProgramCalls";

// Braille event module, in binding order.
inline constexpr const char* kCallEvents = "CallEvents";
inline constexpr const char* kSetBrailleCommand = "SetEventBrlCommand";
inline constexpr const char* kSetRoundCommand = "SetEventRoundCommand";
inline constexpr const char* kTovelStatus = "TovelStatus";
inline constexpr const char* kTovelSendCommand = "TovelSendCommand";
inline constexpr const char* kTovelGetStatus = "TovelGetStatus";
inline constexpr const char* kTovelSetStatus = "TovelSetStatus";

extern "C" {
using SetStatusFn = int (*)(int category, int item, int value);
using GetStatusFn = int (*)(int category, int item, int unused);
using GetVoiceStatusFn = int (*)();
using VoiceGuideFn = int (*)(const char* text, int mode);
using CommandFn = int (*)(const char* name, int unused1, int unused2);
using VoiceResetFn = void (*)();
using BeepFn = int (*)(int kind, int length, int unused);
using GetVersionFn = int (*)();
using PlainReadFn = void (*)(const char* text, int mode, int flag);
using CharGuideFn = void (*)(const char* text, int mode);
using BrailleFileFn = int (*)(const char* path);
using ReadWindowFn = void (*)(const char* text, int event);
using ShowLineFn = void (*)(const char* line, int caretByte);
using EchoTypedFn = void (*)(const char* text);
using ReadCandidateFn = void (*)(const char* candidate, const char* spoken, int place, int count);
using InputStateFn = void (*)(int state, int announce);
using KeyEventFn = int (*)(int key, unsigned keyData, int modifiers);
struct ProgramCalls {
  int (*command)(const char* name);
};
using ProgramCallsFn = void (*)(const ProgramCalls* calls);
// Entry points that are bound but never called share one opaque type.
using UncalledFn = void (*)();
}

}  // namespace platform::reader
