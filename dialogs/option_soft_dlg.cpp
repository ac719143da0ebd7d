/*
 * Shows a modal dialog of check boxes that edit a bit mask of option flags. Run registers the
 * in-memory template, copies the caller's flags, the installed set and the platform set into
 * members, and writes the edited flags back only when the dialog ends with OK. OnInitDialog hides
 * a box whose bit the platform lacks, disables one whose bit is not installed, and otherwise
 * checks it when its flag is set. OnOK rebuilds the mask from enabled, checked boxes only. A
 * CDlgControlSupport object lives from OnInitDialog until WM_DESTROY.
 */
#include "dialogs/option_soft_dlg.h"

#include "dialogs/dlg_control_support.h"
#include "dialogs/flag_boxes.h"
#include "platform/window.h"

namespace {

// OnInitDialog and OnOK both walk this table, so each row's control ID must exist in the template
// below.
constexpr FlagBox kOptionBoxes[] = {
    {kOptionDictionary, kBootDictionaryCheckId},
    {kOptionVoiceInput, kVoiceInputCheckId},
};

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(COptionSoftDlg, framework::CDialog)
  framework::OnMessage<platform::WM_DESTROY>(&COptionSoftDlg::OnDestroy),
END_MESSAGE_MAP()
    // clang-format on

    const platform::DialogTemplate& OptionSoftTemplate() {
  using namespace platform;
  constexpr DWORD kTab = WS_GROUP | WS_TABSTOP;
  // Built on the first call and kept for the program's life, so the reference handed to
  // RegisterDialogTemplate stays valid.
  static const DialogTemplate dialog{
      static_cast<int32_t>(kOptionSoftTemplateId),
      "オプションソフトの設定",
      200,
      70,
      "",
      DialogTemplate::kDefaultDialogPoints,
      {
          {kBootDictionaryCheckId, kButtonClass, BS_AUTOCHECKBOX | kTab,
           "起動時に 国語辞典も起動する", 8, 8, 184, 10},
          {kVoiceInputCheckId, kButtonClass, BS_AUTOCHECKBOX | kTab, "音声入力を使用する", 8, 24,
           184, 10},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | kTab, "設定", 80, 48, 54, 14},
          {IDCANCEL, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "キャンセル", 138, 48, 54, 14},
      }};
  return dialog;
}

COptionSoftDlg::COptionSoftDlg(framework::CWnd* parent) : CDialog(kOptionSoftTemplateId, parent) {}

COptionSoftDlg::~COptionSoftDlg() = default;

int COptionSoftDlg::Run(uint32_t& flags, uint32_t installed, uint32_t platformKind) {
  // A failed registration returns 0 without showing anything and leaves flags untouched.
  if (!platform::RegisterDialogTemplate(OptionSoftTemplate())) return 0;
  m_flags = flags;
  m_installed = installed;
  m_platformKind = platformKind;
  const auto result = static_cast<int>(DoModal());
  // Cancel or any other result leaves the caller's flags as they were on entry.
  if (result == platform::IDOK) flags = m_flags;
  return result;
}

bool COptionSoftDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  for (const FlagBox& box : kOptionBoxes) {
    const platform::HWND control = platform::GetDlgItem(m_hWnd, box.id);
    // Hidden wins over disabled, and disabled wins over checked, so an option the platform lacks
    // is hidden even when it is installed.
    if ((m_platformKind & box.bit) == 0)
      platform::ShowWindow(control, platform::SW_HIDE);
    else if ((m_installed & box.bit) == 0)
      platform::EnableWindow(control, false);
    else if ((m_flags & box.bit) != 0)
      platform::CheckDlgButton(m_hWnd, box.id, platform::BST_CHECKED);
  }
  m_pSupport = std::make_unique<CDlgControlSupport>();
  m_pSupport->Attach(this);
  return true;
}

void COptionSoftDlg::OnDestroy() { m_pSupport.reset(); }

void COptionSoftDlg::OnOK() {
  m_flags = 0;
  // Starting from 0 drops any bit not set again here, so a disabled box, or a hidden one that was
  // never checked, clears its flag on OK even if the flag was set on entry.
  for (const FlagBox& box : kOptionBoxes)
    if (platform::IsWindowEnabled(platform::GetDlgItem(m_hWnd, box.id)) &&
        platform::IsDlgButtonChecked(m_hWnd, box.id) == platform::BST_CHECKED)
      m_flags |= box.bit;
  EndDialog(platform::IDOK);
}
