#include "app/lxr_view.h"

#include "app/app_ids.h"
#include "app/lxr_app.h"
#include "framework/message_map.h"
#include "platform/spooler.h"
#include "views/page_setup.h"
#include "views/wp_doc.h"

IMPLEMENT_DYNCREATE(CLxrView, CVedWpView)

// clang-format off
BEGIN_MESSAGE_MAP(CLxrView, CVedWpView)
  framework::OnCommandId(app_ids::ID_FILE_PRINT_DIRECT, &CLxrView::OnFilePrintDirect),
END_MESSAGE_MAP()
    // clang-format on

    int CLxrView::PrintAllPages() {
  auto* document = dynamic_cast<CVedWpDoc*>(GetDocument());
  if (document == nullptr) return kPrintFailed;
  CLxrApp* app = GetLxrApp();
  const char* printer = platform::kPdfPrinterName;
  if (app != nullptr && !app->GetSettings().printerName.IsEmpty())
    printer = app->GetSettings().printerName.GetString();
  PageSetupBlocks setup;
  if (document->GetPageSetup(setup.record) != 0) return kPrintFailed;
  // The PDF goes beside the document, named after it.
  const framework::CString name =
      document->GetPathName().IsEmpty() ? document->GetTitle() : document->GetPathName();
  const int pages = document->StartPrintJob(0, printer, setup.record, name.GetString());
  if (pages <= 0) {
    document->EndPrintJob();
    return pages;
  }
  int result = pages;
  for (int page = 1; page <= pages; ++page) {
    if (document->PrintPage(page) != 0) {
      result = kPrintFailed;
      break;
    }
  }
  if (document->EndPrintJob() != 0) result = kPrintFailed;
  return result;
}

void CLxrView::OnFilePrintDirect() { PrintAllPages(); }
