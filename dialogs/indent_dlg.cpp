/*
 * Asks for three indent widths in columns: the first line's, the following lines' and the line
 * end's. Run copies the caller's values and the bound into members, registers the template and the
 * error string, and runs the dialog modally. OnInitDialog ranges each up-down control from 0 to
 * the bound and sets it from m_nIndents. OnOK reads the edits back, checks them against the bound
 * and stores them only when all pass, and Run writes them out to the caller only on IDOK.
 */
#include "dialogs/indent_dlg.h"

#include <array>
#include <string>

#include "dialogs/dlg_control_support.h"
#include "dialogs/message_box_dlg.h"
#include "dialogs/number_entry.h"
#include "dialogs/up_down_range.h"
#include "framework/message_map.h"
#include "framework/resource_strings.h"
#include "platform/button.h"
#include "platform/dialog.h"
#include "platform/edit_control.h"
#include "platform/message_box.h"
#include "platform/static_control.h"

namespace {

// Passed to EM_LIMITTEXT for each edit, so at most three digits can be entered there.
constexpr int kIndentTextLimit = 3;
constexpr int kMessageBytes = 256;

// The fields in the order they are read: first line, following lines,
// line end.
struct IndentField {
  int edit;
  int spin;
  int label;
};
// Row i serves m_nIndents[i] and typed[i]; kFirstLine, kFollowingLines and kLineEnd below must
// keep this order.
constexpr std::array<IndentField, 3> kFields{{
    {kFirstIndentEditId, kFirstIndentSpinId, kFirstIndentLabelId},
    {kFollowingIndentEditId, kFollowingIndentSpinId, kFollowingIndentLabelId},
    {kLineEndIndentEditId, kLineEndIndentSpinId, kLineEndIndentLabelId},
}};
constexpr size_t kFirstLine = 0;
constexpr size_t kFollowingLines = 1;
constexpr size_t kLineEnd = 2;

// インデントの設定
constexpr char kIndentCaption[] =
    "\x83\x43\x83\x93\x83\x66\x83\x93\x83\x67\x82\xCC\x90\xDD\x92\xE8";
// インデント幅を 桁数で指定してください。
constexpr char kNoIndentMessage[] =
    "\x83\x43\x83\x93\x83\x66\x83\x93\x83\x67\x95\x9D\x82\xF0 \x8C\x85\x90\x94\x82\xC5\x8E\x77\x92"
    "\xE8\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42";

// The %d is filled with the bound when OnOK formats the message.
constexpr std::array kIndentStrings{
    framework::StringResource{kIndentTooWideString,
                              "指定されたインデント幅は大きすぎます。\n"
                              "行頭と行末の合計が %d を越えないようにしてください。"},
};

// The string table holds the message once, whoever shows the dialog first.
bool RegisterIndentStrings() {
  // Registration is skipped when the string is already found; a false result makes Run return 0
  // without showing the dialog.
  return framework::FindString(kIndentTooWideString) != nullptr ||
         framework::RegisterStrings(kIndentStrings);
}

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CIndentDlg, framework::CDialog)
  framework::OnMessage<platform::WM_DESTROY>(&CIndentDlg::OnDestroy),
END_MESSAGE_MAP()
    // clang-format on

    const platform::DialogTemplate& IndentTemplate() {
  using namespace platform;
  constexpr DWORD kTab = WS_GROUP | WS_TABSTOP;
  // ES_NUMBER lets only digits be typed; UDS_AUTOBUDDY binds each up-down control to the edit just
  // before it in the list, and UDS_SETBUDDYINT keeps that edit's number in step with the arrows.
  constexpr DWORD kNumber = ES_AUTOHSCROLL | ES_NUMBER | WS_BORDER | kTab;
  constexpr DWORD kSpin = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS;
  static const DialogTemplate dialog{
      static_cast<int32_t>(kIndentTemplateId),
      "インデントの設定",
      176,
      92,
      "",
      DialogTemplate::kDefaultDialogPoints,
      {
          {kFirstIndentLabelId, kStaticClass, SS_LEFT, "１行目の字下げ", 8, 10, 96, 10},
          {kFirstIndentEditId, kEditClass, kNumber, "", 108, 8, 40, 14},
          {kFirstIndentSpinId, kUpDownClass, kSpin, "", 148, 8, 10, 14},
          {kFollowingIndentLabelId, kStaticClass, SS_LEFT, "２行目以降の字下げ", 8, 28, 96, 10},
          {kFollowingIndentEditId, kEditClass, kNumber, "", 108, 26, 40, 14},
          {kFollowingIndentSpinId, kUpDownClass, kSpin, "", 148, 26, 10, 14},
          {kLineEndIndentLabelId, kStaticClass, SS_LEFT, "行末の字上げ", 8, 46, 96, 10},
          {kLineEndIndentEditId, kEditClass, kNumber, "", 108, 44, 40, 14},
          {kLineEndIndentSpinId, kUpDownClass, kSpin, "", 148, 44, 10, 14},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | kTab, "OK", 56, 68, 54, 14},
          {IDCANCEL, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "キャンセル", 114, 68, 54, 14},
      }};
  return dialog;
}

CIndentDlg::CIndentDlg() : CDialog(kIndentTemplateId) {}

CIndentDlg::~CIndentDlg() = default;

// Returns 0 when a pointer is null or a registration fails, else the modal result.
int CIndentDlg::Run(uint16_t* firstLine, uint16_t* followingLines, uint16_t* lineEnd,
                    uint16_t bound) {
  if (firstLine == nullptr || followingLines == nullptr || lineEnd == nullptr ||
      !platform::RegisterDialogTemplate(IndentTemplate()) || !RegisterIndentStrings())
    return 0;
  m_nIndents[kFirstLine] = *firstLine;
  m_nIndents[kFollowingLines] = *followingLines;
  m_nIndents[kLineEnd] = *lineEnd;
  m_nBound = bound;
  const auto result = static_cast<int>(DoModalWithMainIme(*this, 0));
  if (result == platform::IDOK) {
    *firstLine = m_nIndents[kFirstLine];
    *followingLines = m_nIndents[kFollowingLines];
    *lineEnd = m_nIndents[kLineEnd];
  }
  return result;
}

bool CIndentDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Each up-down control is ranged before it is positioned: with bound 40 and a first-line indent
  // of 10, the first one runs from 0 to 40 and starts at 10.
  for (size_t i = 0; i < kFields.size(); ++i) {
    const platform::HWND spin = platform::GetDlgItem(m_hWnd, kFields[i].spin);
    SetSpinRange(spin, 0, m_nBound);
    SetUpDownPos(spin, m_nIndents[i]);
    platform::SendDlgItemMessage(m_hWnd, kFields[i].edit, platform::EM_LIMITTEXT, kIndentTextLimit,
                                 0);
  }
  // Enter on the line-end edit, the last field, runs PressOkOnEnter; the handler is set only when
  // Attach returns nonzero.
  m_pSupport = std::make_unique<CDlgControlSupport>();
  if (m_pSupport->Attach(this) != 0)
    m_pSupport->SetEditEnterHandler(kLineEndIndentEditId, PressOkOnEnter, 0);
  return true;
}

void CIndentDlg::OnDestroy() { m_pSupport.reset(); }

void CIndentDlg::OnOK() {
  uint32_t typed[kFields.size()] = {};
  for (size_t i = 0; i < kFields.size(); ++i) {
    bool read = false;
    // Read as unsigned; an empty field sets read to false, and the message then names the first
    // such field while the dialog stays open.
    typed[i] = platform::GetDlgItemInt(m_hWnd, kFields[i].edit, &read, false);
    if (!read) {
      ShowFieldError(*this, m_pSupport.get(), kFields[i].edit, kFields[i].label, kNoIndentMessage);
      return;
    }
  }
  const uint32_t lineEnd = typed[kLineEnd];
  // The line-end indent plus either leading indent must not exceed the bound: with bound 80, first
  // 10, following 4 and line end 72, 72 + 10 = 82 exceeds 80, so the message shows 80 and focus
  // goes to the first-line edit.
  if (m_nBound < lineEnd + typed[kFirstLine] || m_nBound < lineEnd + typed[kFollowingLines]) {
    char format[kMessageBytes] = {};
    framework::LoadString(kIndentTooWideString, format, sizeof format);
    ShowMessageBox(FormatWithNumber(format, m_nBound).c_str(), kIndentCaption,
                   platform::MB_ICONEXCLAMATION, 0);
    GotoDlgCtrl(GetDlgItem(kFirstIndentEditId));
    return;
  }
  // Committed only after every check passes, so the narrowing to uint16_t follows the bound check.
  for (size_t i = 0; i < kFields.size(); ++i) m_nIndents[i] = static_cast<uint16_t>(typed[i]);
  EndDialog(platform::IDOK);
}
