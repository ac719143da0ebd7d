/*
 * Edits a reading dictionary file through CReadingDictFile: the user types a word and its reading,
 * then registers the pair or deletes it. Moving into the reading field looks up a changed word. It
 * fills in the stored reading when none is typed, and it enables deleting only for a stored pair.
 * Both actions check the fields with Validate first and finish in Done, which sets m_bChanged and
 * then either closes the dialog or, with the continue box checked, stays open for another entry.
 * Run turns a cancel after any change into IDOK.
 */
#include "dialogs/reading_dict_dlg.h"

#include <cstring>
#include <string_view>

#include "dialogs/dlg_control_support.h"
#include "dialogs/message_box_dlg.h"
#include "dialogs/reading_dict_file.h"
#include "platform/button.h"
#include "platform/dialog.h"
#include "platform/edit_control.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "platform/static_control.h"
#include "platform/window.h"

namespace {

// 読み辞書の編集
constexpr char kDialogCaption[] = "\x93\xC7\x82\xDD\x8E\xAB\x8F\x91\x82\xCC\x95\xD2\x8F\x57";
// 熟語が入力されていません。
constexpr char kNoWordMessage[] =
    "\x8F\x6E\x8C\xEA\x82\xAA\x93\xFC\x97\xCD\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82"
    "\xF1\x81\x42";
// コンマ 点 丸 スペースは使用できない文字です。
constexpr char kRefusedWordMessage[] =
    "\x83\x52\x83\x93\x83\x7D \x93\x5F \x8A\xDB \x83\x58\x83\x79\x81\x5B\x83\x58\x82\xCD\x8E\x67"
    "\x97\x70\x82\xC5\x82\xAB\x82\xC8\x82\xA2\x95\xB6\x8E\x9A\x82\xC5\x82\xB7\x81\x42";
// 読みが入力されていません。
constexpr char kNoReadingMessage[] =
    "\x93\xC7\x82\xDD\x82\xAA\x93\xFC\x97\xCD\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82"
    "\xF1\x81\x42";
// コンマは使用できない文字です。
constexpr char kRefusedReadingMessage[] =
    "\x83\x52\x83\x93\x83\x7D\x82\xCD\x8E\x67\x97\x70\x82\xC5\x82\xAB\x82\xC8\x82\xA2\x95\xB6\x8E"
    "\x9A\x82\xC5\x82\xB7\x81\x42";
// すでに登録されている熟語です。
constexpr char kAlreadyThereMessage[] =
    "\x82\xB7\x82\xC5\x82\xC9\x93\x6F\x98\x5E\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xE9\x8F\x6E\x8C"
    "\xEA\x82\xC5\x82\xB7\x81\x42";
// 読み辞書への書込に失敗しました。
constexpr char kWriteFailedMessage[] =
    "\x93\xC7\x82\xDD\x8E\xAB\x8F\x91\x82\xD6\x82\xCC\x8F\x91\x8D\x9E\x82\xC9\x8E\xB8\x94\x73\x82"
    "\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42";
// 登録に成功しました。
constexpr char kRegisteredMessage[] =
    "\x93\x6F\x98\x5E\x82\xC9\x90\xAC\x8C\xF7\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42";
// 熟語を読み辞書から削除しました。
constexpr char kDeletedMessage[] =
    "\x8F\x6E\x8C\xEA\x82\xF0\x93\xC7\x82\xDD\x8E\xAB\x8F\x91\x82\xA9\x82\xE7\x8D\xED\x8F\x9C\x82"
    "\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42";
// 指定された熟語は登録されていません。
constexpr char kNotThereMessage[] =
    "\x8E\x77\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x8F\x6E\x8C\xEA\x82\xCD\x93\x6F\x98\x5E\x82\xB3\x82"
    "\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81\x42";
// 閉じる
constexpr char kCloseText[] = "\x95\xC2\x82\xB6\x82\xE9";

// What a word may not hold: space, comma, the half-width "｡" and "､",
// and "、" "。" "　" "，" (the file would refuse a word with "，").
constexpr std::string_view kRefusedCharacters[] = {
    " ", ",", "\xA1", "\xA4", "\x81\x41", "\x81\x42", "\x81\x40", "\x81\x43",
};

// Walks the word one character at a time, so a two-byte character is compared whole and its second
// byte never matches a one-byte refused entry alone.
bool IsAcceptableWord(std::string_view word) {
  for (size_t at = 0; at < word.size();) {
    const size_t length = platform::CharLengthAt(word, at);
    for (const std::string_view refused : kRefusedCharacters)
      if (word.substr(at, length) == refused) return false;
    at += length;
  }
  return true;
}

// The field's text, cut to what the file holds.
std::string FieldText(platform::HWND edit) {
  const std::string text = platform::GetWindowText(edit);
  return text.substr(0, platform::WholeCharacterPrefix(text, kReadingDictTextMax));
}

}  // namespace

const platform::DialogTemplate& ReadingDictTemplate() {
  using namespace platform;
  constexpr DWORD kTab = WS_GROUP | WS_TABSTOP;
  static const DialogTemplate dialog{
      static_cast<int32_t>(kReadingDictTemplateId),
      "読み辞書の編集",
      220,
      82,
      "",
      DialogTemplate::kDefaultDialogPoints,
      {
          {IDC_STATIC, kStaticClass, SS_LEFT, "熟語", 8, 10, 40, 10},
          {kReadingDictWordEditId, kEditClass, ES_AUTOHSCROLL | WS_BORDER | kTab, "", 52, 8, 160,
           14},
          {IDC_STATIC, kStaticClass, SS_LEFT, "読み", 8, 28, 40, 10},
          {kReadingDictReadingEditId, kEditClass, ES_AUTOHSCROLL | WS_BORDER | kTab, "", 52, 26,
           160, 14},
          {kReadingDictContinueCheckId, kButtonClass, BS_AUTOCHECKBOX | kTab, "続けて実行する", 8,
           46, 100, 10},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | kTab, "登録 実行", 42, 62, 54, 14},
          {kReadingDictDeleteButtonId, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "削除 実行", 100,
           62, 54, 14},
          {IDCANCEL, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "キャンセル", 158, 62, 54, 14},
      }};
  return dialog;
}

// clang-format off
BEGIN_MESSAGE_MAP(CReadingDictDlg, framework::CDialog)
  framework::OnControlCode(platform::EN_SETFOCUS, kReadingDictReadingEditId,
                           &CReadingDictDlg::OnReadingFocus),
  framework::OnControlCode(platform::BN_CLICKED, kReadingDictDeleteButtonId,
                           &CReadingDictDlg::OnDelete),
  framework::OnMessage<platform::WM_DESTROY>(&CReadingDictDlg::OnDestroy),
END_MESSAGE_MAP()
    // clang-format on

    CReadingDictDlg::CReadingDictDlg()
    : CDialog(kReadingDictTemplateId) {}

CReadingDictDlg::~CReadingDictDlg() = default;

intptr_t CReadingDictDlg::Run(const char* path) {
  // Cut to kReadingDictPathMax characters. A null path stays empty until OnInitDialog puts in
  // kReadingDictFileName.
  m_strPath = path != nullptr ? std::string(path).substr(0, kReadingDictPathMax) : std::string();
  m_bChanged = false;
  // A template that cannot be registered ends the run with -1.
  if (!platform::RegisterDialogTemplate(ReadingDictTemplate())) return -1;
  const intptr_t result = DoModal();
  // Closing with cancel after a register or delete still reports IDOK; any other result passes
  // through unchanged.
  return result == platform::IDCANCEL && m_bChanged ? platform::IDOK : result;
}

bool CReadingDictDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  for (const int id : {kReadingDictWordEditId, kReadingDictReadingEditId})
    platform::SendMessage(Item(id), platform::EM_LIMITTEXT, kReadingDictTextMax, 0);
  // Delete stays disabled until OnReadingFocus finds the typed pair in the file.
  platform::EnableWindow(Item(kReadingDictDeleteButtonId), false);
  m_pSupport = std::make_unique<CDlgControlSupport>();
  m_pSupport->Attach(this);
  // Set here, before any lookup or write can run.
  if (m_strPath.empty()) m_strPath = kReadingDictFileName;
  return true;
}

void CReadingDictDlg::OnDestroy() { m_pSupport.reset(); }

CReadingDictDlg::Fields CReadingDictDlg::ReadFields() const {
  return {FieldText(Item(kReadingDictWordEditId)), FieldText(Item(kReadingDictReadingEditId))};
}

void CReadingDictDlg::ShowErrorAt(int id, const char* message) {
  GotoDlgCtrl(GetDlgItem(id));
  // Focus moves to the field named by id, and the message is shown at that same field.
  ShowDialogError(m_pSupport.get(), this, id, message, message);
}

bool CReadingDictDlg::Validate(const Fields& fields) {
  // Checks run on the word first, then on the reading, and stop at the first fault, so only one
  // message appears and focus lands on the faulty field.
  if (fields.word.empty()) {
    ShowErrorAt(kReadingDictWordEditId, kNoWordMessage);
    return false;
  }
  if (!IsAcceptableWord(fields.word)) {
    ShowErrorAt(kReadingDictWordEditId, kRefusedWordMessage);
    return false;
  }
  if (fields.reading.empty()) {
    ShowErrorAt(kReadingDictReadingEditId, kNoReadingMessage);
    return false;
  }
  // A reading refuses only commas, while the word also refuses spaces and the punctuation in
  // kRefusedCharacters.
  if (fields.reading.find(',') != std::string::npos) {
    ShowErrorAt(kReadingDictReadingEditId, kRefusedReadingMessage);
    return false;
  }
  return true;
}

// A word typed or changed is looked up as the reading is reached: its
// stored reading is offered when none is typed, and deleting is possible
// while the reading is the stored one.
void CReadingDictDlg::OnReadingFocus() {
  const platform::HWND wordEdit = Item(kReadingDictWordEditId);
  const platform::HWND readingEdit = Item(kReadingDictReadingEditId);
  // If neither field has been edited since the last lookup, nothing is looked up and the delete
  // button keeps its state.
  if (platform::SendMessage(wordEdit, platform::EM_GETMODIFY, 0, 0) == 0 &&
      platform::SendMessage(readingEdit, platform::EM_GETMODIFY, 0, 0) == 0)
    return;
  const Fields fields = ReadFields();
  // An empty or refused word leaves the delete button as it was.
  if (!fields.word.empty() && IsAcceptableWord(fields.word)) {
    CReadingDictFile file;
    char stored[kReadingDictReadingBytes] = {};
    // A dictionary that cannot be read holds no word.
    bool deletable = false;
    // Open and Find both return nonzero on success. A file that cannot be opened, or that lacks
    // the word, disables deleting.
    if (file.Open(m_strPath.c_str()) != 0 && file.Find(fields.word.c_str(), stored) != 0) {
      if (fields.reading.empty()) {
        // The stored reading is put in and selected whole, so typing replaces it.
        platform::SetWindowText(readingEdit, stored);
        platform::SendMessage(readingEdit, platform::EM_SETSEL, 0, -1);
        platform::SendMessage(readingEdit, platform::EM_SCROLLCARET, 0, 0);
        deletable = true;
      } else {
        // With a typed reading, deleting is offered only when it equals the stored one exactly.
        deletable = fields.reading == stored;
      }
    }
    platform::EnableWindow(Item(kReadingDictDeleteButtonId), deletable);
  }
  // Modify flags are reset after every lookup, including the one the stored reading just set, so
  // the next focus looks up only new edits.
  platform::SendMessage(wordEdit, platform::EM_SETMODIFY, 0, 0);
  platform::SendMessage(readingEdit, platform::EM_SETMODIFY, 0, 0);
}

void CReadingDictDlg::OnOK() {
  const Fields fields = ReadFields();
  if (!Validate(fields)) return;
  CReadingDictFile file;
  // Duplicates are judged by the word alone. A file that cannot be opened counts as holding no
  // word, and the append is still tried.
  const bool there =
      file.Open(m_strPath.c_str()) != 0 && file.Find(fields.word.c_str(), nullptr) != 0;
  // Closed before Append writes to the same path.
  file.Close();
  if (there) {
    ShowErrorAt(kReadingDictWordEditId, kAlreadyThereMessage);
    return;
  }
  if (CReadingDictFile::Append(m_strPath.c_str(), fields.word.c_str(), fields.reading.c_str()) ==
      0) {
    // A failed write shows a message box and keeps the fields for another try.
    ShowMessageBox(kWriteFailedMessage, kDialogCaption, platform::MB_ICONHAND, 0);
    return;
  }
  Done(kRegisteredMessage);
}

void CReadingDictDlg::OnDelete() {
  const Fields fields = ReadFields();
  if (!Validate(fields)) return;
  // The pair has to match an entry; a zero result shows the not-there message at the word field.
  if (CReadingDictFile::DeleteEntry(m_strPath.c_str(), fields.word.c_str(),
                                    fields.reading.c_str()) == 0) {
    ShowErrorAt(kReadingDictWordEditId, kNotThereMessage);
    return;
  }
  Done(kDeletedMessage);
}

void CReadingDictDlg::Done(const char* message) {
  // Set before either branch, so Run reports the change however the dialog later closes.
  m_bChanged = true;
  // With the continue box unchecked, the dialog ends with IDOK after one change.
  if (platform::IsDlgButtonChecked(m_hWnd, kReadingDictContinueCheckId) != platform::BST_CHECKED) {
    EndDialog(platform::IDOK);
    return;
  }
  ShowMessageBox(message, kDialogCaption, platform::MB_ICONASTERISK, 0);
  // Staying open after a change, the cancel button is relabelled with the close text, and focus
  // returns to the word field for the next entry.
  platform::SetDlgItemText(m_hWnd, platform::IDCANCEL, kCloseText);
  GotoDlgCtrl(GetDlgItem(kReadingDictWordEditId));
}
