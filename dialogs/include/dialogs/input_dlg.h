// The one-line text input dialog: a prompt, an edit and OK and Cancel.
// OK takes the text without the single-byte white space round it (a
// full-width space the user typed stays); with the required flag an empty
// answer is refused at the edit and the dialog stays open.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/cstring.h"
#include "framework/dialog.h"
#include "platform/dialog_template.h"

class CDlgControlSupport;

inline constexpr int32_t kInputBoxTemplateId = 101;
inline constexpr int32_t kInputBoxPromptId = 9011;
inline constexpr int32_t kInputBoxEditId = 9010;

// The dialog's template: caption "入力", the prompt, the edit, OK and Cancel.
const platform::DialogTemplate& InputBoxTemplate();

class CInputDlg : public framework::CDialog {
 public:
  CInputDlg();
  ~CInputDlg() override;

  // Texts are CP932; a null caption keeps the template's, a null text
  // starts the edit empty. Answers IDOK or IDCANCEL, 0 when the dialog
  // could not be made.
  int Run(const char* prompt, const char* caption, const char* text, int required);
  // After IDOK, the trimmed answer.
  const framework::CString& GetText() const { return m_strText; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  // The window is gone: the support object goes too.
  void PostNcDestroy() override;

 private:
  void ShowRequiredError();

  framework::CString m_strPrompt;
  framework::CString m_strCaption;
  framework::CString m_strText;
  int m_nRequired = 0;
  // From OnInitDialog to the end of the window.
  std::unique_ptr<CDlgControlSupport> m_pSupport;
};

// Asks for one line: on OK the buffer is filled with zeros and holds the
// answer, cut to `size` - 1 bytes at a character boundary. Answers IDOK
// or IDCANCEL (the buffer untouched), 0 when the dialog could not be shown.
int ShowInputBox(const char* prompt, const char* caption, const char* text, char* buffer, int size,
                 int required);
