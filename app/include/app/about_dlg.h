// The About box: the program's icon and its version, read from the program file's
// version information, shown and spoken.
#pragma once

#include "framework/dialog.h"
#include "platform/dialog_template.h"

inline constexpr platform::UINT kAboutTemplateId = 176;
inline constexpr int kAboutVersionId = 4096;
// The program's icon.
inline constexpr int kAboutIconId = 4097;

const platform::DialogTemplate& AboutTemplate();

class CAboutDlg : public framework::CDialog {
 public:
  CAboutDlg();

  // Shows the box modally while the screen reader knows it is up; the
  // modal result.
  intptr_t Run();

 protected:
  bool OnInitDialog() override;
};
