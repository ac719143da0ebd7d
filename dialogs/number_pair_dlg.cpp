/*
 * A dialog for two numbers, each shown in an edit with an up-down control, a range label and a
 * field label, laid out by the template the caller passes in. Run copies the numbers and bounds
 * in, shows the dialog modally and copies the numbers back only on OK. OnOK stores them only when
 * CheckNumbers accepts them. The read, spin-check and refusal helpers work per field, using the
 * NumberPairIndex to reach m_fields, m_numbers and m_bounds.
 */
#include "dialogs/number_pair_dlg.h"

#include <algorithm>
#include <cstdio>

#include "dialogs/dlg_control_support.h"
#include "dialogs/up_down_range.h"
#include "platform/dialog.h"
#include "platform/edit_control.h"
#include "platform/window.h"

namespace {

// The most an up-down control holds.
constexpr int kSpinCap = 0x7FFF;
constexpr int kLowestNumber = 1;
// Room for a message with its number filled in.
constexpr size_t kMessageBytes = 160;

// (1～%d)
constexpr char kRangeFormat[] = "(1\x81`%d)";

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CNumberPairDlg, framework::CDialog)
  framework::OnMessage<platform::WM_DESTROY>(&CNumberPairDlg::OnDestroy),
END_MESSAGE_MAP()
    // clang-format on

    CNumberPairDlg::CNumberPairDlg(const platform::DialogTemplate& dialogTemplate,
                                   NumberPairField first, NumberPairField second, int editLimit)
    : CDialog(static_cast<platform::UINT>(dialogTemplate.id)),
      m_template(dialogTemplate),
      m_fields{first, second},
      m_nEditLimit(editLimit) {}

CNumberPairDlg::~CNumberPairDlg() = default;

int CNumberPairDlg::Run(int& first, int& second, int firstBound, int secondBound) {
  // The numbers and bounds are stored before registration, but a failed registration returns 0
  // without touching the caller's values.
  m_numbers[kFirstNumber] = first;
  m_numbers[kSecondNumber] = second;
  m_bounds[kFirstNumber] = firstBound;
  m_bounds[kSecondNumber] = secondBound;
  if (!platform::RegisterDialogTemplate(m_template)) return 0;
  const auto result = static_cast<int>(DoModalWithMainIme(*this, 0));
  if (result == platform::IDOK) {
    first = m_numbers[kFirstNumber];
    second = m_numbers[kSecondNumber];
  }
  return result;
}

bool CNumberPairDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ShowNumber(kFirstNumber);
  ShowNumber(kSecondNumber);
  m_pSupport = std::make_unique<CDlgControlSupport>();
  if (m_pSupport->Attach(this) != 0)
    m_pSupport->SetEditEnterHandler(m_fields[kSecondNumber].editId, PostOkWhenFilled, 0);
  return true;
}

void CNumberPairDlg::ShowNumber(NumberPairIndex index) {
  const NumberPairField& field = m_fields[index];
  const int bound = m_bounds[index];
  // The up-down range is 1 to the bound held within 1..32767; the range label is filled with the
  // bound itself.
  SetUpDownRange(platform::GetDlgItem(m_hWnd, field.spinId), kLowestNumber,
                 std::clamp(bound, kLowestNumber, kSpinCap));
  // Written as a signed number.
  platform::SetDlgItemInt(m_hWnd, field.editId, static_cast<uint32_t>(m_numbers[index]), true);
  if (m_nEditLimit != kNoNumberEditLimit)
    platform::SendDlgItemMessage(m_hWnd, field.editId, platform::EM_LIMITTEXT,
                                 static_cast<platform::WPARAM>(m_nEditLimit), 0);
  char range[kMessageBytes] = {};
  std::snprintf(range, sizeof range, kRangeFormat, bound);
  platform::SetDlgItemText(m_hWnd, field.rangeId, range);
}

void CNumberPairDlg::OnDestroy() { m_pSupport.reset(); }

void CNumberPairDlg::OnOK() {
  int numbers[kNumberPairCount] = {};
  // A refusal leaves the stored numbers and the dialog as they were.
  if (!CheckNumbers(numbers)) return;
  m_numbers[kFirstNumber] = numbers[kFirstNumber];
  m_numbers[kSecondNumber] = numbers[kSecondNumber];
  EndDialog(platform::IDOK);
}

std::optional<uint32_t> CNumberPairDlg::ReadNumber(NumberPairIndex index) const {
  bool read = false;
  // Read as unsigned; text that does not read as a number gives no value.
  const uint32_t value = platform::GetDlgItemInt(m_hWnd, m_fields[index].editId, &read, false);
  if (!read) return std::nullopt;
  return value;
}

std::optional<int> CNumberPairDlg::CheckNumberBySpin(NumberPairIndex index) {
  // Without the support, no check can be made and no value is returned.
  if (m_pSupport == nullptr) return std::nullopt;
  return m_pSupport->CheckNumberBySpin(m_fields[index].editId, m_fields[index].spinId);
}

void CNumberPairDlg::RefuseNumber(NumberPairIndex index, const char* message) {
  // The failing edit gets the focus before the error, tied to its label, is shown.
  GotoDlgCtrl(GetDlgItem(m_fields[index].editId));
  ShowDialogError(m_pSupport.get(), this, m_fields[index].labelId, message, message);
}

void CNumberPairDlg::RefuseNumber(NumberPairIndex index, const char* format, int value) {
  char message[kMessageBytes] = {};
  // The value is written into the format's single %d, and the result is cut to 159 characters.
  std::snprintf(message, sizeof message, format, value);
  RefuseNumber(index, message);
}
