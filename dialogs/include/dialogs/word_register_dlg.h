// "単語の登録": a word, its reading and its part of speech go to the input
// method's dictionary. With "続けて登録する" checked the dialog stays open
// after each registration, its Cancel button renamed "閉じる".
#pragma once

#include "dialogs/word_edit_dlg.h"
#include "platform/dialog_template.h"

inline constexpr platform::UINT kWordRegisterTemplateId = 231;
inline constexpr int kRegisterReadingEditId = 2141;
inline constexpr int kRegisterContinueCheckId = 2144;
inline constexpr int kRegisterWordLimit = 128;
inline constexpr int kRegisterReadingLimit = 64;

const platform::DialogTemplate& WordRegisterTemplate();

class CWordRegisterDlg : public CWordEditDlg {
 public:
  CWordRegisterDlg();

 protected:
  void FillControls() override;
  void OnOK() override;
};
