/*
 * Two settings dialogs share one class: a colour-pattern combo box with a live sample, and a set
 * of check boxes each standing for a bit of one packed value. CDisplaySettingsDlg is built from
 * the display template and flag boxes. CImeSettingsDlg uses the input-method template and boxes,
 * adds a button that opens the input method's properties, and chains its message map to the
 * base's. Run copies the packed value and the caller's pattern table in, shows the dialog, and
 * writes the value back only on IDOK. OnInitDialog fills the combo, selects the packed pattern,
 * colours the sample and ticks the boxes; OnOK packs the choice again.
 */
#include "dialogs/display_settings_dlg.h"

#include <array>

#include "dialogs/color_sample_static.h"
#include "dialogs/dlg_control_support.h"
#include "platform/combo_box.h"
#include "platform/imm_words.h"
#include "platform/paint.h"
#include "platform/static_control.h"
#include "platform/window.h"

namespace {

using platform::LPARAM;
using platform::WPARAM;

// Each entry ties a display flag to its check box; the dialog both ticks and reads its boxes
// through this one list.
constexpr std::array kDisplayBoxes{
    FlagBox{kDisplayFontConv, kFontConvCheckId},
    FlagBox{kDisplayBootMaximized, kBootMaximizedCheckId},
    FlagBox{kDisplayDraft, kDraftCheckId},
    FlagBox{kDisplayEditMark, kEditMarkCheckId},
};

// The same pairing for the input-method dialog, with its own check box ids.
constexpr std::array kImeBoxes{
    FlagBox{kImeAutoOff, kImeAutoOffCheckId},
    FlagBox{kImeBootOpen, kBootImeCheckId},
    FlagBox{kImeUndoReconvert, kUndoReconvertCheckId},
};

constexpr platform::DWORD kTab = platform::WS_GROUP | platform::WS_TABSTOP;

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CDisplaySettingsDlg, framework::CDialog)
  framework::OnMessage<platform::WM_DESTROY>(&CDisplaySettingsDlg::OnDestroy),
  framework::OnControlCode(platform::CBN_SELENDOK, kPatternComboId,
                           &CDisplaySettingsDlg::OnPatternChosen),
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CImeSettingsDlg, CDisplaySettingsDlg)
  framework::OnCommandId(kImePropertiesButtonId, &CImeSettingsDlg::OnImeProperties),
END_MESSAGE_MAP()
    // clang-format on

    const platform::DialogTemplate& DisplaySettingsTemplate() {
  using namespace platform;
  // A function-local static, built on the first call and returned by reference, so m_template can
  // keep referring to it.
  static const DialogTemplate dialog{
      static_cast<int32_t>(kDisplaySettingsTemplateId),
      "画面表示の設定",
      240,
      134,
      "",
      DialogTemplate::kDefaultDialogPoints,
      {
          {IDC_STATIC, kStaticClass, SS_LEFT, "画面の配色", 8, 10, 50, 10},
          {kPatternComboId, kComboBoxClass, CBS_DROPDOWNLIST | kTab, "", 60, 8, 110, 100},
          {kPatternSampleId, kStaticClass, SS_CENTER | SS_NOPREFIX, "文字", 176, 4, 56, 22},
          {kFontConvCheckId, kButtonClass, BS_AUTOCHECKBOX | kTab, "見やすいフォントで表示する", 8,
           34, 224, 10},
          {kBootMaximizedCheckId, kButtonClass, BS_AUTOCHECKBOX | kTab,
           "起動時 ウィンドウを最大化表示する", 8, 50, 224, 10},
          {kDraftCheckId, kButtonClass, BS_AUTOCHECKBOX | kTab, "通常画面をドラフト表示する", 8, 66,
           224, 10},
          {kEditMarkCheckId, kButtonClass, BS_AUTOCHECKBOX | kTab, "編集記号を表示する", 8, 82, 224,
           10},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | kTab, "設定", 120, 112, 54, 14},
          {IDCANCEL, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "キャンセル", 178, 112, 54, 14},
      }};
  return dialog;
}

const platform::DialogTemplate& ImeSettingsTemplate() {
  using namespace platform;
  static const DialogTemplate dialog{
      static_cast<int32_t>(kImeSettingsTemplateId),
      "日本語入力の設定",
      240,
      134,
      "",
      DialogTemplate::kDefaultDialogPoints,
      {
          {IDC_STATIC, kStaticClass, SS_LEFT, "変換中の配色", 8, 10, 50, 10},
          {kPatternComboId, kComboBoxClass, CBS_DROPDOWNLIST | kTab, "", 60, 8, 110, 100},
          {kPatternSampleId, kStaticClass, SS_CENTER | SS_NOPREFIX, "あいう", 176, 4, 56, 22},
          {kImeAutoOffCheckId, kButtonClass, BS_AUTOCHECKBOX | kTab,
           "すべての確定で 日本語入力をオフにする", 8, 34, 224, 10},
          {kBootImeCheckId, kButtonClass, BS_AUTOCHECKBOX | kTab, "起動時に 日本語入力をオンにする",
           8, 50, 224, 10},
          {kUndoReconvertCheckId, kButtonClass, BS_AUTOCHECKBOX | kTab, "アンドゥで再変換する", 8,
           66, 224, 10},
          {kImePropertiesButtonId, kButtonClass, BS_PUSHBUTTON | kTab,
           "日本語入力のプロパティを実行", 8, 86, 130, 14},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | kTab, "設定", 120, 112, 54, 14},
          {IDCANCEL, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "キャンセル", 178, 112, 54, 14},
      }};
  return dialog;
}

CDisplaySettingsDlg::CDisplaySettingsDlg(framework::CWnd* parent)
    : CDisplaySettingsDlg(kDisplaySettingsTemplateId, DisplaySettingsTemplate(), kDisplayBoxes,
                          parent) {}

// Both dialog kinds end up here; only the template id, the template and the flag boxes set them
// apart.
CDisplaySettingsDlg::CDisplaySettingsDlg(platform::UINT templateId,
                                         const platform::DialogTemplate& dialogTemplate,
                                         std::span<const FlagBox> boxes, framework::CWnd* parent)
    : CDialog(templateId, parent), m_template(dialogTemplate), m_boxes(boxes) {}

CDisplaySettingsDlg::~CDisplaySettingsDlg() = default;

// A null table or a count of 0 or less leaves no patterns, so the combo stays empty and the packed
// pattern index is kept.
int CDisplaySettingsDlg::Run(uint32_t& packed, const ColorPattern* patterns, int count) {
  if (!platform::RegisterDialogTemplate(m_template)) return 0;
  m_packed = packed;
  m_patterns = patterns;
  m_nPatterns = patterns != nullptr && count > 0 ? count : 0;
  const auto result = static_cast<int>(DoModalWithMainIme(*this, 0));
  if (result == platform::IDOK) packed = m_packed;
  return result;
}

bool CDisplaySettingsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // m_nShown counts the names the combo took, which can be fewer than m_nPatterns, and it bounds
  // every later index into m_patterns.
  m_nShown = FillPatterns();
  int index = static_cast<int>(PatternIndexOf(m_packed));
  if (m_nShown > 0) {
    // A packed index past the shown names falls back to the first; for example, index 5 with 3
    // names shown selects 0.
    if (index >= m_nShown) index = 0;
    platform::SendDlgItemMessage(m_hWnd, kPatternComboId, platform::CB_SETCURSEL,
                                 static_cast<WPARAM>(index), 0);
  }
  CreateSample();
  if (m_pSample != nullptr && m_nShown > 0) {
    ShowPattern(index);
    // The sample's font is grown to fill its client height after its colours are set.
    m_pSample->FitFont();
  }
  CheckFlagBoxes(m_hWnd, m_boxes, m_packed);
  m_pSupport = std::make_unique<CDlgControlSupport>();
  m_pSupport->Attach(this);
  return true;
}

// Adds names in table order and stops at the first CB_ADDSTRING failure, so combo index i always
// matches m_patterns[i].
int CDisplaySettingsDlg::FillPatterns() {
  int added = 0;
  for (; added < m_nPatterns; ++added) {
    const auto answer =
        platform::SendDlgItemMessage(m_hWnd, kPatternComboId, platform::CB_ADDSTRING, 0,
                                     reinterpret_cast<LPARAM>(m_patterns[added].name));
    if (answer < 0) break;
  }
  return added;
}

// A dialog whose sample cannot be made goes on without it.
void CDisplaySettingsDlg::CreateSample() {
  m_pSample = std::make_unique<CColorSampleStatic>();
  if (!m_pSample->SubclassWindow(platform::GetDlgItem(m_hWnd, kPatternSampleId))) m_pSample.reset();
}

// The pair's first is the background and its second the text; if the brush fails, the sample keeps
// its old background.
void CDisplaySettingsDlg::ShowPattern(int index) {
  const ColorPattern& pattern = m_patterns[index];
  m_pSample->SetBackColour(pattern.first);
  m_pSample->SetTextColour(pattern.second);
}

// The support is freed first so it gives the controls back while they exist; the sample is
// unsubclassed only if its window is still there.
void CDisplaySettingsDlg::OnDestroy() {
  m_pSupport.reset();
  if (m_pSample != nullptr && platform::IsWindow(m_pSample->GetSafeHwnd()))
    m_pSample->UnsubclassWindow();
  m_pSample.reset();
}

void CDisplaySettingsDlg::OnPatternChosen() {
  const auto index =
      platform::SendDlgItemMessage(m_hWnd, kPatternComboId, platform::CB_GETCURSEL, 0, 0);
  if (m_pSample == nullptr || index < 0 || index >= m_nShown) return;
  ShowPattern(static_cast<int>(index));
  // RDW_UPDATENOW repaints the sample at once rather than on the next paint cycle.
  platform::RedrawWindow(m_pSample->GetSafeHwnd(), nullptr, nullptr,
                         platform::RDW_UPDATENOW | platform::RDW_ERASE | platform::RDW_INVALIDATE);
}

void CDisplaySettingsDlg::OnOK() {
  const auto selected =
      platform::SendDlgItemMessage(m_hWnd, kPatternComboId, platform::CB_GETCURSEL, 0, 0);
  // Without a pattern on show the switches can still be set; the pattern
  // stays the one given.
  if (selected < 0 && m_nShown > 0) return;
  // With patterns on show the selection is used; with none, for example a packed index of 3 and no
  // table, index 3 is packed again with the new flags.
  const uint32_t index = selected >= 0 ? static_cast<uint32_t>(selected) : PatternIndexOf(m_packed);
  m_packed = PackPatternValue(index, ReadFlagBoxes(m_hWnd, m_boxes));
  EndDialog(platform::IDOK);
}

CImeSettingsDlg::CImeSettingsDlg(framework::CWnd* parent)
    : CDisplaySettingsDlg(kImeSettingsTemplateId, ImeSettingsTemplate(), kImeBoxes, parent) {}

void CImeSettingsDlg::OnImeProperties() {
  // Opens the general property sheet of the input method for this thread's keyboard layout, owned
  // by the dialog.
  platform::ImmConfigureIMEA(platform::GetKeyboardLayout(0), m_hWnd, platform::IME_CONFIG_GENERAL,
                             nullptr);
}
