// "履歴読み込み": one document chosen from a list of full paths, shown as
// the file's name and its location with the small icon of its type. The
// open history and the switch between open documents run it, each with
// its own title and OK text. A column's heading sorts by it, again the
// other way round; Shift+F1, or the application key's menu, switches the
// sort between name and location and speaks the new order; Alt+F1 speaks
// the focused document's location. Enter or a double click takes the
// focused document.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dialogs/list_sort_key.h"
#include "framework/cstring.h"
#include "framework/cstring_list.h"
#include "framework/dialog.h"
#include "platform/control_notify.h"
#include "platform/dialog_template.h"

class CDlgControlSupport;

inline constexpr platform::UINT kDocListTemplateId = 202;
inline constexpr int kDocListViewId = 2000;
inline constexpr platform::UINT kDocListLocationCommand = 2001;
inline constexpr platform::UINT kDocListSortCommand = 2002;
// The sort's column keys.
inline constexpr platform::DWORD kSortByName = 1;
inline constexpr platform::DWORD kSortByLocation = 2;
// The title and the OK text are cut to these, with their NUL.
inline constexpr size_t kDocListTitleSize = 64;
inline constexpr size_t kDocListOkTextSize = 32;

const platform::DialogTemplate& DocListTemplate();

class CDocListDlg : public framework::CDialog {
  DECLARE_MESSAGE_MAP()

 public:
  // An empty or null title or OK text keeps the template's.
  CDocListDlg(const char* title, const char* okText, framework::CWnd* parent = nullptr);
  ~CDocListDlg() override;

  // Appends the path (null empties the list); answers the number of paths.
  int AddEntry(const char* path);
  // Runs the dialog with the main window's input method closed; answers
  // DoModal's result.
  intptr_t Run();
  // The path taken by OK; empty before.
  framework::CString GetChosenPath() const { return m_strChosen; }

  platform::DWORD GetSortKey() const { return m_nSortKey; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  static int CompareItems(platform::LPARAM first, platform::LPARAM second, platform::LPARAM sort);
  void SetUpColumns();
  void FillList();
  void FitColumns();
  bool Sort(platform::DWORD column);
  void SwitchSort();
  void SpeakLocation();
  void ShowMenu();
  int FocusedItem() const;
  void OnGetDispInfo(platform::NMHDR* header, platform::LRESULT* result);
  void OnColumnClick(platform::NMHDR* header, platform::LRESULT* result);
  void OnListKeyDown(platform::NMHDR* header, platform::LRESULT* result);
  void OnDoubleClick(platform::NMHDR* header, platform::LRESULT* result);
  void OnLocationCommand();
  void OnSortCommand();
  void OnDestroy();
  platform::HWND List() const { return platform::GetDlgItem(m_hWnd, kDocListViewId); }

  std::string m_strTitle;
  std::string m_strOkText;
  framework::CStringList m_paths{10};
  // Each item's copy of its path, the item's data.
  std::vector<std::unique_ptr<std::string>> m_itemPaths;
  framework::CString m_strChosen;
  platform::DWORD m_nSortKey = 0;
  std::unique_ptr<CDlgControlSupport> m_pSupport;
};
