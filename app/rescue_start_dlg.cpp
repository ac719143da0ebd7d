/*
 * Shows a modal dialog of three check boxes and OK, built from an in-memory template that DoModal
 * registers first. When the dialog opens, the member flags are pushed into the boxes. On OK they
 * are read back, and the chosen parts of the per-user settings are removed from the registry.
 * While the factory-state box is checked, the two smaller resets are disabled, and the message map
 * re-runs that rule on each click of it.
 */
#include "app/rescue_start_dlg.h"

#include "app/lxr_app.h"
#include "app/registry_key.h"
#include "app/texts.h"
#include "framework/message_map.h"
#include "platform/button.h"
#include "platform/dialog.h"
#include "platform/window.h"

namespace {

constexpr char kWindowPositionValue[] = "i_WindowPos";
constexpr char kControlBarKey[] = "CtrlBar";

// Only BST_CHECKED counts; any other answer from the button reads as unchecked.
bool IsChecked(platform::HWND dialog, int id) {
  return platform::SendMessage(platform::GetDlgItem(dialog, id), platform::BM_GETCHECK, 0, 0) ==
         static_cast<platform::LRESULT>(platform::BST_CHECKED);
}

// Any nonzero flag checks the box, and zero clears it.
void SetChecked(platform::HWND dialog, int id, int checked) {
  platform::SendMessage(platform::GetDlgItem(dialog, id), platform::BM_SETCHECK,
                        checked != 0 ? platform::BST_CHECKED : platform::BST_UNCHECKED, 0);
}

// Whatever is missing is skipped: each deletion answers for itself only.
void ClearFileHistory() {
  CRegistryKey key(platform::HKEY_CURRENT_USER);
  if (key.Open(kSettingsKey, nullptr, platform::KEY_ALL_ACCESS))
    key.DeleteValue(kRecentFileListValue);
}

void ResetWindowAndBars() {
  CRegistryKey key(platform::HKEY_CURRENT_USER);
  // Without the settings key there is nothing to reset, so neither deletion is tried.
  if (!key.Open(kSettingsKey, nullptr, platform::KEY_ALL_ACCESS)) return;
  key.DeleteValue(kWindowPositionValue);
  key.DeleteKey(kControlBarKey, true);
}

void RemoveUserSettings() {
  CRegistryKey key(platform::HKEY_CURRENT_USER);
  key.DeleteKey(kSettingsKey, true);
}

}  // namespace

// The template is a function-local static built on the first call, so every DoModal registers the
// same object and the returned reference stays valid.
const platform::DialogTemplate& RescueStartTemplate() {
  using platform::BS_AUTOCHECKBOX, platform::BS_DEFPUSHBUTTON, platform::IDOK,
      platform::kButtonClass, platform::WS_GROUP, platform::WS_TABSTOP;
  static const platform::DialogTemplate dialog{
      kRescueStartTemplateId,
      "LexoraⅢ　おたすけ起動メニュー",
      262,
      95,
      "",
      platform::DialogTemplate::kDefaultDialogPoints,
      {
          {kRescueClearHistoryId, kButtonClass, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP,
           "ファイル編集履歴をクリアして起動", 14, 10, 234, 12},
          {kRescueResetWindowId, kButtonClass, BS_AUTOCHECKBOX | WS_TABSTOP,
           "ウィンドウサイズやコントロールバー状態を初期状態に戻して起動", 14, 26, 234, 12},
          {kRescueFactoryStateId, kButtonClass, BS_AUTOCHECKBOX | WS_TABSTOP,
           "完全に出荷時の状態に戻して起動", 14, 42, 234, 12},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, "ＯＫ", 198, 72, 50, 14},
      }};
  return dialog;
}

// clang-format off
BEGIN_MESSAGE_MAP(CRescueStartDlg, CDialog)
  framework::OnControlCode(platform::BN_CLICKED, kRescueFactoryStateId,
                           &CRescueStartDlg::OnFactoryStateClicked),
END_MESSAGE_MAP()
    // clang-format on

    CRescueStartDlg::CRescueStartDlg(framework::CWnd* parent)
    : CDialog(kRescueStartTemplateId, parent) {}

// If the template cannot be registered, the dialog never shows and the caller gets -1.
intptr_t CRescueStartDlg::DoModal() {
  const bool registered = platform::RegisterDialogTemplate(RescueStartTemplate());
  if (!registered) return -1;
  return CDialog::DoModal();
}

// The base class runs first so the controls exist; the enable rule then reads the factory box that
// was just set from m_bFactoryState.
bool CRescueStartDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ExchangeChecks(false);
  EnableSmallerResets();
  return true;
}

// With save true, the boxes are read into the flags as 0 or 1; with save false, the flags are
// written to the boxes.
void CRescueStartDlg::ExchangeChecks(bool save) {
  struct Binding {
    int id;
    int* flag;
  };
  const Binding bindings[] = {{kRescueClearHistoryId, &m_bClearHistory},
                              {kRescueResetWindowId, &m_bResetWindow},
                              {kRescueFactoryStateId, &m_bFactoryState}};
  for (const Binding& binding : bindings) {
    if (save) {
      *binding.flag = IsChecked(m_hWnd, binding.id) ? 1 : 0;
    } else {
      SetChecked(m_hWnd, binding.id, *binding.flag);
    }
  }
}

void CRescueStartDlg::OnFactoryStateClicked() { EnableSmallerResets(); }

void CRescueStartDlg::EnableSmallerResets() {
  // Disabling leaves the check marks in place, so OnOK still reads them.
  const bool smaller = !IsChecked(m_hWnd, kRescueFactoryStateId);
  platform::EnableWindow(platform::GetDlgItem(m_hWnd, kRescueClearHistoryId), smaller);
  platform::EnableWindow(platform::GetDlgItem(m_hWnd, kRescueResetWindowId), smaller);
}

// Deletions run in a fixed order and their results are not checked. With all three boxes checked,
// the history and window values are removed first, and then the whole settings key goes.
void CRescueStartDlg::OnOK() {
  ExchangeChecks(true);
  if (m_bClearHistory != 0) ClearFileHistory();
  if (m_bResetWindow != 0) ResetWindowAndBars();
  if (m_bFactoryState != 0) RemoveUserSettings();
  EndDialog(platform::IDOK);
}
