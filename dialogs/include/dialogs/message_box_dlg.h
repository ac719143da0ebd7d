// The program's own message box: a modal dialog of ordinary controls that
// takes the system message box's style word (button set, icon, default
// button), so that the screen reader reads it like any dialog and the
// keyboard support works its buttons. It beeps by the message's kind
// before it opens and speaks nothing itself.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/cstring.h"
#include "framework/dialog.h"
#include "platform/dialog_template.h"
#include "platform/static_control.h"

class CDlgControlSupport;

inline constexpr int32_t kMessageBoxTemplateId = 9000;
inline constexpr int32_t kMessageBoxIconId = 9009;
inline constexpr int32_t kMessageBoxTextId = 9008;
inline constexpr int32_t kMessageBoxFirstButtonId = 9005;
inline constexpr int32_t kMessageBoxSecondButtonId = 9006;
inline constexpr int32_t kMessageBoxThirdButtonId = 9007;
// The timer that presses the default button after the delay.
inline constexpr platform::UINT_PTR kMessageBoxPressTimer = 1000;

// The dialog's template: caption "ﾒｯｾｰｼﾞ", the icon, the text and three
// buttons, which the style word names and shows.
const platform::DialogTemplate& MessageBoxTemplate();

class CMessageBoxDlg : public framework::CDialog {
  DECLARE_MESSAGE_MAP()

 public:
  CMessageBoxDlg();
  ~CMessageBoxDlg() override;

  // Text and caption are CP932; a null caption keeps the template's, an
  // empty one too. `style` is the system's MB_ word, `delay` the
  // milliseconds after which the default button presses itself (0:
  // never). Beeps by the icon bits, runs the dialog and answers the
  // pressed button's ID* value, 0 when the dialog could not be made.
  int Run(const char* text, const char* caption, platform::UINT style, platform::UINT delay);

 protected:
  bool OnInitDialog() override;
  // Esc and the Close item: the set's Esc answer, or nothing.
  void OnCancel() override;

 private:
  struct ButtonSet;
  static const ButtonSet& SetOf(platform::UINT style);
  // Which of the set's buttons the style makes the default: 0, 1 or 2.
  static size_t DefaultButtonOf(platform::UINT style);

  void OnFirstButton();
  void OnSecondButton();
  void OnThirdButton();
  void OnTimer(platform::UINT_PTR id);
  void OnDestroy();

  void LeaveTheInputMethodOut();
  void ShowIcon();
  void ShowButtons();
  void ChooseDefaultButton();
  void Layout();
  void Answer(int button);

  framework::CString m_strText;
  framework::CString m_strCaption;
  platform::UINT m_nStyle = 0;
  platform::UINT m_nDelay = 0;
  platform::UINT_PTR m_nTimer = 0;
  platform::HICON m_hIcon = 0;
  // From OnInitDialog to WM_DESTROY.
  std::unique_ptr<CDlgControlSupport> m_pSupport;
};

// Shows the message box without parent; answers the pressed button's ID*
// value, 0 when it could not be shown.
int ShowMessageBox(const char* text, const char* caption, platform::UINT style,
                   platform::UINT delay);
