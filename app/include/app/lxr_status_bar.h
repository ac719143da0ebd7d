// The program's status bar: the message pane, then the character-size,
// input-mode and position panes, and (in the normal font only) the KANA,
// CAPS and NUM indicators. The large font of the enlarged display keeps
// the four panes of the program alone. A text kept for the message pane
// stays there through the idle updates until it is replaced.
#pragma once

#include <memory>

#include "framework/font.h"
#include "framework/status_bar.h"

class CLxrStatusBar : public framework::CStatusBar {
  DECLARE_DYNAMIC(CLxrStatusBar)

 public:
  enum Pane : int { kMessagePane = 0, kCharSizePane = 1, kModePane = 2, kPositionPane = 3 };

  // 0 when the bar is made, -1 when not.
  int Create(framework::CWnd* frame);
  // The bar's font, normal or large, its panes for that font and their
  // widths measured in it; -1 when the panes cannot be set.
  int SetLargeFont(int large);
  // Keeps the text for the message pane; an empty text shows the idle
  // text there instead.
  void SetPaneZeroText(const char* text);
  const framework::CString& KeptText() const { return kept_; }

  void OnUpdateCmdUI(framework::CCmdTarget* target, bool disableIfNoHandler) override;

 private:
  framework::CString kept_;
  std::unique_ptr<framework::CFont> font_;
};
