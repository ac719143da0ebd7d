// The dialogs that ask for two whole numbers, each between 1 and a bound
// the caller gives: each number has a label, an edit, an up-down control
// and a static that shows "(1～bound)". The up-down controls run from 1
// to the bound, at most 32767 (all they can hold); a dialog checks the
// typed numbers against the full bound itself.
//
// Run copies both numbers and bounds in, runs the dialog with the main
// window's input method closed and writes both numbers back only on
// IDOK. OnOK hands the typed entries to the dialog's CheckNumbers, which
// refuses the first bad one with RefuseNumber: the focus goes to its edit
// and the message is shown (and spoken) under its label; the dialog stays
// open. Enter in the second edit presses OK when the edit holds text;
// Enter in the first goes on as Tab.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "framework/dialog.h"
#include "platform/dialog_template.h"

class CDlgControlSupport;

// The controls of one of the two numbers.
struct NumberPairField {
  // Errors about the number are shown under the label.
  int labelId = 0;
  int editId = 0;
  int spinId = 0;
  // Shows "(1～bound)".
  int rangeId = 0;
};

// Which of the two numbers.
enum NumberPairIndex { kFirstNumber = 0, kSecondNumber = 1, kNumberPairCount = 2 };

// No limit on what an edit accepts.
inline constexpr int kNoNumberEditLimit = 0;

class CNumberPairDlg : public framework::CDialog {
  DECLARE_MESSAGE_MAP()

 public:
  ~CNumberPairDlg() override;

  // Answers DoModal's result; 0 when the template could not be registered.
  int Run(int& first, int& second, int firstBound, int secondBound);

 protected:
  // `editLimit`: the most characters each edit accepts, or kNoNumberEditLimit.
  CNumberPairDlg(const platform::DialogTemplate& dialogTemplate, NumberPairField first,
                 NumberPairField second, int editLimit);

  bool OnInitDialog() override;
  void OnOK() override;

  // Checks what was typed in the dialog's own order: refuses the first bad
  // entry with RefuseNumber and answers false, or puts both numbers in
  // `numbers` and answers true.
  virtual bool CheckNumbers(int (&numbers)[kNumberPairCount]) = 0;

  // The edit read as an unsigned number; none when it is not one.
  std::optional<uint32_t> ReadNumber(NumberPairIndex index) const;
  // The keyboard support's check of the edit against its up-down range
  // (CDlgControlSupport::CheckNumberBySpin); none without a support object.
  std::optional<int> CheckNumberBySpin(NumberPairIndex index);
  int Bound(NumberPairIndex index) const { return m_bounds[index]; }
  // The focus to the number's edit, `message` under its label.
  void RefuseNumber(NumberPairIndex index, const char* message);
  // The same with the message made from `format` and one number.
  void RefuseNumber(NumberPairIndex index, const char* format, int value);

 private:
  void OnDestroy();
  void ShowNumber(NumberPairIndex index);

  const platform::DialogTemplate& m_template;
  NumberPairField m_fields[kNumberPairCount];
  int m_nEditLimit;
  int m_numbers[kNumberPairCount] = {1, 1};
  int m_bounds[kNumberPairCount] = {1, 1};
  std::unique_ptr<CDlgControlSupport> m_pSupport;
};
