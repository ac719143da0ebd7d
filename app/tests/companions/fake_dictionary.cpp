// A dictionary program for the tests: it shares its main window, names it
// in its mapping, minimises itself when asked on its command line, and
// notes in the log the test names (FAKE_COMPANION_LOG) what it was given
// and asked, reading each request's blocks by their names. Close ends it.
// FAKE_DICTIONARY_BEHAVIOUR "exit" ends it at once; "stay-normal" never
// minimises it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "platform/dialog.h"
#include "platform/kernel_objects.h"
#include "platform/menu_window.h"
#include "platform/placement.h"
#include "platform/shared_window.h"
#include "platform/window.h"

namespace {

using namespace platform;

// The info block carries this program's window handle to the word processor. The request block
// holds five 32-bit words, and the text block holds the bytes of the word to look up.
constexpr char kInfoMapping[] = "GLSXPROCINF";
constexpr char kRequestMapping[] = "LXRGLSXST";
constexpr char kTextMapping[] = "LXRGLSXTXT";
constexpr size_t kRequestWords = 5;
// Returned from the window procedure to the sender: 0 once a request is logged, 1 when a block
// cannot be opened.
constexpr LRESULT kAnswered = 0;
constexpr LRESULT kRefused = 1;

// Set by RegisterWindowMessage in main and zero until then. DictionaryProc compares them before
// its switch because their values are only known at run time.
UINT activationMessage = 0;
UINT searchMessage = 0;
UINT searchInputMessage = 0;

// Without the variable nothing is logged. Each line is appended by reopening the file, so lines
// written before a kill survive.
void Log(const std::string& line) {
  const char* path = std::getenv("FAKE_COMPANION_LOG");
  if (path == nullptr) return;
  std::ofstream(path, std::ios::app) << line << '\n';
}

// Two upper-case digits per byte; the four-byte buffer holds them and snprintf's terminator. The
// bytes 61 62 give "6162".
std::string Hex(const uint8_t* bytes, size_t count) {
  std::string text;
  char hex[4];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
    text += hex;
  }
  return text;
}

// A shared block opened by its name, mapped for reading while it lives.
class NamedBlock {
 public:
  // Size 0 maps the whole block. When the block does not exist, handle_ is 0 and bytes() is null,
  // which AnswerRequest treats as a refusal.
  explicit NamedBlock(const char* name)
      : handle_(OpenFileMapping(FILE_MAP_READ, 0, name)),
        view_(handle_ != 0 ? MapViewOfFile(handle_, FILE_MAP_READ, 0, 0, 0) : nullptr) {}
  ~NamedBlock() {
    if (view_ != nullptr) UnmapViewOfFile(view_);
    if (handle_ != 0) CloseHandle(handle_);
  }
  const uint8_t* bytes() const { return static_cast<const uint8_t*>(view_); }

 private:
  HANDLE handle_;
  void* view_;
};

// Little-endian word at byte index*4: the bytes 04 00 00 00 give 4.
uint32_t Word(const uint8_t* block, size_t index) {
  uint32_t value = 0;
  for (size_t i = 0; i < sizeof value; ++i) value |= uint32_t{block[index * 4 + i]} << (8 * i);
  return value;
}

LRESULT AnswerRequest(const char* kind) {
  NamedBlock request(kRequestMapping);
  if (request.bytes() == nullptr) return kRefused;
  std::string line = std::string(kind) + " words";
  for (size_t i = 0; i < kRequestWords; ++i) {
    const uint32_t word = Word(request.bytes(), i);
    // The text's address is the sender's own: only whether there is one.
    line += " " + (i == 1 ? std::string(word != 0 ? "address" : "0") : std::to_string(word));
  }
  // Word 0 is the text's length including its terminator. For 4 over 61 62 63 00, the first three
  // bytes are logged as "text 616263", and the zero last byte adds "ended". With length 0 the text
  // block is never opened.
  const uint32_t length = Word(request.bytes(), 0);
  if (length > 0) {
    NamedBlock text(kTextMapping);
    if (text.bytes() == nullptr) return kRefused;
    line += " text " + Hex(text.bytes(), length - 1);
    line += text.bytes()[length - 1] == 0 ? " ended" : " unended";
  }
  Log(line);
  return kAnswered;
}

LRESULT DictionaryProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == activationMessage) {
    Log("activation " + std::to_string(wParam) + " " + std::to_string(lParam));
    return 0;
  }
  if (message == searchMessage) return AnswerRequest("search");
  if (message == searchInputMessage) return AnswerRequest("search-input");
  switch (message) {
    case WM_KEYDOWN:
      Log("keydown");
      return 0;
    case WM_SYSCOMMAND:
      // SC_ values need the low four bits masked off. The style is logged as it stands at close
      // time; the window is then destroyed and the loop in main is told to end.
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        Log("close style " + std::to_string(GetWindowLong(window, GWL_STYLE)));
        DestroyWindow(window);
        PostQuitMessage(0);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  // Written first, so the test can end this process even if it fails later.
  Log("pid " + std::to_string(getpid()));
  std::string arguments = "arguments";
  bool minimise = false;
  for (int i = 1; i < argc; ++i) {
    arguments += std::string(" ") + argv[i];
    if (std::strcmp(argv[i], "/MINIMIZE") == 0) minimise = true;
  }
  Log(arguments);
  const char* behaviour = std::getenv("FAKE_DICTIONARY_BEHAVIOUR");
  const std::string wanted = behaviour != nullptr ? behaviour : "";
  // Ends after logging its arguments, before any window exists.
  if (wanted == "exit") return 0;
  if (wanted == "stay-normal") minimise = false;

  activationMessage = RegisterWindowMessage("GLSXCNT_GLSXKEY");
  searchMessage = RegisterWindowMessage("GLSXCNT_SEARCH");
  searchInputMessage = RegisterWindowMessage("GLSXCNT_SEARCHINPUT");
  WNDCLASS windowClass{};
  windowClass.lpfnWndProc = DictionaryProc;
  windowClass.lpszClassName = "FakeDictionary";
  RegisterClass(windowClass);
  const HWND window = CreateWindowEx(0, "FakeDictionary", "Dictionary", WS_OVERLAPPEDWINDOW, 0, 0,
                                     320, 200, kNoWindow, 0, nullptr);
  // Kept until main returns, so the window stays shared while the loop runs.
  const std::unique_ptr<SharedWindow> shared = SharedWindow::Share(window);
  if (minimise) ShowWindow(window, SW_MINIMIZE);
  // Names the window for the word processor; the handle is copied in raw, and the block stays open
  // until the loop ends.
  const HANDLE info = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        sizeof(uint32_t), kInfoMapping);
  if (void* view = MapViewOfFile(info, FILE_MAP_WRITE, 0, 0, sizeof(uint32_t))) {
    std::memcpy(view, &window, sizeof window);
    UnmapViewOfFile(view);
  }
  MSG msg;
  while (GetMessage(&msg, kNoWindow, 0, 0) > 0) DispatchMessage(&msg);
  CloseHandle(info);
  Log("ended");
  return 0;
}
