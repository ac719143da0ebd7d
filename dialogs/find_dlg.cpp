/*
 * Runs the modal find and replace dialogs from dialog templates built in code. Run stores the
 * starting text, the history list and the exact-match flag in members, registers the template and
 * runs the dialog, and OnInitDialog copies them into the controls. OnInitDialog also calls the
 * FillMoreFields hook and installs Enter handlers through a CDlgControlSupport, which OnDestroy
 * releases. The clear buttons only empty the combo and set a flag. The caller's list is emptied by
 * Run after the dialog has closed, whichever button closed it. CReplaceDlg reuses this flow with a
 * second combo and history, and its OnOK adds checks on the replacement text.
 */
#include "dialogs/find_dlg.h"

#include <cstring>

#include "dialogs/dlg_control_support.h"
#include "platform/button.h"
#include "platform/combo_box.h"
#include "platform/dialog.h"
#include "platform/edit_control.h"
#include "platform/static_control.h"
#include "platform/window.h"

using framework::CString;
using framework::CStringList;

namespace {

// 検索する文字列を入力してください。
constexpr char kNoFindTextMessage[] =
    "\x8C\x9F\x8D\xF5\x82\xB7\x82\xE9\x95\xB6\x8E\x9A\x97\xF1\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82"
    "\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42";
// 置換する文字列を入力してください。
constexpr char kNoReplaceTextMessage[] =
    "\x92u\x8A\xB7\x82\xB7\x82\xE9\x95\xB6\x8E\x9A\x97\xF1\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4"
    "\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42";
// 検索する文字列と置換する文字列が同じです。
constexpr char kSameTextsMessage[] =
    "\x8C\x9F\x8D\xF5\x82\xB7\x82\xE9\x95\xB6\x8E\x9A\x97\xF1\x82\xC6\x92u\x8A\xB7\x82\xB7\x82\xE9"
    "\x95\xB6\x8E\x9A\x97\xF1\x82\xAA\x93\xAF\x82\xB6\x82\xC5\x82\xB7\x81\x42";

// An Enter handler of the search field of "置換": a filled field hands
// the focus on to the replacement.
int MoveToReplaceWhenFilled(framework::CWnd* control, intptr_t) {
  // With no control or an empty field nothing is posted and 0 is returned; 1 is returned only once
  // the focus move has been posted.
  if (control == nullptr || platform::GetWindowTextLength(control->GetSafeHwnd()) == 0) return 0;
  const platform::HWND dialog = platform::GetParent(control->GetSafeHwnd());
  // The message is posted, so the focus moves only after the current Enter message has been
  // handled. An lParam of 1 makes WM_NEXTDLGCTL take wParam as the handle of the control to focus,
  // not as a direction.
  platform::PostMessage(
      dialog, platform::WM_NEXTDLGCTL,
      static_cast<platform::WPARAM>(platform::GetDlgItem(dialog, kReplaceTextComboId)), 1);
  return 1;
}

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CFindDlg, framework::CDialog)
  framework::OnMessage<platform::WM_DESTROY>(&CFindDlg::OnDestroy),
  framework::OnCommandId(kFindHistoryClearId, &CFindDlg::OnClearSearchHistory),
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CReplaceDlg, CFindDlg)
  framework::OnCommandId(kReplaceHistoryClearId, &CReplaceDlg::OnClearReplaceHistory),
END_MESSAGE_MAP()
    // clang-format on

    const platform::DialogTemplate& FindTemplate() {
  using namespace platform;
  // Each control that gets kTab starts its own group and is a tab stop. Cancel has only
  // WS_TABSTOP, so it shares the OK button's group.
  constexpr DWORD kTab = WS_GROUP | WS_TABSTOP;
  // Built once, on the first call, and returned by reference, so the template outlives every
  // dialog that uses it. Positions are in dialog units, and the combo's height of 80 includes its
  // drop-down list.
  static const DialogTemplate dialog{
      static_cast<int32_t>(kFindTemplateId),
      "検索",
      231,
      91,
      "",
      DialogTemplate::kDefaultDialogPoints,
      {
          {IDC_STATIC, kStaticClass, SS_LEFT, "検索する文字列", 8, 8, 160, 10},
          {kFindTextComboId, kComboBoxClass, CBS_DROPDOWN | kTab, "", 8, 20, 160, 80},
          {kFindHistoryClearId, kButtonClass, BS_PUSHBUTTON | kTab, "履歴削除", 174, 19, 50, 14},
          {kFindExactCheckId, kButtonClass, BS_AUTOCHECKBOX | kTab, "完全一致で検索する", 8, 44,
           160, 10},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | kTab, "実行", 118, 68, 50, 14},
          {IDCANCEL, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "キャンセル", 174, 68, 50, 14},
      }};
  return dialog;
}

// Same layout as the find template with a replacement row added, so the check box and the buttons
// move down and the dialog is 24 units taller.
const platform::DialogTemplate& ReplaceTemplate() {
  using namespace platform;
  constexpr DWORD kTab = WS_GROUP | WS_TABSTOP;
  static const DialogTemplate dialog{
      static_cast<int32_t>(kReplaceTemplateId),
      "置換",
      231,
      115,
      "",
      DialogTemplate::kDefaultDialogPoints,
      {
          {IDC_STATIC, kStaticClass, SS_LEFT, "検索する文字列", 8, 8, 160, 10},
          {kFindTextComboId, kComboBoxClass, CBS_DROPDOWN | kTab, "", 8, 20, 160, 80},
          {kFindHistoryClearId, kButtonClass, BS_PUSHBUTTON | kTab, "履歴削除", 174, 19, 50, 14},
          {IDC_STATIC, kStaticClass, SS_LEFT | WS_GROUP, "置換する文字列", 8, 40, 160, 10},
          {kReplaceTextComboId, kComboBoxClass, CBS_DROPDOWN | kTab, "", 8, 52, 160, 80},
          {kReplaceHistoryClearId, kButtonClass, BS_PUSHBUTTON | kTab, "履歴削除", 174, 51, 50, 14},
          {kFindExactCheckId, kButtonClass, BS_AUTOCHECKBOX | kTab, "完全一致で検索する", 8, 74,
           160, 10},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | kTab, "実行", 118, 94, 50, 14},
          {IDCANCEL, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "キャンセル", 174, 94, 50, 14},
      }};
  return dialog;
}

// ---- CFindDlg ----------------------------------------------------------------------------

CFindDlg::CFindDlg() : CFindDlg(FindTemplate()) {}

// The template's id becomes the dialog resource id, and the template itself is kept for
// registration in Run.
CFindDlg::CFindDlg(const platform::DialogTemplate& dialogTemplate)
    : CDialog(static_cast<platform::UINT>(dialogTemplate.id)), m_template(dialogTemplate) {}

CFindDlg::~CFindDlg() = default;

// A null text starts the dialog empty. Returns 0 when the template cannot be registered, otherwise
// the modal result. The history is reached through m_pHistory, so the list must stay alive until
// Run returns.
int CFindDlg::Run(const char* text, CStringList& history, int flags) {
  m_strFind = text != nullptr ? text : "";
  m_pHistory = &history;
  m_nOption = (flags & kFindExactFlag) != 0 ? 1 : 0;
  if (!platform::RegisterDialogTemplate(m_template)) return 0;
  const auto result = static_cast<int>(DoModalWithMainIme(*this, 1));
  // Done after the modal loop, so pressing the clear button and then cancelling still empties the
  // caller's list.
  if (m_bHistoryCleared) history.RemoveAll();
  return result;
}

bool CFindDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_strFind.IsEmpty()) platform::SetDlgItemText(m_hWnd, kFindTextComboId, m_strFind);
  ListHistory(kFindTextComboId, kFindHistoryClearId, m_pHistory);
  // Reset on every initialisation so that a clear from an earlier run of the same object cannot
  // empty the history again.
  m_bHistoryCleared = false;
  if (m_nOption != 0) platform::CheckDlgButton(m_hWnd, kFindExactCheckId, platform::BST_CHECKED);
  // Hook for subclasses; CReplaceDlg fills its replacement combo here, after the search fields are
  // set.
  FillMoreFields();
  m_pSupport = std::make_unique<CDlgControlSupport>();
  // Enter handlers are installed only when Attach returns nonzero.
  if (m_pSupport->Attach(this) != 0) SetEnterHandlers();
  return true;
}

void CFindDlg::SetEnterHandlers() {
  m_pSupport->SetComboEnterHandler(kFindTextComboId, PostOkWhenFilled, 0);
}

// Entries are appended in list order, since the combo has no CBS_SORT. A null history adds
// nothing. When the combo ends up with no items, for example from an empty list, its clear button
// is disabled.
void CFindDlg::ListHistory(int comboId, int clearId, const CStringList* history) {
  const platform::HWND combo = platform::GetDlgItem(m_hWnd, comboId);
  framework::POSITION place = history != nullptr ? history->GetHeadPosition() : nullptr;
  while (place != nullptr) {
    const CString& entry = history->GetNext(place);
    platform::SendMessage(combo, platform::CB_ADDSTRING, 0,
                          reinterpret_cast<platform::LPARAM>(static_cast<const char*>(entry)));
  }
  if (platform::SendMessage(combo, platform::CB_GETCOUNT, 0, 0) <= 0)
    platform::EnableWindow(platform::GetDlgItem(m_hWnd, clearId), false);
}

// Index 0 is deleted until the count reaches 0. Focus moves to the combo before the clear button
// is disabled, because that button was just pressed and would otherwise keep the focus while
// disabled.
void CFindDlg::ClearHistory(int comboId, int clearId) {
  const platform::HWND combo = platform::GetDlgItem(m_hWnd, comboId);
  while (platform::SendMessage(combo, platform::CB_GETCOUNT, 0, 0) > 0)
    platform::SendMessage(combo, platform::CB_DELETESTRING, 0, 0);
  GotoDlgCtrl(GetDlgItem(comboId));
  platform::EnableWindow(platform::GetDlgItem(m_hWnd, clearId), false);
}

void CFindDlg::OnClearSearchHistory() {
  ClearHistory(kFindTextComboId, kFindHistoryClearId);
  m_bHistoryCleared = true;
}

void CFindDlg::OnDestroy() { m_pSupport.reset(); }

// Reads the control's current window text, which for a drop-down combo is the text typed or
// picked.
CString CFindDlg::FieldText(int id) const {
  return CString(platform::GetWindowText(platform::GetDlgItem(m_hWnd, id)).c_str());
}

// Focuses the field the message is about and shows the error there. Callers return without
// EndDialog, so the dialog stays open.
void CFindDlg::Refuse(int id, const char* message) {
  GotoDlgCtrl(GetDlgItem(id));
  ShowDialogError(m_pSupport.get(), this, id, message, message);
}

void CFindDlg::TakeOption() {
  m_nOption =
      platform::IsDlgButtonChecked(m_hWnd, kFindExactCheckId) == platform::BST_CHECKED ? 1 : 0;
}

// An empty search text is refused and the dialog stays open. Otherwise the text and the check box
// state are kept, and the dialog closes with IDOK.
void CFindDlg::OnOK() {
  const CString text = FieldText(kFindTextComboId);
  if (text.IsEmpty()) {
    Refuse(kFindTextComboId, kNoFindTextMessage);
    return;
  }
  m_strFind = text;
  TakeOption();
  EndDialog(platform::IDOK);
}

// Even on cancel the typed text is kept in m_strFind, but the check box state is not read back.
void CFindDlg::OnCancel() {
  m_strFind = FieldText(kFindTextComboId);
  CDialog::OnCancel();
}

// ---- CReplaceDlg -------------------------------------------------------------------------

CReplaceDlg::CReplaceDlg() : CFindDlg(ReplaceTemplate()) {}

// The replacement members are set before CFindDlg::Run because FillMoreFields reads them during
// OnInitDialog, inside the modal loop.
int CReplaceDlg::Run(const char* text, CStringList& history, CStringList& replaceHistory,
                     int flags) {
  m_pReplaceHistory = &replaceHistory;
  m_bPreselect = (flags & kReplacePreselectFlag) != 0;
  const int result = CFindDlg::Run(text, history, flags);
  if (m_bReplaceHistoryCleared) replaceHistory.RemoveAll();
  return result;
}

// With the preselect flag and a non-empty history, the first replacement entry is selected so that
// the field starts filled.
void CReplaceDlg::FillMoreFields() {
  ListHistory(kReplaceTextComboId, kReplaceHistoryClearId, m_pReplaceHistory);
  if (m_bPreselect && m_pReplaceHistory != nullptr && !m_pReplaceHistory->IsEmpty())
    platform::SendDlgItemMessage(m_hWnd, kReplaceTextComboId, platform::CB_SETCURSEL, 0, 0);
  m_bReplaceHistoryCleared = false;
}

// Overrides the find dialog's handlers. Enter in a filled search field moves the focus to the
// replacement field, and only Enter in the replacement field posts OK.
void CReplaceDlg::SetEnterHandlers() {
  Support()->SetComboEnterHandler(kFindTextComboId, MoveToReplaceWhenFilled, 0);
  Support()->SetComboEnterHandler(kReplaceTextComboId, PostOkWhenFilled, 0);
}

void CReplaceDlg::OnClearReplaceHistory() {
  ClearHistory(kReplaceTextComboId, kReplaceHistoryClearId);
  m_bReplaceHistoryCleared = true;
}

// The checks run in a fixed order: empty search, then empty replacement, then identical texts,
// each focusing the field concerned. The comparison is byte-wise and case-sensitive, so "abc" and
// "ABC" are accepted.
void CReplaceDlg::OnOK() {
  const CString find = FieldText(kFindTextComboId);
  const CString replace = FieldText(kReplaceTextComboId);
  if (find.IsEmpty()) {
    Refuse(kFindTextComboId, kNoFindTextMessage);
    return;
  }
  if (replace.IsEmpty()) {
    Refuse(kReplaceTextComboId, kNoReplaceTextMessage);
    return;
  }
  if (std::strcmp(find, replace) == 0) {
    Refuse(kReplaceTextComboId, kSameTextsMessage);
    return;
  }
  m_strFind = find;
  m_strReplace = replace;
  TakeOption();
  EndDialog(platform::IDOK);
}

// Keeps the typed replacement text, then lets the base class keep the search text and close the
// dialog.
void CReplaceDlg::OnCancel() {
  m_strReplace = FieldText(kReplaceTextComboId);
  CFindDlg::OnCancel();
}
