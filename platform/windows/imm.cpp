/*
 * Emulates the IMM32 input-context calls and the installed input method's side of them. State
 * lives in one ContextTable per desktop under one mutex. Each thread has a lazily made default
 * context, and explicit associations override it. Applications read and set a context's open
 * status, composition, candidate lists, forms and font. The input method pushes changes through
 * UpdateComposition, SendCompositionResult, EndComposition and SetCandidateList: each updates the
 * context under the lock, then sends WM_IME_* messages to the context's user window after
 * releasing it. The key helpers decide which context a window's keys go to, and DefImeMessage does
 * the default handling, posting results as WM_IME_CHAR.
 */
#include "platform/imm.h"

#include <array>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "platform/desktop.h"
#include "platform/input.h"
#include "platform/input_method.h"
#include "platform/input_reading.h"
#include "platform/sjis.h"
#include "platform/wide_char.h"
#include "platform/window.h"
#include "platform/window_message.h"

namespace platform {

namespace {

struct InputContext {
  bool open = false;
  // The window typing into it, else the first that asked for it while
  // none did: the one told of its changes.
  HWND user = kNoWindow;
  // True from the first UpdateComposition until EndComposition; it makes WM_IME_STARTCOMPOSITION
  // go out once per composition.
  bool composing = false;
  Composition composition;
  // The last committed text, readable through GCS_RESULTSTR until the next composition update
  // clears it.
  std::string result;
  std::string resultReading;
  // One slot per candidate list index; an empty slot means that list is closed.
  std::array<std::optional<CandidateList>, kCandidateLists> candidates;
  COMPOSITIONFORM compositionForm;
  std::array<CANDIDATEFORM, kCandidateLists> candidateForms{};
  LOGFONTA font;
  // Recorded by RememberProcessedKey and answered by ImmGetVirtualKey.
  uint8_t processedKey = 0;
  // Whether the window last given the keyboard lets the input method show
  // the composition (WM_IME_SETCONTEXT's ISC_SHOWUICOMPOSITIONWINDOW, kept
  // as that window hands it to DefWindowProc).
  bool showsComposition = true;
};

// Contexts belong to the desktop: a window of any thread may be given one.
// Each thread has a default context that every window of the thread
// types through unless it is associated with another, as the input
// method's open status follows the user from the main window into a
// dialog; it goes with the last window of the thread that used it.
struct ContextTable {
  static constexpr DesktopSlot kSlot = DesktopSlot::kInputContexts;
  std::mutex mutex;
  // Handles count up from 1 and are never reused.
  HIMC next = 1;
  std::map<HIMC, InputContext> contexts;
  struct ThreadContext {
    HIMC context = kNoInputContext;
    std::set<HWND> windows;
  };
  // Keyed by thread id. The windows set records each window that used the default, so the context
  // can go with the last of them.
  std::map<DWORD, ThreadContext> threadDefaults;
  // A window's association where it is not its thread's default
  // (kNoInputContext: none).
  std::map<HWND, HIMC> associated;

  // The caller holds mutex.
  HIMC Create() {
    const HIMC handle = next++;
    contexts.emplace(handle, InputContext{});
    return handle;
  }

  // Makes the thread's default on its first use and records the window as one of its users.
  HIMC DefaultOf(HWND window) {
    const auto [found, made] =
        threadDefaults.try_emplace(GetWindowThreadProcessId(window, nullptr));
    if (made) found->second.context = Create();
    found->second.windows.insert(window);
    return found->second.context;
  }

  // The thread's default when it has one, without making it.
  HIMC ExistingDefaultOf(HWND window) const {
    const auto found = threadDefaults.find(GetWindowThreadProcessId(window, nullptr));
    return found == threadDefaults.end() ? kNoInputContext : found->second.context;
  }

  bool IsDefault(HIMC context) const {
    for (const auto& [thread, entry] : threadDefaults)
      if (entry.context == context) return true;
    return false;
  }

  // An association wins even when it is kNoInputContext: such a window has no context and does not
  // fall back to its thread's default.
  HIMC ContextOf(HWND window) {
    const auto found = associated.find(window);
    if (found != associated.end()) return found->second;
    return DefaultOf(window);
  }

  // Associations to the context become kNoInputContext rather than being erased, so those windows
  // keep having no context instead of falling back to the default.
  void Forget(HIMC context) {
    contexts.erase(context);
    for (auto& [window, handle] : associated)
      if (handle == context) handle = kNoInputContext;
  }

  // The window no longer uses its thread's default: the last one to go
  // takes the context with it.
  void ReleaseDefault(HWND window) {
    // Only the thread entry that held the window is touched, and the loop returns after erasing,
    // since the erased iterator cannot be advanced.
    for (auto entry = threadDefaults.begin(); entry != threadDefaults.end(); ++entry) {
      if (entry->second.windows.erase(window) == 0 || !entry->second.windows.empty()) continue;
      Forget(entry->second.context);
      threadDefaults.erase(entry);
      return;
    }
  }
};

ContextTable& Table() { return Desktop::Current().Get<ContextTable>(); }

// The input method installed on the desktop, if any.
struct InstalledMethod {
  static constexpr DesktopSlot kSlot = DesktopSlot::kInputMethod;
  static constexpr bool kInherited = true;
  std::atomic<InputMethod*> method{nullptr};
};

InputMethod* Installed() { return Desktop::Current().Get<InstalledMethod>().method.load(); }

// Runs `read` on the context under the lock; `otherwise` without one.
template <typename T, typename F>
T WithContext(HIMC context, T otherwise, F read) {
  std::lock_guard lock(Table().mutex);
  const auto found = Table().contexts.find(context);
  if (found == Table().contexts.end()) return otherwise;
  return read(found->second);
}

// Zero bytes asks for the size needed. Otherwise as much as fits is copied and that count
// returned: 10 bytes into a 4-byte buffer copies and answers 4.
int32_t CopyPart(const void* data, size_t size, void* buffer, DWORD bytes) {
  if (bytes == 0) return static_cast<int32_t>(size);
  const size_t copied = std::min<size_t>(size, bytes);
  if (copied > 0) std::memcpy(buffer, data, copied);
  return static_cast<int32_t>(copied);
}

template <typename T>
int32_t CopyVector(const std::vector<T>& part, void* buffer, DWORD bytes) {
  // Sizes are in bytes: three DWORD clauses count as 12.
  return CopyPart(part.data(), part.size() * sizeof(T), buffer, bytes);
}

// Lays out a CANDIDATELIST: six header DWORDs (size, style, count, selection, page start, page
// size), then one offset per entry, then the NUL-terminated entries. With a header of H bytes and
// entries "ab" and "c", the offsets are H+8 and H+11 and the size is H+13.
std::vector<uint8_t> CandidateBlock(const CandidateList& list) {
  const DWORD count = static_cast<DWORD>(list.entries.size());
  DWORD size = kCandidateListHeaderBytes + count * sizeof(DWORD);
  std::vector<DWORD> offsets;
  for (const std::string& entry : list.entries) {
    offsets.push_back(size);
    size += static_cast<DWORD>(entry.size() + 1);
  }
  // The zero fill supplies each entry's terminator.
  std::vector<uint8_t> block(size, 0);
  const DWORD header[] = {size,           IME_CAND_READ,  count,
                          list.selection, list.pageStart, list.pageSize};
  std::memcpy(block.data(), header, sizeof(header));
  if (count > 0) std::memcpy(block.data() + sizeof(header), offsets.data(), count * sizeof(DWORD));
  for (DWORD i = 0; i < count; ++i)
    std::memcpy(block.data() + offsets[i], list.entries[i].data(), list.entries[i].size());
  return block;
}

// The last character of a CP932 text as WM_IME_COMPOSITION's wParam.
WPARAM LastCharacter(const std::string& text) {
  WPARAM last = 0;
  // Steps by character length, so a double-byte character gives its whole code. Empty text gives
  // 0.
  for (size_t at = 0; at < text.size(); at += CharLengthAt(text, at)) last = CharCodeAt(text, at);
  return last;
}

// The part of a RECONVERTSTRING block to convert; nullopt when the
// block's text or that part lies outside it.
std::optional<std::string> ReconversionPart(const void* block, DWORD bytes) {
  RECONVERTSTRING header;
  if (block == nullptr || bytes < sizeof(header)) return std::nullopt;
  std::memcpy(&header, block, sizeof(header));
  // Sums are taken in 64 bits so that two large DWORDs cannot wrap round and slip past the checks.
  const uint64_t textEnd = uint64_t{header.dwStrOffset} + header.dwStrLen;
  const uint64_t partEnd = uint64_t{header.dwCompStrOffset} + header.dwCompStrLen;
  // The part's offset is relative to the text, so the part must end within dwStrLen.
  if (header.dwSize > bytes || header.dwStrOffset < sizeof(header) || textEnd > header.dwSize ||
      partEnd > header.dwStrLen)
    return std::nullopt;
  const char* text = static_cast<const char*>(block) + header.dwStrOffset;
  return std::string(text + header.dwCompStrOffset, header.dwCompStrLen);
}

// The part of a window's RECONVERTSTRING answer to convert, in CP932;
// nullopt when the block's text or that part lies outside it.
std::optional<std::string> OfferedPart(const std::vector<uint8_t>& block) {
  RECONVERTSTRING header;
  if (block.size() < sizeof(header)) return std::nullopt;
  std::memcpy(&header, block.data(), sizeof(header));
  // In this wide block the lengths count WCHARs while the offsets count bytes, so the lengths are
  // scaled to bytes before the bounds checks.
  const uint64_t textEnd = uint64_t{header.dwStrOffset} + uint64_t{header.dwStrLen} * sizeof(WCHAR);
  const uint64_t partEnd =
      uint64_t{header.dwCompStrOffset} + uint64_t{header.dwCompStrLen} * sizeof(WCHAR);
  // An empty part, a part outside the text, or an odd offset into the text is refused.
  if (header.dwCompStrLen == 0 || header.dwStrOffset < sizeof(header) || textEnd > block.size() ||
      partEnd > uint64_t{header.dwStrLen} * sizeof(WCHAR) ||
      header.dwCompStrOffset % sizeof(WCHAR) != 0)
    return std::nullopt;
  std::u16string part(header.dwCompStrLen, u'\0');
  std::memcpy(part.data(), block.data() + header.dwStrOffset + header.dwCompStrOffset,
              part.size() * sizeof(WCHAR));
  const auto units = static_cast<int>(part.size());
  // The first call only measures the converted length; the second fills it.
  const int bytes =
      WideCharToMultiByte(CP_ACP, 0, part.data(), units, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::nullopt;
  std::string text(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, part.data(), units, text.data(), bytes, nullptr, nullptr);
  return text;
}

}  // namespace

HIMC ImmCreateContext() {
  std::lock_guard lock(Table().mutex);
  return Table().Create();
}

// A thread's default cannot be destroyed. Windows associated with a destroyed context are left
// with none.
bool ImmDestroyContext(HIMC context) {
  ContextTable& table = Table();
  std::lock_guard lock(table.mutex);
  if (!table.contexts.contains(context) || table.IsDefault(context)) return false;
  table.Forget(context);
  return true;
}

HIMC ImmGetContext(HWND window) {
  if (!IsWindow(window)) return kNoInputContext;
  // A window that only looks at the context (the main window closing the
  // input method around a dialog) must not draw away the composition of
  // the window typing into it: what that composition commits goes there.
  const bool typing = GetFocus() == window;
  // The lock is dropped between reading the user and changing it, so IsWindow runs unlocked.
  ContextTable& table = Table();
  HWND user = kNoWindow;
  HIMC context = kNoInputContext;
  {
    std::lock_guard lock(table.mutex);
    context = table.ContextOf(window);
    // The window is associated with no context.
    if (context == kNoInputContext) return context;
    user = table.contexts[context].user;
  }
  // The window becomes the user when it has the focus, already is the user, or the recorded user
  // no longer exists (as at first, when it is kNoWindow).
  if (typing || user == window || !IsWindow(user)) {
    std::lock_guard lock(table.mutex);
    table.contexts[context].user = window;
  }
  return context;
}

// There is nothing to release; this only reports whether both the window and the context exist.
bool ImmReleaseContext(HWND window, HIMC context) {
  std::lock_guard lock(Table().mutex);
  return IsWindow(window) && Table().contexts.contains(context);
}

// Answers the previous context, which can make the thread's default as a side effect. Associating
// kNoInputContext leaves the window with none, not with its default.
HIMC ImmAssociateContext(HWND window, HIMC context) {
  if (!IsWindow(window)) return kNoInputContext;
  ContextTable& table = Table();
  std::lock_guard lock(table.mutex);
  if (context != kNoInputContext && !table.contexts.contains(context)) return kNoInputContext;
  const HIMC previous = table.ContextOf(window);
  table.associated[window] = context;
  return previous;
}

bool ImmGetOpenStatus(HIMC context) {
  std::lock_guard lock(Table().mutex);
  const auto found = Table().contexts.find(context);
  return found != Table().contexts.end() && found->second.open;
}

bool ImmSetOpenStatus(HIMC context, bool open) {
  HWND told = kNoWindow;
  {
    std::lock_guard lock(Table().mutex);
    const auto found = Table().contexts.find(context);
    if (found == Table().contexts.end()) return false;
    // Setting the status it already has succeeds without telling anyone.
    if (found->second.open == open) return true;
    found->second.open = open;
    told = found->second.user;
  }
  InputMethod* method = Installed();
  // The method hears of the close before the window is notified.
  if (!open && method != nullptr) method->Closed(context);
  // Told outside the lock: the window may ask the context again.
  if (IsWindow(told)) SendMessage(told, WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0);
  ReportInputState(false);
  return true;
}

int32_t ImmGetCompositionStringA(HIMC context, DWORD index, void* buffer, DWORD bytes) {
  // An unknown context gives IMM_ERROR_NODATA and an unknown index IMM_ERROR_GENERAL. The cursor
  // position and delta start are returned as values, and the buffer is ignored for them.
  return WithContext<int32_t>(context, IMM_ERROR_NODATA, [&](const InputContext& c) -> int32_t {
    const Composition& comp = c.composition;
    switch (index) {
      case GCS_COMPREADSTR:
        return CopyPart(comp.reading.data(), comp.reading.size(), buffer, bytes);
      case GCS_COMPREADATTR:
        return CopyVector(comp.readingAttributes, buffer, bytes);
      case GCS_COMPREADCLAUSE:
        return CopyVector(comp.readingClauses, buffer, bytes);
      case GCS_COMPSTR:
        return CopyPart(comp.text.data(), comp.text.size(), buffer, bytes);
      case GCS_COMPATTR:
        return CopyVector(comp.attributes, buffer, bytes);
      case GCS_COMPCLAUSE:
        return CopyVector(comp.clauses, buffer, bytes);
      case GCS_CURSORPOS:
        return static_cast<int32_t>(comp.cursor);
      case GCS_DELTASTART:
        return static_cast<int32_t>(comp.deltaStart);
      case GCS_RESULTSTR:
        return CopyPart(c.result.data(), c.result.size(), buffer, bytes);
      case GCS_RESULTREADSTR:
        return CopyPart(c.resultReading.data(), c.resultReading.size(), buffer, bytes);
      default:
        return IMM_ERROR_GENERAL;
    }
  });
}

bool ImmSetCompositionStringA(HIMC context, DWORD index, const void* composition,
                              DWORD compositionBytes, const void* reading, DWORD readingBytes) {
  InputMethod* method = Installed();
  // Needs an installed method and a known context; the context is checked under the lock, but the
  // method is called without it.
  if (method == nullptr || !WithContext(context, false, [](const InputContext&) { return true; }))
    return false;
  // For reconversion the composition argument is a RECONVERTSTRING block: only its chosen part
  // reaches the method, and the reading is not passed.
  if (index == SCS_QUERYRECONVERTSTRING || index == SCS_SETRECONVERTSTRING) {
    const std::optional<std::string> part = ReconversionPart(composition, compositionBytes);
    return part && method->SetCompositionString(context, index, *part, std::string());
  }
  // A null pointer gives an empty string whatever the size.
  const auto text = [](const void* data, DWORD size) {
    return data == nullptr ? std::string() : std::string(static_cast<const char*>(data), size);
  };
  return method->SetCompositionString(context, index, text(composition, compositionBytes),
                                      text(reading, readingBytes));
}

bool ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD value) {
  InputMethod* method = Installed();
  if (method == nullptr || !WithContext(context, false, [](const InputContext&) { return true; }))
    return false;
  return method->Notify(context, action, index, value);
}

// Zero bytes asks for the size. A buffer too small, a null list, a closed list or an index out of
// range gives 0.
DWORD ImmGetCandidateListA(HIMC context, DWORD index, CANDIDATELIST* list, DWORD bytes) {
  if (index >= kCandidateLists) return 0;
  return WithContext<DWORD>(context, 0, [&](const InputContext& c) -> DWORD {
    if (!c.candidates[index]) return 0;
    const std::vector<uint8_t> block = CandidateBlock(*c.candidates[index]);
    if (bytes == 0) return static_cast<DWORD>(block.size());
    if (bytes < block.size() || list == nullptr) return 0;
    std::memcpy(list, block.data(), block.size());
    return static_cast<DWORD>(block.size());
  });
}

bool ImmSetCompositionWindow(HIMC context, const COMPOSITIONFORM* form) {
  if (form == nullptr) return false;
  return WithContext(context, false, [&](InputContext& c) {
    c.compositionForm = *form;
    return true;
  });
}

bool ImmGetCompositionWindow(HIMC context, COMPOSITIONFORM* form) {
  if (form == nullptr) return false;
  return WithContext(context, false, [&](const InputContext& c) {
    *form = c.compositionForm;
    return true;
  });
}

bool ImmSetCompositionFontA(HIMC context, const LOGFONTA* font) {
  if (font == nullptr) return false;
  return WithContext(context, false, [&](InputContext& c) {
    c.font = *font;
    return true;
  });
}

bool ImmGetCompositionFontA(HIMC context, LOGFONTA* font) {
  if (font == nullptr) return false;
  return WithContext(context, false, [&](const InputContext& c) {
    *font = c.font;
    return true;
  });
}

bool ImmSetCandidateWindow(HIMC context, const CANDIDATEFORM* form) {
  if (form == nullptr || form->dwIndex >= kCandidateLists) return false;
  return WithContext(context, false, [&](InputContext& c) {
    c.candidateForms[form->dwIndex] = *form;
    return true;
  });
}

bool ImmGetCandidateWindow(HIMC context, DWORD index, CANDIDATEFORM* form) {
  if (form == nullptr || index >= kCandidateLists) return false;
  return WithContext(context, false, [&](const InputContext& c) {
    *form = c.candidateForms[index];
    return true;
  });
}

// Goes through ImmGetContext, so asking can make the window the context's user.
UINT ImmGetVirtualKey(HWND window) {
  const HIMC context = ImmGetContext(window);
  return WithContext<UINT>(context, 0, [](const InputContext& c) { return c.processedKey; });
}

// ---- The input method's side ------------------------------------------------

void InstallInputMethod(InputMethod* method) {
  Desktop::Current().Own<InstalledMethod>().method.store(method);
}
InputMethod* InstalledInputMethod() { return Installed(); }

HWND ContextWindow(HIMC context) {
  return WithContext<HWND>(context, kNoWindow, [](const InputContext& c) { return c.user; });
}

// The first update after an end sends WM_IME_STARTCOMPOSITION before WM_IME_COMPOSITION. The last
// result is cleared, so GCS_RESULTSTR reads empty while composing. Messages go out after the lock
// is released, because the window reads the context back.
void UpdateComposition(HIMC context, const Composition& composition, DWORD changed) {
  bool starts = false;
  const HWND window = WithContext<HWND>(context, kNoWindow, [&](InputContext& c) {
    starts = !c.composing;
    c.composing = true;
    c.composition = composition;
    c.result.clear();
    c.resultReading.clear();
    return c.user;
  });
  if (!IsWindow(window)) return;
  if (starts) SendMessage(window, WM_IME_STARTCOMPOSITION, 0, 0);
  SendMessage(window, WM_IME_COMPOSITION, LastCharacter(composition.text),
              static_cast<LPARAM>(changed));
}

// Clears the composition but leaves it running: only EndComposition sends WM_IME_ENDCOMPOSITION.
void SendCompositionResult(HIMC context, const std::string& result, const std::string& reading) {
  const HWND window = WithContext<HWND>(context, kNoWindow, [&](InputContext& c) {
    c.composition = Composition{};
    c.result = result;
    c.resultReading = reading;
    return c.user;
  });
  if (!IsWindow(window)) return;
  SendMessage(window, WM_IME_COMPOSITION, LastCharacter(result),
              static_cast<LPARAM>(GCS_RESULTSTR | GCS_RESULTREADSTR));
}

// Sends WM_IME_ENDCOMPOSITION only if a composition ran, so a second call says nothing.
void EndComposition(HIMC context) {
  bool ran = false;
  const HWND window = WithContext<HWND>(context, kNoWindow, [&](InputContext& c) {
    ran = c.composing;
    c.composing = false;
    c.composition = Composition{};
    return c.user;
  });
  if (ran && IsWindow(window)) SendMessage(window, WM_IME_ENDCOMPOSITION, 0, 0);
}

void SetCandidateList(HIMC context, DWORD index, const std::optional<CandidateList>& list) {
  if (index >= kCandidateLists) return;
  WPARAM code = 0;
  const HWND window = WithContext<HWND>(context, kNoWindow, [&](InputContext& c) {
    const bool wasOpen = c.candidates[index].has_value();
    // Closed to open sends IMN_OPENCANDIDATE, open to open IMN_CHANGECANDIDATE, open to closed
    // IMN_CLOSECANDIDATE, and closed to closed nothing.
    code = list ? (wasOpen ? IMN_CHANGECANDIDATE : IMN_OPENCANDIDATE)
                : (wasOpen ? IMN_CLOSECANDIDATE : 0);
    c.candidates[index] = list;
    return c.user;
  });
  if (code != 0 && IsWindow(window))
    SendMessage(window, WM_IME_NOTIFY, code, static_cast<LPARAM>(1u << index));
}

// For a window answering IMR_RECONVERTSTRING with its text: a zero lParam asks for the size,
// otherwise the block's first DWORD holds its room. The whole text is the string, the part and the
// target. Text of 3 wide units needs sizeof(RECONVERTSTRING) + 8 bytes, the extra unit being the
// terminator.
LRESULT AnswerReconversionRequest(std::string_view text, LPARAM block) {
  if (text.empty()) return 0;
  const auto bytes = static_cast<int>(text.size());
  const int units = MultiByteToWideChar(CP_ACP, 0, text.data(), bytes, nullptr, 0);
  if (units <= 0) return 0;
  RECONVERTSTRING header;
  header.dwSize =
      static_cast<DWORD>(sizeof(header) + (static_cast<size_t>(units) + 1) * sizeof(WCHAR));
  if (block == 0) return static_cast<LRESULT>(header.dwSize);
  auto* const into = reinterpret_cast<uint8_t*>(block);
  DWORD room = 0;
  std::memcpy(&room, into, sizeof(room));
  if (room < header.dwSize) return 0;
  header.dwStrLen = header.dwCompStrLen = header.dwTargetStrLen = static_cast<DWORD>(units);
  header.dwStrOffset = sizeof(header);
  std::u16string wide(static_cast<size_t>(units) + 1, u'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), bytes, wide.data(), units);
  std::memcpy(into, &header, sizeof(header));
  std::memcpy(into + sizeof(header), wide.data(), wide.size() * sizeof(WCHAR));
  return static_cast<LRESULT>(header.dwSize);
}

// Asks the window twice: once for the size, then with a block whose first DWORD holds that size,
// and takes the part to convert from the answer.
std::optional<std::string> RequestReconversion(HIMC context) {
  const HWND window = ContextWindow(context);
  if (!IsWindow(window)) return std::nullopt;
  const LRESULT size = SendMessage(window, WM_IME_REQUEST, IMR_RECONVERTSTRING, 0);
  if (size < static_cast<LRESULT>(sizeof(RECONVERTSTRING))) return std::nullopt;
  std::vector<uint8_t> block(static_cast<size_t>(size), 0);
  const auto blockSize = static_cast<DWORD>(block.size());
  std::memcpy(block.data(), &blockSize, sizeof(blockSize));
  if (SendMessage(window, WM_IME_REQUEST, IMR_RECONVERTSTRING,
                  reinterpret_cast<LPARAM>(block.data())) == 0)
    return std::nullopt;
  return OfferedPart(block);
}

std::optional<Composition> CurrentComposition(HIMC context) {
  return WithContext<std::optional<Composition>>(
      context, std::nullopt, [](const InputContext& c) -> std::optional<Composition> {
        if (!c.composing) return std::nullopt;
        return c.composition;
      });
}

std::optional<CandidateList> CurrentCandidateList(HIMC context, DWORD index) {
  if (index >= kCandidateLists) return std::nullopt;
  return WithContext<std::optional<CandidateList>>(
      context, std::nullopt, [&](const InputContext& c) { return c.candidates[index]; });
}

namespace {

// The context the window's keys go to, without making the window the
// one it types into.
HIMC KeysContextOf(HWND window) {
  HIMC context = kNoInputContext;
  {
    std::lock_guard lock(Table().mutex);
    const auto found = Table().associated.find(window);
    if (found != Table().associated.end()) return found->second;
    context = Table().ExistingDefaultOf(window);
  }
  // A window that never asked for its context has no composition yet but
  // may still type through the input method.
  return context != kNoInputContext ? context : ImmGetContext(window);
}

}  // namespace

bool InputMethodTakesKey(HWND window, const ImeKey& key) {
  InputMethod* method = Installed();
  if (method == nullptr) return false;
  const HIMC context = KeysContextOf(window);
  return context != kNoInputContext && method->TakesKey(context, key);
}

// Unlike InputMethodTakesKey, any key counts as owned while the context is open.
bool InputMethodOwnsKey(HWND window, const ImeKey& key) {
  InputMethod* method = Installed();
  if (method == nullptr || !IsWindow(window)) return false;
  const HIMC context = KeysContextOf(window);
  return context != kNoInputContext &&
         (ImmGetOpenStatus(context) || method->TakesKey(context, key));
}

// Reads without making a context, so a window that never asked reports closed.
bool InputMethodOpenFor(HWND window) {
  if (Installed() == nullptr || !IsWindow(window)) return false;
  std::lock_guard lock(Table().mutex);
  ContextTable& table = Table();
  HIMC context = kNoInputContext;
  if (const auto found = table.associated.find(window); found != table.associated.end()) {
    context = found->second;
  } else {
    context = table.ExistingDefaultOf(window);
  }
  const auto found = table.contexts.find(context);
  return found != table.contexts.end() && found->second.open;
}

void RememberProcessedKey(HWND window, uint8_t vk) {
  const HIMC context = ImmGetContext(window);
  WithContext(context, false, [vk](InputContext& c) {
    c.processedKey = vk;
    return true;
  });
}

// The method processes the key in the window's context, making it the user if ImmGetContext
// allows.
bool ProcessKeyOfWindow(HWND window, const ImeKey& key) {
  InputMethod* method = Installed();
  const HIMC context = ImmGetContext(window);
  if (method == nullptr || context == kNoInputContext) return false;
  method->ProcessKey(context, key);
  return true;
}

namespace {

// The context the window types through, if it has one, without making one
// or making the window the one it types into.
HIMC ExistingContextOf(HWND window) {
  std::lock_guard lock(Table().mutex);
  const auto found = Table().associated.find(window);
  return found != Table().associated.end() ? found->second : Table().ExistingDefaultOf(window);
}

// A window that leaves the composition to the input method has it shown
// while it runs and has text, wherever the window types.
void ShowDefaultComposition(HWND window) {
  InputMethod* method = Installed();
  const HIMC context = ExistingContextOf(window);
  if (method == nullptr || context == kNoInputContext) return;
  const bool shown = WithContext(context, false, [](const InputContext& c) {
    return c.showsComposition && c.composing && !c.composition.text.empty();
  });
  method->ShowComposition(context, shown);
}

}  // namespace

// Answers false for messages that are not input method messages, so the caller handles them
// itself; for the rest the result is 0.
bool DefImeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message != WM_IME_COMPOSITION && message != WM_IME_STARTCOMPOSITION &&
      message != WM_IME_ENDCOMPOSITION && message != WM_IME_NOTIFY &&
      message != WM_IME_SETCONTEXT && message != WM_IME_REQUEST)
    return false;
  *result = 0;
  // Only an activating WM_IME_SETCONTEXT records whether the input method shows the composition.
  if (message == WM_IME_SETCONTEXT && wParam != 0) {
    HIMC context = kNoInputContext;
    {
      // Made now if need be, so that a window that draws the composition
      // itself is known as one before it first types.
      std::lock_guard lock(Table().mutex);
      context = Table().ContextOf(window);
    }
    WithContext(context, false, [lParam](InputContext& c) {
      c.showsComposition = (lParam & ISC_SHOWUICOMPOSITIONWINDOW) != 0;
      return true;
    });
  }
  if (message == WM_IME_STARTCOMPOSITION || message == WM_IME_COMPOSITION ||
      message == WM_IME_ENDCOMPOSITION)
    ShowDefaultComposition(window);
  if (message != WM_IME_COMPOSITION || (lParam & GCS_RESULTSTR) == 0) return true;
  const HIMC context = ImmGetContext(window);
  // The first call measures the result, and max(0, ...) turns an error code into an empty string.
  std::string text(static_cast<size_t>(
                       std::max(0, ImmGetCompositionStringA(context, GCS_RESULTSTR, nullptr, 0))),
                   '\0');
  ImmGetCompositionStringA(context, GCS_RESULTSTR, text.data(), static_cast<DWORD>(text.size()));
  for (size_t at = 0; at < text.size(); at += CharLengthAt(text, at))
    PostMessage(window, WM_IME_CHAR, CharCodeAt(text, at), 1);
  return true;
}

// Called as a window goes: its association is dropped, and if it was the last window using its
// thread's default, that context is destroyed.
void ReleaseInputContextsOf(HWND window) {
  ContextTable& table = Table();
  std::lock_guard lock(table.mutex);
  table.associated.erase(window);
  table.ReleaseDefault(window);
}

}  // namespace platform
