// "ページ設定の記憶と読込": the user picks a stored page style to load,
// the machine-wide default ("出荷時の設定") to load, a stored style to
// overwrite, a new one to create ("新しい設定を作成する") or a style to
// delete. The dialog only chooses; the advanced page settings carry the
// choice out on their working record, and the styles are written when the
// dialog object goes, which says when the file cannot be written. A file
// that is there but cannot be read is said as the dialog opens, and then
// neither stored to nor deleted from.
#pragma once

#include <memory>

#include "dialogs/page_style_list.h"
#include "framework/cstring.h"
#include "framework/dialog.h"
#include "platform/dialog_template.h"

class CDlgControlSupport;

inline constexpr platform::UINT kPageStyleStoreTemplateId = 221;
inline constexpr int kStyleListBoxId = 2123;
inline constexpr int kRegisterStyleButtonId = 2036;
inline constexpr int kDeleteStyleButtonId = 2125;

// What the user chose, in the code Run answers.
inline constexpr int kStoreLoad = 0x10000;
inline constexpr int kStoreRegister = 0x20000;
inline constexpr int kStoreSpecial = 1;  // the factory setting, or a new style
inline constexpr int kStoreNamed = 2;    // a stored style
inline constexpr int kStoreKindMask = 0x7FFF0000;
inline constexpr int kStoreWhichMask = 0xFFFF;

const platform::DialogTemplate& PageStyleStoreTemplate();

class CPageStyleStoreDlg : public framework::CDialog {
  DECLARE_MESSAGE_MAP()

 public:
  explicit CPageStyleStoreDlg(framework::CWnd* parent = nullptr);
  ~CPageStyleStoreDlg() override;

  // 1 with `code` kStoreLoad or kStoreRegister joined with kStoreSpecial
  // or kStoreNamed for a choice; otherwise `code` 0 and DoModal's answer.
  int Run(int& code);
  int LoadChosen(PageSetupRecord& record) const;
  int OverwriteChosen(const PageSetupRecord& record);
  int AddNew(const char* name, const PageSetupRecord& record);
  // Writes the styles when changed; a file that cannot be written is
  // said in a message and the changes stay to be written again.
  void SaveStyles();

  const framework::CString& GetChosenName() const { return m_strChosen; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  static int OnListEnter(framework::CWnd* control, intptr_t value);

  void OnDestroy();
  void OnRegister();
  void OnDelete();
  void OnSelectionChange();
  framework::CString SelectedText() const;
  bool IsStoredStyle(const framework::CString& text) const;
  // Whether styles may be stored and deleted: not over a file whose
  // styles could not be read.
  bool CanWriteStyles() const;

  platform::HWND Item(int id) const { return platform::GetDlgItem(m_hWnd, id); }

  CPageStyleList m_list;
  framework::CString m_strChosen;
  int m_nSpecial = 0;
  std::unique_ptr<CDlgControlSupport> m_pSupport;
};
