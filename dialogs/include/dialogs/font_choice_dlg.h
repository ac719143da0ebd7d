// "フォントの変更": a face and a size for the selected text. The list
// holds the installed TrueType faces for Japanese or Western text,
// Japanese faces first, then fixed-pitch ones; the face and size of the
// text at the caret are marked "（標準）"; a sample shows the choice.
#pragma once

#include <memory>
#include <vector>

#include "framework/cstring.h"
#include "framework/dialog.h"
#include "framework/font.h"
#include "platform/dialog_template.h"
#include "platform/gdi.h"

class CDlgControlSupport;

inline constexpr platform::UINT kFontChoiceTemplateId = 209;
inline constexpr int kFontNameListId = 2064;
inline constexpr int kFontSizeListId = 2065;
inline constexpr int kFontSampleId = 2066;
inline constexpr int kFontInfoId = 2067;
// The most faces the list holds.
inline constexpr size_t kFontFaceLimit = 256;

const platform::DialogTemplate& FontChoiceTemplate();

// The faces the dialog offers, as the enumeration lists them: TrueType
// faces of the ANSI or Shift-JIS set, no vertical faces, at most
// kFontFaceLimit.
std::vector<platform::ENUMLOGFONTEXA> ListChoiceFaces(platform::HDC dc);
// Negative when `a` goes before `b`: Shift-JIS faces first, then
// fixed-pitch faces, then names in byte order among faces of the same
// pitch. Two faces whose pitches differ with neither fixed compare equal,
// so the order is not a strict one and is sorted by SortChoiceFaces only.
int CompareChoiceFaces(const platform::LOGFONTA& a, const platform::LOGFONTA& b);
// The faces' indexes in list order: a selection sort that moves a face
// forward only past one that compares strictly greater.
std::vector<int> SortChoiceFaces(const std::vector<platform::ENUMLOGFONTEXA>& faces);

class CFontChoiceDlg : public framework::CDialog {
  DECLARE_MESSAGE_MAP()

 public:
  explicit CFontChoiceDlg(framework::CWnd* parent = nullptr);
  ~CFontChoiceDlg() override;

  // Marks `markedFace` and `markedSize` (tenths of a point) and starts on
  // the preselected ones (null face, size 0: the marked ones). The main
  // window's input method is closed meanwhile. After IDOK the choice is
  // read from GetChosenFace and GetChosenSize.
  intptr_t Run(const char* markedFace, int markedSize, const char* preselectedFace,
               int preselectedSize);

  const framework::CString& GetChosenFace() const { return m_strChosenFace; }
  int GetChosenSize() const { return m_nChosenSize; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnDestroy();
  void OnFaceChange();
  void OnSizeChange();
  void FillFaces();
  void FillSizes();
  // A new sample font for the selected face and size; false when none
  // could be made (the sample keeps its font).
  bool MakeSampleFont(bool redraw);
  int SelectedFace() const;
  // The selected size in tenths of a point; 0 for none.
  int SelectedSize() const;
  void Refuse(int focusId, const char* message);

  framework::CString m_strMarkedFace;
  int m_nMarkedSize = 0;
  framework::CString m_strChosenFace;
  int m_nChosenSize = 0;
  std::vector<platform::ENUMLOGFONTEXA> m_faces;
  std::unique_ptr<framework::CFont> m_pSampleFont;
  std::unique_ptr<CDlgControlSupport> m_pSupport;
};
