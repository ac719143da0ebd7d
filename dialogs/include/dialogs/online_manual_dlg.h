// The online manual: the manual files (".txt") of the program's manual
// folder listed by name, the list and its selection spoken, and the chosen
// manual opened read-only in the maker's text editor, or with the program
// the desktop opens text files with. The dialog stays open after opening
// one, so that several can be opened in turn.
#pragma once

#include <memory>

#include "framework/cstring.h"
#include "framework/dialog.h"
#include "platform/dialog_template.h"
#include "platform/gdi.h"
#include "platform/paths.h"
#include "platform/static_control.h"

class CDlgControlSupport;

inline constexpr platform::UINT kOnlineManualTemplateId = 955;
inline constexpr int kManualListId = 1000;
inline constexpr int kManualTitleId = 1001;
inline constexpr int kManualIconId = 1004;

const platform::DialogTemplate& OnlineManualTemplate();

class COnlineManualDlg : public framework::CDialog {
  DECLARE_MESSAGE_MAP()

 public:
  COnlineManualDlg();
  ~COnlineManualDlg() override;

  // 1, keeping the folder, when it holds at least one manual; 0 otherwise.
  int SetManualFolder(const char* folder);
  void SetTitleText(const char* text);
  // Runs the dialog, opening each manual chosen; the modal result.
  int Run();

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void PostNcDestroy() override;

 private:
  void FillList();
  void OnListFocus();
  void OnListSelectionChange();
  void OnListDoubleClick();
  void SpeakSelection();
  bool HasSelection() const;

  framework::CString m_strFolder;
  framework::CString m_strTitle;
  char m_szPath[platform::MAX_PATH] = {};
  std::unique_ptr<CDlgControlSupport> m_pSupport;
  platform::UniqueBitmap m_bitmap;
  platform::HICON m_hIcon = 0;
  int m_bOpenOnOK = 0;
  int m_nReaderStatus = 0;
};

// Opens the manual read-only in the maker's text editor when it is
// installed, else with the desktop's program for it; nonzero when a
// program was started, 0 also for no path.
int OpenManual(const char* path);
