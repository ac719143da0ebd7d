// The input method behind the input contexts, and what it tells them.
// One input method is installed for the process; the input queue hands
// it the keys it takes (the window sees VK_PROCESSKEY), and it keeps
// each context's composition through the host calls below, which send
// the context's window the composition messages at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/imm.h"
#include "platform/word_dictionary.h"

namespace platform {

// A composition as the input method keeps it, in CP932.
struct Composition {
  std::string reading;
  std::vector<uint8_t> readingAttributes;
  std::vector<DWORD> readingClauses;
  std::string text;
  std::vector<uint8_t> attributes;  // one a byte of `text`
  std::vector<DWORD> clauses;       // byte offsets: 0, ..., text.size()
  DWORD cursor = 0;
  DWORD deltaStart = 0;
};

struct CandidateList {
  std::vector<std::string> entries;
  DWORD selection = 0;
  DWORD pageStart = 0;
  DWORD pageSize = 9;
};

struct ImeKey {
  uint8_t vk = 0;
  // What the key types on the keyboard layout (0 for none).
  char character = 0;
  bool shift = false;
  bool control = false;
  bool alt = false;
};

class InputMethod {
 public:
  virtual ~InputMethod() = default;
  virtual std::string Description() const = 0;
  // IGP_* answers.
  virtual DWORD Property(DWORD index) const = 0;
  // Whether the key goes to the input method in the context (asked for
  // each key down; answers the same while nothing changes).
  virtual bool TakesKey(HIMC context, const ImeKey& key) = 0;
  virtual void ProcessKey(HIMC context, const ImeKey& key) = 0;
  // ImmNotifyIME and ImmSetCompositionStringA.
  virtual bool Notify(HIMC context, DWORD action, DWORD index, DWORD value) = 0;
  virtual bool SetCompositionString(HIMC context, DWORD index, const std::string& text,
                                    const std::string& reading) = 0;
  // A context closed (or about to go) ends its composition.
  virtual void Closed(HIMC context) = 0;
  // The window typing through the context leaves the composition's display
  // to the input method (its composition messages reach DefWindowProc):
  // shows the composition where the window types, or (false) takes it
  // away. None by default.
  virtual void ShowComposition(HIMC /*context*/, bool /*shown*/) {}
  // The user dictionary words are registered in; none by default.
  virtual WordDictionary* Dictionary() { return nullptr; }
  // ImmConfigureIMEA: shows the input method's properties to the user,
  // owned by the window; false when it has none to show.
  virtual bool Configure(HWND /*owner*/, DWORD /*mode*/) { return false; }
};

// The process's input method (none: keys go to the windows as typed).
void InstallInputMethod(InputMethod* method);
InputMethod* InstalledInputMethod();

// ---- The host: what the input method changes in a context ----------------

// The window the context types into: the one that last asked for it.
HWND ContextWindow(HIMC context);
// Sets the composition; the first of a composition sends
// WM_IME_STARTCOMPOSITION, each WM_IME_COMPOSITION with the parts
// changed (GCS_*) and the last character as wParam.
void UpdateComposition(HIMC context, const Composition& composition, DWORD changed);
// The result goes out as WM_IME_COMPOSITION (GCS_RESULTSTR |
// GCS_RESULTREADSTR), with the composition emptied.
void SendCompositionResult(HIMC context, const std::string& result, const std::string& reading);
// Sends WM_IME_ENDCOMPOSITION when a composition runs; empties it.
void EndComposition(HIMC context);
// Opens, changes or (nullopt) closes candidate list `index`, with the
// matching WM_IME_NOTIFY.
void SetCandidateList(HIMC context, DWORD index, const std::optional<CandidateList>& list);
// A window's answer to IMR_RECONVERTSTRING offering `text` (CP932) whole
// to reconvert: the block's size when `block` is 0, else the block filled
// in (when the size the input method gave it holds it) and its size; 0
// without a text.
LRESULT AnswerReconversionRequest(std::string_view text, LPARAM block);
// The text the context's window offers to reconvert (CP932), asked for
// by WM_IME_REQUEST (IMR_RECONVERTSTRING): the part its answer marks for
// composition; nullopt when it offers none.
std::optional<std::string> RequestReconversion(HIMC context);
std::optional<Composition> CurrentComposition(HIMC context);
std::optional<CandidateList> CurrentCandidateList(HIMC context, DWORD index);

// The input queue's side: whether a key down for the window goes to the
// input method, and handing it over when TranslateMessage meets it.
bool InputMethodTakesKey(HWND window, const ImeKey& key);
// Whether a key typed into the window belongs to the installed input
// method rather than to a desktop one the display serves: the window's
// context is open, or the key is one the input method takes while it is
// closed (the key that opens it).
bool InputMethodOwnsKey(HWND window, const ImeKey& key);
// Whether the keys typed into the window go through the installed input
// method's open context, asking no context into being.
bool InputMethodOpenFor(HWND window);
void RememberProcessedKey(HWND window, uint8_t vk);
bool ProcessKeyOfWindow(HWND window, const ImeKey& key);
// DefWindowProc's part: a result becomes WM_IME_CHAR messages posted to
// the window, one a character.
bool DefImeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

}  // namespace platform
