// The format toolbar: three drop-down lists in place of buttons, the
// character size, the font name and the font size. They show the format
// at the caret (the main frame selects their entries after every caret
// move) and, when the user picks an entry, hand the choice to the active
// view as a command: the focus goes back to the main frame and the
// command is posted to it.
//
// Each list keeps a selection state so that a pick is sent once and a
// cancelled drop-down restores the shown format once, whatever order the
// list tells its ending in.
#pragma once

#include <string>
#include <vector>

#include "framework/combo_box.h"
#include "framework/font.h"
#include "framework/tool_bar.h"

enum ComboSelectionState : int {
  kComboDropping = 0,
  kComboSent = 1,
  kComboCancelled = 2,
};

// What the three lists share: creation on a toolbar slot, their font and
// the state word of a drop-down.
class CFormatCombo : public framework::CComboBox {
  DECLARE_DYNAMIC(CFormatCombo)
  DECLARE_MESSAGE_MAP()

 public:
  // The list on `slot` (its field), dropping `droppedRows` slot heights
  // below it.
  bool CreateCombo(platform::DWORD extraStyle, const platform::RECT& slot, int droppedRows,
                   framework::CWnd* parent, platform::UINT id);
  int State() const { return state_; }

 protected:
  // Before a drop-down shows the list; the font-name list refills it.
  virtual void PrepareDropDown() {}

  framework::CFont font_;

 private:
  void OnDropDown();
  void OnSelEndOk();
  void OnSelEndCancel();

  int state_ = kComboDropping;
};

class CCharSizeCombo : public CFormatCombo {
  DECLARE_DYNAMIC(CCharSizeCombo)

 public:
  bool CreateOn(const platform::RECT& slot, framework::CWnd* parent, platform::UINT id);
  // The entry of the character-size row; a row outside the table selects
  // the first entry.
  void Select(int index);
};

class CFontSizeCombo : public CFormatCombo {
  DECLARE_DYNAMIC(CFontSizeCombo)

 public:
  bool CreateOn(const platform::RECT& slot, framework::CWnd* parent, platform::UINT id);
  // The entry of the size (tenths of a point); a size the list does not
  // hold is added to it and stays.
  void Select(int32_t tenths);
  // The selected size in tenths of a point; 0 without a selection.
  int32_t GetSize() const;
  // "10", "10.5"
  static std::string SizeText(int32_t tenths);
};

class CFontNameCombo : public CFormatCombo {
  DECLARE_DYNAMIC(CFontNameCombo)
  DECLARE_MESSAGE_MAP()

 public:
  // Lists the faces found now: TrueType, ANSI or Shift-JIS, no vertical
  // faces, in the order they are found.
  bool CreateOn(const platform::RECT& slot, framework::CWnd* parent, platform::UINT id);
  // Selects the face; a face the lists do not hold goes to the head of
  // the head list.
  void Select(const char* face);
  // The selected face; empty without a selection.
  std::string GetFaceText() const;
  // The item's face: the head list first, then every face.
  std::string ItemText(int index) const;
  // The item as the list shows it: the active document's own face is
  // marked "（標準）".
  std::string DisplayText(int index) const;
  const std::vector<std::string>& HeadList() const { return head_; }
  const std::vector<std::string>& Faces() const { return faces_; }

 protected:
  // The head list again: the shown face, the last face chosen and the
  // document's default face, each once.
  void PrepareDropDown() override;

 private:
  void Refill();
  int FindItem(const std::string& face) const;
  void DrawItem(platform::DRAWITEMSTRUCT* item);

  std::vector<std::string> head_;
  std::vector<std::string> faces_;
};

class CFormatToolBar : public framework::CToolBar {
  DECLARE_DYNAMIC(CFormatToolBar)

 public:
  // Loads the buttons of the resource and puts the three lists in place
  // of the buttons of their commands; false when the resource or a list
  // cannot be made.
  bool LoadAndCreateCombos(platform::UINT resourceId);

  CCharSizeCombo& CharSizeCombo() { return charSize_; }
  CFontNameCombo& FontNameCombo() { return fontName_; }
  CFontSizeCombo& FontSizeCombo() { return fontSize_; }

 private:
  // The slot of the command's button turned into a separator that wide.
  bool MakeSlot(platform::UINT id, int32_t width, platform::RECT* slot);

  CCharSizeCombo charSize_;
  CFontNameCombo fontName_;
  CFontSizeCombo fontSize_;
};

// The face of the active document's page style; empty without one.
std::string ActiveDocumentFace();
