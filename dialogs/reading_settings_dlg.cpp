/*
 * Shows a modal dialog of five check boxes, each tied to one bit of a reading flags word, and
 * hands the edited word back. Run seeds m_flags and copies it back to the caller only on IDOK;
 * OnInitDialog ticks the boxes from m_flags and OnOK reads them back through the same table. The
 * two boxes under the detail-reading box are enabled only while it is ticked, at start and on each
 * click.
 */
#include "dialogs/reading_settings_dlg.h"

#include <array>

#include "dialogs/dlg_control_support.h"
#include "dialogs/flag_boxes.h"
#include "platform/window.h"

namespace {

// One table serves both directions, so a box listed here is both set on opening and read on OK.
constexpr std::array kReadingBoxes{
    FlagBox{kReadCellGuide, kCellGuideCheckId},   FlagBox{kReadDetail, kDetailReadingCheckId},
    FlagBox{kReadDetailDiff, kDetailDiffCheckId}, FlagBox{kReadDetailFont, kDetailFontCheckId},
    FlagBox{kReadLinePara, kLineParaCheckId},
};

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CReadingSettingsDlg, framework::CDialog)
  framework::OnMessage<platform::WM_DESTROY>(&CReadingSettingsDlg::OnDestroy),
  framework::OnCommandId(kDetailReadingCheckId, &CReadingSettingsDlg::OnDetailClicked),
END_MESSAGE_MAP()
    // clang-format on

    const platform::DialogTemplate& ReadingSettingsTemplate() {
  using namespace platform;
  constexpr DWORD kTab = WS_GROUP | WS_TABSTOP;
  // Built on the first call only; the two dependent detail boxes sit at x 20 rather than 8, under
  // the box that governs them.
  static const DialogTemplate dialog{
      static_cast<int32_t>(kReadingSettingsTemplateId),
      "読みの設定",
      260,
      112,
      "",
      DialogTemplate::kDefaultDialogPoints,
      {
          {kCellGuideCheckId, kButtonClass, BS_AUTOCHECKBOX | kTab,
           "表罫線では移動したセルの行番号と列番号を読み上げる", 8, 8, 244, 10},
          {kDetailReadingCheckId, kButtonClass, BS_AUTOCHECKBOX | kTab, "左右移動で識別読みをする",
           8, 24, 244, 10},
          {kDetailDiffCheckId, kButtonClass, BS_AUTOCHECKBOX | kTab, "移動前と違う書式を読み上げる",
           20, 38, 232, 10},
          {kDetailFontCheckId, kButtonClass, BS_AUTOCHECKBOX | kTab, "フォント書式も読み上げる", 20,
           52, 232, 10},
          {kLineParaCheckId, kButtonClass, BS_AUTOCHECKBOX | kTab,
           "上下移動で 段落書式を読み上げる", 8, 68, 244, 10},
          {IDOK, kButtonClass, BS_DEFPUSHBUTTON | kTab, "設定", 140, 90, 54, 14},
          {IDCANCEL, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, "キャンセル", 198, 90, 54, 14},
      }};
  return dialog;
}

CReadingSettingsDlg::CReadingSettingsDlg(framework::CWnd* parent)
    : CDialog(kReadingSettingsTemplateId, parent) {}

CReadingSettingsDlg::~CReadingSettingsDlg() = default;

// Returns 0 without showing anything when the template cannot be registered; otherwise the DoModal
// result, with `flags` untouched unless that result is IDOK.
int CReadingSettingsDlg::Run(uint32_t& flags) {
  if (!platform::RegisterDialogTemplate(ReadingSettingsTemplate())) return 0;
  m_flags = flags;
  const auto result = static_cast<int>(DoModal());
  if (result == platform::IDOK) flags = m_flags;
  return result;
}

bool CReadingSettingsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CheckFlagBoxes(m_hWnd, kReadingBoxes, m_flags);
  // The dependent boxes start disabled when detail reading is off, but their ticks have already
  // been set from m_flags.
  if ((m_flags & kReadDetail) == 0) EnableDetailBoxes(false);
  m_pSupport = std::make_unique<CDlgControlSupport>();
  m_pSupport->Attach(this);
  return true;
}

// Drops the control support made in OnInitDialog as the window goes.
void CReadingSettingsDlg::OnDestroy() { m_pSupport.reset(); }

void CReadingSettingsDlg::OnDetailClicked() {
  EnableDetailBoxes(platform::IsDlgButtonChecked(m_hWnd, kDetailReadingCheckId) ==
                    platform::BST_CHECKED);
}

void CReadingSettingsDlg::EnableDetailBoxes(bool enable) {
  for (const int id : {kDetailDiffCheckId, kDetailFontCheckId}) {
    const platform::HWND box = platform::GetDlgItem(m_hWnd, id);
    if (platform::IsWindowEnabled(box) != enable) platform::EnableWindow(box, enable);
  }
}

void CReadingSettingsDlg::OnOK() {
  m_flags = ReadFlagBoxes(m_hWnd, kReadingBoxes);
  EndDialog(platform::IDOK);
}
