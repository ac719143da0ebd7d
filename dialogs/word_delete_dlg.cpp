/*
 * Runs the dialog that removes a registered word, built on the word-edit base dialog. Each reading
 * found for the word goes into an editable combo, with its style kept as that item's data.
 * Choosing a reading then selects the matching style in the style list. The list button opens the
 * word-list dialog and copies its choice back into the controls. OnOK validates the entry through
 * the base class, then unregisters it under the dictionary's keyboard layout; on failure it shows
 * a message, refocuses the word edit and leaves the dialog open.
 */
#include "dialogs/word_delete_dlg.h"

#include "dialogs/dlg_control_support.h"
#include "dialogs/message_box_dlg.h"
#include "dialogs/user_data_folder.h"
#include "dialogs/word_list_dlg.h"
#include "framework/message_decoders.h"
#include "platform/button.h"
#include "platform/combo_box.h"
#include "platform/dialog.h"
#include "platform/edit_control.h"
#include "platform/message_box.h"
#include "platform/static_control.h"
#include "platform/window.h"

namespace {

using platform::DWORD;
using platform::HWND;

// 単語の削除
constexpr char kDeleteCaption[] = "\x92\x50\x8C\xEA\x82\xCC\x8D\xED\x8F\x9C";
// 削除に失敗しました。入力した項目をもう一度 確認してください。
constexpr char kDeleteFailedMessage[] =
    "\x8D\xED\x8F\x9C\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42\x93\xFC\x97"
    "\xCD\x82\xB5\x82\xBD\x8D\x80\x96\xDA\x82\xF0\x82\xE0\x82\xA4\x88\xEA\x93\x78 \x8A\x6D\x94\x46"
    "\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42";

// Empties the combo box's list, leaving the typed text as it is.
void EmptyList(HWND combo) {
  // Deletes from the last index down so the remaining indices stay valid, e.g. a count of 3
  // removes items 2, 1, then 0; a negative count (an error) runs no iteration.
  for (auto count = platform::SendMessage(combo, platform::CB_GETCOUNT, 0, 0); count > 0; --count)
    platform::SendMessage(combo, platform::CB_DELETESTRING,
                          static_cast<platform::WPARAM>(count - 1), 0);
}

// Enumeration callback: data points to the combo's handle. The style is stored as item data only
// when the string was added, so a failed add leaves nothing to tag. Returns the combo's current
// item count; the word argument is ignored.
int AddReading(const char* reading, DWORD style, const char* /*word*/, void* data) {
  const HWND combo = *static_cast<const HWND*>(data);
  const platform::LRESULT index = platform::SendMessage(
      combo, platform::CB_ADDSTRING, 0, reinterpret_cast<platform::LPARAM>(reading));
  if (index >= 0)
    platform::SendMessage(combo, platform::CB_SETITEMDATA, static_cast<platform::WPARAM>(index),
                          static_cast<platform::LPARAM>(style));
  return static_cast<int>(platform::SendMessage(combo, platform::CB_GETCOUNT, 0, 0));
}

// The handle is copied into a non-const local so its address can travel as the callback's void*
// data, which AddReading reads back as an HWND.
void ListReadings(CImeWordDict& dict, HWND combo, const std::string& word) {
  HWND target = combo;
  dict.EnumWords(AddReading, nullptr, 0, word.c_str(), &target);
}

// Counting callback: increments the int behind data and returns the new total, e.g. the third word
// seen returns 3.
int CountWord(const char*, DWORD, const char*, void* data) { return ++*static_cast<int*>(data); }

// Enter in the word lists the readings registered for it, from the
// registered-word file too when the input method lists none, as the
// dialog's start does; Enter then goes on like Tab.
int RelistReadings(framework::CWnd* wordEdit, intptr_t layout) {
  // The combo is found through the edit's parent dialog, so a null edit or a parentless one ends
  // here; every path returns 0.
  framework::CWnd* dialog = wordEdit != nullptr ? wordEdit->GetParent() : nullptr;
  if (dialog == nullptr) return 0;
  const HWND combo = platform::GetDlgItem(dialog->GetSafeHwnd(), kDeleteReadingComboId);
  // The list is emptied before the word is read, so a blank word leaves the combo with no stale
  // readings.
  EmptyList(combo);
  const std::string word = platform::GetWindowText(wordEdit->GetSafeHwnd());
  if (word.empty()) return 0;
  // A fresh dictionary per key press, bound like the dialog's own: the layout arrives as the
  // handler's intptr_t argument and is cast back to HKL, and the folder is the shared user-data
  // folder.
  CImeWordDict dict;
  dict.Init(static_cast<platform::HKL>(layout));
  dict.SetFolder(UserDataFolder());
  ListReadings(dict, combo, word);
  return 0;
}

}  // namespace

const platform::DialogTemplate& WordDeleteTemplate() {
  using namespace platform;
  constexpr DWORD kTab = WS_GROUP | WS_TABSTOP;
  // Function-local static, so the reference handed to RegisterDialogTemplate stays valid for the
  // program's life; each input control starts its own group and is a tab stop, while Cancel joins
  // the OK button's group.
  static const DialogTemplate dialog{
      static_cast<int32_t>(kWordDeleteTemplateId),
      "単語の削除",
      220,
      100,
      "",
      DialogTemplate::kDefaultDialogPoints,
      {
          {IDC_STATIC, kStaticClass, SS_LEFT, "語句", 8, 10, 40, 10},
          {kWordEditId, kEditClass, ES_AUTOHSCROLL | WS_BORDER | kTab, "", 52, 8, 160, 14},
          {IDC_STATIC, kStaticClass, SS_LEFT, "読み", 8, 28, 40, 10},
          {kDeleteReadingComboId, kComboBoxClass, CBS_DROPDOWN | kTab, "", 52, 26, 160, 80},
          {IDC_STATIC, kStaticClass, SS_LEFT, "品詞", 8, 46, 40, 10},
          {kStyleListId, kComboBoxClass, CBS_DROPDOWNLIST | kTab, "", 52, 44, 100, 80},
          {kDeleteListButtonId, kButtonClass, BS_PUSHBUTTON | kTab, "一覧から選択", 8, 80, 70, 14},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | kTab, "削除 実行", 100, 80, 54, 14},
          {IDCANCEL, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "キャンセル", 158, 80, 54, 14},
      }};
  return dialog;
}

// clang-format off
BEGIN_MESSAGE_MAP(CWordDeleteDlg, CWordEditDlg)
  framework::OnControlCode(platform::CBN_SELENDOK, kDeleteReadingComboId,
                           &CWordDeleteDlg::OnReadingChosen),
  framework::OnCommandId(kDeleteListButtonId, &CWordDeleteDlg::OnChooseFromList),
END_MESSAGE_MAP()
    // clang-format on

    CWordDeleteDlg::CWordDeleteDlg()
    : CWordEditDlg(kWordDeleteTemplateId, WordDeleteTemplate()) {}

// Runs from the base OnInitDialog after the dictionary is ready. A given reading is shown as is;
// only when none was given but a word was are the word's readings listed into the combo.
void CWordDeleteDlg::FillControls() {
  if (!m_strWord.IsEmpty()) platform::SetDlgItemText(m_hWnd, kWordEditId, m_strWord);
  if (!m_strReading.IsEmpty())
    platform::SetDlgItemText(m_hWnd, kDeleteReadingComboId, m_strReading);
  else if (!m_strWord.IsEmpty())
    ListReadings(m_dict, Item(kDeleteReadingComboId), std::string(m_strWord));
  int words = 0;
  // The list button is hidden only when enumeration returns 0 and the counter stays 0, e.g. an
  // empty dictionary.
  if (m_dict.EnumWords(CountWord, nullptr, 0, nullptr, &words) == 0 && words == 0)
    platform::ShowWindow(Item(kDeleteListButtonId), platform::SW_HIDE);
}

void CWordDeleteDlg::OnKeyboardSupport() {
  // Registers RelistReadings for Enter in the word edit, passing the dictionary's layout as its
  // argument so the handler can rebuild an equivalent dictionary.
  m_pSupport->SetEditEnterHandler(kWordEditId, RelistReadings,
                                  static_cast<intptr_t>(m_dict.GetLayout()));
}

void CWordDeleteDlg::OnOK() {
  // ReadEntry has already shown its own message when it returns nothing.
  const std::optional<Entry> entry = ReadEntry(kDeleteReadingComboId);
  if (!entry) return;
  // A zero result from UnregisterWord counts as failure; the dialog stays open so the entry can be
  // corrected.
  if (WithBoundLayout(&CImeWordDict::UnregisterWord, *entry) == 0) {
    ShowMessageBox(kDeleteFailedMessage, kDeleteCaption, platform::MB_ICONHAND, 0);
    GotoDlgCtrl(GetDlgItem(kWordEditId));
    return;
  }
  EndDialog(platform::IDOK);
}

// Handles CBN_SELENDOK on the reading combo. A negative selection (none) is ignored; otherwise the
// style stored by AddReading for that item is selected in the style list.
void CWordDeleteDlg::OnReadingChosen() {
  const HWND combo = Item(kDeleteReadingComboId);
  const platform::LRESULT chosen = platform::SendMessage(combo, platform::CB_GETCURSEL, 0, 0);
  if (chosen < 0) return;
  SelectStyle(static_cast<DWORD>(platform::SendMessage(combo, platform::CB_GETITEMDATA,
                                                       static_cast<platform::WPARAM>(chosen), 0)));
}

void CWordDeleteDlg::OnChooseFromList() {
  CWordListDlg list;
  framework::CString word;
  framework::CString reading;
  DWORD style = 0;
  // Nothing changes if the list dialog is cancelled or GetSelection reports an incomplete choice
  // (returns 0).
  if (list.Run(m_dict.GetLayout()) != platform::IDOK ||
      list.GetSelection(word, reading, style) == 0)
    return;
  platform::SetDlgItemText(m_hWnd, kWordEditId, word);
  // Readings listed for the previous word are dropped before the chosen reading is written as the
  // combo's text.
  EmptyList(Item(kDeleteReadingComboId));
  platform::SetDlgItemText(m_hWnd, kDeleteReadingComboId, reading);
  SelectStyle(style);
  // Focus moves to the delete button so Enter carries out the deletion.
  GotoDlgCtrl(GetDlgItem(platform::IDOK));
}
