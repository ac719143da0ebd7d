// "表罫線の作成": the rows and columns of a new ruled table, each from 1
// to the bound the caller gives.
#pragma once

#include "dialogs/number_pair_dlg.h"
#include "platform/dialog_template.h"

inline constexpr platform::UINT kTableCreateTemplateId = 211;
inline constexpr int kTableRowsLabelId = 2070;
inline constexpr int kTableColumnsLabelId = 2071;
inline constexpr int kTableRowsEditId = 2072;
inline constexpr int kTableRowsSpinId = 2073;
inline constexpr int kTableColumnsEditId = 2074;
inline constexpr int kTableColumnsSpinId = 2075;
inline constexpr int kTableRowsRangeId = 2076;
inline constexpr int kTableColumnsRangeId = 2077;

const platform::DialogTemplate& TableCreateTemplate();

// Run(rows, columns, row bound, column bound) as the number pair dialogs
// run.
class CTableCreateDlg : public CNumberPairDlg {
 public:
  CTableCreateDlg();

 protected:
  // Both counts against their up-down ranges first, then each read.
  bool CheckNumbers(int (&numbers)[kNumberPairCount]) override;

 private:
  bool CheckRange(NumberPairIndex index, const char* range, const char* missing);
  bool ReadCount(NumberPairIndex index, const char* missing, int& count);
};
