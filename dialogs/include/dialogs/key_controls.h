// The keyboard-operated controls a CDlgControlSupport puts on a dialog's
// controls. While support is on, each moves the user through the dialog
// in one fixed way: Up and Down leave the control for the previous or
// next one, Enter moves on like Tab unless the dialog installed an Enter
// handler, Space and the full-width space step through the control's
// choices with wrap-around, and Shift reverses. The list and combo
// classes also paint owner-drawn items (an icon or bitmap and a text),
// and every class closes the support object's guide window as soon as
// the user presses a key or a mouse button in it.
//
// Keys are rewritten in place in PreTranslateMessage, before the dialog's
// keyboard interface sees them, or replaced by keys handed to the input
// queue (keybd_event), which arrive after the message being handled. A
// key emitted with the scan code kMarkedKeyScan is "marked": the list
// classes handle it with Shift released, so that an extended selection
// does not grow.
//
// The full-width space arrives at a button as one WM_IME_CHAR, at the
// list and combo classes as two WM_CHAR (lead byte 0x81, then 0x40). The
// lead-byte flag of the drop-down list, the list box and the list view
// is one per class, shared by their instances: one dialog is typed into
// at a time.
#pragma once

#include <cstdint>

#include "dialogs/dlg_control_support.h"
#include "framework/button.h"
#include "framework/combo_box.h"
#include "framework/edit.h"
#include "framework/list_box.h"
#include "framework/list_ctrl.h"

// The scan code that marks a key the controls emitted themselves.
inline constexpr platform::BYTE kMarkedKeyScan = 0x80;
// The height an owner-drawn list or combo item is measured at until an
// item with a picture says otherwise.
inline constexpr int kOwnerDrawItemHeight = 16;

// The data of an owner-drawn list-box or combo-box item, owned by the
// item and deleted with it. The icon or bitmap stays its supplier's.
struct COwnerDrawItem {
  static constexpr int kTextSize = 260;

  COwnerDrawItem();
  ~COwnerDrawItem();
  COwnerDrawItem(const COwnerDrawItem&) = delete;
  COwnerDrawItem& operator=(const COwnerDrawItem&) = delete;

  // Whether `data` is an item alive now: what a list hands back as item
  // data may be anything.
  static bool IsItem(uintptr_t data);

  char text[kTextSize] = {};
  platform::HBITMAP bitmap = nullptr;
  platform::HICON icon = 0;
  int pictureWidth = 0;
  int pictureHeight = 0;
};

class CKeyPushButton : public framework::CButton {
 public:
  explicit CKeyPushButton(CDlgControlSupport* support) : m_pSupport(support) {}
  bool PreTranslateMessage(platform::MSG* msg) override;

 private:
  CDlgControlSupport* m_pSupport;
};

class CKeyRadioButton : public framework::CButton {
 public:
  explicit CKeyRadioButton(CDlgControlSupport* support) : m_pSupport(support) {}
  bool PreTranslateMessage(platform::MSG* msg) override;

 private:
  CDlgControlSupport* m_pSupport;
};

class CKeyCheckBox : public framework::CButton {
 public:
  explicit CKeyCheckBox(CDlgControlSupport* support) : m_pSupport(support) {}
  bool PreTranslateMessage(platform::MSG* msg) override;

 private:
  CDlgControlSupport* m_pSupport;
};

class CKeyDropListCombo : public framework::CComboBox {
  DECLARE_MESSAGE_MAP()

 public:
  explicit CKeyDropListCombo(CDlgControlSupport* support) : m_pSupport(support) {}
  bool PreTranslateMessage(platform::MSG* msg) override;

 protected:
  void DrawItem(platform::DRAWITEMSTRUCT* item);
  void MeasureItem(platform::MEASUREITEMSTRUCT* item);
  void DeleteItem(platform::DELETEITEMSTRUCT* item);
  void OnChar(platform::UINT character, platform::UINT repeat, platform::UINT flags);

 private:
  void StepByKey(platform::MSG* msg);
  void StepByCharacter();

  CDlgControlSupport* m_pSupport;
  int m_nItemHeight = kOwnerDrawItemHeight;
  static inline bool s_leadByte = false;
};

class CKeyComboBox : public framework::CComboBox {
  DECLARE_MESSAGE_MAP()

 public:
  explicit CKeyComboBox(CDlgControlSupport* support) : m_pSupport(support) {}
  bool PreTranslateMessage(platform::MSG* msg) override;
  void SetEnterHandler(DlgEnterHandler handler, intptr_t value);

 protected:
  void PreSubclassWindow() override;
  void DrawItem(platform::DRAWITEMSTRUCT* item);
  void MeasureItem(platform::MEASUREITEMSTRUCT* item);
  void DeleteItem(platform::DELETEITEMSTRUCT* item);
  // A choice made is the combo box's to show and still its parent's to hear.
  bool OnChildNotify(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam,
                     platform::LRESULT* result) override;
  void OnSelEndOk();

 private:
  bool IsOpenDropDown() const;
  void StepByCtrlSpace();

  CDlgControlSupport* m_pSupport;
  DlgEnterHandler m_pEnterHandler = nullptr;
  intptr_t m_nEnterValue = 0;
  // CBS_SIMPLE or CBS_DROPDOWN, kept when the control is taken over.
  platform::DWORD m_nKind = 0;
  int m_nItemHeight = kOwnerDrawItemHeight;
};

class CKeyListBox : public framework::CListBox {
  DECLARE_MESSAGE_MAP()

 public:
  explicit CKeyListBox(CDlgControlSupport* support) : m_pSupport(support) {}
  bool PreTranslateMessage(platform::MSG* msg) override;
  void SetEnterHandler(DlgEnterHandler handler, intptr_t value);
  // The height the next owner-drawn item is measured at.
  void SetOwnerDrawItemHeight(int height) { m_nItemHeight = height; }

 protected:
  void DrawItem(platform::DRAWITEMSTRUCT* item);
  void MeasureItem(platform::MEASUREITEMSTRUCT* item);
  void DeleteItem(platform::DELETEITEMSTRUCT* item);
  void OnKeyDown(platform::UINT key, platform::UINT repeat, platform::UINT flags);
  void OnChar(platform::UINT character, platform::UINT repeat, platform::UINT flags);

 private:
  // PreTranslateMessage's verdict for Space.
  bool StepByKey(platform::MSG* msg);
  void StepByCharacter();
  void SelectItem(int index);

  CDlgControlSupport* m_pSupport;
  DlgEnterHandler m_pEnterHandler = nullptr;
  intptr_t m_nEnterValue = 0;
  int m_nItemHeight = kOwnerDrawItemHeight;
  static inline bool s_leadByte = false;
};

class CKeyEdit : public framework::CEdit {
 public:
  explicit CKeyEdit(CDlgControlSupport* support) : m_pSupport(support) {}
  bool PreTranslateMessage(platform::MSG* msg) override;
  void SetEnterHandler(DlgEnterHandler handler, intptr_t value);
  // The edit is the buddy of an up-down control that steps on the arrows.
  void SetSpinBuddy(int mark) { m_nSpinBuddy = mark; }
  int IsSpinBuddy() const { return m_nSpinBuddy; }

 private:
  CDlgControlSupport* m_pSupport;
  DlgEnterHandler m_pEnterHandler = nullptr;
  intptr_t m_nEnterValue = 0;
  int m_nSpinBuddy = 0;
};

class CKeyListCtrl : public framework::CListCtrl {
  DECLARE_MESSAGE_MAP()

 public:
  explicit CKeyListCtrl(CDlgControlSupport* support) : m_pSupport(support) {}
  bool PreTranslateMessage(platform::MSG* msg) override;
  void SetEnterHandler(DlgEnterHandler handler, intptr_t value);

 protected:
  void OnKeyDown(platform::UINT key, platform::UINT repeat, platform::UINT flags);
  void OnChar(platform::UINT character, platform::UINT repeat, platform::UINT flags);

 private:
  // PreTranslateMessage's verdict for Space.
  bool StepByKey(platform::MSG* msg);
  void StepByCharacter();
  void SelectItem(int index);
  // Report and list views go down their items with Left and Right.
  bool LeftRightMoveItems() const;

  CDlgControlSupport* m_pSupport;
  DlgEnterHandler m_pEnterHandler = nullptr;
  intptr_t m_nEnterValue = 0;
  static inline bool s_leadByte = false;
};
