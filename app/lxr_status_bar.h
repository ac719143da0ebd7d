// The program's status bar: the message pane, then the character-size,
// mode and position panes. Its large font and its idle text come with the
// format bar's work; until then the panes keep the framework's font and
// the idle text is written as it is.
#pragma once

#include "framework/status_bar.h"

class CLxrStatusBar : public framework::CStatusBar {
  DECLARE_DYNAMIC(CLxrStatusBar)

 public:
  enum Pane : int { kMessagePane = 0, kCharSizePane = 1, kModePane = 2, kPositionPane = 3 };

  // Creates the bar with its four panes; false when it cannot be made.
  bool CreateBar(framework::CWnd* parent);
  void SetLargeFont(int large);
  void SetPaneZeroText(const char* text);
};
