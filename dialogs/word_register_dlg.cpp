/*
 * Shows a dialog that registers a word and its reading in CImeWordDict. WordRegisterTemplate holds
 * the layout that the constructor hands to the CWordEditDlg base. FillControls caps both edits and
 * prefills them from m_strWord and m_strReading. OnOK reads an entry and registers it through
 * WithBoundLayout, then either closes or stays open for another word, as the checkbox says.
 */
#include "dialogs/word_register_dlg.h"

#include "dialogs/message_box_dlg.h"
#include "platform/button.h"
#include "platform/combo_box.h"
#include "platform/dialog.h"
#include "platform/edit_control.h"
#include "platform/message_box.h"
#include "platform/static_control.h"

namespace {

// 単語の登録
constexpr char kRegisterCaption[] = "\x92\x50\x8C\xEA\x82\xCC\x93\x6F\x98\x5E";
// 登録に失敗しました。入力した項目をもう一度 確認してください。
constexpr char kRegisterFailedMessage[] =
    "\x93\x6F\x98\x5E\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42\x93\xFC\x97"
    "\xCD\x82\xB5\x82\xBD\x8D\x80\x96\xDA\x82\xF0\x82\xE0\x82\xA4\x88\xEA\x93\x78 \x8A\x6D\x94\x46"
    "\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42";
// 登録に成功しました。
constexpr char kRegisteredMessage[] =
    "\x93\x6F\x98\x5E\x82\xC9\x90\xAC\x8C\xF7\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42";
// 閉じる
constexpr char kCloseText[] = "\x95\xC2\x82\xB6\x82\xE9";

}  // namespace

const platform::DialogTemplate& WordRegisterTemplate() {
  using namespace platform;
  constexpr DWORD kTab = WS_GROUP | WS_TABSTOP;
  // The template is built once, on the first call, and returned by reference, so the base can hold
  // it for the dialog's whole life. Every control but Cancel carries WS_GROUP, so Cancel joins
  // OK's group. The tab order is the order of the entries.
  static const DialogTemplate dialog{
      static_cast<int32_t>(kWordRegisterTemplateId),
      "単語の登録",
      220,
      100,
      "",
      DialogTemplate::kDefaultDialogPoints,
      {
          {IDC_STATIC, kStaticClass, SS_LEFT, "語句", 8, 10, 40, 10},
          {kWordEditId, kEditClass, ES_AUTOHSCROLL | WS_BORDER | kTab, "", 52, 8, 160, 14},
          {IDC_STATIC, kStaticClass, SS_LEFT, "読み", 8, 28, 40, 10},
          {kRegisterReadingEditId, kEditClass, ES_AUTOHSCROLL | WS_BORDER | kTab, "", 52, 26, 160,
           14},
          {IDC_STATIC, kStaticClass, SS_LEFT, "品詞", 8, 46, 40, 10},
          {kStyleListId, kComboBoxClass, CBS_DROPDOWNLIST | kTab, "", 52, 44, 100, 80},
          {kRegisterContinueCheckId, kButtonClass, BS_AUTOCHECKBOX | kTab, "続けて登録する", 8, 64,
           100, 10},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | kTab, "登録 実行", 100, 80, 54, 14},
          {IDCANCEL, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "キャンセル", 158, 80, 54, 14},
      }};
  return dialog;
}

CWordRegisterDlg::CWordRegisterDlg()
    : CWordEditDlg(kWordRegisterTemplateId, WordRegisterTemplate()) {}

void CWordRegisterDlg::FillControls() {
  // EM_LIMITTEXT caps how many characters the user can type into each edit.
  platform::SendMessage(Item(kWordEditId), platform::EM_LIMITTEXT, kRegisterWordLimit, 0);
  platform::SendMessage(Item(kRegisterReadingEditId), platform::EM_LIMITTEXT, kRegisterReadingLimit,
                        0);
  // An empty stored string leaves its edit with the template's empty text.
  if (!m_strWord.IsEmpty()) platform::SetDlgItemText(m_hWnd, kWordEditId, m_strWord);
  if (!m_strReading.IsEmpty())
    platform::SetDlgItemText(m_hWnd, kRegisterReadingEditId, m_strReading);
}

void CWordRegisterDlg::OnOK() {
  const std::optional<Entry> entry = ReadEntry(kRegisterReadingEditId);
  // With no entry the dialog stays open and nothing is registered.
  if (!entry) return;
  // A zero result means the dictionary refused the entry, so focus returns to the word edit for
  // correction.
  if (WithBoundLayout(&CImeWordDict::RegisterWord, *entry) == 0) {
    ShowMessageBox(kRegisterFailedMessage, kRegisterCaption, platform::MB_ICONHAND, 0);
    GotoDlgCtrl(GetDlgItem(kWordEditId));
    return;
  }
  if (platform::IsDlgButtonChecked(m_hWnd, kRegisterContinueCheckId) != platform::BST_CHECKED) {
    EndDialog(platform::IDOK);
    return;
  }
  // When continuing, success is confirmed and Cancel is relabelled, since a word is now
  // registered. Focus goes back to the word edit, and the fields keep their text.
  ShowMessageBox(kRegisteredMessage, kRegisterCaption, platform::MB_ICONASTERISK, 0);
  platform::SetDlgItemText(m_hWnd, platform::IDCANCEL, kCloseText);
  GotoDlgCtrl(GetDlgItem(kWordEditId));
}
