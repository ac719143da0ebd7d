// "高度なページ設定", opened from the page setup dialog on its working
// record: the writing direction, the body face and size, the tab width,
// the four margins, the page numbers and the two line-breaking rules. OK
// checks that the text area still holds the characters and lines the page
// setup demands and that the printer can print the margins; the settings
// can be made the default for new documents.
//
// It speaks only through the support object (its refusals) and the
// reader's dialog guide.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/page_setup_dlg.h"
#include "framework/cstring.h"
#include "framework/dialog.h"
#include "platform/dialog_template.h"
#include "views/page_setup.h"

class CDlgControlSupport;
class CPageStyleStoreDlg;

inline constexpr platform::UINT kAdvancedPageSetupTemplateId = 204;
inline constexpr int kPageNumbersOnRadioId = 2003;
inline constexpr int kPageNumbersOffRadioId = 2004;
inline constexpr int kAlignLeftRadioId = 2005;
inline constexpr int kAlignCentreRadioId = 2006;
inline constexpr int kAlignRightRadioId = 2007;
inline constexpr int kPageNumberFormComboId = 2011;
inline constexpr int kLineStartRuleCheckId = 2012;
inline constexpr int kLineEndRuleCheckId = 2013;
inline constexpr int kTabWidthEditId = 2016;
inline constexpr int kStoreStylesButtonId = 2036;
inline constexpr int kFaceComboId = 2038;
inline constexpr int kFontSizeComboId = 2039;
inline constexpr int kLeftMarginEditId = 2040;
inline constexpr int kRightMarginEditId = 2041;
inline constexpr int kTopMarginEditId = 2042;
inline constexpr int kBottomMarginEditId = 2043;
inline constexpr int kLeftMarginSpinId = 2044;
inline constexpr int kRightMarginSpinId = 2045;
inline constexpr int kTopMarginSpinId = 2046;
inline constexpr int kBottomMarginSpinId = 2047;
inline constexpr int kFirstPageEditId = 2048;
inline constexpr int kHorizontalRadioId = 2049;
inline constexpr int kVerticalRadioId = 2050;
inline constexpr int kAlwaysUseButtonId = 2121;
inline constexpr int kFirstPageLabelId = 2126;
inline constexpr int kAlignLabelId = 2127;
inline constexpr int kPageNumberFormLabelId = 2128;

// The most faces the face list holds.
inline constexpr size_t kMaxFaces = 256;

const platform::DialogTemplate& AdvancedPageSetupTemplate();

// The Shift-JIS outline faces the dialog offers (none in vertical form),
// at most kMaxFaces: fixed-pitch faces first, each kind by name.
std::vector<std::string> ListPageFaces(platform::HDC dc);

class CAdvancedPageSetupDlg : public framework::CDialog {
  DECLARE_MESSAGE_MAP()

 public:
  explicit CAdvancedPageSetupDlg(framework::CWnd* parent = nullptr);
  ~CAdvancedPageSetupDlg() override;

  // CP932; empty measures on the screen.
  void SetPrinterName(const char* device) { m_strDevice = device != nullptr ? device : ""; }
  void SetCallback(PageFormatCallback callback) { m_callback = std::move(callback); }

  // Works on a copy of the record and copies it back on IDOK. The main
  // window's input method is left as the page setup dialog set it.
  int Run(PageSetupRecord& record, int minChars, int minLines);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnDestroy();
  void OnAlwaysUse();
  void OnPageNumbersOn();
  void OnPageNumbersOff();
  // "設定の記憶と読込": a style, or the default, loaded into the working
  // record, or the working record stored under a name.
  void OnStoreStyles();
  // A style the printer cannot use ends the dialog.
  void LoadStyle(CPageStyleStoreDlg& store, int which);
  void RegisterStyle(CPageStyleStoreDlg& store, int which);
  // The controls set again from the working record after a load.
  void RefreshFromRecord();

  void FillFaces();
  void FillSizes();
  void FillForms();
  void ShowDirection();
  void ShowTabWidth();
  void ShowMargins();
  void ShowPageNumbers();
  void EnablePageNumberControls(bool enable);
  void ShowRules();

  // Reads the controls into the working record; false after showing the
  // first refusal at its control.
  bool ValidateInto();
  bool ReadMargin(int editId, const char* name, int32_t paperLength, int32_t& margin);
  bool CheckMetrics();
  bool CheckPrintableMargins();
  void ShowErrorAt(int id, const char* message);

  platform::HWND Item(int id) const { return platform::GetDlgItem(m_hWnd, id); }

  framework::CString m_strDevice;
  PageFormatCallback m_callback;
  int m_nMinChars = 0;
  int m_nMinLines = 0;
  PageSetupBlocks m_working;
  std::vector<std::string> m_faces;
  std::unique_ptr<CDlgControlSupport> m_pSupport;
};
