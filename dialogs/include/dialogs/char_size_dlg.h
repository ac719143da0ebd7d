// "文字サイズ": the character size of the selection, chosen from seven
// radio buttons (code 0 "標準" to 6 "下付き１/４"), with a sample that
// shows the size next to the preview label, sitting on its baseline (a
// superscript at its top).
#pragma once

#include <memory>

#include "framework/dialog.h"
#include "model/attribute_records.h"
#include "platform/dialog_template.h"
#include "platform/gdi.h"

class CDlgControlSupport;

inline constexpr platform::UINT kCharSizeTemplateId = 222;
inline constexpr int kCharSizeFirstRadioId = 2130;
inline constexpr int kCharSizeLastRadioId = 2136;
inline constexpr int kCharSizePreviewLabelId = 2127;
inline constexpr int kCharSizeSampleId = 2066;

// The choice codes.
enum CharSizeChoice : int {
  kCharSizeStandard = 0,
  kCharSizeTall = 1,
  kCharSizeWide = 2,
  kCharSizeDouble = 3,
  kCharSizeQuadruple = 4,
  kCharSizeSuperscript = 5,
  kCharSizeSubscript = 6,
};

const platform::DialogTemplate& CharSizeTemplate();

// The character format the preview shows for a choice: the face at
// `basePoints`, scaled as the choice says (sizes truncated).
CharFormat CharSizePreviewFormat(int choice, const char* face, int basePoints);

class CCharSizeDlg : public framework::CDialog {
  DECLARE_MESSAGE_MAP()

 public:
  explicit CCharSizeDlg(framework::CWnd* parent = nullptr);
  ~CCharSizeDlg() override;

  // Starts from `*value`; on IDOK the choice is written back.
  intptr_t Run(int* value);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  bool OnCommand(platform::WPARAM wParam, platform::LPARAM lParam) override;

 private:
  void OnDestroy();
  void ShowPreview(int choice);
  // The choice whose radio is checked; -1 for none.
  int CheckedChoice() const;

  int m_nValue = 0;
  platform::UniqueFont m_sampleFont;
  std::unique_ptr<CDlgControlSupport> m_pSupport;
};
