/*
 * Emulates the Windows IMM keyboard-layout and word-dictionary calls on top of the desktop's
 * installed input method. The active layout is kept in a desktop slot and starts as the IME
 * layout. Each IMM call resolves its layout to the installed method only when it is the IME
 * layout, so any other layout answers 0 or false. Text handed back is cut to whole characters and
 * NUL-terminated.
 */
#include "platform/imm_words.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "platform/desktop.h"
#include "platform/input_method.h"
#include "platform/sjis.h"

namespace platform {

namespace {

// The keyboard layout the desktop types through.
struct ActiveKeyboardLayout {
  static constexpr DesktopSlot kSlot = DesktopSlot::kKeyboardLayout;
  std::atomic<HKL> layout{kImeKeyboardLayout};
};

std::atomic<HKL>& ActiveLayout() { return Desktop::Current().Get<ActiveKeyboardLayout>().layout; }

InputMethod* MethodOf(HKL layout) {
  // Only the IME layout has a method; the Japanese layout and unknown handles get nullptr.
  return layout == kImeKeyboardLayout ? InstalledInputMethod() : nullptr;
}

WordDictionary* DictionaryOf(HKL layout) {
  InputMethod* method = MethodOf(layout);
  return method != nullptr ? method->Dictionary() : nullptr;
}

// Copies the text, cut to whole characters, and its NUL into `size` bytes.
UINT CopyText(const std::string& text, char* buffer, UINT size) {
  // Keeps at most size-1 bytes so the NUL fits: with size 8, at most 7 text bytes are copied,
  // fewer if the 7th would split a character.
  const size_t kept = WholeCharacterPrefix(text, size - 1);
  std::memcpy(buffer, text.data(), kept);
  buffer[kept] = '\0';
  return static_cast<UINT>(kept);
}

bool Given(const char* text) { return text != nullptr && text[0] != '\0'; }

bool Passes(const RegisteredWord& entry, const char* reading, DWORD style, const char* word) {
  // A null reading or word, or style 0, matches every entry.
  return (reading == nullptr || entry.reading == reading) && (style == 0 || entry.style == style) &&
         (word == nullptr || entry.word == word);
}

}  // namespace

HKL GetKeyboardLayout(DWORD) {
  // Without an installed method this reads as the Japanese layout, whatever the slot holds.
  return InstalledInputMethod() != nullptr ? ActiveLayout().load() : kJapaneseKeyboardLayout;
}

HKL ActivateKeyboardLayout(HKL layout, UINT) {
  const bool known = layout == kJapaneseKeyboardLayout ||
                     (layout == kImeKeyboardLayout && InstalledInputMethod() != nullptr);
  // An unknown layout answers 0 and leaves the active one unchanged.
  if (!known) return 0;
  // Read before the store so the caller gets the old layout back to restore it later.
  const HKL previous = GetKeyboardLayout(0);
  ActiveLayout() = layout;
  return previous;
}

DWORD ImmGetProperty(HKL layout, DWORD index) {
  const InputMethod* method = MethodOf(layout);
  return method != nullptr ? method->Property(index) : 0;
}

UINT ImmGetDescriptionA(HKL layout, char* description, UINT size) {
  const InputMethod* method = MethodOf(layout);
  if (method == nullptr) return 0;
  const std::string text = method->Description();
  // Size 0 asks only for the length, which does not count the NUL.
  if (size == 0) return static_cast<UINT>(text.size());
  return description != nullptr ? CopyText(text, description, size) : 0;
}

bool ImmConfigureIMEA(HKL layout, HWND owner, DWORD mode, void*) {
  InputMethod* method = MethodOf(layout);
  return method != nullptr && method->Configure(owner, mode);
}

UINT ImmGetRegisterWordStyleA(HKL layout, UINT count, STYLEBUFA* styles) {
  const WordDictionary* dictionary = DictionaryOf(layout);
  if (dictionary == nullptr) return 0;
  const std::vector<WordStyle> all = dictionary->Styles();
  // Count 0 asks only how many styles exist.
  if (count == 0) return static_cast<UINT>(all.size());
  if (styles == nullptr) return 0;
  // Copies no more than the caller's room: with count 2 and 5 styles, 2 are copied and 2 returned.
  const UINT copied = std::min(count, static_cast<UINT>(all.size()));
  for (UINT i = 0; i < copied; ++i) {
    // Zeroed first so the bytes after the copied description are zero.
    styles[i] = STYLEBUFA{};
    styles[i].dwStyle = all[i].style;
    CopyText(all[i].description, styles[i].szDescription, STYLE_DESCRIPTION_SIZE);
  }
  return copied;
}

bool ImmRegisterWordA(HKL layout, const char* reading, DWORD style, const char* word) {
  WordDictionary* dictionary = DictionaryOf(layout);
  // A null or empty reading or word is refused before the dictionary is asked.
  if (dictionary == nullptr || !Given(reading) || !Given(word)) return false;
  return dictionary->Register(RegisteredWord{reading, style, word});
}

bool ImmUnregisterWordA(HKL layout, const char* reading, DWORD style, const char* word) {
  WordDictionary* dictionary = DictionaryOf(layout);
  if (dictionary == nullptr || !Given(reading) || !Given(word)) return false;
  return dictionary->Unregister(RegisteredWord{reading, style, word});
}

UINT ImmEnumRegisterWordA(HKL layout, REGISTERWORDENUMPROCA callback, const char* reading,
                          DWORD style, const char* word, void* data) {
  const WordDictionary* dictionary = DictionaryOf(layout);
  if (dictionary == nullptr || callback == nullptr) return 0;
  // The words are taken whole first, so that a callback may change the
  // dictionary.
  UINT answer = 0;
  for (const RegisteredWord& entry : dictionary->Words()) {
    if (!Passes(entry, reading, style, word)) continue;
    answer =
        static_cast<UINT>(callback(entry.reading.c_str(), entry.style, entry.word.c_str(), data));
    // A callback answering 0 stops the walk; the result is the last answer, or 0 when nothing
    // matched.
    if (answer == 0) break;
  }
  return answer;
}

}  // namespace platform
