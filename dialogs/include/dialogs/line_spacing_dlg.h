// "行間隔の変更": the line spacing of the paragraph, typed in millimetres
// with one decimal and handed back in tenths of a millimetre.
#pragma once

#include <memory>
#include <string>

#include "framework/dialog.h"
#include "platform/dialog_template.h"

class CDlgControlSupport;

inline constexpr platform::UINT kLineSpacingTemplateId = 210;
inline constexpr int kSpacingEditId = 2068;
inline constexpr int kSpacingLabelId = 2069;

const platform::DialogTemplate& LineSpacingTemplate();

class CLineSpacingDlg : public framework::CDialog {
  DECLARE_MESSAGE_MAP()

 public:
  CLineSpacingDlg();
  ~CLineSpacingDlg() override;

  // The spacing in tenths of a millimetre, shown and taken back on IDOK
  // only; answers DoModal's result. Nothing bounds the spacing typed.
  int Run(int* spacing);

  // The spacing as the field shows it: "1.5" for 15, "0.0" for none.
  static std::string FormatSpacing(int spacing);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnDestroy();

  int m_nSpacing = 0;
  std::unique_ptr<CDlgControlSupport> m_pSupport;
};
