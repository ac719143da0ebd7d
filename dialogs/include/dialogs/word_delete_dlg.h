// "単語の削除": a registered word leaves the input method's dictionary. Its
// reading is typed or chosen among those registered for the word (listed
// again when Enter leaves the word), or the whole word is picked from the
// registered-word list ("一覧から選択", hidden while no word is
// registered at all).
#pragma once

#include "dialogs/word_edit_dlg.h"
#include "platform/dialog_template.h"

inline constexpr platform::UINT kWordDeleteTemplateId = 233;
inline constexpr int kDeleteReadingComboId = 2145;
inline constexpr int kDeleteListButtonId = 2147;

const platform::DialogTemplate& WordDeleteTemplate();

class CWordDeleteDlg : public CWordEditDlg {
  DECLARE_MESSAGE_MAP()

 public:
  CWordDeleteDlg();

 protected:
  void FillControls() override;
  void OnKeyboardSupport() override;
  void OnOK() override;

 private:
  void OnReadingChosen();
  void OnChooseFromList();
};
