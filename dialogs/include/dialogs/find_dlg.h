// "検索" and "置換": the text to search for (and the text to put in its
// place), each typed or taken from its history, and the exact-match
// option. The caller searches or replaces afterwards, and only on IDOK.
//
// The histories are the caller's lists (a CStringList, which the
// program's registry-backed history lists are): the dialog lists their
// entries head first and never changes them, except that a history the
// user cleared with its "履歴削除" button is emptied when Run ends,
// whatever the answer. The caller then adds the dialog's texts to its
// histories, whatever the answer: after Cancel the texts are what was
// typed, so that a search the user gave up on is still remembered.
//
// Both dialogs open the main window's input method while they run, since
// the texts are mostly typed in Japanese.
#pragma once

#include <memory>

#include "framework/cstring.h"
#include "framework/cstring_list.h"
#include "framework/dialog.h"
#include "platform/dialog_template.h"

class CDlgControlSupport;

inline constexpr platform::UINT kFindTemplateId = 206;
inline constexpr platform::UINT kReplaceTemplateId = 207;
inline constexpr int kFindTextComboId = 2051;
inline constexpr int kFindHistoryClearId = 2052;
inline constexpr int kFindExactCheckId = 2053;
inline constexpr int kReplaceTextComboId = 2054;
inline constexpr int kReplaceHistoryClearId = 2055;

// Bit 0 of Run's flags: the exact-match option; bit 1 (replace): the
// newest replacement chosen at the start.
inline constexpr int kFindExactFlag = 1;
inline constexpr int kReplacePreselectFlag = 2;

const platform::DialogTemplate& FindTemplate();
const platform::DialogTemplate& ReplaceTemplate();

class CFindDlg : public framework::CDialog {
  DECLARE_MESSAGE_MAP()

 public:
  CFindDlg();
  ~CFindDlg() override;

  // `text` (null: none) starts the search field. Answers DoModal's
  // result; 0 when the template could not be registered.
  int Run(const char* text, framework::CStringList& history, int flags);

  const framework::CString& GetFindText() const { return m_strFind; }
  // 1 for an exact match, else 0.
  int GetOption() const { return m_nOption; }

 protected:
  explicit CFindDlg(const platform::DialogTemplate& dialogTemplate);

  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  // The replace dialog's own fields and Enter handlers.
  virtual void FillMoreFields() {}
  virtual void SetEnterHandlers();

  // Lists the history's entries head first; the clear button is disabled
  // when there are none (or no history).
  void ListHistory(int comboId, int clearId, const framework::CStringList* history);
  // Empties the combo box's list (the typed text stays) and disables the
  // clear button.
  void ClearHistory(int comboId, int clearId);
  framework::CString FieldText(int id) const;
  void Refuse(int id, const char* message);
  void TakeOption();
  CDlgControlSupport* Support() const { return m_pSupport.get(); }

  framework::CString m_strFind;

 private:
  void OnDestroy();
  void OnClearSearchHistory();

  const platform::DialogTemplate& m_template;
  framework::CStringList* m_pHistory = nullptr;
  int m_nOption = 0;
  bool m_bHistoryCleared = false;
  std::unique_ptr<CDlgControlSupport> m_pSupport;
};

class CReplaceDlg : public CFindDlg {
  DECLARE_MESSAGE_MAP()

 public:
  CReplaceDlg();

  // As CFindDlg::Run, with the replacement history beside the search's.
  int Run(const char* text, framework::CStringList& history, framework::CStringList& replaceHistory,
          int flags);

  const framework::CString& GetReplaceText() const { return m_strReplace; }

 protected:
  void FillMoreFields() override;
  void SetEnterHandlers() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void OnClearReplaceHistory();

  framework::CString m_strReplace;
  framework::CStringList* m_pReplaceHistory = nullptr;
  bool m_bPreselect = false;
  bool m_bReplaceHistoryCleared = false;
};
