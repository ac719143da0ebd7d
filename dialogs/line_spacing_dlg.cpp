/*
 * Lets the user change a line spacing in millimetres with one decimal, passing it in and out as
 * whole tenths. Run registers the built-in template, stores the caller's value and shows the
 * dialog modally. OnInitDialog writes that value into the edit as text, and OnOK checks the text,
 * converts it with TenthsOf and ends the dialog. Only an OK result is copied back to the caller.
 */
#include "dialogs/line_spacing_dlg.h"

#include <cstring>
#include <string>

#include "dialogs/dlg_control_support.h"
#include "dialogs/number_entry.h"
#include "framework/message_map.h"
#include "platform/button.h"
#include "platform/dialog.h"
#include "platform/edit_control.h"
#include "platform/static_control.h"

namespace {

// Five characters fit a value such as "123.4"; OnInitDialog sets this as the edit's limit.
constexpr int kSpacingTextLimit = 5;
// Seven characters of the field are read.
constexpr int kSpacingReadBytes = 8;
constexpr char kSpacingCharacters[] = "0123456789+.";
constexpr int kTenthsPerMillimetre = 10;

// 行間隔を 半角数字で入力してください。
constexpr char kNoSpacingMessage[] =
    "\x8D\x73\x8A\xD4\x8A\x75\x82\xF0 \x94\xBC\x8A\x70\x90\x94\x8E\x9A\x82\xC5\x93\xFC\x97\xCD\x82"
    "\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42";
// 半角数字以外の文字が入力されています。
constexpr char kNotDigitsMessage[] =
    "\x94\xBC\x8A\x70\x90\x94\x8E\x9A\x88\xC8\x8A\x4F\x82\xCC\x95\xB6\x8E\x9A\x82\xAA\x93\xFC\x97"
    "\xCD\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x42";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The millimetres of the text in tenths, its further decimals dropped:
// read digit by digit, so that "2.3" is 23 and never the 22 a binary
// fraction times ten would truncate to. Like reading a decimal number,
// it stops at the first character that cannot continue one ("1.2.3" is
// 12, "+" alone 0).
int TenthsOf(const char* text) {
  const char* c = text;
  if (*c == '+') ++c;
  int tenths = 0;
  for (; IsDigit(*c); ++c)
    tenths = tenths * kTenthsPerMillimetre + (*c - '0') * kTenthsPerMillimetre;
  // Only the first decimal counts: "12.34" gives 120 + 3 = 123, and a '.' with no digit after it
  // adds nothing.
  if (*c == '.' && IsDigit(c[1])) tenths += c[1] - '0';
  return tenths;
}

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CLineSpacingDlg, framework::CDialog)
  framework::OnMessage<platform::WM_DESTROY>(&CLineSpacingDlg::OnDestroy),
END_MESSAGE_MAP()
    // clang-format on

    const platform::DialogTemplate& LineSpacingTemplate() {
  using namespace platform;
  constexpr DWORD kTab = WS_GROUP | WS_TABSTOP;
  // Built on the first call, with the same object returned afterwards; Run registers it before
  // each modal show.
  static const DialogTemplate dialog{
      static_cast<int32_t>(kLineSpacingTemplateId),
      "行間隔の変更",
      160,
      62,
      "",
      DialogTemplate::kDefaultDialogPoints,
      {
          {kSpacingLabelId, kStaticClass, SS_LEFT, "間隔（ミリメートル）", 8, 10, 84, 10},
          {kSpacingEditId, kEditClass, ES_AUTOHSCROLL | WS_BORDER | kTab, "", 96, 8, 56, 14},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | kTab, "OK", 40, 38, 54, 14},
          {IDCANCEL, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "キャンセル", 98, 38, 54, 14},
      }};
  return dialog;
}

CLineSpacingDlg::CLineSpacingDlg() : CDialog(kLineSpacingTemplateId) {}

CLineSpacingDlg::~CLineSpacingDlg() = default;

std::string CLineSpacingDlg::FormatSpacing(int spacing) {
  // Zero and negative values show as "0.0"; otherwise 23 becomes "2" + "." + "3" = "2.3", and 105
  // becomes "10.5".
  if (spacing <= 0) return "0.0";
  return std::to_string(spacing / kTenthsPerMillimetre) + "." +
         std::to_string(spacing % kTenthsPerMillimetre);
}

int CLineSpacingDlg::Run(int* spacing) {
  // A null pointer or a template that cannot be registered gives 0 and leaves the caller's value
  // as it was.
  if (spacing == nullptr || !platform::RegisterDialogTemplate(LineSpacingTemplate())) return 0;
  m_nSpacing = *spacing;
  const auto result = static_cast<int>(DoModalWithMainIme(*this, 0));
  if (result == platform::IDOK) *spacing = m_nSpacing;
  return result;
}

bool CLineSpacingDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  platform::SendDlgItemMessage(m_hWnd, kSpacingEditId, platform::EM_LIMITTEXT, kSpacingTextLimit,
                               0);
  platform::SetDlgItemText(m_hWnd, kSpacingEditId, FormatSpacing(m_nSpacing).c_str());
  // From here the edit holds the value; OnOK sets this member again from its text before the
  // dialog ends with OK.
  m_nSpacing = 0;
  m_pSupport = std::make_unique<CDlgControlSupport>();
  // Enter in the spacing edit is handed to PressOkOnEnter only when the support attached.
  if (m_pSupport->Attach(this) != 0)
    m_pSupport->SetEditEnterHandler(kSpacingEditId, PressOkOnEnter, 0);
  return true;
}

void CLineSpacingDlg::OnDestroy() { m_pSupport.reset(); }

void CLineSpacingDlg::OnOK() {
  char text[kSpacingReadBytes] = {};
  platform::GetDlgItemText(m_hWnd, kSpacingEditId, text, sizeof text);
  const char* refusal = nullptr;
  // Text passes only if it is non-empty and every character is a digit, '+' or '.'; "1.5" passes,
  // "1,5" is refused.
  if (text[0] == '\0') {
    refusal = kNoSpacingMessage;
  } else if (std::strspn(text, kSpacingCharacters) != std::strlen(text)) {
    refusal = kNotDigitsMessage;
  }
  if (refusal != nullptr) {
    // A refused entry clears the member and keeps the dialog open with the focus on the field.
    m_nSpacing = 0;
    ShowFieldError(*this, m_pSupport.get(), kSpacingEditId, kSpacingLabelId, refusal);
    return;
  }
  m_nSpacing = TenthsOf(text);
  EndDialog(platform::IDOK);
}
