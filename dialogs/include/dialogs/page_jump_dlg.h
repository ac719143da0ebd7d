// "ページジャンプ": the page and the line within it to go to, each from 1
// to the document's count. The up-down controls stop at 32767, but a
// typed page is checked against the full page count.
#pragma once

#include "dialogs/number_pair_dlg.h"
#include "platform/dialog_template.h"

inline constexpr platform::UINT kPageJumpTemplateId = 208;
inline constexpr int kJumpPageEditId = 2056;
inline constexpr int kJumpPageSpinId = 2057;
inline constexpr int kJumpLineEditId = 2058;
inline constexpr int kJumpLineSpinId = 2059;
inline constexpr int kJumpPageRangeId = 2060;
inline constexpr int kJumpLineRangeId = 2061;
inline constexpr int kJumpPageLabelId = 2062;
inline constexpr int kJumpLineLabelId = 2063;

const platform::DialogTemplate& PageJumpTemplate();

// Run(page, line, number of pages, number of lines) as the number pair
// dialogs run.
class CPageJumpDlg : public CNumberPairDlg {
 public:
  CPageJumpDlg();

 protected:
  bool CheckNumbers(int (&numbers)[kNumberPairCount]) override;

 private:
  // Whether the edit holds a number from 1 to the bound; refused otherwise
  // with `missing` or the range message `range`.
  bool CheckNumber(NumberPairIndex index, const char* missing, const char* range, int& number);
};
