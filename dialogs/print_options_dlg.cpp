/*
 * Shows a modal print-options dialog for a PrintOptionsRecord: the number of copies, and which
 * range to print, with a from–to page range that is open only under the pages radio. Run copies
 * the caller's record into m_record. OnInitDialog shows that copy, and OnOK fills it back through
 * ReadCopies and ReadPageRange. The caller's record is overwritten only when the dialog ends with
 * IDOK. When IsFixed holds, the range controls are disabled and OK stores only the copies. Each
 * refusal moves focus to a field and shows its message through the CDlgControlSupport attached at
 * the end of OnInitDialog and dropped on WM_DESTROY.
 */
#include "dialogs/print_options_dlg.h"

#include <algorithm>
#include <cstdio>

#include "dialogs/dlg_control_support.h"
#include "dialogs/up_down_range.h"
#include "platform/button.h"
#include "platform/dialog.h"
#include "platform/edit_control.h"
#include "platform/static_control.h"
#include "platform/up_down.h"
#include "platform/window.h"

namespace {

// The most an up-down control holds.
constexpr int32_t kSpinCap = 0x7FFF;
// The copies up-down runs from this lowest value up to kPrintCopiesMax.
constexpr int32_t kFewestCopies = 1;
// The most characters the copies and page edits accept.
constexpr int kNumberEditLimit = 5;
// The radio caption read for the range (15 characters and its end).
constexpr int kCaptionBytes = 16;
// Room for a message or caption with its numbers filled in.
constexpr size_t kMessageBytes = 160;

// The page-range controls, enabled only while "ページ指定" is chosen.
constexpr int kPageRangeControls[] = {kPrintFromLabelId, kPrintFromEditId, kPrintFromSpinId,
                                      kPrintToLabelId,   kPrintToEditId,   kPrintToSpinId};
// Ordered like the range kinds from kPrintRangeAll to kPrintRangeSelection, because
// CheckRangeRadio indexes it by a kind's offset from kPrintRangeAll; an offset of 1 picks the
// current-page radio.
constexpr int kRangeRadios[] = {kPrintAllRadioId, kPrintCurrentPageRadioId, kPrintPagesRadioId,
                                kPrintSelectionRadioId};

// %s(%d～%d)
constexpr char kPagesCaptionFormat[] = "%s(%d\x81`%d)";
// 指定された部数は多すぎます。
constexpr char kTooManyCopiesMessage[] =
    "\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x95\x94\x90\x94\x82\xCD\x91\xBD\x82\xB7\x82\xAC\x82\xDC"
    "\x82\xB7\x81\x42";
// 部数を指定してください。
constexpr char kNoCopiesMessage[] =
    "\x95\x94\x90\x94\x82\xF0\x8Ew\x92\xE8\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42";
// 印刷方法を指定してください。
constexpr char kNoRangeMessage[] =
    "\x88\xF3\x8D\xFC\x95\xFB\x96@\x82\xF0\x8Ew\x92\xE8\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82"
    "\xA2\x81\x42";
// 開始ページを指定してください。
constexpr char kNoFromPageMessage[] =
    "\x8AJ\x8En\x83y\x81[\x83W\x82\xF0\x8Ew\x92\xE8\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2"
    "\x81\x42";
// 終了ページを指定してください。
constexpr char kNoToPageMessage[] =
    "\x8FI\x97\xB9\x83y\x81[\x83W\x82\xF0\x8Ew\x92\xE8\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82"
    "\xA2\x81\x42";
// ページ番号は %d から %d の範囲で指定します。
constexpr char kPageRangeMessage[] =
    "\x83y\x81[\x83W\x94\xD4\x8D\x86\x82\xCD %d \x82\xA9\x82\xE7 %d "
    "\x82\xCC\x94\xCD\x88\xCD\x82\xC5"
    "\x8Ew\x92\xE8\x82\xB5\x82\xDC\x82\xB7\x81\x42";
// 開始ページが終了ページより大きくなっています。
constexpr char kPagesReversedMessage[] =
    "\x8AJ\x8En\x83y\x81[\x83W\x82\xAA\x8FI\x97\xB9\x83y\x81[\x83W\x82\xE6\x82\xE8\x91\xE5\x82\xAB"
    "\x82\xAD\x82\xC8\x82\xC1\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x42";

// Keeps an up-down bound within kSpinCap: a highest page of 40000 gives the page spins an upper
// end of 32767, while ReadPage still checks typed pages against the uncapped bounds.
int32_t Capped(int32_t value) { return std::min(value, kSpinCap); }

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CPrintOptionsDlg, framework::CDialog)
  framework::OnMessage<platform::WM_DESTROY>(&CPrintOptionsDlg::OnDestroy),
  framework::OnCommandRange(kPrintAllRadioId, kPrintSelectionRadioId,
                            &CPrintOptionsDlg::OnRangeRadio),
END_MESSAGE_MAP()
    // clang-format on

    const platform::DialogTemplate& PrintOptionsTemplate() {
  using namespace platform;
  // The template is built on the first call and kept in a function-local static; Run registers it
  // before each modal run.
  constexpr DWORD kTab = WS_GROUP | WS_TABSTOP;
  // Each up-down follows its edit in the control list, so the auto-buddy style pairs it with that
  // edit, and the set-buddy-int style writes the chosen number into it.
  constexpr DWORD kSpin = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS;
  constexpr DWORD kNumberEdit = ES_AUTOHSCROLL | ES_NUMBER | WS_BORDER | kTab;
  static const DialogTemplate dialog{
      static_cast<int32_t>(kPrintOptionsTemplateId),
      "印刷",
      200,
      136,
      "",
      DialogTemplate::kDefaultDialogPoints,
      {
          {IDC_STATIC, kStaticClass, SS_LEFT | WS_GROUP, "印刷部数", 8, 10, 44, 10},
          {kPrintCopiesEditId, kEditClass, kNumberEdit, "", 56, 8, 36, 14},
          {kPrintCopiesSpinId, kUpDownClass, kSpin, "", 92, 8, 10, 14},
          {kPrintRangeGroupId, kButtonClass, BS_GROUPBOX | WS_GROUP, "印刷範囲", 8, 28, 184, 82},
          {kPrintAllRadioId, kButtonClass, BS_AUTORADIOBUTTON | kTab, "文書全体", 16, 40, 168, 10},
          {kPrintCurrentPageRadioId, kButtonClass, BS_AUTORADIOBUTTON, "現在のページ", 16, 52, 168,
           10},
          {kPrintPagesRadioId, kButtonClass, BS_AUTORADIOBUTTON, "ページ指定", 16, 64, 168, 10},
          {kPrintSelectionRadioId, kButtonClass, BS_AUTORADIOBUTTON, "範囲を選択", 16, 76, 168, 10},
          {kPrintFromLabelId, kStaticClass, SS_LEFT | WS_GROUP, "開始", 28, 92, 20, 10},
          {kPrintFromEditId, kEditClass, kNumberEdit, "", 50, 90, 36, 14},
          {kPrintFromSpinId, kUpDownClass, kSpin, "", 86, 90, 10, 14},
          {kPrintToLabelId, kStaticClass, SS_LEFT | WS_GROUP, "終了", 104, 92, 20, 10},
          {kPrintToEditId, kEditClass, kNumberEdit, "", 126, 90, 36, 14},
          {kPrintToSpinId, kUpDownClass, kSpin, "", 162, 90, 10, 14},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | kTab, "実行", 82, 116, 52, 14},
          {IDCANCEL, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "キャンセル", 140, 116, 52, 14},
      }};
  return dialog;
}

CPrintOptionsDlg::CPrintOptionsDlg(framework::CWnd* parent)
    : CDialog(kPrintOptionsTemplateId, parent) {}

CPrintOptionsDlg::~CPrintOptionsDlg() = default;

int CPrintOptionsDlg::Run(PrintOptionsRecord& record) {
  // The dialog works on its own copy, so a cancelled or failed run leaves the caller's record
  // untouched.
  m_record = record;
  // A template that cannot be registered ends the run with 0 before any window is made.
  if (!platform::RegisterDialogTemplate(PrintOptionsTemplate())) return 0;
  const auto result = static_cast<int>(DoModalWithMainIme(*this, 0));
  if (result == platform::IDOK) record = m_record;
  return result;
}

bool CPrintOptionsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // ShowPageRange fills the page edits and spin ranges before CheckRangeRadio may disable them.
  ShowPageRange();
  CheckRangeRadio();
  SetUpDownRange(platform::GetDlgItem(m_hWnd, kPrintCopiesSpinId), kFewestCopies, kPrintCopiesMax);
  // Written as a signed number; ReadCopies later reads it back unsigned.
  platform::SetDlgItemInt(m_hWnd, kPrintCopiesEditId, static_cast<uint32_t>(m_record.copies), true);
  for (const int id : {kPrintCopiesEditId, kPrintFromEditId, kPrintToEditId})
    platform::SendDlgItemMessage(m_hWnd, id, platform::EM_LIMITTEXT, kNumberEditLimit, 0);
  // With a fixed range, the group, all four radios and the page controls are disabled here,
  // because CheckRangeRadio leaves that step out when the range is fixed.
  if (IsFixed()) {
    platform::EnableWindow(platform::GetDlgItem(m_hWnd, kPrintRangeGroupId), false);
    for (const int id : kRangeRadios)
      platform::EnableWindow(platform::GetDlgItem(m_hWnd, id), false);
    EnablePageRange(false);
  }
  // Attached last, after every control holds its starting text and state.
  m_pSupport = std::make_unique<CDlgControlSupport>();
  m_pSupport->Attach(this);
  return true;
}

// The pages shown, the up-downs from the lowest to the highest page, and
// "ページ指定" with that range unless the range is fixed.
void CPrintOptionsDlg::ShowPageRange() {
  for (const int id : {kPrintFromSpinId, kPrintToSpinId})
    SetUpDownRange(platform::GetDlgItem(m_hWnd, id), Capped(m_record.lowestPage),
                   Capped(m_record.highestPage));
  // A page of 0 leaves its edit empty, so a record with no chosen pages shows blank from and to
  // fields.
  if (m_record.fromPage != 0)
    platform::SetDlgItemInt(m_hWnd, kPrintFromEditId, static_cast<uint32_t>(m_record.fromPage),
                            true);
  if (m_record.toPage != 0)
    platform::SetDlgItemInt(m_hWnd, kPrintToEditId, static_cast<uint32_t>(m_record.toPage), true);
  // A fixed range keeps the pages radio's caption as the template gives it.
  if (IsFixed()) return;
  char caption[kCaptionBytes] = {};
  // The caption is read back from the control and the bounds are appended: with pages 1 to 12, the
  // pages radio shows its caption followed by 1 and 12 in parentheses.
  platform::GetDlgItemText(m_hWnd, kPrintPagesRadioId, caption, kCaptionBytes);
  char ranged[kMessageBytes] = {};
  std::snprintf(ranged, sizeof ranged, kPagesCaptionFormat, caption, m_record.lowestPage,
                m_record.highestPage);
  platform::SetDlgItemText(m_hWnd, kPrintPagesRadioId, ranged);
}

// The radio of the range kind; an unknown kind checks "文書全体" unless
// the range is fixed. The page range is open only with "ページ指定".
void CPrintOptionsDlg::CheckRangeRadio() {
  // A kind from All to Selection picks its radio by offset. Any other kind checks the
  // whole-document radio, or no radio at all when the range is fixed.
  const int32_t kind = PrintRangeKindOf(m_record.rangeKind);
  int radio = 0;
  if (kind >= PrintRangeKindOf(kPrintRangeAll) && kind <= PrintRangeKindOf(kPrintRangeSelection))
    radio = kRangeRadios[kind - PrintRangeKindOf(kPrintRangeAll)];
  else if (!IsFixed())
    radio = kPrintAllRadioId;
  if (radio != 0) platform::CheckDlgButton(m_hWnd, radio, platform::BST_CHECKED);
  // Outside the pages choice the page controls start disabled; when the range is fixed,
  // OnInitDialog disables them afterwards.
  if (radio != kPrintPagesRadioId && !IsFixed()) EnablePageRange(false);
}

void CPrintOptionsDlg::EnablePageRange(bool enable) {
  for (const int id : kPageRangeControls) {
    const platform::HWND control = platform::GetDlgItem(m_hWnd, id);
    // Only controls whose state differs are touched, so a call with the current state changes
    // nothing.
    if (platform::IsWindowEnabled(control) != enable) platform::EnableWindow(control, enable);
  }
}

void CPrintOptionsDlg::OnRangeRadio(platform::UINT id) {
  // Every radio from All to Selection lands here; only the pages radio opens the page controls,
  // and each other radio closes them.
  EnablePageRange(id == static_cast<platform::UINT>(kPrintPagesRadioId));
}

void CPrintOptionsDlg::OnDestroy() { m_pSupport.reset(); }

void CPrintOptionsDlg::Refuse(int focusId, int atId, const char* message) {
  // Focus moves to the field to correct before the message is shown at atId, which may be a
  // different control.
  GotoDlgCtrl(GetDlgItem(focusId));
  ShowDialogError(m_pSupport.get(), this, atId, message, message);
}

void CPrintOptionsDlg::OnOK() {
  // Copies are checked first, and a refusal keeps the dialog open.
  if (!ReadCopies()) return;
  if (IsFixed()) {
    // A fixed range keeps the record's range fields as given; only the copies change.
    EndDialog(platform::IDOK);
    return;
  }
  const auto checked = [this](int id) {
    return platform::IsDlgButtonChecked(m_hWnd, id) == platform::BST_CHECKED;
  };
  if (checked(kPrintPagesRadioId)) {
    // The pages choice ends the dialog only when both pages are read and in order, and
    // ReadPageRange sets rangeKind itself.
    if (ReadPageRange()) EndDialog(platform::IDOK);
    return;
  }
  if (checked(kPrintAllRadioId)) {
    m_record.rangeKind = kPrintRangeAll;
  } else if (checked(kPrintCurrentPageRadioId)) {
    m_record.rangeKind = kPrintRangeCurrentPage;
  } else if (checked(kPrintSelectionRadioId)) {
    m_record.rangeKind = kPrintRangeSelection;
  } else {
    // With no radio checked, the focus and the message go to the whole-document radio.
    Refuse(kPrintAllRadioId, kPrintAllRadioId, kNoRangeMessage);
    return;
  }
  EndDialog(platform::IDOK);
}

bool CPrintOptionsDlg::ReadCopies() {
  if (m_pSupport != nullptr) {
    // The support judges the typed copies against the spin's range. A result of 0 means accepted,
    // kAboveRange picks the too-many message, and any other nonzero result picks the
    // missing-copies one.
    const int checked = m_pSupport->CheckNumberBySpin(kPrintCopiesEditId, kPrintCopiesSpinId);
    if (checked != 0) {
      constexpr int kAboveRange = 2;
      Refuse(kPrintCopiesEditId, kPrintCopiesEditId,
             checked == kAboveRange ? kTooManyCopiesMessage : kNoCopiesMessage);
      return false;
    }
  }
  bool read = false;
  // Read unsigned; an empty or non-numeric field leaves read false. This check also covers a run
  // without support.
  const uint32_t copies = platform::GetDlgItemInt(m_hWnd, kPrintCopiesEditId, &read, false);
  if (!read) {
    Refuse(kPrintCopiesEditId, kPrintCopiesEditId, kNoCopiesMessage);
    return false;
  }
  m_record.copies = static_cast<int32_t>(copies);
  return true;
}

// Every refusal of the page range is shown at "ページ指定".
bool CPrintOptionsDlg::ReadPageRange() {
  int32_t from = 0;
  int32_t to = 0;
  if (!ReadPage(kPrintFromEditId, kNoFromPageMessage, from) ||
      !ReadPage(kPrintToEditId, kNoToPageMessage, to))
    return false;
  // Equal pages are accepted, so 3 to 3 prints one page, while 5 to 3 is refused.
  if (to < from) {
    Refuse(kPrintFromEditId, kPrintPagesRadioId, kPagesReversedMessage);
    return false;
  }
  // The record changes only after both pages pass.
  m_record.fromPage = from;
  m_record.toPage = to;
  m_record.rangeKind = kPrintRangePages;
  return true;
}

bool CPrintOptionsDlg::ReadPage(int editId, const char* missing, int32_t& page) {
  bool read = false;
  const uint32_t typed = platform::GetDlgItemInt(m_hWnd, editId, &read, false);
  if (!read) {
    // An empty field gets the message for that field, before any range check runs.
    Refuse(editId, kPrintPagesRadioId, missing);
    return false;
  }
  if (m_pSupport != nullptr &&
      m_pSupport->CheckNumber(editId, m_record.lowestPage, m_record.highestPage) != 0) {
    char message[kMessageBytes] = {};
    std::snprintf(message, sizeof message, kPageRangeMessage, m_record.lowestPage,
                  m_record.highestPage);
    Refuse(editId, kPrintPagesRadioId, message);
    return false;
  }
  page = static_cast<int32_t>(typed);
  return true;
}
