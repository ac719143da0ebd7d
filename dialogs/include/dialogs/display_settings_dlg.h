// "画面表示の設定" and "日本語入力の設定": a few display or input switches
// and a colour pattern chosen by name from the caller's table, shown on a
// sample. The packed value holds the switches in its low 16 bits and the
// pattern's index in its high 16 bits. Both dialogs run the same way; the
// input settings add a button that opens the input method's properties.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "dialogs/color_pattern.h"
#include "dialogs/flag_boxes.h"
#include "framework/dialog.h"
#include "platform/dialog_template.h"

class CColorSampleStatic;
class CDlgControlSupport;

inline constexpr platform::UINT kDisplaySettingsTemplateId = 215;
inline constexpr platform::UINT kImeSettingsTemplateId = 217;
// Both dialogs'.
inline constexpr int kPatternComboId = 2091;
inline constexpr int kPatternSampleId = 2066;
// The display settings'.
inline constexpr int kFontConvCheckId = 2092;
inline constexpr int kBootMaximizedCheckId = 2093;
inline constexpr int kDraftCheckId = 2150;
inline constexpr int kEditMarkCheckId = 2095;
// The input settings'.
inline constexpr int kImeAutoOffCheckId = 2110;
inline constexpr int kBootImeCheckId = 2111;
inline constexpr int kUndoReconvertCheckId = 2163;
inline constexpr int kImePropertiesButtonId = 2112;

// The display settings' switches.
inline constexpr uint32_t kDisplayFontConv = 0x1;
inline constexpr uint32_t kDisplayBootMaximized = 0x2;
inline constexpr uint32_t kDisplayDraft = 0x4;
inline constexpr uint32_t kDisplayEditMark = 0x8;
// The input settings' switches.
inline constexpr uint32_t kImeAutoOff = 0x1;
inline constexpr uint32_t kImeBootOpen = 0x2;
inline constexpr uint32_t kImeUndoReconvert = 0x4;

inline constexpr int kPatternIndexShift = 16;
inline constexpr uint32_t kSwitchMask = 0xFFFF;
inline constexpr uint32_t PackPatternValue(uint32_t index, uint32_t switches) {
  return (index << kPatternIndexShift) | (switches & kSwitchMask);
}
inline constexpr uint32_t PatternIndexOf(uint32_t packed) { return packed >> kPatternIndexShift; }

const platform::DialogTemplate& DisplaySettingsTemplate();
const platform::DialogTemplate& ImeSettingsTemplate();

class CDisplaySettingsDlg : public framework::CDialog {
  DECLARE_MESSAGE_MAP()

 public:
  explicit CDisplaySettingsDlg(framework::CWnd* parent = nullptr);
  ~CDisplaySettingsDlg() override;

  // DoModal's answer; `packed` is written back only on IDOK. Without any
  // pattern to show, the switches are still taken and the pattern index
  // comes back as it was given.
  int Run(uint32_t& packed, const ColorPattern* patterns, int count);

 protected:
  CDisplaySettingsDlg(platform::UINT templateId, const platform::DialogTemplate& dialogTemplate,
                      std::span<const FlagBox> boxes, framework::CWnd* parent);
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnDestroy();
  void OnPatternChosen();
  // The number of names the combo box took.
  int FillPatterns();
  void CreateSample();
  // Gives the sample the pattern's colours.
  void ShowPattern(int index);

  const platform::DialogTemplate& m_template;
  std::span<const FlagBox> m_boxes;
  uint32_t m_packed = 0;
  const ColorPattern* m_patterns = nullptr;
  int m_nPatterns = 0;
  int m_nShown = 0;
  std::unique_ptr<CColorSampleStatic> m_pSample;
  std::unique_ptr<CDlgControlSupport> m_pSupport;
};

class CImeSettingsDlg : public CDisplaySettingsDlg {
  DECLARE_MESSAGE_MAP()

 public:
  explicit CImeSettingsDlg(framework::CWnd* parent = nullptr);

 private:
  void OnImeProperties();
};
