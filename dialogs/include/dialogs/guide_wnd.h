// The yellow guide window a dialog shows under a control whose value it
// refused: the message in red, in the dialog's font, on one line or two
// (split at the message's first line feed). The window is disabled, so
// it never takes the focus or the mouse; CDlgControlSupport closes it with
// the next error, the next key or mouse press in a taken-over control,
// or when it goes.
#pragma once

#include "framework/cstring.h"
#include "framework/wnd.h"

inline constexpr char kGuideClassName[] = "VED_GuideClass";
inline constexpr char kGuideWindowTitle[] = "VED_GuideWnd";

class CGuideWnd : public framework::CWnd {
  DECLARE_MESSAGE_MAP()

 public:
  CGuideWnd() = default;

  // A child of `dialog` at the left edge of `control`, 2 pixels below it,
  // sized to the message; false when it could not be made.
  bool Create(framework::CWnd* dialog, framework::CWnd* control, const char* message);

  const framework::CString& FirstLine() const { return m_strLine1; }
  const framework::CString& SecondLine() const { return m_strLine2; }

 protected:
  int OnCreate(const platform::CREATESTRUCT* create);
  void OnPaint();

 private:
  platform::HFONT DialogFont() const;

  framework::CString m_strLine1;
  framework::CString m_strLine2;
  framework::CWnd* m_pParent = nullptr;
  int m_nLine2Y = 0;
};
