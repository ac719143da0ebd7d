/*
 * Starts, finds, talks to and stops two companion programs through named shared mappings and
 * registered window messages. Each companion publishes its window in the first word of a named
 * mapping, which WindowOfMapping reads afresh on every call, so every start, search and close
 * begins with that lookup. StartDictionaryProgram turns the reader's speech switch off while it
 * launches the process, waits for its window to appear minimised, and then gives the switch back.
 * RequestDictionarySearch builds one or two page-file mappings for its request and sends their
 * addresses in a message. The speech server is started with a one-variable environment read from
 * the registry and is closed by a posted close command.
 */
#include "app/companion_programs.h"

#include <cstdio>
#include <cstring>

#include "app/lxr_app.h"
#include "app/main_frame.h"
#include "app/registry_key.h"
#include "app/settings.h"
#include "app/texts.h"
#include "dialogs/product_profile.h"
#include "framework/main_window.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/kernel_objects.h"
#include "platform/menu_window.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/shared_window.h"
#include "platform/sjis.h"
#include "platform/system_info.h"
#include "platform/window.h"
#include "speech/reader_bridge.h"
#include "speech/speech_guide.h"

namespace {

using platform::DWORD;
using platform::HANDLE;
using platform::HWND;
using platform::LPARAM;
using platform::UINT;

// These names are opened or registered by name in every call, so they must be the same ones the
// companion programs create and register; a mismatch only shows as a mapping that cannot be opened
// or a message nobody answers.
constexpr char kDictionaryInfoMapping[] = "GLSXPROCINF";
constexpr char kSpeechServerMapping[] = "OrvoMappingFile";
constexpr char kRequestMapping[] = "LXRGLSXST";
constexpr char kRequestTextMapping[] = "LXRGLSXTXT";
constexpr char kActivationMessage[] = "GLSXCNT_GLSXKEY";
constexpr char kSearchMessage[] = "GLSXCNT_SEARCH";
constexpr char kSearchInputMessage[] = "GLSXCNT_SEARCHINPUT";
// kActivationKind goes as the activation message's wParam; kRequestAnswered is the only reply to a
// search message that RequestDictionarySearch counts as success.
constexpr platform::WPARAM kActivationKind = 1;
constexpr platform::LRESULT kRequestAnswered = 0;

// The dictionary's path is joined to these arguments without quotes, while the speech server's
// form quotes its path and passes the main frame's window as a number after /h.
constexpr char kDictionaryArguments[] = " /APP /MINIMIZE";
constexpr char kSpeechServerCommand[] = "\"%s\" /APP /h%ld";
constexpr char kSpeechServerAppPathKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\ORVO.EXE";
constexpr char kSpeechServerAppPathValue[] = "Path";
// The prefix of the single environment variable the speech server is given; kAppPathSize bounds
// the registry value read into it, terminator included.
constexpr char kEnvironmentPathName[] = "path=";
constexpr int kAppPathSize = 260;

// The reader's speech switch is off while the dictionary program starts.
constexpr int kReaderSwitchOff = 0;

// WaitForInputIdle waits up to 10000 ms; the window is then polled every 100 ms and its minimised
// state every 10 ms, both within one limit of 10 whole seconds; CloseDictionaryProgram pauses 300
// ms after each of its two close steps.
constexpr uint32_t kInputIdleWaitMs = 10000;
constexpr uint32_t kWindowPollMs = 100;
constexpr uint32_t kMinimisePollMs = 10;
constexpr uint32_t kStartLimitSeconds = 10;
constexpr uint32_t kMillisecondsPerSecond = 1000;
constexpr uint32_t kClosePauseMs = 300;

// The request block: five little-endian words.
constexpr size_t kRequestWords = 5;
// 5 words of 4 bytes make a 20-byte block. Word 0 holds the text length, word 1 the text's address
// and word 2 the look-up-word mode; the remaining words stay zero because RequestBlock zeroes the
// view it creates.
constexpr size_t kRequestBytes = kRequestWords * sizeof(uint32_t);
constexpr size_t kRequestLengthWord = 0;
constexpr size_t kRequestTextWord = 1;
constexpr size_t kRequestWordModeWord = 2;
// Bytes the text mapping gets beyond the text and its terminator.
constexpr size_t kTextMappingSlack = 4;

// Whole seconds of the process clock, as the start measures its limit.
uint32_t NowSeconds() { return platform::GetTickCount() / kMillisecondsPerSecond; }

// Seconds are truncated from milliseconds and the test is strictly greater. With start 100, the
// limit passes only once NowSeconds reaches 111, so the real wait is a little over 10 seconds.
bool LimitPassed(uint32_t startSeconds) { return NowSeconds() - startSeconds > kStartLimitSeconds; }

// The first word of a companion's mapping, taken as a window when it is one.
HWND WindowOfMapping(const char* name) {
  // A zero handle means the companion has no mapping, which callers read as it not running.
  const HANDLE mapping = platform::OpenFileMapping(platform::FILE_MAP_READ, 1, name);
  if (mapping == 0) return platform::kNoWindow;
  HWND window = platform::kNoWindow;
  // Size 0 maps the whole mapping. memcpy reads the first word without any alignment requirement,
  // and IsSharedWindow turns a value that is no longer a window into none.
  if (const void* view = platform::MapViewOfFile(mapping, platform::FILE_MAP_READ, 0, 0, 0)) {
    uint32_t first = 0;
    std::memcpy(&first, view, sizeof first);
    if (platform::IsSharedWindow(first)) window = first;
    platform::UnmapViewOfFile(view);
  }
  // The handle is closed whether or not a view could be mapped.
  platform::CloseHandle(mapping);
  return window;
}

// A single-byte character: ASCII or half-width katakana.
bool IsSingleByteCharacter(uint8_t byte) { return byte < 0x80 || (byte >= 0xA1 && byte <= 0xDF); }

// Copies the text whole characters at a time up to its end or a byte that
// starts no character; a lead byte without a following byte is cut too,
// so that the terminator is never taken for a trail byte. The bytes copied.
size_t CopyWholeCharacters(const char* text, char* out) {
  // The output is not terminated here; the caller writes into a zeroed mapping at least one byte
  // longer than the text, so the byte after the copy is already zero. For example, "A", then a
  // lead byte, then the end copies 1 byte and returns 1.
  size_t length = 0;
  while (text[length] != '\0') {
    const uint8_t byte = static_cast<uint8_t>(text[length]);
    if (IsSingleByteCharacter(byte)) {
      out[length] = text[length];
      ++length;
    } else if (platform::IsLeadByte(byte) && text[length + 1] != '\0') {
      out[length] = text[length];
      out[length + 1] = text[length + 1];
      length += 2;
    } else {
      break;
    }
  }
  return length;
}

// Writes little-endian whatever the host's byte order. For example, 0x12345678 at index 1 puts 78
// 56 34 12 into bytes 4 to 7.
void PutWord(void* block, size_t index, uint32_t value) {
  uint8_t* bytes = static_cast<uint8_t*>(block) + index * sizeof(uint32_t);
  for (size_t i = 0; i < sizeof(uint32_t); ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

// A named page-file mapping of this process with its view; both go when
// it goes.
class RequestBlock {
 public:
  // On failure handle_ stays 0 and view_ stays null, so callers test view() before use. The view
  // is zeroed so that unset words and the text terminator read as zero.
  RequestBlock(const char* name, size_t bytes) : bytes_(bytes) {
    handle_ = platform::CreateFileMapping(platform::INVALID_HANDLE_VALUE, nullptr,
                                          platform::PAGE_READWRITE, 0, static_cast<uint32_t>(bytes),
                                          name);
    if (handle_ != 0)
      view_ = platform::MapViewOfFile(handle_, platform::FILE_MAP_ALL_ACCESS, 0, 0, bytes);
    if (view_ != nullptr) std::memset(view_, 0, bytes);
  }
  // Unmaps the view before closing its handle. Copying is deleted so that each handle is closed
  // exactly once.
  ~RequestBlock() {
    if (view_ != nullptr) platform::UnmapViewOfFile(view_);
    if (handle_ != 0) platform::CloseHandle(handle_);
  }
  RequestBlock(const RequestBlock&) = delete;
  RequestBlock& operator=(const RequestBlock&) = delete;

  void* view() const { return view_; }
  size_t bytes() const { return bytes_; }
  // The low 32 bits of the view's address, as the block carries it.
  uint32_t Address() const { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(view_)); }

 private:
  size_t bytes_;
  HANDLE handle_ = 0;
  void* view_ = nullptr;
};

// The window passed to the companions with a search request and on the speech server's command
// line; none when the program has no main window.
HWND MainFrameWindow() {
  framework::CWnd* main = framework::AfxGetMainWnd();
  return main != nullptr ? main->m_hWnd : platform::kNoWindow;
}

// Waits for the started program's window and for it to be minimised, all
// within the limit counted from when the program became idle. The window,
// or none.
HWND AwaitDictionaryWindow(HANDLE process) {
  // Both loops measure from this one start. The first ends early if the process handle signals,
  // meaning the process has ended; the second gives up once the window stops being a window.
  const uint32_t start = NowSeconds();
  HWND window = GetDictionaryWindow();
  while (window == platform::kNoWindow) {
    if (platform::WaitForSingleObject(process, kWindowPollMs) == platform::WAIT_OBJECT_0) break;
    if (LimitPassed(start)) break;
    window = GetDictionaryWindow();
  }
  if (window == platform::kNoWindow) return window;
  while (!platform::IsSharedWindowIconic(window)) {
    if (!platform::IsSharedWindow(window) || LimitPassed(start)) return platform::kNoWindow;
    platform::Sleep(kMinimisePollMs);
  }
  return window;
}

}  // namespace

// Nothing is cached: each call opens the mapping again, so a companion that restarted is found
// under its new window.
HWND GetDictionaryWindow() { return WindowOfMapping(kDictionaryInfoMapping); }

bool IsDictionaryRunning() { return platform::IsSharedWindow(GetDictionaryWindow()); }

// Returns 1 when the window exists and the message was sent, 0 otherwise; inactive travels as
// lParam.
int NotifyDictionaryActivation(LPARAM inactive) {
  const HWND window = GetDictionaryWindow();
  if (!platform::IsSharedWindow(window)) return 0;
  platform::SendSharedMessage(window, platform::RegisterWindowMessage(kActivationMessage),
                              kActivationKind, inactive);
  return 1;
}

// An empty or null path returns 0 and starts nothing. A running dictionary is only told to
// activate, and 1 is returned.
int StartDictionaryProgram(const char* path) {
  if (path == nullptr || *path == '\0') return 0;
  if (IsDictionaryRunning()) {
    NotifyDictionaryActivation(kDictionaryOwnerActive);
    return 1;
  }
  // The value SetReaderStatus returns here is written back after the start, whether CreateProcess
  // succeeded or not.
  const int speech =
      SetReaderStatus(kReaderSpeechSwitch.category, kReaderSpeechSwitch.item, kReaderSwitchOff);
  // A std::string supplies CreateProcess with a writable command-line buffer through data().
  std::string commandLine = std::string(path) + kDictionaryArguments;
  platform::STARTUPINFO startup;
  platform::GetStartupInfo(&startup);
  platform::PROCESS_INFORMATION process;
  HWND window = platform::kNoWindow;
  if (platform::CreateProcess(nullptr, commandLine.data(), nullptr, nullptr, 0, 0, nullptr, nullptr,
                              &startup, &process)) {
    // A window is sought only when the process became idle within the wait; otherwise window stays
    // none and 0 is returned.
    if (platform::WaitForInputIdle(process.hProcess, kInputIdleWaitMs) == platform::WAIT_OBJECT_0)
      window = AwaitDictionaryWindow(process.hProcess);
    platform::CloseHandle(process.hThread);
    platform::CloseHandle(process.hProcess);
  }
  SetReaderStatus(kReaderSpeechSwitch.category, kReaderSpeechSwitch.item, speech);
  if (!platform::IsSharedWindow(window)) return 0;
  NotifyDictionaryActivation(kDictionaryOwnerActive);
  return 1;
}

// Starts the dictionary if needed, then builds the request. kDictionarySearchInput sends the
// zeroed request block alone with the search-input message; any other mode copies the text into a
// second mapping and sends the search message. For example, "ab" gives a 7-byte text block, 2
// bytes copied and a length word of 3. Both blocks are released when the function returns, after
// the send has completed.
bool RequestDictionarySearch(const char* path, int mode, const char* text) {
  if (!StartDictionaryProgram(path)) return false;
  const HWND window = GetDictionaryWindow();
  if (window == platform::kNoWindow) return false;
  RequestBlock request(kRequestMapping, kRequestBytes);
  if (request.view() == nullptr) return false;
  // The mode word is 1 only for kDictionaryLookUpWord.
  PutWord(request.view(), kRequestWordModeWord, mode == kDictionaryLookUpWord ? 1 : 0);
  const char* message = kSearchInputMessage;
  std::unique_ptr<RequestBlock> textBlock;
  if (mode != kDictionarySearchInput) {
    // A null text is sent as the empty string, whose length word is 1.
    const char* word = text != nullptr ? text : "";
    const size_t length = std::strlen(word) + 1;
    textBlock = std::make_unique<RequestBlock>(kRequestTextMapping, length + kTextMappingSlack);
    if (textBlock->view() == nullptr) return false;
    const size_t copied = CopyWholeCharacters(word, static_cast<char*>(textBlock->view()));
    // The length counts only what CopyWholeCharacters kept, plus its terminator, so a cut
    // character is not counted.
    PutWord(request.view(), kRequestLengthWord, static_cast<uint32_t>(copied + 1));
    PutWord(request.view(), kRequestTextWord, textBlock->Address());
    message = kSearchMessage;
  }
  const platform::LRESULT answer = platform::SendSharedMessage(
      window, platform::RegisterWindowMessage(message), request.Address(), MainFrameWindow());
  return answer == kRequestAnswered;
}

// Clears the window's style and sends a key press, then posts a close command with lParam -1,
// pausing after each step, and finally stops this program's speech.
void CloseDictionaryProgram() {
  if (!IsDictionaryRunning()) return;
  const HWND window = GetDictionaryWindow();
  if (!platform::IsSharedWindow(window)) return;
  platform::SetSharedWindowLong(window, platform::GWL_STYLE, 0);
  platform::SendSharedMessage(window, platform::WM_KEYDOWN, 0, 0);
  platform::Sleep(kClosePauseMs);
  platform::PostSharedMessage(window, platform::WM_SYSCOMMAND, platform::SC_CLOSE, -1);
  platform::Sleep(kClosePauseMs);
  StopSpeech();
}

// path is in and out: it is searched for only when empty, so a path already given is kept as it
// is. The result tells whether it is non-empty afterwards.
bool FindSpeechServerPath(char* path) {
  if (path[0] == '\0') CProductPathFinder().FindSpeechServerPath(path);
  return path[0] != '\0';
}

// Running means only that the server's mapping exists; whether its window is valid is not checked
// here.
bool IsSpeechServerRunning() {
  const HANDLE mapping =
      platform::OpenFileMapping(platform::FILE_MAP_READ, 1, kSpeechServerMapping);
  if (mapping == 0) return false;
  platform::CloseHandle(mapping);
  return true;
}

HWND GetSpeechServerWindow() { return WindowOfMapping(kSpeechServerMapping); }

// The path is looked up first, so a caller gets it filled in even when the server is already
// running and nothing is started.
bool StartSpeechServer(char* path) {
  if (!FindSpeechServerPath(path)) return false;
  if (IsSpeechServerRunning()) return true;
  CRegistryKey key(platform::HKEY_LOCAL_MACHINE);
  if (!key.Open(kSpeechServerAppPathKey, nullptr, platform::KEY_READ)) return false;
  char searchPath[kAppPathSize] = {};
  // A value that cannot be read, or reads as zero length, fails the start.
  if (key.QueryString(kSpeechServerAppPathValue, searchPath, sizeof searchPath) <= 0) return false;
  key.Close();
  // One variable, then the empty string that ends the block.
  std::string environment = std::string(kEnvironmentPathName) + searchPath;
  // Joining the strings drops the registry value's terminator, so two NULs follow: one ends the
  // variable and one ends the block.
  environment.append(2, '\0');
  char commandLine[platform::MAX_PATH * 2] = {};
  // snprintf cuts a command line longer than MAX_PATH * 2 - 1 characters.
  std::snprintf(commandLine, sizeof commandLine, kSpeechServerCommand, path,
                static_cast<long>(MainFrameWindow()));
  platform::STARTUPINFO startup;
  platform::GetStartupInfo(&startup);
  platform::PROCESS_INFORMATION process;
  if (!platform::CreateProcess(nullptr, commandLine, nullptr, nullptr, 0, 0, environment.data(),
                               nullptr, &startup, &process)) {
    return false;
  }
  platform::CloseHandle(process.hThread);
  platform::CloseHandle(process.hProcess);
  return true;
}

// Only posts the close command and returns; it neither waits for the server to end nor checks that
// it did.
void CloseSpeechServer() {
  if (!IsSpeechServerRunning()) return;
  const HWND window = GetSpeechServerWindow();
  if (platform::IsSharedWindow(window))
    platform::PostSharedMessage(window, platform::WM_SYSCOMMAND, platform::SC_CLOSE, -1);
}
