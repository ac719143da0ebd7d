// An input method whose compositions, attributes, candidates and results
// the test gives; it records what the program asks of it.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/input_method.h"

namespace platform {

class FakeInputMethod : public InputMethod {
 public:
  struct Notice {
    DWORD action = 0;
    DWORD index = 0;
    DWORD value = 0;
    bool operator==(const Notice&) const = default;
  };
  struct SetString {
    DWORD index = 0;
    std::string text;
    std::string reading;
    bool operator==(const SetString&) const = default;
  };

  // What the test gives: each goes to the context of the window.
  void Compose(HWND window, const Composition& composition,
               DWORD changed = GCS_COMPSTR | GCS_COMPATTR | GCS_CURSORPOS);
  void Commit(HWND window, const std::string& result);
  void End(HWND window);
  void ShowCandidates(HWND window, DWORD index, const CandidateList& list);
  // Keys it takes while the context is open; each taken key is recorded.
  std::set<uint8_t> takenKeys;
  std::vector<ImeKey> processed;
  std::vector<Notice> notices;
  std::vector<SetString> setStrings;
  // Whether it takes composition strings and text to reconvert
  // (IGP_SETCOMPSTR).
  bool setsCompositionStrings = true;
  bool reconverts = false;
  std::string description = "Fake input method";

  std::string Description() const override { return description; }
  DWORD Property(DWORD index) const override;
  bool TakesKey(HIMC context, const ImeKey& key) override;
  void ProcessKey(HIMC context, const ImeKey& key) override;
  // CPS_CANCEL ends the composition, CPS_COMPLETE commits it; the rest is
  // only recorded.
  bool Notify(HIMC context, DWORD action, DWORD index, DWORD value) override;
  bool SetCompositionString(HIMC context, DWORD index, const std::string& text,
                            const std::string& reading) override;
  void Closed(HIMC context) override;
};

// Installs an input method for a scope, putting the previous one back.
class ScopedInputMethod {
 public:
  explicit ScopedInputMethod(InputMethod* method) : previous_(InstalledInputMethod()) {
    InstallInputMethod(method);
  }
  ~ScopedInputMethod() { InstallInputMethod(previous_); }
  ScopedInputMethod(const ScopedInputMethod&) = delete;
  ScopedInputMethod& operator=(const ScopedInputMethod&) = delete;

 private:
  InputMethod* previous_;
};

}  // namespace platform
