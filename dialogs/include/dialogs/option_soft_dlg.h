// "オプションソフトの設定": whether the dictionary program starts with the
// program and whether the voice-input program is used. A box is shown
// only where the system can run its program, and enabled only while that
// program is installed.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/dialog.h"
#include "platform/dialog_template.h"

class CDlgControlSupport;

inline constexpr platform::UINT kOptionSoftTemplateId = 218;
inline constexpr int kBootDictionaryCheckId = 2113;
inline constexpr int kVoiceInputCheckId = 2114;

// The bits of the flag word, of the installed mask and of the platform kind.
inline constexpr uint32_t kOptionDictionary = 0x1;
inline constexpr uint32_t kOptionVoiceInput = 0x2;
// The platform kinds: Windows 9x runs both programs, the others the dictionary only.
inline constexpr uint32_t kOptionPlatformNt = kOptionDictionary;
inline constexpr uint32_t kOptionPlatform9x = kOptionDictionary | kOptionVoiceInput;

const platform::DialogTemplate& OptionSoftTemplate();

class COptionSoftDlg : public framework::CDialog {
  DECLARE_MESSAGE_MAP()

 public:
  explicit COptionSoftDlg(framework::CWnd* parent = nullptr);
  ~COptionSoftDlg() override;

  // DoModal's answer; `flags` is written back only on IDOK, with a bit
  // only for a box that was enabled and checked.
  int Run(uint32_t& flags, uint32_t installed, uint32_t platformKind);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnDestroy();

  uint32_t m_flags = 0;
  uint32_t m_installed = 0;
  uint32_t m_platformKind = 0;
  std::unique_ptr<CDlgControlSupport> m_pSupport;
};
