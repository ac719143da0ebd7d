// What the spoken guides and the status messages need of the main window:
// the first pane of its status bar and the document of its active child
// frame, and to hear when a guide told the user where they are. The main
// frame implements it; the messages find it as the application's main
// window, so with no main window (or one that is no shell) there is no
// status bar to write and no active document.
#pragma once

#include "framework/document.h"

class CMessageShell {
 public:
  virtual ~CMessageShell() = default;

  // The text into pane 0 of the status bar.
  virtual void SetStatusText(const char* text) = 0;
  // The document of the MDI active child frame; null when there is no
  // active child or it shows no document.
  virtual framework::CDocument* GetActiveChildDocument() = 0;
  // A guide named the active document or its caret's place.
  virtual void PlaceSpoken() {}
};

// The main window as the messages reach it; null while there is none.
CMessageShell* GetMessageShell();
