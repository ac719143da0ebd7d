/*
 * Asks for a column width in a modal dialog built from an in-memory template: an edit with an
 * up-down control ranging from 1 to a caller's bound. Run copies the width in, registers the
 * template and shows the dialog with the main window's input method closed. OnInitDialog sets the
 * range, position and text limit and attaches the keyboard support. OnOK checks the text, and the
 * width is written back only on OK.
 */
#include "dialogs/column_width_dlg.h"

#include "dialogs/dlg_control_support.h"
#include "dialogs/number_entry.h"
#include "dialogs/up_down_range.h"
#include "framework/message_map.h"
#include "platform/button.h"
#include "platform/dialog.h"
#include "platform/edit_control.h"
#include "platform/static_control.h"

namespace {

// Three characters, so at most 999 can be typed whatever the bound.
constexpr int kWidthTextLimit = 3;

// 桁数は 1から %dの範囲で指定します
constexpr char kWidthRangeMessage[] =
    "\x8C\x85\x90\x94\x82\xCD 1\x82\xA9\x82\xE7 %d\x82\xCC\x94\xCD\x88\xCD\x82\xC5\x8E\x77\x92\xE8"
    "\x82\xB5\x82\xDC\x82\xB7";
// 桁数を指定してください
constexpr char kNoWidthMessage[] =
    "\x8C\x85\x90\x94\x82\xF0\x8E\x77\x92\xE8\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2";

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CColumnWidthDlg, framework::CDialog)
  framework::OnMessage<platform::WM_DESTROY>(&CColumnWidthDlg::OnDestroy),
END_MESSAGE_MAP()
    // clang-format on

    const platform::DialogTemplate& ColumnWidthTemplate() {
  using namespace platform;
  constexpr DWORD kTab = WS_GROUP | WS_TABSTOP;
  // With UDS_AUTOBUDDY the up-down takes the control just before it in the list, the edit, as its
  // buddy, and UDS_SETBUDDYINT keeps the edit's text in step with its position.
  constexpr DWORD kSpin = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS;
  static const DialogTemplate dialog{
      static_cast<int32_t>(kColumnWidthTemplateId),
      "列幅の変更",
      160,
      56,
      "",
      DialogTemplate::kDefaultDialogPoints,
      {
          {kColumnWidthLabelId, kStaticClass, SS_LEFT, "桁数", 8, 10, 30, 10},
          {kColumnWidthEditId, kEditClass, ES_AUTOHSCROLL | ES_NUMBER | WS_BORDER | kTab, "", 40, 8,
           40, 14},
          {kColumnWidthSpinId, kUpDownClass, kSpin, "", 80, 8, 10, 14},
          {kColumnWidthRangeId, kStaticClass, SS_LEFT | SS_NOPREFIX, "", 94, 10, 60, 10},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | kTab, "OK", 40, 34, 54, 14},
          {IDCANCEL, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "キャンセル", 98, 34, 54, 14},
      }};
  return dialog;
}

CColumnWidthDlg::CColumnWidthDlg() : CDialog(kColumnWidthTemplateId) {}

CColumnWidthDlg::~CColumnWidthDlg() = default;

// Returns 0 without showing anything for a null width or a template that cannot be registered;
// *width changes only on IDOK.
int CColumnWidthDlg::Run(int* width, int bound) {
  if (width == nullptr || !platform::RegisterDialogTemplate(ColumnWidthTemplate())) return 0;
  m_nWidth = *width;
  m_nBound = bound;
  const auto result = static_cast<int>(DoModalWithMainIme(*this, 0));
  if (result == platform::IDOK) *width = m_nWidth;
  return result;
}

bool CColumnWidthDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const platform::HWND spin = platform::GetDlgItem(m_hWnd, kColumnWidthSpinId);
  SetSpinRange(spin, 1, m_nBound);
  SetUpDownPos(spin, m_nWidth);
  platform::SendDlgItemMessage(m_hWnd, kColumnWidthEditId, platform::EM_LIMITTEXT, kWidthTextLimit,
                               0);
  platform::SetDlgItemText(m_hWnd, kColumnWidthRangeId, OneToBoundText(m_nBound).c_str());
  m_pSupport = std::make_unique<CDlgControlSupport>();
  // Enter in the edit posts OK only while keyboard support is on, and only when the text is not
  // empty.
  if (m_pSupport->Attach(this) != 0)
    m_pSupport->SetEditEnterHandler(kColumnWidthEditId, PostOkWhenFilled, 0);
  return true;
}

void CColumnWidthDlg::OnDestroy() { m_pSupport.reset(); }

void CColumnWidthDlg::OnOK() {
  if (m_pSupport != nullptr) {
    // The range comes from the spin, so with a bound of 80 the text 120 lies above it and gets the
    // range message with 80; any other nonzero code that IsOutOfRange does not take, such as for
    // empty text, gets the no-width message.
    const int checked = m_pSupport->CheckNumberBySpin(kColumnWidthEditId, kColumnWidthSpinId);
    if (IsOutOfRange(checked)) {
      ShowFieldError(*this, m_pSupport.get(), kColumnWidthEditId, kColumnWidthLabelId,
                     FormatWithNumber(kWidthRangeMessage, m_nBound).c_str());
      return;
    }
    if (checked != 0) {
      ShowFieldError(*this, m_pSupport.get(), kColumnWidthEditId, kColumnWidthLabelId,
                     kNoWidthMessage);
      return;
    }
  }
  // Without support, or after its check passes, the text is read again as an unsigned number; 0 or
  // unreadable text is refused.
  bool read = false;
  const uint32_t width = platform::GetDlgItemInt(m_hWnd, kColumnWidthEditId, &read, false);
  if (!read || width == 0) {
    ShowFieldError(*this, m_pSupport.get(), kColumnWidthEditId, kColumnWidthLabelId,
                   kNoWidthMessage);
    return;
  }
  m_nWidth = static_cast<int>(width);
  EndDialog(platform::IDOK);
}
