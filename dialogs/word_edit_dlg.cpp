/*
 * Base for the word dialogs: Run stores the starting word, reading and style, registers the
 * subclass's template and runs it modally. OnInitDialog binds the dictionary to the current
 * keyboard layout and the shared user-data folder, opens the input method, fills the style list
 * and adds the dictionary's description to the caption. It then calls the subclass's FillControls
 * and, once keyboard support attaches, its OnKeyboardSupport. Subclasses validate input with
 * ReadEntry, call a dictionary method through WithBoundLayout and use SelectStyle; OnDestroy puts
 * the input method's open state back.
 */
#include "dialogs/word_edit_dlg.h"

#include "dialogs/dlg_control_support.h"
#include "dialogs/user_data_folder.h"
#include "platform/combo_box.h"
#include "platform/dialog.h"
#include "platform/window.h"

namespace {

using platform::DWORD;

constexpr char kCaptionSeparator[] = " - ";
// 語句が入力されていません。
constexpr char kNoWordMessage[] =
    "\x8C\xEA\x8B\xE5\x82\xAA\x93\xFC\x97\xCD\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82"
    "\xF1\x81\x42";
// 読みが入力されていません。
constexpr char kNoReadingMessage[] =
    "\x93\xC7\x82\xDD\x82\xAA\x93\xFC\x97\xCD\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82"
    "\xF1\x81\x42";
// 読みは 漢字を使用できません。
constexpr char kKanjiReadingMessage[] =
    "\x93\xC7\x82\xDD\x82\xCD \x8A\xBF\x8E\x9A\x82\xF0\x8E\x67\x97\x70\x82\xC5\x82\xAB\x82\xDC\x82"
    "\xB9\x82\xF1\x81\x42";

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CWordEditDlg, framework::CDialog)
  framework::OnMessage<platform::WM_DESTROY>(&CWordEditDlg::OnDestroy),
END_MESSAGE_MAP()
    // clang-format on

    CWordEditDlg::CWordEditDlg(platform::UINT templateId,
                               const platform::DialogTemplate& dialogTemplate)
    : CDialog(templateId), m_template(dialogTemplate) {}

CWordEditDlg::~CWordEditDlg() = default;

void CWordEditDlg::Run(const char* word, const char* reading, DWORD style) {
  m_strWord = word != nullptr ? word : "";
  m_strReading = reading != nullptr ? reading : "";
  // Any style below IME_REGWORD_STYLE_USER_FIRST is stored as 0 before reaching FillStyleCombo.
  m_nStyle = style >= platform::IME_REGWORD_STYLE_USER_FIRST ? style : 0;
  // If the template cannot be registered the dialog is not shown and no error is reported.
  if (!platform::RegisterDialogTemplate(m_template)) return;
  DoModal();
}

bool CWordEditDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_dict.Init(platform::GetKeyboardLayout(0));
  m_dict.SetFolder(UserDataFolder());
  OpenOwnIme();
  m_dict.FillStyleCombo(Item(kStyleListId), m_nStyle);
  // A non-empty description turns the caption into "<template caption> - <description>".
  if (!m_dict.GetDescription().empty())
    SetWindowText(
        (platform::GetWindowText(m_hWnd) + kCaptionSeparator + m_dict.GetDescription()).c_str());
  FillControls();
  // Support is created after FillControls, and the subclass hook runs only when Attach returns
  // nonzero.
  m_pSupport = std::make_unique<CDlgControlSupport>();
  if (m_pSupport->Attach(this) != 0) OnKeyboardSupport();
  return true;
}

// The word and its reading are typed in Japanese: the dialog's own input
// method is opened for them.
void CWordEditDlg::OpenOwnIme() {
  const platform::HIMC context = platform::ImmGetContext(m_hWnd);
  if (context == platform::kNoInputContext) return;
  // Records the prior state as 1 or 0 so OnDestroy can restore it; with no input context nothing
  // is recorded.
  m_nImeOpen = platform::ImmGetOpenStatus(context) ? 1 : 0;
  if (m_nImeOpen == 0) platform::ImmSetOpenStatus(context, true);
  platform::ImmReleaseContext(m_hWnd, context);
}

// Releases keyboard support first, then restores the recorded open state only if one was recorded
// and the current state differs.
void CWordEditDlg::OnDestroy() {
  m_pSupport.reset();
  const platform::HIMC context = platform::ImmGetContext(m_hWnd);
  if (context == platform::kNoInputContext) return;
  if (m_nImeOpen >= 0 && platform::ImmGetOpenStatus(context) != (m_nImeOpen == 1))
    platform::ImmSetOpenStatus(context, m_nImeOpen == 1);
  platform::ImmReleaseContext(m_hWnd, context);
}

void CWordEditDlg::ShowErrorAt(int id, const char* message) {
  // Focus moves to the offending control before the message is shown.
  GotoDlgCtrl(GetDlgItem(id));
  ShowDialogError(m_pSupport.get(), this, id, message, message);
}

// Checks run in order (empty word, empty reading, kanji in the reading), and the first failure
// shows its message and returns nothing. A missing style selection also returns nothing but shows
// no message. readingId lets each subclass name its own reading control.
std::optional<CWordEditDlg::Entry> CWordEditDlg::ReadEntry(int readingId) {
  Entry entry;
  entry.word = platform::GetWindowText(Item(kWordEditId));
  entry.reading = platform::GetWindowText(Item(readingId));
  if (entry.word.empty()) {
    ShowErrorAt(kWordEditId, kNoWordMessage);
    return std::nullopt;
  }
  if (entry.reading.empty()) {
    ShowErrorAt(readingId, kNoReadingMessage);
    return std::nullopt;
  }
  if (ContainsKanji(entry.reading.c_str()) != 0) {
    ShowErrorAt(readingId, kKanjiReadingMessage);
    return std::nullopt;
  }
  const platform::LRESULT chosen =
      platform::SendMessage(Item(kStyleListId), platform::CB_GETCURSEL, 0, 0);
  if (chosen < 0) return std::nullopt;
  entry.style = static_cast<DWORD>(platform::SendMessage(
      Item(kStyleListId), platform::CB_GETITEMDATA, static_cast<platform::WPARAM>(chosen), 0));
  return entry;
}

int CWordEditDlg::WithBoundLayout(int (CImeWordDict::*call)(platform::HIMC, const char*, DWORD,
                                                            const char*),
                                  const Entry& entry) {
  // The dictionary's layout is activated before the input context is fetched, so the call runs
  // under that layout. The context is released before the previous layout is restored, and the
  // dictionary call's result is returned unchanged.
  const platform::HKL previous = platform::GetKeyboardLayout(0);
  const bool switched = previous != m_dict.GetLayout();
  if (switched) platform::ActivateKeyboardLayout(m_dict.GetLayout(), 0);
  const platform::HIMC context = platform::ImmGetContext(m_hWnd);
  const int result =
      (m_dict.*call)(context, entry.reading.c_str(), entry.style, entry.word.c_str());
  platform::ImmReleaseContext(m_hWnd, context);
  if (switched) platform::ActivateKeyboardLayout(previous, 0);
  return result;
}

// Selects the first item whose data equals style; with no match the current selection is left as
// it was.
void CWordEditDlg::SelectStyle(DWORD style) {
  const platform::HWND list = Item(kStyleListId);
  const auto count = platform::SendMessage(list, platform::CB_GETCOUNT, 0, 0);
  for (platform::LRESULT i = 0; i < count; ++i) {
    if (static_cast<DWORD>(platform::SendMessage(list, platform::CB_GETITEMDATA,
                                                 static_cast<platform::WPARAM>(i), 0)) == style) {
      platform::SendMessage(list, platform::CB_SETCURSEL, static_cast<platform::WPARAM>(i), 0);
      return;
    }
  }
}
