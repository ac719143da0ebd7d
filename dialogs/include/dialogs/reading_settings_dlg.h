// "読みの設定": what is read aloud as the cursor moves. The flag word
// holds one bit a check box; the two boxes of the detailed reading stay
// disabled while the detailed reading itself is off, keeping their marks.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/dialog.h"
#include "platform/dialog_template.h"

class CDlgControlSupport;

inline constexpr platform::UINT kReadingSettingsTemplateId = 214;
inline constexpr int kCellGuideCheckId = 2086;
inline constexpr int kDetailReadingCheckId = 2087;
inline constexpr int kDetailDiffCheckId = 2088;
inline constexpr int kDetailFontCheckId = 2089;
inline constexpr int kLineParaCheckId = 2090;

// The flag word's bits.
inline constexpr uint32_t kReadCellGuide = 0x1;
inline constexpr uint32_t kReadDetail = 0x100;
inline constexpr uint32_t kReadDetailDiff = 0x200;
inline constexpr uint32_t kReadDetailFont = 0x400;
inline constexpr uint32_t kReadLinePara = 0x800;

const platform::DialogTemplate& ReadingSettingsTemplate();

class CReadingSettingsDlg : public framework::CDialog {
  DECLARE_MESSAGE_MAP()

 public:
  explicit CReadingSettingsDlg(framework::CWnd* parent = nullptr);
  ~CReadingSettingsDlg() override;

  // DoModal's answer; `flags` is written back only on IDOK.
  int Run(uint32_t& flags);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnDestroy();
  void OnDetailClicked();
  void EnableDetailBoxes(bool enable);

  uint32_t m_flags = 0;
  std::unique_ptr<CDlgControlSupport> m_pSupport;
};
