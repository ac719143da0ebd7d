/*
 * Shows a modal dialog with one edit line, built from a template registered at first use, and
 * hands back the text typed. PromptFileName registers the template, opens the dialog with the
 * given name, and copies the edited name back only on OK with non-empty text.
 */
#include "app/file_name_prompt.h"

#include "framework/dialog.h"
#include "platform/button.h"
#include "platform/dialog.h"
#include "platform/dialog_template.h"
#include "platform/edit_control.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/static_control.h"
#include "platform/window.h"

namespace {

constexpr platform::DWORD kTab = platform::WS_TABSTOP;

class CFileNamePromptDlg : public framework::CDialog {
 public:
  CFileNamePromptDlg(const char* title, const char* name)
      : framework::CDialog(kFileNamePromptTemplate), title_(title), name_(name) {}

  // Returning false tells the dialog framework that focus was already set, here by GotoDlgCtrl on
  // the name field. An empty title keeps the template's caption.
  bool OnInitDialog() override {
    framework::CDialog::OnInitDialog();
    if (!title_.IsEmpty()) SetWindowText(title_);
    platform::SetDlgItemText(m_hWnd, kFileNameEdit, name_);
    GotoDlgCtrl(GetDlgItem(kFileNameEdit));
    return false;
  }

  const framework::CString& name() const { return name_; }

 protected:
  // The name is read into MAX_PATH * 2 bytes, and anything longer is cut.
  void OnOK() override {
    char text[platform::MAX_PATH * 2] = {};
    platform::GetDlgItemText(m_hWnd, kFileNameEdit, text, sizeof(text));
    name_ = text;
    framework::CDialog::OnOK();
  }

 private:
  framework::CString title_;
  framework::CString name_;
};

void RegisterTemplate() {
  // A static local registers the template once per process; later calls only read the flag.
  static const bool registered = platform::RegisterDialogTemplate(platform::DialogTemplate{
      kFileNamePromptTemplate,
      "ファイル名",
      260,
      56,
      "",
      platform::DialogTemplate::kDefaultDialogPoints,
      {
          {platform::IDC_STATIC, platform::kStaticClass, 0, "ファイル名(&N):", 7, 9, 50, 8},
          {kFileNameEdit, platform::kEditClass,
           kTab | platform::ES_AUTOHSCROLL | platform::WS_BORDER, "", 60, 7, 193, 12},
          {platform::IDOK, platform::kButtonClass, kTab | platform::BS_DEFPUSHBUTTON, "OK", 148, 35,
           50, 14},
          {platform::IDCANCEL, platform::kButtonClass, kTab, "キャンセル", 203, 35, 50, 14},
      }});
  (void)registered;
}

}  // namespace

bool PromptFileName(const char* title, framework::CString& name) {
  RegisterTemplate();
  CFileNamePromptDlg dialog(title != nullptr ? title : "", name);
  // On cancel or an empty name, the caller's name is left unchanged.
  if (dialog.DoModal() != platform::IDOK || dialog.name().IsEmpty()) return false;
  name = dialog.name();
  return true;
}
