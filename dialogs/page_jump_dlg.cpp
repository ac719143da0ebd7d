/*
 * Defines the page-jump dialog: a page number and a line number, each with an edit, a spin and a
 * range label, laid out by an in-memory template and built on CNumberPairDlg. The constructor
 * hands the template and the two sets of control IDs to that base. CheckNumbers validates the page
 * and then the line, and stops at the first refusal. CheckNumber turns an empty, unreadable or
 * zero entry into the missing-number message, and a value above Bound into the range message with
 * Bound filled in.
 */
#include "dialogs/page_jump_dlg.h"

#include <cstdint>
#include <optional>

#include "platform/button.h"
#include "platform/edit_control.h"
#include "platform/static_control.h"
#include "platform/up_down.h"

namespace {

// ページ番号を指定してください
constexpr char kNoPageMessage[] =
    "\x83y\x81[\x83W\x94\xD4\x8D\x86\x82\xF0\x8Ew\x92\xE8\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3"
    "\x82\xA2";
// ページ番号は 1から %dが範囲です
constexpr char kPageRangeMessage[] =
    "\x83y\x81[\x83W\x94\xD4\x8D\x86\x82\xCD 1\x82\xA9\x82\xE7 %d\x82\xAA\x94\xCD\x88\xCD\x82\xC5"
    "\x82\xB7";
// 行番号を指定してください
constexpr char kNoLineMessage[] =
    "\x8Ds\x94\xD4\x8D\x86\x82\xF0\x8Ew\x92\xE8\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2";
// 行番号は 1から %dの範囲で指定します
constexpr char kLineRangeMessage[] =
    "\x8Ds\x94\xD4\x8D\x86\x82\xCD 1\x82\xA9\x82\xE7 %d\x82\xCC\x94\xCD\x88\xCD\x82\xC5\x8Ew\x92"
    "\xE8\x82\xB5\x82\xDC\x82\xB7";

}  // namespace

const platform::DialogTemplate& PageJumpTemplate() {
  using namespace platform;
  constexpr DWORD kTab = WS_GROUP | WS_TABSTOP;
  constexpr DWORD kSpin = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS;
  constexpr DWORD kNumberEdit = ES_AUTOHSCROLL | ES_NUMBER | WS_BORDER | kTab;
  // Static, so the template outlives the constructor call that passes it to the base.
  static const DialogTemplate dialog{
      static_cast<int32_t>(kPageJumpTemplateId),
      "ページジャンプ",
      150,
      79,
      "",
      DialogTemplate::kDefaultDialogPoints,
      {
          {kJumpPageLabelId, kStaticClass, SS_LEFT | WS_GROUP, "ページ番号", 8, 10, 40, 10},
          {kJumpPageEditId, kEditClass, kNumberEdit, "", 50, 8, 40, 14},
          {kJumpPageSpinId, kUpDownClass, kSpin, "", 90, 8, 10, 14},
          {kJumpPageRangeId, kStaticClass, SS_LEFT | SS_NOPREFIX, "(1～12)", 94, 10, 52, 10},
          {kJumpLineLabelId, kStaticClass, SS_LEFT | WS_GROUP, "行番号", 8, 32, 40, 10},
          {kJumpLineEditId, kEditClass, kNumberEdit, "", 50, 30, 40, 14},
          {kJumpLineSpinId, kUpDownClass, kSpin, "", 90, 30, 10, 14},
          {kJumpLineRangeId, kStaticClass, SS_LEFT | SS_NOPREFIX, "(1～40)", 94, 32, 52, 10},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | kTab, "実行", 32, 56, 50, 14},
          {IDCANCEL, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "キャンセル", 90, 56, 50, 14},
      }};
  return dialog;
}

CPageJumpDlg::CPageJumpDlg()
    : CNumberPairDlg(PageJumpTemplate(),
                     {kJumpPageLabelId, kJumpPageEditId, kJumpPageSpinId, kJumpPageRangeId},
                     {kJumpLineLabelId, kJumpLineEditId, kJumpLineSpinId, kJumpLineRangeId},
                     kNoNumberEditLimit) {}

bool CPageJumpDlg::CheckNumbers(int (&numbers)[kNumberPairCount]) {
  // The && short-circuits: if the page fails, the line is neither checked nor refused, so at most
  // one message appears for each attempt.
  return CheckNumber(kFirstNumber, kNoPageMessage, kPageRangeMessage, numbers[kFirstNumber]) &&
         CheckNumber(kSecondNumber, kNoLineMessage, kLineRangeMessage, numbers[kSecondNumber]);
}

bool CPageJumpDlg::CheckNumber(NumberPairIndex index, const char* missing, const char* range,
                               int& number) {
  const std::optional<uint32_t> typed = ReadNumber(index);
  // Zero counts as missing rather than out of range, because numbering starts at 1.
  if (!typed || *typed == 0) {
    RefuseNumber(index, missing);
    return false;
  }
  // The comparison is unsigned. With Bound 12, a typed 13 is refused with 12 in the message, and
  // 12 is accepted.
  if (*typed > static_cast<uint32_t>(Bound(index))) {
    RefuseNumber(index, range, Bound(index));
    return false;
  }
  // The slot is written only on success; after a refusal, the caller's array keeps its old value
  // for this index.
  number = static_cast<int>(*typed);
  return true;
}
