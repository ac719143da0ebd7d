// The rescue start-up menu, shown when the program starts with Shift held
// and no other instance runs: a start with the file history cleared, with
// the window size and bars as at first, or with every per-user setting
// removed.
#pragma once

#include "framework/dialog.h"
#include "platform/dialog_template.h"

inline constexpr platform::UINT kRescueStartTemplateId = 177;
inline constexpr int kRescueFactoryStateId = 4112;
inline constexpr int kRescueClearHistoryId = 4113;
inline constexpr int kRescueResetWindowId = 4114;

const platform::DialogTemplate& RescueStartTemplate();

class CRescueStartDlg : public framework::CDialog {
  DECLARE_MESSAGE_MAP()

 public:
  explicit CRescueStartDlg(framework::CWnd* parent);

  intptr_t DoModal() override;

  int m_bClearHistory = 0;
  int m_bResetWindow = 0;
  int m_bFactoryState = 0;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  // The check boxes from the flags (false) or into them (true).
  void ExchangeChecks(bool save);
  void OnFactoryStateClicked();
  void EnableSmallerResets();
};
