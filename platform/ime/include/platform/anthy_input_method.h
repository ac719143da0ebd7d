// The program's own Japanese input method, in process, over Anthy.
// Romaji typed become a reading, whose kana the reader hears as they
// form; Space or 変換 converts it by clauses, and the conversion is heard;
// further presses step through the current clause's candidates, shown as
// candidate list 0 in a candidate window of its own and heard with their
// place ("3/12") and their characters told apart (input_reading.h).
// Left and Right move between clauses, Shift with them resizes the
// clause, Enter commits (Anthy learns the choice), F6-F10 show the
// reading as hiragana, katakana, half-width katakana, full-width and plain
// Latin. Esc, as a Japanese input method's user knows it, goes back from
// a conversion (its list open or not) or a form to the reading, heard
// again, and from the reading cancels the composition; Backspace goes
// back the same way, then edits the reading. 半角/全角
// (or Alt+`) opens and closes it. Text crosses to Anthy in UTF-8 and
// to the contexts in CP932. Opening and closing it by its key is heard,
// and so is what Enter commits. Words registered with it go to Anthy's
// private dictionary (anthy_word_dictionary.h).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/anthy_word_dictionary.h"
#include "platform/candidate_window.h"
#include "platform/composition_window.h"
#include "platform/input_method.h"

namespace platform {

class AnthyInputMethod : public InputMethod {
 public:
  // Starts Anthy once for the process; a home folder given keeps its
  // learning and private dictionary there, else the user's $HOME does.
  // False when it cannot start.
  static bool StartAnthy(const std::string& homeFolder);
  // Ends Anthy for the process with all it learned and the private
  // dictionary it opened; a later StartAnthy begins anew from the home
  // folder it names. No conversion over Anthy may be open then.
  static void StopAnthy();

  AnthyInputMethod();
  ~AnthyInputMethod() override;
  AnthyInputMethod(const AnthyInputMethod&) = delete;
  AnthyInputMethod& operator=(const AnthyInputMethod&) = delete;

  std::string Description() const override;
  DWORD Property(DWORD index) const override;
  bool TakesKey(HIMC context, const ImeKey& key) override;
  void ProcessKey(HIMC context, const ImeKey& key) override;
  bool Notify(HIMC context, DWORD action, DWORD index, DWORD value) override;
  bool SetCompositionString(HIMC context, DWORD index, const std::string& text,
                            const std::string& reading) override;
  void Closed(HIMC context) override;
  void ShowComposition(HIMC context, bool shown) override;
  // Anthy's private dictionary.
  WordDictionary* Dictionary() override;
  // It has no properties to show: the user hears so, after the refusal
  // beep, rather than nothing.
  bool Configure(HWND owner, DWORD mode) override;

  struct Session;

 private:
  std::unique_ptr<Session> NewSession();
  Session& SessionOf(HIMC context);
  // A composition its window cancels is set aside as it was, its Anthy
  // context with it; set again as it showed, it is taken back whole (its
  // letters still waiting, its clauses and choices), as when the window
  // puts it aside while the user reads and gives it back.
  void SetAside(HIMC context);
  bool TakeBack(HIMC context, const std::string& text, const std::string& reading);
  // Declared before the sessions that point to them, so that they outlive
  // them; the list stands below the composition.
  CompositionWindow composition_;
  CandidateWindow candidates_{&composition_};
  std::map<HIMC, std::unique_ptr<Session>> sessions_;
  std::map<HIMC, std::unique_ptr<Session>> setAside_;
  AnthyWordDictionary dictionary_;
};

}  // namespace platform
