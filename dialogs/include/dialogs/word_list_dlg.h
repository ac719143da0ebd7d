// "登録単語の一覧": the words registered with the input method (or, when it
// lists none, those in the registered-word file) with their reading and
// part of speech, so that one can be chosen for deletion. A column's
// heading sorts by it, again the other way round; Shift+F1, or the
// application key's menu, steps the sort from reading to word to part of
// speech and speaks the new order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/list_sort_key.h"
#include "framework/cstring.h"
#include "framework/dialog.h"
#include "platform/control_notify.h"
#include "platform/dialog_template.h"
#include "platform/imm_words.h"

class CDlgControlSupport;

inline constexpr platform::UINT kWordListTemplateId = 234;
inline constexpr int kWordListViewId = 2146;
inline constexpr platform::UINT kWordListSortCommand = 2002;
// The sort's column keys.
inline constexpr platform::DWORD kSortByReading = 1;
inline constexpr platform::DWORD kSortByWord = 2;
inline constexpr platform::DWORD kSortByStyle = 3;

const platform::DialogTemplate& WordListTemplate();

class CWordListDlg : public framework::CDialog {
  DECLARE_MESSAGE_MAP()

 public:
  CWordListDlg();
  ~CWordListDlg() override;

  // Lists the layout's words; answers DoModal's result.
  intptr_t Run(platform::HKL layout);
  // 1 and the chosen word when its word and reading are not empty and its
  // style is not 0, else 0.
  int GetSelection(framework::CString& word, framework::CString& reading,
                   platform::DWORD& style) const;

  platform::DWORD GetSortKey() const { return m_nSortKey; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  struct WordItem {
    std::string word;
    std::string reading;
    platform::DWORD style = 0;
    char description[platform::STYLE_DESCRIPTION_SIZE] = {};
  };

  static int AddItem(const char* reading, platform::DWORD style, const char* word, void* data);
  static int CompareItems(platform::LPARAM first, platform::LPARAM second, platform::LPARAM sort);
  void FillList();
  void DescribeStyles();
  void SetColumnWidths();
  bool Sort(platform::DWORD key);
  void StepSort();
  void OnGetDispInfo(platform::NMHDR* header, platform::LRESULT* result);
  void OnColumnClick(platform::NMHDR* header, platform::LRESULT* result);
  void OnListKeyDown(platform::NMHDR* header, platform::LRESULT* result);
  void OnSortCommand();
  void ShowSortMenu();
  void OnDestroy();
  platform::HWND List() const { return platform::GetDlgItem(m_hWnd, kWordListViewId); }

  platform::HKL m_hKL = 0;
  platform::DWORD m_nSortKey = 0;
  framework::CString m_strReading;
  framework::CString m_strWord;
  platform::DWORD m_nStyle = 0;
  std::vector<std::unique_ptr<WordItem>> m_items;
  std::unique_ptr<CDlgControlSupport> m_pSupport;
};
