// Where the user is, said once a message box or dialog has given the
// document back and nothing the program said has told it: most commands
// end with a guide that names the caret's place, but an error shown at a
// command's end would otherwise leave the focus in the document without
// a word. The command that ran the window is done only when the
// program's loop goes idle, so the guide waits for that and gives way to
// anything spoken after the return, and to a place told while the window
// was up (a print's end, said before its progress window goes).
#pragma once

#include <cstdint>
#include <optional>

class CModalReturnGuide {
 public:
  // The main frame gave the activation to another window of the program.
  void NoteLeft();
  // The main frame is active again.
  void NoteBack();
  // A guide named the document or the caret's place.
  void NotePlaceSpoken() { placeSpoken_ = true; }
  // The program's loop is idle; `inDocument` tells whether the focus is
  // in the active document's view. Answers whether the place was spoken.
  bool SpeakIfUntold(bool inDocument);

 private:
  bool away_ = false;
  bool placeSpoken_ = false;
  // What the reader had been given to speak when the document came back.
  std::optional<uint64_t> spokenAtReturn_;
};
