/*
 * Builds the table-creation dialog, with a rows field and a columns field each made of a label, a
 * digits-only edit, an up-down control and a range text, and checks what was typed before the
 * numbers are taken. The CNumberPairDlg base gets both groups of control ids; CheckNumbers runs
 * the range check on rows, then columns, then reads each count, stopping at the first refusal.
 */
#include "dialogs/table_create_dlg.h"

#include <cstdint>
#include <optional>

#include "dialogs/number_entry.h"
#include "platform/button.h"
#include "platform/edit_control.h"
#include "platform/static_control.h"
#include "platform/up_down.h"

namespace {

constexpr int kCountTextLimit = 3;

// 行数は 1から %dの範囲で指定します
constexpr char kRowsRangeMessage[] =
    "\x8D\x73\x90\x94\x82\xCD 1\x82\xA9\x82\xE7 %d\x82\xCC\x94\xCD\x88\xCD\x82\xC5\x8E\x77\x92\xE8"
    "\x82\xB5\x82\xDC\x82\xB7";
// 行数を指定してください
constexpr char kNoRowsMessage[] =
    "\x8D\x73\x90\x94\x82\xF0\x8E\x77\x92\xE8\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2";
// 列数は 1から %dの範囲で指定します
constexpr char kColumnsRangeMessage[] =
    "\x97\xF1\x90\x94\x82\xCD 1\x82\xA9\x82\xE7 %d\x82\xCC\x94\xCD\x88\xCD\x82\xC5\x8E\x77\x92\xE8"
    "\x82\xB5\x82\xDC\x82\xB7";
// 列数を指定してください
constexpr char kNoColumnsMessage[] =
    "\x97\xF1\x90\x94\x82\xF0\x8E\x77\x92\xE8\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2";

}  // namespace

const platform::DialogTemplate& TableCreateTemplate() {
  using namespace platform;
  constexpr DWORD kTab = WS_GROUP | WS_TABSTOP;
  // UDS_AUTOBUDDY takes the control just before it in the template as its buddy, so each spin must
  // directly follow its edit.
  constexpr DWORD kSpin = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS;
  // ES_NUMBER lets each edit take digits only.
  constexpr DWORD kNumberEdit = ES_AUTOHSCROLL | ES_NUMBER | WS_BORDER | kTab;
  static const DialogTemplate dialog{
      static_cast<int32_t>(kTableCreateTemplateId),
      "表罫線の作成",
      150,
      79,
      "",
      DialogTemplate::kDefaultDialogPoints,
      {
          {kTableRowsLabelId, kStaticClass, SS_LEFT | WS_GROUP, "行数", 8, 10, 40, 10},
          {kTableRowsEditId, kEditClass, kNumberEdit, "", 50, 8, 40, 14},
          {kTableRowsSpinId, kUpDownClass, kSpin, "", 90, 8, 10, 14},
          {kTableRowsRangeId, kStaticClass, SS_LEFT | SS_NOPREFIX, "", 102, 10, 44, 10},
          {kTableColumnsLabelId, kStaticClass, SS_LEFT | WS_GROUP, "列数", 8, 32, 40, 10},
          {kTableColumnsEditId, kEditClass, kNumberEdit, "", 50, 30, 40, 14},
          {kTableColumnsSpinId, kUpDownClass, kSpin, "", 90, 30, 10, 14},
          {kTableColumnsRangeId, kStaticClass, SS_LEFT | SS_NOPREFIX, "", 102, 32, 44, 10},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | kTab, "OK", 32, 56, 50, 14},
          {IDCANCEL, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "キャンセル", 90, 56, 50, 14},
      }};
  return dialog;
}

CTableCreateDlg::CTableCreateDlg()
    : CNumberPairDlg(
          TableCreateTemplate(),
          {kTableRowsLabelId, kTableRowsEditId, kTableRowsSpinId, kTableRowsRangeId},
          {kTableColumnsLabelId, kTableColumnsEditId, kTableColumnsSpinId, kTableColumnsRangeId},
          kCountTextLimit) {}

// On success both numbers are written; after a refusal the array may hold the rows alone, or
// neither.
bool CTableCreateDlg::CheckNumbers(int (&numbers)[kNumberPairCount]) {
  return CheckRange(kFirstNumber, kRowsRangeMessage, kNoRowsMessage) &&
         CheckRange(kSecondNumber, kColumnsRangeMessage, kNoColumnsMessage) &&
         ReadCount(kFirstNumber, kNoRowsMessage, numbers[kFirstNumber]) &&
         ReadCount(kSecondNumber, kNoColumnsMessage, numbers[kSecondNumber]);
}

// An empty result or zero from CheckNumberBySpin passes here, leaving zero to ReadCount: a rows
// field of 0 passes this step and is refused there as missing. Any other value is refused, with
// the range message and Bound(index) when IsOutOfRange holds, otherwise with the missing message.
bool CTableCreateDlg::CheckRange(NumberPairIndex index, const char* range, const char* missing) {
  const std::optional<int> checked = CheckNumberBySpin(index);
  if (!checked || *checked == 0) return true;
  if (IsOutOfRange(*checked)) {
    RefuseNumber(index, range, Bound(index));
  } else {
    RefuseNumber(index, missing);
  }
  return false;
}

// Nothing readable or zero is refused as missing; a count is stored only when positive, cast to
// int.
bool CTableCreateDlg::ReadCount(NumberPairIndex index, const char* missing, int& count) {
  const std::optional<uint32_t> typed = ReadNumber(index);
  if (!typed || *typed == 0) {
    RefuseNumber(index, missing);
    return false;
  }
  count = static_cast<int>(*typed);
  return true;
}
