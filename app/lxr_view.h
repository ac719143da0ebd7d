// The application view: the framework view of a document window with the
// program's commands. Its editing, reading and format commands come with
// their own work; here it prints the whole document without a dialog,
// which is how a print switch on the command line prints.
#pragma once

#include "views/wp_view.h"

class CLxrView : public CVedWpView {
  DECLARE_DYNCREATE(CLxrView)
  DECLARE_MESSAGE_MAP()

 public:
  // All pages, one copy, on the settings' printer (the built-in PDF
  // printer without one); the pages printed, or a negative code.
  int PrintAllPages();

 protected:
  void OnFilePrintDirect();
};
