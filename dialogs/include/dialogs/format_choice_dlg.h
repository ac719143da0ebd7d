// The dialogs that pick one character-format value from a short list of
// pictures and names: the colour, the line type of an underline or ruled
// line, and the shading. Each answers its choice as a code (a colour 1-16,
// a line type 1, 2, 4, 8 or 16, a shading 0-6); the caller maps the code
// to what the engine takes.
//
// A blind user cannot see the pictures, so the lists speak for
// themselves while the reader's speech switch is on: the label and the
// item when the list takes the focus, each newly selected item, and
// "上端" or "下端" before the item when an arrow key meets an end of the
// list. The reader's reading of list choices is set aside meanwhile and
// put back when the dialog ends.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "framework/cstring.h"
#include "framework/dialog.h"
#include "platform/dialog_template.h"
#include "platform/gdi.h"

class CDlgControlSupport;

inline constexpr platform::UINT kColorChoiceTemplateId = 223;
inline constexpr platform::UINT kLineTypeTemplateId = 224;
inline constexpr platform::UINT kShadingTemplateId = 225;
// The list of each of the three dialogs and the labels above them.
inline constexpr int kFormatChoiceListId = 2139;
inline constexpr int kColorLabelId = 2138;
inline constexpr int kLineTypeLabelId = 2063;

// Every line type the line-type dialog can offer.
inline constexpr int kAllLineTypes = 31;
// The longest caption and label a colour dialog takes, in bytes.
inline constexpr int kColorCaptionLimit = 63;
inline constexpr int kColorLabelLimit = 31;

const platform::DialogTemplate& ColorChoiceTemplate();
const platform::DialogTemplate& LineTypeTemplate();
const platform::DialogTemplate& ShadingTemplate();

// What the three list dialogs share: the run, the list filled with
// picture items, the spoken list and the choice taken on OK.
class CFormatListDlg : public framework::CDialog {
  DECLARE_MESSAGE_MAP()

 public:
  ~CFormatListDlg() override;

  // Starts from `*value`; on IDOK the choice is written back. The main
  // window's input method is closed meanwhile. Answers DoModal's result.
  intptr_t Run(int* value);

 protected:
  CFormatListDlg(platform::UINT templateId, const platform::DialogTemplate& dialogTemplate,
                 int labelId, framework::CWnd* parent);

  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  // Adds the items in list order (AddPictureItem) until an add fails.
  virtual void FillList() = 0;
  // The code the list item stands for; none when it stands for none.
  virtual std::optional<int> CodeOfItem(int index) const = 0;
  // What is spoken before the item's name when the list takes the focus.
  virtual framework::CString FocusLabel() const;

  // Adds an item whose picture the dialog keeps until its window goes;
  // answers the item's index, negative when the add failed.
  int AddPictureItem(const char* name, platform::UniqueBitmap picture);
  // The item picture with its fill area painted with `brush`; null when
  // it cannot be made.
  platform::UniqueBitmap FilledPicture(platform::HBRUSH brush);

  framework::CString m_strCaption;
  framework::CString m_strLabel;
  int m_nValue = 0;

 private:
  void OnDestroy();
  void OnListFocus();
  void OnListSelChange();
  void OnListDoubleClick();
  int OnVKeyToItem(platform::UINT key, framework::CWnd* list, platform::UINT caret);
  // Speaks "<prefix> <item name>" when the reader reads dialogs and the
  // item has a name.
  void SpeakItem(const char* prefix, int index);
  void SelectCurrentValue();
  int ItemCount() const;
  void RestoreReaderStatus();

  const platform::DialogTemplate& m_template;
  int m_nLabelId;
  int m_nSavedReaderStatus = 0;
  std::unique_ptr<CDlgControlSupport> m_pSupport;
  std::vector<platform::UniqueBitmap> m_pictures;
};

// "色の選択": one of sixteen colours, code 1 "黒（標準）" to 16; a code
// outside them starts on black.
class CColorChoiceDlg : public CFormatListDlg {
 public:
  // `caption` replaces the title and `label` the label above the list
  // when not empty; either may be null.
  CColorChoiceDlg(const char* caption, const char* label, framework::CWnd* parent = nullptr);

 protected:
  void FillList() override;
  std::optional<int> CodeOfItem(int index) const override;

 private:
  // The table rows of the items, in list order.
  std::vector<int> m_itemRows;
};

// "線種の選択": the line types whose bits `allowedTypes` holds.
class CLineTypeDlg : public CFormatListDlg {
 public:
  explicit CLineTypeDlg(int allowedTypes = kAllLineTypes, framework::CWnd* parent = nullptr);

 protected:
  void FillList() override;
  std::optional<int> CodeOfItem(int index) const override;

 private:
  int m_nAllowedTypes;
};

// "網掛けの選択": seven shadings from light to dark and two hatchings.
class CShadingDlg : public CFormatListDlg {
 public:
  explicit CShadingDlg(framework::CWnd* parent = nullptr);

 protected:
  void FillList() override;
  std::optional<int> CodeOfItem(int index) const override;
  // The dialog has no label of its own: its title names the list.
  framework::CString FocusLabel() const override;

 private:
  std::vector<int> m_itemRows;
};
