/*
 * Shows a message box of its own in place of the system one, driven by a style word made of the
 * system's MB_ bits. Run keeps the text, caption, style and delay. When no one can answer, it
 * writes the message to standard error and returns the default answer; otherwise it beeps for the
 * icon and shows the dialog modally. OnInitDialog turns the input method off, fills in the icon,
 * text and caption, and picks the button set and default button, then Layout grows the box around
 * the text. The buttons, Esc and the optional delay timer end the dialog through the answers of
 * the set SetOf picks for the style.
 */
#include "dialogs/message_box_dlg.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "dialogs/dlg_control_support.h"
#include "platform/batch_run.h"
#include "platform/button.h"
#include "platform/control_notify.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/imm.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/paint.h"
#include "platform/sjis.h"
#include "platform/sound.h"

using framework::CString;
using platform::HWND;
using platform::RECT;
using platform::UINT;

namespace {

// Index i here is slot i of every ButtonSet's captions and answers, counted left to right.
constexpr std::array kButtonIds{kMessageBoxFirstButtonId, kMessageBoxSecondButtonId,
                                kMessageBoxThirdButtonId};
constexpr size_t kButtonCount = kButtonIds.size();

// A button's caption; kHidden leaves the button out.
enum class ButtonText { kOk, kCancel, kAbort, kRetry, kIgnore, kYes, kNo, kHidden };

const std::string& Cp932Of(ButtonText text) {
  // Converted once, on the first call; a caption that does not convert stays in its UTF-8 form.
  // The table has no slot for kHidden, so it is only asked for shown captions.
  static const std::array<std::string, static_cast<size_t>(ButtonText::kHidden)> texts = [] {
    constexpr std::array<const char*, static_cast<size_t>(ButtonText::kHidden)> utf8{
        "OK", "キャンセル", "中止(&A)", "再試行(&R)", "無視(&I)", "はい(&Y)", "いいえ(&N)"};
    std::array<std::string, utf8.size()> converted;
    for (size_t i = 0; i < utf8.size(); ++i)
      converted[i] = platform::Utf8ToSjis(utf8[i]).value_or(utf8[i]);
    return converted;
  }();
  return texts[static_cast<size_t>(text)];
}

// The system's icon for the style's icon bits, 0 for none.
platform::HICON IconFor(UINT style) {
  // Only these four icon values show an icon; any other value of the masked bits leaves the icon
  // control empty.
  switch (style & platform::MB_ICONMASK) {
    case platform::MB_ICONHAND:
      return platform::LoadIcon(nullptr, platform::IDI_HAND);
    case platform::MB_ICONQUESTION:
      return platform::LoadIcon(nullptr, platform::IDI_QUESTION);
    case platform::MB_ICONEXCLAMATION:
      return platform::LoadIcon(nullptr, platform::IDI_EXCLAMATION);
    case platform::MB_ICONASTERISK:
      return platform::LoadIcon(nullptr, platform::IDI_ASTERISK);
    default:
      return 0;
  }
}

// The style's low byte below the first icon bit: the text takes the icon's place.
constexpr UINT kIconBitsFrom = 0x10;
constexpr UINT kLowByte = 0xFF;

// Both corners of the child's screen rectangle are converted, giving its place in the dialog's
// client coordinates, which MoveWindow expects for a child.
RECT ChildRect(HWND dialog, HWND child) {
  RECT rect{};
  platform::GetWindowRect(child, &rect);
  platform::POINT topLeft{rect.left, rect.top};
  platform::POINT bottomRight{rect.right, rect.bottom};
  platform::ScreenToClient(dialog, &topLeft);
  platform::ScreenToClient(dialog, &bottomRight);
  return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void MoveChild(HWND child, const RECT& rect) {
  platform::MoveWindow(child, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                       true);
}

// The message's lines as the text control shows them: how many (empty
// ones included), the widest non-empty one and the height of the last
// non-empty one, in the control's font.
struct TextMeasure {
  int32_t lines = 0;
  int32_t widest = 0;
  int32_t lastHeight = 0;
};

TextMeasure MeasureLines(HWND control, std::string_view text) {
  TextMeasure measure;
  const platform::HDC dc = platform::GetDC(control);
  const auto font =
      reinterpret_cast<platform::HFONT>(platform::SendMessage(control, platform::WM_GETFONT, 0, 0));
  // The control's font is selected only when it has one, and the earlier font is put back before
  // the DC is released, so measuring leaves the DC as it was found.
  const platform::HFONT previous = font != nullptr ? platform::SelectObject(dc, font) : nullptr;
  for (const std::string& line : platform::SplitDbcs(text, '\n')) {
    ++measure.lines;
    // "a\n\nbb" counts 3 lines but measures only "a" and "bb".
    if (line.empty()) continue;
    platform::SIZE extent{};
    platform::GetTextExtentPoint32A(dc, line.data(), static_cast<int32_t>(line.size()), &extent);
    measure.widest = std::max(measure.widest, extent.cx);
    measure.lastHeight = extent.cy;
  }
  if (previous != nullptr) platform::SelectObject(dc, previous);
  platform::ReleaseDC(control, dc);
  return measure;
}

std::string ForStandardError(const CString& text) {
  // Bytes that do not convert from Shift JIS are written as they are.
  return platform::SjisToUtf8(text.View()).value_or(std::string(text.View()));
}

}  // namespace

// A button set: captions, answers, the Esc answer (0: Esc does nothing),
// whether the Close item stays enabled, and whether the buttons are put
// back in the middle only when the box grew.
struct CMessageBoxDlg::ButtonSet {
  std::array<ButtonText, kButtonCount> texts;
  std::array<int, kButtonCount> results;
  int escResult;
  bool closeEnabled;
  bool centredOnlyWhenGrown;

  // Hidden slots come last in every row of SetOf's table, so the first ShownCount buttons are the
  // shown ones; Layout relies on this.
  size_t ShownCount() const {
    return static_cast<size_t>(std::count_if(
        texts.begin(), texts.end(), [](ButtonText t) { return t != ButtonText::kHidden; }));
  }
};

const CMessageBoxDlg::ButtonSet& CMessageBoxDlg::SetOf(UINT style) {
  using enum ButtonText;
  using platform::IDABORT, platform::IDCANCEL, platform::IDIGNORE, platform::IDNO, platform::IDOK,
      platform::IDRETRY, platform::IDYES;
  // By the system's MB_ numbers, MB_OK first.
  static constexpr std::array<ButtonSet, 6> kSets{{
      {{kOk, kHidden, kHidden}, {IDOK, 0, 0}, IDOK, false, false},
      {{kOk, kCancel, kHidden}, {IDOK, IDCANCEL, 0}, IDCANCEL, true, false},
      {{kAbort, kRetry, kIgnore}, {IDABORT, IDRETRY, IDIGNORE}, 0, false, true},
      {{kYes, kNo, kCancel}, {IDYES, IDNO, IDCANCEL}, IDCANCEL, true, true},
      {{kYes, kNo, kHidden}, {IDYES, IDNO, 0}, IDNO, false, false},
      {{kRetry, kCancel, kHidden}, {IDRETRY, IDCANCEL, 0}, IDCANCEL, true, false},
  }};
  // A set the program never asks for shows a lone OK, so the box can always be answered.
  const UINT set = style & platform::MB_TYPEMASK;
  // MB_YESNO, for one, picks the fifth row: Yes and No, with Esc answering IDNO and the Close item
  // disabled.
  return kSets[set < kSets.size() ? set : 0];
}

const platform::DialogTemplate& MessageBoxTemplate() {
  using platform::BS_DEFPUSHBUTTON, platform::BS_PUSHBUTTON, platform::kButtonClass,
      platform::kStaticClass, platform::WS_GROUP, platform::WS_TABSTOP;
  // Built once; the three buttons stand 6 units apart, and ShowButtons, ChooseDefaultButton and
  // Layout change their captions, default and places at run time.
  static const platform::DialogTemplate dialog{
      kMessageBoxTemplateId,
      "ﾒｯｾｰｼﾞ",
      175,
      57,
      "ＭＳ Ｐゴシック",
      platform::DialogTemplate::kDefaultDialogPoints,
      {
          {kMessageBoxIconId, kStaticClass, platform::SS_ICON, "", 10, 7, 20, 20},
          // The message is shown as it is: an "&" in a file name names no mnemonic.
          {kMessageBoxTextId, kStaticClass, platform::SS_LEFT | platform::SS_NOPREFIX, "メッセージ",
           38, 13, 126, 8},
          {kMessageBoxFirstButtonId, kButtonClass, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, "OK",
           7, 36, 50, 14},
          {kMessageBoxSecondButtonId, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "キャンセル", 63,
           36, 50, 14},
          {kMessageBoxThirdButtonId, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "キャンセル", 119,
           36, 50, 14},
      }};
  return dialog;
}

// clang-format off
BEGIN_MESSAGE_MAP(CMessageBoxDlg, framework::CDialog)
  framework::OnCommandId(kMessageBoxFirstButtonId, &CMessageBoxDlg::OnFirstButton),
  framework::OnCommandId(kMessageBoxSecondButtonId, &CMessageBoxDlg::OnSecondButton),
  framework::OnCommandId(kMessageBoxThirdButtonId, &CMessageBoxDlg::OnThirdButton),
  framework::OnMessage<platform::WM_TIMER>(&CMessageBoxDlg::OnTimer),
  framework::OnMessage<platform::WM_DESTROY>(&CMessageBoxDlg::OnDestroy),
END_MESSAGE_MAP()
    // clang-format on

    CMessageBoxDlg::CMessageBoxDlg()
    : CDialog(kMessageBoxTemplateId, ActiveDialogOwner()) {}

CMessageBoxDlg::~CMessageBoxDlg() = default;

int CMessageBoxDlg::Run(const char* text, const char* caption, UINT style, UINT delay) {
  const bool registered = platform::RegisterDialogTemplate(MessageBoxTemplate());
  if (!registered) return 0;
  m_strText = text != nullptr ? text : "";
  // A null caption keeps whatever caption the object already holds; an empty one leaves the
  // template's title.
  if (caption != nullptr) m_strCaption = caption;
  m_nStyle = style;
  m_nDelay = delay;
  // With no one to answer, what the box says goes where someone may read
  // it later, and its default button answers.
  if (platform::NoOneToAnswer()) {
    const std::string caption =
        m_strCaption.IsEmpty() ? MessageBoxTemplate().captionUtf8 : ForStandardError(m_strCaption);
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), ForStandardError(m_strText).c_str());
    // MB_YESNO with MB_DEFBUTTON2, for example, gives index 1 and so IDNO.
    return SetOf(style).results[DefaultButtonOf(style)];
  }
  const UINT icon = style & platform::MB_ICONMASK;
  // The icon bits double as the sound type, so a box without an icon is silent.
  if (icon != 0) platform::MessageBeep(icon);
  const intptr_t result = DoModal();
  // A failed modal show reports 0, as a failed registration does.
  return result == -1 ? 0 : static_cast<int>(result);
}

bool CMessageBoxDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  LeaveTheInputMethodOut();
  ShowIcon();
  platform::SetDlgItemText(m_hWnd, kMessageBoxTextId, m_strText);
  if (!m_strCaption.IsEmpty()) SetWindowText(m_strCaption);
  // The buttons are captioned before the default is chosen, and Layout runs only once the text
  // control and buttons are set up, since it moves them.
  ShowButtons();
  ChooseDefaultButton();
  Layout();
  m_pSupport = std::make_unique<CDlgControlSupport>();
  m_pSupport->Attach(this);
  // The timer runs only with a nonzero delay; its id is kept so OnTimer can tell it from other
  // timers.
  if (m_nDelay != 0)
    m_nTimer = platform::SetTimer(m_hWnd, kMessageBoxPressTimer, m_nDelay, nullptr);
  // The default button has the focus already.
  return false;
}

// Nothing in the box takes text: with the document's input method left
// on, the letter of a button would go into a composition no one sees, and
// the box could not be answered by its mnemonics.
void CMessageBoxDlg::LeaveTheInputMethodOut() {
  platform::ImmAssociateContext(m_hWnd, platform::kNoInputContext);
  // Walks the dialog's children from the first one through each next sibling, so every control, as
  // well as the dialog, loses its input context.
  for (HWND child = platform::GetWindow(m_hWnd, platform::GW_CHILD); child != platform::kNoWindow;
       child = platform::GetWindow(child, platform::GW_HWNDNEXT))
    platform::ImmAssociateContext(child, platform::kNoInputContext);
}

void CMessageBoxDlg::ShowIcon() {
  m_hIcon = IconFor(m_nStyle);
  if (m_hIcon != 0)
    platform::SendDlgItemMessage(m_hWnd, kMessageBoxIconId, platform::STM_SETICON, m_hIcon, 0);
}

void CMessageBoxDlg::ShowButtons() {
  const ButtonSet& set = SetOf(m_nStyle);
  for (size_t i = 0; i < kButtonCount; ++i) {
    const HWND button = platform::GetDlgItem(m_hWnd, kButtonIds[i]);
    if (set.texts[i] == ButtonText::kHidden) {
      platform::ShowWindow(button, platform::SW_HIDE);
    } else {
      platform::SetWindowText(button, Cp932Of(set.texts[i]).c_str());
    }
  }
  // OK-only, Abort/Retry/Ignore and Yes/No boxes lose the Close item of the system menu.
  if (!set.closeEnabled) {
    platform::EnableMenuItem(platform::GetSystemMenu(m_hWnd, false), platform::SC_CLOSE,
                             platform::MF_BYCOMMAND | platform::MF_DISABLED);
  }
}

size_t CMessageBoxDlg::DefaultButtonOf(UINT style) {
  const UINT set = style & platform::MB_TYPEMASK;
  const bool hasThird = set == platform::MB_ABORTRETRYIGNORE || set == platform::MB_YESNOCANCEL;
  // MB_DEFBUTTON2 is checked first and falls back to the first button when only one is shown, so
  // MB_OK with MB_DEFBUTTON2 still defaults to OK. MB_DEFBUTTON3 counts only in the three-button
  // sets, so MB_YESNO with it defaults to Yes.
  if ((style & platform::MB_DEFBUTTON2) != 0) return SetOf(style).ShownCount() > 1 ? 1 : 0;
  if ((style & platform::MB_DEFBUTTON3) != 0 && hasThird) return 2;
  return 0;
}

void CMessageBoxDlg::ChooseDefaultButton() {
  const int32_t id = kButtonIds[DefaultButtonOf(m_nStyle)];
  platform::SendMessage(m_hWnd, platform::DM_SETDEFID, static_cast<platform::WPARAM>(id), 0);
  // With an lParam of 1 the wParam is taken as the window to focus, so the default button also
  // gets the focus.
  platform::SendMessage(m_hWnd, platform::WM_NEXTDLGCTL,
                        static_cast<platform::WPARAM>(platform::GetDlgItem(m_hWnd, id)),
                        platform::MakeLParam(1, 0));
}

// The text control grows to hold the message and the box with it; the
// buttons move down by the growth and stand in the middle again.
void CMessageBoxDlg::Layout() {
  const HWND text = platform::GetDlgItem(m_hWnd, kMessageBoxTextId);
  RECT textRect = ChildRect(m_hWnd, text);
  // A style of MB_OKCANCEL alone has a low byte of 1, below 0x10, so the text is moved.
  if ((m_nStyle & kLowByte) < kIconBitsFrom) {
    textRect.left = ChildRect(m_hWnd, platform::GetDlgItem(m_hWnd, kMessageBoxIconId)).left;
    MoveChild(text, textRect);
  }
  const TextMeasure measure = MeasureLines(text, m_strText.View());
  const int32_t dx = std::max(0, textRect.left + measure.widest - textRect.right);
  // Every line is taken to be as tall as the last non-empty one.
  const int32_t dy =
      std::max(0, textRect.top + measure.lines * measure.lastHeight - textRect.bottom);
  const ButtonSet& set = SetOf(m_nStyle);
  if (dx > 0 || dy > 0) {
    textRect.right += dx;
    textRect.bottom += dy;
    MoveChild(text, textRect);
    RECT box{};
    platform::GetWindowRect(m_hWnd, &box);
    // The box grows by exactly the text's growth, so the margins around the text stay the same.
    platform::MoveWindow(m_hWnd, box.left, box.top, box.right - box.left + dx,
                         box.bottom - box.top + dy, true);
  } else if (set.centredOnlyWhenGrown) {
    // Without growth, the three-button sets keep the button places the template gave them.
    return;
  }
  const size_t shown = set.ShownCount();
  std::array<RECT, kButtonCount> buttons{};
  for (size_t i = 0; i < shown; ++i)
    buttons[i] = ChildRect(m_hWnd, platform::GetDlgItem(m_hWnd, kButtonIds[i]));
  // Every set shows at least one button, so shown is never 0 here.
  const int32_t groupWidth = buttons[shown - 1].right - buttons[0].left;
  RECT client{};
  platform::GetClientRect(m_hWnd, &client);
  // With a client width of 300 and buttons at 7–57 and 63–113, groupWidth is 106 and groupLeft is
  // (300-106)/2 = 97; the second button lands at 97+56 = 153.
  const int32_t groupLeft = client.left + (client.right - client.left - groupWidth) / 2;
  const int32_t firstLeft = buttons[0].left;
  for (size_t i = 0; i < shown; ++i) {
    RECT moved = buttons[i];
    const int32_t width = moved.right - moved.left;
    moved.left = groupLeft + (buttons[i].left - firstLeft);
    moved.right = moved.left + width;
    // The buttons move down by dy so they stay below the grown text.
    moved.top += dy;
    moved.bottom += dy;
    MoveChild(platform::GetDlgItem(m_hWnd, kButtonIds[i]), moved);
  }
}

void CMessageBoxDlg::Answer(int button) {
  const int result = SetOf(m_nStyle).results[static_cast<size_t>(button)];
  // A zero answer belongs only to hidden slots, and it leaves the box open.
  if (result != 0) EndDialog(result);
}

void CMessageBoxDlg::OnFirstButton() { Answer(0); }

void CMessageBoxDlg::OnSecondButton() { Answer(1); }

void CMessageBoxDlg::OnThirdButton() { Answer(2); }

void CMessageBoxDlg::OnCancel() {
  const int result = SetOf(m_nStyle).escResult;
  // An Esc answer of 0, which the Abort/Retry/Ignore set has, keeps the box open.
  if (result != 0) EndDialog(result);
}

// The delay is over: the default button is pressed as if clicked.
void CMessageBoxDlg::OnTimer(platform::UINT_PTR id) {
  // Any other timer goes to the default handling.
  if (m_nTimer == 0 || id != m_nTimer) {
    DefWindowProc(platform::WM_TIMER, id, 0);
    return;
  }
  // The timer is killed at once, so the press happens only once.
  platform::KillTimer(m_hWnd, m_nTimer);
  m_nTimer = 0;
  const platform::LRESULT defId = platform::SendMessage(m_hWnd, platform::DM_GETDEFID, 0, 0);
  // Whichever button the dialog currently names as default is pressed; with no default id, nothing
  // happens.
  if (platform::HighWord(defId) != static_cast<int16_t>(platform::DC_HASDEFID)) return;
  const int32_t buttonId = static_cast<uint16_t>(platform::LowWord(defId));
  const HWND button = platform::GetDlgItem(m_hWnd, buttonId);
  if (button == platform::kNoWindow) return;
  // Posted as a click, so the matching OnFirstButton, OnSecondButton or OnThirdButton runs and
  // answers through Answer.
  platform::PostMessage(m_hWnd, platform::WM_COMMAND,
                        platform::MakeWParam(static_cast<uint16_t>(buttonId), platform::BN_CLICKED),
                        static_cast<platform::LPARAM>(button));
}

void CMessageBoxDlg::OnDestroy() {
  m_pSupport.reset();
  // A timer that has not fired yet is stopped along with the window.
  if (m_nTimer != 0) platform::KillTimer(m_hWnd, m_nTimer);
  m_nTimer = 0;
}

int ShowMessageBox(const char* text, const char* caption, UINT style, UINT delay) {
  // A fresh dialog is made for each call, so no caption or timer carries over from an earlier box.
  CMessageBoxDlg dialog;
  return dialog.Run(text, caption, style, delay);
}
