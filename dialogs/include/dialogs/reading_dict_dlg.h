// "読み辞書の編集": a compound word and its reading added to the screen
// reader's user reading dictionary, or taken out of it. Leaving the word
// for the reading looks the word up: a word already there offers its
// reading and lets "削除 実行" delete it. With "続けて実行する" checked
// the dialog stays open after each change, its Cancel button renamed
// "閉じる". The file is read afresh for every look-up and change.
#pragma once

#include <memory>
#include <string>

#include "framework/dialog.h"
#include "platform/dialog_template.h"

class CDlgControlSupport;

inline constexpr platform::UINT kReadingDictTemplateId = 235;
inline constexpr int kReadingDictReadingEditId = 2141;
inline constexpr int kReadingDictWordEditId = 2142;
inline constexpr int kReadingDictDeleteButtonId = 2125;
inline constexpr int kReadingDictContinueCheckId = 2144;

const platform::DialogTemplate& ReadingDictTemplate();

class CReadingDictDlg : public framework::CDialog {
  DECLARE_MESSAGE_MAP()

 public:
  CReadingDictDlg();
  ~CReadingDictDlg() override;

  // Edits the dictionary at `path` (CP932; empty: "yomiji.usr" in the
  // current folder). IDOK also when the dialog was closed after a change.
  intptr_t Run(const char* path);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  struct Fields {
    std::string word;
    std::string reading;
  };

  Fields ReadFields() const;
  // The checks before a registration or deletion; false after showing the
  // error at its field.
  bool Validate(const Fields& fields);
  void ShowErrorAt(int id, const char* message);
  // After a change: closes the dialog, or with "続けて実行する" tells of
  // it and stays for the next word.
  void Done(const char* message);
  void OnReadingFocus();
  void OnDelete();
  void OnDestroy();
  platform::HWND Item(int id) const { return platform::GetDlgItem(m_hWnd, id); }

  std::string m_strPath;
  bool m_bChanged = false;
  std::unique_ptr<CDlgControlSupport> m_pSupport;
};
