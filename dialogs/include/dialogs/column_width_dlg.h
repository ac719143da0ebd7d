// "列幅の変更": the width of the caret's table column in characters,
// from 1 to the bound the caller gives.
#pragma once

#include <memory>

#include "framework/dialog.h"
#include "platform/dialog_template.h"

class CDlgControlSupport;

inline constexpr platform::UINT kColumnWidthTemplateId = 212;
inline constexpr int kColumnWidthLabelId = 2078;
inline constexpr int kColumnWidthEditId = 2079;
inline constexpr int kColumnWidthSpinId = 2080;
inline constexpr int kColumnWidthRangeId = 2081;

const platform::DialogTemplate& ColumnWidthTemplate();

class CColumnWidthDlg : public framework::CDialog {
  DECLARE_MESSAGE_MAP()

 public:
  CColumnWidthDlg();
  ~CColumnWidthDlg() override;

  // The width, written back on IDOK only; answers DoModal's result.
  int Run(int* width, int bound);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnDestroy();

  int m_nWidth = 1;
  int m_nBound = 1;
  std::unique_ptr<CDlgControlSupport> m_pSupport;
};
