// "ファイルと編集の設定": the folder documents are opened from at start-up
// (typed, or chosen with the folder browser of the maker's file-dialog
// module), the backup on save, the key that splits a line, the free
// cursor, the guide beeps, carrying the character format into typed
// text, the automatic indent, several running copies of the program, and
// the pages the page-tab command moves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/dialog.h"
#include "platform/dialog_template.h"
#include "platform/module.h"

class CDlgControlSupport;

inline constexpr platform::UINT kFileEditSettingsTemplateId = 216;
inline constexpr int kStartFolderEditId = 2096;
inline constexpr int kBrowseFolderButtonId = 2097;
inline constexpr int kBackupCheckId = 2098;
inline constexpr int kSplitByEnterRadioId = 2103;
inline constexpr int kSplitByCtrlEnterRadioId = 2104;
inline constexpr int kFreeCaretCheckId = 2149;
inline constexpr int kGuideBeepCheckId = 2106;
inline constexpr int kTakeFormatCheckId = 2164;
inline constexpr int kAutoIndentCheckId = 2165;
inline constexpr int kMultiBootCheckId = 2107;
inline constexpr int kTabPagesEditId = 2108;
inline constexpr int kTabPagesSpinId = 2109;

inline constexpr size_t kStartFolderSize = 260;
inline constexpr int kFewestTabPages = 1;
inline constexpr int kMostTabPages = 999;

// The dialog's in/out record; every field after the folder is 0 or 1
// unless said otherwise.
struct FileEditSettings {
  char startFolder[kStartFolderSize];  // NUL-terminated; all zero for none
  int32_t backupFile;
  int32_t lineSplitKey;  // 0 Enter, 1 Ctrl+Enter
  int32_t freeCaret;
  int32_t guideBeeps;  // nonzero: on
  int32_t takeFormat;
  int32_t autoIndent;
  int32_t multiBoot;
  int32_t tabPages;
};
static_assert(sizeof(FileEditSettings) == 292);

const platform::DialogTemplate& FileEditSettingsTemplate();

class CFileEditSettingsDlg : public framework::CDialog {
  DECLARE_MESSAGE_MAP()

 public:
  explicit CFileEditSettingsDlg(framework::CWnd* parent = nullptr);
  ~CFileEditSettingsDlg() override;

  // DoModal's answer; `settings` is written back only on IDOK.
  int Run(FileEditSettings& settings);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnDestroy();
  void OnBrowseFolder();
  void LocateFolderBrowser();
  // The field shows the folder as the user knows it on this system (the
  // host's path); typed either way, it is taken back as the program's.
  std::string TypedFolder() const;
  // The folder the browser starts in: the typed one, else the user's documents.
  std::string BrowseStart() const;
  // Each answers false after telling the user, the focus on the control.
  bool TakeFolder();
  bool TakePages();
  void ShowErrorAt(int id, const char* message);

  FileEditSettings m_settings{};
  // Where the folder browser's module lies, until it is loaded.
  std::string m_browserPath;
  platform::Module m_browser;
  std::unique_ptr<CDlgControlSupport> m_pSupport;
};
