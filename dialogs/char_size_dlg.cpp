/*
 * Runs a modal dialog that picks one of seven character sizes from a radio group and previews the
 * choice on a sample static control. Run registers the template, shows the dialog and copies the
 * choice back only on OK. OnInitDialog and each radio click call ShowPreview, which builds a
 * CharFormat through CharSizePreviewFormat, makes a font with CFontTable, gives it to the sample
 * and moves the sample vertically. All previews scale from one base font, measured on the first
 * preview and kept for the rest of the program.
 */
#include "dialogs/char_size_dlg.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "dialogs/dlg_control_support.h"
#include "model/font_table.h"
#include "platform/button.h"
#include "platform/control_notify.h"
#include "platform/dialog.h"
#include "platform/muldiv.h"
#include "platform/paint.h"
#include "platform/static_control.h"

namespace {

using platform::HWND;
using platform::RECT;

// ＬＥＸＯＲＡ
constexpr char kSampleText[] = "\x82\x6B\x82\x64\x82\x77\x82\x6E\x82\x71\x82\x60";

// Used to turn pixel heights into points. For example, 16 px with 4 px internal leading at 96 dpi
// gives (16-4)*72/96 = 9 points.
constexpr int kPointsPerInch = 72;
constexpr int kTenthsPerPoint = 10;
constexpr uint8_t kDoubleScale = 200;
constexpr double kDoubleSizeFactor = 1.5;
constexpr double kQuadrupleSizeFactor = 2.0;
constexpr double kScriptSizeFactor = 0.5;

// The sample's dialog font as the first preview of the program measured
// it: every later preview scales from it.
struct PreviewBase {
  bool measured = false;
  std::string face;
  int points = 0;
  int height = 0;
};

// This function-local static is shared by every dialog instance, so the base is measured at most
// once per run.
PreviewBase& Base() {
  static PreviewBase base;
  return base;
}

// If GetObjectA or GetTextMetricsA fails, it returns with measured still false, so the next
// preview tries again. SaveDC and RestoreDC put back the font the DC had before the select.
void MeasureBase(HWND sample) {
  PreviewBase& base = Base();
  const auto font =
      reinterpret_cast<platform::HFONT>(platform::SendMessage(sample, platform::WM_GETFONT, 0, 0));
  platform::LOGFONTA logFont;
  if (!platform::GetObjectA(font, &logFont)) return;
  const platform::HDC dc = platform::GetDC(sample);
  const int saved = platform::SaveDC(dc);
  platform::SelectObject(dc, font);
  platform::TEXTMETRICA metrics;
  const bool measured = platform::GetTextMetricsA(dc, &metrics);
  const int32_t dpi = platform::GetDeviceCaps(dc, platform::LOGPIXELSY);
  platform::RestoreDC(dc, saved);
  platform::ReleaseDC(sample, dc);
  if (!measured) return;
  // strnlen stops at the buffer size even when the face name fills the whole array.
  base.face.assign(logFont.lfFaceName, strnlen(logFont.lfFaceName, sizeof logFont.lfFaceName));
  base.points = platform::MulDiv(metrics.tmHeight - metrics.tmInternalLeading, kPointsPerInch, dpi);
  base.height = metrics.tmHeight;
  base.measured = true;
}

// A child's rectangle in its dialog's client coordinates.
RECT RectInParent(HWND dialog, HWND child) {
  RECT rect{};
  platform::GetWindowRect(child, &rect);
  platform::POINT topLeft{rect.left, rect.top};
  platform::ScreenToClient(dialog, &topLeft);
  return RECT{topLeft.x, topLeft.y, topLeft.x + rect.Width(), topLeft.y + rect.Height()};
}

}  // namespace

// Built once. The radio ids run consecutively from kCharSizeFirstRadioId in choice order, and only
// the first radio has WS_GROUP, so the seven radios form one group.
const platform::DialogTemplate& CharSizeTemplate() {
  using namespace platform;
  constexpr DWORD kTab = WS_GROUP | WS_TABSTOP;
  static const DialogTemplate dialog{
      static_cast<int32_t>(kCharSizeTemplateId),
      "文字サイズ",
      210,
      104,
      "",
      DialogTemplate::kDefaultDialogPoints,
      {
          {kCharSizeFirstRadioId, kButtonClass, BS_AUTORADIOBUTTON | kTab, "標準", 8, 8, 70, 10},
          {kCharSizeFirstRadioId + 1, kButtonClass, BS_AUTORADIOBUTTON, "縦２倍", 8, 20, 70, 10},
          {kCharSizeFirstRadioId + 2, kButtonClass, BS_AUTORADIOBUTTON, "横２倍", 8, 32, 70, 10},
          {kCharSizeFirstRadioId + 3, kButtonClass, BS_AUTORADIOBUTTON, "２倍", 8, 44, 70, 10},
          {kCharSizeFirstRadioId + 4, kButtonClass, BS_AUTORADIOBUTTON, "４倍", 8, 56, 70, 10},
          {kCharSizeFirstRadioId + 5, kButtonClass, BS_AUTORADIOBUTTON, "上付き１/４", 8, 68, 70,
           10},
          {kCharSizeFirstRadioId + 6, kButtonClass, BS_AUTORADIOBUTTON, "下付き１/４", 8, 80, 70,
           10},
          {kCharSizePreviewLabelId, kStaticClass, SS_LEFT | WS_GROUP, "プレビュー", 84, 40, 40, 10},
          {kCharSizeSampleId, kStaticClass, SS_LEFT | SS_NOPREFIX, "", 126, 40, 80, 10},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | kTab, "OK", 104, 84, 46, 14},
          {IDCANCEL, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "キャンセル", 156, 84, 46, 14},
      }};
  return dialog;
}

// The size is in tenths of a point. With basePoints 9 the size is 90, double gives 135, quadruple
// gives 180, and superscript or subscript give 45. Tall and wide keep 90 and set a scale instead,
// and an unknown choice stays standard.
CharFormat CharSizePreviewFormat(int choice, const char* face, int basePoints) {
  CharFormat format;
  // Copies at most one byte fewer than the face buffer.
  std::strncpy(format.face, face, sizeof format.face - 1);
  const int size = basePoints * kTenthsPerPoint;
  format.size = size;
  switch (choice) {
    case kCharSizeTall:
      format.heightScale = kDoubleScale;
      break;
    case kCharSizeWide:
      format.widthScale = kDoubleScale;
      break;
    case kCharSizeDouble:
      format.size = static_cast<int>(size * kDoubleSizeFactor);
      break;
    case kCharSizeQuadruple:
      format.size = static_cast<int>(size * kQuadrupleSizeFactor);
      break;
    case kCharSizeSuperscript:
    case kCharSizeSubscript:
      format.size = static_cast<int>(size * kScriptSizeFactor);
      break;
    default:
      break;
  }
  return format;
}

// clang-format off
BEGIN_MESSAGE_MAP(CCharSizeDlg, framework::CDialog)
  framework::OnMessage<platform::WM_DESTROY>(&CCharSizeDlg::OnDestroy),
END_MESSAGE_MAP()
    // clang-format on

    CCharSizeDlg::CCharSizeDlg(framework::CWnd* parent)
    : CDialog(kCharSizeTemplateId, parent) {}

// The sample's window is gone by now: its font may go.
CCharSizeDlg::~CCharSizeDlg() = default;

// Returns -1 without showing anything if template registration fails. *value is written only when
// the result is IDOK.
intptr_t CCharSizeDlg::Run(int* value) {
  m_nValue = *value;
  if (!platform::RegisterDialogTemplate(CharSizeTemplate())) return -1;
  const intptr_t result = DoModal();
  if (result == platform::IDOK) *value = m_nValue;
  return result;
}

bool CCharSizeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // A stored value outside the range shows as standard, so 9 checks the first radio.
  const int choice = m_nValue >= kCharSizeStandard && m_nValue <= kCharSizeSubscript
                         ? m_nValue
                         : kCharSizeStandard;
  // The choice value doubles as the offset from the first radio id.
  platform::CheckRadioButton(m_hWnd, kCharSizeFirstRadioId, kCharSizeLastRadioId,
                             kCharSizeFirstRadioId + choice);
  platform::SetDlgItemText(m_hWnd, kCharSizeSampleId, kSampleText);
  ShowPreview(choice);
  m_pSupport = std::make_unique<CDlgControlSupport>();
  m_pSupport->Attach(this);
  return true;
}

bool CCharSizeDlg::OnCommand(platform::WPARAM wParam, platform::LPARAM lParam) {
  const auto id = static_cast<int>(platform::CommandIdOf(wParam));
  // A nonzero lParam means the command came from a control rather than a menu or accelerator. The
  // base handling still runs afterwards.
  if (lParam != 0 && platform::NotifyCodeOf(wParam) == platform::BN_CLICKED &&
      id >= kCharSizeFirstRadioId && id <= kCharSizeLastRadioId)
    ShowPreview(id - kCharSizeFirstRadioId);
  return CDialog::OnCommand(wParam, lParam);
}

// Returns the offset of the first checked radio, or -1 when none is checked.
int CCharSizeDlg::CheckedChoice() const {
  for (int id = kCharSizeFirstRadioId; id <= kCharSizeLastRadioId; ++id)
    if (platform::IsDlgButtonChecked(m_hWnd, id) == platform::BST_CHECKED)
      return id - kCharSizeFirstRadioId;
  return -1;
}

void CCharSizeDlg::OnOK() {
  const int choice = CheckedChoice();
  // With no radio checked, OK does nothing and the dialog stays open.
  if (choice < 0) return;
  m_nValue = choice;
  EndDialog(platform::IDOK);
}

void CCharSizeDlg::ShowPreview(int choice) {
  const HWND sample = platform::GetDlgItem(m_hWnd, kCharSizeSampleId);
  // The first preview measures the sample while it still has the dialog font, before any preview
  // font replaces it.
  if (!Base().measured) MeasureBase(sample);
  const PreviewBase& base = Base();
  if (!base.measured) return;
  const CharFormat format = CharSizePreviewFormat(choice, base.face.c_str(), base.points);
  const platform::HDC dc = platform::GetDC(sample);
  // Making the font selects fonts of its own into the DC.
  const int saved = platform::SaveDC(dc);
  platform::UniqueFont font;
  {
    const CFontTable table;
    font = table.CreateFontFromFormat(dc, format, false);
  }
  // On failure the sample keeps whatever font it had.
  if (font == nullptr) {
    platform::RestoreDC(dc, saved);
    platform::ReleaseDC(sample, dc);
    return;
  }
  // The sample takes the new font before the old one goes.
  platform::SendMessage(sample, platform::WM_SETFONT,
                        reinterpret_cast<platform::WPARAM>(font.get()), 1);
  // Assigning releases the previous preview font, and only after the sample has switched away from
  // it.
  m_sampleFont = std::move(font);
  platform::SelectObject(dc, m_sampleFont.get());
  platform::TEXTMETRICA metrics;
  platform::GetTextMetricsA(dc, &metrics);
  platform::RestoreDC(dc, saved);
  platform::ReleaseDC(sample, dc);

  const RECT label = RectInParent(m_hWnd, platform::GetDlgItem(m_hWnd, kCharSizePreviewLabelId));
  const RECT placed = RectInParent(m_hWnd, sample);
  // Lines the new font's bottom up with the base font by shifting it from the label top. For
  // example, base 16 and new 32 give top = label.top - 16. Superscript stays at the label top. The
  // height runs down to the label bottom and is never negative.
  const int32_t top =
      choice == kCharSizeSuperscript ? label.top : label.top + base.height - metrics.tmHeight;
  platform::MoveWindow(sample, placed.left, top, placed.Width(), std::max(label.bottom - top, 0),
                       true);
}

// The support object is dropped on WM_DESTROY, while the dialog window still exists.
void CCharSizeDlg::OnDestroy() { m_pSupport.reset(); }
