// "ページ設定": the paper, its source and orientation, the characters per
// line and the lines per page of a document, measured on the chosen
// printer (or on the screen when there is none usable). Its "高度な設定"
// opens the advanced page settings on the same working record, after
// which the paper is matched again to what they changed.
//
// The dialog speaks nothing itself: validation errors go through the
// support object. The caller applies the record and speaks the result.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/page_pictures.h"
#include "framework/cstring.h"
#include "framework/dialog.h"
#include "framework/status_bar_ctrl.h"
#include "platform/dialog_template.h"
#include "platform/static_control.h"
#include "platform/windef.h"
#include "views/page_setup.h"

class CDlgControlSupport;

// The application's default page format: mode kPageFormatMachineDefault
// fills the record with the machine-wide default, kPageFormatStoreAsDefault
// keeps the record as the user's default. May be empty.
using PageFormatCallback = std::function<void(PageSetupRecord* record, int mode)>;
inline constexpr int kPageFormatMachineDefault = 0;
inline constexpr int kPageFormatStoreAsDefault = 1;

inline constexpr platform::UINT kPageSetupTemplateId = 203;
inline constexpr int kPortraitRadioId = 2025;
inline constexpr int kLandscapeRadioId = 2026;
inline constexpr int kPaperComboId = 2027;
inline constexpr int kPaperSourceComboId = 2028;
inline constexpr int kAdvancedButtonId = 2029;
inline constexpr int kCharsEditId = 2030;
inline constexpr int kCharsSpinId = 2031;
inline constexpr int kLinesEditId = 2032;
inline constexpr int kLinesSpinId = 2033;
inline constexpr int kCharsRangeId = 2034;
inline constexpr int kLinesRangeId = 2035;
inline constexpr int kPortraitPictureId = 2115;
inline constexpr int kLandscapePictureId = 2116;
inline constexpr int kPaperLabelId = 2117;
inline constexpr int kPaperSourceLabelId = 2118;
inline constexpr int kOrientationLabelId = 2119;
inline constexpr int kPrinterStatusBarId = 2122;

const platform::DialogTemplate& PageSetupTemplate();

// What the printer offers, or the built-in table without one: papers with
// their portrait sizes (0.1 mm) and names, and paper sources.
struct PaperChoices {
  std::vector<uint16_t> paperIds;
  std::vector<platform::POINT> paperSizes;
  std::vector<std::string> paperNames;
  std::vector<uint16_t> binIds;
  std::vector<std::string> binNames;
};

// The built-in papers and source, for a dialog without a printer.
PaperChoices BuiltInPaperChoices();

// Two sizes (0.1 mm) are the same paper when they agree in whole millimetres.
bool SamePaperSize(int32_t w1, int32_t h1, int32_t w2, int32_t h2);

class CPageSetupDlg : public framework::CDialog {
  DECLARE_MESSAGE_MAP()

 public:
  explicit CPageSetupDlg(framework::CWnd* parent = nullptr);
  ~CPageSetupDlg() override;

  // Works on a copy of the record (its header and the blocks the caller
  // has) and copies it back on IDOK, all but the paper name. The names are
  // CP932 (null: none); a printer that answers no information context
  // leaves the dialog on the screen. Answers DoModal's result.
  int Run(PageSetupRecord& record, const char* device, const char* port,
          PageFormatCallback callback);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnDestroy();
  void OnAdvanced();
  void OnPaperOrOrientationChosen();

  void ReadPaperChoices();
  // Fills the paper and source combo boxes; whether the printer's lists
  // count as available.
  bool FillPaperChoices();
  void SelectWorkingPaper();
  // The most characters per line and lines per page the working record
  // leaves on the printer (fitted to it first) or on the screen; 0 each
  // without a context.
  void Measure(int32_t& maxChars, int32_t& maxLines);
  int32_t MinimumChars() const;
  void SetCharsRange(int32_t maxChars);
  void SetLinesRange(int32_t lower, int32_t maxLines);
  // After a change of paper or orientation: the ranges renewed, a
  // position outside them taken to the maximum.
  void RenewRanges();
  void ShowPagePictures(bool force);
  void DisableUnavailableChoices();
  void CreatePrinterStatus();
  // The working orientation's paper taken from the list at `index`.
  void TakePaper(int index);
  // The first paper of the list whose portrait size matches; -1 for none.
  int FindPaper(int32_t w, int32_t h) const;
  // After the advanced settings: the paper and orientation found again
  // for the working size, the counts shown as they now are.
  void RematchPaper();

  bool Validate();
  bool ValidateSpin(int editId, int spinId, const char* missing, const char* range);
  bool ReadCount(int editId, uint16_t& count, const char* missing);
  void ShowErrorAt(int id, const char* message);

  platform::HWND Item(int id) const { return platform::GetDlgItem(m_hWnd, id); }

  PageSetupBlocks m_working;
  framework::CString m_strDevice;
  framework::CString m_strPort;
  PageFormatCallback m_callback;
  PaperChoices m_choices;
  std::unique_ptr<framework::CStatusBarCtrl> m_pStatusBar;
  std::unique_ptr<CDlgControlSupport> m_pSupport;
};

// Copies the record's header and each block the target has.
void CopyPageSetup(const PageSetupRecord& from, PageSetupRecord& to);
