// What every modal dialog of the program carries while it is open: one
// CDlgControlSupport that takes the dialog's controls over with the
// keyboard-operated control classes (key_controls.h), so that a user who
// cannot see the screen works the whole dialog with the arrow keys, Enter
// and Space; and that is the one place a dialog reports a validation
// error: a beep, a yellow guide window under the control, and the message
// spoken through the screen reader.
//
// A dialog's Run copies the values in and runs it through
// DoModalWithMainIme (the input method closed unless the dialog wants
// it), copying the values back only on IDOK. Its OnInitDialog fills its controls, makes the support
// object and calls Attach; Enter handlers go in only when Attach answered nonzero. A validation
// failure moves the focus to the control (WM_NEXTDLGCTL) and calls ShowError; the dialog stays
// open. On WM_DESTROY the dialog deletes its support object. A dialog whose support object could
// not be made reports its errors with ShowDialogError, which shows the plain message box: an error
// is never left unreported.
//
// Keyboard support is on only while the maker-wide setting
// `WindowOperation` is 1 (the per-user key first, then the machine's).
// With it off, buttons, combo boxes and list boxes are still taken over
// (for owner-drawn items and the guide window) but keep their keys; edits,
// list views and up-down buddies are left alone, and errors are shown in
// the plain message box.
//
// The user-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/dialog.h"
#include "framework/wnd.h"
#include "platform/gdi.h"
#include "platform/static_control.h"

class CGuideWnd;
class CKeyPushButton;
class CKeyRadioButton;
class CKeyCheckBox;
class CKeyDropListCombo;
class CKeyComboBox;
class CKeyListBox;
class CKeyEdit;
class CKeyListCtrl;
struct COwnerDrawItem;

// Called on Enter in a control that takes one, with the value given when
// it was installed; nonzero means the handler dealt with the key.
using DlgEnterHandler = int (*)(framework::CWnd* control, intptr_t value);

class CDlgControlSupport {
 public:
  CDlgControlSupport();
  // Closes the guide window and detaches when attached.
  virtual ~CDlgControlSupport();
  CDlgControlSupport(const CDlgControlSupport&) = delete;
  CDlgControlSupport& operator=(const CDlgControlSupport&) = delete;

  // Takes over the dialog's controls; answers whether keyboard support is
  // on (0 also when no control could be taken over).
  int Attach(framework::CDialog* dialog);
  // Gives every control back and deletes the control objects; 0 when not
  // attached.
  int Detach();

  // Reports an error at the control: with support on, a beep, the guide
  // window under it and, while the screen reader speaks, `speech` (mode
  // 4); otherwise the plain message box with the dialog's title.
  void ShowErrorAt(framework::CWnd* control, const char* message, const char* speech);
  // The same at the dialog's control `id`; nothing while support is on
  // and the dialog has no such control.
  void ShowError(int id, const char* message, const char* speech);
  void CloseGuide();

  // Each answers 1 when a taken-over control of that kind has the id.
  int SetComboEnterHandler(int id, DlgEnterHandler handler, intptr_t value);
  int SetListBoxEnterHandler(int id, DlgEnterHandler handler, intptr_t value);
  int SetEditEnterHandler(int id, DlgEnterHandler handler, intptr_t value);
  int SetListCtrlEnterHandler(int id, DlgEnterHandler handler, intptr_t value);

  // Owner-drawn items of a taken-over LBS_OWNERDRAWVARIABLE list box: the
  // new item's index, -1 on failure, or LB_ERR / LB_ERRSPACE as the list
  // box answered them. The icon or bitmap stays the caller's.
  int AddListIconItem(int id, const char* text, platform::HICON icon, int small);
  int AddListBitmapItem(int id, const char* text, platform::HBITMAP bitmap);
  // With a buffer: 0 after copying the text (cut to `size`), -1 on
  // failure; without: the text's length; -1 for no such list box or item.
  int GetListItemText(int id, int index, char* buffer, int size);
  platform::HICON GetListItemIcon(int id, int index);
  platform::HBITMAP GetListItemBitmap(int id, int index);

  // The number typed into the control `id`: -2 no such control, -1 empty
  // or a character outside "0123456789+-.", 1 below `lower`, 2 above
  // `upper`, 0 within.
  int CheckNumber(int id, double lower, double upper);
  // The same within the range of the up-down control `spinId`, whichever
  // way round it runs.
  int CheckNumberBySpin(int editId, int spinId);

  bool IsActive() const { return m_bActive != 0; }
  framework::CDialog* GetDialog() const { return m_pDialog; }
  CGuideWnd* GetGuide() const { return m_pGuide.get(); }

 private:
  template <class Key>
  bool TakeOver(std::vector<std::unique_ptr<Key>>& objects, platform::HWND control);
  // Whether the child was taken over.
  bool TakeOverChild(platform::HWND child, const std::string& className, platform::DWORD style);
  void MarkSpinBuddy(platform::HWND upDown);
  CKeyListBox* FindListBox(int id) const;
  // Adds the item to the list box `id`, measured at `height`.
  int AddListItem(int id, std::unique_ptr<COwnerDrawItem> item, int height);

  int m_bActive = 0;
  std::unique_ptr<CGuideWnd> m_pGuide;
  framework::CDialog* m_pDialog = nullptr;
  // One array per control class; a control whose subclassing failed
  // leaves an empty element.
  std::vector<std::unique_ptr<CKeyPushButton>> m_pushButtons;
  std::vector<std::unique_ptr<CKeyRadioButton>> m_radioButtons;
  std::vector<std::unique_ptr<CKeyCheckBox>> m_checkBoxes;
  std::vector<std::unique_ptr<CKeyDropListCombo>> m_dropLists;
  std::vector<std::unique_ptr<CKeyComboBox>> m_comboBoxes;
  std::vector<std::unique_ptr<CKeyListBox>> m_listBoxes;
  std::vector<std::unique_ptr<CKeyEdit>> m_edits;
  std::vector<std::unique_ptr<CKeyListCtrl>> m_listCtrls;
};

// An Enter handler: when the control holds text, presses the dialog's OK
// (a posted WM_COMMAND IDOK from the OK button) and takes the key; an
// empty control lets Enter go on as Tab.
int PostOkWhenFilled(framework::CWnd* control, intptr_t unused);

// A validation error of a dialog that may have no support object (its
// creation failed): through the object when there is one, else the plain
// message box with the dialog's title ("エラー" without a dialog).
void ShowDialogError(CDlgControlSupport* support, framework::CDialog* dialog, int id,
                     const char* message, const char* speech);

// Opens (1) or closes (0) the input method of the window's input context:
// 0 without a context (and `previous` left alone), 1 when it was so
// already, else whether setting it succeeded. `previous` (may be null)
// gets the status found.
int SetMainImeOpenStatus(framework::CWnd* window, int status, int* previous);

// Runs the dialog modally with the main window's input method set to
// `imeStatus` meanwhile and put back afterwards; answers DoModal's result
// unchanged.
intptr_t DoModalWithMainIme(framework::CDialog& dialog, int imeStatus);

// The owner of a question a dialog asks without naming a parent: the
// active window (the dialog asking), so that the answer gives the
// activation back to it; none when nothing is active, which leaves it to
// the main window.
framework::CWnd* ActiveDialogOwner();

// Whether the screen reader reads dialogs aloud: its speech switch, 1 when on.
int IsReaderSpeechOn();
// Stops what the reader says and speaks `text` as a dialog guide (mode 4).
void SpeakDialogText(const char* text, int flag);
// SpeakDialogText while the reader reads dialogs aloud; 1 when it spoke.
int SpeakDialogTextIfReading(const char* text, int flag);
