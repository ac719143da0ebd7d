// The input method's candidate window: a popup listing the page of a
// candidate list that holds the selected entry, that entry marked. It
// stands where the context's window asked (ImmSetCandidateWindow, else
// its composition window's place), in that window's client coordinates;
// where the window asked for no place, below the input method's own
// composition window while that shows; pulled back onto the screen. It
// never takes the focus or the activation. The input method shows,
// changes and hides it.
#pragma once

#include <string>
#include <vector>

#include "platform/composition_window.h"
#include "platform/ime_popup.h"
#include "platform/input_method.h"
#include "platform/windef.h"

namespace platform {

class CandidateWindow : public ImePopup {
 public:
  // What one row shows, and where in the window.
  struct Row {
    std::string text;
    RECT rect;
    bool selected = false;
  };

  // The composition window the list stands below where the window asked
  // for no place (none: at the window's corner).
  explicit CandidateWindow(const CompositionWindow* composition = nullptr)
      : ImePopup("LexoraCandidateWindow"), composition_(composition) {}

  // Shows candidate list `index` of the context as it is now, or moves
  // and redraws it when it shows already.
  void Show(HIMC context, DWORD index, const CandidateList& list);

  const std::vector<Row>& Rows() const { return rows_; }

 private:
  void Paint(HDC dc, const RECT& client) const override;
  // The rows of the list's page in the UI font; the size they need.
  SIZE LayOut(const CandidateList& list);

  const CompositionWindow* composition_;
  std::vector<Row> rows_;
};

}  // namespace platform
