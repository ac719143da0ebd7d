/*
 * Shows a one-line input box with a prompt, an optional caption and optional starting text, and
 * hands back the trimmed answer. Run stores its arguments in members that OnInitDialog puts on
 * screen. OnOK accepts the answer into m_strText or, when an answer is required and the trimmed
 * text is empty, refuses it and keeps the dialog open. ShowInputBox wraps one run and copies an
 * accepted answer into the caller's buffer.
 */
#include "dialogs/input_dlg.h"

#include <cstring>
#include <string>

#include "dialogs/dlg_control_support.h"
#include "platform/button.h"
#include "platform/dialog.h"
#include "platform/edit_control.h"
#include "platform/sjis.h"
#include "platform/static_control.h"

using framework::CString;

namespace {

// Converted to Shift-JIS once; if the conversion fails the message is empty.
const std::string& RequiredTextMessage() {
  static const std::string message =
      platform::Utf8ToSjis("何も入力されていません").value_or(std::string());
  return message;
}

}  // namespace

const platform::DialogTemplate& InputBoxTemplate() {
  using platform::BS_DEFPUSHBUTTON, platform::BS_PUSHBUTTON, platform::IDCANCEL, platform::IDOK,
      platform::kButtonClass, platform::WS_GROUP, platform::WS_TABSTOP;
  static const platform::DialogTemplate dialog{
      kInputBoxTemplateId,
      "入力",
      301,
      77,
      "",
      platform::DialogTemplate::kDefaultDialogPoints,
      {
          {kInputBoxPromptId, platform::kStaticClass, platform::SS_LEFT, "", 14, 7, 272, 17},
          {kInputBoxEditId, platform::kEditClass,
           platform::ES_AUTOHSCROLL | platform::WS_BORDER | WS_GROUP | WS_TABSTOP, "", 14, 31, 272,
           14},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, "OK", 180, 54, 50, 14},
          {IDCANCEL, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "キャンセル", 236, 54, 50, 14},
      }};
  return dialog;
}

CInputDlg::CInputDlg() : CDialog(kInputBoxTemplateId, ActiveDialogOwner()) {}

CInputDlg::~CInputDlg() = default;

int CInputDlg::Run(const char* prompt, const char* caption, const char* text, int required) {
  const bool registered = platform::RegisterDialogTemplate(InputBoxTemplate());
  if (!registered) return 0;
  // A null prompt, caption or text counts as empty.
  m_strPrompt = prompt != nullptr ? prompt : "";
  m_strCaption = caption != nullptr ? caption : "";
  m_strText = text != nullptr ? text : "";
  m_nRequired = required;
  const intptr_t result = DoModal();
  // -1: no dialog; IDABORT never answers an input box.
  return result == -1 || result == platform::IDABORT ? 0 : static_cast<int>(result);
}

bool CInputDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // An empty caption keeps the template's own title.
  if (!m_strCaption.IsEmpty()) SetWindowText(m_strCaption);
  platform::SetDlgItemText(m_hWnd, kInputBoxPromptId, m_strPrompt);
  if (!m_strText.IsEmpty()) {
    platform::SetDlgItemText(m_hWnd, kInputBoxEditId, m_strText);
    // Cleared once it is on screen, so m_strText afterwards holds only an answer accepted by OnOK.
    m_strText.Empty();
  }
  m_pSupport = std::make_unique<CDlgControlSupport>();
  m_pSupport->Attach(this);
  return true;
}

void CInputDlg::PostNcDestroy() {
  m_pSupport.reset();
  CDialog::PostNcDestroy();
}

void CInputDlg::OnOK() {
  CString text(platform::GetWindowText(platform::GetDlgItem(m_hWnd, kInputBoxEditId)));
  text.Trim();
  // With required 0 an empty answer is accepted too; the test follows trimming, so an answer of
  // spaces alone counts as empty.
  if (m_nRequired == 0 || !text.IsEmpty()) {
    m_strText = text;
    EndDialog(platform::IDOK);
    return;
  }
  ShowRequiredError();
}

// The answer is refused at the edit, and the dialog stays open.
void CInputDlg::ShowRequiredError() {
  GotoDlgCtrl(GetDlgItem(kInputBoxEditId));
  ShowDialogError(m_pSupport.get(), this, kInputBoxEditId, RequiredTextMessage().c_str(),
                  RequiredTextMessage().c_str());
}

int ShowInputBox(const char* prompt, const char* caption, const char* text, char* buffer, int size,
                 int required) {
  CInputDlg dialog;
  const int result = dialog.Run(prompt, caption, text, required);
  // The buffer is touched only for an IDOK result with a buffer and a positive size; the result is
  // returned either way.
  if (result != platform::IDOK || buffer == nullptr || size <= 0) return result;
  // Zeroing first leaves the copy terminated, since it is limited to size - 1 bytes.
  std::memset(buffer, 0, static_cast<size_t>(size));
  const std::string_view answer = dialog.GetText().View();
  const size_t kept = platform::WholeCharacterPrefix(answer, static_cast<size_t>(size) - 1);
  std::memcpy(buffer, answer.data(), kept);
  return result;
}
