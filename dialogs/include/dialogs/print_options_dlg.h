// "印刷": how many copies to print and which part of the document: all of
// it, the current page, a range of pages or the selection. The caller
// fills a PrintOptionsRecord, runs the dialog and prints what comes back.
// A range the caller fixes (the selection, say) is shown but cannot be
// changed, and comes back as it went in.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/dialog.h"
#include "platform/dialog_template.h"

class CDlgControlSupport;

// The range kind's high word says which part; bit 0 fixes it.
inline constexpr int32_t kPrintRangeAll = 0x10000;
inline constexpr int32_t kPrintRangeCurrentPage = 0x20000;
inline constexpr int32_t kPrintRangePages = 0x30000;
inline constexpr int32_t kPrintRangeSelection = 0x40000;
inline constexpr int32_t kPrintRangeFixed = 1;
inline constexpr int32_t kPrintRangeShift = 16;

// The most copies one print asks for.
inline constexpr int32_t kPrintCopiesMax = 100;

// The kind (1 whole document, 2 current page, 3 page range, 4 selection)
// of a range kind.
inline constexpr int32_t PrintRangeKindOf(int32_t rangeKind) {
  return static_cast<int32_t>(static_cast<uint32_t>(rangeKind) >> kPrintRangeShift);
}

// Six 32-bit ints, in this order.
struct PrintOptionsRecord {
  int32_t copies = 1;
  int32_t rangeKind = kPrintRangeAll;
  int32_t fromPage = 1;
  int32_t toPage = 1;
  int32_t lowestPage = 1;
  // The page count.
  int32_t highestPage = 1;
};
static_assert(sizeof(PrintOptionsRecord) == 6 * sizeof(int32_t));

inline constexpr platform::UINT kPrintOptionsTemplateId = 205;
inline constexpr int kPrintCopiesEditId = 2017;
inline constexpr int kPrintCopiesSpinId = 2018;
inline constexpr int kPrintFromEditId = 2019;
inline constexpr int kPrintToEditId = 2021;
inline constexpr int kPrintFromLabelId = 2023;
inline constexpr int kPrintToLabelId = 2024;
inline constexpr int kPrintRangeGroupId = 2151;
inline constexpr int kPrintAllRadioId = 2154;
inline constexpr int kPrintCurrentPageRadioId = 2155;
inline constexpr int kPrintPagesRadioId = 2156;
inline constexpr int kPrintSelectionRadioId = 2157;
inline constexpr int kPrintFromSpinId = 2159;
inline constexpr int kPrintToSpinId = 2161;

const platform::DialogTemplate& PrintOptionsTemplate();

class CPrintOptionsDlg : public framework::CDialog {
  DECLARE_MESSAGE_MAP()

 public:
  explicit CPrintOptionsDlg(framework::CWnd* parent = nullptr);
  ~CPrintOptionsDlg() override;

  // Copies the record in, runs the dialog with the main window's input
  // method closed and copies the record back whole on IDOK. Answers
  // DoModal's result; 0 when the template could not be registered.
  int Run(PrintOptionsRecord& record);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnDestroy();
  void OnRangeRadio(platform::UINT id);

  bool IsFixed() const { return (m_record.rangeKind & kPrintRangeFixed) != 0; }
  void ShowPageRange();
  void CheckRangeRadio();
  void EnablePageRange(bool enable);
  // Each refusal moves the focus to `focusId` and shows the message at `atId`.
  void Refuse(int focusId, int atId, const char* message);
  bool ReadCopies();
  bool ReadPageRange();
  // The page in the edit, refused with `missing` or the range message.
  bool ReadPage(int editId, const char* missing, int32_t& page);

  PrintOptionsRecord m_record;
  std::unique_ptr<CDlgControlSupport> m_pSupport;
};
