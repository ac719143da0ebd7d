// What the word registration and word deletion dialogs share: the word,
// reading and preferred style handed in, the input method's dictionary
// bound to the active keyboard layout with the registered-word file in
// the user's data folder, the dialog's own input method opened for typing
// Japanese and set back when the dialog goes, the parts of speech, the
// caption naming the input method, and the checks OK makes before the
// word goes to the dictionary.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "dialogs/ime_word_dict.h"
#include "framework/cstring.h"
#include "framework/dialog.h"
#include "platform/dialog_template.h"

class CDlgControlSupport;

inline constexpr int kWordEditId = 2142;
inline constexpr int kStyleListId = 2143;

class CWordEditDlg : public framework::CDialog {
  DECLARE_MESSAGE_MAP()

 public:
  ~CWordEditDlg() override;

  // Texts are CP932 (null: empty). The style is kept only when it is one
  // of the input method's own; the main window's input method is left as
  // it is.
  void Run(const char* word, const char* reading, platform::DWORD style);

 protected:
  CWordEditDlg(platform::UINT templateId, const platform::DialogTemplate& dialogTemplate);

  struct Entry {
    std::string reading;
    platform::DWORD style = 0;
    std::string word;
  };

  bool OnInitDialog() override;
  // Fills the dialog's own controls before the support object takes them over.
  virtual void FillControls() = 0;
  // After Attach answered nonzero.
  virtual void OnKeyboardSupport() {}

  // The entry OK hands on, its reading from the control `readingId`; none
  // when a check refused it (the error shown at the control) or no part of
  // speech is chosen.
  std::optional<Entry> ReadEntry(int readingId);
  // Runs the dictionary call with the bound layout active.
  int WithBoundLayout(int (CImeWordDict::*call)(platform::HIMC, const char*, platform::DWORD,
                                                const char*),
                      const Entry& entry);
  void ShowErrorAt(int id, const char* message);
  void SelectStyle(platform::DWORD style);

  platform::HWND Item(int id) const { return platform::GetDlgItem(m_hWnd, id); }

  platform::DWORD m_nStyle = 0;
  framework::CString m_strReading;
  framework::CString m_strWord;
  CImeWordDict m_dict;
  std::unique_ptr<CDlgControlSupport> m_pSupport;

 private:
  void OnDestroy();
  void OpenOwnIme();

  const platform::DialogTemplate& m_template;
  // The dialog's input method status found at its start; -1 before.
  int m_nImeOpen = -1;
};
