// The replace confirmation: after the replace dialog the view stops at
// each match and the user chooses with Space (replace, find next, replace
// all) and takes the choice with Enter; Esc ends it. The reading commands
// are off and the main window has the confirmation's few keys meanwhile.
#pragma once

#include "app/lxr_view.h"
#include "framework/cstring.h"
#include "platform/accelerator.h"

// What a choice does at the selected match.
enum ReplaceChoice : int {
  kChoiceReplace = 1,
  kChoiceReplaceAll = 2,
  kChoiceFindNext = 3,
};

class CReplaceConfirmMode : public CViewKeyboardMode {
 public:
  static constexpr int kChoiceCount = 3;

  explicit CReplaceConfirmMode(CLxrView* view);
  ~CReplaceConfirmMode() override;
  CReplaceConfirmMode(const CReplaceConfirmMode&) = delete;
  CReplaceConfirmMode& operator=(const CReplaceConfirmMode&) = delete;

  // The first search; nonzero when nothing was found and the mode is over.
  int Start(const char* search, const char* replacement, int option);
  // Nonzero when the mode has ended.
  int OnKey(platform::UINT character, platform::UINT repeat, platform::UINT flags) override;
  platform::UINT CommandId() const override { return 0; }
  int State() const override { return choice_; }

 private:
  // Nonzero when the search failed and the mode ends.
  int RunChoice(int code, int first);
  // False when no further match was found; `fromReplacement` continues
  // after the text just put in.
  bool FindStep(bool fromReplacement);
  void ReplaceMatch();
  void ReplaceAll();
  int Edit(int code, intptr_t arg, intptr_t value);
  void ShowStatus(const char* text);

  CLxrView* view_;
  int choice_ = 0;
  framework::CString search_;
  framework::CString replacement_;
  int option_ = 0;
  platform::HACCEL savedKeys_ = platform::kNoAccelerators;
};
