// Printing a document: a small window over the main frame tells which
// page of which copy is printing while the loop prints page after page
// and copy after copy, keeps the program answering by taking one waiting
// message between pages, and lets the user cancel. The start, the end or
// the abort is spoken; a printer that cannot start or that fails a page
// is explained with its name and port.
#pragma once

#include <string>

#include "framework/dialog.h"
#include "platform/dialog_template.h"

class CLxrDoc;

inline constexpr platform::UINT kPrintProgressTemplateId = 178;
inline constexpr int kPrintTitleId = 4116;
inline constexpr int kPrintProgressId = 4117;

const platform::DialogTemplate& PrintProgressTemplate();

// RunPrintLoop's first page that prints every page the job has.
inline constexpr int kEveryPage = 0;

// RunPrintLoop's answers.
enum PrintLoopResult : int {
  kPrintLoopRan = 1,
  kPrintLoopNotStarted = 2,
};

class CPrintProgressDlg : public framework::CDialog {
 public:
  CPrintProgressDlg();

  // Prints `copies` copies of `pageCount` pages from `firstPage`; a
  // `firstPage` of kEveryPage prints every page (of the selection when
  // there is one). kPrintLoopRan when the loop ran (to its end,
  // cancelled, or stopped by a page that failed), kPrintLoopNotStarted
  // when the job could not start.
  int RunPrintLoop(CLxrDoc& document, int copies, int firstPage, int pageCount);
  // Whether the last loop printed every page asked for, every copy, and
  // the printer took the job: not cancelled, nothing failed.
  bool PrintedAll() const { return printedAll_; }

 protected:
  bool OnInitDialog() override;
  // Cancel stops the loop at its next check; the window stays until then.
  void OnCancel() override;

 private:
  // The printer's failure in the message box, then the spoken template.
  void ReportPrinterError(int error, const char* title);
  void ShowProgress(int page, int copiesLeft);
  // Takes one waiting message; dialog messages go to this window.
  void DispatchOne();
  void OpenWindow(const char* title);
  void CloseWindow();

  int running_ = 0;
  bool printedAll_ = false;
  // The document's title, which the window shows.
  std::string title_;
};
