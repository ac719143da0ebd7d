// "インデントの設定": the three indents of the paragraph in characters:
// the first line's, the following lines', and the line end's. A line
// start and the line end together may not pass the bound the caller
// gives.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/dialog.h"
#include "platform/dialog_template.h"

class CDlgControlSupport;

inline constexpr platform::UINT kIndentTemplateId = 236;
inline constexpr int kFirstIndentEditId = 2166;
inline constexpr int kFollowingIndentEditId = 2167;
inline constexpr int kLineEndIndentEditId = 2168;
inline constexpr int kFirstIndentSpinId = 2169;
inline constexpr int kFollowingIndentSpinId = 2170;
inline constexpr int kLineEndIndentSpinId = 2171;
inline constexpr int kFirstIndentLabelId = 2172;
inline constexpr int kFollowingIndentLabelId = 2173;
inline constexpr int kLineEndIndentLabelId = 2174;
// The message of an indent sum past the bound (%d), from the string table.
inline constexpr platform::UINT kIndentTooWideString = 237;

const platform::DialogTemplate& IndentTemplate();

class CIndentDlg : public framework::CDialog {
  DECLARE_MESSAGE_MAP()

 public:
  CIndentDlg();
  ~CIndentDlg() override;

  // The three indents, written back on IDOK only; answers DoModal's result.
  int Run(uint16_t* firstLine, uint16_t* followingLines, uint16_t* lineEnd, uint16_t bound);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnDestroy();

  uint16_t m_nIndents[3] = {1, 1, 0};
  uint16_t m_nBound = 1;
  std::unique_ptr<CDlgControlSupport> m_pSupport;
};
