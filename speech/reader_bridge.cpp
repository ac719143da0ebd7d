/*
 * Binds the screen reader's module and the braille module by name into per-desktop tables of
 * atomic entry points. Each exported function calls its entry when it is bound and otherwise
 * answers 0 or does nothing. ModuleTable counts uses: Load binds any module not yet loaded, points
 * the platform's window and input reading at the reader's entries, opens the command relay, hands
 * the reader the program-calls table and adds one use. The Unload that brings the count back to
 * zero undoes these steps before freeing both modules. Commands the reader sends back reach the
 * program's callback on the window thread through CommandRelay.
 */
#include "speech/reader_bridge.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>

#include "platform/desktop.h"
#include "platform/input_reading.h"
#include "platform/module.h"
#include "platform/reader_module.h"
#include "platform/window_message.h"
#include "platform/window_reading.h"

namespace {

namespace abi = platform::reader;

// Entry-point indexes, in binding order.
enum ReaderEntry : size_t {
  kSetStatus,
  kGetStatus,
  kGetVoiceStatus,
  kVoiceGuide,
  kCommand,
  kVoiceReset,
  kStatus,
  kBeep,
  kGetVersion,
  kEventHook,
  kGetVoiceLog,
  kPlainRead,
  kCharGuide,
  kPlainReadEx,
  kCharGuideEx,
  kReadWindow,
  kShowLine,
  kEchoTyped,
  kReadCandidate,
  kInputState,
  kKeyEvent,
  kProgramCalls,
  kReaderEntryCount
};

enum BrailleEntry : size_t {
  kCallEvents,
  kSetBrailleCommand,
  kSetRoundCommand,
  kTovelStatus,
  kTovelSendCommand,
  kTovelGetStatus,
  kTovelSetStatus,
  kBrailleEntryCount
};

// Must follow the order of ReaderEntry: entry i is bound from name i, so a swapped pair would call
// one entry through the other's signature.
constexpr std::array<const char*, kReaderEntryCount> kReaderEntryNames{
    abi::kSetStatus,  abi::kGetStatus,   abi::kGetVoiceStatus, abi::kVoiceGuide,
    abi::kCommand,    abi::kVoiceReset,  abi::kStatus,         abi::kBeep,
    abi::kGetVersion, abi::kEventHook,   abi::kGetVoiceLog,    abi::kPlainRead,
    abi::kCharGuide,  abi::kPlainReadEx, abi::kCharGuideEx,    abi::kReadWindow,
    abi::kShowLine,   abi::kEchoTyped,   abi::kReadCandidate,  abi::kInputState,
    abi::kKeyEvent,   abi::kProgramCalls};

// Same rule as the reader names: the order must match BrailleEntry.
constexpr std::array<const char*, kBrailleEntryCount> kBrailleEntryNames{
    abi::kCallEvents,       abi::kSetBrailleCommand, abi::kSetRoundCommand, abi::kTovelStatus,
    abi::kTovelSendCommand, abi::kTovelGetStatus,    abi::kTovelSetStatus};

// A module and its bound entry points. The pointers are atomic because
// speaking threads read them while the window thread may bind them.
template <size_t N>
class BoundModule {
 public:
  // entryNames is kept by reference, so the array must outlive the module; both arrays passed here
  // are namespace-scope constants.
  BoundModule(const char* name, const std::array<const char*, N>& entryNames)
      : name_(name), entryNames_(entryNames) {}

  bool IsLoaded() const { return module_.IsLoaded(); }

  // A module that fails to load answers false and leaves entries_ untouched. Otherwise each name
  // is looked up and its result stored, and the wrappers treat a null entry as absent.
  bool Load() {
    module_ = platform::Module(name_);
    if (!module_.IsLoaded()) return false;
    for (size_t i = 0; i < N; ++i) entries_[i].store(module_.Find(entryNames_[i]));
    return true;
  }

  // Entries are nulled before the module is dropped, so a thread that loads an entry after this
  // sees null rather than an address in a released module. A call already started is the reason
  // speakers must have stopped first.
  void Free() {
    for (auto& entry : entries_) entry.store(nullptr);
    module_ = platform::Module();
  }

  // The stored address is cast to the caller's signature without any check, and index must be
  // below N.
  template <typename Fn>
  Fn Get(size_t index) const {
    return reinterpret_cast<Fn>(entries_[index].load());
  }

 private:
  const char* name_;
  const std::array<const char*, N>& entryNames_;
  platform::Module module_;
  std::array<std::atomic<platform::FARPROC>, N> entries_{};
};

// The reader calls the program's command callback from its keyboard hook
// on the window thread, and from a thread of its own for the braille
// display's keys: those are sent over to a window of the window thread,
// which runs the callback there.
class CommandRelay {
 public:
  // Private message whose lParam carries the command name; the window procedure answers with the
  // callback's result.
  static constexpr platform::UINT kRunCommand = platform::WM_USER;

  // On the window thread.
  void Open() {
    // Repeated Loads keep the first window.
    if (window_.load() != platform::kNoWindow) return;
    window_.store(platform::CreateWindowHandle(
        [](platform::HWND, platform::UINT message, platform::WPARAM, platform::LPARAM lParam) {
          if (message != kRunCommand) return platform::LRESULT{0};
          return platform::LRESULT{CallReaderCommand(reinterpret_cast<const char*>(lParam))};
        }));
  }

  // On the window thread: a command still waiting to be sent over is
  // let go with 0, and any later one is refused at once, so that the
  // reader's thread can be joined without waiting on this one.
  void Close() {
    // The exchange makes the window vanish at once for Run on other threads, before it is
    // destroyed.
    const platform::HWND window = window_.exchange(platform::kNoWindow);
    if (window != platform::kNoWindow) platform::DestroyWindow(window);
  }

  int Run(const char* name) const {
    const platform::HWND window = window_.load();
    if (window == platform::kNoWindow || name == nullptr) return 0;
    // On the window thread the callback runs directly. From any other thread, SendMessage blocks
    // the sender until the window thread has handled the message, so the name pointer stays valid
    // throughout.
    if (platform::GetWindowThreadProcessId(window, nullptr) == platform::GetCurrentThreadId())
      return CallReaderCommand(name);
    return static_cast<int>(
        platform::SendMessage(window, kRunCommand, 0, reinterpret_cast<platform::LPARAM>(name)));
  }

 private:
  std::atomic<platform::HWND> window_{platform::kNoWindow};
};

int RunReaderCommand(const char* name);
// The table handed to the reader, whose one slot sends the reader's commands through the relay.
constexpr abi::ProgramCalls kProgramCallsTable{&RunReaderCommand};

class ModuleTable {
 public:
  // Example: with no reader module but a braille module, the answer is 1 (kReaderModuleMissing)
  // and the use count still rises, so every Load needs its Unload.
  int Load() {
    std::lock_guard lock(mutex_);
    int result = 0;
    if (!reader_.IsLoaded() && !reader_.Load()) result |= kReaderModuleMissing;
    // Our own windows are read to the reader while it is loaded.
    platform::SetWindowReader(reader_.Get<abi::ReadWindowFn>(kReadWindow));
    platform::SetInputReader({reader_.Get<abi::EchoTypedFn>(kEchoTyped),
                              reader_.Get<abi::ReadCandidateFn>(kReadCandidate),
                              reader_.Get<abi::InputStateFn>(kInputState),
                              reader_.Get<abi::KeyEventFn>(kKeyEvent)});
    // The relay is opened before the table is handed over, so a command the reader sends back at
    // once finds a window.
    if (const auto handOver = reader_.Get<abi::ProgramCallsFn>(kProgramCalls)) {
      relay_.Open();
      handOver(&kProgramCallsTable);
    }
    // Loaded independently of the reader: either bit may be set without the other.
    if (!braille_.IsLoaded() && !braille_.Load()) result |= kBrailleModuleMissing;
    ++useCount_;
    return result;
  }

  void Unload() {
    std::lock_guard lock(mutex_);
    // Surplus Unloads are ignored, and only the one that reaches zero frees.
    if (useCount_ == 0) return;
    if (--useCount_ == 0) FreeAll();
  }

  int RunCommand(const char* name) const { return relay_.Run(name); }

  template <typename Fn>
  Fn Reader(ReaderEntry entry) const {
    return reader_.Get<Fn>(entry);
  }
  template <typename Fn>
  Fn Braille(BrailleEntry entry) const {
    return braille_.Get<Fn>(entry);
  }

 private:
  // Order matters. The relay closes first so pending cross-thread commands answer 0. The table is
  // withdrawn while the reader's entry is still bound. The platform hooks are cleared before the
  // modules are nulled and dropped.
  void FreeAll() {
    relay_.Close();
    if (const auto handOver = reader_.Get<abi::ProgramCallsFn>(kProgramCalls)) handOver(nullptr);
    platform::SetWindowReader(nullptr);
    platform::SetInputReader({});
    reader_.Free();
    braille_.Free();
  }

  std::mutex mutex_;
  int useCount_ = 0;
  CommandRelay relay_;
  BoundModule<kReaderEntryCount> reader_{abi::kReaderModule, kReaderEntryNames};
  BoundModule<kBrailleEntryCount> braille_{abi::kBrailleModule, kBrailleEntryNames};
};

// The desktop's reader: its modules, the program's callbacks it calls, and
// how many texts were spoken (the reading thread speaks as well as the
// window thread).
struct ReaderModules {
  static constexpr platform::DesktopSlot kSlot = platform::DesktopSlot::kReaderModules;
  ModuleTable modules;
  std::atomic<ReaderForegroundProc> foregroundCallback{nullptr};
  std::atomic<ReaderCommandProc> commandCallback{nullptr};
  // A relaxed counter: only the count matters, not its ordering against other memory.
  std::atomic<uint64_t> spokenTexts{0};
};

// Looked up from the current desktop on every call, so every wrapper below acts on the calling
// desktop's modules and callbacks.
ReaderModules& Reader() { return platform::Desktop::Current().Get<ReaderModules>(); }

ModuleTable& Modules() { return Reader().modules; }

int RunReaderCommand(const char* name) { return Modules().RunCommand(name); }

}  // namespace

int LoadReaderModules() { return Modules().Load(); }

// Always answers 0, whatever the use count was.
int UnloadReaderModules() {
  Modules().Unload();
  return 0;
}

// The callback is stored before the module is told, so a call triggered by the notice finds it.
// The module learns only presence: passing null stores null and sends SetReaderStatus(0x20001, 0,
// 0).
void SetReaderForegroundCallback(ReaderForegroundProc proc) {
  Reader().foregroundCallback.store(proc);
  SetReaderStatus(kForegroundCallbackStatus, proc != nullptr ? 1 : 0, 0);
}

void SetReaderCommandCallback(ReaderCommandProc proc) {
  Reader().commandCallback.store(proc);
  SetReaderStatus(kCommandCallbackStatus, proc != nullptr ? 1 : 0, 0);
}

int CallReaderForeground(int queryType, int unused) {
  const ReaderForegroundProc proc = Reader().foregroundCallback.load();
  return proc != nullptr ? proc(queryType, unused) : 0;
}

int CallReaderCommand(const char* name) {
  const ReaderCommandProc proc = Reader().commandCallback.load();
  return proc != nullptr ? proc(name) : 0;
}

int SetReaderStatus(int category, int itemOrValue, int value) {
  const auto fn = Modules().Reader<abi::SetStatusFn>(kSetStatus);
  return fn != nullptr ? fn(category, itemOrValue, value) : 0;
}

int GetReaderStatus(int category, int item, int unused) {
  const auto fn = Modules().Reader<abi::GetStatusFn>(kGetStatus);
  return fn != nullptr ? fn(category, item, unused) : 0;
}

int GetVoiceStatus() {
  const auto fn = Modules().Reader<abi::GetVoiceStatusFn>(kGetVoiceStatus);
  return fn != nullptr ? fn() : 0;
}

int SpeakVoiceGuide(const char* text, int mode) {
  // Counted before the entry is checked, so the count rises even when no reader is loaded.
  Reader().spokenTexts.fetch_add(1, std::memory_order_relaxed);
  const auto fn = Modules().Reader<abi::VoiceGuideFn>(kVoiceGuide);
  return fn != nullptr ? fn(text, mode) : 0;
}

int SendReaderCommand(const char* name, int unused1, int unused2) {
  const auto fn = Modules().Reader<abi::CommandFn>(kCommand);
  return fn != nullptr ? fn(name, unused1, unused2) : 0;
}

void SpeakText(const char* text, int mode, int flag) {
  Reader().spokenTexts.fetch_add(1, std::memory_order_relaxed);
  if (const auto fn = Modules().Reader<abi::PlainReadFn>(kPlainRead)) fn(text, mode, flag);
}

void SpeakCharGuide(const char* text, int mode) {
  Reader().spokenTexts.fetch_add(1, std::memory_order_relaxed);
  if (const auto fn = Modules().Reader<abi::CharGuideFn>(kCharGuide)) fn(text, mode);
}

uint64_t SpokenTextCount() { return Reader().spokenTexts.load(std::memory_order_relaxed); }

void StopSpeech() {
  if (const auto fn = Modules().Reader<abi::VoiceResetFn>(kVoiceReset)) fn();
}

int PlayReaderBeep(int kind, int length, int unused) {
  const auto fn = Modules().Reader<abi::BeepFn>(kBeep);
  return fn != nullptr ? fn(kind, length, unused) : 0;
}

int GetReaderVersion() {
  const auto fn = Modules().Reader<abi::GetVersionFn>(kGetVersion);
  return fn != nullptr ? fn() : 0;
}

void ShowBrailleLine(const char* line, int caretByte) {
  if (const auto fn = Modules().Reader<abi::ShowLineFn>(kShowLine)) fn(line, caretByte);
}

// Only checks that the show-line entry is bound; nothing is sent.
bool BrailleLineShown() { return Modules().Reader<abi::ShowLineFn>(kShowLine) != nullptr; }

int SetBrailleCommandFile(const char* path) {
  const auto fn = Modules().Braille<abi::BrailleFileFn>(kSetBrailleCommand);
  return fn != nullptr ? fn(path) : 0;
}

int SetBrailleKeyCommandFile(const char* path) {
  const auto fn = Modules().Braille<abi::BrailleFileFn>(kSetRoundCommand);
  return fn != nullptr ? fn(path) : 0;
}
